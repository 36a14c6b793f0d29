// The node manipulator's bend tool: the brush (a span of the edited node with a size and a curvature),
// the placement of its handles on the node for a camera (the pivot at the brush end, the rings at the
// brush start, the twist arc and the brush-size disc beside the pivot, the brush path, and the move
// pivot where the node sits on its parent), the hit test of the pivot, the disc, the path and the rings,
// and what the start and each step of a drag on them do: bends and twists handed to the node, the brush
// slid or resized, the node moved or turned on its parent. GUI thread only.
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/WindowUnproject.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/HeldKeys.h"

#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using dvmodel::App;

namespace
{
// Pixels: how near the pointer must come to the brush path or a ring, and how far beside the pivot the
// brush-size disc sits.
constexpr float c_fNearPixels = 10.0f;
constexpr float c_fBrushDiscOffset = 20.0f;
// The move pivot's drag scale, the share of the parent's size that replaces it, and the factor of
// orthographic views.
constexpr float c_fMovePivotScale = 2.5f;
constexpr float c_fParentSizeShare = 0.1f;
constexpr float c_fOrthographicScale = 0.1f;
// A ring turns this many times as far in an orthographic view.
constexpr float c_fOrthographicTurn = 5.0f;
// Below this angle (degrees) two directions count as one.
constexpr float c_fSameDirection = 0.001f;

bool Finite(const OrlVec3& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}

// The spine point at fPosition moved by nOffset samples; false when the node gives none (or none that is
// finite).
bool SpinePoint(CNode& cNode, float fPosition, int nOffset, OrlVec3& vecOut)
{
    OrlVec3 vecPoint;
    if (!std::isfinite(fPosition) || !cNode.ComputeAccurateAnchorPoint(fPosition, vecPoint, nOffset) ||
        !Finite(vecPoint))
        return false;
    vecOut = vecPoint;
    return true;
}

// The node's anchor frame at fPosition; false when it has none there.
bool AnchorAt(CNode& cNode, float fPosition, CGenerator* pGenerator, OrlVec3& vecPosition,
              OrlMatrix3& matFrame)
{
    OrlMatrix3 matAttachment;
    float fStartDistance = 0.0f;
    float fRadiusLimit = 0.0f;
    return cNode.ComputeAnchorPoint(fPosition, 0.0f, -1, vecPosition, matFrame, matAttachment, fStartDistance,
                                    fRadiusLimit, nullptr, 0, pGenerator, false) &&
           Finite(vecPosition);
}

// The unit direction of the spine where it ends at p, coming from q; false when they coincide.
bool SpineDirection(CNode& cNode, float fPosition, OrlVec3& p, OrlVec3& d)
{
    OrlVec3 q;
    if (!SpinePoint(cNode, fPosition, 0, p) || !SpinePoint(cNode, fPosition, -1, q) || p == q)
        return false;
    d = p - q;
    d.Normalize();
    return Finite(d) && d.LengthSquared() > 0.0f;
}

// normalise(a x b), or vecFallback when a and b run (nearly) along one line.
OrlVec3 Side(const OrlVec3& a, const OrlVec3& b, const OrlVec3& vecFallback)
{
    OrlVec3 vecSide = a.Cross(b);
    if (!(vecSide.Length() > 1e-6f))
        return vecFallback;
    vecSide.Normalize();
    return vecSide;
}

// Some unit axis perpendicular to v (a unit vector).
OrlVec3 Perpendicular(const OrlVec3& v)
{
    const OrlVec3 vecOther = std::fabs(v.x) < 0.9f ? OrlVec3(1.0f, 0.0f, 0.0f) : OrlVec3(0.0f, 1.0f, 0.0f);
    OrlVec3 vecAxis = v.Cross(vecOther);
    vecAxis.Normalize();
    return vecAxis;
}

// The distance of window point p from the segment a-b, measured to the segment's nearer end beyond
// them.
float DistanceToSegment(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float fLength2 = dx * dx + dy * dy;
    float t = 0.0f;
    if (fLength2 > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / fLength2, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

float Clamp01(float f)
{
    return std::clamp(f, 0.0f, 1.0f);
}
} // namespace

// --- The brush ---------------------------------------------------------------------------------------------

void CNodeManipulator::SetBendBrushSize(float fSize)
{
    if (std::isfinite(fSize))
        m_fBendBrushSize = Clamp01(fSize);
}

void CNodeManipulator::SetBendCurvature(float fCurvature)
{
    if (std::isfinite(fCurvature))
        m_fBendCurvature = Clamp01(fCurvature);
}

void CNodeManipulator::AdjustBendBrushSize(float fStep)
{
    // std::clamp lets a NaN through: a step that is no number changes nothing.
    const float fSize = m_fBendBrushSize + fStep * 0.01f;
    if (std::isfinite(fSize))
        m_fBendBrushSize = Clamp01(fSize);
}

void CNodeManipulator::ClearBends()
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
        return;
    m_bBendsDirty = true;
    pNode->ClearBends();
    RedrawActiveView();
}

void CNodeManipulator::AdjustBendIndex(int nStep)
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
        return;
    const long long nCount = std::max(0, pNode->GetNumBends());
    const long long nIndex = static_cast<long long>(pNode->GetBendIndex()) + nStep;
    pNode->SetBendIndex(static_cast<int>(std::max(0LL, std::min(nIndex, nCount))));
    m_bBendsDirty = true;
    RedrawActiveView();
}

