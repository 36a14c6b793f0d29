#include "platform/noise/ValueNoise.h"

#include "platform/noise/ValueNoiseKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// The last axis of a sample, which carries the seed's hash term as well.
SAxis SplitSeededAxis(float f, uint32_t uiPrime, uint32_t uiSeed)
{
    SAxis sAxis = SplitAxis(f, uiPrime);
    for (uint32_t& uiTerm : sAxis.m_auiTerms)
    {
        uiTerm += uiSeed * c_uiPrimeSeed;
    }
    return sAxis;
}

// The hash sums of line i of sA and line j of sB, at 4 i + j.
void PairSums(const SAxis& sA, const SAxis& sB, uint32_t auiSums[16])
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            auiSums[4 * i + j] = sA.m_auiTerms[i] + sB.m_auiTerms[j];
        }
    }
}

// The plain samplers, which define the values. The interpolation runs along x first, then y, then z, each
// cubic on the four lattice lines in order.
float Sample2(uint32_t uiSeed, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    const SAxis sX = SplitAxis(x, c_uiPrimeX);
    const SAxis sY = SplitSeededAxis(y, c_uiPrimeY, uiSeed);
    // The hash sums and the lattice values of x line i and y line j at 4 i + j.
    uint32_t auiXY[16];
    PairSums(sX, sY, auiXY);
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

float Sample3(uint32_t uiSeed, float x, float y, float z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0.0f;
    const SAxis sX = SplitAxis(x, c_uiPrimeX);
    const SAxis sY = SplitAxis(y, c_uiPrimeY);
    const SAxis sZ = SplitSeededAxis(z, c_uiPrimeZ, uiSeed);
    // The hash sums of the sixteen (y line, z plane) pairs, y line j and z plane k at 4 j + k.
    uint32_t auiYZ[16];
    PairSums(sY, sZ, auiYZ);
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

// The AVX2 samplers compute the same sums, hashes and cubics in the same order, eight lattice points or
// cubics per instruction. The hash sum of a lattice point is the sum at the cell's lower corner plus a
// constant of the point's place in the 4 x 4 (x 4) block, so one multiplication per axis and one addition
// per eight points give all sums. There is no fused multiply-add (the build turns contraction off), so
// each product and sum rounds as in the plain samplers and the values agree bit for bit.
constexpr uint32_t Offset(int i, int j, int k)
{
    return static_cast<uint32_t>(i - 1) * c_uiPrimeX + static_cast<uint32_t>(j - 1) * c_uiPrimeY +
           static_cast<uint32_t>(k - 1) * c_uiPrimeZ;
}

// The offsets of the 64 points of a 3D block, eight per row: row 2 i + h holds x line i and, at lane l, y line
// j and z plane k with 4 j + k = 8 h + l, as the plain sampler's afValues[i].
struct SOffsets3
{
    alignas(32) uint32_t m_auiValues[8][8];
    constexpr SOffsets3() : m_auiValues()
    {
        for (int m = 0; m < 8; ++m)
        {
            for (int l = 0; l < 8; ++l)
            {
                const int n = 8 * (m % 2) + l;
                m_auiValues[m][l] = Offset(m / 2, n / 4, n % 4);
            }
        }
    }
};
constexpr SOffsets3 c_sOffsets3;

// The offsets of the 16 points of a 2D block: x line i and y line j at 4 i + j, as the plain sampler's
// auiXY.
struct SOffsets2
{
    alignas(32) uint32_t m_auiValues[16];
    constexpr SOffsets2() : m_auiValues()
    {
        for (int n = 0; n < 16; ++n)
        {
            m_auiValues[n] = Offset(n / 4, n % 4, 1);
        }
    }
};
constexpr SOffsets2 c_sOffsets2;

// The lattice values of the eight points whose hash sums are vBase plus the offsets at puiOffsets.
__attribute__((target("avx2"), always_inline)) inline __m256 LatticeValues8(__m256i vBase,
                                                                            const uint32_t* puiOffsets)
{
    __m256i h = _mm256_add_epi32(vBase, _mm256_load_si256(reinterpret_cast<const __m256i*>(puiOffsets)));
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 16));
    h = _mm256_mullo_epi32(h, _mm256_set1_epi32(static_cast<int>(0x7feb352du)));
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
    h = _mm256_mullo_epi32(h, _mm256_set1_epi32(static_cast<int>(0x846ca68bu)));
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 16));
    // Below 2^24, so the signed conversion is exact.
    const __m256 f = _mm256_cvtepi32_ps(_mm256_srli_epi32(h, 8));
    return _mm256_sub_ps(_mm256_mul_ps(f, _mm256_set1_ps(1.0f / 8388608.0f)), _mm256_set1_ps(1.0f));
}

// Cubic on eight and four lanes, term by term as the scalar one; fHalfT is 0.5f * t.
__attribute__((target("avx2"), always_inline)) inline __m256 Cubic8(__m256 a, __m256 b, __m256 c, __m256 d,
                                                                    __m256 t, __m256 fHalfT)
{
    const __m256 vInner =
        _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(3.0f), _mm256_sub_ps(b, c)), d), a);
    const __m256 vMiddle =
        _mm256_add_ps(_mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), a),
                                                                _mm256_mul_ps(_mm256_set1_ps(5.0f), b)),
                                                  _mm256_mul_ps(_mm256_set1_ps(4.0f), c)),
                                    d),
                      _mm256_mul_ps(t, vInner));
    const __m256 vOuter = _mm256_add_ps(_mm256_sub_ps(c, a), _mm256_mul_ps(t, vMiddle));
    return _mm256_add_ps(b, _mm256_mul_ps(fHalfT, vOuter));
}

