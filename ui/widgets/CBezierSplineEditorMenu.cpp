// The curve editor widget: the context menu and the curve operations behind it.
#include "ui/widgets/CBezierSplineEditor.h"

#include "framework/CSplineProperty.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace
{
// The number stored with the entry is the link to RunMenuAction: OnRButtonDown reads it back from
// the chosen entry. The action is returned so that BuildMenu can make some entries checkable.
QAction* AddEntry(QMenu& cMenu, const QString& strText, int nAction, bool bEnabled = true)
{
    QAction* pAction = cMenu.addAction(strText);
    pAction->setData(nAction);
    pAction->setEnabled(bEnabled);
    return pAction;
}
} // namespace

// --- Candidates ------------------------------------------------------------------------------------------

void CBezierSplineEditor::AddAsControlPoint(OrlBezierSpline& cCurve, const SCurvePoint& cPoint)
{
    // Turns the editor's three positions into the position, tangent and length the curve takes.
    // The in handle isn't read, as it mirrors the out handle.
    const OrlVec2 vPos(cPoint.m_cPoint.m_fX, cPoint.m_cPoint.m_fY);
    if (cPoint.m_bExpanded)
    {
        // With the point at (0.50, 0.50) and the out handle at (0.53, 0.54) the offset is (0.03,
        // 0.04) and the length 0.05. A collapsed point is given length zero, whatever positions
        // its hidden handles still hold.
        const OrlVec2 vOffset = OrlVec2(cPoint.m_cOutHandle.m_fX, cPoint.m_cOutHandle.m_fY) - vPos;
        cCurve.AddControlPoint(vPos, vOffset, vOffset.Length());
    }
    else
        cCurve.AddControlPoint(vPos, OrlVec2(0.0f, 0.0f), 0.0f);
}

// Copies the edited points into a new curve and puts vInserted in as one block at fU, in the order
// given. The block isn't sorted against its neighbours, so close points can end up out of order;
// callers have to run IsValidCurve on the result.
OrlBezierSpline CBezierSplineEditor::CurveWithInserted(float fU, const std::vector<SInsert>& vInserted) const
{
    OrlBezierSpline cCurve;
    bool bInserted = false;
    const auto Insert = [&]()
    {
        for (const SInsert& sInsert : vInserted)
            cCurve.AddControlPoint(sInsert.m_vPos, OrlVec2(1.0f, 0.0f), sInsert.m_fLength);
        bInserted = true;
    };
    for (const SCurvePoint& cPoint : m_vCurvePoints)
    {
        // The block goes before the first point beyond fU, and so after a point at exactly fU. If
        // no point lies beyond, it is appended after the loop.
        if (!bInserted && cPoint.m_cPoint.m_fX > fU)
            Insert();
        AddAsControlPoint(cCurve, cPoint);
    }
    if (!bInserted)
        Insert();
    return cCurve;
}

// Shows what a toggle would give without touching the points, so the menu can test it first. The
// length 0.05 has to agree with the handle distance in CollapseExpandSelectedHandles, which tests
// this curve but sets the handles itself.
OrlBezierSpline CBezierSplineEditor::CollapseExpandCandidate() const
{
    OrlBezierSpline cCurve;
    for (const SCurvePoint& cPoint : m_vCurvePoints)
    {
        if (cPoint.m_cPoint.m_bSelected)
            cCurve.AddControlPoint(OrlVec2(cPoint.m_cPoint.m_fX, cPoint.m_cPoint.m_fY), OrlVec2(1.0f, 0.0f),
                                   cPoint.m_bExpanded ? 0.0f : 0.05f);
        else
            AddAsControlPoint(cCurve, cPoint);
    }
    return cCurve;
}

bool CBezierSplineEditor::IsInteriorSelected() const
{
    // The end points are left out because DeleteSelectedPoints never removes them. Writing k + 1 <
    // size, not k < size - 1, avoids an unsigned wrap when there are no points.
    for (size_t k = 1; k + 1 < m_vCurvePoints.size(); ++k)
        if (m_vCurvePoints[k].m_cPoint.m_bSelected)
            return true;
    return false;
}

