// Courses through a welded tube cast through Embree: centring, the walk toward an end, the walk of a given
// length, their failures on bad input, the same answers on sixteen threads, and the refinement and queries
// of courses made by hand.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/kind/TRecordKind.h"
#include "tests/generators/tools/ConversionToolsFixture.h"

#include "scene/CRayCast.h"

#include "framework/OrlBezierSpline.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using C = CConversionToolsNode;
using SampleVector = C::SampleVector;

// Each test runs on a fresh fixture with one converter node and one tube source, made ready for
// ray casts before the test body starts. Centring, the two walks and the queries are called
// directly on the tool class, with the source, a caster or a list of samples passed in; only the
// calls that go through m_pNode use the node itself. The tests of the walks check samples found by
// casting against the tube's mesh. The refinement and query tests mostly take samples from Course,
// whose round numbers let the expected lengths, percents and v values be worked out by hand.
class ConversionCourses : public dvtest::CConversionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the converter and the source used below belong
        // to state inherited from it.
        CConversionFixture::SetUp();
        m_pNode = &AddConverter();
        // Tests that give the source another tube call this again after SetTube and before they
        // cast.
        m_pSource->RayStartEdit();
    }

    // The generator's profile curve of a record, shaped to a preset.
    void ShapeProfile(int nRecord, OrlBezierSpline::EPreset ePreset)
    {
        // The derived properties are built and given their defaults before the curve is looked up,
        // so the preset is the last thing written to it. A second call in the same test goes
        // through the same steps and ends with the new preset in place.
        m_cGenerator.BuildDerivedProperties();
        m_cGenerator.SetDerivedDefaults();
        OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(&m_cGenerator, nRecord);
        // A fatal assertion can only stand in a function returning void and leaves just that
        // function, so a missing curve is reported here and the null pointer is not used below.
        ASSERT_NE(pCurve, nullptr);
        pCurve->SelectPreset(ePreset);
    }

    // Holds only the address of the node that AddConverter returned by reference. GoogleTest
    // builds a new fixture object for every test, so the pointer is set again each time.
    C* m_pNode = nullptr;
};

// The straight test tube runs along Z, so this is how far a centred point is off the axis. Its z
// does not count: a point that slid along the tube still measures 0.
float DistanceFromZAxis(const OrlVec3& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Compares bits, not values: 0.0 and -0.0 differ here although == calls them equal, and two NaNs
// with the same bits match. The members are compared one by one, so padding inside the sample
// cannot cause a false difference. Only position, radius and basis count; lengths, percents and
// planes are left out.
bool SameBytes(const SampleVector& a, const SampleVector& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const C::SSample& x = a[i];
        const C::SSample& y = b[i];
        if (std::memcmp(&x.m_vPos, &y.m_vPos, sizeof(OrlVec3)) != 0 ||
            std::memcmp(&x.m_fRadius, &y.m_fRadius, sizeof(float)) != 0 ||
            std::memcmp(&x.m_cBasis, &y.m_cBasis, sizeof(OrlMatrix3)) != 0)
        {
            return false;
        }
    }
    return true;
}

// A course of hand-made samples at the given points, oriented and measured, each of radius fRadius.
SampleVector Course(const std::vector<OrlVec3>& vPoints, float fRadius = 1.0f)
{
    SampleVector vSamples(vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        vSamples[i].m_vPos = vPoints[i];
        vSamples[i].m_fRadius = fRadius;
        // Minimum and maximum get factors of their own, so a query that mixes up the three radii
        // shows. At the default radius of 1 they are 0.5 and 2.
        vSamples[i].m_fMinRadius = fRadius * 0.5f;
        vSamples[i].m_fMaxRadius = fRadius * 2.0f;
    }
    // Fills in headings, bases, planes, lengths and percents from the positions, so the positions
    // must be set before it. False lets the first sample be oriented too.
    C::OrientSamples(vSamples, false);
    return vSamples;
}
} // namespace

// --- Centring -------------------------------------------------------------------------------------------

TEST_F(ConversionCourses, CentringOnTheAxisKeepsThePointAndMeasuresTheRadius)
{
    bool bFailed = false;
    float fRadius = 0.0f;
    // No radius can be negative, so a value near 1 afterwards proves that the optional outputs
    // were written.
    float fMin = -1.0f;
    float fMax = -1.0f;
    const OrlVec3 p(0.0f, 0.0f, 7.0f);
    // The second point is the reference the axis is aimed from. Placed one unit below p it makes
    // the axis point straight up the tube, so the section is a circle and not an ellipse.
    const OrlVec3 c =
        C::Center(p, p - OrlVec3(0.0f, 0.0f, 1.0f), m_pSource, bFailed, fRadius, nullptr, &fMin, &fMax);
    EXPECT_FALSE(bFailed);
    EXPECT_NEAR(DistanceFromZAxis(c), 0.0f, 1e-4f);
    EXPECT_NEAR(c.z, 7.0f, 1e-4f);
    // The 64 faces lie between cos(pi / 64) and 1 from the axis.
    EXPECT_NEAR(fRadius, 1.0f, 2e-3f);
    // With 64 faces the nearest wall is cos(pi / 64) = 0.9988 from the axis and the farthest is 1.
    // That gap of 0.0012 fits in the tolerance of 0.002.
    EXPECT_NEAR(fMin, 1.0f, 2e-3f);
    EXPECT_NEAR(fMax, 1.0f, 2e-3f);
    EXPECT_LE(fMin, fRadius);
    EXPECT_GE(fMax, fRadius);
}

