// Render-mode images of the sample in the program's own window on the test display: a colour image with
// its alpha from the opacity mode, written as PNG and compared with its reference; the same request as a
// thumbnail, which writes no file; streak colours that carry the surfaces' colours into the transparent
// background; a multi-layer EXR sequence whose channels and half values OpenEXR's own library reads; and
// 8-bit files in every format read back by Qt and by Blender at the asked size with the asked background;
// requests that cannot be carried out, which say so, write nothing and give every state back; a cancelled
// sequence that keeps only whole frames, and its light turned once a frame.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"
#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "render/draw/CRenderModeImageRenderer.h"

#include "model/tree/CTreeModel.h"

#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/BlenderImages.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputPart.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const c_szColor = "_Material/____Color.fx";
const char* const c_szOpacity = "_Material/____Opacity.fx";
const char* const c_szNormal = "_Material/___Normal.fx";

// Messages of a request, kept; progress always goes on, or stops at the given update.
class CRecordedProgress : public CRenderModeImageProgress
{
public:
    void Start(const std::string&) override { ++m_nStarts; }
    bool Update(const std::string&) override { return m_nStopAt < 0 || ++m_nUpdates < m_nStopAt; }
    void Stop() override { ++m_nStops; }
    void Message(const std::string& strLine) override { m_vMessages.push_back(strLine); }

    std::vector<std::string> m_vMessages;
    int m_nStarts = 0, m_nStops = 0, m_nUpdates = 0, m_nStopAt = -1;
};

SRenderModeImageSettings ColourWithOpacity(int nSize)
{
    SRenderModeImageSettings s;
    s.m_nWidth = nSize;
    s.m_nHeight = nSize;
    SRenderModeImageEntry sEntry;
    sEntry.m_strRgbMode = c_szColor;
    sEntry.m_strAlphaMode = c_szOpacity;
    sEntry.m_vecBackgroundRgb = OrlVec4(0.25f, 0.5f, 0.75f, 1.0f);
    s.m_vImages.push_back(sEntry);
    return s;
}

// What a request must give back as it found it.
struct SState
{
    std::vector<float> m_vConstants;
    float m_fGroundClip = 0.0f;
    bool m_bWind = false;
    unsigned int m_uiWidth = 0, m_uiHeight = 0, m_uiDrawFlags = 0;
    std::string m_strMode;

    static SState Of(CTreeWindow& cTree)
    {
        SState s;
        s.m_vConstants.assign(g_cShaderConstants.Data() + 80, g_cShaderConstants.Data() + 98);
        s.m_vConstants.push_back(g_cShaderConstants[415]);
        CTreeModel& cModel = cTree.GetModel();
        s.m_fGroundClip = cModel.m_fGroundClipRequest;
        s.m_bWind = cModel.IsWindEnabled();
        s.m_uiWidth = cTree.GetWidth();
        s.m_uiHeight = cTree.GetHeight();
        s.m_uiDrawFlags = cModel.GetDrawFlags();
        s.m_strMode = cModel.m_strRenderModeName;
        return s;
    }
    bool operator==(const SState& o) const
    {
        return m_vConstants == o.m_vConstants && m_fGroundClip == o.m_fGroundClip && m_bWind == o.m_bWind &&
               m_uiWidth == o.m_uiWidth && m_uiHeight == o.m_uiHeight && m_uiDrawFlags == o.m_uiDrawFlags &&
               m_strMode == o.m_strMode;
    }
};

std::vector<std::string> FilesIn(const std::string& strFolder)
{
    std::vector<std::string> vNames;
    for (const auto& e : std::filesystem::directory_iterator(strFolder))
        vNames.push_back(e.path().filename().string());
    std::sort(vNames.begin(), vNames.end());
    return vNames;
}

