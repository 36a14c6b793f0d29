// Normals, binormals and tangents of the branch rings: the ring surface's own normal (around the ring
// crossed with along the branch), bent toward the spine near the base to hide the lighting seam at the
// parent, pulled toward the weld ring's frames on a welded branch, reversed on a mirrored node and
// smoothed toward the start axis on an extension; and the interpolation of a vertex around a ring.

#include "generators/branch/CBranchNode.h"

#include "generators/kind/SkinVertexColumns.h"

#include <immintrin.h>

#include <algorithm>
#include <vector>

namespace
{
// Three-component vectors in the low lanes of an SSE register for the per-vertex frame math. Every lane
// does the scalar operation that the OrlVec3 operators do, in the same order, and sums across lanes are
// taken in OrlVec3's order, so the results are bit for bit those of OrlVec3; only the divisions of a
// normalisation share one instruction. Lane 3 carries no meaning and is never stored.
__m128 Lanes(const OrlVec3& a)
{
    return _mm_setr_ps(a.x, a.y, a.z, 0.0f);
}

// A skin vertex's vector, which another float of the vertex follows, in one load.
__m128 VertexLanes(const OrlVec3& a)
{
    return _mm_loadu_ps(&a.x);
}

void StoreLanes(OrlVec3& o, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(&o.x), v);
    _mm_store_ss(&o.z, _mm_movehl_ps(v, v));
}

__m128 CrossLanes(__m128 a, __m128 b)
{
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
}

// x * x + y * y + z * z in lane 0.
__m128 LengthSquaredLanes(__m128 v)
{
    const __m128 q = _mm_mul_ps(v, v);
    return _mm_add_ss(_mm_add_ss(q, _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 1, 1))), _mm_movehl_ps(q, q));
}

// As OrlVec3::Normalize: a vector whose squared length is exactly 0 is left as it is.
__m128 NormalizedLanes(__m128 v)
{
    const __m128 l2 = LengthSquaredLanes(v);
    if (_mm_cvtss_f32(l2) == 0.0f)
    {
        return v;
    }
    const __m128 l = _mm_sqrt_ss(l2);
    return _mm_div_ps(v, _mm_shuffle_ps(l, l, _MM_SHUFFLE(0, 0, 0, 0)));
}

__m128 BlendLanes(__m128 a, __m128 b, __m128 f)
{
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
}

// Four vectors in structure-of-arrays form: lane k of x, y and z is vector k's. Each lane does what the
// functions above do for one vector, operation for operation, so lane k's result is bit for bit theirs.
using SLanes4 = dvcolumns::SVec4x3;
using dvcolumns::Cross;
using dvcolumns::LengthSquared;
using dvcolumns::Select;
using dvcolumns::Unit;

SLanes4 Broadcast4(const OrlVec3& a)
{
    return {_mm_set1_ps(a.x), _mm_set1_ps(a.y), _mm_set1_ps(a.z)};
}

// The x, y and z lanes of four vectors, each in lanes 0-2 of its register.
SLanes4 Transposed4(__m128 v0, __m128 v1, __m128 v2, __m128 v3)
{
    const __m128 t0 = _mm_unpacklo_ps(v0, v1);
    const __m128 t1 = _mm_unpacklo_ps(v2, v3);
    const __m128 t2 = _mm_unpackhi_ps(v0, v1);
    const __m128 t3 = _mm_unpackhi_ps(v2, v3);
    return {_mm_movelh_ps(t0, t1), _mm_movehl_ps(t1, t0), _mm_movelh_ps(t2, t3)};
}

// One vector member of four skin vertices, each of which another float follows.
SLanes4 VertexLanes4(const OrlVec3& a0, const OrlVec3& a1, const OrlVec3& a2, const OrlVec3& a3)
{
    return Transposed4(VertexLanes(a0), VertexLanes(a1), VertexLanes(a2), VertexLanes(a3));
}

// Writes the three components of each lane into its vector.
void StoreLanes4(OrlVec3& o0, OrlVec3& o1, OrlVec3& o2, OrlVec3& o3, const SLanes4& v)
{
    const __m128 xy01 = _mm_unpacklo_ps(v.x, v.y);
    const __m128 xy23 = _mm_unpackhi_ps(v.x, v.y);
    _mm_storel_pi(reinterpret_cast<__m64*>(&o0.x), xy01);
    _mm_store_ss(&o0.z, v.z);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&o1.x), xy01);
    _mm_store_ss(&o1.z, _mm_shuffle_ps(v.z, v.z, _MM_SHUFFLE(1, 1, 1, 1)));
    _mm_storel_pi(reinterpret_cast<__m64*>(&o2.x), xy23);
    _mm_store_ss(&o2.z, _mm_movehl_ps(v.z, v.z));
    _mm_storeh_pi(reinterpret_cast<__m64*>(&o3.x), xy23);
    _mm_store_ss(&o3.z, _mm_shuffle_ps(v.z, v.z, _MM_SHUFFLE(3, 3, 3, 3)));
}

