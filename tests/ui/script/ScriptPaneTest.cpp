// The rule script pane on a tree document without a window: when it compiles and what it does to the
// text first, its rows and groups, the error label and the "Edit Rules" lock, the reset, the binding and
// Help. The rules are the real engine's on a real model.
#include "ui/script/CScriptPane.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/widgets/CCodeEdit.h"

#include "framework/OrlProperty.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "script/CRuleScript.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every row under the items, depth first, with its ':'-joined path of labels.
void CollectRows(const std::vector<CScrollableToolboxItem*>& vItems, const std::string& strParent,
                 std::vector<std::pair<std::string, CScrollableToolboxItem*>>& vRows)
{
    // Rows come out parent first: a group is appended before the recursion into its children, so a
    // rule under "Rules:Leaves" follows both of its groups. Tests rely on this order when they
    // index the result.
    for (CScrollableToolboxItem* pItem : vItems)
    {
        // At the top level strParent is empty and no colon is put in front, so the path is "Rules"
        // and not ":Rules".
        const std::string strPath =
            (strParent.empty() ? "" : strParent + ":") + pItem->GetName().toStdString();
        vRows.emplace_back(strPath, pItem);
        CollectRows(pItem->GetChildren(), strPath, vRows);
    }
}

// A rule script that notes every rule deleted while a row of the pane still shows it.
class CWatchedRuleScript : public CRuleScript
{
public:
    using CRuleScript::CRuleScript;

    // The check and the reading of the name come before the base call, because pProperty may be
    // gone once that returns.
    void DeleteProperty(OrlProperty* pProperty) override
    {
        // An empty function is skipped, as calling it would throw; until SetUp sets it, deletions
        // are passed on without being noted.
        if (m_fnIsShown && m_fnIsShown(pProperty))
            m_vDeletedWhileShown.push_back(pProperty->GetDisplayName());
        CRuleScript::DeleteProperty(pProperty);
    }

    std::function<bool(OrlProperty*)> m_fnIsShown;
    std::vector<std::string> m_vDeletedWhileShown;
};

// Handed to the model services as a plain function, so that the model builds the watched script in
// place of its usual one.
std::unique_ptr<CModelRuleScript> WatchedScript(CTreeModel* pModel)
{
    return std::make_unique<CWatchedRuleScript>(pModel);
}

class ScriptPane : public testing::Test
{
protected:
    ScriptPane() : m_cServices(Services()) {}

    // The document is made the active one before the pane is bound to its model, because the pane
    // compiles only into the active document's script.
    void SetUp() override
    {
        dvtest::SysApp().SetActiveDisplaySystem(&m_cDocument);
        m_pPane = std::make_unique<CScriptPane>();
        m_pPane->SetTreeModel(&m_cDocument.GetModel());
        Script().m_fnIsShown = [this](OrlProperty* pProperty) { return IsShown(pProperty); };
        // Comes last, so that what the binding recorded is dropped and a test can expect absolute
        // counts, such as 1 after its first Apply.
        dvtest::SysApp().Clear();
    }
    // The pane goes first, while its document still exists and is still active. The settings are
    // cleared so that a help address stored by one test does not reach the next.
    void TearDown() override
    {
        m_pPane.reset();
        dvtest::SysApp().SetActiveDisplaySystem(nullptr);
        QSettings().clear();
    }

    // Static because the constructor calls it before any member exists. It takes the usual
    // services and replaces the rule script creator alone.
    static SModelServices Services()
    {
        SModelServices sServices = ModelServices();
        sServices.m_pRuleScriptCreator = &WatchedScript;
        return sServices;
    }

    // This is the script of m_cDocument, whichever document is active. The cast holds because
    // m_cServices was in place when the model was made.
    CWatchedRuleScript& Script()
    {
        return *dynamic_cast<CWatchedRuleScript*>(m_cDocument.GetModel().GetRuleScript());
    }
    // This accessor and the three below find the widgets by object name and dereference the result
    // unchecked, so a child renamed in the pane has to be renamed here too.
    CCodeEdit& Editor() const { return *m_pPane->findChild<CCodeEdit*>("m_pScript"); }
    CScrollableToolbox& Toolbox() const { return *m_pPane->findChild<CScrollableToolbox*>("m_pToolbox"); }
    QLabel& Errors() const { return *m_pPane->findChild<QLabel*>("m_pErrors"); }
    QPushButton& Button(const char* pszName) const { return *m_pPane->findChild<QPushButton*>(pszName); }

