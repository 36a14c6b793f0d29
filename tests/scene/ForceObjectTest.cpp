/*
 * Exercises CForceObject without a scene around it: a test builds a force, writes its properties,
 * lets the force react, then checks the vectors, flags, names or messages that come back. Property
 * writes are not the whole story: axis and behaviour table are read after InitForCompute, while
 * editability, visibility and name fixes are read after GetForceType, often called with its result
 * dropped. Tests that inspect messages share one application object and clear it first. Output
 * arguments mostly start at values the call must overwrite or must leave alone, so an untouched
 * output shows up.
 */
#include "scene/CForceObject.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Evaluates the force for growth (bAlign false) or alignment at the origin with identity frames.
OrlVec3 Evaluate(const CForceObject& cForce, bool bAlign, float fStrength,
                 const OrlVec3& vecReference = OrlVec3(0.0f, 0.0f, 1.0f))
{
    const OrlVec3 vecOrigin(0.0f, 0.0f, 0.0f);
    const OrlMatrix3 matIdentity(true);
    // Starts at 9 in each component so that a Compute which returns without writing its output
    // cannot pass for one that returned a zero force.
    OrlVec3 vecOut(9.0f, 9.0f, 9.0f);
    // Both frames sit at the same origin with identity axes, so position and orientation add
    // nothing and the result depends on the force, the strength and the reference vector. That
    // vector fills both reference arguments.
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
    // Comparing raw bytes pins the memory layout of ORL_GUID as well as its value: reordering or
    // resizing its fields fails here even if the numbers stay the same.
    std::uint8_t auiBytes[16];
    std::memcpy(auiBytes, &cId, sizeof(auiBytes));
    EXPECT_EQ(0, std::memcmp(auiBytes, auiExpected, sizeof(auiBytes)));
}

TEST(ForceObject, TypeNamesFollowTheTypeValues)
{
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_DIRECTION), "Direction");
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_GEOMETRY), "Geometry");
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_KNOCKOUT), "Knockout");
    // An unknown type gives an empty name rather than a failure. The two values lie on either side
    // of the kinds, of which the "Force:Type" enumeration lists eleven.
    EXPECT_EQ(CForceObject::GetNameOfType(-1), "");
    EXPECT_EQ(CForceObject::GetNameOfType(11), "");
}

TEST(ForceObject, DirectionForcePointsAlongItsAxisWithItsStrength)
{
    // With no transform the axis is (0, 0, -1). Growth at strength 2 gives 0.5 * 2 = 1 along it,
    // season wind at 4 gives 0.5 * 4 = 2, and alignment at 2 stays 2. A disabled force and the
    // kinds that Compute does not evaluate must write a zero vector, not leave the 9s from
    // Evaluate in place.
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
        // Kind and enabled state are written before InitForCompute, so the preparation sees the
        // final settings, as it would ahead of a real compute.
        cForce.GetTypeProperty()->SetAsInt(sCase.m_nType);
        cForce.GetEnabledProperty()->SetAsBool(sCase.m_bEnabled);
        cForce.InitForCompute();
        EXPECT_VEC3_NEAR(Evaluate(cForce, sCase.m_bAlign, sCase.m_fStrength), sCase.m_vecExpected, 1e-6f);
    }
}

