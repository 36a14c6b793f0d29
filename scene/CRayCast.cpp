#include "scene/CRayCast.h"

#include "scene/EmbreeRay.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/ClosestPointOnTriangle.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <future>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

struct CRayCast::SLock
{
    std::mutex m_cMutex;
    // The build of the open session once a thread has taken it on, until it is complete (or failed);
    // guarded by the mutex. The other threads that need the scene meanwhile wait for it without the
    // mutex, so that they all go on together when it is done instead of taking the mutex one by one.
    std::shared_future<void> m_cBuild;
    // Set with release order once the scene is complete. Queries read these on every call, many threads
    // at once: they sit on a cache line of their own, which taking the mutex does not write.
    alignas(64) std::atomic<bool> m_bBuilt{false};
    // The skin the complete scene was built from; null while there is none.
    std::atomic<const CSkin*> m_pBuiltSkin{nullptr};
    // The last scene given up by End, Update or a Start on another skin: a skin recomputed to the very same
    // triangles (a parent whose children weld again after an unchanged compute) takes it back instead of a
    // new build. Guarded by the mutex.
    std::unique_ptr<CRayCast::SScene> m_pKept;

    // Forgets the scene and the build of the session (under the mutex).
    void Forget()
    {
        m_cBuild = std::shared_future<void>();
        m_bBuilt.store(false, std::memory_order_release);
        m_pBuiltSkin.store(nullptr, std::memory_order_release);
    }
};

struct CRayCast::SScene
{
    RTCDevice m_hDevice = nullptr;
    RTCScene m_hScene = nullptr;
    // The triangles as the scene holds them; out-of-range corners become degenerate triangles.
    std::vector<OrlVec3> m_vPositions;
    std::vector<unsigned int> m_vIndices;
    // The corners' positions of every triangle in its order, three by three: a hit or a closest-point
    // query reads its triangle's from one place.
    std::vector<OrlVec3> m_vCorners;

    ~SScene()
    {
        if (m_hScene != nullptr)
            rtcReleaseScene(m_hScene);
        if (m_hDevice != nullptr)
            rtcReleaseDevice(m_hDevice);
    }
};

namespace
{

struct SClosest
{
    // The scene's corners, three a triangle.
    const OrlVec3* m_pCorners;
    OrlVec3 m_vecPoint;
    OrlVec3 m_vecClosest;
    float m_fDistanceSquared = FLT_MAX;
    int m_nTriangle = -1;
};

bool ClosestCallback(RTCPointQueryFunctionArguments* pArguments)
{
    SClosest& sClosest = *static_cast<SClosest*>(pArguments->userPtr);
    const unsigned int uiTriangle = pArguments->primID;
    const OrlVec3* pCorners = sClosest.m_pCorners + static_cast<size_t>(uiTriangle) * 3;
    const OrlVec3 vecOnTriangle =
        ClosestPointOnTriangle(pCorners[0], pCorners[1], pCorners[2], sClosest.m_vecPoint);
    const float fDistanceSquared = (vecOnTriangle - sClosest.m_vecPoint).LengthSquared();
    // Ties go to the lower triangle number, so that the answer does not depend on the traversal.
    if (fDistanceSquared < sClosest.m_fDistanceSquared ||
        (fDistanceSquared == sClosest.m_fDistanceSquared &&
         static_cast<int>(uiTriangle) < sClosest.m_nTriangle))
    {
        sClosest.m_fDistanceSquared = fDistanceSquared;
        sClosest.m_vecClosest = vecOnTriangle;
        sClosest.m_nTriangle = static_cast<int>(uiTriangle);
        pArguments->query->radius = std::sqrt(fDistanceSquared);
        return true;
    }
    return false;
}

// The nearest triangle to a segment within a reach, as NearestToSegmentCallback finds it.
struct SNearestToSegment
{
    const OrlVec3* m_pCorners;
    OrlVec3 m_vecFrom;
    OrlVec3 m_vecTo;
    double m_dReachSquared;
    double m_dDistanceSquared = std::numeric_limits<double>::infinity();
    OrlVec3 m_vecOn{0.0f, 0.0f, 0.0f};
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    int m_nTriangle = -1;
};

// Whether the sphere about the triangle's middle through its farthest corner, widened by the reach, meets the
// segment (in double precision, so that no triangle within the reach is passed over).
bool TriangleSphereNearSegment(const SNearestToSegment& sNearest, const OrlVec3* pCorners)
{
    double adMiddle[3];
    double adFrom[3];
    double adAlong[3];
    for (int k = 0; k < 3; ++k)
    {
        adMiddle[k] = (static_cast<double>(pCorners[0][k]) + static_cast<double>(pCorners[1][k]) +
                       static_cast<double>(pCorners[2][k])) /
                      3.0;
        adFrom[k] = static_cast<double>(sNearest.m_vecFrom[k]);
        adAlong[k] = static_cast<double>(sNearest.m_vecTo[k]) - adFrom[k];
    }
    double dRadiusSquared = 0.0;
    for (int c = 0; c < 3; ++c)
    {
        double dSquared = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double d = static_cast<double>(pCorners[c][k]) - adMiddle[k];
            dSquared += d * d;
        }
        dRadiusSquared = std::max(dRadiusSquared, dSquared);
    }
    double dAlongSquared = 0.0;
    double dOnto = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        dAlongSquared += adAlong[k] * adAlong[k];
        dOnto += (adMiddle[k] - adFrom[k]) * adAlong[k];
    }
    const double t = dAlongSquared > 0.0 ? std::clamp(dOnto / dAlongSquared, 0.0, 1.0) : 0.0;
    double dDistanceSquared = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const double d = adMiddle[k] - (adFrom[k] + adAlong[k] * t);
        dDistanceSquared += d * d;
    }
    const double dReach = std::sqrt(dRadiusSquared) + std::sqrt(sNearest.m_dReachSquared);
    // A millionth more, for the rounding of the sums above.
    return !(dDistanceSquared > dReach * dReach * (1.0 + 1e-6));
}

bool NearestToSegmentCallback(RTCPointQueryFunctionArguments* pArguments)
{
    SNearestToSegment& sNearest = *static_cast<SNearestToSegment*>(pArguments->userPtr);
    const unsigned int uiTriangle = pArguments->primID;
    const OrlVec3* pCorners = sNearest.m_pCorners + static_cast<size_t>(uiTriangle) * 3;
    // Most triangles offered lie well away from the segment: their bounding sphere about their middle,
    // widened by the reach, does not meet it.
    if (!TriangleSphereNearSegment(sNearest, pCorners))
        return false;
    OrlVec3 vecOn;
    float fU = 0.0f;
    float fV = 0.0f;
    const double dSquared = SegmentNearestOnTriangle(sNearest.m_vecFrom, sNearest.m_vecTo, pCorners[0],
                                                     pCorners[1], pCorners[2], vecOn, fU, fV);
    // Ties go to the lower triangle number, so that the answer does not depend on the traversal.
    if (dSquared <= sNearest.m_dReachSquared &&
        (dSquared < sNearest.m_dDistanceSquared ||
         (dSquared == sNearest.m_dDistanceSquared && static_cast<int>(uiTriangle) < sNearest.m_nTriangle)))
    {
        sNearest.m_dDistanceSquared = dSquared;
        sNearest.m_vecOn = vecOn;
        sNearest.m_fU = fU;
        sNearest.m_fV = fV;
        sNearest.m_nTriangle = static_cast<int>(uiTriangle);
    }
    // The query's sphere stays as it is: it holds the whole segment.
    return false;
}

// Asks the memory for the cache lines of nBytes at p ahead of their reading.
void Prefetch(const void* p, size_t nBytes)
{
    const auto uiFirst = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(63);
    const auto uiLast = reinterpret_cast<std::uintptr_t>(p) + nBytes - 1;
    for (std::uintptr_t uiLine = uiFirst; uiLine <= uiLast; uiLine += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(uiLine));
}
// Embree's hit made exact from the triangles the scene was built of and its ties settled (ExactSceneHit),
// within the ray's segment from fNear to fFar.
void ExactHitOf(RTCScene hScene, const OrlVec3* pSceneCorners, const OrlVec3& vecOrigin,
                const OrlVec3& vecDirection, float fNear, float fFar, unsigned int& uiTriangle,
                float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    SSceneTriangle sTriangle;
    sTriangle.m_uiTriangle = uiTriangle;
    ExactSceneHit(hScene, ListedSceneCorners, pSceneCorners, vecOrigin, vecDirection, fNear, fFar, sTriangle,
                  fDistance, fU, fV, vecNormal);
    uiTriangle = sTriangle.m_uiTriangle;
}

