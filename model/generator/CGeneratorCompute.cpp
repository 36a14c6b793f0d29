// The generator's node loop: one thread in seed order, one thread in list order for a handful of nodes,
// or chunks of one node per thread; each stops when the time budget runs out and resumes later. A call
// without a time budget (an unsliced compute) cannot stop: it reads no clock for a budget, and the
// parallel loop hands out ascending blocks of nodes instead of chunks, or, for a few nodes per thread,
// single nodes, the costliest of the last such compute first.
//
// Only nodes with work run through the loops: a node with no dirty mark, no restoring compute owed and
// its handles already marked stale would leave CNode::Compute without changing anything, so the loops
// merge its extents and pass it by. The chunked loop hands out only such working nodes, so a clean
// generator costs one scan of its list.

#include "model/generator/CGenerator.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/LoopSchedule.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{
// Ascending seed id; stable, so equal ids keep their list order.
struct CNodeSortFunctor
{
    bool operator()(const CNode* pA, const CNode* pB) const { return pA->m_uiSeedId < pB->m_uiSeedId; }
};

// Whether CNode::Compute could change anything on the node: a dirty mark, a restoring compute, or
// handles that a compute would mark stale.
bool HasComputeWork(const CNode& cNode, bool bRestore)
{
    return bRestore || cNode.m_bFrameDirty.load(std::memory_order_relaxed) ||
           cNode.m_bSkinDirty.load(std::memory_order_relaxed) ||
           cNode.m_bChildrenDirty.load(std::memory_order_relaxed) ||
           !cNode.m_bHandlesStale.load(std::memory_order_relaxed);
}

// What one worker slot of the parallel loop gathers, on a cache line of its own.
struct alignas(64) SComputeSlot
{
    OrlBox3 m_cExtents;
    bool m_bChanged = false;
    // The last chunk in which the slot's node changed, and the lowest such node's list index there.
    int m_nChangedChunk = -1;
    int m_nLowestInChunk = INT_MAX;
};

// The milliseconds a call of the node loop may run: the model's quantum time for a sliced compute
// (unlimited when the model computes unsliced), else 300 ms from the start of the model's compute.
double BudgetMs(const CTreeModel* pModel, bool bQuantize)
{
    if (!bQuantize)
    {
        return 300.0;
    }
    return static_cast<double>(pModel != nullptr ? pModel->GetQuantumTime() : 300.0f);
}

bool HasBudget(double dBudgetMs)
{
    return dBudgetMs < static_cast<double>(FLT_MAX);
}

// Up to this many nodes per thread, the end of the unsliced parallel loop, where the threads wait for the
// last nodes, weighs on the whole: the loop times its nodes and hands out the costliest of the last such
// compute first. Beyond it, blocks in list order keep the hand-out cheap per node.
constexpr int c_nCostOrderNodesPerThread = 16;

// Computes the node in the node loop of its generator's compute: what its skins allocate counts on the
// generator's share of the compute's budget (raising CBudgetExceeded past it). True when it changed.
bool ComputeCounted(CNode& cNode)
{
    const CBudgetScope cBudget(cNode.m_pGenerator != nullptr ? &cNode.m_pGenerator->GetBudgetAccount()
                                                             : nullptr);
    return cNode.Compute(0);
}

// Computes the node if it has work, keeping how long it took, and merges its extents into cBox (changed
// or not); true when it changed.
bool RunNodeTimed(CNode& cNode, bool bRestore, OrlBox3& cBox)
{
    bool bChanged = false;
    if (HasComputeWork(cNode, bRestore))
    {
        const auto tStart = std::chrono::steady_clock::now();
        bChanged = ComputeCounted(cNode);
        cNode.m_fLastComputeMicroseconds =
            std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - tStart).count();
    }
    CGenerator::MergeExtents(cBox, cNode.GetExtents());
    return bChanged;
}

// The nodes of vAhead (generators linked from the loop's own) that are children of one of the loop's nodes,
// handed to the loop's threads as their parents finish: a thread without parents left to compute takes
// them instead of waiting for the last parents at the end of the loop. A child reads only its parent,
// which has finished, so the results are those of the child generator's own loop, which then finds them
// done.
class CChildrenAhead
{
public:
    // At most uiLimit children are taken (the first compute of a model knows no child counts yet); the
    // others are left to their own loop.
    CChildrenAhead(const std::vector<CGenerator*>& vAhead, std::size_t uiLimit)
        : m_vAhead(vAhead), m_uiLimit(uiLimit)
    {
    }

    bool IsEmpty() const { return m_vAhead.empty(); }

    // Queues the children of cParent, a finished node, that belong to the generators.
    void AddChildrenOf(const CNode& cParent)
    {
        std::vector<CNode*> vChildren;
        dvnode::ForEachChildNode(cParent,
                                 [&](CNode& cChild)
                                 {
                                     if (std::find(m_vAhead.begin(), m_vAhead.end(), cChild.m_pGenerator) !=
                                         m_vAhead.end())
                                     {
                                         vChildren.push_back(&cChild);
                                     }
                                 });
        if (!vChildren.empty())
        {
            const std::lock_guard<std::mutex> cGuard(m_cLock);
            if (m_uiQueued + vChildren.size() > m_uiLimit)
            {
                return;
            }
            m_uiQueued += vChildren.size();
            for (CNode* pChild : vChildren)
            {
                m_vReady.push_back(pChild);
                std::push_heap(m_vReady.begin(), m_vReady.end(), CheaperLastTime);
            }
        }
    }

