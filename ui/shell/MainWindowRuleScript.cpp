// What the rule scripts ask of the main window: the question to a script that has run long, and the
// property bar's refresh after a run.
#include "ui/shell/MainWindow.h"

#include <QMessageBox>
#include <QPushButton>

OrlSysApp::ELongScriptAnswer MainWindow::AskToStopRuleScript()
{
    // Without a user nobody answers: the script stops at the limit.
    if (m_bGuiSuppressed)
        return LONG_SCRIPT_NOT_ASKED;
    QMessageBox cBox(QMessageBox::Question, tr("Rule Script"),
                     tr("The rule script is taking a long time to finish.\nDo you wish to stop execution?"),
                     QMessageBox::NoButton, this);
    QPushButton* pStop = cBox.addButton(tr("Stop"), QMessageBox::YesRole);
    cBox.addButton(tr("Continue"), QMessageBox::NoRole);
    cBox.setDefaultButton(pStop);
    ExecModal(cBox, true);
    return cBox.clickedButton() == pStop ? LONG_SCRIPT_STOP : LONG_SCRIPT_CONTINUE;
}

void MainWindow::ScheduleRedrawPropertyBar(int nMilliseconds)
{
    ScheduleRedrawPropertyBar(static_cast<float>(nMilliseconds));
}