// The cubics of eight points whose four values each stand in the pair rows afPairs[0 .. 3] (two points to
// a row, the first one's in the low half), at their offsets vT: the rows transposed, so that lane l holds
// point 0, 2, 4, 6, 1, 3, 5, 7 (vT in that order too).
__attribute__((target("avx2"), always_inline)) inline __m256 CubicOfPairs8(const float (*afPairs)[8],
                                                                           __m256 vT)
{
    const __m256 vPairs0 = _mm256_load_ps(afPairs[0]);
    const __m256 vPairs1 = _mm256_load_ps(afPairs[1]);
    const __m256 vPairs2 = _mm256_load_ps(afPairs[2]);
    const __m256 vPairs3 = _mm256_load_ps(afPairs[3]);
    const __m256 vT0 = _mm256_unpacklo_ps(vPairs0, vPairs1);
    const __m256 vT1 = _mm256_unpackhi_ps(vPairs0, vPairs1);
    const __m256 vT2 = _mm256_unpacklo_ps(vPairs2, vPairs3);
    const __m256 vT3 = _mm256_unpackhi_ps(vPairs2, vPairs3);
    return Cubic8(_mm256_shuffle_ps(vT0, vT2, 0x44), _mm256_shuffle_ps(vT0, vT2, 0xee),
                  _mm256_shuffle_ps(vT1, vT3, 0x44), _mm256_shuffle_ps(vT1, vT3, 0xee), vT,
                  _mm256_mul_ps(_mm256_set1_ps(0.5f), vT));
}

__attribute__((target("avx2"), always_inline)) inline __m128 Cubic4(__m128 a, __m128 b, __m128 c, __m128 d,
                                                                    __m128 t, __m128 fHalfT)
{
    const __m128 vInner = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(3.0f), _mm_sub_ps(b, c)), d), a);
    const __m128 vMiddle = _mm_add_ps(
        _mm_sub_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), a), _mm_mul_ps(_mm_set1_ps(5.0f), b)),
                              _mm_mul_ps(_mm_set1_ps(4.0f), c)),
                   d),
        _mm_mul_ps(t, vInner));
    const __m128 vOuter = _mm_add_ps(_mm_sub_ps(c, a), _mm_mul_ps(t, vMiddle));
    return _mm_add_ps(b, _mm_mul_ps(fHalfT, vOuter));
}

// The clamped coordinates of the lanes of v, their floors and offsets, and the hash sum at the cell's lower
// corner: lane i of vPrimes times the floor of lane i, summed, with the seed in the last lane. False if a
// lane is not finite (the unused lanes hold 0).
__attribute__((target("avx2"), always_inline)) inline bool
SplitCell(__m128 v, uint32_t uiSeed, int nSeedLane, __m128i vPrimes, __m128& vOffset, __m256i& vBase)
{
    const __m128 vAbs = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    if (_mm_movemask_ps(_mm_cmplt_ps(vAbs, _mm_set1_ps(std::numeric_limits<float>::infinity()))) != 15)
        return false;
    const __m128 vClamped =
        _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-c_fCoordinateLimit)), _mm_set1_ps(c_fCoordinateLimit));
    const __m128 vFloor = _mm_floor_ps(vClamped);
    vOffset = _mm_sub_ps(vClamped, vFloor);
    __m128i vCell = _mm_cvttps_epi32(vFloor);
    vCell = nSeedLane == 2 ? _mm_insert_epi32(vCell, static_cast<int>(uiSeed), 2)
                           : _mm_insert_epi32(vCell, static_cast<int>(uiSeed), 3);
    __m128i vSum = _mm_mullo_epi32(vCell, vPrimes);
    vSum = _mm_add_epi32(vSum, _mm_shuffle_epi32(vSum, _MM_SHUFFLE(1, 0, 3, 2)));
    vSum = _mm_add_epi32(vSum, _mm_shuffle_epi32(vSum, _MM_SHUFFLE(2, 3, 0, 1)));
    vBase = _mm256_broadcastd_epi32(vSum);
    return true;
}

__attribute__((target("avx2"), always_inline)) inline float Sample2Avx2Inline(uint32_t uiSeed, float x,
                                                                              float y)
{
    __m128 vOffset;
    __m256i vBase;
    if (!SplitCell(_mm_setr_ps(x, y, 0.0f, 0.0f), uiSeed, 2,
                   _mm_setr_epi32(static_cast<int>(c_uiPrimeX), static_cast<int>(c_uiPrimeY),
                                  static_cast<int>(c_uiPrimeSeed), 0),
                   vOffset, vBase))
        return 0.0f;
    const float fX = _mm_cvtss_f32(vOffset);
    const float fY = _mm_cvtss_f32(_mm_shuffle_ps(vOffset, vOffset, 1));
    // Lane 4 i + j: x line i, y line j; x lines 0 and 1 in the first, 2 and 3 in the second.
    const __m256 vLow = LatticeValues8(vBase, c_sOffsets2.m_auiValues);
    const __m256 vHigh = LatticeValues8(vBase, c_sOffsets2.m_auiValues + 8);
    const __m128 vRows =
        Cubic4(_mm256_castps256_ps128(vLow), _mm256_extractf128_ps(vLow, 1), _mm256_castps256_ps128(vHigh),
               _mm256_extractf128_ps(vHigh, 1), _mm_set1_ps(fX), _mm_set1_ps(0.5f * fX));
    return Cubic(_mm_cvtss_f32(vRows), _mm_cvtss_f32(_mm_shuffle_ps(vRows, vRows, 1)),
                 _mm_cvtss_f32(_mm_movehl_ps(vRows, vRows)), _mm_cvtss_f32(_mm_shuffle_ps(vRows, vRows, 3)),
                 fY) *
           (1.0f / (c_fCubicBound * c_fCubicBound));
}

