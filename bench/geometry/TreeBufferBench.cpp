// Filling render buffers: CTreeBuffer::Add of 64 skins of 1024 vertices (a grid of 31 × 31 cells) into
// a buffer that keeps its room from the last fill, as a generator's refill does. The argument is the
// number of buffers filled at once, one per thread, each from skins of its own; the per-thread rate is
// what one core reaches while the others fill theirs, and its ratio to the one-buffer run is the
// speed-up per thread (times the thread count for the whole speed-up).
#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr unsigned int c_uiSide = 31;
constexpr int c_nSkinsPerBuffer = 64;

std::unique_ptr<CSkin> Grid(float fHeight)
{
    const unsigned int uiRow = c_uiSide + 1;
    auto pSkin = std::make_unique<CSkin>();
    pSkin->SetNumVertices(uiRow * uiRow);
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            CSkinVertex& cVertex = pSkin->GetVertices()[y * uiRow + x];
            cVertex.m_vecPosition = OrlVec3(static_cast<float>(x), static_cast<float>(y), fHeight);
            cVertex.m_fU = static_cast<float>(x) / static_cast<float>(c_uiSide);
            cVertex.m_fV = static_cast<float>(y) / static_cast<float>(c_uiSide);
        }
    }
    std::vector<unsigned int> vIndices;
    vIndices.reserve(6 * static_cast<std::size_t>(c_uiSide) * c_uiSide);
    for (unsigned int y = 0; y < c_uiSide; ++y)
    {
        for (unsigned int x = 0; x < c_uiSide; ++x)
        {
            const unsigned int i = y * uiRow + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiRow + 1, i, i + uiRow + 1, i + uiRow});
        }
    }
    pSkin->CopyIndices(vIndices);
    return pSkin;
}

struct SFill
{
    std::vector<std::unique_ptr<CSkin>> m_vSkins;
    std::unique_ptr<CTreeBuffer> m_pBuffer = std::make_unique<CTreeBuffer>();
};

void FillOnce(SFill& sFill)
{
    sFill.m_pBuffer->Clear();
    for (int i = 0; i < c_nSkinsPerBuffer; ++i)
    {
        sFill.m_pBuffer->Add(sFill.m_vSkins[static_cast<std::size_t>(i)].get(), i, false);
    }
}

void BM_TreeBufferAdd(benchmark::State& state)
{
    const int nBuffers = static_cast<int>(state.range(0));
    std::vector<SFill> vFills(static_cast<std::size_t>(nBuffers));
    for (SFill& sFill : vFills)
    {
        for (int i = 0; i < c_nSkinsPerBuffer; ++i)
        {
            sFill.m_vSkins.push_back(Grid(static_cast<float>(i)));
        }
    }
    // Each thread fills one buffer alone; the skins' own loops stay on the thread that adds them.
    omp_set_max_active_levels(1);
    omp_set_num_threads(nBuffers);
    const auto FillAll = [&]()
    {
#pragma omp parallel for schedule(static, 1)
        for (int b = 0; b < nBuffers; ++b)
        {
            FillOnce(vFills[static_cast<std::size_t>(b)]);
        }
    };
    // The first fill makes the buffers' room.
    FillAll();
    for (auto _ : state)
    {
        FillAll();
        benchmark::ClobberMemory();
    }
    const std::int64_t nVertices = std::int64_t{c_nSkinsPerBuffer} * (c_uiSide + 1) * (c_uiSide + 1);
    state.SetItemsProcessed(state.iterations() * nVertices * nBuffers);
    state.SetBytesProcessed(state.iterations() * nVertices * nBuffers *
                            static_cast<std::int64_t>(sizeof(CSkinVertex)));
    state.counters["vertices_per_thread"] =
        benchmark::Counter(static_cast<double>(state.iterations() * nVertices), benchmark::Counter::kIsRate);
    state.counters["threads"] = nBuffers;
}
BENCHMARK(BM_TreeBufferAdd)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
