#include "export/core/CaptureDrawServices.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportUi.h"
#include "model/tree/CTreeModel.h"
#include "render/draw/StreakMap.h"
#include "scene/CForceObject.h"

#include "geometry/SCaptureServices.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QString>

namespace
{
// What the capture draws: leaves, branches, fronds, render stage 11, zones and meshes.
constexpr unsigned int c_uiCaptureDrawFlags = 0x21F;

bool MakeContextCurrent()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->MakeOpenGLCurrent() && QOpenGLContext::currentContext() != nullptr;
}

int MaxTextureSize()
{
    if (QOpenGLContext::currentContext() == nullptr)
        return 0;
    GLint nSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nSize);
    return nSize;
}

bool AskToContinue(const std::string& strTitle, const std::string& strQuestion)
{
    CExportUi* pUi = CExportManager::Get()->GetUi();
    if (pUi == nullptr)
    {
        // Nothing could answer: the question is told and the work goes on.
        OrlWarning("%s: %s (going on)\n", strTitle.c_str(), strQuestion.c_str());
        return true;
    }
    return pUi->AskToContinue(QString::fromStdString(strTitle), QString::fromStdString(strQuestion));
}

void LoadRenderMode(CTreeModel* pModel, const std::string& strRenderMode)
{
    if (pModel == nullptr)
        return;
    pModel->SetRenderMode(strRenderMode);
    pModel->LoadShaders();
}

SModelCaptureState BeginModelCapture(CTreeModel* pModel)
{
    SModelCaptureState sState;
    if (pModel == nullptr)
        return sState;
    sState.m_strRenderMode = pModel->GetRenderMode();
    sState.m_uiDrawFlags = pModel->GetDrawFlags();
    sState.m_bWindSuppressed = pModel->m_bWindSuppressed;
    sState.m_bBillboardRendering = pModel->m_bBillboardRendering;
    pModel->m_bWindSuppressed = true;
    pModel->StoreDrawFlags(c_uiCaptureDrawFlags);
    pModel->SetupAnimationShaderVariables(true);
    pModel->m_bBillboardRendering = true;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return sState;
}

void DrawModel(CTreeModel* pModel, const OrlCameraDescription& sCamera)
{
    if (pModel == nullptr)
        return;
    glViewport(sCamera.m_aiViewport[0], sCamera.m_aiViewport[1], sCamera.m_aiViewport[2],
               sCamera.m_aiViewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(sCamera.m_matProjection.Data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(sCamera.m_matView.Data());
    pModel->PrepareToDraw(&sCamera);
    pModel->Draw3D(0xFFFFFFFFu, false, &sCamera, false);
    CForceObject::DrawThoseWithModel(pModel->GetForceObjects(), &sCamera);
}

void EndModelCapture(CTreeModel* pModel, const SModelCaptureState& sState)
{
    if (pModel == nullptr)
        return;
    pModel->StoreDrawFlags(sState.m_uiDrawFlags);
    pModel->m_bWindSuppressed = sState.m_bWindSuppressed;
    pModel->m_bBillboardRendering = sState.m_bBillboardRendering;
    if (pModel->GetRenderMode() != sState.m_strRenderMode)
        LoadRenderMode(pModel, sState.m_strRenderMode);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

void TexturePreviewShader(CTreeModel* pModel, bool bStart)
{
    if (pModel == nullptr)
        return;
    if (bStart)
        pModel->StartTexturePreviewShader();
    else
        pModel->StopTexturePreviewShader();
}
} // namespace

SCaptureServices MakeCaptureServices()
{
    SCaptureServices s;
    s.m_fnMakeContextCurrent = &MakeContextCurrent;
    s.m_fnMaxTextureSize = &MaxTextureSize;
    s.m_fnSetProgress = [](const std::string& strMessage, float fFraction)
    { CExportManager::Get()->SetProgress(QString::fromStdString(strMessage), fFraction); };
    s.m_fnWasCancelled = [] { return CExportManager::Get()->WasCancelled(); };
    s.m_fnAskToContinue = &AskToContinue;
    s.m_fnLoadRenderMode = &LoadRenderMode;
    s.m_fnBeginModelCapture = &BeginModelCapture;
    s.m_fnDrawModel = &DrawModel;
    s.m_fnEndModelCapture = &EndModelCapture;
    s.m_fnTexturePreviewShader = &TexturePreviewShader;
    s.m_fnBindBlendMask = &CTreeModel::BindBlendMask;
    s.m_fnMakeStreakMap = &MakeStreakMap;
    s.m_fnApplyStreakMap = &ApplyStreakMap;
    return s;
}
