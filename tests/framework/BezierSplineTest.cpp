/*
 * Fixes the behaviour of OrlBezierSpline, in which control points with a direction and a length
 * give a Bezier polygon, and the first evaluation turns that into either a recognised simple shape
 * or a table of 1000 entries. Because that state is built on demand, the order of calls and checks
 * matters in many tests: staleness is checked before an evaluation, the short-cut after it. Edits
 * give the curve a new revision, and drawing mode makes the table itself the curve. The functions
 * that read many values are held to Evaluate bit for bit, and evaluation by several threads is
 * compared with serial results.
 */
#include "framework/OrlBezierSpline.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using EPreset = OrlBezierSpline::EPreset;

// For values that went through a few float operations. Where a result must be exact the tests use
// EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;
// 1/999 as a float: the distance at which Evaluate reads neighbouring table entries, since 1000
// entries have 999 cells between them.
constexpr float kCellWidth = 0.001001001f;

// Gives a curve that has not been evaluated yet, so its table is still stale and no short-cut has
// been recognised.
OrlBezierSpline Preset(EPreset ePreset)
{
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(ePreset);
    return cCurve;
}

// A curve through the given points with flat zero-length handles.
OrlBezierSpline Polyline(const std::vector<OrlVec2>& vPoints)
{
    // Handles of length zero sit on their points, so each segment is a straight line, although the
    // parameter does not run along it at an even speed.
    OrlBezierSpline cCurve;
    for (const OrlVec2& vecPoint : vPoints)
        cCurve.AddControlPoint(vecPoint, OrlVec2(1, 0), 0.0f);
    return cCurve;
}

// Values at nCount positions from 0 to 1 inclusive; 21 gives steps of 0.05. nCount must be at
// least 2, as the positions divide by nCount - 1. The curve is not const because evaluating may
// build its table.
std::vector<float> Samples(OrlBezierSpline& cCurve, int nCount)
{
    std::vector<float> vValues;
    for (int i = 0; i < nCount; ++i)
        vValues.push_back(cCurve.Evaluate(static_cast<float>(i) / static_cast<float>(nCount - 1)));
    return vValues;
}

// One preset with the values expected at x = 0, 0.5 and 1. The base holds the name that CaseName
// puts into the test's name, which is why each case starts with a nested brace.
struct PresetCase : dvtest::NamedCase
{
    EPreset ePreset;
    const char* szDisplayName;
    size_t nPoints;
    float fStart, fMiddle, fEnd;
    // The recognised shape after the first evaluation, 0 for a table curve.
    int eShortCut;
};

class PresetTest : public ::testing::TestWithParam<PresetCase>
{
};

// The checks follow the life of a new curve: points and polygon exist at once, the table is stale
// until the first Evaluate, and only after that can the short-cut and the table size be read.
TEST_P(PresetTest, HasItsNameShapeAndEndpoints)
{
    const PresetCase& param = GetParam();
    OrlBezierSpline cCurve = Preset(param.ePreset);
    EXPECT_EQ(param.szDisplayName, OrlBezierSpline::PresetName(param.ePreset));
    ASSERT_EQ(param.nPoints, cCurve.GetControlPoints().size());
    // Each control point is in the polygon itself, with two handles between neighbours, so n
    // points give 3n - 2 entries: 2 points give 4 and 3 points give 7.
    EXPECT_EQ(3 * param.nPoints - 2, cCurve.GetBezierPoints().size());
    EXPECT_EQ(0.0f, cCurve.GetControlPoints().front().m_vecPos.x);
    EXPECT_EQ(1.0f, cCurve.GetControlPoints().back().m_vecPos.x);
    // This must stay ahead of the first Evaluate, which makes the table current.
    EXPECT_TRUE(cCurve.IsTableStale());

    EXPECT_NEAR(param.fStart, cCurve.Evaluate(0.0f), kTolerance);
    // Entries 1/1000 apart are read as 1/999 apart: steep stretches show it most.
    EXPECT_NEAR(param.fMiddle, cCurve.Evaluate(0.5f), 4e-3f);
    EXPECT_NEAR(param.fEnd, cCurve.Evaluate(1.0f), kTolerance);
    EXPECT_EQ(param.eShortCut, cCurve.GetShortCut());
    EXPECT_FALSE(cCurve.IsTableStale());
    // A recognised shape keeps no table; every other curve has all of it.
    EXPECT_EQ(param.eShortCut != 0 ? 0u : 1000u, cCurve.GetEvenlySpacedPoints().size());
}

// Only Max, Min and the two linear presets are recognised as short-cuts. Half is just as flat but
// has none, so it is expected to fill a table; the last number of each case says which it is.
INSTANTIATE_TEST_SUITE_P(
    BezierSpline, PresetTest,
    ::testing::Values(
        PresetCase{{"Max"}, OrlBezierSpline::PRESET_MAX, "Max", 2, 1, 1, 1, OrlBezierSpline::PRESET_MAX},
        PresetCase{{"Min"}, OrlBezierSpline::PRESET_MIN, "Min", 2, 0, 0, 0, OrlBezierSpline::PRESET_MIN},
        PresetCase{{"Half"}, OrlBezierSpline::PRESET_HALF, "Half", 2, 0.5f, 0.5f, 0.5f, 0},
        PresetCase{{"LinearGrowth"},
                   OrlBezierSpline::PRESET_LINEAR_GROWTH,
                   "Linear growth",
                   2,
                   0,
                   0.5f,
                   1,
                   OrlBezierSpline::PRESET_LINEAR_GROWTH},
        PresetCase{{"LinearDecay"},
                   OrlBezierSpline::PRESET_LINEAR_DECAY,
                   "Linear decay",
                   2,
                   1,
                   0.5f,
                   0,
                   OrlBezierSpline::PRESET_LINEAR_DECAY},
        PresetCase{{"ExpGrowth"}, OrlBezierSpline::PRESET_EXP_GROWTH, "Exp growth", 2, 0, 0.1321f, 1, 0},
        PresetCase{{"ExpDecay"}, OrlBezierSpline::PRESET_EXP_DECAY, "Exp decay", 2, 1, 0.1852f, 0, 0},
        PresetCase{{"Rise"}, OrlBezierSpline::PRESET_RISE, "Rise", 2, 0, 0.25f, 0.5f, 0},
        PresetCase{{"Droop"}, OrlBezierSpline::PRESET_DROOP, "Droop", 2, 1, 0.75f, 0.5f, 0},
        PresetCase{{"Round"}, OrlBezierSpline::PRESET_ROUND, "Round", 3, 0, 1, 0, 0},
        PresetCase{{"Bell"}, OrlBezierSpline::PRESET_BELL, "Bell", 3, 0, 1, 0, 0},
        PresetCase{{"SCurve"}, OrlBezierSpline::PRESET_S_CURVE, "S-Curve", 2, 0, 0.5f, 1, 0},
        PresetCase{{"Conical"}, OrlBezierSpline::PRESET_CONICAL, "Conical", 3, 0, 0.7316f, 0, 0},
        PresetCase{{"FadeInOut"}, OrlBezierSpline::PRESET_FADE_IN_OUT, "Fade in/out", 4, 0, 1, 0, 0},
        PresetCase{
            {"SeasonBlossom"}, OrlBezierSpline::PRESET_SEASON_BLOSSOM, "Season - blossom", 4, 1, 0, 0, 0},
        PresetCase{{"SeasonSpring"}, OrlBezierSpline::PRESET_SEASON_SPRING, "Season - spring", 4, 1, 0, 0, 0},
        PresetCase{{"SeasonSummer"}, OrlBezierSpline::PRESET_SEASON_SUMMER, "Season - summer", 6, 0, 0, 0, 0},
        PresetCase{{"SeasonTransitionToAutumn"},
                   OrlBezierSpline::PRESET_SEASON_TRANSITION_TO_AUTUMN,
                   "Season - transition to autumn",
                   5,
                   0,
                   0,
                   0,
                   0},
        PresetCase{{"SeasonAutumn"}, OrlBezierSpline::PRESET_SEASON_AUTUMN, "Season - autumn", 6, 0, 0, 0, 0},
        PresetCase{{"SeasonDead"}, OrlBezierSpline::PRESET_SEASON_DEAD, "Season - dead", 3, 0, 0, 1, 0},
        PresetCase{{"ResolutionStandard"},
                   OrlBezierSpline::PRESET_RESOLUTION_STANDARD,
                   "Resolution - standard",
                   4,
                   1,
                   0.625f,
                   0.25f,
                   0},
        PresetCase{{"ResolutionAggressive"},
                   OrlBezierSpline::PRESET_RESOLUTION_AGGRESSIVE,
                   "Resolution - aggressive",
                   4,
                   1,
                   0.5f,
                   0,
                   0},
        PresetCase{{"ResolutionDraftKnockout"},
                   OrlBezierSpline::PRESET_RESOLUTION_DRAFT_KNOCKOUT,
                   "Resolution - draft knockout",
                   4,
                   0,
                   0,
                   0.5f,
                   0}),
    dvtest::CaseName());

