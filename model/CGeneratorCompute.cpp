// The generator's node loop: one thread in seed order, one thread in list order for a handful of nodes,
// or chunks of one node per thread; each stops when the time budget runs out and resumes later.

#include "model/CGenerator.h"

#include "model/CNode.h"
#include "model/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
// Ascending seed id; stable, so equal ids keep their list order.
struct CNodeSortFunctor
{
    bool operator()(const CNode* pA, const CNode* pB) const { return pA->m_uiSeedId < pB->m_uiSeedId; }
};

// Recomputes a node's dirty frame, then its skin once the frame is clean; true when either was dirty and
// is now clean. A restoring compute recomputes clean nodes too without counting them.
bool ComputeNode(CNode* pNode)
{
    // The flag is read before the call so that comparing it afterwards shows whether this call did
    // the work. The skin is handled the same way.
    const bool bFrameDirty = pNode->m_bFrameDirty.load();
    pNode->ComputeFrameOnly();
    bool bChanged = bFrameDirty && !pNode->m_bFrameDirty.load();
    if (!pNode->m_bFrameDirty.load())
    {
        const bool bSkinDirty = pNode->m_bSkinDirty.load();
        pNode->ComputeSkinOnly();
        bChanged = bChanged || (bSkinDirty && !pNode->m_bSkinDirty.load());
    }
    return bChanged;
}

// Lowers nTarget to nValue unless it is already as low. A failed exchange reloads nCurrent with
// the value now stored, so the loop compares again and ends once that value is no higher.
void AtomicMin(std::atomic<int>& nTarget, int nValue)
{
    int nCurrent = nTarget.load();
    while (nValue < nCurrent && !nTarget.compare_exchange_weak(nCurrent, nValue))
    {
    }
}
} // namespace

// Widens cTarget to take in cBox, axis by axis; an invalid box adds nothing. Merging the same box
// twice changes nothing, which the parallel loop relies on.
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