std::string CNodeManipulator::GetBendIndexString() const
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr || !pNode->SupportsBends())
        return "- None -";
    const int nCount = pNode->GetNumBends();
    if (nCount <= 0)
        return "No bends";
    char szLabel[64];
    std::snprintf(szLabel, sizeof(szLabel), "Bend: %d of %d", pNode->GetBendIndex(), nCount);
    return szLabel;
}

// --- Placement ---------------------------------------------------------------------------------------------

void CNodeManipulator::UpdateBendHandle(const OrlCameraDescription& cCamera, bool bDragging)
{
    SHandle* apHandles[] = {&m_hBendPivot,  &m_hBendRingX, &m_hBendRingY, &m_hBendRingZ,
                            &m_hSlideBrush, &m_hBrushSize, &m_hTwist,     &m_hMovePivot};
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
    {
        for (SHandle* pHandle : apHandles)
        {
            pHandle->m_pNode = nullptr;
            pHandle->m_bVisible = false;
        }
        return;
    }
    if (m_bBendsDirty)
    {
        // The brush takes the current bend; a bend read from a document with values that are no numbers
        // leaves it as it is.
        const SFreeHandBend* pBend = pNode->GetCurrentBend();
        if (pBend != nullptr && std::isfinite(pBend->m_fPivot) && std::isfinite(pBend->m_fGrab) &&
            std::isfinite(pBend->m_fCurvature))
        {
            m_fBendStart = Clamp01(pBend->m_fPivot);
            m_fBendEnd = Clamp01(pBend->m_fGrab);
            m_fBendBrushSize = Clamp01(m_fBendEnd - m_fBendStart);
            m_fBendCurvature = Clamp01(pBend->m_fCurvature);
        }
        m_bBendsDirty = false;
    }
    for (SHandle* pHandle : apHandles)
        pHandle->m_pNode = pNode;

    // The move pivot travels a tenth of the parent's size per unit of drag, nothing on a parent without
    // a size, and a tenth of that in orthographic views.
    CNode* pParent = pNode->GetNodeParent();
    m_hMovePivot.m_fDragScale = c_fMovePivotScale;
    if (pParent != nullptr)
    {
        const float fSize = pParent->GetSize();
        m_hMovePivot.m_fDragScale = std::isfinite(fSize) && fSize > 0.0f ? c_fParentSizeShare * fSize : 0.0f;
    }
    if (cCamera.m_bOrthographic)
        m_hMovePivot.m_fDragScale *= c_fOrthographicScale;
    const bool bMoveAllowed =
        pParent != nullptr && !pParent->IsZoneNode() &&
        (m_eEditMode == EDIT_NODE || (m_eEditMode == EDIT_FREEHAND && m_eFreeHandMode == TOOL_BEND));
    m_hMovePivot.m_bVisible = false;
    if (bMoveAllowed)
    {
        OrlMatrix3 matFrame;
        OrlVec3 vecAnchor;
        if (AnchorAt(*pParent, pNode->GetAdjustedPosition(), nullptr, vecAnchor, matFrame))
        {
            m_hMovePivot.m_vPosition = vecAnchor;
            m_hMovePivot.m_bVisible = true;
        }
    }

    SHandle* apBend[] = {&m_hBendPivot,  &m_hBendRingX, &m_hBendRingY, &m_hBendRingZ,
                         &m_hSlideBrush, &m_hBrushSize, &m_hTwist};
    if (m_eEditMode != EDIT_FREEHAND || m_eFreeHandMode != TOOL_BEND || !pNode->CanBeBent())
    {
        for (SHandle* pHandle : apBend)
            pHandle->m_bVisible = false;
        return;
    }

    // The brush end: where it is, or under the pointer while the lock is off and no drag is under way. A
    // pointer off the node leaves everything as it was.
    float t = m_fBendEnd;
    if (!m_bBendLock && !bDragging)
    {
        OrlLine cLine = ComputeLineThroughPointer(cCamera);
        t = pNode->ConvertLineToPosition(cLine);
        if (!(t >= 0.0f && t <= 1.0f))
            return;
        m_fBendEnd = t;
    }

    OrlVec3 p;
    m_hBendPivot.m_bVisible = SpinePoint(*pNode, t, 0, p);
    bool bBeside = false;
    if (m_hBendPivot.m_bVisible)
    {
        m_hBendPivot.m_vPosition = p;
        float fSecondLimit = 0.0f;
        const float fLimit = pNode->GetRadiusLimitFromPosition(t, 0, fSecondLimit);
        m_hBendPivot.m_fSize = std::isfinite(fLimit) ? fLimit : -1.0f;
        if (!bDragging)
            m_vBendAnchorEnd = p;
        OrlVec3 q;
        bBeside = SpinePoint(*pNode, t, -1, q);
        if (bBeside)
        {
            UpdateBrushHandle(cCamera);
            m_hTwist.m_vPosition = p;
        }
    }

    if (!bDragging)
        m_fBendStart = Clamp01(m_fBendEnd - m_fBendBrushSize);

    // The rings at the brush start, along the world axes or, in local coordinates, with Z along the
    // spine there and X lined up with the node's own X axis.
    OrlVec3 vecStart;
    const bool bRings = SpinePoint(*pNode, m_fBendStart, 0, vecStart);
    if (bRings)
    {
        m_vBendAnchorStart = vecStart;
        OrlMatrix3 matRings;
        OrlVec3 vecNext;
        OrlSysApp* pApp = App();
        if (pApp != nullptr && pApp->IsUsingLocalCoordinates() &&
            SpinePoint(*pNode, m_fBendStart, 1, vecNext) && !(vecNext == vecStart))
        {
            OrlVec3 vecAlong = vecNext - vecStart;
            vecAlong.Normalize();
            OrientMatrixToVector(vecAlong, OrlVec3(0.0f, 0.0f, 1.0f), matRings);
            OrientMatrixToVectorAroundAxis(pNode->m_matStartOrientation.Column(0), matRings.Column(0),
                                           vecAlong, matRings);
        }
        for (SHandle* pRing : {&m_hBendRingX, &m_hBendRingY, &m_hBendRingZ})
        {
            pRing->m_vPosition = vecStart;
            pRing->m_mOrientation = matRings;
        }
    }

    // The span's spine points in window coordinates.
    m_vBrushPath.clear();
    std::vector<OrlVec3> vLines;
    pNode->GetAccurateLines(m_fBendStart, m_fBendEnd, vLines);
    m_vBrushPath.reserve(vLines.size());
    for (const OrlVec3& vecPoint : vLines)
    {
        OrlVec3 vecWindow;
        if (Finite(vecPoint) && ProjectToWindowPoint(cCamera, vecPoint, vecWindow))
            m_vBrushPath.push_back(OrlVec3(vecWindow.x, vecWindow.y, 0.0f));
    }

    // While locked the rings follow the gizmo switch and the other handles are offered; unlocked only the
    // pivot is.
    for (SHandle* pRing : {&m_hBendRingX, &m_hBendRingY, &m_hBendRingZ})
        pRing->m_bVisible = m_bBendLock && m_bShowBendGizmo && bRings;
    m_hSlideBrush.m_bVisible = m_bBendLock;
    m_hTwist.m_bVisible = m_bBendLock && bBeside;
    m_hBrushSize.m_bVisible = m_bBendLock && bBeside && m_hBrushSize.m_bVisible;
}

