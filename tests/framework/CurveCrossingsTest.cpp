/*
 * Checks that a table of curve samples answers crossing queries exactly as the curve's own search
 * does, down to the last bit. Sample fills the table from one curve, or from a curve and a second
 * one added to it, and Find then answers from the table. IsFor tells whether the table still fits
 * the curves as they are now. After an edit to either curve the caller has to sample again before
 * using Find.
 */
#include "framework/CCurveCrossings.h"

#include "framework/OrlBezierSpline.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Comparing bit patterns is stricter than comparing floats: it tells -0.0 from 0.0 and lets a NaN
// equal the same NaN. The copy through memcpy avoids reading a float through a pointer of another
// type.
std::uint32_t Bits(float f)
{
    std::uint32_t ui = 0;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

// The curve to search and the second curve added to it.
struct CrossingsCase : dvtest::NamedCase
{
    EPreset ePreset;
    EPreset eOther; // PRESET_CUSTOM for none
};

class CurveCrossingsTest : public ::testing::TestWithParam<CrossingsCase>
{
};

// Every value the walk can meet: a sweep across and beyond the curve's range, each sample itself (where
// "above" must stay strict), its neighbours, and values that are not finite.
TEST_P(CurveCrossingsTest, AnswersAsTheWalkBitForBit)
{
    const CrossingsCase& param = GetParam();
    OrlBezierSpline cCurve = Preset(param.ePreset);
    OrlBezierSpline cOther = Preset(param.eOther);
    // The second curve is built in any case, but passed on only when the case names one.
    OrlBezierSpline* pOther = param.eOther == OrlBezierSpline::PRESET_CUSTOM ? nullptr : &cOther;
    CCurveCrossings cCrossings;
    cCrossings.Sample(cCurve, pOther);
    ASSERT_TRUE(cCrossings.IsFor(cCurve, pOther));

    std::vector<float> vValues;
    // From -0.5 to 2.5 in steps of 0.01. The range goes past 2 because the sum of two curves that
    // each reach 1 can come that far.
    for (int i = -50; i <= 250; ++i)
    {
        vValues.push_back(0.01f * static_cast<float>(i));
    }
    // One sample in seven is enough to meet rising, falling and flat parts while keeping the test
    // short.
    for (int k = 0; k < OrlBezierSpline::c_nTableSize; k += 7)
    {
        const float fSample = cCurve.CrossingSample(k, pOther);
        // The sample and the nearest floats on either side of it. A search that used "at least"
        // instead of "above" would give itself away at the sample.
        vValues.insert(vValues.end(),
                       {fSample, std::nextafter(fSample, -1.0e9f), std::nextafter(fSample, 1.0e9f)});
    }
    vValues.insert(vValues.end(),
                   {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), -0.0f});
    for (const float fY : vValues)
    {
        // Both sides get the same value and the same second curve, so a difference can only come
        // from how the two search.
        EXPECT_EQ(Bits(cCurve.FindCrossing(fY, pOther)), Bits(cCrossings.Find(fY))) << "at " << fY;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CurveCrossings, CurveCrossingsTest,
    ::testing::Values(
        CrossingsCase{{"Rising"}, OrlBezierSpline::PRESET_LINEAR_GROWTH, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"Falling"}, OrlBezierSpline::PRESET_LINEAR_DECAY, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"Constant"}, OrlBezierSpline::PRESET_HALF, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"RisesThenFalls"}, OrlBezierSpline::PRESET_BELL, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"SCurve"}, OrlBezierSpline::PRESET_S_CURVE, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"Droop"}, OrlBezierSpline::PRESET_DROOP, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"FadeInAndOut"}, OrlBezierSpline::PRESET_FADE_IN_OUT, OrlBezierSpline::PRESET_CUSTOM},
        CrossingsCase{{"BellOnFalling"}, OrlBezierSpline::PRESET_BELL, OrlBezierSpline::PRESET_LINEAR_DECAY},
        CrossingsCase{{"DecayOnSCurve"}, OrlBezierSpline::PRESET_EXP_DECAY, OrlBezierSpline::PRESET_S_CURVE}),
    dvtest::CaseName());

// The table answers only for the curves it sampled, in the shapes it sampled them.
TEST(CurveCrossingsKeyTest, HoldsOnlyTheSampledCurvesInTheirSampledShapes)
{
    OrlBezierSpline cCurve = Preset(OrlBezierSpline::PRESET_BELL);
    OrlBezierSpline cOther = Preset(OrlBezierSpline::PRESET_HALF);
    CCurveCrossings cCrossings;
    // A table that has sampled nothing fits no curve.
    EXPECT_FALSE(cCrossings.IsFor(cCurve, nullptr));

    cCrossings.Sample(cCurve, &cOther);
    EXPECT_TRUE(cCrossings.IsFor(cCurve, &cOther));
    // Leaving out the second curve asks for a different sum, so the table does not fit.
    EXPECT_FALSE(cCrossings.IsFor(cCurve, nullptr));
    const OrlBezierSpline cCopy = cCurve;
    // A copy with the same shape is refused as well: the table is tied to the curve object it
    // sampled.
    EXPECT_FALSE(cCrossings.IsFor(cCopy, &cOther));

    cOther.SelectPreset(OrlBezierSpline::PRESET_MIN);
    // The second curve is still the same object, so only its changed shape can make the table out
    // of date.
    EXPECT_FALSE(cCrossings.IsFor(cCurve, &cOther));
    cCrossings.Sample(cCurve, &cOther);
    ASSERT_TRUE(cCrossings.IsFor(cCurve, &cOther));
    EXPECT_EQ(Bits(cCurve.FindCrossing(0.6f, &cOther)), Bits(cCrossings.Find(0.6f)));

    cCurve.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // An edit to the first curve counts in the same way.
    EXPECT_FALSE(cCrossings.IsFor(cCurve, &cOther));
    cCrossings.Sample(cCurve, &cOther);
    EXPECT_EQ(Bits(cCurve.FindCrossing(0.6f, &cOther)), Bits(cCrossings.Find(0.6f)));

    cCrossings.Clear();
    // Neither curve has changed since the last Sample, so the refusal comes from Clear alone.
    EXPECT_FALSE(cCrossings.IsFor(cCurve, &cOther));
}
} // namespace
