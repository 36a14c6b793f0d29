// The program's window as a person meets it: the real main window on the test display, its form, docks
// and menus, document tabs, undo routing and the idle passes, driven with QTest and XTest input.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CLaunchDialog.h"

#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/dialogs/CRenderPhotoDialog.h"
#include "ui/export/CCombinedExportDialog.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/shell/CConsoleView.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/CColorSwatch.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetPane.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WindowActivation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class InteractiveMainWindow : public testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        QSettings().clear();
        qApp->setStyleSheet(QString());
    }

    // The window as the program makes it, shown and active.
    static std::unique_ptr<MainWindow> ShownWindow()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        return pWindow;
    }

    // A new, never-saved document in a tab of its own.
    static CTreeWindow* NewDocument(MainWindow& cWindow)
    {
        CTreeWindow* pTree = new CTreeWindow;
        pTree->SetName("New Dravolith");
        pTree->AddObject(&pTree->GetModel());
        cWindow.createTreeWindowWidget(pTree);
        QApplication::processEvents();
        return pTree;
    }

    static QTimer* IdleTimer(MainWindow& cWindow) { return cWindow.findChildren<QTimer*>().value(0); }
};

QDockWidget* Dock(MainWindow& cWindow, const char* szName)
{
    QDockWidget* pDock = cWindow.findChild<QDockWidget*>(QLatin1String(szName));
    EXPECT_NE(nullptr, pDock) << szName;
    return pDock;
}

// The mouse presses and releases a widget receives: "press|release x y buttons".
class CMouseEventRecorder : public QObject
{
public:
    std::vector<std::string> m_vEvents;

protected:
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease)
        {
            const QMouseEvent* pMouse = static_cast<QMouseEvent*>(pEvent);
            m_vEvents.push_back(
                std::string(pEvent->type() == QEvent::MouseButtonPress ? "press " : "release ") +
                std::to_string(pMouse->x()) + " " + std::to_string(pMouse->y()) + " " +
                std::to_string(static_cast<int>(pMouse->buttons())));
        }
        return false;
    }
};

// Swallows the window's activation changes: the drawing tests share one X server, where another test's
// window may take the activation at any time, and each change asks for an idle pass of its own.
class CActivationBlocker : public QObject
{
protected:
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override
    {
        return pEvent->type() == QEvent::ActivationChange || pEvent->type() == QEvent::WindowActivate ||
               pEvent->type() == QEvent::WindowDeactivate;
    }
};

std::string ConsoleText(const MainWindow& cWindow)
{
    return cWindow.textOutput->toPlainText().toStdString();
}
} // namespace

TEST_F(InteractiveMainWindow, TheDocksStandInTheirAreasAndTabGroupsAroundTheDocumentArea)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    EXPECT_TRUE(cWindow.isMaximized());
    EXPECT_EQ(cWindow.mdiArea, cWindow.QMainWindow::centralWidget());
    EXPECT_EQ(QMdiArea::TabbedView, cWindow.mdiArea->viewMode());
    EXPECT_TRUE(cWindow.mdiArea->subWindowList().isEmpty());

    struct SDock
    {
        const char* m_szName;
        Qt::DockWidgetArea m_eArea;
        bool m_bVisible;
    };
    const SDock aDocks[] = {
        {"dockGenerationEditor", Qt::LeftDockWidgetArea, true},
        {"dockPropertyBar", Qt::LeftDockWidgetArea, true},
        {"dockMaterials", Qt::RightDockWidgetArea, true},
        {"dockOutput", Qt::RightDockWidgetArea, true},
        {"dockMaterialSets", Qt::RightDockWidgetArea, true},
        {"dockMeshes", Qt::RightDockWidgetArea, true},
        {"dockMasks", Qt::RightDockWidgetArea, true},
        {"dockDisplacements", Qt::RightDockWidgetArea, true},
        {"dockTimeline", Qt::RightDockWidgetArea, false},
        {"dockScriptPane", Qt::RightDockWidgetArea, false},
    };
    for (const SDock& sDock : aDocks)
    {
        SCOPED_TRACE(sDock.m_szName);
        QDockWidget* pDock = Dock(cWindow, sDock.m_szName);
        ASSERT_NE(nullptr, pDock);
        EXPECT_FALSE(pDock->isFloating());
        EXPECT_EQ(sDock.m_eArea, cWindow.dockWidgetArea(pDock));
        EXPECT_EQ(sDock.m_bVisible, pDock->isVisible());
    }
    // The material pane is the front tab of the asset panes and the hidden rule-script pane.
    const QList<QDockWidget*> vTabbed = cWindow.tabifiedDockWidgets(Dock(cWindow, "dockMaterials"));
    std::set<std::string> setTabbed;
    for (const QDockWidget* pDock : vTabbed)
        setTabbed.insert(pDock->objectName().toStdString());
    EXPECT_EQ((std::set<std::string>{"dockMaterialSets", "dockMeshes", "dockMasks", "dockDisplacements",
                                     "dockScriptPane"}),
              setTabbed);
    EXPECT_TRUE(cWindow.tabifiedDockWidgets(Dock(cWindow, "dockOutput")).isEmpty());
    // The generation editor above the property bar, the console below the panes; the console's height
    // was released once the window showed.
    EXPECT_LT(Dock(cWindow, "dockGenerationEditor")->y(), Dock(cWindow, "dockPropertyBar")->y());
    EXPECT_LT(Dock(cWindow, "dockMaterials")->y(), Dock(cWindow, "dockOutput")->y());
    EXPECT_GT(Dock(cWindow, "dockOutput")->maximumHeight(), 250);

    // The menu bar in its wrapper with the help search, the five menus in order, no context menus.
    QWidget* pWrapper = cWindow.menuWidget();
    ASSERT_NE(nullptr, pWrapper);
    EXPECT_EQ("MenuWrapper", pWrapper->objectName());
    EXPECT_EQ(pWrapper, cWindow.Ui::MainWindow::menuBar->parentWidget());
    QLabel* pLabel = pWrapper->findChild<QLabel*>();
    ASSERT_NE(nullptr, pLabel);
    EXPECT_EQ("Search Help:", pLabel->text());
    EXPECT_EQ(200, cWindow.GetSearchHelpEdit()->minimumWidth());
    QStringList vTitles;
    for (QAction* pAction : cWindow.Ui::MainWindow::menuBar->actions())
        vTitles << pAction->text();
    EXPECT_EQ((QStringList{"&File", "&Edit", "&Tools", "&Window", "&Help "}), vTitles);
    EXPECT_EQ(nullptr, cWindow.createPopupMenu());

    // The start was announced on the console.
    const std::string strConsole = ConsoleText(cWindow);
    EXPECT_NE(std::string::npos, strConsole.find("GPU: ")) << strConsole;
    EXPECT_NE(std::string::npos, strConsole.find("\n> Ready.")) << strConsole;
    EXPECT_EQ(std::string::npos, strConsole.find("Preferences reset")) << strConsole;
}