void CNodeManipulator::FollowComputedSpine(const OrlCameraDescription& cCamera)
{
    if (m_eEditMode == EDIT_FREEHAND && m_eFreeHandMode == TOOL_BEND)
        UpdateBendHandle(cCamera, m_bManipulating);
}

CNode* CNodeManipulator::BrushEndSpine(OrlVec3& p, OrlVec3& d) const
{
    CNode* pNode = GetHelperNode();
    return pNode != nullptr && SpineDirection(*pNode, m_fBendEnd, p, d) ? pNode : nullptr;
}

void CNodeManipulator::UpdateTwistHandle(const OrlCameraDescription& cCamera)
{
    m_hTwist.m_bVisible = false;
    OrlVec3 p;
    OrlVec3 d;
    CNode* pNode = BrushEndSpine(p, d);
    if (pNode == nullptr)
        return;
    // A spine running along the view has no side: the camera's right then.
    const OrlVec3 vecSide = Side(d, cCamera.m_vecLook, cCamera.m_vecRight);
    OrlVec3 vecAnchor;
    OrlMatrix3 matFrame;
    if (AnchorAt(*pNode, m_fBendEnd, pNode->GetGenerator(), vecAnchor, matFrame))
    {
        matFrame.RotateY(-90.0f);
        const OrlVec3 y = matFrame.Column(1);
        const float fAngle = y.AngleTo(vecSide);
        if (fAngle > c_fSameDirection && std::isfinite(fAngle))
        {
            // Y opposite the side leaves no cross product: any axis perpendicular to Y turns it over.
            OrlVec3 vecAxis = y.Cross(vecSide);
            if (!(vecAxis.Length() > 1e-6f))
                vecAxis = Perpendicular(y);
            vecAxis.Normalize();
            matFrame.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle));
        }
        bool bFinite = true;
        for (int c = 0; c < 3; ++c)
            bFinite = bFinite && Finite(matFrame.Column(c));
        if (bFinite)
            m_hTwist.m_mOrientation = matFrame;
    }
    m_hTwist.m_vPosition = p;
    m_hTwist.m_fArcStart = -c_fPi / 8.0f;
    m_hTwist.m_fArcEnd = c_fPi / 8.0f;
    m_hTwist.m_bVisible = true;
}

