/*
 * Renders a CAxis into a small window and judges the picture by its pixels: where the tripod sits,
 * how it scales and turns, and when it must stay invisible. The fixture makes the window's GL
 * context current, loads the font and then sets up the axis. Draw() clears, draws and records the
 * GL error; its image goes to LitBounds() for the position or to Centroid() for the direction of a
 * coloured axis. Tests vary the camera, the selection, the display scaling or the installed
 * application object, and the last two are put back afterwards.
 */
#define GL_GLEXT_PROTOTYPES
#include "scene/CAxis.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The expected x ranges in the tests (203 to 267, and 86 to 215 when scaled) are worked out by
// hand from this width; the y ranges count from the top edge.
constexpr int c_nWidth = 320;
constexpr int c_nHeight = 240;

// A camera over the whole window looking along +Y with +Z up: X points right and Z up in the view.
OrlCameraDescription Camera()
{
    OrlCameraDescription cCamera;
    cCamera.m_vecLook = OrlVec3(0.0f, 1.0f, 0.0f);
    cCamera.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    cCamera.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
    cCamera.m_aiViewport[2] = c_nWidth;
    cCamera.m_aiViewport[3] = c_nHeight;
    cCamera.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_ALL;
    return cCamera;
}

// A camera that shows all three axes: looking down at the origin from the front right.
OrlCameraDescription ObliqueCamera()
{
    // The three vectors are perpendicular unit vectors with right x look = up, as in Camera().
    // With s = 0.577, up comes to (-0.41, 0.41, 0.82). On screen X and Y therefore both run to the
    // right, X sloping down and Y sloping up, while Z goes straight up.
    OrlCameraDescription cCamera = Camera();
    const float s = 1.0f / std::sqrt(3.0f);
    cCamera.m_vecLook = OrlVec3(-s, s, -s);
    cCamera.m_vecRight = OrlVec3(std::sqrt(0.5f), std::sqrt(0.5f), 0.0f);
    cCamera.m_vecUp = OrlVec3(-s * std::sqrt(0.5f), s * std::sqrt(0.5f), 2.0f * s * std::sqrt(0.5f));
    return cCamera;
}

// The grey has three equal channels, which keeps it out of Centroid(), where one channel must lead
// by more than 40.
void ClearToBackground()
{
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The bounds (x, y from the top left) of the pixels that differ from the background; empty (x0 > x1)
// when none do.
struct SBounds
{
    // The first differing pixel replaces all four starting values. Both ends are inclusive: a
    // single pixel at x = 5 gives 5 and 5, which is not empty, and m_nX1 - m_nX0 is the width less
    // one.
    int m_nX0 = std::numeric_limits<int>::max();
    int m_nY0 = std::numeric_limits<int>::max();
    int m_nX1 = -1;
    int m_nY1 = -1;
    bool IsEmpty() const { return m_nX1 < m_nX0; }
};

// Reads the background from the bottom-left pixel, so it does not depend on how the display rounds
// 0.2. This holds only while nothing is drawn in that corner; the tripod sits near the upper
// right.
SBounds LitBounds(const QImage& cImage)
{
    // The mask drops alpha, so only red, green and blue decide whether a pixel differs.
    const QRgb uiBackground = cImage.pixel(0, cImage.height() - 1) & 0xFFFFFFu;
    SBounds sBounds;
    for (int y = 0; y < cImage.height(); ++y)
    {
        for (int x = 0; x < cImage.width(); ++x)
        {
            if ((cImage.pixel(x, y) & 0xFFFFFFu) == uiBackground)
                continue;
            sBounds.m_nX0 = std::min(sBounds.m_nX0, x);
            sBounds.m_nY0 = std::min(sBounds.m_nY0, y);
            sBounds.m_nX1 = std::max(sBounds.m_nX1, x);
            sBounds.m_nY1 = std::max(sBounds.m_nY1, y);
        }
    }
    return sBounds;
}

// The mean position (x, y from the top left) of the pixels where channel nChannel (0 red, 1 green,
// 2 blue) clearly outweighs the other two; (-1, -1) when there are none.
void Centroid(const QImage& cImage, int nChannel, float& fX, float& fY)
{
    double dX = 0.0, dY = 0.0;
    int nCount = 0;
    for (int y = 0; y < cImage.height(); ++y)
    {
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QRgb uiPixel = cImage.pixel(x, y);
            const int aiChannel[3] = {qRed(uiPixel), qGreen(uiPixel), qBlue(uiPixel)};
            // The remainders pick the other two channels: for blue (2) they are 0 and 1. A pixel
            // (200, 60, 60) counts as red because 200 > 60 + 40, while any grey or white pixel
            // counts for no channel.
            const int nOther = std::max(aiChannel[(nChannel + 1) % 3], aiChannel[(nChannel + 2) % 3]);
            if (aiChannel[nChannel] > nOther + 40)
            {
                dX += x;
                dY += y;
                ++nCount;
            }
        }
    }
    fX = nCount > 0 ? static_cast<float>(dX / nCount) : -1.0f;
    fY = nCount > 0 ? static_cast<float>(dY / nCount) : -1.0f;
}

