// The model-wide passes around the generator walk: sub-division before it, batches after it, and growth
// along the timeline after the compute.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/LoopSchedule.h"
#include "platform/threads/RegionErrors.h"
#include "platform/threads/StealingRanges.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Calls fn on every node of vNodes in a parallel loop of nThreads threads with schedule eSchedule (nChunk
// items a share, 0 for the runtime's default); a single node runs on this thread without waking the team.
template <class Fn>
void ForEachNodeInParallel(const std::vector<CNode*>& vNodes, int nThreads,
                           dvthreads::ELoopSchedule eSchedule, int nChunk, Fn fn)
{
    const int nCount = static_cast<int>(vNodes.size());
    // A node's exception (out of memory, a passed budget) is raised after the region.
    dvthreads::CRegionErrors cErrors;
    dvthreads::UseLoopSchedule(eSchedule, nChunk);
#pragma omp parallel for schedule(runtime) num_threads(nThreads) if (nCount > 1)
    for (int i = 0; i < nCount; ++i)
    {
        cErrors.Run([&] { fn(*vNodes[static_cast<std::size_t>(i)]); });
    }
    cErrors.Rethrow();
}

// One wave of the growth pass: the child slots of its parents, parent after parent, each parent's in
// child order (the first wave: the start node alone). A slot whose child is no node holds no work.
class CGrowthWave
{
public:
    // The first wave: the one node in slot *pStart.
    void StartWith(OrlDisplayObject* const* pStart)
    {
        m_vSlots.assign(1, pStart);
        m_vStarts.assign({0, 1});
    }
    void Clear()
    {
        m_vSlots.clear();
        m_vStarts.assign(1, 0);
    }
    // Appends the child slots of pParent, which has uiCount children.
    void AddParent(const CNode& cParent, std::size_t uiCount)
    {
        m_vSlots.push_back(cParent.GetChildren().data());
        m_vStarts.push_back(m_vStarts.back() + uiCount);
    }
    std::size_t Count() const { return m_vStarts.back(); }
    // The node in slot uiItem, null for a child that is no node. uiParent is the parent whose slots the
    // last call met (a walk through neighbouring slots finds it again at once).
    CNode* Node(std::size_t uiItem, std::size_t& uiParent) const
    {
        if (uiParent + 1 >= m_vStarts.size() || uiItem < m_vStarts[uiParent] ||
            uiItem >= m_vStarts[uiParent + 1])
        {
            uiParent = static_cast<std::size_t>(std::upper_bound(m_vStarts.begin(), m_vStarts.end(), uiItem) -
                                                m_vStarts.begin() - 1);
        }
        return dvnode::AsNode(m_vSlots[uiParent][uiItem - m_vStarts[uiParent]]);
    }

private:
    // Each parent's first child slot, and where its slots start among the wave's (the last entry: the end).
    std::vector<OrlDisplayObject* const*> m_vSlots;
    std::vector<std::size_t> m_vStarts{0};
};

// The growth pass's waves, one after another, each on the team: a wave's nodes grow in any order on any
// thread (each writes only its own state and reads its ancestors, which earlier waves finished), and
// record what the next wave needs (a shown node's child count) in their own slots, so that no thread walks
// the wave's nodes again between the waves (only the few with children are met again).
class CGrowthPass
{
public:
    CGrowthPass(CNode* pStart, OrlSysApp* pApp, int nTeam)
        : m_pStart(pStart), m_pApp(pApp), m_nTeam(std::max(1, nTeam))
    {
        m_cWave.StartWith(&m_pStart);
        m_vGenerators.resize(static_cast<std::size_t>(m_nTeam));
    }

