// The open dialog shown under Xvfb on folders made by the tests and driven with QTest input: what the
// first opening shows, what closing stores, the path field, the history, the view options, scrolling,
// the search, several files and the desktop's fall-back, and the bookmarks and recent folders with their
// stored forms (hand-edited and broken ones included). The directory view's scanner runs for real; every
// wait is for a condition.

#include "ui/dialogs/COpenDialog.h"

#include "ui/dialogs/Ui_COpenDialog.h"
#include "ui/widgets/CSmartSlider.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString c_strFilter = QStringLiteral("Dravolith Model Files (*.dvm)");

class OpenDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        // The built-in bookmark points one level above the executable's folder; the tests' files lie
        // beside it.
        const QString strBase = QString::fromStdString(m_cDir.Path());
        ASSERT_TRUE(QDir().mkpath(strBase + "/bin"));
        ASSERT_TRUE(QDir().mkpath(strBase + "/samples"));
        ASSERT_TRUE(QDir().mkpath(Root()));
        dvtest::SysApp().SetExePath(m_cDir.Path() + "/bin");
    }
    void TearDown() override
    {
        dvtest::SysApp().SetExePath(std::string());
        QSettings().clear();
    }

    QString Root() const { return QString::fromStdString(m_cDir.Path()) + "/files"; }
    QString Samples() const { return QString::fromStdString(m_cDir.Path()) + "/bin/../samples"; }
    QString Make(const QString& strRelative) const
    {
        const QString strPath = Root() + "/" + strRelative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
        QFile cFile(strPath);
        EXPECT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write("x");
        return strPath;
    }
    QString Folder(const QString& strRelative) const
    {
        const QString strPath = Root() + "/" + strRelative;
        EXPECT_TRUE(QDir().mkpath(strPath));
        return strPath;
    }

    static std::unique_ptr<COpenDialog> Shown(const QString& strFolder,
                                              const QString& strFilter = c_strFilter)
    {
        auto pDialog = std::make_unique<COpenDialog>(QStringLiteral("Open"), strFilter, strFolder);
        Show(*pDialog);
        return pDialog;
    }
    static void Show(COpenDialog& cDialog)
    {
        cDialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
        // The keys and the focus go to the active window.
        EXPECT_TRUE(dvtest::ActivateAndWait(cDialog));
    }
    // The dialog shown on the test folder with these files made in it.
    std::unique_ptr<COpenDialog> ShownAmong(std::initializer_list<const char*> lFiles) const
    {
        for (const char* pszFile : lFiles)
            Make(pszFile);
        return Shown(Root());
    }
    // The file names the view shows, in display order.
    static QStringList ShownNames(COpenDialog& cDialog)
    {
        QStringList vNames;
        for (const CDirectoryView::SItem* pItem : cDialog.Form().m_pDirectoryView->GetShownItems())
            vNames.append(QFileInfo(pItem->m_strPath).fileName());
        return vNames;
    }
    // Waits until the view lists the folder with these names.
    static bool Lists(COpenDialog& cDialog, const QString& strFolder, const QStringList& vNames)
    {
        return dvtest::WaitUntil(
            [&] {
                return cDialog.GetViewFolder() == QDir::cleanPath(strFolder) && ShownNames(cDialog) == vNames;
            },
            10000);
    }
    static QPoint CentreOf(COpenDialog& cDialog, const QString& strName)
    {
        for (const CDirectoryView::SItem* pItem : cDialog.Form().m_pDirectoryView->GetShownItems())
            if (QFileInfo(pItem->m_strPath).fileName() == strName)
                return pItem->m_cRect.center();
        ADD_FAILURE() << "no item " << strName.toStdString();
        return QPoint();
    }
    static void Type(QLineEdit* pEdit, const QString& strText)
    {
        pEdit->setFocus();
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pEdit, Qt::Key_Delete);
        QTest::keyClicks(pEdit, strText);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    static QStringList BookmarkNames(COpenDialog& cDialog)
    {
        QStringList vNames;
        for (int i = 0; i < cDialog.Form().m_pBookmarks->count(); ++i)
            vNames.append(cDialog.Form().m_pBookmarks->item(i)->text());
        return vNames;
    }
    static QStringList Stored(const char* pszKey)
    {
        return QSettings().value(QStringLiteral("OpenDialog/") + QLatin1String(pszKey)).toStringList();
    }

    // With the left button held at cFrom, moves the display's pointer to cTo in small steps and releases it
    // there. The toolkit runs a drag in an event loop of its own once the pointer passed the drag
    // distance, so the hand's moves come from a timer that runs in that loop: each step once the server
    // has the pointer where the last one put it. With a target, the release waits until the drag has
    // reached the target (the pointer nudged a pixel to and fro meanwhile): on a busy machine the drag can
    // lag the server's pointer, and a release before the drag came over the target drops nothing there.
    // False when the release did not come.
    static bool DragHeldButtonTo(dvtest::XTestPointer& cPointer, const QPoint& cFrom, const QPoint& cTo,
                                 QWidget* pTarget = nullptr)
    {
        // Counts the drag's arrivals over the target.
        struct SArrivals : QObject
        {
            int m_nCount = 0;
            bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
            {
                if (pEvent->type() == QEvent::DragEnter || pEvent->type() == QEvent::DragMove)
                    ++m_nCount;
                return false;
            }
        } sArrivals;
        if (pTarget != nullptr)
            pTarget->installEventFilter(&sArrivals);
        // Steps of at most about eight pixels, as a hand moves: the drag begins near the press.
        const int nSteps = std::max(10, (cTo - cFrom).manhattanLength() / 8);
        std::vector<QPoint> vSteps;
        for (int nStep = 1; nStep <= nSteps; ++nStep)
            vSteps.emplace_back(cFrom.x() + (cTo.x() - cFrom.x()) * nStep / nSteps,
                                cFrom.y() + (cTo.y() - cFrom.y()) * nStep / nSteps);
        std::size_t nNext = 0;
        QPoint cExpected = cFrom;
        bool bReleased = false;
        QTimer cHand;
        QObject::connect(&cHand, &QTimer::timeout,
                         [&]
                         {
                             int nX = 0;
                             int nY = 0;
                             cPointer.Position(nX, nY);
                             if (nNext > 0 && QPoint(nX, nY) != cExpected)
                                 return;
                             if (nNext < vSteps.size())
                             {
                                 cExpected = vSteps[nNext];
                                 cPointer.MoveTo(cExpected.x(), cExpected.y());
                                 ++nNext;
                                 return;
                             }
                             if (pTarget != nullptr && sArrivals.m_nCount == 0)
                             {
                                 cExpected = cExpected == cTo ? cTo + QPoint(1, 0) : cTo;
                                 cPointer.MoveTo(cExpected.x(), cExpected.y());
                                 return;
                             }
                             cPointer.Release(1);
                             bReleased = true;
                             cHand.stop();
                         });
        cHand.start(10);
        const bool bDone = dvtest::WaitUntil([&] { return bReleased; }, 10000);
        if (pTarget != nullptr)
            pTarget->removeEventFilter(&sArrivals);
        return bDone;
    }
    static std::unique_ptr<dvtest::XTestPointer> Pointer()
    {
        auto pPointer = std::make_unique<dvtest::XTestPointer>(dvtest::TestDisplay());
        EXPECT_TRUE(pPointer->IsOpen());
        return pPointer;
    }

    // The folders lie beside the test program, not in the temporary folder: the folder tree shows every
    // folder on the way to the current one with its siblings, and the temporary folder of a machine
    // running many tests holds thousands that come and go, which load, sort and move the rows under the
    // pointer.
    dvtest::TempDir m_cDir{QDir::currentPath().toStdString(), "open-dialog-"};
};

