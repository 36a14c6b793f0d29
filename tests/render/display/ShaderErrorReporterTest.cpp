/*
 * Checks where a shader error report ends up and which answer comes back: 1 from the console path,
 * or what the installed reporter returns. A report reaches the reporter only if one is installed
 * and the current application does not suppress its user interface; otherwise it becomes a message
 * of that application. The reporter is shared state that SetShaderErrorReporter swaps, handing
 * back the one it replaced, so a test that installs one has to take it out again.
 */
#include "render/display/ShaderErrorReporter.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::CInteractiveSysApp;

// Installs a reporter that records what it was shown and answers 2, and puts back the one before.
class ShaderErrorReporterTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    // The recorder captures this fixture, so it has to be replaced before the members it writes to
    // are destroyed.
    void TearDown() override { SetShaderErrorReporter(std::move(m_fnBefore)); }

    void InstallRecorder()
    {
        m_fnBefore = SetShaderErrorReporter(
            [this](const std::string& strMessage, const std::string& strSource)
            {
                m_vShown.push_back(strMessage + "|" + strSource);
                return 2;
            });
    }

    std::vector<std::string> m_vShown;
    FShaderErrorReport m_fnBefore;
};
} // namespace

TEST_F(ShaderErrorReporterTest, WithoutAReporterTheMessageGoesToTheConsoleAndAnswersRetry)
{
    const FShaderErrorReport fnNone = SetShaderErrorReporter(FShaderErrorReport());
    CInteractiveSysApp cApp;
    EXPECT_EQ(1, ReportShaderError("Failed to compile fragment shader: 0:3(1): error", "void main() {}"));
    const std::vector<std::string> vMessages = cApp.Messages();
    ASSERT_EQ(1u, vMessages.size());
    // The console path adds the newline that the argument lacks, and leaves the shader source out
    // of the message.
    EXPECT_EQ("Failed to compile fragment shader: 0:3(1): error\n", vMessages[0]);
    SetShaderErrorReporter(fnNone);
}

TEST_F(ShaderErrorReporterTest, AnInstalledReporterAnswersWhileTheUserInterfaceIsShown)
{
    InstallRecorder();
    CInteractiveSysApp cApp;
    EXPECT_EQ(2, ReportShaderError("Failed to read [a.fx]\n", ""));
    EXPECT_EQ(std::vector<std::string>{"Failed to read [a.fx]\n|"}, m_vShown);
    EXPECT_TRUE(cApp.Messages().empty());
}

TEST_F(ShaderErrorReporterTest, ASuppressedUserInterfaceKeepsReportsOnTheConsoleEvenWithAReporter)
{
    InstallRecorder();
    // The shared services of the tests run as the command line does.
    EXPECT_EQ(1, ReportShaderError("Failed to link render mode [Mode.fx]", ""));
    EXPECT_TRUE(m_vShown.empty());
    EXPECT_EQ(std::vector<std::string>{"Failed to link render mode [Mode.fx]\n"},
              dvtest::SysApp().Messages());
}

TEST_F(ShaderErrorReporterTest, InstallingAnswersTheReporterItReplaces)
{
    InstallRecorder();
    FShaderErrorReport fnMine = SetShaderErrorReporter(FShaderErrorReport());
    ASSERT_TRUE(fnMine);
    EXPECT_EQ(2, fnMine("m", "s"));
    // No reporter was installed at this moment, so the answer is empty. The recorder is in place
    // again for TearDown to replace.
    EXPECT_FALSE(SetShaderErrorReporter(std::move(fnMine)));
}
