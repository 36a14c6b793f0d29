// The branch node's fixed costs: making a node (259 offset properties and its random streams), and one
// skin pass over a 64-sample spine for four levels of detail (LOD 0, then the LOD records replaced and
// LODs 1 to 3 built), the decisions and the stage order included, and the LOD-0 skin pass of a branch of
// 100 samples with 32-vertex rings (target 0.4 ms on one core). The frame pass: one 100-step spine walk
// (target 30 microseconds on one core), and the frame pass of 10,000 branches in a model on 1 and 16
// threads (target: at least ten times faster on 16).
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestTreeBuilder.h"

#include "framework/OrlBezierSpline.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSamples = 64;
constexpr int c_nLods = 4;

std::vector<CSpineVertex> StraightSpine()
{
    std::vector<CSpineVertex> vSpine(c_nSamples);
    for (int i = 0; i < c_nSamples; ++i)
    {
        CSpineVertex& sSample = vSpine[static_cast<std::size_t>(i)];
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
        sSample.m_fLength = static_cast<float>(i);
        sSample.m_fPercent = static_cast<float>(i) / (c_nSamples - 1);
    }
    return vSpine;
}

void BM_BranchNodeConstruct(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto pNode = std::make_unique<CBranchNode>();
        benchmark::DoNotOptimize(pNode.get());
    }
}
BENCHMARK(BM_BranchNodeConstruct);

