// The program's window as a person meets its console, its empty document area and its layout: the real
// main window on the test display, driven with QTest input, its grabs compared with references.
#include "ui/shell/CConsoleView.h"
#include "ui/shell/CMdiAreaWithImage.h"
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/dialogs/COpenDialog.h"
#include "ui/dialogs/Ui_COpenDialog.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/treewindow/CTreeWindow.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
class MainWindowLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        dvtest::UseQtFileDialogs();
    }
    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        QSettings().clear();
        qApp->setStyleSheet(QString());
    }

    static std::unique_ptr<MainWindow> ShownWindow()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        return pWindow;
    }
};

QString Shown(const MainWindow& cWindow)
{
    return cWindow.textOutput->toPlainText();
}

// The docks of the window that a person can show: all but the two that start hidden.
std::vector<QDockWidget*> ShownDocks(MainWindow& cWindow)
{
    std::vector<QDockWidget*> vDocks;
    for (QDockWidget* pDock : cWindow.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (pDock->isVisible())
            vDocks.push_back(pDock);
    }
    return vDocks;
}

// A right click on the console as the display delivers it, through the window, so that the context menu
// comes as it does for a person; fnInMenu runs on the menu once it is open.
void RightClickConsole(MainWindow& cWindow, std::function<void(QMenu&)> fnInMenu)
{
    QTimer cPoll;
    cPoll.setInterval(10);
    QObject::connect(&cPoll, &QTimer::timeout,
                     [&]()
                     {
                         if (QMenu* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                         {
                             cPoll.stop();
                             fnInMenu(*pMenu);
                         }
                     });
    cPoll.start();
    QWidget* pViewport = cWindow.textOutput->viewport();
    const QPoint cAt = pViewport->mapTo(&cWindow, pViewport->rect().center());
    QTest::mouseClick(cWindow.windowHandle(), Qt::RightButton, Qt::NoModifier, cAt);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !cPoll.isActive(); }, 3000));
}

// Chooses the menu entry as a person does, with the keys.
void ChooseEntry(QMenu& cMenu, const QString& strText)
{
    for (QAction* pAction : cMenu.actions())
    {
        if (pAction->text() == strText)
        {
            cMenu.setActiveAction(pAction);
            QTest::keyClick(&cMenu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << strText.toStdString();
    cMenu.close();
}
} // namespace

// One line of each severity in the real Output dock: their labels in their colours, read back from the
// widget and seen on the display.
TEST_F(MainWindowLayout, TheConsoleShowsEachSeverityInItsColourInTheOutputDock)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).contains("Ready."); }, 2000));
    cWindow.textOutput->Reset();
    dvtest::MessageBoxAnswer cAlert("OK");
    cWindow.PrintToConsole("A plain line\n");
    cWindow.PrintToConsole("<note>A note\n");
    cWindow.PrintToConsole("<warning>A warning\n");
    cWindow.PrintToConsole("<error>An error\n");
    cWindow.PrintToConsole("<alert>An alert\n");
    EXPECT_TRUE(cAlert.Answered());
    EXPECT_EQ("An alert", cAlert.Text());
    cWindow.PrintToConsole("<flush>");

    const QString strHtml = cWindow.textOutput->document()->toHtml();
    for (const char* szColour : {"#1252c8", "#e0990a", "#c80a0a"})
        EXPECT_TRUE(strHtml.contains(QLatin1String(szColour))) << szColour;
    // The start's closing "<flush>" had opened the line that the first words go on; the last "<flush>"
    // opens the next one.
    EXPECT_EQ(
        "A plain line\n> [NOTE] A note\n> [WARNING] A warning\n> [ERROR] An error\n> [ALERT] An alert\n> ",
        Shown(cWindow).toStdString());
    EXPECT_EQ(1, cWindow.textOutput->GetWarningCount());
    EXPECT_EQ(2, cWindow.textOutput->GetErrorCount());
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/console_severities", 2, 30)
                    .Matches(dvtest::GrabWindow(*cWindow.dockOutput)));
}

