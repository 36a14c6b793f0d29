/*
 * Turns the samples of a spine part into a frond skin, one row of vertices per kept sample.
 * ComputeFrond drives the work for a part: it writes the rows, then the normals, then the indices,
 * then swaps in a mesh or adds the turned copies, and ends with the finish. The steps speak to
 * each other through SGeometry: each sample records where its row starts and how long it is, and
 * the part keeps the row length, the skipped row count, the frond count and the index count of the
 * first frond. These must be in place before a later step reads them, so the order in ComputeFrond
 * matters. The last three methods go the other way and turn a position along and across the frond
 * back into a point on the finished rows.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "geometry/SBranchWindData.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

// Fronds along a spine part: the guide rows (one row of vertices across the frond at every kept sample of
// the frond's range), their normals, the triangle and quad lists, the copies fanned around the spine and
// the two-sided or inverted finish; plus the row lookups that the mesh fronds use.

namespace
{
// Works on its own copy, so a caller can pass an expression or a vector it still needs at full
// length.
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// A row of the frond skin is usable when its sample kept it and its vertices lie in the skin.
bool RowInSkin(const CSpineVertex& cSample, unsigned int uiVertices)
{
    // The sum is made in 64 bits, so a large start plus a large count cannot wrap round and pass
    // the test. The sign tests come first because the casts would turn a negative start, such as
    // the -1 of a skipped row, into a huge number.
    return !cSample.m_bNoFrond && cSample.m_nFrondVertexStart >= 0 && cSample.m_nFrondVertexCount > 0 &&
           static_cast<std::uint64_t>(cSample.m_nFrondVertexStart) +
                   static_cast<std::uint64_t>(cSample.m_nFrondVertexCount) <=
               uiVertices;
}

// The frond's sample range of a part, checked against its samples; false when it holds no row pair.
bool FrondRange(const CSpineNode::SGeometry& sGeometry, std::uint32_t& uiFirst, std::uint32_t& uiLast)
{
    uiFirst = sGeometry.m_uiFirstFrondSample;
    uiLast = sGeometry.m_uiLastFrondSample;
    const std::size_t n = sGeometry.m_vSamples.size();
    // The first test is strict because one sample gives one row, and a surface needs two. Both
    // outputs are written even when the result is false, so callers must look at the result before
    // using them.
    return uiFirst < uiLast && uiLast < n;
}

// The geometry of part ePart of sLod when it has a frond skin and a frond range (into uiFirst and uiLast);
// null otherwise.
CSpineNode::SGeometry* FrondGeometry(CSpineNode::SLod& sLod, CSpineNode::EParts ePart, std::uint32_t& uiFirst,
                                     std::uint32_t& uiLast)
{
    CSpineNode::SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr || pGeometry->m_pFrondSkin == nullptr ||
        !FrondRange(*pGeometry, uiFirst, uiLast))
    {
        return nullptr;
    }
    return pGeometry;
}

// The frond rows of part ePart of sLod: its geometry and frond range as FrondGeometry finds them, and the
// samples of that range whose rows lie in the frond skin, in order.
struct SFrondRows
{
    CSpineNode::SGeometry* m_pGeometry = nullptr;
    std::uint32_t m_uiFirst = 0;
    std::uint32_t m_uiLast = 0;
    // Holds sample indices, not vertex indices. Neighbours in this list can be several samples
    // apart when rows between them were skipped, and that is how normals and triangles bridge the
    // gap.
    std::vector<std::uint32_t> m_vRows;
};

SFrondRows FrondRowsInSkin(CSpineNode::SLod& sLod, CSpineNode::EParts ePart)
{
    SFrondRows sRows;
    sRows.m_pGeometry = FrondGeometry(sLod, ePart, sRows.m_uiFirst, sRows.m_uiLast);
    if (sRows.m_pGeometry != nullptr)
    {
        const std::vector<CSpineVertex>& vSamples = sRows.m_pGeometry->m_vSamples;
        const unsigned int uiVertices = sRows.m_pGeometry->m_pFrondSkin->GetNumVertices();
        // Runs up to and including the last sample, which FrondRange has already shown to lie
        // inside the sample list. The list of rows can still end up empty or with one entry, so
        // callers must cope with both.
        for (std::uint32_t i = sRows.m_uiFirst; i <= sRows.m_uiLast; ++i)
        {
            if (RowInSkin(vSamples[i], uiVertices))
            {
                sRows.m_vRows.push_back(i);
            }
        }
    }
    return sRows;
}
} // namespace

int CSpineNode::ResolveFrondMeshId()
{
    int nMesh = GetMeshId();
    // The value -2 asks for the parent's choice. A parent that is missing or is not a spine node
    // gives 0, which the callers read as no mesh.
    if (nMesh == -2)
    {
        CSpineNode* pParent = dynamic_cast<CSpineNode*>(GetNodeParent());
        nMesh = pParent != nullptr ? pParent->InheritMeshId(REC_MATERIALS_FROND) : 0;
    }
    return nMesh;
}

// Each return leaves the part in a state the caller can use: a part that cannot carry fronds loses
// both skins, and a part without guide vertices loses its mesh skin. The mesh id is resolved after
// the triangles are made, so the guide skin is complete before a mesh replaces it.
void CSpineNode::ComputeFrond(SLod& sLod, float fLod, float fSecond, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& G = *pGeometry;
    // A node that does not fork has fronds on its main part alone. Dropping the skins here also
    // clears what an earlier run left on a side part after the fork was switched off.
    if ((!IsBifurcated() && ePart != PART_MAIN) || G.m_vSamples.empty())
    {
        G.m_pFrondSkin.reset();
        G.m_pFrondMeshSkin.reset();
        return;
    }
    m_bHasSkin.store(true);
    m_nFrondMeshId = 0;
    // The adaptive angle is applied here just when the part has no branch triangles, and it must
    // come before the guides, which read the samples to place their rows.
    if (!RecordBool(REC_GEOMETRY_BRANCH) || G.m_pBranchSkin == nullptr ||
        G.m_pBranchSkin->GetNumIndices() == 0)
    {
        ApplyAdaptiveAngleToSpines(sLod, fLod);
    }
    ComputeFrondGuides(sLod, fLod, fSecond, ePart);
    if (G.m_pFrondSkin == nullptr || G.m_pFrondSkin->GetNumVertices() == 0)
    {
        G.m_pFrondMeshSkin.reset();
        return;
    }
    // ComputeFrondGuides pulls a last sample beyond the list back to its end, which can leave a
    // single row. With five samples and a range of 4 to 9 the last becomes 4, and there is no
    // second row to join it to.
    if (!(G.m_uiLastFrondSample > G.m_uiFirstFrondSample))
    {
        return;
    }
    ComputeFrondNormals(sLod, ePart);
    ComputeFrondTriangles(sLod, ePart);
    const int nMesh = ResolveFrondMeshId();
    if (nMesh != 0)
    {
        ReplaceFrondGeometryWithMesh(nMesh, sLod, fLod, ePart);
    }
    else
    {
        G.m_pFrondMeshSkin.reset();
    }
    // The count is read again from the part at this point because ComputeFrondGuides may have
    // lowered it to stay under the vertex cap.
    if (G.m_uiFrondCount > 1)
    {
        ComputeExtraFronds(sLod, fLod, ePart);
    }
    // When a mesh skin with vertices has taken over, the two-sided or inverted finish below is not
    // applied to the guide skin.
    if (G.m_pFrondMeshSkin != nullptr && G.m_pFrondMeshSkin->GetNumVertices() > 0)
    {
        return;
    }
    if (G.m_pFrondSkin == nullptr)
    {
        return;
    }
    // Two-sided is tested first and wins when both settings are on. The finish comes after the
    // copies, so it covers every frond in one go and the copies are made from plain one-sided
    // indices.
    if (RecordBool(REC_FROND_NORMALS_TWO_SIDED))
    {
        G.m_pFrondSkin->MakeTwoSided();
    }
    else if (RecordBool(REC_FROND_NORMALS_INVERT))
    {
        G.m_pFrondSkin->Invert();
    }
}

// The frond guides of one part, built in the steps of CSpineNode::ComputeFrondGuides: the size, the vertices
// of a row, the flips, the contour across a row, the row settings read once, then the rows.
struct CSpineNode::SFrondGuideBuild
{
    // Binds a reference to the part's frond skin, so the skin must exist before the build is
    // created and must not be replaced while it runs.
    SFrondGuideBuild(CSpineNode& cNode, SLod& sLod, SGeometry& G, EParts ePart, bool bLeaf, int nMesh)
        : m_cNode(cNode), m_sLod(sLod), m_G(G), m_ePart(ePart), m_bLeaf(bLeaf), m_nMesh(nMesh),
          m_cSkin(*G.m_pFrondSkin), m_pModel(cNode.GetModelHost())
    {
    }

    // The frond's half width and height (from the mesh's aspect with a locked aspect), scaled on a fork's
    // side; the half width is the frond's reach.
    void Size(float fAspect, std::uint32_t uiFirst, std::uint32_t uiLast)
    {
        CSpineNode& cNode = m_cNode;
        const std::vector<CSpineVertex>& vSamples = m_G.m_vSamples;
        m_fScalar = cNode.GetEffectiveSizeScalar();
        float fWidthBase = m_fScalar;
        m_fHeight = cNode.RecordFloat(REC_FROND_HEIGHT) * m_fScalar;
        // With a locked aspect the width follows the length of the frond instead of the size
        // scalar. A range 4 long with an aspect of 0.25 and a width setting of 1 gives a base of 1
        // and a half width of 0.5. The height then follows the stored frond length in the same
        // way.
        if (cNode.RecordBool(REC_FROND_LOCK_ASPECT))
        {
            fWidthBase = (vSamples[uiLast].m_fLength - vSamples[uiFirst].m_fLength) * fAspect;
            m_fHeight = cNode.RecordFloat(REC_FROND_HEIGHT) * fAspect * m_G.m_fFrondLength;
        }
        m_fHalfWidth = cNode.RecordFloat(REC_FROND_WIDTH) * fWidthBase * 0.5f;
        // On a fork, width and height shrink or grow by the side's own scale times the sum of the
        // shared scale and the node's offset for that side. A side scale of 0.5, a shared scale of
        // 1 and an offset of 0.2 give 0.6.
        if (m_ePart != PART_MAIN)
        {
            const bool bLeft = m_ePart == PART_LEFT;
            const float fScale = cNode.RecordFloat(bLeft ? REC_BIFURCATION_LEFT_RADIUS_SCALE
                                                         : REC_BIFURCATION_RIGHT_RADIUS_SCALE) *
                                 (cNode.RecordFloat(REC_BIFURCATION_RADIUS_SCALE) +
                                  (bLeft ? cNode.m_fLeftForkRadiusOffset : cNode.m_fRightForkRadiusOffset));
            m_fHalfWidth *= fScale;
            m_fHeight *= fScale;
        }
        m_sLod.m_fFrondReach = m_fHalfWidth;
    }

    // The vertices per row, and the whole block (rows x copies x row vertices) held to the frond cap.
    void CountVertices(float fLod, std::uint32_t uiFirst, std::uint32_t uiLast)
    {
        CSpineNode& cNode = m_cNode;
        double dRow = 0.0;
        const int nStyle = cNode.RecordEnumeration(REC_SEGMENTS_STYLE);
        // The relative ring styles keep the frond shape value real, the others whole.
        const bool bWhole = !(nStyle == SEGMENTS_RELATIVE || nStyle == SEGMENTS_RADIAL_RELATIVE);
        if (!bWhole)
        {
            // The diagonal of half width and height is divided by the size scalar, so it is
            // measured relative to the node's size; a scalar of 0 gives 0 instead of a division by
            // zero. With half width 3, height 4 and scalar 1 the size is 5, and a shape value of 4
            // gives 4 * 5 * 0.5 = 10.
            const double dSize = m_fScalar != 0.0f
                                     ? std::sqrt(static_cast<double>(m_fHalfWidth) * m_fHalfWidth +
                                                 static_cast<double>(m_fHeight) * m_fHeight) /
                                           static_cast<double>(m_fScalar)
                                     : 0.0;
            dRow = std::trunc(cNode.RecordNumber(REC_SEGMENTS_FROND_SHAPE, false) * dSize * 0.5);
        }
        else
        {
            dRow = cNode.RecordNumber(REC_SEGMENTS_FROND_SHAPE, true);
        }
        // Written as a negated comparison so that a value that is not a number also falls to 0.
        // The lower limit of 2 further down uses the same form for the same reason.
        if (!(dRow >= 0.0))
        {
            dRow = 0.0;
        }
        if (dRow > static_cast<double>(c_nMaxFrondRowVertices))
        {
            OrlPrint("<error>[INTERNAL] Frond guide vertices exceed usable value.\n");
            dRow = static_cast<double>(c_nMaxFrondRowVertices);
        }
        // The added 1 turns segments into vertices. A shape value of 4 with both multipliers at 1
        // gives 5 vertices, and a detail profile of 0.5 in the next step cuts that to trunc(2.5) =
        // 2.
        const double dM =
            std::trunc(static_cast<double>(cNode.RecordProfile(REC_LOD_SEGMENT_MULTIPLIER, fLod)) *
                       (dRow * static_cast<double>(cNode.RecordFloat(REC_SEGMENTS_MULTIPLIER)))) +
            1.0;
        double dP =
            std::trunc(static_cast<double>(cNode.RecordProfile(REC_LOD_FROND_SHAPE_SEGMENTS, fLod)) * dM);
        // Two is a hard minimum: the contour and the rows divide by the row length minus one, and
        // a single vertex could not span a surface.
        if (!(dP >= 2.0))
        {
            dP = 2.0;
        }
        // The limit is applied while the value is still a double, because converting a double too
        // large for the integer type is undefined.
        std::uint64_t ullRowVertices =
            static_cast<std::uint64_t>(std::min(dP, static_cast<double>(c_ullMaxFrondVertices)));

        const std::uint64_t ullRows = static_cast<std::uint64_t>(uiLast) + 1 - uiFirst;
        std::uint64_t ullCopies = m_G.m_uiFrondCount;
        // Copies are given up before row detail. With a cap of 1000, 10 rows, 4 fronds and 50
        // vertices a row, the need is 2000, so the count falls to 1000 / 500 = 2. If a single
        // frond is still too large, the row is shortened as well, though not below two vertices.
        if (ullRows * ullCopies * ullRowVertices > c_ullMaxFrondVertices)
        {
            OrlInternalError(
                cNode.GetName(), "Frond vertices (%llu rows x %llu fronds x %llu) exceed usable value.\n",
                static_cast<unsigned long long>(ullRows), static_cast<unsigned long long>(ullCopies),
                static_cast<unsigned long long>(ullRowVertices));
            ullCopies = std::max<std::uint64_t>(1, c_ullMaxFrondVertices / (ullRows * ullRowVertices));
            if (ullRows * ullRowVertices > c_ullMaxFrondVertices)
            {
                ullRowVertices = std::max<std::uint64_t>(2, c_ullMaxFrondVertices / ullRows);
            }
            m_G.m_uiFrondCount = static_cast<std::uint32_t>(ullCopies);
        }
        m_uiRowVertices = static_cast<unsigned int>(ullRowVertices);
        m_G.m_uiRowVertexCount = m_uiRowVertices;
        // Room is made for the copies from the start. The rows fill the front of the block, and
        // ComputeExtraFronds later writes the other fronds behind them.
        m_cSkin.SetNumVertices(static_cast<unsigned int>(ullRows * ullCopies * ullRowVertices));
    }

    // The shape and mapping flips: the generator's choice on even seeds, which a per-node edit overrides.
    void ChooseFlips()
    {
        CSpineNode& cNode = m_cNode;
        const bool bEven = (cNode.m_uiSeedId % 2u) == 0u;
        const int nFlip = cNode.m_acOffsetProperties[REC_FROND_FLIP].GetBaseValueAsInt();
        // In the generator's setting 1 flips the mapping, 2 the shape and 3 both. An odd seed gets
        // neither, so a setting of 3 flips about every second seed.
        m_bShapeFlip = (nFlip == 2 || nFlip == 3) && bEven;
        m_bMappingFlip = (nFlip == 1 || nFlip == 3) && bEven;
        // The edit uses its own numbering, one higher than the generator's: 1 is no flip, 2 the
        // mapping, 3 the shape and 4 both, while 0 keeps the choice made above. An edit applies
        // whatever the seed is.
        const int nEdit = cNode.m_acOffsetProperties[REC_FROND_FLIP].GetRawPropertyValueAsInt(cNode.m_vEdits);
        switch (nEdit)
        {
            case 0:
                break;
            case 1:
                m_bShapeFlip = false;
                m_bMappingFlip = false;
                break;
            case 2:
                m_bShapeFlip = false;
                m_bMappingFlip = true;
                break;
            case 3:
                m_bShapeFlip = true;
                m_bMappingFlip = false;
                break;
            case 4:
                m_bShapeFlip = true;
                m_bMappingFlip = true;
                break;
            default:
                OrlInternalError(cNode.GetName(), "Invalid flip setting (%d).\n", nEdit);
                break;
        }
        // Stored in the part because ComputeFrondNormals turns the tangent round on a flipped
        // shape and no longer has this build to ask.
        m_G.m_bFrondFlipped = m_bShapeFlip;
        m_G.m_bFrondMappingFlipped = m_bMappingFlip;
    }

    // The contour across the row, its middle at 0.
    void MakeContour()
    {
        const unsigned int N = m_uiRowVertices;
        m_vContour.resize(N);
        const bool bFullWidth = m_cNode.RecordEnumeration(REC_FROND_CONTOUR_STYLE) == 1;
        for (unsigned int k = 0; k < N; ++k)
        {
            const float u = static_cast<float>(k) / static_cast<float>(N - 1);
            // In the full width style the profile is read once from edge to edge. In the other
            // style it is read from the middle outwards and mirrored: with five vertices x is 1,
            // 0.5, 0, 0.5, 1, so both halves have the same shape.
            const float x = bFullWidth ? u : (u < 0.5f ? 1.0f - 2.0f * u : 2.0f * u - 1.0f);
            m_vContour[k] = m_cNode.RecordProfile(REC_FROND_CONTOUR, x);
        }
        // An even row has no vertex in the middle, so the mean of the two inner ones stands for
        // it. Taking the middle off every offset keeps the contour centred on the spine, whatever
        // value the profile has there.
        const float fMiddle =
            (N % 2u) == 1u ? m_vContour[(N - 1) / 2] : (m_vContour[N / 2 - 1] + m_vContour[N / 2]) * 0.5f;
        for (float& fOffset : m_vContour)
        {
            fOffset -= fMiddle;
        }
    }

    // What every row reads.
    void ReadRowSettings()
    {
        CSpineNode& cNode = m_cNode;
        m_nMapping = cNode.RecordEnumeration(REC_FROND_MAPPING);
        m_fRollScale = cNode.RecordFloat(REC_FROND_ROLL) * -180.0f;
        // A flipped orientation rolls the other way, so the sign of the whole roll scale changes
        // once here and the rows need no test.
        if (cNode.m_bOrientationFlipped)
        {
            m_fRollScale = -m_fRollScale;
        }
        // A frond that a mesh will replace keeps every row. SearchSpineInFrondRange gives up at a
        // sample without a row, so gaps would leave positions that it cannot resolve.
        m_fOptimisation = m_nMesh != 0 ? 0.0f : cNode.RecordFloat(REC_SEGMENTS_FROND_OPTIMIZATION) * 15.0f;
        m_G.m_uiSkippedRowCount = 0;
        if (m_bLeaf)
        {
            const SGeometry* pMain = m_sLod.m_apGeometry[PART_MAIN].get();
            // The direction runs from the first to the last sample of the main part, also when a
            // fork's side is being built, so the parts of one node share it. With fewer than two
            // samples there is no such line and the start orientation stands in.
            if (pMain != nullptr && pMain->m_vSamples.size() >= 2)
            {
                m_fLeafDirection = PackNormalizedFloat(pMain->m_vSamples.back().m_vPosition -
                                                       pMain->m_vSamples.front().m_vPosition);
            }
            else
            {
                m_fLeafDirection = PackNormalizedFloat(cNode.m_matStartOrientation.Column(0));
            }
        }
        const Dravolith::EWindMode eMode = SBranchWindData::GetDefaultMode();
        m_bVfxWind = eMode == Dravolith::SDK || eMode == Dravolith::VFX;
        m_nSource = cNode.m_acOffsetProperties[REC_DISPLACEMENT_FROND_SOURCE].GetAsRoughness(cNode.m_vEdits);
        m_fAmount = cNode.RecordFloat(REC_DISPLACEMENT_FROND_AMOUNT);
        m_fDisplacementOffset = cNode.RecordFloat(REC_DISPLACEMENT_FROND_OFFSET);
        m_fUOffset = cNode.RecordFloat(REC_DISPLACEMENT_FROND_U_OFFSET);
        m_fVOffset = cNode.RecordFloat(REC_DISPLACEMENT_FROND_V_OFFSET);
        m_fUTile = cNode.RecordFloat(REC_DISPLACEMENT_FROND_U_TILE);
        m_fVTile = cNode.RecordFloat(REC_DISPLACEMENT_FROND_V_TILE);
        m_fWindWeight = cNode.RecordFloat(REC_WIND_WEIGHT);
        m_fRipple = cNode.RecordFloat(REC_WIND_FRONDS_RIPPLE_SCALE);
        const OrlVec3 z = cNode.m_matStartOrientation.Column(2);
        // Packs three components into one float at two digits each: x before the decimal point, y
        // in the next two digits and z in the two after. The vector (0, 0, 1) gives 50 + 0.50 +
        // 0.0099 = 50.5099. The factor 0.99 keeps y and z below 100, which would otherwise carry
        // into the component before them.
        m_fPackedStart = std::floor((z.x + 1.0f) * 0.5f * 100.0f) +
                         std::floor((z.y * 0.99f + 1.0f) * 0.5f * 100.0f) / 100.0f +
                         std::floor((z.z * 0.99f + 1.0f) * 0.5f * 100.0f) / 10000.0f;
        m_fPackedUp = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
        m_vecAnchor = m_cSkin.GetAnchor();
        m_fRaise = 0.001f * m_fHalfWidth;
    }

    // The rows from sample uiFirst to uiLast; a row that bends less than the optimisation allows is skipped.
    void WriteRows(std::uint32_t uiFirst, std::uint32_t uiLast)
    {
        const unsigned int N = m_uiRowVertices;
        std::vector<CSpineVertex>& vSamples = m_G.m_vSamples;
        std::vector<float> vArc(N);
        unsigned int uiWritten = 0;
        for (std::uint32_t i = uiFirst; i <= uiLast; ++i)
        {
            CSpineVertex& cSample = vSamples[i];
            const float t =
                m_G.m_fFrondRangeLength != 0.0f
                    ? std::clamp((cSample.m_fLength - m_G.m_fFrondStartDistance) / m_G.m_fFrondRangeLength,
                                 0.0f, 1.0f)
                    : 0.0f;
            // The first and last rows are always kept, so thinning never shortens the frond and
            // the row lookup always finds its first sample filled.
            if (i > uiFirst && i < uiLast && m_nMesh == 0)
            {
                const float fLimit = std::max(
                    0.0f, m_fOptimisation * m_cNode.RecordProfile(REC_SEGMENTS_FROND_OPTIMIZATION, t));
                // Compares the spine direction here with that of the next sample. The test is
                // strict, so with a limit of 0 even a perfectly straight stretch keeps its rows.
                if (fLimit > cSample.m_mFrame.Column(2).AngleTo(vSamples[i + 1].m_mFrame.Column(2)))
                {
                    ++m_G.m_uiSkippedRowCount;
                    // All three marks must be set together: some readers test the flag, others the
                    // start and the count, and values from an earlier run would point at vertices
                    // that now belong to another row.
                    cSample.m_bNoFrond = true;
                    cSample.m_nFrondVertexStart = -1;
                    cSample.m_nFrondVertexCount = 0;
                    m_cSkin.DecrementVertices(N);
                    continue;
                }
            }
            cSample.m_nFrondVertexStart = static_cast<std::int32_t>(uiWritten);
            cSample.m_nFrondVertexCount = static_cast<std::int32_t>(N);
            cSample.m_bNoFrond = false;
            // The arc lengths are filled by WriteRow and used straight away by MapAlongArc, so one
            // buffer serves every row.
            const float fTotal = WriteRow(cSample, t, uiWritten, vArc);
            MapAlongArc(uiWritten, vArc, fTotal);
            uiWritten += N;
        }
        m_cSkin.SetNumVerticesActuallyUsed(uiWritten * m_G.m_uiFrondCount);
    }

private:
    // The vertices of the row of cSample (at t along the frond) from vertex uiWritten on, with the arc length
    // up to each; gives the row's whole arc.
    float WriteRow(const CSpineVertex& cSample, float t, unsigned int uiWritten, std::vector<float>& vArc)
    {
        CSpineNode& cNode = m_cNode;
        const unsigned int N = m_uiRowVertices;
        CSkinVertex* pVertices = m_cSkin.GetVertices();
        CSkinVertexExtra* pExtras = m_cSkin.GetExtras();
        const float H = m_fHeight * cNode.RecordProfile(REC_FROND_HEIGHT, t);
        float w = cNode.RecordProfile(REC_FROND_WIDTH, t);
        // A profile of exactly 0 would put the whole row on the spine's own line. A sliver of
        // width keeps the vertices apart, so the row still has a direction across for its normals.
        if (w == 0.0f)
        {
            w = 0.001f * m_fHalfWidth;
        }
        OrlMatrix3 F = cSample.m_mFrame;
        // The quarter turn is added to the roll, so a roll of 0 still turns the frame by 90
        // degrees. After it, column 0 runs across the frond and column 1 is the way the contour
        // and the displacement push, while column 2 stays along the spine.
        F.RotateZ(cNode.RecordProfile(REC_FROND_ROLL, t) * m_fRollScale + 90.0f);
        const OrlVec3 vecAcross = F.Column(0);
        const OrlVec3 vecUp = F.Column(1);
        const float fDisplacementProfile = cNode.RecordProfile(REC_DISPLACEMENT_FROND_AMOUNT, t);
        const float fRippleProfile = cNode.RecordProfile(REC_WIND_FRONDS_RIPPLE_SCALE, t);
        // The weight profile is read at the sample's place on the whole spine, unlike the other
        // profiles here, which are read at its place on the frond. The product is held between -10
        // and 10.
        const float fWeight = std::clamp(
            cNode.RecordProfile(REC_WIND_WEIGHT, cSample.m_fPercent) * m_fWindWeight, -10.0f, 10.0f);

        float fArc = 0.0f;
        for (unsigned int k = 0; k < N; ++k)
        {
            // Flipping the shape reads the contour backwards but leaves the vertices in their
            // order across the row, so the index lists need no change.
            const unsigned int c = m_bShapeFlip ? N - 1 - k : k;
            const float uPrime = static_cast<float>(k) / static_cast<float>(N - 1);
            const float u = m_bMappingFlip ? uPrime : 1.0f - uPrime;
            const float r =
                m_pModel != nullptr
                    ? m_pModel->GetCompositeRoughness(m_nSource, cNode.m_nFrondMaterialId,
                                                      m_fUOffset + u * m_fUTile, m_fVTile * t - m_fVOffset)
                    : 0.5f;
            // Spreads the row evenly to both sides of the spine. A half width of 2, a profile of 1
            // and five vertices give -2, -1, 0, 1 and 2.
            const float a = m_fHalfWidth * w * (2.0f * uPrime - 1.0f);
            const float d =
                fDisplacementProfile * m_fAmount * (m_fDisplacementOffset + r - 0.5f) + H * m_vContour[c];
            OrlVec3 vecPosition = cSample.m_vPosition + vecAcross * a + vecUp * d;
            // Lifts leaf vertices that lie almost on the skin's anchor. The lift equals the test
            // distance, so a vertex that passes the test cannot end up on the anchor itself.
            if (m_bLeaf && vecPosition.DistanceTo(m_vecAnchor) < m_fRaise)
            {
                vecPosition.z += m_fRaise;
            }

            CSkinVertex cVertex;
            cVertex.m_vecPosition = vecPosition;
            // These three directions are fixed starting values. ComputeFrondNormals overwrites
            // them once every row has its positions.
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            cVertex.m_fU = u;
            cVertex.m_fV = t;
            cVertex.m_vecLodPosition = vecPosition;
            cVertex.m_fLodValue = 1.0f;
            cVertex.m_fBinormalW = 0.0f;
            cVertex.m_sWindData = cSample.m_sWindData;
            cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] = cVertex.m_aucColor[3] = 0;
            // What the three extra wind values mean depends on the frond style, and
            // FindSpotOnGuide must blend them accordingly. ComputeFrondNormals later puts the
            // packed normal into Z for leaf fronds and into X for the others, replacing what is
            // written here.
            if (m_bLeaf)
            {
                cVertex.m_fWindExtraX = fWeight;
                cVertex.m_fWindExtraY = m_fLeafDirection;
                cVertex.m_fWindExtraZ = m_fPackedUp;
            }
            else if (m_bVfxWind)
            {
                cVertex.m_fWindExtraX = 0.0f;
                cVertex.m_fWindExtraY = 0.0f;
                cVertex.m_fWindExtraZ = 0.0f;
            }
            else
            {
                cVertex.m_fWindExtraX = m_fPackedStart;
                // The ripple is 0 in the middle of the row and full at both edges: u = 0.25 gives
                // 2 * 0.25 = 0.5 of it. It uses the even spread of u, before MapAlongArc may
                // change the texture coordinate.
                cVertex.m_fWindExtraY = fRippleProfile * 2.0f * std::fabs(u - 0.5f) * m_fRipple;
                cVertex.m_fWindExtraZ = t;
            }
            CSkinVertexExtra cExtra;
            // The first three values carry the row's spine point, not a vertex position, so every
            // vertex of a row holds the same ones. A copied frond can keep them because it turns
            // about that point.
            cExtra.m_vecAmbientOcclusion =
                OrlVec4(cSample.m_vPosition.x, cSample.m_vPosition.y, cSample.m_vPosition.z, 0.0f);
            cExtra.m_afInterpolatedValues[0] = 0.0f;
            cExtra.m_afInterpolatedValues[1] = 1.0f;
            cExtra.m_vecVelocity = cSample.m_vGrowth;
            pVertices[uiWritten + k] = cVertex;
            pExtras[uiWritten + k] = cExtra;

            // Planar mapping leaves the arc at 0, so MapAlongArc keeps the even spread. The
            // previous vertex is read back from the skin, which works because the row is written
            // in order.
            if (m_nMapping != FROND_MAPPING_PLANAR && k > 0)
            {
                fArc += vecPosition.DistanceTo(pVertices[uiWritten + k - 1].m_vecPosition);
            }
            vArc[k] = fArc;
            cNode.m_cBox.ExpandAround(vecPosition);
        }
        return fArc;
    }

    // Texture u along the row's arc (fTotal long). A row of zero arc keeps its even spread.
    void MapAlongArc(unsigned int uiWritten, const std::vector<float>& vArc, float fTotal)
    {
        const unsigned int N = m_uiRowVertices;
        CSkinVertex* pVertices = m_cSkin.GetVertices();
        if (m_nMapping == FROND_MAPPING_SURFACE && fTotal > 0.0f)
        {
            for (unsigned int k = 0; k < N; ++k)
            {
                // Texture follows the real distance over the contour, so a steep part of the row
                // gets more of it. The flip has the same sense as in WriteRow, where the unflipped
                // coordinate falls from 1 to 0.
                const float f = vArc[k] / fTotal;
                pVertices[uiWritten + k].m_fU = m_bMappingFlip ? f : 1.0f - f;
            }
        }
        else if (m_nMapping == FROND_MAPPING_CENTERED_SURFACE && fTotal > 0.0f)
        {
            const bool bOdd = (N % 2u) == 1u;
            // Each half is scaled by itself, so the middle of the row always gets 0.5 even when
            // one side is longer. Arcs of 0, 1, 2, 5 and 8 have their centre at 2 and give 0,
            // 0.25, 0.5, 0.75 and 1, where plain surface mapping would give 0.25 in the middle.
            const float fCentre = bOdd ? vArc[(N - 1) / 2] : (vArc[N / 2 - 1] + vArc[N / 2]) * 0.5f;
            for (unsigned int k = 0; k < N; ++k)
            {
                const bool bFirstHalf = bOdd ? k <= (N - 1) / 2 : k < N / 2;
                float f = 0.5f;
                if (bFirstHalf)
                {
                    // A half without length has nothing to divide by, so its vertices take the
                    // middle value. The other half is guarded in the same way.
                    f = fCentre > 0.0f ? vArc[k] / fCentre * 0.5f : 0.5f;
                }
                else
                {
                    f = fTotal > fCentre ? (vArc[k] - fCentre) / (fTotal - fCentre) * 0.5f + 0.5f : 0.5f;
                }
                pVertices[uiWritten + k].m_fU = m_bMappingFlip ? f : 1.0f - f;
            }
        }
    }

    CSpineNode& m_cNode;
    SLod& m_sLod;
    SGeometry& m_G;
    const EParts m_ePart;
    const bool m_bLeaf;
    const int m_nMesh;
    CSkin& m_cSkin;
    CNodeModelHost* m_pModel;
    float m_fScalar = 0.0f;
    float m_fHeight = 0.0f;
    float m_fHalfWidth = 0.0f;
    // Vertices across one row, at least 2 once CountVertices has run.
    unsigned int m_uiRowVertices = 0;
    bool m_bShapeFlip = false;
    bool m_bMappingFlip = false;
    // Offset of each vertex across the row as a factor of the frond height, with the middle at 0.
    std::vector<float> m_vContour;
    int m_nMapping = 0;
    float m_fRollScale = 0.0f;
    // Upper limit for the bend at which a row may be skipped, before the profile along the frond
    // scales it. It is 0 when a mesh is used.
    float m_fOptimisation = 0.0f;
    float m_fLeafDirection = 0.0f;
    bool m_bVfxWind = false;
    int m_nSource = 0;
    float m_fAmount = 0.0f;
    float m_fDisplacementOffset = 0.0f;
    float m_fUOffset = 0.0f;
    float m_fVOffset = 0.0f;
    float m_fUTile = 0.0f;
    float m_fVTile = 0.0f;
    float m_fWindWeight = 0.0f;
    float m_fRipple = 0.0f;
    float m_fPackedStart = 0.0f;
    float m_fPackedUp = 0.0f;
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    // One thousandth of the half width, used both as the distance to the anchor that triggers the
    // lift and as the lift itself.
    float m_fRaise = 0.0f;
};

// Prepares what the build needs, namely the aspect, an existing skin and a valid sample range, and
// then runs the build's steps. A range that cannot give rows leaves an empty skin instead of none,
// which ComputeFrond recognises by its vertex count.
void CSpineNode::ComputeFrondGuides(SLod& sLod, float fLod, float /*fSecond*/, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& G = *pGeometry;
    CNodeModelHost* pModel = GetModelHost();
    const bool bLeaf = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);

    // Aspect from the replacing mesh's source extents.
    float fAspect = 0.25f;
    const int nMesh = ResolveFrondMeshId();
    if (nMesh != 0 && pModel != nullptr)
    {
        const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMesh));
        if (pMesh != nullptr && !pMesh->m_vLods.empty())
        {
            const OrlBox3& cBox = pMesh->m_vLods.front().m_cOrigExtents;
            const float fHeight = cBox.m_vecMax.y - cBox.m_vecMin.y;
            if (cBox.IsValid() && fHeight != 0.0f)
            {
                fAspect = (cBox.m_vecMax.x - cBox.m_vecMin.x) / fHeight;
            }
        }
    }

    if (G.m_pFrondSkin == nullptr)
    {
        G.m_pFrondSkin = std::make_unique<CSkin>();
    }
    CSkin& cSkin = *G.m_pFrondSkin;
    // Set before the rows are written, because ReadRowSettings takes the anchor from the skin.
    cSkin.SetPositionOffset(m_vecStartPosition, bLeaf);

    std::vector<CSpineVertex>& vSamples = G.m_vSamples;
    const std::uint32_t uiFirst = G.m_uiFirstFrondSample;
    std::uint32_t uiLast = G.m_uiLastFrondSample;
    if (vSamples.empty() || G.m_uiFrondCount == 0 || uiFirst >= vSamples.size() || !(uiFirst < uiLast))
    {
        cSkin.Clear();
        return;
    }
    if (uiLast >= vSamples.size())
    {
        uiLast = static_cast<std::uint32_t>(vSamples.size() - 1);
        // The shortened range is written back, because the later steps read it from the part and
        // FrondRange refuses a last sample outside the list.
        G.m_uiLastFrondSample = uiLast;
    }

    // The order of the calls is fixed. The vertex count needs the size, the contour needs the
    // vertex count, the row settings need the half width, and the rows need all of these together
    // with the flips.
    SFrondGuideBuild sBuild(*this, sLod, G, ePart, bLeaf, nMesh);
    sBuild.Size(fAspect, uiFirst, uiLast);
    sBuild.CountVertices(fLod, uiFirst, uiLast);
    sBuild.ChooseFlips();
    sBuild.MakeContour();
    sBuild.ReadRowSettings();
    sBuild.WriteRows(uiFirst, uiLast);
}