TEST(BezierSplineTest, PresetNamesCoverEveryNumberAndNothingElse)
{
    // The custom entry has a name although it is no shape of its own, while the count and a
    // negative number get an empty text.
    EXPECT_EQ("Custom", OrlBezierSpline::PresetName(OrlBezierSpline::PRESET_CUSTOM));
    EXPECT_EQ("", OrlBezierSpline::PresetName(OrlBezierSpline::PRESET_COUNT));
    EXPECT_EQ("", OrlBezierSpline::PresetName(static_cast<EPreset>(-1)));
}

// Selecting the custom preset means keeping what is there. It edits the curve only when there are
// too few points to form one, and an empty curve then becomes Max.
TEST(BezierSplineTest, CustomKeepsACurveAndRepairsAShortOne)
{
    OrlBezierSpline cBell = Preset(OrlBezierSpline::PRESET_BELL);
    const uint64_t uiRevision = cBell.GetRevision();
    cBell.SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
    EXPECT_EQ(3u, cBell.GetControlPoints().size());
    // An unchanged revision shows that a usable curve was not rebuilt with equal points but left
    // alone.
    EXPECT_EQ(uiRevision, cBell.GetRevision());

    OrlBezierSpline cEmpty;
    cEmpty.SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
    EXPECT_TRUE(cEmpty.IsMaxCurve());
}

// Numbers cast to the enumeration may come from anywhere, so they must not index past the presets;
// the smallest int is included for that reason.
TEST(BezierSplineTest, PresetNumbersOutsideTheTableGiveMax)
{
    for (int nPreset : {24, 25, 1000, -1, std::numeric_limits<int>::min()})
    {
        // Starting from Bell makes sure that a Max curve afterwards was set by the call and is not
        // what was there before.
        OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
        cCurve.SelectPreset(static_cast<EPreset>(nPreset));
        EXPECT_TRUE(cCurve.IsMaxCurve()) << nPreset;
        EXPECT_EQ(1.0f, cCurve.Evaluate(0.3f)) << nPreset;
    }
}

// Interpolating between two equal entries adds nothing, so the value is exactly 0.5 and not merely
// close. The smallest and largest value come from that table too and are both 0.5.
TEST(BezierSplineTest, HalfIsATableCurveAtOneHalf)
{
    OrlBezierSpline cHalf = Preset(OrlBezierSpline::PRESET_HALF);
    EXPECT_EQ(0.5f, cHalf.Evaluate(0.37f));
    for (const OrlVec2& vecEntry : cHalf.GetEvenlySpacedPoints())
        ASSERT_EQ(0.5f, vecEntry.y);
    EXPECT_EQ(0.5f, cHalf.GetMinValue());
    EXPECT_EQ(0.5f, cHalf.GetMaxValue());
}

// A curve without points has nothing to tabulate and reads 0, while its value range still says 0
// to 1. Callers therefore cannot conclude from the range that a value of 1 occurs.
TEST(BezierSplineTest, DefaultCurveIsEmptyAndEvaluatesToZero)
{
    OrlBezierSpline cCurve;
    EXPECT_TRUE(cCurve.GetControlPoints().empty());
    EXPECT_EQ(0.0f, cCurve.GetMinValue());
    EXPECT_EQ(1.0f, cCurve.GetMaxValue());
    EXPECT_EQ(0.0f, cCurve.Evaluate(0.5f));
    EXPECT_EQ(OrlVec2(0, 0), cCurve.EvaluateRawPoint(0.5f));
}

// fX is the position under test and fSameAs the end of the curve whose value it has to give.
struct ClampCase : dvtest::NamedCase
{
    float fX;
    float fSameAs;
};

class EvaluateClampTest : public ::testing::TestWithParam<ClampCase>
{
};

// Both forms of Evaluate are covered, alone and with a second curve added, because the second
// curve must be read at the limited position as well.
TEST_P(EvaluateClampTest, PositionsOutsideTheCurveReadItsEnds)
{
    // Linear growth is read through a short-cut and the other two through the table, so both ways
    // have to limit the position. NaN counts as the start, which a plain comparison against the
    // bounds would not give by itself.
    for (EPreset ePreset : {OrlBezierSpline::PRESET_LINEAR_GROWTH, OrlBezierSpline::PRESET_EXP_DECAY,
                            OrlBezierSpline::PRESET_SEASON_DEAD})
    {
        OrlBezierSpline cCurve = Preset(ePreset);
        OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_RISE);
        EXPECT_EQ(cCurve.Evaluate(GetParam().fSameAs), cCurve.Evaluate(GetParam().fX)) << ePreset;
        EXPECT_EQ(cCurve.Evaluate(GetParam().fSameAs, &cOther), cCurve.Evaluate(GetParam().fX, &cOther))
            << ePreset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BezierSpline, EvaluateClampTest,
    ::testing::Values(ClampCase{{"MinusOne"}, -1.0f, 0.0f}, ClampCase{{"Two"}, 2.0f, 1.0f},
                      ClampCase{{"Infinity"}, std::numeric_limits<float>::infinity(), 1.0f},
                      ClampCase{{"NaN"}, std::numeric_limits<float>::quiet_NaN(), 0.0f}),
    dvtest::CaseName());

// The ends must be exact even on a table curve: at x = 1 there is no entry after the last one to
// interpolate with, and the value has to be the last point's 0.35.
TEST(BezierSplineTest, ValueAtOneIsTheLastControlPoint)
{
    OrlBezierSpline cCurve = Polyline({OrlVec2(0, 0.2f), OrlVec2(0.4f, 0.9f), OrlVec2(1, 0.35f)});
    EXPECT_EQ(0.35f, cCurve.Evaluate(1.0f));
    EXPECT_EQ(0.2f, cCurve.Evaluate(0.0f));
}

// Entry i is computed at x = i/1000 but read as if it stood at i/999. Code that reads the table
// itself has to use the same 999 cells to get the same values.
TEST(BezierSplineTest, TableValueInterpolatesEntriesOneNineHundredNinetyNinthApart)
{
    // An exponential shape has no short-cut and rises strictly around the middle, so the two
    // entries differ and the bounds below mean something.
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_EXP_GROWTH);
    const float fValue = cCurve.Evaluate(0.5f);
    const std::vector<OrlVec2>& vTable = cCurve.GetEvenlySpacedPoints();
    ASSERT_EQ(1000u, vTable.size());
    // 999 x 0.5 = 499.5: halfway between entries 499 and 500, read as 1/999 apart.
    const float y0 = vTable[499].y;
    const float y1 = vTable[500].y;
    // An exact comparison of floats: the expression follows the order of operations of the
    // interpolation, and an algebraically equal form could differ in the last bit.
    EXPECT_EQ(y0 + (y1 - y0) * (0.5f - 499.0f * kCellWidth) / kCellWidth, fValue);
    EXPECT_GT(fValue, y0);
    EXPECT_LT(fValue, y1);
}

