/*
 * Checks boxes, planes, spheres, triangles, segments and lines on small inputs whose results can
 * be worked out by hand. The larger groups are tables: each row holds the input and the expected
 * result, and one parameterised test body runs them all. Ray tests fill their outputs with a
 * marker before the call, because whether a miss leaves an output alone is part of what is tested.
 * Results that pass through roots or rotations are mostly compared within a tolerance, simple ones
 * exactly.
 */
#include "framework/OrlPrimitives.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

namespace
{
constexpr float kTolerance = 1e-5f;
// A point no test expects as a result. Finding it in an output after the call means that the
// function did not write there.
const OrlVec3 kUntouched(123, 456, 789);

OrlBox3 EmptyBox3()
{
    return OrlBox3();
}

TEST(BoxTest, EmptyBoxHoldsTheSentinels)
{
    const OrlBox3 box;
    // The limits are the wrong way round on purpose. Taking the minimum of FLT_MAX and a
    // coordinate, or the maximum of -FLT_MAX and it, gives the coordinate, so the first point
    // needs no special case.
    EXPECT_EQ(box.m_vecMin, OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.m_vecMax, OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_FALSE(box.IsValid());
    // Subtracting the sentinels would overflow to minus infinity, so an empty box has to report
    // zero instead.
    EXPECT_EQ(box.Dimensions(), OrlVec3::kZero);
    EXPECT_EQ(box.Center(), OrlVec3::kZero);

    OrlBox3 boxUsed(OrlVec3(1, 2, 3), OrlVec3(4, 5, 6));
    boxUsed.MakeEmpty();
    EXPECT_FALSE(boxUsed.IsValid());
    EXPECT_EQ(boxUsed.m_vecMin.x, FLT_MAX);
}

TEST(BoxTest, ExpandingAnEmptyBoxAroundOnePointMakesThatPoint)
{
    OrlBox3 box;
    const OrlVec3 vecPoint(1, -2, 3);
    box.ExpandAround(vecPoint);
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.m_vecMin, vecPoint);
    EXPECT_EQ(box.m_vecMax, vecPoint);
    EXPECT_EQ(box.Dimensions(), OrlVec3::kZero);
    EXPECT_EQ(box.Center(), vecPoint);

    // Each axis grows on its own, so the limits may come from different points: the minimum takes
    // x from this point, y from the next and z from the first. The centre in y is (-5 + 0) / 2 =
    // -2.5.
    box.ExpandAround(OrlVec3(-1, 0, 7));
    box.ExpandAround(OrlVec3(0, -5, 4));
    EXPECT_EQ(box.m_vecMin, OrlVec3(-1, -5, 3));
    EXPECT_EQ(box.m_vecMax, OrlVec3(1, 0, 7));
    EXPECT_EQ(box.Dimensions(), OrlVec3(2, 5, 4));
    EXPECT_EQ(box.Center(), OrlVec3(0, -2.5f, 5));
}

// The leading string in each row initialises the NamedCase base, and the members follow in the
// order declared here. Reordering them would break the tables.
struct ValidityCase : dvtest::NamedCase
{
    OrlBox3 box;
    bool bValid;
};

using BoxValidityTest = testing::TestWithParam<ValidityCase>;

TEST_P(BoxValidityTest, IsValidOnlyForBoxesHoldingPoints)
{
    const OrlBox3& box = GetParam().box;
    EXPECT_EQ(box.IsValid(), GetParam().bValid);
    // An inverted box must report zero as well, although a plain subtraction would give it a
    // negative size such as -2.
    if (!GetParam().bValid)
    {
        EXPECT_EQ(box.Dimensions(), OrlVec3::kZero);
        EXPECT_EQ(box.Center(), OrlVec3::kZero);
    }
}

// Equal limits on an axis still count as valid, while one inverted axis is enough to reject the
// box. The two sentinel rows are not inverted on any axis, so only a check for the sentinel itself
// can reject them. In the NaN row a test for min > max would be false, so the check has to ask for
// min <= max or look for NaN directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxValidityTest,
    testing::Values(
        ValidityCase{"Ordinary", OrlBox3(OrlVec3(-1, -1, -1), OrlVec3(1, 2, 3)), true},
        ValidityCase{"Flat", OrlBox3(OrlVec3(0, 0, 5), OrlVec3(1, 1, 5)), true},
        ValidityCase{"Empty", EmptyBox3(), false},
        ValidityCase{"InvertedOnOneAxis", OrlBox3(OrlVec3(0, 2, 0), OrlVec3(1, 1, 1)), false},
        ValidityCase{"Inverted", OrlBox3(OrlVec3(1, 1, 1), OrlVec3(-1, -1, -1)), false},
        ValidityCase{"MinimumSentinel", OrlBox3(OrlVec3(0, 0, FLT_MAX), OrlVec3(1, 1, FLT_MAX)), false},
        ValidityCase{"MaximumSentinel", OrlBox3(OrlVec3(-FLT_MAX, 0, 0), OrlVec3(-FLT_MAX, 1, 1)), false},
        ValidityCase{"NotANumber", OrlBox3(OrlVec3(0, std::nanf(""), 0), OrlVec3(1, 1, 1)), false}),
    dvtest::CaseName());

