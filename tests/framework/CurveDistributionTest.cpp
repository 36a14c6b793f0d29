/*
 * Checks how a curve spreads positions between 0 and 1 so that equal shares of the area under it
 * lie between neighbours. Two variants are compared throughout, a plain one and a high-quality one
 * that interpolates inside the curve's cells; either can add a second curve or invert. Results are
 * cached in the curve, so many tests ask, edit and ask again to catch outdated answers. The rest
 * covers single quantiles, distributions reshaped by a power, random points below the curve, first
 * crossings, use from many threads and control points that are not numbers.
 */
#include "framework/OrlBezierSpline.h"

#include "framework/CRandom.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{
using EPreset = OrlBezierSpline::EPreset;

OrlBezierSpline Preset(EPreset ePreset)
{
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(ePreset);
    return cCurve;
}

// 0 up to x = 0.5, then 1.
OrlBezierSpline Step()
{
    OrlBezierSpline cCurve;
    // The rise takes 0.0001 in x, a tenth of one of the curve's 1000 cells, so the curve acts as a
    // jump.
    for (const OrlVec2& vecPoint : {OrlVec2(0, 0), OrlVec2(0.5f, 0), OrlVec2(0.5001f, 1), OrlVec2(1, 1)})
        cCurve.AddControlPoint(vecPoint, OrlVec2(1, 0), 0.0f);
    return cCurve;
}

std::vector<float> Distribution(OrlBezierSpline& cCurve, unsigned int uiCount,
                                OrlBezierSpline* pOther = nullptr, bool bInvert = false)
{
    // The vector starts with a value no distribution can contain, so a result added to the old
    // content instead of replacing it would be noticed.
    std::vector<float> vOut = {42.0f};
    cCurve.ComputeDistribution(uiCount, vOut, pOther, bInvert);
    return vOut;
}

std::vector<float> HighQuality(OrlBezierSpline& cCurve, unsigned int uiCount,
                               OrlBezierSpline* pOther = nullptr, bool bInvert = false)
{
    // Filled beforehand for the same reason as in Distribution.
    std::vector<float> vOut = {42.0f};
    cCurve.ComputeDistributionHighQuality(uiCount, vOut, pOther, bInvert);
    return vOut;
}

// A fresh curve of the same shape: no cache, nothing computed yet.
std::vector<float> FreshDistribution(const OrlBezierSpline& cCurve, unsigned int uiCount)
{
    OrlBezierSpline cCopy = cCurve;
    return Distribution(cCopy, uiCount);
}

void ExpectAllNear(const std::vector<float>& vExpected, const std::vector<float>& vActual, float fTolerance)
{
    // Equal sizes make the indexing below valid. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    ASSERT_EQ(vExpected.size(), vActual.size());
    for (size_t i = 0; i < vExpected.size(); ++i)
        EXPECT_NEAR(vExpected[i], vActual[i], fTolerance) << "position " << i;
}

void ExpectIncreasingFromZeroToOne(const std::vector<float>& vPositions)
{
    ASSERT_GE(vPositions.size(), 2u);
    EXPECT_EQ(0.0f, vPositions.front());
    EXPECT_EQ(1.0f, vPositions.back());
    // Looks for the first neighbours where the left is greater than or equal to the right, so a
    // repeated position fails as well as a falling one.
    EXPECT_TRUE(std::adjacent_find(vPositions.begin(), vPositions.end(), std::greater_equal<float>()) ==
                vPositions.end());
}

TEST(CurveDistributionTest, CountsBelowTwoGiveTheFixedResults)
{
    for (unsigned int uiCount : {0u, 1u})
    {
        OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
        EXPECT_EQ((std::vector<float>{0, 1}), Distribution(cCurve, uiCount)) << uiCount;
        // The two variants differ here: the plain one gives both ends, the high-quality one gives
        // zero twice.
        EXPECT_EQ((std::vector<float>{0, 0}), HighQuality(cCurve, uiCount)) << uiCount;
    }
}

