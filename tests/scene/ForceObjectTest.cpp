#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Evaluates the force for growth (bAlign false) or alignment at the origin with identity frames.
OrlVec3 Evaluate(const CForceObject& cForce, bool bAlign, float fStrength,
                 const OrlVec3& vecReference = OrlVec3(0.0f, 0.0f, 1.0f))
{
    const OrlVec3 vecOrigin(0.0f, 0.0f, 0.0f);
    const OrlMatrix3 matIdentity(true);
    OrlVec3 vecOut(9.0f, 9.0f, 9.0f);
    cForce.Compute(bAlign, 2, fStrength, vecOrigin, matIdentity, vecOrigin, matIdentity, vecReference,
                   vecReference, vecOut, 0);
    return vecOut;
}

TEST(ForceObject, StartsAsAnEnabledDirectionForce)
{
    CForceObject cForce;
    EXPECT_EQ(cForce.GetType(), "Force");
    EXPECT_EQ(cForce.GetForceType(), CForceObject::FORCE_DIRECTION);
    EXPECT_TRUE(cForce.IsForceEnabled());
    EXPECT_FLOAT_EQ(static_cast<float>(cForce.GetStrengthProperty()->GetAsDouble()), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(cForce.GetAlignStrengthProperty()->GetAsDouble()), 0.0f);
    EXPECT_FALSE(cForce.IsHighlighted());
    EXPECT_EQ(cForce.GetMeshId(), -1);

    // The align strength never goes below 0.
    cForce.GetAlignStrengthProperty()->SetAsDouble(-3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(cForce.GetAlignStrengthProperty()->GetAsDouble()), 0.0f);

    // The class identifier's two 64-bit halves, low byte first.
    const ORL_GUID cId = cForce.GetClassID();
    const std::uint8_t auiExpected[16] = {0xe9, 0xdd, 0x9c, 0x2d, 0xe3, 0x30, 0xe6, 0x4a,
                                          0x8c, 0xfd, 0x02, 0x15, 0xd5, 0xf4, 0x17, 0xca};
    std::uint8_t auiBytes[16];
    std::memcpy(auiBytes, &cId, sizeof(auiBytes));
    EXPECT_EQ(0, std::memcmp(auiBytes, auiExpected, sizeof(auiBytes)));
}

TEST(ForceObject, TypeNamesFollowTheTypeValues)
{
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_DIRECTION), "Direction");
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_GEOMETRY), "Geometry");
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_KNOCKOUT), "Knockout");
    EXPECT_EQ(CForceObject::GetNameOfType(-1), "");
    EXPECT_EQ(CForceObject::GetNameOfType(11), "");
}

TEST(ForceObject, DirectionForcePointsAlongItsAxisWithItsStrength)
{
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        bool m_bEnabled;
        bool m_bAlign;
        float m_fStrength;
        OrlVec3 m_vecExpected;
    };
    // "Force:Strength" is 0.5: growth evaluations scale by it, alignment uses the strength as given.
    const SCase aCases[] = {
        {"growth", CForceObject::FORCE_DIRECTION, true, false, 2.0f, OrlVec3(0.0f, 0.0f, -1.0f)},
        {"align", CForceObject::FORCE_DIRECTION, true, true, 2.0f, OrlVec3(0.0f, 0.0f, -2.0f)},
        {"season wind", CForceObject::FORCE_SEASON_WIND, true, false, 4.0f, OrlVec3(0.0f, 0.0f, -2.0f)},
        {"zero strength", CForceObject::FORCE_DIRECTION, true, false, 0.0f, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"disabled", CForceObject::FORCE_DIRECTION, false, false, 2.0f, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"disabled align", CForceObject::FORCE_DIRECTION, false, true, 2.0f, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"magnet not evaluated", CForceObject::FORCE_MAGNET, true, false, 2.0f, OrlVec3(0.0f, 0.0f, 0.0f)},
        {"geometry not evaluated", CForceObject::FORCE_GEOMETRY, true, true, 2.0f, OrlVec3(0.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CForceObject cForce;
        cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cForce.GetEnabledProperty()->SetAsBool(sCase.m_bEnabled);
        cForce.InitForCompute();
        EXPECT_VEC3_NEAR(Evaluate(cForce, sCase.m_bAlign, sCase.m_fStrength), sCase.m_vecExpected, 1e-6f);
    }
}

TEST(ForceObject, AxisFollowsTheTransformAfterPreparation)
{
    CForceObject cForce;
    cForce.SetTransform(OrlVec3(5.0f, 6.0f, 7.0f), OrlVec4(1.0f, 0.0f, 0.0f, 90.0f),
                        OrlVec3(3.0f, 3.0f, 3.0f));
    // Until the force is prepared it keeps the axis it had.
    EXPECT_VEC3_NEAR(Evaluate(cForce, true, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), 1e-6f);
    cForce.InitForCompute();
    // Local -Z turned 90 degrees about X is +Y; translation and scale do not change the unit axis.
    EXPECT_VEC3_NEAR(Evaluate(cForce, true, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);
}

TEST(ForceObject, KnockoutRemovesNodesThatPointAlongItsAxis)
{
    struct SCase
    {
        const char* m_pName;
        float m_fStrength;
        OrlVec3 m_vecReference;
        bool m_bKnockedOut;
    };
    // The axis is (0, 0, -1) and "Force:Strength" is 1; threshold 1 - strength.
    const SCase aCases[] = {
        {"full strength, sideways", 1.0f, OrlVec3(1.0f, 0.0f, 0.0f), true},
        {"full strength, exactly opposite", 1.0f, OrlVec3(0.0f, 0.0f, 1.0f), false},
        {"half strength, along", 0.5f, OrlVec3(0.0f, 0.0f, -1.0f), true},
        {"half strength, sideways", 0.5f, OrlVec3(0.0f, 1.0f, 0.0f), false},
        {"negative strength, along", -1.0f, OrlVec3(0.0f, 0.0f, -1.0f), false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CForceObject cForce;
        cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_KNOCKOUT);
        cForce.GetStrengthProperty()->SetAsDouble(1.0);
        cForce.InitForCompute();
        const OrlVec3 vecOut = Evaluate(cForce, false, sCase.m_fStrength, sCase.m_vecReference);
        EXPECT_EQ(vecOut.x > 0.0f, sCase.m_bKnockedOut);
    }
}

TEST(ForceObject, TypeStaysAmongTheKinds)
{
    dvtest::SysApp().Clear();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(42);
    EXPECT_GE(cForce.GetForceType(), 0);
    EXPECT_LT(cForce.GetForceType(), CForceObject::FORCE_TYPE_COUNT);
    Evaluate(cForce, true, 1.0f);
    EXPECT_FALSE(dvtest::SysApp().Contains("Invalid force type"));
}

TEST(ForceObject, MeshIdOnlyForGeometryForces)
{
    CForceObject cForce;
    cForce.GetMeshProperty()->SetAsInt(5);
    EXPECT_EQ(cForce.GetMeshId(), -1);
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    EXPECT_EQ(cForce.GetMeshId(), 5);
}

TEST(ForceObject, GrowthProfileIsReadWithinZeroToOne)
{
    CForceObject cForce;
    // A flat profile of 1 until the user shapes it.
    EXPECT_FLOAT_EQ(cForce.EvaluateLocalGrowthProfile(0.3f), 1.0f);

    cForce.GetGrowthProfileProperty()->GetProfileSpline()->SelectPreset(
        OrlBezierSpline::PRESET_LINEAR_GROWTH);
    struct SCase
    {
        float m_fGrowth;
        float m_fExpected;
    };
    const SCase aCases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fGrowth);
        EXPECT_NEAR(cForce.EvaluateLocalGrowthProfile(sCase.m_fGrowth), sCase.m_fExpected, 1e-3f);
    }
}

