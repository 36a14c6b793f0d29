#pragma once
// An OpenGL context made current on an offscreen surface, for tests that draw.

#include <memory>
#include <string>

class QOpenGLContext;
class QOffscreenSurface;

namespace dvtest
{
class GlContext
{
public:
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False when no context could be made; Error() then says why.
    bool IsValid() const { return m_bValid; }
    const std::string& Error() const { return m_strError; }
    QOpenGLContext* Context() const { return m_pContext.get(); }
    // Makes the context current on its surface again (after another context was); false when it cannot.
    bool MakeCurrent();

private:
    std::unique_ptr<QOffscreenSurface> m_pSurface;
    std::unique_ptr<QOpenGLContext> m_pContext;
    bool m_bValid = false;
    std::string m_strError;
};
} // namespace dvtest
