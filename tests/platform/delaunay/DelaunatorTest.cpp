#include "platform/delaunay/Delaunator.h"
#include "platform/delaunay/RobustPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
        {"one position", {2, 3, 2, 3, 2, 3, 2, 3}},
        {"collinear with duplicates", {0, 0, 0, 0, 1, 1, 1, 1, 2, 2}},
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

TEST(DelaunatorTest, CopiesOfPointsChangeNoTriangle)
{
    // Copies of points, the seed triangle's among them, are appended, so the firsts keep their
    // indices. Random points have one Delaunay
    // triangulation, so the triangles (in any order) must be the same; the grid's co-circular corners
    // may be joined either way, so there only validity is checked.
    auto fnWithCopies = [](const Coords& v)
    {
        Coords vCopies = v;
        for (std::size_t i = v.size() / 2; i-- > 0;)
        {
            for (std::size_t uiCopies = 0; uiCopies < 1 + i % 3; ++uiCopies)
                vCopies.insert(vCopies.end(), {v[2 * i], v[2 * i + 1]});
        }
        return vCopies;
    };
    auto fnTriangleSet = [](const Delaunator& d)
    {
        std::set<std::vector<std::size_t>> set;
        for (std::size_t t = 0; t < d.triangles.size(); t += 3)
        {
            std::vector<std::size_t> v{d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]};
            std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
            set.insert(v);
        }
        return set;
    };
    const Coords vRandom = RandomPoints(400, 8);
    const Coords vRandomCopies = fnWithCopies(vRandom);
    const Delaunator dRandomCopies(vRandomCopies);
    EXPECT_EQ(fnTriangleSet(dRandomCopies), fnTriangleSet(Delaunator(vRandom)));
    ExpectValidDelaunay(vRandomCopies, dRandomCopies);

    Coords vGrid;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            vGrid.insert(vGrid.end(), {x * 0.1, y * 0.1});
    const Coords vGridCopies = fnWithCopies(vGrid);
    ExpectValidDelaunay(vGridCopies, Delaunator(vGridCopies));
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