__attribute__((target("avx2"), always_inline)) inline float Sample3Avx2Inline(uint32_t uiSeed, float x,
                                                                              float y, float z)
{
    __m128 vOffset;
    __m256i vBase;
    if (!SplitCell(_mm_setr_ps(x, y, z, 0.0f), uiSeed, 3,
                   _mm_setr_epi32(static_cast<int>(c_uiPrimeX), static_cast<int>(c_uiPrimeY),
                                  static_cast<int>(c_uiPrimeZ), static_cast<int>(c_uiPrimeSeed)),
                   vOffset, vBase))
        return 0.0f;
    const float fX = _mm_cvtss_f32(vOffset);
    const float fY = _mm_cvtss_f32(_mm_shuffle_ps(vOffset, vOffset, 1));
    const float fZ = _mm_cvtss_f32(_mm_movehl_ps(vOffset, vOffset));
    // Along x: lane l of half h is y line j and z plane k with 4 j + k = 8 h + l.
    const __m256 vTX = _mm256_set1_ps(fX);
    const __m256 vHalfTX = _mm256_set1_ps(0.5f * fX);
    const uint32_t(&auiOffsets)[8][8] = c_sOffsets3.m_auiValues;
    const __m256 vRowsLow =
        Cubic8(LatticeValues8(vBase, auiOffsets[0]), LatticeValues8(vBase, auiOffsets[2]),
               LatticeValues8(vBase, auiOffsets[4]), LatticeValues8(vBase, auiOffsets[6]), vTX, vHalfTX);
    const __m256 vRowsHigh =
        Cubic8(LatticeValues8(vBase, auiOffsets[1]), LatticeValues8(vBase, auiOffsets[3]),
               LatticeValues8(vBase, auiOffsets[5]), LatticeValues8(vBase, auiOffsets[7]), vTX, vHalfTX);
    // Along y: lane k of each quarter is z plane k, the quarters y lines 0 to 3.
    const __m128 vPlanes = Cubic4(_mm256_castps256_ps128(vRowsLow), _mm256_extractf128_ps(vRowsLow, 1),
                                  _mm256_castps256_ps128(vRowsHigh), _mm256_extractf128_ps(vRowsHigh, 1),
                                  _mm_set1_ps(fY), _mm_set1_ps(0.5f * fY));
    return Cubic(_mm_cvtss_f32(vPlanes), _mm_cvtss_f32(_mm_shuffle_ps(vPlanes, vPlanes, 1)),
                 _mm_cvtss_f32(_mm_movehl_ps(vPlanes, vPlanes)),
                 _mm_cvtss_f32(_mm_shuffle_ps(vPlanes, vPlanes, 3)), fZ) *
           (1.0f / (c_fCubicBound * c_fCubicBound * c_fCubicBound));
}

// A fractal sum as returned: settings such as a NaN gain give no number; rounding may step a hair past the
// bound.
inline float Bounded(float fResult)
{
    if (std::isnan(fResult))
        return 0.0f;
    return std::clamp(fResult, -1.0f, 1.0f);
}

// Sums fnSample(frequency, seed) over the configured octaves; each octave has its own seed.
template <class Sampler>
__attribute__((always_inline)) inline float Fractal(const CValueNoise& cNoise, Sampler fnSample)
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
    return Bounded(fResult);
}

// The fractal sums, once per build; the AVX2 ones take the samplers inline.
float Noise2Plain(const CValueNoise& cNoise, float x, float y)
{
    return Fractal(cNoise, [x, y](float fFrequency, uint32_t uiSeed)
                   { return Sample2(uiSeed, x * fFrequency, y * fFrequency); });
}

float Noise3Plain(const CValueNoise& cNoise, float x, float y, float z)
{
    return Fractal(cNoise, [x, y, z](float fFrequency, uint32_t uiSeed)
                   { return Sample3(uiSeed, x * fFrequency, y * fFrequency, z * fFrequency); });
}

// The AVX2 samplers at one point, for Fractal to take inline.
struct SSample2Avx2
{
    float x, y;
    __attribute__((target("avx2"))) float operator()(float fFrequency, uint32_t uiSeed) const
    {
        return Sample2Avx2Inline(uiSeed, x * fFrequency, y * fFrequency);
    }
};

struct SSample3Avx2
{
    float x, y, z;
    __attribute__((target("avx2"))) float operator()(float fFrequency, uint32_t uiSeed) const
    {
        return Sample3Avx2Inline(uiSeed, x * fFrequency, y * fFrequency, z * fFrequency);
    }
};

__attribute__((target("avx2"), flatten)) float Noise2Avx2(const CValueNoise& cNoise, float x, float y)
{
    return Fractal(cNoise, SSample2Avx2{x, y});
}

__attribute__((target("avx2"), flatten)) float Noise3Avx2(const CValueNoise& cNoise, float x, float y,
                                                          float z)
{
    return Fractal(cNoise, SSample3Avx2{x, y, z});
}

// Points sampled together: up to this many share one lattice table.
constexpr int c_nBlock = 64;
// A table row holds the values of one x line: up to 16 y lines of the four z planes around the block's z
// cell; there are up to 64 rows.
constexpr int c_nRow = 64;
constexpr int c_nMaxRows = 64;
// The most table values per point of a block worth hashing (a point alone hashes 64).
constexpr int c_nTablePerPoint = 32;

// The cubics along x at offset fX through the cell whose values start at pCell in a block's table, as in
// Sample3Avx2Inline: its row 2 i + h (x line i, y lines 2 h and 2 h + 1) lies at c_nRow i + 8 h.
__attribute__((target("avx2"), always_inline)) inline void TableCubicsX(const float* pCell, float fX,
                                                                        __m256& vLow, __m256& vHigh)
{
    const __m256 vTX = _mm256_set1_ps(fX);
    const __m256 vHalfTX = _mm256_set1_ps(0.5f * fX);
    vLow = Cubic8(_mm256_loadu_ps(pCell), _mm256_loadu_ps(pCell + c_nRow),
                  _mm256_loadu_ps(pCell + 2 * c_nRow), _mm256_loadu_ps(pCell + 3 * c_nRow), vTX, vHalfTX);
    vHigh = Cubic8(_mm256_loadu_ps(pCell + 8), _mm256_loadu_ps(pCell + c_nRow + 8),
                   _mm256_loadu_ps(pCell + 2 * c_nRow + 8), _mm256_loadu_ps(pCell + 3 * c_nRow + 8), vTX,
                   vHalfTX);
}

