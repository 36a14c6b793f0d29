// The menus: the wiring of the form's entries, their enabled states, labels and check marks, the
// fan-visibility choices and the eliding of long menu texts.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/script/CScriptPane.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

namespace
{
// Connects the form's menu actions to the window's slots, then keeps their enabled states, texts
// and check marks in step with the program. The setup functions make the connections and end in a
// first refresh. UpdateMenuStates is the one refresh: it works everything out again from the
// current sub-window, its undo and redo stacks, the docks and the full-screen mode, so callers
// change their state first and call it afterwards. The helpers here accept missing actions or
// empty stacks, which keeps that refresh free of special cases. Eliditide stands apart and only
// shortens a text to a pixel width.
int TextWidth(const QFontMetrics& cMetrics, const QString& strText)
{
    return cMetrics.horizontalAdvance(strText);
}

void SetEntry(QAction* pAction, bool bEnabled)
{
    if (pAction != nullptr)
        pAction->setEnabled(bEnabled);
}

// The undo or the redo entry: named after the last step of pSteps when that step has a name, else
// disabled and saying that there is nothing to take back or again.
void SetStepEntry(QAction& cAction, const CTreeDocument::UndoStack* pSteps, const QString& strVerb,
                  const QString& strNothing)
{
    // The last element is the step taken next. The empty test has to come before back(), which is
    // undefined on an empty stack; a null or empty stack both end as a null pStep.
    const CTreeDocument::SUndoRedoRecord* pStep =
        pSteps != nullptr && !pSteps->empty() ? pSteps->back().get() : nullptr;
    if (pStep != nullptr && !pStep->m_strLabel.empty())
    {
        cAction.setEnabled(true);
        // The verb brings its own trailing space: "Undo " and a step labelled "Move" give "Undo
        // Move".
        cAction.setText(strVerb + QString::fromStdString(pStep->m_strLabel));
    }
    else
    {
        cAction.setEnabled(false);
        cAction.setText(strNothing);
    }
}
} // namespace

// Cuts characters out of the middle, in turn from the left and the right half, until the text with
// its dots is narrower than nLimit. "abcdefghi" splits into "abcd" and "fghi", then tries
// "abc...fghi", "abc...ghi", "ab...ghi" and so on.
QString MainWindow::Eliditide(const QString& strText, int nLimit, const QFontMetrics& cMetrics)
{
    // A text exactly nLimit wide is returned whole, while a shortened one must be strictly
    // narrower to be accepted.
    if (TextWidth(cMetrics, strText) <= nLimit)
        return strText;
    const QString strEllipsis = QStringLiteral("...");
    const int nHalf = strText.size() / 2;
    // The middle character goes first.
    QString strLeft = strText.left(nHalf);
    QString strRight = strText.mid(nHalf + 1);
    while (!strLeft.isEmpty() && !strRight.isEmpty())
    {
        strLeft.chop(1);
        // Each side keeps at least one character. "abc" splits into "a" and "c", the chop empties
        // the left side, and the loop ends without a candidate.
        if (strLeft.isEmpty())
            break;
        QString strCandidate = strLeft + strEllipsis + strRight;
        if (TextWidth(cMetrics, strCandidate) < nLimit)
            return strCandidate;
        strRight.remove(0, 1);
        if (strRight.isEmpty())
            break;
        strCandidate = strLeft + strEllipsis + strRight;
        if (TextWidth(cMetrics, strCandidate) < nLimit)
            return strCandidate;
    }
    // Nothing fitted, so the full text goes back and the result can be wider than nLimit.
    return strText;
}