// An application that is taking a screenshot or rendering a beauty image.
class CCapturingSysApp : public dvtest::TestSysApp
{
public:
    CCapturingSysApp(bool bScreenShot, bool bBeauty) : m_bScreenShot(bScreenShot), m_bBeauty(bBeauty) {}
    bool IsTakingScreenShot() override { return m_bScreenShot; }
    bool IsBeautyRender() override { return m_bBeauty; }

private:
    bool m_bScreenShot;
    bool m_bBeauty;
};

class AxisGl : public testing::Test
{
protected:
    void SetUp() override
    {
        // After a fatal failure here gtest skips the test body but still runs TearDown, where
        // m_pAxis may be null; reset() accepts that.
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        // The font's texture belongs to the window's context: each test builds it anew.
        OrlTextureText::DestroyFont();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_APP_DATA_SOURCE_DIR) + "/DejaVuSans.fnt", strReason))
            << strReason;
        m_pAxis = std::make_unique<CAxis>(nullptr);
        m_pAxis->InitOpenGL();
        // Cleared last, so that messages logged while the font and the axis were set up do not
        // count against a test that looks for "<error>".
        dvtest::SysApp().Clear();
    }
    void TearDown() override
    {
        // The context has to be current before the axis and the font go, since what they release
        // belongs to it.
        m_cHost.MakeCurrent();
        m_pAxis.reset();
        OrlTextureText::DestroyFont();
        dvtest::SysApp().SetDisplayScaling(1.0f);
    }

    // Draws one frame on a fresh background and returns it. The viewport set here spans the whole
    // window whatever viewport cCamera holds, so a test can hand in an odd camera viewport without
    // changing the image size.
    QImage Draw(const OrlCameraDescription& cCamera, bool bSecondPass = false)
    {
        return m_cHost.Draw(
            [&]
            {
                ClearToBackground();
                glViewport(0, 0, c_nWidth, c_nHeight);
                m_pAxis->Draw3D(0, false, &cCamera, bSecondPass);
                // Read inside the callback, right after drawing, and stored anew by each Draw(); a
                // test must check it before it draws again.
                m_nError = glGetError();
            });
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    std::unique_ptr<CAxis> m_pAxis;
    GLenum m_nError = GL_NO_ERROR;
};
} // namespace

