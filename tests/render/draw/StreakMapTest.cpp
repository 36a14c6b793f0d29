// Streak maps without OpenGL: the seed threshold, the sweeps' squared distances (also across the fixed row
// blocks), un-premultiplying of bytes and half floats, padding of 24-, 32-bit and half-float bitmaps, and
// the same map and padding on 1 and 16 threads.
#include "render/draw/StreakMap.h"

#include <FreeImage.h>
#include <Imath/half.h>
#include <QImage>
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct SBitmapDeleter
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// An opacity image of the given size whose green bytes are all nGreen (blue and red carry noise that
// must not count).
QImage OpacityImage(int nWidth, int nHeight, int nGreen = 0)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, qRgb(200, nGreen, 200));
    return image;
}

void SetOpacity(QImage& image, int x, int y, int nGreen)
{
    image.setPixel(x, y, qRgb(200, nGreen, 200));
}

const int* Record(const std::vector<int>& map, int nWidth, int x, int y)
{
    return map.data() + 3 * (y * nWidth + x);
}

BYTE* Pixel(FIBITMAP* pBitmap, int nBytes, int x, int y)
{
    return FreeImage_GetScanLine(pBitmap, y) + nBytes * x;
}

// A bitmap whose every byte of pixel (x, y) is 10 + x + 4 y (+ the channel for 24- and 32-bit).
BitmapPtr NumberedBitmap(int nWidth, int nHeight, int nBpp)
{
    BitmapPtr pBitmap(FreeImage_Allocate(nWidth, nHeight, nBpp));
    const int nBytes = nBpp / 8;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            for (int c = 0; c < nBytes; ++c)
                Pixel(pBitmap.get(), nBytes, x, y)[c] = static_cast<BYTE>(10 + x + 4 * y + c);
    return pBitmap;
}
} // namespace

TEST(StreakMap, AGreenByteAbove64IsASeed)
{
    // The threshold is on the green byte only: red and blue are 200 everywhere.
    struct SCase
    {
        int m_nGreen;
        bool m_bSeed;
    };
    for (const SCase& c : {SCase{0, false}, SCase{64, false}, SCase{65, true}, SCase{255, true}})
    {
        QImage image = OpacityImage(2, 1);
        SetOpacity(image, 0, 0, c.m_nGreen);
        std::vector<int> map;
        MakeStreakMap(image, map);
        ASSERT_EQ(map.size(), 6u);
        EXPECT_EQ(map[2], c.m_bSeed ? 0 : c_nNoSeed) << c.m_nGreen;
        // The other pixel reaches the seed at distance 1, or keeps itself.
        EXPECT_EQ(map[3], c.m_bSeed ? 0 : 1) << c.m_nGreen;
        EXPECT_EQ(map[5], c.m_bSeed ? 1 : c_nNoSeed) << c.m_nGreen;
    }
}

TEST(StreakMap, AnImageWithoutSeedsKeepsEveryPixelAndPadsNothing)
{
    QImage image = OpacityImage(5, 3, 64);
    std::vector<int> map;
    MakeStreakMap(image, map);
    ASSERT_EQ(map.size(), 45u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const int* p = Record(map, 5, x, y);
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], c_nNoSeed);
        }
    // Opacity 64 is no seed but still un-premultiplies: 16 / (64 / 255) = 63.75.
    BitmapPtr pBitmap = NumberedBitmap(5, 3, 24);
    std::memset(FreeImage_GetBits(pBitmap.get()), 16, FreeImage_GetPitch(pBitmap.get()) * 3);
    ApplyStreakMap(pBitmap.get(), image, map);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Pixel(pBitmap.get(), 3, x, y)[c], 63);
}

