// The rule script pane as a new user meets it in the program's own main window: a document with a rule
// script opened through File > Open... shows the pane; a rule typed into its editor and applied with
// Ctrl+Return gets its row, an edit is compiled when the editor loses the focus, a typo shows its line in
// the error label and the help page opens through the program's one opener.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/script/CScriptPane.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CCodeEdit.h"

#include "model/tree/CTreeModel.h"
#include "script/CRuleScript.h"

#include "tests/support/RuleScriptDocument.h"
#include "tests/support/TempDir.h"
#include "tests/support/UrlRecorder.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class ScriptPaneNewUser : public dvtest::MainWindowExportTest
{
protected:
    // The program's window, shown and active, with a copy of the sample whose rule script declares
    // "Height" opened through File > Open... at the path, and the pane that the document's rules show.
    static void OpenWithRules(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree,
                              const std::string& strPath)
    {
        const std::string strSample =
            QCoreApplication::applicationDirPath().toStdString() + "/../samples/sample_tree.dvm";
        ASSERT_TRUE(dvtest::WriteWithRuleScript(strSample, strPath, "local h = rule('Height', 2, 0, 10)"));
        OpenDocumentByMenu(pWindow, pTree, strPath);
        ASSERT_NE(nullptr, pWindow->GetScriptPane());
        ASSERT_TRUE(dvtest::WaitUntil([&] { return pWindow->GetScriptPane()->isVisible(); }));
        pWindow->GetScriptPane()->raise();
    }
};

// The row with that label under the top-level group "Rules"; null when there is none.
CScrollableToolboxItem* RuleRow(const CScrollableToolbox& cToolbox, const char* pszLabel)
{
    for (CScrollableToolboxItem* pGroup : cToolbox.GetItems())
        if (pGroup->GetName() == "Rules")
            for (CScrollableToolboxItem* pRow : pGroup->GetChildren())
                if (pRow->GetName() == pszLabel)
                    return pRow;
    return nullptr;
}

// A click at the end of the editor's last line, where a person puts the cursor to add a line.
void ClickAtTheEnd(CCodeEdit& cEditor)
{
    const QTextBlock cLast = cEditor.document()->lastBlock();
    QTextCursor cCursor(cLast);
    cCursor.movePosition(QTextCursor::EndOfBlock);
    const QRect cRect = cEditor.cursorRect(cCursor);
    QTest::mouseClick(cEditor.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cRect.right() + 20, cRect.center().y()));
}

TEST_F(ScriptPaneNewUser, ARuleTypedAndAppliedGetsItsRowAndATypoShowsItsLine)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    const dvtest::TempDir cDir;
    OpenWithRules(pWindow, pTree, cDir.Path() + "/rules.dvm");
    ASSERT_NE(nullptr, pTree);
    auto* pScript = dynamic_cast<CRuleScript*>(pTree->GetModel().GetRuleScript());
    ASSERT_NE(nullptr, pScript);

    // The document has rules, so the pane shows, bound to its model, with the rule's row.
    CScriptPane* pPane = pWindow->GetScriptPane();
    EXPECT_TRUE(pPane->isEnabled());
    EXPECT_TRUE(pWindow->actionScript_editor->isVisible());
    auto* pEditor = pPane->findChild<CCodeEdit*>("m_pScript");
    auto* pToolbox = pPane->findChild<CScrollableToolbox*>("m_pToolbox");
    auto* pErrors = pPane->findChild<QLabel*>("m_pErrors");
    ASSERT_TRUE(pEditor != nullptr && pToolbox != nullptr && pErrors != nullptr);
    EXPECT_EQ("local h = rule('Height', 2, 0, 10)", pEditor->toPlainText());
    EXPECT_NE(nullptr, RuleRow(*pToolbox, "Height"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pEditor));

    // A new line with a rule, typed, and Ctrl+Return.
    ClickAtTheEnd(*pEditor);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pEditor->hasFocus(); }));
    QTest::keyClick(pEditor, Qt::Key_Return);
    QTest::keyClicks(pEditor, "local n = rule('Branches', 3, 1, 8)");
    QTest::keyClick(pEditor, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return RuleRow(*pToolbox, "Branches") != nullptr; }));
    EXPECT_NE(nullptr, dynamic_cast<CStiNumber*>(RuleRow(*pToolbox, "Branches")));
    EXPECT_NE(nullptr, RuleRow(*pToolbox, "Height"));
    EXPECT_EQ("local h = rule('Height', 2, 0, 10)\nlocal n = rule('Branches', 3, 1, 8)",
              pScript->GetScript());
    EXPECT_TRUE(pErrors->isHidden());

    // The editor's number column: dark grey with light grey digits.
    const QImage cColumn = pEditor->LineNumberArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qRgb(128, 128, 128), cColumn.pixel(0, cColumn.height() - 1));
    int nLightGrey = 0;
    for (int y = 0; y < 2 * pEditor->fontMetrics().height() && y < cColumn.height(); ++y)
        for (int x = 0; x < cColumn.width(); ++x)
            nLightGrey += cColumn.pixel(x, y) == qRgb(192, 192, 192) ? 1 : 0;
    EXPECT_GT(nLightGrey, 0);

    // An edit, then a click elsewhere (the help search field): the focus-out compiles it.
    ClickAtTheEnd(*pEditor);
    QTest::keyClick(pEditor, Qt::Key_Return);
    QTest::keyClicks(pEditor, "local big = rule_check('Big', false)");
    auto* pSearch = pWindow->menuWidget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, pSearch);
    QTest::mouseClick(pSearch, Qt::LeftButton);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return RuleRow(*pToolbox, "Big") != nullptr; }));
    EXPECT_FALSE(pEditor->hasFocus());

    // A typo: everything selected and typed over, Ctrl+Return. The error shows with its line; the text
    // stays in the editor.
    QTest::mouseClick(pEditor->viewport(), Qt::LeftButton);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pEditor->hasFocus(); }));
    QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pEditor, "local n = rule('Branches' 3)");
    QTest::keyClick(pEditor, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !pErrors->isHidden(); }));
    EXPECT_TRUE(pErrors->text().startsWith("line 1:")) << pErrors->text().toStdString();
    EXPECT_EQ("local n = rule('Branches' 3)", pEditor->toPlainText());
    EXPECT_FALSE(pEditor->isHidden());
}