    std::vector<std::pair<std::string, CScrollableToolboxItem*>> Rows() const
    {
        std::vector<std::pair<std::string, CScrollableToolboxItem*>> vRows;
        CollectRows(Toolbox().GetItems(), "", vRows);
        return vRows;
    }
    std::vector<std::string> RowPaths() const
    {
        std::vector<std::string> vPaths;
        for (const auto& sRow : Rows())
            vPaths.push_back(sRow.first);
        return vPaths;
    }
    // Compares addresses, not names: a rule deleted and declared again under the same label counts
    // as shown only if a row holds the new object. Rows that are no CStiProperty, such as plain
    // groups, are passed over.
    bool IsShown(OrlProperty* pProperty) const
    {
        for (const auto& sRow : Rows())
            if (auto* pRow = dynamic_cast<CStiProperty*>(sRow.second))
                for (OrlProperty* pBound : pRow->GetProperties())
                    if (pBound == pProperty)
                        return true;
        return false;
    }
    // The editor's text typed anew, then Ctrl+Return.
    void Apply(const QString& strText)
    {
        // Setting the text also empties the undo history, so after an Apply that cleans the text
        // the cleaning is the one step to undo.
        Editor().setPlainText(strText);
        QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    }
    // Compiles are counted through the redraws asked of the active display; the tests expect one
    // redraw for each compile.
    int Compiles() const { return dvtest::SysApp().ActiveDisplayRedraws(); }

    // The order of these members matters: the services must be in place before m_cDocument builds
    // its model, and members are constructed as declared.
    CModelServicesScope m_cServices;
    CTreeDocument m_cDocument;
    std::unique_ptr<CScriptPane> m_pPane;
};
} // namespace

TEST_F(ScriptPane, WithoutRulesThePaneSaysSoAndShowsTheEditor)
{
    EXPECT_TRUE(m_pPane->isEnabled());
    // The pane is never shown here, so isVisible() would be false for every child. isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_FALSE(Errors().isHidden());
    EXPECT_EQ("No rules configured", Errors().text());
    EXPECT_TRUE(Button("m_pConfigure").isChecked());
    EXPECT_FALSE(Editor().isHidden());
    EXPECT_EQ("Rules (BETA)", m_pPane->windowTitle());
}

TEST_F(ScriptPane, CtrlReturnCompilesTheTextAndShowsEachRuleUnderRules)
{
    Apply("local n = rule('Leaves:Count', 3, 0, 10)\nlocal b = rule_check('Big', true)\n");
    EXPECT_EQ(1, Compiles());
    EXPECT_EQ("local n = rule('Leaves:Count', 3, 0, 10)\nlocal b = rule_check('Big', true)\n",
              Script().GetScript());
    EXPECT_EQ((std::vector<std::string>{"Rules", "Rules:Leaves", "Rules:Leaves:Count", "Rules:Big"}),
              RowPaths());
    // Two rules give four rows, groups included: 0 is "Rules", 1 "Leaves", 2 "Count" and 3 "Big".
    const auto vRows = Rows();
    auto* pCount = dynamic_cast<CStiNumber*>(vRows[2].second);
    ASSERT_NE(nullptr, pCount);
    // The script puts "Rules:" in front of the declared name, so 'Leaves:Count' is found as
    // "Rules:Leaves:Count". The row must hold the script's own property object and no other.
    EXPECT_EQ((std::vector<OrlProperty*>{Script().GetPropertyByDisplayName("Rules:Leaves:Count")}),
              pCount->GetProperties());
    EXPECT_NE(nullptr, dynamic_cast<CStiCheckbox*>(vRows[3].second));
    EXPECT_TRUE(Errors().isHidden());

    // Nothing changed since: Ctrl+Return compiles nothing more.
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(1, Compiles());
}

