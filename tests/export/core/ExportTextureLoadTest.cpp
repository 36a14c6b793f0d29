/*
 * Loads material maps from image files written on the spot, or generates them, and checks the
 * resulting float pixels, sizes and messages. The helpers write an image, give a material with
 * neutral settings and find a pixel in the result, so a test changes just the setting it is about.
 * Requests pass layers and output buffers as parallel lists, and one size is shared by the maps of
 * a request. The boolean argument decides whether a map without image is filled with a constant or
 * makes the load fail. Messages collect in one shared application object, which has to be cleared
 * before a check on them.
 */
#include "export/core/ExportTextures.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/PictureBytes.h"
#include "tests/support/framework/TgaBytes.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using SMap = CAssets::SMaterial::SMap;

// An 8-bit image file of the size, each pixel from the function (x, y from the bottom) as R, G, B, A
// bytes; written with the image library, which the loader also reads with.
std::string WriteImage(const dvtest::TempDir& cDir, const std::string& strName, int nWidth, int nHeight,
                       const std::function<std::uint32_t(int, int)>& fnPixel, int nBpp = 32)
{
    // The pixel loop below writes whole bytes per channel, so only 24 and 32 bits per pixel fit
    // it.
    FIBITMAP* pBitmap = FreeImage_Allocate(nWidth, nHeight, nBpp);
    for (int y = 0; y < nHeight; ++y)
    {
        // The library stores the bottom row first, which is why y counts from the bottom.
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < nWidth; ++x)
        {
            const std::uint32_t uiRgba = fnPixel(x, y);
            BYTE* p = pLine + x * (nBpp / 8);
            // The channel positions in memory depend on the platform's byte order, so the
            // library's index constants are used instead of 0 to 3.
            p[FI_RGBA_RED] = static_cast<BYTE>(uiRgba >> 24);
            p[FI_RGBA_GREEN] = static_cast<BYTE>(uiRgba >> 16);
            p[FI_RGBA_BLUE] = static_cast<BYTE>(uiRgba >> 8);
            if (nBpp == 32)
                p[FI_RGBA_ALPHA] = static_cast<BYTE>(uiRgba);
        }
    }
    const std::string strPath = cDir.File(strName);
    // The file format follows from the extension of the name. This is an EXPECT because the ASSERT
    // macros return without a value, which a function returning a string cannot do; the path is
    // returned even when saving failed.
    EXPECT_TRUE(FreeImage_Save(FreeImage_GetFIFFromFilename(strPath.c_str()), pBitmap, strPath.c_str(), 0));
    FreeImage_Unload(pBitmap);
    return strPath;
}

// Packs an opaque grey in the R, G, B, A order that WriteImage unpacks: Grey(100) is 0x646464FF.
// The value must lie in 0 to 255, as higher bits would spill into the neighbouring channel.
std::uint32_t Grey(int nValue)
{
    const auto v = static_cast<std::uint32_t>(nValue);
    return (v << 24) | (v << 16) | (v << 8) | 0xFFu;
}

// A material whose maps carry no adjustment: plain white constants, nothing linearised.
CAssets::SMaterial PlainMaterial(const std::string& strName = "Bark")
{
    CAssets::SMaterial sMaterial;
    // An ordinary id, unlike those of the rendered materials that are exempt from the size limit.
    sMaterial.m_nId = 1;
    sMaterial.m_strName = strName;
    for (SMap& sMap : sMaterial.m_aMaps)
    {
        // The constant multiplies the image, so white leaves the pixels as they are.
        sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMap.m_nTexSource = MAP_SOURCE_RGB;
        // Assigning the whole word also clears the invert, normalise and to-linear flags that a
        // default might set.
        sMap.m_uiFlags = SMap::FLAG_ENABLED;
        sMap.m_strTexFilename.clear();
    }
    return sMaterial;
}

// Points at the first channel of a pixel. Rows follow each other without gaps and channels are
// interleaved: with width 8 and 3 channels, pixel (3, 2) starts at (2 * 8 + 3) * 3 = 57. There is
// no range check, so the buffer must be loaded and x and y inside it; the pointer ends with the
// next change to the vector.
const float* Pixel(const STextureData& sData, int x, int y)
{
    return sData.m_vecPixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(sData.m_nWidth) +
            static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(sData.m_nChannels);
}

// The framework makes a new fixture for each test, so files and options set in one test do not
// reach the next.
class ExportTextureLoad : public testing::Test
{
protected:
    // The message log outlives a single test, so leftovers would otherwise satisfy a later
    // Contains.
    void SetUp() override { dvtest::SysApp().Clear(); }

    dvtest::TempDir m_cDir;
    CTreeGeometry m_cGeometry;
};
} // namespace