    // Grows every wave; false when the user cancelled. Raises the first exception of a node's growth.
    bool Run()
    {
        // The waves of one node (the start node, a lone trunk) grow on this thread without the team.
        while (m_cWave.Count() == 1 && GrowWaveHere())
        {
        }
        if (m_cWave.Count() > 0 && !m_bCancelled.load() && !m_cErrors.HasFailed())
        {
            if (m_nTeam > 1 && m_cWave.Count() <= dvthreads::CStealingRanges::c_uiMostItems)
            {
                GrowWavesOnTheTeam();
            }
            // What the team left (a wave too large for it) grows here.
            while (m_cWave.Count() > 0 && !m_bCancelled.load() && !m_cErrors.HasFailed() && GrowWaveHere())
            {
            }
        }
        m_cErrors.Rethrow();
        return !m_bCancelled.load();
    }

private:
    // Grows the wave's items in order on this thread; then makes the next wave. False when there is none.
    bool GrowWaveHere()
    {
        const std::size_t uiCount = m_cWave.Count();
        Prepare(uiCount);
        std::size_t uiParent = 0;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            m_cErrors.Run([&] { Grow(i, uiParent, 0); });
        }
        return NextWave();
    }

    // The waves on the team, one barrier between two: the last thread to finish a wave makes the next
    // while the others wait at the barrier.
    void GrowWavesOnTheTeam()
    {
        bool bMore = true;
        std::atomic<int> nFinished{0};
        Prepare(m_cWave.Count());
        m_cRanges.Reset(m_cWave.Count(), m_nTeam);
#pragma omp parallel num_threads(m_nTeam)
        {
            const int nThread = omp_get_thread_num();
            const int nThreads = omp_get_num_threads();
            while (bMore)
            {
                std::size_t uiItem = 0;
                std::size_t uiParent = 0;
                while (m_cRanges.Next(nThread, uiItem))
                {
                    m_cErrors.Run([&] { Grow(uiItem, uiParent, nThread); });
                }
                // The last to finish sees every other thread's slots.
                if (nFinished.fetch_add(1, std::memory_order_acq_rel) + 1 == nThreads)
                {
                    nFinished.store(0, std::memory_order_relaxed);
                    bMore = false;
                    m_cErrors.Run(
                        [&]
                        {
                            // A wave of more slots than the blocks can count grows on this thread.
                            if (NextWave() && m_cWave.Count() <= dvthreads::CStealingRanges::c_uiMostItems)
                            {
                                Prepare(m_cWave.Count());
                                m_cRanges.Reset(m_cWave.Count(), m_nTeam);
                                bMore = true;
                            }
                        });
                }
#pragma omp barrier
            }
        }
    }

    void Prepare(std::size_t uiCount)
    {
        m_vChildCounts.resize(uiCount);
    }

    // Grows the node in slot uiItem on thread nThread. Only thread 0 (this thread) talks to the progress
    // dialog and raises the flag; the others stop before their next node.
    void Grow(std::size_t uiItem, std::size_t& uiParent, int nThread)
    {
        std::size_t& uiChildren = m_vChildCounts[uiItem];
        uiChildren = 0;
        CNode* pNode = m_cWave.Node(uiItem, uiParent);
        if (pNode == nullptr)
        {
            return;
        }
        if (m_pApp != nullptr && nThread == 0 && !m_bCancelled.load() &&
            !m_pApp->UpdateProgressDialog(0, "Computing..."))
        {
            m_bCancelled.store(true);
        }
        if (m_bCancelled.load())
        {
            return;
        }
        pNode->ComputeForGrowth();
        pNode->m_bGeometryReported.store(false);
        if (CGenerator* pGenerator = pNode->GetGenerator())
        {
            std::vector<CGenerator*>& vSeen = m_vGenerators[static_cast<std::size_t>(nThread)];
            if (vSeen.empty() || (vSeen.back() != pGenerator &&
                                  std::find(vSeen.begin(), vSeen.end(), pGenerator) == vSeen.end()))
            {
                vSeen.push_back(pGenerator);
            }
        }
        // A hidden node grows but its children do not.
        if (!pNode->IsHidden())
        {
            uiChildren = pNode->GetChildren().size();
        }
    }

    // After a wave that was not cancelled and did not fail: its generators' nodes changed, and the next
    // wave is the shown nodes' children. False when the pass ends here.
    bool NextWave()
    {
        if (m_bCancelled.load() || m_cErrors.HasFailed())
        {
            return false;
        }
        for (std::vector<CGenerator*>& vSeen : m_vGenerators)
        {
            for (CGenerator* pGenerator : vSeen)
            {
                pGenerator->m_bNodesChanged.store(true);
            }
            vSeen.clear();
        }
        m_cNext.Clear();
        const std::size_t uiCount = m_vChildCounts.size();
        std::size_t uiParent = 0;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            if (m_vChildCounts[i] > 0)
            {
                m_cNext.AddParent(*m_cWave.Node(i, uiParent), m_vChildCounts[i]);
            }
        }
        std::swap(m_cWave, m_cNext);
        return m_cWave.Count() > 0;
    }

    OrlDisplayObject* m_pStart;
    OrlSysApp* m_pApp;
    int m_nTeam;
    CGrowthWave m_cWave;
    CGrowthWave m_cNext;
    // Per slot of the wave: for a shown node, its child count (0 otherwise).
    std::vector<std::size_t> m_vChildCounts;
    // The generators of the nodes each thread grew in this wave.
    std::vector<std::vector<CGenerator*>> m_vGenerators;
    dvthreads::CStealingRanges m_cRanges;
    std::atomic<bool> m_bCancelled{false};
    // A node's exception (out of memory, a passed budget) stops the pass and is raised after it.
    dvthreads::CRegionErrors m_cErrors;
};

// The team of the growth pass: the compute's threads, no more than the model has nodes.
int GrowthTeam(int nThreads, const std::vector<CGenerator*>& vGenerators)
{
    std::size_t uiNodes = 1;
    for (const CGenerator* pGenerator : vGenerators)
    {
        uiNodes += pGenerator->GetNodes().size();
        if (uiNodes >= static_cast<std::size_t>(nThreads))
        {
            break;
        }
    }
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(1, nThreads)), uiNodes));
}
} // namespace

