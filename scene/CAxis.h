#pragma once
// CAxis: the axis display object of a model's scene (the axes drawn at the origin), owned by the model.
// This share is the object's identity and its model only; drawing comes with the views.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CTreeModel;

class CAxis : public OrlDisplayObject
{
public:
    // pModel owns the axis object.
    explicit CAxis(CTreeModel* pModel) : m_pModel(pModel) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Axis"; }
    // Drawn in the 3D views (their drawing comes with the views' scene objects).
    bool CanDraw3D() const override { return true; }

    CTreeModel* GetModel() const { return m_pModel; }

private:
    CTreeModel* m_pModel;
};
