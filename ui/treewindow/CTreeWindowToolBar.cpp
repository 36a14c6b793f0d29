// The tree window's ribbon above its views: six titled groups of flat buttons that open the window's menus
// and run its view, scene, resolution, mode and edit commands, the collapse toggle that shows the buttons
// as icons only (a preference shared by every window opened later), and the six draw-flag actions that sit
// on the group widget's hidden tool bar and are reached through the Show menus and the number keys.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QVariant>

using dvmodel::App;

namespace
{
// BuildRibbon reads this settings key and UpdateToolbarCompression writes it; under another name
// the user's stored choice would no longer be found.
const char* const c_pszCompressedKey = "preferences/m_bCompressedToolbar";

// The fixed data of one ribbon button. A null icon, text or tip means the button has none, and a
// null slot leaves its click unconnected.
struct SButton
{
    // Several buttons share a name, so it can't serve to find one; m_apRibbonButtons does that by
    // index.
    const char* m_pszObjectName;
    const char* m_pszIcon;
    // Kept untranslated and passed through tr at each use, so the label can be put back after the
    // ribbon was collapsed.
    const char* m_pszText;
    const char* m_pszTip;
    bool m_bCheckable;
    // Takes no argument; Qt drops the checked state that the clicked signal carries.
    void (CTreeWindow::*m_pfnSlot)();
};

// The buttons in ERibbonButton's order (the collapse toggle's arrow and the Export button's text are
// set apart).
const SButton c_asButtons[CTreeWindow::RIBBON_BUTTON_COUNT] = {
    {"RibbonButton", "render_icon.png", "Render", "Specify the style in which the scene is rendered.", false,
     &CTreeWindow::SlotNewRenderModeMenu},
    {"RibbonButton", "show_icon.png", "Show", "Control which geometry types are shown in the viewport.",
     false, &CTreeWindow::SlotNewShowMenu},
    {"RibbonButton", "zoom_icon.png", "Zoom",
     "Zoom the camera view to show the selection.  If nothing is selected, zoom out far enough to show the "
     "whole model.\n\nHot key: Z",
     false, &CTreeWindow::SlotZoomSmart},
    {"RibbonButton", "scene_object.png", "Scene Objects",
     "Manage scene objects (Forces, Collision Objects, Scene Cameras, and Projectors)", false,
     &CTreeWindow::SlotSceneObjectsMenu},
    {"RibbonButton", "wind_icon.png", "Wind",
     "Access high level wind functions.  Wind is controlled by a combination of properties in the\nmodel "
     "(typically in the 'Wind' group) and properties of the fan object.\n\nHot key: 8 (toggles wind)",
     false, &CTreeWindow::SlotNewWindMenu},
    {"RibbonButton", "light_icon.png", "Light", "Access light properties.", false,
     &CTreeWindow::SlotNewLightMenu},
    {"LeftRibbon", nullptr, "High",
     "High resolution (full segments in the branches, highest LOD meshes, all nodes computed).\n\nHot keys: "
     "D - decrease resolution, Ctrl+D increase resolution",
     true, &CTreeWindow::SlotHighResolution},
    {"MiddleRibbon", nullptr, "Medium",
     "Medium resolution (reduced segments in the branches, second LOD meshes, some nodes removed).\n\nHot "
     "keys: D - decrease resolution, Ctrl+D increase resolution",
     true, &CTreeWindow::SlotMediumResolution},
    {"MiddleRibbon", nullptr, "Low",
     "Low resolution (significantly reduced segments in the branches, lowest LOD meshes, many nodes "
     "removed).\n\nHot keys: D - decrease resolution, Ctrl+D increase resolution",
     true, &CTreeWindow::SlotLowResolution},
    {"RightRibbon", nullptr, "Draft",
     "Draft resolution (ultra low resolution everywhere, intended for fast computing and workflow "
     "acceleration only).\n\nHot keys: D - decrease resolution, Ctrl+D increase resolution",
     true, &CTreeWindow::SlotDraftResolution},
    {"LeftRibbon", "generator_mode_icon.png", "Generator",
     "All property edits apply to the selected generator(s).  This mode affects all of the individuals "
     "nodes\ncreated by the generator(s) and allows parent curve editing.\n\nHot key: Tab",
     true, &CTreeWindow::SlotGeneratorEdit},
    {"MiddleRibbon", "node_edit_icon.png", "Node",
     "All property edits apply to the selected node(s).  Property edits in this mode are offsets to "
     "the\nthe value computed by the generator and should be used for fine tuning only.\n\nHot key: Tab",
     true, &CTreeWindow::SlotNodeEdit},
    {"RightRibbon", "Freehand_mode_icon.png", "Freehand",
     "Use the freehand tools to shape and edit individual nodes manually.\n\nHot key: Tab", true,
     &CTreeWindow::SlotFreehandEdit},
    {"RibbonButton", "edit_add_icon.png", "Add",
     "Add geometry to the model based on a set of predefined templates.  Once a template has been "
     "added,\nselect any of the new generators to edit the model.",
     false, &CTreeWindow::SlotAddGeometry},
    {"RibbonButton", "edit_visibility_icon.png", "Visibility",
     "Control how much of the model is visible.  Use these options to\ntemporarily reduce computing and "
     "rendering complexity.",
     false, &CTreeWindow::SlotVisibilityMenu},
    {"RibbonButton", "edit_gizmo_icon.png", "Gizmo", "Set options for the transform gizmo.\n", false,
     &CTreeWindow::SlotGizmo},
    {"RibbonButton", "edit_season_icon.png", "Season",
     "Set the season of the current model.  This is applicable to any models that makes use of the "
     "season\nproperties on generators and the season curves on materials.\n\nHot key: Alt+S",
     false, &CTreeWindow::SlotSeason},
    {"RibbonButton", "ao_icon.png", "AO",
     "Compute ambient occlusion on the model. Once computed, ambient occlusion settings can be "
     "edited\nby selecting the light.  Recomputing the tree will clear AO values.\n\n\nHot key: O",
     false, &CTreeWindow::SlotAO},
    {"RibbonButton", "leaf_collision_icon.png", "Collision",
     "Eliminate colliding leaf meshes.  Meshes are removed in the background according to the quality "
     "setting:\n\nHigh:\t\tleaf-leaf and leaf-branch collisions are eliminated, as many leaves as possible "
     "remain (slowest)\nMedium:\tleaf-leaf and leaf-branch collisions are eliminated, more leaves are "
     "removed in favor of faster execution\nLow:\t\tmost leaf-leaf collision are eliminated, leaf-branch "
     "collisions are ignored\nNone:\t\tcollisions are ignored",
     false, &CTreeWindow::SlotCollision},
    {"RibbonButton", "arrow_left.png", nullptr, "Collapse or expand the toolbar.", false,
     &CTreeWindow::SlotCompress},
    {"RibbonButton", nullptr, "Export", nullptr, false, &CTreeWindow::SlotExport},
};

// The groups' titles and their buttons (the hidden Export button stands after the collapse toggle).
const struct
{
    const char* m_pszTitle;
    // First and last are both included. Together the groups have to cover each index of the button
    // table once, because UpdateToolbarCompression uses the buttons without testing each for null.
    int m_nFirst;
    int m_nLast;
} c_asGroups[] = {
    {"View", CTreeWindow::RIBBON_RENDER, CTreeWindow::RIBBON_ZOOM},
    {"Scene", CTreeWindow::RIBBON_SCENE_OBJECTS, CTreeWindow::RIBBON_LIGHT},
    {"Resolution", CTreeWindow::RIBBON_HIGH, CTreeWindow::RIBBON_DRAFT},
    {"Mode", CTreeWindow::RIBBON_GENERATOR, CTreeWindow::RIBBON_FREEHAND},
    {"Edit", CTreeWindow::RIBBON_ADD, CTreeWindow::RIBBON_SEASON},
    {"Post", CTreeWindow::RIBBON_AO, CTreeWindow::RIBBON_EXPORT},
};

// The draw-flag actions: text with its key hint and mask.
const struct
{
    // The part before the tab is the name TriggerToolBarAction looks for; Qt menus show the part
    // after it as a shortcut hint.
    const char* m_pszText;
    // One set bit of the mask is enough to check the action: Leaves, with 0x3, is checked for 0x1,
    // 0x2 or both.
    unsigned int m_uiMask;
} c_asDrawFlags[] = {
    {"Leaves\t1", 0x3u},     {"Fronds\t2", 0x8u},
    {"Branches\t3", 0x4u},   {"Zones / Meshes (no wind)\t4", 0x200u},
    {"Proxies\t9", 0x1000u}, {"Targets\t5", 0x400u},
};

// Null is handled first, since appending a null pointer to a std::string is undefined; the button
// then gets an empty icon.
QIcon RibbonIcon(const char* pszFile)
{
    if (pszFile == nullptr)
        return QIcon();
    return QIcon(CTreeWindow::AppDataPath((std::string("Tree Window ToolBar/") + pszFile).c_str()));
}
} // namespace

