// The rule script engine: compiling, runs, the error set, the interrupt check, saving and loading.
#include "tests/script/RuleScriptFixture.h"

#include "script/CLuaSandbox.h"

#include "framework/OrlXMLInterface.h"

#include <lua.hpp>

#include <string>

namespace dvtest
{
namespace
{
using RuleScriptEngineTest = RuleScriptFixture;

// A rule is declared first, so the zero count shows that compiling an empty text removes what was
// there. On a fresh script the same check would pass without proving anything.
TEST_F(RuleScriptEngineTest, EmptyScriptCompilesAndLeavesNoRules)
{
    Script().Compile("rule('A', 1)");
    ASSERT_NE(Rule("A"), nullptr);
    Script().Compile("");
    EXPECT_EQ(Script().GetNumProperties(), 0u);
    EXPECT_TRUE(Script().GetErrors().empty());
}

TEST_F(RuleScriptEngineTest, SyntaxErrorKeepsTheRulesAndGivesOneLineText)
{
    Script().Compile("rule('Height', 2, 0, 10)");
    Rule("Height")->SetAsDouble(7.0);
    Script().Compile("rule('Height', 2, 0, 10)\nrule('Other' 1)");
    ASSERT_EQ(Errors().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // text is Lua's own wording and is left open.
    EXPECT_EQ(Errors()[0].rfind("line 2:  ", 0), 0u) << Errors()[0];
    ASSERT_NE(Rule("Height"), nullptr);
    EXPECT_DOUBLE_EQ(Rule("Height")->GetAsDouble(), 7.0);
    EXPECT_EQ(Rule("Other"), nullptr);
}

TEST_F(RuleScriptEngineTest, ErrorOnLineTwoKeepsLineOnesRuleAndLosesTheRest)
{
    Script().Compile("rule('A', 1)\nerror('broken')\nrule('B', 2)");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "line 2:  broken");
    EXPECT_NE(Rule("A"), nullptr);
    EXPECT_EQ(Rule("B"), nullptr);
}

TEST_F(RuleScriptEngineTest, ErrorSetIsSortedAndHoldsEachTextOnce)
{
    // A script that fails at line 10 on the first ordinary run and at line 9 on the later ones.
    Script().Compile("n = (n or 0) + 1\n" + std::string(7, '\n') +
                     "if n > 2 then error('x') end\n"
                     "if n == 2 then error('x') end");
    Script().Run();
    Script().Run();
    Script().Run();
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0], "line 10:  x");
    EXPECT_EQ(Errors()[1], "line 9:  x");
}

TEST_F(RuleScriptEngineTest, ErrorTextsWithoutAStringMessage)
{
    // A table, nil and a short message all give a text; none reads past its end.
    for (const char* pszScript : {"error({})", "error(nil)", "error(':', 0)", "error('a:b', 0)"})
    {
        // Level 0 makes error() add no position, so ':' and 'a:b' arrive without a line number,
        // although they hold the colon that the rewriting looks for.
        Script().Compile(pszScript);
        ASSERT_EQ(Errors().size(), 1u) << pszScript;
        EXPECT_FALSE(Errors()[0].empty()) << pszScript;
    }
    EXPECT_EQ(CRuleScript::RewriteError(":3: text"), "line 3:  text");
    EXPECT_EQ(CRuleScript::RewriteError("x:1:"), "line 1:");
    EXPECT_EQ(CRuleScript::RewriteError("no colon"), "no colon");
}

TEST_F(RuleScriptEngineTest, PreludeFunctions)
{
    // The values pin the edge cases: a half rounds upwards, so 2.5 gives 3 and -2.5 gives -2; lerp
    // holds its factor to 1, so 2 gives 10 and not 20; sign of 0 is 0.
    Script().Compile("print(math.round(2.5), math.round(-2.5), math.lerp(0, 10, 2), math.sign(0),"
                     " math.clamp(5, 0, 3), math.saturate(-1))\n"
                     "local c = lerp_curve_to_linear({{0, 1, 0, 0}, {1, 1, 0, 0}}, 0, 2, 1)\n"
                     "print(c[1][2], c[2][2])");
    EXPECT_TRUE(Script().GetErrors().empty()) << Script().GetErrorText();
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 2u);
    EXPECT_EQ(vMessages[0], "[rules] 3 -2 10 0 3 0 \n");
    EXPECT_EQ(vMessages[1], "[rules] 0 2 \n");
}

TEST_F(RuleScriptEngineTest, StateHasOnlyTheSandboxedLibraries)
{
    // A global that doesn't exist is nil, which print shows as <unknown>, so eight of them stand
    // for eight absent names. The second line feeds load a binary chunk, which must be refused
    // with nil and a message; only the nil is compared.
    Script().Compile("print(dofile, loadfile, io, os, package, debug, coroutine, utf8)\n"
                     "print(load(string.dump(function() end)))");
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 2u);
    EXPECT_EQ(vMessages[0], "[rules] <unknown> <unknown> <unknown> <unknown> <unknown> <unknown> <unknown> "
                            "<unknown> \n");
    EXPECT_EQ(vMessages[1].rfind("[rules] <unknown> ", 0), 0u) << vMessages[1];
}

