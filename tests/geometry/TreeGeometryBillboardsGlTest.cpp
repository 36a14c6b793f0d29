// The billboard capture through OpenGL with the model's drawing stood in for by a square over the middle
// of every card (white, green alone in the opacity mode): the images it writes, the outlines it cuts from the opacity render, and what it
// puts back when it ends, however it ends.
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"
#include "tests/geometry/BillboardColumn.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "tests/support/GlContext.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nVariationsFloat = 648 / 4;

// The column in an atlas of 128 pixels with four side views and the one from above.
struct SColumn : CTreeGeometry
{
    SColumn()
    {
        m_sRootBatch.m_strName = "Tree";
        AddBillboardColumn(*this);
        m_sOptions.TextureBillboardResolution = 128;
        m_sOptions.BillboardCount = 4;
        m_sOptions.BillboardTopDown = true;
    }
};

struct SBitmapRelease
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

BitmapPtr LoadTiff(const std::string& strPath)
{
    return BitmapPtr(FreeImage_Load(FIF_TIFF, strPath.c_str(), 0));
}

// The green byte of pixel (x, y) (rows bottom-up) of a 24-bit bitmap, and its three bytes.
RGBQUAD Pixel(FIBITMAP* pBitmap, int x, int y)
{
    RGBQUAD s{};
    FreeImage_GetPixelColor(pBitmap, static_cast<unsigned>(x), static_cast<unsigned>(y), &s);
    return s;
}

class BillboardCaptureGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cContext.IsValid()) << m_cContext.Error();
        dvtest::SysApp().Clear();
        m_fSavedVariations = g_cShaderConstants.Data()[c_nVariationsFloat];
        SCaptureServices s;
        s.m_fnMakeContextCurrent = [this]
        { return m_bContext && m_cContext.Context()->makeCurrent(m_cContext.Context()->surface()); };
        s.m_fnMaxTextureSize = [this] { return m_nMaxSide; };
        s.m_fnWasCancelled = [this]
        { return m_nCancelAfter >= 0 && static_cast<long>(m_vModes.size()) > m_nCancelAfter; };
        s.m_fnLoadRenderMode = [this](CTreeModel*, const std::string& strMode)
        { m_vModes.push_back(strMode); };
        s.m_fnBeginModelCapture = [this](CTreeModel*)
        {
            ++m_nBegun;
            SModelCaptureState sState;
            sState.m_strRenderMode = "_Material/____Color.fx";
            sState.m_uiDrawFlags = 7711u;
            return sState;
        };
        s.m_fnEndModelCapture = [this](CTreeModel*, const SModelCaptureState& sState)
        {
            ++m_nEnded;
            m_sEnded = sState;
        };
        s.m_fnDrawModel = [this](CTreeModel*, const OrlCameraDescription& sCamera)
        {
            m_bMarkedWhileDrawing = m_bMarked;
            DrawSquare(sCamera);
        };
        s.m_fnMarkScreenshot = [this]() -> std::function<void()>
        {
            m_bMarked = true;
            return [this] { m_bMarked = false; };
        };
        m_pScope = std::make_unique<CCaptureServicesScope>(s);
    }

    void TearDown() override
    {
        m_pScope.reset();
        g_cShaderConstants.Data()[c_nVariationsFloat] = m_fSavedVariations;
        dvtest::SysApp().Clear();
    }

    // The stand-in for the model: a square over the middle half of the card's view.
    void DrawSquare(const OrlCameraDescription& sCamera)
    {
        m_vViewports.push_back({sCamera.m_aiViewport[0], sCamera.m_aiViewport[1], sCamera.m_aiViewport[2],
                                sCamera.m_aiViewport[3]});
        m_fVariationsSeen = g_cShaderConstants.Data()[c_nVariationsFloat];
        glViewport(sCamera.m_aiViewport[0], sCamera.m_aiViewport[1], sCamera.m_aiViewport[2],
                   sCamera.m_aiViewport[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        // As the opacity mode does, the opacity is drawn in green alone.
        const bool bOpacity = !m_vModes.empty() && m_vModes.back().find("Opacity") != std::string::npos;
        glColor4f(bOpacity ? 0.0f : 1.0f, 1.0f, bOpacity ? 0.0f : 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-0.5f, -0.5f, 0.0f);
        glVertex3f(0.5f, -0.5f, 0.0f);
        glVertex3f(0.5f, 0.5f, 0.0f);
        glVertex3f(-0.5f, 0.5f, 0.0f);
        glEnd();
    }

    // The GL state the capture must leave as it found it.
    struct SGlState
    {
        bool m_bDepth, m_bBlend, m_bCull;
        GLint m_anViewport[4];
        GLint m_nPackAlignment, m_nFramebuffer, m_nMatrixMode;
        bool operator==(const SGlState& o) const
        {
            return m_bDepth == o.m_bDepth && m_bBlend == o.m_bBlend && m_bCull == o.m_bCull &&
                   std::equal(m_anViewport, m_anViewport + 4, o.m_anViewport) &&
                   m_nPackAlignment == o.m_nPackAlignment && m_nFramebuffer == o.m_nFramebuffer &&
                   m_nMatrixMode == o.m_nMatrixMode;
        }
    };
    static SGlState GlState()
    {
        SGlState s{};
        s.m_bDepth = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        s.m_bBlend = glIsEnabled(GL_BLEND) == GL_TRUE;
        s.m_bCull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        glGetIntegerv(GL_VIEWPORT, s.m_anViewport);
        glGetIntegerv(GL_PACK_ALIGNMENT, &s.m_nPackAlignment);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.m_nFramebuffer);
        glGetIntegerv(GL_MATRIX_MODE, &s.m_nMatrixMode);
        return s;
    }
    // A state unlike the capture's own: blending and culling on, a small viewport, pack alignment 4.
    static void SetDistinctState()
    {
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glViewport(3, 4, 17, 19);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glMatrixMode(GL_TEXTURE);
    }

    dvtest::GlContext m_cContext;
    std::unique_ptr<CCaptureServicesScope> m_pScope;
    bool m_bContext = true;
    int m_nMaxSide = 0;
    // The export counts as cancelled once more modes than this were loaded (-1: never).
    long m_nCancelAfter = -1;
    std::vector<std::string> m_vModes;
    std::vector<std::vector<int>> m_vViewports;
    int m_nBegun = 0;
    int m_nEnded = 0;
    SModelCaptureState m_sEnded;
    float m_fSavedVariations = 0.0f;
    float m_fVariationsSeen = -1.0f;
    // The tree window's screenshot mark, and whether the model was drawn with it set.
    bool m_bMarked = false;
    bool m_bMarkedWhileDrawing = false;
};
} // namespace