TEST(BoxTest, TransformMaintainingExtentsBoundsTheTurnedCorners)
{
    // The corners are sqrt(2) from the origin and a turn of 45 degrees puts them on the axes, so
    // the new bounds are larger than the old ones. Turning only the minimum and maximum corners
    // would give a box without width in x.
    OrlBox3 box(OrlVec3(-1, -1, 0), OrlVec3(1, 1, 0));
    OrlMatrix3 matRotation;
    matRotation.RotateZ(45);
    box.TransformMaintainingExtents(matRotation);
    const float fRoot2 = std::sqrt(2.0f);
    EXPECT_VEC3_NEAR(box.m_vecMin, OrlVec3(-fRoot2, -fRoot2, 0), kTolerance);
    EXPECT_VEC3_NEAR(box.m_vecMax, OrlVec3(fRoot2, fRoot2, 0), kTolerance);

    // The 4x4 form adds the translation.
    OrlBox3 boxMoved(OrlVec3(0, 0, 0), OrlVec3(1, 2, 3));
    OrlMatrix4 matTransform;
    // Although Translate is called first, the points are rotated first and then moved. The quarter
    // turn sends (x, y) to (-y, x), so x runs from -2 to 0 and y from 0 to 1; adding (10, 20, 30)
    // gives 8 to 10, 20 to 21 and 30 to 33.
    matTransform.Translate(10, 20, 30);
    matTransform.Rotate(OrlVec3::kUnitZ, 90);
    boxMoved.TransformMaintainingExtents(matTransform);
    EXPECT_VEC3_NEAR(boxMoved.m_vecMin, OrlVec3(8, 20, 30), kTolerance);
    EXPECT_VEC3_NEAR(boxMoved.m_vecMax, OrlVec3(10, 21, 33), kTolerance);
}

TEST(BoxTest, TransformingAnEmptyBoxLeavesItEmpty)
{
    OrlMatrix4 matTransform;
    matTransform.Translate(1, 2, 3);
    matTransform.Rotate(OrlVec3::kUnitX, 30);
    OrlMatrix3 matRotation;
    matRotation.RotateY(60);

    // The identity is included because it goes wrong too if the empty box is not left out first:
    // the corners built from the sentinels would span -FLT_MAX to FLT_MAX and the box would seem
    // to hold everything.
    for (const OrlMatrix4& mat : {OrlMatrix4(), matTransform})
    {
        OrlBox3 box;
        box.TransformMaintainingExtents(mat);
        EXPECT_FALSE(box.IsValid());
        EXPECT_EQ(box.m_vecMin, OrlBox3().m_vecMin);
        EXPECT_EQ(box.m_vecMax, OrlBox3().m_vecMax);

        // It still grows from its first point.
        box.ExpandAround(OrlVec3(5, 5, 5));
        // A size of zero after one point shows that the sentinels survived the transform exactly.
        EXPECT_EQ(box.Dimensions(), OrlVec3::kZero);
    }
    for (const OrlMatrix3& mat : {OrlMatrix3(), matRotation})
    {
        OrlBox3 box;
        box.TransformMaintainingExtents(mat);
        EXPECT_FALSE(box.IsValid());
        EXPECT_EQ(box.m_vecMin, OrlBox3().m_vecMin);
    }

    // An inverted box holds no points either and stays as it is.
    const OrlBox3 boxInverted(OrlVec3(1, 1, 1), OrlVec3(-1, -1, -1));
    OrlBox3 box = boxInverted;
    box.TransformMaintainingExtents(matTransform);
    EXPECT_EQ(box.m_vecMin, boxInverted.m_vecMin);
    EXPECT_EQ(box.m_vecMax, boxInverted.m_vecMax);
}

