// C3dDisplaySystem: strokes and click places. A press with the hand-draw key leaves pick request 3; its
// pick starts a stroke on the node under the pointer (or on the start node's ground plane), continues a
// hand-drawn curve from a control point, or places a click place. Each motion with the left button held
// then adds the pointer's point on the stroke's plane; the node whose curve the stroke sets follows it.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <GL/glu.h>

#include <cmath>

using dvmodel::App;

namespace
{
// The spacing of a new stroke's points.
constexpr float c_fStrokeSpacing = 0.1f;
// A continued stroke's spacing as a fraction of its node's size.
constexpr float c_fContinuedSpacing = 0.1f;
// How far along the look a click place's cast reaches.
constexpr float c_fClickReach = 1.0e6f;
} // namespace

// Starts a stroke from the picked object. A node that can originate strokes, other than the start
// node, gets one at the picked point; for anything else, if no stroke is running, the pointer's
// ray is met with the start node's ground plane. m_bHandDrawStarted is set on every path, while
// m_bHandDrawing turns true just when an origin has been found. A released left button ends
// drawing.
void C3dDisplaySystem::HandleHandDrawProjectionStart(OrlDisplayObject* pObject)
{
    m_pHandDrawOrigin = nullptr;
    const CProjection& cProjection = *GetProjection(ActiveSlot());
    if (!cProjection.IsLeftButtonDown())
    {
        m_bHandDrawing = false;
        m_bHandDrawStarted = true;
        return;
    }
    const OrlCameraDescription& cRecord = *GetCurrentCameraDescription();
    const OrlVec3 vecUp = cRecord.m_vecUp;
    const OrlVec3 vecRight = cRecord.m_vecRight;
    const OrlVec3 vecLook = cRecord.m_vecLook;
    int nOriginX = 0;
    int nOriginY = 0;
    ViewOrigin(nOriginX, nOriginY);
    // The mouse position counts from the view's corner and the unprojection from the window's, so
    // the view's origin is added: 40 in a view that starts at 300 is 340.
    const double dX = static_cast<double>(cProjection.GetMouseX() + nOriginX);
    const double dY = static_cast<double>(cProjection.GetMouseY() + nOriginY);

    auto* pNode = dynamic_cast<CNode*>(pObject);
    if (pNode != nullptr && pNode->CanOriginateHandDrawnObjects() && !pNode->IsStartNode())
    {
        m_pHandDrawOrigin = pNode;
        OrlVec3 vecPoint;
        if (Unproject(dX, dY, static_cast<double>(m_fPickedDepth), vecPoint))
        {
            m_cHandDrawStart = vecPoint;
            // Expresses the picked point as percentages on the node, kept in m_fOriginU and
            // m_fOriginV. Without them there is no origin, so it is taken back and no stroke
            // starts here.
            if (!pNode->GetNearestHandDrawnOriginationPercents(vecPoint, m_fOriginU, m_fOriginV,
                                                               m_eOriginSeed, vecUp, vecRight, vecLook))
            {
                m_pHandDrawOrigin = nullptr;
            }
            else
            {
                m_bHandDrawing = true;
                OrlVec3 vecStart = vecPoint;
                OrlMatrix3 matOrientation;
                OrlMatrix3 matFrame;
                float fStartDistance = 0.0f;
                float fRadiusLimit = 0.0f;
                // Leads from the percentages back to a point: vecStart holds the picked point
                // before the call and serves as the stroke's start after it.
                pNode->ComputeAnchorPoint(m_fOriginU, m_fOriginV, -1, vecStart, matOrientation, matFrame,
                                          fStartDistance, fRadiusLimit, nullptr,
                                          m_eOriginSeed == CNode::SEED_REQUIREMENT_RIGHT ? 1u : 0u, nullptr,
                                          true);
                // The plane through the start point that faces the view.
                m_cHandDrawPlane.Set(vecStart, vecStart + vecRight, vecStart + vecUp);
                // Drops the points of an earlier stroke and leaves the start as the one from which
                // AddHandDrawnPoint measures its spacing.
                m_vHandDrawnPoints.assign(1, vecStart);
            }
        }
    }
    else if (!m_bHandDrawing)
    {
        OrlVec3 vecNear;
        OrlVec3 vecDirection;
        OrlVec3 vecFar;
        CNode* pStart = m_pModel != nullptr ? m_pModel->GetStartNode() : nullptr;
        if (UnprojectRay(dX, dY, vecNear, vecDirection, vecFar))
        {
            m_cHandDrawStart = vecFar;
            if (pStart != nullptr)
            {
                const OrlPlane cGround = pStart->GetHandDrawnStartPlane();
                const OrlVec3 vecNormal = cGround.Normal();
                const float fFacing = vecNormal.Dot(vecDirection);
                // The distance along the ray to the plane. With normal (0, 0, 1), d 0, a near
                // point at height 10 and a direction whose z is -0.5, it is -10 / -0.5 = 20. A ray
                // that runs along the plane or meets it from behind gets -1, which the next test
                // refuses.
                const float fT = fFacing < 0.0f ? -(vecNormal.Dot(vecNear) + cGround.d) / fFacing : -1.0f;
                if (fT >= 0.0f && std::isfinite(fT))
                {
                    const OrlVec3 vecPoint = vecNear + vecDirection * fT;
                    if (pStart->GetNearestHandDrawnOriginationPercents(
                            vecPoint, m_fOriginU, m_fOriginV, m_eOriginSeed, vecUp, vecRight, vecLook))
                    {
                        m_pHandDrawOrigin = pStart;
                        m_bHandDrawing = true;
                        // An upright plane through the ground point that faces the view.
                        m_cHandDrawPlane.Set(vecPoint, vecPoint + vecRight,
                                             vecPoint + OrlVec3(0.0f, 0.0f, 1.0f));
                        m_vHandDrawnPoints.assign(1, vecPoint);
                    }
                }
            }
        }
    }

    if (m_bHandDrawing)
    {
        // The window turns the recorded start (origin, its percentages, the start point) into a new node
        // at its next paint.
        m_fHandDrawSpacing = c_fStrokeSpacing;
        m_cNodeManipulator.ForceFreehandEditing();
        if (OrlSysApp* pApp = App())
            pApp->RedrawPropertyBars(true, false);
    }
    m_bHandDrawStarted = true;
}

