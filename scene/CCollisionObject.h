#pragma once
// CCollisionObject: a collision object of a model's scene, owned by the model's collision-object list.
// This share is the object's identity only.
//
// Threading: GUI thread only.

#include "scene/SceneScale.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CCollisionObject : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Collision Object"; }
    // Scales the object's position and size.
    void GlobalScale(float fFactor) { ScaleSceneObject(*this, fFactor); }
};