    // Counts a parent as finished, after its children were queued.
    void FinishParent() { m_nParentsDone.fetch_add(1, std::memory_order_release); }

    // Computes queued children until every one of nParents parents has finished and none is left; once a
    // node of the loop has failed, the queue is only emptied.
    void Run(int nParents, bool bRestore, dvthreads::CRegionErrors& rErrors)
    {
        OrlBox3 cUnused;
        for (int nLooks = 0;; ++nLooks)
        {
            // Read before the queue: a parent queues its children before it counts as finished.
            const bool bParentsDone = m_nParentsDone.load(std::memory_order_acquire) >= nParents;
            CNode* pNode = nullptr;
            {
                const std::lock_guard<std::mutex> cGuard(m_cLock);
                if (!m_vReady.empty())
                {
                    std::pop_heap(m_vReady.begin(), m_vReady.end(), CheaperLastTime);
                    pNode = m_vReady.back();
                    m_vReady.pop_back();
                }
            }
            if (pNode == nullptr)
            {
                if (bParentsDone)
                {
                    return;
                }
                if ((nLooks & 15) == 15)
                {
                    std::this_thread::yield();
                }
                continue;
            }
            rErrors.Run(
                [&]
                {
                    if (RunNodeTimed(*pNode, bRestore, cUnused) && pNode->m_pGenerator != nullptr)
                    {
                        pNode->m_pGenerator->NoteNodeChangedAhead();
                    }
                });
        }
    }

private:
    // The queue is a heap with the costliest node of the last compute on top, which goes out first, as
    // the children's own loop would hand them out.
    static bool CheaperLastTime(const CNode* pA, const CNode* pB)
    {
        return pA->m_fLastComputeMicroseconds < pB->m_fLastComputeMicroseconds;
    }

    const std::vector<CGenerator*>& m_vAhead;
    const std::size_t m_uiLimit;
    std::mutex m_cLock;
    std::vector<CNode*> m_vReady;
    std::size_t m_uiQueued = 0;
    std::atomic<int> m_nParentsDone{0};
};

// Runs the nodes from nFrom on that have work on nThreads threads and merges every node's extents into
// cExtents (changed or not); true when a node changed. Nothing stops it, so a thread keeps what it
// gathers to itself until its last node. A few nodes per thread go out one at a time, costliest first;
// more go out in ascending blocks. The nodes compute independently of each other, so the order changes
// only the time. The threads that find no node left go on with the children that vAhead names. An
// exception of a node (out of memory, a passed budget) stops the loop and is raised after it.
bool ComputeNodesInBlocks(const std::vector<CNode*>& vNodes, int nFrom, int nThreads, bool bRestore,
                          OrlBox3& cExtents, const std::vector<CGenerator*>& vAhead)
{
    const int n = static_cast<int>(vNodes.size());
    auto fnRunRange = [&](int nBegin, int nEnd, OrlBox3& cBox)
    {
        bool bChanged = false;
        for (int i = nBegin; i < nEnd; ++i)
        {
            CNode* pNode = vNodes[static_cast<std::size_t>(i)];
            if (HasComputeWork(*pNode, bRestore) && ComputeCounted(*pNode))
            {
                bChanged = true;
            }
            CGenerator::MergeExtents(cBox, pNode->GetExtents());
        }
        return bChanged;
    };
    if (nThreads == 1 || n - nFrom < 2)
    {
        return fnRunRange(nFrom, n, cExtents);
    }
    // Waking the workers costs more than looking through a short list: a short list without work runs
    // here.
    const auto itFrom = vNodes.begin() + nFrom;
    if (n - nFrom <= 4096 &&
        std::none_of(itFrom, vNodes.end(),
                     [bRestore](const CNode* pNode) { return HasComputeWork(*pNode, bRestore); }))
    {
        return fnRunRange(nFrom, n, cExtents);
    }
    const bool bCostOrder = n - nFrom <= nThreads * c_nCostOrderNodesPerThread;
    std::vector<CNode*> vOrder;
    if (bCostOrder)
    {
        vOrder.assign(itFrom, vNodes.end());
        std::stable_sort(vOrder.begin(), vOrder.end(),
                         [](const CNode* pA, const CNode* pB)
                         { return pA->m_fLastComputeMicroseconds > pB->m_fLastComputeMicroseconds; });
    }
    // Blocks small enough that a few slow nodes (branches with many children) still spread over the
    // threads, large enough that handing them out costs little per node.
    const int nBlock = bCostOrder ? 1 : std::clamp((n - nFrom) / (nThreads * 8), 1, 64);
    const int nBlocks = (n - nFrom + nBlock - 1) / nBlock;
    std::vector<SComputeSlot> vSlots(static_cast<std::size_t>(nThreads));
    // Children go ahead only below nodes that go out one at a time (GeneratorsComputedAhead asks no more).
    const std::vector<CGenerator*> vNone;
    CChildrenAhead cAhead(bCostOrder ? vAhead : vNone,
                          static_cast<std::size_t>(nThreads) * c_nCostOrderNodesPerThread);
    dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::DYNAMIC, 1);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel num_threads(nThreads)
    {
        const int nSlot = std::min(omp_get_thread_num(), nThreads - 1);
        OrlBox3 cBox;
        bool bChanged = false;
#pragma omp for schedule(runtime) nowait
        for (int b = 0; b < nBlocks; ++b)
        {
            if (bCostOrder)
            {
                CNode& cNode = *vOrder[static_cast<std::size_t>(b)];
                cErrors.Run(
                    [&]
                    {
                        bChanged = RunNodeTimed(cNode, bRestore, cBox) || bChanged;
                        if (!cAhead.IsEmpty())
                        {
                            cAhead.AddChildrenOf(cNode);
                        }
                    });
                // A failed parent counts as finished too, so that the threads taking children ahead end.
                if (!cAhead.IsEmpty())
                {
                    cAhead.FinishParent();
                }
                continue;
            }
            const int nBegin = nFrom + b * nBlock;
            cErrors.Run([&]
                        { bChanged = fnRunRange(nBegin, std::min(nBegin + nBlock, n), cBox) || bChanged; });
        }
        if (!cAhead.IsEmpty())
        {
            cAhead.Run(nBlocks, bRestore, cErrors);
        }
        SComputeSlot& sSlot = vSlots[static_cast<std::size_t>(nSlot)];
        sSlot.m_cExtents = cBox;
        sSlot.m_bChanged = bChanged;
    }
    cErrors.Rethrow();
    bool bAnyChanged = false;
    for (const SComputeSlot& sSlot : vSlots)
    {
        bAnyChanged = bAnyChanged || sSlot.m_bChanged;
        CGenerator::MergeExtents(cExtents, sSlot.m_cExtents);
    }
    return bAnyChanged;
}