// Builds each vertex's directions from its neighbours across and along the frond. It reads nothing
// but positions from the neighbours and writes no position, so results can be stored in place
// without disturbing the vertices that follow.
void CSpineNode::ComputeFrondNormals(SLod& sLod, EParts ePart)
{
    const SFrondRows sFrond = FrondRowsInSkin(sLod, ePart);
    if (sFrond.m_pGeometry == nullptr)
    {
        return;
    }
    const SGeometry& G = *sFrond.m_pGeometry;
    CSkinVertex* pVertices = G.m_pFrondSkin->GetVertices();
    const std::vector<CSpineVertex>& vSamples = G.m_vSamples;
    const std::vector<std::uint32_t>& vRows = sFrond.m_vRows;
    const std::uint32_t uiFirst = sFrond.m_uiFirst;
    const std::uint32_t uiLast = sFrond.m_uiLast;

    const float fAlignment = RecordFloat(REC_FROND_NORMALS_ALIGNMENT) * 90.0f;
    const float fSpread = RecordFloat(REC_FROND_NORMALS_SPREAD) * 90.0f;
    const float fSeam = RecordFloat(REC_FROND_NORMALS_LIGHT_SEAM);
    const bool bLeaf = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    const bool bMesh = ResolveFrondMeshId() != 0;
    const OrlVec3 vecUp = m_vecStartUp;

    float fFirstPacked = 0.0f;
    for (std::size_t j = 0; j < vRows.size(); ++j)
    {
        const CSpineVertex& cRow = vSamples[vRows[j]];
        const CSpineVertex& cPrev = vSamples[vRows[j > 0 ? j - 1 : j]];
        // At either end the row stands in for its missing neighbour, which makes the slope there
        // one-sided. The neighbours are the nearest kept rows, so skipped samples do not matter.
        const CSpineVertex& cNext = vSamples[vRows[j + 1 < vRows.size() ? j + 1 : j]];
        // Here the profiles are read by sample index and not by length. The divisor counts both
        // ends, so x stays below 1: samples 0 to 4 give 0, 0.2, 0.4, 0.6 and 0.8.
        const float x = static_cast<float>(vRows[j] - uiFirst) / static_cast<float>(uiLast - uiFirst + 1);
        const float fA = RecordProfile(REC_FROND_NORMALS_ALIGNMENT, x);
        const float fW = RecordProfile(REC_FROND_NORMALS_SPREAD, x);
        const float fZ = RecordProfile(REC_FROND_NORMALS_LIGHT_SEAM, x);
        if (j == 0)
        {
            fFirstPacked = PackNormalizedFloat(cRow.m_mFrame.Column(2));
        }
        const int n = cRow.m_nFrondVertexCount;
        // The neighbouring rows are as long as this one; a shorter neighbour stands in with this row.
        const bool bPrevFits = cPrev.m_nFrondVertexCount >= n;
        const bool bNextFits = cNext.m_nFrondVertexCount >= n;
        for (int a = 0; a < n; ++a)
        {
            const std::size_t V =
                static_cast<std::size_t>(cRow.m_nFrondVertexStart) + static_cast<std::size_t>(a);
            OrlVec3 vecMinus = pVertices[a > 0 ? V - 1 : V].m_vecPosition;
            const OrlVec3 vecPlus = pVertices[a + 1 < n ? V + 1 : V].m_vecPosition;
            // If the two neighbours coincide there is no direction across, and the cross product
            // below would be zero. A small step along the frame's first axis supplies one.
            if (vecMinus == vecPlus)
            {
                vecMinus = vecMinus + cRow.m_mFrame.Column(0) * 0.01f;
            }
            const OrlVec3 c = vecMinus - vecPlus;
            const std::size_t uiNext =
                static_cast<std::size_t>((bNextFits ? cNext : cRow).m_nFrondVertexStart) + a;
            const std::size_t uiPrev =
                static_cast<std::size_t>((bPrevFits ? cPrev : cRow).m_nFrondVertexStart) + a;
            const OrlVec3 s = pVertices[uiNext].m_vecPosition - pVertices[uiPrev].m_vecPosition;
            // The normal is the cross product of the line across the row and the line along the
            // frond, so swapping the two or reversing one would turn the surface to face the other
            // way.
            OrlVec3 vecNormal = Unit(c.Cross(s));
            OrlVec3 vecTangent = Unit(c);
            if (G.m_bFrondFlipped)
            {
                vecTangent = -vecTangent;
            }
            OrlVec3 vecBinormal = Unit(s);

            CSkinVertex& cVertex = pVertices[V];
            // Packed before the turns below, so the wind data keeps the normal of the actual
            // surface, while alignment, spread and seam change the shading directions alone.
            const float fPacked = PackNormalizedFloat(vecNormal);
            if (!bLeaf)
            {
                cVertex.m_fWindExtraX = fPacked;
            }
            else
            {
                cVertex.m_fWindExtraZ = fPacked;
                if (bMesh)
                {
                    cVertex.m_fWindExtraX = 1.0f;
                    cVertex.m_fWindExtraY = fFirstPacked;
                }
            }
            // Each turn is built once and applied to every vector it moves.
            if (fAlignment != 0.0f)
            {
                // Turns about the line across the row. The tangent lies on that axis and would not
                // move, so it is left out.
                const OrlMatrix3 matTurn = OrlMatrix3::Rotation(Unit(vecPlus - vecMinus), fAlignment * fA);
                vecNormal = matTurn * vecNormal;
                vecBinormal = matTurn * vecBinormal;
            }
            if (fSpread != 0.0f)
            {
                const float f = n > 1 ? static_cast<float>(a) / static_cast<float>(n - 1) : 0.0f;
                // Fans the normals out from the middle of the row. A spread of 45 over three
                // vertices, with the profile at 1, gives -45, 0 and 45. The binormal is the axis
                // here and therefore stays as it is.
                const OrlMatrix3 matTurn =
                    OrlMatrix3::Rotation(-vecBinormal, fSpread * fW * (2.0f * f - 1.0f));
                vecNormal = matTurn * vecNormal;
                vecTangent = matTurn * vecTangent;
            }
            if (fSeam != 0.0f)
            {
                // Moves the normal by a share of its angle to the node's start up direction.
                // Setting times profile is that share: 0.5 covers half of the angle and 1 all of
                // it. The whole frame turns along, so the three directions keep their relation to
                // each other.
                const float g = vecNormal.AngleTo(vecUp);
                const OrlMatrix3 matTurn = OrlMatrix3::Rotation(Unit(vecNormal.Cross(vecUp)), fSeam * fZ * g);
                vecNormal = matTurn * vecNormal;
                vecTangent = matTurn * vecTangent;
                vecBinormal = matTurn * vecBinormal;
            }
            cVertex.m_vecNormal = vecNormal;
            cVertex.m_vecTangent = vecTangent;
            cVertex.m_vecBinormal = vecBinormal;
        }
    }
}

