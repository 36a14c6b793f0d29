/*
 * Tests how a control polygon is stored and evaluated as a chain of cubic Bezier segments.
 * Neighbouring segments share an end point, so the first takes four entries and each further one
 * takes three. Spline builds the object from a polygon and Curve samples it with both ends
 * included, which lets the tests compare points worked out by hand. Most of them use the same two
 * segments of very different length.
 */
#include "framework/CPointSpline.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float kTolerance = 1e-5f;

CPointSpline Spline(const std::vector<OrlVec3>& vPoints)
{
    CPointSpline cSpline;
    cSpline.SetPoints(vPoints);
    return cSpline;
}

std::vector<OrlVec3> Curve(const CPointSpline& cSpline, int nCount)
{
    // The leftover point shows whether ComputeCurve replaces the output or appends to it.
    std::vector<OrlVec3> vOut = {OrlVec3(9, 9, 9)};
    cSpline.ComputeCurve(nCount, vOut);
    return vOut;
}

// One curved segment and one straight segment ten times longer.
const std::vector<OrlVec3> kTwoSegments = {OrlVec3(0, 0, 0), OrlVec3(0, 1, 0), OrlVec3(1, 1, 1),
                                           OrlVec3(1, 0, 1), OrlVec3(4, 0, 1), OrlVec3(7, 0, 1),
                                           OrlVec3(10, 0, 1)};

TEST(PointSplineTest, PointStylesKeepTheirStoredNumbers)
{
    // Renumbering or resizing the enum would change the meaning of stored values. A wrong size
    // already stops the build, a wrong number fails the test.
    static_assert(sizeof(CPointSpline::EPointStyle) == 4);
    EXPECT_EQ(0, CPointSpline::POINT_STYLE_CORNER);
    EXPECT_EQ(1, CPointSpline::POINT_STYLE_LINEAR);
    EXPECT_EQ(2, CPointSpline::POINT_STYLE_SMOOTH);
}

TEST(PointSplineTest, CountsWithoutSamplesGiveAnEmptyOutput)
{
    EXPECT_TRUE(Curve(Spline(kTwoSegments), 0).empty());
    EXPECT_TRUE(Curve(Spline(kTwoSegments), -3).empty());
    EXPECT_TRUE(Curve(CPointSpline(), 5).empty());
}

TEST(PointSplineTest, SingleSampleIsTheStart)
{
    // Samples that include both ends are 1 / (count - 1) apart, which is undefined for a count of
    // one, so this case needs its own answer.
    const std::vector<OrlVec3> vOut = Curve(Spline(kTwoSegments), 1);
    ASSERT_EQ(1u, vOut.size());
    EXPECT_EQ(kTwoSegments.front(), vOut[0]);
}

TEST(PointSplineTest, SinglePointEvaluatesToThatPointEverywhere)
{
    for (const OrlVec3& vec : Curve(Spline({OrlVec3(1, 2, 3)}), 4))
        EXPECT_EQ(OrlVec3(1, 2, 3), vec);
}

TEST(PointSplineTest, OneSegmentIsTheCubicBezier)
{
    const CPointSpline cSpline =
        Spline({OrlVec3(0, 0, 0), OrlVec3(1, 2, 0), OrlVec3(3, 2, 1), OrlVec3(4, 0, 2)});
    // Three samples fall at t = 0, 0.5 and 1. For the middle one x is (0 + 3 + 9 + 4) / 8 = 2, y
    // is (0 + 6 + 6 + 0) / 8 = 1.5 and z is (0 + 0 + 3 + 2) / 8 = 0.625.
    const std::vector<OrlVec3> vOut = Curve(cSpline, 3);
    ASSERT_EQ(3u, vOut.size());
    EXPECT_EQ(OrlVec3(0, 0, 0), vOut[0]);
    // (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_VEC3_NEAR(OrlVec3(2, 1.5f, 0.625f), vOut[1], kTolerance);
    EXPECT_EQ(OrlVec3(4, 0, 2), vOut[2]);
}

TEST(PointSplineTest, HandlesAtThirdsGiveEvenSamplesOnALine)
{
    const CPointSpline cSpline =
        Spline({OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(2, 0, 0), OrlVec3(3, 0, 0)});
    // With handles at the thirds the cubic reduces to x = 3t, so t = 0, 1/3, 2/3 and 1 land on
    // whole numbers.
    const std::vector<OrlVec3> vOut = Curve(cSpline, 4);
    ASSERT_EQ(4u, vOut.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_VEC3_NEAR(OrlVec3(static_cast<float>(i), 0, 0), vOut[static_cast<size_t>(i)], kTolerance);
}

TEST(PointSplineTest, SegmentsShareTheParameterRangeEquallyWhateverTheirLength)
{
    const std::vector<OrlVec3> vOut = Curve(Spline(kTwoSegments), 5);
    ASSERT_EQ(5u, vOut.size());
    EXPECT_EQ(kTwoSegments[0], vOut[0]);
    // The junction sits half way through the parameter range although the second segment is far longer.
    EXPECT_VEC3_NEAR(kTwoSegments[3], vOut[2], kTolerance);
    // Sample 3 lies at 0.75 of the range, half way through the second segment: x = (1 + 3 * 4 + 3
    // * 7 + 10) / 8 = 5.5.
    EXPECT_VEC3_NEAR(OrlVec3(5.5f, 0, 1), vOut[3], kTolerance);
    EXPECT_EQ(kTwoSegments[6], vOut[4]);
}

TEST(PointSplineTest, EntriesAfterTheLastCompleteSegmentAreIgnored)
{
    std::vector<OrlVec3> vPoints = kTwoSegments;
    // A third segment would need three more entries. These two do not complete one, so the curve
    // must still end at the seventh point.
    vPoints.push_back(OrlVec3(50, 50, 50));
    vPoints.push_back(OrlVec3(60, 60, 60));
    const std::vector<OrlVec3> vOut = Curve(Spline(vPoints), 5);
    EXPECT_EQ(Curve(Spline(kTwoSegments), 5), vOut);
}

TEST(PointSplineTest, CopiesOwnTheirPoints)
{
    CPointSpline cOriginal = Spline(kTwoSegments);
    const CPointSpline cCopy = cOriginal;
    // If the copy shared storage with the original, this call would change it too.
    cOriginal.SetPoints({OrlVec3(1, 1, 1)});
    EXPECT_EQ(kTwoSegments, cCopy.GetPoints());
}
} // namespace
