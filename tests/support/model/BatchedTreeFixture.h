#pragma once
// A small generator tree for the growth, batch and export tests: below the tree generator A places two
// nodes on the start node, B one node on each node of A, and the batched generator L (below A) places
// no nodes of its own: its batch node stands for it.

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <memory>

namespace dvtest
{
struct SBatchedTree
{
    // The model takes both templates; pBatched's kind answers IsBatched.
    SBatchedTree(CTreeModel& cModel, std::unique_ptr<CNode> pTemplate, std::unique_ptr<CNode> pBatched)
    {
        CTestTreeBuilder cTree(cModel);
        CNode* pNodeTemplate = cTree.GiveTemplate(std::move(pTemplate));
        CNode* pBatchTemplate = cTree.GiveTemplate(std::move(pBatched));
        m_pA = cTree.AddRowGenerator(pNodeTemplate, cModel.GetTreeGenerator(), 2);
        m_pB = cTree.AddRowGenerator(pNodeTemplate, m_pA, 1);
        m_pL = cTree.AddRowGenerator(pBatchTemplate, m_pA, 0);
    }

    CRowGenerator* m_pA = nullptr;
    CRowGenerator* m_pB = nullptr;
    CRowGenerator* m_pL = nullptr;
};

// How often the generator reported message nMessage since its reports were last cleared.
inline int ReportCount(CGenerator& cGenerator, int nMessage)
{
    int nCount = 0;
    for (const CMessageReporter::SNewReport& sReport : cGenerator.GetReporter()->GetNewReports())
    {
        nCount += static_cast<int>(sReport.m_eMessage) == nMessage ? 1 : 0;
    }
    return nCount;
}
} // namespace dvtest
