// The tree window's screenshots and camera sequences for the image renderers: one draw of the window at
// a chosen size into the caller's framebuffer, with everything the draw changes given back, and the
// steps of the active view's camera sequence.
#include "ui/treewindow/CTreeWindow.h"

#include "render/camera/CProjection.h"

#include "model/services/AppServices.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlMatrix.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

using dvmodel::App;

namespace
{
// Draw flags a screenshot never shows: bones, 0x40, hints and normals; ground shadows follow the request.
constexpr unsigned int c_uiHiddenInScreenshots = 0x20 | 0x40 | 0x80 | 0x100;
constexpr unsigned int c_uiGroundShadows = 0x800;
// The capture camera's "Sequence render" style.
constexpr int c_nCaptureSequenceRender = 2;
// Floats of the constant block that the draw leaves and a screenshot clears.
constexpr int c_nScreenshotClear = 386;
} // namespace

bool CTreeWindow::MakeContextCurrent()
{
    OrlSysApp* pApp = App();
    if (pApp != nullptr && pApp->MakeOpenGLCurrent())
        return true;
    return QOpenGLContext::currentContext() != nullptr;
}

bool CTreeWindow::RenderScreenshot(bool /*bUnused*/, unsigned int uiWidth, unsigned int uiHeight,
                                   bool bGround, bool bShadows, const std::string& strRenderMode,
                                   bool bCustomBackground, const OrlVec4& vecBackground,
                                   QOpenGLFramebufferObject* pFramebuffer)
{
    // Nothing is changed before the draw is known to have a target: a screenshot that cannot draw says
    // so and leaves the window as it was. A screenshot asked for from within one (a draw that calls back)
    // would save the first one's changes as the window's own state, so it draws nothing.
    OrlSysApp* pApp = App();
    const auto Refuse = [pApp](const std::string& strWhy)
    {
        if (pApp != nullptr)
            pApp->PrintToConsole("<error>The screenshot was not drawn: " + strWhy + "\n");
        return false;
    };
    if (m_bRenderingScreenshot)
        return Refuse("another screenshot of the window is being drawn.");
    if (!MakeContextCurrent())
        return Refuse("no OpenGL context could be made current.");
    if (pFramebuffer != nullptr && (!pFramebuffer->isValid() || !pFramebuffer->bind()))
        return Refuse("its frame buffer cannot be bound.");
    m_bRenderingScreenshot = true;

    CTreeModel& cModel = GetModel();
    const bool bWindSuppressed = cModel.m_bWindSuppressed;
    cModel.m_bWindSuppressed = false;
    const unsigned int uiFlags = cModel.GetDrawFlags();
    unsigned int uiShot = uiFlags & ~(c_uiHiddenInScreenshots | c_uiGroundShadows);
    if (bShadows)
        uiShot |= c_uiGroundShadows;
    cModel.StoreDrawFlags(uiShot);
    if (((uiShot ^ uiFlags) & c_uiGroundShadows) != 0)
        m_bRebuildShadowBuffer = true;

    const bool bBeauty = m_bBeautyRender;
    const int nStyle = m_c3dDisplaySystem.m_nBackgroundStyle;
    const OrlVec4 vecOldBackground = m_c3dDisplaySystem.GetBackgroundColor();
    bool bBackgroundToggled = false;
    if (bCustomBackground)
    {
        m_c3dDisplaySystem.SetBackgroundStyle(C3dDisplaySystem::BACKGROUND_SOLID);
        m_c3dDisplaySystem.SetBackgroundColor(vecBackground);
        const int nActive = m_c3dDisplaySystem.m_nActiveViewport;
        const CProjection* pProjection = m_c3dDisplaySystem.GetProjection(nActive);
        if (pProjection == nullptr)
            pProjection = m_c3dDisplaySystem.GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT);
        if (pProjection != nullptr && pProjection->GetShowBackground())
        {
            m_c3dDisplaySystem.ToggleActiveViewportBackgroundRendering();
            bBackgroundToggled = true;
        }
    }
    const unsigned int uiOldWidth = m_uiWidth, uiOldHeight = m_uiHeight;
    const bool bShowGround = m_c3dDisplaySystem.m_bShowGround;
    m_c3dDisplaySystem.m_bShowGround = bGround && bShowGround;
    const std::string strOldMode = cModel.m_strRenderModeName;
    const bool bSwitchMode = !strRenderMode.empty() && strRenderMode != strOldMode;
    if (bSwitchMode)
        ApplyRenderMode(strRenderMode, false);

    MakeContextCurrent();
    if (pFramebuffer != nullptr)
        pFramebuffer->bind();
    WindowResized(uiWidth, uiHeight);
    // The image shows no selection; the selection is not given back afterwards.
    SelectAll(false);
    m_c3dDisplaySystem.m_cNodeManipulator.Clear();
    cModel.m_bHighlightBuffersDirty = true;
    m_bTakingScreenshot = true;
    Draw();

    cModel.StoreDrawFlags(uiFlags);
    if (((uiShot ^ uiFlags) & c_uiGroundShadows) != 0)
        m_bRebuildShadowBuffer = true;
    for (int i = 0; i < 4; ++i)
        g_cShaderConstants[static_cast<std::size_t>(c_nScreenshotClear + i)] = 0.0f;
    m_c3dDisplaySystem.SetBackgroundStyle(nStyle);
    m_c3dDisplaySystem.m_bShowGround = bShowGround;
    m_c3dDisplaySystem.SetBackgroundColor(vecOldBackground);
    m_bTakingScreenshot = false;
    if (bBackgroundToggled)
        m_c3dDisplaySystem.ToggleActiveViewportBackgroundRendering();
    if (bSwitchMode)
        ApplyRenderMode(strOldMode, false);
    MakeContextCurrent();
    if (pFramebuffer != nullptr)
        pFramebuffer->bind();
    m_bBeautyRender = bBeauty;
    WindowResized(uiOldWidth, uiOldHeight);
    cModel.m_bWindSuppressed = bWindSuppressed;
    m_bRenderingScreenshot = false;
    return true;
}

