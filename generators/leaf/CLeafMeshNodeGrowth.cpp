// Leaf growth along the timeline and the leaf's season clock. The frame and skin passes compute the
// fully grown leaf and keep what growth needs in the growth record; each growth step places the leaf on
// its parent's grown surface, sizes it, turns it from its anchor's frame towards its full frame, wobbles
// it and rebuilds LOD 0. The model's growth pass runs one tree level at a time in parallel: a step writes
// only its own node and reads its parent, which the level above finished.

#include "generators/kind/GrowthOpeningRows.h"
#include "generators/kind/SeasonLight.h"
#include "generators/kind/TemplateValues.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/STimelineData.h"

#include "framework/CNoise.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The wobble noise moves through its field by the growth time over this many frames.
constexpr float c_fWobbleFrames = 300.0f;
constexpr float c_fWobbleDegrees = 20.0f;
constexpr float c_fWobbleNormal = 0.6f;
// Step of the slope of the speed curve.
constexpr float c_fSlopeStep = 0.001f;

enum ETimingStyle
{
    TIMING_IN_PLACE = 0,
    TIMING_PARENT = 1,
    TIMING_PARENTS_START_AND_END = 2
};

// a + (b - a) × t, element by element.
OrlMatrix3 Blend(const OrlMatrix3& a, const OrlMatrix3& b, float t)
{
    OrlMatrix3 mat(false);
    for (int e = 0; e < 9; ++e)
    {
        mat[e] = a[e] + (b[e] - a[e]) * t;
    }
    return mat;
}

// Whether the skin holds what CSkin::Clear leaves: no vertices, corners or buffer range.
bool IsCleared(const CSkin& cSkin)
{
    return cSkin.GetNumVertices() == 0 && cSkin.GetNumIndices() == 0 && cSkin.GetNumQuadIndices() == 0 &&
           cSkin.GetBufferFirstIndex() == 0 && cSkin.GetBufferEndIndex() == 0 &&
           cSkin.GetBufferFirstVertex() == 0 && cSkin.GetBufferEndVertex() == 0;
}

// Whether the level holds what CLeafMeshNode::Clear leaves.
bool IsCleared(const CLeafMeshNode::SLod& sLod)
{
    return IsCleared(sLod.m_cFrontSkin) && IsCleared(sLod.m_cBackSkin) && sLod.m_nMeshLod == 0 &&
           !sLod.m_bDead;
}

CSplineProperty* Curve(const CNode::PropertyList& vProperties, int nRecord)
{
    return static_cast<std::size_t>(nRecord) < vProperties.size()
               ? dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)])
               : nullptr;
}
} // namespace

// --- Growth progress and timing ------------------------------------------------------------------------

bool CLeafMeshNode::SGrowthRecord::SSpeedNoise::Holds(int nSeed, float fFrequency,
                                                      const OrlVec3& vecPoint) const
{
    static_assert(sizeof(OrlVec3) == 3 * sizeof(float), "a point is compared as its three words");
    return m_bSet && m_nSeed == nSeed && std::memcmp(&m_fFrequency, &fFrequency, sizeof(float)) == 0 &&
           std::memcmp(&m_vecPoint, &vecPoint, sizeof(OrlVec3)) == 0;
}

CNode::SGrowthProgress CLeafMeshNode::GetGrowthProgress()
{
    SGrowthProgress sProgress;
    if (m_pGrowth == nullptr)
    {
        return sProgress;
    }
    sProgress.m_bHasData = true;
    sProgress.m_fRadiusScale = m_pGrowth->m_fFullSize != 0.0f ? 1.0f : 0.0f;
    sProgress.m_fRadiusStart = GetSize();
    sProgress.m_fEnd = m_pGrowth->m_fFullSize;
    sProgress.m_fLengthScale = RecordFloat(REC_GROWTH_SPEED);
    sProgress.m_fStart = m_pGrowth->m_fStartFrame;
    sProgress.m_fProgress = m_pGrowth->m_fPassedOn;
    return sProgress;
}

