// TGA data read from memory: every type the reader takes against the picture library's reading of the
// same bytes, the orientation bits, and data that is short, lying or of a kind the reader refuses.
#include "framework/OrlImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// An 18-byte header with an image-ID field of uiIdLength bytes after it.
Bytes TgaHeader(std::uint8_t uiType, int nWidth, int nHeight, std::uint8_t uiBits, std::uint8_t uiDescriptor,
                std::uint8_t uiIdLength = 0)
{
    // Made at its whole size at once: growing an 18-byte vector trips a false out-of-bounds warning of
    // the optimiser at -O3.
    Bytes vBytes(18 + static_cast<std::size_t>(uiIdLength), 'i');
    std::fill(vBytes.begin(), vBytes.begin() + 18, std::uint8_t{0});
    vBytes[0] = uiIdLength;
    vBytes[2] = uiType;
    vBytes[12] = static_cast<std::uint8_t>(nWidth & 0xFF);
    vBytes[13] = static_cast<std::uint8_t>((nWidth >> 8) & 0xFF);
    vBytes[14] = static_cast<std::uint8_t>(nHeight & 0xFF);
    vBytes[15] = static_cast<std::uint8_t>((nHeight >> 8) & 0xFF);
    vBytes[16] = uiBits;
    vBytes[17] = uiDescriptor;
    return vBytes;
}

// Stored pixels of a w x h picture, uiStored bytes each, every byte different along the picture.
Bytes StoredPixels(int nWidth, int nHeight, std::size_t uiStored)
{
    Bytes vPixels;
    for (int i = 0; i < nWidth * nHeight; ++i)
        for (std::size_t c = 0; c < uiStored; ++c)
            vPixels.push_back(static_cast<std::uint8_t>(i * 7 + c * 50 + 3));
    return vPixels;
}

// The stored pixels in run-length packets: a repeat packet for every run of equal pixels, else raw
// packets of up to uiRawMax pixels.
Bytes RunLength(const Bytes& vPixels, std::size_t uiStored, std::size_t uiRawMax = 128)
{
    Bytes vOut;
    const std::size_t uiCount = vPixels.size() / uiStored;
    const auto Same = [&](std::size_t a, std::size_t b)
    {
        return std::equal(vPixels.begin() + a * uiStored, vPixels.begin() + (a + 1) * uiStored,
                          vPixels.begin() + b * uiStored);
    };
    for (std::size_t i = 0; i < uiCount;)
    {
        std::size_t uiRun = 1;
        while (i + uiRun < uiCount && uiRun < 128 && Same(i, i + uiRun))
            ++uiRun;
        if (uiRun > 1)
        {
            vOut.push_back(static_cast<std::uint8_t>(0x80 | (uiRun - 1)));
            vOut.insert(vOut.end(), vPixels.begin() + i * uiStored, vPixels.begin() + (i + 1) * uiStored);
            i += uiRun;
            continue;
        }
        std::size_t uiRaw = 1;
        while (i + uiRaw < uiCount && uiRaw < uiRawMax &&
               !(i + uiRaw + 1 < uiCount && Same(i + uiRaw, i + uiRaw + 1)))
            ++uiRaw;
        vOut.push_back(static_cast<std::uint8_t>(uiRaw - 1));
        vOut.insert(vOut.end(), vPixels.begin() + i * uiStored, vPixels.begin() + (i + uiRaw) * uiStored);
        i += uiRaw;
    }
    return vOut;
}

Bytes Joined(Bytes vFirst, const Bytes& vSecond)
{
    vFirst.insert(vFirst.end(), vSecond.begin(), vSecond.end());
    return vFirst;
}

bool Load(OrlImage& cImage, const Bytes& vBytes)
{
    return cImage.LoadTGA(vBytes.data(), vBytes.size());
}
} // namespace

