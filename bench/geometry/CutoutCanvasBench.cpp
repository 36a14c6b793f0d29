// The cutout canvas's per-texel loops on the editor's 256 x 256 rasters seen in a 512-pixel view: a
// stroke of 100 mouse moves with a brush of size 50 and its commit (colours) on one thread, the same for
// the mask, the opacity weights with a margin (scaling, blur and threshold) and the blur alone on 1 and
// 16 threads, and the mapping of straightened positions back into the texture on one thread.
#include "geometry/CutoutCanvas.h"

#include "framework/ImageBlur.h"

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include <omp.h>

#include <cstdint>
#include <vector>

using namespace CutoutCanvas;

namespace
{
constexpr int c_nMoves = 100;

// The view of a 512 x 512 canvas at zoom 1: two pixels a texel.
SView CanvasView()
{
    SView sView;
    UpdateView(sView, 1.0f, 512.0f, 512.0f);
    return sView;
}

// The mouse positions of a stroke across the image, 3 pixels apart.
OrlVec3 Move(int i)
{
    // The stroke runs from (100, 150) at i = 0 to (397, 298.5) at i = 99, so it stays inside the
    // 512-pixel canvas.
    return OrlVec3(100.0f + 3.0f * static_cast<float>(i), 150.0f + 1.5f * static_cast<float>(i), 0.0f);
}

// Sets the OpenMP thread count for a scope and puts the old one back at its end, so one
// benchmark's setting does not leak into the next. Copying is deleted because a second destructor
// would restore the count again at some other time.
class ThreadCount
{
public:
    // The old maximum is read in the initialiser list, before the body replaces it; the other
    // order would save the new count.
    explicit ThreadCount(int nThreads) : m_nSaved(omp_get_max_threads()) { omp_set_num_threads(nThreads); }
    ~ThreadCount() { omp_set_num_threads(m_nSaved); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    int m_nSaved;
};

void BM_ColourStrokeAndCommit(benchmark::State& state)
{
    ThreadCount cThreads(static_cast<int>(state.range(0)));
    const SView sView = CanvasView();
    std::vector<std::uint32_t> vColors(c_nLayerTexels, 0xFF204060u);
    const std::vector<float> vWeights(c_nLayerTexels, 1.0f);
    float fOuter = 0.0f;
    float fInner = 0.0f;
    // The two radii come back through the last two arguments and stay the same for all rounds.
    ColorBrushRadii(50.0f, 0.5f, 1.0f, 1.0f, 1.0f, fOuter, fInner);
    std::vector<float> vStroke;
    for (auto _ : state)
    {
        // Each round starts a new stroke. clear() keeps the vector's capacity, so later rounds
        // need not allocate that room again.
        vStroke.clear();
        // The same start and end stand for the mouse press. With the 99 segments below, this makes
        // the 100 moves that the counter reports.
        PaintColor(vStroke, vColors.size(), sView.m_cTextureToScreen, sView.m_cScreenToTexture, Move(0),
                   Move(0), fOuter, fInner);
        // Each segment starts where the last one ended, so the stroke has no gaps.
        for (int i = 1; i < c_nMoves; ++i)
            PaintColor(vStroke, vColors.size(), sView.m_cTextureToScreen, sView.m_cScreenToTexture,
                       Move(i - 1), Move(i), fOuter, fInner);
        // The colours are not reset between rounds: the first commit starts from the uniform fill,
        // and each later one from what the rounds before left in vColors.
        CommitColorStroke(vColors, vStroke, vWeights, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(vColors.data());
    }
    // This counter kind multiplies the value by the iterations and divides by the time, so it
    // reads as moves per second.
    state.counters["moves"] =
        benchmark::Counter(static_cast<double>(c_nMoves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ColourStrokeAndCommit)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskStroke(benchmark::State& state)
{
    ThreadCount cThreads(static_cast<int>(state.range(0)));
    const SView sView = CanvasView();
    std::vector<bool> vMask(c_nLayerTexels, true);
    // The painted value flips after each round. The mask starts all true, so round one clears
    // texels and round two sets them again; with a fixed value, later rounds would only write what
    // is already there.
    bool bValue = false;
    for (auto _ : state)
    {
        PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, Move(0), Move(0), 50.0f, bValue);
        for (int i = 1; i < c_nMoves; ++i)
            PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, Move(i - 1), Move(i), 50.0f,
                      bValue);
        bValue = !bValue;
        benchmark::DoNotOptimize(vMask);
    }
    state.counters["moves"] =
        benchmark::Counter(static_cast<double>(c_nMoves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MaskStroke)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpacityWeights(benchmark::State& state)
{
    ThreadCount cThreads(static_cast<int>(state.range(0)));
    std::vector<bool> vOpacity(256 * 256, false);
    // A filled disc of radius 90 around (128, 128). The comparison is strict: on the middle row x
    // = 217 is inside (89 squared is 7921) and x = 218 is not (8100 is not below 8100).
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            vOpacity[static_cast<std::size_t>(y * 256 + x)] =
                (x - 128) * (x - 128) + (y - 128) * (y - 128) < 90 * 90;
    // Declared outside the loop, so every round hands over the same vector.
    std::vector<float> vWeights;
    for (auto _ : state)
    {
        OpacityWeights(vOpacity, 256, 256, 5.0f, c_nLayerTexels, vWeights);
        benchmark::DoNotOptimize(vWeights.data());
    }
}
// With 16 threads the main thread's CPU time would miss the other threads' work, so wall time is
// what gets compared.
BENCHMARK(BM_OpacityWeights)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The blur of the weights alone, as OpacityWeights calls it.
void BM_OpacityBlur(benchmark::State& state)
{
    ThreadCount cThreads(static_cast<int>(state.range(0)));
    std::vector<glm::vec3> vImage(c_nLayerTexels);
    // Diagonal stripes from row plus column: index 300 is row 1, column 44, and the sum 45 is
    // below 100, so the texel is 1 in all three channels.
    for (std::size_t i = 0; i < vImage.size(); ++i)
        vImage[i] = glm::vec3((i / 256 + i % 256) % 200 < 100 ? 1.0f : 0.0f);
    for (auto _ : state)
    {
        // The stride is in bytes: 256 texels of three floats make 3072. The image is not refilled
        // between rounds, so anything the blur writes to it is the next round's input.
        GaussianBlur<glm::vec3, glm::dvec3>(5.0f, reinterpret_cast<char*>(vImage.data()), 256, 256,
                                            256 * static_cast<int>(sizeof(glm::vec3)), false, false);
        benchmark::DoNotOptimize(vImage.data());
    }
}
BENCHMARK(BM_OpacityBlur)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DeformToOriginalUV(benchmark::State& state)
{
    OrlVec3 aBand[5] = {OrlVec3(0.5f, 0.0f, 0.0f), OrlVec3(0.7f, 0.25f, 0.0f), OrlVec3(0.7f, 0.75f, 0.0f),
                        OrlVec3(0.5f, 1.0f, 0.0f), OrlVec3(0.7f, 0.0f, 0.0f)};
    std::vector<OrlVec3> vCenter;
    std::vector<OrlVec3> vRight;
    std::vector<OrlVec3> vLeft;
    float fAspect = 1.0f;
    // The curves are worked out once, before the loop, so only the mapping is timed.
    CalculateCenterCurve(aBand, 1.0f, vCenter, vRight, vLeft, fAspect);
    constexpr int c_nPoints = 4096;
    std::vector<OrlVec3> vPoints(c_nPoints);
    // Scattered but repeatable positions in the unit square: i = 3 gives 111 % 101 = 10 and 159 %
    // 97 = 62, so (0.10, 0.646). As 101 and 97 are primes, a pair repeats only after 9797 points,
    // and all 4096 differ.
    for (int i = 0; i < c_nPoints; ++i)
        vPoints[static_cast<std::size_t>(i)] = OrlVec3(static_cast<float>((i * 37) % 101) / 100.0f,
                                                       static_cast<float>((i * 53) % 97) / 96.0f, 0.0f);
    for (auto _ : state)
    {
        for (const OrlVec3& p : vPoints)
            benchmark::DoNotOptimize(DeformToOriginalUV(p, vCenter, vRight, vLeft));
    }
    // One round maps all the points, so the rate is per point and not per round.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * c_nPoints);
}
BENCHMARK(BM_DeformToOriginalUV);
} // namespace
