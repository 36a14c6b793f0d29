/*
 * Builds synthetic images, encodes them to PNG through a row callback and decodes the result in
 * two independent ways: chunk by chunk with zlib, and as a whole picture with FreeImage. The
 * generated image is the shared reference: the encoder pulls its rows from it and the decoded
 * pixels are compared with it. Encoding is run under a chosen OpenMP thread count, and the bytes
 * must not depend on that count. A separate test compares the table-driven sRGB conversions with
 * the exact curves over a dense sweep of float bit patterns.
 */
#include "export/core/TexturePng.h"
#include "export/core/TextureHelpers.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
struct SImage
{
    int m_nWidth;
    int m_nHeight;
    int m_nChannels;
    std::vector<std::uint8_t> m_vBytes; // rows top first

    // Rows are packed without padding, so row y starts at y * width * channels: with 3 pixels of 3
    // channels, row 1 starts at byte 9. The index is not checked and must lie in 0 to height - 1.
    const std::uint8_t* Row(int y) const
    {
        return m_vBytes.data() +
               static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth * m_nChannels);
    }
};

// Smooth gradients with some noise and a few flat runs: every filter gets chosen somewhere.
SImage MakeImage(int nWidth, int nHeight, int nChannels)
{
    SImage s{nWidth, nHeight, nChannels, {}};
    s.m_vBytes.resize(static_cast<std::size_t>(nWidth) * nHeight * nChannels);
    // A fixed start value makes the noise, and so the image, the same on each call with the same
    // size.
    std::uint32_t uiState = 7;
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            for (int c = 0; c < nChannels; ++c)
            {
                uiState = uiState * 1664525u + 1013904223u;
                // Bits 28 and 29 of the state give noise of 0 to 3. Rows 3, 10, 17 and so on get
                // none, which leaves them exact gradients.
                const int nNoise = (y % 7 == 3) ? 0 : static_cast<int>((uiState >> 28) & 3);
                // The cast keeps the sum modulo 256, so gradients wrap: x = 100, c = 2, y = 0
                // without noise gives 300, stored as 44.
                s.m_vBytes[(static_cast<std::size_t>(y) * nWidth + x) * nChannels + c] =
                    static_cast<std::uint8_t>(x * (c + 1) + y * 3 + nNoise);
            }
        }
    }
    return s;
}

// The context is the image that Encode passes by address, so it has to outlive the encoding. The
// image is only read here, so calls for different rows on several threads do not disturb each
// other as long as each has its own output buffer.
void RowOf(const void* pContext, int nRow, std::uint8_t* pOut)
{
    const SImage& s = *static_cast<const SImage*>(pContext);
    std::memcpy(pOut, s.Row(nRow), static_cast<std::size_t>(s.m_nWidth * s.m_nChannels));
}

// The OpenMP thread count is global to the caller, so it is saved and put back; otherwise later
// tests would run with the number left here. A failed encoding is reported with EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::string Encode(const SImage& s, int nThreads)
{
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    std::string strPng;
    EXPECT_TRUE(dvtexture::EncodePng(s.m_nWidth, s.m_nHeight, s.m_nChannels, RowOf, &s, 1, strPng));
    omp_set_num_threads(nWas);
    return strPng;
}

