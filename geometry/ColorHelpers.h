#pragma once
// Colour-space conversions of the export's texture preparation, and the vector-times-matrix product of
// the CPU wind evaluation. Pure single-precision functions, safe on any thread.
//
// Hue is in turns: 0 and 1 red, 1/3 green, 2/3 blue. Inputs are not clamped.

#include "framework/OrlVector.h"

#include <cstdint>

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

// Every colour byte b as the float b / 255.0f, the division done once per byte (while compiling: the
// same correctly rounded quotient), for the per-vertex colour blends that would divide each corner's
// bytes again.
struct SByteUnits
{
    float m_afUnit[256];
};
constexpr SByteUnits MakeByteUnits()
{
    SByteUnits sUnits{};
    for (int i = 0; i < 256; ++i)
    {
        sUnits.m_afUnit[i] = static_cast<float>(i) / 255.0f;
    }
    return sUnits;
}
inline constexpr SByteUnits c_sByteUnits = MakeByteUnits();
// static_cast<float>(ucByte) / 255.0f, bit for bit.
inline float ByteToUnit(std::uint8_t ucByte)
{
    return c_sByteUnits.m_afUnit[ucByte];
}
