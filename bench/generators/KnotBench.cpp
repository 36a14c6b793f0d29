// The skin pass of knots: 1,000 knots with the default counts on a branch tree (ten on each of 100
// branches), only the knot generator's nodes computed again in each round, on 1 and on 16 worker
// threads. Every ring point is an anchor query and a ray at the branch's skin. Reports the output
// vertices per second per core (target: at least 6.4 million) and the speed-up over one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"

#include "generators/mesh/CKnotNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CKnotTree : public dvbench::TKindNodeTree<CKnotNode>
{
public:
    CKnotTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices()
    {
        double dCount = 0.0;
        for (CKnotNode* pKnot : m_vNodes)
        {
            const CKnotNode::SLod* pLod = pKnot->GetLod(0);
            dCount += pLod->m_cRimSkin.GetNumVertices() + pLod->m_cInnerSkin.GetNumVertices() +
                      pLod->m_cCoreSkin.GetNumVertices();
        }
        return dCount;
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CGenerator* pKnots = dvbench::AddKindOnBranches(cModel, "Knot", "Knots");
        if (pKnots == nullptr)
        {
            return "the generators cannot be made";
        }
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Knots", "Generation:Frequency", "10"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CKnotTree& KnotTree()
{
    static CKnotTree s_cTree;
    return s_cTree;
}

void BM_KnotSkin(benchmark::State& state)
{
    CKnotTree& cTree = KnotTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    std::size_t uiBuilt = 0;
    for (CKnotNode* pKnot : cTree.m_vNodes)
    {
        uiBuilt += pKnot->GetLod(0)->m_cCoreSkin.GetNumVertices() > 0 ? 1 : 0;
    }
    state.counters["knots"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["knots_built"] = static_cast<double>(uiBuilt);
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_KnotSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