// m_vPoints and the back pointers hold addresses of elements inside m_vCurvePoints. Anything that
// erases from that vector or makes it reallocate must be followed by this call, or they point at
// the wrong point or at freed memory.
void CBezierSplineEditor::RelinkPoints()
{
    const size_t n = m_vCurvePoints.size();
    // A different number of points makes the stored indices meaningless, so hover and active point
    // are forgotten.
    if (m_vPoints.size() != 3 * n)
    {
        m_nHighlightPoint = -1;
        m_nActivePoint = -1;
    }
    m_vPoints.resize(3 * n);
    for (size_t k = 0; k < n; ++k)
    {
        SCurvePoint& cPoint = m_vCurvePoints[k];
        cPoint.m_cPoint.m_pCurvePoint = &cPoint;
        cPoint.m_cInHandle.m_pCurvePoint = &cPoint;
        cPoint.m_cOutHandle.m_pCurvePoint = &cPoint;
        // The order is fixed as point, in handle, out handle, so index 7 is the in handle of curve
        // point 2.
        m_vPoints[3 * k] = &cPoint.m_cPoint;
        m_vPoints[3 * k + 1] = &cPoint.m_cInHandle;
        m_vPoints[3 * k + 2] = &cPoint.m_cOutHandle;
    }
}

// Takes over a curve built earlier by BuildMenu. The order matters: undo first, while the old
// curve is there, then the curve, then the points reloaded from it, then ApplyNewSpline, which
// rebuilds from those points and tells the dialog.
void CBezierSplineEditor::AssignCandidate(const OrlBezierSpline& cCandidate)
{
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr || !IsValidCurve(cCandidate))
        return;
    RecordUndo();
    *pCurve = cCandidate;
    UpdateParameters();
    ApplyNewSpline();
}

// --- Menu ------------------------------------------------------------------------------------------------

void CBezierSplineEditor::OnRButtonDown(const std::pair<int, int>& ptPixels)
{
    // Set before BuildMenu, which places the insertions at this position.
    m_vMouse = ToCurve(ptPixels);
    if (m_bScaling)
    {
        // The scaled curve stays.
        m_bScaling = false;
        update();
        return;
    }
    QMenu cMenu(this);
    BuildMenu(cMenu);
    if (cMenu.isEmpty())
        return;
    // Keeps the next mouse move from being handled as a left drag; mouseMoveEvent clears it
    // afterwards.
    m_bMenuShown = true;
    // Back to Qt's y from the top, the reverse of the flip in EventPixels.
    const QPoint ptWidget(m_ptMouse.first, height() - m_ptMouse.second);
    // exec returns when the menu has closed, and gives null if nothing was chosen.
    QAction* pChosen = cMenu.exec(mapToGlobal(ptWidget));
    if (pChosen != nullptr)
        RunMenuAction(pChosen->data().toInt());
    update();
}

