#include "scene/MeshIntersect.h"

#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// A small skin: vertices with anchors, and an index list into them.
struct SPiece
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<std::uint32_t> m_vIndices;

    std::uint32_t Add(const OrlVec3& p, const OrlVec3& vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f))
    {
        CSkinVertex v;
        v.m_vecPosition = p;
        v.m_vecAnchor = vecAnchor;
        m_vVertices.push_back(v);
        return static_cast<std::uint32_t>(m_vVertices.size() - 1);
    }
    void Triangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& vecAnchor)
    {
        for (const OrlVec3& p : {a, b, c})
            m_vIndices.push_back(Add(p, vecAnchor));
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_vIndices.size()); }
};

// A flat triangle in z = 0 covering the unit square's lower-left half and more: (-1,-1), (3,-1), (-1,3).
SPiece FlatTriangle(const OrlVec3& vecAnchor = OrlVec3(50.0f, 50.0f, 50.0f))
{
    SPiece s;
    s.Triangle(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(3.0f, -1.0f, 0.0f), OrlVec3(-1.0f, 3.0f, 0.0f),
               vecAnchor);
    return s;
}

// A thin upright triangle whose edge from (0,0,zFrom) to (0,0,zTo) is its first edge; its other corner is
// off to the side so that only that edge and the closing edge cross z = 0 near the origin.
SPiece Stick(float zFrom, float zTo, const OrlVec3& vecAnchor)
{
    SPiece s;
    s.Triangle(OrlVec3(0.0f, 0.0f, zFrom), OrlVec3(0.0f, 0.0f, zTo), OrlVec3(0.0f, 0.0f, zFrom), vecAnchor);
    return s;
}

bool Triangles(float fTolerance, const SPiece& a, const SPiece& b, bool bBranch = false, bool bAFrond = false,
               bool bBFrond = false, bool bAQuads = false, bool bBQuads = false)
{
    return MeshTrianglesIntersect(fTolerance, a.m_vVertices.data(), a.m_vIndices.data(), 0, a.Count(),
                                  b.m_vVertices.data(), b.m_vIndices.data(), 0, b.Count(), bBranch, bAFrond,
                                  bBFrond, bAQuads, bBQuads);
}

TEST(MeshTrianglesIntersect, AnEdgeThroughATriangleCountsOnlyBeyondTheTolerance)
{
    // The stick's anchor is at the origin, where it crosses the flat triangle.
    const SPiece cFlat = FlatTriangle();
    const SPiece cStick = Stick(-1.0f, 1.0f, OrlVec3(0.0f, 0.0f, 0.5f));
    // The hit (0, 0, 0) lies 0.5 from the stick's anchor.
    EXPECT_TRUE(Triangles(0.0f, cStick, cFlat));
    EXPECT_TRUE(Triangles(0.49f, cStick, cFlat));
    EXPECT_FALSE(Triangles(0.51f, cStick, cFlat));
    // Swapped, the stick's edges are tested second and still from their own anchor.
    EXPECT_FALSE(Triangles(0.51f, cFlat, cStick));
    EXPECT_TRUE(Triangles(0.49f, cFlat, cStick));
}