// Comparing the bits tells 0 from -0 and lets a NaN equal the same NaN, neither of which == does.
uint32_t Bits(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// The curves whose values read many at a time are held to their values one by one: table curves, every
// short-cut shape, a drawn table and an empty curve.
using TCurveMakers = std::vector<std::pair<const char*, OrlBezierSpline (*)()>>;
// The list holds functions and not curves, because a curve changes when it is first evaluated and
// each comparison needs new, stale ones. Lambdas without captures convert to the plain function
// pointers of the type.
const TCurveMakers& CurveMakers()
{
    static const TCurveMakers s_vMakers = {
        {"ExpGrowth", [] { return Preset(OrlBezierSpline::PRESET_EXP_GROWTH); }},
        {"SCurve", [] { return Preset(OrlBezierSpline::PRESET_S_CURVE); }},
        {"LinearGrowth", [] { return Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH); }},
        {"LinearDecay", [] { return Preset(OrlBezierSpline::PRESET_LINEAR_DECAY); }},
        {"Min", [] { return Preset(OrlBezierSpline::PRESET_MIN); }},
        {"Max", [] { return Preset(OrlBezierSpline::PRESET_MAX); }},
        {"Polyline",
         [] {
             // Passes through a negative value at x = 0.61, so the values are not confined to 0 to
             // 1.
             return Polyline(
                 {OrlVec2(0, 0.2f), OrlVec2(0.37f, 0.9f), OrlVec2(0.61f, -0.3f), OrlVec2(1, 0.35f)});
         }},
        {"Drawn",
         []
         {
             // The preset only supplies a curve to switch to drawing mode; its entries are then
             // all replaced by a sine, which also runs below zero.
             OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_RISE);
             cCurve.SetDrawingMode(true);
             for (int i = 0; i < 1000; ++i)
                 cCurve.SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 999.0f, std::sin(0.01f * i)));
             return cCurve;
         }},
        {"Empty", [] { return OrlBezierSpline(); }},
    };
    return s_vMakers;
}

// Evenly spaced values are each curve's Evaluate at i / (n - 1), bit for bit: for table curves, short-cut
// shapes, a drawn table and an empty curve, alone and with a second curve added, on fresh (stale) curves.
TEST(BezierSplineTest, EvenlySpacedValuesAreTheValuesOneByOne)
{
    // Each kind of curve is paired with each kind, itself included, so combinations such as a
    // short-cut with a table and a drawn table with an empty curve are met.
    const TCurveMakers& vMakers = CurveMakers();
    for (const auto& [szName, fnMake] : vMakers)
    {
        // -1 means no second curve; from 0 on it is the index of the maker of the second curve.
        for (int nOther = -1; nOther < static_cast<int>(vMakers.size()); ++nOther)
        {
            // 1000 matches the size of the table, 7 and 2 are sparse, and 1 is the case in which i
            // / (n - 1) has no meaning.
            for (int nCount : {1000, 7, 2, 1})
            {
                OrlBezierSpline cCurve = fnMake();
                OrlBezierSpline cOther =
                    nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].second() : OrlBezierSpline();
                // -99 is a value none of these curves gives, so an element that was not written
                // fails the comparison.
                std::vector<float> vValues(static_cast<size_t>(nCount), -99.0f);
                // The first call on a stale curve, so the bulk function has to prepare the table
                // or short-cut itself. The reference curves are separate objects, so neither side
                // profits from the other's evaluation.
                cCurve.EvaluateEvenly(nCount, vValues.data(), nOther >= 0 ? &cOther : nullptr);
                OrlBezierSpline cFresh = fnMake();
                OrlBezierSpline cFreshOther =
                    nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].second() : OrlBezierSpline();
                for (int i = 0; i < nCount; ++i)
                {
                    // A single value is read at x = 0, which avoids 0/0.
                    const float x =
                        nCount > 1 ? static_cast<float>(i) / static_cast<float>(nCount - 1) : 0.0f;
                    const float fExpected = cFresh.Evaluate(x, nOther >= 0 ? &cFreshOther : nullptr);
                    ASSERT_EQ(Bits(fExpected), Bits(vValues[static_cast<size_t>(i)]))
                        << szName << " + "
                        << (nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].first : "none") << ", "
                        << nCount << " values, value " << i;
                }
            }
        }
    }
}

// Values at many given x are each curve's Evaluate at that x, bit for bit, in place too: for table curves,
// short-cut shapes, a drawn table and an empty curve, alone and with a second curve added, on fresh (stale)
// curves, at x inside and outside [0, 1], at the table's last cell and at numbers that are not finite.
TEST(BezierSplineTest, ManyValuesAreTheValuesOneByOne)
{
    const TCurveMakers& vMakers = CurveMakers();
    // 998.5/999 lies in the middle of the last table cell, and nextafter gives the largest float
    // below 1, where a rounded index could step past the last entry. NaN, both infinities and the
    // smallest positive number follow the same limits as in Evaluate.
    std::vector<float> vX = {0.0f,
                             -0.0f,
                             1.0f,
                             0.5f,
                             -0.25f,
                             1.75f,
                             998.5f / 999.0f,
                             std::nextafter(1.0f, 0.0f),
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min()};
    // Fractional parts of multiples of 0.618034 jump around in 0 to 1: 0, 0.618, 0.236, 0.854 and
    // so on. The positions are therefore neither sorted nor evenly spaced.
    for (int i = 0; i < 300; ++i)
        vX.push_back(std::fmod(0.618034f * static_cast<float>(i), 1.0f));
    const int nCount = static_cast<int>(vX.size());
    for (const auto& [szName, fnMake] : vMakers)
    {
        for (int nOther = -1; nOther < static_cast<int>(vMakers.size()); ++nOther)
        {
            // In place means that the results overwrite the positions in the same buffer, so each
            // position has to be read before its result is written.
            for (const bool bInPlace : {false, true})
            {
                OrlBezierSpline cCurve = fnMake();
                OrlBezierSpline cOther =
                    nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].second() : OrlBezierSpline();
                // For the run in place the buffer starts as a copy of the positions; vX itself
                // stays unchanged and still supplies the position for each expected value below.
                std::vector<float> vValues = bInPlace ? vX : std::vector<float>(vX.size(), -99.0f);
                cCurve.EvaluateMany(bInPlace ? vValues.data() : vX.data(), nCount, vValues.data(),
                                    nOther >= 0 ? &cOther : nullptr);
                OrlBezierSpline cFresh = fnMake();
                OrlBezierSpline cFreshOther =
                    nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].second() : OrlBezierSpline();
                for (int i = 0; i < nCount; ++i)
                {
                    const float fExpected =
                        cFresh.Evaluate(vX[static_cast<size_t>(i)], nOther >= 0 ? &cFreshOther : nullptr);
                    ASSERT_EQ(Bits(fExpected), Bits(vValues[static_cast<size_t>(i)]))
                        << szName << " + "
                        << (nOther >= 0 ? vMakers[static_cast<size_t>(nOther)].first : "none")
                        << (bInPlace ? ", in place" : "") << ", value " << i;
                }
            }
        }
    }
}

TEST(BezierSplineTest, TableIsEvenlySpacedInXWhateverTheParameterSpeed)
{
    // Zero-length handles make the segment's speed vary along it, yet the table follows the line.
    OrlBezierSpline cCurve = Polyline({OrlVec2(0, 0), OrlVec2(0.1f, 0.05f), OrlVec2(1, 0.5f)});
    // false asks for the table outright, without the recognition of simple shapes that an
    // evaluation may use.
    cCurve.CreateEvenlySpacedPoints(false);
    const std::vector<OrlVec2>& vTable = cCurve.GetEvenlySpacedPoints();
    ASSERT_EQ(1000u, vTable.size());
    EXPECT_EQ(OrlVec2(0, 0), vTable.front());
    // The last entry is put on the last point at x = 1 and not at 999/1000, so the final step in x
    // is 0.002 where the others are 0.001.
    EXPECT_EQ(OrlVec2(1, 0.5f), vTable.back());
    for (int i = 1; i < 999; ++i)
    {
        // The three points lie on y = x/2, so entry 400 has to be (0.4, 0.2), although zero-length
        // handles bunch the parameter near the points.
        ASSERT_EQ(static_cast<float>(i) / 1000.0f, vTable[static_cast<size_t>(i)].x) << i;
        ASSERT_NEAR(0.5f * static_cast<float>(i) / 1000.0f, vTable[static_cast<size_t>(i)].y, 1e-5f) << i;
    }
    EXPECT_EQ(0.0f, cCurve.GetMinValue());
    EXPECT_EQ(0.5f, cCurve.GetMaxValue());
}

