/*
 * Builds the dock's widgets and answers its buttons. The constructor creates the ribbon, filter
 * area, toolbox, start panel and free-hand placeholder, and then stacks them in one vertical
 * layout. Name and mode edits act on the shown containers and the application object, while most
 * start panel buttons pass a command or an address to the host. Host and application object may
 * both be missing, so the slots test for them before use.
 */
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CPropertyPage.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/FormBuilder.h"

#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// The result ends in a slash, so callers append a bare file name. Without an application object
// the part before "/../app_data/" is empty.
QString DataFolder(const char* pFolder)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return QString::fromStdString(pApp != nullptr ? pApp->GetExePath() : std::string()) +
           QStringLiteral("/../app_data/") + QString::fromLatin1(pFolder) + QLatin1Char('/');
}

// The dock's body: it asks the main window for the room a bare page of rows asks for, whatever its
// start panel and ribbon would like, so that the window lays its docks out the same way whichever panel
// shows; the panels fit themselves into what they get.
class CBarBody : public QWidget
{
public:
    explicit CBarBody(QWidget* pParent) : QWidget(pParent) {}
    QSize sizeHint() const override { return m_cHint; }
    QSize minimumSizeHint() const override { return m_cMinimum; }

    // Both sizes are invalid until the constructor fills them from the toolbox.
    QSize m_cHint;
    QSize m_cMinimum;
};

// One button of the start panel.
struct SStartButton
{
    int m_nRow;
    int m_nColumn;
    // A span of -1 stretches the button to the grid's right edge.
    int m_nColumnSpan;
    const char* m_pText;
    const char* m_pIcon;
    // Holding the slot as a member pointer lets one loop connect all buttons of a table.
    void (CPropertyBar::*m_pSlot)();
};
} // namespace

CPropertyBar::CPropertyBar(QWidget* pParent) : QDockWidget(pParent)
{
    setObjectName("dockPropertyBar");
    setWindowTitle(tr("Properties"));
    resize(400, 500);
    setFocusPolicy(Qt::StrongFocus);
    auto* pMain = new CBarBody(this);
    pMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pMain->setContentsMargins(3, 0, 3, 0);
    auto* pLayout = new QVBoxLayout(pMain);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // The layout must not put size limits of its own on the body, which answers with the hints
    // stored in it.
    pLayout->setSizeConstraint(QLayout::SetNoConstraint);
    setWidget(pMain);

    BuildRibbon(pMain);
    m_pButtonGroup = new QButtonGroup(this);
    m_pButtonGroup->setExclusive(true);
    BuildFilterArea(pMain);

    m_pToolbox = new CScrollableToolbox(pMain);
    // The hints are copied once, from the toolbox before its page is attached, so rows added later
    // do not change what the dock asks for.
    pMain->m_cHint = m_pToolbox->sizeHint();
    pMain->m_cMinimum = m_pToolbox->minimumSizeHint();
    m_pToolbox->setObjectName("Toolbox");
    m_pToolbox->setFrameStyle(0);
    // With the vertical policy Ignored the toolbox takes the height it is given, whatever its size
    // hint says.
    m_pToolbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_pPage = std::make_unique<CPropertyPage>(m_pToolbox, true, true);
    BuildStartPanel(pMain);
    // An empty placeholder holds the place in the layout until SetFreehandWidget swaps in the real
    // panel.
    m_pFreehandWidget = dvforms::NewNamed<QWidget>(pMain, "Freehand");
    m_pFreehandWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pFreehandWidget->hide();

    // The order of these calls is the order from top to bottom. addWidget also moves the ribbon,
    // created as a child of the dock, under the body.
    pLayout->addWidget(m_pRibbon, 0);
    pLayout->addWidget(m_pFilterArea, 0);
    pLayout->addWidget(m_pSimpleWidget, 0);
    pLayout->addWidget(m_pToolbox, 1);
    pLayout->addWidget(m_pFreehandWidget, 1);
    m_pToolbox->hide();
    // Just these two groups start disabled; the buttons under "File" and "Help" work from the
    // start.
    m_pEditGroup->setEnabled(false);
    m_pActionsGroup->setEnabled(false);
    LoadFavorites();
}

// Defined here and not in the header because the unique_ptr needs the complete CPropertyPage to
// delete it, and the header only declares that class.
CPropertyBar::~CPropertyBar() = default;

