// The icon loader: thumbnails of image files (capped at 512, 32-bit, flipped), of model documents saved
// by the document code with their embedded JPEG and tree information, of "Thumb_" files beside them,
// meshes up to 32 MiB, and the bad files that must give a reason and no crash: truncated and damaged
// documents, declared sizes far beyond the data, thumbnails that are no JPEG, gigapixel headers, pipes.
// The loader's thread runs for real, its results awaited through its signal.

#include "ui/dialogs/CIconLoader.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/dialogs/BrowserTestFiles.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <string>
#include <vector>

namespace
{
using TTreeInfo = std::map<std::string, std::string>;
using dvtest::Encode;
using dvtest::JpegDeclaring;
using dvtest::TopRowPixel;
using dvtest::TwoBands;

class IconLoader : public testing::Test
{
protected:
    std::string Path(const std::string& strName) const { return m_cDir.File(strName); }
    std::string Write(const std::string& strName, const std::string& strBytes) const
    {
        return m_cDir.WriteFile(strName, strBytes);
    }

    // A model document saved by the document code with the thumbnail and tree information.
    std::string SaveDocument(const std::string& strName, const std::string& strThumbnail,
                             const TTreeInfo& mapInfo)
    {
        const std::string strPath = Path(strName);
        EXPECT_TRUE(dvtest::SaveBrowserDocument(strPath, strThumbnail, mapInfo));
        return strPath;
    }
    // A document of the given top-level elements (name, text), for sizes the writer never declares.
    std::string WriteDocument(const std::string& strName,
                              const std::vector<std::pair<std::string, std::string>>& vElements)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Dravolith", std::string());
        for (const auto& sElement : vElements)
            cXml.WriteString(sElement.first, sElement.second);
        const std::string strPath = Path(strName);
        EXPECT_TRUE(cXml.SaveDataToFile(strPath, false));
        return strPath;
    }

    SIconLoad LoadOne(const std::string& strPath)
    {
        SIconLoad sLoad;
        sLoad.m_strPath = QString::fromStdString(strPath);
        m_cLoader.ActualLoad(&sLoad);
        return sLoad;
    }

    dvtest::TempDir m_cDir;
    CIconLoader m_cLoader;
};

TEST_F(IconLoader, ImagesBecome32BitThumbnailsOfAtMost512FlippedTopRowFirst)
{
    const struct
    {
        const char* m_szName;
        int m_nWidth, m_nHeight, m_nBpp;
        FREE_IMAGE_FORMAT m_eFormat;
        unsigned m_uiWidth, m_uiHeight;
    } aCases[] = {
        {"wide.png", 1024, 256, 24, FIF_PNG, 512, 128},  {"tall.PNG", 100, 400, 32, FIF_PNG, 128, 512},
        {"exact.bmp", 512, 512, 24, FIF_BMP, 512, 512},  {"icon.tga", 64, 64, 32, FIF_TARGA, 512, 512},
        {"photo.jpg", 600, 300, 24, FIF_JPEG, 512, 256},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const std::string strPath = Write(
            sCase.m_szName, Encode(TwoBands(sCase.m_nWidth, sCase.m_nHeight, sCase.m_nBpp), sCase.m_eFormat));
        const SIconLoad sLoad = LoadOne(strPath);
        ASSERT_TRUE(sLoad.m_pBitmap) << sLoad.m_strMessage;
        EXPECT_TRUE(sLoad.m_strMessage.empty());
        EXPECT_FALSE(sLoad.m_pMesh);
        EXPECT_EQ(sCase.m_uiWidth, FreeImage_GetWidth(sLoad.m_pBitmap.get()));
        EXPECT_EQ(sCase.m_uiHeight, FreeImage_GetHeight(sLoad.m_pBitmap.get()));
        EXPECT_EQ(32u, FreeImage_GetBPP(sLoad.m_pBitmap.get()));
        // The first row in memory is the picture's top (red), the last its bottom (blue).
        const std::vector<int> vTop = TopRowPixel(sLoad.m_pBitmap.get(), 0, 2);
        const std::vector<int> vBottom = TopRowPixel(sLoad.m_pBitmap.get(), int(sCase.m_uiHeight) - 1, 2);
        EXPECT_GT(vTop[0], 200);
        EXPECT_LT(vTop[2], 60);
        EXPECT_LT(vBottom[0], 60);
        EXPECT_GT(vBottom[2], 200);
    }
}

// A document saved by the document code gives its embedded JPEG and its tree information; an item
// with an empty value adds nothing.
TEST_F(IconLoader, ADocumentGivesItsEmbeddedThumbnailAndTreeInformation)
{
    const std::string strPath =
        SaveDocument("oak.dvm", Encode(TwoBands(256, 128, 24), FIF_JPEG),
                     {{"Names", "Oak"}, {"Author", ""}, {"Description", "A tall oak"}});
    const SIconLoad sLoad = LoadOne(strPath);
    ASSERT_TRUE(sLoad.m_pBitmap) << sLoad.m_strMessage;
    EXPECT_EQ(512u, FreeImage_GetWidth(sLoad.m_pBitmap.get()));
    EXPECT_EQ(256u, FreeImage_GetHeight(sLoad.m_pBitmap.get()));
    EXPECT_GT(TopRowPixel(sLoad.m_pBitmap.get(), 0, 5)[0], 200);
    EXPECT_EQ("Oak", sLoad.m_mapTreeInfo.at("Names"));
    EXPECT_EQ("A tall oak", sLoad.m_mapTreeInfo.at("Description"));
    EXPECT_EQ(0u, sLoad.m_mapTreeInfo.count("Author"));
}

