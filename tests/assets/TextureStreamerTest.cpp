#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TgaBytes.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <QSettings>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
STextureLoad Request(EGlTextures eKind, const std::string& strFile = {}, const std::string& strFile2 = {})
{
    STextureLoad sLoad;
    sLoad.m_eTextures = eKind;
    sLoad.m_eLayer = CAssets::SlotColorLayer(eKind);
    sLoad.m_eLayer2 = CAssets::SlotAlphaLayer(eKind);
    sLoad.m_strFilename = strFile;
    sLoad.m_strFilename2 = strFile2;
    return sLoad;
}

std::uint8_t Byte(std::uint32_t uiWord, int nByte)
{
    std::uint8_t aBytes[4];
    std::memcpy(aBytes, &uiWord, 4);
    return aBytes[nByte];
}
} // namespace

TEST(TextureStreamerTest, ARequestNamingNothingGetsItsKindsPlaceholder)
{
    const struct
    {
        EGlTextures eKind;
        std::uint32_t uiWord;
    } aCases[] = {{GL_TEXTURES_COLOR_OPACITY, 0xFFFFFFFFu},
                  {GL_TEXTURES_NORMAL_GLOSS, 0xFF8080FFu},
                  {GL_TEXTURES_CUSTOM_AO, 0xFFFFFFFFu},
                  {GL_TEXTURES_CUSTOM2_HEIGHT, 0x80FFFFFFu}};
    for (const auto& c : aCases)
    {
        CTextureStreamer cStreamer;
        STextureLoad sLoad = Request(c.eKind);
        // Pixels given with a request that names nothing are replaced.
        sLoad.m_vPixels.assign(4, 0x12345678u);
        cStreamer.Load(sLoad, false);
        EXPECT_EQ(sLoad.m_fTextureWidth, 16.0f);
        EXPECT_EQ(sLoad.m_fTextureHeight, 16.0f);
        ASSERT_EQ(sLoad.m_vPixels.size(), CTextureStreamer::c_uiPlaceholderWords);
        EXPECT_TRUE(std::all_of(sLoad.m_vPixels.begin(), sLoad.m_vPixels.end(),
                                [&c](std::uint32_t w) { return w == c.uiWord; }));
        EXPECT_FALSE(sLoad.m_bLoaded);
        EXPECT_EQ(cStreamer.PendingCount(), 0u);
    }
    // The flat normal's bytes in memory: blue 0xFF, green 0x80, red 0x80, alpha 0xFF.
    EXPECT_EQ(Byte(0xFF8080FFu, 0), 0xFF);
    EXPECT_EQ(Byte(0xFF8080FFu, 2), 0x80);
    EXPECT_EQ(Byte(0xFF8080FFu, 3), 0xFF);
}

TEST(TextureStreamerTest, QueuedRequestsKeepTheirOwnPlaceholderAndComeOutByPriority)
{
    dvtest::TempDir cDir;
    const std::string strA = cDir.WriteFile("a.tga", dvtest::SolidTgaBytes(16, 16, 1, 2, 3, 255));
    CTextureStreamer cStreamer;
    // Kinds 3, 0, 1 (kind 1 naming two files, then one more kind-1 with one file) arrive in that order.
    STextureLoad aLoads[] = {Request(GL_TEXTURES_SUBSURFACE, strA), Request(GL_TEXTURES_COLOR_OPACITY, strA),
                             Request(GL_TEXTURES_NORMAL_GLOSS, strA, strA),
                             Request(GL_TEXTURES_NORMAL_GLOSS, strA)};
    aLoads[0].m_vPixels.assign(256, 0xFF0000FFu);
    for (std::size_t i = 0; i < 4; ++i)
    {
        aLoads[i].m_uiMaterialId = static_cast<std::uint32_t>(i);
        cStreamer.Load(aLoads[i], false);
    }
    // A request with its own pixels keeps them; the others get the placeholder.
    EXPECT_EQ(aLoads[0].m_vPixels.size(), 256u);
    EXPECT_EQ(aLoads[0].m_vPixels[0], 0xFF0000FFu);
    EXPECT_EQ(aLoads[1].m_vPixels.size(), CTextureStreamer::c_uiPlaceholderWords);
    EXPECT_EQ(cStreamer.PendingCount(), 4u);

    std::vector<std::uint32_t> vOrder;
    STextureLoad sResult;
    while (cStreamer.CheckLoad(sResult))
    {
        vOrder.push_back(sResult.m_uiMaterialId);
        EXPECT_TRUE(sResult.m_bLoaded);
        EXPECT_FALSE(sResult.m_bFailed);
    }
    EXPECT_EQ(vOrder, (std::vector<std::uint32_t>{1, 3, 2, 0}));
    EXPECT_EQ(cStreamer.PendingCount(), 0u);
}