TEST(BoxTest, Box2TransformUsesTheTopLeftOfTheMatrix)
{
    OrlBox2 box(OrlVec2(0, 0), OrlVec2(2, 1));
    OrlMatrix4 mat;
    // The x and y of the translation count, the 7 in z has no place in a 2D box. After the quarter
    // turn x runs from -1 to 0 and y from 0 to 2, which the move takes to 4 to 5 and 6 to 8.
    mat.Translate(5, 6, 7);
    mat.Rotate(OrlVec3::kUnitZ, 90);
    box.TransformMaintainingExtents(mat);
    EXPECT_VEC2_NEAR(box.m_vecMin, OrlVec2(4, 6), kTolerance);
    EXPECT_VEC2_NEAR(box.m_vecMax, OrlVec2(5, 8), kTolerance);

    OrlBox2 boxTurned(OrlVec2(0, 0), OrlVec2(2, 1));
    OrlMatrix3 mat3;
    // A half turn negates both axes, so the old maximum (2, 1) becomes the new minimum (-2, -1).
    mat3.RotateZ(180);
    boxTurned.TransformMaintainingExtents(mat3);
    EXPECT_VEC2_NEAR(boxTurned.m_vecMin, OrlVec2(-2, -1), kTolerance);
    EXPECT_VEC2_NEAR(boxTurned.m_vecMax, OrlVec2(0, 0), kTolerance);

    OrlBox2 boxEmpty;
    boxEmpty.TransformMaintainingExtents(mat);
    EXPECT_FALSE(boxEmpty.IsValid());
    EXPECT_EQ(boxEmpty.m_vecMin, OrlVec2(FLT_MAX, FLT_MAX));
}

TEST(BoxTest, ExpandToContainRotationHoldsEveryTurnAboutTheOrigin)
{
    const OrlBox3 boxOriginal(OrlVec3(1, -2, 0.5f), OrlVec3(2, 3, 4));
    OrlBox3 box = boxOriginal;
    box.ExpandToContainRotation();
    // The corner farthest from the origin is (2, 3, 4), at sqrt(29) or about 5.39. The result is a
    // cube of that half size around the origin, not around the centre of the box.
    const float fRadius = OrlVec3(2, 3, 4).Length();
    EXPECT_VEC3_NEAR(box.m_vecMin, OrlVec3(-fRadius, -fRadius, -fRadius), kTolerance);
    EXPECT_VEC3_NEAR(box.m_vecMax, OrlVec3(fRadius, fRadius, fRadius), kTolerance);

    // The three axes have unit length. Each turned box must lie inside the cube on all sides, with
    // the tolerance allowing for rounding in the rotation.
    for (const OrlVec3& vecAxis : {OrlVec3(1, 0, 0), OrlVec3(0, 0.6f, 0.8f), OrlVec3(-0.48f, 0.6f, 0.64f)})
    {
        OrlBox3 boxTurned = boxOriginal;
        OrlMatrix3 mat;
        mat.Rotate(vecAxis, 77);
        boxTurned.TransformMaintainingExtents(mat);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(boxTurned.m_vecMin[i], box.m_vecMin[i] - kTolerance);
            EXPECT_LE(boxTurned.m_vecMax[i], box.m_vecMax[i] + kTolerance);
        }
    }

    OrlBox3 boxEmpty;
    boxEmpty.ExpandToContainRotation();
    EXPECT_FALSE(boxEmpty.IsValid());

    // Here the farthest corner is the minimum, (3, -4) at distance 5, while the maximum is only 3
    // away. Measuring the maximum corner alone would give too small a box.
    OrlBox2 box2(OrlVec2(3, -4), OrlVec2(3, 0));
    box2.ExpandToContainRotation();
    EXPECT_VEC2_NEAR(box2.m_vecMin, OrlVec2(-5, -5), kTolerance);
    EXPECT_VEC2_NEAR(box2.m_vecMax, OrlVec2(5, 5), kTolerance);
}