TEST(CurveDistributionTest, MinCurveGivesTheEndsWhateverTheCount)
{
    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    // This curve is zero everywhere, so there is no area to share out and the count has no
    // influence, not even at 100000.
    for (unsigned int uiCount : {2u, 10u, 1000u, 100000u})
    {
        EXPECT_EQ((std::vector<float>{0, 1}), Distribution(cMin, uiCount)) << uiCount;
        EXPECT_EQ((std::vector<float>{0, 0}), HighQuality(cMin, uiCount)) << uiCount;
    }
}

TEST(CurveDistributionTest, PositionsFollowTheAreaUnderARisingDiagonal)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    constexpr unsigned int kCount = 50;
    const std::vector<float> vPositions = Distribution(cCurve, kCount);
    ExpectIncreasingFromZeroToOne(vPositions);
    // Both ends are included, so 50 shares have 51 borders. At k = 25 the expected position is
    // sqrt(25 / 50), about 0.707.
    EXPECT_EQ(kCount + 1, vPositions.size());
    // Under y = x the area up to p is p^2 / 2: the k-th position lies near sqrt(k / count).
    for (size_t k = 1; k + 1 < vPositions.size(); ++k)
        EXPECT_NEAR(std::sqrt(static_cast<float>(k) / kCount), vPositions[k], 0.01f) << k;
}

TEST(CurveDistributionTest, FlatStretchesStillReceiveAFewPositions)
{
    OrlBezierSpline cStep = Step();
    // The flat half weighs 500 * 0.01 = 5 and the other half 500, together 505. Divided by 500
    // shares, a step is 1.01, so about five steps fit into the flat half.
    const std::vector<float> vPositions = Distribution(cStep, 500);
    ExpectIncreasingFromZeroToOne(vPositions);
    // Counting starts at the second position, because the first is fixed at 0 whatever the curve.
    const auto nInFirstHalf =
        std::count_if(vPositions.begin() + 1, vPositions.end(), [](float f) { return f < 0.5f; });
    // 500 cells of weight 0.01 against steps of about one: some five positions.
    EXPECT_GE(nInFirstHalf, 3);
    EXPECT_LE(nInFirstHalf, 7);
}

TEST(CurveDistributionTest, InvertedDistributionFollowsOneMinusTheCurve)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline cDecay = Preset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    const std::vector<float> vInverted = Distribution(cGrowth, 40, nullptr, true);
    const std::vector<float> vDecay = Distribution(cDecay, 40);
    // The values come from two different tables, one of them subtracted from 1, so they agree
    // closely but not bit for bit.
    ExpectAllNear(vDecay, vInverted, 0.003f);
}

TEST(CurveDistributionTest, SecondCurveValuesAreAdded)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    OrlBezierSpline cHalf = Preset(OrlBezierSpline::PRESET_HALF);
    // Adding zero changes nothing; inversion does not apply with a second curve.
    EXPECT_EQ(Distribution(cGrowth, 30), Distribution(cMin, 30, &cGrowth));
    // With a second curve the plain variant ignores the invert flag, so the answers are exactly
    // equal.
    EXPECT_EQ(Distribution(cMin, 30, &cGrowth), Distribution(cMin, 30, &cGrowth, true));
    // Max is Half plus Half.
    OrlBezierSpline cMax = Preset(OrlBezierSpline::PRESET_MAX);
    const std::vector<float> vMax = Distribution(cMax, 30);
    // The same object serves as the curve and as the second curve, which has to work too: 0.5 +
    // 0.5 gives the constant 1 of Max.
    const std::vector<float> vHalves = Distribution(cHalf, 30, &cHalf);
    ExpectAllNear(vMax, vHalves, 0.0011f);
}

