// The curve editor widget: mouse and key input, and how an edit of the points reaches the property.
#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/HeldKeys.h"

#include "framework/CSplineProperty.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
// Both coordinates must pass: one NaN or infinity is enough to make ApplyNewSpline refuse the
// whole edit.
bool IsFinite(const CBezierSplineEditor::SPoint& cPoint)
{
    return std::isfinite(cPoint.m_fX) && std::isfinite(cPoint.m_fY);
}

// The nearest integer, halves upward.
int Nearest(double d)
{
    // floor and not a bare cast, because a cast cuts towards zero: -2.6 + 0.5 is -2.1, which floor
    // takes to -3 but a cast would take to -2.
    return static_cast<int>(std::floor(d + 0.5));
}

// Shifts by a step, not to a place. A point and its two handles keep their shape when they get the
// same step, and DragActive takes a refused step back by calling this with the signs turned.
void MovePoint(CBezierSplineEditor::SPoint& cPoint, float fDx, float fDy)
{
    cPoint.m_fX += fDx;
    cPoint.m_fY += fDy;
}
} // namespace

// --- Committing ------------------------------------------------------------------------------------------

bool CBezierSplineEditor::IsValidCurve(const OrlBezierSpline& cCurve)
{
    // Single-valued means one height for each x. Every candidate curve goes through this test
    // before its menu entry is enabled or it replaces the edited curve by way of AssignCandidate.
    return cCurve.IsSingleValued();
}

// Has to run before the edited curve is changed, since it is the state at the time of the call
// that is worth keeping. Without a dialog there is no undo and the edit goes on regardless.
void CBezierSplineEditor::RecordUndo()
{
    if (m_pDialog != nullptr)
        m_pDialog->SaveUndo();
}

// Rebuilds the edited curve from m_vCurvePoints and reports the change to the dialog. False means
// the points were refused and the curve still holds its last accepted state; callers then usually
// run UpdateParameters to bring the points back in line with it. True also covers the cases with
// nothing to write, such as no property or no curve.
bool CBezierSplineEditor::ApplyNewSpline()
{
    if (m_pProperty == nullptr)
        return true;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->BreakQuantumCompute();
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr)
        return true;
    // A drawn curve is not described by the points, so rebuilding it from them would wipe the
    // drawing. The dialog is told of the change and the curve is left as it is.
    if (pCurve->IsDrawingMode())
    {
        if (m_pDialog != nullptr)
            m_pDialog->ApplyChanges(true, false);
        update();
        return true;
    }
    // The new curve is built on the side, so a refusal halfway through leaves the edited curve
    // untouched. The in handle is not tested because AddAsControlPoint doesn't read it.
    OrlBezierSpline cNew;
    for (const SCurvePoint& cPoint : m_vCurvePoints)
    {
        // A value that is not a number never reaches the property.
        if (!IsFinite(cPoint.m_cPoint) || !IsFinite(cPoint.m_cOutHandle))
            return false;
        AddAsControlPoint(cNew, cPoint);
    }
    if (!IsValidCurve(cNew))
        return false;
    m_bApplying = true;
    *pCurve = cNew;
    m_bApplying = false;
    if (m_pDialog != nullptr)
        m_pDialog->ApplyChanges(!cNew.IsMaxCurve(), false);
    update();
    return true;
}