// Joins each kept row to the next and records how many indices the first frond took. It must run
// before ComputeExtraFronds, which repeats exactly that many for each copy.
void CSpineNode::ComputeFrondTriangles(SLod& sLod, EParts ePart)
{
    const SFrondRows sFrond = FrondRowsInSkin(sLod, ePart);
    if (sFrond.m_pGeometry == nullptr)
    {
        return;
    }
    SGeometry& G = *sFrond.m_pGeometry;
    CSkin& cSkin = *G.m_pFrondSkin;
    const std::vector<CSpineVertex>& vSamples = G.m_vSamples;
    const std::vector<std::uint32_t>& vRows = sFrond.m_vRows;
    const std::uint64_t N = G.m_uiRowVertexCount;
    const std::uint64_t ullCopies = std::max<std::uint32_t>(1, G.m_uiFrondCount);

    const std::uint64_t S = vRows.empty() ? 0 : vRows.size() - 1;
    // Two triangles for each cell between neighbouring rows and vertices. Three rows of five
    // vertices have 2 * 4 = 8 cells and so 48 indices for each frond. An empty row list or a row
    // length of 0 gives 0 instead of wrapping below zero.
    const std::uint64_t ullPerFrond = 6 * S * (N > 0 ? N - 1 : 0);
    cSkin.SetNumIndices(static_cast<unsigned int>(ullPerFrond * ullCopies));
    unsigned int uiCursor = 0;
    std::vector<unsigned int> vStrip;
    for (std::size_t j = 0; j + 1 < vRows.size(); ++j)
    {
        const CSpineVertex& cLower = vSamples[vRows[j]];
        const CSpineVertex& cUpper = vSamples[vRows[j + 1]];
        // The strip is as long as the shorter of the two rows, so no index runs past the end of a
        // row.
        const int n = std::min(cLower.m_nFrondVertexCount, cUpper.m_nFrondVertexCount);
        vStrip.resize(2 * static_cast<std::size_t>(std::max(n, 0)));
        for (int a = 0; a < n; ++a)
        {
            // Lower and upper vertices alternate, as a triangle strip needs them. Swapping the two
            // would reverse the winding of the whole frond.
            vStrip[2 * static_cast<std::size_t>(a)] =
                static_cast<unsigned int>(cLower.m_nFrondVertexStart + a);
            vStrip[2 * static_cast<std::size_t>(a) + 1] =
                static_cast<unsigned int>(cUpper.m_nFrondVertexStart + a);
        }
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    // The count is what frond 0 wrote; the copies extend it.
    cSkin.FinalizeStrips(uiCursor);
    G.m_uiFrondIndexCount = uiCursor;

    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes())
    {
        cSkin.SetNumQuadIndices(static_cast<unsigned int>(S * ullCopies * (N > 0 ? N - 1 : 0) * 4));
        unsigned int* pQuads = cSkin.GetQuadIndices();
        unsigned int q = 0;
        for (std::size_t j = 0; j + 1 < vRows.size(); ++j)
        {
            const unsigned int r = static_cast<unsigned int>(vSamples[vRows[j]].m_nFrondVertexStart);
            const unsigned int u = static_cast<unsigned int>(vSamples[vRows[j + 1]].m_nFrondVertexStart);
            const int n =
                std::min(vSamples[vRows[j]].m_nFrondVertexCount, vSamples[vRows[j + 1]].m_nFrondVertexCount);
            for (int a = 0; a + 1 < n; ++a)
            {
                const unsigned int ua = static_cast<unsigned int>(a);
                // Goes round the cell from the upper row to the lower one, so the four corners
                // form a loop and the sides do not cross.
                pQuads[q++] = u + ua;
                pQuads[q++] = u + ua + 1;
                pQuads[q++] = r + ua + 1;
                pQuads[q++] = r + ua;
            }
        }
        // Trims the list to the first frond. ComputeExtraFronds takes this count as the size of
        // one frond's quads, so the room reserved for copies must not be counted in.
        cSkin.SetNumQuadIndices(q);
    }
    else
    {
        cSkin.ClearQuadIndices(true);
    }
}

