// Wind weights and the wind anchor of the model: chain lengths per wind level, the automatic wind-weight
// curves, the anchor handed to the wind state manager, the wind strength and the recording clock.

#include "model/tree/CTreeModel.h"
#include "model/tree/TreeModelWindWizard.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"

#include <algorithm>
#include <set>

namespace
{
// Levels count from 1 and map to the components of an OrlVec4, level 1 to x and level 4 to w. A
// fifth level would have no component of its own.
constexpr int c_nWindLevels = 4;
// The chain length that gives a wind weight of 1 is 1 / c_fWeightPerLength.
constexpr float c_fWeightPerLength = 0.05f;

// Returns a reference so that loops can write by index. Any index other than 0, 1 or 2 reaches w,
// so callers must stay within 0 to 3.
float& Component(OrlVec4& vec, int nIndex)
{
    switch (nIndex)
    {
        case 0:
            return vec.x;
        case 1:
            return vec.y;
        case 2:
            return vec.z;
        default:
            return vec.w;
    }
}

// The derived property at nIndex when the generator has one there; null otherwise (no console error,
// as a kind without the property is an ordinary case here).
OrlProperty* DerivedPropertyAt(const CGenerator& cGenerator, int nIndex)
{
    const CGenerator::PropertyList& vProperties = cGenerator.GetDerivedProperties();
    // The negative test has to come first: cast to size_t, a negative index would turn into a huge
    // one. Index 0 is accepted here.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= vProperties.size())
    {
        return nullptr;
    }
    return vProperties[static_cast<size_t>(nIndex)];
}

// Gives the automatic wind-weight curve its value and the profile of nStyle.
void ShapeWindWeightCurve(CSplineProperty& cCurve, float fScale, int nStyle)
{
    // An unchanged value does not mark the curve dirty, though the profile below is set again in
    // any case.
    if (cCurve.m_fValue != fScale)
    {
        cCurve.m_fValue = fScale;
        cCurve.MarkAsDirty();
    }
    OrlBezierSpline* pProfile = cCurve.AllocateProfileSpline();
    if (nStyle == 0)
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
        return;
    }
    *pProfile = OrlBezierSpline::Curve(0.0f, nStyle == 1 ? 0.2f : 0.3f, 1.0f, 0.0f);
    // A profile needs at least two control points, so a curve that came out with fewer is replaced
    // by a preset.
    if (pProfile->GetControlPoints().size() < 2)
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

// The longest chain of the valid nodes of the active generators that originate at nLevel; the
// generators of those nodes go into setGenerators.
float LevelChainLength(const std::vector<CGenerator*>& vActive, int nLevel,
                       std::set<CGenerator*>& setGenerators)
{
    float fLength = 0.0f;
    for (CGenerator* pGenerator : vActive)
    {
        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (pNode == nullptr || !pNode->IsValid(true) || pNode->GetWindOriginationLevel() != nLevel)
            {
                continue;
            }
            // A generator usually has many nodes, and the set keeps it once, so its curve is
            // shaped once per level.
            setGenerators.insert(pGenerator);
            fLength = std::max(fLength, ComputeChainLength(pNode, 0.0f));
        }
    }
    return fLength;
}
} // namespace

// Returns fLength plus the longest path of measured sizes from pNode downwards. Fronds add no
// length, but the nodes below them are still followed; a null or invalid node ends the path.
// Starting at 0, a node of size 10 with one child of 4 and another of 6 that carries a 3 gives 10
// + 6 + 3 = 19.
float ComputeChainLength(CNode* pNode, float fLength)
{
    if (pNode == nullptr || !pNode->IsValid(true))
    {
        return fLength;
    }
    const float fSum = pNode->IsFrond() ? fLength : fLength + pNode->GetMeasuredSize();
    float fLongest = fSum;
    for (OrlDisplayObject* pChild : pNode->GetChildren())
    {
        if (auto* pChildNode = dynamic_cast<CNode*>(pChild))
        {
            fLongest = std::max(fLongest, ComputeChainLength(pChildNode, fSum));
        }
    }
    return fLongest;
}

