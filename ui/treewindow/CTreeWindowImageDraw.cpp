#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

CTreeModel& CTreeWindowImageDraw::GetModel()
{
    return m_cWindow.GetModel();
}

bool CTreeWindowImageDraw::MakeCurrent()
{
    return CTreeWindow::MakeContextCurrent();
}

void CTreeWindowImageDraw::RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround,
                                            bool bShadows, const std::string& strRenderMode,
                                            bool bCustomBackground, const OrlVec4& vecBackground,
                                            QOpenGLFramebufferObject* pFramebuffer)
{
    // A screenshot that was not drawn has said why; the renderer reads back what its framebuffer holds.
    m_cWindow.RenderScreenshot(true, uiWidth, uiHeight, bGround, bShadows, strRenderMode, bCustomBackground,
                               vecBackground, pFramebuffer);
}

void CTreeWindowImageDraw::GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame)
{
    m_cWindow.GetScreenshotWindowSize(nWidth, nHeight, bSafeFrame);
}

void CTreeWindowImageDraw::StartSequence()
{
    m_cWindow.StartSequence();
}

void CTreeWindowImageDraw::StepSequence(float fStep)
{
    m_cWindow.StepSequence(fStep);
}

void CTreeWindowImageDraw::StopSequence()
{
    m_cWindow.StopSequence();
}

OrlVec4 CTreeWindowImageDraw::GetClearColor()
{
    return m_cWindow.GetClearColor();
}

std::string CTreeWindowImageDraw::GetDocumentFileName()
{
    return m_cWindow.GetCurrentFilename();
}

void CTreeWindowImageDraw::GetTimelineStartEnd(int& nStart, int& nEnd)
{
    nStart = 0;
    nEnd = static_cast<int>(m_cWindow.GetModel().m_sTimelineData.m_uiEndFrame);
}
