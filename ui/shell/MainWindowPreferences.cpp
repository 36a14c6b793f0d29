// The main window's preferences command: the dialog over the in-memory preferences, and what an accepted
// run applies at once.
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/shell/CAppPreferencesDialog.h"

#include "framework/Orl3dCamera.h"

// Shows the dialog filled from m_cPreferences; only an accepted run copies the values back and
// then applies them to the background compute, camera, theme and property bar.
void MainWindow::slotPreferences(int nPage)
{
    CAppPreferencesDialog cDialog(this);
    // The clear request arrives by signal while the dialog runs, so it does not depend on the
    // dialog being accepted.
    connect(&cDialog, &CAppPreferencesDialog::ShaderCacheClearRequested, this,
            &MainWindow::RequestShaderCacheClearing);
    cDialog.Fill(m_cPreferences);
    cDialog.ShowPage(nPage);
    if (cDialog.exec() != QDialog::Accepted)
        return;

    // Read before CopyTo overwrites the field: read afterwards, the two values would be equal and
    // BreakQuantumCompute would not be called.
    const bool bWasBackgroundComputing = m_cPreferences.m_bUseBackgroundComputing;
    cDialog.CopyTo(m_cPreferences);
    if (m_cPreferences.m_bUseBackgroundComputing != bWasBackgroundComputing)
        BreakQuantumCompute();
    Orl3dCamera::SetReverseStates(m_cPreferences.m_bReversePanning, m_cPreferences.m_bReverseRotating,
                                  m_cPreferences.m_bReverseZooming);

    ScheduleAutoSave();
    SlotChangeTheme(0);
    EnableMultithreading(true);
    if (m_pPropertyBar != nullptr)
    {
        m_pPropertyBar->Slam(m_cPreferences.m_bUseGroupStacking);
        RedrawPropertyBars(true, false);
        // A group click value of 0 turns reveal on click on; other values turn it off.
        if (m_pPropertyBar->GetToolbox() != nullptr)
            m_pPropertyBar->GetToolbox()->SetRevealOnClick(m_cPreferences.m_iGroupClick == 0);
    }
}