TEST_F(InteractiveMainWindow, TheFormHoldsEveryEntryWithItsTextShortcutCheckAndRole)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    struct SEntry
    {
        QAction* m_pAction;
        const char* m_szText;
        const char* m_szShortcut;
        bool m_bCheckable;
        bool m_bVisible;
    };
    const SEntry aEntries[] = {
        {cWindow.actionNew, "&New...", "Ctrl+N", false, true},
        {cWindow.actionNew_from_sketch, "New from sketch...", "", false, true},
        {cWindow.actionOpen, "&Open...", "Ctrl+O", false, true},
        {cWindow.actionShow_recent_files, "Show recent files...", "Ctrl+R", false, true},
        {cWindow.actionClose, "&Close", "Ctrl+W", false, true},
        {cWindow.actionSave, "&Save", "Ctrl+S", false, true},
        {cWindow.actionSaveAs, "S&ave as...", "Ctrl+Shift+S", false, true},
        {cWindow.actionSaveAsWithAssets, "Save as &with assets...", "Ctrl+Alt+Shift+S", false, true},
        {cWindow.actionImport_tree_parts, "Import tree parts...", "Ctrl+I", false, true},
        {cWindow.actionExport, "&Export mesh...", "Ctrl+E", false, true},
        {cWindow.actionExport_world_building_data, "Export world building data...", "", false, false},
        {cWindow.actionRender_photo, "Render photo...", "F9", false, true},
        {cWindow.actionExport_material, "Export material...", "F10", false, true},
        {cWindow.actionUndo_selection, "U&ndo selection", "Alt+Z", false, true},
        {cWindow.actionRedo_selection, "R&edo selection", "Alt+Y", false, true},
        {cWindow.actionCompute_ambient_occlusion, "&Render ambient occlusion", "O", false, true},
        {cWindow.actionSketch_pad, "Sketch pad...", "", false, true},
        {cWindow.actionCompile_tree, "Compile tree...", "", false, true},
        {cWindow.actionNormal, "Normal", "", true, true},
        {cWindow.actionProperties, "&Properties", "", true, true},
        {cWindow.actionOutput, "&Output", "", true, true},
        {cWindow.actionTimeline, "Timeline", "", true, true},
        {cWindow.actionScript_editor, "Rules", "", true, false},
        {cWindow.actionUser_manual, "&User manual...", "F1", false, true},
        {cWindow.actionShop_for_tree_models_2, "&Shop for models...", "", false, false},
        {cWindow.actionSupport_for_UE4_integration_issues, "Support for UE4 integration issues...", "", false,
         false},
        {cWindow.actionSupport_for_modeling_issues, "Support for modeling issues...", "", false, false},
        {cWindow.actionProcess_tree_templates, "Process tree templates", "", false, false},
        {cWindow.actionCheck_for_updates, "&Check for updates...", "", false, false},
    };
    for (const SEntry& sEntry : aEntries)
    {
        SCOPED_TRACE(sEntry.m_szText);
        EXPECT_EQ(sEntry.m_szText, sEntry.m_pAction->text());
        EXPECT_EQ(QKeySequence(sEntry.m_szShortcut), sEntry.m_pAction->shortcut());
        EXPECT_EQ(sEntry.m_bCheckable, sEntry.m_pAction->isCheckable());
        EXPECT_EQ(sEntry.m_bVisible, sEntry.m_pAction->isVisible());
    }
    EXPECT_EQ((QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}),
              cWindow.actionRedo->shortcuts());
    EXPECT_FALSE(cWindow.actionCheck_for_updates->isEnabled());
    EXPECT_EQ(QAction::QuitRole, cWindow.actionExit->menuRole());
    EXPECT_EQ(QAction::PreferencesRole, cWindow.actionPreferences->menuRole());
    EXPECT_EQ(QAction::AboutRole, cWindow.actionAbout_Dravolith_Redavev->menuRole());
    EXPECT_EQ(QVariant(2), cWindow.actionFullscreen_no_bars->data());
    // File lists New from sketch after New; Tools the sketch pad and the compile command.
    EXPECT_EQ(cWindow.actionNew_from_sketch, cWindow.menuFile->actions().value(1));
    EXPECT_TRUE(cWindow.menuTools->actions().contains(cWindow.actionSketch_pad));
    EXPECT_TRUE(cWindow.menuTools->actions().contains(cWindow.actionCompile_tree));
}

