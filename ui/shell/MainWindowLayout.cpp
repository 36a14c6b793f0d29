// The window layout of the Window menu: the three full-screen modes, showing and raising a dock, and
// the reset of the stored dock layout.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/script/CScriptPane.h"

#include <QAction>
#include <QDockWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace
{
const char* const c_szFullscreenStateKey = "MainWindow/Geometry";
const char* const c_szStateKey = "MainWindow/State";
} // namespace

QDockWidget* MainWindow::DockForAction(const QAction* pAction) const
{
    if (pAction == nullptr)
        return nullptr;
    if (pAction == actionProperties)
        return m_pPropertyBar;
    if (pAction == actionGeneration_Editor)
        return dockGenerationEditor;
    if (pAction == actionMaterials_2)
        return m_pMaterialPane;
    if (pAction == actionMaterial_sets)
        return m_pMaterialSetPane;
    if (pAction == actionMeshes_2)
        return m_pMeshPane;
    if (pAction == actionDisplacements)
        return m_pDisplacementPane;
    if (pAction == actionMasks)
        return m_pMaskPane;
    if (pAction == actionScript_editor)
        return m_pScriptPane;
    return nullptr;
}

void MainWindow::SlotToggleVisibilityAndRaise()
{
    QDockWidget* pDock = DockForAction(qobject_cast<QAction*>(sender()));
    if (pDock == nullptr)
        return;
    // A hidden dock comes back docked, wherever it floated before.
    if (pDock->isHidden())
        pDock->setFloating(false);
    pDock->setVisible(!pDock->isVisible());
    if (pDock->isVisible())
        pDock->raise();
}

void MainWindow::ToggleFullscreen()
{
    const QAction* pAction = qobject_cast<QAction*>(sender());
    bool bNumber = false;
    const int nData = pAction != nullptr ? pAction->data().toInt(&bNumber) : -1;
    if (bNumber && nData != -1)
        SetFullscreenMode(nData);
    else
        StepFullscreen();
}

void MainWindow::StepFullscreen()
{
    SetFullscreenMode(m_nFullscreenMode == 2 ? 0 : m_nFullscreenMode + 1);
}

void MainWindow::SetFullscreenMode(int nMode)
{
    if (nMode < 0 || nMode > 2 || nMode == m_nFullscreenMode)
        return;
    // The docks come back from the window's own copy of the layout taken on the way in: the stored one
    // may have been written by another window of the program since.
    if (m_nFullscreenMode == 2 && !m_aFullscreenState.isEmpty())
        restoreState(m_aFullscreenState, 0);
    if (nMode == 2)
    {
        m_aFullscreenState = saveState(0);
        // Stored once the switch is on screen: the settings file is rewritten whole and flushed to the
        // disk, which took longer than the switch itself.
        QTimer::singleShot(0, this,
                           [aState = m_aFullscreenState]()
                           { QSettings().setValue(c_szFullscreenStateKey, aState); });
    }
    m_nFullscreenMode = nMode;
    if (nMode == 0)
        showMaximized();
    else
    {
        showFullScreen();
        if (nMode == 2)
        {
            for (QDockWidget* pDock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
                pDock->hide();
        }
    }
    UpdateMenuStates();
}

void MainWindow::DefaultDockWidths(int nWidth, int& nLeft, int& nRight)
{
    nLeft = std::min(std::max(nWidth * 30 / 100, 420), 500);
    nRight = std::min(std::max(nWidth * 16 / 100, 200), 340);
}

void MainWindow::FitDocksToWidth()
{
    if (!m_bFitDocks || m_nFullscreenMode != 0 || m_pPropertyBar == nullptr || m_pMaterialPane == nullptr)
        return;
    int nLeft = 0;
    int nRight = 0;
    DefaultDockWidths(width(), nLeft, nRight);
    resizeDocks({m_pPropertyBar, m_pMaterialPane}, {nLeft, nRight}, Qt::Horizontal);
}

void MainWindow::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    // After the main window's own layout has taken the new size.
    if (m_bFitDocks)
        QMetaObject::invokeMethod(this, &MainWindow::FitDocksToWidth, Qt::QueuedConnection);
}

void MainWindow::ResetLayout()
{
    QMessageBox cQuestion(QMessageBox::Question, tr("Reset Layout"),
                          tr("This will reset all docking bars to their original location. Are you sure you "
                             "wish to continue?"),
                          QMessageBox::Ok | QMessageBox::Cancel, this);
    if (cQuestion.exec() != QMessageBox::Ok)
        return;
    m_bLayoutReset = true;
    QSettings cSettings;
    for (const char* szKey : {c_szStateKey, "MainWindow/Width", "MainWindow/Height", "MainWindow/Maximized"})
        cSettings.remove(QLatin1String(szKey));
    QMessageBox::information(this, tr("Reset Layout"),
                             tr("Restart the application for the changes to take effect."), QMessageBox::Ok);
}

void MainWindow::SaveWindowState()
{
    if (!m_bLayoutReset)
        QSettings().setValue(c_szStateKey, saveState());
}