// Width and height are each the largest among the maps, here 512 from one and 1000 from the other.
// A limit of 256 scales by 256 / 1000, so 512 becomes 131. Game mode then rounds up to powers of
// two, 131 to 256 and 1000 to 1024. The order matters: rounding before limiting would give 128 x
// 256 in the third case instead of 256 x 256.
TEST_F(ExportTextureLoad, CommonSizeFollowsTheLargestMapsTheLimitAndPowersOfTwo)
{
    const std::string strWide = WriteImage(m_cDir, "wide.png", 512, 256, [](int, int) { return Grey(100); });
    const std::string strTall = WriteImage(m_cDir, "tall.png", 300, 1000, [](int, int) { return Grey(200); });
    const struct
    {
        const char* m_pszMaterial;
        int m_nId;
        int m_nMaxResolution;
        bool m_bGame;
        int m_nWidth;
        int m_nHeight;
    } aCases[] = {
        {"Bark", 1, -1, false, 512, 1000},
        {"Bark", 1, 256, false, 131, 256},
        {"Bark", 1, 256, true, 256, 256},
        {"Bark", 1, -1, true, 512, 1024},
        // Rendered maps (billboard and atlas materials of every atlas) keep their own size.
        {"Tree_Billboard_Mat", 9999, 256, true, 512, 1000},
        {"Tree_Mat", 12345, 256, true, 512, 1000},
        {"TreeLeaves_Opaque_Mat", 12355, 256, true, 512, 1000},
        {"TreeLeaves_TwoSided_Mat", 23466, 256, true, 512, 1000},
        // Neighbours of the atlas series are ordinary materials.
        {"Bark", 12346, 256, true, 256, 256},
        {"Bark", 23457, 256, true, 256, 256},
    };
    for (const auto& sCase : aCases)
    {
        // New for each case, so that the options of the previous row cannot linger.
        CTreeGeometry cGeometry;
        cGeometry.m_sOptions.TextureMaxResolution = sCase.m_nMaxResolution;
        cGeometry.m_sOptions.GameMode = sCase.m_bGame;
        CAssets::SMaterial sMaterial = PlainMaterial(sCase.m_pszMaterial);
        sMaterial.m_nId = sCase.m_nId;
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strWide;
        sMaterial.m_aMaps[MAP_GLOSS].m_strTexFilename = strTall;
        STextureData sColor;
        STextureData sGloss;
        // The n-th buffer receives the n-th layer. Both must come out at the same size although
        // their files differ.
        ASSERT_TRUE(
            LoadTexturesToSameSize(cGeometry, sMaterial, {MAP_COLOR, MAP_GLOSS}, false, {&sColor, &sGloss}));
        for (const STextureData* pData : {&sColor, &sGloss})
        {
            EXPECT_EQ(pData->m_nWidth, sCase.m_nWidth)
                << sCase.m_pszMaterial << " " << sCase.m_nId << " " << sCase.m_nMaxResolution;
            EXPECT_EQ(pData->m_nHeight, sCase.m_nHeight)
                << sCase.m_pszMaterial << " " << sCase.m_nId << " " << sCase.m_nMaxResolution;
            // The files have an alpha channel, but a plain load delivers three channels.
            EXPECT_EQ(pData->m_nChannels, 3);
            EXPECT_EQ(pData->m_vecPixels.size(),
                      std::size_t(3) * std::size_t(sCase.m_nWidth * sCase.m_nHeight));
        }
        // Resampling keeps a flat image flat.
        EXPECT_NEAR(Pixel(sGloss, sGloss.m_nWidth / 2, sGloss.m_nHeight / 2)[0], 200.0f / 255.0f, 0.01f);
    }

    // A request without layers is a 4 x 4 nothing that succeeds.
    EXPECT_TRUE(LoadTexturesToSameSize(m_cGeometry, PlainMaterial(), {}, false, {}));
}

// A generated map of a kind that makes no picture (a library record set past the load's check) is a map
// without image, named in a warning, never a copy from a picture that is not there.
TEST_F(ExportTextureLoad, AGeneratedMapOfAnUnknownKindIsAMapWithoutImage)
{
    for (const int nType : {4, -1, 1000})
    {
        SCOPED_TRACE(nType);
        // Cleared per type, so the message found below belongs to this pass.
        dvtest::SysApp().Clear();
        CAssets::SMaterial sMaterial = PlainMaterial();
        sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_nType = nType;
        STextureData sColor;
        // Filling is off, so the map without image has to show up as a failed load.
        EXPECT_FALSE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, false, sColor));
        EXPECT_FALSE(sColor.HasPixels());
        EXPECT_TRUE(dvtest::SysApp().Contains("generated-map type " + std::to_string(nType)));
    }
}

