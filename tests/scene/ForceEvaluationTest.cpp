// The evaluation of forces: attenuation, animation, containers, every kind's model and the snapshot that
// lets workers evaluate without reading properties.
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using dvtest::InstallSysApp;
using dvtest::SysApp;

// What the forces of these tests ask of their model: a timeline and the list of forces.
struct SFakeModel
{
    bool m_bAnimate = false;
    unsigned int m_uiFrame = 0;
    std::vector<CForceObject*> m_vForces;
};

// The host's lambdas capture nothing and ignore their model argument, so they reach the fake
// through this pointer. Only one CHostScope may be alive at a time: a second one would redirect
// the pointer, and its end would set it to null under the first.
SFakeModel* g_pModel = nullptr;

// Installs a host over one fake model for a test's scope; the model pointer the forces hold is the fake's
// address, which the host reads back.
class CHostScope
{
public:
    CHostScope()
    {
        // Set before the host is installed, so that no callback can run while the pointer is still
        // null.
        g_pModel = &m_sModel;
        CForceObject::SHost sHost;
        sHost.m_pForces = [](const CTreeModel*) -> const std::vector<CForceObject*>*
        { return &g_pModel->m_vForces; };
        // Returns whether the timeline is animated and hands the current frame back through the
        // reference.
        sHost.m_pTimeline = [](const CTreeModel*, unsigned int& uiFrame)
        {
            uiFrame = g_pModel->m_uiFrame;
            return g_pModel->m_bAnimate;
        };
        CForceObject::SetHost(sHost);
    }
    // The default host replaces the lambdas first, and only then is the pointer they read cleared.
    // Tests declare their forces after the scope, so those are destroyed while this host is still
    // installed.
    ~CHostScope()
    {
        CForceObject::SetHost(CForceObject::SHost());
        g_pModel = nullptr;
    }
    // The pointer serves as an identity only. No CTreeModel lives at that address, so nothing may
    // read through it as one.
    CTreeModel* Model() { return reinterpret_cast<CTreeModel*>(&m_sModel); }
    // Public because tests change the timeline and the force list between evaluations.
    SFakeModel m_sModel;
};

// A force whose inside test answers from a box, as a container.
class CBoxForce : public CForceObject
{
public:
    explicit CBoxForce(CTreeModel* pModel) : CForceObject(pModel) {}
    // The box reaches from -1 to 1 on each axis, faces included. It is fixed around the origin of
    // the coordinates passed in: neither the force's own transform nor the step plays a part.
    bool MaPointInside(const OrlVec3& vecPoint, float /*fStep*/) override
    {
        return std::fabs(vecPoint.x) <= 1.0f && std::fabs(vecPoint.y) <= 1.0f &&
               std::fabs(vecPoint.z) <= 1.0f;
    }
};