// Each row brings its own tolerance. The hit point is ignored for a row that expects a miss.
struct BoxRayCase : dvtest::NamedCase
{
    OrlRay ray;
    float fTolerance;
    bool bHit;
    OrlVec3 vecHit;
};

using BoxRayTest = testing::TestWithParam<BoxRayCase>;

TEST_P(BoxRayTest, FindsTheNearestFaceInFront)
{
    const OrlBox3 box(OrlVec3(-1, -1, -1), OrlVec3(1, 1, 1));
    OrlVec3 vecHit = kUntouched;
    EXPECT_EQ(box.IsRayIntersecting(GetParam().ray, vecHit, false, GetParam().fTolerance), GetParam().bHit);
    // On a miss the marker is expected, so the function may not store a candidate point before it
    // knows that the ray hits.
    EXPECT_VEC3_NEAR(vecHit, GetParam().bHit ? GetParam().vecHit : kUntouched, kTolerance);
}

// The oblique ray reaches x = 1 after two steps, which gives z = 2 * 0.25 = 0.5. A ray starting
// inside reports the face through which it leaves. The row at x = 1.0005 hits only because its
// tolerance is 0.001, and the point is returned as found, not pulled back to the face. A zero
// direction must be a miss, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxRayTest,
    testing::Values(
        BoxRayCase{"ThroughTheFaceCentre", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, -1)), 0.001f, true,
                   OrlVec3(0, 0, 1)},
        BoxRayCase{"ThroughTheCentreWithoutTolerance", OrlRay(OrlVec3(-4, 0, 0), OrlVec3(2, 0, 0)), 0.0f,
                   true, OrlVec3(-1, 0, 0)},
        BoxRayCase{"Oblique", OrlRay(OrlVec3(3, 0.5f, 0), OrlVec3(-1, 0, 0.25f)), 0.001f, true,
                   OrlVec3(1, 0.5f, 0.5f)},
        BoxRayCase{"FromInsideLeaves", OrlRay(OrlVec3(0, 0, 0), OrlVec3(0, 3, 0)), 0.001f, true,
                   OrlVec3(0, 1, 0)},
        BoxRayCase{"BehindTheOrigin", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, 1)), 0.001f, false, OrlVec3()},
        BoxRayCase{"Beside", OrlRay(OrlVec3(2, 0, 5), OrlVec3(0, 0, -1)), 0.001f, false, OrlVec3()},
        BoxRayCase{"JustOutsideWithinTolerance", OrlRay(OrlVec3(1.0005f, 0, 5), OrlVec3(0, 0, -1)), 0.001f,
                   true, OrlVec3(1.0005f, 0, 1)},
        BoxRayCase{"JustOutsideWithoutTolerance", OrlRay(OrlVec3(1.0005f, 0, 5), OrlVec3(0, 0, -1)), 0.0f,
                   false, OrlVec3()},
        BoxRayCase{"ZeroDirection", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, 0)), 0.001f, false, OrlVec3()}),
    dvtest::CaseName());

TEST(BoxTest, EmptyBoxIsNeverHit)
{
    OrlVec3 vecHit = kUntouched;
    EXPECT_FALSE(
        OrlBox3().IsRayIntersecting(OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, -1)), vecHit, true, 0.001f));
    EXPECT_EQ(vecHit, kUntouched);
}

