#pragma once
// Drives a projection as the display system does for one view, for the shown test view
// (tests/support/GlTestView): the grid and the camera record of the viewport, the calls of a frame in
// their order (SetProjectionDimensions, PrepareToRender, the scene, the view's viewport set again,
// PostRender, DrawOverlay with the label shown) and the mouse routing (presses and releases of the left and middle buttons, motion with the
// motion scale set first, the wheel; motion and wheel withheld from a locked view, which only learns the
// position). PerspectiveViewFixture shows such a view of a small box scene.

#include "render/camera/C3dCamera.h"
#include "render/camera/CFrustumView.h"
#include "render/camera/CNavigation.h"
#include "render/camera/CProjection.h"
#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlTestView.h"
#include "tests/support/TestSysApp.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace dvtest
{
class ProjectionDriver : public GlTestProjection
{
public:
    ProjectionDriver() = default;

    // Installs the projection, made on this driver's grid and record.
    template <class TProjection>
    TProjection* Make()
    {
        auto pProjection = std::make_unique<TProjection>(&m_cGrid, &m_cRecord);
        TProjection* pResult = pProjection.get();
        m_pProjection = std::move(pProjection);
        return pResult;
    }

    CProjection* Projection() const { return m_pProjection.get(); }
    CViewGrid& Grid() { return m_cGrid; }
    OrlCameraDescription& MutableRecord() { return m_cRecord; }
    // The motion scale handed to the projection before every drag.
    void SetMotionScale(float fScale) { m_fMotionScale = fScale; }

    void Prepare(unsigned int uiWidth, unsigned int uiHeight) override
    {
        glGetIntegerv(GL_VIEWPORT, m_aiViewport);
        m_pProjection->SetProjectionDimensions(uiWidth, uiHeight);
        m_pProjection->PrepareToRender(false);
    }
    const OrlCameraDescription& Record() const override { return m_cRecord; }
    void Finish(bool bActive) override
    {
        // The view's whole viewport again, which a projection may have narrowed to its frame.
        glViewport(m_aiViewport[0], m_aiViewport[1], m_aiViewport[2], m_aiViewport[3]);
        m_pProjection->PostRender();
        m_pProjection->DrawOverlay(bActive, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), true);
    }
    void Press(OrlMouseState::EMouseButtonType eButton, int nX, int nY, const OrlMouseState& cMouse) override
    {
        if (eButton == OrlMouseState::MOUSE_BUTTON_LEFT)
            m_pProjection->LeftMouseDown(nX, nY, cMouse, true, false);
        else if (eButton == OrlMouseState::MOUSE_BUTTON_MIDDLE)
            m_pProjection->MiddleMouseDown(nX, nY, cMouse, true);
    }
    void Release(OrlMouseState::EMouseButtonType eButton, int nX, int nY,
                 const OrlMouseState& cMouse) override
    {
        if (eButton == OrlMouseState::MOUSE_BUTTON_LEFT)
            m_pProjection->LeftMouseUp(nX, nY, cMouse, true);
        else if (eButton == OrlMouseState::MOUSE_BUTTON_MIDDLE)
            m_pProjection->MiddleMouseUp(nX, nY, cMouse, true);
    }
    bool Motion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse) override
    {
        if (m_pProjection->IsLocked())
        {
            m_pProjection->UpdateMousePosition(nX, nY);
            return false;
        }
        m_pProjection->SetMotionScale(m_fMotionScale);
        bool bMoved = false;
        m_pProjection->MouseMotion(nX, nY, nDx, nDy, cMouse, true, bMoved);
        return bMoved;
    }
    void Wheel(int nX, int nY, int nDelta, const OrlMouseState& cMouse) override
    {
        if (!m_pProjection->IsLocked())
            m_pProjection->MouseWheelMotion(nX, nY, nDelta, cMouse, true);
    }

private:
    CViewGrid m_cGrid;
    OrlCameraDescription m_cRecord;
    std::unique_ptr<CProjection> m_pProjection;
    float m_fMotionScale = 1.0f;
    GLint m_aiViewport[4] = {0, 0, 0, 0};
};
} // namespace dvtest

