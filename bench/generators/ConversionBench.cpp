// The mesh converter's course operations on one core: centring a point in a tube of radius 1 (target: at
// most 0.5 ms a call), and discovering a course through a bent tube of 200,000 triangles and tracing a
// course of a given length through it (target: at most 20 ms a course). The tube is welded from cylinders
// along a gentle S bend and cast through Embree; its scene is built once, before the timing.
//
// The frame pass over a straight tube of 200,000 triangles whose region spans most of it (target: at most
// 150 ms a pass), and its tile-skin step alone (target: at least 6.4 M output vertices a second).
#include "bench/support/HeldFixture.h"
#include "generators/tools/CConversionToolsNode.h"

#include "model/generator/CGenerator.h"

#include "tests/support/model/StitchableTube.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/WeldedTube.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// 400 rings of 250 sides: 2 x 399 x 250 side triangles and 2 x 250 in the caps, about 200,000.
constexpr int c_nRings = 400;
constexpr int c_nSides = 250;
constexpr float c_fLength = 40.0f;

// A converter below a source holding the bent tube.
struct SConversionBench
{
    SConversionBench()
    {
        std::vector<OrlVec3> vPath;
        for (int i = 0; i < c_nRings; ++i)
        {
            const float z = c_fLength * static_cast<float>(i) / static_cast<float>(c_nRings - 1);
            vPath.push_back(OrlVec3(2.0f * std::sin(z * 0.15f), 0.0f, z));
        }
        m_pSource = m_cTree.AddNode(std::make_unique<dvtest::CTubeSource>(), &m_cGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(vPath, 1.0f, c_nSides, true));
        m_pNode = m_cTree.AddNode(std::make_unique<CConversionToolsNode>(), &m_cGenerator, m_pSource);
        const std::vector<SPropertyRec>& vRecs = m_pNode->GetPropertyRecs();
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            m_pNode->SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
        }
        m_pSource->RayStartEdit();
        // The first cast builds the scene.
        bool bFailed = false;
        float fRadius = 0.0f;
        CConversionToolsNode::Center(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f), m_pSource, bFailed,
                                     fRadius, nullptr);
    }

    dvtest::CTestTreeBuilder m_cTree;
    CConversionToolsNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CConversionToolsNode>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(m_pTemplate);
    dvtest::CTubeSource* m_pSource = nullptr;
    CConversionToolsNode* m_pNode = nullptr;
};

SConversionBench& Bench()
{
    return dvbench::HeldFixture<SConversionBench>("conversion");
}

void BM_ConversionCenter(benchmark::State& state)
{
    SConversionBench& s = Bench();
    int i = 0;
    for (auto _ : state)
    {
        bool bFailed = false;
        float fRadius = 0.0f;
        const OrlVec3 p(0.1f * static_cast<float>(i % 5), 0.0f, 5.0f + 0.01f * static_cast<float>(i % 100));
        benchmark::DoNotOptimize(CConversionToolsNode::Center(p, p - OrlVec3(0.0f, 0.0f, 1.0f), s.m_pSource,
                                                              bFailed, fRadius, nullptr));
        ++i;
    }
}
BENCHMARK(BM_ConversionCenter)->Unit(benchmark::kMicrosecond);

void BM_ConversionDiscoverCourse(benchmark::State& state)
{
    SConversionBench& s = Bench();
    std::size_t uiSamples = 0;
    for (auto _ : state)
    {
        CConversionToolsNode::SampleVector vSamples;
        float fMean = 0.0f;
        benchmark::DoNotOptimize(s.m_pNode->DiscoverCourse(
            s.m_pSource, OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 1.0f),
            OrlVec3(2.0f * std::sin(35.0f * 0.15f), 0.0f, 35.0f), 100, vSamples, fMean));
        uiSamples = vSamples.size();
    }
    state.counters["samples"] = static_cast<double>(uiSamples);
}
BENCHMARK(BM_ConversionDiscoverCourse)->Unit(benchmark::kMillisecond);

// A course 30 long, in steps of at least the argument (tenths): 10 is the step of a tiling course in a tube
// of radius 1, 5 a dense course of about 60 samples.
void BM_ConversionCourseByLength(benchmark::State& state)
{
    SConversionBench& s = Bench();
    const float fStep = 0.1f * static_cast<float>(state.range(0));
    std::size_t uiSamples = 0;
    for (auto _ : state)
    {
        CConversionToolsNode::SampleVector vSamples;
        float fMean = 0.0f;
        benchmark::DoNotOptimize(CConversionToolsNode::ComputeCourseByLength(
            s.m_pSource, OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f),
            30.0f, fStep, 100, vSamples, 1.0f, fMean, nullptr, 0));
        uiSamples = vSamples.size();
    }
    state.counters["samples"] = static_cast<double>(uiSamples);
}
BENCHMARK(BM_ConversionCourseByLength)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);

// A converter below a stitchable source, its generator's only node, holding a straight tube of 200,000
// triangles along Z from 0 to 40; the region runs from 1 to 39.
struct SFrameBench
{
    SFrameBench()
    {
        m_pSource =
            m_cTree.AddNode(std::make_unique<dvtest::CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, c_fLength, c_nRings - 1), 1.0f,
                                                  c_nSides, true));
        m_pNode = m_cTree.AddNode(std::make_unique<CConversionToolsNode>(), &m_cGenerator, m_pSource);
        const std::vector<SPropertyRec>& vRecs = m_pNode->GetPropertyRecs();
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            m_pNode->SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
        }
        m_pNode->m_vecRegionBottom = OrlVec3(0.0f, 0.0f, 1.0f);
        m_pNode->m_vecRegionTop = OrlVec3(0.0f, 0.0f, c_fLength - 1.0f);
        // The first pass builds the scene.
        m_pNode->ComputeFrame();
    }

    dvtest::CTestTreeBuilder m_cTree;
    CConversionToolsNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CConversionToolsNode>());
    dvtest::CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<dvtest::CStitchableTubeSource>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(m_pTemplate);
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    dvtest::CStitchableTubeSource* m_pSource = nullptr;
    CConversionToolsNode* m_pNode = nullptr;
};

SFrameBench& FrameBench()
{
    return dvbench::HeldFixture<SFrameBench>("conversion frame");
}

void BM_ConversionFramePass(benchmark::State& state)
{
    SFrameBench& s = FrameBench();
    for (auto _ : state)
    {
        s.m_pNode->ComputeFrame();
    }
    state.counters["triangles"] = static_cast<double>(s.m_pSource->m_cSkin.GetNumIndices() / 3);
    state.counters["tile vertices"] = static_cast<double>(s.m_pNode->m_cTileSkin.GetNumVertices());
    state.counters["valid"] = s.m_pNode->m_bValidPosition.load() ? 1.0 : 0.0;
}
BENCHMARK(BM_ConversionFramePass)->Unit(benchmark::kMillisecond);

void BM_ConversionTileSkin(benchmark::State& state)
{
    SFrameBench& s = FrameBench();
    s.m_pNode->ComputeFrame();
    for (auto _ : state)
    {
        s.m_pNode->m_bValidPosition.store(true);
        s.m_pNode->ComputeTileSkin(s.m_pSource);
    }
    const double dVertices = static_cast<double>(s.m_pNode->m_cTileSkin.GetNumVertices());
    state.counters["tile vertices"] = dVertices;
    state.counters["vertices/s"] =
        benchmark::Counter(dVertices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConversionTileSkin)->Unit(benchmark::kMillisecond);
} // namespace
