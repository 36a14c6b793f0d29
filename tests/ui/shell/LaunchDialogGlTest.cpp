// The launch dialog in the real main window: its pages and their folders, the template kinds, the recent
// files, the start-up box, the links, and the start-up run.
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/CLaunchDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_CLaunchDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/UrlRecorder.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class LaunchDialog : public dvtest::MainWindowTest
{
protected:
    static std::unique_ptr<MainWindow> ShownWindow(bool bNoDocument = false)
    {
        auto pWindow = std::make_unique<MainWindow>(true, bNoDocument);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        return pWindow;
    }
    // A copy of the shipped sample tree under the name in the folder.
    static QString CopySample(const dvtest::TempDir& cDir, const std::string& strName)
    {
        const QString strTarget = QString::fromStdString(cDir.File(strName));
        EXPECT_TRUE(
            QFile::copy(QString::fromStdString(dvtest::SysApp().GetExePath() + "/../samples/sample_tree.dvm"),
                        strTarget));
        QFile(strTarget).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return strTarget;
    }
    static void Click(QPushButton* pButton) { QTest::mouseClick(pButton, Qt::LeftButton); }
    static QString Folder(const MainWindow& cWindow, const char* pszBelow)
    {
        return QDir::cleanPath(QString::fromStdString(cWindow.GetExePath()) + "/../" + pszBelow);
    }
    static QString ActiveTitle(const MainWindow& cWindow)
    {
        QMdiSubWindow* pTab = cWindow.mdiArea->activeSubWindow();
        return pTab != nullptr ? pTab->windowTitle() : QString();
    }
};
} // namespace

TEST_F(LaunchDialog, AnEmptyOrStaleRecentListShowsTheLearningSamplesUnderRecentFiles)
{
    auto pWindow = ShownWindow();
    for (const QStringList& vRecent : {QStringList(), QStringList{"/nowhere/gone.dvm"}})
    {
        QSettings().setValue("recentFileList", vRecent);
        CLaunchDialog cDialog(pWindow.get());
        EXPECT_EQ(0, cDialog.Form().m_pStack->currentIndex());
        EXPECT_EQ("Recent files", cDialog.Form().m_pDravolith->text());
        EXPECT_EQ(Folder(*pWindow, "samples/Learning"), cDialog.ShownFolder());
        // The setting keeps what it had.
        EXPECT_EQ(vRecent, QSettings().value("recentFileList").toStringList());
    }
}

TEST_F(LaunchDialog, PagesAndKindsChooseTheirFoldersAndLearningBelongsToTheSamples)
{
    auto pWindow = ShownWindow();
    CLaunchDialog cDialog(pWindow.get());
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    Ui_CLaunchDialog& cForm = cDialog.Form();
    Click(cForm.m_pSamplesButton);
    EXPECT_EQ("Samples", cForm.m_pDravolith->text());
    EXPECT_TRUE(cForm.m_pTypeLearning->isVisible());
    EXPECT_EQ(Folder(*pWindow, "samples/Games"), cDialog.ShownFolder());
    Click(cForm.m_pTypeVFX);
    EXPECT_EQ(Folder(*pWindow, "samples/VFX"), cDialog.ShownFolder());
    Click(cForm.m_pTypeLearning);
    EXPECT_EQ(Folder(*pWindow, "samples/Learning"), cDialog.ShownFolder());
    EXPECT_TRUE(cForm.m_pTypeLabel->text().startsWith("Learn a particular technique"));

    // From the samples with Learning checked, New checks Games and hides Learning.
    Click(cForm.m_pNewButton);
    EXPECT_EQ("Create a new tree", cForm.m_pDravolith->text());
    EXPECT_TRUE(cForm.m_pTypeGames->isChecked());
    EXPECT_FALSE(cForm.m_pTypeLearning->isVisible());
    EXPECT_EQ(Folder(*pWindow, "tree_templates/Games"), cDialog.ShownFolder());
    Click(cForm.m_pTypeVFX);
    EXPECT_EQ(Folder(*pWindow, "tree_templates/VFX"), cDialog.ShownFolder());
    EXPECT_TRUE(cForm.m_pTypeLabel->text().startsWith("Start a new tree using a VFX template"));
}

