/*
 * Feeds outlines to CTriangulate and CTriangulateWithPivot and checks the vertex and index lists
 * that come back. The CTriangulate tests mostly go through AddPolygon, which keeps the begin and
 * end calls in order; a few make the calls themselves to look at an open contour or at a wrong
 * order. How a polygon is split is often left open, so those checks use the total area, the set of
 * corners used or the index range instead of exact triangles. The pivot tests do compare exact
 * lists where they give them, since Process may also insert a point into the outline.
 */
#include "geometry/CTriangulate.h"

#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace
{
using SDoubleVec = CTriangulate::SDoubleVec;

struct SPoint
{
    double x, y;
};

// BeginPoly gets the vertex total over all contours, not the number of contours. A contour closes
// itself, so its first point need not be repeated. Nothing is cleared here: a second call on the
// same object adds to its lists.
void AddPolygon(CTriangulate& c, const std::vector<std::vector<SPoint>>& vContours)
{
    int nCount = 0;
    for (const auto& v : vContours)
        nCount += static_cast<int>(v.size());
    c.BeginPoly(nCount);
    for (const auto& v : vContours)
    {
        c.BeginContour();
        for (const SPoint& p : v)
            c.AddVert(p.x, p.y, 0.0);
        c.EndContour();
    }
    c.EndPoly();
}

// t is the position of the triangle's first index, so it moves in steps of three. The absolute
// value makes the winding irrelevant, and z is ignored, which suits the flat polygons used here.
double TriangleArea(const CTriangulate& c, std::size_t t)
{
    const auto& v = c.GetVertices();
    const auto& i = c.GetIndices();
    const SDoubleVec &a = v.at(std::size_t(i[t])), b = v.at(std::size_t(i[t + 1])),
                     d = v.at(std::size_t(i[t + 2]));
    return 0.5 * std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
}

double TotalArea(const CTriangulate& c)
{
    double dArea = 0.0;
    for (std::size_t t = 0; t < c.GetIndices().size(); t += 3)
        dArea += TriangleArea(c, t);
    return dArea;
}

// A star polygon of many points with a square hole: many sections, crossings none.
std::vector<std::vector<SPoint>> Star(int nPoints, double dPhase)
{
    std::vector<SPoint> vOuter;
    for (int i = 0; i < 2 * nPoints; ++i)
    {
        // Even corners lie on radius 1 and odd ones on 0.5. With 40 points there are 80 corners,
        // 4.5 degrees apart, making one full turn.
        const double r = (i % 2) ? 0.5 : 1.0, a = dPhase + i * 3.14159265358979 / nPoints;
        vOuter.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // The hole's corners are about 0.14 from the centre, well inside the inner radius of 0.5, so
    // the phase can turn the star without its edges reaching the hole.
    return {vOuter, {{-0.1, -0.1}, {0.1, -0.1}, {0.1, 0.1}, {-0.1, 0.1}}};
}
} // namespace

TEST(TriangulateTest, SquareGivesTwoTrianglesOverItsCorners)
{
    CTriangulate c;
    AddPolygon(c, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    ASSERT_EQ(c.GetVertices().size(), 4u);
    ASSERT_EQ(c.GetIndices().size(), 6u);
    // A set, because either diagonal and any starting corner would be a correct split of the
    // square.
    std::set<int> setUsed(c.GetIndices().begin(), c.GetIndices().end());
    EXPECT_EQ(setUsed, (std::set<int>{0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(TotalArea(c), 1.0);

    c.Clear();
    EXPECT_TRUE(c.GetVertices().empty());
    EXPECT_TRUE(c.GetIndices().empty());
}

TEST(TriangulateTest, RepeatedPositionUsesItsLastVertex)
{
    CTriangulate c;
    AddPolygon(c, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}});
    // Vertices 0 and 4 share a position, and the triangles must refer to 4. The area still has to
    // be the full 2 x 2 square.
    for (const int n : c.GetIndices())
        EXPECT_NE(n, 0);
    EXPECT_DOUBLE_EQ(TotalArea(c), 4.0);
}

TEST(TriangulateTest, CrossingEdgesGetOneCombinedVertex)
{
    // A bow tie: the edges cross at (1, 1), which is appended once as vertex 4.
    CTriangulate c;
    AddPolygon(c, {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
    ASSERT_EQ(c.GetVertices().size(), 5u);
    EXPECT_EQ(c.GetVertices()[4].x, 1.0);
    EXPECT_EQ(c.GetVertices()[4].y, 1.0);
    // One triangle on each side of the crossing, each with base 2 and height 1, which gives the
    // total of 2.
    EXPECT_EQ(c.GetIndices().size(), 6u);
    EXPECT_DOUBLE_EQ(TotalArea(c), 2.0);

    // A grid of crossing strokes makes many combined vertices: the tessellator keeps pointers to the
    // stored records throughout, so they must stay in place while the list grows.
    CTriangulate cMany;
    std::vector<SPoint> vZigzag;
    for (int i = 0; i <= 200; ++i)
        vZigzag.push_back({double(i), (i % 2) ? 10.0 : 0.0});
    vZigzag.push_back({200.0, 5.5});
    // The way back rises only from 4.5 to 5.5 while each of the 200 strokes spans 0 to 10, so it
    // crosses them all. Asking for more than 150 extra vertices leaves some margin.
    vZigzag.push_back({0.0, 4.5});
    AddPolygon(cMany, {vZigzag});
    EXPECT_GT(cMany.GetVertices().size(), vZigzag.size() + 150);
    for (const int n : cMany.GetIndices())
        EXPECT_LT(std::size_t(n), cMany.GetVertices().size());
    EXPECT_GT(TotalArea(cMany), 0.0);
}

TEST(TriangulateTest, SectionsBecomeTriangles)
{
    struct SCase
    {
        unsigned int m_uiType;
        std::vector<int> m_vSection;
        std::vector<int> m_vExpected;
    };
    // Every second strip triangle has its last two corners swapped to keep the winding: 1, 2, 3
    // becomes 1, 3, 2. A fan repeats its first vertex in each triangle. Sections of two vertices
    // and other primitive types add nothing.
    const SCase aCases[] = {
        {GL_TRIANGLES, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {GL_TRIANGLE_STRIP, {0, 1, 2, 3}, {0, 1, 2, 1, 3, 2}},
        {GL_TRIANGLE_STRIP, {0, 1, 2, 3, 4}, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {GL_TRIANGLE_FAN, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {GL_TRIANGLE_STRIP, {0, 1}, {}},
        {GL_TRIANGLE_FAN, {0, 1}, {}},
        {GL_LINE_LOOP, {0, 1, 2}, {}},
    };
    for (const SCase& c : aCases)
    {
        // The 9 stands for indices from earlier sections. AppendSection must leave it in front, or
        // the erase below would remove the wrong entry.
        std::vector<int> vIndices{9};
        CTriangulate::AppendSection(c.m_uiType, c.m_vSection, vIndices);
        vIndices.erase(vIndices.begin());
        EXPECT_EQ(vIndices, c.m_vExpected) << c.m_uiType;
    }
}

TEST(TriangulateTest, CoordinatesAreClampedToTheTessellatorsRange)
{
    CTriangulate c;
    c.BeginPoly(3);
    c.BeginContour();
    c.AddVert(1e200, -1e200, 0.0);
    c.AddVert(std::nan(""), 5.0, -3.0);
    // Read while the contour is still open, so the clamping has to happen in AddVert. Not-a-number
    // becomes 0, while the ordinary -3 passes unchanged.
    ASSERT_EQ(c.GetVertices().size(), 2u);
    EXPECT_EQ(c.GetVertices()[0].x, 1e150);
    EXPECT_EQ(c.GetVertices()[0].y, -1e150);
    EXPECT_EQ(c.GetVertices()[1].x, 0.0);
    EXPECT_EQ(c.GetVertices()[1].z, -3.0);
    c.AddVert(1.0, 1.0, 0.0);
    c.EndContour();
    c.EndPoly();
}

TEST(TriangulateTest, CallsOutOfOrderAreReported)
{
    // Drops messages left by earlier tests, so that the text found below comes from these calls.
    dvtest::SysApp().Clear();
    CTriangulate c;
    c.BeginContour(); // no polygon begun
    c.AddVert(0, 0, 0);
    c.AddVert(1, 0, 0);
    c.AddVert(0, 1, 0);
    c.EndContour();
    c.EndPoly();
    EXPECT_TRUE(dvtest::SysApp().Contains("<error> Shapefile - Polygon tessellation error: "));
    for (const int n : c.GetIndices())
        EXPECT_LT(std::size_t(n), c.GetVertices().size());
}

TEST(TriangulateTest, SecondPolygonAppends)
{
    CTriangulate c;
    AddPolygon(c, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    AddPolygon(c, {{{5, 5}, {6, 5}, {5, 6}}});
    EXPECT_EQ(c.GetVertices().size(), 7u);
    ASSERT_EQ(c.GetIndices().size(), 9u);
    // The square owns vertices 0 to 3 and the first six indices. The triangle's indices start at
    // position 6 and must be offset by those four vertices.
    std::set<int> setSecond(c.GetIndices().begin() + 6, c.GetIndices().end());
    EXPECT_EQ(setSecond, (std::set<int>{4, 5, 6}));
}

TEST(TriangulateTest, InstancesFinishPolygonsOnSeveralThreadsAtOnce)
{
    auto fnRun = [](double dPhase)
    {
        std::vector<int> vAll;
        for (int k = 0; k < 40; ++k)
        {
            CTriangulate c;
            AddPolygon(c, Star(40, dPhase + 0.01 * k));
            vAll.insert(vAll.end(), c.GetIndices().begin(), c.GetIndices().end());
        }
        return vAll;
    };
    // vThreaded has its four elements before any thread starts, so each thread assigns only its
    // own and needs no lock.
    std::vector<std::vector<int>> vAlone, vThreaded(4);
    for (int t = 0; t < 4; ++t)
        vAlone.push_back(fnRun(0.1 * t));
    std::vector<std::thread> vThreads;
    // t is captured by value because the loop changes it while the threads run. The vectors are
    // read again only after every join.
    for (int t = 0; t < 4; ++t)
        vThreads.emplace_back([&, t] { vThreaded[std::size_t(t)] = fnRun(0.1 * t); });
    for (std::thread& th : vThreads)
        th.join();
    EXPECT_EQ(vThreaded, vAlone);
}

TEST(TriangulateWithPivotTest, Outlines)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<OrlVec2> m_vPoints;
        bool m_bPivot;
        OrlVec2 m_vecPivot;
        std::vector<OrlVec2> m_vExpectedPoints;
        std::vector<int> m_vExpectedIndices;
    };
    const std::vector<OrlVec2> vSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // In the pivot case the new point becomes vertex 1, behind corner 0, so the old corners 1 to 3
    // move up to 2 to 4. All four expected triangles contain vertex 1.
    const SCase aCases[] = {
        {"square", vSquare, false, {0.5f, 0.5f}, vSquare, {3, 0, 1, 1, 2, 3}},
        {"square with pivot",
         vSquare,
         true,
         {0.5f, 0.5f},
         {{0, 0}, {0.5f, 0.5f}, {1, 0}, {1, 1}, {0, 1}},
         {0, 2, 1, 4, 0, 1, 1, 2, 3, 1, 3, 4}},
        {"pivot outside", vSquare, true, {2.0f, 0.5f}, vSquare, {3, 0, 1, 1, 2, 3}},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, false, {}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}},
        {"triangle, pivot outside",
         {{0, 0}, {1, 0}, {0, 1}},
         true,
         {5, 5},
         {{0, 0}, {1, 0}, {0, 1}},
         {0, 1, 2}},
        // Nearest corner 3 (the last): its next neighbour is corner 0, so the pivot goes first.
        {"pivot spliced at the front",
         {{0, 0}, {1, 0}, {1, 1}, {0.2f, 0.9f}},
         true,
         {0.25f, 0.7f},
         {{0.25f, 0.7f}, {0, 0}, {1, 0}, {1, 1}, {0.2f, 0.9f}},
         {}},
        {"two points", {{0, 0}, {1, 0}}, true, {0.5f, 0.0f}, {{0, 0}, {1, 0}}, {}},
        {"no points", {}, true, {0.5f, 0.0f}, {}, {}},
    };
    for (const SCase& c : aCases)
    {
        std::vector<OrlVec2> vPoints = c.m_vPoints;
        // Process replaces the list, unlike AppendSection: the 42 must be gone even when there are
        // too few points for a triangle.
        std::vector<int> vIndices{42};
        CTriangulateWithPivot::Process(vPoints, vIndices, c.m_bPivot, c.m_vecPivot);
        EXPECT_EQ(vPoints, c.m_vExpectedPoints) << c.m_szName;
        // An empty expectation has two meanings. Below three points the result must be empty; with
        // more, the split is left open and only the points and the winding are checked.
        if (!c.m_vExpectedIndices.empty() || vPoints.size() < 3)
        {
            EXPECT_EQ(vIndices, c.m_vExpectedIndices) << c.m_szName;
        }
        // Every triangle keeps the outline's counter-clockwise winding.
        for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
        {
            const OrlVec2 a = vPoints.at(std::size_t(vIndices[t])),
                          b = vPoints.at(std::size_t(vIndices[t + 1])),
                          d = vPoints.at(std::size_t(vIndices[t + 2]));
            // Twice the signed area, so a triangle without area fails as well. For the square's 3,
            // 0, 1 it is 0 * -1 - (-1 * 1) = 1.
            EXPECT_GT((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0f) << c.m_szName << " " << t;
        }
    }
}

TEST(TriangulateWithPivotTest, PivotThatSeesNoCornerIsIgnored)
{
    // A bow tie with the pivot on its crossing: the pivot counts as inside, but the crossing edges
    // touch the way to every corner. The outline is triangulated as without a pivot.
    const std::vector<OrlVec2> vBowTie{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    std::vector<OrlVec2> vWith = vBowTie, vWithout = vBowTie;
    std::vector<int> vIndicesWith, vIndicesWithout;
    CTriangulateWithPivot::Process(vWithout, vIndicesWithout, false, OrlVec2());
    CTriangulateWithPivot::Process(vWith, vIndicesWith, true, OrlVec2(0.5f, 0.5f));
    EXPECT_EQ(vWith, vBowTie);
    EXPECT_EQ(vIndicesWith, vIndicesWithout);
    // Two empty lists would also compare equal, so this makes sure that the outline was
    // triangulated at all.
    EXPECT_FALSE(vIndicesWith.empty());
}
