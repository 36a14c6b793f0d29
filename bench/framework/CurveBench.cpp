// Value curves: evaluation on the fast path (table and recognised shapes), lookup-table rebuilds and
// distributions, cached and computed.
#include "framework/OrlBezierSpline.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
OrlBezierSpline Preset(OrlBezierSpline::EPreset ePreset)
{
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(ePreset);
    return cCurve;
}

// Positions spread over [0, 1] in an order the branch predictor cannot learn.
std::vector<float> Positions()
{
    std::vector<float> vPositions(4096);
    unsigned int uiState = 12345;
    for (float& f : vPositions)
    {
        // Unsigned arithmetic wraps at 2^32, and the fixed seed gives every run the same sequence.
        uiState = uiState * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result stays below 1: the largest is
        // 16777215 / 16777216. The first state after the seed is 87628868, which gives 342300 /
        // 16777216, about 0.0204.
        f = static_cast<float>(uiState >> 8) / static_cast<float>(1u << 24);
    }
    return vPositions;
}

// The timed loop shared by the evaluation benchmarks. pOther is null when a single curve is
// evaluated; otherwise it must outlive the loop.
void EvaluateLoop(benchmark::State& state, OrlBezierSpline& cCurve, OrlBezierSpline* pOther)
{
    const std::vector<float> vPositions = Positions();
    // One call before the timing, so that work the curve does only on its first evaluation is not
    // measured.
    cCurve.Evaluate(0.5f, pOther);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cCurve.Evaluate(vPositions[i], pOther));
        // The mask replaces a division and wraps correctly only because the size is a power of
        // two: 4095 + 1 = 4096, and 4096 & 4095 = 0.
        i = (i + 1) & (vPositions.size() - 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_CurveEvaluateTable(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    EvaluateLoop(state, cCurve, nullptr);
}
BENCHMARK(BM_CurveEvaluateTable);

void BM_CurveEvaluateShortCut(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    EvaluateLoop(state, cCurve, nullptr);
}
BENCHMARK(BM_CurveEvaluateShortCut);

void BM_CurveEvaluateWithSecondCurve(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_S_CURVE);
    EvaluateLoop(state, cCurve, &cOther);
}
BENCHMARK(BM_CurveEvaluateWithSecondCurve);

// Every thread evaluates the same curve, as the nodes of a parallel generation loop do.
void BM_CurveEvaluateShared(benchmark::State& state)
{
    // A static local is initialised once, and threads arriving meanwhile wait for it. The curve
    // then lives on through the runs with 1, 2, 4 and 8 threads, while each thread has its own
    // list of positions.
    static OrlBezierSpline s_cCurve = Preset(OrlBezierSpline::PRESET_FADE_IN_OUT);
    EvaluateLoop(state, s_cCurve, nullptr);
}
BENCHMARK(BM_CurveEvaluateShared)->ThreadRange(1, 8);

// One edit followed by the table rebuild it causes.
void BM_CurveTableRebuild(benchmark::State& state)
{
    OrlBezierSpline cCurve;
    // The benchmark argument is the preset's enumerator passed as an integer, so it is cast back
    // here.
    const auto ePreset = static_cast<OrlBezierSpline::EPreset>(state.range(0));
    for (auto _ : state)
    {
        // Selecting the preset again belongs inside the loop: without it, later iterations would
        // have no edit to rebuild after. Its own cost is therefore part of the result.
        cCurve.SelectPreset(ePreset);
        cCurve.CreateEvenlySpacedPoints(false);
        benchmark::DoNotOptimize(cCurve.GetEvenlySpacedPoints().data());
    }
}
BENCHMARK(BM_CurveTableRebuild)
    ->Arg(OrlBezierSpline::PRESET_HALF)
    ->Arg(OrlBezierSpline::PRESET_SEASON_SUMMER);

void BM_CurveDistributionCached(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    std::vector<float> vOut;
    const auto uiCount = static_cast<unsigned int>(state.range(0));
    // Fills the cache for this count before the timing; the loop repeats the same count on an
    // unchanged curve, so it measures the cached path.
    cCurve.ComputeDistribution(uiCount, vOut);
    for (auto _ : state)
    {
        cCurve.ComputeDistribution(uiCount, vOut);
        benchmark::DoNotOptimize(vOut.data());
    }
}
BENCHMARK(BM_CurveDistributionCached)->Arg(10)->Arg(200);

// The walk over the table alone: the scratch-copy distribution that is never cached (power 1).
void BM_CurveDistributionWalk(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    std::vector<float> vOut;
    const auto uiCount = static_cast<unsigned int>(state.range(0));
    for (auto _ : state)
    {
        cCurve.ComputeCustomDistributionWithPow(uiCount, vOut, 1.0f);
        benchmark::DoNotOptimize(vOut.data());
    }
}
BENCHMARK(BM_CurveDistributionWalk)->Arg(10)->Arg(200);

// A distribution after an edit: table rebuild, area, walk and cache insertion.
void BM_CurveDistributionAfterEdit(benchmark::State& state)
{
    OrlBezierSpline cCurve;
    std::vector<float> vOut;
    for (auto _ : state)
    {
        cCurve.SelectPreset(OrlBezierSpline::PRESET_BELL);
        // The curve is edited before each call, so a distribution cached by the previous iteration
        // cannot simply be reused.
        cCurve.ComputeDistributionHighQuality(100, vOut);
        benchmark::DoNotOptimize(vOut.data());
    }
}
BENCHMARK(BM_CurveDistributionAfterEdit);

void BM_CurveDistributionImmediate(benchmark::State& state)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    const std::vector<float> vPositions = Positions();
    size_t i = 0;
    for (auto _ : state)
    {
        // Maps one position per call instead of filling a vector, cycling through the same 4,096
        // inputs as the evaluation benchmarks.
        benchmark::DoNotOptimize(cCurve.ComputeDistributionImmediate(vPositions[i]));
        i = (i + 1) & (vPositions.size() - 1);
    }
}
BENCHMARK(BM_CurveDistributionImmediate);
} // namespace
