// Placing the region points inside the source: centring a click between the walls it passes, centring a
// placed point across the course, and finding the tube's direction at a point from random probing rays of
// a fixed seed.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CConversionToolsNode.h"

#include "scene/CRayCast.h"

#include "framework/CRandom.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float c_fHalfPi = 1.57079632679f;
// The seed of the probing rays: the same point always finds the same direction.
constexpr unsigned int c_uiProbeSeed = 444;
} // namespace

// Casts eight rays per sweep and keeps the nearest accepted hit. vecClosest is written only when a
// ray is accepted, so the caller's starting value stands when there is no source, no sweep, an
// origin out of range or no hit. RayStartEdit is not called here; CenterPointFromClick does that
// before its search begins.
void CConversionToolsNode::FindClosestFromRandomOctants(CNode* pSource, OrlVec3& vecClosest,
                                                        const OrlVec3& vecPoint, CRandom& cRandom,
                                                        int nSweeps, bool bOpposite,
                                                        const OrlVec3& vecAway) const
{
    if (pSource == nullptr || nSweeps < 1 || !CanCastFrom(vecPoint))
    {
        return;
    }
    float fBest = FLT_MAX;
    for (int nSweep = 0; nSweep < nSweeps; ++nSweep)
    {
        for (int q = 0; q < 4; ++q)
        {
            for (int b = 0; b < 2; ++b)
            {
                const float fPhi = static_cast<float>(q) * c_fHalfPi + c_fHalfPi * cRandom.GetNext();
                const float fTheta = static_cast<float>(b - 1) * c_fHalfPi + c_fHalfPi * cRandom.GetNext();
                const OrlVec3 vecRay(std::sin(fTheta) * std::cos(fPhi), std::sin(fTheta) * std::sin(fPhi),
                                     std::cos(fTheta));
                CRayCast::SHit sHit;
                if (!pSource->RayCast(OrlRay(vecPoint, vecRay), sHit))
                {
                    continue;
                }
                const float e = (vecPoint - sHit.m_vecPoint).Length();
                // Negated so that a distance that is not a number is dropped as well.
                if (!(e < fBest))
                {
                    continue;
                }
                // With bOpposite a hit counts only if it lies more than a quarter turn away from
                // vecAway. fBest is lowered after this test, so a nearer wall on the wrong side
                // cannot shut out a farther one on the right side.
                if (bOpposite && !(dvkind::NormalizedCopy(sHit.m_vecPoint - vecPoint).Dot(vecAway) < 0.0f))
                {
                    continue;
                }
                vecClosest = sHit.m_vecPoint;
                fBest = e;
            }
        }
    }
}

// Takes the direction square to both d1, toward the nearest wall found, and d2, toward the nearest
// wall on the other side. With d1 = (1, 0, 0) and d2 = (-0.6, 0.8, 0) the cross product is (0, 0,
// 0.8), normalised to (0, 0, 1).
OrlVec3 CConversionToolsNode::FindDirectionFromPoint(CNode* pSource, const OrlVec3& vecPoint) const
{
    CRandom cRandom(c_uiProbeSeed);
    OrlVec3 c1(1.0f, 0.0f, 0.0f);
    FindClosestFromRandomOctants(pSource, c1, vecPoint, cRandom, 10, false, OrlVec3(0.0f, 0.0f, 0.0f));
    const OrlVec3 d1 = dvkind::NormalizedCopy(c1 - vecPoint);
    OrlVec3 c2(0.0f, 1.0f, 0.0f);
    FindClosestFromRandomOctants(pSource, c2, vecPoint, cRandom, 20, true, d1);
    const OrlVec3 d2 = dvkind::NormalizedCopy(c2 - vecPoint);
    return dvkind::NormalizedCopy(d1.Cross(d2));
}

bool CConversionToolsNode::CenterPointFromClick(const OrlVec3& vecRayOrigin, const OrlVec3& vecRayDirection,
                                                OrlVec3& vecCentred)
{
    CNode* pSource = SourceNode();
    if (pSource == nullptr || !CanCastFrom(vecRayOrigin))
    {
        return false;
    }
    pSource->RayStartEdit();
    CRayCast::SHit sNear;
    if (!pSource->RayCast(OrlRay(vecRayOrigin, vecRayDirection), sNear))
    {
        return false;
    }
    const float fSpan = (m_vecTopWorld - m_vecBottomWorld).Length();
    // The second ray starts a hundredth of the span past the first wall so that it does not hit
    // that wall again: 0.5 for a span of 50. The fixed 0.01 keeps the step above zero when the
    // span is 0.
    const float fOffset = fSpan > 0.0f ? 0.01f * fSpan : 0.01f;
    CRayCast::SHit sFar;
    if (!pSource->RayCast(OrlRay(sNear.m_vecPoint + vecRayDirection * fOffset, vecRayDirection), sFar))
    {
        return false;
    }
    const OrlVec3 vecMiddle = (sNear.m_vecPoint + sFar.m_vecPoint) * 0.5f;
    const OrlVec3 vecAxis = FindDirectionFromPoint(pSource, vecMiddle);
    bool bFailed = false;
    float fRadius = 0.0f;
    // Center takes its axis from the reference to the point, so a reference one vecAxis behind the
    // middle makes it centre across vecAxis.
    const OrlVec3 vecPoint = Center(vecMiddle, vecMiddle - vecAxis, pSource, bFailed, fRadius, nullptr);
    if (bFailed)
    {
        return false;
    }
    vecCentred = vecPoint;
    return true;
}

// Returns true on failure, the reverse of CenterPointFromClick. Without a source vecCentred is
// left alone; when Center fails it receives the uncentred point.
bool CConversionToolsNode::CenterFromGui(int nIndex, OrlVec3& vecCentred)
{
    CNode* pSource = SourceNode();
    if (pSource == nullptr)
    {
        return true;
    }
    pSource->RayStartEdit();
    const OrlVec3 p = WorldPoint(nIndex);
    // T across the course's last frame, B across its first; across (0, 0, 1) without a course.
    OrlVec3 vecAxis(0.0f, 0.0f, 1.0f);
    if ((nIndex == 0 || nIndex == 1) && !m_vSamples.empty())
    {
        vecAxis = (nIndex == 0 ? m_vSamples.back() : m_vSamples.front()).m_cBasis.Column(2);
    }
    bool bFailed = false;
    float fRadius = 0.0f;
    vecCentred = Center(p, p - vecAxis, pSource, bFailed, fRadius, nullptr);
    return bFailed;
}