// Continues the curve of the point's node from pPoint. The order matters: the undo entry is made
// before the node changes, and the point and the old curve are read before the control points are
// killed and the curve is reset. pPoint must not be used after that. A null point, or one without
// a node, ends drawing.
void C3dDisplaySystem::StartNewHandDrawingFromTheLastControlPoint(CControlPoint* pPoint)
{
    m_bHandDrawing = false;
    CNode* pNode = pPoint != nullptr ? pPoint->GetNode() : nullptr;
    if (pNode == nullptr)
    {
        m_pHandDrawnNode = nullptr;
        return;
    }
    OrlSysApp* pApp = App();
    if (pApp != nullptr)
        pApp->AddToUndoBuffer(pNode, "Hand drawn extension", false);
    m_bHandDrawing = true;
    if (pApp != nullptr)
        pApp->SelectAll(false, true);
    if (m_pModel != nullptr)
        m_pModel->SetHelperNode(nullptr);
    m_pHandDrawnNode = pNode;

    const OrlVec3 vecPoint = pPoint->GetTranslation();
    const OrlCameraDescription& cPicked = *m_apCameraDescriptions[m_nDrawViewport];
    // Right cross up gives a normal towards the viewer: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
    // AddHandDrawnPoint relies on this, as it accepts just the rays that run against the normal.
    OrlVec3 vecNormal = cPicked.m_vecRight.Cross(cPicked.m_vecUp);
    m_cHandDrawPlane.Set(vecNormal, vecPoint);

    m_vHandDrawnPoints.clear();
    // The old curve's points come first and the control point last, so new points join on at its
    // end and the spacing is measured from the control point.
    pNode->GetHandDrawnPointsInCurrentSpace(m_vHandDrawnPoints);
    m_vHandDrawnPoints.push_back(vecPoint);

    // The stroke starts exactly at the control point, wherever on it the press was.
    const CProjection& cProjection = *GetProjection(ActiveSlot());
    const OrlCameraDescription& cRecord = *GetCurrentCameraDescription();
    int nOriginX = 0;
    int nOriginY = 0;
    ViewOrigin(nOriginX, nOriginY);
    double adWindow[3] = {0.0, 0.0, 0.0};
    // Zeroed first, so that a failed projection does not leave the offset of an earlier stroke in
    // use.
    m_nHandDrawOffsetX = 0;
    m_nHandDrawOffsetY = 0;
    // The limit of 1.0e9 keeps the casts to int below within range, which ends near 2.1e9.
    if (gluProject(vecPoint.x, vecPoint.y, vecPoint.z, cRecord.m_adModelView, cRecord.m_adProjection,
                   cRecord.m_aiViewport, &adWindow[0], &adWindow[1], &adWindow[2]) == GL_TRUE &&
        std::isfinite(adWindow[0]) && std::isfinite(adWindow[1]) && std::fabs(adWindow[0]) < 1.0e9 &&
        std::fabs(adWindow[1]) < 1.0e9)
    {
        // The distance in pixels from the control point to the press. With the mouse at 105, the
        // point at window x 400.3 and the view starting at 300, the point is at 100 in the view
        // and the offset is 5. AddHandDrawnPoint subtracts it, so a pointer still at 105 leads
        // back to the control point.
        m_nHandDrawOffsetX = cProjection.GetMouseX() - (static_cast<int>(adWindow[0] + 0.5) - nOriginX);
        m_nHandDrawOffsetY = cProjection.GetMouseY() - (static_cast<int>(adWindow[1] + 0.5) - nOriginY);
    }
    // The spacing follows the node's size here: a size hint of 4 gives 0.4, where a new stroke
    // uses a fixed 0.1.
    m_fHandDrawSpacing = c_fContinuedSpacing * pNode->GetSizeHint();

    // The control points go, the one under the pointer among them.
    if (m_pPickedObject == pPoint)
        m_pPickedObject = nullptr;
    // Both records of the picked object are cleared before KillControlPoints, so that neither
    // still refers to the point afterwards.
    if (OrlDisplayObject::GetPickedObject() == pPoint)
        OrlDisplayObject::ResetPickObject();
    if (m_pModel != nullptr)
        m_pModel->KillControlPoints(nullptr, true);
    pNode->ResetHandDrawn();
}