TEST(ForceObject, AxisFollowsTheTransformAfterPreparation)
{
    CForceObject cForce;
    // The rotation is given as an axis followed by an angle in degrees: 90 about X.
    cForce.SetTransform(OrlVec3(5.0f, 6.0f, 7.0f), OrlVec4(1.0f, 0.0f, 0.0f, 90.0f),
                        OrlVec3(3.0f, 3.0f, 3.0f));
    // Until the force is prepared it keeps the axis it had.
    EXPECT_VEC3_NEAR(Evaluate(cForce, true, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), 1e-6f);
    // Preparation is what takes the transform over into the axis. Rotating (0, 0, -1) by 90
    // degrees about X gives y = -(-1) * sin 90 = 1 and z = -1 * cos 90 = 0. The tolerance is wider
    // than before the turn because the sine and cosine bring rounding.
    cForce.InitForCompute();
    // Local -Z turned 90 degrees about X is +Y; translation and scale do not change the unit axis.
    EXPECT_VEC3_NEAR(Evaluate(cForce, true, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);
}

TEST(ForceObject, KnockoutRemovesNodesThatPointAlongItsAxis)
{
    // The threshold runs opposite to the strength: 0 at strength 1, 0.5 at one half and 2 at -1.
    // At 2 not even a node lying exactly along the axis can reach it, so a negative strength
    // removes nothing.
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
        // Raised from its default of 0.5 so that the strength handed to Evaluate reaches the
        // threshold unscaled.
        cForce.GetStrengthProperty()->SetAsDouble(1.0);
        cForce.InitForCompute();
        const OrlVec3 vecOut = Evaluate(cForce, false, sCase.m_fStrength, sCase.m_vecReference);
        // A knockout reports its verdict through the sign of x instead of returning a push. Since
        // Evaluate starts x at 9, the cases that expect false also prove that Compute wrote the
        // output.
        EXPECT_EQ(vecOut.x > 0.0f, sCase.m_bKnockedOut);
    }
}

TEST(ForceObject, TypeStaysAmongTheKinds)
{
    // Messages from earlier tests would otherwise still be held and could make the check for a
    // missing message fail.
    dvtest::SysApp().Clear();
    CForceObject cForce;
    // 42 lies outside the kinds. The test does not fix which kind comes out of it, only that the
    // result is a valid one, so both clamping and falling back to a default satisfy it.
    cForce.GetTypeProperty()->SetAsInt(42);
    EXPECT_GE(cForce.GetForceType(), 0);
    EXPECT_LT(cForce.GetForceType(), CForceObject::FORCE_TYPE_COUNT);
    // The vector is ignored; the call is made for the message that Compute would log if an invalid
    // kind ever reached it.
    Evaluate(cForce, true, 1.0f);
    EXPECT_FALSE(dvtest::SysApp().Contains("Invalid force type"));
}

TEST(ForceObject, MeshIdOnlyForGeometryForces)
{
    CForceObject cForce;
    // The mesh choice is stored even while the kind has no use for it. GetMeshId masks it with -1
    // until the kind is geometry, and then the same 5 appears without being set again.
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

    // With a linear profile the expected value equals the growth after clamping, so the cases
    // below test the clamp and not the curve's shape.
    cForce.GetGrowthProfileProperty()->GetProfileSpline()->SelectPreset(
        OrlBezierSpline::PRESET_LINEAR_GROWTH);
    struct SCase
    {
        float m_fGrowth;
        float m_fExpected;
    };
    // Growth past either end reads the nearest end: 1.5 gives the value at 1 and -2 the value at
    // 0. NaN must be handled on its own, because every ordered comparison with it is false and a
    // plain clamp may let it through; here it reads as 0.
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
    // One null entry is put in beforehand so that the size check catches both a call that clears
    // the list and one that appends to it.
    std::vector<CGenerator*> vGenerators(1, nullptr);
    cForce.MaGetGenerators(vGenerators);
    EXPECT_EQ(vGenerators.size(), 1u);
    // A geometry force starts with its one behaviour set.
    cForce.InitForCompute();
    EXPECT_EQ(cForce.GetBehaviorTable().size(), 1u);
}
} // namespace

