// Preparing packed textures from files written by independent writers (Qt for 8- and 16-bit PNG and
// JPEG, OpenEXR for floating-point pictures) and from generated maps: sizes, packing by channel and
// pixel type, statistics, the level chain, recolouring, and damaged files.

#include "assets/CTextureStreamer.h"

#include "tests/support/TempDir.h"

#include <ImfRgbaFile.h>
#include <QImage>
#include <nvtt/nvtt.h>
#include <omp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Packed words are 0xAARRGGBB, so the neutral normal 0xff8080ff splits into alpha 255, red 128,
// green 128 and blue 255. The four helpers return plain integers; the tests cast to int before a
// near comparison, because an unsigned difference would wrap below zero.
std::uint32_t Alpha(std::uint32_t w)
{
    return w >> 24;
}
std::uint32_t Red(std::uint32_t w)
{
    return (w >> 16) & 0xffu;
}
std::uint32_t Green(std::uint32_t w)
{
    return (w >> 8) & 0xffu;
}
std::uint32_t Blue(std::uint32_t w)
{
    return w & 0xffu;
}

// Owns the prepared pixels of one request.
struct SPrepared
{
    STextureLoad s;
    // Indexes the largest level only, since the row length is the texture's width and not the
    // file's. Nothing is bounds-checked, so x and y must lie inside that level. Row 0 is the
    // bottom row of the picture.
    std::uint32_t At(int x, int y) const { return s.m_vPixels[y * static_cast<int>(s.m_fTextureWidth) + x]; }
};

// Calls the preparation directly on the calling thread, without a streamer, queue or worker. The
// request is copied first, so the results land in the returned record and the caller's request
// stays as it was.
std::unique_ptr<SPrepared> Prepare(const STextureLoad& sRequest)
{
    auto p = std::make_unique<SPrepared>();
    p->s = sRequest;
    CTextureStreamer::ActualLoad(p->s);
    return p;
}

std::string SavePicture(const dvtest::TempDir& cDir, const std::string& strName, const QImage& cImage,
                        const char* szFormat = nullptr, int nQuality = -1)
{
    // An EXPECT is needed here because an ASSERT may only stand in a function returning void. A
    // failed save is therefore reported, and the test still goes on with the path. With a null
    // format Qt picks the format from the file name's suffix.
    const std::string strPath = cDir.File(strName);
    EXPECT_TRUE(cImage.save(QString::fromStdString(strPath), szFormat, nQuality)) << strName;
    return strPath;
}

// The size is part of the file name so that pictures of different sizes can share one directory.
// The three channels differ, which makes a swap of red and blue visible to the caller.
std::string Solid(const dvtest::TempDir& cDir, int nWidth, int nHeight)
{
    QImage cImage(nWidth, nHeight, QImage::Format_RGB32);
    cImage.fill(QColor(40, 90, 200));
    return SavePicture(cDir, "solid_" + std::to_string(nWidth) + "x" + std::to_string(nHeight) + ".png",
                       cImage);
}

// The sides of every level of the chain, largest first.
std::vector<std::pair<int, int>> Levels(int nWidth, int nHeight)
{
    std::vector<std::pair<int, int>> v{{nWidth, nHeight}};
    // Halving stops as soon as either side is down to 16, so 256 x 256 gives 256, 128, 64, 32 and
    // 16, while 1024 x 16 gives one level. A 64 x 256 texture ends at 16 x 64.
    while (nWidth > 17 && nHeight > 17)
    {
        nWidth /= 2;
        nHeight /= 2;
        v.emplace_back(nWidth, nHeight);
    }
    return v;
}
} // namespace

