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

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Waves of ordinary trees fit without reallocating.
constexpr std::size_t c_nGrowthWaveReserve = 10000;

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
    std::vector<CNode*> vWave;
    std::vector<CNode*> vNext;
    vWave.reserve(c_nGrowthWaveReserve);
    vNext.reserve(c_nGrowthWaveReserve);
    vWave.push_back(m_pStartNode);
    OrlSysApp* pApp = m_bRecording ? nullptr : OrlSysApp::m_pOrlSysApp;
    const int nThreads = GetComputeThreadCount();
    while (!vWave.empty())
    {
        // Only thread 0 (this thread) talks to the progress dialog and raises the flag; the others stop
        // before their next node.
        std::atomic<bool> bCancelled{false};
        // The nodes of a wave differ much in cost (a hidden leaf returns at once, a growing one builds its
        // skin): they go out in small chunks to whichever thread is free, and a wave of few nodes wakes no
        // more threads than it has nodes. Each node writes only its own state, so the results are the same
        // whichever thread takes which chunk.
        const int nCount = static_cast<int>(vWave.size());
        const int nTeam = std::max(1, std::min(nThreads, nCount));
        ForEachNodeInParallel(vWave, nTeam, dvthreads::ELoopSchedule::DYNAMIC,
                              std::clamp(nCount / (nTeam * 16), 1, 64),
                              [&](CNode& cNode)
                              {
                                  if (pApp != nullptr && omp_get_thread_num() == 0 && !bCancelled.load() &&
                                      !pApp->UpdateProgressDialog(0, "Computing..."))
                                  {
                                      bCancelled.store(true);
                                  }
                                  if (bCancelled.load())
                                  {
                                      return;
                                  }
                                  cNode.ComputeForGrowth();
                                  cNode.m_bGeometryReported.store(false);
                              });
        if (bCancelled.load())
        {
            return false;
        }
        vNext.clear();
        for (CNode* pNode : vWave)
        {
            if (CGenerator* pGenerator = pNode->GetGenerator())
            {
                pGenerator->m_bNodesChanged.store(true);
            }
            if (!pNode->IsHidden())
            {
                dvnode::ForEachChildNode(*pNode, [&](CNode& cChild) { vNext.push_back(&cChild); });
            }
        }
        std::swap(vWave, vNext);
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
