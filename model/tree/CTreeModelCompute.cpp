// The model's compute pipeline: the entry from the draw path, the breadth-first walk over the
// generators and the finishing steps.

#include "model/tree/CTreeModel.h"

#include "model/document/CMessageReporter.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelRuleScript.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CGeneratorGraph.h"

#include "framework/OrlConsole.h"
#include "framework/OrlInputState.h"
#include "framework/OrlSysApp.h"
#include "geometry/SBranchWindData.h"
#include "platform/threads/CoreBudget.h"
#include "platform/threads/RegionErrors.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <new>
#include <string>
#include <unordered_set>

namespace
{
// Below this many nodes in the model, the hierarchy-validity pass costs less on this thread than waking
// the compute team. The pass climbs to the root for every node's visibility, about half a microsecond a
// node in a tree whose nodes have just computed (cold in this core's cache); the team, still awake after
// the node loops, starts in a few microseconds.
constexpr std::size_t c_nParallelHierarchyNodes = 128;

// The threads of the hierarchy-validity pass over the model's nodes: one for a small model.
int HierarchyPassThreads(const std::vector<CGenerator*>& vGenerators, int nThreads)
{
    std::size_t nNodes = 0;
    for (const CGenerator* pGenerator : vGenerators)
    {
        nNodes += pGenerator->GetNodes().size();
        if (nNodes >= c_nParallelHierarchyNodes)
        {
            return nThreads;
        }
    }
    return 1;
}

// A compute that is not finished, or that changed something, draws again from the idle pass.
void ScheduleAnotherDraw()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->ScheduleOnIdle(1.0f);
    }
    ViewNotices().RedrawGenerationEditor(false);
}
} // namespace

bool CTreeModel::Compute()
{
    // A collision pass reads the level-0 skins this compute rebuilds: it ends first.
    StopCollisionThread();
    // Wind records made while this model computes, on any thread, take its mode's defaults.
    const SBranchWindData::CDefaultModeScope cWindDefaults(
        static_cast<Dravolith::EWindMode>(m_cWindStateMgr.GetMode()));
    m_bComputing = true;
    if (!m_bLodVisibilityCurrent)
    {
        m_bLodLookupValid = false;
    }
    bool bChanged = false;
    bool bResult = false;
    try
    {
        Preprocess();
        if (m_pRuleScript != nullptr && m_pRuleScript->ShouldComputeForTimeline())
        {
            m_pRuleScript->Run();
        }
        bResult = ComputeNormal(bChanged);
        // The paint tools cast at the helper's edit skin as this compute left it.
        if (m_pHelperNode != nullptr)
        {
            m_cHelperRayCast.Update(m_pHelperNode->GetEditSkin(0, 0));
        }
        // A walk that finished in this call computed the wind anchor in FinishCompute, and nothing has
        // moved since; anything that may have (a paused, refused, switched-off or broken compute)
        // computes it again.
        if (bResult && !m_bComputeOff && !m_bQuantizing && !IsComputeNeeded())
        {
            m_bWindAnchorDirty = false;
        }
        else if (m_bWindAnchorDirty)
        {
            ComputeWindAnchor();
        }
        // Growth: every node takes its state at the timeline's growth position.
        if (m_sTimelineData.m_bGrowth && !m_bForcesRecompute && !m_bCollisionPending)
        {
            bResult = ComputeGrowth();
        }
    }
    catch (const std::bad_alloc&)
    {
        FailCompute();
        bResult = false;
    }
    m_bLodVisibilityCurrent = true;
    ViewNotices().UpdateMessages();
    if (bChanged)
    {
        ScheduleAnotherDraw();
    }
    if (m_eComputeStyle == 0)
    {
        m_bComputing = false;
    }
    return bResult;
}

void CTreeModel::AddForceDebugMark(const SDebugMark& sMark)
{
#pragma omp critical(adddebugmark)
    m_vDebugMarks.push_back(sMark);
}

