#pragma once
// CTreeWindowPhotoDraw: the photo renderer's draw through a tree window: the render-mode image draw
// of the window with its current camera's clip range. The window may close while a photo dialog holds
// the draw: it is then no longer drawn (MakeCurrent answers false and the sizes are 0).

#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "render/draw/CPhotoRenderer.h"

#include <QPointer>

class CTreeWindow;

class CTreeWindowPhotoDraw : public CPhotoDraw
{
public:
    explicit CTreeWindowPhotoDraw(CTreeWindow& cWindow);
    CTreeModel& GetModel() override;
    bool MakeCurrent() override;
    void RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround, bool bShadows,
                          const std::string& strRenderMode, bool bCustomBackground,
                          const OrlVec4& vecBackground, QOpenGLFramebufferObject* pFramebuffer) override;
    void GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) override;
    void GetClipRange(float& fNear, float& fFar) override;

private:
    QPointer<CTreeWindow> m_pWindow;
    CTreeWindowImageDraw m_cDraw;
};
