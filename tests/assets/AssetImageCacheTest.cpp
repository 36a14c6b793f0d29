// The library's decoded pictures kept between loads: the values of a load through a kept picture are
// those of a fresh read, a changed, cut or vanished file is read again, the pictures go with the records
// that name them, the bound on memory holds, and requests from several threads each get their own file's
// picture. Fixtures are written by Qt.

#include "assets/CAssetImageCache.h"
#include "assets/CAssets.h"
#include "framework/OrlImage.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A picture whose every pixel differs from its neighbours in each channel, by the seed.
QImage Pattern(int nWidth, int nHeight, int nSeed)
{
    QImage cImage(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            cImage.setPixel(x, y,
                            qRgba((x * 7 + y * 3 + nSeed) & 255, (x * 13 ^ y * 5 ^ nSeed) & 255,
                                  (x + y * 11 + 3 * nSeed) & 255, (x * y + nSeed) & 255));
    return cImage;
}

std::string Save(const dvtest::TempDir& cDir, const std::string& strName, const QImage& cImage)
{
    const std::string strPath = cDir.File(strName);
    EXPECT_TRUE(cImage.save(QString::fromStdString(strPath)));
    return strPath;
}

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The values a roughness record's settings give from a fresh read of its file, without the library.
std::vector<float> FreshRoughness(const CAssets::SRoughness& sRoughness)
{
    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    EXPECT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, sRoughness.m_strFilename, sRoughness.m_nChannel,
                                  sRoughness.m_fSmooth, nullptr));
    CAssets::AdjustRoughness(vData, uiWidth, sRoughness.m_fBrightness, sRoughness.m_fContrast,
                             sRoughness.m_bNormalize);
    return vData;
}

std::vector<float> FreshMask(const std::string& strPath, int nChannel)
{
    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    EXPECT_TRUE(LoadImageIntoData(vData, uiWidth, uiHeight, strPath, nChannel, 0.0f, nullptr));
    return vData;
}

// Whether a console message holds the words.
bool Warned(const std::string& strWords)
{
    const std::vector<std::string>& vMessages = dvtest::SysApp().Messages();
    return std::any_of(vMessages.begin(), vMessages.end(),
                       [&strWords](const std::string& strMessage)
                       { return strMessage.find(strWords) != std::string::npos; });
}

std::size_t PictureBytes(int nWidth, int nHeight)
{
    return static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 4;
}
} // namespace

// A drag across the displacement settings: every step's values are those of a fresh read, and the file
// is decoded once for all of them and for a mask on the same file.
TEST(AssetImageCache, LoadsOfAnUnchangedFileDecodeItOnceAndGiveTheValuesOfAFreshRead)
{
    dvtest::TempDir cDir;
    const std::string strFile = Save(cDir, "height.png", Pattern(96, 80, 1));
    CAssets cAssets;
    cAssets.MakeNewRoughness("height", 1);
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    sRoughness.m_strFilename = strFile;
    const struct
    {
        int nChannel;
        float fSmooth;
        float fBrightness;
        float fContrast;
        bool bNormalize;
    } aSteps[] = {{0, 0.0f, 0.0f, 0.0f, true},  {0, 0.5f, 0.0f, 0.0f, true},  {0, 2.0f, 0.0f, 0.0f, true},
                  {0, 2.0f, 0.2f, 0.0f, false}, {1, 3.0f, -0.3f, 0.5f, true}, {2, 7.5f, 0.0f, -0.5f, false},
                  {3, 10.0f, 0.1f, 0.1f, true}, {4, 1.25f, 0.0f, 0.0f, true}, {0, 0.0f, 0.0f, 0.0f, true}};
    for (const auto& sStep : aSteps)
    {
        SCOPED_TRACE(testing::Message() << "channel " << sStep.nChannel << ", smoothing " << sStep.fSmooth);
        sRoughness.m_nChannel = sStep.nChannel;
        sRoughness.m_fSmooth = sStep.fSmooth;
        sRoughness.m_fBrightness = sStep.fBrightness;
        sRoughness.m_fContrast = sStep.fContrast;
        sRoughness.m_bNormalize = sStep.bNormalize;
        ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
        ASSERT_TRUE(sRoughness.m_pImage);
        EXPECT_TRUE(SameBytes(*sRoughness.m_pImage, FreshRoughness(sRoughness)));
    }
    cAssets.MakeNewMask("spots", 2);
    CAssets::SMask& sMask = cAssets.Masks()[0];
    sMask.m_strFilename = strFile;
    sMask.m_nChannel = 3;
    ASSERT_TRUE(cAssets.LoadMask(&sMask));
    EXPECT_TRUE(SameBytes(*sMask.m_pImage, FreshMask(strFile, 3)));
    EXPECT_EQ(cAssets.GetImageCache()->GetDecodes(), 1u);
    EXPECT_EQ(cAssets.GetImageCache()->GetCount(), 1u);
}

