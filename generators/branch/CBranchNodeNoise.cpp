// Deformations of a branch's computed spine after the path walk: late noise (also along a crawled
// spine), straightened runs and jinks. Each works in place and keeps the sample count.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeWalk.h"

#include "model/node/CNodeHost.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlMatrix.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
// Moves the points of m_vSpine in place and turns the frames to follow. The late noises walk from
// base to tip, push each sample sideways by an SLateNoise offset, then have AimSampleAtNext turn
// the frame before it, so a sample's own frame is still unturned when its offset is taken.
// Linearity flattens nearly straight runs first and re-aims the frames in a second pass. Jink
// instead blends samples toward straight stretches with CSpineVertex::Lerp. The random draws are
// seeded from the node's records, so equal settings repeat the same shape.
constexpr float c_fRadiansToDegrees = 57.295776f;

// The smoothing factor of the late noise's offsets from "Spine:Noise:Late:Smooth".
float Smoothing(float fSmooth)
{
    if (fSmooth <= 0.0f)
    {
        return 0.0f;
    }
    // The root strengthens small settings: 0.25 gives 0.5. At 1 the running offset never leaves
    // its zero start, so the noise vanishes.
    return fSmooth < 1.0f ? std::sqrt(fSmooth) : 1.0f;
}

// The fade-in of the late noise over the first distance fFade along the branch.
float FadeIn(float t, float fLength, float fFade)
{
    if (!(fFade > 0.0f))
    {
        return 1.0f;
    }
    const float q = t * fLength / fFade;
    // A logistic curve over q: about 0.0025 at the base, 0.5 halfway and 0.9975 at q = 1. The
    // constant past that equals the curve's end value, so there is no step.
    return q < 1.0f ? 1.0f / (1.0f + std::exp(6.0f - 12.0f * q)) : 1.0f / (1.0f + std::exp(-6.0f));
}

// What both late noises read before they walk the spine of cNode: the fade-in distance (three radii), the two
// noise curves drawn in turn from the node's noise seed, the turbulence and the smoothing factor.
struct SLateNoise
{
    explicit SLateNoise(CBranchNode& cNode) : m_cNode(cNode)
    {
        // A zero radius gives a zero distance, which FadeIn takes as full strength from the base
        // on.
        m_fFade = cNode.m_fRadius > 0.0f ? 3.0f * cNode.m_fRadius : 0.0f;
        CRandom cRandom(static_cast<unsigned int>(cNode.RecordInt(CBranchNode::REC_NOISE_SEED) + 1000));
        m_cNoiseA.Init(&cRandom);
        // Continues the sequence that curve A started, so the order of the two Init calls decides
        // both curves.
        m_cNoiseB.Init(&cRandom);
        m_fTurbulence = cNode.RecordFloat(CBranchNode::REC_LATE_NOISE_TURBULENCE);
        m_fSmooth = Smoothing(cNode.RecordFloat(CBranchNode::REC_LATE_NOISE_SMOOTH));
    }

    // The noise's offset of sample cSample at t along the spine, fAmount of it, across the sample's frame.
    OrlVec3 Offset(const CSpineVertex& cSample, float t, float fAmount) const
    {
        float x = m_fTurbulence * t;
        // Only the fraction is kept, so the curves repeat along the spine: turbulence 3 at t = 0.5
        // gives 1.5 and reads them at 0.5.
        x -= std::trunc(x);
        const float a = m_cNoiseA.Noise(x);
        const float b = m_cNoiseB.Noise(x);
        const float k = m_cNode.EvaluatePropertyProfile(t, CBranchNode::REC_LATE_NOISE_AMOUNT) *
                        FadeIn(t, m_cNode.m_fSpineLength, m_fFade) * fAmount;
        // Column 2, the forward axis, gets no share, so the noise shifts a sample sideways and not
        // along the branch.
        return cSample.m_mFrame.Column(0) * (a * k) + cSample.m_mFrame.Column(1) * (b * k);
    }

    // Held by reference, so this object must not outlive the node.
    CBranchNode& m_cNode;
    CQuickNoise m_cNoiseA;
    CQuickNoise m_cNoiseB;
    float m_fFade = 0.0f;
    float m_fTurbulence = 0.0f;
    float m_fSmooth = 0.0f;
};

Dravolith::EWindMode WindModeOf(CGenerator* pGenerator)
{
    CNodeModelHost* pModel = pGenerator != nullptr ? CNode::HostOf(pGenerator)->GetModelHost() : nullptr;
    // A node without a generator or model host blends its samples in ENGINE mode.
    return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
}
} // namespace

