/*
 * Saves small generated images through SaveTexture and DoActualImageSave into a temporary folder,
 * then checks the files as a separate reader sees them. Gradient makes the input, FreeImage loads
 * the result, and raw bytes are examined where the library gives no answer, as for the mip count
 * of a DDS file. Pixel rows count from the bottom both in the input and in FreeImage, so the same
 * x and y address the same pixel on both sides. Tests that look at reported messages depend on the
 * log being cleared before the call in question. The environment variable and the OpenMP thread
 * count belong to the whole process, so the tests that change them put the old value back.
 */
#include "export/core/ExportTextures.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Deleter for BitmapPtr. A failed ASSERT returns from the test at once, and the bitmap is still
// unloaded because its owner goes out of scope.
struct SBitmapRelease
{
    void operator()(FIBITMAP* p) const
    {
        if (p != nullptr)
            FreeImage_Unload(p);
    }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

// The format comes from the file's content, not from its extension, so a file written in the wrong
// format is not read as the one its name promises. A missing or unrecognised file gives an empty
// pointer, which callers test before use.
BitmapPtr Read(const std::string& strPath)
{
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strPath.c_str(), 0);
    return BitmapPtr(eFormat == FIF_UNKNOWN ? nullptr : FreeImage_Load(eFormat, strPath.c_str(), 0));
}

// A width x height image with a gradient in each channel, bottom row first.
STextureData Gradient(int nWidth, int nHeight, int nChannels)
{
    STextureData sData;
    sData.m_nWidth = nWidth;
    sData.m_nHeight = nHeight;
    sData.m_nChannels = nChannels;
    // Rows are appended from y = 0, the bottom one, with the channels of a pixel side by side.
    // Pixel (x, y) therefore starts at float (y * nWidth + x) * nChannels.
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            // Red grows with x and green with y, so a mirrored or shifted image changes a value.
            // At x = 40 of 64 red is 0.625; the last column stays just below 1.
            sData.m_vecPixels.push_back(static_cast<float>(x) / static_cast<float>(nWidth));
            sData.m_vecPixels.push_back(static_cast<float>(y) / static_cast<float>(nHeight));
            // Blue and alpha are constant and differ from each other, so a mix-up of the two
            // shows. Any channel count other than 4 gets three floats per pixel, so 3 and 4 are
            // the counts that match the data.
            sData.m_vecPixels.push_back(0.25f);
            if (nChannels == 4)
                sData.m_vecPixels.push_back(0.75f);
        }
    }
    return sData;
}

// (R, G, B, A) of a read-back 8-bit pixel in [0, 1], converting whatever bit depth the file has.
void ReadPixel(FIBITMAP* pBitmap, int x, int y, float* pOut)
{
    RGBQUAD sQuad{};
    // FreeImage_GetPixelColor does not serve palette images, so an 8-bit file is read by index.
    // The index itself is taken as the grey value, which holds for a palette that runs evenly from
    // black to white.
    if (FreeImage_GetBPP(pBitmap) == 8)
    {
        BYTE uiIndex = 0;
        FreeImage_GetPixelIndex(pBitmap, static_cast<unsigned>(x), static_cast<unsigned>(y), &uiIndex);
        sQuad.rgbRed = sQuad.rgbGreen = sQuad.rgbBlue = uiIndex;
        sQuad.rgbReserved = 255;
    }
    else
    {
        FreeImage_GetPixelColor(pBitmap, static_cast<unsigned>(x), static_cast<unsigned>(y), &sQuad);
        // A 24-bit pixel stores no alpha and counts as opaque, which gives 1.0 in pOut[3].
        if (FreeImage_GetBPP(pBitmap) != 32)
            sQuad.rgbReserved = 255;
    }
    pOut[0] = sQuad.rgbRed / 255.0f;
    pOut[1] = sQuad.rgbGreen / 255.0f;
    pOut[2] = sQuad.rgbBlue / 255.0f;
    pOut[3] = sQuad.rgbReserved / 255.0f;
}

