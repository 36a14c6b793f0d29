// Mesh levels prepared for queries through the scene's mesh-query service.
#include "scene/CMeshQueries.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// Checks how a mesh level becomes ready for ray and closest-point queries, and what those queries
// answer. Before a test runs, the fixture installs the query service and fills level 0 with one
// triangle, stored at half size with an original scale of 2. PrepareForOctree then builds the
// level's query state, which the queries read, and their answers come in file units, twice the
// stored coordinates. A level that was not prepared answers with no hit or -1, and assigning a
// level drops its query state.
class MeshQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Preparation goes through this service, so it has to be in place before a test calls
        // PrepareForOctree. Installing it per test also covers a test that has taken it away.
        InstallMeshQueries();
        SMeshInfo::SLod& sLod = m_sMesh.m_vLods[0];
        // A triangle in the plane z = 0 whose top corner is stored at (0, 0.5, 0).
        const OrlVec3 avecCorners[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
        for (const OrlVec3& vecCorner : avecCorners)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = vecCorner;
            sVertex.m_vecNormal = OrlVec3(0, 0, 1);
            // These follow the position, so vertex 1 gets (0.5, 0), the pair the skin copy test
            // finds again in the vertex extras.
            sVertex.m_vecUnwrappedTexCoords = OrlVec2(vecCorner.x, vecCorner.y);
            sLod.m_vVertices.push_back(sVertex);
        }
        sLod.m_vTriangles = {0, 1, 2};
        sLod.m_fOrigScale = 2.0f;
    }

    CAssets::SMesh m_sMesh;
};

TEST_F(MeshQueries, PreparedLevelAnswersInFileUnits)
{
    m_sMesh.PrepareForOctree(0);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    // The ray passes 0.001 below the scaled tip at y = 1. Against the stored tip at y = 0.5 it
    // would miss, so a hit shows that the scale was applied.
    ASSERT_TRUE(m_sMesh.RayIntersectsOctree(OrlRay(OrlVec3(0, 0.999f, 3), OrlVec3(0, 0, -1)), cVertex, cExtra,
                                            false));
    EXPECT_VEC3_NEAR(OrlVec3(0, 0.999f, 0), cVertex.m_vecPosition, 1e-4f);
    // The top corner stored at (0, 0.5, 0) lies at (0, 1, 0) in the file's units.
    EXPECT_FALSE(
        m_sMesh.RayIntersectsOctree(OrlRay(OrlVec3(0, 1.01f, 3), OrlVec3(0, 0, -1)), cVertex, cExtra, false));
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    // The result is the position of the triangle's first index in the index list, 0 for the only
    // triangle here. From (0, 3, 0) the nearest point is the tip at (0, 1, 0), which gives the
    // distance 2.
    EXPECT_EQ(0, m_sMesh.FindClosestTriangleOctree(OrlVec3(0, 3, 0), vecClosest, fDistance, true));
    EXPECT_VEC3_NEAR(OrlVec3(0, 1, 0), vecClosest, 1e-5f);
    EXPECT_NEAR(2.0f, fDistance, 1e-5f);
}

TEST_F(MeshQueries, AVertexStoredAtHalfHeightIsHitAtFullHeight)
{
    // Four triangles around a centre vertex stored at (0, 0.5, 0): a ray through (0, 1, 0) in file units
    // meets the surface exactly at that vertex.
    CAssets::SMesh sFan;
    SMeshInfo::SLod& sLod = sFan.m_vLods[0];
    const OrlVec3 avecCorners[] = {
        {0, 0.5f, 0}, {-0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}, {0.5f, 0.75f, 0}, {-0.5f, 0.75f, 0}};
    for (const OrlVec3& vecCorner : avecCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecCorner;
        sVertex.m_vecNormal = OrlVec3(0, 0, 1);
        sLod.m_vVertices.push_back(sVertex);
    }
    // Vertex 0 is the centre shared by the four triangles. For each of them the ray lands exactly
    // on a corner, so a test that left out the triangle's border would let the ray slip through.
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    sLod.m_fOrigScale = 2.0f;
    sFan.PrepareForOctree(0);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    ASSERT_TRUE(
        sFan.RayIntersectsOctree(OrlRay(OrlVec3(0, 1, 3), OrlVec3(0, 0, -1)), cVertex, cExtra, false));
    EXPECT_VEC3_NEAR(OrlVec3(0, 1, 0), cVertex.m_vecPosition, 1e-5f);
}

