// The mesh-level choice of the kinds that lie on a surface, the colour bytes they take from a parent, and
// the vertex edits of their projected skins.
#include "generators/kind/SurfaceMeshes.h"

#include "generators/card/CDecalNode.h"
#include "generators/leaf/CMeshDetailNode.h"

#include "assets/CAssets.h"
#include "geometry/CVertexEditor.h"

#include "tests/generators/kind/SurfaceMeshFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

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

// The decal and the mesh detail alike: the node's vertex edits move the skin its rays laid on the parent;
// a mesh of another vertex count loses them, with message 103.
namespace
{
template <class Kind>
class SurfaceVertexEdits : public dvtest::TSurfaceFixture<Kind>
{
};
using SurfaceKinds = testing::Types<CDecalNode, CMeshDetailNode>;
} // namespace
TYPED_TEST_SUITE(SurfaceVertexEdits, SurfaceKinds);

TYPED_TEST(SurfaceVertexEdits, EditsMoveTheProjectedSkinUntilItsVertexCountChanges)
{
    this->Model().SetNumLods(1);
    TypeParam& cNode = this->AddOnSurface();
    if constexpr (std::is_same_v<TypeParam, CMeshDetailNode>)
    {
        // The flat square lies on the surface: nothing to sink.
        this->Set(cNode, CMeshDetailNode::REC_ATTACH_STYLE, static_cast<int>(CMeshDetailNode::ATTACH_NONE));
    }
    const int nMesh = dvtest::AddMesh(this->Model(), {dvtest::SquareLevel()});
    this->Assign(cNode, 5, nMesh);
    const auto fnCompute = [&cNode]()
    {
        cNode.ComputeFrame();
        cNode.ComputeSkin();
        return cNode.m_bValidPosition.load();
    };
    ASSERT_TRUE(fnCompute());
    ASSERT_EQ(cNode.GetEditSkin(0, 0)->GetNumVertices(), 4u);
    const OrlVec3 vecPlain = cNode.GetEditSkin(0, 0)->GetVertices()[1].m_vecPosition;
    cNode.PrepareToBeVertexEdited();
    CVertexEditor* pEditor = cNode.GetVertexEditor(0, 0, true);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_EQ(pEditor->Moves().size(), 4u);
    pEditor->Moves()[1] = OrlVec3(0.0f, 0.0f, 0.5f);
    this->ClearReports();
    ASSERT_TRUE(fnCompute());
    EXPECT_GT(cNode.GetEditSkin(0, 0)->GetVertices()[1].m_vecPosition.DistanceTo(vecPlain), 0.4f);
    EXPECT_EQ(this->Count(103), 0);

    // The mesh becomes a cube of eight vertices, and the four edits no longer fit.
    this->Model().GetAssets()->FindMesh(nMesh)->m_vLods.assign(1, dvtest::CubeLevel());
    ASSERT_TRUE(fnCompute());
    ASSERT_EQ(cNode.GetEditSkin(0, 0)->GetNumVertices(), 8u);
    EXPECT_EQ(this->Count(103), 1);
    // The editor starts over from the new skin: a second pass reports nothing.
    this->ClearReports();
    ASSERT_TRUE(fnCompute());
    EXPECT_EQ(this->Count(103), 0);
}