class RenderModeImage : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_NE(nullptr, m_pTree);
        ASSERT_TRUE(WaitForTheTree(*m_pTree, true));
        ASSERT_TRUE(Settle(*m_pTree));
        m_pDraw = std::make_unique<CTreeWindowImageDraw>(*m_pTree);
    }

    bool Render(const SRenderModeImageSettings& s, const std::string& strName, QImage* pImage = nullptr)
    {
        const SState sBefore = SState::Of(*m_pTree);
        const bool bResult =
            CRenderModeImageRenderer::Render(s, strName, pImage, false, *m_pDraw, m_cProgress);
        EXPECT_TRUE(SState::Of(*m_pTree) == sBefore) << strName;
        return bResult;
    }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    std::unique_ptr<CTreeWindowImageDraw> m_pDraw;
    CRecordedProgress m_cProgress;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(RenderModeImage, TheSampleInColourWithOpacityAsAlphaMatchesItsReference)
{
    const std::string strFile = m_cDir.Path() + "/tree.png";
    ASSERT_TRUE(Render(ColourWithOpacity(512), strFile))
        << (m_cProgress.m_vMessages.empty() ? "" : m_cProgress.m_vMessages[0]);
    EXPECT_TRUE(m_cProgress.m_vMessages.empty());
    EXPECT_EQ(m_cProgress.m_nStarts, 1);
    EXPECT_EQ(m_cProgress.m_nStops, 1);
    EXPECT_EQ(FilesIn(m_cDir.Path()), std::vector<std::string>{"tree.png"});

    QImage cImage(QString::fromStdString(strFile));
    ASSERT_EQ(cImage.size(), QSize(512, 512));
    ASSERT_TRUE(cImage.hasAlphaChannel());
    cImage = cImage.convertToFormat(QImage::Format_ARGB32);
    // The background is transparent. The opacity mode writes into green only, so an opaque surface's
    // alpha is the luminance of full green: 0.72 x 255, 183 (the ground's disc, which the window draws
    // in its own colours, comes out more opaque).
    EXPECT_EQ(qAlpha(cImage.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(cImage.pixel(509, 509)), 0);
    int nOpaque = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            nOpaque += qAlpha(cImage.pixel(x, y)) == 183 ? 1 : 0;
    EXPECT_GT(nOpaque, 1000);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/render_mode_image_color_opacity", 3, 60).Matches(cImage));

    // The same request as a thumbnail: no file, the colour render bottom row first.
    QImage cThumbnail;
    ASSERT_TRUE(Render(ColourWithOpacity(512), std::string(), &cThumbnail));
    EXPECT_EQ(FilesIn(m_cDir.Path()), std::vector<std::string>{"tree.png"});
    ASSERT_EQ(cThumbnail.size(), QSize(512, 512));
    const QImage cUpright = cThumbnail.mirrored(false, true);
    int nDiffering = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            if (qAlpha(cImage.pixel(x, y)) != 183)
                continue;
            const QRgb a = cImage.pixel(x, y), b = cUpright.pixel(x, y);
            nDiffering += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))}) > 3
                              ? 1
                              : 0;
        }
    EXPECT_LT(nDiffering, 60);
}

TEST_F(RenderModeImage, StreakColoursCarryTheSurfacesIntoTheTransparentBackground)
{
    SRenderModeImageSettings s = ColourWithOpacity(256);
    s.m_bOverrideBackground = true;
    const std::string strPlain = m_cDir.Path() + "/plain.png", strStreak = m_cDir.Path() + "/streak.png";
    ASSERT_TRUE(Render(s, strPlain));
    s.m_bStreak = true;
    ASSERT_TRUE(Render(s, strStreak));
    const QImage cPlain = QImage(QString::fromStdString(strPlain)).convertToFormat(QImage::Format_ARGB32);
    const QImage cStreak = QImage(QString::fromStdString(strStreak)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(cStreak.size(), QSize(256, 256));
    // The colour of a seed: a pixel of the streaked image whose opacity (green above 64, alpha 0.72 of it)
    // made it one, and which keeps its own (un-premultiplied) colour.
    const auto OnSurface = [&](QRgb uiColour)
    {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const QRgb p = cStreak.pixel(x, y);
                if (qAlpha(p) >= 46 && (p & 0xFFFFFF) == (uiColour & 0xFFFFFF))
                    return true;
            }
        return false;
    };
    // The corners stay transparent; without streaks they hold the image's background colour, with them a
    // colour of the tree's surfaces.
    for (const QPoint& p : {QPoint(1, 1), QPoint(254, 1), QPoint(1, 254), QPoint(254, 254)})
    {
        EXPECT_EQ(qAlpha(cPlain.pixel(p)), 0);
        EXPECT_EQ(qAlpha(cStreak.pixel(p)), 0);
        EXPECT_EQ(cPlain.pixel(p) & 0xFFFFFF, qRgb(64, 128, 191) & 0xFFFFFF) << p.x() << ", " << p.y();
        EXPECT_GT(std::abs(qBlue(cStreak.pixel(p)) - 191), 20) << p.x() << ", " << p.y();
        EXPECT_TRUE(OnSurface(cStreak.pixel(p))) << p.x() << ", " << p.y();
    }
}

