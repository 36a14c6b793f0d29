#include "tests/support/PictureTests.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace dvtest
{
namespace
{
std::string ProgramName()
{
    // The program's file name, as glibc keeps it from the command line.
    return program_invocation_short_name;
}
} // namespace

void RecordPictureComparison()
{
    const char* szLog = std::getenv("DV_PICTURE_TESTS_LOG");
    const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info();
    if (szLog == nullptr || *szLog == '\0' || pTest == nullptr)
        return;
    const std::string strLine = ProgramName() + " " + pTest->test_suite_name() + "." + pTest->name() + "\n";
    // One short write in append mode: the lines of test processes that run at once do not mix.
    if (std::FILE* pFile = std::fopen(szLog, "a"))
    {
        std::fwrite(strLine.data(), 1, strLine.size(), pFile);
        std::fclose(pFile);
    }
}

bool LeaveOutListedTests()
{
    const std::string strProgram = ProgramName();
    const char* szList = std::getenv("DV_LEFT_OUT_TESTS");
    if (szList == nullptr || *szList == '\0')
        return false;
    std::ifstream cList(szList);
    std::set<std::string> setLeftOut;
    std::string strWho;
    std::string strTest;
    while (cList >> strWho >> strTest)
    {
        if (strWho == strProgram)
            setLeftOut.insert(strTest);
    }
    if (setLeftOut.empty())
        return false;
    std::string& strFilter = testing::GTEST_FLAG(filter);
    if (setLeftOut.count(strFilter) != 0)
    {
        std::printf("[  SKIPPED ] %s: a picture comparison that this run leaves out (DV_LEFT_OUT_TESTS)\n",
                    strFilter.c_str());
        return true;
    }
    // gtest's filter is positive patterns, then "-" and the negative ones.
    std::ostringstream cNegative;
    for (const std::string& strName : setLeftOut)
        cNegative << (cNegative.tellp() == 0 ? "" : ":") << strName;
    strFilter += (strFilter.find('-') == std::string::npos ? "-" : ":") + cNegative.str();
    return false;
}
} // namespace dvtest