TEST(TextureStreamerTest, TheFractionDoneFollowsThePendingCount)
{
    dvtest::TempDir cDir;
    const std::string strA = cDir.WriteFile("a.tga", dvtest::SolidTgaBytes(16, 16, 1, 2, 3, 255));
    const struct
    {
        int nPending;
        float fFraction;
    } aCases[] = {{0, 1.0f}, {1, 0.980198f}, {10, 0.818182f}, {50, 0.333333f}, {100, 0.0f}, {130, 0.0f}};
    for (const auto& c : aCases)
    {
        CAssets cAssets;
        for (int i = 0; i < c.nPending; ++i)
        {
            STextureLoad sLoad = Request(GL_TEXTURES_COLOR_OPACITY, strA);
            cAssets.GetStreamer().Load(sLoad, false);
        }
        float fFraction = -1.0f;
        EXPECT_FALSE(cAssets.IsLoadingTextures(&fFraction));
        EXPECT_NEAR(fFraction, c.fFraction, 1e-5f) << c.nPending;
        EXPECT_FALSE(cAssets.IsLoadingTextures());
    }
}

TEST(TextureStreamerTest, PreparationSizesPacksAndMipmaps)
{
    dvtest::TempDir cDir;
    // The colour map 1500 x 1000, the alpha map's red channel 100 everywhere.
    const std::string strLarge =
        cDir.WriteFile("large.tga", dvtest::SolidTgaBytes(1500, 1000, 10, 20, 30, 255));
    const std::string strSmall = cDir.WriteFile("small.tga", dvtest::SolidTgaBytes(300, 200, 0, 0, 100, 7));
    const struct
    {
        std::string strFile;
        std::string strFile2;
        int nLimit;
        float fWidth;
        float fHeight;
    } aCases[] = {{strLarge, strSmall, 1024, 1024.0f, 1024.0f},
                  {strSmall, {}, 1024, 512.0f, 256.0f},
                  {{}, strSmall, 128, 128.0f, 128.0f},
                  {strLarge, {}, 0, 2048.0f, 1024.0f}};
    for (const auto& c : aCases)
    {
        STextureLoad sLoad = Request(GL_TEXTURES_SPECULAR_METALLIC, c.strFile, c.strFile2);
        sLoad.m_nMaxResolution = c.nLimit;
        CTextureStreamer().Load(sLoad, true);
        EXPECT_TRUE(sLoad.m_bLoaded);
        ASSERT_EQ(sLoad.m_fTextureWidth, c.fWidth) << c.strFile << " " << c.nLimit;
        ASSERT_EQ(sLoad.m_fTextureHeight, c.fHeight);
        // Every level down to the first with a side of 1.
        std::size_t uiWords = 0;
        for (auto w = std::size_t(c.fWidth), h = std::size_t(c.fHeight); w >= 1 && h >= 1; w /= 2, h /= 2)
            uiWords += w * h;
        EXPECT_EQ(sLoad.m_vPixels.size(), uiWords);
        const std::uint32_t uiFirst = sLoad.m_vPixels.front();
        EXPECT_EQ(Byte(uiFirst, 0), c.strFile.empty() ? 0xFF : (c.strFile == strLarge ? 10 : 0));
        EXPECT_EQ(Byte(uiFirst, 3), c.strFile2.empty() ? 0xFF : 100);
        EXPECT_EQ(sLoad.m_vPixels.back(), uiFirst);
        if (!c.strFile2.empty())
        {
            EXPECT_FLOAT_EQ(sLoad.m_fMin, 100.0f / 255.0f);
            EXPECT_FLOAT_EQ(sLoad.m_fMax, 100.0f / 255.0f);
            EXPECT_EQ(sLoad.m_fWidth2, 300.0f);
            EXPECT_EQ(sLoad.m_fHeight2, 200.0f);
        }
    }
}

