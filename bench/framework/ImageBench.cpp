// Images in memory: a 4096 x 4096 TGA read from memory (target: at most 60 ms), plain and run-length,
// top row first so that the rows are turned as well; and the mip halving of a 4096 x 4096 picture
// (target: at least 6.4 M output pixels a second for each core), whose speed-up over one thread is
// reported as "speedup". The argument is the thread count.
#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
constexpr unsigned int c_uiSide = 4096;

std::vector<std::uint8_t> TgaData(bool bRunLength)
{
    std::vector<std::uint8_t> vBytes(18, 0);
    vBytes[2] = bRunLength ? 10 : 2;
    vBytes[12] = vBytes[14] = c_uiSide & 0xFF;
    vBytes[13] = vBytes[15] = c_uiSide >> 8;
    vBytes[16] = 32;
    vBytes[17] = 0x28;
    for (unsigned int y = 0; y < c_uiSide; ++y)
    {
        for (unsigned int x = 0; x < c_uiSide;)
        {
            if (!bRunLength)
            {
                vBytes.insert(vBytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                             static_cast<std::uint8_t>(x ^ y), 255});
                ++x;
                continue;
            }
            // Alternating runs of 16 equal pixels and 16 raw ones.
            vBytes.push_back(0x8F);
            vBytes.insert(vBytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
            vBytes.push_back(0x0F);
            for (unsigned int i = 0; i < 16; ++i)
                vBytes.insert(vBytes.end(),
                              {static_cast<std::uint8_t>(x + i), static_cast<std::uint8_t>(y), 9, 255});
            x += 32;
        }
    }
    return vBytes;
}

void BM_TgaFromMemory4096(benchmark::State& state)
{
    const std::vector<std::uint8_t> vData = TgaData(state.range(0) != 0);
    for (auto _ : state)
    {
        OrlImage cImage;
        if (!cImage.LoadTGA(vData.data(), vData.size()))
        {
            state.SkipWithError("the TGA data is refused");
            return;
        }
        benchmark::DoNotOptimize(cImage.GetRawData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(vData.size()));
}
BENCHMARK(BM_TgaFromMemory4096)
    ->ArgName("runlength")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MipHalving4096(benchmark::State& state)
{
    // The one-thread rate of this run, which the later thread counts are compared with.
    static double s_dOneThreadRate = 0.0;
    const int nThreads = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> vSource(std::size_t(c_uiSide) * c_uiSide * 4);
    for (std::size_t i = 0; i < vSource.size(); ++i)
        vSource[i] = static_cast<std::uint8_t>((i * 13) ^ (i >> 12));
    std::vector<std::uint8_t> vTarget(vSource.size() / 4);
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        OrlTexture::HalveImage(vSource.data(), c_uiSide, c_uiSide, 4, vTarget.data());
        benchmark::ClobberMemory();
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    omp_set_num_threads(nWas);
    const double dOutput = static_cast<double>(state.iterations()) * (c_uiSide / 2) * (c_uiSide / 2);
    state.SetItemsProcessed(static_cast<std::int64_t>(dOutput));
    state.counters["pixels_per_core"] = benchmark::Counter(dOutput / nThreads, benchmark::Counter::kIsRate);
    const double dRate = dSeconds > 0.0 ? dOutput / dSeconds : 0.0;
    if (nThreads == 1)
        s_dOneThreadRate = dRate;
    if (s_dOneThreadRate > 0.0)
        state.counters["speedup"] = dRate / s_dOneThreadRate;
}
BENCHMARK(BM_MipHalving4096)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