namespace
{
// The signs of both predicates from integer arithmetic, for coordinates that are integers small
// enough that every intermediate fits in 128 bits.
using Int = __int128;

int SignOf(Int v)
{
    return (v > 0) - (v < 0);
}

int SignOf(double d)
{
    return (d > 0.0) - (d < 0.0);
}

int OrientSign(Int ax, Int ay, Int bx, Int by, Int cx, Int cy)
{
    return SignOf((ax - cx) * (by - cy) - (ay - cy) * (bx - cx));
}

int InCircleSign(Int ax, Int ay, Int bx, Int by, Int cx, Int cy, Int dx, Int dy)
{
    const Int adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    return SignOf((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                  (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                  (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady));
}
} // namespace

TEST(RobustPredicatesTest, OrientMatchesIntegerArithmeticWhereDifferencesRound)
{
    // Integers up to 2^60 whose differences do not fit in a double: the exact path must carry the
    // rounding error of every difference. Each triple is also made collinear on purpose.
    std::mt19937_64 gen(11);
    auto fnCoordinate = [&]()
    {
        const auto iMantissa = static_cast<std::int64_t>(gen() % (1u << 20)) - (1 << 19);
        return static_cast<Int>(iMantissa) * (Int{1} << (gen() % 41));
    };
    for (int i = 0; i < 20000; ++i)
    {
        const Int ax = fnCoordinate(), ay = fnCoordinate(), bx = fnCoordinate(), by = fnCoordinate();
        Int cx = fnCoordinate(), cy = fnCoordinate();
        if (i % 2 == 0)
        {
            // c on the line through a and b, where that is representable
            cx = ax + 2 * (bx - ax);
            cy = ay + 2 * (by - ay);
            if (static_cast<Int>(static_cast<double>(cx)) != cx ||
                static_cast<Int>(static_cast<double>(cy)) != cy)
                continue;
        }
        const auto d = [](Int v) { return static_cast<double>(v); };
        ASSERT_EQ(SignOf(delaunator::Orient2d(d(ax), d(ay), d(bx), d(by), d(cx), d(cy))),
                  OrientSign(ax, ay, bx, by, cx, cy))
            << "case " << i;
    }
}

TEST(RobustPredicatesTest, InCircleMatchesIntegerArithmeticOnCocircularSets)
{
    // Lattice points on and near a circle with many lattice points (radius^2 = 5^4 * 13^2), scaled
    // by an odd factor and moved by offsets: the differences reach 2^30, so their products and lifts
    // need several components in the exact path, and the co-circular ones cancel to exactly zero.
    const Int c_iScale = (Int{1} << 20) + 1;
    std::vector<std::pair<Int, Int>> vCircle;
    const Int r2 = 5 * 5 * 5 * 5 * 13 * 13;
    for (Int x = -325; x <= 325; ++x)
    {
        for (Int y = -325; y <= 325; ++y)
        {
            const Int d2 = x * x + y * y;
            if (d2 == r2 || d2 == r2 + 1 || d2 == r2 - 1)
                vCircle.emplace_back(x, y);
        }
    }
    ASSERT_GT(vCircle.size(), 40u);
    std::mt19937_64 gen(5);
    const auto d = [](Int v) { return static_cast<double>(v); };
    int nZero = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const Int ox = static_cast<Int>(gen() % (1u << 26)) * 3,
                  oy = -static_cast<Int>(gen() % (1u << 26)) * 7;
        std::pair<Int, Int> p[4];
        for (auto& q : p)
        {
            q = vCircle[gen() % vCircle.size()];
            q.first = q.first * c_iScale + ox;
            q.second = q.second * c_iScale + oy;
        }
        const int iExpected = InCircleSign(p[0].first, p[0].second, p[1].first, p[1].second, p[2].first,
                                           p[2].second, p[3].first, p[3].second);
        nZero += iExpected == 0;
        ASSERT_EQ(SignOf(delaunator::InCircle(d(p[0].first), d(p[0].second), d(p[1].first), d(p[1].second),
                                              d(p[2].first), d(p[2].second), d(p[3].first), d(p[3].second))),
                  iExpected)
            << "case " << i;
    }
    EXPECT_GT(nZero, 100); // the table really holds co-circular quadruples
}

TEST(RobustPredicatesTest, InCircleIsExactWhereDifferencesRound)
{
    // The circle through (R, 0), (0, R), (-R, 0) with R = 2^60; the fourth point's differences to the
    // others do not fit in a double, and it lies within a few units of the circle.
    const double R = std::ldexp(1.0, 60);
    const double x = R - 128.0; // the next double below R
    // x^2 + 1 < R^2: inside.
    EXPECT_GT(delaunator::InCircle(R, 0, 0, R, -R, 0, x, 1.0), 0.0);
    // x^2 + (2^34 + 1)^2 = R^2 + 2^35 + 2^14 + 1 > R^2: outside.
    EXPECT_LT(delaunator::InCircle(R, 0, 0, R, -R, 0, x, std::ldexp(1.0, 34) + 1.0), 0.0);
    // x^2 + (2^34 - 1)^2 = R^2 - 2^35 + 2^14 + 1 < R^2: inside.
    EXPECT_GT(delaunator::InCircle(R, 0, 0, R, -R, 0, x, std::ldexp(1.0, 34) - 1.0), 0.0);
}

TEST(DelaunatorTest, LargeGridIsLocallyDelaunayWithEveryTriangle)
{
    // A 100 x 100 grid of steps that are not exact in binary, and the same grid in integers: every
    // square's four corners are (nearly or exactly) co-circular. Brute force over all points would be
    // too slow, so each inner edge is checked against the far corner of its neighbour, which for a
    // valid triangulation is the Delaunay property.
    for (const double dStep : {0.01, 1.0})
    {
        SCOPED_TRACE("step " + std::to_string(dStep));
        const int nSide = 100;
        Coords v;
        for (int y = 0; y < nSide; ++y)
            for (int x = 0; x < nSide; ++x)
                v.insert(v.end(), {x * dStep, y * dStep});
        const Delaunator d(v);
        // (n - 1)^2 squares of two triangles each; the hull holds the 4 (n - 1) border points.
        ASSERT_EQ(d.triangles.size() / 3, std::size_t{2} * (nSide - 1) * (nSide - 1));
        ASSERT_EQ(d.halfedges.size(), d.triangles.size());
        std::size_t uiHullEdges = 0;
        std::vector<int> vUses(v.size() / 2, 0);
        for (std::size_t e = 0; e < d.triangles.size(); ++e)
        {
            ++vUses[d.triangles[e]];
            const std::size_t o = d.halfedges[e];
            if (o == INVALID_INDEX)
            {
                ++uiHullEdges;
                continue;
            }
            ASSERT_EQ(d.halfedges[o], e);
            ASSERT_EQ(d.triangles[o], d.triangles[NextHalfedge(e)]);
            const std::size_t a = d.triangles[e], b = d.triangles[NextHalfedge(e)];
            const std::size_t c = d.triangles[NextHalfedge(NextHalfedge(e))];
            const std::size_t p = d.triangles[NextHalfedge(NextHalfedge(o))];
            ASSERT_LE(delaunator::InCircle(v[2 * a], v[2 * a + 1], v[2 * c], v[2 * c + 1], v[2 * b],
                                           v[2 * b + 1], v[2 * p], v[2 * p + 1]),
                      0.0)
                << "edge " << e;
        }
        for (std::size_t t = 0; t < d.triangles.size(); t += 3)
            ASSERT_LT(Orient(v, d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]), 0.0)
                << "triangle " << t / 3;
        EXPECT_EQ(uiHullEdges, std::size_t{4} * (nSide - 1));
        EXPECT_EQ(std::count(vUses.begin(), vUses.end(), 0), 0);
    }
}