// To be run once, after the form's actions exist and m_strExePath is set: these are plain
// connections, so a second run would make every click call its slot twice.
void MainWindow::setupMenuActions()
{
    connect(actionUndo, &QAction::triggered, this, &MainWindow::SlotUndo);
    connect(actionRedo, &QAction::triggered, this, &MainWindow::SlotRedo);
    connect(actionTree_info, &QAction::triggered, this, &MainWindow::TreeInfo);
    actionRedo->setShortcuts(
        {QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)});
    connect(actionUndo_selection, &QAction::triggered, this, &MainWindow::UndoSelection);
    connect(actionRedo_selection, &QAction::triggered, this, &MainWindow::RedoSelection);
    connect(actionEdit_Tree_Window_properties, &QAction::triggered, this,
            &MainWindow::SlotShowWindowProperties);

    // The data is the mode number that ToggleFullscreen reads from its sender and hands to
    // SetFullscreenMode, which takes 0 to 2. An action without a number would step to the next
    // mode instead.
    actionNormal->setData(0);
    actionFullscreen_2->setData(1);
    actionFullscreen_no_bars->setData(2);
    for (QAction* pAction : {actionNormal, actionFullscreen_2, actionFullscreen_no_bars})
        connect(pAction, &QAction::triggered, this, &MainWindow::ToggleFullscreen);
    connect(m_pwMenuResetLayout, &QAction::triggered, this, &MainWindow::ResetLayout);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::fileOpen);
    SetupFileActions();
    connect(actionExport, &QAction::triggered, this, &MainWindow::SlotExport);
    connect(actionExport_image, &QAction::triggered, this, &MainWindow::SlotScreenshot);
    connect(actionExport_material, &QAction::triggered, this, &MainWindow::SlotExportMaterial);
    connect(actionExport_image_sequence, &QAction::triggered, this, &MainWindow::SlotImageSequence);
    connect(actionCompute_ambient_occlusion, &QAction::triggered, this,
            &MainWindow::SlotComputeAmbientOcclusion);
    connect(actionClear_ambient_occlusion, &QAction::triggered, this, &MainWindow::SlotClearAmbientOcclusion);
    connect(actionGenerate_collision_primitives, &QAction::triggered, this,
            &MainWindow::SlotGenerateCollsionPrimitives);
    connect(actionGrowth_wizard, &QAction::triggered, this, &MainWindow::SlotGrowthWizard);
    connect(actionCreate_Geometry_Force_from_selected_generators, &QAction::triggered, this,
            &MainWindow::SlotCreateGeometryForce);
    connect(actionRemove_unused_assets, &QAction::triggered, this, &MainWindow::SlotRemoveUnusedAssets);
    connect(actionReset_lightmap_scalars, &QAction::triggered, this, &MainWindow::SlotResetLightmapScalars);
    connect(actionProcess_tree_templates, &QAction::triggered, this, &MainWindow::SlotProcessTreeTemplates);
    // The lambda fixes the argument at 0; the signal's own argument is the action's checked flag.
    connect(actionPreferences, &QAction::triggered, this, [this]() { slotPreferences(0); });
    connect(actionExport_world_building_data, &QAction::triggered, this, &MainWindow::SlotExportDvf);
    connect(actionArbitrary_scene_scale, &QAction::triggered, this, &MainWindow::SlotArbitrarySceneScale);
    connect(actionScene_unit_conversion, &QAction::triggered, this, &MainWindow::SlotSceneUnitConversion);
    connect(actionCompile_tree, &QAction::triggered, this, &MainWindow::CompileTree);
    connect(actionSketch_pad, &QAction::triggered, this, &MainWindow::LaunchSketchPad);
    connect(actionNew_from_sketch, &QAction::triggered, this, &MainWindow::SlotNewFromSketch);

    const QString strAppData = QString::fromStdString(m_strExePath) + "/../app_data/";
    actionFollow_us_on_Twitter_2->setIcon(QIcon(strAppData + "twitter.png"));
    actionYouTube_channel_2->setIcon(QIcon(strAppData + "youtube.png"));
    actionFacebook_2->setIcon(QIcon(strAppData + "facebook.png"));
    actionWebSite->setIcon(QIcon(strAppData + "dravolith.png"));

    // UpdateMenuStates may later change whether these are enabled but never their visibility, so
    // they stay hidden.
    for (QAction* pAction : {actionExport_world_building_data, actionShop_for_tree_models_2,
                             actionSupport_for_UE4_integration_issues, actionSupport_for_modeling_issues,
                             actionProcess_tree_templates})
        pAction->setVisible(false);
    actionCheck_for_updates->setEnabled(false);
    actionCheck_for_updates->setVisible(false);
    SetupHelpActions();

    UpdateMenuStates();
}

std::vector<QAction*> MainWindow::UnavailableEntries() const
{
    // UpdateMenuStates dereferences these without a null test, so the list may hold only actions
    // that exist.
    return {actionShow_recent_files};
}