// Meets the pointer's ray with the stroke's plane and keeps the point if it lies far enough from
// the last one. Without a node in m_pHandDrawnNode the points just gather in the list. A motion
// that is refused changes nothing.
void C3dDisplaySystem::AddHandDrawnPoint(int nX, int nY)
{
    int nOriginX = 0;
    int nOriginY = 0;
    ViewOrigin(nOriginX, nOriginY);
    OrlVec3 vecNear;
    OrlVec3 vecDirection;
    OrlVec3 vecFar;
    if (!UnprojectRay(static_cast<double>(nX - m_nHandDrawOffsetX + nOriginX),
                      static_cast<double>(nY - m_nHandDrawOffsetY + nOriginY), vecNear, vecDirection, vecFar))
        return;
    const OrlVec3 vecNormal = m_cHandDrawPlane.Normal();
    const float fFacing = vecNormal.Dot(vecDirection);
    // Written as a negated comparison so that a NaN is refused as well, along with rays that run
    // along the plane or come from behind it.
    if (!(fFacing < 0.0f))
        return;
    const float fT = -(vecNormal.Dot(vecNear) + m_cHandDrawPlane.d) / fFacing;
    if (!(fT >= 0.0f) || !std::isfinite(fT))
        return;
    const OrlVec3 vecPoint = vecNear + vecDirection * fT;
    // The distance is measured from the last point kept, not from the last motion, so slow moves
    // add up: at a spacing of 0.1, steps of 0.04 give a point on the third. An empty list takes
    // its first point without this test.
    if (!m_vHandDrawnPoints.empty() &&
        !((vecPoint - m_vHandDrawnPoints.back()).Length() > m_fHandDrawSpacing))
        return;
    m_vHandDrawnPoints.push_back(vecPoint);
    // The node gets the whole list each time, so its curve is set anew from the first point on.
    if (m_pHandDrawnNode != nullptr)
        m_pHandDrawnNode->SetHandDrawnData(m_vHandDrawnPoints,
                                           m_pHandDrawnNode->GetCurveFitForNewHandDrawnObjects(),
                                           m_pHandDrawnNode->GetPointStyleForNewHandDrawnObjects());
}

