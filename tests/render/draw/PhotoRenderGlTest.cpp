// Photos of a small scene of our own: a red square near the camera before far black and white stripes,
// drawn with the fixed pipeline, which moves the eye inside the lens as the render modes do. The first
// render gives the depth only, its distances those of the scene; focused on the square its edge stays
// sharp and the stripes blur (the other way round focused on the stripes), matching a reference; every
// way out (done, cancelled, refused) gives back the photo slots, the wind, the framebuffer and the GL
// state; the progress shows only after three seconds; a view of a fixed narrower aspect renders taller;
// files are written only where they can be, and read back at their size.
#include "render/draw/CPhotoRenderer.h"

#include "model/tree/CTreeModel.h"

#include "scene/CFan.h"

#include "framework/CShaderConstants.h"

#include "tests/render/draw/SampleDrawing.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TempDir.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <QImage>
#include <QOpenGLFramebufferObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 96;
constexpr int c_nHeight = 64;
constexpr float c_fNear = 1.0f;
constexpr float c_fFar = 10.0f;
constexpr float c_fSquare = 2.0f;
constexpr float c_fStripes = 8.0f;

struct SBitmapDeleter
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// The scene, drawn into the framebuffer given; what the render set around each draw is kept.
class CQuadsDraw : public CPhotoDraw
{
public:
    CQuadsDraw(dvtest::GlWindowHost& cHost, CTreeModel& cModel) : m_cHost(cHost), m_cModel(cModel) {}
    CTreeModel& GetModel() override { return m_cModel; }
    bool MakeCurrent() override
    {
        m_cHost.MakeCurrent();
        return true;
    }
    void GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) override
    {
        nWidth = bSafeFrame ? m_nSafeWidth : m_nRawWidth;
        nHeight = bSafeFrame ? m_nSafeHeight : m_nRawHeight;
    }
    void GetClipRange(float& fNear, float& fFar) override
    {
        fNear = c_fNear;
        fFar = c_fFar;
    }
    void RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool, bool, const std::string&, bool,
                          const OrlVec4&, QOpenGLFramebufferObject* pFramebuffer) override
    {
        ++m_nDraws;
        m_uiHeight = uiHeight;
        m_bWindOff = m_bWindOff && !m_cModel.IsWindEnabled();
        pFramebuffer->bind();
        glViewport(0, 0, static_cast<int>(uiWidth), static_cast<int>(uiHeight));
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double dAspect = static_cast<double>(uiWidth) / static_cast<double>(uiHeight);
        glFrustum(-0.5 * dAspect, 0.5 * dAspect, -0.5, 0.5, c_fNear, c_fFar);
        glMatrixMode(GL_MODELVIEW);
        // Far stripes, a unit wide, over the whole view.
        for (int i = -8; i < 8; ++i)
        {
            const float f = i % 2 == 0 ? 1.0f : 0.0f;
            Quad(static_cast<float>(i), -5.0f, static_cast<float>(i + 1), 5.0f, c_fStripes, OrlVec3(f, f, f));
        }
        // The near square on the left.
        Quad(-0.9f, -0.4f, 0.0f, 0.4f, c_fSquare, OrlVec3(1.0f, 0.1f, 0.1f));
    }

    int m_nDraws = 0;
    unsigned int m_uiHeight = 0;
    bool m_bWindOff = true;
    int m_nRawWidth = c_nWidth, m_nRawHeight = c_nHeight, m_nSafeWidth = c_nWidth, m_nSafeHeight = c_nHeight;