SLanes4 Blend4(const SLanes4& a, const SLanes4& b, __m128 f)
{
    return {_mm_add_ps(a.x, _mm_mul_ps(_mm_sub_ps(b.x, a.x), f)),
            _mm_add_ps(a.y, _mm_mul_ps(_mm_sub_ps(b.y, a.y), f)),
            _mm_add_ps(a.z, _mm_mul_ps(_mm_sub_ps(b.z, a.z), f))};
}

SLanes4 Negated4(const SLanes4& v)
{
    const __m128 vecSign = _mm_set1_ps(-0.0f);
    return {_mm_xor_ps(v.x, vecSign), _mm_xor_ps(v.y, vecSign), _mm_xor_ps(v.z, vecSign)};
}

// What the frames of a ring's vertices share, for the four-lane computation.
struct SRingFrame4
{
    SLanes4 d;
    SLanes4 vecFallback;
    __m128 w;
    __m128 f;
    bool bSeamBlend;
    bool bMirrored;
    // A welded ring past the first: the first ring's frames at the ring's vertices, structure of arrays
    // (normal x, y, z, binormal x, y, z, each c long); else nullptr.
    const float* pFirstFrames;
    int c;
    // The weld ring that the first ring of a welded branch blends toward, else nullptr.
    const CSkinVertex* pWeldRing;
};

// The frames of the ring's vertices i..i+3 in a ring whose neighbour rings have its vertex count, each lane
// as the per-vertex computation in ComputeBranchNormals. The direction around the ring steps from the
// vertex before to the vertex after, which are the neighbours in the ring but for lane 0's vertex before
// (pBefore0) and lane 3's vertex after (pAfter3): the seam vertices step over the seam duplicate, so that
// both get one direction.
void FrameFour(CSkinVertex* pRing, const CSkinVertex* pNextRing, const CSkinVertex* pPrevRing, int i,
               const CSkinVertex* pBefore0, const CSkinVertex* pAfter3, const SRingFrame4& sFrame)
{
    const auto Position = [](const CSkinVertex* p) { return VertexLanes(p->m_vecPosition); };
    CSkinVertex* pHere = pRing + i;
    const SLanes4 r = Transposed4(_mm_sub_ps(Position(pHere + 1), Position(pBefore0)),
                                  _mm_sub_ps(Position(pHere + 2), Position(pHere)),
                                  _mm_sub_ps(Position(pHere + 3), Position(pHere + 1)),
                                  _mm_sub_ps(Position(pAfter3), Position(pHere + 2)));
    const CSkinVertex* pNext = pNextRing + i;
    const CSkinVertex* pPrev = pPrevRing + i;
    const SLanes4 a = Transposed4(_mm_sub_ps(Position(pNext), Position(pPrev)),
                                  _mm_sub_ps(Position(pNext + 1), Position(pPrev + 1)),
                                  _mm_sub_ps(Position(pNext + 2), Position(pPrev + 2)),
                                  _mm_sub_ps(Position(pNext + 3), Position(pPrev + 3)));
    SLanes4 vecN = Unit(Cross(r, a));
    const __m128 bNone = _mm_cmpeq_ps(LengthSquared(vecN), _mm_setzero_ps());
    if (_mm_movemask_ps(bNone) != 0)
    {
        vecN = Select(bNone, sFrame.vecFallback, vecN);
    }
    SLanes4 vecNormal = sFrame.bSeamBlend ? Blend4(sFrame.d, vecN, sFrame.w) : vecN;
    SLanes4 vecBinormal = Unit(Cross(vecNormal, r));
    if (sFrame.bMirrored)
    {
        vecNormal = Negated4(vecNormal);
        vecBinormal = Negated4(vecBinormal);
    }
    SLanes4 vecTangent;
    if (sFrame.pFirstFrames != nullptr)
    {
        const float* pFirst = sFrame.pFirstFrames + i;
        const int c = sFrame.c;
        const SLanes4 vecFirstNormal = {_mm_loadu_ps(pFirst), _mm_loadu_ps(pFirst + c),
                                        _mm_loadu_ps(pFirst + 2 * c)};
        const SLanes4 vecFirstBinormal = {_mm_loadu_ps(pFirst + 3 * c), _mm_loadu_ps(pFirst + 4 * c),
                                          _mm_loadu_ps(pFirst + 5 * c)};
        vecNormal = Unit(Blend4(vecNormal, vecFirstNormal, sFrame.f));
        vecBinormal = Unit(Blend4(vecBinormal, vecFirstBinormal, sFrame.f));
        vecTangent = Unit(Cross(vecBinormal, vecNormal));
        vecBinormal = Unit(Cross(vecNormal, vecTangent));
    }
    else
    {
        vecTangent = Unit(r);
        if (sFrame.pWeldRing != nullptr)
        {
            const CSkinVertex* pWeld = sFrame.pWeldRing + i;
            const auto Weld = [pWeld](OrlVec3 CSkinVertex::*pMember) {
                return VertexLanes4(pWeld[0].*pMember, pWeld[1].*pMember, pWeld[2].*pMember,
                                    pWeld[3].*pMember);
            };
            vecNormal = Unit(Blend4(vecNormal, Weld(&CSkinVertex::m_vecNormal), sFrame.f));
            vecTangent = Unit(Blend4(vecTangent, Weld(&CSkinVertex::m_vecTangent), sFrame.f));
            vecBinormal = Unit(Blend4(vecBinormal, Weld(&CSkinVertex::m_vecBinormal), sFrame.f));
        }
    }
    const auto Store = [pHere](OrlVec3 CSkinVertex::*pMember, const SLanes4& v)
    { StoreLanes4(pHere[0].*pMember, pHere[1].*pMember, pHere[2].*pMember, pHere[3].*pMember, v); };
    Store(&CSkinVertex::m_vecNormal, vecNormal);
    Store(&CSkinVertex::m_vecBinormal, vecBinormal);
    Store(&CSkinVertex::m_vecTangent, vecTangent);
}

