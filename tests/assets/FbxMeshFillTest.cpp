// Filling mesh levels from FBX scenes: the node-name filter, anchor nodes and their material groups,
// per-node de-duplication in vertex order, texture coordinates and vertex colours by mapping and
// reference mode, scene and geometric transforms, malformed meshes, and agreement with an independent
// importer on the 3D suite's files.

#include "assets/CAssets.h"
#include "assets/CFbxMeshFill.h"
#include "assets/SceneContext.h"

#include "platform/fbx/Fbx.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
// DV_FBX_TEST_DATA has to be a string macro that names the fixture folder without a trailing
// slash, as the separator is added here.
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

// Each test builds a small scene in memory through MeshNode or Triangle, runs both walks with Fill
// and checks what they appended to m_sLod. Tests that go through a table of cases call TearDown
// and SetUp themselves to get a new scene per case. Neither of the two touches m_sLod, so such a
// test also has to assign an empty level, or the triangles of the case before would be counted
// again.
class FbxMeshFill : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops the messages recorded so far, so a test that counts warnings sees those of its own
        // scene only, also when it calls SetUp again for the next case.
        dvtest::SysApp().Clear();
        m_pManager = FbxManager::Create();
        m_pScene = FbxScene::Create(m_pManager, "scene");
    }
    // Destroying the manager destroys the scene and the nodes and meshes created in it. Pointers
    // taken before a TearDown dangle afterwards, while m_sLod holds plain values and stays usable.
    void TearDown() override { m_pManager->Destroy(); }

    // A mesh node under pParent (the root when null) with the points and polygons given.
    FbxNode* MeshNode(const char* pName, const std::vector<FbxVector4>& vPoints, std::vector<int> vCorners,
                      const std::vector<int>& vSizes, FbxNode* pParent = nullptr)
    {
        // vCorners lists the point indices of all polygons one after the other and vSizes says how
        // many belong to each: {0, 1, 2, 3, 0, 1} with {4, 2} is a quad followed by a two-corner
        // polygon.
        FbxNode* pNode = FbxNode::Create(m_pScene, pName);
        FbxMesh* pMesh = FbxMesh::Create(m_pScene, (std::string(pName) + "Mesh").c_str());
        pNode->SetNodeAttribute(pMesh);
        pMesh->InitControlPoints(static_cast<int>(vPoints.size()));
        for (std::size_t i = 0; i < vPoints.size(); ++i)
            pMesh->SetControlPointAt(vPoints[i], static_cast<int>(i));
        // SetPolygons has to accept corners that name no point, because the malformed meshes are
        // built through this helper too and are meant to fail only during the fill. The corners
        // are a by-value parameter, so moving them leaves the caller's list intact.
        EXPECT_TRUE(pMesh->SetPolygons(std::move(vCorners), vSizes));
        (pParent ? pParent : m_pScene->GetRootNode())->AddChild(pNode);
        return pNode;
    }

    // A right triangle with its first corner at (x, 0, 0). Tests give each triangle another x and
    // recognise it in the level by that coordinate.
    FbxNode* Triangle(const char* pName, double x, FbxNode* pParent = nullptr)
    {
        return MeshNode(pName, {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}, {0, 1, 2}, {3}, pParent);
    }

    // Both walks from the root at time 0 without layer or pose, as mesh loading runs them.
    void Fill(const std::string& strFilter = "")
    {
        // The mesh walk runs first, then the anchor walk, both on the same level. Both append, so
        // a second Fill without a reset adds the scene again.
        FbxTime cTime(0);
        FbxAMatrix cIdentity;
        FillMeshDataRecursive(m_pScene->GetRootNode(), cTime, nullptr, cIdentity, nullptr, &m_sLod,
                              strFilter);
        // Only the mesh walk is given the filter; the anchor walk looks at the whole scene. The
        // material groups start out empty on each call, so their numbers begin at 1 again.
        std::map<std::string, int> mapGroups;
        FillMeshAnchorPointsRecursive(m_pScene->GetRootNode(), cTime, cIdentity, nullptr, &m_sLod, mapGroups);
    }

    const OrlVec3& Corner(std::size_t n) const
    {
        // Goes through the index list, so the result does not depend on how the vertices are
        // numbered. Here n counts corners, not triangles: corner 3 is the first corner of the
        // second triangle. It has to be below m_vTriangles.size().
        return m_sLod.m_vVertices[static_cast<std::size_t>(m_sLod.m_vTriangles[n])].m_vecPosition;
    }

    FbxManager* m_pManager = nullptr;
    FbxScene* m_pScene = nullptr;
    // Collects the output of Fill and outlives the scene. Tests may put vertices in beforehand to
    // see that the fill appends behind them.
    SMeshInfo::SLod m_sLod;
};
} // namespace