void AtomicMin(std::atomic<int>& nTarget, int nValue)
{
    int nCurrent = nTarget.load();
    while (nValue < nCurrent && !nTarget.compare_exchange_weak(nCurrent, nValue))
    {
    }
}
} // namespace

void CGenerator::NoteNodeChangedAhead()
{
    m_bChangedAhead.store(true);
}

void CGenerator::SetAheadCandidates(std::vector<CGenerator*> vCandidates)
{
    m_vAheadCandidates = std::move(vCandidates);
}

std::vector<CGenerator*> CGenerator::GeneratorsComputedAhead() const
{
    std::vector<CGenerator*> vAhead;
    // Only where this loop and the children's own would hand out single nodes, costliest first: many
    // cheap nodes go out in blocks, whose end weighs little, and handing them out one at a time here
    // would cost more than it saves.
    const std::size_t uiSingles = static_cast<std::size_t>(m_nThreadCount) * c_nCostOrderNodesPerThread;
    if (m_vAheadCandidates.empty() || m_vNodes.size() > uiSingles)
    {
        return vAhead;
    }
    std::size_t uiChildren = 0;
    for (const CGenerator* pChild : m_vAheadCandidates)
    {
        uiChildren += pChild->m_vNodes.size();
    }
    if (uiChildren > uiSingles)
    {
        return vAhead;
    }
    for (CGenerator* pChild : m_vAheadCandidates)
    {
        // Only a child whose own loop would run its nodes in any order on the compute's threads: not one
        // that computes in seed order, places by rays at a later pass, or has started already.
        CNode* pTemplate = pChild->m_pTemplateNode;
        if (pChild == this || pChild->m_bComputeStarted || pChild->m_bExcludedFromCompute.load() ||
            pTemplate == nullptr || pTemplate->ShouldForceSingleThreadedCompute() ||
            pTemplate->IsBaseGenerator())
        {
            continue;
        }
        vAhead.push_back(pChild);
    }
    // A parent that orders its children's computes keeps them to their own loop.
    if (!vAhead.empty() &&
        std::any_of(m_vNodes.begin(), m_vNodes.end(),
                    [](CNode* pNode) { return pNode->ShouldCauseSingleThreadedComputeOfChildren(); }))
    {
        vAhead.clear();
    }
    return vAhead;
}

void CGenerator::MergeExtents(OrlBox3& cTarget, const OrlBox3& cBox)
{
    if (!cBox.IsValid())
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        cTarget.m_vecMin[i] = std::min(cTarget.m_vecMin[i], cBox.m_vecMin[i]);
        cTarget.m_vecMax[i] = std::max(cTarget.m_vecMax[i], cBox.m_vecMax[i]);
    }
}

