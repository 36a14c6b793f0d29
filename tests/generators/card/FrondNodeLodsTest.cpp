// The frond's lower levels of detail (built on the parent's coarser spine from a copy of the rows, dead
// where they cannot be built, collapsing onto the anchors) and what it exports: one chunk per skin with
// indices, and the bones of its parent.
#include "generators/card/CFrondNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"
#include "geometry/CBone.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "tests/generators/card/FrondNodeFixture.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

class FrondLods : public CFrondFixture
{
protected:
    CFrondNode& Frond()
    {
        CFrondNode& cFrond = AddFrond(9);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, 2);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_RELATIVE, 0.0f);
        Set(cFrond, F::REC_SEGMENTS_ACCURACY, 4);
        return cFrond;
    }
    // The parent's levels from 1 on answer a spine of n samples over the same stretch.
    void CoarseFrom1(std::size_t n)
    {
        m_pParent->m_vCoarse = m_pParent->m_vSpine;
        if (n < 2)
        {
            m_pParent->m_vCoarse.resize(n);
        }
        else
        {
            std::vector<CSpineVertex> vCoarse;
            for (std::size_t i = 0; i < n; ++i)
            {
                vCoarse.push_back(m_pParent->m_vSpine[i * (m_pParent->m_vSpine.size() - 1) / (n - 1)]);
            }
            m_pParent->m_vCoarse = vCoarse;
        }
        m_pParent->m_nCoarseFrom = 1;
    }
    static std::size_t Chunks(CFrondNode& cFrond, int nLod = 0)
    {
        CTreeGeometry cGeometry;
        cGeometry.m_sOptions.GatherLod = nLod;
        cFrond.GatherExportData(cGeometry);
        return cGeometry.GetChunks().size();
    }
};

TEST_F(FrondLods, PreparingForOneLevelKeepsOnlyLevelZero)
{
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    cFrond.PrepareForLods(1);
    EXPECT_EQ(cFrond.LodCount(), 1);
    EXPECT_EQ(cFrond.GetLod(0), &cFrond.m_sLod0);
    EXPECT_EQ(cFrond.GetLod(1), nullptr);
    cFrond.PrepareForLods(3);
    EXPECT_EQ(cFrond.LodCount(), 3);
    EXPECT_FALSE(cFrond.IsLodDead(2));
    EXPECT_TRUE(cFrond.IsLodDead(3));
}

TEST_F(FrondLods, ACoarserLevelIsBuiltBesideLevelZeroAndLeavesItsRowsAlone)
{
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    CoarseFrom1(3);
    const std::size_t uiRows = cFrond.m_vSuperVertices.size();
    const float fExtent = cFrond.m_fMaxRibExtent;
    const OrlBox3 cExtents = cFrond.GetExtents();
    const unsigned int uiVertices = cFrond.m_sLod0.m_cSkin.GetNumVertices();
    cFrond.PrepareForLods(2);
    cFrond.ComputeLodSkin(1, 1.0f, false, OrlVec3(), 1.0f, 1.0f, false);
    const F::SLod& sLevel = *cFrond.GetLod(1);
    EXPECT_FALSE(sLevel.m_bDead);
    EXPECT_EQ(sLevel.m_cSkin.GetNumVertices(), 3u * 3u);
    // Level 0 is what the frame and skin passes made of it.
    EXPECT_EQ(cFrond.m_vSuperVertices.size(), uiRows);
    EXPECT_EQ(cFrond.m_fMaxRibExtent, fExtent);
    EXPECT_EQ(cFrond.GetExtents().m_vecMax.z, cExtents.m_vecMax.z);
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), uiVertices);
    EXPECT_TRUE(cFrond.m_bValidPosition.load());
    // Level 0 keeps its place while the next level takes over.
    const CSkinVertex& v = cFrond.m_sLod0.m_cSkin.GetVertices()[4];
    EXPECT_TRUE(v.m_vecLodPosition == v.m_vecPosition);
}

