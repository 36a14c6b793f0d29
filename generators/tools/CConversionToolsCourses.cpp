// Courses through the source mesh: the sample frame, centring across a tube, the walk toward an end point
// and the walk of a given length; then their refinement (lengths, orientation, relaxation, culling,
// splitting) and the questions asked of them (clearance, mapping, deviation weights).
#include "generators/kind/KindVectors.h"
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CConversionToolsCourseGrid.h"

#include "framework/OrlFinite.h"

#include "scene/CRayCast.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using SSample = CConversionToolsNode::SSample;
using SampleVector = CConversionToolsNode::SampleVector;

// Center runs 5 cycles of 5 passes with 10 opposite pairs each, up to 500 rays for one point.
constexpr int c_nCentreCycles = 5;
constexpr int c_nCentrePasses = 5;
constexpr int c_nCentreRays = 10;
// Radians added to the ray angles after each pass. The pairs lie about 0.314 apart, so roughly ten
// passes fill the gap between two neighbouring directions.
constexpr float c_fCentrePhaseStep = 0.0333f;
constexpr float c_fPi = 3.14159265358979f;

bool Castable(const OrlVec3& vec)
{
    return CConversionToolsNode::CanCastFrom(vec);
}

// The caster a course casts through: the given one, else the source's own, started here.
const CRayCast* CasterOf(CNode* pSource, const CRayCast* pCaster)
{
    if (pCaster != nullptr)
    {
        return pCaster;
    }
    if (pSource == nullptr)
    {
        return nullptr;
    }
    pSource->RayStartEdit();
    return &pSource->m_cRayCast;
}

// Strict: a point exactly on the plane is not in front of it. InSlab relies on this to give a
// point on an inner sample's plane to the segment before it and not to the one after.
bool InFront(const OrlPlane& cPlane, const OrlVec3& vecPoint)
{
    return cPlane.Normal().Dot(vecPoint) + cPlane.d > 0.0f;
}

// The point of segment p0..p1 closest to vecPoint.
OrlVec3 ClosestOnSegment(const OrlVec3& vecPoint, const OrlVec3& p0, const OrlVec3& p1)
{
    const OrlVec3 vecAlong = p1 - p0;
    // r is the position along the segment times its squared length, which spares a division for
    // points past either end. For p0 = (0, 0, 0), p1 = (4, 0, 0) and a point (3, 5, 0), r is 12
    // against 16, giving (3, 0, 0). A segment of no length has r = 0 and returns p0, so 0 is never
    // divided by.
    const float r = (vecPoint - p0).Dot(vecAlong);
    const float fLengthSquared = vecAlong.LengthSquared();
    if (r <= 0.0f)
    {
        return p0;
    }
    if (r >= fLengthSquared)
    {
        return p1;
    }
    return p0 + vecAlong * (r / fLengthSquared);
}

// In segment k's slab: in front of sample k's plane and not in front of sample k + 1's.
bool InSlab(const OrlVec3& vecPoint, const SampleVector& vSamples, std::size_t k)
{
    return InFront(vSamples[k].m_cPlane, vecPoint) && !InFront(vSamples[k + 1].m_cPlane, vecPoint);
}

// The fraction of the way from sample k's plane to sample k + 1's at which vecPoint lies (0 when the planes'
// feet of the point coincide).
float SlabFraction(const OrlVec3& vecPoint, const SampleVector& vSamples, std::size_t k)
{
    OrlVec3 P0;
    OrlVec3 P1;
    float fDistance = 0.0f;
    vSamples[k].m_cPlane.ProjectPointToPlaneWithDistance(vecPoint, P0, fDistance);
    vSamples[k + 1].m_cPlane.ProjectPointToPlaneWithDistance(vecPoint, P1, fDistance);
    const float fGap = (P0 - P1).Length();
    // Both lengths are unsigned and the result is not clamped. Between parallel planes at heights
    // 0 and 10, a point at 3 gives 0.3 but one at 13 gives 1.3; callers asking about points
    // outside the slab have to clamp.
    return fGap > 0.0f ? (vecPoint - P0).Length() / fGap : 0.0f;
}

// A plane with the unit normal vecNormal through vecPoint.
OrlPlane PlaneThrough(const OrlVec3& vecNormal, const OrlVec3& vecPoint)
{
    return OrlPlane(vecNormal, vecPoint);
}
} // namespace

// --- Frames and centring -----------------------------------------------------------------------------------

bool CConversionToolsNode::CanCastFrom(const OrlVec3& vecPoint)
{
    // The ray caster refuses origins beyond about 1.8e18; not a number is no place either.
    constexpr float c_fFarthest = 1e18f;
    return std::fabs(vecPoint.x) < c_fFarthest && std::fabs(vecPoint.y) < c_fFarthest &&
           std::fabs(vecPoint.z) < c_fFarthest;
}

