/*
 * Checks the two placement modes that work out how many children a parent gets, as an absolute
 * part plus a relative part multiplied by the parent's size. The parameterised fixture selects one
 * of the modes before each test; the tests then set curves, call Fill and look at the returned
 * locations, with m_bResult telling whether the mode gave up. Flood scatters its children over the
 * whole parent while Parent stacks them at the start, so expectations branch on the mode. A second
 * fixture builds a small linked model and checks how a child generator's mode marks the generator
 * above it.
 */
#include "generation/CGenAlgCounted.h"
#include "generation/CGenAlgFlood.h"
#include "generation/CGenAlgParent.h"

#include "tests/generation/PlacementFixture.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// Values of the "Generation:Mode" property; the same numbers pick the algorithm object through
// GetGenerationAlgorithm.
constexpr int c_nClassic = 0;
constexpr int c_nFlood = 8;
constexpr int c_nParent = 9;

// One run of the suite: the base part carries the case name, and szGroup is the middle part of the
// property names, so the label and the property path can differ.
struct SModeCase : dvtest::NamedCase
{
    int nMode;
    const char* szGroup;
};

// The innermost braces fill the NamedCase base, the next pair the case itself, and the outermost
// the array.
const SModeCase c_asModes[] = {{{"Flood"}, c_nFlood, "Flood"}, {{"Parent"}, c_nParent, "Parent"}};

class CountedTest : public dvtest::PlacementTest, public ::testing::WithParamInterface<SModeCase>
{
public:
    void SetUp() override
    {
        // googletest sets the parameter before SetUp runs, so GetParam is already valid here. The
        // base fixture comes first because the mode is selected on top of it.
        PlacementTest::SetUp();
        UseMode(GetParam().nMode);
    }
    // Builds the full property name for the mode under test: "Absolute" becomes
    // "Generation:Flood:Absolute" in the Flood run and "Generation:Parent:Absolute" in the Parent
    // run.
    std::string Name(const char* szCurve) const
    {
        return std::string("Generation:") + GetParam().szGroup + ":" + szCurve;
    }
    bool IsFlood() const { return GetParam().nMode == c_nFlood; }
};

TEST_P(CountedTest, NewGeneratorPlacesOneChildPerParent)
{
    // The cast also proves that the mode registered under this number is a counted one. The fatal
    // ASSERT is needed, as the next lines dereference the pointer.
    auto* pMode = dynamic_cast<CGenAlgCounted*>(&Mode(GetParam().nMode));
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->GetAbsoluteProperty(), Curve(Name("Absolute")));
    EXPECT_EQ(pMode->GetRelativeProperty(), Curve(Name("+ Relative")));
    for (CSplineProperty* pCurve : {Curve(Name("Absolute")), Curve(Name("+ Relative"))})
    {
        EXPECT_EQ(pCurve->GetDisplayName(), pCurve->GetName());
        EXPECT_TRUE(pCurve->m_bParentCurve);
        EXPECT_TRUE(pCurve->GetParentSpline(0)->IsMaxCurve());
        EXPECT_FALSE(pCurve->m_bProfileCurve);
        EXPECT_TRUE(pCurve->m_bHasVariance);
        EXPECT_EQ(pCurve->m_fValueMin, 0.0f);
        EXPECT_EQ(pCurve->m_fValueMax, FLT_MAX);
    }
    // The curves differ in this one flag: the absolute part is a whole number of children, while
    // the relative part is a rate per size unit and may be a fraction.
    EXPECT_TRUE(Curve(Name("Absolute"))->m_bInteger);
    EXPECT_FALSE(Curve(Name("+ Relative"))->m_bInteger);

    // First is moved off the start so that a mode that honoured it would show: Parent still has to
    // place at 0, and the range values checked below have to stay -1.
    SetCurve("Generation:First", 0.5f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 1u);
    // False means that the mode placed; true is the answer when it gives up, as for the zero size
    // at the end of this test.
    EXPECT_FALSE(m_bResult);
    // Neither mode places within the generator's range.
    EXPECT_EQ(m_fFirst, -1.0f);
    EXPECT_EQ(m_fLast, -1.0f);
    const SLocation& sLocation = vLocations.front();
    EXPECT_EQ(sLocation.m_pGenerator, &m_cGenerator);
    // The two percentages can only match because the modes place over the whole parent; a range
    // starting at 0.5 would shift one against the other.
    EXPECT_EQ(sLocation.m_fAbsoluteStartPercent, sLocation.m_fRelativeStartPercent);
    if (IsFlood())
    {
        // Strictly above 0 separates a drawn position and angle from the fixed zeros of Parent. A
        // change to the order or number of random draws changes these values, though not the rule.
        EXPECT_GT(sLocation.m_fRelativeStartPercent, 0.0f);
        EXPECT_GT(sLocation.m_fAngleStartPercent, 0.0f);
        EXPECT_EQ(sLocation.m_ucFlags, 0);
    }
    else
    {
        EXPECT_EQ(sLocation.m_fRelativeStartPercent, 0.0f);
        EXPECT_EQ(sLocation.m_fAngleStartPercent, 0.0f);
        // Compares the whole flag word, so one more flag set on the location fails here too.
        EXPECT_EQ(sLocation.m_ucFlags, 1u << 4);
    }
    // No size: no children, and the mode says so.
    EXPECT_TRUE(Fill(0.0f).empty());
    EXPECT_TRUE(m_bResult);
}