// With no stored settings the dialog has the form's size and proportions, the icon view sorted by name
// A to Z, icon size 100, only the built-in bookmark and no recent folder.
TEST_F(OpenDialog, TheFirstOpeningShowsTheDefaults)
{
    Make("a.dvm");
    bool bSeen = false;
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            Ui_COpenDialog& cForm = cDialog.Form();
            bSeen = true;
            EXPECT_EQ(QSize(1000, 750), cDialog.size());
            EXPECT_EQ("Choose a tree", cDialog.windowTitle());
            const QList<int> vMain = cForm.m_pMainSplitter->sizes();
            const QList<int> vLeft = cForm.m_pLeftSplitter->sizes();
            // The built-in sizes, shared out over the window in their proportions.
            EXPECT_GT(vMain[0] * 4, vMain[1]) << vMain[0] << " " << vMain[1];
            EXPECT_LT(vMain[0] * 2, vMain[1]) << vMain[0] << " " << vMain[1];
            EXPECT_NEAR(vLeft[0], vLeft[1], 2.0);
            EXPECT_GT(vLeft[2], vLeft[0] * 2) << vLeft[0] << " " << vLeft[2];
            EXPECT_TRUE(cForm.m_pViewIcons->isChecked());
            EXPECT_EQ(CDirectoryView::TYPE_ICONS, cForm.m_pDirectoryView->GetType());
            EXPECT_EQ(0, cForm.m_pSort->currentIndex());
            EXPECT_EQ("Name", cForm.m_pSort->currentText());
            EXPECT_EQ(CDirectoryView::SORT_NAME_ASCENDING, cForm.m_pDirectoryView->GetSort());
            EXPECT_EQ(100, cForm.m_pIconSize->value());
            EXPECT_EQ(100, cForm.m_pDirectoryView->GetItemSize());
            EXPECT_EQ(QStringList{"Samples"}, BookmarkNames(cDialog));
            EXPECT_EQ(Samples(), cForm.m_pBookmarks->item(0)->data(Qt::UserRole).toString());
            EXPECT_EQ(0, cForm.m_pRecent->count());
            EXPECT_EQ("Search / filter results", cForm.m_pwUserFilter->placeholderText());
            EXPECT_TRUE(Lists(cDialog, Root(), {"a.dvm"}));
            QTest::mouseClick(cForm.m_pCancel, Qt::LeftButton);
        });
    EXPECT_EQ(QString(), COpenDialog::GetFilename(nullptr, "Choose a tree", c_strFilter, Root()));
    EXPECT_TRUE(bSeen);
}

// Cancel returns nothing and leaves the recent folders, but stores the geometry, the splitters, the
// bookmarks and the view settings; the next opening shows the sort, type and size chosen.
TEST_F(OpenDialog, CancelStoresTheGeometryAndViewSettingsButNotTheRecentFolders)
{
    QSettings().setValue("OpenDialog/Recents", QStringList{Root()});
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            Ui_COpenDialog& cForm = cDialog.Form();
            cForm.m_pSort->setFocus();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(cForm.m_pSort, Qt::Key_Down);
            QTest::mouseClick(cForm.m_pViewDetailed, Qt::LeftButton);
            cForm.m_pIconSize->setFocus();
            QTest::keyClick(cForm.m_pIconSize, Qt::Key_PageUp);
            QTest::mouseClick(cForm.m_pCancel, Qt::LeftButton);
        });
    EXPECT_TRUE(COpenDialog::GetFilenames(nullptr, "Open", c_strFilter, Root()).isEmpty());
    ASSERT_TRUE(cDriver.Acted());
    const QSettings cSettings;
    EXPECT_EQ(QStringList{Root()}, Stored("Recents"));
    EXPECT_FALSE(cSettings.value("OpenDialog/Geometry").toByteArray().isEmpty());
    for (const char* pszKey :
         {"MainSplitter1", "MainSplitter2", "LeftSplitter1", "LeftSplitter2", "LeftSplitter3"})
        EXPECT_GT(cSettings.value(QStringLiteral("OpenDialog/") + pszKey).toInt(), 0) << pszKey;
    EXPECT_EQ(QStringList{"Samples@@@" + Samples()}, Stored("Bookmarks"));
    EXPECT_EQ(2, cSettings.value("OpenDialog/Type").toInt());
    EXPECT_EQ(3, cSettings.value("OpenDialog/Sort").toInt());
    EXPECT_EQ(200, cSettings.value("OpenDialog/IconSize").toInt());

    auto pAgain = Shown(Root());
    EXPECT_EQ(3, pAgain->Form().m_pSort->currentIndex());
    EXPECT_EQ(CDirectoryView::SORT_SIZE_ASCENDING, pAgain->Form().m_pDirectoryView->GetSort());
    EXPECT_TRUE(pAgain->Form().m_pViewDetailed->isChecked());
    EXPECT_EQ(200, pAgain->Form().m_pIconSize->value());
    pAgain.reset();
    EXPECT_EQ(3, QSettings().value("OpenDialog/Sort").toInt());
}