TEST_F(MeshQueries, PreparingTwiceBuildsOneCopyAndReloadingBuildsANewOne)
{
    m_sMesh.PrepareForOctree(0);
    // The pointer serves as the identity of the copy: the same address after the second
    // preparation means that nothing was built again.
    CSkin* pFirst = m_sMesh.m_vLods[0].m_pSkinCopy;
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(3u, pFirst->GetNumVertices());
    m_sMesh.PrepareForOctree(0);
    EXPECT_EQ(pFirst, m_sMesh.m_vLods[0].m_pSkinCopy);

    // Loading new geometry into the level releases its query state; the next preparation uses the new one.
    SMeshInfo::SLod sReloaded = m_sMesh.m_vLods[0];
    sReloaded.m_fOrigScale = 4.0f;
    // Assigning the level is what drops the copy. The pointer is read straight afterwards, before
    // the next preparation fills it again.
    m_sMesh.m_vLods[0] = sReloaded;
    EXPECT_EQ(nullptr, m_sMesh.m_vLods[0].m_pSkinCopy);
    m_sMesh.PrepareForOctree(0);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    // At scale 4 the tip lies at 0.5 * 4 = 2, so y = 1.5 is inside the triangle. The earlier copy
    // ended at y = 1 and would have been missed.
    EXPECT_TRUE(
        m_sMesh.RayIntersectsOctree(OrlRay(OrlVec3(0, 1.5f, 3), OrlVec3(0, 0, -1)), cVertex, cExtra, false));
}

TEST_F(MeshQueries, WorkersPreparingAtOnceShareOneCopyAndQueryIt)
{
    // Every iteration writes its own element, so the threads need no lock here. The hits are kept
    // as int because std::vector<bool> packs neighbours into shared words, and writing those from
    // several threads would be a data race.
    std::vector<CSkin*> vCopies(16, nullptr);
    std::vector<int> vHits(16, 0);
#pragma omp parallel for num_threads(8)
    for (int i = 0; i < 16; ++i)
    {
        // With 16 iterations on at most 8 threads, some thread comes here twice, so the calls
        // cover both the race to build the copy and the meeting with a finished one.
        m_sMesh.PrepareForOctree(0);
        vCopies[static_cast<size_t>(i)] = m_sMesh.m_vLods[0].m_pSkinCopy;
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        vHits[static_cast<size_t>(i)] =
            m_sMesh.RayIntersectsOctree(OrlRay(OrlVec3(0, 0.5f, 3), OrlVec3(0, 0, -1)), cVertex, cExtra,
                                        false)
                ? 1
                : 0;
    }
    for (int i = 0; i < 16; ++i)
    {
        // Equal pointers would also result if nothing had been prepared; the hit expected for each
        // iteration rules that out.
        EXPECT_EQ(vCopies[0], vCopies[static_cast<size_t>(i)]);
        EXPECT_EQ(1, vHits[static_cast<size_t>(i)]);
    }
}

TEST_F(MeshQueries, UnpreparedFirstLevelAnswersNoHitAndLeavesTheOutputs)
{
    // This prepares a different level from the one the queries below look at, so level 0 stays
    // without query state although it has a triangle.
    m_sMesh.PrepareForOctree(1);
    CSkinVertex cVertex;
    // A marker value: if it is still 7 after the query, the miss has not overwritten the caller's
    // vertex.
    cVertex.m_fU = 7.0f;
    CSkinVertexExtra cExtra;
    EXPECT_FALSE(
        m_sMesh.RayIntersectsOctree(OrlRay(OrlVec3(0, 0.5f, 3), OrlVec3(0, 0, -1)), cVertex, cExtra, false));
    EXPECT_EQ(7.0f, cVertex.m_fU);
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    // The point lies on the triangle's lower edge, so -1 comes from the missing preparation and
    // not from the distance.
    EXPECT_EQ(-1, m_sMesh.FindClosestTriangleOctree(OrlVec3(0, 0, 0), vecClosest, fDistance, true));
    // Out-of-range levels are ignored.
    m_sMesh.PrepareForOctree(7);
    m_sMesh.PrepareForOctree(-1);
}

TEST_F(MeshQueries, ALowerLevelIsSearchedOnItsOwnTriangles)
{
    // Level 1 holds the triangle twice: its second copy lies 2 units up, nearest to the point.
    SMeshInfo::SLod& sLower = m_sMesh.m_vLods[1];
    // The copy brings along the vertices and the scale of 2. Level 0 has no query state at this
    // point.
    sLower = m_sMesh.m_vLods[0];
    for (int i = 0; i < 3; ++i)
    {
        // Taken by value, since push_back on the same vector may move its elements and would leave
        // a reference dangling.
        SMeshAssetVertex sVertex = sLower.m_vVertices[static_cast<std::size_t>(i)];
        // One stored unit is two file units at scale 2, so the second tip goes from stored y = 1.5
        // to y = 3 in the answer.
        sVertex.m_vecPosition.y += 1.0f;
        sLower.m_vVertices.push_back(sVertex);
    }
    sLower.m_vTriangles = {0, 1, 2, 3, 4, 5};
    m_sMesh.PrepareForOctree(1);
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    // The first level was never prepared; the lower one answers by its own triangles.
    EXPECT_EQ(-1, m_sMesh.FindClosestTriangleOctree(OrlVec3(0, 5, 0), vecClosest, fDistance, true));
    // The second triangle, at index position 3.
    EXPECT_EQ(3, m_sMesh.FindClosestTriangleOctree(OrlVec3(0, 5, 0), vecClosest, fDistance, true, 1));
    EXPECT_VEC3_NEAR(OrlVec3(0, 3, 0), vecClosest, 1e-5f);
    // Level 3 was neither filled nor prepared, so it has no triangle to offer.
    EXPECT_EQ(-1, m_sMesh.FindClosestTriangleOctree(OrlVec3(0, 5, 0), vecClosest, fDistance, true, 3));
}

