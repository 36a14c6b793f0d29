// A target's frame pass: the target point found by a laser along the node's Z axis or by the closest point
// of the parent's weld surface (or the node's own position, or the point locked before), the target frame
// turned by Point and Align, what the children get, the surface queries passed on to the parent and the
// placement of a target by a hand-drawn stroke.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CTargetNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/SManipulatorHandle.h"
#include "model/services/CModelViewNotices.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "scene/CRayCast.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
constexpr EMessage c_eNoParent = static_cast<EMessage>(58);
constexpr EMessage c_eNoSurface = static_cast<EMessage>(118);
constexpr EMessage c_eNoPoint = static_cast<EMessage>(119);
constexpr float c_fDegrees = 57.2957763671875f;
// Angles at or below this many degrees turn nothing.
constexpr float c_fNoTurn = 0.001f;
// A closest point this near (times the surface's size) is where the target already is.
constexpr float c_fOnSurface = 1e-5f;

// The angle between two vectors in degrees: 0 for a zero length or a cosine of 1 or more, 180 for -1 or less.
float AngleBetween(const OrlVec3& a, const OrlVec3& b)
{
    const float fLengths = a.Length() * b.Length();
    if (!(fLengths > 0.0f))
    {
        return 0.0f;
    }
    const float c = a.Dot(b) / fLengths;
    if (c >= 1.0f)
    {
        return 0.0f;
    }
    return c <= -1.0f ? 180.0f : std::acos(c) * c_fDegrees;
}

// The weld surface has triangles to aim at once its ray editing has started.
bool HasSurface(const CNode* pWeld)
{
    const CSkin* pSkin = pWeld != nullptr ? pWeld->m_cRayCast.GetSkin() : nullptr;
    return pSkin != nullptr && pSkin->GetNumIndices() >= 3 && pSkin->GetNumVertices() > 0;
}

// The weld parent of pParent with its ray casts opened for editing, when it has a surface to aim at; null
// otherwise (the casts of a weld parent without a surface are opened all the same).
CNode* SurfaceWeldParent(CNode& cParent)
{
    CNode* pWeld = cParent.GetWeldParent();
    if (pWeld != nullptr)
    {
        pWeld->RayStartEdit();
    }
    return HasSurface(pWeld) ? pWeld : nullptr;
}

// The surface values at a closest point N on triangle nTriangle: a short ray through N along the face's
// normal, which hits the same face from either side. False when the triangle is not there or the ray
// misses (a face of no area).
bool SurfaceAt(const CRayCast& cCast, int nTriangle, const OrlVec3& N, float fReach, CSkinVertex& cVertex)
{
    const CSkin* pSkin = cCast.GetSkin();
    const unsigned int uiFirst = static_cast<unsigned int>(nTriangle) * 3u;
    if (pSkin == nullptr || nTriangle < 0 || uiFirst + 2u >= pSkin->GetNumIndices())
    {
        return false;
    }
    const unsigned int* pIndices = pSkin->GetIndices();
    const unsigned int uiVertices = pSkin->GetNumVertices();
    if (pIndices[uiFirst] >= uiVertices || pIndices[uiFirst + 1] >= uiVertices ||
        pIndices[uiFirst + 2] >= uiVertices)
    {
        return false;
    }
    // Edges do not depend on where the skin's positions are measured from.
    const CSkinVertex* pVertices = pSkin->GetVertices();
    const OrlVec3& A = pVertices[pIndices[uiFirst]].m_vecPosition;
    const OrlVec3 vecFace = (pVertices[pIndices[uiFirst + 1]].m_vecPosition - A)
                                .Cross(pVertices[pIndices[uiFirst + 2]].m_vecPosition - A);
    if (!(vecFace.LengthSquared() > 0.0f))
    {
        return false;
    }
    const OrlVec3 vecNormal = dvkind::NormalizedCopy(vecFace);
    return cCast.CastForWeld(N + vecNormal * fReach, vecNormal * -1.0f, 2.0f * fReach, cVertex);
}
} // namespace

