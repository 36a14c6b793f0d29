#pragma once
// CGenerationEditorDockWidget: the dock of the generation editor. Setup builds its contents: the editor
// hosted in a display-system group widget, whose OpenGL context every document window shares.
//
// Threading: GUI thread only.

#include <QDockWidget>

class CDisplaySystemGroupWidget;
class CGenerationEditor;

class CGenerationEditorDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit CGenerationEditorDockWidget(QWidget* pParent = nullptr);

    // Builds the editor inside the dock's contents widget (once; later calls change nothing).
    void Setup();
    // The editor; null before Setup.
    CGenerationEditor* GetGenerationEditor() const { return m_pEditor; }
    CDisplaySystemGroupWidget* GetGroupWidget() const { return m_pGroupWidget; }
    // Counts the tool-bar refreshes; the tool bar's buttons come with the editor's commands.
    void UpdateToolBar() { ++m_nToolBarUpdates; }
    int GetToolBarUpdates() const { return m_nToolBarUpdates; }

private:
    CGenerationEditor* m_pEditor = nullptr;
    CDisplaySystemGroupWidget* m_pGroupWidget = nullptr;
    int m_nToolBarUpdates = 0;
};
