// Mesh files and mesh preparation on large meshes: reading the mesh text format and OBJ files of about a
// million corners (items are corners, so the rate reads as corners a second), pairing a million
// triangles into quads on one thread and on sixteen (the argument is the thread count), and preparing a
// level of about 100,000 triangles for queries and casting rays and closest points against it from
// every thread.
#include "assets/CAssets.h"
#include "framework/OrlTextScanner.h"
#include "geometry/CSkinVertex.h"
#include "scene/CMeshQueries.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// A wavy grid of (nSide + 1)^2 vertices, two triangles per cell.
CAssets::SMesh Grid(int nSide)
{
    CAssets::SMesh sMesh;
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    for (int y = 0; y <= nSide; ++y)
    {
        for (int x = 0; x <= nSide; ++x)
        {
            SMeshAssetVertex sVertex;
            const float fX = static_cast<float>(x) / static_cast<float>(nSide);
            const float fY = static_cast<float>(y) / static_cast<float>(nSide);
            sVertex.m_vecPosition = OrlVec3(fX, fY, 0.01f * static_cast<float>((x * 7 + y * 3) % 5));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTexCoords = OrlVec2(fX, fY);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            const int a = y * (nSide + 1) + x;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + nSide + 2, a, a + nSide + 2, a + nSide + 1});
        }
    }
    return sMesh;
}

// Writes the grid once per format into the temporary folder; the path of the file.
const std::string& MeshFile(const char* szName)
{
    static std::string s_strDvh;
    static std::string s_strObj;
    std::string& strPath = std::string(szName) == "dvh" ? s_strDvh : s_strObj;
    if (strPath.empty())
    {
        // 408 x 408 cells: about 333,000 triangles, a million corners.
        const CAssets::SMesh sMesh = Grid(408);
        strPath =
            (std::filesystem::temp_directory_path() / (std::string("dv_mesh_bench.") + szName)).string();
        CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, false);
    }
    return strPath;
}

void Read(benchmark::State& cState, const char* szFormat, bool bText)
{
    const std::string& strPath = MeshFile(szFormat);
    size_t nCorners = 0;
    for (auto _ : cState)
    {
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = strPath;
        OrlTextScanner cScanner;
        cScanner.SetReadIntsAsFloats(true);
        cScanner.SetSpaceDelimiter(true);
        cScanner.SetQuotesDelimitStrings(true);
        cScanner.Open(strPath.c_str());
        if (bText)
            CAssets::LoadDVHFile(cScanner, nullptr, sLod);
        else
            CAssets::LoadOBJFile(cScanner, nullptr, sLod);
        cScanner.Close();
        nCorners = sLod.m_vTriangles.size();
        benchmark::DoNotOptimize(sLod.m_vVertices.data());
    }
    cState.SetItemsProcessed(static_cast<int64_t>(cState.iterations()) * static_cast<int64_t>(nCorners));
}

void BM_ReadMeshText(benchmark::State& cState)
{
    Read(cState, "dvh", true);
}
BENCHMARK(BM_ReadMeshText)->Unit(benchmark::kMillisecond);

void BM_ReadObj(benchmark::State& cState)
{
    Read(cState, "obj", false);
}
BENCHMARK(BM_ReadObj)->Unit(benchmark::kMillisecond);

void BM_QuadifyMillionTriangles(benchmark::State& cState)
{
    // 707 x 707 cells: about a million triangles.
    const CAssets::SMesh sMesh = Grid(707);
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        SMeshInfo::SLod sLod = sMesh.m_vLods[0];
        CAssets::QuadifyMesh(&sLod);
        benchmark::DoNotOptimize(sLod.m_vQuads.data());
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_QuadifyMillionTriangles)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrepareLevelForQueries(benchmark::State& cState)
{
    InstallMeshQueries();
    // 224 x 224 cells: about 100,000 triangles.
    const CAssets::SMesh sSource = Grid(224);
    for (auto _ : cState)
    {
        CAssets::SMesh sMesh = sSource;
        sMesh.PrepareForOctree(0);
        // The scene is built on the first query.
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        benchmark::DoNotOptimize(sMesh.RayIntersectsOctree(
            OrlRay(OrlVec3(0.5f, 0.5f, 1.0f), OrlVec3(0, 0, -1)), cVertex, cExtra, false));
    }
}
BENCHMARK(BM_PrepareLevelForQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueryPreparedLevel(benchmark::State& cState)
{
    InstallMeshQueries();
    CAssets::SMesh sMesh = Grid(224);
    sMesh.PrepareForOctree(0);
    constexpr int c_nQueries = 100000;
    for (auto _ : cState)
    {
        int nHits = 0;
#pragma omp parallel for reduction(+ : nHits)
        for (int i = 0; i < c_nQueries; ++i)
        {
            const float fX = static_cast<float>(i % 317) / 317.0f;
            const float fY = static_cast<float>(i % 271) / 271.0f;
            CSkinVertex cVertex;
            CSkinVertexExtra cExtra;
            nHits += sMesh.RayIntersectsOctree(OrlRay(OrlVec3(fX, fY, 1.0f), OrlVec3(0, 0, -1)), cVertex,
                                               cExtra, false)
                         ? 1
                         : 0;
        }
        benchmark::DoNotOptimize(nHits);
    }
    cState.SetItemsProcessed(static_cast<int64_t>(cState.iterations()) * c_nQueries);
}
BENCHMARK(BM_QueryPreparedLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
