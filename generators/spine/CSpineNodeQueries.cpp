/*
 * Turns a percent along the spine into a place on it, and a point in space back into a percent.
 * The forward path runs from SearchSamples through SearchSpine and FindPointOnSpine, which picks
 * the part of a forked spine, to FindSunkPlaceOnSpine, on which anchors and profile handles build.
 * The backward path projects the point onto the samples of each part and keeps the nearest. The
 * queries that choose a part themselves work on the first level of m_vLods, and its samples have
 * to be computed before they can find anything. Anchors must finally pass the generator masks,
 * which may ask for texture coordinates found by a ray onto the node's own surface.
 */
#include "generators/kind/SpineClosestPoint.h"
#include "generators/kind/SpineFrames.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeRecords.h"

#include "framework/CRandom.h"
#include "framework/OrlImage.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

// Where points lie along a spine node: the percent search every spine query shares, points and frames
// for children, vertices around rings, nearest points, radius limits, hand-drawn origins, and the masks
// that decide whether a child may grow at a spot.

using dvkind::BlendFrames;
using dvkind::Lerp;

// Finds the two samples around a percent and the blend between them; the samples must ascend in
// m_fPercent. With samples at 0, 0.5 and 1, a request for 0.75 gives lower 1, upper 2 and blend
// 0.5. An empty list or a percent past the last sample returns false and leaves the outputs
// untouched.
bool CSpineNode::SearchSamples(const std::vector<CSpineVertex>& vSamples, float fPercent, int& nLower,
                               int& nUpper, float& fBlend)
{
    // The small tolerance lets a request that rounding has pushed just above the last sample still
    // find it. The blend may then be a hair above 1.
    const float fThreshold = fPercent - 0.0000001f;
    const auto it =
        std::find_if(vSamples.begin(), vSamples.end(),
                     [fThreshold](const CSpineVertex& cSample) { return fThreshold <= cSample.m_fPercent; });
    if (it == vSamples.end())
    {
        return false;
    }
    nUpper = static_cast<int>(it - vSamples.begin());
    // A request at or before the first sample has no predecessor, so both indices are 0. The
    // percents are then equal, the division below is avoided and the blend is 1, which yields the
    // first sample itself.
    nLower = nUpper > 0 ? nUpper - 1 : 0;
    const float fLow = vSamples[static_cast<std::size_t>(nLower)].m_fPercent;
    const float fHigh = vSamples[static_cast<std::size_t>(nUpper)].m_fPercent;
    fBlend = fHigh != fLow ? (fPercent - fLow) / (fHigh - fLow) : 1.0f;
    return true;
}

// The outputs are written only on success. The two pointers lead into the geometry's own vector,
// so they hold only until that list is rebuilt or resized.
bool CSpineNode::SearchSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                             float& fBlend, SWeldHints* pHints, const SGeometry& sGeometry, int& nLower,
                             int& nUpper, bool bWorkList) const
{
    const std::vector<CSpineVertex>& vSamples = bWorkList ? sGeometry.m_vWorkSamples : sGeometry.m_vSamples;
    int nLow = 0;
    int nHigh = 0;
    float t = 1.0f;
    if (!SearchSamples(vSamples, fPercent, nLow, nHigh, t))
    {
        return false;
    }
    nLower = nLow;
    nUpper = nHigh;
    fBlend = t;
    pLower = &vSamples[static_cast<std::size_t>(nLow)];
    pUpper = &vSamples[static_cast<std::size_t>(nHigh)];
    if (pHints != nullptr)
    {
        pHints->m_uiSampleIndex = static_cast<unsigned int>(nLow);
        // With lengths 4 and 6 at the two samples and a blend of 0.25, the distance past the lower
        // sample is 0.5.
        pHints->m_fDistancePastSample = (pUpper->m_fLength - pLower->m_fLength) * t;
    }
    return true;
}