// The frames of a ring of c >= 4 vertices, four at a time, the last four overlapping the ones before when
// the count is not a multiple (a vertex's frames depend on positions only, which are not written).
[[gnu::flatten]] void FrameRing(CSkinVertex* pRing, const CSkinVertex* pNextRing,
                                const CSkinVertex* pPrevRing, const SRingFrame4& sFrame)
{
    const int c = sFrame.c;
    for (int i = 0; i < c; i += 4)
    {
        const int nFirst = std::min(i, c - 4);
        const CSkinVertex* pBefore0 = nFirst == 0 ? pRing + c - 2 : pRing + nFirst - 1;
        const CSkinVertex* pAfter3 = nFirst + 3 == c - 1 ? pRing + 1 : pRing + nFirst + 4;
        FrameFour(pRing, pNextRing, pPrevRing, nFirst, pBefore0, pAfter3, sFrame);
    }
}

// Eight vectors in structure-of-arrays form for AVX: lanes 0-3 as one SLanes4, lanes 4-7 as another. Each
// lane does what SLanes4's lanes do, operation for operation, so its result is bit for bit theirs.
struct SLanes8
{
    __m256 x;
    __m256 y;
    __m256 z;
};

[[gnu::target("avx")]] __m256 Joined8(__m128 vecLow, __m128 vecHigh)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(vecLow), vecHigh, 1);
}

[[gnu::target("avx")]] SLanes8 Joined8(const SLanes4& vLow, const SLanes4& vHigh)
{
    return {Joined8(vLow.x, vHigh.x), Joined8(vLow.y, vHigh.y), Joined8(vLow.z, vHigh.z)};
}

[[gnu::target("avx")]] SLanes4 Low4(const SLanes8& v)
{
    return {_mm256_castps256_ps128(v.x), _mm256_castps256_ps128(v.y), _mm256_castps256_ps128(v.z)};
}

[[gnu::target("avx")]] SLanes4 High4(const SLanes8& v)
{
    return {_mm256_extractf128_ps(v.x, 1), _mm256_extractf128_ps(v.y, 1), _mm256_extractf128_ps(v.z, 1)};
}

[[gnu::target("avx")]] SLanes8 Cross8(const SLanes8& a, const SLanes8& b)
{
    return {_mm256_sub_ps(_mm256_mul_ps(a.y, b.z), _mm256_mul_ps(a.z, b.y)),
            _mm256_sub_ps(_mm256_mul_ps(a.z, b.x), _mm256_mul_ps(a.x, b.z)),
            _mm256_sub_ps(_mm256_mul_ps(a.x, b.y), _mm256_mul_ps(a.y, b.x))};
}

[[gnu::target("avx")]] __m256 LengthSquared8(const SLanes8& v)
{
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(v.x, v.x), _mm256_mul_ps(v.y, v.y)),
                         _mm256_mul_ps(v.z, v.z));
}

[[gnu::target("avx")]] __m256 Pick8(__m256 mask, __m256 u, __m256 v)
{
    return _mm256_or_ps(_mm256_and_ps(mask, u), _mm256_andnot_ps(mask, v));
}

[[gnu::target("avx")]] SLanes8 Select8(__m256 mask, const SLanes8& a, const SLanes8& b)
{
    return {Pick8(mask, a.x, b.x), Pick8(mask, a.y, b.y), Pick8(mask, a.z, b.z)};
}

[[gnu::target("avx")]] SLanes8 Normalized8(const SLanes8& v)
{
    const __m256 l2 = LengthSquared8(v);
    const __m256 l = _mm256_sqrt_ps(l2);
    const SLanes8 u = {_mm256_div_ps(v.x, l), _mm256_div_ps(v.y, l), _mm256_div_ps(v.z, l)};
    const __m256 zero = _mm256_cmp_ps(l2, _mm256_setzero_ps(), _CMP_EQ_OQ);
    return _mm256_movemask_ps(zero) == 0 ? u : Select8(zero, v, u);
}

[[gnu::target("avx")]] SLanes8 Blend8(const SLanes8& a, const SLanes8& b, __m256 f)
{
    return {_mm256_add_ps(a.x, _mm256_mul_ps(_mm256_sub_ps(b.x, a.x), f)),
            _mm256_add_ps(a.y, _mm256_mul_ps(_mm256_sub_ps(b.y, a.y), f)),
            _mm256_add_ps(a.z, _mm256_mul_ps(_mm256_sub_ps(b.z, a.z), f))};
}