// Builds a frame from the direction, then turns it about its own third column toward
// vecReferenceX. The course code passes the X column of the preceding sample, or the sample's own
// earlier one, so that frames follow on from each other instead of being chosen afresh at each
// sample.
OrlMatrix3 CConversionToolsNode::SampleFrame(const OrlVec3& vecDirection, const OrlVec3& vecReferenceX)
{
    OrlMatrix3 matBasis(true);
    OrientMatrixToVector(vecDirection, OrlVec3::kUnitZ, matBasis);
    OrientMatrixToVectorAroundAxis(vecReferenceX, matBasis.Column(0), matBasis.Column(2), matBasis);
    return matBasis;
}

// Moves a point to the middle of the walls around it, measured across the axis from vecReference
// to the point. bFailed is only ever set, not cleared, so the caller must initialise it and can
// gather several calls in one flag. On failure the point comes back unchanged, fRadius is 0 and
// the optional minimum and maximum are not written.
OrlVec3 CConversionToolsNode::Center(const OrlVec3& vecPoint, const OrlVec3& vecReference, CNode* pSource,
                                     bool& bFailed, float& fRadius, const CRayCast* pCaster,
                                     float* pMinRadius, float* pMaxRadius)
{
    fRadius = 0.0f;
    const CRayCast* pCast =
        Castable(vecPoint) && IsFinite(vecReference) ? CasterOf(pSource, pCaster) : nullptr;
    if (pCast == nullptr)
    {
        bFailed = true;
        return vecPoint;
    }
    OrlVec3 c = vecPoint;
    bool bFound = false;
    float fPhase = 0.0f;
    float fSmallest = FLT_MAX;
    float fLargest = -FLT_MAX;
    float fLastRadius = 0.0f;
    for (int nCycle = 0; nCycle < c_nCentreCycles; ++nCycle)
    {
        OrlMatrix3 matAxis(true);
        // The axis is taken anew in each cycle, because the passes of the previous cycle have
        // moved c and so tilted the line from the reference.
        OrientMatrixToVector(dvkind::NormalizedCopy(c - vecReference), OrlVec3::kUnitZ, matAxis);
        for (int nPass = 0; nPass < c_nCentrePasses; ++nPass)
        {
            // Ten directions over half a turn, each with its opposite, cast one by one (rays from one
            // point fanning out gain nothing from being cast as a packet); the middles of the pairs that
            // hit both walls are summed from this pass's centre.
            OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
            int nHits = 0;
            int nPairs = 0;
            float fHalfSum = 0.0f;
            float f = 0.0f;
            for (int k = 0; k < c_nCentreRays; ++k, f += 0.1f)
            {
                const float fTheta = c_fPi * f + fPhase;
                const OrlVec3 d = matAxis * OrlVec3(std::cos(fTheta), std::sin(fTheta), 0.0f);
                CRayCast::SHit sAhead;
                CRayCast::SHit sBehind;
                // A direction counts only when both of its rays hit; one wall alone gives no
                // middle, as at an opening in the side of the tube.
                if (!pCast->Cast(c, d, FLT_MAX, sAhead) || !pCast->Cast(c, d * -1.0f, FLT_MAX, sBehind))
                {
                    continue;
                }
                const OrlVec3& P1 = sAhead.m_vecPoint;
                const OrlVec3& P2 = sBehind.m_vecPoint;
                vecSum += (P1 + P2) * 0.5f;
                ++nHits;
                // Widths are measured in the last pass of each cycle, once c has settled. The
                // minimum and maximum gather over all cycles, whereas fRadius comes from the final
                // cycle alone.
                if (nPass == c_nCentrePasses - 1)
                {
                    const float h = (P1 - P2).Length() * 0.5f;
                    ++nPairs;
                    fHalfSum += h;
                    fSmallest = std::min(fSmallest, h);
                    fLargest = std::max(fLargest, h);
                }
            }
            // Not reset between cycles, so later passes look between the directions already tried.
            fPhase += c_fCentrePhaseStep;
            fLastRadius = nPairs > 0 ? fHalfSum / static_cast<float>(nPairs) : 0.0f;
            if (nHits > 0)
            {
                bFound = true;
                // In a round tube the middles average to the point halfway between c and the true
                // centre, so each pass halves the error: an offset of 1 becomes 0.5, then 0.25,
                // and about 0.03 after one cycle. That is why the passes are repeated.
                c = vecSum * (1.0f / static_cast<float>(nHits));
            }
        }
    }
    // Walls that far away give no usable centre.
    if (!bFound || !Castable(c) || !std::isfinite(fLastRadius))
    {
        bFailed = true;
        return vecPoint;
    }
    fRadius = fLastRadius;
    if (pMinRadius != nullptr)
    {
        *pMinRadius = fSmallest;
    }
    if (pMaxRadius != nullptr)
    {
        *pMaxRadius = fLargest;
    }
    return c;
}

// --- Discovering a course ----------------------------------------------------------------------------------