TEST_F(InteractiveMainWindow, WithNoDocumentTheDocumentCommandsAreDisabledAndUndoOnlyRefreshes)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    for (QAction* pAction : {cWindow.actionSave,
                             cWindow.actionSaveIncremental,
                             cWindow.actionSaveAs,
                             cWindow.actionSaveAsWithAssets,
                             cWindow.actionClose,
                             cWindow.actionRevert_to_saved,
                             cWindow.actionExport,
                             cWindow.actionExport_world_building_data,
                             cWindow.actionExport_image,
                             cWindow.actionExport_material,
                             cWindow.actionExport_image_sequence,
                             cWindow.actionRender_photo,
                             cWindow.actionImport_tree_parts,
                             cWindow.actionImport_material_asset,
                             cWindow.actionImport_mesh_asset,
                             cWindow.actionImport_camera_from_FBX,
                             cWindow.actionUndo,
                             cWindow.actionRedo,
                             cWindow.actionUndo_selection,
                             cWindow.actionRedo_selection,
                             cWindow.actionTree_info,
                             cWindow.actionEdit_Tree_Window_properties})
        EXPECT_FALSE(pAction->isEnabled()) << pAction->objectName().toStdString();
    EXPECT_FALSE(cWindow.menuTools->isEnabled());
    for (QAction* pAction : cWindow.menuTools->actions())
        EXPECT_FALSE(pAction->isEnabled()) << pAction->objectName().toStdString();
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());
    EXPECT_EQ("Nothing to redo", cWindow.actionRedo->text());
    EXPECT_TRUE(cWindow.actionNew->isEnabled());
    EXPECT_TRUE(cWindow.actionOpen->isEnabled());
    QSignalSpy cExport(cWindow.actionExport, &QAction::triggered);
    cWindow.LaunchExport();
    EXPECT_EQ(0, cExport.count());

    // Undo and redo without a document refresh the editors and change nothing else.
    const int nRereads = cWindow.GetSplineEditorDialog()->GetRereads();
    cWindow.GetGenerationEditor()->SetHoverGenerator(reinterpret_cast<CGenerator*>(&cWindow));
    cWindow.SlotUndo();
    cWindow.SlotRedo();
    EXPECT_EQ(nRereads + 2, cWindow.GetSplineEditorDialog()->GetRereads());
    EXPECT_EQ(nullptr, cWindow.GetGenerationEditor()->GetHoverGenerator());
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());
    EXPECT_FALSE(cWindow.actionUndo->isEnabled());
    EXPECT_EQ(nullptr, cWindow.GetActiveTreeWindow(true));
}

