#pragma once
// One ray with its empty hit, ready for rtcIntersect1: every field Embree reads is set (a record left
// partly unset makes masks and instance ids read garbage).

#include "framework/OrlVector.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <cstddef>
#include <emmintrin.h>

// A new Embree device, null when Embree gives none. Its kernels stop at AVX2: left to choose, Embree takes
// AVX-512 where the processor has it, whose intersections round otherwise (a hit 1 unit away reads
// 1 - 2^-24 with AVX2 and 1 with AVX-512), so one document would place its geometry differently on
// another machine. Capped, every processor with AVX2 gives the same bytes.
inline RTCDevice NewEmbreeDevice()
{
    return rtcNewDevice("max_isa=avx2");
}

// The largest coordinate of a ray's origin or direction that Embree takes (its FLT_LARGE): its kernels
// assert that every coordinate lies within it, so that a vertex of 1e30 in a damaged mesh would end the
// program there.
constexpr float c_fMaxRayCoordinate = 1.844e18f;

// Whether a ray may be handed to Embree: every coordinate of its origin and direction a number within
// c_fMaxRayCoordinate (NaN and infinities are not). Every cast answers any other ray with no hit.
inline bool IsCastableRay(const OrlVec3& vecOrigin, const OrlVec3& vecDirection)
{
    const auto Within = [](float f) { return std::fabs(f) <= c_fMaxRayCoordinate; };
    return Within(vecOrigin.x) && Within(vecOrigin.y) && Within(vecOrigin.z) && Within(vecDirection.x) &&
           Within(vecDirection.y) && Within(vecDirection.z);
}

// The hit of a ray on the triangle of corners p0, p1 and p2 reckoned again from its corners alone:
// Embree's kernels divide by the reciprocal estimate of the processor (refined by one Newton step), whose
// last bits differ between makers and instruction sets, so that the distance and weights it reports for
// one ray would place a document's geometry otherwise on another machine. The distance (in multiples of
// the direction's length), the weights of the second and third corners (each within 0 to 1) and the
// geometric normal (p1 - p0) x (p2 - p0), not normalised, with Embree's orientation, are reckoned in
// double precision and rounded once; false, the values untouched, where the ray runs within the
// triangle's plane or a value is not finite (Embree's answer then stands).
bool ExactHit(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
              const OrlVec3& vecDirection, float& fDistance, float& fU, float& fV, OrlVec3& vecNormal);
// ExactHit for a triangle that the ray may miss: false as well, the values untouched, where the hit on the
// triangle's plane lies outside the triangle beyond the double reckoning's rounding (a ray through an
// edge meets both triangles of the edge).
bool ExactHitInside(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
                    const OrlVec3& vecDirection, float& fDistance, float& fU, float& fV, OrlVec3& vecNormal);

// A triangle of a scene as a hit or a point query names it: the instance it was reached through
// (RTC_INVALID_GEOMETRY_ID outside instances), its geometry and its number.
struct SSceneTriangle
{
    unsigned int m_uiInstance = RTC_INVALID_GEOMETRY_ID;
    unsigned int m_uiGeometry = 0;
    unsigned int m_uiTriangle = 0;
};
// The corners of a scene's triangle in the space of the rays cast at the scene (through an instance, its
// corners under the instance's transform), read from pSource; false for a triangle it does not know.
using FSceneCorners = bool (*)(const void* pSource, const SSceneTriangle& sTriangle, OrlVec3* pCorners);

// Embree's hit on sTriangle made exact from the corners the scene was built of (ExactHit): distance,
// weights and normal. A hit that might tie is settled by the triangles near the hit point, each met in
// double precision (ExactHitInside) within the ray's segment from fNear to fFar: the nearest, of equals the
// lowest instance, then geometry, then triangle number. Embree's choice between triangles that meet a ray
// at one distance follows the order of its tests and the rounding of its reciprocals, which differ between
// instruction sets and processors; settled, a hit is the same on every machine and in every packet. False,
// the values untouched, where fnCorners does not know the hit's triangle or ExactHit gives no answer.
bool ExactSceneHit(RTCScene hScene, FSceneCorners fnCorners, const void* pSource, const OrlVec3& vecOrigin,
                   const OrlVec3& vecDirection, float fNear, float fFar, SSceneTriangle& sTriangle,
                   float& fDistance, float& fU, float& fV, OrlVec3& vecNormal);

// The corners of triangle sTriangle.m_uiTriangle of a scene built of a list of corners, three a triangle
// (the triangle's instance and geometry are not read), from the OrlVec3 list pSource.
bool ListedSceneCorners(const void* pSource, const SSceneTriangle& sTriangle, OrlVec3* pCorners);

