// The parts of the views' background, ground disc and height ruler that need no drawing context: the
// picture mapping of each style, the panorama's contrast, the disc around a ground region, the reference
// figure, the loading of background pictures (linear or not by their name, powers of two, bad files)
// and the per-viewport background switch.

#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "framework/OrlImageFile.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
using dvtest::DisplaySystemTest;

struct SMappingCase
{
    int m_nStyle;
    int m_nViewWidth;
    int m_nViewHeight;
    float m_fU;
    float m_fV;
};

TEST_F(DisplaySystemTest, EachPictureStyleMapsAThousandByFiveHundredPictureOntoTheView)
{
    const SMappingCase asCases[] = {
        // A panorama is marked by u = -1 and carries its height over its width.
        {C3dDisplaySystem::BACKGROUND_PANORAMA, 800, 600, -1.0f, 0.5f},
        {C3dDisplaySystem::BACKGROUND_STRETCHED, 800, 600, 1.0f, 1.0f},
        // 0.8 across and 1.2 up: letterboxed keeps the picture whole (bars above and below), full frame
        // fills the view and crops the sides.
        {C3dDisplaySystem::BACKGROUND_LETTERBOXED, 800, 600, 1.0f, 1.5f},
        {C3dDisplaySystem::BACKGROUND_FULL_FRAME, 800, 600, 1.0f / 1.5f, 1.0f},
        {C3dDisplaySystem::BACKGROUND_LETTERBOXED, 2000, 500, 2.0f, 1.0f},
        {C3dDisplaySystem::BACKGROUND_FULL_FRAME, 2000, 500, 1.0f, 0.5f},
    };
    for (const SMappingCase& s : asCases)
    {
        const OrlVec4 vec = C3dDisplaySystem::BackgroundMapping(s.m_nStyle, 3.14159265f, s.m_nViewWidth,
                                                                s.m_nViewHeight, 1000, 500);
        EXPECT_FLOAT_EQ(vec.x, 0.0f) << s.m_nStyle;
        EXPECT_NEAR(vec.y, 0.5f, 1e-6f) << s.m_nStyle;
        EXPECT_NEAR(vec.z, s.m_fU, 1e-6f) << s.m_nStyle << " " << s.m_nViewWidth;
        EXPECT_NEAR(vec.w, s.m_fV, 1e-6f) << s.m_nStyle << " " << s.m_nViewWidth;
    }
    // A view or picture of no size maps as one of a pixel, without dividing by zero.
    const OrlVec4 vecEmpty =
        C3dDisplaySystem::BackgroundMapping(C3dDisplaySystem::BACKGROUND_FULL_FRAME, 0.0f, 0, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(vecEmpty.z) && std::isfinite(vecEmpty.w));
}

TEST_F(DisplaySystemTest, ContrastScalesByItsOwnFactorBelowZeroAndFourTimesAboveAndOrthographicViewsAreSolid)
{
    EXPECT_FLOAT_EQ(C3dDisplaySystem::PanoramaContrastFactor(-0.5f), 0.5f);
    EXPECT_FLOAT_EQ(C3dDisplaySystem::PanoramaContrastFactor(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(C3dDisplaySystem::PanoramaContrastFactor(0.5f), 3.0f);
    EXPECT_EQ(C3dDisplaySystem::EffectiveBackgroundStyle(C3dDisplaySystem::BACKGROUND_PANORAMA, true),
              C3dDisplaySystem::BACKGROUND_SOLID);
    EXPECT_EQ(C3dDisplaySystem::EffectiveBackgroundStyle(C3dDisplaySystem::BACKGROUND_PANORAMA, false),
              C3dDisplaySystem::BACKGROUND_PANORAMA);
    // A style out of range (a damaged document) draws the ambient colours.
    EXPECT_EQ(C3dDisplaySystem::EffectiveBackgroundStyle(17, false), C3dDisplaySystem::BACKGROUND_AMBIENT);
}

struct SDiscCase
{
    OrlBox3 m_cRegion;
    float m_fCentreX;
    float m_fCentreY;
    float m_fRadius;
    int m_nPoints;
};

TEST_F(DisplaySystemTest, TheGroundDiscIsThreeTimesTheRegionWithFivePointsAUnitBetweenTwentyAndAThousand)
{
    const SDiscCase asCases[] = {
        {OrlBox3(OrlVec3(0, 0, 0), OrlVec3(100, 50, 20)), 50.0f, 25.0f, 300.0f, 500},
        {OrlBox3(OrlVec3(-1, -1, 0), OrlVec3(1, 0, 1)), 0.0f, -0.5f, 6.0f, 20},
        {OrlBox3(OrlVec3(0, 0, 0), OrlVec3(10, 10, 300)), 5.0f, 5.0f, 900.0f, 1000},
        // An empty region (nothing drawn yet) or one with a bound that is not a number: a degenerate disc.
        {OrlBox3(), 0.0f, 0.0f, 0.0f, 20},
        {OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, INFINITY, 1)), 0.0f, 0.0f, 0.0f, 20},
    };
    for (const SDiscCase& s : asCases)
    {
        const C3dDisplaySystem::SGroundDisc sDisc = C3dDisplaySystem::ComputeGroundDisc(s.m_cRegion);
        EXPECT_FLOAT_EQ(sDisc.m_fCentreX, s.m_fCentreX);
        EXPECT_FLOAT_EQ(sDisc.m_fCentreY, s.m_fCentreY);
        EXPECT_FLOAT_EQ(sDisc.m_fRadius, s.m_fRadius);
        EXPECT_EQ(sDisc.m_nPoints, s.m_nPoints);
    }
}