TEST(MeshTrianglesIntersect, FrondEdgesMeasureFromTheOrigin)
{
    const SPiece cFlat = FlatTriangle();
    // The anchor is 0.5 from the hit, the origin exactly on it.
    const SPiece cStick = Stick(-1.0f, 1.0f, OrlVec3(0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(Triangles(0.25f, cStick, cFlat, false, true));
    EXPECT_TRUE(Triangles(0.25f, cStick, cFlat, false, false));
    // B's frond flag applies to B's edges.
    EXPECT_FALSE(Triangles(0.25f, cFlat, cStick, false, false, true));
}

TEST(MeshTrianglesIntersect, BranchEdgesMeasureFromTheCrossedTrianglesAnchor)
{
    // The leaf (A) is the flat triangle with its anchor at the origin; the branch (B) is the stick whose
    // own anchor lies far away.
    const SPiece cLeaf = FlatTriangle(OrlVec3(0.0f, 0.0f, 0.0f));
    const SPiece cBranch = Stick(-1.0f, 1.0f, OrlVec3(40.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Triangles(0.5f, cLeaf, cBranch, false));
    EXPECT_FALSE(Triangles(0.5f, cLeaf, cBranch, true));
}

TEST(MeshTrianglesIntersect, HitsAtTheEdgeStartCountAndAtItsEndDoNot)
{
    // A flat edge-less triangle (its corners P, Q, P) gives two edges along one line, P -> Q and Q -> P.
    // Each edge measures from its own first corner's anchor: the corner that lies on the flat triangle
    // carries its anchor right there, so that only the edge starting at the other corner can count.
    const OrlVec3 vecFar(9.0f, 9.0f, 9.0f);
    const OrlVec3 vecOnPlane(0.0f, 0.0f, 0.0f);
    const OrlVec3 vecAbove(0.0f, 0.0f, 1.0f);
    auto fnStick = [&](const OrlVec3& vecCountedStart, const OrlVec3& vecOther)
    {
        SPiece s;
        s.m_vIndices.push_back(s.Add(vecCountedStart, vecFar));
        s.m_vIndices.push_back(s.Add(vecOther, vecOther));
        s.m_vIndices.push_back(s.Add(vecCountedStart, vecFar));
        return s;
    };
    // Counted edge from above down to the plane: it ends there (t = L).
    EXPECT_FALSE(Triangles(0.1f, fnStick(vecAbove, vecOnPlane), FlatTriangle(vecFar)));
    // Counted edge from the plane upwards: it starts there (t = 0).
    EXPECT_TRUE(Triangles(0.1f, fnStick(vecOnPlane, vecAbove), FlatTriangle(vecFar)));
}

TEST(MeshTrianglesIntersect, EdgesInTheTrianglesPlaneNeverHit)
{
    // Two coplanar overlapping triangles: every ray runs along the other's plane (determinant 0).
    SPiece a = FlatTriangle();
    SPiece b;
    b.Triangle(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(0.0f, 2.0f, 0.0f),
               OrlVec3(9.0f, 9.0f, 9.0f));
    EXPECT_FALSE(Triangles(0.0f, a, b));
}

TEST(MeshTrianglesIntersect, QuadsAreTestedAsTwoTrianglesOnBothSides)
{
    const OrlVec3 vecFar(9.0f, 9.0f, 9.0f);
    // A flat quad (0,0) (2,0) (2,2) (0,2): its second triangle (0, 2, 3) covers the upper-left half.
    SPiece cQuad;
    for (const OrlVec3& p : {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(2.0f, 2.0f, 0.0f),
                             OrlVec3(0.0f, 2.0f, 0.0f)})
        cQuad.m_vIndices.push_back(cQuad.Add(p, vecFar));
    // A stick through (0.5, 1.5), inside the second triangle only.
    SPiece cStick;
    cStick.Triangle(OrlVec3(0.5f, 1.5f, -1.0f), OrlVec3(0.5f, 1.5f, 1.0f), OrlVec3(0.5f, 1.5f, -1.0f),
                    vecFar);
    EXPECT_TRUE(Triangles(0.0f, cStick, cQuad, false, false, false, false, true));
    // Read as triangles, the four indices hold one triangle (0, 1, 2) and a cut-short rest.
    EXPECT_FALSE(Triangles(0.0f, cStick, cQuad, false, false, false, false, false));
    // As A, the quad's edges include its diagonal (0 -> 2): a small wall across it at (1, 1) is crossed by
    // the diagonal alone. The wall's own edges cross the quad within the tolerance of their anchors.
    SPiece cWall;
    const OrlVec3 vecCentre(1.0f, 1.0f, 0.0f);
    cWall.Triangle(OrlVec3(1.2f, 0.8f, -1.0f), OrlVec3(0.8f, 1.2f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f),
                   vecCentre);
    EXPECT_TRUE(Triangles(0.2f, cQuad, cWall, false, false, false, true, false));
}

TEST(MeshTrianglesIntersect, EmptyRangesNeverIntersect)
{
    const SPiece a = FlatTriangle();
    const SPiece b = Stick(-1.0f, 1.0f, OrlVec3(9.0f, 9.0f, 9.0f));
    EXPECT_FALSE(MeshTrianglesIntersect(0.0f, a.m_vVertices.data(), a.m_vIndices.data(), 0, 0,
                                        b.m_vVertices.data(), b.m_vIndices.data(), 0, b.Count(), false, false,
                                        false, false, false));
    EXPECT_FALSE(MeshSpheresIntersect(1.0f, a.m_vVertices.data(), a.m_vIndices.data(), 0, a.Count(),
                                      b.m_vVertices.data(), b.m_vIndices.data(), 0, 0, false));
}

// A square of side 2 (radius sqrt 2 about its centre) around (x, y, 0), as two triangles.
SPiece Square(float x, float y)
{
    SPiece s;
    const OrlVec3 a(x - 1.0f, y - 1.0f, 0.0f), b(x + 1.0f, y - 1.0f, 0.0f), c(x + 1.0f, y + 1.0f, 0.0f),
        d(x - 1.0f, y + 1.0f, 0.0f);
    s.Triangle(a, b, c, OrlVec3(0.0f, 0.0f, 0.0f));
    s.Triangle(a, c, d, OrlVec3(0.0f, 0.0f, 0.0f));
    return s;
}

bool Spheres(float fScale, const SPiece& a, const SPiece& b)
{
    return MeshSpheresIntersect(fScale, a.m_vVertices.data(), a.m_vIndices.data(), 0, a.Count(),
                                b.m_vVertices.data(), b.m_vIndices.data(), 0, b.Count(), false);
}

TEST(MeshSpheresIntersect, RadiiAreMeasuredFromEachPiecesCentre)
{
    // Radii sqrt 2 each: the spheres reach 2 sqrt 2 = 2.83 apart.
    EXPECT_TRUE(Spheres(1.0f, Square(0.0f, 0.0f), Square(2.8f, 0.0f)));
    EXPECT_FALSE(Spheres(1.0f, Square(0.0f, 0.0f), Square(2.9f, 0.0f)));
    // Far from the origin the same pair keeps its verdict.
    EXPECT_TRUE(Spheres(1.0f, Square(1000.0f, 0.0f), Square(1002.8f, 0.0f)));
    EXPECT_FALSE(Spheres(1.0f, Square(1000.0f, 0.0f), Square(1002.9f, 0.0f)));
    // The scale shrinks or grows the reach.
    EXPECT_FALSE(Spheres(0.5f, Square(0.0f, 0.0f), Square(2.0f, 0.0f)));
    EXPECT_TRUE(Spheres(2.0f, Square(0.0f, 0.0f), Square(5.0f, 0.0f)));
}

TEST(MeshesIntersect, ChoosesTheTestByTheSphereFlags)
{
    // Crossing triangles whose spheres are far too small to touch at scale 0.01.
    const SPiece a = FlatTriangle(OrlVec3(9.0f, 9.0f, 9.0f));
    const SPiece b = Stick(-1.0f, 1.0f, OrlVec3(9.0f, 9.0f, 9.0f));
    auto fnTest = [&](bool bA, bool bB, float fScale)
    {
        return MeshesIntersect(0.0f, fScale, a.m_vVertices.data(), a.m_vIndices.data(), 0, a.Count(),
                               b.m_vVertices.data(), b.m_vIndices.data(), 0, b.Count(), false, bA, bB, false,
                               false, false, false);
    };
    EXPECT_TRUE(fnTest(false, false, 0.01f));
    EXPECT_FALSE(fnTest(true, false, 100.0f));
    EXPECT_FALSE(fnTest(false, true, 100.0f));
    EXPECT_FALSE(fnTest(true, true, 0.01f));
    EXPECT_TRUE(fnTest(true, true, 1.0f));
}

TEST(MeshesIntersect, CopiedRunsAnswerAsTheirSkins)
{
    // The same pairs through copied runs: one vertex for each index.
    auto fnCopy = [](const SPiece& s)
    {
        std::vector<SCollisionVertex> v;
        for (std::uint32_t i : s.m_vIndices)
            v.push_back(SCollisionVertex{s.m_vVertices[i].m_vecPosition, s.m_vVertices[i].m_vecAnchor});
        return v;
    };
    const SPiece a = FlatTriangle();
    for (float fTolerance : {0.0f, 0.49f, 0.51f})
    {
        const SPiece b = Stick(-1.0f, 1.0f, OrlVec3(0.0f, 0.0f, 0.5f));
        const std::vector<SCollisionVertex> vA = fnCopy(a);
        const std::vector<SCollisionVertex> vB = fnCopy(b);
        SMeshPairFlags sFlags;
        EXPECT_EQ(Triangles(fTolerance, b, a),
                  MeshesIntersect(fTolerance, 1.0f, vB.data(), static_cast<std::uint32_t>(vB.size()),
                                  vA.data(), static_cast<std::uint32_t>(vA.size()), sFlags));
    }
    const SPiece s1 = Square(0.0f, 0.0f);
    const SPiece s2 = Square(2.8f, 0.0f);
    const std::vector<SCollisionVertex> v1 = fnCopy(s1);
    const std::vector<SCollisionVertex> v2 = fnCopy(s2);
    EXPECT_TRUE(MeshSpheresIntersect(1.0f, v1.data(), static_cast<std::uint32_t>(v1.size()), v2.data(),
                                     static_cast<std::uint32_t>(v2.size())));
}

// Meshes of many triangles, as copied runs: the boxed path of the triangle test.
using SRun = std::vector<SCollisionVertex>;

// A sheet of n × n cells over [0, size]², each cell a quad (corners in order) or two triangles, placed by
// fnPlace; every vertex takes vecAnchor.
template <class Place>
SRun Sheet(int n, float fSize, bool bQuads, const OrlVec3& vecAnchor, Place&& fnPlace)
{
    SRun v;
    auto fnAt = [&](int i, int j)
    {
        const float fStep = fSize / static_cast<float>(n);
        return SCollisionVertex{fnPlace(static_cast<float>(i) * fStep, static_cast<float>(j) * fStep),
                                vecAnchor};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const SCollisionVertex a = fnAt(i, j), b = fnAt(i + 1, j), c = fnAt(i + 1, j + 1),
                                   d = fnAt(i, j + 1);
            if (bQuads)
                v.insert(v.end(), {a, b, c, d});
            else
                v.insert(v.end(), {a, b, c, a, c, d});
        }
    return v;
}

// A flat, gently waved sheet at height z.
SRun Wavy(float z, bool bQuads = false, const OrlVec3& vecAnchor = OrlVec3(-50.0f, -50.0f, -50.0f))
{
    return Sheet(8, 1.0f, bQuads, vecAnchor,
                 [z](float x, float y)
                 { return OrlVec3(x, y, z + 0.02f * std::sin(6.0f * x) * std::sin(6.0f * y)); });
}

// An upright sheet in the plane x = fX, from z = zFrom up by 1.
SRun Upright(float fX, float zFrom, const OrlVec3& vecAnchor = OrlVec3(-50.0f, -50.0f, -50.0f))
{
    return Sheet(6, 1.0f, false, vecAnchor, [=](float y, float z) { return OrlVec3(fX, y, zFrom + z); });
}

// The answer of the test over every pair of polygons, one polygon against one: pieces of a single polygon
// are below the boxing, so that each pair meets the exact test.
bool AllPairs(float fTolerance, const SRun& a, const SRun& b, const SMeshPairFlags& sFlags)
{
    const std::uint32_t uiA = sFlags.m_bAQuads ? 4u : 3u;
    const std::uint32_t uiB = sFlags.m_bBQuads ? 4u : 3u;
    for (std::size_t i = 0; i + uiA <= a.size(); i += uiA)
        for (std::size_t j = 0; j + uiB <= b.size(); j += uiB)
            if (MeshTrianglesIntersect(fTolerance, a.data() + i, uiA, b.data() + j, uiB, sFlags))
                return true;
    return false;
}

SRun Concat(SRun a, const SRun& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Puts the value into one corner of every seventh triangle.
SRun Spoiled(SRun v, float fValue)
{
    for (std::size_t k = 0; k < v.size(); k += 21)
        v[k].m_vecPosition.y = fValue;
    return v;
}

struct SPairCase
{
    std::string m_strName;
    SRun m_vA;
    SRun m_vB;
    float m_fTolerance;
    SMeshPairFlags m_sFlags;
    bool m_bExpected;
};

SMeshPairFlags Quads(bool bA, bool bB)
{
    SMeshPairFlags s;
    s.m_bAQuads = bA;
    s.m_bBQuads = bB;
    return s;
}

TEST(MeshTrianglesIntersect, ManyTrianglesAnswerAsEveryPairOfThem)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const SMeshPairFlags sPlain;
    SMeshPairFlags sBranch;
    sBranch.m_bBIsBranch = true;
    SMeshPairFlags sFrond;
    sFrond.m_bBFrond = true;
    // A sheet whose corners all coincide or lie on one line: no triangle has an area.
    const SRun vFlat = Sheet(8, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
                             [](float x, float) { return OrlVec3(x, 0.5f, 0.0f); });
    const SRun vFine = Sheet(24, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
                             [](float x, float y) { return OrlVec3(x, y, 0.02f * std::sin(6.0f * x)); });
    const std::vector<SPairCase> vCases = {
        {"apart", Wavy(0.0f), Wavy(0.01f), 0.0f, sPlain, false},
        {"apart, boxes far", Wavy(0.0f), Wavy(5.0f), 0.0f, sPlain, false},
        // 1,152 triangles: boxes of boxes.
        {"fine, crossing in one spot", vFine, Upright(0.83f, -0.99f), 0.0f, sPlain, true},
        {"fine, apart", vFine, Upright(0.83f, 0.03f), 0.0f, sPlain, false},
        {"crossing", Wavy(0.0f), Upright(0.37f, -0.5f), 0.0f, sPlain, true},
        {"crossing, swapped", Upright(0.37f, -0.5f), Wavy(0.0f), 0.0f, sPlain, true},
        // The upright sheet's corners touch the plane z = 0: at each of them one of its edges starts there.
        {"touching from above",
         Sheet(8, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float x, float y) { return OrlVec3(x, y, 0.0f); }),
         Upright(0.37f, 0.0f), 0.0f, sPlain, true},
        {"touching from below",
         Sheet(8, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float x, float y) { return OrlVec3(x, y, 0.0f); }),
         Upright(0.37f, -1.0f), 0.0f, sPlain, true},
        // The upright sheet's anchor lies on the crossing line: within the tolerance nothing counts.
        {"within the tolerance", Wavy(0.0f, false, OrlVec3(0.37f, 0.5f, 0.0f)),
         Upright(0.37f, -0.1f, OrlVec3(0.37f, 0.5f, 0.0f)), 1.0f, sPlain, false},
        {"beyond the tolerance", Wavy(0.0f, false, OrlVec3(0.37f, 0.5f, 0.0f)),
         Upright(0.37f, -0.1f, OrlVec3(0.37f, 0.5f, 0.0f)), 0.3f, sPlain, true},
        {"branch within the tolerance", Wavy(0.0f, false, OrlVec3(0.37f, 0.5f, 0.0f)),
         Upright(0.37f, -0.1f, OrlVec3(9.0f, 9.0f, 9.0f)), 1.0f, sBranch, false},
        {"frond from the origin", Wavy(0.0f, false, OrlVec3(0.37f, 0.5f, 0.0f)), Upright(0.0f, -0.1f), 0.3f,
         sFrond, true},
        {"quads crossing", Wavy(0.0f, true), Upright(0.37f, -0.5f), 0.0f, Quads(true, false), true},
        {"quads apart", Wavy(0.0f, true), Wavy(0.01f, true), 0.0f, Quads(true, true), false},
        {"degenerate triangles", vFlat, Upright(0.37f, -0.5f), 0.0f, sPlain, true},
        {"degenerate among crossing", Concat(vFlat, Wavy(0.0f)), Upright(0.61f, -0.5f), 0.0f, sPlain, true},
        {"degenerate apart", vFlat, Wavy(0.5f), 0.0f, sPlain, false},
        {"not a number", Spoiled(Wavy(0.0f), fNaN), Upright(0.37f, -0.5f), 0.0f, sPlain, true},
        {"not a number apart", Spoiled(Wavy(0.0f), fNaN), Wavy(0.01f), 0.0f, sPlain, false},
        {"infinite", Spoiled(Wavy(0.0f), fInf), Upright(0.37f, -0.5f), 0.0f, sPlain, true},
        {"infinite apart", Spoiled(Wavy(0.0f), -fInf), Wavy(0.01f), 0.0f, sPlain, false},
        // Triangles of side 100 against edges nearly in their plane.
        {"large and nearly parallel",
         Sheet(6, 600.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float x, float y) { return OrlVec3(x, y, 0.0f); }),
         Sheet(6, 600.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float x, float y) { return OrlVec3(x + 0.1f, y, 0.001f + 0.00001f * x); }),
         0.0f, sPlain, false},
        {"far from the origin",
         Sheet(8, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float x, float y) { return OrlVec3(1000.0f + x, 2000.0f + y, 3000.0f); }),
         Sheet(6, 1.0f, false, OrlVec3(-50.0f, -50.0f, -50.0f),
               [](float y, float z) { return OrlVec3(1000.37f, 2000.0f + y, 2999.5f + z); }),
         0.0f, sPlain, true},
    };
    for (const SPairCase& c : vCases)
    {
        SCOPED_TRACE(c.m_strName);
        const bool bNew =
            MeshTrianglesIntersect(c.m_fTolerance, c.m_vA.data(), static_cast<std::uint32_t>(c.m_vA.size()),
                                   c.m_vB.data(), static_cast<std::uint32_t>(c.m_vB.size()), c.m_sFlags);
        EXPECT_EQ(bNew, AllPairs(c.m_fTolerance, c.m_vA, c.m_vB, c.m_sFlags));
        EXPECT_EQ(bNew, c.m_bExpected);
    }
}