// Builds the groups and buttons from the tables, fills the hidden tool bar and applies the stored
// collapse preference. Qt's parent chain from ribbon to group to button owns the widgets, so
// m_apRibbonButtons only refers to them.
void CTreeWindow::BuildRibbon(CDisplaySystemGroupWidget& cGroupWidget)
{
    m_pRibbon = cGroupWidget.GetRibbon();
    // The first button's pointer doubles as the sign that the ribbon is built; without this test a
    // second call would add all groups again.
    if (m_pRibbon == nullptr || m_apRibbonButtons[RIBBON_RENDER] != nullptr)
        return;
    for (const auto& sGroup : c_asGroups)
    {
        auto* pGroup = new QGroupBox(tr(sGroup.m_pszTitle), m_pRibbon);
        pGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pGroup->setContentsMargins(4, 0, 4, 0);
        auto* pLayout = new QHBoxLayout(pGroup);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(1);
        for (int nButton = sGroup.m_nFirst; nButton <= sGroup.m_nLast; ++nButton)
        {
            const SButton& sButton = c_asButtons[nButton];
            auto* pButton = new QPushButton(pGroup);
            if (sButton.m_pszText != nullptr)
                pButton->setText(tr(sButton.m_pszText));
            pButton->setObjectName(QString::fromLatin1(sButton.m_pszObjectName));
            pButton->setFlat(nButton != RIBBON_COLLAPSE);
            pButton->setIcon(RibbonIcon(sButton.m_pszIcon));
            pButton->setCheckable(sButton.m_bCheckable);
            if (sButton.m_pszTip != nullptr)
                pButton->setToolTip(tr(sButton.m_pszTip));
            if (nButton >= RIBBON_GENERATOR && nButton <= RIBBON_FREEHAND)
                pButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // Qt runs slots in the order they were connected. The mode's own slot is connected
            // first, so UpdateModeButtons, connected after it, sees the mode that results from the
            // click.
            if (sButton.m_pfnSlot != nullptr)
                connect(pButton, &QPushButton::clicked, this, sButton.m_pfnSlot);
            // A click on a checked mode button leaves its mode as it is: its check comes back.
            if (nButton >= RIBBON_GENERATOR && nButton <= RIBBON_FREEHAND)
                connect(pButton, &QPushButton::clicked, this, &CTreeWindow::UpdateModeButtons);
            pLayout->addWidget(pButton);
            m_apRibbonButtons[nButton] = pButton;
        }
        if (m_pRibbon->layout() != nullptr)
            m_pRibbon->layout()->addWidget(pGroup);
    }
    // The button is created all the same, so that the array has no gap; it is merely not shown.
    m_apRibbonButtons[RIBBON_EXPORT]->hide();

    // The actions belong to the window and not to the tool bar, so they can still be triggered
    // while the bar is hidden.
    if (QToolBar* pToolBar = cGroupWidget.GetToolBar())
    {
        for (QAction* pAction : DrawFlagActions())
            pToolBar->addAction(pAction);
        pToolBar->hide();
    }
    // With no stored preference the member keeps the value it already has.
    const QSettings cSettings;
    if (cSettings.contains(c_pszCompressedKey))
        m_bCompressedToolBar = cSettings.value(c_pszCompressedKey).toBool();
    // Comes last because it sets the text of buttons that must all exist by then, and because the
    // preference has just been read.
    UpdateToolbarCompression();
}