TEST_F(DisplaySystemTest, ASmallPlantStandsBesideTheSquirrelAndATreeBesideTheMan)
{
    EXPECT_TRUE(C3dDisplaySystem::UsesSmallFigure(1.8f, 1.0f));
    EXPECT_FALSE(C3dDisplaySystem::UsesSmallFigure(1.8f, 10.0f));
    // The line lies at 0.85 of the man's height.
    EXPECT_TRUE(C3dDisplaySystem::UsesSmallFigure(2.0f, 1.69f));
    EXPECT_FALSE(C3dDisplaySystem::UsesSmallFigure(2.0f, 1.71f));
}

class BackgroundPicture : public DisplaySystemTest
{
protected:
    // A grey 8-bit picture of the size written as PNG under the name; its path.
    std::string WriteGrey(const QString& strName, int nWidth, int nHeight, int nGrey)
    {
        QImage cImage(nWidth, nHeight, QImage::Format_RGB888);
        cImage.fill(QColor(nGrey, nGrey, nGrey));
        const QString strPath = m_cFolder.filePath(strName);
        EXPECT_TRUE(cImage.save(strPath, "PNG"));
        return strPath.toStdString();
    }
    QTemporaryDir m_cFolder;
};

TEST_F(BackgroundPicture, AnEightBitPngIsMadeLinearAndScaledToPowersOfTwoKeepingItsOwnSize)
{
    const std::string strPath = WriteGrey("grey.png", 1000, 500, 128);
    C3dDisplaySystem::SBackgroundPixels sPixels;
    std::string strReason;
    ASSERT_TRUE(C3dDisplaySystem::LoadBackgroundPixels(strPath, sPixels, strReason)) << strReason;
    EXPECT_EQ(sPixels.m_nWidth, 1000);
    EXPECT_EQ(sPixels.m_nHeight, 500);
    EXPECT_EQ(sPixels.m_nTextureWidth, 1024);
    EXPECT_EQ(sPixels.m_nTextureHeight, 512);
    ASSERT_EQ(sPixels.m_vPixels.size(), 1024u * 512u * 3u);
    const float fLinear = C3dDisplaySystem::LinearFromDisplay(128.0f / 255.0f);
    EXPECT_NEAR(fLinear, 0.2158f, 1e-4f);
    for (std::size_t i :
         {std::size_t(0), std::size_t(3 * 1024 * 256 + 3 * 512 + 1), sPixels.m_vPixels.size() - 1})
        EXPECT_NEAR(sPixels.m_vPixels[i], fLinear, 1e-4f) << i;
}

