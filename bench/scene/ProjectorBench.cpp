// Projector casts: a million rays of a rectangle projector at one target skin of about a million
// triangles (target: at most 100 ms on 16 cores), on 1 and 16 threads. The argument is the thread count;
// "rays/s/core" is the rate divided by the threads, so the 16-thread speed-up is the ratio of the rates.
// "digest" is an FNV-1a hash of the hit records (low 32 bits), equal on every thread count.
#include "scene/CProjector.h"

#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "scene/CRayCast.h"

#include "bench/support/SkinDigest.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Casts a million projector rays at a wavy grid and reports the rate, the hits and a digest of the
// answers. The projector learns about its surroundings only through the callbacks of the static
// host, which here describe one base generator and one target generator whose single node owns the
// grid and its ray caster. The scene is kept in a static object and reached through a global
// pointer, so that pointer is set before the host is installed. The properties follow, then
// PrepareForCompute, and the caster is started and warmed up before the timed loop.
constexpr unsigned int c_uiGrid = 708; // 1,002,528 triangles

// Keeps what the host callbacks hand out. The two integers carry no data: their distinct addresses
// serve as the generator pointers, and the address of the whole structure serves as the node
// pointer.
struct SBenchScene
{
    std::unique_ptr<CSkin> m_pSkin;
    CRayCast m_cCaster;
    ORL_GUID m_cBase;
    ORL_GUID m_cTarget;
    int m_nBase = 0;
    int m_nTarget = 0;
};
// The callbacks capture nothing, so they find the scene through this pointer; it must be set
// before any of them runs.
SBenchScene* g_pScene = nullptr;

// Makes n x n cells centred on the origin in x and y, near z = -10. For n = 708 that is 709 x 709
// vertices reaching from -354 to 354, which leaves room around a 600 x 600 rectangle centred on
// the same axis.
std::unique_ptr<CSkin> MakeGrid(unsigned int n)
{
    auto pSkin = std::make_unique<CSkin>();
    pSkin->SetNumVertices((n + 1) * (n + 1));
    const float fHalf = 0.5f * static_cast<float>(n);
    for (unsigned int y = 0; y <= n; ++y)
        for (unsigned int x = 0; x <= n; ++x)
        {
            CSkinVertex& v = pSkin->GetVertices()[y * (n + 1) + x];
            v.m_vecPosition = OrlVec3(static_cast<float>(x) - fHalf, static_cast<float>(y) - fHalf,
                                      -10.0f + 0.5f * std::sin(0.05f * static_cast<float>(x + 2 * y)));
            v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        }
    pSkin->SetNumIndices(n * n * 6);
    unsigned int* p = pSkin->GetIndices();
    for (unsigned int y = 0; y < n; ++y)
        for (unsigned int x = 0; x < n; ++x)
        {
            const unsigned int a = y * (n + 1) + x;
            // Two triangles share the diagonal from a to a + n + 2. For the first cell of a 708
            // grid they are 0, 1, 710 and 0, 710, 709, both counter-clockwise seen from above, so
            // they face +z like the vertex normals.
            const unsigned int c[] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
            for (unsigned int k : c)
                *p++ = k;
        }
    return pSkin;
}

CGenerator* Base()
{
    return reinterpret_cast<CGenerator*>(&g_pScene->m_nBase);
}
CGenerator* Target()
{
    return reinterpret_cast<CGenerator*>(&g_pScene->m_nTarget);
}