// Returns null for an index out of range as well as for a button not built yet, so callers have to
// test the result.
QPushButton* CTreeWindow::GetRibbonButton(int nButton) const
{
    if (nButton < 0 || nButton >= RIBBON_BUTTON_COUNT)
        return nullptr;
    return m_apRibbonButtons[static_cast<std::size_t>(nButton)];
}

// Makes the actions on the first call and returns the same list afterwards. The window is their
// parent and deletes them.
const std::vector<QAction*>& CTreeWindow::DrawFlagActions()
{
    if (m_vDrawFlagActions.empty())
    {
        for (const auto& sFlag : c_asDrawFlags)
        {
            auto* pAction = new QAction(tr(sFlag.m_pszText), this);
            pAction->setCheckable(true);
            pAction->setData(sFlag.m_uiMask);
            // Connected to triggered and not to toggled: setChecked in CheckDrawFlagActions emits
            // only the latter, so bringing the checks up to date doesn't switch the flags.
            connect(pAction, &QAction::triggered, this, &CTreeWindow::SlotToggleDrawFlag);
            m_vDrawFlagActions.push_back(pAction);
        }
        CheckDrawFlagActions();
    }
    return m_vDrawFlagActions;
}

// Sets each action's check from the model's flags. Flags of 0x9 check Leaves (0x9 & 0x3 is 1) and
// Fronds (0x9 & 0x8 is 8) and uncheck the other four. Before the actions are made the list is
// empty and nothing happens.
void CTreeWindow::CheckDrawFlagActions()
{
    const unsigned int uiFlags = GetModel().GetDrawFlags();
    for (QAction* pAction : m_vDrawFlagActions)
        pAction->setChecked((uiFlags & pAction->data().toUInt()) != 0);
}

