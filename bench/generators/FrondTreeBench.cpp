// Generation of fronds on a branch tree: a trunk, 100 branches and 100 twigs on each, and a frond on every
// twig (10,000 fronds of 20 rows, ribs of accuracy 10), every frond's frame marked dirty and computed
// again in each round (rows, ribs and skin) on 1 and on 16 worker threads. Reports the fronds' output
// vertices per second per core (target: at least 6.4 million) and the speed-up over one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/card/CFrondNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CFrondTree
{
public:
    CFrondTree()
    {
        static dvbench::CCurveColumnServices s_cServices;
        OrlSysApp::m_pOrlSysApp = &s_cServices;
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        m_pDocument = std::make_unique<CTreeDocument>();
        Model().SetUseQuantumComputing(false);
        m_strBuildError = Build();
        Compute();
        m_vFronds = dvtest::TreeNodesOfKind<CFrondNode>(Model());
        if (m_strBuildError.empty() && m_vFronds.size() != 10000u)
        {
            m_strBuildError = "the tree carries " + std::to_string(m_vFronds.size()) + " fronds";
        }
    }

    CTreeModel& Model() { return m_pDocument->GetModel(); }
    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }
    // Only the fronds compute again.
    void MarkAllFramesDirty()
    {
        for (CFrondNode* pFrond : m_vFronds)
        {
            pFrond->MarkFrameAsDirty();
        }
    }
    double Vertices() const
    {
        double dCount = 0.0;
        for (const CFrondNode* pFrond : m_vFronds)
        {
            dCount += pFrond->m_sLod0.m_cSkin.GetNumVertices();
        }
        return dCount;
    }
    double Rows() const
    {
        double dRows = 0.0;
        for (const CFrondNode* pFrond : m_vFronds)
        {
            dRows += static_cast<double>(pFrond->m_vSuperVertices.size());
        }
        return m_vFronds.empty() ? 0.0 : dRows / static_cast<double>(m_vFronds.size());
    }

    std::unique_ptr<CTreeDocument> m_pDocument;
    std::string m_strBuildError;
    std::vector<CFrondNode*> m_vFronds;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pFronds = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Frond"));
        if (pTrunk == nullptr || pBranches == nullptr || pTwigs == nullptr || pFronds == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
            CObjectManager::NewLink(&cModel, pBranches, pTwigs) == nullptr ||
            CObjectManager::NewLink(&cModel, pTwigs, pFronds) == nullptr)
        {
            return "the generators cannot be made";
        }
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        pTwigs->SetName("Twigs");
        pFronds->SetName("Fronds");
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Twigs", "Generation:Frequency", "100"},
            {"Twigs", "Segments:Length:Absolute", "21"},
            {"Twigs", "Segments:Length: + Relative", "0"},
            {"Fronds", "Segments:Accuracy", "10"},
            {"Fronds", "Shape:Gravity", "0.3"},
            {"Fronds", "Shape:Fold", "0.2"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        CAssets& cAssets = *cModel.GetAssets();
        const int nMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Frond", -1)].m_nId;
        cModel.MaterialAssetsChanged(true, false, false);
        if (!cModel.EditProperty("Fronds", "Material:Frond:0:Material", std::to_string(nMaterial)))
        {
            return "cannot set the fronds' material";
        }
        cModel.RandomizeWithSeed(7);
        return std::string();
    }
};

CFrondTree& FrondTree()
{
    static CFrondTree s_cTree;
    return s_cTree;
}

void BM_FrondTreeGeneration(benchmark::State& state)
{
    CFrondTree& cTree = FrondTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["fronds"] = static_cast<double>(cTree.m_vFronds.size());
    state.counters["rows"] = cTree.Rows();
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_FrondTreeGeneration)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