TEST(PlaneTest, SetFromNormalAndPoint)
{
    // The normal is scaled to unit length, and d is minus the dot product of normal and point,
    // here -5. The signed distance of a point is then normal * point + d: 7 - 5 = 2 in front of
    // the plane and 3 - 5 = -2 behind it.
    const OrlPlane plane(OrlVec3(0, 0, 2), OrlVec3(0, 0, 5));
    EXPECT_EQ(plane.Normal(), OrlVec3(0, 0, 1));
    EXPECT_EQ(plane.d, -5.0f);

    OrlVec3 vecFoot;
    float fDistance = 0;
    plane.ProjectPointToPlaneWithDistance(OrlVec3(1, 1, 7), vecFoot, fDistance);
    EXPECT_EQ(vecFoot, OrlVec3(1, 1, 5));
    EXPECT_EQ(fDistance, 2.0f);
    plane.ProjectPointToPlaneWithDistance(OrlVec3(1, 1, 3), vecFoot, fDistance);
    EXPECT_EQ(vecFoot, OrlVec3(1, 1, 5));
    EXPECT_EQ(fDistance, -2.0f);

    // A zero normal cannot be scaled to unit length. The plane becomes all zeros, where dividing
    // by the length would fill it with NaN.
    OrlPlane planeZero;
    planeZero.Set(OrlVec3::kZero, OrlVec3(1, 2, 3));
    EXPECT_EQ(planeZero.Normal(), OrlVec3::kZero);
    EXPECT_EQ(planeZero.d, 0.0f);
}

TEST(PlaneTest, SetFromThreePointsFacesTheCounterClockwiseSide)
{
    OrlPlane plane;
    // The normal is the cross product of the edges from the first point, (2, 0, 0) x (0, 3, 0) =
    // (0, 0, 6), scaled to (0, 0, 1). Swapping the last two points reverses the product and with
    // it the sign of d.
    plane.Set(OrlVec3(0, 0, 1), OrlVec3(2, 0, 1), OrlVec3(0, 3, 1));
    EXPECT_EQ(plane.Normal(), OrlVec3(0, 0, 1));
    EXPECT_EQ(plane.d, -1.0f);

    plane.Set(OrlVec3(0, 0, 1), OrlVec3(0, 3, 1), OrlVec3(2, 0, 1));
    EXPECT_EQ(plane.Normal(), OrlVec3(0, 0, -1));
    EXPECT_EQ(plane.d, 1.0f);

    // Collinear points: a zero normal, so every point lies on the plane and every ray is parallel.
    plane.Set(OrlVec3(0, 0, 0), OrlVec3(1, 1, 1), OrlVec3(2, 2, 2));
    EXPECT_EQ(plane.Normal(), OrlVec3::kZero);
    EXPECT_EQ(plane.d, 0.0f);
    OrlVec3 vecHit = kUntouched;
    float fParameter = 42;
    EXPECT_FALSE(plane.IsRayIntersecting(OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, -1)), vecHit, fParameter));
    EXPECT_EQ(fParameter, 42.0f);
}

// Unlike the hit point, the parameter is checked for misses too, so each row must state the value
// that is left behind.
struct PlaneRayCase : dvtest::NamedCase
{
    OrlRay ray;
    bool bHit;
    float fParameter;
    OrlVec3 vecHit;
};

using PlaneRayTest = testing::TestWithParam<PlaneRayCase>;

TEST_P(PlaneRayTest, HitsEitherFaceInFrontOfTheOrigin)
{
    const OrlPlane plane(OrlVec3(0, 0, 1), OrlVec3(0, 0, 0));
    OrlVec3 vecHit = kUntouched;
    // 42 is the mark of an unwritten parameter, and the row for a parallel ray expects to find it
    // again.
    float fParameter = 42;
    EXPECT_EQ(plane.IsRayIntersecting(GetParam().ray, vecHit, fParameter), GetParam().bHit);
    EXPECT_EQ(fParameter, GetParam().fParameter);
    EXPECT_EQ(vecHit, GetParam().bHit ? GetParam().vecHit : kUntouched);
}

