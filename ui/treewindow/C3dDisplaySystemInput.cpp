// C3dDisplaySystem: the mouse side of the views. Each event goes, in a fixed order, to the splitter bars,
// the node manipulator and its tools, the transform manipulator, the screen-space move, hand drawing and
// last the navigation of the active view; presses and clicks only leave a pick request for the next draw.
// Also the glue between the views and their three manipulators: targets, cursors and hover.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "ui/view/CViewCursors.h"

#include "ui/editing/CEditHelper.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/HeldKeys.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CTreeModel.h"

#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QWidget>

#include <cmath>

using dvmodel::App;

namespace
{
// Looks at the buttons recorded in this event, so the answer belongs to the event and not to the
// state of the device by the time it is handled.
bool Held(const OrlMouseState& cMouse, OrlMouseState::EMouseButtonType eButton)
{
    return cMouse.IsRecordedButtonDown(eButton);
}

// The middle button as the application sees it (which may count Alt with the left button as the middle
// one) or as the event recorded it.
bool MiddleHeld(const OrlMouseState& cMouse)
{
    // The application is asked first and may be absent. Either source is enough, so a left press
    // with Alt can count as middle here while Held() still reports the left button.
    OrlSysApp* pApp = App();
    return (pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE)) ||
           Held(cMouse, OrlMouseState::MOUSE_BUTTON_MIDDLE);
}

// The largest motion in x that still counts as a motion; a bigger jump is the pointer wrapped or warped.
constexpr float c_fLargestMotion = 300.0f;
// The height of a view's label band, from the view's top.
constexpr int c_nLabelBand = 14;
} // namespace

// --- Cursors -------------------------------------------------------------------------------------------------

void C3dDisplaySystem::SetCursorShape(ECursorShape eShape) const
{
    // The shape is remembered even when there is no host widget to show it. The method is const,
    // as hovering is not a change to the views themselves.
    m_eCursorShape = eShape;
    QWidget* pWidget = m_pOwner != nullptr ? m_pOwner->GetHostWidget() : nullptr;
    if (pWidget == nullptr)
        return;
    if (eShape == CURSOR_SIZE_ALL)
        pWidget->setCursor(CViewCursors::Get().GetSizeAllCursor());
    else if (eShape == CURSOR_ROTATE)
        pWidget->setCursor(CViewCursors::Get().GetRotateCursor());
    else if (eShape >= CURSOR_ARROW && eShape <= CURSOR_POINTING_HAND)
    {
        // The shapes Qt draws itself, in the order of ECursorShape.
        static constexpr Qt::CursorShape c_aQtShapes[] = {Qt::ArrowCursor, Qt::SplitVCursor, Qt::SplitHCursor,
                                                          Qt::PointingHandCursor};
        // The enum value is the index into the table, so CURSOR_ARROW must be zero and the four
        // shapes must keep this order. The range test above keeps the index inside the table.
        pWidget->setCursor(c_aQtShapes[eShape]);
    }
}

// Picks the cursor from the range the mode falls in, which relies on the translate, rotate and
// scale modes each being contiguous between their FIRST and LAST values. Moving and scaling share
// one cursor. A mode outside the three ranges, such as no handle under the pointer, gives the
// arrow.
void C3dDisplaySystem::SetManipulatorCursor(CManipulator::EModes eMode) const
{
    if (eMode >= CManipulator::MODE_TRANSLATE_FIRST && eMode <= CManipulator::MODE_TRANSLATE_LAST)
        SetCursorShape(CURSOR_SIZE_ALL);
    else if (eMode >= CManipulator::MODE_ROTATE_FIRST && eMode <= CManipulator::MODE_ROTATE_LAST)
        SetCursorShape(CURSOR_ROTATE);
    else if (eMode >= CManipulator::MODE_SCALE_FIRST && eMode <= CManipulator::MODE_SCALE_LAST)
        SetCursorShape(CURSOR_SIZE_ALL);
    else
        SetCursorShape(CURSOR_ARROW);
}

// --- Where the pointer is ----------------------------------------------------------------------------------

int C3dDisplaySystem::DetermineProjection(const OrlMouseState& cMouse) const
{
    // Window y grows upwards here, so larger values lie in the upper views. A point exactly on the
    // centre belongs to the right or upper side: with the centre at (400, 300), the pointer at
    // (400, 299) is in PT_LOWER_RIGHT and at (400, 300) in PT_UPPER_RIGHT.
    const OrlIVec2 vecCentre = GetSplitter().m_vecCentre;
    const int nX = cMouse.GetX();
    const int nY = cMouse.GetY();
    switch (m_eLayout)
    {
        case LAYOUT_ONE_VIEW:
            // With a single view the position does not matter, so a pointer outside the window
            // still gives a valid slot.
            return m_nSingleViewport;
        case LAYOUT_FOUR_VIEWS:
            if (nX >= vecCentre.x)
                return nY >= vecCentre.y ? PT_UPPER_RIGHT : PT_LOWER_RIGHT;
            return nY < vecCentre.y ? PT_LOWER_LEFT : PT_UPPER_LEFT;
        // The two-view layouts reuse slots of the four: over-under takes the two right ones,
        // side-by-side the two upper ones. The conversion below must use the same pairs.
        case LAYOUT_OVER_UNDER:
            return nY < vecCentre.y ? PT_LOWER_RIGHT : PT_UPPER_RIGHT;
        case LAYOUT_SIDE_BY_SIDE:
            return nX < vecCentre.x ? PT_UPPER_LEFT : PT_UPPER_RIGHT;
    }
    // Reached for a layout value outside the enum. A valid slot is still returned, as callers use
    // the result as a view index without checking it.
    ReportError("Default reached in DetermineProjection( )\n");
    return PT_UPPER_RIGHT;
}