TEST_F(InteractiveMainWindow, ANewDocumentOpensInATabAndItsUndoStepsLabelTheEditMenu)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = NewDocument(cWindow);
    ASSERT_EQ(1, cWindow.mdiArea->subWindowList().size());
    EXPECT_TRUE(cWindow.mdiArea->subWindowList().first()->isMaximized());
    EXPECT_EQ(pTree, cWindow.GetActiveTreeWindow(false));
    EXPECT_EQ(pTree, cWindow.GetActiveDisplaySystem());
    EXPECT_EQ(pTree, cWindow.GetTreeWindowForModel(&pTree->GetModel()));
    EXPECT_TRUE(pTree->IsCreated());
    ASSERT_NE(nullptr, pTree->GetViewWidget());
    EXPECT_EQ("DisplaySystem", pTree->GetViewWidget()->parentWidget()->parentWidget()->objectName());

    // The tab's view shares its context with the generation editor's, which the window makes current
    // for work outside the views.
    CDisplaySystemWidget* pEditorView = cWindow.GetGenerationEditor()->GetViewWidget();
    ASSERT_NE(nullptr, pEditorView);
    ASSERT_NE(nullptr, pTree->GetViewWidget()->context());
    EXPECT_TRUE(QOpenGLContext::areSharing(pTree->GetViewWidget()->context(), pEditorView->context()));
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    EXPECT_EQ(pEditorView->context(), QOpenGLContext::currentContext());
    cWindow.MakeActiveWindowGlContextCurrent();
    EXPECT_EQ(pTree->GetViewWidget()->context(), QOpenGLContext::currentContext());
    EXPECT_EQ(24, pTree->GetViewWidget()->format().depthBufferSize());

    // A never-saved document: Save and Save as, not Save incremental or Revert.
    EXPECT_TRUE(cWindow.actionSave->isEnabled());
    EXPECT_TRUE(cWindow.actionSaveAs->isEnabled());
    EXPECT_TRUE(cWindow.actionClose->isEnabled());
    EXPECT_FALSE(cWindow.actionSaveIncremental->isEnabled());
    EXPECT_FALSE(cWindow.actionRevert_to_saved->isEnabled());
    EXPECT_TRUE(cWindow.menuTools->isEnabled());
    EXPECT_TRUE(cWindow.actionCompute_ambient_occlusion->isEnabled());
    // The sketch pad works on the document, and with one open it is there to use.
    EXPECT_TRUE(cWindow.actionSketch_pad->isEnabled());
    // The tree information belongs to the document: its entry is enabled with one.
    EXPECT_TRUE(cWindow.actionTree_info->isEnabled());

    // A step with an empty label leaves Undo disabled although the list holds it.
    cWindow.AddToUndoBuffer(&pTree->GetModel(), "", false);
    cWindow.OnIdle();
    ASSERT_EQ(1u, pTree->GetUndoBuffer().size());
    EXPECT_FALSE(cWindow.actionUndo->isEnabled());
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());

    // A labelled step: the idle pass updates the menus and closes the record.
    cWindow.AddToUndoBuffer(&pTree->GetModel(), "object deletion", false);
    EXPECT_TRUE(pTree->IsUndoRecordOpen());
    cWindow.OnIdle();
    EXPECT_FALSE(pTree->IsUndoRecordOpen());
    EXPECT_TRUE(cWindow.actionUndo->isEnabled());
    EXPECT_EQ("Undo object deletion", cWindow.actionUndo->text());

    // Ctrl+Z undoes it; Redo then answers Ctrl+Y and Ctrl+Shift+Z (the window's shortcuts, in the active
    // window).
    QSignalSpy cRedo(cWindow.actionRedo, &QAction::triggered);
    ASSERT_TRUE(dvtest::ActivateAndWait(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    // The step below it has no label.
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());
    EXPECT_EQ("Redo object deletion", cWindow.actionRedo->text());
    QTest::keyClick(&cWindow, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(1, cRedo.count());
    EXPECT_EQ("Undo object deletion", cWindow.actionUndo->text());
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(2, cRedo.count());
    EXPECT_EQ("Undo object deletion", cWindow.actionUndo->text());

    // The tabs' Export buttons stand for File > Export mesh, whose dialog is cancelled here.
    QSignalSpy cExport(cWindow.actionExport, &QAction::triggered);
    {
        dvtest::ModalDialogDriver<CCombinedExportDialog> cCancel([](CCombinedExportDialog& cDialog)
                                                                 { cDialog.reject(); });
        cWindow.LaunchExport();
        EXPECT_TRUE(cCancel.Acted());
    }
    EXPECT_EQ(1, cExport.count());

    // The bare O renders ambient occlusion.
    QSignalSpy cOcclusion(cWindow.actionCompute_ambient_occlusion, &QAction::triggered);
    QTest::keyClick(pTree->GetViewWidget(), Qt::Key_O);
    EXPECT_EQ(1, cOcclusion.count());
}

TEST_F(InteractiveMainWindow, SelectionChangesReachThePropertyBarAtOnceOrWithTheNextIdlePass)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = NewDocument(cWindow);
    CPropertyBar* pBar = cWindow.GetPropertyBar();
    pBar->SelectionChanged({}, false);

    // Deferred: the page stays until the idle pass builds it.
    pTree->Select(true);
    cWindow.SelectionChanged(false);
    EXPECT_TRUE(pBar->GetObjects().empty());
    QTimer* pIdle = IdleTimer(cWindow);
    EXPECT_TRUE(pIdle->isActive());
    cWindow.OnIdle();
    EXPECT_EQ(std::vector<OrlPropertyContainer*>{pTree}, pBar->GetObjects());

    // Immediate: the page is built before the call returns.
    pBar->SelectionChanged({}, false);
    cWindow.SelectionChanged(true);
    EXPECT_EQ(std::vector<OrlPropertyContainer*>{pTree}, pBar->GetObjects());

    // Select all, then the window's properties: only the window itself is selected and shown.
    cWindow.SelectAll(true, false);
    EXPECT_FALSE(pTree->IsSelected());
    EXPECT_TRUE(pTree->GetModel().IsSelected());
    cWindow.ShowActiveWindowProperties();
    cWindow.OnIdle();
    EXPECT_TRUE(pTree->IsSelected());
    EXPECT_FALSE(pTree->GetModel().IsSelected());
    EXPECT_EQ(std::vector<OrlPropertyContainer*>{pTree}, pBar->GetObjects());
    EXPECT_TRUE(pBar->isVisible());

    // An undo clears a page of objects it may delete first.
    cWindow.SlotUndo();
    EXPECT_TRUE(pBar->GetObjects().empty());
}