// Takes a target position, not a step. Selected control points have precedence; a selected handle
// is looked at when no control point was collected.
void CBezierSplineEditor::MoveSelectedPoints(float fX, float fY)
{
    if (m_pProperty == nullptr)
        return;
    // The height comes in multiplied by the property's value and is brought back to curve units:
    // with a value of 2, an entered 1.0 becomes 0.5. A value of zero can't be divided by, so the
    // height is then used unchanged.
    if (m_pProperty->m_fValue != 0.0f)
        fY /= m_pProperty->m_fValue;
    if (!std::isfinite(fX) || !std::isfinite(fY))
        return;
    const size_t n = m_vCurvePoints.size();
    std::vector<size_t> vCollected;
    for (size_t k = 0; k < n; ++k)
    {
        if (!m_vCurvePoints[k].m_cPoint.m_bSelected)
            continue;
        if (k == 0 && m_pProperty->m_bLockFirstProfilePoint)
            continue;
        vCollected.push_back(k);
    }
    if (!vCollected.empty())
    {
        RecordUndo();
        for (size_t k : vCollected)
        {
            SCurvePoint& cPoint = m_vCurvePoints[k];
            // One selected point takes both coordinates. Two or more take the height alone, since
            // a shared x would stack them on top of each other. The first and last points are
            // pinned to x 0 and 1 in either case, so the curve keeps spanning the full range.
            float fNewX = vCollected.size() >= 2 ? cPoint.m_cPoint.m_fX : fX;
            if (k == 0)
                fNewX = 0.0f;
            else if (k + 1 == n)
                fNewX = 1.0f;
            // Both steps are worked out before anything moves, because they are measured from the
            // point's old position and the handles must travel by the same amount.
            const float fDx = fNewX - cPoint.m_cPoint.m_fX;
            const float fDy = fY - cPoint.m_cPoint.m_fY;
            MovePoint(cPoint.m_cPoint, fDx, fDy);
            MovePoint(cPoint.m_cInHandle, fDx, fDy);
            MovePoint(cPoint.m_cOutHandle, fDx, fDy);
        }
        if (!ApplyNewSpline())
            UpdateParameters();
        return;
    }
    // The first point with a selected handle is served and the loop ends there, so one call moves
    // one handle pair.
    for (SCurvePoint& cPoint : m_vCurvePoints)
    {
        SPoint* pHandle = nullptr;
        SPoint* pOther = nullptr;
        if (cPoint.m_cInHandle.m_bSelected)
        {
            pHandle = &cPoint.m_cInHandle;
            pOther = &cPoint.m_cOutHandle;
        }
        else if (cPoint.m_cOutHandle.m_bSelected)
        {
            pHandle = &cPoint.m_cOutHandle;
            pOther = &cPoint.m_cInHandle;
        }
        if (pHandle == nullptr)
            continue;
        RecordUndo();
        pHandle->m_fX = fX;
        pHandle->m_fY = fY;
        // The opposite handle is mirrored through the point. With the point at (0.5, 0.5) and the
        // handle set to (0.6, 0.7), the other lands on (0.4, 0.3). The curve stores one tangent
        // per point, so the two have to stay opposite.
        pOther->m_fX = 2.0f * cPoint.m_cPoint.m_fX - fX;
        pOther->m_fY = 2.0f * cPoint.m_cPoint.m_fY - fY;
        if (!ApplyNewSpline())
            UpdateParameters();
        return;
    }
}

// Abandons a scaling gesture and puts back the curve that StartScaling kept. A mouse press ends
// the gesture the other way, by clearing the flag and keeping the scaled curve. The result tells
// the caller whether there was a gesture to stop.
bool CBezierSplineEditor::StopScalingCurve()
{
    if (!m_bScaling)
        return false;
    m_bScaling = false;
    if (OrlBezierSpline* pCurve = EditedSpline())
        *pCurve = m_cReferenceCurve;
    UpdateParameters();
    return true;
}

