/*
 * Draws a fan through a real GL context into a window of 200 by 220 and judges it by the pixels
 * that differ from the background. The fixture installs host callbacks that lead the fan to the
 * wind manager of an SWindOwner, builds the fan and sets up its GL state; Draw then clears to grey
 * before each picture. The tests change the clock and the display scaling of the shared
 * TestSysApp, so TearDown puts both back. GL_GLEXT_PROTOTYPES must be defined before GL/gl.h is
 * first included, or the extension functions are not declared.
 */
#define GL_GLEXT_PROTOTYPES
#include "scene/CFan.h"

#include "scene/CWindStateMgr.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int c_nWidth = 200;
// Leaves room for the two squares the overlay needs at the larger scaling tested: 2 x 97 = 194.
constexpr int c_nHeight = 220;

// A camera over the whole window, +Z up, looking down a little at the front of the fan (whose wind
// axis is +X) from its left.
OrlCameraDescription Camera()
{
    OrlCameraDescription cCamera;
    cCamera.m_vecLook = OrlVec3(-0.8f, 0.5f, -0.33f);
    cCamera.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    cCamera.m_vecRight = OrlVec3(0.5f, 0.8f, 0.0f);
    cCamera.m_aiViewport[2] = c_nWidth;
    cCamera.m_aiViewport[3] = c_nHeight;
    cCamera.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_ALL;
    return cCamera;
}

void ClearToBackground()
{
    glClearColor(0.6f, 0.6f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Whether any pixel of the rectangle (x, y from the top left) differs from the background.
bool AnyLit(const QImage& cImage, int nX0, int nY0, int nX1, int nY1)
{
    // The bottom left pixel serves as the background, as the overlay sits at the top right. Taking
    // it from the image avoids any assumption about how 0.6 is rounded to a byte.
    const QRgb uiBackground = cImage.pixel(0, cImage.height() - 1);
    for (int y = nY0; y < nY1; ++y)
    {
        for (int x = nX0; x < nX1; ++x)
        {
            // The mask drops the alpha byte, so only a difference in colour counts.
            if ((cImage.pixel(x, y) & 0xFFFFFFu) != (uiBackground & 0xFFFFFFu))
                return true;
        }
    }
    return false;
}

// Both images must have the same size: the loops follow a and read b at the same places.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int nDiffering = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
            nDiffering += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
    }
    return nDiffering;
}

// The fan of a stand-in model whose wind state manager the blades follow.
struct SWindOwner
{
    Dravolith::CWindStateMgr m_cManager{Dravolith::VFX};
};

class FanGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        CFan::SHost sHost;
        // The model pointer is really the address of an SWindOwner, so it may be used only by
        // casting it back like this.
        sHost.m_pWindStateMgr = [](CTreeModel* pModel)
        { return &reinterpret_cast<SWindOwner*>(pModel)->m_cManager; };
        // The host belongs to the class, not to one fan. It is set before the fan is built, and
        // TearDown replaces it with an empty one after the fan is gone.
        CFan::SetHost(sHost);
        m_pFan = std::make_unique<CFan>(reinterpret_cast<CTreeModel*>(&m_sOwner));
        dvtest::SysApp().Clear();
        m_cHost.MakeCurrent();
        m_pFan->InitOpenGL();
    }
    void TearDown() override
    {
        // Made current first, so that any GL call made while the fan is destroyed reaches this
        // context.
        m_cHost.MakeCurrent();
        m_pFan.reset();
        CFan::SetHost(CFan::SHost());
        dvtest::SysApp().SetTime(0.0);
        dvtest::SysApp().SetDisplayScaling(1.0f);
    }

    QImage Draw(const OrlCameraDescription& cCamera)
    {
        return m_cHost.Draw(
            [&]
            {
                ClearToBackground();
                m_pFan->Draw3D(0, false, &cCamera, false);
            });
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    SWindOwner m_sOwner;
    std::unique_ptr<CFan> m_pFan;
};
} // namespace