// The arguments of one evaluation with neutral defaults: growth mode, axis index 2, identity
// frames, everything at the origin. A test sets only what its case depends on, and a Direction
// force then gives (0, 0, -0.5).
struct SArgs
{
    bool m_bAlign = false;
    int m_nAxis = 2;
    float m_fStrength = 1.0f;
    OrlVec3 m_vecOrigin{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matFrame{true};
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matGrowth{true};
    OrlVec3 m_vecReference{0.0f, 0.0f, 1.0f};
    int m_nBehavior = 0;
};

// The output starts at (9, 9, 9), so a Compute that returned without writing its result would fail
// the tests that expect a zero vector. The one reference vector of SArgs fills both reference
// parameters.
OrlVec3 Evaluate(const CForceObject& cForce, const SArgs& s)
{
    OrlVec3 vecOut(9.0f, 9.0f, 9.0f);
    cForce.Compute(s.m_bAlign, s.m_nAxis, s.m_fStrength, s.m_vecOrigin, s.m_matFrame, s.m_vecPosition,
                   s.m_matGrowth, s.m_vecReference, s.m_vecReference, vecOut, s.m_nBehavior);
    return vecOut;
}

// A failed ASSERT leaves only this helper, not the test that called it; the name in the message
// tells which property was not found. Tests call InitForCompute after changing properties and
// before they evaluate.
void SetFloat(CForceObject& cForce, const char* szName, double dValue)
{
    ASSERT_NE(cForce.GetProperty(szName), nullptr) << szName;
    cForce.GetProperty(szName)->SetAsDouble(dValue);
}

void SetInt(CForceObject& cForce, const char* szName, int nValue)
{
    // Guards the dereference below; as in SetFloat, the calling test carries on after a failure.
    ASSERT_NE(cForce.GetProperty(szName), nullptr) << szName;
    cForce.GetProperty(szName)->SetAsInt(nValue);
}

TEST(ForceFalloff, TheAttenuationKindsShapeTheBand)
{
    InstallSysApp();
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        float m_fDistance;
        float m_fExpected;
    };
    // Distance 15, falloff distance 5: the band runs from 10 to 15.
    const SCase aCases[] = {
        {"none", 0, 100.0f, 1.0f},
        {"linear inside", 1, 10.0f, 1.0f},
        {"linear half", 1, 12.5f, 0.5f},
        {"linear edge", 1, 15.0f, 0.0f},
        {"linear beyond", 1, 20.0f, 0.0f},
        {"quadratic quarter", 2, 12.5f, 0.25f},
        {"hard at the edge", 3, 15.0f, 1.0f},
        {"hard just beyond", 3, 15.001f, 0.0f},
    };
    // Each case builds a new force, so no setting of an earlier case carries over. At 12.5 the
    // linear kind gives (15 - 12.5) / 5 = 0.5 and the quadratic kind its square, 0.25. The hard
    // kind still counts the edge itself as inside.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CForceObject cForce;
        SetInt(cForce, "Attenuation:Type", sCase.m_nType);
        cForce.InitForCompute();
        EXPECT_FLOAT_EQ(cForce.ComputeFalloff(false, sCase.m_fDistance, false), sCase.m_fExpected);
        // The same through an evaluation: a Direction force with "Force:Strength" 0.5.
        SArgs s;
        // The force has not been moved, so a point on the X axis lies exactly the case's distance
        // away from it.
        s.m_vecPosition = OrlVec3(sCase.m_fDistance, 0.0f, 0.0f);
        // The force points along -Z, hence the sign. For "linear half" the strength 1 times 0.5
        // times the falloff 0.5 gives 0.25.
        EXPECT_NEAR(-Evaluate(cForce, s).z, 0.5f * sCase.m_fExpected, 1e-6f);
    }
}

