#pragma once
// A shown OpenGL widget that looks through a camera, for tests (and later views) that drive a camera with
// real Qt input: a QOpenGLWidget as its own top-level window on the test display, with an OpenGL 2.1
// context, a depth buffer and an 8-bit stencil buffer. Each paint lets the camera fill the view's camera record (SetupCamera),
// loads a gluPerspective projection of the record's field of view and planes and the camera's view as
// the model view, and runs the test's scene function. Qt's mouse and wheel events become OrlMouseState
// records (y flipped to grow upward as height - y, the motion the difference to the last position, the
// view size set) and go to the camera; the buttons held are recorded in the test services, which answer
// the navigation's questions from them. A camera that moved asks for a repaint.
//
// A view may look through a projection instead (GlTestProjection): each paint then asks it for the
// matrices, runs the scene and lets it finish the view (its post-scene drawing and its overlay, told
// whether the view is active), and the mouse and wheel events go to it with view pixels whose origin is
// the bottom left, as the display system routes them. A press makes the view active.
//
// It needs the widget application of the drawing tests' main (the widgets GL support library).

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"

#include <QOpenGLWidget>

#include <functional>
#include <string>

class Orl3dCamera;
class QImage;

namespace dvtest
{
// What a view looks through when a projection draws it, in the display system's order of calls.
class GlTestProjection
{
public:
    virtual ~GlTestProjection() = default;
    // The view's size in pixels, then the GL matrices and the record of the pass.
    virtual void Prepare(unsigned int uiWidth, unsigned int uiHeight) = 0;
    // The record the last Prepare filled.
    virtual const OrlCameraDescription& Record() const = 0;
    // After the scene: the projection's post-scene drawing and its overlay.
    virtual void Finish(bool bActive) = 0;
    // Press and release of a button at view pixel (x, y), origin bottom left.
    virtual void Press(OrlMouseState::EMouseButtonType eButton, int nX, int nY,
                       const OrlMouseState& cMouse) = 0;
    virtual void Release(OrlMouseState::EMouseButtonType eButton, int nX, int nY,
                         const OrlMouseState& cMouse) = 0;
    // A drag by (dx, dy) pixels (y up); answers whether the camera moved.
    virtual bool Motion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse) = 0;
    virtual void Wheel(int nX, int nY, int nDelta, const OrlMouseState& cMouse) = 0;
};

class GlTestView : public QOpenGLWidget
{
public:
    // pCamera (not owned) looks into the view; fnScene draws the scene with the record of the pass.
    GlTestView(Orl3dCamera* pCamera, std::function<void(const OrlCameraDescription&)> fnScene);
    // The view looks through pProjection (not owned), which starts inactive.
    GlTestView(GlTestProjection* pProjection, std::function<void(const OrlCameraDescription&)> fnScene);
    ~GlTestView() override;

    // Whether a projection view draws as the active view.
    void SetActive(bool bActive);
    bool IsActive() const { return m_bActive; }

    // Shows the window at the size and waits until it is painted; false (Error() says why) when it
    // could not be shown with a context.
    bool ShowAndWait(int nWidth, int nHeight);
    const std::string& Error() const { return m_strError; }

    // Repaints now and answers the frame grabbed from the widget's framebuffer.
    QImage Grab();
    // The record of the last paint.
    const OrlCameraDescription& Record() const { return m_cRecord; }
    int Paints() const { return m_nPaints; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    // Fills m_cMouse from an event's position and buttons and records the buttons in the services.
    void TakeEvent(const QPoint& cPosition, Qt::MouseButtons eButtons, Qt::MouseButton eEventButton);

    Orl3dCamera* m_pCamera = nullptr;
    GlTestProjection* m_pProjection = nullptr;
    bool m_bActive = false;
    std::function<void(const OrlCameraDescription&)> m_fnScene;
    OrlCameraDescription m_cRecord;
    OrlMouseState m_cMouse;
    OrlVec2 m_vecLast{0.0f, 0.0f};
    int m_nPaints = 0;
    std::string m_strError;
};

// Draws the axis-aligned box from a to b in immediate mode, each of its six faces a little darker than
// the last so that edges show.
void DrawShadedBox(const OrlVec3& a, const OrlVec3& b, const float afColour[3]);
// As a person drags: presses the button at cFrom, moves by (dx, dy) widget pixels (y down) in steps of
// 10 pixels (at least one) and releases there.
void DragInView(QWidget* pView, Qt::MouseButton eButton, QPoint cFrom, int nDx, int nDy);
// One wheel step of nDelta eighths of a degree at cAt.
void WheelInView(QWidget* pView, QPoint cAt, int nDelta);
} // namespace dvtest