// The file is compared by its bytes, not its time: a picture rewritten at once with the same size is read
// again, and so is one cut short (refused with the warning, the record keeping its settings) or gone.
TEST(AssetImageCache, AFileRewrittenCutOrGoneIsReadAgain)
{
    dvtest::TempDir cDir;
    const std::string strFile = cDir.File("height.bmp");
    ASSERT_TRUE(Pattern(64, 48, 1).save(QString::fromStdString(strFile), "BMP"));
    CAssets cAssets;
    cAssets.MakeNewRoughness("height", 1);
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    sRoughness.m_strFilename = strFile;
    sRoughness.m_fSmooth = 1.5f;
    sRoughness.m_nChannel = 2;
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    const std::vector<float> vFirst = *sRoughness.m_pImage;
    const std::string strFirstBytes = dvtest::ReadFile(strFile);

    ASSERT_TRUE(Pattern(64, 48, 2).save(QString::fromStdString(strFile), "BMP"));
    ASSERT_EQ(dvtest::ReadFile(strFile).size(), strFirstBytes.size());
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_FALSE(SameBytes(*sRoughness.m_pImage, vFirst));
    EXPECT_TRUE(SameBytes(*sRoughness.m_pImage, FreshRoughness(sRoughness)));
    EXPECT_EQ(cAssets.GetImageCache()->GetDecodes(), 2u);

    // The first bytes written again: read again, and the first values back.
    cDir.WriteFile("height.bmp", strFirstBytes);
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_TRUE(SameBytes(*sRoughness.m_pImage, vFirst));
    EXPECT_EQ(cAssets.GetImageCache()->GetDecodes(), 3u);

    dvtest::SysApp().Clear();
    cDir.WriteFile("height.bmp", strFirstBytes.substr(0, 40));
    EXPECT_FALSE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_FALSE(sRoughness.m_pImage);
    EXPECT_EQ(sRoughness.m_strFilename, strFile);
    EXPECT_EQ(sRoughness.m_fSmooth, 1.5f);
    EXPECT_EQ(sRoughness.m_nChannel, 2);
    EXPECT_TRUE(Warned("Roughness image [" + strFile + "] cannot be loaded"));
    EXPECT_EQ(cAssets.GetImageCache()->GetCount(), 0u);

    cDir.WriteFile("height.bmp", strFirstBytes);
    ASSERT_TRUE(cAssets.LoadRoughness(&sRoughness));
    ASSERT_EQ(std::remove(strFile.c_str()), 0);
    dvtest::SysApp().Clear();
    EXPECT_FALSE(cAssets.LoadRoughness(&sRoughness));
    EXPECT_FALSE(sRoughness.m_pImage);
    EXPECT_TRUE(Warned("Roughness image [" + strFile + "] cannot be loaded: No such file or directory"));
    EXPECT_EQ(cAssets.GetImageCache()->GetCount(), 0u);
}

