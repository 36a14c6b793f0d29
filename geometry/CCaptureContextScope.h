#pragma once
// CCaptureContextScope: an image capture's hold of the program's shared OpenGL context (the capture
// services' context). It makes that context current and marks the active tree window as taking a
// screenshot, so that a paint during the capture's progress leaves the window's helpers out; when it
// ends, however the capture ends, the mark is taken back and a context that was current before and is
// not the shared one (a window's during its paint, an offscreen one) is made current again on its
// surface.
//
// Threading: GUI thread.

#include <QPointer>

#include <functional>

class QOpenGLContext;

class CCaptureContextScope
{
public:
    CCaptureContextScope();
    ~CCaptureContextScope();
    CCaptureContextScope(const CCaptureContextScope&) = delete;
    CCaptureContextScope& operator=(const CCaptureContextScope&) = delete;

    // False when no context could be made current (no display); nothing is marked then.
    bool IsCurrent() const { return m_bCurrent; }

private:
    QPointer<QOpenGLContext> m_pPrevious;
    std::function<void()> m_fnUnmark;
    bool m_bCurrent = false;
};