// One octave of 3D noise at the nCount <= c_nBlock points of a block, each scaled by fFrequency, into
// pSamples: the values of Sample3Avx2Inline at each point bit for bit. When the points lie in one z cell
// and close together in x and y, as the vertices of a ring of a skin do, the lattice values around their
// cells are hashed once into a table, from which each point loads its 64 values in eight rows; the cubics
// along x run one point to a vector pair, those along y two points to a vector and those along z eight,
// each lane with the operations of the one-point sampler. Other blocks are sampled one point at a time.
__attribute__((target("avx2"))) void SampleBlock3Avx2(uint32_t uiSeed, float fFrequency, const float* pX,
                                                      const float* pY, const float* pZ, int nCount,
                                                      float* pSamples)
{
    const int nPadded = (nCount + 7) / 8 * 8;
    // The offsets in the cells, one array per axis, the cells, and which points are in: lanes past nCount
    // and points with a coordinate that is not finite are out.
    alignas(32) float aafOffsets[3][c_nBlock];
    alignas(32) int32_t aaiCells[3][c_nBlock];
    alignas(32) int32_t aiIn[c_nBlock];
    const __m256 vFrequency = _mm256_set1_ps(fFrequency);
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i avMin[3], avMax[3];
    for (int a = 0; a < 3; ++a)
    {
        avMin[a] = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
        avMax[a] = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
    }
    const float* apCoordinates[3] = {pX, pY, pZ};
    int nIn = 0;
    for (int p = 0; p < nPadded; p += 8)
    {
        const __m256i vPresent = _mm256_cmpgt_epi32(_mm256_set1_epi32(nCount - p), vLanes);
        __m256i vIn = vPresent;
        __m256 avClamped[3];
        for (int a = 0; a < 3; ++a)
        {
            const __m256 v = _mm256_mul_ps(_mm256_maskload_ps(apCoordinates[a] + p, vPresent), vFrequency);
            const __m256 vAbs = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
            vIn = _mm256_and_si256(
                vIn, _mm256_castps_si256(_mm256_cmp_ps(
                         vAbs, _mm256_set1_ps(std::numeric_limits<float>::infinity()), _CMP_LT_OQ)));
            avClamped[a] = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-c_fCoordinateLimit)),
                                         _mm256_set1_ps(c_fCoordinateLimit));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(aiIn + p), vIn);
        nIn += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(vIn))));
        for (int a = 0; a < 3; ++a)
        {
            const __m256 vFloor = _mm256_floor_ps(avClamped[a]);
            _mm256_store_ps(aafOffsets[a] + p, _mm256_sub_ps(avClamped[a], vFloor));
            const __m256i vCell = _mm256_cvttps_epi32(vFloor);
            _mm256_store_si256(reinterpret_cast<__m256i*>(aaiCells[a] + p), vCell);
            avMin[a] = _mm256_blendv_epi8(avMin[a], _mm256_min_epi32(avMin[a], vCell), vIn);
            avMax[a] = _mm256_blendv_epi8(avMax[a], _mm256_max_epi32(avMax[a], vCell), vIn);
        }
    }
    if (nIn == 0)
    {
        std::fill(pSamples, pSamples + nCount, 0.0f);
        return;
    }
    // The lowest and highest cells; lattice lines run from the lowest's lower neighbour to the highest's
    // second upper one.
    int32_t aiMin[3];
    long long anLines[3];
    for (int a = 0; a < 3; ++a)
    {
        __m128i vLow = _mm_min_epi32(_mm256_castsi256_si128(avMin[a]), _mm256_extracti128_si256(avMin[a], 1));
        vLow = _mm_min_epi32(vLow, _mm_shuffle_epi32(vLow, _MM_SHUFFLE(1, 0, 3, 2)));
        vLow = _mm_min_epi32(vLow, _mm_shuffle_epi32(vLow, _MM_SHUFFLE(2, 3, 0, 1)));
        __m128i vHigh =
            _mm_max_epi32(_mm256_castsi256_si128(avMax[a]), _mm256_extracti128_si256(avMax[a], 1));
        vHigh = _mm_max_epi32(vHigh, _mm_shuffle_epi32(vHigh, _MM_SHUFFLE(1, 0, 3, 2)));
        vHigh = _mm_max_epi32(vHigh, _mm_shuffle_epi32(vHigh, _MM_SHUFFLE(2, 3, 0, 1)));
        aiMin[a] = _mm_cvtsi128_si32(vLow);
        anLines[a] = static_cast<long long>(_mm_cvtsi128_si32(vHigh)) - aiMin[a] + 4;
    }
    if (anLines[2] != 4 || anLines[1] * 4 > c_nRow || anLines[0] > c_nMaxRows ||
        anLines[0] * anLines[1] * 4 > static_cast<long long>(c_nTablePerPoint) * nIn)
    {
        for (int i = 0; i < nCount; ++i)
        {
            pSamples[i] = aiIn[i] != 0 ? Sample3Avx2Inline(uiSeed, pX[i] * fFrequency, pY[i] * fFrequency,
                                                           pZ[i] * fFrequency)
                                       : 0.0f;
        }
        return;
    }
    const int nRows = static_cast<int>(anLines[0]);
    const int nUsed = (static_cast<int>(anLines[1]) * 4 + 7) / 8 * 8;
    // The hash terms of y, z and the seed of y line b and z plane c at 4 b + c, then the table row of each
    // x line.
    alignas(32) uint32_t auiYZ[c_nRow];
    for (int n = 0; n < nUsed; ++n)
    {
        auiYZ[n] = static_cast<uint32_t>(aiMin[1] - 1 + n / 4) * c_uiPrimeY +
                   static_cast<uint32_t>(aiMin[2] - 1 + n % 4) * c_uiPrimeZ + uiSeed * c_uiPrimeSeed;
    }
    alignas(32) float afTable[c_nMaxRows * c_nRow];
    for (int r = 0; r < nRows; ++r)
    {
        const __m256i vX =
            _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(aiMin[0] - 1 + r) * c_uiPrimeX));
        for (int n = 0; n < nUsed; n += 8)
        {
            _mm256_store_ps(afTable + r * c_nRow + n, LatticeValues8(vX, auiYZ + n));
        }
    }
    // Where each point's cell starts in the table; points left out read the first cell.
    alignas(32) int32_t aiStart[c_nBlock];
    for (int p = 0; p < nPadded; p += 8)
    {
        const __m256i vX =
            _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(aaiCells[0] + p)),
                             _mm256_set1_epi32(aiMin[0]));
        const __m256i vY =
            _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(aaiCells[1] + p)),
                             _mm256_set1_epi32(aiMin[1]));
        const __m256i vStart = _mm256_add_epi32(_mm256_slli_epi32(vX, 6), _mm256_slli_epi32(vY, 2));
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(aiStart + p),
            _mm256_and_si256(vStart, _mm256_load_si256(reinterpret_cast<const __m256i*>(aiIn + p))));
    }
    // Along x and y, two points at a time: the planes along z of both, the first point's in the low half.
    alignas(32) float afPairs[c_nBlock / 2][8];
    for (int p = 0; p < nPadded; p += 2)
    {
        __m256 vLow0, vHigh0, vLow1, vHigh1;
        TableCubicsX(afTable + aiStart[p], aafOffsets[0][p], vLow0, vHigh0);
        TableCubicsX(afTable + aiStart[p + 1], aafOffsets[0][p + 1], vLow1, vHigh1);
        const __m256 vTY = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(aafOffsets[1][p])),
                                                _mm_set1_ps(aafOffsets[1][p + 1]), 1);
        _mm256_store_ps(afPairs[p / 2], Cubic8(_mm256_permute2f128_ps(vLow0, vLow1, 0x20),
                                               _mm256_permute2f128_ps(vLow0, vLow1, 0x31),
                                               _mm256_permute2f128_ps(vHigh0, vHigh1, 0x20),
                                               _mm256_permute2f128_ps(vHigh0, vHigh1, 0x31), vTY,
                                               _mm256_mul_ps(_mm256_set1_ps(0.5f), vTY)));
    }
    // Along z, eight points at once: after the transpose lane l holds point 0, 2, 4, 6, 1, 3, 5, 7.
    const __m256i vToTransposed = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i vFromTransposed = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int p = 0; p < nPadded; p += 8)
    {
        const __m256 vTZ = _mm256_permutevar8x32_ps(_mm256_load_ps(aafOffsets[2] + p), vToTransposed);
        const __m256 vSamples =
            _mm256_mul_ps(CubicOfPairs8(afPairs + p / 2, vTZ),
                          _mm256_set1_ps(1.0f / (c_fCubicBound * c_fCubicBound * c_fCubicBound)));
        // Points left out are 0, as alone.
        const __m256 vIn = _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(aiIn + p)));
        _mm256_maskstore_ps(pSamples + p, _mm256_cmpgt_epi32(_mm256_set1_epi32(nCount - p), vLanes),
                            _mm256_and_ps(_mm256_permutevar8x32_ps(vSamples, vFromTransposed), vIn));
    }
}

