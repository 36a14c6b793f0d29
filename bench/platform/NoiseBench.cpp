// Value noise sampled at the points of a branch skin: rings of 16 vertices round a unit circle, stepped
// along z, as the bark displacement samples it. The argument is the number of FBm octaves (1: plain
// noise); the 3D runs with two octaves are the displacement's setting. Reports samples per second, one
// point at a time and a ring at a time.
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

// Sums fnSample(noise, points, i) over the points, one at a time.
template <class Sampler>
void RunPointByPoint(benchmark::State& state, Sampler fnSample)
{
    const CValueNoise cNoise = MakeNoise(static_cast<int>(state.range(0)));
    const SRingPoints sPoints;
    const std::size_t uiCount = sPoints.m_vX.size();
    for (auto _ : state)
    {
        float fSum = 0.0f;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            fSum += fnSample(cNoise, sPoints, i);
        }
        benchmark::DoNotOptimize(fSum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uiCount));
}

void BM_ValueNoise3(benchmark::State& state)
{
    RunPointByPoint(state, [](const CValueNoise& cNoise, const SRingPoints& sPoints, std::size_t i)
                    { return cNoise.GetNoise(sPoints.m_vX[i], sPoints.m_vY[i], sPoints.m_vZ[i]); });
}
BENCHMARK(BM_ValueNoise3)->Arg(1)->Arg(2)->Arg(5);

// The same points a ring at a time through the batched form.
void BM_ValueNoise3Rings(benchmark::State& state)
{
    const CValueNoise cNoise = MakeNoise(static_cast<int>(state.range(0)));
    const SRingPoints sPoints;
    std::vector<float> vOut(sPoints.m_vX.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < vOut.size(); i += c_nRingVertices)
        {
            cNoise.GetNoise(&sPoints.m_vX[i], &sPoints.m_vY[i], &sPoints.m_vZ[i], c_nRingVertices, &vOut[i]);
        }
        benchmark::DoNotOptimize(vOut.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vOut.size()));
}
BENCHMARK(BM_ValueNoise3Rings)->Arg(1)->Arg(2)->Arg(5);

void BM_ValueNoise2(benchmark::State& state)
{
    RunPointByPoint(state, [](const CValueNoise& cNoise, const SRingPoints& sPoints, std::size_t i)
                    { return cNoise.GetNoise(sPoints.m_vX[i] + sPoints.m_vZ[i], sPoints.m_vY[i]); });
}
BENCHMARK(BM_ValueNoise2)->Arg(1)->Arg(4);
} // namespace