[[gnu::target("avx")]] SLanes8 Negated8(const SLanes8& v)
{
    const __m256 vecSign = _mm256_set1_ps(-0.0f);
    return {_mm256_xor_ps(v.x, vecSign), _mm256_xor_ps(v.y, vecSign), _mm256_xor_ps(v.z, vecSign)};
}

// One vector member of eight consecutive skin vertices.
[[gnu::target("avx")]] SLanes8 MemberLanes8(const CSkinVertex* p, OrlVec3 CSkinVertex::*pMember)
{
    return Joined8(VertexLanes4(p[0].*pMember, p[1].*pMember, p[2].*pMember, p[3].*pMember),
                   VertexLanes4(p[4].*pMember, p[5].*pMember, p[6].*pMember, p[7].*pMember));
}

// Writes the lanes into one vector member of eight consecutive skin vertices.
[[gnu::target("avx")]] void StoreLanes8(CSkinVertex* p, OrlVec3 CSkinVertex::*pMember, const SLanes8& v)
{
    StoreLanes4(p[0].*pMember, p[1].*pMember, p[2].*pMember, p[3].*pMember, Low4(v));
    StoreLanes4(p[4].*pMember, p[5].*pMember, p[6].*pMember, p[7].*pMember, High4(v));
}

// The difference of two skin vertices' positions in lanes 0-2.
__m128 PositionStep(const CSkinVertex* pTo, const CSkinVertex* pFrom)
{
    return _mm_sub_ps(VertexLanes(pTo->m_vecPosition), VertexLanes(pFrom->m_vecPosition));
}

// FrameFour for the ring's vertices i..i+7, with lane 7's vertex after (pAfter7) in place of lane 3's.
[[gnu::target("avx")]] void FrameEight(CSkinVertex* pRing, const CSkinVertex* pNextRing,
                                       const CSkinVertex* pPrevRing, int i, const CSkinVertex* pBefore0,
                                       const CSkinVertex* pAfter7, const SRingFrame4& sFrame)
{
    CSkinVertex* pHere = pRing + i;
    const SLanes8 r =
        Joined8(Transposed4(PositionStep(pHere + 1, pBefore0), PositionStep(pHere + 2, pHere),
                            PositionStep(pHere + 3, pHere + 1), PositionStep(pHere + 4, pHere + 2)),
                Transposed4(PositionStep(pHere + 5, pHere + 3), PositionStep(pHere + 6, pHere + 4),
                            PositionStep(pHere + 7, pHere + 5), PositionStep(pAfter7, pHere + 6)));
    const CSkinVertex* pNext = pNextRing + i;
    const CSkinVertex* pPrev = pPrevRing + i;
    const SLanes8 a =
        Joined8(Transposed4(PositionStep(pNext, pPrev), PositionStep(pNext + 1, pPrev + 1),
                            PositionStep(pNext + 2, pPrev + 2), PositionStep(pNext + 3, pPrev + 3)),
                Transposed4(PositionStep(pNext + 4, pPrev + 4), PositionStep(pNext + 5, pPrev + 5),
                            PositionStep(pNext + 6, pPrev + 6), PositionStep(pNext + 7, pPrev + 7)));
    SLanes8 vecN = Normalized8(Cross8(r, a));
    const __m256 bNone = _mm256_cmp_ps(LengthSquared8(vecN), _mm256_setzero_ps(), _CMP_EQ_OQ);
    if (_mm256_movemask_ps(bNone) != 0)
    {
        vecN = Select8(bNone, Joined8(sFrame.vecFallback, sFrame.vecFallback), vecN);
    }
    SLanes8 vecNormal =
        sFrame.bSeamBlend ? Blend8(Joined8(sFrame.d, sFrame.d), vecN, Joined8(sFrame.w, sFrame.w)) : vecN;
    SLanes8 vecBinormal = Normalized8(Cross8(vecNormal, r));
    if (sFrame.bMirrored)
    {
        vecNormal = Negated8(vecNormal);
        vecBinormal = Negated8(vecBinormal);
    }
    const __m256 f = Joined8(sFrame.f, sFrame.f);
    SLanes8 vecTangent;
    if (sFrame.pFirstFrames != nullptr)
    {
        const float* pFirst = sFrame.pFirstFrames + i;
        const int c = sFrame.c;
        const SLanes8 vecFirstNormal = {_mm256_loadu_ps(pFirst), _mm256_loadu_ps(pFirst + c),
                                        _mm256_loadu_ps(pFirst + 2 * c)};
        const SLanes8 vecFirstBinormal = {_mm256_loadu_ps(pFirst + 3 * c), _mm256_loadu_ps(pFirst + 4 * c),
                                          _mm256_loadu_ps(pFirst + 5 * c)};
        vecNormal = Normalized8(Blend8(vecNormal, vecFirstNormal, f));
        vecBinormal = Normalized8(Blend8(vecBinormal, vecFirstBinormal, f));
        vecTangent = Normalized8(Cross8(vecBinormal, vecNormal));
        vecBinormal = Normalized8(Cross8(vecNormal, vecTangent));
    }
    else
    {
        vecTangent = Normalized8(r);
        if (sFrame.pWeldRing != nullptr)
        {
            const CSkinVertex* pWeld = sFrame.pWeldRing + i;
            vecNormal = Normalized8(Blend8(vecNormal, MemberLanes8(pWeld, &CSkinVertex::m_vecNormal), f));
            vecTangent = Normalized8(Blend8(vecTangent, MemberLanes8(pWeld, &CSkinVertex::m_vecTangent), f));
            vecBinormal =
                Normalized8(Blend8(vecBinormal, MemberLanes8(pWeld, &CSkinVertex::m_vecBinormal), f));
        }
    }
    StoreLanes8(pHere, &CSkinVertex::m_vecNormal, vecNormal);
    StoreLanes8(pHere, &CSkinVertex::m_vecBinormal, vecBinormal);
    StoreLanes8(pHere, &CSkinVertex::m_vecTangent, vecTangent);
}

