/*
 * Checks CDelaunayTriangulation and the free function ClosestPointOnTriangle on small point sets
 * whose triangles can be counted by hand. Points go in through AddVertices, are changed by mask
 * culling, tessellation or centre line flips, and come back as indices, vertices or a border. Most
 * expected counts follow from the rule that n points with h of them on the outline give 2n − h − 2
 * triangles. Results that depend on a tie, such as the diagonal of a square, are checked by count
 * or as a set. Random inputs use fixed seeds, so a failure can be repeated.
 */
#include "geometry/CDelaunayTriangulation.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Mask = CDelaunayTriangulation::Mask;

// The corners run counter-clockwise from the origin. The border test compares with this exact
// order, so reordering them here changes what that test demands.
std::vector<OrlVec3> Square()
{
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

// Gives twice the signed area, which is enough because the callers look only at its sign or
// compare it with zero. For (0,0), (1,0), (0,1) the cross product is 1 · 1 − 0 · 0 = 1, positive
// for counter-clockwise order.
float SignedArea(const std::vector<OrlVec3>& v, int a, int b, int c)
{
    return (v[size_t(b)] - v[size_t(a)]).Cross(v[size_t(c)] - v[size_t(a)]).z;
}

// Two different corners of one triangle are joined by an edge, so finding both in a triangle is
// enough. The set makes the order of the corners irrelevant; a and b must differ, or a single
// corner would count as an edge.
bool HasEdge(const CDelaunayTriangulation& d, int a, int b)
{
    for (const auto& s : d.Triangles())
    {
        const std::set<int> setCorners{s.m_nA, s.m_nB, s.m_nC};
        if (setCorners.count(a) && setCorners.count(b))
            return true;
    }
    return false;
}

std::vector<OrlVec3> RandomPoints(int n, unsigned uiSeed)
{
    std::mt19937 gen(uiSeed);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    std::vector<OrlVec3> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(dist(gen), dist(gen), 0.0f);
    return v;
}

// Refines with two empty masks of size 0 × 0. A mask of zero width culls nothing, so the counts in
// the callers come from the refinement alone.
void Tessellate(CDelaunayTriangulation& d, int nAmount, int nRefine,
                CDelaunayTriangulation::ETessMethod eMethod)
{
    d.Tessellate(nAmount, nRefine, eMethod, Mask(), 0, 0, true, Mask(), 0, 0, false);
}
} // namespace

TEST(DelaunayTriangulationTest, ThreePointsGiveOneCounterClockwiseTriangle)
{
    CDelaunayTriangulation d;
    const std::vector<OrlVec3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.AddVertices(v);
    ASSERT_EQ(d.Triangles().size(), 1u);
    const auto& s = d.Triangles()[0];
    std::vector<int> vIndices;
    d.GetIndices(vIndices);
    // GetIndices swaps the last two corners: triangles are stored as A, B, C in clockwise order
    // and handed out as A, C, B, which is counter-clockwise with y pointing up.
    EXPECT_EQ(vIndices, (std::vector<int>{s.m_nA, s.m_nC, s.m_nB}));
    EXPECT_GT(SignedArea(v, vIndices[0], vIndices[1], vIndices[2]), 0.0f);
    EXPECT_EQ(d.GetInputCount(), 3);
}

TEST(DelaunayTriangulationTest, SquareGivesTwoTrianglesAndItsCornersAsBorder)
{
    CDelaunayTriangulation d;
    d.AddVertices(Square());
    // Four outline points give 2 · 4 − 4 − 2 = 2 triangles. The corners lie on one circle, so
    // either diagonal is a valid Delaunay edge and the test does not ask which one was taken.
    EXPECT_EQ(d.Triangles().size(), 2u);
    std::vector<OrlVec3> vBorder;
    d.GetBorder(vBorder);
    EXPECT_EQ(vBorder, Square());
}

