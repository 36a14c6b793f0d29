#pragma once
// CFbxWrapper: the owner of one open FBX scene for camera import. It makes the scene's context for a
// nominal 720 × 486 window and answers for it; without a context every call gives its fallback (status
// 0, false, no cameras or stacks, frame 0, aspect ratio -1) and changes nothing.
//
// Threading: GUI thread (SetupCamera loads OpenGL matrices; ComputeCameraView needs no context).

#include <cstdint>
#include <memory>

class SceneContext;
struct SFbxCameraView;

class CFbxWrapper
{
public:
    // Opens the file; a null path makes no context. The flag has no effect.
    CFbxWrapper(const char* pPath, bool bFlag);
    ~CFbxWrapper();
    CFbxWrapper(const CFbxWrapper&) = delete;
    CFbxWrapper& operator=(const CFbxWrapper&) = delete;

    // The context, or null.
    SceneContext* GetScene() const { return m_pScene.get(); }

    unsigned int GetStatus() const;
    bool LoadFile();
    int GetCameraCount() const;
    // The camera node's name; empty outside the list.
    const char* GetCameraName(int nIndex) const;
    int GetAnimStackCount() const;
    bool SetCurrentCamera(const char* pName);
    bool SetCurrentAnimStack(int nIndex);
    // The frames of the timeline's start and stop in the default time mode.
    std::int64_t GetStartFrame() const;
    std::int64_t GetStopFrame() const;
    void GoToTimelineFrame(long nFrame);
    // The current camera's view into the OpenGL matrices at scale fScale, with its lens reported; false
    // (nothing touched) without one.
    bool SetupCamera(float fScale, float& rFieldOfView, float& rAspectRatio, float& rNearPlane,
                     float& rFarPlane, float& rWidth, float& rHeight);
    // The current camera's view in plain code (no OpenGL call): both matrices and the lens; false, as
    // SetupCamera, without one.
    bool ComputeCameraView(float fScale, SFbxCameraView& rView) const;
    // The current camera's aspect ratio; -1 without one or for an orthographic camera.
    float GetAspectRatio() const;
    // True when the default camera is orthographic.
    bool IsCurrentCameraOrthographic() const;

private:
    std::unique_ptr<SceneContext> m_pScene;
};
