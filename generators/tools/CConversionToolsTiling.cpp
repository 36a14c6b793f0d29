// What the mesh converter's skins are built from: the tiling course from B to T with its mean radius, the
// two blend courses beyond its ends (or around the custom point) and the blend sections, the source's
// triangles around a blend course with their blend coordinates.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CConversionToolsCourseGrid.h"
#include "generators/tools/CTopoHelper.h"

#include "model/document/CMessageCatalogue.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlFinite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace
{
// Turns the shape of a source node between B and T into data for the skin builders, in steps that
// lean on each other. ComputeTileSetup traces and tidies the tiling samples; ComputeVBlendSetup
// reads the first and last of them, so it must run afterwards, and fills the two slots of
// m_asBlendData. ComputeVBlendSkinSectionFromSamples takes one such slot, gathers the source
// triangles near its course and appends them to the caller's arrays. A course that fails is
// flagged and reported as a message, while m_bValidPosition is cleared when no tiling samples or
// no stitch skin are there to build on.
constexpr EMessage c_eTileCourseFailed = static_cast<EMessage>(1);
constexpr EMessage c_eTopBlendFailed = static_cast<EMessage>(9);
constexpr EMessage c_eBottomBlendFailed = static_cast<EMessage>(10);
constexpr EMessage c_eAspectCourseFailed = static_cast<EMessage>(11);
constexpr float c_fTwoPi = 6.2831855f;

// The step the blend and aspect courses take: the tiling course's first segment, or 1.
float StepLimit(const CConversionToolsNode::SampleVector& vSamples)
{
    // Samples at (0, 0, 0) and (0, 0, 0.25) give 0.25. Only the first segment is measured, however
    // the later ones are spaced.
    return vSamples.size() >= 2 ? (vSamples[1].m_vPos - vSamples[0].m_vPos).Length() : 1.0f;
}

// The custom point's helper Z axis, or none.
bool HelperAxis(const CTopoHelper* pHelper, OrlVec3& vecAxis)
{
    // Without a helper vecAxis keeps its value, so callers put their default axis in first and can
    // ignore the result.
    if (pHelper == nullptr)
    {
        return false;
    }
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(pHelper->GetRotation());
    vecAxis = matTurn * OrlVec3(0.0f, 0.0f, 1.0f);
    return true;
}
} // namespace

