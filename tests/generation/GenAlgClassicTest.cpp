/*
 * Exercises the Classic placement mode from its property defaults to the records it appends to a
 * parent's location vector. Tests change properties by path; Settle lets the generator take the
 * changes in, and Fill returns the records for a parent of a given size, with the mode's return
 * value in m_bResult. The sections go from properties through counts, angles and steps to huge or
 * broken input. Parameterised suites derive from ClassicTest and so share its helpers. Where
 * records must already be present, a test calls FillLocationVector itself after Settle.
 */
#include "generation/CGenAlgClassic.h"

#include "tests/generation/PlacementFixture.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlString.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// Both numbers are positions in the mode list checked by the defaults test, counted from 0:
// Classic comes first and Flood ninth.
constexpr int c_nClassic = 0;
constexpr int c_nFlood = 8;

// The two names differ by the level "Classic", which the path lacks. Lookups need szPath;
// szDisplay is compared with what the property shows.
struct SNamePair
{
    const char* szPath;
    const char* szDisplay;
};

// The defaults test and the visibility test both walk this table, so an entry added here is
// checked for its name, for being saved, and for hiding when another mode is current.
const SNamePair c_asClassicNames[] = {
    {"Generation:Style", "Generation:Classic:Style"},
    {"Generation:Frequency", "Generation:Classic:Frequency"},
    {"Generation:Orientation:Balanced", "Generation:Classic:Orientation:Balanced"},
    {"Generation:Orientation:Alignment", "Generation:Classic:Orientation:Alignment"},
    {"Generation:Orientation:Offset", "Generation:Classic:Orientation:Offset"},
    {"Generation:Orientation:Sweep", "Generation:Classic:Orientation:Sweep"},
    {"Generation:Orientation:Roll", "Generation:Classic:Orientation:Roll"},
    {"Generation:Steps:Enabled", "Generation:Classic:Steps:Enabled"},
    {"Generation:Steps:Number", "Generation:Classic:Steps:Number"},
    {"Generation:Steps:Spread", "Generation:Classic:Steps:Spread"},
    {"Generation:Steps:Roll", "Generation:Classic:Steps:Roll"},
    {"Generation:Steps:Per step frequency", "Generation:Classic:Steps:Per step frequency"},
};

class ClassicTest : public dvtest::PlacementTest
{
public:
    // The cast is unchecked and relies on mode 0 being a CGenAlgClassic, which the defaults test
    // confirms with a dynamic_cast.
    CGenAlgClassic& Classic() { return static_cast<CGenAlgClassic&>(Mode(c_nClassic)); }

    // Steps on, with the given number of steps, each step's count its own or shared out.
    void UseSteps(float fNumber, bool bPerStep)
    {
        Bool("Generation:Steps:Enabled", true);
        Bool("Generation:Steps:Per step frequency", bPerStep);
        SetCurve("Generation:Steps:Number", fNumber);
    }

    // Keeps the order of the records, so index i of the result is the angle of record i.
    static std::vector<float> Angles(const std::vector<SLocation>& vLocations)
    {
        std::vector<float> vAngles;
        for (const SLocation& sLocation : vLocations)
        {
            vAngles.push_back(sLocation.m_fAngleStartPercent);
        }
        return vAngles;
    }
};

// --- Properties ------------------------------------------------------------------------------------------

