#pragma once
// One ray with its empty hit, ready for rtcIntersect1: every field Embree reads is set (a record left
// partly unset makes masks and instance ids read garbage).

#include "framework/OrlVector.h"

#include <embree3/rtcore.h>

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
