#pragma once
// An offscreen colour framebuffer for tests that draw: made in the current OpenGL context and bound
// for drawing while it lives, square, with a view in which one unit of x and y is one pixel (origin at
// the lower left). Tests draw between Begin and ReadPixels and compare the pixels they read back.

#include <vector>

class QOpenGLFunctions;

namespace dvtest
{
class GlFramebuffer
{
public:
    // Needs a current context (see GlContext). nSize pixels on each side; with bDepth a depth buffer too,
    // which Begin clears to the far plane.
    explicit GlFramebuffer(int nSize, bool bDepth = false);
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // False when the framebuffer cannot be drawn into.
    bool IsComplete() const { return m_bComplete; }
    int Size() const { return m_nSize; }

    // Sets the viewport, an orthographic projection over 0..size in x and y (-1..1 in z) and an
    // identity model view, and clears to opaque black.
    void Begin();
    // Waits for the drawing and reads the pixels back: RGBA bytes, rows bottom up.
    std::vector<unsigned char> ReadPixels();

private:
    int m_nSize;
    QOpenGLFunctions* m_pF = nullptr;
    unsigned int m_uiFbo = 0;
    unsigned int m_uiColour = 0;
    unsigned int m_uiDepth = 0;
    bool m_bComplete = false;
};
} // namespace dvtest
