// The frond's ribbed skin: one row of vertices per row of the frond, a fixed number of columns from the
// tip of the first rib through the spine to the tip of the second, a back copy of the grid for a
// two-sided frond, then the back skin, smoothing, lighting and the node's vertex edits. Counts are taken
// in 64 bits and held to the node's vertex budget before anything is sized.
#include "generators/card/CFrondNode.h"
#include "generators/card/FrondSkinParts.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SkinWriteAhead.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CVertexEditor.h"
#include "scene/CWindStateMgr.h"

#include "framework/OrlConsole.h"
#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int c_nVertexEditsLost = 103;
// The degrees of a radian, as every turn of the system converts them.
constexpr float c_fDegrees = 57.295776f;

using dvkind::Normalized;

// A unit axis perpendicular to vecNormal.
OrlVec3 Perpendicular(const OrlVec3& vecNormal)
{
    // Crossing with the axis the normal leans on less keeps the product away from zero. A normal
    // of (1, 0, 0) takes Y and gives (0, 0, 1); (0, 0, 1) ties at 0 and takes X, giving (0, 1, 0).
    const OrlVec3 vecOther =
        std::fabs(vecNormal.x) <= std::fabs(vecNormal.y) ? OrlVec3::kUnitX : OrlVec3::kUnitY;
    return Normalized(vecNormal.Cross(vecOther));
}

} // namespace

// Turns the vertex's normal, binormal and tangent by the one rotation that brings the normal onto
// the target's direction, so the angles between the three are kept. The target need not be a unit
// vector: its length is divided out of the cosine. The vertex is left as it was when there is no
// usable angle.
void CFrondNode::TurnNormalFrame(CSkinVertex& cVertex, const OrlVec3& vecTarget)
{
    // This is a reference to the vertex's own normal, so the angle and the axis must both be taken
    // before the normal is overwritten below.
    const OrlVec3& n = cVertex.m_vecNormal;
    const float fLengths = n.Length() * vecTarget.Length();
    // A zero normal or target has no direction to turn from or to. The negated test also returns
    // when the product is NaN.
    if (!(fLengths > 0.0f))
    {
        return;
    }
    const float fCosine = n.Dot(vecTarget) / fLengths;
    // Rounding can carry the cosine slightly past 1 or -1, where acos gives NaN, so both ends are
    // handled without calling it.
    if (fCosine >= 1.0f)
    {
        return;
    }
    const float fAngle = fCosine <= -1.0f ? 180.0f : std::acos(fCosine) * c_fDegrees;
    // Turns of a thousandth of a degree or less are dropped. Written as a negation, the test also
    // stops a NaN angle from reaching the matrix.
    if (!(fAngle > 0.001f))
    {
        return;
    }
    // Opposite vectors have a zero cross product and so no axis of their own; for a half turn any
    // axis perpendicular to the normal will do.
    OrlVec3 vecAxis = n.Cross(vecTarget);
    if (vecAxis.LengthSquared() > 0.0f)
    {
        vecAxis.Normalize();
    }
    else
    {
        vecAxis = Perpendicular(n);
    }
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fAngle);
    cVertex.m_vecNormal = matTurn * cVertex.m_vecNormal;
    cVertex.m_vecBinormal = matTurn * cVertex.m_vecBinormal;
    cVertex.m_vecTangent = matTurn * cVertex.m_vecTangent;
}

namespace dvfrond
{
// Chooses the records a wind mode reads, in the order weight, cross, boost. Legacy modes are
// sorted out first, so the switch sees the rest; a mode it does not name takes the general wind
// records. ENGINE has its own weight and cross but shares the general boost.
SWindRecords WindRecords(Dravolith::EWindMode eMode)
{
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        return {CFrondNode::REC_LEGACY_WEIGHT, CFrondNode::REC_LEGACY_CROSS, CFrondNode::REC_LEGACY_BOOST};
    }
    switch (eMode)
    {
        case Dravolith::SDK:
            return {CFrondNode::REC_GAMES_WEIGHT, CFrondNode::REC_GAMES_CROSS, CFrondNode::REC_GAMES_BOOST};
        case Dravolith::VFX:
            return {CFrondNode::REC_VFX_WEIGHT, CFrondNode::REC_VFX_CROSS, CFrondNode::REC_VFX_BOOST};
        case Dravolith::ENGINE:
            return {CFrondNode::REC_ENGINE_WEIGHT, CFrondNode::REC_ENGINE_CROSS, CFrondNode::REC_WIND_BOOST};
        default:
            return {CFrondNode::REC_WIND_AMOUNT, CFrondNode::REC_WIND_CROSS, CFrondNode::REC_WIND_BOOST};
    }
}

