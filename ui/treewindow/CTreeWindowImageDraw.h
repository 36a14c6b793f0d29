#pragma once
// CTreeWindowImageDraw: the render-mode image renderer's draw through a tree window: its model, the
// program's drawing context, the window's screenshot, clear colour, document name and camera sequence, and
// the model's timeline. The main window's timeline frame is not moved yet; the model's is, by the renderer.

#include "render/draw/CRenderModeImageRenderer.h"

class CTreeWindow;

class CTreeWindowImageDraw : public CRenderModeImageDraw
{
public:
    explicit CTreeWindowImageDraw(CTreeWindow& cWindow) : m_cWindow(cWindow) {}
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

private:
    CTreeWindow& m_cWindow;
};