// A node counts as an anchor by its name, whatever the case of the letters, and only while it has
// no child. With a child it is treated like any other mesh node.
TEST_F(FbxMeshFill, ChildlessAnchorNodesBecomeAnchorsOthersAddTheirMesh)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bChild;
        // Expected triangles, not indices; the checks multiply by 3. In the case with a child the
        // two triangles are the node's own and the child's.
        std::size_t m_nTriangles, m_nAnchors;
    };
    const SCase asCases[] = {
        {"Leaf_Anchor01", false, 0, 1},
        {"LEAF_INSTANCE", false, 0, 1},
        {"Leaf_Anchor01", true, 2, 0},
        {"Leaf", false, 1, 0},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(std::string(s.m_pName) + (s.m_bChild ? " with a child" : ""));
        TearDown();
        SetUp();
        m_sLod = SMeshInfo::SLod();
        FbxNode* pNode = Triangle(s.m_pName, 0);
        if (s.m_bChild)
            Triangle("Child", 5, pNode);
        Fill();
        EXPECT_EQ(m_sLod.m_vTriangles.size(), 3 * s.m_nTriangles);
        EXPECT_EQ(m_sLod.m_v3dAnchors.size(), s.m_nAnchors);
        // Each triangle here has three distinct corners and nodes do not share vertices, so there
        // are as many vertices as indices, and an anchor's own mesh adds none.
        EXPECT_EQ(m_sLod.m_vVertices.size(), 3 * s.m_nTriangles);
    }
}

// The filter "Stem" has to match "STEM" despite its case, and take Twig along as its child. It
// compares whole names: Stemlet only begins with the word and hangs below Bark, so it stays out.
TEST_F(FbxMeshFill, TheFilterSelectsANodeAndEverythingBelowIt)
{
    FbxNode* pGroup = FbxNode::Create(m_pScene, "Group");
    m_pScene->GetRootNode()->AddChild(pGroup);
    FbxNode* pStem = Triangle("STEM", 0, pGroup);
    Triangle("Twig", 10, pStem);
    FbxNode* pSibling = Triangle("Bark", 20, pGroup);
    Triangle("Stemlet", 30, pSibling);
    Fill("Stem");
    // Two triangles, STEM at x = 0 and Twig at x = 10. The assertion stops the test before
    // Corner(3) could read past a shorter list.
    ASSERT_EQ(m_sLod.m_vTriangles.size(), 6u);
    EXPECT_EQ(Corner(0).x, 0.0f);
    EXPECT_EQ(Corner(3).x, 10.0f);
}

TEST_F(FbxMeshFill, EveryMeshAddsItsOwnVerticesAfterThoseAlreadyThere)
{
    // Four vertices and one triangle stand in for an earlier fill. The fourth vertex is used by no
    // triangle, so new indices have to start from the vertex count, 4, and not from the highest
    // index plus one, 3.
    m_sLod.m_vVertices.resize(4);
    m_sLod.m_vTriangles = {0, 1, 2};
    // Two nodes with equal corners: their vertices are not shared.
    Triangle("A", 0);
    Triangle("B", 0);
    Fill();
    ASSERT_EQ(m_sLod.m_vVertices.size(), 10u);
    // Within a mesh the vertices are sorted by position: (0, 0, 0), (0, 1, 0), (1, 0, 0) become 4,
    // 5, 6. The corners come as (0, 0, 0), (1, 0, 0), (0, 1, 0), hence 4, 6, 5, and the same plus
    // 3 for the second node.
    EXPECT_EQ(m_sLod.m_vTriangles, (std::vector<int>{0, 1, 2, 4, 6, 5, 7, 9, 8}));
}

