#include "framework/OrlImage.h"

#include "framework/OrlImageFile.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/PictureBytes.h"
#include "tests/support/framework/TgaBytes.h"

#include <FreeImage.h>
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

namespace
{
// An OpenEXR picture of one row of grey half floats.
std::string WriteGreyExr(const dvtest::TempDir& cDir, const std::string& strName,
                         const std::vector<float>& vValues)
{
    const std::string strPath = cDir.File(strName);
    std::vector<Imf::Rgba> vPixels;
    for (const float f : vValues)
        vPixels.emplace_back(f, f, f, 1.0f);
    Imf::RgbaOutputFile cFile(strPath.c_str(), static_cast<int>(vValues.size()), 1, Imf::WRITE_RGBA);
    cFile.setFrameBuffer(vPixels.data(), 1, vValues.size());
    cFile.writePixels(1);
    return strPath;
}
} // namespace

TEST(ImageFileTest, ReadsTgaAsBlueGreenRedAlphaLowestRowFirst)
{
    dvtest::TempDir cDir;
    // Two rows of two pixels, given top row first: the top row must come last in memory.
    const std::vector<std::uint8_t> vTopFirst = {10, 20, 30, 40, 11, 21, 31, 41,  // top row
                                                 50, 60, 70, 80, 51, 61, 71, 81}; // bottom row
    const std::string strPath = cDir.WriteFile("a.tga", dvtest::TgaBytes(2, 2, 4, vTopFirst, true));
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    EXPECT_TRUE(cImage.IsValid());
    ASSERT_EQ(cImage.GetWidth(), 2u);
    ASSERT_EQ(cImage.GetHeight(), 2u);
    ASSERT_EQ(cImage.GetDepth(), 4u);
    const std::vector<std::uint8_t> vRead(cImage.GetRawData(), cImage.GetRawData() + 16);
    const std::vector<std::uint8_t> vExpected = {50, 60, 70, 80, 51, 61, 71, 81,
                                                 10, 20, 30, 40, 11, 21, 31, 41};
    EXPECT_EQ(vRead, vExpected);
}

TEST(ImageFileTest, OpaqueBitmapsGetFullAlpha)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("rgb.tga", dvtest::TgaBytes(1, 1, 3, {1, 2, 3}));
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    const std::vector<std::uint8_t> vRead(cImage.GetRawData(), cImage.GetRawData() + 4);
    EXPECT_EQ(vRead, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

TEST(ImageFileTest, FloatPixelsAreScaledAndClamped)
{
    dvtest::TempDir cDir;
    const std::string strPath = WriteGreyExr(cDir, "f.exr", {1.5f, -0.2f, 0.5f});
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strPath));
    ASSERT_EQ(cImage.GetWidth(), 3u);
    const std::uint8_t* p = cImage.GetRawData();
    const std::uint8_t aExpected[3] = {255, 0, 127};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p[4 * i], aExpected[i]) << i;
        EXPECT_EQ(p[4 * i + 2], aExpected[i]) << i;
        EXPECT_EQ(p[4 * i + 3], 255) << i;
    }
}

TEST(ImageFileTest, UnreadableFilesLeaveTheImageEmpty)
{
    dvtest::TempDir cDir;
    const std::string aPaths[] = {
        cDir.File("missing.png"), cDir.WriteFile("text.png", "not an image at all"),
        cDir.WriteFile("short.tga", dvtest::TgaBytes(64, 64, 4, {1, 2, 3}).substr(0, 12))};
    for (const std::string& strPath : aPaths)
    {
        OrlImage cImage;
        ASSERT_TRUE(cImage.Create(2, 2, 4));
        EXPECT_FALSE(cImage.LoadFromFile(strPath)) << strPath;
        EXPECT_FALSE(cImage.IsValid()) << strPath;
        EXPECT_EQ(cImage.GetWidth(), 0u) << strPath;
    }
}

namespace
{
// The Targa bytes with the run-length form of their kind (true colour 2 becomes 10, grey 3 becomes 11).
std::string RunLength(std::string strTga)
{
    strTga[2] = static_cast<char>(strTga[2] + 8);
    return strTga;
}
} // namespace