// A lane that is no ray: its near distance passes its far one, and its mask hides it.
template <class TRays>
void SetEmptyLane(TRays& sRays, int nLane)
{
    sRays.ray.org_x[nLane] = 0.0f;
    sRays.ray.org_y[nLane] = 0.0f;
    sRays.ray.org_z[nLane] = 0.0f;
    sRays.ray.dir_x[nLane] = 0.0f;
    sRays.ray.dir_y[nLane] = 0.0f;
    sRays.ray.dir_z[nLane] = 1.0f;
    sRays.ray.tnear[nLane] = 1.0f;
    sRays.ray.tfar[nLane] = -1.0f;
    sRays.ray.time[nLane] = 0.0f;
    sRays.ray.mask[nLane] = 0u;
    sRays.ray.id[nLane] = 0u;
    sRays.ray.flags[nLane] = 0;
}

// Takes every active lane whose ray cannot be cast out of the mask and empties its ray (keeping its id),
// its hit staying empty: Embree splits a packet of sixteen into halves by the lanes' near and far
// distances, whatever their mask, and asserts that the rays of the lanes it casts are sound.
template <class TRays>
void MaskUncastableLanes(int* aiMask, TRays& sRays)
{
    constexpr int c_nLanes = static_cast<int>(sizeof(sRays.ray.id) / sizeof(sRays.ray.id[0]));
    static_assert(c_nLanes % 4 == 0, "packets of whole groups of four lanes");
    // Four lanes at a time: every coordinate within what Embree takes (IsCastableRay) and both distances
    // numbers.
    const __m128 vLimit = _mm_set1_ps(c_fMaxRayCoordinate);
    const __m128 vSign = _mm_set1_ps(-0.0f);
    for (int nQuad = 0; nQuad < c_nLanes; nQuad += 4)
    {
        const auto Within = [&](const float* p)
        { return _mm_cmple_ps(_mm_andnot_ps(vSign, _mm_loadu_ps(p + nQuad)), vLimit); };
        const auto Number = [&](const float* p)
        {
            const __m128 v = _mm_loadu_ps(p + nQuad);
            return _mm_cmpord_ps(v, v);
        };
        const __m128 vSound =
            _mm_and_ps(_mm_and_ps(_mm_and_ps(Within(sRays.ray.org_x), Within(sRays.ray.org_y)),
                                  _mm_and_ps(Within(sRays.ray.org_z), Within(sRays.ray.dir_x))),
                       _mm_and_ps(_mm_and_ps(Within(sRays.ray.dir_y), Within(sRays.ray.dir_z)),
                                  _mm_and_ps(Number(sRays.ray.tnear), Number(sRays.ray.tfar))));
        const __m128i iIdle = _mm_cmpeq_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(aiMask + nQuad)), _mm_setzero_si128());
        int iUncastable = ~_mm_movemask_ps(_mm_or_ps(vSound, _mm_castsi128_ps(iIdle))) & 0xF;
        for (; iUncastable != 0; iUncastable &= iUncastable - 1)
        {
            const int nLane = nQuad + __builtin_ctz(static_cast<unsigned int>(iUncastable));
            aiMask[nLane] = 0;
            const unsigned int uiId = sRays.ray.id[nLane];
            SetEmptyLane(sRays, nLane);
            sRays.ray.id[nLane] = uiId;
        }
    }
}

// ExactHitOf for the lanes of a packet whose mask entry is set and that hit, each within its segment from
// its near distance to its far one before the cast (afFar).
template <class TRays>
void ExactLanes(RTCScene hScene, const OrlVec3* pCorners, const int* aiMask, const float* afFar, TRays& sRays)
{
    constexpr int c_nLanes = static_cast<int>(sizeof(sRays.ray.id) / sizeof(sRays.ray.id[0]));
    // The lanes that hit, four at a time; scattered lanes hit triangles far apart: their corners (nine floats,
    // within two cache lines) are asked of the memory together first.
    alignas(16) int aiHit[c_nLanes];
    const __m128i iInvalid = _mm_set1_epi32(static_cast<int>(RTC_INVALID_GEOMETRY_ID));
    for (int nLane = 0; nLane < c_nLanes; nLane += 4)
    {
        const __m128i iIdle = _mm_or_si128(
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aiMask + nLane)),
                            _mm_setzero_si128()),
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sRays.hit.geomID + nLane)),
                            iInvalid));
        _mm_store_si128(reinterpret_cast<__m128i*>(aiHit + nLane),
                        _mm_andnot_si128(iIdle, _mm_set1_epi32(1)));
    }
    static_assert(3 * sizeof(OrlVec3) <= 64, "a triangle's corners lie within two cache lines");
    for (int nLane = 0; nLane < c_nLanes; ++nLane)
        if (aiHit[nLane] != 0)
        {
            const auto* pBytes =
                reinterpret_cast<const char*>(pCorners + static_cast<size_t>(sRays.hit.primID[nLane]) * 3);
            __builtin_prefetch(pBytes);
            __builtin_prefetch(pBytes + 3 * sizeof(OrlVec3) - 1);
        }
    SPacketLanes sLanes;
    sLanes.m_pOriginX = sRays.ray.org_x;
    sLanes.m_pOriginY = sRays.ray.org_y;
    sLanes.m_pOriginZ = sRays.ray.org_z;
    sLanes.m_pDirectionX = sRays.ray.dir_x;
    sLanes.m_pDirectionY = sRays.ray.dir_y;
    sLanes.m_pDirectionZ = sRays.ray.dir_z;
    sLanes.m_pNear = sRays.ray.tnear;
    sLanes.m_pFar = afFar;
    sLanes.m_pTriangle = sRays.hit.primID;
    sLanes.m_pDistance = sRays.ray.tfar;
    sLanes.m_pU = sRays.hit.u;
    sLanes.m_pV = sRays.hit.v;
    sLanes.m_pNormalX = sRays.hit.Ng_x;
    sLanes.m_pNormalY = sRays.hit.Ng_y;
    sLanes.m_pNormalZ = sRays.hit.Ng_z;
    ExactPacketHits(hScene, pCorners, c_nLanes, aiHit, sLanes);
}
// The corner of a hit's triangle with the largest weight (the first of equals), for the barycentric
// weights u and v of its second and third corners: the second where its weight is above the first's, then
// the third where its weight is above the larger of those (std::max keeps the first of equals and of a
// weight that is no number, as the comparison does). Without branches: the hits of a packet fall on
// either side at random.
int HeaviestCorner(float fU, float fV)
{
    const float fFirst = 1.0f - fU - fV;
    const int nSecond = fU > fFirst ? 1 : 0;
    const float fMost = std::max(fFirst, fU);
    // All ones where the third corner is the heaviest: 2 there, else nSecond.
    const int nThird = -static_cast<int>(fV > fMost);
    return (nSecond & ~nThird) | (2 & nThird);
}
// A weld batch does not read the corners' positions (the hit point takes their place): it copies the
// heaviest corner from the position's w on, and reads the interpolated values of every corner, normal to
// LOD position.
constexpr size_t c_uiWeldCopiedFrom = offsetof(CSkinVertex, m_fPositionW);
constexpr size_t c_uiWeldInterpolatedFrom = offsetof(CSkinVertex, m_vecNormal);
constexpr size_t c_uiWeldInterpolatedBytes =
    offsetof(CSkinVertex, m_vecLodPosition) + sizeof(OrlVec3) - c_uiWeldInterpolatedFrom;
// The middle of the heaviest corner's bytes past the interpolated ones; with their last byte and the
// three prefetches of the interpolated bytes, no two prefetched bytes lie more than a line apart.
static_assert(sizeof(CSkinVertexExtra) / 2 <= 64 &&
                  sizeof(CSkinVertexExtra) - 1 - sizeof(CSkinVertexExtra) / 2 <= 64,
              "the three prefetches of an extra record leave no line between them");
constexpr size_t c_uiWeldRestMiddle =
    (c_uiWeldInterpolatedFrom + c_uiWeldInterpolatedBytes - 1 + sizeof(CSkinVertex) - 1) / 2;
static_assert(c_uiWeldInterpolatedFrom - c_uiWeldCopiedFrom <= 64 && c_uiWeldInterpolatedBytes / 2 <= 64 &&
                  c_uiWeldInterpolatedBytes - 1 - c_uiWeldInterpolatedBytes / 2 <= 64 &&
                  c_uiWeldRestMiddle - (c_uiWeldInterpolatedFrom + c_uiWeldInterpolatedBytes - 1) <= 64 &&
                  sizeof(CSkinVertex) - 1 - c_uiWeldRestMiddle <= 64,
              "the weld batch's prefetches leave no line between them");
static_assert(std::is_trivially_copyable<CSkinVertex>::value && offsetof(CSkinVertex, m_vecPosition) == 0 &&
                  c_uiWeldCopiedFrom == sizeof(OrlVec3),
              "a weld batch copies the vertex past its position as bytes");