// The expected sizes follow from fitting the picture into the limit first and rounding each side
// up to a power of two afterwards: 1500 x 1000 shrinks to about 1024 x 683, which rounds up to
// 1024 x 1024. Rounding first would give 2048 x 1024 and then 1024 x 512. Likewise 1024 x 4096
// under a limit of 256 shrinks by 16 to 64 x 256.
TEST(TexturePrepare, SidesArePowersOfTwoWithinTheLimit)
{
    dvtest::TempDir cDir;
    const struct
    {
        int nFileWidth, nFileHeight, nLimit, nWidth, nHeight;
    } aCases[] = {{1500, 1000, 1024, 1024, 1024},
                  {300, 200, 1024, 512, 256},
                  {1024, 4096, 256, 64, 256},
                  {20, 20, 4096, 32, 32},
                  {16, 16, 4096, 16, 16},
                  {1024, 16, 4096, 1024, 16},
                  // A request without a limit is held to the largest side only.
                  {64, 64, 0, 64, 64},
                  {64, 64, -5, 64, 64}};
    for (const auto& c : aCases)
    {
        STextureLoad sRequest;
        sRequest.m_strFilename = Solid(cDir, c.nFileWidth, c.nFileHeight);
        sRequest.m_nMaxResolution = c.nLimit;
        auto p = Prepare(sRequest);
        SCOPED_TRACE(std::to_string(c.nFileWidth) + "x" + std::to_string(c.nFileHeight));
        EXPECT_FALSE(p->s.m_bFailed);
        // The record keeps two sizes apart: this one is the file's own, untouched by limit and
        // rounding, and the texture size below is that of the prepared pixels.
        EXPECT_EQ(p->s.m_fWidth, static_cast<float>(c.nFileWidth));
        EXPECT_EQ(p->s.m_fHeight, static_cast<float>(c.nFileHeight));
        EXPECT_EQ(p->s.m_fTextureWidth, static_cast<float>(c.nWidth));
        EXPECT_EQ(p->s.m_fTextureHeight, static_cast<float>(c.nHeight));
        // Has to stop the test on a mismatch, because the loop below indexes the buffer by offsets
        // computed from the expected size.
        ASSERT_EQ(p->s.m_vPixels.size(),
                  STextureLoad::LevelChainWords(static_cast<std::uint64_t>(c.nWidth),
                                                static_cast<std::uint64_t>(c.nHeight)));
        // Every level lies inside the one allocation and carries the picture's colour.
        size_t uiOffset = 0;
        for (const auto& l : Levels(c.nWidth, c.nHeight))
        {
            // Half of a level's word count is the start of its middle row, as the heights here are
            // even: for 64 x 256 that is word 8192, column 0 of row 128. The tolerance of 2 leaves
            // room for rounding when the picture is resampled.
            const std::uint32_t w = p->s.m_vPixels[uiOffset + static_cast<size_t>(l.first * l.second) / 2];
            EXPECT_NEAR(static_cast<int>(Red(w)), 40, 2);
            EXPECT_NEAR(static_cast<int>(Blue(w)), 200, 2);
            // No second map is named, so alpha has to be opaque on the small levels too.
            EXPECT_EQ(Alpha(w), 255u);
            uiOffset += static_cast<size_t>(l.first) * static_cast<size_t>(l.second);
        }
        // Less or equal, not equal: the walk ends at a side of 16, and the allocation may hold
        // smaller levels after it.
        EXPECT_LE(uiOffset, STextureLoad::LevelChainWords(static_cast<std::uint64_t>(c.nWidth),
                                                          static_cast<std::uint64_t>(c.nHeight)));
    }
}

// JPEG is lossy, so the grey is compared with a tolerance of 3 even at quality 95. The picture is
// already a power of two below the limit and keeps its size.
TEST(TexturePrepare, JpegColourMapWithItsLevels)
{
    dvtest::TempDir cDir;
    QImage cImage(256, 256, QImage::Format_RGB32);
    cImage.fill(QColor(128, 128, 128));
    STextureLoad sRequest;
    sRequest.m_strFilename = SavePicture(cDir, "grey.jpg", cImage, "JPG", 95);
    sRequest.m_nMaxResolution = 4096;
    auto p = Prepare(sRequest);
    EXPECT_TRUE(p->s.m_bLoaded);
    EXPECT_FALSE(p->s.m_bFailed);
    // A map that was never named does not count as failed; the flag is for a named file that could
    // not be read.
    EXPECT_FALSE(p->s.m_bFailed2);
    EXPECT_EQ(p->s.m_fTextureWidth, 256.0f);
    EXPECT_EQ(p->s.m_fTextureHeight, 256.0f);
    // The three statistics describe the alpha channel. Without a second map alpha is 255
    // everywhere, which reads as 1.
    EXPECT_EQ(p->s.m_fMin, 1.0f);
    EXPECT_EQ(p->s.m_fMax, 1.0f);
    EXPECT_EQ(p->s.m_fAverage, 1.0f);
    // This is the full chain down to 1 x 1: the five levels to 16 x 16 take 87296 words, and 64 +
    // 16 + 4 + 1 more make 87381.
    EXPECT_EQ(STextureLoad::LevelChainWords(256, 256), 87381u);
    const auto vLevels = Levels(256, 256);
    ASSERT_EQ(vLevels.size(), 5u);
    EXPECT_EQ(vLevels.back().first, 16);
    // The 16 x 16 level starts after 65536 + 16384 + 4096 + 1024 words and is grey.
    const std::uint32_t uiLast = p->s.m_vPixels[87040 + 255];
    EXPECT_NEAR(static_cast<int>(Green(uiLast)), 128, 3);
    EXPECT_EQ(Alpha(uiLast), 255u);
}