TEST(ImageFileTest, HostilePicturesAreRefusedFromTheirHeaderWithTheReasonAndTheFileName)
{
    dvtest::TempDir cDir;
    const dvtest::ScopedPipe cPipe(cDir.Path(), "pipe.png");
    // Sparse: one byte past the limit costs no disk space.
    const std::string strHuge = cDir.WriteFile("huge.png", "");
    std::filesystem::resize_file(strHuge, OrlImageFile::c_nMaxFileBytes + 1);
    // A portable float map reads in the picture library but is no format the program offers.
    const std::string strFloatMap = std::string("Pf\n1 1\n-1.0\n") + std::string(4, '\0');
    const struct
    {
        std::string m_strPath;
        const char* m_pszReason;
    } aCases[] = {
        // The width the library would decode with the wrong sign, writing outside its pixels.
        {cDir.WriteFile("negative.hdr",
                        dvtest::RadianceBytes("-Y 5 +X -10", std::vector<std::uint8_t>(160, 1))),
         "the size line \"-Y 5 +X -10\""},
        {cDir.WriteFile("flipped.hdr",
                        dvtest::RadianceBytes("+Y 5 +X 10", std::vector<std::uint8_t>(160, 1))),
         "the size line"},
        {cDir.WriteFile("endless.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n" + std::string(300, '#')),
         "Radiance header is damaged"},
        // 65,536 squared DXT1 blocks claimed by a file of 1,088 bytes.
        {cDir.WriteFile("huge.dds", dvtest::DdsBytes(65536, 65536, "DXT1", std::string(960, '\0'))),
         "65536 x 65536 pixels"},
        {cDir.WriteFile("short.dds", dvtest::DdsBytes(4, 4, "", "").substr(0, 100)), "DDS header is damaged"},
        // 3 million rows within the pixel budget in 354 bytes: the library would read every row.
        {cDir.WriteFile("tall.dds", dvtest::DdsBytes(8, 3000000, "", std::string(226, '\0'))),
         "the DDS file ends before its picture (354 bytes for 8 x 3000000 pixels)"},
        {cDir.WriteFile("huge.gif", dvtest::GifBytes(1, 1, 65535, 65535)), "65535 x 65535 pixels"},
        // Headers of the largest picture there may be over a few bytes of pixels: the picture library
        // would take them at that size, their missing pixels never written.
        {cDir.WriteFile("short.tga", dvtest::TgaBytes(8192, 8192, 4, std::vector<std::uint8_t>(64, 7))),
         "the Targa file ends before its picture (82 bytes, where 8192 x 8192 pixels take at least "
         "268435474)"},
        {cDir.WriteFile("short-rle.tga", RunLength(dvtest::TgaBytes(8192, 8192, 3, {0x81, 1, 2, 3, 0x7F}))),
         "the Targa file ends before its picture (23 bytes"},
        {cDir.WriteFile("short.bmp", dvtest::BmpBytes(8192, 8192, 24, 0, std::string(64, '\x07'))),
         "the BMP file ends before its picture (118 bytes, where 8192 x 8192 pixels take at least "
         "201326646)"},
        {cDir.WriteFile("short-top-down.bmp", dvtest::BmpBytes(3, -2, 24, 0, std::string(23, '\x07'))),
         "the BMP file ends before its picture (77 bytes"},
        {cDir.WriteFile("float.pfm", strFloatMap), "format is not known"},
        {cPipe.Path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {cDir.Path(), "directory"},
        {strHuge, "more than the 1073741824"},
        {cDir.WriteFile("empty.png", ""), "the file is empty"},
    };
    for (const auto& sCase : aCases)
    {
        OrlImageFile::SHeader sHeader;
        std::string strReason;
        EXPECT_FALSE(OrlImageFile::ReadHeader(sCase.m_strPath, sHeader, strReason)) << sCase.m_strPath;
        EXPECT_NE(strReason.find(sCase.m_pszReason), std::string::npos)
            << sCase.m_strPath << ": " << strReason;
        strReason.clear();
        EXPECT_EQ(OrlImageFile::OpenBitmap(sCase.m_strPath, strReason), nullptr) << sCase.m_strPath;
        EXPECT_NE(strReason.find(sCase.m_pszReason), std::string::npos)
            << sCase.m_strPath << ": " << strReason;

        // The images of masks and file textures say which file they left out and why.
        dvtest::SysApp().Clear();
        OrlImage cImage;
        EXPECT_FALSE(cImage.LoadFromFile(sCase.m_strPath));
        EXPECT_TRUE(dvtest::SysApp().Contains("\"" + sCase.m_strPath + "\"")) << sCase.m_strPath;
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszReason)) << sCase.m_strPath;
    }
    EXPECT_FALSE(cPipe.ReaderWaited());
}

