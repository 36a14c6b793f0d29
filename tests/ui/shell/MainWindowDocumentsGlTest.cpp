// Documents in the program's own window on the test display: opening through the file dialog, the recent
// files, titles, saving, reverting and closing with their questions, autosave and recovery, drops, the
// application's input filter and the navigation schemes. Dialogs and questions are answered from inside
// their event loops, as a person answers them.
#include "ui/shell/CLaunchDialog.h"
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CTreeImportDialog.h"
#include "ui/dialogs/Ui_CTreeImportDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/shell/CConsoleView.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace
{
// Settings entry for the folder of the model file filter. Tests that answer a file dialog with
// bare names such as "a.dvm" store their temporary folder here first, so that the names are found.
// SetUp clears the settings, so a test that relies on the entry must write it itself.
const char* const c_szFolderKey = "FilterDirectories/Dravolith Model Files (*.dvm)";

// Fixture for tests that run the real main window. The tests share one QApplication and one
// settings store, so SetUp and TearDown both clear the settings and a test starts without recent
// files, a last backup or remembered folders. A modal dialog blocks the test in its own event
// loop, so whatever answers it has to be constructed before the call that opens it. Console alerts
// are the exception: a timer answers them throughout the test.
class MainWindowDocuments : public testing::Test
{
protected:
    // Runs once, before the first test of the suite, so that the modes and generator kinds are
    // registered by the time a window loads a document.
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        // A "LastBackupFile" left by an earlier test would raise the recovery question at the next
        // window start, and old recent files would upset the counts.
        QSettings().clear();
        // The drivers in these tests look for a QFileDialog and fill in its widgets, which works
        // only with dialogs drawn by Qt; a dialog of the desktop has no widgets to reach.
        dvtest::UseQtFileDialogs();
        // The console's alert boxes (a document that cannot be read or written) are read and closed.
        m_cAlertCloser.setInterval(10);
        // The alert's event loop keeps timers running, so this handler gets its turn while the
        // test itself is stuck in the call that raised the alert. Boxes with another title are
        // left alone, because those are questions that a test wants to answer itself.
        QObject::connect(&m_cAlertCloser, &QTimer::timeout,
                         [this]()
                         {
                             QMessageBox* pBox =
                                 qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             // The property marks a box that was already answered. The box can
                             // still be the active modal widget at the next tick, 10 ms later, and
                             // a second pass would then put its text into m_vAlerts twice and
                             // spoil the counts the tests check.
                             if (pBox == nullptr || !pBox->isVisible() || pBox->windowTitle() != "Alert" ||
                                 pBox->property("dvAnswered").toBool())
                                 return;
                             pBox->setProperty("dvAnswered", true);
                             m_vAlerts.append(pBox->text());
                             pBox->buttons().value(0)->click();
                         });
        m_cAlertCloser.start();
    }
    void TearDown() override
    {
        // The windows of a test are locals and are gone before TearDown runs, so the global
        // pointer is set back here to the test support's own object and not left to whatever the
        // test made of it.
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        QSettings().clear();
        // A style sheet belongs to the application and not to a window, so it would outlive the
        // window and change how the next test's widgets look.
        qApp->setStyleSheet(QString());
    }

    // Builds a main window and returns once it is exposed and the pending events have run. The
    // constructor shows the window itself, hence no show() here. A question asked at program start
    // is answered before this returns, so its answerer must exist before the call; the recovery
    // tests depend on that order.
    static std::unique_ptr<MainWindow> ShownWindow()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        return pWindow;
    }

    // A copy of the sample in the folder under the name; its path.
    static QString CopySample(const MainWindow& cWindow, const dvtest::TempDir& cDir,
                              const std::string& strName)
    {
        const QString strTarget = QString::fromStdString(cDir.File(strName));
        // The sample is found relative to the program's folder. QFile::copy does not overwrite, so
        // asking twice for the same name in one folder fails the expectation.
        EXPECT_TRUE(QFile::copy(QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm"),
                                strTarget));
        // QFile::copy takes over the permissions of its source. With a read-only sample the copy
        // could not be saved, and the save tests would fail for the wrong reason.
        QFile(strTarget).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return strTarget;
    }

    QTimer m_cAlertCloser;
    // Texts of the console alerts in the order they appeared. Tests compare the count to tell a
    // failure shown in a box from one that is merely written to the console.
    QStringList m_vAlerts;

    static int Tabs(const MainWindow& cWindow) { return cWindow.mdiArea->subWindowList().size(); }

    // The title is returned with its raw "[*]" placeholder, which Qt turns into the modified mark
    // only on display. Expected titles therefore end in "[*]" whether or not the document has
    // changes; the mark itself needs IsModified() or isWindowModified(). Without a current tab the
    // result is a null string.
    static QString Title(const MainWindow& cWindow)
    {
        const QMdiSubWindow* pTab = cWindow.mdiArea->currentSubWindow();
        return pTab != nullptr ? pTab->windowTitle() : QString();
    }

    // Reads the stored list and not the menu, so the checks cover what the next program start
    // would find. The newest file comes first.
    static QStringList Recents() { return QSettings().value("recentFileList").toStringList(); }

    static CTreeWindow* Active(MainWindow& cWindow) { return cWindow.GetActiveTreeWindow(false); }

    // An edit a person makes: a value of the tree generator changes and the document is modified.
    static void Edit(CTreeWindow& cTree)
    {
        // Setting the flag is enough for the tests of questions, saving and autosave; the tree
        // data stays as it was loaded. Tests that need a real change of the model call
        // DeleteObjects instead.
        cTree.SetModified(true);
        QApplication::processEvents();
    }
};

using dvtest::Inflate;

// The document's root, its "Window" element and its generators, read by a reader of its own.
void ExpectModelDocument(const std::string& strPath)
{
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
    // checks still run. Reading with pugixml keeps the program's own reader out of the check: a
    // mistake shared by writer and reader would otherwise go unseen.
    const std::string strText = Inflate(strPath);
    ASSERT_FALSE(strText.empty()) << strPath;
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_buffer(strText.data(), strText.size())) << strPath;
    const pugi::xml_node cRoot = cXml.document_element();
    EXPECT_FALSE(cRoot.child("Window").empty()) << strPath;
    EXPECT_FALSE(cRoot.select_nodes(".//Generator").empty()) << strPath;
}

// The document's own name as its file holds it ("Window", "Name").
std::string SavedDocumentName(const std::string& strPath)
{
    // Returns a string where an ASSERT would need a void function. A file that does not parse
    // gives "(unreadable)", which shows up in the failed comparison, while a missing element gives
    // an empty string because pugixml's null nodes can be asked further.
    const std::string strText = Inflate(strPath);
    pugi::xml_document cXml;
    if (!cXml.load_buffer(strText.data(), strText.size()))
        return "(unreadable)";
    return cXml.document_element().child("Window").child("Name").text().as_string();
}
} // namespace

// --- Opening, titles and the recent files ----------------------------------------------------------------

TEST_F(MainWindowDocuments, ThreeFilesChosenInTheOpenDialogOpenThreeTabsInOrderAndOneFailureStopsNone)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    CopySample(cWindow, cDir, "a.dvm");
    // The broken file comes second in the selection, so the two files after it prove that the
    // opening goes on after a failure: four names chosen, three tabs expected.
    cDir.WriteFile("broken.dvm", "not a model");
    CopySample(cWindow, cDir, "b.dvm");
    CopySample(cWindow, cDir, "c.dvm");
    QSettings().setValue(c_szFolderKey, QString::fromStdString(cDir.Path()));

    // Several files are typed into Qt's file dialog as quoted names with spaces between them. The
    // answerer is created before the action is triggered, because trigger() does not return until
    // the dialog has closed.
    dvtest::FileDialogAnswer cAnswer("\"a.dvm\" \"broken.dvm\" \"b.dvm\" \"c.dvm\"");
    cWindow.actionOpen->trigger();
    ASSERT_TRUE(cAnswer.Answered());
    ASSERT_EQ(3, Tabs(cWindow));
    // Creation order gives the tabs in the order they were opened, whichever of them is active
    // now. The count was asserted first, so the three indexes exist.
    const QList<QMdiSubWindow*> vTabs = cWindow.mdiArea->subWindowList(QMdiArea::CreationOrder);
    EXPECT_EQ("a.dvm[*]", vTabs[0]->windowTitle());
    EXPECT_EQ("b.dvm[*]", vTabs[1]->windowTitle());
    EXPECT_EQ("c.dvm[*]", vTabs[2]->windowTitle());
    // The last one read is on top of the recent files; the broken one is not among them.
    ASSERT_EQ(3, Recents().size());
    EXPECT_TRUE(Recents().first().endsWith("/c.dvm"));
    EXPECT_FALSE(Recents().join(' ').contains("broken"));
    cWindow.textOutput->ShowEverything();
    EXPECT_TRUE(cWindow.textOutput->toPlainText().contains("broken.dvm"));
}

