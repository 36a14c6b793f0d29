// CGenerationEditor: what lies under the mouse - the generator or link a click picks, the generator a
// press may drag, what a band selects - and the hover state the frame and the input read. Every generator
// is taken from the model's current list at the moment of the test, so a generator an undo deleted
// between two events is never reached through a kept pointer.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/view/CDisplaySystemWidget.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using dvmodel::App;

namespace
{
// The fixed radii are in editor units and compared with a strict less-than. The drag radius is
// smaller than the pick radius, so a press 0.9 away from an icon selects its generator but makes
// no drag candidate.
constexpr float c_fPickRadius = 1.0f;
constexpr float c_fDragRadius = 0.75f;
constexpr float c_fMessageRadius = 0.5f;
constexpr float c_fGroupRadius = 0.66f;
// Screen pixels, unlike the radii above: PickLink multiplies it by the grid's pixel scale, so the
// reach around a link stays the same on screen at any zoom.
constexpr float c_fLinkPixels = 5.0f;
constexpr float c_fLinkMidRadius = 0.2f;
constexpr float c_fBoxGrowth = 0.7f;
constexpr int c_nClickPixels = 3;

float Distance(const OrlVec2& vecA, const OrlVec2& vecB)
{
    const float fX = vecA.x - vecB.x;
    const float fY = vecA.y - vecB.y;
    return std::sqrt(fX * fX + fY * fY);
}

// Tells a usable mouse position from the NaN point that MouseInEditor returns when there is none.
bool Finite(const OrlVec2& vecPoint)
{
    return std::isfinite(vecPoint.x) && std::isfinite(vecPoint.y);
}

// The distance from the point to the segment p-q.
float SegmentDistance(const OrlVec2& vecPoint, const OrlVec2& vecP, const OrlVec2& vecQ)
{
    const float fDx = vecQ.x - vecP.x;
    const float fDy = vecQ.y - vecP.y;
    const float fLength2 = fDx * fDx + fDy * fDy;
    // Both ends coincide, as when two icons share a position; without this the division below
    // would be 0 / 0 and give NaN.
    if (fLength2 == 0.0f)
        return Distance(vecPoint, vecP);
    // The projection of the point on the line as a fraction of the segment. For p (0,0), q (4,0)
    // and point (1,2) it is 4 / 16 = 0.25, so the nearest spot is (1,0) and the distance 2. At 0
    // and below, or 1 and above, the nearest spot is an end.
    const float fT = ((vecPoint.x - vecP.x) * fDx + (vecPoint.y - vecP.y) * fDy) / fLength2;
    if (fT <= 0.0f)
        return Distance(vecPoint, vecP);
    if (fT >= 1.0f)
        return Distance(vecPoint, vecQ);
    return Distance(vecPoint, OrlVec2(vecP.x + fT * fDx, vecP.y + fT * fDy));
}

// The icon positions of the link's source and target at the animation time; false when an end is missing.
bool LinkEnds(const CLink& cLink, float fAnimation, OrlVec2& vecP, OrlVec2& vecQ)
{
    CGenerator* pSource = cLink.GetSourceGenerator();
    CGenerator* pTarget = cLink.GetTargetGenerator();
    if (pSource == nullptr || pTarget == nullptr)
        return false;
    vecP = pSource->GetGenIconPosition(fAnimation);
    vecQ = pTarget->GetGenIconPosition(fAnimation);
    return true;
}

bool CtrlOrShift()
{
    return App() != nullptr && (App()->IsCtrlDown() || App()->IsShiftDown());
}
} // namespace

// Points on an edge are outside, and so is a NaN point. A box with its corners in reverse order
// contains nothing, so callers must order the corners first.
bool CGenerationEditor::StrictlyInside(const OrlBox2& cBox, const OrlVec2& vecPoint)
{
    return cBox.m_vecMin.x < vecPoint.x && vecPoint.x < cBox.m_vecMax.x && cBox.m_vecMin.y < vecPoint.y &&
           vecPoint.y < cBox.m_vecMax.y;
}