void BM_BranchNodeSkinPass(benchmark::State& state)
{
    CBranchNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
    cNode.m_vSpine = StraightSpine();
    for (auto _ : state)
    {
        cNode.m_bValidPosition.store(true);
        cNode.ComputeSkin();
        cNode.PrepareForLods(c_nLods);
        for (int nLod = 1; nLod < c_nLods; ++nLod)
        {
            cNode.ComputeLodSkin(nLod, static_cast<float>(nLod) / (c_nLods - 1), false,
                                 OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
        }
        benchmark::DoNotOptimize(cNode.GetLod(c_nLods - 1));
    }
}
BENCHMARK(BM_BranchNodeSkinPass);

void Set(CBranchNode& cNode, int nRecord, float fValue);

// The LOD-0 skin pass of one branch of 100 samples with 32-vertex rings, as its generator sets it up:
// rings, texture coordinates, normals and triangles, plain (argument 0) and with flares, shape noise, relief
// and fine noise (argument 1) (target 0.4 ms on one core).
void BM_BranchNodeLod0Skin100x32(benchmark::State& state)
{
    dvtest::CTestTreeBuilder cTree;
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* pGenerator = cTree.AddGenerator(pTemplate);
    CBranchNode& cNode = *cTree.AddNode(std::make_unique<CBranchNode>(), pGenerator, nullptr);
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
    for (int nRecord :
         {CBranchNode::REC_SEGMENTS_RESOLUTION_RADIAL, CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS,
          CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE})
    {
        pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
            ->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    OrlVariant cSegments(vRecs[CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE].m_eDataType);
    cSegments = 31;
    cNode.SetOffsetPropertyValue(CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, cSegments);
    Set(cNode, CBranchNode::REC_SEGMENTS_RADIAL_RELATIVE, 0.0f);
    // Argument 1: relief, fine noise and shape noise on (value noise per vertex); 0: plain rings.
    const bool bNoise = state.range(0) != 0;
    Set(cNode, CBranchNode::REC_DISPLACEMENT_AMOUNT, bNoise ? 0.5f : 0.0f);
    Set(cNode, CBranchNode::REC_FINE_AMOUNT, bNoise ? 0.1f : 0.0f);
    Set(cNode, CBranchNode::REC_SHAPE_NOISE_AMOUNT, bNoise ? 0.2f : 0.0f);
    Set(cNode, CBranchNode::REC_FLARES_RADIUS, bNoise ? 0.5f : 0.0f);
    cNode.m_fRadius = 1.0f;
    cNode.m_fSpineLength = 99.0f;
    std::vector<CSpineVertex> vSpine(100);
    for (int i = 0; i < 100; ++i)
    {
        CSpineVertex& sSample = vSpine[static_cast<std::size_t>(i)];
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
        sSample.m_fLength = static_cast<float>(i);
        sSample.m_fPercent = static_cast<float>(i) / 99.0f;
    }
    cNode.m_vSpine = vSpine;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    for (auto _ : state)
    {
        cNode.m_bValidPosition.store(true);
        cNode.ComputeSkin();
        benchmark::DoNotOptimize(cNode.m_cLod0.m_cGeometry.m_cSkin.GetVertices());
    }
    omp_set_num_threads(nThreads);
    state.counters["vertices"] = static_cast<double>(cNode.m_cLod0.m_cGeometry.m_cSkin.GetNumVertices());
}
BENCHMARK(BM_BranchNodeLod0Skin100x32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

// --- Frame pass ----------------------------------------------------------------------------------------------------

namespace
{
// One spine walk of 100 steps without forces: a branch 10 long, its start frame the identity.
void BM_BranchNodeSpine100Steps(benchmark::State& state)
{
    CBranchNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
    OrlVariant cAccuracy(vRecs[CBranchNode::REC_SEGMENTS_ACCURACY].m_eDataType);
    cAccuracy = 100;
    cNode.SetOffsetPropertyValue(CBranchNode::REC_SEGMENTS_ACCURACY, cAccuracy);
    OrlVariant cLength(vRecs[CBranchNode::REC_LENGTH_ABSOLUTE].m_eDataType);
    cLength = 10.0f;
    cNode.SetOffsetPropertyValue(CBranchNode::REC_LENGTH_ABSOLUTE, cLength);
    cNode.m_fRadius = 0.1f;
    for (auto _ : state)
    {
        cNode.m_bValidPosition.store(true);
        cNode.ComputeSpine();
        benchmark::DoNotOptimize(cNode.m_vSpine.data());
    }
}
BENCHMARK(BM_BranchNodeSpine100Steps)->Unit(benchmark::kMicrosecond);

void Set(CBranchNode& cNode, int nRecord, float fValue)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = fValue;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// 100 trunks with 100 branches each on the model's tree generator, placed and computed by the model.
// The frame pass of the 10,000 branches then runs on N OpenMP threads, each on an equal share in node
// order (the trunks' passes are done, so the branches only read them).
class CBranchBenchModel
{
public:
    CBranchBenchModel()
    {
        m_cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        CGenerator* pTrunks = m_cTree.AddRowGenerator(pTemplate, m_cModel.GetTreeGenerator(), 100);
        CGenerator* pBranches = m_cTree.AddRowGenerator(pTemplate, pTrunks, 100);
        m_cTree.Compute();
        // Every branch grows a 50-step spine 10 long with radius 0.1.
        for (CNode* pNode : pBranches->GetNodes())
        {
            auto* pBranch = static_cast<CBranchNode*>(pNode);
            Set(*pBranch, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f);
            Set(*pBranch, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
            Set(*pBranch, CBranchNode::REC_RADIUS_ABSOLUTE, 0.1f);
            Set(*pBranch, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
            m_vBranches.push_back(pBranch);
        }
    }

    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    std::vector<CBranchNode*> m_vBranches;
};

void BM_BranchFramePass10000(benchmark::State& state)
{
    static CBranchBenchModel cModel;
    const auto nThreads = static_cast<int>(state.range(0));
    std::vector<CBranchNode*>& vNodes = cModel.m_vBranches;
    const auto nCount = static_cast<long>(vNodes.size());
    for (auto _ : state)
    {
#pragma omp parallel for schedule(static) num_threads(nThreads)
        for (long n = 0; n < nCount; ++n)
        {
            vNodes[static_cast<std::size_t>(n)]->ComputeFrame();
        }
        benchmark::DoNotOptimize(vNodes.front()->m_vSpine.data());
    }
    long nSamples = 0;
    for (const CBranchNode* pNode : vNodes)
    {
        nSamples += static_cast<long>(pNode->m_vSpine.size());
    }
    state.counters["nodes"] = static_cast<double>(vNodes.size());
    state.counters["samples"] = static_cast<double>(nSamples);
}
BENCHMARK(BM_BranchFramePass10000)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