// Copies the first frond behind itself, turning each row about the spine, and then repeats the
// indices with an offset. A copy's vertices lie in the same order as the source's, so vertex v of
// the first frond is vertex v + k * block in copy k.
void CSpineNode::ComputeExtraFronds(SLod& sLod, float /*fUnused*/, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr || pGeometry->m_pFrondSkin == nullptr || pGeometry->m_uiFrondCount < 2)
    {
        return;
    }
    SGeometry& G = *pGeometry;
    if (G.m_pFrondMeshSkin != nullptr && G.m_pFrondMeshSkin->GetNumIndices() != 0)
    {
        return;
    }
    std::uint32_t uiFirst = 0;
    std::uint32_t uiLast = 0;
    if (!FrondRange(G, uiFirst, uiLast))
    {
        return;
    }
    CSkin& cSkin = *G.m_pFrondSkin;
    const std::vector<CSpineVertex>& vSamples = G.m_vSamples;
    const unsigned int uiCount = G.m_uiFrondCount;
    // Skipped rows have no vertices, so they are taken off to get the true size of one frond.
    // Seven samples with two skipped and five vertices a row make 25 vertices, and copy 2 then
    // starts at vertex 50.
    const std::uint64_t R = static_cast<std::uint64_t>(uiLast) + 1 - uiFirst - G.m_uiSkippedRowCount;
    const std::uint64_t ullPerFrondVertices = R * G.m_uiRowVertexCount;
    if (ullPerFrondVertices * uiCount > cSkin.GetNumVertices())
    {
        return;
    }
    const unsigned int uiFrondVertices = static_cast<unsigned int>(ullPerFrondVertices);
    const float fFirstPercent = vSamples[uiFirst].m_fPercent;
    const float fRange = vSamples[uiLast].m_fPercent - fFirstPercent;
    const float fSpacing = RecordFloat(REC_FROND_SPACING);
    const bool bFlip = RecordInt(REC_FROND_FLIP) != 0;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();

    for (unsigned int k = 1; k < uiCount; ++k)
    {
        unsigned int uiDestination = k * uiFrondVertices;
        for (std::uint32_t i = uiFirst; i <= uiLast; ++i)
        {
            const CSpineVertex& cRow = vSamples[i];
            // Checked against the size of one frond and not of the whole skin, so a source row has
            // to lie within the first frond.
            if (!RowInSkin(cRow, uiFrondVertices))
            {
                continue;
            }
            const float t = fRange != 0.0f ? (cRow.m_fPercent - fFirstPercent) / fRange : 0.0f;
            // The copies share half a turn, because a frond reaches out on both sides of the
            // spine. With three fronds and spacing and profile at 1 they stand at 0, 60 and 120
            // degrees. The profile can change the angle along the spine, which twists the copies.
            const float fAngle = static_cast<float>(k) * fSpacing * (180.0f / static_cast<float>(uiCount)) *
                                 RecordProfile(REC_FROND_SPACING, t);
            OrlMatrix3 M = OrlMatrix3::Rotation(cRow.m_mFrame.Column(2), fAngle);
            M.OrthoNormalize();
            for (int a = 0; a < cRow.m_nFrondVertexCount; ++a)
            {
                const unsigned int uiSource = static_cast<unsigned int>(cRow.m_nFrondVertexStart + a);
                // The whole source vertex first, so that no word of the copy is left unwritten.
                CSkinVertex cVertex = pVertices[uiSource];
                CSkinVertexExtra cExtra = pExtras[uiSource];
                // The position is taken relative to the row's spine point, so the copy turns about
                // the spine and not about the origin. The directions and the growth velocity are
                // turned without any shift.
                cVertex.m_vecPosition = M * (cVertex.m_vecPosition - cRow.m_vPosition) + cRow.m_vPosition;
                cVertex.m_vecNormal = M * cVertex.m_vecNormal;
                cVertex.m_vecBinormal = M * cVertex.m_vecBinormal;
                cVertex.m_vecTangent = M * cVertex.m_vecTangent;
                // Every second copy gets its texture mirrored, so neighbouring fronds do not look
                // alike.
                if (bFlip && (k % 2u) == 1u)
                {
                    cVertex.m_fU = 1.0f - cVertex.m_fU;
                }
                // The detail position must follow the turned position, as otherwise the copy would
                // still carry the place of the first frond.
                cVertex.m_vecLodPosition = cVertex.m_vecPosition;
                cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] =
                    cVertex.m_aucColor[3] = 0;
                cExtra.m_vecVelocity = M * cExtra.m_vecVelocity;
                pVertices[uiDestination] = cVertex;
                pExtras[uiDestination] = cExtra;
                m_cBox.ExpandAround(cVertex.m_vecPosition);
                ++uiDestination;
            }
        }
    }

    const unsigned int uiPerFrond = G.m_uiFrondIndexCount;
    if (uiPerFrond > 0)
    {
        // The pointer is fetched after the count has been raised, since growing the list may move
        // it. The loop relies on the first frond's indices still being at the front.
        cSkin.SetNumIndices(uiPerFrond * uiCount);
        unsigned int* pIndices = cSkin.GetIndices();
        for (unsigned int k = 1; k < uiCount; ++k)
        {
            for (unsigned int i = 0; i < uiPerFrond; ++i)
            {
                pIndices[k * uiPerFrond + i] = pIndices[i] + k * uiFrondVertices;
            }
        }
    }
    const unsigned int uiQuads = cSkin.GetNumQuadIndices();
    if (uiQuads > 0 && cSkin.GetQuadIndices() != nullptr)
    {
        // The count of one frond was read before this line raises it, and it is the stride for
        // every copy.
        cSkin.SetNumQuadIndices(uiQuads * uiCount);
        unsigned int* pQuads = cSkin.GetQuadIndices();
        for (unsigned int k = 1; k < uiCount; ++k)
        {
            for (unsigned int i = 0; i < uiQuads; ++i)
            {
                pQuads[k * uiQuads + i] = pQuads[i] + k * uiFrondVertices;
            }
        }
    }
}