TEST(DelaunayTriangulationTest, CollinearOrTooFewPointsGiveNothing)
{
    CDelaunayTriangulation d;
    // The square comes first so that there is an old result: AddVertices replaces the earlier
    // points, and the collinear ones must not leave the square's triangles behind.
    d.AddVertices(Square());
    d.AddVertices({{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}});
    // The output vectors start with an entry in them, which shows that GetIndices and GetBorder
    // empty their target even when there is nothing to return.
    std::vector<int> vIndices{7};
    d.GetIndices(vIndices);
    EXPECT_TRUE(vIndices.empty());
    std::vector<OrlVec3> vBorder{OrlVec3()};
    d.GetBorder(vBorder);
    EXPECT_TRUE(vBorder.empty());

    // Two points after a triangulation of four: no triangle may point past the vertices.
    d.AddVertices(Square());
    d.AddVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(d.Triangles().empty());
}

TEST(DelaunayTriangulationTest, MappingScalesStoredPointsAndBack)
{
    CDelaunayTriangulation d;
    d.SetMappingSize(OrlVec2(4.0f, 2.0f));
    d.AddVertices({{1, 1, 0}, {0, 0, 0}, {1, 0, 0}});
    // The size 4 × 2 is divided by its longer side, giving the factors 1 and 0.5, so the point (1,
    // 1) is stored as (1, 0.5). Vertices returns this stored form, while GetVertices divides the
    // factors out again.
    EXPECT_EQ(d.Vertices()[0], OrlVec2(1.0f, 0.5f));
    std::vector<OrlVec3> vOut;
    d.GetVertices(vOut);
    EXPECT_EQ(vOut[0], OrlVec3(1, 1, 0));
    d.SetMappingSize(OrlVec2(0.0f, 0.0f)); // no sound mapping: unchanged
    EXPECT_EQ(d.GetMapping(), OrlVec2(1.0f, 0.5f));
}

// In keep-set mode a triangle stays only if the cells near it are all set; in touch mode one set
// cell near it is enough. A uniform mask therefore keeps or drops the whole grid in both modes.
// The zero width case uses clear bits in touch mode, which would drop everything if the mask were
// applied.
TEST(DelaunayTriangulationTest, MaskCulling)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bBit;
        bool m_bMode;
        int m_nWidth;
        size_t m_uiExpected;
    };
    // A 4 × 4 grid of points over a 4 × 4 mask, so that every triangle has cell centres near it.
    std::vector<OrlVec3> vPoints;
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            vPoints.emplace_back(x / 3.0f, y / 3.0f, 0.0f);
    CDelaunayTriangulation dFull;
    dFull.AddVertices(vPoints);
    const size_t uiAll = dFull.Triangles().size();
    // 3 × 3 squares of two triangles each; by the outline rule, 2 · 16 − 12 − 2 = 18.
    ASSERT_EQ(uiAll, 18u);
    const SCase aCases[] = {
        {"all set, keep-set", true, true, 4, uiAll}, {"all clear, keep-set", false, true, 4, 0},
        {"all set, touch", true, false, 4, uiAll},   {"all clear, touch", false, false, 4, 0},
        {"zero width", false, false, 0, uiAll},
    };
    for (const SCase& c : aCases)
    {
        // Remove changes the triangulation, so each case starts from a fresh one.
        CDelaunayTriangulation d;
        d.AddVertices(vPoints);
        d.Remove(Mask(16, c.m_bBit), c.m_nWidth, 4, c.m_bMode);
        EXPECT_EQ(d.Triangles().size(), c.m_uiExpected) << c.m_szName;
    }
}

