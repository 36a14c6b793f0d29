// The rule script's functions: declarations, property values, generators, console, season and timeline.
#include "tests/script/RuleScriptFixture.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "model/node/STimelineData.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dvtest
{
namespace
{
using RuleDeclarationTest = RuleScriptFixture;

// Three compiles of one rule: the first answers the default 2. After the user sets 7, both the
// same text and a text with the new default 3 answer 7.
TEST_F(RuleDeclarationTest, UserValueOutlivesTheDefault)
{
    Script().Compile("print(rule('Height', 2, 0, 10))");
    OrlProperty* pRule = Rule("Height");
    ASSERT_NE(pRule, nullptr);
    EXPECT_EQ(pRule->GetDataType(), ORL_REAL);
    EXPECT_EQ(pRule->GetName(), "Rules:Height");
    float fMin = 0.0f;
    float fMax = 0.0f;
    // The third and fourth arguments of rule become the property's clamp, which is what limits the
    // user's input.
    pRule->GetClamp(fMin, fMax);
    EXPECT_EQ(fMin, 0.0f);
    EXPECT_EQ(fMax, 10.0f);
    pRule->SetAsDouble(7.0);
    Script().Compile("print(rule('Height', 2, 0, 10))");
    Script().Compile("print(rule('Height', 3, 0, 10))");
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 3u);
    // print puts a space after each argument, the last included, before the line ends.
    EXPECT_EQ(vMessages[0], "[rules] 2 \n");
    EXPECT_EQ(vMessages[1], "[rules] 7 \n");
    EXPECT_EQ(vMessages[2], "[rules] 7 \n");
}

// The value 8 answers 5 under the range 0 to 5. With the range 9 to 5 it is cut to 5 by the
// maximum and then raised to 9 by the minimum; the other order would give 5.
TEST_F(RuleDeclarationTest, ShrunkRangeClampsTheAnswerOnlyAndMinWins)
{
    Script().Compile("rule('R', 8, 0, 10)");
    Script().Compile("print(rule('R', 8, 0, 5), rule('R', 8, 9, 5))");
    EXPECT_EQ(RuleMessages().back(), "[rules] 5 9 \n");
}

TEST_F(RuleDeclarationTest, KindsAndTheirNewValues)
{
    // A default of 2.5 is no integer and counts as 0, whereas the text '5' is taken as a number. A
    // new combo answers 1, its first item.
    Script().Compile("print(rule_int('I', 2.5), rule('F', '5'), rule_check('C', true), rule_combo('Shape', "
                     "{'Disc', 'Square'}), rule_seed('S', 12))\n"
                     "rule_combo('Mixed', {'A', 7, true})");
    EXPECT_TRUE(Script().GetErrors().empty()) << Script().GetErrorText();
    EXPECT_EQ(RuleMessages().back(), "[rules] 0 5 true 1 12 \n");
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(Rule("Shape")->IsEnumerated());
    Rule("Shape")->GetEnumerationNames(vNames, vValues);
    EXPECT_EQ(vNames, (std::vector<std::string>{"Disc", "Square"}));
    // Item values start at 1, like Lua's table indices, so a script can use the answer as an index
    // into its own list.
    EXPECT_EQ(vValues, (std::vector<int>{1, 2}));
    Rule("Mixed")->GetEnumerationNames(vNames, vValues);
    // Combo items need not be strings: a number is turned into its text and a boolean becomes
    // "<unknown>".
    EXPECT_EQ(vNames, (std::vector<std::string>{"A", "7", "<unknown>"}));
    // The seed rule counts as random although it was given a default; an ordinary integer rule
    // does not.
    EXPECT_TRUE(Script().IsPropertyRandom(Rule("S")));
    EXPECT_FALSE(Script().IsPropertyRandom(Rule("I")));
}

// When the type changes, the old value is not converted: 4 would count as true, but the new
// checkbox answers false.
TEST_F(RuleDeclarationTest, ChangedTypeReplacesTheRule)
{
    Script().Compile("rule('X', 4)");
    Script().Compile("print(rule_check('X'))");
    ASSERT_NE(Rule("X"), nullptr);
    EXPECT_EQ(Rule("X")->GetDataType(), ORL_BOOLEAN);
    EXPECT_EQ(RuleMessages().back(), "[rules] false \n");
}

TEST_F(RuleDeclarationTest, CompileOrdersRulesByDeclaration)
{
    Script().Compile("rule('B')\nrule('A')");
    // B is kept from the first compile, and A and C are declared around it. The list must follow
    // the latest text, not the order in which the properties were made.
    Script().Compile("rule('A')\nrule('C')\nrule('B')");
    ASSERT_EQ(Script().GetNumProperties(), 3u);
    EXPECT_EQ(Script().GetProperty(0u)->GetName(), "Rules:A");
    EXPECT_EQ(Script().GetProperty(1u)->GetName(), "Rules:C");
    EXPECT_EQ(Script().GetProperty(2u)->GetName(), "Rules:B");
}

TEST_F(RuleDeclarationTest, UsageMessagesEndTheRun)
{
    const struct
    {
        const char* m_pszCall;
        const char* m_pszUsage;
    } aCases[] = {
        {"rule(1)",
         "rule usage: <number> rule(name<string>[, default<number>][, min<number>][, max<number>])"},
        {"rule_check('C', 1)", "rule_checkbox usage: <boolean> rule_checkbox(name<string>[, default<bool>])"},
        {"rule_combo('K', {a = 'x'})",
         "rule_combo usage: index<integer> rule_combo(name<string>, items<table of strings>)"},
        {"rule_seed('S', 1, 2)", "rule_seed usage: <number> rule(name<string>[, default<number>])"},
        {"log(1)", "log usage: log(print_to_console<bool>)"},
        {"season(1)", "season usage: <number> season()"},
        {"set_season('x')", "set_season usage: set_season(value<number>)"},
        {"randomize('a', 1)",
         "randomize usage: randomize(generator_name<string>, seed<int>, descendants<bool>)"},
    };
    for (const auto& sCase : aCases)
    {
        Script().Compile(std::string("\n") + sCase.m_pszCall + "\nrule('After')");
        // Compares the whole list, so the errors of the case before must be gone after a new
        // compile.
        EXPECT_EQ(Errors(), std::vector<std::string>{std::string("line 2:  ") + sCase.m_pszUsage})
            << sCase.m_pszCall;
        EXPECT_EQ(Rule("After"), nullptr) << sCase.m_pszCall;
    }
}

// The second declaration finds the existing rule and asks for position 1 in a list whose only
// index is 0. The move is refused with a message and the rule stays.
TEST_F(RuleDeclarationTest, RepeatedDeclarationTakesPositionsInTurnAndKeepsOneRule)
{
    Script().Compile("rule('A', 1)\nrule('A', 1)");
    EXPECT_EQ(Script().GetNumProperties(), 1u);
    EXPECT_TRUE(
        SysApp().Contains("Could not move property [Rules:A] in list. Index passed [1] is out of range."));
}

// The drawn value lies in 0 to 29999. Later compiles must find the existing rule and return its
// value, or the model would change with every compile.
TEST_F(RuleDeclarationTest, SeedWithoutDefaultIsDrawnOnceAndMarkedRandom)
{
    Script().Compile("print(rule_seed('S'))");
    ASSERT_NE(Rule("S"), nullptr);
    const int nFirst = Rule("S")->GetAsInt();
    EXPECT_GE(nFirst, 0);
    EXPECT_LT(nFirst, 30000);
    // Several compiles, because a single new draw could by chance give the same number.
    for (int i = 0; i < 3; ++i)
        Script().Compile("print(rule_seed('S'))");
    EXPECT_EQ(Rule("S")->GetAsInt(), nFirst);
    EXPECT_EQ(RuleMessages().back(), "[rules] " + std::to_string(nFirst) + " \n");
    EXPECT_TRUE(Script().IsPropertyRandom(Rule("S")));
}

TEST_F(RuleDeclarationTest, ChangedRuleRedrawsUnlessLoadingOrRunning)
{
    Script().Compile("rule('A', 1)");
    // Cleared after the compile, so that the count begins with the change made below.
    SysApp().Clear();
    Rule("A")->SetAsDouble(3.0);
    // Setting the value only marks the script; this call acts on the mark and asks for the redraw.
    Script().CalculateIfDirty();
    EXPECT_EQ(SysApp().ActiveDisplayRedraws(), 1);
    SysApp().SetLoading(true);
    Rule("A")->SetAsDouble(4.0);
    Script().CalculateIfDirty();
    SysApp().SetLoading(false);
    // The count is still 1: the change made while loading was handled without a second redraw.
    EXPECT_EQ(SysApp().ActiveDisplayRedraws(), 1);
}

using RuleValueTest = RuleScriptFixture;

// The same text is run twice. In the run made by Compile the model must keep its values, while Run
// applies both calls.
TEST_F(RuleValueTest, ModelChangingFunctionsAreInertInTheCompileRun)
{
    Prop("Branch A", "Count")->SetAsInt(1);
    Script().Compile("set_property_value('Branch A', 'Count', 9)\nset_visible('Branch A', false)");
    EXPECT_EQ(Prop("Branch A", "Count")->GetAsInt(), 1);
    EXPECT_FALSE(Gen("Branch A")->IsHiddenRaw());
    Script().Run();
    EXPECT_EQ(Prop("Branch A", "Count")->GetAsInt(), 9);
    EXPECT_TRUE(Gen("Branch A")->IsHiddenRaw());
}

// The fixture limits Count to 0 to 100. 2.5 rounds to 3, -2.5 is below the range and gives 0, 1e30
// ends at 100, 0/0 becomes 0, the text '7' is read as a number and true counts as 1.
TEST_F(RuleValueTest, IntegerPropertyTakesRoundedAndLimitedValues)
{
    const struct
    {
        const char* m_pszValue;
        int m_nExpected;
    } aCases[] = {{"2.5", 3}, {"-2.5", 0}, {"0/0", 0}, {"1e30", 100}, {"-1e30", 0}, {"'7'", 7}, {"true", 1}};
    for (const auto& sCase : aCases)
    {
        // Starts from 50, which no case expects, so a 0 or 100 must have been written by the
        // script.
        Prop("Branch A", "Count")->SetAsInt(50);
        CompileAndRun(std::string("set_property_value('Branch A', 'Count', ") + sCase.m_pszValue + ")");
        EXPECT_EQ(Prop("Branch A", "Count")->GetAsInt(), sCase.m_nExpected) << sCase.m_pszValue;
        EXPECT_TRUE(Script().GetErrors().empty()) << Script().GetErrorText();
    }
}

TEST_F(RuleValueTest, PatternReachesEveryMatchingGeneratorAndMissingOnesWarn)
{
    CompileAndRun("set_property_value('Branch*', 'Length', 4.5)\nset_property_value('Nothing', 'Length', 1)\n"
                  "set_property_value('Branch A', 'Missing', 1)");
    EXPECT_FLOAT_EQ(static_cast<float>(Prop("Branch A", "Length")->GetAsDouble()), 4.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(Prop("Branch B", "Length")->GetAsDouble()), 4.5f);
    EXPECT_TRUE(SysApp().Contains("<warning>[rules] line 2: Could not find any objects named 'Nothing'\n"));
    EXPECT_TRUE(SysApp().Contains(
        "<warning>[rules] line 3: Could not find property 'Missing' in object 'Branch A'\n"));
}

TEST_F(RuleValueTest, LogFalseSilencesWarningsForTheRestOfTheRunOnly)
{
    // The compile run counts 1 (and changes nothing); the first ordinary run logs nothing, the next does.
    Script().Compile(
        "n = (n or 0) + 1\nif n == 2 then log(false) end\nset_property_value('Nothing', 'Length', 1)");
    Script().Run();
    // Covers two runs: in the compile run set_property_value gives no such warning, and in the
    // first ordinary run log(false) holds it back.
    EXPECT_FALSE(SysApp().Contains("Could not find any objects"));
    Script().Run();
    // Exactly one message, from the second run, so log(false) ended with the run that called it.
    EXPECT_EQ(SysApp().Count("Could not find any objects named 'Nothing'"), 1);
}

using RuleGeneratorTest = RuleScriptFixture;

TEST_F(RuleGeneratorTest, SeedZeroChangesNothing)
{
    std::vector<int> vBefore;
    std::vector<OrlProperty*> vProperties;
    // The list of pointers is taken once and read before and after the run, so both value lists
    // have the same order and can be compared directly.
    Gen("Branch A")->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
        vBefore.push_back(pProperty->GetAsInt());
    CompileAndRun("randomize('Branch A', 0, true)");
    std::vector<int> vAfter;
    for (OrlProperty* pProperty : vProperties)
        vAfter.push_back(pProperty->GetAsInt());
    EXPECT_EQ(vAfter, vBefore);
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

// 1 to 2 gives 1.4 at 0.4, which rounds to 1, and 1.5 at 0.5, which rounds to 2. Halves go upward
// also below zero: -1.5 becomes -1. The last case would reach 2147483647 and is held at
// 2000000000.
TEST_F(RuleGeneratorTest, IntegerLerpRoundsAndBooleansSwitchPastHalf)
{
    const struct
    {
        int m_nFrom;
        int m_nTo;
        float m_fT;
        int m_nExpected;
    } aCases[] = {
        {1, 2, 0.4f, 1}, {1, 2, 0.5f, 2}, {-1, -2, 0.5f, -1}, {-2147483647, 2147483647, 1.0f, 2000000000}};
    OrlProperty* pTarget = Prop("Tree", "Count") != nullptr
                               ? Prop("Tree", "Count")
                               : Gen("Tree")->CreateProperty("Count", ORL_INTEGER, true);
    for (const auto& sCase : aCases)
    {
        // The fixture's clamp of 0 to 100 would cut the negative and the very large ends before
        // the lerp saw them.
        Prop("Branch A", "Count")->ResetClamp();
        Prop("Branch B", "Count")->ResetClamp();
        Prop("Branch A", "Count")->SetAsInt(sCase.m_nFrom);
        Prop("Branch B", "Count")->SetAsInt(sCase.m_nTo);
        Script().LerpProperty(pTarget, Prop("Branch A", "Count"), Prop("Branch B", "Count"), sCase.m_fT);
        EXPECT_EQ(pTarget->GetAsInt(), sCase.m_nExpected) << sCase.m_nFrom << " " << sCase.m_nTo;
    }
}

using RuleConsoleTest = RuleScriptFixture;

// Numbers and texts are told apart by their Lua type, and nil and tables print as "<unknown>".
// 2^53 is a float in Lua and prints with few digits. The integer -9007199254740993 prints in full;
// a double cannot hold it and would end in 992.
TEST_F(RuleConsoleTest, PrintJudgesEachArgumentByItsType)
{
    Script().Compile(
        "print('a', 1, 2.5, true, nil, {})\nprint(1, 'a')\nprint('12')\nprint(2^53, -9007199254740993)\n"
        "print()");
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 5u);
    EXPECT_EQ(vMessages[0], "[rules] a 1 2.5 true <unknown> <unknown> \n");
    EXPECT_EQ(vMessages[1], "[rules] 1 a \n");
    EXPECT_EQ(vMessages[2], "[rules] 12 \n");
    EXPECT_EQ(vMessages[3], "[rules] 9.0072e+15 -9007199254740993 \n");
    // A print without arguments still writes its prefix and line end.
    EXPECT_EQ(vMessages[4], "[rules] \n");
}

TEST_F(RuleConsoleTest, TimelineAndSeason)
{
    // GetTimelineData is read into a copy, so changes reach the model only through
    // SetTimelineData.
    STimelineData sData = m_cTree.Model().GetTimelineData();
    sData.m_uiCurrentFrame = 150;
    sData.m_uiEndFrame = 300;
    sData.m_fSeason = 0.3f;
    m_cTree.Model().SetTimelineData(sData);
    Script().Compile("print(timeline(), timeline_frame(), season() == 0.3)\nset_season(1.5)");
    // Frame 150 of 300 is 0.5. The season is stored as a float, and 0.3f widened to Lua's double
    // differs from 0.3, so the comparison is false.
    EXPECT_EQ(RuleMessages().back(), "[rules] 0.5 150 false \n");
    // set_season(1.5) stood in the same text, but the compile run must not change the model. The
    // ordinary run then applies it, limited to 1; -0.2 is limited to 0.
    EXPECT_FLOAT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 0.3f);
    Script().Run();
    EXPECT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 1.0f);
    CompileAndRun("set_season(-0.2)");
    EXPECT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 0.0f);
    // Read anew, so that writing the copy back does not undo the season the script has just set.
    sData = m_cTree.Model().GetTimelineData();
    sData.m_uiEndFrame = 0;
    m_cTree.Model().SetTimelineData(sData);
    Script().Compile("print(timeline(), timeline_frame())");
    // With an end frame of 0 there is nothing to divide by, so timeline answers 0, and
    // timeline_frame answers 0 as well.
    EXPECT_EQ(RuleMessages().back(), "[rules] 0 0 \n");
}
} // namespace
} // namespace dvtest

