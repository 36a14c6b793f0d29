/*
 * Checks the image comparer by giving it small images whose differences from a known reference are
 * chosen by hand. SetUp clears the update variable and saves a fresh reference under the name
 * "square". Comparer then returns an object that reads references from one temporary folder and
 * writes failure images to another. Comparers made within one test share both folders, so a later
 * one sees the files an earlier one left, and the update test depends on that. The last test needs
 * none of this and checks the conversion of raw read-back bytes to an image.
 */
#include "tests/support/GlReferenceImage.h"

#include "tests/support/TempDir.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A reference of 4 x 3 pixels in a temporary folder, and the comparer pointed at it.
class GlReferenceImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests set the variable themselves; a run that writes the references keeps its value after.
        if (const char* szUpdate = std::getenv("DV_UPDATE_REFERENCE"))
            m_strSavedUpdate = szUpdate;
        // With the variable set, Matches would write references instead of comparing, and the
        // tests that expect a failure would break.
        unsetenv("DV_UPDATE_REFERENCE");
        m_cReference = QImage(4, 3, QImage::Format_RGBA8888);
        // Red grows with x and green with y, so neighbouring pixels differ; pixel (3, 2), for
        // example, is (120, 120, 100, 255).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                m_cReference.setPixelColor(x, y, QColor(40 * x, 60 * y, 100, 255));
        // The file name has to agree with Comparer's default name. A failed save is fatal here, so
        // the test body does not run without its reference.
        ASSERT_TRUE(m_cReference.save(QString::fromStdString(m_cRefs.File("square.png")), "PNG"));
    }
    void TearDown() override
    {
        // An empty saved value counts as not set, so the variable is removed rather than set to an
        // empty string.
        if (m_strSavedUpdate.empty())
            unsetenv("DV_UPDATE_REFERENCE");
        else
            setenv("DV_UPDATE_REFERENCE", m_strSavedUpdate.c_str(), 1);
    }

    dvtest::GlReferenceImage Comparer(int nTolerance, int nPixelsOff,
                                      const std::string& strName = "square") const
    {
        dvtest::GlReferenceImage cComparer(strName, nTolerance, nPixelsOff);
        cComparer.SetFolders(m_cRefs.Path(), m_cOut.Path());
        return cComparer;
    }

    static bool Exists(const std::string& strPath)
    {
        return QFileInfo::exists(QString::fromStdString(strPath));
    }

    dvtest::TempDir m_cRefs;
    dvtest::TempDir m_cOut;
    QImage m_cReference;
    std::string m_strSavedUpdate;
};

TEST_F(GlReferenceImageTest, ToleranceAndPixelsAllowedOff)
{
    // The image is the reference with some pixels moved in one channel.
    const struct
    {
        int nChange;
        int nPixelsChanged;
        int nTolerance;
        int nPixelsOff;
        bool bMatches;
    } aCases[] = {
        {0, 0, 0, 0, true},  // identical, even with no tolerance
        {2, 1, 2, 0, true},  // within the default tolerance
        {-2, 3, 2, 0, true}, // either direction
        {3, 1, 2, 0, false}, // one step past the tolerance, one pixel
        {3, 1, 3, 0, true},  // the stated tolerance holds
        {9, 2, 2, 2, true},  // as many pixels off as allowed
        {9, 3, 2, 2, false}, // one more
    };
    for (const auto& c : aCases)
    {
        QImage cImage = m_cReference.copy();
        // The changed pixels lie side by side in row 1, so a case can change at most 4. Blue
        // starts at 100, which leaves room for the change both ways: -2 gives 98 and 9 gives 109.
        for (int i = 0; i < c.nPixelsChanged; ++i)
        {
            QColor cColour = cImage.pixelColor(i, 1);
            cColour.setBlue(cColour.blue() + c.nChange);
            cImage.setPixelColor(i, 1, cColour);
        }
        const auto cComparer = Comparer(c.nTolerance, c.nPixelsOff);
        const testing::AssertionResult cResult = cComparer.Matches(cImage);
        EXPECT_EQ(bool(cResult), c.bMatches)
            << c.nChange << " on " << c.nPixelsChanged << ": " << cResult.message();
        // Failure images only where there is a failure to look at.
        EXPECT_EQ(Exists(cComparer.ActualPath()), !c.bMatches);
        // The cases share one name and the same folders, so a passing case that follows a failing
        // one also needs the earlier images to be gone.
        EXPECT_EQ(Exists(cComparer.DifferencePath()), !c.bMatches);
    }
}

TEST_F(GlReferenceImageTest, AlphaCountsLikeTheColourChannels)
{
    QImage cImage = m_cReference.copy();
    // The reference has (120, 120, 100, 255) here, so alpha alone differs, by 55.
    cImage.setPixelColor(3, 2, QColor(120, 120, 100, 200));
    EXPECT_FALSE(Comparer(2, 0).Matches(cImage));
}

