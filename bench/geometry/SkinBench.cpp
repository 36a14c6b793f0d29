// The skin's hot passes on large meshes: render preparation of a million vertices into a buffer copy,
// and smoothing the normals of a million triangles (about half a million vertices, each shared by six
// triangles), on one thread and on sixteen. The argument is the thread count. Then quad pairing and
// the texture-tile cut of about 100,000 triangles, the refinement of about 10,000 on one thread (and of a
// capped tube, whose cap's centre has thousands of edges), and the queries a child's weld makes against a
// parent skin of about 10,000 triangles.
#include "bench/support/SkinDigest.h"
#include "geometry/CSkin.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A grid of (uiSide + 1)^2 vertices in a wavy sheet, two triangles per cell.
CSkin Grid(unsigned int uiSide)
{
    const unsigned int uiRow = uiSide + 1;
    CSkin cSkin;
    cSkin.SetNumVertices(uiRow * uiRow);
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[y * uiRow + x];
            const float fX = static_cast<float>(x);
            const float fY = static_cast<float>(y);
            cVertex.m_vecPosition = OrlVec3(fX, fY, 0.1f * static_cast<float>((x * 7 + y * 3) % 5));
            cVertex.m_fU = fX / static_cast<float>(uiSide);
            cVertex.m_fV = fY / static_cast<float>(uiSide);
        }
    }
    std::vector<unsigned int> vIndices;
    vIndices.reserve(6 * static_cast<std::size_t>(uiSide) * uiSide);
    for (unsigned int y = 0; y < uiSide; ++y)
    {
        for (unsigned int x = 0; x < uiSide; ++x)
        {
            const unsigned int i = y * uiRow + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiRow + 1, i, i + uiRow + 1, i + uiRow});
        }
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

void BM_ProcessSkinForRendering(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    const unsigned int uiSide = 999;
    CSkin cSkin = Grid(uiSide);
    std::vector<CSkinVertex> vBuffer(cSkin.GetNumVertices());
    OrlBox3 cBox;
    for (auto _ : state)
    {
        cSkin.ProcessSkinForRendering(vBuffer.data(), cBox, 7, false);
        benchmark::DoNotOptimize(vBuffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cSkin.GetNumVertices()));
    state.counters["vertices"] = static_cast<double>(cSkin.GetNumVertices());
}
BENCHMARK(BM_ProcessSkinForRendering)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmoothNormals(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    CSkin cSkin = Grid(707);
    for (auto _ : state)
    {
        cSkin.SmoothNormals(0.5f, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cSkin.GetNumTriangles()));
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}
BENCHMARK(BM_SmoothNormals)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Quadify(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    CSkin cSkin = Grid(224);
    for (auto _ : state)
    {
        cSkin.Quadify();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cSkin.GetNumTriangles()));
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}
BENCHMARK(BM_Quadify)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The refinement of a wavy sheet of 9,800 triangles to five times as many, on one thread (the split
// order is sequential): the copy of the sheet each pass is not timed. The digest of the last pass's
// skin must stay the same in a faster build.
// Each round refines a fresh copy of cSource by fGrowth on one thread (the copy is not timed), and the
// digest of the last round's skin is shown.
void TesselateEachRound(benchmark::State& state, const CSkin& cSource, float fGrowth)
{
    omp_set_num_threads(1);
    CSkin cSkin;
    for (auto _ : state)
    {
        state.PauseTiming();
        cSkin = cSource;
        state.ResumeTiming();
        cSkin.Tesselate(fGrowth);
        benchmark::ClobberMemory();
    }
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddSkinDigest(cSkin, uiDigest);
    char szDigest[16];
    std::snprintf(szDigest, sizeof(szDigest), "%08x", uiDigest);
    state.SetLabel(std::string("digest ") + szDigest);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cSource.GetNumTriangles()));
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}

void BM_Tesselate(benchmark::State& state)
{
    TesselateEachRound(state, Grid(70), 4.0f);
}
BENCHMARK(BM_Tesselate)->Unit(benchmark::kMillisecond);

