/*
 * Tests how a tree's billboard level is built, stage by stage: laying out the cards, rendering and
 * outlining them, and turning the outlined cards into one batch under material 9999. Hand-made
 * cards with simple numbers feed the batch tests. Small geometry subclasses replace the rendering
 * step, so the complete path from card layout to finished batch runs without a graphics context.
 * The later tests cover the lookup of each layer's render settings and the private temporary
 * folder of each geometry, where the order in which the override, the geometry and its files are
 * destroyed matters.
 */
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"
#include "tests/geometry/BillboardColumn.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The outline of a fully opaque cell and its four triangles.
const std::vector<OrlVec2> c_vFullOutline = {{0.0f, 0.0f},  {0.0f, 0.495f},  {0.0f, 0.99f},
                                             {0.99f, 0.0f}, {0.99f, 0.495f}, {0.99f, 0.99f}};
// Indices into the outline above, which runs up the left edge (0, 1, 2) and then up the right edge
// (3, 4, 5). Each triple winds counter-clockwise with V pointing up; 0, 3, 1 goes from (0, 0) to
// (0.99, 0) to (0, 0.495). The mirroring test relies on this order.
const std::vector<std::uint32_t> c_vFullTriangles = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5};

// A side card at k of n views with a full outline in a cell of its own.
SBillboardData Card(int k, int n, bool bOutline = true)
{
    // View k stands at angle k / n of a full turn around +z. For k = 2 of 8 the angle is 90
    // degrees, so the direction is (0, -2, 0) and the right axis (-1, 0, 0).
    const float a = static_cast<float>(k) * 6.2831855f / static_cast<float>(n);
    SBillboardData s;
    s.m_vecCenter = OrlVec3(0.0f, 0.0f, 5.0f);
    s.m_fWidth = 4.0f;
    s.m_fHeight = 10.0f;
    // The length is 2 and not 1, so a normal of unit length in the result shows that the batch
    // code normalises the direction.
    s.m_vecDirection = OrlVec3(-2.0f * std::cos(a), -2.0f * std::sin(a), 0.0f);
    s.m_vecRight = OrlVec3(-std::sin(a), std::cos(a), 0.0f);
    s.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    // Cells start 1/16 apart and are 0.05 wide, so neighbours don't touch. The sixteenth card
    // starts at 0.9375 and ends at 0.9875, still inside the atlas.
    s.m_vecCellPos = OrlVec2(0.0625f * static_cast<float>(k), 0.25f);
    s.m_vecCellSize = OrlVec2(0.05f, 0.5f);
    // Without an outline both lists stay empty, which is how a card that shows nothing looks to
    // the batch code.
    if (bOutline)
    {
        s.m_aOutline = c_vFullOutline;
        s.m_aTriangles = c_vFullTriangles;
    }
    return s;
}

// Starts from side card 0 and so keeps its size, centre and outline; only the frame, the flag and
// the cell change. Right (0, 1, 0) crossed with up (-1, 0, 0) gives (0, 0, 1), the opposite of the
// direction, the same handedness as the side cards have.
SBillboardData TopDownCard()
{
    SBillboardData s = Card(0, 1);
    s.m_bTopDown = true;
    s.m_vecDirection = OrlVec3(0.0f, 0.0f, -1.0f);
    s.m_vecRight = OrlVec3(0.0f, 1.0f, 0.0f);
    s.m_vecUp = OrlVec3(-1.0f, 0.0f, 0.0f);
    s.m_vecCellPos = OrlVec2(0.5f, 0.75f);
    return s;
}

// Eight side cards and the card from above, as the default options make them.
std::vector<SBillboardData> DefaultCards()
{
    std::vector<SBillboardData> v;
    for (int k = 0; k < 8; ++k)
        v.push_back(Card(k, 8));
    v.push_back(TopDownCard());
    return v;
}

// A geometry with a named root and a distinct lightmap triangle.
struct SBillboardGeometry : CTreeGeometry
{
    SBillboardGeometry()
    {
        // The batch name is built from this root name, hence the "Tree_Billboard_LOD" names
        // expected below, while the lower-case "tree" passed to GenerateBillboardLOD names the
        // material.
        m_sRootBatch.m_strName = "Tree";
        // The three corners differ in both coordinates, so weights applied in the wrong order give
        // a different point and fail the test.
        m_avecReferenceLightmapTexCoords[0] = OrlVec2(0.25f, 0.5f);
        m_avecReferenceLightmapTexCoords[1] = OrlVec2(0.75f, 0.125f);
        m_avecReferenceLightmapTexCoords[2] = OrlVec2(0.5f, 1.0f);
    }
    // The lightmap coordinates of weights (a, b, c) given as k / 960 to six significant digits.
    OrlVec2 Lightmap(float a, float b, float c) const
    {
        // The weights are expected to add up to 1. For 950, 5 and 5 parts of 960 the x is 0.25 *
        // 0.989583 + 0.75 * 0.005208 + 0.5 * 0.005208 = 0.253906.
        const OrlVec2* L = m_avecReferenceLightmapTexCoords;
        return L[0] * a + L[1] * b + L[2] * c;
    }
    // Needs at least one child, since back() of an empty vector is undefined. The reference points
    // into the geometry's own batch and ends with it.
    const STreeGeometryBatch& LastBatch() const { return *m_sRootBatch.m_vecChildren.back(); }
};