// The parameter counts steps of the direction vector, not units of length: from z = 5 with a step
// of -2 it is 2.5. For a ray pointing away the negative parameter is still written, but the result
// is a miss and the point stays untouched. A parameter of exactly zero, a ray starting on the
// plane, is a miss as well. A parallel ray has no parameter, so nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneRayTest,
    testing::Values(
        PlaneRayCase{"FromAbove", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, -2)), true, 2.5f, OrlVec3(0, 0, 0)},
        PlaneRayCase{"FromBelow", OrlRay(OrlVec3(1, 2, -3), OrlVec3(0, 0, 1)), true, 3.0f, OrlVec3(1, 2, 0)},
        PlaneRayCase{"Oblique", OrlRay(OrlVec3(0, 0, 4), OrlVec3(1, 1, -1)), true, 4.0f, OrlVec3(4, 4, 0)},
        PlaneRayCase{"AwayWritesNegativeParameter", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, 2)), false, -2.5f,
                     OrlVec3()},
        PlaneRayCase{"StartingOnThePlane", OrlRay(OrlVec3(3, 0, 0), OrlVec3(0, 0, 1)), false, 0.0f,
                     OrlVec3()},
        PlaneRayCase{"ParallelLeavesParameterUnwritten", OrlRay(OrlVec3(0, 0, 5), OrlVec3(1, 0, 0)), false,
                     42.0f, OrlVec3()}),
    dvtest::CaseName());

struct SphereRayCase : dvtest::NamedCase
{
    OrlRay ray;
    bool bHit;
    OrlVec3 vecHit;
};

using SphereRayTest = testing::TestWithParam<SphereRayCase>;

TEST_P(SphereRayTest, HitsTheNearSideFromOutside)
{
    const OrlSphere sphere(OrlVec3(0, 0, 0), 2);
    OrlVec3 vecHit = kUntouched;
    EXPECT_EQ(sphere.IsRayIntersecting(GetParam().ray, vecHit), GetParam().bHit);
    EXPECT_VEC3_NEAR(vecHit, GetParam().bHit ? GetParam().vecHit : kUntouched, kTolerance);
}

// A line passing 1 from the centre of a sphere of radius 2 meets it at z = -sqrt(4 - 1). The
// length of the direction must not change the hit, and a ray that just touches counts as one. Rays
// from inside miss although their line leaves the sphere, which differs from the box, where the
// exit face is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereRayTest,
    testing::Values(
        SphereRayCase{"Straight", OrlRay(OrlVec3(0, 0, -5), OrlVec3(0, 0, 1)), true, OrlVec3(0, 0, -2)},
        SphereRayCase{"LongDirection", OrlRay(OrlVec3(0, 0, -5), OrlVec3(0, 0, 10)), true, OrlVec3(0, 0, -2)},
        SphereRayCase{"OffCentre", OrlRay(OrlVec3(0, 1, -5), OrlVec3(0, 0, 1)), true,
                      OrlVec3(0, 1, -std::sqrt(3.0f))},
        SphereRayCase{"Tangent", OrlRay(OrlVec3(2, 0, -5), OrlVec3(0, 0, 1)), true, OrlVec3(2, 0, 0)},
        SphereRayCase{"FromTheCentre", OrlRay(OrlVec3(0, 0, 0), OrlVec3(0, 0, 1)), false, OrlVec3()},
        SphereRayCase{"FromInside", OrlRay(OrlVec3(0, 0, 1), OrlVec3(0, 0, -1)), false, OrlVec3()},
        SphereRayCase{"Behind", OrlRay(OrlVec3(0, 0, 5), OrlVec3(0, 0, 1)), false, OrlVec3()},
        SphereRayCase{"Beside", OrlRay(OrlVec3(2.01f, 0, -5), OrlVec3(0, 0, 1)), false, OrlVec3()},
        SphereRayCase{"ZeroDirection", OrlRay(OrlVec3(0, 0, -5), OrlVec3(0, 0, 0)), false, OrlVec3()}),
    dvtest::CaseName());

