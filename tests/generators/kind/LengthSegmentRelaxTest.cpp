#include "generators/kind/LengthSegmentRelax.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A point at the mean distance keeps its place; a point half the mean off it (below or above) goes half
// the way to its neighbours' mean in each of the ten passes, so 1/1024 of its offset from there is left.
// The first point's neighbours are the last and the second: the ring closes.
TEST(LengthSegmentRelax, PointsMoveTowardTheirNeighboursByHowFarTheyStandFromTheMeanDistance)
{
    std::vector<OrlVec3> vRing = {OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                  OrlVec3(4.0f, 0.0f, 0.0f), OrlVec3(0.0f, -1.0f, 0.0f)};
    dvkind::RelaxClosedRing(vRing, {0.5f, 1.0f, 1.5f, 1.0f}, 1.0f);
    const std::vector<OrlVec3> vExpected = {OrlVec3(-2.0f / 1024.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                            OrlVec3(4.0f / 1024.0f, 0.0f, 0.0f), OrlVec3(0.0f, -1.0f, 0.0f)};
    for (std::size_t k = 0; k < vRing.size(); ++k)
    {
        EXPECT_EQ(vExpected[k].x, vRing[k].x) << k;
        EXPECT_EQ(vExpected[k].y, vRing[k].y) << k;
        EXPECT_EQ(vExpected[k].z, vRing[k].z) << k;
    }
}
} // namespace
