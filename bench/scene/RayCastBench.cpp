// The ray caster: Start on a skin of about a million triangles (target: 150 ms), single casts (target:
// 4 M rays per second and core) and 16-ray weld packets (target: at least the single casts' rate per
// ray), each on 1 and 16 threads. The first argument is the thread count; "rays/s/core" is the rate
// divided by the threads, so the 16-thread speed-up is the ratio of the two rates. The casts' second
// argument is the order of their rays (ERays): scattered over the grid, each far from the one before, or
// swept row by row as a weld ring or a projector's vertices ask them.
#include "scene/CRayCast.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>
#include <omp.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A wavy grid of n x n cells, two triangles a cell, over [0, n] x [0, n].
std::unique_ptr<CSkin> MakeGrid(unsigned int n, float fLift)
{
    auto pSkin = std::make_unique<CSkin>();
    pSkin->SetNumVertices((n + 1) * (n + 1));
    for (unsigned int y = 0; y <= n; ++y)
        for (unsigned int x = 0; x <= n; ++x)
        {
            CSkinVertex& cVertex = pSkin->GetVertices()[y * (n + 1) + x];
            cVertex.m_vecPosition = OrlVec3(static_cast<float>(x), static_cast<float>(y),
                                            fLift + 0.5f * std::sin(0.05f * static_cast<float>(x + 2 * y)));
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cVertex.m_fU = static_cast<float>(x) / static_cast<float>(n);
            cVertex.m_fV = static_cast<float>(y) / static_cast<float>(n);
        }
    pSkin->SetNumIndices(n * n * 6);
    unsigned int* pIndices = pSkin->GetIndices();
    for (unsigned int y = 0; y < n; ++y)
        for (unsigned int x = 0; x < n; ++x)
        {
            const unsigned int a = y * (n + 1) + x;
            const unsigned int auiCell[] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
            for (unsigned int k = 0; k < 6; ++k)
                *pIndices++ = auiCell[k];
        }
    return pSkin;
}

// The digest of one answer: the bytes of the record and the ray's number, mixed. The benchmarks add up the
// digests of their answers, a sum that does not depend on which thread cast which ray: equal on 1 and 16
// threads, and between builds that answer alike.
template <typename T>
std::uint64_t AnswerDigest(std::uint64_t uiRay, const T& cRecord)
{
    unsigned char aucBytes[sizeof(T)];
    std::memcpy(aucBytes, &cRecord, sizeof(T));
    std::uint64_t uiHash = 14695981039346656037ull ^ uiRay;
    for (unsigned char uc : aucBytes)
        uiHash = (uiHash ^ uc) * 1099511628211ull;
    uiHash ^= uiHash >> 31;
    uiHash *= 0x9E3779B97F4A7C15ull;
    return uiHash ^ (uiHash >> 29);
}

std::string DigestLabel(std::uint64_t uiDigest)
{
    char acLabel[32];
    std::snprintf(acLabel, sizeof(acLabel), "digest %016" PRIx64, uiDigest);
    return acLabel;
}

constexpr unsigned int c_uiMillionGrid = 708; // 1,002,528 triangles
constexpr unsigned int c_uiCastGrid = 300;

enum ERays
{
    RAYS_SCATTERED,
    RAYS_SWEPT
};

// Ray i of nRays: from above a point of the grid, slightly slanted. Scattered rays take their points from
// a fixed sequence (reckoned in double: in float, i x 0.618 keeps too few fraction bits past i = 2^16 and
// half of a million rays would fall on 32 lines); swept rays cross the grid row by row in a square raster.
void Ray(ERays eRays, int i, int nRays, unsigned int n, OrlVec3& vecOrigin, OrlVec3& vecDirection)
{
    float fU = 0.0f;
    float fV = 0.0f;
    if (eRays == RAYS_SCATTERED)
    {
        fU = static_cast<float>(std::fmod(static_cast<double>(i) * 0.6180339887, 1.0));
        fV = static_cast<float>(std::fmod(static_cast<double>(i) * 0.4142135624, 1.0));
    }
    else
    {
        const int nSide = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nRays))));
        fU = (static_cast<float>(i % nSide) + 0.5f) / static_cast<float>(nSide);
        fV = (static_cast<float>(i / nSide) + 0.5f) / static_cast<float>(nSide);
    }
    vecOrigin = OrlVec3(fU * static_cast<float>(n), fV * static_cast<float>(n), 5.0f);
    vecDirection = OrlVec3(0.1f * (fV - 0.5f), 0.1f * (fU - 0.5f), -1.0f);
}

