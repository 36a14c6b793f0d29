// Mesh collections: skins appended about the collection anchor at unit size, roll-back marks, style
// checks, and emptying.

#include "assets/CAssets.h"
#include "assets/CMeshQueryService.h"

#include "framework/OrlMatrix.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{
// Hands out a prepared skin for each fake skin pointer.
class CFakeSkins : public CMeshQueryService
{
public:
    CSkin* MakeSkinCopy(const SMeshInfo::SLod&) override { return nullptr; }
    CRayCast* StartRayCast(CSkin*) override { return nullptr; }
    void Release(CSkin*, CRayCast*) override {}
    bool CastRay(const CRayCast*, const OrlRay&, CSkinVertex&, CSkinVertexExtra&) const override
    {
        return false;
    }
    int FindClosestTriangle(const CSkin*, const CRayCast*, const OrlVec3&, OrlVec3&, float&,
                            bool) const override
    {
        return -1;
    }
    // A skin missing from the map answers false and leaves sOut and m_bLastLodPositions as they
    // were, so the recorded flag belongs to the last successful read.
    bool ReadSkinForCollection(const CSkin* pSkin, bool bLodPositions, SCollectionSkin& sOut) const override
    {
        const auto it = m_mapSkins.find(pSkin);
        if (it == m_mapSkins.end())
            return false;
        sOut = it->second;
        m_bLastLodPositions = bLodPositions;
        return true;
    }
    std::map<const CSkin*, SCollectionSkin> m_mapSkins;
    mutable bool m_bLastLodPositions = false;
};

// A cube of corners vecMin and vecMin + 1 as eight vertices and one triangle per face pair corner.
SCollectionSkin Cube(const OrlVec3& vecMin)
{
    SCollectionSkin s;
    for (int i = 0; i < 8; ++i)
    {
        SMeshAssetVertex v;
        // The low three bits of i pick the corner, bit 0 for x, bit 1 for y and bit 2 for z: i = 5
        // gives vecMin + (1, 0, 1). Vertex 7 is therefore the largest corner, which the tests rely
        // on when they look at vertex 15.
        v.m_vecPosition = vecMin + OrlVec3(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                                           static_cast<float>((i >> 2) & 1));
        v.m_vecNormal = OrlVec3(0, 0, 1);
        v.m_vecTexCoords = OrlVec2(0.5f, 0.25f);
        s.m_vVertices.push_back(v);
    }
    s.m_vTriangles = {0, 1, 2, 4, 5, 6};
    return s;
}

// The made-up address serves as a map key and must not be dereferenced, since no CSkin lives
// there. Skin(1) is 0x1010 and Skin(2) is 0x1020.
const CSkin* Skin(int n)
{
    return reinterpret_cast<const CSkin*>(static_cast<std::uintptr_t>(0x1000 + 16 * n));
}

class AssetsCollections : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallMeshQueryService(&m_cSkins);
        m_nMesh = m_cAssets.Meshes()[m_cAssets.MakeNewMesh("Pile", -1)].m_nId;
        Mesh().m_bCollection = true;
        m_cAssets.ClearDirtyCollections({m_nMesh});
    }
    // The installed pointer aims at m_cSkins, a member of this fixture, so it is reset before the
    // fixture is destroyed and cannot dangle into the next test.
    void TearDown() override { InstallMeshQueryService(nullptr); }

    CAssets::SMesh& Mesh() { return *m_cAssets.FindMesh(m_nMesh); }
    SMeshInfo::SLod& First() { return Mesh().m_vLods[0]; }
    void Add(int nSkin, int nStage = 1, bool bRollBack = false, const OrlVec3& vecAnchor = OrlVec3(0, 0, 0),
             const OrlMatrix4* pTransform = nullptr, bool bCheckStyle = false)
    {
        m_cAssets.ContributeSkinToCollection(Skin(nSkin), m_nMesh, vecAnchor, nStage, pTransform, bRollBack,
                                             bCheckStyle);
    }

    CFakeSkins m_cSkins;
    CAssets m_cAssets;
    int m_nMesh = -1;
};
} // namespace

TEST_F(AssetsCollections, TwoCubesAtOnePlaceStayUnitSized)
{
    m_cSkins.m_mapSkins[Skin(1)] = Cube(OrlVec3(0, 0, 0));
    Add(1);
    // The second copy's indices are shifted by the 8 vertices already there, so 0, 1, 2 becomes 8,
    // 9, 10. Both cubes fill the same box from 0 to 1, so the scale stays 1.
    Add(1);
    ASSERT_EQ(16u, First().m_vVertices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}), First().m_vTriangles);
    EXPECT_FLOAT_EQ(1.0f, First().m_fOrigScale);
    EXPECT_FLOAT_EQ(1.0f, First().m_cExtents.m_vecMax.z);
    EXPECT_FLOAT_EQ(1.0f, First().m_vVertices[15].m_vecColor.x);
    EXPECT_FLOAT_EQ(0.25f, First().m_vVertices[15].m_vecTexCoords.y);
}

