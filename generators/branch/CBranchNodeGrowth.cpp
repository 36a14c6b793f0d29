// Branch growth along the timeline. The frame and skin passes compute the fully grown branch and keep
// its LOD-0 samples in the growth cache; each growth step cuts a copy of them at the branch's growth
// percent for the current growth frame, re-attaches the cut samples to the parent's grown spine, turns,
// wobbles and unfurls them, and rebuilds LOD 0's skin. Stepping the timeline needs no full recompute.
//
// The model's growth pass runs the nodes of one tree level in parallel, level after level: a step writes
// only its own node and reads its parent, which the previous level finished.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SpineInfo.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "geometry/SBranchWindData.h"

#include "framework/CNoise.h"

#include <algorithm>
#include <cmath>

using dvkind::Normalized;

namespace
{
// "Growth not supported for shells".
constexpr int c_nMsgShellGrowth = 33;
// An extension that does not control its own growth sits this far along its parent.
constexpr float c_fExtensionPosition = 0.99f;
// The share of a parent extension's length at which its children start in the "Parent" timing.
constexpr float c_fExtensionParentStart = 0.95f;
// Step of the slope of the speed curve.
constexpr float c_fSlopeStep = 0.001f;
// Output scale of one octave of the growth noises, and the normalisation of the wobble noise.
constexpr float c_fNoiseScale = 0.9f;
constexpr float c_fWobbleNormal = 0.6f;
// Peak wobble angle for amount 1, profile 1 and a normalised noise value of 1. With amount 0.5 the
// same noise turns a full-length tip by 10 degrees.
constexpr float c_fWobbleDegrees = 20.0f;
// Turns below this many degrees are not taken.
constexpr float c_fSmallestGrowthTurn = 0.001f;
constexpr float c_fSmallestExtensionTurn = 0.0001f;
// The wobble noise moves through its field by the growth frame over this many frames.
constexpr float c_fWobbleFrames = 300.0f;

// A rotation about the normalised a x b by fDegrees (the identity when the axis has no length).
OrlMatrix3 TurnAbout(const OrlVec3& a, const OrlVec3& b, float fDegrees)
{
    OrlMatrix3 mat(true);
    const OrlVec3 vecAxis = a.Cross(b);
    // Parallel and exactly opposite vectors both have a zero cross product, so both give the
    // identity. The test also keeps a zero vector out of Normalized.
    if (vecAxis.LengthSquared() > 0.0f)
    {
        mat.Rotate(Normalized(vecAxis), fDegrees);
    }
    return mat;
}
} // namespace

// The parent's side of the growth pass: a child's ComputeForGrowth reads this record to time
// itself and to find its place. It describes the samples left by this node's own step, so that
// step must be complete before a child calls.
CNode::SGrowthProgress CBranchNode::GetGrowthProgress()
{
    SGrowthProgress sProgress;
    if (m_pGrowth == nullptr)
    {
        return sProgress;
    }
    const bool bExtension = m_bExtension.load();
    sProgress.m_bHasData = true;
    sProgress.m_bFinished = bExtension;
    sProgress.m_fLengthScale = RecordFloat(REC_GROWTH_SPEED_SCALE);
    sProgress.m_fScale = m_fGrowthScale;
    // An extension hands on the scale it took over from its own parent, so that scale passes
    // unchanged through to the extension's children.
    if (bExtension && m_pGrowthState != nullptr)
    {
        sProgress.m_fScale = m_pGrowthState->m_fExtensionScale;
    }
    sProgress.m_fStart = m_pGrowth->m_fGrowthStartFrame;
    sProgress.m_fProgress = m_pGrowthState != nullptr ? m_pGrowthState->m_fRate : 0.0f;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    // The grown fraction is the length of the cut spine over that of the cached full spine: an end
    // sample at 3 against a full length of 12 gives 0.25. It stays 0 when either sample list is
    // empty.
    sProgress.m_fRadiusScale = 0.0f;
    if (!vSamples.empty() && !m_pGrowth->m_vSamples.empty())
    {
        sProgress.m_fRadiusStart = vSamples.back().m_fLength;
        sProgress.m_fEnd = m_pGrowth->m_vSamples.back().m_fLength;
        // A full branch of no length has grown nothing that a child could measure by.
        sProgress.m_fRadiusScale =
            sProgress.m_fEnd > 0.0f ? sProgress.m_fRadiusStart / sProgress.m_fEnd : 0.0f;
    }
    return sProgress;
}

