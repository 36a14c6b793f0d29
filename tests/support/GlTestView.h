#pragma once
// A shown OpenGL widget that looks through a camera, for tests (and later views) that drive a camera with
// real Qt input: a QOpenGLWidget as its own top-level window on the test display, with an OpenGL 2.1
// context and a depth buffer. Each paint lets the camera fill the view's camera record (SetupCamera),
// loads a gluPerspective projection of the record's field of view and planes and the camera's view as
// the model view, and runs the test's scene function. Qt's mouse and wheel events become OrlMouseState
// records (y flipped to grow upward as height - y, the motion the difference to the last position, the
// view size set) and go to the camera; the buttons held are recorded in the test services, which answer
// the navigation's questions from them. A camera that moved asks for a repaint.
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
class GlTestView : public QOpenGLWidget
{
public:
    // pCamera (not owned) looks into the view; fnScene draws the scene with the record of the pass.
    GlTestView(Orl3dCamera* pCamera, std::function<void(const OrlCameraDescription&)> fnScene);
    ~GlTestView() override;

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

    Orl3dCamera* m_pCamera;
    std::function<void(const OrlCameraDescription&)> m_fnScene;
    OrlCameraDescription m_cRecord;
    OrlMouseState m_cMouse;
    OrlVec2 m_vecLast{0.0f, 0.0f};
    int m_nPaints = 0;
    std::string m_strError;
};
} // namespace dvtest