// Finds the two samples around a share of the frond's length and the blend between them. The
// pointers are set on success alone, while the indices and the blend may already have been written
// when a negative blend makes it fail.
bool CSpineNode::SearchSpineInFrondRange(float fPercent, const CSpineVertex*& pUpper,
                                         const CSpineVertex*& pLower, float& fBlend,
                                         const SGeometry& sGeometry, int& nLower, int& nUpper) const
{
    const std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    const std::uint32_t uiFirst = sGeometry.m_uiFirstFrondSample;
    const std::uint32_t uiLast = sGeometry.m_uiLastFrondSample;
    if (uiLast < uiFirst || uiLast >= vSamples.size() || vSamples[uiFirst].m_bNoFrond)
    {
        return false;
    }
    const float fStart = vSamples[uiFirst].m_fLength;
    const float b = fPercent * (vSamples[uiLast].m_fLength - fStart);
    std::uint32_t i = uiFirst;
    if (i != uiLast && b > 0.0f)
    {
        // Stops at the first sample at or beyond the wanted length. Reaching a sample without a
        // row ends the search, because its vertices could not be used for blending.
        while (i != uiLast && b > vSamples[i].m_fLength - fStart)
        {
            ++i;
            if (vSamples[i].m_bNoFrond)
            {
                return false;
            }
        }
    }
    std::uint32_t uiUpper = i;
    std::uint32_t uiLower = i;
    if (i > uiFirst)
    {
        uiLower = i - 1;
    }
    else
    {
        // A position at or before the start has no sample before it, so the whole range serves as
        // the pair. A share of 0 then gives a blend of 0, and a negative share a negative blend,
        // which is refused below.
        uiLower = uiFirst;
        uiUpper = uiLast;
    }
    nLower = static_cast<int>(uiLower);
    nUpper = static_cast<int>(uiUpper);
    const float fSpan = vSamples[uiUpper].m_fLength - vSamples[uiLower].m_fLength;
    // With sample lengths 10, 12 and 14 and a share of 0.75 the wanted length is 13, so the pair
    // is 12 and 14 and the blend is 0.5. A share above 1 is not held back and gives a blend above
    // 1.
    fBlend = fSpan != 0.0f ? (b + fStart - vSamples[uiLower].m_fLength) / fSpan : 1.0f;
    if (fBlend < 0.0f)
    {
        return false;
    }
    pLower = &vSamples[uiLower];
    pUpper = &vSamples[uiUpper];
    return true;
}

