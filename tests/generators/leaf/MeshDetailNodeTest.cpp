// The mesh detail: its frame (projection and rotations, the pitch of a flat mesh), its size, its
// attachment by each style (offset, sinking with its failures, blending, the values taken from the
// surface, strips, wrapping), its substitutes, levels and records.
#include "generators/leaf/CMeshDetailNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"

#include "geometry/CSkinVertex.h"

#include "tests/generators/kind/SurfaceMeshFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using M = CMeshDetailNode;
using dvtest::ExpectNear;

class MeshDetailNode : public dvtest::TSurfaceFixture<CMeshDetailNode>
{
protected:
    // A detail of the given levels with a material of its own and the attach style, frame computed.
    CMeshDetailNode& Framed(const std::vector<SMeshInfo::SLod>& vLevels, int nStyle, float fScale = 1.0f)
    {
        CMeshDetailNode& cDetail = AddOnSurface();
        Set(cDetail, M::REC_ATTACH_STYLE, nStyle);
        Assign(cDetail, 5, dvtest::AddMesh(Model(), vLevels, fScale));
        cDetail.ComputeFrame();
        return cDetail;
    }
    CMeshDetailNode& Computed(const std::vector<SMeshInfo::SLod>& vLevels, int nStyle)
    {
        CMeshDetailNode& cDetail = Framed(vLevels, nStyle);
        cDetail.ComputeSkin();
        return cDetail;
    }
    static const CSkinVertex& Vertex(CMeshDetailNode& cDetail, unsigned int i)
    {
        return cDetail.GetEditSkin(0, 0)->GetVertices()[i];
    }
};

// The box without its bottom face (y = -0.5 in its own frame): the bottom square's edges are open.
SMeshInfo::SLod CupLevel()
{
    SMeshInfo::SLod sLevel = dvtest::CubeLevel();
    sLevel.m_vTriangles.erase(sLevel.m_vTriangles.begin() + 12, sLevel.m_vTriangles.begin() + 18);
    return sLevel;
}

// A strip in its own XZ plane (height y = 0 everywhere), deep in z, its normals +Y.
SMeshInfo::SLod StripLevel()
{
    SMeshInfo::SLod sLevel;
    const OrlVec3 avecCorners[4] = {
        {-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
    for (const OrlVec3& vecCorner : avecCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecCorner;
        sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sLevel.m_vVertices.push_back(sVertex);
        sLevel.m_cExtents.ExpandAround(vecCorner);
    }
    sLevel.m_vTriangles = {0, 2, 1, 0, 3, 2};
    return sLevel;
}
} // namespace

TEST_F(MeshDetailNode, RotationXOfAQuarterTurnsAFlatMeshByNothingAndADeepOneByNinetyDegrees)
{
    for (float fDepth : {0.0f, 0.3f})
    {
        CMeshDetailNode& cDetail = AddOnSurface();
        Set(cDetail, M::REC_ROTATION_X, 0.25f);
        Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::SquareLevel(fDepth)}));
        cDetail.ComputeFrame();
        ASSERT_TRUE(cDetail.m_bValidPosition.load());
        // Projected onto the square along +Y.
        ExpectNear(cDetail.m_vecUnprojectedPos, OrlVec3(0.0f, 0.0f, -1.0f));
        ExpectNear(cDetail.m_vecStartPosition, OrlVec3(0.0f, 0.0f, 0.0f));
        OrlMatrix3 matExpected = dvtest::UpFrame();
        matExpected.RotateX(fDepth == 0.0f ? 0.0f : 90.0f);
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_NEAR(cDetail.m_matStartOrientation[i], matExpected[i], 1e-5f) << fDepth << " " << i;
        }
    }
}

TEST_F(MeshDetailNode, TheSizeTakesAPartOfTheBranchRadius)
{
    m_pParent->m_bBranch = true;
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_SCALE_PARENT, 0.5f);
    Set(cDetail, M::REC_ATTACH_STYLE, static_cast<int>(M::ATTACH_NONE));
    cDetail.m_fRadiusLimit = 0.2f;
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::SquareLevel()}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    EXPECT_NEAR(cDetail.GetSize(), 1.1f, 1e-6f);
}

