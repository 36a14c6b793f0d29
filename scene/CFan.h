#pragma once
// CFan: the single wind object of a model, owned by the model. This share holds only what the model's
// compute asks of it: whether the wind is the grass kind (answered false until the wind settings exist).
//
// Threading: GUI thread only.

#include "scene/SceneScale.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CTreeModel;

class CFan : public OrlDisplayObject
{
public:
    // pModel owns the wind object.
    explicit CFan(CTreeModel* pModel) : m_pModel(pModel) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Fan"; }

    CTreeModel* GetModel() const { return m_pModel; }
    // True when the wind moves grass rather than a tree.
    bool IsGrassWind() const { return false; }
    // Scales the wind object's position and size.
    void GlobalScale(float fFactor) { ScaleSceneObject(*this, fFactor); }

private:
    CTreeModel* m_pModel;
};
