// Loading a mesh asset level from a 100,000-triangle OBJ file: reading, orientation, clean-up,
// scaling, tangent frames, distance scales and the unwrapped-UV pass (target: under a second on 16
// cores). The argument is the thread count.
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
} // namespace