// Packs the four wind level factors, with a fifth float holding a bit mask of the levels already
// set. Levels 0 and 2 set give 1 + 4 = 5. ComputeForGrowth of a child unpacks the mask in the same
// bit order, so both loops must change together.
CNode::SGrowthWind CBranchNode::GetGrowthWind()
{
    SGrowthWind sWind;
    if (m_pGrowth == nullptr || m_pGrowthState == nullptr)
    {
        return sWind;
    }
    int nBits = 0;
    for (int i = 0; i < 4; ++i)
    {
        sWind.m_afValues[i] = m_pGrowthState->m_afWindFactors[static_cast<std::size_t>(i)];
        nBits |= m_pGrowthState->m_abWindSet[static_cast<std::size_t>(i)] ? (1 << i) : 0;
    }
    sWind.m_afValues[4] = static_cast<float>(nBits);
    return sWind;
}

// Interpolates position, frame and growth vector on the current LOD-0 spine at fPercent. The
// percent is a share of the branch's length, not of the part grown so far, so the caller scales
// its position by the grown fraction first. False means there is no such point yet, and the child
// then hides itself.
bool CBranchNode::FetchGrowthStartData(float fPercent, float /*fAngle*/, int /*nAnchorIndex*/,
                                       OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlVec3& vecGrowth)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (vSamples.empty())
    {
        return false;
    }
    float L = m_fLength;
    if (m_bBroken && L > 0.0f)
    {
        L = m_fSpineLength;
    }
    if (!(L > 0.0f))
    {
        return false;
    }
    std::size_t k = 0;
    // Finds the first sample at or beyond the wanted share. The small tolerance lets a cut end
    // that rounding left just short still count as reached; the negated comparison also steps over
    // a NaN.
    while (k < vSamples.size() && !(vSamples[k].m_fLength / L >= fPercent - 1e-7f))
    {
        ++k;
    }
    if (k == vSamples.size())
    {
        return false;
    }
    // When the first sample already qualifies, both ends are that same sample, g is 0 and w
    // becomes 1, which returns the sample itself. Otherwise, with lengths 2 and 3, L = 10 and
    // fPercent = 0.25, g is 0.1 and w is 0.5.
    const std::size_t j = k > 0 ? k - 1 : k;
    const CSpineVertex& a = vSamples[j];
    const CSpineVertex& b = vSamples[k];
    const float g = (b.m_fLength - a.m_fLength) / L;
    const float w = g != 0.0f ? (fPercent - a.m_fLength / L) / g : 1.0f;
    vecPosition = a.m_vPosition + (b.m_vPosition - a.m_vPosition) * w;
    OrlMatrix3 matFrame(false);
    for (int e = 0; e < 9; ++e)
    {
        matFrame[e] = a.m_mFrame[e] + (b.m_mFrame[e] - a.m_mFrame[e]) * w;
    }
    // Blending two rotations element by element does not give a rotation, so the axes are made
    // perpendicular and of unit length again before use.
    matFrame.OrthoNormalize();
    matOrientation = matFrame;
    vecGrowth = a.m_vGrowth + (b.m_vGrowth - a.m_vGrowth) * w;
    return true;
}

