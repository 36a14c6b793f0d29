// Images as value grids: channels, the 2 x 2 minimum, reduction before smoothing, wrap-around smoothing,
// a supplied picture's alpha, the roughness adjustments, masks, and the sRGB conversion. Fixtures are
// written by Qt.

#include "assets/CAssets.h"
#include "framework/OrlImage.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Writes the picture into the test's directory and returns its path; Qt picks the file format from
// the ending of strName. A failed write is reported but doesn't stop the caller, whose load of
// that path then fails too.
std::string Save(const dvtest::TempDir& cDir, const std::string& strName, const QImage& cImage)
{
    const std::string strPath = cDir.File(strName);
    EXPECT_TRUE(cImage.save(QString::fromStdString(strPath)));
    return strPath;
}

// A new QImage holds uninitialised pixels, so the fill is what defines the picture. The default
// format reads as opaque; a test that needs the alpha of cColor has to pass Format_ARGB32.
QImage Colour(int nWidth, int nHeight, QColor cColor, QImage::Format eFormat = QImage::Format_RGB32)
{
    QImage cImage(nWidth, nHeight, eFormat);
    cImage.fill(cColor);
    return cImage;
}
} // namespace

TEST(ImageData, ChannelsOfAFile)
{
    dvtest::TempDir cDir;
    const std::string strFile = Save(cDir, "c.png", Colour(4, 3, QColor(51, 102, 204)));
    // Bytes are divided by 255, so 51, 102 and 204 give 0.2, 0.4 and 0.8. Channel 0 is the mean of
    // the three, about 0.467, and channel 4 is the alpha, which is 1 for this opaque picture.
    const struct
    {
        int nChannel;
        float fValue;
    } aCases[] = {{0, (0.2f + 0.4f + 0.8f) / 3.0f}, {1, 0.2f}, {2, 0.4f}, {3, 0.8f}, {4, 1.0f}};
    for (const auto& c : aCases)
    {
        std::vector<float> vData;
        unsigned int uiWidth = 0, uiHeight = 0;
        ASSERT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, strFile, c.nChannel, 0.0f, nullptr));
        // The two sides differ so that exchanged sizes would show. The grid holds one float per
        // pixel: 4 * 3 = 12.
        EXPECT_EQ(uiWidth, 4u);
        EXPECT_EQ(uiHeight, 3u);
        ASSERT_EQ(vData.size(), 12u);
        for (float f : vData)
            ASSERT_NEAR(f, c.fValue, 1e-6f) << "channel " << c.nChannel;
    }
}

TEST(ImageData, TooSmallOrUnreadablePicturesFailWithNoData)
{
    dvtest::TempDir cDir;
    // The outputs start with other values, so the checks after the first call show that a failed
    // load resets them instead of leaving them alone.
    std::vector<float> vData(5, 1.0f);
    unsigned int uiWidth = 7, uiHeight = 7;
    // One side below 2 is enough for a refusal, even with 100 pixels. The 2 x 2 picture at the end
    // is the smallest that loads.
    EXPECT_FALSE(LoadImageIntoData(vData, uiWidth, uiHeight,
                                   Save(cDir, "thin.png", Colour(1, 100, Qt::white)), 0, 0.0f, nullptr));
    EXPECT_TRUE(vData.empty());
    EXPECT_EQ(uiWidth, 0u);
    EXPECT_EQ(uiHeight, 0u);
    EXPECT_FALSE(LoadImageIntoData(vData, uiWidth, uiHeight, cDir.WriteFile("text.png", "not a picture"), 0,
                                   0.0f, nullptr));
    EXPECT_FALSE(LoadImageIntoData(vData, uiWidth, uiHeight, cDir.File("absent.png"), 0, 0.0f, nullptr));
    EXPECT_FALSE(LoadImageIntoData(vData, uiWidth, uiHeight, "", 0, 0.0f, nullptr));
    EXPECT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, Save(cDir, "two.png", Colour(2, 2, Qt::white)), 0,
                                  0.0f, nullptr));
    EXPECT_EQ(vData.size(), 4u);
}

TEST(ImageData, SmoothingReducesTheFilePictureFirst)
{
    dvtest::TempDir cDir;
    // The side after smoothing depends on the picture's side and the smoothing value, with 32 as
    // the floor. The floor also works upwards: a 16 x 16 picture comes out as 32 x 32.
    const struct
    {
        int nSide;
        float fSmooth;
        unsigned int uiExpected;
    } aCases[] = {{256, 2.0f, 204}, {256, 20.0f, 32}, {16, 1.0f, 32}, {16, 7.0f, 32}, {100, 0.5f, 94}};
    for (const auto& c : aCases)
    {
        // Both cases of side 256 write the same file name with the same content, so overwriting it
        // does no harm.
        const std::string strFile = Save(cDir, "s" + std::to_string(c.nSide) + ".png",
                                         Colour(c.nSide, c.nSide, QColor(128, 128, 128)));
        std::vector<float> vData;
        unsigned int uiWidth = 0, uiHeight = 0;
        ASSERT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, strFile, 0, c.fSmooth, nullptr));
        EXPECT_EQ(uiWidth, c.uiExpected) << c.nSide << " smoothed by " << c.fSmooth;
        EXPECT_EQ(uiHeight, c.uiExpected);
        // A flat picture stays flat through resampling and a normalised kernel.
        EXPECT_NEAR(vData[vData.size() / 2], 128.0f / 255.0f, 2e-3f);
    }
}