// Swaps the current panel for the given one in the same place of the layout and deletes the old
// one. A null widget changes nothing, so the bar always has a panel once constructed. Pointers to
// the previous panel are invalid after the call.
void CPropertyBar::SetFreehandWidget(QWidget* pWidget)
{
    if (pWidget == nullptr)
        return;
    // The cast holds because the constructor gives the body a QVBoxLayout.
    auto* pLayout = static_cast<QVBoxLayout*>(widget()->layout());
    pWidget->setParent(widget());
    pWidget->setObjectName("Freehand");
    // setParent hides a widget, so the visibility has to be set explicitly, and it must be read
    // from the old panel before that one is deleted.
    pWidget->setVisible(m_pFreehandWidget->isVisible());
    // The layout hands back the old widget's item, and it is ours to delete.
    delete pLayout->replaceWidget(m_pFreehandWidget, pWidget);
    delete m_pFreehandWidget;
    m_pFreehandWidget = pWidget;
}

void CPropertyBar::BuildRibbon(QWidget* pMain)
{
    m_pRibbon = dvforms::NewNamed<QWidget>(this, "Ribbon");
    m_pRibbon->setContentsMargins(0, 0, 0, 0);
    m_pRibbon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* pRibbonLayout = new QHBoxLayout(m_pRibbon);
    pRibbonLayout->setContentsMargins(4, 4, 4, 4);
    pRibbonLayout->setSpacing(4);
    m_pNameEdit = new QLineEdit(m_pRibbon);
    pRibbonLayout->addWidget(m_pNameEdit);
    // editingFinished comes on Return and also when the field loses focus, so the slot has to cope
    // with calls where nothing was edited.
    connect(m_pNameEdit, &QLineEdit::editingFinished, this, &CPropertyBar::SlotNameChanged);
    auto* pModes = new QHBoxLayout();
    pModes->setContentsMargins(0, 0, 0, 0);
    pModes->setSpacing(1);
    pRibbonLayout->addLayout(pModes);
    const QString strIcons = DataFolder("Tree Window ToolBar");
    // Builds one mode button and adds it to the row, so the calls below fix the order from left to
    // right. The lambda captures locals by reference and must not outlive this function.
    auto fnMode = [&](const char* pText, const char* pName, const char* pIcon, const char* pTip)
    {
        auto* pButton = dvforms::Named(new QPushButton(QString::fromLatin1(pText), m_pRibbon), pName);
        pButton->setIcon(QIcon(strIcons + QString::fromLatin1(pIcon)));
        pButton->setToolTip(QString::fromLatin1(pTip));
        pButton->setFlat(true);
        // A click toggles a checkable button by itself before the slot runs; SlotEditModeChanged
        // then sets the state of all three.
        pButton->setCheckable(true);
        pButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Tab is the edit modes' key: the dock's buttons never hold the focus that would take it.
        pButton->setFocusPolicy(Qt::NoFocus);
        connect(pButton, &QPushButton::clicked, this, &CPropertyBar::SlotEditModeChanged);
        pModes->addWidget(pButton);
        return pButton;
    };
    m_pGeneratorButton =
        fnMode("Generator", "LeftRibbon", "generator_mode_icon.png",
               "All property edits apply to the selected generator(s).  This mode affects all of the "
               "individuals nodes\n"
               "created by the generator(s) and allows parent curve editing.\n\nHot key: Tab");
    m_pNodeButton = fnMode(
        "Node", "MiddleRibbon", "node_edit_icon.png",
        "All property edits apply to the selected node(s).  Property edits in this mode are offsets to the\n"
        "the value computed by the generator and should be used for fine tuning only.\n\nHot key: Tab");
    m_pFreehandButton =
        fnMode("Freehand", "RightRibbon", "Freehand_mode_icon.png",
               "Use the freehand tools to shape and edit individual nodes manually.\n\nHot key: Tab");
    m_pRibbon->hide();
    (void)pMain;
}

void CPropertyBar::ShowNameText(const QString& strText)
{
    m_pNameEdit->setText(strText);
    m_pNameEdit->setCursorPosition(0);
}