TEST_F(ConversionCourses, AnOffAxisPointComesBackOntoTheAxis)
{
    bool bFailed = false;
    float fRadius = 0.0f;
    // The point is sqrt(0.36 + 0.09) = 0.67 off the axis. Moving that far sideways with the
    // reference one unit below tilts the axis by about 34 degrees, which stretches the section to
    // roughly 1.2 along its long side. With the reference 50 below, the tilt stays under one
    // degree and the radius comes out as 1 again.
    const OrlVec3 p(0.6f, -0.3f, 4.0f);
    const OrlVec3 c = C::Center(p, p - OrlVec3(0.0f, 0.0f, 1.0f), m_pSource, bFailed, fRadius, nullptr);
    EXPECT_FALSE(bFailed);
    EXPECT_NEAR(DistanceFromZAxis(c), 0.0f, 1e-3f);
    // The axis is aimed from the reference at each new centre: from a near reference it ends tilted, the
    // section an ellipse; from a far one it stays nearly upright.
    EXPECT_GT(fRadius, 1.01f);
    const OrlVec3 d = C::Center(p, p - OrlVec3(0.0f, 0.0f, 50.0f), m_pSource, bFailed, fRadius, nullptr);
    EXPECT_FALSE(bFailed);
    EXPECT_NEAR(DistanceFromZAxis(d), 0.0f, 1e-3f);
    EXPECT_NEAR(d.z, 4.0f, 1e-2f);
    EXPECT_NEAR(fRadius, 1.0f, 2e-3f);
}

TEST_F(ConversionCourses, CentringOutsideFailsAndLeavesThePointAndTheFlagGathersFailures)
{
    bool bFailed = false;
    // Start values that the call could not produce by chance: the radius must be overwritten with
    // 0 on failure, while the optional minimum must keep its -7.
    float fRadius = 5.0f;
    float fMin = -7.0f;
    const OrlVec3 p(30.0f, 0.0f, 4.0f);
    // The returned point is compared exactly, since a failed centring has to give back its input
    // and not some average of missed rays.
    EXPECT_EQ(C::Center(p, p - OrlVec3(0.0f, 0.0f, 1.0f), m_pSource, bFailed, fRadius, nullptr, &fMin), p);
    EXPECT_TRUE(bFailed);
    EXPECT_EQ(fRadius, 0.0f);
    EXPECT_EQ(fMin, -7.0f);
    // A later success does not clear the flag.
    C::Center(OrlVec3(0.0f, 0.0f, 4.0f), OrlVec3(0.0f, 0.0f, 3.0f), m_pSource, bFailed, fRadius, nullptr);
    // The flag is only ever set, so one variable can gather the outcome of several centrings. A
    // caller that wants the result of a single call has to reset it to false first.
    EXPECT_TRUE(bFailed);
    EXPECT_GT(fRadius, 0.9f);
}

TEST_F(ConversionCourses, CentringThroughAGivenCasterMatchesTheSourcesOwn)
{
    // A caster made by the caller has to be started on the skin before use and ended afterwards.
    // With it given, the source may be null, as in the second call.
    CRayCast cCaster;
    cCaster.Start(&m_pSource->m_cSkin);
    bool bOwn = false;
    bool bGiven = false;
    float fOwn = 0.0f;
    float fGiven = 0.0f;
    const OrlVec3 p(0.2f, 0.1f, 12.0f);
    const OrlVec3 a = C::Center(p, p - OrlVec3(0.1f, 0.0f, 1.0f), m_pSource, bOwn, fOwn, nullptr);
    const OrlVec3 b = C::Center(p, p - OrlVec3(0.1f, 0.0f, 1.0f), nullptr, bGiven, fGiven, &cCaster);
    cCaster.End();
    // Exact equality is meant: both ways cast the same rays at the same skin, so even the last bit
    // of the point and the radius has to agree.
    EXPECT_EQ(a, b);
    EXPECT_EQ(fOwn, fGiven);
    EXPECT_FALSE(bOwn || bGiven);
}

// --- Discovering a course -----------------------------------------------------------------------------

TEST_F(ConversionCourses, AnOpenWayToTheEndGivesTheStartAndTheEnd)
{
    SampleVector vSamples;
    float fMean = 0.0f;
    const OrlVec3 vecStart(0.0f, 0.0f, 2.0f);
    const OrlVec3 vecEnd(0.0f, 0.0f, 15.0f);
    // False means success. The end can be reached straight from the start, so no samples are
    // placed between them even though 100 steps are allowed.
    EXPECT_FALSE(
        m_pNode->DiscoverCourse(m_pSource, vecStart, vecEnd - vecStart, vecEnd, 100, vSamples, fMean));
    ASSERT_EQ(vSamples.size(), 2u);
    EXPECT_EQ(vSamples[0].m_vPos, vecStart);
    EXPECT_EQ(vSamples[1].m_vPos, vecEnd);
    EXPECT_NEAR(vSamples[1].m_fLength, 13.0f, 1e-4f);
    EXPECT_EQ(vSamples[1].m_fPercent, 1.0f);
    EXPECT_EQ(vSamples[0].m_fPercent, 0.0f);
    // The end's plane lies 1 % of its radius beyond it.
    const OrlPlane& cPlane = vSamples[1].m_cPlane;
    // The plane equation gives a signed distance, negative on the near side. With the end at z =
    // 15 and radius 1 the plane lies at z = 15.01, and 15 - 15.01 = -0.01. The end point itself
    // therefore lies within the last segment and not on its border.
    EXPECT_NEAR(cPlane.Normal().Dot(vecEnd) + cPlane.d, -0.01f * vSamples[1].m_fRadius, 1e-5f);
    EXPECT_NEAR(fMean, vSamples[1].m_fRadius, 1e-6f);
    EXPECT_NEAR(fMean, 1.0f, 2e-3f);
}

