#include "geometry/CCaptureContextScope.h"

#include "geometry/SCaptureServices.h"

#include <QOpenGLContext>

CCaptureContextScope::CCaptureContextScope() : m_pPrevious(QOpenGLContext::currentContext())
{
    m_bCurrent = Capture::MakeContextCurrent() && QOpenGLContext::currentContext() != nullptr;
    if (m_bCurrent)
        m_fnUnmark = Capture::MarkScreenshot();
}

CCaptureContextScope::~CCaptureContextScope()
{
    if (m_fnUnmark)
        m_fnUnmark();
    QOpenGLContext* pPrevious = m_pPrevious.data();
    if (pPrevious != nullptr && pPrevious != QOpenGLContext::currentContext() &&
        pPrevious->surface() != nullptr)
        pPrevious->makeCurrent(pPrevious->surface());
}