// Fills the menu and, on the way, builds the curves that the insert and collapse entries would
// produce. They are kept as members, so the curve that decided whether an entry is enabled is the
// one RunMenuAction applies.
void CBezierSplineEditor::BuildMenu(QMenu& cMenu)
{
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr)
        return;
    const bool bPasteable = IsValidCurve(m_cCopySpline);
    // Operations on points make no sense for a drawn curve, so it gets copy, paste and zoom alone.
    if (pCurve->IsDrawingMode())
    {
        AddEntry(cMenu, tr("Copy curve\tCtrl-C"), MENU_COPY);
        AddEntry(cMenu, tr("Paste curve\tCtrl-V"), MENU_PASTE, bPasteable);
        cMenu.addSeparator();
        AddEntry(cMenu, tr("Zoom all\tA"), MENU_ZOOM_ALL);
        AddEntry(cMenu, tr("Zoom selected\tZ"), MENU_ZOOM_SELECTED);
        return;
    }

    // The point under the mouse joins the selection, so the entries act on it as well. The handles
    // are cleared after that, which also drops a handle that was under the mouse.
    if (m_nHighlightPoint >= 0 && m_nHighlightPoint < static_cast<int>(m_vPoints.size()))
        m_vPoints[m_nHighlightPoint]->m_bSelected = true;
    for (SPoint* pPoint : m_vPoints)
        if (pPoint->m_bHandle)
            pPoint->m_bSelected = false;
    update();

    const float u = m_vMouse.x;
    const float v = m_vMouse.y;
    // Kept for "From here", which scales about the height of the click that opened the menu.
    m_fMenuV = v;
    const bool bInterior = IsInteriorSelected();
    // Emptied first, so that a click outside the open range 0 to 1 can't offer curves built for an
    // earlier menu.
    m_cPointCandidate.Clear();
    m_cCollapsedCandidate.Clear();
    m_cStepCandidate.Clear();
    m_cPulseCandidate.Clear();
    if (u > 0.0f && u < 1.0f)
    {
        m_cPointCandidate = CurveWithInserted(u, {{OrlVec2(u, v), 0.05f}});
        m_cCollapsedCandidate = CurveWithInserted(u, {{OrlVec2(u, v), 0.0f}});
        // The heights of the curve points either side of the click; a click beyond the first or the last
        // point takes the height of the one point there is on both sides.
        const SCurvePoint* pBefore = nullptr;
        const SCurvePoint* pAfter = nullptr;
        for (const SCurvePoint& cPoint : m_vCurvePoints)
        {
            if (cPoint.m_cPoint.m_fX > u)
            {
                pAfter = &cPoint;
                break;
            }
            pBefore = &cPoint;
        }
        if (pBefore == nullptr)
            pBefore = pAfter;
        if (pAfter == nullptr)
            pAfter = pBefore;
        // Both neighbours are null only when the curve has no points. For a click at 0.5 between
        // heights 0.2 and 0.8 the step is (0.4975, 0.2) and (0.5025, 0.8): steep, but still with
        // increasing x.
        if (pBefore != nullptr)
            m_cStepCandidate = CurveWithInserted(u, {{OrlVec2(u - 0.0025f, pBefore->m_cPoint.m_fY), 0.0f},
                                                     {OrlVec2(u + 0.0025f, pAfter->m_cPoint.m_fY), 0.0f}});
        const float c = pCurve->Evaluate(u - 0.005f);
        // Two feet at height c and a flat top at the click's height. For u = 0.5 the four points
        // are at x 0.49, 0.4925, 0.5075 and 0.51.
        m_cPulseCandidate = CurveWithInserted(u, {{OrlVec2(u - 0.01f, c), 0.0f},
                                                  {OrlVec2(u - 0.0075f, v), 0.0f},
                                                  {OrlVec2(u + 0.0075f, v), 0.0f},
                                                  {OrlVec2(u + 0.01f, c), 0.0f}});
    }
    bool bAnySelected = false;
    for (const SCurvePoint& cPoint : m_vCurvePoints)
        bAnySelected = bAnySelected || cPoint.m_cPoint.m_bSelected;
    m_cCollapseExpandCandidate = CollapseExpandCandidate();
    // The selection has to be asked separately: with nothing selected the candidate is just the
    // present curve, which would pass the test.
    const bool bCollapseExpand = bAnySelected && IsValidCurve(m_cCollapseExpandCandidate);

    AddEntry(cMenu, tr("Select all control points\tCtrl-A"), MENU_SELECT_ALL);
    AddEntry(cMenu, tr("Copy curve\tCtrl-C"), MENU_COPY);
    AddEntry(cMenu, tr("Paste curve\tCtrl-V"), MENU_PASTE, bPasteable);
    cMenu.addSeparator();
    AddEntry(cMenu, tr("Zoom all\tA"), MENU_ZOOM_ALL);
    AddEntry(cMenu, tr("Zoom selected\tZ"), MENU_ZOOM_SELECTED);
    cMenu.addSeparator();
    if (bCollapseExpand)
        AddEntry(cMenu, tr("Collapse/expand handles\tH"), MENU_COLLAPSE_EXPAND);
    else
        AddEntry(cMenu, tr("Cannot collapse/expand handles\tH"), MENU_COLLAPSE_EXPAND, false);
    AddEntry(cMenu, tr("Make cyclical"), MENU_MAKE_CYCLICAL);
    AddEntry(cMenu, tr("Flip curve horizontally"), MENU_FLIP_HORIZONTAL);
    AddEntry(cMenu, tr("Flip curve vertically"), MENU_FLIP_VERTICAL);

    QMenu* pScale = cMenu.addMenu(tr("Scale curve"));
    QAction* pHandles = AddEntry(*pScale, tr("Apply scale to handles"), MENU_SCALE_HANDLES);
    pHandles->setCheckable(true);
    // The menu is built anew each time, so the tick has to be set from the member that
    // RunMenuAction toggles.
    pHandles->setChecked(m_bScaleHandles);
    QAction* pFlip = AddEntry(*pScale, tr("Allow negative scaling"), MENU_ALLOW_SCALE_FLIP);
    pFlip->setCheckable(true);
    pFlip->setChecked(m_bAllowScaleFlip);
    pScale->addSeparator();
    AddEntry(*pScale, tr("From min"), MENU_SCALE_FROM_MIN);
    AddEntry(*pScale, tr("From middle"), MENU_SCALE_FROM_MIDDLE);
    AddEntry(*pScale, tr("From max"), MENU_SCALE_FROM_MAX);
    AddEntry(*pScale, tr("From curve min"), MENU_SCALE_FROM_CURVE_MIN);
    AddEntry(*pScale, tr("From curve middle"), MENU_SCALE_FROM_CURVE_MIDDLE);
    AddEntry(*pScale, tr("From curve average"), MENU_SCALE_FROM_CURVE_AVERAGE);
    AddEntry(*pScale, tr("From curve max"), MENU_SCALE_FROM_CURVE_MAX);
    AddEntry(*pScale, tr("From here"), MENU_SCALE_FROM_HERE);
    cMenu.addSeparator();
    AddEntry(cMenu, tr("Delete selected control points\tDEL"), MENU_DELETE, bInterior);
    cMenu.addSeparator();

    // An insertion that would break the curve stays visible but greyed out, with a text that says
    // so.
    const auto Insertion =
        [&](const OrlBezierSpline& cCandidate, const QString& strText, const QString& strCannot, int nAction)
    {
        if (IsValidCurve(cCandidate))
            AddEntry(cMenu, strText, nAction);
        else
            AddEntry(cMenu, strCannot, nAction, false);
    };
    Insertion(m_cPulseCandidate, tr("Insert pulse to here"), tr("Cannot insert pulse to here"),
              MENU_INSERT_PULSE);
    Insertion(m_cStepCandidate, tr("Insert step here"), tr("Cannot insert step point here"),
              MENU_INSERT_STEP);
    Insertion(m_cPointCandidate, tr("Insert point here"), tr("Cannot insert point here"), MENU_INSERT_POINT);
    Insertion(m_cCollapsedCandidate, tr("Insert collapsed point here"),
              tr("Cannot insert collapsed point here"), MENU_INSERT_COLLAPSED_POINT);
}