// The interpolated values of a vertex lie in five groups of four words, which are summed corner by corner
// four words at a time (each word with the product and sum of the one-value code, in its order): the
// position with its w, the normal with its w, the binormal with its w, the tangent with u, and the words
// from v to the LOD position's x, and those from the wind's y to the LOD position's end (the two overlap
// on the LOD position's x, which both sum alike). The words between that are not interpolated (the w
// values, the wind's x and y) come from the corner of largest weight.
static_assert(offsetof(CSkinVertex, m_fPositionW) == 12 && offsetof(CSkinVertex, m_fNormalW) == 28 &&
                  offsetof(CSkinVertex, m_fBinormalW) == 44 && offsetof(CSkinVertex, m_fV) == 64 &&
                  offsetof(CSkinVertex, m_fWindExtraY) == 72 && offsetof(CSkinVertex, m_vecLodPosition) == 76,
              "the interpolated words of a vertex lie in the groups the weld sums");
constexpr size_t c_uiWeldGroupV = offsetof(CSkinVertex, m_fV);
constexpr size_t c_uiWeldGroupLod = offsetof(CSkinVertex, m_fWindExtraY);
// An extra record's interpolated pair and its extra texture coordinates are summed as one group of four.
static_assert(offsetof(CSkinVertexExtra, m_afInterpolatedValues) % 4 == 0 &&
                  offsetof(CSkinVertexExtra, m_afExtraTexCoords) % 4 == 0,
              "the extra record's interpolated pairs are words");

inline __m128 LoadWords(const unsigned char* pBytes, size_t uiOffset)
{
    return _mm_loadu_ps(reinterpret_cast<const float*>(pBytes + uiOffset));
}
inline void StoreWords(unsigned char* pBytes, size_t uiOffset, __m128 v)
{
    _mm_storeu_ps(reinterpret_cast<float*>(pBytes + uiOffset), v);
}
// The lanes of vFrom where the mask is set, those of vElse elsewhere.
inline __m128 Lanes(__m128 vMask, __m128 vFrom, __m128 vElse)
{
    return _mm_or_ps(_mm_and_ps(vMask, vFrom), _mm_andnot_ps(vMask, vElse));
}
inline __m128 ExtraPairs(const CSkinVertexExtra& cExtra)
{
    const __m128 vInterpolated =
        _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(cExtra.m_afInterpolatedValues));
    return _mm_loadh_pi(vInterpolated, reinterpret_cast<const __m64*>(cExtra.m_afExtraTexCoords));
}

// The vertex (and, with pExtras, the extra record) at the point of weights u and v of the triangle of
// corners pCorners: the interpolated values summed corner by corner, every other value from the corner of
// largest weight, nMost (HeaviestCorner's); the position only with bPosition (a weld batch puts the hit
// point there), the normal only with bNormal (without, it is that corner's too). Every corner is read before
// the output is written (the output might be one of the skin's records).
template <bool bNormal = true>
void InterpolateCorners(const CSkinVertex* pVertices, const CSkinVertexExtra* pExtras,
                        const unsigned int* pCorners, float fU, float fV, int nMost, bool bPosition,
                        CSkinVertex& cVertex, CSkinVertexExtra* pExtra)
{
    const float afWeights[3] = {1.0f - fU - fV, fU, fV};
    __m128 vPosition = _mm_setzero_ps();
    __m128 vNormal = _mm_setzero_ps();
    __m128 vBinormal = _mm_setzero_ps();
    __m128 vTangent = _mm_setzero_ps();
    __m128 vGroupV = _mm_setzero_ps();
    __m128 vGroupLod = _mm_setzero_ps();
    __m128 vPairs = _mm_setzero_ps();
    for (int k = 0; k < 3; ++k)
    {
        const auto* pCorner = reinterpret_cast<const unsigned char*>(&pVertices[pCorners[k]]);
        const __m128 w = _mm_set1_ps(afWeights[k]);
        if (bPosition)
            vPosition = _mm_add_ps(vPosition, _mm_mul_ps(LoadWords(pCorner, 0), w));
        if (bNormal)
            vNormal =
                _mm_add_ps(vNormal, _mm_mul_ps(LoadWords(pCorner, offsetof(CSkinVertex, m_vecNormal)), w));
        vBinormal =
            _mm_add_ps(vBinormal, _mm_mul_ps(LoadWords(pCorner, offsetof(CSkinVertex, m_vecBinormal)), w));
        vTangent =
            _mm_add_ps(vTangent, _mm_mul_ps(LoadWords(pCorner, offsetof(CSkinVertex, m_vecTangent)), w));
        vGroupV = _mm_add_ps(vGroupV, _mm_mul_ps(LoadWords(pCorner, c_uiWeldGroupV), w));
        vGroupLod = _mm_add_ps(vGroupLod, _mm_mul_ps(LoadWords(pCorner, c_uiWeldGroupLod), w));
        if (pExtras != nullptr)
            vPairs = _mm_add_ps(vPairs, _mm_mul_ps(ExtraPairs(pExtras[pCorners[k]]), w));
    }
    OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
    if (bNormal)
    {
        alignas(16) float afNormal[4];
        _mm_store_ps(afNormal, vNormal);
        vecNormal = OrlVec3(afNormal[0], afNormal[1], afNormal[2]);
        vecNormal.Normalize();
    }
    const CSkinVertex& cMost = pVertices[pCorners[nMost]];
    const auto* pMost = reinterpret_cast<const unsigned char*>(&cMost);
    const __m128 vFirstThree = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 vFirstOnly = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0));
    const __m128 vLastOnly = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    const __m128 vOutPosition = Lanes(vFirstThree, vPosition, LoadWords(pMost, 0));
    const __m128 vOutNormal = Lanes(vFirstThree, _mm_setr_ps(vecNormal.x, vecNormal.y, vecNormal.z, 0.0f),
                                    LoadWords(pMost, offsetof(CSkinVertex, m_vecNormal)));
    const __m128 vOutBinormal =
        Lanes(vFirstThree, vBinormal, LoadWords(pMost, offsetof(CSkinVertex, m_vecBinormal)));
    const __m128 vOutGroupV =
        Lanes(_mm_or_ps(vFirstOnly, vLastOnly), vGroupV, LoadWords(pMost, c_uiWeldGroupV));
    const __m128 vOutGroupLod = Lanes(vFirstOnly, LoadWords(pMost, c_uiWeldGroupLod), vGroupLod);
    if (pExtras != nullptr)
    {
        const CSkinVertexExtra& cMostExtra = pExtras[pCorners[nMost]];
        *pExtra = cMostExtra;
        _mm_storel_pi(reinterpret_cast<__m64*>(pExtra->m_afInterpolatedValues), vPairs);
        _mm_storeh_pi(reinterpret_cast<__m64*>(pExtra->m_afExtraTexCoords), vPairs);
    }
    auto* pOut = reinterpret_cast<unsigned char*>(&cVertex);
    if (&cVertex != &cMost)
    {
        // Past the position, whose bytes need not come from the memory when the position is not
        // interpolated.
        std::memcpy(pOut + c_uiWeldCopiedFrom, pMost + c_uiWeldCopiedFrom,
                    sizeof(CSkinVertex) - c_uiWeldCopiedFrom);
    }
    if (bPosition)
        StoreWords(pOut, 0, vOutPosition);
    if (bNormal)
        StoreWords(pOut, offsetof(CSkinVertex, m_vecNormal), vOutNormal);
    StoreWords(pOut, offsetof(CSkinVertex, m_vecBinormal), vOutBinormal);
    StoreWords(pOut, offsetof(CSkinVertex, m_vecTangent), vTangent);
    StoreWords(pOut, c_uiWeldGroupV, vOutGroupV);
    StoreWords(pOut, c_uiWeldGroupLod, vOutGroupLod);
}
} // namespace

CRayCast::CRayCast() : m_pLock(std::make_unique<SLock>()) {}

CRayCast::~CRayCast() = default;

CRayCast::CRayCast(const CRayCast&) : m_pLock(std::make_unique<SLock>()) {}

CRayCast& CRayCast::operator=(const CRayCast&)
{
    return *this;
}

void CRayCast::Start(CSkin* pSkin)
{
    // Siblings sharing a caster start it on the same skin, many at once: once its scene is built they pass
    // without the lock.
    if (pSkin != nullptr && m_pLock->m_pBuiltSkin.load(std::memory_order_acquire) == pSkin)
        return;
    {
        // Several nodes may start the same caster at once: the first one in opens the session.
        std::lock_guard<std::mutex> cGuard(m_pLock->m_cMutex);
        if (!m_bStarted.load(std::memory_order_relaxed) || pSkin != m_pSkin)
        {
            m_pSkin = pSkin;
            Retire();
            m_bStarted.store(true, std::memory_order_release);
        }
    }
    // The scene is built here, once, rather than by the first query; a sibling that finds the build under
    // way waits for it here.
    Scene();
}

