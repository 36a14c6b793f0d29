// Assets dropped on a force object: only a geometry force takes them.
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

// Both drops add the undo entry before they write the property, while the old value is still in
// place. Without an application object the value is set all the same. Only a material drop also
// redraws the property bars.
void CForceObject::DropMaterial(int nMaterialId)
{
    if (GetForceType() != FORCE_GEOMETRY || m_pMaterial == nullptr)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->AddToUndoBuffer(this, "dropped material", false);
    m_pMaterial->SetAsInt(nMaterialId);
    if (pApp != nullptr)
        pApp->RedrawPropertyBars(false, false);
}

void CForceObject::DropMesh(int nMeshId)
{
    if (GetForceType() != FORCE_GEOMETRY || m_pMesh == nullptr)
        return;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "dropped mesh", false);
    m_pMesh->SetAsInt(nMeshId);
}
