#pragma once
// The turn that carries a frame's direction vecFrom onto vecTo: the frame is pre-multiplied by the
// rotation by the angle between them about their normalised cross product and made orthonormal again;
// a turn of 0.0001 degrees or less, or one without an axis, leaves the frame as it is. Inline, so that
// a walk from point to point keeps its frame in registers; the spine and the sub-division node turn
// their frames through it alike.

#include "framework/OrlMatrix.h"
#include "framework/OrlOrthoNormalize.h"

namespace dvkind
{
inline void TurnFrameOnto(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    const float fAngle = vecFrom.AngleTo(vecTo);
    if (!(fAngle > 0.0001f))
    {
        return;
    }
    OrlVec3 vecAxis = vecFrom.Cross(vecTo);
    vecAxis.Normalize();
    if (vecAxis.LengthSquared() == 0.0f)
    {
        return;
    }
    matFrame = OrlMatrix3::Rotation(vecAxis, fAngle) * matFrame;
    OrthoNormalizeColumns(matFrame.m_afData, 3);
}
} // namespace dvkind