float CLeafMeshNode::ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent,
                                          bool& bInPlace, bool& bParentTiming)
{
    const float fPercent = NoisedGrowthPercent(sTimeline, sParent, bInPlace, bParentTiming);
    // A leaf without a record or of no full size has no transitions either.
    if (m_pGrowth != nullptr && m_pGrowth->m_fFullSize > 0.0f)
    {
        TakeGrowthTransitions(fPercent);
    }
    return fPercent;
}

void CLeafMeshNode::TakeGrowthTransitions(float fPercent)
{
    m_pGrowth->m_fCurl = RecordFloat(REC_GROWTH_CURL) * RecordProfile(REC_GROWTH_CURL, fPercent);
    m_pGrowth->m_fFold = RecordFloat(REC_GROWTH_FOLD) * RecordProfile(REC_GROWTH_FOLD, fPercent);
}

float CLeafMeshNode::NoisedGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent,
                                         bool& bInPlace, bool& bParentTiming)
{
    if (m_pGrowth == nullptr)
    {
        return 0.0f;
    }
    SGrowthRecord& sGrowth = *m_pGrowth;
    sGrowth.m_bSynchronised = false;
    const float D = sGrowth.m_fFullSize;
    if (!(D > 0.0f))
    {
        return 0.0f;
    }
    const float S = RecordFloat(REC_GROWTH_SPEED);
    const float T = sTimeline.m_fGrowthFrame;
    const float fOffset = static_cast<float>(RecordInt(REC_GROWTH_OFFSET));
    const auto Elapsed = [&](float fStart)
    {
        if (!(T > fStart))
        {
            return -1.0f;
        }
        const float x = S * sTimeline.m_fLeafRate * (T - fStart) / D;
        return std::clamp(RecordProfile(REC_GROWTH_SPEED, std::clamp(x, 0.0f, 1.0f)), 0.0f, 1.0f);
    };

    CNode* pParent = GetNodeParent();
    float c = -1.0f;
    if (!sParent.m_bHasData || pParent == nullptr)
    {
        sGrowth.m_fStartFrame = fOffset;
        c = Elapsed(sGrowth.m_fStartFrame);
    }
    else
    {
        switch (RecordInt(REC_GROWTH_TIMING_STYLE))
        {
            case TIMING_IN_PLACE:
            {
                bInPlace = true;
                const float fStart =
                    static_cast<float>(pParent->GetFrameForLength(sParent.m_fEnd * sGrowth.m_fPercent)) +
                    fOffset;
                sGrowth.m_fStartFrame = fStart;
                c = fStart == -1.0f ? -1.0f : Elapsed(fStart);
                break;
            }
            case TIMING_PARENT:
            {
                bParentTiming = true;
                const float fDivisor = sParent.m_fLengthScale * sTimeline.m_fBranchRate;
                // A parent that does not grow never lets its leaves start.
                if (fDivisor != 0.0f && std::isfinite(fDivisor))
                {
                    float fStart = std::max(0.0f, RecordFloat(REC_GROWTH_START) * sParent.m_fEnd) / fDivisor +
                                   sParent.m_fStart + fOffset;
                    const float fReach = static_cast<float>(
                        pParent->GetFrameForLength(sParent.m_fEnd - sGrowth.m_fPercent * sParent.m_fEnd));
                    fStart = std::max(fStart, fReach);
                    sGrowth.m_fStartFrame = fStart;
                    c = Elapsed(fStart);
                }
                break;
            }
            case TIMING_PARENTS_START_AND_END:
            {
                c = sParent.m_fRadiusScale;
                sGrowth.m_fStartFrame = sParent.m_fStart;
                sGrowth.m_fPassedOn = sParent.m_fProgress;
                const float fParentSize = pParent->GetSize();
                if (fParentSize > 0.0f)
                {
                    sGrowth.m_fPassedOn *= GetSize() / fParentSize;
                }
                sGrowth.m_bSynchronised = true;
                break;
            }
            default:
                c = 0.0f;
                break;
        }
    }

    // Speed noise along the node's start direction, sampled again only at another point or setting.
    const float fFrequency = RecordFloat(REC_GROWTH_SPEED_FREQUENCY);
    const int nSeed = 2 * RecordInt(REC_GROWTH_SEED);
    CNoise cNoise(1, fFrequency);
    const OrlVec3 P = sGrowth.m_matNoise * OrlVec3(0.0f, 0.0f, c) + sGrowth.m_vecNoiseOffset;
    SGrowthRecord::SSpeedNoise& sKept = sGrowth.m_sSpeedNoise;
    if (!sKept.Holds(nSeed, fFrequency, P))
    {
        cNoise.m_cFastNoise.SetSeed(nSeed);
        sKept.m_bSet = true;
        sKept.m_nSeed = nSeed;
        sKept.m_fFrequency = fFrequency;
        sKept.m_vecPoint = P;
        sKept.m_fValue = cNoise.m_cFastNoise.GetNoise(P.x, P.y, P.z);
    }
    const float n = sKept.m_fValue;
    const float fAmount = RecordFloat(REC_GROWTH_SPEED_AMOUNT);
    const float fCurve = RecordProfile(REC_GROWTH_SPEED_AMOUNT, std::clamp(c, 0.0f, 1.0f));
    return std::clamp(fAmount * c * fCurve * ((n * cNoise.m_fAmplitude + 0.81f) / 1.62f) + c, 0.0f, 1.0f);
}

