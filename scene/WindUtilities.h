#pragma once
// The small functions that the CPU wind evaluation shares with the wind shaders: unpacking of the
// packed per-vertex wind values, the two noises and the axis-angle rotation matrix. Pure functions of
// their arguments, single precision, safe on any thread.

#include "framework/OrlVector.h"
#include "geometry/ColorHelpers.h"

#include <xmmintrin.h>

#include <cmath>

// The permutation step of the simplex noise, per component: p = (34 x + 1) x, p - floor(p / 289) 289.
OrlVec4 VfxUtil_Permute(const OrlVec4& x);
// A unit direction packed into one float: 2 (fract(0.01 x) - 0.5), 2 (fract(x) - 0.5),
// 2 (fract(100 x) - 0.5), the scaled values taken in double precision, normalised (zero stays zero).
OrlVec3 VfxUtil_UnpackNormalizedFloat(float x);
// A vector packed into one float: length floor(x) / 10 and two angles from the fraction.
OrlVec3 VfxUtil_UnpackVector(float x);
// Cheap value noise of a point in [0, 1): hashed lattice values blended smoothly across the cell.
float VfxUtil_FastNoise(const OrlVec3& p);
// Three-dimensional simplex noise mapped to about [0, 1] (0.5 + 21 times the corner sum). The
// permutations and corner gradients come from tables built on the first call; the results are those of
// computing them on the spot, bit for bit.
float VfxUtil_SimplexNoise(const OrlVec3& p);
// The simplex noise of four points at once, one point per lane (x, y and z of each in vecX, vecY, vecZ):
// each lane has the bits of VfxUtil_SimplexNoise of its point.
__m128 VfxUtil_SimplexNoise4(__m128 vecX, __m128 vecY, __m128 vecZ);
// The small matrix helpers are inline: a point of the CPU wind builds up to a dozen rotations.

// The rotation by fAngle (radians) about the axis (x, y, z), not normalised, stored column by column:
// turning a row vector v by v * M is right-handed about a unit axis.
inline SFloat3x3 WindUtil_RotationMatrix(float x, float y, float z, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float t = 1.0f - c;
    SFloat3x3 M{{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                 {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                 {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
    return M;
}

inline SFloat3x3 WindUtil_RotationMatrix(const OrlVec3& vecAxis, float fAngle)
{
    return WindUtil_RotationMatrix(vecAxis.x, vecAxis.y, vecAxis.z, fAngle);
}

// A x B, column by column: v * (A x B) = (v * A) * B, the left factor acting first.
inline SFloat3x3 WindUtil_Multiply(const SFloat3x3& A, const SFloat3x3& B)
{
    SFloat3x3 C{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            C.m[c][r] = A.m[0][r] * B.m[c][0] + A.m[1][r] * B.m[c][1] + A.m[2][r] * B.m[c][2];
    return C;
}

// The row vector v turned by M (v * M), as geometry/ColorHelpers' dv_float3_x_float3x3.
inline OrlVec3 WindUtil_Times(const OrlVec3& v, const SFloat3x3& M)
{
    return OrlVec3(v.x * M.m[0][0] + v.y * M.m[0][1] + v.z * M.m[0][2],
                   v.x * M.m[1][0] + v.y * M.m[1][1] + v.z * M.m[1][2],
                   v.x * M.m[2][0] + v.y * M.m[2][1] + v.z * M.m[2][2]);
}

// M applied to the column vector v.
inline OrlVec3 WindUtil_Apply(const SFloat3x3& M, const OrlVec3& v)
{
    return OrlVec3(M.m[0][0] * v.x + M.m[1][0] * v.y + M.m[2][0] * v.z,
                   M.m[0][1] * v.x + M.m[1][1] * v.y + M.m[2][1] * v.z,
                   M.m[0][2] * v.x + M.m[1][2] * v.y + M.m[2][2] * v.z);
}

inline SFloat3x3 WindUtil_Identity()
{
    return SFloat3x3{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}