void CNodeManipulator::UpdateBrushHandle(const OrlCameraDescription& cCamera)
{
    m_hBrushSize.m_bVisible = false;
    OrlVec3 p;
    OrlVec3 d;
    if (BrushEndSpine(p, d) == nullptr)
        return;
    // Opposite the twist arc, also when the spine runs along the view.
    const OrlVec3 vecSide = Side(cCamera.m_vecLook, d, cCamera.m_vecRight * -1.0f);
    const float fPixel = GetPixelSizeForPoint(m_hBendPivot.m_vPosition, cCamera);
    m_hBrushSize.m_vPosition = p + vecSide * (c_fBrushDiscOffset * fPixel);
    m_hBrushSize.m_fSize = 0.5f;
    m_hBrushSize.m_bVisible = true;
}

void CNodeManipulator::PrepareBendToolForView(const OrlCameraDescription& cCamera)
{
    m_bBendToolVisible = false;
    if (m_eEditMode != EDIT_GENERATOR && m_eFreeHandMode == TOOL_BEND && m_hBendPivot.m_bVisible)
    {
        m_fPixelSizeBendPivot = GetPixelSizeForPoint(m_hBendPivot.m_vPosition, cCamera);
        if (m_hBendRingX.m_bVisible)
            m_fPixelSizeBendRing = GetPixelSizeForPoint(m_hBendRingX.m_vPosition, cCamera);
        m_bBendToolVisible = true;
    }
    if (m_hMovePivot.m_bVisible)
        m_fPixelSizeMovePivot = GetPixelSizeForPoint(m_hMovePivot.m_vPosition, cCamera);
}