TEST_F(FrondLods, LevelsOfDifferentRowCountsBuiltInAnyOrderGiveTheSameSkins)
{
    // Level 1 lies on the parent's own spine, level 2 on a spine of 3 samples: the levels lay out rows of
    // different counts one after the other, each in the rows the level before was built on.
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    CoarseFrom1(3);
    m_pParent->m_nCoarseFrom = 2;
    const auto LevelBytes = [&cFrond](int nLod)
    {
        std::vector<unsigned char> vBytes;
        dvtest::AppendSkinBytes(&cFrond.GetLod(nLod)->m_cSkin, vBytes);
        return vBytes;
    };
    std::vector<unsigned char> avFirst[3];
    cFrond.PrepareForLods(3);
    for (int nLod = 1; nLod < 3; ++nLod)
    {
        cFrond.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(), 1.0f, 1.0f, false);
        avFirst[nLod] = LevelBytes(nLod);
    }
    ASSERT_FALSE(cFrond.IsLodDead(1));
    ASSERT_FALSE(cFrond.IsLodDead(2));
    ASSERT_NE(cFrond.GetLod(1)->m_cSkin.GetNumVertices(), cFrond.GetLod(2)->m_cSkin.GetNumVertices());
    const std::vector<unsigned char> vLevelZero = LevelBytes(0);
    const int aanOrders[][4] = {{2, 1, 1, 2}, {1, 1, 2, 2}, {2, 2, 1, 1}};
    for (const auto& anOrder : aanOrders)
    {
        cFrond.PrepareForLods(3);
        for (int nLod : anOrder)
        {
            SCOPED_TRACE(nLod);
            cFrond.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(), 1.0f, 1.0f, false);
            EXPECT_TRUE(LevelBytes(nLod) == avFirst[nLod]);
        }
        EXPECT_TRUE(LevelBytes(0) == vLevelZero);
    }
}

// A leaflet of 5 by 3 vertices over the mapping box x in [-0.5, 0.5], y in [0, 1], slightly cupped, its
// outer columns weighing on one section layer.
SMeshInfo::SLod Leaflet()
{
    SMeshInfo::SLod sLevel;
    sLevel.m_vLayers.resize(1);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 5; ++c)
        {
            const float x = 0.25f * static_cast<float>(c) - 0.5f;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, 0.5f * static_cast<float>(r), 0.05f * x * x);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(x + 0.5f, 0.5f * static_cast<float>(r));
            sLevel.m_vVertices.push_back(sVertex);
            sLevel.m_vLayers[0].push_back(2.0f * std::fabs(x));
        }
    }
    for (int r = 0; r < 2; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const int a = 5 * r + c;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
        }
    }
    sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0125f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    sLevel.m_bValid = true;
    return sLevel;
}

