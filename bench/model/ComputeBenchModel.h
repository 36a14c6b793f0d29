#pragma once
// The large model of the compute-walk benchmarks: 100 nodes under the root, 1000 under each of those
// (100,100 nodes in two generators below the tree generator), of a kind that the bone and wind-anchor
// walks visit or of a leaf-like kind that has neither bones nor an anchor share. Each is built once per
// program, on first use, and placed by its first compute.
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <memory>
#include <vector>

namespace dvbench
{
// A cheap node kind like a leaf: no bones, no share of the wind anchor.
class CLeafLikeNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLeafLikeNode>(); }
    bool BuildsBonesOrWindAnchor() const override { return false; }
};

class CBenchModel
{
public:
    explicit CBenchModel(std::unique_ptr<CNode> pKind)
    {
        m_cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = m_cTree.GiveTemplate(std::move(pKind));
        CGenerator* pFirst = m_cTree.AddRowGenerator(pTemplate, m_cModel.GetTreeGenerator(), 100);
        m_cTree.AddRowGenerator(pTemplate, pFirst, 1000);
        m_cTree.Compute();
        m_vNodes = m_cTree.TreeNodes<CNode>();
    }

    void MarkAllFramesDirty()
    {
        for (CNode* pNode : m_vNodes)
        {
            pNode->m_bFrameDirty.store(true);
        }
        m_cModel.NeedsCompute();
    }

    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    std::vector<CNode*> m_vNodes;
};

inline CBenchModel& Model()
{
    static CBenchModel s_cModel(std::make_unique<dvtest::CTestNode>());
    return s_cModel;
}

inline CBenchModel& LeafLikeModel()
{
    static CBenchModel s_cModel(std::make_unique<CLeafLikeNode>());
    return s_cModel;
}
} // namespace dvbench