TEST(DelaunayTriangulationTest, MaskCullsOnlyCellsNearTheTriangle)
{
    // A 4 × 4 mask whose only set cell is column 3, row 0. A small triangle at the corner of four
    // cells lies more than half a cell from every cell centre.
    Mask vMask(16, false);
    // Cells are stored row by row, so index 3 is row 0 · 4 + column 3, with its centre at (0.875,
    // 0.125).
    vMask[3] = true;
    CDelaunayTriangulation d;
    d.AddVertices({{0.25f, 0.25f, 0}, {0.26f, 0.25f, 0}, {0.25f, 0.26f, 0}});
    // The nearest cell centre is about 0.17 away, while half a cell is 0.125, so no cell counts as
    // near. Keep-set mode then finds no clear cell and keeps the triangle; touch mode finds no set
    // cell and drops it, even with a full mask.
    const auto sTiny = d.Triangles().at(0);
    EXPECT_TRUE(d.IsVisible(sTiny, vMask, 4, 4, true));
    EXPECT_FALSE(d.IsVisible(sTiny, Mask(16, true), 4, 4, false));

    // A triangle over the set cell's centre is touched by it; one over the far corner is not.
    d.AddVertices({{0.8f, 0.05f, 0},
                   {0.95f, 0.05f, 0},
                   {0.9f, 0.2f, 0},
                   {0.05f, 0.8f, 0},
                   {0.2f, 0.8f, 0},
                   {0.1f, 0.95f, 0}});
    // IsVisible needs only corner indices into the stored vertices, so these triangles are put
    // together by hand and need not occur in the triangulation of the six points.
    CDelaunayTriangulation::STriangle sNear, sFar;
    sNear.m_nA = 0, sNear.m_nB = 1, sNear.m_nC = 2;
    sFar.m_nA = 3, sFar.m_nB = 4, sFar.m_nC = 5;
    EXPECT_TRUE(d.IsVisible(sNear, vMask, 4, 4, false));
    EXPECT_FALSE(d.IsVisible(sFar, vMask, 4, 4, false));
    EXPECT_FALSE(d.IsVisible(sFar, vMask, 4, 4, true));
    EXPECT_TRUE(d.IsVisible(sNear, Mask(16, true), 4, 4, true));
    // A mask array shorter than its size: the missing cells count as clear.
    EXPECT_FALSE(d.IsVisible(sNear, Mask(2, true), 4, 4, false));
}

TEST(DelaunayTriangulationTest, RemoveSolidVertsKeepsVerticesByCell)
{
    // Left half of a 2 × 1 mask set.
    const Mask vMask{true, false};
    const std::vector<OrlVec3> vPoints{{0.1f, 0.1f, 0}, {0.9f, 0.1f, 0}, {0.1f, 0.9f, 0},
                                       {0.4f, 0.5f, 0}, {0.6f, 0.5f, 0}, {0.3f, 0.2f, 0}};
    CDelaunayTriangulation d;
    d.AddVertices(vPoints);
    d.RemoveSolidVerts(vMask, 2, 1, true, false);
    std::vector<OrlVec3> vOut;
    d.GetVertices(vOut);
    // Cell 0 covers x below 0.5, so the points at x 0.1, 0.1, 0.4 and 0.3 stay, in their input
    // order. They form a convex quadrilateral, hence the two triangles.
    EXPECT_EQ(vOut, (std::vector<OrlVec3>{vPoints[0], vPoints[2], vPoints[3], vPoints[5]}));
    EXPECT_EQ(d.Triangles().size(), 2u);

    CDelaunayTriangulation dInputs;
    dInputs.AddVertices(vPoints);
    // With the last argument true the input vertices are spared: all six stay although they lie in
    // both set and clear cells. The call after it clears that flag but passes a zero width, which
    // also removes nothing.
    dInputs.RemoveSolidVerts(vMask, 2, 1, false, true);
    EXPECT_EQ(dInputs.Vertices().size(), vPoints.size());
    dInputs.RemoveSolidVerts(vMask, 0, 1, false, false);
    EXPECT_EQ(dInputs.Vertices().size(), vPoints.size());
}