TEST_F(ScriptPane, EqualDisplayNamesShareOneRowAndNamesWithColonsMakeGroups)
{
    Apply("rule('A', 1, 0, 2)");
    CScrollableToolboxItem* pRow = m_pPane->MakeControl("Rules:A", "", nullptr);
    EXPECT_EQ(pRow, m_pPane->MakeControl("Rules:A", "", nullptr));
    // No rule has this name; the call alone creates the groups. Each colon starts a new level, and
    // the parent chain ends in null above "Top".
    CScrollableToolboxItem* pDeep = m_pPane->MakeControl("Top:Middle:Leaf", "", nullptr);
    ASSERT_NE(nullptr, pDeep->m_pParent);
    EXPECT_EQ("Middle", pDeep->m_pParent->GetName());
    EXPECT_EQ("Top", pDeep->m_pParent->m_pParent->GetName());
    EXPECT_EQ(nullptr, pDeep->m_pParent->m_pParent->m_pParent);
    EXPECT_EQ("Leaf", pDeep->GetName());
}

TEST(ScriptPaneText, NonAsciiBecomesBlanksOutsideQuotedStrings)
{
    // The cases cover text after a comment's dashes, both kinds of quotes, an escaped quote that
    // does not end its string, and a quote never closed, which protects nothing after it.
    const struct
    {
        const char* m_szText;
        const char* m_szClean;
    } aCases[] = {
        {"x = 1 -- caf\xc3\xa9", "x = 1 -- caf "},
        {"s = 'caf\xc3\xa9' .. \"\xc3\xa9\"", "s = 'caf\xc3\xa9' .. \"\xc3\xa9\""},
        {"\xc3\xa9 = 'it\\'s \xc3\xa9'", "  = 'it\\'s \xc3\xa9'"},
        // Outside the basic plane a character is two code units, so two blanks.
        {"a\xf0\x9f\x8c\xb3"
         "b",
         "a  b"},
        {"'unclosed \xc3\xa9", "'unclosed  "},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szText);
        const QString strClean = CScriptPane::CleanScriptText(QString::fromUtf8(sCase.m_szText));
        EXPECT_EQ(QString::fromUtf8(sCase.m_szClean), strClean);
        // Lengths are in UTF-16 units, not bytes: an accented letter of two bytes becomes one
        // blank, so every position in the text stays where it was.
        EXPECT_EQ(QString::fromUtf8(sCase.m_szText).size(), strClean.size());
    }
}

TEST_F(ScriptPane, ACompileCleansTheEditorTextAndCompilesTheCleanedText)
{
    // The literal is split before "e" because a hex escape takes in every hex digit that follows;
    // unsplit, \x9f would swallow the letter.
    Apply(QString::fromUtf8("rule('Gr\xc3\xb6\xc3\x9f"
                            "e', 1, 0, 2) \xc3\xa9"));
    // The name in quotes keeps its letters. Of the two blanks at the end, the first was typed and
    // the second replaces the accented letter.
    EXPECT_EQ(QString::fromUtf8("rule('Gr\xc3\xb6\xc3\x9f"
                                "e', 1, 0, 2)  "),
              Editor().toPlainText());
    EXPECT_EQ("rule('Gr\xc3\xb6\xc3\x9f"
              "e', 1, 0, 2)  ",
              Script().GetScript());
    EXPECT_NE(nullptr, Script().GetPropertyByDisplayName("Rules:Gr\xc3\xb6\xc3\x9f"
                                                         "e"));
    // The cleaning is one edit: one undo brings the text back.
    Editor().undo();
    EXPECT_EQ(QString::fromUtf8("rule('Gr\xc3\xb6\xc3\x9f"
                                "e', 1, 0, 2) \xc3\xa9"),
              Editor().toPlainText());
}

TEST_F(ScriptPane, DisabledStoresTheFlagOnlyAndEnabledCompilesAgain)
{
    Apply("rule('A', 1, 0, 2)");
    ASSERT_EQ(1, Compiles());
    QTest::mouseClick(&Button("m_pDisabled"), Qt::LeftButton);
    EXPECT_FALSE(Script().IsEnabled());
    EXPECT_TRUE(Button("m_pDisabled").isChecked());
    EXPECT_FALSE(Button("m_pEnabled").isChecked());
    // Still 1: switching the rules off compiles nothing.
    EXPECT_EQ(1, Compiles());
    QTest::mouseClick(&Button("m_pEnabled"), Qt::LeftButton);
    EXPECT_TRUE(Script().IsEnabled());
    // Enabling compiles although the text is the same as at the last compile, unlike Ctrl+Return,
    // which skips unchanged text.
    EXPECT_EQ(2, Compiles());
}