bool CTreeModel::ComputeNormal(bool& bChanged)
{
    m_cComputeTimer.Start();
    m_dComputeStartMs = ComputeNowMs();
    m_bComputeFailed = false;
    m_vFailedInCompute.clear();
    m_vDebugMarks.clear();
    m_bLodsDirty = true;
    m_bUnwrapStale = true;
    if (m_bComputeOff)
    {
        return true;
    }
    // The walk computes whoever starts it (Compute, or a caller without a window that asks for it
    // directly): a node marked while it computes, such as a stitch placed below its mesh, does not pass
    // the mark on to the parent that this walk has computed already, which would then give no skin to the
    // render buffers until the next edit. A finished walk clears the flag; a paused one keeps it.
    const bool bWasComputing = m_bComputing;
    m_bComputing = true;
    // The workers read mesh assets and never complete them.
    m_cAssets.CompleteDistanceScales();
    UpdateActiveGenerators();
    ComputeActiveGeneratorsStatus();
    m_bWindAnchorDirty = true;
    SetupDegradation();
    SetupGrowth();
    m_bForcesRecompute = false;
    // A geometry force built from generators keeps this compute from applying the timeline's growth.
    for (CForceObject* pForce : m_vForceObjects)
    {
        m_bForcesRecompute = pForce->InitForCompute() || m_bForcesRecompute;
    }
    // Projectors cast from a snapshot taken here: a pending reaction runs now, not inside the compute.
    for (CProjector* pProjector : m_vProjectors)
    {
        pProjector->PrepareForCompute();
    }
    AddPendingControlPoints();
    m_bDisplayListsDirty = true;
    m_bCullProxies = true;
    m_bRebuildVertexBuffers = true;
    m_bHighlightBuffersDirty = true;
    // Degradation: limited while the user drags, one restoring compute after.
    StartComputeDegradation();

    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->InitForCompute();
    }
    if (!m_bRecording && OrlSysApp::m_pOrlSysApp != nullptr &&
        !OrlSysApp::m_pOrlSysApp->StartProgressDialog("Compute", 0, true))
    {
        m_bComputing = bWasComputing;
        return false;
    }
    m_bUnslicedCompute = !m_bComputedOnce || m_sTimelineData.m_bGrowth || !m_bUseQuantumComputing;
    SetupQuantizedCompute();
    ComputeSubD();
    ComputeGeneralNewQuantized(bChanged);
    // A walk that ran to its end has finished the compute already (FinishQuantizedCompute); only a
    // paused walk that changed nothing finishes here.
    if (bChanged || !m_bQuantizing)
    {
        return true;
    }
    return FinishCompute(false);
}

bool CTreeModel::SFinishingWalkInputs::operator==(const SFinishingWalkInputs& other) const
{
    return m_pStartNode == other.m_pStartNode && m_fTopZ == other.m_fTopZ &&
           m_bGrassWind == other.m_bGrassWind && m_vGenerators == other.m_vGenerators &&
           m_vNodeCounts == other.m_vNodeCounts && m_vStates == other.m_vStates;
}

CTreeModel::SFinishingWalkInputs CTreeModel::FinishingWalkInputs() const
{
    SFinishingWalkInputs sInputs;
    sInputs.m_pStartNode = m_pStartNode;
    const OrlBox3& cExtents = GetExtents();
    sInputs.m_fTopZ = cExtents.IsValid() ? cExtents.m_vecMax.z : 0.0f;
    sInputs.m_bGrassWind = m_pFan != nullptr && m_pFan->IsGrassWind();
    sInputs.m_vGenerators.reserve(m_vGenerators.size());
    sInputs.m_vNodeCounts.reserve(m_vGenerators.size());
    sInputs.m_vStates.reserve(m_vGenerators.size());
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        sInputs.m_vGenerators.push_back(pGenerator);
        sInputs.m_vNodeCounts.push_back(pGenerator->GetNodes().size());
        sInputs.m_vStates.push_back(static_cast<unsigned char>(
            (pGenerator->m_bExcludedFromCompute.load() ? 1 : 0) | (pGenerator->IsHidden() ? 2 : 0)));
    }
    return sInputs;
}

