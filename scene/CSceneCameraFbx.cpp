// The scene camera's FBX operations: opening the file, listing its cameras, sampling the chosen camera at
// every frame of the scene's span, and the sample of the timeline frame.

#include "scene/CSceneCamera.h"

#include "assets/CFbxCamera.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CFbxWrapper.h"

#include <algorithm>

namespace
{
// One sample from a camera view: the view matrix, its inverse and the axes and lens taken from them.
CSceneCamera::SCameraFrame MakeFrame(const SFbxCameraView& sView)
{
    CSceneCamera::SCameraFrame sFrame;
    for (int i = 0; i < 16; ++i)
        sFrame.m_matView[i] = static_cast<float>(sView.m_adModelView[i]);
    // Invert works in place, so it runs on a copy and m_matView keeps the view matrix. When the
    // inversion fails, a default-constructed matrix takes the place of the inverse and the axes
    // below are read from that.
    sFrame.m_matCameraToWorld = sFrame.m_matView;
    if (!sFrame.m_matCameraToWorld.Invert())
        sFrame.m_matCameraToWorld = OrlMatrix4();
    const OrlMatrix4& m = sFrame.m_matCameraToWorld;
    sFrame.m_vecPosition = m.Column(3);
    sFrame.m_vecRight = m.Column(0);
    sFrame.m_vecUp = m.Column(1);
    // The camera looks along the negative of its third axis, hence the change of sign.
    sFrame.m_vecDirection = m.Column(2) * -1.0f;
    const OrlVec3* apAxes[3] = {&sFrame.m_vecRight, &sFrame.m_vecUp, &sFrame.m_vecDirection};
    // Each axis fills one column: right, up and direction become columns 0, 1 and 2, and the half
    // turn about Y is applied after that.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            sFrame.m_matOrientation(r, c) = (*apAxes[c])[r];
    sFrame.m_matOrientation.Rotate(OrlVec3::kUnitY, 180.0f);
    sFrame.m_bOrthographic = sView.m_bOrthographic;
    // Just the lens values of the projection in use are copied; those of the other projection keep
    // their defaults.
    if (sView.m_bOrthographic)
    {
        sFrame.m_fOrthoWidth = static_cast<float>(sView.m_dWidth);
        sFrame.m_fOrthoHeight = static_cast<float>(sView.m_dHeight);
    }
    else
        sFrame.m_fFieldOfView = static_cast<float>(sView.m_dFieldOfView);
    sFrame.m_fAspectRatio = static_cast<float>(sView.m_dAspectRatio);
    sFrame.m_fNear = static_cast<float>(sView.m_dNearPlane);
    sFrame.m_fFar = static_cast<float>(sView.m_dFarPlane);
    return sFrame;
}
} // namespace

// Replaces m_pFbxWrapper with one for strPath. A status of 0 means failure and is tested twice,
// because LoadFile can fail after the constructor succeeded. On false the pointer is null again,
// which ChangeFbxCamera takes as having no file; on true the scene is loaded and its cameras can
// be listed.
bool CSceneCamera::OpenFbxFile(const std::string& strPath)
{
    m_pFbxWrapper = std::make_unique<CFbxWrapper>(strPath.c_str(), false);
    // A file that opens but whose scene cannot be imported (damaged, not FBX) fails as a missing one.
    if (m_pFbxWrapper->GetStatus() != 0)
        m_pFbxWrapper->LoadFile();
    if (m_pFbxWrapper->GetStatus() == 0)
    {
        m_pFbxWrapper.reset();
        return false;
    }
    return true;
}

void CSceneCamera::SetFbxFile(const std::string& strPath, int nIndex, bool bKeepName)
{
    // The old wrapper goes first, so that an early return below cannot leave the previous file
    // open under the new path.
    m_pFbxWrapper.reset();
    if (m_pFbxFilename != nullptr)
        m_pFbxFilename->SetAsString(strPath);
    SetCameraType(CAMERA_FBX);
    // An empty path or index -1 is no error: the path and camera type are stored and nothing is
    // opened.
    if (strPath.empty() || nIndex == -1)
        return;
    if (!OpenFbxFile(strPath))
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>Failed to load camera at index %d in file '%s'.\n", nIndex, strPath.c_str());
        // The error name is set even when bKeepName is true.
        SetName("Error!");
        return;
    }
    // With an index outside the list the file stays open, but no camera is selected and the name
    // is unchanged.
    if (nIndex < 0 || nIndex >= m_pFbxWrapper->GetCameraCount())
        return;
    const std::string strCamera = m_pFbxWrapper->GetCameraName(nIndex);
    m_pFbxWrapper->SetCurrentCamera(strCamera.c_str());
    if (!bKeepName)
        SetName(strCamera);
    if (m_pFbxWrapper->GetAnimStackCount() > 0)
        m_pFbxWrapper->SetCurrentAnimStack(0);
}