TEST_F(LaunchDialog, SetToNewFollowsNewTypeAndGamesWithoutIt)
{
    auto pWindow = ShownWindow();
    struct SCase
    {
        const char* m_pszNewType;
        bool m_bGames;
    };
    for (const SCase& sCase :
         {SCase{nullptr, true}, SCase{"VFX", false}, SCase{"Games", true}, SCase{"odd", true}})
    {
        if (sCase.m_pszNewType != nullptr)
            QSettings().setValue("NewType", sCase.m_pszNewType);
        else
            QSettings().remove("NewType");
        CLaunchDialog cDialog(pWindow.get());
        cDialog.SetToNew();
        EXPECT_TRUE(cDialog.Form().m_pNewButton->isChecked());
        EXPECT_EQ(sCase.m_bGames, cDialog.Form().m_pTypeGames->isChecked()) << sCase.m_pszNewType;
        EXPECT_EQ(!sCase.m_bGames, cDialog.Form().m_pTypeVFX->isChecked()) << sCase.m_pszNewType;
    }
}

TEST_F(LaunchDialog, ATemplateOpensUntitledAndARecentFileWithItsName)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strTemplate = CopySample(cDir, "vfx_template.dvm");
    {
        QSettings().remove("NewType");
        CLaunchDialog cDialog(&cWindow);
        cDialog.ForceNewVFX();
        cDialog.OpenTree(strTemplate);
        EXPECT_EQ("New Dravolith[*]", ActiveTitle(cWindow));
        EXPECT_TRUE(cWindow.GetActiveTreeWindow(false)->GetCurrentFilename().empty());
        // The kind chosen is the one the next new tree starts with.
        EXPECT_EQ("VFX", QSettings().value("NewType").toString());
    }

    // A recent file is opened by a click on it, with its name.
    const QString strRecent = CopySample(cDir, "oak.dvm");
    QSettings().setValue("recentFileList", QStringList{strRecent, "/nowhere/gone.dvm"});
    {
        CLaunchDialog cDialog(&cWindow);
        cDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
        QListWidget* pView = cDialog.Form().m_pDirectoryView;
        EXPECT_TRUE(cDialog.ShownFolder().isEmpty());
        ASSERT_EQ(QStringList{strRecent}, cDialog.ShownFiles());
        const QRect cItem = pView->visualItemRect(pView->item(0));
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, cItem.center());
        EXPECT_FALSE(cDialog.isVisible());
    }
    EXPECT_EQ("oak.dvm[*]", ActiveTitle(cWindow));
    EXPECT_EQ(strRecent.toStdString(), cWindow.GetActiveTreeWindow(false)->GetCurrentFilename());
}

TEST_F(LaunchDialog, FileNewShowsTheNewPageAndStoresTheStartUpBox)
{
    auto pWindow = ShownWindow();
    QSettings().setValue("NewType", "VFX");
    QSettings().setValue("ShowNewOnStart", true);
    bool bNewPage = false;
    bool bVfx = false;
    dvtest::ModalDialogDriver<CLaunchDialog> cDriver(
        [&](CLaunchDialog& cDialog)
        {
            bNewPage =
                cDialog.Form().m_pNewButton->isChecked() && cDialog.Form().m_pStack->currentIndex() == 1;
            bVfx = cDialog.Form().m_pTypeVFX->isChecked();
            cDialog.Form().m_pStartup->setFocus();
            QTest::keyClick(cDialog.Form().m_pStartup, Qt::Key_Space);
            cDialog.reject();
        });
    pWindow->actionNew->trigger();
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bNewPage);
    EXPECT_TRUE(bVfx);
    ASSERT_TRUE(QSettings().contains("ShowNewOnStart"));
    EXPECT_FALSE(QSettings().value("ShowNewOnStart").toBool());
    // Closed without a choice, nothing opened.
    EXPECT_EQ(nullptr, pWindow->mdiArea->activeSubWindow());
}