TEST(CurveDistributionTest, HighQualityInterpolatesInsideCells)
{
    OrlBezierSpline cMax = Preset(OrlBezierSpline::PRESET_MAX);
    const std::vector<float> vPositions = HighQuality(cMax, 8);
    // Under a constant curve, 8 equal shares have borders at 0, 1/8, 2/8 and so on up to 1, nine
    // in all.
    ASSERT_EQ(9u, vPositions.size());
    for (size_t k = 0; k < vPositions.size(); ++k)
        EXPECT_NEAR(static_cast<float>(k) / 8.0f, vPositions[k], 0.002f) << k;

    // Nothing is placed where the curve is 0: the first position is where it starts to rise.
    OrlBezierSpline cStep = Step();
    const std::vector<float> vStep = HighQuality(cStep, 10);
    ASSERT_GE(vStep.size(), 2u);
    // Cells of zero height get no minimum weight in this variant, unlike in the plain one, so the
    // first position is not 0 but the place of the jump.
    EXPECT_NEAR(0.5f, vStep[0], 0.002f);
    EXPECT_EQ(1.0f, vStep.back());
    EXPECT_TRUE(std::is_sorted(vStep.begin(), vStep.end()));
}

TEST(CurveDistributionTest, HighQualityInvertsBothCurves)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    OrlBezierSpline cDecay = Preset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    OrlBezierSpline cMax = Preset(OrlBezierSpline::PRESET_MAX);
    // (1 - x) + (1 - 0) against (1 - x) + 1.
    const std::vector<float> vInverted = HighQuality(cGrowth, 20, &cMin, true);
    const std::vector<float> vExpected = HighQuality(cDecay, 20, &cMax);
    ExpectAllNear(vExpected, vInverted, 0.003f);
}

TEST(CurveDistributionTest, PlainAndHighQualityAnswersDoNotDependOnTheOrderOfRequests)
{
    // Two curves of the same shape are asked in opposite order, so an answer that depended on what
    // was computed before would differ between them.
    OrlBezierSpline cPlainFirst = Preset(OrlBezierSpline::PRESET_BELL);
    OrlBezierSpline cHighFirst = Preset(OrlBezierSpline::PRESET_BELL);
    const std::vector<float> vPlain = Distribution(cPlainFirst, 12);
    const std::vector<float> vHigh = HighQuality(cHighFirst, 12);
    // The variants have to differ for this curve; otherwise an answer taken from the other
    // variant's cache entry would go unnoticed.
    EXPECT_NE(vPlain, vHigh);
    EXPECT_EQ(vHigh, HighQuality(cPlainFirst, 12));
    EXPECT_EQ(vPlain, Distribution(cHighFirst, 12));
    // Asked again, each kind answers from its own cached entry.
    EXPECT_EQ(vPlain, Distribution(cPlainFirst, 12));
    EXPECT_EQ(vHigh, HighQuality(cPlainFirst, 12));
}

TEST(CurveDistributionTest, EditingTheCurveDropsItsCachedDistributions)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The result is not needed. The call fills the cache, so that an outdated answer exists for
    // the edits below to drop.
    Distribution(cCurve, 10);

    cCurve.SelectPreset(OrlBezierSpline::PRESET_BELL);
    EXPECT_EQ(FreshDistribution(cCurve, 10), Distribution(cCurve, 10));

    // The new point lies outside the unit square in both directions, which changes the curve's
    // range as well as its shape.
    cCurve.AddControlPoint(OrlVec2(1.5f, 3.0f), OrlVec2(1, 0), 0);
    EXPECT_EQ(FreshDistribution(cCurve, 10), Distribution(cCurve, 10));

    float fMin = 0, fMax = 1;
    cCurve.SelectPreset(OrlBezierSpline::PRESET_RESOLUTION_STANDARD);
    const std::vector<float> vBefore = Distribution(cCurve, 10);
    cCurve.Normalize(fMin, fMax);
    const std::vector<float> vAfter = Distribution(cCurve, 10);
    // Shows that normalizing does change the distribution, so the comparison with a fresh curve
    // means something.
    EXPECT_NE(vBefore, vAfter);
    EXPECT_EQ(FreshDistribution(cCurve, 10), vAfter);
}

