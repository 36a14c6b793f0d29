#include "generators/kind/MeshLevels.h"

#include "assets/SMeshInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A mesh whose levels hold vertices where the pattern has an 'x' and none where it has a '.'.
SMeshInfo MeshOf(const std::string& strLevels)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(strLevels.size());
    for (std::size_t i = 0; i < strLevels.size(); ++i)
    {
        if (strLevels[i] == 'x')
        {
            sMesh.m_vLods[i].m_vVertices.resize(3);
        }
    }
    return sMesh;
}

// A level is asked for by a level of detail: one past the mesh, a negative one or an empty one holds no
// vertices, and the step down stops at the nearest level that holds some, never below level 1 (0 is
// the answer when none above it does).
TEST(MeshLevels, StepDownToTheNearestLevelThatHoldsVertices)
{
    struct SCase
    {
        const char* m_szLevels;
        int m_nAsked;
        bool m_bHas;
        int m_nDown;
    };
    const std::vector<SCase> vCases = {
        {"xxxx", 3, true, 3},  {"xx.x", 3, true, 3},  {"xx..", 3, false, 1},  {"x...", 3, false, 0},
        {"x.x.", 3, false, 2}, {"xxxx", 0, true, 0},  {"xxxx", -1, false, 0}, {"xxxx", 4, false, 3},
        {"", 0, false, 0},     {"....", 2, false, 0},
    };
    for (const SCase& sCase : vCases)
    {
        const SMeshInfo sMesh = MeshOf(sCase.m_szLevels);
        EXPECT_EQ(sCase.m_bHas, dvkind::LevelHasVertices(sMesh, sCase.m_nAsked))
            << sCase.m_szLevels << " " << sCase.m_nAsked;
        EXPECT_EQ(sCase.m_nDown, dvkind::DownToVertices(sMesh, sCase.m_nAsked))
            << sCase.m_szLevels << " " << sCase.m_nAsked;
    }
}

// Of three levels, the level asked for where it holds vertices (or where there is no mesh at all), else
// level 1 from level 2, else 0.
TEST(MeshLevels, ThreeLevelsStepDownOnceFromTheTopAndStopAtZero)
{
    struct SCase
    {
        const char* m_szLevels;
        int m_nAsked;
        int m_nChosen;
    };
    const std::vector<SCase> vCases = {
        {"xxx", 2, 2}, {"xx.", 2, 1}, {"x..", 2, 0}, {"x.x", 1, 0},
        {"xxx", 1, 1}, {"...", 0, 0}, {"x.x", 2, 2}, {"", 2, 0},
    };
    for (const SCase& sCase : vCases)
    {
        const SMeshInfo sMesh = MeshOf(sCase.m_szLevels);
        EXPECT_EQ(sCase.m_nChosen, dvkind::ThreeLevelsDown(&sMesh, sCase.m_nAsked))
            << sCase.m_szLevels << " " << sCase.m_nAsked;
    }
    for (int nAsked : {0, 1, 2})
    {
        EXPECT_EQ(nAsked, dvkind::ThreeLevelsDown(nullptr, nAsked));
    }
}
} // namespace
