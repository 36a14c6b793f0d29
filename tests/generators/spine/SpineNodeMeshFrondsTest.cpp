/*
 * Builds a small flat frond and a five-vertex mesh by hand, then checks how a spine node lays the
 * mesh over the frond. The fixture prepares the node, its single level and the mesh asset; Build
 * then runs the node's own steps in order, and the tests read the resulting skins of the main
 * part. The mesh asset lives in the model of the fixture's tree, so a test that spoils it must do
 * so after MeshFrondNode and before Build. Refused meshes are told from accepted ones by which of
 * the two skins, guide rows or mesh, is left holding vertices.
 */
#include "generators/spine/CSpineNode.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

constexpr int c_nMesh = 41;
constexpr float c_fTolerance = 1e-4f;

class SpineMeshFronds : public SpineFixture
{
protected:
    // A frond of 5 rows of 5 vertices along the Z axis from 0 to 4, its rows across Y, and a mesh asset
    // of one level: a quad 2 wide and 2 high with its centre vertex, its source box (-1, 0) to (1, 2).
    CSpineNode& MeshFrondNode()
    {
        CSpineNode& cNode = AddSpine();
        // Roll, flip, height and displacement are neutral, so the expected coordinates follow from
        // the straight spine, the width and the node's size alone.
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_FROND_SHAPE, 4);
        Set(cNode, CSpineNode::REC_SEGMENTS_MULTIPLIER, 1.0f);
        Set(cNode, CSpineNode::REC_FROND_ROLL, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_FLIP, 0);
        Set(cNode, CSpineNode::REC_FROND_HEIGHT, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_LOCK_ASPECT, false);
        Set(cNode, CSpineNode::REC_DISPLACEMENT_FROND_AMOUNT, 0.0f);
        Set(cNode, CSpineNode::REC_FROND_WIDTH, 1.0f);
        Set(cNode, CSpineNode::REC_FROND_MAPPING,
            static_cast<int>(CSpineNode::FROND_MAPPING_CENTERED_SURFACE));
        Set(cNode, CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS, false);
        Set(cNode, CSpineNode::REC_FROND_MESH_Z_SCALE, 0.0f);
        Set(cNode, CSpineNode::REC_LOD_FROND_MESH_INDEX, 0.0f);
        cNode.m_uiSeedId = 1;
        CSpineNode::SLod& sLod = Fill(cNode, Straight(5));
        CSpineNode::SGeometry& G = *sLod.m_apGeometry[CSpineNode::PART_MAIN];
        // Build starts at the guide rows, so the frond's range has to be filled in by hand:
        // samples 0 to 4, one unit apart, give the length of 4.
        G.m_uiFirstFrondSample = 0;
        G.m_uiLastFrondSample = 4;
        G.m_fFrondLength = 4.0f;
        G.m_fFrondRangeLength = 4.0f;
        G.m_uiFrondCount = 1;

        CAssets& cAssets = *m_cTree.Model().GetAssets();
        cAssets.AddMeshAsset("Frond mesh", c_nMesh);
        SMeshInfo* pMesh = cAssets.FindMesh(c_nMesh);
        pMesh->m_vLods.resize(1);
        SMeshInfo::SLod& sLevel = pMesh->m_vLods[0];
        // The corners run round from the lower left and the centre comes last, so vertex 0 is a
        // start corner, vertices 2 and 3 are end corners and vertex 4 is the centre. The tests
        // rely on these indices.
        for (const OrlVec2& v : {OrlVec2(-1.0f, 0.0f), OrlVec2(1.0f, 0.0f), OrlVec2(1.0f, 2.0f),
                                 OrlVec2(-1.0f, 2.0f), OrlVec2(0.0f, 1.0f)})
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(v.x, v.y, 0.0f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            // Maps the source box to 0 to 1 both ways: the centre (0, 1) gets (0.5, 0.5).
            sVertex.m_vecTexCoords = OrlVec2((v.x + 1.0f) * 0.5f, v.y * 0.5f);
            sLevel.m_vVertices.push_back(sVertex);
        }
        // Four triangles meet at the centre vertex, which gives the 12 indices the tests count.
        sLevel.m_vTriangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        sLevel.m_vDistanceScales.assign(5, 1.0f);
        sLevel.m_cExtents = OrlBox3(OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 2.0f, 0.0f));
        sLevel.m_cOrigExtents = sLevel.m_cExtents;
        sLevel.m_fOrigScale = 1.0f;
        sLevel.m_bValid = true;
        cNode.m_cAltOffsetValue = c_nMesh;
        return cNode;
    }

    // Needs a node that Fill has given a level, as front() on an empty list is undefined.
    static CSpineNode::SGeometry& Main(CSpineNode& cNode) { return *cNode.m_vLods.front()->m_apGeometry[0]; }

    // The guide rows, normals and triangles, then the mesh.
    static void Build(CSpineNode& cNode)
    {
        CSpineNode::SLod& sLod = *cNode.m_vLods.front();
        // The order matters: normals and triangles are worked out on the guide rows, and an
        // accepted mesh empties those rows, so the replacement comes last.
        cNode.ComputeFrondGuides(sLod, 0.0f, 0.0f, CSpineNode::PART_MAIN);
        cNode.ComputeFrondNormals(sLod, CSpineNode::PART_MAIN);
        cNode.ComputeFrondTriangles(sLod, CSpineNode::PART_MAIN);
        cNode.ReplaceFrondGeometryWithMesh(c_nMesh, sLod, 0.0f, CSpineNode::PART_MAIN);
    }

    // Only valid after MeshFrondNode has added the asset, since the found pointer is used
    // unchecked.
    SMeshInfo::SLod& Level() { return m_cTree.Model().GetAssets()->FindMesh(c_nMesh)->m_vLods[0]; }
};

