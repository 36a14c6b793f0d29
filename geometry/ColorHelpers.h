#pragma once
// Colour-space conversions of the export's texture preparation, and the vector-times-matrix product of
// the CPU wind evaluation. Pure single-precision functions, safe on any thread.
//
// Hue is in turns: 0 and 1 red, 1/3 green, 2/3 blue. Inputs are not clamped.

#include "framework/OrlVector.h"

// (red, green, blue) to (hue, saturation, value).
OrlVec3 RGBtoHSV(const OrlVec3& vecRgb);
// (hue, saturation, value) to (red, green, blue); the hue wraps into [0, 1).
OrlVec3 HSVtoRGB(const OrlVec3& vecHsv);

// A 3x3 matrix stored column by column (element [c][r] is row r of column c).
struct SFloat3x3
{
    float m[3][3];
};

// The row vector v times M: component i is v dotted with column i of M.
OrlVec3 dv_float3_x_float3x3(const OrlVec3& v, const SFloat3x3& M);