TEST_F(MainWindowDocuments, TheRecentListKeepsSixteenWithoutDuplicatesAndTheMenuShowsThemWithAccelerators)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    EXPECT_TRUE(cWindow.actionRecentFiles->isVisible());
    // While there are no recent files this action stands in the menu as a visible but disabled
    // entry; further down it is hidden, as soon as real entries exist.
    EXPECT_FALSE(cWindow.actionRecentFiles->isEnabled());
    // Seventeen files go in and the limit is sixteen, so tree1 drops off the end. The list then
    // runs from tree17 down to tree2.
    for (int i = 1; i <= 17; ++i)
        cWindow.SetCurrentFile("/trees/tree" + std::to_string(i) + ".dvm");
    ASSERT_EQ(16, Recents().size());
    EXPECT_EQ("/trees/tree17.dvm", Recents().first());
    EXPECT_EQ("/trees/tree2.dvm", Recents().last());
    // Reopening moves the file to the top without a second entry; backslashes become slashes.
    cWindow.SetCurrentFile("\\trees\\tree5.dvm");
    // The count stays at sixteen because tree5 was already in the list and merely moved. The
    // backslash spelling has to be converted before the comparison, otherwise it would count as
    // another file and push tree2 out.
    EXPECT_EQ(16, Recents().size());
    EXPECT_EQ("/trees/tree5.dvm", Recents().first());
    EXPECT_EQ(1, Recents().count("/trees/tree5.dvm"));

    const std::vector<QAction*>& vActions = cWindow.GetRecentFileActions();
    ASSERT_EQ(16u, vActions.size());
    // After the move the order is tree5, tree17, tree16 and so on down, without a second tree5.
    // Index 8 is therefore tree10, the last with a digit as accelerator, and index 9 is tree9,
    // which has spaces in place of it. The number shown is the index plus one, so index 1 gives
    // "&2".
    EXPECT_EQ("&1 /trees/tree5.dvm", vActions[0]->text());
    EXPECT_EQ("&9 /trees/tree10.dvm", vActions[8]->text());
    EXPECT_EQ("   /trees/tree9.dvm", vActions[9]->text());
    // The action carries the plain path as its data. The text cannot serve for opening the file,
    // since it has a prefix and doubled ampersands.
    EXPECT_EQ("/trees/tree5.dvm", vActions[0]->data().toString());
    EXPECT_FALSE(cWindow.actionRecentFiles->isVisible());
    // An ampersand of a path is shown as itself.
    EXPECT_EQ("&2 /trees/R&&D/oak.dvm", MainWindow::RecentFileEntryText(1, "/trees/R&D/oak.dvm"));
}

TEST_F(MainWindowDocuments, ADamagedDocumentOpensNoTabLeavesTheRecentListAndTouchesNoOpenDocument)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strGood = CopySample(cWindow, cDir, "good.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strGood, false, false));
    CTreeWindow* pGood = Active(cWindow);
    // The open document is marked modified so that the loop can show that a failed load leaves
    // both the active tab and its unsaved changes alone.
    Edit(*pGood);
    QFile cSample(strGood);
    ASSERT_TRUE(cSample.open(QFile::ReadOnly));
    const QByteArray aBytes = cSample.readAll();
    // Three ways for a file to be bad: a document cut off halfway, text that is no document at
    // all, and well-formed XML with a foreign root element. The last one shows that parsing alone
    // is not enough for a file to be accepted.
    const struct
    {
        const char* m_szName;
        QByteArray m_aBytes;
    } aCases[] = {
        {"truncated.dvm", aBytes.left(aBytes.size() / 2)},
        {"plain.dvm", QByteArray("just some text")},
        {"other.dvm", QByteArray("<?xml version=\"1.0\"?><Something/>")},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // QByteArray::toStdString copies by length, so zero bytes inside the truncated sample do
        // not cut it shorter still.
        const QString strBad =
            QString::fromStdString(cDir.WriteFile(sCase.m_szName, sCase.m_aBytes.toStdString()));
        // The bad file is put into the recent list first. Without that step its absence after the
        // failed load would prove nothing.
        cWindow.SetCurrentFile(strBad.toStdString());
        ASSERT_TRUE(Recents().contains(strBad));
        cWindow.textOutput->clear();
        EXPECT_FALSE(cWindow.LoadFile(strBad, false, false));
        EXPECT_EQ(1, Tabs(cWindow));
        EXPECT_FALSE(Recents().contains(strBad));
        cWindow.textOutput->ShowEverything();
        EXPECT_TRUE(cWindow.textOutput->toPlainText().contains(sCase.m_szName));
        EXPECT_EQ(pGood, Active(cWindow));
        EXPECT_TRUE(pGood->IsModified());
    }
    // A recent entry whose file has gone goes after one attempt.
    const QString strGone = QString::fromStdString(cDir.File("gone.dvm"));
    // The path is merely named and no file is written, which gives a recent entry that points
    // nowhere.
    cWindow.SetCurrentFile(strGone.toStdString());
    cWindow.mdiArea->setActiveSubWindow(cWindow.mdiArea->subWindowList().first());
    // SetCurrentFile puts its file on top, so the first action is the missing one. The assertion
    // makes sure of it before the trigger, since another entry would open a document and change
    // the tab count.
    QAction* pEntry = cWindow.GetRecentFileActions().front();
    ASSERT_EQ(strGone, pEntry->data().toString());
    pEntry->trigger();
    EXPECT_FALSE(Recents().contains(strGone));
    EXPECT_EQ(1, Tabs(cWindow));
}

TEST_F(MainWindowDocuments, DroppedModelDocumentsOpenInTabsAndOtherFilesAreIgnored)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    QList<QUrl> vUrls;
    // The different spellings show that the extension is compared without regard to case. A fourth
    // file is an image and a fifth is called just "dvm", which must not pass for an extension; of
    // five dropped files three open.
    for (const char* szName : {"one.dvm", "TWO.DVM", "three.Dvm"})
        vUrls.append(QUrl::fromLocalFile(CopySample(cWindow, cDir, szName)));
    vUrls.append(QUrl::fromLocalFile(QString::fromStdString(cDir.WriteFile("bark.png", "png"))));
    vUrls.append(QUrl::fromLocalFile(QString::fromStdString(cDir.WriteFile("dvm", "no extension"))));

    QMimeData cData;
    cData.setUrls(vUrls);
    // The events are sent in the order Qt delivers them, enter before drop. They hold a mere
    // pointer to the mime data, so cData has to live until both are handled.
    QDragEnterEvent cEnter(QPoint(100, 100), Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cWindow, &cEnter);
    EXPECT_TRUE(cEnter.isAccepted());
    QDropEvent cDrop(QPointF(100, 100), Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cWindow, &cDrop);
    EXPECT_TRUE(cDrop.isAccepted());
    EXPECT_EQ(3, Tabs(cWindow));

    // A drop of nothing that opens is left unaccepted.
    QMimeData cImage;
    // Indexes 0 to 2 are the model files, so index 3 is the image.
    cImage.setUrls({vUrls[3]});
    QDropEvent cNothing(QPointF(100, 100), Qt::CopyAction, &cImage, Qt::LeftButton, Qt::NoModifier);
    // The event starts out unaccepted, so an accepted state afterwards could come only from the
    // window's handler.
    cNothing.setAccepted(false);
    QApplication::sendEvent(&cWindow, &cNothing);
    EXPECT_FALSE(cNothing.isAccepted());
    EXPECT_EQ(3, Tabs(cWindow));

    // The desktop's request to open a file.
    QFileOpenEvent cOpen(vUrls[0].toLocalFile());
    // Qt sends this event to the application object and not to a window. The file is already open
    // in the first tab and still gets a fourth tab, so opening a document twice is allowed on this
    // path.
    QApplication::sendEvent(qApp, &cOpen);
    EXPECT_EQ(4, Tabs(cWindow));
}

TEST_F(MainWindowDocuments, ADocumentOpenedAsNewIsUntitledAndNotRecent)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    // The second argument opens the file as a template: the content is loaded, but the document
    // has no file name, and the path stays out of the recent files. The other tests pass false and
    // get a document bound to its file.
    ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, "template.dvm"), true, false));
    EXPECT_EQ("New Dravolith[*]", Title(cWindow));
    EXPECT_TRUE(Active(cWindow)->GetCurrentFilename().empty());
    EXPECT_TRUE(Recents().isEmpty());
    {
        // File > New opens the launch dialog on its templates; the one chosen opens as a new document.
        const QString strTemplate = CopySample(cWindow, cDir, "template2.dvm");
        // The driver acts inside the launch dialog's event loop and picks the template through the
        // dialog's own method. It must exist before actionNew is triggered, or the test would wait
        // in the dialog forever.
        dvtest::ModalDialogDriver<CLaunchDialog> cNew([&](CLaunchDialog& cDialog)
                                                      { cDialog.OpenTree(strTemplate); });
        cWindow.actionNew->trigger();
        EXPECT_TRUE(cNew.Acted());
    }
    EXPECT_EQ(2, Tabs(cWindow));
    EXPECT_EQ("New Dravolith[*]", Title(cWindow));
}

