/*
 * Forwards the generation editor's requests to the tree window behind a general display system
 * pointer. Nearly all hooks go through one helper, which casts the pointer and calls the given
 * member, so a null pointer or another kind of window makes the call do nothing. No state is kept
 * between calls.
 */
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

// Calls the member on the window when it is a tree window; nothing otherwise.
template <typename TResult, typename... TParams, typename... TArgs>
void OnTreeWindow(OrlDisplaySystem* pWindow, TResult (CTreeWindow::*pfnMember)(TParams...), TArgs... args)
{
    // The member's result is dropped, so a caller of AddForce does not learn whether a force was
    // made.
    if (CTreeWindow* pTreeWindow = TreeWindow(pWindow))
        (pTreeWindow->*pfnMember)(args...);
}
} // namespace

void CTreeWindowEditorHooks::PopupErrorDialog(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::PopupErrorDialog);
}

void CTreeWindowEditorHooks::ForcesMenu(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::SlotNewForcesMenu);
}

void CTreeWindowEditorHooks::CollisionObjectsMenu(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::SlotNewCollisionObjectsMenu);
}

void CTreeWindowEditorHooks::ProjectorsMenu(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::SlotProjectorsMenu);
}

void CTreeWindowEditorHooks::AddForceIcon(OrlDisplaySystem* pWindow, QAction& cAction,
                                          const CForceObject& cForce)
{
    // CTreeWindow::AddForceIcon is called without an object, so it cannot pass through
    // OnTreeWindow and the window check is made here by hand.
    if (TreeWindow(pWindow) == nullptr)
        return;
    // A force without this property gets colour 0.
    OrlProperty* pColor = cForce.GetProperty("Force:Color");
    CTreeWindow::AddForceIcon(&cAction, cForce.GetForceType(), pColor != nullptr ? pColor->GetAsColor() : 0u);
}

void CTreeWindowEditorHooks::AddForce(OrlDisplaySystem* pWindow, int nType)
{
    OnTreeWindow(pWindow, &CTreeWindow::AddForce, nType);
}

void CTreeWindowEditorHooks::AddMeshForceFromSelectedGenerators(OrlDisplaySystem* pWindow)
{
    // The argument is spelled out because default arguments do not apply to a call through a
    // member pointer.
    OnTreeWindow(pWindow, &CTreeWindow::AddMeshForceFromSelectedGenerators, false);
}

void CTreeWindowEditorHooks::AddCollisionSphere(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::SlotAddCollisionSphere);
}

void CTreeWindowEditorHooks::AddCollisionCapsule(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::SlotAddCollisionCapsule);
}

void CTreeWindowEditorHooks::GenerateCollisionPrimitives(OrlDisplaySystem* pWindow)
{
    OnTreeWindow(pWindow, &CTreeWindow::GenerateCollisionPrimitives);
}
