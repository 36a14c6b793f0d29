// The leaf-collision pass and its triangle test. The pass: 100,000 leaf quads filed into 1,000 buckets
// on a 10 x 10 x 10 lattice, each bucket's leaves reaching into its neighbours, with High quality and the
// cluster-plane pass at Medium (target: at most 1 s on 16 threads); the argument is the thread count, and
// the 16-thread speed-up is the ratio of the two times. The triangle test: two strips of triangles that
// never meet, so that every edge meets every triangle (target: at least 10 M edge-triangle tests per
// second per core). Sphere merging: 20,000 candidates at the fraction 1, cut to 10,000 and merged down to
// three (target: at most 2 s).
#include "model/tree/CLeafCollisionPass.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "scene/MeshIntersect.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int c_nLattice = 10;
constexpr int c_nLeavesPerBucket = 100;

// The leaves' vertices and indices (one skin for all, each leaf a run of four indices) and their buckets.
struct SLeafField
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<std::uint32_t> m_vIndices;
    CollisionBuckets m_mapBuckets;

    SLeafField()
    {
        const int nLeaves = c_nLattice * c_nLattice * c_nLattice * c_nLeavesPerBucket;
        m_vVertices.resize(static_cast<std::size_t>(nLeaves) * 4);
        m_vIndices.resize(m_vVertices.size());
        std::mt19937 cRandom(20261229u);
        std::uniform_real_distribution<float> cUnit(0.0f, 1.0f);
        std::uint32_t uiLeaf = 0;
        for (int bx = 0; bx < c_nLattice; ++bx)
            for (int by = 0; by < c_nLattice; ++by)
                for (int bz = 0; bz < c_nLattice; ++bz)
                {
                    const OrlVec3 vecKey(static_cast<float>(bx), static_cast<float>(by),
                                         static_cast<float>(bz));
                    for (int i = 0; i < c_nLeavesPerBucket; ++i, ++uiLeaf)
                        AddLeaf(vecKey, uiLeaf, cRandom, cUnit);
                }
    }

    // A square of side 0.06 in a random plane through a point of the bucket's cell of side 1, widened by
    // a tenth so that neighbouring buckets overlap.
    void AddLeaf(const OrlVec3& vecKey, std::uint32_t uiLeaf, std::mt19937& cRandom,
                 std::uniform_real_distribution<float>& cUnit)
    {
        const OrlVec3 c(vecKey.x * 1.0f + cUnit(cRandom) * 1.1f - 0.05f,
                        vecKey.y + cUnit(cRandom) * 1.1f - 0.05f, vecKey.z + cUnit(cRandom) * 1.1f - 0.05f);
        const int nFacing = static_cast<int>(cRandom() % 3);
        const int u = (nFacing + 1) % 3;
        const int v = (nFacing + 2) % 3;
        const float afU[4] = {-0.03f, 0.03f, 0.03f, -0.03f};
        const float afV[4] = {-0.03f, -0.03f, 0.03f, 0.03f};
        SDrop d;
        OrlBox3 cBox;
        for (int k = 0; k < 4; ++k)
        {
            CSkinVertex& w = m_vVertices[uiLeaf * 4 + static_cast<std::uint32_t>(k)];
            OrlVec3 p = c;
            p[u] += afU[k];
            p[v] += afV[k];
            w.m_vecPosition = p;
            w.m_vecAnchor = c;
            cBox.ExpandAround(p);
            m_vIndices[uiLeaf * 4 + static_cast<std::uint32_t>(k)] =
                uiLeaf * 4 + static_cast<std::uint32_t>(k);
        }
        d.m_pVertices = m_vVertices.data();
        d.m_pIndices = m_vIndices.data();
        d.m_uiFirstIndex = uiLeaf * 4;
        d.m_uiNumIndices = 4;
        d.m_uiNumSkinVertices = static_cast<std::uint32_t>(m_vVertices.size());
        d.m_uiNumSkinIndices = static_cast<std::uint32_t>(m_vIndices.size());
        d.m_bQuads = true;
        d.m_fWeight = cUnit(cRandom);
        d.m_fPivotDistance = 0.02f;
        d.m_cBounds = cBox;
        FileDrop(m_mapBuckets, vecKey, d);
    }
};

void BM_CollisionPass(benchmark::State& state)
{
    const int nThreads = static_cast<int>(state.range(0));
    const int nKept = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    SLeafField sField;
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = 3;
    sSettings.m_fClusterPlaneScale = 0.35f;
    std::size_t uiRemoved = 0;
    for (auto _ : state)
    {
        CLeafCollisionPass cPass;
        cPass.Prepare(sField.m_mapBuckets, {}, sSettings);
        benchmark::DoNotOptimize(cPass.Decide(nullptr));
        state.PauseTiming();
        uiRemoved = 0;
        for (const auto& e : sField.m_mapBuckets)
            for (const SDrop& d : e.second.m_vDrops)
                uiRemoved += (d.m_bRemoved || d.m_bKnockedOut) ? 1 : 0;
        state.ResumeTiming();
    }
    omp_set_num_threads(nKept);
    state.counters["leaves"] = static_cast<double>(c_nLattice * c_nLattice * c_nLattice * c_nLeavesPerBucket);
    state.counters["removed"] = static_cast<double>(uiRemoved);
}
BENCHMARK(BM_CollisionPass)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A strip of n triangles along x at height z, none of whose edges reach the other strip.
std::vector<SCollisionVertex> Strip(int n, float z)
{
    std::vector<SCollisionVertex> v;
    for (int i = 0; i < n; ++i)
    {
        const float x = static_cast<float>(i) * 0.5f;
        for (const OrlVec3& p : {OrlVec3(x, 0.0f, z), OrlVec3(x + 0.5f, 0.0f, z), OrlVec3(x, 1.0f, z + 0.1f)})
            v.push_back(SCollisionVertex{p, OrlVec3(0.0f, 0.0f, 0.0f)});
    }
    return v;
}

void BM_MeshTrianglesIntersect(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<SCollisionVertex> vA = Strip(n, 0.0f);
    const std::vector<SCollisionVertex> vB = Strip(n, 5.0f);
    const SMeshPairFlags sFlags;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(MeshTrianglesIntersect(0.0f, vA.data(),
                                                        static_cast<std::uint32_t>(vA.size()), vB.data(),
                                                        static_cast<std::uint32_t>(vB.size()), sFlags));
    }
    // Three edges of each triangle against every triangle of the other, both ways.
    const double dTests = 2.0 * 3.0 * static_cast<double>(n) * static_cast<double>(n);
    state.counters["tests/s"] =
        benchmark::Counter(dTests * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeshTrianglesIntersect)->Arg(8)->Arg(64);

void BM_MergeCollisionSpheres(benchmark::State& state)
{
    std::mt19937 cRandom(20261229u);
    std::uniform_real_distribution<float> cPos(-50.0f, 50.0f);
    std::uniform_real_distribution<float> cRadius(0.1f, 2.0f);
    std::vector<CTreeModel::SCollisionSphere> vCandidates(static_cast<std::size_t>(state.range(0)));
    for (CTreeModel::SCollisionSphere& s : vCandidates)
        s = CTreeModel::SCollisionSphere{OrlVec3(cPos(cRandom), cPos(cRandom), cPos(cRandom)),
                                         cRadius(cRandom)};
    for (auto _ : state)
    {
        std::vector<CTreeModel::SCollisionSphere> v = vCandidates;
        CTreeModel::ReduceCollisionSpheres(v, 3, 1.0f);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_MergeCollisionSpheres)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