private:
    // A quad at a distance, moved as the lens pass moves it: by the lens offset times the aperture and
    // the distance from the focus plane.
    void Quad(float x0, float y0, float x1, float y1, float fDistance, const OrlVec3& vecColour)
    {
        glLoadIdentity();
        const float fFocus = g_cShaderConstants[420];
        if (g_cShaderConstants[416] > 0.5f && fFocus > 0.0f)
        {
            const float fOff = 1.0f - fDistance / fFocus;
            const float fExponent = g_cShaderConstants[421];
            const float fShift =
                g_cShaderConstants[422] * (fOff < 0.0f ? -1.0f : 1.0f) * std::pow(std::fabs(fOff), fExponent);
            glTranslatef(-g_cShaderConstants[423] * fShift, -g_cShaderConstants[424] * fShift, 0.0f);
        }
        glColor3f(vecColour.x, vecColour.y, vecColour.z);
        glBegin(GL_QUADS);
        glVertex3f(x0, y0, -fDistance);
        glVertex3f(x1, y0, -fDistance);
        glVertex3f(x1, y1, -fDistance);
        glVertex3f(x0, y1, -fDistance);
        glEnd();
    }

    dvtest::GlWindowHost& m_cHost;
    CTreeModel& m_cModel;
};

// Keeps the warnings; cancels when asked; a clock that moves by a step at every reading.
class CRecordedProgress : public CPhotoProgress
{
public:
    void Show(const std::string& strTitle, int nMaximum) override
    {
        m_vShown.push_back(strTitle + " " + std::to_string(nMaximum));
    }
    void SetCurrent(int nCurrent, const std::string& strText) override
    {
        m_vCurrent.push_back(strText + " " + std::to_string(nCurrent));
    }
    bool IsCancelled() override { return m_bCancel; }
    void Close() override { ++m_nCloses; }
    void Warning(const std::string& strText) override { m_vWarnings.push_back(strText); }
    double Now() override { return m_dClock += m_dStep; }
    void BeginWait() override { ++m_nWaits; }
    void EndWait() override { --m_nWaits; }

    std::vector<std::string> m_vShown, m_vCurrent, m_vWarnings;
    bool m_bCancel = false;
    int m_nCloses = 0, m_nWaits = 0;
    double m_dClock = 0.0, m_dStep = 0.0;
};

// What a render must give back.
struct SState
{
    std::vector<float> m_vSlots;
    bool m_bWind = false;
    GLint m_nFramebuffer = 0, m_nPackAlignment = 0, m_nPackRowLength = 0, m_aViewport[4] = {};
    GLboolean m_bBlend = GL_FALSE, m_bTexture = GL_FALSE;

    static SState Now(CTreeModel& cModel)
    {
        SState s;
        for (const int i : {415, 416, 420, 421, 422, 423, 424})
            s.m_vSlots.push_back(g_cShaderConstants[i]);
        s.m_bWind = cModel.IsWindEnabled();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.m_nFramebuffer);
        glGetIntegerv(GL_PACK_ALIGNMENT, &s.m_nPackAlignment);
        glGetIntegerv(GL_PACK_ROW_LENGTH, &s.m_nPackRowLength);
        glGetIntegerv(GL_VIEWPORT, s.m_aViewport);
        s.m_bBlend = glIsEnabled(GL_BLEND);
        s.m_bTexture = glIsEnabled(GL_TEXTURE_2D);
        return s;
    }
    bool operator==(const SState& o) const
    {
        return m_vSlots == o.m_vSlots && m_bWind == o.m_bWind && m_nFramebuffer == o.m_nFramebuffer &&
               m_nPackAlignment == o.m_nPackAlignment && m_nPackRowLength == o.m_nPackRowLength &&
               std::equal(m_aViewport, m_aViewport + 4, o.m_aViewport) && m_bBlend == o.m_bBlend &&
               m_bTexture == o.m_bTexture;
    }
};

QImage PreviewImage(FIBITMAP* p)
{
    return QImage(FreeImage_GetBits(p), static_cast<int>(FreeImage_GetWidth(p)),
                  static_cast<int>(FreeImage_GetHeight(p)), static_cast<int>(FreeImage_GetPitch(p)),
                  QImage::Format_RGB888)
        .copy();
}

