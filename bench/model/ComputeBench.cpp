// The model's compute walk over a large model: a recompute with nothing dirty, and the per-node cost of
// the walk itself when every node's frame is dirty but cheap to compute.
#include "model/CGenerator.h"
#include "model/CObjectManager.h"
#include "model/CTreeModel.h"

#include "tests/model/TestNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// 100 nodes under the root, 1000 under each of those: 100,100 nodes in two generators below the tree
// generator.
class CBenchModel
{
public:
    CBenchModel()
    {
        m_cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        CGenerator* pTree = m_cModel.GetTreeGenerator();
        CGenerator* pFirst = AddGenerator(pTree, pTemplate);
        CGenerator* pSecond = AddGenerator(pFirst, pTemplate);
        CNode* pRoot = pTree->GetNodes().front();
        for (unsigned int i = 0; i < 100; ++i)
        {
            CNode* pParent = AddNode(pFirst, pRoot, i);
            for (unsigned int j = 0; j < 1000; ++j)
            {
                AddNode(pSecond, pParent, j);
            }
        }
        m_cModel.Compute();
    }

    void MarkAllFramesDirty()
    {
        for (CNode* pNode : m_vNodes)
        {
            pNode->m_bFrameDirty.store(true);
        }
        m_cModel.NeedsCompute();
    }

    CTreeModel m_cModel;
    std::vector<CNode*> m_vNodes;

private:
    CGenerator* AddGenerator(CGenerator* pParent, CNode* pTemplate)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&m_cModel, pTemplate);
        CObjectManager::NewLink(&m_cModel, pParent, pGenerator);
        pGenerator->SetLevel(pParent->GetLevel() + 1);
        return pGenerator;
    }

    CNode* AddNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiSeedId)
    {
        auto* pNode = new dvtest::CTestNode();
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pNode->m_uiSeedId = uiSeedId;
        pGenerator->AddNode(pNode);
        m_vNodes.push_back(pNode);
        return pNode;
    }
};

CBenchModel& Model()
{
    static CBenchModel cModel;
    return cModel;
}

void BM_CleanRecompute(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    for (auto _ : state)
    {
        cModel.m_cModel.NeedsCompute();
        benchmark::DoNotOptimize(cModel.m_cModel.Compute());
    }
    state.counters["nodes"] = static_cast<double>(cModel.m_vNodes.size());
}
BENCHMARK(BM_CleanRecompute)->Unit(benchmark::kMillisecond);

void BM_DirtyWalkPerNode(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    for (auto _ : state)
    {
        state.PauseTiming();
        cModel.MarkAllFramesDirty();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cModel.m_cModel.Compute());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cModel.m_vNodes.size()));
}
BENCHMARK(BM_DirtyWalkPerNode)->Unit(benchmark::kMillisecond);
} // namespace
