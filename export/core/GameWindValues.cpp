#include "export/core/GameWindValues.h"

#include "framework/OrlMatrix.h"

#include <cmath>

namespace
{
// floor, leaving a value of 2^23 or more in magnitude (already whole) as it is.
float Floor(float f)
{
    return std::fabs(f) >= 8388608.0f ? f : std::floor(f);
}

// The direction in export axes, normalised before and after.
OrlVec3 ExportDirection(OrlVec3 vec, const OrlMatrix3& mtxExport)
{
    vec.Normalize();
    OrlVec3 vecOut = mtxExport * vec;
    vecOut.Normalize();
    return vecOut;
}

// x minus x truncated toward zero: the fraction with the sign of x.
double Fraction(double x)
{
    return x - std::trunc(x);
}
} // namespace

float PackNormalizedFloatSDK(const OrlVec3& vec)
{
    const float a = Floor(16.0f * (vec.x * 0.5f + 0.5f));
    const float b = Floor(15.0f * (vec.y * 0.5f + 0.5f));
    const float c = Floor(15.0f * (vec.z * 0.5f + 0.5f));
    return (b * 0.0625f + a) + c * 0.00390625f;
}

float LegacyWindBranchDirection(float fW1, const OrlMatrix3& mtxExport)
{
    const double t = fW1;
    const OrlVec3 vecDirection((static_cast<float>(Fraction(0.01 * t)) - 0.5f) * 2.0f,
                               (static_cast<float>(Fraction(t)) - 0.5f) * 2.0f,
                               (static_cast<float>(Fraction(100.0 * t)) - 0.5f) * 2.0f);
    return PackNormalizedFloatSDK(ExportDirection(vecDirection, mtxExport));
}

OrlVec3 LegacyWindNonBranch(const float* w, int nGeometryType, const OrlMatrix3& mtxExport)
{
    switch (nGeometryType)
    {
        case 4:
        case 5:
            return OrlVec3(w[9],
                           PackNormalizedFloatSDK(ExportDirection(OrlVec3(w[10], w[11], w[12]), mtxExport)),
                           PackNormalizedFloatSDK(ExportDirection(OrlVec3(w[13], w[14], w[15]), mtxExport)));
        case 3:
            return OrlVec3(PackNormalizedFloatSDK(ExportDirection(OrlVec3(w[4], w[5], w[6]), mtxExport)),
                           w[7], w[8]);
        default:
            return OrlVec3(0.0f, 0.0f, 0.0f);
    }
}