TEST(ForceObject, ContactTestsHaveNoEffectWithoutGeometry)
{
    CForceObject cForce;
    cForce.InitForCompute();
    OrlVec3 vecDirection(0.0f, 0.0f, 1.0f);
    // Starts true so that the call has to clear it; a Collide that returned early without writing
    // its outputs would fail the check below.
    bool bHit = true;
    bool bTookPart = false;
    EXPECT_EQ(cForce.Collide(vecDirection, OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f, 0.5f, 0.0f, 0,
                             bHit, bTookPart),
              CForceObject::COLLISION_NONE);
    EXPECT_FALSE(bHit);
    CForceObject::SObstruct sRecord;
    // Both flags go in as true for the same reason: reporting no collision must also reset them.
    bool bTooBent = true;
    bHit = true;
    EXPECT_EQ(cForce.MaCollideObstruct(vecDirection, OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f,
                                       0.5f, 0.0f, &sRecord, bHit, bTooBent, nullptr),
              CForceObject::COLLISION_NONE);
    EXPECT_FALSE(bHit);
    EXPECT_FALSE(bTooBent);
    // The direction that was passed in must come out unbent when nothing was hit.
    EXPECT_EQ(vecDirection.z, 1.0f);
    // Forces of other kinds count every point as inside.
    EXPECT_TRUE(cForce.MaPointInside(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_FALSE(cForce.NipIt(OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, 1.0f, 0.5f, false, nullptr, nullptr));
    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    // A marker value: on a miss the ray test must leave the distance as the caller had it, so
    // callers may keep a nearest distance across several forces.
    float fDistance = -1.0f;
    EXPECT_FALSE(
        cForce.RayIntersects(OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, vecHit, vecNormal, fDistance, true));
    EXPECT_EQ(fDistance, -1.0f);
}

TEST(ForceObject, AnObstructionRecordKeepsItsSeedsAndScene)
{
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    // The force's scene (empty without a mesh) is made by the compute's preparation.
    cForce.InitForCompute();
    CForceObject::SObstruct sRecord;
    // These two fields are dirtied first to show that Init wipes the state of an earlier use as
    // well as storing the seeds, which is what lets a record be reused.
    sRecord.m_fBounce = 0.5f;
    sRecord.m_bKeptFailure = true;
    sRecord.Init(7, 51);
    EXPECT_EQ(sRecord.m_uiSeed, 7u);
    EXPECT_EQ(sRecord.m_uiSecondSeed, 51u);
    EXPECT_EQ(sRecord.m_fBounce, 0.0f);
    EXPECT_FALSE(sRecord.m_bKeptFailure);
    // With no obstructing force listed there is nothing to build, and the record must go on saying
    // that it has no scene.
    sRecord.BuildSuperScene();
    EXPECT_FALSE(sRecord.m_bSceneBuilt);
    // The record holds a plain pointer and does not own the force. The force is declared before
    // the record, so it is destroyed after it.
    sRecord.m_vObstructingForces.push_back(&cForce);
    sRecord.BuildSuperScene();
    EXPECT_TRUE(sRecord.m_bSceneBuilt);
    // Each successful build is paired with an end, which returns the record to the unbuilt state.
    sRecord.EndSuperScene();
    EXPECT_FALSE(sRecord.m_bSceneBuilt);
}

// --- Properties, behaviour sets and the reaction to changes ----------------------------------------------

namespace
{
using dvtest::InstallSysApp;
using dvtest::SysApp;

// Reports a misspelt or removed property by name in the test output. It uses EXPECT because the
// ASSERT macros can only be used in functions returning void, so a null pointer still goes back to
// the caller.
OrlProperty* Property(CForceObject& cForce, const char* szName)
{
    OrlProperty* pProperty = cForce.GetProperty(szName);
    EXPECT_NE(pProperty, nullptr) << szName;
    return pProperty;
}

TEST(ForceProperties, EveryPropertyStartsAtItsDefaultWithItsRangeAndShownName)
{
    InstallSysApp();
    CForceObject cForce;
    struct SCase
    {
        const char* m_pName;
        double m_dDefault;
        double m_dSetLow;
        double m_dReadLow;
    };
    // Each value is set below its range and read back clamped (open ranges keep it).
    const SCase aCases[] = {
        {"Force:Strength", 0.5, -2.0, -2.0},
        {"Force:Align strength", 0.0, -1.0, 0.0},
        {"Force:Indicator scale", 1.0, -1.0, 0.0},
        {"Mesh:Material:Lightmap:Scale", 1.0, -1.0, 0.0},
        {"Mesh:Obstruction distance", 0.0, -3.0, -3.0},
        {"Mesh:Max angle", 0.5, -1.0, 0.0},
        {"Attenuation:Distance", 15.0, -1.0, 0.0},
        {"Attenuation:Falloff distance", 5.0, -1.0, 0.0},
        {"Attenuation:Align:Distance", 1.0, -1.0, 0.0},
        {"Attenuation:Align:Falloff distance", 0.5, -1.0, 0.0},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        OrlProperty* pProperty = Property(cForce, sCase.m_pName);
        ASSERT_NE(pProperty, nullptr);
        EXPECT_DOUBLE_EQ(pProperty->GetAsDouble(), sCase.m_dDefault);
        pProperty->SetAsDouble(sCase.m_dSetLow);
        EXPECT_DOUBLE_EQ(pProperty->GetAsDouble(), sCase.m_dReadLow);
    }
    EXPECT_EQ(Property(cForce, "Mesh:Max iterations")->GetAsInt(), 30);
    // The lower bound here is 1, not 0, so the iteration count can never be set to none.
    Property(cForce, "Mesh:Max iterations")->SetAsInt(0);
    EXPECT_EQ(Property(cForce, "Mesh:Max iterations")->GetAsInt(), 1);
    EXPECT_EQ(Property(cForce, "Animation:Duration")->GetAsInt(), 300);
    EXPECT_EQ(Property(cForce, "Mesh:Force action")->GetAsInt(), 2);
    // The shown name may differ from the lookup name. Code and documents go by the "Mesh:" path
    // while the user reads "Geometry:", so renaming what is shown must not touch the key used by
    // GetProperty.
    EXPECT_EQ(Property(cForce, "Mesh:Source")->GetDisplayName(), "Geometry:Source");
    EXPECT_EQ(Property(cForce, "Mesh:Mesh")->GetDisplayName(), "Geometry:Mesh Asset:Mesh");
    // Shifts bind tighter than the bitwise or, so this packs one byte per channel from the low end
    // up and gives 0xFF8C7F7F.
    EXPECT_EQ(Property(cForce, "Mesh:Material:Color")->GetAsColor(),
              127u | 127u << 8 | 140u << 16 | 255u << 24);
    // Give up: no value 1.
    Property(cForce, "Mesh:Give up action")->SetAsInt(1);
    EXPECT_EQ(Property(cForce, "Mesh:Give up action")->GetAsInt(), 0);
    // The transform comes after the force's own properties, with all three groups.
    EXPECT_NE(cForce.GetProperty("Transform:Scale:Uniform"), nullptr);
}

TEST(ForceProperties, GeometryComesLastAmongTheKinds)
{
    InstallSysApp();
    CForceObject cForce;
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(Property(cForce, "Force:Type")->GetEnumerationNames(vNames, vValues));
    ASSERT_EQ(vNames.size(), 11u);
    EXPECT_EQ(vNames.front(), "Direction");
    // List position and stored value part ways from here on: position 6 holds "Return" with value
    // 7, while "Geometry" has value 6 and stands last. Anything that turns a chosen row into a
    // type must go through the values list; using the row number would swap kinds.
    EXPECT_EQ(vNames[6], "Return");
    EXPECT_EQ(vValues[6], 7);
    EXPECT_EQ(vNames.back(), "Geometry");
    EXPECT_EQ(vValues.back(), 6);
}

TEST(ForceProperties, TheFifthForceTakesTheFirstColourAgain)
{
    InstallSysApp();
    // Other tests create forces too and move the shared colour rotation on, so the colours are
    // compared with each other and not with fixed values.
    std::vector<unsigned int> vColors;
    std::vector<std::unique_ptr<CForceObject>> vForces;
    for (int i = 0; i < 5; ++i)
    {
        vForces.push_back(std::make_unique<CForceObject>());
        vColors.push_back(vForces.back()->GetProperty("Force:Color")->GetAsColor());
    }
    EXPECT_EQ(vColors[4], vColors[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(vColors[static_cast<size_t>(i)], vColors[0]) << i;
    // The next force takes the colour after the fifth one's.
    EXPECT_EQ(CForceObject::NextColor(), vColors[1]);
}

TEST(ForceBehaviors, ANewForceHasOneAttractObstructSetNamedBehavior1)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.InitForCompute();
    const std::vector<CForceObject::SBehavior>& vSets = cForce.GetBehaviorTable();
    ASSERT_EQ(vSets.size(), 1u);
    EXPECT_EQ(vSets[0].m_nHiddenId, 0);
    EXPECT_EQ(vSets[0].m_strName, "Behavior 1");
    // A new set has its own force action of 1, although the separate "Mesh:Force action" property
    // defaults to 2; the two must not be confused.
    EXPECT_EQ(vSets[0].m_nForceAction, 1);
    EXPECT_EQ(vSets[0].m_nCollideAction, 1);
    // -1 means that no set was named and gives the first one, the same index as the real id 0.
    EXPECT_EQ(cForce.GetBehaviorIndexFromID(-1), 0);
    EXPECT_EQ(cForce.GetBehaviorIndexFromID(0), 0);
    // Other kinds have no sets.
    std::vector<CForceObject::SBehavior> vOther;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_MAGNET);
    cForce.GetBehaviors(vOther);
    EXPECT_TRUE(vOther.empty());
}

TEST(ForceBehaviors, NamesStayUniqueAndTheLastSetRemovedComesBack)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    OrlMultiProperty* pSets = cForce.GetBehaviorSets();
    ASSERT_NE(pSets, nullptr);
    // Two groups join the set that a force already has, so three are expected, with hidden ids 0,
    // 1 and 2.
    pSets->AddPropertyGroup();
    pSets->AddPropertyGroup();
    cForce.InitForCompute();
    ASSERT_EQ(cForce.GetBehaviorTable().size(), 3u);
    EXPECT_EQ(cForce.GetBehaviorTable()[2].m_nHiddenId, 2);
    EXPECT_EQ(cForce.GetBehaviorTable()[2].m_strName, "Behavior 3");
    // The user names one set after the other.
    pSets->GetProperty(0, 1)->SetAsString("Avoid");
    // Called for its effect, not its result: it lets the force take in the first rename before the
    // second is made. The later of the two equal names is then the one that gets the suffix.
    cForce.GetForceType();
    pSets->GetProperty(1, 1)->SetAsString("Avoid");
    cForce.GetForceType();
    EXPECT_EQ(pSets->GetProperty(0, 1)->GetAsString(), "Avoid");
    EXPECT_EQ(pSets->GetProperty(1, 1)->GetAsString(), "Avoid 2");
    // A name already ending in a number has that number raised until it is free: "Behavior 3" is
    // taken, so "Behavior 4" results, not "Behavior 3 2". A name that nobody uses comes back
    // unchanged.
    EXPECT_EQ(cForce.UniqueBehaviorName("Behavior 3", 0), "Behavior 4");
    EXPECT_EQ(cForce.UniqueBehaviorName("Set 9", 0), "Set 9");

    while (pSets->GetNumGroups() > 0)
        pSets->RemovePropertyGroup(-1);
    // Preparation never leaves a geometry force without a set. After the last one is gone it makes
    // a fresh one that starts again at id 0, so index 0 stays valid for lookups.
    cForce.InitForCompute();
    ASSERT_EQ(cForce.GetBehaviorTable().size(), 1u);
    EXPECT_EQ(cForce.GetBehaviorTable()[0].m_nHiddenId, 0);
    EXPECT_EQ(cForce.GetBehaviorTable()[0].m_strName, "Behavior 1");
}

TEST(ForceBehaviors, RepeatedIdsFromADocumentKeepTheFirstAndRenumberTheLater)
{
    InstallSysApp();
    // The test later expects a message to be absent, so it has to begin with none recorded.
    SysApp().Clear();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    OrlMultiProperty* pSets = cForce.GetBehaviorSets();
    pSets->AddPropertyGroup();
    pSets->AddPropertyGroup();
    const char* const apNames[] = {"First", "Second", "Third"};
    // The first row keeps 4, the second is moved to 5, which no other row uses, and the third
    // keeps 1. Row order and names stay as they were, so curves that refer to 4 or 1 still find
    // the same set.
    const int anIds[] = {4, 4, 1};
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
    {
        pSets->GetProperty(uiRow, 0)->SetAsInt(anIds[uiRow]);
        pSets->GetProperty(uiRow, 1)->SetAsString(apNames[uiRow]);
    }
    cForce.InitForCompute();
    const std::vector<CForceObject::SBehavior>& vSets = cForce.GetBehaviorTable();
    ASSERT_EQ(vSets.size(), 3u);
    EXPECT_EQ(vSets[0].m_nHiddenId, 4);
    EXPECT_EQ(vSets[1].m_nHiddenId, 5);
    EXPECT_EQ(vSets[1].m_strName, "Second");
    EXPECT_EQ(vSets[2].m_nHiddenId, 1);
    // A curve that names the id finds the first set; an id no set has is an internal error.
    EXPECT_EQ(cForce.GetBehaviorIndexFromID(4), 0);
    EXPECT_EQ(cForce.GetBehaviorIndexFromID(1), 2);
    EXPECT_FALSE(SysApp().Contains("behavior ID not found"));
    // Besides logging the error, an unknown id falls back to index 0, so the caller still gets a
    // usable index.
    EXPECT_EQ(cForce.GetBehaviorIndexFromID(9), 0);
    EXPECT_TRUE(
        SysApp().Contains("<error>[INTERNAL] behavior ID not found. Please save your work and exit.\n"));
}

TEST(ForceBehaviors, ADocumentWithoutSetsTurnsItsActionsIntoTheOneSet)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.GetForceType();
    OrlMasterXMLInterface cOld;
    // A document element with neither sets nor a generator list marks the force as loaded from the
    // older form, which is what makes the conversion below apply.
    ASSERT_TRUE(cOld.LoadDataFromString("<Extra/>"));
    cForce.Load(&cOld);
    EXPECT_FALSE(cForce.HasGeneratorListForm());
    // These values play the part of the actions such a document carries. Each differs from what
    // would be there without the conversion: the property's default is 2 and a new set's collide
    // action is 1.
    Property(cForce, "Mesh:Force action")->SetAsInt(1);
    Property(cForce, "Mesh:Collide action")->SetAsInt(2);
    cForce.InitForCompute();
    const std::vector<CForceObject::SBehavior>& vSets = cForce.GetBehaviorTable();
    ASSERT_EQ(vSets.size(), 1u);
    EXPECT_EQ(vSets[0].m_nHiddenId, 0);
    EXPECT_EQ(vSets[0].m_strName, "Behavior 1");
    EXPECT_EQ(vSets[0].m_nForceAction, 1);
    EXPECT_EQ(vSets[0].m_nCollideAction, 2);
    // Converted once: later sets stay.
    cForce.GetBehaviorSets()->AddPropertyGroup();
    cForce.InitForCompute();
    EXPECT_EQ(cForce.GetBehaviorTable().size(), 2u);
}

TEST(ForceReaction, AttenuationEditabilityFollowsItsKind)
{
    InstallSysApp();
    CForceObject cForce;
    struct SCase
    {
        int m_nType;
        bool m_bFalloff;
        bool m_bDistance;
    };
    // Kind 0 uses neither distance, kinds 1 and 2 use both, and kind 3 uses the main distance
    // without a falloff. The growth and align groups get the same kind, so one table covers both,
    // and the indicator follows the main distance.
    const SCase aCases[] = {{0, false, false}, {1, true, true}, {2, true, true}, {3, false, true}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nType);
        Property(cForce, "Attenuation:Type")->SetAsInt(sCase.m_nType);
        Property(cForce, "Attenuation:Align:Type")->SetAsInt(sCase.m_nType);
        cForce.GetForceType();
        EXPECT_EQ(Property(cForce, "Attenuation:Falloff distance")->IsGuiEditable(), sCase.m_bFalloff);
        EXPECT_EQ(Property(cForce, "Attenuation:Distance")->IsGuiEditable(), sCase.m_bDistance);
        EXPECT_EQ(Property(cForce, "Attenuation:Indicator")->IsGuiEditable(), sCase.m_bDistance);
        EXPECT_EQ(Property(cForce, "Attenuation:Align:Falloff distance")->IsGuiEditable(), sCase.m_bFalloff);
        EXPECT_EQ(Property(cForce, "Attenuation:Align:Distance")->IsGuiEditable(), sCase.m_bDistance);
    }
    // The display colour only while no material is chosen; the occluder only while not in the model.
    EXPECT_TRUE(Property(cForce, "Mesh:Material:Color")->IsGuiEditable());
    EXPECT_TRUE(Property(cForce, "Mesh:Ambient occluder")->IsGuiEditable());
    EXPECT_FALSE(Property(cForce, "Mesh:Material:Material")->IsGuiEditable());
    // The two writes together flip all three states checked above: the material becomes
    // selectable, while the plain colour and the occluder are locked.
    Property(cForce, "Mesh:Include in model")->SetAsBool(true);
    Property(cForce, "Mesh:Material:Material")->SetAsInt(2);
    cForce.GetForceType();
    EXPECT_FALSE(Property(cForce, "Mesh:Material:Color")->IsGuiEditable());
    EXPECT_FALSE(Property(cForce, "Mesh:Ambient occluder")->IsGuiEditable());
    EXPECT_TRUE(Property(cForce, "Mesh:Material:Material")->IsGuiEditable());
}