TEST(BezierSplineTest, DegenerateControlPointsGiveAFiniteTable)
{
    // Every point at x = 0: no pair of samples brackets any target.
    OrlBezierSpline cVertical = Polyline({OrlVec2(0, 0), OrlVec2(0, 1), OrlVec2(0, 0.5f)});
    // The sampled values have no right answer here, so only finiteness is required.
    for (float fValue : Samples(cVertical, 11))
        EXPECT_TRUE(std::isfinite(fValue));

    // A NaN coordinate makes comparisons false while the table is built; the search for the
    // samples around a target must still end and fill all the entries.
    OrlBezierSpline cNaN = Polyline({OrlVec2(0, 0), OrlVec2(std::nanf(""), 1), OrlVec2(1, 1)});
    // The comma operator guarantees that Evaluate has built the table before its size is taken.
    EXPECT_EQ(1000u, (cNaN.Evaluate(0.5f), cNaN.GetEvenlySpacedPoints().size()));
}

// Directions are stored with length 1 and the handle's length separately. (3, 4) becomes (0.6,
// 0.8), and a length of 0.5 puts the handle at (0.3, 0.4).
TEST(BezierSplineTest, AddControlPointNormalisesTheDirectionAndBuildsThePolygon)
{
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0, 0), OrlVec2(3, 4), 0.5f);
    cCurve.AddControlPoint(OrlVec2(0.5f, 1), OrlVec2(0, 0), 0.2f);
    cCurve.AddControlPoint(OrlVec2(1, 0), OrlVec2(2, 0), 0.1f);
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cCurve.GetControlPoints();
    ASSERT_EQ(3u, vPoints.size());
    EXPECT_VEC2_NEAR(OrlVec2(0.6f, 0.8f), vPoints[0].m_vecTangent, kTolerance);
    // A zero direction has no unit form and stays zero, so nothing is divided by its length.
    EXPECT_EQ(OrlVec2(0, 0), vPoints[1].m_vecTangent);
    EXPECT_EQ(OrlVec2(1, 0), vPoints[2].m_vecTangent);
    EXPECT_EQ(0.5f, vPoints[0].m_fLength);

    const std::vector<OrlVec2>& vPolygon = cCurve.GetBezierPoints();
    ASSERT_EQ(7u, vPolygon.size());
    EXPECT_EQ(OrlVec2(0, 0), vPolygon[0]);
    EXPECT_VEC2_NEAR(OrlVec2(0.3f, 0.4f), vPolygon[1], kTolerance);
    EXPECT_EQ(OrlVec2(0.5f, 1), vPolygon[2]); // zero direction: the handle sits on its point
    EXPECT_EQ(OrlVec2(0.5f, 1), vPolygon[3]);
    EXPECT_EQ(OrlVec2(0.5f, 1), vPolygon[4]);
    // The handle before a point lies against the direction: (1, 0) minus 0.1 x (1, 0) is (0.9, 0).
    EXPECT_VEC2_NEAR(OrlVec2(0.9f, 0), vPolygon[5], kTolerance);
    EXPECT_EQ(OrlVec2(1, 0), vPolygon[6]);
}

TEST(BezierSplineTest, ANormalisedDirectionIsKeptExactlyWhenAddedAgain)
{
    // Directions of every size, from the smallest to the largest floats, and the unit directions they
    // give: adding a point with a unit direction again (as reading a saved curve does) keeps its bits.
    std::mt19937 random(5);
    // The generator above has a fixed seed, so the sequence is the same in each run with the same
    // library.
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    // Scales of 2^-140 are below the smallest normal float, and squaring 2^120 exceeds the largest
    // one. A length taken from squares in float would become 0 or infinity at these ends.
    std::uniform_int_distribution<int> exponent(-140, 120);
    int nNotUnit = 0;
    int nMoved = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float fScale = std::ldexp(1.0f, exponent(random));
        // Every fifth direction is horizontal, so flat handles are tried at all sizes too.
        const OrlVec2 vecDirection(component(random) * fScale,
                                   i % 5 == 0 ? 0.0f : component(random) * fScale);
        // The zero direction has no unit form to compare.
        if (vecDirection.x == 0.0f && vecDirection.y == 0.0f)
            continue;
        OrlBezierSpline cFirst;
        cFirst.AddControlPoint(OrlVec2(0, 0), vecDirection, 0.1f);
        const OrlVec2 vecUnit = cFirst.GetControlPoints()[0].m_vecTangent;
        // Written as a negated <= so that a NaN counts as not unit as well. The length is taken in
        // double to keep the check's own rounding below the tolerance, which is less than two
        // float steps at 1.
        if (!(std::fabs(std::hypot(double(vecUnit.x), double(vecUnit.y)) - 1.0) <= 2e-7))
            ++nNotUnit;
        OrlBezierSpline cAgain;
        cAgain.AddControlPoint(OrlVec2(0, 0), vecUnit, 0.1f);
        const OrlVec2 vecAgain = cAgain.GetControlPoints()[0].m_vecTangent;
        // Exact on purpose: if normalising changed a unit direction even slightly, a curve saved
        // and read repeatedly would drift.
        if (!(vecAgain.x == vecUnit.x && vecAgain.y == vecUnit.y))
            ++nMoved;
    }
    EXPECT_EQ(nNotUnit, 0);
    EXPECT_EQ(nMoved, 0);
}

// The parameter counts segments, not x. With two segments, 0.5 is the middle point although that
// lies at x = 0.2, and 0.25 is the middle of the first segment.
TEST(BezierSplineTest, RawPointsShareTheParameterEquallyAmongSegments)
{
    const OrlBezierSpline cCurve = Polyline({OrlVec2(0, 0.1f), OrlVec2(0.2f, 0.7f), OrlVec2(1, 0.3f)});
    EXPECT_EQ(OrlVec2(0, 0.1f), cCurve.EvaluateRawPoint(0.0f));
    EXPECT_VEC2_NEAR(OrlVec2(0.2f, 0.7f), cCurve.EvaluateRawPoint(0.5f), kTolerance);
    EXPECT_EQ(OrlVec2(1, 0.3f), cCurve.EvaluateRawPoint(1.0f));
    // Parameters outside 0 to 1 give the end points, and NaN gives the first one.
    EXPECT_EQ(OrlVec2(0, 0.1f), cCurve.EvaluateRawPoint(-3.0f));
    EXPECT_EQ(OrlVec2(1, 0.3f), cCurve.EvaluateRawPoint(7.0f));
    EXPECT_EQ(OrlVec2(0, 0.1f), cCurve.EvaluateRawPoint(std::nanf("")));
    // De Casteljau on the first segment at its middle: (P0 + 3 H0 + 3 H1 + P1) / 8 with H0 = P0, H1 = P1.
    EXPECT_VEC2_NEAR(OrlVec2(0.1f, 0.4f), cCurve.EvaluateRawPoint(0.25f), kTolerance);
}

// Two control points and the short-cut they should be recognised as; 0 means that the curve has to
// use its table.
struct ShapeCase : dvtest::NamedCase
{
    OrlVec2 vecStart, vecStartTangent;
    float fStartLength;
    OrlVec2 vecEnd, vecEndTangent;
    float fEndLength;
    int eShortCut;
};

class RecognitionTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(RecognitionTest, TrivialShapesSkipTheTable)
{
    const ShapeCase& param = GetParam();
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(param.vecStart, param.vecStartTangent, param.fStartLength);
    cCurve.AddControlPoint(param.vecEnd, param.vecEndTangent, param.fEndLength);
    // Copied before the first evaluation, then forced to its table, so that the same points can be
    // read both ways.
    OrlBezierSpline cTabulated = cCurve;
    cTabulated.CreateEvenlySpacedPoints(false);

    // The first evaluation decides between short-cut and table, so the two checks on the state
    // have to come after it.
    const float fValue = cCurve.Evaluate(0.25f);
    EXPECT_EQ(param.eShortCut, cCurve.GetShortCut());
    // The two exclude each other: a recognised shape keeps no entries, and a curve without a
    // short-cut must have them.
    EXPECT_EQ(param.eShortCut != 0, cCurve.GetEvenlySpacedPoints().empty());
    // Whichever way it is evaluated, the value is the curve's.
    EXPECT_NEAR(cTabulated.Evaluate(0.25f), fValue, 1e-3f);
}

