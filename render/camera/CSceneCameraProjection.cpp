#include "render/camera/CSceneCameraProjection.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneCameraViewHost.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
bool IsUndoing()
{
    return OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsUndoing();
}

OrlBox2 Box(float fX0, float fY0, float fX1, float fY1)
{
    return OrlBox2(OrlVec2(fX0, fY0), OrlVec2(fX1, fY1));
}
} // namespace

CSceneCameraProjection::CSceneCameraProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CProjection(pGrid, pCameraDescription)
{
}

CSceneCameraProjection::~CSceneCameraProjection() = default;

CSceneCameraProjection::SFit CSceneCameraProjection::Fit(int nType, float fAspect, float fViewAspect,
                                                         unsigned int uiWidth, unsigned int uiHeight,
                                                         float fWidth, float fHeight, float fDepth)
{
    SFit s;
    const int w = static_cast<int>(std::min(uiWidth, 1u << 30));
    const int h = static_cast<int>(std::min(uiHeight, 1u << 30));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    s.m_aiViewport[2] = w;
    s.m_aiViewport[3] = h;
    const float a = std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f;
    const float A = std::isfinite(fViewAspect) && fViewAspect > 0.0f ? fViewAspect : 1.0f;
    if (nType == CSceneCamera::CAMERA_ORTHOGRAPHIC)
    {
        // A volume without extent on a side is given the least one, so that the matrix stays regular.
        const float W = std::max(fWidth, c_fLeastSize), H = std::max(fHeight, c_fLeastSize);
        const float D = std::max(fDepth, c_fLeastSize);
        if (a > A)
        {
            const float fTall = W / A;
            const float l = (fTall - H) / 2.0f;
            const float afOrtho[6] = {-W / 2.0f, W / 2.0f, -l, fTall - l, -D / 2.0f, D / 2.0f};
            std::copy(afOrtho, afOrtho + 6, s.m_afOrtho);
            const float b = (1.0f - H / fTall) * fh / 2.0f;
            s.m_cBarA = Box(0.0f, fh - b, fw, fh);
            s.m_cBarB = Box(0.0f, 0.0f, fw, b);
        }
        else
        {
            const float fWide = A * H;
            const float afOrtho[6] = {-fWide / 2.0f, fWide / 2.0f, 0.0f, H, -D / 2.0f, D / 2.0f};
            std::copy(afOrtho, afOrtho + 6, s.m_afOrtho);
            const float b = (1.0f - W / fWide) * fw / 2.0f;
            s.m_cBarA = Box(0.0f, 0.0f, b, fh);
            s.m_cBarB = Box(fw - b, 0.0f, fw, fh);
        }
        return s;
    }
    if (nType != CSceneCamera::CAMERA_PERSPECTIVE && nType != CSceneCamera::CAMERA_FBX)
        return s;
    if (a > A)
    {
        const int h2 = static_cast<int>(fw / a);
        const int c = (h - h2) / 2;
        s.m_aiViewport[1] = c;
        s.m_aiViewport[3] = h2;
        s.m_cBarA = Box(0.0f, 0.0f, fw, static_cast<float>(c));
        s.m_cBarB = Box(0.0f, static_cast<float>(h - c), fw, fh);
    }
    else
    {
        const int w2 = static_cast<int>(fh * a);
        const int c = (w - w2) / 2;
        s.m_aiViewport[0] = c;
        s.m_aiViewport[2] = w2;
        s.m_cBarA = Box(static_cast<float>(w - c), 0.0f, fw, fh);
        s.m_cBarB = Box(0.0f, 0.0f, static_cast<float>(c), fh);
    }
    return s;
}