TEST_F(SpineMeshFronds, TheMeshRunsAlongTheFrondFromItsStartToItsEndAndCentresAcrossIt)
{
    CSpineNode& cNode = MeshFrondNode();
    Build(cNode);
    CSpineNode::SGeometry& G = Main(cNode);
    ASSERT_NE(nullptr, G.m_pFrondMeshSkin);
    const CSkin& cMesh = *G.m_pFrondMeshSkin;
    ASSERT_EQ(5u, cMesh.GetNumVertices());
    ASSERT_EQ(12u, cMesh.GetNumIndices());
    EXPECT_EQ(c_nMesh, cNode.m_nFrondMeshId);
    // The guide rows give way to the mesh.
    ASSERT_NE(nullptr, G.m_pFrondSkin);
    EXPECT_EQ(0u, G.m_pFrondSkin->GetNumVertices());
    const CSkinVertex* v = cMesh.GetVertices();
    // Vertices 0, 2 and 4 stand at heights 0, 2 and 1 in a box 2 high, so on a frond of length 4
    // they land at 0, 4 and 2.
    EXPECT_NEAR(0.0f, v[0].m_vecPosition.z, c_fTolerance);
    EXPECT_NEAR(4.0f, v[2].m_vecPosition.z, c_fTolerance);
    EXPECT_NEAR(2.0f, v[4].m_vecPosition.z, c_fTolerance);
    // The mesh's X origin lies on the spine; its sides reach the frond's edges.
    EXPECT_NEAR(0.0f, v[4].m_vecPosition.x, c_fTolerance);
    EXPECT_NEAR(0.0f, v[4].m_vecPosition.y, c_fTolerance);
    const float fHalf = 0.5f * cNode.GetEffectiveSizeScalar();
    EXPECT_NEAR(2.0f * fHalf, v[0].m_vecPosition.DistanceTo(v[1].m_vecPosition), c_fTolerance);
    EXPECT_FLOAT_EQ(0.5f, v[4].m_fU);
    // There is one percent for each mesh vertex: vertex 0 lies at the frond's start and vertex 3
    // at its end.
    ASSERT_EQ(5u, G.m_vMeshPercents.size());
    EXPECT_NEAR(0.0f, G.m_vMeshPercents[0], c_fTolerance);
    EXPECT_NEAR(1.0f, G.m_vMeshPercents[3], c_fTolerance);
    for (unsigned int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(1.0f, v[i].m_vecNormal.Length(), c_fTolerance) << i;
    }
}