// The check of a Targa or BMP file's length against its header refuses no whole picture: the stored forms
// the picture library writes (its run-length BMP files it cannot read back itself), odd widths (rows of BMP pixels padded to four bytes) and pictures that
// fill exactly the bytes they need read with their pixels.
TEST(ImageFileTest, WholeTargaAndBmpPicturesOfEveryStoredFormRead)
{
    dvtest::TempDir cDir;
    const struct
    {
        const char* m_szName;
        FREE_IMAGE_FORMAT m_eFormat;
        int m_nBits;
        int m_nFlags;
    } aCases[] = {
        {"plain24.tga", FIF_TARGA, 24, TARGA_DEFAULT}, {"rle32.tga", FIF_TARGA, 32, TARGA_SAVE_RLE},
        {"mapped8.tga", FIF_TARGA, 8, TARGA_DEFAULT},  {"rle8.tga", FIF_TARGA, 8, TARGA_SAVE_RLE},
        {"plain24.bmp", FIF_BMP, 24, BMP_DEFAULT},     {"plain32.bmp", FIF_BMP, 32, BMP_DEFAULT},
        {"mapped8.bmp", FIF_BMP, 8, BMP_DEFAULT},      {"mono.bmp", FIF_BMP, 1, BMP_DEFAULT},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        FIBITMAP* pBitmap = FreeImage_Allocate(7, 5, sCase.m_nBits);
        ASSERT_NE(pBitmap, nullptr);
        for (int y = 0; y < 5; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
            for (unsigned int i = 0; i < FreeImage_GetLine(pBitmap); ++i)
                pLine[i] = static_cast<BYTE>(sCase.m_nBits == 1 ? (y % 2 == 0 ? 0xAA : 0x55) : 30 * y + i);
        }
        const std::string strPath = cDir.File(sCase.m_szName);
        ASSERT_TRUE(FreeImage_Save(sCase.m_eFormat, pBitmap, strPath.c_str(), sCase.m_nFlags));
        FreeImage_Unload(pBitmap);
        std::string strReason;
        OrlImageFile::SHeader sHeader;
        ASSERT_TRUE(OrlImageFile::ReadHeader(strPath, sHeader, strReason)) << strReason;
        EXPECT_EQ(sHeader.m_uiWidth, 7u);
        EXPECT_EQ(sHeader.m_uiHeight, 5u);
        FIBITMAP* pRead = OrlImageFile::OpenBitmap(strPath, strReason);
        ASSERT_NE(pRead, nullptr) << strReason;
        EXPECT_EQ(FreeImage_GetWidth(pRead), 7u);
        FreeImage_Unload(pRead);
    }
    // Exactly the bytes the header asks for, and a run-length picture of one packet a 128 pixels.
    const std::string strExact =
        cDir.WriteFile("exact.bmp", dvtest::BmpBytes(3, -2, 24, 0, std::string(24, '\x07')));
    const std::string strPackets =
        cDir.WriteFile("packets.tga", RunLength(dvtest::TgaBytes(128, 2, 3, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6})));
    for (const std::string& strPath : {strExact, strPackets})
    {
        std::string strReason;
        FIBITMAP* pBitmap = OrlImageFile::OpenBitmap(strPath, strReason);
        EXPECT_NE(pBitmap, nullptr) << strPath << ": " << strReason;
        if (pBitmap != nullptr)
            FreeImage_Unload(pBitmap);
    }
}

