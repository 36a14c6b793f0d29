#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlMathConstants.h"

#include "model/document/CTreeDocument.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/model/ActiveDocument.h"

#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
using dvtest::BranchFixture;
using SMaterial = CNode::SUvAwareMaterial;
using Borders = std::vector<std::pair<float, float>>;

SMaterial Material(int nId, float fWeight = 1.0f, int nArea = -10)
{
    SMaterial sMaterial;
    sMaterial.m_nMaterialId = nId;
    sMaterial.m_fWeight = fWeight;
    sMaterial.m_nUvAreaIndex = nArea;
    return sMaterial;
}

std::vector<int> Ids(const std::vector<SMaterial>& vMaterials)
{
    std::vector<int> vIds;
    for (const SMaterial& sMaterial : vMaterials)
    {
        vIds.push_back(sMaterial.m_nMaterialId);
    }
    return vIds;
}

// A flat triangle facing +Z as the part of the given tile.
void TilePart(CSkin& cSkin, int nU, int nV, float fZ)
{
    cSkin.SetNumVertices(3);
    const OrlVec3 aCorners[3] = {OrlVec3(-1.0f, -1.0f, fZ), OrlVec3(1.0f, -1.0f, fZ),
                                 OrlVec3(0.0f, 1.0f, fZ)};
    for (unsigned int k = 0; k < 3; ++k)
    {
        CSkinVertex::SetDefaultValues(&cSkin.GetVertices()[k]);
        CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[k]);
        cSkin.GetVertices()[k].m_vecPosition = aCorners[k];
        cSkin.GetVertices()[k].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    }
    cSkin.SetNumIndices(3);
    cSkin.GetIndices()[0] = 0;
    cSkin.GetIndices()[1] = 1;
    cSkin.GetIndices()[2] = 2;
    cSkin.SetUVTile(OrlIVec2(nU, nV));
}

// Parts of the given tiles and heights. Skins are built in place: a copied skin keeps its own tile.
void TileParts(std::vector<CSkin>& vParts, const std::vector<std::array<int, 3>>& vTiles)
{
    vParts = std::vector<CSkin>(vTiles.size());
    for (std::size_t k = 0; k < vTiles.size(); ++k)
    {
        TilePart(vParts[k], vTiles[k][0], vTiles[k][1], static_cast<float>(vTiles[k][2]));
    }
}

TEST(BranchUvTileChoice, WalksTheRunningSumOfWeights)
{
    struct SCase
    {
        const char* szName;
        std::vector<SMaterial> vCandidates;
        int nExpected;
    };
    const SCase aCases[] = {
        {"empty list", {}, 0},
        // A weight sum of 0 chooses the first candidate.
        {"all weights zero", {Material(4, 0.0f), Material(5, 0.0f)}, 4},
        // The draw is never 0, so a candidate without weight ahead of the only weighted one is passed.
        {"only the second weighs", {Material(4, 0.0f), Material(5, 1.0f), Material(6, 0.0f)}, 5},
        {"only the first weighs", {Material(4, 1.0f), Material(5, 0.0f)}, 4},
    };
    for (const SCase& sCase : aCases)
    {
        for (unsigned int uiSeed = 0; uiSeed < 50; ++uiSeed)
        {
            CRandom cRandom(uiSeed);
            float fWeight = 0.0f;
            for (const SMaterial& sCandidate : sCase.vCandidates)
            {
                fWeight += sCandidate.m_fWeight;
            }
            const SMaterial sChoice = CBranchNode::ChooseUvMaterial(sCase.vCandidates, fWeight, cRandom);
            EXPECT_EQ(sChoice.m_nMaterialId, sCase.nExpected) << sCase.szName << ", seed " << uiSeed;
        }
    }
    // A walk that never reaches the draw (weights summing below the stated total) gives no material.
    CRandom cRandom(3);
    const SMaterial sNone = CBranchNode::ChooseUvMaterial({Material(4, 0.0f)}, 1.0f, cRandom);
    EXPECT_EQ(sNone.m_nMaterialId, 0);
    EXPECT_EQ(sNone.m_nUvAreaIndex, -10);
}