void CRayCast::Update(CSkin* pSkin)
{
    std::lock_guard<std::mutex> cGuard(m_pLock->m_cMutex);
    m_pSkin = pSkin;
    Retire();
}

void CRayCast::End()
{
    std::lock_guard<std::mutex> cGuard(m_pLock->m_cMutex);
    m_pSkin = nullptr;
    m_bStarted.store(false, std::memory_order_release);
    Retire();
}

void CRayCast::Retire()
{
    if (m_pScene != nullptr)
        m_pLock->m_pKept = std::move(m_pScene);
    m_pLock->Forget();
}

// Inline: every query asks for the scene first, and once it is built the answer is one load.
inline const CRayCast::SScene* CRayCast::Scene() const
{
    if (m_pLock->m_bBuilt.load(std::memory_order_acquire))
        return m_pScene.get();
    return AwaitScene();
}

const CRayCast::SScene* CRayCast::AwaitScene() const
{
    // The first thread in takes the build on; the others wait for its end, all at once.
    std::shared_future<void> cUnderWay;
    std::optional<std::promise<void>> cDone;
    std::unique_ptr<SScene> pKept;
    {
        std::lock_guard<std::mutex> cGuard(m_pLock->m_cMutex);
        if (m_pLock->m_bBuilt.load(std::memory_order_relaxed))
            return m_pScene.get();
        if (!m_bStarted.load(std::memory_order_relaxed) || m_pSkin == nullptr ||
            m_pSkin->GetNumIndices() < 3 || m_pSkin->GetNumVertices() == 0)
            return nullptr;
        if (m_pLock->m_cBuild.valid())
            cUnderWay = m_pLock->m_cBuild;
        else
        {
            m_pLock->m_cBuild = cDone.emplace().get_future().share();
            pKept = std::move(m_pLock->m_pKept);
        }
    }
    if (cUnderWay.valid())
    {
        cUnderWay.wait();
        return m_pLock->m_bBuilt.load(std::memory_order_acquire) ? m_pScene.get() : nullptr;
    }
    // Outside the mutex: the session cannot change while its queries run.
    std::unique_ptr<SScene> pBuilt = Build(*m_pSkin, std::move(pKept));
    {
        std::lock_guard<std::mutex> cGuard(m_pLock->m_cMutex);
        m_pScene = std::move(pBuilt);
        // A failed build leaves no build behind: the next query tries again.
        m_pLock->m_cBuild = std::shared_future<void>();
        if (m_pScene != nullptr)
        {
            m_pLock->m_pBuiltSkin.store(m_pSkin, std::memory_order_release);
            m_pLock->m_bBuilt.store(true, std::memory_order_release);
        }
    }
    cDone->set_value();
    return m_pScene.get();
}

std::unique_ptr<CRayCast::SScene> CRayCast::Build(const CSkin& cSkin, std::unique_ptr<SScene> pKept)
{
    auto pScene = std::make_unique<SScene>();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const unsigned int uiTriangles = cSkin.GetNumIndices() / 3;
    pScene->m_vPositions.resize(uiVertices);
    for (unsigned int v = 0; v < uiVertices; ++v)
        pScene->m_vPositions[v] = cSkin.GetVertices()[v].m_vecPosition;
    pScene->m_vIndices.assign(cSkin.GetIndices(), cSkin.GetIndices() + uiTriangles * 3);
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        if (!cSkin.TriangleInRange(t * 3))
        {
            unsigned int* pCorners = &pScene->m_vIndices[t * 3];
            pCorners[0] = pCorners[1] = pCorners[2] = 0;
        }
    }
    // The same triangles, bit for bit, as the kept scene: its answers are those of a new build.
    if (pKept != nullptr && pKept->m_vIndices == pScene->m_vIndices &&
        pKept->m_vPositions.size() == pScene->m_vPositions.size() &&
        std::memcmp(pKept->m_vPositions.data(), pScene->m_vPositions.data(),
                    pScene->m_vPositions.size() * sizeof(OrlVec3)) == 0)
        return pKept;

    // The application's one device when it has one; a device of the caster's own otherwise. A device of
    // its own per scene starts the scheduler's threads anew for every scene.
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    RTCDevice hShared = pApp != nullptr ? pApp->GetEmbreeDevice() : nullptr;
    if (hShared != nullptr)
        rtcRetainDevice(hShared);
    pScene->m_hDevice = hShared != nullptr ? hShared : NewEmbreeDevice();
    if (pScene->m_hDevice == nullptr)
    {
        OrlError("Ray queries: Embree gives no device.\n");
        return nullptr;
    }
    // An error left on the shared device by earlier work is not this build's.
    rtcGetDeviceError(pScene->m_hDevice);
    pScene->m_hScene = rtcNewScene(pScene->m_hDevice);
    // Skin casters are rebuilt with every compute of their skin and waited for by every welding sibling:
    // medium quality, several times faster to build than high in a plain scene. Embree 3 builds a robust
    // scene's triangles with its medium builder whatever the quality asked: under the flag below, high
    // would give the very same tree, build time and hits.
    rtcSetSceneBuildQuality(pScene->m_hScene, RTC_BUILD_QUALITY_MEDIUM);
    // Rays that run exactly along an edge between two triangles (a weld ray at the angle of a vertex
    // column of its parent) must hit one of them: the fast mode lets them slip through to the far side.
    rtcSetSceneFlags(pScene->m_hScene, RTC_SCENE_FLAG_ROBUST);
    RTCGeometry hGeometry = rtcNewGeometry(pScene->m_hDevice, RTC_GEOMETRY_TYPE_TRIANGLE);
    // Embree reads vertex buffers 16 bytes at a time: one float of room after the last position.
    auto* pfVertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        hGeometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), uiVertices));
    auto* puiIndices = static_cast<unsigned int*>(rtcSetNewGeometryBuffer(
        hGeometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned int), uiTriangles));
    if (pfVertices == nullptr || puiIndices == nullptr)
    {
        OrlError("Ray queries: Embree gives no buffers for %u vertices and %u triangles.\n", uiVertices,
                 uiTriangles);
        rtcReleaseGeometry(hGeometry);
        return nullptr;
    }
    for (unsigned int v = 0; v < uiVertices; ++v)
    {
        pfVertices[v * 3] = pScene->m_vPositions[v].x;
        pfVertices[v * 3 + 1] = pScene->m_vPositions[v].y;
        pfVertices[v * 3 + 2] = pScene->m_vPositions[v].z;
    }
    std::copy(pScene->m_vIndices.begin(), pScene->m_vIndices.end(), puiIndices);
    pScene->m_vCorners.resize(pScene->m_vIndices.size());
    for (size_t k = 0; k < pScene->m_vIndices.size(); ++k)
        pScene->m_vCorners[k] = pScene->m_vPositions[pScene->m_vIndices[k]];
    rtcCommitGeometry(hGeometry);
    rtcAttachGeometry(pScene->m_hScene, hGeometry);
    rtcReleaseGeometry(hGeometry);
    rtcCommitScene(pScene->m_hScene);
    // The application's error callback drops Embree's errors: a failed build would look like an empty
    // scene. It is told here, and the caster stays without a scene.
    const RTCError eError = rtcGetDeviceError(pScene->m_hDevice);
    if (eError != RTC_ERROR_NONE)
    {
        OrlError("Ray queries: Embree could not build the scene of %u triangles (error %d).\n", uiTriangles,
                 static_cast<int>(eError));
        return nullptr;
    }
    return pScene;
}

bool CRayCast::Cast(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                    SHit& sHit) const
{
    const SScene* pScene = Scene();
    return pScene != nullptr && Intersect(*pScene, vecOrigin, vecDirection, fMaxDistance, sHit);
}

// Inline: a batch asks it twice for each of its lanes.
inline bool CRayCast::CornersLive(const SScene& sScene, int nTriangle) const
{
    const unsigned int uiVertices = m_pSkin != nullptr ? m_pSkin->GetNumVertices() : 0u;
    // Every corner of the scene names one of the vertices it was built from: while the skin holds at
    // least as many, no triangle's corners need reading.
    if (uiVertices >= sScene.m_vPositions.size())
        return true;
    const unsigned int* pCorners = &sScene.m_vIndices[static_cast<size_t>(nTriangle) * 3];
    return pCorners[0] < uiVertices && pCorners[1] < uiVertices && pCorners[2] < uiVertices;
}