// Returns the grown share of the branch at the current growth frame; a negative result means it
// has not started. It also records the start frame in the growth cache, which WobbleAndUnfurl and
// GetGrowthProgress read later. The three flags are set to true but never cleared here, so the
// caller must pass them in as false.
float CBranchNode::ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent,
                                        bool& bInPlace, bool& bParentStart, float& fRate, bool& bWithParent)
{
    fRate = 0.0f;
    if (m_pGrowth == nullptr)
    {
        return 0.0f;
    }
    SGrowthCache& sCache = *m_pGrowth;
    CNode* pParent = GetNodeParent();
    const float G = sTimeline.m_fGrowthFrame;
    const float B = sTimeline.m_fBranchRate;
    const float S = RecordFloat(REC_GROWTH_SPEED_SCALE);
    const float fFull = sCache.m_vSamples.empty() ? 0.0f : sCache.m_vSamples.back().m_fLength;
    const bool bExtension = m_bExtension.load();
    // Under a parent a negative offset counts as 0, so it cannot bring the start forward. The path
    // without a parent reads the record unclamped.
    const float fOffset = std::max(0.0f, static_cast<float>(RecordInt(REC_GROWTH_TIMING_OFFSET)));
    const auto Speed = [this](float x)
    { return EvaluatePropertyProfile(std::clamp(x, 0.0f, 1.0f), REC_GROWTH_SPEED_SCALE); };

    float f = -1.0f;
    bool bOut = false;
    // The elapsed share from a start frame: not started before it, nor for a branch without length.
    const auto Elapsed = [&](float fStart)
    {
        sCache.m_fGrowthStartFrame = fStart;
        if (!(fFull > 0.0f) || !(fStart < G))
        {
            f = -1.0f;
            bOut = false;
            return;
        }
        // S * B is the length gained per frame. Speed scale 2, branch rate 0.5 and 30 elapsed
        // frames give 30 units, which on a branch 60 long is m = 0.5. The speed profile then turns
        // m into the grown share.
        const float m = S * B * (G - fStart) / fFull;
        f = std::clamp(Speed(m), 0.0f, 1.0f);
        // Judged on m and not on f, because f is clamped and could not show that the time for full
        // growth has passed. The flag sets the rate to 0 below.
        bOut = m < 0.0f || m > 1.0f;
    };

    enum EPath
    {
        PATH_NO_PARENT,
        PATH_IN_PLACE,
        PATH_STYLE
    };
    EPath ePath = PATH_STYLE;
    // Without the record that grants it control, an extension ignores its timing style and grows
    // in place near the parent's end. The fixed position is stored in the cache because
    // ComputeForGrowth reads it from there.
    if (bExtension && !RecordBool(REC_GROWTH_ALLOW_EXTENSION_CONTROL))
    {
        sCache.m_fAdjustedPosition = c_fExtensionPosition;
        ePath = sParent.m_bHasData ? PATH_IN_PLACE : PATH_NO_PARENT;
    }
    else if (!sParent.m_bHasData || pParent == nullptr)
    {
        ePath = PATH_NO_PARENT;
    }
    const int nStyle = ePath == PATH_STYLE ? RecordInt(REC_GROWTH_TIMING_STYLE) : -1;
    if (ePath == PATH_IN_PLACE || nStyle == GROWTH_IN_PLACE)
    {
        ePath = PATH_IN_PLACE;
    }
    // Parent fields: m_fRadiusScale the grown fraction, m_fEnd the full length, m_fLengthScale the speed
    // scale, m_fStart the start frame, m_fScale the growth scale, m_bFinished an extension, m_fProgress
    // the rate.
    if (ePath == PATH_NO_PARENT)
    {
        // The signed offset is used here, so a negative value starts the branch before frame 0:
        // with -30 it has already been growing for 30 frames at frame 0.
        const float fStart = static_cast<float>(RecordInt(REC_GROWTH_TIMING_OFFSET));
        sCache.m_fGrowthStartFrame = fStart;
        if (G >= fStart && fFull > 0.0f)
        {
            const float m = S * B * (G - fStart) / fFull;
            f = std::clamp(Speed(m), 0.0f, 1.0f);
            bOut = m < 0.0f || m > 1.0f;
        }
    }
    else if (ePath == PATH_IN_PLACE)
    {
        bInPlace = true;
        // Asks the parent for the frame at which it reaches the branch's position, plus the branch
        // radius at the parent's scale, so the parent's tip has passed the joint by that radius.
        // An answer of -1 leaves f at -1, and the branch stays hidden.
        const int nFrame = pParent != nullptr
                               ? pParent->GetFrameForLength(m_fRadius * sParent.m_fScale +
                                                            sParent.m_fEnd * sCache.m_fAdjustedPosition)
                               : -1;
        if (nFrame != -1)
        {
            Elapsed(static_cast<float>(nFrame) + (bExtension ? 0.0f : fOffset));
        }
    }
    else if (nStyle == GROWTH_PARENT)
    {
        bParentStart = true;
        // Length the parent gains per frame, used to turn a length into a number of frames. For a
        // parent 100 long, a timing start of 0.8 and a divisor of 2, the child waits 80 / 2 = 40
        // frames after the parent's start.
        const float fDivisor = sParent.m_fLengthScale * B;
        // A parent that does not grow never lets its children start.
        if (fDivisor != 0.0f && std::isfinite(fDivisor))
        {
            const float fShare = sParent.m_bFinished ? sParent.m_fEnd * c_fExtensionParentStart
                                                     : sParent.m_fEnd * RecordFloat(REC_GROWTH_TIMING_START);
            float fStart = fShare / fDivisor + sParent.m_fStart;
            if (!bExtension)
            {
                fStart += fOffset;
            }
            // The length is measured back from the parent's tip, so children near the tip start
            // first: radius 1 at position 0.9 on a parent 100 long waits for a length of 11. The
            // later of this frame and the timing start wins.
            const float fReach = static_cast<float>(pParent->GetFrameForLength(
                m_fRadius + sParent.m_fEnd - sParent.m_fEnd * sCache.m_fAdjustedPosition));
            Elapsed(std::max(fStart, fReach));
        }
    }
    else if (nStyle == GROWTH_WITH_PARENT)
    {
        bWithParent = true;
        // The branch copies the parent's grown fraction, so both reach full length together. Its
        // rate is the parent's, scaled by the ratio of the two sizes; a parent of size 0 leaves it
        // unscaled.
        f = sParent.m_fRadiusScale;
        sCache.m_fGrowthStartFrame = sParent.m_fStart;
        fRate = sParent.m_fProgress;
        const float fParentSize = pParent->GetSize();
        if (fParentSize > 0.0f)
        {
            fRate *= GetSize() / fParentSize;
        }
        bOut = f < 0.0f || f > 1.0f;
    }
    else
    {
        // An unrecognised style gives share 0, which the caller treats as not grown.
        f = 0.0f;
        bOut = false;
    }

    // Speed noise along the branch's start direction.
    CNoise cNoise(1, RecordFloat(REC_GROWTH_SPEED_NOISE_FREQUENCY));
    // WobbleAndUnfurl uses the seed itself, so doubling it here gives the two noises different
    // seeds whenever the record is not 0.
    cNoise.m_cFastNoise.SetSeed(2 * RecordInt(REC_GROWTH_NOISE_SEED));
    const OrlVec3 Q = sCache.m_vecStartPosition + (sCache.m_matStart * OrlVec3::kUnitZ) * f;
    const float n = cNoise.m_cFastNoise.GetNoise(Q.x, Q.y, Q.z) * c_fNoiseScale;
    const float fNoiseAmount = RecordFloat(REC_GROWTH_SPEED_NOISE_AMOUNT);
    // The last factor maps noise from -0.81..0.81 onto 0..1, so within that range a positive
    // amount can speed growth up but not slow it down. With f = 0.5, amount 0.4, profile 1 and n =
    // 0 the value is 0.5 + 0.5 * 0.4 * 0.5 = 0.6.
    const float fValue =
        f + f * fNoiseAmount *
                EvaluatePropertyProfile(std::clamp(f, 0.0f, 1.0f), REC_GROWTH_SPEED_NOISE_AMOUNT) *
                (n + 0.81f) / 1.62f;
    const float D = std::clamp(fValue, 0.0f, 1.0f);

    if (!bWithParent)
    {
        // The rate is the slope of the speed curve at the grown share. A branch past its end no
        // longer lengthens, so its rate is 0. Elsewhere the slope is taken backwards, or forwards
        // close to 0, which keeps both lookups inside 0..1.
        if (bOut || fValue > 1.0f)
        {
            fRate = 0.0f;
        }
        else if (D > c_fSlopeStep)
        {
            fRate = (Speed(D) - Speed(D - c_fSlopeStep)) / c_fSlopeStep;
        }
        else if (D < 1.0f - c_fSlopeStep)
        {
            fRate = (Speed(D + c_fSlopeStep) - Speed(D)) / c_fSlopeStep;
        }
    }
    return f < 0.0f ? f : D;
}

