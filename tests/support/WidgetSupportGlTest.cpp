// The widget tests' own support: answers to modal dialogs, the recorder of opened web addresses and the
// pixel check on grabs.
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>

#include <gtest/gtest.h>

TEST(ModalAnswer, AMessageBoxIsAnsweredByTheTextOfAButton)
{
    for (const char* szButton : {"Yes", "No"})
    {
        dvtest::MessageBoxAnswer cAnswer(QString::fromLatin1(szButton));
        const QMessageBox::StandardButton eChoice = QMessageBox::question(
            nullptr, "Question", "Keep the changes?", QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(cAnswer.Answered());
        EXPECT_EQ("Keep the changes?", cAnswer.Text());
        EXPECT_EQ(QString(szButton) == "Yes" ? QMessageBox::Yes : QMessageBox::No, eChoice);
    }
}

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

TEST(UrlRecorder, RecordsTheAddressesInsteadOfOpeningThem)
{
    {
        dvtest::UrlRecorder cRecorder;
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl("https://example.org/help?q=leaf")));
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl("http://example.org/")));
        ASSERT_EQ(2, cRecorder.Urls().size());
        EXPECT_EQ(QUrl("https://example.org/help?q=leaf"), cRecorder.Urls().at(0));
    }
}

TEST(GrabPixels, APixelMatchesWithinTheToleranceAndOutsideTheImageFails)
{
    QImage cImage(4, 3, QImage::Format_ARGB32);
    cImage.fill(QColor(100, 150, 200));
    EXPECT_TRUE(dvtest::PixelNear(cImage, 3, 2, QColor(102, 148, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 3, 2, QColor(103, 150, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 4, 0, QColor(100, 150, 200), 2));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 0, -1, QColor(100, 150, 200), 2));
}
