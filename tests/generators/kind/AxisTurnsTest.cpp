#include "generators/kind/AxisTurns.h"

#include "framework/OrlMatrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A frame turned about an axis by number is the frame turned about that axis itself: 0 is x, 1 is y,
// and every other number z; the turn starts from the given frame, not from the identity.
TEST(AxisTurns, TurnsTheFrameAboutTheNumberedAxis)
{
    OrlMatrix3 matStart(true);
    matStart.RotateY(30.0f);
    matStart.RotateX(-20.0f);
    struct SCase
    {
        int m_nAxis;
        char m_cAxis;
    };
    const std::vector<SCase> vCases = {{0, 'x'}, {1, 'y'}, {2, 'z'}, {5, 'z'}, {-1, 'z'}};
    for (const SCase& sCase : vCases)
    {
        OrlMatrix3 matExpected = matStart;
        if (sCase.m_cAxis == 'x')
        {
            matExpected.RotateX(37.5f);
        }
        else if (sCase.m_cAxis == 'y')
        {
            matExpected.RotateY(37.5f);
        }
        else
        {
            matExpected.RotateZ(37.5f);
        }
        const OrlMatrix3 matTurned = dvkind::TurnedAbout(matStart, sCase.m_nAxis, 37.5f);
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_EQ(matTurned.m_afData[i], matExpected.m_afData[i])
                << "axis " << sCase.m_nAxis << " entry " << i;
        }
    }
}
} // namespace
