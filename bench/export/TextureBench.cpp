// Export texture preparation on all cores: a 2048 x 2048 colour map loaded from a PNG file, adjusted
// (contrast, saturation, tint, linearisation) and written as PNG; an export's sixteen such maps, which
// run several at once; the same without the file codecs (a generated gradient, adjusted); and DDS
// compression with its mip chain. Items are pixels. Reading a PNG file runs on one thread and bounds the
// figure of a single map; noise maps cost what the noise layer costs.
#include "export/core/ExportTextures.h"
#include "geometry/CTreeGeometry.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace
{
// Measures how long an export takes to prepare its textures, through LoadTexture, SaveTexture and
// RunTextureJobs. Three of the four loops start from the material of AdjustedMaterial, two of them
// with the PNG file of WriteSource as its colour map, and the DDS loop fills a pixel buffer by
// hand and only saves it. Sources and settings are made before the timed loop, and each round
// overwrites the output of the round before. Files lie in a QTemporaryDir that goes away when its
// benchmark returns.
constexpr int c_nSize = 2048;

std::string WriteSource(const QTemporaryDir& cDir)
{
    const std::string strPath = cDir.filePath("source.png").toStdString();
    FIBITMAP* pBitmap = FreeImage_Allocate(c_nSize, c_nSize, 24);
    for (int y = 0; y < c_nSize; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < c_nSize; ++x)
        {
            // The casts keep the low eight bits, so each channel wraps in its own pattern: at x =
            // 100, y = 50 red is 86, green is 350 - 256 = 94 and blue is 250. The FI_RGBA offsets
            // follow FreeImage's channel order on the platform.
            pLine[3 * x + FI_RGBA_RED] = static_cast<BYTE>(x ^ y);
            pLine[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(x * 3 + y);
            pLine[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(y * 5);
        }
    }
    FreeImage_Save(FIF_PNG, pBitmap, strPath.c_str(), PNG_Z_BEST_SPEED);
    FreeImage_Unload(pBitmap);
    return strPath;
}

CAssets::SMaterial AdjustedMaterial()
{
    CAssets::SMaterial sMaterial;
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bark_Mat";
    CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[MAP_COLOR];
    sMap.m_vecColor = OrlVec3(0.9f, 0.8f, 0.7f);
    sMap.m_fTexContrast = 0.2f;
    sMap.m_fTexSaturation = -0.3f;
    sMap.m_fTexRed = 0.05f;
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR, true);
    return sMaterial;
}

void BM_TexturePrepareFilePng(benchmark::State& state)
{
    QTemporaryDir cDir;
    CAssets::SMaterial sMaterial = AdjustedMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = WriteSource(cDir);
    const std::string strOut = cDir.filePath("out.png").toStdString();
    CTreeGeometry cGeometry;
    for (auto _ : state)
    {
        // Declared inside the loop, so that no round starts from the pixels of the one before.
        STextureData sData;
        LoadTexture(cGeometry, sMaterial, MAP_COLOR, false, sData);
        SaveTexture(strOut, false, sData, true, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN);
    }
    state.SetItemsProcessed(state.iterations() * c_nSize * c_nSize);
}
BENCHMARK(BM_TexturePrepareFilePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturePrepareExportPng(benchmark::State& state)
{
    constexpr int c_nMaps = 16;
    QTemporaryDir cDir;
    CAssets::SMaterial sMaterial = AdjustedMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = WriteSource(cDir);
    CTreeGeometry cGeometry;
    std::vector<STextureJob> vJobs(c_nMaps);
    for (int i = 0; i < c_nMaps; ++i)
    {
        vJobs[i].m_sMaterial = sMaterial;
        vJobs[i].m_eLayer = MAP_COLOR;
        // Each job has its own file, out0.png to out15.png, since jobs running at once must not
        // write to the same one; all of them read the one source.
        vJobs[i].m_strFile = cDir.filePath(QString("out%1.png").arg(i)).toStdString();
        vJobs[i].m_bToSrgb = true;
    }
    for (auto _ : state)
    {
        RunTextureJobs(cGeometry, vJobs);
        if (!vJobs.back().m_bSaved)
        {
            state.SkipWithError("a texture was not written");
            break;
        }
    }
    // The 64-bit iteration count stands first and keeps the product in 64 bits: a round is
    // 67,108,864 pixels, so 32 rounds would already overflow an int.
    state.SetItemsProcessed(state.iterations() * c_nMaps * c_nSize * c_nSize);
}
BENCHMARK(BM_TexturePrepareExportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureAdjustGenerated(benchmark::State& state)
{
    CAssets::SMaterial sMaterial = AdjustedMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    CTreeGeometry cGeometry;
    for (auto _ : state)
    {
        STextureData sData;
        LoadTexture(cGeometry, sMaterial, MAP_COLOR, false, sData);
        benchmark::DoNotOptimize(sData.m_vecPixels.data());
    }
    // Counts 1024 x 1024 pixels a round, not c_nSize squared, so the rate is right only while
    // LoadTexture generates maps of that size.
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_TextureAdjustGenerated)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureSaveDds(benchmark::State& state)
{
    QTemporaryDir cDir;
    STextureData sData;
    sData.m_nWidth = 1024;
    sData.m_nHeight = 1024;
    sData.m_nChannels = 4;
    // The length must equal width x height x channels as set above, here 4,194,304 values; change
    // them together.
    sData.m_vecPixels.assign(std::size_t(1024) * 1024 * 4, 0.5f);
    const std::string strOut = cDir.filePath("out.dds").toStdString();
    for (auto _ : state)
        SaveTexture(strOut, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO);
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_TextureSaveDds)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
