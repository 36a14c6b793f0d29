// The skin pass of knots: 1,000 knots with the default counts on a branch tree (ten on each of 100
// branches), only the knot generator's nodes computed again in each round, on 1 and on 16 worker
// threads. Every ring point is an anchor query and a ray at the branch's skin. Reports the output
// vertices per second per core (target: at least 6.4 million) and the speed-up over one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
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
class CKnotTree
{
public:
    CKnotTree()
    {
        static dvbench::CBenchServices s_cServices;
        OrlSysApp::m_pOrlSysApp = &s_cServices;
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        m_pDocument = std::make_unique<CTreeDocument>();
        Model().SetUseQuantumComputing(false);
        m_strBuildError = Build();
        Compute();
        m_vKnots = dvtest::TreeNodesOfKind<CKnotNode>(Model());
    }

    CTreeModel& Model() { return m_pDocument->GetModel(); }
    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }
    // Only the knots compute again.
    void MarkAllFramesDirty()
    {
        for (CKnotNode* pKnot : m_vKnots)
        {
            pKnot->MarkFrameAsDirty();
        }
    }
    double Vertices()
    {
        double dCount = 0.0;
        for (CKnotNode* pKnot : m_vKnots)
        {
            const CKnotNode::SLod* pLod = pKnot->GetLod(0);
            dCount += pLod->m_cRimSkin.GetNumVertices() + pLod->m_cInnerSkin.GetNumVertices() +
                      pLod->m_cCoreSkin.GetNumVertices();
        }
        return dCount;
    }

    std::unique_ptr<CTreeDocument> m_pDocument;
    std::string m_strBuildError;
    std::vector<CKnotNode*> m_vKnots;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pKnots = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Knot"));
        if (pTrunk == nullptr || pBranches == nullptr || pKnots == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
            CObjectManager::NewLink(&cModel, pBranches, pKnots) == nullptr)
        {
            return "the generators cannot be made";
        }
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        pKnots->SetName("Knots");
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
    for (CKnotNode* pKnot : cTree.m_vKnots)
    {
        uiBuilt += pKnot->GetLod(0)->m_cCoreSkin.GetNumVertices() > 0 ? 1 : 0;
    }
    state.counters["knots"] = static_cast<double>(cTree.m_vKnots.size());
    state.counters["knots_built"] = static_cast<double>(uiBuilt);
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_KnotSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