TEST_F(FrondLods, AMeshLevelOnTheParentsLevelZeroSpineIsTheLevelRowsOfItsOwnWouldGive)
{
    // A branch that answers no spine below level 0 gives every level its level-0 spine. The reference is
    // the same frond below a parent that answers, from level 1 on, a copy of that spine as it is when
    // the levels are built: the levels then lay out and grow rows of their own.
    struct SCase
    {
        const char* m_szWhat;
        // The parent's spine moves after the frame pass.
        bool m_bMoved;
        // The rows are the growth pass's, with the parent's growth in their ribs.
        bool m_bGrowth;
    };
    const SCase asCases[] = {
        {"the frame pass's spine", false, false},
        {"a spine that moved since the frame pass", true, false},
        {"rows of the growth pass", false, true},
    };
    // Both levels' skins, their extra records' velocities among them, and level 0's rows.
    const auto Levels = [](CFrondNode& cFrond)
    {
        std::vector<unsigned char> vBytes;
        cFrond.PrepareForLods(3);
        for (int nLod = 1; nLod < 3; ++nLod)
        {
            cFrond.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(), 1.0f, 1.0f, false);
            const F::SLod& sLevel = *cFrond.GetLod(nLod);
            vBytes.push_back(sLevel.m_bDead ? 1u : 0u);
            dvtest::AppendSkinBytes(&sLevel.m_cSkin, vBytes);
            for (unsigned int i = 0; i < sLevel.m_cSkin.GetNumVertices(); ++i)
            {
                dvtest::AppendBytes(&sLevel.m_cSkin.GetExtras()[i].m_vecVelocity, 1, vBytes);
            }
        }
        return vBytes;
    };
    const auto Rows = [](const CFrondNode& cFrond)
    {
        std::vector<unsigned char> vBytes;
        for (const F::SSuperVertex& cRow : cFrond.m_vSuperVertices)
        {
            dvtest::AppendBytes(&cRow.m_vPosition, 1, vBytes);
            dvtest::AppendBytes(&cRow.m_mFrame, 1, vBytes);
            for (const std::vector<CSpineVertex>* pRib : {&cRow.m_vRib0, &cRow.m_vRib1})
            {
                for (const CSpineVertex& cSample : *pRib)
                {
                    dvtest::AppendBytes(&cSample.m_vPosition, 1, vBytes);
                    dvtest::AppendBytes(&cSample.m_vGrowth, 1, vBytes);
                }
            }
        }
        return vBytes;
    };
    std::vector<unsigned char> vUnmoved;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        std::vector<unsigned char> avLevels[2];
        for (bool bOwnRows : {false, true})
        {
            CFrondNode& cFrond = Frond();
            UseMesh(Leaflet());
            Set(cFrond, F::REC_GRAVITY, 0.4f);
            Set(cFrond, F::REC_FOLD, 0.3f);
            Set(cFrond, F::REC_MATERIAL_TWO_SIDED, true);
            for (CSpineVertex& cSample : m_pParent->m_vSpine)
            {
                cSample.m_vGrowth = OrlVec3(0.25f, 0.0f, 0.125f);
            }
            m_pParent->m_nLodGroup = 0;
            ASSERT_TRUE(Compute(cFrond));
            ASSERT_GT(cFrond.m_nMeshId, 0);
            ASSERT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 30u);
            if (sCase.m_bGrowth)
            {
                // The speed curve falls from 1 at no progress.
                Curve(F::REC_GROWTH_SPEED_SCALE).SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
                cFrond.ComputeForGrowth();
                ASSERT_FALSE(cFrond.m_bNotGrown.load());
                ASSERT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 30u);
                ASSERT_FALSE(cFrond.m_sLod0.m_cSkin.GetExtras()[7].m_vecVelocity ==
                             OrlVec3(0.0f, 0.0f, 0.0f));
            }
            if (sCase.m_bMoved)
            {
                m_pParent->m_vSpine[4].m_vPosition.x += 0.5f;
                m_pParent->m_vSpine[6].m_mFrame.RotateZ(20.0f);
            }
            if (bOwnRows)
            {
                m_pParent->m_vCoarse = m_pParent->m_vSpine;
                m_pParent->m_nCoarseFrom = 1;
            }
            else
            {
                m_pParent->m_nLastLevel = 0;
            }
            const std::vector<unsigned char> vRows = Rows(cFrond);
            const float fExtent = cFrond.m_fMaxRibExtent;
            const int nMesh = cFrond.m_nMeshId;
            std::vector<unsigned char> vLevelZero;
            dvtest::AppendSkinBytes(&cFrond.m_sLod0.m_cSkin, vLevelZero);
            avLevels[bOwnRows ? 1 : 0] = Levels(cFrond);
            EXPECT_FALSE(cFrond.IsLodDead(1));
            EXPECT_FALSE(cFrond.IsLodDead(2));
            EXPECT_EQ(cFrond.GetLod(2)->m_cSkin.GetNumVertices(), 30u);
            // Level 0 is what the frame and skin passes made of it.
            EXPECT_TRUE(Rows(cFrond) == vRows);
            EXPECT_EQ(cFrond.m_fMaxRibExtent, fExtent);
            EXPECT_EQ(cFrond.m_nMeshId, nMesh);
            std::vector<unsigned char> vAfter;
            dvtest::AppendSkinBytes(&cFrond.m_sLod0.m_cSkin, vAfter);
            EXPECT_TRUE(vAfter == vLevelZero);
            // The levels come out alike when they are built again.
            EXPECT_TRUE(Levels(cFrond) == avLevels[bOwnRows ? 1 : 0]);
        }
        EXPECT_TRUE(avLevels[0] == avLevels[1]);
        if (!sCase.m_bMoved && !sCase.m_bGrowth)
        {
            vUnmoved = avLevels[0];
        }
        else
        {
            // The moved spine is what the levels are built on; the growth pass's velocities stay level 0's.
            EXPECT_EQ(avLevels[0] == vUnmoved, sCase.m_bGrowth);
        }
    }
}

