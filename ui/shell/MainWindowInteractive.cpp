// The interactive main window: its construction with the form and the docks, the tree windows in the
// tabs of the document area, sub-window activation and the window-level events.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/editing/CFreehandWidget.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/CStiUvPatchButton.h"
#include "ui/script/CScriptPane.h"
#include "ui/shell/CConsoleView.h"
#include "ui/shell/CMdiAreaWithImage.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/COptimalMeshDialog.h"
#include "ui/uvtools/CUVMeshDialog.h"
#include "ui/uvtools/CUvPatchDialog.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/FormBuilder.h"

#include "framework/Orl3dCamera.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTabBar>

#include <cstdio>

namespace
{
const char* const c_szStateKey = "MainWindow/State";
const int c_nConsoleHeight = 250;
const int c_nLargestWidgetSize = 16777215;

// Every top-level key and group of the program's settings store.
void ClearSettingsStore()
{
    QSettings cSettings;
    for (const QString& strKey : cSettings.childKeys())
        cSettings.remove(strKey);
    for (const QString& strGroup : cSettings.childGroups())
        cSettings.remove(strGroup);
    cSettings.sync();
}
} // namespace

void MainWindow::ConstructInteractive()
{
    // The theme's font and style sheet before the first widget, so that every part starts in them
    // whoever made the window.
    SlotChangeTheme(1);
    setupUi(this);
    connect(textOutput, &CConsoleView::Refreshed, []() { std::fflush(stdout); });

    // The document area in place of the form's: tabbed, with closable tabs that do not expand and no base
    // line; it fills the window, and the bottom corners belong to the side docks.
    CMdiAreaWithImage* pArea = dvforms::NewNamed<CMdiAreaWithImage>(this, "mdiArea");
    mdiArea = pArea;
    pArea->setFrameShape(QFrame::StyledPanel);
    pArea->setViewMode(QMdiArea::TabbedView);
    pArea->setDocumentMode(true);
    pArea->setTabShape(QTabWidget::Rounded);
    pArea->setTabPosition(QTabWidget::North);
    if (QTabBar* pTabBar = pArea->findChild<QTabBar*>())
    {
        pTabBar->setExpanding(false);
        pTabBar->setDrawBase(false);
    }
    setCentralWidget(pArea);
    Ui::MainWindow::centralWidget = pArea;
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    // Ctrl, Shift and Alt held at start: every stored setting goes before anything reads them.
    const Qt::KeyboardModifiers eHeld = QGuiApplication::queryKeyboardModifiers();
    const Qt::KeyboardModifiers eAll = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    if ((eHeld & eAll) == eAll)
    {
        ClearSettingsStore();
        m_bPreferencesReset = true;
    }

    // The menu bar with the help search at its right.
    QWidget* pWrapper = dvforms::NewNamed<QWidget>(this, "MenuWrapper");
    QHBoxLayout* pWrapperLayout = new QHBoxLayout(pWrapper);
    pWrapperLayout->setContentsMargins(1, 1, 1, 1);
    pWrapperLayout->addWidget(Ui::MainWindow::menuBar, 1);
    pWrapperLayout->addWidget(new QLabel(tr("Search Help:"), pWrapper));
    m_pSearchHelpEdit = new QLineEdit(pWrapper);
    m_pSearchHelpEdit->setMinimumWidth(200);
    pWrapperLayout->addWidget(m_pSearchHelpEdit);
    setMenuWidget(pWrapper);

    ArrangeDocks();

    m_pMaterialPane->raise();
    SlotChangeTheme(1);
    dockGenerationEditor->show();
    // The available area first: without a window manager the maximised state alone sizes nothing.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        setGeometry(pScreen->availableGeometry());
    showMaximized();
    QCoreApplication::processEvents();
    dockOutput->setFixedHeight(c_nLargestWidgetSize);
    dockOutput->setMinimumHeight(113);

    // A stored layout that Qt cannot restore leaves the form's.
    const QByteArray aState = QSettings().value(c_szStateKey).toByteArray();
    m_bFitDocks = aState.isEmpty() || !restoreState(aState);
    FitDocksToWidth();

    LoadPreferences();
    Orl3dCamera::SetReverseStates(m_cPreferences.m_bReversePanning, m_cPreferences.m_bReverseRotating,
                                  m_cPreferences.m_bReverseZooming);
    m_pPropertyBar->Slam(m_cPreferences.m_bUseGroupStacking);
    if (m_pPropertyBar->GetToolbox() != nullptr)
        m_pPropertyBar->GetToolbox()->SetRevealOnClick(m_cPreferences.m_iGroupClick == 0);

    SlotChangeTheme(1);
    EnableMultithreading(true);

    m_pGenerationEditor = dockGenerationEditor->GetGenerationEditor();

    setupMenuActions();
    setupWindowActions();
    // The Export buttons of the tabs and the property bar stand for File > Export mesh.
    SetLaunchExportAction(actionExport);
    pArea->setActivationOrder(QMdiArea::StackingOrder);

    const std::string strGraphics =
        m_pGenerationEditor ? m_pGenerationEditor->GetGraphicsLine() : std::string();
    PrintToConsole(strGraphics + "\n");
    SlotChangeTheme(1);
    PrintToConsole("\n");
    if (m_bPreferencesReset)
    {
        PrintToConsole("\n");
        PrintToConsole("<warning>Preferences reset.\n");
    }

    RepopulateAssetBars();
    SelectionChanged(false);
    UpdateMenuStates();
    PrintToConsole("\nReady.\n<flush>");

    // A backup left by a run that did not close its document is offered before any input is watched.
    CheckForBackupRecovery();
    ScheduleAutoSave();
    qApp->installEventFilter(this);
    ScheduleLaunchDialog();
}