TEST_F(BillboardCaptureGl, EveryLayerIsATiffOfTheAtlasWithOpacityFirstAndTheCardsCutToIt)
{
    SColumn cGeometry;
    cGeometry.m_sOptions.TextureVariations = false;
    SetDistinctState();
    const SGlState sBefore = GlState();
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vCards;
    ASSERT_TRUE(
        cGeometry.ExportBillboardData("tree", {MAP_NORMAL, MAP_CUSTOM2, MAP_OPACITY}, sMaterial, vCards))
        << cGeometry.m_strCaptureFailure;
    EXPECT_EQ(m_vModes, (std::vector<std::string>{"_Material/____Opacity.fx", "_Material/___Normal.fx",
                                                  "_Material/Custom2.fx"}));
    // Four side cards and the one from above, drawn once per layer into their cells.
    ASSERT_EQ(vCards.size(), 5u);
    ASSERT_EQ(m_vViewports.size(), 15u);
    for (std::size_t c = 0; c < vCards.size(); ++c)
    {
        EXPECT_EQ(m_vViewports[c][0], static_cast<int>(128.0f * vCards[c].m_vecCellPos.x)) << c;
        EXPECT_EQ(m_vViewports[c][3], static_cast<int>(128.0f * vCards[c].m_vecCellSize.y)) << c;
        EXPECT_FALSE(vCards[c].m_aOutline.empty()) << "card " << c << " shows the square";
    }
    // While drawing, texture variations were off; afterwards the constant, the model and GL are as before.
    EXPECT_EQ(m_fVariationsSeen, 1.0f);
    EXPECT_EQ(g_cShaderConstants.Data()[c_nVariationsFloat], m_fSavedVariations);
    EXPECT_EQ(m_nBegun, 1);
    EXPECT_EQ(m_nEnded, 1);
    EXPECT_EQ(m_sEnded.m_strRenderMode, "_Material/____Color.fx") << "the model's own mode comes back";
    EXPECT_EQ(m_sEnded.m_uiDrawFlags, 7711u);
    EXPECT_TRUE(GlState() == sBefore);

    const struct
    {
        EMapLayer m_eLayer;
        const char* m_pszFile;
        int m_anClear[3];
    } aLayers[] = {
        {MAP_OPACITY, "Billboard_Opacity.tif", {0, 0, 0}},
        {MAP_NORMAL, "Billboard_Normal.tif", {128, 128, 255}},
        {MAP_CUSTOM2, "Billboard_Custom2.tif", {0, 0, 0}},
    };
    for (const auto& sLayer : aLayers)
    {
        SCOPED_TRACE(sLayer.m_pszFile);
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[sLayer.m_eLayer];
        EXPECT_EQ(QFileInfo(QString::fromStdString(sMap.m_strTexFilename)).fileName().toStdString(),
                  sLayer.m_pszFile);
        EXPECT_NE(sMap.m_strTexFilename.find(QDir::tempPath().toStdString()), std::string::npos);
        EXPECT_TRUE(sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
        const BitmapPtr pBitmap = LoadTiff(sMap.m_strTexFilename);
        ASSERT_TRUE(pBitmap);
        EXPECT_EQ(FreeImage_GetWidth(pBitmap.get()), 128u);
        EXPECT_EQ(FreeImage_GetHeight(pBitmap.get()), 128u);
        EXPECT_EQ(FreeImage_GetBPP(pBitmap.get()), 24u);
        // A corner no card reaches keeps the layer's clear colour (nothing pads it without a streak map).
        const RGBQUAD s = Pixel(pBitmap.get(), 127, 0);
        EXPECT_NEAR(s.rgbRed, sLayer.m_anClear[0], 1);
        EXPECT_NEAR(s.rgbGreen, sLayer.m_anClear[1], 1);
        EXPECT_NEAR(s.rgbBlue, sLayer.m_anClear[2], 1);
    }

    // Every opaque texel of the opacity image lies inside a card's cell, and every cell's middle is
    // opaque.
    const BitmapPtr pOpacity = LoadTiff(sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    ASSERT_TRUE(pOpacity);
    int nOpaque = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const RGBQUAD sTexel = Pixel(pOpacity.get(), x, y);
            // The opacity is in every channel (the outline reads the first, materials any).
            EXPECT_TRUE(sTexel.rgbRed == sTexel.rgbGreen && sTexel.rgbBlue == sTexel.rgbGreen)
                << x << ", " << y;
            if (sTexel.rgbGreen <= 64)
                continue;
            ++nOpaque;
            bool bInCell = false;
            for (const SBillboardData& s : vCards)
                bInCell = bInCell || (x >= 128.0f * s.m_vecCellPos.x - 1.0f &&
                                      x <= 128.0f * (s.m_vecCellPos.x + s.m_vecCellSize.x) &&
                                      y >= 128.0f * s.m_vecCellPos.y - 1.0f &&
                                      y <= 128.0f * (s.m_vecCellPos.y + s.m_vecCellSize.y));
            EXPECT_TRUE(bInCell) << x << ", " << y;
        }
    EXPECT_GT(nOpaque, 0);
    for (const SBillboardData& s : vCards)
    {
        const int x = static_cast<int>(128.0f * (s.m_vecCellPos.x + 0.5f * s.m_vecCellSize.x));
        const int y = static_cast<int>(128.0f * (s.m_vecCellPos.y + 0.5f * s.m_vecCellSize.y));
        EXPECT_EQ(Pixel(pOpacity.get(), x, y).rgbGreen, 255) << x << ", " << y;
    }

    // The files are the geometry's: clearing it removes them.
    const std::string strOpacity = sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename;
    cGeometry.Clear(true);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strOpacity)));
}

