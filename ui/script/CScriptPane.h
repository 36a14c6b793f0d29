#pragma once
// CScriptPane: the dock in which the user edits the rule script of the active model and sets the values
// of its rules. A toolbar ("Edit Rules" shows the editor, "Disabled"/"Enabled", "Reset to defaults",
// "Help"), a label listing the script's errors, and a splitter with the Lua code editor above a toolbox
// with one row per rule the script declares ("Rules:" + the rule's name, so every rule sits under a
// Rules group, and a ':' in a rule's name adds further groups).
//
// The pane works on the rule script of the active display system when that is a tree document, asked
// anew for every action; SetTreeModel binds the pane (enabled, the script's text in the editor) or
// unbinds it. The script is compiled on Ctrl+Return, when the editor loses the focus and on "Enabled",
// each only when the text changed since the last compile (or "Enabled" or the reset asked for one).
// Before a compile, characters above 127 outside quoted string literals become blanks in the editor.
//
// The rows are bound to the script's rule properties, which a compile or a reset may delete: the rows
// are always unbound and cleared before the rules change, and refilled after.
//
// Threading: GUI thread only.

#include <QDockWidget>

#include <memory>
#include <string>

class CPropertyPage;
class CRuleScript;
class CScrollableToolboxItem;
class CTreeModel;
class OrlProperty;
class Ui_CScriptPane;

class CScriptPane : public QDockWidget
{
    Q_OBJECT

public:
    // The settings key of the rule script help page's address; by default the page of the data folder.
    static const char* const c_pszHelpKey;

    // Builds the pane disabled.
    explicit CScriptPane(QWidget* pParent = nullptr);
    ~CScriptPane() override;

    // Binds the pane to the model (enabled, with its script's text and enabled flag) or, for null,
    // unbinds it (disabled, empty); then refills the rows and the errors. An edit of the model bound
    // before, not compiled yet, is compiled into that model's script first when another model is bound.
    void SetTreeModel(CTreeModel* pModel);
    // The model last bound, for its owner to unbind before the model goes; null when none. While the pane
    // is bound it acts only when the active document is that model's.
    CTreeModel* GetTreeModel() const { return m_pModel; }
    // Rebuilds the rule rows from the active rule script, in the order the script declares its rules.
    void RefillProperties();
    // Shows the active rule script's errors ("No rules configured" for a pane without rules or errors).
    void UpdateScriptErrors();
    // Refreshes every row from its properties, then the errors.
    void UpdateAllControls();
    // The row for a ':'-separated display name, made (with its group rows) when missing.
    CScrollableToolboxItem* MakeControl(const std::string& strName, const std::string& strSecondary,
                                        OrlProperty* pProperty);
    // A focus-out of the editor compiles a changed script; nothing is consumed.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    // The text with every UTF-16 unit above 127 outside quoted string literals turned into a blank, the
    // length unchanged.
    static QString CleanScriptText(const QString& strText);

public slots:
    void Configure();
    void Compile();
    void Help();
    void ScriptChanged();
    void Enabled();
    void ResetRules();

private:
    // The rule script of the active tree document; null without one, and while the pane is bound to
    // another model.
    CRuleScript* ActiveRuleScript() const;
    // Compile's work on the given script (none: nothing).
    void CompileInto(CRuleScript* pScript);
    // Unbinds and recycles every row.
    void ClearRows();

    std::unique_ptr<Ui_CScriptPane> m_pUi;
    bool m_bScriptChanged = true;
    // The name-to-row map and the choice of row kinds; the rows belong to the toolbox's cache.
    std::unique_ptr<CPropertyPage> m_pPage;
    CTreeModel* m_pModel = nullptr;
};