// Runs the draw-flag action with the given name, making the actions first if needed. A name that
// matches none does nothing.
void CTreeWindow::TriggerToolBarAction(const char* pszName)
{
    // The tab makes the whole name count: "Leaves" finds its action, while "Leave" finds none.
    const QString strPrefix = QString::fromUtf8(pszName) + QLatin1Char('\t');
    for (QAction* pAction : DrawFlagActions())
        if (pAction->text().startsWith(strPrefix))
        {
            pAction->trigger();
            return;
        }
}

// Shows or removes the button texts to match m_bCompressedToolBar, then stores the preference. It
// can run before the ribbon is built; only the storing takes effect then.
void CTreeWindow::UpdateToolbarCompression()
{
    UpdateResolutionButton();
    if (m_apRibbonButtons[RIBBON_RENDER] != nullptr)
    {
        for (int nButton = 0; nButton < RIBBON_BUTTON_COUNT; ++nButton)
        {
            const char* pszText = c_asButtons[nButton].m_pszText;
            // The resolution buttons have no icon and would be blank without their text, the
            // Export button is hidden, and the collapse toggle has no text to remove.
            if ((nButton >= RIBBON_HIGH && nButton <= RIBBON_DRAFT) || nButton == RIBBON_EXPORT ||
                pszText == nullptr)
                continue;
            m_apRibbonButtons[nButton]->setText(m_bCompressedToolBar ? QString() : tr(pszText));
        }
        // The arrow shows what the next click does: right to expand a collapsed ribbon, left to
        // collapse it.
        m_apRibbonButtons[RIBBON_COLLAPSE]->setIcon(
            RibbonIcon(m_bCompressedToolBar ? "arrow_right.png" : "arrow_left.png"));
    }
    QSettings().setValue(c_pszCompressedKey, m_bCompressedToolBar);
}