// Each pane comes back at its own stored size: the splitters share the window out in the stored
// proportions at the next opening.
TEST_F(OpenDialog, StoredSplitterSizesComeBackFromTheirOwnKeys)
{
    {
        QSettings cSettings;
        cSettings.setValue("OpenDialog/MainSplitter1", 300);
        cSettings.setValue("OpenDialog/MainSplitter2", 600);
        cSettings.setValue("OpenDialog/LeftSplitter1", 250);
        cSettings.setValue("OpenDialog/LeftSplitter2", 250);
        cSettings.setValue("OpenDialog/LeftSplitter3", 500);
    }
    QList<int> vMain;
    QList<int> vLeft;
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            vMain = cDialog.Form().m_pMainSplitter->sizes();
            vLeft = cDialog.Form().m_pLeftSplitter->sizes();
            QTest::mouseClick(cDialog.Form().m_pCancel, Qt::LeftButton);
        });
    EXPECT_EQ(QString(), COpenDialog::GetFilename(nullptr, "Open", c_strFilter, Root()));
    ASSERT_EQ(2, vMain.size());
    ASSERT_EQ(3, vLeft.size());
    EXPECT_NEAR(vMain[1], 2 * vMain[0], 4) << vMain[0] << " " << vMain[1];
    EXPECT_NEAR(vLeft[1], vLeft[0], 3) << vLeft[0] << " " << vLeft[1];
    EXPECT_NEAR(vLeft[2], 2 * vLeft[0], 6) << vLeft[0] << " " << vLeft[2];
    // Closing stores what the panes showed.
    EXPECT_EQ(vMain[0], QSettings().value("OpenDialog/MainSplitter1").toInt());
    EXPECT_EQ(vLeft[2], QSettings().value("OpenDialog/LeftSplitter3").toInt());
}

// Stored view settings of the wrong type take their defaults, numbers out of range the nearest value of
// the form's range; the dialog opens and lists as usual.
TEST_F(OpenDialog, StoredSettingsOfTheWrongTypeOrOutOfRangeAreDefaultedOrClamped)
{
    Make("a.dvm");
    const struct
    {
        const char* m_pszType;
        const char* m_pszSort;
        const char* m_pszSize;
        int m_nType;
        int m_nSort;
        int m_nSize;
    } aCases[] = {{"abc", "x", "big", 1, 0, 100},
                  {"7", "99", "100000", 2, 5, 512},
                  {"-3", "-1", "-5", 0, 0, 64},
                  {"0", "4", "300", 0, 4, 300}};
    for (const auto& sCase : aCases)
    {
        {
            QSettings cSettings;
            cSettings.setValue("OpenDialog/Type", sCase.m_pszType);
            cSettings.setValue("OpenDialog/Sort", sCase.m_pszSort);
            cSettings.setValue("OpenDialog/IconSize", sCase.m_pszSize);
            cSettings.setValue("OpenDialog/MainSplitter1", "wide");
            cSettings.setValue("OpenDialog/LeftSplitter2", -400);
            cSettings.setValue("OpenDialog/Geometry", "not a geometry");
        }
        auto pDialog = Shown(Root());
        Ui_COpenDialog& cForm = pDialog->Form();
        EXPECT_EQ(sCase.m_nType, static_cast<int>(cForm.m_pDirectoryView->GetType())) << sCase.m_pszType;
        EXPECT_EQ(sCase.m_nSort, cForm.m_pSort->currentIndex()) << sCase.m_pszSort;
        EXPECT_EQ(sCase.m_nSort, static_cast<int>(cForm.m_pDirectoryView->GetSort())) << sCase.m_pszSort;
        EXPECT_EQ(sCase.m_nSize, cForm.m_pIconSize->value()) << sCase.m_pszSize;
        EXPECT_TRUE(Lists(*pDialog, Root(), {"a.dvm"}));
    }
    // The splitters of a static opening read the same way.
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            for (int nSize : cDialog.Form().m_pMainSplitter->sizes())
                EXPECT_GT(nSize, 0);
            for (int nSize : cDialog.Form().m_pLeftSplitter->sizes())
                EXPECT_GE(nSize, 0);
            cDialog.reject();
        });
    EXPECT_EQ(QString(), COpenDialog::GetFilename(nullptr, "Open", c_strFilter, Root()));
    EXPECT_TRUE(cDriver.Acted());
}