// Turns window coordinates into coordinates of the active view, which need not be the view under
// the pointer. A drag that leaves its view therefore keeps the same origin and can yield negative
// values or values beyond the view's size. If the active slot does not belong to the layout, nX
// and nY are left untouched, so callers set them beforehand.
void C3dDisplaySystem::ConvertMouseToProjectionCoordinates(const OrlMouseState& cMouse, int& nX,
                                                           int& nY) const
{
    const OrlIVec2 vecAfter = GetSplitter().m_vecAfter;
    // The first pixel past the bars, which is the origin of the right and upper views. With
    // m_vecAfter.x at 403, a pointer at x 404 becomes 0 in a right-hand view.
    const OrlIVec2 vecA(vecAfter.x + 1, vecAfter.y + 1);
    const int nMouseX = cMouse.GetX();
    const int nMouseY = cMouse.GetY();
    switch (m_eLayout)
    {
        case LAYOUT_ONE_VIEW:
            nX = nMouseX;
            nY = nMouseY;
            return;
        case LAYOUT_FOUR_VIEWS:
            switch (m_nActiveViewport)
            {
                case PT_UPPER_LEFT:
                    nX = nMouseX;
                    nY = nMouseY - vecA.y;
                    return;
                case PT_LOWER_LEFT:
                    nX = nMouseX;
                    nY = nMouseY;
                    return;
                case PT_UPPER_RIGHT:
                    nX = nMouseX - vecA.x;
                    nY = nMouseY - vecA.y;
                    return;
                case PT_LOWER_RIGHT:
                    nX = nMouseX - vecA.x;
                    nY = nMouseY;
                    return;
            }
            ReportError("Default reached in ConvertMouseToProjectionCoordinates( ) (LO_FOUR)\n");
            return;
        case LAYOUT_OVER_UNDER:
            if (m_nActiveViewport == PT_UPPER_RIGHT)
            {
                nX = nMouseX;
                nY = nMouseY - vecA.y;
                return;
            }
            if (m_nActiveViewport == PT_LOWER_RIGHT)
            {
                nX = nMouseX;
                nY = nMouseY;
                return;
            }
            ReportError("Default reached in ConvertMouseToProjectionCoordinates( ) (LO_TWO_HORIZONTAL)\n");
            return;
        case LAYOUT_SIDE_BY_SIDE:
            if (m_nActiveViewport == PT_UPPER_LEFT)
            {
                nX = nMouseX;
                nY = nMouseY;
                return;
            }
            if (m_nActiveViewport == PT_UPPER_RIGHT)
            {
                nX = nMouseX - vecA.x;
                nY = nMouseY;
                return;
            }
            ReportError("Default reached in ConvertMouseToProjectionCoordinates( ) (LO_TWO_VERTICAL)\n");
            return;
    }
    ReportError("Default reached in ConvertMouseToProjectionCoordinates( )\n");
}

// Tests the label of the active view, in window coordinates. Without an event it uses the last one
// stored in m_cMouse.
bool C3dDisplaySystem::ClickedOnViewportLabel(const OrlMouseState* pMouse) const
{
    const OrlMouseState& cMouse = pMouse != nullptr ? *pMouse : m_cMouse;
    const OrlCameraDescription& cRecord = *GetCurrentCameraDescription();
    const int nLeft = cRecord.m_aiViewRect[0];
    // The rectangle holds left, bottom, width and height, so the top is bottom plus height. A view
    // with bottom 300 and height 400 has its top at 700, and its label band covers y from 686 to
    // 700, both ends included.
    const int nTop = cRecord.m_aiViewRect[1] + cRecord.m_aiViewRect[3];
    const int nX = cMouse.GetX();
    const int nY = cMouse.GetY();
    const int nLabelWidth = GetProjection(ActiveSlot())->GetLabelWidth();
    return nX >= nLeft && nX <= nLeft + nLabelWidth && nY >= nTop - c_nLabelBand && nY <= nTop;
}

// --- Splitters ---------------------------------------------------------------------------------------------

