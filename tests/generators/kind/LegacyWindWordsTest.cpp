#include "generators/kind/LegacyWindWords.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Level 1 holds the weight and the packed direction first; deeper levels keep the parent's first two
// words and put the weight and the direction after them. The direction is packed as a unit vector,
// whatever its length.
TEST(LegacyWindWords, TheWeightAndDirectionFollowTheParentsWordsBelowLevelOne)
{
    SBranchWindData sParent;
    sParent.m_afData[0] = 7.0f;
    sParent.m_afData[1] = 8.0f;
    sParent.m_afData[2] = 9.0f;
    sParent.m_afData[3] = 10.0f;
    const float fPacked = PackNormalizedFloat(OrlVec3(0.6f, 0.0f, 0.8f));
    const OrlVec3 vecLong(3.0f, 0.0f, 4.0f);
    EXPECT_EQ((std::array<float, 4>{{0.25f, fPacked, 0.0f, 0.0f}}),
              dvkind::LegacyWindWords(vecLong, 0.25f, 1, sParent));
    for (const int nLevel : {2, 3})
    {
        EXPECT_EQ((std::array<float, 4>{{7.0f, 8.0f, 0.25f, fPacked}}),
                  dvkind::LegacyWindWords(vecLong, 0.25f, nLevel, sParent))
            << nLevel;
    }
}
} // namespace