// Every 8-bit value of every channel, in pictures of three pixel formats, loads to exactly the value that
// the picture library's float conversion and the conditioning give it; alpha plays no part.
TEST_F(BackgroundPicture, EveryEightBitValueLoadsAsTheFloatConversionGivesIt)
{
    for (const QImage::Format eFormat :
         {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Grayscale8})
    {
        SCOPED_TRACE(static_cast<int>(eFormat));
        QImage cImage(256, 4, eFormat);
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
                cImage.setPixelColor(x, y,
                                     QColor(x, (255 - x + 64 * y) % 256, (7 * x + y) % 256, (x + 1) % 256));
        const QString strPath = m_cFolder.filePath("values.png");
        ASSERT_TRUE(cImage.save(strPath, "PNG"));

        C3dDisplaySystem::SBackgroundPixels sPixels;
        std::string strReason;
        ASSERT_TRUE(C3dDisplaySystem::LoadBackgroundPixels(strPath.toStdString(), sPixels, strReason))
            << strReason;
        ASSERT_EQ(256, sPixels.m_nTextureWidth);
        ASSERT_EQ(4, sPixels.m_nTextureHeight);
        bool bDisplayEncoded = false;
        FIBITMAP* pFloats = OrlImageFile::OpenRgbFloats(strPath.toStdString(), bDisplayEncoded, strReason);
        ASSERT_NE(nullptr, pFloats) << strReason;
        ASSERT_TRUE(bDisplayEncoded);
        ASSERT_EQ(sPixels.m_vPixels.size(), std::size_t(3 * 256 * 4));
        int nDifferent = 0;
        for (int y = 0; y < 4; ++y)
        {
            const float* pRow = reinterpret_cast<const float*>(FreeImage_GetScanLine(pFloats, y));
            for (int k = 0; k < 3 * 256; ++k)
                nDifferent += sPixels.m_vPixels[std::size_t(3 * 256 * y + k)] !=
                              OrlImageFile::ConditionChannel(pRow[k], true);
        }
        FreeImage_Unload(pFloats);
        EXPECT_EQ(0, nDifferent);
        // The picture's own values came through, not a few colours.
        EXPECT_GT(std::set<float>(sPixels.m_vPixels.begin(), sPixels.m_vPixels.end()).size(), 200u);
    }
}

TEST_F(BackgroundPicture, AnHdrNameInCapitalsKeepsTheValuesAsTheyAreAndAPowerOfTwoIsNotScaled)
{
    // The format comes from the contents; only the name says the values are linear already.
    const std::string strPath = WriteGrey("grey.HDR", 256, 128, 128);
    C3dDisplaySystem::SBackgroundPixels sPixels;
    std::string strReason;
    ASSERT_TRUE(C3dDisplaySystem::LoadBackgroundPixels(strPath, sPixels, strReason)) << strReason;
    EXPECT_EQ(sPixels.m_nTextureWidth, 256);
    EXPECT_EQ(sPixels.m_nTextureHeight, 128);
    EXPECT_NEAR(sPixels.m_vPixels[5], 128.0f / 255.0f, 1e-4f);
}

TEST(BackgroundTexture, IsHalvedOnBothSidesUntilItFitsTheLargestTextureAndThePixelBudget)
{
    struct SCase
    {
        int m_nWidth, m_nHeight, m_nMaxSize;
        int m_nTextureWidth, m_nTextureHeight;
    };
    const SCase asCases[] = {
        {1000, 500, 16384, 1024, 512},
        {1000, 500, 0, 1024, 512},
        // One pixel past the largest side: halved back to it, the other side staying at 1.
        {16385, 1, 16384, 16384, 1},
        {16385, 1, 0, 32768, 1},
        // 16,384 x 8,192 would be 128 M pixels: halved to 32 M.
        {12000, 5000, 16384, 8192, 4096},
        {12000, 5000, 0, 8192, 4096},
        // Exactly 64 M pixels pass.
        {8192, 8192, 0, 8192, 8192},
        {8193, 8192, 0, 8192, 4096},
        // A small largest side halves both.
        {3000, 1000, 1024, 1024, 256},
        {1, 1, 1, 1, 1},
        {4096, 1, 1, 1, 1},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(std::to_string(s.m_nWidth) + " x " + std::to_string(s.m_nHeight) + " within " +
                     std::to_string(s.m_nMaxSize));
        int nWidth = 0, nHeight = 0;
        C3dDisplaySystem::BackgroundTextureSize(s.m_nWidth, s.m_nHeight, s.m_nMaxSize, nWidth, nHeight);
        EXPECT_EQ(nWidth, s.m_nTextureWidth);
        EXPECT_EQ(nHeight, s.m_nTextureHeight);
    }
}