TEST_F(ConversionCourses, ACourseFollowsABentTubeToItsEnd)
{
    // Up 6, then a quarter turn over two pieces, then along X.
    m_pSource->SetTube(dvtest::MakeWeldedTube({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 6.0f),
                                               OrlVec3(1.0f, 0.0f, 8.0f), OrlVec3(3.0f, 0.0f, 9.0f),
                                               OrlVec3(10.0f, 0.0f, 9.0f)},
                                              1.0f, 48, true));
    m_pSource->RayStartEdit();
    SampleVector vSamples;
    float fMean = 0.0f;
    const OrlVec3 vecStart(0.0f, 0.0f, 1.0f);
    const OrlVec3 vecEnd(8.0f, 0.0f, 9.0f);
    // The walk is started straight up and not toward the end. The direct line from (0, 0, 1) to
    // (8, 0, 9) leaves the tube at the bend, so the course needs at least one sample between the
    // two.
    const bool bFailed =
        m_pNode->DiscoverCourse(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f), vecEnd, 100, vSamples, fMean);
    EXPECT_FALSE(bFailed);
    ASSERT_GE(vSamples.size(), 3u);
    EXPECT_EQ(vSamples.front().m_vPos, vecStart);
    EXPECT_EQ(vSamples.back().m_vPos, vecEnd);
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        EXPECT_GT(vSamples[i].m_fRadius, 0.5f) << i;
        EXPECT_GT(vSamples[i].m_fLength, vSamples[i - 1].m_fLength) << i;
        // Column 2 of a sample's basis is its Z axis, which has to point along the course.
        EXPECT_NEAR(vSamples[i].m_cBasis.Column(2).Dot(vSamples[i].m_vDir), 1.0f, 1e-4f) << i;
    }
    // The first sample took the second's heading.
    EXPECT_EQ(vSamples[0].m_vDir, vSamples[1].m_vDir);
}

TEST_F(ConversionCourses, NoStepsGiveOneSampleAndAFailure)
{
    // The list starts with three samples and the mean with 4, so the checks below also prove that
    // old content is dropped and not added to.
    SampleVector vSamples(3);
    float fMean = 4.0f;
    const OrlVec3 vecStart(0.3f, 0.0f, 2.0f);
    // The start is 0.3 off the axis, so a centring step would show as a changed position.
    EXPECT_TRUE(m_pNode->DiscoverCourse(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f),
                                        OrlVec3(0.0f, 0.0f, 9.0f), 0, vSamples, fMean));
    ASSERT_EQ(vSamples.size(), 1u);
    // Measured, never moved.
    EXPECT_EQ(vSamples[0].m_vPos, vecStart);
    EXPECT_GT(vSamples[0].m_fRadius, 0.9f);
    EXPECT_EQ(fMean, 0.0f);
}

TEST_F(ConversionCourses, AWalkThatNeedsAllItsStepsFailsEvenWhenItArrives)
{
    // The bent tube needs several steps; one step fewer than it takes is not enough, and exactly as many as
    // it takes counts as failed too.
    m_pSource->SetTube(dvtest::MakeWeldedTube(
        {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 6.0f), OrlVec3(6.0f, 0.0f, 6.0f)}, 1.0f, 48, true));
    m_pSource->RayStartEdit();
    SampleVector vFree;
    float fMean = 0.0f;
    const OrlVec3 vecStart(0.0f, 0.0f, 1.0f);
    const OrlVec3 vecEnd(5.0f, 0.0f, 6.0f);
    ASSERT_FALSE(
        m_pNode->DiscoverCourse(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f), vecEnd, 100, vFree, fMean));
    // The start is a sample but not a step, hence the minus one: a free walk of five samples took
    // four steps.
    const int nSteps = static_cast<int>(vFree.size()) - 1;
    // A walk that arrived in one step would not show that the limit matters.
    ASSERT_GE(nSteps, 2);
    SampleVector vExact;
    // With the limit equal to the steps needed, the samples are all there and the last one is on
    // the end, yet the call returns true. A caller therefore has to allow at least one step more
    // than the course takes, and cannot tell from the flag alone that the end was missed.
    EXPECT_TRUE(m_pNode->DiscoverCourse(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f), vecEnd, nSteps,
                                        vExact, fMean));
    EXPECT_EQ(vExact.size(), vFree.size());
    EXPECT_EQ(vExact.back().m_vPos, vecEnd);
}

TEST_F(ConversionCourses, ANoWallAheadEndsTheWalkWithoutASampleAtTheWorldOrigin)
{
    // An open tube far from the origin: heading up its axis leaves through the open top, while the end
    // point lies beside the tube behind its wall.
    const OrlVec3 vecAt(100.0f, 0.0f, 0.0f);
    // The tube stands 100 units from the origin, so a point left at zero by a ray without a hit
    // would be easy to tell from a real one.
    m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 10.0f, 5, vecAt), 1.0f, 48, false));
    m_pSource->RayStartEdit();
    SampleVector vSamples;
    float fMean = 0.0f;
    EXPECT_TRUE(m_pNode->DiscoverCourse(m_pSource, vecAt + OrlVec3(0.0f, 0.0f, 5.0f),
                                        OrlVec3(0.0f, 0.0f, 1.0f), vecAt + OrlVec3(5.0f, 0.0f, 5.0f), 100,
                                        vSamples, fMean));
    ASSERT_FALSE(vSamples.empty());
    for (const C::SSample& s : vSamples)
    {
        // Points inside this tube are about 99 or more from the origin, so 50 separates them
        // clearly from a stray sample at or near zero.
        EXPECT_GT(s.m_vPos.Length(), 50.0f);
    }
}