// Writes a straight stroke into the table of a drawn curve; on any other curve it does nothing.
// The two ends may come in either order.
void CBezierSplineEditor::Draw(OrlVec2 vFrom, OrlVec2 vTo)
{
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr || !pCurve->IsDrawingMode())
        return;
    // Tested before the positions become table indices, as converting a NaN to an integer is
    // undefined.
    if (!std::isfinite(vFrom.x) || !std::isfinite(vFrom.y) || !std::isfinite(vTo.x) || !std::isfinite(vTo.y))
        return;
    vFrom.x = std::clamp(vFrom.x, 0.0f, 1.0f);
    vTo.x = std::clamp(vTo.x, 0.0f, 1.0f);
    const OrlVec2 vLo = vFrom.x <= vTo.x ? vFrom : vTo;
    const OrlVec2 vHi = vFrom.x <= vTo.x ? vTo : vFrom;
    const int nTable = OrlBezierSpline::c_nTableSize;
    // The range is widened at the low end so that a click without movement still writes something:
    // at x 0.25 the low index is floor(249.5) = 249 and the high one 250, which gives two entries.
    const int i0 = std::clamp(static_cast<int>(std::floor(1000.0 * vLo.x - 0.5)), 0, nTable);
    const int i1 = std::clamp(Nearest(1000.0 * vHi.x), 0, nTable);
    // When i0 is exactly i1 + 1 the count below is zero and the loop doesn't run, so there is no
    // division by zero.
    if (i0 > i1 + 1)
        return;
    const bool bClamped = IsClamped();
    const int n = i1 - i0 + 1;
    for (int k = 0; k < n; ++k)
    {
        const int i = i0 + k;
        // Both indices are clamped to nTable inclusive, but the last entry that gets written is
        // nTable - 1.
        if (i >= nTable)
            break;
        const float f = static_cast<float>(k) / static_cast<float>(n);
        float y = vLo.y + f * (vHi.y - vLo.y);
        if (bClamped)
            y = std::clamp(y, 0.0f, 1.0f);
        pCurve->SetDrawnPoint(i, OrlVec2(vLo.x + f * (vHi.x - vLo.x), y));
    }
    // Called once, after the whole stroke has been set.
    pCurve->FinishDrawnPoints();
    update();
}

// --- Selection and dragging ------------------------------------------------------------------------------

void CBezierSplineEditor::ApplySelectionRule(bool bClick)
{
    // The point list may have shrunk since these indices were stored, so stale ones are dropped
    // before they are used as subscripts.
    const int nCount = static_cast<int>(m_vPoints.size());
    if (m_nHighlightPoint >= nCount)
        m_nHighlightPoint = -1;
    if (m_nActivePoint >= nCount)
        m_nActivePoint = -1;
    const int h = m_nHighlightPoint;
    const int a = m_nActivePoint;
    const bool bCtrl = CtrlHeld();
    // The old selection goes when the mouse is over nothing or over an unselected point without
    // Ctrl, and, Ctrl or not, as soon as a handle is involved, so a handle is never selected
    // together with other points. Pressing on a point that is already selected keeps the group,
    // which is what allows several points to be dragged at once. The -1 tests must stand before
    // the subscripts.
    const bool bClear = (!bCtrl && (h == -1 || !m_vPoints[h]->m_bSelected)) ||
                        (h != -1 && m_vPoints[h]->m_bHandle) || (a != -1 && m_vPoints[a]->m_bHandle);
    if (bClear)
        for (SPoint* pPoint : m_vPoints)
            pPoint->m_bSelected = false;
    if (h != -1)
    {
        // Ctrl toggles on a click only. At the start of a drag the point is selected outright,
        // otherwise Ctrl-dragging a selected point would drop it from the group being moved.
        if (bClick && bCtrl)
            m_vPoints[h]->m_bSelected = !m_vPoints[h]->m_bSelected;
        else
            m_vPoints[h]->m_bSelected = true;
    }
    m_nActivePoint = h;
    UpdateXY();
}

