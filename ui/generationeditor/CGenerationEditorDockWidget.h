#pragma once
// CGenerationEditorDockWidget: the dock of the generation editor. Setup builds its contents: the one
// editor of the program hosted in a display-system group widget with the tree views' surface format, and
// the ribbon of eight flat buttons above the view (add templates, generator actions, randomize, options,
// upgrade legacy generators, and the forces, collision-objects and projectors menus). The group's own
// tool bar stays hidden: the ribbon is the dock's only control strip. The main window calls UpdateToolBar
// whenever a window is activated and on every idle pass.
//
// Threading: GUI thread only.

#include <QDockWidget>

class CDisplaySystemGroupWidget;
class CGenerationEditor;
class QPushButton;

class CGenerationEditorDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit CGenerationEditorDockWidget(QWidget* pParent = nullptr);

    // Builds the editor, its view and the ribbon inside the dock's contents widget (once; later calls
    // change nothing).
    void Setup();
    // Fills the ribbon widget's layout with the eight buttons.
    void SetupRibbon(QWidget* pRibbon);
    // Enables, disables, shows or hides the buttons from the active window, export mode, edit mode and
    // the selection.
    void UpdateToolBar();

    // The editor; null before Setup.
    CGenerationEditor* GetGenerationEditor() const { return m_pEditor; }
    CDisplaySystemGroupWidget* GetGroupWidget() const { return m_pGroupWidget; }
    QPushButton* GetAddButton() const { return m_pAddButton; }
    QPushButton* GetOptionsButton() const { return m_pOptionsButton; }
    QPushButton* GetActionsButton() const { return m_pActionsButton; }
    QPushButton* GetRandomizeButton() const { return m_pRandomizeButton; }
    QPushButton* GetUpgradeButton() const { return m_pUpgradeButton; }
    QPushButton* GetForcesButton() const { return m_pForcesButton; }
    QPushButton* GetCollisionObjectsButton() const { return m_pCollisionObjectsButton; }
    QPushButton* GetProjectorsButton() const { return m_pProjectorsButton; }

private:
    CGenerationEditor* m_pEditor = nullptr;
    CDisplaySystemGroupWidget* m_pGroupWidget = nullptr;
    QPushButton* m_pAddButton = nullptr;
    QPushButton* m_pOptionsButton = nullptr;
    QPushButton* m_pActionsButton = nullptr;
    QPushButton* m_pRandomizeButton = nullptr;
    QPushButton* m_pUpgradeButton = nullptr;
    QPushButton* m_pForcesButton = nullptr;
    QPushButton* m_pCollisionObjectsButton = nullptr;
    QPushButton* m_pProjectorsButton = nullptr;
};