bool CConversionToolsNode::DiscoverCourse(CNode* pSource, const OrlVec3& vecStart,
                                          const OrlVec3& vecDirection, const OrlVec3& vecEnd, int nMaxSteps,
                                          SampleVector& vSamples, float& fMeanRadius)
{
    vSamples.clear();
    bool bFailed = false;
    SSample s0;
    s0.m_cBasis = OrlMatrix3(true);
    OrientMatrixToVector(vecDirection, OrlVec3::kUnitZ, s0.m_cBasis);
    s0.m_vPos = vecStart;
    s0.m_vDir = s0.m_cBasis.Column(2);
    s0.m_cPlane = PlaneThrough(s0.m_vDir, vecStart);
    // The returned point is dropped: the start stays where it was placed, and the call serves to
    // measure the radii and to find out whether centring works there at all.
    Center(vecStart, vecStart - s0.m_vDir, pSource, bFailed, s0.m_fRadius, nullptr, &s0.m_fMinRadius,
           &s0.m_fMaxRadius);
    vSamples.push_back(s0);

    fMeanRadius = 0.0f;
    int nSteps = 0;
    float fTotal = 0.0f;
    float fRadiusSum = 0.0f;
    if (nMaxSteps < 1 || !IsFinite(vecEnd) || !IsFinite(vecDirection))
    {
        bFailed = true;
    }
    const CRayCast* pCast = bFailed ? nullptr : CasterOf(pSource, nullptr);
    while (!bFailed && pCast != nullptr && Castable(vSamples.back().m_vPos))
    {
        const SSample prev = vSamples.back();
        ++nSteps;
        bool bFinish = nSteps >= nMaxSteps;
        const OrlVec3 vecToEnd = dvkind::NormalizedCopy(vecEnd - prev.m_vPos);
        CRayCast::SHit sHit;
        OrlVec3 vecTrial = vecEnd;
        bool bCentre = false;
        // A wall beyond the end does not block the way, so the distances are compared as well.
        if (!pCast->Cast(prev.m_vPos, vecToEnd, FLT_MAX, sHit) ||
            sHit.m_vecPoint.DistanceTo(prev.m_vPos) > vecEnd.DistanceTo(prev.m_vPos))
        {
            // Nothing between the last sample and the end: the course arrives.
            bFinish = true;
        }
        else
        {
            CRayCast::SHit sAhead;
            if (!pCast->Cast(prev.m_vPos, prev.m_vDir, FLT_MAX, sAhead))
            {
                // No wall ahead either: the course ends where it is.
                bFailed = true;
                break;
            }
            // Stops short of the wall ahead, leaving room to centre: with the wall 10 away the
            // trial point is 9 away.
            vecTrial = prev.m_vPos + (sAhead.m_vecPoint - prev.m_vPos) * 0.9f;
            bCentre = true;
        }
        SSample s;
        // Called on arrival too, for the radii. The centred position is then ignored, so the
        // course ends exactly on vecEnd.
        const OrlVec3 vecCentred = Center(vecTrial, prev.m_vPos, pSource, bFailed, s.m_fRadius, nullptr,
                                          &s.m_fMinRadius, &s.m_fMaxRadius);
        s.m_vPos = bCentre ? vecCentred : vecTrial;
        s.m_vDir = dvkind::NormalizedCopy(s.m_vPos - prev.m_vPos);
        // At the end the plane is set a hundredth of the radius further on, 0.02 for a radius of
        // 2, so that points level with the end still fall inside the last segment's slab.
        s.m_cPlane = PlaneThrough(s.m_vDir, bCentre ? s.m_vPos : s.m_vPos + s.m_vDir * (0.01f * s.m_fRadius));
        fTotal += (s.m_vPos - prev.m_vPos).Length();
        s.m_fLength = fTotal;
        s.m_cBasis = SampleFrame(s.m_vDir, prev.m_cBasis.Column(0));
        fRadiusSum += s.m_fRadius;
        // The given direction only started the walk. Once the first step is known, the first
        // sample takes its direction, plane and frame from it, so that it looks along the actual
        // course.
        if (nSteps == 1)
        {
            SSample& sFirst = vSamples.front();
            sFirst.m_vDir = s.m_vDir;
            sFirst.m_cPlane = PlaneThrough(s.m_vDir, sFirst.m_vPos);
            sFirst.m_cBasis = s.m_cBasis;
            sFirst.m_fMinRadius = s.m_fMinRadius;
            sFirst.m_fMaxRadius = s.m_fMaxRadius;
        }
        vSamples.push_back(s);
        if (bFinish)
        {
            // Arrival has to come before the last permitted step: with nMaxSteps of 10, a course
            // arriving at step 9 succeeds and one arriving at step 10 reports failure.
            bFailed = bFailed || nSteps >= nMaxSteps;
            break;
        }
    }
    SSample& sFirst = vSamples.front();
    // Measured again because the first sample's direction may have changed since the first
    // measurement. If this fails, the minimum and maximum copied from the second sample remain.
    Center(sFirst.m_vPos, sFirst.m_vPos - sFirst.m_vDir, pSource, bFailed, sFirst.m_fRadius, nullptr,
           &sFirst.m_fMinRadius, &sFirst.m_fMaxRadius);
    for (SSample& s : vSamples)
    {
        s.m_fPercent = fTotal > 0.0f ? s.m_fLength / fTotal : 0.0f;
    }
    // The first sample is left out of the mean, since fRadiusSum gathers the radii of the walked
    // samples alone.
    const std::size_t uiWalked = vSamples.size() - 1;
    if (uiWalked > 0)
    {
        fMeanRadius = fRadiusSum / static_cast<float>(uiWalked);
    }
    fMeanRadius *= RecordFloat(REC_V_SCALE);
    return bFailed;
}

