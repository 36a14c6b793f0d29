#include "ui/treewindow/CTreeWindowEditorHooks.h"

#include "ui/treewindow/CTreeWindow.h"

#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"

namespace
{
CTreeWindow* TreeWindow(OrlDisplaySystem* pWindow)
{
    return dynamic_cast<CTreeWindow*>(pWindow);
}
} // namespace

void CTreeWindowEditorHooks::PopupErrorDialog(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->PopupErrorDialog();
}

void CTreeWindowEditorHooks::ForcesMenu(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->SlotNewForcesMenu();
}

void CTreeWindowEditorHooks::CollisionObjectsMenu(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->SlotNewCollisionObjectsMenu();
}

void CTreeWindowEditorHooks::ProjectorsMenu(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->SlotProjectorsMenu();
}

void CTreeWindowEditorHooks::AddForceIcon(OrlDisplaySystem* pWindow, QAction& cAction,
                                          const CForceObject& cForce)
{
    if (TreeWindow(pWindow) == nullptr)
        return;
    OrlProperty* pColor = cForce.GetProperty("Force:Color");
    CTreeWindow::AddForceIcon(&cAction, cForce.GetForceType(), pColor != nullptr ? pColor->GetAsColor() : 0u);
}

void CTreeWindowEditorHooks::AddForce(OrlDisplaySystem* pWindow, int nType)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->AddForce(nType);
}

void CTreeWindowEditorHooks::AddMeshForceFromSelectedGenerators(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->AddMeshForceFromSelectedGenerators(false);
}

void CTreeWindowEditorHooks::AddCollisionSphere(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->SlotAddCollisionSphere();
}

void CTreeWindowEditorHooks::AddCollisionCapsule(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->SlotAddCollisionCapsule();
}

void CTreeWindowEditorHooks::GenerateCollisionPrimitives(OrlDisplaySystem* pWindow)
{
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        pTreeWindow->GenerateCollisionPrimitives();
}