// --- The growth step -----------------------------------------------------------------------------------

void CLeafMeshNode::ComputeForGrowth()
{
    // The flag is read by the children's steps, which run after this wave's loop has joined: the stores
    // need no ordering of their own (an ordered store would wait for the skin's writes to finish).
    // A leaf hidden frame after frame finds its level already cleared: it reads it and leaves its lines
    // unwritten.
    const auto Hide = [this]()
    {
        m_bNotGrown.store(true, std::memory_order_relaxed);
        if (!IsCleared(m_sLod0))
        {
            Clear(m_sLod0);
        }
    };
    m_bNotGrown.store(false, std::memory_order_relaxed);
    if (m_pGrowth == nullptr || !m_pGrowth->m_bActive || m_bEliminatedDuringCollision.load())
    {
        Hide();
        return;
    }
    // A leaf on a parent that has not grown stays hidden whatever its own percent: the percent, its
    // timing and the growth's curl and fold are only read while the leaf grows (by its own step and by
    // the children's, which hide under a hidden parent too).
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr || pParent->m_bNotGrown.load(std::memory_order_relaxed))
    {
        Hide();
        return;
    }
    SGrowthRecord& sGrowth = *m_pGrowth;
    // The model's timeline read in place (a copy would allocate for every leaf of every frame).
    const CNodeModelHost* pModel = GetModelHost();
    const std::unique_ptr<STimelineData> pNoModel =
        pModel == nullptr ? std::make_unique<STimelineData>() : nullptr;
    const STimelineData& sTimeline = pModel != nullptr ? pModel->GetTimelineData() : *pNoModel;
    const SGrowthProgress sParent = pParent->GetGrowthProgress();
    bool bInPlace = false;
    bool bParentTiming = false;
    // The growth's curl and fold are taken only for a leaf that grows.
    const float fPercent = NoisedGrowthPercent(sTimeline, sParent, bInPlace, bParentTiming);
    sGrowth.m_fGrowthPercent = fPercent;
    if (!(fPercent > 0.0f))
    {
        Hide();
        return;
    }
    TakeGrowthTransitions(fPercent);

    // Where the grown parent holds the leaf now.
    const float fFraction = sParent.m_fRadiusScale;
    float fAt = sGrowth.m_fPercent * fFraction;
    if (bInPlace)
    {
        fAt = fFraction > 0.0f ? sGrowth.m_fPercent / fFraction : sGrowth.m_fPercent;
    }
    else if (bParentTiming)
    {
        fAt = sGrowth.m_fPercent - (1.0f - fFraction);
    }
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 M(true);
    OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
    if (!pParent->FetchGrowthStartData(fAt, sGrowth.m_fAngle, m_nAnchorIndex, vecPosition, M, vecAnchor))
    {
        Hide();
        return;
    }
    ApplyPositionAndRotationOffsets(vecPosition, M);
    if (m_nAnchorIndex < 0)
    {
        M.Rotate(OrlVec3::kUnitZ, sGrowth.m_fAngle * 360.0f);
    }
    m_vecLeafPosition = vecPosition;
    m_fLeafSize = sGrowth.m_fFullSize * RecordProfile(REC_GROWTH_SIZE, fPercent);

    const OrlMatrix3 F = M * sGrowth.m_matRelative;
    if (m_nAnchorIndex >= 0)
    {
        M.RotateY(90.0f);
    }
    M.RotateX(RecordFloat(REC_GROWTH_ORIENTATION) * 90.0f);
    if (RecordBool(REC_WELD))
    {
        m_vecLeafPosition =
            m_vecLeafPosition + (F * sGrowth.m_matInverseLeaf) *
                                    (sGrowth.m_vecSlideDirection * sGrowth.m_fSlideLength * sParent.m_fScale);
    }
    M = Blend(M, F, RecordProfile(REC_GROWTH_ORIENTATION, fPercent));
    M.OrthoNormalize();
    M = Blend(M, sGrowth.m_matFull, RecordFloat(REC_GROWTH_SMOOTHING));

    // Wobble, fading along the leaf's own growth span; a span of no frames has none.
    const float A = RecordFloat(REC_GROWTH_WOBBLE_AMOUNT);
    const float fSpan = static_cast<float>(sTimeline.m_uiEndFrame) - sGrowth.m_fStartFrame;
    if (A != 0.0f && fSpan != 0.0f)
    {
        const float T = sTimeline.m_fGrowthFrame;
        const float q = (T - sGrowth.m_fStartFrame) / fSpan;
        if (q > 0.0f && std::isfinite(q))
        {
            CNoise cNoise(1, RecordFloat(REC_GROWTH_WOBBLE_FREQUENCY));
            cNoise.m_cFastNoise.SetSeed(RecordInt(REC_GROWTH_SEED));
            const OrlVec3 P =
                sGrowth.m_matNoise * OrlVec3(0.0f, 0.0f, T / c_fWobbleFrames) + sGrowth.m_vecNoiseOffset;
            const float sx = cNoise.m_cFastNoise.GetNoise(P.x, P.y, P.z);
            const float sy = cNoise.m_cFastNoise.GetNoise(P.y, P.z, P.x);
            const float w = RecordProfile(REC_GROWTH_WOBBLE_AMOUNT, q) * A * c_fWobbleDegrees;
            M.RotateX(w * (sx * cNoise.m_fAmplitude / c_fWobbleNormal));
            M.RotateY(w * (sy * cNoise.m_fAmplitude / c_fWobbleNormal));
        }
    }

    m_bGrowing = true;
    ComputeLeafMesh(m_nMeshId, m_sLod0, 0.0f, M, m_fSeasonPercent, m_vecUp, vecAnchor);
    m_bGrowing = false;
}