TEST_F(ConversionCourses, BadSourcesAndPointsGiveAFailedCourseAwayFromTheOrigin)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // The names do more than label failures: two of them are compared below to pick the expected
    // result, so renaming a case changes what is checked.
    struct SCase
    {
        const char* m_szName;
        OrlVec3 m_vecStart;
        OrlVec3 m_vecEnd;
        int m_nSource; // 0 the tube, 1 none, 2 a skin without triangles
    };
    // The NaN cases have a single bad coordinate, to show that one is enough. The huge ones are
    // finite, but squaring them overflows a float to infinity, so any length taken from them is no
    // longer usable.
    const SCase aCases[] = {
        {"NaN start", OrlVec3(fNaN, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 9.0f), 0},
        {"NaN end", OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, fNaN, 9.0f), 0},
        {"huge start", OrlVec3(FLT_MAX, -FLT_MAX, FLT_MAX), OrlVec3(0.0f, 0.0f, 9.0f), 0},
        {"huge end", OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, FLT_MAX), 0},
        {"no source", OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 9.0f), 1},
        {"no triangles", OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 9.0f), 2},
    };
    // This source is never given a tube, so its skin has nothing to hit. That differs from the
    // null source, which has no skin at all.
    dvtest::CTubeSource& cEmpty = AddNodeOfKind(std::make_unique<dvtest::CTubeSource>());
    for (const SCase& s : aCases)
    {
        CNode* pSource = s.m_nSource == 0 ? m_pSource : s.m_nSource == 1 ? nullptr : &cEmpty;
        SampleVector vSamples;
        float fMean = 0.0f;
        bool bFailed = m_pNode->DiscoverCourse(pSource, s.m_vecStart, s.m_vecEnd - s.m_vecStart, s.m_vecEnd,
                                               100, vSamples, fMean);
        // The huge end lies in the open: the course arrives there, a course of two samples.
        if (std::strcmp(s.m_szName, "huge end") != 0)
        {
            EXPECT_TRUE(bFailed) << s.m_szName;
        }
        for (const C::SSample& sSample : vSamples)
        {
            EXPECT_FALSE(sSample.m_vPos == OrlVec3(0.0f, 0.0f, 0.0f)) << s.m_szName;
        }
        SampleVector vByLength;
        // The end's z serves as the length here: 9 in most cases and FLT_MAX in the huge one,
        // which a hundred steps along this tube cannot cover.
        bFailed = C::ComputeCourseByLength(pSource, s.m_vecStart, OrlVec3(0.0f, 0.0f, 1.0f),
                                           OrlVec3(1.0f, 0.0f, 0.0f), s.m_vecEnd.z, 0.5f, 100, vByLength,
                                           1.0f, fMean, nullptr, 0);
        // In the NaN end case the NaN sits in y, and only z is passed on as the length. The walk
        // gets a good start and a length of 9, so no failure is demanded of it.
        if (s.m_nSource != 0 || std::strcmp(s.m_szName, "NaN end") != 0)
        {
            EXPECT_TRUE(bFailed) << s.m_szName;
        }
        for (const C::SSample& sSample : vByLength)
        {
            EXPECT_FALSE(sSample.m_vPos == OrlVec3(0.0f, 0.0f, 0.0f)) << s.m_szName;
        }
    }
}

// --- A course of a given length -----------------------------------------------------------------------

TEST_F(ConversionCourses, NoLengthGivesTheStartAloneAndAFailure)
{
    // Zero and a negative length take the same way out: the start alone, with percent and mean
    // both at 0 instead of a division by the length.
    for (float fLength : {0.0f, -3.0f})
    {
        SampleVector vSamples;
        float fMean = 2.0f;
        EXPECT_TRUE(C::ComputeCourseByLength(m_pSource, OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 1.0f),
                                             OrlVec3(1.0f, 0.0f, 0.0f), fLength, 1.0f, 100, vSamples, 1.0f,
                                             fMean, nullptr, 0));
        ASSERT_EQ(vSamples.size(), 1u);
        EXPECT_EQ(vSamples[0].m_fPercent, 0.0f);
        EXPECT_EQ(fMean, 0.0f);
    }
}

TEST_F(ConversionCourses, ACourseOfALengthStepsAlongTheTubeAndStopsOnTheLength)
{
    SampleVector vSamples;
    float fMean = 0.0f;
    const OrlVec3 vecStart(0.0f, 0.0f, 2.0f);
    const OrlVec3 vecSide(0.0f, 1.0f, 0.0f);
    // The arguments after the side axis are the length 6, the smallest step 0.5 and the limit of
    // 100 steps; the 2 after the list scales the mean radius.
    ASSERT_FALSE(C::ComputeCourseByLength(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f), vecSide, 6.0f, 0.5f,
                                          100, vSamples, 2.0f, fMean, nullptr, 0));
    ASSERT_GE(vSamples.size(), 3u);
    // The first step is the smallest one, straight along the direction.
    EXPECT_EQ(vSamples[1].m_vPos, vecStart + OrlVec3(0.0f, 0.0f, 1.0f) * 0.5f);
    // The first sample's X axis follows the side axis.
    EXPECT_NEAR(vSamples[0].m_cBasis.Column(0).Dot(vecSide), 1.0f, 1e-5f);
    // Compared exactly: the last sample lies on the asked length and not merely near it. Starting
    // at z = 2, a length of 6 puts it at z = 8.
    EXPECT_EQ(vSamples.back().m_fLength, 6.0f);
    EXPECT_EQ(vSamples.back().m_fPercent, 1.0f);
    EXPECT_NEAR(vSamples.back().m_vPos.z, 8.0f, 1e-3f);
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        EXPECT_GT(vSamples[i].m_fPercent, vSamples[i - 1].m_fPercent);
        EXPECT_NEAR(DistanceFromZAxis(vSamples[i].m_vPos), 0.0f, 1e-3f);
    }
    // The mean radius of the kept samples, scaled.
    EXPECT_NEAR(fMean, 2.0f, 4e-3f);
}