// Shortens a full spine in place so that it ends at fPercent, interpolating a new end sample when
// the cut falls between two. Samples must be ordered by rising m_fPercent. The list comes back
// empty when the cut lies before the first sample, and keeps its length when it lies at or beyond
// the last.
void CBranchNode::CutSamplesAtPercent(std::vector<CSpineVertex>& vSamples, float fPercent, bool bStretch,
                                      Dravolith::EWindMode eMode)
{
    // Squeezes the whole radius profile into the grown part, so the cut end gets the profile's tip
    // radius. With the cut at 0.6, a sample at 0.3 takes the profile value of 0.5 in place of that
    // of 0.3.
    if (bStretch && fPercent > 0.0f)
    {
        for (CSpineVertex& sSample : vSamples)
        {
            const float fFull = RadiusProfile(sSample.m_fPercent);
            // Where the full branch's profile is 0 there is nothing to taper from: the radius stays.
            if (fFull != 0.0f)
            {
                sSample.m_fRadius *= RadiusProfile(std::min(sSample.m_fPercent / fPercent, 1.0f)) / fFull;
            }
            // Stops after the first sample beyond the cut and not before it: that sample is still
            // needed with its new radius as the far end of the interpolation below.
            if (sSample.m_fPercent > fPercent)
            {
                break;
            }
        }
    }
    std::size_t a = 0;
    while (a < vSamples.size() && !(vSamples[a].m_fPercent > fPercent))
    {
        ++a;
    }
    if (a == vSamples.size())
    {
        return;
    }
    if (a == 0)
    {
        vSamples.clear();
        return;
    }
    const float fBelow = vSamples[a - 1].m_fPercent;
    // The divisor is positive, since sample a lies beyond the cut and sample a - 1 does not.
    // Samples at 0.4 and 0.5 with a cut at 0.45 give t = 0.5. When t is 0 the cut falls on sample
    // a - 1, and a new end would only duplicate it.
    const float t = (fPercent - fBelow) / (vSamples[a].m_fPercent - fBelow);
    if (!(t > 0.0f))
    {
        vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(a), vSamples.end());
        return;
    }
    vSamples[a] = CSpineVertex::Lerp(vSamples[a - 1], vSamples[a], t, eMode);
    vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(a + 1), vSamples.end());
}

