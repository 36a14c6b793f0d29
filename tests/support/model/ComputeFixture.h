#pragma once
// A model for the compute-driver and time-slice tests: row generators (CRowGenerator) that place a fixed
// row of nodes on each parent node, of a node kind whose frame computes count themselves and advance an
// injected clock.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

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
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CTimedNode>(m_pShared); }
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
        m_pTemplate = m_cTree.GiveTemplate(std::make_unique<CTimedNode>(&m_sShared));
    }

    // A generator below pParent that places nPerParent nodes on each of pParent's nodes.
    CRowGenerator* AddGenerator(CGenerator* pParent, int nPerParent = 1)
    {
        return m_cTree.AddRowGenerator(m_pTemplate, pParent, nPerParent);
    }

    // A node of the generator placed by hand under pParent (the scene graph owns it); for tests that
    // run a generator's node loop without computing the parent.
    CTimedNode* AddNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiSeedId)
    {
        return m_cTree.AddNode(std::make_unique<CTimedNode>(&m_sShared), pGenerator, pParent,
                               SNodeOptions().Seed(uiSeedId));
    }

    std::vector<CTimedNode*> Nodes() const { return m_cTree.TreeNodes<CTimedNode>(); }

    // Frame computes per node, depth first in child order.
    std::vector<int> FrameCounts() const
    {
        std::vector<int> vCounts;
        for (const CTimedNode* pNode : Nodes())
        {
            vCounts.push_back(pNode->m_nFrames);
        }
        return vCounts;
    }

    CTimedNode::SShared m_sShared;
    CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CNode* m_pTemplate = nullptr;
};
} // namespace dvtest