// --- Hit test ----------------------------------------------------------------------------------------------

CNodeManipulator::SHandle* CNodeManipulator::HoverBendRings(OrlVec3& vecFirst, OrlVec3& vecSecond,
                                                            const OrlCameraDescription& cCamera)
{
    if (!m_bBendToolVisible)
        return nullptr;
    const OrlVec3 vecPointer(static_cast<float>(m_nPointerX), static_cast<float>(m_nPointerY), 0.0f);
    for (SHandle* pDisc : {&m_hBendPivot, &m_hBrushSize})
    {
        OrlVec3 vecA;
        OrlVec3 vecB;
        if (HandleValid(*pDisc) && !pDisc->m_bClipped && MouseInsideHandle(vecPointer, *pDisc, vecA, vecB))
        {
            vecFirst = vecA;
            vecSecond = vecB;
            return pDisc;
        }
    }
    SHandle* pCandidate = nullptr;
    if (m_bBendLock && HandleValid(m_hSlideBrush))
    {
        for (std::size_t i = 0; i + 1 < m_vBrushPath.size(); ++i)
        {
            if (DistanceToSegment(vecPointer, m_vBrushPath[i], m_vBrushPath[i + 1]) < c_fNearPixels)
            {
                pCandidate = &m_hSlideBrush;
                break;
            }
        }
    }
    // The rings by their near halves: a segment whose world start lies beyond the ring's centre, seen
    // from the viewer, is skipped.
    for (SHandle* pRing : {&m_hBendRingX, &m_hBendRingY, &m_hBendRingZ})
    {
        if (!HandleValid(*pRing))
            continue;
        const std::vector<OrlVec3>& vWindow = pRing->m_vScreenOutline;
        const std::vector<OrlVec3>& vWorld = pRing->m_vWorldOutline;
        for (std::size_t i = 0; i + 1 < vWindow.size() && i < vWorld.size(); ++i)
        {
            if ((vWorld[i] - pRing->m_vPosition).Dot(cCamera.m_vecLook) > 0.0f)
                continue;
            if (DistanceToSegment(vecPointer, vWindow[i], vWindow[i + 1]) < c_fNearPixels)
            {
                pCandidate = pRing;
                vecSecond = vWindow[i];
                vecFirst = vWindow[i + 1];
            }
        }
    }
    if (pCandidate == &m_hSlideBrush)
    {
        // The slide follows the pointer along the node: its drag line is the path's own direction.
        vecSecond = m_vBrushPath.front();
        vecFirst = m_vBrushPath.back();
    }
    return pCandidate;
}

// --- Drags -------------------------------------------------------------------------------------------------

