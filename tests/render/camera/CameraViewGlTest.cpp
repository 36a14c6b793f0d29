#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlTestView.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlInputState.h"
#include "framework/OrlPrimitives.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using dvtest::SysApp;

namespace
{
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 120;
// Size of the pivot cross, small enough to stay inside a box.
constexpr float c_fPivotSize = 0.3f;

struct SBox
{
    OrlVec3 m_vecMin;
    OrlVec3 m_vecMax;
    float m_afColor[3];
};

// The fixed scene: a red box at the origin, a green one to +X, a blue one to +Y and a tall yellow one
// on the +X -Y side, on a floor from -3 to 3.
const SBox c_asScene[] = {
    {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.1f, 0.1f}},
    {{1.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}, {0.1f, 0.7f, 0.2f}},
    {{-0.5f, 1.5f, -0.5f}, {0.5f, 2.5f, 0.0f}, {0.2f, 0.3f, 0.9f}},
    {{1.5f, -2.5f, -0.5f}, {2.5f, -1.5f, 2.0f}, {0.9f, 0.8f, 0.1f}},
    {{-3.0f, -3.0f, -0.7f}, {3.0f, 3.0f, -0.5f}, {0.35f, 0.35f, 0.35f}},
};

void DrawBox(const SBox& sBox)
{
    dvtest::DrawShadedBox(sBox.m_vecMin, sBox.m_vecMax, sBox.m_afColor);
}

class CameraViewGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        Orl3dCamera::GetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        Orl3dCamera::SetReverseStates(false, false, false);
        m_pView = std::make_unique<dvtest::GlTestView>(&m_cCamera,
                                                       [this](const OrlCameraDescription&)
                                                       {
                                                           glDisable(GL_LIGHTING);
                                                           for (const SBox& sBox : c_asScene)
                                                           {
                                                               DrawBox(sBox);
                                                           }
                                                           m_cCamera.GetNavigation()->DrawPivot(c_fPivotSize);
                                                       });
        ASSERT_TRUE(m_pView->ShowAndWait(c_nWidth, c_nHeight)) << m_pView->Error();
        Frame();
    }

    void TearDown() override
    {
        m_pView.reset();
        Orl3dCamera::SetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        SysApp().Clear();
    }

    // Frames the scene's boxes around the red one, as a zoom-all does.
    void Frame()
    {
        m_cCamera.Zoom(OrlBox3(OrlVec3(-1.5f, -1.5f, -1.5f), OrlVec3(1.5f, 1.5f, 1.5f)), OrlVec3::kUnitX,
                       OrlVec3::kUnitZ, 1.0f);
    }

    QPoint Centre() const { return QPoint(c_nWidth / 2, c_nHeight / 2); }

    void Drag(Qt::MouseButton eButton, int nDx, int nDy)
    {
        dvtest::DragInView(m_pView.get(), eButton, Centre(), nDx, nDy);
    }

    void Wheel(int nDelta) { dvtest::WheelInView(m_pView.get(), Centre(), nDelta); }

    OrlMatrix4 Transform()
    {
        OrlMatrix4 mat;
        m_cCamera.GetTransform(mat);
        return mat;
    }
    OrlVec3 Look() { return CNavigation::LookOf(Transform()); }
    float Distance()
    {
        const OrlMatrix4 mat = Transform();
        return (m_cCamera.GetNavigation()->GetPivot() - OrlVec3(mat[12], mat[13], mat[14])).Length();
    }

    // The brightest pixel of the 5 x 5 square at the image's centre, where the pivot cross crosses.
    static QColor BrightestAtCentre(const QImage& cImage)
    {
        QColor cBest(0, 0, 0);
        for (int y = c_nHeight / 2 - 2; y <= c_nHeight / 2 + 2; ++y)
        {
            for (int x = c_nWidth / 2 - 2; x <= c_nWidth / 2 + 2; ++x)
            {
                const QColor c = cImage.pixelColor(x, y);
                if (c.green() + c.blue() > cBest.green() + cBest.blue())
                {
                    cBest = c;
                }
            }
        }
        return cBest;
    }

    C3dCamera m_cCamera;
    std::unique_ptr<dvtest::GlTestView> m_pView;

