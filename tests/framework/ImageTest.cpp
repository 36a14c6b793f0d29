#include "framework/OrlImage.h"

#include "framework/OrlImageFile.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/PictureBytes.h"
#include "tests/support/framework/TgaBytes.h"

#include <FreeImage.h>
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(ImageTest, CreateSizesThePixelsRowByRow)
{
    OrlImage cImage;
    EXPECT_EQ(cImage.GetRawData(), nullptr);
    ASSERT_TRUE(cImage.Create(3, 2, 4));
    EXPECT_EQ(cImage.GetWidth(), 3u);
    EXPECT_EQ(cImage.GetHeight(), 2u);
    EXPECT_EQ(cImage.GetDepth(), 4u);
    ASSERT_NE(cImage.GetRawData(), nullptr);
    // Pixel (column 2, row 1) is the last one.
    cImage.GetRawData()[(1 * 3 + 2) * 4 + 3] = 200;
    const OrlImage& cConst = cImage;
    EXPECT_EQ(cConst.GetRawData()[23], 200);
    EXPECT_EQ(cConst.GetRawData()[0], 0);
}

TEST(ImageTest, RefusesEmptyOrHugeSizes)
{
    const struct
    {
        std::uint32_t w, h, d;
    } aCases[] = {{0, 5, 4}, {5, 0, 4}, {5, 5, 0}, {5, 5, 5}, {OrlImage::c_uiMaxSide + 1, 1, 4}};
    for (const auto& c : aCases)
    {
        OrlImage cImage;
        ASSERT_TRUE(cImage.Create(2, 2, 4));
        EXPECT_FALSE(cImage.Create(c.w, c.h, c.d));
        EXPECT_EQ(cImage.GetRawData(), nullptr);
        EXPECT_EQ(cImage.GetWidth(), 0u);
        EXPECT_EQ(cImage.GetDepth(), 0u);
    }
}

namespace
{
// An OpenEXR picture of one row of grey half floats.
std::string WriteGreyExr(const dvtest::TempDir& cDir, const std::string& strName,
                         const std::vector<float>& vValues)
{
    const std::string strPath = cDir.File(strName);
    std::vector<Imf::Rgba> vPixels;
    for (const float f : vValues)
        vPixels.emplace_back(f, f, f, 1.0f);
    Imf::RgbaOutputFile cFile(strPath.c_str(), static_cast<int>(vValues.size()), 1, Imf::WRITE_RGBA);
    cFile.setFrameBuffer(vPixels.data(), 1, vValues.size());
    cFile.writePixels(1);
    return strPath;
}
} // namespace

TEST(ImageFileTest, ReadsTgaAsBlueGreenRedAlphaLowestRowFirst)
{
    dvtest::TempDir cDir;
    // Two rows of two pixels, given top row first: the top row must come last in memory.
    const std::vector<std::uint8_t> vTopFirst = {10, 20, 30, 40, 11, 21, 31, 41,  // top row
                                                 50, 60, 70, 80, 51, 61, 71, 81}; // bottom row
    const std::string strPath = cDir.WriteFile("a.tga", dvtest::TgaBytes(2, 2, 4, vTopFirst, true));
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    EXPECT_TRUE(cImage.IsValid());
    ASSERT_EQ(cImage.GetWidth(), 2u);
    ASSERT_EQ(cImage.GetHeight(), 2u);
    ASSERT_EQ(cImage.GetDepth(), 4u);
    const std::vector<std::uint8_t> vRead(cImage.GetRawData(), cImage.GetRawData() + 16);
    const std::vector<std::uint8_t> vExpected = {50, 60, 70, 80, 51, 61, 71, 81,
                                                 10, 20, 30, 40, 11, 21, 31, 41};
    EXPECT_EQ(vRead, vExpected);
}

