// The main window's requests and its idle and draw passes: components set pending marks and schedule a
// pass; the pass consumes the marks on the GUI thread.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "export/core/CExportManager.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CAnalytics.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <omp.h>

#include <cstdint>
#include <utility>
#include <vector>

// Gathers redraw and update requests into member marks and works them off in two timer-driven
// passes. Request methods set a mark and start a single-shot timer; requests made before it fires
// share one pass. OnIdle does the full round: previews, undo record, automatic compute, selection,
// property bars, views and editor. OnIdleDraw only advances animations and refreshes the active
// view. Both share the redraw marks, so whichever runs first consumes them, and each reschedules
// itself while something animates. Scheduling from OpenMP workers other than thread 0 is dropped,
// though a mark already set waits for the next pass.
bool MainWindow::IsWorkerInParallelRegion() const
{
    return omp_get_thread_num() != 0 && omp_in_parallel();
}

// A running timer is left alone, so a burst of requests ends in one pass and a later, shorter
// delay does not bring it forward. The delay is cut to whole milliseconds: 1.9 becomes 1.
void MainWindow::StartTimer(QTimer* pTimer, float fDelayMs)
{
    if (pTimer == nullptr || pTimer->isActive())
        return;
    pTimer->setSingleShot(true);
    pTimer->start(static_cast<int>(fDelayMs));
}

// Takes the timer as a pointer to member, so the member is read only on the GUI thread, at the
// moment the timer is started.
void MainWindow::ScheduleIdleTimer(QTimer* MainWindow::*pTimer, float fDelayMs)
{
    if (IsWorkerInParallelRegion())
        return;
    // A timer belongs to the GUI thread: a request from any other thread is carried out there.
    if (QThread::currentThread() != thread())
    {
        // The queued call runs this method again from the top, so the suppressed and closing flags
        // are tested on the GUI thread as they stand by then.
        QMetaObject::invokeMethod(
            this, [this, pTimer, fDelayMs]() { ScheduleIdleTimer(pTimer, fDelayMs); }, Qt::QueuedConnection);
        return;
    }
    // Only the timer is held back; marks set by the caller stay for a later pass.
    if (m_bGuiSuppressed || m_bClosing)
        return;
    StartTimer(this->*pTimer, fDelayMs);
}

void MainWindow::ScheduleOnIdle(float fDelayMs)
{
    ScheduleIdleTimer(&MainWindow::m_pIdleTimer, fDelayMs);
}

void MainWindow::ScheduleOnIdleDraw(float fDelayMs)
{
    ScheduleIdleTimer(&MainWindow::m_pIdleDrawTimer, fDelayMs);
}

// Has its own timer, so its delay is independent of the idle pass. There is no hop to the GUI
// thread here as in ScheduleIdleTimer, so call it on that thread.
void MainWindow::ScheduleRedrawPropertyBar(float fDelayMs)
{
    if (m_pPropertyBarTimer == nullptr)
    {
        m_pPropertyBarTimer = new QTimer(this);
        connect(m_pPropertyBarTimer, &QTimer::timeout, this, &MainWindow::ScheduledPropertyBarRedraw);
    }
    if (m_pPropertyBarTimer->isActive())
        return;
    // Rounded to the nearest millisecond, where StartTimer cuts: 16.6 gives 17 here. A call while
    // the timer runs changes nothing.
    m_pPropertyBarTimer->setInterval(static_cast<int>(fDelayMs + 0.5f));
    m_pPropertyBarTimer->setSingleShot(true);
    m_pPropertyBarTimer->start();
}

void MainWindow::ScheduledPropertyBarRedraw()
{
    // Only sets the marks; the bars are updated by the idle pass that this schedules.
    RedrawPropertyBars(false, false);
}

void MainWindow::UpdateFreeHandGUI()
{
    if (m_pPropertyBar != nullptr && !m_bGuiSuppressed)
        m_pPropertyBar->UpdateFreehandGUI();
}

