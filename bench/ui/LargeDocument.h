#pragma once
// The large document of the window benchmarks: a tree node with 100 branch nodes and 999 leaf nodes below
// each, of two generators of the tests' node kind (100,000 nodes).

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <memory>

namespace dvbench
{
inline void FillWithNodes(CTreeModel& cModel)
{
    cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    CNode* pTemplate = cModel.GetNodeTemplate("Test");
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
    CObjectManager::NewLink(&cModel, cModel.GetStartGenerator(), pBranches);
    CObjectManager::NewLink(&cModel, pBranches, pLeaves);
    const auto Add = [](CGenerator* pGenerator, CNode* pParent)
    {
        auto* pNode = new dvtest::CTestNode();
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    };
    for (int b = 0; b < 100; ++b)
    {
        CNode* pBranch = Add(pBranches, cModel.GetStartNode());
        for (int l = 0; l < 999; ++l)
            Add(pLeaves, pBranch);
    }
}
} // namespace dvbench