// On a forked spine the percent decides between the main part and a side, and the parity of
// uiChoice decides between the sides: odd is right, even is left. The same uiChoice therefore
// leads to the same side at every percent beyond the fork.
bool CSpineNode::FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                                  float& fBlend, SWeldHints* pHints, unsigned int uiChoice,
                                  EParts* pPart) const
{
    if (m_vLods.empty())
    {
        return false;
    }
    const SLod& sLod = *m_vLods.front();
    EParts ePart = PART_MAIN;
    if (IsBifurcated())
    {
        const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
        // The main part's samples may stop short of the fork. With the fork at 0.4 and a last
        // sample at 0.38, a request for 0.39 goes to a side part, since the main part could not
        // answer it. Without main samples the end is 0, and any positive percent goes to a side.
        const float fMainEnd =
            pMain != nullptr && !pMain->m_vSamples.empty() ? pMain->m_vSamples.back().m_fPercent : 0.0f;
        if (fPercent > m_fBifurcationSpot || fPercent > fMainEnd)
        {
            ePart = uiChoice % 2 == 1 ? PART_RIGHT : PART_LEFT;
        }
        // The part hint is written only for a forked spine; otherwise the caller's value stays.
        if (pHints != nullptr)
        {
            pHints->m_nPart = ePart;
        }
    }
    if (pPart != nullptr)
    {
        *pPart = ePart;
    }
    const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return false;
    }
    int nLower = 0;
    int nUpper = 0;
    return SearchSpine(fPercent, pUpper, pLower, fBlend, pHints, *pGeometry, nLower, nUpper, false);
}

// Needs just a sample list and no node state. On failure vecPosition keeps its value.
bool CSpineNode::QuickFindSpinePoint(const std::vector<CSpineVertex>& vSamples, OrlVec3& vecPosition,
                                     float fPercent)
{
    int nLower = 0;
    int nUpper = 0;
    float t = 1.0f;
    if (!SearchSamples(vSamples, fPercent, nLower, nUpper, t))
    {
        return false;
    }
    vecPosition = Lerp(vSamples[static_cast<std::size_t>(nLower)].m_vPosition,
                       vSamples[static_cast<std::size_t>(nUpper)].m_vPosition, t);
    return true;
}

// Blends a skin vertex on the ring of one sample, with fAround running from 0 to 1 around it.
// There is no return value: if the sample, the skin or the vertex range does not fit, the caller's
// vertices stay as they were, so they should be set beforehand.
void CSpineNode::FindVertexByPercent(const SLod& sLod, float fAround, int nSample, CSkinVertex& cVertex,
                                     CSkinVertexExtra& cExtra) const
{
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain == nullptr || pMain->m_pBranchSkin == nullptr || nSample < 0 ||
        static_cast<std::size_t>(nSample) >= pMain->m_vSamples.size())
    {
        return;
    }
    const CSpineVertex& cSample = pMain->m_vSamples[static_cast<std::size_t>(nSample)];
    const std::int64_t nFirst = cSample.m_nBranchVertexStart;
    const std::int64_t nCount = cSample.m_nBranchVertexCount;
    const CSkin& cSkin = *pMain->m_pBranchSkin;
    // The sample only stores a range into the skin's vertex array, so the range is checked against
    // the actual count before it is used.
    if (nFirst < 0 || nCount <= 0 || nFirst + nCount > static_cast<std::int64_t>(cSkin.GetNumVertices()))
    {
        return;
    }
    // The ring has one step fewer than vertices. With 11 vertices and fAround 0.25, b is 2.5, so
    // vertices 2 and 3 are mixed half and half. At fAround 1 both indices are 10 and the weight is
    // 0, so nothing past the ring is read.
    const float b = fAround * static_cast<float>(nCount - 1);
    const std::int64_t i = std::min(std::max(static_cast<std::int64_t>(b), std::int64_t{0}), nCount - 1);
    const std::int64_t j = std::min(i + 1, nCount - 1);
    const float w = b - static_cast<float>(i);
    const CSkinVertex& a = cSkin.GetVertices()[nFirst + i];
    const CSkinVertex& c = cSkin.GetVertices()[nFirst + j];
    cVertex.m_vecPosition = Lerp(a.m_vecPosition, c.m_vecPosition, w);
    cVertex.m_fU = Lerp(a.m_fU, c.m_fU, w);
    cVertex.m_fV = Lerp(a.m_fV, c.m_fV, w);
    cVertex.m_vecNormal = Lerp(a.m_vecNormal, c.m_vecNormal, w);
    cVertex.m_vecBinormal = Lerp(a.m_vecBinormal, c.m_vecBinormal, w);
    cVertex.m_vecTangent = Lerp(a.m_vecTangent, c.m_vecTangent, w);
    cVertex.m_fWindExtraX = Lerp(a.m_fWindExtraX, c.m_fWindExtraX, w);
    cVertex.m_fWindExtraY = Lerp(a.m_fWindExtraY, c.m_fWindExtraY, w);
    cVertex.m_fWindExtraZ = Lerp(a.m_fWindExtraZ, c.m_fWindExtraZ, w);
    const CSkinVertexExtra& ea = cSkin.GetExtras()[nFirst + i];
    const CSkinVertexExtra& ec = cSkin.GetExtras()[nFirst + j];
    for (int n = 0; n < 2; ++n)
    {
        cExtra.m_afSurfaceValues[n] = Lerp(ea.m_afSurfaceValues[n], ec.m_afSurfaceValues[n], w);
        cExtra.m_afInterpolatedValues[n] =
            Lerp(ea.m_afInterpolatedValues[n], ec.m_afInterpolatedValues[n], w);
    }
}