void CNodeManipulator::StartBendDrag(SHandle& sHandle, int nX, int nY)
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
        return;
    const int nBit = sHandle.m_nToolBit;
    switch (nBit)
    {
        case BIT_BEND_PIVOT:
        case BIT_BEND_RING_X:
        case BIT_BEND_RING_Y:
        case BIT_BEND_RING_Z:
        {
            // A plane through the handle facing the viewer.
            m_cDragPlane.Set(m_cCamera.m_vecRight.Cross(m_cCamera.m_vecUp), sHandle.m_vPosition);
            const int nPointerX = m_nPointerX;
            const int nPointerY = m_nPointerY;
            m_nPointerX = nX;
            m_nPointerY = nY;
            m_vPlaneStartSpot = ComputeSpotOnPlaneThroughPointer(m_cDragPlane, m_cCamera);
            m_nPointerX = nPointerX;
            m_nPointerY = nPointerY;
            SpinePoint(*pNode, m_fBendStart, 0, m_vBendAnchorStart);
            SpinePoint(*pNode, m_fBendEnd, 0, m_vBendAnchorEnd);
            m_vBendAnchorEndAtStart = m_vBendAnchorEnd;
            m_mBendFrame = sHandle.m_mOrientation;
            m_mBendFrameInverse = m_mBendFrame;
            if (!m_mBendFrameInverse.Invert())
                m_mBendFrame = m_mBendFrameInverse = OrlMatrix3();
            m_bFirstDragStep = true;
            m_nActiveToolBits = nBit | BIT_BEND_PIVOT | BIT_SLIDE_BRUSH;
            break;
        }
        case BIT_SLIDE_BRUSH:
        case BIT_BRUSH_SIZE:
        {
            OrlLine cLine = ComputeLineThroughPointer(m_cCamera);
            const float fPosition = pNode->ConvertLineToPosition(cLine);
            if (nBit == BIT_SLIDE_BRUSH)
            {
                m_fDragStartPosition = fPosition;
                m_fDragStartBendStart = m_fBendStart;
                m_fDragStartBendEnd = m_fBendEnd;
            }
            else
            {
                m_fSizeDragStartPosition = fPosition;
                m_fSizeDragStartEnd = m_fBendEnd;
            }
            m_bFirstDragStep = true;
            m_nActiveToolBits = BITS_ALL;
            break;
        }
        case BIT_TWIST:
            m_bFirstDragStep = true;
            m_nActiveToolBits = BIT_TWIST;
            break;
        case BIT_MOVE_PIVOT:
            // The drag edits the node's position and rotation: an undo step holds the node, also where
            // no node handles are gathered (free-hand editing).
            m_nActiveToolBits = BIT_MOVE_PIVOT;
            if (OrlSysApp* pApp = App())
            {
                const bool bListed = std::any_of(m_vHandles.begin(), m_vHandles.end(),
                                                 [pNode](const SHandle& s) { return s.m_pNode == pNode; });
                if (!bListed)
                    pApp->AddToUndoBuffer(pNode, "node manipulation", false);
            }
            break;
        default:
            break;
    }
}

