// The cutout editor's point generation and slot store: Generate over a 512-row leaf raster (256 × 512,
// an ellipse; its 128-row companion 64 × 128) in the slices, slices-with-centre-line and adaptive styles
// at the default eight points and at twenty, and the store of a level of 10,000 vertices (a 100 × 100
// grid, two-sided, with one layer and four anchors), all on one thread.
#include "geometry/CutoutGenerate.h"
#include "geometry/CutoutSlot.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <vector>

namespace
{
std::vector<bool> LeafRaster(int nWidth, int nHeight)
{
    std::vector<bool> v(static_cast<std::size_t>(nWidth * nHeight), false);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const float u = (x + 0.5f) / nWidth - 0.5f;
            const float w = (y + 0.5f) / nHeight - 0.52f;
            v[static_cast<std::size_t>(y * nWidth + x)] =
                u * u / (0.35f * 0.35f) + w * w / (0.45f * 0.45f) < 1.0f;
        }
    return v;
}

// Arguments: style (0 slices, 1 slices with the centre line, 2 adaptive), points.
void BM_CutoutGenerate(benchmark::State& cState)
{
    // The count is put back by hand at the end, so a return added in between would leave later
    // benchmarks on one thread.
    const int nSaved = omp_get_max_threads();
    omp_set_num_threads(1);
    const std::vector<bool> vCoarse = LeafRaster(64, 128);
    const std::vector<bool> vFine = LeafRaster(256, 512);
    CutoutGenerate::SInput sInput;
    // The views are made from the addresses of vCoarse and vFine, so both vectors must outlive
    // every use of sInput.
    sInput.m_sCoarse = CutoutMesh::SRasterView{&vCoarse, 64, 128};
    sInput.m_sFine = CutoutMesh::SRasterView{&vFine, 256, 512};
    sInput.m_sOpacity = sInput.m_sFine;
    // Style 0 gives slices without a centre, 1 sets both flags, and 2 clears both.
    sInput.m_bSlices = cState.range(0) != 2;
    sInput.m_bCenter = cState.range(0) == 1;
    sInput.m_nPoints = static_cast<int>(cState.range(1));
    std::vector<OrlVec3> vPoints;
    for (auto _ : cState)
    {
        // Made afresh each round, so every call starts from the same pivot.
        OrlVec3 vecPivot(0.5f, 0.25f, 0.0f);
        benchmark::DoNotOptimize(CutoutGenerate::Generate(sInput, vecPivot, vPoints));
        benchmark::ClobberMemory();
    }
    cState.counters["points"] = static_cast<double>(vPoints.size());
    omp_set_num_threads(nSaved);
}
// Three styles times two point counts give six runs.
BENCHMARK(BM_CutoutGenerate)
    ->ArgsProduct({{0, 1, 2}, {8, 20}})
    ->ArgNames({"style", "points"})
    ->Unit(benchmark::kMillisecond);

void BM_CutoutSlotStore(benchmark::State& cState)
{
    const int nSaved = omp_get_max_threads();
    omp_set_num_threads(1);
    CutoutSlot::SSlotInput sInput;
    constexpr int c_nSide = 100;
    // Vertices are laid out row by row, so (x, y) has index y * 100 + x, and the positions run
    // from 0.1 to 0.9 both ways.
    for (int y = 0; y < c_nSide; ++y)
        for (int x = 0; x < c_nSide; ++x)
            sInput.m_vVertices.emplace_back(0.1f + 0.8f * x / (c_nSide - 1), 0.1f + 0.8f * y / (c_nSide - 1),
                                            0.0f);
    // The loops stop one short of the side because each cell also uses the next row and column.
    // Cell 0 gives the triangles 0, 1, 101 and 0, 101, 100; the 99 × 99 cells make 19,602
    // triangles.
    for (int y = 0; y + 1 < c_nSide; ++y)
        for (int x = 0; x + 1 < c_nSide; ++x)
        {
            const int a = y * c_nSide + x;
            sInput.m_vIndices.insert(sInput.m_vIndices.end(),
                                     {a, a + 1, a + c_nSide + 1, a, a + c_nSide + 1, a + c_nSide});
        }
    // The corners of the grid, in order around it.
    sInput.m_vOutline = {OrlVec3(0.1f, 0.1f, 0), OrlVec3(0.9f, 0.1f, 0), OrlVec3(0.9f, 0.9f, 0),
                         OrlVec3(0.1f, 0.9f, 0)};
    sInput.m_vColors.assign(256 * 256, 0xFF80C0FFu);
    sInput.m_vLayers.assign(1, std::vector<std::uint8_t>(256 * 256, 128));
    // Each anchor adds two points but one id and one side, so m_vAnchors must stay twice as long
    // as the other two lists. For k = 3 the points are (0.65, 0.35) and (0.70, 0.40).
    for (int k = 0; k < 4; ++k)
    {
        sInput.m_vAnchors.emplace_back(0.2f + 0.15f * k, 0.8f - 0.15f * k, 0.0f);
        sInput.m_vAnchors.emplace_back(0.25f + 0.15f * k, 0.85f - 0.15f * k, 0.0f);
        sInput.m_vAnchorIds.push_back(k + 1);
        sInput.m_vAnchorSides.push_back(0);
    }
    sInput.m_bTwoSided = true;
    // The identity, so positions pass as texture coordinates unchanged and the mapping adds almost
    // no time.
    sInput.m_fnToTexture = [](const OrlVec3& v) { return v; };
    // Kept across rounds: only the first store meets an empty level, the later ones meet the level
    // already filled.
    SMeshInfo::SLod sLod;
    for (auto _ : cState)
    {
        CutoutSlot::StoreGeometry(sInput, sLod);
        benchmark::ClobberMemory();
    }
    // Read after the loop, so it shows the size of the stored level and not of the input.
    cState.counters["vertices"] = static_cast<double>(sLod.m_vVertices.size());
    omp_set_num_threads(nSaved);
}
BENCHMARK(BM_CutoutSlotStore)->Unit(benchmark::kMillisecond);
} // namespace