TEST_F(MeshDetailNode, WithoutAttachmentTheOffsetLiftsTheMeshAlongY)
{
    // Offset 0.1 at size 2: every vertex 0.2 along the node's +Y axis (+Z here) from its laid-out place.
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_ATTACH_STYLE, static_cast<int>(M::ATTACH_NONE));
    Set(cDetail, M::REC_ATTACH_OFFSET, 0.1f);
    Set(cDetail, M::REC_SCALE_ABSOLUTE, 2.0f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::SquareLevel(0.3f)}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    const OrlMatrix3& F = cDetail.m_matStartOrientation;
    const SMeshAssetVertex sSource = dvtest::SquareLevel(0.3f).m_vVertices[0];
    ExpectNear(Vertex(cDetail, 0).m_vecPosition,
               F * (sSource.m_vecPosition * 2.0f) + OrlVec3(0.0f, 0.0f, 0.2f));
}

TEST_F(MeshDetailNode, AClosedMeshHasNoOpenEdgesAndRisesByTheOffset)
{
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_ATTACH_OFFSET, 0.25f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::CubeLevel()}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    const OrlMatrix3& F = cDetail.m_matStartOrientation;
    for (unsigned int i = 0; i < 8; ++i)
    {
        const OrlVec3 vecLaid = F * dvtest::CubeLevel().m_vVertices[i].m_vecPosition;
        ExpectNear(Vertex(cDetail, i).m_vecPosition, vecLaid + OrlVec3(0.0f, 0.0f, 0.25f));
    }
}

TEST_F(MeshDetailNode, SinkingHidesTheHighestOpenEdgeVertexAtTheSurface)
{
    // A cup tilted about the node's Z axis, laid out above the surface: its open bottom edge stands at
    // different heights. After sinking the highest bottom corner is on the surface, the others under it.
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_ROTATION_Z, 0.05f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {CupLevel()}));
    cDetail.ComputeFrame();
    cDetail.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    float fHighest = -1.0f;
    for (unsigned int i : {0u, 1u, 4u, 5u})
    {
        fHighest = std::max(fHighest, Vertex(cDetail, i).m_vecPosition.z);
    }
    EXPECT_NEAR(fHighest, 0.0f, 1e-4f);
    EXPECT_LT(Vertex(cDetail, 0).m_vecPosition.z + Vertex(cDetail, 1).m_vecPosition.z, -1e-3f);
}

TEST_F(MeshDetailNode, EachComputeSinksByTheOpenEdgesTheLevelHasThen)
{
    // Two computes of the generator, the level changed in place between them (its triangle list keeps its
    // place and length): the cup's open bottom, then its open top, comes to the surface.
    const int nMesh = dvtest::AddMesh(Model(), {CupLevel()});
    std::vector<CAssets::SMesh>& vMeshes = Model().GetAssets()->Meshes();
    const auto itMesh = std::find_if(vMeshes.begin(), vMeshes.end(),
                                     [nMesh](const CAssets::SMesh& sMesh) { return sMesh.m_nId == nMesh; });
    ASSERT_NE(itMesh, vMeshes.end());
    SMeshInfo::SLod& sLevel = itMesh->m_vLods[0];
    const int* pTriangles = sLevel.m_vTriangles.data();
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_ATTACH_STYLE, static_cast<int>(M::ATTACH_SINK_KEEP));
    Assign(cDetail, 5, nMesh);
    const auto Highest = [&cDetail](std::initializer_list<unsigned int> lVertices)
    {
        float fHighest = -FLT_MAX;
        for (unsigned int i : lVertices)
        {
            fHighest = std::max(fHighest, Vertex(cDetail, i).m_vecPosition.z);
        }
        return fHighest;
    };
    for (bool bTopOpen : {false, true})
    {
        if (bTopOpen)
        {
            // The bottom face back, the top one out.
            std::vector<int> vTriangles = dvtest::CubeLevel().m_vTriangles;
            vTriangles.erase(vTriangles.begin() + 18, vTriangles.begin() + 24);
            std::copy(vTriangles.begin(), vTriangles.end(), sLevel.m_vTriangles.begin());
            ASSERT_EQ(sLevel.m_vTriangles.data(), pTriangles);
        }
        m_cGenerator.InitForCompute();
        for (int nTimes = 0; nTimes < 2; ++nTimes)
        {
            cDetail.ComputeFrame();
            cDetail.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 1.0f);
            cDetail.ComputeSkin();
            ASSERT_TRUE(cDetail.m_bValidPosition.load());
            // Bottom corners 0, 1, 4, 5; top corners 2, 3, 6, 7 (the mesh's +Y is up here).
            EXPECT_NEAR(Highest(bTopOpen ? std::initializer_list<unsigned int>{2u, 3u, 6u, 7u}
                                         : std::initializer_list<unsigned int>{0u, 1u, 4u, 5u}),
                        0.0f, 1e-4f)
                << bTopOpen << " " << nTimes;
        }
    }
}