TEST_F(ExportTextureLoad, MapsWithoutImageFailOrAreFilledWhileTheOthersStillLoad)
{
    const std::string strFile = WriteImage(m_cDir, "a.png", 8, 4, [](int, int) { return Grey(255); });
    CAssets::SMaterial sMaterial = PlainMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.5f, 0.25f, 1.0f);
    sMaterial.m_aMaps[MAP_COLOR].SetFlag(SMap::FLAG_TO_LINEAR, true);
    sMaterial.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(0.3f, 0.0f, 0.0f);
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strFile;

    STextureData sColor;
    // A marker value: any write to this buffer by the failing layer would replace 77.
    sColor.m_nWidth = 77;
    STextureData sOpacity;
    // One missing image turns the overall result false, yet the opacity layer is still delivered
    // at its file size of 8 x 4.
    EXPECT_FALSE(LoadTexturesToSameSize(m_cGeometry, sMaterial, {MAP_COLOR, MAP_OPACITY}, false,
                                        {&sColor, &sOpacity}));
    EXPECT_EQ(sColor.m_nWidth, 77) << "a map without image and without fill stays untouched";
    EXPECT_FALSE(sColor.HasPixels());
    EXPECT_EQ(sOpacity.m_nWidth, 8);
    EXPECT_EQ(sOpacity.m_nHeight, 4);

    // Filled: a linearised colour layer gets its stored colour, other layers their constant.
    STextureData sGloss;
    // Only the opacity map has an image, so its 8 x 4 becomes the size of the filled layers too.
    ASSERT_TRUE(LoadTexturesToSameSize(m_cGeometry, sMaterial, {MAP_COLOR, MAP_GLOSS, MAP_OPACITY}, true,
                                       {&sColor, &sGloss, &sOpacity}));
    EXPECT_EQ(sColor.m_nWidth, 8);
    EXPECT_FLOAT_EQ(Pixel(sColor, 3, 2)[0], 0.5f);
    EXPECT_FLOAT_EQ(Pixel(sColor, 3, 2)[1], 0.25f);
    EXPECT_FLOAT_EQ(Pixel(sColor, 3, 2)[2], 1.0f);
    // The gloss constant is (0.3, 0, 0), yet the second channel reads 0.3: the first component is
    // spread over the channels. (7, 3) is the last pixel, so the fill has to reach the end of the
    // buffer.
    EXPECT_FLOAT_EQ(Pixel(sGloss, 7, 3)[1], 0.3f);

    // A colour layer without linearisation is filled with its colour taken to linear.
    sMaterial.m_aMaps[MAP_COLOR].SetFlag(SMap::FLAG_TO_LINEAR, false);
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, true, sColor));
    // 0.5 on the sRGB curve is ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.2140. The tolerance is tight
    // enough to tell this from a plain power of 2.2, which gives 0.2176.
    EXPECT_NEAR(Pixel(sColor, 0, 0)[0], 0.2140f, 1e-4f);

    // A disabled map has no image even with a file.
    sMaterial.m_aMaps[MAP_OPACITY].SetFlag(SMap::FLAG_ENABLED, false);
    // The opacity file loaded before, so only the cleared flag can make this fail.
    EXPECT_FALSE(LoadTexture(m_cGeometry, sMaterial, MAP_OPACITY, false, sOpacity));
}

TEST_F(ExportTextureLoad, BrokenAndHostileFilesAreRefusedWithAMessage)
{
    // A BMP header that claims 100,000 x 100,000 pixels, followed by almost nothing.
    std::string strHuge(54, '\0');
    // Writes four bytes, lowest first, as BMP headers store their numbers: 100000 is 0x000186A0
    // and becomes A0 86 01 00. The four bytes must lie inside the string, which is not extended
    // here.
    const auto Put32 = [&strHuge](std::size_t uiAt, std::uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            strHuge[uiAt + static_cast<std::size_t>(i)] = static_cast<char>((uiValue >> (8 * i)) & 0xFFu);
    };
    strHuge[0] = 'B';
    strHuge[1] = 'M';
    Put32(2, 54 + 16);
    Put32(10, 54);
    Put32(14, 40);
    // At 24 bits per pixel the claimed width and height stand for 30,000,000,000 bytes, while 16
    // bytes of pixels follow. The size has to be refused from the header, before memory for it is
    // requested.
    Put32(18, 100000);
    Put32(22, 100000);
    strHuge[26] = 1;
    strHuge[28] = 24;
    strHuge += std::string(16, '\x7f');
    const std::string strGood = WriteImage(m_cDir, "good.png", 16, 16, [](int, int) { return Grey(10); });
    // 40 bytes hold the PNG signature and the complete 25-byte header chunk (33 bytes together),
    // so the type and size are still readable and it is the pixel data that is cut off.
    const std::string strTruncated = dvtest::ReadFile(strGood).substr(0, 40);

    // Each row pairs a file with a part of the message it must cause, so a refusal for another
    // reason does not pass. The wide TGA is one pixel over the limit but has its full three bytes
    // per pixel, which leaves the width as the reason.
    const struct
    {
        std::string m_strPath;
        const char* m_pszReason;
    } aCases[] = {
        {m_cDir.WriteFile("huge.bmp", strHuge), "100000 x 100000"},
        {m_cDir.WriteFile("truncated.png", strTruncated), "cannot be read"},
        {m_cDir.WriteFile("garbage.xyz", "not an image at all"), "not known"},
        {m_cDir.File("missing.png"), "cannot be opened"},
        {m_cDir.WriteFile("huge.dds", dvtest::DdsBytes(65536, 65536, "DXT1", std::string(960, '\0'))),
         "65536 x 65536"},
        {m_cDir.WriteFile("negative.hdr",
                          dvtest::RadianceBytes("-Y 5 +X -10", std::vector<std::uint8_t>(160, 1))),
         "size line"},
        {m_cDir.WriteFile("wide.tga",
                          dvtest::TgaBytes(c_nMaxTextureSide + 1, 1, 3,
                                           std::vector<std::uint8_t>(3 * (c_nMaxTextureSide + 1), 9))),
         "pixels per side"},
    };
    for (const auto& sCase : aCases)
    {
        // Without this, the message of an earlier row could stand in for the one expected here.
        dvtest::SysApp().Clear();
        CAssets::SMaterial sMaterial = PlainMaterial();
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = sCase.m_strPath;
        STextureData sData;
        EXPECT_FALSE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, false, sData)) << sCase.m_strPath;
        // A refused file must leave no pixels that a caller could go on to use.
        EXPECT_FALSE(sData.HasPixels());
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszReason)) << sCase.m_strPath;
    }
}