bool CTreeModel::RunFinishingWalks()
{
    // The bone pass stays on this thread: node kinds read their properties while they build bones. The
    // anchor walk reads only what the nodes hold, in the same order as alone, so with more than one
    // compute thread it runs beside the bone pass and its sums stay the same. The walks report no
    // messages, so the generators' reporters, filled by the node loops, are consolidated beside them by
    // the team's other threads.
    MarkGeneratorsForFinishingWalks();
    // Walks that visit no generator's nodes are not worth a second thread.
    const bool bAnyInWalks =
        std::any_of(m_vGenerators.begin(), m_vGenerators.end(),
                    [](const CGenerator* pGenerator) { return pGenerator->m_bInFinishingWalks; });
    bool bAnchorDone = false;
    bool bMessagesDone = false;
    const int nThreads = GetComputeThreadCount();
    if (bAnyInWalks && nThreads > 1 && m_pStartNode != nullptr && omp_in_parallel() == 0)
    {
        std::atomic<std::size_t> nNextGenerator{0};
        dvthreads::CRegionErrors cErrors;
        // The team has the compute's size: a smaller team would end the pool's surplus threads, and the
        // next node loop would start them again.
#pragma omp parallel num_threads(nThreads)
        {
            const int nThread = omp_get_thread_num();
            if (nThread == 0)
            {
                cErrors.Run([&] { BuildBones(); });
            }
            else if (nThread == 1)
            {
                cErrors.Run(
                    [&]
                    {
                        m_sAnchorWalk = WalkWindAnchor();
                        bAnchorDone = true;
                    });
            }
            else
            {
                // Each generator's reporter is touched by the one thread that takes it.
                cErrors.Run(
                    [&]
                    {
                        for (std::size_t i = nNextGenerator++; i < m_vGenerators.size(); i = nNextGenerator++)
                        {
                            m_vGenerators[i]->GetReporter()->ConsolidateMessages();
                        }
                    });
#pragma omp atomic write
                bMessagesDone = true;
            }
        }
        cErrors.Rethrow();
    }
    else
    {
        BuildBones();
    }
    // A team of one thread (the system gave no second one) leaves the anchor walk to this thread.
    if (!bAnchorDone)
    {
        m_sAnchorWalk = WalkWindAnchor();
    }
    return bMessagesDone;
}

bool CTreeModel::FinishCompute(bool bAnyChanged)
{
    // Kills and deletion notices that worker threads queued during the walk.
    DrainControlPointKills();
    FlushDeletionNotices();
    // Nodes added after their generator's loop (by a later pass of their parents) go into tree order too,
    // and draw their identifiers in it.
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->RestoreNodeOrder();
        pGenerator->DrawPendingIdentifiers();
    }
    // A walk that changed no node and gathered no box (nothing needed computing) keeps the model's box,
    // which the views' ground and height ruler stand on.
    if (bAnyChanged || m_cQuantumExtents.IsValid())
        SetExtents(m_cQuantumExtents);
    // A walk that changed nothing leaves the bones and the wind anchor's sums as the last walks made
    // them, unless what those walks read besides the nodes has moved.
    SFinishingWalkInputs sInputs = FinishingWalkInputs();
    const bool bReuse =
        m_bFinishingWalksMayBeReused && m_bFinishingWalksCurrent && sInputs == m_sFinishingInputs;
    m_bFinishingWalksMayBeReused = false;
    bool bMessagesConsolidated = false;
    if (!bReuse)
    {
        bMessagesConsolidated = RunFinishingWalks();
        // Skipped bones, and growth states that change after the walks, are not kept for reuse.
        m_bFinishingWalksCurrent =
            !m_sDegradation.m_bActive && !m_sDegradation.m_bRestore && !m_sTimelineData.m_bGrowth;
        m_sFinishingInputs = std::move(sInputs);
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->FinishCompute();
    }
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        if (!m_bRecording)
        {
            pApp->StopProgressDialog();
        }
        pApp->EnableMultithreading(true);
    }
    m_cComputeTimer.Stop();
    m_fLastComputeTime = m_cComputeTimer.GetMilliSec();
    ClearNeedsCompute();
    m_bAdvance = true;
    m_bHighlightBuffersDirty = true;
    if (m_pFan != nullptr)
    {
        m_pFan->SetWindParameters(m_cWindStateMgr, m_sStats.m_cExtents);
    }
    if (m_bWindAnchorDirty)
    {
        ApplyWindAnchor(m_sAnchorWalk);
    }
    m_bWindAnchorDirty = true;
    ViewNotices().RedrawActiveView();
    if (m_bDegradedCompute && !m_sDegradation.m_bActive)
    {
        m_bDegradedCompute = false;
    }
    SelectNodesOfPendingControlPoints();
    if (!bMessagesConsolidated)
    {
        ConsolidateGeneratorMessages();
    }
    // The selection history starts afresh after every computation.
    if (m_pDocument != nullptr)
    {
        m_pDocument->ClearSelectionUndoRedo();
    }
    m_bComputedOnce = true;
    m_bLodsDirty = true;
    if (bAnyChanged && m_eCollisionQuality != 0)
    {
        m_bCollisionPending = true;
    }
    return true;
}

void CTreeModel::Preprocess()
{
    if (m_pStartNode == nullptr || m_eCollisionQuality == 0)
    {
        return;
    }
    bool bFound = false;
    m_pStartNode->Preprocess(false, bFound);
    if (bFound)
    {
        m_pStartNode->FinishPreprocess(true);
    }
}