TEST(ImageFileTest, OpaqueBitmapsGetFullAlpha)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("rgb.tga", dvtest::TgaBytes(1, 1, 3, {1, 2, 3}));
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    const std::vector<std::uint8_t> vRead(cImage.GetRawData(), cImage.GetRawData() + 4);
    EXPECT_EQ(vRead, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

TEST(ImageFileTest, FloatPixelsAreScaledAndClamped)
{
    dvtest::TempDir cDir;
    const std::string strPath = WriteGreyExr(cDir, "f.exr", {1.5f, -0.2f, 0.5f});
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    ASSERT_EQ(cImage.GetWidth(), 3u);
    const std::uint8_t* p = cImage.GetRawData();
    const std::uint8_t aExpected[3] = {255, 0, 127};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p[4 * i], aExpected[i]) << i;
        EXPECT_EQ(p[4 * i + 2], aExpected[i]) << i;
        EXPECT_EQ(p[4 * i + 3], 255) << i;
    }
}

TEST(ImageFileTest, UnreadableFilesLeaveTheImageEmpty)
{
    dvtest::TempDir cDir;
    const std::string aPaths[] = {
        cDir.File("missing.png"), cDir.WriteFile("text.png", "not an image at all"),
        cDir.WriteFile("short.tga", dvtest::TgaBytes(64, 64, 4, {1, 2, 3}).substr(0, 12))};
    for (const std::string& strPath : aPaths)
    {
        OrlImage cImage;
        ASSERT_TRUE(cImage.Create(2, 2, 4));
        EXPECT_FALSE(cImage.LoadFromFile(strPath)) << strPath;
        EXPECT_FALSE(cImage.IsValid()) << strPath;
        EXPECT_EQ(cImage.GetWidth(), 0u) << strPath;
    }
}

TEST(ImageFileTest, HostilePicturesAreRefusedFromTheirHeaderWithTheReasonAndTheFileName)
{
    dvtest::TempDir cDir;
    const dvtest::ScopedPipe cPipe(cDir.Path(), "pipe.png");
    // Sparse: one byte past the limit costs no disk space.
    const std::string strHuge = cDir.WriteFile("huge.png", "");
    std::filesystem::resize_file(strHuge, OrlImageFile::c_nMaxFileBytes + 1);
    // A portable float map reads in the picture library but is no format the program offers.
    const std::string strFloatMap = std::string("Pf\n1 1\n-1.0\n") + std::string(4, '\0');
    const struct
    {
        std::string m_strPath;
        const char* m_pszReason;
    } aCases[] = {
        // The width the library would decode with the wrong sign, writing outside its pixels.
        {cDir.WriteFile("negative.hdr",
                        dvtest::RadianceBytes("-Y 5 +X -10", std::vector<std::uint8_t>(160, 1))),
         "the size line \"-Y 5 +X -10\""},
        {cDir.WriteFile("flipped.hdr",
                        dvtest::RadianceBytes("+Y 5 +X 10", std::vector<std::uint8_t>(160, 1))),
         "the size line"},
        {cDir.WriteFile("endless.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n" + std::string(300, '#')),
         "Radiance header is damaged"},
        // 65,536 squared DXT1 blocks claimed by a file of 1,088 bytes.
        {cDir.WriteFile("huge.dds", dvtest::DdsBytes(65536, 65536, "DXT1", std::string(960, '\0'))),
         "65536 x 65536 pixels"},
        {cDir.WriteFile("short.dds", dvtest::DdsBytes(4, 4, "", "").substr(0, 100)), "DDS header is damaged"},
        {cDir.WriteFile("huge.gif", dvtest::GifBytes(1, 1, 65535, 65535)), "65535 x 65535 pixels"},
        {cDir.WriteFile("float.pfm", strFloatMap), "format is not known"},
        {cPipe.Path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {cDir.Path(), "directory"},
        {strHuge, "more than the 1073741824"},
        {cDir.WriteFile("empty.png", ""), "the file is empty"},
    };
    for (const auto& sCase : aCases)
    {
        OrlImageFile::SHeader sHeader;
        std::string strReason;
        EXPECT_FALSE(OrlImageFile::ReadHeader(sCase.m_strPath, sHeader, strReason)) << sCase.m_strPath;
        EXPECT_NE(strReason.find(sCase.m_pszReason), std::string::npos)
            << sCase.m_strPath << ": " << strReason;
        strReason.clear();
        EXPECT_EQ(OrlImageFile::OpenBitmap(sCase.m_strPath, strReason), nullptr) << sCase.m_strPath;
        EXPECT_NE(strReason.find(sCase.m_pszReason), std::string::npos)
            << sCase.m_strPath << ": " << strReason;

        // The images of masks and file textures say which file they left out and why.
        dvtest::SysApp().Clear();
        OrlImage cImage;
        EXPECT_FALSE(cImage.LoadFromFile(sCase.m_strPath));
        EXPECT_TRUE(dvtest::SysApp().Contains("\"" + sCase.m_strPath + "\"")) << sCase.m_strPath;
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszReason)) << sCase.m_strPath;
    }
    EXPECT_FALSE(cPipe.ReaderWaited());
}