TEST(CurveDistributionTest, AssignedCurveForgetsDistributionsOfItsOldPoints)
{
    OrlBezierSpline cTarget = Preset(OrlBezierSpline::PRESET_MAX);
    OrlBezierSpline cSource = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const std::vector<float> vOld = Distribution(cTarget, 10);
    // Both areas are fresh, so nothing but the emptied cache stops an old answer.
    const std::vector<float> vSource = Distribution(cSource, 10);
    cTarget = cSource;
    // The target already had an answer for 10 positions, and it asks for the same count again, so
    // a kept entry would be returned here.
    EXPECT_EQ(vSource, Distribution(cTarget, 10));
    // Had both curves given equal answers, the check above could not tell an old one from a new
    // one.
    EXPECT_NE(vOld, vSource);
}

TEST(CurveDistributionTest, DrawnChangesReachDistributions)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_MAX);
    cCurve.SetDrawingMode(true);
    const std::vector<float> vFlat = Distribution(cCurve, 10);
    // Draws zeros over the first half of the curve and leaves the second half at 1.
    for (int i = 0; i < 500; ++i)
        cCurve.SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f, 0.0f));
    const std::vector<float> vDrawn = Distribution(cCurve, 10);
    EXPECT_NE(vFlat, vDrawn);
    // The zero half weighs 500 * 0.01 = 5 and the other half 500, so each of 10 shares is 50.5.
    // The first share uses up the 5 and then 45.5 full cells, ending near 0.546.
    EXPECT_GT(vDrawn[1], 0.5f);
}

// The second curve of a cached request is remembered by its revision, never by its address.
TEST(CurveDistributionTest, NewSecondCurveAtAFreedAddressIsNotMistakenForTheOld)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    // Raw storage with the curve's alignment lets the test build two curves one after the other at
    // the same address.
    alignas(OrlBezierSpline) unsigned char acStorage[sizeof(OrlBezierSpline)];

    OrlBezierSpline* pOld = new (acStorage) OrlBezierSpline(Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH));
    const std::vector<float> vWithOld = Distribution(cCurve, 16, pOld);
    // An object made by placement new has to be destroyed by hand, and this must happen before the
    // storage is used again.
    pOld->~OrlBezierSpline();

    OrlBezierSpline* pNew = new (acStorage) OrlBezierSpline(Preset(OrlBezierSpline::PRESET_LINEAR_DECAY));
    // The test is meaningful only if the address really repeats, so it stops here otherwise.
    ASSERT_EQ(static_cast<void*>(pOld), static_cast<void*>(pNew));
    const std::vector<float> vWithNew = Distribution(cCurve, 16, pNew);
    OrlBezierSpline cHalf = Preset(OrlBezierSpline::PRESET_HALF);
    OrlBezierSpline cDecay = Preset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    // The expected answer comes from curves that have never seen the old second curve.
    EXPECT_EQ(Distribution(cHalf, 16, &cDecay), vWithNew);
    EXPECT_NE(vWithOld, vWithNew);
    pNew->~OrlBezierSpline();
}

TEST(CurveDistributionTest, EditedSecondCurveIsNotMistakenForItsOldShape)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const std::vector<float> vBefore = Distribution(cCurve, 16, &cOther);
    cOther.SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    // Someone else brings the edited curve's area up to date first.
    Distribution(cOther, 5);
    // The second curve was edited and its area has since been recomputed, so it no longer looks
    // out of date by itself. The cache has to notice that its shape is not the one it remembered.
    const std::vector<float> vAfter = Distribution(cCurve, 16, &cOther);
    OrlBezierSpline cHalf = Preset(OrlBezierSpline::PRESET_HALF);
    OrlBezierSpline cDecay = Preset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    EXPECT_EQ(Distribution(cHalf, 16, &cDecay), vAfter);
    EXPECT_NE(vBefore, vAfter);
}

