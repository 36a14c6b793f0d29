// The world-building export in the program's own window with the sample open: the option dialog starts
// on the remembered choices, keeps them when the save dialog is cancelled, and an accepted run hands the
// chosen file to the model's writer.
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using WorldExportInTheWindow = dvtest::MainWindowTest;

struct SChoices
{
    int nSource;
    int nTile;
    int nFormat;
};

// Runs the command: the option dialog shows its choices (read into cShown), is set to cSet with the keys
// and accepted, and the save dialog is answered by fnSave.
void RunExport(MainWindow& cWindow, SChoices& cShown, const SChoices& cSet,
               const std::function<void(QFileDialog&)>& fnSave)
{
    bool bOptions = false;
    dvtest::ModalDialogDriver<QDialog> cOptions(
        [&](QDialog& cDialog)
        {
            if (cDialog.objectName() != "DvfExportDialog")
                return;
            bOptions = true;
            auto* pSource = cDialog.findChild<QComboBox*>("m_pwObjectNameSource");
            auto* pTile = cDialog.findChild<QSpinBox*>("m_pwTile");
            auto* pFormat = cDialog.findChild<QComboBox*>("m_pwFormat");
            cShown = {pSource->currentIndex(), pTile->value(), pFormat->currentIndex()};
            dvtest::StepListTo(pSource, cSet.nSource);
            dvtest::StepListTo(pFormat, cSet.nFormat);
            pTile->setFocus();
            pTile->selectAll();
            QTest::keyClicks(pTile, QString::number(cSet.nTile));
            QTest::mouseClick(cDialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
    dvtest::ModalDialogDriver<QFileDialog> cSave(fnSave);
    // The entry stays hidden in the File menu; its action is what a menu would trigger.
    cWindow.actionExport_world_building_data->trigger();
    EXPECT_TRUE(bOptions);
    EXPECT_TRUE(cSave.Acted());
}
} // namespace

TEST_F(WorldExportInTheWindow, TheChoicesAreRememberedAndTheChosenFileGoesToTheModel)
{
    dvtest::UseQtFileDialogs();
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));
    dvtest::TempDir cDir;

    SChoices cShown{};
    RunExport(*pWindow, cShown, {2, 3, 1}, [](QFileDialog& cDialog) { cDialog.reject(); });
    EXPECT_EQ(0, cShown.nSource);
    EXPECT_EQ(1, cShown.nTile);
    EXPECT_EQ(0, cShown.nFormat);
    QSettings cSettings;
    EXPECT_EQ(2, cSettings.value("WorldExport_NameSource").toInt());
    EXPECT_EQ(3, cSettings.value("WorldExport_Tile").toInt());
    EXPECT_EQ(1, cSettings.value("WorldExport_Format").toInt());

    const QString strFile = QString::fromStdString(cDir.File("forest.dvf"));
    QString strFilter;
    RunExport(*pWindow, cShown, {0, 1, 1},
              [&](QFileDialog& cDialog)
              {
                  strFilter = cDialog.nameFilters().value(0);
                  dvtest::ChooseFiles(cDialog, {strFile});
              });
    EXPECT_EQ(2, cShown.nSource);
    EXPECT_EQ(3, cShown.nTile);
    EXPECT_EQ(1, cShown.nFormat);
    EXPECT_EQ("Dravolith Forest Files (*.dvf)", strFilter);
    // The sample grows no instances that a world-building file holds (no proxy or zone nodes): the model
    // takes the chosen file and writes nothing, as it does for any such tree.
    pWindow->textOutput->ShowEverything();
    const QString strConsole = pWindow->textOutput->toPlainText();
    EXPECT_TRUE(strConsole.contains("Exporting [" + strFile + "]")) << strConsole.toStdString();
    EXPECT_TRUE(strConsole.contains("No world building data available.")) << strConsole.toStdString();
    EXPECT_FALSE(QFileInfo::exists(strFile));
}
