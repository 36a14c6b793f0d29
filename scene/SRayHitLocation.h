#pragma once
// SRayHitLocation: where one projector ray hit the model's geometry. Projectors cast their rays for
// the Base generators they serve and keep one record per hit; each Base node is placed at one record
// and builds its frame from the surface axes, the ray and the hit node stored here.
//
// Plain data. The hit node is not owned: it is a node of the same model, valid while the model keeps
// it; records are rebuilt whenever the generator places its nodes again.

#include "framework/OrlVector.h"

class CNode;

struct SRayHitLocation
{
    // The hit point.
    OrlVec3 m_vecHitPoint;
    // Surface axes interpolated at the hit.
    OrlVec3 m_vecNormal;
    OrlVec3 m_vecBinormal;
    OrlVec3 m_vecTangent;
    // The direction of the ray that hit.
    OrlVec3 m_vecRayDirection;
    // The normal of the triangle that was hit.
    OrlVec3 m_vecFaceNormal;
    // The node whose mesh was hit; null when none.
    CNode* m_pHitNode = nullptr;
    // True when the record holds a hit.
    bool m_bHit = false;
};