bool CRayCast::Intersect(const SScene& sScene, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                         float fMaxDistance, SHit& sHit) const
{
    if (!IsCastableRay(vecOrigin, vecDirection) || std::isnan(fMaxDistance))
        return false;
    RTCIntersectContext sContext;
    rtcInitIntersectContext(&sContext);
    RTCRayHit sRayHit = MakeRayHit(vecOrigin, vecDirection, 0.0f, fMaxDistance);
    rtcIntersect1(sScene.m_hScene, &sContext, &sRayHit);
    if (sRayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return false;
    OrlVec3 vecNormal(sRayHit.hit.Ng_x, sRayHit.hit.Ng_y, sRayHit.hit.Ng_z);
    ExactHitOf(sScene.m_hScene, sScene.m_vCorners.data(), vecOrigin, vecDirection, 0.0f, fMaxDistance,
               sRayHit.hit.primID, sRayHit.ray.tfar, sRayHit.hit.u, sRayHit.hit.v, vecNormal);
    if (!CornersLive(sScene, static_cast<int>(sRayHit.hit.primID)))
        return false;
    // Field by field into the caller's record, which is read field by field: a whole record built here
    // and copied would be read back 16 bytes at a time over the narrower stores that wrote it. The point
    // is reckoned first: the origin or direction may lie in the record itself.
    const OrlVec3 vecPoint = vecOrigin + vecDirection * sRayHit.ray.tfar;
    sHit.m_fDistance = sRayHit.ray.tfar;
    sHit.m_nTriangle = static_cast<int>(sRayHit.hit.primID);
    sHit.m_nIndex = sHit.m_nTriangle * 3;
    sHit.m_fU = sRayHit.hit.u;
    sHit.m_fV = sRayHit.hit.v;
    sHit.m_vecPoint = vecPoint;
    sHit.m_vecNormal = vecNormal;
    return true;
}

bool CRayCast::CastForWeld(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                           CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const
{
    const SScene* pScene = Scene();
    SHit sHit;
    return pScene != nullptr && Intersect(*pScene, vecOrigin, vecDirection, fMaxDistance, sHit) &&
           Interpolate(*pScene, sHit, cVertex, &cExtra);
}

bool CRayCast::CastForWeld(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fMaxDistance,
                           CSkinVertex& cVertex) const
{
    const SScene* pScene = Scene();
    SHit sHit;
    return pScene != nullptr && Intersect(*pScene, vecOrigin, vecDirection, fMaxDistance, sHit) &&
           Interpolate(*pScene, sHit, cVertex, nullptr);
}

bool CRayCast::Interpolate(const SScene& sScene, const SHit& sHit, CSkinVertex& cVertex,
                           CSkinVertexExtra* pExtra) const
{
    // The scene holds the triangles of the last Start or Update; the values come from the skin as it is
    // now, which may have been recomputed smaller since.
    const CSkinVertex* pVertices = m_pSkin != nullptr ? m_pSkin->GetVertices() : nullptr;
    if (pVertices == nullptr || !CornersLive(sScene, sHit.m_nTriangle))
        return false;
    const CSkinVertexExtra* pExtras = pExtra != nullptr ? m_pSkin->GetExtras() : nullptr;
    InterpolateCorners(pVertices, pExtras, &sScene.m_vIndices[static_cast<size_t>(sHit.m_nTriangle) * 3],
                       sHit.m_fU, sHit.m_fV, HeaviestCorner(sHit.m_fU, sHit.m_fV), true, cVertex, pExtra);
    return true;
}

namespace
{
// The x, y and z of the four vectors from p, a register each; lanes at or past nAvailable are zero (and
// nothing past them is read).
inline void LoadLanes(const OrlVec3* p, int nAvailable, __m128& x, __m128& y, __m128& z)
{
    if (nAvailable >= 4)
    {
        const float* f = &p->x;
        const __m128 a0 = _mm_loadu_ps(f);                                // x0 y0 z0 x1
        const __m128 a1 = _mm_loadu_ps(f + 4);                            // y1 z1 x2 y2
        const __m128 a2 = _mm_loadu_ps(f + 8);                            // z2 x3 y3 z3
        const __m128 t = _mm_shuffle_ps(a1, a2, _MM_SHUFFLE(2, 1, 3, 2)); // x2 y2 x3 y3
        const __m128 u = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(1, 0, 2, 1)); // y0 z0 y1 z1
        x = _mm_shuffle_ps(a0, t, _MM_SHUFFLE(2, 0, 3, 0));               // x0 x1 x2 x3
        y = _mm_shuffle_ps(u, t, _MM_SHUFFLE(3, 1, 2, 0));                // y0 y1 y2 y3
        z = _mm_shuffle_ps(u, a2, _MM_SHUFFLE(3, 0, 3, 1));               // z0 z1 z2 z3
        return;
    }
    alignas(16) float afX[4] = {}, afY[4] = {}, afZ[4] = {};
    for (int l = 0; l < nAvailable; ++l)
    {
        afX[l] = p[l].x;
        afY[l] = p[l].y;
        afZ[l] = p[l].z;
    }
    x = _mm_load_ps(afX);
    y = _mm_load_ps(afY);
    z = _mm_load_ps(afZ);
}
} // namespace

void CRayCast::CastPacket(int nCount, const OrlVec3* pOrigins, const OrlVec3* pDirections, float fMaxDistance,
                          SHit* asHits, bool* abHit) const
{
    for (int i = 0; i < nCount; ++i)
        abHit[i] = false;
    const SScene* pScene = nCount > 0 ? Scene() : nullptr;
    if (pScene == nullptr)
        return;
    RTCIntersectContext sContext;
    rtcInitIntersectContext(&sContext);
    // Callers hand rays of neighbouring origins and like directions (a mesh's vertices along one axis).
    sContext.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    // Each packet is cast alone: a ray's answer depends on its own lane only. The device stops at AVX2,
    // whose kernels are eight lanes wide: Embree answers a packet of sixteen as its two halves of eight
    // (every lane whose near distance does not pass its far one, which includes the empty lanes), through
    // a copy of each half. The halves are cast here straight away, as those same packets of eight.
    for (int nFirst = 0; nFirst < nCount; nFirst += 8)
    {
        const int nLanes = std::min(8, nCount - nFirst);
        alignas(32) int aiMask[8];
        // Every field Embree reads is written once, four lanes at a time: an empty lane is a ray of zeros
        // (which the kernels pass as valid, as a packet of sixteen did); the hit's values are written by a
        // hit.
        alignas(32) RTCRayHit8 sRays;
        bool abRay[8];
        for (int nQuad = 0; nQuad < 8; nQuad += 4)
        {
            const int nAvailable = nLanes - nQuad;
            __m128 vOx, vOy, vOz, vDx, vDy, vDz;
            LoadLanes(pOrigins + nFirst + nQuad, nAvailable, vOx, vOy, vOz);
            LoadLanes(pDirections + nFirst + nQuad, nAvailable, vDx, vDy, vDz);
            // A ray: a lane of the caller's, of a direction whose square length is above zero (summed as
            // LengthSquared sums), every coordinate within what Embree takes (IsCastableRay), and a far
            // distance that is a number.
            const __m128 vLength =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(vDx, vDx), _mm_mul_ps(vDy, vDy)), _mm_mul_ps(vDz, vDz));
            const __m128 vLimit = _mm_set1_ps(c_fMaxRayCoordinate);
            const __m128 vSign = _mm_set1_ps(-0.0f);
            const auto Within = [&](__m128 v) { return _mm_cmple_ps(_mm_andnot_ps(vSign, v), vLimit); };
            const __m128 vCastable = _mm_and_ps(
                _mm_and_ps(_mm_and_ps(Within(vOx), Within(vOy)), _mm_and_ps(Within(vOz), Within(vDx))),
                _mm_and_ps(Within(vDy), Within(vDz)));
            const __m128 vLane =
                _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(nAvailable), _mm_setr_epi32(0, 1, 2, 3)));
            const __m128 vFarIsNumber = _mm_cmpeq_ps(_mm_set1_ps(fMaxDistance), _mm_set1_ps(fMaxDistance));
            const __m128 vRay = _mm_and_ps(_mm_and_ps(vLane, _mm_cmpgt_ps(vLength, _mm_setzero_ps())),
                                           _mm_and_ps(vCastable, vFarIsNumber));
            const int iRay = _mm_movemask_ps(vRay);
            for (int l = 0; l < 4; ++l)
                abRay[nQuad + l] = (iRay & (1 << l)) != 0;
            _mm_store_ps(sRays.ray.org_x + nQuad, _mm_and_ps(vRay, vOx));
            _mm_store_ps(sRays.ray.org_y + nQuad, _mm_and_ps(vRay, vOy));
            _mm_store_ps(sRays.ray.org_z + nQuad, _mm_and_ps(vRay, vOz));
            _mm_store_ps(sRays.ray.dir_x + nQuad, _mm_and_ps(vRay, vDx));
            _mm_store_ps(sRays.ray.dir_y + nQuad, _mm_and_ps(vRay, vDy));
            _mm_store_ps(sRays.ray.dir_z + nQuad, _mm_and_ps(vRay, vDz));
            _mm_store_ps(sRays.ray.tnear + nQuad, _mm_setzero_ps());
            _mm_store_ps(sRays.ray.tfar + nQuad, _mm_and_ps(vRay, _mm_set1_ps(fMaxDistance)));
            _mm_store_ps(sRays.ray.time + nQuad, _mm_setzero_ps());
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.ray.mask + nQuad), _mm_castps_si128(vRay));
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.ray.id + nQuad), _mm_setzero_si128());
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.ray.flags + nQuad), _mm_setzero_si128());
            const __m128i iInvalid = _mm_set1_epi32(static_cast<int>(RTC_INVALID_GEOMETRY_ID));
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.hit.geomID + nQuad), iInvalid);
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.hit.primID + nQuad), iInvalid);
            _mm_store_si128(reinterpret_cast<__m128i*>(sRays.hit.instID[0] + nQuad), iInvalid);
            // A lane that is no ray is cast as an empty one; a ray of a far distance below zero is not cast.
            const __m128 vCast = _mm_or_ps(_mm_xor_ps(vRay, _mm_castsi128_ps(_mm_set1_epi32(-1))),
                                           _mm_cmple_ps(_mm_setzero_ps(), _mm_set1_ps(fMaxDistance)));
            _mm_store_si128(reinterpret_cast<__m128i*>(aiMask + nQuad), _mm_castps_si128(vCast));
        }
        rtcIntersect8(aiMask, pScene->m_hScene, &sContext, &sRays);
        const float afFar[8] = {fMaxDistance, fMaxDistance, fMaxDistance, fMaxDistance,
                                fMaxDistance, fMaxDistance, fMaxDistance, fMaxDistance};
        ExactLanes(pScene->m_hScene, pScene->m_vCorners.data(), aiMask, afFar, sRays);
        for (int nLane = 0; nLane < nLanes; ++nLane)
        {
            if (!abRay[nLane] || sRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID)
                continue;
            const int nTriangle = static_cast<int>(sRays.hit.primID[nLane]);
            if (!CornersLive(*pScene, nTriangle))
                continue;
            SHit& sHit = asHits[nFirst + nLane];
            const float t = sRays.ray.tfar[nLane];
            sHit.m_fDistance = t;
            sHit.m_nTriangle = nTriangle;
            sHit.m_nIndex = nTriangle * 3;
            sHit.m_fU = sRays.hit.u[nLane];
            sHit.m_fV = sRays.hit.v[nLane];
            sHit.m_vecPoint = pOrigins[nFirst + nLane] + pDirections[nFirst + nLane] * t;
            sHit.m_vecNormal = OrlVec3(sRays.hit.Ng_x[nLane], sRays.hit.Ng_y[nLane], sRays.hit.Ng_z[nLane]);
            abHit[nFirst + nLane] = true;
        }
    }
}

