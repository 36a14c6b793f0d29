#include "tests/support/GlContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace dvtest
{
GlContext::GlContext()
{
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);

    m_pSurface = std::make_unique<QOffscreenSurface>();
    m_pSurface->setFormat(format);
    m_pSurface->create();
    m_pContext = std::make_unique<QOpenGLContext>();
    m_pContext->setFormat(format);
    // Where the application shares every context with one (as the program does), this one joins it, so
    // that what it deletes or makes is the windows' own.
    m_pContext->setShareContext(QOpenGLContext::globalShareContext());
    if (!m_pContext->create())
        m_strError = "cannot create an OpenGL context (is DISPLAY set to a running X server?)";
    else if (!m_pContext->makeCurrent(m_pSurface.get()))
        m_strError = "cannot make the OpenGL context current";
    else
        m_bValid = true;
}

bool GlContext::MakeCurrent()
{
    return m_bValid && m_pContext->makeCurrent(m_pSurface.get());
}

GlContext::~GlContext()
{
    if (m_bValid)
        m_pContext->doneCurrent();
}
} // namespace dvtest