void CTreeWindow::SlotCompress()
{
    m_bCompressedToolBar = !m_bCompressedToolBar;
    UpdateToolbarCompression();
}

// Checks the button whose level equals the model's resolution. The comparison is exact, which
// suits values set from the same table by ChooseResolution; a resolution that equals no level
// leaves all four unchecked.
void CTreeWindow::UpdateResolutionButton()
{
    if (m_apRibbonButtons[RIBBON_HIGH] == nullptr)
        return;
    const float fResolution = GetModel().GetResolution();
    // Relies on the four buttons being consecutive and in the same order as c_afResolutionLevels.
    for (int nLevel = 0; nLevel < 4; ++nLevel)
        m_apRibbonButtons[RIBBON_HIGH + nLevel]->setChecked(fResolution == c_afResolutionLevels[nLevel]);
}

// nLevel must be 0 to 3, as it indexes the table directly. The buttons are refreshed from the
// model afterwards, because Qt has already flipped the clicked button's check: choosing the
// current level again would otherwise leave it unchecked.
void CTreeWindow::ChooseResolution(int nLevel)
{
    GetModel().SetResolutionFromGUI(c_afResolutionLevels[nLevel]);
    UpdateResolutionButton();
    RedrawActiveView();
}

// This slot and the next three pass the level's index, from 0 for High to 3 for Draft.
void CTreeWindow::SlotHighResolution()
{
    ChooseResolution(0);
}

void CTreeWindow::SlotMediumResolution()
{
    ChooseResolution(1);
}

void CTreeWindow::SlotLowResolution()
{
    ChooseResolution(2);
}

void CTreeWindow::SlotDraftResolution()
{
    ChooseResolution(3);
}

// The hook may be unset, and the command then does nothing.
void CTreeWindow::SlotExport()
{
    if (m_sShellHooks.m_fnExport)
        m_sShellHooks.m_fnExport();
}

// Makes the three mode buttons show the window's edit mode, undoing the flip Qt made on a click.
// Mode 0 checks Generator, 1 Node and 2 Freehand, so the buttons must stay in the order of the
// mode numbers.
void CTreeWindow::UpdateModeButtons()
{
    if (m_apRibbonButtons[RIBBON_GENERATOR] == nullptr)
        return;
    // Raised only around the setChecked calls, so code that runs because of them can tell this
    // refresh from a user's choice.
    m_bSwitchingModes = true;
    const int nMode = GetEditMode();
    for (int nButton = RIBBON_GENERATOR; nButton <= RIBBON_FREEHAND; ++nButton)
        m_apRibbonButtons[nButton]->setChecked(nMode == nButton - RIBBON_GENERATOR);
    m_bSwitchingModes = false;
}

// Brings the mode checks, the enabled states and the draw-flag checks in line with the current
// state. It does nothing until the window has a view widget.
void CTreeWindow::UpdateToolBar()
{
    if (m_pViewWidget == nullptr)
        return;
    m_bUpdatingToolBar = true;
    OrlSysApp* pApp = App();
    // Without an application object the window counts as not exporting, so the buttons stay
    // enabled.
    const bool bExport = pApp != nullptr && pApp->IsExportMode();
    UpdateModeButtons();
    // Only these six are switched off in export mode; the other buttons keep their state. The null
    // test lets this run before the ribbon is built.
    for (int nButton :
         {RIBBON_WIND, RIBBON_LIGHT, RIBBON_COLLISION, RIBBON_GENERATOR, RIBBON_NODE, RIBBON_FREEHAND})
        if (QPushButton* pButton = m_apRibbonButtons[nButton])
            pButton->setEnabled(!bExport);
    CheckDrawFlagActions();
    m_bUpdatingToolBar = false;
}