// The refinement of a tube of 2,000 sides closed by a fan whose centre comes after all of the rim's
// vertices (as a cap does after its branch), to twice as many triangles: the centre's position has an
// edge to each of 2,000 positions before it. The digest of the last pass's skin must stay the same in a
// faster build.
void BM_TesselateCap(benchmark::State& state)
{
    constexpr unsigned int c_uiSides = 2000;
    CSkin cTube;
    cTube.SetNumVertices(2 * c_uiSides + 1);
    for (unsigned int i = 0; i < c_uiSides; ++i)
    {
        const float fAngle = 6.2831853f * static_cast<float>(i) / static_cast<float>(c_uiSides);
        for (unsigned int uiRing = 0; uiRing < 2; ++uiRing)
        {
            CSkinVertex& cVertex = cTube.GetVertices()[uiRing * c_uiSides + i];
            cVertex.m_vecPosition = OrlVec3(std::cos(fAngle), std::sin(fAngle), static_cast<float>(uiRing));
            cVertex.m_fU = static_cast<float>(i) / static_cast<float>(c_uiSides);
            cVertex.m_fV = static_cast<float>(uiRing);
        }
    }
    std::vector<unsigned int> vIndices;
    for (unsigned int i = 0; i < c_uiSides; ++i)
    {
        const unsigned int j = (i + 1) % c_uiSides;
        vIndices.insert(vIndices.end(), {i, j, c_uiSides + j, i, c_uiSides + j, c_uiSides + i});
    }
    for (unsigned int i = 0; i < c_uiSides; ++i)
    {
        vIndices.insert(vIndices.end(), {(i + 1) % c_uiSides, i, 2 * c_uiSides});
    }
    cTube.CopyIndices(vIndices);
    TesselateEachRound(state, cTube, 1.0f);
}
BENCHMARK(BM_TesselateCap)->Unit(benchmark::kMillisecond);

void BM_CutUVSeams(benchmark::State& state)
{
    CSkin cSkin = Grid(224);
    // Eight tiles along each texture direction, so that 14 lines cut the mesh.
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        cSkin.GetVertices()[i].m_fU *= 8.0f;
        cSkin.GetVertices()[i].m_fV *= 8.0f;
    }
    std::vector<CSkin*> vOut;
    for (auto _ : state)
    {
        cSkin.CutUVSeams(5e-5f, Dravolith::EWindMode(), vOut);
        benchmark::ClobberMemory();
    }
    for (CSkin* pSkin : vOut)
    {
        delete pSkin;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cSkin.GetNumTriangles()));
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}
BENCHMARK(BM_CutUVSeams)->Unit(benchmark::kMillisecond)->UseRealTime();

// One child's weld: a ray down onto the parent's surface, facing limit -0.25, stopping at the first hit
// within the accept distance; the rays walk over the grid so that hits lie early and late in the list.
void BM_WeldRay(benchmark::State& state)
{
    CSkin cSkin = Grid(71);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    unsigned int uiStep = 0;
    for (auto _ : state)
    {
        const float fX = 0.5f + static_cast<float>(uiStep % 70);
        const float fY = 0.5f + static_cast<float>((uiStep / 70) % 70);
        ++uiStep;
        float fDistance = 0.0f;
        benchmark::DoNotOptimize(
            cSkin.RayIntersects(OrlRay(OrlVec3(fX, fY, 5.0f), OrlVec3(0.0f, 0.0f, -1.0f)), cVertex, cExtra,
                                fDistance, 10.0f, 0, false, true, -0.25f));
    }
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}
BENCHMARK(BM_WeldRay)->Unit(benchmark::kMicrosecond);

void BM_ClosestTriangle(benchmark::State& state)
{
    CSkin cSkin = Grid(71);
    cSkin.PrecomputeComputationData();
    unsigned int uiStep = 0;
    for (auto _ : state)
    {
        const OrlVec3 vecPoint(0.5f + static_cast<float>(uiStep % 70),
                               0.5f + static_cast<float>((uiStep / 70) % 70), 2.0f);
        ++uiStep;
        OrlVec3 vecClosest;
        float fDistance = 0.0f;
        benchmark::DoNotOptimize(cSkin.FindClosestTriangle(vecPoint, vecClosest, fDistance, true));
    }
    state.counters["triangles"] = static_cast<double>(cSkin.GetNumTriangles());
}
BENCHMARK(BM_ClosestTriangle)->Unit(benchmark::kMicrosecond);
} // namespace