// Only differences between two readings have a meaning, since the steady clock used without a
// model starts at an arbitrary point.
double CGenerator::ComputeNowMs() const
{
    if (m_pModel != nullptr)
    {
        return m_pModel->ComputeNowMs();
    }
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A quantized compute may use the model's quantum, counted from the start of the slice. Otherwise
// the limit is 300 ms counted from the model's start, so time spent before this generator's turn
// counts too. The comparison is strict: exactly 300 ms is still within the limit.
bool CGenerator::IsTimeUp(double dSliceStartMs, double dModelStartMs, bool bQuantize) const
{
    const double dNow = ComputeNowMs();
    if (bQuantize)
    {
        const float fQuantum = m_pModel != nullptr ? m_pModel->GetQuantumTime() : 300.0f;
        return dNow - dSliceStartMs > static_cast<double>(fQuantum);
    }
    return dNow - dModelStartMs > 300.0;
}

// Runs the node loop or resumes it where the last slice stopped; the caller repeats the call until
// bDone is true. bDone and bChanged are only raised here and cExtents is only widened, so the
// caller must set their starting values. The loops overwrite dSliceStartMs with the time at which
// they begin.
void CGenerator::ComputeNodesQuantized(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                       double dModelStartMs, bool bQuantize)
{
    // A finished run is not repeated until HideForQuantizedCompute lowers both flags.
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
    // Loop kind and thread count are chosen once per run and kept over its slices, because the
    // resume index means different nodes in seed order and in list order.
    if (!m_bComputeStarted)
    {
        m_dComputeStartMs = ComputeNowMs();
        bool bSingle = m_pTemplateNode != nullptr && m_pTemplateNode->ShouldForceSingleThreadedCompute();
        if (!bSingle && !m_vNodes.empty())
        {
            // The parent of the first node answers for the whole list.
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
            // With 16 threads up to 4 nodes run here and a fifth brings the parallel loop. Below 4
            // threads the quotient is 0, so only an empty list comes here.
            m_eLoop = ELoop::eListOrder;
        }
        else
        {
            m_eLoop = ELoop::eParallel;
            // Each thread writes to its own slot, and RunParallelLoop merges the slots after every
            // chunk.
            m_vThreadChanged.assign(static_cast<std::size_t>(m_nThreadCount), 0);
            m_vThreadExtents.assign(static_cast<std::size_t>(m_nThreadCount), OrlBox3());
        }
    }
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

void CGenerator::InterruptNodeLoop()
{
    // Measured from the start of the run, so the pauses between slices are included.
    m_fLastComputeTime = static_cast<float>(ComputeNowMs() - m_dComputeStartMs);
}

void CGenerator::RunSeedOrderLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                                  double dModelStartMs, bool bQuantize)
{
    // Sorted afresh for each slice. The sort is stable, so the resume index finds its place again
    // as long as the list and the seed ids have not changed in between.
    std::vector<CNode*> vSorted = m_vNodes;
    std::stable_sort(vSorted.begin(), vSorted.end(), CNodeSortFunctor());
    const int n = static_cast<int>(vSorted.size());
    dSliceStartMs = ComputeNowMs();
    for (int i = std::max(0, m_nResumeIndex); i < n; ++i)
    {
        CNode* pNode = vSorted[static_cast<std::size_t>(i)];
        const bool bNodeChanged = ComputeNode(pNode);
        m_bAnyNodeChanged = m_bAnyNodeChanged || bNodeChanged;
        MergeExtents(cExtents, pNode->GetExtents());
        // Only a node that did work can end the slice. Clean nodes are passed over even when time
        // is up, and each slice gets at least one dirty node done if one can be cleaned.
        if (bNodeChanged && IsTimeUp(dSliceStartMs, dModelStartMs, bQuantize))
        {
            m_bRebuildVertexBuffers.store(true);
            // The node at i is complete, so the next slice starts after it. A stop at i = 3 of 10
            // nodes resumes at 4 and shows a progress of 0.3.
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
    const int n = static_cast<int>(m_vNodes.size());
    dSliceStartMs = ComputeNowMs();
    for (int i = std::max(0, m_nResumeIndex); i < n; ++i)
    {
        CNode* pNode = m_vNodes[static_cast<std::size_t>(i)];
        const bool bNodeChanged = ComputeNode(pNode);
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
            // A stop at index 2 of 5 nodes gives 2 / 4 = 0.5. A single node gives 1, as n - 1
            // would be a division by zero.
            m_fComputeProgress = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
            bChanged = true;
            InterruptNodeLoop();
            m_bNodesChanged.store(true);
            // At the last node nothing is left to resume, so the run goes on to FinishNodeLoop
            // although the time is up.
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
    const int n = static_cast<int>(m_vNodes.size());
    const int nThreads = m_nThreadCount;
    dSliceStartMs = ComputeNowMs();
    const double dSliceStart = dSliceStartMs;
    // The budget is read here, on the GUI thread; workers only read the clock.
    const double dBudgetMs =
        bQuantize ? static_cast<double>(m_pModel != nullptr ? m_pModel->GetQuantumTime() : 300.0f) : 300.0;
    // The same choice of starting point as in IsTimeUp.
    const double dBudgetStartMs = bQuantize ? dSliceStart : dModelStartMs;
    std::atomic<bool> bStop{false};
    int nStart = std::max(0, m_nResumeIndex);
    while (nStart < n)
    {
        // With 8 threads and 20 nodes the chunks are 0 to 7, 8 to 15 and 16 to 19. All threads
        // join at the end of a chunk, so the merging below runs alone.
        const int nChunkEnd = std::min(nStart + nThreads, n);
        // The value n, one past the last index, stands for no such node in both minima.
        std::atomic<int> nLowest{n};
        std::atomic<int> nLowestSkipped{n};
#pragma omp parallel for ordered schedule(dynamic, 1) num_threads(nThreads)
        for (int i = nStart; i < nChunkEnd; ++i)
        {
            // An OpenMP loop cannot be left with break, so after a stop the remaining iterations
            // only note their index. Nodes already being computed are finished.
            if (bStop.load())
            {
                AtomicMin(nLowestSkipped, i);
                continue;
            }
            const int nSlot = std::min(omp_get_thread_num(), nThreads - 1);
            CNode* pNode = m_vNodes[static_cast<std::size_t>(i)];
            const bool bNodeChanged = ComputeNode(pNode);
            if (bNodeChanged)
            {
                AtomicMin(nLowest, i);
                m_vThreadChanged[static_cast<std::size_t>(nSlot)] = 1;
            }
            MergeExtents(m_vThreadExtents[static_cast<std::size_t>(nSlot)], pNode->GetExtents());
            if (bNodeChanged && ComputeNowMs() - dBudgetStartMs > dBudgetMs)
            {
                bStop.store(true);
            }
        }
        for (std::size_t k = 0; k < m_vThreadChanged.size(); ++k)
        {
            const bool bMark = m_vThreadChanged[k] != 0;
            m_bAnyNodeChanged = m_bAnyNodeChanged || bMark;
            bChanged = bChanged || bMark;
            // The mark is cleared for the next chunk, while the slot's box is kept and merged
            // again without effect.
            m_vThreadChanged[k] = 0;
            MergeExtents(cExtents, m_vThreadExtents[k]);
        }
        if (m_bAnyNodeChanged)
        {
            m_bRebuildVertexBuffers.store(true);
        }
        // A node skipped after the stop has not run, so the resume point goes back to it.
        m_nResumeIndex = std::min(nLowest.load(), nLowestSkipped.load());
        // The lowest changed node counts as well: with 9 the lowest changed and 14 the lowest
        // skipped, the run resumes at 9. Nodes that were finished come up unchanged then and
        // cannot end the slice.
        m_fComputeProgress = static_cast<float>(m_nResumeIndex) / static_cast<float>(n);
        if (bStop.load())
        {
            // The stop came in the last chunk and skipped no node, so every node has run and the
            // run can be closed instead of interrupted.
            if (nChunkEnd >= n && nLowestSkipped.load() == n)
            {
                break;
            }
            InterruptNodeLoop();
            return;
        }
        nStart = nChunkEnd;
    }
    FinishNodeLoop(bChanged, bDone);
}

// Closes a run that reached its last node. An interrupted run does not come here, so its changed
// flag stays raised and its finished flag stays down.
void CGenerator::FinishNodeLoop(bool& bChanged, bool& bDone)
{
    m_fLastComputeTime = static_cast<float>(ComputeNowMs() - m_dComputeStartMs);
    m_bNodesChanged.store(true);
    bChanged = bChanged || m_bAnyNodeChanged;
    bDone = true;
    m_bComputeFinished = true;
    m_bGeneratorChanged.store(false);
    m_bComputedForPass = true;
}

// Decides, ahead of the node loop, whether the generator must be computed, and rewinds the resume
// index either way. True means it is hidden meanwhile; a generator found up to date returns its
// stored hidden flag instead.
bool CGenerator::HideForQuantizedCompute(bool bForce)
{
    m_nResumeIndex = 0;
    // A restoring compute recomputes clean nodes, so no generator counts as up to date.
    const bool bRestoring = m_pModel != nullptr && m_pModel->m_sDegradation.m_bRestore;
    // The shown nodes, read from the generated list so that a stale visible list does not matter.
    bool bAnyShown = false;
    bool bShownDirty = false;
    for (const CNode* pNode : m_vNodes)
    {
        if (!pNode->IsHidden())
        {
            bAnyShown = true;
            bShownDirty = bShownDirty || pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load();
        }
    }
    // A generator without a shown node, an empty one included, does not count as up to date and
    // takes the full path below.
    if (!bForce && !bRestoring && !m_bGeneratorChanged.load() && bAnyShown && !bShownDirty &&
        !m_bRebuildVertexBuffers.load())
    {
        // With both the started and the finished flag up, ComputeNodesQuantized reports done
        // without running a loop.
        m_bComputedForPass = true;
        m_bComputeFinished = true;
        m_bComputeStarted = true;
        return m_bHiddenDuringCompute;
    }
    m_bRebuildVertexBuffers.store(true);
    m_bHiddenDuringCompute = true;
    m_bRefillAll = true;
    // Lowering this makes the next ComputeNodesQuantized choose its loop anew and restart the
    // clock.
    m_bComputeStarted = false;
    m_bComputeFinished = false;
    m_fComputeProgress = 0.0f;
    m_bEditedInEditMode.store(true);
    return true;
}

// Resets only the messages and the pass state. The resume index and the started and finished flags
// are left to HideForQuantizedCompute.
void CGenerator::InitForCompute()
{
    m_cReporter.Clear();
    m_nMaPass = 0;
    m_nCurrentPass = 0;
    m_bComputedForPass = false;
    m_bReportedForPass = false;
}

void CGenerator::FinishCompute()
{
    m_bNodesChanged.store(false);
}

bool CGenerator::HasAtLeastStartedComputing() const
{
    // An index above zero shows an interrupted run; the flags cover a generator found up to date,
    // whose index is zero.
    return m_nResumeIndex != 0 || m_bComputeFinished || m_bComputedForPass;
}

bool CGenerator::MaOkayForPass(int nPass)
{
    if (nPass < m_nFirstAllowedPass)
    {
        return false;
    }
    // The current pass follows nPass until the nodes are computed and then keeps the last value.
    if (!m_bComputedForPass)
    {
        m_nCurrentPass = nPass;
    }
    return true;
}

bool CGenerator::MaOkayToReport()
{
    // True once per compute: the first call after the nodes are done raises the reported flag, and
    // InitForCompute lowers it again.
    if (m_bComputedForPass && !m_bReportedForPass)
    {
        m_bReportedForPass = true;
        return true;
    }
    return false;
}

float CGenerator::MaGetAngleOffset()
{
    // The caller gets the value from before the increase, so from 0 successive calls return 0, 29
    // and 58.
    const float fOffset = m_fAngleOffset;
    m_fAngleOffset += 29.0f;
    return fOffset;
}

float CGenerator::GetAverageComputeTime() const
{
    // An empty list gives 0 instead of a division by zero. The time is that of the whole run, so
    // with several threads the average can lie below what a single node took.
    return m_vNodes.empty() ? 0.0f : m_fLastComputeTime / static_cast<float>(m_vNodes.size());
}