void BM_ProjectorCastsAMillionRays(benchmark::State& state)
{
    // Static, so the grid is made on the first call only and the later calls and thread counts
    // reuse it; the null skin pointer marks that first call.
    static SBenchScene s_sScene;
    g_pScene = &s_sScene;
    if (s_sScene.m_pSkin == nullptr)
    {
        s_sScene.m_pSkin = MakeGrid(c_uiGrid);
        s_sScene.m_cBase.m_uData1 = 1;
        s_sScene.m_cTarget.m_uData1 = 2;
    }
    CProjector::SHost s;
    s.m_pGenerators = [](const CTreeModel*, std::vector<CGenerator*>& v) { v = {Base(), Target()}; };
    s.m_pActiveGenerators = s.m_pGenerators;
    s.m_pName = [](const CGenerator* p) { return std::string(p == Base() ? "Base" : "Target"); };
    s.m_pGuid = [](const CGenerator* p) -> const ORL_GUID&
    { return p == Base() ? g_pScene->m_cBase : g_pScene->m_cTarget; };
    s.m_pIsBase = [](const CGenerator* p) { return p == Base(); };
    s.m_pReadyFor = [](CGenerator* p, int) { return p == Target(); };
    // A constant seed, because digests of differently seeded rays could not be compared between
    // runs.
    s.m_pSeed = [](const CGenerator*) { return 5u; };
    s.m_pNodes = [](CGenerator* p, std::vector<CNode*>& v)
    {
        // Only the target has a node; for the base the list is left as it came.
        if (p == Target())
            v = {reinterpret_cast<CNode*>(g_pScene)};
    };
    s.m_pCaster = [](CNode*) { return &g_pScene->m_cCaster; };
    s.m_pNumEditSkins = [](CNode*) { return 1; };
    s.m_pEditSkin = [](CNode*, int) { return g_pScene->m_pSkin.get(); };
    CProjector::SetHost(s);
    int nModel = 0;
    CProjector cProjector(reinterpret_cast<CTreeModel*>(&nModel));
    // This has to follow SetHost, since the generators come from the host, and precede the next
    // two lines, which need an entry at begin() in each map.
    cProjector.RefreshGeneratorProperties();
    cProjector.GetBaseBoxes().begin()->second->SetAsBool(true);
    cProjector.GetTargetBoxes().begin()->second->SetAsBool(true);
    cProjector.GetShapeTypeProperty()->SetAsInt(CProjector::PROJECTOR_RECTANGLE);
    // The ray rate below uses the literal 1e6, so the two numbers must change together.
    cProjector.GetProperty("Ray Casting:Count:Absolute")->SetAsInt(1000000);
    cProjector.GetProperty("Shape:Width")->SetAsDouble(600.0);
    cProjector.GetProperty("Shape:Height")->SetAsDouble(600.0);
    cProjector.GetProperty("Ray Casting:Attributes:Fuzziness")->SetAsDouble(0.1);
    cProjector.PrepareForCompute();
    const int nThreads = static_cast<int>(state.range(0));
    // The thread count set next would carry over into later benchmarks, so the old one is kept and
    // restored after the loop.
    const int nBefore = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    // The target's caster runs already, as a node's caster does after its compute.
    s_sScene.m_cCaster.Start(s_sScene.m_pSkin.get());
    // Its scene is built by its first query, as after the node's own first use.
    CRayCast::SHit sWarm;
    // The ray meets the grid's middle vertex at z of about -9.85, some 14.85 units away and well
    // within the limit of 100. Without this cast the first timed round would also pay for the
    // build.
    s_sScene.m_cCaster.Cast(OrlVec3(0.0f, 0.0f, 5.0f), OrlVec3(0.0f, 0.0f, -1.0f), 100.0f, sWarm);
    std::vector<SRayHitLocation> vHits;
    std::size_t uiHits = 0;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so later rounds can reuse the memory.
        vHits.clear();
        cProjector.CastRays(Base(), 1, vHits);
        // Reset in each round, so the "hits" counter describes the last round and does not grow
        // with the iterations.
        uiHits = 0;
        for (const SRayHitLocation& sHit : vHits)
            uiHits += sHit.m_bHit ? 1u : 0u;
        benchmark::DoNotOptimize(uiHits);
    }
    omp_set_num_threads(nBefore);
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    for (const SRayHitLocation& sHit : vHits)
    {
        // The vectors are hashed one by one instead of the whole record, which keeps padding and
        // the node's address out of the digest.
        for (const OrlVec3* pVector : {&sHit.m_vecHitPoint, &sHit.m_vecNormal, &sHit.m_vecBinormal,
                                       &sHit.m_vecTangent, &sHit.m_vecRayDirection, &sHit.m_vecFaceNormal})
            dvbench::AddBytesDigest(pVector, sizeof(OrlVec3), uiDigest);
        // The node pointer is reduced to set or null, because its address may differ from one run
        // to the next.
        const unsigned char aucNode[2] = {static_cast<unsigned char>(sHit.m_bHit),
                                          static_cast<unsigned char>(sHit.m_pHitNode != nullptr)};
        dvbench::AddBytesDigest(aucNode, sizeof(aucNode), uiDigest);
    }
    state.counters["digest"] = static_cast<double>(uiDigest);
    state.counters["hits"] = static_cast<double>(uiHits);
    state.counters["rays/s/core"] = benchmark::Counter(
        1e6 * static_cast<double>(state.iterations()) / nThreads, benchmark::Counter::kIsRate);
    // Takes away the callbacks that point at this scene, so that no later user of the static host
    // meets them.
    CProjector::SetHost(CProjector::SHost());
}
// At least two seconds of measuring gives the slow rounds more repetitions, and wall time makes
// the rate reflect all threads.
BENCHMARK(BM_ProjectorCastsAMillionRays)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
} // namespace
