/*
 * Edits the rule script of the bound tree model and shows a row for its visible properties. Text
 * changes only raise m_bScriptChanged; losing the focus, the editor's Apply signal and the enable
 * buttons lead to CompileInto, which compiles when that flag is set and then rebuilds the rows,
 * the error text and the view. The rows hold plain pointers to properties that a compile or reset
 * can delete, so they are cleared first and refilled afterwards. SetTreeModel binds a model, and
 * ActiveRuleScript keeps the pane from acting on another document's script while one is bound.
 */
#include "ui/script/CScriptPane.h"

#include "ui/properties/CPropertyPage.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiProperty.h"
#include "ui/script/CLuaHighlighter.h"
#include "ui/script/Ui_CScriptPane.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/CCodeEdit.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "script/CRuleScript.h"

#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextCursor>
#include <QUrl>

#include <vector>

// Settings key whose value, if present, replaces the local help page as the address that Help
// opens.
const char* const CScriptPane::c_pszHelpKey = "urls/rulescripts";

namespace
{
// The help page of the data folder.
const char* const c_pszHelpPage = "/../app_data/Docs/rule-scripts.html";
} // namespace

CScriptPane::CScriptPane(QWidget* pParent) : QDockWidget(pParent), m_pUi(std::make_unique<Ui_CScriptPane>())
{
    setObjectName("dockScriptPane");
    // Has to come first: the page, the highlighter and the connections use the widgets it creates.
    m_pUi->setupUi(this);
    m_pPage = std::make_unique<CPropertyPage>(m_pUi->m_pToolbox, true, true);
    // The text document becomes the highlighter's parent and deletes it, so no pointer is kept.
    new CLuaHighlighter(m_pUi->m_pScript->document());
    RefillProperties();
    UpdateScriptErrors();

    CScrollableToolbox* pToolbox = m_pUi->m_pToolbox;
    pToolbox->m_bShowMenuButtons = false;
    pToolbox->m_bNameInteraction = false;
    m_pUi->m_pSplitter->setSizes({300, 200});
    m_pUi->m_pScript->installEventFilter(this);
    // Two average characters per tab: at an average width of 7 pixels the stops are 14 apart.
    m_pUi->m_pScript->setTabStopDistance(2.0 * QFontMetricsF(m_pUi->m_pScript->font()).averageCharWidth());

    connect(m_pUi->m_pConfigure, &QPushButton::clicked, this, &CScriptPane::Configure);
    connect(m_pUi->m_pHelp, &QPushButton::clicked, this, &CScriptPane::Help);
    connect(m_pUi->m_pScript, &CCodeEdit::Apply, this, &CScriptPane::Compile);
    connect(m_pUi->m_pDisabled, &QPushButton::clicked, this, &CScriptPane::Compile);
    connect(m_pUi->m_pEnabled, &QPushButton::clicked, this, &CScriptPane::Enabled);
    connect(m_pUi->m_pScript, &CCodeEdit::textChanged, this, &CScriptPane::ScriptChanged);
    connect(m_pUi->m_pReset, &QPushButton::clicked, this, &CScriptPane::ResetRules);
    // Stays disabled until SetTreeModel binds a model.
    setEnabled(false);
}

CScriptPane::~CScriptPane() = default;

// Null is an ordinary result, and callers have to check for it: no application, no active tree
// document, a document other than the bound one, or a script of another type. While no model is
// bound, the active document's script is returned without the comparison.
CRuleScript* CScriptPane::ActiveRuleScript() const
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    auto* pDocument =
        pApp != nullptr ? dynamic_cast<CTreeDocument*>(pApp->GetActiveDisplaySystem()) : nullptr;
    if (pDocument == nullptr)
        return nullptr;
    // The editor and the rows belong to the bound model: another document's script is never compiled
    // from them (a tab switched by a key activates the next document before the editor loses the focus).
    if (m_pModel != nullptr && &pDocument->GetModel() != m_pModel)
        return nullptr;
    return dynamic_cast<CRuleScript*>(pDocument->GetModel().GetRuleScript());
}