TEST(ForceReaction, VisibilityFollowsTheKindAndTheSource)
{
    InstallSysApp();
    CForceObject cForce;
    const auto fnShown = [&](const char* szName)
    { return cForce.IsPropertyVisible(Property(cForce, szName)); };
    struct SCase
    {
        const char* m_pName;
        bool m_bDirection;
        bool m_bMeshAsset;
        bool m_bGenerators;
    };
    // The columns match the three steps of the loop: a direction force, a geometry force with
    // source 0 and one with source 1. Rows that are false throughout are properties that still
    // exist for lookup and loading but are not shown in any of these steps.
    const SCase aCases[] = {
        {"Force:Strength", true, true, true},
        {"Behavior:Debug", true, true, true},
        {"Geometry:Select generators", false, false, true},
        {"Mesh:Force action", false, false, false},
        {"Mesh:Source", false, true, true},
        {"Mesh:Mesh", false, true, false},
        {"Mesh:Level of detail", false, true, false},
        {"Behavior:Actions", false, true, true},
        {"Mesh:Max iterations", false, false, false},
        {"Attenuation:Type", true, true, true},
        {"Transform:Translation:X", true, true, true},
    };
    for (int nStep = 0; nStep < 3; ++nStep)
    {
        cForce.GetTypeProperty()->SetAsInt(nStep == 0 ? CForceObject::FORCE_DIRECTION
                                                      : CForceObject::FORCE_GEOMETRY);
        // Also written at step 0, where the kind is direction and the source must make no
        // difference.
        Property(cForce, "Mesh:Source")->SetAsInt(nStep == 2 ? 1 : 0);
        cForce.GetForceType();
        for (const SCase& sCase : aCases)
        {
            SCOPED_TRACE(std::string(sCase.m_pName) + " step " + std::to_string(nStep));
            EXPECT_EQ(fnShown(sCase.m_pName), nStep == 0
                                                  ? sCase.m_bDirection
                                                  : (nStep == 1 ? sCase.m_bMeshAsset : sCase.m_bGenerators));
        }
        // Every child of a set: its id hidden, the others shown for a geometry force only.
        OrlMultiProperty* pSets = cForce.GetBehaviorSets();
        EXPECT_FALSE(cForce.IsPropertyVisible(pSets->GetProperty(0, 0)));
        EXPECT_EQ(cForce.IsPropertyVisible(pSets->GetProperty(0, 1)), nStep != 0);
        // Shown for every kind, editable for a geometry force only.
        EXPECT_TRUE(fnShown("Force:Normals projection"));
        EXPECT_EQ(Property(cForce, "Force:Normals projection")->IsGuiEditable(), nStep != 0);
    }
    EXPECT_FALSE(cForce.UsesTransforms());
    EXPECT_TRUE(cForce.ContributesToSceneExtents());
}

