#pragma once
// SceneContext: one opened FBX file. It imports the scene once, brings it into the system's axes (Z up,
// right-handed), triangulates its meshes, and keeps the scene's camera nodes (parent before child),
// the names of its animation stacks, and the span and current position of its timeline. Mesh loading
// fills mesh levels from it (FillMeshData); camera import chooses a camera, a stack and a frame and
// asks for the camera's view (SetupCamera, GetAspectRatio).
//
// Status: 0 nothing usable (the SDK objects, the file or its import failed), 1 the file is open and its
// import pending, 2 the scene is imported. Only an imported scene is read or changed: before (and after
// a failed import) every operation does nothing.
//
// The free functions give a node's global transform at a time (from a pose when the node is in one),
// a pose's matrix and a node's geometric offset.
//
// Threading: a context is used by one thread at a time; contexts share nothing.

#include "assets/SMeshInfo.h"

#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxTime.h"
#include "platform/fbx/FbxTypes.h"

#include <cstdint>
#include <string>

namespace fbxsdk
{
class FbxAnimLayer;
class FbxImporter;
class FbxManager;
class FbxNode;
class FbxPose;
class FbxScene;
} // namespace fbxsdk

struct SFbxCameraView;

class SceneContext
{
public:
    // Opens the file (status 1) or fails (status 0). The flag has no effect.
    SceneContext(const char* pFileName, int nWindowWidth, int nWindowHeight, bool bFlag);
    ~SceneContext();
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    // Imports the scene once (status 1 to 2, or to 0 on failure); true when this call imported it.
    // Later calls do nothing and return false.
    bool LoadFile();
    // Appends the scene's meshes (those the text after the level's last "#" names, with everything
    // below them; all without "#") and its anchor nodes to the level, at the current time.
    void FillMeshData(SMeshInfo::SLod* pLod);
    // Makes the stack at the index current with its first layer, and its take's span (or the
    // timeline's default span) the timeline; the time goes to its start. False when there is no such
    // stack.
    bool SetCurrentAnimStack(int nIndex);
    // The name becomes the scene's default camera; false for a null name or a scene not imported.
    bool SetCurrentCamera(const char* pName);
    // Moves the current time to the frame (default time mode), clamped to the timeline.
    void GoToTimelineFrame(std::int64_t nFrame);
    // Loads the current camera's projection and view into the OpenGL matrices (viewpoint and centre
    // scaled by fScale) and reports its lens: field of view, aspect ratio, near and far for a perspective
    // camera; width, height, aspect ratio, near and far for an orthographic one. False, with nothing
    // touched, without an imported scene, a camera or a view direction.
    bool SetupCamera(float fScale, float& rFieldOfView, float& rAspectRatio, float& rNearPlane,
                     float& rFarPlane, float& rWidth, float& rHeight);
    // The same view computed in plain code, with no OpenGL call: both matrices and the lens. False
    // where SetupCamera is.
    bool ComputeView(float fScale, SFbxCameraView& rView);
    // The current camera's aspect ratio, or -1 (no camera, or an orthographic one).
    float GetAspectRatio();

    unsigned int GetStatus() const { return m_nStatus; }
    // Why the file could not be opened or imported (the importer's words, naming the file and where in
    // it the fault lies); empty while nothing failed.
    const std::string& GetError() const { return m_strError; }
    fbxsdk::FbxScene* GetScene() const { return m_pScene; }
    const fbxsdk::FbxArray<fbxsdk::FbxString*>& GetAnimStackNames() const { return m_vAnimStackNames; }
    const fbxsdk::FbxArray<fbxsdk::FbxNode*>& GetCameraNodes() const { return m_vCameraNodes; }
    fbxsdk::FbxAnimLayer* GetCurrentAnimLayer() const { return m_pCurrentAnimLayer; }
    fbxsdk::FbxTime GetStartTime() const { return m_cStart; }
    fbxsdk::FbxTime GetStopTime() const { return m_cStop; }
    fbxsdk::FbxTime GetCurrentTime() const { return m_cCurrentTime; }
    int GetWindowWidth() const { return m_nWindowWidth; }
    int GetWindowHeight() const { return m_nWindowHeight; }

private:
    std::string m_strFileName;
    std::string m_strError;
    unsigned int m_nStatus = 0;
    fbxsdk::FbxManager* m_pSdkManager = nullptr;
    fbxsdk::FbxScene* m_pScene = nullptr;
    fbxsdk::FbxImporter* m_pImporter = nullptr;
    fbxsdk::FbxAnimLayer* m_pCurrentAnimLayer = nullptr;
    int m_nPoseIndex = -1;
    fbxsdk::FbxArray<fbxsdk::FbxString*> m_vAnimStackNames;
    fbxsdk::FbxArray<fbxsdk::FbxNode*> m_vCameraNodes;
    fbxsdk::FbxTime m_cStart;
    fbxsdk::FbxTime m_cStop;
    fbxsdk::FbxTime m_cCurrentTime;
    // Vertex caches could widen the timeline; they start so that they never do.
    fbxsdk::FbxTime m_cCacheStart{INT64_MAX};
    fbxsdk::FbxTime m_cCacheStop{-INT64_MAX};
    bool m_bFlag = false;
    // The warning of a camera whose view is not finite is given once per scene.
    bool m_bToldNotFiniteCamera = false;
    // Gives that warning for a view found not finite.
    void TellNotFiniteCamera(bool bNotFinite);
    int m_nWindowWidth = 0;
    int m_nWindowHeight = 0;
};

// Makes the SDK manager with its IO settings and a scene; both null, or the scene null, on failure.
void InitializeSdkObjects(fbxsdk::FbxManager*& rManager, fbxsdk::FbxScene*& rScene);
// Destroys the manager with everything made in it. The flag has no effect.
void DestroySdkObjects(fbxsdk::FbxManager* pManager, bool bExitStatus);