double CGenerator::ComputeNowMs() const
{
    if (m_pModel != nullptr)
    {
        return m_pModel->ComputeNowMs();
    }
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool CGenerator::IsTimeUp(double dSliceStartMs, double dModelStartMs, bool bQuantize) const
{
    const double dBudgetMs = BudgetMs(m_pModel, bQuantize);
    // Without a budget the loop cannot stop: the clock is not read.
    if (!HasBudget(dBudgetMs))
    {
        return false;
    }
    return ComputeNowMs() - (bQuantize ? dSliceStartMs : dModelStartMs) > dBudgetMs;
}

// Takes the generator's profile curves for the node loop it spans and drops them when the loop returns or
// throws. Inside a parallel region it takes none: other threads could be reading them.
class CGenerator::CLoopProfileCurves
{
public:
    explicit CLoopProfileCurves(CGenerator& cGenerator) : m_cGenerator(cGenerator)
    {
        if (omp_in_parallel() != 0)
        {
            return;
        }
        m_bTaken = true;
        std::vector<OrlBezierSpline*>& vCurves = m_cGenerator.m_vLoopProfileCurves;
        vCurves.assign(m_cGenerator.m_vDerivedProperties.size(), nullptr);
        for (std::size_t i = 0; i < vCurves.size(); ++i)
        {
            OrlProperty* pProperty = m_cGenerator.m_vDerivedProperties[i];
            if (pProperty != nullptr && pProperty->IsSplineProperty())
            {
                vCurves[i] = static_cast<CSplineProperty*>(pProperty)->GetProfileSpline();
            }
        }
        m_cGenerator.m_bLoopProfileCurves.store(true, std::memory_order_release);
    }
    ~CLoopProfileCurves()
    {
        if (m_bTaken)
        {
            m_cGenerator.m_bLoopProfileCurves.store(false, std::memory_order_release);
        }
    }
    CLoopProfileCurves(const CLoopProfileCurves&) = delete;
    CLoopProfileCurves& operator=(const CLoopProfileCurves&) = delete;

private:
    CGenerator& m_cGenerator;
    bool m_bTaken = false;
};

void CGenerator::ComputeNodesQuantized(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                       double dModelStartMs, bool bQuantize)
{
    if (m_bComputeStarted && m_bComputeFinished)
    {
        bDone = true;
        return;
    }
    m_bHiddenDuringCompute = false;
    m_bComputedForPass = false;
    m_bAnyNodeChanged = false;
    if (m_bExcludedFromCompute.load())
    {
        m_fLastComputeTime = 0.0f;
        bDone = true;
        return;
    }
    if (!m_bComputeStarted)
    {
        // The parents have placed this pass's nodes: the loop and everything after it see them in tree
        // order, whatever the threads did, and the new ones draw their identifiers in that order.
        RestoreNodeOrder();
        DrawPendingIdentifiers();
        m_dComputeStartMs = ComputeNowMs();
        bool bSingle = m_pTemplateNode != nullptr && m_pTemplateNode->ShouldForceSingleThreadedCompute();
        if (!bSingle && !m_vNodes.empty())
        {
            CNode* pParent = m_vNodes.front()->GetNodeParent();
            bSingle = pParent != nullptr && pParent->ShouldCauseSingleThreadedComputeOfChildren();
        }
        m_nThreadCount = std::max(1, m_pModel != nullptr ? m_pModel->GetComputeThreadCount() : 1);
        m_bComputeStarted = true;
        m_nResumeIndex = 0;
        if (bSingle)
        {
            m_eLoop = ELoop::eSeedOrder;
        }
        else if (static_cast<std::size_t>(m_nThreadCount / 4) >= m_vNodes.size())
        {
            m_eLoop = ELoop::eListOrder;
        }
        else
        {
            m_eLoop = ELoop::eParallel;
        }
    }
    const CLoopProfileCurves cCurves(*this);
    switch (m_eLoop)
    {
        case ELoop::eSeedOrder:
            RunSeedOrderLoop(cExtents, bChanged, dSliceStartMs, bDone, dModelStartMs, bQuantize);
            break;
        case ELoop::eListOrder:
            RunListOrderLoop(cExtents, bChanged, dSliceStartMs, bDone, dModelStartMs, bQuantize);
            break;
        case ELoop::eParallel:
            RunParallelLoop(cExtents, bChanged, dSliceStartMs, bDone, dModelStartMs, bQuantize);
            break;
    }
}

bool CGenerator::IsRestoringCompute() const
{
    return m_pModel != nullptr && m_pModel->m_sDegradation.m_bRestore;
}

void CGenerator::InterruptNodeLoop()
{
    m_fLastComputeTime = static_cast<float>(ComputeNowMs() - m_dComputeStartMs);
}

void CGenerator::RunSeedOrderLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                  double dModelStartMs, bool bQuantize)
{
    const bool bRestore = IsRestoringCompute();
    const int n = static_cast<int>(m_vNodes.size());
    const int nFrom = std::max(0, m_nResumeIndex);
    dSliceStartMs = ComputeNowMs();
    // Without any working node the order does not matter: no sort.
    const bool bAnyWork =
        std::any_of(m_vNodes.begin(), m_vNodes.end(),
                    [bRestore](const CNode* pNode) { return HasComputeWork(*pNode, bRestore); });
    if (!bAnyWork)
    {
        for (const CNode* pNode : m_vNodes)
        {
            MergeExtents(cExtents, pNode->GetExtents());
        }
        FinishNodeLoop(bChanged, bDone);
        return;
    }
    std::vector<CNode*> vSorted = m_vNodes;
    std::stable_sort(vSorted.begin(), vSorted.end(), CNodeSortFunctor());
    for (int i = nFrom; i < n; ++i)
    {
        CNode* pNode = vSorted[static_cast<std::size_t>(i)];
        const bool bNodeChanged = HasComputeWork(*pNode, bRestore) && ComputeCounted(*pNode);
        m_bAnyNodeChanged = m_bAnyNodeChanged || bNodeChanged;
        MergeExtents(cExtents, pNode->GetExtents());
        if (bNodeChanged && IsTimeUp(dSliceStartMs, dModelStartMs, bQuantize))
        {
            m_bRebuildVertexBuffers.store(true);
            m_nResumeIndex = i + 1;
            m_fComputeProgress = static_cast<float>(i) / static_cast<float>(n);
            bChanged = true;
            InterruptNodeLoop();
            return;
        }
    }
    FinishNodeLoop(bChanged, bDone);
}