// Applies one mouse step to whatever ApplySelectionRule made active: a handle with its opposite,
// or the selected control points. It reads m_pProperty without a test, so the caller must have
// made sure it is there.
void CBezierSplineEditor::DragActive(float fDx, float fDy)
{
    if (m_nActivePoint < 0 || m_nActivePoint >= static_cast<int>(m_vPoints.size()))
    {
        m_nActivePoint = -1;
        return;
    }
    SPoint* pActive = m_vPoints[m_nActivePoint];
    SCurvePoint* pCurvePoint = pActive->m_pCurvePoint;
    if (pActive->m_bHandle)
    {
        SPoint& cDragged =
            pCurvePoint->m_cOutHandle.m_bSelected ? pCurvePoint->m_cOutHandle : pCurvePoint->m_cInHandle;
        SPoint& cOpposite =
            &cDragged == &pCurvePoint->m_cOutHandle ? pCurvePoint->m_cInHandle : pCurvePoint->m_cOutHandle;
        MovePoint(cDragged, fDx, fDy);
        MovePoint(cOpposite, -fDx, -fDy);
        // A refused handle step is taken back at once, so the handle stops at the last position
        // the curve accepted.
        if (!ApplyNewSpline())
        {
            MovePoint(cDragged, -fDx, -fDy);
            MovePoint(cOpposite, fDx, fDy);
        }
        return;
    }
    const size_t n = m_vCurvePoints.size();
    bool bMoved = false;
    for (size_t k = 0; k < n; ++k)
    {
        SCurvePoint& cPoint = m_vCurvePoints[k];
        if (!cPoint.m_cPoint.m_bSelected)
            continue;
        if (k == 0 && m_bEditProfile && m_pProperty->m_bLockFirstProfilePoint)
            continue;
        // End points move up and down only; their x is fixed.
        const float fMoveX = (k == 0 || k + 1 == n) ? 0.0f : fDx;
        MovePoint(cPoint.m_cPoint, fMoveX, fDy);
        MovePoint(cPoint.m_cInHandle, fMoveX, fDy);
        MovePoint(cPoint.m_cOutHandle, fMoveX, fDy);
        bMoved = true;
    }
    // A refused step isn't taken back here: the points may pass through an invalid arrangement
    // while the curve keeps its last good shape. OnLButtonUp tries once more and restores the
    // points from the curve if they are still invalid.
    if (bMoved)
        ApplyNewSpline();
}

// Finds the visible point nearest to the mouse, for the next press to act on. Both the curve
// positions and ptPixels count y from the bottom.
void CBezierSplineEditor::PickHover(const std::pair<int, int>& ptPixels)
{
    m_nHighlightPoint = -1;
    // A squared distance, so the reach is 10 pixels. An offset of (6, 7) gives 85 and hits; (6, 8)
    // gives exactly 100 and misses. On a tie the earlier point wins, which for one curve point is
    // the control point before its handles.
    float fBest = 100.0f;
    SPoint* pBest = nullptr;
    const float fW = static_cast<float>(PixelWidth());
    const float fH = static_cast<float>(PixelHeight());
    for (size_t i = 0; i < m_vPoints.size(); ++i)
    {
        SPoint* pPoint = m_vPoints[i];
        if (!pPoint->m_bVisible)
            continue;
        const float fX = fW * (pPoint->m_fX - m_fViewLeft) / ViewWidth() - static_cast<float>(ptPixels.first);
        const float fY =
            fH * (pPoint->m_fY - m_fViewBottom) / ViewHeight() - static_cast<float>(ptPixels.second);
        const float fDistance = fX * fX + fY * fY;
        if (fDistance < fBest)
        {
            // An earlier, more distant hit has already been marked and has to lose its highlight.
            if (pBest != nullptr)
                pBest->m_bHighlighted = false;
            pPoint->m_bHighlighted = true;
            pBest = pPoint;
            fBest = fDistance;
            m_nHighlightPoint = static_cast<int>(i);
        }
        else
            pPoint->m_bHighlighted = false;
    }
}

// --- Buttons ---------------------------------------------------------------------------------------------