// Turns the frame of sample nIndex - 1 by the smallest rotation that brings its forward axis onto
// the direction to sample nIndex. Index 0 and indices past the end do nothing.
void CBranchNode::AimSampleAtNext(std::size_t nIndex)
{
    if (nIndex == 0 || nIndex >= m_vSpine.size())
    {
        return;
    }
    CSpineVertex& sPrevious = m_vSpine[nIndex - 1];
    const OrlVec3 vecD = m_vSpine[nIndex].m_vPosition - sPrevious.m_vPosition;
    const float fLength = vecD.Length();
    // Coinciding samples give no direction, so the frame stays.
    if (!(fLength > 0.0f))
    {
        return;
    }
    const OrlVec3 vecF = sPrevious.m_mFrame.Column(2);
    // Divides by the length of vecD alone, so the forward axis must have unit length for this to
    // be a cosine.
    const float c = vecF.Dot(vecD) / fLength;
    if (c >= 1.0f)
    {
        return;
    }
    // Rounding can carry the cosine just outside -1 to 1, where acos gives NaN; both ends are
    // therefore handled apart.
    const float fAngle = c <= -1.0f ? 180.0f : std::acos(c) * c_fRadiansToDegrees;
    if (!(fAngle > 0.0001f))
    {
        return;
    }
    OrlVec3 vecAxis = vecF.Cross(vecD);
    if (fAngle == 180.0f || !(vecAxis.Length() > 0.0f))
    {
        // Opposite directions: any axis across the forward axis carries it over.
        vecAxis = BranchPerpendicularAxis(vecF);
    }
    else
    {
        vecAxis.Normalize();
    }
    // The axis is in the space of the spine's positions, so the rotation multiplies from the left.
    sPrevious.m_mFrame = OrlMatrix3::Rotation(vecAxis, fAngle) * sPrevious.m_mFrame;
}

void CBranchNode::LateNoise(float fAmount)
{
    const std::size_t nCount = m_vSpine.size();
    if (nCount < 1)
    {
        return;
    }
    const SLateNoise sNoise(*this);
    const float s = sNoise.m_fSmooth;

    OrlVec3 vecSmoothed(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        // t goes by sample index, not by distance; a lone sample takes 0 instead of dividing by
        // zero.
        const float t = nCount > 1 ? static_cast<float>(i) / static_cast<float>(nCount - 1) : 0.0f;
        CSpineVertex& sSample = m_vSpine[i];
        const OrlVec3 vecOffset = sNoise.Offset(sSample, t, fAmount);
        // Keeps the share s of the previous offset: with s = 0.5, a previous offset of 0 and a new
        // one of 4 give 2.
        vecSmoothed = vecOffset + (vecSmoothed - vecOffset) * s;
        sSample.m_vPosition = sSample.m_vPosition + vecSmoothed;
        if (i >= 1)
        {
            AimSampleAtNext(i);
        }
        if (i == nCount - 1 && nCount >= 2)
        {
            // The last sample has nothing ahead to aim at. It copies its neighbour's frame, which
            // the call above has just turned.
            sSample.m_mFrame = m_vSpine[nCount - 2].m_mFrame;
        }
    }
}

void CBranchNode::LateNoiseOnMesh(float fAmount, int nLookAhead)
{
    const std::size_t nCount = m_vSpine.size();
    // A spine that touches at its base is left alone; otherwise the walk below ends at the first
    // touching sample.
    if (nCount < 1 || m_vSpine.front().m_bCollided)
    {
        return;
    }
    const SLateNoise sNoise(*this);
    const float s = sNoise.m_fSmooth;

    OrlVec3 vecSmoothed(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < nCount && !m_vSpine[i].m_bCollided; ++i)
    {
        const float t = nCount > 1 ? static_cast<float>(i) / static_cast<float>(nCount - 1) : 0.0f;
        CSpineVertex& sSample = m_vSpine[i];
        const OrlVec3 vecOffset = sNoise.Offset(sSample, t, fAmount);
        vecSmoothed = vecOffset + (vecSmoothed - vecOffset) * s;

        // Fade out ahead of the first touching sample within the look-ahead.
        float fKeep = 1.0f;
        if (nLookAhead > 1)
        {
            for (std::size_t j = i + 1; j < i + static_cast<std::size_t>(nLookAhead) && j < nCount; ++j)
            {
                if (m_vSpine[j].m_bCollided)
                {
                    // With a look-ahead of 4, a touch one sample ahead keeps 0.25 of the offset
                    // and three ahead 0.75; a touch four ahead is not scanned and keeps all.
                    fKeep = static_cast<float>(j - i) / static_cast<float>(nLookAhead);
                    break;
                }
            }
        }
        // The fade scales only the applied shift; vecSmoothed carries on unfaded to the next
        // sample.
        sSample.m_vPosition = sSample.m_vPosition + vecSmoothed * fKeep;
        if (i >= 1)
        {
            AimSampleAtNext(i);
        }
        if (i == nCount - 1 && nCount >= 2)
        {
            sSample.m_mFrame = m_vSpine[nCount - 2].m_mFrame;
        }
    }
}