// How blurred a stretch of a row is: the pixels of columns x0 to x1 whose green lies between the two
// sides' greens, by more than a tenth of the range from either.
int BlurredPixels(const QImage& cImage, int y, int x0, int x1, int nDark, int nLight)
{
    const int nMargin = (nLight - nDark) / 10;
    int nCount = 0;
    for (int x = x0; x <= x1; ++x)
    {
        const int g = qGreen(cImage.pixel(x, y));
        nCount += g > nDark + nMargin && g < nLight - nMargin ? 1 : 0;
    }
    return nCount;
}

class PhotoRenderGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        ASSERT_TRUE(m_cSample.Load(m_cHost));
        m_cHost.MakeCurrent();
        CTreeModel& cModel = m_cSample.Model();
        ASSERT_NE(cModel.GetFan(), nullptr);
        if (!cModel.IsWindEnabled())
            cModel.GetFan()->ToggleWind();
        ASSERT_TRUE(cModel.IsWindEnabled());
        m_pDraw = std::make_unique<CQuadsDraw>(m_cHost, cModel);
        m_sSettings.m_fFocusMaxBlur = 1.0f;
        m_sSettings.m_fFocusRange = 0.0f;
        m_sSettings.m_fFocusDistance = c_fSquare;
        m_sSettings.m_fBloomAmount = 0.0f;
        m_sSettings.m_fVignette = 0.0f;
    }
    void TearDown() override
    {
        m_cRenderer.FreeImages();
        m_pDraw.reset();
        m_cSample.Unload(m_cHost);
    }

    // Renders and checks that everything came back.
    EPhotoRender Render(int nWidth = c_nWidth, int nHeight = c_nHeight, bool bPreview = true)
    {
        m_cHost.MakeCurrent();
        const SState sBefore = SState::Now(m_cSample.Model());
        const EPhotoRender eResult =
            m_cRenderer.Render(nWidth, nHeight, bPreview, false, m_sSettings, *m_pDraw, m_cProgress);
        EXPECT_TRUE(SState::Now(m_cSample.Model()) == sBefore);
        EXPECT_TRUE(m_cSample.Model().IsWindEnabled());
        EXPECT_FALSE(m_cRenderer.IsRendering());
        EXPECT_EQ(m_cProgress.m_nWaits, 0);
        return eResult;
    }

    dvtest::GlWindowHost m_cHost{32, 32};
    dvtest::SSampleDrawing m_cSample;
    std::unique_ptr<CQuadsDraw> m_pDraw;
    CRecordedProgress m_cProgress;
    CPhotoRenderer m_cRenderer;
    SPhotoSettings m_sSettings;
};
} // namespace

TEST_F(PhotoRenderGl, TheFirstRenderGivesTheDepthOnlyWithTheScenesDistances)
{
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    EXPECT_EQ(m_pDraw->m_nDraws, 1);
    EXPECT_EQ(m_cRenderer.GetColorImage(), nullptr);
    EXPECT_EQ(m_cRenderer.Process(m_sSettings, true), nullptr);
    ASSERT_NE(m_cRenderer.GetDepthImage(), nullptr);
    EXPECT_EQ(FreeImage_GetWidth(m_cRenderer.GetDepthImage()), unsigned(c_nWidth));
    EXPECT_EQ(FreeImage_GetHeight(m_cRenderer.GetDepthImage()), unsigned(c_nHeight));
    float fDistance = 0.0f;
    // The square covers the left of the middle, the stripes the rest; the top right corner is the last
    // row and column.
    ASSERT_TRUE(m_cRenderer.DepthAt(0.3f, 0.5f, fDistance));
    EXPECT_NEAR(fDistance, c_fSquare, 0.01f);
    ASSERT_TRUE(m_cRenderer.DepthAt(0.8f, 0.5f, fDistance));
    EXPECT_NEAR(fDistance, c_fStripes, 0.05f);
    ASSERT_TRUE(m_cRenderer.DepthAt(1.0f, 1.0f, fDistance));
    EXPECT_NEAR(fDistance, c_fStripes, 0.05f);
    EXPECT_TRUE(m_pDraw->m_bWindOff);
    EXPECT_TRUE(m_cProgress.m_vWarnings.empty());
    EXPECT_EQ(m_cProgress.m_nCloses, 1);
}