// Carries out the chosen entry. Entries that replace the curve use the candidates from BuildMenu;
// the scaling entries only start a gesture, which mouse moves then continue.
void CBezierSplineEditor::RunMenuAction(int nAction)
{
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr)
        return;
    // Taken over the control points, not over the curve between them. Heights 0, 0.2 and 1 give a
    // middle of 0.5 and an average of 0.4.
    float fLowest = 100000.0f;
    float fHighest = -10000.0f;
    float fSum = 0.0f;
    for (const SCurvePoint& cPoint : m_vCurvePoints)
    {
        fLowest = std::min(fLowest, cPoint.m_cPoint.m_fY);
        fHighest = std::max(fHighest, cPoint.m_cPoint.m_fY);
        fSum += cPoint.m_cPoint.m_fY;
    }
    const float fAverage = m_vCurvePoints.empty() ? 0.0f : fSum / static_cast<float>(m_vCurvePoints.size());
    switch (nAction)
    {
        case MENU_SELECT_ALL:
            SelectAllControlPoints();
            break;
        case MENU_COPY:
            Copy();
            break;
        case MENU_PASTE:
            Paste();
            break;
        case MENU_ZOOM_ALL:
            Zoom(false);
            break;
        case MENU_ZOOM_SELECTED:
            Zoom(true);
            break;
        case MENU_COLLAPSE_EXPAND:
            AssignCandidate(m_cCollapseExpandCandidate);
            break;
        case MENU_MAKE_CYCLICAL:
            RecordUndo();
            // This changes the curve itself, so the points are reloaded before ApplyNewSpline
            // rebuilds from them. The flips below change the points, so there the order is the
            // other way round, and UpdateParameters also brings the old points back if the flipped
            // ones were refused.
            if (pCurve->MakeCyclical())
            {
                UpdateParameters();
                ApplyNewSpline();
            }
            break;
        case MENU_FLIP_HORIZONTAL:
        case MENU_FLIP_VERTICAL:
            RecordUndo();
            if (nAction == MENU_FLIP_HORIZONTAL)
                FlipHorizontally();
            else
                FlipVertically();
            ApplyNewSpline();
            UpdateParameters();
            break;
        case MENU_SCALE_HANDLES:
            m_bScaleHandles = !m_bScaleHandles;
            break;
        case MENU_ALLOW_SCALE_FLIP:
            m_bAllowScaleFlip = !m_bAllowScaleFlip;
            break;
        case MENU_SCALE_FROM_MIN:
            StartScaling(0.0f);
            break;
        case MENU_SCALE_FROM_MIDDLE:
            StartScaling(0.5f);
            break;
        case MENU_SCALE_FROM_MAX:
            StartScaling(1.0f);
            break;
        case MENU_SCALE_FROM_CURVE_MIN:
            StartScaling(fLowest);
            break;
        case MENU_SCALE_FROM_CURVE_MIDDLE:
            StartScaling(0.5f * (fLowest + fHighest));
            break;
        case MENU_SCALE_FROM_CURVE_AVERAGE:
            StartScaling(fAverage);
            break;
        case MENU_SCALE_FROM_CURVE_MAX:
            StartScaling(fHighest);
            break;
        case MENU_SCALE_FROM_HERE:
            StartScaling(m_fMenuV);
            break;
        case MENU_DELETE:
            // Asked first because DeleteSelectedPoints(true) saves an undo step even if nothing
            // gets deleted.
            if (IsInteriorSelected())
                DeleteSelectedPoints(true);
            break;
        case MENU_INSERT_PULSE:
            AssignCandidate(m_cPulseCandidate);
            break;
        case MENU_INSERT_STEP:
            AssignCandidate(m_cStepCandidate);
            break;
        case MENU_INSERT_POINT:
            AssignCandidate(m_cPointCandidate);
            break;
        case MENU_INSERT_COLLAPSED_POINT:
            AssignCandidate(m_cCollapsedCandidate);
            break;
        default:
            break;
    }
    update();
}