TEST_F(ConversionCourses, AProfileOfOneHoldsTheCourseOnTheStraightLine)
{
    // The preset holds the curve at its maximum over the whole course. The record number given
    // here must be the one passed to the walk below, or the walk would read another curve.
    ShapeProfile(C::REC_TOP_BLEND_RANGE, OrlBezierSpline::PRESET_MAX);
    // Starting 0.3 off the axis is what tells the two courses apart; from a start on the axis, the
    // straight line and the centred one would be the same.
    const OrlVec3 vecStart(0.3f, 0.0f, 2.0f);
    SampleVector vHeld;
    SampleVector vFree;
    float fMean = 0.0f;
    ASSERT_FALSE(C::ComputeCourseByLength(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f),
                                          OrlVec3(1.0f, 0.0f, 0.0f), 5.0f, 0.5f, 100, vHeld, 1.0f, fMean,
                                          m_pNode, C::REC_TOP_BLEND_RANGE));
    // A null node means that no profile is read, so the samples are free to move to the centre.
    ASSERT_FALSE(C::ComputeCourseByLength(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f),
                                          OrlVec3(1.0f, 0.0f, 0.0f), 5.0f, 0.5f, 100, vFree, 1.0f, fMean,
                                          nullptr, 0));
    ASSERT_GE(vHeld.size(), 3u);
    ASSERT_GE(vFree.size(), 3u);
    for (std::size_t i = 1; i < vHeld.size(); ++i)
    {
        EXPECT_NEAR(vHeld[i].m_vPos.x, 0.3f, 1e-4f) << i;
        EXPECT_NEAR(vHeld[i].m_vPos.y, 0.0f, 1e-4f) << i;
    }
    // Without the profile the samples after the first step are centred.
    EXPECT_NEAR(DistanceFromZAxis(vFree.back().m_vPos), 0.0f, 1e-3f);
}

TEST_F(ConversionCourses, TheCourseOperationsGiveTheSameAnswersOnSixteenThreads)
{
    SampleVector vCourse;
    float fMean = 0.0f;
    const OrlVec3 vecStart(0.2f, -0.1f, 2.0f);
    // This course is built once before the threads start and is only read afterwards, so all
    // threads can share it in the two queries.
    C::ComputeCourseByLength(m_pSource, vecStart, OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), 8.0f,
                             0.5f, 100, vCourse, 1.0f, fMean, nullptr, 0);
    ASSERT_GE(vCourse.size(), 3u);
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < 64; ++i)
    {
        // The points climb from z = 1 to z = 1 + 0.15 * 63 = 10.45 and stay within 0.12 and 0.04
        // of the axis in x and y, so each starts inside the tube but off centre by a different
        // amount.
        vPoints.push_back(OrlVec3(0.02f * static_cast<float>(i % 7), 0.01f * static_cast<float>(i % 5),
                                  1.0f + 0.15f * static_cast<float>(i)));
    }
    std::vector<SampleVector> vCourses(vPoints.size());
    std::vector<OrlVec3> vCentres(vPoints.size());
    // Kept as int because std::vector<bool> packs its elements into shared words, where writes to
    // neighbouring elements from two threads would collide.
    std::vector<int> vInside(vPoints.size());
    std::vector<float> vV(vPoints.size());
    const auto Run = [&](std::vector<SampleVector>& vOutCourses, std::vector<OrlVec3>& vOutCentres,
                         std::vector<int>& vOutInside, std::vector<float>& vOutV)
    {
#pragma omp parallel for schedule(dynamic, 1) num_threads(16)
        // Each pass writes only to its own index of vectors sized beforehand, and its working
        // variables are local, so the loop needs no lock. Handing out one index at a time mixes
        // the calls of the sixteen threads as much as possible. OpenMP loops are written here with
        // a signed counter, hence the cast of the size.
        for (int i = 0; i < static_cast<int>(vPoints.size()); ++i)
        {
            const std::size_t u = static_cast<std::size_t>(i);
            bool bFailed = false;
            float fRadius = 0.0f;
            float fCourseMean = 0.0f;
            vOutCentres[u] = C::Center(vPoints[u], vPoints[u] - OrlVec3(0.0f, 0.0f, 1.0f), m_pSource, bFailed,
                                       fRadius, nullptr);
            SampleVector vOwn;
            C::ComputeCourseByLength(m_pSource, vPoints[u], OrlVec3(0.0f, 0.0f, 1.0f),
                                     OrlVec3(1.0f, 0.0f, 0.0f), 3.0f, 0.5f, 100, vOwn, 1.0f, fCourseMean,
                                     nullptr, 0);
            vOutCourses[u] = vOwn;
            vOutInside[u] = C::InsideClearance(vPoints[u], 1.25f, vCourse) ? 1 : 0;
            OrlLine cLine;
            OrlMatrix3 matBasis(true);
            float fV = 0.0f;
            C::ComputeMappingBasis(vPoints[u], 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
            vOutV[u] = fV;
        }
    };
    // Keeps the OpenMP runtime from choosing a smaller team on its own when sixteen threads are
    // asked for.
    omp_set_dynamic(0);
    Run(vCourses, vCentres, vInside, vV);
    std::vector<SampleVector> vCourses1(vPoints.size());
    std::vector<OrlVec3> vCentres1(vPoints.size());
    std::vector<int> vInside1(vPoints.size());
    std::vector<float> vV1(vPoints.size());
    // The same calls with the same arguments on one thread give the reference answers. They go to
    // vectors of their own, so neither run can overwrite the other's results.
    for (std::size_t u = 0; u < vPoints.size(); ++u)
    {
        bool bFailed = false;
        float fRadius = 0.0f;
        float fCourseMean = 0.0f;
        vCentres1[u] = C::Center(vPoints[u], vPoints[u] - OrlVec3(0.0f, 0.0f, 1.0f), m_pSource, bFailed,
                                 fRadius, nullptr);
        C::ComputeCourseByLength(m_pSource, vPoints[u], OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                 3.0f, 0.5f, 100, vCourses1[u], 1.0f, fCourseMean, nullptr, 0);
        vInside1[u] = C::InsideClearance(vPoints[u], 1.25f, vCourse) ? 1 : 0;
        OrlLine cLine;
        OrlMatrix3 matBasis(true);
        C::ComputeMappingBasis(vPoints[u], 1.25f, vCourse, cLine, vV1[u], matBasis, nullptr, nullptr);
    }
    for (std::size_t u = 0; u < vPoints.size(); ++u)
    {
        // Bits are compared and not values within a tolerance: a result that depended on thread
        // order or on shared scratch data could differ by so little that a tolerance would hide
        // it.
        EXPECT_EQ(std::memcmp(&vCentres[u], &vCentres1[u], sizeof(OrlVec3)), 0) << u;
        EXPECT_TRUE(SameBytes(vCourses[u], vCourses1[u])) << u;
        EXPECT_EQ(vInside[u], vInside1[u]) << u;
        EXPECT_EQ(std::memcmp(&vV[u], &vV1[u], sizeof(float)), 0) << u;
    }
}

