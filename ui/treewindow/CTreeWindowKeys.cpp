// The tree window's keys: one table per modifier group (Shift, else Ctrl, else Alt, else none), the
// modifiers asked of the application rather than read from the event; the key releases that refresh the
// node manipulator; and the hand-draw key that the drawing and the mouse handling ask about.

#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

using dvmodel::App;

namespace
{
constexpr unsigned int c_uiNormalsFlag = 0x100;
constexpr const char* c_pszSubdivisionLevel = "Subdivision:Level";

// What a key's action asks for afterwards.
enum EAfter
{
    // The action repaints when it needs to.
    AFTER_NOTHING,
    // A repaint follows the action.
    AFTER_REPAINT
};
} // namespace

// The state is asked for afresh at each call and nothing is stored, so the answer can change
// between two calls within one drag.
bool CTreeWindow::IsHandDrawKeyPressed() const
{
    // The free-hand tools 3 and 4 draw strokes: hand drawing and click placing.
    OrlSysApp* pApp = App();
    if (pApp == nullptr || GetEditMode() != CNodeManipulator::EDIT_FREEHAND || !pApp->IsActionKeyDown())
        return false;
    const int nTool = m_c3dDisplaySystem.m_cNodeManipulator.GetFreeHandMode();
    return nTool == CNodeManipulator::TOOL_HAND_DRAW || nTool == CNodeManipulator::TOOL_CLICK_PLACE;
}

