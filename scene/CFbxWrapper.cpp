#include "scene/CFbxWrapper.h"

#include "assets/CFbxCamera.h"
#include "assets/SceneContext.h"

#include "platform/fbx/FbxCamera.h"
#include "platform/fbx/FbxNode.h"

CFbxWrapper::CFbxWrapper(const char* pPath, bool bFlag)
{
    if (pPath)
        m_pScene = std::make_unique<SceneContext>(pPath, 720, 486, bFlag);
}

CFbxWrapper::~CFbxWrapper() = default;

unsigned int CFbxWrapper::GetStatus() const
{
    return m_pScene ? m_pScene->GetStatus() : 0u;
}

bool CFbxWrapper::LoadFile()
{
    return m_pScene && m_pScene->LoadFile();
}

int CFbxWrapper::GetCameraCount() const
{
    return m_pScene ? m_pScene->GetCameraNodes().GetCount() : 0;
}

const char* CFbxWrapper::GetCameraName(int nIndex) const
{
    if (!m_pScene || nIndex < 0 || nIndex >= m_pScene->GetCameraNodes().GetCount())
        return "";
    return m_pScene->GetCameraNodes()[nIndex]->GetName();
}

int CFbxWrapper::GetAnimStackCount() const
{
    return m_pScene ? m_pScene->GetAnimStackNames().GetCount() : 0;
}

bool CFbxWrapper::SetCurrentCamera(const char* pName)
{
    return m_pScene && m_pScene->SetCurrentCamera(pName);
}

bool CFbxWrapper::SetCurrentAnimStack(int nIndex)
{
    return m_pScene && m_pScene->SetCurrentAnimStack(nIndex);
}

std::int64_t CFbxWrapper::GetStartFrame() const
{
    return m_pScene ? m_pScene->GetStartTime().GetFrameCount(fbxsdk::FbxTime::eDefaultMode) : 0;
}

std::int64_t CFbxWrapper::GetStopFrame() const
{
    return m_pScene ? m_pScene->GetStopTime().GetFrameCount(fbxsdk::FbxTime::eDefaultMode) : 0;
}

void CFbxWrapper::GoToTimelineFrame(long nFrame)
{
    if (m_pScene)
        m_pScene->GoToTimelineFrame(nFrame);
}

bool CFbxWrapper::SetupCamera(float fScale, float& rFieldOfView, float& rAspectRatio, float& rNearPlane,
                              float& rFarPlane, float& rWidth, float& rHeight)
{
    return m_pScene &&
           m_pScene->SetupCamera(fScale, rFieldOfView, rAspectRatio, rNearPlane, rFarPlane, rWidth, rHeight);
}

bool CFbxWrapper::ComputeCameraView(float fScale, SFbxCameraView& rView) const
{
    return m_pScene && m_pScene->ComputeView(fScale, rView);
}

float CFbxWrapper::GetAspectRatio() const
{
    return m_pScene ? m_pScene->GetAspectRatio() : -1.0f;
}

bool CFbxWrapper::IsCurrentCameraOrthographic() const
{
    const fbxsdk::FbxCamera* pCamera = m_pScene ? GetCurrentCamera(m_pScene->GetScene()) : nullptr;
    return pCamera && pCamera->ProjectionType.Get() == fbxsdk::FbxCamera::eOrthogonal;
}
