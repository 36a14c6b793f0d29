// The branch node's fixed costs: making a node (259 offset properties and its random streams), and one
// skin pass over a 64-sample spine for four levels of detail (LOD 0, then the LOD records replaced and
// LODs 1 to 3 built), the decisions and the stage order included.
#include "generators/CBranchNode.h"

#include "model/node/SPropertyRec.h"

#include <benchmark/benchmark.h>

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
} // namespace