// Measures every row so that FindSpotOnGuide can place a point by distance. Both lists have one
// entry per sample, and samples without a row keep a width of 0 and an empty list. If it returns
// false, the lists may be partly filled.
bool CSpineNode::ComputeGuideDistances(const SGeometry& sGeometry, std::vector<float>& vWidths,
                                       std::vector<std::vector<float>>& vDistances)
{
    const std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    vWidths.assign(vSamples.size(), 0.0f);
    vDistances.assign(vSamples.size(), std::vector<float>());
    if (sGeometry.m_pFrondSkin == nullptr)
    {
        return false;
    }
    const CSkin& cSkin = *sGeometry.m_pFrondSkin;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    bool bAny = false;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        const CSpineVertex& cSample = vSamples[i];
        if (cSample.m_nFrondVertexCount <= 0 || cSample.m_nFrondVertexStart < 0)
        {
            continue;
        }
        if (!RowInSkin(cSample, cSkin.GetNumVertices()))
        {
            return false;
        }
        bAny = true;
        std::vector<float>& vList = vDistances[i];
        vList.assign(static_cast<std::size_t>(cSample.m_nFrondVertexCount), 0.0f);
        float fWidth = 0.0f;
        for (int a = 1; a < cSample.m_nFrondVertexCount; ++a)
        {
            const std::size_t V = static_cast<std::size_t>(cSample.m_nFrondVertexStart + a);
            fWidth += pVertices[V].m_vecPosition.DistanceTo(pVertices[V - 1].m_vecPosition);
            // Each entry is the distance from the row's first vertex, so the list starts at 0 and
            // ends at the row's width. Gaps of 1 and 2 give 0, 1 and 3.
            vList[static_cast<std::size_t>(a)] = fWidth;
        }
        vWidths[i] = fWidth;
    }
    return bAny;
}

