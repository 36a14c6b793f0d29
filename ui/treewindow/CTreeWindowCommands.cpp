// The tree window's commands that its menus, tool bar and keys share: the transform tools and their
// coordinates, the document's clipboard, the selection highlighting, the wind switch, the show switches
// of the views, the draw flags and the extras, and the selection and visibility actions.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QVariant>

using dvmodel::App;

namespace
{
// The transform tool of that mode, with the tool bars and the view following.
void ChooseTransformTool(CTreeWindow& cWindow, int nMode)
{
    cWindow.SwitchManipulator(nMode, false);
    if (OrlSysApp* pApp = App())
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
    cWindow.UpdateToolBar();
}

void RedrawActive()
{
    if (OrlSysApp* pApp = App())
        pApp->RedrawActiveDisplaySystem();
}

void UpdateToolBarAndRedraw()
{
    if (OrlSysApp* pApp = App())
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
}

// The setting flipped, then a redraw; nothing for a slot without a setting.
void FlipSetting(OrlProperty* pSetting)
{
    if (pSetting == nullptr)
        return;
    pSetting->SetAsBool(!static_cast<bool>(*pSetting));
    RedrawActive();
}
} // namespace

void CTreeWindow::SlotTranslate()
{
    ChooseTransformTool(*this, 1);
}

void CTreeWindow::SlotRotate()
{
    ChooseTransformTool(*this, 2);
}

void CTreeWindow::SlotScale()
{
    ChooseTransformTool(*this, 3);
}

void CTreeWindow::SwitchManipulatorCoordinates()
{
    if (OrlProperty* pSystem = GetSetting(PROP_MANIPULATOR_COORDINATES))
        pSystem->SetAsInt(pSystem->GetAsInt() == 0 ? 2 : 0);
    if (OrlSysApp* pApp = App())
    {
        pApp->RedrawPropertyBars(false, false);
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
    UpdateToolBar();
}

void CTreeWindow::SlotCopy()
{
    Copy(nullptr, false);
}

void CTreeWindow::SlotCut()
{
    Copy(nullptr, true);
}

void CTreeWindow::SlotPaste()
{
    Paste(nullptr);
}

void CTreeWindow::SlotToggleHighlighting(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    CTreeModel& cModel = GetModel();
    cModel.m_bHighlighting = !cModel.m_bHighlighting;
    cModel.HideOrShowControlPoints();
    if (OrlSysApp* pApp = App())
        pApp->RedrawActiveDisplaySystem();
}

void CTreeWindow::ToggleWind()
{
    if (CFan* pFan = GetModel().GetFan())
        pFan->ToggleWind();
}

void CTreeWindow::SlotDuplicate()
{
    Duplicate();
}

void CTreeWindow::SlotRename()
{
    if (OrlSysApp* pApp = App())
        pApp->OpenRenameDialogForSelectedObjects();
}

void CTreeWindow::SlotConvertToHandDrawn()
{
    GetModel().ConvertSelectedNodesToHandDrawn();
}

// --- Show switches ---------------------------------------------------------------------------------------

bool CTreeWindow::IsLightOn() const
{
    return Bool(PROP_SHOW_LIGHT);
}

bool CTreeWindow::IsHeightIndicatorOn() const
{
    return Bool(PROP_SHOW_HEIGHT);
}

bool CTreeWindow::IsAxisIndicatorOn() const
{
    return Bool(PROP_SHOW_AXIS);
}

bool CTreeWindow::IsGridOn() const
{
    return Bool(PROP_SHOW_GRID);
}

bool CTreeWindow::IsGroundShadowOn() const
{
    return Bool(PROP_SHOW_GROUND);
}

void CTreeWindow::ToggleOverlay()
{
    FlipSetting(GetSetting(PROP_SHOW_OVERLAY));
}

void CTreeWindow::ToggleLight()
{
    FlipSetting(GetSetting(PROP_SHOW_LIGHT));
}

void CTreeWindow::ToggleHeightIndicator()
{
    FlipSetting(GetSetting(PROP_SHOW_HEIGHT));
}

void CTreeWindow::ToggleAxisIndicator()
{
    FlipSetting(GetSetting(PROP_SHOW_AXIS));
}

void CTreeWindow::ToggleGrid()
{
    FlipSetting(GetSetting(PROP_SHOW_GRID));
}

void CTreeWindow::ToggleGroundShadow()
{
    FlipSetting(GetSetting(PROP_SHOW_GROUND));
}

// --- Draw flags, selection and visibility -------------------------------------------------------------------

void CTreeWindow::SlotToggleDrawFlag()
{
    const auto* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    m_uiRestoreExtras = 0;
    CTreeModel& cModel = GetModel();
    cModel.SetDrawFlags(cModel.GetDrawFlags() ^ pAction->data().toUInt());
    UpdateToolBarAndRedraw();
}

void CTreeWindow::SlotToggleExtras(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    CTreeModel& cModel = GetModel();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    if ((uiFlags & c_uiExtrasMask) != 0)
    {
        m_uiRestoreExtras = uiFlags & c_uiExtrasMask;
        cModel.SetDrawFlags(uiFlags & ~c_uiExtrasMask);
    }
    else
    {
        if (m_uiRestoreExtras == 0)
            m_uiRestoreExtras = 0x20;
        cModel.SetDrawFlags(uiFlags | m_uiRestoreExtras);
    }
    UpdateToolBarAndRedraw();
}

void CTreeWindow::SlotSelectAction()
{
    const auto* pAction = qobject_cast<const QAction*>(sender());
    if (pAction != nullptr)
        GetModel().SelectAction(static_cast<CTreeModel::ESelectAction>(pAction->data().toInt()));
}

void CTreeWindow::SlotVisibilityAction(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    const auto* pAction = qobject_cast<const QAction*>(sender());
    const int nAction = pAction != nullptr ? pAction->data().toInt() : 0;
    GetModel().VisibilityAction(static_cast<CTreeModel::EVisibilityAction>(nAction));
}