void CGenerator::RunListOrderLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                  double dModelStartMs, bool bQuantize)
{
    const bool bRestore = IsRestoringCompute();
    dSliceStartMs = ComputeNowMs();
    // The list is read afresh at every step: a node's compute may take nodes out of it.
    for (int i = std::max(0, m_nResumeIndex); i < static_cast<int>(m_vNodes.size()); ++i)
    {
        const int n = static_cast<int>(m_vNodes.size());
        CNode* pNode = m_vNodes[static_cast<std::size_t>(i)];
        const bool bNodeChanged = HasComputeWork(*pNode, bRestore) && ComputeCounted(*pNode);
        m_bAnyNodeChanged = m_bAnyNodeChanged || bNodeChanged;
        if (!bNodeChanged)
        {
            continue;
        }
        m_bRebuildVertexBuffers.store(true);
        MergeExtents(cExtents, pNode->GetExtents());
        if (IsTimeUp(dSliceStartMs, dModelStartMs, bQuantize))
        {
            // The node runs again on resume and then finds nothing dirty.
            m_nResumeIndex = i;
            m_fComputeProgress = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
            bChanged = true;
            InterruptNodeLoop();
            m_bNodesChanged.store(true);
            if (i < n - 1)
            {
                return;
            }
        }
    }
    FinishNodeLoop(bChanged, bDone);
}

void CGenerator::RunParallelLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                 double dModelStartMs, bool bQuantize)
{
    const bool bRestore = IsRestoringCompute();
    const int n = static_cast<int>(m_vNodes.size());
    const int nThreads = m_nThreadCount;
    dSliceStartMs = ComputeNowMs();
    const double dSliceStart = dSliceStartMs;
    // The budget is read here, on the GUI thread; workers only read the clock.
    const double dBudgetMs = BudgetMs(m_pModel, bQuantize);
    const double dBudgetStartMs = bQuantize ? dSliceStart : dModelStartMs;
    if (!HasBudget(dBudgetMs))
    {
        // Nothing can stop this call: every remaining node runs, in blocks, and the generator finishes.
        const bool bAnyChanged = ComputeNodesInBlocks(m_vNodes, std::max(0, m_nResumeIndex), nThreads,
                                                      bRestore, cExtents, GeneratorsComputedAhead());
        m_vAheadCandidates.clear();
        m_bAnyNodeChanged = m_bAnyNodeChanged || bAnyChanged;
        if (m_bAnyNodeChanged)
        {
            m_bRebuildVertexBuffers.store(true);
        }
        m_nResumeIndex = n;
        m_fComputeProgress = n > 0 ? 1.0f : 0.0f;
        FinishNodeLoop(bChanged, bDone);
        return;
    }

    // The nodes with work, in list order; the others only add their extents (every node does in this
    // loop, changed or not).
    std::vector<int> vWork;
    for (int i = std::max(0, m_nResumeIndex); i < n; ++i)
    {
        const CNode* pNode = m_vNodes[static_cast<std::size_t>(i)];
        if (HasComputeWork(*pNode, bRestore))
        {
            vWork.push_back(i);
        }
        else
        {
            MergeExtents(cExtents, pNode->GetExtents());
        }
    }
    const int nWork = static_cast<int>(vWork.size());
    const int nChunks = (nWork + nThreads - 1) / nThreads;
    if (nChunks == 0)
    {
        m_nResumeIndex = n;
        m_fComputeProgress = n > 0 ? 1.0f : 0.0f;
        FinishNodeLoop(bChanged, bDone);
        return;
    }

    // Chunks of one working node per thread, handed out one at a time in ascending order. One parallel
    // region runs every chunk; the barrier that ends a chunk is where a stop takes effect. A stop is
    // recorded as the lowest chunk that asked for it, so every thread decides alike after the barrier.
    std::vector<SComputeSlot> vSlots(static_cast<std::size_t>(nThreads));
    std::atomic<int> nStopChunk{INT_MAX};
    std::atomic<int> nLowestSkipped{n};
    int nLastChunk = nChunks - 1;
    auto fnRunNode = [&](SComputeSlot& sSlot, int k)
    {
        const int nChunk = k / nThreads;
        const int i = vWork[static_cast<std::size_t>(k)];
        if (nStopChunk.load() <= nChunk)
        {
            AtomicMin(nLowestSkipped, i);
            return;
        }
        CNode* pNode = m_vNodes[static_cast<std::size_t>(i)];
        const bool bNodeChanged = ComputeCounted(*pNode);
        if (bNodeChanged)
        {
            sSlot.m_bChanged = true;
            // A slot is handed ascending indices, so its chunks only grow.
            if (sSlot.m_nChangedChunk != nChunk)
            {
                sSlot.m_nChangedChunk = nChunk;
                sSlot.m_nLowestInChunk = i;
            }
        }
        MergeExtents(sSlot.m_cExtents, pNode->GetExtents());
        if (bNodeChanged && ComputeNowMs() - dBudgetStartMs > dBudgetMs)
        {
            AtomicMin(nStopChunk, nChunk);
        }
    };
    if (nThreads == 1)
    {
        // One node per chunk on this thread: no parallel region.
        for (int k = 0; k < nWork && nStopChunk.load() == INT_MAX; ++k)
        {
            fnRunNode(vSlots[0], k);
            nLastChunk = k;
        }
    }
    else
    {
        dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::DYNAMIC, 1);
        // A node's exception ends the region after its chunk and is raised after the region.
        dvthreads::CRegionErrors cErrors;
#pragma omp parallel num_threads(nThreads)
        {
            const int nSlot = std::min(omp_get_thread_num(), nThreads - 1);
            SComputeSlot& sSlot = vSlots[static_cast<std::size_t>(nSlot)];
            for (int nChunk = 0; nChunk < nChunks; ++nChunk)
            {
                const int nBegin = nChunk * nThreads;
                const int nEnd = std::min(nBegin + nThreads, nWork);
#pragma omp for schedule(runtime)
                for (int k = nBegin; k < nEnd; ++k)
                {
                    cErrors.Run([&] { fnRunNode(sSlot, k); });
                }
                // After the loop's barrier every failure and stop request of this chunk is settled.
                if (cErrors.HasFailed())
                {
                    break;
                }
                if (nStopChunk.load() <= nChunk)
                {
#pragma omp single nowait
                    nLastChunk = nChunk;
                    break;
                }
            }
        }
        cErrors.Rethrow();
    }

    // The resume point: the lowest changed node of the last chunk run, or a node skipped after the stop,
    // which has not run.
    int nLowest = n;
    for (const SComputeSlot& sSlot : vSlots)
    {
        m_bAnyNodeChanged = m_bAnyNodeChanged || sSlot.m_bChanged;
        MergeExtents(cExtents, sSlot.m_cExtents);
        if (sSlot.m_nChangedChunk == nLastChunk)
        {
            nLowest = std::min(nLowest, sSlot.m_nLowestInChunk);
        }
    }
    bChanged = bChanged || m_bAnyNodeChanged;
    if (m_bAnyNodeChanged)
    {
        m_bRebuildVertexBuffers.store(true);
    }
    m_nResumeIndex = std::min(nLowest, nLowestSkipped.load());
    m_fComputeProgress = static_cast<float>(m_nResumeIndex) / static_cast<float>(n);
    const bool bStopped = nStopChunk.load() != INT_MAX;
    // A stop in the last chunk finishes the generator once none of its nodes was skipped.
    if (bStopped && !(nLastChunk == nChunks - 1 && nLowestSkipped.load() == n))
    {
        InterruptNodeLoop();
        return;
    }
    FinishNodeLoop(bChanged, bDone);
}

