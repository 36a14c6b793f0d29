// The photo's post-processing: Process of a 4096 x 4096 float image on 1 and 16 threads (target: at
// most 1 s on 16 cores and at least 6.4 M output pixels a second for each core, "pixels_per_core", with
// the speed-up over one thread reported as "speedup"), and of a 1000 x 600 preview (target: at most
// 50 ms, so that effect controls answer at once). The settings are the dialog's defaults with some bloom
// and every effect on, so that every stage of the pixel pipeline runs.
#include "render/draw/CPhotoRenderer.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <omp.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>

namespace
{
FIBITMAP* NoisyImage(int nWidth, int nHeight)
{
    FIBITMAP* p = FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight);
    std::mt19937 cRandom(3);
    std::uniform_real_distribution<float> cValue(0.0f, 3.0f);
    for (int y = 0; y < nHeight; ++y)
    {
        auto* pRow = reinterpret_cast<float*>(FreeImage_GetScanLine(p, y));
        for (int i = 0; i < 3 * nWidth; ++i)
            pRow[i] = cValue(cRandom);
    }
    return p;
}

SPhotoSettings Effects()
{
    SPhotoSettings s;
    s.m_fBloomAmount = 2.0f;
    s.m_fVignette = 0.5f;
    s.m_fSepia = 0.3f;
    s.m_fBrightness = -0.2f;
    s.m_fContrast = 0.3f;
    s.m_fSaturation = 0.4f;
    s.m_nTonemap = 0;
    return s;
}

void Run(benchmark::State& state, int nWidth, int nHeight)
{
    static std::map<int, double> s_mOneThreadRate;
    const int nThreads = static_cast<int>(state.range(0));
    omp_set_num_threads(nThreads);
    FIBITMAP* pColour = NoisyImage(nWidth, nHeight);
    const SPhotoSettings s = Effects();
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        FIBITMAP* pOut = CPhotoRenderer::ProcessImage(pColour, s, false);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(pOut);
        FreeImage_Unload(pOut);
    }
    FreeImage_Unload(pColour);
    const double dPixels = static_cast<double>(state.iterations()) * nWidth * nHeight;
    state.SetItemsProcessed(static_cast<std::int64_t>(dPixels));
    state.counters["pixels_per_core"] = benchmark::Counter(dPixels / nThreads, benchmark::Counter::kIsRate);
    const double dRate = dSeconds > 0.0 ? dPixels / dSeconds : 0.0;
    double& rOneThread = s_mOneThreadRate[nWidth];
    if (nThreads == 1)
        rOneThread = dRate;
    if (rOneThread > 0.0)
        state.counters["speedup"] = dRate / rOneThread;
}

void BM_PhotoProcess4096(benchmark::State& state)
{
    Run(state, 4096, 4096);
}

void BM_PhotoProcessPreview(benchmark::State& state)
{
    Run(state, 1000, 600);
}
} // namespace

BENCHMARK(BM_PhotoProcess4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoProcessPreview)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
