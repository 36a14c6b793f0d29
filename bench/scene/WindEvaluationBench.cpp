// The per-point CPU wind of exports over a million points of mixed geometry: the legacy modes (target: at
// least 6.4 M points per second per core), the engine mode (at least 20 M) and the effects mode (at least
// 6.4 M). Each runs on 1 and 16 threads (the argument); the items are the points, so the rate per core
// is the rate divided by the thread count, and the 16-thread speed-up is the ratio of the two rates.
#include "bench/support/SkinDigest.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"
#include "scene/ExportWind.h"
#include "scene/WindEngineMode.h"
#include "scene/WindLegacy.h"
#include "scene/WindVfx.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int c_nPoints = 1000000;
static_assert(c_nPoints % 4 == 0, "the effects benchmarks move four points at a time");

float Next(std::uint32_t& u, float lo, float hi)
{
    u = u * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(u >> 8) / 16777216.0f;
}

// A million vertices of branches, fronds, leaves and camera-facing leaves in the mode's wind layout. With
// every value drawn afresh per vertex (the dearest case: nothing is shared), or bShared: in runs of eight
// vertices of one chunk type sharing anchor and wind values, as the vertices of one branch ring or one
// leaf card of compiled geometry do; offsets, frames, texture coordinates and colours still differ.
const std::vector<SExportVertex>& Vertices(bool bEffects, bool bShared = false)
{
    static std::vector<SExportVertex> s_av[4];
    std::vector<SExportVertex>& v = s_av[(bEffects ? 1 : 0) + (bShared ? 2 : 0)];
    if (!v.empty())
        return v;
    std::uint32_t u = 17u;
    const std::uint8_t aeTypes[] = {GEOMETRY_BRANCHES, GEOMETRY_BRANCHES, GEOMETRY_FRONDS, GEOMETRY_LEAVES,
                                    GEOMETRY_CAMERA_FACING_LEAVES};
    v.resize(c_nPoints);
    for (int i = 0; i < c_nPoints; ++i)
    {
        SExportVertex& s = v[static_cast<std::size_t>(i)];
        s.m_vecAnchor = OrlVec3(Next(u, -3, 3), Next(u, -3, 3), Next(u, 0, 10));
        s.m_vecOffset = OrlVec3(Next(u, -0.3f, 0.3f), Next(u, -0.3f, 0.3f), Next(u, -0.3f, 0.3f));
        s.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
        s.m_vecTexCoord = OrlVec2(Next(u, 0, 1), Next(u, 0, 1));
        s.m_vecVertexColor = OrlVec3(Next(u, 0, 1), Next(u, 0, 1), Next(u, 0, 1));
        s.m_eChunkGeometryType = aeTypes[i % 5];
        s.m_bWindLeaf2 = static_cast<std::uint8_t>((i / 5) % 2);
        if (bShared && i % 8 != 0)
        {
            const SExportVertex& sFirst = v[static_cast<std::size_t>(i - i % 8)];
            s.m_vecAnchor = sFirst.m_vecAnchor;
            s.m_eChunkGeometryType = sFirst.m_eChunkGeometryType;
            s.m_bWindLeaf2 = sFirst.m_bWindLeaf2;
            std::copy(sFirst.m_afWind, sFirst.m_afWind + 16, s.m_afWind);
            continue;
        }
        float w[12] = {};
        if (bEffects)
        {
            w[0] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.1f));
            w[1] = PackArbitraryVector(OrlVec3(Next(u, -1, 1), Next(u, -1, 1), 2.0f));
            w[4] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
            w[5] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.2f));
            w[8] = Next(u, 0.5f, 4.0f);
            w[9] = Next(u, 0.5f, 4.0f);
            for (int k = 0; k < 12; ++k)
                s.m_afWind[(k % 3) * 4 + k / 3] = w[k];
            s.m_afWind[12] = 0.5f;
            s.m_afWind[13] = PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f));
            s.m_afWind[15] = Next(u, 0, 1);
        }
        else
        {
            s.m_afWind[0] = std::floor(Next(u, 100.0f, 900.0f)) + Next(u, 0.0f, 0.99f);
            s.m_afWind[1] = PackNormalizedFloat(OrlVec3(Next(u, -1, 1), Next(u, -1, 1), 1.0f));
            s.m_afWind[2] = std::floor(Next(u, 100.0f, 900.0f)) + Next(u, 0.0f, 0.99f);
            s.m_afWind[3] = PackNormalizedFloat(OrlVec3(1.0f, Next(u, -1, 1), 0.0f));
            for (int k = 4; k < 16; ++k)
                s.m_afWind[k] = Next(u, -1.0f, 1.0f);
            s.m_afWind[13] = 0.7f;
        }
    }
    return v;
}

Dravolith::CWindStateMgr LegacyManager()
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;
    Dravolith::CWindStateMgr cMgr(Dravolith::LEGACY_BEST);
    cMgr.SetSeed(3);
    SLegacy sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nLegacyTable; ++k)
    {
        for (auto& afOsc : sConfig.Osc)
            afOsc[k] = 1.0f;
        sConfig.GlobalDistance[k] = 0.2f;
        for (auto& sLevel : sConfig.m_asBranch)
            sLevel.Distance[k] = 0.1f;
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.RippleDistance[k] = 0.05f;
            sLeaf.TumbleTwist[k] = 0.2f;
            sLeaf.TwitchThrow[k] = 0.2f;
        }
        sConfig.FrondRippleDistance[k] = 0.1f;
    }
    // Every motion on: the dearest case.
    for (int n = 0; n <= SLegacy::FROND_RIPPLE_TWO_SIDED; ++n)
        sConfig.m_abOptions[n] = true;
    sConfig.m_abOptions[SLegacy::BRANCH_1_SIMPLE] = false;
    sConfig.m_abOptions[SLegacy::BRANCH_2_SIMPLE] = false;
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.6f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(2.0f, true);
    return cMgr;
}

