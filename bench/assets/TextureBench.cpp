// Texture preparation: a 4096 x 4096 colour file with a 4096 x 4096 alpha file, packed with its whole
// level chain (target: under a second on 16 cores), and a generated 1024 x 1024 noise map (target:
// under 100 ms); and the same kind of file pair through the streamer's worker queue, from Load to the
// collected result. The argument is the thread count. The files are written once, uncompressed (TGA),
// so that decoding does not stand for the work measured.
#include "assets/CTextureStreamer.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// An uncompressed 32-bit TGA of a gradient, written once per run into the temporary folder.
std::string WriteTga(const std::string& strName, unsigned int uiSide)
{
    const std::string strPath = (std::filesystem::temp_directory_path() / strName).string();
    std::vector<std::uint8_t> vBytes(18, 0);
    vBytes[2] = 2;
    vBytes[12] = static_cast<std::uint8_t>(uiSide & 0xFF);
    vBytes[13] = static_cast<std::uint8_t>(uiSide >> 8);
    vBytes[14] = vBytes[12];
    vBytes[15] = vBytes[13];
    vBytes[16] = 32;
    vBytes[17] = 8;
    vBytes.reserve(18 + std::size_t(uiSide) * uiSide * 4);
    for (unsigned int y = 0; y < uiSide; ++y)
        for (unsigned int x = 0; x < uiSide; ++x)
            vBytes.insert(vBytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(x ^ y), 255});
    std::ofstream(strPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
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
        benchmark::DoNotOptimize(sRequest.m_vPixels.data());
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
        benchmark::DoNotOptimize(sRequest.m_vPixels.data());
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_PrepareGeneratedNoise1024)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StreamGradientPair4096(benchmark::State& cState)
{
    static const std::string s_strColor = WriteTga("dv_bench_color.tga", 4096);
    static const std::string s_strAlpha = WriteTga("dv_bench_alpha.tga", 4096);
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    CTextureStreamer cStreamer;
    for (auto _ : cState)
    {
        STextureLoad sLoad;
        sLoad.m_eTextures = GL_TEXTURES_COLOR_OPACITY;
        sLoad.m_strFilename = s_strColor;
        sLoad.m_strFilename2 = s_strAlpha;
        sLoad.m_nChannel2 = 4;
        sLoad.m_nMaxResolution = 4096;
        cStreamer.Load(sLoad, false);
        STextureLoad sResult;
        while (!cStreamer.CheckLoad(sResult))
            std::this_thread::yield();
        benchmark::DoNotOptimize(sResult.m_vPixels.data());
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_StreamGradientPair4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
