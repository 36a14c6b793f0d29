// Preparing a packed material texture at once: a 4096 x 4096 colour file and a same-sized alpha file read,
// packed into words and mipmapped (CTextureStreamer::ActualLoad). The argument is the thread count.
#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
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
    static const std::string s_strColor = WriteTga("dv_bench_color.tga", 4096);
    static const std::string s_strAlpha = WriteTga("dv_bench_alpha.tga", 4096);
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        STextureLoad sLoad;
        sLoad.m_eTextures = GL_TEXTURES_COLOR_OPACITY;
        sLoad.m_nMaxResolution = 4096;
        sLoad.m_strFilename = s_strColor;
        sLoad.m_strFilename2 = s_strAlpha;
        CTextureStreamer::ActualLoad(sLoad);
        benchmark::DoNotOptimize(sLoad.m_vPixels.data());
    }
}
BENCHMARK(BM_PrepareFilePair4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
