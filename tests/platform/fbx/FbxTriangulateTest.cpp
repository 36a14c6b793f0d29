// Triangulation of polygons by ear clipping and of whole meshes with their layer elements.

#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
// Twice the signed area of a triangle seen along the normal.
double Area(const FbxVector4& a, const FbxVector4& b, const FbxVector4& c, const FbxVector4& vNormal)
{
    // The cross product has twice the triangle's area as its length, and the dot product gives it
    // a sign: (0,0), (1,0), (0,1) with normal (0,0,1) yields 1, the reverse order -1. The normal
    // must have unit length, or the result is scaled by it.
    return (b - a).CrossProduct(c - a).DotProduct(vNormal);
}

// Sums the signed fan around the first corner, which holds for concave polygons too because
// triangles outside count negative. The dart gives 4 for corners 0 1 2 and -1 for 0 2 3, so 3,
// twice its area of 1.5. Fewer than three points give 0.
double PolygonArea(const std::vector<FbxVector4>& vPoints, const FbxVector4& vNormal)
{
    double d = 0.0;
    for (std::size_t i = 1; i + 1 < vPoints.size(); ++i)
        d += Area(vPoints[0], vPoints[i], vPoints[i + 1], vNormal);
    return d;
}

// The normal must be of unit length and point to the side from which the corners run
// counter-clockwise; otherwise the areas checked in the test come out scaled or negative.
struct SPolygon
{
    const char* m_pName;
    std::vector<FbxVector4> m_vPoints;
    FbxVector4 m_vNormal;
};

// Simple polygons, convex and concave, in several planes and both windings.
std::vector<SPolygon> SimplePolygons()
{
    // The square must stay second in this list, since the test below picks it by index 1 for the
    // fan check.
    return {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"square wound clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"concave quad (dart)", {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5, 1, 0}}, {0, 0, 1}},
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {0, 0, 1}},
        {"L shape starting at its reflex corner",
         {{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         {0, 0, 1}},
        {"comb in the x-z plane",
         {{0, 0, 0},
          {4, 0, 0},
          {4, 0, 3},
          {3, 0, 3},
          {3, 0, 1},
          {2, 0, 1},
          {2, 0, 3},
          {1, 0, 3},
          {1, 0, 1},
          {0, 0, 1}},
         {0, -1, 0}},
        {"collinear corners", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"tilted pentagon",
         {{0, 0, 0}, {2, 0, 2}, {3, 1, 3}, {1.5, 2, 1.5}, {0, 1, 0}},
         {-std::sqrt(0.5), 0, std::sqrt(0.5)}},
    };
}
} // namespace