// Return in the path field: a file is chosen and the dialog accepted, a folder is entered; a path that
// does not exist, a pipe and a folder that may not be read are ignored and the dialog stays as it was.
TEST_F(OpenDialog, ATypedPathChoosesAFileEntersAFolderAndIgnoresWhatCannotBeOpened)
{
    const QString strFile = Make("sub/tree.dvm");
    const QString strPipe = Root() + "/pipe.dvm";
    ASSERT_EQ(0, ::mkfifo(strPipe.toLocal8Bit().constData(), 0600));
    const QString strLocked = Folder("locked");
    ASSERT_TRUE(QFile::setPermissions(strLocked, QFileDevice::Permissions()));
    // The superuser reads every folder, whatever its rights.
    const bool bRightsHold = ::geteuid() != 0;
    const struct
    {
        QString m_strTyped;
        bool m_bAccepted;
        QString m_strFolderAfter;
    } aCases[] = {{Root() + "/nothing/here.dvm", false, Root()},
                  {strPipe, false, Root()},
                  {strLocked, false, bRightsHold ? Root() : strLocked},
                  {Root() + "/sub", false, Root() + "/sub"},
                  {strFile, true, Root()}};
    for (const auto& sCase : aCases)
    {
        auto pDialog = Shown(Root());
        ASSERT_TRUE(Lists(*pDialog, Root(), {"locked", "sub", "pipe.dvm"}) ||
                    Lists(*pDialog, Root(), {"locked", "sub"}))
            << ShownNames(*pDialog).join(", ").toStdString();
        Type(pDialog->Form().m_pCustomPath, sCase.m_strTyped);
        const std::string strCase = sCase.m_strTyped.toStdString();
        EXPECT_EQ(sCase.m_bAccepted, pDialog->result() == QDialog::Accepted) << strCase;
        EXPECT_EQ(!sCase.m_bAccepted, pDialog->isVisible()) << strCase;
        if (sCase.m_bAccepted)
            EXPECT_EQ(QStringList{strFile}, pDialog->GetSelectedPaths());
        else
            EXPECT_TRUE(pDialog->GetSelectedPaths().isEmpty()) << strCase;
        if (bRightsHold || sCase.m_strTyped != strLocked)
        {
            EXPECT_EQ(sCase.m_strFolderAfter, pDialog->GetViewFolder()) << strCase;
        }
    }
    QFile::setPermissions(strLocked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A double click on a folder enters it and keeps the folder left for Back; Back and Forward walk the
// history, each enabled only while its history holds a folder; Up goes to the parent and is disabled at
// the root of the file system.
TEST_F(OpenDialog, ADoubleClickEntersAFolderAndBackForwardAndUpWalkTheHistory)
{
    Folder("inner/deeper");
    auto pDialog = Shown(Root());
    Ui_COpenDialog& cForm = pDialog->Form();
    ASSERT_TRUE(Lists(*pDialog, Root(), {"inner"}));
    EXPECT_FALSE(cForm.m_pBack->isEnabled());
    EXPECT_FALSE(cForm.m_pForward->isEnabled());
    EXPECT_TRUE(cForm.m_pUp->isEnabled());

    QTest::mouseDClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::NoModifier, CentreOf(*pDialog, "inner"));
    ASSERT_TRUE(Lists(*pDialog, Root() + "/inner", {"deeper"}));
    EXPECT_EQ(QStringList{Root()}, pDialog->GetBackHistory());
    EXPECT_TRUE(cForm.m_pBack->isEnabled());
    EXPECT_FALSE(cForm.m_pForward->isEnabled());
    EXPECT_EQ(Root() + "/inner", cForm.m_pCustomPath->text());

    QTest::mouseClick(cForm.m_pBack, Qt::LeftButton);
    ASSERT_TRUE(Lists(*pDialog, Root(), {"inner"}));
    EXPECT_FALSE(cForm.m_pBack->isEnabled());
    EXPECT_TRUE(cForm.m_pForward->isEnabled());
    QTest::mouseClick(cForm.m_pForward, Qt::LeftButton);
    ASSERT_TRUE(Lists(*pDialog, Root() + "/inner", {"deeper"}));
    EXPECT_FALSE(cForm.m_pForward->isEnabled());
    // The browser's Back key does what the button does, wherever the focus is in the window.
    QTest::keyClick(cForm.m_pwUserFilter, Qt::Key_Back);
    ASSERT_TRUE(Lists(*pDialog, Root(), {"inner"}));

    QTest::mouseClick(cForm.m_pUp, Qt::LeftButton);
    EXPECT_TRUE(
        dvtest::WaitUntil([&] { return pDialog->GetViewFolder() == QFileInfo(Root()).absolutePath(); }));
    EXPECT_EQ(Root(), pDialog->GetBackHistory().last());

    auto pAtRoot = Shown(QStringLiteral("/"));
    EXPECT_EQ("/", pAtRoot->GetCurrentDir());
    EXPECT_FALSE(pAtRoot->Form().m_pUp->isEnabled());
    QTest::mouseClick(pAtRoot->Form().m_pUp, Qt::LeftButton);
    EXPECT_EQ("/", pAtRoot->GetViewFolder());
    EXPECT_TRUE(pAtRoot->GetBackHistory().isEmpty());
}

// With the view focused, Page Down moves the file area one page (the area's height less ten pixels),
// Page Up back, End to the bottom and Home to the top; a wheel notch moves it one single step.
TEST_F(OpenDialog, PageKeysAndTheWheelScrollTheFileArea)
{
    QStringList vNames;
    for (int i = 0; i < 300; ++i)
        vNames.append(Make(QStringLiteral("many/f%1.dvm").arg(i, 3, 10, QLatin1Char('0'))));
    QSettings().setValue("OpenDialog/IconSize", 64);
    auto pDialog = Shown(Root() + "/many");
    Ui_COpenDialog& cForm = pDialog->Form();
    QScrollBar* pBar = cForm.m_pViewScroll->verticalScrollBar();
    ASSERT_TRUE(dvtest::WaitUntil(
        [&] {
            return cForm.m_pDirectoryView->GetShownItems().size() == 300 &&
                   pBar->maximum() > 2 * pBar->pageStep();
        },
        10000));
    QTest::mouseClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::NoModifier, CentreOf(*pDialog, "f000.dvm"));
    ASSERT_TRUE(cForm.m_pDirectoryView->hasFocus());
    const int nPage = cForm.m_pViewScroll->height() - 10;
    pBar->setValue(0);
    QTest::keyClick(cForm.m_pDirectoryView, Qt::Key_PageDown);
    EXPECT_EQ(nPage, pBar->value());
    QTest::keyClick(cForm.m_pDirectoryView, Qt::Key_PageDown);
    EXPECT_EQ(2 * nPage, pBar->value());
    QTest::keyClick(cForm.m_pDirectoryView, Qt::Key_PageUp);
    EXPECT_EQ(nPage, pBar->value());
    QTest::keyClick(cForm.m_pDirectoryView, Qt::Key_End);
    EXPECT_EQ(pBar->maximum(), pBar->value());
    QTest::keyClick(cForm.m_pDirectoryView, Qt::Key_Home);
    EXPECT_EQ(0, pBar->value());

    const QPoint cAt = CentreOf(*pDialog, "f000.dvm");
    QWheelEvent cNotch(cAt, cForm.m_pDirectoryView->mapToGlobal(cAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cForm.m_pDirectoryView, &cNotch);
    EXPECT_GT(pBar->singleStep(), 1);
    EXPECT_LT(pBar->singleStep(), nPage);
    EXPECT_EQ(pBar->singleStep(), pBar->value());
}

// "All Files" lists what the filter leaves out, and unchecking it lists only what passes again; the
// sorting list re-lists in its order.
TEST_F(OpenDialog, AllFilesAndTheSortingListChangeWhatIsListed)
{
    auto pDialog = ShownAmong({"b.dvm", "a.dvm", "notes.txt"});
    Ui_COpenDialog& cForm = pDialog->Form();
    ASSERT_TRUE(Lists(*pDialog, Root(), {"a.dvm", "b.dvm"}));
    QTest::mouseClick(cForm.m_pAllFiles, Qt::LeftButton);
    EXPECT_TRUE(Lists(*pDialog, Root(), {"a.dvm", "b.dvm", "notes.txt"}));
    QTest::mouseClick(cForm.m_pAllFiles, Qt::LeftButton);
    EXPECT_TRUE(Lists(*pDialog, Root(), {"a.dvm", "b.dvm"}));
    cForm.m_pSort->setFocus();
    QTest::keyClick(cForm.m_pSort, Qt::Key_Down);
    EXPECT_TRUE(Lists(*pDialog, Root(), {"b.dvm", "a.dvm"}));
}

// Typing filters while the user types; the search menu shows the ten switches ("Filename", "Names" and
// "Scientific names" on) and "None" turns them all off, so that nothing matches the text.
TEST_F(OpenDialog, TheSearchFiltersWhileTypingAndItsMenuSetsTheSwitches)
{
    auto pDialog = ShownAmong({"leaf_tree.dvm", "leaf_mesh_tree.dvm", "sample_tree.dvm"});
    Ui_COpenDialog& cForm = pDialog->Form();
    ASSERT_TRUE(Lists(*pDialog, Root(), {"leaf_mesh_tree.dvm", "leaf_tree.dvm", "sample_tree.dvm"}));
    QTest::keyClicks(cForm.m_pwUserFilter, "leaf");
    EXPECT_TRUE(Lists(*pDialog, Root(), {"leaf_mesh_tree.dvm", "leaf_tree.dvm"}));
    {
        dvtest::PopupMenuChooser cNone("None");
        QTest::mouseClick(cForm.m_pSearch, Qt::LeftButton);
        ASSERT_TRUE(dvtest::WaitUntil([&] { return !cNone.Walking(); }, 10000));
        ASSERT_TRUE(cNone.Chosen());
        const std::vector<QString> vExpected{"All",
                                             "None",
                                             "Filename",
                                             "Names",
                                             "Scientific names",
                                             "Species categories",
                                             "Model categories",
                                             "Biome",
                                             "Height",
                                             "Tags",
                                             "Author",
                                             "Description"};
        EXPECT_EQ(vExpected, cNone.Order());
    }
    for (bool bField : cForm.m_pDirectoryView->GetUserFilter().m_abFields)
        EXPECT_FALSE(bField);
    EXPECT_TRUE(Lists(*pDialog, Root(), {}));
    dvtest::PopupMenuChooser cFilename("Filename");
    QTest::mouseClick(cForm.m_pSearch, Qt::LeftButton);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !cFilename.Walking(); }, 10000));
    EXPECT_TRUE(cForm.m_pDirectoryView->GetUserFilter().m_abFields[0]);
    EXPECT_TRUE(Lists(*pDialog, Root(), {"leaf_mesh_tree.dvm", "leaf_tree.dvm"}));
}