TEST_F(FrondLods, ALevelThatCannotBeBuiltIsDeadAndLevelZeroKeepsEverything)
{
    struct SCase
    {
        const char* m_szWhat;
        std::size_t m_uiSamples;
        bool m_bCoincident;
    };
    // One sample; two samples at one place, whose stretch has no length (the frame pass then empties
    // level 0 when it fails there).
    const SCase asCases[] = {{"one sample", 1, false}, {"no length", 2, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        CFrondNode& cFrond = Frond();
        ASSERT_TRUE(Compute(cFrond));
        CoarseFrom1(sCase.m_uiSamples);
        if (sCase.m_bCoincident)
        {
            m_pParent->m_vCoarse[1] = m_pParent->m_vCoarse[0];
            m_pParent->m_vCoarse[1].m_fPercent = 1.0f;
        }
        const std::size_t uiRows = cFrond.m_vSuperVertices.size();
        const unsigned int uiVertices = cFrond.m_sLod0.m_cSkin.GetNumVertices();
        cFrond.PrepareForLods(3);
        cFrond.ComputeLodSkin(1, 0.5f, false, OrlVec3(), 1.0f, 1.0f, false);
        cFrond.ComputeLodSkin(2, 1.0f, false, OrlVec3(), 1.0f, 1.0f, false);
        ASSERT_EQ(cFrond.LodCount(), 3);
        EXPECT_TRUE(cFrond.IsLodDead(1));
        EXPECT_EQ(cFrond.GetLod(1)->m_cSkin.GetNumVertices(), 0u);
        EXPECT_TRUE(cFrond.IsLodDead(2));
        EXPECT_EQ(cFrond.m_vSuperVertices.size(), uiRows);
        EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), uiVertices);
        EXPECT_TRUE(cFrond.m_bValidPosition.load());
        EXPECT_EQ(Chunks(cFrond, 1), 0u);
        EXPECT_EQ(Chunks(cFrond, 0), 1u);
    }
}

TEST_F(FrondLods, CollapsingLevelOneShrinksLevelZeroOntoItsAnchors)
{
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    CoarseFrom1(3);
    cFrond.PrepareForLods(2);
    cFrond.ComputeLodSkin(0, 1.0f, false, OrlVec3(), 1.0f, 1.0f, false);
    cFrond.ComputeLodSkin(1, 0.5f, true, OrlVec3(), 1.0f, 1.0f, false);
    EXPECT_TRUE(cFrond.IsLodDead(1));
    EXPECT_FALSE(cFrond.IsLodDead(0));
    const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
    ASSERT_GT(cSkin.GetNumVertices(), 0u);
    bool bMoves = false;
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& v = cSkin.GetVertices()[i];
        EXPECT_TRUE(v.m_vecLodPosition == v.m_vecAnchor) << i;
        bMoves = bMoves || !(v.m_vecAnchor == v.m_vecPosition);
    }
    EXPECT_TRUE(bMoves);
    // A dead level renders and exports nothing.
    std::vector<CSkin*> vSkins;
    cFrond.GetRenderedSkins(1, vSkins, true);
    EXPECT_TRUE(vSkins.empty());
    // Collapsing level 0 itself kills it.
    cFrond.ComputeLodSkin(0, 1.0f, true, OrlVec3(), 1.0f, 1.0f, false);
    EXPECT_TRUE(cFrond.IsLodDead(0));
}

TEST_F(FrondLods, AnEmptyLevelZeroMakesEveryLevelDeadAndEmpty)
{
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    cFrond.PrepareForLods(2);
    cFrond.ComputeLodSkin(1, 1.0f, false, OrlVec3(), 1.0f, 1.0f, false);
    ASSERT_FALSE(cFrond.IsLodDead(1));
    cFrond.m_sLod0.m_cSkin.ZeroForCollision();
    cFrond.ComputeLodSkin(1, 1.0f, false, OrlVec3(), 1.0f, 1.0f, false);
    EXPECT_TRUE(cFrond.IsLodDead(1));
    EXPECT_EQ(cFrond.GetLod(1)->m_cSkin.GetNumVertices(), 0u);
}

TEST_F(FrondLods, ABackMaterialAddsAChunkAndARenderedSkinPerLevel)
{
    struct SCase
    {
        bool m_bTwoSided;
        int m_nBack;
        std::size_t m_uiChunks;
    };
    // Two sides share one skin; a back material has a skin of its own.
    const SCase asCases[] = {{false, 0, 1}, {true, 0, 1}, {false, 6, 2}, {true, 6, 2}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_bTwoSided * 10 + sCase.m_nBack);
        CFrondNode& cFrond = Frond();
        // A table row without mesh: the ribbed skin, with the material's back.
        UseMesh(SMeshInfo::SLod(), sCase.m_nBack, 0);
        ASSERT_TRUE(Compute(cFrond));
        ASSERT_EQ(cFrond.m_nMeshId, 0);
        Set(cFrond, F::REC_MATERIAL_TWO_SIDED, sCase.m_bTwoSided);
        cFrond.ComputeSkin();
        CTreeGeometry cGeometry;
        cFrond.GatherExportData(cGeometry);
        const std::vector<STreeGeometryChunk>& vChunks = cGeometry.GetChunks();
        ASSERT_EQ(vChunks.size(), sCase.m_uiChunks);
        EXPECT_EQ(vChunks[0].m_eGeometryType, GEOMETRY_FRONDS);
        EXPECT_EQ(vChunks[0].m_nSubIndex, 0);
        EXPECT_EQ(vChunks[0].m_nMaterial, 5);
        EXPECT_EQ(vChunks[0].m_pSkin, &cFrond.m_sLod0.m_cSkin);
        if (sCase.m_uiChunks == 2)
        {
            EXPECT_EQ(vChunks[1].m_nSubIndex, 1);
            EXPECT_EQ(vChunks[1].m_nMaterial, 6);
            EXPECT_EQ(vChunks[1].m_pSkin, &cFrond.m_sLod0.m_cBackSkin);
        }
        std::vector<CSkin*> vSkins;
        cFrond.GetRenderedSkins(0, vSkins, false);
        EXPECT_EQ(vSkins.size(), sCase.m_uiChunks);
    }
}