// Finds the stretch of the row that holds the wanted distance and blends the two vertices at its
// ends. The blended directions are not brought back to unit length here, so a caller that needs
// that must do it.
void CSpineNode::FindSpotOnGuide(CSkinVertex& cVertex, CSkinVertexExtra& cExtra, const CSpineVertex& cRow,
                                 float fAcross, const CSkin& cFrond, OrlVec3& vecDirection, float fWidth,
                                 const std::vector<float>& vDistances, bool bLeafStyle)
{
    const int n = std::min(cRow.m_nFrondVertexCount, static_cast<int>(vDistances.size()));
    if (n < 2 || !RowInSkin(cRow, cFrond.GetNumVertices()))
    {
        // A zero direction is the sign of failure, as the method returns nothing and leaves the
        // vertex and its extra data untouched.
        vecDirection = OrlVec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const float d = fAcross * fWidth;
    // Starts with the last stretch, so a distance at or beyond the end of the row still finds one.
    int c = n - 1;
    for (int j = 1; j < n; ++j)
    {
        if (d < vDistances[static_cast<std::size_t>(j)])
        {
            c = j;
            break;
        }
    }
    const float fLow = vDistances[static_cast<std::size_t>(c - 1)];
    const float fHigh = vDistances[static_cast<std::size_t>(c)];
    // With distances 0, 1 and 3 and a place halfway across, d is 1.5, the stretch is the second
    // one and u is (1.5 - 1) / 2 = 0.25. A stretch without length takes its first vertex.
    const float u = fHigh != fLow ? (d - fLow) / (fHigh - fLow) : 0.0f;
    const CSkinVertex& E0 = cFrond.GetVertices()[cRow.m_nFrondVertexStart + c - 1];
    const CSkinVertex& E1 = cFrond.GetVertices()[cRow.m_nFrondVertexStart + c];
    vecDirection = E1.m_vecPosition - E0.m_vecPosition;
    const auto Mix = [u](const OrlVec3& a, const OrlVec3& b) { return a + (b - a) * u; };
    cVertex.m_vecPosition = Mix(E0.m_vecPosition, E1.m_vecPosition);
    cVertex.m_vecNormal = Mix(E0.m_vecNormal, E1.m_vecNormal);
    cVertex.m_vecBinormal = Mix(E0.m_vecBinormal, E1.m_vecBinormal);
    cVertex.m_vecTangent = Mix(E0.m_vecTangent, E1.m_vecTangent);
    cVertex.m_sWindData =
        SBranchWindData::Lerp(E0.m_sWindData, E1.m_sWindData, u, SBranchWindData::GetDefaultMode());
    // The blend follows what ComputeFrondNormals and WriteRow stored for each style. A packed
    // direction keeps its components in separate digits of one float, so a plain linear blend
    // would mix them up and it goes through InterpolatePackedFloats instead.
    if (bLeafStyle)
    {
        cVertex.m_fWindExtraX = E0.m_fWindExtraX + (E1.m_fWindExtraX - E0.m_fWindExtraX) * u;
        cVertex.m_fWindExtraY = E0.m_fWindExtraY;
        cVertex.m_fWindExtraZ = InterpolatePackedFloats(E0.m_fWindExtraZ, E1.m_fWindExtraZ, u);
    }
    else
    {
        cVertex.m_fWindExtraX = InterpolatePackedFloats(E0.m_fWindExtraX, E1.m_fWindExtraX, u);
        cVertex.m_fWindExtraY = E0.m_fWindExtraY + (E1.m_fWindExtraY - E0.m_fWindExtraY) * u;
        cVertex.m_fWindExtraZ = E0.m_fWindExtraZ + (E1.m_fWindExtraZ - E0.m_fWindExtraZ) * u;
    }
    // A bone id is a label and cannot be blended, so the first vertex of the stretch supplies it.
    cExtra.m_uiBoneID = cFrond.GetExtras()[cRow.m_nFrondVertexStart + c - 1].m_uiBoneID;
}