namespace
{
// The rib at a planned tap; a blended frame is left unnormalised when bOrthoNormalize is false. True when
// the frame is such a blend.
bool ReadRib(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap, Dravolith::EWindMode eMode,
             SRibPoint& sPoint, bool bFrame, bool bOrthoNormalize)
{
    // A copied tap takes the stored sample as it is, frame included, so nothing is left to
    // normalise. When no frame is asked for, the one already in sPoint stays untouched.
    if (sTap.m_eKind == SSpineTap::COPY)
    {
        const CSpineVertex& c = vRib[sTap.m_uiFirst];
        if (bFrame)
        {
            sPoint.m_mFrame = c.m_mFrame;
        }
        sPoint.m_vPosition = c.m_vPosition;
        sPoint.m_vGrowth = c.m_vGrowth;
        sPoint.m_fPercent = c.m_fPercent;
        sPoint.m_sWindData = c.m_sWindData;
        return false;
    }
    if (sTap.m_eKind == SSpineTap::NONE)
    {
        sPoint = SRibPoint();
        return false;
    }
    // A blend reads two neighbouring samples, so the planned first index must have a successor in
    // this very rib. That is why a tap may not be carried over to a rib of another size.
    const CSpineVertex& a = vRib[sTap.m_uiFirst];
    const CSpineVertex& b = vRib[sTap.m_uiFirst + 1];
    const float t = sTap.m_fT;
    if (bFrame)
    {
        // Blending the nine entries one by one does not give a rotation: halfway between the
        // columns (1, 0, 0) and (0, 1, 0) lies (0.5, 0.5, 0), whose length is about 0.71. The
        // frame has to be made orthonormal before its axes are used as directions.
        for (int i = 0; i < 9; ++i)
        {
            sPoint.m_mFrame[i] = Blend(a.m_mFrame[i], b.m_mFrame[i], t);
        }
        if (bOrthoNormalize)
        {
            sPoint.m_mFrame.OrthoNormalize();
        }
    }
    sPoint.m_vPosition = Blend(a.m_vPosition, b.m_vPosition, t);
    sPoint.m_vGrowth = Blend(a.m_vGrowth, b.m_vGrowth, t);
    sPoint.m_fPercent = Blend(a.m_fPercent, b.m_fPercent, t);
    sPoint.m_sWindData = SBranchWindData::Lerp(a.m_sWindData, b.m_sWindData, t, eMode);
    return bFrame && !bOrthoNormalize;
}
} // namespace

void SampleRib(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap, Dravolith::EWindMode eMode,
               SRibPoint& sPoint, bool bFrame)
{
    ReadRib(vRib, sTap, eMode, sPoint, bFrame, true);
}

// A true result hands the caller a duty: the frame in sPoint is a raw blend and must be made
// orthonormal before use. ComputeFrondSkin gathers such frames and does a whole row at once.
bool SampleRibFrameUnnormalized(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap,
                                Dravolith::EWindMode eMode, SRibPoint& sPoint)
{
    return ReadRib(vRib, sTap, eMode, sPoint, true, false);
}
} // namespace dvfrond

using namespace dvfrond;

// --- Skin pass -----------------------------------------------------------------------------------------

void CFrondNode::ComputeSkin()
{
    // Both flags are cleared before the rows are looked at, so a frond without rows returns with
    // m_bHasSkin false. It becomes true again at the end, after the level's skin has been
    // computed.
    m_bHasSkin.store(false);
    m_bEliminatedDuringCollision.store(false);
    if (m_vSuperVertices.empty())
    {
        return;
    }
    m_sLod0.m_bDead = false;
    // Taken before either skin routine runs, because the grid reads m_bFlipped for the column
    // order, the winding, the tangents and the smoothing, and all of these must agree.
    m_bFlipped = IsFlipped();
    TakeCollisionValues();
    if (m_nMeshId == 0)
    {
        ComputeFrondSkin(m_sLod0, 0, 0.0f);
    }
    else
    {
        ComputeFrondSkinFromMesh(m_sLod0, 0, 0.0f);
    }
    m_bHasSkin.store(true);
}