// GetFilenames: files Ctrl-clicked in the file area and "Open" give all of them in display order, and
// their folder heads the recent folders; a selection that holds a folder enters it instead.
TEST_F(OpenDialog, SeveralFilesChosenWithOpenComeInDisplayOrderAndTheirFolderHeadsTheRecents)
{
    const QString strA = Make("pick/a.dvm");
    Make("pick/b.dvm");
    const QString strC = Make("pick/c.dvm");
    Folder("pick/zfolder");
    QSettings().setValue("OpenDialog/Recents", QStringList{Root()});
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            Ui_COpenDialog& cForm = cDialog.Form();
            ASSERT_TRUE(Lists(cDialog, Root() + "/pick", {"zfolder", "a.dvm", "b.dvm", "c.dvm"}))
                << ShownNames(cDialog).join(", ").toStdString();
            EXPECT_FALSE(cForm.m_pOpen->isEnabled());
            // A folder among the chosen is entered, and nothing is returned.
            QTest::mouseClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::NoModifier,
                              CentreOf(cDialog, "c.dvm"));
            QTest::mouseClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::ControlModifier,
                              CentreOf(cDialog, "zfolder"));
            EXPECT_TRUE(cForm.m_pOpen->isEnabled());
            QTest::mouseClick(cForm.m_pOpen, Qt::LeftButton);
            ASSERT_TRUE(Lists(cDialog, Root() + "/pick/zfolder", {}));
            QTest::mouseClick(cForm.m_pBack, Qt::LeftButton);
            ASSERT_TRUE(Lists(cDialog, Root() + "/pick", {"zfolder", "a.dvm", "b.dvm", "c.dvm"}));
            QTest::mouseClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::NoModifier,
                              CentreOf(cDialog, "c.dvm"));
            QTest::mouseClick(cForm.m_pDirectoryView, Qt::LeftButton, Qt::ControlModifier,
                              CentreOf(cDialog, "a.dvm"));
            QTest::mouseClick(cForm.m_pOpen, Qt::LeftButton);
        });
    EXPECT_EQ((QStringList{strA, strC}),
              COpenDialog::GetFilenames(nullptr, "Open", c_strFilter, Root() + "/pick"));
    EXPECT_EQ((QStringList{Root() + "/pick", Root()}), Stored("Recents"));
}

// "Use Native Dialog" hands the choice to the desktop's dialog (Qt's own here): a file chosen there is
// the result, and cancelling it cancels this dialog too, the recent folders unchanged.
TEST_F(OpenDialog, TheNativeFallBackChoosesOrCancelsForTheDialog)
{
    const QString strFile = Make("native/tree.dvm");
    for (bool bChoose : {false, true})
    {
        // The file dialog's driver finds this dialog first and clicks its "Use Native Dialog".
        dvtest::ModalDialogDriver<QFileDialog> cNative(
            [&](QFileDialog& cFiles)
            {
                if (bChoose)
                    dvtest::ChooseFiles(cFiles, {strFile});
                else
                    cFiles.reject();
            });
        EXPECT_EQ(bChoose ? strFile : QString(),
                  COpenDialog::GetFilename(nullptr, "Open", c_strFilter, Root() + "/native"));
        EXPECT_TRUE(cNative.Acted());
        EXPECT_EQ(bChoose ? QStringList{Root() + "/native"} : QStringList(), Stored("Recents"));
    }
}

