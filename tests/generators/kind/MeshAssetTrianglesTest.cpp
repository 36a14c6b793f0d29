// The kit's reading of a mesh asset level's triangles and quads: which triangles a kind keeps, in which
// order, how many it leaves out and what it says about them, and where a quad entry points.
#include "generators/kind/MeshAssetTriangles.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

// Whole triangles naming only the level's vertices are kept in order; a negative corner, a corner at or
// past the count, or any such corner among three, leaves its triangle out; a last incomplete triangle is
// passed over and not counted.
TEST(MeshAssetTriangles, KeepsTheWholeTrianglesOfTheLevelInOrder)
{
    const struct
    {
        const char* szName;
        std::vector<int> vTriangles;
        unsigned int uiVertices;
        std::vector<unsigned int> vKept;
        std::size_t uiDropped;
    } asCases[] = {
        {"none", {}, 4, {}, 0},
        {"all whole", {0, 1, 2, 2, 1, 3}, 4, {0, 1, 2, 2, 1, 3}, 0},
        {"a corner at the count", {0, 1, 4, 1, 2, 3}, 4, {1, 2, 3}, 1},
        {"a negative corner last", {0, 1, 2, 1, 2, -1}, 4, {0, 1, 2}, 1},
        {"a negative first corner", {-1, 0, 1, 0, 1, 2}, 3, {0, 1, 2}, 1},
        {"a huge middle corner", {0, INT_MAX, 1}, 3, {}, 1},
        {"an incomplete last triangle", {0, 1, 2, 2, 9}, 3, {0, 1, 2}, 0},
        {"a level without vertices", {0, 0, 0, 0, 0, 0}, 0, {}, 2},
    };
    for (const auto& sCase : asCases)
    {
        std::vector<unsigned int> vKept;
        const std::size_t uiDropped =
            dvkind::ForEachLevelTriangle(sCase.vTriangles, sCase.uiVertices,
                                         [&vKept](unsigned int a, unsigned int b, unsigned int c) {
                                             vKept.insert(vKept.end(), {a, b, c});
                                         });
        EXPECT_EQ(sCase.vKept, vKept) << sCase.szName;
        EXPECT_EQ(sCase.uiDropped, uiDropped) << sCase.szName;
    }
}

TEST(MeshAssetTriangles, AQuadEntryPastTheLevelNamesVertexZero)
{
    EXPECT_EQ(3u, dvkind::LevelQuadCorner(3, 4));
    EXPECT_EQ(0u, dvkind::LevelQuadCorner(4, 4));
    EXPECT_EQ(0u, dvkind::LevelQuadCorner(-1, 4));
    EXPECT_EQ(0u, dvkind::LevelQuadCorner(INT_MIN, 4));
    EXPECT_EQ(0u, dvkind::LevelQuadCorner(0, 0));
}

// One warning naming the asset, the count and the level; none when nothing was left out.
TEST(MeshAssetTriangles, WarnsOnceForTheTrianglesLeftOut)
{
    dvtest::SysApp().Clear();
    dvkind::WarnDroppedTriangles("zone mesh", "Rock", 0, 1);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    dvkind::WarnDroppedTriangles("zone mesh", "Rock", 3, 2);
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_TRUE(
        dvtest::SysApp().Contains("The zone mesh \"Rock\" has 3 triangles naming vertices it does not have "
                                  "at level 2; they are left out.\n"));
    dvtest::SysApp().Clear();
}