// The tolerance must cover weights rounded to six digits: 0.989583 differs from 950 / 960 by about
// 3e-7, which still passes at 1e-6.
void ExpectNear(const OrlVec2& a, const OrlVec2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
}
// Positions reach 10 units here, where a float resolves only about 1e-6, so the tolerance is ten
// times wider than for texture coordinates.
void ExpectNear(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(AddBillboardBatch, EightSideCardsAndOneFromAboveGiveOneUnweldedBatchOfMaterial9999)
{
    SBillboardGeometry cGeometry;
    std::vector<SBillboardData> vCards = DefaultCards();
    cGeometry.AddBillboardBatch(vCards);
    // The call empties the vector it is given, so a caller that still needs the cards has to keep
    // a copy.
    EXPECT_TRUE(vCards.empty());

    ASSERT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u);
    const STreeGeometryBatch& sBatch = cGeometry.LastBatch();
    EXPECT_EQ(sBatch.m_strName, "Tree_Billboard_LOD0");
    EXPECT_EQ(sBatch.m_eWindGeometryType, WIND_GEOMETRY_BILLBOARDS);
    // Nine cards of six outline points give 54 vertices, and nine times four triangles give 36.
    EXPECT_EQ(sBatch.m_vecVertices.size(), 54u);
    EXPECT_EQ(sBatch.m_nTriangles, 36);
    EXPECT_EQ(sBatch.m_nPolygons, 36);
    ASSERT_EQ(sBatch.m_mapPolygons.size(), 1u);
    // An ASSERT stops the test here, because the at(9999) calls below would throw without this
    // entry.
    ASSERT_EQ(sBatch.m_mapPolygons.count(9999), 1u);
    EXPECT_EQ(sBatch.m_mapPolygons.at(9999).size(), 36u);
    // Unwelded means that each vertex has its own point: the point list is the identity, and a
    // polygon's point and vertex indices agree.
    ASSERT_EQ(sBatch.m_vecPoints.size(), 54u);
    for (std::uint32_t k = 0; k < 54; ++k)
        EXPECT_EQ(sBatch.m_vecPoints[k], k);
    for (const STreeGeometryBatch::SPolygon& sPolygon : sBatch.m_mapPolygons.at(9999))
    {
        EXPECT_TRUE(sPolygon.IsTriangle());
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(sPolygon.m_auiPoints[c], sPolygon.m_auiVertices[c]);
            EXPECT_LT(sPolygon.m_auiVertices[c], 54u);
        }
    }

    // Card 0's corner (0, 0) sits at entry 0, the card from above (the ninth) at entry 8.
    ExpectNear(sBatch.m_vecVertices[0].m_vecLightmapTexCoord,
               cGeometry.Lightmap(0.989583f, 0.00520833f, 0.00520833f));
    // Each card owns six consecutive vertices, so the ninth card starts at 8 * 6 = 48.
    ExpectNear(sBatch.m_vecVertices[48].m_vecLightmapTexCoord,
               cGeometry.Lightmap(233.0f / 960.0f, 5.0f / 960.0f, 722.0f / 960.0f));
    // The lightmap corner (1, 1) of card 0 lies between the table's corners (1, 1) and (1, 0).
    const OrlVec2 vecTop = cGeometry.Lightmap(646.0f / 960.0f, 157.0f / 960.0f, 157.0f / 960.0f);
    const OrlVec2 vecBottom = cGeometry.Lightmap(722.0f / 960.0f, 233.0f / 960.0f, 5.0f / 960.0f);
    // Vertex 5 is the outline point (0.99, 0.99), not the cell's corner. The expected value is
    // therefore interpolated between the four corner entries: 0.99 of the way up the right and
    // left edges first, then 0.99 of the way from left to right.
    const OrlVec2 vecRight = vecBottom + (vecTop - vecBottom) * 0.99f;
    const OrlVec2 vecLeft0 = cGeometry.Lightmap(950.0f / 960.0f, 5.0f / 960.0f, 5.0f / 960.0f);
    const OrlVec2 vecLeft1 = cGeometry.Lightmap(722.0f / 960.0f, 5.0f / 960.0f, 233.0f / 960.0f);
    const OrlVec2 vecLeft = vecLeft0 + (vecLeft1 - vecLeft0) * 0.99f;
    ExpectNear(sBatch.m_vecVertices[5].m_vecLightmapTexCoord, vecLeft + (vecRight - vecLeft) * 0.99f);
}

