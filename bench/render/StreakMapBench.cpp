// Streak maps of a 4096 x 4096 opacity render (target: MakeStreakMap at most 2 s) and the padding of a
// 24-bit render with them (target: at least 6.4 M pixels a second for each core, "pixels_per_core"),
// each on 1 and 16 threads with the speed-up over one thread reported as "speedup". The opacity image is a
// silhouette of discs over a fifth of the image, as a tree's material map has; the render is padded
// again from the same bytes at every iteration.
#include "render/draw/StreakMap.h"

#include <FreeImage.h>
#include <QImage>
#include <benchmark/benchmark.h>

#include <omp.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
constexpr int c_nSide = 4096;

QImage Silhouette()
{
    QImage image(c_nSide, c_nSide, QImage::Format_RGB32);
    image.fill(0);
    for (int y = 0; y < c_nSide; ++y)
    {
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < c_nSide; ++x)
        {
            // Discs of radius 200 on a grid of 700 pixels, and a trunk down the middle.
            const int dx = x % 700 - 350, dy = y % 700 - 350;
            const bool bDisc = dx * dx + dy * dy < 200 * 200;
            const bool bTrunk = x > 1980 && x < 2110;
            if (bDisc || bTrunk)
                pRow[x] = qRgb(0, 255, 0);
        }
    }
    return image;
}

void Report(benchmark::State& state, const char* pszKind, double dSeconds)
{
    static std::map<const char*, double> s_mOneThreadRate;
    const int nThreads = static_cast<int>(state.range(0));
    const double dPixels = static_cast<double>(state.iterations()) * c_nSide * c_nSide;
    state.SetItemsProcessed(static_cast<std::int64_t>(dPixels));
    state.counters["pixels_per_core"] = benchmark::Counter(dPixels / nThreads, benchmark::Counter::kIsRate);
    const double dRate = dSeconds > 0.0 ? dPixels / dSeconds : 0.0;
    double& rOneThread = s_mOneThreadRate[pszKind];
    if (nThreads == 1)
        rOneThread = dRate;
    if (rOneThread > 0.0)
        state.counters["speedup"] = dRate / rOneThread;
}

void BM_MakeStreakMap4096(benchmark::State& state)
{
    QImage image = Silhouette();
    std::vector<int> vMap;
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        MakeStreakMap(image, vMap);
        benchmark::DoNotOptimize(vMap.data());
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    omp_set_num_threads(nWas);
    Report(state, "map", dSeconds);
}
BENCHMARK(BM_MakeStreakMap4096)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ApplyStreakMap4096(benchmark::State& state)
{
    QImage image = Silhouette();
    std::vector<int> vMap;
    MakeStreakMap(image, vMap);
    FIBITMAP* pBitmap = FreeImage_Allocate(c_nSide, c_nSide, 24);
    const std::size_t nBytes = static_cast<std::size_t>(FreeImage_GetPitch(pBitmap)) * c_nSide;
    std::vector<BYTE> vRender(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        vRender[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        std::memcpy(FreeImage_GetBits(pBitmap), vRender.data(), nBytes);
        const auto tStart = std::chrono::steady_clock::now();
        ApplyStreakMap(pBitmap, image, vMap);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(nWas);
    FreeImage_Unload(pBitmap);
    Report(state, "padding", dSeconds);
}
BENCHMARK(BM_ApplyStreakMap4096)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