// The fractal sum over the octaves of the samples of blocks of points, eight points to a vector, each lane
// as Fractal, bounded as Bounded: fnSample(nStart, n, nOctave, uiSeed, fFrequency, pSamples) samples the n
// points from nStart at one octave.
template <class TSample>
__attribute__((target("avx2"))) void FractalBlocksAvx2(const CValueNoise& cNoise, int nCount, float* pOut,
                                                       TSample&& fnSample)
{
    const uint32_t uiSeed = static_cast<uint32_t>(cNoise.GetSeed());
    const bool bFractal = cNoise.GetFractal() != CValueNoise::EFractal::None;
    const int nOctaves = bFractal ? cNoise.GetOctaves() : 1;
    const __m256 vBounding = _mm256_set1_ps(cNoise.GetFractalBounding());
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int nStart = 0; nStart < nCount; nStart += c_nBlock)
    {
        const int n = std::min(c_nBlock, nCount - nStart);
        const int nPadded = (n + 7) / 8 * 8;
        alignas(32) float afSamples[c_nBlock] = {};
        alignas(32) float afSums[c_nBlock] = {};
        float fAmplitude = 1.0f;
        float fFrequency = cNoise.GetFrequency();
        for (int o = 0; o < nOctaves; ++o)
        {
            fnSample(nStart, n, o, uiSeed + static_cast<uint32_t>(o), fFrequency, afSamples);
            const __m256 vAmplitude = _mm256_set1_ps(fAmplitude);
            for (int i = 0; i < nPadded; i += 8)
            {
                const __m256 vSamples = _mm256_load_ps(afSamples + i);
                _mm256_store_ps(afSums + i, bFractal ? _mm256_add_ps(_mm256_load_ps(afSums + i),
                                                                     _mm256_mul_ps(vAmplitude, vSamples))
                                                     : vSamples);
            }
            fAmplitude *= cNoise.GetGain();
            fFrequency *= cNoise.GetLacunarity();
        }
        // As Bounded: no number gives 0, the rest is clamped to [-1, 1].
        for (int i = 0; i < nPadded; i += 8)
        {
            __m256 v = _mm256_load_ps(afSums + i);
            if (bFractal)
            {
                v = _mm256_mul_ps(v, vBounding);
            }
            v = _mm256_andnot_ps(_mm256_cmp_ps(v, v, _CMP_UNORD_Q), v);
            v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0f)), _mm256_set1_ps(1.0f));
            _mm256_maskstore_ps(pOut + nStart + i, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), vLanes), v);
        }
    }
}

