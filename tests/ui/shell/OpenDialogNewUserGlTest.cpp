// A new user opens a sample through the program's own open dialog in the real main window, every step by
// QTest input: File > Open... shows the installed samples; the person types the folder of their own copies
// of the samples (saved with thumbnails through a test view notice) into the path field, bookmarks it,
// types "leaf" into the search, sees only the two leaf samples with their thumbnails (the file area
// compared with its reference), and double-clicks one; the document opens in a tab, and the folder heads
// the recent folders and stays bookmarked at the next opening.

#include "ui/dialogs/COpenDialog.h"
#include "ui/dialogs/Ui_COpenDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/dialogs/BrowserTestFiles.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace
{
using OpenDialogNewUser = dvtest::MainWindowTest;

QStringList ShownNames(const COpenDialog& cDialog)
{
    QStringList vNames;
    for (const CDirectoryView::SItem* pItem :
         const_cast<COpenDialog&>(cDialog).Form().m_pDirectoryView->GetShownItems())
        vNames.append(QFileInfo(pItem->m_strPath).fileName());
    return vNames;
}

bool ThumbnailsShown(COpenDialog& cDialog)
{
    const auto& vShown = cDialog.Form().m_pDirectoryView->GetShownItems();
    if (vShown.empty())
        return false;
    for (const CDirectoryView::SItem* pItem : vShown)
        if (pItem->m_nKind != CDirectoryView::KIND_THUMBNAIL)
            return false;
    return true;
}

TEST_F(OpenDialogNewUser, APersonFindsTheLeafSamplesBookmarksTheirFolderAndOpensOne)
{
    const dvtest::TempDir cDir;
    const QString strFolder = QString::fromStdString(cDir.Path()) + "/samples";
    ASSERT_TRUE(QDir().mkpath(strFolder));
    int nIndex = 0;
    for (const char* pszSample : {"leaf_tree.dvm", "leaf_mesh_tree.dvm", "sample_tree.dvm", "card_tree.dvm"})
        ASSERT_TRUE(dvtest::CopySampleWithThumbnail(pszSample, cDir.File(std::string("samples/") + pszSample),
                                                    nIndex++))
            << pszSample;

    auto pWindow = std::make_unique<MainWindow>(true, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    ASSERT_TRUE(dvtest::ActivateAndWait(*pWindow));
    const QString strInstalled =
        QDir(QString::fromStdString(pWindow->GetExePath() + "/../samples")).absolutePath();

    QStringList vFirstShown;
    QStringList vSearched;
    bool bGrabbed = false;
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            Ui_COpenDialog& cForm = cDialog.Form();
            // The installed samples come first, under the built-in bookmark.
            EXPECT_TRUE(dvtest::WaitUntil(
                [&] { return cDialog.GetViewFolder() == strInstalled && !ShownNames(cDialog).isEmpty(); },
                10000));
            vFirstShown = ShownNames(cDialog);
            EXPECT_EQ("Samples", cForm.m_pBookmarks->item(0)->text());

            // The person's own copies, by their folder typed into the path field.
            cForm.m_pCustomPath->setFocus();
            QTest::keyClick(cForm.m_pCustomPath, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(cForm.m_pCustomPath, strFolder);
            QTest::keyClick(cForm.m_pCustomPath, Qt::Key_Return);
            EXPECT_TRUE(dvtest::WaitUntil([&] { return ShownNames(cDialog).size() == 4; }, 10000));
            EXPECT_EQ(strFolder, cDialog.GetViewFolder());
            QTest::mouseClick(cForm.m_pAddBookmark, Qt::LeftButton);

            QTest::keyClicks(cForm.m_pwUserFilter, "leaf");
            EXPECT_TRUE(dvtest::WaitUntil(
                [&] { return ShownNames(cDialog).size() == 2 && ThumbnailsShown(cDialog); }, 60000));
            vSearched = ShownNames(cDialog);
            QApplication::processEvents();
            // The two files' corner of the file area, which the toolbar's height leaves alone.
            bGrabbed =
                dvtest::GlReferenceImage("dialogs/open_dialog_new_user", 2, 0)
                    .Matches(dvtest::GrabWindow(*cForm.m_pViewScroll->viewport()).copy(0, 0, 400, 200));

            const CDirectoryView::SItem* pLeaf = nullptr;
            for (const CDirectoryView::SItem* pItem : cForm.m_pDirectoryView->GetShownItems())
                if (QFileInfo(pItem->m_strPath).fileName() == "leaf_tree.dvm")
                    pLeaf = pItem;
            if (pLeaf == nullptr)
            {
                ADD_FAILURE() << "leaf_tree.dvm is not shown";
                cDialog.reject();
                return;
            }
            QTest::mouseDClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::NoModifier,
                               pLeaf->m_cRect.center());
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(vFirstShown.contains("sample_tree.dvm")) << vFirstShown.join(", ").toStdString();
    EXPECT_EQ((QStringList{"leaf_mesh_tree.dvm", "leaf_tree.dvm"}), vSearched);
    EXPECT_TRUE(bGrabbed);

    // The document opens in a tab, and its folder heads the recent folders.
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pWindow->GetActiveTreeWindow(false) != nullptr; }, 10000));
    EXPECT_EQ(1, pWindow->mdiArea->subWindowList().size());
    EXPECT_EQ((strFolder + "/leaf_tree.dvm").toStdString(),
              pWindow->GetActiveTreeWindow(false)->GetCurrentFilename());
    EXPECT_EQ(strFolder, QSettings().value("OpenDialog/Recents").toStringList().value(0));

    // The next opening shows the folder first among the recent ones and keeps its bookmark; Cancel.
    QStringList vBookmarks;
    QString strRecent;
    dvtest::ModalDialogDriver<COpenDialog> cAgain(
        [&](COpenDialog& cDialog)
        {
            Ui_COpenDialog& cForm = cDialog.Form();
            for (int i = 0; i < cForm.m_pBookmarks->count(); ++i)
                vBookmarks.append(cForm.m_pBookmarks->item(i)->text());
            if (cForm.m_pRecent->count() > 0)
                strRecent = cForm.m_pRecent->item(0)->text();
            QTest::mouseClick(cForm.m_pCancel, Qt::LeftButton);
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
    ASSERT_TRUE(cAgain.Acted());
    EXPECT_EQ((QStringList{"Samples", "samples"}), vBookmarks);
    EXPECT_EQ(strFolder + "/", strRecent);
    EXPECT_EQ(1, pWindow->mdiArea->subWindowList().size());
    CloseWithoutSaving(pWindow);
}
} // namespace