// --- Refinement -----------------------------------------------------------------------------------------

TEST_F(ConversionCourses, RelaxingMovesInnerSamplesHalfwayToTheirNeighboursMiddle)
{
    SampleVector vStraight = Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f),
                                     OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 3.0f)});
    // Evenly spaced samples on a line already lie at the middle of their neighbours, so even five
    // passes leave them exactly where they were.
    C::RelaxSamples(vStraight, 5, false);
    for (std::size_t i = 0; i < vStraight.size(); ++i)
    {
        EXPECT_EQ(vStraight[i].m_vPos, OrlVec3(0.0f, 0.0f, static_cast<float>(i)));
    }
    SampleVector vZigZag =
        Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(4.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 2.0f)});
    C::RelaxSamples(vZigZag, 1, false);
    // The middle of the neighbours is (0, 0, 1). Half the way there takes x from 4 to 2, and the
    // next pass takes it from 2 to 1; the end samples stay put.
    EXPECT_EQ(vZigZag[1].m_vPos, OrlVec3(2.0f, 0.0f, 1.0f));
    C::RelaxSamples(vZigZag, 1, false);
    EXPECT_EQ(vZigZag[1].m_vPos, OrlVec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(vZigZag[0].m_vPos, OrlVec3(0.0f, 0.0f, 0.0f));
    // Re-oriented toward the moved sample.
    OrlVec3 vecToMiddle(1.0f, 0.0f, 1.0f);
    vecToMiddle.Normalize();
    EXPECT_NEAR(vZigZag[0].m_vDir.Dot(vecToMiddle), 1.0f, 1e-6f);

    // Two samples are not even re-oriented.
    SampleVector vTwo(2);
    vTwo[1].m_vPos = OrlVec3(1.0f, 0.0f, 0.0f);
    C::RelaxSamples(vTwo, 3, false);
    // With no inner sample to move, the call returns before orienting, which leaves the heading at
    // zero.
    EXPECT_EQ(vTwo[0].m_vDir, OrlVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(ConversionCourses, OrientingKeepsTheFirstSampleWhenAskedAndLeavesOneSampleAlone)
{
    SampleVector vSamples =
        Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 1.0f), OrlVec3(0.0f, 1.0f, 3.0f)});
    C::SSample sFirst = vSamples[0];
    // The first sample gets a heading, basis and plane that do not fit its neighbours, so any
    // attempt to re-orient it would show below.
    sFirst.m_vDir = OrlVec3(1.0f, 0.0f, 0.0f);
    sFirst.m_cBasis.RotateY(90.0f);
    sFirst.m_cPlane = OrlPlane(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    vSamples[0] = sFirst;
    C::OrientSamples(vSamples, true);
    EXPECT_EQ(vSamples[0].m_vDir, sFirst.m_vDir);
    EXPECT_EQ(std::memcmp(&vSamples[0].m_cBasis, &sFirst.m_cBasis, sizeof(OrlMatrix3)), 0);
    EXPECT_EQ(vSamples[0].m_cPlane.a, 1.0f);
    EXPECT_EQ(vSamples[2].m_vDir, OrlVec3(0.0f, 0.0f, 1.0f));
    // The lengths are still measured when the first sample is kept: sqrt(1 + 1) for the first
    // segment plus 2 for the second, about 3.414.
    EXPECT_NEAR(vSamples[2].m_fLength, std::sqrt(2.0f) + 2.0f, 1e-5f);

    SampleVector vOne(1);
    vOne[0].m_fLength = 5.0f;
    C::OrientSamples(vOne, false);
    // The length of 5 is made up, so finding it unchanged shows that a single sample is not
    // measured either.
    EXPECT_EQ(vOne[0].m_fLength, 5.0f);
    EXPECT_EQ(vOne[0].m_vDir, OrlVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(ConversionCourses, CoincidentSamplesKeepTheirPercents)
{
    SampleVector vSamples(3);
    for (C::SSample& s : vSamples)
    {
        s.m_vPos = OrlVec3(1.0f, 2.0f, 3.0f);
        s.m_fPercent = 0.7f;
    }
    C::ComputeSamplesLengths(vSamples);
    // The total length is 0, so there is nothing to divide by. The first percent is set to 0
    // regardless, while the others keep the 0.7 they came with instead of turning into NaN.
    EXPECT_EQ(vSamples[0].m_fPercent, 0.0f);
    EXPECT_EQ(vSamples[1].m_fPercent, 0.7f);
    EXPECT_EQ(vSamples[2].m_fPercent, 0.7f);
    EXPECT_EQ(vSamples[2].m_fLength, 0.0f);
}

TEST_F(ConversionCourses, CullingFollowsTheExtraPointsCurve)
{
    const SampleVector vCourse =
        Course({OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 3.0f),
                OrlVec3(0.0f, 0.0f, 4.0f), OrlVec3(0.0f, 0.0f, 5.0f)});
    // The curve has to be shaped before each culling, since the node reads it to decide how many
    // samples to keep.
    ShapeProfile(C::REC_EXTRA_POINTS, OrlBezierSpline::PRESET_MAX);
    SampleVector vKept = vCourse;
    m_pNode->CullSamples(vKept);
    EXPECT_EQ(vKept.size(), 5u);
    ShapeProfile(C::REC_EXTRA_POINTS, OrlBezierSpline::PRESET_MIN);
    SampleVector vCulled = vCourse;
    m_pNode->CullSamples(vCulled);
    // Even with the curve at its minimum the first and last samples stay, so the culled course
    // still spans the whole way.
    ASSERT_EQ(vCulled.size(), 2u);
    EXPECT_EQ(vCulled[0].m_vPos, vCourse.front().m_vPos);
    EXPECT_EQ(vCulled[1].m_vPos, vCourse.back().m_vPos);
}

TEST_F(ConversionCourses, SplittingCentresANewSampleInTheLongestSegment)
{
    // The segments measure 1, about 6.01 and about 1.04, so the middle one is split. Sample 2 is
    // off the axis, which puts the split point at x = 0.147 before centring and makes the centring
    // visible.
    SampleVector vSamples = Course({OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 2.0f),
                                    OrlVec3(0.3f, 0.0f, 8.0f), OrlVec3(0.0f, 0.0f, 9.0f)});
    m_pNode->SplitLongestSample(vSamples);
    ASSERT_EQ(vSamples.size(), 5u);
    // Between samples 1 and 2, 0.49 of the way, centred onto the axis.
    EXPECT_NEAR(vSamples[2].m_vPos.z, 2.0f + 0.49f * 6.0f, 2e-2f);
    EXPECT_NEAR(DistanceFromZAxis(vSamples[2].m_vPos), 0.0f, 1e-3f);
    EXPECT_NEAR(vSamples[2].m_fRadius, 1.0f, 2e-3f);
    EXPECT_GT(vSamples[2].m_fLength, vSamples[1].m_fLength);
    // The old sample 2 has moved up to index 3. Lengths on both sides of the new sample have to be
    // in order, so they are measured again after the insertion.
    EXPECT_LT(vSamples[2].m_fLength, vSamples[3].m_fLength);

    // Samples of one length have no segment to split.
    SampleVector vFlat(3);
    m_pNode->SplitLongestSample(vFlat);
    EXPECT_EQ(vFlat.size(), 3u);
}