TEST(DelaunayTriangulationTest, ClosestPointOnTriangle)
{
    const OrlVec3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // Each pair is a query point and its expected answer, one for each region around the triangle.
    // For (2, 2) the projection onto bc falls at (0 · −2 + 2 · 2) / 8 = 0.5 of the edge, which is
    // (1, 1).
    const std::pair<OrlVec3, OrlVec3> aCases[] = {
        {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, // inside
        {{0.5f, 0.5f, 3}, {0.5f, 0.5f, 0}}, // above the face
        {{-1, -1, 0}, a},                   // beyond a corner
        {{3, -1, 0}, b},                    // beyond b
        {{-1, 5, 0}, c},                    // beyond c
        {{1, -2, 0}, {1, 0, 0}},            // beyond edge ab
        {{-3, 1, 0}, {0, 1, 0}},            // beyond edge ac
        {{2, 2, 0}, {1, 1, 0}},             // beyond edge bc
    };
    for (const auto& [p, q] : aCases)
    {
        const OrlVec3 r = ClosestPointOnTriangle(a, b, c, p);
        EXPECT_NEAR((r - q).Length(), 0.0f, 1e-6f) << p.String() << " gave " << r.String();
    }
}

TEST(DelaunayTriangulationTest, NothingToRefine)
{
    CDelaunayTriangulation d;
    d.AddVertices(Square());
    // A copy, not a reference, so that it still holds the old points after Tessellate. The same
    // triangulation goes through all three rounds, so a change made in one would also show in the
    // next.
    const auto vBefore = d.Vertices();
    for (const auto& [nAmount, nRefine] :
         {std::make_pair(0, 0), std::make_pair(-5, 0), std::make_pair(-5, -3)})
    {
        Tessellate(d, nAmount, nRefine, CDelaunayTriangulation::TESS_SPLIT);
        EXPECT_EQ(d.Vertices(), vBefore);
        EXPECT_EQ(d.Triangles().size(), 2u);
    }
}

TEST(DelaunayTriangulationTest, SplitInsertsTheRequestedNumberOfMidpoints)
{
    CDelaunayTriangulation d;
    const std::vector<OrlVec3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.AddVertices(v);
    Tessellate(d, 5, 0, CDelaunayTriangulation::TESS_SPLIT);
    ASSERT_EQ(d.Vertices().size(), 8u);
    // The first three are the midpoints of the three edges, longest first.
    EXPECT_EQ(d.Vertices()[3], OrlVec2(0.5f, 0.5f));
    // The two legs are equally long, so their midpoints may come in either order and are compared
    // as a set.
    const std::set<std::pair<float, float>> setMids{{d.Vertices()[4].x, d.Vertices()[4].y},
                                                    {d.Vertices()[5].x, d.Vertices()[5].y}};
    EXPECT_EQ(setMids, (std::set<std::pair<float, float>>{{0.5f, 0.0f}, {0.0f, 0.5f}}));
    // All eight points lie on the outline: 2 · 8 - 8 - 2 triangles.
    EXPECT_EQ(d.Triangles().size(), 6u);

    // Many points: each pass takes a sixth of the edges, and the amount is met exactly.
    CDelaunayTriangulation dMany;
    dMany.AddVertices(RandomPoints(60, 3));
    Tessellate(dMany, 250, 0, CDelaunayTriangulation::TESS_SPLIT);
    EXPECT_EQ(dMany.Vertices().size(), 310u);
}

TEST(DelaunayTriangulationTest, RefineSplitsTheLongestBorderEdge)
{
    CDelaunayTriangulation d;
    d.AddVertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    Tessellate(d, 0, 1, CDelaunayTriangulation::TESS_SPLIT);
    ASSERT_EQ(d.Vertices().size(), 5u);
    const OrlVec2 vecMid = d.Vertices()[4];
    EXPECT_EQ(vecMid.x, 1.0f);
    EXPECT_TRUE(vecMid.y == 0.0f || vecMid.y == 0.5f) << vecMid.y;
    // Five points on the outline give 2 · 5 − 5 − 2 = 3 triangles. Had the diagonal been split,
    // the new point would lie inside and there would be four.
    EXPECT_EQ(d.Triangles().size(), 3u);
}

TEST(DelaunayTriangulationTest, TriangularAddsBorderPointThenCentroids)
{
    CDelaunayTriangulation d;
    d.AddVertices(Square());
    Tessellate(d, 3, 0, CDelaunayTriangulation::TESS_TRIANGULAR);
    // One border split (trunc(sqrt(4)) - 1) and three centroids.
    ASSERT_EQ(d.Vertices().size(), 8u);
    // Index 4 is the point on the border, so the check starts after it: a centroid lies strictly
    // inside its triangle and thus strictly inside the square.
    for (size_t i = 5; i < 8; ++i)
    {
        EXPECT_GT(d.Vertices()[i].x, 0.0f);
        EXPECT_LT(d.Vertices()[i].x, 1.0f);
        EXPECT_GT(d.Vertices()[i].y, 0.0f);
        EXPECT_LT(d.Vertices()[i].y, 1.0f);
    }
}

TEST(DelaunayTriangulationTest, RefinementEndsWhenEverythingIsCulled)
{
    for (const auto eMethod : {CDelaunayTriangulation::TESS_TRIANGULAR, CDelaunayTriangulation::TESS_SPLIT,
                               CDelaunayTriangulation::TESS_GRID})
    {
        CDelaunayTriangulation d;
        d.AddVertices(RandomPoints(20, 8));
        // A touch mask without set cells culls every triangle after the first pass.
        d.Tessellate(10000, 10, eMethod, Mask(4, false), 2, 2, false, Mask(), 0, 0, false);
        EXPECT_TRUE(d.Triangles().empty()) << eMethod;
    }
}

TEST(DelaunayTriangulationTest, GridSnapsEveryVertexToASquareGrid)
{
    CDelaunayTriangulation d;
    d.AddVertices(RandomPoints(30, 11));
    Tessellate(d, 20, 2, CDelaunayTriangulation::TESS_GRID);
    ASSERT_FALSE(d.Vertices().empty());
    ASSERT_FALSE(d.Triangles().empty());
    // The spacing is the smallest gap between distinct x values, and it divides the width.
    std::set<float> setX;
    for (const OrlVec2& v : d.Vertices())
    {
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 1.0f);
        setX.insert(v.x);
    }
    // Two columns are needed before the second element of the set may be read. The set tells
    // floats apart exactly, so vertices of one column must have bit-equal x, or their rounding
    // difference would be taken for the gap.
    ASSERT_GE(setX.size(), 2u);
    const float fCell = *std::next(setX.begin()) - *setX.begin();
    const float fCells = 1.0f / fCell;
    EXPECT_NEAR(fCells, std::round(fCells), 1e-3f);
    for (const OrlVec2& v : d.Vertices())
    {
        EXPECT_NEAR(v.x / fCell, std::round(v.x / fCell), 1e-3f);
        // Dividing y by the spacing found along x is what makes the cells square and not merely
        // evenly spaced.
        EXPECT_NEAR(v.y / fCell, std::round(v.y / fCell), 1e-3f) << v.y;
    }
}

