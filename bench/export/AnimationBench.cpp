// The wind and growth animation of compiled geometry: ComputeAnimation of a batch of a million points in
// the effects, legacy and engine modes on all threads and on one (the items are the points); a wind-only
// StepAnimation (target: at most 1 ms); and a growth StepAnimation of the branch benchmark tree at a
// smaller size (every frame recomputes and re-gathers the model; reported, no target). The computations
// report a digest of the points they moved.
#include "bench/support/SkinDigest.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/CTreeGeometryExporter.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "scene/CWindStateMgr.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Dravolith::CWindStateMgr;

constexpr int c_nPoints = 1000000;

float Next(std::uint32_t& u, float lo, float hi)
{
    u = u * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(u >> 8) / 16777216.0f;
}

CWindStateMgr Manager(Dravolith::EWindMode eMode)
{
    CWindStateMgr cMgr(eMode);
    cMgr.SetSeed(11);
    if (eMode == Dravolith::VFX)
    {
        CWindStateMgr::SConfigVfx sConfig;
        for (int k = 0; k < CWindStateMgr::c_nVfxTable; ++k)
        {
            for (auto& sLevel : sConfig.m_asLevels)
            {
                sLevel.Frequency[k] = 1.0f;
                sLevel.Bend[k] = 0.3f;
            }
            for (auto& sLeaf : sConfig.m_asLeaf)
                sLeaf.Bend[k] = 0.5f;
        }
        for (float& f : sConfig.MaxBranchLength)
            f = 4.0f;
        cMgr.Configure(sConfig);
    }
    else if (eMode == Dravolith::ENGINE)
    {
        cMgr.Configure(CWindStateMgr::SConfigLumberyard());
    }
    else
    {
        CWindStateMgr::SConfigLegacy sConfig;
        for (int k = 0; k < CWindStateMgr::c_nLegacyTable; ++k)
        {
            for (auto& afOsc : sConfig.Osc)
                afOsc[k] = 1.0f;
            for (auto& sLevel : sConfig.m_asBranch)
                sLevel.Distance[k] = 0.1f;
        }
        using SLegacy = CWindStateMgr::SConfigLegacy;
        for (int n :
             {SLegacy::GLOBAL_WIND, SLegacy::BRANCH_1_DIRECTIONAL, SLegacy::BRANCH_2_DIRECTIONAL,
              SLegacy::LEAF_RIPPLE_COMPUTED_1, SLegacy::LEAF_TUMBLE_1, SLegacy::FROND_RIPPLE_ONE_SIDED})
            sConfig.m_abOptions[n] = true;
        cMgr.Configure(sConfig);
    }
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// A geometry of one batch of a million vertices in the mode's layout (every vertex a point), started.
struct SAnimated
{
    explicit SAnimated(Dravolith::EWindMode eMode)
        : m_cGeometry(nullptr, Options(), nullptr, eMode), m_cSource(Manager(eMode)),
          m_cAnimation(m_cGeometry)
    {
        m_pBatch = new STreeGeometryBatch;
        m_cGeometry.m_sRootBatch.m_vecChildren.push_back(m_pBatch);
        std::uint32_t u = 5u;
        const std::uint8_t aeTypes[] = {GEOMETRY_BRANCHES, GEOMETRY_BRANCHES, GEOMETRY_FRONDS,
                                        GEOMETRY_LEAVES};
        m_pBatch->m_vecVertices.resize(c_nPoints);
        m_pBatch->m_vecPoints.resize(c_nPoints);
        for (int i = 0; i < c_nPoints; ++i)
        {
            SExportVertex& v = m_pBatch->m_vecVertices[static_cast<std::size_t>(i)];
            v.m_vecAnchor = OrlVec3(Next(u, -3, 3), Next(u, -3, 3), Next(u, 0, 10));
            v.m_vecOffset = OrlVec3(Next(u, -0.3f, 0.3f), Next(u, -0.3f, 0.3f), 0.1f);
            v.m_vecVertexColor = OrlVec3(Next(u, 0, 1), Next(u, 0, 1), Next(u, 0, 1));
            v.m_eChunkGeometryType = aeTypes[i % 4];
            if (eMode == Dravolith::VFX)
            {
                v.m_afWind[0] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.1f));
                v.m_afWind[1] = PackArbitraryVector(OrlVec3(0.5f, 0.0f, 2.0f));
                v.m_afWind[4] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
                v.m_afWind[5] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.2f));
                v.m_afWind[8] = 2.0f;
                v.m_afWind[9] = 1.0f;
                v.m_afWind[12] = 0.5f;
            }
            else
            {
                v.m_afWind[0] = 500.25f;
                v.m_afWind[1] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
                v.m_afWind[2] = 300.5f;
                v.m_afWind[3] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f));
                v.m_afWind[10] = 1.0f;
                v.m_afWind[13] = 0.8f;
            }
            m_pBatch->m_vecPoints[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
        }
        m_cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &m_cSource);
        m_cAnimation.StepAnimation();
    }
    static SExportOptions Options()
    {
        SExportOptions o;
        o.AnimationWind = true;
        o.AnimationFPS = 30.0f;
        o.AnimationLength = 1000.0f;
        return o;
    }

    CTreeGeometry m_cGeometry;
    CWindStateMgr m_cSource;
    CTreeGeometryAnimation m_cAnimation;
    STreeGeometryBatch* m_pBatch = nullptr;
};