// Blanks every character above 127 outside string literals. Each 16-bit unit is replaced by one
// blank, so the length and all offsets stay the same; a character stored as two units becomes two
// blanks.
QString CScriptPane::CleanScriptText(const QString& strText)
{
    QString strClean = strText;
    for (QChar& rChar : strClean)
        if (rChar.unicode() > 127)
            rChar = QLatin1Char(' ');
    // The literals are searched in the original text and copied back over the blanked copy at the
    // same offsets, so an accented letter survives between quotes and turns into a blank in a
    // comment outside them.
    QRegularExpressionMatchIterator it = CLuaHighlighter::StringLiteralPattern().globalMatch(strText);
    while (it.hasNext())
    {
        const QRegularExpressionMatch cMatch = it.next();
        strClean.replace(cMatch.capturedStart(), cMatch.capturedLength(), cMatch.captured(0));
    }
    return strClean;
}

// Call it before anything that may delete rules.
void CScriptPane::ClearRows()
{
    m_pPage->ClearItems();
    m_pUi->m_pToolbox->Clear();
}

void CScriptPane::Compile()
{
    CompileInto(ActiveRuleScript());
}

// Takes the script as an argument so that SetTreeModel can still compile into the model it is
// leaving. The flag must be set for a compile; otherwise only the enabled state is passed on.
void CScriptPane::CompileInto(CRuleScript* pScript)
{
    if (pScript == nullptr)
        return;
    CCodeEdit* pEditor = m_pUi->m_pScript;
    const QString strText = pEditor->toPlainText();
    const QString strClean = CleanScriptText(strText);
    if (strClean != strText)
    {
        // In one edit that can be undone, the cursor where it was (the length is the same).
        QTextCursor cCursor = pEditor->textCursor();
        const int nAnchor = cCursor.anchor();
        const int nPosition = cCursor.position();
        cCursor.select(QTextCursor::Document);
        cCursor.insertText(strClean);
        cCursor.setPosition(nAnchor);
        cCursor.setPosition(nPosition, QTextCursor::KeepAnchor);
        pEditor->setTextCursor(cCursor);
        m_bScriptChanged = true;
    }
    // Written even when the text has not changed, which is how the Disabled button takes effect
    // without a compile.
    pScript->SetEnabled(m_pUi->m_pEnabled->isChecked());
    if (!m_bScriptChanged)
        return;
    // The compile deletes the rules the script no longer declares: no row may still point at them.
    ClearRows();
    pScript->Compile(strClean.toUtf8().toStdString());
    // The rows come before the errors, because UpdateScriptErrors looks at whether the toolbox is
    // empty.
    RefillProperties();
    UpdateScriptErrors();
    if (CTreeModel* pModel = pScript->GetModel())
        pModel->RunScript();
    RedrawActiveView();
    // Lowered at the end, so that putting the cleaned text into the editor above does not cause
    // another compile at the next loss of focus.
    m_bScriptChanged = false;
}

bool CScriptPane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pUi->m_pScript && pEvent->type() == QEvent::FocusOut)
        Compile();
    // The event is only observed; the editor still has to handle its own loss of focus.
    return false;
}

// The set sorts the messages and drops duplicates; they are shown one per line. The text is stored
// before Configure runs, since Configure reads it to decide whether the editor may be hidden.
void CScriptPane::UpdateScriptErrors()
{
    const CRuleScript* pScript = ActiveRuleScript();
    std::set<std::string> setErrors;
    if (pScript != nullptr)
        setErrors = pScript->GetErrors();
    // The hint needs an enabled pane, so SetTreeModel sets the enabled state before it calls this.
    if (setErrors.empty() && isEnabled() && m_pUi->m_pToolbox->GetItems().empty())
        setErrors.insert("No rules configured");
    std::string strJoined;
    for (const std::string& strError : setErrors)
        strJoined += (strJoined.empty() ? "" : "\n") + strError;
    m_pUi->m_pErrors->setVisible(!setErrors.empty());
    m_pUi->m_pErrors->setText(QString::fromStdString(strJoined));
    if (!strJoined.empty())
        m_pUi->m_pConfigure->setChecked(true);
    Configure();
}

void CScriptPane::Configure()
{
    // While an error is shown the editor cannot be folded away: the button is checked again and
    // the editor's visibility is left alone.
    if (!m_pUi->m_pConfigure->isChecked() && !m_pUi->m_pErrors->text().isEmpty())
    {
        m_pUi->m_pConfigure->setChecked(true);
        return;
    }
    m_pUi->m_pScript->setVisible(m_pUi->m_pConfigure->isChecked());
}