TEST_F(RenderModeImage, AnExrSequenceHoldsOneLayerAnImageEachFrame)
{
    SRenderModeImageSettings s;
    s.m_nWidth = 64;
    s.m_nHeight = 48;
    s.m_bSequence = true;
    s.m_nFrames = 3;
    SRenderModeImageEntry sPlain;
    sPlain.m_strRgbMode = c_szColor;
    SRenderModeImageEntry sNormal;
    sNormal.m_strRgbMode = c_szNormal;
    sNormal.m_strAlphaMode = c_szOpacity;
    sNormal.m_strSuffix = "Normal";
    s.m_vImages = {sPlain, sNormal};
    ASSERT_TRUE(Render(s, m_cDir.Path() + "/tree.exr"));
    EXPECT_TRUE(m_cProgress.m_vMessages.empty());
    EXPECT_EQ(FilesIn(m_cDir.Path()),
              (std::vector<std::string>{"tree_0000.exr", "tree_0001.exr", "tree_0002.exr"}));

    const std::set<std::string> sExpected = {"R", "G", "B", "Normal.R", "Normal.G", "Normal.B", "Normal.A"};
    Imf::MultiPartInputFile cFile((m_cDir.Path() + "/tree_0001.exr").c_str());
    ASSERT_EQ(cFile.parts(), 1);
    const Imf::Header& cHeader = cFile.header(0);
    std::set<std::string> sChannels;
    for (Imf::ChannelList::ConstIterator i = cHeader.channels().begin(); i != cHeader.channels().end(); ++i)
    {
        sChannels.insert(i.name());
        EXPECT_EQ(i.channel().type, Imf::HALF) << i.name();
        EXPECT_EQ(i.channel().pLinear, std::string(i.name()).rfind("Normal.", 0) == 0 && i.name()[7] != 'A')
            << i.name();
    }
    EXPECT_EQ(sChannels, sExpected);
    const Imath::Box2i cWindow = cHeader.dataWindow();
    ASSERT_EQ(cWindow.max.x - cWindow.min.x + 1, 64);
    ASSERT_EQ(cWindow.max.y - cWindow.min.y + 1, 48);

    // The normals' alpha is the opacity: 0 in the corner, 1 somewhere on the tree; the normals are unit
    // vectors packed into 0 to 1.
    std::vector<Imath::half> vAlpha(64 * 48), vBlue(64 * 48);
    Imf::FrameBuffer cBuffer;
    cBuffer.insert("Normal.A", Imf::Slice(Imf::HALF, reinterpret_cast<char*>(vAlpha.data()), 2, 2 * 64));
    cBuffer.insert("Normal.B", Imf::Slice(Imf::HALF, reinterpret_cast<char*>(vBlue.data()), 2, 2 * 64));
    Imf::InputPart cPart(cFile, 0);
    cPart.setFrameBuffer(cBuffer);
    cPart.readPixels(cWindow.min.y, cWindow.max.y);
    EXPECT_EQ(static_cast<float>(vAlpha[0]), 0.0f);
    float fMost = 0.0f, fBlue = 0.0f;
    for (std::size_t i = 0; i < vAlpha.size(); ++i)
        if (static_cast<float>(vAlpha[i]) > fMost)
        {
            fMost = static_cast<float>(vAlpha[i]);
            fBlue = static_cast<float>(vBlue[i]);
        }
    EXPECT_GT(fMost, 0.9f);
    EXPECT_GE(fBlue, 0.0f);
    EXPECT_LE(fBlue, 1.0f);
}