void CPropertyBar::BuildFilterArea(QWidget* pMain)
{
    m_pFilterArea = new QWidget(pMain);
    m_pFilterArea->setContentsMargins(0, 0, 0, 0);
    auto* pAreaLayout = new QVBoxLayout(m_pFilterArea);
    pAreaLayout->setContentsMargins(0, 0, 0, 0);
    pAreaLayout->setSpacing(0);
    // The flow layout starts empty; the tab buttons belong above the search row, hence its place
    // as the first entry.
    m_pFlowLayout = new CFlowLayout(2, 2, 2);
    pAreaLayout->addLayout(m_pFlowLayout);
    auto* pSearchRow = new QHBoxLayout();
    pSearchRow->setContentsMargins(2, 2, 2, 2);
    pSearchRow->setSpacing(0);
    pAreaLayout->addLayout(pSearchRow);
    m_pFilterString = new QLineEdit(this);
    m_pFilterString->setPlaceholderText(QStringLiteral("Search properties..."));
    m_pFilterString->setObjectName("m_pFilterString");
    // textEdited fires for the user's typing but not for setText() or clear(), so code can change
    // the field without starting a new filter run.
    connect(m_pFilterString, &QLineEdit::textEdited, this, &CPropertyBar::SlotFilterChanged);
    auto* pIcon = dvforms::NewNamed<QLabel>(m_pFilterString, "FilterIcon");
    // The icon lies over the field's left end: it paints no background of its own over the field, and the
    // text starts after it.
    pIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    // The label sits in no layout, so it must be given its size here before its width is used: an
    // icon 16 wide gives a left text margin of 18.
    pIcon->adjustSize();
    m_pFilterString->setTextMargins(pIcon->width() + 2, 0, 0, 0);
    m_pClearButton = dvforms::NewNamed<QToolButton>(pMain, "pClearFilterString");
    m_pClearButton->setFocusPolicy(Qt::NoFocus);
    m_pClearButton->setText(QStringLiteral("x"));
    m_pClearButton->setToolTip(QStringLiteral("Clear the search"));
    connect(m_pClearButton, &QToolButton::clicked, this, &CPropertyBar::ClearFilter);
    pSearchRow->addWidget(m_pFilterString);
    pSearchRow->addWidget(m_pClearButton);
    m_pFilterArea->hide();
}