// --- Saving ----------------------------------------------------------------------------------------------

TEST_F(MainWindowDocuments, SaveAsOffersTheStemAppendsTheExtensionRetitlesAndDeletesTheOldBackupAfterTheSave)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strTree = CopySample(cWindow, cDir, "tree.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strTree, false, false));
    // A backup lies beside its document, named with "~" in front of the stem and the extension
    // "dvk". It is written after the load here, and its content does not matter, because the test
    // asks merely whether the file is still there.
    const std::string strOldBackup = cDir.File("~tree.dvk");
    cDir.WriteFile("~tree.dvk", "backup");
    Edit(*Active(cWindow));

    QString strOffered;
    // One visit to the dialog does two things: it notes the name the window offers, then chooses
    // another without an extension. The offered name must be read first, since choosing replaces
    // it.
    dvtest::ModalDialogDriver<QFileDialog> cDriver(
        [&](QFileDialog& cDialog)
        {
            strOffered = cDialog.selectedFiles().value(0);
            dvtest::ChooseFiles(cDialog, {QString::fromStdString(cDir.File("renamed"))});
        });
    cWindow.actionSaveAs->trigger();
    ASSERT_TRUE(cDriver.Acted());
    // The offer is the stem "tree" without its extension; the ".dvm" of the saved file is added
    // afterwards, as the answer "renamed" shows.
    EXPECT_EQ(QString::fromStdString(cDir.File("tree")), strOffered);
    const std::string strRenamed = cDir.File("renamed.dvm");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strRenamed)));
    EXPECT_EQ(strRenamed, Active(cWindow)->GetCurrentFilename());
    EXPECT_EQ("renamed.dvm[*]", Title(cWindow));
    EXPECT_FALSE(Active(cWindow)->IsModified());
    // The backup belonged to the old name. It goes although the document now has another one,
    // because the saved file holds everything the backup could have held.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strOldBackup)));
    EXPECT_EQ(QString::fromStdString(strRenamed), Recents().first());
    ExpectModelDocument(strRenamed);
    // The file names the document as the window does after the save: the new name, without a mark.
    EXPECT_EQ("renamed.dvm", SavedDocumentName(strRenamed));
}

TEST_F(MainWindowDocuments, SaveOnABackupAsksForANameAndAFailedSaveKeepsNameMarkFileAndBackup)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    // A recovered backup is never overwritten by Save: the dialog comes, and cancelling it saves nothing.
    const QString strBackup = CopySample(cWindow, cDir, "~oak.dvk");
    // The backup is opened like a document and keeps its own path as file name. Save has to
    // recognise it by that name, otherwise it would write straight over the recovery copy.
    ASSERT_TRUE(cWindow.LoadFile(strBackup, false, false));
    Edit(*Active(cWindow));
    const QByteArray aBefore = dvtest::ReadFile(strBackup.toStdString()).c_str();
    // The document has a file name, so the dialog appearing at all is what is tested. Cancelling
    // makes Save return false and leaves the modified flag set.
    dvtest::ModalDialogDriver<QFileDialog> cCancel([](QFileDialog& cDialog) { cDialog.reject(); });
    EXPECT_FALSE(cWindow.Save());
    EXPECT_TRUE(cCancel.Acted());
    EXPECT_TRUE(Active(cWindow)->IsModified());

    // A file that cannot be written (no room left): the writer's alert, and the document as it was.
    const QString strLocked = QString::fromStdString(cDir.Path()) + "/full";
    ASSERT_TRUE(QDir().mkpath(strLocked));
    const QString strFile = strLocked + "/pine.dvm";
    ASSERT_TRUE(QFile::copy(strBackup, strFile));
    QFile(strFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    // The temporary QFile creates an empty file and closes it at the end of the statement. It
    // stands for the autosaved backup that a failed save must leave in place.
    QFile(strLocked + "/~pine.dvk").open(QFile::WriteOnly);
    Edit(*Active(cWindow));
    const std::string strBefore = dvtest::ReadFile(strFile.toStdString());
    {
        // The limit makes the write fail as a full disk would. The braces lift it again before the
        // checks, so that it affects this one save and nothing after it.
        dvtest::ScopedFileSizeLimit cFull(1000);
        EXPECT_FALSE(cWindow.Save());
    }
    // One alert in the whole test: the cancelled dialog above raised none, the failed write raised
    // this one. The fixture's timer closed it, which is why Save could return.
    EXPECT_EQ(1, m_vAlerts.size());
    // The file still has its old bytes, so a save that fails midway must not leave a half-written
    // document under the real name.
    EXPECT_EQ(strBefore, dvtest::ReadFile(strFile.toStdString()));
    EXPECT_EQ(strFile.toStdString(), Active(cWindow)->GetCurrentFilename());
    EXPECT_TRUE(Active(cWindow)->IsModified());
    EXPECT_TRUE(QFileInfo::exists(strFile));
    EXPECT_TRUE(QFileInfo::exists(strLocked + "/~pine.dvk"));
    cWindow.textOutput->ShowEverything();
    EXPECT_TRUE(cWindow.textOutput->toPlainText().contains("There was an error saving to the file"));
}

TEST_F(MainWindowDocuments, RevertReloadsOnlyAFileThatReadsAndKeepsTheChangesOtherwise)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strFile = CopySample(cWindow, cDir, "birch.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    // The pointer is kept for comparison. As long as Active() returns the same one the tab was not
    // replaced, which a check of the title or the tab count could not tell.
    CTreeWindow* pFirst = Active(cWindow);
    Edit(*pFirst);
    const std::string strBackup = cDir.WriteFile("~birch.dvk", "backup");

    // The file went bad meanwhile: the edited tab and the backup stay.
    const std::string strGood = dvtest::ReadFile(strFile.toStdString());
    // A third of the document cannot be read to its end. The good text was kept beforehand and is
    // written back for the second half of the test.
    cDir.WriteFile("birch.dvm", strGood.substr(0, strGood.size() / 3));
    {
        // The person agrees to lose the changes and the reload still fails, so the new document
        // has to be read successfully before the old tab and the backup may go. The block ends the
        // answerer before the next one is created.
        dvtest::MessageBoxAnswer cYes("Yes");
        cWindow.actionRevert_to_saved->trigger();
        EXPECT_TRUE(cYes.Answered());
    }
    EXPECT_EQ(1, Tabs(cWindow));
    EXPECT_EQ(pFirst, Active(cWindow));
    EXPECT_TRUE(pFirst->IsModified());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strBackup)));

    // No keeps everything; Yes with a good file replaces the tab and deletes the backup.
    cDir.WriteFile("birch.dvm", strGood);
    {
        // Now the file is readable, so the tab staying as it is can come from nothing but the
        // answer No.
        dvtest::MessageBoxAnswer cNo("No");
        cWindow.actionRevert_to_saved->trigger();
    }
    EXPECT_EQ(pFirst, Active(cWindow));
    {
        dvtest::MessageBoxAnswer cYes("Yes");
        cWindow.actionRevert_to_saved->trigger();
    }
    // The old tab has been replaced by one freshly read, so pFirst must not be used from here on
    // and the window is asked for its active tab again.
    EXPECT_EQ(1, Tabs(cWindow));
    ASSERT_NE(nullptr, Active(cWindow));
    EXPECT_FALSE(Active(cWindow)->IsModified());
    EXPECT_EQ("birch.dvm[*]", Title(cWindow));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));
}

// --- Closing ---------------------------------------------------------------------------------------------

TEST_F(MainWindowDocuments, ClosingATabAsksForAModifiedDocumentAndCancelKeepsIt)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    QSettings().setValue("ShowNewOnStart", false);
    dvtest::TempDir cDir;
    ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, "elm.dvm"), false, false));
    Edit(*Active(cWindow));
    const std::string strBackup = cDir.WriteFile("~elm.dvk", "backup");
    {
        dvtest::MessageBoxAnswer cCancel("Cancel");
        // The tab is given by its index. Cancel must end the closing before anything is removed,
        // so the tab remains and the same index is used again below.
        cWindow.SlotCloseTab(0);
        EXPECT_EQ("The tree [elm.dvm] has been modified.\n\nDo you wish to save your changes?\n",
                  cCancel.Text());
    }
    EXPECT_EQ(1, Tabs(cWindow));
    // An index without a tab is ignored. No answerer exists at this point, so a question here
    // would hold up the test.
    cWindow.SlotCloseTab(5);
    EXPECT_EQ(1, Tabs(cWindow));
    {
        // No gives up the changes on purpose, so the backup that holds them is deleted as well;
        // otherwise the next start could offer what was just declined. The document's own file
        // remains.
        dvtest::MessageBoxAnswer cNo("No");
        cWindow.SlotCloseTab(0);
    }
    EXPECT_EQ(0, Tabs(cWindow));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(cDir.File("elm.dvm"))));
}