TEST(ImageData, SuppliedPictureGivesItsAlphaAndSmoothingWraps)
{
    // Red is 1 and alpha 0 everywhere except at (0, 8), where the next line makes red 0 and alpha
    // 1. The two channels are opposites, so reading the wrong one cannot pass.
    QImage cImage = Colour(64, 16, QColor(255, 0, 0, 0), QImage::Format_ARGB32);
    cImage.setPixel(0, 8, qRgba(0, 0, 0, 255));
    std::vector<float> vData;
    unsigned int uiWidth = 0, uiHeight = 0;
    // The channel is not used for a supplied picture; its alpha is.
    ASSERT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, "", 1, 0.0f, &cImage));
    EXPECT_EQ(uiWidth, 64u);
    // The grid is stored row by row from the top: pixel (x, y) is at y * 64 + x. A flipped picture
    // would have the bright pixel in row 7.
    EXPECT_EQ(vData[8 * 64 + 0], 1.0f);
    EXPECT_EQ(vData[8 * 64 + 1], 0.0f);
    // Smoothed at full size; the bright pixel at the left border reaches the right border.
    ASSERT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, "", 1, 1.5f, &cImage));
    EXPECT_EQ(uiWidth, 64u);
    // The height stays 16 here, while a file of that side is brought to 32 before it is smoothed.
    EXPECT_EQ(uiHeight, 16u);
    EXPECT_GT(vData[8 * 64 + 63], 0.05f);
    // Columns 63 and 1 both lie one step from column 0 once the row wraps, so a symmetric kernel
    // gives them the same value. Column 32 is farthest away in both directions and gets next to
    // nothing.
    EXPECT_NEAR(vData[8 * 64 + 63], vData[8 * 64 + 1], 1e-6f);
    EXPECT_LT(vData[8 * 64 + 32], 1e-6f);
}