TEST_F(MeshDetailNode, AnOpenEdgeWithNoSurfaceUnderItDiscardsOrIsIgnored)
{
    // The cup's open corners stand beside a small surface.
    m_pParent->MakeSquare(0.3f);
    for (int nStyle : {M::ATTACH_SINK_KEEP, M::ATTACH_SINK_DISCARD})
    {
        CMeshDetailNode& cDetail = Framed({CupLevel()}, nStyle);
        cDetail.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 1.0f);
        cDetail.ComputeSkin();
        EXPECT_EQ(cDetail.m_bValidPosition.load(), nStyle == M::ATTACH_SINK_KEEP);
        EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetNumVertices(), 8u);
    }
}

TEST_F(MeshDetailNode, ADepthEqualToTheOffsetCastsNoRaysAndBlendsNothing)
{
    // A closed mesh has depth 0; an offset of 0 then leaves no sinking direction: no ray, no blend.
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_BLEND_VERTEX_STYLE, 1);
    Set(cDetail, M::REC_BLEND_VERTEX_DISTANCE, 1.0f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::CubeLevel()}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    for (unsigned int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetExtras()[i].m_afInterpolatedValues[0], 0.0f);
        EXPECT_TRUE(std::isfinite(Vertex(cDetail, i).m_vecPosition.z));
    }
}

TEST_F(MeshDetailNode, AWeldedVertexTakesTheColourOfTheTriangleItHitAtItsOwnCornerWeights)
{
    // A small cup sunk onto the surface's triangle (red, green, blue) at about (0.8, -0.6), where the
    // corners weigh 0.1, 0.7 and 0.2: the top corners look down at it and take its colour, more blue
    // than red (the weights (v, u, 1 - u - v) would give the reverse).
    m_pParent->MakeSquare(1.0f);
    m_pParent->m_vecStartPosition = OrlVec3(0.8f, -0.6f, -1.0f);
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_SCALE_ABSOLUTE, 0.05f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {CupLevel()}));
    cDetail.ComputeFrame();
    cDetail.m_vecStartPosition = OrlVec3(0.8f, -0.6f, 0.5f);
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    for (unsigned int i : {2u, 3u, 6u, 7u})
    {
        SCOPED_TRACE(i);
        const CSkinVertex& v = Vertex(cDetail, i);
        EXPECT_NEAR(v.m_vecPosition.z, 0.05f, 1e-4f);
        EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetExtras()[i].m_afInterpolatedValues[0], 1.0f);
        EXPECT_NEAR(v.m_aucColor[1], 179, 12);
        EXPECT_GT(static_cast<int>(v.m_aucColor[2]), static_cast<int>(v.m_aucColor[0]) + 10);
        EXPECT_EQ(v.m_aucColor[3], 255);
    }
}