namespace dvtest
{
// A shown 160 x 120 view looking through a perspective projection at boxes standing on the ground (z = 0):
// a red one at the origin, a green one to +X, a blue one to +Y and a tall yellow one on the +X -Y side,
// framed as a zoom-all frames them. The program's font is built in the view's context for the test and
// deleted there afterwards.
class PerspectiveViewFixture : public testing::Test
{
protected:
    static constexpr int c_nWidth = 160;
    static constexpr int c_nHeight = 120;

    void SetUp() override
    {
        SysApp().Clear();
        Orl3dCamera::GetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        Orl3dCamera::SetReverseStates(false, false, false);
        m_pPerspective = m_cDriver.Make<CPerspective>();
        m_pView =
            std::make_unique<GlTestView>(&m_cDriver, [this](const OrlCameraDescription&) { DrawScene(); });
        ASSERT_TRUE(m_pView->ShowAndWait(c_nWidth, c_nHeight)) << m_pView->Error();
        m_pView->makeCurrent();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pView->doneCurrent();
        Frame();
    }

    void TearDown() override
    {
        if (m_pView != nullptr)
        {
            m_pView->makeCurrent();
            OrlTextureText::DestroyFont();
            m_pView->doneCurrent();
            m_pView.reset();
        }
        Orl3dCamera::SetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        SysApp().Clear();
    }

    // The extents of the boxes, framed from the default view.
    void Frame()
    {
        m_pPerspective->SetExtents(OrlBox3(OrlVec3(-0.5f, -2.5f, 0.0f), OrlVec3(2.5f, 2.5f, 2.0f)));
        m_pPerspective->ZoomAll(OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    }

    void SetDrawsBoxes(bool bDraws) { m_bDrawsBoxes = bDraws; }

    C3dCamera& Camera() const { return *static_cast<C3dCamera*>(m_pPerspective->GetCamera()); }
    OrlMatrix4 Transform() const
    {
        OrlMatrix4 mat;
        Camera().GetTransform(mat);
        return mat;
    }

    // Counts the pixels of the image's rectangle within 12 of the colour on every channel.
    static int CountNear(const QImage& cImage, const QRect& cArea, QColor cColor)
    {
        int nCount = 0;
        for (int y = cArea.top(); y <= cArea.bottom(); ++y)
        {
            for (int x = cArea.left(); x <= cArea.right(); ++x)
            {
                const QColor c = cImage.pixelColor(x, y);
                if (std::abs(c.red() - cColor.red()) <= 12 && std::abs(c.green() - cColor.green()) <= 12 &&
                    std::abs(c.blue() - cColor.blue()) <= 12)
                {
                    ++nCount;
                }
            }
        }
        return nCount;
    }
    // The brightest pixel of the image's rectangle (by the sum of its channels).
    static QColor BrightestIn(const QImage& cImage, const QRect& cArea)
    {
        QColor cBest(0, 0, 0);
        for (int y = cArea.top(); y <= cArea.bottom(); ++y)
        {
            for (int x = cArea.left(); x <= cArea.right(); ++x)
            {
                const QColor c = cImage.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() > cBest.red() + cBest.green() + cBest.blue())
                    cBest = c;
            }
        }
        return cBest;
    }
    // The label's band: the top 16 rows from the left edge.
    static QRect LabelBand() { return QRect(0, 0, 100, 16); }

    ProjectionDriver m_cDriver;
    CPerspective* m_pPerspective = nullptr;
    std::unique_ptr<GlTestView> m_pView;

private:
    void DrawScene() const
    {
        if (!m_bDrawsBoxes)
            return;
        struct SBox
        {
            OrlVec3 m_vecMin;
            OrlVec3 m_vecMax;
            float m_afColor[3];
        };
        static const SBox c_asBoxes[] = {
            {{-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}, {0.8f, 0.1f, 0.1f}},
            {{1.5f, -0.5f, 0.0f}, {2.5f, 0.5f, 1.0f}, {0.1f, 0.7f, 0.2f}},
            {{-0.5f, 1.5f, 0.0f}, {0.5f, 2.5f, 0.5f}, {0.2f, 0.3f, 0.9f}},
            {{1.5f, -2.5f, 0.0f}, {2.5f, -1.5f, 2.0f}, {0.9f, 0.8f, 0.1f}},
        };
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        for (const SBox& sBox : c_asBoxes)
            DrawShadedBox(sBox.m_vecMin, sBox.m_vecMax, sBox.m_afColor);
    }

    bool m_bDrawsBoxes = true;
    bool m_abReverse[3] = {false, false, false};
};
} // namespace dvtest