TEST_F(AssetsCollections, PositionsAreStoredUnitSizedAboutTheFirstAnchor)
{
    m_cSkins.m_mapSkins[Skin(1)] = Cube(OrlVec3(10, 0, 0));
    Mesh().m_nPivotStyle = 1;
    // Doubling the positions moves the cube as well as growing it: x 10..11 becomes 20..22.
    SCollectionSkin sDouble = Cube(OrlVec3(10, 0, 0));
    for (SMeshAssetVertex& v : sDouble.m_vVertices)
        v.m_vecPosition = v.m_vecPosition * 2.0f;
    m_cSkins.m_mapSkins[Skin(2)] = sDouble;
    Add(1, 1, false, OrlVec3(10, 0, 0));
    // A later anchor does not move the collection's.
    Add(2, 1, false, OrlVec3(99, 0, 0));
    // The second cube spans x 20..22 about anchor 10: the box 0..12 wide sets the unit.
    EXPECT_FLOAT_EQ(12.0f, First().m_fOrigScale);
    // After the first call this vertex lay at 1 in a box 1 wide. The second call has to rescale
    // what is already stored, which gives 1/12, while vertex 15 lies at 22 - 10 = 12 and becomes
    // 12/12 = 1.
    EXPECT_FLOAT_EQ(1.0f / 12.0f, First().m_vVertices[1].m_vecPosition.x);
    EXPECT_FLOAT_EQ(1.0f, First().m_vVertices[15].m_vecPosition.x);
}

TEST_F(AssetsCollections, RollBackCutsToTheMarksOfTheStageBefore)
{
    m_cSkins.m_mapSkins[Skin(1)] = Cube(OrlVec3(0, 0, 0));
    m_cSkins.m_mapSkins[Skin(2)] = Cube(OrlVec3(0, 0, 0));
    m_cSkins.m_mapSkins[Skin(2)].m_vTriangles = {7, 6, 5};
    Add(1);
    Add(1, 3);
    EXPECT_EQ(16u, First().m_vVertices.size());
    // Stage 2 added nothing, so the cut for stage 3 goes back to what stage 1 left: 8 vertices and
    // 6 indices. Skin 2 then brings 8 and 3, giving 16 and 9, and its first index 7 is stored as 7
    // + 8 = 15.
    Add(2, 3, true);
    ASSERT_EQ(16u, First().m_vVertices.size());
    ASSERT_EQ(9u, First().m_vTriangles.size());
    EXPECT_EQ(15, First().m_vTriangles[6]);
}

TEST_F(AssetsCollections, StagesOutsideTheSpineStyleAndLodStagesAreTreatedByTable)
{
    m_cSkins.m_mapSkins[Skin(1)] = Cube(OrlVec3(0, 0, 0));
    struct SCase
    {
        int nSpineStyle;
        int nStage;
        bool bAdded;
        bool bLodPositions;
    };
    // With the style check on, spine style 1 refuses stages 0 and 4 and style 0 refuses stage 6.
    // Stages 7 and 8 ask for LOD positions, stage 11 does not.
    const SCase aCases[] = {{1, 0, false, false}, {1, 4, false, false}, {0, 6, false, false},
                            {0, 0, true, false},  {1, 6, true, false},  {0, 8, true, true},
                            {0, 7, true, true},   {0, 11, true, false}};
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.nStage);
        m_cAssets.ClearDirtyCollections({m_nMesh});
        Mesh().m_nSpineStyle = s.nSpineStyle;
        // Starting from the opposite of the expected value, the comparison below passes only if
        // the skin was read with the right flag. Refused cases skip it, because a contribution
        // turned down early need not read the skin.
        m_cSkins.m_bLastLodPositions = !s.bLodPositions;
        Add(1, s.nStage, false, OrlVec3(0, 0, 0), nullptr, true);
        EXPECT_EQ(s.bAdded ? 8u : 0u, First().m_vVertices.size());
        if (s.bAdded)
        {
            EXPECT_EQ(s.bLodPositions, m_cSkins.m_bLastLodPositions);
        }
    }
}

TEST_F(AssetsCollections, DegenerateAndForeignContributionsChangeNothingHarmful)
{
    SCollectionSkin sPoint = Cube(OrlVec3(3, 3, 3));
    for (SMeshAssetVertex& v : sPoint.m_vVertices)
        v.m_vecPosition = OrlVec3(3, 3, 3);
    sPoint.m_vTriangles.push_back(99);
    sPoint.m_vTriangles.push_back(0);
    sPoint.m_vTriangles.push_back(1);
    m_cSkins.m_mapSkins[Skin(1)] = sPoint;
    Add(1);
    // With all corners at one point the box has no size. The stored positions must come out as 0,
    // not as the result of dividing by that zero scale.
    EXPECT_FLOAT_EQ(0.0f, First().m_fOrigScale);
    EXPECT_EQ(OrlVec3(0, 0, 0), First().m_vVertices[0].m_vecPosition);
    // The face naming a vertex the skin lacks is left out.
    EXPECT_EQ(6u, First().m_vTriangles.size());

    // This mesh is not marked as a collection, unlike the fixture's, and 12345 is the id of no
    // mesh, so both calls must return without adding anything.
    const int nPlain = m_cAssets.Meshes()[m_cAssets.MakeNewMesh("Plain", -1)].m_nId;
    m_cAssets.ContributeSkinToCollection(Skin(1), nPlain, OrlVec3(0, 0, 0), 1, nullptr, false, false);
    m_cAssets.ContributeSkinToCollection(Skin(1), 12345, OrlVec3(0, 0, 0), 1, nullptr, false, false);
    EXPECT_TRUE(m_cAssets.FindMesh(nPlain)->m_vLods[0].m_vVertices.empty());

    m_cAssets.ClearDirtyCollections({m_nMesh});
    EXPECT_TRUE(First().m_vVertices.empty());
    EXPECT_FALSE(First().m_cExtents.IsValid());
}