void CTreeModel::UpdateActiveGenerators()
{
    m_vActiveGenerators.clear();
    CGenerator* pTree = GetTreeGenerator();
    if (pTree == nullptr)
    {
        return;
    }
    m_vActiveGenerators.push_back(pTree);
    GetAllDescendantsOf(pTree, m_vActiveGenerators);
}

void CTreeModel::ComputeActiveGeneratorsStatus()
{
    if (CGenerator* pTree = GetTreeGenerator())
    {
        pTree->ProcessShapingStates(false);
    }
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        pGenerator->UpdateActiveStatus();
    }
    // The links taken once for every generator's walk: a walk of the links per generator made each
    // compute quadratic in the number of generators.
    const CGeneratorGraph cGraph(m_vLinks);
    std::vector<CGenerator*> vDescendants;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        pGenerator->m_nShapeChainDepth = pGenerator->ComputeLongestShapeChain(true, false) - 1;
        vDescendants.clear();
        cGraph.GetAllDescendantsOf(pGenerator, vDescendants);
        const bool bExcluded = pGenerator->IsHidden() && std::all_of(vDescendants.begin(), vDescendants.end(),
                                                                     [](const CGenerator* pDescendant)
                                                                     { return pDescendant->IsHidden(); });
        pGenerator->m_bExcludedFromCompute.store(bExcluded);
        // Resolution lock: a child's algorithm may forbid this generator to change its resolution.
        const std::vector<CGenerator*>& vChildren = cGraph.GetChildrenOf(pGenerator);
        pGenerator->m_bResolutionLocked = std::any_of(
            vChildren.begin(), vChildren.end(),
            [](const CGenerator* pChild) { return pChild->ShouldStopParentFromChangingResolution(); });
    }
}

void CTreeModel::Invalidate()
{
    if (m_nInvalidationHolds > 0)
    {
        m_bInvalidationWaits = true;
        return;
    }
    m_bFinishingWalksCurrent = false;
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MarkFrameAsDirty();
        m_pStartNode->PropagateHierachyValid(false, false,
                                             HierarchyPassThreads(m_vGenerators, GetComputeThreadCount()));
    }
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    BreakQuantizedCompute();
    ResetGeneratorsForQuantumCompute();
    NeedsCompute();
}

void CTreeModel::HoldInvalidation()
{
    ++m_nInvalidationHolds;
}

void CTreeModel::ReleaseInvalidation()
{
    if (m_nInvalidationHolds == 0 || --m_nInvalidationHolds > 0 || !m_bInvalidationWaits)
    {
        return;
    }
    m_bInvalidationWaits = false;
    Invalidate();
}

void CTreeModel::GenerationOrderValuesChanged()
{
    Invalidate();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::ToggleCompute()
{
    m_bComputeOff = !m_bComputeOff;
    if (!m_bComputeOff)
    {
        Invalidate();
    }
    ViewNotices().RedrawActiveView();
}

void CTreeModel::ToggleComputeStyle()
{
    if (m_eComputeStyle == 0)
    {
        m_eComputeStyle = 1;
    }
    else
    {
        BreakQuantizedCompute();
        m_eComputeStyle = 0;
    }
    m_eChosenComputeStyle = m_eComputeStyle;
    Invalidate();
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    ViewNotices().RedrawActiveView();
}

void CTreeModel::SetComputeVertexColors(bool bCompute)
{
    m_bComputeVertexColors = bCompute;
    Invalidate();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::AutoCompute(bool bForce)
{
    // A pass that ended on the collision thread is applied on this (GUI) thread.
    CollectCollisionResult();
    if (IsComputeNeeded() || m_bDegradedCompute)
    {
        ViewNotices().RedrawActiveView();
        return;
    }
    if (m_bCullProxies || bForce)
    {
        if (m_bAutoCullProxies)
        {
            CullProxies();
        }
        m_bCullProxies = false;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && !pApp->IsGuiSuppressed())
    {
        StartCollisionThread();
    }
}

void CTreeModel::BreakQuantizedCompute()
{
    if (!m_bQuantizing)
    {
        return;
    }
    m_bQuantizing = false;
    NeedsCompute();
    ViewNotices().RedrawActiveView();
}

void CTreeModel::ResetGeneratorsForQuantumCompute()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->MarkAsDirty();
    }
}