TEST_F(ClassicTest, NewGeneratorOffersTheTenModesAndClassicWithItsDefaults)
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(m_cGenerator.GetProperty("Generation:Mode")->GetEnumerationNames(vNames, vValues));
    EXPECT_EQ(vNames, (std::vector<std::string>{"Classic", "Proportional", "Proportional steps", "Absolute",
                                                "Absolute steps", "Phyllotaxy", "Interval", "Bifurcation",
                                                "Flood", "Parent"}));
    EXPECT_NE(dynamic_cast<CGenAlgClassic*>(&Mode(c_nClassic)), nullptr);

    for (const SNamePair& sName : c_asClassicNames)
    {
        OrlProperty* pProperty = m_cGenerator.GetProperty(sName.szPath);
        ASSERT_NE(pProperty, nullptr) << sName.szPath;
        EXPECT_EQ(pProperty->GetDisplayName(), sName.szDisplay);
        EXPECT_TRUE(pProperty->IsSaved()) << sName.szPath;
        EXPECT_TRUE(m_cGenerator.IsPropertyVisible(pProperty)) << sName.szPath;
    }
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Style")->GetEnumerationString(), "Absolute");
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Orientation:Alignment")->GetEnumerationString(), "None");
    EXPECT_TRUE(static_cast<bool>(*m_cGenerator.GetProperty("Generation:Orientation:Balanced")));
    EXPECT_FALSE(static_cast<bool>(*m_cGenerator.GetProperty("Generation:Steps:Enabled")));
    EXPECT_FALSE(static_cast<bool>(*m_cGenerator.GetProperty("Generation:Steps:Per step frequency")));

    // The expected set-up of one curve. bNonNegative asks for a minimum of 0 instead of no lower
    // bound; bMinProfile asks for a profile at its minimum instead of at its maximum. The other
    // flags are compared as they stand.
    struct SCurveCase
    {
        const char* szName;
        float fValue;
        bool bNonNegative;
        bool bMinProfile;
        bool bClampProfile;
        bool bDistribution;
    };
    const SCurveCase asCurves[] = {
        {"Generation:Steps:Number", 5.0f, true, false, false, true},
        {"Generation:Steps:Spread", 0.0f, true, false, true, false},
        {"Generation:Steps:Roll", 0.0f, false, false, true, false},
        {"Generation:Frequency", 1.0f, true, false, true, true},
        {"Generation:Orientation:Offset", 0.0f, false, false, false, false},
        {"Generation:Orientation:Roll", 0.0f, false, true, false, false},
        {"Generation:Orientation:Sweep", 1.0f, false, false, false, false},
    };
    for (const SCurveCase& sCase : asCurves)
    {
        SCOPED_TRACE(sCase.szName);
        CSplineProperty* pCurve = Curve(sCase.szName);
        EXPECT_EQ(pCurve->m_fValue, sCase.fValue);
        // An unbounded curve starts at -max(), because min() of a float is the smallest positive
        // normal number and not the lowest value.
        EXPECT_EQ(pCurve->m_fValueMin, sCase.bNonNegative ? 0.0f : -std::numeric_limits<float>::max());
        EXPECT_TRUE(pCurve->m_bHasVariance);
        EXPECT_EQ(pCurve->m_fVariance, 0.0f);
        EXPECT_FALSE(pCurve->m_bInteger);
        EXPECT_FALSE(pCurve->m_bClampParentCurve);
        // Stops the test here if the curve is absent, before its spline is read on the next line.
        ASSERT_TRUE(pCurve->m_bParentCurve);
        EXPECT_TRUE(pCurve->GetParentSpline(0)->IsMaxCurve());
        ASSERT_TRUE(pCurve->m_bProfileCurve);
        EXPECT_TRUE(sCase.bMinProfile ? pCurve->GetProfileSpline()->IsMinCurve()
                                      : pCurve->GetProfileSpline()->IsMaxCurve());
        EXPECT_EQ(pCurve->m_bClampProfileCurve, sCase.bClampProfile);
        EXPECT_EQ(pCurve->m_bDistributionCurve, sCase.bDistribution);
    }
    // Steps off: their settings show but cannot be edited.
    for (const char* szName : {"Generation:Steps:Number", "Generation:Steps:Spread", "Generation:Steps:Roll",
                               "Generation:Steps:Per step frequency"})
    {
        EXPECT_FALSE(m_cGenerator.GetProperty(szName)->IsGuiEditable()) << szName;
    }
    EXPECT_TRUE(m_cGenerator.GetProperty("Generation:Steps:Enabled")->IsGuiEditable());
}

// One change to the generator and the reaction expected from it. pChange is a plain function
// pointer, so the lambdas below capture nothing and get all they need as arguments.
struct SReactionCase : dvtest::NamedCase
{
    // Changes one Classic property.
    void (*pChange)(dvtest::PlacementTest& cTest, CGenerator& cGenerator);
    bool bRefreshBars;
};

class ClassicReactionTest : public ClassicTest, public ::testing::WithParamInterface<SReactionCase>
{
};

TEST_P(ClassicReactionTest, AChangePlacesTheParentsChildrenAnewAndOnlyTheStepSwitchRebuildsTheBar)
{
    GetParam().pChange(*this, m_cGenerator);
    // The change has to pass through a calculation before the mode's answers are read.
    Settle();
    EXPECT_TRUE(Classic().ShouldMarkParentNodeChildrenAsDirty());
    EXPECT_FALSE(Classic().ShouldMarkNodeChildrenAsDirty());
    EXPECT_EQ(Classic().ShouldRefreshPropertyBars(), GetParam().bRefreshBars);

    // The next calculation without a Classic change asks for nothing.
    Int("Random Seeds:Style", 1);
    Settle();
    EXPECT_FALSE(Classic().ShouldMarkParentNodeChildrenAsDirty());
    EXPECT_FALSE(Classic().ShouldRefreshPropertyBars());
}