class BranchUvTiles : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
        m_pNode->m_pUvCutData->m_bPatchwork = true;
    }

    CBranchNode::SUvCutData& Data() { return *m_pNode->m_pUvCutData; }

    // Samples every fStep up to fLength (the last one exactly at fLength).
    void Samples(float fLength, float fStep)
    {
        std::vector<CSpineVertex>& vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
        vSamples.clear();
        for (float d = 0.0f; d < fLength; d += fStep)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, d);
            sSample.m_fLength = d;
            sSample.m_fPercent = d / fLength;
            vSamples.push_back(sSample);
        }
        CSpineVertex sLast;
        sLast.m_vPosition = OrlVec3(0.0f, 0.0f, fLength);
        sLast.m_fLength = fLength;
        sLast.m_fPercent = 1.0f;
        vSamples.push_back(sLast);
    }

    // Candidates as a document's material rows would give them, after the lists were prepared.
    void Candidates(std::vector<SMaterial> vMaterials, std::vector<SMaterial> vFirst)
    {
        m_pNode->UvPrepareMaterials();
        Data().m_vMaterials = std::move(vMaterials);
        Data().m_vFirstMaterials = std::move(vFirst);
        Data().m_fMaterialsWeight = 0.0f;
        for (const SMaterial& s : Data().m_vMaterials)
        {
            Data().m_fMaterialsWeight += s.m_fWeight;
        }
        Data().m_fFirstMaterialsWeight = Data().m_vFirstMaterials.empty() ? 0.0f : 1.0f;
    }

    // Two tiles around a branch whose radius makes one tile exactly 1 long.
    static STexCoordValues TwoTiles(bool bAnchorStart)
    {
        STexCoordValues sValues;
        sValues.m_fUTileCount = 2.0f;
        sValues.m_bVAnchorStart = bAnchorStart;
        return sValues;
    }

    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchUvTiles, BordersFollowTheTileLengthFromEitherEnd)
{
    struct SCase
    {
        const char* szName;
        float fLength;
        float fTileWidth;
        bool bTipFirst;
        Borders vExpected;
        std::size_t uiRings;
    };
    const SCase aCases[] = {
        {"2.5 tiles from the base",
         2.5f,
         1.0f,
         false,
         {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}},
         4},
        {"2.5 tiles from the tip",
         2.5f,
         1.0f,
         true,
         {{-0.5f, -2.0f}, {0.5f, -1.0f}, {1.5f, 0.0f}, {2.5f, 1.0f}},
         4},
        {"whole tiles", 2.0f, 1.0f, false, {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}}, 3},
        // A branch without girth has tiles of length 0: one tile covers it instead of an endless loop.
        {"no girth from the base", 3.0f, 0.0f, false, {{0.0f, 0.0f}, {3.0f, 1.0f}}, 2},
        {"no girth from the tip", 3.0f, 0.0f, true, {{0.0f, 0.0f}, {3.0f, 1.0f}}, 2},
        {"no length", 0.0f, 1.0f, false, {{0.0f, 0.0f}}, 1},
    };
    for (const SCase& sCase : aCases)
    {
        Candidates({Material(3)}, {});
        Borders vBorders;
        m_pNode->PatchworkBorders(sCase.fLength, sCase.fTileWidth, 0, 2, sCase.bTipFirst, vBorders);
        ASSERT_EQ(vBorders.size(), sCase.vExpected.size()) << sCase.szName;
        for (std::size_t b = 0; b < vBorders.size(); ++b)
        {
            EXPECT_NEAR(vBorders[b].first, sCase.vExpected[b].first, 1e-5f)
                << sCase.szName << " border " << b;
            EXPECT_EQ(vBorders[b].second, sCase.vExpected[b].second) << sCase.szName << " border " << b;
        }
        EXPECT_EQ(Data().m_vRingAspects.size(), sCase.uiRings) << sCase.szName;
        EXPECT_EQ(Data().m_vTileMaterials.size(), 2 * sCase.uiRings) << sCase.szName;
    }
}