void CTreeModel::SetupGrowth()
{
    if (!m_sTimelineData.m_bGrowth)
    {
        return;
    }
    const unsigned int uiEnd = m_sTimelineData.m_uiEndFrame;
    const float fX =
        uiEnd == 0 ? 0.0f : static_cast<float>(m_sTimelineData.m_uiCurrentFrame) / static_cast<float>(uiEnd);
    const float fProfile =
        m_pGrowthCurve != nullptr ? m_pGrowthCurve->EvaluateProfile(fX, nullptr, nullptr) : fX;
    m_sTimelineData.m_fGrowthFrame = static_cast<float>(uiEnd) * fProfile;
}

bool CTreeModel::ComputeGrowth()
{
    if (m_pStartNode == nullptr)
    {
        return true;
    }
    // The growth waves run on the workers, which read mesh assets and never complete them.
    m_cAssets.CompleteDistanceScales();
    OrlSysApp* pApp = m_bRecording ? nullptr : OrlSysApp::m_pOrlSysApp;
    CGrowthPass cPass(m_pStartNode, pApp, GrowthTeam(GetComputeThreadCount(), m_vGenerators));
    if (!cPass.Run())
    {
        return false;
    }
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate != nullptr && pTemplate->IsBatched())
        {
            pGenerator->ComputeBatchGrowth();
        }
    }
    m_pStartNode->PropagateHierachyValid(true, false, GetComputeThreadCount());
    m_bClearDisplayLists = true;
    return true;
}

bool CTreeModel::ComputeSubD()
{
    CNode* pReturnCage = m_pStartNode != nullptr ? m_pStartNode->GetReturnCageNode() : nullptr;
    if (pReturnCage != nullptr)
    {
        pReturnCage->ComputeFrame();
    }
    // Parents' sub-division nodes are done before their children's.
    std::vector<CGenerator*> vSorted = m_vActiveGenerators;
    std::stable_sort(vSorted.begin(), vSorted.end(),
                     [](const CGenerator* pA, const CGenerator* pB)
                     { return pA->GetLevel() < pB->GetLevel(); });
    const int nThreads = GetComputeThreadCount();
    // A generator that passes its share of the budget or runs out of memory is told, and the sub-division
    // pass ends there.
    std::string strFailure;
    const auto fnTold = [this, &strFailure](CGenerator* pGenerator, const std::function<void()>& fnWork)
    {
        CGenerator* pFailed = nullptr;
        if (RunForGenerator(pGenerator, fnWork, pFailed, strFailure))
        {
            return true;
        }
        m_bComputeFailed = true;
        OrlError("%s\n", strFailure.c_str());
        return false;
    };
    for (CGenerator* pGenerator : vSorted)
    {
        if (pGenerator->m_bExcludedFromCompute.load() || !pGenerator->AffectsSubD())
        {
            continue;
        }
        const std::vector<CNode*> vNodes = pGenerator->GetNodes();
        if (CNode* pTemplate = pGenerator->GetTemplateNode())
        {
            pTemplate->ComputeFramesOnly(vNodes);
        }
        else
        {
            for (CNode* pNode : vNodes)
            {
                pNode->ComputeFrameOnly();
            }
        }
        if (!fnTold(pGenerator,
                    [&]
                    {
                        ForEachNodeInParallel(vNodes, nThreads, dvthreads::ELoopSchedule::STATIC, 0,
                                              [](CNode& cNode) { cNode.Compute(-1); });
                    }))
        {
            return false;
        }
    }
    // The cages build one after another, each with the whole team in its own loops: a team over the cages
    // would leave each cage's loops one thread, while one cage usually holds nearly all the work (and the
    // tree generator's node, counted as a cage, builds nothing here: the root's cage builds below).
    for (CGenerator* pGenerator : vSorted)
    {
        CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate == nullptr || !pTemplate->IsSubDivCage() || pGenerator->m_bExcludedFromCompute.load())
        {
            continue;
        }
        if (!fnTold(pGenerator,
                    [pGenerator]
                    {
                        for (CNode* pNode : pGenerator->GetNodes())
                        {
                            pNode->ComputeSubD();
                        }
                    }))
        {
            return false;
        }
    }
    if (pReturnCage != nullptr)
    {
        pReturnCage->ComputeSubD();
    }
    return true;
}

bool CTreeModel::ComputeBatches()
{
    bool bAnyComputed = false;
    std::vector<CGenerator*> vAncestors;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate == nullptr || !pTemplate->IsBatched())
        {
            continue;
        }
        bool bDue = pGenerator->m_bNodesChanged.load();
        if (!bDue)
        {
            vAncestors.clear();
            GetAllAncestorsOf(pGenerator, vAncestors);
            bDue = std::any_of(vAncestors.begin(), vAncestors.end(),
                               [](const CGenerator* pAncestor) { return pAncestor->m_bNodesChanged.load(); });
        }
        if (bDue && pGenerator->ComputeBatch())
        {
            bAnyComputed = true;
        }
    }
    return bAnyComputed;
}

void CTreeModel::DoGrowthWizard(bool bFlag)
{
    UpdateActiveGenerators();
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (CNode* pTemplate = pGenerator->GetTemplateNode())
        {
            pTemplate->GrowthWizard(pGenerator->GetDerivedProperties(), bFlag, pGenerator->GetLevel());
        }
    }
}