TEST_F(ExportTextureLoad, GeneratedMapsFollowTheirGradientNoiseAndHeightField)
{
    CAssets::SMaterial sMaterial = PlainMaterial();
    SMap& sNormal = sMaterial.m_aMaps[MAP_NORMAL];
    sNormal.m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    // Equal colours at both ends make the radial gradient one constant height, whatever the curve
    // gives.
    sNormal.m_sGenerate.m_uiRadialColorLow = 0xFF808080u;
    sNormal.m_sGenerate.m_uiRadialColorHigh = 0xFF808080u;
    // A flat height field is the straight-up normal everywhere.
    const std::vector<std::uint8_t> vFlat = GenerateMapImage(sNormal, MAP_NORMAL);
    ASSERT_EQ(vFlat.size(), std::size_t(1024 * 1024 * 4));
    // Four bytes per pixel. The straight-up normal (0, 0, 1) is stored as half, half, full, and
    // 127.5 is cut to 127. ASSERT stops at the first wrong pixel instead of reporting up to a
    // million of them.
    for (std::size_t i = 0; i < vFlat.size(); i += 4)
    {
        ASSERT_EQ(vFlat[i + FI_RGBA_RED], 127) << i;
        ASSERT_EQ(vFlat[i + FI_RGBA_GREEN], 127) << i;
        ASSERT_EQ(vFlat[i + FI_RGBA_BLUE], 255) << i;
    }
    STextureData sData;
    // The same map through the loader comes back as floats: 127 / 255 = 0.498, hence the tolerance
    // of 0.005 around 0.5.
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_NORMAL, false, sData));
    EXPECT_EQ(sData.m_nWidth, 1024);
    EXPECT_NEAR(Pixel(sData, 500, 600)[0], 0.5f, 0.005f);
    EXPECT_NEAR(Pixel(sData, 500, 600)[2], 1.0f, 0.005f);

    // A linear gradient along x from black to white, with the rising diagonal as its curve.
    SMap& sColor = sMaterial.m_aMaps[MAP_COLOR];
    sColor.m_sGenerate.m_nType = SGenerateMap::TYPE_LINEAR;
    // Start at the left edge, direction along x and a length of one full image. The end colours
    // are not set here, so the black and white expected below come from the defaults of the
    // record.
    sColor.m_sGenerate.m_vecLinearCenter = OrlVec2(0.0f, 0.0f);
    sColor.m_sGenerate.m_fLinearAngle = 0.0f;
    sColor.m_sGenerate.m_fLinearDistance = 1.0f;
    sColor.m_sGenerate.m_cLinearSpline.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    std::vector<std::uint8_t> vImage = GenerateMapImage(sColor, MAP_COLOR);
    ASSERT_EQ(vImage.size(), std::size_t(1024 * 1024 * 4));
    EXPECT_EQ(vImage[FI_RGBA_RED], 0);
    // The position is x / 1024: pixel 512 gives 0.5, or 127.5 cut to 127, and pixel 1023 gives
    // 0.999, or 254.75 cut to 254. Dividing by 1023 instead would end at 255. The factor 4 turns a
    // pixel index into a byte index.
    EXPECT_EQ(vImage[4 * 512 + FI_RGBA_RED], 127);
    EXPECT_EQ(vImage[4 * 1023 + FI_RGBA_GREEN], 254);
    EXPECT_EQ(vImage[4 * 1023 + FI_RGBA_ALPHA], 255);

    // No distance is the low colour everywhere, never a division by zero.
    for (const int nType : {SGenerateMap::TYPE_LINEAR, SGenerateMap::TYPE_RADIAL})
    {
        sColor.m_sGenerate.m_nType = nType;
        // Zero and negative lengths are both covered, one for each type; both are set in each
        // pass, but only the one of the current type counts.
        sColor.m_sGenerate.m_fLinearDistance = 0.0f;
        sColor.m_sGenerate.m_fRadialDistance = -1.0f;
        // The colour words have alpha in the top byte, then red, green and blue, so 0xFF204060 is
        // expected as 0x20, 0x40, 0x60.
        sColor.m_sGenerate.m_uiLinearColorLow = sColor.m_sGenerate.m_uiRadialColorLow = 0xFF204060u;
        sColor.m_sGenerate.m_cRadialSpline.SelectPreset(OrlBezierSpline::PRESET_MAX);
        vImage = GenerateMapImage(sColor, MAP_COLOR);
        // Looks at every 4099th pixel to save time. As 4099 = 4 * 1024 + 3, each step moves four
        // rows on and three columns across, so the samples do not stay in one column.
        for (std::size_t i = 0; i < vImage.size(); i += 4 * 4099)
        {
            ASSERT_EQ(vImage[i + FI_RGBA_RED], 0x20) << nType;
            ASSERT_EQ(vImage[i + FI_RGBA_GREEN], 0x40) << nType;
            ASSERT_EQ(vImage[i + FI_RGBA_BLUE], 0x60) << nType;
        }
    }

    // Noise: equal seeds give equal images, other seeds other ones; values stay between the colours.
    sColor.m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    sColor.m_sGenerate.m_nNoiseSeed = 7;
    sColor.m_sGenerate.m_cNoiseSpline.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const std::vector<std::uint8_t> vNoise = GenerateMapImage(sColor, MAP_COLOR);
    // Nothing but the settings may influence the image, so a second call has to give identical
    // bytes.
    EXPECT_EQ(GenerateMapImage(sColor, MAP_COLOR), vNoise);
    sColor.m_sGenerate.m_nNoiseSeed = 8;
    EXPECT_NE(GenerateMapImage(sColor, MAP_COLOR), vNoise);
    std::uint8_t uiSmallest = 255;
    std::uint8_t uiLargest = 0;
    for (std::size_t i = 0; i < vNoise.size(); i += 4)
    {
        uiSmallest = std::min(uiSmallest, vNoise[i + FI_RGBA_RED]);
        uiLargest = std::max(uiLargest, vNoise[i + FI_RGBA_RED]);
    }
    // A flat image would also be equal for equal seeds, so some variation within it is required as
    // well.
    EXPECT_LT(uiSmallest, uiLargest);

    // A file-type map generates nothing.
    EXPECT_TRUE(GenerateMapImage(sMaterial.m_aMaps[MAP_GLOSS], MAP_GLOSS).empty());
}

