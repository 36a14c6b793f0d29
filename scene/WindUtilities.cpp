#include "scene/WindUtilities.h"

#include "framework/OrlMathConstants.h"
#include "scene/WindSimd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <emmintrin.h>

namespace
{

float Fract(float x)
{
    return x - std::floor(x);
}

float Mix(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The lattice coordinates are reduced by a division; the permutation by the product with 1 / 289.
float Mod289(float x)
{
    return x - std::floor(x / 289.0f) * 289.0f;
}

float Permute(float x)
{
    const float p = (x * 34.0f + 1.0f) * x;
    return p - std::floor(p * 0.0034602077f) * 289.0f;
}

float Step(float fEdge, float x)
{
    return x < fEdge ? 0.0f : 1.0f;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The corner gradient of a permuted lattice value p: 7 x 7 points over a square mapped onto an
// octahedron, then scaled by the first-order inverse square root of its squared length.
void CornerGradient(float p, float* pGradient)
{
    const float n_ = 0.14285715f;
    const float ns[3] = {0.2857143f, -0.9285714f, n_};
    const float j = p - 49.0f * std::floor(p * ns[2] * ns[2]);
    const float x_ = std::floor(j * ns[2]);
    const float y_ = std::floor(j - 7.0f * x_);
    const float gx = x_ * ns[0] + ns[1];
    const float gy = y_ * ns[0] + ns[1];
    const float h = 1.0f - std::fabs(gx) - std::fabs(gy);
    // Below the octahedron's equator the square folds back: a = b + s * sh with s = 2 floor(b) + 1.
    const float sh = -Step(h, 0.0f);
    pGradient[0] = gx + (std::floor(gx) * 2.0f + 1.0f) * sh;
    pGradient[1] = gy + (std::floor(gy) * 2.0f + 1.0f) * sh;
    pGradient[2] = h;
    const float fNorm = 1.7928429f - 0.85373473f * Dot(pGradient, pGradient);
    for (int k = 0; k < 3; ++k)
        pGradient[k] *= fNorm;
}

// The simplex noise with every permutation and gradient computed on the spot; for cells whose
// coordinates leave the tables' range (and for infinite or not-a-number points). Kept out of line: the
// common path should not pay for its set-up.
[[gnu::noinline, gnu::cold]] float SimplexFromScratch(const OrlVec3& v)
{
    const float C1 = 0.16666667f;
    const float C2 = 0.33333334f;
    // The first corner.
    const float fSkew = v.x * C2 + v.y * C2 + v.z * C2;
    float i[3] = {std::floor(v.x + fSkew), std::floor(v.y + fSkew), std::floor(v.z + fSkew)};
    const float fUnskew = i[0] * C1 + i[1] * C1 + i[2] * C1;
    float x0[3] = {v.x - i[0] + fUnskew, v.y - i[1] + fUnskew, v.z - i[2] + fUnskew};
    // The other corners.
    const float g[3] = {Step(x0[1], x0[0]), Step(x0[2], x0[1]), Step(x0[0], x0[2])};
    const float l[3] = {1.0f - g[0], 1.0f - g[1], 1.0f - g[2]};
    const float i1[3] = {std::min(g[0], l[2]), std::min(g[1], l[0]), std::min(g[2], l[1])};
    const float i2[3] = {std::max(g[0], l[2]), std::max(g[1], l[0]), std::max(g[2], l[1])};
    float x1[3];
    float x2[3];
    float x3[3];
    for (int k = 0; k < 3; ++k)
    {
        x1[k] = x0[k] - i1[k] + C1;
        x2[k] = x0[k] - i2[k] + C2;
        x3[k] = x0[k] - 0.5f;
    }
    // Permutations.
    for (float& f : i)
        f = Mod289(f);
    float p[4];
    const float afZ[4] = {0.0f, i1[2], i2[2], 1.0f};
    const float afY[4] = {0.0f, i1[1], i2[1], 1.0f};
    const float afX[4] = {0.0f, i1[0], i2[0], 1.0f};
    for (int c = 0; c < 4; ++c)
        p[c] = Permute(Permute(Permute(i[2] + afZ[c]) + i[1] + afY[c]) + i[0] + afX[c]);
    float g0[3];
    float g1[3];
    float g2[3];
    float g3[3];
    float* apGradients[4] = {g0, g1, g2, g3};
    for (int c = 0; c < 4; ++c)
        CornerGradient(p[c], apGradients[c]);
    const float* apCorners[4] = {x0, x1, x2, x3};
    float fSum = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        float m = std::max(0.6f - Dot(apCorners[c], apCorners[c]), 0.0f);
        m = m * m;
        fSum += m * m * Dot(apGradients[c], apCorners[c]);
    }
    return 0.5f + 21.0f * fSum;
}

// Points whose skewed coordinates stay below 2^23 in magnitude have cells that reduce modulo 289 exactly,
// as integers.
constexpr float c_fTableCellLimit = 8388608.0f;
// Cells within c_nNearCells of the origin (a multiple of 289) are looked up by their coordinates plus
// c_nNearCells, without the reduction modulo 289: the permutation of an integer is that of its remainder,
// so the tables repeat every 289 rows, and they are long enough for such a coordinate (below 2
// c_nNearCells) plus a permuted value (below 289) plus a corner offset (0 or 1). Cells further out are
// reduced (to below 289) and take the tables' first rows.
constexpr int c_nNearCells = 4 * 289;
constexpr int c_nTableSize = 2 * c_nNearCells + 289;
// What makes a near cell's biased coordinate one of any cell that the truncation can give positive, a
// multiple of 289 above 2^23 in all.
constexpr int c_nFarBias = 289 * 29027 - c_nNearCells;
// The patterns of a lane's bits of g (bits 0, 4 and 8).
constexpr unsigned c_uiStepPatterns = 0x112;

// The permutation of every integer that the noise permutes (repeating every 289 rows, see c_nNearCells)
// and the corner gradient of its permutation: for those arguments the noise reads what it would otherwise
// compute. The lookups are unsigned and their sums of the width of addresses, so that no index is widened
// with its sign on the way (each such step is an instruction more, and the noise makes a dozen lookups a
// point).
struct SSimplexTables
{
    unsigned m_auiPermute[c_nTableSize];
    alignas(16) float m_aafGradient[c_nTableSize][4];
    // The four-lane noise's steps of the second and third corners (i1 then i2, along x, y and z) by a lane's
    // bits of g = step(x0.yzx, x0), g's x, y and z at bits 0, 4 and 8: one lookup a lane where each of the
    // six steps would take a shift and a mask.
    unsigned char m_aaucSteps[c_uiStepPatterns][8];
};

const SSimplexTables& SimplexTables()
{
    static const SSimplexTables s_sTables = []
    {
        SSimplexTables sTables{};
        for (int n = 0; n < c_nTableSize; ++n)
        {
            const float p = Permute(static_cast<float>(n % 289));
            sTables.m_auiPermute[n] = static_cast<unsigned>(p);
            CornerGradient(p, sTables.m_aafGradient[n]);
        }
        // i1 = g and not g.zxy, i2 = g or not g.zxy.
        for (unsigned uiBits = 0; uiBits < c_uiStepPatterns; ++uiBits)
        {
            const unsigned auiG[3] = {uiBits & 1, uiBits >> 4 & 1, uiBits >> 8 & 1};
            for (int k = 0; k < 3; ++k)
            {
                const unsigned uiZxy = auiG[(k + 2) % 3];
                sTables.m_aaucSteps[uiBits][k] = static_cast<unsigned char>(auiG[k] & (uiZxy ^ 1));
                sTables.m_aaucSteps[uiBits][3 + k] = static_cast<unsigned char>(auiG[k] | (uiZxy ^ 1));
            }
        }
        return sTables;
    }();
    return s_sTables;
}

// The lanes whose skewed coordinate lies below c_nNearCells in magnitude: their cells' rows, the floor plus
// c_nNearCells, lie from 0 to below 2 c_nNearCells (not-a-numbers are not near).
__m128 NearLanes(__m128 vSkewed)
{
    return _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), vSkewed),
                        _mm_set1_ps(static_cast<float>(c_nNearCells)));
}
} // namespace

