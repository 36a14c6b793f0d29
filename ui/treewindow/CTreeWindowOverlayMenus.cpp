// The tree window's overlay menus: the level-of-detail menu of the LOD section, the light menu of the
// light's corner square and the ribbon's Light button, the wind menu of the wind gauge, the wind object's
// corner square and the ribbon's Wind button, and the commands of the wind menu's choices. Every menu is
// built afresh on each call and run through ExecMenu, which tests answer.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

using dvmodel::App;

namespace
{
// The shadow qualities' data in the light menu start here; the presets' data are their indices.
constexpr int c_nShadowQualityBase = 1000;

// The wind menu's values (SlotWindMenuResult).
enum EWindMenuValue
{
    // These numbers travel as the data of the menu's actions and come back in SlotWindMenuResult.
    // The three WIND_FAN values must stay consecutive and in the order of the "Show fan" entries,
    // and the WIND_CONDITIONS range must span the list of conditions, because both are computed by
    // offset.
    WIND_TOGGLE = 0,
    WIND_EDIT = 1,
    WIND_EDIT_SELECTED = 2,
    WIND_FAN_ALWAYS = 3,
    WIND_FAN_WHEN_ON = 4,
    WIND_FAN_NEVER = 5,
    WIND_GUSTING = 6,
    WIND_COPY = 7,
    WIND_PASTE = 8,
    WIND_WIZARD = 9,
    WIND_AUTOMATIC_WEIGHTS = 10,
    WIND_CONDITIONS_FIRST = 100,
    WIND_CONDITIONS_LAST = 104
};

// The menu owns the returned action. Nothing is connected to it: the caller recognises the choice
// by its pointer or by nData once ExecMenu returns.
QAction* AddCheckable(QMenu& cMenu, const char* pszText, bool bChecked, int nData)
{
    QAction* pAction = cMenu.addAction(QString::fromUtf8(pszText));
    pAction->setCheckable(true);
    pAction->setChecked(bChecked);
    pAction->setData(nData);
    return pAction;
}
} // namespace

// --- Level of detail -------------------------------------------------------------------------------------

void CTreeWindow::PopupLodMenu()
{
    CTreeModel& cModel = GetModel();
    const bool bEnabled = cModel.m_sLodData.m_bEnabled;
    const int nStyle = cModel.GetLodStyle();
    QMenu cMenu;
    // The -1 lies outside the styles' range of 0 to 2, so this entry can't be taken for a style;
    // it is recognised by its pointer.
    QAction* pEnabled = AddCheckable(cMenu, "LOD enabled", bEnabled, -1);
    if (bEnabled)
    {
        cMenu.addSeparator();
        // The data of this entry and of the two under "Screen area" is the very number handed to
        // SetLodStyle, so it must match the style tested for the check mark.
        AddCheckable(cMenu, "Manual", nStyle == 0, 0);
        QMenu* pArea = cMenu.addMenu(tr("Screen area"));
        AddCheckable(*pArea, "Close", nStyle == 1, 1);
        AddCheckable(*pArea, "Far", nStyle == 2, 2);
    }
    const QAction* pChosen = ExecMenu(cMenu);
    if (pChosen == nullptr)
        return;
    // The root may have changed while the menu ran.
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    // Without a start node a chosen style is dropped as well, not only the toggle.
    if (pStart == nullptr)
        return;
    // The action's own check mark isn't read; the toggle acts on the start node's state as it is
    // after the menu.
    if (pChosen == pEnabled)
        pStart->ToggleLodEnabled();
    else if (const int nChosen = pChosen->data().toInt(); nChosen >= 0 && nChosen <= 2)
        cModel.SetLodStyle(nChosen);
}

// --- Light ---------------------------------------------------------------------------------------------------

