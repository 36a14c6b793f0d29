#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlCameraDescription.h"

CTreeWindowPhotoDraw::CTreeWindowPhotoDraw(CTreeWindow& cWindow) : m_pWindow(&cWindow), m_cDraw(cWindow) {}

CTreeModel& CTreeWindowPhotoDraw::GetModel()
{
    return m_cDraw.GetModel();
}

bool CTreeWindowPhotoDraw::MakeCurrent()
{
    return m_pWindow != nullptr && m_cDraw.MakeCurrent();
}

void CTreeWindowPhotoDraw::RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround,
                                            bool bShadows, const std::string& strRenderMode,
                                            bool bCustomBackground, const OrlVec4& vecBackground,
                                            QOpenGLFramebufferObject* pFramebuffer)
{
    if (m_pWindow != nullptr)
        m_cDraw.RenderScreenshot(uiWidth, uiHeight, bGround, bShadows, strRenderMode, bCustomBackground,
                                 vecBackground, pFramebuffer);
}

void CTreeWindowPhotoDraw::GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame)
{
    nWidth = 0;
    nHeight = 0;
    if (m_pWindow != nullptr)
        m_cDraw.GetWindowSize(nWidth, nHeight, bSafeFrame);
}

void CTreeWindowPhotoDraw::GetClipRange(float& fNear, float& fFar)
{
    const OrlCameraDescription* pCamera =
        m_pWindow != nullptr ? m_pWindow->GetCurrentCameraDescription() : nullptr;
    if (pCamera == nullptr)
        return;
    fNear = pCamera->m_fNearPlane;
    fFar = pCamera->m_fFarPlane;
}