TEST(ForceReaction, AssetListsGiveTheChoicesAndTheHiddenCollectionMemberships)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    std::vector<SAssetInfo> vMeshes(2);
    vMeshes[0].m_strName = "Rock";
    vMeshes[0].m_nId = 4;
    vMeshes[1].m_strName = "Wall";
    vMeshes[1].m_nId = 9;
    // The lists come first because they supply the ids that the mesh and material choices below
    // can take. Both calls get the same two entries, so one removal can be watched from both
    // sides.
    cForce.MeshAssetsChanged(vMeshes);
    cForce.MaterialAssetsChanged(vMeshes);
    Property(cForce, "Mesh:Mesh")->SetAsInt(9);
    Property(cForce, "Mesh:Material:Material")->SetAsInt(4);
    EXPECT_EQ(cForce.GetMeshId(), 9);
    ASSERT_EQ(cForce.GetCollections().size(), 2u);
    OrlProperty* pWall = cForce.GetProperty("Mesh:Collections:Wall");
    ASSERT_NE(pWall, nullptr);
    EXPECT_FALSE(cForce.IsPropertyVisible(pWall));
    // Takes the asset id, not the row: 9 belongs to "Wall", and the hidden membership property of
    // that name turns true.
    cForce.EnableCollection(9);
    EXPECT_TRUE(static_cast<bool>(*pWall));
    // A mesh that leaves the list takes the choice back to "None"; a kept membership keeps its value.
    vMeshes.erase(vMeshes.begin());
    cForce.MeshAssetsChanged(vMeshes);
    cForce.MaterialAssetsChanged(vMeshes);
    EXPECT_EQ(cForce.GetMeshId(), 9);
    EXPECT_EQ(Property(cForce, "Mesh:Material:Material")->GetAsInt(), 0);
    ASSERT_EQ(cForce.GetCollections().size(), 1u);
    // Looked up again by name instead of through the earlier pointer, because the memberships have
    // been updated since it was fetched.
    EXPECT_TRUE(static_cast<bool>(*cForce.GetProperty("Mesh:Collections:Wall")));
    EXPECT_EQ(cForce.GetProperty("Mesh:Collections:Rock"), nullptr);
}