// --- Operations ------------------------------------------------------------------------------------------

void CBezierSplineEditor::Copy()
{
    if (OrlBezierSpline* pCurve = EditedSpline())
        m_cCopySpline = *pCurve;
}

void CBezierSplineEditor::Paste()
{
    OrlBezierSpline* pCurve = EditedSpline();
    // With nothing copied yet, pasting would wipe the curve.
    if (pCurve == nullptr || m_cCopySpline.GetControlPoints().empty())
        return;
    RecordUndo();
    *pCurve = m_cCopySpline;
    UpdateParameters();
    // The pasted curve is reported directly and isn't rebuilt from the points as ApplyNewSpline
    // would do.
    if (m_pDialog != nullptr)
        m_pDialog->ApplyChanges(!m_cCopySpline.IsMaxCurve(), true);
    update();
}

void CBezierSplineEditor::SelectAllControlPoints()
{
    // Handles are deselected in the same pass, so points and handles don't mix.
    for (SPoint* pPoint : m_vPoints)
        pPoint->m_bSelected = !pPoint->m_bHandle;
    UpdateXY();
}

// Toggles each selected point on its own, so a mixed selection swaps its states and doesn't become
// uniform. The outcome is tested on a candidate before any point is touched.
void CBezierSplineEditor::CollapseExpandSelectedHandles()
{
    if (EditedSpline() == nullptr || !IsValidCurve(CollapseExpandCandidate()))
        return;
    RecordUndo();
    for (SCurvePoint& cPoint : m_vCurvePoints)
    {
        if (!cPoint.m_cPoint.m_bSelected)
            continue;
        cPoint.m_bExpanded = !cPoint.m_bExpanded;
        cPoint.m_cInHandle.m_bVisible = cPoint.m_bExpanded;
        cPoint.m_cOutHandle.m_bVisible = cPoint.m_bExpanded;
        if (cPoint.m_bExpanded)
        {
            // Reopened handles start level: a point at x 0.40 gets them at 0.35 and 0.45. Their
            // positions from before the collapse aren't brought back.
            cPoint.m_cInHandle.m_fX = cPoint.m_cPoint.m_fX - 0.05f;
            cPoint.m_cInHandle.m_fY = cPoint.m_cPoint.m_fY;
            cPoint.m_cOutHandle.m_fX = cPoint.m_cPoint.m_fX + 0.05f;
            cPoint.m_cOutHandle.m_fY = cPoint.m_cPoint.m_fY;
        }
    }
    ApplyNewSpline();
    UpdateParameters();
}

