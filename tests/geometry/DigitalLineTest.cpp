// The digital line that the outline and cutout searches test a segment along: which cells it visits,
// in which order, from which end, and that the far end is left out.
#include "geometry/DigitalLine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using TCells = std::vector<std::pair<int, int>>;

TCells Walk(int x0, int y0, int x1, int y1)
{
    TCells vCells;
    const bool bMet = DigitalLineMeetsOpaque(x0, y0, x1, y1,
                                             [&vCells](int x, int y)
                                             {
                                                 vCells.emplace_back(x, y);
                                                 return false;
                                             });
    EXPECT_FALSE(bMet);
    return vCells;
}

TEST(DigitalLine, VisitsTheCellsAlongTheLongerAxisFromTheLowerEndWithoutTheFarEnd)
{
    const struct
    {
        const char* m_pName;
        int m_anEnds[4];
        TCells m_vCells;
    } asCases[] = {
        {"along x", {0, 0, 3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"along x walked back from the lower end", {3, 1, 0, 1}, {{0, 1}, {1, 1}, {2, 1}}},
        {"along y", {2, 0, 2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {"a shallow line steps once its error runs out", {0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"a steep line walked from its lower end", {0, 4, 2, 0}, {{2, 0}, {2, 1}, {1, 2}, {1, 3}}},
        {"a diagonal goes along x", {0, 0, 2, 2}, {{0, 0}, {1, 1}}},
        {"one cell visits nothing", {5, 5, 5, 5}, {}},
    };
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        const int* e = sCase.m_anEnds;
        EXPECT_EQ(sCase.m_vCells, Walk(e[0], e[1], e[2], e[3]));
    }
}

TEST(DigitalLine, StopsAtTheFirstOpaqueCell)
{
    int nAsked = 0;
    EXPECT_TRUE(DigitalLineMeetsOpaque(0, 0, 10, 0,
                                       [&nAsked](int x, int)
                                       {
                                           ++nAsked;
                                           return x == 3;
                                       }));
    EXPECT_EQ(4, nAsked);
    // The far end is not a cell of the line.
    EXPECT_FALSE(DigitalLineMeetsOpaque(0, 0, 10, 0, [](int x, int) { return x == 10; }));
}
} // namespace