void SetRate(benchmark::State& cState)
{
    cState.SetItemsProcessed(cState.iterations() * c_nPoints);
    cState.counters["threads"] = static_cast<double>(cState.range(0));
}

// The bits of every output (FNV-1a over the floats), which must not change with the thread count or a
// change that only makes the evaluation faster.
void SetDigest(benchmark::State& cState, const std::vector<OrlVec3>& vOut)
{
    cState.counters["digest"] = static_cast<double>(dvbench::PointsDigest(vOut));
}

void BM_WindLegacyPoints(benchmark::State& cState)
{
    const std::vector<SExportVertex>& v = Vertices(false);
    std::vector<OrlVec3> vOut(v.size());
    SWindInputLegacy sTemplate;
    sTemplate.SetManager(LegacyManager());
    const int nThreads = static_cast<int>(cState.range(0));
    for (auto _ : cState)
    {
#pragma omp parallel num_threads(nThreads)
        {
            SWindInputLegacy s = sTemplate;
#pragma omp for schedule(static)
            for (int i = 0; i < c_nPoints; ++i)
            {
                s.SetVertex(v[static_cast<std::size_t>(i)]);
                vOut[static_cast<std::size_t>(i)] = s.m_vecPosition + WindLegacy(s);
            }
        }
        benchmark::DoNotOptimize(vOut.data());
    }
    SetRate(cState);
    SetDigest(cState, vOut);
}
BENCHMARK(BM_WindLegacyPoints)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindEngineModePoints(benchmark::State& cState)
{
    const std::vector<SExportVertex>& v = Vertices(false);
    std::vector<OrlVec3> vOut(v.size());
    Dravolith::CWindStateMgr cMgr(Dravolith::ENGINE);
    cMgr.Configure(Dravolith::CWindStateMgr::SConfigLumberyard());
    cMgr.ForceStrength(0.7f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(4.0f, true);
    SWindEngineMode sWind;
    sWind.SetManager(cMgr);
    const int nThreads = static_cast<int>(cState.range(0));
    for (auto _ : cState)
    {
#pragma omp parallel for num_threads(nThreads) schedule(static)
        for (int i = 0; i < c_nPoints; ++i)
        {
            const SExportVertex& s = v[static_cast<std::size_t>(i)];
            vOut[static_cast<std::size_t>(i)] =
                WindEngineMode(sWind, s.Position(), s.m_vecNormal.x, s.m_vecNormal.y, s.m_vecVertexColor);
        }
        benchmark::DoNotOptimize(vOut.data());
    }
    SetRate(cState);
    SetDigest(cState, vOut);
}
BENCHMARK(BM_WindEngineModePoints)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void WindVfxPoints(benchmark::State& cState, bool bShared)
{
    const std::vector<SExportVertex>& v = Vertices(true, bShared);
    // Each point's moved position, normal and tangent.
    std::vector<OrlVec3> vOut(3 * v.size());
    Dravolith::CWindStateMgr cMgr(Dravolith::VFX);
    cMgr.SetSeed(5);
    Dravolith::CWindStateMgr::SConfigVfx sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nVfxTable; ++k)
    {
        for (auto& sLevel : sConfig.m_asLevels)
        {
            sLevel.Frequency[k] = 1.0f;
            sLevel.Bend[k] = 0.3f;
            sLevel.Turbulence[k] = 0.2f;
        }
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.Bend[k] = 0.5f;
            sLeaf.TurbulenceAmount[k] = 0.5f;
            sLeaf.FlutterAmount[k] = 0.5f;
        }
        sConfig.m_sFrond.Bend[k] = 0.5f;
    }
    for (float& f : sConfig.MaxBranchLength)
        f = 4.0f;
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.6f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(1.5f, true);
    SWindInputVfx sTemplate;
    sTemplate.SetBlock(cMgr);
    const int nThreads = static_cast<int>(cState.range(0));
    for (auto _ : cState)
    {
#pragma omp parallel num_threads(nThreads)
        {
            // Four points at a time, as an export moves consecutive vertices.
            SWindInputVfx as[4] = {sTemplate, sTemplate, sTemplate, sTemplate};
#pragma omp for schedule(guided, 1)
            for (int nQuad = 0; nQuad < c_nPoints / 4; ++nQuad)
            {
                const std::size_t i = 4 * static_cast<std::size_t>(nQuad);
                // The export's loop asks for its vertices ahead in the same way.
                if (i + c_uiWindPrefetchAhead + 4 <= v.size())
                    PrefetchExportVertices(&v[i + c_uiWindPrefetchAhead], 4);
                for (std::size_t l = 0; l < 4; ++l)
                    SetWindInputVfx(as[l], v[i + l]);
                WindVfx4(as);
                for (std::size_t l = 0; l < 4; ++l)
                {
                    OrlVec3* pOut = &vOut[3 * (i + l)];
                    pOut[0] = as[l].m_vecPosition;
                    pOut[1] = as[l].m_vecNormal;
                    pOut[2] = as[l].m_vecTangent;
                }
            }
        }
        benchmark::DoNotOptimize(vOut.data());
    }
    SetRate(cState);
    SetDigest(cState, vOut);
}

void BM_WindVfxPoints(benchmark::State& cState)
{
    WindVfxPoints(cState, false);
}
BENCHMARK(BM_WindVfxPoints)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs of eight vertices sharing their wind values, as compiled geometry has them.
void BM_WindVfxPointsShared(benchmark::State& cState)
{
    WindVfxPoints(cState, true);
}
BENCHMARK(BM_WindVfxPointsShared)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