void MainWindow::ArrangeDocks()
{
    const auto Watch = [this](QDockWidget* pDock)
    { connect(pDock, &QDockWidget::visibilityChanged, this, &MainWindow::DockingBarsChanged); };
    const auto Toggle = [this](QAction* pAction)
    { connect(pAction, &QAction::triggered, this, &MainWindow::SlotToggleVisibilityAndRaise); };
    // An asset pane among the material pane's tabs: shown and watched, its list refills passed on, and
    // toggled by its menu entry.
    const auto TabAssetPane = [&](CAssetPane* pPane, QAction* pAction)
    {
        tabifyDockWidget(m_pMaterialPane, pPane);
        pPane->show();
        Watch(pPane);
        connect(pPane, &CAssetPane::RepopulateRequested, this, &MainWindow::RepopulateAssetBars);
        Toggle(pAction);
    };

    dockGenerationEditor->setFloating(false);
    addDockWidget(Qt::LeftDockWidgetArea, dockGenerationEditor);
    dockGenerationEditor->Setup();
    Watch(dockGenerationEditor);
    Toggle(actionGeneration_Editor);

    m_pPropertyBar = new CPropertyBar(this);
    m_pPropertyBar->SetHost(this);
    auto* pFreehand = new CFreehandWidget();
    pFreehand->SetManipulatorSource(
        [this]() -> CNodeManipulator*
        {
            CTreeWindow* pWindow = GetActiveTreeWindow(false);
            return pWindow != nullptr ? pWindow->GetNodeManipulator() : nullptr;
        });
    m_pPropertyBar->SetFreehandWidget(pFreehand);
    CStiUvPatchButton::SetDialogFactory(
        [](CUvPatchProperty* pPatch, QWidget* pParent) -> QWidget*
        {
            auto* pDialog = new CUvPatchDialog(pPatch, pParent);
            pDialog->UpdateGUI();
            return pDialog;
        });
    addDockWidget(Qt::LeftDockWidgetArea, m_pPropertyBar);
    splitDockWidget(dockGenerationEditor, m_pPropertyBar, Qt::Vertical);
    Watch(m_pPropertyBar);
    Toggle(actionProperties);

    m_pSplineEditorDialog = new CSplineEditorDialog(this);
    m_pMiniColorDialog = new CMiniColorDialog(this);

    m_pMaterialPane = new CAssetMaterialPane(this);
    m_pMaterialPane->setFloating(false);
    addDockWidget(Qt::RightDockWidgetArea, m_pMaterialPane);
    m_pMaterialPane->show();
    Watch(m_pMaterialPane);
    connect(m_pMaterialPane, &CAssetPane::RepopulateRequested, this, &MainWindow::RepopulateAssetBars);
    connect(m_pMaterialPane, &CAssetMaterialPane::PreviewPictureStored, this,
            &MainWindow::RepopulateMaterialSetBar);
    CAssetMaterialPane::SEditorHooks sMaterialEditors;
    sMaterialEditors.m_fnCreateUVEditor = [](QWidget* pParent) -> QWidget*
    { return new CUVMeshDialog(pParent); };
    sMaterialEditors.m_fnShowUVEditor =
        [this](QWidget* pEditor, CAssets* pAssets, CAssets::SMaterial* pMaterial, int nArea)
    {
        ForceMouseUp();
        if (auto* pDialog = qobject_cast<CUVMeshDialog*>(pEditor))
            pDialog->Show(pAssets, pMaterial, nArea);
    };
    // "Edit..." on a cutout row: the mesh pane, which the row's mesh was just shown in, opens the editor
    // with the material's cutout.
    sMaterialEditors.m_fnEditCutout = [this](int nMaterialId)
    {
        if (m_pMeshPane != nullptr)
            m_pMeshPane->EditCutout(nMaterialId);
    };
    m_pMaterialPane->SetEditorHooks(std::move(sMaterialEditors));
    Toggle(actionMaterials_2);

    dockOutput->setFixedHeight(c_nConsoleHeight);
    splitDockWidget(m_pMaterialPane, dockOutput, Qt::Vertical);
    if (QWidget* pParent = dockOutput->parentWidget())
        pParent->resize(dockOutput->width(), c_nConsoleHeight);
    Watch(dockOutput);
    connect(actionOutput, &QAction::triggered, dockOutput, &QDockWidget::setVisible);

    m_pMaterialSetPane = new CAssetMaterialSetPane(this);
    m_pMaterialSetPane->setFloating(false);
    TabAssetPane(m_pMaterialSetPane, actionMaterial_sets);

    m_pMeshPane = new CAssetMeshPane(this);
    // The cutout editor lies above the asset panes: the mesh pane reaches it through this runner, which
    // makes the one editor on first use.
    m_pMeshPane->SetCutoutEditorRunner(
        [this](CTreeModel* pModel, CAssets::SMesh* pMesh)
        {
            ForceMouseUp();
            auto* pEditor =
                findChild<COptimalMeshDialog*>(QStringLiteral("CutoutEditor"), Qt::FindDirectChildrenOnly);
            if (pEditor == nullptr)
            {
                pEditor = dvforms::NewNamed<COptimalMeshDialog>(this, "CutoutEditor");
            }
            pEditor->SetModel(pModel);
            pEditor->Show(pModel->GetAssets(), pMesh);
        });
    TabAssetPane(m_pMeshPane, actionMeshes_2);

    m_pMaskPane = new CAssetMaskPane(this);
    TabAssetPane(m_pMaskPane, actionMasks);

    m_pDisplacementPane = new CAssetDisplacementPane(this);
    TabAssetPane(m_pDisplacementPane, actionDisplacements);

    m_pTimelineDock = dvforms::NewNamed<CTimelineDockWidget>(this, "dockTimeline");
    m_pTimelineDock->SetHost({[this]() -> CFbxWrapper*
                              {
                                  CTreeWindow* pWindow = dynamic_cast<CTreeWindow*>(GetActiveDisplaySystem());
                                  return pWindow != nullptr ? pWindow->GetCameraFbxFile() : nullptr;
                              },
                              [this]() { SlotGrowthWizard(); }});
    addDockWidget(Qt::BottomDockWidgetArea, m_pTimelineDock);
    splitDockWidget(dockOutput, m_pTimelineDock, Qt::Vertical);
    m_pTimelineDock->hide();
    Watch(m_pTimelineDock);
    connect(actionTimeline, &QAction::triggered, m_pTimelineDock, &QDockWidget::setVisible);

    m_pScriptPane = new CScriptPane(this);
    m_pScriptPane->setFloating(false);
    tabifyDockWidget(m_pMaterialPane, m_pScriptPane);
    m_pScriptPane->hide();
    Watch(m_pScriptPane);
    Toggle(actionScript_editor);
    actionScript_editor->setVisible(false);
}