// DiscoverCourse returns true on failure. The trace from B is tried straight towards T, then along
// the direction found at B, then against it; the first success wins, and only the loss of all
// three is reported.
void CConversionToolsNode::ComputeTileSetup(CNode* pSource)
{
    const OrlVec3 vecDirection = dvkind::NormalizedCopy(m_vecTopWorld - m_vecBottomWorld);
    m_vSamples.clear();
    const int nSteps = RecordInt(REC_MAX_ITERATIONS);
    m_bTileFailed = DiscoverCourse(pSource, m_vecBottomWorld, vecDirection, m_vecTopWorld, nSteps, m_vSamples,
                                   m_fTileRadius);
    if (m_bTileFailed)
    {
        const OrlVec3 vecAxis = FindDirectionFromPoint(pSource, m_vecBottomWorld);
        // Each retry starts from an empty list, so samples of a failed attempt cannot mix with the
        // new ones.
        m_vSamples.clear();
        m_bTileFailed = DiscoverCourse(pSource, m_vecBottomWorld, vecAxis, m_vecTopWorld, nSteps, m_vSamples,
                                       m_fTileRadius);
        if (m_bTileFailed)
        {
            m_vSamples.clear();
            m_bTileFailed = DiscoverCourse(pSource, m_vecBottomWorld, vecAxis * -1.0f, m_vecTopWorld, nSteps,
                                           m_vSamples, m_fTileRadius);
        }
    }
    if (m_bTileFailed)
    {
        ReportNewMessage(c_eTileCourseFailed);
    }
    else
    {
        const int nExtra = RecordInt(REC_EXTRA_POINTS);
        for (int i = 0; i < nExtra; ++i)
        {
            SplitLongestSample(m_vSamples);
        }
        m_vecTileStart = m_vecBottomWorld;
        const float fAspect = RecordFloat(REC_ASPECT_RATIO);
        // In this mode the aspect ratio, not T, decides where the course ends. The discovered
        // course serves only for its radius, its side vector and its step, then is replaced.
        if (RecordEnumeration(REC_MODE) == 1 && fAspect > 0.0f && !m_vSamples.empty())
        {
            // Circumference over aspect: a radius of 0.5 with an aspect of 2 gives 6.283 * 0.5 /
            // 2, about 1.571.
            const float fLength = c_fTwoPi * m_fTileRadius / fAspect;
            // The side and the step come from the discovered samples, so both must be read before
            // the list is cleared.
            const OrlVec3 vecSide = m_vSamples.front().m_cBasis.Column(0);
            const float fStep = StepLimit(m_vSamples);
            m_vSamples.clear();
            m_bTileFailed = ComputeCourseByLength(pSource, m_vecBottomWorld, vecDirection, vecSide, fLength,
                                                  fStep, nSteps, m_vSamples, RecordFloat(REC_V_SCALE),
                                                  m_fTileRadius, nullptr, 0);
            if (m_bTileFailed)
            {
                // The length check further down skips a course that already failed, so this
                // failure gives one message, not two.
                ReportNewMessage(c_eAspectCourseFailed);
            }
        }
        // These passes run before the length check, which therefore judges the final samples, the
        // same ones the blends start from.
        RelaxSamples(m_vSamples, RecordInt(REC_RELAX), false);
        CullSamples(m_vSamples);
        OrientSamples(m_vSamples, false);
        // A course of no length (T on B) has no slab to take triangles from: it failed, and says so.
        if (!m_bTileFailed && !(m_vSamples.size() >= 2 && m_vSamples.back().m_fLength > 0.0f &&
                                std::isfinite(m_vSamples.back().m_fLength)))
        {
            m_bTileFailed = true;
            ReportNewMessage(c_eTileCourseFailed);
        }
    }
    // Reached after failure as well as success: a failed course that still holds samples leaves
    // m_bValidPosition as it was.
    if (m_vSamples.empty())
    {
        m_bValidPosition.store(false);
    }
}

