// The widget's frame drawn through its display system, and its multisampled buffer resolved.

#include "ui/view/CDisplaySystemWidget.h"

#include "render/display/CQtGuiLayer.h"

#include "model/document/CTreeDocument.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>

void CDisplaySystemWidget::paintGL()
{
    if (m_bPainting || m_pDisplaySystem == nullptr || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    m_bPainting = true;
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, m_nWidth, m_nHeight, static_cast<unsigned int>(m_nWidth),
                                             static_cast<unsigned int>(m_nHeight));
    OrlDisplaySystem::SetViewport(0, 0, m_nWidth, m_nHeight);
    if (m_nWarmUpPaints > 0)
    {
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        --m_nWarmUpPaints;
        update();
        m_bPainting = false;
        return;
    }
    // The size of the widget's buffer, in device pixels.
    const int nBufferWidth = std::max(1, static_cast<int>(std::lround(width() * devicePixelRatioF())));
    const int nBufferHeight = std::max(1, static_cast<int>(std::lround(height() * devicePixelRatioF())));
    // The first frame is single-sampled too: the rasteriser then prepares the programs of the frames a
    // moving camera draws while the document opens, not in the first frame of the first orbit; the rest
    // check brings the full frame right after.
    const bool bMultisampled = m_nSamples > 0 && m_bDrawnSingleSampled &&
                               !m_pDisplaySystem->IsCameraMoving() &&
                               BindMultisampleBuffer(nBufferWidth, nBufferHeight);
    m_bDrawnSingleSampled = true;
    m_nLastFrameSamples = bMultisampled ? m_nSamples : 0;
    if (!m_pDisplaySystem->IsManagingScreenClears())
    {
        const OrlVec4 vecClear = m_pDisplaySystem->GetClearColor();
        glClearColor(vecClear.x, vecClear.y, vecClear.z, vecClear.w);
        glClear(m_pDisplaySystem->GetClearBit());
        glDisable(GL_SCISSOR_TEST);
    }
    m_pDisplaySystem->Draw();
    if (bMultisampled)
        ResolveMultisampleBuffer(nBufferWidth, nBufferHeight);
    else if (m_nSamples > 0)
        m_pRestTimer->start();
    m_bPainting = false;
}

void CDisplaySystemWidget::ResolveMultisampleBuffer(int nWidth, int nHeight)
{
    // The scissor test would hold the copy to the last view drawn.
    const GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    QOpenGLExtraFunctions* pFunctions = context()->extraFunctions();
    pFunctions->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_pMultisampleBuffer->handle());
    pFunctions->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    pFunctions->glBlitFramebuffer(0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
    QOpenGLFramebufferObject::bindDefault();
    if (bScissor == GL_TRUE)
        glEnable(GL_SCISSOR_TEST);
}
