// The sketch canvas's work in sketch coordinates, without drawing:
// - HoverSearch: one pointer move over a sketch of 500 strokes of 200 vertices each (every segment is
//   tried), the hovered stroke changing with each move; target at most 1 ms a move;
// - MakeGenerators: the whole pass over 100 strokes on 4 levels (1 trunk, 9 branches on it, 3 strokes on
//   each branch, 2 on each of the first 18 of those and 3 on the last 9), from the installed sketch templates into a fresh
//   document; target at most 50 ms.
#include "ui/editing/CSketch.h"

#include "bench/support/OffscreenApplication.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Services that answer the program's folder and keep the console quiet, published while a benchmark runs.
class CSketchBenchApp : public OrlSysApp
{
public:
    CSketchBenchApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CSketchBenchApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CSketchBenchApp(const CSketchBenchApp&) = delete;
    CSketchBenchApp& operator=(const CSketchBenchApp&) = delete;
    void PrintToConsole(const std::string& /*strText*/) const override {}
    void RedrawActiveDisplaySystem() override {}

private:
    OrlSysApp* m_pPrevious;
};

// A stroke drawn as the pointer draws it: nCount vertices from vecFrom, a step of vecStep apart.
void Draw(CSketch& cSketch, const OrlVec2& vecFrom, const OrlVec2& vecStep, int nCount)
{
    cSketch.PressAt(vecFrom, true);
    for (int i = 1; i < nCount; ++i)
        cSketch.MoveTo(vecFrom + vecStep * static_cast<float>(i), true);
    cSketch.Release();
}

void BM_SketchHoverSearch(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CSketchBenchApp cApp;
    CSketch cSketch;
    constexpr int c_nStrokes = 500;
    for (int i = 0; i < c_nStrokes; ++i)
        Draw(cSketch, OrlVec2(-9.98f + 0.04f * static_cast<float>(i), 0.0f), OrlVec2(0.0f, 1.5f), 200);
    // Two points beside different strokes, so that every move finds another stroke.
    const OrlVec2 avecPoints[] = {OrlVec2(-5.01f, 150.0f), OrlVec2(5.01f, 120.0f)};
    int n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cSketch.MoveTo(avecPoints[n & 1], false));
        ++n;
    }
    if (cSketch.GetHoverLine() == nullptr)
        state.SkipWithError("the pointer hovered no stroke");
}
BENCHMARK(BM_SketchHoverSearch)->Unit(benchmark::kMicrosecond);

// 1 trunk, 9 branches, 27 strokes on them and 63 on those: 100 strokes on 4 levels.
void DrawFourLevels(CSketch& cSketch)
{
    Draw(cSketch, OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 1.5f), 60);
    for (int b = 0; b < 9; ++b)
    {
        const float fSide = b % 2 == 0 ? 1.0f : -1.0f;
        const OrlVec2 vecBranch(0.0f, 9.0f + 9.0f * static_cast<float>(b));
        const OrlVec2 vecBranchStep(1.2f * fSide, 0.6f);
        Draw(cSketch, vecBranch, vecBranchStep, 20);
        for (int t = 0; t < 3; ++t)
        {
            const OrlVec2 vecTwig = vecBranch + vecBranchStep * static_cast<float>(5 + 5 * t);
            const OrlVec2 vecTwigStep(0.3f * fSide, 1.2f);
            Draw(cSketch, vecTwig, vecTwigStep, 10);
            const int nLeaves = b * 3 + t < 18 ? 2 : 3;
            for (int l = 0; l < nLeaves; ++l)
                Draw(cSketch, vecTwig + vecTwigStep * static_cast<float>(3 + 3 * l),
                     OrlVec2(1.1f * fSide, 0.2f), 6);
        }
    }
}

int CountStrokes(const CSketch::SLine& sLine, int& nDeepest)
{
    nDeepest = std::max(nDeepest, sLine.m_nLevel);
    int nCount = sLine.m_pParent != nullptr ? 1 : 0;
    for (const std::unique_ptr<CSketch::SLine>& pChild : sLine.m_vChildren)
        nCount += CountStrokes(*pChild, nDeepest);
    return nCount;
}

void BM_SketchMakeGenerators(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    CSketchBenchApp cApp;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pDocument = std::make_unique<CTreeDocument>();
        auto pSketch = std::make_unique<CSketch>();
        pSketch->SetDocument(pDocument.get());
        DrawFourLevels(*pSketch);
        const std::size_t uiBefore = pDocument->GetModel().GetGenerators().size();
        state.ResumeTiming();
        pSketch->MakeGenerators();
        state.PauseTiming();
        int nDeepest = 0;
        const int nStrokes = CountStrokes(pSketch->GetGroundLine(), nDeepest);
        const std::size_t uiAdded = pDocument->GetModel().GetGenerators().size() - uiBefore;
        if (nStrokes != 100 || nDeepest != 4 || uiAdded != 4)
            state.SkipWithError("the sketch is not 100 strokes making 4 generators");
        pSketch.reset();
        pDocument.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SketchMakeGenerators)->Unit(benchmark::kMillisecond);
} // namespace
