// File textures drawn on a quad in a shown window, one texel a pixel: the image route equals the file as
// Qt decodes it, and DDS files written by an independent library equal the picture library's decoding
// of the same files, which puts the lowest row first as the flipped upload does.
#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/framework/NvttDds.h"

#include <QColor>
#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// Window, picture and texture share this side, so each pixel centre falls on a texel centre. It is
// also a multiple of 4, so DXT blocks fill the picture without padding.
constexpr int c_nSide = 64;

// Loads and flushes make GL calls outside the host's Draw, so the fixture makes the window's
// context current before each of them.
class TextureQuadGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        OrlTexture::FlushCache(true);
    }
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        OrlTexture::FlushCache(true);
    }

    // The texture of the file over the whole window, its alpha left out of the frame.
    QImage DrawTexture(const std::string& strPath, OrlTexture& cTexture)
    {
        m_cHost.MakeCurrent();
        // A null image has size 0 x 0, so the callers' size check reports a failed load.
        if (!cTexture.LoadFromFile(strPath, true))
            return QImage();
        return m_cHost.Draw(
            [&cTexture]
            {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                // The unit square fills the window, so the quad's corners equal its texture
                // coordinates.
                glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                glEnable(GL_TEXTURE_2D);
                cTexture.Bind();
                // Replacing makes the drawn colour the texel itself, whatever the current colour
                // is.
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
                glBegin(GL_QUADS);
                // Coordinate (0, 0) lies at the bottom left, where GL expects the first uploaded
                // row. The picture stands upright only because uploads put the lowest row first.
                glTexCoord2f(0.0f, 0.0f);
                glVertex2f(0.0f, 0.0f);
                glTexCoord2f(1.0f, 0.0f);
                glVertex2f(1.0f, 0.0f);
                glTexCoord2f(1.0f, 1.0f);
                glVertex2f(1.0f, 1.0f);
                glTexCoord2f(0.0f, 1.0f);
                glVertex2f(0.0f, 1.0f);
                glEnd();
                OrlTexture::Unbind();
                // The mask is context state and would outlast this frame, leaving alpha unwritten
                // in later drawing and clears.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            });
    }

    // Pixels whose red, green or blue differ by more than nTolerance.
    static int PixelsOff(const QImage& cFrame, const QImage& cExpected, int nTolerance)
    {
        int nOff = 0;
        for (int y = 0; y < c_nSide; ++y)
            for (int x = 0; x < c_nSide; ++x)
            {
                const QColor a = cFrame.pixelColor(x, y);
                const QColor b = cExpected.pixelColor(x, y);
                // The largest channel difference decides, and the comparison adds 0 or 1. At
                // tolerance 2, green 20 against 22 passes and 20 against 23 counts.
                nOff += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())}) > nTolerance;
            }
        return nOff;
    }

    dvtest::GlWindowHost m_cHost{c_nSide, c_nSide};
    dvtest::TempDir m_cDir;
};

// The ramp picture as a Qt image, opaque.
QImage RampImage()
{
    const std::vector<std::uint8_t> vPixels = dvtest::RampPicture(c_nSide, c_nSide);
    QImage cImage(c_nSide, c_nSide, QImage::Format_RGB32);
    for (int y = 0; y < c_nSide; ++y)
        for (int x = 0; x < c_nSide; ++x)
        {
            // Four bytes a pixel, row by row: pixel (1, 2) starts at (2 * 64 + 1) * 4 = 516.
            const std::uint8_t* p = &vPixels[std::size_t(y * c_nSide + x) * 4];
            // The bytes lie as blue, green, red, while QColor takes red first; the fourth byte is
            // dropped.
            cImage.setPixelColor(x, y, QColor(p[2], p[1], p[0]));
        }
    return cImage;
}
} // namespace

TEST_F(TextureQuadGl, AQuadOfAPictureFileEqualsTheFileAsQtDecodesIt)
{
    for (const char* szFormat : {"png", "jpg"})
    {
        const std::string strPath = m_cDir.File(std::string("ramp.") + szFormat);
        // With no format named, Qt picks the writer by the suffix; 95 is the quality.
        ASSERT_TRUE(RampImage().save(QString::fromStdString(strPath), nullptr, 95)) << szFormat;
        OrlTexture cTexture;
        const QImage cFrame = DrawTexture(strPath, cTexture);
        ASSERT_EQ(cFrame.size(), QSize(c_nSide, c_nSide)) << szFormat << ": " << m_cHost.Error();
        // The saved file is read back instead of comparing with RampImage(), because JPEG has
        // already changed the pixels.
        const QImage cQt(QString::fromStdString(strPath));
        ASSERT_FALSE(cQt.isNull());
        // A tolerance of 2 leaves room for two JPEG decoders that round differently.
        EXPECT_EQ(PixelsOff(cFrame, cQt, 2), 0) << szFormat;
        EXPECT_TRUE(dvtest::GlReferenceImage(std::string("textures/quad_") + szFormat).Matches(cFrame));
    }
}

TEST_F(TextureQuadGl, DdsFilesEqualThePictureLibrarysDecodingOfTheSameFile)
{
    const struct
    {
        const char* m_szName;
        nvtt::Format m_eFormat;
    } aCases[] = {{"dxt1", nvtt::Format_DXT1},
                  {"dxt3", nvtt::Format_DXT3},
                  {"dxt5", nvtt::Format_DXT5},
                  {"bgra", nvtt::Format_RGBA}};
    for (const auto& c : aCases)
    {
        const std::string strFile =
            dvtest::NvttDdsBytes(dvtest::RampPicture(c_nSide, c_nSide), c_nSide, c_nSide, c.m_eFormat, true);
        ASSERT_FALSE(strFile.empty()) << c.m_szName;
        const std::string strPath = m_cDir.WriteFile(std::string(c.m_szName) + ".DDS", strFile);
        OrlTexture cTexture;
        const QImage cFrame = DrawTexture(strPath, cTexture);
        ASSERT_EQ(cFrame.size(), QSize(c_nSide, c_nSide)) << c.m_szName << ": " << m_cHost.Error();
        // True for the uncompressed bgra file as well: the flag tells that the DDS reader took the
        // file, not that its pixels are packed in blocks.
        EXPECT_TRUE(cTexture.IsCompressed()) << c.m_szName;
        EXPECT_TRUE(cTexture.HasAlpha()) << c.m_szName;

        // The picture library's decoding, lowest row first, as a top-down Qt image.
        OrlImage cDecoded;
        ASSERT_TRUE(cDecoded.LoadFromFile(strPath)) << c.m_szName;
        QImage cExpected(c_nSide, c_nSide, QImage::Format_RGB32);
        for (int y = 0; y < c_nSide; ++y)
            for (int x = 0; x < c_nSide; ++x)
            {
                // The decoded rows run from the bottom up, so the row is mirrored: y = 0 reads row
                // 63, which starts at byte 63 * 64 * 4 = 16128.
                const std::uint8_t* p =
                    cDecoded.GetRawData() + std::size_t((c_nSide - 1 - y) * c_nSide + x) * 4;
                cExpected.setPixelColor(x, y, QColor(p[2], p[1], p[0]));
            }
        // GL and the picture library each work out the in-between colours of a DXT block, and
        // their rounding may differ slightly.
        EXPECT_EQ(PixelsOff(cFrame, cExpected, 2), 0) << c.m_szName;
        EXPECT_TRUE(dvtest::GlReferenceImage(std::string("textures/quad_dds_") + c.m_szName).Matches(cFrame));
    }
}