TEST_F(ExportTextureLoad, AdjustmentsChangeThePixelsAsSet)
{
    // One pixel colour (R, G, B, A) = (200, 100, 50, 128) over a 4 x 4 image with alpha.
    const std::string strFile = WriteImage(
        m_cDir, "px.png", 4, 4, [](int, int) { return (200u << 24) | (100u << 16) | (50u << 8) | 128u; });
    const float r = 200.0f / 255.0f;
    const float g = 100.0f / 255.0f;
    const float b = 50.0f / 255.0f;
    const float a = 128.0f / 255.0f;
    // These weights differ from the 0.299, 0.587, 0.114 expected when saturation is removed. For
    // this pixel the results are 0.461 and 0.487, far enough apart for the test to notice if the
    // two were mixed up.
    const float fLum = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    // Each row changes one setting of a neutral map. Contrast is not symmetric: +0.25 doubles the
    // distance from 0.5, while -0.5 halves it. Doubling takes red to 1.07 and blue to -0.11, so
    // both are clamped. A red tint of 0.2 adds 0.2 to red and takes half of that from green and
    // blue.
    const struct
    {
        const char* m_pszName;
        // The layer matters for the constant: on the gloss map (0.5, 0.1, 0.1) multiplies each
        // channel by 0.5, its first component.
        EMapLayer m_eLayer;
        std::function<void(SMap&)> m_fnSet;
        // Normalising uses one minimum and one maximum for the three channels together, so (200,
        // 100, 50) becomes (1, 1/3, 0). Separate ranges per channel would find each channel flat.
        float m_afExpected[3];
    } aCases[] = {
        {"plain", MAP_GLOSS, [](SMap&) {}, {r, g, b}},
        {"red channel", MAP_GLOSS, [](SMap& s) { s.m_nTexSource = MAP_SOURCE_RED; }, {r, r, r}},
        {"alpha channel", MAP_GLOSS, [](SMap& s) { s.m_nTexSource = MAP_SOURCE_ALPHA; }, {a, a, a}},
        {"luminance", MAP_GLOSS, [](SMap& s) { s.m_nTexSource = MAP_SOURCE_LUMINANCE; }, {fLum, fLum, fLum}},
        {"unknown source is RGB", MAP_GLOSS, [](SMap& s) { s.m_nTexSource = 17; }, {r, g, b}},
        {"invert", MAP_GLOSS, [](SMap& s) { s.SetFlag(SMap::FLAG_INVERT, true); }, {1 - r, 1 - g, 1 - b}},
        {"invert green", MAP_GLOSS, [](SMap& s) { s.SetFlag(SMap::FLAG_INVERT_GREEN, true); }, {r, 1 - g, b}},
        {"brightness", MAP_GLOSS, [](SMap& s) { s.m_fTexBrightness = 0.1f; }, {r + 0.1f, g + 0.1f, b + 0.1f}},
        {"contrast up",
         MAP_GLOSS,
         [](SMap& s) { s.m_fTexContrast = 0.25f; },
         {std::min(1.0f, (r - 0.5f) * 2 + 0.5f), (g - 0.5f) * 2 + 0.5f,
          std::max(0.0f, (b - 0.5f) * 2 + 0.5f)}},
        {"contrast down",
         MAP_GLOSS,
         [](SMap& s) { s.m_fTexContrast = -0.5f; },
         {(r - 0.5f) * 0.5f + 0.5f, (g - 0.5f) * 0.5f + 0.5f, (b - 0.5f) * 0.5f + 0.5f}},
        {"no saturation",
         MAP_GLOSS,
         [](SMap& s) { s.m_fTexSaturation = -1.0f; },
         {0.299f * r + 0.587f * g + 0.114f * b, 0.299f * r + 0.587f * g + 0.114f * b,
          0.299f * r + 0.587f * g + 0.114f * b}},
        {"red tint", MAP_GLOSS, [](SMap& s) { s.m_fTexRed = 0.2f; }, {r + 0.2f, g - 0.1f, b - 0.1f}},
        {"range",
         MAP_GLOSS,
         [](SMap& s)
         {
             // The range squeezes 0 to 1 into 0.5 to 0.7, a scale of 0.2 plus an offset of 0.5:
             // red goes from 0.784 to 0.657.
             s.m_fTexMin = 0.5f;
             s.m_fTexMax = 0.7f;
         },
         {r * 0.2f + 0.5f, g * 0.2f + 0.5f, b * 0.2f + 0.5f}},
        {"constant multiplies",
         MAP_GLOSS,
         [](SMap& s) { s.m_vecColor = OrlVec3(0.5f, 0.1f, 0.1f); },
         {r * 0.5f, g * 0.5f, b * 0.5f}},
        {"normalise",
         MAP_GLOSS,
         [](SMap& s) { s.SetFlag(SMap::FLAG_NORMALIZE, true); },
         {(r - b) / (r - b), (g - b) / (r - b), 0.0f}},
        {"linearise colour",
         MAP_COLOR,
         [](SMap& s) { s.SetFlag(SMap::FLAG_TO_LINEAR, true); },
         {0.5776f, 0.1274f, 0.0319f}},
    };
    for (const auto& sCase : aCases)
    {
        // A new material per row keeps the adjustments from adding up.
        CAssets::SMaterial sMaterial = PlainMaterial();
        SMap& sMap = sMaterial.m_aMaps[sCase.m_eLayer];
        sMap.m_strTexFilename = strFile;
        sCase.m_fnSet(sMap);
        STextureData sData;
        ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, sCase.m_eLayer, false, sData)) << sCase.m_pszName;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Pixel(sData, 1, 2)[i], sCase.m_afExpected[i], 2e-3f)
                << sCase.m_pszName << " channel " << i;
    }
}

