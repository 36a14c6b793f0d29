// The services of the mesh-based kinds: the placeholder box and skins assembled from vectors.
#include "generators/mesh/CBranchMeshNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

namespace
{
// Compares per component with non-fatal checks, so one failing call reports each wrong coordinate.
// The tolerance is absolute, which suits the coordinates of a few units used here, and a NaN
// component fails.
void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, 1e-5f);
    EXPECT_NEAR(vecActual.y, vecExpected.y, 1e-5f);
    EXPECT_NEAR(vecActual.z, vecExpected.z, 1e-5f);
}
} // namespace

TEST(BranchMeshStandIn, ABoxOnTheNodeGrowingAlongZ)
{
    CSkin cSkin;
    OrlBox3 cBox;
    // The position is the centre of the bottom face, not of the box: size 2 at the origin reaches
    // 1 to either side in x and y but runs from 0 to 2 in z.
    CBranchMeshNode::ComputeStandInMesh(cSkin, 2.0f, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), cBox);
    // Six faces of four corners share no vertices, because each face carries its own normal. The
    // 36 indices are 6 faces x 2 triangles x 3.
    ASSERT_EQ(cSkin.GetNumVertices(), 24u);
    ASSERT_EQ(cSkin.GetNumIndices(), 36u);
    EXPECT_EQ(cSkin.GetNumQuadIndices(), 0u);
    ExpectNear(cBox.m_vecMin, OrlVec3(-1.0f, -1.0f, 0.0f));
    ExpectNear(cBox.m_vecMax, OrlVec3(1.0f, 1.0f, 2.0f));
    // The top face: its corners, normal, binormal, tangent and texture coordinates.
    const CSkinVertex* pVertices = cSkin.GetVertices();
    ExpectNear(pVertices[0].m_vecPosition, OrlVec3(1.0f, 1.0f, 2.0f));
    ExpectNear(pVertices[2].m_vecPosition, OrlVec3(-1.0f, -1.0f, 2.0f));
    ExpectNear(pVertices[0].m_vecNormal, OrlVec3::kUnitZ);
    // Faces take four vertices in turn, so vertex 12 opens the fourth face.
    ExpectNear(pVertices[12].m_vecNormal, -OrlVec3::kUnitX);
    EXPECT_EQ(pVertices[1].m_fU, 0.0f);
    EXPECT_EQ(pVertices[1].m_fV, 1.0f);
    ExpectNear(pVertices[5].m_vecLodPosition, pVertices[5].m_vecPosition);
    const unsigned int auiFirstFace[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(cSkin.GetIndices()[i], auiFirstFace[i]);
        // The sixth face starts at index 5 x 6 = 30 and at vertex 5 x 4 = 20, so it repeats the
        // first face's pattern shifted by 20.
        EXPECT_EQ(cSkin.GetIndices()[30 + i], auiFirstFace[i] + 20u);
    }

    // Turned and moved: the box follows the orientation.
    OrlMatrix3 matTurn(true);
    matTurn.RotateX(90.0f);
    // The skin and box are reused, so the old extents have to be replaced, not grown. The quarter
    // turn about x sends the growing axis from z to -y: y runs from -2 to 0, and z now spans -1 to
    // 1.
    CBranchMeshNode::ComputeStandInMesh(cSkin, 2.0f, OrlVec3(5.0f, 0.0f, 0.0f), matTurn, cBox);
    ExpectNear(cBox.m_vecMin, OrlVec3(4.0f, -2.0f, -1.0f));
    ExpectNear(cBox.m_vecMax, OrlVec3(6.0f, 0.0f, 1.0f));
}

TEST(BranchMeshStandIn, SizeZeroIsAPoint)
{
    CSkin cSkin;
    OrlBox3 cBox;
    const OrlVec3 vecPosition(1.0f, 2.0f, 3.0f);
    CBranchMeshNode::ComputeStandInMesh(cSkin, 0.0f, vecPosition, OrlMatrix3(true), cBox);
    // A zero size still gives the full vertex count, with the corners coinciding.
    ASSERT_EQ(cSkin.GetNumVertices(), 24u);
    for (unsigned int i = 0; i < 24; ++i)
    {
        ExpectNear(cSkin.GetVertices()[i].m_vecPosition, vecPosition);
    }
    ExpectNear(cBox.m_vecMin, vecPosition);
    ExpectNear(cBox.m_vecMax, vecPosition);
}

TEST(BranchMeshSkinFromVectors, CopiesWithDefaultsAndRefusesMismatchedVectors)
{
    CSkin cSkin;
    EXPECT_TRUE(CBranchMeshNode::GenerateSkinFromVectors(cSkin, {}, {}));
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cSkin.GetNumIndices(), 0u);

    std::vector<CSkinVertex> vVertices(3);
    vVertices[1].m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    // A W that differs from the expected 1 shows that the position is copied while its W is reset.
    vVertices[1].m_fPositionW = 0.25f;
    const std::vector<unsigned int> vIndices = {0, 1, 2};
    const std::vector<float> vFloats = {0.1f, 0.2f, 0.3f};
    ASSERT_TRUE(CBranchMeshNode::GenerateSkinFromVectors(cSkin, vVertices, vIndices, nullptr, &vFloats));
    ASSERT_EQ(cSkin.GetNumVertices(), 3u);
    ExpectNear(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(cSkin.GetVertices()[1].m_fPositionW, 1.0f);
    CSkinVertexExtra sDefault;
    CSkinVertexExtra::SetDefaultValues(&sDefault);
    EXPECT_EQ(cSkin.GetExtras()[2].m_afMoreGeneratorValues[0], 0.3f);
    EXPECT_EQ(cSkin.GetExtras()[2].m_vecAmbientOcclusion.z, sDefault.m_vecAmbientOcclusion.z);
    EXPECT_EQ(cSkin.GetIndices()[2], 2u);

    // Extras or floats of another length, or an index past the vertices: an empty skin.
    const std::vector<float> vShort = {0.1f};
    // The skin still holds three vertices from the successful call, so the zero count below proves
    // that a refusal clears it.
    EXPECT_FALSE(CBranchMeshNode::GenerateSkinFromVectors(cSkin, vVertices, vIndices, nullptr, &vShort));
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    const std::vector<CSkinVertexExtra> vExtras(2);
    EXPECT_FALSE(CBranchMeshNode::GenerateSkinFromVectors(cSkin, vVertices, vIndices, &vExtras, nullptr));
    // With three vertices the highest valid index is 2.
    EXPECT_FALSE(CBranchMeshNode::GenerateSkinFromVectors(cSkin, vVertices, {0, 1, 3}));
    EXPECT_EQ(cSkin.GetNumIndices(), 0u);
}