void CSceneCameraProjection::PrepareToRender(bool bPicking)
{
    RetrieveCamera();
    SetLetterBoxes(OrlBox2(), OrlBox2());
    glGetIntegerv(GL_VIEWPORT, m_aiSavedViewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    OrlCameraDescription* pRecord = m_pCameraDescription;
    CSceneCamera* pCamera = m_pSceneCamera;
    const int nType = pCamera != nullptr ? pCamera->GetCameraType() : -1;
    if (pCamera == nullptr)
    {
        glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
    }
    else
    {
        const float fAspect = pCamera->GetAspectRatio();
        const SFit s = Fit(nType, fAspect, m_fAspectRatio, m_uiWidth, m_uiHeight, pCamera->GetOrthoWidth(),
                           pCamera->GetOrthoHeight(), pCamera->GetOrthoDepth());
        SetLetterBoxes(s.m_cBarA, s.m_cBarB);
        // A shadow pass renders into its own map: the bars are known, the viewport stays whole.
        const bool bShadowPass = pRecord != nullptr && pRecord->m_bShadowPass;
        if (nType != CSceneCamera::CAMERA_ORTHOGRAPHIC && !bShadowPass)
            glViewport(m_aiSavedViewport[0] + s.m_aiViewport[0], m_aiSavedViewport[1] + s.m_aiViewport[1],
                       s.m_aiViewport[2], s.m_aiViewport[3]);
        if (nType == CSceneCamera::CAMERA_ORTHOGRAPHIC)
        {
            glOrtho(s.m_afOrtho[0], s.m_afOrtho[1], s.m_afOrtho[2], s.m_afOrtho[3], s.m_afOrtho[4],
                    s.m_afOrtho[5]);
        }
        else if (nType == CSceneCamera::CAMERA_PERSPECTIVE)
        {
            // A near plane of 0 and a far plane not beyond it give no usable depth: the least ones that do.
            const float fNear = std::max(pCamera->GetNearPlane(), c_fLeastSize);
            const float fFar = std::max(pCamera->GetFarPlane(), fNear * 1.001f);
            if (pRecord != nullptr)
            {
                pRecord->m_fNearPlane = fNear;
                pRecord->m_fFarPlane = fFar;
            }
            gluPerspective(pCamera->GetFieldOfView(),
                           std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f, fNear, fFar);
        }
        else
        {
            float fNear = pRecord != nullptr ? pRecord->m_fNearPlane : 0.1f;
            float fFar = pRecord != nullptr ? pRecord->m_fFarPlane : 100.0f;
            float fFbxAspect = fAspect;
            pCamera->SetCameraFromFbx(fNear, fFar, fFbxAspect);
            if (pRecord != nullptr)
            {
                pRecord->m_fNearPlane = fNear;
                pRecord->m_fFarPlane = fFar;
            }
        }
        OrlMatrix4 matTransform = pCamera->GetCompositeTransform();
        if (nType == CSceneCamera::CAMERA_PERSPECTIVE)
            matTransform.Rotate(OrlVec3::kUnitX, 90.0f);
        // A camera whose transform cannot be inverted keeps the view as it is.
        if (matTransform.Invert())
            glMultMatrixf(matTransform.Data());
    }
    glMatrixMode(GL_MODELVIEW);
    // The view lives in the projection matrix: nothing of another view's model-view may stay.
    if (nType != CSceneCamera::CAMERA_FBX)
        glLoadIdentity();
    CollectProjectionInfo(bPicking);
    if (pRecord == nullptr)
        return;
    pRecord->m_bOrthographic = nType == CSceneCamera::CAMERA_ORTHOGRAPHIC;
    pRecord->m_pSceneCamera = pCamera;
    if (pCamera != nullptr)
    {
        OrlMatrix4 matRotation;
        matRotation.Rotate(pCamera->GetRotation());
        if (nType == CSceneCamera::CAMERA_PERSPECTIVE)
            matRotation.Rotate(OrlVec3::kUnitX, 90.0f);
        pRecord->m_matCameraToWorld = matRotation;
    }
}

std::string CSceneCameraProjection::GetName() const
{
    RetrieveCamera();
    return m_pSceneCamera != nullptr ? m_pSceneCamera->GetName() : "Camera Projection (ERROR: no camera)";
}

CProjection::EType CSceneCameraProjection::GetType() const
{
    return SCENE_CAMERA;
}

bool CSceneCameraProjection::IsSceneCamera() const
{
    return true;
}

CSceneCamera* CSceneCameraProjection::GetSceneCamera()
{
    return m_pSceneCamera;
}

void CSceneCameraProjection::SetSceneCamera(CSceneCamera* pCamera)
{
    m_pSceneCamera = pCamera;
    if (m_pCameraDescription != nullptr)
        m_pCameraDescription->m_pSceneCamera = pCamera;
}

void CSceneCameraProjection::RetrieveCamera() const
{
    if (m_pSceneCamera != nullptr || m_nSceneCameraIndex == -1)
        return;
    CSceneCameraViewHost* pHost = CSceneCameraViewHost::Active();
    if (pHost == nullptr)
        return;
    m_pSceneCamera = pHost->GetHostSceneCamera(m_nSceneCameraIndex);
    if (m_pSceneCamera != nullptr)
        m_nSceneCameraIndex = -1;
}

void CSceneCameraProjection::Save(OrlXMLInterface* pXml)
{
    CProjection::Save(pXml);
    if (pXml == nullptr || IsUndoing())
        return;
    if (CSceneCameraViewHost* pHost = CSceneCameraViewHost::Active())
        pXml->WriteInt("index", pHost->GetHostSceneCameraIndex(m_pSceneCamera));
}

bool CSceneCameraProjection::Load(OrlXMLInterface* pXml)
{
    const bool bResult = CProjection::Load(pXml);
    if (pXml == nullptr || IsUndoing())
        return bResult;
    m_nSceneCameraIndex = pXml->ReadInt("index", m_nSceneCameraIndex);
    RetrieveCamera();
    return bResult;
}
