/*
 * Drives CCutoutGeometry with small synthetic images and checks the flat outline or grid as well
 * as the finished mesh. An image is set first, then either RecomputeGeometry builds everything
 * from an SCutoutControls, or ComputeAdaptiveGeometry and ComputeGridGeometry run one method
 * alone. GetGeometry returns points in normalised image coordinates with triangle indices, while
 * GetMesh holds vertices scaled to the image's aspect, shifted and oriented. One cutout object is
 * often reused within a test, so results read by reference must be used or copied before the next
 * recompute.
 */
#include "geometry/CCutoutGeometry.h"

#include "framework/OrlImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// An RGBA image whose alpha comes from a function of the normalised pixel centre.
OrlImage MakeImage(std::uint32_t uiWidth, std::uint32_t uiHeight,
                   const std::function<bool(float, float)>& fnOpaque, std::uint32_t uiDepth = 4)
{
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    OrlImage cImage;
    EXPECT_TRUE(cImage.Create(uiWidth, uiHeight, uiDepth));
    for (std::uint32_t r = 0; r < uiHeight; ++r)
    {
        for (std::uint32_t c = 0; c < uiWidth; ++c)
        {
            const bool bOpaque =
                fnOpaque((float(c) + 0.5f) / float(uiWidth), (float(r) + 0.5f) / float(uiHeight));
            // Writes the last byte of each pixel, which is alpha at a depth of 4. At a depth of 3
            // it is just the third colour channel, so such an image has no alpha however the
            // predicate answers.
            cImage.GetRawData()[(std::size_t(r) * uiWidth + c) * uiDepth + uiDepth - 1] = bOpaque ? 255 : 0;
        }
    }
    return cImage;
}

bool Everywhere(float, float)
{
    return true;
}

bool Disc(float x, float y)
{
    // Radius 0.3 around the middle, an area of about 0.283.
    return (x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f) < 0.09f;
}

// Controls for the grid method. The minimum area of 0 keeps small triangles from being dropped, so
// tests can count on the full grid; the other fields keep their defaults.
SCutoutControls Grid(int nColumns, int nRows)
{
    SCutoutControls s;
    s.m_nMethod = 1;
    s.m_nGridColumns = nColumns;
    s.m_nGridRows = nRows;
    s.m_fMinTriangleArea = 0.0f;
    return s;
}

// The z part of the cross product, which is twice the area: positive when the corners run
// counter-clockwise seen from +z. The argument t is the position of the first corner in the index
// list, so callers step it by 3.
float SignedAreaZ(const SMeshInfo::SLod& sLod, std::size_t t)
{
    const OrlVec3& a = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[t])].m_vecPosition;
    const OrlVec3& b = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[t + 1])].m_vecPosition;
    const OrlVec3& c = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[t + 2])].m_vecPosition;
    return (b - a).Cross(c - a).z;
}
} // namespace

TEST(CutoutGeometryTest, UnusableImagesLeaveNothing)
{
    const OrlImage cOpaque = MakeImage(8, 8, Everywhere);
    const OrlImage cClear = MakeImage(8, 8, [](float, float) { return false; });
    const OrlImage cRgb = MakeImage(8, 8, Everywhere, 3);
    const OrlImage cEmpty;
    CCutoutGeometry cCutout;
    cCutout.RecomputeGeometry(SCutoutControls()); // no image yet
    EXPECT_TRUE(cCutout.GetMesh().m_vLods.empty());
    cCutout.SetImage(&cOpaque);
    cCutout.RecomputeGeometry(SCutoutControls());
    // A usable image comes first so that there is an area to keep; the loop below shows that
    // unusable images clear the mesh but not this value.
    const float fArea = cCutout.GetArea();
    EXPECT_GT(fArea, 0.0f);
    // One image has no opaque pixel, one has no alpha channel and one was not created at all.
    for (const OrlImage* pImage : {&cClear, &cRgb, &cEmpty})
    {
        cCutout.SetImage(pImage);
        cCutout.RecomputeGeometry(SCutoutControls());
        // Both lists start with an entry, so finding them empty proves that GetGeometry clears
        // what the caller passed in.
        std::vector<OrlVec3> vVertices{OrlVec3()};
        std::vector<int> vIndices{1};
        cCutout.GetGeometry(vVertices, vIndices);
        EXPECT_TRUE(vVertices.empty());
        EXPECT_TRUE(vIndices.empty());
        EXPECT_TRUE(cCutout.GetMesh().m_vLods.empty());
        EXPECT_EQ(cCutout.GetArea(), fArea); // kept from the last image with opaque pixels
    }

    // An unknown method gives one empty level and no area.
    cCutout.SetImage(&cOpaque);
    SCutoutControls s;
    // With a usable image the outcome differs from the cases above: the level exists but is empty,
    // and the area is reset to 0 instead of being kept.
    s.m_nMethod = 7;
    cCutout.RecomputeGeometry(s);
    ASSERT_EQ(cCutout.GetMesh().m_vLods.size(), 1u);
    EXPECT_TRUE(cCutout.GetMesh().m_vLods[0].m_vVertices.empty());
    EXPECT_EQ(cCutout.GetArea(), 0.0f);
}

