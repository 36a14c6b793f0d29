#include "geometry/BillboardOutline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// An nRes x nRes opacity render (three bytes per pixel, rows bottom-up) whose pixel (x, y) is opaque
// where fnOpaque says so.
std::vector<std::uint8_t> Bitmap(int nRes, const std::function<bool(int, int)>& fnOpaque)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(nRes) * static_cast<std::size_t>(nRes) * 3u, 0);
    for (int y = 0; y < nRes; ++y)
    {
        for (int x = 0; x < nRes; ++x)
        {
            if (fnOpaque(x, y))
            {
                std::uint8_t* p = &v[(static_cast<std::size_t>(y) * nRes + x) * 3u];
                p[0] = p[1] = p[2] = 255;
            }
        }
    }
    return v;
}

struct SOutline
{
    std::vector<OrlVec2> m_aOutline;
    std::vector<std::uint32_t> m_aTriangles;
};

SOutline Outline(const std::vector<std::uint8_t>& v, int nRes, OrlVec2 vecPos = {0.0f, 0.0f},
                 OrlVec2 vecSize = {1.0f, 1.0f})
{
    SOutline s;
    // A copy of exactly the bitmap's bytes, so that a read past its end is caught by the sanitizers.
    const std::vector<std::uint8_t> vExact(v);
    ComputeBillboardOutline(vExact.data(), nRes, vecPos, vecSize, s.m_aOutline, s.m_aTriangles);
    return s;
}

TEST(BillboardOutline, AFullyOpaqueCardKeepsItsSixStartingPoints)
{
    const SOutline s = Outline(Bitmap(200, [](int, int) { return true; }), 200);
    const std::vector<OrlVec2> vExpected = {{0.0f, 0.0f},  {0.0f, 0.495f},  {0.0f, 0.99f},
                                            {0.99f, 0.0f}, {0.99f, 0.495f}, {0.99f, 0.99f}};
    ASSERT_EQ(s.m_aOutline.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(s.m_aOutline[i].x, vExpected[i].x, 1e-6f) << i;
        EXPECT_NEAR(s.m_aOutline[i].y, vExpected[i].y, 1e-6f) << i;
    }
    EXPECT_EQ(s.m_aTriangles, (std::vector<std::uint32_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
}

TEST(BillboardOutline, AnEmptyCardAndTinyCellsGiveNoOutline)
{
    const std::vector<std::uint8_t> vEmpty = Bitmap(128, [](int, int) { return false; });
    EXPECT_TRUE(Outline(vEmpty, 128).m_aOutline.empty());
    const std::vector<std::uint8_t> vFull = Bitmap(100, [](int, int) { return true; });
    // Ten pixels or less on an axis, or nothing at all after clamping to the atlas.
    EXPECT_TRUE(Outline(vFull, 100, {0.95f, 0.0f}, {0.1f, 1.0f}).m_aTriangles.empty());
    EXPECT_TRUE(Outline(vFull, 100, {0.5f, 0.5f}, {0.0f, 0.0f}).m_aOutline.empty());
    EXPECT_TRUE(Outline(vFull, 100, {2.0f, 2.0f}, {1.0f, 1.0f}).m_aOutline.empty());
    // A cell that reaches past the atlas is cut at its edge and read inside it only.
    EXPECT_EQ(Outline(vFull, 100, {0.5f, 0.5f}, {3.0f, 3.0f}).m_aOutline.size(), 6u);
}

TEST(BillboardOutline, ASingleOpaquePixelEndsWithinTheCell)
{
    // The unbounded case of the shrinking: top and bottom in one mask row.
    const SOutline s = Outline(Bitmap(100, [](int x, int y) { return x == 40 && y == 60; }), 100);
    ASSERT_EQ(s.m_aOutline.size(), 6u);
    for (const OrlVec2& p : s.m_aOutline)
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
    }
    EXPECT_LE(s.m_aOutline[0].x, s.m_aOutline[3].x + 1e-6f);
}

TEST(BillboardOutline, ATallColumnKeepsItsPointsOnTheColumn)
{
    // Two mask columns wide: x in [40, 42) of 100.
    const SOutline s =
        Outline(Bitmap(100, [](int x, int y) { return x >= 40 && x < 42 && y > 5 && y < 95; }), 100);
    ASSERT_EQ(s.m_aOutline.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(s.m_aOutline[static_cast<std::size_t>(i)].x, 0.40f, 0.011f) << i;
        EXPECT_NEAR(s.m_aOutline[static_cast<std::size_t>(i + 3)].x, 0.41f, 0.011f) << i;
    }
}

TEST(BillboardOutline, ATriangleShrinksItsSidesInward)
{
    // Opaque below the diagonal x < y: the right side bends in at the bottom.
    const SOutline s = Outline(Bitmap(300, [](int x, int y) { return x <= y; }), 300);
    ASSERT_EQ(s.m_aOutline.size(), 6u);
    EXPECT_LT(s.m_aOutline[3].x, s.m_aOutline[5].x) << "the right side's bottom point moved left";
    EXPECT_NEAR(s.m_aOutline[0].x, 0.0f, 1e-6f);
}
} // namespace