TEST_F(MeshDetailNode, VertexAlphaStripsHoldTheBlendedTrianglesAndOtherStylesNone)
{
    for (int nStyle : {1, 2})
    {
        CMeshDetailNode& cDetail = AddOnSurface();
        Set(cDetail, M::REC_BLEND_VERTEX_STYLE, nStyle);
        Set(cDetail, M::REC_BLEND_VERTEX_DISTANCE, 2.0f);
        Set(cDetail, M::REC_ATTACH_OFFSET, 0.2f);
        Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::CubeLevel()}));
        cDetail.ComputeFrame();
        cDetail.ComputeSkin();
        ASSERT_TRUE(cDetail.m_bValidPosition.load());
        EXPECT_EQ(cDetail.m_eSkinRenderStage, 1);
        std::vector<CSkin*> vSkins;
        cDetail.GetRenderedSkins(0, vSkins, true);
        EXPECT_EQ(vSkins.size(), 1u);
        CSkin* pStrip = &cDetail.GetLod(0)->m_cStripSkin;
        if (nStyle == 2)
        {
            EXPECT_GT(pStrip->GetNumIndices(), 0u);
        }
        else
        {
            EXPECT_EQ(pStrip->GetNumIndices(), 0u);
        }
    }
}

TEST_F(MeshDetailNode, TheBlendedSkinGoesToStageOneAndItsStripToStageZeroOfItsSliceOnly)
{
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_BLEND_VERTEX_STYLE, 2);
    Set(cDetail, M::REC_BLEND_VERTEX_DISTANCE, 2.0f);
    Set(cDetail, M::REC_ATTACH_OFFSET, 0.2f);
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::CubeLevel()}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    cDetail.m_nBufferBucket = 5;
    const auto vContributions = Contributions(cDetail, 1, 2);
    ASSERT_EQ(vContributions.size(), 2u);
    EXPECT_EQ(vContributions[0].m_nStage, 1);
    EXPECT_EQ(vContributions[0].m_pSkin, &cDetail.GetLod(0)->m_cSkin);
    EXPECT_EQ(vContributions[1].m_nStage, 0);
    EXPECT_EQ(vContributions[1].m_pSkin, &cDetail.GetLod(0)->m_cStripSkin);
    EXPECT_EQ(vContributions[0].m_nPartCode, 11);
    EXPECT_TRUE(Contributions(cDetail, 0, 2).empty());
    // A slot count below 1 counts as 1.
    EXPECT_EQ(Contributions(cDetail, 0, 0).size(), 2u);
}

TEST_F(MeshDetailNode, WrappingPutsTheMeshOntoTheParentAndTurnsItsNormalsWithIt)
{
    // A cylinder of radius 1 about X; the detail starts on the axis looking up (+Z) with the axis as its
    // frame's Z: a strip across the cylinder wraps round it.
    m_pParent->MakeCylinder(1.0f, 5.0f);
    m_pParent->m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    m_pParent->m_matStartOrientation =
        OrlMatrix3(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    // The strip's x runs round the cylinder, its z along the axis, its normals (its y) outwards.
    const SMeshInfo::SLod sStrip = StripLevel();
    CMeshDetailNode& cDetail = AddOnSurface();
    Set(cDetail, M::REC_ATTACH_STYLE, static_cast<int>(M::ATTACH_WRAP));
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {sStrip}));
    cDetail.ComputeFrame();
    cDetail.ComputeSkin();
    ASSERT_TRUE(cDetail.m_bValidPosition.load());
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CSkinVertex& v = Vertex(cDetail, i);
        const float fRadius =
            std::sqrt(v.m_vecPosition.y * v.m_vecPosition.y + v.m_vecPosition.z * v.m_vecPosition.z);
        EXPECT_NEAR(fRadius, 1.0f, 2e-3f);
        // The normal turned as the position did: along the radius, with no part along the axis.
        const OrlVec3 vecRadial = OrlVec3(0.0f, v.m_vecPosition.y, v.m_vecPosition.z) / fRadius;
        EXPECT_NEAR(std::fabs(v.m_vecNormal.Dot(vecRadial)), 1.0f, 2e-3f);
        EXPECT_NEAR(v.m_vecNormal.x, 0.0f, 1e-3f);
    }
}