// Four lambdas hold the actions, one per modifier group, and at most one of them runs per event.
// It answers whether it knows the key and sets eAfter to say whether a repaint must follow; the
// single Redraw at the end acts on both. The lambdas capture locals by reference, so they must not
// outlive this call.
void CTreeWindow::KeyPressEvent(QKeyEvent* pEvent)
{
    OrlSysApp* pApp = App();
    // A held key acts once, on its first press: with auto-repeat let through, holding a toggle
    // such as N would flip it back and forth.
    if (pEvent == nullptr || pApp == nullptr || pApp->IsExportMode() || pEvent->isAutoRepeat())
        return;
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    CNodeManipulator& cNodes = cView.m_cNodeManipulator;
    CTreeModel& cModel = GetModel();
    const int nKey = pEvent->key();

    // The tree generator's subdivision level, changed like any property; a generator without it (a
    // damaged or older document) changes nothing.
    auto stepSubdivision = [&cModel](int nStep)
    {
        CGenerator* pTree = cModel.GetStartGenerator();
        OrlProperty* pLevel = pTree != nullptr ? pTree->GetProperty(c_pszSubdivisionLevel) : nullptr;
        // The level stops at 0 and has no upper limit here: 2 with a step of 1 becomes 3, while 0
        // with a step of -1 gives max(0, -1) and is set to 0 again.
        if (pLevel != nullptr)
            pLevel->SetAsInt(std::max(0, pLevel->GetAsInt() + nStep));
    };
    // Runs the action and answers what follows it; false for a key the group has no action for.
    auto shiftKey = [&](EAfter& eAfter)
    {
        eAfter = AFTER_NOTHING;
        switch (nKey)
        {
            case Qt::Key_Space:
                SlotFreehandEdit();
                return true;
            // Plus is looked for under Shift and its counterpart Minus in the plain group, as many
            // layouts type them. A plus that arrives without Shift, as from a keypad, finds no
            // action in plainKey and only repaints.
            case Qt::Key_Plus:
                stepSubdivision(1);
                eAfter = AFTER_REPAINT;
                return true;
            case Qt::Key_Greater:
            {
                // The projection may be null or refuse a reset. The key still counts as known
                // then, so no repaint follows.
                const CProjection* pProjection = cView.GetProjection(cView.m_nActiveViewport);
                if (pProjection != nullptr && pProjection->CanResetCamera())
                    cView.CameraAction(C3dDisplaySystem::CAMERA_RESET);
                return true;
            }
            case Qt::Key_A:
                cView.AnchorSelected();
                return true;
            case Qt::Key_F:
                SlotComputeFocusSiblings();
                return true;
            case Qt::Key_W:
                // Outline changes to wireframe and any other style changes to outline, so from the
                // first press on the key alternates between these two.
                cModel.SetSelectionStyle(CTreeModel::GetSelectionStyle() != CTreeModel::SELECT_STYLE_OUTLINE
                                             ? CTreeModel::SELECT_STYLE_OUTLINE
                                             : CTreeModel::SELECT_STYLE_WIREFRAME);
                return true;
            case Qt::Key_AsciiTilde:
                SlotToggleHighlighting(true);
                return true;
            // Qt reports Shift+Tab as Key_Backtab rather than Key_Tab, so it needs its own case;
            // it makes the same call as plain Tab.
            case Qt::Key_Backtab:
                AdvanceMode();
                return true;
            default:
                return false;
        }
    };
    auto ctrlKey = [&](EAfter& eAfter)
    {
        eAfter = AFTER_NOTHING;
        if (nKey >= Qt::Key_1 && nKey <= Qt::Key_9)
        {
            // Qt numbers the digit keys in sequence, so the difference is a zero-based index:
            // Ctrl+1 passes 0 and Ctrl+9 passes 8. Ctrl+0 is outside the range and has no action.
            RenderModeKeyCombo(nKey - Qt::Key_1);
            return true;
        }
        switch (nKey)
        {
            case Qt::Key_Space:
                SlotFreehandEdit();
                return true;
            case Qt::Key_C:
                SlotCopy();
                return true;
            case Qt::Key_D:
                // Ctrl+D raises the resolution and plain D lowers it. The button is updated after
                // the model, so that it can follow the new state.
                cModel.IncreaseResolution();
                UpdateResolutionButton();
                return true;
            case Qt::Key_F:
                SlotEndComputeFocus();
                return true;
            case Qt::Key_G:
                pApp->SelectAll(false, true);
                // The fan is selected in a step of its own and may be absent. SelectionChanged
                // comes last, so that whatever it refreshes finds the fan selected and the filter
                // emptied.
                if (CFan* pFan = cModel.GetFan())
                    pFan->Select(true);
                pApp->SetPropertyBarFilter("");
                pApp->SelectionChanged(false);
                return true;
            case Qt::Key_V:
                SlotPaste();
                return true;
            case Qt::Key_X:
                SlotCut();
                return true;
            case Qt::Key_F1:
                ToggleToolBarContainer();
                return true;
            default:
                return false;
        }
    };
    auto altKey = [&](EAfter& eAfter)
    {
        eAfter = AFTER_NOTHING;
        if (nKey == Qt::Key_S)
        {
            SlotSeasonMouse();
            return true;
        }
        return false;
    };
    auto plainKey = [&](EAfter& eAfter)
    {
        eAfter = AFTER_NOTHING;
        // The digit keys that press the tool bar's visibility toggles, by the toggle's name.
        static const std::pair<int, const char*> c_aToolBarKeys[] = {{Qt::Key_1, "Leaves"},
                                                                     {Qt::Key_2, "Fronds"},
                                                                     {Qt::Key_3, "Branches"},
                                                                     {Qt::Key_4, "Zones / Meshes (no wind)"},
                                                                     {Qt::Key_5, "Targets"}};
        // The table is searched before the switch, so a digit listed there never reaches a case
        // below. The text must match the toggle's name, so renaming a toggle means changing it
        // here as well.
        for (const auto& [nToolBarKey, pszAction] : c_aToolBarKeys)
        {
            if (nKey == nToolBarKey)
            {
                TriggerToolBarAction(pszAction);
                return true;
            }
        }
        switch (nKey)
        {
            case Qt::Key_Space:
                SlotFreehandEdit();
                return true;
            case Qt::Key_6:
                SlotToggleForces(true);
                return true;
            case Qt::Key_7:
                SlotToggleCollisionObjects(true);
                return true;
            case Qt::Key_8:
                ToggleWind();
                return true;
            case Qt::Key_9:
                SlotToggleProjectors(true);
                return true;
            case Qt::Key_Minus:
                stepSubdivision(-1);
                eAfter = AFTER_REPAINT;
                return true;
            case Qt::Key_QuoteLeft:
                SlotToggleHighlighting(true);
                return true;
            case Qt::Key_A:
                cNodes.CycleNodeManipulator(static_cast<float>(pApp->GetTime()));
                eAfter = AFTER_REPAINT;
                return true;
            case Qt::Key_C:
                cModel.HideDown();
                return true;
            case Qt::Key_D:
                cModel.DecreaseResolution();
                UpdateResolutionButton();
                return true;
            case Qt::Key_E:
                SlotRotate();
                return true;
            case Qt::Key_F:
                SlotComputeFocus();
                return true;
            case Qt::Key_H:
                cModel.VisibilityAction(static_cast<CTreeModel::EVisibilityAction>(0));
                return true;
            case Qt::Key_N:
                m_uiRestoreExtras = 0;
                // The exclusive or changes this one bit and leaves the others: 0x105 becomes
                // 0x005, and the next press makes it 0x105 again.
                cModel.SetDrawFlags(cModel.GetDrawFlags() ^ c_uiNormalsFlag);
                return true;
            case Qt::Key_Q:
                SwitchManipulatorCoordinates();
                return true;
            case Qt::Key_R:
                SlotScale();
                return true;
            case Qt::Key_S:
                cNodes.ToggleBendLock();
                return true;
            case Qt::Key_W:
                SlotTranslate();
                return true;
            case Qt::Key_X:
                cModel.HideUp();
                return true;
            case Qt::Key_Y:
                // The manipulator's targets turn so that their z axis points back at the viewer, in one
                // undo step.
                if (cView.m_cManipulator.HasTargets())
                {
                    // The undo step is recorded before the targets turn, so that it holds their
                    // old orientation. Without targets the key is still known, but neither an undo
                    // step nor a repaint follows.
                    cView.m_cManipulator.RecordUndo();
                    cView.m_cManipulator.OrientVectorToVector(OrlVec3::kUnitZ, -pApp->GetLookVector());
                    pApp->RedrawPropertyBars(false, false);
                    eAfter = AFTER_REPAINT;
                }
                return true;
            case Qt::Key_Z:
                SlotZoomSmart();
                return true;
            case Qt::Key_BracketLeft:
                cNodes.AdjustBendBrushSize(-1.0f);
                // The hover is refreshed after the size changes, so that it follows the new brush
                // even when the mouse has not moved.
                cView.UpdateManipulatorHover();
                return true;
            case Qt::Key_BracketRight:
                cNodes.AdjustBendBrushSize(1.0f);
                cView.UpdateManipulatorHover();
                return true;
            case Qt::Key_Backslash:
                SlotReport();
                return true;
            case Qt::Key_Tab:
                AdvanceMode();
                return true;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                DeleteSelectedWindowObjects();
                return true;
            case Qt::Key_Down:
                // The arrows follow a tree that grows upward: Down goes to the parent, Up to the
                // first child, Left and Right to the siblings.
                cModel.SelectAction(CTreeModel::SELECT_PARENT);
                return true;
            case Qt::Key_Right:
                cModel.SelectAction(CTreeModel::SELECT_NEXT_SIBLING);
                return true;
            case Qt::Key_Left:
                cModel.SelectAction(CTreeModel::SELECT_PREVIOUS_SIBLING);
                return true;
            case Qt::Key_Up:
                cModel.SelectAction(CTreeModel::SELECT_FIRST_CHILD);
                return true;
            case Qt::Key_F2:
                pApp->OpenRenameDialogForSelectedObjects();
                return true;
            case Qt::Key_F11:
                cModel.ToggleCompute();
                return true;
            default:
                return false;
        }
    };

    // Plain W while the left button is held does nothing at all (a drag that started a translation).
    const bool bShift = pApp->IsShiftDown();
    // Shift outranks Ctrl and Ctrl outranks Alt, so at most one of the three flags is true.
    // Ctrl+Shift+C therefore goes to shiftKey, which has no action for C, and copies nothing.
    const bool bCtrl = !bShift && pApp->IsCtrlDown();
    const bool bAlt = !bShift && !bCtrl && pApp->IsAltDown();
    if (!bShift && !bCtrl && !bAlt && nKey == Qt::Key_W &&
        pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT))
        return;
    EAfter eAfter = AFTER_NOTHING;
    bool bKnown = false;
    if (bShift)
        bKnown = shiftKey(eAfter);
    else if (bCtrl)
        bKnown = ctrlKey(eAfter);
    else if (bAlt)
        bKnown = altKey(eAfter);
    else
        bKnown = plainKey(eAfter);
    // A key without an action repaints too; only a known key that left AFTER_NOTHING skips it.
    // Plain M, for example, redraws here, while plain F leaves any redraw to SlotComputeFocus.
    if (!bKnown || eAfter == AFTER_REPAINT)
        Redraw();
}

// Every release refreshes the manipulator's status and hover and then redraws, so that the last
// picture shows both as they are without the key. A null event takes this path as well. Space
// differs only in skipping the first redraw.
void CTreeWindow::KeyReleaseEvent(QKeyEvent* pEvent)
{
    if (pEvent != nullptr && pEvent->key() != Qt::Key_Space)
        Redraw();
    m_c3dDisplaySystem.UpdateManipulatorStatus();
    m_c3dDisplaySystem.UpdateManipulatorHover();
    Redraw();
}