TEST(TexturePrepare, MissingMapsGiveTheNeutralColour)
{
    dvtest::TempDir cDir;
    // The suffix claims a picture but the content is text, so the reader has to fail on what the
    // file holds and not on its name.
    const std::string strText = cDir.WriteFile("notes.png", "this is plain text, not a picture\n");
    STextureLoad sRequest;
    // The kind of slot selects the neutral colour. For this one it is a flat normal, with x and y
    // near 0 and z at 1; the second request below keeps the default kind and gets white.
    sRequest.m_eTextures = GL_TEXTURES_NORMAL_GLOSS;
    sRequest.m_strFilename2 = strText;
    sRequest.m_nMaxResolution = 1024;
    auto p = Prepare(sRequest);
    // Only the second name is filled in, so only the second flag may be raised.
    EXPECT_FALSE(p->s.m_bFailed);
    EXPECT_TRUE(p->s.m_bFailed2);
    // With no readable map there is no size to take over, and the texture falls back to 16 x 16,
    // whose first level is the 256 words checked below.
    EXPECT_EQ(p->s.m_fTextureWidth, 16.0f);
    EXPECT_EQ(p->s.m_fTextureHeight, 16.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(p->s.m_vPixels[i], 0xff8080ffu) << i;
    EXPECT_EQ(p->s.m_fMin, 1.0f);
    EXPECT_EQ(p->s.m_fAverage, 1.0f);

    // A text file as the first map, or a file that does not exist: failed, no crash.
    STextureLoad sText;
    sText.m_strFilename = strText;
    sText.m_strFilename2 = cDir.File("absent.tga");
    auto q = Prepare(sText);
    EXPECT_TRUE(q->s.m_bFailed);
    // A file that does not exist is reported in the same way as one that cannot be decoded.
    EXPECT_TRUE(q->s.m_bFailed2);
    EXPECT_EQ(q->s.m_vPixels[0], 0xffffffffu);
}

// Channel 1 must give the grey value exactly, and channel 4 gives 255 because the file has no
// alpha. For 0 and 9 the result may be one step lower, which leaves room for a computed grey that
// is truncated to a byte.
TEST(TexturePrepare, SecondMapChannelBecomesAlpha)
{
    dvtest::TempDir cDir;
    QImage cGrey(128, 128, QImage::Format_Grayscale8);
    // The ramp differs from row to row, so a picture loaded upside down cannot match: texel (0, 0)
    // comes from file row 127 and must hold 254, not 0. Values past 255 wrap, and the expected
    // value below wraps alike.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            cGrey.scanLine(y)[x] = static_cast<uchar>((x + 2 * y) & 0xff);
    const std::string strGrey = SavePicture(cDir, "grey.png", cGrey);

    for (int nChannel : {1, 0, 4, 9})
    {
        STextureLoad sRequest;
        // The first map is missing on purpose. The colour must then be white, and the texture's
        // size has to come from the second map.
        sRequest.m_strFilename = cDir.File("missing.png");
        sRequest.m_strFilename2 = strGrey;
        sRequest.m_nChannel2 = nChannel;
        sRequest.m_nMaxResolution = 4096;
        auto p = Prepare(sRequest);
        SCOPED_TRACE(nChannel);
        EXPECT_TRUE(p->s.m_bFailed);
        EXPECT_EQ(p->s.m_fTextureWidth, 128.0f);
        EXPECT_EQ(p->s.m_fWidth2, 128.0f);
        float fSum = 0.0f;
        for (int y = 0; y < 128; ++y)
        {
            for (int x = 0; x < 128; ++x)
            {
                // Rows of the texture run bottom up.
                const auto g = static_cast<std::uint32_t>((x + 2 * (127 - y)) & 0xff);
                const std::uint32_t w = p->At(x, y);
                ASSERT_EQ(w & 0x00ffffffu, 0x00ffffffu);
                if (nChannel == 1)
                    ASSERT_EQ(Alpha(w), g);
                else if (nChannel == 4)
                    ASSERT_EQ(Alpha(w), 255u);
                else
                    ASSERT_TRUE(Alpha(w) == g || Alpha(w) + 1 == g) << Alpha(w) << " for " << g;
                // Summing the bytes as packed gives an average independent of the loader's own,
                // with 1e-4 allowed for float error over 16384 terms.
                fSum += static_cast<float>(Alpha(w)) / 255.0f;
            }
        }
        EXPECT_NEAR(p->s.m_fAverage, fSum / (128.0f * 128.0f), 1e-4f);
    }
}

TEST(TexturePrepare, DeepAndFloatingPointPictures)
{
    dvtest::TempDir cDir;
    // 16-bit grey: one value per pixel, scaled to bytes.
    QImage cGrey16(16, 16, QImage::Format_Grayscale16);
    // The ramp runs from 1000 to 61000 and so stays inside 16 bits.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<quint16*>(cGrey16.scanLine(y))[x] = static_cast<quint16>(x * 4000 + 1000);
    // 16-bit colour with alpha.
    QImage cRgba64(16, 16, QImage::Format_RGBA64);
    cRgba64.fill(QColor::fromRgba64(qRgba64(65535, 32768, 0, 16384)));
    // Floating-point colour with alpha, beyond 1 in blue.
    const std::string strExr = cDir.File("float.exr");
    {
        // All four values are exact in the half floats of OpenEXR, so the expected bytes depend on
        // the loader's conversion alone. The enclosing block closes the file before it is read
        // back.
        std::vector<Imf::Rgba> vPixels(16 * 16, Imf::Rgba(0.25f, 0.5f, 1.5f, 0.75f));
        Imf::RgbaOutputFile cFile(strExr.c_str(), 16, 16, Imf::WRITE_RGBA);
        // The strides are counted in pixels: 1 to the next column and 16 to the next row.
        cFile.setFrameBuffer(vPixels.data(), 1, 16);
        cFile.writePixels(16);
    }

    STextureLoad sGrey;
    sGrey.m_strFilename = SavePicture(cDir, "grey16.png", cGrey16);
    // One file serves as both maps, which checks the colour path and the alpha path against the
    // same values.
    sGrey.m_strFilename2 = sGrey.m_strFilename;
    sGrey.m_nMaxResolution = 64;
    auto p = Prepare(sGrey);
    ASSERT_FALSE(p->s.m_bFailed);
    for (int x = 0; x < 16; ++x)
    {
        // Conversion truncates: column 0 is 1000 / 65535 * 255 = 3.89 and gives 3, column 15 gives
        // 237.35 and thus 237. Row 3 stands for all, since the rows are equal.
        const auto uiExpected = static_cast<std::uint32_t>((x * 4000 + 1000) / 65535.0 * 255.0);
        EXPECT_EQ(Red(p->At(x, 3)), uiExpected) << x;
        EXPECT_EQ(Alpha(p->At(x, 3)), uiExpected) << x;
    }

    STextureLoad sRgba;
    sRgba.m_strFilename = SavePicture(cDir, "rgba16.png", cRgba64);
    sRgba.m_strFilename2 = sRgba.m_strFilename;
    // Channel 4 takes the alpha of the second map.
    sRgba.m_nChannel2 = 4;
    sRgba.m_nMaxResolution = 64;
    auto q = Prepare(sRgba);
    ASSERT_FALSE(q->s.m_bFailed);
    // Red stays at 255 although alpha is a quarter, so colour is not multiplied by alpha. Green is
    // 127.5 and alpha 63.75 before truncation, hence 127 and 63.
    EXPECT_EQ(Red(q->At(5, 5)), 255u);
    EXPECT_EQ(Green(q->At(5, 5)), 127u);
    EXPECT_EQ(Blue(q->At(5, 5)), 0u);
    EXPECT_EQ(Alpha(q->At(5, 5)), 63u);

    STextureLoad sFloat;
    sFloat.m_strFilename = strExr;
    sFloat.m_strFilename2 = strExr;
    sFloat.m_nChannel2 = 4;
    sFloat.m_nMaxResolution = 64;
    auto f = Prepare(sFloat);
    ASSERT_FALSE(f->s.m_bFailed);
    EXPECT_EQ(f->s.m_fWidth, 16.0f);
    // 0.25 * 255 is 63.75 and gives 63, and 0.75 * 255 is 191.25 and gives 191. Blue at 1.5 lies
    // beyond the byte range and is held at 255.
    EXPECT_EQ(Red(f->At(2, 2)), 63u);
    EXPECT_EQ(Green(f->At(2, 2)), 127u);
    EXPECT_EQ(Blue(f->At(2, 2)), 255u);
    EXPECT_EQ(Alpha(f->At(2, 2)), 191u);
    // The average is taken from alpha after it became a byte: 191 / 255 is 0.7490, and the
    // tolerance is tight enough to reject the file's 0.75.
    EXPECT_NEAR(f->s.m_fAverage, 191.0f / 255.0f, 1e-6f);
}

TEST(TexturePrepare, CompressedDdsFileIsReadLikeTheOthers)
{
    dvtest::TempDir cDir;
    // A 32 x 32 block-compressed picture in two flat halves, written by the texture tools.
    std::vector<std::uint8_t> vBgra(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            std::uint8_t* p = &vBgra[static_cast<std::size_t>((y * 32 + x) * 4)];
            // The texture tools take bytes in the order blue, green, red, alpha, so the left half
            // is blue and the right half red. The border at column 16 falls between the 4 x 4
            // blocks, so no block mixes the two colours.
            p[0] = x < 16 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 16 ? 0 : 255;
            p[3] = 255;
        }
    const std::string strDds = cDir.File("halves.dds");
    nvtt::InputOptions cInput;
    cInput.setTextureLayout(nvtt::TextureType_2D, 32, 32);
    cInput.setMipmapData(vBgra.data(), 32, 32);
    // The file then holds a single level.
    cInput.setMipmapGeneration(false);
    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(nvtt::Format_DXT1);
    nvtt::OutputOptions cOutput;
    cOutput.setFileName(strDds.c_str());
    ASSERT_TRUE(nvtt::Compressor().process(cInput, cCompression, cOutput));

    STextureLoad sRequest;
    sRequest.m_strFilename = strDds;
    sRequest.m_nMaxResolution = 1024;
    auto p = Prepare(sRequest);
    ASSERT_FALSE(p->s.m_bFailed);
    EXPECT_EQ(p->s.m_fWidth, 32.0f);
    EXPECT_EQ(p->s.m_fTextureWidth, 32.0f);
    // Columns 2 and 29 lie well inside their halves. A swap of red and blue or a mirrored picture
    // would fail, while the wide bounds accept the loss of block compression.
    EXPECT_GT(Blue(p->At(2, 5)), 240u);
    EXPECT_LT(Red(p->At(2, 5)), 16u);
    EXPECT_GT(Red(p->At(29, 5)), 240u);
    EXPECT_LT(Blue(p->At(29, 5)), 16u);
}

TEST(TexturePrepare, RemapBlendsTowardTheCurveColourWithinTheByteRange)
{
    dvtest::TempDir cDir;
    QImage cImage(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            cImage.setPixel(x, y, x < 8 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const std::string strFile = SavePicture(cDir, "halves.png", cImage);
    // Runs the same file with another blend strength and pair of end colours. At 16 x 16 nothing
    // is resampled, so columns 0 and 15 keep pure white and pure black as input.
    const auto Run = [&](float fRemap, std::uint32_t uiLow, std::uint32_t uiHigh)
    {
        STextureLoad s;
        s.m_strFilename = strFile;
        s.m_nMaxResolution = 64;
        s.m_sGenerate.m_fFileRemap = fRemap;
        s.m_sGenerate.m_uiFileColorLow = uiLow;
        s.m_sGenerate.m_uiFileColorHigh = uiHigh;
        return Prepare(s);
    };
    // At strength 0 the curve must have no effect; its two colours are black, so any leak would
    // darken the white half.
    auto pNone = Run(0.0f, 0xff000000u, 0xff000000u);
    EXPECT_EQ(pNone->At(0, 0) & 0xffffffu, 0xffffffu);
    EXPECT_EQ(pNone->At(15, 0) & 0xffffffu, 0u);
    // Fully remapped: white (luminance 1) takes the high colour, black the low one.
    auto pFull = Run(1.0f, 0xff102030u, 0xffa0b0c0u);
    EXPECT_EQ(pFull->At(0, 0) & 0xffffffu, 0xa0b0c0u);
    EXPECT_EQ(pFull->At(15, 0) & 0xffffffu, 0x102030u);
    // Beyond 1 the blend overshoots and stops at the ends of the byte range instead of wrapping.
    auto pOver = Run(3.0f, 0xffffffffu, 0xff000000u);
    EXPECT_EQ(pOver->At(0, 0) & 0xffffffu, 0u);
    EXPECT_EQ(pOver->At(15, 0) & 0xffffffu, 0xffffffu);
}

TEST(TexturePrepare, GeneratedRampsAndNoise)
{
    STextureLoad sLinear;
    sLinear.m_sGenerate.m_nType = SGenerateMap::TYPE_LINEAR;
    sLinear.m_sGenerate.m_fLinearAngle = 0.0f;
    sLinear.m_sGenerate.m_vecLinearCenter = OrlVec2(0.0f, 0.0f);
    sLinear.m_sGenerate.m_fLinearDistance = 1.0f;
    sLinear.m_sGenerate.m_cLinearSpline.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The limit is above the generator's own 1024 x 1024, so the map is neither reduced nor
    // enlarged to it.
    sLinear.m_nMaxResolution = 2048;
    auto p = Prepare(sLinear);
    EXPECT_EQ(p->s.m_fWidth, 1024.0f);
    EXPECT_EQ(p->s.m_fTextureWidth, 1024.0f);
    EXPECT_EQ(p->s.m_fTextureHeight, 1024.0f);
    for (int y : {0, 511, 1023})
    {
        EXPECT_EQ(p->At(0, y), 0xff000000u);
        for (int x : {1, 256, 700, 1023})
        {
            // With angle 0, the centre at the origin and distance 1, the grey depends on the
            // column alone: 256 / 1024 * 255 is 63.75 and gives 63. The curve is evaluated
            // numerically, hence the tolerance of 1.
            const int nExpected = static_cast<int>(static_cast<float>(x) / 1024.0f * 255.0f);
            EXPECT_NEAR(static_cast<int>(Red(p->At(x, y))), nExpected, 1) << x;
            EXPECT_EQ(Red(p->At(x, y)), Blue(p->At(x, y)));
        }
    }

    // A radius of 0 becomes a tiny one: every pixel away from the centre has the curve's end value.
    STextureLoad sRadial;
    sRadial.m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    sRadial.m_sGenerate.m_fRadialDistance = 0.0f;
    // Three different colour bytes make an exchange of channels visible.
    sRadial.m_sGenerate.m_uiRadialColorHigh = 0xff336699u;
    sRadial.m_nMaxResolution = 1024;
    auto r = Prepare(sRadial);
    EXPECT_EQ(r->At(0, 0), 0xff336699u);
    EXPECT_EQ(r->At(1023, 1023), 0xff336699u);
    EXPECT_EQ(r->At(100, 900), 0xff336699u);
}

// The second noise map fills alpha, so the run covers normals, packing, statistics and the level
// chain at once.
TEST(TexturePrepare, GeneratedNormalMapIsTheSameOnAnyThreadCountAndItsLevelsStayNormalised)
{
    STextureLoad sRequest;
    sRequest.m_eTextures = GL_TEXTURES_NORMAL_GLOSS;
    sRequest.m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    sRequest.m_sGenerate.m_nNoiseSeed = 17;
    sRequest.m_sGenerate.m_fNoiseScale = 5.0f;
    sRequest.m_sGenerate2.m_nType = SGenerateMap::TYPE_NOISE;
    sRequest.m_sGenerate2.m_nNoiseSeed = 5;
    sRequest.m_nMaxResolution = 256;
    const int nThreads = omp_get_max_threads();
    // OpenMP applies this count to the calling thread, which is also the one that prepares here.
    omp_set_num_threads(1);
    auto pOne = Prepare(sRequest);
    omp_set_num_threads(16);
    auto pMany = Prepare(sRequest);
    // Restored before the first ASSERT, since a failing ASSERT returns at once and would leave 16
    // threads set for later tests.
    omp_set_num_threads(nThreads);
    ASSERT_EQ(pOne->s.m_fTextureWidth, 256.0f);
    const auto uiWords = static_cast<size_t>(STextureLoad::LevelChainWords(256, 256));
    ASSERT_EQ(pOne->s.m_vPixels.size(), uiWords);
    EXPECT_EQ(pOne->s.m_vPixels, pMany->s.m_vPixels);
    // Compared exactly, so the sum behind the average may not depend on how rows are shared out
    // among threads.
    EXPECT_EQ(pOne->s.m_fAverage, pMany->s.m_fAverage);
    // Shows that alpha really varies; equal results from a constant map would prove little.
    EXPECT_LT(pOne->s.m_fMin, pOne->s.m_fMax);

    // The 128 x 128 level holds unit vectors again (to the precision of bytes), and mostly faces +z.
    const std::uint32_t* pLevel = pOne->s.m_vPixels.data() + 256 * 256;
    int nFacingUp = 0;
    for (int i = 0; i < 128 * 128; ++i)
    {
        const float x = static_cast<float>(Red(pLevel[i])) / 255.0f * 2.0f - 1.0f;
        const float y = static_cast<float>(Green(pLevel[i])) / 255.0f * 2.0f - 1.0f;
        const float z = static_cast<float>(Blue(pLevel[i])) / 255.0f * 2.0f - 1.0f;
        // Averaging four differing unit vectors gives a shorter one, so the level must be
        // normalised again. A byte step is 2 / 255, about 0.008 per component, which keeps the
        // rounding error of the length below 0.03.
        ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 0.03f) << i;
        // z above 0.5 means less than 60 degrees away from +z.
        nFacingUp += z > 0.5f ? 1 : 0;
    }
    EXPECT_GT(nFacingUp, 128 * 128 / 2);
}

// A cut file may still be decoded in part, so the test does not fix which lengths fail. It demands
// one of two complete outcomes: the flag with a 16 x 16 fallback, or no flag with the real width
// of 64.
TEST(TexturePrepare, DamagedFilesMarkTheMapFailedWithoutCrashing)
{
    dvtest::TempDir cDir;
    QImage cImage(64, 48, QImage::Format_ARGB32);
    cImage.fill(QColor(10, 200, 30, 128));
    const std::string strPng = SavePicture(cDir, "whole.png", cImage);
    const std::string strJpg =
        SavePicture(cDir, "whole.jpg", cImage.convertToFormat(QImage::Format_RGB32), "JPG");
    const std::string strExr = cDir.File("whole.exr");
    {
        std::vector<Imf::Rgba> vPixels(64 * 48, Imf::Rgba(0.5f, 0.5f, 0.5f, 1.0f));
        Imf::RgbaOutputFile cFile(strExr.c_str(), 64, 48, Imf::WRITE_RGBA);
        cFile.setFrameBuffer(vPixels.data(), 1, 64);
        cFile.writePixels(48);
    }
    for (const std::string& strWhole : {strPng, strJpg, strExr})
    {
        std::ifstream cIn(strWhole, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string strBytes((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
        // The cut copy keeps its suffix, so a reader chosen by name is the same as for the whole
        // file.
        const std::string strExtension = strWhole.substr(strWhole.rfind('.'));
        // The lengths cover an empty file, a cut in the signature, a cut near the header, a cut in
        // the middle and a loss of the last 3 bytes. The subtraction relies on the written files
        // being longer than that.
        for (size_t uiLength : {size_t(0), size_t(4), size_t(40), strBytes.size() / 2, strBytes.size() - 3})
        {
            const std::string strCut =
                cDir.WriteFile("cut" + std::to_string(uiLength) + strExtension, strBytes.substr(0, uiLength));
            STextureLoad sRequest;
            sRequest.m_strFilename = strCut;
            sRequest.m_strFilename2 = strCut;
            sRequest.m_nMaxResolution = 128;
            auto p = Prepare(sRequest);
            SCOPED_TRACE(strCut);
            ASSERT_FALSE(p->s.m_vPixels.empty());
            // Both maps name the same cut file, so they must agree on whether it is readable.
            EXPECT_EQ(p->s.m_bFailed, p->s.m_bFailed2);
            if (p->s.m_bFailed)
                EXPECT_EQ(p->s.m_fTextureWidth, 16.0f);
            else
                EXPECT_EQ(p->s.m_fTextureWidth, 64.0f);
        }
    }
}