// --- Queries ----------------------------------------------------------------------------------------------

TEST_F(ConversionCourses, TheFarPlaneOfASlabIsInsideAndTheNearPlaneIsNot)
{
    const SampleVector vCourse =
        Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 4.0f)});
    // On sample 1's plane: segment 0's, at its far end.
    const OrlVec3 vecOnPlane(0.2f, 0.0f, 2.0f);
    OrlLine cLine;
    OrlMatrix3 matBasis(true);
    float fV = -9.0f;
    float fMin = 0.0f;
    float fMax = 0.0f;
    C::ComputeMappingBasis(vecOnPlane, 1.25f, vCourse, cLine, fV, matBasis, &fMin, &fMax);
    EXPECT_EQ(cLine.m_vecPoint1, vCourse[0].m_vPos);
    EXPECT_EQ(cLine.m_vecPoint2, vCourse[1].m_vPos);
    // The point is 2 along a course of length 4, so v is 0.5. The two radii below are the 0.5 and
    // 2 that Course gives its samples.
    EXPECT_FLOAT_EQ(fV, 0.5f);
    EXPECT_FLOAT_EQ(fMin, 0.5f);
    EXPECT_FLOAT_EQ(fMax, 2.0f);
    EXPECT_TRUE(C::InsideClearance(vecOnPlane, 1.25f, vCourse));
    // On the first sample's plane: in no slab.
    EXPECT_FALSE(C::InsideClearance(OrlVec3(0.2f, 0.0f, 0.0f), 1.25f, vCourse));
    // Far from the axis: not within the clearance.
    EXPECT_FALSE(C::InsideClearance(OrlVec3(2.0f, 0.0f, 1.0f), 1.25f, vCourse));
    EXPECT_FALSE(C::InsideClearance(OrlVec3(0.0f, 0.0f, 1.0f), 1.25f, SampleVector(1)));
}