TEST(AddBillboardBatch, OutlinePointsBecomeCardCornersFacingTheCamera)
{
    SBillboardGeometry cGeometry;
    std::vector<SBillboardData> vCards = {Card(0, 4)};
    // Replaces the standard outline with two opposite corners and the centre of the cell, which
    // makes the expected positions easy to work out. Only the vertices are checked, so it doesn't
    // matter that the points lie on one line.
    vCards[0].m_aOutline = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
    vCards[0].m_aTriangles = {0, 1, 2};
    cGeometry.AddBillboardBatch(vCards);
    const std::vector<SExportVertex>& v = cGeometry.LastBatch().m_vecVertices;
    ASSERT_EQ(v.size(), 3u);
    // Card 0 looks toward -x from the +x side: its right is +y, its up +z; the direction is normalised.
    ExpectNear(v[0].Position(), OrlVec3(0.0f, -2.0f, 0.0f));
    // An outline point is measured from the card's centre: (0, 0, 5) + (1 - 0.5) * 4 * right + (1
    // - 0.5) * 10 * up = (0, 2, 10).
    ExpectNear(v[1].Position(), OrlVec3(0.0f, 2.0f, 10.0f));
    ExpectNear(v[2].Position(), OrlVec3(0.0f, 0.0f, 5.0f));
    ExpectNear(v[0].m_vecTexCoord, OrlVec2(0.0f, 0.25f));
    // Outline coordinates are fractions of the cell: (0, 0.25) + (1 * 0.05, 1 * 0.5) = (0.05,
    // 0.75).
    ExpectNear(v[1].m_vecTexCoord, OrlVec2(0.05f, 0.75f));
    // The normal is the reversed view direction at unit length: (-2, 0, 0) becomes (1, 0, 0).
    // Tangent and binormal are the card's right and up axes.
    ExpectNear(v[0].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f));
    ExpectNear(v[0].m_vecTangent, OrlVec3(0.0f, 1.0f, 0.0f));
    ExpectNear(v[0].m_vecBinormal, OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(v[0].m_fAmbientOcclusion, 1.0f);
    EXPECT_EQ(v[0].m_fOne, 1.0f);
    EXPECT_EQ(v[0].m_fVertexAlpha, 0.0f);
    EXPECT_EQ(v[0].m_eChunkGeometryType, 0);
    ExpectNear(v[0].m_vecAnchor, OrlVec3(0.0f, 0.0f, 0.0f));
    // The box comes from the card's corners; it has no thickness in x because card 0 lies in the
    // plane x = 0.
    const OrlBox3& sBox = cGeometry.LastBatch().m_boxExtents;
    ExpectNear(sBox.m_vecMin, OrlVec3(0.0f, -2.0f, 0.0f));
    ExpectNear(sBox.m_vecMax, OrlVec3(0.0f, 2.0f, 10.0f));
    ExpectNear(cGeometry.LastBatch().m_boxTotalExtents.m_vecMax, OrlVec3(0.0f, 2.0f, 10.0f));
}

TEST(AddBillboardBatch, AnOddNumberOfMirroredAxesSwapsEveryTrianglesFirstTwoCorners)
{
    struct SCase
    {
        bool m_bFlipX, m_bFlipY, m_bFlipZ, m_bSwapped;
    };
    // Mirroring one or three axes turns the winding over, while two mirrored axes cancel out.
    // Swapping the first two corners restores the facing, so only the odd cases expect it.
    const SCase aCases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {false, false, true, true},   {true, true, true, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_bFlipX << c.m_bFlipY << c.m_bFlipZ);
        SBillboardGeometry cGeometry;
        cGeometry.m_sOptions.TransformFlipX = c.m_bFlipX;
        cGeometry.m_sOptions.TransformFlipY = c.m_bFlipY;
        cGeometry.m_sOptions.TransformFlipZ = c.m_bFlipZ;
        std::vector<SBillboardData> vCards = {Card(0, 8), Card(1, 8)};
        cGeometry.AddBillboardBatch(vCards);
        const std::vector<STreeGeometryBatch::SPolygon>& v = cGeometry.LastBatch().m_mapPolygons.at(9999);
        ASSERT_EQ(v.size(), 8u);
        for (std::size_t t = 0; t < v.size(); ++t)
        {
            // Triangles 0 to 3 belong to the first card and 4 to 7 to the second, whose indices
            // are shifted by the six vertices before it. With a swap, triangle 4 reads 9, 6, 7
            // instead of 6, 9, 7.
            const std::uint32_t uiBase = t < 4 ? 0u : 6u;
            const std::uint32_t* p = &c_vFullTriangles[(t % 4) * 3];
            EXPECT_EQ(v[t].m_auiVertices[0], uiBase + (c.m_bSwapped ? p[1] : p[0]));
            EXPECT_EQ(v[t].m_auiVertices[1], uiBase + (c.m_bSwapped ? p[0] : p[1]));
            EXPECT_EQ(v[t].m_auiVertices[2], uiBase + p[2]);
            // A triangle leaves the fourth corner at the none marker in both index lists, swapped
            // or not.
            EXPECT_EQ(v[t].m_auiPoints[3], STreeGeometryBatch::c_uiNone);
            EXPECT_EQ(v[t].m_auiVertices[3], STreeGeometryBatch::c_uiNone);
        }
    }
}

