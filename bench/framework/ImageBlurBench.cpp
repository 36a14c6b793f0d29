// The separable blurs on a 4096 x 4096 RGB float image: GaussianBlur at radius 2 (target: at most 150 ms
// on 16 cores) and the five box blurs that approximate a Gaussian at radius 10 and 40 (target: at most
// 250 ms at radius 40, and no slower than at radius 10, since a box costs the same whatever its size);
// both at least 6.4 M output pixels a second for each core ("pixels_per_core"), with the speed-up over
// one thread reported as "speedup". The arguments are the radius and the thread count. The image is
// blurred again in place at every iteration, as the photo and the environment map do once.
#include "framework/ImageBlur.h"

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include <omp.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
constexpr int c_nSide = 4096;

std::vector<glm::vec3> TestImage()
{
    std::vector<glm::vec3> vPixels(static_cast<std::size_t>(c_nSide) * c_nSide);
    for (std::size_t i = 0; i < vPixels.size(); ++i)
    {
        const float f = static_cast<float>((i * 2654435761u) >> 24) / 255.0f;
        vPixels[i] = glm::vec3(f, 1.0f - f, 0.5f * f);
    }
    return vPixels;
}

template <typename TBlur>
void RunBlur(benchmark::State& state, const char* pszKind, const TBlur& fnBlur)
{
    // The one-thread rate of each kind and radius in this run, which the later thread counts are
    // compared with.
    static std::map<std::pair<const char*, std::int64_t>, double> s_mOneThreadRate;
    const std::int64_t nRadius = state.range(0);
    const int nThreads = static_cast<int>(state.range(1));
    std::vector<glm::vec3> vImage = TestImage();
    char* pBits = reinterpret_cast<char*>(vImage.data());
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        fnBlur(static_cast<float>(nRadius), pBits);
        benchmark::ClobberMemory();
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    omp_set_num_threads(nWas);
    const double dOutput = static_cast<double>(state.iterations()) * c_nSide * c_nSide;
    state.SetItemsProcessed(static_cast<std::int64_t>(dOutput));
    state.counters["pixels_per_core"] = benchmark::Counter(dOutput / nThreads, benchmark::Counter::kIsRate);
    const double dRate = dSeconds > 0.0 ? dOutput / dSeconds : 0.0;
    double& rOneThread = s_mOneThreadRate[{pszKind, nRadius}];
    if (nThreads == 1)
        rOneThread = dRate;
    if (rOneThread > 0.0)
        state.counters["speedup"] = dRate / rOneThread;
}

void BM_GaussianBlur4096(benchmark::State& state)
{
    RunBlur(state, "gauss",
            [](float fRadius, char* pBits) {
                GaussianBlur<glm::vec3, glm::vec3>(fRadius, pBits, c_nSide, c_nSide, c_nSide * 12, false,
                                                   false);
            });
}
BENCHMARK(BM_GaussianBlur4096)
    ->ArgNames({"radius", "threads"})
    ->Args({2, 1})
    ->Args({2, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FiveBoxBlurs4096(benchmark::State& state)
{
    RunBlur(state, "boxes",
            [](float fRadius, char* pBits) {
                BoxBlurGaussian<glm::vec3, glm::vec3>(fRadius, pBits, c_nSide, c_nSide, c_nSide * 12, false,
                                                      false);
            });
}
BENCHMARK(BM_FiveBoxBlurs4096)
    ->ArgNames({"radius", "threads"})
    ->Args({10, 1})
    ->Args({10, 16})
    ->Args({40, 1})
    ->Args({40, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