bool C3dDisplaySystem::CheckForSplitterHit(const OrlMouseState& cMouse, bool bHoverOnly)
{
    // Without bars there is nothing to hit, and m_nSplitterDrag is left as it was.
    if (m_eLayout == LAYOUT_ONE_VIEW)
        return false;
    // A copy, which the two references below point into, so it has to live as long as they do.
    const SSplitter sSplitter = GetSplitter();
    const OrlIVec2& vecAfter = sSplitter.m_vecAfter;
    const OrlIVec2& vecBefore = sSplitter.m_vecBefore;
    const int nX = cMouse.GetX();
    const int nY = cMouse.GetY();
    const bool bOnVertical = vecBefore.x <= nX && nX <= vecAfter.x;
    // The lower edge of the horizontal band belongs to the view below it.
    const bool bOnHorizontal = vecBefore.y < nY && nY <= vecAfter.y;
    // Common end of each hit. The mode says which bars follow the pointer: 0 both, 1 the
    // horizontal one, 2 the vertical one. Hovering changes the cursor but not the mode, so it
    // can't start a drag.
    auto hit = [&](int nMode, ECursorShape eShape)
    {
        if (!bHoverOnly)
            m_nSplitterDrag = nMode;
        SetCursorShape(eShape);
        return true;
    };
    if (m_eLayout == LAYOUT_OVER_UNDER && bOnHorizontal)
        return hit(1, CURSOR_SPLIT_VERTICAL);
    if (m_eLayout == LAYOUT_SIDE_BY_SIDE && bOnVertical)
        return hit(2, CURSOR_SPLIT_HORIZONTAL);
    if (m_eLayout == LAYOUT_FOUR_VIEWS)
    {
        // The crossing lies in both bands and must be tested first, or one of the single bars
        // would claim it and the two could not be dragged together.
        if (bOnVertical && bOnHorizontal)
            return hit(0, CURSOR_SIZE_ALL);
        if (bOnVertical)
            return hit(2, CURSOR_SPLIT_HORIZONTAL);
        if (bOnHorizontal)
            return hit(1, CURSOR_SPLIT_VERTICAL);
    }
    // 3 records a press that missed the bars. MouseMotion() then doesn't move a splitter, although
    // the left button is held.
    if (!bHoverOnly)
        m_nSplitterDrag = 3;
    return false;
}

// Moves the grabbed bars by a pixel motion. Positions are kept as fractions of the window, so they
// survive a change of its size.
void C3dDisplaySystem::AdjustSplitter(const OrlVec2& vecDelta)
{
    // A window without pixels gives no fraction to move by.
    if (m_uiWidth == 0 || m_uiHeight == 0 || !std::isfinite(vecDelta.x) || !std::isfinite(vecDelta.y))
        return;
    // In a window 800 pixels wide a motion of 40 adds 0.05, taking 0.5 to 0.55. The clamp leaves
    // at least a tenth of the window on either side of the bar.
    if (m_nSplitterDrag == 0 || m_nSplitterDrag == 2)
        m_fSplitterX = std::clamp(m_fSplitterX + vecDelta.x / static_cast<float>(m_uiWidth), 0.1f, 0.9f);
    if (m_nSplitterDrag == 0 || m_nSplitterDrag == 1)
        m_fSplitterY = std::clamp(m_fSplitterY + vecDelta.y / static_cast<float>(m_uiHeight), 0.1f, 0.9f);
    m_bSplitterMoved = true;
}

// --- Press, motion, release, double click, wheel ------------------------------------------------------------

void C3dDisplaySystem::MouseButtonPress(const OrlMouseState& cMouse)
{
    m_cMouse = cMouse;
    m_bMouseMoving = false;
    // A new gesture: a double click still waiting for its first click's pick is dropped.
    m_bDoubleClickPending = false;
    // Ends a transform whose release never arrived, before the new press can start another.
    m_cManipulator.EndManipulation();
    // The bars come first: a press on one must not change the active view, start a tool or ask for
    // a pick.
    if (!CheckForSplitterHit(cMouse, false))
    {
        // The active view has to be settled before the lines below, since the coordinate
        // conversion depends on it.
        m_nActiveViewport = DetermineProjection(cMouse);
        int nX = 0;
        int nY = 0;
        ConvertMouseToProjectionCoordinates(cMouse, nX, nY);
        OrlCameraDescription* pRecord = GetCurrentCameraDescription();
        CProjection& cProjection = *GetProjection(ActiveSlot());
        switch (cMouse.GetEventButton())
        {
            case OrlMouseState::MOUSE_BUTTON_LEFT:
                if (m_cNodeManipulator.GetFreeHandMode() == CNodeManipulator::TOOL_PAINT && ActionKeyHeld())
                {
                    // Painting starts at the press itself: the call with zero motion handles this
                    // point, without waiting for the mouse to move.
                    m_cNodeManipulator.BeginPaint();
                    m_cNodeManipulator.Manipulate(pRecord, nX, nY, OrlVec2(0.0f, 0.0f));
                }
                else if (m_cNodeManipulator.Init(pRecord, cMouse.GetX(), cMouse.GetY()))
                {
                }
                else if (m_cManipulator.InitManipulating(pRecord, cMouse, nX, nY))
                {
                }
                else
                {
                    const bool bMiddle = MiddleHeld(cMouse);
                    const bool bHandDrawKey = m_pOwner != nullptr && m_pOwner->IsHandDrawKeyPressed();
                    // A press that counts as middle navigates and asks for no pick. Otherwise the
                    // request is 2, or 3 while the hand-draw key is down.
                    if (!bMiddle)
                        m_nPickRequest = bHandDrawKey ? 3 : 2;
                    cProjection.LeftMouseDown(nX, nY, cMouse, true, bHandDrawKey);
                    // Marks the press as a possible click, which MouseMotion() cancels and
                    // MouseButtonRelease() turns into a pick. Alt with the left button may count
                    // as middle, yet it still qualifies here.
                    if (!bMiddle || AltHeld())
                        m_bPickOnRelease = true;
                }
                break;
            case OrlMouseState::MOUSE_BUTTON_MIDDLE:
                m_bPickOnRelease = false;
                cProjection.MiddleMouseDown(nX, nY, cMouse, true);
                break;
            case OrlMouseState::MOUSE_BUTTON_RIGHT:
                // The right button drives the tool when the node manipulator asks for it, starting
                // like the left-button paint above. Otherwise a right press does nothing at this
                // point.
                if (m_cNodeManipulator.RightClickMeansToolManipulate())
                {
                    m_cNodeManipulator.BeginPaint();
                    m_cNodeManipulator.Manipulate(pRecord, nX, nY, OrlVec2(0.0f, 0.0f));
                }
                break;
            case OrlMouseState::MOUSE_BUTTON_NONE:
                break;
        }
    }
    RedrawActiveView();
    // Runs after a splitter hit too, so the snap settings and manipulator targets are current
    // before the first motion arrives.
    UpdateSnapSettings();
    UpdateManipulatorStatus();
}

