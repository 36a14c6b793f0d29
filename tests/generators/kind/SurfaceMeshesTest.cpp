// The mesh-level choice of the kinds that lie on a surface, and the colour bytes they take from a parent.
#include "generators/kind/SurfaceMeshes.h"

#include "tests/generators/kind/SurfaceMeshFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
SMeshInfo Levels(int nLevels, int nEmpty = -1)
{
    SMeshInfo sMesh;
    sMesh.m_vLods.assign(static_cast<std::size_t>(nLevels), dvtest::SquareLevel());
    if (nEmpty >= 0)
    {
        sMesh.m_vLods[static_cast<std::size_t>(nEmpty)].m_vVertices.clear();
    }
    return sMesh;
}
} // namespace

TEST(SurfaceMeshLevel, TheChoiceFollowsResolutionValueOffsetAndTheLevelsThatHoldVertices)
{
    // Each row: levels of the mesh (0: no mesh), an empty level (-1: none), topological leaf, resolution,
    // offset, value, and the level chosen.
    struct SCase
    {
        int m_nLevels;
        int m_nEmpty;
        bool m_bLeaf;
        float m_fResolution;
        int m_nOffset;
        float m_fX;
        int m_nExpected;
    };
    const SCase aCases[] = {
        // Three levels, r = 1: values 1, 0.5 and 0 give 0, 1 and 2.
        {3, -1, false, 1.0f, 0, 1.0f, 0},
        {3, -1, false, 1.0f, 0, 0.5f, 1},
        {3, -1, false, 1.0f, 0, 0.0f, 2},
        // An empty level 2 falls back to 1, an empty level 1 to 0.
        {3, 2, false, 1.0f, 0, 0.0f, 1},
        {3, 1, false, 1.0f, 0, 0.5f, 0},
        // Five levels at value 0.5 give 2, or 1 when level 2 is empty; the offset adds, limited to the last.
        {5, -1, false, 1.0f, 0, 0.5f, 2},
        {5, 2, false, 1.0f, 0, 0.5f, 1},
        {5, -1, false, 1.0f, 2, 0.5f, 4},
        {5, -1, false, 1.0f, -2, 0.5f, 0},
        // r = 0 on a topological leaf: knocked out for four levels, level 2 for three.
        {4, -1, true, 0.0f, 0, 1.0f, -2},
        {3, -1, true, 0.0f, 0, 1.0f, 2},
        {4, -1, false, 0.0f, 0, 1.0f, 3},
        // One level: always 0.
        {1, -1, false, 1.0f, 1, 0.0f, 0},
        // No mesh, and a mesh without levels, answer as three levels would.
        {0, -1, true, 0.0f, 0, 1.0f, 2},
        {0, -1, false, 1.0f, 0, 0.5f, 1},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << s.m_nLevels << " levels, x " << s.m_fX << ", offset " << s.m_nOffset);
        const SMeshInfo sMesh = Levels(s.m_nLevels, s.m_nEmpty);
        const SMeshInfo* pMesh = s.m_nLevels > 0 ? &sMesh : nullptr;
        EXPECT_EQ(dvkind::ChooseSurfaceMeshLevel(pMesh, s.m_bLeaf, s.m_fResolution, s.m_nOffset, s.m_fX),
                  s.m_nExpected);
        if (s.m_nLevels == 0)
        {
            EXPECT_EQ(dvkind::ChooseSurfaceMeshLevel(&sMesh, s.m_bLeaf, s.m_fResolution, s.m_nOffset, s.m_fX),
                      s.m_nExpected);
        }
    }
}

TEST(SurfaceMeshLevel, ALevelIsOnlyEverIndexedInsideTheMesh)
{
    const SMeshInfo sMesh = Levels(3);
    EXPECT_EQ(dvkind::SurfaceMeshLevel(&sMesh, -2), nullptr);
    EXPECT_EQ(dvkind::SurfaceMeshLevel(&sMesh, 3), nullptr);
    EXPECT_EQ(dvkind::SurfaceMeshLevel(nullptr, 0), nullptr);
    EXPECT_EQ(dvkind::SurfaceMeshLevel(&sMesh, 2), &sMesh.m_vLods[2]);
}

TEST(SurfaceColour, ChannelsAreClampedAndRounded)
{
    std::uint8_t aucColour[4] = {1, 2, 3, 4};
    dvkind::PackSurfaceColour(OrlVec3(1.5f, -0.2f, 0.5f), aucColour);
    EXPECT_EQ(aucColour[0], 255);
    EXPECT_EQ(aucColour[1], 0);
    EXPECT_EQ(aucColour[2], 128);
    EXPECT_EQ(aucColour[3], 255);
    dvkind::PackSurfaceColour(OrlVec3(std::nanf(""), 0.0f, 1.0f), aucColour);
    EXPECT_EQ(aucColour[0], 0);
}