// --- A course of a given length ------------------------------------------------------------------------------

bool CConversionToolsNode::ComputeCourseByLength(CNode* pSource, const OrlVec3& vecStart,
                                                 const OrlVec3& vecDirection, const OrlVec3& vecSideAxis,
                                                 float fLength, float fStepLimit, int nMaxSteps,
                                                 SampleVector& vSamples, float fRadiusScale,
                                                 float& fMeanRadius, CNode* pProfileNode,
                                                 int nProfileProperty)
{
    // The limit gives way on short courses: a length of 10 with a limit of 5 yields 2.5, with a
    // limit of 1 it yields 1.
    const float fSmallestStep = std::min(0.25f * fLength, fStepLimit);
    SSample s0;
    s0.m_cBasis = OrlMatrix3(true);
    OrientMatrixToVector(vecDirection, OrlVec3::kUnitZ, s0.m_cBasis);
    OrientMatrixToVectorAroundAxis(vecSideAxis, s0.m_cBasis.Column(0), s0.m_cBasis.Column(2), s0.m_cBasis);
    s0.m_vPos = vecStart;
    s0.m_vDir = s0.m_cBasis.Column(2);
    s0.m_cPlane = PlaneThrough(s0.m_vDir, vecStart);
    const std::size_t uiFirst = vSamples.size();
    vSamples.push_back(s0);

    fMeanRadius = 0.0f;
    bool bFailed = false;
    float fTotal = 0.0f;
    float fRadiusSum = 0.0f;
    int nKept = 0;
    int nTrials = 0;
    float fStepScale = 1.0f;
    bool bWalk = fLength > 0.0f && nMaxSteps > 0;
    if (nMaxSteps <= 0)
    {
        bFailed = true;
    }
    // A course that cannot be walked: no length, no usable start, direction or step.
    if (bWalk && (!std::isfinite(fLength) || !std::isfinite(fSmallestStep) || !Castable(vecStart) ||
                  !IsFinite(vecDirection)))
    {
        bFailed = true;
        bWalk = false;
    }
    while (bWalk)
    {
        ++nTrials;
        const SSample prev = vSamples.back();
        // Steps grow with the tube: a radius of 8 gives a step of 2 where the smallest step is 1,
        // and a radius of 2 gives 1.
        const float fStep = std::max(0.25f * prev.m_fRadius, fSmallestStep);
        const OrlVec3 vecTrial = prev.m_vPos + prev.m_vDir * (fStep * fStepScale);
        SSample s;
        const OrlVec3 vecCentred = Center(vecTrial, prev.m_vPos, pSource, bFailed, s.m_fRadius, nullptr,
                                          &s.m_fMinRadius, &s.m_fMaxRadius);
        // The first step is not centred, so the course leaves the start exactly along the first
        // sample's direction. Center still runs to measure the radii.
        if (nTrials == 1)
        {
            s.m_vPos = vecTrial;
        }
        else
        {
            const float fAlong = fTotal + (vecCentred - prev.m_vPos).Length();
            const OrlVec3 vecStraight = vecStart + vecDirection * fAlong;
            float w = 0.0f;
            if (pProfileNode != nullptr && fLength - fSmallestStep > 0.0f)
            {
                // Maps the distance walked to 0..1 for the profile. With a length of 10 and a
                // smallest step of 1, a distance of 5.5 gives t = 0.5.
                const float t =
                    std::min(1.0f, std::max(0.0f, (fAlong - fSmallestStep) / (fLength - fSmallestStep)));
                w = pProfileNode->EvaluatePropertyProfile(t, nProfileProperty);
            }
            // A weight of 0 follows the tube's centre and 1 the straight line from the start.
            // Without a profile node w stays 0.
            s.m_vPos = vecCentred + (vecStraight - vecCentred) * w;
        }
        s.m_vDir = dvkind::NormalizedCopy(s.m_vPos - prev.m_vPos);
        s.m_cPlane = PlaneThrough(s.m_vDir, s.m_vPos);
        fTotal += (s.m_vPos - prev.m_vPos).Length();
        s.m_fLength = fTotal;
        s.m_cBasis = SampleFrame(s.m_vDir, prev.m_cBasis.Column(0));
        // Centring can pull a trial point back or sideways. It is kept only if it lies ahead of
        // the previous sample and at least a quarter of that sample's radius away, which stops the
        // course from folding back or bunching up.
        const bool bAccept =
            InFront(prev.m_cPlane, s.m_vPos) && (prev.m_vPos - s.m_vPos).Length() >= 0.25f * prev.m_fRadius;
        if (bAccept)
        {
            fRadiusSum += s.m_fRadius;
            ++nKept;
            if (nTrials == 1)
            {
                // The start is measured here, when the direction of the first step is known. Its
                // position is left as given and its radius joins the mean. The reference sFirst
                // must not be used after the push_back below, which may move the samples.
                SSample& sFirst = vSamples[uiFirst];
                Center(sFirst.m_vPos, sFirst.m_vPos - s.m_vDir, pSource, bFailed, sFirst.m_fRadius, nullptr,
                       &sFirst.m_fMinRadius, &sFirst.m_fMaxRadius);
                fRadiusSum += sFirst.m_fRadius;
                ++nKept;
            }
            vSamples.push_back(s);
            fStepScale = 1.0f;
        }
        else
        {
            // The next trial starts from the same sample but reaches one step further: twice the
            // step, then three times, until a point is accepted or the trials run out.
            fStepScale += 1.0f;
        }
        if (fTotal >= fLength)
        {
            // As in DiscoverCourse, finishing on the last permitted trial counts as a failure.
            bFailed = bFailed || nTrials >= nMaxSteps;
            break;
        }
        if (nTrials == nMaxSteps)
        {
            bFailed = true;
            break;
        }
        if (bFailed)
        {
            break;
        }
    }

    const std::size_t n = vSamples.size() - uiFirst;
    if (n < 2)
    {
        return true;
    }
    SSample& sLast = vSamples.back();
    const SSample& sBefore = vSamples[vSamples.size() - 2];
    // The cut below divides by the difference of these two lengths, so a last segment that gained
    // nothing ends the call here.
    if (sBefore.m_fLength >= sLast.m_fLength)
    {
        return true;
    }
    if (sLast.m_fLength > fLength)
    {
        // Cuts the overshoot back to the requested length. With a length of 10 and samples at 9
        // and 11, f is 0.5. The direction and frame can stay, because the point moves along its
        // own segment; the plane has to follow the point.
        const float f = (fLength - sBefore.m_fLength) / (sLast.m_fLength - sBefore.m_fLength);
        sLast.m_vPos = sBefore.m_vPos + (sLast.m_vPos - sBefore.m_vPos) * f;
        sLast.m_cPlane = PlaneThrough(sLast.m_vDir, sLast.m_vPos);
        sLast.m_fRadius = sBefore.m_fRadius + (sLast.m_fRadius - sBefore.m_fRadius) * f;
        fTotal -= sLast.m_fLength - fLength;
        sLast.m_fLength = fLength;
    }
    for (std::size_t i = uiFirst; i < vSamples.size(); ++i)
    {
        vSamples[i].m_fPercent = fTotal > 0.0f ? vSamples[i].m_fLength / fTotal : 0.0f;
    }
    // nKept counts the measured samples, including the start when its radius was added above.
    fMeanRadius = nKept > 0 ? fRadiusSum / static_cast<float>(nKept) * fRadiusScale : 0.0f;
    return bFailed;
}