TEST(ImageFileTest, DdsGifAndRadiancePicturesWithinTheBudgetRead)
{
    dvtest::TempDir cDir;
    // Two pixels: red = 128 and green = 64 times 2^(129 - 136), then exponent 0, which is black.
    const std::string strRadiance =
        cDir.WriteFile("two.hdr", dvtest::RadianceBytes("-Y 1 +X 2", {128, 64, 0, 129, 200, 200, 200, 0}));
    // Two rows of two blue, green, red, alpha pixels, top row first.
    std::string strDdsPixels;
    for (const std::uint8_t ucValue : {10, 20, 30, 40})
        strDdsPixels += std::string{static_cast<char>(ucValue), 0, 0, static_cast<char>(0xFF)};
    const std::string strDds = cDir.WriteFile("two.dds", dvtest::DdsBytes(2, 2, "", strDdsPixels));
    const std::string strGif = cDir.WriteFile("one.gif", dvtest::GifBytes(1, 1, 1, 1));

    OrlImageFile::SHeader sHeader;
    std::string strReason;
    ASSERT_TRUE(OrlImageFile::ReadHeader(strRadiance, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_HDR);
    EXPECT_EQ(sHeader.m_uiWidth, 2u);
    EXPECT_EQ(sHeader.m_uiHeight, 1u);
    FIBITMAP* pRadiance = OrlImageFile::OpenBitmap(strRadiance, strReason);
    ASSERT_NE(pRadiance, nullptr) << strReason;
    ASSERT_EQ(FreeImage_GetImageType(pRadiance), FIT_RGBF);
    const auto* pLine = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(pRadiance, 0));
    EXPECT_FLOAT_EQ(pLine[0].red, 1.0f);
    EXPECT_FLOAT_EQ(pLine[0].green, 0.5f);
    EXPECT_FLOAT_EQ(pLine[0].blue, 0.0f);
    EXPECT_FLOAT_EQ(pLine[1].red, 0.0f);
    FreeImage_Unload(pRadiance);

    ASSERT_TRUE(OrlImageFile::ReadHeader(strDds, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_DDS);
    EXPECT_EQ(sHeader.m_uiWidth, 2u);
    EXPECT_EQ(sHeader.m_uiDepth, 1u);
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(strDds));
    ASSERT_EQ(cImage.GetWidth(), 2u);
    ASSERT_EQ(cImage.GetHeight(), 2u);
    // The lowest row first: the file's second row.
    EXPECT_EQ(cImage.GetRawData()[0], 30);
    EXPECT_EQ(cImage.GetRawData()[12], 20);

    ASSERT_TRUE(OrlImageFile::ReadHeader(strGif, sHeader, strReason)) << strReason;
    EXPECT_EQ(sHeader.m_eFormat, FIF_GIF);
    ASSERT_TRUE(cImage.LoadFromFile(strGif));
    EXPECT_EQ(cImage.GetWidth(), 1u);
    EXPECT_EQ(cImage.GetRawData()[0], 0);
}

TEST(ImageFileTest, FilenameFiltersListEveryFormat)
{
    EXPECT_EQ(OrlImage::GetQtFilenameFilters().rfind("Images (*.bmp *.exr *.gif *.hdr *.jpg *.jpeg *.png", 0),
              0u);
    EXPECT_NE(OrlImage::GetQtFilenameFilters().find(";;Targa (*.tga);;"), std::string::npos);
    const std::string& strFilters = OrlImage::GetFilenameFilters();
    const std::string strEnd = "|All (*.*)|*.*||";
    ASSERT_GT(strFilters.size(), strEnd.size());
    EXPECT_EQ(strFilters.substr(strFilters.size() - strEnd.size()), strEnd);
    // Word for word, as file dialogs show them.
    EXPECT_EQ(strFilters,
              "Images|*.bmp;*.exr;*.gif;*.hdr;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff|Bitmap (*.bmp)|*.bmp|"
              "Direct Draw Surface (*.dds)|*.dds|OpenEXR (*.exr)|*.exr|Compuserve GIF (*.gif)|*.gif|"
              "Radiance RGBE (*.hdr)|*.hdr|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|Targa "
              "(*.tga)|*.tga|TIFF (*.tif,*.tiff)|*.tif;*.tiff|All (*.*)|*.*||");
    EXPECT_EQ(
        OrlImage::GetQtFilenameFilters(),
        "Images (*.bmp *.exr *.gif *.hdr *.jpg *.jpeg *.png *.tga *.tif *.tiff);;Bitmap (*.bmp);;Direct Draw "
        "Surface (*.dds);;OpenEXR (*.exr);;Compuserve GIF (*.gif);;Radiance RGBE (*.hdr);;JPEG (*.jpg "
        "*.jpeg);;PNG (*.png);;Targa (*.tga);;TIFF (*.tif *.tiff);;All (*.*);;");
}

