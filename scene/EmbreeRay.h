#pragma once
// One ray with its empty hit, ready for rtcIntersect1: every field Embree reads is set (a record left
// partly unset makes masks and instance ids read garbage).

#include "framework/OrlVector.h"

#include <embree3/rtcore.h>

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