float CLeafMeshNode::GrowthRate(float fLeafRate)
{
    if (m_pGrowth == nullptr)
    {
        return 0.0f;
    }
    const float p = m_pGrowth->m_fGrowthPercent;
    const auto f = [this](float x) { return RecordProfile(REC_GROWTH_SPEED, std::clamp(x, 0.0f, 1.0f)); };
    float fSlope = 0.0f;
    if (p > c_fSlopeStep)
    {
        fSlope = (f(p) - f(p - c_fSlopeStep)) / c_fSlopeStep;
    }
    else if (p < 1.0f - c_fSlopeStep)
    {
        fSlope = (f(p + c_fSlopeStep) - f(p)) / c_fSlopeStep;
    }
    return RecordFloat(REC_GROWTH_SPEED) * fLeafRate * fSlope;
}

bool CLeafMeshNode::FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                                         OrlMatrix3& matOrientation, OrlVec3& /*vecGrowth*/)
{
    OrlMatrix3 matBase(true);
    float fDistance = 0.0f;
    float fScale = 0.0f;
    return ComputeAnchorPoint(fPercent, fAngle, nAnchorIndex, vecPosition, matOrientation, matBase, fDistance,
                              fScale, nullptr, 0, nullptr, true);
}

// --- Wizard ----------------------------------------------------------------------------------------------