// Slot 0 is the top blend and slot 1 the bottom one. A blend at an end of the tiling fills one
// slot, the custom point fills both, and a slot the blend source does not ask for stays invalid.
void CConversionToolsNode::ComputeVBlendSetup(CNode* pSource)
{
    const float fStep = StepLimit(m_vSamples);
    // Both slots are reset before the early return, so a tiling without samples cannot leave the
    // courses of an earlier run behind.
    for (SBlendData& sBlend : m_asBlendData)
    {
        sBlend.m_bValid = false;
        sBlend.m_bFailed = false;
        sBlend.m_bFromCustomPoint = false;
        sBlend.m_vSamples.clear();
    }
    if (m_vSamples.empty())
    {
        return;
    }
    const float fScale = RecordFloat(REC_V_SCALE);
    const int nSteps = RecordInt(REC_MAX_ITERATIONS);
    // References into m_vSamples: the list must not be changed while the courses below are built.
    const SSample& sFirst = m_vSamples.front();
    const SSample& sLast = m_vSamples.back();
    const float r0 = sFirst.m_fRadius;
    const float L = sLast.m_fLength;
    // A tiling course of no length gives the blends no length to be a share of.
    const auto Ratio = [L](float fLength)
    { return L > 0.0f && std::isfinite(fLength / L) ? fLength / L : 0.0f; };
    const CTopoHelper* pCustom = m_apHelpers[2];
    const auto Fill = [this](SBlendData& sBlend, bool bTop, bool bCustom, float fRatioOfTile)
    {
        const int nStretch = bTop ? REC_TOP_STRETCH : REC_BOTTOM_STRETCH;
        // Set even when the course failed, so m_bValid only says that the slot was filled;
        // m_bFailed has to be asked as well.
        sBlend.m_bValid = true;
        sBlend.m_bFlipV = bTop;
        sBlend.m_bFlipU = bTop;
        sBlend.m_bFromCustomPoint = bCustom;
        sBlend.m_fShift = RecordFloat(bTop ? REC_TOP_SHIFT : REC_BOTTOM_SHIFT);
        // Held to 0..1, because the skin section multiplies by one minus this value and a stretch
        // above 1 would turn the wind value negative.
        sBlend.m_fStretch = std::min(1.0f, std::max(0.0f, RecordFloat(nStretch)));
        sBlend.m_fRepeat = static_cast<float>(RecordInt(bTop ? REC_TOP_REPEAT : REC_BOTTOM_REPEAT));
        sBlend.m_fLengthRatio = fRatioOfTile;
    };
    float fUnkept = 0.0f;
    // The blend's course from its start along its direction, its failure said, and its values.
    const auto Course = [&](SBlendData& sBlend, bool bTop, bool bCustom, float fLength,
                            const OrlVec3& vecStart, const OrlVec3& vecDirection, const OrlVec3& vecSide)
    {
        // fUnkept stands where the tiling call passes m_fTileRadius, which keeps the blend courses
        // away from the tiling's own radius.
        sBlend.m_bFailed = ComputeCourseByLength(pSource, vecStart, vecDirection, vecSide, fLength, fStep,
                                                 nSteps, sBlend.m_vSamples, fScale, fUnkept, this,
                                                 bTop ? REC_TOP_BLEND_RANGE : REC_BOTTOM_BLEND_RANGE);
        if (sBlend.m_bFailed)
        {
            ReportNewMessage(bTop ? c_eTopBlendFailed : c_eBottomBlendFailed);
        }
        Fill(sBlend, bTop, bCustom, Ratio(fLength));
    };
    if (m_eBlendSource == BLEND_FROM_BELOW || m_eBlendSource == BLEND_CUSTOM_POINT)
    {
        SBlendData& sTop = m_asBlendData[0];
        const bool bCustom = m_eBlendSource == BLEND_CUSTOM_POINT;
        // The range counts in radii of the first tiling sample: a radius of 0.5 and a range of 2
        // ask for a course 1 long.
        const float fLength = r0 * RecordFloat(REC_TOP_BLEND_RANGE);
        const OrlVec3 vecSide = sFirst.m_cBasis.Column(0);
        OrlVec3 vecStart = m_vecTileStart;
        // Runs backwards out of the tiling's start, away from the tiled part.
        OrlVec3 vecDirection = sFirst.m_vDir * -1.0f;
        if (bCustom)
        {
            vecStart = m_vecCustomWorld;
            OrlVec3 vecAxis(0.0f, 0.0f, 1.0f);
            HelperAxis(pCustom, vecAxis);
            // The top course goes against the helper's Z axis and the bottom one along it, so the
            // two leave the custom point in opposite directions.
            vecDirection = vecAxis * -1.0f;
        }
        Course(sTop, true, bCustom, fLength, vecStart, vecDirection, vecSide);
    }
    if (m_eBlendSource == BLEND_FROM_ABOVE || m_eBlendSource == BLEND_CUSTOM_POINT)
    {
        SBlendData& sBottom = m_asBlendData[1];
        const bool bCustom = m_eBlendSource == BLEND_CUSTOM_POINT;
        const float fLength = r0 * RecordFloat(REC_BOTTOM_BLEND_RANGE);
        // At the tiling's far end the blend carries on from the last sample in its own direction.
        OrlVec3 vecStart = sLast.m_vPos;
        OrlVec3 vecDirection = sLast.m_vDir;
        OrlVec3 vecSide = sLast.m_cBasis.Column(0);
        if (bCustom)
        {
            vecStart = m_vecCustomWorld;
            vecDirection = OrlVec3(0.0f, 0.0f, 1.0f);
            HelperAxis(pCustom, vecDirection);
            // Both custom point courses take the first sample's side vector, so their U is
            // measured from the same side.
            vecSide = sFirst.m_cBasis.Column(0);
        }
        Course(sBottom, false, bCustom, fLength, vecStart, vecDirection, vecSide);
    }
}