TEST_F(LaunchDialog, TheLinkButtonsOpenTheirConfiguredAddressesAndTheDialogStays)
{
    QSettings().setValue(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_STORE), "https://store.test");
    QSettings().setValue(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_VIDEO_CHANNEL), "https://video.test/c");
    QSettings().setValue(CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_DOCUMENTATION), "https://docs.test");
    auto pWindow = ShownWindow();
    CLaunchDialog cDialog(pWindow.get());
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    dvtest::UrlRecorder cRecorder;
    Click(cDialog.Form().m_pLibraryButton);
    Click(cDialog.Form().m_pTutorialsButton);
    Click(cDialog.Form().m_pDocumentationButton);
    ASSERT_EQ(3, cRecorder.Urls().size());
    EXPECT_EQ(QUrl("https://store.test/dravolith-store/"), cRecorder.Urls()[0]);
    EXPECT_EQ(QUrl("https://video.test/c"), cRecorder.Urls()[1]);
    EXPECT_EQ(QUrl("https://docs.test/redavev"), cRecorder.Urls()[2]);
    EXPECT_TRUE(cDialog.isVisible());
}

TEST_F(LaunchDialog, RunsAtStartUpOnlyWithoutADocumentAndWhileItsBoxIsTicked)
{
    struct SCase
    {
        bool m_bNoDocument;
        bool m_bShowOnStart;
        bool m_bShown;
    };
    for (const SCase& sCase : {SCase{true, true, true}, SCase{false, true, false}, SCase{true, false, false}})
    {
        QSettings().setValue("ShowNewOnStart", sCase.m_bShowOnStart);
        bool bNewPage = false;
        dvtest::ModalDialogDriver<CLaunchDialog> cDriver(
            [&](CLaunchDialog& cDialog)
            {
                bNewPage = cDialog.Form().m_pNewButton->isChecked();
                cDialog.reject();
            });
        auto pWindow = ShownWindow(sCase.m_bNoDocument);
        if (sCase.m_bShown)
        {
            EXPECT_TRUE(dvtest::WaitUntil([&]() { return cDriver.Acted(); }, dvtest::c_nDialogWaitMs));
            EXPECT_TRUE(bNewPage);
        }
        else
        {
            // The start-up run is queued for the first pass of the event loop; these have all gone by.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            EXPECT_FALSE(cDriver.Acted()) << sCase.m_bNoDocument << sCase.m_bShowOnStart;
        }
    }
}