TEST(StreakMap, ASeedInACornerReachesEveryPixelWithItsSquaredDistance)
{
    QImage image = OpacityImage(4, 4);
    SetOpacity(image, 0, 0, 255);
    std::vector<int> map;
    MakeStreakMap(image, map);
    ASSERT_EQ(map.size(), 48u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int* p = Record(map, 4, x, y);
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], x * x + y * y) << x << ", " << y;
        }

    // The padding gives all fifteen other pixels the seed's bytes; a 32-bit bitmap's alpha travels with
    // them, a 24-bit one has none.
    for (int nBpp : {24, 32})
    {
        const int nBytes = nBpp / 8;
        BitmapPtr pBitmap = NumberedBitmap(4, 4, nBpp);
        std::vector<BYTE> vSeed(Pixel(pBitmap.get(), nBytes, 0, 0),
                                Pixel(pBitmap.get(), nBytes, 0, 0) + nBytes);
        ApplyStreakMap(pBitmap.get(), image, map);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < nBytes; ++c)
                    EXPECT_EQ(Pixel(pBitmap.get(), nBytes, x, y)[c], vSeed[c])
                        << nBpp << " bits, " << x << ", " << y << ", byte " << c;
    }
}

TEST(StreakMap, SeedsReachAcrossTheRowBlocksInBothDirections)
{
    // One seed: whatever the sweeps reach records it, with its exact squared distance. The image spans
    // three row blocks, and the seed sits in the middle one.
    const int nWidth = 40, nHeight = 2 * c_nStreakBlockRows + 30;
    const int nSeedX = 5, nSeedY = c_nStreakBlockRows + 20;
    QImage image = OpacityImage(nWidth, nHeight);
    SetOpacity(image, nSeedX, nSeedY, 200);
    std::vector<int> map;
    MakeStreakMap(image, map);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const int* p = Record(map, nWidth, x, y);
            ASSERT_EQ(p[0], nSeedX) << x << ", " << y;
            ASSERT_EQ(p[1], nSeedY) << x << ", " << y;
            ASSERT_EQ(p[2], (x - nSeedX) * (x - nSeedX) + (y - nSeedY) * (y - nSeedY)) << x << ", " << y;
        }
}

TEST(StreakMap, UnpremultiplyingTruncatesAndCapsBytesAndClampsHalves)
{
    // Opacity 128 is a = 128 / 255: 100 / a = 199.2 becomes 199, 200 / a becomes 255; opacity 0 keeps the
    // colour. The fourth byte stays.
    QImage image = OpacityImage(2, 1);
    SetOpacity(image, 0, 0, 128);
    std::vector<int> map;
    MakeStreakMap(image, map);
    BitmapPtr pBytes(FreeImage_Allocate(2, 1, 32));
    const BYTE aIn[8] = {100, 200, 0, 7, 100, 200, 0, 7};
    std::memcpy(FreeImage_GetBits(pBytes.get()), aIn, 8);
    // Pixel 1 is padded from pixel 0: map it to itself to see its own un-premultiplying.
    std::vector<int> own = {0, 0, 0, 1, 0, c_nNoSeed};
    ApplyStreakMap(pBytes.get(), image, own);
    const BYTE* pOut = FreeImage_GetBits(pBytes.get());
    EXPECT_EQ(pOut[0], 199);
    EXPECT_EQ(pOut[1], 255);
    EXPECT_EQ(pOut[2], 0);
    EXPECT_EQ(pOut[3], 7);
    EXPECT_EQ(std::vector<BYTE>(pOut + 4, pOut + 8), std::vector<BYTE>(aIn + 4, aIn + 8));

    // Half floats: 0.8 / a is above 1 and becomes 1.0; 0.25 / a is about 0.498; a negative value becomes
    // 0; alpha stays. Padding copies all eight bytes to the pixel without opacity.
    for (FREE_IMAGE_TYPE eType : {FIT_RGBA16, FIT_RGB16})
    {
        const int nBytes = eType == FIT_RGBA16 ? 8 : 6;
        BitmapPtr pHalves(FreeImage_AllocateT(eType, 2, 1));
        const Imath::half aHalf[4] = {Imath::half(0.8f), Imath::half(0.25f), Imath::half(-0.5f),
                                      Imath::half(0.3f)};
        BYTE* pBits = FreeImage_GetBits(pHalves.get());
        std::memcpy(pBits, aHalf, nBytes);
        std::memset(pBits + nBytes, 0, nBytes);
        ApplyStreakMap(pHalves.get(), image, map);
        for (int nPixel = 0; nPixel < 2; ++nPixel)
        {
            Imath::half aOut[4];
            std::memcpy(aOut, pBits + nPixel * nBytes, nBytes);
            EXPECT_EQ(static_cast<float>(aOut[0]), 1.0f) << nBytes;
            EXPECT_NEAR(static_cast<float>(aOut[1]), 0.25f * 255.0f / 128.0f, 1e-3f) << nBytes;
            EXPECT_EQ(static_cast<float>(aOut[2]), 0.0f) << nBytes;
            if (nBytes == 8)
            {
                EXPECT_EQ(aOut[3].bits(), aHalf[3].bits());
            }
        }
    }
}