// The stored recent folders: the folder of a chosen file moves to the front, each folder once, and a
// seventeenth folder drops the oldest.
TEST_F(OpenDialog, TheRecentFoldersKeepSixteenNewestFirstEachOnce)
{
    QStringList vStored;
    for (int i = 0; i < 16; ++i)
        vStored.append(QStringLiteral("/folder%1").arg(i));
    const QStringList vSeventeenth = COpenDialog::WithRecent(vStored, "/new");
    ASSERT_EQ(16, vSeventeenth.size());
    EXPECT_EQ("/new", vSeventeenth.first());
    EXPECT_EQ("/folder14", vSeventeenth.last());
    const QStringList vAgain = COpenDialog::WithRecent(vStored, "/folder7");
    EXPECT_EQ(16, vAgain.size());
    EXPECT_EQ("/folder7", vAgain.first());
    EXPECT_EQ(1, vAgain.count("/folder7"));
    // Compared exactly: another case is another folder.
    EXPECT_EQ(2, COpenDialog::WithRecent({"/A"}, "/a").size());

    // Twice from one folder through the dialog: once, at the top; shown with a trailing "/".
    const QString strFile = Make("recent/tree.dvm");
    QSettings().setValue("OpenDialog/Recents", vStored);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        dvtest::ModalDialogDriver<COpenDialog> cDriver([&](COpenDialog& cDialog)
                                                       { Type(cDialog.Form().m_pCustomPath, strFile); });
        EXPECT_EQ(strFile, COpenDialog::GetFilename(nullptr, "Open", c_strFilter, Root()));
    }
    const QStringList vRecents = Stored("Recents");
    ASSERT_EQ(16, vRecents.size());
    EXPECT_EQ(Root() + "/recent", vRecents.first());
    EXPECT_EQ(1, vRecents.count(Root() + "/recent"));
    EXPECT_EQ("/folder14", vRecents.last());
    auto pDialog = Shown(Root());
    ASSERT_EQ(16, pDialog->Form().m_pRecent->count());
    EXPECT_EQ(Root() + "/recent/", pDialog->Form().m_pRecent->item(0)->text());
    EXPECT_EQ(Root() + "/recent/", pDialog->Form().m_pRecent->item(0)->data(Qt::UserRole).toString());

    // A clicked recent folder is entered.
    QListWidget* pRecent = pDialog->Form().m_pRecent;
    QTest::mouseClick(pRecent->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pRecent->visualItemRect(pRecent->item(0)).center());
    EXPECT_TRUE(Lists(*pDialog, Root() + "/recent", {"tree.dvm"}));
}

// A hand-edited store with more than sixteen folders and empty entries shows sixteen folders.
TEST_F(OpenDialog, AnOverlongRecentListIsShownCutToSixteen)
{
    QStringList vStored{QString()};
    for (int i = 0; i < 40; ++i)
        vStored.append(QStringLiteral("/folder%1").arg(i));
    QSettings().setValue("OpenDialog/Recents", vStored);
    auto pDialog = Shown(Root());
    ASSERT_EQ(16, pDialog->Form().m_pRecent->count());
    EXPECT_EQ("/folder0/", pDialog->Form().m_pRecent->item(0)->text());
}

// Stored bookmarks come back in their order under the built-in "Samples"; entries that do not split
// into exactly a name and a path, and stored "Samples" entries, are dropped and gone at the next save.
TEST_F(OpenDialog, StoredBookmarksLoadUnderSamplesAndBrokenEntriesAreDropped)
{
    const struct
    {
        const char* m_pszStored;
        bool m_bKept;
        const char* m_pszName;
        const char* m_pszPath;
    } aCases[] = {{"Mine@@@/mine", true, "Mine", "/mine"}, {"@@@/unnamed", true, "", "/unnamed"},
                  {"no separator", false, "", ""},         {"a@@@b@@@c", false, "", ""},
                  {"Samples@@@/elsewhere", false, "", ""}, {"samples@@@/lower", true, "samples", "/lower"},
                  {"Empty@@@", true, "Empty", ""}};
    QStringList vStored;
    QStringList vNames{"Samples"};
    QStringList vKept{"Samples@@@" + Samples()};
    for (const auto& sCase : aCases)
    {
        vStored.append(sCase.m_pszStored);
        QString strName;
        QString strPath;
        EXPECT_EQ(sCase.m_bKept, COpenDialog::ParseBookmark(sCase.m_pszStored, strName, strPath))
            << sCase.m_pszStored;
        if (!sCase.m_bKept)
            continue;
        EXPECT_EQ(sCase.m_pszName, strName);
        EXPECT_EQ(sCase.m_pszPath, strPath);
        vNames.append(sCase.m_pszName);
        vKept.append(sCase.m_pszStored);
    }
    QSettings().setValue("OpenDialog/Bookmarks", vStored);
    auto pDialog = Shown(Root());
    EXPECT_EQ(vNames, BookmarkNames(*pDialog));
    pDialog.reset();
    EXPECT_EQ(vKept, Stored("Bookmarks"));
}