// --- Document windows ------------------------------------------------------------------------------------

CTreeWindow* MainWindow::TreeWindowOfSubWindow(const QMdiSubWindow* pSubWindow)
{
    if (pSubWindow == nullptr)
        return nullptr;
    const CDisplaySystemGroupWidget* pGroup = qobject_cast<CDisplaySystemGroupWidget*>(pSubWindow->widget());
    return pGroup != nullptr ? dynamic_cast<CTreeWindow*>(pGroup->GetDisplaySystem()) : nullptr;
}

CTreeWindow* MainWindow::GetActiveTreeWindow(bool bPreferLoading) const
{
    if (m_bGuiSuppressed)
        return m_pCommandLineTreeWindow;
    if (bPreferLoading && m_pLoadingTreeWindow)
        return m_pLoadingTreeWindow;
    return mdiArea != nullptr ? TreeWindowOfSubWindow(mdiArea->currentSubWindow()) : nullptr;
}

std::vector<CTreeWindow*> MainWindow::GetTreeWindows() const
{
    std::vector<CTreeWindow*> vWindows;
    if (mdiArea == nullptr)
        return vWindows;
    for (const QMdiSubWindow* pSubWindow : mdiArea->subWindowList(QMdiArea::CreationOrder))
    {
        if (CTreeWindow* pWindow = TreeWindowOfSubWindow(pSubWindow))
            vWindows.push_back(pWindow);
    }
    return vWindows;
}