double CTreeModel::ComputeNowMs() const
{
    if (m_fnComputeClock)
    {
        return m_fnComputeClock();
    }
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void CTreeModel::SetComputeBudget(const SComputeBudget& sBudget)
{
    if (m_bComputeBudgetSet && sBudget == m_sComputeBudget)
    {
        return;
    }
    m_sComputeBudget = sBudget;
    m_bComputeBudgetSet = true;
    Invalidate();
}

SComputeBudget CTreeModel::GetComputeBudget() const
{
    if (m_bComputeBudgetSet)
    {
        return m_sComputeBudget;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const double dGigabytes = pApp != nullptr ? pApp->GetComputeBudgetGigabytes() : 0.0;
    // The preference keeps to 2^20 gigabytes, whose bytes fit the count with room to spare.
    if (dGigabytes > 0.0 && dGigabytes <= 1048576.0)
    {
        return SComputeBudget::ForMemory(static_cast<std::uint64_t>(dGigabytes * 1073741824.0));
    }
    return SComputeBudget::ForMachine();
}

int CTreeModel::GetComputeThreadCount() const
{
    return m_nComputeThreadCount > 0 ? m_nComputeThreadCount
                                     : dvthreads::DefaultTeamSize(std::max(1, omp_get_max_threads()));
}

float CTreeModel::GetQuantumTime() const
{
    if (m_bUnslicedCompute)
    {
        return FLT_MAX;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
                            pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE)))
    {
        return 30.0f;
    }
    return m_bPointerOverPanel ? 1000.0f : 300.0f;
}

bool CTreeModel::SliceTimeUp(double dSliceStartMs) const
{
    return ComputeNowMs() - dSliceStartMs > static_cast<double>(GetQuantumTime());
}

bool CTreeModel::ModelTimeOver300() const
{
    return ComputeNowMs() - m_dComputeStartMs > 300.0;
}

std::string CTreeModel::ComputeProgressText(const std::string& strName, float fProgress)
{
    std::string strText = "Computing " + strName + " [";
    for (int k = 0; k < 10; ++k)
    {
        strText += fProgress > static_cast<float>(k) / 10.0f ? '.' : ' ';
    }
    return strText + "]";
}

void CTreeModel::SetupQuantizedCompute()
{
    m_nQuantumPass = 0;
    m_nQuantumActiveCount = static_cast<int>(m_vActiveGenerators.size());
    std::vector<CGenerator*> vDescendants;
    // Generators that an ancestor has made recompute: their own up-to-date check (a scan of their nodes)
    // could not spare them.
    std::unordered_set<const CGenerator*> setForced;
    const CGeneratorGraph cGraph(m_vLinks);
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (setForced.count(pGenerator) == 0 && pGenerator->HideForQuantizedCompute(false))
        {
            // A recomputed generator recomputes its whole subtree.
            vDescendants.clear();
            cGraph.GetAllDescendantsOf(pGenerator, vDescendants);
            for (CGenerator* pDescendant : vDescendants)
            {
                if (setForced.insert(pDescendant).second)
                {
                    pDescendant->HideForQuantizedCompute(true);
                }
            }
        }
    }
    m_vQuantumWaiting.clear();
    if (CGenerator* pTree = GetTreeGenerator())
    {
        m_vQuantumWaiting.push_back(pTree);
    }
    m_cQuantumExtents.MakeEmpty();
    m_vQuantumGenerators.clear();
    m_vQuantumPrevious.clear();
    m_bQuantizing = true;
    m_bQuantumPassAdvanced = true;
    m_nQuantumIndex = 0;
    m_nQuantumCount = 0;
    m_bQuantumChanged = false;
    m_bValidityChangedInCompute = false;
}

void CTreeModel::ProcessQuantumDelayedGenerators()
{
    if (!m_bQuantumPassAdvanced)
    {
        return;
    }
    m_vQuantumGenerators.clear();
    if (m_vQuantumWaiting.empty())
    {
        return;
    }
    // Jump straight to the lowest pass that a waiting generator accepts, however large.
    int nLowest = INT_MAX;
    for (CGenerator* pGenerator : m_vQuantumWaiting)
    {
        nLowest = std::min(nLowest, pGenerator->GetFirstAllowedPass());
    }
    m_nQuantumPass = std::max(m_nQuantumPass, nLowest);
    // Those the pass accepts go in the order they came; the others keep theirs.
    std::size_t uiKept = 0;
    for (CGenerator* pGenerator : m_vQuantumWaiting)
    {
        if (pGenerator->MaOkayForPass(m_nQuantumPass))
        {
            m_vQuantumGenerators.push_back(pGenerator);
        }
        else
        {
            m_vQuantumWaiting[uiKept++] = pGenerator;
        }
    }
    m_vQuantumWaiting.resize(uiKept);
    // The new wave starts from its first generator.
    m_nQuantumIndex = 0;
    m_bQuantumPassAdvanced = false;
}