void CBezierSplineEditor::OnLButtonDown(const std::pair<int, int>& ptPixels)
{
    m_ptPress = ptPixels;
    m_vShiftOffset = OrlVec2(0.0f, 0.0f);
    m_vMouse = ToCurve(ptPixels);
    // The press that ends a scaling gesture is used up by that. m_bLeftDown stays false, so it
    // doesn't also start a drag or a band.
    if (m_bScaling)
    {
        m_bScaling = false;
        update();
        return;
    }
    if (OrlBezierSpline* pCurve = EditedSpline(); pCurve != nullptr && pCurve->IsDrawingMode())
        Draw(m_vMouse, m_vMouse);
    m_bLeftDown = true;
    m_bMayRubberBand = true;
    // Cleared on the press and set by the first move, this flag lets the release tell a click from
    // a drag and lets a drag record its undo step once.
    m_bMoved = false;
}

void CBezierSplineEditor::OnMButtonDown(const std::pair<int, int>& ptPixels)
{
    m_vMouse = ToCurve(ptPixels);
    if (m_bScaling)
    {
        m_bScaling = false;
        update();
        return;
    }
    setFocus();
    m_bMiddleDown = true;
}

void CBezierSplineEditor::OnLButtonUp(const std::pair<int, int>& /*ptPixels*/)
{
    m_bLeftDown = false;
    // No move since the press means a click, and the selection rule runs now. After a drag the
    // points are committed a last time, but not after a band or a two-button zoom, which leave
    // them alone. The band flag has to be read before PostMouseUp clears it.
    if (!m_bMoved)
        ApplySelectionRule(true);
    else if (!m_bRubberBand && !m_bTwoButtonZoom)
    {
        if (!ApplyNewSpline())
            UpdateParameters();
    }
    m_bTwoButtonZoom = false;
    PostMouseUp();
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(false, false);
}

void CBezierSplineEditor::OnMButtonUp(const std::pair<int, int>& /*ptPixels*/)
{
    m_bMiddleDown = false;
    PostMouseUp();
}

// Finishes a rubber band, if there is one, and resets the flags of the gesture. One release can
// come through here several times; the band is handled once because its flag is cleared on the
// first pass.
void CBezierSplineEditor::PostMouseUp()
{
    if (m_bSuspended || m_pProperty == nullptr)
        return;
    if (m_bRubberBand)
    {
        // Alt and Ctrl count as they are at the release, not at the press. A band no wider than
        // 0.001 is ignored as a zoom, since the view would get almost no width.
        if (AltHeld())
        {
            if (std::fabs(m_fBandX2 - m_fBandX1) > 0.001f)
            {
                m_fViewLeft = std::min(m_fBandX1, m_fBandX2);
                m_fViewRight = std::max(m_fBandX1, m_fBandX2);
                m_fViewBottom = std::min(m_fBandY1, m_fBandY2);
                m_fViewTop = std::max(m_fBandY1, m_fBandY2);
                // A band without height would leave a view of none.
                ScaleView(1.0f);
            }
        }
        else
        {
            const float fX1 = std::min(m_fBandX1, m_fBandX2), fX2 = std::max(m_fBandX1, m_fBandX2);
            const float fY1 = std::min(m_fBandY1, m_fBandY2), fY2 = std::max(m_fBandY1, m_fBandY2);
            const bool bCtrl = CtrlHeld();
            for (SPoint* pPoint : m_vPoints)
            {
                // A band picks control points and always drops handles, which keeps the two kinds
                // from being selected together.
                if (pPoint->m_bHandle)
                {
                    pPoint->m_bSelected = false;
                    continue;
                }
                const bool bInside =
                    pPoint->m_fX >= fX1 && pPoint->m_fX <= fX2 && pPoint->m_fY >= fY1 && pPoint->m_fY <= fY2;
                if (bInside)
                    pPoint->m_bSelected = bCtrl ? !pPoint->m_bSelected : true;
                else if (!bCtrl)
                    pPoint->m_bSelected = false;
            }
            UpdateXY();
        }
    }
    m_bRubberBand = false;
    if (!m_bLeftDown && !m_bMiddleDown)
        update();
    // Lets the next drag take a reference curve of its own.
    m_bReferenceTaken = false;
    m_bMayRubberBand = false;
    m_bHorizontalOnly = false;
    m_bVerticalOnly = false;
}

