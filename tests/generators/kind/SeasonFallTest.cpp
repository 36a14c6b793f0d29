#include "generators/kind/SeasonFall.h"

#include "scene/CForceObject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A force whose ray test answers as set: a hit at the given distance, point and normal, or a miss.
class CRayForce : public CForceObject
{
public:
    CRayForce(bool bHits, float fDistance, const OrlVec3& vecPoint)
        : m_bHits(bHits), m_fDistance(fDistance), m_vecPoint(vecPoint)
    {
    }
    bool RayIntersects(const OrlVec3& vecStart, const OrlVec3& vecDirection, OrlVec3& vecHit,
                       OrlVec3& vecNormal, float& fDistance, bool /*bFlag*/) override
    {
        m_vecAskedFrom = vecStart;
        m_vecAskedAlong = vecDirection;
        if (!m_bHits)
        {
            return false;
        }
        vecHit = m_vecPoint;
        vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        fDistance = m_fDistance;
        return true;
    }
    bool m_bHits;
    float m_fDistance;
    OrlVec3 m_vecPoint;
    OrlVec3 m_vecAskedFrom{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecAskedAlong{0.0f, 0.0f, 0.0f};
};

// The fall keeps the nearest hit among the forces in the order offered; a force that misses still counts
// as tested, and a tie keeps the earlier force's hit.
TEST(SeasonFall, TheRayKeepsTheNearestHitInTheOrderOffered)
{
    struct SCase
    {
        std::string m_sName;
        std::vector<CRayForce*> m_vForces;
        bool m_bTested;
        bool m_bHit;
        float m_fPointX;
    };
    CRayForce cMiss(false, 0.0f, OrlVec3(9.0f, 0.0f, 0.0f));
    CRayForce cFar(true, 5.0f, OrlVec3(1.0f, 0.0f, 0.0f));
    CRayForce cNear(true, 2.0f, OrlVec3(2.0f, 0.0f, 0.0f));
    CRayForce cTie(true, 2.0f, OrlVec3(3.0f, 0.0f, 0.0f));
    const std::vector<SCase> vCases = {
        {"nothing offered", {}, false, false, 0.0f},
        {"only a miss", {&cMiss}, true, false, 0.0f},
        {"far, then near", {&cFar, &cNear}, true, true, 2.0f},
        {"near, then far", {&cNear, &cFar}, true, true, 2.0f},
        {"a tie keeps the earlier", {&cNear, &cTie}, true, true, 2.0f},
        {"a miss between hits", {&cFar, &cMiss, &cNear}, true, true, 2.0f},
    };
    const OrlVec3 vecFrom(0.5f, -1.0f, 4.0f);
    const OrlVec3 vecDown(0.0f, 0.0f, -1.0f);
    for (const SCase& sCase : vCases)
    {
        dvkind::SFallHit sHit;
        for (CRayForce* pForce : sCase.m_vForces)
        {
            sHit.Offer(*pForce, vecFrom, vecDown);
            EXPECT_EQ(pForce->m_vecAskedFrom.z, vecFrom.z) << sCase.m_sName;
            EXPECT_EQ(pForce->m_vecAskedAlong.z, vecDown.z) << sCase.m_sName;
        }
        EXPECT_EQ(sHit.m_bTested, sCase.m_bTested) << sCase.m_sName;
        EXPECT_EQ(sHit.m_bHit, sCase.m_bHit) << sCase.m_sName;
        if (sCase.m_bHit)
        {
            EXPECT_EQ(sHit.m_vecPoint.x, sCase.m_fPointX) << sCase.m_sName;
            EXPECT_EQ(sHit.m_fNearest, 2.0f) << sCase.m_sName;
        }
        else
        {
            EXPECT_EQ(sHit.m_fNearest, FLT_MAX) << sCase.m_sName;
        }
    }
}

// Without a spread the fall stays straight down; a spread turns it towards the drawn angle by the drawn
// share and leaves it of unit length.
TEST(SeasonFall, TheSpreadTurnsTheFallTowardsTheDrawnAngle)
{
    OrlVec3 d(0.0f, 0.0f, -1.0f);
    dvkind::SpreadFall(d, 0.0f, 0.3f, 0.7f);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, -1.0f);

    // r = 0.5 draws the angle 0 (towards +x); r = 0.75 draws a quarter turn (towards +y).
    OrlVec3 e(0.0f, 0.0f, -1.0f);
    dvkind::SpreadFall(e, 1.0f, 0.5f, 1.0f);
    EXPECT_NEAR(e.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(e.y, 0.0f, 1e-6f);
    EXPECT_NEAR(e.z, -std::sqrt(0.5f), 1e-6f);

    OrlVec3 f(0.0f, 0.0f, -1.0f);
    dvkind::SpreadFall(f, 2.0f, 0.75f, 0.5f);
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(f.z, -std::sqrt(0.5f), 1e-6f);
}
} // namespace
