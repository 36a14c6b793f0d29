#include "framework/OrlImage.h"

#include "tests/support/TempDir.h"
#include "tests/support/framework/TgaBytes.h"

#include <gtest/gtest.h>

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
// A portable float map (greyscale "Pf", little-endian) of one row, written byte by byte.
std::string PfmBytes(const std::vector<float>& vValues)
{
    std::string strBytes = "Pf\n" + std::to_string(vValues.size()) + " 1\n-1.0\n";
    strBytes.append(reinterpret_cast<const char*>(vValues.data()), vValues.size() * sizeof(float));
    return strBytes;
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
    const std::string strPath = cDir.WriteFile("f.pfm", PfmBytes({1.5f, -0.2f, 0.5f}));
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