TEST_F(BranchUvTiles, TinyTilesAreCappedAndStillReachTheEnd)
{
    struct SCase
    {
        int nTilesPerRing;
        bool bTipFirst;
        std::size_t uiMaxRings;
    };
    const SCase aCases[] = {
        {1, false, static_cast<std::size_t>(CBranchNode::c_nMaxPatchworkRings)},
        {1, true, static_cast<std::size_t>(CBranchNode::c_nMaxPatchworkRings)},
        // Wide rings are capped by the tiles they hold in all.
        {4096, false, static_cast<std::size_t>(CBranchNode::c_nMaxPatchworkTiles / 4096)},
    };
    for (const SCase& sCase : aCases)
    {
        Candidates({Material(3)}, {});
        Borders vBorders;
        m_pNode->PatchworkBorders(1000.0f, 1e-6f, 0, sCase.nTilesPerRing, sCase.bTipFirst, vBorders);
        EXPECT_LE(vBorders.size(), sCase.uiMaxRings + 1) << sCase.nTilesPerRing;
        EXPECT_EQ(sCase.bTipFirst ? vBorders.front().first : vBorders.back().first,
                  sCase.bTipFirst ? 0.0f : 1000.0f);
        // One ring more than there are tile intervals, as for any branch.
        EXPECT_EQ(Data().m_vRingAspects.size(), vBorders.size()) << sCase.nTilesPerRing;
        EXPECT_EQ(Data().m_vTileMaterials.size(),
                  vBorders.size() * static_cast<std::size_t>(sCase.nTilesPerRing));
    }
}

TEST_F(BranchUvTiles, PatchworkSamplesGetTheirVAndBorderSamples)
{
    // Radius 1 / pi around two tiles: one tile is 1 long.
    m_pNode->m_fRadius = 1.0f / c_fPi;
    Samples(2.5f, 0.75f);
    Candidates({Material(3)}, {});
    m_pNode->ComputeBranchVCoordsForPatchwork(m_pNode->m_cLod0, 0, TwoTiles(true));
    const std::vector<CSpineVertex>& vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
    // 0, 0.75, 1 (inserted), 1.5, 2 (inserted), 2.25, 2.5.
    ASSERT_EQ(vSamples.size(), 7u);
    for (const CSpineVertex& sSample : vSamples)
    {
        EXPECT_NEAR(sSample.m_fBaseV, sSample.m_fLength, 1e-5f) << "at " << sSample.m_fLength;
    }
    EXPECT_NEAR(vSamples[2].m_fLength, 1.0f, 1e-5f);
    EXPECT_NEAR(vSamples[4].m_fLength, 2.0f, 1e-5f);
    EXPECT_EQ(Data().m_vTileMaterials.size(), 8u);
    EXPECT_FALSE(Data().m_bTipFirst);
}

TEST_F(BranchUvTiles, FirstCandidatesServeOnlyTheFirstRing)
{
    m_pNode->m_fRadius = 1.0f / c_fPi;
    struct SCase
    {
        bool bAnchorStart;
        std::vector<int> vExpected;
    };
    const SCase aCases[] = {
        {true, {7, 7, 3, 3, 3, 3, 3, 3}},
        // Built from the tip and reversed, so that the list runs from the base.
        {false, {3, 3, 3, 3, 3, 3, 7, 7}},
    };
    for (const SCase& sCase : aCases)
    {
        Samples(2.5f, 0.5f);
        Candidates({Material(3)}, {Material(7)});
        m_pNode->ComputeBranchVCoordsForPatchwork(m_pNode->m_cLod0, 0, TwoTiles(sCase.bAnchorStart));
        EXPECT_EQ(Ids(Data().m_vTileMaterials), sCase.vExpected);
        EXPECT_EQ(Data().m_bTipFirst, !sCase.bAnchorStart);
    }
}