TEST(StreakMap, ABitmapOfAnotherSizeOrAStaleMapIsLeftAlone)
{
    QImage image = OpacityImage(4, 4);
    SetOpacity(image, 0, 0, 128);
    std::vector<int> map;
    MakeStreakMap(image, map);
    struct SCase
    {
        int m_nWidth, m_nHeight, m_nBpp;
        std::size_t m_nMapSize;
    };
    for (const SCase& c : {SCase{4, 3, 24, map.size()}, SCase{5, 4, 32, map.size()},
                           SCase{4, 4, 24, map.size() - 3}, SCase{4, 4, 8, map.size()}})
    {
        BitmapPtr pBitmap = NumberedBitmap(c.m_nWidth, c.m_nHeight, c.m_nBpp);
        const std::size_t nBytes = FreeImage_GetPitch(pBitmap.get()) * c.m_nHeight;
        const std::vector<BYTE> vBefore(FreeImage_GetBits(pBitmap.get()),
                                        FreeImage_GetBits(pBitmap.get()) + nBytes);
        std::vector<int> stale(map.begin(), map.begin() + c.m_nMapSize);
        ApplyStreakMap(pBitmap.get(), image, stale);
        EXPECT_EQ(
            std::vector<BYTE>(FreeImage_GetBits(pBitmap.get()), FreeImage_GetBits(pBitmap.get()) + nBytes),
            vBefore)
            << c.m_nWidth << " x " << c.m_nHeight << ", " << c.m_nBpp << " bits";
    }
    ApplyStreakMap(nullptr, image, map);
}

TEST(StreakMap, OneAndSixteenThreadsGiveTheSameMapAndPadding)
{
    // Scattered seeds over many row blocks and an odd width, so that blocks meet mid-image and some
    // pixels are reached from more than one side.
    const int nWidth = 301, nHeight = 9 * c_nStreakBlockRows + 17;
    QImage image = OpacityImage(nWidth, nHeight);
    unsigned nState = 12345u;
    for (int i = 0; i < 60; ++i)
    {
        nState = nState * 1664525u + 1013904223u;
        const int x = static_cast<int>((nState >> 8) % nWidth);
        nState = nState * 1664525u + 1013904223u;
        const int y = static_cast<int>((nState >> 8) % nHeight);
        SetOpacity(image, x, y, 65 + i * 3);
    }
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<int>> vMaps;
    std::vector<std::vector<BYTE>> vPadded;
    for (int nCount : {1, 16})
    {
        omp_set_num_threads(nCount);
        std::vector<int> map;
        MakeStreakMap(image, map);
        BitmapPtr pBitmap = NumberedBitmap(nWidth, nHeight, 32);
        ApplyStreakMap(pBitmap.get(), image, map);
        vMaps.push_back(map);
        const BYTE* pBits = FreeImage_GetBits(pBitmap.get());
        vPadded.emplace_back(pBits, pBits + FreeImage_GetPitch(pBitmap.get()) * nHeight);
    }
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(vMaps[0] == vMaps[1]);
    EXPECT_TRUE(vPadded[0] == vPadded[1]);
    // Every pixel found a seed, so the comparison is of something.
    for (std::size_t i = 2; i < vMaps[0].size(); i += 3)
        ASSERT_NE(vMaps[0][i], c_nNoSeed);
}