// Handles one motion, with or without buttons. The branches exclude each other, and their order
// decides who owns the drag. The result is true while a button is held or when hovering changed
// something. bReset is set when the motion was too large to use, and is also handed on to the
// projection.
bool C3dDisplaySystem::MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset, float fScale)
{
    // Any forwarded motion turns a pending click into a drag.
    m_bPickOnRelease = false;
    const bool bLeft = Held(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT);
    const bool bMiddle = Held(cMouse, OrlMouseState::MOUSE_BUTTON_MIDDLE);
    const bool bRight = Held(cMouse, OrlMouseState::MOUSE_BUTTON_RIGHT);
    const bool bHandDrawKey = m_pOwner != nullptr && m_pOwner->IsHandDrawKeyPressed();
    // Drawing by hand goes on as long as either the left button or the hand-draw key is held.
    if (!bLeft && !bHandDrawKey)
        m_bHandDrawing = false;
    // The jump is dropped before m_cMouse is updated, so the last good position stays in force. A
    // motion of exactly 300 still passes, and the test covers both directions.
    if (std::fabs(vecDelta.x) > c_fLargestMotion)
    {
        bReset = true;
        return false;
    }

    m_cMouse = cMouse;
    OrlSysApp* pApp = App();
    const bool bRightNavigates = pApp != nullptr && pApp->IsRightClickNavigating();
    // The right button alone counts as moving the mouse only if the application uses it for
    // navigation.
    if (bLeft || bMiddle || (bRight && bRightNavigates))
        m_bMouseMoving = true;
    int nX = 0;
    int nY = 0;
    ConvertMouseToProjectionCoordinates(cMouse, nX, nY);
    // Two views matter from here on: nSlot is the one under the pointer, while the record and the
    // projection belong to the active one, where a drag began.
    const int nSlot = DetermineProjection(cMouse);
    OrlCameraDescription* pRecord = GetCurrentCameraDescription();
    CProjection& cProjection = *GetProjection(ActiveSlot());
    const int nDx = static_cast<int>(vecDelta.x);
    const int nDy = static_cast<int>(vecDelta.y);
    bool bResult = false;
    bool bSplitterHover = true;

    // Requests 4 to 7 hand the motion to the projection, whatever buttons are held, ahead of
    // splitters and manipulators.
    if (m_nPickRequest >= 4 && m_nPickRequest <= 7)
    {
        cProjection.UpdateMousePosition(nX, nY);
        cProjection.MouseMotion(nX, nY, nDx, nDy, cMouse, true, bReset);
        bResult = true;
    }
    else if (bLeft && m_nSplitterDrag >= 0 && m_nSplitterDrag <= 2)
    {
        // The bars stay where they are while the active view is locked. The branch is still taken,
        // so the motion doesn't fall through to a manipulator.
        if (cProjection.IsLocked())
            bSplitterHover = false;
        else
            AdjustSplitter(vecDelta);
    }
    else if (!bLeft && !bMiddle && !bRight)
    {
        // Nothing is held, so this is hovering. The node handles are tested first, and the cursor
        // starts as an arrow that the later steps may replace.
        const bool bHovered = m_cNodeManipulator.Hover(cMouse.GetX(), cMouse.GetY(), pRecord);
        bResult = bHovered;
        SetCursorShape(CURSOR_ARROW);
        const bool bVertexHandle = m_cNodeManipulator.IsVertexEditing() && bHovered;
        if (bVertexHandle)
        {
            SetCursorShape(CURSOR_POINTING_HAND);
        }
        else
        {
            // The transform handles must be prepared for the view under the pointer before they
            // are tested below. This is needed only when the pointer entered another view or the
            // view changed since the last motion.
            if (nSlot != m_nHoverViewport || m_bViewChanged)
                m_cManipulator.PrepareHandles(GetCameraDescription(nSlot));
            if (nSlot != m_nActiveViewport)
            {
                // Hovering activates the view under the pointer.
                m_nActiveViewport = nSlot;
                UpdateManipulatorStatus();
                bResult = true;
            }
            // The transform handles are tested when no node handle is active, when one is being
            // dragged, or when the action key is held. Otherwise the active node handle has
            // priority and shows the move cursor.
            if (!m_cNodeManipulator.HasActiveHandle() || m_cNodeManipulator.IsManipulating() ||
                ActionKeyHeld())
            {
                if (m_cManipulator.GetPartMask() != 0 && !bHovered &&
                    !m_cNodeManipulator.HideStandardGizmos())
                {
                    // The previous mode is read before CheckHandles() so that the two can be
                    // compared. A change of the handle under the pointer makes the method return
                    // true.
                    const CManipulator::EModes ePrevious = m_cManipulator.GetHoverMode();
                    const CManipulator::EModes eMode =
                        m_cManipulator.CheckHandles(cMouse.GetX(), cMouse.GetY(), false);
                    if (eMode != ePrevious)
                        bResult = true;
                    SetManipulatorCursor(eMode);
                }
            }
            else if (!bHovered)
            {
                SetCursorShape(CURSOR_SIZE_ALL);
            }
        }
    }
    else
    {
        const bool bHideGizmo = m_cNodeManipulator.HideStandardGizmos();
        // A screen-space move in progress comes before the other manipulators. Adding the middle
        // button bypasses it.
        if (bLeft && !bMiddle && m_cScreenSpaceManipulator.IsActive())
        {
            cProjection.UpdateMousePosition(nX, nY);
            if (!bHideGizmo)
            {
                // The projection holds the pointer relative to its view, while the manipulator
                // works in window points, so the view's origin is added back. In a view whose
                // origin is at x 404, a pointer at 10 becomes 414.
                int nOriginX = 0;
                int nOriginY = 0;
                ViewOrigin(nOriginX, nOriginY);
                m_cScreenSpaceManipulator.Manipulate(pRecord, OrlIVec2(cProjection.GetMouseX() + nOriginX,
                                                                       cProjection.GetMouseY() + nOriginY));
            }
            if (m_cScreenSpaceManipulator.IsActive())
                m_bPickOnRelease = false;
        }
        else if (bLeft || bMiddle || (bRight && bRightNavigates) ||
                 (bRight && m_cNodeManipulator.RightClickMeansToolManipulate()))
        {
            // The node manipulator has the first claim on the drag. When it returns false the
            // transform manipulator follows, and with no mode set there the motion is left to
            // navigation.
            if (m_cNodeManipulator.Manipulate(pRecord, nX, nY, vecDelta))
            {
                if (pApp != nullptr)
                    pApp->BreakQuantumCompute();
            }
            else if (m_cManipulator.GetCurrentMode() != CManipulator::MODE_NONE)
            {
                if (!bHideGizmo)
                {
                    // The projection data must match this event before the motion is applied to
                    // the targets. When the gizmos are hidden both steps are skipped, but the drag
                    // still belongs to this branch and the camera stays put.
                    m_cManipulator.UpdateProjectionInfo(pRecord, cMouse, nX, nY);
                    m_cManipulator.AdvanceManipulators(pRecord, cMouse, vecDelta, &m_sSnap);
                }
                SetManipulatorCursor(m_cManipulator.GetCurrentMode());
                RedrawActiveView();
            }
            else
            {
                if (!bHideGizmo)
                    m_cManipulator.PrepareHandles(pRecord);
                // A drag that no manipulator took either extends the hand-drawn shape or moves the
                // camera. HandleFrozenCamera() can veto both, and a locked view or a held
                // hand-draw key stops the camera.
                if (HandleFrozenCamera())
                {
                    if (m_bHandDrawing)
                    {
                        AddHandDrawnPoint(nX, nY);
                    }
                    else if (!bHandDrawKey && !cProjection.IsLocked())
                    {
                        cProjection.SetMotionScale(fScale);
                        cProjection.MouseMotion(nX, nY, nDx, nDy, cMouse, true, bReset);
                        // The flag covers the whole drag, even when the pointer pauses. The
                        // deadline is renewed with each motion and read by IsCameraMoving().
                        m_bCameraDragging = true;
                        m_tCameraRest =
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(c_nCameraRestMs);
                    }
                }
            }
        }
    }

    // Last of the cursor decisions, so that a bar under the pointer overrides the shape chosen
    // above. States 3 and 4 mean that no bar is being dragged.
    if (bSplitterHover && (m_nSplitterDrag == 3 || m_nSplitterDrag == 4) && !bLeft && !bMiddle)
        CheckForSplitterHit(cMouse, true);
    // Stored at the end because the hover branch compares against the previous values.
    m_nHoverViewport = nSlot;
    m_bViewChanged = false;
    if (bLeft || bMiddle)
        return true;
    return bRight || bResult;
}