TEST_F(ExportTextureLoad, FlatMapsNormaliseToThemselvesAndFlipsApplyInRawMode)
{
    const std::string strFile = WriteImage(m_cDir, "flat.png", 4, 4, [](int, int) { return Grey(64); });
    CAssets::SMaterial sMaterial = PlainMaterial();
    sMaterial.m_aMaps[MAP_GLOSS].m_strTexFilename = strFile;
    // With minimum and maximum equal, stretching would divide by zero, so the values have to pass
    // through unchanged.
    sMaterial.m_aMaps[MAP_GLOSS].SetFlag(SMap::FLAG_NORMALIZE, true);
    STextureData sData;
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_GLOSS, false, sData));
    for (const float f : sData.m_vecPixels)
        ASSERT_NEAR(f, 64.0f / 255.0f, 1e-5f) << "a flat map is left as it is";

    // An unwrapped export takes maps raw, but the opacity flip still applies.
    m_cGeometry.m_sOptions.TextureUnwrapUVs = true;
    m_cGeometry.m_sOptions.TextureFlipOpacity = true;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strFile;
    // Raw mode must ignore this brightness: the result is 1 - 0.251 = 0.749, with no trace of the
    // 0.3.
    sMaterial.m_aMaps[MAP_OPACITY].m_fTexBrightness = 0.3f;
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_OPACITY, false, sData));
    EXPECT_NEAR(Pixel(sData, 2, 2)[0], 1.0f - 64.0f / 255.0f, 1e-5f);
}