// Both step switches are in the list because they differ: Steps:Enabled asks for new property
// bars, while Per step frequency does not, although it too is a bool.
INSTANTIATE_TEST_SUITE_P(
    Changes, ClassicReactionTest,
    ::testing::Values(SReactionCase{{"StepsSwitch"},
                                    [](dvtest::PlacementTest&, CGenerator& cGenerator)
                                    { cGenerator.GetProperty("Generation:Steps:Enabled")->SetAsBool(true); },
                                    true},
                      SReactionCase{{"Style"},
                                    [](dvtest::PlacementTest&, CGenerator& cGenerator)
                                    { cGenerator.GetProperty("Generation:Style")->SetAsInt(1); },
                                    false},
                      SReactionCase{{"Offset"},
                                    [](dvtest::PlacementTest&, CGenerator& cGenerator)
                                    {
                                        auto* pCurve = static_cast<CSplineProperty*>(
                                            cGenerator.GetProperty("Generation:Orientation:Offset"));
                                        // The value is written straight into the field, so the
                                        // property has to be marked as dirty by hand.
                                        pCurve->m_fValue = 0.5f;
                                        pCurve->MarkAsDirty();
                                    },
                                    false},
                      SReactionCase{
                          {"PerStepSwitch"},
                          [](dvtest::PlacementTest&, CGenerator& cGenerator)
                          { cGenerator.GetProperty("Generation:Steps:Per step frequency")->SetAsBool(true); },
                          false}),
    dvtest::CaseName());

TEST_F(ClassicTest, StyleMakesCountsIntegerOrRealAndStepsDecideEditingAndTheFrequencyProfile)
{
    CSplineProperty* pFrequency = Curve("Generation:Frequency");
    CSplineProperty* pNumber = Curve("Generation:Steps:Number");
    // Starts from Relative so that the change to Absolute below has an effect to show. The
    // defaults test finds both integer flags off although the style is Absolute there, so the
    // flags are read after Settle and not straight after the change of style.
    Int("Generation:Style", CGenAlgClassic::STYLE_RELATIVE);
    Settle();
    EXPECT_FALSE(pFrequency->m_bInteger);
    EXPECT_FALSE(pNumber->m_bInteger);
    Int("Generation:Style", CGenAlgClassic::STYLE_ABSOLUTE);
    Settle();
    EXPECT_TRUE(pFrequency->m_bInteger);
    EXPECT_TRUE(pNumber->m_bInteger);

    UseSteps(5.0f, false);
    Settle();
    EXPECT_TRUE(pNumber->IsGuiEditable());
    EXPECT_TRUE(m_cGenerator.GetProperty("Generation:Steps:Per step frequency")->IsGuiEditable());
    EXPECT_TRUE(pFrequency->m_bDistributionCurve);
    // A count per step: the frequency profile gives each step's count.
    Bool("Generation:Steps:Per step frequency", true);
    Settle();
    EXPECT_FALSE(pFrequency->m_bDistributionCurve);
    // Per step frequency stays on here. The frequency gets its distribution profile back all the
    // same, so that profile is given up just while both switches are on.
    Bool("Generation:Steps:Enabled", false);
    Settle();
    EXPECT_TRUE(pFrequency->m_bDistributionCurve);
    EXPECT_FALSE(pNumber->IsGuiEditable());
}

TEST_F(ClassicTest, PropertiesShowOnlyWhileClassicPlacesAndSwitchingModesKeepsTheirValues)
{
    // Frequency 6 and style 1 differ from the defaults 1 and Absolute, so a reset during the mode
    // switch would show up below.
    OrlProperty* pFrequency = SetCurve("Generation:Frequency", 6.0f);
    OrlProperty* pStyle = Int("Generation:Style", 1);
    UseMode(c_nFlood);
    for (const SNamePair& sName : c_asClassicNames)
    {
        EXPECT_FALSE(m_cGenerator.IsPropertyVisible(m_cGenerator.GetProperty(sName.szPath))) << sName.szPath;
    }
    UseMode(c_nClassic);
    EXPECT_TRUE(m_cGenerator.IsPropertyVisible(pFrequency));
    EXPECT_EQ(Curve("Generation:Frequency")->m_fValue, 6.0f);
    EXPECT_EQ(pStyle->GetAsInt(), 1);

    // A hand-drawn generator is placed by hand: nothing of Classic shows although it is current.
    m_cGenerator.m_bHandDrawn = true;
    EXPECT_FALSE(m_cGenerator.IsPropertyVisible(pFrequency));
    EXPECT_FALSE(m_cGenerator.IsPropertyVisible(pStyle));
}