namespace dvtest
{
namespace
{
// The fixture's model with a curve property "Curve" (variance, profile and parent curves) on Branch A and a
// generator "Twig" below Branch A.
class RuleCurveTest : public RuleScriptFixture
{
protected:
    // Runs after the base fixture has made Branch A. The flags let the variance, profile and
    // parent functions accept this property; the plain property Count serves as the counterexample
    // in the tests. One parent level is allocated, matching the single generator, Tree, above
    // Branch A.
    RuleCurveTest()
    {
        m_pCurve = new CSplineProperty("Curve", Gen("Branch A"));
        m_pCurve->m_bHasVariance = true;
        m_pCurve->m_bProfileCurve = true;
        m_pCurve->m_bParentCurve = true;
        m_pCurve->AllocateParentLevels(1);
        // The property is handed to the generator here; m_pCurve stays as a plain pointer for the
        // checks and is not deleted by the fixture.
        Gen("Branch A")->AddProperty(m_pCurve);
        m_cTree.MakeGenerator("Twig", "Branch A");
    }
    // Builds the full console line of a warning. Some texts carry a line end of their own, so
    // their messages end in two.
    std::string Warning(int nLine, const std::string& strText) const
    {
        return "<warning>[rules] line " + std::to_string(nLine) + ": " + strText + "\n";
    }
    CSplineProperty* m_pCurve = nullptr;
};

TEST_F(RuleCurveTest, PresetsByNameInAnyCaseAndUnknownNamesWarnInEveryRun)
{
    // Compile alone must already warn: curve arguments are checked in the compile run too, unlike
    // the object names of set_property_value.
    Script().Compile("set_property_profile('Branch A', 'Curve', 'nope')");
    EXPECT_TRUE(SysApp().Contains(Warning(1, "Unknown property curve preset [nope]\n")));
    EXPECT_EQ(m_pCurve->GetProfileSpline(), nullptr);
    CompileAndRun("set_property_profile('Branch A', 'Curve', 'bELL')");
    ASSERT_NE(m_pCurve->GetProfileSpline(), nullptr);
    OrlBezierSpline cBell;
    cBell.SelectPreset(OrlBezierSpline::PRESET_BELL);
    // The sizes are compared with ASSERT because the next check indexes point 1 in both lists.
    ASSERT_EQ(m_pCurve->GetProfileSpline()->GetControlPoints().size(), cBell.GetControlPoints().size());
    EXPECT_EQ(m_pCurve->GetProfileSpline()->GetControlPoints()[1].m_vecPos.y,
              cBell.GetControlPoints()[1].m_vecPos.y);
}

TEST_F(RuleCurveTest, CurveTablesAreTestedAndBuilt)
{
    // Each refused table breaks one rule: too few points, a wrong first X, a wrong last X, too
    // many points. The loop from 0 to 10000 makes 10001 points, one above the limit, with correct
    // end points so that only the count is at fault.
    CompileAndRun("set_property_profile('Branch A', 'Curve', {{0, 0}})\n"
                  "set_property_profile('Branch A', 'Curve', {{0.1, 0}, {1, 1}})\n"
                  "set_property_profile('Branch A', 'Curve', {{0, 0}, {0.9, 1}})\n"
                  "local t = {} for i = 0, 10000 do t[#t + 1] = {i / 10000, 0} end\n"
                  "set_property_profile('Branch A', 'Curve', t)");
    EXPECT_TRUE(SysApp().Contains(Warning(1, "Property curves expect at least two points, got 1\n")));
    EXPECT_TRUE(SysApp().Contains(
        Warning(2, "Property curves expect the first point's X coordinate to be 0.0, got 0.1\n")));
    EXPECT_TRUE(SysApp().Contains(
        Warning(3, "Property curves expect the last point's X coordinate to be 1.0, got 0.9\n")));
    EXPECT_TRUE(SysApp().Contains(Warning(5, "Property curves take at most 10000 points")));
    // None of the refused tables may leave a spline behind, not even a partly built one.
    EXPECT_EQ(m_pCurve->GetProfileSpline(), nullptr);

    // The third and fourth numbers of a point are its tangent. (3, 4) has length 5 and is stored
    // as the direction (0.6, 0.8) with that length; the fifth number, 99, is ignored. The point
    // {1, 1} has no tangent and gets length 0.
    CompileAndRun("set_property_profile('Branch A', 'Curve', {{0, 0, 3, 4, 99}, {1, 1}})");
    ASSERT_NE(m_pCurve->GetProfileSpline(), nullptr);
    const auto& vPoints = m_pCurve->GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vPoints.size(), 2u);
    EXPECT_FLOAT_EQ(vPoints[0].m_vecTangent.x, 0.6f);
    EXPECT_FLOAT_EQ(vPoints[0].m_vecTangent.y, 0.8f);
    EXPECT_FLOAT_EQ(vPoints[0].m_fLength, 5.0f);
    EXPECT_EQ(vPoints[1].m_fLength, 0.0f);
}

// Levels are rounded before the test: 0.6 becomes 1 and is accepted, while 2.5 lies above the one
// level there is. 0 and 0/0 are both refused as below 1.
TEST_F(RuleCurveTest, ParentLevelsAreCheckedAgainstTheAncestry)
{
    CompileAndRun("set_property_parent('Branch A', 'Curve', 0, 'Max')\n"
                  "set_property_parent('Branch A', 'Curve', 2.5, 'Max')\n"
                  "set_property_parent('Branch A', 'Count', 1, 'Max')\n"
                  "set_property_parent('Branch A', 'Curve', 0.6, 'Bell')\n"
                  "set_property_parent('Branch A', 'Curve', 0/0, 'Max')");
    EXPECT_TRUE(SysApp().Contains(Warning(1, "Parent levels must be 1 or greater")));
    EXPECT_TRUE(SysApp().Contains(Warning(2, "Object 'Branch A' has only 1 parent levels")));
    EXPECT_TRUE(
        SysApp().Contains(Warning(3, "Property 'Count' in object 'Branch A' does not have a parent curve")));
    EXPECT_TRUE(SysApp().Contains(Warning(5, "Parent levels must be 1 or greater")));
    ASSERT_EQ(m_pCurve->GetNumParentSplines(), 1);
    OrlBezierSpline cBell;
    cBell.SelectPreset(OrlBezierSpline::PRESET_BELL);
    EXPECT_EQ(m_pCurve->GetParentSpline(0)->GetControlPoints().size(), cBell.GetControlPoints().size());
}

// Distribution names must match in case: 'gaussian' warns and leaves 0, and 'Gaussian' sets 1.
// That differs from the curve presets, where 'bELL' is accepted.
TEST_F(RuleCurveTest, VarianceSettersNeedACurveProperty)
{
    CompileAndRun("set_property_variance('Branch A', 'Curve', 0.25)\n"
                  "set_property_variance('Branch A', 'Count', 0.25)\n"
                  "set_property_variance_distribution('Branch A', 'Curve', 'gaussian')\n"
                  "set_property_variance_cohesion('Branch A', 'Curve', 'x')\n"
                  "set_property_variance_cohesion_scale('Branch A', 'Curve', 3)\n"
                  "set_property_variance_cohesion_offset('Branch A', 'Curve', 0/0)");
    EXPECT_FLOAT_EQ(m_pCurve->m_fVariance, 0.25f);
    EXPECT_TRUE(
        SysApp().Contains(Warning(2, "Property 'Count' in object 'Branch A' does not have variance")));
    EXPECT_TRUE(SysApp().Contains(Warning(3, "Property 'Curve' in object 'Branch A' must use 'Uniform' or "
                                             "'Gaussian' to set the variance distribution")));
    EXPECT_EQ(m_pCurve->m_nDistribution, 0);
    EXPECT_EQ(m_pCurve->m_fCohesion, 0.0f);
    // 3 arrives as given, so the cohesion scale is not held to 0 to 1. The text 'x' and 0/0 leave
    // cohesion and offset at 0.
    EXPECT_EQ(m_pCurve->m_fCohesionScale, 3.0f);
    EXPECT_EQ(m_pCurve->m_fCohesionOffset, 0.0f);
    CompileAndRun("set_property_variance_distribution('Branch A', 'Curve', 'Gaussian')");
    EXPECT_EQ(m_pCurve->m_nDistribution, 1);
}

// The second argument says visible and the flag says hidden, so false sets it. The third argument
// takes in the generators below, and leaving it out means no descendants.
TEST_F(RuleCurveTest, VisibilityReachesDescendantsWhenAsked)
{
    CompileAndRun("set_visible('Branch A', false)");
    EXPECT_TRUE(Gen("Branch A")->IsHiddenRaw());
    EXPECT_FALSE(Gen("Twig")->IsHiddenRaw());
    CompileAndRun("set_visible('Branch A', false, true)");
    EXPECT_TRUE(Gen("Twig")->IsHiddenRaw());
    CompileAndRun("set_visible('Branch A', true, true)");
    EXPECT_FALSE(Gen("Branch A")->IsHiddenRaw());
    EXPECT_FALSE(Gen("Twig")->IsHiddenRaw());
}

TEST_F(RuleCurveTest, LightAndWindOnlyByTheirExactNames)
{
    std::vector<OrlPropertyContainer*> vFound;
    ASSERT_TRUE(Script().FindThings("*", vFound));
    // The sum counts generators, forces and collision objects and nothing else, so the pattern *
    // must not bring in the light.
    EXPECT_EQ(vFound.size(), m_cTree.Model().GetGenerators().size() +
                                 m_cTree.Model().GetForceObjects().size() +
                                 m_cTree.Model().GetCollisionObjects().size());
    OrlLight* pLight = m_cTree.Model().GetLight();
    ASSERT_NE(pLight, nullptr);
    // Emptied first, so that the light can be found only by the search for its exact name.
    vFound.clear();
    ASSERT_TRUE(Script().FindThings(pLight->GetName(), vFound));
    EXPECT_NE(std::find(vFound.begin(), vFound.end(), static_cast<OrlPropertyContainer*>(pLight)),
              vFound.end());
}

TEST_F(RuleCurveTest, LerpBetweenGeneratorsPairsPropertiesByPosition)
{
    for (const char* pszName : {"Lerp S", "Lerp D", "Lerp T", "Lerp Odd"})
    {
        CGenerator* pGenerator = m_cTree.MakeGenerator(pszName, "Tree");
        pGenerator->CreateProperty("Length", ORL_REAL, true);
    }
    // One property more than the others, so that this generator cannot be paired with Lerp S and
    // Lerp D position by position.
    Gen("Lerp Odd")->CreateProperty("Extra", ORL_REAL, true);
    Prop("Lerp S", "Length")->SetAsDouble(2.0);
    Prop("Lerp D", "Length")->SetAsDouble(6.0);
    Prop("Lerp Odd", "Length")->SetAsDouble(1.0);
    // The arguments are target, start, end and position: from 2 to 6 at 0.25 is 2 + 0.25 * 4 = 3.
    CompileAndRun("lerp_generator_to_generator('Lerp T', 'Lerp S', 'Lerp D', 0.25)\n"
                  "lerp_generator_to_generator('Lerp Odd', 'Lerp S', 'Lerp D', 0.25)\n"
                  "lerp_generator_to_generator('Lerp T', 'Branch*', 'Lerp D', 0.25)");
    EXPECT_DOUBLE_EQ(Prop("Lerp T", "Length")->GetAsDouble(), 3.0);
    EXPECT_TRUE(SysApp().Contains(Warning(2, "Property count mismatch")));
    // On a count mismatch nothing is written, not even to the properties that would have paired
    // up.
    EXPECT_DOUBLE_EQ(Prop("Lerp Odd", "Length")->GetAsDouble(), 1.0);
    EXPECT_TRUE(SysApp().Contains(Warning(3, "More than one source object named 'Branch*' discovered")));
}

TEST_F(RuleCurveTest, RandomizeWithOneSeedGivesTheSameSeedsAndNoUndoStep)
{
    // Collects the integer properties of both generators in a fixed order, asking for the lists
    // anew each time, so that whole runs can be compared as one list.
    const auto fnValues = [this]
    {
        std::vector<int> vValues;
        // The generators that the seed 7 reaches: Branch A and, below it, Twig.
        for (const char* pszName : {"Branch A", "Twig"})
        {
            std::vector<OrlProperty*> vProperties;
            Gen(pszName)->GetProperties(vProperties, false);
            for (OrlProperty* pProperty : vProperties)
            {
                if (pProperty->GetDataType() == ORL_INTEGER)
                    vValues.push_back(pProperty->GetAsInt());
            }
        }
        return vValues;
    };
    const std::vector<int> vBefore = fnValues();
    CompileAndRun("randomize('Branch A', 7, true)");
    const std::vector<int> vFirst = fnValues();
    EXPECT_NE(vFirst, vBefore);
    // A run with another seed comes between the two with seed 7. Equal values afterwards must then
    // come from the seed itself, not from a second call that changed nothing or from the state the
    // first one left.
    CompileAndRun("randomize('Branch*', 3, true)");
    CompileAndRun("randomize('Branch A', 7, true)");
    EXPECT_EQ(fnValues(), vFirst);
    // A script may randomize in every run, so its changes must not fill the user's undo list.
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}
} // namespace
} // namespace dvtest