void CGenerator::FinishNodeLoop(bool& bChanged, bool& bDone)
{
    m_fLastComputeTime = static_cast<float>(ComputeNowMs() - m_dComputeStartMs);
    m_bNodesChanged.store(true);
    // Nodes that the parent generator's loop computed ahead count as changed by this one.
    if (m_bChangedAhead.exchange(false))
    {
        m_bAnyNodeChanged = true;
        m_bRebuildVertexBuffers.store(true);
    }
    bChanged = bChanged || m_bAnyNodeChanged;
    bDone = true;
    m_bComputeFinished = true;
    m_bGeneratorChanged.store(false);
    m_bComputedForPass = true;
}

void CGenerator::AbandonNodeLoop()
{
    for (CNode* pNode : m_vNodes)
    {
        pNode->m_bFrameDirty.store(true);
        pNode->m_bSkinDirty.store(true);
    }
    m_vAheadCandidates.clear();
    m_bComputeStarted = true;
    m_nResumeIndex = static_cast<int>(m_vNodes.size());
    m_fComputeProgress = 1.0f;
    m_bRebuildVertexBuffers.store(true);
    bool bChanged = false;
    bool bDone = false;
    m_bAnyNodeChanged = true;
    FinishNodeLoop(bChanged, bDone);
}

bool CGenerator::HideForQuantizedCompute(bool bForce)
{
    m_nResumeIndex = 0;
    // A restoring compute recomputes clean nodes, so no generator counts as up to date.
    const bool bRestoring = IsRestoringCompute();
    if (!bForce && !bRestoring && !m_bGeneratorChanged.load())
    {
        // The shown nodes, read from the generated list so that a stale visible list does not matter.
        bool bAnyShown = false;
        bool bShownDirty = false;
        // Whether a shown node's ComputeChildrenOnly would do anything.
        bool bChildrenWork = false;
        for (const CNode* pNode : m_vNodes)
        {
            if (pNode->IsHidden())
            {
                continue;
            }
            bAnyShown = true;
            if (pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load())
            {
                bShownDirty = true;
                break;
            }
            bChildrenWork = bChildrenWork || pNode->m_bChildrenDirty.load() || !pNode->m_bHandlesStale.load();
        }
        if (bAnyShown && !bShownDirty)
        {
            for (std::size_t i = 0; bChildrenWork && i < m_vNodes.size(); ++i)
            {
                if (!m_vNodes[i]->IsHidden())
                {
                    m_vNodes[i]->ComputeChildrenOnly();
                }
            }
            if (!m_bRebuildVertexBuffers.load())
            {
                m_bComputedForPass = true;
                m_bComputeFinished = true;
                m_bComputeStarted = true;
                return m_bHiddenDuringCompute;
            }
        }
    }
    m_bRebuildVertexBuffers.store(true);
    m_bHiddenDuringCompute = true;
    m_bRefillAll = true;
    m_bComputeStarted = false;
    m_bComputeFinished = false;
    m_fComputeProgress = 0.0f;
    m_bEditedInEditMode.store(true);
    // While an edit mode is active the whole generator is rebuilt, not only the nodes marked dirty.
    if (OrlSysApp::m_pOrlSysApp != nullptr && static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) != 0)
    {
        MarkNodesAsDirty();
    }
    return true;
}

