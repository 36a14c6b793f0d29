// The tree window's commands that its menus, tool bar and keys share: the transform tools and their
// coordinates, the document's clipboard, the selection highlighting, the wind switch, the show switches
// of the views, the draw flags and the extras, and the selection and visibility actions; and the window's
// named commands, its zoom and its part of a global scale, which the application calls.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "render/camera/CProjection.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// The transform tool of that mode, with the tool bars and the view following.
void ChooseTransformTool(CTreeWindow& cWindow, int nMode)
{
    // The mode is switched before anything is refreshed, so that the tool bars and the redrawn
    // view read the new tool and not the previous one.
    cWindow.SwitchManipulator(nMode, false);
    if (OrlSysApp* pApp = App())
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
    // This call stands outside the application check: the window's own tool bar follows the tool
    // even when there is no application to ask.
    cWindow.UpdateToolBar();
}

// The draw-flag slots end here. In contrast to ChooseTransformTool this does not call the window's
// own UpdateToolBar, and without an application it does nothing.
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
    // The six show toggles below hand over the result of GetSetting unchecked, so this test covers
    // a missing setting for all of them.
    if (pSetting == nullptr)
        return;
    pSetting->SetAsBool(!static_cast<bool>(*pSetting));
    RedrawActiveView();
}
} // namespace