// FrameRing for processors with AVX: eight vertices at a time in its 256-bit operations (a ring of fewer
// than eight four at a time, in the 128-bit operations' three-operand forms), the last eight overlapping
// the ones before when the count is not a multiple; no fused multiply-add, so the results are the same.
[[gnu::target("avx"), gnu::flatten]] void FrameRingAvx(CSkinVertex* pRing, const CSkinVertex* pNextRing,
                                                       const CSkinVertex* pPrevRing,
                                                       const SRingFrame4& sFrame)
{
    const int c = sFrame.c;
    if (c < 8)
    {
        FrameRing(pRing, pNextRing, pPrevRing, sFrame);
        return;
    }
    for (int i = 0; i < c; i += 8)
    {
        const int nFirst = std::min(i, c - 8);
        const CSkinVertex* pBefore0 = nFirst == 0 ? pRing + c - 2 : pRing + nFirst - 1;
        const CSkinVertex* pAfter7 = nFirst + 7 == c - 1 ? pRing + 1 : pRing + nFirst + 8;
        FrameEight(pRing, pNextRing, pPrevRing, nFirst, pBefore0, pAfter7, sFrame);
    }
}

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

OrlVec3 Blend(const OrlVec3& a, const OrlVec3& b, float f)
{
    return a + (b - a) * f;
}

// The position of the vertex at fraction t around a ring (rounded to the nearest vertex).
const OrlVec3& RingVertexAt(const CSkinVertex* pVertices, const CSpineVertex& sSample, float t)
{
    const int nCount = std::max(1, static_cast<int>(sSample.m_nBranchVertexCount));
    const int i = std::clamp(static_cast<int>(static_cast<float>(nCount - 1) * t + 0.5f), 0, nCount - 1);
    return pVertices[sSample.m_nBranchVertexStart + i].m_vecPosition;
}
} // namespace