TEST_F(MainWindowDocuments, ClosingTheWindowAsksForEachModifiedDocumentAndCancelOnTheSecondKeepsIt)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    for (const char* szName : {"first.dvm", "second.dvm"})
    {
        ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, szName), false, false));
        Edit(*Active(cWindow));
    }
    // Full screen is switched on before the close so that the check for mode 0 at the end means
    // something: even a cancelled close leaves full screen.
    cWindow.SetFullscreenMode(1);
    // No for the first question, Cancel for the second.
    QStringList vAsked;
    // Answers in the order of the questions. Both questions come from a single close() call, so
    // they are handled by one answerer with a list and not by two separate ones.
    const QList<QMessageBox::StandardButton> vAnswers = {QMessageBox::No, QMessageBox::Cancel};
    QTimer cAnswerer;
    cAnswerer.setInterval(10);
    QObject::connect(&cAnswerer, &QTimer::timeout,
                     [&]()
                     {
                         QMessageBox* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         // The same property as in SetUp keeps one box from being answered twice;
                         // here that would use up Cancel on the first question. Once both answers
                         // are spent the handler does nothing.
                         if (pBox == nullptr || !pBox->isVisible() || pBox->property("dvAnswered").toBool() ||
                             vAsked.size() >= vAnswers.size())
                             return;
                         pBox->setProperty("dvAnswered", true);
                         vAsked.append(pBox->text());
                         // The text is appended first, so the size minus one is the index of the
                         // current question: one text gives index 0 and No, two give index 1 and
                         // Cancel.
                         pBox->button(vAnswers[vAsked.size() - 1])->click();
                     });
    cAnswerer.start();
    // Removed so that finding the entry afterwards shows that this close wrote it.
    QSettings().remove("MainWindow/State");
    // QWidget::close returns false when the close event was refused, which is how Cancel arrives
    // here.
    EXPECT_FALSE(cWindow.close());
    ASSERT_EQ(2, vAsked.size());
    // Which document is asked about first is left open; the next check makes sure that the two
    // questions were about different ones.
    EXPECT_TRUE(vAsked[0].contains("second.dvm") || vAsked[0].contains("first.dvm"));
    EXPECT_NE(vAsked[0], vAsked[1]);
    // The document answered with No was closed at once and does not come back when the second
    // question is cancelled, hence one tab of two.
    EXPECT_EQ(1, Tabs(cWindow));
    EXPECT_TRUE(cWindow.isVisible());
    EXPECT_EQ(0, cWindow.GetFullscreenMode());
    // The state and the preferences are stored also when the close was cancelled.
    EXPECT_TRUE(QSettings().contains("MainWindow/State"));
    EXPECT_TRUE(QSettings().contains("preferences/m_fAutosaveInterval"));
    // The idle passes run again.
    cWindow.ScheduleOnIdle(0.0f);
    // The idle timer has no name to look for, so it is taken as the first QTimer among the
    // window's children. A timer created ahead of it in the window would make this test, and the
    // input filter test below, look at the wrong one.
    EXPECT_TRUE(cWindow.findChildren<QTimer*>().value(0)->isActive());
}

TEST_F(MainWindowDocuments, TheNodeEditQuestionCountsEditsAndAlwaysYesStopsIt)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    // One edit takes the singular; three edits further down take the plural "edits".
    EXPECT_EQ("Warning: this action will result in the loss of 1 node/freehand edit.",
              MainWindow::NodeEditLossText(1));
    {
        dvtest::MessageBoxAnswer cNo("No");
        EXPECT_FALSE(cWindow.OkayToClearNodeEdits(3));
        EXPECT_EQ("Warning: this action will result in the loss of 3 node/freehand edits.", cNo.Text());
    }
    {
        dvtest::MessageBoxAnswer cYes("Yes");
        EXPECT_TRUE(cWindow.OkayToClearNodeEdits(3));
        EXPECT_TRUE(cYes.Answered());
    }
    {
        dvtest::MessageBoxAnswer cAlways("Always Yes");
        EXPECT_TRUE(cWindow.OkayToClearNodeEdits(2));
    }
    // Always Yes switches off the preference behind the question. The call that follows has no
    // answerer, so a question asked in spite of that would stop the test rather than slip through.
    EXPECT_FALSE(cWindow.Preferences().m_bWarnAboutNodeEditLosses);
    // No question from now on.
    EXPECT_TRUE(cWindow.OkayToClearNodeEdits(7));

    const char* const aszChoices[] = {"Generator", "Generator (clearing the conflicting node edit)", "Node",
                                      "Cancel"};
    // The result is the position of the chosen button, from 0 for Generator to 3 for Cancel, so
    // the order in the array is part of what is checked.
    for (int i = 0; i < 4; ++i)
    {
        dvtest::MessageBoxAnswer cChoice(aszChoices[i]);
        EXPECT_EQ(i, cWindow.ResolveNodeGeneratorConflict("conflict", "explanation"));
    }
}

// Works on files alone and needs no window, hence no fixture. The folder "kept" lies outside the
// deleted one and can be reached from it through the links.
TEST(DeleteNonEmptyDirectory, RemovesALinkInsideTheFolderWithoutFollowingIt)
{
    dvtest::TempDir cDir;
    const QString strRoot = QString::fromStdString(cDir.Path());
    ASSERT_TRUE(QDir().mkpath(strRoot + "/temp/sub/deeper"));
    ASSERT_TRUE(QDir().mkpath(strRoot + "/kept"));
    cDir.WriteFile("kept/precious.txt", "keep me");
    cDir.WriteFile("temp/a.txt", "a");
    // A listing without hidden files would miss this one, and the folder could then not be removed
    // because it is not empty.
    cDir.WriteFile("temp/.hidden", "h");
    cDir.WriteFile("temp/sub/deeper/b.txt", "b");
    // To a check that follows links this looks like a folder. A recursive delete that went into it
    // would remove precious.txt, so the link itself has to be removed and its target left alone.
    // The second link does the same for a file.
    ASSERT_TRUE(QFile::link(strRoot + "/kept", strRoot + "/temp/sub/link"));
    ASSERT_TRUE(QFile::link(strRoot + "/kept/precious.txt", strRoot + "/temp/file_link"));

    // Collects what could not be removed, so that a failure names the paths. The argument is
    // optional, as the last call shows.
    QStringList vNotRemoved;
    EXPECT_TRUE(DeleteNonEmptyDirectory(strRoot + "/temp", &vNotRemoved));
    EXPECT_TRUE(vNotRemoved.isEmpty()) << vNotRemoved.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(strRoot + "/temp"));
    EXPECT_EQ("keep me", dvtest::ReadFile(cDir.File("kept/precious.txt")));
    // A folder that is not there is no failure.
    EXPECT_TRUE(DeleteNonEmptyDirectory(strRoot + "/never"));
}

// --- Autosave and recovery -------------------------------------------------------------------------------

