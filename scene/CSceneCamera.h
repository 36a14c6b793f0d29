#pragma once
// CSceneCamera: a camera placed in a model's scene, owned by the model's scene-camera list. The model
// reads only its name and compares camera pointers. A camera that follows an FBX scene's camera owns
// the wrapper of that scene.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "scene/CFbxWrapper.h"

#include <memory>
#include <string>

class CTreeModel;

class CSceneCamera : public OrlDisplayObject
{
public:
    // pModel owns the camera once it is in the model's list.
    explicit CSceneCamera(CTreeModel* pModel) : m_pModel(pModel) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Camera"; }

    CTreeModel* GetModel() const { return m_pModel; }

    // A camera is an object of the views; it has no picture of its own yet (no icon or frustum), so it
    // draws nothing, also when selected.
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bTranslucent*/) override
    {
    }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }

    // How the camera projects: 0 perspective, 1 orthographic, 2 as the camera of its FBX scene.
    enum ECameraType : int
    {
        CAMERA_PERSPECTIVE = 0,
        CAMERA_ORTHOGRAPHIC = 1,
        CAMERA_FBX = 2
    };
    ECameraType GetCameraType() const { return m_eCameraType; }
    void SetCameraType(ECameraType eType) { m_eCameraType = eType; }

    // The open FBX scene, or null; SetFbxWrapper replaces (and closes) the one held.
    CFbxWrapper* GetFbxWrapper() const { return m_pFbxWrapper.get(); }
    void SetFbxWrapper(std::unique_ptr<CFbxWrapper> pWrapper) { m_pFbxWrapper = std::move(pWrapper); }

private:
    CTreeModel* m_pModel;
    ECameraType m_eCameraType = CAMERA_PERSPECTIVE;
    std::unique_ptr<CFbxWrapper> m_pFbxWrapper;
};
