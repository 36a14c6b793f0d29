#include "platform/delaunay/Delaunator.h"
#include "platform/delaunay/RobustPredicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using delaunator::Delaunator;
using delaunator::INVALID_INDEX;
using delaunator::NextHalfedge;

namespace
{
using Coords = std::vector<double>;

double Orient(const Coords& c, std::size_t a, std::size_t b, std::size_t p)
{
    return delaunator::Orient2d(c[2 * a], c[2 * a + 1], c[2 * b], c[2 * b + 1], c[2 * p], c[2 * p + 1]);
}

// Checks everything the triangulation promises against brute force: clockwise triangles, paired
// half-edges, one closed hull cycle, every distinct point used, and no point strictly inside any
// triangle's circumcircle.
void ExpectValidDelaunay(const Coords& vCoords, const Delaunator& d)
{
    const std::size_t n = vCoords.size() / 2;
    ASSERT_EQ(d.triangles.size() % 3, 0u);
    ASSERT_EQ(d.triangles.size(), d.halfedges.size());
    ASSERT_FALSE(d.triangles.empty());

    std::map<std::pair<double, double>, std::size_t> mapFirst;
    for (std::size_t i = 0; i < n; ++i)
        mapFirst.emplace(std::make_pair(vCoords[2 * i], vCoords[2 * i + 1]), i);

    std::set<std::size_t> setUsed;
    for (std::size_t t = 0; t < d.triangles.size(); t += 3)
    {
        const std::size_t a = d.triangles[t], b = d.triangles[t + 1], c = d.triangles[t + 2];
        ASSERT_LT(a, n);
        ASSERT_LT(b, n);
        ASSERT_LT(c, n);
        EXPECT_LT(Orient(vCoords, a, b, c), 0.0) << "triangle " << t / 3 << " is not clockwise";
        setUsed.insert({a, b, c});
    }
    // Only the first point of each position is used, and every one of them is.
    for (std::size_t i = 0; i < n; ++i)
    {
        const bool bFirst = mapFirst.at({vCoords[2 * i], vCoords[2 * i + 1]}) == i;
        EXPECT_EQ(setUsed.count(i) == 1, bFirst) << "point " << i;
    }

    std::map<std::size_t, std::size_t> mapHullNext;
    for (std::size_t e = 0; e < d.halfedges.size(); ++e)
    {
        const std::size_t from = d.triangles[e], to = d.triangles[NextHalfedge(e)];
        const std::size_t o = d.halfedges[e];
        if (o == INVALID_INDEX)
        {
            EXPECT_TRUE(mapHullNext.emplace(from, to).second) << "two hull edges leave point " << from;
            continue;
        }
        ASSERT_LT(o, d.halfedges.size());
        EXPECT_EQ(d.halfedges[o], e);
        EXPECT_EQ(d.triangles[o], to);
        EXPECT_EQ(d.triangles[NextHalfedge(o)], from);
    }
    // The hull edges form one cycle through all hull points, and no point lies outside any of them.
    ASSERT_GE(mapHullNext.size(), 3u);
    std::size_t uiStart = mapHullNext.begin()->first, uiAt = uiStart, uiSteps = 0;
    do
    {
        ASSERT_EQ(mapHullNext.count(uiAt), 1u);
        const std::size_t uiTo = mapHullNext[uiAt];
        for (const std::size_t p : setUsed)
            EXPECT_LE(Orient(vCoords, uiAt, uiTo, p), 0.0);
        uiAt = uiTo;
        ++uiSteps;
    } while (uiAt != uiStart && uiSteps <= mapHullNext.size());
    EXPECT_EQ(uiSteps, mapHullNext.size());
    // Euler: a triangulation of v points with h on its hull has 2v - h - 2 triangles.
    EXPECT_EQ(d.triangles.size() / 3, 2 * setUsed.size() - mapHullNext.size() - 2);

    for (std::size_t t = 0; t < d.triangles.size(); t += 3)
    {
        const std::size_t a = d.triangles[t], b = d.triangles[t + 1], c = d.triangles[t + 2];
        for (const std::size_t p : setUsed)
        {
            if (p == a || p == b || p == c)
                continue;
            const double dIn =
                delaunator::InCircle(vCoords[2 * a], vCoords[2 * a + 1], vCoords[2 * c], vCoords[2 * c + 1],
                                     vCoords[2 * b], vCoords[2 * b + 1], vCoords[2 * p], vCoords[2 * p + 1]);
            ASSERT_LE(dIn, 0.0) << "point " << p << " inside the circumcircle of triangle " << t / 3;
        }
    }
}

Coords RandomPoints(std::size_t n, unsigned uiSeed, double dScale = 1.0)
{
    std::mt19937 gen(uiSeed);
    std::uniform_real_distribution<double> dist(-dScale, dScale);
    Coords v;
    for (std::size_t i = 0; i < 2 * n; ++i)
        v.push_back(dist(gen));
    return v;
}
} // namespace

TEST(DelaunatorTest, ThreePointsGiveOneClockwiseTriangle)
{
    const Coords v{0, 0, 1, 0, 0, 1};
    const Delaunator d(v);
    ASSERT_EQ(d.triangles.size(), 3u);
    EXPECT_EQ(d.halfedges, std::vector<std::size_t>(3, INVALID_INDEX));
    ExpectValidDelaunay(v, d);
}