void CBezierSplineEditor::OnLButtonDblClk(const std::pair<int, int>& ptPixels)
{
    if (m_pProperty == nullptr)
        return;
    m_vMouse = ToCurve(ptPixels);
    if (m_nActivePoint >= static_cast<int>(m_vPoints.size()))
        m_nActivePoint = -1;
    OrlBezierSpline* pCurve = EditedSpline();
    if (m_nActivePoint == -1)
    {
        const float u = m_vMouse.x;
        const float v = m_vMouse.y;
        bool bInserted = false;
        // A drawn curve has no points to insert into: its drawing would be lost.
        if (pCurve != nullptr && !pCurve->IsDrawingMode() && u > 0.0f && u < 1.0f)
        {
            const float c = pCurve->Evaluate(u);
            // Only a double click close to the curve inserts. With the curve at 0.40, a click at
            // 0.43 inserts and one at 0.46 zooms to the whole curve instead.
            if (std::fabs(v - c) < 0.05f)
            {
                // The new point sits on the curve at height c, not at the click, and has no handle
                // length.
                const OrlBezierSpline cTrial = CurveWithInserted(u, {{OrlVec2(u, c), 0.0f}});
                if (IsValidCurve(cTrial))
                {
                    RecordUndo();
                    *pCurve = cTrial;
                    // The points must be reloaded before ApplyNewSpline, which rebuilds the curve
                    // from them: with the old points it would remove the insertion again.
                    UpdateParameters();
                    ApplyNewSpline();
                    bInserted = true;
                }
            }
        }
        if (!bInserted)
            Zoom(false);
    }
    else
        CollapseExpandSelectedHandles();
    update();
    // Qt sends a release after the double click as well; with the flag cleared that release is
    // handled as a click.
    m_bMoved = false;
}

// --- Qt events -------------------------------------------------------------------------------------------

namespace
{
std::pair<int, int> EventPixels(const QMouseEvent* pEvent, int nHeight)
{
    // Qt counts y from the top and the editor from the bottom: in a widget 200 high, y 150 becomes
    // 50.
    return {Nearest(pEvent->localPos().x()), Nearest(static_cast<double>(nHeight) - pEvent->localPos().y())};
}
} // namespace

void CBezierSplineEditor::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_bSuspended || m_pProperty == nullptr)
        return;
    const std::pair<int, int> pt = EventPixels(pEvent, height());
    // Makes the first move after the press measure its step from here.
    m_ptMouse = pt;
    switch (pEvent->button())
    {
        case Qt::RightButton:
            OnRButtonDown(pt);
            break;
        case Qt::MiddleButton:
            OnMButtonDown(pt);
            break;
        case Qt::LeftButton:
            // Alt with the left button stands in for the middle one and pans. A zoom band
            // therefore needs Alt to go down after the button.
            if (pEvent->modifiers() & Qt::AltModifier)
                OnMButtonDown(pt);
            else
                OnLButtonDown(pt);
            break;
        default:
            break;
    }
}

void CBezierSplineEditor::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_bSuspended || m_pProperty == nullptr)
        return;
    const std::pair<int, int> pt = EventPixels(pEvent, height());
    if (pEvent->button() == Qt::LeftButton)
    {
        // The left release may belong to an Alt press that was taken as the middle button, so that
        // state has to end too. Alt itself may have been let go by now and isn't asked.
        if (m_bMiddleDown)
            OnMButtonUp(pt);
        OnLButtonUp(pt);
    }
    else if (pEvent->button() == Qt::MiddleButton)
        OnMButtonUp(pt);
    PostMouseUp();
}

void CBezierSplineEditor::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (m_bSuspended || pEvent->button() != Qt::LeftButton)
        return;
    OnLButtonDblClk(EventPixels(pEvent, height()));
}