// The direction counts and not only the points. Diagonal points with flat handles make an S-shape,
// and end points at the same height can still have a bump between them; taking either for a simple
// shape would change the values.
INSTANTIATE_TEST_SUITE_P(
    BezierSpline, RecognitionTest,
    ::testing::Values(
        ShapeCase{
            {"FlatHandlesAtOne"}, {0, 1}, {1, 0}, 0.3f, {1, 1}, {1, 0}, 0.4f, OrlBezierSpline::PRESET_MAX},
        ShapeCase{
            {"FlatHandlesAtZero"}, {0, 0}, {1, 0}, 0.3f, {1, 0}, {1, 0}, 0.4f, OrlBezierSpline::PRESET_MIN},
        ShapeCase{{"DiagonalHandlesRising"},
                  {0, 0},
                  {1, 1},
                  0.3f,
                  {1, 1},
                  {1, 1},
                  0.2f,
                  OrlBezierSpline::PRESET_LINEAR_GROWTH},
        ShapeCase{{"DiagonalHandlesFalling"},
                  {0, 1},
                  {1, -1},
                  0.3f,
                  {1, 0},
                  {1, -1},
                  0.2f,
                  OrlBezierSpline::PRESET_LINEAR_DECAY},
        // A handle straight up from a flat curve's point makes a bump: it is no flat shape.
        ShapeCase{{"VerticalHandleOnZero"}, {0, 0}, {0, 1}, 0.5f, {1, 0}, {1, 0}, 0.0f, 0},
        ShapeCase{{"VerticalHandleOnOne"}, {0, 1}, {1, 0}, 0.0f, {1, 1}, {0, 1}, 0.5f, 0},
        ShapeCase{{"VerticalHandleOnDiagonal"}, {0, 0}, {0, 1}, 0.5f, {1, 1}, {1, 0}, 0.0f, 0},
        ShapeCase{{"FlatHandlesOnDiagonal"}, {0, 0}, {1, 0}, 0.3f, {1, 1}, {1, 0}, 0.3f, 0}),
    dvtest::CaseName());

// The short-cut returns x itself, so 0.25 is exact. The table has 0.249 and 0.250 at entries 249
// and 250 and is read at 249.75, which gives 0.24975; hence the tolerance after the switch.
TEST(BezierSplineTest, ATableRequestTurnsAShortCutIntoItsTable)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    EXPECT_EQ(0.25f, cCurve.Evaluate(0.25f));
    ASSERT_EQ(OrlBezierSpline::PRESET_LINEAR_GROWTH, cCurve.GetShortCut());
    // A caller that needs entries gets them even for a recognised shape, and the short-cut is
    // dropped, so the curve is read in one way only.
    cCurve.CreateEvenlySpacedPoints(false);
    EXPECT_EQ(0, cCurve.GetShortCut());
    EXPECT_EQ(1000u, cCurve.GetEvenlySpacedPoints().size());
    EXPECT_NEAR(0.25f, cCurve.Evaluate(0.25f), 1e-3f);
    // A table once built stays until the curve changes.
    cCurve.CreateEvenlySpacedPoints(true);
    EXPECT_EQ(0, cCurve.GetShortCut());
}

// The arguments are the start value, the start handle's length, the end value and the end handle's
// length. Both directions are flat and the points stand at x = 0 and 1.
TEST(BezierSplineTest, CurveMakesTwoPointsWithGivenHandleLengths)
{
    OrlBezierSpline cCurve = OrlBezierSpline::Curve(0.2f, 0.3f, 0.8f, 0.1f);
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cCurve.GetControlPoints();
    ASSERT_EQ(2u, vPoints.size());
    EXPECT_EQ(OrlVec2(0, 0.2f), vPoints[0].m_vecPos);
    EXPECT_EQ(OrlVec2(1, 0.8f), vPoints[1].m_vecPos);
    EXPECT_EQ(OrlVec2(1, 0), vPoints[0].m_vecTangent);
    EXPECT_EQ(0.3f, vPoints[0].m_fLength);
    EXPECT_EQ(0.1f, vPoints[1].m_fLength);
    // Area and range are computed later: until then they read 0, 0 and 1, although this curve
    // starts at 0.2 and ends at 0.8. The two stale flags are what tells a caller so.
    EXPECT_EQ(0.0f, cCurve.GetArea());
    EXPECT_EQ(0.0f, cCurve.GetMinValue());
    EXPECT_EQ(1.0f, cCurve.GetMaxValue());
    EXPECT_TRUE(cCurve.IsTableStale());
    EXPECT_TRUE(cCurve.IsAreaStale());
}

// A copy takes over the finished table and need not build it again, yet gets a revision of its
// own, so anything keyed by revision treats it as another curve.
TEST(BezierSplineTest, CopiesCarryTheTableAndAreNewCurves)
{
    OrlBezierSpline cBell = Preset(OrlBezierSpline::PRESET_BELL);
    cBell.Evaluate(0.5f);
    const OrlBezierSpline cCopy = cBell;
    EXPECT_FALSE(cCopy.IsTableStale());
    EXPECT_EQ(cBell.GetEvenlySpacedPoints(), cCopy.GetEvenlySpacedPoints());
    EXPECT_NE(cBell.GetRevision(), cCopy.GetRevision());

    OrlBezierSpline cMax = Preset(OrlBezierSpline::PRESET_MAX);
    cMax.Evaluate(0.5f);
    // cAssigned starts with Bell's table, so the assignment has to remove old entries as well as
    // bring in the short-cut; otherwise Bell's values could show through.
    OrlBezierSpline cAssigned = cBell;
    cAssigned = cMax;
    EXPECT_EQ(OrlBezierSpline::PRESET_MAX, cAssigned.GetShortCut());
    EXPECT_TRUE(cAssigned.GetEvenlySpacedPoints().empty());
    EXPECT_EQ(1.0f, cAssigned.Evaluate(0.5f));
}

// Copying is no faithful duplicate for curves with fewer than two points: copy construction and
// assignment both turn them into Max, so a copied curve can be evaluated. The source stays as it
// is.
TEST(BezierSplineTest, CopyingAShortCurveGivesMax)
{
    const OrlBezierSpline cEmpty;
    const OrlBezierSpline cCopy = cEmpty;
    EXPECT_TRUE(cCopy.IsMaxCurve());

    OrlBezierSpline cOnePoint;
    cOnePoint.AddControlPoint(OrlVec2(0, 0.3f), OrlVec2(1, 0), 0);
    OrlBezierSpline cAssigned = Preset(OrlBezierSpline::PRESET_BELL);
    cAssigned = cOnePoint;
    EXPECT_TRUE(cAssigned.IsMaxCurve());
}

// Covers adding a point, selecting a preset, normalising and assigning. Evaluation builds a table
// but must not count, or whatever compares revisions would see a change after a mere read.
TEST(BezierSplineTest, RevisionChangesWithEveryEdit)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    std::vector<uint64_t> vRevisions = {cCurve.GetRevision()};
    cCurve.AddControlPoint(OrlVec2(1, 0), OrlVec2(1, 0), 0);
    vRevisions.push_back(cCurve.GetRevision());
    cCurve.SelectPreset(OrlBezierSpline::PRESET_HALF);
    vRevisions.push_back(cCurve.GetRevision());
    float fMin = 0, fMax = 1;
    cCurve.Normalize(fMin, fMax);
    vRevisions.push_back(cCurve.GetRevision());
    cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    vRevisions.push_back(cCurve.GetRevision());
    cCurve.Evaluate(0.5f);
    EXPECT_EQ(vRevisions.back(), cCurve.GetRevision()) << "evaluation is no edit";
    // Sorting brings equal numbers together, so adjacent_find reaching the end proves that all of
    // them differ, not just neighbouring ones in time.
    std::sort(vRevisions.begin(), vRevisions.end());
    EXPECT_EQ(vRevisions.end(), std::adjacent_find(vRevisions.begin(), vRevisions.end()));
    // Zero is never among them, which leaves it free to mean that no curve has been seen yet.
    EXPECT_EQ(0u, std::count(vRevisions.begin(), vRevisions.end(), 0u));
}