// A "Thumb_" picture beside the document wins, and no tree information is read.
TEST_F(IconLoader, AThumbFileBesideTheDocumentIsShownInstead)
{
    const std::string strPath =
        SaveDocument("pine.dvm", Encode(TwoBands(64, 64, 24), FIF_JPEG), {{"Names", "Pine"}});
    Write("Thumb_pine.jpg", Encode(TwoBands(1024, 512, 24), FIF_JPEG));
    const SIconLoad sLoad = LoadOne(strPath);
    ASSERT_TRUE(sLoad.m_pBitmap) << sLoad.m_strMessage;
    EXPECT_EQ(256u, FreeImage_GetHeight(sLoad.m_pBitmap.get()));
    EXPECT_TRUE(sLoad.m_mapTreeInfo.empty());
}

TEST_F(IconLoader, ADocumentWithoutThumbnailGivesTreeInformationOnly)
{
    const SIconLoad sSaved = LoadOne(SaveDocument("bare.dvm", std::string(), {{"Names", "Birch"}}));
    EXPECT_FALSE(sSaved.m_pBitmap);
    EXPECT_EQ("Birch", sSaved.m_mapTreeInfo.at("Names"));
    EXPECT_EQ("the document carries no thumbnail", sSaved.m_strMessage);
    const SIconLoad sWritten = LoadOne(WriteDocument("none.dvm", {}));
    EXPECT_FALSE(sWritten.m_pBitmap);
    EXPECT_EQ("the document carries no thumbnail", sWritten.m_strMessage);
}

// Damaged documents: each gives no bitmap and its reason, and no buffer beyond what the element holds
// is made.
TEST_F(IconLoader, DamagedDocumentsGiveTheirReasonAndNoThumbnail)
{
    const std::string strJpeg = Encode(TwoBands(32, 32, 24), FIF_JPEG);
    std::string strBase64;
    OrlXMLInterface::Base64Encode(strJpeg.data(), static_cast<unsigned>(strJpeg.size()), strBase64);
    const std::string strPng = Encode(TwoBands(32, 32, 24), FIF_PNG);
    std::string strPngBase64;
    OrlXMLInterface::Base64Encode(strPng.data(), static_cast<unsigned>(strPng.size()), strPngBase64);
    const std::string strHuge = JpegDeclaring(60000, 60000);
    std::string strHugeBase64;
    OrlXMLInterface::Base64Encode(strHuge.data(), static_cast<unsigned>(strHuge.size()), strHugeBase64);
    const std::string strSaved = SaveDocument("saved.dvm", strJpeg, {{"Names", "Elm"}});
    const std::string strSavedBytes = dvtest::ReadFile(strSaved);

    const struct
    {
        const char* m_szName;
        std::string m_strPath;
        const char* m_szReasonStart;
    } aCases[] = {
        {"a size of 2^31",
         WriteDocument("big.dvm", {{"ThumbnailSize", "2147483648"}, {"Thumbnail", strBase64}}),
         "the document declares a thumbnail of 2147483647 bytes"},
        {"a size above 16 MiB",
         WriteDocument("over.dvm", {{"ThumbnailSize", "16777217"}, {"Thumbnail", strBase64}}),
         "the document declares a thumbnail of 16777217 bytes"},
        {"a size beyond the element",
         WriteDocument("beyond.dvm",
                       {{"ThumbnailSize", std::to_string(strJpeg.size() + 100)}, {"Thumbnail", strBase64}}),
         "the document's thumbnail holds fewer bytes"},
        {"a thumbnail that is no JPEG",
         WriteDocument("png.dvm",
                       {{"ThumbnailSize", std::to_string(strPng.size())}, {"Thumbnail", strPngBase64}}),
         "the document's thumbnail cannot be shown: the picture is no JPEG image"},
        {"a gigapixel JPEG",
         WriteDocument("giga.dvm",
                       {{"ThumbnailSize", std::to_string(strHuge.size())}, {"Thumbnail", strHugeBase64}}),
         "the document's thumbnail cannot be shown: the image has 3600000000 pixels"},
        {"truncated", Write("cut.dvm", strSavedBytes.substr(0, strSavedBytes.size() / 2)),
         "the document cannot be read"},
        {"no XML at all", Write("text.dvm", "this is not a document"), "the document cannot be read"},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const SIconLoad sLoad = LoadOne(sCase.m_strPath);
        EXPECT_FALSE(sLoad.m_pBitmap);
        EXPECT_EQ(0u, sLoad.m_strMessage.rfind(sCase.m_szReasonStart, 0)) << sLoad.m_strMessage;
    }
}