TEST(ImageFileTest, DdsGifAndRadiancePicturesWithinTheBudgetRead)
{
    dvtest::TempDir cDir;
    // Two pixels: red = 128 and green = 64 times 2^(129 - 136), then exponent 0, which is black.
    const std::string strRadiance =
        cDir.WriteFile("two.hdr", dvtest::RadianceBytes("-Y 1 +X 2", {128, 64, 0, 129, 200, 200, 200, 0}));
    // Two rows of two blue, green, red, alpha pixels, top row first.
    std::string strDdsPixels;
    for (const std::uint8_t ucValue : {10, 20, 30, 40})
        strDdsPixels += std::string{static_cast<char>(ucValue), 0, 0, static_cast<char>(0xFF)};
    const std::string strDds = cDir.WriteFile("two.dds", dvtest::DdsBytes(2, 2, "", strDdsPixels));
    const std::string strGif = cDir.WriteFile("one.gif", dvtest::GifBytes(1, 1, 1, 1));

    OrlImageFile::SHeader sHeader;
    std::string strReason;
    ASSERT_TRUE(OrlImageFile::ReadHeader(strRadiance, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_HDR);
    EXPECT_EQ(sHeader.m_uiWidth, 2u);
    EXPECT_EQ(sHeader.m_uiHeight, 1u);
    FIBITMAP* pRadiance = OrlImageFile::OpenBitmap(strRadiance, strReason);
    ASSERT_NE(pRadiance, nullptr) << strReason;
    ASSERT_EQ(FreeImage_GetImageType(pRadiance), FIT_RGBF);
    const auto* pLine = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(pRadiance, 0));
    EXPECT_FLOAT_EQ(pLine[0].red, 1.0f);
    EXPECT_FLOAT_EQ(pLine[0].green, 0.5f);
    EXPECT_FLOAT_EQ(pLine[0].blue, 0.0f);
    EXPECT_FLOAT_EQ(pLine[1].red, 0.0f);
    FreeImage_Unload(pRadiance);

    ASSERT_TRUE(OrlImageFile::ReadHeader(strDds, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_DDS);
    EXPECT_EQ(sHeader.m_uiWidth, 2u);
    EXPECT_EQ(sHeader.m_uiDepth, 1u);
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strDds));
    ASSERT_EQ(cImage.GetWidth(), 2u);
    ASSERT_EQ(cImage.GetHeight(), 2u);
    // The lowest row first: the file's second row.
    EXPECT_EQ(cImage.GetRawData()[0], 30);
    EXPECT_EQ(cImage.GetRawData()[12], 20);

    ASSERT_TRUE(OrlImageFile::ReadHeader(strGif, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_GIF);
    ASSERT_TRUE(cImage.LoadFromFile(strGif));
    EXPECT_EQ(cImage.GetWidth(), 1u);
    EXPECT_EQ(cImage.GetRawData()[0], 0);
}

TEST(ImageFileTest, FilenameFiltersListEveryFormat)
{
    EXPECT_EQ(OrlImage::GetQtFilenameFilters().rfind("Images (*.bmp *.exr *.gif *.hdr *.jpg *.jpeg *.png", 0),
              0u);
    EXPECT_NE(OrlImage::GetQtFilenameFilters().find(";;Targa (*.tga);;"), std::string::npos);
    const std::string& strFilters = OrlImage::GetFilenameFilters();
    const std::string strEnd = "|All (*.*)|*.*||";
    ASSERT_GT(strFilters.size(), strEnd.size());
    EXPECT_EQ(strFilters.substr(strFilters.size() - strEnd.size()), strEnd);
}