TEST_F(RenderModeImage, RequestsThatCannotBeCarriedOutSayWhyAndWriteNothing)
{
    struct SCase
    {
        const char* m_szName;
        int m_nWidth;
        const char* m_szFile;
        const char* m_szNamed;
    };
    const std::string strDir = m_cDir.Path();
    const std::string strMissing = strDir + "/missing/tree.png";
    const std::string strNoExtension = strDir + "/tree";
    const std::string strUnknown = strDir + "/tree.xyz";
    const std::string strZero = strDir + "/zero.png";
    const std::string strHuge = strDir + "/huge.png";
    const SCase aCases[] = {
        {"unwritable folder", 32, strMissing.c_str(), strMissing.c_str()},
        {"no extension", 32, strNoExtension.c_str(), strNoExtension.c_str()},
        {"unknown extension", 32, strUnknown.c_str(), strUnknown.c_str()},
        {"zero size", 0, strZero.c_str(), strZero.c_str()},
        {"beyond the largest frame buffer", 1 << 20, strHuge.c_str(), strHuge.c_str()},
    };
    for (const SCase& c : aCases)
    {
        m_cProgress.m_vMessages.clear();
        SRenderModeImageSettings s = ColourWithOpacity(32);
        s.m_nWidth = c.m_nWidth;
        EXPECT_FALSE(Render(s, c.m_szFile)) << c.m_szName;
        ASSERT_EQ(m_cProgress.m_vMessages.size(), 1u) << c.m_szName;
        EXPECT_EQ(m_cProgress.m_vMessages[0].rfind("<error>", 0), 0u) << m_cProgress.m_vMessages[0];
        EXPECT_NE(m_cProgress.m_vMessages[0].find(c.m_szNamed), std::string::npos)
            << m_cProgress.m_vMessages[0];
    }
    EXPECT_TRUE(FilesIn(strDir).empty());

    // An end frame before the start, and an empty list: nothing, and nothing to say.
    m_cProgress.m_vMessages.clear();
    SRenderModeImageSettings s = ColourWithOpacity(32);
    s.m_bSequence = true;
    s.m_bUseTimeline = true;
    s.m_nTimelineStart = 20;
    s.m_nTimelineEnd = 10;
    EXPECT_TRUE(Render(s, strDir + "/tree.png"));
    s.m_vImages.clear();
    EXPECT_TRUE(Render(s, strDir + "/tree.png"));
    EXPECT_TRUE(m_cProgress.m_vMessages.empty());
    EXPECT_TRUE(FilesIn(strDir).empty());

    // A sequence cancelled in its second frame keeps the first frame's file whole.
    s = ColourWithOpacity(32);
    s.m_bSequence = true;
    s.m_nFrames = 5;
    m_cProgress.m_nUpdates = 0;
    m_cProgress.m_nStopAt = 5;
    EXPECT_FALSE(Render(s, strDir + "/tree.png"));
    m_cProgress.m_nStopAt = -1;
    EXPECT_EQ(FilesIn(strDir), std::vector<std::string>{"tree_0000.png"});
    EXPECT_EQ(QImage(QString::fromStdString(strDir + "/tree_0000.png")).size(), QSize(32, 32));
}

