/*
 * Builds the dock's contents in a single pass and afterwards keeps the ribbon's buttons in step
 * with the application's state. Setup makes the editor first, because the group widget is
 * constructed around it, then fills the ribbon from a table and asks for a first update. A click
 * travels from the button through a lambda that looks up m_pEditor at that moment and hands the
 * editor to the action from the table. UpdateToolBar reads the application and the editor afresh
 * on each call and changes nothing but button states, so it can be called repeatedly, and also
 * before Setup.
 */
#include "ui/generationeditor/CGenerationEditorDockWidget.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QLayout>
#include <QPushButton>
#include <QSurfaceFormat>
#include <QToolBar>
#include <QVBoxLayout>

#include <string>

using dvmodel::App;

CGenerationEditorDockWidget::CGenerationEditorDockWidget(QWidget* pParent) : QDockWidget(pParent) {}

void CGenerationEditorDockWidget::Setup()
{
    // The editor pointer doubles as the mark that the dock is built: a second call must not put
    // another view into the layout.
    if (m_pEditor != nullptr)
        return;
    setContentsMargins(0, 0, 0, 4);
    // A contents widget or vertical layout that is already there is reused, so the group widget is
    // added to it instead of replacing it.
    QWidget* pContents = widget();
    if (pContents == nullptr)
    {
        pContents = new QWidget(this);
        setWidget(pContents);
    }
    QVBoxLayout* pLayout = qobject_cast<QVBoxLayout*>(pContents->layout());
    if (pLayout == nullptr)
        pLayout = new QVBoxLayout(pContents);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditor = new CGenerationEditor;
    const QSurfaceFormat cFormat = ViewSurfaceFormat(App() != nullptr ? App()->GetViewSampleCount() : 0);
    // The editor must exist by now, since the group widget receives it. cFormat is a local passed
    // by address and lives until the end of Setup.
    m_pGroupWidget = new CDisplaySystemGroupWidget(m_pEditor, pContents, &cFormat);
    m_pGroupWidget->GetGlWidget()->setAcceptDrops(true);
    m_pEditor->SetViewWidget(m_pGroupWidget->GetGlWidget());
    SetupRibbon(m_pGroupWidget->GetRibbon());
    m_pGroupWidget->GetToolBar()->hide();
    // Has to follow SetupRibbon: while the buttons are null UpdateToolBar returns at once and they
    // would keep their default states.
    UpdateToolBar();
    pLayout->addWidget(m_pGroupWidget);
}