// Printing from the GUI thread, from OpenMP workers and from a thread of its own at once; an alert from
// a worker shows its box on the GUI thread; a file name holding a fatal tag does not end the program.
TEST_F(MainWindowLayout, ThePrintingOfWorkersAndThreadsReachesTheConsoleThroughTheGuiThread)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    std::thread cThread(
        [&cWindow]()
        {
            for (int i = 0; i < 200; ++i)
                cWindow.PrintToConsole("thread line %d\n", i);
        });
#pragma omp parallel for num_threads(6)
    for (int i = 0; i < 600; ++i)
    {
        cWindow.PrintToConsole("worker line %d\n", i);
        if (i == 300)
            cWindow.PrintToConsole("<alert>File [%s] cannot be found.\n", "<fatal>.dvm");
    }
    cThread.join();
    dvtest::MessageBoxAnswer cAlert("OK");
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cAlert.Answered(); }, dvtest::c_nDialogWaitMs));
    EXPECT_EQ("File [<fatal>.dvm] cannot be found.", cAlert.Text());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).contains("thread line 199"); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).contains("worker line 599"); }, 2000));
    EXPECT_TRUE(Shown(cWindow).contains("[ALERT] File [<fatal>.dvm] cannot be found."));
    EXPECT_TRUE(dvtest::SysApp().FatalEnds().empty());
    EXPECT_TRUE(cWindow.isVisible());
}

// With no document the area is the flat grey with the picture centred, also after a resize; tabs cover it.
TEST_F(MainWindowLayout, TheEmptyDocumentAreaShowsItsPictureCentredOnTheFlatGrey)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    ASSERT_NE(nullptr, qobject_cast<CMdiAreaWithImage*>(cWindow.mdiArea));
    EXPECT_EQ("mdiArea", cWindow.mdiArea->objectName());
    const QBrush cBrush = cWindow.mdiArea->background();
    EXPECT_EQ(QColor(96, 96, 96), cBrush.color());
    const QImage cPicture =
        QImage(QString::fromStdString(cWindow.GetExePath() + "/../app_data/background_dark.png"))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(cPicture.isNull());
    EXPECT_EQ(cPicture.size(), cBrush.texture().size());

    const auto CheckArea = [&]()
    {
        QWidget* pViewport = cWindow.mdiArea->viewport();
        const QImage cGrab = dvtest::GrabWindow(*pViewport);
        const int nW = cGrab.width();
        const int nH = cGrab.height();
        for (const QPoint& cCorner :
             {QPoint(1, 1), QPoint(nW - 2, 1), QPoint(1, nH - 2), QPoint(nW - 2, nH - 2)})
            EXPECT_TRUE(dvtest::PixelNear(cGrab, cCorner.x(), cCorner.y(), QColor(96, 96, 96), 1));
        // The picture's middle over the grey, where the origin puts it.
        const QPoint cOrigin = CMdiAreaWithImage::PictureOrigin(pViewport->size(), cPicture.size());
        const QColor cMiddle = cPicture.pixelColor(cPicture.width() / 2, cPicture.height() / 2);
        const double dA = cMiddle.alphaF();
        const QColor cExpected(static_cast<int>(cMiddle.red() * dA + 96 * (1 - dA) + 0.5),
                               static_cast<int>(cMiddle.green() * dA + 96 * (1 - dA) + 0.5),
                               static_cast<int>(cMiddle.blue() * dA + 96 * (1 - dA) + 0.5));
        EXPECT_NE(QColor(96, 96, 96), cExpected);
        EXPECT_TRUE(dvtest::PixelNear(cGrab, cOrigin.x() + cPicture.width() / 2,
                                      cOrigin.y() + cPicture.height() / 2, cExpected, 2));
        return cGrab;
    };
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/document_area_empty", 2, 0).Matches(CheckArea()));
    cWindow.mdiArea->setMinimumSize(0, 0);
    cWindow.dockOutput->setMinimumWidth(cWindow.dockOutput->width() + 140);
    QApplication::processEvents();
    CheckArea();

    // Half pixels round up; a viewport smaller than the picture has it hang over both edges.
    EXPECT_EQ(QPoint(51, 2), CMdiAreaWithImage::PictureOrigin(QSize(301, 203), QSize(200, 200)));
    EXPECT_EQ(QPoint(-50, -25), CMdiAreaWithImage::PictureOrigin(QSize(100, 150), QSize(200, 200)));
    EXPECT_EQ(QPoint(-49, 0), CMdiAreaWithImage::PictureOrigin(QSize(101, 200), QSize(200, 200)));
}

