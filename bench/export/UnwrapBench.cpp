// The dilation of unwrapped maps without a context: the streak map of a 2048 x 2048 opacity and its
// application to one layer; and the passes over the pixels that run their rows in parallel, each on 1
// and on 16 threads: the empty-layer test, the streak fill of a billboard picture and the application of
// an atlas's streak map.
#include "export/core/CaptureDrawServices.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include <FreeImage.h>
#include <QImage>
#include <omp.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSide = 2048;

// A 2048 x 2048 opacity with a few hundred opaque islands.
QImage IslandOpacity()
{
    QImage cOpacity(c_nSide, c_nSide, QImage::Format_RGB32);
    cOpacity.fill(qRgb(0, 0, 0));
    for (int y = 0; y < c_nSide; ++y)
    {
        for (int x = 0; x < c_nSide; ++x)
        {
            if ((x / 64 + y / 64) % 3 == 0 && x % 64 > 8 && y % 64 > 8)
                cOpacity.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return cOpacity;
}

// The island opacity with its streak map, made through the capture services installed for its lifetime.
struct SIslandStreaks
{
    SIslandStreaks() { Capture::MakeStreakMap(m_cOpacity, m_vMap); }

    SCaptureServices m_sServices = MakeCaptureServices();
    CCaptureServicesScope m_cScope{m_sServices};
    QImage m_cOpacity = IslandOpacity();
    std::vector<int> m_vMap;
};

// Runs fnPass over the 2048 x 2048 pixels on state.range(0) threads (fnPrepare, untimed, before each
// run) and reports the pixels per second of one thread.
void RunPixelPass(benchmark::State& state, const std::function<void()>& fnPrepare,
                  const std::function<void()>& fnPass)
{
    const int nThreads = static_cast<int>(state.range(0));
    const int nThreadsBefore = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    for (auto _ : state)
    {
        state.PauseTiming();
        fnPrepare();
        state.ResumeTiming();
        fnPass();
    }
    omp_set_num_threads(nThreadsBefore);
    const double fPixels = static_cast<double>(c_nSide) * c_nSide;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fPixels));
    state.counters["pixels_per_s_per_thread"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * fPixels / nThreads, benchmark::Counter::kIsRate);
}

// The empty test of a flat layer: every row read to its end.
void BM_EmptyLayerTest2048(benchmark::State& state)
{
    QImage cLayer(c_nSide, c_nSide, QImage::Format_RGB32);
    cLayer.fill(qRgb(128, 128, 255));
    bool bEmpty = false;
    RunPixelPass(
        state, [] {}, [&] { bEmpty = CTreeGeometry::IsEmptyUnwrappedLayer(cLayer, MAP_NORMAL); });
    if (!bEmpty)
        state.SkipWithError("the flat normal layer was not found empty");
}
BENCHMARK(BM_EmptyLayerTest2048)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The streak fill of a billboard picture: un-premultiplied by the opacity, then every transparent pixel
// given its nearest opaque one.
void BM_BillboardStreakFill2048(benchmark::State& state)
{
    SIslandStreaks sStreaks;
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> pBitmap(FreeImage_Allocate(c_nSide, c_nSide, 24),
                                                           [](FIBITMAP* p) { FreeImage_Unload(p); });
    RunPixelPass(
        state,
        [&]
        {
            for (int y = 0; y < c_nSide; ++y)
            {
                BYTE* p = FreeImage_GetScanLine(pBitmap.get(), y);
                for (int x = 0; x < 3 * c_nSide; ++x)
                    p[x] = static_cast<BYTE>(x + y);
            }
        },
        [&] { Capture::ApplyStreakMap(pBitmap.get(), sStreaks.m_cOpacity, sStreaks.m_vMap); });
}
BENCHMARK(BM_BillboardStreakFill2048)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The application of an atlas's streak map to one layer.
void BM_AtlasStreakApplication2048(benchmark::State& state)
{
    SIslandStreaks sStreaks;
    QImage cLayer(c_nSide, c_nSide, QImage::Format_RGB32);
    cLayer.fill(qRgb(10, 200, 30));
    QImage cWork;
    RunPixelPass(
        state, [&] { cWork = cLayer.copy(); },
        [&] { CTreeGeometry::ApplyAtlasStreakMap(cWork, sStreaks.m_vMap); });
}
BENCHMARK(BM_AtlasStreakApplication2048)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dilation of an atlas's layers from its opacity: the streak map of a 2048 x 2048 opacity with a
// few hundred opaque islands, then its application to one layer.
void BM_AtlasStreakMap2048(benchmark::State& state)
{
    SCaptureServices sServices = MakeCaptureServices();
    CCaptureServicesScope cScope(sServices);
    QImage cOpacity = IslandOpacity();
    QImage cLayer(c_nSide, c_nSide, QImage::Format_RGB32);
    cLayer.fill(qRgb(10, 200, 30));
    for (auto _ : state)
    {
        QImage cWork = cLayer;
        CTreeGeometry::DilateUnwrappedMaps(cOpacity, {&cWork});
        benchmark::DoNotOptimize(cWork.constBits());
    }
}
BENCHMARK(BM_AtlasStreakMap2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