TEST_F(ConversionCourses, PointsBeyondTheEndsMapInCourseLengths)
{
    const SampleVector vCourse =
        Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 4.0f)});
    OrlLine cLine;
    OrlMatrix3 matBasis(true);
    float fV = 0.0f;
    C::ComputeMappingBasis(OrlVec3(0.0f, 0.0f, 6.0f), 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
    // The point is 2 past the end of a course 4 long, so v is 1 + 2 / 4 = 1.5. Below the start, at
    // z = -1, it is -1 / 4 = -0.25. The line returned is the last or the first segment, so the
    // mapping simply continues beyond the ends.
    EXPECT_FLOAT_EQ(fV, 1.5f);
    EXPECT_EQ(cLine.m_vecPoint1, vCourse[1].m_vPos);
    C::ComputeMappingBasis(OrlVec3(0.0f, 0.0f, -1.0f), 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
    EXPECT_FLOAT_EQ(fV, -0.25f);
    EXPECT_EQ(cLine.m_vecPoint2, vCourse[1].m_vPos);
    // The course's middle on its axis: the percent there.
    C::ComputeMappingBasis(OrlVec3(0.0f, 0.0f, 2.0f), 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
    EXPECT_FLOAT_EQ(fV, 0.5f);
    // Fewer than two samples: v is 1 and nothing else changes.
    OrlLine cUntouched(OrlVec3(7.0f, 7.0f, 7.0f), OrlVec3(8.0f, 8.0f, 8.0f));
    // The line is given odd points beforehand to show that it is not written. Callers therefore
    // have to set the line and the basis themselves before a call with so short a course.
    C::ComputeMappingBasis(OrlVec3(0.0f, 0.0f, 2.0f), 1.25f, SampleVector(1), cUntouched, fV, matBasis,
                           nullptr, nullptr);
    EXPECT_EQ(fV, 1.0f);
    EXPECT_EQ(cUntouched.m_vecPoint1, OrlVec3(7.0f, 7.0f, 7.0f));
}

TEST_F(ConversionCourses, APointInTheSpanNearNoSegmentMapsToItsNearestSegment)
{
    const SampleVector vCourse =
        Course({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 4.0f)});
    OrlLine cLine;
    OrlMatrix3 matBasis(true);
    float fV = 0.0f;
    float fMin = 0.0f;
    // At x = 9 the point is far outside the clearance of 1.25, yet its height of 3 falls between
    // samples 1 and 2. It gets their line, and v = 3 / 4 = 0.75 from the height alone.
    C::ComputeMappingBasis(OrlVec3(9.0f, 0.0f, 3.0f), 1.25f, vCourse, cLine, fV, matBasis, &fMin, nullptr);
    EXPECT_EQ(cLine.m_vecPoint1, vCourse[1].m_vPos);
    EXPECT_EQ(cLine.m_vecPoint2, vCourse[2].m_vPos);
    // A line of some length, which the skins divide by.
    EXPECT_GT((cLine.m_vecPoint2 - cLine.m_vecPoint1).Length(), 0.0f);
    EXPECT_FLOAT_EQ(fV, 0.75f);
    EXPECT_FLOAT_EQ(fMin, 0.5f);
}

TEST_F(ConversionCourses, CoincidentSamplesAndACourseOfNoLengthMapWithoutDividingByZero)
{
    // All samples share one point, so every segment and the whole course have length 0. The three
    // query points lie above, below and on the common plane, which covers the ways past each end
    // as well as the one between the planes.
    SampleVector vCourse(3);
    for (C::SSample& s : vCourse)
    {
        s.m_fRadius = 1.0f;
        s.m_vPos = OrlVec3(0.0f, 0.0f, 1.0f);
        s.m_cPlane = OrlPlane(OrlVec3(0.0f, 0.0f, 1.0f), s.m_vPos);
    }
    OrlLine cLine;
    OrlMatrix3 matBasis(true);
    for (const OrlVec3& p :
         {OrlVec3(0.0f, 0.0f, 3.0f), OrlVec3(0.0f, 0.0f, -3.0f), OrlVec3(0.0f, 0.0f, 1.0f)})
    {
        float fV = 0.0f;
        C::ComputeMappingBasis(p, 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
        EXPECT_TRUE(std::isfinite(fV)) << p.z;
    }
    // Two planes a sliver apart and a point between them.
    vCourse[1].m_cPlane = OrlPlane(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 1.0f));
    vCourse[0].m_cPlane = OrlPlane(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.5f));
    vCourse[1].m_fPercent = 0.5f;
    float fV = 0.0f;
    C::ComputeMappingBasis(OrlVec3(0.0f, 0.0f, 0.75f), 1.25f, vCourse, cLine, fV, matBasis, nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(fV));
}

TEST_F(ConversionCourses, DeviationWeightsAreSpreadOverATenthToOne)
{
    std::vector<float> vWeights;
    std::vector<std::vector<float>> vOne = {{1.0f, 3.0f}};
    // The mean of 1 and 3 is 2, and the row is overwritten with each value's distance from it, 1
    // and 1. A caller that still needs the original values has to keep a copy.
    m_pNode->MakeDeviations(vOne, vWeights);
    EXPECT_EQ(vWeights, std::vector<float>{0.5f});
    EXPECT_EQ(vOne[0], (std::vector<float>{1.0f, 1.0f}));
    std::vector<std::vector<float>> vEqual = {{1.0f, 2.0f}, {1.0f, 2.0f}, {1.0f, 2.0f}};
    m_pNode->MakeDeviations(vEqual, vWeights);
    // Rows that deviate equally leave no range to spread the weights over, so each gets the middle
    // value 0.5. A single row is treated the same way.
    EXPECT_EQ(vWeights, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    std::vector<std::vector<float>> vRows = {{2.0f, 2.0f}, {5.0f, 5.0f}, {0.0f, 2.0f}, {}};
    m_pNode->MakeDeviations(vRows, vWeights);
    ASSERT_EQ(vWeights.size(), 4u);
    // Rows: 0, 0, 1, 0 (the empty row); cubed the same; smoothed 0, 1/3, 1/3, 1/2.
    EXPECT_NEAR(vWeights[0], 0.1f, 1e-6f);
    // The largest smoothed value, 1/2, is scaled to 1, which turns 1/3 into 2/3, and then the
    // range 0 to 1 is mapped to 0.1 to 1: 2/3 * 0.9 + 0.1 = 0.7. The last row gets the top weight
    // although it is empty, because at the end the average takes in only two rows, (1 + 0) / 2.
    EXPECT_NEAR(vWeights[1], 2.0f / 3.0f * 0.9f + 0.1f, 1e-6f);
    EXPECT_NEAR(vWeights[2], 2.0f / 3.0f * 0.9f + 0.1f, 1e-6f);
    EXPECT_NEAR(vWeights[3], 1.0f, 1e-6f);
    std::vector<std::vector<float>> vNone;
    m_pNode->MakeDeviations(vNone, vWeights);
    // The four weights of the previous call must be gone: the output always matches the number of
    // rows, even when there are none.
    EXPECT_TRUE(vWeights.empty());
}