void MainWindow::UpdateFreeHand()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(false))
        pWindow->UpdateFreeHand();
}

// bImmediate updates the property bar within the call and leaves the marks alone, so a pass
// already requested still does its own update.
void MainWindow::RedrawPropertyBars(bool bRefill, bool bImmediate)
{
    if (m_bGuiSuppressed)
        return;
    if (bImmediate)
    {
        if (m_pPropertyBar == nullptr)
            return;
        if (bRefill)
            m_pPropertyBar->Refill();
        else
            m_pPropertyBar->UpdateAllControls();
        return;
    }
    // A refill request sticks: true followed by false before the pass still refills, since a
    // refill must not be weakened to a plain update.
    m_bRefillPropertyBar = m_bRefillPropertyBar || bRefill;
    m_bRedrawPropertyBar = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::UpdateTimeline()
{
    if (m_pTimelineDock != nullptr)
        m_pTimelineDock->UpdateControls();
}

void MainWindow::RedrawGenerationEditor(bool bRedrawView)
{
    // Joined with "or", so a call with false does not cancel a view redraw somebody else asked
    // for.
    m_bRedrawActiveDisplaySystem = m_bRedrawActiveDisplaySystem || bRedrawView;
    m_bRedrawGenerationEditor = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::OrganizeSandbox(bool /*bNow*/)
{
    if (m_pGenerationEditor == nullptr)
        return;
    // Lays the generators out at once; only the drawing waits for the pass.
    m_pGenerationEditor->LayoutGenerators();
    RedrawGenerationEditor(false);
}

void MainWindow::UpdateActiveToolBar()
{
    m_bUpdateToolBar = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::RedrawMeshPreview(bool bFlag)
{
    m_bRedrawMeshPreview = true;
    // The last call before the pass decides the argument, unlike the refill mark, which
    // accumulates.
    m_bMeshPreviewArgument = bFlag;
    ScheduleOnIdle(1.0f);
}

void MainWindow::RedrawMaterialPreview()
{
    m_bRedrawMaterialPreview = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::SetPropertyBarFilter(const std::string& strFilter)
{
    // A later filter replaces one still waiting. OnIdle applies it at its very end, and only when
    // it is not empty.
    m_strPendingPropertyFilter = strFilter;
    ScheduleOnIdle(1.0f);
}

void MainWindow::RedrawAllDisplaySystems()
{
    m_bRedrawAllDisplaySystems = true;
    ScheduleOnIdleDraw(1.0f);
}

void MainWindow::RedrawActiveDisplaySystem()
{
    // Returns before the mark is set, so nothing is left over from the time the GUI was
    // suppressed.
    if (m_bGuiSuppressed)
        return;
    m_bRedrawActiveDisplaySystem = true;
    ScheduleOnIdleDraw(1.0f);
}

// Starts a 2 ms poll that waits for the mouse to be released; calls made while it runs add
// nothing.
void MainWindow::StartInteractiveDegradationCompute()
{
    if (m_pDegradationTimer == nullptr)
    {
        m_pDegradationTimer = new QTimer(this);
        m_pDegradationTimer->setSingleShot(true);
        connect(m_pDegradationTimer, &QTimer::timeout, this,
                &MainWindow::SlotRecoverFromInteractiveDegradation);
    }
    if (!m_pDegradationTimer->isActive())
        m_pDegradationTimer->start(2);
}

void MainWindow::SlotRecoverFromInteractiveDegradation()
{
    // As long as the left or middle button is down the single-shot timer is armed again. Once both
    // are up, one redraw is requested and the poll ends. The right button does not count.
    if (!IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) &&
        !IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
        RedrawActiveDisplaySystem();
    else
        m_pDegradationTimer->start(2);
}

bool MainWindow::UseQuantumComputing()
{
    return m_cPreferences.m_bUseBackgroundComputing;
}

double MainWindow::GetComputeBudgetGigabytes()
{
    return static_cast<double>(m_cPreferences.m_fComputeBudgetGigabytes);
}

void MainWindow::BreakQuantumCompute()
{
    if (m_bGuiSuppressed)
        return;
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->GetModel().BreakQuantizedCompute();
}

bool MainWindow::IsUserCausingComputes()
{
    // Only a left button held without the middle one counts; left and middle together give false.
    if (!IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
        IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
        return false;
    // The focus widget stands for what is being dragged: with the left button held on a focused
    // QSlider the answer is true. inherits() compares class names from Qt's meta-object data and
    // accepts derived classes, so renaming one of these classes means changing its string too.
    if (const QWidget* pFocus = QApplication::focusWidget())
    {
        for (const char* pClass :
             {"CDoubleSpinBox", "CThumbWheel", "QSlider", "CBezierSplineEditor", "CScrollableToolbox"})
        {
            if (pFocus->inherits(pClass))
                return true;
        }
    }
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return false;
    // Dragging selected control points recomputes as the pointer moves; the node manipulators come with
    // the views' 3D display system.
    if (pWindow->GetModel().AnyControlPointsSelected())
        return true;
    return pWindow->IsHandDrawKeyPressed();
}

// --- Passes ----------------------------------------------------------------------------------------------

namespace
{
// What the generation editor shows of a document besides what its own input and the model's computes
// redraw it for: the document, its edit history (every edit, undo and redo changes it) and each
// generator's place in the list with its visibility and selection marks.
std::vector<std::uintptr_t> EditorShownState(CTreeWindow* pWindow)
{
    std::vector<std::uintptr_t> vState;
    // Addresses serve as identities to compare and are not followed, so a stored list may outlive
    // the objects it names.
    const auto Address = [](const void* pObject) { return reinterpret_cast<std::uintptr_t>(pObject); };
    // Without a window the list is a single 0, which differs from that of any open document.
    vState.push_back(Address(pWindow));
    if (pWindow == nullptr)
        return vState;
    vState.push_back(pWindow->GetUndoBuffer().size());
    vState.push_back(pWindow->GetRedoBuffer().size());
    // The counts alone can miss a change: with 5 records, one undo and one new edit make 5 again,
    // but the last record is then another object.
    vState.push_back(
        Address(pWindow->GetUndoBuffer().empty() ? nullptr : pWindow->GetUndoBuffer().back().get()));
    vState.push_back(
        Address(pWindow->GetRedoBuffer().empty() ? nullptr : pWindow->GetRedoBuffer().back().get()));
    vState.push_back(pWindow->IsUndoRecordOpen() ? 1u : 0u);
    for (const CGenerator* pGenerator : pWindow->GetModel().GetGenerators())
    {
        vState.push_back(Address(pGenerator));
        // Each mark has its own bit, so any single change alters the number: active and selected
        // give 1 + 8 = 9, hidden and ghosted 2 + 16 = 18.
        vState.push_back((pGenerator->m_bActive ? 1u : 0u) | (pGenerator->IsHidden() ? 2u : 0u) |
                         (pGenerator->IsHiddenDuringCompute() ? 4u : 0u) |
                         (pGenerator->IsSelected() ? 8u : 0u) | (pGenerator->m_bGhosted ? 16u : 0u));
    }
    return vState;
}
} // namespace

// The two results are separate: a group whose display system is not a CTreeWindow gives a view
// widget but a null return, so callers test each one. Both are null when no sub-window is active
// or it holds no display group.
CTreeWindow* MainWindow::ActiveSubWindowTreeWindow(QWidget** ppViewWidget) const
{
    *ppViewWidget = nullptr;
    QMdiSubWindow* pSubWindow = mdiArea != nullptr ? mdiArea->activeSubWindow() : nullptr;
    const CDisplaySystemGroupWidget* pGroup =
        pSubWindow != nullptr ? qobject_cast<CDisplaySystemGroupWidget*>(pSubWindow->widget()) : nullptr;
    if (pGroup == nullptr)
        return nullptr;
    *ppViewWidget = pGroup->GetGlWidget();
    return dynamic_cast<CTreeWindow*>(pGroup->GetDisplaySystem());
}

// Needs m_pRearrangedTabBar set, which OnIdle checks. Tabs are matched to docks by title: a tab
// without a dock is skipped, and of docks sharing a title the first found is taken.
void MainWindow::RetabifyRearrangedDocks()
{
    QTabBar* pTabBar = m_pRearrangedTabBar;
    const QList<QDockWidget*> vDocks = findChildren<QDockWidget*>();
    std::vector<QDockWidget*> vOrdered;
    for (int i = 0; i < pTabBar->count(); ++i)
    {
        const QString strTitle = pTabBar->tabText(i);
        for (QDockWidget* pDock : vDocks)
        {
            if (pDock->windowTitle() == strTitle)
            {
                vOrdered.push_back(pDock);
                break;
            }
        }
    }
    // Remembered because tabifying can change the current tab; it is put back below if the index
    // still exists.
    const int nCurrent = pTabBar->currentIndex();
    // Every dock is tabbed onto the first, in tab order: for tabs A, B, C that is A with B, then A
    // with C. With fewer than two docks nothing moves.
    for (size_t i = 1; i < vOrdered.size(); ++i)
        tabifyDockWidget(vOrdered[0], vOrdered[i]);
    pTabBar->updateGeometry();
    if (nCurrent >= 0 && nCurrent < pTabBar->count())
        pTabBar->setCurrentIndex(nCurrent);
    m_pRearrangedTabBar = nullptr;
}

void MainWindow::OnIdle()
{
    // Leaving here keeps all marks, but nothing is rescheduled: they wait until a later request
    // starts the timer again.
    if (m_bConstructing || m_bClosing || m_bModalOperation)
        return;
    if (CExportManager::Get()->IsExporting())
        return;
    // Saving and exiting replaces the whole pass, so the marks below are not looked at.
    if (m_bSaveAndExit)
    {
        RunSaveAndExit();
        return;
    }

    if (m_bRedrawMeshPreview)
    {
        if (m_pMeshPane != nullptr)
            m_pMeshPane->RedrawPreview(m_bMeshPreviewArgument);
        // Cleared even without a pane, and after the call, so a request that RedrawPreview itself
        // makes does not outlast this pass.
        m_bRedrawMeshPreview = false;
        m_bMeshPreviewArgument = false;
    }
    if (m_bRedrawMaterialPreview)
    {
        if (m_pMaterialPane != nullptr)
            m_pMaterialPane->RedrawPreview();
        m_bRedrawMaterialPreview = false;
    }

    // While the left button is down the bar stays noted and the pass comes back a millisecond
    // later to look again.
    if (m_pRearrangedTabBar != nullptr)
    {
        // The docks follow the tabs once the drag that moved them is over.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            ScheduleOnIdle(1.0f);
        else
            RetabifyRearrangedDocks();
    }

    QWidget* pViewWidget = nullptr;
    CTreeWindow* pActive = ActiveSubWindowTreeWindow(&pViewWidget);
    bool bActiveAnimates = false;
    bool bAnyAnimates = false;
    if (pActive != nullptr)
    {
        pActive->ResolveGeneratorPick();
        // The record's end decides the modified mark and the undo label that the menus show.
        const bool bRecordOpen = pActive->IsUndoRecordOpen();
        // Whether a record was open has to be read before this call closes it; otherwise the menus
        // would be refreshed on every pass or on none.
        pActive->EndUndoBufferRecord();
        if (bRecordOpen)
            UpdateMenuStates();
        bActiveAnimates = pActive->Advance();
        bAnyAnimates = bActiveAnimates;
        const Qt::MouseButtons eButtons = QGuiApplication::mouseButtons();
        // Automatic computing waits while the left or middle button is held, so it does not get in
        // the way of a drag. The active window's GL context is made current first.
        if (!(eButtons & (Qt::LeftButton | Qt::MiddleButton)))
        {
            MakeActiveWindowGlContextCurrent();
            pActive->GetModel().AutoCompute(false);
        }
        // The model computes when its view draws: an edit that asked for a compute and for no redraw of
        // the view (the generation editor's seeds, for one) is drawn, and so computed, now.
        if (pActive->GetModel().IsComputeNeeded())
            m_bRedrawActiveDisplaySystem = true;
        // Recorded once per main window, in the first pass that finds an active tree window.
        if (!m_bLaunchEventRecorded)
        {
            m_bLaunchEventRecorded = true;
            CAnalytics::Get()->LaunchInternal();
        }
    }
    else
    {
        // Advance() stands on the left of the "or" on purpose: the other way round, the first
        // animating window would keep the rest from advancing.
        for (CTreeWindow* pWindow : GetTreeWindows())
            bAnyAnimates = pWindow->Advance() || bAnyAnimates;
    }

    // Both results are stored before they are combined, so that an animating editor does not stop
    // the timeline from advancing.
    const bool bEditorAnimates = m_pGenerationEditor != nullptr && m_pGenerationEditor->Advance();
    const bool bTimelineAnimates = m_pTimelineDock != nullptr && m_pTimelineDock->Advance();
    bAnyAnimates = bAnyAnimates || bEditorAnimates || bTimelineAnimates;

    // Kept because the mark is cleared further down, while the later steps still need to know that
    // a selection was handled.
    const bool bSelectionHandled = m_bSelectionChanged;
    if (m_bSelectionChanged)
    {
        m_bRedrawAllDisplaySystems = false;
        std::vector<OrlPropertyContainer*> vSelected;
        // The window handles the change first and is then asked for its selected components, so
        // the bar receives the new selection. With no active tree window it receives an empty
        // list.
        if (pActive != nullptr)
        {
            pActive->HandleChangeOfSelection();
            pActive->CollectSelectedComponents(vSelected);
        }
        if (m_pPropertyBar != nullptr)
            m_pPropertyBar->SelectionChanged(vSelected, false);
        if (pActive != nullptr)
        {
            pActive->TestForSelectionChanges();
            UpdateMenuStates();
        }
        // SelectionChanged has just given the bar its new contents, so a waiting refill is
        // dropped.
        m_bRefillPropertyBar = false;
        m_bRepopulateAssetBars = true;
    }

    if (bSelectionHandled || m_bRedrawAllDisplaySystems || m_bRedrawActiveDisplaySystem || bActiveAnimates)
    {
        // A redraw of the tree's view alone draws the editor only when the document shows it changed.
        const bool bViewOnly = !bSelectionHandled && !m_bRedrawAllDisplaySystems && !bActiveAnimates;
        // Taken after the selection step, so it holds the new selection marks. Turning the camera
        // leaves the list equal and the editor undrawn; a new undo record changes it and the
        // editor is drawn.
        std::vector<std::uintptr_t> vShown = EditorShownState(pActive);
        if (!bViewOnly || vShown != m_vEditorShown)
        {
            m_bRedrawGenerationEditor = true;
            if (dockGenerationEditor != nullptr)
                dockGenerationEditor->UpdateToolBar();
        }
        m_vEditorShown = std::move(vShown);
        m_bSelectionChanged = false;
        m_bRedrawAllDisplaySystems = false;
        m_bRedrawActiveDisplaySystem = true;
    }

    if (m_bRedrawPropertyBar)
    {
        if (m_pPropertyBar != nullptr)
        {
            if (m_bRefillPropertyBar)
                m_pPropertyBar->Refill();
            else
                m_pPropertyBar->UpdateAllControls();
        }
        if (m_pTimelineDock != nullptr)
            m_pTimelineDock->UpdateControls();
        m_bRefillPropertyBar = false;
    }

    // update() only queues a paint. m_bRepaintNow adds a repaint() that paints before the call
    // returns, and it stays set until a tree window is active.
    if (pViewWidget != nullptr && m_bRedrawActiveDisplaySystem)
    {
        pViewWidget->update();
        if (m_bRepaintNow && pActive != nullptr)
        {
            m_bRepaintNow = false;
            pViewWidget->repaint();
        }
    }

    // Without an active tree window the mark is kept for a later pass.
    if (m_bUpdateToolBar && pActive != nullptr)
    {
        pActive->UpdateToolBar();
        m_bUpdateToolBar = false;
    }

    m_bRedrawGenerationEditor = m_bRedrawGenerationEditor || bEditorAnimates;
    if (m_bRedrawGenerationEditor && m_pGenerationEditor != nullptr && m_pGenerationEditor->GetViewWidget())
        m_pGenerationEditor->GetViewWidget()->update();

    if (!m_bModalOperation && bAnyAnimates)
        ScheduleOnIdle(1.0f);

    // Cleared at the end, so requests that the steps above raised for themselves go too.
    m_bRedrawAllDisplaySystems = false;
    m_bRedrawActiveDisplaySystem = false;
    m_bRedrawPropertyBar = false;
    // Stays set while the editor animates. When Advance() first reports the end, this leftover
    // mark still draws the editor once more, in its final state.
    m_bRedrawGenerationEditor = bEditorAnimates;

    if (m_bRepopulateAssetBars)
    {
        RepopulateAssetBars();
        m_bRepopulateAssetBars = false;
    }

    // Applied after any refill, so the filter meets the bar's new contents.
    if (!m_strPendingPropertyFilter.empty())
    {
        if (m_pPropertyBar != nullptr)
            m_pPropertyBar->SetFilter(m_strPendingPropertyFilter);
        m_strPendingPropertyFilter.clear();
    }
}

void MainWindow::OnIdleDraw()
{
    // Unlike OnIdle this goes on during modal operations and exports, so the view can still be
    // refreshed then.
    if (m_bConstructing || m_bClosing)
        return;
    QWidget* pViewWidget = nullptr;
    CTreeWindow* pActive = ActiveSubWindowTreeWindow(&pViewWidget);
    bool bActiveAnimates = false;
    bool bAnyAnimates = false;
    if (pActive != nullptr)
    {
        bActiveAnimates = pActive->Advance();
        bAnyAnimates = bActiveAnimates;
    }
    else
    {
        for (CTreeWindow* pWindow : GetTreeWindows())
            bAnyAnimates = pWindow->Advance() || bAnyAnimates;
    }
    // Kept in its own variable, since a moving timeline by itself is reason enough to redraw the
    // view below.
    const bool bTimelineAnimates = m_pTimelineDock != nullptr && m_pTimelineDock->Advance();
    bAnyAnimates = bAnyAnimates || bTimelineAnimates;

    // A changed selection causes a redraw here, but its mark is left set: handling the selection
    // is OnIdle's task.
    if (m_bSelectionChanged || m_bRedrawAllDisplaySystems || m_bRedrawActiveDisplaySystem ||
        bActiveAnimates || bTimelineAnimates)
    {
        m_bRedrawAllDisplaySystems = false;
        m_bRedrawActiveDisplaySystem = true;
        if (pViewWidget != nullptr)
            pViewWidget->update();
    }
    // During a modal operation the pass does not repeat itself; the animation goes on with the
    // next request.
    if (!m_bModalOperation && bAnyAnimates)
        ScheduleOnIdleDraw(1.0f);
    m_bRedrawAllDisplaySystems = false;
    m_bRedrawActiveDisplaySystem = false;
}