TEST(AddBillboardBatch, LightmapCoordinatesAreTextureCoordinatesForTheBillboardAloneAndPastTheTable)
{
    SBillboardGeometry cBillboardOnly;
    cBillboardOnly.m_sOptions.GroupingLod = SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;
    cBillboardOnly.m_sOptions.TransformFlipV = true;
    std::vector<SBillboardData> vCards = DefaultCards();
    cBillboardOnly.AddBillboardBatch(vCards);
    // The comparison is exact because the lightmap coordinate has to be the finished texture
    // coordinate, after the V flip; a copy taken before the flip would differ in y.
    for (const SExportVertex& v : cBillboardOnly.LastBatch().m_vecVertices)
    {
        EXPECT_EQ(v.m_vecLightmapTexCoord.x, v.m_vecTexCoord.x);
        EXPECT_EQ(v.m_vecLightmapTexCoord.y, v.m_vecTexCoord.y);
    }
    // The flip turns V over: card 0's corner (0, 0) at v = 0.25 is written at 0.75.
    EXPECT_FLOAT_EQ(cBillboardOnly.LastBatch().m_vecVertices[0].m_vecTexCoord.y, 0.75f);

    // Sixteen side cards and one from above: the five past the table reuse their texture coordinates,
    // the twelfth still has its table place.
    SBillboardGeometry cMany;
    std::vector<SBillboardData> vMany;
    for (int k = 0; k < 16; ++k)
        vMany.push_back(Card(k, 16));
    vMany.push_back(TopDownCard());
    cMany.AddBillboardBatch(vMany);
    const std::vector<SExportVertex>& v = cMany.LastBatch().m_vecVertices;
    ASSERT_EQ(v.size(), 17u * 6u);
    // Card index 11 is the twelfth and last with a table entry; its first vertex is 11 * 6 = 66.
    ExpectNear(v[11 * 6].m_vecLightmapTexCoord,
               cMany.Lightmap(475.0f / 960.0f, 238.0f / 960.0f, 247.0f / 960.0f));
    // Vertices 72 to 101 belong to cards 12 to 16, the last of them the card from above.
    for (std::size_t i = 12 * 6; i < v.size(); ++i)
    {
        EXPECT_EQ(v[i].m_vecLightmapTexCoord.x, v[i].m_vecTexCoord.x);
        EXPECT_EQ(v[i].m_vecLightmapTexCoord.y, v[i].m_vecTexCoord.y);
    }
}

TEST(AddBillboardBatch, ACardWithoutOutlineAddsNothingButKeepsItsTablePlace)
{
    SBillboardGeometry cGeometry;
    std::vector<SBillboardData> vCards = {Card(0, 8, false), Card(1, 8)};
    // Triangles that name points the outline lacks are dropped, never read.
    vCards[0].m_aTriangles = c_vFullTriangles;
    cGeometry.AddBillboardBatch(vCards);
    const STreeGeometryBatch& sBatch = cGeometry.LastBatch();
    ASSERT_EQ(sBatch.m_vecVertices.size(), 6u);
    EXPECT_EQ(sBatch.m_nTriangles, 4);
    // These are the weights of entry 1, not those of entry 0 (950, 5 and 5 parts). The table is
    // indexed by the card's position in the input, not by the number of cards that added
    // something.
    ExpectNear(sBatch.m_vecVertices[0].m_vecLightmapTexCoord,
               cGeometry.Lightmap(713.0f / 960.0f, 242.0f / 960.0f, 5.0f / 960.0f));
    // Vertex indices, unlike table places, count only what was written, so the second card's
    // triangles start at 0.
    EXPECT_EQ(sBatch.m_mapPolygons.at(9999).front().m_auiVertices[0], 0u);
}

// A geometry whose vertices span a box from (-1, -2, 0) to (1, 2, 10).
struct SColumnGeometry : SBillboardGeometry
{
    // The column fills the root with one child batch. Later counts include it: one child means no
    // billboard batch was added, and the first billboard batch gets index 1.
    SColumnGeometry() { AddBillboardColumn(*this); }
};