TEST_F(ExportTextureLoad, RemapCurveAndColourVariation)
{
    // Column x holds grey x. Nothing resizes the image, so a column index below is also the input
    // value.
    const std::string strFile = WriteImage(m_cDir, "ramp.png", 256, 4, [](int x, int) { return Grey(x); });
    CAssets::SMaterial sMaterial = PlainMaterial();
    SMap& sColor = sMaterial.m_aMaps[MAP_COLOR];
    sColor.m_strTexFilename = strFile;
    // Full remap along the falling diagonal from black to pure red: the ramp turns around and goes red.
    sColor.m_sGenerate.m_fFileRemap = 1.0f;
    sColor.m_sGenerate.m_uiFileColorLow = 0xFF000000u;
    sColor.m_sGenerate.m_uiFileColorHigh = 0xFFFF0000u;
    sColor.m_sGenerate.m_cFileSpline.SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    STextureData sData;
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, false, sData));
    EXPECT_NEAR(Pixel(sData, 0, 0)[0], 1.0f, 1e-3f);
    EXPECT_NEAR(Pixel(sData, 255, 0)[0], 0.0f, 1e-3f);
    EXPECT_NEAR(Pixel(sData, 64, 0)[0], 1.0f - 64.0f / 255.0f, 5e-3f);
    EXPECT_NEAR(Pixel(sData, 64, 0)[1], 0.0f, 1e-6f);

    // A variation copy moves the colour toward its triplet; the base (no triplet) stays.
    sColor.m_sGenerate.m_fFileRemap = 0.0f;
    // Set before the base is loaded as well, so it is the missing triplet, not a zero amount, that
    // leaves the base grey.
    sMaterial.m_fVariationAmount = 0.5f;
    // Negative entries mark a triplet as not set.
    std::fill(std::begin(sMaterial.m_afVariations), std::end(sMaterial.m_afVariations), -1.0f);
    STextureData sBase;
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, false, sBase));
    // Entries 3 to 5 form the second triplet, here pure blue; the first stays unset and has to be
    // passed over.
    sMaterial.m_afVariations[3] = 0.0f;
    sMaterial.m_afVariations[4] = 0.0f;
    sMaterial.m_afVariations[5] = 1.0f;
    STextureData sTinted;
    ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_COLOR, false, sTinted));
    // Both pointers reach into the buffers of the results, so neither result may be loaded again
    // before the comparisons.
    const float* pBase = Pixel(sBase, 200, 1);
    const float* pTinted = Pixel(sTinted, 200, 1);
    EXPECT_NEAR(pBase[0], pBase[2], 1e-6f);
    // Only the direction and a minimum distance are checked, not the exact mixing formula.
    EXPECT_GT(pTinted[2], pTinted[0] + 0.1f) << "grey moves toward blue";
}

TEST_F(ExportTextureLoad, MergedTexturesTakeAlphaFromTheSecondLayerOrItsValue)
{
    const std::string strColor =
        WriteImage(m_cDir, "c.png", 8, 8, [](int, int) { return (255u << 24) | 0xFFu; });
    // The ramp climbs by 16 per column, from 0 up to 240 in column 15.
    const std::string strAlpha = WriteImage(m_cDir, "o.png", 16, 16, [](int x, int) { return Grey(x * 16); });
    CAssets::SMaterial sMaterial = PlainMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strColor;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strAlpha;
    STextureData sData;
    ASSERT_TRUE(LoadMergedTexture(m_cGeometry, sMaterial, MAP_COLOR, MAP_OPACITY, false, sData));
    EXPECT_EQ(sData.m_nChannels, 4);
    // The common size comes from the larger opacity map, so the 8 x 8 colour image is enlarged to
    // 16 x 16.
    EXPECT_EQ(sData.m_nWidth, 16);
    EXPECT_EQ(sData.m_vecPixels.size(), std::size_t(16 * 16 * 4));
    EXPECT_NEAR(Pixel(sData, 5, 5)[0], 1.0f, 1e-3f);
    EXPECT_NEAR(Pixel(sData, 0, 5)[3], 0.0f, 1e-3f);
    EXPECT_NEAR(Pixel(sData, 15, 5)[3], 240.0f / 255.0f, 0.02f);

    // Alpha layer without texture: its first value; a failing load leaves the output as it was.
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename.clear();
    // The components differ so that the check shows the first one becoming alpha.
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(0.25f, 0.9f, 0.9f);
    // Filling is on, as the opacity map no longer has an image. The colour map alone now sets the
    // size, which drops from 16 to 8.
    ASSERT_TRUE(LoadMergedTexture(m_cGeometry, sMaterial, MAP_COLOR, MAP_OPACITY, true, sData));
    EXPECT_EQ(sData.m_nWidth, 8);
    EXPECT_FLOAT_EQ(Pixel(sData, 3, 3)[3], 0.25f);
    // The same request without filling has to fail.
    EXPECT_FALSE(LoadMergedTexture(m_cGeometry, sMaterial, MAP_COLOR, MAP_OPACITY, false, sData));
    EXPECT_EQ(sData.m_nWidth, 8);
}