TEST(CutoutGeometryTest, AdaptiveOutlineStartsOnTheCorners)
{
    // An image of 8 pixels is too small to iterate on with up to 6 points: the outline stays where it
    // starts.
    const OrlImage cImage = MakeImage(8, 8, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    std::vector<OrlVec3> vVertices;
    std::vector<int> vIndices;

    // Six points share four corners, so (0, 1) and (1, 0) come twice. Repeated points stay in the
    // list, and the count is still the one asked for.
    cCutout.ComputeAdaptiveGeometry(6, SCutoutControls::CENTER_NONE, 0.0f, 0.0f);
    cCutout.GetGeometry(vVertices, vIndices);
    EXPECT_EQ(vVertices,
              (std::vector<OrlVec3>{{1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}));

    // Two points cannot enclose anything; the request is raised to 4, one for each corner.
    cCutout.ComputeAdaptiveGeometry(2, SCutoutControls::CENTER_NONE, 0.0f, 0.0f);
    cCutout.GetGeometry(vVertices, vIndices);
    EXPECT_EQ(vVertices, (std::vector<OrlVec3>{{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}}));
    // Both triangles run counter-clockwise in image coordinates: 3, 0, 1 is (1, 0), (1, 1), (0,
    // 1), and 1, 2, 3 closes the other half of the square.
    EXPECT_EQ(vIndices, (std::vector<int>{3, 0, 1, 1, 2, 3}));

    // The given centre (0, 0) is the middle of the image: spliced in as a fifth point.
    cCutout.ComputeAdaptiveGeometry(4, SCutoutControls::CENTER_GIVEN, 0.0f, 0.0f);
    cCutout.GetGeometry(vVertices, vIndices);
    ASSERT_EQ(vVertices.size(), 5u);
    // Four triangles. The square alone needs two, and a point added inside a triangulation brings
    // two more.
    EXPECT_EQ(vIndices.size(), 12u);
    int nCentres = 0;
    for (const OrlVec3& v : vVertices)
        nCentres += v == OrlVec3(0.5f, 0.5f, 0.0f);
    // Exactly one, so the centre is stored once and shared by its triangles.
    EXPECT_EQ(nCentres, 1);

    const OrlImage cLarge = MakeImage(64, 64, Disc);
    cCutout.SetImage(&cLarge);
    cCutout.ComputeAdaptiveGeometry(100, SCutoutControls::CENTER_NONE, 0.0f, 0.0f);
    cCutout.GetGeometry(vVertices, vIndices);
    // The upper end of the range: a request for 100 points is cut to 20.
    EXPECT_EQ(vVertices.size(), 20u);
}

TEST(CutoutGeometryTest, AdaptiveOutlineSettlesAroundTheOpaqueArea)
{
    // Small and large images: on the large one each push moves the points by less than 1e-6 squared,
    // which must still count as a move.
    for (const std::uint32_t uiSide : {64u, 2048u})
    {
        const OrlImage cImage = MakeImage(uiSide, uiSide, Disc);
        for (const auto eCenter : {SCutoutControls::CENTER_NONE, SCutoutControls::CENTER_AUTO})
        {
            SCOPED_TRACE(std::to_string(uiSide) + " pixels, centre mode " + std::to_string(eCenter));
            CCutoutGeometry cCutout;
            cCutout.SetImage(&cImage);
            SCutoutControls s;
            s.m_nPoints = 12;
            s.m_eCenter = eCenter;
            cCutout.RecomputeGeometry(s);
            // The disc covers 0.28 of the image: the outline shrinks from the whole square towards it
            // without cutting much of it away.
            EXPECT_GT(cCutout.GetArea(), 0.25f);
            // The starting square has area 1, so staying below 0.6 proves that the outline really
            // moved. The lower limit leaves room for flat sides that cut the curve: a regular
            // polygon of 12 points drawn inside the disc covers 0.27.
            EXPECT_LT(cCutout.GetArea(), 0.6f);
            std::vector<OrlVec3> vVertices;
            std::vector<int> vIndices;
            cCutout.GetGeometry(vVertices, vIndices);
            // The centre comes on top of the 12 outline points and is not taken out of their
            // number.
            EXPECT_EQ(vVertices.size(), eCenter == SCutoutControls::CENTER_NONE ? 12u : 13u);
            // Ear clipping makes a triangle less than the corners; a spliced centre adds its own first.
            EXPECT_EQ(vIndices.size(), 3 * (eCenter == SCutoutControls::CENTER_NONE ? 10u : 12u));
            for (const OrlVec3& v : vVertices)
            {
                EXPECT_GE(v.x, -1.0f);
                EXPECT_LE(v.x, 1.0f);
            }
        }
    }
}

TEST(CutoutGeometryTest, GridCoversTheOpaqueBounds)
{
    const OrlImage cImage = MakeImage(16, 16, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    // One column or row has no extent, so the request for 1 by 1 is raised to 2 by 2 and gives the
    // four corners.
    cCutout.ComputeGridGeometry(1, 1, SCutoutControls::CENTER_NONE, 0.0f);
    std::vector<OrlVec3> vVertices;
    std::vector<int> vIndices;
    cCutout.GetGeometry(vVertices, vIndices);
    // The far bound is the near edge of the last opaque pixel, 15 / 16 = 0.9375, not the image's
    // border at 1.
    const float fFar = 1.0f - 1.0f / 16.0f;
    // The points go column by column, with y running fastest inside a column; the indices below
    // rely on this order.
    EXPECT_EQ(vVertices, (std::vector<OrlVec3>{{0, 0, 0}, {0, fFar, 0}, {fFar, 0, 0}, {fFar, fFar, 0}}));
    EXPECT_EQ(vIndices, (std::vector<int>{0, 2, 3, 0, 3, 1}));
}

TEST(CutoutGeometryTest, GridColumnsAreBoundedWhereNothingStopsThem)
{
    // A thin diagonal stroke: column points beside it never meet an opaque pixel on their walks.
    const OrlImage cImage = MakeImage(48, 48, [](float x, float y) { return std::fabs(x - y) < 0.03f; });
    for (const auto eCenter : {SCutoutControls::CENTER_NONE, SCutoutControls::CENTER_AUTO})
    {
        CCutoutGeometry cCutout;
        cCutout.SetImage(&cImage);
        cCutout.ComputeGridGeometry(4, 5, eCenter, 0.0f);
        std::vector<OrlVec3> vVertices;
        std::vector<int> vIndices;
        cCutout.GetGeometry(vVertices, vIndices);
        // Without this the loops below would pass on an empty result.
        ASSERT_FALSE(vVertices.empty());
        for (const OrlVec3& v : vVertices)
        {
            EXPECT_GE(v.x, 0.0f);
            EXPECT_LE(v.x, 1.0f);
        }
        // The cast also catches negative indices, which turn into huge values and fail the
        // comparison.
        for (const int i : vIndices)
            EXPECT_LT(std::size_t(i), vVertices.size());
        // Five rows leave 4 gaps, each cell takes 6 indices, and four columns leave 3 gaps: 4 * 6
        // * 3 = 72. The automatic centre adds a column and so a fourth gap, which makes 96.
        EXPECT_EQ(vIndices.size(), 4u * 6u * (eCenter == SCutoutControls::CENTER_NONE ? 3u : 4u));
    }
}

TEST(CutoutGeometryTest, MeshFollowsTheImageAspectAndCentre)
{
    // Twice as wide as high, fully opaque: the mesh spans 2 in x and 1 in y, shifted by the centre.
    const OrlImage cImage = MakeImage(32, 16, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    cCutout.RecomputeGeometry(Grid(2, 2));
    ASSERT_EQ(cCutout.GetMesh().m_vLods.size(), 1u);
    const SMeshInfo::SLod& sLod = cCutout.GetMesh().m_vLods[0];
    ASSERT_EQ(sLod.m_vVertices.size(), 4u);
    ASSERT_EQ(sLod.m_vTriangles.size(), 6u);
    float fMinX = 10.0f, fMinY = 10.0f;
    for (const SMeshAssetVertex& v : sLod.m_vVertices)
    {
        // With u as the normalised position, x is 2u - 1.5: the width of 2, less half of it, less
        // a further shift of 0.5. The left edge at u = 0 therefore lands on -1.5. In y just the
        // half height is taken off, which gives -0.5.
        fMinX = std::min(fMinX, v.m_vecPosition.x);
        fMinY = std::min(fMinY, v.m_vecPosition.y);
        EXPECT_EQ(v.m_vecPosition.z, 0.0f);
        EXPECT_EQ(v.m_vecNormal, OrlVec3(0, 0, 1));
        EXPECT_NEAR(v.m_vecTangent.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(v.m_vecBinormal.Length(), 1.0f, 1e-6f);
        EXPECT_EQ(v.m_vecColor, OrlVec3(1, 1, 1)); // untouched fields keep their defaults
        // Texture coordinates are the normalised image position.
        EXPECT_FLOAT_EQ(v.m_vecTexCoords.x, (v.m_vecPosition.x + 0.5f + 1.0f) * 0.5f);
    }
    EXPECT_FLOAT_EQ(fMinX, -1.5f);
    EXPECT_FLOAT_EQ(fMinY, -0.5f);
    // Counter-clockwise triangles face +z, which matches the normal checked above.
    for (std::size_t t = 0; t < sLod.m_vTriangles.size(); t += 3)
        EXPECT_GT(SignedAreaZ(sLod, t), 0.0f);
}

TEST(CutoutGeometryTest, TwoSidedAxesAndMirrors)
{
    const OrlImage cImage = MakeImage(16, 16, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    SCutoutControls s = Grid(3, 3);
    cCutout.RecomputeGeometry(s);
    // A copy, because the mesh is rebuilt by each later recompute and this front side is the
    // reference for the rest of the test.
    const SMeshInfo::SLod sFront = cCutout.GetMesh().m_vLods.at(0);

    s.m_bTwoSided = true;
    cCutout.RecomputeGeometry(s);
    const SMeshInfo::SLod& sBoth = cCutout.GetMesh().m_vLods.at(0);
    const std::size_t m = sFront.m_vVertices.size();
    ASSERT_EQ(sBoth.m_vVertices.size(), 2 * m);
    ASSERT_EQ(sBoth.m_vTriangles.size(), 2 * sFront.m_vTriangles.size());
    for (std::size_t i = 0; i < m; ++i)
    {
        // The back side follows as a second block of m vertices, so vertex i has its twin at m +
        // i. The twin lies slightly behind the front, which keeps the two sides out of one plane.
        EXPECT_FLOAT_EQ(sBoth.m_vVertices[m + i].m_vecPosition.z, -0.001f);
        EXPECT_EQ(sBoth.m_vVertices[m + i].m_vecNormal, -sFront.m_vVertices[i].m_vecNormal);
    }
    // The second half of the index list is the back side, wound the other way so that it faces -z
    // like its normals.
    for (std::size_t t = sFront.m_vTriangles.size(); t < sBoth.m_vTriangles.size(); t += 3)
        EXPECT_LT(SignedAreaZ(sBoth, t), 0.0f);

    // Arrangements and mirrors that reverse the winding swap each triangle's last two corners.
    struct SCase
    {
        int m_nAxes, m_nMirror;
        bool m_bReversed;
        OrlVec3 m_vecNormal;
    };
    // Axes 1 alone reverses the winding, and adding mirror 1 reverses it again, so the pair is not
    // reversed although the normal stays (0, 1, 0). Values without an arrangement of their own,
    // such as 9 and 9, give the plain front: normal (0, 0, 1) and unchanged order.
    const SCase aCases[] = {{1, 0, true, {0, 1, 0}},   {1, 1, false, {0, 1, 0}}, {2, 0, true, {0, 0, 1}},
                            {3, 0, false, {0, -1, 0}}, {0, 3, true, {0, 0, -1}}, {0, 4, false, {0, 0, 1}},
                            {5, 7, false, {-1, 0, 0}}, {9, 9, false, {0, 0, 1}}};
    for (const SCase& c : aCases)
    {
        // Fresh controls for each case, since s still has the two-sided flag set and would double
        // the triangles.
        SCutoutControls sOriented = Grid(3, 3);
        sOriented.m_nAxes = c.m_nAxes;
        sOriented.m_nMirror = c.m_nMirror;
        cCutout.RecomputeGeometry(sOriented);
        const SMeshInfo::SLod& sLod = cCutout.GetMesh().m_vLods.at(0);
        ASSERT_EQ(sLod.m_vTriangles.size(), sFront.m_vTriangles.size());
        for (std::size_t t = 0; t < sLod.m_vTriangles.size(); t += 3)
        {
            // The first corner stays in place; a reversed triangle shows the front's third corner
            // in second position.
            EXPECT_EQ(sLod.m_vTriangles[t], sFront.m_vTriangles[t]);
            EXPECT_EQ(sLod.m_vTriangles[t + 1], sFront.m_vTriangles[c.m_bReversed ? t + 2 : t + 1])
                << c.m_nAxes << "/" << c.m_nMirror;
        }
        for (const SMeshAssetVertex& v : sLod.m_vVertices)
            EXPECT_EQ(v.m_vecNormal, c.m_vecNormal) << c.m_nAxes << "/" << c.m_nMirror;
    }
}

TEST(CutoutGeometryTest, SmallTrianglesAreDropped)
{
    const OrlImage cImage = MakeImage(16, 16, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    SCutoutControls s = Grid(2, 2);
    cCutout.RecomputeGeometry(s);
    // Copied because the recomputes below replace the mesh while a, b and c still refer to these
    // vertices.
    const SMeshInfo::SLod sLod = cCutout.GetMesh().m_vLods.at(0);
    ASSERT_EQ(sLod.m_vTriangles.size(), 6u);
    const OrlVec3& a = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[0])].m_vecPosition;
    const OrlVec3& b = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[1])].m_vecPosition;
    const OrlVec3& c = sLod.m_vVertices[std::size_t(sLod.m_vTriangles[2])].m_vecPosition;
    // The grid's two triangles are halves of one square with sides of 15 / 16, so each has an area
    // of about 0.44 and a single threshold decides on both.
    const float fArea = (b - a).Cross(c - a).Length() / 2.0f;

    // A triangle exactly as large as the minimum is kept; only smaller ones go.
    s.m_fMinTriangleArea = fArea;
    cCutout.RecomputeGeometry(s);
    EXPECT_EQ(cCutout.GetMesh().m_vLods.at(0).m_vTriangles.size(), 6u);
    // The next larger float is the smallest step that puts the minimum above the area, which pins
    // down the comparison at its edge.
    s.m_fMinTriangleArea = std::nextafter(fArea, 10.0f);
    cCutout.RecomputeGeometry(s);
    EXPECT_TRUE(cCutout.GetMesh().m_vLods.at(0).m_vTriangles.empty());
}

TEST(CutoutGeometryTest, DepthBulge)
{
    const OrlImage cImage = MakeImage(16, 16, Everywhere);
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    SCutoutControls s = Grid(3, 3);
    s.m_nDepthCenter = 1;
    s.m_fDepth = 2.0f;
    cCutout.RecomputeGeometry(s);
    // Start values far outside the expected depths, so the first vertex replaces both.
    float fMin = 100.0f, fMax = -100.0f;
    for (const SMeshAssetVertex& v : cCutout.GetMesh().m_vLods.at(0).m_vVertices)
    {
        fMin = std::min(fMin, v.m_vecPosition.z);
        fMax = std::max(fMax, v.m_vecPosition.z);
    }
    EXPECT_FLOAT_EQ(fMin, 0.0f); // the middle column sits on the depth centre
    // With the middle at 0, vertices away from it must rise, otherwise the depth setting had no
    // effect.
    EXPECT_GT(fMax, 0.0f);

    // Every vertex at the depth centre: no bulge to scale, the mesh stays flat and finite.
    const OrlImage cDot = MakeImage(16, 16, [](float x, float y) { return x < 0.05f && y < 0.05f; });
    // Just pixel (0, 0) is opaque, with its centre at 0.031; the next centre, at 0.094, is already
    // outside. The bounds shrink to a point, so all grid corners fall on the same place.
    cCutout.SetImage(&cDot);
    s.m_nGridColumns = s.m_nGridRows = 2;
    cCutout.RecomputeGeometry(s);
    const SMeshInfo::SLod& sLod = cCutout.GetMesh().m_vLods.at(0);
    // The coinciding corners are merged into one vertex, and no triangle remains even though the
    // minimum area is 0.
    ASSERT_EQ(sLod.m_vVertices.size(), 1u);
    // The largest distance from the depth centre is 0 here, so scaling by it would divide 0 by 0
    // and put NaN into the position.
    EXPECT_EQ(sLod.m_vVertices[0].m_vecPosition.z, 0.0f);
    EXPECT_TRUE(std::isfinite(sLod.m_vVertices[0].m_vecPosition.x));
    EXPECT_TRUE(sLod.m_vTriangles.empty());
}