void CGenerator::InitForCompute()
{
    m_cReporter.Clear();
    m_bChangedAhead.store(false);
    m_cBudgetAccount.Start(GetName(),
                           m_pModel != nullptr ? m_pModel->GetComputeBudget() : SComputeBudget::ForMachine());
    m_vAheadCandidates.clear();
    PrepareForcesForCompute();
    m_nMaPass = 0;
    // "Generation:Shared:Pass" counts from 1; the model's passes count from 0.
    const int nPass = m_pPass != nullptr ? m_pPass->GetAsInt() : 1;
    m_nFirstAllowedPass = nPass > INT_MIN ? nPass - 1 : nPass;
    m_nCurrentPass = 0;
    m_bComputedForPass = false;
    m_bReportedForPass = false;
    // Kinds that size their levels of detail against a per-generator basis compute it here, before any
    // node of the generator is computed.
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->ComputeLodValues(this, m_vDerivedProperties);
    }
    ReadValueInputsForCompute();
}

void CGenerator::FinishCompute()
{
    m_cBudgetAccount.Finish();
    m_bNodesChanged.store(false);
    m_bComputeInputsRead.store(false);
    for (const std::unique_ptr<CGenerationAlgorithm>& pAlgorithm : m_apAlgorithms)
    {
        if (pAlgorithm != nullptr)
        {
            pAlgorithm->DropInputs();
        }
    }
}

bool CGenerator::HasAtLeastStartedComputing() const
{
    return m_nResumeIndex != 0 || m_bComputeFinished || m_bComputedForPass;
}

bool CGenerator::MaOkayForPass(int nPass)
{
    if (nPass < m_nFirstAllowedPass)
    {
        return false;
    }
    if (!m_bComputedForPass)
    {
        m_nCurrentPass = nPass;
    }
    return true;
}

bool CGenerator::MaOkayToReport()
{
    if (m_bComputedForPass && !m_bReportedForPass)
    {
        m_bReportedForPass = true;
        return true;
    }
    return false;
}

float CGenerator::MaGetAngleOffset()
{
    const float fOffset = m_fAngleOffset;
    m_fAngleOffset += 29.0f;
    return fOffset;
}

float CGenerator::GetAverageComputeTime() const
{
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched())
    {
        // The batch time per batched item.
        const int nCount = m_pBatchNode != nullptr ? m_pBatchNode->GetBatchCount() : 0;
        return nCount > 0 ? m_fLastComputeTime / static_cast<float>(nCount) : 0.0f;
    }
    return m_vNodes.empty() ? 0.0f : m_fLastComputeTime / static_cast<float>(m_vNodes.size());
}

// --- Node lists --------------------------------------------------------------------------------------------

void CGenerator::AddNode(CNode* pNode)
{
    if (pNode == nullptr)
    {
        return;
    }
    if (!m_setListedNodes.insert(pNode).second)
    {
        return;
    }
    m_vNodes.push_back(pNode);
    m_vVisibleNodes.push_back(pNode);
    m_bNodeOrderStale = true;
    m_bIdentifiersPending = m_bIdentifiersPending || pNode->m_bIdentifierPending;
    if (pNode->m_vForceOffsetProperties.empty())
    {
        AddForceLinks(pNode, m_bForcesAllowedForCompute.load());
    }
}

void CGenerator::DrawPendingIdentifiers()
{
    if (!m_bIdentifiersPending)
    {
        return;
    }
    m_bIdentifiersPending = false;
    for (CNode* pNode : m_vNodes)
    {
        if (pNode->m_bIdentifierPending)
        {
            pNode->m_bIdentifierPending = false;
            pNode->SetGuid(OrlSandboxIcon::NewIdentifier());
        }
    }
}

