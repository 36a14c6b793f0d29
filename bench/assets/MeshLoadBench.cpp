// Loading a mesh asset level from a 100,000-triangle OBJ file: reading, orientation, clean-up,
// scaling, tangent frames, distance scales and the unwrapped-UV pass (target: under a second on 16
// cores; the argument is the thread count); and the clean-up alone of a million triangles.
#include "assets/CAssets.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <string>

namespace
{
// A 224 x 224 grid of quads split into triangles (100,352 triangles) with normals and coordinates.
std::string WriteGrid()
{
    const std::string strPath = "/tmp/dv-mesh-load-bench.obj";
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb"))
    {
        std::fclose(pFile);
        return strPath;
    }
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return strPath;
    const int nSide = 224;
    for (int y = 0; y <= nSide; ++y)
        for (int x = 0; x <= nSide; ++x)
            std::fprintf(pFile, "v %g %g %g\n", x * 0.1, y * 0.1, 0.01 * ((x * 7 + y * 3) % 11));
    for (int y = 0; y <= nSide; ++y)
        for (int x = 0; x <= nSide; ++x)
            std::fprintf(pFile, "vt %g %g\n", x / static_cast<double>(nSide), y / static_cast<double>(nSide));
    std::fprintf(pFile, "vn 0 0 1\n");
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            const int a = y * (nSide + 1) + x + 1;
            const int b = a + 1;
            const int c = a + nSide + 2;
            const int d = a + nSide + 1;
            std::fprintf(pFile, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, c, c);
            std::fprintf(pFile, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, c, c, d, d);
        }
    }
    std::fclose(pFile);
    return strPath;
}

void BM_LoadMeshObj100k(benchmark::State& cState)
{
    const std::string strPath = WriteGrid();
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    CAssets cAssets;
    cAssets.MakeNewMesh("Grid", 1);
    CAssets::SMesh& sMesh = cAssets.Meshes()[0];
    sMesh.m_vLods[0].m_strFilename = strPath;
    for (auto _ : cState)
        benchmark::DoNotOptimize(cAssets.LoadMesh(&sMesh, 0));
    cState.counters["triangles"] = static_cast<double>(sMesh.m_vLods[0].m_vTriangles.size() / 3);
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_LoadMeshObj100k)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clean-up of a level just read: a 1000 x 500 grid of quads split into 1,000,000 triangles, every
// tenth of them made degenerate (a repeated corner), with orientation and fixed windings (target: well
// under a second; dropping the faces one at a time took minutes).
void BM_PrepareLevel1M(benchmark::State& cState)
{
    const int nColumns = 1000;
    const int nRows = 500;
    CAssets::SMesh sSource;
    sSource.m_bFixWinding = true;
    sSource.m_nOrient = 1;
    SMeshInfo::SLod& sLevel = sSource.m_vLods[0];
    for (int y = 0; y <= nRows; ++y)
    {
        for (int x = 0; x <= nColumns; ++x)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(0.1f * static_cast<float>(x), 0.1f * static_cast<float>(y),
                                            0.01f * static_cast<float>((x * 7 + y * 3) % 11));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(x) / nColumns, static_cast<float>(y) / nRows);
            sLevel.m_vVertices.push_back(sVertex);
        }
    }
    sLevel.m_vTriangles.reserve(static_cast<std::size_t>(6 * nColumns * nRows));
    std::size_t uiDegenerate = 0;
    for (int y = 0; y < nRows; ++y)
    {
        for (int x = 0; x < nColumns; ++x)
        {
            const int a = y * (nColumns + 1) + x;
            const int b = a + 1;
            const int c = a + nColumns + 2;
            const int d = a + nColumns + 1;
            const int aaTriangles[2][3] = {{a, b, c}, {a, c, d}};
            for (const int(&p)[3] : aaTriangles)
            {
                const bool bDegenerate = (sLevel.m_vTriangles.size() / 3) % 10 == 9;
                uiDegenerate += bDegenerate ? 1 : 0;
                sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(),
                                           {p[0], p[1], bDegenerate ? p[1] : p[2]});
            }
        }
    }
    const std::size_t uiTriangles = sLevel.m_vTriangles.size() / 3;
    CAssets::SMesh sMesh;
    for (auto _ : cState)
    {
        cState.PauseTiming();
        sMesh = sSource;
        cState.ResumeTiming();
        benchmark::DoNotOptimize(CAssets::PrepareReadLevel(sMesh, 0));
    }
    cState.counters["triangles"] = static_cast<double>(uiTriangles);
    cState.counters["degenerate"] = static_cast<double>(uiDegenerate);
    cState.counters["kept"] = static_cast<double>(sMesh.m_vLods[0].m_vTriangles.size() / 3);
}
BENCHMARK(BM_PrepareLevel1M)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
