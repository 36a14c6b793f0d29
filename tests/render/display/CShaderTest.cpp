// The order in which a series of shader loads runs, without a context: loads stand in as answers.
#include "render/display/CShader.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(CShaderTest, ShaderSeriesRetriesOnceSilentlyAndStopsAtAbort)
{
    // Each load answers its answers in turn (the last one again once they run out); a call is recorded
    // as the load's number and whether it reported ("r") or not ("s").
    struct SCase
    {
        const char* m_pszName;
        std::vector<std::vector<int>> m_vAnswers;
        int m_iResult;
        std::string m_strCalls;
    };
    const SCase aCases[] = {
        {"every load ready: one round", {{0}, {0}, {0}}, 0, "0r 1r 2r"},
        {"a failure: one silent round to the end", {{0}, {1}, {1}}, 1, "0r 1r 0s 1s 2s"},
        {"repaired for the retry", {{0}, {1, 0}, {0}}, 0, "0r 1r 0s 1s 2s"},
        {"abort: nothing more", {{0}, {2}, {0}}, 2, "0r 1r"},
        {"no loads", {}, 0, ""},
    };
    for (const SCase& c : aCases)
    {
        std::string strCalls;
        std::vector<std::size_t> vCalled(c.m_vAnswers.size(), 0);
        std::vector<FShaderLoad> vLoads;
        for (std::size_t i = 0; i < c.m_vAnswers.size(); ++i)
            vLoads.push_back(
                [&, i](bool bReport)
                {
                    strCalls += (strCalls.empty() ? "" : " ") + std::to_string(i) + (bReport ? "r" : "s");
                    const std::vector<int>& vAnswers = c.m_vAnswers[i];
                    return vAnswers[std::min(vCalled[i]++, vAnswers.size() - 1)];
                });
        EXPECT_EQ(LoadShaderSeries(vLoads), c.m_iResult) << c.m_pszName;
        EXPECT_EQ(strCalls, c.m_strCalls) << c.m_pszName;
    }
}

TEST(CShaderTest, NewShaderIsInvalid)
{
    const CShader cShader;
    EXPECT_FALSE(cShader.IsValid());
    EXPECT_EQ(cShader.GetProgram(), 0u);
    EXPECT_EQ(cShader.GetShaderUniformRegister(), -1);
    EXPECT_FALSE(cShader.Bind()) << "no program: no GL call either, so no context is needed";
}

TEST(CShaderTest, LoadWithoutAContextFailsWithAMessage)
{
    dvtest::SysApp().Clear();
    CShader cShader;
    EXPECT_EQ(cShader.Load("_____Standard.fx", "", true), 1);
    EXPECT_EQ(cShader.LoadTexturePacker("Copy.txt", false), 1);
    EXPECT_FALSE(cShader.IsValid());
    EXPECT_EQ(dvtest::SysApp().Messages(),
              std::vector<std::string>{
                  "Failed to link render mode [_____Standard.fx]: no OpenGL context is current\n"});
    dvtest::SysApp().Clear();
}
} // namespace