TEST(CurveDistributionTest, ManyThreadsAskingAFreshCurveGetTheSerialAnswers)
{
    // At least four threads are requested even on a machine with fewer cores, so that requests can
    // overlap.
    const int nThreads = std::max(4, omp_get_max_threads());
    constexpr int kRequests = 512;
    // Counts run from 2 to 8, so 512 requests share few distinct keys and many threads ask for the
    // same one.
    const auto fnCount = [](int i) { return static_cast<unsigned int>(2 + i % 7); };
    OrlBezierSpline cReference = Preset(OrlBezierSpline::PRESET_FADE_IN_OUT);
    OrlBezierSpline cOtherReference = Preset(OrlBezierSpline::PRESET_EXP_GROWTH);
    std::vector<std::vector<float>> vExpected(kRequests);
    for (int i = 0; i < kRequests; ++i)
    {
        OrlBezierSpline* pOther = i % 3 == 0 ? &cOtherReference : nullptr;
        // Odd requests use the plain variant and even ones the high-quality one; every third adds
        // the second curve and every fifth inverts. This loop runs on one thread and provides the
        // reference.
        vExpected[static_cast<size_t>(i)] = i % 2 ? Distribution(cReference, fnCount(i), pOther, i % 5 == 0)
                                                  : HighQuality(cReference, fnCount(i), pOther, i % 5 == 0);
    }
    // Each round starts with new curves, because only the first requests to a curve find nothing
    // computed yet.
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_FADE_IN_OUT);
        OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_EXP_GROWTH);
        // The results are sized beforehand and each request writes its own element, so the threads
        // share nothing but the curves. The static schedule with chunks of one gives neighbouring
        // requests to different threads.
        std::vector<std::vector<float>> vActual(kRequests);
#pragma omp parallel for num_threads(nThreads) schedule(static, 1)
        for (int i = 0; i < kRequests; ++i)
        {
            OrlBezierSpline* pOther = i % 3 == 0 ? &cOther : nullptr;
            vActual[static_cast<size_t>(i)] = i % 2 ? Distribution(cCurve, fnCount(i), pOther, i % 5 == 0)
                                                    : HighQuality(cCurve, fnCount(i), pOther, i % 5 == 0);
        }
        // Comparison waits until the parallel loop is over, because a failing ASSERT returns from
        // the function and OpenMP forbids leaving a parallel region that way.
        for (int i = 0; i < kRequests; ++i)
            ASSERT_EQ(vExpected[static_cast<size_t>(i)], vActual[static_cast<size_t>(i)])
                << "round " << nRound << ", request " << i;
    }
}

TEST(CurveDistributionTest, ImmediateGivesTheAreaQuantile)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // Half the area under y = x lies left of p where p^2 = 0.5, so p is about 0.707; a quarter of
    // it gives 0.5.
    EXPECT_NEAR(std::sqrt(0.5f), cGrowth.ComputeDistributionImmediate(0.5f), 0.003f);
    EXPECT_NEAR(0.5f, cGrowth.ComputeDistributionImmediate(0.25f), 0.003f);
    // Shares at or below 0 give 0 and shares at or above 1 give 1, both exactly. NaN counts as 0.
    EXPECT_EQ(0.0f, cGrowth.ComputeDistributionImmediate(0.0f));
    EXPECT_EQ(0.0f, cGrowth.ComputeDistributionImmediate(-2.0f));
    EXPECT_EQ(1.0f, cGrowth.ComputeDistributionImmediate(1.0f));
    EXPECT_EQ(1.0f, cGrowth.ComputeDistributionImmediate(5.0f));
    EXPECT_EQ(0.0f, cGrowth.ComputeDistributionImmediate(std::numeric_limits<float>::quiet_NaN()));

    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    // With no area there is no quantile, and the answer is 0.
    EXPECT_EQ(0.0f, cMin.ComputeDistributionImmediate(0.5f));
    // Adding a rising diagonal to nothing gives the diagonal's quantile.
    EXPECT_NEAR(std::sqrt(0.5f), cMin.ComputeDistributionImmediate(0.5f, &cGrowth), 0.003f);
}

