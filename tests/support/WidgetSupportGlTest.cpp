// The widget tests' own support: answers to modal dialogs, the recorder of opened web addresses and the
// pixel check on grabs.
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalWatchdog.h"
#include "tests/support/TempDir.h"
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// Both buttons are tried, so an answer that merely accepted the default button would fail one of
// the two rounds.
TEST(ModalAnswer, AMessageBoxIsAnsweredByTheTextOfAButton)
{
    for (const char* szButton : {"Yes", "No"})
    {
        // The answer has to exist before the question is asked: the static call below runs its own
        // event loop and returns only once the box is closed.
        dvtest::MessageBoxAnswer cAnswer(QString::fromLatin1(szButton));
        const QMessageBox::StandardButton eChoice = QMessageBox::question(
            nullptr, "Question", "Keep the changes?", QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(cAnswer.Answered());
        EXPECT_EQ("Keep the changes?", cAnswer.Text());
        EXPECT_EQ(QString(szButton) == "Yes" ? QMessageBox::Yes : QMessageBox::No, eChoice);
    }
}

// The typed name belongs to a file that does not exist yet, which a save dialog accepts, and the
// path must come back unchanged.
TEST(ModalAnswer, AFileDialogIsAnsweredByATypedFileName)
{
    dvtest::UseQtFileDialogs();
    dvtest::TempDir cDir;
    const QString strFile = QDir(QString::fromStdString(cDir.Path())).filePath("typed.dvm");
    dvtest::FileDialogAnswer cAnswer(strFile);
    const QString strChosen = QFileDialog::getSaveFileName(
        nullptr, "Save", QString::fromStdString(cDir.Path()), "Dravolith Model Files (*.dvm)");
    EXPECT_TRUE(cAnswer.Answered());
    EXPECT_EQ(strFile, strChosen);
}

TEST(ModalAnswer, FilesAreChosenByNameWhileTheNameFieldHasTheFocus)
{
    // The dialog fills its name field from a selection only while the field has no focus, and the display
    // gives the dialog its focus when it likes: the choice has to land either way.
    dvtest::UseQtFileDialogs();
    dvtest::TempDir cDir;
    cDir.WriteFile("first.txt", "1");
    cDir.WriteFile("second.txt", "2");
    const QStringList vFiles{QString::fromStdString(cDir.File("first.txt")),
                             QString::fromStdString(cDir.File("second.txt"))};
    bool bFocused = false;
    dvtest::ModalDialogDriver<QFileDialog> cDriver(
        [&](QFileDialog& cDialog)
        {
            // The name field is found by the object name it has in Qt's own file dialog. If there
            // is no such child, bFocused stays false and the check at the end reports it.
            QLineEdit* pName = cDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            cDialog.activateWindow();
            // Focus can be held only in an active window, so the activation is awaited before the
            // field asks for it.
            if (pName != nullptr && QTest::qWaitForWindowActive(&cDialog))
            {
                pName->setFocus();
                bFocused = pName->hasFocus();
            }
            // The files are chosen even when the focus could not be set; otherwise the dialog
            // would stay open and block the call below.
            dvtest::ChooseFiles(cDialog, vFiles);
        });
    const QStringList vChosen =
        QFileDialog::getOpenFileNames(nullptr, "Open", QString::fromStdString(cDir.Path()), "Text (*.txt)");
    ASSERT_TRUE(cDriver.Acted());
    // Without this check the test could pass while the field had no focus, which is the easy case.
    EXPECT_TRUE(bFocused);
    EXPECT_EQ(vFiles, vChosen);
}

TEST(ModalWatchdog, AMessageBoxThatNoTestAnswersFailsTheTestWithItsTextAndIsCancelled)
{
    testing::TestPartResultArray vResults;
    // The box is declared outside the inner block so that its visibility can still be checked
    // after exec has returned.
    QMessageBox cBox(QMessageBox::Warning, "Alert", "Nobody reads this.", QMessageBox::Ok);
    {
        // Failures raised on this thread go to vResults only while this object lives. It is
        // created before the watchdog and so destroyed after it, and the checks below stand
        // outside the block so that they count as real failures.
        const testing::ScopedFakeTestPartResultReporter cReporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &vResults);
        const dvtest::CModalWatchdog cWatchdog(300);
        // Nothing in the test closes the box, so exec returns only if the watchdog cancels it.
        cBox.exec();
    }
    EXPECT_FALSE(cBox.isVisible());
    ASSERT_EQ(1, vResults.size());
    EXPECT_TRUE(vResults.GetTestPartResult(0).nonfatally_failed());
    EXPECT_THAT(
        vResults.GetTestPartResult(0).message(),
        testing::AllOf(testing::HasSubstr("QMessageBox 'Alert'"), testing::HasSubstr("Nobody reads this.")));
}

TEST(UrlRecorder, RecordsTheAddressesInsteadOfOpeningThem)
{
    {
        dvtest::UrlRecorder cRecorder;
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl("https://example.org/help?q=leaf")));
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl("http://example.org/")));
        // The count is asserted first, because at(0) on an empty list would abort the program.
        ASSERT_EQ(2, cRecorder.Urls().size());
        EXPECT_EQ(QUrl("https://example.org/help?q=leaf"), cRecorder.Urls().at(0));
    }
}

TEST(GrabPixels, APixelMatchesWithinTheToleranceAndOutsideTheImageFails)
{
    // Four columns and three rows, so the last valid pixel is (3, 2); both (4, 0) and (0, -1) lie
    // one step outside.
    QImage cImage(4, 3, QImage::Format_ARGB32);
    cImage.fill(QColor(100, 150, 200));
    // The tolerance is inclusive and applies to each channel: red and green differ by 2 here and
    // match, while in the next line red alone differs by 3 and that is enough to fail.
    EXPECT_TRUE(dvtest::PixelNear(cImage, 3, 2, QColor(102, 148, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 3, 2, QColor(103, 150, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 4, 0, QColor(100, 150, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 0, -1, QColor(100, 150, 200), 2));
}