CTreeWindow* MainWindow::GetTreeWindowForModel(const CTreeModel* pModel)
{
    if (m_bGuiSuppressed)
        return m_pCommandLineTreeWindow;
    for (CTreeWindow* pWindow : GetTreeWindows())
    {
        if (&pWindow->GetModel() == pModel)
            return pWindow;
    }
    return nullptr;
}

OrlDisplaySystem* MainWindow::GetTreeWindowForModel(const OrlDisplayObject* pModel)
{
    return GetTreeWindowForModel(dynamic_cast<const CTreeModel*>(pModel));
}

OrlDisplaySystem* MainWindow::GetActiveDisplaySystem()
{
    if (m_bGuiSuppressed)
        return nullptr;
    return GetActiveTreeWindow(true);
}

CDisplaySystemGroupWidget* MainWindow::createTreeWindowWidget(CTreeWindow* pWindow)
{
    QSurfaceFormat cFormat = GetTreeWindowGLFormat();
    QOpenGLWidget* pShare = m_pGenerationEditor ? m_pGenerationEditor->GetViewWidget() : nullptr;
    CDisplaySystemGroupWidget* pGroup = new CDisplaySystemGroupWidget(pWindow, this, &cFormat, pShare);
    GiveTreeWindowHooks(*pWindow);
    pWindow->InitializeGui(pGroup);
    CDocumentSubWindow* pSubWindow = static_cast<CMdiAreaWithImage*>(mdiArea)->AddDocument(pGroup);
    connect(pSubWindow, &CDocumentSubWindow::Closing, this, &MainWindow::DocumentClosing);
    pSubWindow->setWindowTitle(QString::fromStdString(pWindow->GetName()) + "[*]");
    pSubWindow->showMaximized();
    pWindow->OnCreate();
    pGroup->update();
    pGroup->setFocus();
    return pGroup;
}

// --- Activation and events -------------------------------------------------------------------------------

