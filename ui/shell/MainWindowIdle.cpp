// The main window's requests and its idle and draw passes: components set pending marks and schedule a
// pass; the pass consumes the marks on the GUI thread.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <omp.h>

bool MainWindow::IsWorkerInParallelRegion() const
{
    return omp_get_thread_num() != 0 && omp_in_parallel();
}

void MainWindow::StartTimer(QTimer* pTimer, float fDelayMs)
{
    if (pTimer == nullptr || pTimer->isActive())
        return;
    pTimer->setSingleShot(true);
    pTimer->start(static_cast<int>(fDelayMs));
}

void MainWindow::ScheduleOnIdle(float fDelayMs)
{
    if (m_bGuiSuppressed || m_bClosing || IsWorkerInParallelRegion())
        return;
    StartTimer(m_pIdleTimer, fDelayMs);
}

void MainWindow::ScheduleOnIdleDraw(float fDelayMs)
{
    if (m_bGuiSuppressed || m_bClosing || IsWorkerInParallelRegion())
        return;
    StartTimer(m_pIdleDrawTimer, fDelayMs);
}

void MainWindow::ScheduleRedrawPropertyBar(float fDelayMs)
{
    if (m_pPropertyBarTimer == nullptr)
    {
        m_pPropertyBarTimer = new QTimer(this);
        connect(m_pPropertyBarTimer, &QTimer::timeout, this, &MainWindow::ScheduledPropertyBarRedraw);
    }
    if (m_pPropertyBarTimer->isActive())
        return;
    m_pPropertyBarTimer->setInterval(static_cast<int>(fDelayMs + 0.5f));
    m_pPropertyBarTimer->setSingleShot(true);
    m_pPropertyBarTimer->start();
}

void MainWindow::ScheduledPropertyBarRedraw()
{
    RedrawPropertyBars(false, false);
}

void MainWindow::RedrawPropertyBars(bool bRefill, bool bImmediate)
{
    if (m_bGuiSuppressed)
        return;
    if (bImmediate)
    {
        // The property bar comes with the interactive window.
        return;
    }
    m_bRefillPropertyBar = m_bRefillPropertyBar || bRefill;
    m_bRedrawPropertyBar = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::RedrawGenerationEditor(bool bRedrawView)
{
    m_bRedrawActiveDisplaySystem = m_bRedrawActiveDisplaySystem || bRedrawView;
    m_bRedrawGenerationEditor = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::UpdateActiveToolBar()
{
    m_bUpdateToolBar = true;
    ScheduleOnIdle(1.0f);
}

void MainWindow::RedrawMeshPreview(bool bFlag)
{
    m_bRedrawMeshPreview = true;
    m_bMeshPreviewArgument = bFlag;
    ScheduleOnIdle(1.0f);
}

void MainWindow::SetPropertyBarFilter(const std::string& strFilter)
{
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
    if (m_bGuiSuppressed)
        return;
    m_bRedrawActiveDisplaySystem = true;
    ScheduleOnIdleDraw(1.0f);
}

void MainWindow::SelectionChanged(bool /*bImmediate*/)
{
    m_bSelectionChanged = true;
    m_bUpdateToolBar = true;
    ScheduleOnIdle(1.0f);
}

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

void MainWindow::BreakQuantumCompute()
{
    if (m_bGuiSuppressed)
        return;
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->GetModel().BreakQuantizedCompute();
}

bool MainWindow::IsUserCausingComputes()
{
    if (!IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
        IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
        return false;
    if (const QWidget* pFocus = QApplication::focusWidget())
    {
        for (const char* pClass :
             {"CDoubleSpinBox", "CThumbWheel", "QSlider", "CBezierSplineEditor", "CScrollableToolbox"})
        {
            if (pFocus->inherits(pClass))
                return true;
        }
    }
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->IsHandDrawKeyPressed();
}

// --- Passes ----------------------------------------------------------------------------------------------
// The document area, docks and views come with the interactive window; until then the passes consume
// the marks that have no receiver.

void MainWindow::OnIdle()
{
    if (m_bConstructing || m_bClosing || m_bModalOperation)
        return;
    m_bRedrawMeshPreview = false;
    if (m_bSelectionChanged)
    {
        m_bRefillPropertyBar = false;
        m_bRepopulateAssetBars = true;
    }
    m_bSelectionChanged = false;
    m_bRefillPropertyBar = false;
    m_bUpdateToolBar = false;
    m_bRedrawAllDisplaySystems = false;
    m_bRedrawActiveDisplaySystem = false;
    m_bRedrawPropertyBar = false;
    m_bRedrawGenerationEditor = false;
    m_bRepopulateAssetBars = false;
    m_strPendingPropertyFilter.clear();
}

void MainWindow::OnIdleDraw()
{
    if (m_bConstructing || m_bClosing)
        return;
    m_bRedrawAllDisplaySystems = false;
    m_bRedrawActiveDisplaySystem = false;
}