TEST(SphereTest, GrazingRayWhoseDiscriminantRoundsBelowZeroStillHits)
{
    // The line passes within the radius, but single-precision rounding makes the discriminant
    // -1.9e-6 here; its square root would be NaN.
    const OrlSphere sphere(OrlVec3(0, 0, 0), 2);
    const OrlRay ray(OrlVec3(-3.17429566f, -0.245940447f, -1.13032651f),
                     OrlVec3(0.634070754f, -0.418255091f, 0.496815443f));
    OrlVec3 vecHit = kUntouched;
    ASSERT_TRUE(sphere.IsRayIntersecting(ray, vecHit));
    // Only the distance from the centre is checked, and more loosely than elsewhere. Near a
    // tangent a tiny error in the discriminant shifts the hit along the ray much more than it
    // changes this distance.
    EXPECT_NEAR(vecHit.Length(), 2.0f, 1e-3f);
}

// The hit point is compared for misses too, because a ray that meets the plane outside the
// triangle still has its plane hit written. Callers must look at the return value before using the
// point.
struct TriangleRayCase : dvtest::NamedCase
{
    OrlRay ray;
    float fTolerance;
    bool bHit;
    OrlVec3 vecHit;
};

using TriangleRayTest = testing::TestWithParam<TriangleRayCase>;

TEST_P(TriangleRayTest, HitsInsideFromEitherSide)
{
    const OrlTriangle triangle(OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(0, 1, 0));
    OrlVec3 vecHit = kUntouched;
    EXPECT_EQ(triangle.IsRayIntersecting(GetParam().ray, vecHit, GetParam().fTolerance), GetParam().bHit);
    EXPECT_VEC3_NEAR(vecHit, GetParam().vecHit, kTolerance);
}

// The point (1, 1, 0) is outside the triangle, yet it stays in the output. A point on an edge is a
// miss: its cross product with that edge is zero and so cannot match the normal, whatever the
// small tolerance. When the plane is behind the ray or parallel to it there is no plane hit, so
// the marker remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleRayTest,
    testing::Values(TriangleRayCase{"Inside", OrlRay(OrlVec3(0.25f, 0.25f, 1), OrlVec3(0, 0, -1)), 0.001f,
                                    true, OrlVec3(0.25f, 0.25f, 0)},
                    TriangleRayCase{"InsideFromBelow", OrlRay(OrlVec3(0.25f, 0.25f, -1), OrlVec3(0, 0, 2)),
                                    0.001f, true, OrlVec3(0.25f, 0.25f, 0)},
                    TriangleRayCase{"InsideExactly", OrlRay(OrlVec3(0.25f, 0.25f, 1), OrlVec3(0, 0, -1)),
                                    0.0f, true, OrlVec3(0.25f, 0.25f, 0)},
                    TriangleRayCase{"OutsideKeepsThePlaneHit", OrlRay(OrlVec3(1, 1, 1), OrlVec3(0, 0, -1)),
                                    0.001f, false, OrlVec3(1, 1, 0)},
                    TriangleRayCase{"OnAnEdge", OrlRay(OrlVec3(0.5f, 0, 1), OrlVec3(0, 0, -1)), 0.001f, false,
                                    OrlVec3(0.5f, 0, 0)},
                    TriangleRayCase{"PlaneBehind", OrlRay(OrlVec3(0.25f, 0.25f, 1), OrlVec3(0, 0, 1)), 0.001f,
                                    false, kUntouched},
                    TriangleRayCase{"Parallel", OrlRay(OrlVec3(0.25f, 0.25f, 1), OrlVec3(1, 0, 0)), 0.001f,
                                    false, kUntouched}),
    dvtest::CaseName());

TEST(TriangleTest, ZeroToleranceNeedsExactlyEqualNormals)
{
    // On a tilted triangle the normalised edge products of an inside point differ from the normal in
    // the last bit: only a tolerance accepts it.
    const OrlTriangle triangle(OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(0, 1, 1));
    // The ray starts one step of (0, -1, 1), the direction of the normal, away from the inside
    // point and heads straight back, so it meets the plane at (0.2, 0.2, 0.2).
    const OrlRay ray(OrlVec3(0.2f, 0.2f, 0.2f) + OrlVec3(0, -1, 1), OrlVec3(0, 1, -1));
    OrlVec3 vecHit;
    EXPECT_TRUE(triangle.IsRayIntersecting(ray, vecHit, 0.001f));
    EXPECT_VEC3_NEAR(vecHit, OrlVec3(0.2f, 0.2f, 0.2f), kTolerance);
    EXPECT_FALSE(triangle.IsRayIntersecting(ray, vecHit, 0.0f));
}

