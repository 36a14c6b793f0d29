// Generation of a whole spine tree with its meshes: a trunk, branches placed along it, twigs with fronds on
// the branches (about 200,000 output vertices), every node's frame and skin computed again in each round on 1
// and on 16 worker threads. Reports the output vertices per second per core and the speed-up over one thread;
// the targets are at least 6.4 million per second per core, and at least ten times the one-thread rate on 16
// cores.
#include "generators/spine/CSpineNode.h"

#include "bench/generators/TreeGenerationRun.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TreeNodes.h"

#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CSpineTree
{
public:
    CSpineTree()
    {
        OrlSysApp::m_pOrlSysApp = &m_cServices;
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        m_pDocument = std::make_unique<CTreeDocument>();
        CTreeModel& cModel = Model();
        cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = cModel.GetNodeTemplate("Spine");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
        CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pTemplate);
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk);
        CObjectManager::NewLink(&cModel, pTrunk, pBranches);
        CObjectManager::NewLink(&cModel, pBranches, pTwigs);
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        pTwigs->SetName("Twigs");
        const std::vector<std::vector<std::string>> vEdits = {
            {"Trunk", "Spine:Start angle", "0.5"},     {"Trunk", "Geometry Types:Frond", "false"},
            {"Branches", "Generation:Mode", "0"},      {"Branches", "Generation:Frequency", "24"},
            {"Branches", "Spine:Start angle", "0.3"},  {"Branches", "Geometry Types:Frond", "false"},
            {"Twigs", "Generation:Mode", "0"},         {"Twigs", "Generation:Frequency", "5"},
            {"Twigs", "Geometry Types:Frond", "true"}, {"Twigs", "Frond:Count", "2"},
            {"Twigs", "Segments:Frond shape", "8"},
        };
        for (const char* szGenerator : {"Trunk", "Branches", "Twigs"})
        {
            cModel.EditProperty(szGenerator, "Spine:Break chance", "0");
            cModel.EditProperty(szGenerator, "Segments:Style", "3");
            cModel.EditProperty(szGenerator, "Segments:Length", "40");
            cModel.EditProperty(szGenerator, "Segments:Accuracy", "80");
            cModel.EditProperty(szGenerator, "Segments:Radial", "16");
        }
        for (const std::vector<std::string>& vEdit : vEdits)
        {
            cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2]);
        }
        cModel.RandomizeWithSeed(7);
        Compute();
        CollectNodes();
    }

    CTreeModel& Model() { return m_pDocument->GetModel(); }

    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }

    void CollectNodes() { m_vNodes = dvtest::TreeNodesOfKind<CSpineNode>(Model()); }

    // The output vertices of level 0 of every node: branch, frond and cap meshes.
    double Vertices() const
    {
        double dCount = 0.0;
        for (const CSpineNode* pNode : m_vNodes)
        {
            if (pNode->m_vLods.empty())
            {
                continue;
            }
            for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry :
                 pNode->m_vLods.front()->m_apGeometry)
            {
                if (pGeometry == nullptr)
                {
                    continue;
                }
                for (const CSkin* pSkin :
                     {pGeometry->m_pBranchSkin.get(), pGeometry->m_pFrondSkin.get(),
                      pGeometry->m_pFrondMeshSkin.get(),
                      pGeometry->m_pCap != nullptr ? &pGeometry->m_pCap->m_cSkin : nullptr})
                {
                    dCount += pSkin != nullptr ? pSkin->GetNumVertices() : 0.0;
                }
            }
        }
        return dCount;
    }

    void MarkAllFramesDirty()
    {
        for (CSpineNode* pNode : m_vNodes)
        {
            pNode->MarkFrameAsDirty();
        }
    }

    OrlSysApp m_cServices;
    std::unique_ptr<CTreeDocument> m_pDocument;
    std::vector<CSpineNode*> m_vNodes;
};

CSpineTree& Tree()
{
    static CSpineTree cTree;
    return cTree;
}

void BM_SpineTreeGenerationWithMeshes(benchmark::State& state)
{
    CSpineTree& cTree = Tree();
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
}
// The argument is the number of worker threads of the node loops. Four threads show the scaling where other work on the machine leaves too few cores for 16.
BENCHMARK(BM_SpineTreeGenerationWithMeshes)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