TEST_F(ExportTextureLoad, PixelsAreTheSameOnOneAndSixteenThreads)
{
    // The odd sizes do not divide evenly by sixteen, and the pattern differs from pixel to pixel,
    // so a shifted or skipped row would show.
    const std::string strFile =
        WriteImage(m_cDir, "n.png", 301, 157, [](int x, int y) { return Grey((x * 7 + y * 13) % 256); });
    CAssets::SMaterial sMaterial = PlainMaterial();
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strFile;
    // Normalising needs the minimum and maximum of the whole image, a result gathered across
    // pixels that must not depend on how the work is divided.
    sMaterial.m_aMaps[MAP_COLOR].SetFlag(SMap::FLAG_NORMALIZE, true);
    sMaterial.m_aMaps[MAP_COLOR].m_fTexContrast = 0.3f;
    sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_fFileRemap = 0.5f;
    sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_cFileSpline.SelectPreset(OrlBezierSpline::PRESET_S_CURVE);
    sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    // Below the width of 301, so resampling is part of the comparison too.
    m_cGeometry.m_sOptions.TextureMaxResolution = 200;

    // The thread count applies to later parallel work as well, so it is noted here and put back
    // after the loop.
    const int nThreads = omp_get_max_threads();
    // The first index is the run, the second the layer.
    STextureData aResults[2][2];
    for (int i = 0; i < 2; ++i)
    {
        omp_set_num_threads(i == 0 ? 1 : 16);
        ASSERT_TRUE(LoadTexturesToSameSize(m_cGeometry, sMaterial, {MAP_COLOR, MAP_NORMAL}, false,
                                           {&aResults[i][0], &aResults[i][1]}));
    }
    omp_set_num_threads(nThreads);
    // Exact equality is meant: even a last-bit difference in a float would make exports depend on
    // the machine's thread count.
    EXPECT_EQ(aResults[0][0].m_vecPixels, aResults[1][0].m_vecPixels);
    EXPECT_EQ(aResults[0][1].m_vecPixels, aResults[1][1].m_vecPixels);
    EXPECT_EQ(aResults[0][0].m_nWidth, 200);
}

TEST_F(ExportTextureLoad, EveryPixelTypeIsReadToFloatsInItsOwnScale)
{
    // One pixel value per channel written in the file's own type, and what the loader must give.
    const struct
    {
        const char* m_pszFile;
        FREE_IMAGE_TYPE m_eType;
        float m_afExpected[3];
    } aCases[] = {
        {"grey16.png", FIT_UINT16, {0.25f, 0.25f, 0.25f}}, {"rgb16.png", FIT_RGB16, {0.25f, 0.5f, 0.75f}},
        {"rgba16.png", FIT_RGBA16, {0.25f, 0.5f, 0.75f}},  {"greyf.tif", FIT_FLOAT, {0.25f, 0.25f, 0.25f}},
        {"rgbf.exr", FIT_RGBF, {0.25f, 0.5f, 0.75f}},      {"rgbaf.exr", FIT_RGBAF, {0.25f, 0.5f, 0.75f}},
    };
    for (const auto& sCase : aCases)
    {
        const int nSize = 6;
        // The typed allocation is needed because the plain one makes 8-bit-per-channel bitmaps.
        // Line pointers are then cast to the matching pixel struct, so the switch and the type
        // must agree.
        FIBITMAP* pBitmap = FreeImage_AllocateT(sCase.m_eType, nSize, nSize);
        ASSERT_NE(pBitmap, nullptr) << sCase.m_pszFile;
        for (int y = 0; y < nSize; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
            for (int x = 0; x < nSize; ++x)
            {
                switch (sCase.m_eType)
                {
                    case FIT_UINT16:
                        reinterpret_cast<std::uint16_t*>(pLine)[x] = 16384;
                        break;
                    case FIT_RGB16:
                        reinterpret_cast<FIRGB16*>(pLine)[x] = FIRGB16{16384, 32768, 49151};
                        break;
                    case FIT_RGBA16:
                        reinterpret_cast<FIRGBA16*>(pLine)[x] = FIRGBA16{16384, 32768, 49151, 65535};
                        break;
                    case FIT_FLOAT:
                        reinterpret_cast<float*>(pLine)[x] = 0.25f;
                        break;
                    case FIT_RGBF:
                        reinterpret_cast<FIRGBF*>(pLine)[x] = FIRGBF{0.25f, 0.5f, 0.75f};
                        break;
                    // Stands for FIT_RGBAF, the one type in the table without its own case; a new
                    // row of another type needs a case of its own.
                    default:
                        reinterpret_cast<FIRGBAF*>(pLine)[x] = FIRGBAF{0.25f, 0.5f, 0.75f, 1.0f};
                        break;
                }
            }
        }
        const std::string strPath = m_cDir.File(sCase.m_pszFile);
        // The extension chooses the format, and each format here has to be able to store its pixel
        // type, or the save fails and ends the test.
        ASSERT_TRUE(
            FreeImage_Save(FreeImage_GetFIFFromFilename(strPath.c_str()), pBitmap, strPath.c_str(), 0))
            << sCase.m_pszFile;
        FreeImage_Unload(pBitmap);

        CAssets::SMaterial sMaterial = PlainMaterial();
        sMaterial.m_aMaps[MAP_GLOSS].m_strTexFilename = strPath;
        STextureData sData;
        ASSERT_TRUE(LoadTexture(m_cGeometry, sMaterial, MAP_GLOSS, false, sData)) << sCase.m_pszFile;
        EXPECT_EQ(sData.m_nWidth, nSize);
        // Alpha is written for the four-channel types but not compared, as a plain load delivers
        // three channels.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Pixel(sData, 2, 3)[i], sCase.m_afExpected[i], 1e-3f) << sCase.m_pszFile << " " << i;
    }
}
