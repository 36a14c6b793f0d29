// The main window's tree information command (Edit > Tree info...) and its add-template popup.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CAddTemplateDialog.h"
#include "ui/dialogs/CTreeInfoDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include <QPoint>

void MainWindow::TreeInfo()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    auto* pStart =
        pWindow != nullptr ? dynamic_cast<CStartNode*>(pWindow->GetModel().GetStartNode()) : nullptr;
    if (pStart == nullptr)
        return;
    CTreeInfoDialog cDialog(this, pStart->m_mapTreeInfo);
    if (cDialog.exec() != QDialog::Accepted)
        return;
    // The form holds every key of the map, so the map is replaced whole: a cleared field removes its key.
    AddToUndoBuffer(pStart, "file info", false);
    pStart->m_mapTreeInfo = cDialog.GetTreeInfo();
    UpdateMenuStates();
    ScheduleOnIdle(0.0f);
}

CAddTemplateDialog* MainWindow::GetAddTemplateDialog()
{
    if (m_pAddTemplateDialog == nullptr)
    {
        m_pAddTemplateDialog = new CAddTemplateDialog(this);
        m_pAddTemplateDialog->SetTemplateAdder(
            [this](const std::string& strPath)
            {
                if (m_pGenerationEditor != nullptr)
                    m_pGenerationEditor->AddTemplate(strPath);
            });
    }
    return m_pAddTemplateDialog;
}

void MainWindow::ShowAddGeometryDialog(const QPoint& ptGlobal)
{
    GetAddTemplateDialog()->Show(ptGlobal);
}