// Places a click place on the picked node while the left button is down. A node that uses anchors
// gets it by triangle and position on its edit mesh, other nodes by origination percentages. The
// undo entry is made before the node is changed.
void C3dDisplaySystem::HandleClickPlace(OrlDisplayObject* pObject)
{
    m_pHandDrawOrigin = nullptr;
    const CProjection& cProjection = *GetProjection(ActiveSlot());
    auto* pNode = dynamic_cast<CNode*>(pObject);
    if (!cProjection.IsLeftButtonDown() || pNode == nullptr)
        return;
    OrlSysApp* pApp = App();
    if (!pNode->CanHandleClickPlace())
    {
        if (pApp != nullptr)
            pApp->PrintToConsole("<warning>Click-placing not valid for this type of object.\n");
        return;
    }
    if (pApp != nullptr)
        pApp->AddToUndoBuffer(pNode, "Click place", false);
    m_pHandDrawOrigin = pNode;
    const OrlCameraDescription& cRecord = *GetCurrentCameraDescription();
    OrlVec3 vecPoint;
    if (!UnprojectPointerAtPickedDepth(vecPoint))
        return;
    bool bAdded = false;
    int nId = 0;
    if (pNode->ClickPlaceUsesAnchors())
    {
        // A cast at the node's edit mesh from one look vector in front of the point, along the look.
        pNode->m_cRayCast.Start(pNode->GetEditSkin(0, 0));
        CRayCast::SHit sHit;
        // Starting in front keeps the surface ahead of the ray even where rounding in the depth
        // has put the point slightly behind it.
        const OrlVec3 vecOrigin = vecPoint - cRecord.m_vecLook;
        if (pNode->m_cRayCast.Cast(vecOrigin, cRecord.m_vecLook, c_fClickReach, sHit) &&
            sHit.m_nTriangle >= 0)
        {
            // The id is asked for after the hit, so a miss uses none up.
            nId = m_cNodeManipulator.GetNextClickPlaceID(pNode);
            pNode->AddClickPlace(static_cast<unsigned int>(sHit.m_nTriangle), sHit.m_fU, sHit.m_fV, nId);
            bAdded = true;
        }
        // Closes the Start above after a hit and a miss alike; a return added between the two
        // would skip it.
        pNode->m_cRayCast.End();
    }
    else
    {
        float fU = 0.0f;
        float fV = 0.0f;
        if (pNode->GetNearestHandDrawnOriginationPercents(vecPoint, fU, fV, m_eOriginSeed, cRecord.m_vecUp,
                                                          cRecord.m_vecRight, cRecord.m_vecLook))
        {
            nId = m_cNodeManipulator.GetNextClickPlaceID(pNode);
            pNode->AddClickPlace(fU, fV, nId);
            bAdded = true;
        }
        else
        {
            m_pHandDrawOrigin = nullptr;
        }
    }
    if (!bAdded)
        return;
    // Reached just after a place was added, so nId is the id given to it and not the initial 0.
    if (m_pModel != nullptr)
        m_pModel->EnsureTakerForClickPlaceID(pNode->GetGenerator(), nId);
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(true, false);
    }
}