// Bends the attached spine sample by sample about its first point, so the base stays on the
// parent. It must run after the branch is moved into place and before the skin is built from the
// samples.
void CBranchNode::WobbleAndUnfurl(std::vector<CSpineVertex>& vSamples, const STimelineData& sTimeline,
                                  const OrlMatrix3& matFetched, float pct, bool bExtension)
{
    const SGrowthCache& sCache = *m_pGrowth;
    const float A = RecordFloat(REC_GROWTH_WOBBLE_AMOUNT);
    const float U = RecordFloat(REC_GROWTH_UNFURL);
    const float fSpan = static_cast<float>(sTimeline.m_uiEndFrame) - sCache.m_fGrowthStartFrame;
    // Share of the time between the branch's start frame and the timeline's end that has passed.
    // It drives the wobble profile, whereas the unfurl curve follows the grown share pct.
    const float e = fSpan != 0.0f ? (sTimeline.m_fGrowthFrame - sCache.m_fGrowthStartFrame) / fSpan : 0.0f;
    if ((A != 0.0f || U != 0.0f) && e > 0.0f && !vSamples.empty() && !sCache.m_vSamples.empty())
    {
        CNoise cNoise(1, RecordFloat(REC_GROWTH_WOBBLE_FREQUENCY));
        cNoise.m_cFastNoise.SetSeed(RecordInt(REC_GROWTH_NOISE_SEED));
        const OrlVec3 Q =
            sCache.m_matStart * OrlVec3(0.0f, 0.0f, sTimeline.m_fGrowthFrame / c_fWobbleFrames) +
            sCache.m_vecStartPosition;
        const float N1 = cNoise.m_cFastNoise.GetNoise(Q.x, Q.y, Q.z) * c_fNoiseScale / c_fWobbleNormal;
        // Swapping the coordinates reads the same noise field at another point, which gives the
        // second axis its own value without a second generator.
        const float N2 = cNoise.m_cFastNoise.GetNoise(Q.y, Q.z, Q.x) * c_fNoiseScale / c_fWobbleNormal;
        const float fWobble = c_fWobbleDegrees * A *
                              EvaluatePropertyProfile(std::clamp(e, 0.0f, 1.0f), REC_GROWTH_WOBBLE_AMOUNT);
        const float fAngle1 = fWobble * N1;
        const float fAngle2 = fWobble * N2;
        const OrlVec3 vecAxis1 = sCache.m_matStart * OrlVec3::kUnitY;
        const OrlVec3 vecAxis2 = sCache.m_matStart * OrlVec3::kUnitX;
        const OrlVec3 F0 = vSamples.front().m_vPosition;
        const OrlVec3 d0 = Normalized(vSamples.front().m_mFrame * OrlVec3::kUnitZ);
        const OrlVec3 dF = Normalized(matFetched * OrlVec3::kUnitZ);
        // Unfurling turns the branch from its own start direction towards the direction fetched
        // from the parent. U scales the angle between them, and the cross product below is the
        // axis of that turn.
        const float K = U * d0.AngleTo(dF);
        const OrlVec3 vecUnfurl = Normalized(d0.Cross(dF));
        const float fUnfurlCurve = EvaluatePropertyProfile(std::clamp(pct, 0.0f, 1.0f), REC_GROWTH_UNFURL);
        const float fFullLength = sCache.m_vSamples.back().m_fLength;
        for (CSpineVertex& sSample : vSamples)
        {
            OrlMatrix3 R(true);
            // An extension fetches no frame from its parent, so matFetched gives it no parent
            // direction to curl towards. A zero axis, from parallel directions, is skipped as
            // well.
            if (K > 0.0f && !bExtension && vecUnfurl.LengthSquared() > 0.0f)
            {
                // The turn grows along the spine, from once the angle at percent 0 to twice at
                // percent 1, which curls the branch and does not merely tilt it.
                R.Rotate(vecUnfurl, fUnfurlCurve * K * (1.0f + sSample.m_fPercent));
            }
            // The wobble grows with the square of the distance from the base: a sample at half the
            // full length gets a quarter of the angle. As the full length is the measure, a young,
            // short branch wobbles little.
            const float q = fFullLength > 0.0f
                                ? (sSample.m_fLength / fFullLength) * (sSample.m_fLength / fFullLength)
                                : 0.0f;
            R.Rotate(vecAxis1, fAngle1 * q);
            R.Rotate(vecAxis2, fAngle2 * q);
            sSample.m_vPosition = R * (sSample.m_vPosition - F0) + F0;
            sSample.m_mFrame = R * sSample.m_mFrame;
        }
    }
}