TEST_F(MeshQueries, ClearingTheLibraryReleasesPreparedLevels)
{
    CAssets cAssets;
    cAssets.AddMeshAsset("Leaf", 1);
    // The level is copied before it is prepared, so the query state checked below is built by the
    // library's own mesh.
    cAssets.FindMesh(1)->m_vLods[0] = m_sMesh.m_vLods[0];
    cAssets.FindMesh(1)->PrepareForOctree(0);
    EXPECT_NE(nullptr, cAssets.FindMesh(1)->m_vLods[0].m_pRayCast);
    // Clearing ends the life of the library's meshes, so the check that follows goes through the
    // asset list and not through a mesh pointer from before.
    cAssets.Clear();
    std::vector<SAssetInfo> vMeshes;
    cAssets.GetMeshAssets(vMeshes);
    EXPECT_TRUE(vMeshes.empty());
}

TEST_F(MeshQueries, WithoutTheServiceNothingIsPrepared)
{
    // The service is shared by the process and not held by the mesh, so the test puts it back at
    // its end.
    InstallMeshQueryService(nullptr);
    m_sMesh.PrepareForOctree(0);
    EXPECT_EQ(nullptr, m_sMesh.m_vLods[0].m_pSkinCopy);
    InstallMeshQueries();
}

TEST_F(MeshQueries, ASkinCopyVertexTakesTheScaledPositionItsFrameAndBothTextureCoordinates)
{
    SMeshInfo::SLod& sLod = m_sMesh.m_vLods[0];
    // Vertex 1 is used because its stored position (0.5, 0, 0) is not zero, which makes the
    // scaling visible. The reference stays valid as no vertex is added after this.
    SMeshAssetVertex& sSource = sLod.m_vVertices[1];
    sSource.m_vecNormal = OrlVec3(0, 0, 1);
    sSource.m_vecBinormal = OrlVec3(0, 1, 0);
    sSource.m_vecTangent = OrlVec3(1, 0, 0);
    // These differ from the unwrapped pair (0.5, 0), so a mix-up of the two sets would show.
    sSource.m_vecTexCoords = OrlVec2(0.25f, 0.75f);
    CMeshQueries cQueries;
    CSkin* pSkin = cQueries.MakeSkinCopy(sLod);
    ASSERT_EQ(3u, pSkin->GetNumVertices());
    const CSkinVertex& cVertex = pSkin->GetVertices()[1];
    // The level's stored (0.5, 0, 0) at its original scale 2.
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0), cVertex.m_vecPosition, 0.0f);
    // With the level-of-detail position equal to the position, a blend between the two leaves the
    // vertex where it is.
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0), cVertex.m_vecLodPosition, 0.0f);
    EXPECT_EQ(1.0f, cVertex.m_fLodValue);
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), cVertex.m_vecNormal, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(0, 1, 0), cVertex.m_vecBinormal, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0), cVertex.m_vecTangent, 0.0f);
    EXPECT_EQ(0.0f, cVertex.m_fBinormalW);
    EXPECT_EQ(0.25f, cVertex.m_fU);
    EXPECT_EQ(0.75f, cVertex.m_fV);
    EXPECT_EQ(0.0f, cVertex.m_fWindExtraX);
    EXPECT_EQ(0.0f, cVertex.m_fWindExtraY);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(255, cVertex.m_aucColor[c]);
    const CSkinVertexExtra& cExtra = pSkin->GetExtras()[1];
    // The unwrapped coordinates arrive as they were stored; the scale of 2 applies to the position
    // and not to them.
    EXPECT_EQ(0.5f, cExtra.m_afExtraTexCoords[0]);
    EXPECT_EQ(0.0f, cExtra.m_afExtraTexCoords[1]);
    // The skin was made directly and no level holds it, so the test itself has to give it back.
    cQueries.Release(pSkin, nullptr);
}
} // namespace
