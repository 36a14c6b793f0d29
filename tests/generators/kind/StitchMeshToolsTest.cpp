// The cut of a triangle by a plane: which triangles replace it, where the cut points lie, and that the
// cut stays sound while the vertex list grows under it.
#include "generators/kind/StitchMeshTools.h"

#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using StitchMeshTools::c_uiRemoved;

// The plane z = 0 facing +z: above means z > 0.
const OrlPlane c_cPlane(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f));

std::vector<CSkinVertex> Triangle(float z0, float z1, float z2)
{
    std::vector<CSkinVertex> vVertices(3);
    vVertices[0].m_vecPosition = OrlVec3(0.0f, 0.0f, z0);
    vVertices[1].m_vecPosition = OrlVec3(1.0f, 0.0f, z1);
    vVertices[2].m_vecPosition = OrlVec3(0.0f, 1.0f, z2);
    for (CSkinVertex& cVertex : vVertices)
    {
        cVertex.m_fU = cVertex.m_vecPosition.z;
        cVertex.m_fLodValue = 1.0f;
    }
    return vVertices;
}

// The triangles left after the cut (removed ones dropped).
std::vector<unsigned int> Kept(std::vector<unsigned int> vIndices)
{
    StitchMeshTools::DropRemovedIndices(vIndices);
    return vIndices;
}
} // namespace

TEST(StitchMeshTools, OneVertexAboveSplitsIntoThreeTrianglesAlongTheCutOrTwoBelowIt)
{
    for (bool bRemove : {false, true})
    {
        std::vector<CSkinVertex> vVertices = Triangle(1.0f, -1.0f, -3.0f);
        std::vector<unsigned int> vIndices = {0, 1, 2};
        std::vector<OrlVec3> vCut;
        std::vector<unsigned int> vCutIndices;
        StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE,
                                                bRemove, false, &vCut, &vCutIndices);
        ASSERT_EQ(5u, vVertices.size());
        EXPECT_EQ(c_uiRemoved, vIndices[0]);
        // V0 alone above: (A, B, D) = (V1, V2, V0); P on V1-V0 at t = 0.5, Q on V2-V0 at t = 0.75.
        EXPECT_NEAR(0.0f, vVertices[3].m_vecPosition.z, 1e-6f);
        EXPECT_NEAR(0.5f, vVertices[3].m_vecPosition.x, 1e-6f);
        EXPECT_NEAR(0.0f, vVertices[4].m_vecPosition.z, 1e-6f);
        EXPECT_NEAR(0.25f, vVertices[4].m_vecPosition.y, 1e-6f);
        EXPECT_NEAR(0.0f, vVertices[3].m_fU, 1e-6f);
        ASSERT_EQ(2u, vCut.size());
        EXPECT_EQ((std::vector<unsigned int>{3, 4}), vCutIndices);
        const std::vector<unsigned int> vKept = Kept(vIndices);
        if (bRemove)
        {
            EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 1, 4, 3}), vKept);
        }
        else
        {
            EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 1, 4, 3, 3, 4, 0}), vKept);
        }
    }
}

TEST(StitchMeshTools, TwoVerticesAboveKeepOnlyThePartBelowWithTheRemovalFlag)
{
    std::vector<CSkinVertex> vVertices = Triangle(1.0f, 1.0f, -1.0f);
    std::vector<unsigned int> vIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE, true,
                                            true, nullptr, nullptr);
    // (A, B, D) = (V0, V1, V2): only (P, Q, D) remains, the cut points marked as on the cut.
    EXPECT_EQ((std::vector<unsigned int>{3, 4, 2}), Kept(vIndices));
    EXPECT_EQ(-2.0f, vVertices[3].m_fLodValue);
    EXPECT_EQ(-1.0f, vVertices[2].m_fLodValue);
    EXPECT_EQ(1.0f, vVertices[0].m_fLodValue);
}

TEST(StitchMeshTools, WholeTrianglesAndOnPlaneVertices)
{
    struct SCase
    {
        float m_afZ[3];
        bool m_bRemove;
        std::vector<unsigned int> m_vKept;
        std::size_t m_uiVertices;
    };
    const SCase aCases[] = {
        // All above: removed only with the flag.
        {{1.0f, 2.0f, 3.0f}, true, {}, 3},
        {{1.0f, 2.0f, 3.0f}, false, {0, 1, 2}, 3},
        // A vertex on the plane counts as below: nothing above, the triangle stays whole.
        {{0.0f, -1.0f, -2.0f}, true, {0, 1, 2}, 3},
        // One on the plane and one above: cut, the cut point on the on-plane vertex's edge is that vertex.
        {{0.0f, 1.0f, -1.0f}, true, {2, 0, 4, 2, 4, 3}, 5},
    };
    for (const SCase& sCase : aCases)
    {
        std::vector<CSkinVertex> vVertices = Triangle(sCase.m_afZ[0], sCase.m_afZ[1], sCase.m_afZ[2]);
        std::vector<unsigned int> vIndices = {0, 1, 2};
        StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE,
                                                sCase.m_bRemove, false, nullptr, nullptr);
        EXPECT_EQ(sCase.m_vKept, Kept(vIndices));
        EXPECT_EQ(sCase.m_uiVertices, vVertices.size());
        if (vVertices.size() == 5)
        {
            EXPECT_EQ(vVertices[0].m_vecPosition, vVertices[4].m_vecPosition);
        }
    }
}

TEST(StitchMeshTools, CutsSoundlyWhileTheVertexListGrowsAndRefusesSlotsOutsideTheLists)
{
    // A full list: appending the cut points moves the vertices; the cut must have copied them first.
    std::vector<CSkinVertex> vVertices = Triangle(1.0f, -1.0f, -3.0f);
    vVertices.shrink_to_fit();
    std::vector<unsigned int> vIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE, false,
                                            false, nullptr, nullptr);
    ASSERT_EQ(5u, vVertices.size());
    EXPECT_NEAR(0.5f, vVertices[3].m_vecPosition.x, 1e-6f);
    EXPECT_NEAR(0.25f, vVertices[4].m_vecPosition.y, 1e-6f);

    // A plane that grazes a vertex by rounding still gives a cut point on the segment.
    const OrlPlane cTilted(OrlVec3(0.0f, 0.3f, 1.0f), OrlVec3(0.0f, 0.0f, 1e-7f));
    std::vector<CSkinVertex> vGrazed = Triangle(1e-6f, -1.0f, -1.0f);
    std::vector<unsigned int> vGrazedIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(cTilted, vGrazed, vGrazedIndices, 0, 1, 2, Dravolith::ENGINE,
                                            true, false, nullptr, nullptr);
    for (std::size_t i = 3; i < vGrazed.size(); ++i)
    {
        EXPECT_TRUE(vGrazed[i].m_vecPosition.z == vGrazed[i].m_vecPosition.z) << i;
    }

    std::vector<unsigned int> vShort = {0, 1};
    std::vector<CSkinVertex> vSame = Triangle(1.0f, -1.0f, -1.0f);
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vSame, vShort, 0, 1, 2, Dravolith::ENGINE, true, false,
                                            nullptr, nullptr);
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), vShort);
    std::vector<unsigned int> vPast = {0, 1, 7};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vSame, vPast, 0, 1, 2, Dravolith::ENGINE, true, false,
                                            nullptr, nullptr);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 7}), vPast);
    EXPECT_EQ(3u, vSame.size());
}