// Only measures and changes no weights. Levels without a matching node are written as 0, and a
// null pOut discards the results. The generator set is there because LevelChainLength requires
// one.
void CTreeModel::ComputeWindLengths(OrlVec4* pOut)
{
    for (int nLevel = 1; nLevel <= c_nWindLevels; ++nLevel)
    {
        std::set<CGenerator*> setGenerators;
        const float fLength = LevelChainLength(m_vActiveGenerators, nLevel, setGenerators);
        if (pOut != nullptr)
        {
            Component(*pOut, nLevel - 1) = fLength;
        }
    }
}

// Takes each wind level in turn: measures its longest chain, derives one scale from it and applies
// that scale to all generators that have nodes on the level. The measured lengths also go to pOut
// when it is given, including those of levels that are then skipped.
void CTreeModel::SetAutomaticWindWeights(int nStyle, OrlVec4* pOut)
{
    for (int nLevel = 1; nLevel <= c_nWindLevels; ++nLevel)
    {
        std::set<CGenerator*> setGenerators;
        const float fLength = LevelChainLength(m_vActiveGenerators, nLevel, setGenerators);
        if (pOut != nullptr)
        {
            Component(*pOut, nLevel - 1) = fLength;
        }
        // Protects the division below. Written as a negated comparison, it also catches a NaN
        // length. The weights of such a level stay as they are.
        if (!(fLength > 0.0f))
        {
            continue;
        }
        // The scale falls as chains grow: length 10 gives 2, length 20 gives 1 and length 40 gives
        // 0.5.
        const float fScale = 1.0f / (fLength * c_fWeightPerLength);
        for (CGenerator* pGenerator : setGenerators)
        {
            CNode* pTemplate = pGenerator->GetTemplateNode();
            if (pTemplate == nullptr)
            {
                continue;
            }
            // The template node knows the index, but the property is looked up in the generator's
            // derived list. The IsSplineProperty test must hold before the static_cast that
            // follows.
            OrlProperty* pWeight =
                DerivedPropertyAt(*pGenerator, pTemplate->GetAutoWindWeightPropertyIndex());
            if (pWeight != nullptr && pWeight->IsSplineProperty())
            {
                ShapeWindWeightCurve(*static_cast<CSplineProperty*>(pWeight), fScale, nStyle);
            }
            const int nStyleIndex = pTemplate->GetWindWeightStyleIndex();
            // Here 0 means that there is no style property, unlike in DerivedPropertyAt, so it is
            // filtered out before the lookup.
            OrlProperty* pStyle = nStyleIndex > 0 ? DerivedPropertyAt(*pGenerator, nStyleIndex) : nullptr;
            if (pStyle != nullptr)
            {
                pStyle->SetAsInt(1);
            }
        }
    }
}

// Without a start node no weight is touched, yet the property bars are redrawn either way.
void CTreeModel::ResetWindWeights()
{
    if (m_pStartNode != nullptr)
    {
        for (CGenerator* pGenerator : m_vGenerators)
        {
            pGenerator->ResetWindWeights();
        }
        m_pStartNode->ResetWindWeightOffsetsForNode();
    }
    ViewNotices().RedrawPropertyBars(false, false);
}

// The generators are marked before the walk. Collecting and applying are separate steps: the walk
// returns its findings in a struct, and ApplyWindAnchor alone writes them to the model.
void CTreeModel::ComputeWindAnchor()
{
    MarkGeneratorsForFinishingWalks();
    ApplyWindAnchor(WalkWindAnchor());
}

CTreeModel::SWindAnchorWalk CTreeModel::WalkWindAnchor()
{
    SWindAnchorWalk sWalk;
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->ComputeSecondaryWindAnchor(sWalk.m_vecSum, sWalk.m_nCount, sWalk.m_vecAnchor,
                                                 sWalk.m_fRipple);
    }
    return sWalk;
}

