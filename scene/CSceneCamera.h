#pragma once
// CSceneCamera: a camera placed in a model's scene, owned by the model's scene-camera list. The model
// reads only its name and compares camera pointers.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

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

private:
    CTreeModel* m_pModel;
};
