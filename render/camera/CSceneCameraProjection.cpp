#include "render/camera/CSceneCameraProjection.h"

#include "framework/OrlCameraDescription.h"

CSceneCameraProjection::CSceneCameraProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CPerspective(pGrid, pCameraDescription)
{
}

void CSceneCameraProjection::PrepareToRender(bool bPicking)
{
    CPerspective::PrepareToRender(bPicking);
    // The info pass forgets the scene camera of the record; this view looks through one.
    if (m_pCameraDescription != nullptr)
        m_pCameraDescription->m_pSceneCamera = m_pSceneCamera;
}

std::string CSceneCameraProjection::GetName() const
{
    return "Scene Camera";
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