// A picture is kept while a record names its file: deleting one of two records on a file keeps it,
// deleting the other lets it go, a record given another file lets the old one go at its next load, and
// the library's Clear lets every picture go. An image a record holds stays as it was.
TEST(AssetImageCache, PicturesGoWithTheRecordsThatNameTheirFiles)
{
    dvtest::TempDir cDir;
    const std::string strA = Save(cDir, "a.png", Pattern(40, 40, 1));
    const std::string strB = Save(cDir, "b.png", Pattern(40, 40, 2));
    const std::string strC = Save(cDir, "c.png", Pattern(40, 40, 3));
    CAssets cAssets;
    cAssets.MakeNewRoughness("first", 1);
    cAssets.MakeNewRoughness("second", 2);
    cAssets.MakeNewMask("mask", 3);
    cAssets.RoughnessAssets()[0].m_strFilename = strA;
    cAssets.RoughnessAssets()[1].m_strFilename = strA;
    cAssets.Masks()[0].m_strFilename = strB;
    ASSERT_TRUE(cAssets.LoadRoughness(&cAssets.RoughnessAssets()[0]));
    ASSERT_TRUE(cAssets.LoadRoughness(&cAssets.RoughnessAssets()[1]));
    ASSERT_TRUE(cAssets.LoadMask(&cAssets.Masks()[0]));
    CAssetImageCache& cCache = *cAssets.GetImageCache();
    EXPECT_EQ(cCache.GetCount(), 2u);
    EXPECT_EQ(cCache.GetDecodes(), 2u);
    EXPECT_EQ(cCache.GetHeldBytes(),
              2 * PictureBytes(40, 40) + dvtest::ReadFile(strA).size() + dvtest::ReadFile(strB).size());

    const std::shared_ptr<std::vector<float>> pKept = cAssets.RoughnessAssets()[1].m_pImage;
    const std::vector<float> vKept = *pKept;
    cAssets.DeleteRoughness(0);
    EXPECT_EQ(cCache.GetCount(), 2u);
    cAssets.DeleteRoughness(0);
    EXPECT_EQ(cCache.GetCount(), 1u);
    EXPECT_EQ(*pKept, vKept);

    cAssets.Masks()[0].m_strFilename = strC;
    ASSERT_TRUE(cAssets.LoadMask(&cAssets.Masks()[0]));
    EXPECT_EQ(cCache.GetCount(), 1u);
    EXPECT_EQ(cCache.GetHeldBytes(), PictureBytes(40, 40) + dvtest::ReadFile(strC).size());
    cAssets.DeleteMask(0);
    EXPECT_EQ(cCache.GetCount(), 0u);
    EXPECT_EQ(cCache.GetHeldBytes(), 0u);

    cAssets.MakeNewMask("again", 4);
    cAssets.Masks()[0].m_strFilename = strA;
    ASSERT_TRUE(cAssets.LoadMask(&cAssets.Masks()[0]));
    EXPECT_EQ(cCache.GetCount(), 1u);
    cAssets.Clear();
    EXPECT_EQ(cCache.GetCount(), 0u);
}

