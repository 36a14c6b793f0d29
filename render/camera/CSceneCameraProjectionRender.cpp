// The scene camera's projection set up in OpenGL for a frame or a pick.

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