TEST(MakeBillboardCards, SideViewsLookAtTheAxisAndTheCardFromAboveSitsAtItsHeight)
{
    SColumnGeometry cGeometry;
    cGeometry.m_sOptions.BillboardCount = 4;
    cGeometry.m_sOptions.BillboardTopDownHeight = 0.5f;
    std::vector<SBillboardData> v;
    ASSERT_TRUE(cGeometry.MakeBillboardCards(v));
    // Four side views and the card from above, which comes last.
    ASSERT_EQ(v.size(), 5u);
    // The card at 0 degrees is seen from +x looking toward -x, its right axis +y.
    ExpectNear(v[0].m_vecDirection, OrlVec3(-1.0f, 0.0f, 0.0f));
    ExpectNear(v[0].m_vecRight, OrlVec3(0.0f, 1.0f, 0.0f));
    ExpectNear(v[0].m_vecUp, OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(v[0].m_fWidth, 4.0f, 1e-5f);
    EXPECT_NEAR(v[0].m_fHeight, 10.0f, 1e-5f);
    ExpectNear(v[0].m_vecCenter, OrlVec3(0.0f, 0.0f, 5.0f));
    ExpectNear(v[1].m_vecDirection, OrlVec3(0.0f, -1.0f, 0.0f));
    // Seen along y the box shows its x extent, from -1 to 1, so this card is 2 wide where card 0,
    // seen along x, is 4 wide.
    EXPECT_NEAR(v[1].m_fWidth, 2.0f, 1e-5f);
    // Twice the distance from the origin to the farthest corner (1, 2, 10), about 20.49.
    EXPECT_NEAR(v[0].m_fDepth, 2.0f * std::sqrt(1.0f + 4.0f + 100.0f), 1e-4f);

    const SBillboardData& sTop = v[4];
    EXPECT_TRUE(sTop.m_bTopDown);
    EXPECT_NEAR(sTop.m_vecCenter.z, 5.0f, 1e-5f);
    // From above, the width runs along +y and covers 4 units, and the height runs along x and
    // covers 2.
    EXPECT_NEAR(sTop.m_fWidth, 4.0f, 1e-5f);
    EXPECT_NEAR(sTop.m_fHeight, 2.0f, 1e-5f);
    // The height is a fraction of the tree's height from its base (or the origin below it).
    cGeometry.m_sOptions.BillboardTopDownHeight = 0.25f;
    // The same vector is passed again with five cards in it. Index 4 holding the new height, 0.25
    // * 10 = 2.5, shows that the old cards are replaced and not added to.
    ASSERT_TRUE(cGeometry.MakeBillboardCards(v));
    EXPECT_NEAR(v[4].m_vecCenter.z, 2.5f, 1e-5f);

    // Every cell keeps five pixels of border inside the atlas, and no two cells overlap.
    const float p = 5.0f / 2048.0f;
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_GE(v[i].m_vecCellPos.x, p - 1e-6f);
        EXPECT_GE(v[i].m_vecCellPos.y, p - 1e-6f);
        EXPECT_LE(v[i].m_vecCellPos.x + v[i].m_vecCellSize.x, 1.0f - p + 1e-6f);
        EXPECT_LE(v[i].m_vecCellPos.y + v[i].m_vecCellSize.y, 1.0f - p + 1e-6f);
        EXPECT_GT(v[i].m_vecCellSize.x, 0.0f);
        for (std::size_t j = 0; j < i; ++j)
        {
            // Two rectangles are apart if a gap separates them along at least one axis. Each cell
            // brings its own border, so the gap has to be two borders wide; 1e-5 absorbs float
            // rounding.
            const bool bApart =
                v[i].m_vecCellPos.x + v[i].m_vecCellSize.x + 2.0f * p <= v[j].m_vecCellPos.x + 1e-5f ||
                v[j].m_vecCellPos.x + v[j].m_vecCellSize.x + 2.0f * p <= v[i].m_vecCellPos.x + 1e-5f ||
                v[i].m_vecCellPos.y + v[i].m_vecCellSize.y + 2.0f * p <= v[j].m_vecCellPos.y + 1e-5f ||
                v[j].m_vecCellPos.y + v[j].m_vecCellSize.y + 2.0f * p <= v[i].m_vecCellPos.y + 1e-5f;
            EXPECT_TRUE(bApart) << i << " " << j;
        }
    }
}

TEST(MakeBillboardCards, ACameraFacingLeafStandsForTheSphereItsCornersSweep)
{
    SBillboardGeometry cGeometry;
    cGeometry.m_sOptions.BillboardCount = 1;
    cGeometry.m_sOptions.BillboardTopDown = false;
    SExportVertex v;
    v.m_eChunkGeometryType = GEOMETRY_CAMERA_FACING_LEAVES;
    v.m_vecAnchor = OrlVec3(0.0f, 3.0f, 4.0f);
    // The offset has length 1, so the leaf counts as a sphere of radius 1 around its anchor and
    // the card is 2 by 2 from any side. The anchor is 5 from the origin, which makes the depth 2 *
    // (5 + 1) = 12.
    v.m_vecOffset = OrlVec3(0.0f, 0.0f, 1.0f);
    cGeometry.m_sRootBatch.m_vecVertices.push_back(v);
    std::vector<SBillboardData> vCards;
    ASSERT_TRUE(cGeometry.MakeBillboardCards(vCards));
    ASSERT_EQ(vCards.size(), 1u);
    EXPECT_NEAR(vCards[0].m_fWidth, 2.0f, 1e-5f);
    EXPECT_NEAR(vCards[0].m_fHeight, 2.0f, 1e-5f);
    EXPECT_NEAR(vCards[0].m_fDepth, 12.0f, 1e-5f);
}

TEST(MakeBillboardCards, NoVerticesOrNoResolutionGiveNoCards)
{
    SBillboardGeometry cEmpty;
    // Starts with one card in the vector to show that a failed call also clears what the caller
    // passed in.
    std::vector<SBillboardData> v = {SBillboardData()};
    EXPECT_FALSE(cEmpty.MakeBillboardCards(v));
    EXPECT_TRUE(v.empty());

    SColumnGeometry cNoResolution;
    cNoResolution.m_sOptions.TextureBillboardResolution = 0;
    EXPECT_FALSE(cNoResolution.MakeBillboardCards(v));
    EXPECT_TRUE(v.empty());
}

// A geometry whose billboard images are "made" by giving each card a full outline; it records the layers
// asked for.
struct SCapturingGeometry : SColumnGeometry
{
    // Stands in for the rendering step: it gives each card the full outline, so no card is
    // dropped, and sets the opacity map name so that a test can see that the material filled here
    // is the one stored.
    bool CaptureBillboards(const std::vector<EMapLayer>& vLayers, CAssets::SMaterial& sMaterial,
                           std::vector<SBillboardData>& vBillboards) override
    {
        m_vLayers = vLayers;
        for (SBillboardData& s : vBillboards)
        {
            s.m_aOutline = c_vFullOutline;
            s.m_aTriangles = c_vFullTriangles;
        }
        sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = "opacity.tif";
        m_bCaptured = true;
        return true;
    }