namespace
{
// A one-pixel TIFF of a picture-library type whose channels (as many as the type has) are the values.
std::string WriteTypedTiff(const dvtest::TempDir& cDir, FREE_IMAGE_TYPE eType,
                           const std::vector<double>& vValues)
{
    FIBITMAP* pBitmap = FreeImage_AllocateT(eType, 1, 1);
    BYTE* p = FreeImage_GetScanLine(pBitmap, 0);
    for (std::size_t i = 0; i < vValues.size(); ++i)
    {
        const double d = vValues[i];
        switch (eType)
        {
            case FIT_UINT16:
            case FIT_RGB16:
            case FIT_RGBA16:
                reinterpret_cast<std::uint16_t*>(p)[i] = static_cast<std::uint16_t>(d);
                break;
            case FIT_INT16:
                reinterpret_cast<std::int16_t*>(p)[i] = static_cast<std::int16_t>(d);
                break;
            case FIT_UINT32:
                reinterpret_cast<std::uint32_t*>(p)[i] = static_cast<std::uint32_t>(d);
                break;
            case FIT_INT32:
                reinterpret_cast<std::int32_t*>(p)[i] = static_cast<std::int32_t>(d);
                break;
            case FIT_DOUBLE:
                reinterpret_cast<double*>(p)[i] = d;
                break;
            default:
                reinterpret_cast<float*>(p)[i] = static_cast<float>(d);
                break;
        }
    }
    const std::string strPath = cDir.File("typed" + std::to_string(int(eType)) + ".tif");
    const bool bSaved = FreeImage_Save(FIF_TIFF, pBitmap, strPath.c_str(), TIFF_NONE) != 0;
    FreeImage_Unload(pBitmap);
    return bSaved ? strPath : std::string();
}
} // namespace

// Each picture-library type on the 0..255 scale: grey types fill blue, green and red alike.
TEST(ImageFileTest, EveryPixelTypeIsScaledToBytes)
{
    dvtest::TempDir cDir;
    const struct
    {
        FREE_IMAGE_TYPE m_eType;
        std::vector<double> m_vValues;
        // Blue, green, red, alpha.
        std::vector<std::uint8_t> m_vExpected;
    } aCases[] = {
        {FIT_UINT16, {65535}, {255, 255, 255, 255}},
        {FIT_UINT16, {32768}, {127, 127, 127, 255}},
        {FIT_INT16, {32767}, {255, 255, 255, 255}},
        {FIT_INT16, {-100}, {0, 0, 0, 255}},
        {FIT_UINT32, {2147483648.0}, {127, 127, 127, 255}},
        {FIT_INT32, {2147483647.0}, {255, 255, 255, 255}},
        {FIT_FLOAT, {1.5}, {255, 255, 255, 255}},
        {FIT_FLOAT, {-0.2}, {0, 0, 0, 255}},
        {FIT_FLOAT, {0.5}, {127, 127, 127, 255}},
        // Red, green, blue in the file.
        {FIT_RGB16, {65535, 0, 32768}, {127, 0, 255, 255}},
        {FIT_RGBA16, {0, 65535, 0, 0}, {0, 255, 0, 0}},
        {FIT_RGBF, {0.25, 2.0, -1.0}, {0, 255, 63, 255}},
        {FIT_RGBAF, {1.0, 0.0, 0.5, 0.5}, {127, 0, 255, 127}},
        // A type without a rule: black and opaque.
        {FIT_DOUBLE, {0.75}, {0, 0, 0, 255}},
    };
    for (const auto& c : aCases)
    {
        const std::string strPath = WriteTypedTiff(cDir, c.m_eType, c.m_vValues);
        ASSERT_FALSE(strPath.empty()) << c.m_eType;
        OrlImage cImage;
        ASSERT_TRUE(cImage.LoadFromFile(strPath)) << c.m_eType;
        ASSERT_EQ(cImage.GetDepth(), 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(cImage.GetRawData(), cImage.GetRawData() + 4), c.m_vExpected)
            << "type " << c.m_eType << ", first value " << c.m_vValues[0];
    }
}