TEST(BezierSplineTest, LerpInterpolatesPointByPoint)
{
    OrlBezierSpline cA = Polyline({OrlVec2(0, 0), OrlVec2(1, 0.2f)});
    OrlBezierSpline cB;
    cB.AddControlPoint(OrlVec2(0, 1), OrlVec2(0, 1), 0.4f);
    cB.AddControlPoint(OrlVec2(1, 0.6f), OrlVec2(1, 0), 0.2f);
    // The target begins as another curve, so its old points must be replaced and its table marked
    // stale.
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    ASSERT_TRUE(cCurve.Lerp(&cA, &cB, 0.5f));
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cCurve.GetControlPoints();
    ASSERT_EQ(2u, vPoints.size());
    EXPECT_VEC2_NEAR(OrlVec2(0, 0.5f), vPoints[0].m_vecPos, kTolerance);
    EXPECT_VEC2_NEAR(OrlVec2(std::sqrt(0.5f), std::sqrt(0.5f)), vPoints[0].m_vecTangent, kTolerance);
    EXPECT_NEAR(0.2f, vPoints[0].m_fLength, kTolerance);
    EXPECT_VEC2_NEAR(OrlVec2(1, 0.4f), vPoints[1].m_vecPos, kTolerance);
    EXPECT_NEAR(0.1f, vPoints[1].m_fLength, kTolerance);
    EXPECT_TRUE(cCurve.IsTableStale());

    // The curve itself may be one end.
    ASSERT_TRUE(cA.Lerp(&cA, &cB, 1.0f));
    EXPECT_VEC2_NEAR(OrlVec2(0, 1), cA.GetControlPoints()[0].m_vecPos, kTolerance);
}

// Blending goes point by point, so it needs two curves with the same number of points. With 2
// against 3, or with a null pointer, it returns false before it touches the target.
TEST(BezierSplineTest, LerpWithoutMatchingCurvesChangesNothing)
{
    OrlBezierSpline cTwo = Preset(OrlBezierSpline::PRESET_RISE);
    OrlBezierSpline cThree = Preset(OrlBezierSpline::PRESET_BELL);
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    const uint64_t uiRevision = cCurve.GetRevision();
    EXPECT_FALSE(cCurve.Lerp(&cTwo, &cThree, 0.5f));
    EXPECT_FALSE(cCurve.Lerp(&cTwo, nullptr, 0.5f));
    EXPECT_FALSE(cCurve.Lerp(nullptr, &cTwo, 0.5f));
    EXPECT_EQ(uiRevision, cCurve.GetRevision());
    EXPECT_EQ(0.5f, cCurve.Evaluate(0.2f));
}

// If both ends and the target are already the same simple shape, the result is known without
// blending. The call reports success and leaves the revision alone, so nothing that depends on the
// curve is rebuilt.
TEST(BezierSplineTest, LerpBetweenEqualShortCutsKeepsTheCurve)
{
    OrlBezierSpline cA = Preset(OrlBezierSpline::PRESET_MAX);
    // Max by its points, but with handle lengths of its own: equality is judged by the recognised
    // shape and not by comparing points.
    OrlBezierSpline cB = OrlBezierSpline::Curve(1, 0.3f, 1, 0.2f);
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_MAX);
    // A short-cut exists only after an evaluation, so all three curves are evaluated first;
    // without this there would be no equal short-cuts to find.
    for (OrlBezierSpline* p : {&cA, &cB, &cCurve})
        p->Evaluate(0);
    const uint64_t uiRevision = cCurve.GetRevision();
    EXPECT_TRUE(cCurve.Lerp(&cA, &cB, 0.5f));
    EXPECT_EQ(uiRevision, cCurve.GetRevision());
}

// The last point takes over the height of the first, so rising from 0 to 1 becomes flat at 0.
TEST(BezierSplineTest, MakeCyclicalEndsWhereTheCurveStarts)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    ASSERT_TRUE(cCurve.MakeCyclical());
    ASSERT_EQ(2u, cCurve.GetControlPoints().size());
    EXPECT_EQ(OrlVec2(0, 0), cCurve.GetControlPoints()[0].m_vecPos);
    EXPECT_EQ(OrlVec2(1, 0), cCurve.GetControlPoints()[1].m_vecPos);
    EXPECT_EQ(0.0f, cCurve.Evaluate(0.7f));

    OrlBezierSpline cEmpty;
    // An empty curve has no ends that differ, so this counts as success.
    EXPECT_TRUE(cEmpty.MakeCyclical());
}

TEST(BezierSplineTest, MakeCyclicalStartsWhereTheCurveEndsWhenEndingFails)
{
    // The first point's handle points backwards: copied to the end it folds the curve over itself.
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0, 0.2f), OrlVec2(-1, 0.2f), 0.05f);
    cCurve.AddControlPoint(OrlVec2(1, 0.8f), OrlVec2(1, 0), 0.0f);
    ASSERT_TRUE(cCurve.MakeCyclical());
    // The second attempt goes the other way: the first point takes the height 0.8 of the last, and
    // the last one stays.
    EXPECT_EQ(OrlVec2(0, 0.8f), cCurve.GetControlPoints()[0].m_vecPos);
    EXPECT_EQ(OrlVec2(1, 0.8f), cCurve.GetControlPoints()[1].m_vecPos);

    // Folded at both ends: nothing works and nothing changes.
    OrlBezierSpline cFolded;
    // The handle after the start points to the left of x = 0, and the one before the end lies at 1
    // + 0.3 = 1.3. Copying either end to the other keeps a fold.
    cFolded.AddControlPoint(OrlVec2(0, 0.2f), OrlVec2(-1, 0.2f), 0.05f);
    cFolded.AddControlPoint(OrlVec2(1, 0.8f), OrlVec2(-1, 0), 0.3f);
    // Both attempts have to be undone or made on a copy, since the revision must be the same after
    // the failure.
    const uint64_t uiRevision = cFolded.GetRevision();
    EXPECT_FALSE(cFolded.MakeCyclical());
    EXPECT_EQ(uiRevision, cFolded.GetRevision());
}

// vecSecondTangent applies to the second point only; the other points get a flat direction.
struct FlatCase : dvtest::NamedCase
{
    std::vector<OrlVec2> vPoints;
    OrlVec2 vecSecondTangent;
    bool bMin, bMax;
};

class FlatCurveTest : public ::testing::TestWithParam<FlatCase>
{
};

// IsMinCurve and IsMaxCurve look at the points and need no evaluation before them.
TEST_P(FlatCurveTest, MinAndMaxAreExactlyTheFlatTwoPointShapes)
{
    const FlatCase& param = GetParam();
    OrlBezierSpline cCurve;
    for (size_t i = 0; i < param.vPoints.size(); ++i)
        cCurve.AddControlPoint(param.vPoints[i], i == 1 ? param.vecSecondTangent : OrlVec2(1, 0), 0.25f);
    EXPECT_EQ(param.bMin, cCurve.IsMinCurve());
    EXPECT_EQ(param.bMax, cCurve.IsMaxCurve());
}

// A tilt of 0.001 already disqualifies a curve, and so does a third point on the same line: the
// test is for the exact shape and not for equal values.
INSTANTIATE_TEST_SUITE_P(
    BezierSpline, FlatCurveTest,
    ::testing::Values(FlatCase{{"Min"}, {{0, 0}, {1, 0}}, {1, 0}, true, false},
                      FlatCase{{"Max"}, {{0, 1}, {1, 1}}, {1, 0}, false, true},
                      FlatCase{{"TiltedTangent"}, {{0, 1}, {1, 1}}, {1, 0.001f}, false, false},
                      FlatCase{{"ThreePoints"}, {{0, 0}, {0.5f, 0}, {1, 0}}, {1, 0}, false, false},
                      FlatCase{{"Half"}, {{0, 0.5f}, {1, 0.5f}}, {1, 0}, false, false},
                      FlatCase{{"Empty"}, {}, {1, 0}, false, false}),
    dvtest::CaseName());