TEST_F(BillboardCaptureGl, ACancelBetweenLayersKeepsTheLayersRenderedAndPutsEverythingBack)
{
    SColumn cGeometry;
    cGeometry.m_sOptions.TextureVariations = false;
    // Cancelled once the first layer's mode was loaded: the check before the next layer stops.
    m_nCancelAfter = 0;
    SetDistinctState();
    const SGlState sBefore = GlState();
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vCards;
    EXPECT_TRUE(cGeometry.ExportBillboardData("tree", {MAP_COLOR, MAP_NORMAL}, sMaterial, vCards));
    EXPECT_EQ(m_vModes, std::vector<std::string>{"_Material/____Opacity.fx"});
    EXPECT_FALSE(sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename.empty());
    EXPECT_TRUE(sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename.empty());
    EXPECT_EQ(m_nEnded, 1);
    EXPECT_EQ(g_cShaderConstants.Data()[c_nVariationsFloat], m_fSavedVariations);
    EXPECT_TRUE(GlState() == sBefore);
}

TEST_F(BillboardCaptureGl, TheWindowIsMarkedWhileTheModelIsDrawnAndTheContextBeforeIsCurrentAgain)
{
    for (const bool bFails : {false, true})
    {
        SCOPED_TRACE(bFails ? "a file that cannot be written" : "written");
        SColumn cGeometry;
        std::string strBlocked;
        if (bFails)
        {
            strBlocked = cGeometry.TemporaryFilePath("Billboard_Color.tif");
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(strBlocked)));
        }
        // Another context current (a window's, say), not the one the captures share.
        const dvtest::GlContext cOther;
        ASSERT_TRUE(cOther.IsValid()) << cOther.Error();
        ASSERT_EQ(QOpenGLContext::currentContext(), cOther.Context());
        m_bMarkedWhileDrawing = false;
        EXPECT_EQ(cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR}), !bFails);
        EXPECT_TRUE(m_bMarkedWhileDrawing);
        EXPECT_FALSE(m_bMarked) << "the mark is taken back";
        EXPECT_EQ(QOpenGLContext::currentContext(), cOther.Context());
        if (!strBlocked.empty())
            QDir(QString::fromStdString(strBlocked)).removeRecursively();
    }
    m_cContext.Context()->makeCurrent(m_cContext.Context()->surface());
}