void CBezierSplineEditor::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bSuspended || m_pProperty == nullptr)
        return;
    // 1. Position and step.
    const std::pair<int, int> pt = EventPixels(pEvent, height());
    bool bReverseTranslate = false, bReverseRotate = false, bReverseZoom = false;
    Orl3dCamera::GetReverseStates(bReverseTranslate, bReverseRotate, bReverseZoom);
    // Curve units per pixel: a view 1.0 wide on 500 pixels gives 0.002, so a step of 10 pixels is
    // 0.02.
    const float fUnitsX = ViewWidth() / static_cast<float>(PixelWidth());
    const float fUnitsY = ViewHeight() / static_cast<float>(PixelHeight());
    const int nDpx = pt.first - m_ptMouse.first;
    const int nDpy = pt.second - m_ptMouse.second;
    float fDx = static_cast<float>(nDpx) * fUnitsX;
    float fDy = static_cast<float>(nDpy) * fUnitsY;
    m_ptMouse = pt;

    // 2. Shift axis lock.
    if (ShiftHeld())
    {
        if (m_bHorizontalOnly)
        {
            // Movement across the locked axis is saved up and not lost, so that letting go of
            // Shift brings the drag back under the mouse.
            m_vShiftOffset.y += fDy;
            fDy = 0.0f;
        }
        else if (m_bVerticalOnly)
        {
            m_vShiftOffset.x += fDx;
            fDx = 0.0f;
        }
        else
        {
            const int nFromPressX = pt.first - m_ptPress.first;
            const int nFromPressY = pt.second - m_ptPress.second;
            // The axis with the longer way from the press wins; a tie locks to vertical. Sideways
            // drift made before Shift is undone in the same step: after 3 pixels up and now 1
            // more, the offset is 4 and the step becomes 1 - 4 = -3, back to the height of the
            // press.
            if (std::abs(nFromPressY) < std::abs(nFromPressX))
            {
                m_bHorizontalOnly = true;
                m_vShiftOffset.y = static_cast<float>(nFromPressY) * fUnitsY;
                fDy -= m_vShiftOffset.y;
            }
            else
            {
                m_bVerticalOnly = true;
                m_vShiftOffset.x = static_cast<float>(nFromPressX) * fUnitsX;
                fDx -= m_vShiftOffset.x;
            }
        }
    }
    else
    {
        m_bHorizontalOnly = false;
        m_bVerticalOnly = false;
        fDx += m_vShiftOffset.x;
        fDy += m_vShiftOffset.y;
        m_vShiftOffset = OrlVec2(0.0f, 0.0f);
    }

    // 3.
    m_vMouse = ToCurve(pt);
    // 4.
    if (m_bSkipMove)
    {
        m_bSkipMove = false;
        return;
    }

    bool bRedraw = true;
    OrlBezierSpline* pCurve = EditedSpline();
    if (m_bLeftDown && !m_bMenuShown)
    {
        // 5. Left button.
        if (m_bMiddleDown)
        {
            // The sizes move with the factor: 20 pixels up give 1.2 and widen the view, 20 down
            // give 0.8 and narrow it. Once the larger side is down to 0.1, narrowing stops.
            const int h = bReverseZoom ? -nDpy : nDpy;
            if (h > 0 || std::max(ViewWidth(), ViewHeight()) > 0.1f)
                ScaleView(1.0f + 0.01f * static_cast<float>(h));
            else
                bRedraw = false;
            m_bTwoButtonZoom = true;
        }
        else if (pCurve != nullptr && pCurve->IsDrawingMode())
        {
            if (!m_bMoved)
                RecordUndo();
            // Starts where the last step ended, so quick mouse moves still leave a joined line.
            Draw(m_vMouse - OrlVec2(fDx, fDy), m_vMouse);
        }
        else
        {
            if (!m_bMoved)
            {
                // A band started from empty space with Alt held zooms: the selection stays as it is.
                if (m_nHighlightPoint == -1 && AltHeld())
                    m_nActivePoint = -1;
                else
                    ApplySelectionRule(false);
            }
            if (m_nActivePoint != -1)
            {
                // Before DragActive and on the first move only, which makes the whole drag one
                // undo step.
                if (!m_bMoved)
                    RecordUndo();
                DragActive(fDx, fDy);
                if (!m_bReferenceTaken && pCurve != nullptr)
                {
                    m_cReferenceCurve = *pCurve;
                    m_bReferenceTaken = true;
                }
            }
            else if (m_bMayRubberBand)
            {
                if (!m_bRubberBand)
                {
                    // The band's first corner is where the first move arrives and then stays put;
                    // the second follows the mouse but is held inside the view.
                    m_fBandX1 = m_vMouse.x;
                    m_fBandY1 = m_vMouse.y;
                    m_bRubberBand = true;
                }
                m_fBandX2 = std::clamp(m_vMouse.x, m_fViewLeft, m_fViewRight);
                m_fBandY2 = std::clamp(m_vMouse.y, m_fViewBottom, m_fViewTop);
            }
        }
    }
    else
    {
        // 6. No left button.
        if (m_bMiddleDown)
        {
            // The view moves against the mouse, so the curve appears to follow it. All four edges
            // shift equally and the zoom is kept.
            const float fSign = bReverseTranslate ? 1.0f : -1.0f;
            m_fViewLeft += fSign * fDx;
            m_fViewRight += fSign * fDx;
            m_fViewBottom += fSign * fDy;
            m_fViewTop += fSign * fDy;
        }
        else if (m_bScaling)
        {
            // The first step after the menu may span the way the mouse went while the menu was
            // open, so it is dropped and not taken for scaling.
            if (m_bScaleStarting)
                m_bScaleStarting = false;
            else
                ScaleStep(nDpy);
            m_bSkipMove = true;
        }
        else
            PickHover(pt);
    }

    // 7. Finish.
    if (hasFocus())
        UpdateXY();
    m_bMoved = true;
    if (bRedraw)
        update();
    m_bMenuShown = false;
}

