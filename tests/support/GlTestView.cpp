/*
 * Turns Qt paint and input events into calls on one of two targets, a camera or a projection, and
 * offers helpers that send such input and draw a box to look at. The constructors set one target
 * at most, so in each handler no more than one of the two pointer checks passes. Every mouse and
 * wheel handler first runs TakeEvent, which refreshes the shared mouse record that the target is
 * then given. Handlers only schedule a repaint; paintGL does the drawing and refreshes the camera
 * record and the paint count, which ShowAndWait polls.
 */
#include "tests/support/GlTestView.h"

#include "tests/support/TestSysApp.h"

#include "framework/Orl3dCamera.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTest>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>

namespace dvtest
{
namespace
{
// A paint or an exposure that has not come by then will not come.
constexpr int c_nWaitMs = 10000;

// Buttons without a counterpart, and the Qt::NoButton that move and wheel events pass, come out as
// MOUSE_BUTTON_NONE.
OrlMouseState::EMouseButtonType ButtonOf(Qt::MouseButton eButton)
{
    switch (eButton)
    {
        case Qt::LeftButton:
            return OrlMouseState::MOUSE_BUTTON_LEFT;
        case Qt::MiddleButton:
            return OrlMouseState::MOUSE_BUTTON_MIDDLE;
        case Qt::RightButton:
            return OrlMouseState::MOUSE_BUTTON_RIGHT;
        default:
            return OrlMouseState::MOUSE_BUTTON_NONE;
    }
}
} // namespace

// The cast picks the camera overload, since a bare nullptr would fit both constructors. A
// delegating constructor may not initialise members itself, so the projection is set in the body.
GlTestView::GlTestView(GlTestProjection* pProjection,
                       std::function<void(const OrlCameraDescription&)> fnScene)
    : GlTestView(static_cast<Orl3dCamera*>(nullptr), std::move(fnScene))
{
    m_pProjection = pProjection;
}

void GlTestView::SetActive(bool bActive)
{
    m_bActive = bActive;
    update();
}

GlTestView::GlTestView(Orl3dCamera* pCamera, std::function<void(const OrlCameraDescription&)> fnScene)
    : m_pCamera(pCamera), m_fnScene(std::move(fnScene))
{
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    cFormat.setDepthBufferSize(24);
    // The outlines of the selection and of the hovered object are drawn through the stencil.
    cFormat.setStencilBufferSize(8);
    // The format has to be set before the widget is first shown, because its context is created
    // from it then.
    setFormat(cFormat);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

GlTestView::~GlTestView()
{
    // The buttons this view recorded are not held any more.
    for (auto eButton : {OrlMouseState::MOUSE_BUTTON_LEFT, OrlMouseState::MOUSE_BUTTON_MIDDLE,
                         OrlMouseState::MOUSE_BUTTON_RIGHT})
    {
        // The services outlive the view, so a button left down by a test that ends in mid-drag
        // would still count as held in the next one.
        SysApp().SetMouseButtonDown(eButton, false);
    }
}

bool GlTestView::ShowAndWait(int nWidth, int nHeight)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        m_strError = "no widget application: a GlTestView needs the widget drawing tests' main";
        return false;
    }
    resize(nWidth, nHeight);
    show();
    QElapsedTimer cTimer;
    cTimer.start();
    // The window is exposed and painted only while events are processed, so the loop has to pump
    // them rather than sleep.
    while ((!isVisible() || !isValid() || m_nPaints == 0) && cTimer.elapsed() < c_nWaitMs)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The causes are asked in order: without a context there is no paint either, so the missing
    // context is reported first.
    if (!isValid() || context() == nullptr)
        m_strError = "the view has no OpenGL context (is DISPLAY set to a running X server?)";
    else if (m_nPaints == 0)
        m_strError = "the shown view was never painted";
    else if (width() != nWidth || height() != nHeight)
        m_strError = "the view did not get the asked size";
    return m_strError.empty();
}

QImage GlTestView::Grab()
{
    // The grab runs paintGL again, so it also renews Record() and raises Paints() by itself.
    return grabFramebuffer();
}

void GlTestView::initializeGL() {}