TEST_F(GlReferenceImageTest, FailureWritesTheActualAndTheDifferenceAndSaysWhere)
{
    QImage cImage = m_cReference.copy();
    cImage.setPixelColor(2, 1, QColor(0, 0, 0, 255));
    const auto cComparer = Comparer(2, 0);
    const testing::AssertionResult cResult = cComparer.Matches(cImage);
    // Fatal, because the checks below need the message and the images of a failure.
    ASSERT_FALSE(cResult);
    const std::string strMessage = cResult.message();
    EXPECT_NE(strMessage.find("1 pixels differ"), std::string::npos) << strMessage;
    EXPECT_NE(strMessage.find("(2, 1)"), std::string::npos) << strMessage;
    EXPECT_NE(strMessage.find(
                  QFileInfo(QString::fromStdString(cComparer.ActualPath())).absoluteFilePath().toStdString()),
              std::string::npos)
        << strMessage;

    QImage cActual, cDifference;
    ASSERT_TRUE(cActual.load(QString::fromStdString(cComparer.ActualPath())));
    // QImage's comparison also takes the pixel format into account, and a loaded PNG may come back
    // in another one, hence the conversion.
    EXPECT_EQ(cActual.convertToFormat(QImage::Format_RGBA8888), cImage);
    ASSERT_TRUE(cDifference.load(QString::fromStdString(cComparer.DifferencePath())));
    // Pure red marks the pixel that is off; its unchanged neighbour (1, 1) must not carry that
    // mark.
    EXPECT_EQ(cDifference.pixelColor(2, 1), QColor(255, 0, 0, 255));
    EXPECT_NE(cDifference.pixelColor(1, 1), QColor(255, 0, 0, 255));

    // Matching again clears the images of the earlier failure.
    EXPECT_TRUE(cComparer.Matches(m_cReference));
    EXPECT_FALSE(Exists(cComparer.ActualPath()));
    EXPECT_FALSE(Exists(cComparer.DifferencePath()));
}

TEST_F(GlReferenceImageTest, SizeMismatchFails)
{
    // A tolerance of 255 and 1000 pixels allowed off would accept any colours, so only the size
    // can cause this failure.
    const testing::AssertionResult cResult = Comparer(255, 1000).Matches(m_cReference.copy(0, 0, 4, 2));
    ASSERT_FALSE(cResult);
    EXPECT_NE(std::string(cResult.message()).find("4 x 2 pixels, the reference 4 x 3"), std::string::npos)
        << cResult.message();
}

TEST_F(GlReferenceImageTest, MissingReferenceSaysHowToMakeIt)
{
    const auto cComparer = Comparer(2, 0, "sub/absent");
    const testing::AssertionResult cResult = cComparer.Matches(m_cReference);
    ASSERT_FALSE(cResult);
    EXPECT_NE(std::string(cResult.message()).find("DV_UPDATE_REFERENCE=1"), std::string::npos)
        << cResult.message();
    EXPECT_TRUE(Exists(cComparer.ActualPath()));
    // A plain comparison must not create the reference it misses.
    EXPECT_FALSE(Exists(cComparer.ReferencePath()));
}

TEST_F(GlReferenceImageTest, UpdateWritesTheReferenceInstead)
{
    QImage cImage = m_cReference.copy();
    cImage.setPixelColor(0, 0, QColor(1, 2, 3, 255));
    setenv("DV_UPDATE_REFERENCE", "1", 1);
    // Neither the reference nor its subfolder exists yet, so this passes only if both are created.
    EXPECT_TRUE(Comparer(2, 0, "sub/new").Matches(cImage));
    // Blue at (0, 0) goes from 100 to 3, far past the tolerance of 2, so a pass here means that
    // "square" was overwritten and not compared.
    EXPECT_TRUE(Comparer(2, 0).Matches(cImage));
    // Must come before the checks below, which would otherwise write the references again and
    // prove nothing about their content.
    unsetenv("DV_UPDATE_REFERENCE");
    EXPECT_TRUE(Comparer(0, 0, "sub/new").Matches(cImage));
    EXPECT_TRUE(Comparer(0, 0).Matches(cImage));
    EXPECT_FALSE(Comparer(0, 0).Matches(m_cReference));
}

TEST_F(GlReferenceImageTest, ReadBackRowsAreTurnedTopDown)
{
    // Two rows read back bottom up: the bottom row red, the top row green.
    const std::vector<unsigned char> vPixels = {255, 0,   0, 255, 255, 0,   0, 255,
                                                0,   255, 0, 255, 0,   255, 0, 255};
    const QImage cImage = dvtest::ImageFromReadBack(vPixels, 2, 2);
    EXPECT_EQ(cImage.pixelColor(0, 0), QColor(0, 255, 0, 255));
    EXPECT_EQ(cImage.pixelColor(1, 1), QColor(255, 0, 0, 255));
    // Three rows of two RGBA pixels need 24 bytes and the vector holds 16, so the result is a null
    // image.
    EXPECT_TRUE(dvtest::ImageFromReadBack(vPixels, 2, 3).isNull());
}
} // namespace