TEST(CurveDistributionTest, PowerReshapesAScratchCopy)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const std::vector<float> vPlain = Distribution(cGrowth, 30);
    // Works on a copy because raising to a power rewrites the values of the curve it is called on.
    OrlBezierSpline cScratch = cGrowth;
    std::vector<float> vSquared;
    cScratch.ComputeCustomDistributionWithPow(30, vSquared, 2.0f);
    // This method returns exactly the 30 positions asked for, while the plain distribution returns
    // one more than its count.
    ASSERT_EQ(30u, vSquared.size());
    EXPECT_EQ(0.0f, vSquared.front());
    EXPECT_TRUE(std::is_sorted(vSquared.begin(), vSquared.end()));
    // Under y = x^2 the area up to p grows as p^3: the positions move right.
    EXPECT_NEAR(std::cbrt(0.5f), vSquared[15], 0.01f);
    // Position 15 of 30 stands for half the area: about 0.794 under x^2 against about 0.707 under
    // x.
    EXPECT_GT(vSquared[15], vPlain[15]);
    // The copy itself now evaluates to 0.5^2 = 0.25.
    EXPECT_NEAR(0.25f, cScratch.Evaluate(0.5f), 0.002f);
    // The original is untouched, and the scratch copy's later distributions follow its new table.
    EXPECT_EQ(vPlain, Distribution(cGrowth, 30));
    EXPECT_NEAR(std::cbrt(0.5f), Distribution(cScratch, 30)[15], 0.01f);

    // Nothing under the curve: the fixed 0 and then 1.
    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    cMin.ComputeCustomDistributionWithPow(4, vSquared, 2.0f);
    EXPECT_EQ((std::vector<float>{0, 1, 1, 1}), vSquared);
}

// Exactly the count asked for, whatever the power: low weights (each cell counts at least 0.01), values
// below zero raised to a fractional power (not a number), and more positions than the table has cells.
TEST(CurveDistributionTest, PowerGivesExactlyTheCountAsked)
{
    // A curve that dips to about -0.1 in the middle. Raised to the power 2.5, those values are not
    // numbers.
    OrlBezierSpline cDip;
    for (const OrlVec2& vecPoint : {OrlVec2(0, 1), OrlVec2(0.5f, -0.1f), OrlVec2(1, 1)})
        cDip.AddControlPoint(vecPoint, OrlVec2(0, 0), 0.0f);
    const struct
    {
        const char* szCurve;
        OrlBezierSpline cCurve;
    } asCurves[] = {
        {"linear growth", Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH)},
        {"dip below zero", cDip},
    };
    for (const auto& sCurve : asCurves)
    {
        for (float fPower : {1.0f, 2.5f, 10.0f, 40.0f})
        {
            // The counts include the empty result, a single position and 5000, five times the
            // number of cells.
            for (unsigned int uiCount : {0u, 1u, 2u, 7u, 30u, 999u, 5000u})
            {
                // Every combination needs a new copy, since an earlier power would otherwise still
                // be in the curve's values.
                OrlBezierSpline cScratch = sCurve.cCurve;
                std::vector<float> vOut = {42.0f};
                cScratch.ComputeCustomDistributionWithPow(uiCount, vOut, fPower);
                const std::string strCase = std::string(sCurve.szCurve) + " power " + std::to_string(fPower) +
                                            " count " + std::to_string(uiCount);
                ASSERT_EQ(uiCount, vOut.size()) << strCase;
                // An empty vector has no first or last element to look at.
                if (uiCount == 0)
                    continue;
                EXPECT_EQ(0.0f, vOut.front()) << strCase;
                EXPECT_TRUE(std::is_sorted(vOut.begin(), vOut.end())) << strCase;
                EXPECT_LE(vOut.back(), 1.0f) << strCase;
            }
        }
    }
}