// The fractal sum of SampleBlock3Avx2 over the octaves.
__attribute__((target("avx2"))) void Noise3BlocksAvx2(const CValueNoise& cNoise, const float* pX,
                                                      const float* pY, const float* pZ, int nCount,
                                                      float* pOut)
{
    FractalBlocksAvx2(
        cNoise, nCount, pOut,
        [&](int nStart, int n, int /*nOctave*/, uint32_t uiOctaveSeed, float fFrequency, float* pSamples)
        { SampleBlock3Avx2(uiOctaveSeed, fFrequency, pX + nStart, pY + nStart, pZ + nStart, n, pSamples); });
}
} // namespace

// One block of a ring's points at one octave (see SampleRingBlockAvx2).
struct CValueNoiseRings::SBlock
{
    // The settings and points the rest was made for; no points before the first ring.
    uint32_t m_uiSeed = 0;
    uint32_t m_uiFrequencyBits = 0;
    int m_nCount = -1;
    alignas(32) float m_afX[c_nBlock];
    alignas(32) float m_afY[c_nBlock];
    // Along x and y as SampleBlock3Avx2 has them: the offsets in the cells, the cells, which points have
    // finite coordinates there, how many, the lowest cells and the lattice lines from their lower
    // neighbours, and whether the points share lattice tables (else each point is sampled alone).
    alignas(32) float m_aafOffsets[2][c_nBlock];
    alignas(32) int32_t m_aaiCells[2][c_nBlock];
    alignas(32) int32_t m_aiIn[c_nBlock];
    int m_nIn = 0;
    int32_t m_aiMin[2] = {0, 0};
    int m_nRows = 0;
    int m_nLines = 0;
    bool m_bTable = false;
    // Up to four z planes: the lattice plane and each point's value in it after the cubics along x and y.
    int32_t m_aiPlane[4] = {0, 0, 0, 0};
    bool m_abPlane[4] = {false, false, false, false};
    alignas(32) float m_aafPlanes[4][c_nBlock];
};

namespace
{
// The y lines of a plane's table row (a block's table takes at most 16 y lines).
constexpr int c_nPlaneRow = 16;

// Makes sBlock hold the nCount <= c_nBlock points at (pX[i], pY[i]) scaled by fFrequency, with their cells
// and offsets along x and y as SampleBlock3Avx2 computes them; kept when they are already those.
__attribute__((target("avx2"))) void PrepareRingBlock(CValueNoiseRings::SBlock& sBlock, uint32_t uiSeed,
                                                      float fFrequency, const float* pX, const float* pY,
                                                      int nCount)
{
    uint32_t uiFrequencyBits = 0;
    std::memcpy(&uiFrequencyBits, &fFrequency, sizeof(uiFrequencyBits));
    if (sBlock.m_nCount == nCount && sBlock.m_uiSeed == uiSeed &&
        sBlock.m_uiFrequencyBits == uiFrequencyBits &&
        std::memcmp(sBlock.m_afX, pX, sizeof(float) * static_cast<std::size_t>(nCount)) == 0 &&
        std::memcmp(sBlock.m_afY, pY, sizeof(float) * static_cast<std::size_t>(nCount)) == 0)
    {
        return;
    }
    sBlock.m_nCount = nCount;
    sBlock.m_uiSeed = uiSeed;
    sBlock.m_uiFrequencyBits = uiFrequencyBits;
    std::fill(sBlock.m_afX, sBlock.m_afX + c_nBlock, 0.0f);
    std::fill(sBlock.m_afY, sBlock.m_afY + c_nBlock, 0.0f);
    std::copy(pX, pX + nCount, sBlock.m_afX);
    std::copy(pY, pY + nCount, sBlock.m_afY);
    for (bool& bPlane : sBlock.m_abPlane)
        bPlane = false;
    const int nPadded = (nCount + 7) / 8 * 8;
    const __m256 vFrequency = _mm256_set1_ps(fFrequency);
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i avMin[2], avMax[2];
    for (int a = 0; a < 2; ++a)
    {
        avMin[a] = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
        avMax[a] = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
    }
    const float* apCoordinates[2] = {sBlock.m_afX, sBlock.m_afY};
    int nIn = 0;
    for (int p = 0; p < nPadded; p += 8)
    {
        __m256i vIn = _mm256_cmpgt_epi32(_mm256_set1_epi32(nCount - p), vLanes);
        __m256 avClamped[2];
        for (int a = 0; a < 2; ++a)
        {
            const __m256 v = _mm256_mul_ps(_mm256_load_ps(apCoordinates[a] + p), vFrequency);
            const __m256 vAbs = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
            vIn = _mm256_and_si256(
                vIn, _mm256_castps_si256(_mm256_cmp_ps(
                         vAbs, _mm256_set1_ps(std::numeric_limits<float>::infinity()), _CMP_LT_OQ)));
            avClamped[a] = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-c_fCoordinateLimit)),
                                         _mm256_set1_ps(c_fCoordinateLimit));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(sBlock.m_aiIn + p), vIn);
        nIn += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(vIn))));
        for (int a = 0; a < 2; ++a)
        {
            const __m256 vFloor = _mm256_floor_ps(avClamped[a]);
            _mm256_store_ps(sBlock.m_aafOffsets[a] + p, _mm256_sub_ps(avClamped[a], vFloor));
            const __m256i vCell = _mm256_cvttps_epi32(vFloor);
            _mm256_store_si256(reinterpret_cast<__m256i*>(sBlock.m_aaiCells[a] + p), vCell);
            avMin[a] = _mm256_blendv_epi8(avMin[a], _mm256_min_epi32(avMin[a], vCell), vIn);
            avMax[a] = _mm256_blendv_epi8(avMax[a], _mm256_max_epi32(avMax[a], vCell), vIn);
        }
    }
    sBlock.m_nIn = nIn;
    sBlock.m_bTable = false;
    if (nIn == 0)
        return;
    long long anLines[2];
    for (int a = 0; a < 2; ++a)
    {
        alignas(32) int32_t aiLow[8], aiHigh[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(aiLow), avMin[a]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(aiHigh), avMax[a]);
        const int32_t iLow = *std::min_element(aiLow, aiLow + 8);
        const int32_t iHigh = *std::max_element(aiHigh, aiHigh + 8);
        sBlock.m_aiMin[a] = iLow;
        anLines[a] = static_cast<long long>(iHigh) - iLow + 4;
    }
    // SampleBlock3Avx2's table test for points in one z cell.
    sBlock.m_bTable = !(anLines[1] * 4 > c_nRow || anLines[0] > c_nMaxRows ||
                        anLines[0] * anLines[1] * 4 > static_cast<long long>(c_nTablePerPoint) * nIn);
    sBlock.m_nRows = static_cast<int>(anLines[0]);
    sBlock.m_nLines = static_cast<int>(anLines[1]);
}

