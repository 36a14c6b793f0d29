#pragma once
// The small functions that the CPU wind evaluation shares with the wind shaders: unpacking of the
// packed per-vertex wind values, the two noises and the axis-angle rotation matrix. Pure functions of
// their arguments, single precision, safe on any thread.

#include "framework/OrlVector.h"
#include "geometry/ColorHelpers.h"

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
// The rotation by fAngle (radians) about the axis (x, y, z), not normalised, stored column by column:
// turning a row vector v by v * M is right-handed about a unit axis.
SFloat3x3 WindUtil_RotationMatrix(float x, float y, float z, float fAngle);

// A x B, column by column: v * (A x B) = (v * A) * B, the left factor acting first.
SFloat3x3 WindUtil_Multiply(const SFloat3x3& A, const SFloat3x3& B);
// M applied to the column vector v.
OrlVec3 WindUtil_Apply(const SFloat3x3& M, const OrlVec3& v);
SFloat3x3 WindUtil_Identity();