// The bytes are read as unsigned, since a signed char above 127 would spill its sign into the
// higher bits. Bytes 0, 0, 1, 2 give 258. Four bytes must be available from nAt on.
std::uint32_t BigEndian(const std::string& str, std::size_t nAt)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(str.data()) + nAt;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The concatenated data of the file's IDAT chunks, checking every chunk's CRC with zlib and that the
// file ends with IEND.
std::string IdatStream(const std::string& strPng)
{
    std::string strData;
    // The chunks start after the 8 bytes of the PNG signature.
    std::size_t nAt = 8;
    std::string strLast;
    // A chunk has 12 bytes around its data: length, type and CRC of 4 bytes each. IEND, which
    // carries no data, is just those 12.
    while (nAt + 12 <= strPng.size())
    {
        const std::uint32_t uiLength = BigEndian(strPng, nAt);
        const std::string strType = strPng.substr(nAt + 4, 4);
        EXPECT_LE(nAt + 12 + uiLength, strPng.size());
        // The CRC covers the type and the data but not the length field, hence the start at nAt +
        // 4 and the 4 added to the data length.
        const auto* pType = reinterpret_cast<const Bytef*>(strPng.data()) + nAt + 4;
        EXPECT_EQ(BigEndian(strPng, nAt + 8 + uiLength), crc32(0, pType, uiLength + 4)) << strType;
        if (strType == "IDAT")
            strData += strPng.substr(nAt + 8, uiLength);
        strLast = strType;
        nAt += 12 + uiLength;
    }
    EXPECT_EQ(nAt, strPng.size());
    EXPECT_EQ(strLast, "IEND");
    return strData;
}
} // namespace

// Sizes of one band and of several (the rows of a band depend on the width), every channel count: the
// image library reads every pixel back, zlib inflates the data stream (checksum included) to one filter
// byte and the bytes of each row, and the file is the same on one and sixteen threads.
TEST(TexturePng, FilesReadBackExactlyAndDoNotDependOnTheThreads)
{
    struct SCase
    {
        int m_nWidth, m_nHeight, m_nChannels;
    };
    const SCase aCases[] = {{1, 1, 1}, {3, 2, 3}, {5, 700, 4}, {1000, 300, 3}, {2000, 1, 4}, {257, 1100, 1}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nWidth << " x " << c.m_nHeight << " x " << c.m_nChannels);
        const SImage sImage = MakeImage(c.m_nWidth, c.m_nHeight, c.m_nChannels);
        const std::string strPng = Encode(sImage, 1);
        ASSERT_FALSE(strPng.empty());
        EXPECT_EQ(Encode(sImage, 16), strPng);

        const std::string strStream = IdatStream(strPng);
        // One filter byte precedes each row: 3 x 2 pixels of 3 channels inflate to 2 * (9 + 1) =
        // 20 bytes.
        const std::size_t uiRaw = static_cast<std::size_t>(c.m_nHeight) *
                                  (static_cast<std::size_t>(c.m_nWidth * c.m_nChannels) + 1);
        // The spare byte lets a stream that is one byte too long show up as a wrong uiOut; a
        // longer one fails with a buffer error.
        std::vector<std::uint8_t> vRaw(uiRaw + 1);
        uLongf uiOut = static_cast<uLongf>(vRaw.size());
        ASSERT_EQ(uncompress(vRaw.data(), &uiOut, reinterpret_cast<const Bytef*>(strStream.data()),
                             static_cast<uLong>(strStream.size())),
                  Z_OK);
        EXPECT_EQ(uiOut, uiRaw);

        // FreeImage reads straight from this buffer without copying it, so strPng has to stay
        // alive and unchanged until the memory handle is closed.
        FIMEMORY* pMemory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(strPng.data())),
                                                 static_cast<DWORD>(strPng.size()));
        FIBITMAP* pBitmap = FreeImage_LoadFromMemory(FIF_PNG, pMemory, 0);
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(pBitmap)), c.m_nWidth);
        EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(pBitmap)), c.m_nHeight);
        // The loop below steps through the pixels by the channel count, so a different depth must
        // stop the test before any pixel is read.
        ASSERT_EQ(static_cast<int>(FreeImage_GetBPP(pBitmap)), 8 * c.m_nChannels);
        int nWrong = 0;
        for (int y = 0; y < c.m_nHeight; ++y)
        {
            // FreeImage stores the bottom row first, so row y of the image is scan line height - 1
            // - y.
            const BYTE* pLine = FreeImage_GetScanLine(pBitmap, c.m_nHeight - 1 - y);
            const std::uint8_t* pRow = sImage.Row(y);
            for (int x = 0; x < c.m_nWidth; ++x)
            {
                const BYTE* p = pLine + x * c.m_nChannels;
                const std::uint8_t* q = pRow + x * c.m_nChannels;
                // FreeImage's colour order depends on the platform, which the FI_RGBA constants
                // hide. A pixel counts as one error however many of its channels differ.
                if (c.m_nChannels == 1)
                    nWrong += p[0] != q[0];
                else
                    nWrong += p[FI_RGBA_RED] != q[0] || p[FI_RGBA_GREEN] != q[1] || p[FI_RGBA_BLUE] != q[2] ||
                              (c.m_nChannels == 4 && p[FI_RGBA_ALPHA] != q[3]);
            }
        }
        EXPECT_EQ(nWrong, 0);
        FreeImage_Unload(pBitmap);
        FreeImage_CloseMemory(pMemory);
    }
}