// Ends whatever the press began. The node manipulator, the transform manipulator and the plain
// click are tried in turn and only the first that applies is finished, so letting go of a handle
// doesn't also pick.
void C3dDisplaySystem::MouseButtonRelease(const OrlMouseState& cMouse)
{
    // The control points are rebuilt once for the finished stroke, before the pointer to its node
    // is dropped.
    if (m_pHandDrawnNode != nullptr)
        m_pHandDrawnNode->UpdateControlPoints();
    m_pHandDrawnNode = nullptr;

    m_cMouse = cMouse;
    m_bMouseMoving = false;
    // The camera rests from c_nCameraRestMs after the drag is let go: a click that comes between two
    // drags while the frames are slow is still taken as one motion.
    if (m_bCameraDragging)
        m_tCameraRest = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_nCameraRestMs);
    m_bCameraDragging = false;
    m_bSplitterMoved = false;
    // 4 means no press is in progress: no bar follows the pointer any more, and hovering may show
    // the bar cursors again.
    m_nSplitterDrag = 4;
    m_cNodeManipulator.EndPaint();
    int nX = 0;
    int nY = 0;
    ConvertMouseToProjectionCoordinates(cMouse, nX, nY);
    CProjection& cProjection = *GetProjection(ActiveSlot());

    if (m_cNodeManipulator.Finish())
    {
        NodeManipulationCycle();
    }
    else if (m_cManipulator.GetCurrentMode() != CManipulator::MODE_NONE)
    {
        // Makes the next hover prepare the transform handles anew, as their targets may have
        // moved.
        m_bViewChanged = true;
        m_cManipulator.EndManipulation();
        m_cNodeManipulator.EndVertexEdit();
        UpdateManipulatorStatus();
    }
    else if (cMouse.GetEventButton() == OrlMouseState::MOUSE_BUTTON_LEFT)
    {
        if (MiddleHeld(cMouse) || m_cNodeManipulator.IsPickDisabled())
            m_bPickOnRelease = false;
        cProjection.LeftMouseUp(nX, nY, cMouse, true);
        // The click replaces any request the press left: a press sets 2 and its release sets 1 if
        // the mouse did not move in between. If the press started a hand drawing, the request is
        // cleared to 0, so the end of a stroke selects nothing.
        if (m_bPickOnRelease)
            m_nPickRequest = m_bHandDrawStarted ? 0 : 1;
        m_bHandDrawing = false;
        OrlBox3 cBox;
        bool bFlag = false;
        // Asked after LeftMouseUp(), which has by then told the projection that the drag is over.
        // The selection changes the targets, hence the update.
        if (cProjection.QueryRectangularSelection(cBox, bFlag))
        {
            RectangularSelection(cBox, bFlag);
            UpdateManipulatorStatus();
        }
    }
    else if (cMouse.GetEventButton() == OrlMouseState::MOUSE_BUTTON_MIDDLE)
    {
        m_bPickOnRelease = false;
        cProjection.MiddleMouseUp(nX, nY, cMouse, true);
    }

    RedrawActiveView();
    // Cleared before the hover test, so the move has ended by the time the handles are looked up
    // again. The second redraw is for a handle that is now under the pointer.
    m_cScreenSpaceManipulator.Clear();
    if (UpdateManipulatorHover())
        RedrawActiveView();
    // Reset last, because the choice of pick request above still reads it.
    m_bHandDrawStarted = false;
}

