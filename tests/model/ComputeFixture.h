#pragma once
// A model whose generated nodes count their frame computes and advance an injected clock, for the
// compute-driver and time-slice tests.

#include "model/CGenerator.h"
#include "model/CObjectManager.h"
#include "model/CTreeModel.h"

#include "tests/model/TestNode.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace dvtest
{
// A node whose frame compute adds its cost to a shared clock, counts itself and logs its seed id.
class CTimedNode : public CTestNode
{
public:
    struct SShared
    {
        std::atomic<int> m_nClockMs{0};
        int m_nCostMs = 0;
        bool m_bSingleThreaded = false;
        std::mutex m_cLogMutex;
        std::vector<unsigned int> m_vSeedLog;
    };

    explicit CTimedNode(SShared* pShared) : m_pShared(pShared) {}
    void ComputeFrame() override
    {
        m_pShared->m_nClockMs += m_pShared->m_nCostMs;
        ++m_nFrames;
        std::lock_guard<std::mutex> cLock(m_pShared->m_cLogMutex);
        m_pShared->m_vSeedLog.push_back(m_uiSeedId);
    }
    bool ShouldForceSingleThreadedCompute() override { return m_pShared->m_bSingleThreaded; }

    int m_nFrames = 0;

private:
    SShared* m_pShared;
};

class CTimedModel
{
public:
    CTimedModel()
    {
        m_cModel.SetComputeClock([this]() { return static_cast<double>(m_sShared.m_nClockMs.load()); });
        m_pTemplate = m_cModel.AddNodeTemplate(std::make_unique<CTimedNode>(&m_sShared));
    }

    CGenerator* AddGenerator(CGenerator* pParent)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&m_cModel, m_pTemplate);
        CObjectManager::NewLink(&m_cModel, pParent, pGenerator);
        pGenerator->SetLevel(pParent->GetLevel() + 1);
        return pGenerator;
    }

    // A generated node of the generator under pParent (the scene graph owns it).
    CTimedNode* AddNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiSeedId)
    {
        auto* pNode = new CTimedNode(&m_sShared);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pNode->m_uiSeedId = uiSeedId;
        pGenerator->AddNode(pNode);
        m_vNodes.push_back(pNode);
        return pNode;
    }

    std::vector<int> FrameCounts() const
    {
        std::vector<int> vCounts;
        for (const CTimedNode* pNode : m_vNodes)
        {
            vCounts.push_back(pNode->m_nFrames);
        }
        return vCounts;
    }

    CTimedNode::SShared m_sShared;
    CTreeModel m_cModel;
    CNode* m_pTemplate = nullptr;
    std::vector<CTimedNode*> m_vNodes;
};
} // namespace dvtest