namespace
{
// SetWeldLane and SetEmptyWeldLane for a packet of any width.
template <class TRays>
void SetLane(TRays& sRays, int nLane, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
             unsigned int uiId, float fFar)
{
    sRays.ray.org_x[nLane] = vecOrigin.x;
    sRays.ray.org_y[nLane] = vecOrigin.y;
    sRays.ray.org_z[nLane] = vecOrigin.z;
    sRays.ray.dir_x[nLane] = vecDirection.x;
    sRays.ray.dir_y[nLane] = vecDirection.y;
    sRays.ray.dir_z[nLane] = vecDirection.z;
    sRays.ray.tnear[nLane] = 0.0f;
    sRays.ray.tfar[nLane] = fFar;
    sRays.ray.time[nLane] = 0.0f;
    sRays.ray.mask[nLane] = 0xFFFFFFFFu;
    sRays.ray.id[nLane] = uiId;
    sRays.ray.flags[nLane] = 0;
}

} // namespace

void CRayCast::SetWeldLane(RTCRayHit16& sRays, int nLane, const OrlVec3& vecOrigin,
                           const OrlVec3& vecDirection, unsigned int uiId, float fFar)
{
    SetLane(sRays, nLane, vecOrigin, vecDirection, uiId, fFar);
}

void CRayCast::SetWeldLane(RTCRayHit8& sRays, int nLane, const OrlVec3& vecOrigin,
                           const OrlVec3& vecDirection, unsigned int uiId, float fFar)
{
    SetLane(sRays, nLane, vecOrigin, vecDirection, uiId, fFar);
}

void CRayCast::SetEmptyWeldLane(RTCRayHit16& sRays, int nLane)
{
    SetEmptyLane(sRays, nLane);
}

void CRayCast::SetEmptyWeldLane(RTCRayHit8& sRays, int nLane)
{
    SetEmptyLane(sRays, nLane);
}

bool CRayCast::CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, std::vector<CSkinVertex>* pVertices,
                               std::vector<CSkinVertexExtra>* pExtras) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices != nullptr ? pVertices->data() : nullptr,
                           pVertices != nullptr ? pVertices->size() : 0,
                           pExtras != nullptr ? pExtras->data() : nullptr,
                           pExtras != nullptr ? pExtras->size() : 0, pExtras != nullptr, true);
}

bool CRayCast::CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                               CSkinVertexExtra* pExtras, std::size_t uiCount) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices, pVertices != nullptr ? uiCount : 0, pExtras,
                           pExtras != nullptr ? uiCount : 0, pExtras != nullptr, true);
}

bool CRayCast::CastCornerBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                                 CSkinVertexExtra* pExtras, std::size_t uiCount) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices, pVertices != nullptr ? uiCount : 0, pExtras,
                           pExtras != nullptr ? uiCount : 0, pExtras != nullptr, false);
}

bool CRayCast::CastWeldBatch16CornerNormal(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                                           CSkinVertexExtra* pExtras, std::size_t uiCount) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices, pVertices != nullptr ? uiCount : 0, pExtras,
                           pExtras != nullptr ? uiCount : 0, pExtras != nullptr, true, false);
}

bool CRayCast::CastCoherentWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                                       CSkinVertexExtra* pExtras, std::size_t uiCount) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices, pVertices != nullptr ? uiCount : 0, pExtras,
                           pExtras != nullptr ? uiCount : 0, pExtras != nullptr, true, true, true);
}

bool CRayCast::CastCoherentWeldBatch16CornerNormal(const int aiValid[16], RTCRayHit16& sRays,
                                                   CSkinVertex* pVertices, CSkinVertexExtra* pExtras,
                                                   std::size_t uiCount) const
{
    return CastWeldBatch16(aiValid, sRays, pVertices, pVertices != nullptr ? uiCount : 0, pExtras,
                           pExtras != nullptr ? uiCount : 0, pExtras != nullptr, true, false, true);
}