void CBranchNode::Linearity()
{
    // The limit in degrees: a straightness of 0.2 allows 9, and 0 turns the step off.
    const float fThreshold = 45.0f * RecordFloat(REC_STRAIGHTNESS);
    const std::size_t nCount = m_vSpine.size();
    if (!(fThreshold > 0.0f) || nCount < 2)
    {
        return;
    }
    auto AngleOf = [](const OrlVec3& a, const OrlVec3& b)
    {
        const float fDivisor = a.Length() * b.Length();
        if (!(fDivisor > 0.0f))
        {
            return 0.0f;
        }
        const float c = a.Dot(b) / fDivisor;
        if (c >= 1.0f)
        {
            return 0.0f;
        }
        return c <= -1.0f ? 180.0f : std::acos(c) * c_fRadiansToDegrees;
    };
    std::size_t i = 0;
    while (i < nCount - 1)
    {
        const OrlVec3 vecFirst = m_vSpine[i].m_mFrame.Column(2);
        std::size_t e = i + 1;
        // Compares with the run's first direction, not the neighbour's, so a slow steady curve
        // also ends the run.
        while (e != nCount - 1 && !(AngleOf(vecFirst, m_vSpine[e].m_mFrame.Column(2)) > fThreshold))
        {
            ++e;
        }
        if (e - i >= 4)
        {
            const OrlVec3 vecP = m_vSpine[i].m_vPosition;
            const OrlVec3 vecV = m_vSpine[e].m_vPosition - vecP;
            const float fVV = vecV.Dot(vecV);
            if (fVV > 0.0f)
            {
                // The two samples at either end of the run stay put: a run from 0 to 6 moves 2, 3
                // and 4, and four steps is the shortest run that moves one.
                for (std::size_t k = i + 2; k + 2 <= e; ++k)
                {
                    // Projects the sample onto the chord, removing its sideways distance but
                    // keeping its place along the chord.
                    m_vSpine[k].m_vPosition =
                        vecP + vecV * ((m_vSpine[k].m_vPosition - vecP).Dot(vecV) / fVV);
                }
            }
        }
        i = e + 2;
    }
    // Re-aiming waits until here because the run search above reads the frames as they were.
    for (std::size_t k = 1; k < nCount; ++k)
    {
        AimSampleAtNext(k);
    }
    m_vSpine[nCount - 1].m_mFrame = m_vSpine[nCount - 2].m_mFrame;
}

void CBranchNode::Jink()
{
    const float fAmount = RecordFloat(REC_JINK_AMOUNT);
    const std::size_t nCount = m_vSpine.size();
    if (!(fAmount > 0.0f) || nCount <= 1)
    {
        return;
    }
    CRandom cRandom(static_cast<unsigned int>(RecordInt(REC_JINK_SEED)));
    // Half the spine length times the relative setting, rounded, is added to the absolute count:
    // length 12 at 0.5 adds 3.
    const int nJinks = RecordInt(REC_JINK_ABSOLUTE) +
                       static_cast<int>(m_fSpineLength * 0.5f * RecordFloat(REC_JINK_RELATIVE) + 0.5f);
    if (nJinks <= 0)
    {
        return;
    }
    const float fUniformity = RecordFloat(REC_JINK_UNIFORMITY);
    const float fMean = 1.0f / static_cast<float>(nJinks);
    const float fLow = fMean * fUniformity;
    // Steps spread evenly around the mean: four jinks at uniformity 0.5 give 0.125 to 0.375 for r
    // from 0 to 1, and uniformity 1 makes them all 0.25.
    const float fSpan = 2.0f * fMean * (1.0f - fUniformity);
    const Dravolith::EWindMode eMode = WindModeOf(m_pGenerator);
    const int N = static_cast<int>(nCount);

    int a = 0;
    int i = 1;
    while (i < N)
    {
        const float r = cRandom.GetNext();
        const float w = static_cast<float>(i) / static_cast<float>(N - 1);
        const float fJinkStep = (fLow + fSpan * r) * EvaluatePropertyProfile(w, REC_JINK_ABSOLUTE);
        const float F = static_cast<float>(a) / static_cast<float>(N) + fJinkStep;
        int e = F >= 1.0f ? N : static_cast<int>(std::max(F, 0.0f) * static_cast<float>(N));
        // Each stretch advances by at least one sample and ends at the last one at most. As a is
        // below N - 1 here, e - a stays positive for the division below.
        if (e <= a)
        {
            e = a + 1;
        }
        if (e >= N)
        {
            e = N - 1;
        }
        const CSpineVertex sStart = m_vSpine[static_cast<std::size_t>(a)];
        const CSpineVertex sEnd = m_vSpine[static_cast<std::size_t>(e)];
        const float Y = fAmount * EvaluatePropertyProfile(w, REC_JINK_AMOUNT);
        for (int k = i; k <= e; ++k)
        {
            const CSpineVertex sStraight = CSpineVertex::Lerp(
                sStart, sEnd, static_cast<float>(k - a) / static_cast<float>(e - a), eMode);
            CSpineVertex& sSample = m_vSpine[static_cast<std::size_t>(k)];
            // Y = 0 keeps the sample and Y = 1 puts it on the straight line between the stretch's
            // ends.
            sSample = CSpineVertex::Lerp(sSample, sStraight, Y, eMode);
        }
        // The end is the next stretch's start, so stretches join: one over samples 0 to 3 is
        // followed by one that starts from 3 and changes 4 onward.
        a = e;
        i = e + 1;
    }
}