// Mirrors the points left to right in m_vCurvePoints alone; the caller has to commit them. The
// selection doesn't travel along but stays with the index.
void CBezierSplineEditor::FlipHorizontally()
{
    const size_t n = m_vCurvePoints.size();
    if (n == 0)
        return;
    struct SOld
    {
        float m_fX, m_fY, m_fDx, m_fDy;
        bool m_bExpanded;
    };
    // The points are overwritten in pairs, so the second of a pair needs values that the first has
    // already replaced.
    std::vector<SOld> vOld(n);
    for (size_t k = 0; k < n; ++k)
    {
        const SCurvePoint& cPoint = m_vCurvePoints[k];
        vOld[k] = {cPoint.m_cPoint.m_fX, cPoint.m_cPoint.m_fY,
                   cPoint.m_cOutHandle.m_fX - cPoint.m_cPoint.m_fX,
                   cPoint.m_cOutHandle.m_fY - cPoint.m_cPoint.m_fY, cPoint.m_bExpanded};
    }
    // Point k takes the mirror image of point `from`, at x (ends keep their own x).
    const auto Take = [&](size_t k, size_t from, float x)
    {
        SCurvePoint& cPoint = m_vCurvePoints[k];
        const SOld& sOther = vOld[from];
        cPoint.m_cPoint.m_fX = x;
        cPoint.m_cPoint.m_fY = sOther.m_fY;
        cPoint.m_bExpanded = sOther.m_bExpanded;
        cPoint.m_cInHandle.m_bVisible = sOther.m_bExpanded;
        cPoint.m_cOutHandle.m_bVisible = sOther.m_bExpanded;
        // Mirroring swaps the handles' roles, so the out handle keeps its x offset and turns its y
        // offset. A point at (0.30, 0.60) with offset (0.05, 0.02) lands at x 0.70 with its out
        // handle at (0.75, 0.58): a rise becomes a fall.
        cPoint.m_cOutHandle.m_fX = x + sOther.m_fDx;
        cPoint.m_cOutHandle.m_fY = sOther.m_fY - sOther.m_fDy;
        cPoint.m_cInHandle.m_fX = x - sOther.m_fDx;
        cPoint.m_cInHandle.m_fY = sOther.m_fY + sOther.m_fDy;
    };
    // A single point has no partner, and n - 2 below would wrap round to a huge index.
    if (n == 1)
    {
        Take(0, 0, vOld[0].m_fX);
        return;
    }
    Take(0, n - 1, vOld[0].m_fX);
    Take(n - 1, 0, vOld[n - 1].m_fX);
    // Walks inwards from both sides. With five points it swaps 1 and 3, and point 2 is mirrored
    // onto itself afterwards; with two points it doesn't run.
    for (size_t i = 1, j = n - 2; i < j; ++i, --j)
    {
        Take(i, j, 1.0f - vOld[j].m_fX);
        Take(j, i, 1.0f - vOld[i].m_fX);
    }
    if (n % 2 == 1 && n > 1)
    {
        const size_t m = n / 2;
        Take(m, m, 1.0f - vOld[m].m_fX);
    }
}

void CBezierSplineEditor::FlipVertically()
{
    // Mirrors about height 0.5, handles included: 0.2 becomes 0.8, and 1.5 becomes -0.5.
    for (SCurvePoint& cPoint : m_vCurvePoints)
    {
        cPoint.m_cPoint.m_fY = 1.0f - cPoint.m_cPoint.m_fY;
        cPoint.m_cInHandle.m_fY = 1.0f - cPoint.m_cInHandle.m_fY;
        cPoint.m_cOutHandle.m_fY = 1.0f - cPoint.m_cOutHandle.m_fY;
    }
}