TEST_F(MainWindowDocuments, TheAutosaveWritesTheActiveDocumentsBackupAndSaysSoOnTheConsole)
{
    // The preference is in minutes and the timer in milliseconds: 5 times 60 times 1000 is 300000.
    // An interval of 0 gives 6000, a tenth of a minute.
    EXPECT_EQ(300000, MainWindow::AutosaveIntervalMs(5.0f));
    // An interval of 0 would rewrite the document on every pass of the event loop.
    EXPECT_EQ(6000, MainWindow::AutosaveIntervalMs(0.0f));
    // Just the last extension is replaced, so "oak.spring" stays whole. A backup that is itself
    // open gets one more "~", which keeps its autosave from writing over the file it was recovered
    // from.
    EXPECT_EQ("/trees/~oak.spring.dvk", MainWindow::BackupPath("/trees/oak.spring.dvm"));
    EXPECT_EQ("/trees/~~oak.dvk", MainWindow::BackupPath("/trees/~oak.dvk"));

    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    ASSERT_NE(nullptr, cWindow.GetAutosaveTimer());
    EXPECT_TRUE(cWindow.GetAutosaveTimer()->isActive());
    EXPECT_TRUE(cWindow.GetAutosaveTimer()->isSingleShot());
    // The settings are empty, so this is the default preference of five minutes.
    EXPECT_EQ(300000, cWindow.GetAutosaveTimer()->interval());

    dvtest::TempDir cDir;
    const QString strFile = CopySample(cWindow, cDir, "ash.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    const std::string strBackup = cDir.File("~ash.dvk");
    // A document without changes gets no backup: its file holds all of it.
    cWindow.textOutput->clear();
    // The slot is called directly in place of waiting for the timer, so each call below stands for
    // one tick.
    cWindow.SlotAutoSave();
    cWindow.textOutput->ShowEverything();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));
    // Without this entry the next start has no backup to ask about, which is right as none was
    // written.
    EXPECT_FALSE(QSettings().contains("LastBackupFile"));
    EXPECT_FALSE(cWindow.textOutput->toPlainText().contains("Autosaving"));
    // The timer is single-shot, so the slot must start it again even when it had nothing to write.
    // Otherwise the first tick on an unchanged document would end autosave for good.
    EXPECT_TRUE(cWindow.GetAutosaveTimer()->isActive());

    Edit(*Active(cWindow));
    cWindow.SlotAutoSave();
    cWindow.textOutput->ShowEverything();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strBackup)));
    // The full path is stored; the next program start reads it to ask the recovery question.
    EXPECT_EQ(QString::fromStdString(strBackup), QSettings().value("LastBackupFile").toString());
    EXPECT_TRUE(cWindow.textOutput->toPlainText().contains("Autosaving '~ash.dvk' ... success."))
        << cWindow.textOutput->toPlainText().toStdString();
    // The document keeps its name and its mark; the timer starts a full interval again.
    EXPECT_EQ(strFile.toStdString(), Active(cWindow)->GetCurrentFilename());
    // An autosave is no save: were the mark cleared here, the document could be closed without a
    // question while its own file lacks the changes.
    EXPECT_TRUE(Active(cWindow)->IsModified());
    EXPECT_TRUE(cWindow.GetAutosaveTimer()->isActive());
    ExpectModelDocument(strBackup);

    // A backup that cannot be written: "failed.", no last backup, the document untouched.
    QFile::remove(QString::fromStdString(strBackup));
    {
        // The earlier backup was removed first, so a file found afterwards could only be a partly
        // written one.
        dvtest::ScopedFileSizeLimit cFull(1000);
        cWindow.SlotAutoSave();
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));
    // An autosave runs while the person is working, so its failure goes to the console and raises
    // no box. Save, in contrast, shows an alert for the same failure.
    EXPECT_TRUE(m_vAlerts.isEmpty());
    cWindow.textOutput->ShowEverything();
    EXPECT_TRUE(cWindow.textOutput->toPlainText().contains("failed."));
    // The earlier success had stored a path here. It has to be emptied when the write fails, or
    // the next start would offer a backup that is not there.
    EXPECT_TRUE(QSettings().value("LastBackupFile").toString().isEmpty());
    EXPECT_TRUE(Active(cWindow)->IsModified());
    EXPECT_TRUE(cWindow.GetAutosaveTimer()->isActive());

    // Saved to its own file, the document has no changes a backup could hold: the backup goes, and the
    // next tick writes none.
    cWindow.SlotAutoSave();
    // With the size limit lifted the same slot succeeds again, which also shows that one failure
    // does not switch autosave off. It provides the backup that the save below has to delete.
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(strBackup)));
    cWindow.actionSave->trigger();
    EXPECT_FALSE(Active(cWindow)->IsModified());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));
    cWindow.SlotAutoSave();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));

    // Autosave switched off stops the timer.
    cWindow.Preferences().m_bEnableAutosave = false;
    // Changing the preference does not touch a timer that is already running; this call applies
    // it.
    cWindow.ScheduleAutoSave();
    EXPECT_FALSE(cWindow.GetAutosaveTimer()->isActive());
}

TEST_F(MainWindowDocuments, TheRecoveryQuestionOpensKeepsOrDeletesTheBackupByTheChoice)
{
    dvtest::TempDir cDir;
    // There is no window yet to ask for its path, as the backup must be on disk before the first
    // one starts, so the sample is found through the application's folder.
    const std::string strSample = dvtest::ReadFile(QCoreApplication::applicationDirPath().toStdString() +
                                                   "/../samples/sample_tree.dvm");
    // Written once for all four cases. The first three leave the file in place for the next, so
    // the case that deletes it must stay last in the table.
    const std::string strBackup = cDir.WriteFile("~oak.dvk", strSample);
    const QString strBackupQ = QString::fromStdString(strBackup);
    const struct
    {
        const char* m_szButton;
        bool m_bKept;
        int m_nTabs;
    } aCases[] = {
        {"No", true, 0},
        {"Escape", true, 0},
        {"Yes", true, 1},
        {"No (and delete the file)", false, 0},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szButton);
        // Stored again for each pass, so that every start begins with the same question whatever
        // the one before did with the entry.
        QSettings().setValue("LastBackupFile", strBackupQ);
        QString strText;
        dvtest::ModalDialogDriver<QMessageBox> cDriver(
            [&](QMessageBox& cBox)
            {
                strText = cBox.text();
                // Escape is a key and not a button. It has to count as the cautious No: the backup
                // stays and nothing opens.
                if (QLatin1String(sCase.m_szButton) == QLatin1String("Escape"))
                    QTest::keyClick(&cBox, Qt::Key_Escape);
                else
                {
                    // Button texts may carry an accelerator ampersand, which is taken out before
                    // comparing. The comparison is for the whole text, because "No" is also the
                    // beginning of the button that deletes the file.
                    for (QAbstractButton* pButton : cBox.buttons())
                        if (pButton->text().remove('&') == QLatin1String(sCase.m_szButton))
                            pButton->click();
                }
            });
        // Each pass is a program start of its own: the window is built here, asks its question,
        // and is destroyed at the end of the loop body.
        auto pWindow = ShownWindow();
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_TRUE(strText.contains(strBackupQ));
        EXPECT_EQ(sCase.m_bKept, QFileInfo::exists(strBackupQ));
        EXPECT_EQ(sCase.m_nTabs, Tabs(*pWindow));
        if (sCase.m_nTabs == 1)
        {
            // The recovered tree keeps the backup's path as its file name, and by that name Save
            // knows to ask for a new one.
            EXPECT_EQ(strBackup, Active(*pWindow)->GetCurrentFilename());
        }
    }
    // A named file that is no backup is never deleted.
    const std::string strOther = cDir.WriteFile("oak.dvm", strSample);
    // The settings may name any file. This one lacks the "~" and the "dvk" extension of a backup,
    // so even the answer that asks for deletion must leave it on disk.
    QSettings().setValue("LastBackupFile", QString::fromStdString(strOther));
    {
        dvtest::MessageBoxAnswer cDelete("No (and delete the file)");
        auto pWindow = ShownWindow();
        EXPECT_TRUE(cDelete.Answered());
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strOther)));
}

// --- Input -----------------------------------------------------------------------------------------------

TEST_F(MainWindowDocuments, TabSwitchesTheEditModeOnceInTheViewAndNeverFromALineEdit)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, "yew.dvm"), false, false));
    CTreeWindow* pTree = Active(cWindow);
    QWidget* pView = pTree->GetViewWidget();
    pView->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(0, pTree->GetEditMode());
    // The press alone changes nothing; the mode goes from 0 to 1 on the release. One full
    // keystroke therefore switches once and not twice.
    QTest::keyPress(pView, Qt::Key_Tab);
    EXPECT_EQ(0, pTree->GetEditMode());
    QTest::keyRelease(pView, Qt::Key_Tab);
    EXPECT_EQ(1, pTree->GetEditMode());

    QLineEdit* pEdit = cWindow.GetSearchHelpEdit();
    pEdit->setFocus();
    QApplication::processEvents();
    // In a line edit Tab moves the focus as usual, so the mode stays at 1.
    QTest::keyClick(pEdit, Qt::Key_Tab);
    EXPECT_EQ(1, pTree->GetEditMode());

    // A press outside the editing widgets and the release in a line edit still switch once.
    pView->setFocus();
    // Where the key went down decides. Focus moves to the line edit before the release, and the
    // mode still goes from 1 to 2.
    QTest::keyPress(pView, Qt::Key_Tab);
    pEdit->setFocus();
    QTest::keyRelease(pEdit, Qt::Key_Tab);
    EXPECT_EQ(2, pTree->GetEditMode());
}

TEST_F(MainWindowDocuments, ATabPressInAWindowThatWentSwitchesNothingInTheNextWindow)
{
    dvtest::TempDir cDir;
    {
        auto pWindow = ShownWindow();
        ASSERT_TRUE(pWindow->LoadFile(CopySample(*pWindow, cDir, "yew.dvm"), false, false));
        QWidget* pView = Active(*pWindow)->GetViewWidget();
        pView->setFocus();
        QApplication::processEvents();
        // The key is left down when the window is destroyed at the end of the block. A pending
        // press remembered beyond the window's life would wait for the next release, wherever it
        // comes.
        QTest::keyPress(pView, Qt::Key_Tab);
    }
    auto pWindow = ShownWindow();
    ASSERT_TRUE(pWindow->LoadFile(CopySample(*pWindow, cDir, "fir.dvm"), false, false));
    CTreeWindow* pTree = Active(*pWindow);
    QWidget* pView = pTree->GetViewWidget();
    pView->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(0, pTree->GetEditMode());
    // This window saw no press, so the release on its own must not switch the mode.
    QTest::keyRelease(pView, Qt::Key_Tab);
    EXPECT_EQ(0, pTree->GetEditMode());
}