TEST_F(ClassicTest, ForcingANodeCountSwitchesToClassicAbsoluteWithoutStepsAndLeavesTheModeProperty)
{
    // Style, steps, sweep and mode are all moved off their defaults first; otherwise the checks
    // after the forced count would pass even if it reset nothing.
    Int("Generation:Style", 1);
    UseSteps(3.0f, true);
    SetCurve("Generation:Orientation:Sweep", 0.5f);
    UseMode(c_nFlood);

    m_cGenerator.ForceSpecificNumberOfGeneratedNodes(7);

    EXPECT_EQ(m_cGenerator.GetCurrentGenerationAlgorithmIndex(), c_nClassic);
    Settle();
    // Asked again after Settle: the calculation must not pull the index back to the Mode property,
    // which still names Flood.
    EXPECT_EQ(m_cGenerator.GetCurrentGenerationAlgorithmIndex(), c_nClassic);
    // From here the property and the current index disagree, so code that needs the mode in use
    // has to ask for the index and not read the property.
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Mode")->GetAsInt(), c_nFlood);
    EXPECT_EQ(Curve("Generation:Frequency")->m_fValue, 7.0f);
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Style")->GetAsInt(), CGenAlgClassic::STYLE_ABSOLUTE);
    EXPECT_FALSE(static_cast<bool>(*m_cGenerator.GetProperty("Generation:Steps:Enabled")));
    EXPECT_FALSE(static_cast<bool>(*m_cGenerator.GetProperty("Generation:Steps:Per step frequency")));
    // UseSteps had set 3 and the sweep was 0.5; both are back at their defaults, 5 and 1.
    EXPECT_EQ(Curve("Generation:Steps:Number")->m_fValue, 5.0f);
    EXPECT_EQ(Curve("Generation:Orientation:Sweep")->m_fValue, 1.0f);
    EXPECT_EQ(Fill(100.0f).size(), 7u);
}

// --- Counts ----------------------------------------------------------------------------------------------

TEST_F(ClassicTest, AbsoluteFrequencyPlacesThatManyWhateverTheParentsSizeInsideTheRange)
{
    SetCurve("Generation:Frequency", 3.0f);
    SetCurve("Generation:First", 0.2f);
    SetCurve("Generation:Last", 0.6f);
    // From half a unit to a thousand the count stays 3, because the absolute style leaves the
    // parent's size out of the count.
    for (float fSize : {0.5f, 8.0f, 1000.0f})
    {
        SCOPED_TRACE(fSize);
        const std::vector<SLocation> vLocations = Fill(fSize);
        ASSERT_EQ(vLocations.size(), 3u);
        EXPECT_FALSE(m_bResult);
        EXPECT_FLOAT_EQ(m_fFirst, 0.2f);
        EXPECT_FLOAT_EQ(m_fLast, 0.6f);
        for (const SLocation& sLocation : vLocations)
        {
            EXPECT_EQ(sLocation.m_pGenerator, &m_cGenerator);
            EXPECT_GE(sLocation.m_fRelativeStartPercent, 0.0f);
            EXPECT_LE(sLocation.m_fRelativeStartPercent, 1.0f);
            // Maps the relative place into the range of length 0.6 - 0.2 = 0.4: a relative place
            // of 0.5 gives 0.4 x 0.5 + 0.2 = 0.4 on the parent.
            EXPECT_FLOAT_EQ(sLocation.m_fAbsoluteStartPercent,
                            0.4f * sLocation.m_fRelativeStartPercent + 0.2f);
            EXPECT_EQ(sLocation.m_fLocalSizeScalar, 1.0f);
            EXPECT_EQ(sLocation.m_fSink, 0.0f);
            EXPECT_EQ(sLocation.m_ucFlags, 0);
        }
    }
    // No size: nothing, and the mode says so.
    EXPECT_TRUE(Fill(0.0f).empty());
    EXPECT_TRUE(m_bResult);
}

// Frequency and parent size with the number of records they must yield. The plain count is
// frequency x size / 40 cut to a whole number, so 1 x 39 / 40 = 0.975 counts as 0 and takes the
// way through steps.
struct SRelativeCase : dvtest::NamedCase
{
    float fFrequency;
    float fSize;
    size_t nRecords;
};

class ClassicRelativeTest : public ClassicTest, public ::testing::WithParamInterface<SRelativeCase>
{
};