TEST(MeshTrianglesIntersect, RandomSoupsAnswerAsEveryPairOfThem)
{
    // Two soups of 40 small random triangles in one cube, at sizes from a leaf's to a trunk's, many of
    // them crossing near a corner or an edge; both answers must agree on every one.
    std::mt19937 cRandom(20270103u);
    int nHits = 0;
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        const float fScale = std::pow(10.0f, static_cast<float>(nRound % 5) - 2.0f);
        std::uniform_real_distribution<float> cPos(0.0f, fScale);
        std::uniform_real_distribution<float> cStep(-0.15f * fScale, 0.15f * fScale);
        auto fnSoup = [&]()
        {
            SRun v;
            for (int t = 0; t < 40; ++t)
            {
                const OrlVec3 p(cPos(cRandom), cPos(cRandom), cPos(cRandom));
                for (int k = 0; k < 3; ++k)
                    v.push_back(SCollisionVertex{
                        k == 0 ? p : p + OrlVec3(cStep(cRandom), cStep(cRandom), cStep(cRandom)), p});
            }
            return v;
        };
        const SRun vA = fnSoup();
        const SRun vB = fnSoup();
        const float fTolerance = nRound % 2 == 0 ? 0.0f : 0.05f * fScale;
        SMeshPairFlags sFlags;
        sFlags.m_bBIsBranch = nRound % 3 == 0;
        const bool bNew = MeshTrianglesIntersect(fTolerance, vA.data(), static_cast<std::uint32_t>(vA.size()),
                                                 vB.data(), static_cast<std::uint32_t>(vB.size()), sFlags);
        ASSERT_EQ(bNew, AllPairs(fTolerance, vA, vB, sFlags)) << "round " << nRound;
        nHits += bNew ? 1 : 0;
    }
    // Both verdicts occur.
    EXPECT_GT(nHits, 0);
    EXPECT_LT(nHits, 300);
}
} // namespace