// --- Refinement ----------------------------------------------------------------------------------------------

void CConversionToolsNode::ComputeSamplesLengths(SampleVector& vSamples)
{
    if (vSamples.empty())
    {
        return;
    }
    vSamples[0].m_fLength = 0.0f;
    vSamples[0].m_fPercent = 0.0f;
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        vSamples[i].m_fLength =
            vSamples[i - 1].m_fLength + (vSamples[i].m_vPos - vSamples[i - 1].m_vPos).Length();
    }
    const float fTotal = vSamples.back().m_fLength;
    if (fTotal > 0.0f)
    {
        for (std::size_t i = 1; i < vSamples.size(); ++i)
        {
            vSamples[i].m_fPercent = vSamples[i].m_fLength / fTotal;
        }
    }
}

// Turns each sample toward the next one and gives the last the direction of the final segment,
// having no successor. With bKeepFirst the first sample keeps its direction, plane and frame,
// which preserves a prescribed start. The lengths are refreshed at the end, so callers need not do
// it.
void CConversionToolsNode::OrientSamples(SampleVector& vSamples, bool bKeepFirst)
{
    const std::size_t n = vSamples.size();
    if (n < 2)
    {
        return;
    }
    const auto Orient = [](SSample& s, const OrlVec3& vecDirection)
    {
        s.m_vDir = vecDirection;
        s.m_cPlane = PlaneThrough(vecDirection, s.m_vPos);
        s.m_cBasis = SampleFrame(vecDirection, s.m_cBasis.Column(0));
    };
    for (std::size_t i = bKeepFirst ? 1 : 0; i + 1 < n; ++i)
    {
        Orient(vSamples[i], dvkind::NormalizedCopy(vSamples[i + 1].m_vPos - vSamples[i].m_vPos));
    }
    Orient(vSamples[n - 1], dvkind::NormalizedCopy(vSamples[n - 1].m_vPos - vSamples[n - 2].m_vPos));
    ComputeSamplesLengths(vSamples);
}

