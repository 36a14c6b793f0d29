#include "geometry/ColorHelpers.h"

#include <algorithm>
#include <cmath>

OrlVec3 RGBtoHSV(const OrlVec3& c)
{
    const float r = c.x;
    const float g = c.y;
    const float b = c.z;
    const float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    if (d == 0.0f)
        return OrlVec3(0.0f, 0.0f, v);
    const float s = d / v;
    const float dR = ((v - r) / 6.0f + d / 2.0f) / d;
    const float dG = ((v - g) / 6.0f + d / 2.0f) / d;
    const float dB = ((v - b) / 6.0f + d / 2.0f) / d;
    float h = 0.0f;
    if (r == v)
        h = dB - dG;
    else if (g == v)
        h = 1.0f / 3.0f + dR - dB;
    else if (b == v)
        h = 2.0f / 3.0f + dG - dR;
    else
        return OrlVec3(0.0f, s, v);
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
    return OrlVec3(h, s, v);
}

OrlVec3 HSVtoRGB(const OrlVec3& c)
{
    const float h = c.x;
    const float s = c.y;
    const float v = c.z;
    const float fFloor = std::floor(h);
    const float fWrapped = fFloor == h ? 0.0f : h - fFloor;
    const float x = 6.0f * fWrapped;
    const float fChroma = s * v;
    const float m = v - fChroma;
    if (s == 0.0f)
        return OrlVec3(m, m, m);
    const float f = std::fmod(x, 2.0f);
    const float X = (1.0f - std::fabs(f - 1.0f)) * fChroma;
    OrlVec3 rgb;
    switch (static_cast<int>(x))
    {
        case 0:
            rgb = OrlVec3(fChroma, X, 0.0f);
            break;
        case 1:
            rgb = OrlVec3(X, fChroma, 0.0f);
            break;
        case 2:
            rgb = OrlVec3(0.0f, fChroma, X);
            break;
        case 3:
            rgb = OrlVec3(0.0f, X, fChroma);
            break;
        case 4:
            rgb = OrlVec3(X, 0.0f, fChroma);
            break;
        default:
            rgb = OrlVec3(fChroma, 0.0f, X);
            break;
    }
    return OrlVec3(rgb.x + m, rgb.y + m, rgb.z + m);
}

OrlVec3 dv_float3_x_float3x3(const OrlVec3& v, const SFloat3x3& M)
{
    OrlVec3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = v.x * M.m[i][0] + v.y * M.m[i][1] + v.z * M.m[i][2];
    return r;
}
