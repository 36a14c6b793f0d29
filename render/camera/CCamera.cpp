/*
 * Sends framing, idle steps and mouse input either to a scene camera or, while m_pViewCamera is
 * null, to CPerspective and its own camera. Load keeps only an index; FindLoadedCamera turns it
 * into a pointer at the next draw, once the application's list holds that entry. The pointer is
 * not owned, so a deletion notice clears it and the view falls back to the perspective behaviour.
 */
#include "render/camera/CCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVector.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

CCamera::CCamera(Orl3dCamera* pCamera, CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CPerspective(pGrid, pCameraDescription), m_pViewCamera(pCamera)
{
}

bool CCamera::ViewMatrix(const OrlMatrix4& matCamera, OrlMatrix4& rView)
{
    OrlMatrix4 matView = matCamera;
    if (!matView.Invert())
        return false;
    // An inversion can succeed and still overflow for a nearly singular transform, so each element
    // is tested before rView is written.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matView[i]))
            return false;
    rView = matView;
    return true;
}

void CCamera::OrthographicBox(float fFieldOfView, float fAspect, float afBox[4])
{
    // For 45 degrees and an aspect of 2, fHalf is 0.9 and the box runs from -1.8 to 1.8 across and
    // from -0.9 to 0.9 upwards.
    const float fHalf = fFieldOfView * 0.02f;
    afBox[0] = -fAspect * fHalf;
    afBox[1] = fAspect * fHalf;
    afBox[2] = -fHalf;
    afBox[3] = fHalf;
}

void CCamera::FindLoadedCamera()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_nLoadedCameraIndex == -1 || pApp == nullptr)
        return;
    std::vector<Orl3dCamera*> vCameras;
    pApp->GetCameras(vCameras);
    // An index beyond the list stays pending and is tried again on the next call, since the
    // scene's cameras may not be there yet.
    if (m_nLoadedCameraIndex >= 0 && m_nLoadedCameraIndex < static_cast<int>(vCameras.size()))
    {
        m_pViewCamera = vCameras[static_cast<std::size_t>(m_nLoadedCameraIndex)];
        m_nLoadedCameraIndex = -1;
    }
}

void CCamera::Save(OrlXMLInterface* pXml)
{
    CProjection::Save(pXml);
    if (pXml == nullptr || m_pViewCamera == nullptr)
        return;
    std::vector<Orl3dCamera*> vCameras;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->GetCameras(vCameras);
    const auto it = std::find(vCameras.begin(), vCameras.end(), m_pViewCamera);
    // The index is a position in the current list, so it finds the same camera again only if the
    // list is rebuilt in the same order.
    pXml->WriteInt("Camera_Index", it == vCameras.end() ? -1 : static_cast<int>(it - vCameras.begin()));
}

bool CCamera::Load(OrlXMLInterface* pXml)
{
    const bool bLoaded = CProjection::Load(pXml);
    if (pXml == nullptr)
        return bLoaded;
    m_nLoadedCameraIndex = pXml->ReadInt("Camera_Index", -1);
    return bLoaded && m_nLoadedCameraIndex != -1;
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
    // Framing goes through InputCamera too, so a camera that takes no input is not moved by a zoom
    // either.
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
    if (m_pViewCamera == nullptr)
        return CPerspective::InputCamera();
    // Null makes the inherited mouse handlers drop the event, as they test the result before
    // forwarding.
    return m_pViewCamera->GetCameraState() == 0 ? m_pViewCamera : nullptr;
}

float CCamera::InputMotionScale() const
{
    return m_pViewCamera == nullptr ? CPerspective::InputMotionScale() : 1.0f;
}