// The values of the block's points in lattice plane iPlane after the cubics along x and then y, each lane
// with the operations of SampleBlock3Avx2 (and so of the one-point sampler).
__attribute__((target("avx2"))) void InterpolatePlane(const CValueNoiseRings::SBlock& sBlock, uint32_t uiSeed,
                                                      int32_t iPlane, float* pValues)
{
    const int nPadded = (sBlock.m_nCount + 7) / 8 * 8;
    const int nUsed = (sBlock.m_nLines + 7) / 8 * 8;
    // The hash terms of y, z and the seed of each y line, then the table row of each x line.
    alignas(32) uint32_t auiYZ[c_nPlaneRow];
    for (int b = 0; b < nUsed; ++b)
    {
        auiYZ[b] = static_cast<uint32_t>(sBlock.m_aiMin[1] - 1 + b) * c_uiPrimeY +
                   static_cast<uint32_t>(iPlane) * c_uiPrimeZ + uiSeed * c_uiPrimeSeed;
    }
    alignas(32) float afTable[c_nMaxRows * c_nPlaneRow];
    for (int r = 0; r < sBlock.m_nRows; ++r)
    {
        const __m256i vX = _mm256_set1_epi32(
            static_cast<int>(static_cast<uint32_t>(sBlock.m_aiMin[0] - 1 + r) * c_uiPrimeX));
        for (int b = 0; b < nUsed; b += 8)
        {
            _mm256_store_ps(afTable + r * c_nPlaneRow + b, LatticeValues8(vX, auiYZ + b));
        }
    }
    // Along x, two points at a time: the four y lines of each, the first point's in the low half.
    alignas(32) float afPairs[c_nBlock / 2][8];
    for (int p = 0; p < nPadded; p += 2)
    {
        int aiStart[2];
        for (int h = 0; h < 2; ++h)
        {
            aiStart[h] = sBlock.m_aiIn[p + h] != 0
                             ? (sBlock.m_aaiCells[0][p + h] - sBlock.m_aiMin[0]) * c_nPlaneRow +
                                   (sBlock.m_aaiCells[1][p + h] - sBlock.m_aiMin[1])
                             : 0;
        }
        __m256 avRows[4];
        for (int i = 0; i < 4; ++i)
        {
            avRows[i] = _mm256_insertf128_ps(
                _mm256_castps128_ps256(_mm_loadu_ps(afTable + aiStart[0] + i * c_nPlaneRow)),
                _mm_loadu_ps(afTable + aiStart[1] + i * c_nPlaneRow), 1);
        }
        const __m256 vTX =
            _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(sBlock.m_aafOffsets[0][p])),
                                 _mm_set1_ps(sBlock.m_aafOffsets[0][p + 1]), 1);
        _mm256_store_ps(afPairs[p / 2], Cubic8(avRows[0], avRows[1], avRows[2], avRows[3], vTX,
                                               _mm256_mul_ps(_mm256_set1_ps(0.5f), vTX)));
    }
    // Along y, eight points at once: after the transpose lane l holds point 0, 2, 4, 6, 1, 3, 5, 7.
    const __m256i vToTransposed = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i vFromTransposed = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int p = 0; p < nPadded; p += 8)
    {
        const __m256 vTY =
            _mm256_permutevar8x32_ps(_mm256_load_ps(sBlock.m_aafOffsets[1] + p), vToTransposed);
        const __m256 vValues = CubicOfPairs8(afPairs + p / 2, vTY);
        _mm256_store_ps(pValues + p, _mm256_permutevar8x32_ps(vValues, vFromTransposed));
    }
}