// Works on section-local copies first: choose triangles, copy their vertices, compute blend
// coordinates, double the seam triangles, then append everything with shifted indices. The source
// mesh is only read.
void CConversionToolsNode::ComputeVBlendSkinSectionFromSamples(CNode* pSource, const SBlendData& sBlend,
                                                               std::vector<CSkinVertex>& vVertices,
                                                               std::vector<CSkinVertexExtra>& vExtras,
                                                               std::vector<unsigned int>& vIndices)
{
    if (sBlend.m_vSamples.empty() || pSource == nullptr)
    {
        return;
    }
    CSkin* pFirst = nullptr;
    CSkin* pMesh = nullptr;
    pSource->GetStitchSkin(0, pFirst, pMesh);
    if (pFirst == nullptr || pMesh == nullptr)
    {
        m_bValidPosition.store(false);
        return;
    }
    const float fClearance = RecordFloat(REC_CLEARANCE);
    const SampleVector& vCourse = sBlend.m_vSamples;
    const CConversionCourseGrid cGrid(vCourse, fClearance);
    const CSkinVertex* pVertices = pMesh->GetVertices();
    const unsigned int* pIndices = pMesh->GetIndices();
    const unsigned int uiVertices = pMesh->GetNumVertices();
    const unsigned int uiTriangles = pMesh->GetNumIndices() / 3u;

    // Choosing triangles: a triangle joins unless all its corners are outside; section numbers follow
    // first appearance. A triangle naming a vertex past the mesh is left out.
    std::map<unsigned int, unsigned int> mapSection;
    std::vector<unsigned int> vSection;
    vSection.reserve(1000);
    std::vector<unsigned int> vSourceOf;
    // Answers kept per vertex: -1 not asked yet, 0 outside, 1 inside. Vertices shared between
    // triangles are tested once.
    std::vector<signed char> vInside(uiVertices, -1);
    const auto Inside = [&](unsigned int uiVertex)
    {
        signed char& c = vInside[uiVertex];
        if (c < 0)
        {
            c = InsideClearance(pVertices[uiVertex].m_vecPosition, fClearance, vCourse, cGrid) ? 1 : 0;
        }
        return c == 1;
    };
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        const unsigned int* pCorner = pIndices + 3u * t;
        // Must come before Inside, which uses the corner as an index into vInside and the vertex
        // array.
        if (pCorner[0] >= uiVertices || pCorner[1] >= uiVertices || pCorner[2] >= uiVertices)
        {
            continue;
        }
        if (!Inside(pCorner[0]) && !Inside(pCorner[1]) && !Inside(pCorner[2]))
        {
            continue;
        }
        for (int j = 0; j < 3; ++j)
        {
            // The next free number is offered and used only if the vertex is new. Triangles (7, 3,
            // 9) and (3, 9, 12) become (0, 1, 2) and (1, 2, 3).
            const auto itNew = mapSection.emplace(pCorner[j], static_cast<unsigned int>(vSourceOf.size()));
            if (itNew.second)
            {
                vSourceOf.push_back(pCorner[j]);
            }
            vSection.push_back(itNew.first->second);
        }
    }
    std::vector<CSkinVertex> vOwn(vSourceOf.size());
    std::vector<CSkinVertexExtra> vOwnExtras(vSourceOf.size());
    OrlBox3 cBox;
    for (std::size_t i = 0; i < vSourceOf.size(); ++i)
    {
        vOwn[i] = pVertices[vSourceOf[i]];
        vOwn[i].m_fPositionW = 1.0f;
        vOwn[i].m_fLodValue = 1.0f;
        cBox.ExpandAround(vOwn[i].m_vecPosition);
    }
    // The seam copies made later keep their positions, so the box already covers them.
    SetExtents(cBox);

    // Blend coordinates, one mapping per vertex (a vertex met again would get the same values).
    const float fLocal = RecordFloat(REC_HEIGHT_LOCALIZATION);
    std::vector<bool> vLowSide(vOwn.size(), false);
    std::vector<bool> vHighSide(vOwn.size(), false);
    for (std::size_t i = 0; i < vOwn.size(); ++i)
    {
        CSkinVertex& p = vOwn[i];
        CSkinVertexExtra& e = vOwnExtras[i];
        const SCourseMapping sCourse = MapOntoCourse(p.m_vecPosition, fClearance, vCourse, &cGrid);
        // The course's V is scaled to a share of the tiling length: a ratio of 0.25 at V 0.5 gives
        // 0.125, which a flipped blend turns into 0.875 below.
        TileV(e) = sBlend.m_fLengthRatio * sCourse.m_fV;
        const OrlVec3 X = sCourse.m_matBasis.Column(0);
        const OrlVec3 Z = sCourse.m_matBasis.Column(2);
        const OrlVec3 vecFoot = FootOnLine(sCourse.m_cLine, p.m_vecPosition);
        OrlVec3 r = p.m_vecPosition - vecFoot;
        // A vertex lying on the course line has no direction away from it, so its zero vector is
        // left alone.
        if (r.LengthSquared() > 0.0f)
        {
            r.Normalize();
        }
        const float W = X.AngleTo(r);
        float u = 0.0f;
        // AngleTo gives no sign, so the cross product against the course's Z tells the two halves
        // apart: 90 degrees becomes U 0.25 on one side and 0.75 on the other.
        if (dvkind::NormalizedCopy(X.Cross(r)).Dot(Z) > 0.0f)
        {
            u = W / 360.0f;
            vLowSide[i] = u < c_fSeamLow;
        }
        else
        {
            u = (360.0f - W) / 360.0f;
            vHighSide[i] = u > c_fSeamHigh;
        }
        TileU(e) = u;
        // The seam flags keep their values from before the mirroring. A seam triangle needs one
        // corner of each kind, so swapping the sides would not change which triangles are found.
        if (sBlend.m_bFlipU)
        {
            u = 1.0f - u;
            TileU(e) = u;
        }
        float* pWind = p.m_sWindData.m_afData;
        pWind[0] = u;
        if (sBlend.m_bFlipV)
        {
            TileV(e) = 1.0f - TileV(e);
            pWind[2] = 1.0f;
        }
        else
        {
            pWind[2] = 0.0f;
        }
        // Uses the course's own V, neither scaled nor flipped: V 0.8 with a stretch of 0.25 gives
        // 0.6, and V 1 without stretch is capped at 0.95.
        pWind[1] = std::min(0.95f, sCourse.m_fV * (1.0f - sBlend.m_fStretch));
        float fHeight = (vecFoot - p.m_vecPosition).Length();
        // Blends the plain distance with its place between the course's smallest and largest
        // radius. Distance 0.6 between 0.2 and 1.0 is 0.5 of the way; a localization of 0.5 yields
        // 0.55. Equal radii would divide by zero, so the distance then stays.
        if (sCourse.m_fMaxRadius > sCourse.m_fMinRadius)
        {
            fHeight =
                fHeight +
                ((fHeight - sCourse.m_fMinRadius) / (sCourse.m_fMaxRadius - sCourse.m_fMinRadius) - fHeight) *
                    fLocal;
        }
        // The range is only widened here, never reset, so it gathers over all custom point
        // sections.
        if (sBlend.m_bFromCustomPoint)
        {
            m_fVBlendHeightMin = std::min(m_fVBlendHeightMin, fHeight);
            m_fVBlendHeightMax = std::max(m_fVBlendHeightMax, fHeight);
        }
        TileHeight(e) = fHeight;
    }

    // Seams: a triangle with a corner on each side of the wrap is drawn once on each side instead.
    const std::size_t uiKept = vSection.size() / 3;
    for (std::size_t t = 0; t < uiKept; ++t)
    {
        unsigned int* pCorner = vSection.data() + 3 * t;
        const bool bLow = vLowSide[pCorner[0]] || vLowSide[pCorner[1]] || vLowSide[pCorner[2]];
        const bool bHigh = vHighSide[pCorner[0]] || vHighSide[pCorner[1]] || vHighSide[pCorner[2]];
        if (!(bLow && bHigh))
        {
            continue;
        }
        // The corners are copied out because the push_backs below can move vSection's storage and
        // leave pCorner dangling.
        const unsigned int auiCorner[3] = {pCorner[0], pCorner[1], pCorner[2]};
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            // If U 0.02 counts as low and 0.97 as high, the first copy has 1.02 and 0.97, the
            // second 0.02 and -0.03. Neither runs backwards across the whole texture.
            for (unsigned int uiCorner : auiCorner)
            {
                CSkinVertex cCopy = vOwn[uiCorner];
                CSkinVertexExtra cExtra = vOwnExtras[uiCorner];
                float& fU = TileU(cExtra);
                float& fWind = cCopy.m_sWindData.m_afData[0];
                // Bounded: a finite U needs at most one step either way to reach the other side.
                if (nSide == 0)
                {
                    for (int nStep = 0; nStep < 2 && fU < c_fSeamHigh; ++nStep)
                    {
                        fU += 1.0f;
                        fWind += 1.0f;
                    }
                }
                else
                {
                    for (int nStep = 0; nStep < 2 && fU > c_fSeamLow; ++nStep)
                    {
                        fU -= 1.0f;
                        fWind -= 1.0f;
                    }
                }
                vSection.push_back(static_cast<unsigned int>(vOwn.size()));
                vOwn.push_back(cCopy);
                vOwnExtras.push_back(cExtra);
            }
        }
        // Fetched again after the storage may have moved. The original collapses to a triangle
        // without area instead of being erased, which keeps the positions of the triangles still
        // to be visited.
        pCorner = vSection.data() + 3 * t;
        pCorner[0] = pCorner[1] = pCorner[2] = 0u;
    }

    for (CSkinVertex& p : vOwn)
    {
        float& fWind = p.m_sWindData.m_afData[0];
        // Follows the seam step because there a whole turn must still equal 1. With a repeat of 3
        // and a shift of 0.5, 1.02 becomes 3.56.
        fWind = fWind * sBlend.m_fRepeat + sBlend.m_fShift;
        // Every vertex gets the same flat frame: normal Z, tangent X and, from X cross Z, binormal
        // minus Y.
        p.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        p.m_vecTangent = dvkind::NormalizedCopy(OrlVec3(0.0f, 1.0f, 0.0f).Cross(p.m_vecNormal));
        p.m_vecBinormal = dvkind::NormalizedCopy(p.m_vecTangent.Cross(p.m_vecNormal));
    }

    // With 120 vertices already in the caller's array, local index 0 becomes 120, so several
    // sections can share the arrays.
    const unsigned int uiOffset = static_cast<unsigned int>(vVertices.size());
    vVertices.insert(vVertices.end(), vOwn.begin(), vOwn.end());
    // Brings the extras to the old vertex count first, so that each new extra sits at the index of
    // its vertex.
    vExtras.resize(uiOffset);
    vExtras.insert(vExtras.end(), vOwnExtras.begin(), vOwnExtras.end());
    for (unsigned int uiIndex : vSection)
    {
        vIndices.push_back(uiIndex + uiOffset);
    }
}