// Stores the walk's result, passes the ripple to batch nodes and configures the wind state manager
// according to its mode. Each configuration starts as a copy of the manager's current one, so
// fields not assigned here keep their values.
void CTreeModel::ApplyWindAnchor(const SWindAnchorWalk& sWalk)
{
    m_vWindAnchor = sWalk.m_vecAnchor;
    m_fWindRipple = sWalk.m_fRipple;
    OrlVec3 vecSum = sWalk.m_vecSum;
    const int nCount = sWalk.m_nCount;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate != nullptr && pTemplate->IsBatched() && pGenerator->GetBatchNode() != nullptr)
        {
            pGenerator->GetBatchNode()->BatchUpdateRipple(m_fWindRipple);
        }
    }
    // Turns the sum into an average: (8, 0, 4) over a count of 4 becomes (2, 0, 1). A count of 0
    // leaves the sum alone instead of dividing by zero.
    if (nCount != 0)
    {
        vecSum = vecSum / static_cast<float>(nCount);
    }
    for (int i = 0; i < 4; ++i)
    {
        // The components go out as maximum branch lengths, so an exact zero is replaced: (12, 0,
        // 5, 0) becomes (12, 1, 5, 1).
        if (Component(m_vWindAnchor, i) == 0.0f)
        {
            Component(m_vWindAnchor, i) = 1.0f;
        }
    }

    const int nMode = m_cWindStateMgr.GetMode();
    if (nMode == Dravolith::CWindStateMgr::c_nModeVfx)
    {
        Dravolith::CWindStateMgr::SConfigVfx sConfig = m_cWindStateMgr.GetConfigVfx();
        for (int i = 0; i < 4; ++i)
        {
            sConfig.MaxBranchLength[i] = Component(m_vWindAnchor, i);
        }
        m_cWindStateMgr.Configure(sConfig);
    }
    else if (nMode == Dravolith::CWindStateMgr::c_nModeSdk)
    {
        Dravolith::CWindStateMgr::SConfigSdk sConfig = m_cWindStateMgr.GetConfigSdk();
        // A model that counted no geometry hands over a zero box rather than the empty box's sentinels.
        const OrlBox3& cBox = m_sStats.m_cExtents;
        const OrlBox3 cUsed = cBox.IsValid() ? cBox : OrlBox3(OrlVec3::kZero, OrlVec3::kZero);
        const float afBox[6] = {cUsed.m_vecMin.x, cUsed.m_vecMin.y, cUsed.m_vecMin.z,
                                cUsed.m_vecMax.x, cUsed.m_vecMax.y, cUsed.m_vecMax.z};
        std::copy(afBox, afBox + 6, sConfig.m_afBoundingBox);
        m_cWindStateMgr.Configure(sConfig);
    }
    else if (nMode >= 0 && nMode < Dravolith::CWindStateMgr::c_nModeSdk)
    {
        // The remaining modes below the SDK mode share this configuration, which takes the
        // averaged anchor and only the first of the four lengths. A negative mode configures
        // nothing.
        Dravolith::CWindStateMgr::SConfigLegacy sConfig = m_cWindStateMgr.GetConfigLegacy();
        sConfig.FrondStyleBranchAnchorX = vecSum.x;
        sConfig.FrondStyleBranchAnchorY = vecSum.y;
        sConfig.FrondStyleBranchAnchorZ = vecSum.z;
        sConfig.MaxBranchLength = m_vWindAnchor.x;
        m_cWindStateMgr.Configure(sConfig);
    }
    m_bWindAnchorDirty = false;
}