TEST_F(ScriptPane, LeavingTheEditorCompilesOnlyAfterAChange)
{
    // The event is sent by hand because an editor that is not shown has no real focus to lose.
    // sendEvent returns after the event is handled, so the count can be read at once.
    const auto LeaveEditor = [this]
    {
        QFocusEvent cOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&Editor(), &cOut);
    };
    // The text the binding put into the editor counts as a change, once.
    LeaveEditor();
    EXPECT_EQ(1, Compiles());
    LeaveEditor();
    EXPECT_EQ(1, Compiles());
    Editor().setPlainText("rule('A', 1, 0, 2)");
    LeaveEditor();
    EXPECT_EQ(2, Compiles());
    EXPECT_EQ("rule('A', 1, 0, 2)", Script().GetScript());
    LeaveEditor();
    EXPECT_EQ(2, Compiles());
}

TEST_F(ScriptPane, ErrorsShowInTheLabelKeepTheTextAndLockTheEditorOpen)
{
    Apply("rule('A', 1, 0, 2)\nrule('B' 1)");
    EXPECT_FALSE(Errors().isHidden());
    EXPECT_EQ(QString::fromStdString(Script().GetErrorText()), Errors().text());
    EXPECT_TRUE(Errors().text().startsWith("line 2:")) << Errors().text().toStdString();
    EXPECT_EQ("rule('A', 1, 0, 2)\nrule('B' 1)", Editor().toPlainText());
    // "Edit Rules" cannot hide the editor while errors are listed.
    QTest::mouseClick(&Button("m_pConfigure"), Qt::LeftButton);
    // A click on a checkable button normally flips it, so being still checked shows that the pane
    // kept it down.
    EXPECT_TRUE(Button("m_pConfigure").isChecked());
    EXPECT_FALSE(Editor().isHidden());

    // Mended, the errors go and the editor can be hidden.
    Apply("rule('A', 1, 0, 2)");
    EXPECT_TRUE(Errors().isHidden());
    QTest::mouseClick(&Button("m_pConfigure"), Qt::LeftButton);
    EXPECT_FALSE(Button("m_pConfigure").isChecked());
    EXPECT_TRUE(Editor().isHidden());
    QTest::mouseClick(&Button("m_pConfigure"), Qt::LeftButton);
    EXPECT_FALSE(Editor().isHidden());
}

TEST_F(ScriptPane, RowsLetGoOfRulesBeforeACompileOrAResetDeletesThem)
{
    Apply("rule('A', 1, 0, 5)\nrule('B', 2, 0, 5)");
    // Shows that IsShown does find a bound rule; without this the empty list at the end would
    // prove nothing.
    ASSERT_TRUE(IsShown(Script().GetPropertyByDisplayName("Rules:B")));
    // B is no longer declared: the compile deletes it.
    Apply("rule('A', 1, 0, 5)");
    EXPECT_EQ(nullptr, Script().GetPropertyByDisplayName("Rules:B"));
    EXPECT_EQ((std::vector<std::string>{"Rules", "Rules:A"}), RowPaths());

    OrlProperty* pA = Script().GetPropertyByDisplayName("Rules:A");
    ASSERT_NE(nullptr, pA);
    // Moves the value away from the declared 1, so that reading 1.0 after the reset means
    // something.
    pA->SetAsDouble(4.0);
    QTest::mouseClick(&Button("m_pReset"), Qt::LeftButton);
    // Looked up again, because the reset may have deleted the object pA points to.
    OrlProperty* pReset = Script().GetPropertyByDisplayName("Rules:A");
    ASSERT_NE(nullptr, pReset);
    EXPECT_DOUBLE_EQ(1.0, pReset->GetAsDouble());
    EXPECT_TRUE(IsShown(pReset));
    EXPECT_EQ((std::vector<std::string>{"Rules", "Rules:A"}), RowPaths());
    // Covers both compiles and the reset. The message is evaluated only on failure, so front() is
    // not called on an empty list.
    EXPECT_TRUE(Script().m_vDeletedWhileShown.empty()) << Script().m_vDeletedWhileShown.front();
}

