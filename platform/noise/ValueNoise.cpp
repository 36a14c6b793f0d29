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

// Multipliers of the lattice hash, one per axis and one for the seed.
constexpr uint32_t c_uiPrimeX = 0x8da6b343u;
constexpr uint32_t c_uiPrimeY = 0xd8163841u;
constexpr uint32_t c_uiPrimeZ = 0xcb1ab31fu;
constexpr uint32_t c_uiPrimeSeed = 0x9e3779b9u;

uint32_t Mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The pseudo-random lattice value in [-1, 1), exact in single precision, of a lattice point whose hash
// sum x * c_uiPrimeX + y * c_uiPrimeY + z * c_uiPrimeZ + seed * c_uiPrimeSeed is given.
float LatticeValue(uint32_t uiSum)
{
    return static_cast<float>(Mix(uiSum) >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Catmull-Rom interpolation between b (t = 0) and c (t = 1), with a and d the outer neighbours.
float Cubic(float a, float b, float c, float d, float t)
{
    return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

// One axis of a sample: the hash terms of the four lattice lines around a finite scaled coordinate (the
// cell's lower line is the second) and the offset in the cell. The hash sum is linear in the lattice
// coordinates, so a sample needs four products per axis instead of one per lattice point.
struct SAxis
{
    uint32_t m_auiTerms[4];
    float m_fOffset;
};

SAxis SplitAxis(float f, uint32_t uiPrime)
{
    f = std::clamp(f, -c_fCoordinateLimit, c_fCoordinateLimit);
    const float fFloor = std::floor(f);
    const int32_t iCell = static_cast<int32_t>(fFloor);
    SAxis sAxis;
    for (int i = 0; i < 4; ++i)
    {
        sAxis.m_auiTerms[i] = static_cast<uint32_t>(iCell - 1 + i) * uiPrime;
    }
    sAxis.m_fOffset = f - fFloor;
    return sAxis;
}

// The interpolation runs along x first, then y, then z, each cubic on the same four values in the same
// order as one point at a time; the four independent cubics of a step are written side by side so that
// the compiler can compute them together. The AVX2 build of the two samplers hashes eight lattice points
// per instruction; it uses no fused multiply-add, so both builds give the same values bit for bit.
__attribute__((target_clones("avx2", "default"))) float Sample2(uint32_t uiSeed, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    const SAxis sX = SplitAxis(x, c_uiPrimeX);
    SAxis sY = SplitAxis(y, c_uiPrimeY);
    for (uint32_t& uiTerm : sY.m_auiTerms)
    {
        uiTerm += uiSeed * c_uiPrimeSeed;
    }
    // The hash sums and the lattice values of x line i and y line j at 4 i + j.
    uint32_t auiXY[16];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            auiXY[4 * i + j] = sX.m_auiTerms[i] + sY.m_auiTerms[j];
        }
    }
    float afValues[16];
    for (int n = 0; n < 16; ++n)
    {
        afValues[n] = LatticeValue(auiXY[n]);
    }
    float afRows[4];
    for (int j = 0; j < 4; ++j)
    {
        afRows[j] = Cubic(afValues[j], afValues[4 + j], afValues[8 + j], afValues[12 + j], sX.m_fOffset);
    }
    return Cubic(afRows[0], afRows[1], afRows[2], afRows[3], sY.m_fOffset) *
           (1.0f / (c_fCubicBound * c_fCubicBound));
}

__attribute__((target_clones("avx2", "default"))) float Sample3(uint32_t uiSeed, float x, float y, float z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0.0f;
    const SAxis sX = SplitAxis(x, c_uiPrimeX);
    const SAxis sY = SplitAxis(y, c_uiPrimeY);
    SAxis sZ = SplitAxis(z, c_uiPrimeZ);
    for (uint32_t& uiTerm : sZ.m_auiTerms)
    {
        uiTerm += uiSeed * c_uiPrimeSeed;
    }
    // The hash sums of the sixteen (y line, z plane) pairs, y line j and z plane k at 4 j + k.
    uint32_t auiYZ[16];
    for (int j = 0; j < 4; ++j)
    {
        for (int k = 0; k < 4; ++k)
        {
            auiYZ[4 * j + k] = sY.m_auiTerms[j] + sZ.m_auiTerms[k];
        }
    }
    // afValues[i][4 j + k]: the lattice value at x line i, y line j and z plane k.
    float afValues[4][16];
    for (int i = 0; i < 4; ++i)
    {
        for (int n = 0; n < 16; ++n)
        {
            afValues[i][n] = LatticeValue(sX.m_auiTerms[i] + auiYZ[n]);
        }
    }
    // afRows[4 j + k]: the cubic along x on y line j of z plane k.
    float afRows[16];
    for (int n = 0; n < 16; ++n)
    {
        afRows[n] = Cubic(afValues[0][n], afValues[1][n], afValues[2][n], afValues[3][n], sX.m_fOffset);
    }
    float afPlanes[4];
    for (int k = 0; k < 4; ++k)
    {
        afPlanes[k] = Cubic(afRows[k], afRows[4 + k], afRows[8 + k], afRows[12 + k], sY.m_fOffset);
    }
    return Cubic(afPlanes[0], afPlanes[1], afPlanes[2], afPlanes[3], sZ.m_fOffset) *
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
