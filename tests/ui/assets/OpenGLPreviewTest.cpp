/*
 * Checks the preview's layout and colour arithmetic through static functions of COpenGLPreview, so
 * no widget, window or GL context is made. A table of sizes drives the background test, while the
 * other tests call the functions directly. The scales that FitImage writes to gx and gy are fed
 * into ClampPan, so the fit has to succeed before the pan limits mean anything. Zero, NaN and
 * infinite inputs are covered beside the ordinary ones.
 */
#include "ui/assets/COpenGLPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A widget size followed by the results expected for it. The cases fill the fields by position, so
// a reordered field would silently change their meaning.
struct SCheckerCase
{
    int m_nWidth;
    int m_nHeight;
    int m_nColumns;
    int m_nRows;
    int m_nSquareX;
    int m_nSquareY;
    int m_nSquareSide;
};

class PreviewBackground : public testing::TestWithParam<SCheckerCase>
{
};

TEST_P(PreviewBackground, CountsCellsAndCentresTheSquare)
{
    const SCheckerCase& s = GetParam();
    EXPECT_EQ(s.m_nColumns, COpenGLPreview::CheckerColumns(s.m_nWidth));
    EXPECT_EQ(s.m_nRows, COpenGLPreview::CheckerRows(s.m_nHeight));
    const COpenGLPreview::SSquare sSquare = COpenGLPreview::CentredSquare(s.m_nWidth, s.m_nHeight);
    EXPECT_EQ(s.m_nSquareX, sSquare.m_nX);
    EXPECT_EQ(s.m_nSquareY, sSquare.m_nY);
    EXPECT_EQ(s.m_nSquareSide, sSquare.m_nSide);
}

// The counts match the size divided by 7 and rounded to nearest: 60 / 7 = 8.57 gives 9, 3 gives 0
// and 4 gives 1. The square takes the shorter side, and an odd remainder loses its half: (101 -
// 50) / 2 = 25.5 gives 25.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewBackground,
                         testing::Values(SCheckerCase{100, 60, 14, 9, 20, 0, 60},
                                         SCheckerCase{60, 100, 9, 14, 0, 20, 60},
                                         SCheckerCase{0, 0, 0, 0, 0, 0, 0}, SCheckerCase{3, 4, 0, 1, 0, 0, 3},
                                         SCheckerCase{101, 50, 14, 7, 25, 0, 50}));

TEST(PreviewImageFit, AnImageWiderThanTheWidgetKeepsItsPanWithinWhatTheZoomShows)
{
    // 200 x 100 in 100 x 100: gx = 1, gy = 2.
    float gx = 0.0f;
    float gy = 0.0f;
    ASSERT_TRUE(COpenGLPreview::FitImage(100.0f, 100.0f, 200.0f, 100.0f, gx, gy));
    EXPECT_FLOAT_EQ(1.0f, gx);
    EXPECT_FLOAT_EQ(2.0f, gy);
    EXPECT_FLOAT_EQ(0.5f, COpenGLPreview::ClampPan(3.0f, 2.0f, gx));
    EXPECT_FLOAT_EQ(-0.5f, COpenGLPreview::ClampPan(-3.0f, 2.0f, gx));
    // With gy = 2 the image covers half the height, so zoom 2 only just fills it and leaves
    // nothing to pan.
    EXPECT_FLOAT_EQ(0.0f, COpenGLPreview::ClampPan(0.7f, 2.0f, gy));
    // At zoom 1 nothing can be panned in either direction.
    EXPECT_FLOAT_EQ(0.0f, COpenGLPreview::ClampPan(0.3f, 1.0f, gx));
    EXPECT_FLOAT_EQ(0.0f, COpenGLPreview::ClampPan(-0.3f, 1.0f, gy));
    // An image taller than the widget spans the height.
    ASSERT_TRUE(COpenGLPreview::FitImage(100.0f, 100.0f, 100.0f, 300.0f, gx, gy));
    EXPECT_FLOAT_EQ(3.0f, gx);
    EXPECT_FLOAT_EQ(1.0f, gy);
}

