// The leaf-collision pass and its triangle test. The pass: 100,000 leaf quads filed into 1,000 buckets
// on a 10 x 10 x 10 lattice, each bucket's leaves reaching into its neighbours, with High quality and the
// cluster-plane pass at Medium (target: at most 1 s on 16 threads); the argument is the thread count, and
// the 16-thread speed-up is the ratio of the two times. The triangle test: two strips of triangles that
// never meet, so that every edge meets every triangle at 8 (target: at least 10 M edge-triangle tests per
// second per core), while at 64 the triangles' boxes pass over the pairs (the rate counts them as tested). Sphere merging: 20,000 candidates at the fraction 1, cut to 10,000 and merged down to
// three (target: at most 2 s). Dense leaves: two leaf meshes of 10,000 triangles each, a wavy sheet and the
// same sheet lifted clear of it, so that their boxes overlap and no edge crosses (every pair a candidate of
// the all-pairs test), and the pass over one bucket of four such leaves of 2,000 triangles each.
#include "model/tree/CLeafCollisionPass.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "scene/MeshIntersect.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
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

// A wavy sheet of 2 n² triangles over [0, 1]², lifted by fLift, as a copied run; its anchor is the
// sheet's corner.
std::vector<SCollisionVertex> Sheet(int n, float fLift)
{
    std::vector<SCollisionVertex> v;
    const float fStep = 1.0f / static_cast<float>(n);
    auto fnPoint = [&](int i, int j)
    {
        const float x = static_cast<float>(i) * fStep;
        const float y = static_cast<float>(j) * fStep;
        return OrlVec3(x, y, fLift + 0.02f * std::sin(6.0f * x) * std::sin(6.0f * y));
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (const OrlVec3& p : {fnPoint(i, j), fnPoint(i + 1, j), fnPoint(i + 1, j + 1), fnPoint(i, j),
                                     fnPoint(i + 1, j + 1), fnPoint(i, j + 1)})
                v.push_back(SCollisionVertex{p, OrlVec3(0.0f, 0.0f, fLift)});
    return v;
}

void BM_DenseLeavesIntersect(benchmark::State& state)
{
    // 2 n² triangles a leaf: 10,082 at 71, 59,858 at 173.
    const int n = static_cast<int>(state.range(0));
    const std::vector<SCollisionVertex> vA = Sheet(n, 0.0f);
    const std::vector<SCollisionVertex> vB = Sheet(n, 0.01f);
    const SMeshPairFlags sFlags;
    bool bHit = true;
    for (auto _ : state)
    {
        bHit = MeshTrianglesIntersect(0.01f, vA.data(), static_cast<std::uint32_t>(vA.size()), vB.data(),
                                      static_cast<std::uint32_t>(vB.size()), sFlags);
        benchmark::DoNotOptimize(bHit);
    }
    state.counters["triangles"] = static_cast<double>(vA.size() / 3);
    state.counters["hit"] = bHit ? 1.0 : 0.0;
}
BENCHMARK(BM_DenseLeavesIntersect)->Arg(71)->Arg(173)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DenseLeavesPass(benchmark::State& state)
{
    const int nThreads = static_cast<int>(state.range(0));
    const int nKept = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    // Four leaves of 2 × 32² = 2,048 triangles, stacked 0.01 apart in one bucket.
    constexpr int c_nLeaves = 4;
    std::vector<CSkinVertex> vVertices;
    for (int k = 0; k < c_nLeaves; ++k)
        for (const SCollisionVertex& s : Sheet(32, 0.01f * static_cast<float>(k)))
        {
            CSkinVertex w;
            w.m_vecPosition = s.m_vecPosition;
            w.m_vecAnchor = s.m_vecAnchor;
            vVertices.push_back(w);
        }
    std::vector<std::uint32_t> vIndices(vVertices.size());
    for (std::size_t i = 0; i < vIndices.size(); ++i)
        vIndices[i] = static_cast<std::uint32_t>(i);
    const std::uint32_t uiPerLeaf = static_cast<std::uint32_t>(vIndices.size() / c_nLeaves);
    std::size_t uiRemoved = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CollisionBuckets mapBuckets;
        for (std::uint32_t k = 0; k < c_nLeaves; ++k)
        {
            SDrop d;
            OrlBox3 cBox;
            for (std::uint32_t i = 0; i < uiPerLeaf; ++i)
                cBox.ExpandAround(vVertices[k * uiPerLeaf + i].m_vecPosition);
            d.m_pVertices = vVertices.data();
            d.m_pIndices = vIndices.data();
            d.m_uiFirstIndex = k * uiPerLeaf;
            d.m_uiNumIndices = uiPerLeaf;
            d.m_uiNumSkinVertices = static_cast<std::uint32_t>(vVertices.size());
            d.m_uiNumSkinIndices = static_cast<std::uint32_t>(vIndices.size());
            d.m_fWeight = static_cast<float>(k);
            d.m_fPivotDistance = 0.01f;
            d.m_cBounds = cBox;
            FileDrop(mapBuckets, OrlVec3(0.0f, 0.0f, 0.0f), d);
        }
        CLeafCollisionPass::SSettings sSettings;
        sSettings.m_nQuality = 1;
        CLeafCollisionPass cPass;
        state.ResumeTiming();
        cPass.Prepare(mapBuckets, {}, sSettings);
        benchmark::DoNotOptimize(cPass.Decide(nullptr));
        state.PauseTiming();
        uiRemoved = 0;
        for (const auto& e : mapBuckets)
            for (const SDrop& d : e.second.m_vDrops)
                uiRemoved += (d.m_bRemoved || d.m_bKnockedOut) ? 1 : 0;
        state.ResumeTiming();
    }
    omp_set_num_threads(nKept);
    state.counters["removed"] = static_cast<double>(uiRemoved);
}
BENCHMARK(BM_DenseLeavesPass)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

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