TEST(ForceFalloff, ContainerModeNoneIsAHardBoundaryAndABandOfNoWidthCutsAtItsEdge)
{
    InstallSysApp();
    CForceObject cForce;
    cForce.InitForCompute();
    // The last argument alone makes the difference: at distance 0, inside any band, true gives 0
    // and false gives 1.
    EXPECT_FLOAT_EQ(cForce.ComputeFalloff(false, 0.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(cForce.ComputeFalloff(false, 0.0f, false), 1.0f);

    // A falloff distance beyond the distance gives an inner radius of 0; a band of no width is hard.
    SetInt(cForce, "Attenuation:Align:Type", 1);
    // The inner radius 2 - 8 would be negative and is held at 0, so the band runs from 0 to 2. The
    // linear falloff at distance 1 is then (2 - 1) / 2 = 0.5; an unclamped inner radius of -6
    // would give 0.125.
    SetFloat(cForce, "Attenuation:Align:Distance", 2.0);
    SetFloat(cForce, "Attenuation:Align:Falloff distance", 8.0);
    SetInt(cForce, "Attenuation:Type", 2);
    // With a width of 0 the inner and outer radius are both 15. The quadratic formula would divide
    // by zero there, so the expected result is a plain cut: 1 at 15 and 0 just beyond.
    SetFloat(cForce, "Attenuation:Falloff distance", 0.0);
    cForce.InitForCompute();
    // The first argument picks the "Attenuation:Align" settings; with false the plain
    // "Attenuation" settings apply, as the two checks below show.
    EXPECT_FLOAT_EQ(cForce.ComputeFalloff(true, 1.0f, false), 0.5f);
    EXPECT_FLOAT_EQ(cForce.ComputeFalloff(false, 15.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(cForce.ComputeFalloff(false, 15.0001f, false), 0.0f);
}

TEST(ForceModels, EveryKindPointsWhereItsModelSays)
{
    InstallSysApp();
    // The force stands at (0, 0, 10) and its axis is -Z; the growth row is +X.
    OrlMatrix3 matAlongX;
    // The vector at index 2 is the growth direction, because SArgs leaves the axis index at 2. The
    // three vectors stay a right-handed frame: Y crossed with Z is X.
    matAlongX.SetColumn(0, OrlVec3(0.0f, 1.0f, 0.0f));
    matAlongX.SetColumn(1, OrlVec3(0.0f, 0.0f, 1.0f));
    matAlongX.SetColumn(2, OrlVec3(1.0f, 0.0f, 0.0f));
    struct SCase
    {
        const char* m_pName;
        int m_nType;
        bool m_bAlign;
        OrlVec3 m_vecPosition;
        OrlVec3 m_vecReference;
        OrlVec3 m_vecExpected;
    };
    // Strength argument 2 times "Force:Strength" 0.5 gives 1 for growth; alignment takes the 2 as is.
    const SCase aCases[] = {
        {"direction", CForceObject::FORCE_DIRECTION, false, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
        {"season wind", CForceObject::FORCE_SEASON_WIND, true, {0, 0, 0}, {0, 0, 1}, {0, 0, -2}},
        {"magnet", CForceObject::FORCE_MAGNET, false, {0, 0, 4}, {0, 0, 1}, {0, 0, 1}},
        {"magnet at its own place", CForceObject::FORCE_MAGNET, false, {0, 0, 10}, {0, 0, 1}, {0, 0, 0}},
        // Growth +X crossed with the axis -Z.
        {"gnarl", CForceObject::FORCE_GNARL, false, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        // The node frame is the identity: L = -Z, growth +X is across it.
        {"twist", CForceObject::FORCE_TWIST, false, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        // The second axis -X turned by the growth frame is -Y; growth +X crossed with it is -Z.
        {"curl", CForceObject::FORCE_CURL, false, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
        // Growth +X already lies in the plane normal to the axis.
        {"planar", CForceObject::FORCE_PLANAR, false, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"return", CForceObject::FORCE_RETURN, false, {0, 0, 0}, {0, 3, 0}, {0, 1, 0}},
        {"season light", CForceObject::FORCE_SEASON_LIGHT, false, {5, 5, 5}, {0, 0, 1}, {0, 0, 1}},
    };
    // Some cases traced: the magnet at z = 10 pulls a point at z = 4 along +Z with length 1, not
    // 6, so the distance does not scale it. Gnarl is X crossed with -Z, which is +Y. Return brings
    // the reference (0, 3, 0) to unit length before the strength applies. Season light at (5, 5,
    // 5) gives (0, 0, 1), which is not the direction towards the force.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CForceObject cForce;
        SetInt(cForce, "Force:Type", sCase.m_nType);
        // Moved away from the origin so that the magnet has a direction to pull in; the position
        // is set before InitForCompute.
        cForce.SetTranslation(OrlVec3(0.0f, 0.0f, 10.0f));
        cForce.InitForCompute();
        SArgs s;
        s.m_bAlign = sCase.m_bAlign;
        s.m_fStrength = 2.0f;
        s.m_vecPosition = sCase.m_vecPosition;
        s.m_vecReference = sCase.m_vecReference;
        s.m_matGrowth = matAlongX;
        EXPECT_VEC3_NEAR(Evaluate(cForce, s), sCase.m_vecExpected, 1e-5f);
    }
}

TEST(ForceModels, TwistFadesAlongTheAxisAndPlanarAlignmentTurnsToTheNearerSide)
{
    InstallSysApp();
    CForceObject cForce;
    SetInt(cForce, "Force:Type", CForceObject::FORCE_TWIST);
    cForce.InitForCompute();
    SArgs s;
    // Growth along the axis (identity frames, row 2 is +Z, the axis -Z): nothing.
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, 0.0f, 0.0f), 1e-6f);

    // The same force changes its kind, so InitForCompute has to run again before the next
    // evaluation.
    SetInt(cForce, "Force:Type", CForceObject::FORCE_PLANAR);
    cForce.InitForCompute();
    s.m_bAlign = true;
    // Alignment leaves out the factor 0.5 of "Force:Strength", so the full 3 appears in the
    // expected vectors.
    s.m_fStrength = 3.0f;
    // The node's row +Z lies along the axis: Q vanishes and the growth row is taken as it is.
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, 0.0f, 3.0f), 1e-6f);
    // Row X of the node frame crossed with -Z is +Y; the growth row leans to -Y, so -Q wins.
    OrlMatrix3 matGrowth;
    // The product of this growth direction (0.2, -1, 0) with Q = (0, 1, 0) is -1. The negative
    // sign selects -Q, and times the strength 3 that is (0, -3, 0).
    matGrowth.SetColumn(2, OrlVec3(0.2f, -1.0f, 0.0f));
    s.m_matGrowth = matGrowth;
    s.m_nAxis = 2;
    OrlMatrix3 matFrame;
    matFrame.SetColumn(2, OrlVec3(1.0f, 0.0f, 0.0f));
    s.m_matFrame = matFrame;
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, -3.0f, 0.0f), 1e-6f);
}

TEST(ForceModels, DisabledZeroAndUnknownForcesGiveNothingAndGeometryChecksItsBehaviour)
{
    InstallSysApp();
    // Empties the recorded output, so that the message looked for at the end can only come from
    // this test.
    SysApp().Clear();
    CForceObject cForce;
    cForce.GetEnabledProperty()->SetAsBool(false);
    cForce.InitForCompute();
    SArgs s;
    // Alignment with strength 1 would give a vector of length 1 if the force were enabled. The
    // tolerance of 0 asks for an exact zero.
    s.m_bAlign = true;
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    cForce.GetEnabledProperty()->SetAsBool(true);
    cForce.InitForCompute();
    s.m_bAlign = false;
    // The force is enabled again, so the zero vector now comes from the strength argument alone.
    s.m_fStrength = 0.0f;
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    SetInt(cForce, "Force:Type", CForceObject::FORCE_GEOMETRY);
    cForce.InitForCompute();
    // Back to 1, so that the zero below is due to the behaviour index and not to the strength.
    s.m_fStrength = 1.0f;
    // Index 1 is out of range for this geometry force: it must log the error and return zero
    // instead of reading past its behaviours.
    s.m_nBehavior = 1;
    EXPECT_VEC3_NEAR(Evaluate(cForce, s), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(SysApp().Contains("<error>[INTERNAL] behavior index out of bounds.\n"));
}

TEST(ForceAnimation, TheProfileFollowsTheTimelineFromTheStartFrameAlsoBeforeFrameZero)
{
    InstallSysApp();
    CHostScope cHost;
    CForceObject cForce(cHost.Model());
    // The animation profile rises from 0 to 1 over the duration.
    auto* pProfile = static_cast<CSplineProperty*>(cForce.GetProperty("Animation:Profile"));
    // The preset is applied to the spline directly, not through the property, which is why the
    // property is marked dirty by hand afterwards.
    pProfile->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    pProfile->MarkAsDirty();
    struct SCase
    {
        const char* m_pName;
        bool m_bAnimate;
        int m_nStart;
        int m_nDuration;
        unsigned int m_uiFrame;
        float m_fFactor;
    };
    // The factor is (frame - start) / duration held between 0 and 1, read through the linear
    // profile: 150 / 300 gives 0.5, and (0 + 100) / 200 gives 0.5 for the start at -100. The frame
    // is unsigned, so 50 - 100 has to be computed signed; wrapped around it would be huge and give
    // 1 instead of 0. A duration of 0 gives the end value 1 without dividing.
    const SCase aCases[] = {
        {"not animated", false, 0, 300, 150, 1.0f},     {"half way", true, 0, 300, 150, 0.5f},
        {"before the start", true, 100, 300, 50, 0.0f}, {"after the end", true, 0, 300, 400, 1.0f},
        {"no duration", true, 0, 0, 0, 1.0f},           {"a start before frame 0", true, -100, 200, 0, 0.5f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // The timeline and the properties are both set before InitForCompute, so that the
        // evaluation sees this case's frame and not the previous one's.
        cHost.m_sModel.m_bAnimate = sCase.m_bAnimate;
        cHost.m_sModel.m_uiFrame = sCase.m_uiFrame;
        SetInt(cForce, "Animation:Start frame", sCase.m_nStart);
        SetInt(cForce, "Animation:Duration", sCase.m_nDuration);
        cForce.InitForCompute();
        SArgs s;
        // Strength 2 times "Force:Strength" 0.5 is 1, so the result is the animation factor
        // itself.
        s.m_fStrength = 2.0f;
        EXPECT_NEAR(-Evaluate(cForce, s).z, sCase.m_fFactor, 1e-4f);
    }
}

TEST(ForceContainers, IncludeContainersConfineAForceAndExcludeContainersCutItOut)
{
    InstallSysApp();
    CHostScope cHost;
    CBoxForce cBox(cHost.Model());
    // The change of kind renames the force after its kind; the name is given afterwards.
    SetInt(cBox, "Force:Type", CForceObject::FORCE_GEOMETRY);
    // The result is not used. The call stands between the change of kind and SetName so that the
    // renaming is over by the time the name is given.
    cBox.GetForceType();
    cBox.SetName("Box");
    CForceObject cForce(cHost.Model());
    // The containers are looked up by name in the host's list, so the box has to be in it before
    // InitForCompute.
    cHost.m_sModel.m_vForces = {&cBox, &cForce};
    struct SCase
    {
        const char* m_pName;
        const char* m_pInclude;
        const char* m_pExclude;
        OrlVec3 m_vecPosition;
        float m_fExpected;
    };
    // The box ends at 1, so x = 0.5 is inside and x = 3 outside. An unrestricted force gives 1
    // times 0.5. An include list that matches no force does not confine anything: the result stays
    // 0.5 and does not drop to 0.
    const SCase aCases[] = {
        {"inside an include container", "Box", "", {0.5f, 0, 0}, 0.5f},
        {"outside an include container", "Box", "", {3, 0, 0}, 0.0f},
        {"inside an exclude container", "", "Box", {0.5f, 0, 0}, 0.0f},
        {"outside an exclude container", "", "Box", {3, 0, 0}, 0.5f},
        {"no container named", "Nothing", "", {3, 0, 0}, 0.5f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Both lists are written in each case, since the force is shared and would otherwise keep
        // the names of the case before.
        cForce.GetProperty("Attenuation:Container forces:Include")->SetAsString(sCase.m_pInclude);
        cForce.GetProperty("Attenuation:Container forces:Exclude")->SetAsString(sCase.m_pExclude);
        cForce.InitForCompute();
        SArgs s;
        s.m_vecPosition = sCase.m_vecPosition;
        EXPECT_NEAR(-Evaluate(cForce, s).z, sCase.m_fExpected, 1e-6f);
    }
}

TEST(ForceContainers, APieceOfTheListPicksEveryGeometryForceWhoseNameHoldsIt)
{
    InstallSysApp();
    // This vector owns the forces, while vForces holds plain pointers to them in the same order
    // and must not outlive it.
    std::vector<std::unique_ptr<CForceObject>> vOwned;
    std::vector<CForceObject*> vForces;
    for (const char* szName : {"Box", "Box 2", "Big Box", "Sphere", "Boxed wind"})
    {
        vOwned.push_back(std::make_unique<CForceObject>());
        // The last one is not a geometry force: never a container.
        if (std::strcmp(szName, "Boxed wind") != 0)
            SetInt(*vOwned.back(), "Force:Type", CForceObject::FORCE_GEOMETRY);
        // As above, this settles the change of kind before the name is set; without the given
        // names the search below would have nothing to match.
        vOwned.back()->GetForceType();
        vOwned.back()->SetName(szName);
        vForces.push_back(vOwned.back().get());
    }
    std::vector<CForceObject*> vFound;
    // The name only has to contain the piece, so "Big Box" matches as well as "Box 2". "Boxed
    // wind" contains it too but is left out because of its kind. The null last argument leaves no
    // force out.
    CForceObject::GatherContainers(vForces, "Box", vFound, nullptr);
    EXPECT_EQ(vFound, (std::vector<CForceObject*>{vForces[0], vForces[1], vForces[2]}));
    vFound.clear();
    // Spaces separate the pieces, and extra ones are ignored: "Sphere", "Box" and "2". "Big Box"
    // can only be found through "Box", which shows that "Box 2" is not taken as one name. "Box 2"
    // matches two pieces but appears once, the force passed last is left out, and the result
    // follows the order of the force list, not that of the pieces.
    CForceObject::GatherContainers(vForces, "  Sphere  Box 2 ", vFound, vForces[0]);
    EXPECT_EQ(vFound, (std::vector<CForceObject*>{vForces[1], vForces[2], vForces[3]}));
}

TEST(ForceDamage, TransformsAndStrengthsThatAreNotNumbersGiveFiniteVectors)
{
    InstallSysApp();
    SysApp().Clear();
    CForceObject cForce;
    cForce.SetTranslation(OrlVec3(std::numeric_limits<float>::infinity(), 1.0f, 2.0f));
    cForce.SetRotation(OrlVec4(1.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()));
    // Each scale is finite but close to the largest float, so already a product or sum of two of
    // them overflows to infinity.
    cForce.SetScale(OrlVec3(3e38f, 3e38f, 3e38f));
    for (int nType : {CForceObject::FORCE_MAGNET, CForceObject::FORCE_CURL, CForceObject::FORCE_PLANAR})
    {
        SCOPED_TRACE(nType);
        SetInt(cForce, "Force:Type", nType);
        // Set again with each kind; a NaN would spread through any product it enters, so it has to
        // be caught before the result.
        SetFloat(cForce, "Force:Strength", std::nan(""));
        cForce.InitForCompute();
        SArgs s;
        // The square of 1e30 does not fit a float, so a length computed plainly from this position
        // would be infinite.
        s.m_vecPosition = OrlVec3(1e30f, -1e30f, 3.0f);
        const OrlVec3 vecOut = Evaluate(cForce, s);
        // Only finiteness is asked for, not a particular vector; isfinite rejects NaN as well as
        // both infinities.
        EXPECT_TRUE(std::isfinite(vecOut.x) && std::isfinite(vecOut.y) && std::isfinite(vecOut.z));
    }
}

TEST(ForceThreads, VectorsAreBitIdenticalOnOneAndSixteenThreads)
{
    InstallSysApp();
    std::vector<std::unique_ptr<CForceObject>> vForces;
    for (int nType = 0; nType < CForceObject::FORCE_TYPE_COUNT; ++nType)
    {
        vForces.push_back(std::make_unique<CForceObject>());
        SetInt(*vForces.back(), "Force:Type", nType);
        // The remainder runs through the attenuation kinds 0 to 3, so the kinds of force are
        // spread over all of them.
        SetInt(*vForces.back(), "Attenuation:Type", nType % 4);
        vForces.back()->SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f + static_cast<float>(nType)));
        vForces.back()->SetRotation(OrlVec4(1.0f, 1.0f, 0.0f, 30.0f * static_cast<float>(nType)));
        // Every force is prepared here, before any thread starts. The parallel loop then only
        // calls Evaluate, which takes the forces as const.
        vForces.back()->InitForCompute();
    }
    const int nPoints = 4000;
    auto fnRun = [&](int nThreads)
    {
        // Each pair of point and force has its own slot, i * number of forces + f. Threads
        // therefore never write to the same element, and the layout does not depend on which
        // thread handled a point.
        std::vector<OrlVec3> vOut(static_cast<size_t>(nPoints) * vForces.size());
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 7)
        // Points are handed out in chunks of 7 as threads become free, so their distribution can
        // differ from run to run while the results must not.
        for (int i = 0; i < nPoints; ++i)
        {
            const float t = static_cast<float>(i) * 0.01f;
            SArgs s;
            // As t grows from 0 to 39.99 the points wind from 9 units to about 40 units away from
            // the origin, passing from inside the default distance of 15 to beyond it.
            s.m_vecPosition = OrlVec3(std::sin(t) * 12.0f, std::cos(t) * 9.0f, t);
            s.m_vecOrigin = s.m_vecPosition * 0.5f;
            s.m_vecReference = OrlVec3(std::cos(t), 0.3f, std::sin(t));
            OrlMatrix3 matGrowth;
            matGrowth.SetColumn(2, OrlVec3(std::sin(t * 3.0f), 0.5f, std::cos(t * 3.0f)));
            s.m_matGrowth = matGrowth;
            // Every third point takes the alignment path, the others the growth path, so both are
            // compared.
            s.m_bAlign = i % 3 == 0;
            for (size_t f = 0; f < vForces.size(); ++f)
                vOut[static_cast<size_t>(i) * vForces.size() + f] = Evaluate(*vForces[f], s);
        }
        return vOut;
    };
    const std::vector<OrlVec3> vOne = fnRun(1);
    const std::vector<OrlVec3> vSixteen = fnRun(16);
    // Stops the test before memcmp could read past the end of a shorter buffer.
    ASSERT_EQ(vOne.size(), vSixteen.size());
    // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different, and a rounding difference in the last bit fails the test.
    EXPECT_EQ(0, std::memcmp(vOne.data(), vSixteen.data(), vOne.size() * sizeof(OrlVec3)));
}
} // namespace
