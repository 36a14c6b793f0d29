// Generation of a whole spine tree with its meshes: a trunk, branches placed along it, twigs with fronds on
// the branches (about 200,000 output vertices), every node's frame and skin computed again in each round on 1
// and on 16 worker threads. Reports the output vertices per second per core and the speed-up over one thread;
// the targets are at least 6.4 million per second per core, and at least ten times the one-thread rate on 16
// cores.
#include "generators/spine/CSpineNode.h"

#include "bench/generators/TreeGenerationRun.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/BenchmarkTrees.h"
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
        m_strBuildError = dvtest::BuildSpineBenchmarkTree(Model(), dvtest::c_sSpineBenchmarkSize);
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
    // What could not be built; empty when the tree stands.
    std::string m_strBuildError;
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
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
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