TEST_F(FanGl, TheOverlaySitsOneSquareBelowTheTopRightCorner)
{
    EXPECT_FALSE(dvtest::SysApp().Contains("<error>"));
    const QImage cImage = Draw(Camera());
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/fan_overlay", 2, 0).Matches(cImage));
    EXPECT_EQ(CFan::OverlaySize(), 65);
    // The square covers x from 135 to 200 and y from 65 to 130. The three checks after it cover
    // the rest of the window: left of it, above it and below it.
    EXPECT_TRUE(AnyLit(cImage, c_nWidth - 65, 65, c_nWidth, 130));
    EXPECT_FALSE(AnyLit(cImage, 0, 0, c_nWidth - 65, c_nHeight));
    EXPECT_FALSE(AnyLit(cImage, c_nWidth - 65, 0, c_nWidth, 65));
    EXPECT_FALSE(AnyLit(cImage, c_nWidth - 65, 130, c_nWidth, c_nHeight));

    // Nothing in the translucent pass, in a shadow pass or where the view shows no icons.
    OrlCameraDescription cShadow = Camera();
    cShadow.m_bShadowPass = true;
    OrlCameraDescription cNoIcons = Camera();
    cNoIcons.m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_SELECTED;
    for (const OrlCameraDescription* pCamera : {&cShadow, &cNoIcons})
        EXPECT_FALSE(AnyLit(Draw(*pCamera), 0, 0, c_nWidth, c_nHeight));
    const QImage cTranslucent = m_cHost.Draw(
        [&]
        {
            ClearToBackground();
            m_pFan->Draw3D(0, false, &cNoIcons, true);
        });
    EXPECT_FALSE(AnyLit(cTranslucent, 0, 0, c_nWidth, c_nHeight));
}

TEST_F(FanGl, TheOverlayFollowsTheDisplayScalingAndANearPlaneOfZero)
{
    dvtest::SysApp().SetDisplayScaling(1.5f);
    // 65 x 1.5 = 97.5, and the fraction is dropped.
    EXPECT_EQ(CFan::OverlaySize(), 97);
    OrlCameraDescription cCamera = Camera();
    cCamera.m_fNearPlane = 0.0f;
    const QImage cImage = Draw(cCamera);
    EXPECT_TRUE(AnyLit(cImage, c_nWidth - 97, 97, c_nWidth, 194));
    EXPECT_FALSE(AnyLit(cImage, 0, 0, c_nWidth - 97, c_nHeight));
    EXPECT_FALSE(AnyLit(cImage, c_nWidth - 97, 0, c_nWidth, 97));
    EXPECT_FALSE(AnyLit(cImage, c_nWidth - 97, 194, c_nWidth, c_nHeight));
}

TEST_F(FanGl, BladesTurnWithTheWindOnlyWhileItBlows)
{
    const QImage cStill = Draw(Camera());
    // Wind off: the blades stay, and the time of their last turn too.
    dvtest::SysApp().SetTime(0.05);
    Draw(Camera());
    EXPECT_EQ(m_pFan->GetBladeAngle(), 0.0f);

    m_pFan->GetProperty("Settings:Enabled")->SetAsBool(true);
    m_pFan->InvokeCalculate();
    m_sOwner.m_cManager.ForceStrength(0.5f);
    // The turn counts from time 0, not from the draw at 0.05 with the wind off: 900 x 0.5 x 0.1 =
    // 45 degrees. Had that draw moved the time on, only 22.5 would result.
    dvtest::SysApp().SetTime(0.1);
    const QImage cTurned = Draw(Camera());
    // 900 degrees a second at full strength, backwards.
    EXPECT_FLOAT_EQ(m_pFan->GetBladeAngle(), -45.0f);
    EXPECT_GT(DifferingPixels(cStill, cTurned), 20);
    // Views other than the first leave the blades alone.
    OrlCameraDescription cSecond = Camera();
    cSecond.m_nViewIndex = 1;
    // Had the second view turned the blades, the 0.2 seconds since the last turn would have added
    // another 90 degrees.
    dvtest::SysApp().SetTime(0.3);
    Draw(cSecond);
    EXPECT_FLOAT_EQ(m_pFan->GetBladeAngle(), -45.0f);
}
