#include "framework/OrlImage.h"

#include <gtest/gtest.h>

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