void MainWindow::WindowActivated()
{
    if (m_pGenerationEditor != nullptr)
    {
        QMdiSubWindow* pCurrent = mdiArea->currentSubWindow();
        if (pCurrent == m_pLastSubWindow)
            return;
        m_pLastSubWindow = pCurrent;
        CTreeWindow* pWindow = TreeWindowOfSubWindow(pCurrent);
        if (pWindow != nullptr && pWindow->GetViewWidget() != nullptr)
        {
            // The view learns of its activation as of a click that presses no button.
            QWidget* pView = pWindow->GetViewWidget();
            QCoreApplication::postEvent(pView, new QMouseEvent(QEvent::MouseButtonPress, QPointF(0, 0),
                                                               Qt::NoButton, Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(pView, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(0, 0),
                                                               Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        }
        m_pGenerationEditor->SetTreeModel(pWindow != nullptr ? &pWindow->GetModel() : nullptr);
        if (m_pScriptPane != nullptr)
            m_pScriptPane->SetTreeModel(pWindow != nullptr ? &pWindow->GetModel() : nullptr);
        m_pGenerationEditor->SetNeedsLayout(true);
        dockGenerationEditor->UpdateToolBar();
        RepopulateAssetBars();
        SelectionChanged(false);
        UpdateMenuStates();
        RedrawActiveDisplaySystem();
        // Drawn on the next paint, never inside the area's activation: an OpenGL widget painted there
        // leaves the driver's shared objects in a state in which destroying the window's contexts later
        // hangs or crashes.
        if (QWidget* pView = m_pGenerationEditor->GetViewWidget())
            pView->update();
    }
    if (m_pTimelineDock != nullptr)
        m_pTimelineDock->UpdateControls();
}

void MainWindow::DocumentClosing(QMdiSubWindow* pSubWindow)
{
    CTreeWindow* pWindow = TreeWindowOfSubWindow(pSubWindow);
    if (pWindow == nullptr)
        return;
    if (m_pLoadingTreeWindow == pWindow)
        m_pLoadingTreeWindow = nullptr;
    if (m_pGenerationEditor != nullptr && m_pGenerationEditor->GetTreeModel() == &pWindow->GetModel())
        m_pGenerationEditor->SetTreeModel(nullptr);
    // The rule rows point into the model's rule script.
    if (m_pScriptPane != nullptr && m_pScriptPane->GetTreeModel() == &pWindow->GetModel())
        m_pScriptPane->SetTreeModel(nullptr);
    // The panes follow the tab that the area activates next, or none; an address reused by a later tab
    // must not pass for this one.
    if (m_pLastSubWindow == pSubWindow)
        m_pLastSubWindow = nullptr;
    QMetaObject::invokeMethod(this, &MainWindow::WindowActivated, Qt::QueuedConnection);
}

bool MainWindow::event(QEvent* pEvent)
{
    if (!m_bGuiSuppressed && mdiArea != nullptr)
    {
        switch (pEvent->type())
        {
            case QEvent::WindowDeactivate:
                std::fill(std::begin(m_abKeyDown), std::end(m_abKeyDown), false);
                m_eModifiers = Qt::NoModifier;
                m_bLeftButton = m_bMiddleButton = m_bRightButton = false;
                break;
            case QEvent::WindowActivate:
                if (QMdiSubWindow* pCurrent = mdiArea->currentSubWindow())
                {
                    if (QWidget* pGroup = pCurrent->widget())
                    {
                        pGroup->raise();
                        pGroup->activateWindow();
                        pGroup->setFocus(Qt::OtherFocusReason);
                    }
                    if (CTreeWindow* pWindow = TreeWindowOfSubWindow(pCurrent))
                        pWindow->Redraw();
                }
                break;
            case QEvent::WindowStateChange:
                ForceMouseUp();
                break;
            case QEvent::ActivationChange:
                ScheduleOnIdle(0.0f);
                break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Semicolon)
                    SlotChangeTheme(1);
                break;
            default:
                break;
        }
    }
    return QMainWindow::event(pEvent);
}

void MainWindow::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bReturn = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bReturn && (pEvent->modifiers() & Qt::AltModifier))
    {
        // The next mode, whatever entry's signal may be under way further up.
        StepFullscreen();
        return;
    }
    QMainWindow::keyPressEvent(pEvent);
}

void MainWindow::ForceMouseUp()
{
    // The application's event filter records every button released from this release.
    QMouseEvent cRelease(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(this, &cRelease);
}