// A JPEG whose orientation mark says "turn a quarter clockwise" is read already turned.
TEST(ImageFileTest, JpegFilesAreReadUprightByTheirOrientationMark)
{
    dvtest::TempDir cDir;
    // 16 x 8: left half black, right half white.
    FIBITMAP* pBitmap = FreeImage_Allocate(16, 8, 24);
    for (unsigned int y = 0; y < 8; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, static_cast<int>(y));
        for (unsigned int x = 0; x < 16; ++x)
            pLine[3 * x] = pLine[3 * x + 1] = pLine[3 * x + 2] = x < 8 ? 0 : 255;
    }
    FIMEMORY* pMemory = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_JPEG, pBitmap, pMemory, JPEG_QUALITYSUPERB));
    FreeImage_Unload(pBitmap);
    BYTE* pJpeg = nullptr;
    DWORD uiJpegBytes = 0;
    FreeImage_AcquireMemory(pMemory, &pJpeg, &uiJpegBytes);
    std::string strJpeg(reinterpret_cast<const char*>(pJpeg), uiJpegBytes);
    FreeImage_CloseMemory(pMemory);
    // An APP1 Exif segment after the start mark: a little-endian TIFF block with one entry,
    // Orientation (0x0112), a SHORT of value 6.
    const std::string strTiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                                std::string("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12) + std::string(4, '\0');
    const std::string strExif = std::string("Exif\0\0", 6) + strTiff;
    const std::size_t uiSegment = strExif.size() + 2;
    const std::string strApp1 = std::string("\xFF\xE1", 2) + static_cast<char>(uiSegment >> 8) +
                                static_cast<char>(uiSegment & 0xFF) + strExif;
    strJpeg.insert(2, strApp1);
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(cDir.WriteFile("turned.jpg", strJpeg)));
    EXPECT_EQ(cImage.GetWidth(), 8u);
    EXPECT_EQ(cImage.GetHeight(), 16u);
    // Turned clockwise, the black left half is on top: the lowest row (first in memory) is white.
    EXPECT_GT(cImage.GetRawData()[0], 200);
    EXPECT_LT(cImage.GetRawData()[(15 * 8 + 4) * 4], 50);
}

namespace
{
// Application services whose resampling repeats the first pixel over the new size, or gives nothing.
class CResizingSysApp : public dvtest::TestSysApp
{
public:
    CResizingSysApp() { OrlSysApp::m_pOrlSysApp = this; }
    ~CResizingSysApp() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
    CResizingSysApp(const CResizingSysApp&) = delete;
    CResizingSysApp& operator=(const CResizingSysApp&) = delete;

    unsigned char* ResizeImageData(int /*width*/, int /*height*/, int channels, const unsigned char* data,
                                   int newWidth, int newHeight) const override
    {
        ++m_nCalls;
        if (!m_bAnswers)
            return nullptr;
        auto* pNew = new unsigned char[std::size_t(newWidth) * newHeight * channels];
        for (int i = 0; i < newWidth * newHeight; ++i)
            for (int c = 0; c < channels; ++c)
                pNew[i * channels + c] = data[c];
        return pNew;
    }

    bool m_bAnswers = true;
    mutable int m_nCalls = 0;
};
} // namespace

