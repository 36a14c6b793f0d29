#pragma once
// A fallen leaf's way down, as the leaf mesh and the batched leaf take it: the fall direction (the season
// wind's pull on straight down) spread by the season's spread, and the nearest of the geometry forces that
// the fall ray meets.

#include "framework/OrlVector.h"

#include <cfloat>

class CForceObject;

namespace dvkind
{
// Spreads the fall direction d by the share t of fSpread towards the angle (2 r - 1) π about the vertical,
// then normalises it. r and t are the leaf's two draws, in that order.
void SpreadFall(OrlVec3& d, float fSpread, float r, float t);

// The nearest hit of one fall ray among the geometry forces offered to it, in the order offered (an equal
// distance keeps the earlier hit).
struct SFallHit
{
    // Some geometry force was offered: the ray was tested against something.
    bool m_bTested = false;
    bool m_bHit = false;
    float m_fNearest = FLT_MAX;
    OrlVec3 m_vecPoint;
    OrlVec3 m_vecNormal;

    // Tests the ray from vecFrom along vecDirection against cForce, and keeps its hit where it is nearer
    // than the one kept.
    void Offer(CForceObject& cForce, const OrlVec3& vecFrom, const OrlVec3& vecDirection);
};
} // namespace dvkind