TEST(TriangleTest, CollinearVerticesAreNeverHit)
{
    // The edges are parallel, so their cross product is zero and there is no plane to hit. The ray
    // passes exactly through the middle vertex and must still miss without writing a point.
    const OrlTriangle triangle(OrlVec3(0, 0, 0), OrlVec3(1, 1, 0), OrlVec3(2, 2, 0));
    OrlVec3 vecHit = kUntouched;
    EXPECT_FALSE(triangle.IsRayIntersecting(OrlRay(OrlVec3(1, 1, 1), OrlVec3(0, 0, -1)), vecHit, 0.001f));
    EXPECT_EQ(vecHit, kUntouched);
}

// These rows have no name of their own, so a failing one is recognised by what PrintTo writes for
// it.
struct SegmentCase
{
    OrlVec3 vecPoint;
    OrlVec3 vecStart;
    OrlVec3 vecEnd;
    OrlVec3 vecClosest;
    float fDistance;
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of
// SegmentCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SegmentCase& segmentCase, std::ostream* os)
{
    *os << segmentCase.vecPoint << " to " << segmentCase.vecStart << "-" << segmentCase.vecEnd;
}

using SegmentDistanceTest = testing::TestWithParam<SegmentCase>;

TEST_P(SegmentDistanceTest, ClampsToTheSegment)
{
    OrlVec3 vecClosest = kUntouched;
    const float fDistance =
        DistanceToLineSegment(GetParam().vecPoint, GetParam().vecStart, GetParam().vecEnd, vecClosest);
    // None of the rows expects the marker, so the closest point must be written in each case,
    // including a segment without length.
    EXPECT_VEC3_NEAR(vecClosest, GetParam().vecClosest, kTolerance);
    EXPECT_NEAR(fDistance, GetParam().fDistance, kTolerance);
}

// The point (2, 1, 0) projects to x = 2, past the end, so the end (1, 0, 0) is the closest, at
// sqrt(1 + 1). The point at x = -1 is held at the start in the same way. Where start and end
// coincide, dividing by the squared length would be 0 / 0, and the answer is that single point.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDistanceTest,
    testing::Values(
        SegmentCase{OrlVec3(2, 1, 0), OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(1, 0, 0), std::sqrt(2.0f)},
        SegmentCase{OrlVec3(0.5f, 3, 0), OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(0.5f, 0, 0), 3.0f},
        SegmentCase{OrlVec3(-1, 1, 0), OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(0, 0, 0), std::sqrt(2.0f)},
        SegmentCase{OrlVec3(1, 2, 2), OrlVec3(1, 2, 3), OrlVec3(1, 2, 3), OrlVec3(1, 2, 3), 1.0f},
        SegmentCase{OrlVec3(0, 0, 4), OrlVec3(0, 0, 0), OrlVec3(0, 0, 2), OrlVec3(0, 0, 2), 2.0f}));

TEST(LineTest, PerpendicularBisectorIsTheFootOnTheInfiniteLine)
{
    const OrlLine line(OrlVec3(0, 0, 0), OrlVec3(1, 0, 0));
    // A segment would stop at x = 1. The line has no ends, so the foot lies at x = 3.
    EXPECT_EQ(line.PerpendicularBisector(OrlVec3(3, 2, 0)), OrlVec3(3, 0, 0));
    EXPECT_EQ(line.PerpendicularBisector(OrlVec3(0.5f, -1, 7)), OrlVec3(0.5f, 0, 0));
    // This line runs along x = y and is not given by a unit vector, so the projection has to be
    // divided by the squared length. The foot of (0, 2, 0) is where both coordinates equal (0 + 2)
    // / 2 = 1.
    EXPECT_VEC3_NEAR(OrlLine(OrlVec3(1, 1, 0), OrlVec3(3, 3, 0)).PerpendicularBisector(OrlVec3(0, 2, 0)),
                     OrlVec3(1, 1, 0), kTolerance);
}
} // namespace
