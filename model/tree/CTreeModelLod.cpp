// The model's dynamic levels of detail (reading the settings, ranking and thinning the nodes of each
// group, building every node's level skins) and its interactive degradation.

#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
// The groups that GetLodGroup answers and how the build treats them.
enum ELodGroup : int
{
    // Scored, sorted and thinned by the branch curve; decorations and fronds are treated alike
    // with curves of their own.
    LOD_GROUP_BRANCHES = 0,
    LOD_GROUP_DECORATIONS = 1,
    // Also varied by the jumble while scoring, and the survivors grow as the levels coarsen.
    LOD_GROUP_LEAVES = 2,
    LOD_GROUP_FRONDS = 3,
    // Nodes of this group and of the legacy group are never collected, so their slots in the group
    // array stay empty.
    LOD_GROUP_NONE = 4,
    LOD_GROUP_LEGACY = 5,
    // Never thinned, and built for all levels of detail before any other group.
    LOD_GROUP_BRANCHES_FIRST = 6,
    // Never thinned, but built twice: along with the other groups and again after the leaves.
    LOD_GROUP_STITCHES = 7,
    LOD_GROUP_ALWAYS = 8,
    // Sizes the group array and bounds the check on what GetLodGroup answers.
    LOD_GROUP_COUNT = 9
};

using LodList = std::vector<CTreeModel::SLodEntry>;

// The profile curve of the tree generator's curve property strName, copied; a missing property or a
// curve of fewer than two points gives the Max preset.
std::unique_ptr<OrlBezierSpline> CopyProfileCurve(const CGenerator& cTree, const std::string& strName)
{
    const OrlProperty* pProperty = cTree.GetProperty(strName);
    const auto* pSpline = pProperty != nullptr && pProperty->IsSplineProperty()
                              ? static_cast<const CSplineProperty*>(pProperty)
                              : nullptr;
    const OrlBezierSpline* pProfile = pSpline != nullptr ? pSpline->GetProfileSpline() : nullptr;
    // The caller owns a copy, so a later edit of the property does not reach the level data until
    // UpdateLodData reads it again.
    auto pCurve = pProfile != nullptr ? std::make_unique<OrlBezierSpline>(*pProfile)
                                      : std::make_unique<OrlBezierSpline>();
    if (pCurve->GetControlPoints().size() < 2)
    {
        pCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    return pCurve;
}

// How many of nSize entries a level keeps for the curve value fValue: the square of the value decides.
int KeepCount(std::size_t nSize, float fValue)
{
    // With 200 entries, a value of 0.5 keeps 200 * 0.25 = 50. Squaring also removes the sign, so
    // -0.5 keeps 50 too.
    const double dKeep =
        static_cast<double>(nSize) * static_cast<double>(fValue) * static_cast<double>(fValue);
    // Written as a negated comparison so that NaN ends here as well as zero; converting NaN to int
    // would be undefined.
    if (!(dKeep > 0.0))
    {
        return 0;
    }
    // The cap comes before the conversion: a value of 1.5 asks for 450 of 200 entries and gets
    // 200. Fractions are cut off, so 2.5 keeps 2.
    return static_cast<int>(std::min(dKeep, static_cast<double>(nSize)));
}

// Gives 0 for a null node and for a node without a generator, so callers need no test of their
// own.
int GeneratorLevel(const CNode* pNode)
{
    const CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
    return pGenerator != nullptr ? pGenerator->GetLevel() : 0;
}

void Redraw()
{
    ViewNotices().RedrawActiveView();
}
} // namespace