// Files that are no pictures, damaged pictures, gigapixel headers and pipes give a reason, never a
// bitmap, and never block.
TEST_F(IconLoader, BadImageFilesGiveTheirReason)
{
    const std::string strPng = Encode(TwoBands(64, 64, 24), FIF_PNG);
    const dvtest::ScopedPipe cPipe(m_cDir.Path(), "pipe.png");
    const struct
    {
        const char* m_szName;
        std::string m_strPath;
    } aCases[] = {
        {"text", Write("notes.png", "just some text")},
        {"empty", Write("empty.jpg", std::string())},
        {"truncated", Write("cut.png", strPng.substr(0, strPng.size() / 3))},
        {"gigapixel", Write("giga.jpg", JpegDeclaring(65000, 65000))},
        {"pipe", cPipe.Path()},
        {"missing", Path("missing.tga")},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const SIconLoad sLoad = LoadOne(sCase.m_strPath);
        EXPECT_FALSE(sLoad.m_pBitmap);
        EXPECT_FALSE(sLoad.m_strMessage.empty());
    }
    EXPECT_FALSE(cPipe.ReaderWaited());
}

TEST_F(IconLoader, MeshFilesUpTo32MiBAreLoaded)
{
    const std::string strObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    const SIconLoad sMesh = LoadOne(Write("tri.obj", strObj));
    ASSERT_TRUE(sMesh.m_pMesh) << sMesh.m_strMessage;
    EXPECT_FALSE(sMesh.m_pBitmap);
    EXPECT_EQ(3u, sMesh.m_pMesh->m_vTriangles.size());

    // 33 MiB is refused before anything is read.
    const std::string strBig = Write("big.obj", strObj);
    ASSERT_TRUE(QFile::resize(QString::fromStdString(strBig), 33LL << 20));
    const SIconLoad sBig = LoadOne(strBig);
    EXPECT_FALSE(sBig.m_pMesh);
    EXPECT_EQ("the mesh file holds 34603008 bytes, more than the 33554432 a preview reads",
              sBig.m_strMessage);

    const dvtest::ScopedPipe cPipe(m_cDir.Path(), "pipe.obj");
    const SIconLoad sPipe = LoadOne(cPipe.Path());
    EXPECT_FALSE(sPipe.m_pMesh);
    EXPECT_FALSE(cPipe.ReaderWaited());
    const SIconLoad sBroken = LoadOne(Write("broken.fbx", "no scene here"));
    EXPECT_FALSE(sBroken.m_pMesh);
    EXPECT_FALSE(sBroken.m_strMessage.empty());
}

// The thread loads batches and hands every result back through its signal; requests queued after the
// loader went idle start it again, also right after it decided to end.
TEST_F(IconLoader, TheThreadDeliversEveryRequestAndWakesForLaterOnes)
{
    std::vector<std::string> vPaths;
    for (int n = 0; n < 12; ++n)
        vPaths.push_back(Write("p" + std::to_string(n) + ".png", Encode(TwoBands(40 + n, 20, 24), FIF_PNG)));
    int nSignals = 0;
    QObject cReceiver;
    QObject::connect(&m_cLoader, &CIconLoader::IconLoaded, &cReceiver, [&] { ++nSignals; });
    for (const std::string& strPath : vPaths)
        m_cLoader.Load(QString::fromStdString(strPath));
    std::map<QString, SIconLoad> mapResults;
    const auto fnCollect = [&]
    {
        SIconLoad sLoad;
        while (m_cLoader.CheckLoaded(sLoad))
            mapResults[sLoad.m_strPath] = std::move(sLoad);
        return mapResults.size() == vPaths.size();
    };
    ASSERT_TRUE(dvtest::WaitUntil(fnCollect, 20000));
    // Twelve requests take at least three batches, each announced.
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(nSignals, 3);
    for (const std::string& strPath : vPaths)
        EXPECT_TRUE(mapResults.at(QString::fromStdString(strPath)).m_pBitmap) << strPath;

    // One request at a time, each queued as the loader ends its previous run.
    for (int nRound = 0; nRound < 40; ++nRound)
    {
        mapResults.clear();
        const QString strPath = QString::fromStdString(vPaths[static_cast<std::size_t>(nRound % 12)]);
        m_cLoader.Load(strPath);
        ASSERT_TRUE(dvtest::WaitUntil(
            [&]
            {
                SIconLoad sLoad;
                return m_cLoader.CheckLoaded(sLoad) && sLoad.m_strPath == strPath;
            },
            20000))
            << "round " << nRound;
    }
}

// Clear drops what waits and what was not collected.
TEST_F(IconLoader, ClearDiscardsWaitingRequestsAndUncollectedResults)
{
    for (int n = 0; n < 20; ++n)
        m_cLoader.Load(QString::fromStdString(
            Write("c" + std::to_string(n) + ".png", Encode(TwoBands(30, 30, 24), FIF_PNG))));
    m_cLoader.Clear();
    EXPECT_FALSE(m_cLoader.isRunning());
    SIconLoad sLoad;
    EXPECT_FALSE(m_cLoader.CheckLoaded(sLoad));
}
} // namespace
