// The model's queues of control-point kills asked for from worker threads, and the model's list of the
// control points it shows: removal, deferred removal of deselected nodes' points, and forgetting destroyed
// nodes.
#include "model/tree/CTreeModel.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"

#include <omp.h>

#include <algorithm>
#include <set>

namespace
{
// Every live queue, for node teardown.
struct SQueueRegistry
{
    std::mutex m_cMutex;
    std::vector<CControlPointKillQueue*> m_vQueues;
};

// Never destroyed: a model held by another static object is torn down after this file's statics, and its
// nodes still leave the queues then.
SQueueRegistry& QueueRegistry()
{
    static SQueueRegistry* s_pRegistry = new SQueueRegistry;
    return *s_pRegistry;
}

OrlDisplaySystem* ActiveDisplaySystem()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetActiveDisplaySystem() : nullptr;
}

// Removes pNode's points from the list, keeping the order of the others, and from the active display
// system when there is one.
void RemovePointsOf(std::vector<std::unique_ptr<CControlPoint>>& vPoints, const CNode* pNode)
{
    const auto itFirst = std::stable_partition(vPoints.begin(), vPoints.end(),
                                               [pNode](const std::unique_ptr<CControlPoint>& pPoint)
                                               { return pPoint->GetNode() != pNode; });
    if (OrlDisplaySystem* pDisplay = ActiveDisplaySystem())
    {
        for (auto it = itFirst; it != vPoints.end(); ++it)
            pDisplay->RemoveObject(it->get());
    }
    vPoints.erase(itFirst, vPoints.end());
}
} // namespace

// --- Kill queue ------------------------------------------------------------------------------------------

CControlPointKillQueue::CControlPointKillQueue(CTreeModel* pModel) : m_pModel(pModel)
{
    SQueueRegistry& sRegistry = QueueRegistry();
    std::lock_guard<std::mutex> cLock(sRegistry.m_cMutex);
    sRegistry.m_vQueues.push_back(this);
}

CControlPointKillQueue::~CControlPointKillQueue()
{
    SQueueRegistry& sRegistry = QueueRegistry();
    std::lock_guard<std::mutex> cLock(sRegistry.m_cMutex);
    sRegistry.m_vQueues.erase(std::remove(sRegistry.m_vQueues.begin(), sRegistry.m_vQueues.end(), this),
                              sRegistry.m_vQueues.end());
}

void CControlPointKillQueue::Push(CNode* pNode, bool bForce)
{
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_vKills.emplace_back(pNode, bForce);
}

std::vector<std::pair<CNode*, bool>> CControlPointKillQueue::TakeAll()
{
    std::lock_guard<std::mutex> cLock(m_cMutex);
    std::vector<std::pair<CNode*, bool>> vKills;
    vKills.swap(m_vKills);
    return vKills;
}

bool CControlPointKillQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return m_vKills.empty();
}

void CControlPointKillQueue::NodeDestroyed(CNode* pNode)
{
    std::vector<CControlPointKillQueue*> vQueues;
    {
        SQueueRegistry& sRegistry = QueueRegistry();
        std::lock_guard<std::mutex> cLock(sRegistry.m_cMutex);
        vQueues = sRegistry.m_vQueues;
    }
    for (CControlPointKillQueue* pQueue : vQueues)
    {
        {
            std::lock_guard<std::mutex> cLock(pQueue->m_cMutex);
            std::vector<std::pair<CNode*, bool>>& vKills = pQueue->m_vKills;
            vKills.erase(std::remove_if(vKills.begin(), vKills.end(),
                                        [pNode](const std::pair<CNode*, bool>& sKill)
                                        { return sKill.first == pNode; }),
                         vKills.end());
        }
        if (pQueue->m_pModel != nullptr)
            pQueue->m_pModel->ForgetNode(pNode);
    }
}

// --- The model's control points ------------------------------------------------------------------------