TEST_F(BranchUvTiles, EqualSeedsGiveEqualTilesAndLowerLodsReplayTheRings)
{
    m_pNode->m_fRadius = 1.0f / c_fPi;
    const std::vector<SMaterial> vCandidates = {Material(3, 1.0f), Material(4, 2.0f), Material(5, 1.0f)};
    Samples(12.0f, 0.5f);
    Candidates(vCandidates, {});
    m_pNode->ComputeBranchVCoordsForPatchwork(m_pNode->m_cLod0, 0, TwoTiles(true));
    const std::vector<int> vFirst = Ids(Data().m_vTileMaterials);
    const std::vector<float> vAspects = Data().m_vRingAspects;
    Samples(12.0f, 0.5f);
    Candidates(vCandidates, {});
    m_pNode->ComputeBranchVCoordsForPatchwork(m_pNode->m_cLod0, 0, TwoTiles(true));
    EXPECT_EQ(Ids(Data().m_vTileMaterials), vFirst);
    EXPECT_EQ(vFirst.size(), 26u);

    // A lower LOD reads the same aspects and leaves LOD 0's lists alone; past the recorded rings it
    // reads 1.
    Data().m_nRingReplay = 0;
    for (std::size_t r = 0; r < vAspects.size(); ++r)
    {
        EXPECT_EQ(m_pNode->UvAppendMaterialRing(1, 2), vAspects[r]);
    }
    EXPECT_EQ(m_pNode->UvAppendMaterialRing(1, 2), 1.0f);
    EXPECT_EQ(m_pNode->UvAppendMaterialRing(2, 2), 1.0f);
    EXPECT_EQ(Ids(Data().m_vTileMaterials), vFirst);
    EXPECT_EQ(Data().m_vRingAspects, vAspects);
}

TEST_F(BranchUvTiles, DropsReplaceTheirTileWhenItsRingIsAppended)
{
    Candidates({Material(3)}, {});
    Data().m_vDropMaterials = {Material(9), Material(8), Material(6)};
    // Tile 5 lies in the third ring of two tiles; tile 40 is never appended.
    Data().m_vDropTiles = {1, 5, 40};
    m_pNode->UvAppendMaterialRing(0, 2);
    EXPECT_EQ(Ids(Data().m_vTileMaterials), (std::vector<int>{3, 9}));
    m_pNode->UvAppendMaterialRing(0, 2);
    m_pNode->UvAppendMaterialRing(0, 2);
    EXPECT_EQ(Ids(Data().m_vTileMaterials), (std::vector<int>{3, 9, 3, 3, 3, 8}));
}

TEST_F(BranchUvTiles, OneMaterialForAWholeBranchThatIsNotPatchwork)
{
    Data().m_bPatchwork = false;
    Candidates({Material(3)}, {});
    m_pNode->UvAppendMaterialRing(0, 4);
    EXPECT_TRUE(Data().m_bMaterialChosen);
    EXPECT_EQ(Data().m_sMaterial.m_nMaterialId, 3);
    EXPECT_EQ(Data().m_nLastTileU, 0);
    EXPECT_TRUE(Data().m_vTileMaterials.empty());
    // A drop on the branch wins over the choice.
    Candidates({Material(3)}, {});
    Data().m_vDropMaterials = {Material(12)};
    Data().m_vDropTiles = {0};
    m_pNode->UvAppendMaterialRing(0, 4);
    EXPECT_EQ(Data().m_sMaterial.m_nMaterialId, 12);
}

