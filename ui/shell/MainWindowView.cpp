// The main window's view switches and the geometry force of the Tools menu: each acts on the active tree
// window and does nothing without one. The tree window's menus reach the generation editor's templates,
// the add-template popup and the export command through the hooks given to each new window here.
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/treewindow/CTreeWindow.h"

#include <QMenu>
#include <QPoint>
#include <QString>

namespace
{
// The active tree window's switch, when there is one.
void ActiveWindowDo(const MainWindow& cMain, void (CTreeWindow::*pfnSwitch)())
{
    if (CTreeWindow* pWindow = cMain.GetActiveTreeWindow(false))
        (pWindow->*pfnSwitch)();
}
} // namespace

bool MainWindow::IsUsingLocalCoordinates()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(false);
    return pWindow != nullptr && pWindow->IsUsingLocalCoordinates();
}

void MainWindow::SlotCreateGeometryForce()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
        pWindow->AddMeshForceFromSelectedGenerators(false);
}

void MainWindow::SlotToggleExtras()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
        pWindow->SlotToggleExtras(true);
}

void MainWindow::SlotToggleOverlay()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleOverlay);
}

void MainWindow::SlotToggleLight()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleLight);
}

void MainWindow::SlotToggleHeightIndicator()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleHeightIndicator);
}

void MainWindow::SlotToggleAxisIndicator()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleAxisIndicator);
}

void MainWindow::SlotToggleGrid()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleGrid);
}

void MainWindow::SlotToggleGroundShadow()
{
    ActiveWindowDo(*this, &CTreeWindow::ToggleGroundShadow);
}

void MainWindow::GiveTreeWindowHooks(CTreeWindow& cWindow)
{
    CTreeWindow::SShellHooks& sHooks = cWindow.m_sShellHooks;
    if (m_pGenerationEditor != nullptr)
        sHooks.m_fnFillTemplateMenu = [this](QMenu& cMenu)
        {
            if (m_pGenerationEditor == nullptr)
                return false;
            m_pGenerationEditor->PopulateTemplateMenu(&cMenu, QString());
            return true;
        };
    sHooks.m_fnAddGeometryDialog = [this](const QPoint& ptGlobal) { ShowAddGeometryDialog(ptGlobal); };
    sHooks.m_fnExport = [this]() { LaunchExport(); };
}