// Within the bound the least recently used picture goes first; a picture larger than the bound is never
// kept and is decoded at each load, its values still right.
TEST(AssetImageCache, TheBoundOnMemoryHolds)
{
    dvtest::TempDir cDir;
    const std::vector<std::string> vFiles = {Save(cDir, "a.png", Pattern(64, 64, 1)),
                                             Save(cDir, "b.png", Pattern(64, 64, 2)),
                                             Save(cDir, "c.png", Pattern(64, 64, 3))};
    CAssets cAssets;
    for (int i = 0; i < 3; ++i)
    {
        cAssets.MakeNewMask("mask " + std::to_string(i), i + 1);
        cAssets.Masks()[static_cast<size_t>(i)].m_strFilename = vFiles[static_cast<size_t>(i)];
    }
    CAssetImageCache& cCache = *cAssets.GetImageCache();
    std::size_t uiLargestFile = 0;
    for (const std::string& strFile : vFiles)
        uiLargestFile = std::max(uiLargestFile, dvtest::ReadFile(strFile).size());
    // Room for two pictures, not three.
    const std::size_t uiLimit = 2 * (PictureBytes(64, 64) + uiLargestFile) + 100;
    cCache.SetLimit(uiLimit);
    std::vector<CAssets::SMask>& vMasks = cAssets.Masks();
    for (CAssets::SMask& sMask : vMasks)
        ASSERT_TRUE(cAssets.LoadMask(&sMask));
    EXPECT_EQ(cCache.GetCount(), 2u);
    EXPECT_LE(cCache.GetHeldBytes(), uiLimit);
    EXPECT_EQ(cCache.GetDecodes(), 3u);
    // b and c are kept, a went first.
    ASSERT_TRUE(cAssets.LoadMask(&vMasks[2]));
    ASSERT_TRUE(cAssets.LoadMask(&vMasks[1]));
    EXPECT_EQ(cCache.GetDecodes(), 3u);
    ASSERT_TRUE(cAssets.LoadMask(&vMasks[0]));
    EXPECT_EQ(cCache.GetDecodes(), 4u);
    // Now c, used longest ago, went.
    ASSERT_TRUE(cAssets.LoadMask(&vMasks[1]));
    EXPECT_EQ(cCache.GetDecodes(), 4u);
    ASSERT_TRUE(cAssets.LoadMask(&vMasks[2]));
    EXPECT_EQ(cCache.GetDecodes(), 5u);

    cCache.SetLimit(PictureBytes(64, 64) - 1);
    EXPECT_EQ(cCache.GetCount(), 0u);
    EXPECT_EQ(cCache.GetHeldBytes(), 0u);
    for (int nLoad = 0; nLoad < 2; ++nLoad)
    {
        ASSERT_TRUE(cAssets.LoadMask(&vMasks[0]));
        EXPECT_TRUE(SameBytes(*vMasks[0].m_pImage, FreshMask(vFiles[0], 0)));
    }
    EXPECT_EQ(cCache.GetDecodes(), 7u);
    EXPECT_EQ(cCache.GetCount(), 0u);
}

// Threads asking for three files at once each get that file's picture, as a fresh read decodes it.
TEST(AssetImageCache, RequestsFromSeveralThreadsGetTheirFilesPictures)
{
    dvtest::TempDir cDir;
    std::vector<std::string> vFiles;
    std::vector<OrlImage> vExpected(3);
    for (int i = 0; i < 3; ++i)
    {
        vFiles.push_back(Save(cDir, "p" + std::to_string(i) + ".png", Pattern(32 + 8 * i, 24, i)));
        std::string strReason;
        ASSERT_TRUE(vExpected[static_cast<size_t>(i)].LoadFromFileQuietly(vFiles.back(), strReason));
    }
    CAssetImageCache cCache;
    std::vector<int> vWrong(8, 0);
    std::vector<std::thread> vThreads;
    for (int t = 0; t < 8; ++t)
    {
        vThreads.emplace_back(
            [&, t]
            {
                for (int n = 0; n < 30; ++n)
                {
                    const auto i = static_cast<size_t>((t + n) % 3);
                    std::string strReason;
                    const std::shared_ptr<const OrlImage> pPicture = cCache.Picture(vFiles[i], strReason);
                    const OrlImage& cWant = vExpected[i];
                    if (!pPicture || pPicture->GetWidth() != cWant.GetWidth() ||
                        pPicture->GetHeight() != cWant.GetHeight() ||
                        std::memcmp(pPicture->GetRawData(), cWant.GetRawData(),
                                    PictureBytes(static_cast<int>(cWant.GetWidth()),
                                                 static_cast<int>(cWant.GetHeight()))) != 0)
                        ++vWrong[static_cast<size_t>(t)];
                }
            });
    }
    for (std::thread& cThread : vThreads)
        cThread.join();
    EXPECT_EQ(vWrong, std::vector<int>(8, 0));
    EXPECT_EQ(cCache.GetCount(), 3u);
    EXPECT_GE(cCache.GetDecodes(), 3u);
    std::string strReason;
    EXPECT_FALSE(cCache.Picture(cDir.File("none.png"), strReason));
    EXPECT_FALSE(strReason.empty());
}