TEST_F(BranchUvTiles, TileLookupWrapsUAroundTheRing)
{
    Data().m_vCuts.resize(1);
    TileParts(Data().m_vCuts[0].m_vSkins, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
    Data().m_nFirstTileU = 0;
    Data().m_nLastTileU = 2;
    Data().m_vTileMaterials = {Material(10), Material(11), Material(12, 1.0f, 2),
                               Material(13), Material(14), Material(15)};
    struct SCase
    {
        OrlIVec2 vecTile;
        int nExpected;
    };
    const SCase aCases[] = {
        {OrlIVec2(0, 0), 10},
        {OrlIVec2(2, 0), 12},
        {OrlIVec2(-1, 0), 12},
        {OrlIVec2(3, 0), 10},
        {OrlIVec2(-1, 1), 15},
        {OrlIVec2(3, 1), 13},
        {OrlIVec2(1, 1), 14},
        // No part on that tile.
        {OrlIVec2(0, 7), 0},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(m_pNode->GetUvTileMaterial(sCase.vecTile).m_nMaterialId, sCase.nExpected)
            << sCase.vecTile.x << ", " << sCase.vecTile.y;
    }
    EXPECT_EQ(m_pNode->GetUvTileMaterial(OrlIVec2(2, 0)).m_nUvAreaIndex, 2);

    // Without tile data the node's own material answers.
    m_pNode->m_pUvCutData.reset();
    m_pNode->m_uiMaterialId = 21;
    EXPECT_EQ(m_pNode->GetUvTileMaterial(OrlIVec2(0, 0)).m_nMaterialId, 21);
}

TEST_F(BranchUvTiles, DropsNeedAMarkedTileAndReplaceEarlierDropsOnIt)
{
    struct SStep
    {
        int nMarked;
        int nMaterial;
        bool bExpected;
        std::vector<int> vTiles;
        std::vector<int> vMaterials;
    };
    const SStep aSteps[] = {
        {-1, 5, false, {}, {}},
        {2, 5, true, {2}, {5}},
        {3, 6, true, {2, 3}, {5, 6}},
        // A second drop on tile 2 replaces the first.
        {2, 7, true, {3, 2}, {6, 7}},
    };
    for (const SStep& sStep : aSteps)
    {
        Data().m_nMarkedTile = sStep.nMarked;
        EXPECT_EQ(m_pNode->DropMaterialOnUvTile(sStep.nMaterial), sStep.bExpected)
            << "tile " << sStep.nMarked;
        EXPECT_EQ(Data().m_vDropTiles, sStep.vTiles);
        EXPECT_EQ(Ids(Data().m_vDropMaterials), sStep.vMaterials);
    }
    // The mark served its drop: a drop without a new mark stores nothing.
    EXPECT_FALSE(m_pNode->DropMaterialOnUvTile(9));
    EXPECT_EQ(Data().m_vDropTiles, (std::vector<int>{3, 2}));

    // A branch of one material takes the drop as a whole, the last one replacing the others.
    Data().m_bPatchwork = false;
    Data().m_nMarkedTile = -1;
    Data().m_nMarkedArea = 4;
    EXPECT_TRUE(m_pNode->DropMaterialOnUvTile(8));
    EXPECT_EQ(Ids(Data().m_vDropMaterials), (std::vector<int>{8}));
    EXPECT_EQ(Data().m_vDropMaterials[0].m_nUvAreaIndex, 4);
    EXPECT_EQ(Data().m_vDropTiles, (std::vector<int>{0}));

    m_pNode->m_pUvCutData.reset();
    EXPECT_FALSE(m_pNode->DropMaterialOnUvTile(8));
}

TEST_F(BranchUvTiles, TheAssetCheckCountsEveryDroppedMaterialKeptOrDetached)
{
    Data().m_vDropMaterials = {Material(5), Material(9), Material(5)};
    Data().m_vDropTiles = {0, 1, 2};
    std::set<int> setMaterials;
    std::set<int> setMeshes;
    std::set<int> setMasks;
    std::set<int> setRoughness;
    m_pNode->ReportExtraAssets(setMaterials, setMeshes, setMasks, setRoughness);
    EXPECT_EQ(setMaterials, (std::set<int>{5, 9}));

    // A failed cut detaches the tile data; its drops still count.
    m_pNode->DetachUvTileData();
    ASSERT_EQ(m_pNode->m_pUvCutData, nullptr);
    setMaterials.clear();
    m_pNode->ReportExtraAssets(setMaterials, setMeshes, setMasks, setRoughness);
    EXPECT_EQ(setMaterials, (std::set<int>{5, 9}));
    EXPECT_TRUE(setMeshes.empty() && setMasks.empty() && setRoughness.empty());
}

TEST_F(BranchUvTiles, TheMarkNamesTheLodZeroPartOfTheHitTile)
{
    // LOD 0 cuts into three tiles; the displayed LOD 1 into two, in another order, at other heights.
    Data().m_vCuts.resize(2);
    TileParts(Data().m_vCuts[0].m_vSkins, {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}});
    TileParts(Data().m_vCuts[1].m_vSkins, {{0, 1, 5}, {1, 0, 3}});
    m_cTree.Model().m_nDrawLod = 1;
    struct SCase
    {
        OrlRay cRay;
        int nExpectedTile;
        int nExpectedArea;
    };
    const SCase aCases[] = {
        // From above the nearest hit is the part at height 5: tile (0, 1), LOD 0's part 2.
        {OrlRay(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 0.0f, -1.0f)), 2, 3},
        // From between the parts only the one at height 3 faces the ray: tile (1, 0), part 1.
        {OrlRay(OrlVec3(0.0f, 0.0f, 4.0f), OrlVec3(0.0f, 0.0f, -1.0f)), 1, 3},
        {OrlRay(OrlVec3(30.0f, 0.0f, 10.0f), OrlVec3(0.0f, 0.0f, -1.0f)), -1, -10},
    };
    for (const SCase& sCase : aCases)
    {
        OrlRay cRay = sCase.cRay;
        m_pNode->MarkUvTileForDrop(cRay, 3);
        EXPECT_EQ(Data().m_nMarkedTile, sCase.nExpectedTile);
        EXPECT_EQ(Data().m_nMarkedArea, sCase.nExpectedArea);
    }
    // A displayed LOD without a cut leaves no mark, not even an earlier one.
    OrlRay cRay(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    m_pNode->MarkUvTileForDrop(cRay, 3);
    ASSERT_EQ(Data().m_nMarkedTile, 2);
    m_cTree.Model().m_nDrawLod = 5;
    m_pNode->MarkUvTileForDrop(cRay, 3);
    EXPECT_EQ(Data().m_nMarkedTile, -1);
    EXPECT_FALSE(m_pNode->DropMaterialOnUvTile(4));
    m_cTree.Model().m_nDrawLod = 0;
}
} // namespace