void CTreeWindow::SlotTranslate()
{
    // The mode numbers 1, 2 and 3 for translate, rotate and scale are the ones that SlotGizmo
    // writes to PROP_MANIPULATOR_MODE; a change to one place needs the same change in the other.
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
    // The setting moves between 0 and 2, which the gizmo menu shows as global and local space.
    // Anything but 0 returns to 0, so 2 becomes 0, and a 1 would too.
    if (OrlProperty* pSystem = GetSetting(PROP_MANIPULATOR_COORDINATES))
        pSystem->SetAsInt(pSystem->GetAsInt() == 0 ? 2 : 0);
    if (OrlSysApp* pApp = App())
    {
        // The coordinate system is a property, so the property bars are redrawn as well, which
        // ChooseTransformTool does not do for the tools.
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
    // Cut and copy run through the same Copy call; the flag alone tells them apart, true for cut.
    Copy(nullptr, true);
}

void CTreeWindow::SlotPaste()
{
    Paste(nullptr);
}

void CTreeWindow::SlotToggleHighlighting(bool /*bUnused*/)
{
    // While the tool bar is being updated the slot does nothing, so a check state set during that
    // refresh cannot flip the highlighting back.
    if (m_bUpdatingToolBar)
        return;
    CTreeModel& cModel = GetModel();
    // The new state comes from the model's own flag and not from the slot's argument. The show
    // menu therefore can pass a fixed true and still get a toggle.
    cModel.m_bHighlighting = !cModel.m_bHighlighting;
    // This follows the flip, so the control points are brought in line with the new highlighting
    // state before the view is redrawn.
    cModel.HideOrShowControlPoints();
    RedrawActiveView();
}

void CTreeWindow::ToggleWind()
{
    // A model without a fan leaves the command without effect.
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
    // This reader and the four after it return the stored settings that the toggles further down
    // flip, so a menu built after a toggle shows the new state.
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
    // The flag to flip travels in the data of the action that emitted the signal. Called directly,
    // and not through a signal, the slot has no sender and returns without a change.
    const auto* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    // A flag chosen by hand discards the remembered extras. If the extras are then all off, the
    // next SlotToggleExtras starts from its default and not from an outdated set.
    m_uiRestoreExtras = 0;
    CTreeModel& cModel = GetModel();
    // The exclusive or flips just the action's bit: flags 0x120 with data 0x100 become 0x20, and
    // the same action once more gives 0x120 again.
    cModel.SetDrawFlags(cModel.GetDrawFlags() ^ pAction->data().toUInt());
    UpdateToolBarAndRedraw();
}

void CTreeWindow::SlotToggleExtras(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    CTreeModel& cModel = GetModel();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    // One extra that is on is enough to count the extras as shown, so with a partial set the first
    // call hides them and does not complete the set.
    if ((uiFlags & c_uiExtrasMask) != 0)
    {
        // The set is stored before it is cleared, so that the next call can bring back the same
        // combination.
        m_uiRestoreExtras = uiFlags & c_uiExtrasMask;
        cModel.SetDrawFlags(uiFlags & ~c_uiExtrasMask);
    }
    else
    {
        if (m_uiRestoreExtras == 0)
            m_uiRestoreExtras = 0x20;
        // With nothing remembered, 0x20 is used, the bit of the menus' Bones entry. The or leaves
        // the flags outside the extras as they are.
        cModel.SetDrawFlags(uiFlags | m_uiRestoreExtras);
    }
    UpdateToolBarAndRedraw();
}

void CTreeWindow::SlotSelectAction()
{
    // The action's data is the number of the selection step, 0 to 6 for the entries that
    // AddSelectEntries builds. Without an action as sender nothing is selected.
    const auto* pAction = qobject_cast<const QAction*>(sender());
    if (pAction != nullptr)
        GetModel().SelectAction(static_cast<CTreeModel::ESelectAction>(pAction->data().toInt()));
}

void CTreeWindow::SlotVisibilityAction(bool /*bUnused*/)
{
    if (m_bUpdatingToolBar)
        return;
    const auto* pAction = qobject_cast<const QAction*>(sender());
    // Without an action as sender the number is 0, the same as the right-click menu's "Toggle
    // selected" entry, so the slot still has a defined effect then.
    const int nAction = pAction != nullptr ? pAction->data().toInt() : 0;
    GetModel().VisibilityAction(static_cast<CTreeModel::EVisibilityAction>(nAction));
}

// --- The window's commands ------------------------------------------------------------------------------------

const std::vector<std::string>& CTreeWindow::GetCustomCommands() const
{
    // The list is static, so the returned reference stays valid after the call. The parameter
    // types in brackets belong to the listing; CustomCommand compares the bare names.
    static const std::vector<std::string> c_vCommands = {"SetCameraByName (string)",
                                                         "SetCameraByPointer (unsigned int)",
                                                         "Perspective",
                                                         "XY plane",
                                                         "XZ plane",
                                                         "YZ plane",
                                                         "Zoom all",
                                                         "Zoom selected"};
    return c_vCommands;
}

// The name is matched exactly, including case. The result is true only when SetCameraByPointer was
// given its one argument.
bool CTreeWindow::CustomCommand(const std::string& strCommand, const std::vector<OrlVariant>& vArguments)
{
    // The count is converted to int because the error messages print it with %d.
    const int nCount = static_cast<int>(vArguments.size());
    bool bDone = false;
    if (strCommand == "SetCameraByName")
    {
        // A 4-byte argument cannot carry a name: nothing is selected, and the command says so.
        if (nCount != 1)
            CTreeDocument::PrintError("SetCameraByName expects one argument (%d were passed in).\n", nCount);
        else
            CTreeDocument::PrintError("SetCameraByName is not supported with this argument.\n");
    }
    else if (strCommand == "SetCameraByPointer")
    {
        if (nCount != 1)
            CTreeDocument::PrintError("SetCameraByPointer expects one argument (%d were passed in).\n",
                                      nCount);
        else
        {
            // front() needs a list that is not empty, which the count of 1 tested above ensures.
            m_c3dDisplaySystem.SetCameraByPointer(vArguments.front().GetUnsigned());
            bDone = true;
        }
    }
    else
    {
        const char* const apszViews[] = {"Perspective", "XY plane", "XZ plane", "YZ plane"};
        // The comparison with a std::string goes by text, not by address. The index found becomes
        // the projection type, so "XZ plane" gives 2, and the order of the names must stay that of
        // CProjection::EType.
        const auto* pView = std::find(std::begin(apszViews), std::end(apszViews), strCommand);
        if (pView != std::end(apszViews))
            m_c3dDisplaySystem.SetCurrentProjectionType(
                static_cast<CProjection::EType>(pView - std::begin(apszViews)), nullptr, nullptr);
        else if (strCommand == "Zoom all")
            m_c3dDisplaySystem.ZoomAll(true);
        else if (strCommand == "Zoom selected")
            m_c3dDisplaySystem.ZoomSelected(false);
        else
            CTreeDocument::PrintError("Command not recognized ('%s').\n", strCommand.c_str());
    }
    RedrawActiveView();
    return bDone;
}

void CTreeWindow::Zoom(EZoomTypes eType)
{
    if (eType == ZOOM_ALL)
        m_c3dDisplaySystem.ZoomAll(true);
    else if (eType == ZOOM_SELECTION)
        m_c3dDisplaySystem.ZoomSelected(true);
    else
    {
        CTreeDocument::PrintError("Invalid zoom type (navigation state unchanged)\n");
        // An unknown type leaves before the redraw, as nothing in the view has changed.
        return;
    }
    RedrawActiveView();
}

void CTreeWindow::GlobalScale(float fFactor, const std::string& strLabel)
{
    // The undo entry is added before the first change, so that undoing returns to the state before
    // the scaling.
    if (OrlSysApp* pApp = App())
        pApp->AddToUndoBuffer(this, strLabel, false);
    // The icon scale is multiplied by the same factor as the scene, so the icons keep their
    // proportion to it: a scale of 0.5 with a factor of 2 becomes 1.0.
    if (OrlProperty* pScale = GetSetting(PROP_3D_ICON_SCALE))
        pScale->SetAsDouble(static_cast<double>(Real(PROP_3D_ICON_SCALE) * fFactor));
    m_c3dDisplaySystem.GlobalScale(fFactor);
}