// A quarter turn: (3,1) becomes (-1,3). SwapOtherWay is its exact inverse and takes (-1,3) back to
// (3,1).
void CGenerationEditor::Swap(OrlVec2& vecPoint)
{
    vecPoint = OrlVec2(-vecPoint.y, vecPoint.x);
}

void CGenerationEditor::SwapOtherWay(OrlVec2& vecPoint)
{
    vecPoint = OrlVec2(vecPoint.y, -vecPoint.x);
}

// The mouse in the coordinates of the generator icons, turned in landscape mode. Without a finite,
// positive pixel scale it returns NaN, which callers must test for with Finite before they use the
// point.
OrlVec2 CGenerationEditor::MouseInEditor() const
{
    const float fPixel = m_cGrid.GetSinglePixelScale();
    if (!std::isfinite(fPixel) || !(fPixel > 0.0f))
        return OrlVec2(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    OrlVec2 vecMouse;
    m_cGrid.GetMouseCoordinates(vecMouse);
    if (m_bLandScapeMode)
        Swap(vecMouse);
    return vecMouse;
}

// --- Picking -----------------------------------------------------------------------------------------------

bool CGenerationEditor::MouseForPicking(OrlVec2& vecMouse) const
{
    if (m_pTreeModel == nullptr)
        return false;
    vecMouse = MouseInEditor();
    return Finite(vecMouse);
}

// Takes the first generator in list order within the radius, not the nearest: with icons 0.9 and
// 0.2 away, the one listed first wins. It changes the selection itself but leaves it to Pick to
// announce the change.
CGenerator* CGenerationEditor::PickGenerator()
{
    OrlVec2 vecMouse;
    if (!MouseForPicking(vecMouse))
        return nullptr;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        // Written as a negated less-than so that a NaN distance also counts as a miss.
        if (pGenerator->m_bHiddenByCollapse ||
            !(Distance(pGenerator->GetGenIconPosition(m_fAnimation), vecMouse) < c_fPickRadius))
            continue;
        if (App() != nullptr)
            App()->ForceGeneratorEditing();
        // While the right button is down the generator is always selected, never toggled, so a
        // right click with Ctrl or Shift cannot deselect what it hits.
        const bool bRight = App() != nullptr && App()->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
        if (CtrlOrShift() && !bRight)
            pGenerator->ToggleSelected();
        else
            pGenerator->Select(true);
        return pGenerator;
    }
    return nullptr;
}

bool CGenerationEditor::PickLink()
{
    OrlVec2 vecMouse;
    if (!MouseForPicking(vecMouse))
        return false;
    const float fTolerance = c_fLinkPixels * m_cGrid.GetSinglePixelScale();
    for (CLink* pLink : m_pTreeModel->GetLinks())
    {
        OrlVec2 vecP;
        OrlVec2 vecQ;
        if (!LinkEnds(*pLink, m_fAnimation, vecP, vecQ))
            continue;
        const OrlVec2 vecMid((vecP.x + vecQ.x) * 0.5f, (vecP.y + vecQ.y) * 0.5f);
        // The midpoint has a reach in editor units, which matters when zoomed in: at a pixel scale
        // of 0.01 the line itself reaches only 0.05, but the midpoint still reaches 0.2. Once the
        // tolerance is 0.2 or more the second test adds nothing.
        if (SegmentDistance(vecMouse, vecP, vecQ) < fTolerance ||
            Distance(vecMouse, vecMid) < c_fLinkMidRadius)
        {
            pLink->Select(true);
            return true;
        }
    }
    return false;
}