void CBezierSplineEditor::wheelEvent(QWheelEvent* pEvent)
{
    if (m_bSuspended || m_pProperty == nullptr)
        return;
    bool bReverseTranslate = false, bReverseRotate = false, bReverseZoom = false;
    Orl3dCamera::GetReverseStates(bReverseTranslate, bReverseRotate, bReverseZoom);
    int d = pEvent->angleDelta().y();
    if (bReverseZoom)
        d = -d;
    // Same lower limit as in the two-button zoom. One usual wheel notch is 120, a factor of 1.12,
    // or 0.88 when the direction is reversed.
    if (d <= 0 && std::max(ViewWidth(), ViewHeight()) <= 0.1f)
        return;
    ScaleView(1.0f + 0.001f * static_cast<float>(d));
    update();
}

void CBezierSplineEditor::keyPressEvent(QKeyEvent* pEvent)
{
    if (m_bSuspended || m_pProperty == nullptr)
    {
        // An ignored key event travels on to the parent widget, so keys the editor has no use for
        // still work elsewhere.
        pEvent->ignore();
        return;
    }
    const bool bCtrl = pEvent->modifiers() & Qt::ControlModifier;
    switch (pEvent->key())
    {
        case Qt::Key_A:
            if (bCtrl)
                SelectAllControlPoints();
            else
                Zoom(false);
            break;
        case Qt::Key_C:
            // Without Ctrl nothing is copied, but the key still counts as handled and goes no
            // further.
            if (bCtrl)
                Copy();
            break;
        case Qt::Key_H:
            CollapseExpandSelectedHandles();
            break;
        case Qt::Key_V:
            if (bCtrl)
                Paste();
            break;
        case Qt::Key_Z:
            if (bCtrl)
            {
                // The application's undo takes it.
                pEvent->ignore();
                update();
                return;
            }
            Zoom(true);
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // False: an undo step is saved only once a point is really about to go.
            DeleteSelectedPoints(false);
            break;
        default:
            pEvent->ignore();
            update();
            return;
    }
    pEvent->accept();
    update();
}