bool CRayCast::CastWeldBatch16(const int aiValid[16], RTCRayHit16& sRays, CSkinVertex* pVertices,
                               std::size_t uiVertices, CSkinVertexExtra* pExtras, std::size_t uiExtras,
                               bool bExtras, bool bInterpolate, bool bNormal, bool bCoherent) const
{
    const SScene* pScene = Scene();
    if (pScene == nullptr || aiValid == nullptr)
        return false;
    if (bCoherent)
        IntersectCoherentBatch16(*pScene, aiValid, sRays);
    else
        IntersectBatch16(*pScene, aiValid, sRays);
    // Scattered lanes read corners far apart in the skin: the corner numbers of every hit lane, then their
    // vertices (and extra records), are asked of the memory together before any lane is interpolated, so
    // that the lanes wait for their misses at once instead of one after another.
    const CSkinVertex* pSkinVertices = m_pSkin != nullptr ? m_pSkin->GetVertices() : nullptr;
    const CSkinVertexExtra* pSkinExtras = m_pSkin != nullptr && bExtras ? m_pSkin->GetExtras() : nullptr;
    for (int nLane = 0; nLane < 16; ++nLane)
        if (aiValid[nLane] != 0 && sRays.hit.geomID[nLane] != RTC_INVALID_GEOMETRY_ID)
            Prefetch(&pScene->m_vIndices[static_cast<size_t>(sRays.hit.primID[nLane]) * 3],
                     3 * sizeof(unsigned int));
    // Whether each lane is answered (it hit a triangle whose corners are live) and its corner of largest
    // weight, found once for the prefetches and the answer.
    bool abAnswered[16] = {};
    int anMost[16];
    for (int nLane = 0; nLane < 16 && pSkinVertices != nullptr; ++nLane)
    {
        if (aiValid[nLane] == 0 || sRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID ||
            !CornersLive(*pScene, static_cast<int>(sRays.hit.primID[nLane])))
            continue;
        abAnswered[nLane] = true;
        const unsigned int* pCorners = &pScene->m_vIndices[static_cast<size_t>(sRays.hit.primID[nLane]) * 3];
        // The corner of largest weight is copied whole but its position; of the others only the
        // interpolated values are read, which fill fewer cache lines.
        const int nMost = HeaviestCorner(sRays.hit.u[nLane], sRays.hit.v[nLane]);
        anMost[nLane] = nMost;
        if (!bInterpolate)
        {
            // Only that corner is read, all of it past its position.
            const auto* pMost = reinterpret_cast<const unsigned char*>(&pSkinVertices[pCorners[nMost]]);
            Prefetch(pMost + c_uiWeldCopiedFrom, sizeof(CSkinVertex) - c_uiWeldCopiedFrom);
            if (pSkinExtras != nullptr)
                Prefetch(&pSkinExtras[pCorners[nMost]], sizeof(CSkinVertexExtra));
            continue;
        }
        // Straight-line prefetches, no more than a line apart, of the interpolated bytes of every corner and
        // then of the rest of the heaviest one (a line asked twice costs a cache hit).
        for (int k = 0; k < 3; ++k)
        {
            const auto* pBytes = reinterpret_cast<const unsigned char*>(&pSkinVertices[pCorners[k]]);
            __builtin_prefetch(pBytes + c_uiWeldInterpolatedFrom);
            __builtin_prefetch(pBytes + c_uiWeldInterpolatedFrom + c_uiWeldInterpolatedBytes / 2);
            __builtin_prefetch(pBytes + c_uiWeldInterpolatedFrom + c_uiWeldInterpolatedBytes - 1);
            if (pSkinExtras != nullptr)
            {
                // Its first, middle and last bytes: every line of the record holds one of them.
                const auto* pExtraBytes = reinterpret_cast<const unsigned char*>(&pSkinExtras[pCorners[k]]);
                __builtin_prefetch(pExtraBytes);
                __builtin_prefetch(pExtraBytes + sizeof(CSkinVertexExtra) / 2);
                __builtin_prefetch(pExtraBytes + sizeof(CSkinVertexExtra) - 1);
            }
        }
        const auto* pMost = reinterpret_cast<const unsigned char*>(&pSkinVertices[pCorners[nMost]]);
        __builtin_prefetch(pMost + c_uiWeldCopiedFrom);
        __builtin_prefetch(pMost + c_uiWeldRestMiddle);
        __builtin_prefetch(pMost + sizeof(CSkinVertex) - 1);
    }
    bool bAll = true;
    std::optional<CSkinVertex> oScratch;
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        if (aiValid[nLane] == 0)
            continue;
        const int nTriangle = static_cast<int>(sRays.hit.primID[nLane]);
        if (!abAnswered[nLane])
        {
            sRays.hit.geomID[nLane] = RTC_INVALID_GEOMETRY_ID;
            bAll = false;
            continue;
        }
        const size_t uiId = sRays.ray.id[nLane];
        // A lane whose id lies outside both arrays writes nothing; one outside the vertices alone
        // interpolates its vertex into a scratch record, made only then.
        if (uiId >= uiVertices && uiId >= uiExtras)
            continue;
        CSkinVertex& cVertex = uiId < uiVertices ? pVertices[uiId] : oScratch.emplace();
        CSkinVertexExtra* pExtra = uiId < uiExtras ? &pExtras[uiId] : nullptr;
        const OrlVec3 vecPoint(sRays.ray.org_x[nLane] + sRays.ray.dir_x[nLane] * sRays.ray.tfar[nLane],
                               sRays.ray.org_y[nLane] + sRays.ray.dir_y[nLane] * sRays.ray.tfar[nLane],
                               sRays.ray.org_z[nLane] + sRays.ray.dir_z[nLane] * sRays.ray.tfar[nLane]);
        const unsigned int* pCorners = &pScene->m_vIndices[static_cast<size_t>(nTriangle) * 3];
        if (bInterpolate && bNormal)
            InterpolateCorners(pSkinVertices, pExtra != nullptr ? pSkinExtras : nullptr, pCorners,
                               sRays.hit.u[nLane], sRays.hit.v[nLane], anMost[nLane], false, cVertex, pExtra);
        else if (bInterpolate)
            InterpolateCorners<false>(pSkinVertices, pExtra != nullptr ? pSkinExtras : nullptr, pCorners,
                                      sRays.hit.u[nLane], sRays.hit.v[nLane], anMost[nLane], false, cVertex,
                                      pExtra);
        else
        {
            const unsigned int uiMost = pCorners[anMost[nLane]];
            std::memcpy(reinterpret_cast<unsigned char*>(&cVertex) + c_uiWeldCopiedFrom,
                        reinterpret_cast<const unsigned char*>(&pSkinVertices[uiMost]) + c_uiWeldCopiedFrom,
                        sizeof(CSkinVertex) - c_uiWeldCopiedFrom);
            if (pExtra != nullptr)
                *pExtra = pSkinExtras[uiMost];
        }
        cVertex.m_vecPosition = vecPoint;
    }
    return bAll;
}

void CRayCast::IntersectBatch16(const SScene& sScene, const int aiValid[16], RTCRayHit16& sRays)
{
    RTCIntersectContext sContext;
    rtcInitIntersectContext(&sContext);
    // Embree reads the mask sixteen lanes at a time: it must sit on a 64-byte boundary, which the
    // caller's array need not. Mask and the active lanes' empty hits are written four lanes at a time, so
    // that Embree's wide loads of them take the stored values on the way.
    alignas(64) int aiMask[16];
    const __m128i iInvalid = _mm_set1_epi32(static_cast<int>(RTC_INVALID_GEOMETRY_ID));
    for (int nLane = 0; nLane < 16; nLane += 4)
    {
        const __m128i iIdle = _mm_cmpeq_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(aiValid + nLane)), _mm_setzero_si128());
        _mm_store_si128(reinterpret_cast<__m128i*>(aiMask + nLane), _mm_xor_si128(iIdle, _mm_set1_epi32(-1)));
        auto* pGeometry = reinterpret_cast<__m128i*>(&sRays.hit.geomID[nLane]);
        _mm_storeu_si128(pGeometry, _mm_or_si128(_mm_and_si128(iIdle, _mm_loadu_si128(pGeometry)),
                                                 _mm_andnot_si128(iIdle, iInvalid)));
    }
    MaskUncastableLanes(aiMask, sRays);
    float afFar[16];
    std::memcpy(afFar, sRays.ray.tfar, sizeof(afFar));
    rtcIntersect16(aiMask, sScene.m_hScene, &sContext, &sRays);
    ExactLanes(sScene.m_hScene, sScene.m_vCorners.data(), aiMask, afFar, sRays);
}

template <class TRays>
bool CRayCast::AnswerCornerIndexLanes(const SScene& sScene, const int* aiValid, TRays& sRays,
                                      OrlVec3* pPoints, unsigned int* puiCorners, std::size_t uiCount) const
{
    constexpr int c_nLanes = static_cast<int>(sizeof(sRays.ray.id) / sizeof(sRays.ray.id[0]));
    // The skin's vertices are asked for as the copying batches ask for them, though only their presence
    // is needed: a lane's answer is the same.
    const bool bVertices = m_pSkin != nullptr && m_pSkin->GetVertices() != nullptr;
    if (pPoints == nullptr || puiCorners == nullptr)
        uiCount = 0;
    bool bAll = true;
    for (int nLane = 0; nLane < c_nLanes; ++nLane)
    {
        if (aiValid[nLane] == 0)
            continue;
        const size_t uiId = sRays.ray.id[nLane];
        const int nTriangle = static_cast<int>(sRays.hit.primID[nLane]);
        if (!bVertices || sRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID ||
            !CornersLive(sScene, nTriangle))
        {
            sRays.hit.geomID[nLane] = RTC_INVALID_GEOMETRY_ID;
            bAll = false;
            if (uiId < uiCount)
                puiCorners[uiId] = c_uiNoCorner;
            continue;
        }
        if (uiId >= uiCount)
            continue;
        const float t = sRays.ray.tfar[nLane];
        pPoints[uiId] = OrlVec3(sRays.ray.org_x[nLane] + sRays.ray.dir_x[nLane] * t,
                                sRays.ray.org_y[nLane] + sRays.ray.dir_y[nLane] * t,
                                sRays.ray.org_z[nLane] + sRays.ray.dir_z[nLane] * t);
        puiCorners[uiId] =
            sScene.m_vIndices[static_cast<size_t>(nTriangle) * 3 +
                              static_cast<size_t>(HeaviestCorner(sRays.hit.u[nLane], sRays.hit.v[nLane]))];
    }
    return bAll;
}

