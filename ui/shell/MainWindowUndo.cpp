// Undo, redo and selection routing: every request reaches the document of the active tree window (the one
// being loaded first); selection changes become pages of the property bar.
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlPropertyContainer.h"

namespace
{
// The document that undo and selection requests reach: the active display system's (the window being
// loaded first); none while the interface is suppressed, so that the command line records and restores
// nothing.
CTreeWindow* UndoDocument(MainWindow& cWindow)
{
    return dynamic_cast<CTreeWindow*>(cWindow.GetActiveDisplaySystem());
}
} // namespace

void MainWindow::AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bFlag)
{
    CTreeWindow* pWindow = UndoDocument(*this);
    if (pWindow == nullptr)
        return;
    // The open record is closed by the next idle pass, so that one user action is one step. The asset
    // library is kept whole, under its own key.
    const bool bWasOpen = pWindow->IsUndoRecordOpen();
    if (pObject != nullptr && pObject == static_cast<OrlSandboxIcon*>(pWindow->GetModel().GetAssets()))
        pWindow->AddAssetsToUndoBuffer(strLabel);
    else
        pWindow->AddToUndoBuffer(dynamic_cast<OrlPropertyContainer*>(pObject), strLabel, bFlag);
    // The new step can be undone at once: an undo key pressed before that idle pass (a busy machine may
    // be late with it) finds the entry enabled, and the undo closes the record first.
    if (!bWasOpen && pWindow->IsUndoRecordOpen())
        UpdateMenuStates();
}

void MainWindow::RestorePreviousUndoBuffer()
{
    if (CTreeWindow* pWindow = UndoDocument(*this))
    {
        pWindow->SelectAll(false);
        pWindow->GetModel().SelectAll(false, true);
        pWindow->RestorePreviousUndoBuffer();
    }
    SelectionChanged(false);
    RedrawPropertyBars(true, false);
    RedrawActiveDisplaySystem();
}

void MainWindow::SlotUndo()
{
    // The page holds raw pointers to the shown objects, which an undo may delete: it goes first.
    ClearPropertyBar();
    if (CTreeWindow* pWindow = UndoDocument(*this))
    {
        pWindow->DeleteAnchors();
        pWindow->Undo();
    }
    RefreshAfterHistoryStep();
}

void MainWindow::SlotRedo()
{
    ClearPropertyBar();
    if (CTreeWindow* pWindow = UndoDocument(*this))
        pWindow->Redo();
    RefreshAfterHistoryStep();
}

void MainWindow::RefreshAfterHistoryStep()
{
    // The page of what is selected after the step.
    SelectionChanged(false);
    RepopulateAssetBars();
    RedrawActiveDisplaySystem();
    RedrawPropertyBars(true, false);
    UpdateMenuStates();
    if (m_pSplineEditorDialog != nullptr)
        m_pSplineEditorDialog->RereadPoints();
    // The generator under the mouse may be gone.
    if (m_pGenerationEditor != nullptr)
        m_pGenerationEditor->SetHoverGenerator(nullptr);
}

void MainWindow::UndoSelection()
{
    if (CTreeWindow* pWindow = UndoDocument(*this))
        pWindow->UndoSelection();
    SelectionChanged(false);
}

void MainWindow::RedoSelection()
{
    if (CTreeWindow* pWindow = UndoDocument(*this))
        pWindow->RedoSelection();
    SelectionChanged(false);
}

void MainWindow::SelectionChanged(bool bImmediate)
{
    m_bSelectionChanged = true;
    m_bUpdateToolBar = true;
    CTreeWindow* pWindow = UndoDocument(*this);
    if (!bImmediate)
    {
        if (pWindow != nullptr)
        {
            std::vector<OrlPropertyContainer*> vSelected;
            pWindow->CollectSelectedComponents(vSelected);
            pWindow->HandleChangeoOfSelectionWithObjects(vSelected);
            pWindow->TestForSelectionChanges();
            UpdateMenuStates();
        }
    }
    else
    {
        if (OrlDisplaySystem* pSystem = GetActiveDisplaySystem())
            pSystem->HandleChangeOfSelection();
        std::vector<OrlPropertyContainer*> vSelected;
        if (pWindow != nullptr)
            pWindow->CollectSelectedComponents(vSelected);
        if (m_pPropertyBar != nullptr)
            m_pPropertyBar->SelectionChanged(vSelected, false);
        if (pWindow != nullptr)
        {
            pWindow->HandleChangeoOfSelectionWithObjects(vSelected);
            pWindow->TestForSelectionChanges();
            UpdateMenuStates();
        }
        m_bRefillPropertyBar = false;
        m_bSelectionChanged = false;
        m_bRepopulateAssetBars = true;
    }
    ScheduleOnIdle(1.0f);
}

void MainWindow::SelectAll(bool bSelect, bool /*bUnused*/)
{
    if (m_bGuiSuppressed)
        return;
    if (CTreeWindow* pWindow = UndoDocument(*this))
    {
        pWindow->SelectAll(bSelect);
        // The window's own properties leave the page.
        pWindow->Select(false);
    }
    // Painted on the next pass, never here: a plain click deselects from inside the tree window's pick
    // pass, whose context and frame buffer another view's paint would take.
    if (m_pGenerationEditor != nullptr && m_pGenerationEditor->GetViewWidget() != nullptr)
        m_pGenerationEditor->GetViewWidget()->update();
    SelectionChanged(false);
}

void MainWindow::ShowActiveWindowProperties()
{
    SelectAll(false, false);
    if (CTreeWindow* pWindow = UndoDocument(*this))
        pWindow->Select(true);
    if (m_pPropertyBar != nullptr)
    {
        m_pPropertyBar->show();
        m_pPropertyBar->raise();
    }
}

void MainWindow::ClearPropertyBar()
{
    // Also while the window is hidden: the page must never outlive the objects it shows.
    if (m_pPropertyBar == nullptr)
        return;
    m_pPropertyBar->SelectionChanged({}, false);
}