    std::vector<EMapLayer> m_vLayers;
    bool m_bCaptured = false;
};

TEST(GenerateBillboardLOD, AddsTheMaterialAndTheLastBatchWithOpacityRenderedFirstAndOnce)
{
    SCapturingGeometry cGeometry;
    cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR, MAP_OPACITY, MAP_NORMAL, MAP_OPACITY});
    // Opacity moves to the front because the outlines are taken from it, and its second mention is
    // dropped; the other layers keep their order.
    EXPECT_EQ(cGeometry.m_vLayers, (std::vector<EMapLayer>{MAP_OPACITY, MAP_COLOR, MAP_NORMAL}));
    ASSERT_EQ(cGeometry.GetMaterials().count(9999), 1u);
    EXPECT_EQ(cGeometry.GetMaterials().at(9999).m_strName, "tree_Billboard_Mat");
    EXPECT_EQ(cGeometry.GetMaterials().at(9999).m_nId, 9999);
    EXPECT_EQ(cGeometry.GetMaterials().at(9999).m_aMaps[MAP_OPACITY].m_strTexFilename, "opacity.tif");
    ASSERT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 2u);
    // The column's batch already takes index 0, so the billboard batch becomes LOD1.
    EXPECT_EQ(cGeometry.LastBatch().m_strName, "Tree_Billboard_LOD1");
    EXPECT_EQ(cGeometry.LastBatch().m_vecVertices.size(), 54u);

    // A second export adds a second batch under the next index; an empty layer list renders Opacity.
    cGeometry.GenerateBillboardLOD("tree", {});
    EXPECT_EQ(cGeometry.m_vLayers, std::vector<EMapLayer>{MAP_OPACITY});
    ASSERT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 3u);
    EXPECT_EQ(cGeometry.LastBatch().m_strName, "Tree_Billboard_LOD2");
}

TEST(GenerateBillboardLOD, ACancelAfterTheImagesKeepsTheMaterialAndAddsNoBatch)
{
    SCapturingGeometry cGeometry;
    // The export's cancellation comes through the capture services: cancelled once the images exist.
    SCaptureServices sServices;
    // Reports cancelled only after CaptureBillboards has run, which places the cancel between the
    // images and the batch. The lambda holds the geometry by reference, so the geometry is
    // declared before the services and the scope and outlives both.
    sServices.m_fnWasCancelled = [&cGeometry] { return cGeometry.m_bCaptured; };
    CCaptureServicesScope cScope(sServices);
    cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR});
    EXPECT_EQ(cGeometry.GetMaterials().count(9999), 1u);
    // The one child left is the column's own batch.
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u);
}

TEST(GenerateBillboardLOD, WithoutADisplayTheLevelFailsAndWithoutVerticesNothingIsAdded)
{
    // Without a context (no capture services) the images cannot be drawn: the level fails with the
    // reason; a geometry without vertices has no card to render, which is no failure.
    SColumnGeometry cGeometry;
    EXPECT_FALSE(cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR}));
    EXPECT_EQ(cGeometry.m_strCaptureFailure, c_pszNoDisplayMessage);
    EXPECT_TRUE(cGeometry.GetMaterials().empty());
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u);

    SCapturingGeometry cEmpty;
    // The child list holds plain pointers, so the batch has to be deleted before the list is
    // cleared or it would leak.
    delete cEmpty.m_sRootBatch.m_vecChildren.front();
    cEmpty.m_sRootBatch.m_vecChildren.clear();
    EXPECT_TRUE(cEmpty.GenerateBillboardLOD("tree", {MAP_COLOR}));
    // With no vertices there are no cards, so the capture is never asked for, yet the call still
    // returns true.
    EXPECT_FALSE(cEmpty.m_bCaptured);
    EXPECT_TRUE(cEmpty.GetMaterials().empty());
    EXPECT_TRUE(cEmpty.m_sRootBatch.m_vecChildren.empty());
}

// A capture that "renders" the opacity layer as a bitmap in which only the first card's cell is opaque,
// then outlines the cards from it as the capture does.
struct SOpacityGeometry : SColumnGeometry
{
    bool CaptureBillboards(const std::vector<EMapLayer>& vLayers, CAssets::SMaterial& /*sMaterial*/,
                           std::vector<SBillboardData>& vBillboards) override
    {
        // The outlines need the opacity image, so a layer list that doesn't begin with it counts
        // as a failed capture.
        if (vLayers.empty() || vLayers.front() != MAP_OPACITY)
            return false;
        const int nRes = m_sOptions.TextureBillboardResolution;
        // Three bytes per pixel, all zero, meaning nothing is visible. At 512 pixels that is 512 *
        // 512 * 3 = 786432 bytes; the cast to size_t comes first so that the product isn't
        // computed in int.
        std::vector<std::uint8_t> vBitmap(static_cast<std::size_t>(nRes) * nRes * 3u, 0);
        const SBillboardData& s = vBillboards.front();
        for (int y = static_cast<int>(s.m_vecCellPos.y * nRes);
             y < static_cast<int>((s.m_vecCellPos.y + s.m_vecCellSize.y) * nRes); ++y)
            for (int x = static_cast<int>(s.m_vecCellPos.x * nRes);
                 x < static_cast<int>((s.m_vecCellPos.x + s.m_vecCellSize.x) * nRes); ++x)
                vBitmap[(static_cast<std::size_t>(y) * nRes + x) * 3u] = 255;
        ComputeBillboardOutlines(vBitmap.data(), nRes, vBillboards);
        return true;
    }
};