void CBranchNode::ComputeBranchNormals(SLod& sLod)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const int n = static_cast<int>(vSamples.size());
    if (n == 0 || cSkin.GetNumVertices() == 0)
    {
        return;
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    // Rings that do not lie inside the skin are left alone.
    const auto RingInSkin = [uiVertices](const CSpineVertex& sSample)
    {
        return sSample.m_nBranchVertexStart >= 0 && sSample.m_nBranchVertexCount > 0 &&
               static_cast<long long>(sSample.m_nBranchVertexStart) + sSample.m_nBranchVertexCount <=
                   static_cast<long long>(uiVertices);
    };

    const float s = 1.0f - RecordFloat(REC_LIGHT_SEAM_REDUCTION);
    const float fLastDistance = vSamples[static_cast<std::size_t>(n - 1)].m_fLength;
    const bool bMirrored = m_bMirrored.load();
    const bool bAvx = __builtin_cpu_supports("avx");
    const SWeldData* pWeld = m_bWelded ? m_pWeldData.get() : nullptr;
    const int nWeld = pWeld != nullptr ? pWeld->m_nWeldSamples : 0;
    const bool bWeldLighting = pWeld != nullptr && nWeld >= 0 && nWeld < n &&
                               vSamples[static_cast<std::size_t>(nWeld)].m_fLength > 0.0f;
    // The normal and binormal of the first ring at fraction t around, interpolated as FindVertexByPercent
    // interpolates them; left alone when the ring does not lie inside the skin (a default vertex's then).
    const CSkinVertex cDefault;
    const bool bFirstRing = RingInSkin(vSamples.front());
    const auto FirstRingFrame = [&](float t, OrlVec3& vecNormal, OrlVec3& vecBinormal)
    {
        if (!bFirstRing)
        {
            return;
        }
        const int c = vSamples.front().m_nBranchVertexCount;
        const int nFirst = vSamples.front().m_nBranchVertexStart;
        const float fClamped = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
        const float u = fClamped * static_cast<float>(c - 1);
        const int i = std::min(static_cast<int>(u), c - 1);
        const int i2 = i + 1 >= c ? c - 1 : i + 1;
        const float f = u - static_cast<float>(i);
        vecNormal = Blend(pVertices[nFirst + i].m_vecNormal, pVertices[nFirst + i2].m_vecNormal, f);
        vecBinormal = Blend(pVertices[nFirst + i].m_vecBinormal, pVertices[nFirst + i2].m_vecBinormal, f);
    };

    // The fractions around a ring of m vertices and the ring vertex each writes, for the last m and c; and
    // the first ring's frames at those fractions, for the last m (welded rings past the first blend toward
    // them).
    std::vector<float> vFractions;
    std::vector<int> vRingIndices;
    int nFractionsM = -1;
    int nFractionsC = -1;
    // The first ring's frames: normal x, y, z and binormal x, y, z, each m long.
    std::vector<float> vFirstFrames;
    int nFirstFramesM = -1;
    // Whether each of the m fractions writes the vertex of its own index.
    bool bIdentityIndices = false;
    const long long nFirstStart = vSamples.front().m_nBranchVertexStart;
    const long long nFirstEnd = nFirstStart + vSamples.front().m_nBranchVertexCount;

    for (int j = 0; j < n; ++j)
    {
        const CSpineVertex& sHere = vSamples[static_cast<std::size_t>(j)];
        const CSpineVertex& sPrev = vSamples[static_cast<std::size_t>(std::max(0, j - 1))];
        const CSpineVertex& sNext = vSamples[static_cast<std::size_t>(std::min(n - 1, j + 1))];
        if (!RingInSkin(sHere) || !RingInSkin(sPrev) || !RingInSkin(sNext))
        {
            continue;
        }
        const int c = sHere.m_nBranchVertexCount;
        const int nFirst = sHere.m_nBranchVertexStart;
        const float x = fLastDistance > 0.0f ? sHere.m_fLength / fLastDistance : 0.0f;
        const float p = RecordProfile(REC_LIGHT_SEAM_REDUCTION, x);
        const float w = ((1.0f - s) * x + s) * p;
        float f = 1.0f;
        if (bWeldLighting)
        {
            const float x2 =
                j == 0 ? 0.0f
                       : std::clamp(sHere.m_fLength / vSamples[static_cast<std::size_t>(nWeld)].m_fLength,
                                    0.0f, 1.0f);
            f = std::clamp(RecordProfile(REC_WELDING_BLEND_LIGHTING, x2), 0.0f, 0.99999f);
        }
        const OrlVec3 d = Normalized(sNext.m_vPosition - sPrev.m_vPosition);
        const int m = j < n - 1 ? std::max(c, static_cast<int>(sNext.m_nBranchVertexCount)) : c;
        if (m != nFractionsM || c != nFractionsC)
        {
            nFractionsM = m;
            nFractionsC = c;
            vFractions.resize(static_cast<std::size_t>(m));
            vRingIndices.resize(static_cast<std::size_t>(m));
            bIdentityIndices = true;
            for (int q = 0; q < m; ++q)
            {
                const float t = m > 1 ? static_cast<float>(q) / static_cast<float>(m - 1) : 0.0f;
                vFractions[static_cast<std::size_t>(q)] = t;
                vRingIndices[static_cast<std::size_t>(q)] =
                    std::clamp(static_cast<int>(static_cast<float>(c - 1) * t + 0.5f), 0, c - 1);
                bIdentityIndices = bIdentityIndices && vRingIndices[static_cast<std::size_t>(q)] == q;
            }
        }
        // The first ring's frames are read as this ring is written: kept only while the two rings are apart.
        const bool bBlendFirst = pWeld != nullptr && j > 0;
        const bool bApart = nFirst >= nFirstEnd || nFirst + c <= nFirstStart;
        if (bBlendFirst && bApart && m != nFirstFramesM)
        {
            nFirstFramesM = m;
            vFirstFrames.resize(6 * static_cast<std::size_t>(m));
            for (int q = 0; q < m; ++q)
            {
                OrlVec3 vecFirstNormal = cDefault.m_vecNormal;
                OrlVec3 vecFirstBinormal = cDefault.m_vecBinormal;
                FirstRingFrame(vFractions[static_cast<std::size_t>(q)], vecFirstNormal, vecFirstBinormal);
                float* pFirst = vFirstFrames.data() + q;
                pFirst[0] = vecFirstNormal.x;
                pFirst[m] = vecFirstNormal.y;
                pFirst[2 * m] = vecFirstNormal.z;
                pFirst[3 * m] = vecFirstBinormal.x;
                pFirst[4 * m] = vecFirstBinormal.y;
                pFirst[5 * m] = vecFirstBinormal.z;
            }
        }
        // Neighbour rings of this ring's count take the vertex of this ring's index.
        const bool bNextAlike = sNext.m_nBranchVertexCount == c;
        const bool bPrevAlike = sPrev.m_nBranchVertexCount == c;
        // The fallback normal of a ring whose surface gives none: out from the spine to the first vertex.
        const OrlVec3 vecFallback = Normalized(pVertices[nFirst].m_vecPosition - sHere.m_vPosition);
        // The common ring, whose fractions write each vertex once and whose neighbours give its vertices'
        // along-branch directions by index, goes four vertices at a time; the others vertex by vertex.
        const bool bWeldRingCovers = pWeld == nullptr || pWeld->m_vRing.size() >= static_cast<std::size_t>(c);
        if (sHere.m_fRadius != 0.0f && c >= 4 && m == c && bIdentityIndices && bNextAlike && bPrevAlike &&
            (bBlendFirst ? bApart : bWeldRingCovers))
        {
            const SRingFrame4 sFrame = {Broadcast4(d),
                                        Broadcast4(vecFallback),
                                        _mm_set1_ps(w),
                                        _mm_set1_ps(f),
                                        s < 1.0f,
                                        bMirrored,
                                        bBlendFirst ? vFirstFrames.data() : nullptr,
                                        c,
                                        !bBlendFirst && pWeld != nullptr ? pWeld->m_vRing.data() : nullptr};
            CSkinVertex* pRing = pVertices + nFirst;
            const CSkinVertex* pNextRing = pVertices + sNext.m_nBranchVertexStart;
            const CSkinVertex* pPrevRing = pVertices + sPrev.m_nBranchVertexStart;
            if (bAvx)
            {
                FrameRingAvx(pRing, pNextRing, pPrevRing, sFrame);
            }
            else
            {
                FrameRing(pRing, pNextRing, pPrevRing, sFrame);
            }
        }
        else
        {
            const __m128 d4 = Lanes(d);
            const __m128 w4 = _mm_set1_ps(w);
            const __m128 f4 = _mm_set1_ps(f);
            const __m128 vecFallback4 = Lanes(vecFallback);
            const __m128 vecSign = _mm_set1_ps(-0.0f);
            for (int q = 0; q < m; ++q)
            {
                const float t = vFractions[static_cast<std::size_t>(q)];
                const int i = vRingIndices[static_cast<std::size_t>(q)];
                CSkinVertex& cVertex = pVertices[nFirst + i];

                __m128 r;
                if (sHere.m_fRadius == 0.0f || c < 2)
                {
                    OrlMatrix3 matFrame = sHere.m_mFrame;
                    matFrame.RotateZ(360.0f * t);
                    r = Lanes(matFrame.Column(1));
                }
                else if (i == 0 || i == c - 1)
                {
                    // Steps over the seam duplicate, so both seam vertices get one direction.
                    r = _mm_sub_ps(VertexLanes(pVertices[nFirst + 1].m_vecPosition),
                                   VertexLanes(pVertices[nFirst + c - 2].m_vecPosition));
                }
                else
                {
                    r = _mm_sub_ps(VertexLanes(pVertices[nFirst + i + 1].m_vecPosition),
                                   VertexLanes(pVertices[nFirst + i - 1].m_vecPosition));
                }
                const OrlVec3& vecNext = bNextAlike ? pVertices[sNext.m_nBranchVertexStart + i].m_vecPosition
                                                    : RingVertexAt(pVertices, sNext, t);
                const OrlVec3& vecPrev = bPrevAlike ? pVertices[sPrev.m_nBranchVertexStart + i].m_vecPosition
                                                    : RingVertexAt(pVertices, sPrev, t);
                const __m128 a = _mm_sub_ps(VertexLanes(vecNext), VertexLanes(vecPrev));
                __m128 vecN = NormalizedLanes(CrossLanes(r, a));
                if (_mm_cvtss_f32(LengthSquaredLanes(vecN)) == 0.0f)
                {
                    vecN = vecFallback4;
                }
                __m128 vecNormal = vecN;
                if (s < 1.0f)
                {
                    vecNormal = _mm_add_ps(d4, _mm_mul_ps(_mm_sub_ps(vecN, d4), w4));
                }
                __m128 vecBinormal = NormalizedLanes(CrossLanes(vecNormal, r));
                if (bMirrored)
                {
                    vecNormal = _mm_xor_ps(vecNormal, vecSign);
                    vecBinormal = _mm_xor_ps(vecBinormal, vecSign);
                }
                __m128 vecTangent;
                if (bBlendFirst)
                {
                    OrlVec3 vecFirstNormal = cDefault.m_vecNormal;
                    OrlVec3 vecFirstBinormal = cDefault.m_vecBinormal;
                    if (bApart)
                    {
                        const float* pFirst = vFirstFrames.data() + q;
                        vecFirstNormal = OrlVec3(pFirst[0], pFirst[m], pFirst[2 * m]);
                        vecFirstBinormal = OrlVec3(pFirst[3 * m], pFirst[4 * m], pFirst[5 * m]);
                    }
                    else
                    {
                        FirstRingFrame(t, vecFirstNormal, vecFirstBinormal);
                    }
                    vecNormal = NormalizedLanes(BlendLanes(vecNormal, Lanes(vecFirstNormal), f4));
                    vecBinormal = NormalizedLanes(BlendLanes(vecBinormal, Lanes(vecFirstBinormal), f4));
                    vecTangent = NormalizedLanes(CrossLanes(vecBinormal, vecNormal));
                    vecBinormal = NormalizedLanes(CrossLanes(vecNormal, vecTangent));
                }
                else
                {
                    vecTangent = NormalizedLanes(r);
                    if (pWeld != nullptr && static_cast<std::size_t>(i) < pWeld->m_vRing.size())
                    {
                        const CSkinVertex& cWeld = pWeld->m_vRing[static_cast<std::size_t>(i)];
                        vecNormal =
                            NormalizedLanes(BlendLanes(vecNormal, VertexLanes(cWeld.m_vecNormal), f4));
                        vecTangent =
                            NormalizedLanes(BlendLanes(vecTangent, VertexLanes(cWeld.m_vecTangent), f4));
                        vecBinormal =
                            NormalizedLanes(BlendLanes(vecBinormal, VertexLanes(cWeld.m_vecBinormal), f4));
                    }
                }
                StoreLanes(cVertex.m_vecNormal, vecNormal);
                StoreLanes(cVertex.m_vecBinormal, vecBinormal);
                StoreLanes(cVertex.m_vecTangent, vecTangent);
            }
        }
        if (!bApart)
        {
            // This ring wrote into the first ring's frames.
            nFirstFramesM = -1;
        }
    }
    if (m_bExtension.load())
    {
        SmoothExtensionNormals(sLod);
    }
}