TEST(TexturePng, RefusesWhatAPngCannotHold)
{
    // The image itself is valid, so a refusal can come only from the sizes passed beside it.
    const SImage sImage = MakeImage(4, 4, 3);
    struct SCase
    {
        int m_nWidth, m_nHeight, m_nChannels;
    };
    for (const SCase& c : {SCase{0, 4, 3}, SCase{4, 0, 3}, SCase{4, 4, 2}, SCase{-1, 4, 4}})
    {
        // The old text shows that a refused call clears the output rather than leaving it as it
        // was.
        std::string strPng = "stale";
        EXPECT_FALSE(dvtexture::EncodePng(c.m_nWidth, c.m_nHeight, c.m_nChannels, RowOf, &sImage, 1, strPng));
        EXPECT_TRUE(strPng.empty());
    }
}

// The table-driven conversions against the exact curves: the sRGB byte is the exact one for every
// input (every 61st float from far below the first step to past 2, and the special values), and the
// interpolated linear value stays within 1e-6.
TEST(TextureColour, TableConversionsMatchTheExactCurves)
{
    int nWrongBytes = 0;
    float fWorst = 0.0f;
    // Stepping through the bit patterns of positive floats samples each power of two equally
    // densely. The range runs from 2 to the power -31 up to 2.25, about 4.4 million values.
    for (std::uint32_t uiBits = 0x30000000u; uiBits <= 0x40100000u; uiBits += 61)
    {
        float c = 0.0f;
        std::memcpy(&c, &uiBits, sizeof(c));
        nWrongBytes += dvtexture::LinearToSrgbByte(c) != dvtexture::ToByte(dvtexture::LinearToSrgb(c));
        // The error bound is absolute and is applied up to 1 only; above that the curve keeps
        // rising and a single value is checked at the end.
        if (c <= 1.0f)
        {
            const float fExact = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
            fWorst = std::max(fWorst, std::fabs(dvtexture::SrgbToLinear(c) - fExact));
        }
    }
    EXPECT_EQ(nWrongBytes, 0);
    EXPECT_LT(fWorst, 1e-6f);
    const float aSpecial[] = {0.0f,
                              -0.0f,
                              -1.0f,
                              1.0f,
                              2.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (const float c : aSpecial)
    {
        EXPECT_EQ(dvtexture::LinearToSrgbByte(c), dvtexture::ToByte(dvtexture::LinearToSrgb(c))) << c;
    }
    // Full intensity stays white both ways.
    EXPECT_EQ(dvtexture::LinearToSrgb(1.0f), 1.0f);
    EXPECT_EQ(dvtexture::LinearToSrgbByte(1.0f), 255);
    EXPECT_EQ(dvtexture::SrgbToLinear(0.0f), 0.0f);
    EXPECT_EQ(dvtexture::SrgbToLinear(1.0f), 1.0f);
    // Inputs above 1 follow the curve instead of being clamped: 2 gives about 4.95.
    EXPECT_FLOAT_EQ(dvtexture::SrgbToLinear(2.0f), std::pow(2.055f / 1.055f, 2.4f));
}
