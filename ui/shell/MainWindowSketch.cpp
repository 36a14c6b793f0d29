// The sketch commands: the sketch pad on the active tree window, or on a new untitled one.
#include "ui/shell/MainWindow.h"

#include "ui/editing/CSketchPad.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"

void MainWindow::LaunchSketchPad()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return;
    {
        CSketchPad cPad;
        cPad.SetTreeWindow(pWindow);
        cPad.exec();
        if (m_pGenerationEditor != nullptr)
            m_pGenerationEditor->AutoLayout();
    }
    RedrawActiveDisplaySystem();
}

void MainWindow::SlotNewFromSketch()
{
    if (m_bGuiSuppressed)
        return;
    if (dockGenerationEditor != nullptr)
        dockGenerationEditor->raise();
    NewEmptyDocument();
    LaunchSketchPad();
    SelectionChanged(false);
}