void CSpineNode::FindClosestPointOnSpine(const OrlVec3& vecPoint, const std::vector<CSpineVertex>& vSamples,
                                         OrlVec3& vecClosest, float& fPercent)
{
    // The projection onto the segment, clamped to its ends; samples at the same distance along the spine
    // give the segment's own fraction.
    const auto Nearest = [&vecPoint](const OrlVec3& vecA, const OrlVec3& vecB, float& fFlat)
    {
        const OrlVec3 vecSegment = vecB - vecA;
        const float fSegment = vecSegment.LengthSquared();
        // For a segment from (0,0,0) to (0,0,4) and the point (1,0,1) the fraction is 4 / 16 =
        // 0.25. A segment without length uses its start, which avoids a division by zero.
        float t = fSegment > 0.0f ? (vecPoint - vecA).Dot(vecSegment) / fSegment : 0.0f;
        t = std::min(std::max(t, 0.0f), 1.0f);
        fFlat = t;
        return vecA + vecSegment * t;
    };
    dvkind::FindClosestOnSamples(vecPoint, vSamples, vecClosest, fPercent, Nearest);
}

// Measures the distance to each part and returns the percent on the nearest one, with ePart naming
// it. Without a level or a main part the answer is 0 on PART_MAIN. The sides count only when the
// spine is forked and both exist.
float CSpineNode::GetAnchorPercentFromPosition(const OrlVec3& vecPoint, EParts& ePart) const
{
    ePart = PART_MAIN;
    if (m_vLods.empty() || m_vLods.front()->m_apGeometry[PART_MAIN] == nullptr)
    {
        return 0.0f;
    }
    const SLod& sLod = *m_vLods.front();
    OrlVec3 avecClosest[3] = {vecPoint, vecPoint, vecPoint};
    float afPercent[3] = {-1.0f, -1.0f, -1.0f};
    FindClosestPointOnSpine(vecPoint, sLod.m_apGeometry[PART_MAIN]->m_vSamples, avecClosest[0], afPercent[0]);
    if (!IsBifurcated() || sLod.m_apGeometry[PART_LEFT] == nullptr ||
        sLod.m_apGeometry[PART_RIGHT] == nullptr)
    {
        return afPercent[0];
    }
    FindClosestPointOnSpine(vecPoint, sLod.m_apGeometry[PART_LEFT]->m_vSamples, avecClosest[1], afPercent[1]);
    FindClosestPointOnSpine(vecPoint, sLod.m_apGeometry[PART_RIGHT]->m_vSamples, avecClosest[2],
                            afPercent[2]);
    const float d0 = (vecPoint - avecClosest[0]).Length();
    const float d1 = (vecPoint - avecClosest[1]).Length();
    const float d2 = (vecPoint - avecClosest[2]).Length();
    // A side has to be strictly nearer than the main part to win. Between equally near sides the
    // right one wins: distances 3, 2 and 2 give PART_RIGHT.
    if (d0 > d2 && d1 >= d2)
    {
        ePart = PART_RIGHT;
    }
    else if (d0 > d1 && d1 <= d2)
    {
        ePart = PART_LEFT;
    }
    // The part serves as the index, so the order main, left, right in the arrays has to match the
    // enum values.
    return afPercent[ePart];
}