TEST_P(CountedTest, FloodScattersOverTheWholeParentAndParentStacksAtItsStart)
{
    // With size 10 the total is exactly 200, so the relative curve adds nothing unless it is set.
    // The narrow range from 0.4 to 0.6 is there to be ignored.
    SetCurve(Name("Absolute"), 200.0f);
    SetCurve("Generation:First", 0.4f);
    SetCurve("Generation:Last", 0.6f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 200u);
    // The lowest value starts at the top and the highest at the bottom, so the first location
    // replaces both unless it sits on that very end.
    float fLow = 1.0f;
    float fHigh = 0.0f;
    for (const SLocation& sLocation : vLocations)
    {
        fLow = std::min(fLow, sLocation.m_fAbsoluteStartPercent);
        fHigh = std::max(fHigh, sLocation.m_fAbsoluteStartPercent);
        EXPECT_EQ(sLocation.HasFlag(SLocation::LOCATION_PARENT_GENERATION), !IsFlood());
    }
    if (IsFlood())
    {
        // Both bounds lie outside the 0.4 to 0.6 range. For evenly spread draws, the chance that
        // none of 200 falls into the lowest tenth is 0.9 to the power of 200, less than one in a
        // billion.
        EXPECT_LT(fLow, 0.1f);
        EXPECT_GT(fHigh, 0.9f);
    }
    else
    {
        // A lowest and a highest of 0 together prove that every location sits at the start.
        EXPECT_EQ(fLow, 0.0f);
        EXPECT_EQ(fHigh, 0.0f);
    }
}

// Inputs for one count and the expected number of children for each mode; the two numbers differ
// only where the modes round differently.
struct SCountCase
{
    float fAbsolute;
    bool bIntegerAbsolute;
    float fRelative;
    float fSize;
    size_t nFlood;
    size_t nParent;
};

TEST_P(CountedTest, CountsAddTheAbsoluteAndTheRelativePartAndRoundTheirOwnWay)
{
    // Worked through for 1 + 0.3 x 5: Flood truncates the sum 2.5 to 2, while Parent truncates 1.5
    // to 1 and adds it to 1, which is 2 as well. Only a negative relative part pulls the two
    // apart.
    const SCountCase asCases[] = {
        // An integer curve adds 0.5 before the count is truncated: 2.5 places three, 1 places one.
        {2.5f, true, 0.0f, 10.0f, 3u, 3u},
        {1.0f, true, 0.0f, 10.0f, 1u, 1u},
        // One more per two size units.
        {1.0f, true, 0.5f, 4.0f, 3u, 3u},
        // For a relative part of 0 or more the two roundings agree.
        {1.0f, false, 0.3f, 5.0f, 2u, 2u},
        // A negative relative part: trunc(2 - 0.5) = 1 against 2 + trunc(-0.5) = 2.
        {2.0f, false, -0.25f, 2.0f, 1u, 2u},
    };
    for (const SCountCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.fAbsolute << " + " << sCase.fRelative << " x " << sCase.fSize);
        CSplineProperty* pAbsolute = Curve(Name("Absolute"));
        CSplineProperty* pRelative = Curve(Name("+ Relative"));
        // Written directly: the curves' ranges would clamp a negative value.
        pAbsolute->m_fValue = sCase.fAbsolute;
        // The curves live on from case to case, so each case has to write both values and this
        // flag; a flag left over from the case before would change the rounding.
        pAbsolute->m_bInteger = sCase.bIntegerAbsolute;
        pRelative->m_fValue = sCase.fRelative;
        EXPECT_EQ(Fill(sCase.fSize).size(), IsFlood() ? sCase.nFlood : sCase.nParent);
    }
}

// A kind that scales the placement size of its generators.
class CScalingKind : public dvtest::CTestNode
{
public:
    // Ignores the properties and returns a plain member, so a test can change the factor between
    // two placements without touching the generator.
    float GetRelativeSizeFactor(const PropertyList& /*vProperties*/) const override { return m_fFactor; }
    float m_fFactor = 1.0f;
};

