#include "tests/support/GlWindowHost.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QSurfaceFormat>

namespace dvtest
{
namespace
{
// A paint or an exposure that has not come by then will not come.
constexpr int c_nWaitMs = 10000;
} // namespace

class GlWindowHost::CWindow : public QOpenGLWindow
{
public:
    // Painting into the window's own framebuffer object keeps the last frame for the grab, whatever
    // the window system does with the back buffer after the swap, and whatever other test windows on
    // the same X server cover it.
    CWindow() : QOpenGLWindow(QOpenGLWindow::PartialUpdateBlit) {}

    const std::function<void()>* m_pfnPaint = nullptr;
    int m_nPaints = 0;

protected:
    void paintGL() override
    {
        QOpenGLFunctions* pF = context()->functions();
        const qreal fRatio = devicePixelRatio();
        pF->glViewport(0, 0, int(width() * fRatio), int(height() * fRatio));
        pF->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        pF->glClearDepthf(1.0f);
        pF->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (m_pfnPaint)
            (*m_pfnPaint)();
        ++m_nPaints;
    }
};

GlWindowHost::GlWindowHost(int nWidth, int nHeight) : m_pWindow(std::make_unique<CWindow>())
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        m_strError = "no GUI application: a GlWindowHost needs the drawing tests' main";
        return;
    }
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    cFormat.setDepthBufferSize(24);
    // The outlines of the selection and of the hovered object are drawn through the stencil.
    cFormat.setStencilBufferSize(8);
    m_pWindow->setFormat(cFormat);
    m_pWindow->resize(nWidth, nHeight);
    m_pWindow->setFlags(Qt::Window | Qt::FramelessWindowHint);
    m_pWindow->show();

    QElapsedTimer cTimer;
    cTimer.start();
    while ((!m_pWindow->isExposed() || !m_pWindow->isValid() || m_pWindow->m_nPaints == 0) &&
           cTimer.elapsed() < c_nWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!m_pWindow->isExposed())
        m_strError = "the window was never shown (is DISPLAY set to a running X server?)";
    else if (!m_pWindow->isValid() || !m_pWindow->context())
        m_strError = "the window has no OpenGL context";
    else if (m_pWindow->m_nPaints == 0)
        m_strError = "the shown window was never painted";
    else if (m_pWindow->width() != nWidth || m_pWindow->height() != nHeight)
        m_strError = "the window did not get the asked size";
    else
        m_bValid = true;
}

GlWindowHost::~GlWindowHost() = default;

void GlWindowHost::MakeCurrent()
{
    if (m_bValid)
        m_pWindow->makeCurrent();
}

QWindow* GlWindowHost::Window() const
{
    return m_pWindow.get();
}

QImage GlWindowHost::Draw(const std::function<void()>& fnPaint)
{
    if (!m_bValid)
        return QImage();
    const int nBefore = m_pWindow->m_nPaints;
    m_pWindow->m_pfnPaint = &fnPaint;
    m_pWindow->update();
    QElapsedTimer cTimer;
    cTimer.start();
    while (m_pWindow->m_nPaints == nBefore && cTimer.elapsed() < c_nWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_pWindow->m_pfnPaint = nullptr;
    if (m_pWindow->m_nPaints == nBefore)
    {
        m_strError = "the window was not painted";
        return QImage();
    }
    return m_pWindow->grabFramebuffer();
}
} // namespace dvtest