TEST_F(InteractiveMainWindow, ActivatingTheSameTabTwiceDoesItsWorkOnce)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    CTreeWindow* pFirst = NewDocument(cWindow);
    EXPECT_EQ(&pFirst->GetModel(), pEditor->GetTreeModel());
    EXPECT_TRUE(pEditor->NeedsLayout());
    pEditor->LayoutGenerators();
    cWindow.WindowActivated();
    cWindow.WindowActivated();
    EXPECT_FALSE(pEditor->NeedsLayout());

    CTreeWindow* pSecond = NewDocument(cWindow);
    EXPECT_EQ(&pSecond->GetModel(), pEditor->GetTreeModel());
    EXPECT_TRUE(pEditor->NeedsLayout());
    pEditor->LayoutGenerators();
    // The view of the tab that becomes active gets a press and a release without a button at (0, 0).
    CMouseEventRecorder cRecorder;
    pFirst->GetViewWidget()->installEventFilter(&cRecorder);
    cWindow.mdiArea->setActiveSubWindow(cWindow.mdiArea->subWindowList().first());
    QApplication::processEvents();
    pFirst->GetViewWidget()->removeEventFilter(&cRecorder);
    EXPECT_EQ((std::vector<std::string>{"press 0 0 0", "release 0 0 0"}), cRecorder.m_vEvents);
    EXPECT_EQ(&pFirst->GetModel(), pEditor->GetTreeModel());
    EXPECT_EQ(pFirst, cWindow.GetActiveTreeWindow(false));
    EXPECT_TRUE(pEditor->NeedsLayout());
    // The timeline follows every activation.
    const int nTimeline = cWindow.GetTimelineDock()->GetControlUpdates();
    cWindow.WindowActivated();
    EXPECT_EQ(nTimeline, cWindow.GetTimelineDock()->GetControlUpdates());

    // Closing a tab leaves the other as the active document, found by its model.
    delete cWindow.mdiArea->subWindowList().first();
    QApplication::processEvents();
    EXPECT_EQ(pSecond, cWindow.GetActiveTreeWindow(false));
    EXPECT_EQ(nullptr, cWindow.GetTreeWindowForModel(static_cast<const CTreeModel*>(nullptr)));
}

// Closing the last tab: the generation editor lets the gone model go at once, and draws no more of it.
TEST_F(InteractiveMainWindow, ClosingTheLastTabLeavesTheGenerationEditorWithoutItsModel)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    CTreeWindow* pTree = NewDocument(cWindow);
    ASSERT_EQ(&pTree->GetModel(), pEditor->GetTreeModel());
    delete cWindow.mdiArea->subWindowList().first();
    EXPECT_EQ(nullptr, pEditor->GetTreeModel());
    EXPECT_EQ(nullptr, cWindow.GetActiveTreeWindow(false));
    pEditor->GetViewWidget()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(nullptr, pEditor->GetTreeModel());

    // A new tab, though it may reuse the gone tab's address, is the editor's again.
    CTreeWindow* pNext = NewDocument(cWindow);
    EXPECT_EQ(&pNext->GetModel(), pEditor->GetTreeModel());
}

TEST_F(InteractiveMainWindow, ManyRequestsMakeOnePassAndARequestFromAnotherThreadRunsOnTheGuiThread)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CActivationBlocker cBlocker;
    cWindow.installEventFilter(&cBlocker);
    QTimer* pIdle = IdleTimer(cWindow);
    ASSERT_NE(nullptr, pIdle);
    pIdle->stop();

    // Requests before a pass join it: one pass runs.
    int nPasses = 0;
    QObject::connect(pIdle, &QTimer::timeout, [&nPasses]() { ++nPasses; });
    for (int i = 0; i < 10; ++i)
    {
        cWindow.RedrawPropertyBars(false, false);
        cWindow.SelectionChanged(false);
        cWindow.ScheduleOnIdle(static_cast<float>(i));
    }
    EXPECT_EQ(1, pIdle->interval());
    // A loaded machine may take a while to get to the pass; the requests start no second one (a pass may
    // ask for another itself while the editor's icons animate, so the count is read as the first ends).
    EXPECT_TRUE(QTest::qWaitFor([&nPasses]() { return nPasses > 0; }, 2000));
    EXPECT_EQ(1, nPasses);

    // A request from a thread of its own starts no timer there; the GUI thread carries it out.
    pIdle->stop();
    std::thread cThread(
        [&cWindow]()
        {
            cWindow.ScheduleOnIdle(0.9f);
            cWindow.PrintToConsole("from a thread\n");
        });
    cThread.join();
    EXPECT_FALSE(pIdle->isActive());
    EXPECT_EQ(std::string::npos, ConsoleText(cWindow).find("from a thread"));
    // The console shows it at its next refresh, at most 50 ms on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return ConsoleText(cWindow).find("from a thread") != std::string::npos; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&nPasses]() { return nPasses > 1; }, 2000));
    EXPECT_EQ(2, nPasses);
}

TEST_F(InteractiveMainWindow, AStoredLayoutThatCannotBeRestoredLeavesTheFormsLayout)
{
    QSettings().setValue("MainWindow/State", QByteArray("\x00\x01 not a window state", 22));
    auto pWindow = ShownWindow();
    EXPECT_EQ(Qt::LeftDockWidgetArea, pWindow->dockWidgetArea(Dock(*pWindow, "dockGenerationEditor")));
    EXPECT_EQ(Qt::RightDockWidgetArea, pWindow->dockWidgetArea(Dock(*pWindow, "dockOutput")));
    EXPECT_TRUE(Dock(*pWindow, "dockPropertyBar")->isVisible());
}