namespace
{
// A document whose model knows the branch kind, with one branch below the start node whose tile data
// takes drops, as the active document of the test services (the model's undo records reach it).
class BranchUvDropUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CBranchNode* pTemplate = m_cTree.GiveTemplate(std::make_unique<CBranchNode>());
        CGenerator* pGenerator = m_cTree.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Level(1));
        m_pNode = m_cTree.AddNode(std::make_unique<CBranchNode>(), pGenerator, Model().GetStartNode());
        m_pNode->m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
        m_pNode->m_pUvCutData->m_bPatchwork = true;
        CAssets& cAssets = *Model().GetAssets();
        m_nFirst = cAssets.Materials()[cAssets.MakeNewMaterial("Bark", -1)].m_nId;
        m_nSecond = cAssets.Materials()[cAssets.MakeNewMaterial("Moss", -1)].m_nId;
        m_cDocument.EndUndoBufferRecord();
        m_cDocument.ClearUndoRedo(true, true);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    // One user drop of the material on the marked tile, closed as the idle pass closes a step.
    void Drop(int nTile, int nMaterial)
    {
        m_pNode->m_pUvCutData->m_nMarkedTile = nTile;
        CTreeModel::SAssetDragDrop sDrag;
        sDrag.m_eAssetType = 1;
        sDrag.m_nIndex = 0;
        sDrag.m_nID = nMaterial;
        Model().DroppedOnObject(sDrag, m_pNode);
        m_cDocument.EndUndoBufferRecord();
    }
    std::vector<int> Tiles() const { return m_pNode->m_pUvCutData->m_vDropTiles; }
    std::vector<int> Materials() const { return Ids(m_pNode->m_pUvCutData->m_vDropMaterials); }

    CTreeDocument m_cDocument;
    dvtest::CActiveDocument m_cActive{m_cDocument};
    dvtest::CTestTreeBuilder m_cTree{m_cDocument.GetModel()};
    CBranchNode* m_pNode = nullptr;
    int m_nFirst = -1;
    int m_nSecond = -1;
};

TEST_F(BranchUvDropUndo, EachDropIsOneUndoStepOfTheNode)
{
    Drop(1, m_nFirst);
    Drop(3, m_nSecond);
    // A second drop on a tile replaces the first.
    Drop(1, m_nSecond);
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 3u);
    EXPECT_EQ("Undo dropped material", m_cDocument.GetUndoText());
    EXPECT_EQ(Tiles(), (std::vector<int>{3, 1}));

    m_cDocument.Undo();
    EXPECT_EQ(Tiles(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Materials(), (std::vector<int>{m_nFirst, m_nSecond}));
    m_cDocument.Undo();
    m_cDocument.Undo();
    // The state before the first drop had none.
    ASSERT_NE(m_pNode->m_pUvCutData, nullptr);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_TRUE(Materials().empty());

    m_cDocument.Redo();
    EXPECT_EQ(Tiles(), (std::vector<int>{1}));
    EXPECT_EQ(Materials(), (std::vector<int>{m_nFirst}));
}
} // namespace
