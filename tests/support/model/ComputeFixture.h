#pragma once
// Models for the compute-driver and time-slice tests: generators that place a fixed row of nodes on
// each parent node, and a node kind whose frame computes count themselves and advance an injected
// clock.

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace dvtest
{
// A generator that places a row of nodes on each parent node at evenly spaced start percents: as many
// as m_vPerParent gives for the parent's seed id, else m_nPerParent.
class CRowGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    bool FillLocationVector(unsigned int /*uiSeed*/, std::vector<SLocation>& vLocations,
                            float /*fParentSize*/, CNode* pParent, bool /*bFromBatch*/) override
    {
        int nCount = m_nPerParent;
        if (pParent != nullptr && pParent->m_uiSeedId < m_vPerParent.size())
        {
            nCount = m_vPerParent[pParent->m_uiSeedId];
        }
        for (int k = 0; k < nCount; ++k)
        {
            SLocation sLocation;
            sLocation.m_fAbsoluteStartPercent = static_cast<float>(k + 1) / static_cast<float>(nCount + 1);
            sLocation.m_fRelativeStartPercent = sLocation.m_fAbsoluteStartPercent;
            sLocation.m_pGenerator = this;
            vLocations.push_back(sLocation);
        }
        return true;
    }

    int m_nPerParent = 1;
    std::vector<int> m_vPerParent;
};

// Adds a row generator of the template's kind below pParent (the model owns it).
inline CRowGenerator* AddRowGenerator(CTreeModel& cModel, CNode* pTemplate, CGenerator* pParent,
                                      int nPerParent)
{
    auto* pGenerator = new CRowGenerator(&cModel, pTemplate);
    cModel.m_vGenerators.push_back(pGenerator);
    CObjectManager::NewLink(&cModel, pParent, pGenerator);
    pGenerator->SetLevel(pParent->GetLevel() + 1);
    pGenerator->m_nPerParent = nPerParent;
    return pGenerator;
}

// The generated nodes of kind T below the start node, depth first in child order.
template <class T>
std::vector<T*> TreeNodes(const CTreeModel& cModel)
{
    std::vector<T*> vNodes;
    std::function<void(const OrlDisplayObject&)> fnVisit = [&](const OrlDisplayObject& cObject)
    {
        for (OrlDisplayObject* pChild : cObject.GetChildren())
        {
            if (T* pNode = dynamic_cast<T*>(pChild))
            {
                vNodes.push_back(pNode);
            }
            fnVisit(*pChild);
        }
    };
    if (cModel.GetStartNode() != nullptr)
    {
        fnVisit(*cModel.GetStartNode());
    }
    return vNodes;
}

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
        m_pTemplate = m_cModel.AddNodeTemplate(std::make_unique<CTimedNode>(&m_sShared));
    }

    // A generator below pParent that places nPerParent nodes on each of pParent's nodes.
    CRowGenerator* AddGenerator(CGenerator* pParent, int nPerParent = 1)
    {
        return AddRowGenerator(m_cModel, m_pTemplate, pParent, nPerParent);
    }

    // A node of the generator placed by hand under pParent (the scene graph owns it); for tests that
    // run a generator's node loop without computing the parent.
    CTimedNode* AddNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiSeedId)
    {
        auto* pNode = new CTimedNode(&m_sShared);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pNode->m_uiSeedId = uiSeedId;
        pGenerator->AddNode(pNode);
        return pNode;
    }

    std::vector<CTimedNode*> Nodes() const { return TreeNodes<CTimedNode>(m_cModel); }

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
    CTreeModel m_cModel;
    CNode* m_pTemplate = nullptr;
};
} // namespace dvtest
