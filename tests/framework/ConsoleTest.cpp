/*
 * Checks the console's print functions and its soft checks by comparing whole recorded lines, tags
 * included. Output goes through the service pointer OrlSysApp::m_pOrlSysApp to a recorder shared
 * by all the tests, which the fixture empties before each one. A soft check prints an internal
 * error with file and line when its condition fails, and the macro form then runs a recovery
 * statement in the calling function. One test takes the services away to show that recovery does
 * not depend on printing.
 */
#include "framework/OrlConsole.h"

#include "framework/OrlSysApp.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A null format that the compiler cannot see at the call.
const char* NoFormat()
{
    // Being volatile, the pointer has to be read at run time, so the compiler cannot conclude that
    // the format is null and warn or optimise on that.
    static const char* volatile format = nullptr;
    return format;
}

class ConsoleTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    // Puts the recorder back after every test, also when a test that set the pointer to null has
    // left early.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }

    static std::vector<std::string> Messages() { return dvtest::SysApp().Messages(); }
};

// One print call and the exact line it has to record.
struct SLineCase
{
    const char* szName;
    std::function<void()> fnPrint;
    const char* szExpected;
};

// Lines whose recovery is a loop's continue or break reach the loop, not a wrapper of the macro.
std::vector<int> KeptBelow(const std::vector<int>& vValues, int nLimit)
{
    std::vector<int> vKept;
    for (int nValue : vValues)
    {
        // A negative value ends the loop, while a value at or over the limit is only skipped. If
        // the macro wrapped its recovery in a loop of its own, break and continue would act on
        // that one instead.
        ORL_SOFT_CHECK(nValue >= 0, break);
        ORL_SOFT_CHECK(nValue < nLimit, continue);
        vKept.push_back(nValue);
    }
    return vKept;
}

// The check inside Half has to stay exactly four lines below this one. Adding or removing a line
// between them makes the line number expected in the macro test wrong.
const int c_nHalfCheckLine = __LINE__ + 4;

int Half(int nValue)
{
    ORL_SOFT_CHECK(nValue % 2 == 0, return -1);
    return nValue / 2;
}
} // namespace

TEST_F(ConsoleTest, EachKindOfLineCarriesItsTag)
{
    const std::vector<SLineCase> vCases = {
        {"plain format", [] { OrlPrint("Exporting [%s]...\n\n", "a.txt"); }, "Exporting [a.txt]...\n\n"},
        {"plain text", [] { OrlPrint(std::string("extents: 1 2 3\n")); }, "extents: 1 2 3\n"},
        {"warning format", [] { OrlWarning("Node %s has %d nodes\n", "Branch 1", 12); },
         "<warning>Node Branch 1 has 12 nodes\n"},
        {"warning text", [] { OrlWarning(std::string(" No world building data available.\n")); },
         "<warning> No world building data available.\n"},
        {"error format", [] { OrlError("Object Manager : A %s needs a model\n", "camera"); },
         "<error>Object Manager : A camera needs a model\n"},
        {"error text", [] { OrlError(std::string(" INTERNAL ERROR: multi mesh\n")); },
         "<error> INTERNAL ERROR: multi mesh\n"},
        {"internal error naming a place", [] { OrlInternalError("'Gen'", " property index %d\n", 4); },
         "<error>[INTERNAL ERROR - 'Gen'] property index 4\n"},
        {"internal error naming nothing", [] { OrlInternalError("", "Property for index '%d'\n", 1); },
         "<error>[INTERNAL ERROR]Property for index '1'\n"},
        {"internal error text", [] { OrlInternalError("Test", std::string("Failed to get assets.\n")); },
         "<error>[INTERNAL ERROR - Test]Failed to get assets.\n"},
    };
    for (const SLineCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.szName);
        // Every case starts with an empty recorder, so the comparison also fails if a call prints
        // a second line.
        dvtest::SysApp().Clear();
        sCase.fnPrint();
        EXPECT_EQ(std::vector<std::string>{sCase.szExpected}, Messages());
    }
}

TEST_F(ConsoleTest, TextIsNeverTakenForAFormat)
{
    const std::string strText = "100% of %s and %d\n";
    OrlPrint(strText);
    OrlWarning(strText);
    OrlError(strText);
    OrlInternalError("50%", strText);
    // An argument is inserted once and not scanned again, so its own percent signs come out
    // unchanged.
    OrlWarning("%s\n", "25% %n");
    EXPECT_EQ((std::vector<std::string>{
                  "100% of %s and %d\n", "<warning>100% of %s and %d\n", "<error>100% of %s and %d\n",
                  "<error>[INTERNAL ERROR - 50%]100% of %s and %d\n", "<warning>25% %n\n"}),
              Messages());
}

TEST_F(ConsoleTest, NullFormatPrintsNothing)
{
    // Not even the tag or the place is printed when the format is null.
    OrlPrint(NoFormat());
    OrlWarning(NoFormat());
    OrlError(NoFormat());
    OrlInternalError("Test", NoFormat());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConsoleTest, LongLinesStayWhole)
{
    // The name appears in the place and again in the text, for a line of over 100000 characters;
    // any fixed buffer shorter than that would cut it.
    const std::string strName(50000, 'n');
    OrlInternalError("'" + strName + "'", "%s %d\n", strName.c_str(), -3);
    // Stops the test here if nothing was recorded, since the next line reads the first message.
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("<error>[INTERNAL ERROR - '" + strName + "']" + strName + " -3\n", Messages()[0]);
}