// Builds the panel from tables of buttons. Only the "Edit" and "Actions" groups are kept in
// members, because they are the ones switched on and off.
void CPropertyBar::BuildStartPanel(QWidget* pMain)
{
    m_pSimpleWidget = dvforms::NewNamed<QWidget>(pMain, "SimpleWidget");
    m_pSimpleWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pSimpleWidget->setContentsMargins(0, 0, 0, 0);
    auto* pLayout = new QVBoxLayout(m_pSimpleWidget);
    const QString strIcons = DataFolder("Property Bar");
    // Makes one titled group from its table and appends it to the panel, so groups appear in the
    // order of the calls. All buttons share one object name, so a lookup by name cannot tell them
    // apart.
    auto fnGroup = [&](const char* pTitle, std::initializer_list<SStartButton> lButtons)
    {
        auto* pGroup = new QGroupBox(QString::fromLatin1(pTitle), m_pSimpleWidget);
        auto* pGrid = new QGridLayout(pGroup);
        for (const SStartButton& sButton : lButtons)
        {
            auto* pButton = dvforms::Named(new QPushButton(QString::fromLatin1(sButton.m_pText), pGroup),
                                           "SimpleModeButton");
            pButton->setFocusPolicy(Qt::NoFocus);
            pButton->setIconSize(QSize(22, 25));
            pButton->setIcon(QIcon(strIcons + QString::fromLatin1(sButton.m_pIcon)));
            connect(pButton, &QPushButton::clicked, this, sButton.m_pSlot);
            pGrid->addWidget(pButton, sButton.m_nRow, sButton.m_nColumn, 1, sButton.m_nColumnSpan);
        }
        pLayout->addWidget(pGroup);
        return pGroup;
    };
    m_pEditGroup = fnGroup(
        "Edit",
        {{0, 0, 1, "Wind", "unselected_fan.png", &CPropertyBar::SlotEditWindProperties},
         {0, 1, 1, "Lighting", "unselected_light.png", &CPropertyBar::SlotEditLightProperties},
         {1, 0, 1, "Global properties", "unselected_tree.png", &CPropertyBar::SlotEditModelProperties},
         {1, 1, 1, "Window properties", "unselected_window.png", &CPropertyBar::SlotEditWindowProperties}});
    m_pActionsGroup = fnGroup(
        "Actions", {{0, 0, 1, "Wind wizard...", "unselected_wind_wizard.png", &CPropertyBar::SlotWindWizard},
                    {0, 1, 1, "Compute AO", "unselected_ao.png", &CPropertyBar::SlotAO},
                    {1, 0, 1, "Randomize", "unselected_randomize.png", &CPropertyBar::SlotRandomize},
                    {1, 1, 1, "Export...", "unselected_export.png", &CPropertyBar::SlotExport}});
    fnGroup("File",
            {{0, 0, 1, "New...", "unselected_new.png", &CPropertyBar::SlotNew},
             {0, 1, 1, "Open...", "unselected_open.png", &CPropertyBar::SlotOpen},
             {2, 0, -1, "Browse samples...", "unselected_browse.png", &CPropertyBar::SlotBrowseSamples}});
    // A new entry needs a free row and column, an icon file in the "Property Bar" folder and a
    // slot of this class without parameters.
    fnGroup("Help",
            {{0, 0, 1, "Documentation...", "unselected_documentation.png", &CPropertyBar::SlotDocumentation},
             {0, 1, 1, "Video tutorials...", "unselected_video_tutorials.png",
              &CPropertyBar::SlotSimpleVideoTutorials},
             {2, 0, 1, "Forum...", "unselected_forum.png", &CPropertyBar::SlotForum},
             {2, 1, 1, "Shop for models...", "unselected_shop.png", &CPropertyBar::SlotShop}});
    // The spacer takes the height left over and keeps the groups together at the top.
    pLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void CPropertyBar::UpdateFreehandGUI()
{
    if (m_pFreehandWidget == nullptr)
        return;
    // A panel without the slot, such as the placeholder, is just repainted.
    if (!InvokeFreehandSlot(m_pFreehandWidget, "UpdateGUI"))
        m_pFreehandWidget->update();
}

bool CPropertyBar::InvokeFreehandSlot(QWidget* pPanel, const char* pszSlot)
{
    // The panel is made above the bar (the editing tools); a slot it does not have is not called, so
    // that the bar's own placeholder needs none.
    const QByteArray strSignature = QByteArray(pszSlot) + "()";
    // The lookup needs the full signature, "UpdateGUI()" for the name "UpdateGUI", whereas
    // invokeMethod takes the bare name. Testing first also avoids the warning Qt prints when a
    // method is not found.
    if (pPanel->metaObject()->indexOfMethod(strSignature.constData()) < 0)
        return false;
    // The direct connection runs the slot before this call returns.
    return QMetaObject::invokeMethod(pPanel, pszSlot, Qt::DirectConnection);
}

// Makes the three buttons exclusive and passes the chosen mode on. The button that sent the signal
// ends up checked even if the click had just unchecked it, so the active mode cannot be switched
// off by clicking it again.
void CPropertyBar::SlotEditModeChanged()
{
    QObject* pSender = sender();
    for (QPushButton* pButton : {m_pGeneratorButton, m_pNodeButton, m_pFreehandButton})
        pButton->setChecked(pButton == pSender);
    // Node gives 1, Freehand 2 and everything else 0, the generator mode. These numbers are cast
    // to EEditMode, so they must stay in step with its values.
    const int nMode = m_pNodeButton->isChecked() ? 1 : m_pFreehandButton->isChecked() ? 2 : 0;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A click on the mode already in force does not reach the application.
    if (pApp != nullptr && static_cast<int>(pApp->GetEditMode()) != nMode)
        pApp->ForceEditMode(static_cast<EEditMode>(nMode));
}

// Gives the typed name to every shown container. It leaves early when the field is disabled,
// nothing is shown, or the text equals m_strShownName, so merely leaving the field renames
// nothing.
void CPropertyBar::SlotNameChanged()
{
    if (!m_pNameEdit->isEnabled() || m_vContainers.empty())
        return;
    QString strText = m_pNameEdit->text();
    if (strText == m_strShownName)
        return;
    // A name is one line and never empty: pasted line breaks become blanks, an empty name is refused.
    strText.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Trimming serves this test only: a name of blanks is refused and the old text comes back, but
    // " Oak " keeps its outer blanks. Each line break character is replaced singly, so a pasted
    // "\r\n" leaves two blanks.
    if (strText.trimmed().isEmpty())
    {
        ShowNameText(m_strShownName);
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->PrintToConsole("<warning> A name cannot be empty\n");
        return;
    }
    const std::string strName = strText.toStdString();
    for (OrlPropertyContainer* pContainer : m_vContainers)
        pContainer->SetName(strName);
    // The field shows what the first container answers after the change, not the typed text.
    ShowNameText(QString::fromStdString(m_vContainers.front()->GetName()));
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawGenerationEditor(false);
}

void CPropertyBar::SlotModeChanged(int nMode)
{
    // Mode 0 is stored as basic, any other number as not basic. The value is written before the
    // refreshes, so code that reads the setting during them finds the new mode.
    QSettings().setValue(QStringLiteral("preferences/m_bBasicMode"), nMode == 0);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->SelectionChanged(false);
        pApp->RedrawPropertyBars(true, false);
    }
    Refill();
}