TEST_F(MainWindowLayout, APictureThatCannotBeReadLeavesTheFlatColour)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    cWindow.mdiArea->setBackground(
        QBrush(QColor(96, 96, 96), QPixmap(QStringLiteral("/no/such/picture.png"))));
    QApplication::processEvents();
    const QImage cGrab = dvtest::GrabWindow(*cWindow.mdiArea->viewport());
    for (int y = 0; y < cGrab.height(); y += 7)
        for (int x = 0; x < cGrab.width(); x += 7)
            ASSERT_TRUE(dvtest::PixelNear(cGrab, x, y, QColor(96, 96, 96), 0)) << x << " " << y;
}

TEST_F(MainWindowLayout, OnlyALeftDoubleClickOnTheEmptyAreaOpensTheOpenDialog)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    QWidget* pViewport = cWindow.mdiArea->viewport();
    for (Qt::MouseButton eButton : {Qt::RightButton, Qt::MiddleButton})
    {
        dvtest::ModalDialogDriver<COpenDialog> cDriver([](COpenDialog& cDialog) { cDialog.reject(); });
        QTest::mouseDClick(pViewport, eButton);
        QTest::qWait(150);
        EXPECT_FALSE(cDriver.Acted()) << eButton;
    }
    QString strCaption;
    QString strFilter;
    dvtest::ModalDialogDriver<COpenDialog> cDriver(
        [&](COpenDialog& cDialog)
        {
            strCaption = cDialog.windowTitle();
            strFilter = cDialog.GetFilter();
            QTest::mouseClick(cDialog.Form().m_pCancel, Qt::LeftButton);
        });
    QTest::mouseDClick(pViewport, Qt::LeftButton);
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ(&cWindow, cDriver.DialogParent());
    EXPECT_EQ("Open Dravolith Model File", strCaption);
    EXPECT_EQ("Dravolith Model Files (*.dvm)", strFilter);
    // A cancelled dialog opens nothing and remembers no folder.
    EXPECT_TRUE(cWindow.mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(QSettings().contains("FilterDirectories/Dravolith Model Files (*.dvm)"));
}

// Alt+Return steps through the three modes; without a window manager the states change, not the sizes.
TEST_F(MainWindowLayout, FullScreenStepsThroughItsModesAndNormalBringsTheDocksBack)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    // A layout of the person's own before full screen: the material pane closed.
    cWindow.GetMaterialPane()->close();
    QApplication::processEvents();
    const std::vector<QDockWidget*> vDocks = ShownDocks(cWindow);
    ASSERT_GE(vDocks.size(), 4u);

    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(1, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(cWindow.actionFullscreen_2->isChecked());
    EXPECT_FALSE(cWindow.actionNormal->isChecked());
    EXPECT_EQ(vDocks, ShownDocks(cWindow));
    // The entry of the mode the window is in changes nothing.
    cWindow.actionFullscreen_2->trigger();
    EXPECT_EQ(1, cWindow.GetFullscreenMode());
    EXPECT_FALSE(QSettings().contains("MainWindow/Geometry"));

    QTest::keyClick(&cWindow, Qt::Key_Enter, Qt::AltModifier);
    EXPECT_EQ(2, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(cWindow.actionFullscreen_no_bars->isChecked());
    EXPECT_TRUE(ShownDocks(cWindow).empty());
    EXPECT_FALSE(cWindow.actionOutput->isChecked());
    QApplication::processEvents();
    EXPECT_FALSE(QSettings().value("MainWindow/Geometry").toByteArray().isEmpty());
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/full_screen_without_docks", 2, 60)
                    .Matches(dvtest::GrabWindow(cWindow)));

    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(0, cWindow.GetFullscreenMode());
    EXPECT_FALSE(cWindow.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(vDocks, ShownDocks(cWindow));
    EXPECT_FALSE(cWindow.GetMaterialPane()->isVisible());

    // The menu's entries choose their modes; Normal from the mode without docks brings them back.
    cWindow.actionFullscreen_no_bars->trigger();
    EXPECT_TRUE(ShownDocks(cWindow).empty());
    cWindow.actionNormal->trigger();
    EXPECT_EQ(0, cWindow.GetFullscreenMode());
    EXPECT_TRUE(cWindow.actionNormal->isChecked());
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(vDocks, ShownDocks(cWindow));
}

TEST_F(MainWindowLayout, DockEntriesDockAFloatingDockBackAndClosingOutputUnchecksItsEntry)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    CPropertyBar* pBar = cWindow.GetPropertyBar();
    pBar->setFloating(true);
    QApplication::processEvents();
    cWindow.actionProperties->trigger();
    EXPECT_FALSE(pBar->isVisible());
    EXPECT_FALSE(cWindow.actionProperties->isChecked());
    cWindow.actionProperties->trigger();
    EXPECT_TRUE(pBar->isVisible());
    EXPECT_FALSE(pBar->isFloating());
    EXPECT_EQ(Qt::LeftDockWidgetArea, cWindow.dockWidgetArea(pBar));
    EXPECT_TRUE(cWindow.actionProperties->isChecked());

    EXPECT_TRUE(cWindow.actionOutput->isChecked());
    cWindow.dockOutput->close();
    QApplication::processEvents();
    EXPECT_FALSE(cWindow.actionOutput->isChecked());
    cWindow.actionOutput->trigger();
    EXPECT_TRUE(cWindow.dockOutput->isVisible());
    EXPECT_TRUE(cWindow.actionOutput->isChecked());
}