// The lanes of a packet of rays as Embree lays them out (each field an array over the lanes), for
// ExactPacketHits: the rays, the segments they were cast over (near and far distances) and their hits,
// which it makes exact in place.
struct SPacketLanes
{
    const float* m_pOriginX = nullptr;
    const float* m_pOriginY = nullptr;
    const float* m_pOriginZ = nullptr;
    const float* m_pDirectionX = nullptr;
    const float* m_pDirectionY = nullptr;
    const float* m_pDirectionZ = nullptr;
    const float* m_pNear = nullptr;
    const float* m_pFar = nullptr;
    unsigned int* m_pTriangle = nullptr;
    float* m_pDistance = nullptr;
    float* m_pU = nullptr;
    float* m_pV = nullptr;
    float* m_pNormalX = nullptr;
    float* m_pNormalY = nullptr;
    float* m_pNormalZ = nullptr;
};
// ExactSceneHit, with ListedSceneCorners over pCorners, for every lane below nLanes (a multiple of four)
// whose aiHit entry is not zero: each lane's triangle, distance, weights and normal are the ones
// ExactSceneHit gives its ray alone, bit for bit (a lane that it gives no answer keeps its values). Where
// the processor has AVX2, four lanes are solved at once, with the same operations in the same order.
void ExactPacketHits(RTCScene hScene, const OrlVec3* pCorners, int nLanes, const int* aiHit,
                     const SPacketLanes& sLanes);
// ExactPacketHits one lane at a time, on every processor.
void ExactPacketHitsOneByOne(RTCScene hScene, const OrlVec3* pCorners, int nLanes, const int* aiHit,
                             const SPacketLanes& sLanes);

// The point of triangle p0 p1 p2 nearest to the segment from vecFrom to vecTo, reckoned in double
// precision: where the segment crosses the triangle, the crossing; otherwise the nearest of an end's foot on
// the face (where it falls inside) and the edges' points nearest to the segment. Returns the square of the
// distance, with the barycentric weights fU and fV of p1 and p2 at the point. A triangle without area is
// met by its edges alone (its weights then 0).
double SegmentNearestOnTriangle(const OrlVec3& vecFrom, const OrlVec3& vecTo, const OrlVec3& p0,
                                const OrlVec3& p1, const OrlVec3& p2, OrlVec3& vecOn, float& fU, float& fV);

// The ray and its empty hit are written 16 bytes at a time, as Embree reads them: origin with near
// distance, direction with time, then far distance, mask, id and flags. A record written field by field
// leaves Embree's first loads waiting for the stores to reach the cache instead of taking their values on
// the way (a wide load over several narrow stores), which delays every node test of the ray.
static_assert(offsetof(RTCRay, tnear) == offsetof(RTCRay, org_x) + 12 &&
                  offsetof(RTCRay, time) == offsetof(RTCRay, dir_x) + 12 &&
                  offsetof(RTCRay, flags) == offsetof(RTCRay, tfar) + 12 &&
                  offsetof(RTCHit, u) == offsetof(RTCHit, Ng_x) + 12 &&
                  offsetof(RTCHit, instID) == offsetof(RTCHit, v) + 12 && sizeof(RTCHit) == 32,
              "the ray record's fields lie in groups of four");
inline RTCRayHit MakeRayHit(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fNear, float fFar)
{
    RTCRayHit sRayHit;
    _mm_store_ps(&sRayHit.ray.org_x, _mm_setr_ps(vecOrigin.x, vecOrigin.y, vecOrigin.z, fNear));
    _mm_store_ps(&sRayHit.ray.dir_x, _mm_setr_ps(vecDirection.x, vecDirection.y, vecDirection.z, 0.0f));
    _mm_store_ps(&sRayHit.ray.tfar,
                 _mm_move_ss(_mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0)), _mm_set_ss(fFar)));
    // Normal and u, then v, triangle, geometry and instance.
    _mm_store_ps(&sRayHit.hit.Ng_x, _mm_setzero_ps());
    _mm_store_si128(reinterpret_cast<__m128i*>(&sRayHit.hit.v),
                    _mm_setr_epi32(0, static_cast<int>(RTC_INVALID_GEOMETRY_ID),
                                   static_cast<int>(RTC_INVALID_GEOMETRY_ID),
                                   static_cast<int>(RTC_INVALID_GEOMETRY_ID)));
    return sRayHit;
}