TEST_F(FbxMeshFill, VerticesStandInRecordOrderWhateverThePolygonOrder)
{
    // Corners at x = 2, 0 and -1: the map numbers them -1, 0, 2.
    MeshNode("Mesh", {{2, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0, 1, 2}, {3});
    Fill();
    ASSERT_EQ(m_sLod.m_vVertices.size(), 3u);
    EXPECT_EQ(m_sLod.m_vVertices[0].m_vecPosition.x, -1.0f);
    EXPECT_EQ(m_sLod.m_vVertices[2].m_vecPosition.x, 2.0f);
    EXPECT_EQ(m_sLod.m_vTriangles, (std::vector<int>{2, 1, 0}));
    // No UV sets and no colours: zero coordinates and white.
    for (const SMeshAssetVertex& s : m_sLod.m_vVertices)
    {
        EXPECT_EQ(s.m_vecTexCoords.x, 0.0f);
        EXPECT_EQ(s.m_vecTexCoords2.y, 0.0f);
        EXPECT_EQ(s.m_vecColor.x, 1.0f);
        EXPECT_EQ(s.m_vecColor.z, 1.0f);
    }
}

TEST_F(FbxMeshFill, CornersMergeWhenEverythingButColourAlphaAgrees)
{
    // Two triangles on the same three points; the second set of coordinates and the colours are by
    // corner. Corners 0 and 3 differ in alpha only; corners 1 and 4 in the second set only.
    FbxNode* pNode = MeshNode("Mesh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 2}, {3, 3});
    FbxMesh* pMesh = pNode->GetMesh();
    // The order of creation decides which set is which: the first one ends up in m_vecTexCoords
    // and the second in m_vecTexCoords2.
    FbxLayerElementUV* pFirst = pMesh->CreateElementUV("first");
    pFirst->SetMappingMode(FbxLayerElement::eByControlPoint);
    FbxLayerElementUV* pSecond = pMesh->CreateElementUV("second");
    pSecond->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    FbxLayerElementVertexColor* pColors = pMesh->CreateElementVertexColor();
    pColors->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    for (int i = 0; i < 3; ++i)
        pFirst->GetDirectArray().Add(FbxVector2(i, 0));
    for (int c = 0; c < 6; ++c)
    {
        // Corners 0 to 5 get 0, 1, 2, 0, 9, 2, so corner 4 is the only one that differs from the
        // corner three places before it.
        pSecond->GetDirectArray().Add(FbxVector2(c == 4 ? 9 : c % 3, 0));
        // Blue follows c % 3 and so agrees within each pair of corners on the same point. Alpha is
        // 0 at corner 3 alone, which must not keep it apart from corner 0.
        pColors->GetDirectArray().Add(FbxColor(0.5, 0.25, c % 3, c == 3 ? 0.0 : 1.0));
    }
    Fill();
    // Six corners less the two merged pairs, 0 with 3 and 2 with 5, leave four vertices.
    EXPECT_EQ(m_sLod.m_vVertices.size(), 4u);
    EXPECT_EQ(m_sLod.m_vTriangles[0], m_sLod.m_vTriangles[3]);
    EXPECT_NE(m_sLod.m_vTriangles[1], m_sLod.m_vTriangles[4]);
    EXPECT_EQ(m_sLod.m_vTriangles[2], m_sLod.m_vTriangles[5]);
    const SMeshAssetVertex& s = m_sLod.m_vVertices[static_cast<std::size_t>(m_sLod.m_vTriangles[4])];
    // Corner 4 lies on point 1, which gives 1 in the first set by control point, 9 in the second
    // set by corner, and blue 4 % 3 = 1.
    EXPECT_EQ(s.m_vecTexCoords.x, 1.0f);
    EXPECT_EQ(s.m_vecTexCoords2.x, 9.0f);
    EXPECT_EQ(s.m_vecColor.x, 0.5f);
    EXPECT_EQ(s.m_vecColor.z, 1.0f);
}

// The mapping mode chooses the position to look up, the corner's number or its point, and the
// reference mode says whether that position is used directly or goes through the index array
// first. For corner 0 on point 3, by point and indexed, position 3 maps to 5 - 3 = 2 and gives red
// 12.
TEST_F(FbxMeshFill, ColoursAreLookedUpByMappingAndReference)
{
    struct SCase
    {
        const char* m_pName;
        FbxLayerElement::EMappingMode m_eMapping;
        FbxLayerElement::EReferenceMode m_eReference;
        // Red of the corners 0, 1, 2 of the triangle (3, 1, 0) of a mesh of four points.
        float m_afRed[3];
    };
    // Direct values have red 10 + position; the index array maps position i to 5 - i.
    const SCase asCases[] = {
        {"by corner, direct", FbxLayerElement::eByPolygonVertex, FbxLayerElement::eDirect, {10, 11, 12}},
        {"by corner, index to direct",
         FbxLayerElement::eByPolygonVertex,
         FbxLayerElement::eIndexToDirect,
         {15, 14, 13}},
        {"by point, direct", FbxLayerElement::eByControlPoint, FbxLayerElement::eDirect, {13, 11, 10}},
        {"by point, index to direct",
         FbxLayerElement::eByControlPoint,
         FbxLayerElement::eIndexToDirect,
         {12, 14, 15}},
        {"one for all", FbxLayerElement::eAllSame, FbxLayerElement::eDirect, {10, 10, 10}},
        {"none", FbxLayerElement::eNone, FbxLayerElement::eDirect, {1, 1, 1}},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        TearDown();
        SetUp();
        m_sLod = SMeshInfo::SLod();
        // The corners run through the points as 3, 1, 0, so corner number and point number differ
        // at corners 0 and 2 and a mix-up of the two mappings shows. The four points lie on one
        // line: a triangle without area has to be kept as well.
        FbxNode* pNode = MeshNode("Mesh", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {3, 1, 0}, {3});
        FbxLayerElementVertexColor* pColors = pNode->GetMesh()->CreateElementVertexColor();
        pColors->SetMappingMode(s.m_eMapping);
        pColors->SetReferenceMode(s.m_eReference);
        // Both arrays are filled in all cases, so the direct modes also show that they ignore an
        // index array that is present. With six entries, 5 - i stays within the direct values.
        for (int i = 0; i < 6; ++i)
        {
            pColors->GetDirectArray().Add(FbxColor(10 + i, 0, 0));
            pColors->GetIndexArray().Add(5 - i);
        }
        Fill();
        ASSERT_EQ(m_sLod.m_vTriangles.size(), 3u);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(m_sLod.m_vVertices[static_cast<std::size_t>(m_sLod.m_vTriangles[c])].m_vecColor.x,
                      s.m_afRed[c])
                << "corner " << c;
    }
}

TEST_F(FbxMeshFill, TransformsMovePointsAndTurnNormals)
{
    // The anchor hangs below Leaf, which hangs below the moved and scaled Parent. Leaf has a child
    // but no anchor name, so its mesh is added while the anchor's own triangle is not.
    FbxNode* pParent = FbxNode::Create(m_pScene, "Parent");
    m_pScene->GetRootNode()->AddChild(pParent);
    pParent->LclTranslation.Set(FbxDouble3(10, 0, 0));
    pParent->LclScaling.Set(FbxDouble3(2, 2, 2));
    FbxNode* pNode = Triangle("Leaf", 0, pParent);
    pNode->LclRotation.Set(FbxDouble3(0, 0, 90));
    // A geometric transform applies to the node's own mesh and is not handed down to its children.
    // The anchor below therefore has to stay at z = 0, where an inherited offset would put it at z
    // = 2.
    pNode->SetGeometricTranslation(FbxNode::eSourcePivot, FbxVector4(0, 0, 1));
    FbxLayerElementNormal* pNormals = pNode->GetMesh()->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int i = 0; i < 3; ++i)
        pNormals->GetDirectArray().Add(FbxVector4(1, 0, 0, 0));
    // An anchor below the same node takes the geometric transform as its frame.
    FbxNode* pAnchor = Triangle("Anchor", 0, pNode);
    pAnchor->SetGeometricRotation(FbxNode::eSourcePivot, FbxVector4(90, 0, 0));
    Fill();
    // Point (1, 0, 0): geometric offset to (1, 0, 1), turned to (0, 1, 1), scaled to (0, 2, 2) and moved.
    ASSERT_EQ(m_sLod.m_vVertices.size(), 3u);
    // Vertices are sorted, so the point is searched by its place. Only (1, 0, 0) gets a y of 2;
    // the points (0, 0, 0) and (0, 1, 0) go to (10, 0, 2) and (8, 0, 2).
    const auto it = std::find_if(m_sLod.m_vVertices.begin(), m_sLod.m_vVertices.end(),
                                 [](const SMeshAssetVertex& s) { return s.m_vecPosition.y > 1.5f; });
    ASSERT_NE(it, m_sLod.m_vVertices.end());
    EXPECT_NEAR(it->m_vecPosition.x, 10.0f, 1e-5f);
    EXPECT_NEAR(it->m_vecPosition.y, 2.0f, 1e-5f);
    EXPECT_NEAR(it->m_vecPosition.z, 2.0f, 1e-5f);
    // Normals are turned, not scaled or moved.
    EXPECT_NEAR(it->m_vecNormal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(it->m_vecNormal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(it->m_vecNormal.z, 0.0f, 1e-6f);

    ASSERT_EQ(m_sLod.m_v3dAnchors.size(), 1u);
    const SMeshInfo::S3dAnchor& s = m_sLod.m_v3dAnchors[0];
    EXPECT_EQ(s.m_nIndex, -1);
    EXPECT_NEAR(s.m_vecPosition.x, 10.0f, 1e-5f);
    EXPECT_NEAR(s.m_vecPosition.z, 0.0f, 1e-5f);
    // Frame: the parent's scaling 2 with the node's 90 degrees about z and the anchor's about x, stored
    // as the matrix's rows: x goes to (0, 2, 0), y to (0, 0, 2), z to (2, 0, 0).
    const float afExpected[9] = {0, 2, 0, 0, 0, 2, 2, 0, 0};
    // The third row shows the order of the turns. Turned about x first, z goes to -y, and the turn
    // about z then takes it to x, giving (2, 0, 0). The other way round it would end at (0, -2,
    // 0).
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(s.m_afRotation[k], afExpected[k], 1e-5f) << k;
    // A node without a material belongs to a group too, and being the first one met it gets number
    // 1.
    EXPECT_EQ(s.m_nMaterialOrder, 1);
}

TEST_F(FbxMeshFill, AnchorsAreGroupedByMaterialInTheOrderMet)
{
    // The null entry makes a node without a material. It has to share its group with the material
    // named "$$Default$$".
    const char* apMaterials[] = {"Bark", "Leaf", nullptr, "Bark", "$$Default$$"};
    for (const char* pMaterial : apMaterials)
    {
        FbxNode* pNode = Triangle("instance", 0);
        if (pMaterial)
            pNode->AddMaterial(FbxSurfacePhong::Create(m_pScene, pMaterial));
    }
    // The filter matches nothing, so the five anchors show that they are collected regardless of
    // it.
    Fill("no such node");
    EXPECT_TRUE(m_sLod.m_vVertices.empty());
    ASSERT_EQ(m_sLod.m_v3dAnchors.size(), 5u);
    // Bark opens group 1, Leaf group 2 and the missing material group 3. The second Bark goes back
    // to 1, and "$$Default$$" finds group 3 already there.
    const int anGroups[5] = {1, 2, 3, 1, 3};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_sLod.m_v3dAnchors[i].m_nMaterialOrder, anGroups[i]) << i;
}

// The quad 0, 1, 2, 3 is fanned from its first corner into 0, 1, 2 and 0, 2, 3. The two-corner
// polygon gives no triangle, yet its corners still take up two places in the corner list; without
// stepping over them the last triangle would start with the corners 0 and 1 of the short polygon.
TEST_F(FbxMeshFill, LargerPolygonsAreFannedAndShortOnesAddNothing)
{
    // A quad, a two-corner polygon and a triangle, not triangulated beforehand: every later triangle
    // keeps its own corners.
    MeshNode("Mesh", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
             {0, 1, 2, 3, 0, 1, 4, 5, 6}, {4, 2, 3});
    Fill();
    ASSERT_EQ(m_sLod.m_vTriangles.size(), 9u);
    // Expected x of the nine corners in threes: two triangles of the quad, then the separate one,
    // whose x of 5 and 6 occurs nowhere else in the mesh.
    const float afX[9] = {0, 1, 1, 0, 1, 0, 5, 6, 5};
    const float afY[9] = {0, 0, 1, 0, 1, 1, 0, 0, 1};
    for (std::size_t c = 0; c < 9; ++c)
    {
        EXPECT_EQ(Corner(c).x, afX[c]) << c;
        EXPECT_EQ(Corner(c).y, afY[c]) << c;
    }
}

TEST_F(FbxMeshFill, NotANumberKeepsTheVertexMapOrdered)
{
    // Each < comparison with a NaN is false, so a plain comparison makes NaN equivalent to every
    // number. That breaks the strict weak ordering a sorted map relies on, and lookups could miss
    // keys that were inserted. The fill needs an order that gives NaN a fixed place.
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    // A NaN coordinate spreads to all three through the scene transform: every such corner becomes one
    // vertex, and every corner still finds its vertex.
    MeshNode("Mesh", {{dNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {dNaN, 0, 0}, {1, dNaN, 0}},
             {0, 1, 2, 3, 1, 4, 4, 2, 0}, {3, 3, 3});
    Fill();
    // Nine corners on five points give three vertices: (0, 1, 0), (1, 0, 0) and one for the points
    // 0, 3 and 4, which all turn into NaN.
    ASSERT_EQ(m_sLod.m_vVertices.size(), 3u);
    ASSERT_EQ(m_sLod.m_vTriangles.size(), 9u);
    EXPECT_TRUE(std::isnan(m_sLod.m_vVertices[2].m_vecPosition.x)) << "NaN orders last";
    // These are the places in the corner list that name point 0, 3 or 4.
    for (std::size_t c : {0u, 3u, 5u, 6u, 8u})
        EXPECT_EQ(m_sLod.m_vTriangles[c], 2) << c;
    EXPECT_EQ(m_sLod.m_vTriangles[1], 1);
    EXPECT_EQ(m_sLod.m_vTriangles[2], 0);
}

TEST_F(FbxMeshFill, SignedZerosAndNaNsMergeAndTheFirstCornerGivesTheVertex)
{
    // Three triangles on the points (0, 0, 0), (1, 0, 0) and (0, 1, 0), first coordinates by corner:
    // -0 and +0 are one value, and so are NaNs of any sign and payload, which order after numbers.
    const double dNaN = std::nan("1"), dOtherNaN = -std::nan("2");
    MeshNode("Mesh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 2, 0, 1, 2}, {3, 3, 3});
    FbxLayerElementUV* pUV = m_pScene->GetRootNode()->GetChild(0)->GetMesh()->CreateElementUV("map");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    const double adU[9] = {-0.0, 1, dNaN, 0.0, 1, dOtherNaN, -0.0, 2, dNaN};
    // Corner 0 has (-0, +0) and corner 3 has (+0, -0). They merge, and the bit checks below can
    // tell which of the two the vertex was taken from.
    const double adV[9] = {0, 0, 0, -0.0, 0, 0, 0, 0, 1};
    for (int c = 0; c < 9; ++c)
        pUV->GetDirectArray().Add(FbxVector2(adU[c], adV[c]));
    Fill();
    // Keys in order: (0, 0, 0 | 0, 0), (0, 1, 0 | NaN, 0), (0, 1, 0 | NaN, 1), (1, 0, 0 | 1, 0),
    // (1, 0, 0 | 2, 0).
    ASSERT_EQ(m_sLod.m_vVertices.size(), 5u);
    // Corners 0, 3 and 6 share the zero key, 1 and 4 the key with u = 1, and 2 and 5 the NaN key.
    // Corners 7 and 8 differ from these by u = 2 and v = 1 and get the vertices 4 and 2.
    EXPECT_EQ(m_sLod.m_vTriangles, (std::vector<int>{0, 3, 1, 0, 3, 1, 0, 4, 2}));
    // Float comparison is no use here: it calls -0 and +0 equal and a NaN unequal to itself. The
    // copied bit pattern separates the zeros and lets a NaN be compared.
    auto bits = [](float f)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof(u));
        return u;
    };
    // Each vertex holds the values of the first corner of its kind, bit for bit.
    EXPECT_EQ(bits(m_sLod.m_vVertices[0].m_vecTexCoords.x), bits(-0.0f));
    EXPECT_EQ(bits(m_sLod.m_vVertices[0].m_vecTexCoords.y), bits(0.0f));
    // The expected bits are those of corner 2. Corner 5 merged into the same vertex but carries
    // the other NaN.
    EXPECT_EQ(bits(m_sLod.m_vVertices[1].m_vecTexCoords.x), bits(static_cast<float>(dNaN)));
    EXPECT_TRUE(std::isnan(m_sLod.m_vVertices[2].m_vecTexCoords.x));
    EXPECT_EQ(m_sLod.m_vVertices[2].m_vecTexCoords.y, 1.0f);
    EXPECT_EQ(m_sLod.m_vVertices[4].m_vecTexCoords.x, 2.0f);
}

TEST_F(FbxMeshFill, MeshesNamingMissingValuesAreSkippedWithAWarning)
{
    struct SCase
    {
        const char* m_pName;
        std::vector<int> m_vCorners;
        // The number of colours given by corner. With 0 the mesh gets no colour element at all;
        // with 2, corners 0 and 1 have a colour and corner 2 asks for one that does not exist.
        int m_nColors;
    };
    const SCase asCases[] = {
        {"a corner beyond the points", {0, 1, 7}, 0},
        {"a negative corner", {0, -2, 1}, 0},
        {"a colour beyond the colours", {0, 1, 2}, 2},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        TearDown();
        SetUp();
        m_sLod = SMeshInfo::SLod();
        FbxNode* pBad = MeshNode("Bad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, s.m_vCorners, {3});
        if (s.m_nColors > 0)
        {
            FbxLayerElementVertexColor* pColors = pBad->GetMesh()->CreateElementVertexColor();
            pColors->SetMappingMode(FbxLayerElement::eByPolygonVertex);
            for (int i = 0; i < s.m_nColors; ++i)
                pColors->GetDirectArray().Add(FbxColor(1, 0, 0));
        }
        // Comes after Bad in the scene, so it also shows that the walk goes on after a mesh was
        // skipped.
        Triangle("Good", 3);
        Fill();
        // Three indices, the first of them at x = 3, mean that Bad left no part of itself behind,
        // not even the corners that came before the wrong one.
        EXPECT_EQ(m_sLod.m_vTriangles.size(), 3u);
        EXPECT_EQ(Corner(0).x, 3.0f);
        // One message per mesh, naming the node in brackets, and not one per wrong corner.
        EXPECT_EQ(dvtest::SysApp().Count("[Bad]"), 1);
    }
}

TEST_F(FbxMeshFill, BlendShapesWithoutAWeightCurveTakeTheirStoredWeight)
{
    // A target 5 above the triangle: the stored weight of 0 keeps the points, 40 lifts them by 2.
    for (const double dStored : {0.0, 40.0})
    {
        SCOPED_TRACE(dStored);
        TearDown();
        SetUp();
        FbxNode* pNode = Triangle("Morph", 0);
        FbxMesh* pMesh = pNode->GetMesh();
        FbxBlendShape* pBlend = FbxBlendShape::Create(m_pScene, "blend");
        FbxBlendShapeChannel* pChannel = FbxBlendShapeChannel::Create(m_pScene, "channel");
        FbxShape* pShape = FbxShape::Create(m_pScene, "target");
        pShape->InitControlPoints(3);
        // A target shape holds full positions and not offsets, so the lift is added to the mesh's
        // own points.
        for (int i = 0; i < 3; ++i)
            pShape->SetControlPointAt(pMesh->GetControlPointAt(i) + FbxVector4(0, 0, 5, 0), i);
        // Without a second argument the target is reached in full at a weight of 100, so a stored
        // 40 moves the points by 40 / 100 * 5 = 2.
        pChannel->AddTargetShape(pShape);
        pChannel->DeformPercent.Set(dStored);
        pBlend->AddBlendShapeChannel(pChannel);
        pMesh->AddDeformer(pBlend);
        m_sLod = SMeshInfo::SLod();
        // Fill passes no animation layer, so there is no curve to be found and the channel's
        // stored weight decides.
        Fill();
        ASSERT_EQ(m_sLod.m_vVertices.size(), 3u);
        for (const SMeshAssetVertex& s : m_sLod.m_vVertices)
            EXPECT_FLOAT_EQ(s.m_vecPosition.z, static_cast<float>(dStored * 0.05));
    }
}

namespace
{
// One polygon with its corners in order. m_vUVs either runs parallel to m_vPoints or is empty when
// the mesh has no texture coordinates.
struct STheirFace
{
    std::vector<FbxVector4> m_vPoints;
    std::vector<FbxVector2> m_vUVs;
};

// Every face of every mesh of theirs in scene space, turned into the Z-up axes.
void CollectTheirFaces(const aiScene& rScene, const aiNode& rNode, const FbxAMatrix& cParent,
                       std::vector<STheirFace>& rFaces)
{
    FbxAMatrix cLocal;
    // Assimp keeps the translation in the fourth column and FbxAMatrix keeps it in the fourth row,
    // so row and column change places in the copy.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            cLocal.Set(c, r, rNode.mTransformation[r][c]);
    }
    // The parent stands on the left, so a point goes through the node's own transform first. The
    // matrix passed in for the root thus acts last and turns the whole scene.
    const FbxAMatrix cGlobal = cParent * cLocal;
    for (unsigned m = 0; m < rNode.mNumMeshes; ++m)
    {
        const aiMesh& rMesh = *rScene.mMeshes[rNode.mMeshes[m]];
        for (unsigned f = 0; f < rMesh.mNumFaces; ++f)
        {
            STheirFace sFace;
            for (unsigned k = 0; k < rMesh.mFaces[f].mNumIndices; ++k)
            {
                const unsigned i = rMesh.mFaces[f].mIndices[k];
                const aiVector3D& v = rMesh.mVertices[i];
                sFace.m_vPoints.push_back(cGlobal.MultT(FbxVector4(v.x, v.y, v.z)));
                if (rMesh.mTextureCoords[0])
                    sFace.m_vUVs.emplace_back(rMesh.mTextureCoords[0][i].x, rMesh.mTextureCoords[0][i].y);
            }
            rFaces.push_back(sFace);
        }
    }
    for (unsigned i = 0; i < rNode.mNumChildren; ++i)
        CollectTheirFaces(rScene, *rNode.mChildren[i], cGlobal, rFaces);
}

// The corner of the face at that position, or -1.
int FindCorner(const STheirFace& sFace, const OrlVec3& v)
{
    // Compares positions with an absolute tolerance of 1e-4 and returns the first corner that
    // fits, as the two importers round differently.
    for (std::size_t k = 0; k < sFace.m_vPoints.size(); ++k)
    {
        const FbxVector4& p = sFace.m_vPoints[k];
        if (std::fabs(p[0] - v.x) < 1e-4 && std::fabs(p[1] - v.y) < 1e-4 && std::fabs(p[2] - v.z) < 1e-4)
            return static_cast<int>(k);
    }
    return -1;
}
} // namespace

TEST_F(FbxMeshFill, SuiteMeshesAgreeWithAnIndependentImporter)
{
    for (const std::string strName : {"blender_cube.fbx", "blender_hierarchy.fbx"})
    {
        SCOPED_TRACE(strName);
        SceneContext cContext(FixturePath(strName).c_str(), 720, 486, false);
        ASSERT_TRUE(cContext.LoadFile());
        SMeshInfo::SLod sLod;
        // No node name follows the file name, so the whole scene is filled and can be compared
        // with all of their faces.
        sLod.m_strFilename = FixturePath(strName);
        cContext.FillMeshData(&sLod);

        Assimp::Importer cImporter;
        // Makes their importer fold pivots into the node's own matrix instead of adding a chain of
        // helper nodes.
        cImporter.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        // Without post-processing flags their faces stay polygons as stored in the file and are
        // not split into triangles.
        const aiScene* pTheirs = cImporter.ReadFile(FixturePath(strName), 0);
        ASSERT_NE(pTheirs, nullptr) << cImporter.GetErrorString();
        std::vector<STheirFace> vFaces;
        // Their file is Y up; ours came in Z up.
        CollectTheirFaces(*pTheirs, *pTheirs->mRootNode,
                          FbxAMatrix(FbxVector4(0, 0, 0), FbxVector4(90, 0, 0), FbxVector4(1, 1, 1)), vFaces);

        // A polygon of n corners makes n - 2 triangles, so a quad counts as 2. Equal totals
        // together with the search below rule out triangles that were left out.
        std::size_t nTheirTriangles = 0;
        for (const STheirFace& s : vFaces)
            nTheirTriangles += s.m_vPoints.size() - 2;
        ASSERT_EQ(sLod.m_vTriangles.size(), 3 * nTheirTriangles);
        // Each of our triangles lies on one face of theirs, with the same texture coordinates.
        for (std::size_t t = 0; t < sLod.m_vTriangles.size(); t += 3)
        {
            bool bFound = false;
            for (const STheirFace& sFace : vFaces)
            {
                // The place of each of our corners in their face, or -1. The places may come in
                // any order, since the face is not split and only has to contain all three
                // corners.
                int aiCorners[3];
                for (int k = 0; k < 3; ++k)
                    aiCorners[k] = FindCorner(
                        sFace,
                        sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[t + k])].m_vecPosition);
                if (aiCorners[0] < 0 || aiCorners[1] < 0 || aiCorners[2] < 0)
                    continue;
                bFound = true;
                // Faces without texture coordinates skip this loop; their positions have been
                // compared all the same.
                for (int k = 0; k < 3 && !sFace.m_vUVs.empty(); ++k)
                {
                    const SMeshAssetVertex& s =
                        sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[t + k])];
                    EXPECT_NEAR(s.m_vecTexCoords.x, sFace.m_vUVs[static_cast<std::size_t>(aiCorners[k])][0],
                                1e-5);
                    EXPECT_NEAR(s.m_vecTexCoords.y, sFace.m_vUVs[static_cast<std::size_t>(aiCorners[k])][1],
                                1e-5);
                }
                break;
            }
            EXPECT_TRUE(bFound) << "triangle " << t / 3;
        }
    }
}