// Every pane entry of the Window menu, as a person uses it: the entry hides its pane and shows it again,
// a pane that floated comes back docked, and one behind another pane's tab comes to the front. The slot
// called from anywhere but an entry changes nothing.
TEST_F(MainWindowLayout, EachPaneEntryTogglesItsPaneDocksItBackAndBringsItToTheFront)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    const auto Docks = [&]()
    { return cWindow.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly); };
    const auto Visibility = [&]()
    {
        std::vector<bool> vShown;
        for (QDockWidget* pDock : Docks())
            vShown.push_back(pDock->isVisible());
        return vShown;
    };
    const auto FrontTabTitle = [&](QDockWidget* pDock)
    {
        for (QTabBar* pBar : cWindow.findChildren<QTabBar*>())
        {
            for (int i = 0; i < pBar->count(); ++i)
            {
                if (pBar->tabText(i) == pDock->windowTitle())
                    return pBar->tabText(pBar->currentIndex());
            }
        }
        return QString();
    };

    const std::vector<bool> vBefore = Visibility();
    QMetaObject::invokeMethod(&cWindow, "SlotToggleVisibilityAndRaise");
    QApplication::processEvents();
    EXPECT_EQ(vBefore, Visibility());

    struct SEntry
    {
        QAction* m_pAction;
        const char* m_pName;
    };
    const SEntry aEntries[] = {
        {cWindow.actionGeneration_Editor, "Generation editor"}, {cWindow.actionMaterials_2, "Materials"},
        {cWindow.actionMaterial_sets, "Material sets"},         {cWindow.actionMeshes_2, "Meshes"},
        {cWindow.actionDisplacements, "Displacements"},         {cWindow.actionMasks, "Masks"}};
    for (const SEntry& sEntry : aEntries)
    {
        SCOPED_TRACE(sEntry.m_pName);
        // The entry's pane is the one dock whose visibility it changes.
        const QList<QDockWidget*> lDocks = Docks();
        const std::vector<bool> vShown = Visibility();
        sEntry.m_pAction->trigger();
        QApplication::processEvents();
        const std::vector<bool> vAfter = Visibility();
        QDockWidget* pDock = nullptr;
        int nChanged = 0;
        for (int i = 0; i < lDocks.size(); ++i)
        {
            if (vShown[static_cast<size_t>(i)] != vAfter[static_cast<size_t>(i)])
            {
                pDock = lDocks[i];
                ++nChanged;
            }
        }
        ASSERT_EQ(1, nChanged);
        if (!pDock->isVisible())
            sEntry.m_pAction->trigger();
        ASSERT_TRUE(pDock->isVisible());

        pDock->setFloating(true);
        QApplication::processEvents();
        sEntry.m_pAction->trigger();
        EXPECT_FALSE(pDock->isVisible());
        sEntry.m_pAction->trigger();
        EXPECT_TRUE(pDock->isVisible());
        EXPECT_FALSE(pDock->isFloating());

        // Behind the property bar's tab, the entry brings it back in front.
        QDockWidget* pBar = cWindow.GetPropertyBar();
        cWindow.tabifyDockWidget(pBar, pDock);
        pBar->show();
        pBar->raise();
        QApplication::processEvents();
        ASSERT_EQ(pBar->windowTitle(), FrontTabTitle(pDock));
        sEntry.m_pAction->trigger();
        sEntry.m_pAction->trigger();
        QApplication::processEvents();
        EXPECT_EQ(pDock->windowTitle(), FrontTabTitle(pDock));
    }
}