TEST_F(MainWindowDocuments, TheFilterRecordsPrintableKeysShortcutsAndButtonsAndAsksForAPassOnARelease)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    // No document is open, so the key goes to the empty tab area. The window still learns of it,
    // because it watches the input of the whole application and not just its own events.
    QWidget* pArea = cWindow.mdiArea->viewport();
    QTest::keyPress(pArea, Qt::Key_G);
    EXPECT_TRUE(cWindow.IsCharacterDown('g'));
    QTest::keyRelease(pArea, Qt::Key_G);
    EXPECT_FALSE(cWindow.IsCharacterDown('g'));

    // When a key triggers a shortcut Qt sends a shortcut event in place of the normal press, so
    // the letter has to be recorded from that. With Ctrl the letter belongs to a command, and S is
    // not counted as held.
    QShortcutEvent cPlain(QKeySequence(Qt::Key_O), 0);
    QApplication::sendEvent(&cWindow, &cPlain);
    EXPECT_TRUE(cWindow.IsCharacterDown('O'));
    QShortcutEvent cCtrl(QKeySequence(Qt::CTRL + Qt::Key_S), 0);
    QApplication::sendEvent(&cWindow, &cCtrl);
    EXPECT_FALSE(cWindow.IsCharacterDown('S'));

    QTimer* pIdle = cWindow.findChildren<QTimer*>().value(0);
    // Sent to the native window handle and not to a widget, so the press takes Qt's normal way in
    // and reaches the application as a real one would.
    QTest::mousePress(cWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 500));
    EXPECT_TRUE(cWindow.IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
    QApplication::processEvents();
    // Events from the press are worked off and the timer is stopped, so a pass seen after this can
    // only have been asked for by the release.
    pIdle->stop();
    QSignalSpy cPasses(pIdle, &QTimer::timeout);
    QTest::mouseRelease(cWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 500));
    EXPECT_FALSE(cWindow.IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
    // The release may process events, and the requested pass can already have run by now. A timer
    // still waiting and a timeout already counted are both accepted.
    EXPECT_TRUE(pIdle->isActive() || !cPasses.isEmpty());
}

namespace
{
// The main window with the modifiers that a test holds.
class CHeldKeysWindow : public MainWindow
{
public:
    // The simulated mouse presses carry no modifiers, so the navigation test sets m_eHeld and the
    // window's own questions get their answer from there. While the base constructor runs these
    // overrides are not yet in effect, so m_eHeld is not read before it has its value.
    CHeldKeysWindow() : MainWindow(true, true) {}
    bool IsAltDown() override { return m_eHeld & Qt::AltModifier; }
    bool IsCtrlDown() override { return m_eHeld & Qt::ControlModifier; }
    bool IsShiftDown() override { return m_eHeld & Qt::ShiftModifier; }
    Qt::KeyboardModifiers m_eHeld = Qt::NoModifier;
};
} // namespace

TEST_F(MainWindowDocuments, TheNavigationSchemesDecideWhatADragDoes)
{
    // Built directly, as ShownWindow would return a plain MainWindow without the settable
    // modifiers.
    CHeldKeysWindow cWindow;
    QApplication::setActiveWindow(&cWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    const Qt::MouseButton L = Qt::LeftButton, M = Qt::MiddleButton, R = Qt::RightButton;
    const Qt::KeyboardModifiers N = Qt::NoModifier, A = Qt::AltModifier, C = Qt::ControlModifier,
                                S = Qt::ShiftModifier;
    // Rotate, pan and zoom in the views; pan and zoom in the generation editor.
    const struct
    {
        int m_nScheme;
        std::vector<Qt::MouseButton> m_vButtons;
        Qt::KeyboardModifiers m_eHeld;
        // The first three are the answers for the views, the last two the answers for the flat
        // generation editor, which has no rotation. The two can differ: in scheme 1 the middle
        // button without Alt pans in the editor but does nothing in a view.
        bool m_bRotate, m_bPan, m_bZoom, m_bPanFlat, m_bZoomFlat;
    } aCases[] = {
        {0, {L}, N, true, false, false, false, false},    {0, {L}, A, false, true, false, true, false},
        {0, {L}, A | S, false, false, true, false, true}, {0, {M}, N, false, true, false, true, false},
        {0, {L, M}, N, false, false, true, false, true},  {0, {L, R}, N, false, false, false, false, false},
        {5, {L}, N, true, false, false, false, false},    {5, {M}, N, false, true, false, true, false},
        {1, {L}, N, false, false, false, false, false},   {1, {L}, A, true, false, false, false, false},
        {1, {M}, N, false, false, false, true, false},    {1, {M}, A, false, true, false, true, false},
        {1, {R}, A, false, false, true, false, true},     {1, {L, M}, N, false, false, false, false, true},
        {2, {M}, A, true, false, false, false, false},    {2, {M}, N, false, true, false, true, false},
        {2, {M}, A | C, false, false, true, false, true}, {2, {L, M}, N, false, false, false, false, true},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "scheme " << sCase.m_nScheme << ", " << sCase.m_vButtons.size()
                                        << " buttons, modifiers " << int(sCase.m_eHeld));
        cWindow.Preferences().m_eControlScheme = sCase.m_nScheme;
        cWindow.m_eHeld = sCase.m_eHeld;
        Qt::MouseButtons eHeld;
        for (Qt::MouseButton eButton : sCase.m_vButtons)
        {
            // Buttons go down one after the other and add up, so a row with left and middle ends
            // with both held. The modifiers are not passed here, since they come from m_eHeld.
            QTest::mousePress(cWindow.windowHandle(), eButton, Qt::NoModifier, QPoint(640, 500));
            eHeld |= eButton;
        }
        // The window's answers rest on which buttons are held. A press that was lost, or a button
        // left over from the row before, stops the test here and not in a confusing result further
        // down.
        ASSERT_EQ(eHeld, QGuiApplication::mouseButtons());
        EXPECT_EQ(sCase.m_bRotate, cWindow.ShouldBeRotating());
        EXPECT_EQ(sCase.m_bPan, cWindow.ShouldBePanning(false));
        EXPECT_EQ(sCase.m_bZoom, cWindow.ShouldBeZooming(false));
        EXPECT_EQ(sCase.m_bPanFlat, cWindow.ShouldBePanning(true));
        EXPECT_EQ(sCase.m_bZoomFlat, cWindow.ShouldBeZooming(true));
        // All buttons are let go before the next row, which would otherwise start with them still
        // held.
        for (Qt::MouseButton eButton : sCase.m_vButtons)
            QTest::mouseRelease(cWindow.windowHandle(), eButton, Qt::NoModifier, QPoint(640, 500));
    }
    // Right-click navigation and the reversed zooms.
    const struct
    {
        int m_nScheme;
        Qt::KeyboardModifiers m_eHeld;
        // The wheel and the drag are reversed separately. Scheme 1 reverses only the wheel, with
        // or without Alt, while scheme 2 reverses both; the right button navigates just in scheme
        // 1 with Alt held.
        bool m_bRightNavigates, m_bReverseWheel, m_bReverseZoom;
    } aFlags[] = {
        {0, A, false, false, false}, {1, N, false, true, false},  {1, A, true, true, false},
        {2, A, false, true, true},   {5, A, false, false, false},
    };
    for (const auto& sFlag : aFlags)
    {
        SCOPED_TRACE(sFlag.m_nScheme);
        cWindow.Preferences().m_eControlScheme = sFlag.m_nScheme;
        cWindow.m_eHeld = sFlag.m_eHeld;
        EXPECT_EQ(sFlag.m_bRightNavigates, cWindow.IsRightClickNavigating());
        EXPECT_EQ(sFlag.m_bReverseWheel, cWindow.ShouldReverseWheelZoom());
        EXPECT_EQ(sFlag.m_bReverseZoom, cWindow.ShouldReverseZoom());
    }
    EXPECT_TRUE(cWindow.UseBackgroundGradient());
}

// --- Further commands ------------------------------------------------------------------------------------

namespace
{
// The main window whose save-and-exit records the exit instead of ending the test program.
class CRecordedExitWindow : public MainWindow
{
public:
    CRecordedExitWindow() : MainWindow(true, true) {}
    // Minus one means that no exit was asked for, so a successful exit with status 0 can be told
    // from none at all.
    int m_nExitStatus = -1;

protected:
    // Replaces the step that ends the program, which would take the remaining tests with it.
    void ExitAfterSave(int nStatus) override { m_nExitStatus = nStatus; }
};
} // namespace

