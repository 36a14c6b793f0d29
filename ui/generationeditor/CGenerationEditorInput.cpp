// CGenerationEditor: what each mouse button, modifier and key does in the editor. A left gesture goes
// idle -> pressed (a drag candidate, or a rubber band on the grid) -> for a candidate, dragging once the
// mouse left the click distance -> released (drop, band or click handled, the drag state cleared). The
// middle button pans or zooms as the navigation scheme says; the right button picks and opens the
// context menu. Buttons held during a motion are read from the event's own record, as the press and
// release it follows were.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include "model/services/AppServices.h"
#include "render/display/CQtGuiLayer.h"

#include <QCursor>
#include <QKeyEvent>

#include <cmath>
#include <cstdlib>

using dvmodel::App;

namespace
{
// A motion that jumps further than this along x is a glitch of the window system (a pointer warped
// back, a tablet reconnecting), not a gesture.
constexpr float c_fMaxMotionJump = 300.0f;
// A zoom box narrower than this is a click (the grid's own rule).
constexpr int c_nZoomClickPixels = 10;

bool CtrlOrShift()
{
    return App() != nullptr && (App()->IsCtrlDown() || App()->IsShiftDown());
}

bool Alt()
{
    return App() != nullptr && App()->IsAltDown();
}

void RedrawEditor()
{
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

int CountSelected(const CTreeModel& cModel)
{
    int nSelected = 0;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
        nSelected += pGenerator->IsSelected() ? 1 : 0;
    return nSelected;
}
} // namespace

// --- Press -------------------------------------------------------------------------------------------------

void CGenerationEditor::MouseButtonPress(const OrlMouseState& cMouse)
{
    if (m_pTreeModel == nullptr)
        return;
    // Guards the right button against a press that arrives while its own context menu is still open.
    static bool bSanityCheck = true;
    m_cPressMouseState = cMouse;
    m_cMouseState = cMouse;
    m_cGrid.SetMouseCoordinates(cMouse.GetX(), cMouse.GetY());
    switch (cMouse.GetEventButton())
    {
        case OrlMouseState::MOUSE_BUTTON_MIDDLE:
            m_cGrid.SetDragging(OrlGrid::DRAG_NONE);
            break;
        case OrlMouseState::MOUSE_BUTTON_LEFT:
            if (m_pMessageHoverGenerator != nullptr || m_pHoverClick != nullptr ||
                cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
                break;
            m_bDragCandidate = false;
            m_pPressedGenerator = nullptr;
            m_bPressedOnGenerator = CheckForDrag();
            if (!m_bDragCandidate)
                m_cGrid.SetZoomStart(cMouse.GetX(), cMouse.GetY(),
                                     Alt() ? OrlGrid::DRAG_ZOOM : OrlGrid::DRAG_SELECT);
            break;
        case OrlMouseState::MOUSE_BUTTON_RIGHT:
        {
            if ((App() != nullptr && App()->IsRightClickNavigating()) || !bSanityCheck)
                break;
            bSanityCheck = false;
            CGenerator* pHover = Listed(m_pHoverGenerator);
            Pick(pHover != nullptr && !pHover->IsSelected());
            RedrawEditor();
            PopupMenu(false);
            bSanityCheck = true;
            break;
        }
        default:
            break;
    }
    RedrawEditor();
    m_cGrid.GetMouseCoordinates(m_vecPressPosition);
}

// --- Motion ------------------------------------------------------------------------------------------------

bool CGenerationEditor::MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& /*bRedraw*/)
{
    if (m_pTreeModel == nullptr)
        return false;
    m_cMouseState = cMouse;
    if (!(std::fabs(vecDelta.x) <= c_fMaxMotionJump))
        return false;
    CGenerator* pHoverBefore = Listed(m_pHoverGenerator);
    const SHoverClick* pClickBefore = m_pHoverClick;
    m_cGrid.SetMouseCoordinates(cMouse.GetX(), cMouse.GetY());
    const bool bHoverChanged = UpdateHoverGenerator();
    OrlVec2 vecPoint;
    m_cGrid.GetMouseCoordinates(vecPoint);
    UpdateHoverClick(vecPoint);

    const bool bLeft = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
    const bool bMiddle = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    const bool bRight = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
    const auto Otherwise = [&]()
    {
        const bool bLevelChanged = UpdateHoverLevel();
        return bHoverChanged || bLevelChanged || pClickBefore != m_pHoverClick;
    };

    if (bRight && !bLeft && !bMiddle && !(App() != nullptr && App()->IsRightClickNavigating()))
    {
        m_cGrid.UpdateZoomPosition(cMouse.GetX(), cMouse.GetY());
        UpdateHoverLevel();
        return true;
    }
    if (bLeft && !bMiddle && !bRight)
    {
        if (!m_setDragSet.empty())
        {
            UpdateHoverLevel();
            return true;
        }
        if (m_bDragCandidate)
        {
            if (MovedEnough(cMouse))
            {
                const OrlVec2 vecAnchor = MouseInEditor();
                if (std::isfinite(vecAnchor.x) && std::isfinite(vecAnchor.y))
                    BuildDragSet(vecAnchor);
            }
            return Otherwise() || !m_setDragSet.empty();
        }
        if (m_cGrid.GetDragging() != OrlGrid::DRAG_NONE)
            m_cGrid.UpdateZoomPosition(cMouse.GetX(), cMouse.GetY());
        if (pHoverBefore != nullptr && CountSelected(*m_pTreeModel) >= 2)
        {
            if (CtrlOrShift())
            {
                m_pHoverGenerator = nullptr;
            }
            else
            {
                m_pTreeModel->SelectAll(false, false);
                pHoverBefore->Select(true);
            }
        }
        UpdateHoverLevel();
        return true;
    }
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    if (App() != nullptr && App()->ShouldBePanning(true))
    {
        const int nDx = static_cast<int>(vecDelta.x);
        const int nDy = static_cast<int>(vecDelta.y);
        m_cGrid.PanGrid(bTranslate ? -nDx : nDx, bTranslate ? -nDy : nDy);
        UpdateHoverLevel();
        return true;
    }
    if (App() != nullptr && App()->ShouldBeZooming(true))
    {
        int nDx = static_cast<int>(vecDelta.x);
        int nDy = static_cast<int>(vecDelta.y);
        if (App()->ShouldReverseZoom())
            nDy = -nDy;
        if (bZoom)
        {
            nDx = -nDx;
            nDy = -nDy;
        }
        m_cGrid.CursorZoom(nDx, nDy);
        UpdateHoverLevel();
        return true;
    }
    return Otherwise();
}

// --- Release -----------------------------------------------------------------------------------------------

void CGenerationEditor::MouseButtonRelease(const OrlMouseState& cMouse)
{
    if (m_pWidget != nullptr)
        m_pWidget->setCursor(QCursor(Qt::ArrowCursor));
    if (m_pTreeModel == nullptr)
        return;
    m_cMouseState = cMouse;
    m_cGrid.SetMouseCoordinates(cMouse.GetX(), cMouse.GetY());
    const auto CloseBand = [this, &cMouse]()
    {
        if (m_cGrid.GetDragging() == OrlGrid::DRAG_ZOOM)
            EndZoomBox(cMouse);
        else if (m_cGrid.GetDragging() == OrlGrid::DRAG_SELECT && MovedEnough(cMouse))
            BoxSelect(cMouse);
        m_cGrid.SetDragging(OrlGrid::DRAG_NONE);
    };

    switch (cMouse.GetEventButton())
    {
        case OrlMouseState::MOUSE_BUTTON_MIDDLE:
            m_cGrid.SetDragging(OrlGrid::DRAG_NONE);
            break;
        case OrlMouseState::MOUSE_BUTTON_LEFT:
            if (CGenerator* pMessage = Listed(m_pMessageHoverGenerator))
            {
                if (OrlDisplaySystem* pWindow = ActiveTreeWindow())
                {
                    if (!CtrlOrShift())
                        App()->SelectAll(false, false);
                    pMessage->Select(true);
                    App()->SelectionChanged(false);
                    TreeWindowHooks().PopupErrorDialog(pWindow);
                }
                m_pMessageHoverGenerator = nullptr;
            }
            else if (m_pHoverClick != nullptr)
            {
                // The dot's force is used only while the model still holds it: an undo may have deleted
                // it since the dot was drawn.
                if (App() != nullptr && !App()->IsCtrlDown())
                    App()->SelectAll(false, false);
                if (CForceObject* pForce = ListedForce(m_pHoverClick->m_pForceObject))
                    pForce->Select(true);
                if (App() != nullptr)
                {
                    App()->SelectionChanged(false);
                    App()->RedrawGenerationEditor(false);
                    App()->RedrawActiveDisplaySystem();
                }
            }
            else if (!m_setDragSet.empty())
            {
                // The drop reads the hover state at the release point.
                UpdateHoverGenerator();
                UpdateHoverLevel();
                const OrlVec2 vecDrop = MouseInEditor();
                if (std::isfinite(vecDrop.x) && std::isfinite(vecDrop.y))
                    DropDragSet(vecDrop);
                CloseBand();
            }
            else if (MovedEnough(cMouse) || Alt())
            {
                CloseBand();
            }
            else
            {
                const bool bPicked = Pick(true);
                if (m_cGrid.GetDragging() == OrlGrid::DRAG_ZOOM)
                {
                    EndZoomBox(cMouse);
                    m_cGrid.SetDragging(OrlGrid::DRAG_NONE);
                    if (bPicked && App() != nullptr)
                        App()->RedrawActiveDisplaySystem();
                }
                else if (bPicked)
                {
                    m_cGrid.SetDragging(OrlGrid::DRAG_NONE);
                    if (App() != nullptr)
                        App()->RedrawActiveDisplaySystem();
                }
                else
                {
                    CloseBand();
                }
            }
            break;
        default:
            break;
    }
    RedrawEditor();
    m_bPressedOnGenerator = false;
    ClearDragSet();
}

void CGenerationEditor::EndZoomBox(const OrlMouseState& cMouse)
{
    // The box ends where the button was released. The press pushed the view it started from, and a box
    // narrower than the grid's click width pops that push again; a click means "the view before", so the
    // view before that push comes back too.
    m_cGrid.UpdateZoomPosition(cMouse.GetX(), cMouse.GetY());
    const bool bClick = std::abs(cMouse.GetX() - m_cPressMouseState.GetX()) < c_nZoomClickPixels;
    m_cGrid.InitiateZoom(cMouse.GetX(), cMouse.GetY());
    if (bClick)
        m_cGrid.PopView();
}

// --- Double click ------------------------------------------------------------------------------------------

void CGenerationEditor::MouseButtonDoublePress(const OrlMouseState& /*cMouse*/)
{
    if (m_pTreeModel == nullptr)
        return;
    CGenerator* pHover = Listed(m_pHoverGenerator);
    if (pHover == nullptr)
        Zoom(ZOOM_ALL);
    else if (App() != nullptr && App()->IsCtrlDown())
        SlotSelectAllLike();
    else
        ToggleCollapsed(pHover);
}

void CGenerationEditor::ToggleCollapsed(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
        return;
    pGenerator->ToggleCollapsed(m_fAnimation);
    LayoutGenerators();
    Animate();
    RedrawEditor();
}

// --- Keys --------------------------------------------------------------------------------------------------

void CGenerationEditor::KeyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent == nullptr || m_pTreeModel == nullptr || (App() != nullptr && App()->IsExportMode()))
        return;
    const bool bCtrl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    const bool bShift = (pEvent->modifiers() & Qt::ShiftModifier) != 0;
    pEvent->accept();
    switch (pEvent->key())
    {
        case Qt::Key_A:
            Zoom(ZOOM_ALL);
            break;
        case Qt::Key_C:
            if (bCtrl)
                SlotCopy();
            else
                m_pTreeModel->HideDown();
            break;
        case Qt::Key_D:
            if (bCtrl)
                SlotDuplicate();
            else if (bShift)
                SlotSelectAllDescendants();
            break;
        case Qt::Key_E:
        case Qt::Key_Q:
        case Qt::Key_R:
        case Qt::Key_W:
        case Qt::Key_Tab:
            if (auto* pWindow = dynamic_cast<CQtGuiLayer*>(ActiveTreeWindow()))
                pWindow->KeyPressEvent(pEvent);
            break;
        case Qt::Key_H:
            ToggleSelectedVisibility(bShift);
            break;
        case Qt::Key_I:
            m_pTreeModel->VisibilityAction(CTreeModel::VISIBILITY_ISOLATE_SELECTED);
            break;
        case Qt::Key_L:
            if (bShift)
                SlotSelectAllLike();
            else
                SlotToggleLock();
            break;
        case Qt::Key_T:
            SlotTarget();
            break;
        case Qt::Key_V:
            if (bCtrl && bShift)
                SlotPasteInto();
            else if (bCtrl)
                SlotPaste();
            break;
        case Qt::Key_X:
            if (bCtrl)
                SlotCut();
            else
                m_pTreeModel->HideUp();
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            Delete();
            break;
        case Qt::Key_Left:
            m_pTreeModel->SelectAction(CTreeModel::SELECT_PREVIOUS_SIBLING);
            break;
        case Qt::Key_Up:
            m_pTreeModel->SelectAction(CTreeModel::SELECT_FIRST_CHILD);
            break;
        case Qt::Key_Right:
            m_pTreeModel->SelectAction(CTreeModel::SELECT_NEXT_SIBLING);
            break;
        case Qt::Key_Down:
            m_pTreeModel->SelectAction(CTreeModel::SELECT_PARENT);
            break;
        case Qt::Key_F2:
            Rename();
            break;
        default:
            break;
    }
    RedrawEditor();
}