OrlVec4 VfxUtil_Permute(const OrlVec4& x)
{
    return OrlVec4(Permute(x.x), Permute(x.y), Permute(x.z), Permute(x.w));
}

OrlVec3 VfxUtil_UnpackNormalizedFloat(float x)
{
    const float a = static_cast<float>(100.0 * static_cast<double>(x));
    const float b = static_cast<float>(0.01 * static_cast<double>(x));
    OrlVec3 v(2.0f * (Fract(b) - 0.5f), 2.0f * (Fract(x) - 0.5f), 2.0f * (Fract(a) - 0.5f));
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero packed vector is no direction: it stays zero rather than becoming not-a-number.
    if (fLength > 0.0f)
        v = OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength);
    return v;
}

OrlVec3 VfxUtil_UnpackVector(float x)
{
    const float fFloor = std::floor(x);
    const float fLength = fFloor / 10.0f;
    const float r = x - fFloor;
    const float fTheta = Fract(r) * 6.2831855f - 3.1415927f;
    const float fPhi = Fract(100.0f * r) * 6.2831855f - 3.1415927f;
    const float fCosPhi = std::cos(fPhi);
    return OrlVec3(std::cos(fTheta) * fCosPhi * fLength, std::sin(fTheta) * fCosPhi * fLength,
                   std::sin(fPhi) * fLength);
}