// The left button sets the orbit point or the focus, the middle one switches between one view and
// several. Both are refused when the view that was active on entry is locked.
void C3dDisplaySystem::MouseButtonDoublePress(const OrlMouseState& cMouse)
{
    m_cMouse = cMouse;
    m_bMouseMoving = false;
    const bool bLocked = GetProjection(ActiveSlot())->IsLocked();
    switch (cMouse.GetEventButton())
    {
        case OrlMouseState::MOUSE_BUTTON_LEFT:
            if (m_cNodeManipulator.PreventDoubleClickAction() || bLocked)
                return;
            if (m_nPickRequest == 1)
            {
                // The first click's pick has not run yet and its point decides: the double click waits
                // for that pass.
                m_bDoubleClickPending = true;
                // Alt is stored now, since the key may be up again by the time the pick has run.
                m_bDoubleClickAlt = AltHeld();
            }
            else
            {
                // No click is waiting for its pick, so the point and helper node already known are
                // used at once.
                LeftDoubleClick(AltHeld(), m_pModel != nullptr ? m_pModel->GetHelperNode() : nullptr);
            }
            RedrawActiveView();
            return;
        case OrlMouseState::MOUSE_BUTTON_MIDDLE:
            if (bLocked)
                return;
            // Maximises the view under the pointer, or goes back to the layout before.
            m_nActiveViewport = DetermineProjection(cMouse);
            // The view is determined before this call because DetermineProjection() depends on the
            // layout that is about to change.
            SetLayout(m_eLayout == LAYOUT_ONE_VIEW ? m_ePreviousLayout : LAYOUT_ONE_VIEW);
            RedrawActiveView();
            return;
        case OrlMouseState::MOUSE_BUTTON_RIGHT:
        case OrlMouseState::MOUSE_BUTTON_NONE:
            return;
    }
}