void Compute(benchmark::State& cState, Dravolith::EWindMode eMode)
{
    static std::unique_ptr<SAnimated> s_apScenes[10];
    std::unique_ptr<SAnimated>& p = s_apScenes[eMode];
    if (p == nullptr)
        p = std::make_unique<SAnimated>(eMode);
    const int nThreads = static_cast<int>(cState.range(0));
    std::vector<OrlVec3> vPositions;
    int nUsed = 0;
    for (auto _ : cState)
    {
        p->m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, p->m_pBatch, nThreads,
                                         nUsed, SWindInstance(), vPositions);
        benchmark::DoNotOptimize(vPositions.data());
    }
    cState.SetItemsProcessed(cState.iterations() * c_nPoints);
    // The bits of every moved point, equal on any thread count.
    cState.counters["digest"] = static_cast<double>(dvbench::PointsDigest(vPositions));
}

void BM_ComputeAnimationEffects(benchmark::State& cState)
{
    Compute(cState, Dravolith::VFX);
}
BENCHMARK(BM_ComputeAnimationEffects)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeAnimationLegacy(benchmark::State& cState)
{
    Compute(cState, Dravolith::LEGACY_BEST);
}
BENCHMARK(BM_ComputeAnimationLegacy)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeAnimationEngineMode(benchmark::State& cState)
{
    Compute(cState, Dravolith::ENGINE);
}
BENCHMARK(BM_ComputeAnimationEngineMode)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepAnimationWind(benchmark::State& cState)
{
    CTreeGeometry cGeometry(nullptr, SAnimated::Options(), nullptr, Dravolith::VFX);
    CWindStateMgr cSource = Manager(Dravolith::VFX);
    CTreeGeometryAnimation cAnimation(cGeometry);
    cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &cSource);
    int nSteps = 0;
    for (auto _ : cState)
    {
        benchmark::DoNotOptimize(cAnimation.StepAnimation());
        // Start again before the animation's length runs out.
        if (++nSteps == 20000)
        {
            cState.PauseTiming();
            cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &cSource);
            nSteps = 0;
            cState.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StepAnimationWind)->Unit(benchmark::kMicrosecond);

void BM_StepAnimationGrowth(benchmark::State& cState)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    if (!dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{12, 4, 12, 20}).empty())
    {
        cState.SkipWithError("the tree could not be built");
        return;
    }
    cModel.m_sTimelineData.m_bGrowth = true;
    cModel.m_sTimelineData.m_uiEndFrame = 1000000;
    cModel.SetTimelineCurrentFrame(30);
    cModel.RandomizeWithSeed(7);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.ExportCompute(nullptr);
    SExportOptions o;
    o.AnimationGrowth = true;
    CTreeGeometry cGeometry(&cModel, o, cModel.GetAssets(),
                            static_cast<Dravolith::EWindMode>(cModel.m_cWindStateMgr.GetMode()));
    CTreeGeometryAnimation cAnimation(cGeometry);
    cAnimation.StartAnimation(0.0f, 10.0f);
    // Past the first frames, where the tree has grown little.
    cModel.SetTimelineCurrentFrame(300);
    for (auto _ : cState)
        benchmark::DoNotOptimize(cAnimation.StepAnimation());
    std::size_t uiVertices = 0;
    std::vector<const STreeGeometryBatch*> vStack = {&cGeometry.m_sRootBatch};
    while (!vStack.empty())
    {
        const STreeGeometryBatch* pBatch = vStack.back();
        vStack.pop_back();
        uiVertices += pBatch->m_vecVertices.size();
        vStack.insert(vStack.end(), pBatch->m_vecChildren.begin(), pBatch->m_vecChildren.end());
    }
    cState.counters["vertices"] = static_cast<double>(uiVertices);
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
}
BENCHMARK(BM_StepAnimationGrowth)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
