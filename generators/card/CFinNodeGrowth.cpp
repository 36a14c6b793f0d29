// Fin growth along the timeline and the fin's season clock. The skin pass keeps in the growth record what
// the fully grown fin was built with; each growth step finds how far the fin has grown by its timing
// style, places it where the grown parent holds it and rebuilds LOD 0 smaller, turned and curled by the
// transitions. A parent that does not grow never lets its fins start. The model's growth pass runs one
// tree level at a time: a step writes only its own node and reads its parent, which the level above
// finished.
#include "generators/card/CFinNode.h"
#include "generators/kind/GrowthOpeningRows.h"
#include "generators/kind/SeasonLight.h"
#include "generators/kind/TemplateValues.h"

#include "model/node/CNodeHost.h"
#include "model/node/STimelineData.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
CSplineProperty* Curve(const CNode::PropertyList& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)])
               : nullptr;
}
} // namespace

// --- Growth timing -------------------------------------------------------------------------------------

float CFinNode::ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent,
                                     bool& bInPlace, bool& bFromParent)
{
    if (m_pGrowth == nullptr)
    {
        return 0.0f;
    }
    SGrowthRecord& sGrowth = *m_pGrowth;
    sGrowth.m_bParentTimed = false;
    sGrowth.m_fGrowthAmount = 0.0f;
    const float fSize = sGrowth.m_fSize;
    if (!(fSize > 0.0f))
    {
        return 0.0f;
    }
    const float fSpeed = RecordFloat(REC_GROWTH_SPEED);
    const float T = sTimeline.m_fGrowthFrame;
    const float fRate = sTimeline.m_fLeafRate;
    const float fOffset = static_cast<float>(RecordInt(REC_GROWTH_OFFSET));
    const auto S = [this](float x) { return Profile(REC_GROWTH_SPEED, x); };
    // The share grown since fStart, or -1 before it.
    const auto Since = [&](float fStart, bool bClamp)
    {
        if (!(T > fStart))
        {
            return -1.0f;
        }
        const float x = (T - fStart) * fSpeed * fRate / fSize;
        return S(bClamp ? std::clamp(x, 0.0f, 1.0f) : x);
    };

    CNode* pParent = GetNodeParent();
    float fResult = 0.0f;
    float fStart = 0.0f;
    if (!sParent.m_bHasData || pParent == nullptr)
    {
        fStart = fOffset;
        fResult = Since(fStart, true);
    }
    else
    {
        switch (RecordEnumeration(REC_GROWTH_TIMING_STYLE))
        {
            case TIMING_IN_PLACE:
            {
                bInPlace = true;
                fStart =
                    static_cast<float>(pParent->GetFrameForLength(sParent.m_fEnd * sGrowth.m_fStartPercent)) +
                    fOffset;
                fResult = fStart == -1.0f ? -1.0f : Since(fStart, false);
                break;
            }
            case TIMING_PARENT:
            {
                bFromParent = true;
                const float fDivisor = sParent.m_fLengthScale * sTimeline.m_fBranchRate;
                // A parent that does not grow never lets its fins start.
                if (fDivisor == 0.0f || !std::isfinite(fDivisor))
                {
                    fResult = -1.0f;
                    fStart = -1.0f;
                    break;
                }
                fStart =
                    RecordFloat(REC_GROWTH_START) * sParent.m_fEnd / fDivisor + sParent.m_fStart + fOffset;
                const float fReach = static_cast<float>(
                    pParent->GetFrameForLength(sParent.m_fEnd - sGrowth.m_fStartPercent * sParent.m_fEnd));
                fStart = std::max(fStart, fReach);
                fResult = Since(fStart, false);
                break;
            }
            case TIMING_PARENTS_START_AND_END:
            {
                fResult = sParent.m_fRadiusScale;
                fStart = sParent.m_fStart;
                sGrowth.m_fGrowthAmount = sParent.m_fProgress;
                const float fParentSize = pParent->GetSize();
                if (fParentSize > 0.0f)
                {
                    // A fin's own size is the node base's 0: the amount then becomes 0.
                    sGrowth.m_fGrowthAmount *= CNode::GetSize() / fParentSize;
                }
                sGrowth.m_bParentTimed = true;
                break;
            }
            default:
                fResult = 0.0f;
                break;
        }
    }
    sGrowth.m_fGrowthStartFrame = fStart;
    sGrowth.m_fGrowthCurl = RecordFloat(REC_GROWTH_CURL) * Profile(REC_GROWTH_CURL, fResult);
    sGrowth.m_fGrowthFold = RecordFloat(REC_GROWTH_FOLD) * Profile(REC_GROWTH_FOLD, fResult);
    if (!sGrowth.m_bParentTimed)
    {
        sGrowth.m_fGrowthAmount = S(sGrowth.m_fGrowthPercent);
    }
    return fResult;
}

