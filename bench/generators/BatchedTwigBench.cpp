// The batch of a batched-twig generator: 50,000 twigs of 10 segments and 8 vertices a ring, drooping
// under gravity, on the branches of a trunk, placed and built into their skins, on 1 and on 16 worker
// threads, reporting the output vertices per second per core (target at least 6.4 million) and the
// speed-up over one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"

#include "generators/batched/CBatchedTwigNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
class CTwigTree : public dvbench::CKindTree
{
public:
    CTwigTree()
    {
        m_strBuildError = Build();
        // The whole tree, not only the batch.
        CKindTree::Compute();
        m_pBatch = m_pTwigs != nullptr ? dynamic_cast<CBatchedTwigNode*>(m_pTwigs->GetBatchNode()) : nullptr;
        if (m_strBuildError.empty() && m_pBatch == nullptr)
        {
            m_strBuildError = "the batch was not made";
        }
    }

    void MarkAllFramesDirty() {}
    void Compute() { m_pBatch->ComputeBatch(); }
    double Vertices() const
    {
        double dCount = 0.0;
        for (const CBatchedTwigNode::SChunk& sChunk : m_pBatch->m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                dCount += pCall->m_cSkin.GetNumVertices();
            }
        }
        return dCount;
    }

    CGenerator* m_pTwigs = nullptr;
    CBatchedTwigNode* m_pBatch = nullptr;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CNode* pTwig = cModel.AddNodeTemplate(std::make_unique<CBatchedTwigNode>());
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        m_pTwigs = CObjectManager::NewGenerator(&cModel, pTwig);
        if (pTrunk == nullptr || pBranches == nullptr || m_pTwigs == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
            CObjectManager::NewLink(&cModel, pBranches, m_pTwigs) == nullptr)
        {
            return "the generators cannot be made";
        }
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        m_pTwigs->SetName("Twigs");
        // 20 branches of 2,500 twigs; 10 segments and 7 radial segments give 11 rings of 8 vertices.
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Twigs", "Generation:Frequency", "2500"},
            {"Twigs", "Segments:Length", "10"},
            {"Twigs", "Segments:Radial", "7"},
            {"Twigs", "Spine:Shape:Gravity", "0.5"},
            {"Twigs", "Skin:Radius:Absolute", "0.02"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CTwigTree& TwigTree()
{
    return dvbench::HeldFixture<CTwigTree>("batched twig tree");
}

void BM_BatchedTwigPlacementAndSkins(benchmark::State& state)
{
    CTwigTree& cTree = TwigTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["twigs"] = static_cast<double>(cTree.m_pBatch->GetBatchCount());
}
// The argument is the number of worker threads.
BENCHMARK(BM_BatchedTwigPlacementAndSkins)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