// The part is dropped here, so beyond a fork the percent alone does not tell left from right.
float CSpineNode::GetAnchorPercentFromPosition(const OrlVec3& vecPoint)
{
    EParts ePart = PART_MAIN;
    return static_cast<const CSpineNode*>(this)->GetAnchorPercentFromPosition(vecPoint, ePart);
}

// Finds where and at what angle a curve drawn from vecPoint would leave the spine. The view ray
// through the point is cut with the plane that runs through the anchor along the two axes, and the
// hit is read in the anchor's frame. On false some outputs may already be written, so only a true
// result makes them usable together.
bool CSpineNode::GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent,
                                                        float& fAngle, ESeedRequirements& eRequirements,
                                                        const OrlVec3& vecAxisA, const OrlVec3& vecAxisB,
                                                        const OrlVec3& vecView)
{
    EParts ePart = PART_MAIN;
    const float fFound = static_cast<const CSpineNode*>(this)->GetAnchorPercentFromPosition(vecPoint, ePart);
    eRequirements = static_cast<ESeedRequirements>(ePart);
    OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matFrame;
    OrlMatrix3 matAttachment;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    // The angle of 0 asks for the unturned frame, against which the new angle is measured. The
    // seed of 1 or 0 steers the parity choice in FindPointOnSpine to the side just found.
    if (!ComputeAnchorPoint(fFound, 0.0f, 0, vecAnchor, matFrame, matAttachment, fDistance, fLimit, nullptr,
                            ePart == PART_RIGHT ? 1u : 0u, m_pGenerator, false))
    {
        return false;
    }
    fPercent = fFound;
    OrlVec3 n = vecAxisB.Cross(vecAxisA);
    n.Normalize();
    const float fFacing = vecView.Dot(n);
    // The view has to run against the plane's normal. This rejects a plane seen from behind or
    // edge-on, and it keeps the division below away from zero.
    if (fFacing >= 0.0f)
    {
        return false;
    }
    // The ray starts 100 view lengths before the point, so that a plane somewhat in front of the
    // point is still hit. With normal (0,0,1), view (0,0,-1), an anchor at the origin and the
    // point (2,0,5), the start is at height 105, s is 105 and the hit is (2,0,0).
    const OrlVec3 vecStart = vecPoint - vecView * 100.0f;
    const float s = -(n.Dot(vecStart) - n.Dot(vecAnchor)) / fFacing;
    if (s < 0.0f)
    {
        return false;
    }
    const OrlVec3 vecHit = vecStart + vecView * s;
    const OrlVec3 vecLocal = vecHit - vecAnchor;
    const float x = matFrame.Column(0).Dot(vecLocal);
    const float y = matFrame.Column(1).Dot(vecLocal);
    // The angle is in turns, the unit ComputeAnchorPoint takes. A hit on the frame's Y axis gives
    // 0, one on its X axis gives -0.25.
    fAngle = -std::atan2(x, y) / c_fTwoPi;
    return true;
}

// Without branch geometry both limits are -1, whereas a percent with no place on the spine returns
// 0. Callers must keep the two apart.
float CSpineNode::GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit)
{
    if (!RecordBool(REC_GEOMETRY_BRANCH))
    {
        fSecondLimit = -1.0f;
        return -1.0f;
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, uiSeedId))
    {
        return 0.0f;
    }
    fSecondLimit = dvnode::c_fAnchorRadiusLimitShare * Lerp(pLower->m_fBaseRadius, pUpper->m_fBaseRadius, t);
    return dvnode::c_fAnchorRadiusLimitShare * Lerp(pLower->m_fRadius, pUpper->m_fRadius, t);
}

bool CSpineNode::FindSunkPlaceOnSpine(float fPercent, const CSpineVertex*& pUpper,
                                      const CSpineVertex*& pLower, float& fBlend, SWeldHints* pHints,
                                      unsigned int uiChoice, OrlVec3& vecPosition, OrlMatrix3& matFrame) const
{
    if (!FindPointOnSpine(fPercent, pUpper, pLower, fBlend, pHints, uiChoice))
    {
        return false;
    }
    vecPosition = Lerp(pLower->m_vPosition, pUpper->m_vPosition, fBlend);
    matFrame = BlendFrames(pLower->m_mFrame, pUpper->m_mFrame, fBlend);
    const float fSink = GetEffectiveSink();
    const SGeometry* pMain = m_vLods.front()->m_apGeometry[PART_MAIN].get();
    if (fSink != 0.0f && pMain != nullptr && pMain->m_vSamples.size() >= 2)
    {
        // The sink moves the place back along one direction, taken from the second sample of the
        // main part. Since the side parts use it too, the whole spine shifts as one piece instead
        // of bending. The size test above makes sure that the second sample exists.
        vecPosition = vecPosition - pMain->m_vSamples[1].m_mFrame.Column(2) * fSink;
    }
    return true;
}