void CBranchNode::SmoothExtensionNormals(SLod& sLod)
{
    const float a = RecordFloat(REC_EXTENSION_NORMAL_SMOOTH);
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    if (a == 0.0f || vSamples.size() < 2)
    {
        return;
    }
    const OrlVec3 z = Normalized(m_matStartOrientation.Column(2));
    const OrlVec3 o = m_vecStartPosition;
    CSkinVertex* pVertices = cSkin.GetVertices();
    const long long nVertices = cSkin.GetNumVertices();
    for (std::size_t j = 1; j < vSamples.size(); ++j)
    {
        const CSpineVertex& sSample = vSamples[j];
        const float g =
            std::clamp(a * RecordProfile(REC_EXTENSION_NORMAL_SMOOTH, sSample.m_fPercent), 0.0f, 1.0f);
        for (int k = 0; k < sSample.m_nBranchVertexCount; ++k)
        {
            const long long nIndex = static_cast<long long>(sSample.m_nBranchVertexStart) + k;
            if (nIndex < 0 || nIndex >= nVertices)
            {
                continue;
            }
            CSkinVertex& cVertex = pVertices[nIndex];
            const OrlVec3 vecFromStart = cVertex.m_vecPosition - o;
            const OrlVec3 e = Normalized(vecFromStart - z * vecFromStart.Dot(z));
            const float h = (e.Dot(cVertex.m_vecNormal) + 1.0f) * 0.5f * g;
            cVertex.m_vecNormal = Normalized(cVertex.m_vecNormal + (e - cVertex.m_vecNormal) * h);
        }
    }
}