TEST_F(FrondLods, WithoutParentBonesEveryVertexTakesTheParentsBoneAtTheStart)
{
    CFrondNode& cFrond = Frond();
    ASSERT_TRUE(Compute(cFrond));
    m_pParent->m_nBone = 7;
    cFrond.m_fAbsoluteStartPercent = 0.25f;
    ASSERT_EQ(Chunks(cFrond), 1u);
    ASSERT_FALSE(m_pParent->m_vBonePercents.empty());
    EXPECT_NEAR(m_pParent->m_vBonePercents.back(), 0.25f, c_fTolerance);
    const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        EXPECT_EQ(cSkin.GetExtras()[i].m_uiBoneID, 7u) << i;
    }
    // No parent: bone 0.
    EXPECT_EQ(cFrond.GetBoneIDForPercent(0.5f, 0), 7);
}

// A trunk, branches on it and on every branch a frond that bends an embedded leaflet of 4 by 6 vertices
// with a section layer, two-sided.
void BuildMeshFrondTree(CTreeDocument& cDocument)
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Branch"));
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Branch"));
    CGenerator* pFronds = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Frond"));
    ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk), nullptr);
    ASSERT_NE(CObjectManager::NewLink(&cModel, pTrunk, pBranches), nullptr);
    ASSERT_NE(CObjectManager::NewLink(&cModel, pBranches, pFronds), nullptr);
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pFronds->SetName("Fronds");
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Leaflet", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLevel = sMesh.m_vLods[0];
    sLevel.m_vLayers.resize(1);
    for (int r = 0; r < 6; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(static_cast<float>(c) / 3.0f - 0.5f, static_cast<float>(r) / 5.0f, 0.0f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sLevel.m_vVertices.push_back(sVertex);
            sLevel.m_vLayers[0].push_back(c == 0 || c == 3 ? 1.0f : 0.0f);
        }
    }
    for (int r = 0; r < 5; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int a = 4 * r + c;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
    sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    cAssets.LoadMesh(&sMesh, -1);
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Leaflet", -1)];
    sMaterial.m_nCutoutMeshId = sMesh.m_nId;
    const std::string strMaterial = std::to_string(sMaterial.m_nId);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    const char* const aapszEdits[][3] = {
        {"Trunk", "Spine:Orientation:Start angle", "0.5"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "12"},
        {"Fronds", "Shape:Gravity", "0.5"},
        {"Fronds", "Shape:Section Variance:Fold:Amount", "0.4"},
        {"Fronds", "Material:Two sided", "true"},
        {"Fronds", "Material:Frond:0:Material", strMaterial.c_str()},
    };
    for (const auto& apszEdit : aapszEdits)
    {
        ASSERT_TRUE(cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2])) << apszEdit[1];
    }
    cModel.RandomizeWithSeed(3);
}

class MeshFrondTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // The model computed on nThreads, then every frond's two lower levels built on as many threads; the
    // bytes of every level's skins by the frond's place in the tree.
    static std::map<std::vector<std::size_t>, std::vector<unsigned char>> Levels(CTreeModel& cModel,
                                                                                 int nThreads)
    {
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        const std::vector<CFrondNode*> vFronds = dvtest::TreeNodesOfKind<CFrondNode>(cModel);
        const int nFronds = static_cast<int>(vFronds.size());
#pragma omp parallel for schedule(dynamic, 1) num_threads(nThreads)
        for (int i = 0; i < nFronds; ++i)
        {
            CFrondNode& cFrond = *vFronds[static_cast<std::size_t>(i)];
            cFrond.PrepareForLods(3);
            for (int nLod = 1; nLod < 3; ++nLod)
            {
                cFrond.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(), 0.0f, 0.0f,
                                      false);
            }
        }
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapBytes;
        for (CFrondNode* pFrond : vFronds)
        {
            std::vector<unsigned char>& vBytes = mapBytes[dvtest::PlaceInTree(pFrond)];
            for (int nLod = 0; nLod < pFrond->LodCount(); ++nLod)
            {
                dvtest::AppendSkinBytes(&pFrond->GetLod(nLod)->m_cSkin, vBytes);
            }
        }
        return mapBytes;
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(MeshFrondTree, MeshFrondsAndTheirLowerLevelsAreAlikeOnAnyThreadCountAndAfterAReload)
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapReference;
    const std::string strPath = m_cDir.filePath("fronds.dvm").toStdString();
    for (int nThreads : {1, 16})
    {
        SCOPED_TRACE(nThreads);
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        BuildMeshFrondTree(cDocument);
        const auto mapBytes = Levels(cDocument.GetModel(), nThreads);
        if (mapReference.empty())
        {
            mapReference = mapBytes;
            ASSERT_EQ(mapBytes.size(), 12u);
            std::size_t uiBent = 0;
            for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cDocument.GetModel()))
            {
                // Two sides of the 24-vertex leaflet.
                uiBent += pFrond->m_nMeshId > 0 && pFrond->m_sLod0.m_cSkin.GetNumVertices() == 48u ? 1u : 0u;
            }
            EXPECT_GE(uiBent, 10u);
            ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));
        }
        EXPECT_TRUE(mapBytes == mapReference);
    }
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    EXPECT_TRUE(Levels(cLoaded.GetModel(), 4) == mapReference);
}
} // namespace

namespace
{
// On a branch that has bones, export gives every vertex of a frond the bone of the stretch of the branch
// its row sits on: the last bone that starts at or before the row's percent on the branch, the frond's
// own bone before the first.
class MeshFrondBones : public MeshFrondTree
{
};

TEST_F(MeshFrondBones, EachVertexTakesTheBoneOfTheBranchStretchItsRowSitsOn)
{
    CTreeDocument cDocument;
    BuildMeshFrondTree(cDocument);
    CTreeModel& cModel = cDocument.GetModel();
    ASSERT_TRUE(cModel.EditProperty("Branches", "Physics:Bones", "6"));
    ASSERT_TRUE(cModel.EditProperty("Fronds", "Material:Two sided", "false"));
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    std::size_t uiFronds = 0;
    std::size_t uiSpanning = 0;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        auto* pFrond = dynamic_cast<CFrondNode*>(sChunk.m_pNode);
        if (pFrond == nullptr || sChunk.m_pSkin == nullptr)
        {
            continue;
        }
        auto* pBranch = dynamic_cast<CBranchNode*>(pFrond->GetNodeParent());
        ASSERT_NE(pBranch, nullptr);
        std::vector<CBone> vBones;
        pBranch->GetBones(0, vBones);
        ASSERT_GE(vBones.size(), 2u);
        ++uiFronds;
        std::set<unsigned int> setUsed;
        const CSkin& cSkin = *sChunk.m_pSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const float fRow = cSkin.GetExtras()[i].m_afGeneratorValues[2];
            const unsigned int uiBone = cSkin.GetExtras()[i].m_uiBoneID;
            setUsed.insert(uiBone);
            if (fRow < vBones.front().m_fStartPercent)
            {
                EXPECT_EQ(static_cast<int>(uiBone),
                          pBranch->GetBoneIDForPercent(pFrond->m_fAbsoluteStartPercent, 0));
                continue;
            }
            // The bone's stretch holds the row.
            std::size_t k = 0;
            while (k < vBones.size() && vBones[k].m_uiID != uiBone)
            {
                ++k;
            }
            ASSERT_LT(k, vBones.size()) << "bone " << uiBone << " is not the branch's";
            EXPECT_LE(vBones[k].m_fStartPercent, fRow);
            if (k + 1 < vBones.size())
            {
                EXPECT_GT(vBones[k + 1].m_fStartPercent, fRow);
            }
        }
        uiSpanning += setUsed.size() > 1 ? 1u : 0u;
    }
    EXPECT_GE(uiFronds, 10u);
    // Fronds reach over more than one bone of their branch.
    EXPECT_GT(uiSpanning, 0u);
}
} // namespace