void GlTestView::paintGL()
{
    // Widget sizes are in logical pixels and the framebuffer in device pixels: a width of 100 at a
    // ratio of 2 needs a viewport of 200.
    const int nWidth = static_cast<int>(width() * devicePixelRatioF());
    const int nHeight = static_cast<int>(height() * devicePixelRatioF());
    glViewport(0, 0, nWidth, nHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_pProjection != nullptr)
    {
        m_pProjection->Prepare(static_cast<unsigned int>(nWidth), static_cast<unsigned int>(nHeight));
        // Copied after Prepare, which fills it, and before the scene, which reads it. It is copied
        // again after Finish so that Record() answers the state at the end of the pass.
        m_cRecord = m_pProjection->Record();
        glEnable(GL_DEPTH_TEST);
        if (m_fnScene)
        {
            m_fnScene(m_cRecord);
        }
        m_pProjection->Finish(m_bActive);
        m_cRecord = m_pProjection->Record();
        ++m_nPaints;
        return;
    }
    if (m_pCamera != nullptr)
    {
        m_pCamera->SetupCamera(&m_cRecord);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The cast keeps the division from being one of integers: 300 x 200 gives 1.5, not 1. A height
    // of zero falls back to 1.0.
    gluPerspective(m_cRecord.m_fFieldOfView, nHeight > 0 ? double(nWidth) / nHeight : 1.0,
                   m_cRecord.m_fNearPlane, m_cRecord.m_fFarPlane);
    glMatrixMode(GL_MODELVIEW);
    // Loaded unchanged as the model view, so despite its name the matrix is used to take world
    // points into the camera's space.
    glLoadMatrixf(m_cRecord.m_matCameraToWorld.Data());
    glEnable(GL_DEPTH_TEST);
    if (m_fnScene)
    {
        m_fnScene(m_cRecord);
    }
    ++m_nPaints;
}

void GlTestView::TakeEvent(const QPoint& cPosition, Qt::MouseButtons eButtons, Qt::MouseButton eEventButton)
{
    m_cMouse.SetCoords(
        OrlVec2(static_cast<float>(cPosition.x()), static_cast<float>(height() - cPosition.y())));
    m_cMouse.SetViewSize(width(), height());
    // All three buttons are set from the event's held state, not just the one that changed. When
    // the left is released while the right stays down, left is recorded as up, right as down, and
    // the event button is left.
    for (Qt::MouseButton eButton : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
    {
        const bool bDown = (eButtons & eButton) != 0;
        m_cMouse.SetButtonDown(ButtonOf(eButton), bDown);
        SysApp().SetMouseButtonDown(ButtonOf(eButton), bDown);
    }
    m_cMouse.SetEventButton(ButtonOf(eEventButton));
}

void GlTestView::mousePressEvent(QMouseEvent* pEvent)
{
    TakeEvent(pEvent->pos(), pEvent->buttons(), pEvent->button());
    // The first move after the press measures its motion from here.
    m_vecLast = m_cMouse.GetCoords();
    if (m_pProjection != nullptr)
    {
        m_bActive = true;
        m_pProjection->Press(ButtonOf(pEvent->button()), m_cMouse.GetX(), m_cMouse.GetY(), m_cMouse);
        update();
    }
    if (m_pCamera != nullptr)
    {
        m_pCamera->MouseButtonPress(m_cMouse);
    }
}

void GlTestView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    TakeEvent(pEvent->pos(), pEvent->buttons(), pEvent->button());
    m_vecLast = m_cMouse.GetCoords();
    if (m_pProjection != nullptr)
    {
        m_pProjection->Release(ButtonOf(pEvent->button()), m_cMouse.GetX(), m_cMouse.GetY(), m_cMouse);
    }
    if (m_pCamera != nullptr)
    {
        m_pCamera->MouseButtonRelease(m_cMouse);
    }
}

void GlTestView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    TakeEvent(pEvent->pos(), pEvent->buttons(), pEvent->button());
    if (m_pProjection != nullptr)
    {
        // The second press of a double click: the release that follows must find the button down.
        m_vecLast = m_cMouse.GetCoords();
        m_pProjection->Press(ButtonOf(pEvent->button()), m_cMouse.GetX(), m_cMouse.GetY(), m_cMouse);
    }
    if (m_pCamera != nullptr)
    {
        // A camera has a call of its own for the second press, where a projection gets another
        // Press.
        m_pCamera->MouseButtonDoublePress(m_cMouse);
    }
}

