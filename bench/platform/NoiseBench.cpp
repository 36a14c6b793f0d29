// Value noise sampled at the points of a branch skin: rings of 16 vertices round a unit circle, stepped
// along z, as the bark displacement samples it. The argument is the number of FBm octaves (1: plain
// noise); the 3D runs with two octaves are the displacement's setting. Reports samples per second.
#include "platform/noise/ValueNoise.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int c_nRings = 64;
constexpr int c_nRingVertices = 16;

CValueNoise MakeNoise(int nOctaves)
{
    CValueNoise cNoise;
    cNoise.SetSeed(20498);
    cNoise.SetFrequency(1.304f);
    if (nOctaves > 1)
    {
        cNoise.SetFractal(CValueNoise::EFractal::FBm);
        cNoise.SetOctaves(nOctaves);
    }
    return cNoise;
}

struct SRingPoints
{
    std::vector<float> m_vX, m_vY, m_vZ;
    SRingPoints()
    {
        for (int i = 0; i < c_nRings; ++i)
        {
            for (int k = 0; k < c_nRingVertices; ++k)
            {
                const float fTheta =
                    6.2831855f * static_cast<float>(k) / static_cast<float>(c_nRingVertices - 1);
                m_vX.push_back(std::cos(fTheta));
                m_vY.push_back(std::sin(fTheta));
                m_vZ.push_back(0.37f * static_cast<float>(i));
            }
        }
    }
};

void BM_ValueNoise3(benchmark::State& state)
{
    const CValueNoise cNoise = MakeNoise(static_cast<int>(state.range(0)));
    const SRingPoints sPoints;
    const std::size_t uiCount = sPoints.m_vX.size();
    for (auto _ : state)
    {
        float fSum = 0.0f;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            fSum += cNoise.GetNoise(sPoints.m_vX[i], sPoints.m_vY[i], sPoints.m_vZ[i]);
        }
        benchmark::DoNotOptimize(fSum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uiCount));
}
BENCHMARK(BM_ValueNoise3)->Arg(1)->Arg(2)->Arg(5);

void BM_ValueNoise2(benchmark::State& state)
{
    const CValueNoise cNoise = MakeNoise(static_cast<int>(state.range(0)));
    const SRingPoints sPoints;
    const std::size_t uiCount = sPoints.m_vX.size();
    for (auto _ : state)
    {
        float fSum = 0.0f;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            fSum += cNoise.GetNoise(sPoints.m_vX[i] + sPoints.m_vZ[i], sPoints.m_vY[i]);
        }
        benchmark::DoNotOptimize(fSum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uiCount));
}
BENCHMARK(BM_ValueNoise2)->Arg(1)->Arg(4);
} // namespace
