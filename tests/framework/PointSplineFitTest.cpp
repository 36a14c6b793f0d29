/*
 * Tests how a stroke of sampled points is resampled at even distances and how Fit reduces it to a
 * cubic Bezier polygon. Fit returns the indices of the samples it kept as on-curve points, and the
 * polygon has two handles between neighbouring ones, so n indices go with 3n - 2 points. Line and
 * Corner build strokes whose right answer is known. LargestDeviation measures how far the fitted
 * curve strays from the samples where exact control points are not worth pinning down.
 */
#include "framework/CPointSpline.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kTolerance = 1e-4f;

// The first point is the origin and point i lies at i times the step, so nCount points span nCount
// - 1 steps. A count of zero gives an empty stroke.
std::vector<OrlVec3> Line(int nCount, const OrlVec3& vecStep)
{
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < nCount; ++i)
        vPoints.push_back(vecStep * static_cast<float>(i));
    return vPoints;
}

// Out along +X, then straight back up along +Y: one right-angled corner at sample nLeg.
std::vector<OrlVec3> Corner(int nLeg)
{
    // The first leg already ends on the corner, so the second starts at 1 to avoid a duplicate
    // sample. Corner(10) has 11 + 10 = 21 points, with the corner at index 10 and the end at index
    // 20.
    std::vector<OrlVec3> vPoints = Line(nLeg + 1, OrlVec3(1, 0, 0));
    for (int i = 1; i <= nLeg; ++i)
        vPoints.push_back(OrlVec3(static_cast<float>(nLeg), static_cast<float>(i), 0));
    return vPoints;
}

// The largest distance from the points to the polygon's curve, sampled densely.
float LargestDeviation(const CPointSpline& cSpline, const std::vector<OrlVec3>& vPoints)
{
    // On a stroke 20 long, 4000 curve samples lie about 0.005 apart, well below the limits the
    // tests use, so the spacing hardly affects the result. The measure runs from the stroke to the
    // curve only.
    std::vector<OrlVec3> vCurve;
    cSpline.ComputeCurve(4000, vCurve);
    float fWorst = 0.0f;
    for (const OrlVec3& vecPoint : vPoints)
    {
        // An empty curve leaves this start value in place, so the result is 1e30 and fails the
        // caller's limit.
        float fNearest = 1e30f;
        for (const OrlVec3& vecCurve : vCurve)
            fNearest = std::min(fNearest, vecPoint.DistanceTo(vecCurve));
        fWorst = std::max(fWorst, fNearest);
    }
    return fWorst;
}

TEST(PointSplineFitTest, EvenlySpacedPointsFollowTheArcLength)
{
    // Two legs of lengths 1 and 3: five samples fall every unit of the total length 4.
    const std::vector<OrlVec3> vIn = {OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(1, 3, 0)};
    std::vector<OrlVec3> vOut;
    // The return value is the length of the input path, 1 + 3 = 4, and does not depend on the
    // number of samples asked for.
    EXPECT_FLOAT_EQ(4.0f, CPointSpline::ComputeEvenlySpacedPoints(vIn, vOut, 5));
    ASSERT_EQ(5u, vOut.size());
    const OrlVec3 aExpected[] = {OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(1, 1, 0), OrlVec3(1, 2, 0),
                                 OrlVec3(1, 3, 0)};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_VEC3_NEAR(aExpected[i], vOut[i], kTolerance);

    // -1: as many as the input; 1: the last input point only.
    EXPECT_FLOAT_EQ(4.0f, CPointSpline::ComputeEvenlySpacedPoints(vIn, vOut, -1));
    EXPECT_EQ(3u, vOut.size());
    CPointSpline::ComputeEvenlySpacedPoints(vIn, vOut, 1);
    ASSERT_EQ(1u, vOut.size());
    EXPECT_EQ(vIn.back(), vOut[0]);
}

TEST(PointSplineFitTest, EvenlySpacedPointsOfTooLittleInputAreEmpty)
{
    // The output starts with a leftover point, so the checks for emptiness show that the call
    // clears it even when there is nothing to write.
    std::vector<OrlVec3> vOut = {OrlVec3(9, 9, 9)};
    EXPECT_EQ(0.0f, CPointSpline::ComputeEvenlySpacedPoints({OrlVec3(1, 1, 1)}, vOut, 5));
    EXPECT_TRUE(vOut.empty());
    vOut = {OrlVec3(9, 9, 9)};
    EXPECT_EQ(0.0f, CPointSpline::ComputeEvenlySpacedPoints(Line(3, OrlVec3(1, 0, 0)), vOut, 0));
    EXPECT_TRUE(vOut.empty());
}