TEST_P(ClassicRelativeTest, RelativeCountsFollowTheParentsSizeAndFallBackToSteps)
{
    Int("Generation:Style", CGenAlgClassic::STYLE_RELATIVE);
    SetCurve("Generation:Frequency", GetParam().fFrequency);
    EXPECT_EQ(Fill(GetParam().fSize).size(), GetParam().nRecords);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClassicRelativeTest,
                         ::testing::Values(
                             // One per 40 size units.
                             SRelativeCase{{"OnePer40"}, 1.0f, 80.0f, 2u},
                             // A count of 0 places in steps: four steps of trunc(1 / 5 + 0.5) = 0.
                             SRelativeCase{{"ZeroCountFourEmptySteps"}, 1.0f, 39.0f, 0u},
                             // One step of trunc(4 / 5 + 0.5) = 1.
                             SRelativeCase{{"ZeroCountOneStepOfOne"}, 4.0f, 8.0f, 1u}),
                         dvtest::CaseName());

TEST_F(ClassicTest, ChildCountEditAddsToPlainAndSharedCountsAndToEveryStep)
{
    m_cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 2);
    SetCurve("Generation:Frequency", 3.0f);
    EXPECT_EQ(Fill(10.0f).size(), 5u);
    // Shared steps divide one total, so the edit is added once: 3 + 2 = 5 records over three
    // steps.
    UseSteps(3.0f, false);
    EXPECT_EQ(Fill(10.0f).size(), 5u);
    Bool("Generation:Steps:Per step frequency", true);
    // With a count per step the same edit is added three times, which gives 15 records instead of
    // 5.
    EXPECT_EQ(Fill(10.0f).size(), 3u * (3u + 2u));
}

// --- Angles ----------------------------------------------------------------------------------------------

TEST_F(ClassicTest, BalancedChildrenShareTheCircleEvenlyPlusTheRoll)
{
    SetCurve("Generation:Frequency", 4.0f);
    SetCurve("Generation:Orientation:Roll", 0.25f);
    const std::vector<float> vAngles = Angles(Fill(10.0f));
    ASSERT_EQ(vAngles.size(), 4u);
    for (size_t i = 0; i < vAngles.size(); ++i)
    {
        // The angle is not wrapped: the last child gets 0.75 + 0.25 = 1.0 and not 0.
        EXPECT_FLOAT_EQ(vAngles[i], 0.25f * static_cast<float>(i) + 0.25f);
    }
}

TEST_F(ClassicTest, SweepConfinesAndOffsetJittersTheAngles)
{
    SetCurve("Generation:Frequency", 50.0f);
    // Without balance the angles are drawn at random, so the test checks bounds over 50 children
    // instead of exact values.
    Bool("Generation:Orientation:Balanced", false);
    SetCurve("Generation:Orientation:Sweep", 0.5f);
    for (float fAngle : Angles(Fill(10.0f)))
    {
        EXPECT_GE(fAngle, 0.0f);
        EXPECT_LT(fAngle, 0.5f);
    }

    Bool("Generation:Orientation:Balanced", true);
    // A full sweep puts child i at i / 50 before the jitter, which is the base the loop below
    // subtracts.
    SetCurve("Generation:Orientation:Sweep", 1.0f);
    SetCurve("Generation:Orientation:Offset", 0.2f);
    const std::vector<float> vAngles = Angles(Fill(10.0f));
    ASSERT_EQ(vAngles.size(), 50u);
    float fLargestJitter = 0.0f;
    for (size_t i = 0; i < vAngles.size(); ++i)
    {
        const float fJitter = std::fabs(vAngles[i] - static_cast<float>(i) / 50.0f);
        // An offset of 0.2 is the whole width of the jitter, so a child moves at most 0.1 to
        // either side.
        EXPECT_LE(fJitter, 0.1f + 1e-6f);
        fLargestJitter = std::max(fLargestJitter, fJitter);
    }
    // The upper bound alone would also hold without any jitter; this asks that at least one child
    // moved noticeably.
    EXPECT_GT(fLargestJitter, 0.05f);
}