void CBranchNode::FindVertexByPercent(SLod& sLod, float fPercent, int nSample, CSkinVertex& cVertex,
                                      CSkinVertexExtra& cExtra, CSkin* pSkin)
{
    CSkin& cSkin = pSkin != nullptr ? *pSkin : sLod.m_cGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    if (nSample < 0 || static_cast<std::size_t>(nSample) >= vSamples.size())
    {
        return;
    }
    const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(nSample)];
    const int c = sSample.m_nBranchVertexCount;
    const int nFirst = sSample.m_nBranchVertexStart;
    if (c < 1 || nFirst < 0 ||
        static_cast<long long>(nFirst) + c > static_cast<long long>(cSkin.GetNumVertices()))
    {
        return;
    }
    const float fClamped = fPercent >= 0.0f ? std::min(fPercent, 1.0f) : 0.0f;
    const float u = fClamped * static_cast<float>(c - 1);
    const int i = std::min(static_cast<int>(u), c - 1);
    const int i2 = i + 1 >= c ? c - 1 : i + 1;
    const float f = u - static_cast<float>(i);
    const CSkinVertex& cA = cSkin.GetVertices()[nFirst + i];
    const CSkinVertex& cB = cSkin.GetVertices()[nFirst + i2];
    const CSkinVertexExtra& cEa = cSkin.GetExtras()[nFirst + i];
    const CSkinVertexExtra& cEb = cSkin.GetExtras()[nFirst + i2];
    const auto Lerp = [f](float a, float b) { return a + (b - a) * f; };
    cVertex.m_vecPosition = Blend(cA.m_vecPosition, cB.m_vecPosition, f);
    cVertex.m_vecNormal = Blend(cA.m_vecNormal, cB.m_vecNormal, f);
    cVertex.m_vecBinormal = Blend(cA.m_vecBinormal, cB.m_vecBinormal, f);
    cVertex.m_vecTangent = Blend(cA.m_vecTangent, cB.m_vecTangent, f);
    cVertex.m_fU = Lerp(cA.m_fU, cB.m_fU);
    cVertex.m_fV = Lerp(cA.m_fV, cB.m_fV);
    cVertex.m_fWindExtraX = Lerp(cA.m_fWindExtraX, cB.m_fWindExtraX);
    cVertex.m_fWindExtraY = Lerp(cA.m_fWindExtraY, cB.m_fWindExtraY);
    cVertex.m_fWindExtraZ = Lerp(cA.m_fWindExtraZ, cB.m_fWindExtraZ);
    cExtra.m_afSurfaceValues[0] = Lerp(cEa.m_afSurfaceValues[0], cEb.m_afSurfaceValues[0]);
    cExtra.m_afSurfaceValues[1] = Lerp(cEa.m_afSurfaceValues[1], cEb.m_afSurfaceValues[1]);
    cExtra.m_afInterpolatedValues[0] = Lerp(cEa.m_afInterpolatedValues[0], cEb.m_afInterpolatedValues[0]);
    cExtra.m_afInterpolatedValues[1] = Lerp(cEa.m_afInterpolatedValues[1], cEb.m_afInterpolatedValues[1]);
}