TEST_F(RuleScriptEngineTest, MemoryAndRepetitionEndInErrors)
{
    // 2^40 bytes is 1 TiB. The failed request has to come back as an ordinary script error rather
    // than end the process.
    Script().Compile("local s = string.rep('x', 2^40)");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("memory"), std::string::npos) << Errors()[0];
}

TEST_F(RuleScriptEngineTest, OverwrittenGlobalChangesNothing)
{
    // The script overwrites the global twice, yet rule() still declares A and, called with the
    // name alone, returns its value 4. So rule() must not depend on what that global holds.
    Script().Compile("CRuleScript = nil\nrule('A', 4)\nCRuleScript = 5\nprint(rule('A'))");
    EXPECT_TRUE(Script().GetErrors().empty()) << Script().GetErrorText();
    ASSERT_NE(Rule("A"), nullptr);
    EXPECT_EQ(RuleMessages().back(), "[rules] 4 \n");
}

TEST_F(RuleScriptEngineTest, DroppedRuleInAnOrdinaryRunStaysReadOnly)
{
    // The compile's run finds done unset and declares A. The global survives into the next run,
    // which skips A: the rule stays, and the omission is reported as an error.
    Script().Compile("if not done then rule('A', 1) end\nrule('B', 2)\ndone = true");
    ASSERT_NE(Rule("A"), nullptr);
    Script().Run();
    ASSERT_NE(Rule("A"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Dynamically adding/removing rules is not supported."});
    // The next compile deletes it.
    Script().Compile("rule('B', 2)");
    EXPECT_EQ(Rule("A"), nullptr);
}

TEST_F(RuleScriptEngineTest, EndlessLoopStopsByTheClockWithoutAQuestionHeadless)
{
    // The clock moves a second at every check: the run passes 5 seconds within a few checks.
    m_pScript = std::make_unique<CRuleScript>(&m_cTree.Model(), [this] { return m_dNow += 1.0; });
    Script().Compile("rule('A', 1)\nwhile true do end");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "line 2:  Execution stopped: time limit");
    EXPECT_TRUE(SysApp().Contains("<warning>[rules] The rule script ran longer than 5 seconds"));
    EXPECT_TRUE(Script().IsStopped());
    // A stopped script runs no more until it is compiled again.
    Script().Run();
    EXPECT_EQ(Errors().size(), 1u);
    Script().Compile("rule('B', 1)");
    EXPECT_FALSE(Script().IsStopped());
    EXPECT_NE(Rule("B"), nullptr);
}

// Answers the long-run question as told and counts the questions.
class CAnsweringSysApp : public CInteractiveSysApp
{
public:
    ELongScriptAnswer AskToStopRuleScript() override
    {
        ++m_nQuestions;
        // The count goes up before the comparison, so m_nStopAt is the number of the question
        // answered with stop: with 3, questions 1 and 2 continue and question 3 stops. The default
        // 1 stops at once.
        return m_nQuestions < m_nStopAt ? LONG_SCRIPT_CONTINUE : LONG_SCRIPT_STOP;
    }
    int m_nQuestions = 0;
    int m_nStopAt = 1;
};

TEST_F(RuleScriptEngineTest, QuestionContinuesThenStops)
{
    // The script is never handed cApp, so the object has to exist before the compile that leads to
    // the questions.
    CAnsweringSysApp cApp;
    cApp.m_nStopAt = 3;
    m_pScript = std::make_unique<CRuleScript>(&m_cTree.Model(), [this] { return m_dNow += 1.0; });
    Script().Compile("local i = 0\nwhile true do i = i + 1 end");
    EXPECT_EQ(cApp.m_nQuestions, 3);
    EXPECT_EQ(Errors(), std::vector<std::string>{"line 2:  Execution stopped by user"});
}

TEST_F(RuleScriptEngineTest, StopRequestEndsTheRunAtTheNextCheck)
{
    Script().RequestStop();
    // The request is dropped by the compile; a request made during the run stops it.
    Script().Compile("rule('A', 1)");
    EXPECT_TRUE(Script().GetErrors().empty());
    Script().Compile("debug_interrupt()");
    EXPECT_TRUE(Script().GetErrors().empty());
}

// Compiles and runs from inside the question, as an event handled in its event loop would.
class CReenteringSysApp : public CInteractiveSysApp
{
public:
    ELongScriptAnswer AskToStopRuleScript() override
    {
        // The outer Compile is still on the stack here. Both calls must be refused without
        // touching the script's text or its rules, and each refusal logs one message, which gives
        // the count of 2 below.
        m_pScript->Compile("rule('Inner', 1)");
        m_pScript->Run();
        return LONG_SCRIPT_STOP;
    }
    CRuleScript* m_pScript = nullptr;
};

TEST_F(RuleScriptEngineTest, CompileAndRunRefuseInsideARun)
{
    CReenteringSysApp cApp;
    m_pScript = std::make_unique<CRuleScript>(&m_cTree.Model(), [this] { return m_dNow += 1.0; });
    // Must be set before the compile, since the question uses this pointer during the run.
    cApp.m_pScript = m_pScript.get();
    Script().Compile("rule('Outer', 1)\nwhile true do end");
    EXPECT_EQ(Script().GetScript(), "rule('Outer', 1)\nwhile true do end");
    EXPECT_EQ(Rule("Inner"), nullptr);
    EXPECT_NE(Rule("Outer"), nullptr);
    EXPECT_EQ(cApp.Count("The rule script is running"), 2);
}

TEST_F(RuleScriptEngineTest, PatternMatchesOfOrdinaryLengthWork)
{
    // Each copy of 'a b  ' has two runs of white space, one single and one double, and the next
    // copy starts with a letter, so no runs merge: 10000 copies give 20000 replacements. The
    // interrupt check must leave such long but ordinary matches alone.
    Script().Compile("local s = string.rep('a b  ', 10000)\n"
                     "local r, n = s:gsub('%s+', ' ')\n"
                     "print(n)\n"
                     "local t = string.rep('w', 500) .. '=' .. string.rep('v', 510)\n"
                     "local k, v = t:match('(%w+)=(%w+)')\n"
                     "print(#k, #v)");
    EXPECT_TRUE(Script().GetErrors().empty()) << Script().GetErrorText();
    const std::vector<std::string> vMessages = RuleMessages();
    ASSERT_EQ(vMessages.size(), 2u);
    EXPECT_EQ(vMessages[0], "[rules] 20000 \n");
    EXPECT_EQ(vMessages[1], "[rules] 500 510 \n");
}

TEST_F(RuleScriptEngineTest, BacktrackingPatternStopsByTheClock)
{
    m_pScript = std::make_unique<CRuleScript>(&m_cTree.Model(), [this] { return m_dNow += 1.0; });
    // Eight lazy repeats can split 40 letters in about 377 million ways from the first position
    // alone, and with no 'b' in the text all of them fail. The search is a single call from Lua,
    // so a check made only between Lua instructions would not be reached; the matching itself has
    // to look at the clock.
    Script().Compile("local s = string.rep('a', 40)\nprint(s:find('a-a-a-a-a-a-a-a-b'))");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Execution stopped"), std::string::npos) << Errors()[0];
}

TEST_F(RuleScriptEngineTest, SaveAndLoadKeepTextAndEnabledState)
{
    for (const bool bEnabled : {true, false})
    {
        CRuleScript cSaved(&m_cTree.Model());
        cSaved.Compile("rule('A', 3)");
        cSaved.SetEnabled(bEnabled);
        OrlMasterXMLInterface cXml;
        cXml.NewData("Extra", "");
        cSaved.Save(&cXml);
        EXPECT_EQ(cXml.ReadString("Script", ""), "rule('A', 3)");
        // The default is the opposite of the expected value, so a missing entry fails the test
        // instead of passing by luck.
        EXPECT_EQ(cXml.ReadBool("Enabled", !bEnabled), bEnabled);

        CRuleScript cLoaded(&m_cTree.Model());
        cLoaded.Load(&cXml);
        EXPECT_EQ(cLoaded.GetScript(), "rule('A', 3)");
        EXPECT_EQ(cLoaded.IsEnabled(), bEnabled);
        // Only an enabled script is compiled, and so declares its rule.
        EXPECT_EQ(cLoaded.GetPropertyByDisplayName("Rules:A") != nullptr, bEnabled);
    }
}

TEST_F(RuleScriptEngineTest, ClassIdentityAndName)
{
    EXPECT_EQ(Script().GetName(), "Rules");
    EXPECT_EQ(Script().GetType(), "RuleScript");
    const ORL_GUID cId = Script().GetClassID();
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(&cId);
    const unsigned char aExpected[16] = {0xb1, 0x9a, 0xb3, 0xd2, 0xc9, 0xb2, 0xa5, 0x4b,
                                         0xb5, 0xdd, 0xe3, 0xd5, 0xf2, 0x7e, 0x98, 0xf2};
    // Compares the id byte by byte as it lies in memory, not in its printed form.
    EXPECT_TRUE(std::equal(pBytes, pBytes + 16, aExpected));
    EXPECT_FALSE(Script().ShouldComputeForTimeline());
}
} // namespace
} // namespace dvtest