// Without a valid pick point the view zooms to everything, with or without Alt. With a point, a
// plain double click makes it the orbit point, and Alt focuses on the helper node and its
// descendants. Alt without a helper does nothing.
void C3dDisplaySystem::LeftDoubleClick(bool bAlt, CNode* pHelper)
{
    if (!m_bPickPointValid)
    {
        ZoomAll(false);
        return;
    }
    if (!bAlt)
    {
        // The view that was double-clicked takes the orbit point, whichever view was drawn last.
        GetProjection(ActiveSlot())->HandleNewNavPoint(m_vecPickPoint);
        return;
    }
    if (pHelper != nullptr && m_pModel != nullptr)
    {
        std::vector<CNode*> vNodes{pHelper};
        m_pModel->FocusOnNodes(vNodes, CTreeModel::FOCUS_DESCENDANTS);
    }
}

// The wheel has three uses, tried in order: the falloff of vertex editing with the action key, the
// bend brush size with Ctrl, and otherwise the camera. The first two return early, so resizing a
// brush never moves the view.
void C3dDisplaySystem::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    m_cMouse = cMouse;
    const bool bHandDrawKey = m_pOwner != nullptr && m_pOwner->IsHandDrawKeyPressed();
    if (m_cNodeManipulator.IsVertexEditing() && ActionKeyHeld())
    {
        // The second argument tells whether a transform is under way, so that the falloff can
        // change in the middle of a drag.
        m_cNodeManipulator.AdjustVertexFalloff(static_cast<float>(nDelta),
                                               m_cManipulator.GetCurrentMode() != CManipulator::MODE_NONE);
        if (OrlSysApp* pApp = App())
            pApp->RedrawPropertyBars(true, false);
        return;
    }
    if (m_cNodeManipulator.GetFreeHandMode() == CNodeManipulator::TOOL_BEND &&
        m_cNodeManipulator.GetEditMode() == CNodeManipulator::EDIT_FREEHAND && CtrlHeld())
    {
        // A delta of 120 changes the size by 2.4, and a negative one shrinks it. The hover test is
        // repeated because the pointer itself has not moved.
        m_cNodeManipulator.AdjustBendBrushSize(static_cast<float>(nDelta) * 0.02f);
        UpdateManipulatorHover();
        RedrawActiveView();
        return;
    }
    CProjection& cProjection = *GetProjection(ActiveSlot());
    // The same conditions as for dragging the camera: no hand-draw key, no veto from the frozen
    // camera, and no lock.
    if (!bHandDrawKey && HandleFrozenCamera() && !cProjection.IsLocked())
    {
        int nX = 0;
        int nY = 0;
        ConvertMouseToProjectionCoordinates(cMouse, nX, nY);
        cProjection.MouseWheelMotion(nX, nY, nDelta, cMouse, true);
        m_bViewChanged = true;
        // A wheel step has no release to end it, so the deadline alone marks the camera as moving,
        // and further steps push it back.
        m_tCameraRest = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_nCameraRestMs);
        RedrawActiveView();
    }
}

// True during a drag and for c_nCameraRestMs after the last drag motion, release or wheel step. A
// steady clock is used so that changes to the system time can't stretch or cut the interval.
bool C3dDisplaySystem::IsCameraMoving() const
{
    return m_bCameraDragging || std::chrono::steady_clock::now() < m_tCameraRest;
}

// --- Manipulators -------------------------------------------------------------------------------------------

void C3dDisplaySystem::HandleChangeOfSelection()
{
    // The node manipulator learns of the picked node first, before the refresh below gives it new
    // targets.
    m_cNodeManipulator.HelperChanging(m_pPickedNode);
    UpdateManipulatorStatus();
}