// Each line holds x, y and the handle as an offset, direction times length, with two decimals.
// Indices start at 1.
TEST(BezierSplineTest, ScriptTextOfMax)
{
    const std::string strExpected = "Curve = {}\n"
                                    "\tCurve[1] = { 0.00, 1.00, 0.00, 0.00 }\n"
                                    "\tCurve[2] = { 1.00, 1.00, 0.00, 0.00 }\n";
    EXPECT_EQ(strExpected, Preset(OrlBezierSpline::PRESET_MAX).CopyCurveForScript());
}

TEST(BezierSplineTest, ScriptTextWritesTangentsWithPointsWhateverTheLocale)
{
    // Under a locale with decimal commas, formatting that follows the locale would write 0,12,
    // which splits one number into two list entries. The locale is set for this scope only.
    dvtest::ScopedCommaLocale cLocale;
    // (0.25, -1) normalised, times 0.5: (0.1213, -0.4851).
    const std::string strExpected = "Curve = {}\n"
                                    "\tCurve[1] = { 0.00, 1.00, 0.12, -0.49 }\n"
                                    "\tCurve[2] = { 1.00, 0.00, 0.50, 0.00 }\n";
    EXPECT_EQ(strExpected, Preset(OrlBezierSpline::PRESET_EXP_DECAY).CopyCurveForScript());
}

// Normalising stretches the curve to 0 to 1 and adjusts the caller's range so that range and curve
// together give the old values.
TEST(BezierSplineTest, NormalizeKeepsTheScaledValues)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_RESOLUTION_STANDARD);
    const std::vector<float> vBefore = Samples(cCurve, 21);
    // The curve runs from 0.25 to 1. In the range 2 to 10 these are 2 + 0.25 x 8 = 4 and 10, so
    // the range becomes 4 to 10.
    float fMin = 2.0f, fMax = 10.0f;
    cCurve.Normalize(fMin, fMax);
    EXPECT_NEAR(2.0f + 0.25f * 8.0f, fMin, 1e-4f);
    EXPECT_NEAR(10.0f, fMax, 1e-4f);
    const std::vector<float> vAfter = Samples(cCurve, 21);
    // The scaled value before and after must agree at each sample. The tolerance leaves room for
    // the interpolation of the two tables.
    for (size_t i = 0; i < vBefore.size(); ++i)
        EXPECT_NEAR(2.0f + vBefore[i] * 8.0f, fMin + vAfter[i] * (fMax - fMin), 1e-3f) << i;
    EXPECT_NEAR(0.0f, cCurve.GetMinValue(), 1e-4f);
    EXPECT_NEAR(1.0f, cCurve.GetMaxValue(), 1e-4f);
}

// A flat curve has no height to stretch, and dividing by it would fail. Its scaled value 5 gets
// 0.01 of room on either side, and the curve stays at 0.5, which is again 5 in the range 4.99 to
// 5.01.
TEST(BezierSplineTest, NormalizeWidensAFlatCurve)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_HALF);
    float fMin = 0.0f, fMax = 10.0f;
    cCurve.Normalize(fMin, fMax);
    EXPECT_NEAR(4.99f, fMin, 1e-4f);
    EXPECT_NEAR(5.01f, fMax, 1e-4f);
    EXPECT_NEAR(0.5f, cCurve.Evaluate(0.3f), 1e-3f);
    // A flat handle stays a unit direction with its length unchanged.
    EXPECT_EQ(OrlVec2(1, 0), cCurve.GetControlPoints()[0].m_vecTangent);
}

// The heights 0 to 0.5 are doubled, so a handle offset of (0.141, 0.141) becomes about (0.141,
// 0.283). Its direction and length both change, and the stored pair must still meet the polygon.
TEST(BezierSplineTest, NormalizeScalesHandlesWithTheirPoints)
{
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0, 0), OrlVec2(1, 1), 0.2f);
    cCurve.AddControlPoint(OrlVec2(1, 0.5f), OrlVec2(1, 0), 0.1f);
    float fMin = 0.0f, fMax = 1.0f;
    cCurve.Normalize(fMin, fMax);
    const OrlBezierSpline::SControlPoint& sFirst = cCurve.GetControlPoints()[0];
    const OrlVec2 vecHandle = sFirst.m_vecPos + sFirst.m_vecTangent * sFirst.m_fLength;
    EXPECT_NEAR(1.0f, sFirst.m_vecTangent.Length(), kTolerance);
    EXPECT_VEC2_NEAR(cCurve.GetBezierPoints()[1], vecHandle, kTolerance);
}

TEST(BezierSplineTest, DrawingModeMakesTheTableTheCurve)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_MAX);
    EXPECT_EQ(1.0f, cCurve.Evaluate(0.5f));
    // Entries can be written only in drawing mode; before it the call is refused and the curve
    // keeps its values.
    EXPECT_FALSE(cCurve.SetDrawnPoint(10, OrlVec2(0.01f, 0.3f)));

    // Max was read through its short-cut and had no entries. Switching on fills the table from the
    // curve and drops the short-cut, as there would otherwise be nothing to draw on.
    cCurve.SetDrawingMode(true);
    ASSERT_TRUE(cCurve.IsDrawingMode());
    EXPECT_FALSE(cCurve.IsTableStale());
    EXPECT_EQ(0, cCurve.GetShortCut());
    ASSERT_EQ(1000u, cCurve.GetEvenlySpacedPoints().size());
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(cCurve.SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f, i < 500 ? 0.2f : 0.6f)));
    // Valid indices are 0 to 999; the two next to them are refused.
    EXPECT_FALSE(cCurve.SetDrawnPoint(1000, OrlVec2(1, 1)));
    EXPECT_FALSE(cCurve.SetDrawnPoint(-1, OrlVec2(0, 1)));
    // 0.25 x 999 = 249.75 and 0.75 x 999 = 749.25 fall between entries of equal height, far from
    // the jump at 500, so the values are exact.
    EXPECT_EQ(0.2f, cCurve.Evaluate(0.25f));
    EXPECT_EQ(0.6f, cCurve.Evaluate(0.75f));

    // Adding points does not rebuild a drawn table, and an emptied one reads as 0 rather than crash.
    cCurve.AddControlPoint(OrlVec2(1, 1), OrlVec2(1, 0), 0);
    // The added point empties the drawn table, so the drawing is gone, and drawing mode keeps it
    // from being built out of the control points.
    EXPECT_EQ(0.0f, cCurve.Evaluate(0.75f));
}

// In drawing mode the entries themselves are stretched, not the control points: 0.2 and 0.6 become
// 0 and 1, and the range takes over 0.2 to 0.6.
TEST(BezierSplineTest, NormalizeInDrawingModeRescalesTheDrawnTable)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_MAX);
    cCurve.SetDrawingMode(true);
    for (int i = 0; i < 1000; ++i)
        cCurve.SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f, i < 500 ? 0.2f : 0.6f));
    float fMin = 0.0f, fMax = 1.0f;
    cCurve.Normalize(fMin, fMax);
    EXPECT_NEAR(0.0f, cCurve.Evaluate(0.25f), 1e-4f);
    EXPECT_NEAR(1.0f, cCurve.Evaluate(0.75f), 1e-4f);
    EXPECT_NEAR(0.2f, fMin, 1e-4f);
    EXPECT_NEAR(0.6f, fMax, 1e-4f);
}

