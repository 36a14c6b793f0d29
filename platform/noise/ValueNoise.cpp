#include "platform/noise/ValueNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The largest sum of the magnitudes of the four Catmull-Rom weights (at t = 0.5); dividing by it per
// dimension keeps the interpolated field within [-1, 1].
constexpr float c_fCubicBound = 1.25f;
// Scaled coordinates are clamped to this magnitude so that lattice indices fit in 32 bits.
constexpr float c_fCoordinateLimit = 1073741824.0f;

uint32_t Mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// A pseudo-random lattice value in [-1, 1), exact in single precision.
float LatticeValue(uint32_t uiSeed, int32_t x, int32_t y, int32_t z)
{
    const uint32_t h = Mix(static_cast<uint32_t>(x) * 0x8da6b343u + static_cast<uint32_t>(y) * 0xd8163841u +
                           static_cast<uint32_t>(z) * 0xcb1ab31fu + uiSeed * 0x9e3779b9u);
    return static_cast<float>(h >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Catmull-Rom interpolation between b (t = 0) and c (t = 1), with a and d the outer neighbours.
float Cubic(float a, float b, float c, float d, float t)
{
    return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

// Splits a scaled coordinate into its lattice cell and the offset in it; false when not finite.
bool Split(float f, int32_t& iCell, float& fOffset)
{
    if (!std::isfinite(f))
        return false;
    f = std::clamp(f, -c_fCoordinateLimit, c_fCoordinateLimit);
    const float fFloor = std::floor(f);
    iCell = static_cast<int32_t>(fFloor);
    fOffset = f - fFloor;
    return true;
}

float Sample2(uint32_t uiSeed, float x, float y)
{
    int32_t ix = 0, iy = 0;
    float tx = 0.0f, ty = 0.0f;
    if (!Split(x, ix, tx) || !Split(y, iy, ty))
        return 0.0f;
    float afRows[4];
    for (int j = 0; j < 4; ++j)
    {
        const int32_t yj = iy - 1 + j;
        afRows[j] = Cubic(LatticeValue(uiSeed, ix - 1, yj, 0), LatticeValue(uiSeed, ix, yj, 0),
                          LatticeValue(uiSeed, ix + 1, yj, 0), LatticeValue(uiSeed, ix + 2, yj, 0), tx);
    }
    return Cubic(afRows[0], afRows[1], afRows[2], afRows[3], ty) * (1.0f / (c_fCubicBound * c_fCubicBound));
}

float Sample3(uint32_t uiSeed, float x, float y, float z)
{
    int32_t ix = 0, iy = 0, iz = 0;
    float tx = 0.0f, ty = 0.0f, tz = 0.0f;
    if (!Split(x, ix, tx) || !Split(y, iy, ty) || !Split(z, iz, tz))
        return 0.0f;
    float afPlanes[4];
    for (int k = 0; k < 4; ++k)
    {
        const int32_t zk = iz - 1 + k;
        float afRows[4];
        for (int j = 0; j < 4; ++j)
        {
            const int32_t yj = iy - 1 + j;
            afRows[j] = Cubic(LatticeValue(uiSeed, ix - 1, yj, zk), LatticeValue(uiSeed, ix, yj, zk),
                              LatticeValue(uiSeed, ix + 1, yj, zk), LatticeValue(uiSeed, ix + 2, yj, zk), tx);
        }
        afPlanes[k] = Cubic(afRows[0], afRows[1], afRows[2], afRows[3], ty);
    }
    return Cubic(afPlanes[0], afPlanes[1], afPlanes[2], afPlanes[3], tz) *
           (1.0f / (c_fCubicBound * c_fCubicBound * c_fCubicBound));
}

// Sums fnSample(frequency, seed) over the configured octaves; each octave has its own seed.
template <class Sampler>
float Fractal(const CValueNoise& cNoise, Sampler fnSample)
{
    const uint32_t uiSeed = static_cast<uint32_t>(cNoise.GetSeed());
    float fResult = 0.0f;
    if (cNoise.GetFractal() == CValueNoise::EFractal::None)
    {
        fResult = fnSample(cNoise.GetFrequency(), uiSeed);
    }
    else
    {
        float fAmplitude = 1.0f;
        float fFrequency = cNoise.GetFrequency();
        for (int i = 0; i < cNoise.GetOctaves(); ++i)
        {
            fResult += fAmplitude * fnSample(fFrequency, uiSeed + static_cast<uint32_t>(i));
            fAmplitude *= cNoise.GetGain();
            fFrequency *= cNoise.GetLacunarity();
        }
        fResult *= cNoise.GetFractalBounding();
    }
    // Settings such as a NaN gain give no number; rounding may step a hair past the bound.
    if (std::isnan(fResult))
        return 0.0f;
    return std::clamp(fResult, -1.0f, 1.0f);
}
} // namespace

void CValueNoise::SetOctaves(int nOctaves)
{
    m_nOctaves = std::clamp(nOctaves, 0, c_nMaxOctaves);
}

float CValueNoise::GetFractalBounding() const
{
    if (m_eFractal == EFractal::None || m_nOctaves < 2)
        return 1.0f;
    const float fGain = std::fabs(m_fGain);
    float fAmplitude = 1.0f;
    float fSum = 0.0f;
    for (int i = 0; i < m_nOctaves; ++i)
    {
        fSum += fAmplitude;
        fAmplitude *= fGain;
    }
    return 1.0f / fSum;
}

float CValueNoise::GetNoise(float x, float y) const
{
    return Fractal(*this, [x, y](float fFrequency, uint32_t uiSeed)
                   { return Sample2(uiSeed, x * fFrequency, y * fFrequency); });
}

float CValueNoise::GetNoise(float x, float y, float z) const
{
    return Fractal(*this, [x, y, z](float fFrequency, uint32_t uiSeed)
                   { return Sample3(uiSeed, x * fFrequency, y * fFrequency, z * fFrequency); });
}