TEST_F(SpineMeshFronds, AShapeFlipMirrorsTheMeshOnEvenSeedsWithItsFacesReversed)
{
    CSpineNode& cPlain = MeshFrondNode();
    Build(cPlain);
    // The indices and the corner are copied before further nodes are made, so the later builds are
    // compared with fixed values.
    const std::vector<unsigned int> vPlain(Main(cPlain).m_pFrondMeshSkin->GetIndices(),
                                           Main(cPlain).m_pFrondMeshSkin->GetIndices() + 12);
    const OrlVec3 vecPlain = Main(cPlain).m_pFrondMeshSkin->GetVertices()[0].m_vecPosition;
    for (unsigned int uiSeed : {2u, 3u})
    {
        CSpineNode& cNode = MeshFrondNode();
        Set(cNode, CSpineNode::REC_FROND_FLIP, 2);
        cNode.m_uiSeedId = uiSeed;
        Build(cNode);
        const CSkin& cMesh = *Main(cNode).m_pFrondMeshSkin;
        const bool bMirrored = uiSeed % 2u == 0u;
        // Swapping the second and third index of a triangle reverses its winding: 0, 1, 4 becomes
        // 0, 4, 1. For the odd seed the same comparison has to be false.
        EXPECT_EQ(bMirrored, cMesh.GetIndices()[1] == vPlain[2] && cMesh.GetIndices()[2] == vPlain[1])
            << uiSeed;
        const OrlVec3 vecCorner = cMesh.GetVertices()[0].m_vecPosition;
        // The rows run across Y, so mirroring shows as a changed sign of Y.
        EXPECT_NEAR(bMirrored ? -vecPlain.y : vecPlain.y, vecCorner.y, c_fTolerance) << uiSeed;
    }
}

TEST_F(SpineMeshFronds, BadMeshesAndUnusableLevelsAreRefusedWithoutHarm)
{
    // Indices naming vertices the level does not have: the guide rows stay.
    {
        CSpineNode& cNode = MeshFrondNode();
        Level().m_vTriangles = {0, 1, 9};
        // Clearing the log first makes message 0 the one from this build.
        dvtest::SysApp().Clear();
        Build(cNode);
        EXPECT_EQ(nullptr, Main(cNode).m_pFrondMeshSkin);
        EXPECT_EQ(25u, Main(cNode).m_pFrondSkin->GetNumVertices());
        ASSERT_FALSE(dvtest::SysApp().Messages().empty());
        EXPECT_NE(std::string::npos, dvtest::SysApp().Messages()[0].find("names vertices it does not have"));
    }
    // A flat mesh: a warning, and finite positions on the frond.
    {
        CSpineNode& cNode = MeshFrondNode();
        for (SMeshAssetVertex& sVertex : Level().m_vVertices)
        {
            sVertex.m_vecPosition.y = 1.0f;
        }
        // The box is flattened with the vertices, leaving a height of 0 to place them by.
        Level().m_cOrigExtents = OrlBox3(OrlVec3(-1.0f, 1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.0f));
        dvtest::SysApp().Clear();
        Build(cNode);
        ASSERT_NE(nullptr, Main(cNode).m_pFrondMeshSkin);
        const CSkin& cMesh = *Main(cNode).m_pFrondMeshSkin;
        for (unsigned int i = 0; i < cMesh.GetNumVertices(); ++i)
        {
            EXPECT_TRUE(std::isfinite(cMesh.GetVertices()[i].m_vecPosition.z)) << i;
        }
        EXPECT_FALSE(dvtest::SysApp().Messages().empty());
    }
    // A level value above 1 leaves the part without frond geometry.
    {
        CSpineNode& cNode = MeshFrondNode();
        Set(cNode, CSpineNode::REC_LOD_FROND_MESH_INDEX, -1.0f);
        if (cNode.RecordProfile(CSpineNode::REC_LOD_FROND_MESH_INDEX, 0.0f) > 0.0f)
        {
            Build(cNode);
            // The reverse of a refusal: here the guide skin is gone and the mesh skin exists but
            // is empty.
            EXPECT_EQ(nullptr, Main(cNode).m_pFrondSkin);
            ASSERT_NE(nullptr, Main(cNode).m_pFrondMeshSkin);
            EXPECT_EQ(0u, Main(cNode).m_pFrondMeshSkin->GetNumVertices());
        }
    }
    // A mesh the library does not have: the guide rows stay and no mesh skin is left.
    {
        CSpineNode& cNode = MeshFrondNode();
        CSpineNode::SLod& sLod = *cNode.m_vLods.front();
        cNode.ComputeFrondGuides(sLod, 0.0f, 0.0f, CSpineNode::PART_MAIN);
        // A leftover skin is planted so that the null check below proves the refused call removes
        // it.
        Main(cNode).m_pFrondMeshSkin = std::make_unique<CSkin>();
        cNode.ReplaceFrondGeometryWithMesh(c_nMesh + 1, sLod, 0.0f, CSpineNode::PART_MAIN);
        EXPECT_EQ(nullptr, Main(cNode).m_pFrondMeshSkin);
        EXPECT_EQ(25u, Main(cNode).m_pFrondSkin->GetNumVertices());
    }
}
} // namespace