// The bookmark buttons and keys: "+" bookmarks the current folder under its name; a bookmark given the
// name "Samples" is not shown at the next opening, only the built-in one; Delete removes the selected
// bookmark (the built-in one too, which comes back); a name holding "@@@" is refused with a message and
// the old name kept.
TEST_F(OpenDialog, BookmarksAreAddedRenamedAndDeletedAndANameWithTheSeparatorIsRefused)
{
    const QString strFolder = Folder("my.trees");
    auto pDialog = Shown(strFolder);
    Ui_COpenDialog& cForm = pDialog->Form();
    QListWidget* pList = cForm.m_pBookmarks;
    QTest::mouseClick(cForm.m_pAddBookmark, Qt::LeftButton);
    ASSERT_EQ((QStringList{"Samples", "my"}), BookmarkNames(*pDialog));
    EXPECT_EQ(strFolder, pList->item(1)->data(Qt::UserRole).toString());
    EXPECT_EQ(strFolder, pList->item(1)->toolTip());

    const auto Rename = [&](int nRow, const QString& strName)
    {
        const QPoint cAt = pList->visualItemRect(pList->item(nRow)).center();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, cAt);
        QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, cAt);
        QLineEdit* pEditor = nullptr;
        EXPECT_TRUE(dvtest::WaitUntil(
            [&]
            {
                pEditor = pList->viewport()->findChild<QLineEdit*>();
                return pEditor != nullptr && pEditor->isVisible();
            }));
        if (pEditor != nullptr)
            Type(pEditor, strName);
    };
    {
        dvtest::MessageBoxAnswer cOk("OK");
        Rename(1, "a@@@b");
        EXPECT_TRUE(dvtest::WaitUntil([&] { return cOk.Answered(); }, 10000));
        EXPECT_TRUE(cOk.Text().contains("@@@")) << cOk.Text().toStdString();
    }
    ASSERT_TRUE(dvtest::ActivateAndWait(*pDialog));
    EXPECT_EQ((QStringList{"Samples", "my"}), BookmarkNames(*pDialog));
    Rename(1, "Samples");
    // The list commits an edit from its event loop.
    EXPECT_TRUE(dvtest::WaitUntil(
        [&] {
            return BookmarkNames(*pDialog) == QStringList{"Samples", "Samples"};
        }))
        << BookmarkNames(*pDialog).join(", ").toStdString();
    pDialog.reset();
    EXPECT_EQ((QStringList{"Samples@@@" + Samples(), "Samples@@@" + strFolder}), Stored("Bookmarks"));

    pDialog = Shown(strFolder);
    QListWidget* pAgain = pDialog->Form().m_pBookmarks;
    ASSERT_EQ(QStringList{"Samples"}, BookmarkNames(*pDialog));
    EXPECT_EQ(Samples(), pAgain->item(0)->data(Qt::UserRole).toString());
    QTest::mouseClick(pAgain->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pAgain->visualItemRect(pAgain->item(0)).center());
    QTest::keyClick(pAgain, Qt::Key_Delete);
    EXPECT_EQ(0, pAgain->count());
    pDialog.reset();
    // It comes back, and Backspace deletes as Delete does; neither key deletes while the focus is
    // elsewhere.
    pDialog = Shown(Root());
    QListWidget* pThird = pDialog->Form().m_pBookmarks;
    ASSERT_EQ(QStringList{"Samples"}, BookmarkNames(*pDialog));
    QTest::mouseClick(pThird->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pThird->visualItemRect(pThird->item(0)).center());
    QTest::mouseClick(pDialog->Form().m_pwUserFilter, Qt::LeftButton);
    ASSERT_TRUE(pDialog->Form().m_pwUserFilter->hasFocus());
    QTest::keyClick(pDialog->Form().m_pwUserFilter, Qt::Key_Backspace);
    EXPECT_EQ(1, pThird->count());
    QTest::mouseClick(pThird->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pThird->visualItemRect(pThird->item(0)).center());
    QTest::keyClick(pThird, Qt::Key_Backspace);
    EXPECT_EQ(0, pThird->count());
}

// A folder whose path holds the separator cannot be bookmarked: the user is told, and nothing is added.
TEST_F(OpenDialog, AFolderWhosePathHoldsTheSeparatorIsNotBookmarked)
{
    const QString strFolder = Folder("odd@@@name");
    auto pDialog = Shown(strFolder);
    dvtest::MessageBoxAnswer cOk("OK");
    QTest::mouseClick(pDialog->Form().m_pAddBookmark, Qt::LeftButton);
    EXPECT_TRUE(cOk.Answered());
    EXPECT_EQ(QStringList{"Samples"}, BookmarkNames(*pDialog));
}

// A folder dragged onto the bookmark list becomes a bookmark; a file, or a folder dragged over the list
// and away, changes nothing (the selected bookmark stays).
TEST_F(OpenDialog, AFolderDroppedOnTheBookmarkListBecomesABookmark)
{
    const QString strFolder = Folder("dropped");
    const QString strFile = Make("loose.dvm");
    auto pDialog = Shown(Root());
    QListWidget* pList = pDialog->Form().m_pBookmarks;
    pList->setCurrentRow(0);
    QWidget* pTarget = pList->viewport();
    const QPoint cAt(10, pTarget->height() - 10);
    const auto Drag = [&](const QString& strPath, bool bDrop)
    {
        QMimeData cData;
        cData.setUrls({QUrl::fromLocalFile(strPath)});
        QDragEnterEvent cEnter(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pTarget, &cEnter);
        const bool bAccepted = cEnter.isAccepted();
        // Every drag begun here is ended here: the list keeps a pointer to where a drag entered.
        if (bDrop)
        {
            QDropEvent cDrop(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pTarget, &cDrop);
        }
        else
        {
            QDragLeaveEvent cLeave;
            QApplication::sendEvent(pTarget, &cLeave);
        }
        return bAccepted;
    };
    EXPECT_TRUE(Drag(strFolder, false));
    EXPECT_EQ(QStringList{"Samples"}, BookmarkNames(*pDialog));
    EXPECT_FALSE(Drag(strFile, true));
    EXPECT_EQ(QStringList{"Samples"}, BookmarkNames(*pDialog));
    EXPECT_TRUE(Drag(strFolder, true));
    ASSERT_EQ((QStringList{"Samples", "dropped"}), BookmarkNames(*pDialog));
    EXPECT_EQ(strFolder, pList->item(1)->data(Qt::UserRole).toString());

    // The new bookmark enters its folder when clicked.
    QTest::mouseClick(pTarget, Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(1)).center());
    EXPECT_TRUE(Lists(*pDialog, strFolder, {}));
}