// Rays 0 to nRays - 1, each as its origin then its direction, made before a benchmark's timing so that
// it measures the casts alone.
std::vector<OrlVec3> MakeRays(ERays eRays, int nRays)
{
    std::vector<OrlVec3> vRays(2 * static_cast<size_t>(nRays));
    for (int i = 0; i < nRays; ++i)
        Ray(eRays, i, nRays, c_uiCastGrid, vRays[2 * static_cast<size_t>(i)],
            vRays[2 * static_cast<size_t>(i) + 1]);
    return vRays;
}

void BM_StartMillionTriangles(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    std::unique_ptr<CSkin> pSkin = MakeGrid(c_uiMillionGrid, 0.0f);
    for (auto _ : cState)
    {
        // A new caster each time: the kept scene of an ended one would be taken back without a build.
        CRayCast cCast;
        cCast.Start(pSkin.get());
        benchmark::DoNotOptimize(cCast.IsStarted());
        cState.PauseTiming();
        cCast.End();
        cState.ResumeTiming();
    }
    cState.counters["triangles"] = static_cast<double>(pSkin->GetNumIndices() / 3);
}
BENCHMARK(BM_StartMillionTriangles)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cast(benchmark::State& cState)
{
    const int nThreads = static_cast<int>(cState.range(0));
    std::unique_ptr<CSkin> pSkin = MakeGrid(c_uiCastGrid, 0.0f);
    CRayCast cCast;
    cCast.Start(pSkin.get());
    const int nRays = 1 << 20;
    const std::vector<OrlVec3> vRays = MakeRays(static_cast<ERays>(cState.range(1)), nRays);
    // One round of the rays; with a digest, the sum of the hits' digests (outside the timing: it costs
    // more than a cast).
    const auto Round = [&](std::uint64_t* pDigest)
    {
        long long nRound = 0;
        std::uint64_t uiRoundDigest = 0;
#pragma omp parallel for num_threads(nThreads) schedule(static) reduction(+ : nRound, uiRoundDigest)
        for (int i = 0; i < nRays; ++i)
        {
            CRayCast::SHit sHit;
            if (cCast.Cast(vRays[2 * static_cast<size_t>(i)], vRays[2 * static_cast<size_t>(i) + 1], FLT_MAX,
                           sHit))
            {
                ++nRound;
                if (pDigest != nullptr)
                    uiRoundDigest += AnswerDigest(static_cast<std::uint64_t>(i), sHit);
            }
        }
        if (pDigest != nullptr)
            *pDigest = uiRoundDigest;
        return nRound;
    };
    long long nHits = 0;
    for (auto _ : cState)
        nHits += Round(nullptr);
    std::uint64_t uiDigest = 0;
    Round(&uiDigest);
    cCast.End();
    const double dRays = static_cast<double>(cState.iterations()) * nRays;
    cState.counters["rays/s"] = benchmark::Counter(dRays, benchmark::Counter::kIsRate);
    cState.counters["rays/s/core"] = benchmark::Counter(dRays / nThreads, benchmark::Counter::kIsRate);
    cState.counters["hit share"] = static_cast<double>(nHits) / dRays;
    cState.SetLabel(DigestLabel(uiDigest));
}
BENCHMARK(BM_Cast)
    ->ArgsProduct({{1, 16}, {RAYS_SCATTERED, RAYS_SWEPT}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CastWeldBatch16(benchmark::State& cState)
{
    const int nThreads = static_cast<int>(cState.range(0));
    std::unique_ptr<CSkin> pSkin = MakeGrid(c_uiCastGrid, 0.0f);
    CRayCast cCast;
    cCast.Start(pSkin.get());
    const int nPackets = (1 << 20) / 16;
    const std::vector<OrlVec3> vRays = MakeRays(static_cast<ERays>(cState.range(1)), nPackets * 16);
    // One round of the packets; with a digest, the sum of the written vertices' digests (outside the
    // timing: it costs more than a cast).
    const auto Round = [&](std::uint64_t* pDigest)
    {
        long long nRound = 0;
        std::uint64_t uiRoundDigest = 0;
#pragma omp parallel num_threads(nThreads) reduction(+ : nRound, uiRoundDigest)
        {
            std::vector<CSkinVertex> vVertices(16);
            int aiValid[16];
            for (int& nValid : aiValid)
                nValid = -1;
#pragma omp for schedule(static)
            for (int p = 0; p < nPackets; ++p)
            {
                RTCRayHit16 sRays;
                for (int nLane = 0; nLane < 16; ++nLane)
                {
                    const size_t uiRay = static_cast<size_t>(p) * 16 + static_cast<size_t>(nLane);
                    const OrlVec3& vecOrigin = vRays[2 * uiRay];
                    const OrlVec3& vecDirection = vRays[2 * uiRay + 1];
                    sRays.ray.org_x[nLane] = vecOrigin.x;
                    sRays.ray.org_y[nLane] = vecOrigin.y;
                    sRays.ray.org_z[nLane] = vecOrigin.z;
                    sRays.ray.dir_x[nLane] = vecDirection.x;
                    sRays.ray.dir_y[nLane] = vecDirection.y;
                    sRays.ray.dir_z[nLane] = vecDirection.z;
                    sRays.ray.tnear[nLane] = 0.0f;
                    sRays.ray.tfar[nLane] = FLT_MAX;
                    sRays.ray.time[nLane] = 0.0f;
                    sRays.ray.mask[nLane] = 0xFFFFFFFFu;
                    sRays.ray.id[nLane] = static_cast<unsigned int>(nLane);
                    sRays.ray.flags[nLane] = 0;
                }
                nRound += cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr) ? 1 : 0;
                // The lanes that hit wrote their vertex; the others keep an earlier packet's.
                for (int nLane = 0; nLane < 16 && pDigest != nullptr; ++nLane)
                    if (sRays.hit.geomID[nLane] != RTC_INVALID_GEOMETRY_ID)
                        uiRoundDigest += AnswerDigest(static_cast<std::uint64_t>(p) * 16 + nLane,
                                                      vVertices[static_cast<size_t>(nLane)]);
            }
        }
        if (pDigest != nullptr)
            *pDigest = uiRoundDigest;
        return nRound;
    };
    long long nFull = 0;
    for (auto _ : cState)
        nFull += Round(nullptr);
    std::uint64_t uiDigest = 0;
    Round(&uiDigest);
    cCast.End();
    const double dRays = static_cast<double>(cState.iterations()) * nPackets * 16;
    cState.counters["rays/s"] = benchmark::Counter(dRays, benchmark::Counter::kIsRate);
    cState.counters["rays/s/core"] = benchmark::Counter(dRays / nThreads, benchmark::Counter::kIsRate);
    cState.counters["full packets"] =
        static_cast<double>(nFull) / (static_cast<double>(cState.iterations()) * nPackets);
    cState.SetLabel(DigestLabel(uiDigest));
}
BENCHMARK(BM_CastWeldBatch16)
    ->ArgsProduct({{1, 16}, {RAYS_SCATTERED, RAYS_SWEPT}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For comparison with the packets: the same rays one by one through CastForWeld.
void BM_CastForWeld(benchmark::State& cState)
{
    const int nThreads = static_cast<int>(cState.range(0));
    std::unique_ptr<CSkin> pSkin = MakeGrid(c_uiCastGrid, 0.0f);
    CRayCast cCast;
    cCast.Start(pSkin.get());
    const int nRays = 1 << 20;
    const std::vector<OrlVec3> vRays = MakeRays(static_cast<ERays>(cState.range(1)), nRays);
    for (auto _ : cState)
    {
#pragma omp parallel for num_threads(nThreads) schedule(static)
        for (int i = 0; i < nRays; ++i)
        {
            CSkinVertex cVertex;
            CSkinVertexExtra cExtra;
            benchmark::DoNotOptimize(cCast.CastForWeld(vRays[2 * static_cast<size_t>(i)],
                                                       vRays[2 * static_cast<size_t>(i) + 1], FLT_MAX,
                                                       cVertex, cExtra));
        }
    }
    cCast.End();
    const double dRays = static_cast<double>(cState.iterations()) * nRays;
    cState.counters["rays/s/core"] = benchmark::Counter(dRays / nThreads, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CastForWeld)
    ->ArgsProduct({{1, 16}, {RAYS_SCATTERED, RAYS_SWEPT}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