TEST(PreviewImageFit, ASizeOfZeroFitsNothingInsteadOfDividingByIt)
{
    float gx = 0.0f;
    float gy = 0.0f;
    // Each row holds the widget's width and height, then the image's.
    const float afSizes[][4] = {{100, 100, 0, 100},
                                {100, 100, 100, 0},
                                {0, 100, 50, 50},
                                {100, 0, 50, 50},
                                {100, 100, std::numeric_limits<float>::quiet_NaN(), 10}};
    for (const auto& af : afSizes)
    {
        EXPECT_FALSE(COpenGLPreview::FitImage(af[0], af[1], af[2], af[3], gx, gy));
        EXPECT_FLOAT_EQ(1.0f, COpenGLPreview::FittedMapZoom(af[0], af[1], af[2], af[3]));
    }
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through; the result must be 0.
    EXPECT_FLOAT_EQ(0.0f, COpenGLPreview::ClampPan(std::numeric_limits<float>::quiet_NaN(), 2.0f, 1.0f));
}

TEST(PreviewMapFit, TheFittedZoomIsTheSideRatioFromThreeOn)
{
    // r = 2.5 stays at zoom 1; r = 4 zooms by 4; the ratio counts either way round.
    EXPECT_FLOAT_EQ(1.0f, COpenGLPreview::FittedMapZoom(100.0f, 100.0f, 250.0f, 100.0f));
    EXPECT_FLOAT_EQ(4.0f, COpenGLPreview::FittedMapZoom(100.0f, 100.0f, 400.0f, 100.0f));
    EXPECT_FLOAT_EQ(4.0f, COpenGLPreview::FittedMapZoom(100.0f, 100.0f, 100.0f, 400.0f));
    // The threshold itself is included: a ratio of exactly 3 already zooms.
    EXPECT_FLOAT_EQ(3.0f, COpenGLPreview::FittedMapZoom(100.0f, 100.0f, 300.0f, 100.0f));
    float gx = 0.0f;
    float gy = 0.0f;
    // The fit leaves this image a quarter of the height, so the zoom of 4 found above makes it
    // fill the widget.
    ASSERT_TRUE(COpenGLPreview::FitImage(100.0f, 100.0f, 400.0f, 100.0f, gx, gy));
    EXPECT_FLOAT_EQ(1.0f, gx);
    EXPECT_FLOAT_EQ(4.0f, gy);
}

TEST(PreviewImageBytes, ValuesOutsideTheRangeAreClampedNotWrapped)
{
    // The fraction is dropped, not rounded: 0.5 * 255 = 127.5 gives 127.
    const struct
    {
        float m_fValue;
        int m_nByte;
    } asCases[] = {{0.0f, 0},
                   {1.0f, 255},
                   {0.5f, 127},
                   {-0.25f, 0},
                   {1.5f, 255},
                   {2.0f, 255},
                   {std::numeric_limits<float>::quiet_NaN(), 0},
                   {std::numeric_limits<float>::infinity(), 255},
                   {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& s : asCases)
        EXPECT_EQ(s.m_nByte, COpenGLPreview::ValueToByte(s.m_fValue)) << s.m_fValue;
}

TEST(PreviewLayerColour, RampsFromDarkGreyToPink)
{
    const OrlVec3 vecFull = COpenGLPreview::LayerColour(1.0f);
    EXPECT_FLOAT_EQ(1.0f, vecFull.x);
    EXPECT_FLOAT_EQ(0.5f, vecFull.y);
    EXPECT_FLOAT_EQ(0.5f, vecFull.z);
    const OrlVec3 vecNone = COpenGLPreview::LayerColour(0.0f);
    EXPECT_FLOAT_EQ(0.2f, vecNone.x);
    EXPECT_FLOAT_EQ(0.2f, vecNone.y);
    EXPECT_FLOAT_EQ(0.2f, vecNone.z);
}
} // namespace