// The console's Save... asks for a text or an HTML file under its own caption; cancelling writes nothing.
TEST_F(MainWindowLayout, TheConsoleSaveDialogOffersTextAndHtmlAndCancellingWritesNothing)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    QString strTitle;
    QStringList lFilters;
    dvtest::ModalDialogDriver<QFileDialog> cDriver(
        [&](QFileDialog& cDialog)
        {
            strTitle = cDialog.windowTitle();
            // The filter's text ends with a separator, which leaves an empty last entry.
            lFilters = cDialog.nameFilters();
            lFilters.removeAll(QString());
            cDialog.reject();
        });
    RightClickConsole(cWindow, [](QMenu& cMenu) { ChooseEntry(cMenu, "Save..."); });
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cDriver.Acted(); }, dvtest::c_nDialogWaitMs));
    EXPECT_EQ("Save Console Text", strTitle);
    EXPECT_EQ((QStringList{"Text files (*.txt)", "HTML files (*.htm *.html)"}), lFilters);
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST_F(MainWindowLayout, ResettingTheLayoutAsksFirstAndKeepsTheStateFromBeingStored)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    const char* const aszKeys[] = {"MainWindow/State", "MainWindow/Width", "MainWindow/Height",
                                   "MainWindow/Maximized"};
    for (const char* szKey : aszKeys)
        QSettings().setValue(szKey, QByteArray("stored"));
    QSettings().setValue("recentFileList", QStringList{"/a.dvm"});

    {
        dvtest::MessageBoxAnswer cCancel("Cancel");
        cWindow.m_pwMenuResetLayout->trigger();
        EXPECT_TRUE(cCancel.Answered());
        EXPECT_EQ("This will reset all docking bars to their original location. Are you sure you wish to "
                  "continue?",
                  cCancel.Text());
    }
    for (const char* szKey : aszKeys)
        EXPECT_EQ(QByteArray("stored"), QSettings().value(szKey).toByteArray()) << szKey;
    EXPECT_FALSE(cWindow.IsLayoutReset());
    cWindow.SaveWindowState();
    EXPECT_NE(QByteArray("stored"), QSettings().value("MainWindow/State").toByteArray());

    QSettings().setValue("MainWindow/State", QByteArray("stored"));
    const QByteArray aLayout = cWindow.saveState();
    {
        dvtest::MessageBoxAnswer cOk("OK");
        dvtest::MessageBoxAnswer cInformation("OK");
        cWindow.m_pwMenuResetLayout->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&]() { return cOk.Answered() && cInformation.Answered(); },
                                    dvtest::c_nDialogWaitMs));
        EXPECT_EQ((QSet<QString>{"Restart the application for the changes to take effect.",
                                 "This will reset all docking bars to their original location. Are you sure "
                                 "you wish to continue?"}),
                  (QSet<QString>{cOk.Text(), cInformation.Text()}));
    }
    for (const char* szKey : aszKeys)
        EXPECT_FALSE(QSettings().contains(szKey)) << szKey;
    EXPECT_TRUE(QSettings().contains("recentFileList"));
    EXPECT_TRUE(cWindow.IsLayoutReset());
    // The running window keeps its layout; closing it stores none.
    EXPECT_EQ(aLayout, cWindow.saveState());
    cWindow.SaveWindowState();
    EXPECT_FALSE(QSettings().contains("MainWindow/State"));
}