TEST_F(FbxMeshFill, MeshAssetsLoadTheSceneTheirFileNames)
{
    dvtest::TempDir cDir;
    // A quad, so that the counts tell it from Leaf: 6 indices for Stem alone, 9 if the part after
    // '#' were ignored. That part is written "stem" below and has to match despite the case.
    FbxNode* pStem = MeshNode("Stem", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 1, 2, 3}, {4});
    pStem->LclTranslation.Set(FbxDouble3(0, 0, 1));
    Triangle("Leaf", 5);
    m_pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaZUp);
    // Another extension than the known mesh formats: the file is read as a scene by its content.
    const std::string strPath = cDir.WriteFile("scene.model", FbxExporter::ExportToMemory(*m_pScene, 7400));

    CAssets cAssets;
    cAssets.MakeNewMesh("Stem", 1);
    CAssets::SMesh& sMesh = cAssets.Meshes()[0];
    sMesh.m_vLods[0].m_strFilename = strPath + "#stem";
    ASSERT_TRUE(cAssets.LoadMeshSingle(&sMesh.m_vLods[0]));
    EXPECT_EQ(sMesh.m_vLods[0].m_vTriangles.size(), 6u);
    // Loads into the level that LoadMeshSingle has just filled. The counts must still be those of
    // one load, 6 and not 12.
    ASSERT_TRUE(cAssets.LoadMesh(&sMesh, 0));
    const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    EXPECT_EQ(sLod.m_vTriangles.size(), 6u);
    // The two triangles of the quad share the corners on their common edge, so four vertices serve
    // six indices.
    EXPECT_EQ(sLod.m_vVertices.size(), 4u);
}