// Without a host the command is dropped silently.
void CPropertyBar::RunCommand(CPropertyBarHost::ECommand eCommand)
{
    if (m_pHost != nullptr)
        m_pHost->RunPropertyBarCommand(eCommand);
}

void CPropertyBar::Prefs()
{
    RunCommand(CPropertyBarHost::COMMAND_PREFERENCES);
}

// Deselects first, then selects the one object and reports the change. With a null object the
// function ends after the deselection, so a button whose target does not exist still clears the
// selection.
void CPropertyBar::SelectAlone(OrlSandboxIcon* pObject)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->SelectAll(false, true);
    if (pObject == nullptr)
        return;
    pObject->Select(true);
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}

void CPropertyBar::SlotEditWindProperties()
{
    SelectAlone(m_pHost != nullptr ? m_pHost->GetActiveWind() : nullptr);
}

void CPropertyBar::SlotEditLightProperties()
{
    SelectAlone(m_pHost != nullptr ? m_pHost->GetActiveLight() : nullptr);
}

void CPropertyBar::SlotEditModelProperties()
{
    CTreeModel* pModel = m_pHost != nullptr ? m_pHost->GetActivePropertyModel() : nullptr;
    // The model itself is not selected; its start generator stands in for it. A missing host,
    // model or generator each lead to SelectAlone with null.
    SelectAlone(pModel != nullptr ? pModel->GetStartGenerator() : nullptr);
}

void CPropertyBar::SlotEditWindowProperties()
{
    // This request goes to the application object, so unlike its neighbours it needs no host.
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->ShowActiveWindowProperties();
}

void CPropertyBar::SlotWindWizard()
{
    RunCommand(CPropertyBarHost::COMMAND_WIND_WIZARD);
}

void CPropertyBar::SlotAO()
{
    RunCommand(CPropertyBarHost::COMMAND_AMBIENT_OCCLUSION);
}

void CPropertyBar::SlotExport()
{
    RunCommand(CPropertyBarHost::COMMAND_EXPORT);
}

void CPropertyBar::SlotNew()
{
    RunCommand(CPropertyBarHost::COMMAND_NEW);
}

void CPropertyBar::SlotOpen()
{
    RunCommand(CPropertyBarHost::COMMAND_OPEN);
}

void CPropertyBar::SlotBrowseSamples()
{
    RunCommand(CPropertyBarHost::COMMAND_BROWSE_SAMPLES);
}

void CPropertyBar::OpenUrl(const char* pKey, const char* pDefaultPage)
{
    if (m_pHost == nullptr)
        return;
    // The addresses are settings; by default the pages of the data folder.
    const QString strDefault =
        QUrl::fromLocalFile(QDir::cleanPath(DataFolder("Help") + QString::fromLatin1(pDefaultPage)))
            .toString();
    // The default counts only while the key does not exist; a value that is present is used as it
    // stands, even an empty one.
    const QString strUrl = QSettings().value(QString::fromLatin1(pKey), strDefault).toString();
    m_pHost->OpenPropertyBarUrl(strUrl.toStdString());
}

void CPropertyBar::SlotDocumentation()
{
    // The second argument is a file name in the "Help" data folder, not a full path.
    OpenUrl("urls/documentation", "documentation.html");
}

void CPropertyBar::SlotSimpleVideoTutorials()
{
    OpenUrl("urls/tutorials", "tutorials.html");
}

void CPropertyBar::SlotForum()
{
    OpenUrl("urls/forum", "forum.html");
}

void CPropertyBar::SlotShop()
{
    OpenUrl("urls/shop", "shop.html");
}