// Rebuilds the target lists of the transform and node manipulators from the current selection. It
// uses the stored mouse position, so it can also be called without an event.
void C3dDisplaySystem::UpdateManipulatorStatus()
{
    std::vector<OrlDisplayObject*> vTargets;
    // The node handles are those of the selection itself, without the anchors that follow it.
    std::vector<OrlDisplayObject*> vSelected;
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject == nullptr)
            continue;
        // Marks where this object's entries begin, so that just those are copied to the second
        // list. If three targets exist and the object adds two, entries 3 and 4 are copied.
        const std::size_t uiFirst = vTargets.size();
        pObject->GetSelectedDescendants(vTargets);
        vSelected.insert(vSelected.end(), vTargets.begin() + static_cast<std::ptrdiff_t>(uiFirst),
                         vTargets.end());
        // Anchors follow the selection of what they anchor.
        if (const auto* pAnchor = dynamic_cast<const CAnchor*>(pObject))
        {
            CNode* pNode = pAnchor->GetNode();
            // An anchor joins when its node, or the generator of that node, is selected. One that
            // is itself selected is skipped here, to keep it from being added a second time.
            if (pNode != nullptr && !pObject->IsSelected() &&
                (pNode->IsSelected() ||
                 (pNode->GetGenerator() != nullptr && pNode->GetGenerator()->IsSelected())))
                vTargets.push_back(pObject);
        }
    }
    OrlCameraDescription* pRecord = GetCurrentCameraDescription();
    CEditHelper* pHelper = m_cNodeManipulator.GetEditHelper();
    const bool bVertexTargets = m_cNodeManipulator.IsVertexEditing() &&
                                m_cNodeManipulator.NumVerticesSelected() > 0 && m_pModel != nullptr &&
                                m_pModel->GetHelperNode() != nullptr;
    if (bVertexTargets)
    {
        // While vertices are selected the edit helper is the sole target, so the transform acts on
        // them and not on the whole node. Without a vertex editor the previous list stays.
        if (pHelper != nullptr && pHelper->GetVertexEditor() != nullptr)
            m_cManipulator.UpdateManipulatorList(pRecord, {pHelper});
    }
    else
    {
        m_cManipulator.UpdateManipulatorList(pRecord, vTargets);
    }
    int nX = 0;
    int nY = 0;
    ConvertMouseToProjectionCoordinates(m_cMouse, nX, nY);
    // No node handles are offered while the model grows.
    if (m_pModel != nullptr && m_pModel->GetTimelineData().m_bGrowth)
    {
        // The helper node is dropped and an empty list passed, which takes away handles from
        // before growth was switched on. The transform manipulator keeps the targets it was given
        // above.
        m_pModel->SetHelperNode(nullptr);
        m_cNodeManipulator.Refresh({}, nX, nY, pRecord);
    }
    else
    {
        m_cNodeManipulator.Refresh(vSelected, nX, nY, pRecord);
    }
}

// Repeats the hover test at the last known pointer position, for when the handles or tools changed
// under a pointer at rest. The result tells the caller whether to redraw.
bool C3dDisplaySystem::UpdateManipulatorHover()
{
    return m_cNodeManipulator.Hover(m_cMouse.GetX(), m_cMouse.GetY(), GetCurrentCameraDescription());
}

// Prepares the picked object to be dragged in the plane of the screen, or clears the manipulator
// if it may not be. Fans and lights are refused, forces and collision objects must be selected,
// and other objects are accepted as they are.
void C3dDisplaySystem::InitScreenSpaceManipulation(OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
    {
        m_cScreenSpaceManipulator.Clear();
        return;
    }
    const auto* pForce = dynamic_cast<const CForceObject*>(pObject);
    const bool bCollision = dynamic_cast<const CCollisionObject*>(pObject) != nullptr;
    if (pForce != nullptr || bCollision)
    {
        // pForce is read only if the object is not a collision object, and the enclosing test then
        // guarantees it is not null. A geometry force is refused even when selected.
        const bool bMoves =
            pObject->IsSelected() && (bCollision || pForce->GetForceType() != CForceObject::FORCE_GEOMETRY);
        if (!bMoves)
        {
            m_cScreenSpaceManipulator.Clear();
            return;
        }
    }
    else if (dynamic_cast<const CFan*>(pObject) != nullptr ||
             dynamic_cast<const OrlLight*>(pObject) != nullptr)
    {
        m_cScreenSpaceManipulator.Clear();
        return;
    }
    // The picked object comes first in the list, and the model may add other selected objects that
    // move along with it.
    std::vector<OrlDisplayObject*> vTargets{pObject};
    if (m_pModel != nullptr)
        m_pModel->AddSelectedScreenSpaceCandidates(vTargets, pObject);
    // The manipulator takes window points; the projection keeps the pointer relative to its view.
    const CProjection& cProjection = *GetProjection(ActiveSlot());
    int nOriginX = 0;
    int nOriginY = 0;
    ViewOrigin(nOriginX, nOriginY);
    // The depth found by the pick is passed along with the pointer, so the pair fixes the starting
    // point of the move in the scene.
    m_cScreenSpaceManipulator.Init(
        GetCurrentCameraDescription(),
        OrlIVec2(cProjection.GetMouseX() + nOriginX, cProjection.GetMouseY() + nOriginY), m_fPickedDepth,
        vTargets);
}

void C3dDisplaySystem::NodeManipulationCycle()
{
    UpdateManipulatorStatus();
    RedrawActiveView();
}

// Covers the node tools and the screen-space move, but not a drag of the transform manipulator.
bool C3dDisplaySystem::IsNodeManipulating() const
{
    return m_cNodeManipulator.IsManipulating() || m_cScreenSpaceManipulator.IsActive();
}

// Offers a delete command to the node manipulator first. True means it was used up there and the
// targets are refreshed, as some may be gone. False leaves the command to the caller.
bool C3dDisplaySystem::InterceptDelete()
{
    if (!m_cNodeManipulator.Delete())
        return false;
    UpdateManipulatorStatus();
    return true;
}