TEST_F(RenderModeImage, EveryFormatIsWrittenAtTheAskedSizeWithTheAskedBackground)
{
    // A width whose 24-bit rows are padded in the bitmap, on the image's own background colour.
    SRenderModeImageSettings s = ColourWithOpacity(50);
    s.m_nHeight = 30;
    s.m_bOverrideBackground = true;
    s.m_vImages[0].m_strAlphaMode.clear();
    const std::string strDir = m_cDir.Path();
    struct SFormat
    {
        const char* m_szExtension;
        bool m_bQt, m_bBlender;
        int m_nTolerance;
    };
    const SFormat aFormats[] = {{"bmp", true, false, 1},
                                {"jpg", true, false, 8},
                                {"png", true, true, 1},
                                {"tga", false, true, 1},
                                {"tif", false, true, 1}};
    std::vector<std::string> vBlender;
    for (const SFormat& f : aFormats)
    {
        const std::string strPath = strDir + "/tree." + f.m_szExtension;
        EXPECT_TRUE(Render(s, strPath)) << strPath;
        if (f.m_bBlender)
            vBlender.push_back(strPath);
        if (!f.m_bQt)
            continue;
        const QImage cImage(QString::fromStdString(strPath));
        ASSERT_EQ(cImage.size(), QSize(50, 30)) << strPath;
        for (const QPoint& p : {QPoint(0, 0), QPoint(49, 29)})
        {
            const QRgb uiPixel = cImage.pixel(p);
            EXPECT_NEAR(qRed(uiPixel), 64, f.m_nTolerance) << strPath;
            EXPECT_NEAR(qGreen(uiPixel), 128, f.m_nTolerance) << strPath;
            EXPECT_NEAR(qBlue(uiPixel), 191, f.m_nTolerance) << strPath;
        }
    }
    EXPECT_TRUE(m_cProgress.m_vMessages.empty());

    // With the opacity as alpha, a PNG with a transparent background.
    s.m_vImages[0].m_strAlphaMode = c_szOpacity;
    const std::string strAlpha = strDir + "/alpha.png";
    EXPECT_TRUE(Render(s, strAlpha));
    vBlender.push_back(strAlpha);

    const std::map<std::string, dvtest::SBlenderImage> mRead = dvtest::ReadWithBlender(vBlender);
    for (const std::string& strPath : vBlender)
    {
        const auto it = mRead.find(strPath);
        ASSERT_NE(it, mRead.end()) << "Blender did not read " << strPath;
        const dvtest::SBlenderImage& sImage = it->second;
        EXPECT_EQ(sImage.m_nWidth, 50) << strPath;
        EXPECT_EQ(sImage.m_nHeight, 30) << strPath;
        EXPECT_NEAR(sImage.m_aChannels[0], 64, 1) << strPath;
        EXPECT_NEAR(sImage.m_aChannels[1], 128, 1) << strPath;
        EXPECT_NEAR(sImage.m_aChannels[2], 191, 1) << strPath;
        EXPECT_EQ(sImage.m_aChannels[3], strPath == strAlpha ? 0 : 255) << strPath;
    }
}

TEST_F(RenderModeImage, ATurntableSequenceWithWindAndGroundClipGivesItsSwitchesBack)
{
    // The rotation slots turn a third of a rotation a frame; the wind is switched on for the request and
    // the ground clip raised; all of it is as before afterwards (the fixture's Render checks).
    SRenderModeImageSettings s = ColourWithOpacity(64);
    s.m_bOverrideBackground = true;
    s.m_bSequence = true;
    s.m_nFrames = 3;
    s.m_bTurntable = true;
    s.m_bWind = true;
    s.m_bClipGround = true;
    ASSERT_FALSE(m_pTree->GetModel().IsWindEnabled());
    ASSERT_TRUE(Render(s, m_cDir.Path() + "/turn.png"));
    EXPECT_TRUE(m_cProgress.m_vMessages.empty());
    EXPECT_EQ(FilesIn(m_cDir.Path()),
              (std::vector<std::string>{"turn_0000.png", "turn_0001.png", "turn_0002.png"}));
    EXPECT_FALSE(m_pTree->GetModel().IsWindEnabled());
}