TEST(ForceReaction, LightmapScalarsResetToOne)
{
    InstallSysApp();
    CForceObject cForce;
    Property(cForce, "Mesh:Material:Lightmap:Scale")->SetAsDouble(3.0);
    cForce.ResetLightmapScalars();
    EXPECT_DOUBLE_EQ(Property(cForce, "Mesh:Material:Lightmap:Scale")->GetAsDouble(), 1.0);
}

TEST(ForceReaction, ScalingTheSceneScalesTheBandsAndPositionAndAGeometryForcesSize)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
    // Lengths double with the scene: the distance goes from 15 to 30, the falloff from 5 to 10 and
    // the align distance from 1 to 2. A direction force has no size of its own, so its scale stays
    // 1.
    cForce.GlobalScale(2.0f);
    EXPECT_VEC3_NEAR(cForce.GetTranslation(), OrlVec3(2.0f, 4.0f, 6.0f), 1e-6f);
    EXPECT_DOUBLE_EQ(Property(cForce, "Attenuation:Distance")->GetAsDouble(), 30.0);
    EXPECT_DOUBLE_EQ(Property(cForce, "Attenuation:Falloff distance")->GetAsDouble(), 10.0);
    EXPECT_DOUBLE_EQ(Property(cForce, "Attenuation:Align:Distance")->GetAsDouble(), 2.0);
    EXPECT_VEC3_NEAR(cForce.GetScale(), OrlVec3(1.0f, 1.0f, 1.0f), 1e-6f);
    cForce.GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    cForce.GlobalScale(3.0f);
    // The result is 3 and not 6, because the earlier scaling by 2 happened while the kind was
    // direction and left the size alone.
    EXPECT_VEC3_NEAR(cForce.GetScale(), OrlVec3(3.0f, 3.0f, 3.0f), 1e-6f);
}
} // namespace
