// The tree window in its document tab: its view widget, its first-time set-up and its selection.
#include "ui/treewindow/CTreeWindow.h"

#include "ui/view/CDisplaySystemGroupWidget.h"

#include "framework/OrlSysApp.h"

void CTreeWindow::InitializeGui(CDisplaySystemGroupWidget* pGroupWidget)
{
    m_pViewWidget = pGroupWidget != nullptr ? pGroupWidget->GetGlWidget() : nullptr;
}

void CTreeWindow::OnCreate()
{
    m_bCreated = true;
}

bool CTreeWindow::Advance()
{
    return false;
}

void CTreeWindow::CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected)
{
    // The window itself, selected as an object, shows its own properties.
    if (IsSelected())
        vSelected.push_back(this);
    GetModel().CollectSelectedComponents(vSelected, false, false);
}

void CTreeWindow::HandleChangeoOfSelectionWithObjects(std::vector<OrlPropertyContainer*>& vSelected)
{
    GetModel().HandleChangeOfSelection(vSelected);
}

void CTreeWindow::SelectAll(bool bSelect)
{
    GetModel().SelectAll(bSelect, false);
}

void CTreeWindow::Redraw()
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}