OrlVec3 CTargetNode::AxisVector(int nValue)
{
    switch (nValue)
    {
        case 0:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case 1:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case 3:
            return OrlVec3(-1.0f, 0.0f, 0.0f);
        case 4:
            return OrlVec3(0.0f, -1.0f, 0.0f);
        case 5:
            return OrlVec3(0.0f, 0.0f, -1.0f);
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

OrlVec3 CTargetNode::Direction(int nValue, const CSkinVertex* pVertex) const
{
    const CNode* pParent = GetNodeParent();
    const OrlMatrix3 matParent = pParent != nullptr ? pParent->m_matStartOrientation : OrlMatrix3(true);
    switch (nValue)
    {
        case 0:
            return pVertex != nullptr ? pVertex->m_vecNormal : OrlVec3(0.0f, 0.0f, 1.0f);
        case 1:
            return pVertex != nullptr ? pVertex->m_vecTangent : OrlVec3(1.0f, 0.0f, 0.0f);
        case 2:
            return pVertex != nullptr ? pVertex->m_vecBinormal : OrlVec3(0.0f, 1.0f, 0.0f);
        case 3:
        case 4:
        case 5:
            return matParent.Column(nValue - 3);
        case 6:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case 7:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case 9:
            return dvkind::NormalizedCopy(m_vecStartPosition - m_vTarget);
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

bool CTargetNode::TurnBetween(const OrlVec3& vecFrom, const OrlVec3& vecTo, OrlMatrix3& matTurn)
{
    const float fAngle = AngleBetween(vecFrom, vecTo);
    if (fAngle <= c_fNoTurn)
    {
        return false;
    }
    OrlVec3 vecAxis = vecFrom.Cross(vecTo);
    if (vecAxis.LengthSquared() == 0.0f)
    {
        // Exactly opposite: a half turn about an axis across vecFrom keeps the frame a rotation.
        vecAxis = std::fabs(vecFrom.x) < 0.9f * vecFrom.Length() ? vecFrom.Cross(OrlVec3(1.0f, 0.0f, 0.0f))
                                                                 : vecFrom.Cross(OrlVec3(0.0f, 1.0f, 0.0f));
    }
    matTurn = OrlMatrix3::Rotation(dvkind::NormalizedCopy(vecAxis), fAngle);
    return true;
}

OrlVec3 CTargetNode::Point(const CSkinVertex* pVertex)
{
    const OrlVec3 a = m_mTargetFrame * AxisVector(RecordEnumeration(REC_POINT_AXIS));
    const OrlVec3 d = Direction(RecordEnumeration(REC_POINT_TOWARDS), pVertex);
    OrlMatrix3 matTurn;
    if (TurnBetween(a, d, matTurn))
    {
        m_mTargetFrame = matTurn * m_mTargetFrame;
    }
    return d;
}

void CTargetNode::Align(const CSkinVertex* pVertex, const OrlVec3& vecPointing)
{
    const OrlVec3 a = m_mTargetFrame * AxisVector(RecordEnumeration(REC_ALIGN_AXIS));
    const OrlVec3 w = Direction(RecordEnumeration(REC_ALIGN_WITH), pVertex);
    // The turns about p are built from p as a unit axis: surface tangents and binormals come as the ray
    // query interpolates them, shorter or longer than 1, and a turn about such an axis unnormalised would
    // scale and shear the frame that the children grow from.
    const OrlVec3 p = dvkind::NormalizedCopy(vecPointing);
    const OrlVec3 c2 = dvkind::NormalizedCopy(dvkind::NormalizedCopy(p.Cross(w)).Cross(p));
    const float fTheta = AngleBetween(a, c2);
    if (fTheta <= c_fNoTurn || p.LengthSquared() == 0.0f)
    {
        return;
    }
    const OrlMatrix3 R1 = OrlMatrix3::Rotation(p, fTheta);
    const OrlMatrix3 R2 = OrlMatrix3::Rotation(p, -fTheta);
    const float fTheta1 = AngleBetween(R1 * a, c2);
    const float fTheta2 = AngleBetween(R2 * a, c2);
    m_mTargetFrame = (fTheta2 > fTheta1 ? R1 : R2) * m_mTargetFrame;
}

void CTargetNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    // The point found last survives a pass that finds none: a locked target keeps it, and documents save it.
    const OrlVec3 vecPrevious = m_vTarget;
    m_vLaserEnd = OrlVec3(0.0f, 0.0f, 0.0f);
    m_mTargetFrame = OrlMatrix3(true);
    m_bTargetFound = false;
    m_eFrameMessage = static_cast<EMessage>(-2);
    m_eStyle = RecordEnumeration(REC_STYLE);
    CNode* pParent = GetNodeParent();
    if (m_eStyle == STYLE_DISABLED)
    {
        return;
    }
    if (pParent == nullptr || !FetchStartData(nullptr, nullptr))
    {
        m_eFrameMessage = c_eNoParent;
        return;
    }
    m_bValidPosition.store(true);
    const OrlVec3 P = m_vecStartPosition;
    const OrlVec3 Z = m_matStartOrientation.Column(2);
    CSkinVertex cVertex;
    const CSkinVertex* pVertex = nullptr;
    switch (m_eStyle)
    {
        case STYLE_LASER:
        {
            CNode* pWeld = SurfaceWeldParent(*pParent);
            if (pWeld == nullptr)
            {
                m_eFrameMessage = c_eNoSurface;
                return;
            }
            if (!pWeld->m_cRayCast.CastForWeld(P, Z, FLT_MAX, cVertex))
            {
                m_vLaserEnd = P + Z * (4.0f * pWeld->GetSize());
                m_eFrameMessage = c_eNoPoint;
                return;
            }
            m_vTarget = cVertex.m_vecPosition;
            pVertex = &cVertex;
            break;
        }
        case STYLE_CLOSEST_POINT:
        {
            CNode* pWeld = SurfaceWeldParent(*pParent);
            if (pWeld == nullptr)
            {
                m_eFrameMessage = c_eNoSurface;
                return;
            }
            OrlVec3 N;
            float fDistance = 0.0f;
            const int nTriangle = pWeld->m_cRayCast.ClosestPoint(P, N, fDistance);
            if (nTriangle < 0)
            {
                m_eFrameMessage = c_eNoPoint;
                return;
            }
            const OrlVec3 vecToward = N - P;
            // A point on the surface (within the rounding of the query) casts no ray of no length.
            const float fOnSurface = c_fOnSurface * std::max(1.0f, pWeld->GetSize());
            if (vecToward.Length() <= fOnSurface)
            {
                // On the surface already: the closest point is the target, with the surface's values there.
                m_vTarget = N;
                if (SurfaceAt(pWeld->m_cRayCast, nTriangle, N, 100.0f * fOnSurface, cVertex))
                {
                    pVertex = &cVertex;
                }
                break;
            }
            if (!pWeld->m_cRayCast.CastForWeld(P, dvkind::NormalizedCopy(vecToward), FLT_MAX, cVertex))
            {
                m_eFrameMessage = c_eNoPoint;
                return;
            }
            m_vTarget = cVertex.m_vecPosition;
            pVertex = &cVertex;
            break;
        }
        case STYLE_MANUAL:
            m_vTarget = P;
            m_mTargetFrame = m_matStartOrientation;
            break;
        case STYLE_LOCKED:
            m_vTarget = vecPrevious;
            break;
        default:
            return;
    }
    m_bTargetFound = true;
    const OrlVec3 d = Point(pVertex);
    Align(pVertex, d);
}

bool CTargetNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                     OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                     OrlMatrix3& matAttachmentFrame, float& /*fStartDistance*/,
                                     float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                     unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                                     bool /*bFlag*/)
{
    if (!m_bTargetFound || m_eStyle == STYLE_DISABLED)
    {
        return false;
    }
    vecPosition = m_vTarget;
    matOrientation = m_mTargetFrame;
    matAttachmentFrame = m_mTargetFrame;
    return true;
}

// --- Surface queries --------------------------------------------------------------------------------------

bool CTargetNode::RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex,
                                CSkinVertexExtra& cExtra, unsigned int uiSeedId, float fDistance,
                                SWeldHints* pHints, int& nIndex)
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr &&
           pParent->RayIntersects(cRay, fLodFraction, cVertex, cExtra, uiSeedId, fDistance, pHints, nIndex);
}

