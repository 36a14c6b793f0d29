// The tree window's edit modes (generator, node and free-hand editing of its node manipulator), the
// transform tool, and the selection commands that the application forwards to the active window.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/dialogs/CErrorDialog.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

using dvmodel::App;

int CTreeWindow::GetEditMode() const
{
    return m_c3dDisplaySystem.m_cNodeManipulator.GetEditMode();
}

// In generator mode the answer is TOOL_NONE, whatever tool the node manipulator still holds; in
// the other modes its own tool is passed on.
int CTreeWindow::GetFreeHandMode() const
{
    if (GetEditMode() == CNodeManipulator::EDIT_GENERATOR)
        return CNodeManipulator::TOOL_NONE;
    return m_c3dDisplaySystem.m_cNodeManipulator.GetFreeHandMode();
}

// Calling this while node mode is already on skips the switch but still refreshes the manipulator,
// tool bar and view through ShowEditMode.
void CTreeWindow::SlotNodeEdit()
{
    if (m_bSwitchingModes)
        return;
    CNodeManipulator& cNodes = m_c3dDisplaySystem.m_cNodeManipulator;
    if (cNodes.GetEditMode() != CNodeManipulator::EDIT_NODE)
    {
        CTreeModel& cModel = GetModel();
        // The node is chosen while the old mode still stands, and selected once the manipulator
        // has changed over.
        CNode* pNode = cModel.GetBestNodeForModeSwitch();
        cNodes.ForceNodeEditing(false);
        if (pNode != nullptr)
            pNode->Select(true);
        // pNode may be null here: with no node to offer, the helper node is set to null and does
        // not keep its former value.
        cModel.SetHelperNode(pNode);
    }
    ShowEditMode();
}

void CTreeWindow::SlotGeneratorEdit()
{
    CNodeManipulator& cNodes = m_c3dDisplaySystem.m_cNodeManipulator;
    if (m_bSwitchingModes || cNodes.GetEditMode() == CNodeManipulator::EDIT_GENERATOR)
        return;
    CTreeModel& cModel = GetModel();
    // The helper node is read before the mode switch and written back after the generator is
    // selected, so that neither step changes which node it is. With no generator to select,
    // nothing is written back.
    CNode* pHelper = cModel.GetHelperNode();
    CGenerator* pGenerator = cModel.GetBestGeneratorForModeSwitch();
    cNodes.ForceGeneratorEditing();
    if (pGenerator != nullptr)
    {
        pGenerator->Select(true);
        cModel.SetHelperNode(pHelper);
    }
    ShowEditMode();
}

void CTreeWindow::ShowEditMode()
{
    m_c3dDisplaySystem.UpdateManipulatorStatus();
    UpdateToolBar();
    Redraw();
}

void CTreeWindow::SlotFreehandEdit()
{
    CNodeManipulator& cNodes = m_c3dDisplaySystem.m_cNodeManipulator;
    if (m_bSwitchingModes || cNodes.GetEditMode() == CNodeManipulator::EDIT_FREEHAND)
        return;
    CTreeModel& cModel = GetModel();
    CNode* pNode = cModel.GetBestNodeForModeSwitch();
    if (pNode != nullptr)
        pNode->Select(true);
    // The selection and the helper node are in place before the manipulator enters free-hand mode,
    // the reverse of the order in SlotNodeEdit.
    cModel.SetHelperNode(pNode);
    cNodes.ForceFreehandEditing();
}

// Steps through the modes in a ring: generator to node, node to free-hand, and from there back to
// generator through the default case.
void CTreeWindow::AdvanceMode()
{
    switch (GetEditMode())
    {
        case CNodeManipulator::EDIT_GENERATOR:
            SlotNodeEdit();
            break;
        case CNodeManipulator::EDIT_NODE:
            SlotFreehandEdit();
            break;
        default:
            SlotGeneratorEdit();
            break;
    }
}

void CTreeWindow::SwitchManipulator(int nMode, bool bForce)
{
    OrlProperty* pMode = GetSetting(PROP_MANIPULATOR_MODE);
    if (pMode == nullptr)
        return;
    // With a generator selected, the mode is written as given and generator editing gives way to
    // node editing. The return skips the toggle below, so asking twice for the same mode leaves it
    // on.
    if (GetModel().AtLeastOneGeneratorSelected())
    {
        pMode->SetAsInt(nMode);
        if (GetEditMode() == CNodeManipulator::EDIT_GENERATOR)
            SlotNodeEdit();
        return;
    }
    // Asking again for the current mode turns the tool off. With the setting at 2, a request for 2
    // writes 0 if the manipulator has targets and changes nothing if it has none; a request for 1
    // writes 1, and bForce writes 2 again.
    if (bForce || nMode != Int(PROP_MANIPULATOR_MODE))
        pMode->SetAsInt(nMode);
    else if (m_c3dDisplaySystem.m_cManipulator.HasTargets())
        pMode->SetAsInt(0);
    if (OrlSysApp* pApp = App())
        pApp->RedrawPropertyBars(false, false);
}

void CTreeWindow::EndManipulation()
{
    m_c3dDisplaySystem.m_cManipulator.EndManipulation();
    m_c3dDisplaySystem.m_cNodeManipulator.Finish();
}

void CTreeWindow::KillAllControlPoints()
{
    GetModel().KillControlPoints(nullptr, true);
}

void CTreeWindow::UpdateFreeHand()
{
    m_c3dDisplaySystem.UpdateManipulatorHover();
}

void CTreeWindow::SelectAll(bool bSelect)
{
    CTreeModel& cModel = GetModel();
    for (OrlDisplayObject* pObject : SceneObjectsOf(cModel))
    {
        if (pObject != nullptr)
            pObject->Select(bSelect);
    }
    cModel.SelectAll(bSelect, true);
    // The views' own objects (and with them the model's shown nodes) are deselected only when everything
    // is: a select-all keeps what it selected.
    if (!bSelect)
        m_c3dDisplaySystem.DeselectAllObjects();
}

// Appends to the caller's vector without clearing it. The window adds itself as a last resort, so
// entries already present on entry keep it out too.
void CTreeWindow::CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected)
{
    CTreeModel& cModel = GetModel();
    for (OrlDisplayObject* pObject : SceneObjectsOf(cModel))
    {
        if (pObject != nullptr && pObject->IsSelected())
            vSelected.push_back(pObject);
    }
    m_c3dDisplaySystem.GetSelectedHelpers(vSelected);
    cModel.CollectSelectedComponents(vSelected, false, true);
    // The window itself, selected as an object, shows its own properties.
    if (vSelected.empty() && IsSelected())
        vSelected.push_back(this);
    // Collecting the selection also refreshes the error dialog if there is one, so a call is more
    // than a plain query.
    if (m_pErrorDialog != nullptr)
        m_pErrorDialog->Update();
}