// Rebuilds the rows from scratch; with no active script the toolbox simply stays empty.
void CScriptPane::RefillProperties()
{
    ClearRows();
    CRuleScript* pScript = ActiveRuleScript();
    if (pScript == nullptr)
        return;
    std::vector<OrlProperty*> vProperties;
    pScript->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        if (pProperty == nullptr || !pScript->IsPropertyVisible(pProperty))
            continue;
        auto* pRow = dynamic_cast<CStiProperty*>(MakeControl(pProperty->GetDisplayName(), "", pProperty));
        if (pRow == nullptr)
            continue;
        // The new property is added to the row's present list, so whatever MakeControl has already
        // bound remains.
        std::vector<OrlProperty*> vBound = pRow->GetProperties();
        vBound.push_back(pProperty);
        pRow->SetProperties(vBound);
    }
    m_pUi->m_pToolbox->UpdateAllControls();
}

void CScriptPane::UpdateAllControls()
{
    m_pUi->m_pToolbox->UpdateAllControls();
    UpdateScriptErrors();
}

CScrollableToolboxItem* CScriptPane::MakeControl(const std::string& strName, const std::string& strSecondary,
                                                 OrlProperty* pProperty)
{
    return m_pPage->MakeControl(strName, strSecondary, pProperty);
}

// The signal also comes from setPlainText and clear, so the flag says that the text was touched,
// not that the user typed.
void CScriptPane::ScriptChanged()
{
    m_bScriptChanged = true;
}

void CScriptPane::Enabled()
{
    // The text may be unchanged, and without the flag CompileInto would stop right after
    // SetEnabled.
    m_bScriptChanged = true;
    Compile();
}

// Deletes the script's properties and compiles the editor's present text again, including edits
// not compiled before.
void CScriptPane::ResetRules()
{
    CRuleScript* pScript = ActiveRuleScript();
    if (pScript == nullptr)
        return;
    // The rows let go of the rules before the rules go.
    ClearRows();
    // The pointers are collected first, so the loop does not walk the script's own list while
    // deleting from it.
    std::vector<OrlProperty*> vProperties;
    pScript->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
        pScript->DeleteProperty(pProperty);
    // Forces the compile even if the text is the same as last time.
    m_bScriptChanged = true;
    RefillProperties();
    Compile();
    if (CTreeModel* pModel = pScript->GetModel())
        pModel->Invalidate();
    RedrawActiveView();
}

void CScriptPane::SetTreeModel(CTreeModel* pModel)
{
    // An edit not compiled yet stays with the model it was made for when another one is bound (the
    // owner unbinds a model before it goes, so a bound model is alive here).
    if (pModel != nullptr && m_pModel != nullptr && pModel != m_pModel && m_bScriptChanged)
    {
        // The flag alone is no proof of an edit, since filling the editor below raises it too;
        // comparing the cleaned text with the stored script avoids a needless compile. This has to
        // happen while the editor still holds the old model's text.
        auto* pLeft = dynamic_cast<CRuleScript*>(m_pModel->GetRuleScript());
        if (pLeft != nullptr &&
            CleanScriptText(m_pUi->m_pScript->toPlainText()).toUtf8().toStdString() != pLeft->GetScript())
            CompileInto(pLeft);
    }
    // Set before the refill below, because ActiveRuleScript compares the active document with it.
    m_pModel = pModel;
    const CRuleScript* pScript =
        pModel != nullptr ? dynamic_cast<const CRuleScript*>(pModel->GetRuleScript()) : nullptr;
    if (pModel != nullptr)
    {
        setEnabled(true);
        m_pUi->m_pScript->setPlainText(pScript != nullptr ? QString::fromUtf8(pScript->GetScript().c_str())
                                                          : QString());
        // A model without a rule script shows an empty editor and counts as enabled.
        const bool bEnabled = pScript == nullptr || pScript->IsEnabled();
        m_pUi->m_pEnabled->setChecked(bEnabled);
        m_pUi->m_pDisabled->setChecked(!bEnabled);
    }
    else
    {
        setEnabled(false);
        m_pUi->m_pScript->clear();
    }
    RefillProperties();
    UpdateScriptErrors();
}

void CScriptPane::Help()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    // cleanPath resolves the ".." by dropping the last part of the program path: "/opt/tool/bin"
    // gives "/opt/tool/app_data/Docs/rule-scripts.html", which then becomes a file URL.
    const QString strDefault =
        QUrl::fromLocalFile(QDir::cleanPath(QString::fromStdString(pApp->GetExePath()) + c_pszHelpPage))
            .toString();
    pApp->OpenURLInNativeBrowser(QSettings().value(c_pszHelpKey, strDefault).toString().toStdString());
}
