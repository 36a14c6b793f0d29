/*
 * Lets the image renderers draw through a tree window: one template, placed over two different
 * draw base classes, passes their requests for context, size, screenshot, sequence and document
 * data on to the window. Most methods check the window pointer first and then do nothing or use
 * the base class's answer.
 */
#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "render/draw/CPhotoRenderer.h"

// The window is only pointed to, not owned, so it must outlive this object.
template <class TDraw>
CTreeWindowDrawOf<TDraw>::CTreeWindowDrawOf(CTreeWindow& cWindow) : m_pWindow(&cWindow)
{
}

template <class TDraw>
CTreeModel& CTreeWindowDrawOf<TDraw>::GetModel()
{
    return m_pWindow->GetModel();
}

// False tells the caller that there is no context to draw in.
template <class TDraw>
bool CTreeWindowDrawOf<TDraw>::MakeCurrent()
{
    return m_pWindow != nullptr && CTreeWindow::MakeContextCurrent();
}

template <class TDraw>
void CTreeWindowDrawOf<TDraw>::RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround,
                                                bool bShadows, const std::string& strRenderMode,
                                                bool bCustomBackground, const OrlVec4& vecBackground,
                                                QOpenGLFramebufferObject* pFramebuffer)
{
    // A screenshot that was not drawn has said why; the renderer reads back what its framebuffer holds.
    if (m_pWindow != nullptr)
        m_pWindow->RenderScreenshot(true, uiWidth, uiHeight, bGround, bShadows, strRenderMode,
                                    bCustomBackground, vecBackground, pFramebuffer);
}

// Both sizes are zeroed first, so without a window the caller reads 0 x 0 rather than leftover
// values.
template <class TDraw>
void CTreeWindowDrawOf<TDraw>::GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame)
{
    nWidth = 0;
    nHeight = 0;
    if (m_pWindow != nullptr)
        m_pWindow->GetScreenshotWindowSize(nWidth, nHeight, bSafeFrame);
}

template <class TDraw>
void CTreeWindowDrawOf<TDraw>::StartSequence()
{
    if (m_pWindow != nullptr)
        m_pWindow->StartSequence();
}

template <class TDraw>
void CTreeWindowDrawOf<TDraw>::StepSequence(float fStep)
{
    if (m_pWindow != nullptr)
        m_pWindow->StepSequence(fStep);
}

template <class TDraw>
void CTreeWindowDrawOf<TDraw>::StopSequence()
{
    if (m_pWindow != nullptr)
        m_pWindow->StopSequence();
}

template <class TDraw>
OrlVec4 CTreeWindowDrawOf<TDraw>::GetClearColor()
{
    return m_pWindow != nullptr ? m_pWindow->GetClearColor() : TDraw::GetClearColor();
}

template <class TDraw>
std::string CTreeWindowDrawOf<TDraw>::GetDocumentFileName()
{
    return m_pWindow != nullptr ? m_pWindow->GetCurrentFilename() : TDraw::GetDocumentFileName();
}

// With a window the range starts at 0 and ends at the end frame of the model's timeline.
template <class TDraw>
void CTreeWindowDrawOf<TDraw>::GetTimelineStartEnd(int& nStart, int& nEnd)
{
    if (m_pWindow == nullptr)
    {
        TDraw::GetTimelineStartEnd(nStart, nEnd);
        return;
    }
    nStart = 0;
    nEnd = static_cast<int>(m_pWindow->GetModel().m_sTimelineData.m_uiEndFrame);
}

// The member bodies are defined in this source file, so other sources can link only against the
// instantiations listed here. Using the template over a further base class needs another line.
template class CTreeWindowDrawOf<CRenderModeImageDraw>;
template class CTreeWindowDrawOf<CPhotoDraw>;