CTreeModel::SLodData::SLodData()
{
    // Full curves until the settings are read: every node survives every level.
    for (std::unique_ptr<OrlBezierSpline>* pCurve :
         {&m_pBranchCurve, &m_pDecorationCurve, &m_pLeafCurve, &m_pFrondCurve, &m_pGrowScaleCurve})
    {
        *pCurve = std::make_unique<OrlBezierSpline>();
        (*pCurve)->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

// Defined here, where OrlBezierSpline is a complete type, which the unique_ptr members need in
// order to delete their curves.
CTreeModel::SLodData::~SLodData() = default;

// Reads the settings from the tree generator's properties and marks the levels dirty; the skins
// are built later by ComputeLods. Without a start node or a tree generator the earlier settings
// stay.
void CTreeModel::UpdateLodData()
{
    CGenerator* pTree = GetTreeGenerator();
    if (m_pStartNode == nullptr || pTree == nullptr)
    {
        return;
    }
    // Kept from before the settings are read, to find out below whether the number of levels
    // changed.
    const int nOldCount = m_sLodData.m_nNumLods;
    m_bLodsDirty = true;

    OrlProperty* pNumber = pTree->GetProperty("Dynamic LOD:Number");
    int nCount = pNumber != nullptr ? pNumber->GetAsInt() : 1;
    nCount = std::clamp(nCount, 1, 10000);

    m_sLodData.m_pBranchCurve = CopyProfileCurve(*pTree, "Dynamic LOD:Branches");
    m_sLodData.m_pDecorationCurve = CopyProfileCurve(*pTree, "Dynamic LOD:Decorations");
    m_sLodData.m_pLeafCurve = CopyProfileCurve(*pTree, "Dynamic LOD:Leaves");
    m_sLodData.m_pFrondCurve = CopyProfileCurve(*pTree, "Dynamic LOD:Fronds");
    m_sLodData.m_pGrowScaleCurve = CopyProfileCurve(*pTree, "Dynamic LOD:Leaf Settings:Grow scale");

    // The same property supplies the curve read above and, here, its number.
    OrlProperty* pGrowScale = pTree->GetProperty("Dynamic LOD:Leaf Settings:Grow scale");
    const float fGrowScale = pGrowScale != nullptr ? static_cast<float>(pGrowScale->GetAsDouble()) : 2.0f;
    // The scale is never below 1: 0.5 becomes 1, and so does a value that is not finite.
    m_fLodGrowScale = std::isfinite(fGrowScale) ? std::max(1.0f, fGrowScale) : 1.0f;

    OrlProperty* pEnabled = pTree->GetProperty("Dynamic LOD:Enabled");
    m_sLodData.m_bEnabled = pEnabled != nullptr && static_cast<bool>(*pEnabled);

    OrlProperty* pSeed = pTree->GetProperty("Dynamic LOD:Leaf Settings:Seed");
    // The range has no negative numbers, so the conversion to unsigned in ComputeLods keeps the
    // value.
    m_nLodSeed = std::clamp(pSeed != nullptr ? pSeed->GetAsInt() : 15000, 0, 30000);

    OrlProperty* pJumble = pTree->GetProperty("Dynamic LOD:Leaf Settings:Jumble");
    float fJumble = 0.1f;
    if (pJumble != nullptr)
    {
        fJumble = static_cast<float>(pJumble->GetAsDouble());
        double dMin = 0.0;
        double dMax = 0.0;
        // std::clamp is undefined when the lower bound is above the upper one, so a reversed range
        // is not applied.
        if (pJumble->GetRange(dMin, dMax) && dMin <= dMax)
        {
            fJumble = std::clamp(fJumble, static_cast<float>(dMin), static_cast<float>(dMax));
        }
    }
    // Tested after the clamp because NaN passes through it. A jumble of 0 leaves the leaf scores
    // unvaried.
    m_fLodJumble = std::isfinite(fJumble) ? std::max(0.0f, fJumble) : 0.0f;

    // While disabled there is one level, whatever the Number property says.
    m_sLodData.m_nNumLods = m_sLodData.m_bEnabled ? nCount : 1;
    if (m_sLodData.m_nNumLods != nOldCount)
    {
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        {
            // Display lists belong to an OpenGL context, so one has to be current before they are
            // cleared.
            pApp->MakeActiveWindowGlContextCurrent();
        }
        ClearDisplayListsNow();
    }
    m_bLodsDirty = true;
    Redraw();
}

// Builds the levels and their vertex buffers on demand. bForce replaces only the test of
// m_fLodValue: levels that are up to date, disabled or just one are left alone even then.
void CTreeModel::MakeLodsIfNecessary(bool bForce)
{
    const int nCount = m_sLodData.m_nNumLods;
    if (!(m_fLodValue > 0.0f || bForce) || !m_bLodsDirty || !m_sLodData.m_bEnabled || nCount <= 1)
    {
        return;
    }
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->MakeOpenGLCurrent();
    }
    // Clears m_bLodsDirty, so further calls return at once until something marks the levels dirty
    // again. It must precede the buffer loop, which needs the new level skins.
    ComputeLods(false);
    for (CGenerator* pGenerator : m_vGenerators)
    {
        // Covers every generator of the model, while ComputeLods builds levels for the active ones
        // only.
        pGenerator->ClearVertexBuffers(nCount);
    }
    for (int nLod = 0; nLod < nCount; ++nLod)
    {
        CreateVertexBuffers(nLod, true);
    }
    LodDrawServices().ComputeAmbientOcclusion(this);
    m_bUnwrapStale = true;
}

// Scores the nodes of each group, sorts them and lets every level keep the front part of the list.
// With bMarkOnly it only updates the flags and the force objects' level count.
void CTreeModel::ComputeLods(bool bMarkOnly)
{
    const int nCount = m_sLodData.m_nNumLods;
    // Cleared before the early return below, so a call that builds nothing also counts the levels
    // as done.
    m_bLodsDirty = false;
    m_bUnwrapStale = true;
    // Geometry forces build one mesh level per level of detail.
    for (CForceObject* pForce : m_vForceObjects)
    {
        pForce->SetLodData(nCount);
    }
    if (!HasSeveralLevelsOfDetail() || bMarkOnly)
    {
        return;
    }
    // The scores below depend on this lookup; it is rendered only when the last one is no longer
    // marked valid.
    if (!m_bLodLookupValid)
    {
        LodDrawServices().RenderVisibilityLookup(this, 0);
        m_bLodLookupValid = true;
    }
    // Runs from 0 at the finest level to 1 at the coarsest: five levels give 0, 0.25, 0.5, 0.75
    // and 1. It divides by nCount - 1 and so needs at least two levels.
    const auto fnAmount = [nCount](int nLod)
    { return static_cast<float>(nLod) / static_cast<float>(nCount - 1); };

    // Collect the valid nodes of the active generators by group.
    std::array<LodList, LOD_GROUP_COUNT> aGroups;
    bool bLegacy = false;
    // The highest generator level among the two branch groups; it bounds the first build pass.
    int nLevelA = 0;
    // The highest generator level among all valid nodes, including those whose group is left out;
    // it bounds the later passes.
    int nLevelB = 0;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        const int nLevel = pGenerator->GetLevel();
        for (CNode* pNode : pGenerator->GetNodes())
        {
            // Done before the validity test, so invalid nodes are prepared for the new number of
            // levels too.
            pNode->PrepareForLods(nCount);
            if (!pNode->IsValid(true))
            {
                continue;
            }
            nLevelB = std::max(nLevelB, nLevel);
            const int nGroup = pNode->GetLodGroup();
            if (nGroup == LOD_GROUP_LEGACY)
            {
                bLegacy = true;
            }
            // The range test must come before the group is used as an array index.
            if (nGroup < 0 || nGroup >= LOD_GROUP_COUNT || nGroup == LOD_GROUP_NONE ||
                nGroup == LOD_GROUP_LEGACY)
            {
                continue;
            }
            if (nGroup == LOD_GROUP_BRANCHES || nGroup == LOD_GROUP_BRANCHES_FIRST)
            {
                nLevelA = std::max(nLevelA, nLevel);
            }
            SLodEntry sEntry;
            sEntry.m_pNode = pNode;
            aGroups[static_cast<std::size_t>(nGroup)].push_back(sEntry);
        }
    }
    if (bLegacy)
    {
        // Reported once for the whole model, however many legacy nodes were found.
        OrlError("This model contains legacy generators that do not support LOD generation.  "
                 "Please consider upgrading these generators.\n");
    }

    // Score the ranked groups; leaves and fronds that the lookup does not see take no part.
    CRandom cRandom(static_cast<unsigned int>(m_nLodSeed));
    const float fJitter = 0.5f * m_fLodJumble;
    float fLowest = 0.0f;
    float fHighest = 0.0f;
    bool bAnyLeaf = false;
    std::vector<CSkin*> vSkins;
    for (int nGroup : {LOD_GROUP_BRANCHES, LOD_GROUP_DECORATIONS, LOD_GROUP_LEAVES, LOD_GROUP_FRONDS})
    {
        LodList& vList = aGroups[static_cast<std::size_t>(nGroup)];
        LodList vKept;
        vKept.reserve(vList.size());
        for (SLodEntry& sEntry : vList)
        {
            vSkins.clear();
            sEntry.m_pNode->GetLodSkins(vSkins);
            sEntry.m_sInfo = SVisibilityInfo();
            LodDrawServices().ComputeVisibilityInfo(this, vSkins, false, sEntry.m_sInfo);
            // A reference into the entry: the score overwrites the mean visibility, and the leaf
            // growth below reads it as the score.
            float& fScore = sEntry.m_sInfo.m_fMeanVisibility;
            // Dropped from the list altogether, so such a node gets no ComputeLodSkin call in this
            // build. Branches and decorations stay even with a negative visibility.
            if ((nGroup == LOD_GROUP_LEAVES || nGroup == LOD_GROUP_FRONDS) && fScore < 0.0f)
            {
                continue;
            }
            // The mean of visibility and area, times the node's weight: visibility 0.2, area 0.6
            // and weight 2 give 0.4 * 2 = 0.8.
            fScore = (fScore + (sEntry.m_pNode->GetArea() - fScore) * 0.5f) * sEntry.m_pNode->GetLodWeight();
            if (nGroup == LOD_GROUP_LEAVES)
            {
                // With a jumble of 0.1 the jitter is 0.05, so a draw of 0 gives the factor 0.95
                // and a draw of 1 gives 1.05. Draws follow the list order, so a changed node order
                // also changes which leaf gets which factor.
                fScore *= (1.0f - fJitter) + 2.0f * fJitter * cRandom.GetNext();
                // The first leaf sets both limits; otherwise their starting value 0 would count as
                // a score.
                fLowest = bAnyLeaf ? std::min(fLowest, fScore) : fScore;
                fHighest = bAnyLeaf ? std::max(fHighest, fScore) : fScore;
                bAnyLeaf = true;
            }
            // Copied only now, after fScore has changed the entry; an earlier copy would carry the
            // bare visibility.
            vKept.push_back(sEntry);
        }
        vList.swap(vKept);
    }
    for (int nGroup : {LOD_GROUP_BRANCHES, LOD_GROUP_LEAVES, LOD_GROUP_DECORATIONS, LOD_GROUP_FRONDS})
    {
        LodList& vList = aGroups[static_cast<std::size_t>(nGroup)];
        // From here on the position in the list is the rank: a level keeps the entries in front.
        // The stable sort leaves equal scores in collection order, so ties are settled the same
        // way each time.
        std::stable_sort(vList.begin(), vList.end(), CLodSortFunctor());
    }

    // Only leaves pass a real centre and grow scales; the other groups pass this and zeros.
    const OrlVec3 vecZero(0.0f, 0.0f, 0.0f);
    // Every level of the entries of one generator level; bDropFrom: entries from this position are dead.
    const auto fnComputeLevel = [&](const LodList& vList, int nLod, int nLevel, int nDropFrom, bool bFlag)
    {
        const float fAmount = fnAmount(nLod);
        for (std::size_t i = 0; i < vList.size(); ++i)
        {
            if (GeneratorLevel(vList[i].m_pNode) == nLevel)
            {
                // Dropped entries still get their call, with the flag set. With nDropFrom 3 the
                // positions 0 to 2 live and 3 onwards are dead; INT_MAX drops none.
                vList[i].m_pNode->ComputeLodSkin(nLod, fAmount, nDropFrom <= static_cast<int>(i), vecZero,
                                                 0.0f, 0.0f, bFlag);
            }
        }
    };
    const LodList& vFirst = aGroups[LOD_GROUP_BRANCHES_FIRST];
    const LodList& vStitches = aGroups[LOD_GROUP_STITCHES];
    for (int nLod = 0; nLod < nCount; ++nLod)
    {
        // Lower generator levels go before higher ones, here and in the passes below.
        for (int nLevel = 1; nLevel <= nLevelA; ++nLevel)
        {
            fnComputeLevel(vFirst, nLod, nLevel, INT_MAX, true);
        }
    }

    for (int nLod = 0; nLod < nCount; ++nLod)
    {
        const float fAmount = fnAmount(nLod);
        const LodList& vBranches = aGroups[LOD_GROUP_BRANCHES];
        const LodList& vDecorations = aGroups[LOD_GROUP_DECORATIONS];
        const LodList& vFronds = aGroups[LOD_GROUP_FRONDS];
        // Each group is thinned on its own curve and its own size, so a level may lose most fronds
        // and still keep every branch.
        const int nKeepBranches = KeepCount(vBranches.size(), m_sLodData.m_pBranchCurve->Evaluate(fAmount));
        const int nKeepDecorations =
            KeepCount(vDecorations.size(), m_sLodData.m_pDecorationCurve->Evaluate(fAmount));
        const int nKeepFronds = KeepCount(vFronds.size(), m_sLodData.m_pFrondCurve->Evaluate(fAmount));
        for (int nLevel = 1; nLevel <= nLevelB; ++nLevel)
        {
            fnComputeLevel(aGroups[LOD_GROUP_ALWAYS], nLod, nLevel, INT_MAX, true);
            fnComputeLevel(vStitches, nLod, nLevel, INT_MAX, true);
            fnComputeLevel(vBranches, nLod, nLevel, nKeepBranches, true);
            fnComputeLevel(vDecorations, nLod, nLevel, nKeepDecorations, true);
            fnComputeLevel(vFronds, nLod, nLevel, nKeepFronds, true);
        }
    }

    // Leaves: the survivors of the last level grow towards the grow scale as the levels coarsen.
    const LodList& vLeaves = aGroups[LOD_GROUP_LEAVES];
    // Counted for all levels beforehand, because the growth of a leaf at any level depends on
    // whether it survives the last one.
    std::vector<int> vKeepLeaves(static_cast<std::size_t>(nCount));
    for (int nLod = 0; nLod < nCount; ++nLod)
    {
        vKeepLeaves[static_cast<std::size_t>(nLod)] =
            KeepCount(vLeaves.size(), m_sLodData.m_pLeafCurve->Evaluate(fnAmount(nLod)));
    }
    const int nLastKeep = vKeepLeaves.back();
    const float fSpread = fHighest - fLowest;
    for (std::size_t i = 0; i < vLeaves.size(); ++i)
    {
        const SLodEntry& sEntry = vLeaves[i];
        const bool bSurvives = static_cast<int>(i) < nLastKeep;
        // Also the value for every survivor when all scores are equal, since there is no spread to
        // divide by.
        float fGrow = m_fLodGrowScale;
        if (bSurvives && fSpread > 0.0f)
        {
            // Places the score between the lowest and highest leaf. With limits 1 and 5 a score of
            // 3 gives t = 0.5; if the curve is 0.8 there and the grow scale is 2, the leaf grows
            // to 1.6.
            const float t = std::clamp((sEntry.m_sInfo.m_fMeanVisibility - fLowest) / fSpread, 0.0f, 1.0f);
            fGrow = m_fLodGrowScale * m_sLodData.m_pGrowScaleCurve->Evaluate(t);
        }
        for (int nLod = 0; nLod < nCount; ++nLod)
        {
            const float fAmount = fnAmount(nLod);
            // The last level has no next one and uses 1, its own amount, so both of its scales are
            // equal.
            const float fNextAmount = nLod + 1 < nCount ? fnAmount(nLod + 1) : 1.0f;
            // Continuing with growth 1.6 and five levels: level 2 has amount 0.5 and scale 1.3,
            // and its next scale is 1.45 at amount 0.75. Leaves that do not survive the last level
            // keep scale 1.
            const float fGrowScale = bSurvives ? 1.0f + (fGrow - 1.0f) * fAmount : 1.0f;
            const float fNextGrowScale = bSurvives ? 1.0f + (fGrow - 1.0f) * fNextAmount : 1.0f;
            sEntry.m_pNode->ComputeLodSkin(nLod, fAmount,
                                           vKeepLeaves[static_cast<std::size_t>(nLod)] <= static_cast<int>(i),
                                           sEntry.m_sInfo.m_vecCentre, fGrowScale, fNextGrowScale, true);
        }
    }

    // Stitches join the finished levels of their neighbours, so they are built once more at the end.
    for (int nLod = 0; nLod < nCount; ++nLod)
    {
        for (int nLevel = 1; nLevel <= nLevelB; ++nLevel)
        {
            fnComputeLevel(vStitches, nLod, nLevel, INT_MAX, false);
        }
    }

    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->MakeActiveWindowGlContextCurrent();
    }
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        // This method builds skins only; the flag leaves the vertex buffers of the active
        // generators to be rebuilt afterwards.
        pGenerator->m_bRebuildVertexBuffers.store(true);
    }
    ConsolidateGeneratorMessages();
    ViewNotices().UpdateMessages();
    ViewNotices().RedrawActiveView();
    ViewNotices().RedrawGenerationEditor(false);
}