TEST(BezierSplineTest, LeavingDrawingModeFitsTheDrawnTable)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    cCurve.SetDrawingMode(true);
    // One full sine wave between 0.2 and 0.8, smooth enough for a fit, and unlike Bell, so the old
    // points cannot pass for the result.
    const auto Drawn = [](float x) { return 0.5f + 0.3f * std::sin(6.2831853f * x); };
    for (int i = 0; i < 1000; ++i)
    {
        const float x = static_cast<float>(i) / 999.0f;
        ASSERT_TRUE(cCurve.SetDrawnPoint(i, OrlVec2(x, Drawn(x))));
    }
    // Switching off fits a curve to the entries and replaces the control points. The table is
    // stale afterwards, so later values come from the fit and no longer from the drawing.
    cCurve.SetDrawingMode(false);
    EXPECT_FALSE(cCurve.IsDrawingMode());
    EXPECT_TRUE(cCurve.IsTableStale());
    // The fitted curve points become the control points: the drawn ends and points in between.
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cCurve.GetControlPoints();
    // Two points could carry only the ends, so a fit that follows the wave needs at least one in
    // between.
    ASSERT_GE(vPoints.size(), 3u);
    EXPECT_VEC2_NEAR(OrlVec2(0.0f, Drawn(0.0f)), vPoints.front().m_vecPos, 1e-4f);
    EXPECT_VEC2_NEAR(OrlVec2(1.0f, Drawn(1.0f)), vPoints.back().m_vecPos, 1e-4f);
    for (int i = 0; i <= 20; ++i)
    {
        const float x = static_cast<float>(i) / 20.0f;
        // The fit is an approximation: 0.03 is a tenth of the wave's amplitude.
        EXPECT_NEAR(Drawn(x), cCurve.Evaluate(x), 0.03f) << "at x = " << x;
    }
}

// The polygon has the layout 3n - 2, here 10 entries with curve points at 0, 3, 6 and 9; the
// entries between are handles.
TEST(BezierSplineTest, FittedPolygonBecomesControlPoints)
{
    const std::vector<OrlVec3> vFitted = {
        OrlVec3(0, 0, 0),       OrlVec3(0.1f, 0.2f, 0), // first point and its outgoing handle
        OrlVec3(0.3f, 0.5f, 0), OrlVec3(0.4f, 0.5f, 0), OrlVec3(0.59f, 0.5f, 0), // flat inner point
        OrlVec3(0.6f, 0.6f, 0), OrlVec3(0.6f, 0.7f, 0), OrlVec3(0.6f, 1.7f, 0),  // steep inner point
        OrlVec3(0.9f, 0.2f, 0), OrlVec3(1, 0.1f, 0)};
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_MAX);
    ASSERT_TRUE(cCurve.SetFromFittedPolygon(vFitted));
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints = cCurve.GetControlPoints();
    // Three of the four curve points remain. The one at (0.6, 0.7) is left out because its
    // outgoing handle goes straight up.
    ASSERT_EQ(3u, vPoints.size());
    EXPECT_EQ(OrlVec2(0, 0), vPoints[0].m_vecPos);
    // The first and last point get a flat direction of length 0, whatever handles the fit gave
    // them; here the first handle (0.1, 0.2) is not used.
    EXPECT_EQ(OrlVec2(1, 0), vPoints[0].m_vecTangent);
    EXPECT_EQ(0.0f, vPoints[0].m_fLength);
    // To the outgoing handle (0.19, 0) plus 0.01 in x: (1, 0), half of 0.2 long.
    EXPECT_EQ(OrlVec2(0.4f, 0.5f), vPoints[1].m_vecPos);
    EXPECT_VEC2_NEAR(OrlVec2(1, 0), vPoints[1].m_vecTangent, kTolerance);
    EXPECT_NEAR(0.1f, vPoints[1].m_fLength, kTolerance);
    EXPECT_EQ(OrlVec2(1, 0.1f), vPoints[2].m_vecPos);
    EXPECT_EQ(OrlVec2(1, 0), vPoints[2].m_vecTangent);
    EXPECT_EQ(0.0f, vPoints[2].m_fLength);
    EXPECT_TRUE(cCurve.IsTableStale());
}

// One segment needs four entries, two points and two handles. With none or three the call returns
// false and Bell keeps its three points.
TEST(BezierSplineTest, TooShortAFittedPolygonChangesNothing)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    EXPECT_FALSE(cCurve.SetFromFittedPolygon({}));
    EXPECT_FALSE(cCurve.SetFromFittedPolygon({OrlVec3(0, 0, 0), OrlVec3(0.3f, 0, 0), OrlVec3(0.6f, 1, 0)}));
    EXPECT_EQ(3u, cCurve.GetControlPoints().size());
}

TEST(BezierSplineTest, ClearEmptiesTheCurve)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    // Drawing mode is switched on first to show that clearing ends it too; a curve left in that
    // mode would not rebuild its table from new points.
    cCurve.SetDrawingMode(true);
    cCurve.Clear();
    EXPECT_FALSE(cCurve.IsDrawingMode());
    EXPECT_TRUE(cCurve.GetControlPoints().empty());
    EXPECT_TRUE(cCurve.GetBezierPoints().empty());
    EXPECT_TRUE(cCurve.IsTableStale());
    EXPECT_EQ(0.0f, cCurve.Evaluate(0.5f));
}

// Threads that meet a fresh curve at once must all see its finished table or short-cut. With
// bAlsoDistribute some threads ask for the whole table (no short-cut) meanwhile, which moves a
// recognised shape's values by at most the table's interpolation error.
void ExpectConcurrentEvaluationsMatchSerial(bool bAlsoDistribute)
{
    // At least four threads, so that they also meet on a machine with fewer cores.
    const int nThreads = std::max(4, omp_get_max_threads());
    constexpr int kSamples = 4000;
    // Runs through the 1000 positions i/999 four times over the 4000 samples, both ends included.
    const auto fnX = [](int i) { return static_cast<float>(i % 1000) / 999.0f; };
    for (int nPreset = 1; nPreset < OrlBezierSpline::PRESET_COUNT; ++nPreset)
    {
        // The expected values come from separate curves used by this thread alone, before any
        // parallel work starts.
        OrlBezierSpline cReference = Preset(static_cast<EPreset>(nPreset));
        OrlBezierSpline cOtherReference = Preset(OrlBezierSpline::PRESET_S_CURVE);
        std::vector<float> vExpected(kSamples);
        for (int i = 0; i < kSamples; ++i)
            vExpected[static_cast<size_t>(i)] =
                cReference.Evaluate(fnX(i), i % 2 ? &cOtherReference : nullptr);

        for (int nRound = 0; nRound < 3; ++nRound)
        {
            // New curves in each round, as the first evaluation that builds a table happens only
            // once in a curve's life. Three rounds give the threads three chances to meet in it.
            OrlBezierSpline cCurve = Preset(static_cast<EPreset>(nPreset));
            OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_S_CURVE);
            // Each iteration writes its own element, so the threads share the two curves but no
            // results.
            std::vector<float> vActual(kSamples);
#pragma omp parallel for num_threads(nThreads) schedule(static, 1)
            // Neighbouring samples go to different threads, so all of them start on the stale
            // curves at nearly the same moment. Odd samples bring in the second curve, whose first
            // evaluation is contended in the same way.
            for (int i = 0; i < kSamples; ++i)
            {
                // 42 of the 4000 samples do this, the first being sample 0, so the request for the
                // table can coincide with the first evaluations.
                if (bAlsoDistribute && i % 97 == 0)
                {
                    // Local to the iteration, so the positions are not shared between threads.
                    std::vector<float> vPositions;
                    cCurve.ComputeDistribution(20, vPositions);
                }
                vActual[static_cast<size_t>(i)] = cCurve.Evaluate(fnX(i), i % 2 ? &cOther : nullptr);
            }
            for (int i = 0; i < kSamples; ++i)
            {
                // Without distribution the way a curve is read is settled once, so the values must
                // be equal. With it, a short-cut may become a table between two samples, and 0.25
                // may then be read as 0.24975.
                if (bAlsoDistribute)
                    ASSERT_NEAR(vExpected[static_cast<size_t>(i)], vActual[static_cast<size_t>(i)], 2e-3f)
                        << "preset " << nPreset << ", sample " << i;
                else
                    ASSERT_EQ(vExpected[static_cast<size_t>(i)], vActual[static_cast<size_t>(i)])
                        << "preset " << nPreset << ", sample " << i;
            }
        }
    }
}

TEST(BezierSplineTest, ConcurrentFirstEvaluationsMatchSerialOnes)
{
    ExpectConcurrentEvaluationsMatchSerial(false);
}

TEST(BezierSplineTest, ConcurrentEvaluationsWhileDistributingMatchSerialOnes)
{
    ExpectConcurrentEvaluationsMatchSerial(true);
}
} // namespace