bool CRayCast::CastCornerIndexBatch16(const int aiValid[16], RTCRayHit16& sRays, OrlVec3* pPoints,
                                      unsigned int* puiCorners, std::size_t uiCount) const
{
    const SScene* pScene = Scene();
    if (pScene == nullptr || aiValid == nullptr)
        return false;
    IntersectBatch16(*pScene, aiValid, sRays);
    return AnswerCornerIndexLanes(*pScene, aiValid, sRays, pPoints, puiCorners, uiCount);
}

void CRayCast::IntersectCoherent8(const SScene& sScene, const int* aiValid, RTCRayHit8& sRays)
{
    // The lanes that a half of a packet of sixteen would cast: the active ones whose near distance does not
    // pass their far one (an empty lane is no part of the packet's bounds). Embree reads the mask eight
    // lanes at a time from a 32-byte boundary. Every active lane's hit starts empty.
    alignas(32) int aiMask[8];
    float afFar[8];
    for (int nLane = 0; nLane < 8; ++nLane)
    {
        const bool bActive = aiValid[nLane] != 0;
        aiMask[nLane] = bActive && sRays.ray.tnear[nLane] <= sRays.ray.tfar[nLane] ? -1 : 0;
        afFar[nLane] = sRays.ray.tfar[nLane];
        if (bActive)
            sRays.hit.geomID[nLane] = RTC_INVALID_GEOMETRY_ID;
    }
    MaskUncastableLanes(aiMask, sRays);
    RTCIntersectContext sContext;
    rtcInitIntersectContext(&sContext);
    sContext.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    rtcIntersect8(aiMask, sScene.m_hScene, &sContext, &sRays);
    // The coherent walk tests triangles in another order than the packet of sixteen, which decides between
    // triangles that meet a ray at one distance; the hits settled, the two answer alike.
    ExactLanes(sScene.m_hScene, sScene.m_vCorners.data(), aiMask, afFar, sRays);
}

void CRayCast::IntersectCoherentBatch16(const SScene& sScene, const int aiValid[16], RTCRayHit16& sRays)
{
    for (int nFirst = 0; nFirst < 16; nFirst += 8)
    {
        bool bAny = false;
        for (int nLane = nFirst; nLane < nFirst + 8; ++nLane)
            bAny |= aiValid[nLane] != 0;
        if (!bAny)
            continue;
        // The half through a packet of eight: the fields Embree reads, with the hits that its lanes keep
        // where they are not answered, in; the far distances and hits back.
        alignas(32) RTCRayHit8 sHalf;
        const auto In = [nFirst](auto* pTo, const auto* pFrom)
        { std::memcpy(pTo, pFrom + nFirst, 8 * sizeof(*pTo)); };
        const auto Out = [nFirst](auto* pTo, const auto* pFrom)
        { std::memcpy(pTo + nFirst, pFrom, 8 * sizeof(*pTo)); };
        In(sHalf.ray.org_x, sRays.ray.org_x);
        In(sHalf.ray.org_y, sRays.ray.org_y);
        In(sHalf.ray.org_z, sRays.ray.org_z);
        In(sHalf.ray.tnear, sRays.ray.tnear);
        In(sHalf.ray.dir_x, sRays.ray.dir_x);
        In(sHalf.ray.dir_y, sRays.ray.dir_y);
        In(sHalf.ray.dir_z, sRays.ray.dir_z);
        In(sHalf.ray.time, sRays.ray.time);
        In(sHalf.ray.tfar, sRays.ray.tfar);
        In(sHalf.ray.mask, sRays.ray.mask);
        In(sHalf.ray.id, sRays.ray.id);
        In(sHalf.ray.flags, sRays.ray.flags);
        In(sHalf.hit.Ng_x, sRays.hit.Ng_x);
        In(sHalf.hit.Ng_y, sRays.hit.Ng_y);
        In(sHalf.hit.Ng_z, sRays.hit.Ng_z);
        In(sHalf.hit.u, sRays.hit.u);
        In(sHalf.hit.v, sRays.hit.v);
        In(sHalf.hit.primID, sRays.hit.primID);
        In(sHalf.hit.geomID, sRays.hit.geomID);
        In(sHalf.hit.instID[0], sRays.hit.instID[0]);
        IntersectCoherent8(sScene, aiValid + nFirst, sHalf);
        Out(sRays.ray.tfar, sHalf.ray.tfar);
        Out(sRays.hit.Ng_x, sHalf.hit.Ng_x);
        Out(sRays.hit.Ng_y, sHalf.hit.Ng_y);
        Out(sRays.hit.Ng_z, sHalf.hit.Ng_z);
        Out(sRays.hit.u, sHalf.hit.u);
        Out(sRays.hit.v, sHalf.hit.v);
        Out(sRays.hit.primID, sHalf.hit.primID);
        Out(sRays.hit.geomID, sHalf.hit.geomID);
        Out(sRays.hit.instID[0], sHalf.hit.instID[0]);
    }
}

bool CRayCast::CastCoherentCornerIndexBatch8(const int aiValid[8], RTCRayHit8& sRays, OrlVec3* pPoints,
                                             unsigned int* puiCorners, std::size_t uiCount) const
{
    const SScene* pScene = Scene();
    if (pScene == nullptr || aiValid == nullptr)
        return false;
    IntersectCoherent8(*pScene, aiValid, sRays);
    return AnswerCornerIndexLanes(*pScene, aiValid, sRays, pPoints, puiCorners, uiCount);
}

int CRayCast::ClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                           float fRadius) const
{
    const SScene* pScene = Scene();
    if (pScene == nullptr)
        return -1;
    RTCPointQuery sQuery{};
    sQuery.x = vecPoint.x;
    sQuery.y = vecPoint.y;
    sQuery.z = vecPoint.z;
    if (!(fRadius >= 0.0f))
        return -1;
    sQuery.radius = fRadius;
    sQuery.time = 0.0f;
    RTCPointQueryContext sContext;
    rtcInitPointQueryContext(&sContext);
    SClosest sClosest{pScene->m_vCorners.data(), vecPoint, vecPoint};
    // Only a triangle nearer than the radius counts (Embree offers those whose bounds reach it).
    if (std::isfinite(fRadius))
        sClosest.m_fDistanceSquared = fRadius * fRadius;
    rtcPointQuery(pScene->m_hScene, &sQuery, &sContext, ClosestCallback, &sClosest);
    if (sClosest.m_nTriangle < 0)
        return -1;
    vecClosest = sClosest.m_vecClosest;
    fDistance = std::sqrt(sClosest.m_fDistanceSquared);
    return sClosest.m_nTriangle;
}

bool CRayCast::NearestToSegment(const OrlVec3& vecFrom, const OrlVec3& vecTo, float fReach, OrlVec3& vecPoint,
                                unsigned int& uiCorner) const
{
    const SScene* pScene = Scene();
    if (pScene == nullptr || m_pSkin == nullptr || !(fReach >= 0.0f) || !std::isfinite(fReach))
        return false;
    const OrlVec3 vecMiddle = (vecFrom + vecTo) * 0.5f;
    const float fHalf = (vecTo - vecFrom).Length() * 0.5f;
    if (!std::isfinite(fHalf) || !std::isfinite(vecMiddle.x) || !std::isfinite(vecMiddle.y) ||
        !std::isfinite(vecMiddle.z))
        return false;
    RTCPointQuery sQuery{};
    sQuery.x = vecMiddle.x;
    sQuery.y = vecMiddle.y;
    sQuery.z = vecMiddle.z;
    // The sphere about the middle that holds every point within the reach of the segment, with a margin
    // for the rounding of its middle and half length.
    sQuery.radius = (fHalf + fReach) * 1.001f + FLT_MIN;
    sQuery.time = 0.0f;
    RTCPointQueryContext sContext;
    rtcInitPointQueryContext(&sContext);
    SNearestToSegment sNearest{pScene->m_vCorners.data(), vecFrom, vecTo,
                               static_cast<double>(fReach) * static_cast<double>(fReach)};
    rtcPointQuery(pScene->m_hScene, &sQuery, &sContext, NearestToSegmentCallback, &sNearest);
    if (sNearest.m_nTriangle < 0 || !CornersLive(*pScene, sNearest.m_nTriangle))
        return false;
    vecPoint = sNearest.m_vecOn;
    uiCorner = pScene->m_vIndices[static_cast<size_t>(sNearest.m_nTriangle) * 3 +
                                  static_cast<size_t>(HeaviestCorner(sNearest.m_fU, sNearest.m_fV))];
    return true;
}