// Tries generators first and links only when no generator was hit. True means that a generator was
// hit, is still selected afterwards and no drag set exists; a picked link gives false.
bool CGenerationEditor::Pick(bool bClearFirst)
{
    if (m_pTreeModel == nullptr)
        return false;
    // Must come before the pick, or it would clear what the pick selects. Ctrl and Shift keep the
    // old selection so that the click can extend it.
    if (bClearFirst && !CtrlOrShift() && App() != nullptr)
        App()->SelectAll(false, false);
    CGenerator* pGenerator = PickGenerator();
    if (pGenerator != nullptr)
    {
        if (App() != nullptr && App()->IsCharacterDown(' '))
            m_pTreeModel->ForceTargetOnThisGenerator(pGenerator);
        if (App() != nullptr)
            App()->SelectionChanged(true);
        // A Ctrl or Shift click may just have toggled the generator off, hence the test of its
        // state rather than of the hit alone.
        return pGenerator->IsSelected() && m_setDragSet.empty();
    }
    if (PickLink() && App() != nullptr)
        App()->SelectionChanged(true);
    return false;
}

// The result is left in m_bDragCandidate and m_pPressedGenerator; the return value is false on
// every path. Neither member is reset here, so earlier values stand when nothing is hit.
bool CGenerationEditor::CheckForDrag()
{
    OrlVec2 vecMouse;
    if (!MouseForPicking(vecMouse))
        return false;
    CGenerator* pTree = m_pTreeModel->GetTreeGenerator();
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->m_bHiddenByCollapse || pGenerator == pTree)
            continue;
        // The loop runs on after a hit, so among overlapping icons the last one listed is kept.
        if (Distance(pGenerator->GetGenIconPosition(m_fAnimation), vecMouse) < c_fDragRadius)
        {
            m_bDragCandidate = true;
            m_pPressedGenerator = pGenerator;
        }
    }
    return false;
}

// One axis is enough, and the limit itself still counts as a click: a move of (3,3) is not enough,
// (4,0) is.
bool CGenerationEditor::MovedEnough(const OrlMouseState& cMouse) const
{
    return std::abs(cMouse.GetX() - m_cPressMouseState.GetX()) > c_nClickPixels ||
           std::abs(cMouse.GetY() - m_cPressMouseState.GetY()) > c_nClickPixels;
}

void CGenerationEditor::BoxSelect(const OrlMouseState& cMouse)
{
    // The band ends where the button was released, whether or not a motion reached it there.
    OrlBox2 cBox;
    // The grid calls stand before the model test, so they run even without a model.
    m_cGrid.UpdateZoomPosition(cMouse.GetX(), cMouse.GetY());
    m_cGrid.InitiateZoom(cMouse.GetX(), cMouse.GetY(), &cBox);
    if (m_pTreeModel == nullptr)
        return;
    if (!CtrlOrShift() && App() != nullptr)
        App()->SelectAll(false, false);
    // Orders the corners, then moves each side outwards so that icons centred just outside the
    // band are caught: a band drawn from x = 5 to x = 2 becomes 1.3 to 5.7.
    OrlVec2 vecMin(std::min(cBox.m_vecMin.x, cBox.m_vecMax.x) - c_fBoxGrowth,
                   std::min(cBox.m_vecMin.y, cBox.m_vecMax.y) - c_fBoxGrowth);
    OrlVec2 vecMax(std::max(cBox.m_vecMin.x, cBox.m_vecMax.x) + c_fBoxGrowth,
                   std::max(cBox.m_vecMin.y, cBox.m_vecMax.y) + c_fBoxGrowth);
    // The growth must come before this turn. Corners (1,2) and (3,5) become (-2,1) and (-5,3),
    // with x reversed, and growing them then would narrow the box in x.
    if (m_bLandScapeMode)
    {
        Swap(vecMin);
        Swap(vecMax);
    }
    SurroundBoxSelection(OrlBox2(vecMin, vecMax));
    if (App() != nullptr)
        App()->SelectionChanged(false);
}