namespace
{
// The documents whose embedded leaflet does not fit the frond that bends it (the model-file fuzz seeds),
// with leaves on the leaflets that ask for their anchors: each loads whole, computes and
// exports without a fault or a NaN, keeps every generator, and says on the console what it refused.
class HostileFrondDocuments : public MeshFrondTree
{
protected:
    static std::string Seed(const char* szName)
    {
        return std::string(DV_DATA_SOURCE_DIR) + "/../fuzz/corpus/model_file/" + szName;
    }
    static bool Finite(const CSkin& cSkin)
    {
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const CSkinVertex& v = cSkin.GetVertices()[i];
            for (const OrlVec3* p : {&v.m_vecPosition, &v.m_vecNormal, &v.m_vecLodPosition})
            {
                if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
                {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(HostileFrondDocuments, EachLoadsComputesAndSaysWhatDoesNotFit)
{
    struct SCase
    {
        const char* m_szFile;
        // What the console says; null for nothing.
        const char* m_szMessage;
        bool m_bLeafletSkins;
        // The entry of the message catalogue the message window shows; 0 for none.
        int m_nEntry;
    };
    // The loader drops the faces of a level that names vertices it does not have (the frond then says that
    // the level is empty) and keeps a box that is flat (entry 61: no height to lay the rows by); an unset
    // box it takes again from the vertices, so that the leaflet bends as the intact one does. A child on
    // an anchor whose triangle lies past the index list gets entry 62.
    const SCase asCases[] = {
        {"frond-mesh.dvm", nullptr, true, 0},
        {"frond-mesh-anchor-past-indices.dvm", nullptr, true, 62},
        {"frond-mesh-index-past-vertices.dvm", "level 0 of mesh 'Leaflet' has no vertices", false, 0},
        {"frond-mesh-flat-box.dvm", nullptr, false, 61},
        {"frond-mesh-unset-box.dvm", nullptr, true, 0},
        {"frond-mesh-short-layer.dvm", nullptr, true, 0},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szFile);
        // The frond's material rows are application properties.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(Seed(sCase.m_szFile), false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(2);
        // Children on the leaflets' anchors ask for the anchor's triangle.
        CGenerator* pLeaflets = nullptr;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            pLeaflets = pGenerator->GetName() == "Leaflets" ? pGenerator : pLeaflets;
        }
        ASSERT_NE(pLeaflets, nullptr);
        CGenerator* pOnLeaflets = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Leaf Mesh"));
        ASSERT_NE(pOnLeaflets, nullptr);
        ASSERT_NE(CObjectManager::NewLink(&cModel, pLeaflets, pOnLeaflets), nullptr);
        pOnLeaflets->SetName("On leaflets");
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::size_t uiRibbed = 0;
        std::size_t uiLeaflets = 0;
        for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
        {
            const std::string strGenerator = pFrond->m_pGenerator->GetName();
            const CSkin& cSkin = pFrond->m_sLod0.m_cSkin;
            EXPECT_TRUE(Finite(cSkin)) << strGenerator;
            EXPECT_TRUE(Finite(pFrond->m_sLod0.m_cBackSkin)) << strGenerator;
            if (strGenerator == "Fronds")
            {
                uiRibbed += cSkin.GetNumVertices() > 0 ? 1u : 0u;
            }
            else if (strGenerator == "Leaflets")
            {

                uiLeaflets += cSkin.GetNumVertices() > 0 ? 1u : 0u;
            }
        }
        // Every generator and node of the document is still there.
        EXPECT_EQ(cModel.GetGenerators().size(), 5u);
        EXPECT_GT(uiRibbed, 0u);
        EXPECT_EQ(uiLeaflets > 0u, sCase.m_bLeafletSkins);
        EXPECT_EQ(!pOnLeaflets->GetNodes().empty(), sCase.m_bLeafletSkins);
        // The message window's entries (the catalogue's numbers) of every generator.
        std::set<int> setEntries;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            CMessageReporter& cReporter = *pGenerator->GetReporter();
            cReporter.ConsolidateMessages();
            for (const CMessageReporter::SNewMessage& sMessage : cReporter.GetNewMessages())
            {
                setEntries.insert(static_cast<int>(sMessage.m_eMessage));
            }
        }
        EXPECT_EQ(setEntries.count(sCase.m_nEntry) > 0, sCase.m_nEntry != 0);
        EXPECT_EQ(setEntries.count(62) > 0, sCase.m_nEntry == 62);
        if (sCase.m_szMessage != nullptr)
        {
            EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_szMessage));
        }
        // The export of what is left goes through as well.
        CTreeGeometry cGeometry(&cModel);
        cModel.GatherExportData(cGeometry);
    }
}
} // namespace