void CFinNode::ComputeForGrowth()
{
    const auto Hide = [this]()
    {
        m_bNotGrown.store(true);
        Clear(m_sLod0);
    };
    m_bNotGrown.store(false);
    if (m_pGrowth == nullptr || !m_pGrowth->m_bValid)
    {
        Hide();
        return;
    }
    SGrowthRecord& sGrowth = *m_pGrowth;
    const CNodeModelHost* pModel = GetModelHost();
    const STimelineData sTimeline = pModel != nullptr ? pModel->GetTimelineData() : STimelineData();
    CNode* pParent = GetNodeParent();
    const SGrowthProgress sParent = pParent != nullptr ? pParent->GetGrowthProgress() : SGrowthProgress();
    bool bInPlace = false;
    bool bFromParent = false;
    const float fPercent = ComputeGrowthPercent(sTimeline, sParent, bInPlace, bFromParent);
    sGrowth.m_fGrowthPercent = fPercent;
    if (!(fPercent > 0.0f) || pParent == nullptr || pParent->m_bNotGrown.load())
    {
        Hide();
        return;
    }

    const float fFraction = sParent.m_bHasData ? sParent.m_fRadiusScale : 1.0f;
    float f = sGrowth.m_fStartPercent;
    if (bInPlace)
    {
        if (fFraction > 0.0f)
        {
            f /= fFraction;
        }
    }
    else if (bFromParent)
    {
        f = sGrowth.m_fStartPercent - (1.0f - fFraction);
    }
    else
    {
        f *= fFraction;
    }
    sGrowth.m_fGrowthStartPercent = f;
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matFrame(true);
    pParent->FetchGrowthStartData(f, sGrowth.m_fAnglePercent, -1, vecPosition, matFrame,
                                  sGrowth.m_vecGrowthVector);

    m_bValidPosition.store(true);
    m_bGrowing = true;
    ComputeFin(m_nMeshId, m_sLod0, 0, 0.0f, 0.0f);
    m_bGrowing = false;
}

// --- Wizard ----------------------------------------------------------------------------------------------

void CFinNode::GrowthWizard(const PropertyList& vProperties, bool bInPlace, int /*nUnused*/)
{
    for (int nRecord : {REC_GROWTH_SPEED, REC_GROWTH_SIZE, REC_GROWTH_ORIENTATION, REC_GROWTH_CURL,
                        REC_GROWTH_FOLD, REC_GROWTH_START, REC_GROWTH_OFFSET})
    {
        dvkind::ResetParentCurvesToMax(Curve(vProperties, nRecord));
    }
    CSplineProperty* pSpeed = Curve(vProperties, REC_GROWTH_SPEED);
    dvkind::SetValues(pSpeed, 0.25f, 0.05f);
    dvkind::SetProfilePreset(pSpeed, OrlBezierSpline::PRESET_S_CURVE);
    // Timing, start, size, orientation, curl and fold opening up as the fin grows, and the offset.
    dvkind::SetGrowthOpeningRows<CFinNode>(vProperties, bInPlace ? TIMING_IN_PLACE : TIMING_PARENT);
}

// --- Seasons ---------------------------------------------------------------------------------------------

float CFinNode::GetSeasonPercent(bool& bDropped, bool& bHidden)
{
    bDropped = false;
    bHidden = false;
    // A season light of no strength adds nothing (its share is (F̂ · d + 1) / 2 × |F| with |F| = 0).
    const float fBase = RecordFloat(REC_SEASON_START_OFFSET) + GetEffectiveSeasonOffset() +
                        dvkind::NodeSeasonLightOffset(*this, m_fAbsoluteStartPercent);
    const CNodeModelHost* pModel = GetModelHost();
    const float fSeason = pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f;
    const float fPercent = fSeason * RecordFloat(REC_SEASON_TIME_SCALE) + fBase;
    // Not a number (a damaged document) counts as the season's start.
    return std::isfinite(fPercent) ? std::clamp(fPercent, 0.0f, 1.0f) : (fPercent > 0.0f ? 1.0f : 0.0f);
}

OrlVec3 CFinNode::ComputeAnatomicalAnchor(int nLevels, float fOffset)
{
    return dvkind::AnatomicalAnchor(*this, nLevels, m_fAbsoluteStartPercent, fOffset);
}