TEST_F(AxisGl, TheTripodSitsInItsSquareNearTheViewsUpperRightCorner)
{
    const QImage cImage = Draw(ObliqueCamera());
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_EQ(m_nError, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(dvtest::SysApp().Contains("<error>"));
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/axis_tripod", 2, 0).Matches(cImage));

    // The square of 65 pixels: left at 320 - 130 + 13, bottom at 240 - 65 - 16 (16 to 81 from the top).
    const SBounds sBounds = LitBounds(cImage);
    ASSERT_FALSE(sBounds.IsEmpty());
    // The bounds are inclusive: 65 columns from 203 end at 203 + 64 = 267, and 65 rows from 16 end
    // at 80.
    EXPECT_GE(sBounds.m_nX0, 203);
    EXPECT_LE(sBounds.m_nX1, 267);
    EXPECT_GE(sBounds.m_nY0, 16);
    EXPECT_LE(sBounds.m_nY1, 80);
    // Lines of 0.28 and letters at 0.36 seen from 3.1 with 20 degrees span a good part of it.
    EXPECT_GT(sBounds.m_nX1 - sBounds.m_nX0, 15);
    // More height than width is asked for because Z rises by 0.82 of its length and X drops by
    // 0.41, while X and Y both reach only 0.71 to the right.
    EXPECT_GT(sBounds.m_nY1 - sBounds.m_nY0, 25);
}

TEST_F(AxisGl, TheTripodKeepsItsCornerAndGrowsWithTheDisplayScaling)
{
    dvtest::SysApp().SetDisplayScaling(2.0f);
    const SBounds sBounds = LitBounds(Draw(ObliqueCamera()));
    // 130 pixels: left at 320 - 260 + 26, 32 to 162 from the top.
    ASSERT_FALSE(sBounds.IsEmpty());
    EXPECT_GE(sBounds.m_nX0, 86);
    EXPECT_LE(sBounds.m_nX1, 215);
    EXPECT_GE(sBounds.m_nY0, 32);
    EXPECT_LE(sBounds.m_nY1, 161);
    // Twice the width asked for at scaling 1.
    EXPECT_GT(sBounds.m_nX1 - sBounds.m_nX0, 30);
}

TEST_F(AxisGl, TheTripodTurnsWithTheView)
{
    // Square centre: (203 + 32.5, 16 + 32.5).
    const float fCentreX = 235.5f, fCentreY = 48.5f;
    // Each Centroid() call overwrites both values, so the checks have to follow their own call.
    // Image y grows downwards, so "up" means a smaller fY.
    float fX = 0.0f, fY = 0.0f;
    // Seen from the front (looking along +Y, Z up): X to the right, Z up, Y into the screen.
    const QImage cFront = Draw(Camera());
    Centroid(cFront, 0, fX, fY);
    EXPECT_GT(fX, fCentreX + 5.0f);
    EXPECT_NEAR(fY, fCentreY, 4.0f);
    // Without blue pixels Centroid() returns (-1, -1), which would pass the fY check; the fX check
    // next to it then fails, as -1 is far from 235.5. The pair belongs together.
    Centroid(cFront, 2, fX, fY);
    EXPECT_LT(fY, fCentreY - 5.0f);
    EXPECT_NEAR(fX, fCentreX, 4.0f);

    // From above (looking down -Z with Y up): Y up, X to the right.
    OrlCameraDescription cTop = Camera();
    // The right vector stays (1, 0, 0) from Camera(), and right x look is again up: (1, 0, 0) x
    // (0, 0, -1) = (0, 1, 0).
    cTop.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    cTop.m_vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
    const QImage cAbove = Draw(cTop);
    Centroid(cAbove, 1, fX, fY);
    EXPECT_LT(fY, fCentreY - 5.0f);
    EXPECT_NEAR(fX, fCentreX, 4.0f);
    Centroid(cAbove, 0, fX, fY);
    EXPECT_GT(fX, fCentreX + 5.0f);
}

// Draws through the host directly, because the fixture's Draw() sets its own viewport and the GL
// state has to be read back inside the callback.
TEST_F(AxisGl, TheViewportAndDepthRangeAreTheViewsAfterwards)
{
    OrlCameraDescription cCamera = Camera();
    cCamera.m_aiViewport[0] = 10;
    cCamera.m_aiViewport[1] = 20;
    cCamera.m_aiViewport[2] = 150;
    cCamera.m_aiViewport[3] = 120;
    for (const bool bDepthTest : {false, true})
    {
        SCOPED_TRACE(bDepthTest ? "depth test on" : "depth test off");
        GLint aiViewport[4] = {};
        GLfloat afDepthRange[2] = {};
        GLboolean bDepthAfter = GL_FALSE;
        m_cHost.Draw(
            [&]
            {
                ClearToBackground();
                // Values that match neither the camera's viewport nor the depth range 0 to 1.
                // Putting back what was set before would fail below: the viewport must end as (10,
                // 20, 150, 120), the camera's.
                glViewport(1, 2, 3, 4);
                glDepthRange(0.25, 0.5);
                if (bDepthTest)
                    glEnable(GL_DEPTH_TEST);
                else
                    glDisable(GL_DEPTH_TEST);
                m_pAxis->Draw3D(0, false, &cCamera, false);
                glGetIntegerv(GL_VIEWPORT, aiViewport);
                glGetFloatv(GL_DEPTH_RANGE, afDepthRange);
                bDepthAfter = glIsEnabled(GL_DEPTH_TEST);
                m_nError = glGetError();
                // Keeps the depth test of the second round from outlasting the frame.
                glDisable(GL_DEPTH_TEST);
            });
        EXPECT_EQ(m_nError, static_cast<GLenum>(GL_NO_ERROR));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(aiViewport[i], cCamera.m_aiViewport[i]) << i;
        EXPECT_EQ(afDepthRange[0], 0.0f);
        EXPECT_EQ(afDepthRange[1], 1.0f);
        // Unlike the viewport, the depth test must come back as the caller had it; running both
        // cases rules out a draw that ends with one fixed setting.
        EXPECT_EQ(bDepthAfter == GL_TRUE, bDepthTest);
    }
}

TEST_F(AxisGl, TheIconStyleAndSelectionDecideWhetherItShows)
{
    struct SCase
    {
        OrlCameraDescription::E3dIconStyle m_eStyle;
        bool m_bSelected;
        bool m_bShown;
    };
    const SCase asCases[] = {
        {OrlCameraDescription::ICON_STYLE_NONE, false, false},
        {OrlCameraDescription::ICON_STYLE_NONE, true, false},
        {OrlCameraDescription::ICON_STYLE_SELECTED, false, false},
        {OrlCameraDescription::ICON_STYLE_SELECTED, true, true},
        {OrlCameraDescription::ICON_STYLE_ALL, false, true},
        {OrlCameraDescription::ICON_STYLE_ALL, true, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(sCase.m_eStyle)) +
                     (sCase.m_bSelected ? " selected" : ""));
        OrlCameraDescription cCamera = ObliqueCamera();
        cCamera.m_e3dIconStyle = sCase.m_eStyle;
        // One axis serves all cases, so the selection is set in each, also to false; otherwise it
        // would carry over from the case before.
        m_pAxis->Select(sCase.m_bSelected);
        EXPECT_EQ(!LitBounds(Draw(cCamera)).IsEmpty(), sCase.m_bShown);
    }
}