TEST(ImageData, RoughnessAdjustmentsAndFailedLoads)
{
    dvtest::TempDir cDir;
    // Each row rises from 0 to 240 in steps of 16. The ramp therefore stops short of 255, which
    // leaves normalising something to stretch.
    QImage cRamp(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            cRamp.setPixel(x, y, qRgb(x * 16, x * 16, x * 16));
    CAssets cAssets;
    cAssets.MakeNewRoughness("bark", 1);
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    sRoughness.m_strFilename = Save(cDir, "ramp.png", cRamp);
    sRoughness.m_nChannel = 1;
    sRoughness.m_bNormalize = false;
    // A contrast of -1 removes all difference between the pixels, so each one lands exactly on the
    // middle value 0.5.
    sRoughness.m_fContrast = -1.0f;
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    ASSERT_TRUE(sRoughness.m_pImage);
    for (float f : *sRoughness.m_pImage)
        ASSERT_EQ(f, 0.5f);

    // Normalising stretches the ramp to the full range.
    sRoughness.m_fContrast = 0.0f;
    sRoughness.m_bNormalize = true;
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_EQ((*sRoughness.m_pImage)[0], 0.0f);
    // The last column holds 240, about 0.94 as read, and becomes 1 because normalising maps the
    // range 0 to 240 onto 0 to 1.
    EXPECT_EQ((*sRoughness.m_pImage)[15], 1.0f);
    EXPECT_EQ(cAssets.GetRoughness(1, 0.0f, 0.0f), 0.0f);

    // A failed reload leaves no image and no sizes behind.
    sRoughness.m_strFilename = cDir.File("gone.png");
    EXPECT_FALSE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_FALSE(sRoughness.m_pImage);
    EXPECT_EQ(sRoughness.m_nImageWidth, 0);
    EXPECT_EQ(sRoughness.m_nImageHeight, 0);
    // Without an image the lookup answers with the neutral 0.5, so callers get a usable value
    // after a failed load.
    EXPECT_EQ(cAssets.GetRoughness(1, 0.3f, 0.3f), 0.5f);
}

TEST(ImageData, MasksReadTheirChannelUnsmoothed)
{
    dvtest::TempDir cDir;
    CAssets cAssets;
    cAssets.MakeNewMask("spots", 2);
    CAssets::SMask& sMask = cAssets.Masks()[0];
    // Pure green makes the channels easy to tell apart: channel 2 reads 1 and channel 1 reads 0.
    // The mask is loaded again after its channel is changed.
    sMask.m_strFilename = Save(cDir, "m.png", Colour(8, 8, QColor(0, 255, 0)));
    sMask.m_nChannel = 2;
    ASSERT_TRUE(cAssets.LoadMask(&sMask));
    EXPECT_EQ(sMask.m_nImageWidth, 8);
    EXPECT_EQ(CAssets::GetValueFromMaskImage(sMask, 0.4f, 0.6f), 1.0f);
    sMask.m_nChannel = 1;
    ASSERT_TRUE(cAssets.LoadMask(&sMask));
    EXPECT_EQ(CAssets::GetValueFromMaskImage(sMask, 0.4f, 0.6f), 0.0f);
}

TEST(ImageData, AMaskOrRoughnessWithoutItsPictureWarnsOnceWithTheReason)
{
    dvtest::TempDir cDir;
    // A directory with a picture's name exists but cannot be read as a file, so its reason differs
    // from that of a missing path.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cDir.File("folder.png"))));
    const struct
    {
        std::string m_strPath;
        const char* m_szReason;
    } aCases[] = {
        {cDir.File("gone.png"), "No such file or directory"},
        {cDir.File("folder.png"), "Is a directory"},
        {cDir.WriteFile("text.png", "no picture"), "the image cannot be read"},
        {Save(cDir, "dot.png", Colour(1, 1, QColor(0, 255, 0))),
         "it holds no picture of at least 2 x 2 pixels that can be read"},
    };
    CAssets cAssets;
    cAssets.MakeNewMask("spots", 2);
    cAssets.MakeNewRoughness("bark", 1);
    CAssets::SMask& sMask = cAssets.Masks()[0];
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strPath);
        // The messages are cleared for each case because the whole list is compared below: one
        // warning for the mask, then one for the roughness, and nothing else.
        dvtest::SysApp().Clear();
        sMask.m_strFilename = sCase.m_strPath;
        sRoughness.m_strFilename = sCase.m_strPath;
        EXPECT_FALSE(cAssets.LoadMask(&sMask));
        EXPECT_FALSE(cAssets.LoadRoughness(&sRoughness));
        const std::string strTail = " image [" + sCase.m_strPath + "] cannot be loaded: " + sCase.m_szReason +
                                    "; the asset has no values.\n";
        EXPECT_EQ(dvtest::SysApp().Messages(),
                  (std::vector<std::string>{"<warning>Mask" + strTail, "<warning>Roughness" + strTail}));
    }
    // An asset that names no picture has nothing to tell.
    dvtest::SysApp().Clear();
    sMask.m_strFilename.clear();
    EXPECT_FALSE(cAssets.LoadMask(&sMask));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST(ImageData, SRgbToLinear)
{
    // 0.04045 is where the sRGB curve changes from its straight part to its power part: 0.04045 /
    // 12.92 is about 0.00313. The value 0.5 tests the power part: ((0.5 + 0.055) / 1.055) ^ 2.4 is
    // about 0.21404.
    const OrlVec3 v = sRgbToLinear(OrlVec3(0.0f, 0.04045f, 1.0f));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_NEAR(v.y, 0.00313f, 1e-5f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    EXPECT_NEAR(sRgbToLinear(OrlVec3(0.5f, 0.5f, 0.5f)).x, 0.21404f, 1e-5f);
}

// Pictures are read by one reader for textures, image data and the framework's images: an OpenEXR file
// comes through the OpenEXR library, clamped to bytes, and a cut one is refused without pixels.
TEST(AssetsImages, OneReaderServesFloatingPointPictures)
{
    dvtest::TempDir cDir;
    FIBITMAP* pBitmap = FreeImage_AllocateT(FIT_RGBAF, 8, 4);
    ASSERT_NE(pBitmap, nullptr);
    for (int y = 0; y < 4; ++y)
    {
        auto* pLine = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(pBitmap, y));
        for (int x = 0; x < 8; ++x)
            pLine[x] = FIRGBAF{0.5f, 2.0f, 0.0f, 1.0f};
    }
    const std::string strPath = cDir.File("float.exr");
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, pBitmap, strPath.c_str(), EXR_FLOAT));
    FreeImage_Unload(pBitmap);

    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    ASSERT_EQ(cImage.GetWidth(), 8u);
    ASSERT_EQ(cImage.GetHeight(), 4u);
    const std::uint8_t* pPixel = cImage.GetRawData();
    // The bytes stand in the order blue, green, red, alpha. Green 2.0 is clamped to 255, and red
    // 0.5 gives 127 because 127.5 is cut off, not rounded up.
    EXPECT_EQ(pPixel[0], 0);
    EXPECT_EQ(pPixel[1], 255);
    EXPECT_EQ(pPixel[2], 127);
    EXPECT_EQ(pPixel[3], 255);

    std::ifstream cIn(strPath, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    // The same cImage is loaded again with half of the file, so the null pointer shows that the
    // earlier pixels were dropped. pPixel must not be used after this load.
    const std::string strCut = cDir.WriteFile("cut.exr", strBytes.substr(0, strBytes.size() / 2));
    EXPECT_FALSE(cImage.LoadFromFile(strCut));
    EXPECT_EQ(cImage.GetRawData(), nullptr);
}