bool CSpineNode::ComputeProfileHandle(float fPercent, OrlVec3& vecPosition, OrlMatrix3& matFrame,
                                      unsigned int uiChoice, int& nHandleKind, float& fRadius) const
{
    nHandleKind = 14;
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindSunkPlaceOnSpine(fPercent, pUpper, pLower, t, nullptr, uiChoice, vecPosition, matFrame))
    {
        return false;
    }
    // The handle sits half a base radius outside the surface: a blended radius of 0.3 and a base
    // radius of 1 give 0.8.
    fRadius = Lerp(pLower->m_fRadius, pUpper->m_fRadius, t) + 0.5f * m_fBaseRadius;
    return true;
}

// Gives a child its start on this spine: position, frame, running distance and radius limit. A
// false result can also come from the masks at the end, when the outputs are already filled.
bool CSpineNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int /*nAnchorIndex*/,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                                    CGenerator* pChildGenerator, bool bFlag)
{
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindSunkPlaceOnSpine(fPercent, pUpper, pLower, t, pHints, uiSeedId, vecPosition, matAttachmentFrame))
    {
        return false;
    }
    // The angle is a share of a full turn, so 0.25 turns the frame by 90 degrees about its Z axis.
    // The copy follows the turn so that both frames carry it.
    matAttachmentFrame.RotateZ(fAnglePercent * 360.0f);
    matOrientation = matAttachmentFrame;
    // The node's own start distance is added, so that the distance runs on from this node into the
    // child instead of starting again at zero.
    fStartDistance = Lerp(pLower->m_fLength, pUpper->m_fLength, t) + m_fStartDistance;
    fRadiusLimit = dvnode::c_fAnchorRadiusLimitShare * Lerp(pLower->m_fRadius, pUpper->m_fRadius, t);
    if (bFlag && !RecordBool(REC_GEOMETRY_BRANCH))
    {
        fRadiusLimit = -1.0f;
    }
    // The masks come last because they judge the finished position and orientation.
    if (!SpotMasks::SpotPassesGeneratorMasks(
            vecPosition, matOrientation, pChildGenerator, GetExtents(),
            [this](const OrlVec3& vecSpot, const OrlMatrix3& matSpot, float& fU, float& fV)
            { return SurfaceTexCoordsAtSpot(vecSpot, matSpot, fU, fV); }))
    {
        return false;
    }
    return true;
}

bool CSpineNode::SpotPassesMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                                const SSpotMask& sMask)
{
    // The surface lookup goes along as a callback, so a ray is cast only when it is called.
    return SpotMasks::SpotPassesMask(
        vecPosition, matFrame, sMask, GetExtents(),
        [this](const OrlVec3& vecSpot, const OrlMatrix3& matSpot, float& fU, float& fV)
        { return SurfaceTexCoordsAtSpot(vecSpot, matSpot, fU, fV); });
}

// The texture coordinates of the node's own surface under a spot: a ray from well outside the branch
// along the frame's Y axis back onto it. False without a hit.
bool CSpineNode::SurfaceTexCoordsAtSpot(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float& fU,
                                        float& fV)
{
    const OrlVec3 vecY = matFrame.Column(1);
    const float fSize = GetSize();
    // The start lies ten node sizes out along Y and the ray points back. With a size of 2 it
    // begins 20 units away and so meets the surface from outside.
    const OrlRay cRay(vecPosition + vecY * (10.0f * fSize), -vecY);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    int nKind = 0;
    // On a miss fU and fV keep the caller's values.
    if (!RayIntersects(cRay, 0.0f, cVertex, cExtra, m_uiSeedId, fSize, nullptr, nKind))
    {
        return false;
    }
    fU = cVertex.m_fU;
    fV = cVertex.m_fV;
    return true;
}