TEST_F(LaunchDialog, ForeignFilesInAFolderAreLeftOutAndNothingOutsideItOpens)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cRoot;
    dvtest::TempDir cElsewhere;
    const QString strLearning = QString::fromStdString(cRoot.File("samples/Learning"));
    ASSERT_TRUE(QDir().mkpath(strLearning));
    const auto Write = [](const QString& strPath, const QByteArray& cBytes)
    {
        QFile cFile(strPath);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly)) << strPath.toStdString();
        cFile.write(cBytes);
    };
    const QString strGood = strLearning + "/good.dvm";
    ASSERT_TRUE(QFile::copy(Folder(cWindow, "samples/sample_tree.dvm"), strGood));
    QFile(strGood).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(strGood, strLearning + "/linked_inside.dvm"));
    Write(strLearning + "/notes.txt", "not a tree");
    Write(strLearning + "/picture.png", "\x89PNG");
    Write(strLearning + "/damaged.dvm", QByteArray("\x1f\x8b\x08garbage", 11));
    Write(strLearning + "/empty.dvm", QByteArray());
    Write(strLearning + "/unreadable.dvm", "<Dravolith/>");
    QFile(strLearning + "/unreadable.dvm").setPermissions(QFile::WriteOwner);
    ASSERT_TRUE(QDir().mkpath(strLearning + "/folder.dvm"));
    // A document outside the folder, reached by a link from it, and a link to nothing.
    const QString strOutside = QString::fromStdString(cElsewhere.File("outside.dvm"));
    ASSERT_TRUE(QFile::copy(strGood, strOutside));
    ASSERT_TRUE(QFile::link(strOutside, strLearning + "/linked_outside.dvm"));
    ASSERT_TRUE(QFile::link(cElsewhere.File("gone.dvm").c_str(), strLearning + "/dangling.dvm"));

    CLaunchDialog cDialog(&cWindow);
    cDialog.SetDataRoot(QString::fromStdString(cRoot.Path()));
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    Ui_CLaunchDialog& cForm = cDialog.Form();
    Click(cForm.m_pSamplesButton);
    QTest::mouseClick(cForm.m_pTypeLearning, Qt::LeftButton);
    ASSERT_EQ(QDir::cleanPath(strLearning), cDialog.ShownFolder());
    // The documents that can be read there are listed, a damaged one too: opening it says what is wrong.
    QStringList vExpected{strLearning + "/damaged.dvm", strLearning + "/empty.dvm", strGood,
                          strLearning + "/linked_inside.dvm"};
    // Unless the tests run with the rights to read it anyway.
    QFile cUnreadable(strLearning + "/unreadable.dvm");
    if (cUnreadable.open(QIODevice::ReadOnly))
        vExpected.append(cUnreadable.fileName());
    EXPECT_EQ(vExpected, cDialog.ShownFiles());
    // The other folders are missing: their pages are empty.
    QTest::mouseClick(cForm.m_pTypeGames, Qt::LeftButton);
    EXPECT_TRUE(cDialog.ShownFiles().isEmpty());
    Click(cForm.m_pNewButton);
    EXPECT_TRUE(cDialog.ShownFiles().isEmpty());

    // A damaged document chosen: the dialog closes, nothing opens and the window goes on.
    Click(cForm.m_pSamplesButton);
    QTest::mouseClick(cForm.m_pTypeLearning, Qt::LeftButton);
    QListWidget* pView = cForm.m_pDirectoryView;
    ASSERT_EQ(vExpected.size(), pView->count());
    {
        QString strAlert;
        dvtest::ModalDialogDriver<QMessageBox> cAlert(
            [&](QMessageBox& cBox)
            {
                strAlert = cBox.text();
                cBox.accept();
            });
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, {},
                          pView->visualItemRect(pView->item(0)).center());
        EXPECT_TRUE(cAlert.Acted());
        EXPECT_TRUE(strAlert.contains("damaged.dvm")) << strAlert.toStdString();
    }
    EXPECT_FALSE(cDialog.isVisible());
    EXPECT_EQ(nullptr, cWindow.mdiArea->activeSubWindow());

    // A listed link turned to point out of the folder before the click: refused and listed again.
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    ASSERT_TRUE(QFile::remove(strLearning + "/linked_inside.dvm"));
    ASSERT_TRUE(QFile::link(strOutside, strLearning + "/linked_inside.dvm"));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualItemRect(pView->item(3)).center());
    EXPECT_TRUE(cDialog.isVisible());
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return cDialog.ShownFiles().size() == vExpected.size() - 1; }));
    EXPECT_EQ(nullptr, cWindow.mdiArea->activeSubWindow());

    // The good one opens with its name.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualItemRect(pView->item(2)).center());
    EXPECT_EQ("good.dvm[*]", ActiveTitle(cWindow));
}