bool CNodeManipulator::BendDragStep(SHandle& sHandle, float fTravel, float fTravel2, float fStartDistance)
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
        return false;
    const OrlCameraDescription& cCamera = m_cCamera;
    const bool bSpace = ActionKeyHeld();
    // The pointer's position along the node; -1 when it has none.
    const auto fnPosition = [&]()
    {
        OrlLine cLine = ComputeLineThroughPointer(cCamera);
        const float fPosition = pNode->ConvertLineToPosition(cLine);
        return std::isfinite(fPosition) ? fPosition : -1.0f;
    };
    switch (sHandle.m_nToolBit)
    {
        case BIT_BEND_PIVOT:
        {
            // A pointer whose ray misses the plane has no target: the step is left out.
            OrlVec3 vecTarget;
            if (!SpotOnPlaneThroughPointer(m_cDragPlane, cCamera, vecTarget))
                return true;
            UpdateBendHandle(cCamera, true);
            pNode->FreeHandBend(m_fBendStart, m_fBendEnd, m_vBendAnchorEndAtStart, vecTarget,
                                m_bFirstDragStep, m_fBendCurvature, bSpace);
            UpdateBendHandle(cCamera, true);
            if (m_bFirstDragStep)
            {
                if (OrlSysApp* pApp = App())
                    pApp->UpdateFreeHandGUI();
            }
            m_bFirstDragStep = false;
            break;
        }
        case BIT_BEND_RING_X:
        case BIT_BEND_RING_Y:
        case BIT_BEND_RING_Z:
        {
            // Degrees from the distance along the drag line; a turn repeats every 360 degrees, so the
            // angle is taken modulo a whole turn and a travel that is no number leaves the step out.
            float fAngle = fStartDistance * (cCamera.m_bOrthographic ? c_fOrthographicTurn : 1.0f);
            if (!std::isfinite(fAngle))
                return true;
            fAngle = std::fmod(fAngle, 360.0f);
            const int nBit = sHandle.m_nToolBit;
            const OrlVec3 vecAxis = nBit == BIT_BEND_RING_X   ? OrlVec3(1.0f, 0.0f, 0.0f)
                                    : nBit == BIT_BEND_RING_Y ? OrlVec3(0.0f, 1.0f, 0.0f)
                                                              : OrlVec3(0.0f, 0.0f, 1.0f);
            const OrlVec3 v = m_mBendFrameInverse * (m_vBendAnchorEndAtStart - m_vBendAnchorStart);
            const OrlVec3 vecTarget =
                m_vBendAnchorStart + m_mBendFrame * (OrlMatrix3::Rotation(vecAxis, fAngle) * v);
            if (!Finite(vecTarget))
                return true;
            pNode->FreeHandBend(m_fBendStart, m_fBendEnd, m_vBendAnchorEndAtStart, vecTarget,
                                m_bFirstDragStep, m_fBendCurvature, false);
            m_bFirstDragStep = false;
            UpdateBendHandle(cCamera, true);
            break;
        }
        case BIT_SLIDE_BRUSH:
        {
            // The brush keeps its width; at either end of the node it stops there.
            const float fPosition = fnPosition();
            if (!(fPosition >= 0.0f && fPosition <= 1.0f) ||
                !(m_fDragStartPosition >= 0.0f && m_fDragStartPosition <= 1.0f))
                return true;
            const float fDelta = fPosition - m_fDragStartPosition;
            const float fWidth = m_fDragStartBendEnd - m_fDragStartBendStart;
            float fStart = m_fDragStartBendStart + fDelta;
            float fEnd = m_fDragStartBendEnd + fDelta;
            if (fStart < 0.0f)
            {
                fStart = 0.0f;
                fEnd = fWidth;
            }
            if (fEnd > 1.0f)
            {
                fEnd = 1.0f;
                fStart = 1.0f - fWidth;
            }
            m_fBendStart = fStart;
            m_fBendEnd = fEnd;
            UpdateBendHandle(cCamera, true);
            break;
        }
        case BIT_BRUSH_SIZE:
        {
            if (bSpace)
            {
                const float fCurvature = m_fBendCurvature - fTravel * 0.01f;
                if (std::isfinite(fCurvature))
                    m_fBendCurvature = Clamp01(fCurvature);
            }
            else
            {
                const float fPosition = fnPosition();
                if (!(fPosition >= 0.0f && fPosition <= 1.0f) ||
                    !(m_fSizeDragStartPosition >= 0.0f && m_fSizeDragStartPosition <= 1.0f))
                    return true;
                // The end stays on the node: the size is held to what lies beyond the start.
                const float fSize =
                    m_fSizeDragStartEnd - m_fBendStart + (fPosition - m_fSizeDragStartPosition);
                m_fBendBrushSize = std::clamp(fSize, 0.0f, 1.0f - m_fBendStart);
                m_fBendEnd = m_fBendStart + m_fBendBrushSize;
                UpdateBendHandle(cCamera, true);
            }
            m_bToolValueChanged = true;
            break;
        }
        case BIT_TWIST:
        {
            if (!std::isfinite(fStartDistance))
                return true;
            pNode->FreeHandTwist(m_fBendStart, m_fBendEnd, fStartDistance, m_bFirstDragStep,
                                 m_fBendCurvature);
            m_bFirstDragStep = false;
            UpdateBendHandle(cCamera, true);
            break;
        }
        case BIT_MOVE_PIVOT:
        {
            pNode->AddPropertiesIfNecessary();
            const float fPixel = m_fPixelSizeMovePivot;
            if (!(fPixel > 0.0f) || !std::isfinite(fPixel))
                return true;
            if (OrlProperty* pRotation = pNode->GetCommonProperty(CNode::COMMON_ROTATION))
            {
                const double dValue = pRotation->GetAsDouble() - fTravel2 * fPixel * 0.5f;
                if (std::isfinite(dValue))
                    pRotation->SetAsDouble(dValue);
            }
            if (OrlProperty* pPosition = pNode->GetCommonProperty(CNode::COMMON_POSITION))
            {
                const double dValue =
                    pNode->GetCommonOffsetValue(CNode::COMMON_POSITION) + fTravel * fPixel * 0.25f;
                if (std::isfinite(dValue))
                    pPosition->SetAsDouble(dValue);
            }
            m_bPropertiesChanged = true;
            break;
        }
        default:
            return false;
    }
    RedrawActiveView();
    return true;
}