// Points 0 to 3 are l, p, m, q in turn, so the two possible diagonals are 0-2 and 1-3. The line is
// y = 0.5. In "more parallel", p-q runs along (−1.4, 1) with a cosine of 0.81 to the line against
// 0.71 for l-m, so p-q wins; in "less parallel" it has only 0.51 and l-m wins.
TEST(DelaunayTriangulationTest, MaintainCenterLineFlips)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<OrlVec3> m_vPoints; // l, p, m, q
        std::pair<int, int> m_pairExpectedDiagonal;
        std::pair<int, int> m_pairMissingDiagonal;
    };
    const SCase aCases[] = {
        // The other diagonal stays below the line y = 0.5: flipped to it.
        {"other diagonal clear", {{0, 0, 0}, {1, 0.3f, 0}, {0.2f, 1, 0}, {-1, 0.3f, 0}}, {1, 3}, {0, 2}},
        // Both cross; the other is nearer the line's direction: flipped.
        {"more parallel", {{0, 0, 0}, {1.2f, 0, 0}, {1, 1, 0}, {-0.2f, 1, 0}}, {1, 3}, {0, 2}},
        // Both cross; the Delaunay diagonal p-q is less parallel than l-m: flipped to l-m, not back.
        {"less parallel", {{0, 0, 0}, {0.8f, 0, 0}, {1, 1, 0}, {0.2f, 1, 0}}, {0, 2}, {1, 3}},
    };
    for (const SCase& c : aCases)
    {
        CDelaunayTriangulation d;
        d.AddVertices(c.m_vPoints);
        d.MaintainCenterLine(OrlVec2(0.5f, 0.5f), OrlVec2(1.0f, 0.0f));
        EXPECT_TRUE(HasEdge(d, c.m_pairExpectedDiagonal.first, c.m_pairExpectedDiagonal.second))
            << c.m_szName;
        EXPECT_FALSE(HasEdge(d, c.m_pairMissingDiagonal.first, c.m_pairMissingDiagonal.second)) << c.m_szName;
        std::vector<OrlVec3> vOut;
        d.GetVertices(vOut);
        std::vector<int> vIndices;
        d.GetIndices(vIndices);
        for (size_t t = 0; t < vIndices.size(); t += 3)
            EXPECT_NE(SignedArea(vOut, vIndices[t], vIndices[t + 1], vIndices[t + 2]), 0.0f) << c.m_szName;
    }

    // A non-convex quadrilateral (m inside the hull of the others) is never flipped.
    CDelaunayTriangulation d;
    // With m inside there are 2 · 4 − 3 − 2 = 3 triangles around it, and two neighbours together
    // always have a reflex corner at m. Flipping their shared edge would make triangles overlap,
    // so the list must stay the same, corner for corner.
    d.AddVertices({{0, 0, 0}, {1, 0.3f, 0}, {0.2f, 1, 0}, {0.3f, 2, 0}});
    const auto vBefore = d.Triangles();
    d.MaintainCenterLine(OrlVec2(0.5f, 0.5f), OrlVec2(1.0f, 0.0f));
    ASSERT_EQ(d.Triangles().size(), vBefore.size());
    for (size_t i = 0; i < vBefore.size(); ++i)
    {
        EXPECT_EQ(d.Triangles()[i].m_nA, vBefore[i].m_nA);
        EXPECT_EQ(d.Triangles()[i].m_nB, vBefore[i].m_nB);
        EXPECT_EQ(d.Triangles()[i].m_nC, vBefore[i].m_nC);
    }
}

TEST(DelaunayTriangulationTest, EqualOnOneAndManyThreads)
{
    // Enough points for the coordinate conversions to run in parallel.
    const std::vector<OrlVec3> vPoints = RandomPoints(6000, 21);
    auto fnRun = [&](int nThreads)
    {
        // The thread count is a setting that outlives this test, so the earlier value is kept and
        // put back before returning.
        const int nBefore = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        CDelaunayTriangulation d;
        d.SetMappingSize(OrlVec2(3.0f, 2.0f));
        d.AddVertices(vPoints);
        std::vector<int> vIndices;
        d.GetIndices(vIndices);
        std::vector<OrlVec3> vBorder;
        d.GetBorder(vBorder);
        omp_set_num_threads(nBefore);
        return std::make_pair(vIndices, vBorder);
    };
    const auto sOne = fnRun(1);
    const auto sMany = fnRun(16);
    // Two empty results would also be equal, so this rules them out. The comparisons after it use
    // no tolerance: the border coordinates must match exactly whatever the number of threads.
    EXPECT_FALSE(sOne.first.empty());
    EXPECT_EQ(sOne.first, sMany.first);
    EXPECT_EQ(sOne.second, sMany.second);
}