// The columns are the absolute count, plus the relative count times the widest rib extent, plus
// one, scaled by the level's mesh profile. With 4 absolute, 0.5 relative and an extent of 6 the
// raw count is 4 + 3 + 1 = 8, and a profile value of 0.5 leaves 4.
std::uint64_t CFrondNode::ColumnCount(float fLodValue) const
{
    const std::uint64_t ullAbsolute =
        static_cast<std::uint64_t>(std::max(RecordInt(REC_SEGMENTS_WIDTH_ABSOLUTE), 0));
    // The relative part counts only within the budget: anything larger is over it either way.
    const double dRelative =
        static_cast<double>(RecordFloat(REC_SEGMENTS_WIDTH_RELATIVE)) * static_cast<double>(m_fMaxRibExtent);
    const double dBound = static_cast<double>(c_ullMaxVertices) + 1.0;
    // Clamping before the cast keeps it defined for huge values, and one above the budget is still
    // enough for the caller to refuse the frond. A negative or NaN product counts as 0.
    const std::uint64_t ullRelative =
        dRelative > 0.0 ? static_cast<std::uint64_t>(std::min(dRelative, dBound)) : 0u;
    const std::uint64_t ullRaw = ullAbsolute + ullRelative + 1u;
    const double dScaled =
        static_cast<double>(ullRaw) * static_cast<double>(RecordProfile(REC_LOD_MESH, fLodValue));
    // Two columns are the fewest that form a cell, and the caller divides by the column count less
    // one. The negated test sends a NaN here as well.
    if (!(dScaled >= 2.0))
    {
        return 2;
    }
    // The profile can thin the grid but not refine it: a value of 1.5 on 8 raw columns still gives
    // 8. Fractions are cut off, so 5.9 gives 5.
    return static_cast<std::uint64_t>(std::min(dScaled, static_cast<double>(ullRaw)));
}

// Writes two triangles per cell for each pass, and one quad per cell when quads are wanted. The
// vertices must be laid out row by row with the back copy directly after the front. It needs at
// least one row and one column, since both counts are unsigned and are reduced by one.
void CFrondNode::WriteFrondGridIndices(CSkin& cSkin, unsigned int rows, unsigned int cols,
                                       unsigned int uiPasses, bool bQuads) const
{
    // A grid of 3 rows by 5 columns has 8 cells, hence 48 triangle indices and 32 quad indices per
    // pass. A single row has no cells and gives empty index lists.
    const unsigned int uiCells = (cols - 1) * (rows - 1);
    cSkin.SetNumIndices(6u * uiCells * uiPasses);
    unsigned int* pIndex = cSkin.GetIndices();
    if (bQuads)
    {
        cSkin.SetNumQuadIndices(4u * uiCells * uiPasses);
    }
    else
    {
        cSkin.ClearQuadIndices(false);
    }
    unsigned int* pQuad = bQuads ? cSkin.GetQuadIndices() : nullptr;
    for (unsigned int p = 0; p < uiPasses; ++p)
    {
        const unsigned int o = p == 1 ? cols * rows : 0u;
        // The back face winds the other way, as a flipped front face does.
        const bool bReversed = m_bFlipped != (p == 1);
        for (unsigned int r = 0; r + 1 < rows; ++r)
        {
            for (unsigned int c = 0; c + 1 < cols; ++c)
            {
                // The cell's corners are a and b on this row and d and e on the next. With 5
                // columns, the front cell at row 1, column 2 has a = 7, b = 8, d = 12 and e = 13.
                const unsigned int a = o + r * cols + c;
                const unsigned int b = a + 1;
                const unsigned int d = a + cols;
                const unsigned int e = d + 1;
                // Both sets split the cell along the diagonal from b to d and differ only in
                // winding, so turning the face does not change the shape of the surface.
                const unsigned int auiTriangles[2][6] = {{d, a, b, e, d, b}, {d, b, a, e, b, d}};
                std::copy(auiTriangles[bReversed], auiTriangles[bReversed] + 6, pIndex);
                pIndex += 6;
                if (pQuad != nullptr)
                {
                    // Front: (e, d, a, b), flipped (e, b, a, d); back: (b, a, d, e), flipped (d, a, b, e).
                    const unsigned int auiQuads[4][4] = {
                        {e, d, a, b}, {e, b, a, d}, {b, a, d, e}, {d, a, b, e}};
                    const unsigned int* pFrom = auiQuads[(p == 1 ? 2 : 0) + (m_bFlipped ? 1 : 0)];
                    std::copy(pFrom, pFrom + 4, pQuad);
                    pQuad += 4;
                }
            }
        }
    }
}