TEST(CurveDistributionTest, RandomPointsLieUnderTheCurveAndFollowItsArea)
{
    OrlBezierSpline cGrowth = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // A fixed seed keeps the sampled mean the same on every run, so the tolerance below cannot
    // fail by chance.
    CRandom cRandom(1234);
    double dSumX = 0.0;
    constexpr int kPoints = 2000;
    for (int i = 0; i < kPoints; ++i)
    {
        OrlVec2 vecPoint;
        // Checked with ASSERT because a refusal leaves the point unwritten, and the lines below
        // read it.
        ASSERT_TRUE(cGrowth.ComputeRandomPointBelowCurve(cRandom, vecPoint));
        ASSERT_GE(vecPoint.y, 0.0f);
        // The small allowance covers the difference between the point's height in its cell and the
        // value evaluated at its x.
        ASSERT_LE(vecPoint.y, cGrowth.Evaluate(vecPoint.x) + 0.002f);
        dSumX += vecPoint.x;
    }
    // Density proportional to x: mean 2/3.
    EXPECT_NEAR(2.0 / 3.0, dSumX / kPoints, 0.02);

    // Equal seeds give equal points.
    CRandom cFirst(77), cSecond(77);
    OrlVec2 vecFirst, vecSecond;
    cGrowth.ComputeRandomPointBelowCurve(cFirst, vecFirst);
    cGrowth.ComputeRandomPointBelowCurve(cSecond, vecSecond);
    EXPECT_EQ(vecFirst, vecSecond);
}

TEST(CurveDistributionTest, RandomPointTakesOneDrawOrNone)
{
    OrlBezierSpline cMin = Preset(OrlBezierSpline::PRESET_MIN);
    OrlBezierSpline cMax = Preset(OrlBezierSpline::PRESET_MAX);
    CRandom cRandom(5);
    // A twin generator with the same seed. As long as both have made the same number of draws,
    // their next values agree.
    CRandom cUntouched(5);
    OrlVec2 vecPoint(7, 7);
    EXPECT_FALSE(cMin.ComputeRandomPointBelowCurve(cRandom, vecPoint));
    // A refused request leaves the caller's point as it was.
    EXPECT_EQ(OrlVec2(7, 7), vecPoint);
    // The twin has drawn nothing so far, so equal values show that the refusal used up no draw.
    EXPECT_EQ(cUntouched.GetNext(), cRandom.GetNext());

    CRandom cOnce(5);
    CRandom cDrawnOnce(5);
    const float fDraw = cDrawnOnce.GetNext();
    ASSERT_TRUE(cMax.ComputeRandomPointBelowCurve(cOnce, vecPoint));
    // Both generators have now made one draw, so agreement here means the point cost exactly one.
    EXPECT_EQ(cDrawnOnce.GetNext(), cOnce.GetNext());
    // Under Max every cell weighs 1: the draw picks cell trunc(1000 d) and the height left in it.
    const float fArea = 1000.0f * fDraw;
    EXPECT_NEAR(std::floor(fArea) / 1000.0f, vecPoint.x, 0.0011f);
    EXPECT_GE(vecPoint.y, 0.0f);
    EXPECT_LE(vecPoint.y, 1.0f);
}

// A curve, an optional second curve added to it, the value to search for, and the expected x.
struct CrossingCase : dvtest::NamedCase
{
    EPreset ePreset;
    EPreset eOther; // PRESET_CUSTOM for none
    float fY;
    float fExpected;
};

