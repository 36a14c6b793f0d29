// The USD text of numeric arrays alone, on one thread: a million tuples of three floats of a model's
// scale (positions), of half-rounded unit quaternions (orientations, many parts zero), of unit normals,
// of leaf scales (the three parts equal), and a million vertex indices, through the array writer into a
// sink that only counts. Bytes are the array text made per second; "digest" is an FNV-1a hash of the
// last text (low 32 bits), the same before and after any change of the formatter.
#include "platform/usd/UsdValue.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t c_uiCount = 1000000;

std::shared_ptr<const dvusd::SUsdNumbers> MakeNumbers(int nKind)
{
    std::mt19937 cRandom(20261230);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    std::vector<float> vFloats;
    switch (nKind)
    {
        case 0:
            for (std::size_t i = 0; i < 3 * c_uiCount; ++i)
                vFloats.push_back(10.0f + 10.0f * cUnit(cRandom));
            return dvusd::FloatNumbers(std::move(vFloats), 3);
        case 1:
            for (std::size_t i = 0; i < c_uiCount; ++i)
            {
                // A turn about Z: (w, 0, 0, z).
                const float fAngle = 3.14159265f * cUnit(cRandom);
                const float fSign = std::cos(fAngle) < 0.0f ? -1.0f : 1.0f;
                vFloats.insert(vFloats.end(), {dvusd::RoundToHalf(fSign * std::cos(fAngle)), 0.0f, 0.0f,
                                               dvusd::RoundToHalf(fSign * std::sin(fAngle))});
            }
            return dvusd::FloatNumbers(std::move(vFloats), 4);
        case 2:
            for (std::size_t i = 0; i < c_uiCount; ++i)
            {
                float af[3] = {cUnit(cRandom), cUnit(cRandom), cUnit(cRandom)};
                const float fLength = std::sqrt(af[0] * af[0] + af[1] * af[1] + af[2] * af[2]);
                for (float& f : af)
                    vFloats.push_back(fLength > 0.0f ? f / fLength : 0.0f);
            }
            return dvusd::FloatNumbers(std::move(vFloats), 3);
        case 3:
            for (std::size_t i = 0; i < c_uiCount; ++i)
            {
                const float fScale = 1.0f + 0.5f * cUnit(cRandom);
                vFloats.insert(vFloats.end(), {fScale, fScale, fScale});
            }
            return dvusd::FloatNumbers(std::move(vFloats), 3);
        default:
        {
            // Triangle strips over 300,000 vertices.
            std::vector<std::int32_t> vInts;
            for (std::size_t i = 0; vInts.size() < c_uiCount; ++i)
            {
                const auto n = static_cast<std::int32_t>(i % 300000);
                vInts.insert(vInts.end(), {n, n + 1, n + 2});
            }
            return dvusd::IntNumbers(std::move(vInts));
        }
    }
}

void BM_UsdArrayText(benchmark::State& state)
{
    omp_set_num_threads(1);
    const std::shared_ptr<const dvusd::SUsdNumbers> pNumbers = MakeNumbers(static_cast<int>(state.range(0)));
    dvusd::CUsdArrayWriter cWriter;
    std::size_t uiBytes = 0;
    std::uint64_t uiHash = 14695981039346656037ull;
    for (auto _ : state)
    {
        uiHash = 14695981039346656037ull;
        cWriter.Write(*pNumbers,
                      [&](const char* pData, std::size_t uiSize)
                      {
                          uiBytes += uiSize;
                          // A few bytes of each piece keep the text from being optimised away.
                          uiHash =
                              (uiHash ^ static_cast<unsigned char>(pData[uiSize / 2])) * 1099511628211ull;
                          return true;
                      });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pNumbers->Count()));
    // The whole last text's hash, outside the timing.
    uiHash = 14695981039346656037ull;
    cWriter.Write(*pNumbers,
                  [&uiHash](const char* pData, std::size_t uiSize)
                  {
                      for (std::size_t i = 0; i < uiSize; ++i)
                          uiHash = (uiHash ^ static_cast<unsigned char>(pData[i])) * 1099511628211ull;
                      return true;
                  });
    state.counters["digest"] = static_cast<double>(uiHash & 0xFFFFFFFFu);
    omp_set_num_threads(omp_get_num_procs());
}
// Positions, orientations, normals, scales, indices.
BENCHMARK(BM_UsdArrayText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
} // namespace