void CGenerator::RestoreNodeOrder()
{
    if (!m_bNodeOrderStale)
    {
        return;
    }
    m_bNodeOrderStale = false;
    if (m_vNodes.size() < 2)
    {
        return;
    }
    // The generators of the parent nodes, in the model's order.
    std::vector<CGenerator*> vParents;
    for (const CNode* pNode : m_vNodes)
    {
        const CNode* pParent = pNode->GetNodeParent();
        CGenerator* pGenerator = pParent != nullptr ? pParent->GetGenerator() : nullptr;
        if (pGenerator != nullptr && pGenerator != this &&
            std::find(vParents.begin(), vParents.end(), pGenerator) == vParents.end())
        {
            vParents.push_back(pGenerator);
        }
    }
    if (vParents.size() > 1 && m_pModel != nullptr)
    {
        const std::vector<CGenerator*>& vAll = m_pModel->GetGenerators();
        const auto Rank = [&vAll](const CGenerator* pGenerator)
        { return std::find(vAll.begin(), vAll.end(), pGenerator) - vAll.begin(); };
        std::stable_sort(vParents.begin(), vParents.end(),
                         [&Rank](const CGenerator* pA, const CGenerator* pB) { return Rank(pA) < Rank(pB); });
    }

    // Nodes reached below the parents' nodes, each once; the others first, in their present order.
    std::unordered_set<const CNode*> setReached;
    std::vector<CNode*> vBelow;
    vBelow.reserve(m_vNodes.size());
    std::vector<std::pair<const OrlDisplayObject*, std::size_t>> vStack;
    for (const CGenerator* pGenerator : vParents)
    {
        for (const CNode* pParent : pGenerator->m_vNodes)
        {
            // Depth first through the nodes of this list below the parent, in child order.
            vStack.assign(1, {pParent, 0});
            while (!vStack.empty())
            {
                auto& [pObject, uiNext] = vStack.back();
                const std::vector<OrlDisplayObject*>& vChildren = pObject->GetChildren();
                if (uiNext >= vChildren.size())
                {
                    vStack.pop_back();
                    continue;
                }
                CNode* pChild = dvnode::AsNode(vChildren[uiNext++]);
                if (pChild == nullptr || pChild->GetGenerator() != this ||
                    m_setListedNodes.count(pChild) == 0 || !setReached.insert(pChild).second)
                {
                    continue;
                }
                vBelow.push_back(pChild);
                vStack.emplace_back(pChild, 0);
            }
        }
    }
    std::vector<CNode*> vOrder;
    vOrder.reserve(m_vNodes.size());
    for (CNode* pNode : m_vNodes)
    {
        if (setReached.count(pNode) == 0)
        {
            vOrder.push_back(pNode);
        }
    }
    vOrder.insert(vOrder.end(), vBelow.begin(), vBelow.end());
    if (vOrder == m_vNodes)
    {
        return;
    }
    const std::unordered_set<const CNode*> setVisible(m_vVisibleNodes.begin(), m_vVisibleNodes.end());
    // The selection cache numbers the nodes by their place in the list: it follows them.
    std::unordered_map<const CNode*, unsigned int> mapPlace;
    for (std::size_t i = 0; i < vOrder.size(); ++i)
    {
        mapPlace.emplace(vOrder[i], static_cast<unsigned int>(i));
    }
    for (unsigned int& uiIndex : m_vNodeCache)
    {
        uiIndex = mapPlace[m_vNodes[uiIndex % m_vNodes.size()]];
    }
    m_vNodes.swap(vOrder);
    m_vVisibleNodes.clear();
    for (CNode* pNode : m_vNodes)
    {
        if (setVisible.count(pNode) != 0)
        {
            m_vVisibleNodes.push_back(pNode);
        }
    }
    m_bRebuildVertexBuffers.store(true);
}

void CGenerator::UpdateNodeCache()
{
    for (std::size_t i = 0; i < m_vNodes.size(); ++i)
    {
        if (m_vNodes[i]->IsSelected())
        {
            m_vNodeCache.push_back(static_cast<unsigned int>(i));
        }
    }
}

void CGenerator::GetNodeCache(std::vector<CNode*>& vOut) const
{
    if (m_vNodes.empty())
    {
        return;
    }
    for (unsigned int uiIndex : m_vNodeCache)
    {
        vOut.push_back(m_vNodes[uiIndex % m_vNodes.size()]);
    }
}

// --- Active status -----------------------------------------------------------------------------------------

void CGenerator::UpdateActiveStatus()
{
    if (m_pActive != nullptr)
    {
        m_pActive->AllocateProfileSpline();
        const bool bActive = m_pActive->EvaluateProfile(ModelResolution(), nullptr, nullptr) >= 0.5f;
        if (bActive != m_bActive)
        {
            MarkNodesAsDirty();
        }
        m_bActive = bActive;
    }
    ComputeTopologicalLeaf();
    m_bComputeWhileHidden.store(false);
}

void CGenerator::ComputeTopologicalLeaf()
{
    m_bTopologicalLeaf = false;
    if (m_pModel == nullptr)
    {
        return;
    }
    std::vector<CGenerator*> vChildren;
    m_pModel->GetAllGeneratorsLinkedFrom(this, vChildren);
    m_bTopologicalLeaf = std::none_of(vChildren.begin(), vChildren.end(),
                                      [](const CGenerator* pChild) { return !pChild->IsHidden(); });
}

bool CGenerator::ShouldStopParentFromChangingResolution() const
{
    CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm);
    return pAlgorithm != nullptr && pAlgorithm->ShouldStopParentFromChangingResolution();
}

// --- Hand-drawn node values --------------------------------------------------------------------------------

namespace
{
// pCurve's value for a hand-drawn node: evaluated on its parent node at its own start percent.
float HandDrawnValue(CGenerator& cGenerator, CNode* pNode, CSplineProperty* pCurve)
{
    CRandom cRandom(pNode->GetCumulativeSeedId());
    CNode* pParent = dynamic_cast<CNode*>(pNode->GetParent());
    return cGenerator.EvaluateGenerationGreenCurve(pParent, pCurve, &cRandom,
                                                   pNode->GetRelativeStartPercent(), 0.0f, 0.0f);
}
} // namespace

void CGenerator::ComputeSizeScalarsForHandDrawnNodes()
{
    if (m_pSizeScalar == nullptr)
    {
        return;
    }
    for (CNode* pNode : m_vNodes)
    {
        pNode->SetLocalSizeScalar(HandDrawnValue(*this, pNode, m_pSizeScalar));
    }
}

void CGenerator::ComputeSinkForHandDrawnNodes()
{
    if (m_pSink == nullptr)
    {
        return;
    }
    for (CNode* pNode : m_vNodes)
    {
        pNode->SetSink(HandDrawnValue(*this, pNode, m_pSink));
    }
}