TEST_F(FbxMeshFill, OneThreadAndManyGiveTheSameLevel)
{
    // A wavy grid of pentagons, some concave, with coordinates and colours by corner.
    const int nSide = 60;
    std::vector<FbxVector4> vPoints;
    std::vector<int> vCorners, vSizes;
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            // The cells are 3 apart and the pentagons 2 wide, so neighbours do not touch. The
            // heights take five values from 0 to 0.4.
            const double dx = x * 3.0, dy = y * 3.0, dz = 0.1 * ((x * 7 + y * 3) % 5);
            // The fourth corner (1, dDent) lies below the edge line y = 2 and forms a notch. With
            // 1.5 a plain fan from the first corner still fits. With 0.2 the corner falls below
            // the diagonal from (0, 0) to (2, 2) and a fan would turn one triangle over, so the
            // triangulation has to choose other cuts.
            const double dDent = (x + y) % 2 == 0 ? 1.5 : 0.2;
            for (const auto& p : {std::pair{0.0, 0.0}, std::pair{2.0, 0.0}, std::pair{2.0, 2.0},
                                  std::pair{1.0, dDent}, std::pair{0.0, 2.0}})
            {
                // The index is read before the point is added, so each corner names the point that
                // follows. No two corners share a point.
                vCorners.push_back(static_cast<int>(vPoints.size()));
                vPoints.emplace_back(dx + p.first, dy + p.second, dz);
            }
            vSizes.push_back(5);
        }
    }
    // Each fill triangulates and fills a fresh scene on that many threads.
    auto fill = [&](int nThreads)
    {
        TearDown();
        SetUp();
        FbxNode* pNode = MeshNode("Grid", vPoints, vCorners, vSizes);
        FbxMesh* pMesh = pNode->GetMesh();
        FbxLayerElementUV* pUV = pMesh->CreateElementUV("map");
        pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
        FbxLayerElementVertexColor* pColors = pMesh->CreateElementVertexColor();
        pColors->SetMappingMode(FbxLayerElement::eByPolygonVertex);
        for (std::size_t c = 0; c < vCorners.size(); ++c)
        {
            pUV->GetDirectArray().Add(FbxVector2(vPoints[c][0] / 200, vPoints[c][1] / 200));
            pColors->GetDirectArray().Add(FbxColor((c % 3) / 2.0, 0.5, 1.0));
        }
        // The thread count is a setting of the whole process, so it is put back after the fill and
        // later tests run as before.
        const int nBefore = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which this lambda cannot
        // do, and it would also leave the thread count changed.
        EXPECT_TRUE(FbxGeometryConverter(m_pManager).Triangulate(m_pScene, true));
        m_sLod = SMeshInfo::SLod();
        Fill();
        omp_set_num_threads(nBefore);
        // Returns a copy, so the first result survives when the second fill replaces m_sLod.
        return m_sLod;
    };
    const SMeshInfo::SLod sOne = fill(1);
    const SMeshInfo::SLod sMany = fill(16);
    // 3 corners times 3 triangles per pentagon times 3600 pentagons is 32400. A fixed number also
    // keeps two empty levels from passing as equal.
    ASSERT_EQ(sOne.m_vTriangles.size(), 3u * 3u * nSide * nSide);
    EXPECT_EQ(sOne.m_vTriangles, sMany.m_vTriangles);
    ASSERT_EQ(sOne.m_vVertices.size(), sMany.m_vVertices.size());
    // Compares bytes, which is stricter than comparing floats: a zero of the other sign or a last
    // digit rounded differently would fail. The size check before it keeps the comparison within
    // both arrays.
    EXPECT_EQ(std::memcmp(sOne.m_vVertices.data(), sMany.m_vVertices.data(),
                          sOne.m_vVertices.size() * sizeof(SMeshAssetVertex)),
              0);
}
