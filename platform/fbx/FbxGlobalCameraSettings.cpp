// FbxGlobalCameraSettings: the producer cameras, made on nodes of their own along the scene's axes. Kept
// apart from FbxGlobalSettings.cpp so that the settings' unit, which the scene includes, includes
// neither the scene nor the cameras.
#include "platform/fbx/FbxGlobalSettings.h"

#include "platform/fbx/FbxCamera.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxScene.h"

namespace fbxsdk
{
const char* const FbxGlobalCameraSettings::c_apProducerNames[7] = {
    "Producer Perspective", "Producer Top",   "Producer Bottom", "Producer Front",
    "Producer Back",        "Producer Right", "Producer Left"};

void FbxGlobalCameraSettings::CreateProducerCameras()
{
    if (HasProducerCameras())
        return;
    // Directions in the scene's own axes: up, front and the third axis, signed so that the
    // system's handedness holds.
    const FbxAxisSystem::SFileAxes s = m_rScene.GetGlobalSettings().GetAxisSystem().GetFileAxes();
    FbxDouble3 vUp, vFront, vSide;
    vUp[s.m_iUp] = s.m_iUpSign;
    vFront[s.m_iFront] = s.m_iFrontSign;
    vSide[s.m_iCoord] = s.m_iCoordSign;
    auto along = [](const FbxDouble3& v, double d) { return FbxDouble3(v[0] * d, v[1] * d, v[2] * d); };
    const double dFar = 4000.0;
    const FbxDouble3 avPositions[7] = {FbxDouble3(vFront[0] * 400 + vUp[0] * 100,
                                                  vFront[1] * 400 + vUp[1] * 100,
                                                  vFront[2] * 400 + vUp[2] * 100),
                                       along(vUp, dFar),
                                       along(vUp, -dFar),
                                       along(vFront, dFar),
                                       along(vFront, -dFar),
                                       along(vSide, dFar),
                                       along(vSide, -dFar)};
    const FbxDouble3 avUps[7] = {vUp, along(vFront, -1), vFront, vUp, vUp, vUp, vUp};
    for (int i = 0; i < 7; ++i)
    {
        FbxManager* pManager = m_rScene.GetFbxManager();
        FbxCamera* pCamera = FbxCamera::Create(pManager, c_apProducerNames[i]);
        FbxNode* pNode = FbxNode::Create(pManager, c_apProducerNames[i]);
        pNode->SetNodeAttribute(pCamera);
        pCamera->Position.Set(avPositions[i]);
        pCamera->InterestPosition.Set(FbxDouble3(0, 0, 0));
        pCamera->UpVector.Set(avUps[i]);
        pCamera->ProjectionType.Set(i == 0 ? FbxCamera::ePerspective : FbxCamera::eOrthogonal);
        m_apProducers[i] = pCamera;
    }
}

void FbxGlobalCameraSettings::DestroyProducerCameras()
{
    for (FbxCamera*& pCamera : m_apProducers)
    {
        if (!pCamera)
            continue;
        if (FbxNode* pNode = pCamera->GetNode())
            pNode->Destroy();
        pCamera->Destroy();
        pCamera = nullptr;
    }
}

bool FbxGlobalCameraSettings::IsProducerCamera(const FbxCamera* pCamera) const
{
    for (const FbxCamera* p : m_apProducers)
    {
        if (p && p == pCamera)
            return true;
    }
    return false;
}
} // namespace fbxsdk