TEST(PointSplineFitTest, TwoPointsGiveOneSegmentWithHandlesAtAThird)
{
    // With only two samples there is no interior point where the styles could differ, so all three
    // must give the same polygon.
    for (CPointSpline::EPointStyle eStyle :
         {CPointSpline::POINT_STYLE_CORNER, CPointSpline::POINT_STYLE_LINEAR,
          CPointSpline::POINT_STYLE_SMOOTH})
    {
        SCOPED_TRACE(eStyle);
        CPointSpline cSpline;
        const std::vector<uint32_t> vIndices =
            cSpline.Fit({OrlVec3(0, 0, 0), OrlVec3(3, 0, 0)}, 1.0f, eStyle, false);
        EXPECT_EQ((std::vector<uint32_t>{0, 1}), vIndices);
        ASSERT_EQ(4u, cSpline.GetPoints().size());
        EXPECT_VEC3_NEAR(OrlVec3(0, 0, 0), cSpline.GetPoints()[0], kTolerance);
        // 0.99999 is 3 times 0.33333. The tolerance of 1e-4 would accept an exact third as well.
        EXPECT_VEC3_NEAR(OrlVec3(0.99999f, 0, 0), cSpline.GetPoints()[1], kTolerance);
        EXPECT_VEC3_NEAR(OrlVec3(2.00001f, 0, 0), cSpline.GetPoints()[2], kTolerance);
        EXPECT_VEC3_NEAR(OrlVec3(3, 0, 0), cSpline.GetPoints()[3], kTolerance);
    }
}

TEST(PointSplineFitTest, UprightStartTurnsTheFirstHandleUpKeepingItsLength)
{
    CPointSpline cSpline;
    cSpline.Fit({OrlVec3(0, 0, 0), OrlVec3(3, 0, 0)}, 1.0f, CPointSpline::POINT_STYLE_LINEAR, true);
    ASSERT_EQ(4u, cSpline.GetPoints().size());
    // Without the upright start this handle would lie at (0.99999, 0, 0). It keeps that length but
    // points along +Z.
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 0.99999f), cSpline.GetPoints()[1], kTolerance);
}

TEST(PointSplineFitTest, AStraightLineKeepsItsEndsAndFillsLongRuns)
{
    CPointSpline cSpline;
    // Fit value 1: merge distance 8, so a run longer than 24 samples gets a point every 16.
    EXPECT_EQ((std::vector<uint32_t>{0, 19}),
              cSpline.Fit(Line(20, OrlVec3(0, 0, 1)), 1.0f, CPointSpline::POINT_STYLE_LINEAR, false));
    EXPECT_EQ(4u, cSpline.GetPoints().size());
    // From 0 to 39 is a run of more than 24, so 16 is added. The 23 samples left are no longer too
    // many, so the filling stops there and does not add 32.
    EXPECT_EQ((std::vector<uint32_t>{0, 16, 39}),
              cSpline.Fit(Line(40, OrlVec3(0, 0, 1)), 1.0f, CPointSpline::POINT_STYLE_LINEAR, false));
    EXPECT_EQ(7u, cSpline.GetPoints().size());
}

TEST(PointSplineFitTest, ACornerBecomesAnOnCurvePoint)
{
    const std::vector<OrlVec3> vPoints = Corner(10);
    CPointSpline cSpline;
    const std::vector<uint32_t> vIndices =
        cSpline.Fit(vPoints, 1.0f, CPointSpline::POINT_STYLE_CORNER, false);
    ASSERT_EQ((std::vector<uint32_t>{0, 10, 20}), vIndices);
    // On-curve points sit at polygon indices 0, 3 and 6. Index 3 is therefore the corner, with its
    // incoming handle at 2 and its outgoing handle at 4.
    const std::vector<OrlVec3>& vPolygon = cSpline.GetPoints();
    ASSERT_EQ(7u, vPolygon.size());
    // Corner: the incoming handle comes along the backward leg, the outgoing one leaves along the next.
    EXPECT_VEC3_NEAR(OrlVec3(10, 0, 0), vPolygon[3], kTolerance);
    // Each leg is 10 long and its handle takes a third of it, about 3.3333.
    EXPECT_VEC3_NEAR(OrlVec3(10 - 3.3333f, 0, 0), vPolygon[2], 1e-3f);
    EXPECT_VEC3_NEAR(OrlVec3(10, 3.3333f, 0), vPolygon[4], 1e-3f);
    EXPECT_LT(LargestDeviation(cSpline, vPoints), 0.05f);
}