// Opens a gesture that lasts over many mouse moves: ScaleStep runs on them until a mouse press
// keeps the result or StopScalingCurve goes back to the reference. The undo step is saved here
// once, for the gesture as a whole.
void CBezierSplineEditor::StartScaling(float fOrigin)
{
    OrlBezierSpline* pCurve = EditedSpline();
    if (pCurve == nullptr)
        return;
    m_fScaleOrigin = fOrigin;
    m_bScaling = true;
    RecordUndo();
    m_fScale = 1.0f;
    m_cReferenceCurve = *pCurve;
    m_bScaleStarting = true;
}

void CBezierSplineEditor::ScaleStep(int nDpy)
{
    // Each pixel upwards adds 0.02, so 25 pixels take the factor from 1.0 to 1.5. The limit is
    // applied to the stored factor, so after hitting zero the first pixel upwards has an effect
    // again.
    m_fScale += 0.02f * static_cast<float>(nDpy);
    if (!m_bAllowScaleFlip)
        m_fScale = std::max(m_fScale, 0.0f);
    // Each step starts from the reference curve, not from the last result. Rounding doesn't add
    // up, and a curve squeezed flat at factor zero can still be pulled open.
    const std::vector<OrlBezierSpline::SControlPoint>& vReference = m_cReferenceCurve.GetControlPoints();
    const float o = m_fScaleOrigin;
    const float f = m_fScale;
    for (size_t i = 0; i < m_vCurvePoints.size() && i < vReference.size(); ++i)
    {
        SCurvePoint& cPoint = m_vCurvePoints[i];
        const float r = vReference[i].m_vecPos.y;
        const float fHandle = vReference[i].m_fLength * vReference[i].m_vecTangent.y;
        // With origin 0.5 and factor 1.5 a height of 0.7 becomes 0.5 + 0.2 * 1.5 = 0.8.
        const float fY = o + (r - o) * f;
        cPoint.m_cPoint.m_fY = fY;
        // For that same point and a handle 0.1 above it, scaling the handles puts it at 0.95, now
        // 0.15 away. Otherwise it just moves along to 0.90 and the slope at the point is kept.
        if (m_bScaleHandles)
        {
            cPoint.m_cInHandle.m_fY = o + (r - fHandle - o) * f;
            cPoint.m_cOutHandle.m_fY = o + (r + fHandle - o) * f;
        }
        else
        {
            cPoint.m_cInHandle.m_fY = r - fHandle + (fY - r);
            cPoint.m_cOutHandle.m_fY = r + fHandle + (fY - r);
        }
    }
    ApplyNewSpline();
    UpdateParameters();
}

// Removes the selected points between the two ends, which always stay. bUndoAlways saves the undo
// step up front; otherwise it is saved just before the first removal, so a Delete key with nothing
// to remove leaves no empty step.
void CBezierSplineEditor::DeleteSelectedPoints(bool bUndoAlways)
{
    if (EditedSpline() == nullptr)
        return;
    bool bRecorded = false;
    if (bUndoAlways && m_pDialog != nullptr)
    {
        m_pDialog->SaveUndo();
        bRecorded = true;
    }
    size_t k = 1;
    while (k + 1 < m_vCurvePoints.size())
    {
        if (!m_vCurvePoints[k].m_cPoint.m_bSelected)
        {
            ++k;
            continue;
        }
        if (!bRecorded && m_pDialog != nullptr)
        {
            m_pDialog->SaveUndo();
            bRecorded = true;
        }
        m_vCurvePoints.erase(m_vCurvePoints.begin() + static_cast<std::ptrdiff_t>(k));
        // The erase has moved the later points down by one, so the scan starts over at the first
        // interior point.
        k = 1;
    }
    // Directly after the erasing, while m_vPoints still refers to the old places.
    RelinkPoints();
    ApplyNewSpline();
    // If the remaining points were refused, this brings the deleted ones back from the unchanged
    // curve.
    UpdateParameters();
}