bool CTargetNode::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    CNode* pParent = GetNodeParent();
    CNode* pWeld = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    return pWeld != nullptr && pWeld->RayIntersectsReverse(cRay, cVertex, cExtra);
}

CNode* CTargetNode::GetWeldParent()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetWeldParent() : nullptr;
}

float CTargetNode::GetSize()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetSize() : 0.0f;
}

OrlVec3 CTargetNode::GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                                const OrlVec3& vecPosition)
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetVertexColorFromPosition(fPercent, nIndex, bFlag, vecPosition)
                              : OrlVec3(0.0f, 0.0f, 0.0f);
}

// --- Hand-drawn placement -----------------------------------------------------------------------------------

void CTargetNode::StubHandDrawn(const OrlVec3& vecStart, float fCurveFit, const OrlVec3& vecDirection)
{
    CNode::StubHandDrawn(vecStart, fCurveFit, vecDirection);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const OrlVec3 L = pApp != nullptr ? pApp->GetLookVector() : OrlVec3(0.0f, 0.0f, -1.0f);
    Select(true);
    m_vGizmoOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return;
    }
    // Just in front of the clicked surface, a tenth of the parent's size towards the viewer.
    const OrlVec3 A = vecStart - L * (pParent->GetSize() * 0.1f);
    const OrlVec3 Q = pParent->GetStartPosition();
    OrlMatrix3 M = pParent->m_matStartOrientation;
    M.Invert();
    const OrlVec3 vecLocal = M * (A - Q);
    // Every property is fetched before any is set: fetching one runs the node's pending calculation with
    // edits suppressed, which would drop the values set before it instead of making them the node's edits.
    constexpr ECommonOffsets c_aeAnchor[] = {COMMON_ANCHOR_X,      COMMON_ANCHOR_Y,      COMMON_ANCHOR_Z,
                                             COMMON_ANCHOR_AXIS_X, COMMON_ANCHOR_AXIS_Y, COMMON_ANCHOR_AXIS_Z,
                                             COMMON_ANCHOR_ANGLE};
    OrlProperty* apAnchor[std::size(c_aeAnchor)];
    std::transform(std::begin(c_aeAnchor), std::end(c_aeAnchor), apAnchor,
                   [this](ECommonOffsets eWhich) { return GetCommonProperty(eWhich); });
    // The Z axis along the view, as the parent's frame sees it.
    OrlMatrix3 R(true);
    TurnBetween(OrlVec3(0.0f, 0.0f, 1.0f), L, R);
    const OrlVec4 vecAxisAngle = (M * R).ConvertToAxisAngle();
    const double adValues[std::size(c_aeAnchor)] = {
        vecLocal.x, vecLocal.y, vecLocal.z, vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z, vecAxisAngle.w};
    for (std::size_t i = 0; i < std::size(c_aeAnchor); ++i)
    {
        if (apAnchor[i] != nullptr)
        {
            apAnchor[i]->SetAsDouble(adValues[i]);
        }
    }
    // Reading them back runs the calculation that records the values as the node's anchor edits.
    for (OrlProperty* pProperty : {apAnchor[0], apAnchor[3]})
    {
        if (pProperty != nullptr)
        {
            pProperty->GetAsDouble();
        }
    }
    MarkFrameAsDirty();
    // The tree window shows the node's anchor where the new values put it once the model has recomputed.
    ViewNotices().MarkAnchorsForUpdate();
}
