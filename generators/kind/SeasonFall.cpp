/*
 * Tilts a leaf's fall direction sideways by its random draws, and folds ray tests against forces
 * into one running nearest hit.
 */
#include "generators/kind/SeasonFall.h"

#include "scene/CForceObject.h"

#include <cmath>

namespace dvkind
{
namespace
{
constexpr float c_fPi = 3.1415927f;
} // namespace

void SpreadFall(OrlVec3& d, float fSpread, float r, float t)
{
    // An r of 0.75 gives π / 2, a push along +y; z changes only through the normalising.
    const float fTheta = (2.0f * r - 1.0f) * c_fPi;
    d.x += fSpread * t * std::cos(fTheta);
    d.y += fSpread * t * std::sin(fTheta);
    d.Normalize();
}

void SFallHit::Offer(CForceObject& cForce, const OrlVec3& vecFrom, const OrlVec3& vecDirection)
{
    m_bTested = true;
    OrlVec3 vecPoint;
    OrlVec3 vecNormal;
    float fDistance = 0.0f;
    if (cForce.RayIntersects(vecFrom, vecDirection, vecPoint, vecNormal, fDistance, false) &&
        fDistance < m_fNearest)
    {
        m_fNearest = fDistance;
        m_vecPoint = vecPoint;
        m_vecNormal = vecNormal;
        m_bHit = true;
    }
}
} // namespace dvkind