// Takes the mip count from the DDS header: 4 bytes of magic, then 24 bytes into the header, which
// is file offset 28. A file that is too short or has another magic gives 0, a value that none of
// the expected counts uses.
std::uint32_t DdsMipCount(const std::string& strPath)
{
    const std::string strBytes = dvtest::ReadFile(strPath);
    // The length is tested first because the loop below reads up to byte 31.
    if (strBytes.size() < 32 || strBytes.compare(0, 4, "DDS ") != 0)
        return 0;
    std::uint32_t uiCount = 0;
    // Builds the number from the low byte up, whatever the byte order of the machine: 07 00 00 00
    // gives 7. The cast to unsigned char keeps a byte of 128 or more from being sign-extended over
    // the higher bits.
    for (int i = 0; i < 4; ++i)
        uiCount |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(strBytes[28 + static_cast<std::size_t>(i)]))
            << (8 * i);
    return uiCount;
}

// True for a folder as well as for a file, since it asks just whether the path can be queried.
bool Exists(const std::string& strPath)
{
    struct stat sInfo;
    return stat(strPath.c_str(), &sInfo) == 0;
}

class ExportTextureSave : public testing::Test
{
protected:
    // Messages from an earlier test would otherwise satisfy the checks on Messages() and
    // Contains(). The folder needs no such step: the test framework builds a new fixture, and with
    // it a new TempDir, for each test.
    void SetUp() override { dvtest::SysApp().Clear(); }
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(ExportTextureSave, EveryFormatReadsBackWithItsSizeChannelsAndPixels)
{
    // The channel count describes the input and the bit depth describes the file. The two differ
    // where the grayscale flag wins: g.bmp passes four channels and must come back with 8 bits.
    // EXR is expected as 32-bit floats, so 4, 3 and 1 channels give 128, 96 and 32 bits.
    const struct
    {
        const char* m_pszFile;
        int m_nChannels;
        bool m_bGrayscale;
        const char* m_pszFormat;
        unsigned m_uiBpp;
        float m_fTolerance;
    } aCases[] = {
        {"t.png", 4, false, "PNG (RGBA)", 32, 1.0f / 255},
        {"t3.png", 3, false, "PNG (RGB)", 24, 1.0f / 255},
        {"g.png", 3, true, "PNG (Grayscale)", 8, 1.0f / 255},
        {"t.bmp", 3, false, "BMP (RGB)", 24, 1.0f / 255},
        {"g.bmp", 4, true, "BMP (Grayscale)", 8, 1.0f / 255},
        {"t.tga", 4, false, "TARGA (RGBA)", 32, 1.0f / 255},
        {"t.tif", 4, false, "TIFF (RGBA)", 32, 1.0f / 255},
        {"t.jpg", 3, false, "JPEG (RGB)", 24, 0.05f},
        // JPEG has no alpha: the colour is written alone.
        {"t4.jpg", 4, false, "JPEG (RGB)", 24, 0.05f},
        {"t.exr", 4, false, "EXR (RGBA)", 128, 1e-3f},
        {"t3.exr", 3, false, "EXR (RGB)", 96, 1e-3f},
        {"g.exr", 3, true, "EXR (Grayscale)", 32, 1e-3f},
    };
    for (const auto& sCase : aCases)
    {
        // A width of 37 makes rows that do not end on a 4-byte boundary: 37 * 3 = 111 bytes,
        // padded to 112 in a 24-bit bitmap. Code that ignores the padding would shift the rows
        // further with each line.
        const STextureData sData = Gradient(37, 20, sCase.m_nChannels);
        const std::string strPath = m_cDir.File(sCase.m_pszFile);
        STextureSummary sSummary;
        ASSERT_TRUE(SaveTexture(strPath, sCase.m_bGrayscale, sData, false, &sSummary,
                                CTreeGeometry::MIP_HANDLING_PLAIN))
            << sCase.m_pszFile;
        EXPECT_EQ(sSummary.m_strFile, strPath);
        EXPECT_EQ(sSummary.m_strFormat, sCase.m_pszFormat);
        EXPECT_EQ(sSummary.m_nWidth, 37);
        EXPECT_EQ(sSummary.m_nHeight, 20);

        BitmapPtr pRead = Read(strPath);
        ASSERT_TRUE(pRead) << sCase.m_pszFile;
        EXPECT_EQ(FreeImage_GetWidth(pRead.get()), 37u);
        EXPECT_EQ(FreeImage_GetHeight(pRead.get()), 20u);
        EXPECT_EQ(FreeImage_GetBPP(pRead.get()), sCase.m_uiBpp) << sCase.m_pszFile;
        // One point near the bottom left and one near the top right. A vertical flip would turn
        // the green of row 4, 0.2, into that of row 15, 0.75, far outside the tolerance.
        for (const auto& xy : {std::make_pair(3, 4), std::make_pair(30, 17)})
        {
            // For (3, 4) with four channels the offset is (4 * 37 + 3) * 4 = 604 floats.
            const float* c = sData.m_vecPixels.data() + (xy.second * 37 + xy.first) * sCase.m_nChannels;
            // Grayscale files keep no alpha.
            float afExpected[4] = {c[0], c[1], c[2],
                                   sCase.m_nChannels == 4 && !sCase.m_bGrayscale ? c[3] : 1.0f};
            // Expected grey is the weighted sum of the three channels. At (3, 4) that is 0.2126 *
            // 0.081 + 0.7152 * 0.2 + 0.0722 * 0.25, about 0.178.
            if (sCase.m_bGrayscale)
                afExpected[0] = afExpected[1] = afExpected[2] =
                    0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            float afRead[4];
            // FIT_BITMAP covers the 8, 24 and 32-bit files. The EXR files load as float images,
            // which ReadPixel cannot read, and are brought to four floats per pixel instead.
            if (FreeImage_GetImageType(pRead.get()) == FIT_BITMAP)
            {
                ReadPixel(pRead.get(), xy.first, xy.second, afRead);
            }
            else
            {
                BitmapPtr pFloat(FreeImage_ConvertToRGBAF(pRead.get()));
                ASSERT_TRUE(pFloat);
                // The reference points into pFloat, which is freed at the end of this block, so
                // the four values are copied out to afRead.
                const FIRGBAF& s = reinterpret_cast<const FIRGBAF*>(
                    FreeImage_GetScanLine(pFloat.get(), xy.second))[xy.first];
                afRead[0] = s.red;
                afRead[1] = s.green;
                afRead[2] = s.blue;
                afRead[3] = s.alpha;
            }
            // Alpha is skipped for JPEG: t4.jpg is given 0.75, but the file holds none and
            // ReadPixel reports 1.
            const int nCompared = std::string(sCase.m_pszFile).find(".jpg") != std::string::npos ? 3 : 4;
            // One more 8-bit step is allowed on top of the case's own tolerance, so a PNG value
            // may be off by 2 / 255, about 0.008.
            for (int i = 0; i < nCompared; ++i)
                EXPECT_NEAR(afRead[i], afExpected[i], sCase.m_fTolerance + 1.0f / 255)
                    << sCase.m_pszFile << " " << i;
        }
    }
}

// Fixes the order of the two conversions: each channel goes to sRGB first and the weighted sum
// follows. For this colour that gives about 160, while converting the sum of the linear values
// would give about 169, so the tolerance of 1 tells them apart.
TEST_F(ExportTextureSave, GrayscaleToSrgbIsTheLuminanceOfTheConvertedColour)
{
    // The channel count is left at the default of STextureData, and the data below rely on it with
    // three floats per pixel.
    STextureData sData;
    sData.m_nWidth = 4;
    sData.m_nHeight = 4;
    for (int i = 0; i < 16; ++i)
        sData.m_vecPixels.insert(sData.m_vecPixels.end(), {0.2f, 0.5f, 0.0f});
    const std::string strPath = m_cDir.File("gray.png");
    ASSERT_TRUE(SaveTexture(strPath, true, sData, true, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
    BitmapPtr pRead = Read(strPath);
    ASSERT_TRUE(pRead);
    ASSERT_EQ(FreeImage_GetBPP(pRead.get()), 8u);
    // This is the power part of the sRGB curve, which applies to 0.2 and 0.5. It would give -0.055
    // for 0, so the blue term is left out of the sum below.
    const auto ToSrgb = [](float c) { return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; };
    const float fExpected = 0.2126f * ToSrgb(0.2f) + 0.7152f * ToSrgb(0.5f);
    // The image is one flat colour, so one byte stands for the rest. In an 8-bit scan line a byte
    // is a pixel.
    EXPECT_NEAR(FreeImage_GetScanLine(pRead.get(), 2)[1], static_cast<int>(fExpected * 255.0f), 1);
}

TEST_F(ExportTextureSave, DdsIsCompressedWithItsMipChainAndReadsBack)
{
    // An RGB image through SaveTexture gets alpha 255 and DXT5.
    const STextureData sData = Gradient(64, 32, 3);
    const std::string strPath = m_cDir.File("t.dds");
    STextureSummary sSummary;
    // The grayscale flag is set, yet the checks below expect red near 0.625 and green near 0.156:
    // a DDS file keeps its colour.
    ASSERT_TRUE(SaveTexture(strPath, true, sData, false, &sSummary, CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_EQ(sSummary.m_strFormat, "DDS (DXT5)");
    EXPECT_EQ(sSummary.m_strFile, strPath);
    // The chain runs 64 x 32, 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which is seven
    // levels.
    EXPECT_EQ(DdsMipCount(strPath), 7u);
    BitmapPtr pRead = Read(strPath);
    ASSERT_TRUE(pRead);
    EXPECT_EQ(FreeImage_GetWidth(pRead.get()), 64u);
    EXPECT_EQ(FreeImage_GetHeight(pRead.get()), 32u);
    // The image's top row is the file's first; the reader turns it back bottom up. Block compression
    // keeps a smooth gradient within a few steps.
    float afRead[4];
    // Row 5 from the bottom has green 5 / 32 = 0.156. Had the rows been written upside down, row
    // 26 would be read here with 0.81.
    ReadPixel(pRead.get(), 40, 5, afRead);
    EXPECT_NEAR(afRead[0], 40.0f / 64.0f, 0.04f);
    EXPECT_NEAR(afRead[1], 5.0f / 32.0f, 0.04f);
    EXPECT_NEAR(afRead[3], 1.0f, 0.01f);

    // A 24-bit bitmap handed over directly is DXT1; 8 x 2 has the levels 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    BitmapPtr pBitmap(FreeImage_Allocate(8, 2, 24));
    const std::string strDxt1 = m_cDir.File("t1.dds");
    ASSERT_TRUE(DoActualImageSave(pBitmap.get(), strDxt1, CTreeGeometry::MIP_HANDLING_NORMAL_MAP, &sSummary));
    EXPECT_EQ(sSummary.m_strFormat, "DDS (DXT1)");
    EXPECT_EQ(sSummary.m_nWidth, 8);
    EXPECT_EQ(DdsMipCount(strDxt1), 4u);
    // The image library reads DDS files whose sides are whole blocks.
    pBitmap.reset(FreeImage_Allocate(16, 8, 24));
    // Writes over the 8 x 2 file at the same path, so the width of 16 read below also shows that
    // the older file was replaced.
    ASSERT_TRUE(DoActualImageSave(pBitmap.get(), strDxt1, CTreeGeometry::MIP_HANDLING_NORMAL_MAP, &sSummary));
    BitmapPtr pDxt1 = Read(strDxt1);
    ASSERT_TRUE(pDxt1);
    EXPECT_EQ(FreeImage_GetWidth(pDxt1.get()), 16u);
}

TEST_F(ExportTextureSave, MipLevelsAndTheirHandlings)
{
    // The list ends with the first level that has a side of 1. An 8 x 2 image thus has two entries
    // here while its DDS file counts four levels, and a 1 x 16 image has just itself.
    EXPECT_EQ(OwnMipLevelSizes(8, 2), (std::vector<std::pair<int, int>>{{8, 2}, {4, 1}}));
    EXPECT_EQ(OwnMipLevelSizes(4, 4), (std::vector<std::pair<int, int>>{{4, 4}, {2, 2}, {1, 1}}));
    EXPECT_EQ(OwnMipLevelSizes(1, 16), (std::vector<std::pair<int, int>>{{1, 16}}));

    // One 2 x 2 block (B, G, R, A bytes): alphas 0, 0, 0, 255; two reddish and two bluish pixels.
    const std::vector<std::uint8_t> vBlock = {255, 128, 128, 0, 255, 128, 128, 0,
                                              128, 128, 255, 0, 128, 128, 255, 255};
    // Expected bytes are in B, G, R, A order. Plain averaging gives (255 + 255 + 128 + 128) / 4 =
    // 191.5 for blue and red and 63.75 for alpha, cut to 191 and 63. For foliage, 0.625 * 255
    // gives 159. For normals, 0.25 grows to about 0.707 of unit length, and (0.5 + 0.707 / 2) *
    // 255 gives 217.
    const struct
    {
        CTreeGeometry::EMipHandling m_eHandling;
        int m_anExpected[4];
    } aCases[] = {
        {CTreeGeometry::MIP_HANDLING_PLAIN, {191, 128, 191, 63}},
        // Alpha: mean 0.25 lifted halfway to 1, then to the power 1 - 0.25 (1 / 2048)^2.
        {CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO, {191, 128, 191, 159}},
        // The mean (0.25, 0.002, 0.25) around the centre, made unit length again.
        {CTreeGeometry::MIP_HANDLING_NORMAL_MAP, {217, 128, 217, 63}},
    };
    for (const auto& sCase : aCases)
    {
        const std::vector<std::uint8_t> vLevel = MakeMipLevel(vBlock, 2, 2, sCase.m_eHandling);
        // A 2 x 2 level shrinks to one pixel of four bytes. The size must be right before the loop
        // indexes into it.
        ASSERT_EQ(vLevel.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(vLevel[static_cast<std::size_t>(i)], sCase.m_anExpected[i], 1)
                << sCase.m_eHandling << " " << i;
    }
}

TEST_F(ExportTextureSave, FoliageTiffGetsItsExportSettingsOnlyWithAlphaHandling)
{
    const STextureData sData = Gradient(8, 8, 4);
    const std::string strPlain = m_cDir.File("plain.tif");
    ASSERT_TRUE(SaveTexture(strPlain, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
    // The settings file is named by adding to the full file name, so it would be
    // plain.tif.exportsettings, not plain.exportsettings.
    EXPECT_FALSE(Exists(strPlain + ".exportsettings"));

    const std::string strFoliage = m_cDir.File("leaf.tif");
    ASSERT_TRUE(
        SaveTexture(strFoliage, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO));
    const std::string strSettings = dvtest::ReadFile(strFoliage + ".exportsettings");
    EXPECT_EQ(strSettings.size(), 148u);
    // Searching backwards from position 0 can match at the start alone, so this is a test for the
    // prefix. The next check shows that no line break follows the last character.
    EXPECT_EQ(strSettings.rfind("/autooptimizefile=0 ", 0), 0u);
    EXPECT_EQ(strSettings.back(), '1');
    EXPECT_TRUE(Read(strFoliage));

    // Three channels make a 24-bit TIFF: no settings.
    const std::string strRgb = m_cDir.File("rgb.tif");
    ASSERT_TRUE(SaveTexture(strRgb, false, Gradient(8, 8, 3), false, nullptr,
                            CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO));
    EXPECT_FALSE(Exists(strRgb + ".exportsettings"));
}

TEST_F(ExportTextureSave, FailuresWriteNothingAndReportTheReason)
{
    const STextureData sData = Gradient(8, 8, 3);
    STextureSummary sSummary;
    // A marker value: if a failed save wrote to the summary, the text would be gone.
    sSummary.m_strFormat = "untouched";
    EXPECT_FALSE(SaveTexture(m_cDir.File("t.unknownformat"), false, sData, false, &sSummary,
                             CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_FALSE(Exists(m_cDir.File("t.unknownformat")));
    EXPECT_EQ(sSummary.m_strFormat, "untouched");

    // An image whose pixel count does not match its size is refused.
    STextureData sBroken = sData;
    // An 8 x 8 image with three channels needs 192 floats, so 10 cannot fill it.
    sBroken.m_vecPixels.resize(10);
    EXPECT_FALSE(
        SaveTexture(m_cDir.File("b.png"), false, sBroken, false, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_FALSE(Exists(m_cDir.File("b.png")));

    // A folder that does not exist: nothing is written, and the failure is reported.
    dvtest::SysApp().Clear();
    // The log is cleared just before, so a message found afterwards comes from this call.
    EXPECT_FALSE(SaveTexture(m_cDir.File("none/t.png"), false, sData, false, nullptr,
                             CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());

    // A target that cannot be replaced (a folder) stays as it is.
    ASSERT_EQ(mkdir(m_cDir.File("dir.png").c_str(), 0755), 0);
    EXPECT_FALSE(
        SaveTexture(m_cDir.File("dir.png"), false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
    struct stat sInfo;
    ASSERT_EQ(stat(m_cDir.File("dir.png").c_str(), &sInfo), 0);
    EXPECT_TRUE(S_ISDIR(sInfo.st_mode));

    // A bitmap the format cannot take fails before the older file at the path is touched.
    const std::string strOlder = m_cDir.WriteFile("older.jpg", "older content");
    // JPEG cannot store a four-channel float bitmap. The older text surviving shows that this is
    // found out before the target is opened for writing.
    BitmapPtr pFloat(FreeImage_AllocateT(FIT_RGBAF, 4, 4));
    ASSERT_TRUE(pFloat);
    EXPECT_FALSE(DoActualImageSave(pFloat.get(), strOlder, CTreeGeometry::MIP_HANDLING_PLAIN, nullptr));
    EXPECT_EQ(dvtest::ReadFile(strOlder), "older content");

    // A complete new file replaces an older one.
    const std::string strPath = m_cDir.WriteFile("old.png", "older content");
    ASSERT_TRUE(SaveTexture(strPath, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
    // The older text has no image signature, so a successful read means that the new content is in
    // place.
    EXPECT_TRUE(Read(strPath));
}

TEST_F(ExportTextureSave, ConsoleFormatGoesThroughTheToolOnlyWhenItWorks)
{
    const STextureData sData = Gradient(16, 16, 4);
    const std::string strGnf = m_cDir.File("leaf.gnf");
    const std::string strDds = m_cDir.File("leaf.dds");
    const char* pszOld = std::getenv("SCE_PROSPERO_SDK_DIR");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment changes. Later pszOld is just compared with null, to tell an unset variable from
    // an empty one.
    const std::string strOld = pszOld ? pszOld : "";

    // No SDK: refused with a message; the intermediate DDS file is gone.
    unsetenv("SCE_PROSPERO_SDK_DIR");
    STextureSummary sSummary;
    EXPECT_FALSE(SaveTexture(strGnf, false, sData, false, &sSummary, CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_TRUE(dvtest::SysApp().Contains("SCE_PROSPERO_SDK_DIR"));
    EXPECT_FALSE(Exists(strDds));
    EXPECT_FALSE(Exists(strGnf));

    // A fake tool that records its arguments and copies the input, or fails, or writes nothing.
    const std::string strSdk = m_cDir.Path() + "/sdk";
    ASSERT_EQ(mkdir(strSdk.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((strSdk + "/host_tools").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((strSdk + "/host_tools/bin").c_str(), 0755), 0);
    const std::string strTool = strSdk + "/host_tools/bin/image2gnf.exe";
    const std::string strArgs = m_cDir.File("args.txt");
    // The stream is a temporary that closes at the end of its statement, so the script is complete
    // and no longer open for writing when it is started. The mode is set afterwards because a
    // newly created file has no execute permission.
    const auto WriteTool = [&](const std::string& strBody, mode_t uiMode)
    {
        std::ofstream(strTool) << "#!/bin/sh\n" << strBody;
        chmod(strTool.c_str(), uiMode);
    };
    setenv("SCE_PROSPERO_SDK_DIR", strSdk.c_str(), 1);

    // The tool is called as -f Auto -i input -o output, which makes $4 the input and $6 the
    // output. With mode 0644 the script exists but may not be run.
    WriteTool("echo \"$@\" > '" + strArgs + "'\ncp \"$4\" \"$6\"\n", 0644);
    dvtest::SysApp().Clear();
    EXPECT_FALSE(SaveTexture(strGnf, false, sData, false, &sSummary, CTreeGeometry::MIP_HANDLING_PLAIN));
    EXPECT_TRUE(dvtest::SysApp().Contains("not an executable file"));

    // Nothing but the permission changes, so the success below is due to it.
    chmod(strTool.c_str(), 0755);
    dvtest::SysApp().Clear();
    ASSERT_TRUE(SaveTexture(strGnf, false, sData, false, &sSummary, CTreeGeometry::MIP_HANDLING_PLAIN));
    // The script's echo joins the arguments with single spaces and ends the line, which gives the
    // exact text compared here.
    EXPECT_EQ(dvtest::ReadFile(strArgs), "-f Auto -i " + strDds + " -o " + strGnf + "\n");
    EXPECT_TRUE(Exists(strGnf));
    EXPECT_FALSE(Exists(strDds));
    EXPECT_EQ(sSummary.m_strFile, strGnf) << "the summary names the file that remains";
    EXPECT_EQ(sSummary.m_strFormat, "DDS (DXT5)");
    // The script copied the DDS file unchanged, so its header can be read under the new name: 16,
    // 8, 4, 2 and 1 make five levels.
    EXPECT_EQ(DdsMipCount(strGnf), 5u);

    // Covers an error code, a success code without an output file, and death by a signal. On the
    // first pass leaf.gnf from the successful run is still there, so the check that it is gone
    // also shows that a stale result does not survive a failure.
    for (const char* pszBody : {"exit 3\n", "exit 0\n", "kill -9 $$\n"})
    {
        WriteTool(pszBody, 0755);
        dvtest::SysApp().Clear();
        EXPECT_FALSE(SaveTexture(strGnf, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN))
            << pszBody;
        EXPECT_FALSE(Exists(strGnf)) << pszBody;
        EXPECT_FALSE(Exists(strDds)) << pszBody;
        EXPECT_FALSE(dvtest::SysApp().Messages().empty()) << pszBody;
    }

    if (pszOld != nullptr)
        setenv("SCE_PROSPERO_SDK_DIR", strOld.c_str(), 1);
    else
        unsetenv("SCE_PROSPERO_SDK_DIR");
}

TEST_F(ExportTextureSave, FilesAreTheSameOnOneAndSixteenThreads)
{
    // Tall enough for the PNG encoder's several bands.
    const STextureData sData = Gradient(333, 1100, 4);
    // Kept so that the tests after this one run with the thread count they would have had.
    const int nThreads = omp_get_max_threads();
    std::string astrBytes[2][3];
    for (int i = 0; i < 2; ++i)
    {
        omp_set_num_threads(i == 0 ? 1 : 16);
        const std::string strPng = m_cDir.File("p" + std::to_string(i) + ".png");
        const std::string strGrey = m_cDir.File("g" + std::to_string(i) + ".png");
        const std::string strDds = m_cDir.File("d" + std::to_string(i) + ".dds");
        ASSERT_TRUE(SaveTexture(strPng, false, sData, true, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
        ASSERT_TRUE(SaveTexture(strGrey, true, sData, true, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN));
        // Foliage handling adds the alpha change to the mip levels, so that step is compared
        // across thread counts as well.
        ASSERT_TRUE(
            SaveTexture(strDds, false, sData, false, nullptr, CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO));
        astrBytes[i][0] = dvtest::ReadFile(strPng);
        astrBytes[i][1] = dvtest::ReadFile(strGrey);
        astrBytes[i][2] = dvtest::ReadFile(strDds);
    }
    omp_set_num_threads(nThreads);
    for (int k = 0; k < 3; ++k)
    {
        // Two empty strings would be equal, so the files must have content before the comparison
        // means anything.
        EXPECT_FALSE(astrBytes[0][k].empty()) << k;
        EXPECT_TRUE(astrBytes[0][k] == astrBytes[1][k]) << k;
    }
}