TEST_F(MainWindowDocuments, SaveAndExitEndsOnlyAfterASuccessfulSave)
{
    CRecordedExitWindow cWindow;
    QApplication::setActiveWindow(&cWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    // A document never saved asks for a name; cancelled, nothing is saved and the program goes on.
    dvtest::TempDir cTemplates;
    const QString strTemplate = CopySample(cWindow, cTemplates, "template.dvm");
    {
        dvtest::ModalDialogDriver<CLaunchDialog> cNew([&](CLaunchDialog& cDialog)
                                                      { cDialog.OpenTree(strTemplate); });
        // A document from a template has no file name, so saving it has to ask for one. That gives
        // the test a save which a person can cancel.
        cWindow.actionNew->trigger();
        EXPECT_TRUE(cNew.Acted());
    }
    {
        dvtest::ModalDialogDriver<QFileDialog> cCancel([](QFileDialog& cDialog) { cDialog.reject(); });
        // The outcome is checked after an idle pass has followed the command, so both calls lie
        // within the life of the driver that cancels the dialog.
        cWindow.SaveAndExit();
        cWindow.OnIdle();
        EXPECT_TRUE(cCancel.Acted());
    }
    EXPECT_EQ(-1, cWindow.m_nExitStatus);
    // The cancelled save is reported with one alert, and no exit is recorded.
    EXPECT_EQ(1, m_vAlerts.size());

    dvtest::TempDir cDir;
    const QString strFile = CopySample(cWindow, cDir, "oak.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    Edit(*Active(cWindow));
    // This document has a file name and needs no dialog. No answerer is set up, so a question
    // about a name would hold up the test here.
    cWindow.SaveAndExit();
    cWindow.OnIdle();
    EXPECT_EQ(0, cWindow.m_nExitStatus);
    EXPECT_FALSE(Active(cWindow)->IsModified());
}

TEST_F(MainWindowDocuments, SaveIncrementalNumbersTheNameAndImportMergesTheChosenKinds)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, "tree.dvm"), false, false));
    // The number goes between the stem and the extension, so tree.dvm is followed by tree_001.dvm.
    // The open document moves on to the new name, and so does the top of the recent files.
    cWindow.actionSaveIncremental->trigger();
    EXPECT_EQ("tree_001.dvm[*]", Title(cWindow));
    EXPECT_EQ(cDir.File("tree_001.dvm"), Active(cWindow)->GetCurrentFilename());
    EXPECT_EQ(QString::fromStdString(cDir.File("tree_001.dvm")), Recents().first());

    // Import tree parts: the file, then the kinds; the generators of the other document join this one.
    CopySample(cWindow, cDir, "parts.dvm");
    // The reference is kept across the import, because the parts are added to this model and the
    // document is not replaced by another one.
    CTreeModel& cModel = Active(cWindow)->GetModel();
    const std::size_t uiBefore = cModel.GetGenerators().size();
    // One command opens two dialogs in turn, the file first and then the kinds. Both answerers
    // must be ready before the trigger, as the test gets no turn in between.
    dvtest::FileDialogAnswer cFile("parts.dvm");
    dvtest::ModalDialogDriver<CTreeImportDialog> cKinds(
        [](CTreeImportDialog& cDialog)
        {
            const Ui_CTreeImportDialog& f = cDialog.Form();
            // Eight kinds are switched off and the tick for generators is left as it is, so the
            // growing number of generators comes from that kind alone.
            for (QCheckBox* pKind : {f.m_pNodes, f.m_pForces, f.m_pMaterials, f.m_pMeshes, f.m_pDisplacements,
                                     f.m_pMasks, f.m_pCollision, f.m_pCameras})
                pKind->setChecked(false);
            cDialog.accept();
        });
    cWindow.actionImport_tree_parts->trigger();
    EXPECT_TRUE(cFile.Answered());
    EXPECT_TRUE(cKinds.Acted());
    EXPECT_GT(cModel.GetGenerators().size(), uiBefore);
    EXPECT_EQ(1, Tabs(cWindow));
}

namespace
{
// Events until the view has painted the computed model (at most thirty seconds, for a loaded machine).
bool WaitForTheTree(CTreeWindow& cTree)
{
    // Events run between the tries, so computing and painting can go on. A timeout gives false,
    // which the callers assert on before they compare an image.
    return QTest::qWaitFor(
        [&]()
        {
            CDisplaySystemWidget* pView = cTree.GetViewWidget();
            // A view paints on request, so each try asks for a repaint; without it the count of
            // warm-up paints could stay above zero and the wait would run out.
            if (pView != nullptr)
                pView->update();
            return pView != nullptr && pView->GetWarmUpPaints() == 0 && cTree.GetModel().HasComputedOnce();
        },
        30000);
}
} // namespace

// A new user's round: File > Open the sample through the program's file dialog, an edit, File > Save As to
// a new name (the tab's title follows), the tab's close button with unsaved changes and its question, the
// file back from File > Recents, and after a crash the autosaved backup offered at the next start.
TEST_F(MainWindowDocuments, ANewUserOpensEditsSavesAsClosesReopensFromRecentsAndGetsTheBackupBackAfterACrash)
{
    dvtest::TempDir cDir;
    const QString strSaved = QString::fromStdString(cDir.File("my_tree.dvm"));
    const QString strBackup = QString::fromStdString(cDir.File("~my_tree.dvk"));
    {
        // This block is the first run of the program. The window is destroyed at its end without
        // close(), so there is no question and no tidying up, as after a crash.
        auto pWindow = ShownWindow();
        MainWindow& cWindow = *pWindow;
        CopySample(cWindow, cDir, "sample_tree.dvm");
        QSettings().setValue(c_szFolderKey, QString::fromStdString(cDir.Path()));

        dvtest::FileDialogAnswer cOpen("sample_tree.dvm");
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionOpen);
        ASSERT_TRUE(cOpen.Answered());
        ASSERT_EQ(1, Tabs(cWindow));
        EXPECT_EQ("sample_tree.dvm[*]", Title(cWindow));
        CTreeWindow* pTree = Active(cWindow);
        // The image can be compared only when the model is computed and painted; before that the
        // view would show an unfinished picture.
        ASSERT_TRUE(WaitForTheTree(*pTree));
        EXPECT_TRUE(
            dvtest::GlReferenceImage("shell/sample_in_tab", 2, 60)
                .Matches(pTree->GetViewWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32)));

        // An edit: a generator goes, as a click on a branch and Delete do; the tab shows the mark.
        CTreeModel& cModel = pTree->GetModel();
        const std::size_t uiGenerators = cModel.GetGenerators().size();
        CGenerator* pBranch = cModel.GetGenerators().back();
        // The last generator must not be the tree's own, since the test wants to lose one part and
        // keep the rest of the tree.
        ASSERT_NE(cModel.GetTreeGenerator(), pBranch);
        ASSERT_TRUE(cModel.DeleteObjects({pBranch}, true));
        // The idle pass is run by hand before the modified mark is checked, so the test does not
        // depend on when the timer would fire.
        cWindow.OnIdle();
        EXPECT_TRUE(pTree->IsModified());
        EXPECT_TRUE(cWindow.mdiArea->currentSubWindow()->isWindowModified());

        dvtest::FileDialogAnswer cSaveAs("my_tree");
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionSaveAs);
        ASSERT_TRUE(cSaveAs.Answered());
        EXPECT_EQ("my_tree.dvm[*]", Title(cWindow));
        EXPECT_TRUE(QFileInfo::exists(strSaved));
        EXPECT_FALSE(pTree->IsModified());
        EXPECT_EQ("my_tree.dvm", SavedDocumentName(strSaved.toStdString()));

        // Another edit, and the tab's close button: the question, answered No, closes it unsaved; the
        // window is left empty, as it started.
        ASSERT_TRUE(cModel.DeleteObjects({cModel.GetGenerators().back()}, true));
        // This second deletion is never saved. Together with the first, saved one it lets the
        // count after reopening tell which state came back.
        cWindow.OnIdle();
        QTabBar* pTabs = cWindow.mdiArea->findChild<QTabBar*>();
        ASSERT_NE(nullptr, pTabs);
        // The close button is looked up on the right side of the tab, where it is null if the
        // style puts it elsewhere; the assertion catches that before the click.
        QWidget* pClose = pTabs->tabButton(0, QTabBar::RightSide);
        ASSERT_NE(nullptr, pClose);
        {
            dvtest::MessageBoxAnswer cNo("No");
            QTest::mouseClick(pClose, Qt::LeftButton);
            EXPECT_TRUE(cNo.Text().contains("my_tree.dvm"));
        }
        EXPECT_EQ(0, Tabs(cWindow));
        EXPECT_EQ(nullptr, Active(cWindow));

        // File > Recents: the saved tree, as it was saved.
        QMenuBar* pBar = cWindow.Ui::MainWindow::menuBar;
        // The menu is walked as a person does it, with real clicks on the bar and the entries.
        // Each wait for an exposed menu is needed because a click on a menu not yet shown would be
        // lost.
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                          pBar->actionGeometry(cWindow.menuFile->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cWindow.menuFile));
        QTest::mouseMove(cWindow.menuFile,
                         cWindow.menuFile->actionGeometry(cWindow.menuRecents->menuAction()).center());
        // Hovering opens a submenu only after a delay. Making the entry active and pressing Right
        // opens it at once.
        cWindow.menuFile->setActiveAction(cWindow.menuRecents->menuAction());
        QTest::keyClick(cWindow.menuFile, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cWindow.menuRecents));
        QAction* pRecent = cWindow.GetRecentFileActions().front();
        EXPECT_TRUE(pRecent->text().startsWith("&1 ")) << pRecent->text().toStdString();
        QTest::mouseClick(cWindow.menuRecents, Qt::LeftButton, Qt::NoModifier,
                          cWindow.menuRecents->actionGeometry(pRecent).center());
        QApplication::processEvents();
        ASSERT_EQ(1, Tabs(cWindow));
        EXPECT_EQ("my_tree.dvm[*]", Title(cWindow));
        CTreeWindow* pReopened = Active(cWindow);
        // Of the two deletions the first was saved and the second thrown away with No, so exactly
        // one generator fewer than in the sample is expected.
        EXPECT_EQ(uiGenerators - 1, pReopened->GetModel().GetGenerators().size());

        // The autosave writes its backup within its interval; then the program ends without closing.
        Edit(*pReopened);
        // A hundredth of a minute keeps the wait short. The timer is already running with the old
        // interval, so it has to be scheduled again for this to take effect.
        cWindow.Preferences().m_fAutosaveInterval = 0.01f;
        cWindow.ScheduleAutoSave();
        // Here the real timer does the work, while the autosave test calls the slot itself. The
        // backup is awaited for at most thirty seconds.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return QFileInfo::exists(strBackup); }, 30000));
    }
    ASSERT_TRUE(QFileInfo::exists(strBackup));

    // Created ahead of the second start, because the recovery question is asked while the window
    // comes up.
    dvtest::MessageBoxAnswer cYes("Yes");
    auto pWindow = ShownWindow();
    EXPECT_TRUE(cYes.Answered());
    EXPECT_TRUE(cYes.Text().contains(strBackup));
    ASSERT_EQ(1, Tabs(*pWindow));
    EXPECT_EQ("~my_tree.dvk[*]", Title(*pWindow));

    // Ctrl+S on the recovered tree asks for a name; once it is saved there the backup has done its work
    // and goes, and the next start asks nothing.
    {
        dvtest::FileDialogAnswer cSaveAs("recovered");
        // The key goes through the window's shortcut. The open file is a backup, so what looks
        // like a plain save turns into the dialog for a new name.
        QTest::keyClick(pWindow.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(cSaveAs.Answered());
    }
    EXPECT_EQ("recovered.dvm[*]", Title(*pWindow));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(cDir.File("recovered.dvm"))));
    EXPECT_FALSE(QFileInfo::exists(strBackup));
    // The old window is destroyed before the next is built. Assigning alone would create the new
    // one first, and for a moment two main windows would exist.
    pWindow.reset();
    // Ready to answer although no question is expected: should one come, the test fails on the
    // next check in place of waiting in the dialog.
    dvtest::MessageBoxAnswer cNone("Yes");
    pWindow = ShownWindow();
    EXPECT_FALSE(cNone.Answered());
    EXPECT_EQ(0, Tabs(*pWindow));
}

