// Texture preparation: a 4096 x 4096 colour file with a 4096 x 4096 alpha file, packed with its whole
// level chain (target: under a second on 16 cores), and a generated 1024 x 1024 noise map (target:
// under 100 ms). The argument is the thread count. The files are written once, uncompressed (TGA), so
// that decoding does not stand for the work measured.
#include "assets/CTextureStreamer.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <string>

namespace
{
std::string WritePicture(const char* szName, int nSeed)
{
    const std::string strPath = std::string("/tmp/dv-texture-bench-") + szName + ".tga";
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb"))
    {
        std::fclose(pFile);
        return strPath;
    }
    FIBITMAP* pBitmap = FreeImage_Allocate(4096, 4096, 32);
    for (int y = 0; y < 4096; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < 4096 * 4; ++x)
            pLine[x] = static_cast<BYTE>((x * 7 + y * 13 + nSeed) & 0xff);
    }
    FreeImage_Save(FIF_TARGA, pBitmap, strPath.c_str(), 0);
    FreeImage_Unload(pBitmap);
    return strPath;
}

void BM_PrepareFilePair4096(benchmark::State& cState)
{
    const std::string strColour = WritePicture("colour", 1);
    const std::string strAlpha = WritePicture("alpha", 2);
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        STextureLoad sRequest;
        sRequest.m_strFilename = strColour;
        sRequest.m_strFilename2 = strAlpha;
        sRequest.m_nMaxResolution = 4096;
        CTextureStreamer::ActualLoad(sRequest);
        benchmark::DoNotOptimize(sRequest.m_pPixels);
        delete[] sRequest.m_pPixels;
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_PrepareFilePair4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrepareGeneratedNoise1024(benchmark::State& cState)
{
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        STextureLoad sRequest;
        sRequest.m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
        sRequest.m_nMaxResolution = 1024;
        CTextureStreamer::ActualLoad(sRequest);
        benchmark::DoNotOptimize(sRequest.m_pPixels);
        delete[] sRequest.m_pPixels;
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_PrepareGeneratedNoise1024)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