// The back skin flag goes down together with the skins and is raised again by MakeBackSkin, so a
// level that stops early does not claim one. The wind-scaled mark is reset for level 0 alone;
// building another level leaves it as it stands.
void CFrondNode::StartLevelSkins(SLod& sLod, int nLod)
{
    sLod.m_cSkin.Clear();
    sLod.m_cBackSkin.Clear();
    m_bHasBackSkin = false;
    if (nLod == 0)
    {
        m_bWindScaled = false;
    }
}

void CFrondNode::ComputeFrondSkin(SLod& sLod, int nLod, float fLodValue)
{
    CSkin& cSkin = sLod.m_cSkin;
    StartLevelSkins(sLod, nLod);
    // The rows' front and back elements are read further down, so an empty list has to stop here.
    // The level's skins have already been cleared by then.
    if (m_vSuperVertices.empty())
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    cSkin.SetPositionOffset(m_vecStartPosition, false);
    cSkin.SetOwnAnchors(true);

    // 3.-4. Counts, in 64 bits, held to the budget.
    const std::uint64_t ullRows = m_vSuperVertices.size();
    const std::uint64_t ullCols = ColumnCount(fLodValue);
    const bool bTwoSided = RecordBool(REC_MATERIAL_TWO_SIDED);
    const std::uint64_t ullPasses = bTwoSided ? 2u : 1u;
    const std::uint64_t ullTotal = ullCols * ullRows * ullPasses;
    // With at least one row the total is no smaller than the column count unless the product
    // wraps, so the columns are tested by themselves too, and the message prints the larger
    // figure.
    if (ullCols > c_ullMaxVertices || ullTotal > c_ullMaxVertices)
    {
        OrlError("Frond node '%s' needs %llu vertices, more than the %llu a node can hold; its skin is left "
                 "out.\n",
                 GetName().c_str(), static_cast<unsigned long long>(ullTotal > ullCols ? ullTotal : ullCols),
                 static_cast<unsigned long long>(c_ullMaxVertices));
        return;
    }
    // The narrowing relies on the checks above: with two or more columns the row count is below
    // the total, which is within the budget. The budget itself must therefore fit an unsigned int.
    const unsigned int rows = static_cast<unsigned int>(ullRows);
    const unsigned int cols = static_cast<unsigned int>(ullCols);
    const unsigned int uiFront = cols * rows;
    cSkin.SetNumVertices(static_cast<unsigned int>(ullTotal));

    // 5.-7. What every vertex reads.
    const float fFirst = m_vSuperVertices.front().m_fPercent;
    const float fSpan = m_vSuperVertices.back().m_fPercent - fFirst;
    const float A = RecordFloat(REC_LIGHTING_ALIGNMENT);
    const float S = RecordFloat(REC_LIGHTING_SPREAD);
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
    const SWindRecords sWind = WindRecords(eMode);
    const float fWindValue = RecordFloat(sWind.m_nWeight);
    const bool bColors = pModel != nullptr && pModel->ComputeVertexColors();
    const bool bEngine = eMode == Dravolith::ENGINE;
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    float afColorValues[3] = {0.0f, 0.0f, 0.0f};
    bool abOffset[3] = {false, false, false};
    static constexpr int c_anValue[3] = {REC_RED_VALUE, REC_GREEN_VALUE, REC_BLUE_VALUE};
    static constexpr int c_anCross[3] = {REC_RED_CROSS, REC_GREEN_CROSS, REC_BLUE_CROSS};
    static constexpr int c_anStyle[3] = {REC_RED_STYLE, REC_GREEN_STYLE, REC_BLUE_STYLE};
    if (bColors)
    {
        for (int k = 0; k < 3; ++k)
        {
            afColorValues[k] = RecordFloat(c_anValue[k]);
            abOffset[k] = RecordEnumeration(c_anStyle[k]) == 1;
        }
    }
    const bool bAnyOffset = abOffset[0] || abOffset[1] || abOffset[2];
    CNode* pParent = GetNodeParent();
    // The location value is made unsigned before scaling, so a negative one lands in the upper
    // half instead of giving a negative seed. The result runs from 0 to about 2; 2147483648 gives
    // about 1.
    const float fSeedW = static_cast<float>(static_cast<std::uint32_t>(m_nLocationValue)) * 4.656612873e-10f;

    // The columns: where each samples its rib, and its cross-wind weight.
    struct SColumn
    {
        float m_fU;
        float m_fS;
        bool m_bFirstHalf;
        float m_fRibPercent;
        float m_fCross;
        float m_fOutward;
        // Where the column reads its rib on every row: all ribs of a frond have their samples at the same
        // percents, i / (segs - 1).
        SSpineTap m_sTap;
        // The rib size the tap was planned for. A row whose rib has another size must not use the
        // tap or the curve values cached beside it.
        std::size_t m_uiRibSize;
        // The rib percent the tap gives, and the curves read there: the colour channels' cross curves and
        // the wind mode's cross curve.
        float m_fRibSamplePercent;
        float m_afColorCross[3];
        float m_fWindCrossAtSample;
    };
    std::vector<SColumn> vColumns(cols);
    for (unsigned int c = 0; c < cols; ++c)
    {
        SColumn& sColumn = vColumns[c];
        sColumn.m_fU = static_cast<float>(c) / static_cast<float>(cols - 1);
        // A flipped frond walks its ribs from the other end while the texture coordinate still
        // runs from 0 to 1 in column order.
        sColumn.m_fS = m_bFlipped ? 1.0f - sColumn.m_fU : sColumn.m_fU;
        sColumn.m_bFirstHalf = sColumn.m_fS < 0.5f;
        // The rib percent falls from 1 at the first tip to 0 at the spine and rises to 1 at the
        // other tip. Five unflipped columns give 1, 0.5, 0, 0.5, 1, the middle one reading
        // m_vRib0. Four give 1, 0.33, 0.33, 1, so an even count has no column on the spine.
        sColumn.m_fRibPercent =
            sColumn.m_bFirstHalf ? 1.0f - 2.0f * sColumn.m_fS : 2.0f * (sColumn.m_fS - 0.5f);
        sColumn.m_fOutward = 2.0f * std::fabs(sColumn.m_fS - 0.5f);
        sColumn.m_fCross = RecordProfile(sWind.m_nCross, sColumn.m_fOutward);
        const SSuperVertex& cFirstRow = m_vSuperVertices.front();
        const std::vector<CSpineVertex>& vRib = sColumn.m_bFirstHalf ? cFirstRow.m_vRib1 : cFirstRow.m_vRib0;
        // Planned once on the first row and reused on the others, which saves a search per vertex
        // as long as the rib sizes match.
        sColumn.m_sTap = PlanSpineTap(vRib, sColumn.m_fRibPercent);
        sColumn.m_uiRibSize = vRib.size();
        SRibPoint sSample;
        SampleRib(vRib, sColumn.m_sTap, eMode, sSample);
        sColumn.m_fRibSamplePercent = sSample.m_fPercent;
        for (int k = 0; k < 3; ++k)
        {
            // The curve is read at the percent the sample gives, as the vertex loop does for a row
            // without a plan, so both ways read the curve by the same rule.
            sColumn.m_afColorCross[k] = bColors ? RecordProfile(c_anCross[k], sSample.m_fPercent) : 0.0f;
        }
        sColumn.m_fWindCrossAtSample = bEngine ? RecordProfile(sWind.m_nCross, sSample.m_fPercent) : 0.0f;
    }
    // Every extra record starts from the defaults.
    CSkinVertexExtra cDefaultExtra;
    CSkinVertexExtra::SetDefaultValues(&cDefaultExtra);

    OrlBox3 cBox;
    // The box starts inside out, so the first point it is expanded around sets both corners.
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // The pointers are taken after the vertex count has been set and are used for both passes, so
    // the skin must not be resized inside the loops.
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    // A row's rib samples, one per column, taken in a loop of their own before the row's vertices are
    // filled, so that the samples' independent blends and ortho-normalisations follow one another.
    std::vector<SRibPoint> vRibPoints(cols);
    std::vector<unsigned char> vPlanned(cols);
    // The frames among them that are blends, made orthonormal together once the row's reads are taken.
    std::vector<OrlMatrix3*> vBlendedFrames;
    // The list points into vRibPoints, which keeps its size for the whole loop; resizing it would
    // leave these pointers dangling.
    vBlendedFrames.reserve(cols);
    for (unsigned int p = 0; p < ullPasses; ++p)
    {
        const unsigned int uiBase = p == 1 ? uiFront : 0u;
        const float fSign = p == 1 ? -1.0f : 1.0f;
        for (unsigned int r = 0; r < rows; ++r)
        {
            const SSuperVertex& cRow = m_vSuperVertices[r];
            const float t_r = cRow.m_fPercent;

            // 9.1 The parent's colour under the row.
            float afParent[3] = {0.0f, 0.0f, 0.0f};
            // The parent is asked only when its colour will be used: with vertex colours on, when
            // some channel has the offset style; with them off, in ENGINE mode.
            if (pParent != nullptr && ((bColors && bAnyOffset) || (!bColors && bEngine)))
            {
                const OrlVec3 vecColor = pParent->GetVertexColorFromPosition(
                    t_r, m_nAnchorIndex, m_bExtension.load(), m_vecStartPosition);
                const float afColor[3] = {vecColor.x, vecColor.y, vecColor.z};
                for (int k = 0; k < 3; ++k)
                {
                    afParent[k] = !bColors || abOffset[k] ? afColor[k] : 0.0f;
                }
            }
            const float fAlign = A != 0.0f ? A * RecordProfile(REC_LIGHTING_ALIGNMENT, t_r) : 0.0f;
            const float fSpread = S != 0.0f ? S * RecordProfile(REC_LIGHTING_SPREAD, t_r) : 0.0f;
            // Weight and boost both carry the node's wind value, so a value of 0 stills the row
            // whatever its profiles say.
            const float w = fWindValue * RecordProfile(sWind.m_nWeight, t_r);
            const float fBoost = RecordProfile(sWind.m_nBoost, t_r) * fWindValue;
            const float fDirection = PackNormalizedFloat(Normalized(cRow.m_mFrame * OrlVec3::kUnitZ));
            float afColorRow[3] = {0.0f, 0.0f, 0.0f};
            if (bColors)
            {
                for (int k = 0; k < 3; ++k)
                {
                    afColorRow[k] = afColorValues[k] * RecordProfile(c_anValue[k], t_r);
                }
            }
            // Texture V is the row's place between the first and last percents: from 0.2 to 1.0, a
            // row at 0.6 gets 0.5. A single row has no span and gets 0.
            const float fV = fSpan != 0.0f ? (t_r - fFirst) / fSpan : 0.0f;

            vBlendedFrames.clear();
            for (unsigned int c = 0; c < cols; ++c)
            {
                const SColumn& sColumn = vColumns[c];
                const std::vector<CSpineVertex>& vRib = sColumn.m_bFirstHalf ? cRow.m_vRib1 : cRow.m_vRib0;
                // A rib of another size is planned afresh at the same rib percent, and the flag
                // tells the vertex loop to read its curves again instead of taking the cached
                // ones.
                const bool bPlanned = vRib.size() == sColumn.m_uiRibSize;
                vPlanned[c] = bPlanned ? 1 : 0;
                if (SampleRibFrameUnnormalized(
                        vRib, bPlanned ? sColumn.m_sTap : PlanSpineTap(vRib, sColumn.m_fRibPercent), eMode,
                        vRibPoints[c]))
                {
                    vBlendedFrames.push_back(&vRibPoints[c].m_mFrame);
                }
            }
            // This must come after the row's last read and before the vertex loop, which takes
            // normals, binormals and tangents straight from these frames.
            OrlMatrix3::OrthoNormalizeAll(vBlendedFrames.data(), vBlendedFrames.size());

            for (unsigned int c = 0; c < cols; ++c)
            {
                const SColumn& sColumn = vColumns[c];
                const unsigned int uiIndex = uiBase + r * cols + c;
                dvkind::FetchSkinRecordsAhead(pVertices, pExtras, uiIndex,
                                              static_cast<std::size_t>(ullTotal));
                CSkinVertex& cVertex = pVertices[uiIndex];
                CSkinVertexExtra& cExtra = pExtras[uiIndex];
                CSkinVertex::SetDefaultValues(&cVertex);
                cVertex.m_fNormalW = 0.0f;

                const bool bPlanned = vPlanned[c] != 0;
                const SRibPoint& cRib = vRibPoints[c];
                const OrlMatrix3& M = cRib.m_mFrame;
                const float q = cRib.m_fPercent;
                const OrlVec3 vecAlong = M * OrlVec3::kUnitZ;
                cVertex.m_vecNormal = (M * OrlVec3::kUnitX) * fSign;
                cVertex.m_vecBinormal =
                    sColumn.m_bFirstHalf ? M * OrlVec3::kUnitY : (M * OrlVec3::kUnitY) * -1.0f;
                // The signs go together: with a right-handed frame the tangent is the binormal
                // crossed with the normal in both halves and on both faces, so the handedness
                // stays the same across the spine.
                cVertex.m_vecTangent = vecAlong * (sColumn.m_bFirstHalf ? -fSign : fSign);

                // Alignment toward the binormal and spread outward along the rib.
                OrlVec3 vecTarget = cVertex.m_vecNormal;
                if (A != 0.0f)
                {
                    const OrlVec3 vecBinormal = Normalized(cVertex.m_vecBinormal);
                    // An alignment of 0 leaves the normal alone and 1 aims it at the binormal. The
                    // spread below starts from this result, so the order of the two matters.
                    vecTarget = cVertex.m_vecNormal + (vecBinormal - cVertex.m_vecNormal) * fAlign;
                }
                if (S != 0.0f)
                {
                    // The rib's own direction, away from the spine, on either face.
                    vecTarget = vecTarget + (vecAlong - vecTarget) * (sColumn.m_fOutward * fSpread);
                }
                // The comparison is exact on purpose of cost: an untouched target skips the square
                // roots and the matrix of the turn.
                if (vecTarget.x != cVertex.m_vecNormal.x || vecTarget.y != cVertex.m_vecNormal.y ||
                    vecTarget.z != cVertex.m_vecNormal.z)
                {
                    TurnNormalFrame(cVertex, vecTarget);
                }
                if (m_bFlipped)
                {
                    cVertex.m_vecTangent = cVertex.m_vecTangent * -1.0f;
                }

                cVertex.m_vecPosition = cRib.m_vPosition;
                cVertex.m_vecLodPosition = cRib.m_vPosition;
                cVertex.m_fLodValue = 1.0f;
                cVertex.m_fPositionW = 1.0f;
                cVertex.m_fBinormalW = fSeedW;
                cVertex.m_fU = sColumn.m_fU;
                cVertex.m_fV = fV;
                cVertex.m_sWindData = cRib.m_sWindData;
                // Every column of a row shares the row's own point as its anchor, not the point on
                // the rib.
                cVertex.m_vecAnchor = cRow.m_vPosition;
                cVertex.m_uiPickIndex = 0;

                const float x = sColumn.m_fCross;
                if (eMode == Dravolith::SDK)
                {
                    // SDK mode packs the whole effect into one value held to 0..1: a cross of 0.5,
                    // a weight of 1.6 and a boost of 0.4 make 1.2, stored as 1. The other modes
                    // keep direction, amount and weight apart and unclamped.
                    cVertex.m_fWindExtraX = std::min(std::max(x * w + fBoost, 0.0f), 1.0f);
                    cVertex.m_fWindExtraY = 0.0f;
                    cVertex.m_fWindExtraZ = 0.0f;
                }
                else
                {
                    cVertex.m_fWindExtraX = fDirection;
                    cVertex.m_fWindExtraY = x * w + fBoost;
                    cVertex.m_fWindExtraZ = w;
                }

                if (bColors)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        const float fCross =
                            bPlanned ? sColumn.m_afColorCross[k] : RecordProfile(c_anCross[k], q);
                        // The row's and the rib's curves multiply, and the parent's colour, zero
                        // for channels without the offset style, is added on top. The sum can
                        // leave 0..1, hence the clamp before it becomes a byte.
                        const float fValue = afColorRow[k] * fCross + afParent[k];
                        cVertex.m_aucColor[k] = ColorByte(std::min(std::max(fValue, 0.0f), 1.0f));
                    }
                    cVertex.m_aucColor[3] = 255;
                }
                else if (bEngine)
                {
                    // Without vertex colours, ENGINE mode uses the channels for its own data: red
                    // holds wind weight on topological leaves and 0 elsewhere, green and blue the
                    // parent's values. Adding 0.5 rounds to the nearest step.
                    cVertex.m_aucColor[0] = bTopologicalLeaf
                                                ? LowByte(w *
                                                              (bPlanned ? sColumn.m_fWindCrossAtSample
                                                                        : RecordProfile(sWind.m_nCross, q)) *
                                                              255.0f +
                                                          0.5f)
                                                : 0;
                    cVertex.m_aucColor[1] = LowByte(255.0f * afParent[1] + 0.5f);
                    cVertex.m_aucColor[2] = LowByte(255.0f * afParent[2] + 0.5f);
                    cVertex.m_aucColor[3] = 255;
                }
                else
                {
                    cVertex.m_aucColor[0] = cVertex.m_aucColor[1] = cVertex.m_aucColor[2] =
                        cVertex.m_aucColor[3] = 255;
                }

                cExtra = cDefaultExtra;
                cExtra.m_vecAmbientOcclusion = OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
                cExtra.m_uiBoneID = 0;
                // The row's percent along the frond, its growth velocity and its percent on the parent.
                cExtra.m_afInterpolatedValues[0] = t_r;
                cExtra.m_vecVelocity = cRib.m_vGrowth;
                cExtra.m_afGeneratorValues[2] = cRow.m_fParentPercent;
                // The back copy lies on the same positions, so the front pass alone gives the full
                // extents.
                if (p == 0)
                {
                    cBox.ExpandAround(cVertex.m_vecPosition);
                }
            }
        }
    }
    SetExtents(cBox);

    // 11. Triangles: two per cell, the back cells after the front ones with the other winding.
    WriteFrondGridIndices(cSkin, rows, cols, static_cast<unsigned int>(ullPasses),
                          pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes());

    // 13.-16. The back skin, taken before smoothing and lighting; the node's vertex edits of both skins.
    MakeBackSkin(sLod);
    SmoothAndLight(sLod, false);
    ApplyVertexEdits(sLod, nLod);
}