void CTreeModel::ComputeQuantumStep(bool& bChanged, double& dSliceStartMs, bool& bKeepGoing, bool& bAllDone)
{
    if (m_nQuantumIndex == 0)
    {
        m_nQuantumCount = static_cast<int>(m_vQuantumGenerators.size());
    }
    bKeepGoing = true;
    for (int i = m_nQuantumIndex; i < m_nQuantumCount; ++i)
    {
        CGenerator* pGenerator = m_vQuantumGenerators[static_cast<std::size_t>(i)];
        if (pGenerator->GetResumeIndex() == 0)
        {
            PlaceChildrenForLatePass(pGenerator);
        }
        bool bFinished = false;
        pGenerator->SetAheadCandidates(AheadCandidates(pGenerator));
        // An unsliced compute gives each generator the slice's unlimited budget, so that its node loop
        // reads no clock and cannot stop; the 300 ms check below still switches the style after it.
        ComputeGeneratorOfWalk(pGenerator, bChanged, dSliceStartMs, bFinished);
        m_strComputeProgress = ComputeProgressText(pGenerator->GetName(), pGenerator->GetComputeProgress());
        m_bQuantumChanged = m_bQuantumChanged || bChanged;
        if (bFinished)
        {
            m_nQuantumIndex = i + 1;
            pGenerator->SetCurrentPass(m_nQuantumPass);
            // Geometry forces built from this generator take its skins for the later passes.
            for (CForceObject* pForce : m_vForceObjects)
            {
                pForce->MaHandleComputedGenerator(pGenerator);
            }
        }
        if (bChanged)
        {
            if (m_eComputeStyle == 0 && ModelTimeOver300())
            {
                m_eComputeStyle = 1;
                bKeepGoing = false;
                break;
            }
            if (m_eComputeStyle == 1 && SliceTimeUp(dSliceStartMs))
            {
                bKeepGoing = false;
                break;
            }
        }
        if (!bFinished)
        {
            // An interrupted generator resumes on the next slice before the wave goes on.
            bKeepGoing = false;
            break;
        }
    }
    if (m_nQuantumIndex >= m_nQuantumCount)
    {
        m_vQuantumPrevious.assign(
            m_vQuantumGenerators.begin(),
            m_vQuantumGenerators.begin() +
                std::min<std::ptrdiff_t>(m_nQuantumCount,
                                         static_cast<std::ptrdiff_t>(m_vQuantumGenerators.size())));
        m_vQuantumGenerators.clear();
        std::vector<CGenerator*> vChildren;
        for (CGenerator* pGenerator : m_vQuantumPrevious)
        {
            if (pGenerator->m_bExcludedFromCompute.load() && !pGenerator->m_bComputeWhileHidden)
            {
                continue;
            }
            vChildren.clear();
            GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
            for (CGenerator* pChild : vChildren)
            {
                if (pChild->MaOkayForPass(m_nQuantumPass))
                {
                    m_vQuantumGenerators.push_back(pChild);
                }
                else if (std::find(m_vQuantumWaiting.begin(), m_vQuantumWaiting.end(), pChild) ==
                         m_vQuantumWaiting.end())
                {
                    m_vQuantumWaiting.push_back(pChild);
                }
            }
        }
        if (!m_vQuantumGenerators.empty())
        {
            m_nQuantumIndex = 0;
        }
        else if (m_vQuantumWaiting.empty())
        {
            bKeepGoing = false;
            bAllDone = true;
        }
        else
        {
            ++m_nQuantumPass;
            m_bQuantumPassAdvanced = true;
        }
    }
    UpdateChangedForces();
}