TEST_P(CountedTest, TheKindsRelativeSizeFactorScalesThePlacementSize)
{
    // Declared before the generator that is built on its address, so that it is destroyed after
    // it.
    CScalingKind cKind;
    CGenerator cScaled(&m_cModel, &cKind);
    cScaled.GetProperty("Random Seeds:Generation")->SetAsInt(c_nGenerationSeed);
    cScaled.GetProperty("Generation:Mode")->SetAsInt(GetParam().nMode);
    auto* pRelative = static_cast<CSplineProperty*>(cScaled.GetProperty(Name("+ Relative")));
    pRelative->m_fValue = 1.0f;
    pRelative->MarkAsDirty();
    cScaled.GetProperty("Generation:Mode")->PullData();
    CGenerationAlgorithm& cMode = *cScaled.GetGenerationAlgorithm(GetParam().nMode);

    // Calls the mode of this local generator directly, since the generator under test is not the
    // fixture's. The vector is new for each call, so its size is the count of that call alone, and
    // bResult receives the give-up answer.
    const auto Count = [&cMode, this](bool& bResult)
    {
        std::vector<SLocation> vLocations;
        bResult = cMode.FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &m_cParent, nullptr, nullptr);
        return vLocations.size();
    };
    bool bResult = false;
    // One absolute child and one per size unit: 1 + 10, then 1 + 5 at half the size.
    EXPECT_EQ(Count(bResult), 11u);
    cKind.m_fFactor = 0.5f;
    EXPECT_EQ(Count(bResult), 6u);
    cKind.m_fFactor = 0.0f;
    // A factor of 0 makes the size 0, which drops the absolute child as well: the count is 0 and
    // not 1, just as for a parent without size.
    EXPECT_EQ(Count(bResult), 0u);
    EXPECT_TRUE(bResult);
}

TEST_P(CountedTest, PlacementInsideAComputeUsesTheSizeFactorReadWithTheInputs)
{
    CScalingKind cKind;
    CGenerator cScaled(&m_cModel, &cKind);
    cScaled.GetProperty("Generation:Mode")->SetAsInt(GetParam().nMode);
    auto* pRelative = static_cast<CSplineProperty*>(cScaled.GetProperty(Name("+ Relative")));
    pRelative->m_fValue = 1.0f;
    pRelative->MarkAsDirty();
    cScaled.GetProperty("Generation:Mode")->PullData();
    CGenerationAlgorithm& cMode = *cScaled.GetGenerationAlgorithm(GetParam().nMode);
    const auto Count = [&cMode, this]
    {
        std::vector<SLocation> vLocations;
        cMode.FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &m_cParent, nullptr, nullptr);
        return vLocations.size();
    };

    cKind.m_fFactor = 0.5f;
    // Has to run while the factor is still 0.5: the count of 6 below is 1 + 10 x 0.5 from the
    // factor read here.
    cMode.ReadInputs();
    // The kind's factor changes while the compute runs: placement keeps the one it read.
    cKind.m_fFactor = 0.0f;
    EXPECT_EQ(Count(), 6u);
    // Ends the use of the stored inputs. The next placement asks the kind again, gets 0 and places
    // nothing; without this call the count would stay at 6.
    cMode.DropInputs();
    EXPECT_EQ(Count(), 0u);
}