// A new user's round with the import: with the sample open, File > Import tree parts on a copy of it; the
// dialog asks its options, "Generators" unticked with a click greys "Node edits" (still ticked), and OK
// imports without adding a generator to the generation editor.
TEST_F(MainWindowDocuments, ANewUserImportsTheSampleWithoutGeneratorsAndNoGeneratorIsAdded)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    ASSERT_TRUE(cWindow.LoadFile(CopySample(cWindow, cDir, "sample_tree.dvm"), false, false));
    CTreeWindow* pTree = Active(cWindow);
    ASSERT_NE(nullptr, pTree);
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    // The editor and the tab must share one model, otherwise counting generators through the
    // editor would say nothing about the document.
    ASSERT_EQ(&pTree->GetModel(), pEditor->GetTreeModel());
    const std::size_t uiBefore = pEditor->GetTreeModel()->GetGenerators().size();
    ASSERT_GT(uiBefore, 1u);

    CopySample(cWindow, cDir, "other_tree.dvm");
    QSettings().setValue(c_szFolderKey, QString::fromStdString(cDir.Path()));
    QString strTitle;
    // Both flags start with the opposite of what is expected, so a callback that never ran could
    // not pass for a success.
    bool bNodesEnabled = true;
    bool bNodesTicked = false;
    SImportOptions sOptions;
    dvtest::FileDialogAnswer cFile("other_tree.dvm");
    dvtest::ModalDialogDriver<CTreeImportDialog> cImport(
        [&](CTreeImportDialog& cDialog)
        {
            const Ui_CTreeImportDialog& f = cDialog.Form();
            strTitle = cDialog.windowTitle();
            // A real click and not setChecked, so that the tick box behaves as it does for a
            // person. The states are read before OK, while the dialog and its widgets still exist.
            QTest::mouseClick(f.m_pGenerators, Qt::LeftButton, Qt::NoModifier,
                              f.m_pGenerators->rect().center());
            bNodesEnabled = f.m_pNodes->isEnabled();
            bNodesTicked = f.m_pNodes->isChecked();
            // "Node edits" is ticked but greyed, and the options report it as off. What is
            // imported therefore depends on the enabled state as well as on the tick.
            cDialog.GetOptions(sOptions);
            QPushButton* pOk = f.buttonBox->button(QDialogButtonBox::Ok);
            QTest::mouseClick(pOk, Qt::LeftButton, Qt::NoModifier, pOk->rect().center());
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionImport_tree_parts);
    ASSERT_TRUE(cFile.Answered());
    ASSERT_TRUE(cImport.Acted());
    EXPECT_EQ("Tree Import Options", strTitle);
    EXPECT_FALSE(bNodesEnabled);
    EXPECT_TRUE(bNodesTicked);
    EXPECT_FALSE(sOptions.m_bGenerators);
    EXPECT_FALSE(sOptions.m_bNodes);
    cWindow.OnIdle();
    EXPECT_EQ(1, Tabs(cWindow));
    // The import must work on the model in place; a new one would leave the editor showing
    // something other than the tab.
    EXPECT_EQ(&pTree->GetModel(), pEditor->GetTreeModel());
    EXPECT_EQ(uiBefore, pEditor->GetTreeModel()->GetGenerators().size());
}

// A new user's round with the views: the sample opens framed in one view; a middle double click shows the
// four views (top, front, perspective, side) with their grids, labels and splitters; the document saved,
// closed and opened again comes back in the same four views, each as it was, with the same view active.
TEST_F(MainWindowDocuments, ANewUserOpensTheSampleShowsFourViewsAndGetsThemBackAfterSavingAndReopening)
{
    auto pWindow = ShownWindow();
    MainWindow& cWindow = *pWindow;
    dvtest::TempDir cDir;
    const QString strFile = CopySample(cWindow, cDir, "views.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    CTreeWindow* pTree = Active(cWindow);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    const auto Grab = [](CDisplaySystemWidget& cView)
    { return cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_in_tab", 2, 60).Matches(Grab(*pView)));

    QTest::mouseDClick(pView, Qt::MiddleButton, Qt::NoModifier, pView->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, pTree->DisplaySystem().GetLayout());
    // Noted as it is and compared after reopening, so the test holds whichever of the four views
    // is the active one.
    const int nActive = pTree->DisplaySystem().m_nActiveViewport;
    const QImage cFour = Grab(*pView);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_four_views", 2, 60).Matches(cFour));

    // The layout and the active view have to travel in the document itself, since the tab that
    // shows them is closed next.
    ASSERT_TRUE(cWindow.Save());
    // Just saved, the document closes without a question. pTree and pView belong to the closed tab
    // and must not be used after this.
    cWindow.mdiArea->closeActiveSubWindow();
    QApplication::processEvents();
    ASSERT_TRUE(cWindow.LoadFile(strFile, false, false));
    CTreeWindow* pReopened = Active(cWindow);
    ASSERT_NE(nullptr, pReopened);
    ASSERT_TRUE(WaitForTheTree(*pReopened));
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, pReopened->DisplaySystem().GetLayout());
    EXPECT_EQ(nActive, pReopened->DisplaySystem().m_nActiveViewport);
    // The reopened view is held against the same stored image as before the save, so both have to
    // look the same within the comparison's tolerance.
    const QImage cBack = Grab(*pReopened->GetViewWidget());
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_four_views", 2, 60).Matches(cBack));
}