TEST_F(ScriptPaneNewUser, HelpOpensTheInstalledPageAndNoFileOutsideTheInstallation)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    const dvtest::TempDir cDir;
    OpenWithRules(pWindow, pTree, cDir.Path() + "/rules.dvm");
    CScriptPane* pPane = pWindow->GetScriptPane();
    auto* pHelp = pPane->findChild<QPushButton*>("m_pHelp");
    ASSERT_NE(nullptr, pHelp);
    ASSERT_TRUE(pPane->isEnabled());

    const dvtest::UrlRecorder cRecorder;
    QTest::mouseClick(pHelp, Qt::LeftButton);
    ASSERT_EQ(1, cRecorder.Urls().size());
    EXPECT_TRUE(cRecorder.Urls().front().isLocalFile());
    EXPECT_TRUE(QFileInfo(cRecorder.Urls().front().toLocalFile()).isFile());
    EXPECT_TRUE(cRecorder.Urls().front().toLocalFile().endsWith("/Docs/rule-scripts.html"));

    const QString strOutside = QString::fromStdString(cDir.Path() + "/page.html");
    QFile cPage(strOutside);
    ASSERT_TRUE(cPage.open(QIODevice::WriteOnly));
    cPage.close();
    for (const QString& strAddress : {QUrl::fromLocalFile(strOutside).toString(),
                                      QStringLiteral("mailto:a@b.c"), QStringLiteral("file:///bin/sh")})
    {
        SCOPED_TRACE(strAddress.toStdString());
        QSettings().setValue(CScriptPane::c_pszHelpKey, strAddress);
        QTest::mouseClick(pHelp, Qt::LeftButton);
        EXPECT_EQ(1, cRecorder.Urls().size());
    }
}

TEST_F(ScriptPaneNewUser, ThePaneFollowsTheActiveTabAndLetsGoOfAClosedOne)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pFirst = nullptr;
    const dvtest::TempDir cDir;
    OpenWithRules(pWindow, pFirst, cDir.Path() + "/rules.dvm");
    ASSERT_NE(nullptr, pFirst);
    CScriptPane* pPane = pWindow->GetScriptPane();
    auto* pEditor = pPane->findChild<CCodeEdit*>("m_pScript");
    auto* pToolbox = pPane->findChild<CScrollableToolbox*>("m_pToolbox");

    // A second document with another rule, opened the same way, in a tab of its own.
    const std::string strSecond = cDir.Path() + "/other.dvm";
    ASSERT_TRUE(dvtest::WriteWithRuleScript(pWindow->GetExePath() + "/../samples/sample_tree.dvm", strSecond,
                                            "local w = rule('Width', 1, 0, 4)"));
    {
        dvtest::FileDialogAnswer cOpen(QFileInfo(QString::fromStdString(strSecond)).canonicalFilePath());
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
        ASSERT_TRUE(cOpen.Answered());
    }
    ASSERT_NE(pFirst, pWindow->GetActiveTreeWindow(false));
    EXPECT_EQ("local w = rule('Width', 1, 0, 4)", pEditor->toPlainText());
    EXPECT_NE(nullptr, RuleRow(*pToolbox, "Width"));
    EXPECT_EQ(nullptr, RuleRow(*pToolbox, "Height"));

    // A click on the first document's tab binds the pane to its model.
    auto* pTabs = pWindow->mdiArea->findChild<QTabBar*>();
    ASSERT_NE(nullptr, pTabs);
    ASSERT_EQ(2, pTabs->count());
    QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(0).center());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pWindow->GetActiveTreeWindow(false) == pFirst; }));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return RuleRow(*pToolbox, "Height") != nullptr; }));
    EXPECT_EQ("local h = rule('Height', 2, 0, 10)", pEditor->toPlainText());
    EXPECT_EQ(nullptr, RuleRow(*pToolbox, "Width"));
    EXPECT_EQ(&pFirst->GetModel(), pPane->GetTreeModel());

    // The close button of the active tab: the pane lets go of the model before it goes, and the other
    // tab's model is bound next.
    QWidget* pClose = pTabs->tabButton(pTabs->currentIndex(), QTabBar::RightSide);
    ASSERT_NE(nullptr, pClose);
    QTest::mouseClick(pClose, Qt::LeftButton);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pTabs->count() == 1; }));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return RuleRow(*pToolbox, "Width") != nullptr; }));
    EXPECT_EQ(&pWindow->GetActiveTreeWindow(false)->GetModel(), pPane->GetTreeModel());
}
} // namespace