TEST_F(ClassicTest, AlignmentTurnsTowardUpAndCenteredAlignmentCentresTheGroupOnTheRoll)
{
    SetCurve("Generation:Frequency", 5.0f);
    Bool("Generation:Orientation:Balanced", false);
    // A parent lying along world x, its second axis along world y.
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    const float fAlignRoll = Mode(c_nClassic).ComputeAlignRoll(0.0f, &m_cParent);
    // With an align roll of 0 the aligned and the plain angles would be equal and the comparison
    // below would prove nothing.
    ASSERT_NE(fAlignRoll, 0.0f);
    const std::vector<float> vPlain = Angles(Fill(10.0f));
    Int("Generation:Orientation:Alignment", CGenAlgClassic::ALIGN_ALIGN);
    // The random draws repeat from one Fill to the next, so the two runs differ by the align roll
    // alone and can be compared child by child.
    const std::vector<float> vAligned = Angles(Fill(10.0f));
    ASSERT_EQ(vAligned.size(), vPlain.size());
    for (size_t i = 0; i < vPlain.size(); ++i)
    {
        EXPECT_FLOAT_EQ(vAligned[i], vPlain[i] + fAlignRoll);
    }

    // Without a frame there is nothing to align to; the group is centred on the roll.
    m_cParent.m_vbAnchorAnswers = {false};
    SetCurve("Generation:Orientation:Roll", 0.3f);
    Int("Generation:Orientation:Alignment", CGenAlgClassic::ALIGN_CENTERED);
    const std::vector<float> vCentred = Angles(Fill(10.0f));
    const auto itRange = std::minmax_element(vCentred.begin(), vCentred.end());
    // The middle of the group is taken between its smallest and largest angle, not as the mean of
    // all angles.
    EXPECT_NEAR((*itRange.first + *itRange.second) / 2.0f, 0.3f, 1e-6f);
    // Rules out the trivial case of all children sitting on the roll itself.
    EXPECT_GT(*itRange.second - *itRange.first, 0.1f);
}

// --- Steps -----------------------------------------------------------------------------------------------

TEST_F(ClassicTest, SharedStepsShareTheTotalAndPlaceEachStepAtItsMiddleWithoutSpread)
{
    SetCurve("Generation:Frequency", 6.0f);
    UseSteps(3.0f, false);
    std::vector<float> vBounds;
    // Takes the step bounds from the curve itself, so the expected places follow its distribution
    // and do not assume equal thirds. Three steps have four bounds.
    Curve("Generation:Steps:Number")->ComputeAdjustedDistribution(3, vBounds, nullptr, false);
    ASSERT_EQ(vBounds.size(), 4u);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 6u);
    for (size_t i = 0; i < vLocations.size(); ++i)
    {
        // Six children over three steps make two per step, stored step by step: records 2 and 3
        // lie between vBounds[1] and vBounds[2].
        const size_t s = i / 2;
        EXPECT_FLOAT_EQ(vLocations[i].m_fRelativeStartPercent, (vBounds[s] + vBounds[s + 1]) / 2.0f) << i;
        // Balanced within the step: two children half a turn apart.
        EXPECT_FLOAT_EQ(vLocations[i].m_fAngleStartPercent, 0.5f * static_cast<float>(i % 2)) << i;
    }

    // A spread scatters the children within their step.
    SetCurve("Generation:Steps:Spread", 1.0f);
    const std::vector<SLocation> vSpread = Fill(10.0f);
    ASSERT_EQ(vSpread.size(), 6u);
    bool bMoved = false;
    for (size_t i = 0; i < vSpread.size(); ++i)
    {
        const size_t s = i / 2;
        EXPECT_GE(vSpread[i].m_fRelativeStartPercent, vBounds[s]);
        EXPECT_LE(vSpread[i].m_fRelativeStartPercent, vBounds[s + 1]);
        // Children left at the middle would satisfy the bounds too, so one that differs from the
        // run without spread is required.
        bMoved = bMoved || vSpread[i].m_fRelativeStartPercent != vLocations[i].m_fRelativeStartPercent;
    }
    EXPECT_TRUE(bMoved);
}

TEST_F(ClassicTest, StepRollTurnsEachStepFurther)
{
    SetCurve("Generation:Frequency", 3.0f);
    UseSteps(3.0f, false);
    SetCurve("Generation:Steps:Roll", 0.1f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 3u);
    for (size_t s = 0; s < vLocations.size(); ++s)
    {
        // Three children over three steps leave one in each, whose balanced angle is 0; what
        // remains is the step roll times the step index.
        EXPECT_FLOAT_EQ(vLocations[s].m_fAngleStartPercent, 0.1f * static_cast<float>(s));
    }
}

TEST_F(ClassicTest, AParentThatSplitsCarriesMoreChildrenBeyondTheSplit)
{
    m_cParent.m_nSplitCount = 2;
    m_cParent.m_fSplitPosition = 0.5f;
    SetCurve("Generation:Frequency", 4.0f);
    // Plain: ((2 - 1) x (1 - 0.5) + 1) x 4 = 6.
    EXPECT_EQ(Fill(10.0f).size(), 6u);

    // Per step, two steps of two: the step beyond the split is doubled, and in it every child at an even
    // index of the vector turns back by one share (1 / 4).
    SetCurve("Generation:Frequency", 2.0f);
    UseSteps(2.0f, true);
    // One record before the call shifts which children have even indices.
    std::vector<SLocation> vLocations(1);
    Settle();
    // Calls the mode directly because Fill takes no vector, and this test needs one that already
    // holds a record. Settle comes first so that the mode works with the curves just set.
    ASSERT_FALSE(
        Mode(c_nClassic).FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &m_cParent, nullptr, nullptr));
    const std::vector<float> vAngles = Angles(vLocations);
    // Step 0: 0 and 1/2. Step 1: j / 4, with indices 4 and 6 turned back by 1/4.
    const std::vector<float> vExpected = {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f};
    ASSERT_EQ(vAngles.size(), vExpected.size());
    for (size_t i = 1; i < vAngles.size(); ++i)
    {
        EXPECT_FLOAT_EQ(vAngles[i], vExpected[i]) << i;
    }
}

