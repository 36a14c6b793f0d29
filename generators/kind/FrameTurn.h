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
// The sums of FrameAxisZ's product in full: each row's zero terms added to its column-2 value.
__attribute__((noinline)) inline OrlVec3 FrameAxisZSums(float fX, float fY, float fZ, float fColumnX,
                                                        float fColumnY, float fColumnZ)
{
    return OrlVec3(fX + fColumnX, fY + fColumnY, fZ + fColumnZ);
}

// matFrame * OrlVec3::kUnitZ, the same bits, without the walk's next step waiting on the sums of the
// zero terms: a row's m[r] * 0 + m[r + 3] * 0 is a zero exactly when both values are finite, and a zero
// added to a value that is not zero leaves that value as it is. A zero in column 2 (whose sign the sum
// decides) or a value that is not finite in columns 0 and 1 takes the product's own sums.
inline OrlVec3 FrameAxisZ(const OrlMatrix3& matFrame)
{
    const float* m = matFrame.m_afData;
    const float fX = m[0] * 0.0f + m[3] * 0.0f;
    const float fY = m[1] * 0.0f + m[4] * 0.0f;
    const float fZ = m[2] * 0.0f + m[5] * 0.0f;
    if (__builtin_expect(
            fX == 0.0f && fY == 0.0f && fZ == 0.0f && m[6] != 0.0f && m[7] != 0.0f && m[8] != 0.0f, 1))
    {
        return OrlVec3(m[6], m[7], m[8]);
    }
    return FrameAxisZSums(fX, fY, fZ, m[6], m[7], m[8]);
}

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
