#include "ui/treewindow/CTreeWindowEditorHooks.h"

#include "ui/treewindow/CTreeWindow.h"

#include "ui/dialogs/CCollisionObjectDialog.h"

#include <QApplication>

void CTreeWindowEditorHooks::PopupErrorDialog(OrlDisplaySystem* pWindow)
{
    if (auto* pTreeWindow = dynamic_cast<CTreeWindow*>(pWindow))
        pTreeWindow->PopupErrorDialog();
}

void CTreeWindowEditorHooks::AddForce(OrlDisplaySystem* pWindow, int nType)
{
    if (auto* pTreeWindow = dynamic_cast<CTreeWindow*>(pWindow))
        pTreeWindow->AddForce(nType);
}

void CTreeWindowEditorHooks::GenerateCollisionPrimitives(OrlDisplaySystem* pWindow)
{
    if (auto* pTreeWindow = dynamic_cast<CTreeWindow*>(pWindow))
        CCollisionObjectDialog::Run(pTreeWindow->GetModel(), QApplication::activeWindow());
}