// --- Degradation
// -------------------------------------------------------------------------------------------------

void CTreeModel::SetupDegradation()
{
    // Brings the record up to date between computes: it forgets a finished stroke's node, renews
    // the level limit and ends navigation.
    SDegradation& sDegradation = m_sDegradation;
    // The record's node is the hand-drawn node of a stroke; once the stroke ended it may be gone.
    if (sDegradation.m_pNode != nullptr && sDegradation.m_pNode != m_pHandDrawnNode)
    {
        sDegradation.m_pNode = nullptr;
    }
    if (sDegradation.m_pNode != nullptr && sDegradation.m_bEnabled)
    {
        sDegradation.m_nLevelLimit = GeneratorLevel(sDegradation.m_pNode);
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Navigation lasts only while low detail navigation is on and the left or middle button is
    // held; in every other case the flag is cleared below.
    if (sDegradation.m_bLowDetailNavigation && pApp != nullptr &&
        (pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
         pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE)))
    {
        return;
    }
    sDegradation.m_bNavigating = false;
}

// Decides how the coming compute runs: undegraded when degradation is off or the application is
// saving, restoring when the user has stopped, degraded otherwise.
void CTreeModel::StartComputeDegradation()
{
    SDegradation& sDegradation = m_sDegradation;
    sDegradation.m_bActive = false;
    // INT_MAX stands for no limit.
    sDegradation.m_nLevelLimit = INT_MAX;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!sDegradation.m_bEnabled || (pApp != nullptr && pApp->IsSaving()))
    {
        // m_bDegradedCompute stays as it is, so a restore still due after a degraded compute is
        // not lost by a save in between.
        sDegradation.m_bRestore = false;
    }
    else if ((pApp == nullptr || !pApp->IsUserCausingComputes()) && m_pHandDrawnNode == nullptr)
    {
        // The user let go: one compute restores full detail.
        sDegradation.m_pNode = nullptr;
        // Takes the flag before it is cleared, so only the first compute after a degraded one
        // restores; the next finds false.
        sDegradation.m_bRestore = m_bDegradedCompute;
        m_bDegradedCompute = false;
        return;
    }
    else
    {
        m_bDegradedCompute = true;
        sDegradation.m_bActive = true;
        sDegradation.m_bRestore = false;
        if (m_pHelperNode != nullptr)
        {
            // The helper node decides ahead of the selection.
            sDegradation.m_nLevelLimit = GeneratorLevel(m_pHelperNode);
        }
        else
        {
            // Starts at -1 so that a selected generator of level 0 still counts as a selection.
            // Selected levels 1 and 3 give the limit 3; no selection gives no limit.
            int nHighest = -1;
            for (const CGenerator* pGenerator : m_vGenerators)
            {
                if (pGenerator->IsSelected())
                {
                    nHighest = std::max(nHighest, pGenerator->GetLevel());
                }
            }
            sDegradation.m_nLevelLimit = nHighest >= 0 ? nHighest : INT_MAX;
        }
    }
    if (m_pHandDrawnNode != nullptr && sDegradation.m_bEnabled)
    {
        // Comes last and so overrides the limit from the helper node or the selection.
        sDegradation.m_nLevelLimit = GeneratorLevel(m_pHandDrawnNode);
    }
    // Remembered for SetupDegradation, which drops it once it is no longer the hand-drawn node.
    sDegradation.m_pNode = m_pHandDrawnNode;
}

// Takes over only the two settings; the running state, such as the level limit and the restore
// flag, is left alone. The display lists are renewed even when bInvalidate is false.
void CTreeModel::UpdateDegradation(const SDegradation& sSettings, bool bInvalidate)
{
    m_sDegradation.m_bEnabled = sSettings.m_bEnabled;
    m_sDegradation.m_bLowDetailNavigation = sSettings.m_bLowDetailNavigation;
    if (bInvalidate)
    {
        Invalidate();
    }
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    Redraw();
}