// Smooths the positions while both ends stay fixed. Radii are not measured again. With more than
// two samples, even zero iterations still orient the samples and refresh their lengths.
void CConversionToolsNode::RelaxSamples(SampleVector& vSamples, int nIterations, bool bKeepFirst)
{
    const std::size_t n = vSamples.size();
    if (n <= 2)
    {
        return;
    }
    std::vector<OrlVec3> vCopy(n);
    for (int nPass = 0; nPass < nIterations; ++nPass)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            // Each pass reads the positions as they were at its start. Without the copy a sample
            // would see its predecessor already moved, and the result would depend on the
            // direction of travel.
            vCopy[i] = vSamples[i].m_vPos;
        }
        for (std::size_t i = 1; i + 1 < n; ++i)
        {
            OrlVec3& p = vSamples[i].m_vPos;
            // Goes halfway to the middle of the two neighbours: for heights 0, 4, 0 the middle
            // sample moves to 2, then to 1 in the next pass.
            p = p + ((vCopy[i - 1] + vCopy[i + 1]) * 0.5f - p) * 0.5f;
        }
    }
    OrientSamples(vSamples, bKeepFirst);
}

// Drops inner samples where the profile at their percentage is below 0.5; the first and last are
// kept. The percentages must be current on entry. The remaining samples keep their directions,
// planes and lengths as they were.
void CConversionToolsNode::CullSamples(SampleVector& vSamples)
{
    if (vSamples.size() < 3)
    {
        return;
    }
    std::size_t i = 1;
    while (i + 1 < vSamples.size())
    {
        if (EvaluatePropertyProfile(vSamples[i].m_fPercent, REC_EXTRA_POINTS) < 0.5f)
        {
            // i stays put after an erase, because the next sample has moved into this place.
            vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}

// Inserts one centred sample into the longest gap, judged by the stored lengths, so
// ComputeSamplesLengths must have run since the last change. Of equal gaps the first is split.
// Nothing happens when the longest gap is 0.
void CConversionToolsNode::SplitLongestSample(SampleVector& vSamples)
{
    CNode* pSource = SourceNode();
    if (pSource == nullptr || vSamples.size() < 2)
    {
        return;
    }
    std::size_t d = 0;
    float fLongest = vSamples[1].m_fLength - vSamples[0].m_fLength;
    for (std::size_t k = 1; k + 1 < vSamples.size(); ++k)
    {
        const float fGap = vSamples[k + 1].m_fLength - vSamples[k].m_fLength;
        if (fGap > fLongest)
        {
            fLongest = fGap;
            d = k;
        }
    }
    if (!(fLongest != 0.0f))
    {
        return;
    }
    SSample sNew = vSamples[d];
    SSample& sAt = vSamples[d];
    // The previous sample serves as the reference, so the new one is centred across the segment
    // being split. If centring fails, it is still inserted, at this uncentred point.
    const OrlVec3 vecMiddle = sAt.m_vPos + (vSamples[d + 1].m_vPos - sAt.m_vPos) * 0.49f;
    bool bIgnored = false;
    sNew.m_vPos = Center(vecMiddle, sAt.m_vPos, pSource, bIgnored, sNew.m_fRadius, nullptr,
                         &sNew.m_fMinRadius, &sNew.m_fMaxRadius);
    sAt.m_vDir = dvkind::NormalizedCopy(sNew.m_vPos - sAt.m_vPos);
    sAt.m_cPlane = PlaneThrough(sAt.m_vDir, sAt.m_vPos);
    // Sample d now looks toward the new sample, and its refreshed X column is then handed on to
    // the new sample's frame, so this has to come first.
    sAt.m_cBasis = SampleFrame(sAt.m_vDir, sAt.m_cBasis.Column(0));
    sNew.m_vDir = dvkind::NormalizedCopy(vSamples[d + 1].m_vPos - sNew.m_vPos);
    sNew.m_cPlane = PlaneThrough(sNew.m_vDir, sNew.m_vPos);
    sNew.m_cBasis = SampleFrame(sNew.m_vDir, sAt.m_cBasis.Column(0));
    // The insertion may move the whole vector and leaves sAt dangling, so all changes to sample d
    // are made before it.
    vSamples.insert(vSamples.begin() + static_cast<std::ptrdiff_t>(d + 1), sNew);
    ComputeSamplesLengths(vSamples);
}

// --- Queries -------------------------------------------------------------------------------------------------

namespace
{
// Visits the segments a question has to ask, in course order: every one, or a grid cell's.
template <class Visit>
bool VisitSegments(const OrlVec3& vecPoint, std::size_t uiSamples, const CConversionCourseGrid* pGrid,
                   Visit&& fVisit)
{
    const std::uint32_t* pFirst = nullptr;
    std::size_t nCount = 0;
    bool bAll = true;
    if (pGrid != nullptr)
    {
        pGrid->Candidates(vecPoint, pFirst, nCount, bAll);
    }
    if (bAll)
    {
        // Written as k + 1 < uiSamples so that an empty course does not wrap below zero.
        for (std::size_t k = 0; k + 1 < uiSamples; ++k)
        {
            if (fVisit(k))
            {
                return true;
            }
        }
        return false;
    }
    for (std::size_t i = 0; i < nCount; ++i)
    {
        if (fVisit(static_cast<std::size_t>(pFirst[i])))
        {
            return true;
        }
    }
    return false;
}

bool InsideClearanceOf(const OrlVec3& vecPoint, float fClearance, const SampleVector& vSamples,
                       const CConversionCourseGrid* pGrid)
{
    return VisitSegments(
        vecPoint, vSamples.size(), pGrid,
        [&](std::size_t k)
        {
            if (!InSlab(vecPoint, vSamples, k))
            {
                return false;
            }
            const float e =
                (vecPoint - ClosestOnSegment(vecPoint, vSamples[k].m_vPos, vSamples[k + 1].m_vPos)).Length();
            // Either end's radius is enough here, while ComputeMappingBasis asks for both. With
            // radii 1 and 2, a clearance of 1 and a distance of 1.5, the point is inside but
            // matches no segment there. The grid's boxes are grown by the larger radius and so
            // cover both tests.
            return e < fClearance * vSamples[k].m_fRadius || e < fClearance * vSamples[k + 1].m_fRadius;
        });
}
} // namespace

bool CConversionToolsNode::InsideClearance(const OrlVec3& vecPoint, float fClearance,
                                           const SampleVector& vSamples)
{
    return InsideClearanceOf(vecPoint, fClearance, vSamples, nullptr);
}

bool CConversionToolsNode::InsideClearance(const OrlVec3& vecPoint, float fClearance,
                                           const SampleVector& vSamples, const CConversionCourseGrid& cGrid)
{
    return InsideClearanceOf(vecPoint, fClearance, vSamples, &cGrid);
}

void CConversionToolsNode::ComputeMappingBasis(const OrlVec3& vecPoint, float fClearance,
                                               const SampleVector& vSamples, OrlLine& cLine, float& fV,
                                               OrlMatrix3& matBasis, float* pMinRadius, float* pMaxRadius)
{
    ComputeMappingBasis(vecPoint, fClearance, vSamples, cLine, fV, matBasis, pMinRadius, pMaxRadius, nullptr);
}

// Finds where along the course a point lies: fV is 0 at the start, 1 at the end, and runs on below
// and above beyond them. It tries the segments whose clearance holds the point first, then the far
// end, then the nearest segment within the span, then the near end. It reads the stored lengths,
// percentages, planes and frames, so these must be current.
void CConversionToolsNode::ComputeMappingBasis(const OrlVec3& vecPoint, float fClearance,
                                               const SampleVector& vSamples, OrlLine& cLine, float& fV,
                                               OrlMatrix3& matBasis, float* pMinRadius, float* pMaxRadius,
                                               const CConversionCourseGrid* pGrid)
{
    const std::size_t n = vSamples.size();
    if (n < 2)
    {
        // Without a segment there is no line or frame to give; cLine, matBasis and the radii keep
        // what the caller put there.
        fV = 1.0f;
        return;
    }
    // The answer of segment k at fraction f between its planes.
    const auto MapTo = [&](std::size_t k, float f)
    {
        const SSample& a = vSamples[k];
        const SSample& b = vSamples[k + 1];
        fV = a.m_fPercent + (b.m_fPercent - a.m_fPercent) * f;
        cLine = OrlLine(a.m_vPos, b.m_vPos);
        // The frame is that of the segment's first sample and is not blended, so it changes in a
        // step from one segment to the next, whereas fV and the radii are interpolated.
        matBasis = a.m_cBasis;
        if (pMinRadius != nullptr)
        {
            *pMinRadius = a.m_fMinRadius + (b.m_fMinRadius - a.m_fMinRadius) * f;
        }
        if (pMaxRadius != nullptr)
        {
            *pMaxRadius = a.m_fMaxRadius + (b.m_fMaxRadius - a.m_fMaxRadius) * f;
        }
    };
    const bool bMatched = VisitSegments(
        vecPoint, n, pGrid,
        [&](std::size_t k)
        {
            if (!InSlab(vecPoint, vSamples, k))
            {
                return false;
            }
            const float e =
                (vecPoint - ClosestOnSegment(vecPoint, vSamples[k].m_vPos, vSamples[k + 1].m_vPos)).Length();
            if (e < fClearance * vSamples[k].m_fRadius && e < fClearance * vSamples[k + 1].m_fRadius)
            {
                MapTo(k, SlabFraction(vecPoint, vSamples, k));
                return true;
            }
            return false;
        });
    // Matches have to be settled before the end planes are asked. A plane is unbounded, so on a
    // bent course a point well inside an early segment can also lie in front of the last plane.
    if (bMatched)
    {
        return;
    }
    const SSample& sFirst = vSamples.front();
    const SSample& sLast = vSamples.back();
    const float fCourse = sLast.m_fLength;
    // Distances beyond the ends count in course lengths; a course of no length counts none.
    const auto InCourseLengths = [fCourse](float fDistance)
    { return fCourse > 0.0f ? fDistance / fCourse : 0.0f; };
    const auto EndAnswer = [&](const SSample& sEnd, const OrlVec3& p0, const OrlVec3& p1)
    {
        cLine = OrlLine(p0, p1);
        matBasis = sEnd.m_cBasis;
        if (pMinRadius != nullptr)
        {
            *pMinRadius = sEnd.m_fMinRadius;
        }
        if (pMaxRadius != nullptr)
        {
            *pMaxRadius = sEnd.m_fMaxRadius;
        }
    };
    if (InFront(sLast.m_cPlane, vecPoint))
    {
        // For a course of length 20, a point 5 beyond the last plane gets 1.25; one 5 before the
        // first plane gets -0.25 at the end of this method.
        fV = 1.0f + InCourseLengths(sLast.m_cPlane.Normal().Dot(vecPoint) + sLast.m_cPlane.d);
        EndAnswer(sLast, vSamples[n - 2].m_vPos, sLast.m_vPos);
        return;
    }
    if (InFront(sFirst.m_cPlane, vecPoint))
    {
        // Within the span but near no segment: the segment it lies closest to.
        std::size_t uiNearest = 0;
        float fNearest = FLT_MAX;
        // Scans the whole course even when a grid is given, because the grid lists only segments
        // within the clearance and the nearest one may lie further off.
        for (std::size_t k = 0; k + 1 < n; ++k)
        {
            const float e =
                (vecPoint - ClosestOnSegment(vecPoint, vSamples[k].m_vPos, vSamples[k + 1].m_vPos)).Length();
            if (e < fNearest)
            {
                fNearest = e;
                uiNearest = k;
            }
        }
        // The nearest segment's slab need not contain the point, so the fraction can exceed 1 and
        // is clamped to keep fV within the segment.
        MapTo(uiNearest, std::min(1.0f, std::max(0.0f, SlabFraction(vecPoint, vSamples, uiNearest))));
        return;
    }
    fV = -InCourseLengths(std::fabs(sFirst.m_cPlane.Normal().Dot(vecPoint) + sFirst.m_cPlane.d));
    EndAnswer(sFirst, sFirst.m_vPos, vSamples[1].m_vPos);
}

// Turns the spread of each row into a weight from 0.1 to 1: standard deviation, stretched and
// cubed, averaged with the neighbours, then stretched again. vRows is used as working space and
// holds squared deviations afterwards. An empty row enters with a deviation of 0.
void CConversionToolsNode::MakeDeviations(std::vector<std::vector<float>>& vRows,
                                          std::vector<float>& vWeights) const
{
    const std::size_t n = vRows.size();
    vWeights.assign(n, 0.0f);
    if (n == 0)
    {
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        std::vector<float>& vRow = vRows[i];
        if (vRow.empty())
        {
            continue;
        }
        float fSum = 0.0f;
        for (float fValue : vRow)
        {
            fSum += fValue;
        }
        const float fMean = fSum / static_cast<float>(vRow.size());
        float fSquares = 0.0f;
        for (float& fValue : vRow)
        {
            // Values 1 and 3 have the mean 2, so both become 1 and the row's deviation is 1.
            fValue = (fValue - fMean) * (fValue - fMean);
            fSquares += fValue;
        }
        vWeights[i] = std::sqrt(fSquares / static_cast<float>(vRow.size()));
    }
    const auto Spread = [&vWeights](auto&& fMap, float fEven)
    {
        const auto itRange = std::minmax_element(vWeights.begin(), vWeights.end());
        // Copied as values, because the loop below overwrites the elements the iterators point to.
        const float lo = *itRange.first;
        const float hi = *itRange.second;
        for (float& w : vWeights)
        {
            // When all weights are equal there is no range to divide by, so each gets fEven.
            w = hi - lo > 0.0f ? fMap((w - lo) / (hi - lo)) : fEven;
        }
    };
    // Cubing holds down middling deviations so that the strongest rows stand out: 0, 1, 2 become
    // 0, 0.125, 1. The even value 0.125 is 0.5 cubed.
    Spread([](float t) { return t * t * t; }, 0.125f);
    if (n > 1)
    {
        // Averages from a copy so that each row sees its neighbours' unsmoothed weights: 0, 0.125,
        // 1 become 0.0625, 0.375, 0.5625. With just two rows both get the same average and so end
        // at 0.5.
        const std::vector<float> vCopy = vWeights;
        vWeights[0] = (vCopy[0] + vCopy[1]) / 2.0f;
        for (std::size_t i = 1; i + 1 < n; ++i)
        {
            vWeights[i] = (vCopy[i - 1] + vCopy[i] + vCopy[i + 1]) / 3.0f;
        }
        vWeights[n - 1] = (vCopy[n - 2] + vCopy[n - 1]) / 2.0f;
    }
    // The smoothing has narrowed the range, so it is stretched again, with a floor of 0.1 that
    // leaves no row without weight. The example ends as 0.1, 0.6625, 1. A single row gets 0.5.
    Spread([](float t) { return t * 0.9f + 0.1f; }, 0.5f);
}