// A folder dragged from the folder tree onto the bookmark list with the display's own pointer (a drag
// that the toolkit runs, whose source is the tree) becomes a bookmark.
TEST_F(OpenDialog, AFolderDraggedFromTheFolderTreeOntoTheBookmarkListBecomesABookmark)
{
    auto pDialog = Shown(Folder("tree.folder"));
    Ui_COpenDialog& cForm = pDialog->Form();
    QTreeView* pTree = cForm.m_pCurrent;
    QModelIndex cIndex;
    // A point on the folder's name: the row reaches far to the right of the narrow tree.
    const auto NameOf = [pTree](const QModelIndex& cRow)
    {
        const QRect cRect = pTree->visualRect(cRow);
        return QPoint(cRect.left() + std::min(30, cRect.width() / 2), cRect.center().y());
    };
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]
        {
            const QModelIndexList vSelected = pTree->selectionModel()->selectedIndexes();
            cIndex = vSelected.value(0);
            return cIndex.isValid() && pTree->viewport()->rect().contains(NameOf(cIndex));
        },
        10000))
        << pTree->visualRect(cIndex).y() << " in " << pTree->viewport()->height();
    const auto pPointer = Pointer();
    dvtest::XTestPointer& cPointer = *pPointer;
    const QPoint cFrom = pTree->viewport()->mapToGlobal(NameOf(cIndex));
    QWidget* pList = cForm.m_pBookmarks->viewport();
    const QPoint cTo = pList->mapToGlobal(QPoint(pList->width() / 2, pList->height() - 10));
    ASSERT_TRUE(cPointer.MoveToAndWait(cFrom.x(), cFrom.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    // The press selects the row under the pointer. Folders that other programs make in the temporary
    // folder can move the rows between a look and a press; the dragged folder is the pressed one.
    const QString strPressed =
        pTree->selectionModel()->selectedIndexes().value(0).data(QFileSystemModel::FilePathRole).toString();
    ASSERT_FALSE(strPressed.isEmpty());
    EXPECT_TRUE(DragHeldButtonTo(cPointer, cFrom, cTo, pList));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cForm.m_pBookmarks->count() == 2; }, 10000))
        << BookmarkNames(*pDialog).join(", ").toStdString();
    ASSERT_EQ(2, cForm.m_pBookmarks->count());
    EXPECT_EQ(QFileInfo(strPressed).completeBaseName(), cForm.m_pBookmarks->item(1)->text());
    EXPECT_EQ(strPressed, cForm.m_pBookmarks->item(1)->data(Qt::UserRole).toString());
}

// Bookmarks reordered by dragging are stored and come back in their new order, the built-in "Samples"
// first; a bookmark dragged out of the list is removed.
TEST_F(OpenDialog, BookmarksDraggedWithinTheListKeepTheirOrderAndOneDraggedOutIsRemoved)
{
    QSettings().setValue("OpenDialog/Bookmarks", QStringList{"A@@@/a", "B@@@/b"});
    const auto pPointer = Pointer();
    // Presses the row's middle and drags it to the point.
    const auto DragRow = [&](QListWidget* pList, int nRow, const QPoint& cTo)
    {
        const QPoint cFrom =
            pList->viewport()->mapToGlobal(pList->visualItemRect(pList->item(nRow)).center());
        EXPECT_TRUE(pPointer->MoveToAndWait(cFrom.x(), cFrom.y()));
        EXPECT_TRUE(pPointer->PressAndWait(1));
        EXPECT_TRUE(DragHeldButtonTo(*pPointer, cFrom, cTo));
    };
    {
        auto pDialog = Shown(Root());
        QListWidget* pList = pDialog->Form().m_pBookmarks;
        ASSERT_EQ((QStringList{"Samples", "A", "B"}), BookmarkNames(*pDialog));
        // "B" onto the upper half of "Samples": it goes first.
        DragRow(
            pList, 2,
            pList->viewport()->mapToGlobal(pList->visualItemRect(pList->item(0)).center() - QPoint(0, 3)));
        EXPECT_TRUE(dvtest::WaitUntil(
            [&] {
                return BookmarkNames(*pDialog) == QStringList{"B", "Samples", "A"};
            }))
            << BookmarkNames(*pDialog).join(", ").toStdString();
    }
    EXPECT_EQ((QStringList{"B@@@/b", "Samples@@@" + Samples(), "A@@@/a"}), Stored("Bookmarks"));

    auto pDialog = Shown(Root());
    ASSERT_EQ((QStringList{"Samples", "B", "A"}), BookmarkNames(*pDialog));
    // "A" out of the list, onto the file area.
    QWidget* pArea = pDialog->Form().m_pViewScroll->viewport();
    DragRow(pDialog->Form().m_pBookmarks, 2, pArea->mapToGlobal(pArea->rect().center()));
    EXPECT_TRUE(dvtest::WaitUntil(
        [&] {
            return BookmarkNames(*pDialog) == QStringList{"Samples", "B"};
        }))
        << BookmarkNames(*pDialog).join(", ").toStdString();
    pDialog.reset();
    EXPECT_EQ((QStringList{"Samples@@@" + Samples(), "B@@@/b"}), Stored("Bookmarks"));
}

// The folder tree shows the current folder once its parents have loaded and sorted their rows, deep in
// the file system (the source tree's samples) as in the temporary folder.
TEST_F(OpenDialog, TheFolderTreeShowsTheCurrentFolderOnceItsParentsHaveLoaded)
{
    const dvtest::TempDir cInTemporaryFolder;
    const QString strDeep = QString::fromStdString(cInTemporaryFolder.Path()) + "/deep/er/still";
    ASSERT_TRUE(QDir().mkpath(strDeep));
    for (const QString& strFolder : {QStringLiteral(DV_DATA_SOURCE_DIR "/samples"), strDeep})
    {
        // The model sorts loaded rows after it reported the folder loaded: the row is looked for after a
        // sort, counted from before the first event is handled (a quick model sorts while the window is
        // being shown).
        auto pDialog = std::make_unique<COpenDialog>(QStringLiteral("Open"), c_strFilter, strFolder);
        QTreeView* pTree = pDialog->Form().m_pCurrent;
        int nSorts = 0;
        QObject::connect(pTree->model(), &QAbstractItemModel::layoutChanged, pTree,
                         [&nSorts]() { ++nSorts; });
        Show(*pDialog);
        EXPECT_TRUE(dvtest::WaitUntil(
            [&]
            {
                if (nSorts == 0)
                    return false;
                const QModelIndex cIndex = pTree->selectionModel()->selectedIndexes().value(0);
                const QRect cRect = pTree->visualRect(cIndex);
                return cIndex.isValid() && cRect.top() >= 0 && cRect.bottom() <= pTree->viewport()->height();
            },
            10000))
            << strFolder.toStdString() << ": row at " << pTree->visualRect(pTree->currentIndex()).top();
        EXPECT_EQ(QDir::cleanPath(strFolder), pDialog->GetCurrentDir());
    }
}

// An empty starting folder selects nothing in the folder tree and leaves the path field empty.
TEST_F(OpenDialog, AnEmptyStartingFolderSelectsNoFolder)
{
    auto pDialog = Shown(QString());
    EXPECT_EQ("/", pDialog->GetCurrentDir());
    EXPECT_EQ(QString(), pDialog->Form().m_pCustomPath->text());
    EXPECT_FALSE(pDialog->Form().m_pUp->isEnabled());
}
} // namespace