void CTreeModel::ComputeGeneratorOfWalk(CGenerator* pGenerator, bool& bChanged, double& dSliceStartMs,
                                        bool& bFinished)
{
    const bool bQuantize = m_eComputeStyle == 1 || m_bUnslicedCompute;
    // A generator that failed earlier in this compute (computed ahead in its parent's loop) has been told;
    // one whose placements passed its share is told now.
    const bool bTold = std::find(m_vFailedInCompute.begin(), m_vFailedInCompute.end(), pGenerator) !=
                       m_vFailedInCompute.end();
    if (bTold || pGenerator->GetBudgetAccount().HasPassed())
    {
        FailGenerator(pGenerator, bTold ? std::string() : pGenerator->GetBudgetAccount().Message());
        bFinished = true;
        return;
    }
    // A child computed ahead that fails leaves its parent's loop unfinished: the loop runs again without
    // children ahead. Each round fails one more generator, so the rounds end.
    for (;;)
    {
        CGenerator* pFailed = nullptr;
        std::string strMessage;
        if (RunForGenerator(
                pGenerator,
                [&]
                {
                    pGenerator->ComputeNodesQuantized(m_cQuantumExtents, bChanged, dSliceStartMs, bFinished,
                                                      m_dComputeStartMs, bQuantize);
                },
                pFailed, strMessage))
        {
            return;
        }
        FailGenerator(pFailed, strMessage);
        bChanged = true;
        if (pFailed == pGenerator)
        {
            bFinished = true;
            return;
        }
        pGenerator->SetAheadCandidates({});
    }
}

bool CTreeModel::RunForGenerator(CGenerator* pGenerator, const std::function<void()>& fnWork,
                                 CGenerator*& pFailed, std::string& strMessage) const
{
    pFailed = pGenerator;
    try
    {
        fnWork();
        return true;
    }
    catch (const CBudgetExceeded& e)
    {
        strMessage = e.what();
        const auto itOwner =
            std::find_if(m_vGenerators.begin(), m_vGenerators.end(),
                         [&e](CGenerator* pOther) { return &pOther->GetBudgetAccount() == e.GetAccount(); });
        if (itOwner != m_vGenerators.end())
        {
            pFailed = *itOwner;
        }
    }
    catch (const std::bad_alloc&)
    {
        strMessage = "Not enough memory to compute generator '" + pGenerator->GetName() + "'.";
    }
    return false;
}

void CTreeModel::FailGenerator(CGenerator* pGenerator, const std::string& strMessage)
{
    m_bComputeFailed = true;
    if (!strMessage.empty())
    {
        OrlError("%s\n", strMessage.c_str());
        m_vFailedInCompute.push_back(pGenerator);
    }
    // The tree generator's node is the start node, and nodes with edits keep them: those stay, to compute
    // again the next time. Any other generator's nodes go, and what they held with them.
    if (pGenerator != GetTreeGenerator() && pGenerator->NumGeneratedNodesWithEdits() == 0)
    {
        pGenerator->DestroyGeneratedNodes();
    }
    pGenerator->AbandonNodeLoop();
    m_bRebuildVertexBuffers = true;
}

void CTreeModel::FailCompute()
{
    m_bComputeFailed = true;
    OrlError("Not enough memory to compute the model.\n");
    m_bQuantizing = false;
    m_bComputing = false;
    m_vQuantumGenerators.clear();
    m_vQuantumWaiting.clear();
    ClearNeedsCompute();
    m_bRebuildVertexBuffers = true;
}

std::vector<CGenerator*> CTreeModel::AheadCandidates(const CGenerator* pGenerator) const
{
    // Only the first pass of a plain unsliced compute on several threads: a growth, degraded or restoring
    // compute, and the later passes, whose generators place again on their parents, keep every loop to its
    // own nodes.
    std::vector<CGenerator*> vChildren;
    if (GetComputeThreadCount() < 2 || !m_bUnslicedCompute || m_eComputeStyle != 0 || m_nQuantumPass != 0 ||
        m_sTimelineData.m_bGrowth || m_sDegradation.m_bActive || m_sDegradation.m_bRestore)
    {
        return vChildren;
    }
    GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
    vChildren.erase(std::remove_if(vChildren.begin(), vChildren.end(),
                                   [](const CGenerator* pChild)
                                   { return pChild->GetFirstAllowedPass() > 0; }),
                    vChildren.end());
    return vChildren;
}

void CTreeModel::PlaceChildrenForLatePass(CGenerator* pGenerator)
{
    // A generator whose first pass came after its parent's places its nodes again on the parent's nodes
    // at this pass, which may now delete surplus nodes that an earlier pass had to keep.
    CGenerator* pParent = GetParentOf(pGenerator);
    if (pParent == nullptr || pParent->GetCurrentPass() >= m_nQuantumPass || pParent->GetNodes().empty())
    {
        return;
    }
    const std::vector<CNode*> vParents = pParent->GetNodes();
    for (CNode* pNode : vParents)
    {
        pNode->ComputeChildrenForGenerator(pGenerator, m_nQuantumPass);
    }
}

