// The node manipulator's pointer input: the hit test of the recorded handle outlines, the drag lines a
// hovered handle gives, the start, steps and end of a drag with the travels along those lines, and the
// edits that the travels make to the handles' properties (the generator's in generator editing, every
// selected node's of the dragged node's kind in node editing). GUI thread only.
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/WindowUnproject.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/HeldKeys.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using dvmodel::App;

namespace
{
// The edit text's mark of a node edit: the drag offsets every selected node's value.
constexpr const char* c_pszOffsetSuffix = " (offset)";
// Below this squared sine between the drag line and the pointer ray, and below this line length, the
// pointer's point on the line is not defined well enough to move it.
constexpr double c_dParallelSine2 = 1e-10;
constexpr double c_dShortestLine = 1e-9;

bool Unproject(const OrlCameraDescription& cCamera, double dX, double dY, double dDepth, OrlVec3& vecOut)
{
    return UnprojectWindowPoint(cCamera, dX, dY, dDepth, vecOut);
}

// The world point under a window point: halfway between its near and far unprojections.
OrlVec3 WorldUnder(const OrlCameraDescription& cCamera, const OrlVec3& vecWindow)
{
    // If either unprojection fails, the world origin stands in for the point. When that happens to
    // both ends of a drag line, the line has no length and ClosestPointOnLine answers NO_MOVEMENT,
    // so no travel comes of it.
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    if (!Unproject(cCamera, vecWindow.x, vecWindow.y, 0.0, vecNear) ||
        !Unproject(cCamera, vecWindow.x, vecWindow.y, 1.0, vecFar))
        return OrlVec3(0.0f, 0.0f, 0.0f);
    return (vecNear + vecFar) * 0.5f;
}

// The drag line of two window points runs from the world point under the second to that under the first.
OrlLine LineFromWindowPoints(const OrlCameraDescription& cCamera, const OrlVec3& vecFirst,
                             const OrlVec3& vecSecond)
{
    // The swap sets the sign of every drag: Travel counts movement from m_vecPoint1 towards
    // m_vecPoint2 as positive, which here means towards vecFirst.
    return OrlLine(WorldUnder(cCamera, vecSecond), WorldUnder(cCamera, vecFirst));
}

// A window point turned a quarter turn about the window origin.
OrlVec3 QuarterTurn(const OrlVec3& vec)
{
    // Turning both ends of a line makes it perpendicular in the window and keeps its length: (100,
    // 20) and (130, 20) become (20, -100) and (20, -130), so a horizontal line turns vertical.
    return OrlVec3(vec.y, -vec.x, 0.0f);
}

// The two failures are kept apart because only UNPROJECT_FAILED is worth a console warning;
// NO_MOVEMENT is an ordinary outcome of an awkward view angle.
enum class ELineHit
{
    FOUND,
    NO_MOVEMENT,
    UNPROJECT_FAILED
};

// The point of cLine closest to the ray under (nX, nY). NO_MOVEMENT when the line has no length or runs
// (nearly) along the ray: the point is then not defined well enough to follow.
ELineHit ClosestPointOnLine(const OrlCameraDescription& cCamera, const OrlLine& cLine, int nX, int nY,
                            OrlVec3& vecOut, bool& bNearOk, bool& bFarOk)
{
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    // Both unprojections run before either result is tested, so that both flags are set on every
    // path. vecOut is written only for FOUND; callers rely on this to keep their previous point
    // after a failure.
    bNearOk = Unproject(cCamera, nX, nY, 0.0, vecNear);
    bFarOk = Unproject(cCamera, nX, nY, 1.0, vecFar);
    if (!bNearOk || !bFarOk)
        return ELineHit::UNPROJECT_FAILED;
    const double adStart[3] = {cLine.m_vecPoint1.x, cLine.m_vecPoint1.y, cLine.m_vecPoint1.z};
    double adA[3] = {cLine.m_vecPoint2.x - adStart[0], cLine.m_vecPoint2.y - adStart[1],
                     cLine.m_vecPoint2.z - adStart[2]};
    double adB[3] = {static_cast<double>(vecFar.x) - vecNear.x, static_cast<double>(vecFar.y) - vecNear.y,
                     static_cast<double>(vecFar.z) - vecNear.z};
    const double dLengthA = std::sqrt(adA[0] * adA[0] + adA[1] * adA[1] + adA[2] * adA[2]);
    const double dLengthB = std::sqrt(adB[0] * adB[0] + adB[1] * adB[1] + adB[2] * adB[2]);
    // The comparisons are negated so that a NaN length also ends here instead of reaching the
    // divisions below.
    if (!(dLengthA > c_dShortestLine) || !(dLengthB > 0.0) || !std::isfinite(dLengthA))
        return ELineHit::NO_MOVEMENT;
    // With both directions at unit length, the squared cross product below is the squared sine of
    // the angle between them, and s comes out in world units from the line's first point.
    for (int i = 0; i < 3; ++i)
    {
        adA[i] /= dLengthA;
        adB[i] /= dLengthB;
    }
    const auto fnCross = [](const double* u, const double* v, double* w)
    {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    double adAxB[3];
    fnCross(adA, adB, adAxB);
    const double dSine2 = adAxB[0] * adAxB[0] + adAxB[1] * adAxB[1] + adAxB[2] * adAxB[2];
    // The limit corresponds to a sine of 1e-5, an angle of roughly 0.0006 degrees. Dividing by
    // anything smaller would throw the point far along the line for a tiny pointer motion.
    if (!(dSine2 > c_dParallelSine2))
        return ELineHit::NO_MOVEMENT;
    const double adOffset[3] = {vecNear.x - adStart[0], vecNear.y - adStart[1], vecNear.z - adStart[2]};
    double adOxB[3];
    fnCross(adOffset, adB, adOxB);
    // This is the closest approach of two skew lines. For a line from the origin along x and a ray
    // from (3, 2, 5) along -z, A x B is (0, 1, 0) and O x B is (-2, 3, 0), so s is 3 and the point
    // is (3, 0, 0). s is not limited to the stretch between the two points, so a drag can run past
    // either end.
    const double s = (adOxB[0] * adAxB[0] + adOxB[1] * adAxB[1] + adOxB[2] * adAxB[2]) / dSine2;
    if (!std::isfinite(s))
        return ELineHit::NO_MOVEMENT;
    vecOut = OrlVec3(static_cast<float>(adStart[0] + s * adA[0]), static_cast<float>(adStart[1] + s * adA[1]),
                     static_cast<float>(adStart[2] + s * adA[2]));
    return ELineHit::FOUND;
}

// Prints 1 for an unprojection that worked and 0 for one that failed, near first. Without an
// application object nothing is printed.
void WarnUnprojected(bool bNearOk, bool bFarOk)
{
    if (OrlSysApp* pApp = App())
        pApp->PrintToConsole("<warning> Failed to compute property manipulation data %d %d\n",
                             bNearOk ? 1 : 0, bFarOk ? 1 : 0);
}

// Without an application object the button counts as released, which keeps Manipulate from editing
// properties.
bool LeftButtonDown()
{
    OrlSysApp* pApp = App();
    return pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
}
} // namespace

// Callers get a bare point and can't tell a fallback from a real hit: the line's start stands for
// an undefined closest point, the world origin for a failed unprojection.
OrlVec3 CNodeManipulator::FindCurrentLineIntersection(const OrlCameraDescription& cCamera,
                                                      const OrlLine& cLine, int nX, int nY)
{
    OrlVec3 vecPoint;
    bool bNearOk = false;
    bool bFarOk = false;
    switch (ClosestPointOnLine(cCamera, cLine, nX, nY, vecPoint, bNearOk, bFarOk))
    {
        case ELineHit::FOUND:
            return vecPoint;
        case ELineHit::NO_MOVEMENT:
            return cLine.m_vecPoint1;
        case ELineHit::UNPROJECT_FAILED:
        default:
            WarnUnprojected(bNearOk, bFarOk);
            return OrlVec3(0.0f, 0.0f, 0.0f);
    }
}

// Uses the pointer that Hover or Manipulate stored last. If the view can't be unprojected, the
// result is a line of 20 units along the y axis through the origin, so that it still has a
// direction.
OrlLine CNodeManipulator::ComputeLineThroughPointer(const OrlCameraDescription& cCamera) const
{
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    if (!Unproject(cCamera, m_nPointerX, m_nPointerY, 0.0, vecNear) ||
        !Unproject(cCamera, m_nPointerX, m_nPointerY, 1.0, vecFar))
        return OrlLine(OrlVec3(0.0f, -10.0f, 0.0f), OrlVec3(0.0f, 10.0f, 0.0f));
    return OrlLine(vecNear, vecFar);
}

// The ray starts on the near plane and has a unit direction. cRay is left untouched when the
// result is false.
bool CNodeManipulator::ComputeRayThroughPointer(OrlRay& cRay, const OrlCameraDescription& cCamera, int nX,
                                                int nY)
{
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    if (!Unproject(cCamera, nX, nY, 0.0, vecNear) || !Unproject(cCamera, nX, nY, 1.0, vecFar))
        return false;
    OrlVec3 vecDirection = vecFar - vecNear;
    vecDirection.Normalize();
    cRay = OrlRay(vecNear, vecDirection);
    return true;
}

// A miss also gives the origin, which could be a real spot; use SpotOnPlaneThroughPointer where
// the difference matters.
OrlVec3 CNodeManipulator::ComputeSpotOnPlaneThroughPointer(const OrlPlane& cPlane,
                                                           const OrlCameraDescription& cCamera) const
{
    OrlVec3 vecSpot;
    return SpotOnPlaneThroughPointer(cPlane, cCamera, vecSpot) ? vecSpot : OrlVec3(0.0f, 0.0f, 0.0f);
}

bool CNodeManipulator::SpotOnPlaneThroughPointer(const OrlPlane& cPlane, const OrlCameraDescription& cCamera,
                                                 OrlVec3& vecSpot) const
{
    OrlRay cRay;
    float fParameter = 0.0f;
    // The order of the tests matters: the ray has to be filled before the plane is intersected,
    // and the spot is checked only after that. The finite test rejects spots that overflow when
    // the ray almost grazes the plane. vecSpot may be used only when the result is true.
    return ComputeRayThroughPointer(cRay, cCamera, m_nPointerX, m_nPointerY) &&
           cPlane.IsRayIntersecting(cRay, vecSpot, fParameter) && std::isfinite(vecSpot.x) &&
           std::isfinite(vecSpot.y) && std::isfinite(vecSpot.z);
}

// Besides the hit, this yields the window points of the drag line, which LineFromWindowPoints runs
// from vecSecond to vecFirst. The first triangle that contains the point decides; on a miss
// neither output is written.
bool CNodeManipulator::MouseInsideHandle(const OrlVec3& vecPoint, const SHandle& sHandle, OrlVec3& vecFirst,
                                         OrlVec3& vecSecond)
{
    const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
    const std::size_t n = P.size();
    // The cross products of window points with z 0 point along z: their dot product is the product of
    // their z parts.
    const auto fnCrossZ = [](const OrlVec3& a, const OrlVec3& b) { return a.x * b.y - a.y * b.x; };
    const auto fnInside = [&](const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
    {
        // A triangle without area (two equal corners, or all three on a line, as a flat shape seen edge
        // on projects) has no inside; its edge tests would hold for every point.
        if (a == b || b == c || a == c || fnCrossZ(b - a, c - a) == 0.0f)
            return false;
        const OrlVec3* apCorners[3] = {&a, &b, &c};
        // The point is inside when, for each edge, it lies on the same side as the opposite
        // corner, whichever way the triangle winds. For (0, 0), (10, 0), (0, 10) and the first
        // edge, the point (2, -1) gives -10 against 100, a negative product, so it is outside. A
        // point exactly on an edge gives zero and counts as inside.
        for (int e = 0; e < 3; ++e)
        {
            const OrlVec3& p0 = *apCorners[e];
            const OrlVec3& p1 = *apCorners[(e + 1) % 3];
            const OrlVec3& p2 = *apCorners[(e + 2) % 3];
            const OrlVec3 vecEdge = p1 - p0;
            if (fnCrossZ(vecEdge, vecPoint - p0) * fnCrossZ(vecEdge, p2 - p0) < 0.0f)
                return false;
        }
        return true;
    };
    bool bHit = false;
    switch (sHandle.m_eShape)
    {
        case SHAPE_FLAT_RING:
        case SHAPE_ARROW:
            // The strip's triangles after its first point.
            for (std::size_t k = 3; n >= 4 && k < n && !bHit; ++k)
            {
                if (fnInside(P[k - 2], P[k - 1], P[k]))
                {
                    // Points k - 2 and k lie on the same side of a strip, so the drag line follows
                    // the strip's run, pointing the way the outline was recorded.
                    vecFirst = P[k];
                    vecSecond = P[k - 2];
                    bHit = true;
                }
            }
            break;
        case SHAPE_DISC:
            for (std::size_t k = 2; n >= 3 && k < n && !bHit; ++k)
            {
                // A disc is read as a fan: its triangles all share P[0].
                if (fnInside(P[0], P[k - 1], P[k]))
                {
                    vecFirst = P[k];
                    vecSecond = P[k - 2];
                    bHit = true;
                }
            }
            break;
        default:
            return false;
    }
    // The triangles still decide the hit, but these handles bring their own drag line, which
    // replaces the local piece of outline. The z parts are set to 0 to match the other window
    // points.
    if (bHit && (sHandle.m_bUseScreenLine ||
                 (sHandle.m_eShape != SHAPE_DISC && sHandle.m_nToolBit == BIT_MOVE_PIVOT)))
    {
        vecFirst = OrlVec3(sHandle.m_vScreenLineStart.x, sHandle.m_vScreenLineStart.y, 0.0f);
        vecSecond = OrlVec3(sHandle.m_vScreenLineEnd.x, sHandle.m_vScreenLineEnd.y, 0.0f);
    }
    return bHit;
}

// Finds the handle under the pointer and prepares the drag lines that Init and Manipulate later
// use, so it has to run before a drag starts. The result reports a changed hover state; it is also
// true for the first full hover test and as long as the bend pivot is visible.
bool CNodeManipulator::Hover(int nX, int nY, const OrlCameraDescription* pCamera)
{
    if (GetHelperNode() == nullptr)
        return false;
    m_nPointerX = nX;
    m_nPointerY = nY;
    if (m_eEditMode == EDIT_FREEHAND)
    {
        // The brush follows the pointer; with the action key held the stroke owns the pointer.
        if (m_eFreeHandMode == TOOL_PAINT && PaintableHelper() != nullptr)
        {
            // The old spot is kept so that PaintHover's effect can be compared. Without the action
            // key, control goes on to the handle tests below, so that the brush's own handles can
            // be picked.
            const OrlVec3 vecSpot = m_vPaintSpot;
            const bool bWasValid = m_bPaintSpotValid;
            PaintHover(nX, nY, pCamera != nullptr ? pCamera : &m_cCamera);
            if (ActionKeyHeld())
                return bWasValid != m_bPaintSpotValid || !(vecSpot == m_vPaintSpot);
        }
        // The vertex tool follows the model's level of detail and looks for a vertex under the pointer.
        if (m_eFreeHandMode == TOOL_VERTEX)
        {
            UpdateVertexEditorLod();
            const bool bWasOver = m_bVertexHovered;
            m_bVertexHovered = VertexEditHover(nX, nY, pCamera != nullptr ? pCamera : &m_cCamera);
            return bWasOver != m_bVertexHovered;
        }
        // These tools read the pointer themselves (none of them hovers anything yet).
        if ((m_eFreeHandMode == TOOL_PAINT && ActionKeyHeld()) || m_eFreeHandMode == TOOL_VERTEX ||
            m_eFreeHandMode == TOOL_HAND_DRAW || m_eFreeHandMode == TOOL_CLICK_PLACE)
            return false;
    }
    m_bBendLock = !CtrlHeld();
    // One camera copy serves the bend handle update, the hit tests and the drag lines, whether the
    // caller passed a camera or the stored one is used.
    const OrlCameraDescription cCamera = pCamera != nullptr ? *pCamera : m_cCamera;
    UpdateBendHandle(cCamera, false);
    m_cCamera = cCamera;
    // While a drag runs, the active handle and its drag lines must stay as they were at the press;
    // otherwise crossing another handle would switch the drag over to it. The camera and the bend
    // handle are still brought up to date above.
    if (m_bManipulating)
        return false;

    const OrlVec3 vecPoint(static_cast<float>(nX), static_cast<float>(nY), 0.0f);
    SHandle* pCandidate = nullptr;
    // Each hit overwrites the candidate and the drag line, so the last handle tested wins: tool
    // handles take precedence over node handles, and a bend ring found afterwards over both.
    // m_cDragLine2 is set only for handles with two axes and may hold an older line for the
    // others.
    const auto fnTest = [&](SHandle& sHandle)
    {
        OrlVec3 vecFirst;
        OrlVec3 vecSecond;
        if (!HandleValid(sHandle) || !sHandle.m_bPickable || sHandle.m_bClipped ||
            !MouseInsideHandle(vecPoint, sHandle, vecFirst, vecSecond))
            return;
        pCandidate = &sHandle;
        m_cDragLine = LineFromWindowPoints(cCamera, vecFirst, vecSecond);
        if (!sHandle.m_bTwoAxes)
            return;
        // The pivot handle records a second line of its own; other handles with two axes get one
        // perpendicular to the first in the window.
        if (&sHandle == &m_hMovePivot)
            m_cDragLine2 = LineFromWindowPoints(
                cCamera, OrlVec3(sHandle.m_vScreenLine2Start.x, sHandle.m_vScreenLine2Start.y, 0.0f),
                OrlVec3(sHandle.m_vScreenLine2End.x, sHandle.m_vScreenLine2End.y, 0.0f));
        else
            m_cDragLine2 = LineFromWindowPoints(cCamera, QuarterTurn(vecFirst), QuarterTurn(vecSecond));
    };
    for (SHandle& sHandle : m_vHandles)
        fnTest(sHandle);
    for (SHandle* pTool : {&m_hTwist, &m_hMovePivot, &m_hPaintSize, &m_hPaintFalloff, &m_hPaintStrength})
        fnTest(*pTool);
    OrlVec3 vecFirst;
    OrlVec3 vecSecond;
    if (SHandle* pRing = HoverBendRings(vecFirst, vecSecond, cCamera))
    {
        pCandidate = pRing;
        m_cDragLine = LineFromWindowPoints(cCamera, vecFirst, vecSecond);
        if (pRing->m_bTwoAxes)
            m_cDragLine2 = LineFromWindowPoints(
                cCamera, OrlVec3(pRing->m_vScreenLine2Start.x, pRing->m_vScreenLine2Start.y, 0.0f),
                OrlVec3(pRing->m_vScreenLine2End.x, pRing->m_vScreenLine2End.y, 0.0f));
    }

    const bool bFirst = !m_bHoveredOnce;
    m_bHoveredOnce = true;
    if (pCandidate != GetActiveHandle())
    {
        SetActiveHandle(pCandidate);
        return true;
    }
    if (pCandidate != nullptr && pCandidate->m_eShape == 0)
    {
        SetActiveHandle(pCandidate);
        return true;
    }
    return bFirst || m_hBendPivot.m_bVisible;
}

// Starts a drag on the handle that Hover made active, using the lines Hover computed; no hit test
// is made here. It refuses in export mode and when no handle is active.
bool CNodeManipulator::Init(const OrlCameraDescription* pCamera, int nX, int nY)
{
    OrlSysApp* pApp = App();
    if (pApp != nullptr && pApp->IsExportMode())
        return false;
    const SHandle* pActive = GetActiveHandle();
    if (pActive == nullptr)
        return false;
    m_bRecordDragStart = true;
    m_bShowEditText = false;
    if (pCamera != nullptr)
        m_cCamera = *pCamera;
    // The earlier state is kept so that a second Init during a running drag doesn't call
    // PrepareForEdit again; Finish calls EndEdit once for the whole drag.
    const bool bWasManipulating = m_bManipulating;
    m_bManipulating = true;
    m_vIntegerCarry.clear();
    if (pActive->m_nToolBit != 0 && (pActive->m_nToolBit & BITS_ALL) == pActive->m_nToolBit &&
        GetHelperNode() != nullptr)
        StartBendDrag(*ActiveHandle(), nX, nY);
    if (!bWasManipulating && !m_vHandles.empty())
    {
        CNode* pFirstNode = m_vHandles.front().m_pNode;
        CGenerator* pGenerator = pFirstNode != nullptr ? pFirstNode->GetGenerator() : nullptr;
        if (pGenerator != nullptr && pGenerator->GetModel() != nullptr)
            pGenerator->GetModel()->PrepareForEdit();
    }
    bool bNearOk = true;
    bool bFarOk = true;
    // Storing the point under the press gives the first Travel its reference, so the first step
    // measures only the motion since the press.
    const ELineHit eHit =
        ClosestPointOnLine(m_cCamera, m_cDragLine, nX, nY, m_vLastPointOnLine, bNearOk, bFarOk);
    if (eHit == ELineHit::UNPROJECT_FAILED)
        WarnUnprojected(bNearOk, bFarOk);
    // The result is dropped because unprojection depends only on the camera and the pointer: if it
    // fails here, it failed above and has been reported already.
    ClosestPointOnLine(m_cCamera, m_cDragLine2, nX, nY, m_vLastPointOnLine2, bNearOk, bFarOk);
    // A bend-tool drag measures its distance from the press: the first motion the view reports may
    // already lie some way on, as a busy system merges motions.
    if (eHit == ELineHit::FOUND && pActive->m_nToolBit != 0 &&
        (pActive->m_nToolBit & BITS_ALL) == pActive->m_nToolBit)
    {
        m_vDragStartPoint = m_vLastPointOnLine;
        m_bRecordDragStart = false;
    }

    // Generator editing changes one generator, so StartHelperEdit records that for undo instead of
    // the nodes.
    if (m_eEditMode == EDIT_GENERATOR && pActive->ValidForGeneratorEdit())
    {
        StartHelperEdit(*pActive);
        return true;
    }
    HighlightProperty(*pActive);
    if (pActive->m_nToolBit == BIT_TWIST)
        return true;
    if (pApp != nullptr)
    {
        // The undo state has to be taken before the first step changes a value. It covers the
        // nodes of all handles, not only those that Manipulate will match by name and type.
        for (const SHandle& sHandle : m_vHandles)
        {
            if (sHandle.m_pNode != nullptr)
                pApp->AddToUndoBuffer(sHandle.m_pNode, "node manipulation", false);
        }
    }
    return true;
}

// Gives the signed distance along the line since the last step, divided by the handle's scale: 3
// world units against the line's direction at scale 1.5 give -2. bUnprojected is only ever
// cleared, so one flag can collect the outcome of several calls.
float CNodeManipulator::Travel(const OrlCameraDescription& cCamera, const OrlLine& cLine, int nX, int nY,
                               OrlVec3& vecLast, float fScale, float& fCosine, bool& bUnprojected)
{
    fCosine = 0.0f;
    OrlVec3 vecPoint;
    bool bNearOk = true;
    bool bFarOk = true;
    const ELineHit eHit = ClosestPointOnLine(cCamera, cLine, nX, nY, vecPoint, bNearOk, bFarOk);
    if (eHit == ELineHit::UNPROJECT_FAILED)
        bUnprojected = false;
    // vecLast stays where it was, so motion made while the point was undefined is caught up by the
    // next step that finds one.
    if (eHit != ELineHit::FOUND)
        return 0.0f;
    OrlVec3 vecMove = vecPoint - vecLast;
    const float fDistance = vecMove.Length();
    vecLast = vecPoint;
    if (!(fDistance > 0.0f) || !std::isfinite(fDistance))
        return 0.0f;
    OrlVec3 vecDirection = cLine.m_vecPoint2 - cLine.m_vecPoint1;
    vecDirection.Normalize();
    // Both points lie on the line, so the cosine can only be 1 or -1. It is set before the scale
    // is tested because the pixel travel needs the sign even when fScale is unusable.
    fCosine = vecMove.Dot(vecDirection) >= 0.0f ? 1.0f : -1.0f;
    if (fScale == 0.0f || !std::isfinite(fScale))
        return 0.0f;
    const float fTravel = fDistance * fCosine / fScale;
    return std::isfinite(fTravel) ? fTravel : 0.0f;
}

// Performs one step of the drag. The travels are computed before the checks that may refuse the
// step, so the reference points keep following the pointer and a refused step leaves no jump for a
// later one.
bool CNodeManipulator::Manipulate(const OrlCameraDescription* pCamera, int nX, int nY,
                                  const OrlVec2& vecDelta)
{
    m_bToolValueChanged = false;
    if (m_bPainting)
    {
        // A stroke paints a dab at every step; the brush reads window points.
        const OrlCameraDescription* pView = pCamera != nullptr ? pCamera : &m_cCamera;
        return Paint(pView, nX + pView->m_aiViewport[0], nY + pView->m_aiViewport[1], vecDelta);
    }
    CNode* pHelper = GetHelperNode();
    if (pHelper == nullptr)
        return false;
    m_bShowEditText = false;
    SHandle* pActive = ActiveHandle();
    if (pActive == nullptr)
        return false;
    if (pCamera != nullptr)
        m_cCamera = *pCamera;
    const OrlCameraDescription& cCamera = m_cCamera;
    // The position is taken relative to the viewport here, while Hover and Init use theirs
    // unchanged. With a viewport corner at (200, 50), (10, 20) becomes the window point (210, 70).
    m_nPointerX = nX + cCamera.m_aiViewport[0];
    m_nPointerY = nY + cCamera.m_aiViewport[1];

    // Travels along the drag lines since the last step.
    bool bUnprojected = true;
    float fCosine = 0.0f;
    const float fTravel = Travel(cCamera, m_cDragLine, m_nPointerX, m_nPointerY, m_vLastPointOnLine,
                                 pActive->m_fDragScale, fCosine, bUnprojected);
    const float fMotion = std::sqrt(vecDelta.x * vecDelta.x + vecDelta.y * vecDelta.y);
    const float fScale2 = pActive->m_fDragScale2;
    // Pixel travel takes its size from the mouse motion and its sign from the world line: a delta
    // of (3, 4) against the line with a second scale of 10 gives 5 * -1 / 10 = -0.5. Motion that
    // doesn't move the point on the line has sign 0 and gives nothing.
    const auto fnPixelTravel = [&](float fSign)
    {
        const float f = fScale2 != 0.0f ? fMotion * fSign / fScale2 : 0.0f;
        return std::isfinite(f) ? f : 0.0f;
    };
    const float fPixelTravel = fnPixelTravel(fCosine);
    float fPixelTravel2 = fMotion;
    float fTravel2 = 0.0f;
    if (pActive->m_bTwoAxes)
    {
        float fCosine2 = 0.0f;
        fTravel2 = Travel(cCamera, m_cDragLine2, m_nPointerX, m_nPointerY, m_vLastPointOnLine2,
                          pActive->m_fDragScale, fCosine2, bUnprojected);
        fPixelTravel2 = fnPixelTravel(fCosine2);
    }
    else
    {
        m_vLastPointOnLine2 = OrlVec3(0.0f, 0.0f, 0.0f);
    }
    if (!bUnprojected)
        WarnUnprojected(false, false);
    // Reached when Init could not fix a start for this drag. As the point was just updated, the
    // distance from the start is 0 in this step.
    if (m_bRecordDragStart)
    {
        m_vDragStartPoint = m_vLastPointOnLine;
        m_bRecordDragStart = false;
    }
    UpdateBendHandle(cCamera, true);

    // An invalid helper node stops the step, except for a batched one in generator editing.
    if (!pHelper->IsValid(true) && !(pHelper->IsBatched() && m_eEditMode == EDIT_GENERATOR))
        return false;
    const int nBit = pActive->m_nToolBit;
    if (nBit == BIT_PAINT_SIZE || nBit == BIT_PAINT_FALLOFF || nBit == BIT_PAINT_STRENGTH)
        return m_eFreeHandMode == TOOL_PAINT && DragPaintHandle(*pActive, fPixelTravel, fPixelTravel2);
    // The pivot can be moved whichever freehand tool is set; the other bend handles respond only
    // in the bend tool.
    if (nBit == BIT_MOVE_PIVOT ||
        (nBit != 0 && (nBit & BITS_BEND_TOOL) == nBit && m_eFreeHandMode == TOOL_BEND))
    {
        // The distance from the drag's start along the primary line, positive along its direction.
        OrlVec3 vecDirection = m_cDragLine.m_vecPoint2 - m_cDragLine.m_vecPoint1;
        vecDirection.Normalize();
        const float fStartDistance = (m_vLastPointOnLine - m_vDragStartPoint).Dot(vecDirection);
        return BendDragStep(*pActive, fTravel, fTravel2,
                            std::isfinite(fStartDistance) ? fStartDistance : 0.0f);
    }

    // The property drag.
    if (!m_bManipulating || (pActive->m_pProperty == nullptr && m_eEditMode != EDIT_GENERATOR) ||
        m_eState == STATE_HANDLES_HIDDEN || pActive->m_bReadOnly)
        return false;
    // The step counts as handled but changes nothing. The drag stays open until Finish.
    if (!LeftButtonDown())
        return true;
    if (m_eEditMode == EDIT_GENERATOR)
    {
        HelperEdit(*pActive, fTravel, fPixelTravel);
        // The update above ran before the edit, so the bend handle is refreshed again with the new
        // values.
        UpdateBendHandle(cCamera, true);
    }
    else
    {
        const std::string strName =
            pActive->m_pProperty != nullptr ? pActive->m_pProperty->GetName() : std::string();
        const std::string strType = pActive->m_pNode != nullptr ? pActive->m_pNode->GetType() : std::string();
        for (SHandle& sHandle : m_vHandles)
        {
            OrlProperty* pProperty = sHandle.m_pProperty;
            if (pProperty == nullptr || sHandle.m_pNode == nullptr)
                continue;
            const bool bActive = &sHandle == pActive;
            if (!bActive && (pProperty->GetName() != strName || sHandle.m_pNode->GetType() != strType))
                continue;
            // The model's cages are reset before the node's value changes.
            if (sHandle.m_pNode->IsSubDivNode())
            {
                CGenerator* pGenerator = sHandle.m_pNode->GetGenerator();
                if (pGenerator != nullptr && pGenerator->GetModel() != nullptr)
                    pGenerator->GetModel()->ResetCages(pGenerator);
            }
            // Each handle chooses its kind of travel, but both amounts were scaled by the active
            // handle. The nodes therefore get the same offset and keep their differences: a travel
            // of 0.5 takes 1.0 and 4.0 to 1.5 and 4.5.
            const float t = sHandle.m_bPixelTravel ? fPixelTravel : fTravel;
            const float fValue = AddToProperty(*pProperty, t, true);
            if (bActive)
                SetEditText(sHandle.m_strName + c_pszOffsetSuffix, fValue);
        }
    }
    m_bPropertiesChanged = true;
    RedrawActiveView();
    return true;
}

// Adds the travel and returns the value the property holds afterwards, which may differ from the
// sum. For a curve property only m_fValue moves; node edits also enable the curve, generator edits
// leave that switch alone.
float CNodeManipulator::AddToProperty(OrlProperty& cProperty, float fTravel, bool bEnableCurve)
{
    if (CSplineProperty* pCurve = dynamic_cast<CSplineProperty*>(&cProperty))
    {
        const float fValue = pCurve->m_fValue + fTravel;
        if (fValue != pCurve->m_fValue && std::isfinite(fValue))
        {
            pCurve->m_fValue = fValue;
            pCurve->MarkAsDirty();
        }
        if (bEnableCurve)
        {
            pCurve->m_bEnabled = true;
            pCurve->MarkAsDirty();
        }
        return pCurve->m_fValue;
    }
    const double dBefore = cProperty.GetAsDouble();
    double dTarget = dBefore + fTravel;
    if (cProperty.GetDataType() == ORL_INTEGER)
    {
        // Rounding would take every small step away: what a step leaves over goes on to the next one.
        auto itCarry = std::find_if(m_vIntegerCarry.begin(), m_vIntegerCarry.end(),
                                    [&cProperty](const auto& sCarry) { return sCarry.first == &cProperty; });
        if (itCarry == m_vIntegerCarry.end())
            itCarry = m_vIntegerCarry.insert(m_vIntegerCarry.end(), {&cProperty, 0.0});
        dTarget += itCarry->second;
        cProperty.SetAsDouble(dTarget);
        const double dAfter = cProperty.GetAsDouble();
        // A value held at the end of its range carries nothing further.
        itCarry->second = std::fabs(dTarget - dAfter) < 1.0 ? dTarget - dAfter : 0.0;
        return static_cast<float>(dAfter);
    }
    cProperty.SetAsDouble(dTarget);
    return static_cast<float>(cProperty.GetAsDouble());
}

void CNodeManipulator::HelperEdit(const SHandle& sHandle, float fTravel, float fPixelTravel)
{
    OrlProperty* pProperty = ResolveGeneratorProperty(sHandle);
    if (pProperty == nullptr)
        return;
    const float t = sHandle.m_bPixelTravel ? fPixelTravel : fTravel;
    SetEditText(sHandle.m_strName, AddToProperty(*pProperty, t, false));
}

// Ends the drag and tells whether one was running. The active handle and tool bits are reset in
// either case, but EndEdit is called only after a real drag, to match PrepareForEdit in Init.
bool CNodeManipulator::Finish()
{
    const bool bWas = m_bManipulating;
    m_nActiveToolBits = BITS_ALL;
    m_bManipulating = false;
    SetActiveHandle(nullptr);
    m_vIntegerCarry.clear();
    if (bWas && !m_vHandles.empty() && m_vHandles.front().m_pNode != nullptr)
    {
        CGenerator* pGenerator = m_vHandles.front().m_pNode->GetGenerator();
        if (pGenerator != nullptr && pGenerator->GetModel() != nullptr)
            pGenerator->GetModel()->EndEdit();
    }
    return bWas;
}

// Outside a drag this is the hovered handle's name. During a drag it is the edited label with its
// value, such as "Length (offset): 2.50", and it is empty for tool handles or before a step has
// set a value.
std::string CNodeManipulator::GetHoverText(bool& bWarning) const
{
    bWarning = false;
    const SHandle* pActive = GetActiveHandle();
    if (!m_bManipulating)
        return pActive != nullptr ? pActive->m_strName : std::string();
    if (m_bShowEditText && pActive != nullptr && pActive->m_nToolBit == 0)
    {
        // The largest float has 39 digits before the point, so the sign, separator and decimals
        // still fit.
        char szValue[64];
        std::snprintf(szValue, sizeof(szValue), ": %4.2f", static_cast<double>(m_fEditValue));
        return m_strEditText + szValue;
    }
    return std::string();
}

// The text stays visible until the next Init or Manipulate clears m_bShowEditText.
void CNodeManipulator::SetEditText(const std::string& strLabel, float fValue)
{
    m_strEditText = strLabel;
    m_fEditValue = fValue;
    m_bShowEditText = true;
}

// In node editing the handle's own property is the target. In the other modes a direct generator
// property comes first, then the derived index, then the force index; a negative index means that
// there is none. The result may be null, which callers have to check.
OrlProperty* CNodeManipulator::ResolveGeneratorProperty(const SHandle& sHandle) const
{
    if (m_eEditMode == EDIT_NODE)
        return sHandle.m_pProperty;
    if (sHandle.m_pGeneratorProperty != nullptr)
        return sHandle.m_pGeneratorProperty;
    CGenerator* pGenerator = sHandle.m_pNode != nullptr ? sHandle.m_pNode->GetGenerator() : nullptr;
    if (pGenerator == nullptr)
        return nullptr;
    if (sHandle.m_nDerivedPropertyIndex >= 0)
        return pGenerator->GetDerivedProperty(static_cast<unsigned int>(sHandle.m_nDerivedPropertyIndex));
    if (sHandle.m_nForcePropertyIndex >= 0)
        return pGenerator->GetForceProperty(sHandle.m_nForcePropertyIndex);
    return nullptr;
}

void CNodeManipulator::HighlightProperty(const SHandle& sHandle) const
{
    OrlSysApp* pApp = App();
    if (pApp == nullptr)
        return;
    const OrlProperty* pProperty = ResolveGeneratorProperty(sHandle);
    // A handle that resolves to no property passes an empty name.
    pApp->SetPropertyBarHighlight(pProperty != nullptr ? pProperty->GetDisplayName() : std::string());
}

// Called from Init, before a step changes the generator, so the undo entry holds the state before
// the drag. The highlight is set first and therefore happens even without a generator.
void CNodeManipulator::StartHelperEdit(const SHandle& sHandle)
{
    HighlightProperty(sHandle);
    OrlSysApp* pApp = App();
    CGenerator* pGenerator = sHandle.m_pNode != nullptr ? sHandle.m_pNode->GetGenerator() : nullptr;
    if (pApp == nullptr || pGenerator == nullptr)
        return;
    char szLabel[512];
    // A handle name too long for the buffer is cut off, which affects only the undo label.
    std::snprintf(szLabel, sizeof(szLabel), "Edit '%s'", sHandle.m_strName.c_str());
    pApp->AddToUndoBuffer(pGenerator, szLabel, false);
}