void CSceneCamera::LoadFbxFile()
{
    // Rebuilds the list of choices from the path property. Each exit redraws the property bars, so
    // they also follow a cleared path or a failed load.
    m_pFbxWrapper.reset();
    const std::string strPath = m_pFbxFilename != nullptr ? m_pFbxFilename->GetAsString() : std::string();
    if (strPath.empty())
    {
        RedrawPropertyBars();
        return;
    }
    if (!OpenFbxFile(strPath))
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole("<error>Failed to load camera from file '%s'.\n",
                                                    strPath.c_str());
        RedrawPropertyBars();
        return;
    }
    std::vector<std::string> vNames;
    for (int i = 0; i < m_pFbxWrapper->GetCameraCount(); ++i)
        vNames.emplace_back(m_pFbxWrapper->GetCameraName(i));
    // A scene without cameras keeps the one choice that says so.
    if (vNames.empty())
        vNames.emplace_back("None");
    if (m_pFbxCameras != nullptr)
        m_pFbxCameras->SetEnumerationNames(vNames, {});
    // Must come after the names are set, because it reads its index from m_pFbxCameras. With only
    // "None" in the list, index 0 is not below a camera count of 0, so it ends in the branch for
    // no camera.
    ChangeFbxCamera();
    RedrawPropertyBars();
}

void CSceneCamera::ChangeFbxCamera()
{
    if (!m_pFbxWrapper)
        return;
    m_nFbxCameraIndex = IntOf(m_pFbxCameras);
    m_pFbxWrapper->LoadFile();
    m_cFbxPathBox.MakeEmpty();
    if (m_nFbxCameraIndex < 0 || m_nFbxCameraIndex >= m_pFbxWrapper->GetCameraCount())
    {
        m_nFbxCameraIndex = -1;
        m_strFbxCameraName.clear();
        ComputeFrustum();
        return;
    }
    m_strFbxCameraName = m_pFbxWrapper->GetCameraName(m_nFbxCameraIndex);
    m_pFbxWrapper->SetCurrentCamera(m_strFbxCameraName.c_str());
    if (m_pFbxWrapper->GetAnimStackCount() > 0)
        m_pFbxWrapper->SetCurrentAnimStack(0);
    m_nFirstFrame = m_pFbxWrapper->GetStartFrame();
    // A stop frame before the start is raised to the start, so the span holds at least one frame.
    m_nLastFrame = std::max(m_pFbxWrapper->GetStopFrame(), m_nFirstFrame);
    // The span comes from the file: a hostile stop frame would size billions of samples.
    if (m_nLastFrame - m_nFirstFrame >= c_nMaxFbxFrames || m_nLastFrame - m_nFirstFrame < 0)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning>The camera '%s' spans more than %lld frames; only the first %lld are used.\n",
                m_strFbxCameraName.c_str(), static_cast<long long>(c_nMaxFbxFrames),
                static_cast<long long>(c_nMaxFbxFrames));
        // Both ends are inclusive, hence the -1: the span then holds exactly c_nMaxFbxFrames
        // frames.
        m_nLastFrame = m_nFirstFrame + c_nMaxFbxFrames - 1;
    }
    // Sample k belongs to frame m_nFirstFrame + k. Frames 10 to 14 give 14 - 10 + 1 = 5 samples;
    // GetCurrentFrameFbx relies on this mapping.
    m_vFbxFrames.assign(static_cast<std::size_t>(m_nLastFrame - m_nFirstFrame + 1), SCameraFrame());
    for (std::size_t k = 0; k < m_vFbxFrames.size(); ++k)
    {
        // The wrapper has to be moved to the frame before its view is computed.
        m_pFbxWrapper->GoToTimelineFrame(static_cast<long>(m_nFirstFrame + static_cast<std::int64_t>(k)));
        SFbxCameraView sView;
        // A frame without a view keeps the default sample.
        if (!m_pFbxWrapper->ComputeCameraView(1.0f, sView))
            continue;
        m_vFbxFrames[k] = MakeFrame(sView);
        // The last frame that has a view decides this flag, and only frames with a view widen the
        // path box.
        m_bFbxOrthographic = m_vFbxFrames[k].m_bOrthographic;
        m_cFbxPathBox.ExpandAround(m_vFbxFrames[k].m_vecPosition);
    }
    ComputeFrustum();
}

CSceneCamera::SCameraFrame CSceneCamera::GetCurrentFrameFbx() const
{
    // Timeline frames outside the span hold the nearest end sample. With a first frame of 10 and
    // five samples, frame 8 gives the front, frame 12 gives index 2 and frame 15 gives the back.
    // Without samples a default frame is returned.
    if (m_vFbxFrames.empty())
        return SCameraFrame();
    const std::int64_t nFrame = GetTimelineFrame();
    if (nFrame < m_nFirstFrame)
        return m_vFbxFrames.front();
    if (nFrame - m_nFirstFrame >= static_cast<std::int64_t>(m_vFbxFrames.size()))
        return m_vFbxFrames.back();
    return m_vFbxFrames[static_cast<std::size_t>(nFrame - m_nFirstFrame)];
}