bool CTreeModel::ComputeGeneralNewQuantized(bool& bChanged)
{
    try
    {
        return ComputeWalkSlices(bChanged);
    }
    catch (const std::bad_alloc&)
    {
        FailCompute();
    }
    return true;
}

bool CTreeModel::ComputeWalkSlices(bool& bChanged)
{
    // Each slice rebuilds skins that a collision pass started between slices would read.
    StopCollisionThread();
    // A sliced compute goes on from later idle passes: its wind records too take this model's defaults.
    const SBranchWindData::CDefaultModeScope cWindDefaults(
        static_cast<Dravolith::EWindMode>(m_cWindStateMgr.GetMode()));
    bool bAllDone = false;
    for (;;)
    {
        double dSliceStartMs = ComputeNowMs();
        ProcessQuantumDelayedGenerators();
        bool bKeepGoing = true;
        for (;;)
        {
            if (m_vQuantumGenerators.empty() || !bKeepGoing)
            {
                // Nothing waiting and no wave (no tree generator either) is a complete walk too.
                if (m_vQuantumWaiting.empty() && (bAllDone || m_vQuantumGenerators.empty()))
                {
                    FinishQuantizedCompute();
                    return true;
                }
                if (m_eComputeStyle == 1 && SliceTimeUp(dSliceStartMs))
                {
                    FinishQuantum();
                    return true;
                }
                break;
            }
            ComputeQuantumStep(bChanged, dSliceStartMs, bKeepGoing, bAllDone);
            if (!bChanged)
            {
                ProcessQuantumDelayedGenerators();
                continue;
            }
            if (m_eComputeStyle == 0)
            {
                if (!ModelTimeOver300())
                {
                    ProcessQuantumDelayedGenerators();
                    continue;
                }
            }
            else if (!SliceTimeUp(dSliceStartMs))
            {
                ProcessQuantumDelayedGenerators();
                continue;
            }
            m_eComputeStyle = 1;
            if (m_vQuantumWaiting.empty() && bAllDone)
            {
                FinishQuantizedCompute();
                return true;
            }
            if (SliceTimeUp(dSliceStartMs))
            {
                FinishQuantum();
                return true;
            }
            break;
        }
    }
}

void CTreeModel::FinishQuantum()
{
    if (m_pStartNode != nullptr &&
        m_pStartNode->PropagateHierachyValid(true, false,
                                             HierarchyPassThreads(m_vGenerators, GetComputeThreadCount())))
    {
        m_bValidityChangedInCompute = true;
    }
    m_bRebuildVertexBuffers = true;
    ViewNotices().RedrawActiveView();
}

void CTreeModel::FinishQuantizedCompute()
{
    m_bWindAnchorDirty = true;
    if (m_pStartNode != nullptr &&
        m_pStartNode->PropagateHierachyValid(true, false,
                                             HierarchyPassThreads(m_vGenerators, GetComputeThreadCount())))
    {
        m_bValidityChangedInCompute = true;
    }
    ClearNeedsCompute();
    m_bRebuildVertexBuffers = true;
    ComputeBatches();
    m_bFinishingWalksMayBeReused = !m_bQuantumChanged && !m_bValidityChangedInCompute;
    FinishCompute(m_bQuantumChanged);
    m_bQuantizing = false;
    m_bComputing = false;
    float fSum = 0.0f;
    for (const CGenerator* pGenerator : m_vActiveGenerators)
    {
        fSum += pGenerator->GetLastComputeTime();
    }
    if (m_eComputeStyle == 1 && fSum < 300.0f)
    {
        m_eComputeStyle = 0;
    }
    ViewNotices().RedrawActiveView();
}

bool CTreeModel::ComputeForDraw()
{
    ProcessControlPointKillCandidates();
    ProcessControlPointSelectionRequests();

    if (!m_setChangedForces.empty() || !m_setDeferredChangedForces.empty())
    {
        UpdateChangedForces();
    }
    if (m_bQuantizing)
    {
        // Assets may have changed since the last slice.
        m_cAssets.CompleteDistanceScales();
        bool bChanged = false;
        ComputeGeneralNewQuantized(bChanged);
        if (bChanged)
        {
            ScheduleAnotherDraw();
        }
    }
    else if (IsComputeNeeded() || m_bDegradedCompute)
    {
        // A degraded compute is followed by further computes until one restores full detail.
        Compute();
    }
    return m_bQuantizing;
}