// Gives CFan its access to the model through a table of functions. The lambdas capture nothing and
// receive the model as an argument, so the table is not tied to this instance. Being written
// inside a member function, they can reach private members.
void CTreeModel::RegisterFanHost()
{
    CFan::SHost sHost;
    sHost.m_pWindStateMgr = [](CTreeModel* pModel) { return &pModel->m_cWindStateMgr; };
    sHost.m_pExtents = [](const CTreeModel* pModel) { return pModel->m_sStats.m_cExtents; };
    sHost.m_pInvalidate = [](CTreeModel* pModel) { pModel->Invalidate(); };
    sHost.m_pReloadShaders = [](CTreeModel* pModel)
    {
        pModel->m_bShadersNeedLoading = true;
        pModel->m_bClearDisplayLists = true;
    };
    sHost.m_pWindAnchorDirty = [](CTreeModel* pModel) { pModel->m_bWindAnchorDirty = true; };
    sHost.m_pResetWindWeights = [](CTreeModel* pModel) { pModel->ResetWindWeights(); };
    // Requests from the fan use style 0, the linear growth preset, and discard the measured
    // lengths.
    sHost.m_pSetAutomaticWindWeights = [](CTreeModel* pModel)
    { pModel->SetAutomaticWindWeights(0, nullptr); };
    sHost.m_pWindStrength = [](const CTreeModel* pModel, bool& bFromTimeline)
    { return pModel->GetWindStrength(bFromTimeline); };
    sHost.m_pIsWindEnabled = [](const CTreeModel* pModel) { return pModel->IsWindEnabled(); };
    sHost.m_pCopyToBuffer = [](CTreeModel* pModel, const char* szName, const OrlPropertyContainer& cSource)
    { pModel->CopyToBuffer(szName, cSource); };
    sHost.m_pPasteFromBuffer = [](CTreeModel* pModel, OrlPropertyContainer& cTarget)
    { pModel->PasteFromBuffer(cTarget); };
    sHost.m_pCanPasteBuffer = [](const CTreeModel* pModel, const char* szName)
    { return pModel->CanPasteBuffer(szName); };
    // Has to come before SetHost, so that the wizard's additions are part of the table CFan is
    // given.
    AddWindWizardHost(sHost);
    CFan::SetHost(sHost);
}

// Template nodes recover their data first, each with its generator at hand, and the fan follows. A
// model without a fan still recovers the generators.
void CTreeModel::RecoverWindFromV8()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (CNode* pTemplate = pGenerator->GetTemplateNode())
        {
            pTemplate->RecoverWindDataFromV8(pGenerator);
        }
    }
    if (m_pFan != nullptr)
    {
        m_pFan->RecoverWindFromV8();
    }
}

// Also false while the timeline drives the wind, even if the fan's own setting is on. Code that
// needs the strength in that case gets it from GetWindStrength, which reports the source through
// bFromTimeline.
bool CTreeModel::IsWindEnabled() const
{
    if (m_bWindSuppressed || m_pFan == nullptr)
    {
        return false;
    }
    OrlProperty* pEnabled = m_pFan->GetProperty("Settings:Enabled");
    return pEnabled != nullptr && static_cast<bool>(*pEnabled) && !m_sTimelineData.m_bWind;
}

float CTreeModel::GetWindStrength(bool& bFromTimeline) const
{
    bFromTimeline = m_sTimelineData.m_bWind;
    if (!bFromTimeline)
    {
        return m_cWindStateMgr.GetStrength();
    }
    // bFromTimeline stays true here: the timeline is in charge but has no curve, so the strength
    // is 0 and the manager's value is not used.
    if (m_pWindCurve == nullptr)
    {
        return 0.0f;
    }
    // The position is the current frame as a share of the end frame: frame 30 of 120 evaluates the
    // curve at 0.25. An end frame of 0 gives position 0 and avoids the division.
    const float fPosition = m_sTimelineData.m_uiEndFrame == 0
                                ? 0.0f
                                : static_cast<float>(m_sTimelineData.m_uiCurrentFrame) /
                                      static_cast<float>(m_sTimelineData.m_uiEndFrame);
    return m_pWindCurve->EvaluateProfile(fPosition, nullptr, nullptr);
}

void CTreeModel::RecordBegin()
{
    m_cWindStateMgr.ResetTime();
    m_cWindStateMgr.Preroll(0.0f, 4.0f, 1.0f / 30.0f);
    m_bRecording = true;
    m_bRecordingWind = true;
    // Read only after the reset and the preroll, so recording starts from the clock as they left
    // it.
    m_fRecordTime = m_cWindStateMgr.GetTime();
}

void CTreeModel::RecordEnd()
{
    m_bRecording = false;
    m_bRecordingWind = false;
}