TEST(TextureStreamerTest, UnreadableMapsAreReportedAndTheRestIsPrepared)
{
    dvtest::TempDir cDir;
    const std::string strGood = cDir.WriteFile("good.tga", dvtest::SolidTgaBytes(32, 32, 1, 2, 3, 255));
    const std::string strText = cDir.WriteFile("text.png", "this is not a picture");
    for (const std::string& strBad : {strText, cDir.File("missing.png")})
    {
        STextureLoad sLoad = Request(GL_TEXTURES_COLOR_OPACITY, strBad, strGood);
        CTextureStreamer().Load(sLoad, true);
        EXPECT_TRUE(sLoad.m_bFailed) << strBad;
        EXPECT_FALSE(sLoad.m_bFailed2);
        EXPECT_EQ(sLoad.m_fTextureWidth, 32.0f);
        EXPECT_FALSE(sLoad.m_vPixels.empty());
    }
}

TEST(MaterialTextureTest, TheResolutionChoosesTheLargestSize)
{
    QSettings cSettings;
    cSettings.remove("preferences/m_nMaxTextureResolution");
    const struct
    {
        int nResolution;
        int nSize;
    } aCases[] = {{0, 2048}, {2, 4096}, {3, 2048}, {4, 1024}, {5, 512}, {6, 256}, {9, 2048}, {-1, 2048}};
    for (const auto& c : aCases)
        EXPECT_EQ(CAssets::MaxTextureResolution(c.nResolution), c.nSize) << c.nResolution;
    cSettings.setValue("preferences/m_nMaxTextureResolution", 1024);
    EXPECT_EQ(CAssets::MaxTextureResolution(0), 1024);
    EXPECT_EQ(CAssets::MaxTextureResolution(7), 1024);
    EXPECT_EQ(CAssets::MaxTextureResolution(5), 512);
    cSettings.remove("preferences/m_nMaxTextureResolution");
}

TEST(MaterialTextureTest, SrgbColoursBecomeLinear)
{
    const OrlVec3 vec = sRgbToLinear(OrlVec3(0.04045f, 0.5f, 1.0f));
    EXPECT_NEAR(vec.x, 0.00313f, 1e-5f);
    EXPECT_NEAR(vec.y, 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(vec.z, 1.0f);
    EXPECT_EQ(sRgbToLinear(OrlVec3(0.0f, 0.0f, 0.0f)).x, 0.0f);
}

TEST(MaterialTextureTest, ReloadMarksEveryMapAndRedraws)
{
    CAssets cAssets;
    cAssets.MakeNewMaterial("Bark", 3);
    CAssets::SMaterial* pMaterial = cAssets.FindMaterial(3);
    ASSERT_NE(pMaterial, nullptr);
    for (auto& sMap : pMaterial->m_aMaps)
        sMap.m_uiLoadState = 0;
    dvtest::SysApp().Clear();
    cAssets.ReloadMaterialMaps(3);
    for (const auto& sMap : pMaterial->m_aMaps)
        EXPECT_EQ(sMap.m_uiLoadState, CAssets::SMaterial::SMap::LOAD_REGENERATE);
    cAssets.ReloadMaterialMaps(99);
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 2);
}

TEST(TextureStreamerTest, PreparationGivesTheSameWordsOnAnyNumberOfThreads)
{
    dvtest::TempDir cDir;
    std::vector<std::uint8_t> vPixels;
    for (unsigned int y = 0; y < 200; ++y)
        for (unsigned int x = 0; x < 300; ++x)
            vPixels.insert(vPixels.end(),
                           {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                            static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + y)});
    const std::string strPath = cDir.WriteFile("gradient.tga", dvtest::TgaBytes(300, 200, 4, vPixels));
    std::vector<STextureLoad> vResults;
    for (const int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        STextureLoad sLoad = Request(GL_TEXTURES_COLOR_OPACITY, strPath, strPath);
        sLoad.m_nChannel2 = 4;
        CTextureStreamer::ActualLoad(sLoad);
        vResults.push_back(sLoad);
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(vResults[0].m_vPixels, vResults[1].m_vPixels);
    EXPECT_EQ(vResults[0].m_fAverage, vResults[1].m_fAverage);
    EXPECT_EQ(vResults[0].m_fMin, 0.0f);
    EXPECT_EQ(vResults[0].m_fMax, 1.0f);
    EXPECT_GT(vResults[0].m_fAverage, 0.3f);
    EXPECT_LT(vResults[0].m_fAverage, 0.7f);
}