void MainWindow::setupWindowActions()
{
    // Qt also emits this signal with a null sub-window when none is active any more.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::WindowActivated);
}

// Can be called at any time and as often as needed. The order inside matters where a later step
// overrules an earlier one, as with the Tools menu.
void MainWindow::UpdateMenuStates()
{
    if (m_bGuiSuppressed || mdiArea == nullptr)
        return;
    // The current sub-window remains set while another window has the focus, when the active one
    // would be null, so the entries don't go grey behind a dialog.
    QMdiSubWindow* pSubWindow = mdiArea->currentSubWindow();
    const bool bOpen = pSubWindow != nullptr;
    // Null when the active display system is not a tree window, so bOpen can be true while pWindow
    // is null. The entries below differ in which of the two they need.
    CTreeWindow* pWindow = dynamic_cast<CTreeWindow*>(GetActiveDisplaySystem());

    if (bOpen && pWindow != nullptr)
    {
        // An unchanged mark would still relay the tab out.
        if (pSubWindow->isWindowModified() != pWindow->IsModified())
            pSubWindow->setWindowModified(pWindow->IsModified());
        // A document without a file name has nothing to revert to and no name to count up from.
        const bool bNamed = !pWindow->GetCurrentFilename().empty();
        SetEntry(actionSave, true);
        SetEntry(actionSaveAs, true);
        SetEntry(actionSaveAsWithAssets, true);
        SetEntry(actionClose, true);
        SetEntry(actionSaveIncremental, bNamed);
        SetEntry(actionRevert_to_saved, bNamed);
    }
    else
    {
        for (QAction* pAction : {actionSave, actionSaveAs, actionSaveAsWithAssets, actionClose})
            SetEntry(pAction, bOpen);
        SetEntry(actionSaveIncremental, false);
        SetEntry(actionRevert_to_saved, false);
    }

    SetEntry(actionExport, bOpen);
    for (QAction* pAction : {actionExport_image, actionExport_material, actionExport_image_sequence})
        SetEntry(pAction, bOpen && pWindow != nullptr);

    SetEntry(actionArbitrary_scene_scale, bOpen);
    SetEntry(actionScene_unit_conversion, bOpen);
    SetEntry(actionImport_camera_from_FBX, bOpen);
    for (QAction* pAction : {actionImport_material_asset, actionImport_mesh_asset, actionImport_tree_parts})
        SetEntry(pAction, bOpen);
    if (!bOpen)
        SetEntry(actionExport_world_building_data, false);

    // Without a tree window the stack is null, which reads the same as an empty one.
    SetStepEntry(*actionUndo, pWindow != nullptr ? &pWindow->GetUndoBuffer() : nullptr, tr("Undo "),
                 tr("Nothing to undo"));
    SetStepEntry(*actionRedo, pWindow != nullptr ? &pWindow->GetRedoBuffer() : nullptr, tr("Redo "),
                 tr("Nothing to redo"));

    SetEntry(actionTree_info, pWindow != nullptr);
    SetEntry(actionRender_photo, pWindow != nullptr);
    SetEntry(actionUndo_selection, pWindow != nullptr && pWindow->CanUndoSelection());
    SetEntry(actionRedo_selection, pWindow != nullptr && pWindow->CanRedoSelection());

    // This overwrites the state set above for any entry that also sits in this menu, so a finer
    // rule for such an entry has to follow this loop.
    menuTools->setEnabled(bOpen);
    for (QAction* pAction : menuTools->actions())
        pAction->setEnabled(bOpen);
    // Entries whose commands do not exist yet stay disabled: an enabled entry that does nothing is
    // indistinguishable from a broken one.
    for (QAction* pAction : UnavailableEntries())
        pAction->setEnabled(false);

    // The refresh can run before the docks are built; until the property bar exists the check
    // marks are left alone.
    if (m_pPropertyBar != nullptr)
    {
        SetEntry(actionEdit_Tree_Window_properties, bOpen);
        const std::pair<QAction*, QWidget*> aChecks[] = {
            {actionProperties, m_pPropertyBar},   {actionGeneration_Editor, dockGenerationEditor},
            {actionMaterials_2, m_pMaterialPane}, {actionMaterial_sets, m_pMaterialSetPane},
            {actionMeshes_2, m_pMeshPane},        {actionDisplacements, m_pDisplacementPane},
            {actionMasks, m_pMaskPane},           {actionOutput, dockOutput},
            {actionTimeline, m_pTimelineDock},
        };
        // isVisible also depends on the parents, so a dock counts as unchecked while the main
        // window itself is not shown.
        for (const auto& sCheck : aChecks)
            sCheck.first->setChecked(sCheck.second != nullptr && sCheck.second->isVisible());
        // setChecked emits toggled but not triggered, so setting the marks does not call
        // ToggleFullscreen again.
        actionNormal->setChecked(m_nFullscreenMode == 0);
        actionFullscreen_2->setChecked(m_nFullscreenMode == 1);
        actionFullscreen_no_bars->setChecked(m_nFullscreenMode == 2);
    }

    // Qt makes tab bars for docks as they are tabbed together, so they are looked up anew on each
    // refresh. Those directly under the main window belong to the docks; the others, such as the
    // document tabs, only lose their eliding.
    for (QTabBar* pTabBar : findChildren<QTabBar*>())
    {
        pTabBar->setElideMode(Qt::ElideNone);
        if (pTabBar->parent() == this)
        {
            pTabBar->setMovable(true);
            // The unique connection keeps repeated refreshes from stacking up calls for a single
            // move.
            connect(pTabBar, &QTabBar::tabMoved, this, &MainWindow::SlotRearrangeTab, Qt::UniqueConnection);
        }
    }

    // The tabs' system-menu icons are read once; a tab that has them keeps them.
    static const char* const c_szIconsSet = "dvSystemMenuIcons";
    const QString strStyle = QString::fromStdString(m_strExePath) + "/../app_data/AppStyle/";
    // The keys are compared with the raw menu text, ampersand included.
    const std::pair<const char*, const char*> aIcons[] = {
        {"&Close", "close-button.png"}, {"&Restore", "float-button.png"}, {"Mi&nimize", "minimize.png"}};
    const QIcon cIcon = windowIcon();
    for (QMdiSubWindow* pTab : mdiArea->subWindowList())
    {
        // Setting an icon relays the tab bar out even when it is the same one.
        if (pTab->windowIcon().cacheKey() != cIcon.cacheKey())
            pTab->setWindowIcon(cIcon);
        if (pTab->property(c_szIconsSet).toBool())
            continue;
        // Marked before the menu is looked up, so a tab without a system menu is not tried again
        // either.
        pTab->setProperty(c_szIconsSet, true);
        if (QMenu* pMenu = pTab->systemMenu())
        {
            for (QAction* pAction : pMenu->actions())
            {
                for (const auto& sIcon : aIcons)
                {
                    if (pAction->text() == QLatin1String(sIcon.first))
                        pAction->setIcon(QIcon(strStyle + sIcon.second));
                }
                // The tab's own Close would take File > Close's Ctrl+W, an ambiguous shortcut that
                // neither runs, and close the document without its questions.
                if (pAction->text() == QLatin1String("&Close"))
                    pAction->setShortcut(QKeySequence());
            }
        }
    }
}

void MainWindow::DockingBarsChanged(bool /*bUnused*/)
{
    // The signal's flag is ignored because the refresh asks each dock for its visibility.
    UpdateMenuStates();
}

void MainWindow::SlotRearrangeTab(int /*nFrom*/, int /*nTo*/)
{
    // sender() is set only while a signal is being delivered, so a direct call would store null.
    // The bar is just remembered here and the indices are dropped.
    m_pRearrangedTabBar = qobject_cast<QTabBar*>(sender());
    ScheduleOnIdle(1.0f);
}

void MainWindow::SetFanVisibilityChoice(int nChoice)
{
    // Stored first, so that the redraw and the menu refresh run with the new choice: 0 for always,
    // 1 for when the wind is on, 2 for never.
    m_cPreferences.m_nFanVisibility = nChoice;
    RedrawActiveDisplaySystem();
    UpdateMenuStates();
}

void MainWindow::SlotFanAlways()
{
    SetFanVisibilityChoice(0);
}

void MainWindow::SlotFanWhenWindIsOn()
{
    SetFanVisibilityChoice(1);
}

void MainWindow::SlotFanNever()
{
    SetFanVisibilityChoice(2);
}