TEST_F(ConsoleTest, SoftCheckReportsFileAndLineAndAnswersTheCondition)
{
    EXPECT_TRUE(OrlSoftCheck(true, "/src/model/node/CNode.cpp", 12, "never shown"));
    EXPECT_TRUE(Messages().empty());

    // The path is cut down to what follows the last separator, whether slash or backslash. A null
    // message leaves the text empty and a null file leaves the name empty, but the line is still
    // printed.
    EXPECT_FALSE(OrlSoftCheck(false, "/src/model/node/CNode.cpp", 12, "Offsets do not match"));
    EXPECT_FALSE(OrlSoftCheck(false, "C:\\src\\geometry\\CSkin.cpp", 7, "Skin without vertices"));
    EXPECT_FALSE(OrlSoftCheck(false, "Bare.cpp", 1, nullptr));
    EXPECT_FALSE(OrlSoftCheck(false, nullptr, 0, "No file"));
    EXPECT_EQ((std::vector<std::string>{"<error>[INTERNAL ERROR - CNode.cpp:12]Offsets do not match\n",
                                        "<error>[INTERNAL ERROR - CSkin.cpp:7]Skin without vertices\n",
                                        "<error>[INTERNAL ERROR - Bare.cpp:1]\n",
                                        "<error>[INTERNAL ERROR - :0]No file\n"}),
              Messages());
}

TEST_F(ConsoleTest, SoftCheckMacroRunsTheRecoveryInTheCallersScope)
{
    EXPECT_EQ(21, Half(42));
    EXPECT_TRUE(Messages().empty());

    // 7 % 2 is 1, so the recovery returns -1 from Half before the division is reached.
    EXPECT_EQ(-1, Half(7));
    EXPECT_EQ(std::vector<std::string>{"<error>[INTERNAL ERROR - ConsoleTest.cpp:" +
                                       std::to_string(c_nHalfCheckLine) + "]Check failed: nValue % 2 == 0\n"},
              Messages());

    dvtest::SysApp().Clear();
    // With limit 3, the values 1, 2 and 0 are kept, 5 and 9 are skipped, and -1 ends the loop. Had
    // the loop gone on, the final 3 would have failed the limit check and made the count below 3
    // instead of 2.
    EXPECT_EQ((std::vector<int>{1, 2, 0}), KeptBelow({1, 5, 2, 9, 0, -1, 3}, 3));
    EXPECT_EQ(2, dvtest::SysApp().Count("]Check failed: nValue < nLimit\n"));
    EXPECT_EQ(1, dvtest::SysApp().Count("]Check failed: nValue >= 0\n"));
}

TEST_F(ConsoleTest, SoftCheckMacroEvaluatesTheConditionOnceAndKeepsAnOuterElse)
{
    int nEvaluations = 0;
    bool bRecovered = false;
    // The increment makes the condition 1 > 1, which is false. A macro that evaluated it a second
    // time would leave the counter at 2.
    ORL_SOFT_CHECK(++nEvaluations > 1, bRecovered = true);
    EXPECT_EQ(1, nEvaluations);
    EXPECT_TRUE(bRecovered);

    // Without braces, the else belongs to the outer if, not to the macro's own.
    bool bOuterElse = false;
    // The counter is 1, so the outer condition is false and the else has to run. Bound to an if
    // inside the macro, the else would be skipped along with it.
    if (nEvaluations == 0)
        ORL_SOFT_CHECK(false, bRecovered = false);
    else
        bOuterElse = true;
    EXPECT_TRUE(bOuterElse);
    EXPECT_TRUE(bRecovered);
    // The one message comes from the first check; the second was never reached.
    EXPECT_EQ(1u, Messages().size());
}

TEST_F(ConsoleTest, NothingIsPrintedWithoutServicesButChecksStillRecover)
{
    OrlSysApp::m_pOrlSysApp = nullptr;
    OrlPrint("plain %d\n", 1);
    OrlPrint(std::string("plain\n"));
    OrlWarning("warning %d\n", 1);
    OrlWarning(std::string("warning\n"));
    OrlError("error %d\n", 1);
    OrlError(std::string("error\n"));
    OrlInternalError("Test", "internal %d\n", 1);
    OrlInternalError("", std::string("internal\n"));
    EXPECT_FALSE(OrlSoftCheck(false, __FILE__, __LINE__, "unseen"));
    EXPECT_EQ(-1, Half(3));
    EXPECT_EQ(std::vector<int>{}, KeptBelow({-1}, 3));
    // Printing without services must not install any either.
    EXPECT_EQ(nullptr, OrlSysApp::m_pOrlSysApp);

    OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
    // The recorder is read directly and not through the pointer, so it would show any line that
    // had reached it in the meantime.
    EXPECT_TRUE(Messages().empty());
}