namespace
{
// A two-sided frond without a back material exports one chunk per level whose skin holds both sides:
// every face of the front half has a twin over the same points wound the other way, with normals that
// face the other way, so a reader of the exported faces sees the frond from both sides.
TEST_F(MeshFrondBones, ATwoSidedFrondExportsOneChunkThatHoldsBothSides)
{
    CTreeDocument cDocument;
    BuildMeshFrondTree(cDocument);
    CTreeModel& cModel = cDocument.GetModel();
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    std::map<const CNode*, std::size_t> mapChunks;
    std::size_t uiChecked = 0;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        auto* pFrond = dynamic_cast<CFrondNode*>(sChunk.m_pNode);
        if (pFrond == nullptr || sChunk.m_pSkin == nullptr)
        {
            continue;
        }
        ++mapChunks[pFrond];
        EXPECT_FALSE(pFrond->m_bHasBackSkin);
        const CSkin& cSkin = *sChunk.m_pSkin;
        const unsigned int* I = cSkin.GetIndices();
        const CSkinVertex* V = cSkin.GetVertices();
        const unsigned int uiHalf = cSkin.GetNumIndices() / 2;
        ASSERT_EQ(cSkin.GetNumIndices() % 6, 0u);
        for (unsigned int t = 0; t < uiHalf; t += 3)
        {
            // The back face: the same corners, the last two swapped.
            const unsigned int f[3] = {I[t], I[t + 1], I[t + 2]};
            const unsigned int b[3] = {I[uiHalf + t], I[uiHalf + t + 1], I[uiHalf + t + 2]};
            const unsigned int auiOrder[3] = {0, 2, 1};
            for (int k = 0; k < 3; ++k)
            {
                const CSkinVertex& vFront = V[f[k]];
                const CSkinVertex& vBack = V[b[auiOrder[k]]];
                EXPECT_NEAR((vFront.m_vecPosition - vBack.m_vecPosition).Length(), 0.0f, 1e-5f);
                EXPECT_NEAR(vFront.m_vecNormal.Dot(vBack.m_vecNormal), -1.0f, 1e-3f);
            }
            ++uiChecked;
        }
    }
    EXPECT_GE(mapChunks.size(), 10u);
    for (const auto& pairChunks : mapChunks)
    {
        EXPECT_EQ(pairChunks.second, 1u);
    }
    EXPECT_GT(uiChecked, 0u);
}
} // namespace

namespace
{
// A lower level takes its bones from the same skeleton: the branch's bones are built once, on its full
// detail spine, whether or not the branch has gathered a level of its own before the frond.
TEST_F(MeshFrondBones, ALowerLevelTakesItsBonesFromTheBranchsSkeleton)
{
    CTreeDocument cDocument;
    BuildMeshFrondTree(cDocument);
    CTreeModel& cModel = cDocument.GetModel();
    ASSERT_TRUE(cModel.EditProperty("Branches", "Physics:Bones", "6"));
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    std::size_t uiSpanning = 0;
    for (CFrondNode* pFrond : dvtest::TreeNodesOfKind<CFrondNode>(cModel))
    {
        auto* pBranch = dynamic_cast<CBranchNode*>(pFrond->GetNodeParent());
        ASSERT_NE(pBranch, nullptr);
        std::vector<CBone> vBones;
        pBranch->GetBones(0, vBones);
        std::set<unsigned int> setSkeleton;
        for (const CBone& cBone : vBones)
        {
            setSkeleton.insert(cBone.m_uiID);
        }
        pFrond->PrepareForLods(2);
        pFrond->ComputeLodSkin(1, 0.5f, false, OrlVec3(), 0.0f, 0.0f, false);
        CTreeGeometry cGeometry;
        cGeometry.m_sOptions.GatherLod = 1;
        pFrond->GatherExportData(cGeometry);
        std::set<unsigned int> setUsed;
        for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
        {
            for (unsigned int i = 0; i < sChunk.m_pSkin->GetNumVertices(); ++i)
            {
                setUsed.insert(sChunk.m_pSkin->GetExtras()[i].m_uiBoneID);
            }
        }
        // Every bone is the branch's own or the one the frond hangs from.
        const auto uiOwn =
            static_cast<unsigned int>(pBranch->GetBoneIDForPercent(pFrond->m_fAbsoluteStartPercent, 0));
        for (unsigned int uiBone : setUsed)
        {
            EXPECT_TRUE(setSkeleton.count(uiBone) > 0 || uiBone == uiOwn) << uiBone;
        }
        uiSpanning += setUsed.size() > 1 ? 1u : 0u;
    }
    EXPECT_GT(uiSpanning, 0u);
}
} // namespace