// Selects generators by icon position, and links only when no generator was inside. It only adds
// to the selection; clearing and announcing are left to the caller.
void CGenerationEditor::SurroundBoxSelection(const OrlBox2& cBox)
{
    if (m_pTreeModel == nullptr)
        return;
    // The box selects what it surrounds whichever way its corners come (in landscape the swapped corners
    // leave the x bounds in reverse order).
    const OrlBox2 cOrdered(
        OrlVec2(std::min(cBox.m_vecMin.x, cBox.m_vecMax.x), std::min(cBox.m_vecMin.y, cBox.m_vecMax.y)),
        OrlVec2(std::max(cBox.m_vecMin.x, cBox.m_vecMax.x), std::max(cBox.m_vecMin.y, cBox.m_vecMax.y)));
    bool bAny = false;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->m_bHiddenByCollapse ||
            !StrictlyInside(cOrdered, pGenerator->GetGenIconPosition(m_fAnimation)))
            continue;
        // Called once, before the first generator is selected, and not at all when the box holds
        // none.
        if (!bAny && App() != nullptr)
            App()->ForceGeneratorEditing();
        bAny = true;
        pGenerator->Select(true);
    }
    if (bAny)
        return;
    for (CLink* pLink : m_pTreeModel->GetLinks())
    {
        OrlVec2 vecP;
        OrlVec2 vecQ;
        if (!LinkEnds(*pLink, m_fAnimation, vecP, vecQ))
            continue;
        // Only the midpoint counts: a link whose ends both lie outside the box is still selected
        // if its middle is inside.
        if (StrictlyInside(cOrdered, OrlVec2((vecP.x + vecQ.x) * 0.5f, (vecP.y + vecQ.y) * 0.5f)))
            pLink->Select(true);
    }
}

// --- Hover -------------------------------------------------------------------------------------------------

bool CGenerationEditor::UpdateHoverGenerator()
{
    // The old values are only compared, never followed: an undo may have deleted them.
    const CGenerator* pOldMessage = m_pMessageHoverGenerator;
    const CGenerator* pOldHover = m_pHoverGenerator;
    const bool bOldDrop = m_bLinkDropAllowed;
    const bool bOldGroup = m_bHoverGroupIcon;
    // Cleared up front because the loops below only ever set these two.
    m_pMessageHoverGenerator = nullptr;
    m_bLinkDropAllowed = false;
    if (m_pTreeModel == nullptr)
    {
        m_pHoverGenerator = nullptr;
        m_bHoverGroupIcon = false;
        return pOldMessage != nullptr || pOldHover != nullptr || bOldDrop || bOldGroup;
    }
    const OrlVec2 vecMouse = MouseInEditor();
    const bool bMouse = Finite(vecMouse);
    const std::vector<CGenerator*>& vGenerators = m_pTreeModel->GetGenerators();

    CGenerator* pHover = nullptr;
    if (bMouse)
    {
        for (CGenerator* pGenerator : vGenerators)
        {
            if (pGenerator->m_bHiddenByCollapse)
                continue;
            const OrlVec2 vecP = pGenerator->GetGenIconPosition(m_fAnimation);
            CMessageReporter* pReporter = pGenerator->GetReporter();
            if (pReporter != nullptr && !pReporter->GetNewMessages().empty())
            {
                // The returned value is an offset from the icon, not a position, so it is added to
                // the icon position before the distance is taken.
                const OrlVec2 vecOffset = ComputeMessageIconPosition(vecP);
                if (Distance(OrlVec2(vecP.x + vecOffset.x, vecP.y + vecOffset.y), vecMouse) <
                    c_fMessageRadius)
                    m_pMessageHoverGenerator = pGenerator;
            }
        }
        for (CGenerator* pGenerator : vGenerators)
        {
            // There is no break, so the last listed generator within the radius decides the hover,
            // even when that one is being dragged and leaves none.
            if (pGenerator->m_bHiddenByCollapse ||
                !(Distance(pGenerator->GetGenIconPosition(m_fAnimation), vecMouse) < c_fPickRadius))
                continue;
            CNode* pTemplate = pGenerator->GetTemplateNode();
            // Without a drag any generator under the mouse qualifies; during one, only a generator
            // whose template can have children.
            if (m_pWidget != nullptr &&
                (m_setDragSet.empty() || (pTemplate != nullptr && pTemplate->CanHaveChildren())))
            {
                if (m_pPointCursor != nullptr)
                    m_pWidget->setCursor(*m_pPointCursor);
                m_bLinkDropAllowed = true;
            }
            // A dragged generator follows the mouse and must not count as its own drop target.
            pHover = pGenerator->m_bBeingDragged ? nullptr : pGenerator;
        }
    }
    m_pHoverGenerator = pHover;

    // During a drag this block sets the final cursor, and over a hovered generator it replaces the
    // drop verdict of the loop above.
    if (m_pWidget != nullptr && !m_setDragSet.empty())
    {
        if (pHover != nullptr)
        {
            CNode* pTemplate = pHover->GetTemplateNode();
            // The generator may have been deleted since the press, so the result is tested for
            // null before its parent is read.
            CGenerator* pPressed = Listed(m_pPressedGenerator);
            // A drop on the generator that is already the parent is refused.
            const bool bParent = pPressed != nullptr && pPressed->GetParentGenerator() == pHover;
            m_bLinkDropAllowed = pTemplate != nullptr && pTemplate->CanHaveChildren() && !bParent;
            if (m_bLinkDropAllowed && m_pGrabCursor != nullptr)
                m_pWidget->setCursor(*m_pGrabCursor);
            else if (!m_bLinkDropAllowed)
                m_pWidget->setCursor(QCursor(Qt::ForbiddenCursor));
        }
        else if (m_vDropTargets.empty() || m_pGrabCursor == nullptr)
        {
            // Over empty space a drag shows the grab cursor only if there are drop targets and the
            // cursor exists.
            m_pWidget->setCursor(QCursor(Qt::ForbiddenCursor));
        }
        else
        {
            m_pWidget->setCursor(*m_pGrabCursor);
        }
    }
    else if (m_pWidget != nullptr && pHover == nullptr)
    {
        m_pWidget->setCursor(QCursor(Qt::ArrowCursor));
    }

    m_bHoverGroupIcon = bMouse && (Distance(vecMouse, m_vecForceGroupPos) < c_fGroupRadius ||
                                   Distance(vecMouse, m_vecCollisionObjectGroupPos) < c_fGroupRadius);
    // True when anything hovered has changed since the last call.
    return pHover != pOldHover || m_bHoverGroupIcon != bOldGroup || m_bLinkDropAllowed != bOldDrop ||
           m_pMessageHoverGenerator != pOldMessage;
}