TEST(FbxTriangulate, EarClippingCoversSimplePolygonsExactly)
{
    for (const SPolygon& s : SimplePolygons())
    {
        SCOPED_TRACE(s.m_pName);
        const int n = static_cast<int>(s.m_vPoints.size());
        std::vector<int> vTriangles;
        EXPECT_TRUE(FbxTriangulatePolygon(s.m_vPoints.data(), n, vTriangles));
        // A simple polygon of n corners gives n - 2 triangles, so the six-cornered L shape needs
        // 12 indices. This is an ASSERT because the loop below reads the indices in threes.
        ASSERT_EQ(vTriangles.size(), 3u * static_cast<std::size_t>(n - 2));
        double dSum = 0.0;
        for (std::size_t t = 0; t < vTriangles.size(); t += 3)
        {
            std::set<int> setCorners;
            for (int k = 0; k < 3; ++k)
            {
                ASSERT_GE(vTriangles[t + k], 0);
                ASSERT_LT(vTriangles[t + k], n);
                setCorners.insert(vTriangles[t + k]);
            }
            // A triangle that names a corner twice has zero area and would pass the winding check,
            // so distinct corners are checked separately.
            EXPECT_EQ(setCorners.size(), 3u);
            // The bound below sits just under zero, so flat triangles and rounding in the tilted
            // plane pass while a triangle that is really turned over fails.
            const double dArea = Area(s.m_vPoints[static_cast<std::size_t>(vTriangles[t])],
                                      s.m_vPoints[static_cast<std::size_t>(vTriangles[t + 1])],
                                      s.m_vPoints[static_cast<std::size_t>(vTriangles[t + 2])], s.m_vNormal);
            // Every triangle keeps the polygon's winding (none is turned over or outside)...
            EXPECT_GE(dArea, -1e-12) << "triangle " << t / 3;
            dSum += dArea;
        }
        // ... and together they cover its area once.
        EXPECT_NEAR(dSum, PolygonArea(s.m_vPoints, s.m_vNormal), 1e-9);
    }
    // A convex polygon becomes the fan of its first corner, as other tools cut it.
    const std::vector<FbxVector4> vSquare = SimplePolygons()[1].m_vPoints;
    std::vector<int> vTriangles;
    EXPECT_TRUE(FbxTriangulatePolygon(vSquare.data(), 4, vTriangles));
    EXPECT_EQ(vTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(FbxTriangulate, DegenerateAndCrossingPolygonsStillGiveTriangles)
{
    struct SCase
    {
        const char* m_pName;
        std::vector<FbxVector4> m_vPoints;
        // The expected return value. Polygons without any area still count as clean; the one that
        // crosses itself does not.
        bool m_bClean;
    };
    const SCase asCases[] = {
        {"all corners on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true},
        {"all corners at one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, true},
        {"square whose boundary crosses itself",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}, {-5, 5, 0}, {5, 4, 0}, {5, 6, 0}},
         false},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        const int n = static_cast<int>(s.m_vPoints.size());
        std::vector<int> vTriangles;
        EXPECT_EQ(FbxTriangulatePolygon(s.m_vPoints.data(), n, vTriangles), s.m_bClean);
        ASSERT_EQ(vTriangles.size(), 3u * static_cast<std::size_t>(n - 2));
        // Only the index range is checked here. Winding and coverage have no clear meaning for
        // polygons that are flat or cross themselves.
        for (int i : vTriangles)
        {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, n);
        }
    }
}

namespace
{
// Ear clipping as defined, searching every remaining corner for every ear: what the triangulation must
// give for polygons of a few hundred corners, however it finds its cuts.
bool ClipAsDefined(const std::vector<FbxVector4>& vPositions, std::vector<int>& rTriangles)
{
    // Appends n - 2 triangles on every path for n of at least 3: each cut removes one corner and
    // adds one triangle, and a fan over m corners adds m - 2. The result is false only when a
    // round finds no ear. The output vector is not cleared, so callers pass an empty one.
    const int n = static_cast<int>(vPositions.size());
    // Holds the original indices of the corners not yet cut, in boundary order. Cuts erase from
    // this list only, so the emitted indices always refer to the input positions.
    std::vector<int> vCorners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vCorners[static_cast<std::size_t>(i)] = i;
    // Captures the list by reference and so fans whatever corners are left at the time: all of
    // them for a polygon without area, the remainder when no ear is found, or the last three.
    const auto Fan = [&]()
    {
        for (std::size_t i = 1; i + 1 < vCorners.size(); ++i)
            rTriangles.insert(rTriangles.end(), {vCorners[0], vCorners[i], vCorners[i + 1]});
    };
    // Newell's sum over all edges, including the closing one, gives a normal whose length is twice
    // the enclosed area. One corner's cross product would not do, since at a reflex corner it
    // points the other way. The unit square in the x-y plane gives (0, 0, 2).
    double adNormal[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i)
    {
        const FbxVector4& a = vPositions[static_cast<std::size_t>(i)];
        const FbxVector4& b = vPositions[static_cast<std::size_t>((i + 1) % n)];
        adNormal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        adNormal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        adNormal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // The axis with the largest normal component is dropped, which keeps the projection from
    // collapsing to a line. On a tie the lower axis stays.
    int iAxis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (std::fabs(adNormal[a]) > std::fabs(adNormal[iAxis]))
            iAxis = a;
    }
    // Written as a negated comparison so that NaN in the chosen component also ends in the fan
    // rather than in the clipping loop.
    if (!(std::fabs(adNormal[iAxis]) > 0.0))
    {
        Fan();
        return true;
    }
    // Taking the axes cyclically, and swapping them for a negative component, makes the projected
    // polygon counter-clockwise overall, which the positive turn test below relies on. The comb
    // has normal -y: axis 1 gives u = 2, v = 0, swapped to x and z.
    int u = (iAxis + 1) % 3, v = (iAxis + 2) % 3;
    if (adNormal[iAxis] < 0.0)
        std::swap(u, v);
    struct SPoint
    {
        double x, y;
    };
    std::vector<SPoint> vPoints;
    for (const FbxVector4& p : vPositions)
        vPoints.push_back({p[u], p[v]});
    // Twice the signed area of a, b, c in the projection; positive when c lies to the left of the
    // line from a to b.
    const auto Cross = [](const SPoint& a, const SPoint& b, const SPoint& c)
    { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const auto Same = [](const SPoint& a, const SPoint& b) { return a.x == b.x && a.y == b.y; };
    while (vCorners.size() > 3)
    {
        const std::size_t m = vCorners.size();
        bool bCut = false;
        // Each round starts again at position 1 of the remaining corners, and this order decides
        // which triangles come out. In a square corner 1 is cut first as 0 1 2, and the three left
        // give 0 2 3, the fan of corner 0.
        for (std::size_t j = 0; j < m && !bCut; ++j)
        {
            const std::size_t i = (j + 1) % m;
            const int iPrevious = vCorners[(i + m - 1) % m], iCorner = vCorners[i],
                      iNext = vCorners[(i + 1) % m];
            const SPoint& a = vPoints[static_cast<std::size_t>(iPrevious)];
            const SPoint& b = vPoints[static_cast<std::size_t>(iCorner)];
            const SPoint& c = vPoints[static_cast<std::size_t>(iNext)];
            // Reflex corners turn negative, and straight or repeated ones give zero; none of them
            // can be an ear.
            if (!(Cross(a, b, c) > 0.0))
                continue;
            bool bEar = true;
            for (std::size_t k = 0; k < m && bEar; ++k)
            {
                const int iOther = vCorners[k];
                if (iOther == iPrevious || iOther == iCorner || iOther == iNext)
                    continue;
                const SPoint& p = vPoints[static_cast<std::size_t>(iOther)];
                // A different corner at exactly the same place as one of the triangle's corners
                // does not block the ear. Without this, repeated corners would block each other,
                // as the test below counts the border as inside.
                if (Same(p, a) || Same(p, b) || Same(p, c))
                    continue;
                // A corner on the border blocks the ear as well, so that no cut runs through
                // another corner. For a (0,0), b (2,0), c (2,2) and p (1,1) the three values are
                // 2, 2 and 0, and the ear is refused.
                bEar = !(Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0);
            }
            if (!bEar)
                continue;
            rTriangles.insert(rTriangles.end(), {iPrevious, iCorner, iNext});
            // From here m and i no longer match the list; bCut ends the search, and the next round
            // takes the new size.
            vCorners.erase(vCorners.begin() + static_cast<std::ptrdiff_t>(i));
            bCut = true;
        }
        // Without an ear a further round would find the same corners again and never end, so the
        // rest is fanned to keep the triangle count.
        if (!bCut)
        {
            Fan();
            return false;
        }
    }
    Fan();
    return true;
}

// n corners in the plane through (1, 2, 3) spanned by two tilted axes: star-shaped around its centre at
// radii between fInner and 1 (many reflex corners), or, with bScatter, at random places (crossing itself).
std::vector<FbxVector4> RandomPolygon(std::mt19937& rRandom, int n, double dInner, bool bScatter)
{
    std::uniform_real_distribution<double> cUnit(0.0, 1.0);
    std::vector<double> vAngles(static_cast<std::size_t>(n));
    for (double& d : vAngles)
        d = cUnit(rRandom) * 6.283185307179586;
    // Going through the angles in rising order takes the boundary once around the centre, so the
    // star shape does not cross itself.
    std::sort(vAngles.begin(), vAngles.end());
    // Both axes have unit length and are perpendicular (-0.288 + 0.288 = 0), so the shape is not
    // distorted. Their normal is (0.48, -0.64, 0.6), so a star-shaped polygon drops y and takes
    // the swapped axes in ClipAsDefined.
    const FbxVector4 vOrigin(1, 2, 3), vU(0.8, 0.6, 0.0), vV(-0.36, 0.48, 0.8);
    std::vector<FbxVector4> vPoints;
    for (const double dAngle : vAngles)
    {
        double x = 0.0, y = 0.0;
        if (bScatter)
        {
            // Scattered corners ignore the sorted angle, so their order follows no path around the
            // centre.
            x = cUnit(rRandom) * 2.0 - 1.0;
            y = cUnit(rRandom) * 2.0 - 1.0;
        }
        else
        {
            const double r = dInner + (1.0 - dInner) * cUnit(rRandom);
            x = r * std::cos(dAngle);
            y = r * std::sin(dAngle);
        }
        vPoints.push_back(vOrigin + vU * x + vV * y);
    }
    return vPoints;
}
} // namespace

// Large polygons are cut without searching every corner for every ear, into the same triangles: random
// star-shaped polygons (concave all round), nearly round ones, ones that cross themselves and ones
// with corners repeated, from the sizes clipped directly up to those whose corners are found through a
// tree of boxes.
TEST(FbxTriangulate, PolygonsOfManyCornersGetTheTrianglesOfEarClippingAsDefined)
{
    struct SCase
    {
        int m_nCorners;
        double m_dInner;
        bool m_bScatter;
        bool m_bRepeat;
    };
    const SCase asCases[] = {
        {12, 0.3, false, false},   {65, 0.3, false, false},    {100, 0.5, false, false},
        {300, 0.2, false, false},  {600, 0.6, false, false},   {300, 0.99, false, false},
        {90, 0.0, true, false},    {200, 0.0, true, false},    {150, 0.4, false, true},
        {1500, 0.9, false, false}, {2000, 0.97, false, false}, {1200, 0.0, true, false},
    };
    // The fixed seed repeats the polygons from run to run. One generator serves all cases in turn,
    // so adding a case or another draw changes the polygons that come after it.
    std::mt19937 cRandom(20261219);
    for (const SCase& s : asCases)
    {
        for (int nRun = 0; nRun < 3; ++nRun)
        {
            std::vector<FbxVector4> vPoints = RandomPolygon(cRandom, s.m_nCorners, s.m_dInner, s.m_bScatter);
            if (s.m_bRepeat)
            {
                // Every tenth corner stands again where the corner before it stood.
                for (std::size_t i = 10; i < vPoints.size(); i += 10)
                    vPoints[i] = vPoints[i - 1];
            }
            SCOPED_TRACE(std::to_string(s.m_nCorners) + " corners, run " + std::to_string(nRun));
            std::vector<int> vExpected, vTriangles;
            const bool bExpected = ClipAsDefined(vPoints, vExpected);
            EXPECT_EQ(FbxTriangulatePolygon(vPoints.data(), s.m_nCorners, vTriangles), bExpected);
            // Compares the index sequences, not just the sets of triangles: the cuts must come in
            // the same order and each triangle must start at the same corner.
            EXPECT_EQ(vTriangles, vExpected);
        }
    }
}

// A polygon of 100,000 corners (a wavy ring, concave in places) becomes n - 2 triangles wound as the
// polygon that cover it once.
TEST(FbxTriangulate, APolygonOfAHundredThousandCornersIsCoveredByItsTriangles)
{
    // Properties are checked here instead of a comparison with ClipAsDefined, which scans all
    // remaining corners for each ear it accepts: about five billion steps at this size.
    const int n = 100000;
    std::vector<FbxVector4> vPoints;
    for (int i = 0; i < n; ++i)
    {
        const double dAngle = 6.283185307179586 * i / n;
        const double r = 1.0 + 0.05 * std::sin(37.0 * dAngle);
        // The ring runs from x towards z, which is counter-clockwise seen from -y; hence the
        // normal (0, -1, 0) below.
        vPoints.emplace_back(r * std::cos(dAngle), 0.5, r * std::sin(dAngle));
    }
    const FbxVector4 vNormal(0, -1, 0);
    std::vector<int> vTriangles;
    EXPECT_TRUE(FbxTriangulatePolygon(vPoints.data(), n, vTriangles));
    ASSERT_EQ(vTriangles.size(), 3u * static_cast<std::size_t>(n - 2));
    double dSum = 0.0;
    std::size_t uiTurned = 0;
    for (std::size_t t = 0; t < vTriangles.size(); t += 3)
    {
        const double dArea = Area(vPoints[static_cast<std::size_t>(vTriangles[t])],
                                  vPoints[static_cast<std::size_t>(vTriangles[t + 1])],
                                  vPoints[static_cast<std::size_t>(vTriangles[t + 2])], vNormal);
        // Counted in the loop and checked once after it, so a bad result gives one failure instead
        // of thousands. Triangles of zero area pass.
        uiTurned += dArea < 0.0 ? 1 : 0;
        dSum += dArea;
    }
    EXPECT_EQ(uiTurned, 0u);
    EXPECT_NEAR(dSum, PolygonArea(vPoints, vNormal), 1e-9);
}

namespace
{
// A mesh of an L-shaped hexagon, a quad and a two-corner polygon, whose corner values carry the
// number of their corner (normals directly, UVs through an index array), with one material per
// polygon and smoothing by edge.
FbxMesh* TaggedMesh(FbxScene* pScene)
{
    FbxMesh* pMesh = FbxMesh::Create(pScene, "mesh");
    const FbxVector4 avPoints[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0},
                                   {0, 2, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    pMesh->InitControlPoints(10);
    for (int i = 0; i < 10; ++i)
        pMesh->SetControlPointAt(avPoints[i], i);
    // The sizes add up to the 12 corner indices. The hexagon starts at point 3, its reflex corner,
    // so corner numbers and point numbers differ, and the last polygon uses points 0 and 6 a
    // second time.
    EXPECT_TRUE(pMesh->SetPolygons({3, 4, 5, 0, 1, 2, 6, 7, 8, 9, 0, 6}, {6, 4, 2}));
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    FbxLayerElementUV* pUV = pMesh->CreateElementUV("map");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    pUV->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    for (int c = 0; c < 12; ++c)
    {
        pNormals->GetDirectArray().Add(FbxVector4(c, 0, 1, 0));
        pUV->GetDirectArray().Add(FbxVector2(c, -c));
        // The index array runs backwards, so corner c reads direct entry 11 - c: corner 0 gets
        // (11, -11). A conversion that lost the indices would give c instead and be noticed.
        pUV->GetIndexArray().Add(11 - c);
    }
    FbxLayerElementMaterial* pMaterials = pMesh->CreateElementMaterial();
    pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
    for (int m : {7, 8, 9})
        pMaterials->GetIndexArray().Add(m);
    // Edge data is there to be dropped: after triangulation the test expects this mapping to be
    // eNone and the edge list to be empty.
    FbxLayerElementSmoothing* pSmoothing = pMesh->CreateElementSmoothing();
    pSmoothing->SetMappingMode(FbxLayerElement::eByEdge);
    pSmoothing->GetDirectArray().Add(1);
    pMesh->SetEdges({0, 1, 2});
    return pMesh;
}
} // namespace

TEST(FbxTriangulate, MeshCornersKeepTheirValuesAndPolygonsTheirMaterials)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pMesh = TaggedMesh(cHolder.Scene());
    // The corners each original corner number belongs to, by control point.
    std::vector<int> vCornerOfPoint(10, -1);
    for (int c = 0; c < pMesh->GetPolygonVertexCount(); ++c)
    {
        // The first corner at a point wins, so points 0 and 6 keep corners 3 and 6 instead of 10
        // and 11 from the last polygon.
        if (vCornerOfPoint[static_cast<std::size_t>(pMesh->GetPolygonVertices()[c])] < 0)
            vCornerOfPoint[static_cast<std::size_t>(pMesh->GetPolygonVertices()[c])] = c;
    }
    FbxGeometryConverter cConverter(cHolder.Manager());
    // With false as the second argument the call must refuse and leave the three polygons alone,
    // so the real conversion afterwards starts from the untouched mesh.
    EXPECT_FALSE(cConverter.Triangulate(cHolder.Scene(), false)) << "only replacing is done";
    EXPECT_EQ(pMesh->GetPolygonCount(), 3);
    EXPECT_TRUE(cConverter.Triangulate(cHolder.Scene(), true));

    // Four triangles of the hexagon, two of the quad, and the two-corner polygon as it was.
    ASSERT_EQ(pMesh->GetPolygonCount(), 7);
    // One entry per resulting polygon: each triangle takes the material of the polygon it was cut
    // from.
    const int aiMaterials[7] = {7, 7, 7, 7, 8, 8, 9};
    const FbxLayerElementMaterial* pMaterials = pMesh->GetElementMaterial();
    for (int p = 0; p < 7; ++p)
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(pMesh->GetPolygonSize(p), p < 6 ? 3 : 2);
        EXPECT_EQ(pMaterials->GetIndexArray().GetAt(p), aiMaterials[p]);
        for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
        {
            const int iPoint = pMesh->GetPolygonVertex(p, k);
            // The hexagon's corner 0 is point 3, and so on: each point has one original corner here but
            // point 0, which the two-corner polygon repeats.
            const int iOriginal = p == 6 ? 10 + k : vCornerOfPoint[static_cast<std::size_t>(iPoint)];
            FbxVector4 vNormal;
            ASSERT_TRUE(pMesh->GetPolygonVertexNormal(p, k, vNormal));
            // The x component is the corner number stored by TaggedMesh, compared exactly, so the
            // stored values must be carried over without being normalised.
            EXPECT_EQ(vNormal[0], iOriginal);
            FbxVector2 vUV;
            bool bUnmapped = true;
            ASSERT_TRUE(pMesh->GetPolygonVertexUV(p, k, "map", vUV, bUnmapped));
            // Undoes the reversed index array: the corner at point 0 in the hexagon is number 3
            // and must read 8.
            EXPECT_EQ(vUV[0], 11 - iOriginal);
        }
    }
    EXPECT_EQ(pMesh->GetElementSmoothing()->GetMappingMode(), FbxLayerElement::eNone);
    EXPECT_EQ(pMesh->GetMeshEdgeCount(), 0);
}

TEST(FbxTriangulate, SuiteCubeBecomesTwelveTrianglesOfTheSameSurface)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_cube.fbx"), "");
    FbxMesh* pMesh = cHolder.Scene()->GetSrcObject<FbxMesh>(0);
    ASSERT_NE(pMesh, nullptr);
    // Reads the mesh as it is at the time of the call, so the same sum serves before and after the
    // conversion. It is twice the surface area, which does not matter for comparing the two.
    auto surface = [&]()
    {
        double d = 0.0;
        for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
        {
            std::vector<FbxVector4> vPoints;
            for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
                vPoints.push_back(pMesh->GetControlPointAt(pMesh->GetPolygonVertex(p, k)));
            // The first three corners give the face normal, which is enough for the flat, convex
            // faces of a cube; a reflex second corner would flip the sign.
            const FbxVector4 vNormal = (vPoints[1] - vPoints[0]).CrossProduct(vPoints[2] - vPoints[0]);
            FbxVector4 vUnit = vNormal;
            vUnit.Normalize();
            d += PolygonArea(vPoints, vUnit);
        }
        return d;
    };
    const double dBefore = surface();
    ASSERT_EQ(pMesh->GetPolygonCount(), 6);
    // The mesh is read again through the same pointer afterwards, so the conversion has to change
    // it in place.
    EXPECT_TRUE(FbxGeometryConverter(cHolder.Manager()).Triangulate(cHolder.Scene(), true));
    EXPECT_EQ(pMesh->GetPolygonCount(), 12);
    EXPECT_NEAR(surface(), dBefore, 1e-9);
}