TEST(ImageTest, ResizeAdoptsTheServicesPixels)
{
    CResizingSysApp cApp;
    OrlImage cEmpty;
    EXPECT_FALSE(cEmpty.Resize(4, 4));
    EXPECT_EQ(cApp.m_nCalls, 0);

    OrlImage cImage;
    ASSERT_TRUE(cImage.Create(2, 2, 3));
    cImage.GetRawData()[0] = 9;
    cImage.GetRawData()[2] = 7;
    EXPECT_FALSE(cImage.Resize(0, 4));
    EXPECT_EQ(cApp.m_nCalls, 0);
    ASSERT_TRUE(cImage.Resize(5, 3));
    EXPECT_EQ(cImage.GetWidth(), 5u);
    EXPECT_EQ(cImage.GetHeight(), 3u);
    EXPECT_EQ(cImage.GetDepth(), 3u);
    EXPECT_EQ(cImage.GetRawData()[14 * 3], 9);
    EXPECT_EQ(cImage.GetRawData()[14 * 3 + 2], 7);

    cApp.m_bAnswers = false;
    EXPECT_FALSE(cImage.Resize(8, 8));
    EXPECT_EQ(cImage.GetWidth(), 5u);
    EXPECT_EQ(cImage.GetRawData()[0], 9);
}

TEST(ImageTest, ScratchImagesAreSharedBySizeOnTheGuiThreadOnly)
{
    OrlImage* pFirst = OrlImage::GetTempImage(6, 5, 4);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetWidth(), 6u);
    EXPECT_EQ(pFirst->GetDepth(), 4u);
    // What one user leaves, the next finds.
    pFirst->GetRawData()[0] = 42;
    EXPECT_EQ(OrlImage::GetTempImage(6, 5, 4), pFirst);
    EXPECT_EQ(OrlImage::GetTempImage(6, 5, 4)->GetRawData()[0], 42);
    OrlImage* pOtherDepth = OrlImage::GetTempImage(6, 5, 3);
    ASSERT_NE(pOtherDepth, nullptr);
    EXPECT_NE(pOtherDepth, pFirst);
    EXPECT_NE(OrlImage::GetTempImage(5, 6, 4), pFirst);
    EXPECT_EQ(OrlImage::GetTempImage(0, 5, 4), nullptr);
    EXPECT_EQ(OrlImage::GetTempImage(6, 5, 9), nullptr);

    dvtest::SysApp().Clear();
    OrlImage* pFromWorker = pFirst;
    std::thread cWorker([&pFromWorker] { pFromWorker = OrlImage::GetTempImage(6, 5, 4); });
    cWorker.join();
    EXPECT_EQ(pFromWorker, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("INTERNAL ERROR"));
}

namespace
{
// A 4 x 4 icon of 24-bit pixels whose mask marks the lowest row's first pixel transparent.
std::string IconBytes()
{
    std::string strBytes = std::string("\0\0\x01\0\x01\0", 6);
    const std::uint32_t uiImage = 40 + 4 * 12 + 4 * 4;
    std::string strEntry(16, '\0');
    strEntry[0] = 4;
    strEntry[1] = 4;
    strEntry[4] = 1;
    strEntry[6] = 24;
    dvtest::PutLittleEndian(strEntry, 8, uiImage, 4);
    dvtest::PutLittleEndian(strEntry, 12, 22, 4);
    std::string strInfo(40, '\0');
    dvtest::PutLittleEndian(strInfo, 0, 40, 4);
    dvtest::PutLittleEndian(strInfo, 4, 4, 4);
    dvtest::PutLittleEndian(strInfo, 8, 8, 4); // the colour rows and the mask rows
    dvtest::PutLittleEndian(strInfo, 12, 1, 2);
    dvtest::PutLittleEndian(strInfo, 14, 24, 2);
    std::string strPixels;
    for (int i = 0; i < 16; ++i)
        strPixels += {static_cast<char>(10 + i), static_cast<char>(20 + i), static_cast<char>(30 + i)};
    std::string strMask(16, '\0');
    strMask[0] = static_cast<char>(0x80);
    return strBytes + strEntry + strInfo + strPixels + strMask;
}
} // namespace

TEST(ImageFileTest, IconsTakeTheirAlphaFromTheirMask)
{
    dvtest::TempDir cDir;
    OrlImage cImage;
    ASSERT_TRUE(cImage.LoadFromFile(cDir.WriteFile("a.ico", IconBytes())));
    ASSERT_EQ(cImage.GetWidth(), 4u);
    const std::uint8_t* p = cImage.GetRawData();
    // The masked pixel is transparent (its colour is the library's affair); the others keep theirs.
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(p + 4, p + 8), (std::vector<std::uint8_t>{11, 21, 31, 255}));
    EXPECT_EQ(p[15 * 4 + 3], 255);
}