TEST_F(ClassicTest, AnInvalidFrequencyDistributionIsReportedAndPlacesNothing)
{
    SetCurve("Generation:Frequency", 3.0f);
    UseSteps(3.0f, false);
    // A profile without area gives the frequency distribution only its two ends.
    Curve("Generation:Frequency")->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    std::vector<float> vBounds;
    // The number of bounds appears in the expected message, so it is computed here the same way.
    // This happens before Clear, which drops any message the computation itself might leave.
    Curve("Generation:Steps:Number")->ComputeAdjustedDistribution(3, vBounds, nullptr, false);
    SysApp().Clear();

    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);
    EXPECT_EQ(SysApp().Messages(), (std::vector<std::string>{OrlFormatString(
                                       "<error>[INTERNAL ERROR - Test] Distribution of steps invalid, "
                                       "no children created [steps 3 [%d], distribution 2].\n",
                                       static_cast<int>(vBounds.size()))}));
}

TEST_F(ClassicTest, StepsOfNoWidthGetNoShareAndCountsStayFinite)
{
    // Bounds with two equal entries: the middle step has no width.
    std::vector<float> vWeights = {0.0f, 0.5f, 0.5f, 1.0f};
    // Replaces the bounds by weights in place. A step weighs 1 / width: 1 / 0.5 = 2, and the step
    // of width 0 gets 0 instead of an infinite weight. The result is the sum, 2 + 0 + 2 = 4.
    const float fSum = CGenAlgClassic::WeighSteps(vWeights);
    EXPECT_FLOAT_EQ(vWeights[0], 2.0f);
    EXPECT_EQ(vWeights[1], 0.0f);
    EXPECT_FLOAT_EQ(vWeights[2], 2.0f);
    EXPECT_FLOAT_EQ(fSum, 4.0f);
    // The carry hands the rounding rest from step to step, so it starts at 0 for each run over the
    // steps.
    float fCarry = 0.0f;
    // 2 / 4 of 6 children is 3, with nothing left to carry.
    EXPECT_EQ(CGenAlgClassic::ShareOfStep(vWeights[0], fSum, 6, fCarry), 3);
    EXPECT_EQ(CGenAlgClassic::ShareOfStep(vWeights[1], fSum, 6, fCarry), 0);
    EXPECT_TRUE(std::isfinite(fCarry));

    // Every step without width: no weight at all, and still finite counts.
    std::vector<float> vFlat = {0.5f, 0.5f, 0.5f};
    const float fNone = CGenAlgClassic::WeighSteps(vFlat);
    EXPECT_EQ(fNone, 0.0f);
    fCarry = 0.0f;
    // Weight and sum are both 0, and dividing them would give NaN. The share must be 0 and the
    // carry must stay as it was.
    EXPECT_EQ(CGenAlgClassic::ShareOfStep(vFlat[0], fNone, 6, fCarry), 0);
    EXPECT_EQ(fCarry, 0.0f);
    // Rounding carries over: thirds of 2 give 1, 0 and then the rest.
    fCarry = 0.0f;
    // 2 / 3 rounds up to 1, which is a third too much. The next step has 0.667 - 0.333 = 0.333 and
    // gets 0, which leaves one child for the last step.
    EXPECT_EQ(CGenAlgClassic::ShareOfStep(1.0f, 3.0f, 2, fCarry), 1);
    EXPECT_EQ(CGenAlgClassic::ShareOfStep(1.0f, 3.0f, 2, fCarry), 0);
}

// --- Huge and broken counts ------------------------------------------------------------------------------

struct SCountCase : dvtest::NamedCase
{
    void (*pSetUp)(ClassicTest& cTest);
    float fSize;
    size_t nRecords;
    bool bWarning;
};

class ClassicCountTest : public ClassicTest, public ::testing::WithParamInterface<SCountCase>
{
};