// Walks the areas from the back, so where two overlap the one added later wins. A miss clears both
// the area and its force object.
void CGenerationEditor::UpdateHoverClick(const OrlVec2& vecPoint)
{
    m_pHoverClick = nullptr;
    for (auto it = m_vHoverClicks.rbegin(); it != m_vHoverClicks.rend(); ++it)
    {
        if (StrictlyInside(it->m_cBox, vecPoint))
        {
            // Points into m_vHoverClicks, so it must be renewed after that container is changed.
            m_pHoverClick = &*it;
            break;
        }
    }
    m_pHoverForce = m_pHoverClick != nullptr ? m_pHoverClick->m_pForceObject : nullptr;
}

bool CGenerationEditor::UpdateHoverLevel()
{
    const OrlVec2 vecMouse = MouseInEditor();
    if (!Finite(vecMouse))
        return false;
    // Rows are four units high: y = 5 gives 7 / 4 = 1.75 and level 1, y = 6 gives level 2.
    const double dRow = std::trunc((static_cast<double>(vecMouse.y) + 2.0) * 0.25);
    // Limited before the cast, because converting a double outside the range of int is undefined.
    const int nLevel = dRow > 1.0e6 ? 1000000 : (dRow < -1.0e6 ? -1000000 : static_cast<int>(dRow));
    if (nLevel == m_nHoverLevel)
        return false;
    m_nHoverLevel = nLevel;
    // Must follow the assignment of the new level. The targets are recomputed only when the level
    // changes, not at each mouse move.
    if (!m_setDragSet.empty())
        ComputeNewDropTargets();
    return true;
}
