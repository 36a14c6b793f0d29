#pragma once
// One ray with its empty hit, ready for rtcIntersect1: every field Embree reads is set (a record left
// partly unset makes masks and instance ids read garbage).

#include "framework/OrlVector.h"

#include <embree3/rtcore.h>

// A new Embree device, null when Embree gives none. Its kernels stop at AVX2: left to choose, Embree takes
// AVX-512 where the processor has it, whose intersections round otherwise (a hit 1 unit away reads
// 1 - 2^-24 with AVX2 and 1 with AVX-512), so one document would place its geometry differently on
// another machine. Capped, every processor with AVX2 gives the same bytes.
inline RTCDevice NewEmbreeDevice()
{
    return rtcNewDevice("max_isa=avx2");
}

inline RTCRayHit MakeRayHit(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, float fNear, float fFar)
{
    RTCRayHit sRayHit{};
    sRayHit.ray.org_x = vecOrigin.x;
    sRayHit.ray.org_y = vecOrigin.y;
    sRayHit.ray.org_z = vecOrigin.z;
    sRayHit.ray.dir_x = vecDirection.x;
    sRayHit.ray.dir_y = vecDirection.y;
    sRayHit.ray.dir_z = vecDirection.z;
    sRayHit.ray.tnear = fNear;
    sRayHit.ray.tfar = fFar;
    sRayHit.ray.mask = ~0u;
    sRayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    sRayHit.hit.primID = RTC_INVALID_GEOMETRY_ID;
    sRayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    return sRayHit;
}