TEST_P(CountedTest, HugeCountsSaturateAndAreCutWithOneWarning)
{
    SetCurve(Name("+ Relative"), 1.0f);
    Settle();
    // Settling may log messages of its own, and the check below counts all of them, so the log is
    // emptied after Settle and right before the placement.
    SysApp().Clear();
    // A count of about 1e30 does not fit an integer, and converting such a float directly is
    // undefined in C++, so the count has to be limited before the conversion.
    EXPECT_EQ(Fill(1.0e30f).size(), static_cast<size_t>(CGenerationAlgorithm::c_nMaxLocationsPerCall));
    EXPECT_EQ(SysApp().Messages().size(), 1u);

    // Not a number: Flood's sum is not a number and counts nothing, Parent keeps the absolute part.
    Curve(Name("+ Relative"))->m_fValue = std::numeric_limits<float>::quiet_NaN();
    SysApp().Clear();
    // Parent's 1 is the absolute part alone. Neither result is a cut, so no warning may appear.
    EXPECT_EQ(Fill(1.0f).size(), IsFlood() ? 0u : 1u);
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_P(CountedTest, OwnCurvesShowWhileCurrentAndTheUnusedSharedSettingsHide)
{
    // Shared settings that the counted modes do not read; Classic does show them, which the last
    // loop uses as the counter-check.
    const std::vector<std::string> vUnused = {"Generation:First", "Generation:Last",
                                              "Generation:Shared:Boundaries:Clip",
                                              "Generation:Shared:Position", "Generation:Shared:Rotation"};
    const auto Visible = [this](const std::string& strName)
    { return m_cGenerator.IsPropertyVisible(m_cGenerator.GetProperty(strName)); };

    EXPECT_TRUE(Visible(Name("Absolute")));
    EXPECT_TRUE(Visible(Name("+ Relative")));
    for (const std::string& strName : vUnused)
    {
        EXPECT_FALSE(Visible(strName)) << strName;
    }
    // A shared setting that stays visible, so the hiding is selective and does not cover the
    // shared group as a whole.
    EXPECT_TRUE(Visible("Generation:Size scalar"));

    // A hand-drawn generator is placed by hand: the mode's curves hide although it is current.
    m_cGenerator.m_bHandDrawn = true;
    EXPECT_FALSE(Visible(Name("Absolute")));
    EXPECT_FALSE(Visible(Name("+ Relative")));
    EXPECT_FALSE(Visible("Generation:Shared:Rotation"));
    // Reset before the mode changes, so that the curves hidden under Classic are hidden by the
    // mode and not by the hand-drawn state.
    m_cGenerator.m_bHandDrawn = false;

    UseMode(c_nClassic);
    EXPECT_FALSE(Visible(Name("Absolute")));
    EXPECT_FALSE(Visible(Name("+ Relative")));
    for (const std::string& strName : vUnused)
    {
        EXPECT_TRUE(Visible(strName)) << strName;
    }
}

TEST_P(CountedTest, AChangeOfEitherCurvePlacesTheParentsChildrenAnew)
{
    for (const char* szCurve : {"Absolute", "+ Relative"})
    {
        SetCurve(Name(szCurve), 3.0f);
        Settle();
        EXPECT_TRUE(Mode(GetParam().nMode).ShouldMarkParentNodeChildrenAsDirty()) << szCurve;
        EXPECT_FALSE(Mode(GetParam().nMode).ShouldRefreshPropertyBars()) << szCurve;
        // A change that has nothing to do with the two curves: the compute it causes must clear
        // the mark, or children would be placed anew after every edit.
        Int("Random Seeds:Style", 1);
        Settle();
        EXPECT_FALSE(Mode(GetParam().nMode).ShouldMarkParentNodeChildrenAsDirty()) << szCurve;
        // Puts the seed back so that setting it to 1 is a change again in the next round. It is
        // not settled here; the next round's first Settle takes it in together with the curve.
        Int("Random Seeds:Style", 0);
    }
}

// Runs each TEST_P of CountedTest once per mode.
INSTANTIATE_TEST_SUITE_P(Modes, CountedTest, ::testing::ValuesIn(c_asModes), dvtest::CaseName());

// A generator linked below a parent generator in Flood or Parent mode keeps the parent's spine
// resolution fixed; Classic does not.
struct SResolutionCase : dvtest::NamedCase
{
    int nMode;
    bool bLocked;
};

// Kept apart from CountedTest because it also runs Classic and builds its own model instead of
// using the placement fixture.
class CountedResolutionTest : public ::testing::TestWithParam<SResolutionCase>
{
};

TEST_P(CountedResolutionTest, ModeOfTheChildGeneratorDecidesTheParentsResolutionMark)
{
    // Declared before the model so that it outlives it.
    dvtest::SModeRegistration cRegistration;
    CTreeModel cModel;
    // The model takes over the node; the returned plain pointer serves as the template of both
    // generators.
    CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    CGenerator* pParent = CObjectManager::NewGenerator(&cModel, pTemplate);
    // Links the chain from the tree generator to the parent and on to the child; the mark under
    // test passes along the second link.
    CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pParent);
    CGenerator* pChild = CObjectManager::NewGenerator(&cModel, pTemplate);
    CObjectManager::NewLink(&cModel, pParent, pChild);
    pChild->GetProperty("Generation:Mode")->SetAsInt(GetParam().nMode);
    pChild->GetProperty("Generation:Mode")->PullData();

    // The set of active generators is brought up to date first, since the status pass works on
    // that set.
    cModel.UpdateActiveGenerators();
    cModel.ComputeActiveGeneratorsStatus();
    EXPECT_EQ(pParent->m_bResolutionLocked, GetParam().bLocked);
    // The child has no generator linked below it, so its own mode must not lock its own
    // resolution.
    EXPECT_FALSE(pChild->m_bResolutionLocked);
}

// Classic is the control case: the same links without the lock show that the mode sets it and not
// the linking.
INSTANTIATE_TEST_SUITE_P(Modes, CountedResolutionTest,
                         ::testing::Values(SResolutionCase{{"Flood"}, c_nFlood, true},
                                           SResolutionCase{{"Parent"}, c_nParent, true},
                                           SResolutionCase{{"Classic"}, c_nClassic, false}),
                         dvtest::CaseName());
} // namespace