private:
    bool m_abReverse[3] = {false, false, false};
};
} // namespace

TEST_F(CameraViewGlTest, ALeftDragOrbitsTheBoxesAboutThePivot)
{
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/framed", 2, 20).Matches(m_pView->Grab()));
    const float fHeading = std::atan2(Look().y, Look().x) * 57.295776f;
    const float fDistance = Distance();
    // 100 pixels to the right in scheme 0: 50 degrees about +Z.
    Drag(Qt::LeftButton, 100, 0);
    EXPECT_NEAR(std::atan2(Look().y, Look().x) * 57.295776f - fHeading, -50.0f, 1e-3f);
    EXPECT_NEAR(Distance(), fDistance, 1e-4f);
    EXPECT_VEC3_NEAR(m_cCamera.GetNavigation()->GetPivot(), OrlVec3::kZero, 1e-6f);
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/after_orbit", 2, 20).Matches(m_pView->Grab()));
}

TEST_F(CameraViewGlTest, AMiddleDragPansAndAWheelNotchDolliesTwelvePercent)
{
    const OrlVec3 vecLook = Look();
    Drag(Qt::MiddleButton, 30, 0);
    EXPECT_VEC3_NEAR(Look(), vecLook, 1e-5f);
    const OrlVec3 vecPivot = m_cCamera.GetNavigation()->GetPivot();
    EXPECT_GT(vecPivot.Length(), 0.1f);
    // Dragging right moves the scene right: the pivot goes to the camera's left.
    EXPECT_LT(vecPivot.Dot(Transform().Column(0)), 0.0f);

    Frame();
    const float fDistance = Distance();
    Wheel(-120);
    EXPECT_NEAR(Distance(), fDistance * 0.88f, 1e-4f);
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/after_notch", 2, 20).Matches(m_pView->Grab()));
    Wheel(120);
    EXPECT_NEAR(Distance(), fDistance * 0.88f * 1.12f, 1e-4f);
}

TEST_F(CameraViewGlTest, ThePivotCrossIsFaintBehindABoxAndFullInFront)
{
    // The pivot inside the red box: the cross shows through at a tenth.
    const QColor cBehind = BrightestAtCentre(m_pView->Grab());
    // Where the three lines cross they add up to about a quarter.
    EXPECT_LT(cBehind.green(), 128) << cBehind.name().toStdString();
    EXPECT_GT(cBehind.green(), 20) << cBehind.name().toStdString();
    // The pivot moved out of the box towards the camera: the cross is drawn in full.
    m_cCamera.GetNavigation()->SetTargetPivot(-Look() * 1.2f);
    const QColor cInFront = BrightestAtCentre(m_pView->Grab());
    EXPECT_GT(cInFront.green(), 240) << cInFront.name().toStdString();
    EXPECT_GT(cInFront.blue(), 240) << cInFront.name().toStdString();
}

TEST_F(CameraViewGlTest, SchemeOneOrbitsOnlyWithTheScriptedAlt)
{
    // In scheme 1 a left drag orbits only while Alt is held; the modifier comes from the services.
    SysApp().SetControlScheme(1);
    const OrlMatrix4 matBefore = Transform();
    Drag(Qt::LeftButton, 100, 0);
    // Nothing moves; the transform is only rebuilt.
    EXPECT_MAT4_NEAR(Transform(), matBefore, 1e-5f);
    const float fHeading = std::atan2(Look().y, Look().x) * 57.295776f;
    SysApp().SetModifiers(false, false, true);
    Drag(Qt::LeftButton, 100, 0);
    EXPECT_NEAR(std::atan2(Look().y, Look().x) * 57.295776f - fHeading, -50.0f, 1e-3f);
    // The buttons the view recorded are released with the drag.
    EXPECT_FALSE(SysApp().IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
}