void CTreeWindow::PopupLightMenu()
{
    CTreeModel& cModel = GetModel();
    if (cModel.GetLight() == nullptr)
        return;
    // This reference serves only to build the menu. After ExecMenu the light is fetched again,
    // since the one shown here may be gone by then.
    OrlLight& cLight = *cModel.GetLight();
    QMenu cMenu;
    QAction* pEdit = cMenu.addAction(tr("Edit light properties..."));
    QMenu* pPresets = cMenu.addMenu(tr("Presets"));
    const std::vector<OrlLight::SPreset>& vPresets = cLight.GetPresets();
    // A preset's data is its plain index and must stay under c_nShadowQualityBase, or the choice
    // would be read as a shadow quality: preset 3 carries 3, quality 2 carries 1002.
    for (std::size_t i = 0; i < vPresets.size(); ++i)
        pPresets->addAction(QString::fromStdString(vPresets[i].m_strName))->setData(static_cast<int>(i));
    QMenu* pShadows = cMenu.addMenu(tr("Shadows"));
    OrlProperty* pQuality = cLight.GetProperty("Shadows:Quality");
    // A light without this property shows the first quality as checked.
    const int nQuality = pQuality != nullptr ? pQuality->GetAsInt() : 0;
    for (int i = 0; i < OrlLight::NumShadowQualities(); ++i)
        AddCheckable(*pShadows, OrlLight::ShadowQualityName(i), i == nQuality, c_nShadowQualityBase + i);
    QMenu* pOcclusion = cMenu.addMenu(tr("Ambient occlusion"));
    // Qt puts the text after the tab in the menu's shortcut column; it only displays the key and
    // doesn't bind it.
    QAction* pRender = pOcclusion->addAction(tr("Render\tO"));
    QAction* pClear = pOcclusion->addAction(tr("Clear"));

    const QAction* pChosen = ExecMenu(cMenu);
    OrlSysApp* pApp = App();
    // The light may have gone while the menu ran.
    OrlLight* pLight = cModel.GetLight();
    if (pChosen == nullptr || pLight == nullptr)
    {
    }
    else if (pChosen == pEdit)
    {
        if (pApp != nullptr)
            pApp->SelectAll(false, true);
        pLight->Select(true);
        Redraw();
    }
    else if (pChosen == pRender)
    {
        SlotComputeAmbientOcclusion();
    }
    else if (pChosen == pClear)
    {
        SlotClearAmbientOcclusion();
    }
    else if (const int nValue = pChosen->data().toInt(); nValue >= c_nShadowQualityBase)
    {
        // A value that no longer names a quality or a preset of the light does nothing.
        if (nValue - c_nShadowQualityBase < OrlLight::NumShadowQualities())
        {
            // The undo entry is added before the setter runs, while the light still has its old
            // quality.
            if (pApp != nullptr)
                pApp->AddToUndoBuffer(pLight, "shadow quality", false);
            // Taking the base off gives the quality's index back: 1002 becomes 2.
            pLight->SetShadowQuality(nValue - c_nShadowQualityBase);
        }
    }
    else if (pChosen->data().isValid() && nValue >= 0 &&
             static_cast<std::size_t>(nValue) < pLight->GetPresets().size())
    {
        // The test for valid data matters because toInt gives 0 for an action without data, which
        // would otherwise apply the first preset.
        if (pApp != nullptr)
            pApp->AddToUndoBuffer(pLight, "lighting preset", false);
        pLight->SetPreset(nValue);
    }
    // Chosen or not, the view and the property bars show the light as it is now.
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}

void CTreeWindow::SlotNewLightMenu()
{
    PopupLightMenu();
}

void CTreeWindow::SlotComputeAmbientOcclusion()
{
    SlotAO();
}

void CTreeWindow::SlotClearAmbientOcclusion()
{
    GetModel().ClearAmbientOcclusion();
    Redraw();
}

// --- Wind ----------------------------------------------------------------------------------------------------

void CTreeWindow::PopupWindMenuManually()
{
    // The export mode is tested only on this path; a direct call of SlotNewWindMenu opens the menu
    // in that mode too. Without an application object the menu opens.
    OrlSysApp* pApp = App();
    if (pApp == nullptr || !pApp->IsExportMode())
        SlotNewWindMenu();
}