TEST(DelaunatorTest, RejectsInputWithoutATriangulation)
{
    const std::vector<std::pair<std::string, Coords>> vCases{
        {"empty", {}},
        {"two points", {0, 0, 1, 1}},
        {"odd length", {0, 0, 1, 0, 0}},
        {"collinear", {0, 0, 1, 1, 2, 2, 3, 3, -5, -5}},
        {"collinear vertical", {2, 0, 2, 1, 2, -7}},
        {"duplicates of two", {0, 0, 1, 1, 0, 0, 1, 1, 1, 1}},
        {"not finite", {0, 0, 1, 0, 0, std::numeric_limits<double>::quiet_NaN()}},
        {"infinite", {0, 0, 1, 0, 0, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& [strName, v] : vCases)
        EXPECT_THROW(Delaunator d(v), std::invalid_argument) << strName;
}

TEST(DelaunatorTest, NearlyCollinearPointsStillTriangulate)
{
    // The third point is off the line by far less than the rounding error of a plain determinant.
    const Coords v{0.0, 0.0, 1.0, 1.0, 0.5, 0.5 + std::ldexp(1.0, -53)};
    const Delaunator d(v);
    ExpectValidDelaunay(v, d);
}

TEST(DelaunatorTest, RandomSetsAreDelaunay)
{
    for (const std::size_t n : {4u, 10u, 57u, 300u, 1000u})
    {
        for (unsigned uiSeed = 1; uiSeed <= 3; ++uiSeed)
        {
            SCOPED_TRACE("n = " + std::to_string(n) + ", seed " + std::to_string(uiSeed));
            const Coords v = RandomPoints(n, uiSeed * 7919u + static_cast<unsigned>(n));
            ExpectValidDelaunay(v, Delaunator(v));
        }
    }
}

TEST(DelaunatorTest, DegenerateSetsAreDelaunay)
{
    std::vector<std::pair<std::string, Coords>> vCases;
    {
        Coords v; // a square grid: many co-circular quadruples and collinear hull points
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 15; ++x)
                v.insert(v.end(), {x * 0.1, y * 0.1});
        vCases.emplace_back("grid", v);
    }
    {
        Coords v; // points on one circle and its centre
        for (int i = 0; i < 64; ++i)
            v.insert(v.end(), {std::cos(i * 0.09817477042), std::sin(i * 0.09817477042)});
        v.insert(v.end(), {0.0, 0.0});
        vCases.emplace_back("circle", v);
    }
    {
        Coords v = RandomPoints(200, 42); // with duplicates sprinkled in
        for (int i = 0; i < 50; ++i)
            v.insert(v.end(), {v[4 * i], v[4 * i + 1]});
        vCases.emplace_back("duplicates", v);
    }
    {
        Coords v{0, 0, 10, 0, 0, 10}; // many points on the edges of one triangle
        for (int i = 1; i < 40; ++i)
            v.insert(v.end(), {i * 0.25, 0.0, 0.0, i * 0.25, i * 0.25, 10.0 - i * 0.25});
        vCases.emplace_back("triangle edges", v);
    }
    {
        Coords v; // two crossing lines and a far point
        for (int i = -20; i <= 20; ++i)
            v.insert(v.end(), {i * 1.0, 0.0, 0.0, i * 1.0});
        v.insert(v.end(), {1000.0, 999.0});
        vCases.emplace_back("cross", v);
    }
    {
        Coords v = RandomPoints(300, 5, 1e-3); // a tiny cluster far from the origin
        for (std::size_t i = 0; i < v.size(); i += 2)
            v[i] += 1e6;
        vCases.emplace_back("offset cluster", v);
    }
    for (const auto& [strName, v] : vCases)
    {
        SCOPED_TRACE(strName);
        ExpectValidDelaunay(v, Delaunator(v));
    }
}

TEST(DelaunatorTest, EqualInputGivesEqualOutput)
{
    const Coords v = RandomPoints(500, 99);
    const Delaunator d1(v), d2(v);
    EXPECT_EQ(d1.triangles, d2.triangles);
    EXPECT_EQ(d1.halfedges, d2.halfedges);
}

TEST(RobustPredicatesTest, SignsAreExactNearDegeneracy)
{
    // Points on the line y = x, nudged by one unit in the last place.
    const double dTiny = std::ldexp(1.0, -52);
    EXPECT_EQ(delaunator::Orient2d(0.5, 0.5, 12.0, 12.0, 24.0, 24.0), 0.0);
    EXPECT_GT(delaunator::Orient2d(0.5, 0.5 + dTiny, 12.0, 12.0, 24.0, 24.0), 0.0);
    EXPECT_LT(delaunator::Orient2d(0.5, 0.5 - dTiny, 12.0, 12.0, 24.0, 24.0), 0.0);
    // The unit circle through three corners; the fourth corner lies on it.
    EXPECT_EQ(delaunator::InCircle(1, 0, 0, 1, -1, 0, 0, -1), 0.0);
    EXPECT_GT(delaunator::InCircle(1, 0, 0, 1, -1, 0, 0, -1 + dTiny), 0.0);
    EXPECT_LT(delaunator::InCircle(1, 0, 0, 1, -1, 0, 0, -1 - 2 * dTiny), 0.0);
}