float VfxUtil_FastNoise(const OrlVec3& p)
{
    const OrlVec3 q = p * 2.4f;
    const float afCell[3] = {std::floor(q.x), std::floor(q.y), std::floor(q.z)};
    float afT[3];
    for (int k = 0; k < 3; ++k)
    {
        const float f = q[k] - afCell[k];
        afT[k] = f * f * (3.0f - 2.0f * f);
    }
    const float n = afCell[0] + 57.0f * afCell[1] + 113.0f * afCell[2];
    auto fnHash = [n](float c) { return Fract(std::sin(n + c) * 43758.547f); };
    const float fLow =
        Mix(Mix(fnHash(0.0f), fnHash(1.0f), afT[0]), Mix(fnHash(57.0f), fnHash(58.0f), afT[0]), afT[1]);
    const float fHigh =
        Mix(Mix(fnHash(113.0f), fnHash(114.0f), afT[0]), Mix(fnHash(170.0f), fnHash(171.0f), afT[0]), afT[1]);
    return Mix(fLow, fHigh, afT[2]);
}

float VfxUtil_SimplexNoise(const OrlVec3& v)
{
    const float C1 = 0.16666667f;
    const float C2 = 0.33333334f;
    // The first corner, one component per lane (the fourth lane is not used).
    const float fSkew = v.x * C2 + v.y * C2 + v.z * C2;
    const __m128 vPoint = _mm_set_ps(0.0f, v.z, v.y, v.x);
    const __m128 vSkewed = _mm_add_ps(vPoint, _mm_set1_ps(fSkew));
    const __m128 vSign = _mm_set1_ps(-0.0f);
    const __m128 vInRange = _mm_cmplt_ps(_mm_andnot_ps(vSign, vSkewed), _mm_set1_ps(c_fTableCellLimit));
    if ((_mm_movemask_ps(vInRange) & 7) != 7)
        return SimplexFromScratch(v);
    const bool bNear = (_mm_movemask_ps(NearLanes(vSkewed)) & 7) == 7;
    // floor: the truncation, less 1 where it lies above; a zero keeps its sign.
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vTruncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(vSkewed));
    const __m128 vBelow = _mm_sub_ps(vTruncated, _mm_and_ps(_mm_cmpgt_ps(vTruncated, vSkewed), vOne));
    const __m128 vCell = _mm_or_ps(_mm_andnot_ps(vSign, vBelow), _mm_and_ps(vSign, vSkewed));
    alignas(16) float afCellTimesC1[4];
    _mm_store_ps(afCellTimesC1, _mm_mul_ps(vCell, _mm_set1_ps(C1)));
    const float fUnskew = afCellTimesC1[0] + afCellTimesC1[1] + afCellTimesC1[2];
    const __m128 vX0 = _mm_add_ps(_mm_sub_ps(vPoint, vCell), _mm_set1_ps(fUnskew));
    // The other corners: g = step(x0.yzx, x0), i1 = min(g, 1 - g.zxy), i2 = max(g, 1 - g.zxy), as masks.
    const __m128 vG = _mm_cmpnlt_ps(vX0, _mm_shuffle_ps(vX0, vX0, _MM_SHUFFLE(3, 0, 2, 1)));
    const __m128 vGzxy = _mm_shuffle_ps(vG, vG, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 vI1 = _mm_andnot_ps(vGzxy, vG);
    const __m128 vI2 = _mm_or_ps(vG, _mm_xor_ps(vGzxy, _mm_castsi128_ps(_mm_set1_epi32(-1))));
    const unsigned nI1 = static_cast<unsigned>(_mm_movemask_ps(vI1));
    const unsigned nI2 = static_cast<unsigned>(_mm_movemask_ps(vI2));
    const unsigned i1X = nI1 & 1;
    const unsigned i1Y = (nI1 >> 1) & 1;
    const unsigned i1Z = (nI1 >> 2) & 1;
    const unsigned i2X = nI2 & 1;
    const unsigned i2Y = (nI2 >> 1) & 1;
    const unsigned i2Z = (nI2 >> 2) & 1;
    // The cell's rows: a near cell's coordinates plus c_nNearCells, else the cell modulo 289 (a multiple of
    // 289 above 2^23 makes every coordinate positive first).
    alignas(16) int anCell[4];
    const __m128i vBiased = _mm_add_epi32(_mm_cvttps_epi32(vCell), _mm_set1_epi32(c_nNearCells));
    _mm_store_si128(reinterpret_cast<__m128i*>(anCell), vBiased);
    std::size_t auiRow[3];
    if (bNear)
    {
        for (int k = 0; k < 3; ++k)
            auiRow[k] = static_cast<unsigned>(anCell[k]);
    }
    else
    {
        for (int k = 0; k < 3; ++k)
            auiRow[k] = static_cast<unsigned>(anCell[k] + c_nFarBias) % 289u;
    }
    const std::size_t uiX = auiRow[0];
    const std::size_t uiY = auiRow[1];
    const std::size_t uiZ = auiRow[2];
    // The permutations and gradients of the four corners, from the tables.
    const SSimplexTables& sTables = SimplexTables();
    const auto fnGradient = [&sTables, uiX, uiY, uiZ](std::size_t dX, std::size_t dY, std::size_t dZ)
    {
        const std::size_t uiPermutedZ = sTables.m_auiPermute[uiZ + dZ];
        const std::size_t uiPermutedY = sTables.m_auiPermute[uiPermutedZ + uiY + dY];
        return _mm_load_ps(sTables.m_aafGradient[uiPermutedY + uiX + dX]);
    };
    __m128 vGradientX = fnGradient(0, 0, 0);
    __m128 vGradientY = fnGradient(i1X, i1Y, i1Z);
    __m128 vGradientZ = fnGradient(i2X, i2Y, i2Z);
    __m128 vPadding = fnGradient(1, 1, 1);
    // One corner per lane from here on: the gradients' x, y and z, and the corners' offsets from the point,
    // x0 - (0, i1, i2, 0.5) + (0, 1/6, 1/3, 0). (The first corner's offset is x0 itself, but for the sign of a
    // zero, which no product or sum below can show.)
    _MM_TRANSPOSE4_PS(vGradientX, vGradientY, vGradientZ, vPadding);
    __m128 vStepsX = _mm_setzero_ps();
    __m128 vStepsY = _mm_and_ps(vI1, vOne);
    __m128 vStepsZ = _mm_and_ps(vI2, vOne);
    __m128 vHalf = _mm_set1_ps(0.5f);
    _MM_TRANSPOSE4_PS(vStepsX, vStepsY, vStepsZ, vHalf);
    const __m128 vShift = _mm_set_ps(0.0f, C2, C1, 0.0f);
    const __m128 vX =
        _mm_add_ps(_mm_sub_ps(_mm_shuffle_ps(vX0, vX0, _MM_SHUFFLE(0, 0, 0, 0)), vStepsX), vShift);
    const __m128 vY =
        _mm_add_ps(_mm_sub_ps(_mm_shuffle_ps(vX0, vX0, _MM_SHUFFLE(1, 1, 1, 1)), vStepsY), vShift);
    const __m128 vZ =
        _mm_add_ps(_mm_sub_ps(_mm_shuffle_ps(vX0, vX0, _MM_SHUFFLE(2, 2, 2, 2)), vStepsZ), vShift);
    // max(0.6 - |x|^2, 0), squared twice, times the gradient's dot product with the offset. The operands of
    // the maximum are in the order that picks 0 only below 0, as std::max does.
    const __m128 vSquared =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(vX, vX), _mm_mul_ps(vY, vY)), _mm_mul_ps(vZ, vZ));
    __m128 vM = _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(_mm_set1_ps(0.6f), vSquared));
    vM = _mm_mul_ps(vM, vM);
    const __m128 vDot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vGradientX, vX), _mm_mul_ps(vGradientY, vY)),
                                   _mm_mul_ps(vGradientZ, vZ));
    alignas(16) float afTerm[4];
    _mm_store_ps(afTerm, _mm_mul_ps(_mm_mul_ps(vM, vM), vDot));
    // The corners' sum in their order.
    float fSum = 0.0f;
    for (const float fTerm : afTerm)
        fSum += fTerm;
    return 0.5f + 21.0f * fSum;
}

