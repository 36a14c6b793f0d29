#include "render/camera/CCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"

#include <GL/gl.h>

CCamera::CCamera(Orl3dCamera* pCamera, CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CPerspective(pGrid, pCameraDescription), m_pViewCamera(pCamera)
{
}

void CCamera::PrepareToRender(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (m_pViewCamera == nullptr || pRecord == nullptr)
    {
        CPerspective::PrepareToRender(bPicking);
        return;
    }
    m_pViewCamera->SetupCamera(pRecord);
    LoadPerspectiveProjection(*pRecord, bPicking);
    glLoadMatrixf(pRecord->m_matCameraToWorld.Data());
    pRecord->m_bOrthographic = m_pViewCamera->GetProjectionType() == Orl3dCamera::PROJECTION_ORTHOGRAPHIC;
    CollectProjectionInfo(bPicking);
}

std::string CCamera::GetName() const
{
    return m_pViewCamera != nullptr ? m_pViewCamera->GetName() : std::string("Camera");
}

CProjection::EType CCamera::GetType() const
{
    return CAMERA_OBJECT;
}

Orl3dCamera* CCamera::GetCamera() const
{
    return m_pViewCamera != nullptr ? m_pViewCamera : CPerspective::GetCamera();
}

void CCamera::ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::ZoomAll(vecLookA, vecLookB, fScale);
    m_pViewCamera->Zoom(m_boxExtents, vecLookA, vecLookB, fScale);
}

void CCamera::ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::ZoomRegion(cBox, vecLookA, vecLookB, fScale);
    m_pViewCamera->Zoom(cBox, vecLookA, vecLookB, fScale);
}

void CCamera::HandleDisplayObjectDeletion(OrlDisplayObject* pObject)
{
    if (pObject != nullptr && pObject == m_pViewCamera)
        m_pViewCamera = nullptr;
    CPerspective::HandleDisplayObjectDeletion(pObject);
}