TEST_F(RenderModeImage, ATurntableTurnsTheModelAndAWholeTurnGivesTheFirstFrameBack)
{
    // Two rotations over four frames: 0, 180, 360 and 540 degrees. Frames half a turn apart differ in
    // the model (the background is the same); a whole turn gives the first frame back, and the first
    // frame is the view as it is.
    SRenderModeImageSettings s = ColourWithOpacity(96);
    s.m_vImages[0].m_strAlphaMode.clear();
    s.m_bOverrideBackground = true;
    s.m_bSequence = true;
    s.m_nFrames = 4;
    s.m_bTurntable = true;
    s.m_fRotations = 2.0f;
    s.m_bGround = false;
    s.m_bShadows = false;
    ASSERT_TRUE(Render(s, m_cDir.Path() + "/turn.png"));
    SRenderModeImageSettings sStill = s;
    sStill.m_bSequence = false;
    sStill.m_bTurntable = false;
    ASSERT_TRUE(Render(sStill, m_cDir.Path() + "/still.png"));
    QImage acFrames[4];
    for (int i = 0; i < 4; ++i)
    {
        acFrames[i] = QImage(QString::fromStdString(m_cDir.Path() + "/turn_000" + std::to_string(i) + ".png"))
                          .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(acFrames[i].size(), QSize(96, 96)) << i;
    }
    const QImage cStill =
        QImage(QString::fromStdString(m_cDir.Path() + "/still.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(acFrames[0], cStill, 2), 0);
    EXPECT_LE(dvtest::GlReferenceImage::DifferingPixels(acFrames[2], acFrames[0], 2), 4);
    EXPECT_LE(dvtest::GlReferenceImage::DifferingPixels(acFrames[3], acFrames[1], 2), 4);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(acFrames[1], acFrames[0], 8), 100);
    // The turn leaves the model rotation as it was.
    EXPECT_EQ(g_cShaderConstants[80], 1.0f);
    EXPECT_EQ(g_cShaderConstants[81], 0.0f);
}

TEST_F(RenderModeImage, FrameBuffersThatCannotBeMadeAreToldAndNothingIsDrawn)
{
    if (!dvtest::AddressSpaceLimitWorks())
        GTEST_SKIP() << "no address-space limit under this build";
    // Within the largest frame buffer, but the multisampled one (about 4 GB at 8192 x 8192) finds no room
    // under the limit while the images in main memory (under 0.5 GB) do: the renderer's own check of its
    // frame buffers speaks. Run in a child process, which the limit cannot disturb the other tests of.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SRenderModeImageSettings s = ColourWithOpacity(8192);
            s.m_vImages[0].m_strAlphaMode.clear();
            bool bRendered = true;
            {
                dvtest::ScopedAddressSpaceLimit cLimit(std::size_t(1536) << 20);
                bRendered = CRenderModeImageRenderer::Render(s, m_cDir.Path() + "/big.png", nullptr, false,
                                                             *m_pDraw, m_cProgress);
            }
            const bool bTold =
                m_cProgress.m_vMessages.size() == 1 &&
                m_cProgress.m_vMessages[0].find("no frame buffer of 8192 x 8192") != std::string::npos;
            std::_Exit(!bRendered && bTold && FilesIn(m_cDir.Path()).empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(RenderModeImage, ACancelledSequenceLeavesOnlyWholeFramesAndItsLightTurnsOnceAFrame)
{
    // Two images a frame, cancelled after the second frame's first image was written: that image goes
    // again, and the first frame's pair stays.
    SRenderModeImageSettings s = ColourWithOpacity(32);
    SRenderModeImageEntry sNormal;
    sNormal.m_strRgbMode = c_szNormal;
    sNormal.m_strSuffix = "Normal";
    s.m_vImages.push_back(sNormal);
    s.m_bSequence = true;
    s.m_nFrames = 4;
    // The updates: one at the start, then two for each frame and one after each image's colour pass;
    // the ninth is the second frame's second image.
    m_cProgress.m_nStopAt = 1 + 4 + 4;
    EXPECT_FALSE(Render(s, m_cDir.Path() + "/tree.png"));
    m_cProgress.m_nStopAt = -1;
    EXPECT_EQ(FilesIn(m_cDir.Path()), (std::vector<std::string>{"tree_0000.png", "tree_Normal_0000.png"}));

    // Under "Sequence render" the first frame moves the camera only, and every later one turns the light
    // by ten times its azimuth in degrees, whatever the frame rate.
    m_pTree->GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(2);
    m_pTree->GetSetting(CTreeWindow::PROP_CAPTURE_LIGHT_AZIMUTH)->SetAsDouble(1.5);
    OrlLight* pLight = m_pTree->GetModel().GetLight();
    const auto LightDirection = [pLight]()
    {
        OrlMatrix4 matLight;
        matLight.Rotate(pLight->GetRotation());
        return matLight * OrlVec3(0.0f, 0.0f, 1.0f);
    };
    const OrlVec3 vecBefore = LightDirection();
    s = ColourWithOpacity(32);
    s.m_bSequence = true;
    s.m_nFrames = 3;
    s.m_fFps = 24.0f;
    ASSERT_TRUE(Render(s, m_cDir.Path() + "/turn.png"));
    OrlMatrix4 matTurn;
    matTurn.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 2 * 15.0f);
    EXPECT_LT((LightDirection() - matTurn * vecBefore).Length(), 1e-4f);
}

TEST_F(RenderModeImage, DrawsWhoseWindowHasClosedDrawNothingAndARequestSaysWhy)
{
    CTreeWindowPhotoDraw cPhoto(*m_pTree);
    const struct
    {
        const char* m_szName;
        CRenderModeImageDraw* m_pDraw;
    } aDraws[] = {{"image draw", m_pDraw.get()}, {"photo draw", &cPhoto}};
    for (const auto& d : aDraws)
    {
        int nWidth = 0, nHeight = 0;
        d.m_pDraw->GetWindowSize(nWidth, nHeight, false);
        EXPECT_GT(nWidth, 0) << d.m_szName;
        EXPECT_GT(nHeight, 0) << d.m_szName;
        EXPECT_TRUE(d.m_pDraw->MakeCurrent()) << d.m_szName;
    }

    // The sample's tab closed by its close button.
    QPointer<CTreeWindow> pTree(m_pTree);
    ASSERT_EQ(m_pWindow->mdiArea->subWindowList().size(), 1);
    m_pWindow->SlotCloseTab(0);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pTree == nullptr; }));
    m_pTree = nullptr;

    for (const auto& d : aDraws)
    {
        EXPECT_FALSE(d.m_pDraw->MakeCurrent()) << d.m_szName;
        for (const bool bSafeFrame : {false, true})
        {
            int nWidth = 7, nHeight = 7;
            d.m_pDraw->GetWindowSize(nWidth, nHeight, bSafeFrame);
            EXPECT_EQ(nWidth, 0) << d.m_szName;
            EXPECT_EQ(nHeight, 0) << d.m_szName;
        }
        d.m_pDraw->StartSequence();
        d.m_pDraw->StepSequence(1.0f);
        d.m_pDraw->StopSequence();
        d.m_pDraw->RenderScreenshot(32, 32, true, true, c_szColor, false, OrlVec4(), nullptr);
        const OrlVec4 vecClear = d.m_pDraw->GetClearColor();
        EXPECT_EQ(vecClear.x + vecClear.y + vecClear.z, 0.0f) << d.m_szName;
        EXPECT_EQ(vecClear.w, 1.0f) << d.m_szName;
        EXPECT_EQ(d.m_pDraw->GetDocumentFileName(), "") << d.m_szName;
        int nStart = 5, nEnd = 5;
        d.m_pDraw->GetTimelineStartEnd(nStart, nEnd);
        EXPECT_EQ(nStart, 0) << d.m_szName;
        EXPECT_EQ(nEnd, 0) << d.m_szName;
    }
    float fNear = 2.0f, fFar = 3.0f;
    cPhoto.GetClipRange(fNear, fFar);
    EXPECT_EQ(fNear, 2.0f);
    EXPECT_EQ(fFar, 3.0f);

    const std::string strFile = m_cDir.Path() + "/tree.png";
    EXPECT_FALSE(CRenderModeImageRenderer::Render(ColourWithOpacity(32), strFile, nullptr, false, *m_pDraw,
                                                  m_cProgress));
    ASSERT_EQ(m_cProgress.m_vMessages.size(), 1u);
    EXPECT_NE(m_cProgress.m_vMessages[0].find("need OpenGL"), std::string::npos)
        << m_cProgress.m_vMessages[0];
    EXPECT_TRUE(FilesIn(m_cDir.Path()).empty());
}