// The format look-up by file name answers alike on many threads at once (the library's own look-up keeps
// the state of its extension-list split in one place for all threads).
TEST(ImageFileTest, TheFormatOfAFileNameIsFoundOnManyThreadsAtOnce)
{
    struct SCase
    {
        const char* m_szName;
        FREE_IMAGE_FORMAT m_eFormat;
    };
    const SCase aCases[] = {{"maps/bark.png", FIF_PNG},  {"bark.TGA", FIF_TARGA},
                            {"a.b/bark.jpeg", FIF_JPEG}, {"bark.tif", FIF_TIFF},
                            {"bark.exr", FIF_EXR},       {"bark.dds", FIF_DDS},
                            {"bark", FIF_UNKNOWN},       {"bark.nothing", FIF_UNKNOWN}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(OrlImageFile::FormatFromFilename(sCase.m_szName), sCase.m_eFormat) << sCase.m_szName;
    }
    std::vector<int> vWrong(16, 0);
    std::vector<std::thread> vThreads;
    for (std::size_t t = 0; t < vWrong.size(); ++t)
    {
        vThreads.emplace_back(
            [&aCases, &vWrong, t]()
            {
                for (int i = 0; i < 2000; ++i)
                {
                    const SCase& sCase =
                        aCases[(t + static_cast<std::size_t>(i)) % (sizeof(aCases) / sizeof(aCases[0]))];
                    vWrong[t] += OrlImageFile::FormatFromFilename(sCase.m_szName) != sCase.m_eFormat ? 1 : 0;
                }
            });
    }
    for (std::thread& cThread : vThreads)
    {
        cThread.join();
    }
    for (std::size_t t = 0; t < vWrong.size(); ++t)
    {
        EXPECT_EQ(vWrong[t], 0) << "thread " << t;
    }
}

// A JPEG held in memory (a document's thumbnail) decodes upright in 32 bits; anything else, and a header
// declaring more pixels than the budget, is refused with its reason before any pixel is decoded.
TEST(ImageFileTest, JpegBytesInMemoryDecodeWithinTheBudget)
{
    const auto fnEncode = [](FREE_IMAGE_FORMAT eFormat, int nWidth, int nHeight)
    { return dvtest::EncodedBitmap(FreeImage_Allocate(nWidth, nHeight, 24), eFormat); };
    std::string strReason;
    FIBITMAP* pRead = OrlImageFile::OpenJpegFromMemory(fnEncode(FIF_JPEG, 40, 24), strReason);
    ASSERT_NE(nullptr, pRead) << strReason;
    EXPECT_EQ(40u, FreeImage_GetWidth(pRead));
    EXPECT_EQ(24u, FreeImage_GetHeight(pRead));
    EXPECT_EQ(32u, FreeImage_GetBPP(pRead));
    FreeImage_Unload(pRead);

    // The frame header's size changed to 60000 x 60000.
    std::string strHuge = fnEncode(FIF_JPEG, 16, 16);
    const std::size_t uiFrame = strHuge.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, uiFrame);
    strHuge.replace(uiFrame + 5, 4, std::string("\xEA\x60\xEA\x60", 4));
    const std::string strJpeg = fnEncode(FIF_JPEG, 16, 16);
    const struct
    {
        std::string m_strBytes;
        const char* m_pszReason;
    } aCases[] = {
        {std::string(), "the picture is empty"},   {fnEncode(FIF_PNG, 8, 8), "no JPEG image"},
        {"not a picture at all", "no JPEG image"}, {strHuge, "the image has 3600000000 pixels"},
        {strJpeg.substr(0, 20), "cannot be read"},
    };
    for (const auto& sCase : aCases)
    {
        strReason.clear();
        EXPECT_EQ(nullptr, OrlImageFile::OpenJpegFromMemory(sCase.m_strBytes, strReason))
            << sCase.m_pszReason;
        EXPECT_NE(std::string::npos, strReason.find(sCase.m_pszReason)) << strReason;
    }
}