TEST_F(BackgroundPicture, PicturesTooLargeForATextureLoadHalvedAndKeepTheirOwnSize)
{
    struct SCase
    {
        int m_nWidth, m_nHeight;
        int m_nTextureWidth, m_nTextureHeight;
    };
    for (const SCase& s : {SCase{16385, 1, 16384, 1}, SCase{12000, 5000, 8192, 4096}})
    {
        SCOPED_TRACE(std::to_string(s.m_nWidth) + " x " + std::to_string(s.m_nHeight));
        const std::string strPath = WriteGrey("large.png", s.m_nWidth, s.m_nHeight, 128);
        C3dDisplaySystem::SBackgroundPixels sPixels;
        std::string strReason;
        ASSERT_TRUE(C3dDisplaySystem::LoadBackgroundPixels(strPath, sPixels, strReason, 16384)) << strReason;
        EXPECT_EQ(sPixels.m_nWidth, s.m_nWidth);
        EXPECT_EQ(sPixels.m_nHeight, s.m_nHeight);
        EXPECT_EQ(sPixels.m_nTextureWidth, s.m_nTextureWidth);
        EXPECT_EQ(sPixels.m_nTextureHeight, s.m_nTextureHeight);
        ASSERT_EQ(sPixels.m_vPixels.size(), std::size_t(3) * s.m_nTextureWidth * s.m_nTextureHeight);
        EXPECT_LE(static_cast<long long>(sPixels.m_vPixels.size() / 3),
                  C3dDisplaySystem::c_nBackgroundTexturePixels);
        const float fLinear = C3dDisplaySystem::LinearFromDisplay(128.0f / 255.0f);
        EXPECT_NEAR(sPixels.m_vPixels.front(), fLinear, 1e-4f);
        EXPECT_NEAR(sPixels.m_vPixels.back(), fLinear, 1e-4f);
    }
}

TEST_F(BackgroundPicture, AMissingOrDamagedFileGivesNoPixelsAndAReason)
{
    const QString strDamaged = m_cFolder.filePath("damaged.png");
    QFile cFile(strDamaged);
    ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
    cFile.write("\x89PNG\r\n\x1a\n this is no picture");
    cFile.close();
    for (const std::string& strPath :
         {m_cFolder.filePath("missing.png").toStdString(), strDamaged.toStdString(), std::string("-*-")})
    {
        C3dDisplaySystem::SBackgroundPixels sPixels;
        std::string strReason;
        EXPECT_FALSE(C3dDisplaySystem::LoadBackgroundPixels(strPath, sPixels, strReason)) << strPath;
        EXPECT_FALSE(strReason.empty()) << strPath;
        EXPECT_TRUE(sPixels.m_vPixels.empty());
    }
}

TEST_F(DisplaySystemTest, TheBackgroundSwitchBelongsToTheActiveViewportAndTheAdjustmentsKeepTheirOrder)
{
    System().m_nActiveViewport = C3dDisplaySystem::PT_LOWER_LEFT;
    System().ToggleActiveViewportBackgroundRendering();
    for (int nSlot = 0; nSlot < C3dDisplaySystem::PT_COUNT; ++nSlot)
        EXPECT_EQ(System().GetProjection(nSlot)->GetShowBackground(),
                  nSlot != C3dDisplaySystem::PT_LOWER_LEFT);
    // A new projection of the viewport keeps the switch.
    System().ChangeProjection(C3dDisplaySystem::PT_LOWER_LEFT, CProjection::PERSPECTIVE);
    EXPECT_FALSE(System().GetProjection(C3dDisplaySystem::PT_LOWER_LEFT)->GetShowBackground());
    System().ToggleActiveViewportBackgroundRendering();
    EXPECT_TRUE(System().GetProjection(C3dDisplaySystem::PT_LOWER_LEFT)->GetShowBackground());

    const int nRedraws = dvtest::SysApp().ActiveDisplayRedraws();
    System().SetBackgroundAdjustments(0.25f, -0.5f, 2.0f);
    EXPECT_FLOAT_EQ(System().m_fPanoramaContrast, 0.25f);
    EXPECT_FLOAT_EQ(System().m_fPanoramaBrightness, -0.5f);
    EXPECT_FLOAT_EQ(System().m_fPanoramaRotation, 2.0f);
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), nRedraws + 1);

    System().RequestBackgroundImage("");
    EXPECT_EQ(System().m_sBackgroundRequest, "-*-");
    System().RequestBackgroundImage("sky.png");
    EXPECT_EQ(System().m_sBackgroundRequest, "sky.png");
}
} // namespace
