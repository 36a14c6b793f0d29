// The rule script's functions: declarations, property values, generators, console, season and timeline.
#include "tests/script/RuleScriptFixture.h"

#include "model/node/STimelineData.h"

#include <cmath>
#include <string>
#include <vector>

namespace dvtest
{
namespace
{
using RuleDeclarationTest = RuleScriptFixture;

TEST_F(RuleDeclarationTest, UserValueOutlivesTheDefault)
{
    Script().Compile("print(rule('Height', 2, 0, 10))");
    OrlProperty* pRule = Rule("Height");
    ASSERT_NE(pRule, nullptr);
    EXPECT_EQ(pRule->GetDataType(), ORL_REAL);
    EXPECT_EQ(pRule->GetName(), "Rules:Height");
    float fMin = 0.0f;
    float fMax = 0.0f;
    pRule->GetClamp(fMin, fMax);
    EXPECT_EQ(fMin, 0.0f);
    EXPECT_EQ(fMax, 10.0f);
    pRule->SetAsDouble(7.0);
    Script().Compile("print(rule('Height', 2, 0, 10))");
    Script().Compile("print(rule('Height', 3, 0, 10))");
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 3u);
    EXPECT_EQ(vMessages[0], "[rules] 2 \n");
    EXPECT_EQ(vMessages[1], "[rules] 7 \n");
    EXPECT_EQ(vMessages[2], "[rules] 7 \n");
}

TEST_F(RuleDeclarationTest, ShrunkRangeClampsTheAnswerOnlyAndMinWins)
{
    Script().Compile("rule('R', 8, 0, 10)");
    Script().Compile("print(rule('R', 8, 0, 5), rule('R', 8, 9, 5))");
    EXPECT_EQ(RuleMessages().back(), "[rules] 5 9 \n");
}

TEST_F(RuleDeclarationTest, KindsAndTheirNewValues)
{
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
    EXPECT_EQ(vValues, (std::vector<int>{1, 2}));
    Rule("Mixed")->GetEnumerationNames(vNames, vValues);
    EXPECT_EQ(vNames, (std::vector<std::string>{"A", "7", "<unknown>"}));
    EXPECT_TRUE(Script().IsPropertyRandom(Rule("S")));
    EXPECT_FALSE(Script().IsPropertyRandom(Rule("I")));
}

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
        EXPECT_EQ(Errors(), std::vector<std::string>{std::string("line 2:  ") + sCase.m_pszUsage})
            << sCase.m_pszCall;
        EXPECT_EQ(Rule("After"), nullptr) << sCase.m_pszCall;
    }
}

using RuleValueTest = RuleScriptFixture;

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

TEST_F(RuleValueTest, IntegerPropertyTakesRoundedAndLimitedValues)
{
    const struct
    {
        const char* m_pszValue;
        int m_nExpected;
    } aCases[] = {{"2.5", 3}, {"-2.5", 0}, {"0/0", 0}, {"1e30", 100}, {"-1e30", 0}, {"'7'", 7}, {"true", 1}};
    for (const auto& sCase : aCases)
    {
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

TEST_F(RuleValueTest, LogFalseSilencesWarningsForTheRun)
{
    CompileAndRun("log(false)\nset_property_value('Nothing', 'Length', 1)");
    EXPECT_FALSE(SysApp().Contains("Could not find any objects"));
}

using RuleGeneratorTest = RuleScriptFixture;

TEST_F(RuleGeneratorTest, SeedZeroChangesNothing)
{
    std::vector<int> vBefore;
    std::vector<OrlProperty*> vProperties;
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
        Prop("Branch A", "Count")->ResetClamp();
        Prop("Branch B", "Count")->ResetClamp();
        Prop("Branch A", "Count")->SetAsInt(sCase.m_nFrom);
        Prop("Branch B", "Count")->SetAsInt(sCase.m_nTo);
        Script().LerpProperty(pTarget, Prop("Branch A", "Count"), Prop("Branch B", "Count"), sCase.m_fT);
        EXPECT_EQ(pTarget->GetAsInt(), sCase.m_nExpected) << sCase.m_nFrom << " " << sCase.m_nTo;
    }
}

using RuleConsoleTest = RuleScriptFixture;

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
    EXPECT_EQ(vMessages[4], "[rules] \n");
}

TEST_F(RuleConsoleTest, TimelineAndSeason)
{
    STimelineData sData = m_cTree.Model().GetTimelineData();
    sData.m_uiCurrentFrame = 150;
    sData.m_uiEndFrame = 300;
    sData.m_fSeason = 0.3f;
    m_cTree.Model().SetTimelineData(sData);
    Script().Compile("print(timeline(), timeline_frame(), season() == 0.3)\nset_season(1.5)");
    EXPECT_EQ(RuleMessages().back(), "[rules] 0.5 150 false \n");
    EXPECT_FLOAT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 0.3f);
    Script().Run();
    EXPECT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 1.0f);
    CompileAndRun("set_season(-0.2)");
    EXPECT_EQ(m_cTree.Model().GetTimelineData().m_fSeason, 0.0f);
    sData = m_cTree.Model().GetTimelineData();
    sData.m_uiEndFrame = 0;
    m_cTree.Model().SetTimelineData(sData);
    Script().Compile("print(timeline(), timeline_frame())");
    EXPECT_EQ(RuleMessages().back(), "[rules] 0 0 \n");
}
} // namespace
} // namespace dvtest