TEST_F(LaunchDialog, ItsPagesLookAsTheirReferences)
{
    auto pWindow = ShownWindow();
    dvtest::TempDir cDir;
    QSettings().setValue("recentFileList", QStringList{CopySample(cDir, "oak.dvm")});
    QSettings().remove("NewType");
    CLaunchDialog cDialog(pWindow.get());
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    Ui_CLaunchDialog& cForm = cDialog.Form();
    // The pointer, where an earlier test left it, may rest on one of the dialog's buttons and light it: it
    // goes to a corner of the screen outside the dialog first, and no button is under it once the
    // program has been told.
    const QRect cScreen = cDialog.screen()->geometry();
    const QRect cFrame = cDialog.frameGeometry();
    QCursor::setPos(cFrame.contains(cScreen.topLeft()) ? cScreen.bottomRight() : cScreen.topLeft());
    const auto fnNoneHovered = [&]()
    {
        for (const QAbstractButton* pButton : cDialog.findChildren<QAbstractButton*>())
            if (pButton->underMouse())
                return false;
        return true;
    };
    EXPECT_TRUE(dvtest::WaitUntil(fnNoneHovered));
    // Each page as the clicks reach it, the dialog alone: the Recent page with one file, the New page with
    // the Games templates, the Samples page with the Learning ones.
    struct SCase
    {
        const char* m_pszReference;
        QPushButton* m_pPage;
        QAbstractButton* m_pKind;
    };
    for (const SCase& sCase :
         {SCase{"shell/launch_dialog_recent", cForm.m_pRecentButton, nullptr},
          SCase{"shell/launch_dialog_new", cForm.m_pNewButton, cForm.m_pTypeGames},
          SCase{"shell/launch_dialog_samples", cForm.m_pSamplesButton, cForm.m_pTypeLearning}})
    {
        Click(sCase.m_pPage);
        if (sCase.m_pKind != nullptr)
            QTest::mouseClick(sCase.m_pKind, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(dvtest::GlReferenceImage(sCase.m_pszReference, 2).Matches(cDialog.grab().toImage()))
            << sCase.m_pszReference;
    }
}

TEST_F(LaunchDialog, TheShippedSamplesAreGroupedByTheEndsOfTheirNames)
{
    auto pWindow = ShownWindow();
    CLaunchDialog cDialog(pWindow.get());
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    Ui_CLaunchDialog& cForm = cDialog.Form();
    Click(cForm.m_pSamplesButton);
    // Every shipped sample is in the one folder its name gives, and the folders hold nothing else.
    QStringList vShipped = QDir(Folder(*pWindow, "samples")).entryList({"*.dvm"}, QDir::Files);
    QStringList vGrouped;
    for (QAbstractButton* pKind :
         {static_cast<QAbstractButton*>(cForm.m_pTypeGames), static_cast<QAbstractButton*>(cForm.m_pTypeVFX),
          static_cast<QAbstractButton*>(cForm.m_pTypeLearning)})
    {
        QTest::mouseClick(pKind, Qt::LeftButton);
        const QStringList vFiles = cDialog.ShownFiles();
        EXPECT_FALSE(vFiles.isEmpty()) << cDialog.ShownFolder().toStdString();
        for (const QString& strFile : vFiles)
        {
            const QString strName = QFileInfo(strFile).completeBaseName();
            const char* pszGroup =
                strName.endsWith("_games") ? "Games" : (strName.endsWith("_vfx") ? "VFX" : "Learning");
            EXPECT_EQ(Folder(*pWindow, "samples") + "/" + pszGroup, QFileInfo(strFile).absolutePath())
                << strFile.toStdString();
            vGrouped.append(QFileInfo(strFile).fileName());
        }
    }
    vShipped.sort();
    vGrouped.sort();
    EXPECT_EQ(vShipped, vGrouped);

    // The textures and meshes that the grouped documents name, relative to their folder one level down,
    // are the shipped files.
    int nNames = 0;
    for (const char* pszDocument :
         {"Games/broadleaf_games.dvm", "Learning/forces_tree.dvm", "Learning/zone_tree.dvm"})
    {
        const QString strPath = Folder(*pWindow, "samples") + "/" + pszDocument;
        OrlMasterXMLInterface cDocument;
        ASSERT_TRUE(cDocument.LoadDataFromFile(strPath.toStdString())) << pszDocument;
        const QString strText = QString::fromStdString(cDocument.SaveDataToString());
        static const QRegularExpression c_cName("<(Tex)?Filename>([^<]+)</");
        for (QRegularExpressionMatchIterator it = c_cName.globalMatch(strText); it.hasNext(); ++nNames)
        {
            const QString strName = it.next().captured(2);
            EXPECT_TRUE(strName.startsWith("../")) << pszDocument << ": " << strName.toStdString();
            EXPECT_TRUE(QFileInfo(QFileInfo(strPath).dir().filePath(strName)).isFile())
                << pszDocument << ": " << strName.toStdString();
        }
    }
    EXPECT_GE(nNames, 10);
}

TEST_F(LaunchDialog, ANewUserStartsOpensALearningSampleReadsTheVersionAndTurnsTheDialogOff)
{
    // A first start without a document, the box ticked as it is by default, and nothing opened yet.
    QSettings().setValue("ShowNewOnStart", true);
    QSettings().remove("recentFileList");
    bool bNewPage = false;
    QString strSample;
    dvtest::ModalDialogDriver<CLaunchDialog> cFirst(
        [&](CLaunchDialog& cDialog)
        {
            bNewPage = cDialog.Form().m_pNewButton->isChecked();
            // To the samples, the Learning ones, and a click on the first of them.
            QTest::mouseClick(cDialog.Form().m_pSamplesButton, Qt::LeftButton);
            QTest::mouseClick(cDialog.Form().m_pTypeLearning, Qt::LeftButton);
            QListWidget* pView = cDialog.Form().m_pDirectoryView;
            if (pView->count() > 0)
            {
                strSample = pView->item(0)->text();
                QTest::mouseClick(pView->viewport(), Qt::LeftButton, {},
                                  pView->visualItemRect(pView->item(0)).center());
            }
        });
    auto pWindow = ShownWindow(true);
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cFirst.Acted(); }, dvtest::c_nDialogWaitMs));
    EXPECT_TRUE(bNewPage);
    ASSERT_FALSE(strSample.isEmpty());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return ActiveTitle(cWindow) == strSample + ".dvm[*]"; }));
    EXPECT_EQ((Folder(cWindow, "samples/Learning") + "/" + strSample + ".dvm").toStdString(),
              cWindow.GetActiveTreeWindow(false)->GetCurrentFilename());

    // Help > About shows the version.
    QString strVersion;
    {
        dvtest::ModalDialogDriver<QDialog> cAbout(
            [&](QDialog& cDialog)
            {
                if (QLabel* pLabel = cDialog.findChild<QLabel*>("m_pwVersionLabel"))
                    strVersion = pLabel->text();
                cDialog.reject();
            });
        cWindow.actionAbout_Dravolith_Redavev->trigger();
        EXPECT_TRUE(cAbout.Acted());
    }
    EXPECT_TRUE(strVersion.contains("9.5.1")) << strVersion.toStdString();

    // File > New shows the dialog again; the box is unticked and the dialog closed.
    {
        dvtest::ModalDialogDriver<CLaunchDialog> cAgain(
            [](CLaunchDialog& cDialog)
            {
                EXPECT_TRUE(cDialog.Form().m_pStartup->isChecked());
                cDialog.Form().m_pStartup->setFocus();
                QTest::keyClick(cDialog.Form().m_pStartup, Qt::Key_Space);
                cDialog.reject();
            });
        cWindow.actionNew->trigger();
        EXPECT_TRUE(cAgain.Acted());
    }
    EXPECT_FALSE(QSettings().value("ShowNewOnStart").toBool());
    cWindow.GetActiveTreeWindow(false)->SetModified(false);
    EXPECT_TRUE(cWindow.close());
    pWindow.reset();

    // The next start opens no dialog.
    dvtest::ModalDialogDriver<CLaunchDialog> cNext([](CLaunchDialog& cDialog) { cDialog.reject(); });
    auto pNext = ShownWindow(true);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(cNext.Acted());
}