TEST(PointSplineFitTest, LinearAndSmoothPutBothHandlesOnOneTangent)
{
    // The second leg is twice as long as the first.
    std::vector<OrlVec3> vPoints = Line(11, OrlVec3(1, 0, 0));
    for (int i = 1; i <= 20; ++i)
        vPoints.push_back(OrlVec3(10, static_cast<float>(i), 0));
    struct SCase
    {
        CPointSpline::EPointStyle eStyle;
        // Expected lengths of the handles on either side of the corner. Linear gives each handle a
        // third of its own leg, 10 / 3 and 20 / 3. Smooth gives both the same length, here the
        // third of the 10 long leg.
        float fIn;
        float fOut;
    };
    const SCase aCases[] = {{CPointSpline::POINT_STYLE_LINEAR, 3.3333f, 6.6666f},
                            {CPointSpline::POINT_STYLE_SMOOTH, 3.3333f, 3.3333f},
                            // Styles past Smooth act as Smooth.
                            {static_cast<CPointSpline::EPointStyle>(7), 3.3333f, 3.3333f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.eStyle);
        CPointSpline cSpline;
        // The indices must match before the polygon is read. An extra point kept on the long leg
        // would change the length of the outgoing handle checked below.
        ASSERT_EQ((std::vector<uint32_t>{0, 10, 30}), cSpline.Fit(vPoints, 0.5f, sCase.eStyle, false));
        const std::vector<OrlVec3>& vPolygon = cSpline.GetPoints();
        const OrlVec3 vecIn = vPolygon[3] - vPolygon[2];
        const OrlVec3 vecOut = vPolygon[4] - vPolygon[3];
        // The cross product vanishes when the two handles are parallel. With both about 3.3 long,
        // a limit of 1e-3 leaves an angle of less than a ten-thousandth of a radian.
        EXPECT_NEAR(0.0f, vecIn.Cross(vecOut).Length(), 1e-3f);
        EXPECT_NEAR(sCase.fIn, vecIn.Length(), 1e-3f);
        EXPECT_NEAR(sCase.fOut, vecOut.Length(), 1e-3f);
    }
}

TEST(PointSplineFitTest, ASmoothStrokeIsFollowedClosely)
{
    // A quarter circle of radius 10 drawn with 200 points.
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < 200; ++i)
    {
        // Dividing by 199 instead of 200 puts the last sample at the full quarter turn.
        const float fAngle = 1.5707963f * static_cast<float>(i) / 199.0f;
        vPoints.push_back(OrlVec3(10.0f * std::cos(fAngle), 10.0f * std::sin(fAngle), 0));
    }
    CPointSpline cSpline;
    const std::vector<uint32_t> vIndices =
        cSpline.Fit(vPoints, 0.75f, CPointSpline::POINT_STYLE_LINEAR, false);
    // How many samples are kept is left open. The test fixes only the rules that hold for any
    // count: both ends kept, 3n - 2 polygon points and a curve close to the stroke.
    ASSERT_GE(vIndices.size(), 2u);
    EXPECT_EQ(3 * vIndices.size() - 2, cSpline.GetPoints().size());
    EXPECT_EQ(0u, vIndices.front());
    EXPECT_EQ(199u, vIndices.back());
    EXPECT_VEC3_NEAR(vPoints.front(), cSpline.GetPoints().front(), kTolerance);
    EXPECT_VEC3_NEAR(vPoints.back(), cSpline.GetPoints().back(), kTolerance);
    EXPECT_LT(LargestDeviation(cSpline, vPoints), 0.1f);
}

TEST(PointSplineFitTest, InputThatGivesNoCurveLeavesItEmpty)
{
    struct SCase : dvtest::NamedCase
    {
        std::vector<OrlVec3> vPoints;
        float fCurveFit;
    };
    // Coincident points have no length and so no direction for a tangent. NaN needs its own row
    // because each ordered comparison with it is false, so a check for fit < 0 alone would let it
    // through.
    const SCase aCases[] = {
        {{"NoPoints"}, {}, 1.0f},
        {{"OnePoint"}, {OrlVec3(1, 2, 3)}, 1.0f},
        {{"CoincidentPoints"}, {OrlVec3(1, 2, 3), OrlVec3(1, 2, 3), OrlVec3(1, 2, 3)}, 1.0f},
        {{"NegativeFit"}, Line(5, OrlVec3(1, 0, 0)), -1.0f},
        {{"NotANumber"}, Line(5, OrlVec3(1, 0, 0)), std::nanf("")}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        CPointSpline cSpline;
        // The spline starts with four points, so an empty polygon afterwards shows that Fit drops
        // the old curve even when it rejects its input.
        cSpline.SetPoints(Line(4, OrlVec3(1, 1, 1)));
        EXPECT_TRUE(
            cSpline.Fit(sCase.vPoints, sCase.fCurveFit, CPointSpline::POINT_STYLE_SMOOTH, true).empty());
        EXPECT_TRUE(cSpline.GetPoints().empty());
    }
}

TEST(PointSplineFitTest, AHugeFitValueStaysBounded)
{
    // In C++ converting a float too large for the integer type is undefined, so a distance in
    // samples worked out from this fit value has to be limited first. Only the relation between
    // indices and polygon is checked, not which samples survive.
    CPointSpline cSpline;
    const std::vector<uint32_t> vIndices =
        cSpline.Fit(Corner(10), 1e30f, CPointSpline::POINT_STYLE_LINEAR, false);
    ASSERT_GE(vIndices.size(), 2u);
    EXPECT_EQ(3 * vIndices.size() - 2, cSpline.GetPoints().size());
}
} // namespace