TEST_F(InteractiveMainWindow, ClosingADockUnchecksItsEntryAndTheEntryBringsItBack)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    EXPECT_TRUE(cWindow.actionProperties->isChecked());
    cWindow.GetPropertyBar()->close();
    EXPECT_FALSE(cWindow.actionProperties->isChecked());
    cWindow.actionProperties->trigger();
    EXPECT_TRUE(cWindow.GetPropertyBar()->isVisible());
    EXPECT_TRUE(cWindow.actionProperties->isChecked());
    cWindow.actionOutput->trigger();
    EXPECT_FALSE(cWindow.dockOutput->isVisible());
    EXPECT_FALSE(cWindow.actionOutput->isChecked());
}

// The application services hand a colour row's request to the window's one picker as it came.
TEST_F(InteractiveMainWindow, TheSharedColourPickerOpensForAReceiverAndLetsItGo)
{
    auto pWindow = ShownWindow();
    const QList<CMiniColorDialog*> lPickers = pWindow->findChildren<CMiniColorDialog*>();
    ASSERT_EQ(1, lPickers.size());
    CMiniColorDialog* pPicker = lPickers.front();
    EXPECT_FALSE(pPicker->isVisible());
    CColorSwatch cReceiver;
    OrlSysApp::m_pOrlSysApp->EditColor("Leaf color", QColor(20, 120, 40), &cReceiver, SLOT(setColor(QColor)),
                                       QPoint(200, 200));
    EXPECT_TRUE(pPicker->isVisible());
    EXPECT_EQ(QStringLiteral("Leaf color"), pPicker->windowTitle());
    EXPECT_EQ(QColor(20, 120, 40), pPicker->GetColor());
    pPicker->m_pUi->m_pwRed->setValue(220);
    EXPECT_EQ(QColor(220, 120, 40), cReceiver.color());
    OrlSysApp::m_pOrlSysApp->DisconnectColor(&cReceiver, SLOT(setColor(QColor)));
    pPicker->m_pUi->m_pwRed->setValue(10);
    EXPECT_EQ(QColor(220, 120, 40), cReceiver.color());
    EXPECT_TRUE(pPicker->isVisible());
    pPicker->hide();
}

TEST(InteractiveMainWindowCommandLine, NoTimerStartsAndNoDisplaySystemIsActive)
{
    MainWindow cWindow(false, false);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    EXPECT_EQ(nullptr, cWindow.GetActiveDisplaySystem());
    EXPECT_EQ(pTree, cWindow.GetTreeWindowForModel(static_cast<const CTreeModel*>(nullptr)));
    cWindow.SelectionChanged(true);
    cWindow.AddToUndoBuffer(&pTree->GetModel(), "link creation", false);
    cWindow.RedrawAllDisplaySystems();
    EXPECT_TRUE(pTree->GetUndoBuffer().empty());
    // A cancelled computation's restore, undo and the window's properties leave the document alone.
    pTree->GetModel().Select(true);
    cWindow.RestorePreviousUndoBuffer();
    cWindow.SlotUndo();
    cWindow.ShowActiveWindowProperties();
    EXPECT_TRUE(pTree->GetModel().IsSelected());
    EXPECT_FALSE(pTree->IsSelected());
    for (const QTimer* pTimer : cWindow.findChildren<QTimer*>())
        EXPECT_FALSE(pTimer->isActive());
    EXPECT_EQ(nullptr, cWindow.Ui::MainWindow::menuBar);
    // No colour picker on the command line: a request changes nothing.
    EXPECT_TRUE(cWindow.findChildren<CMiniColorDialog*>().isEmpty());
    CColorSwatch cReceiver;
    cWindow.EditColor("Leaf color", Qt::red, &cReceiver, SLOT(setColor(QColor)), QPoint());
    cWindow.DisconnectColor(&cReceiver, SLOT(setColor(QColor)));
    EXPECT_FALSE(cReceiver.color().isValid());
    OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
}

// A person starts the program without a document: the maximised window with its menus, docks and an
// empty document area; Edit > Undo reads "Nothing to undo"; File > Exit closes the window.
TEST_F(InteractiveMainWindow, ANewUserOpensTheEditMenuAndLeavesThroughFileExit)
{
    qApp->setQuitOnLastWindowClosed(false);
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    cWindow.textOutput->clear();
    QMenuBar* pBar = cWindow.Ui::MainWindow::menuBar;

    // The empty window as it first shows, the console emptied of the renderer's own line.
    const QImage cEmpty = dvtest::GrabWindow(cWindow);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/empty_main_window", 2, 200).Matches(cEmpty));

    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                      pBar->actionGeometry(cWindow.menuEdit->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cWindow.menuEdit));
    EXPECT_TRUE(cWindow.menuEdit->isVisible());
    const QRect cUndo = cWindow.menuEdit->actionGeometry(cWindow.actionUndo);
    EXPECT_FALSE(cUndo.isEmpty());
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());
    EXPECT_FALSE(cWindow.actionUndo->isEnabled());
    const QImage cMenu = dvtest::GrabWindow(*cWindow.menuEdit);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/edit_menu_without_document", 2, 20).Matches(cMenu));
    QTest::keyClick(cWindow.menuEdit, Qt::Key_Escape);
    QApplication::processEvents();

    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                      pBar->actionGeometry(cWindow.menuFile->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cWindow.menuFile));
    QTest::mouseClick(cWindow.menuFile, Qt::LeftButton, Qt::NoModifier,
                      cWindow.menuFile->actionGeometry(cWindow.actionExit).center());
    QApplication::processEvents();
    EXPECT_FALSE(cWindow.isVisible());
    qApp->setQuitOnLastWindowClosed(true);
}