void GlTestView::mouseMoveEvent(QMouseEvent* pEvent)
{
    TakeEvent(pEvent->pos(), pEvent->buttons(), Qt::NoButton);
    // Both positions have y growing upward, so a move from widget point (10, 10) to (13, 6) gives
    // the motion (3, 4).
    const OrlVec2 vecMotion = m_cMouse.GetCoords() - m_vecLast;
    m_vecLast = m_cMouse.GetCoords();
    bool bMoved = false;
    if (m_pProjection != nullptr)
    {
        bMoved = m_pProjection->Motion(m_cMouse.GetX(), m_cMouse.GetY(), static_cast<int>(vecMotion.x),
                                       static_cast<int>(vecMotion.y), m_cMouse);
    }
    if (m_pCamera != nullptr)
    {
        m_pCamera->MouseMotion(m_cMouse, vecMotion, bMoved);
    }
    if (bMoved)
    {
        update();
    }
}

void GlTestView::wheelEvent(QWheelEvent* pEvent)
{
    TakeEvent(pEvent->position().toPoint(), pEvent->buttons(), Qt::NoButton);
    if (m_pProjection != nullptr)
    {
        m_pProjection->Wheel(m_cMouse.GetX(), m_cMouse.GetY(), pEvent->angleDelta().y(), m_cMouse);
    }
    if (m_pCamera != nullptr)
    {
        m_pCamera->MouseWheelMotion(m_cMouse, static_cast<short>(pEvent->angleDelta().y()));
    }
    // Wheel calls report no movement here, so the view repaints after each one.
    update();
    pEvent->accept();
}

void DrawShadedBox(const OrlVec3& a, const OrlVec3& b, const float afColour[3])
{
    const float afShade[6] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    // With a below b on every axis, each face's corners run counter-clockwise seen from outside,
    // in the order +z, -z, -y, +y, -x, +x. Swapping a and b on a single axis reverses the winding.
    const OrlVec3 aavecFaces[6][4] = {
        {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}},
        {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}},
        {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}},
        {{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}},
        {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}},
        {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}},
    };
    glBegin(GL_QUADS);
    for (int nFace = 0; nFace < 6; ++nFace)
    {
        glColor3f(afColour[0] * afShade[nFace], afColour[1] * afShade[nFace], afColour[2] * afShade[nFace]);
        for (const OrlVec3& vec : aavecFaces[nFace])
            glVertex3f(vec.x, vec.y, vec.z);
    }
    glEnd();
}

void DragInView(QWidget* pView, Qt::MouseButton eButton, QPoint cFrom, int nDx, int nDy)
{
    QPoint cAt = cFrom;
    QTest::mousePress(pView, eButton, Qt::NoModifier, cAt);
    // The division rounds down, so steps can be longer than 10 pixels: a drag of (25, -10) takes 2
    // steps, to (12, -5) and (25, -10), and one of 19 pixels takes a single step.
    const int nSteps = std::max(1, std::max(std::abs(nDx), std::abs(nDy)) / 10);
    for (int i = 1; i <= nSteps; ++i)
    {
        // Counted from the start each time, so rounding does not add up and the last step lands
        // exactly on the full distance.
        const QPoint cNext = cFrom + QPoint(nDx * i / nSteps, nDy * i / nSteps);
        // The dragged button goes in as held, not as the cause of the event, because the view
        // reads held buttons from there. sendEvent delivers at once, so no steps are merged.
        QMouseEvent cMove(QEvent::MouseMove, cNext, pView->mapToGlobal(cNext), Qt::NoButton, eButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pView, &cMove);
        cAt = cNext;
    }
    QTest::mouseRelease(pView, eButton, Qt::NoModifier, cAt);
}

void WheelInView(QWidget* pView, QPoint cAt, int nDelta)
{
    // No button is passed as held, so a GlTestView that gets this records all three buttons as up,
    // even in the middle of a drag.
    QWheelEvent cWheel(QPointF(cAt), QPointF(pView->mapToGlobal(cAt)), QPoint(), QPoint(0, nDelta),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pView, &cWheel);
}
} // namespace dvtest