class FindCrossingTest : public ::testing::TestWithParam<CrossingCase>
{
};

TEST_P(FindCrossingTest, FindsTheFirstRiseAboveTheValue)
{
    const CrossingCase& param = GetParam();
    OrlBezierSpline cCurve = Preset(param.ePreset);
    OrlBezierSpline cOther = Preset(param.eOther);
    // PRESET_CUSTOM marks a case without a second curve and is turned into a null pointer.
    OrlBezierSpline* pOther = param.eOther == OrlBezierSpline::PRESET_CUSTOM ? nullptr : &cOther;
    EXPECT_NEAR(param.fExpected, cCurve.FindCrossing(param.fY, pOther), 1e-4f);
}

// A curve that never rises above the value gives the value itself back: 0.25 on Min gives 0.25.
// Above is strict, so Max searched for 1, and the falling line that starts at 1, also count as
// never above. With a second curve the sum is searched: 0.5 + x passes 0.9 at x = 0.4.
INSTANTIATE_TEST_SUITE_P(
    CurveDistribution, FindCrossingTest,
    ::testing::Values(
        CrossingCase{
            {"MaxNeverAboveOne"}, OrlBezierSpline::PRESET_MAX, OrlBezierSpline::PRESET_CUSTOM, 1.0f, 1.0f},
        CrossingCase{
            {"MaxAboveAtOnce"}, OrlBezierSpline::PRESET_MAX, OrlBezierSpline::PRESET_CUSTOM, 0.5f, 0.0f},
        CrossingCase{{"MinNeverAboveAQuarter"},
                     OrlBezierSpline::PRESET_MIN,
                     OrlBezierSpline::PRESET_CUSTOM,
                     0.25f,
                     0.25f},
        CrossingCase{
            {"Diagonal"}, OrlBezierSpline::PRESET_LINEAR_GROWTH, OrlBezierSpline::PRESET_CUSTOM, 0.3f, 0.3f},
        CrossingCase{{"DiagonalOnZero"},
                     OrlBezierSpline::PRESET_MIN,
                     OrlBezierSpline::PRESET_LINEAR_GROWTH,
                     0.7f,
                     0.7f},
        CrossingCase{{"DiagonalOnHalf"},
                     OrlBezierSpline::PRESET_HALF,
                     OrlBezierSpline::PRESET_LINEAR_GROWTH,
                     0.9f,
                     0.4f},
        CrossingCase{{"FallingNeverAboveOne"},
                     OrlBezierSpline::PRESET_LINEAR_DECAY,
                     OrlBezierSpline::PRESET_CUSTOM,
                     1.0f,
                     1.0f}),
    dvtest::CaseName());

TEST(CurveDistributionTest, NaNControlPointsGiveBoundedResults)
{
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0, 0), OrlVec2(1, 0), 0);
    // One NaN between two ordinary points spoils the curve on both sides of it, so no particular
    // positions are expected, only results between 0 and 1.
    cCurve.AddControlPoint(OrlVec2(0.5f, std::nanf("")), OrlVec2(1, 0), 0);
    cCurve.AddControlPoint(OrlVec2(1, 1), OrlVec2(1, 0), 0);
    for (const std::vector<float>& vPositions : {Distribution(cCurve, 20), HighQuality(cCurve, 20)})
    {
        ASSERT_GE(vPositions.size(), 2u);
        // Comparisons with NaN are false, so this condition rejects NaN along with values out of
        // range.
        for (float f : vPositions)
            EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
    }
    const float fQuantile = cCurve.ComputeDistributionImmediate(0.5f);
    EXPECT_TRUE(fQuantile >= 0.0f && fQuantile <= 1.0f);
    CRandom cRandom(3);
    OrlVec2 vecPoint;
    // Neither the answer nor the point is examined; the call only has to come back.
    cCurve.ComputeRandomPointBelowCurve(cRandom, vecPoint);
}
} // namespace