// A person opens the sample as "scripts/run data/samples/sample_tree.dvm" does: the document opens in a
// tab; deleting a generator (what a click on a branch and Delete do in generator editing) makes Edit >
// Undo read "Undo object deletion", and Ctrl+Z brings the generator back.
TEST_F(InteractiveMainWindow, TheSampleOpensInATabAndADeletedGeneratorComesBackWithCtrlZ)
{
    // As the program's start does, before any generator exists.
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strSample, false, false));
    QApplication::processEvents();
    ASSERT_EQ(1, cWindow.mdiArea->subWindowList().size());
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    EXPECT_NE(nullptr, pTree->GetViewWidget());
    EXPECT_EQ(&pTree->GetModel(), cWindow.GetGenerationEditor()->GetTreeModel());
    EXPECT_TRUE(cWindow.actionRevert_to_saved->isEnabled());
    EXPECT_TRUE(cWindow.actionSaveIncremental->isEnabled());
    EXPECT_EQ("Nothing to undo", cWindow.actionUndo->text());

    CTreeModel& cModel = pTree->GetModel();
    // The asset panes list the document's assets; showing one brings its pane to the front with it
    // chosen.
    ASSERT_TRUE(cModel.GetAssets()->AddMaterialAsset("Bark", 7));
    ASSERT_TRUE(cModel.GetAssets()->AddMaterialAsset("Leaf", 9));
    cWindow.RepopulateAssetBars();
    std::vector<SAssetInfo> vMaterials;
    cModel.GetAssets()->GetMaterialAssets(vMaterials);
    QComboBox* pMaterials = cWindow.GetMaterialPane()->GetNameCombo();
    ASSERT_EQ(static_cast<int>(vMaterials.size()), pMaterials->count());
    EXPECT_EQ("Leaf", pMaterials->itemText(pMaterials->count() - 1));
    pMaterials->setCurrentIndex(0);
    cWindow.EnsureAssetShowing(MainWindow::ASSET_MATERIAL, 9, false);
    EXPECT_EQ(pMaterials->count() - 1, pMaterials->currentIndex());
    // An identifier the library does not hold changes nothing.
    cWindow.EnsureAssetShowing(MainWindow::ASSET_MATERIAL, 12345, false);
    EXPECT_EQ(pMaterials->count() - 1, pMaterials->currentIndex());

    const size_t uiGenerators = cModel.GetGenerators().size();
    CGenerator* pBranch = nullptr;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator != cModel.GetTreeGenerator())
            pBranch = pGenerator;
    }
    ASSERT_NE(nullptr, pBranch);
    const std::string strName = pBranch->GetName();
    ASSERT_TRUE(cModel.DeleteObjects({pBranch}, true));
    cWindow.OnIdle();
    EXPECT_GT(uiGenerators, cModel.GetGenerators().size());
    EXPECT_EQ("Undo object deletion", cWindow.actionUndo->text());
    EXPECT_TRUE(cWindow.actionUndo->isEnabled());

    QMenuBar* pBar = cWindow.Ui::MainWindow::menuBar;
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                      pBar->actionGeometry(cWindow.menuEdit->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cWindow.menuEdit));
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/edit_menu_after_deletion", 2, 20)
                    .Matches(dvtest::GrabWindow(*cWindow.menuEdit)));
    QTest::keyClick(cWindow.menuEdit, Qt::Key_Escape);
    QApplication::processEvents();

    // The window's shortcut, once the closed menu has given the activation back.
    ASSERT_TRUE(dvtest::ActivateAndWait(cWindow));
    QTest::keyClick(pTree->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uiGenerators, cModel.GetGenerators().size());
    bool bBack = false;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
        bBack = bBack || pGenerator->GetName() == strName;
    EXPECT_TRUE(bBack) << strName;
    EXPECT_EQ("Redo object deletion", cWindow.actionRedo->text());
}

TEST_F(InteractiveMainWindow, WindowKeysTheSemicolonReappliesTheThemeAndAltReturnTogglesFullScreen)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    const QString strTheme = qApp->styleSheet();
    ASSERT_FALSE(strTheme.isEmpty());
    qApp->setStyleSheet(QStringLiteral("QWidget { }"));
    QTest::keyClick(&cWindow, Qt::Key_Semicolon);
    EXPECT_EQ(strTheme, qApp->styleSheet());

    EXPECT_EQ(0, cWindow.GetFullscreenMode());
    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(1, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.actionFullscreen_2->isChecked());
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowFullScreen);
    QTest::keyClick(&cWindow, Qt::Key_Enter, Qt::AltModifier);
    EXPECT_EQ(2, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.actionFullscreen_no_bars->isChecked());
    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(0, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.actionNormal->isChecked());
    EXPECT_FALSE(cWindow.windowState() & Qt::WindowFullScreen);
}

