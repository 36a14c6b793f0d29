// The Tools commands of the main window and the model commands other windows ask of it: ambient
// occlusion, collision objects, the growth wizard, asset clean-up, lightmap scalars, renaming the
// selection and draw-flag toggles. Each acts on the active
// document's model and leaves the work to the model or its window.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CGrowthWizardDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include <vector>

void MainWindow::SlotComputeAmbientOcclusion()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    MakeActiveWindowGlContextCurrent();
    BeginWaitCursor();
    CTreeModel& cModel = pWindow->GetModel();
    OrlLight* pLight = cModel.GetLight();
    cModel.RenderVisibilityLookup(pLight != nullptr ? pLight->GetAoQuality() : CTreeModel::VISIBILITY_MEDIUM);
    cModel.ComputeAmbientOcclusion();
    EndWaitCursor();
    RedrawActiveDisplaySystem();
}

void MainWindow::SlotClearAmbientOcclusion()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
    {
        pWindow->GetModel().ClearAmbientOcclusion();
        RedrawActiveDisplaySystem();
    }
}

void MainWindow::SlotGenerateCollsionPrimitives()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
        pWindow->GenerateCollisionPrimitives();
}

void MainWindow::SlotGrowthWizard()
{
    bool bInPlace = false;
    {
        CGrowthWizardDialog cDialog(nullptr);
        const int nResult = ExecModal(cDialog);
        if (nResult != QDialog::Accepted)
            return;
        bInPlace = cDialog.IsInPlace();
    }
    if (m_pGenerationEditor != nullptr)
        m_pGenerationEditor->GrowthWizard();
    if (m_pTimelineDock != nullptr)
        m_pTimelineDock->GrowthWizard();
    if (CTreeWindow* pWindow = dynamic_cast<CTreeWindow*>(GetActiveDisplaySystem()))
        pWindow->GetModel().DoGrowthWizard(bInPlace);
}

void MainWindow::SlotRemoveUnusedAssets()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
        pWindow->GetModel().RemoveUnusedAssets();
}

void MainWindow::SlotResetLightmapScalars()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
    {
        pWindow->GetModel().ResetLightmapScalars();
        UpdateMenuStates();
        RedrawActiveDisplaySystem();
    }
}

void MainWindow::SlotProcessTreeTemplates()
{
    PrintToConsole("<error>INTERNAL: Nothing defined in CMainWindow::SlotProcessTreeTemplates( )\n");
}

void MainWindow::OpenRenameDialogForSelectedObjects()
{
    CTreeWindow* pWindow = dynamic_cast<CTreeWindow*>(GetActiveDisplaySystem());
    if (pWindow == nullptr)
        return;
    CTreeModel& cModel = pWindow->GetModel();
    std::vector<OrlPropertyContainer*> vSelected;
    cModel.CollectSelectedComponents(vSelected, false, true);
    if (vSelected.empty())
        return;
    const bool bSeveral = vSelected.size() > 1;
    m_bModalOperation = true;
    const QString strName = QInputDialog::getText(
        this, tr("Rename Selected"), bSeveral ? tr("New name (multiple selected)") : tr("New name"),
        QLineEdit::Normal, bSeveral ? QString() : QString::fromStdString(vSelected.front()->GetName()),
        nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_bModalOperation = false;
    if (!strName.isEmpty())
    {
        for (OrlPropertyContainer* pObject : vSelected)
        {
            AddToUndoBuffer(pObject, "rename", false);
            pObject->SetName(strName.toStdString());
        }
    }
    cModel.GeneratorsChanged();
    SelectionChanged(false);
    RedrawAllDisplaySystems();
    RedrawPropertyBars(true, false);
    UpdateMenuStates();
}

void MainWindow::SlotDrawFlag()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pAction == nullptr || pWindow == nullptr)
        return;
    CTreeModel& cModel = pWindow->GetModel();
    cModel.SetDrawFlags(cModel.GetDrawFlags() ^ pAction->data().toUInt());
    UpdateMenuStates();
    UpdateActiveToolBar();
    if (!m_bGuiSuppressed)
        RedrawActiveDisplaySystem();
}