// The dialogs start where their filter's folder was last chosen; the open dialog falls back to the
// samples, the save dialog starts in the home folder until a file is saved with its filter.
TEST_F(MainWindowLayout, TheFileDialogsRememberAFolderPerFilter)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strFolder = QString::fromStdString(cDir.Path());
    const QString strSamples =
        QDir(QString::fromStdString(cWindow.GetExePath() + "/../samples")).absolutePath();
    const QString strFilter = QStringLiteral("Dravolith Model Files (*.dvm)");
    const auto OpenDialogFolder = [&](const QString& strStart)
    {
        QString strShown;
        dvtest::ModalDialogDriver<COpenDialog> cDriver(
            [&](COpenDialog& cDialog)
            {
                strShown = cDialog.GetViewFolder();
                cDialog.reject();
            });
        EXPECT_TRUE(cWindow.GetOpenFilenames(&cWindow, "Open", strFilter, strStart).isEmpty());
        EXPECT_TRUE(cDriver.Acted());
        return strShown;
    };
    EXPECT_EQ(strSamples, OpenDialogFolder(QString()));
    // A cancelled dialog remembers nothing; a remembered folder that has gone gives the samples again.
    EXPECT_FALSE(QSettings().contains("FilterDirectories/" + strFilter));
    QSettings().setValue("FilterDirectories/" + strFilter, strFolder + "/gone");
    EXPECT_EQ(strSamples, OpenDialogFolder(QString()));
    QSettings().setValue("FilterDirectories/" + strFilter, strFolder);
    EXPECT_EQ(strFolder, OpenDialogFolder(QString()));
    // A starting path with a folder is taken as it is.
    EXPECT_EQ(strSamples, OpenDialogFolder(strSamples + "/sample_tree.dvm"));

    // The save dialog: the home folder first, the chosen file's folder afterwards, for its filter only.
    const QString strText = QStringLiteral("Text files (*.txt)");
    QString strShown;
    {
        dvtest::ModalDialogDriver<QFileDialog> cDriver(
            [&](QFileDialog& cDialog)
            {
                strShown = QDir(cDialog.directory()).absolutePath();
                cDialog.reject();
            });
        EXPECT_TRUE(cWindow.GetSaveFilename(&cWindow, "Save", strText, QString()).isEmpty());
    }
    EXPECT_EQ(QDir::home().absolutePath(), strShown);
    {
        dvtest::FileDialogAnswer cSave(strFolder + "/notes.txt");
        EXPECT_EQ(strFolder + "/notes.txt", cWindow.GetSaveFilename(&cWindow, "Save", strText, QString()));
    }
    EXPECT_EQ(strFolder, QSettings().value("FilterDirectories/" + strText).toString());
}

// A fatal error ends the program only after the modified documents of the tabs were kept as backups.
TEST_F(MainWindowLayout, TheBackupsBeforeAFatalEndAreThoseOfTheModifiedNamedDocumentsInTheTabs)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const auto NewTab = [&](const std::string& strName, bool bModified)
    {
        CTreeWindow* pTree = new CTreeWindow;
        pTree->AddObject(&pTree->GetModel());
        if (!strName.empty())
            pTree->SetCurrentFilename(cDir.File(strName));
        cWindow.createTreeWindowWidget(pTree);
        pTree->SetModified(bModified);
        return pTree;
    };
    NewTab("oak.dvm", true);
    NewTab("elm.dvm", false);
    NewTab("", true);
    QApplication::processEvents();
    EXPECT_EQ(1, cWindow.WriteBackupsOfModifiedDocuments());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(cDir.File("~oak.dvk"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(cDir.File("~elm.dvk"))));
}

