#pragma once
// A shown OpenGL window for tests that draw the way the program's views do: Draw runs the test's
// function inside the window's own paint, with its context current, and answers the frame grabbed
// from the window. It needs the GUI application of the drawing tests' main and uses Qt Gui only, so
// that the tests of folders below the widgets link no widgets. The context asks for OpenGL 2.1 with a
// depth buffer and an 8-bit stencil buffer, like the program's views.

#include <functional>
#include <memory>
#include <string>

class QImage;
class QWindow;

namespace dvtest
{
class GlWindowHost
{
public:
    GlWindowHost(int nWidth, int nHeight);
    ~GlWindowHost();
    GlWindowHost(const GlWindowHost&) = delete;
    GlWindowHost& operator=(const GlWindowHost&) = delete;

    // False when the window could not be shown with a context; Error() then says why.
    bool IsValid() const { return m_bValid; }
    const std::string& Error() const { return m_strError; }

    // Makes the window's context current, for work outside a paint (programs, textures).
    void MakeCurrent();

    // The shown window, for tests that send it input through QTest's window functions.
    QWindow* Window() const;

    // Paints the window once: the viewport covers the window, colour and depth are cleared to opaque
    // black and the far plane, then fnPaint runs. Answers the grabbed frame, or a null image (and
    // Error() says why) when no paint came.
    QImage Draw(const std::function<void()>& fnPaint);

private:
    class CWindow;
    std::unique_ptr<CWindow> m_pWindow;
    bool m_bValid = false;
    std::string m_strError;
};
} // namespace dvtest
