#include "generators/base/CBaseNode.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNodeHost.h"

// The frame pass: the base placed on its ray hit and turned by its orientation rules.

using dvkind::Normalized;

namespace
{
// Turns of 0.001 degrees or less are not made.
constexpr float c_fSmallestTurn = 0.001f;

// A right-handed turn of fDegrees about vecAxis (normalised here; a zero axis stays zero).
OrlMatrix3 Turn(const OrlVec3& vecAxis, float fDegrees)
{
    return OrlMatrix3::Rotation(Normalized(vecAxis), fDegrees);
}

} // namespace

void CBaseNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_sRayHit.m_vecHitPoint = OrlVec3(0.0f, 0.0f, 0.0f);
    m_sRayHit.m_vecNormal = OrlVec3::kUnitZ;
    m_sRayHit.m_vecBinormal = OrlVec3::kUnitY;
    m_sRayHit.m_vecTangent = OrlVec3::kUnitX;
    m_sRayHit.m_vecFaceNormal = OrlVec3::kUnitZ;
    m_sRayHit.m_pHitNode = nullptr;

    // Without a record, or with one that holds no hit, the position stays invalid (also when a node
    // without a ray index found a start on its parent).
    if (!FetchStartData(nullptr, nullptr) || m_pGenerator == nullptr ||
        !GetHost()->GetRayPlacedHit(m_nRayPlacementIndex, m_sRayHit) || !m_sRayHit.m_bHit)
    {
        m_bValidPosition.store(false);
        return;
    }
    const OrlVec3 vecPointed = Point(m_matStartOrientation, RecordValue(REC_POINT_AXIS),
                                     TargetVector(RecordValue(REC_POINT_TOWARDS), m_sRayHit));
    Align(m_matStartOrientation, RecordValue(REC_ALIGN_AXIS), vecPointed,
          TargetVector(RecordValue(REC_ALIGN_WITH), m_sRayHit));
    m_matAttachmentFrame = m_matStartOrientation;
}

OrlVec3 CBaseNode::AxisVector(int nAxis)
{
    switch (nAxis)
    {
        case AXIS_X:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case AXIS_Y:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case AXIS_NEG_X:
            return OrlVec3(-1.0f, 0.0f, 0.0f);
        case AXIS_NEG_Y:
            return OrlVec3(0.0f, -1.0f, 0.0f);
        case AXIS_NEG_Z:
            return OrlVec3(0.0f, 0.0f, -1.0f);
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

OrlVec3 CBaseNode::TargetVector(int nTarget, const SRayHitLocation& sHit)
{
    const OrlMatrix3 matObject =
        sHit.m_pHitNode != nullptr ? sHit.m_pHitNode->m_matStartOrientation : OrlMatrix3(true);
    switch (nTarget)
    {
        case TARGET_NORMAL:
            return sHit.m_vecNormal;
        case TARGET_TANGENT:
            return sHit.m_vecTangent;
        case TARGET_BINORMAL:
            return sHit.m_vecBinormal;
        case TARGET_OBJECT_X:
            return matObject.Column(0);
        case TARGET_OBJECT_Y:
            return matObject.Column(1);
        case TARGET_OBJECT_Z:
            return matObject.Column(2);
        case TARGET_WORLD_X:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case TARGET_WORLD_Y:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case TARGET_PROJECTOR_RAY:
            return Normalized(sHit.m_vecRayDirection);
        case TARGET_REFLECTION:
        case TARGET_REFLECTION_RIGHT:
        {
            const OrlVec3 vecRay = Normalized(sHit.m_vecRayDirection);
            const OrlVec3& vecNormal = sHit.m_vecNormal;
            const OrlVec3 vecReflection = Normalized(vecRay - vecNormal * (2.0f * vecNormal.Dot(vecRay)));
            return nTarget == TARGET_REFLECTION ? vecReflection : Normalized(vecNormal.Cross(vecReflection));
        }
        case TARGET_FACE_NORMAL:
            return Normalized(sHit.m_vecFaceNormal);
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

OrlVec3 CBaseNode::Point(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecTarget)
{
    const OrlVec3 vecAxis = matFrame * AxisVector(nAxis);
    const float fDegrees = vecAxis.AngleTo(vecTarget);
    if (fDegrees <= c_fSmallestTurn)
    {
        return vecTarget;
    }
    OrlVec3 vecTurnAxis = vecAxis.Cross(vecTarget);
    if (vecTurnAxis.LengthSquared() == 0.0f)
    {
        // The axis points exactly away from the target: half a turn about an axis perpendicular to it
        // keeps the frame a rotation (the cross product gives no axis).
        vecTurnAxis = vecAxis.Cross(OrlVec3::kUnitX);
        if (vecTurnAxis.LengthSquared() < 1e-6f * vecAxis.LengthSquared())
        {
            vecTurnAxis = vecAxis.Cross(OrlVec3::kUnitY);
        }
    }
    matFrame.MultiplyLeft(Turn(vecTurnAxis, fDegrees));
    return vecTarget;
}

void CBaseNode::Align(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecPointed, const OrlVec3& vecTarget)
{
    const OrlVec3 vecAxis = matFrame * AxisVector(nAxis);
    const OrlVec3 vecPerpendicular = Normalized(vecPointed.Cross(vecTarget));
    const OrlVec3 vecInPlane = Normalized(vecPerpendicular.Cross(vecPointed));
    const float fDegrees = vecAxis.AngleTo(vecInPlane);
    if (fDegrees <= c_fSmallestTurn)
    {
        return;
    }
    const OrlMatrix3 matPlus = Turn(vecPointed, fDegrees);
    const OrlMatrix3 matMinus = Turn(vecPointed, -fDegrees);
    const float fLeftPlus = (matPlus * vecAxis).AngleTo(vecInPlane);
    const float fLeftMinus = (matMinus * vecAxis).AngleTo(vecInPlane);
    matFrame.MultiplyLeft(fLeftMinus > fLeftPlus ? matPlus : matMinus);
}