TEST_F(BillboardCaptureGl, FailuresNameTheirCauseWriteNoMaterialAndPutEverythingBack)
{
    const struct
    {
        const char* m_pszCase;
        bool m_bContext;
        int m_nResolution;
        bool m_bBlockColorFile;
        const char* m_pszMessage;
    } aCases[] = {
        {"no display", false, 128, false, c_pszNoDisplayMessage},
        {"no framebuffer", true, 1 << 17, false, "No framebuffer of 131072 x 131072 pixels"},
        {"a file that cannot be written", true, 128, true, "Billboard_Color.tif"},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszCase);
        SColumn cGeometry;
        cGeometry.m_sOptions.TextureBillboardResolution = sCase.m_nResolution;
        m_bContext = sCase.m_bContext;
        m_nBegun = m_nEnded = 0;
        std::string strBlocked;
        if (sCase.m_bBlockColorFile)
        {
            // A folder where the image should go: the save is refused.
            strBlocked = cGeometry.TemporaryFilePath("Billboard_Color.tif");
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(strBlocked)));
        }
        m_cContext.Context()->makeCurrent(m_cContext.Context()->surface());
        SetDistinctState();
        const SGlState sBefore = GlState();
        CAssets::SMaterial sMaterial;
        std::vector<SBillboardData> vCards;
        const std::string strOpacity = cGeometry.TemporaryFilePath("Billboard_Opacity.tif");
        EXPECT_FALSE(cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR}));
        // The opacity image, written before the colour failed, is gone with the failure.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strOpacity)));
        EXPECT_NE(cGeometry.m_strCaptureFailure.find(sCase.m_pszMessage), std::string::npos)
            << cGeometry.m_strCaptureFailure;
        EXPECT_TRUE(cGeometry.GetMaterials().empty());
        EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u);
        EXPECT_EQ(m_nEnded, m_nBegun);
        m_cContext.Context()->makeCurrent(m_cContext.Context()->surface());
        EXPECT_TRUE(GlState() == sBefore);
        if (!strBlocked.empty())
            QDir(QString::fromStdString(strBlocked)).removeRecursively();
    }
}

TEST_F(BillboardCaptureGl, ASideAboveTheLargestTextureIsHeldToItWithAMessage)
{
    SColumn cGeometry;
    m_nMaxSide = 64;
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vCards;
    ASSERT_TRUE(cGeometry.ExportBillboardData("tree", {}, sMaterial, vCards))
        << cGeometry.m_strCaptureFailure;
    EXPECT_TRUE(dvtest::SysApp().Contains("held to 64"));
    const BitmapPtr pBitmap = LoadTiff(sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    ASSERT_TRUE(pBitmap);
    EXPECT_EQ(FreeImage_GetWidth(pBitmap.get()), 64u);
    // The five-pixel border is one of the smaller atlas.
    ASSERT_FALSE(vCards.empty());
    EXPECT_EQ(m_vViewports[0][0], static_cast<int>(64.0f * vCards[0].m_vecCellPos.x));
}