TEST_F(ScriptPane, UnboundThePaneIsDisabledAndEmptyAndCompilesNothing)
{
    Apply("rule('A', 1, 0, 2)");
    // As when the last tree window goes: no active document, and the pane unbound.
    dvtest::SysApp().SetActiveDisplaySystem(nullptr);
    m_pPane->SetTreeModel(nullptr);
    EXPECT_FALSE(m_pPane->isEnabled());
    EXPECT_TRUE(Editor().toPlainText().isEmpty());
    EXPECT_TRUE(Toolbox().GetItems().empty());
    // Taken after the unbinding, so only the two direct calls below could raise it.
    const int nBefore = Compiles();
    m_pPane->Compile();
    m_pPane->ResetRules();
    EXPECT_EQ(nBefore, Compiles());

    // Bound again, it shows the script's text and its rules.
    dvtest::SysApp().SetActiveDisplaySystem(&m_cDocument);
    m_pPane->SetTreeModel(&m_cDocument.GetModel());
    // The text comes back from the script, which lives in the document's model and outlasts the
    // unbinding.
    EXPECT_EQ("rule('A', 1, 0, 2)", Editor().toPlainText());
    EXPECT_EQ((std::vector<std::string>{"Rules", "Rules:A"}), RowPaths());
}

TEST_F(ScriptPane, TheEditorsTextIsNeverCompiledIntoAnotherDocumentsScript)
{
    Apply("rule('A', 1, 0, 2)");
    // Another document becomes the active one while the pane still shows the first one's script.
    CTreeDocument cOther;
    auto* pOther = dynamic_cast<CRuleScript*>(cOther.GetModel().GetRuleScript());
    ASSERT_NE(nullptr, pOther);
    // Compiled directly on the script, past the pane, so the other document has a rule of its own
    // that a stray compile or reset would disturb.
    pOther->Compile("rule('B', 1, 0, 2)");
    dvtest::SysApp().SetActiveDisplaySystem(&cOther);
    Apply("rule('C', 1, 0, 2)");
    QTest::mouseClick(&Button("m_pReset"), Qt::LeftButton);
    // Neither Ctrl+Return nor the reset took effect: the pane's model is not the active one, so
    // 'C' stays in the editor as a pending edit.
    EXPECT_EQ("rule('B', 1, 0, 2)", pOther->GetScript());
    EXPECT_NE(nullptr, pOther->GetPropertyByDisplayName("Rules:B"));
    EXPECT_EQ("rule('A', 1, 0, 2)", Script().GetScript());

    // Bound to the other document, the edit not compiled yet goes to the script it was made for.
    m_pPane->SetTreeModel(&cOther.GetModel());
    // Binding to another model first compiles the pending 'C' into the script being left, although
    // its document is not the active one.
    EXPECT_EQ("rule('C', 1, 0, 2)", Script().GetScript());
    EXPECT_EQ("rule('B', 1, 0, 2)", pOther->GetScript());
    EXPECT_EQ("rule('B', 1, 0, 2)", Editor().toPlainText());
    EXPECT_EQ((std::vector<std::string>{"Rules", "Rules:B"}), RowPaths());
    // Bound back without an edit, nothing is compiled into either.
    dvtest::SysApp().SetActiveDisplaySystem(&m_cDocument);
    // cOther is destroyed at the end of this body, before TearDown, so by then neither the pane
    // nor the active display may refer to it.
    m_pPane->SetTreeModel(&m_cDocument.GetModel());
    EXPECT_EQ("rule('B', 1, 0, 2)", pOther->GetScript());
    EXPECT_EQ("rule('C', 1, 0, 2)", Editor().toPlainText());
    m_pPane->SetTreeModel(nullptr);
}

TEST_F(ScriptPane, HelpOpensTheAddressOfItsSettingOrTheInstalledPage)
{
    QTest::mouseClick(&Button("m_pHelp"), Qt::LeftButton);
    // Set between two clicks on the same pane: the address is read at each click, not once when
    // the pane is made.
    QSettings().setValue(CScriptPane::c_pszHelpKey, "https://example.org/rules");
    QTest::mouseClick(&Button("m_pHelp"), Qt::LeftButton);
    const std::vector<std::string> vUrls = dvtest::SysApp().OpenedUrls();
    ASSERT_EQ(2u, vUrls.size());
    const QUrl cDefault(QString::fromStdString(vUrls[0]));
    EXPECT_TRUE(cDefault.isLocalFile());
    EXPECT_TRUE(cDefault.toLocalFile().endsWith("/app_data/Docs/rule-scripts.html")) << vUrls[0];
    EXPECT_EQ("https://example.org/rules", vUrls[1]);
}