// One growth step for this node: find the grown share, locate the start on the parent, cut the
// cached spine, attach it, bend it and rebuild the skin. Each step starts again from the cache, so
// it does not depend on the previous frame's shape. Whenever a stage cannot go on, the node is
// marked as not grown and its data is cleared.
void CBranchNode::ComputeForGrowth()
{
    const CSpineOrderPass cSpineOrder(*this);
    const auto Hide = [this]()
    {
        m_bNotGrown.store(true);
        ClearBranchData();
    };
    // The children ask for their start frames after this step, hidden or not.
    SampleSpeedCrossings();
    if (RecordBool(REC_DECORATOR_ENABLED))
    {
        ReportNewMessage(static_cast<EMessage>(c_nMsgShellGrowth));
        Hide();
        return;
    }
    if (m_pGrowth == nullptr || !m_pGrowth->m_bValidAtFullGrowth)
    {
        Hide();
        return;
    }
    SGrowthCache& sCache = *m_pGrowth;
    if (m_pGrowthState == nullptr)
    {
        m_pGrowthState = std::make_unique<SGrowthState>();
    }
    SGrowthState& sState = *m_pGrowthState;
    // The flag may still be set from an earlier step at which the branch was hidden, so it is
    // reset before this frame is judged.
    m_bNotGrown.store(false);
    m_fGrowthScale = 1.0f;
    CNode* pParent = GetNodeParent();
    const SGrowthProgress P = pParent != nullptr ? pParent->GetGrowthProgress() : SGrowthProgress();
    const CNodeModelHost* pModel = GetModelHost();
    const STimelineData sTimeline = pModel != nullptr ? pModel->GetTimelineData() : STimelineData();
    const Dravolith::EWindMode eMode = SBranchWindData::GetDefaultMode();

    bool bInPlace = false;
    bool bParentStart = false;
    bool bWithParent = false;
    float fRate = 0.0f;
    float pct = ComputeGrowthPercent(sTimeline, P, bInPlace, bParentStart, fRate, bWithParent);
    sState.m_fRate = fRate;
    if (pct <= 0.0f)
    {
        m_bNotGrown.store(true);
    }
    // A hidden parent hides its children too, whatever their own timing says. Its flag can be read
    // here because the parent's level has already finished.
    if (m_bNotGrown.load() || (pParent != nullptr && pParent->m_bNotGrown.load()) ||
        sCache.m_vSamples.empty())
    {
        sState.m_fPercent = 0.0f;
        Hide();
        return;
    }

    // The weld can be dropped further down for this frame. The value is kept so that the exits
    // below can restore it and the next step can try the weld again.
    const bool bWelded = m_bWelded;
    const bool bExtension = m_bExtension.load();
    m_fGrowthScale = P.m_fScale;
    float W = sCache.m_fAdjustedPosition;
    if (bParentStart && !bInPlace)
    {
        // In the parent timing a child keeps its distance from the moving tip. At position 0.9 on
        // a parent that is half grown, it sits at 0.9 - 0.5 = 0.4 and slides out to 0.9 as the
        // parent completes.
        W = W - (1.0f - P.m_fRadiusScale);
        if (P.m_bFinished)
        {
            pct *= P.m_fRadiusScale;
        }
    }
    else if (!bInPlace)
    {
        // Here the child keeps its relative place on the grown part: position 0.5 on a parent
        // grown to 0.4 attaches at 0.2 of the full length. In-place growth skips both adjustments
        // and uses the final position directly.
        W *= P.m_fRadiusScale;
    }
    sState.m_fPercent = pct;

    OrlVec3 vecFetched(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matFetched(true);
    OrlVec3 vecGrowth(0.0f, 0.0f, 0.0f);
    // An extension takes its place from the parent's last sample further down. Other branches need
    // a point on the parent's spine, and hide while the parent has not grown that far.
    if (!bExtension)
    {
        if (pParent == nullptr || !pParent->FetchGrowthStartData(W, sCache.m_fAdjustedAngle, m_nAnchorIndex,
                                                                 vecFetched, matFetched, vecGrowth))
        {
            Hide();
            m_bWelded = bWelded;
            return;
        }
    }
    ApplyPositionAndRotationOffsets(vecFetched, matFetched);
    sState.m_vecGrownStartPosition = vecFetched;

    std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    // Works on a copy: the cut, the turns and the wind factors below change the samples, and doing
    // so in the cache would add up from frame to frame.
    vSamples = sCache.m_vSamples;
    CutSamplesAtPercent(vSamples, pct, RecordInt(REC_GROWTH_RADIUS_STYLE) == GROWTH_STRETCH_PROFILE, eMode);

    // The weld lead-in keeps its count of samples, spread between the base and the cut end.
    if (m_pWeldData != nullptr && m_bWelded && !vSamples.empty())
    {
        const int w = std::max(0, m_pWeldData->m_nWeldSamples);
        // Too short a spine is rebuilt to exactly w + 2 samples. For w = 2 they lie at 0, 0.25,
        // 0.5 and 1 between the first and last.
        if (static_cast<int>(vSamples.size()) <= w + 1)
        {
            // Copied by value, because assign replaces the elements that references would point
            // to.
            const CSpineVertex sFirst = vSamples.front();
            const CSpineVertex sLast = vSamples.back();
            vSamples.assign({sFirst, sLast});
            for (int i = 1; i <= w; ++i)
            {
                vSamples.insert(vSamples.begin() + i,
                                CSpineVertex::Lerp(sFirst, sLast,
                                                   static_cast<float>(i) / static_cast<float>(w + 2), eMode));
            }
        }
    }

    // Motion passed on by the parent at the joint. It is added to every sample's own growth, and
    // the children fetch the sum in turn, so motion accumulates from the root outwards.
    OrlVec3 g0 = vecGrowth;
    if (bExtension)
    {
        g0 = OrlVec3(0.0f, 0.0f, 0.0f);
        if (const CSpineVertex* pEnd =
                dvkind::LastSample(dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0)))
        {
            g0 = pEnd->m_vGrowth;
        }
    }
    const float S = RecordFloat(REC_GROWTH_SPEED_SCALE);
    const float B = sTimeline.m_fBranchRate;
    const int nStyle = RecordInt(REC_GROWTH_TIMING_STYLE);
    for (std::size_t k = 0; k < vSamples.size(); ++k)
    {
        OrlVec3 vecG(0.0f, 0.0f, 0.0f);
        // The growth direction runs from the previous sample, so the first one has none of its own
        // and carries the parent's motion alone. The speed rises with the sample's share of the
        // length.
        if (k > 0 && sState.m_fPercent > 0.0f && m_fLength > 0.0f)
        {
            float s = vSamples[k].m_fLength / m_fLength * fRate;
            if (nStyle != GROWTH_WITH_PARENT)
            {
                s *= S * B;
            }
            vecG = Normalized(vSamples[k].m_vPosition - vSamples[k - 1].m_vPosition) * s;
        }
        vSamples[k].m_vGrowth = vecG + g0;
    }

    // Growth wind: the first branch of each wind level on the path from the root sets that level's factor.
    const SGrowthWind sParentWind = pParent != nullptr ? pParent->GetGrowthWind() : SGrowthWind();
    const int nBits = static_cast<int>(sParentWind.m_afValues[4]);
    for (int i = 0; i < 4; ++i)
    {
        sState.m_afWindFactors[static_cast<std::size_t>(i)] = sParentWind.m_afValues[i];
        sState.m_abWindSet[static_cast<std::size_t>(i)] = (nBits & (1 << i)) != 0;
    }
    // Wind levels count from 1 and the arrays from 0. A branch whose level is outside 1 to 4 just
    // passes on the inherited factors.
    const int L = GetBranchWindLevel() - 1;
    if (L >= 0 && L <= 3 && !sState.m_abWindSet[static_cast<std::size_t>(L)])
    {
        sState.m_abWindSet[static_cast<std::size_t>(L)] = true;
        // The high power holds wind back until the branch is nearly complete: about 0.004 at half
        // growth and 0.43 at 0.9.
        sState.m_afWindFactors[static_cast<std::size_t>(L)] = std::pow(pct, 8.0f);
    }
    for (CSpineVertex& sSample : vSamples)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Scales entries 2, 5, 8 and 11 of the wind data, one for each wind level.
            sSample.m_sWindData.m_afData[2 + 3 * i] *= sState.m_afWindFactors[static_cast<std::size_t>(i)];
        }
    }

    const int nSkinType = RecordEnumeration(REC_SKIN_TYPE);
    // Extensions with a subdivision skin take the same route as ordinary branches. Other
    // extensions are joined to the parent's end sample in the second block.
    if (!vSamples.empty() &&
        (!bExtension || nSkinType == SKIN_SUBD_RECTANGULAR || nSkinType == SKIN_SUBD_ARBITRARY))
    {
        m_fGrowthScale *= EvaluatePropertyProfile(pct, REC_GROWTH_RADIUS);
        const OrlMatrix3 R0 = sCache.m_matStartCorrection * matFetched;
        const OrlVec3 a = sCache.m_matInitialOrientation * OrlVec3::kUnitZ;
        const OrlVec3 b = R0 * OrlVec3::kUnitZ;
        OrlMatrix3 M(true);
        const float fAngle = a.AngleTo(b);
        if (fAngle > c_fSmallestGrowthTurn)
        {
            // Turns the cached spine towards the direction the grown parent gives it, less the
            // smoothing: 30 degrees with smoothing 0.25 becomes 22.5. At smoothing 1 the branch
            // keeps its fully grown direction.
            M = TurnAbout(a, b, fAngle * (1.0f - RecordFloat(REC_GROWTH_SMOOTHING)));
        }
        OrlVec3 d = vecFetched - sCache.m_vecStartPosition;
        if (m_bWelded)
        {
            // A welded spine may begin away from the fetched point. The thinner the parent still
            // is, the closer its first sample is pulled to that point: at parent scale 0.25 by
            // three quarters of the gap, at scale 1 not at all.
            d = d + (vecFetched - (vSamples.front().m_vPosition + d)) * (1.0f - P.m_fScale);
        }
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_vPosition = sSample.m_vPosition + d;
        }
        // Taken after the move, so the turn pivots on the new start and leaves it in place.
        const OrlVec3 F0 = vSamples.front().m_vPosition;
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_vPosition = M * (sSample.m_vPosition - F0) + F0;
            sSample.m_mFrame = M * sSample.m_mFrame;
        }
        if (sCache.m_pWeldRingCache != nullptr &&
            !ComputeGrowthWeldRingFromCache(M, pParent != nullptr ? pParent->GetWeldParent() : nullptr))
        {
            // Without a usable weld ring the branch is built unwelded for this frame.
            m_bWelded = false;
        }
    }
    else if (!vSamples.empty())
    {
        const CSpineVertex* pEnd = dvkind::LastSample(dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0));
        m_fGrowthScale = 1.0f;
        // The extension takes the parent's scale as it is, without its own growth radius profile,
        // so the thickness does not jump at the seam.
        sState.m_fExtensionScale = P.m_fScale;
        m_fGrowthScale = sState.m_fExtensionScale;
        if (pEnd != nullptr)
        {
            const CSpineVertex& sEnd = *pEnd;
            sState.m_fExtensionRadius = sEnd.m_fRadius;
            const OrlVec3 T = sEnd.m_vPosition;
            const OrlVec3 F0 = vSamples.front().m_vPosition;
            const OrlVec3 u = sEnd.m_mFrame * OrlVec3::kUnitZ;
            const OrlVec3 v = sCache.m_matParentEnd * OrlVec3::kUnitZ;
            OrlMatrix3 M(true);
            const float fAngle = u.AngleTo(v);
            if (fAngle > c_fSmallestExtensionTurn)
            {
                // The axis is u x v, so the negative angle carries v, the parent's end direction
                // at full growth, onto u, its direction now. The extension follows however far the
                // parent's end has turned.
                M = TurnAbout(u, v, -fAngle);
            }
            for (CSpineVertex& sSample : vSamples)
            {
                // Subtracting the old start and adding T puts the first sample exactly on the
                // parent's end.
                sSample.m_vPosition = M * (sSample.m_vPosition - F0) + T;
                sSample.m_mFrame = M * sSample.m_mFrame;
                sSample.m_mFrame.RotateZ(sCache.m_fExtensionRoll);
            }
        }
    }

    WobbleAndUnfurl(vSamples, sTimeline, matFetched, pct, bExtension);

    // A spine needs two samples to have a direction and a length; with fewer the branch is hidden.
    if (vSamples.size() >= 2)
    {
        m_bNotGrown.store(false);
        if (nSkinType != SKIN_SPINE_ONLY)
        {
            // The flag and the radius scale are set just around this call, so ComputeBranch can
            // tell a grown rebuild from a full compute.
            m_bGrowing = true;
            m_fGrowthRadiusScale = m_fGrowthScale;
            ComputeBranch(m_cLod0, 0.0f, 0, nullptr);
            m_bGrowing = false;
            // The scale lives only for the grown rebuild: the sampling of a later full compute multiplies
            // every radius by it, and the children take their radii from those.
            m_fGrowthRadiusScale = 1.0f;
        }
    }
    else
    {
        Hide();
    }
    m_bWelded = bWelded;
}
