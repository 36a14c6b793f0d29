/*
 * Builds fronds on hand-filled straight spine samples and checks CSpineNode's frond passes one
 * stage at a time. FrondNode writes neutral records, FrondPart fills the geometry of level 0, and
 * the passes then work on that one SGeometry: ComputeFrondGuides lays out the rows and sizes the
 * skin, ComputeFrondNormals and ComputeFrondTriangles finish the first frond, and
 * ComputeExtraFronds duplicates it. The order matters, because a later pass reads the row starts,
 * row width and vertices left by an earlier one. The last test runs the whole chain through
 * ComputeSpine and ComputeSkin instead.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

// Absolute tolerance for positions, lengths and dot products. The angle checks use 1e-2 instead,
// as they compare degrees that run up to 120.
constexpr float c_fTolerance = 1e-4f;

// A test changes records after calling FrondNode, since FrondNode writes its own neutral values
// over them, and calls FrondPart before any pass.
class SpineFronds : public SpineFixture
{
protected:
    // A root node whose frond rows have nRowVertices vertices each, no displacement, no roll, no
    // optimisation and a flat contour.
    CSpineNode& FrondNode(int nRowVertices)
    {
        // No parent is passed, which makes this a root node.
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        // The record counts segments, and a row has one vertex more than segments: a row of 6
        // vertices needs the value 5.
        Set(cNode, CSpineNode::REC_SEGMENTS_FROND_SHAPE, nRowVertices - 1);
        Set(cNode, CSpineNode::REC_SEGMENTS_MULTIPLIER, 1.0f);
        // With optimisation at 0 no row is dropped, so vertex counts are simply rows x row
        // vertices x copies. The optimisation test sets 1 to get drops.
        Set(cNode, CSpineNode::REC_SEGMENTS_FROND_OPTIMIZATION, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_ROLL, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_FLIP, 0);
        Set(cNode, CSpineNode::REC_FROND_HEIGHT, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_LOCK_ASPECT, false);
        Set(cNode, CSpineNode::REC_DISPLACEMENT_FROND_AMOUNT, 0.0f);
        // The normal records are neutral so that a vertex normal is the plain face normal of the
        // flat row; the normals tests then turn on one effect at a time.
        Set(cNode, CSpineNode::REC_FROND_NORMALS_ALIGNMENT, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_SPREAD, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_LIGHT_SEAM, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_TWO_SIDED, false);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_INVERT, false);
        Set(cNode, CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS, false);
        Set(cNode, CSpineNode::REC_FROND_WIDTH, 1.0f);
        // Centred mapping puts the middle of a row at u 0.5; the flip test switches to planar
        // mapping, where u starts at 1 or 0.
        Set(cNode, CSpineNode::REC_FROND_MAPPING,
            static_cast<int>(CSpineNode::FROND_MAPPING_CENTERED_SURFACE));
        return cNode;
    }

    // Level 0 with nRows straight samples, the frond over all of them and nCopies fronds.
    static CSpineNode::SGeometry& FrondPart(CSpineNode& cNode, int nRows, unsigned int uiCopies = 1)
    {
        // Straight places its samples one unit apart along Z by default, so sample i lies at z =
        // i. The lengths below depend on that.
        CSpineNode::SLod& sLod = Fill(cNode, Straight(nRows));
        CSpineNode::SGeometry& G = *sLod.m_apGeometry[CSpineNode::PART_MAIN];
        G.m_uiFirstFrondSample = 0;
        // The last sample index is inclusive: 5 rows give the range 0 to 4.
        G.m_uiLastFrondSample = static_cast<std::uint32_t>(nRows - 1);
        G.m_fFrondStartDistance = 0.0f;
        G.m_fFrondLength = static_cast<float>(nRows - 1);
        // Texture v is the distance along the frond divided by this length. For 3 rows it is 2, so
        // the rows get v 0, 0.5 and 1.
        G.m_fFrondRangeLength = G.m_fFrondLength;
        G.m_uiFrondCount = uiCopies;
        return G;
    }

    // Needs FrondPart first: front() on an empty list of levels is undefined.
    static CSpineNode::SLod& Lod(CSpineNode& cNode) { return *cNode.m_vLods.front(); }

    // Copies the index buffer, so the result can be sliced and compared as a vector and doesn't
    // depend on later changes to the skin.
    static std::vector<unsigned int> Indices(const CSkin& cSkin)
    {
        return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    }

    // Makes an edit of the record on the node with the raw value.
    static void Edit(CSpineNode& cNode, int nRecord, int nValue)
    {
        // The property refers to its edit by position in m_vEdits, hence the push before the index
        // is taken. A second edit of the same record would leave the first in the list and point
        // the property at the newer one.
        SEdit sEdit;
        sEdit.m_cOffset = nValue;
        cNode.m_vEdits.push_back(sEdit);
        cNode.m_acOffsetProperties[nRecord].SetNodeEditIndex(static_cast<int>(cNode.m_vEdits.size()) - 1);
    }
};

// --- Guide rows -------------------------------------------------------------------------------------------

TEST_F(SpineFronds, FiveRowsOfSixGiveOneHundredTwentyIndicesAndTwentyQuads)
{
    // Set before the passes run, because the quad list is checked below next to the triangles.
    m_cTree.Model().SetUseQuadsOnFrondsAndMeshes(true);
    CSpineNode& cNode = FrondNode(6);
    CSpineNode::SGeometry& G = FrondPart(cNode, 5);
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    ASSERT_EQ(6u, G.m_uiRowVertexCount);
    ASSERT_EQ(30u, G.m_pFrondSkin->GetNumVertices());
    // The winding check below compares faces with vertex normals, so the normals have to be
    // computed as well as the triangles.
    cNode.ComputeFrondNormals(Lod(cNode), CSpineNode::PART_MAIN);
    cNode.ComputeFrondTriangles(Lod(cNode), CSpineNode::PART_MAIN);
    const CSkin& cSkin = *G.m_pFrondSkin;
    // Five rows make 4 row pairs and 6 vertices make 5 columns: 20 quads, each of 2 triangles,
    // give 20 x 6 = 120 indices. The quad list has 20 x 4 = 80.
    EXPECT_EQ(120u, cSkin.GetNumIndices());
    EXPECT_EQ(120u, G.m_uiFrondIndexCount);
    EXPECT_EQ(80u, cSkin.GetNumQuadIndices());
    // The first column of the first row pair: (L0, U0, L1) and (U1, L1, U0); each face's normal by the
    // right-hand rule is the frond normal.
    const std::vector<unsigned int> v = Indices(cSkin);
    EXPECT_EQ((std::vector<unsigned int>{0, 6, 1, 7, 1, 6}),
              std::vector<unsigned int>(v.begin(), v.begin() + 6));
    for (std::size_t t = 0; t < v.size(); t += 3)
    {
        const OrlVec3& a = cSkin.GetVertices()[v[t]].m_vecPosition;
        const OrlVec3& b = cSkin.GetVertices()[v[t + 1]].m_vecPosition;
        const OrlVec3& c = cSkin.GetVertices()[v[t + 2]].m_vecPosition;
        // The cross product is left unnormalised because just its sign against the normal counts.
        // The strict comparison also rejects a triangle without area, whose product is 0.
        const OrlVec3 vecFace = (b - a).Cross(c - a);
        EXPECT_GT(vecFace.Dot(cSkin.GetVertices()[v[t]].m_vecNormal), 0.0f) << "triangle " << t / 3;
    }
    const unsigned int* q = cSkin.GetQuadIndices();
    // Read from its last corner, the quad is 0, 6, 7, 1: the same winding as triangle (0, 6, 1),
    // so both lists face the same way.
    EXPECT_EQ((std::vector<unsigned int>{6, 7, 1, 0}), std::vector<unsigned int>(q, q + 4));
}

TEST_F(SpineFronds, RowsLieAcrossTheSpineWithTheHalfWidthAndRunTheirTextureAlongIt)
{
    CSpineNode& cNode = FrondNode(5);
    CSpineNode::SGeometry& G = FrondPart(cNode, 3);
    // The width record is 1 and is scaled by the node's size, so a row reaches half of that to
    // either side of the spine.
    const float fHalf = 0.5f * cNode.GetEffectiveSizeScalar();
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    const CSkin& cSkin = *G.m_pFrondSkin;
    ASSERT_EQ(15u, cSkin.GetNumVertices());
    EXPECT_FLOAT_EQ(fHalf, Lod(cNode).m_fFrondReach);
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        // Rows are stored one after another, so with 5 vertices per row they start at 0, 5 and 10.
        EXPECT_EQ(nRow * 5, G.m_vSamples[static_cast<std::size_t>(nRow)].m_nFrondVertexStart);
        const CSkinVertex& cFirst = cSkin.GetVertices()[nRow * 5];
        const CSkinVertex& cLast = cSkin.GetVertices()[nRow * 5 + 4];
        // The first and last vertex of a row are its two edges, hence the full width between them.
        EXPECT_NEAR(2.0f * fHalf, cFirst.m_vecPosition.DistanceTo(cLast.m_vecPosition), c_fTolerance);
        EXPECT_NEAR(static_cast<float>(nRow), cFirst.m_vecPosition.z, c_fTolerance);
        EXPECT_FLOAT_EQ(static_cast<float>(nRow) / 2.0f, cFirst.m_fV);
        EXPECT_FLOAT_EQ(1.0f, cFirst.m_fLodValue);
        // Centred mapping puts the row's middle at u 0.5.
        EXPECT_NEAR(0.5f, cSkin.GetVertices()[nRow * 5 + 2].m_fU, c_fTolerance);
        EXPECT_FLOAT_EQ(1.0f, cSkin.GetExtras()[nRow * 5].m_afInterpolatedValues[1]);
    }
}

// A row needs two vertices to span any surface, so a record of 0 segments is raised to that
// minimum: 4 rows x 2 = 8 vertices.
TEST_F(SpineFronds, TooFewRowVerticesStillGiveTwoAndAnEmptyRangeEmptiesTheFrond)
{
    CSpineNode& cNode = FrondNode(1);
    Set(cNode, CSpineNode::REC_SEGMENTS_FROND_SHAPE, 0);
    CSpineNode::SGeometry& G = FrondPart(cNode, 4);
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(2u, G.m_uiRowVertexCount);
    EXPECT_EQ(8u, G.m_pFrondSkin->GetNumVertices());

    // An end at the start: the frond pass leaves no vertices and no mesh replacement.
    G.m_uiLastFrondSample = G.m_uiFirstFrondSample;
    // A mesh skin is planted here so that the null check below proves the pass discards it, and
    // not merely that none was made.
    G.m_pFrondMeshSkin = std::make_unique<CSkin>();
    cNode.ComputeFrond(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(0u, G.m_pFrondSkin->GetNumVertices());
    EXPECT_EQ(nullptr, G.m_pFrondMeshSkin);

    // A range past the samples builds nothing either.
    G.m_uiFirstFrondSample = 0;
    // Index 40 is clamped to 3, the last of the four samples. The frond then covers rows 0 to 3
    // again and gets its 8 vertices back.
    G.m_uiLastFrondSample = 40;
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(3u, G.m_uiLastFrondSample);
    EXPECT_EQ(8u, G.m_pFrondSkin->GetNumVertices());
}

// The record selects what may flip: 1 the mapping, 2 the shape, 3 both, and it takes effect for
// the even seeds here. A per-node edit uses values one higher (1 none, 2 mapping, 3 shape, 4 both)
// and ignores the seed.
TEST_F(SpineFronds, FlipsFollowTheSeedParityAndThePerNodeEdit)
{
    struct SCase
    {
        // Example: flip 3 flips both with seed 4 and nothing with seed 5, while edit 4 flips both
        // even with flip 0 and the odd seed 3. Edit 9 is out of range, so record and seed decide:
        // flip 3 with seed 2 flips both.
        int nFlip;
        unsigned int uiSeed;
        int nEdit;
        bool bShape;
        bool bMapping;
    };
    const SCase aCases[] = {
        {3, 4, 0, true, true},   {3, 5, 0, false, false}, {1, 2, 0, false, true}, {2, 2, 0, true, false},
        {0, 2, 0, false, false}, {3, 2, 1, false, false}, {0, 3, 2, false, true}, {0, 3, 3, true, false},
        {0, 3, 4, true, true},   {3, 2, 9, true, true},
    };
    for (const SCase& sCase : aCases)
    {
        // The message list is shared by the cases, and the check below reads its first entry, so
        // it has to start empty.
        dvtest::SysApp().Clear();
        CSpineNode& cNode = FrondNode(4);
        Set(cNode, CSpineNode::REC_FROND_FLIP, sCase.nFlip);
        cNode.m_uiSeedId = sCase.uiSeed;
        // In this table 0 stands for no edit, which leaves the property without an edit index.
        if (sCase.nEdit != 0)
        {
            Edit(cNode, CSpineNode::REC_FROND_FLIP, sCase.nEdit);
        }
        CSpineNode::SGeometry& G = FrondPart(cNode, 2);
        cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
        const std::string strCase = "flip " + std::to_string(sCase.nFlip) + " seed " +
                                    std::to_string(sCase.uiSeed) + " edit " + std::to_string(sCase.nEdit);
        EXPECT_EQ(sCase.bShape, G.m_bFrondFlipped) << strCase;
        EXPECT_EQ(sCase.bMapping, G.m_bFrondMappingFlipped) << strCase;
        // Planar u runs from 1 to 0 across the row unless the mapping is flipped.
        Set(cNode, CSpineNode::REC_FROND_MAPPING, static_cast<int>(CSpineNode::FROND_MAPPING_PLANAR));
        // The rows have to be built again, since the mapping record is read while the guides are
        // computed.
        cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
        EXPECT_FLOAT_EQ(sCase.bMapping ? 0.0f : 1.0f, G.m_pFrondSkin->GetVertices()[0].m_fU) << strCase;
        const bool bReported =
            !dvtest::SysApp().Messages().empty() &&
            dvtest::SysApp().Messages()[0].find("Invalid flip setting (9)") != std::string::npos;
        // Checked in both directions: edit 9 must be reported, and the valid settings must not be.
        EXPECT_EQ(sCase.nEdit == 9, bReported) << strCase;
    }
}

TEST_F(SpineFronds, OptimisationDropsRowsOfStraightStretchesButNeverTheEnds)
{
    CSpineNode& cNode = FrondNode(3);
    Set(cNode, CSpineNode::REC_SEGMENTS_FROND_OPTIMIZATION, 1.0f);
    // Two copies are requested so that the vertex count also shows that dropped rows save room in
    // the second frond.
    CSpineNode::SGeometry& G = FrondPart(cNode, 5, 2);
    // The spine turns by 30 degrees after sample 2: its row stays; 1 and 3 lie on straight stretches and go.
    G.m_vSamples[3].m_mFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 30.0f);
    // Sample 4 shares the frame of sample 3, so the one bend lies between samples 2 and 3.
    G.m_vSamples[4].m_mFrame = G.m_vSamples[3].m_mFrame;
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(2u, G.m_uiSkippedRowCount);
    const std::vector<bool> vDropped = {false, true, false, true, false};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(vDropped[i], G.m_vSamples[i].m_bNoFrond) << i;
        EXPECT_EQ(vDropped[i] ? 0 : 3, G.m_vSamples[i].m_nFrondVertexCount) << i;
    }
    // A dropped row takes no vertices. The row of sample 2 therefore follows directly on that of
    // sample 0 and starts at 3, not at 6.
    EXPECT_EQ(3, G.m_vSamples[2].m_nFrondVertexStart);
    // Three kept rows, two copies.
    EXPECT_EQ(18u, G.m_pFrondSkin->GetNumVertices());

    // The triangles join the kept rows directly: two row pairs of 6 x (3 - 1) indices.
    cNode.ComputeFrondTriangles(Lod(cNode), CSpineNode::PART_MAIN);
    // The count covers one frond: 2 row pairs x 6 x 2 = 24, although the skin already has room for
    // two.
    EXPECT_EQ(24u, G.m_uiFrondIndexCount);
    const std::vector<unsigned int> v = Indices(*G.m_pFrondSkin);
    // Vertex 3 belongs to sample 2, so the first triangle spans the gap left by sample 1.
    EXPECT_EQ((std::vector<unsigned int>{0, 3, 1}), std::vector<unsigned int>(v.begin(), v.begin() + 3));

    // A frond replaced by a mesh keeps every row.
    m_cTree.Model().GetAssets()->AddMeshAsset("Frond mesh", 31);
    // 31 is the number the mesh asset was added under, so the asset has to be in the model before
    // the guides are computed. The skipped count is also set afresh, from 2 back to 0.
    cNode.m_cAltOffsetValue = 31;
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(0u, G.m_uiSkippedRowCount);
}

// Row width is limited first, then the total. Too many copies are cut while the row width stays;
// with a single copy, the row itself has to shrink.
TEST_F(SpineFronds, HostileCountsAreCappedAndReported)
{
    struct SCase
    {
        // Example: 50 rows x 100000 copies x 101 vertices would be 505 million, so copies are cut
        // and the row keeps 101. With 200 rows and one copy the row ends at 5242, which makes
        // 1,048,400 vertices.
        int nRows;
        unsigned int uiCopies;
        int nShape;
        unsigned int uiRowVertices;
        bool bRowReport;
        bool bTotalReport;
    };
    const SCase aCases[] = {
        {2, 1, 2000000000, static_cast<unsigned int>(CSpineNode::c_nMaxFrondRowVertices) + 1, true, false},
        {50, 100000, 100, 101, false, true},
        {200, 1, 100000, 5242, true, true},
    };
    for (const SCase& sCase : aCases)
    {
        dvtest::SysApp().Clear();
        CSpineNode& cNode = FrondNode(3);
        Set(cNode, CSpineNode::REC_SEGMENTS_FROND_SHAPE, sCase.nShape);
        CSpineNode::SGeometry& G = FrondPart(cNode, sCase.nRows, sCase.uiCopies);
        cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
        const std::uint64_t ullVertices = G.m_pFrondSkin->GetNumVertices();
        EXPECT_LE(ullVertices, CSpineNode::c_ullMaxFrondVertices) << sCase.nRows;
        EXPECT_EQ(sCase.uiRowVertices, G.m_uiRowVertexCount) << sCase.nRows;
        // The expected product is formed in 64 bits, and from the frond count as the pass left it,
        // because the pass may lower the requested number.
        EXPECT_EQ(ullVertices,
                  static_cast<std::uint64_t>(sCase.nRows) * G.m_uiFrondCount * G.m_uiRowVertexCount);
        bool bRow = false;
        bool bTotal = false;
        // The whole list is searched, as one case can report both limits, in whichever order.
        for (const std::string& strMessage : dvtest::SysApp().Messages())
        {
            bRow = bRow || strMessage.find("Frond guide vertices exceed usable value.") != std::string::npos;
            bTotal = bTotal || strMessage.find("fronds x") != std::string::npos;
        }
        EXPECT_EQ(sCase.bRowReport, bRow) << sCase.nRows;
        EXPECT_EQ(sCase.bTotalReport, bTotal) << sCase.nRows;
    }

    // A zero range length puts every row at the frond's start instead of dividing by it.
    CSpineNode& cFlat = FrondNode(3);
    CSpineNode::SGeometry& F = FrondPart(cFlat, 3);
    // The frond still has its length of 2; just the divisor is 0. A division would give NaN or
    // infinity for v, and neither compares equal to 0.
    F.m_fFrondRangeLength = 0.0f;
    cFlat.ComputeFrondGuides(Lod(cFlat), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    for (unsigned int i = 0; i < F.m_pFrondSkin->GetNumVertices(); ++i)
    {
        EXPECT_EQ(0.0f, F.m_pFrondSkin->GetVertices()[i].m_fV);
    }
}

// --- Normals ----------------------------------------------------------------------------------------------

TEST_F(SpineFronds, SpreadTurnsTheOuterNormalsOppositeWaysAndLightSeamTurnsThemUp)
{
    struct SCase
    {
        float fSpread;
        float fSeam;
        // Angles for the five vertices of a row. Spread 0.5 turns the edges by 0.5 x 90 = 45
        // degrees, and the turn falls to 0 at the middle, with 22.5 halfway. Cases with bUp set do
        // not use them.
        float afAngleToFlat[5];
        bool bUp;
    };
    const SCase aCases[] = {
        {0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, false},
        {0.5f, 0.0f, {45.0f, 22.5f, 0.0f, 22.5f, 45.0f}, false},
        {0.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, true},
    };
    for (const SCase& sCase : aCases)
    {
        CSpineNode& cNode = FrondNode(5);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_SPREAD, sCase.fSpread);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_LIGHT_SEAM, sCase.fSeam);
        // A unit vector tilted between Y and Z. The flat normal is perpendicular to Z, so the two
        // directions differ and there is an angle for the light seam to close.
        cNode.m_vecStartUp = OrlVec3(0.0f, 0.6f, 0.8f);
        CSpineNode::SGeometry& G = FrondPart(cNode, 3);
        cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
        cNode.ComputeFrondNormals(Lod(cNode), CSpineNode::PART_MAIN);
        // Skips the 5 vertices of row 0 to look at the middle row of three.
        const CSkinVertex* pRow = G.m_pFrondSkin->GetVertices() + 5;
        // The flat frond's normal is the middle vertex's before any turn: across x along.
        const OrlVec3 vecAcross = pRow[0].m_vecPosition - pRow[4].m_vecPosition;
        OrlVec3 vecFlat = vecAcross.Cross(OrlVec3(0.0f, 0.0f, 1.0f));
        vecFlat.Normalize();
        for (int a = 0; a < 5; ++a)
        {
            // The curve is read at 1/3 for row 1 of 3, even though v of that row is 1/2.
            if (sCase.bUp)
            {
                // The normal turns toward up by the curve's share of the angle between them (all the way
                // where the curve gives 1).
                const float fShare =
                    cNode.RecordProfile(CSpineNode::REC_FROND_NORMALS_LIGHT_SEAM, 1.0f / 3.0f);
                const float fStart = vecFlat.AngleTo(cNode.m_vecStartUp);
                EXPECT_NEAR((1.0f - fShare) * fStart, pRow[a].m_vecNormal.AngleTo(cNode.m_vecStartUp), 1e-2f)
                    << a;
                // The angles to up and to the flat normal add up to the starting angle, which
                // holds just when the normal lies on the arc between the two. A turn out of that
                // plane would fail one of the checks.
                EXPECT_NEAR(fShare * fStart, pRow[a].m_vecNormal.AngleTo(vecFlat), 1e-2f) << a;
            }
            else
            {
                EXPECT_NEAR(sCase.afAngleToFlat[a], pRow[a].m_vecNormal.AngleTo(vecFlat), 1e-2f) << a;
            }
            EXPECT_NEAR(1.0f, pRow[a].m_vecNormal.Length(), c_fTolerance);
        }
        if (sCase.fSpread != 0.0f)
        {
            // The two halves turn in opposite senses.
            EXPECT_LT(pRow[0].m_vecNormal.Dot(vecAcross) * pRow[4].m_vecNormal.Dot(vecAcross), 0.0f);
        }
    }
}

// With the vertices of a row in one place there is no direction across it, and a cross product
// with a zero vector can't be normalised. The frame's X axis has to stand in.
TEST_F(SpineFronds, ACollapsedRowStillGetsANormalFromTheFramesX)
{
    CSpineNode& cNode = FrondNode(3);
    Set(cNode, CSpineNode::REC_FROND_WIDTH, 0.0f);
    CSpineNode::SGeometry& G = FrondPart(cNode, 3);
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    // Zero width leaves every row a point.
    CSkinVertex* pVertices = G.m_pFrondSkin->GetVertices();
    for (unsigned int i = 0; i < G.m_pFrondSkin->GetNumVertices(); ++i)
    {
        // Three vertices share a row, so vertex 7 takes the position of sample 7 / 3 = 2.
        pVertices[i].m_vecPosition = G.m_vSamples[i / 3].m_vPosition;
    }
    cNode.ComputeFrondNormals(Lod(cNode), CSpineNode::PART_MAIN);
    for (unsigned int i = 0; i < G.m_pFrondSkin->GetNumVertices(); ++i)
    {
        EXPECT_NEAR(1.0f, pVertices[i].m_vecNormal.Length(), c_fTolerance) << i;
        // The straight samples have (1, 0, 0) as their X axis, and a normal derived from it must
        // be perpendicular to it.
        EXPECT_NEAR(0.0f, pVertices[i].m_vecNormal.Dot(OrlVec3(1.0f, 0.0f, 0.0f)), c_fTolerance) << i;
    }
}

// --- Copies -----------------------------------------------------------------------------------------------

TEST_F(SpineFronds, CopiesOffsetFrondZeroIndicesAndMirrorTheOddCopiesUWhenFlipped)
{
    CSpineNode& cNode = FrondNode(4);
    Set(cNode, CSpineNode::REC_FROND_SPACING, 1.0f);
    // Setting 1 concerns the mapping alone, so the copies keep their shape and differ from frond 0
    // in u and in their turn about the spine.
    Set(cNode, CSpineNode::REC_FROND_FLIP, 1);
    cNode.m_uiSeedId = 1;
    CSpineNode::SGeometry& G = FrondPart(cNode, 3, 3);
    cNode.ComputeFrondGuides(Lod(cNode), 0.0f, 0.0f, CSpineNode::PART_MAIN);
    cNode.ComputeFrondNormals(Lod(cNode), CSpineNode::PART_MAIN);
    cNode.ComputeFrondTriangles(Lod(cNode), CSpineNode::PART_MAIN);
    const unsigned int uiPer = G.m_uiFrondIndexCount;
    // Two row pairs x 6 x 3 columns = 36 indices per frond. That the three fronds also have 3 x 12
    // = 36 vertices in total is a coincidence of these sizes.
    ASSERT_EQ(36u, uiPer);
    // Leave recognisable words in the storage the copies will fill.
    CSkinVertex* pVertices = G.m_pFrondSkin->GetVertices();
    // The guides pass has already sized the skin for three fronds: vertices 0 to 11 are the
    // source, 12 to 35 belong to the copies.
    for (unsigned int i = 12; i < 36; ++i)
    {
        pVertices[i].m_fPositionW = -77.0f;
        pVertices[i].m_fNormalW = -77.0f;
    }
    for (unsigned int i = 0; i < 12; ++i)
    {
        pVertices[i].m_fPositionW = 0.25f;
        pVertices[i].m_fNormalW = 0.5f;
    }
    // Runs last because it duplicates finished vertices and indices. pVertices is read again
    // afterwards, so the pass has to fill the existing storage and not move it.
    cNode.ComputeExtraFronds(Lod(cNode), 0.0f, CSpineNode::PART_MAIN);
    const CSkin& cSkin = *G.m_pFrondSkin;
    ASSERT_EQ(36u, cSkin.GetNumVertices());
    ASSERT_EQ(3u * uiPer, cSkin.GetNumIndices());
    const std::vector<unsigned int> v = Indices(cSkin);
    // R rows of N vertices make one frond, so the indices of copy k are those of frond 0 plus k x
    // 12.
    const unsigned int R = 3;
    const unsigned int N = 4;
    for (unsigned int i = 0; i < uiPer; ++i)
    {
        EXPECT_EQ(v[i] + 2 * R * N, v[2 * uiPer + i]);
        EXPECT_EQ(v[i] + R * N, v[uiPer + i]);
    }
    for (unsigned int i = 0; i < 12; ++i)
    {
        // Copy 1 (odd) mirrors u, copy 2 does not; the words the copy step names nothing of are the
        // source's, never the storage's old contents.
        EXPECT_FLOAT_EQ(1.0f - pVertices[i].m_fU, cSkin.GetVertices()[12 + i].m_fU) << i;
        EXPECT_FLOAT_EQ(pVertices[i].m_fU, cSkin.GetVertices()[24 + i].m_fU) << i;
        EXPECT_EQ(0.25f, cSkin.GetVertices()[12 + i].m_fPositionW);
        EXPECT_EQ(0.5f, cSkin.GetVertices()[24 + i].m_fNormalW);
        // Copies turn about the spine: 60 and 120 degrees for three fronds with spacing 1.
        const OrlVec3 vecSource = pVertices[i].m_vecPosition - G.m_vSamples[i / 4].m_vPosition;
        const OrlVec3 vecCopy = cSkin.GetVertices()[24 + i].m_vecPosition - G.m_vSamples[i / 4].m_vPosition;
        // A vertex on the spine itself has no direction from which an angle could be measured.
        if (vecSource.Length() > 1e-3f)
        {
            EXPECT_NEAR(120.0f, vecSource.AngleTo(vecCopy), 1e-2f) << i;
        }
    }
}

// --- Frond range lookups ----------------------------------------------------------------------------------

TEST_F(SpineFronds, TheFrondRangeSearchFindsTheRowsAroundAPosition)
{
    CSpineNode& cNode = FrondNode(3);
    CSpineNode::SGeometry& G = FrondPart(cNode, 5);
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    // Impossible starting values, so that a result the search failed to write would show up.
    float t = -1.0f;
    int nLower = -1;
    int nUpper = -1;
    ASSERT_TRUE(cNode.SearchSpineInFrondRange(0.0f, pUpper, pLower, t, G, nLower, nUpper));
    // At position 0 the result spans the whole range, samples 0 and 4 with t 0, whereas position 1
    // gives the last pair with t 1.
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(4, nUpper);
    EXPECT_FLOAT_EQ(0.0f, t);
    ASSERT_TRUE(cNode.SearchSpineInFrondRange(1.0f, pUpper, pLower, t, G, nLower, nUpper));
    EXPECT_EQ(3, nLower);
    EXPECT_EQ(4, nUpper);
    EXPECT_FLOAT_EQ(1.0f, t);
    // The range covers 4 intervals: 0.375 x 4 = 1.5, halfway between samples 1 and 2.
    ASSERT_TRUE(cNode.SearchSpineInFrondRange(0.375f, pUpper, pLower, t, G, nLower, nUpper));
    EXPECT_EQ(1, nLower);
    EXPECT_EQ(2, nUpper);
    EXPECT_FLOAT_EQ(0.5f, t);
    EXPECT_EQ(&G.m_vSamples[1], pLower);

    // A dropped row before the last: positions beyond it are not in the range.
    G.m_vSamples[3].m_bNoFrond = true;
    // 0.9 x 4 = 3.6 lies beyond the dropped sample 3 and is refused, while 0.3 x 4 = 1.2 falls
    // between the kept samples 1 and 2.
    EXPECT_FALSE(cNode.SearchSpineInFrondRange(0.9f, pUpper, pLower, t, G, nLower, nUpper));
    EXPECT_TRUE(cNode.SearchSpineInFrondRange(0.3f, pUpper, pLower, t, G, nLower, nUpper));
    // An empty range never is.
    G.m_uiLastFrondSample = 9;
    EXPECT_FALSE(cNode.SearchSpineInFrondRange(0.3f, pUpper, pLower, t, G, nLower, nUpper));
}

// --- The frond pass ---------------------------------------------------------------------------------------

TEST_F(SpineFronds, TheSkinPassBuildsFrondsThatAreTwoSidedWhenAsked)
{
    for (bool bTwoSided : {false, true})
    {
        CSpineNode& cNode = FrondNode(4);
        // Perturbance, bifurcation and welding are switched off to leave one plain spine, so the
        // counts follow from the frond records alone.
        Set(cNode, CSpineNode::REC_SPINE_PERTURBANCE, false);
        Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 0.0f);
        Set(cNode, CSpineNode::REC_WELD_ENABLED, false);
        Set(cNode, CSpineNode::REC_GEOMETRY_FROND, true);
        Set(cNode, CSpineNode::REC_FROND_START, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_END, 1.0f);
        Set(cNode, CSpineNode::REC_FROND_COUNT, 2);
        Set(cNode, CSpineNode::REC_FROND_NORMALS_TWO_SIDED, bTwoSided);
        // The spine comes first, as the skin pass builds on its samples.
        cNode.ComputeSpine();
        cNode.ComputeSkin();
        ASSERT_EQ(1u, cNode.m_vLods.size());
        const CSpineNode::SGeometry& G = *cNode.m_vLods.front()->m_apGeometry[0];
        ASSERT_NE(nullptr, G.m_pFrondSkin);
        const CSkin& cSkin = *G.m_pFrondSkin;
        // The range is inclusive, hence the + 1, and dropped rows have no vertices. Samples 0 to 6
        // with none dropped would be 7 rows: 2 fronds x 7 x 4 = 56 vertices, or 112 when
        // two-sided.
        const unsigned int uiRows =
            G.m_uiLastFrondSample + 1 - G.m_uiFirstFrondSample - G.m_uiSkippedRowCount;
        const unsigned int uiSides = bTwoSided ? 2u : 1u;
        EXPECT_EQ(uiSides * 2u * uiRows * 4u, cSkin.GetNumVertices());
        // m_uiFrondIndexCount stays the count for one side of one frond, so sides and copies are
        // multiplied in here.
        EXPECT_EQ(uiSides * 2u * G.m_uiFrondIndexCount, cSkin.GetNumIndices());
        // The indices of copies and back sides are shifted ones; this catches a shift that leads
        // past the vertices.
        for (unsigned int uiIndex : Indices(cSkin))
        {
            ASSERT_LT(uiIndex, cSkin.GetNumVertices());
        }
        EXPECT_TRUE(cNode.m_bHasSkin.load());
    }
}
} // namespace
