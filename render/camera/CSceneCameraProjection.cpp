/*
 * Works out how a camera's frame sits inside a view and keeps track of which camera the view looks
 * through. Fit depends on its arguments alone; PrepareToRender passes it the camera's and the
 * view's sizes and applies the result to GL. The camera arrives either as a pointer through
 * SetSceneCamera or as an index through Load, which RetrieveCamera exchanges for a pointer.
 * GetName and PrepareToRender repeat that attempt, so a document may be read before its camera can
 * be found.
 */
#include "render/camera/CSceneCameraProjection.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneCameraViewHost.h"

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

// A camera relatively wider than the view fills the width and gets bars below and above; otherwise
// it fills the height and gets bars at the sides. Equal ratios take the second case with bars of
// no width.
CSceneCameraProjection::SFit CSceneCameraProjection::Fit(int nType, float fAspect, float fViewAspect,
                                                         unsigned int uiWidth, unsigned int uiHeight,
                                                         float fWidth, float fHeight, float fDepth)
{
    SFit s;
    // The limit keeps the conversion to int from overflowing.
    const int w = static_cast<int>(std::min(uiWidth, 1u << 30));
    const int h = static_cast<int>(std::min(uiHeight, 1u << 30));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    s.m_aiViewport[2] = w;
    s.m_aiViewport[3] = h;
    // Both ratios are used as divisors or factors below, so zero, negative or non-finite ones
    // become 1.
    const float a = std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f;
    const float A = std::isfinite(fViewAspect) && fViewAspect > 0.0f ? fViewAspect : 1.0f;
    if (nType == CSceneCamera::CAMERA_ORTHOGRAPHIC)
    {
        // A volume without extent on a side is given the least one, so that the matrix stays regular.
        const float W = std::max(fWidth, c_fLeastSize), H = std::max(fHeight, c_fLeastSize);
        const float D = std::max(fDepth, c_fLeastSize);
        if (a > A)
        {
            // The volume grows in height until it has the view's ratio, with the frame centred in
            // it. For W = 4, H = 2 and a 400 x 400 view, fTall is 4 and l is 1: the volume runs
            // from -1 to 3 and each bar is 100 pixels high.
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
            // Here the width grows. For W = 2, H = 2 and a 400 x 200 view, fWide is 4: the volume
            // runs from -2 to 2 and each bar is 100 pixels wide.
            const float fWide = A * H;
            const float afOrtho[6] = {-fWide / 2.0f, fWide / 2.0f, 0.0f, H, -D / 2.0f, D / 2.0f};
            std::copy(afOrtho, afOrtho + 6, s.m_afOrtho);
            const float b = (1.0f - W / fWide) * fw / 2.0f;
            s.m_cBarA = Box(0.0f, 0.0f, b, fh);
            s.m_cBarB = Box(fw - b, 0.0f, fw, fh);
        }
        return s;
    }
    // An unknown kind keeps the whole view and the default boxes.
    if (nType != CSceneCamera::CAMERA_PERSPECTIVE && nType != CSceneCamera::CAMERA_FBX)
        return s;
    if (a > A)
    {
        // An 800 x 600 view with a camera ratio of 2 gives h2 = 400 and c = 100: the viewport
        // starts at y = 100, with bars from 0 to 100 and from 500 to 600.
        const int h2 = static_cast<int>(fw / a);
        const int c = (h - h2) / 2;
        s.m_aiViewport[1] = c;
        s.m_aiViewport[3] = h2;
        s.m_cBarA = Box(0.0f, 0.0f, fw, static_cast<float>(c));
        s.m_cBarB = Box(0.0f, static_cast<float>(h - c), fw, fh);
    }
    else
    {
        // With a camera ratio of 1 the same view gives w2 = 600 and c = 100, so the viewport spans
        // x from 100 to 700.
        const int w2 = static_cast<int>(fh * a);
        const int c = (w - w2) / 2;
        s.m_aiViewport[0] = c;
        s.m_aiViewport[2] = w2;
        s.m_cBarA = Box(static_cast<float>(w - c), 0.0f, fw, fh);
        s.m_cBarB = Box(0.0f, 0.0f, static_cast<float>(c), fh);
    }
    return s;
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

// Does not try a pending index: the answer stays null until GetName, Load or PrepareToRender has
// resolved it.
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

// Const because GetName needs it, hence the mutable members. The index is dropped only once a
// camera is found, so a failed attempt can be repeated. The view's record is not touched here;
// PrepareToRender fills it.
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
    // An undo step restores only the base values and leaves the camera pointer as it is.
    if (pXml == nullptr || IsUndoing())
        return bResult;
    m_nSceneCameraIndex = pXml->ReadInt("index", m_nSceneCameraIndex);
    RetrieveCamera();
    return bResult;
}