TEST(GenerateBillboardLOD, CardsOutlinedFromTheOpacityRenderAddOnlyWhatTheyShow)
{
    SOpacityGeometry cGeometry;
    cGeometry.m_sOptions.TextureBillboardResolution = 512;
    cGeometry.GenerateBillboardLOD("tree", {MAP_COLOR});
    const STreeGeometryBatch& sBatch = cGeometry.LastBatch();
    // The first card is fully opaque and keeps the six starting points; the eight others show nothing.
    ASSERT_EQ(sBatch.m_vecVertices.size(), 6u);
    EXPECT_EQ(sBatch.m_nTriangles, 4);
    const std::vector<SExportVertex>& v = sBatch.m_vecVertices;
    ExpectNear(v[0].Position(), OrlVec3(0.0f, -2.0f, 0.0f));
    // Point 5 is at 0.99 of the cell in both directions: y = -2 + 3.96 = 1.96 and z = 9.9.
    EXPECT_NEAR(v[5].Position().y, -2.0f + 0.99f * 4.0f, 1e-4f);
    EXPECT_NEAR(v[5].Position().z, 0.99f * 10.0f, 1e-4f);
}

TEST(BillboardLayer, EachLayerHasItsRenderModeClearColourAndImageName)
{
    const struct
    {
        EMapLayer m_eLayer;
        const char* m_pszRenderMode;
        float m_afClear[3];
        const char* m_pszImage;
    } aCases[] = {
        {MAP_COLOR, "_Material/____Color.fx", {0.0f, 0.0f, 0.0f}, "Billboard_Color.tif"},
        {MAP_OPACITY, "_Material/____Opacity.fx", {0.0f, 0.0f, 0.0f}, "Billboard_Opacity.tif"},
        {MAP_NORMAL, "_Material/___Normal.fx", {0.5f, 0.5f, 1.0f}, "Billboard_Normal.tif"},
        {MAP_GLOSS, "_Material/___Gloss.fx", {0.2f, 0.2f, 0.2f}, "Billboard_Gloss.tif"},
        {MAP_SUBSURFACE_AMOUNT,
         "Other/Billboard_Subsurface_Amount.fx",
         {1.0f, 1.0f, 1.0f},
         "Billboard_SubsurfaceAmount.tif"},
        {MAP_AO, "___AO.fx", {0.0f, 0.0f, 0.0f}, "Billboard_AO.tif"},
        {MAP_HEIGHT, "Other/Depth.fx", {1.0f, 1.0f, 1.0f}, "Billboard_Height.tif"},
        {MAP_CUSTOM, "_Material/Custom.fx", {1.0f, 1.0f, 1.0f}, "Billboard_Custom.tif"},
        {MAP_CUSTOM2, "_Material/Custom2.fx", {0.0f, 0.0f, 0.0f}, "Billboard_Custom2.tif"},
        // A value outside the layers is taken as Color, never read past the table.
        {MAP_COUNT, "_Material/____Color.fx", {0.0f, 0.0f, 0.0f}, "Billboard_Color.tif"},
    };
    for (const auto& sCase : aCases)
    {
        const SBillboardLayer& sLayer = BillboardLayer(sCase.m_eLayer);
        EXPECT_STREQ(sLayer.m_pszRenderMode, sCase.m_pszRenderMode);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sLayer.m_afClearColor[i], sCase.m_afClear[i]) << sCase.m_pszImage << " " << i;
        // The table lists three colour components because the fourth, alpha, is 0 for each layer.
        EXPECT_EQ(sLayer.m_afClearColor[3], 0.0f);
        EXPECT_EQ(BillboardImageName(sCase.m_eLayer), sCase.m_pszImage);
    }
}

// Points the system's temporary folder at a folder of the test while it lives.
class CTemporaryFolderOverride
{
public:
    // Reads the old value before the constructor's body overwrites it. The flag is kept separately
    // because qgetenv returns an empty array both for an unset variable and for one set to
    // nothing. Declare the override after the TempDir it points to, so that the variable is
    // restored before that folder goes away.
    explicit CTemporaryFolderOverride(const std::string& strFolder)
        : m_bHad(qEnvironmentVariableIsSet("TMPDIR")), m_abOld(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QByteArray::fromStdString(strFolder));
    }
    ~CTemporaryFolderOverride()
    {
        if (m_bHad)
            qputenv("TMPDIR", m_abOld);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_bHad;
    QByteArray m_abOld;
};

std::string Folder(const std::string& strFile)
{
    // Works on the path's text alone, so it also gives the folder of a file that hasn't been
    // written yet or is already removed.
    return QFileInfo(QString::fromStdString(strFile)).absolutePath().toStdString();
}
bool Exists(const std::string& strPath)
{
    return QFileInfo::exists(QString::fromStdString(strPath));
}