// One octave of 3D noise at the nCount <= c_nBlock points (pX[i], pY[i], z) of a ring, each scaled by
// fFrequency, into pSamples: SampleBlock3Avx2's values bit for bit. The cubics along x and y of a lattice
// plane do not depend on z, so the planes that the block's last ring interpolated and this one needs are
// taken as they are; only the others are interpolated, and then the cubic along z.
__attribute__((target("avx2"))) void SampleRingBlockAvx2(CValueNoiseRings::SBlock& sBlock, uint32_t uiSeed,
                                                         float fFrequency, const float* pX, const float* pY,
                                                         float z, int nCount, float* pSamples)
{
    PrepareRingBlock(sBlock, uiSeed, fFrequency, pX, pY, nCount);
    const float fZ = z * fFrequency;
    if (sBlock.m_nIn == 0 || !(std::fabs(fZ) < std::numeric_limits<float>::infinity()))
    {
        std::fill(pSamples, pSamples + nCount, 0.0f);
        return;
    }
    if (!sBlock.m_bTable)
    {
        for (int i = 0; i < nCount; ++i)
        {
            pSamples[i] = sBlock.m_aiIn[i] != 0
                              ? Sample3Avx2Inline(uiSeed, pX[i] * fFrequency, pY[i] * fFrequency, fZ)
                              : 0.0f;
        }
        return;
    }
    const __m256 vClamped =
        _mm256_min_ps(_mm256_max_ps(_mm256_set1_ps(fZ), _mm256_set1_ps(-c_fCoordinateLimit)),
                      _mm256_set1_ps(c_fCoordinateLimit));
    const __m256 vFloor = _mm256_floor_ps(vClamped);
    const __m256 vTZ = _mm256_sub_ps(vClamped, vFloor);
    const int32_t iCell = _mm256_cvtsi256_si32(_mm256_cvttps_epi32(vFloor));
    // The slot of each of the four planes around the cell: kept, or free for it.
    int aiSlot[4] = {-1, -1, -1, -1};
    bool abTaken[4] = {false, false, false, false};
    for (int c = 0; c < 4; ++c)
    {
        for (int s = 0; s < 4; ++s)
        {
            if (sBlock.m_abPlane[s] && sBlock.m_aiPlane[s] == iCell - 1 + c)
            {
                aiSlot[c] = s;
                abTaken[s] = true;
            }
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        if (aiSlot[c] >= 0)
            continue;
        int s = 0;
        while (abTaken[s])
            ++s;
        abTaken[s] = true;
        aiSlot[c] = s;
        sBlock.m_aiPlane[s] = iCell - 1 + c;
        sBlock.m_abPlane[s] = true;
        InterpolatePlane(sBlock, uiSeed, iCell - 1 + c, sBlock.m_aafPlanes[s]);
    }
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int nPadded = (nCount + 7) / 8 * 8;
    for (int p = 0; p < nPadded; p += 8)
    {
        const __m256 vSamples =
            _mm256_mul_ps(Cubic8(_mm256_load_ps(sBlock.m_aafPlanes[aiSlot[0]] + p),
                                 _mm256_load_ps(sBlock.m_aafPlanes[aiSlot[1]] + p),
                                 _mm256_load_ps(sBlock.m_aafPlanes[aiSlot[2]] + p),
                                 _mm256_load_ps(sBlock.m_aafPlanes[aiSlot[3]] + p), vTZ,
                                 _mm256_mul_ps(_mm256_set1_ps(0.5f), vTZ)),
                          _mm256_set1_ps(1.0f / (c_fCubicBound * c_fCubicBound * c_fCubicBound)));
        // Points left out are 0, as alone.
        const __m256 vIn =
            _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(sBlock.m_aiIn + p)));
        _mm256_maskstore_ps(pSamples + p, _mm256_cmpgt_epi32(_mm256_set1_epi32(nCount - p), vLanes),
                            _mm256_and_ps(vSamples, vIn));
    }
}

// Noise3BlocksAvx2 for the points of a ring at one z, through the ring blocks.
__attribute__((target("avx2"))) void Noise3RingAvx2(const CValueNoise& cNoise, const float* pX,
                                                    const float* pY, float z, int nCount, float* pOut,
                                                    CValueNoiseRings& cRings)
{
    const int nOctaves = cNoise.GetFractal() != CValueNoise::EFractal::None ? cNoise.GetOctaves() : 1;
    FractalBlocksAvx2(
        cNoise, nCount, pOut,
        [&](int nStart, int n, int nOctave, uint32_t uiOctaveSeed, float fFrequency, float* pSamples)
        {
            CValueNoiseRings::SBlock& sBlock = cRings.Block(static_cast<std::size_t>(nStart / c_nBlock) *
                                                                static_cast<std::size_t>(nOctaves) +
                                                            static_cast<std::size_t>(nOctave));
            SampleRingBlockAvx2(sBlock, uiOctaveSeed, fFrequency, pX + nStart, pY + nStart, z, n, pSamples);
        });
}
} // namespace

CValueNoiseRings::CValueNoiseRings() = default;

CValueNoiseRings::~CValueNoiseRings() = default;

CValueNoiseRings::SBlock& CValueNoiseRings::Block(std::size_t i)
{
    if (m_vBlocks.size() <= i)
        m_vBlocks.resize(i + 1);
    if (m_vBlocks[i] == nullptr)
        m_vBlocks[i] = std::make_unique<SBlock>();
    return *m_vBlocks[i];
}

bool dvnoise::HasAvx2()
{
    return __builtin_cpu_supports("avx2");
}

float dvnoise::Sample2Plain(uint32_t uiSeed, float x, float y)
{
    return Sample2(uiSeed, x, y);
}

float dvnoise::Sample3Plain(uint32_t uiSeed, float x, float y, float z)
{
    return Sample3(uiSeed, x, y, z);
}

__attribute__((target("avx2"))) float dvnoise::Sample2Avx2(uint32_t uiSeed, float x, float y)
{
    return Sample2Avx2Inline(uiSeed, x, y);
}

__attribute__((target("avx2"))) float dvnoise::Sample3Avx2(uint32_t uiSeed, float x, float y, float z)
{
    return Sample3Avx2Inline(uiSeed, x, y, z);
}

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
    return dvnoise::HasAvx2() ? Noise2Avx2(*this, x, y) : Noise2Plain(*this, x, y);
}

float CValueNoise::GetNoise(float x, float y, float z) const
{
    return dvnoise::HasAvx2() ? Noise3Avx2(*this, x, y, z) : Noise3Plain(*this, x, y, z);
}

void CValueNoise::GetNoiseRing(const float* pX, const float* pY, float z, int nCount, float* pOut,
                               CValueNoiseRings& cRings) const
{
    if (dvnoise::HasAvx2())
    {
        Noise3RingAvx2(*this, pX, pY, z, nCount, pOut, cRings);
        return;
    }
    for (int i = 0; i < nCount; ++i)
    {
        pOut[i] = Noise3Plain(*this, pX[i], pY[i], z);
    }
}

void CValueNoise::GetNoise(const float* pX, const float* pY, const float* pZ, int nCount, float* pOut) const
{
    if (dvnoise::HasAvx2())
    {
        Noise3BlocksAvx2(*this, pX, pY, pZ, nCount, pOut);
        return;
    }
    for (int i = 0; i < nCount; ++i)
    {
        pOut[i] = Noise3Plain(*this, pX[i], pY[i], pZ[i]);
    }
}