void CGenerationEditorDockWidget::SetupRibbon(QWidget* pRibbon)
{
    if (pRibbon == nullptr)
        return;
    const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
    const QString strTreeIcons = QString::fromStdString(strExe + "/../app_data/Tree Window ToolBar/");
    const QString strGenerationIcons = QString::fromStdString(strExe + "/../app_data/Generation ToolBar/");
    const QString strActionsTip = tr("Click here for a menu of generator operations.");
    // One row per button. Member addresses let the loop store each new button in its own field,
    // and the folder pointers refer to the two local strings above, so the table must not outlive
    // this call.
    const struct
    {
        QPushButton** m_ppButton;
        QString m_strText;
        const QString* m_pstrFolder;
        const char* m_pszIcon;
        QString m_strTip;
        // What the button asks of the editor (nothing before there is one).
        void (*m_pfnAction)(CGenerationEditor&);
    } asButtons[] = {
        {&m_pAddButton, tr("Add"), &strTreeIcons, "edit_add_icon.png",
         tr("Add geometry to the model based on a set of predefined templates.  Once a template has been "
            "added,\nselect any of the new generators to edit the model."),
         [](CGenerationEditor& cEditor) { cEditor.PopupAddToSelectedMenu(); }},
        {&m_pActionsButton, tr("Actions"), &strGenerationIcons, "actions.png", strActionsTip,
         [](CGenerationEditor& cEditor) { cEditor.PopupGeneratorMenu(true); }},
        {&m_pRandomizeButton, tr("Randomize"), &strGenerationIcons, "randomize.png",
         tr("Randomize the currently selected generators. The entire model will be randomized if none are "
            "selected."),
         [](CGenerationEditor& cEditor) { cEditor.SlotRandomize(); }},
        {&m_pOptionsButton, tr("Options"), &strGenerationIcons, "options.png", strActionsTip,
         [](CGenerationEditor& cEditor) { cEditor.PopupStandardMenu(true); }},
        {&m_pUpgradeButton, tr("Upgrade"), &strGenerationIcons, "Upgrade.png",
         tr("Replace old generators with their new, upgraded equivalents."),
         [](CGenerationEditor& cEditor) { cEditor.SlotUpgradeLegacyGenerators(); }},
        {&m_pForcesButton, QString(), &strTreeIcons, "forces_icon.png", tr("Access the Forces menu."),
         [](CGenerationEditor& cEditor) { cEditor.PopUpForceMenu(); }},
        {&m_pCollisionObjectsButton, QString(), &strTreeIcons, "collision_icon.png",
         tr("Access the Collision Objects menu."),
         [](CGenerationEditor& cEditor) { cEditor.PopUpCollisionObjectMenu(); }},
        {&m_pProjectorsButton, QString(), &strGenerationIcons, "projection.png",
         tr("Access the Projectors menu."),
         [](CGenerationEditor& cEditor) { cEditor.PopUpProjectorsMenu(); }}};
    for (const auto& sButton : asButtons)
    {
        // The ribbon widget becomes the button's parent and deletes it; the dock's fields are
        // plain, non-owning pointers.
        QPushButton* pButton = new QPushButton(sButton.m_strText, pRibbon);
        pButton->setFlat(true);
        pButton->setCheckable(false);
        pButton->setObjectName(QStringLiteral("RibbonButton"));
        pButton->setIcon(QIcon(*sButton.m_pstrFolder + QString::fromLatin1(sButton.m_pszIcon)));
        pButton->setToolTip(sButton.m_strTip);
        // The function pointer is captured by value because the table is gone when a click
        // arrives. Passing this as the context object ends the connection when the dock is
        // destroyed.
        connect(pButton, &QPushButton::clicked, this,
                [this, pfnAction = sButton.m_pfnAction]()
                {
                    if (m_pEditor != nullptr)
                        pfnAction(*m_pEditor);
                });
        if (pRibbon->layout() != nullptr)
            pRibbon->layout()->addWidget(pButton);
        *sButton.m_ppButton = pButton;
    }
    // Hidden until UpdateToolBar learns from the editor that old generators are in use.
    m_pUpgradeButton->hide();
}

void CGenerationEditorDockWidget::UpdateToolBar()
{
    // One pointer can stand for all eight, as the loop in SetupRibbon fills the fields together.
    if (m_pAddButton == nullptr)
        return;
    // With no application, no active display system or in export mode, the four model-changing
    // buttons below go grey.
    const bool bAvailable =
        App() != nullptr && App()->GetActiveDisplaySystem() != nullptr && !App()->IsExportMode();
    const bool bGeneratorMode = App() != nullptr && App()->GetEditMode() == 0;
    // Edit mode 0 is required for adding and randomizing only: with a display system active and
    // edit mode 1, Add and Randomize are grey while Options stays usable.
    m_pAddButton->setEnabled(bAvailable && bGeneratorMode);
    m_pRandomizeButton->setEnabled(bAvailable && bGeneratorMode);
    m_pOptionsButton->setEnabled(bAvailable);
    m_pActionsButton->setEnabled(bAvailable && m_pEditor != nullptr && m_pEditor->GeneratorMenuValid());
    if (m_pEditor != nullptr)
    {
        bool bSpineLike = false;
        bool bLeaf = false;
        // The return value decides whether the button shows, the two flags whether it can be
        // pressed. isVisibleTo asks for visibility relative to the parent, so a closed dock does
        // not make the button look changed.
        const bool bLegacy = m_pEditor->AreOldGeneratorsInUse(bSpineLike, bLeaf);
        // setVisible on an unchanged state still walks the layout: only a change is told to the button.
        if (m_pUpgradeButton->isVisibleTo(m_pUpgradeButton->parentWidget()) != bLegacy)
            m_pUpgradeButton->setVisible(bLegacy);
        m_pUpgradeButton->setEnabled(bSpineLike || bLeaf);
    }
    else if (!m_pUpgradeButton->isHidden())
    {
        m_pUpgradeButton->hide();
    }
    // These three menus depend on neither the active system nor the edit mode.
    m_pForcesButton->setEnabled(true);
    m_pCollisionObjectsButton->setEnabled(true);
    m_pProjectorsButton->setEnabled(true);
}