void CLeafMeshNode::GrowthWizard(const PropertyList& vProperties, bool bInPlace, int /*nUnused*/)
{
    for (int nRecord :
         {REC_GROWTH_SPEED, REC_GROWTH_SMOOTHING, REC_GROWTH_START, REC_GROWTH_SIZE, REC_GROWTH_ORIENTATION,
          REC_GROWTH_CURL, REC_GROWTH_FOLD, REC_GROWTH_OFFSET, REC_GROWTH_WOBBLE_AMOUNT,
          REC_GROWTH_WOBBLE_FREQUENCY, REC_GROWTH_SPEED_AMOUNT, REC_GROWTH_SPEED_FREQUENCY})
    {
        dvkind::ResetParentCurvesToMax(Curve(vProperties, nRecord));
    }
    CSplineProperty* pSpeed = Curve(vProperties, REC_GROWTH_SPEED);
    dvkind::SetValues(pSpeed, 0.75f, 0.25f);
    dvkind::SetProfilePreset(pSpeed, OrlBezierSpline::PRESET_S_CURVE);
    dvkind::SetValue(Curve(vProperties, REC_GROWTH_SMOOTHING), 0.2f);
    // Timing, start, size, orientation, curl and fold opening up as the leaf grows, and the offset.
    dvkind::SetGrowthOpeningRows<CLeafMeshNode>(vProperties, bInPlace ? TIMING_IN_PLACE : TIMING_PARENT);
    CSplineProperty* pWobble = Curve(vProperties, REC_GROWTH_WOBBLE_AMOUNT);
    dvkind::SetValues(pWobble, 0.1f, 0.05f);
    dvkind::SetProfilePreset(pWobble, OrlBezierSpline::PRESET_EXP_DECAY);
    dvkind::SetValue(Curve(vProperties, REC_GROWTH_WOBBLE_FREQUENCY), 2.0f);
    CSplineProperty* pNoise = Curve(vProperties, REC_GROWTH_SPEED_AMOUNT);
    dvkind::SetValues(pNoise, 0.5f, 0.1f);
    dvkind::SetProfilePreset(pNoise, OrlBezierSpline::PRESET_EXP_DECAY);
    dvkind::SetValue(Curve(vProperties, REC_GROWTH_SPEED_FREQUENCY), 5.0f);
}

// --- Seasons ---------------------------------------------------------------------------------------------

float CLeafMeshNode::GetSeasonPercent(bool& bDropped, bool& bGone)
{
    float fOffset = RecordFloat(REC_SEASON_START_OFFSET) + GetEffectiveSeasonOffset();
    fOffset +=
        dvkind::NodeSeasonLightOffset(*this, m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION));
    const CNodeModelHost* pModel = GetModelHost();
    const float fSeason = pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f;
    const bool bShowDropped = pModel != nullptr && pModel->GetTimelineData().m_bSeasonShowDroppedLeaves;
    const float fPercent = std::clamp(RecordFloat(REC_SEASON_TIME_SCALE) * fSeason + fOffset, 0.0f, 1.0f);
    const float fDrop = RecordFloat(REC_SEASON_DROP_TIME);
    if (fPercent > fDrop)
    {
        bDropped = true;
    }
    bGone = fPercent > fDrop + RecordFloat(REC_SEASON_GROUND_DURATION) || (bDropped && !bShowDropped);
    return fPercent;
}

OrlVec3 CLeafMeshNode::ComputeAnatomicalAnchor(int nLevels, float fOffset)
{
    return dvkind::AnatomicalAnchor(*this, nLevels,
                                    m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION), fOffset);
}