TEST_F(PhotoRenderGl, FocusedOnTheSquareItsEdgeStaysSharpAndTheStripesBlurMatchingTheReference)
{
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    const int nGrid = CPhotoRenderer::ApertureGrid(0.1f, c_nWidth, c_nHeight, true);
    const int nPasses = static_cast<int>(CPhotoRenderer::LensSamples(0, nGrid, c_nWidth, c_nHeight).size());
    // Two depth passes and the lens passes.
    EXPECT_EQ(m_pDraw->m_nDraws, 2 + nPasses);
    EXPECT_NEAR(g_cShaderConstants[425], CPhotoRenderer::ShadowJitter(m_sSettings.m_fShadowSharpness), 1e-6f);
    const BitmapPtr pNear(m_cRenderer.Process(m_sSettings, true));
    ASSERT_NE(pNear, nullptr);
    const QImage cNear = PreviewImage(pNear.get());
    ASSERT_EQ(cNear.size(), QSize(c_nWidth, c_nHeight));
    // Tolerance 3: the lens passes add up sixteen-bit floats in another order on other rasterisers.
    EXPECT_TRUE(dvtest::GlReferenceImage("photo/square_in_focus", 3, 4).Matches(cNear));

    m_sSettings.m_fFocusDistance = c_fStripes;
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    const BitmapPtr pFar(m_cRenderer.Process(m_sSettings, true));
    const QImage cFar = PreviewImage(pFar.get());
    // The square's right edge at column 48 on the middle row against a white stripe (the square's green
    // is about 104), and the stripes on a row above the square (preview rows run top down).
    const int nSquareNear = BlurredPixels(cNear, c_nHeight / 2, 42, 54, 104, 254);
    const int nSquareFar = BlurredPixels(cFar, c_nHeight / 2, 42, 54, 104, 254);
    const int nStripesNear = BlurredPixels(cNear, 8, 56, 95, 0, 254);
    const int nStripesFar = BlurredPixels(cFar, 8, 56, 95, 0, 254);
    EXPECT_LT(nSquareNear, nSquareFar);
    EXPECT_GT(nStripesNear, nStripesFar + 4);
}

TEST_F(PhotoRenderGl, EveryWayOutGivesTheStateBackAndKeepsTheColourImage)
{
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    FIBITMAP* pColour = m_cRenderer.GetColorImage();
    ASSERT_NE(pColour, nullptr);

    m_cProgress.m_bCancel = true;
    EXPECT_EQ(Render(), EPhotoRender::Cancelled);
    EXPECT_EQ(m_cRenderer.GetColorImage(), pColour);
    m_cProgress.m_bCancel = false;

    for (const auto& c : {std::make_pair(0, 64), std::make_pair(96, 0), std::make_pair(-3, 64)})
    {
        m_cProgress.m_vWarnings.clear();
        EXPECT_EQ(Render(c.first, c.second), EPhotoRender::Failed);
        ASSERT_EQ(m_cProgress.m_vWarnings.size(), 1u);
        EXPECT_NE(m_cProgress.m_vWarnings[0].find("cannot be rendered"), std::string::npos)
            << m_cProgress.m_vWarnings[0];
        EXPECT_EQ(m_cRenderer.GetColorImage(), pColour);
    }
    GLint nMost = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMost);
    m_cProgress.m_vWarnings.clear();
    EXPECT_EQ(Render(nMost + 1, 16), EPhotoRender::Failed);
    ASSERT_EQ(m_cProgress.m_vWarnings.size(), 1u);
    EXPECT_NE(m_cProgress.m_vWarnings[0].find("largest frame buffer"), std::string::npos);
    EXPECT_EQ(m_cRenderer.GetColorImage(), pColour);
}