TEST_P(ClassicCountTest, CountsSaturateAndOneCallAppendsAtMostItsShareWithOneWarning)
{
    GetParam().pSetUp(*this);
    Settle();
    // Clearing after Settle leaves just the messages that Fill itself brings about.
    SysApp().Clear();
    EXPECT_EQ(Fill(GetParam().fSize).size(), GetParam().nRecords);
    const std::vector<std::string> vMessages = SysApp().Messages();
    if (GetParam().bWarning)
    {
        ASSERT_EQ(vMessages.size(), 1u);
        // The limit is spelled out in this text while the record counts use c_nLimit, so a change
        // of c_nMaxLocationsPerCall needs a change here as well.
        EXPECT_EQ(vMessages.front(),
                  "<warning>Generator 'Test' asks for more than 65536 nodes on one parent; "
                  "only the first 65536 are placed.\n");
    }
    else
    {
        EXPECT_TRUE(vMessages.empty());
    }
}

// The limit as a size_t, so that it compares with vector sizes without mixing signed and unsigned
// values.
constexpr auto c_nLimit = static_cast<size_t>(CGenerationAlgorithm::c_nMaxLocationsPerCall);

// The value 1.0e30 fits no int, so the counts have to saturate before they are converted. The
// largest float as a parent's size leads to the same in the relative style, where even a frequency
// of 1 asks for far too many.
INSTANTIATE_TEST_SUITE_P(
    Counts, ClassicCountTest,
    ::testing::Values(SCountCase{{"HugeFrequency"},
                                 [](ClassicTest& c) { c.SetCurve("Generation:Frequency", 1.0e30f); },
                                 1.0f,
                                 c_nLimit,
                                 true},
                      SCountCase{{"HugeParent"},
                                 [](ClassicTest& c)
                                 { c.Int("Generation:Style", CGenAlgClassic::STYLE_RELATIVE); },
                                 std::numeric_limits<float>::max(),
                                 c_nLimit,
                                 true},
                      SCountCase{{"HugeSharedSteps"},
                                 [](ClassicTest& c)
                                 {
                                     c.SetCurve("Generation:Frequency", 1.0e30f);
                                     c.UseSteps(2.0f, false);
                                 },
                                 1.0f,
                                 c_nLimit,
                                 true},
                      SCountCase{{"HugePerStep"},
                                 [](ClassicTest& c)
                                 {
                                     c.SetCurve("Generation:Frequency", 1.0e30f);
                                     // Both steps ask for more than the limit on their own;
                                     // together they still may append no more than c_nLimit
                                     // records and warn once.
                                     c.UseSteps(2.0f, true);
                                 },
                                 1.0f,
                                 c_nLimit,
                                 true},
                      // More steps than the distribution can tell apart: nothing.
                      SCountCase{{"HugeStepNumber"},
                                 [](ClassicTest& c)
                                 {
                                     c.SetCurve("Generation:Frequency", 3.0f);
                                     c.UseSteps(1.0e30f, false);
                                 },
                                 1.0f,
                                 0u,
                                 false},
                      SCountCase{{"NotANumber"},
                                 [](ClassicTest& c) {
                                     // A NaN count has to end as 0 records and not as a saturated
                                     // count. Nothing is cut off then, so no warning is expected.
                                     c.Curve("Generation:Frequency")->m_fValue =
                                         std::numeric_limits<float>::quiet_NaN();
                                 },
                                 1.0f,
                                 0u,
                                 false}),
    dvtest::CaseName());

TEST_F(ClassicTest, RecordsAlreadyInTheVectorStayAndOnlyNewOnesArePruned)
{
    SetCurve("Generation:Frequency", 20.0f);
    Curve("Generation:Pruning")->m_fValue = 0.0f;
    Curve("Generation:Pruning")->m_bParentCurve = false;
    // Two records are there before the call. The second gets an angle of its own, so that a
    // rewrite of it would be noticed.
    std::vector<SLocation> vLocations(2);
    vLocations[1].m_fAngleStartPercent = 0.75f;
    Settle();
    Mode(c_nClassic).FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &m_cParent, nullptr, nullptr);
    // 2 old and 20 new records: pruned ones stay in the vector and are marked by a flag, so the
    // size does not shrink.
    ASSERT_EQ(vLocations.size(), 22u);
    EXPECT_EQ(vLocations[0].m_ucFlags, 0);
    EXPECT_EQ(vLocations[1].m_fAngleStartPercent, 0.75f);
    EXPECT_EQ(vLocations[1].m_ucFlags, 0);
    // Starts behind the two old records, whose flags had to stay 0 above.
    for (size_t i = 2; i < vLocations.size(); ++i)
    {
        EXPECT_TRUE(vLocations[i].HasFlag(SLocation::LOCATION_PRUNED)) << i;
    }
}
} // namespace