TEST_F(MeshDetailNode, AWrapWhoseStartPointDidNotMoveFails)
{
    // No surface: the projection misses, so there is no radius to wrap around.
    m_pParent->m_cSkin.Clear();
    CMeshDetailNode& cDetail = Computed({dvtest::SquareLevel()}, M::ATTACH_WRAP);
    EXPECT_FALSE(cDetail.m_bValidPosition.load());
    EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetNumVertices(), 0u);
}

TEST_F(MeshDetailNode, AMaterialWithoutAMeshReports67AndGetsTheBox)
{
    // The frame found a material whose mesh is 0.
    CMeshDetailNode& cDetail = AddOnSurface();
    Assign(cDetail, 5, dvtest::AddMesh(Model(), {dvtest::SquareLevel()}));
    cDetail.ComputeFrame();
    ClearReports();
    cDetail.m_nMeshId = 0;
    cDetail.ComputeSkin();
    EXPECT_TRUE(cDetail.m_bHasSkin.load());
    EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetNumVertices(), 24u);
    EXPECT_EQ(cDetail.GetEditSkin(0, 0)->GetNumIndices(), 36u);
    EXPECT_EQ(Count(67), 1);
}

TEST_F(MeshDetailNode, LevelsOneToThreeComeWithPrepareForLodsAndCollapseWhenTheParentLeaves)
{
    m_pParent->m_setDeadLods.insert(1);
    CMeshDetailNode& cDetail =
        Computed({dvtest::SquareLevel(), dvtest::SquareLevel(), dvtest::SquareLevel()}, M::ATTACH_NONE);
    cDetail.PrepareForLods(1);
    EXPECT_EQ(cDetail.LodCount(), 1);
    cDetail.PrepareForLods(4);
    EXPECT_EQ(cDetail.LodCount(), 4);
    for (int nLod = 0; nLod < 4; ++nLod)
    {
        EXPECT_FALSE(cDetail.IsLodDead(nLod));
    }
    cDetail.ComputeLodSkin(0, 0.0f, false, OrlVec3(), 1.0f, 1.0f, false);
    cDetail.ComputeLodSkin(1, 0.5f, false, OrlVec3(), 1.0f, 1.0f, false);
    EXPECT_TRUE(cDetail.IsLodDead(1));
    for (unsigned int i = 0; i < 4; ++i)
    {
        ExpectNear(Vertex(cDetail, i).m_vecLodPosition, cDetail.m_vecUnprojectedPos);
    }
}

TEST_F(MeshDetailNode, EveryNameOfTheStylesIsSelectable)
{
    CMeshDetailNode& cDetail = AddOnSurface();
    for (int nRecord : {M::REC_ATTACH_STYLE, M::REC_EDGES_SOURCE, M::REC_BLEND_VERTEX_STYLE})
    {
        const SPropertyRec& sRec = cDetail.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        EXPECT_EQ(sRec.m_fMax, static_cast<float>(sRec.m_vEnumerationNames.size() - 1)) << sRec.m_strName;
    }
    EXPECT_EQ(cDetail.GetPropertyOrder(),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 17, 18, 15, 16, 19, 11, 12, 13}));
    std::vector<CNode::SFilterGroup> vGroups;
    dvtest::SysApp().SetEditMode(1);
    cDetail.GetFilterGroups(vGroups, nullptr);
    dvtest::SysApp().SetEditMode(0);
    ASSERT_EQ(vGroups.size(), 5u);
    EXPECT_EQ(vGroups[0].m_strLabel, "Mesh");
    EXPECT_EQ(vGroups[1].m_strLabel, "Orientation");
}