TEST(ForceObject, HasNoSourceGeneratorsYet)
{
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    EXPECT_FALSE(cForce.MaShouldWarnAboutPasses(nullptr));
    std::vector<CGenerator*> vGenerators(1, nullptr);
    cForce.MaGetGenerators(vGenerators);
    EXPECT_EQ(vGenerators.size(), 1u);
    cForce.InitForCompute();
    EXPECT_TRUE(cForce.GetBehaviorTable().empty());
}
} // namespace

TEST(ForceObject, ContactTestsHaveNoEffectWithoutGeometry)
{
    CForceObject cForce;
    cForce.InitForCompute();
    OrlVec3 vecDirection(0.0f, 0.0f, 1.0f);
    bool bHit = true;
    bool bTookPart = false;
    EXPECT_EQ(cForce.Collide(vecDirection, OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f, 0.5f, 0.0f, 0,
                             bHit, bTookPart),
              CForceObject::COLLISION_NONE);
    EXPECT_FALSE(bHit);
    CForceObject::SObstruct sRecord;
    bool bTooBent = true;
    bHit = true;
    EXPECT_EQ(cForce.MaCollideObstruct(vecDirection, OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f,
                                       0.5f, 0.0f, &sRecord, bHit, bTooBent, nullptr),
              CForceObject::COLLISION_NONE);
    EXPECT_FALSE(bHit);
    EXPECT_FALSE(bTooBent);
    EXPECT_EQ(vecDirection.z, 1.0f);
    EXPECT_FALSE(cForce.MaPointInside(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_FALSE(cForce.NipIt(OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f, false, nullptr, nullptr));
    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    float fDistance = -1.0f;
    EXPECT_FALSE(
        cForce.RayIntersects(OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, vecHit, vecNormal, fDistance, true));
    EXPECT_EQ(fDistance, -1.0f);
}

TEST(ForceObject, AnObstructionRecordKeepsItsSeedsAndScene)
{
    CForceObject cForce;
    CForceObject::SObstruct sRecord;
    sRecord.m_fBounce = 0.5f;
    sRecord.m_bKeptFailure = true;
    sRecord.Init(7, 51);
    EXPECT_EQ(sRecord.m_uiSeed, 7u);
    EXPECT_EQ(sRecord.m_uiSecondSeed, 51u);
    EXPECT_EQ(sRecord.m_fBounce, 0.0f);
    EXPECT_FALSE(sRecord.m_bKeptFailure);
    sRecord.BuildSuperScene();
    EXPECT_FALSE(sRecord.m_bSceneBuilt);
    sRecord.m_vObstructingForces.push_back(&cForce);
    sRecord.BuildSuperScene();
    EXPECT_TRUE(sRecord.m_bSceneBuilt);
    sRecord.EndSuperScene();
    EXPECT_FALSE(sRecord.m_bSceneBuilt);
}