TEST_F(PhotoRenderGl, TheProgressShowsOnlyAfterThreeSecondsAndThenEverySecond)
{
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    EXPECT_TRUE(m_cProgress.m_vShown.empty());
    EXPECT_TRUE(m_cProgress.m_vCurrent.empty());

    // Each reading of the clock is 1.1 s on: the first pass is at 1.1 s, the second at 2.2 s, the third
    // at 3.3 s shows the window; from then on every pass is more than a second after the last.
    m_cProgress.m_dStep = 1.1;
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    ASSERT_EQ(m_cProgress.m_vShown.size(), 1u);
    const int nGrid = CPhotoRenderer::ApertureGrid(0.1f, c_nWidth, c_nHeight, true);
    const int nPasses = static_cast<int>(CPhotoRenderer::LensSamples(0, nGrid, c_nWidth, c_nHeight).size());
    EXPECT_EQ(m_cProgress.m_vShown[0], "Rendering photo " + std::to_string(nPasses));
    ASSERT_FALSE(m_cProgress.m_vCurrent.empty());
    EXPECT_EQ(m_cProgress.m_vCurrent.front(), "Computing focus 2");
    EXPECT_EQ(m_cProgress.m_vCurrent.back(), "Saving image " + std::to_string(nPasses));
}

TEST_F(PhotoRenderGl, AViewOfANarrowerFixedAspectRendersTallerAndKeepsTheMiddleRows)
{
    m_pDraw->m_nRawWidth = 100;
    m_pDraw->m_nRawHeight = 100;
    m_pDraw->m_nSafeWidth = 50;
    m_pDraw->m_nSafeHeight = 100;
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    // W / (w1 / h1) = 96 / 0.5.
    EXPECT_EQ(m_pDraw->m_uiHeight, 192u);
    EXPECT_EQ(FreeImage_GetHeight(m_cRenderer.GetDepthImage()), unsigned(c_nHeight));
    // A window of size 0 keeps the asked height.
    m_pDraw->m_nSafeWidth = 0;
    m_pDraw->m_nSafeHeight = 0;
    ASSERT_EQ(Render(), EPhotoRender::Colour);
    EXPECT_EQ(m_pDraw->m_uiHeight, unsigned(c_nHeight));
}

TEST_F(PhotoRenderGl, AFileIsWrittenOnlyWhereItCanBeAndReadsBackAtItsSize)
{
    dvtest::TempDir cDir;
    ASSERT_EQ(Render(), EPhotoRender::DepthOnly);
    ASSERT_EQ(Render(c_nWidth, c_nHeight, false), EPhotoRender::Colour);
    std::string strError;
    const std::string strMissing = cDir.Path() + "/no/such/folder/photo.png";
    EXPECT_FALSE(m_cRenderer.Save(m_sSettings, strMissing, strError));
    EXPECT_NE(strError.find(strMissing), std::string::npos) << strError;
    strError.clear();
    EXPECT_FALSE(m_cRenderer.Save(m_sSettings, cDir.Path() + "/photo", strError));
    EXPECT_NE(strError.find("no extension"), std::string::npos) << strError;
    strError.clear();
    EXPECT_FALSE(m_cRenderer.Save(m_sSettings, cDir.Path() + "/photo.xyz", strError));
    EXPECT_NE(strError.find("\".xyz\""), std::string::npos) << strError;

    const std::string strFile = cDir.Path() + "/photo.png";
    strError.clear();
    ASSERT_TRUE(m_cRenderer.Save(m_sSettings, strFile, strError)) << strError;
    const QImage cRead(QString::fromStdString(strFile));
    ASSERT_EQ(cRead.size(), QSize(c_nWidth, c_nHeight));
    // The file's top row is the preview's top row.
    const BitmapPtr pPreview(m_cRenderer.Process(m_sSettings, true));
    const QImage cPreview = PreviewImage(pPreview.get());
    EXPECT_EQ(
        dvtest::GlReferenceImage::DifferingPixels(cRead.convertToFormat(QImage::Format_RGB888), cPreview, 0),
        0);
}