TEST(ImageTgaTest, TheTopToBottomBitPutsTheTopRowLast)
{
    // Type 2, 24 bits, top-left origin: the first stored row is the picture's top.
    const Bytes vTop = {1, 2, 3, 4, 5, 6};
    const Bytes vBottom = {7, 8, 9, 10, 11, 12};
    OrlImage cImage;
    ASSERT_TRUE(Load(cImage, Joined(Joined(TgaHeader(2, 2, 2, 24, 0x20), vTop), vBottom)));
    ASSERT_EQ(cImage.GetDepth(), 3u);
    const Bytes vMemory(cImage.GetRawData(), cImage.GetRawData() + 12);
    EXPECT_EQ(vMemory, Joined(vBottom, vTop));
    // Right to left reverses the pixels of each row as well.
    ASSERT_TRUE(Load(cImage, Joined(Joined(TgaHeader(2, 2, 2, 24, 0x30), vTop), vBottom)));
    EXPECT_EQ(Bytes(cImage.GetRawData(), cImage.GetRawData() + 12),
              (Bytes{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// Every type and orientation reads as the picture library reads the same file.
TEST(ImageTgaTest, EveryTypeAndOrientationReadsAsThePictureLibraryReadsTheFile)
{
    dvtest::TempDir cDir;
    const int nWidth = 37;
    const int nHeight = 13;
    for (const std::uint8_t uiType : {2, 3, 10, 11})
    {
        const bool bGrey = uiType == 3 || uiType == 11;
        for (const std::uint8_t uiBits : {8, 24, 32})
        {
            if (bGrey != (uiBits == 8))
                continue;
            for (const std::uint8_t uiOrientation : {0x00, 0x10, 0x20, 0x30})
            {
                const std::size_t uiStored = uiBits / 8u;
                Bytes vPixels = StoredPixels(nWidth, nHeight, uiStored);
                // Runs of equal pixels for the repeat packets.
                std::fill(vPixels.begin() + 5 * uiStored, vPixels.begin() + 40 * uiStored, 77);
                const std::uint8_t uiDescriptor =
                    static_cast<std::uint8_t>(uiOrientation | (uiBits == 32 ? 8 : 0));
                const bool bRunLength = uiType >= 10;
                const Bytes vFile = Joined(TgaHeader(uiType, nWidth, nHeight, uiBits, uiDescriptor, 3),
                                           bRunLength ? RunLength(vPixels, uiStored) : vPixels);
                const std::string strCase = "type " + std::to_string(uiType) + ", " + std::to_string(uiBits) +
                                            " bits, descriptor " + std::to_string(uiDescriptor);
                OrlImage cMemory;
                ASSERT_TRUE(Load(cMemory, vFile)) << strCase;
                ASSERT_EQ(cMemory.GetDepth(), bGrey ? 3u : uiStored) << strCase;
                OrlImage cFile;
                ASSERT_TRUE(
                    cFile.LoadFromFile(cDir.WriteFile("a.tga", std::string(vFile.begin(), vFile.end()))))
                    << strCase;
                ASSERT_EQ(cMemory.GetWidth(), cFile.GetWidth());
                ASSERT_EQ(cMemory.GetHeight(), cFile.GetHeight());
                int nOff = 0;
                for (std::size_t i = 0; i < std::size_t(nWidth) * nHeight; ++i)
                    for (std::size_t c = 0; c < cMemory.GetDepth(); ++c)
                        nOff +=
                            cMemory.GetRawData()[i * cMemory.GetDepth() + c] != cFile.GetRawData()[i * 4 + c];
                EXPECT_EQ(nOff, 0) << strCase;
            }
        }
    }
}

TEST(ImageTgaTest, RefusesColourMapsOtherDepthsAndTypesAndSizesOfZeroOrLess)
{
    const Bytes vPixels = StoredPixels(2, 2, 4);
    const struct
    {
        const char* m_szCase;
        Bytes m_vBytes;
    } aCases[] = {
        {"a colour map",
         [&]
         {
             Bytes v = Joined(TgaHeader(2, 2, 2, 24, 0), vPixels);
             v[1] = 1;
             return v;
         }()},
        {"a colour-mapped type", Joined(TgaHeader(1, 2, 2, 8, 0), vPixels)},
        {"8-bit true colour", Joined(TgaHeader(2, 2, 2, 8, 0), vPixels)},
        {"16-bit true colour", Joined(TgaHeader(2, 2, 2, 16, 0), vPixels)},
        {"24-bit grey", Joined(TgaHeader(3, 2, 2, 24, 0), vPixels)},
        {"15-bit run-length", Joined(TgaHeader(10, 2, 2, 15, 0), vPixels)},
        {"type 9", Joined(TgaHeader(9, 2, 2, 8, 0), vPixels)},
        {"type 32", Joined(TgaHeader(32, 2, 2, 24, 0), vPixels)},
        {"width 0", Joined(TgaHeader(2, 0, 2, 24, 0), vPixels)},
        {"height 0", Joined(TgaHeader(2, 2, 0, 24, 0), vPixels)},
        {"negative width", Joined(TgaHeader(2, -2, 2, 24, 0), vPixels)},
        {"height 0x8000", Joined(TgaHeader(2, 2, 0x8000, 24, 0), vPixels)},
        {"a header of 17 bytes", Bytes(17, 0)},
        {"an image-ID field past the end", TgaHeader(2, 1, 1, 24, 0, 200)},
        {"one byte short", Joined(TgaHeader(2, 2, 2, 32, 0), Bytes(vPixels.begin(), vPixels.end() - 1))},
        {"pixels missing", Joined(TgaHeader(2, 300, 300, 32, 0), vPixels)},
        {"no packet", TgaHeader(10, 2, 2, 24, 0)},
        {"a repeat packet without its pixel", Joined(TgaHeader(10, 2, 2, 24, 0), Bytes{0x83, 1, 2})},
        {"a raw packet short of pixels", Joined(TgaHeader(11, 2, 2, 8, 0), Bytes{3, 1, 2})},
        {"packets that stop early", Joined(TgaHeader(10, 2, 2, 24, 0), Bytes{0x81, 1, 2, 3})},
        // Refused before 3.6 GB of pixels are allocated for 9 bytes of packets.
        {"a size its packets cannot reach",
         Joined(TgaHeader(10, 30000, 30000, 32, 0), Bytes{0xFF, 1, 2, 3, 4, 0x80, 1, 2, 3})},
    };
    for (const auto& c : aCases)
    {
        OrlImage cImage;
        ASSERT_TRUE(cImage.Create(2, 2, 3));
        EXPECT_FALSE(Load(cImage, c.m_vBytes)) << c.m_szCase;
        EXPECT_FALSE(cImage.IsValid()) << c.m_szCase;
        EXPECT_EQ(cImage.GetWidth(), 0u) << c.m_szCase;
    }
    OrlImage cImage;
    EXPECT_FALSE(cImage.LoadTGA(nullptr, 100));
}

TEST(ImageTgaTest, PacketsRunningPastTheLastPixelAreCutThere)
{
    // A repeat packet of 128 pixels and a raw one of 128 for a picture of 3 pixels.
    for (const Bytes& vPackets : {Bytes{0xFF, 9, 8, 7}, Joined(Bytes{0x7F}, StoredPixels(128, 1, 3))})
    {
        OrlImage cImage;
        ASSERT_TRUE(Load(cImage, Joined(TgaHeader(10, 3, 1, 24, 0), vPackets)));
        EXPECT_EQ(cImage.GetWidth(), 3u);
        const Bytes vExpected = vPackets[0] == 0xFF ? Bytes{9, 8, 7, 9, 8, 7, 9, 8, 7}
                                                    : Bytes(vPackets.begin() + 1, vPackets.begin() + 10);
        EXPECT_EQ(Bytes(cImage.GetRawData(), cImage.GetRawData() + 9), vExpected);
    }
}

TEST(ImageTgaTest, APictureOfTheSameShapeKeepsThePixelArray)
{
    OrlImage cImage;
    ASSERT_TRUE(Load(cImage, Joined(TgaHeader(2, 4, 4, 32, 8), StoredPixels(4, 4, 4))));
    const std::uint8_t* pPixels = cImage.GetRawData();
    const Bytes vSecond = Joined(TgaHeader(10, 4, 4, 32, 8), Bytes{0x8F, 1, 2, 3, 4});
    ASSERT_TRUE(Load(cImage, vSecond));
    EXPECT_EQ(cImage.GetRawData(), pPixels);
    EXPECT_EQ(cImage.GetRawData()[60], 1);
    EXPECT_EQ(cImage.GetRawData()[63], 4);
}
