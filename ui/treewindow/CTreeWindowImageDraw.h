#pragma once
// CTreeWindowImageDraw: the render-mode image renderer's draw through a tree window: its model, the
// program's drawing context, the window's screenshot, clear colour, document name and camera sequence, and
// the model's timeline. The main window's timeline frame is not moved yet; the model's is, by the renderer.
// The window may close while a dialog holds the draw: it is then no longer drawn (MakeCurrent answers false,
// the sizes are 0, the sequence does not move and the other answers are the interface's defaults).

#include "render/draw/CRenderModeImageRenderer.h"

#include <QPointer>

class CTreeWindow;

// The draw through a tree window for a draw interface of the render-mode image kind (TDraw is
// CRenderModeImageDraw or derives from it); made for CRenderModeImageDraw and CPhotoDraw.
template <class TDraw>
class CTreeWindowDrawOf : public TDraw
{
public:
    explicit CTreeWindowDrawOf(CTreeWindow& cWindow);
    CTreeModel& GetModel() override;
    bool MakeCurrent() override;
    void RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround, bool bShadows,
                          const std::string& strRenderMode, bool bCustomBackground,
                          const OrlVec4& vecBackground, QOpenGLFramebufferObject* pFramebuffer) override;
    void GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) override;
    void StartSequence() override;
    void StepSequence(float fStep) override;
    void StopSequence() override;
    OrlVec4 GetClearColor() override;
    std::string GetDocumentFileName() override;
    // The model's timeline: frame 0 to its end frame.
    void GetTimelineStartEnd(int& nStart, int& nEnd) override;

protected:
    // Null once the window has closed.
    QPointer<CTreeWindow> m_pWindow;
};

extern template class CTreeWindowDrawOf<CRenderModeImageDraw>;

using CTreeWindowImageDraw = CTreeWindowDrawOf<CRenderModeImageDraw>;
