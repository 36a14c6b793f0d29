#include "render/camera/CCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlVector.h"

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
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->Zoom(m_boxExtents, vecLookA, vecLookB, fScale);
}

void CCamera::ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::ZoomRegion(cBox, vecLookA, vecLookB, fScale);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->Zoom(cBox, vecLookA, vecLookB, fScale);
}

void CCamera::HandleDisplayObjectDeletion(OrlDisplayObject* pObject)
{
    if (pObject != nullptr && pObject == m_pViewCamera)
        m_pViewCamera = nullptr;
    CPerspective::HandleDisplayObjectDeletion(pObject);
}

bool CCamera::Advance()
{
    if (m_pViewCamera == nullptr)
        return CPerspective::Advance();
    return m_pViewCamera->Advance();
}

Orl3dCamera* CCamera::InputCamera() const
{
    return m_pViewCamera != nullptr && m_pViewCamera->GetCameraState() == 0 ? m_pViewCamera : nullptr;
}

bool CCamera::LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate, bool bHandDrawKey)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::LeftMouseDown(nX, nY, cMouse, bNavigate, bHandDrawKey);
    CProjection::LeftMouseDown(nX, nY, cMouse, bNavigate, bHandDrawKey);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseButtonPress(cMouse);
    return true;
}

bool CCamera::LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::LeftMouseUp(nX, nY, cMouse, bNavigate);
    CProjection::LeftMouseUp(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseButtonRelease(cMouse);
    return true;
}

bool CCamera::MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::MiddleMouseDown(nX, nY, cMouse, bNavigate);
    CProjection::MiddleMouseDown(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseButtonPress(cMouse);
    return true;
}

bool CCamera::MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::MiddleMouseUp(nX, nY, cMouse, bNavigate);
    CProjection::MiddleMouseUp(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseButtonRelease(cMouse);
    return true;
}

bool CCamera::MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse, bool bNavigate,
                          bool& bCameraMoved)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::MouseMotion(nX, nY, nDx, nDy, cMouse, bNavigate, bCameraMoved);
    CProjection::MouseMotion(nX, nY, nDx, nDy, cMouse, bNavigate, bCameraMoved);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseMotion(cMouse, OrlVec2(static_cast<float>(nDx), static_cast<float>(nDy)), bCameraMoved);
    return true;
}

bool CCamera::MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse, bool bNavigate)
{
    if (m_pViewCamera == nullptr)
        return CPerspective::MouseWheelMotion(nX, nY, nDelta, cMouse, bNavigate);
    CProjection::MouseWheelMotion(nX, nY, nDelta, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
        pCamera->MouseWheelMotion(cMouse, static_cast<short>(nDelta));
    return true;
}