// Asks the assets for the material's back material, which also fills in the thickness. Without a
// model the id stays -1, and only an id above 0 counts, so 0 also means no back skin.
void CFrondNode::MakeBackSkin(SLod& sLod)
{
    float fThickness = 0.0f;
    m_nBackMaterialId = -1;
    CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr)
    {
        m_nBackMaterialId = pModel->GetAssets()->GetMaterialBackMaterial(m_nMaterialId, fThickness);
    }
    m_bHasBackSkin = m_nBackMaterialId > 0;
    if (m_bHasBackSkin)
    {
        sLod.m_cBackSkin.CreateBackSkin(sLod.m_cSkin, fThickness);
    }
}

// Smoothing comes first because the later steps then work on the smoothed normals. Exactly one of
// the two lighting routines runs, chosen by the style record; the grid skin passes false for
// bPuffiness.
void CFrondNode::SmoothAndLight(SLod& sLod, bool bPuffiness)
{
    const float fSmooth = RecordFloat(REC_LIGHTING_SMOOTH);
    if (fSmooth != 0.0f)
    {
        sLod.m_cSkin.SmoothNormals(fSmooth, m_bFlipped);
    }
    if (bPuffiness)
    {
        ComputeParentPuffiness(sLod);
    }
    if (RecordEnumeration(REC_LIGHTING_STYLE) == 1)
    {
        ApplyLightingAdjustments(sLod);
    }
    else
    {
        ComputeGlobalLighting(sLod.m_cSkin);
    }
}

// Index 0 is the front skin and 1 the back skin, and the same index selects the editor. The loop
// visits both even when no back skin was made; a missing editor skips just its own skin.
void CFrondNode::ApplyVertexEdits(SLod& sLod, int nLod)
{
    CSkin* apSkins[2] = {&sLod.m_cSkin, &sLod.m_cBackSkin};
    for (int nSkin = 0; nSkin < 2; ++nSkin)
    {
        CVertexEditor* pEditor = GetVertexEditor(nSkin, nLod, true);
        if (pEditor == nullptr)
        {
            continue;
        }
        // A true result reports that edits were lost but does not stop the work: the editor still
        // applies its edits, and the rotations follow them.
        if (pEditor->InitFromSkin(this, apSkins[nSkin], nSkin, nLod))
        {
            ReportNewMessage(static_cast<EMessage>(c_nVertexEditsLost));
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
}