void CTreeWindow::GetScreenshotWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) const
{
    nWidth = static_cast<int>(m_uiWidth);
    nHeight = static_cast<int>(m_uiHeight);
    // The safe frame keeps the width and takes its own aspect, truncated toward zero.
    const float fSafeHeight = static_cast<float>(Int(PROP_SAFE_FRAME_HEIGHT));
    const float fSafeWidth = static_cast<float>(Int(PROP_SAFE_FRAME_WIDTH));
    if (bSafeFrame && Bool(PROP_SAFE_FRAME_SHOW) && fSafeHeight > 0.0f && fSafeWidth > 0.0f)
        nHeight = static_cast<int>(static_cast<float>(nWidth) / (fSafeWidth / fSafeHeight));
}

void CTreeWindow::StartSequence()
{
    m_c3dDisplaySystem.StartSequence();
}

void CTreeWindow::StepSequence(float fStep)
{
    if (Int(PROP_CAPTURE_STYLE) != c_nCaptureSequenceRender)
        return;
    m_c3dDisplaySystem.StepSequence(Real(PROP_CAPTURE_LEFT_X), Real(PROP_CAPTURE_LEFT_X + 1),
                                    Real(PROP_CAPTURE_LEFT_X + 2), Real(PROP_CAPTURE_LEFT_X + 3));
    const OrlSysApp* pApp = App();
    const float fNow = pApp != nullptr ? static_cast<float>(pApp->GetTime()) : 0.0f;
    if (m_fSequenceStartTime < 0.0f)
    {
        m_fSequenceStartTime = fNow;
        return;
    }
    if (OrlLight* pLight = GetModel().GetLight())
    {
        OrlMatrix4 matLight;
        matLight.Rotate(pLight->GetRotation());
        OrlMatrix4 matPitch;
        matPitch.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), Real(PROP_CAPTURE_LIGHT_PITCH) * fStep * 10.0f);
        OrlMatrix4 matAzimuth;
        matAzimuth.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), Real(PROP_CAPTURE_LIGHT_AZIMUTH) * fStep * 10.0f);
        matLight = matAzimuth * (matPitch * matLight);
        pLight->SetRotation(matLight.ConvertToAxisAngle());
    }
}

void CTreeWindow::StopSequence()
{
    m_c3dDisplaySystem.StopSequence();
}