TEST(TemporaryFilePath, TwoGeometriesKeepTheirOwnFilesInPrivateFolders)
{
    dvtest::TempDir cDir;
    CTemporaryFolderOverride cOverride(cDir.Path());
    CTreeGeometry a;
    CTreeGeometry b;
    const std::string strA = a.TemporaryFilePath("Billboard_Color.tif");
    const std::string strB = b.TemporaryFilePath("Billboard_Color.tif");
    ASSERT_FALSE(strA.empty());
    ASSERT_FALSE(strB.empty());
    EXPECT_NE(Folder(strA), Folder(strB));
    // The private folder lies directly inside the folder that TMPDIR names, which also shows that
    // the override took effect.
    EXPECT_EQ(QFileInfo(QString::fromStdString(Folder(strA))).absolutePath().toStdString(),
              QFileInfo(QString::fromStdString(cDir.Path())).absoluteFilePath().toStdString());
    // One folder per geometry; the same name twice is one file, listed once.
    EXPECT_EQ(Folder(a.TemporaryFilePath("Billboard_Opacity.tif")), Folder(strA));
    EXPECT_EQ(a.TemporaryFilePath("Billboard_Color.tif"), strA);
    // Three calls on this geometry used two different names, so the list has two entries.
    EXPECT_EQ(a.m_vecTemporaryFiles.size(), 2u);
    // Open to this user alone.
    const QFile::Permissions eOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(QString::fromStdString(Folder(strA))).permissions() & eOthers, QFile::Permissions());

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Clear or a read touches it.
    std::ofstream(strA) << "a";
    std::ofstream(strB) << "b";
    // Clearing one geometry removes its files and its folder but leaves the other geometry's file
    // readable.
    a.Clear(false);
    EXPECT_FALSE(Exists(strA));
    EXPECT_FALSE(Exists(Folder(strA)));
    EXPECT_TRUE(a.m_vecTemporaryFiles.empty());
    EXPECT_EQ(dvtest::ReadFile(strB), "b");
    // A cleared geometry makes a new folder when it writes again.
    const std::string strAgain = a.TemporaryFilePath("Billboard_Color.tif");
    EXPECT_TRUE(Exists(Folder(strAgain)));
    EXPECT_NE(Folder(strAgain), Folder(strB));
}

TEST(TemporaryFilePath, ALinkPlantedUnderTheOldFixedNameIsNeverFollowed)
{
    dvtest::TempDir cDir;
    const std::string strVictim = cDir.WriteFile("victim.txt", "keep");
    dvtest::TempDir cTemp;
    CTemporaryFolderOverride cOverride(cTemp.Path());
    // The link sits directly in the temporary folder under the very name requested below. A file
    // opened at that path would write through the link into victim.txt.
    ASSERT_TRUE(QFile::link(QString::fromStdString(strVictim),
                            QString::fromStdString(cTemp.Path() + "/Billboard_Color.tif")));
    // Declared outside the inner block so that the path can still be checked after the geometry's
    // destructor has run.
    std::string strPath;
    {
        CTreeGeometry cGeometry;
        strPath = cGeometry.TemporaryFilePath("Billboard_Color.tif");
        ASSERT_FALSE(strPath.empty());
        EXPECT_FALSE(QFileInfo(QString::fromStdString(strPath)).isSymLink());
        std::ofstream(strPath) << "image";
        EXPECT_EQ(dvtest::ReadFile(strPath), "image");
    }
    // The geometry's end removed its file and folder, and nothing reached the victim.
    EXPECT_FALSE(Exists(strPath));
    EXPECT_FALSE(Exists(Folder(strPath)));
    EXPECT_EQ(dvtest::ReadFile(strVictim), "keep");
}

TEST(TemporaryFilePath, NamesStayInsideTheFolderAndFilesTakenOffTheListSurviveClear)
{
    dvtest::TempDir cDir;
    CTemporaryFolderOverride cOverride(cDir.Path());
    CTreeGeometry cGeometry;
    const std::string strFolder = Folder(cGeometry.TemporaryFilePath("x.tif"));
    // Both kinds of slash and each leading dot become an underscore, so "../escape.tif" turns into
    // three underscores and "escape.tif". Dots further in stay, as in "Tree.Leaves_Color.tif", and
    // an empty name becomes a single underscore so that the path still names a file.
    const struct
    {
        const char* m_pszName;
        const char* m_pszFile;
    } aCases[] = {
        {"../escape.tif", "___escape.tif"},
        {"..\\up\\.hidden.tif", "___up_.hidden.tif"},
        {".hidden", "_hidden"},
        {"", "_"},
        {"Tree.Leaves_Color.tif", "Tree.Leaves_Color.tif"},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(cGeometry.TemporaryFilePath(sCase.m_pszName), strFolder + "/" + sCase.m_pszFile)
            << sCase.m_pszName;

    const std::string strKept = cGeometry.TemporaryFilePath("tile.tif");
    std::ofstream(strKept) << "tile";
    // Taking a name off the list hands the file over to the caller: Clear removes what is listed,
    // so the tile and the folder around it remain.
    cGeometry.m_vecTemporaryFiles.clear();
    cGeometry.Clear(true);
    EXPECT_EQ(dvtest::ReadFile(strKept), "tile");
    // The folder is no longer the geometry's to remove once the kept file is in it, so the test
    // deletes both itself.
    QDir(QString::fromStdString(strFolder)).removeRecursively();
}
} // namespace
