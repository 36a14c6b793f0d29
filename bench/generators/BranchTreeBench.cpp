// Generation of a whole branch tree with its meshes: a trunk, branches welded to it, twigs welded to the
// branches, wind on every level (about 200,000 output vertices), every node's frame and skin computed again in
// each round on 1 and on 16 worker threads. Reports the output vertices per second per core and the speed-up
// over one thread; the targets are at least 6.4 million per second per core, and at least ten times the
// one-thread rate on 16 cores.
#include "generators/branch/CBranchNode.h"

#include "bench/generators/TreeGenerationRun.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/model/TreeNodes.h"

#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The services of the program: like the application, they hold the one Embree device that the ray casters
// of the branch welds share.
class CBenchServices : public OrlSysApp
{
public:
    CBenchServices() : m_hDevice(rtcNewDevice(nullptr)) {}
    ~CBenchServices() override
    {
        if (m_hDevice != nullptr)
        {
            rtcReleaseDevice(m_hDevice);
        }
    }
    CBenchServices(const CBenchServices&) = delete;
    CBenchServices& operator=(const CBenchServices&) = delete;
    RTCDevice GetEmbreeDevice() override { return m_hDevice; }

private:
    RTCDevice m_hDevice;
};

class CBranchTree
{
public:
    CBranchTree()
    {
        OrlSysApp::m_pOrlSysApp = &m_cServices;
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        m_pDocument = std::make_unique<CTreeDocument>();
        m_strBuildError = dvtest::BuildBranchBenchmarkTree(Model(), dvtest::c_sBranchBenchmarkSize);
        Compute();
        CollectNodes();
    }

    CTreeModel& Model() { return m_pDocument->GetModel(); }

    void Compute()
    {
        bool bChanged = false;
        Model().ComputeNormal(bChanged);
    }

    void CollectNodes() { m_vNodes = dvtest::TreeNodesOfKind<CBranchNode>(Model()); }

    // The output vertices of level 0 of every node: branch and blend meshes.
    double Vertices() const
    {
        double dCount = 0.0;
        for (const CBranchNode* pNode : m_vNodes)
        {
            const CBranchNode::SGeometry& sGeometry = pNode->m_cLod0.m_cGeometry;
            dCount += sGeometry.m_cSkin.GetNumVertices() + sGeometry.m_cBlendSkin.GetNumVertices();
        }
        return dCount;
    }

    double Welded() const
    {
        double dCount = 0.0;
        for (const CBranchNode* pNode : m_vNodes)
        {
            dCount += pNode->m_bWelded && pNode->m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices() > 0;
        }
        return dCount;
    }

    void MarkAllFramesDirty()
    {
        for (CBranchNode* pNode : m_vNodes)
        {
            pNode->MarkFrameAsDirty();
        }
    }

    CBenchServices m_cServices;
    std::unique_ptr<CTreeDocument> m_pDocument;
    // What could not be built; empty when the tree stands.
    std::string m_strBuildError;
    std::vector<CBranchNode*> m_vNodes;
};

CBranchTree& Tree()
{
    static CBranchTree cTree;
    return cTree;
}

void BM_BranchTreeGenerationWithMeshes(benchmark::State& state)
{
    CBranchTree& cTree = Tree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["welded"] = cTree.Welded();
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_BranchTreeGenerationWithMeshes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