DV_WIND_WIDE_CLONES __m128 VfxUtil_SimplexNoise4(__m128 vecX, __m128 vecY, __m128 vecZ)
{
    const __m128 vC1 = _mm_set1_ps(0.16666667f);
    const __m128 vC2 = _mm_set1_ps(0.33333334f);
    const __m128 vSign = _mm_set1_ps(-0.0f);
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vZero = _mm_setzero_ps();
    // The first corner, in the one-point form's order of operations.
    const __m128 vSkew =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(vecX, vC2), _mm_mul_ps(vecY, vC2)), _mm_mul_ps(vecZ, vC2));
    const __m128 avPoint[3] = {vecX, vecY, vecZ};
    __m128 avCell[3];
    __m128 vInRange = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 vNear = vInRange;
    for (int k = 0; k < 3; ++k)
    {
        const __m128 vSkewed = _mm_add_ps(avPoint[k], vSkew);
        vInRange =
            _mm_and_ps(vInRange, _mm_cmplt_ps(_mm_andnot_ps(vSign, vSkewed), _mm_set1_ps(c_fTableCellLimit)));
        vNear = _mm_and_ps(vNear, NearLanes(vSkewed));
        const __m128 vTruncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(vSkewed));
        const __m128 vBelow = _mm_sub_ps(vTruncated, _mm_and_ps(_mm_cmpgt_ps(vTruncated, vSkewed), vOne));
        avCell[k] = _mm_or_ps(_mm_andnot_ps(vSign, vBelow), _mm_and_ps(vSign, vSkewed));
    }
    const __m128 vUnskew = _mm_add_ps(_mm_add_ps(_mm_mul_ps(avCell[0], vC1), _mm_mul_ps(avCell[1], vC1)),
                                      _mm_mul_ps(avCell[2], vC1));
    __m128 avX0[3];
    for (int k = 0; k < 3; ++k)
        avX0[k] = _mm_add_ps(_mm_sub_ps(avPoint[k], avCell[k]), vUnskew);
    // g = step(x0.yzx, x0), i1 = g and not g.zxy, i2 = g or not g.zxy, as masks.
    const __m128 avG[3] = {_mm_cmpnlt_ps(avX0[0], avX0[1]), _mm_cmpnlt_ps(avX0[1], avX0[2]),
                           _mm_cmpnlt_ps(avX0[2], avX0[0])};
    const __m128 vAll = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 avI1[3];
    __m128 avI2[3];
    for (int k = 0; k < 3; ++k)
    {
        const __m128 vGzxy = avG[(k + 2) % 3];
        avI1[k] = _mm_andnot_ps(vGzxy, avG[k]);
        avI2[k] = _mm_or_ps(avG[k], _mm_xor_ps(vGzxy, vAll));
    }
    // The cells' rows (as in the one-point form: near cells' coordinates plus c_nNearCells when every lane's
    // are near, else the cells modulo 289) and the corner offsets, lane by lane.
    alignas(16) int aanCell[3][4];
    for (int k = 0; k < 3; ++k)
        _mm_store_si128(reinterpret_cast<__m128i*>(aanCell[k]),
                        _mm_add_epi32(_mm_cvttps_epi32(avCell[k]), _mm_set1_epi32(c_nNearCells)));
    // Each lane's bits of g at bits l, 4 + l and 8 + l.
    const unsigned nG = static_cast<unsigned>(_mm_movemask_ps(avG[0]) | (_mm_movemask_ps(avG[1]) << 4) |
                                              (_mm_movemask_ps(avG[2]) << 8));
    const SSimplexTables& sTables = SimplexTables();
    // aavGradient[c][l]: corner c's gradient of lane l.
    __m128 aavGradient[4][4];
    const auto fnLookUp = [&aanCell, nG, &sTables, &aavGradient](auto fnRow)
    {
        for (int l = 0; l < 4; ++l)
        {
            const std::size_t uiX = fnRow(aanCell[0][l]);
            const std::size_t uiY = fnRow(aanCell[1][l]);
            const std::size_t uiZ = fnRow(aanCell[2][l]);
            const auto fnGradient = [&sTables, uiX, uiY, uiZ](std::size_t dX, std::size_t dY, std::size_t dZ)
            {
                const std::size_t uiPermutedZ = sTables.m_auiPermute[uiZ + dZ];
                const std::size_t uiPermutedY = sTables.m_auiPermute[uiPermutedZ + uiY + dY];
                return _mm_load_ps(sTables.m_aafGradient[uiPermutedY + uiX + dX]);
            };
            aavGradient[0][l] = fnGradient(0, 0, 0);
            const unsigned char* pSteps = sTables.m_aaucSteps[(nG >> l) & 0x111u];
            aavGradient[1][l] = fnGradient(pSteps[0], pSteps[1], pSteps[2]);
            aavGradient[2][l] = fnGradient(pSteps[3], pSteps[4], pSteps[5]);
            aavGradient[3][l] = fnGradient(1, 1, 1);
        }
    };
    if (_mm_movemask_ps(vNear) == 15)
        fnLookUp([](int n) -> std::size_t { return static_cast<unsigned>(n); });
    else
        fnLookUp([](int n) -> std::size_t { return static_cast<unsigned>(n + c_nFarBias) % 289u; });
    // Each corner's offset from the point, x0 - step + shift, with the one-point form's steps and shifts.
    const __m128 avShift[4] = {vZero, vC1, vC2, vZero};
    __m128 vSum = vZero;
    for (int c = 0; c < 4; ++c)
    {
        __m128 vGradientX = aavGradient[c][0];
        __m128 vGradientY = aavGradient[c][1];
        __m128 vGradientZ = aavGradient[c][2];
        __m128 vPadding = aavGradient[c][3];
        _MM_TRANSPOSE4_PS(vGradientX, vGradientY, vGradientZ, vPadding);
        __m128 avOffset[3];
        for (int k = 0; k < 3; ++k)
        {
            const __m128 vStep = c == 0   ? vZero
                                 : c == 1 ? _mm_and_ps(avI1[k], vOne)
                                 : c == 2 ? _mm_and_ps(avI2[k], vOne)
                                          : _mm_set1_ps(0.5f);
            avOffset[k] = _mm_add_ps(_mm_sub_ps(avX0[k], vStep), avShift[c]);
        }
        const __m128 vSquared =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(avOffset[0], avOffset[0]), _mm_mul_ps(avOffset[1], avOffset[1])),
                       _mm_mul_ps(avOffset[2], avOffset[2]));
        __m128 vM = _mm_max_ps(vZero, _mm_sub_ps(_mm_set1_ps(0.6f), vSquared));
        vM = _mm_mul_ps(vM, vM);
        const __m128 vDot =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(vGradientX, avOffset[0]), _mm_mul_ps(vGradientY, avOffset[1])),
                       _mm_mul_ps(vGradientZ, avOffset[2]));
        vSum = _mm_add_ps(vSum, _mm_mul_ps(_mm_mul_ps(vM, vM), vDot));
    }
    __m128 vResult = _mm_add_ps(_mm_set1_ps(0.5f), _mm_mul_ps(_mm_set1_ps(21.0f), vSum));
    // Lanes whose cells leave the tables' range (or that are not numbers) take the one-point form.
    const int nOut = ~_mm_movemask_ps(vInRange) & 15;
    if (nOut != 0)
    {
        alignas(16) float afResult[4];
        alignas(16) float aafPoint[3][4];
        _mm_store_ps(afResult, vResult);
        for (int k = 0; k < 3; ++k)
            _mm_store_ps(aafPoint[k], avPoint[k]);
        for (int l = 0; l < 4; ++l)
            if ((nOut >> l) & 1)
                afResult[l] = VfxUtil_SimplexNoise(OrlVec3(aafPoint[0][l], aafPoint[1][l], aafPoint[2][l]));
        vResult = _mm_load_ps(afResult);
    }
    return vResult;
}