TEST_F(AxisGl, NothingInSecondAndShadowPassesScreenshotsAndBeautyRenders)
{
    // The tripod test shows that this camera yields a picture in the first pass, so an empty image
    // here comes from the pass alone.
    EXPECT_TRUE(LitBounds(Draw(ObliqueCamera(), true)).IsEmpty());
    OrlCameraDescription cShadow = ObliqueCamera();
    cShadow.m_bShadowPass = true;
    EXPECT_TRUE(LitBounds(Draw(cShadow)).IsEmpty());

    OrlSysApp* pInstalled = OrlSysApp::m_pOrlSysApp;
    for (const bool bScreenShot : {true, false})
    {
        // Exactly one of the two flags is set in each round, so each has to suppress the axis by
        // itself.
        CCapturingSysApp cApp(bScreenShot, !bScreenShot);
        OrlSysApp::m_pOrlSysApp = &cApp;
        const QImage cImage = Draw(ObliqueCamera());
        // Put back before anything is checked: cApp ends with this round, and the global pointer
        // must not outlive it.
        OrlSysApp::m_pOrlSysApp = pInstalled;
        EXPECT_TRUE(LitBounds(cImage).IsEmpty()) << (bScreenShot ? "screenshot" : "beauty render");
    }
}

TEST_F(AxisGl, UnusableViewsDrawWhatTheyCanAndLeaveNoError)
{
    // The reference for the cases that still show: their bounds must equal it to the pixel, which
    // means the camera's near and far planes have no influence on the tripod's place or size.
    const SBounds sNormal = LitBounds(Draw(ObliqueCamera()));
    const float fInfinity = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* m_szName;
        float m_fNear;
        float m_fFar;
        int m_nWidth;
        int m_nHeight;
        bool m_bLookNaN;
        bool m_bShown;
    };
    const SCase asCases[] = {
        {"near plane 0", 0.0f, 100.0f, c_nWidth, c_nHeight, false, true},
        {"far plane infinite", 0.1f, fInfinity, c_nWidth, c_nHeight, false, true},
        {"far plane not a number", 0.1f, fNaN, c_nWidth, c_nHeight, false, true},
        {"far plane at the near plane", 0.1f, 0.1f, c_nWidth, c_nHeight, false, true},
        {"width 0", 0.1f, 100.0f, 0, c_nHeight, false, false},
        {"height 0", 0.1f, 100.0f, c_nWidth, 0, false, false},
        {"look vector not a number", 0.1f, 100.0f, c_nWidth, c_nHeight, true, false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        OrlCameraDescription cCamera = ObliqueCamera();
        cCamera.m_fNearPlane = sCase.m_fNear;
        cCamera.m_fFarPlane = sCase.m_fFar;
        cCamera.m_aiViewport[2] = sCase.m_nWidth;
        cCamera.m_aiViewport[3] = sCase.m_nHeight;
        if (sCase.m_bLookNaN)
            cCamera.m_vecLook = OrlVec3(fNaN, 0.0f, 0.0f);
        const QImage cImage = Draw(cCamera);
        EXPECT_EQ(m_nError, static_cast<GLenum>(GL_NO_ERROR));
        const SBounds sBounds = LitBounds(cImage);
        EXPECT_EQ(!sBounds.IsEmpty(), sCase.m_bShown);
        if (sCase.m_bShown)
        {
            // The tripod as with usable planes, in its square.
            EXPECT_EQ(sBounds.m_nX0, sNormal.m_nX0);
            EXPECT_EQ(sBounds.m_nX1, sNormal.m_nX1);
            EXPECT_EQ(sBounds.m_nY0, sNormal.m_nY0);
            EXPECT_EQ(sBounds.m_nY1, sNormal.m_nY1);
        }
    }
}