// Unlike the other two menus, this one ignores what ExecMenu returns. Each entry's triggered
// signal runs SlotWindMenuResult, so a choice takes effect only if its action is really triggered.
void CTreeWindow::SlotNewWindMenu()
{
    CTreeModel& cModel = GetModel();
    const CFan* pFan = cModel.GetFan();
    OrlSysApp* pApp = App();
    const bool bWindOn = cModel.IsWindEnabled();
    // In ENGINE mode the menu leaves out gusting, the wizard, the conditions, and copy and paste;
    // the edit entries, the on/off entry and the fan's visibility remain.
    const bool bFull = cModel.m_cWindStateMgr.GetMode() != Dravolith::ENGINE;
    QMenu cMenu;
    auto add = [this](QMenu& cTo, const QString& strText, int nValue)
    {
        QAction* pAction = cTo.addAction(strText);
        pAction->setData(nValue);
        connect(pAction, &QAction::triggered, this, &CTreeWindow::SlotWindMenuResult);
        return pAction;
    };
    add(cMenu, tr("Edit wind properties..."), WIND_EDIT);
    add(cMenu, tr("Edit selected object's wind properties"), WIND_EDIT_SELECTED)
        ->setEnabled(cModel.m_nNumGeneratorsSelected > 0 || cModel.m_nNumNodesSelected > 0);
    cMenu.addSeparator();
    QAction* pEnabled = add(cMenu, tr("Enabled\t8"), WIND_TOGGLE);
    pEnabled->setCheckable(true);
    pEnabled->setChecked(bWindOn);
    if (bFull)
    {
        QAction* pGusting = add(cMenu, tr("Gusting"), WIND_GUSTING);
        // With the wind off the entry is greyed, yet its check mark still shows the fan's own
        // gusting setting.
        pGusting->setEnabled(bWindOn);
        pGusting->setCheckable(true);
        pGusting->setChecked(pFan != nullptr && pFan->IsGustingEnabled());
        cMenu.addSeparator();
        add(cMenu, tr("Wind wizard..."), WIND_WIZARD);
        if (pApp != nullptr && pApp->GetWindMode() == Dravolith::SDK)
            add(cMenu, tr("Set automatic wind weights"), WIND_AUTOMATIC_WEIGHTS);
        QMenu* pConditions = cMenu.addMenu(tr("Set conditions"));
        // The position in this list becomes the CFan::EConditions value, so the order must follow
        // that enumeration: "Stormy" is entry 4, carries 104 and is cast back from 4. A sixth
        // entry would carry 105 and be ignored until WIND_CONDITIONS_LAST is raised.
        const char* const apszConditions[] = {"Breezy", "Calm, occasional gusts", "Calm, occasional breezes",
                                              "Calm", "Stormy"};
        int nValue = WIND_CONDITIONS_FIRST;
        for (const char* pszCondition : apszConditions)
            add(*pConditions, tr(pszCondition), nValue++);
        cMenu.addSeparator();
        add(cMenu, tr("Copy"), WIND_COPY);
        add(cMenu, tr("Paste"), WIND_PASTE)->setEnabled(pFan != nullptr && pFan->CanPaste());
    }
    cMenu.addSeparator();
    QMenu* pShow = cMenu.addMenu(tr("Show fan"));
    // The visibility is used as an index into the labels below; without an application object
    // "Always" is checked.
    const int nVisibility = pApp != nullptr ? static_cast<int>(pApp->GetFanVisibility()) : 0;
    const char* const apszShow[] = {"Always", "When wind is on", "Never"};
    for (int i = 0; i < 3; ++i)
    {
        QAction* pAction = add(*pShow, tr(apszShow[i]), WIND_FAN_ALWAYS + i);
        pAction->setCheckable(true);
        pAction->setChecked(i == nVisibility);
    }
    ExecMenu(cMenu);
}

// The slot finds its command through sender(), so it works only when an action's signal calls it;
// called directly, it finds no action and returns.
void CTreeWindow::SlotWindMenuResult()
{
    const auto* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr || !pAction->data().isValid())
        return;
    const int nValue = pAction->data().toInt();
    CTreeModel& cModel = GetModel();
    CFan* pFan = cModel.GetFan();
    OrlSysApp* pApp = App();
    // Commands that need no wind object are settled in this switch and return, so they still work
    // when the model has none.
    switch (nValue)
    {
        case WIND_TOGGLE:
            ToggleWind();
            return;
        case WIND_EDIT_SELECTED:
            if (pApp != nullptr)
                pApp->SetPropertyBarFilter("Wind");
            return;
        case WIND_FAN_ALWAYS:
        case WIND_FAN_WHEN_ON:
        case WIND_FAN_NEVER:
            if (pApp != nullptr)
            {
                // The offset from the first value is the visibility: WIND_FAN_NEVER gives 5 - 3 =
                // 2.
                pApp->SetFanVisibility(static_cast<OrlSysApp::EFanVisibility>(nValue - WIND_FAN_ALWAYS));
                pApp->RedrawActiveDisplaySystem();
            }
            return;
        case WIND_AUTOMATIC_WEIGHTS:
            cModel.SetAutomaticWindWeights(0, nullptr);
            return;
        default:
            break;
    }
    // The rest act on the wind object.
    if (pFan == nullptr)
        return;
    if (nValue == WIND_EDIT)
    {
        if (pApp != nullptr)
            pApp->SelectAll(false, true);
        // The wind object is selected after the others are deselected, and SelectionChanged
        // follows last, once the new selection is complete.
        pFan->Select(true);
        if (pApp != nullptr)
        {
            pApp->SetPropertyBarFilter("");
            pApp->SelectionChanged(false);
        }
    }
    else if (nValue == WIND_GUSTING)
        pFan->ToggleGusting();
    else if (nValue == WIND_COPY)
        pFan->Copy();
    else if (nValue == WIND_PASTE)
        pFan->Paste();
    else if (nValue == WIND_WIZARD)
        pFan->DoWindWizard();
    else if (nValue >= WIND_CONDITIONS_FIRST && nValue <= WIND_CONDITIONS_LAST)
        pFan->SetConditions(static_cast<CFan::EConditions>(nValue - WIND_CONDITIONS_FIRST));
}
