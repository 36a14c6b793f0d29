// The main window's side of the property bar: the favourites and tab requests that the toolbox's menu
// and the manipulators make of the application, and what the bar asks of the window that docks it.
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/shell/CAppPreferencesDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include <QAction>

// Passes favourites, tab and highlight requests on to m_pPropertyBar, tells which model, wind and
// light belong to the active tree window, and turns the bar's command codes into the main window's
// own operations. Without a bar the forwarding calls do nothing, and without an active window the
// getters return null.
void MainWindow::AddPropertyToFavorites(std::string strType, std::string strName)
{
    if (m_pPropertyBar != nullptr)
        m_pPropertyBar->AddPropertyToFavorites(strType, strName);
}

void MainWindow::RemovePropertyFromFavorites(std::string strType, std::string strName)
{
    if (m_pPropertyBar != nullptr)
        m_pPropertyBar->RemovePropertyFromFavorites(strType, strName);
}

void MainWindow::ClearFavorites(std::string strType)
{
    if (m_pPropertyBar != nullptr)
        m_pPropertyBar->ClearFavorites(strType);
}

std::string MainWindow::GetPropertyTab()
{
    return m_pPropertyBar != nullptr ? m_pPropertyBar->GetPropertyTab() : std::string();
}

void MainWindow::SetPropertyBarHighlight(const std::string& strName)
{
    if (m_pPropertyBar != nullptr)
        m_pPropertyBar->HighlightProperty(strName);
}

// GetActiveWind and GetActiveLight both start here. The pointer is the address of a model that the
// window hands out by reference, so it must not be kept beyond that model's life.
CTreeModel* MainWindow::GetActivePropertyModel()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr ? &pWindow->GetModel() : nullptr;
}

// Null has two meanings here: no active window, or a model without a fan.
OrlSandboxIcon* MainWindow::GetActiveWind()
{
    CTreeModel* pModel = GetActivePropertyModel();
    return pModel != nullptr ? pModel->GetFan() : nullptr;
}

OrlSandboxIcon* MainWindow::GetActiveLight()
{
    CTreeModel* pModel = GetActivePropertyModel();
    return pModel != nullptr ? pModel->GetLight() : nullptr;
}

// A command not listed in the switch is ignored without a message.
void MainWindow::RunPropertyBarCommand(ECommand eCommand)
{
    switch (eCommand)
    {
        case COMMAND_AMBIENT_OCCLUSION:
            // Triggering the menu action runs whatever is connected to it; without the action the
            // command does nothing.
            if (actionCompute_ambient_occlusion != nullptr)
                actionCompute_ambient_occlusion->trigger();
            break;
        case COMMAND_EXPORT:
            LaunchExport();
            break;
        case COMMAND_NEW:
            fileNew();
            break;
        case COMMAND_OPEN:
            fileOpen();
            break;
        case COMMAND_BROWSE_SAMPLES:
            OpenSampleTree();
            break;
        case COMMAND_PREFERENCES:
            // An accepted dialog calls Slam and redraws the property bar before this call returns,
            // so a caller inside the bar must expect its contents to change.
            slotPreferences(CAppPreferencesDialog::PAGE_PROPERTY_BAR);
            break;
        case COMMAND_WIND_WIZARD:
            RunWindWizard();
            break;
    }
}

void MainWindow::RunWindWizard()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow != nullptr && pWindow->GetModel().GetFan() != nullptr)
        pWindow->GetModel().GetFan()->DoWindWizard();
}

void MainWindow::OpenPropertyBarUrl(const std::string& strUrl)
{
    OpenURLInNativeBrowser(strUrl);
}