TEST_F(InteractiveMainWindow, ReorderedDockTabsAreTabifiedAgainOnceTheLeftButtonIsUp)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    QTabBar* pAssets = nullptr;
    for (QTabBar* pBar : cWindow.findChildren<QTabBar*>())
    {
        if (pBar->parent() == &cWindow && pBar->count() > 1 && pBar->tabText(0) == "Materials")
            pAssets = pBar;
    }
    ASSERT_NE(nullptr, pAssets);
    EXPECT_TRUE(pAssets->isMovable());
    EXPECT_EQ(Qt::ElideNone, pAssets->elideMode());
    QTimer* pIdle = IdleTimer(cWindow);
    pIdle->stop();

    // While the left button is held the pass waits and comes back.
    QTest::mousePress(cWindow.mdiArea, Qt::LeftButton);
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    pAssets->moveTab(0, 1);
    ASSERT_EQ("Material Sets", pAssets->tabText(0));
    EXPECT_TRUE(pIdle->isActive());
    pIdle->stop();
    cWindow.OnIdle();
    EXPECT_TRUE(pIdle->isActive());
    pIdle->stop();

    // Released: the docks follow the tabs.
    QTest::mouseRelease(cWindow.mdiArea, Qt::LeftButton);
    // The release itself asks for a pass; the pass then asks for no other.
    EXPECT_TRUE(pIdle->isActive());
    pIdle->stop();
    cWindow.OnIdle();
    EXPECT_FALSE(pIdle->isActive());
    QApplication::processEvents();
    QTabBar* pAfter = nullptr;
    for (QTabBar* pBar : cWindow.findChildren<QTabBar*>())
    {
        if (pBar->parent() == &cWindow && pBar->count() > 1 && pBar->isVisible())
            pAfter = pBar;
    }
    ASSERT_NE(nullptr, pAfter);
    EXPECT_EQ("Material Sets", pAfter->tabText(0));
    EXPECT_EQ("Materials", pAfter->tabText(1));
}

TEST_F(InteractiveMainWindow, EveryShortcutTriggersItsEntryWithADocumentOpen)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = NewDocument(cWindow);
    const std::pair<QAction*, const char*> aShortcuts[] = {
        {cWindow.actionNew, "Ctrl+N"},
        {cWindow.actionOpen, "Ctrl+O"},
        {cWindow.actionShow_recent_files, "Ctrl+R"},
        {cWindow.actionClose, "Ctrl+W"},
        {cWindow.actionSave, "Ctrl+S"},
        {cWindow.actionSaveAs, "Ctrl+Shift+S"},
        {cWindow.actionSaveAsWithAssets, "Ctrl+Alt+Shift+S"},
        {cWindow.actionImport_tree_parts, "Ctrl+I"},
        {cWindow.actionExport, "Ctrl+E"},
        {cWindow.actionRender_photo, "F9"},
        {cWindow.actionExport_material, "F10"},
        {cWindow.actionUser_manual, "F1"},
        {cWindow.actionCompute_ambient_occlusion, "O"},
    };
    for (const auto& sShortcut : aShortcuts)
    {
        SCOPED_TRACE(sShortcut.second);
        // New shows the launch dialog, where the sample is chosen as a template (a second document, so
        // that Close leaves one); Open asks for files, Export, Export material and Render photo for their
        // options: those are cancelled.
        const QString strTemplate =
            QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
        dvtest::ModalDialogDriver<CLaunchDialog> cNew([&](CLaunchDialog& cDialog)
                                                      { cDialog.OpenTree(strTemplate); });
        dvtest::ModalDialogDriver<QFileDialog> cCancel([](QFileDialog& cDialog) { cDialog.reject(); });
        dvtest::ModalDialogDriver<CCombinedExportDialog> cCancelExport([](CCombinedExportDialog& cDialog)
                                                                       { cDialog.reject(); });
        dvtest::ModalDialogDriver<CRenderModeImageDialog> cCancelImage([](CRenderModeImageDialog& cDialog)
                                                                       { cDialog.reject(); });
        dvtest::ModalDialogDriver<CRenderPhotoDialog> cCancelPhoto([](CRenderPhotoDialog& cDialog)
                                                                   { cDialog.reject(); });
        QSignalSpy cSpy(sShortcut.first, &QAction::triggered);
        // A window's shortcuts fire only while it is the active one; a dialog that an earlier shortcut
        // opened and closed may not have given the activation back yet on a busy machine.
        QApplication::setActiveWindow(&cWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cWindow));
        cWindow.UpdateMenuStates();
        QTest::keySequence(pTree->GetViewWidget(), QKeySequence(sShortcut.second));
        // The shortcut of an entry whose command does not exist yet (so disabled) runs nothing.
        EXPECT_EQ(sShortcut.first->isEnabled() ? 1 : 0, cSpy.count());
    }
}