void CTreeModel::KillControlPoints(CNode* pNode, bool bForce)
{
    // The list belongs to the GUI thread: a kill asked for while nodes compute in parallel waits.
    if (omp_in_parallel() != 0)
    {
        m_cControlPointKills.Push(pNode, bForce);
        return;
    }
    DrainControlPointKills();
    KillControlPointsNow(pNode, bForce);
}

void CTreeModel::KillControlPointsNow(CNode* pNode, bool bForce)
{
    if (m_vControlPoints.empty())
        return;
    if (pNode == nullptr)
    {
        std::set<CNode*> setOwners;
        for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
            setOwners.insert(pPoint->GetNode());
        for (CNode* pOwner : setOwners)
            RemovePointsOf(m_vControlPoints, pOwner);
        for (CNode* pOwner : setOwners)
        {
            if (pOwner != nullptr)
                pOwner->KillControlPoints();
        }
        return;
    }
    if (!bForce && std::any_of(m_vControlPoints.begin(), m_vControlPoints.end(),
                               [pNode](const std::unique_ptr<CControlPoint>& pPoint)
                               { return pPoint->GetNode() == pNode && pPoint->IsSelected(); }))
        return;
    // A forced kill may take the points the window is dragging.
    if (bForce && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->EndManipulation();
    RemovePointsOf(m_vControlPoints, pNode);
    pNode->KillControlPoints();
}

void CTreeModel::SetControlPointKillCandidate(CNode* pNode)
{
    if (pNode != nullptr &&
        std::find(m_vControlPointKillCandidates.begin(), m_vControlPointKillCandidates.end(), pNode) ==
            m_vControlPointKillCandidates.end())
        m_vControlPointKillCandidates.push_back(pNode);
}

void CTreeModel::ProcessControlPointKillCandidates()
{
    DrainControlPointKills();
    std::vector<CNode*> vCandidates;
    vCandidates.swap(m_vControlPointKillCandidates);
    for (CNode* pNode : vCandidates)
    {
        if (!pNode->IsSelected())
            KillControlPointsNow(pNode, false);
    }
}

void CTreeModel::DrainControlPointKills()
{
    for (const std::pair<CNode*, bool>& sKill : m_cControlPointKills.TakeAll())
        KillControlPointsNow(sKill.first, sKill.second);
    for (const std::pair<CNode*, bool>& sUpdate : m_cControlPointUpdates.TakeAll())
        sUpdate.first->UpdateControlPoints();
}

void CTreeModel::QueueControlPointUpdate(CNode* pNode)
{
    if (pNode == nullptr)
        return;
    if (omp_in_parallel() != 0)
    {
        m_cControlPointUpdates.Push(pNode, false);
        return;
    }
    pNode->UpdateControlPoints();
}

void CTreeModel::ForgetNode(CNode* pNode)
{
    if (pNode == nullptr)
        return;
    // The node's generator, while it is one of the model's, withdraws the node's messages and drops it
    // from its lists (a node may outlive a generator that no model holds, so only then is it asked).
    CGenerator* pGenerator = pNode->GetGenerator();
    if (pGenerator != nullptr &&
        std::find(m_vGenerators.begin(), m_vGenerators.end(), pGenerator) != m_vGenerators.end())
    {
        pGenerator->GetReporter()->ReportNew(MESSAGE_WITHDRAW, pNode);
        pGenerator->RemoveNode(pNode);
    }
    m_vControlPointKillCandidates.erase(
        std::remove(m_vControlPointKillCandidates.begin(), m_vControlPointKillCandidates.end(), pNode),
        m_vControlPointKillCandidates.end());
    m_mapControlPointsToAdd.erase(pNode);
    RemovePointsOf(m_vControlPoints, pNode);
    for (CNode** ppNode : {&m_pHandDrawnStrokeNode, &m_pHandDrawnNode, &m_pDropNode})
    {
        if (*ppNode == pNode)
            *ppNode = nullptr;
    }
    if (m_pHoverObject == pNode)
        m_pHoverObject = nullptr;
    ClearHelperIfNecessary(pNode);
}