// A fatal message in the real window: its box first, then the modified documents that have a name are
// backed up, and only then does the program end. The end is watched from a second run of this test, which
// finds the folder through the environment.
TEST_F(MainWindowLayout, AFatalMessageBacksUpTheModifiedNamedDocumentsBeforeTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const c_szFolderVariable = "DV_TEST_FATAL_END_FOLDER";
    std::unique_ptr<dvtest::TempDir> pDir;
    std::string strFolder;
    if (const char* pFolder = std::getenv(c_szFolderVariable))
        strFolder = pFolder;
    else
    {
        pDir = std::make_unique<dvtest::TempDir>();
        strFolder = pDir->Path();
        setenv(c_szFolderVariable, strFolder.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            auto pWindow = ShownWindow();
            MainWindow& cWindow = *pWindow;
            for (const char* pName : {"oak.dvm", "elm.dvm"})
            {
                CTreeWindow* pTree = new CTreeWindow;
                pTree->AddObject(&pTree->GetModel());
                pTree->SetCurrentFilename(strFolder + "/" + pName);
                cWindow.createTreeWindowWidget(pTree);
                pTree->SetModified(std::string(pName) == "oak.dvm");
            }
            QApplication::processEvents();
            dvtest::ModalDialogDriver<QMessageBox> cDriver([](QMessageBox& cBox) { cBox.accept(); });
            cWindow.PrintToConsole("<fatal>Out of memory\n");
            QTest::qWait(5000);
            std::_Exit(3);
        },
        testing::ExitedWithCode(1), "");
    unsetenv(c_szFolderVariable);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strFolder + "/~oak.dvk")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strFolder + "/~elm.dvk")));
}

// A person starts the program and reads "Ready." in the Output dock; double-clicks the empty area and
// opens a damaged copy of the sample: the alert box names the file, the Output dock has the error and the
// program goes on without a tab. Alt+Return twice gives the full view without docks, a third time brings
// them back. The console's text is saved through its context menu.
TEST_F(MainWindowLayout, ANewUserReadsTheConsoleOpensADamagedDocumentAndUsesFullScreen)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).contains("> Ready."); }, 2000));
    EXPECT_TRUE(cWindow.dockOutput->isVisible());

    dvtest::TempDir cDir;
    const std::string strSample = dvtest::ReadFile(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    ASSERT_GT(strSample.size(), 1000u);
    const std::string strDamaged = cDir.WriteFile("damaged.dvm", strSample.substr(0, strSample.size() / 2));

    // The person has hidden the Output dock: the error brings it up.
    cWindow.dockOutput->close();
    {
        dvtest::FileDialogAnswer cOpen(QString::fromStdString(strDamaged));
        dvtest::MessageBoxAnswer cAlert("OK");
        QTest::mouseDClick(cWindow.mdiArea->viewport(), Qt::LeftButton);
        EXPECT_TRUE(cOpen.Answered());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return cAlert.Answered(); }, dvtest::c_nDialogWaitMs));
        EXPECT_TRUE(cAlert.Text().contains("damaged.dvm")) << cAlert.Text().toStdString();
    }
    EXPECT_TRUE(cWindow.dockOutput->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).contains("[ALERT]"); }, 2000));
    EXPECT_TRUE(Shown(cWindow).contains("damaged.dvm"));
    EXPECT_TRUE(cWindow.mdiArea->subWindowList().isEmpty());
    EXPECT_TRUE(cWindow.isVisible());
    EXPECT_TRUE(dvtest::SysApp().FatalEnds().empty());

    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(cWindow.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(ShownDocks(cWindow).empty());
    QTest::keyClick(&cWindow, Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(cWindow.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(cWindow.dockOutput->isVisible());
    EXPECT_TRUE(cWindow.GetPropertyBar()->isVisible());

    const QString strSaved = QString::fromStdString(cDir.File("console.txt"));
    dvtest::FileDialogAnswer cSave(strSaved);
    RightClickConsole(cWindow, [](QMenu& cMenu) { ChooseEntry(cMenu, "Save..."); });
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cSave.Answered(); }, dvtest::c_nDialogWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return QFileInfo::exists(strSaved); }, 3000));
    const std::string strText = dvtest::ReadFile(strSaved.toStdString());
    EXPECT_NE(std::string::npos, strText.find("> Ready.")) << strText;
    EXPECT_NE(std::string::npos, strText.find("[ALERT]")) << strText;
    EXPECT_EQ(std::string::npos, strText.find("<font")) << strText;

    // Clear empties the pane.
    RightClickConsole(cWindow, [](QMenu& cMenu) { ChooseEntry(cMenu, "Clear"); });
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cWindow).isEmpty(); }, 2000));
}
