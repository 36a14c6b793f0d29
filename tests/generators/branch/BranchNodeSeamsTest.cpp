/*
 * Checks how a branch skin is cut along whole UV numbers into one part per tile, and which
 * material each part ends up with. BranchSeams feeds ApplyUvTiles flat grids whose cuts can be
 * counted by hand, and also follows dropped materials through detaching, saving and loading.
 * BranchSeamPass runs ComputeSkin on a small spine and follows the parts into rendering, vertex
 * buffers and export. The cut data hangs on the node in m_pUvCutData, with one cut per level, and
 * a level must be cut before its parts are read.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include "assets/CAssets.h"

#include "geometry/CTreeGeometry.h"

#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;
using SMaterial = CNode::SUvAwareMaterial;

// Tests that are not about UV areas leave nArea at its default, and their parts keep plain tile
// coordinates.
SMaterial Material(int nId, int nArea = -10)
{
    SMaterial sMaterial;
    sMaterial.m_nMaterialId = nId;
    sMaterial.m_nUvAreaIndex = nArea;
    return sMaterial;
}

// Keeps order and duplicates, so comparing the result checks the count, the order and the ids at
// once. The area index is not compared.
std::vector<int> Ids(const std::vector<SMaterial>& vMaterials)
{
    std::vector<int> vIds;
    for (const SMaterial& sMaterial : vMaterials)
    {
        vIds.push_back(sMaterial.m_nMaterialId);
    }
    return vIds;
}

// A flat grid in the plane z = 0 with x = u and y = v: nCells x nCells quads over u, v in 0..fSpan.
void MakeGrid(CSkin& cSkin, float fSpan, int nCells)
{
    // A row of nCells quads needs nCells + 1 vertices. With nCells = 4 that is 25 vertices and 4 x
    // 4 x 6 = 96 indices, or 32 triangles. nCells must be at least 1, as it is a divisor below.
    const unsigned int n = static_cast<unsigned int>(nCells + 1);
    cSkin.SetNumVertices(n * n);
    for (unsigned int j = 0; j < n; ++j)
    {
        for (unsigned int i = 0; i < n; ++i)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[j * n + i];
            // Defaults go in first, for the vertex and its extra data, so the fields this grid
            // does not set hold defined values.
            CSkinVertex::SetDefaultValues(&cVertex);
            CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[j * n + i]);
            cVertex.m_fU = fSpan * static_cast<float>(i) / static_cast<float>(nCells);
            cVertex.m_fV = fSpan * static_cast<float>(j) / static_cast<float>(nCells);
            cVertex.m_vecPosition = OrlVec3(cVertex.m_fU, cVertex.m_fV, 0.0f);
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        }
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(nCells * nCells * 6));
    unsigned int* p = cSkin.GetIndices();
    for (unsigned int j = 0; j + 1 < n; ++j)
    {
        for (unsigned int i = 0; i + 1 < n; ++i)
        {
            const unsigned int a = j * n + i;
            // Both triangles run counter-clockwise seen from +Z, which agrees with the normals,
            // and they share the diagonal from a + 1 to a + n.
            const unsigned int aCorners[6] = {a, a + 1, a + n, a + 1, a + n + 1, a + n};
            std::copy(aCorners, aCorners + 6, p);
            p += 6;
        }
    }
}

class BranchSeams : public BranchFixture
{
protected:
    // ComputeSkin is not run here, so the test creates the cut data itself. PrepareForLods(2) has
    // to come before GetLod(1) is used. Over a span of 2 the level 0 grid has steps of 0.5 and the
    // level 1 grid steps of 1, so the tile borders at 1 fall on grid lines and the cut splits no
    // triangle.
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
        m_pNode->PrepareForLods(2);
        MakeGrid(m_pNode->m_cLod0.m_cGeometry.m_cSkin, 2.0f, 4);
        MakeGrid(m_pNode->GetLod(1)->m_cGeometry.m_cSkin, 2.0f, 2);
    }

    // Valid only while the node has cut data; after DetachUvTileData the pointer is null until new
    // data is assigned.
    CBranchNode::SUvCutData& Data() { return *m_pNode->m_pUvCutData; }

    // Writes the node into a fresh document and returns its text, which tests search directly or
    // load into another node.
    static std::string Saved(CBranchNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cNode.Save(&cXml);
        return cXml.SaveDataToString();
    }

    // Points to the branch made by AddBranch in SetUp; the test class does not delete it.
    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchSeams, EveryTileBecomesAPartWithItsOwnMaterial)
{
    struct SCase
    {
        const char* szName;
        bool bPatchwork;
        bool bTipFirst;
        std::vector<int> vTileMaterials;
        bool bExpected;
        std::vector<int> vExpected;
    };
    // The last case has three materials for four tiles: the call returns false and leaves the list
    // alone, but the skin is still cut into its four parts.
    const SCase aCases[] = {
        {"patchwork", true, false, {4, 5, 6, 7}, true, {4, 5, 6, 7}},
        {"one material", false, false, {}, true, {9, 9, 9, 9}},
        // Built from the tip with a ring too many: the first entry goes.
        {"from the tip", true, true, {3, 4, 5, 6, 7}, true, {4, 5, 6, 7}},
        {"too few materials", true, false, {4, 5, 6}, false, {4, 5, 6}},
    };
    for (const SCase& sCase : aCases)
    {
        // The cases share one node, so the settings a case depends on are written again and the
        // list is emptied before the cut.
        Data().m_bPatchwork = sCase.bPatchwork;
        Data().m_bTipFirst = sCase.bTipFirst;
        Data().m_sMaterial = Material(9);
        Data().m_vTileMaterials.clear();
        for (int nId : sCase.vTileMaterials)
        {
            Data().m_vTileMaterials.push_back(Material(nId));
        }
        EXPECT_EQ(m_pNode->ApplyUvTiles(m_pNode->m_cLod0, 0), sCase.bExpected) << sCase.szName;
        EXPECT_EQ(Ids(Data().m_vTileMaterials), sCase.vExpected) << sCase.szName;
        const CBranchNode::SUvCutData::SCut& sCut = Data().m_vCuts[0];
        ASSERT_EQ(sCut.m_vSkins.size(), 4u) << sCase.szName;
        // Parts run along U within each row of tiles, rows from the base up.
        const int aTiles[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (std::size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ(sCut.m_vSkins[k].GetUVTile().x, aTiles[k][0]) << sCase.szName;
            EXPECT_EQ(sCut.m_vSkins[k].GetUVTile().y, aTiles[k][1]) << sCase.szName;
            // Each tile covers 2 x 2 cells of two triangles, a quarter of the grid's 32.
            EXPECT_EQ(sCut.m_vSkins[k].GetNumTriangles(), 8u) << sCase.szName;
        }
        if (sCase.bExpected)
        {
            // Part materials are compared only after a successful call; with too few materials
            // there is no full assignment to check.
            EXPECT_EQ(Ids(sCut.m_vPartMaterials), sCase.vExpected) << sCase.szName;
        }
    }
}

TEST_F(BranchSeams, APartWithAUvAreaIsMappedIntoIt)
{
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("patches", 4)];
    SUVArea sWhole;
    sWhole.m_avecCorners[0] = OrlVec2(0.0f, 0.0f);
    sWhole.m_avecCorners[1] = OrlVec2(1.0f, 0.0f);
    sWhole.m_avecCorners[2] = OrlVec2(1.0f, 1.0f);
    sWhole.m_avecCorners[3] = OrlVec2(0.0f, 1.0f);
    SUVArea sQuarter;
    sQuarter.m_avecCorners[0] = OrlVec2(0.5f, 0.5f);
    sQuarter.m_avecCorners[1] = OrlVec2(1.0f, 0.5f);
    sQuarter.m_avecCorners[2] = OrlVec2(1.0f, 1.0f);
    sQuarter.m_avecCorners[3] = OrlVec2(0.5f, 1.0f);
    // The position in this list is the area index: 0 is the whole texture, 1 the quarter, and 7,
    // used below, does not exist.
    sMaterial.m_vUVAreas = {sWhole, sQuarter};

    Data().m_bPatchwork = true;
    // Area 1 of material 4 on the first tile; an area the material lacks leaves the third tile as it is.
    Data().m_vTileMaterials = {Material(4, 1), Material(5), Material(4, 7), Material(7)};
    ASSERT_TRUE(m_pNode->ApplyUvTiles(m_pNode->m_cLod0, 0));
    const std::vector<CSkin>& vParts = Data().m_vCuts[0].m_vSkins;
    ASSERT_EQ(vParts.size(), 4u);
    // One table serves both directions because the quarter starts at 0.5 in U as well as in V.
    const float afLow[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    for (std::size_t k = 0; k < 4; ++k)
    {
        // Starting values lie outside any expected range, so a part without vertices fails the
        // checks instead of passing them.
        float fMinU = 10.0f;
        float fMinV = 10.0f;
        float fMaxU = -10.0f;
        float fMaxV = -10.0f;
        for (unsigned int v = 0; v < vParts[k].GetNumVertices(); ++v)
        {
            fMinU = std::min(fMinU, vParts[k].GetVertices()[v].m_fU);
            fMaxU = std::max(fMaxU, vParts[k].GetVertices()[v].m_fU);
            fMinV = std::min(fMinV, vParts[k].GetVertices()[v].m_fV);
            fMaxV = std::max(fMaxV, vParts[k].GetVertices()[v].m_fV);
        }
        EXPECT_NEAR(fMinU, afLow[k], 1e-5f) << "part " << k;
        EXPECT_NEAR(fMinV, afLow[k], 1e-5f) << "part " << k;
        EXPECT_NEAR(fMaxU, 1.0f, 1e-5f) << "part " << k;
        EXPECT_NEAR(fMaxV, 1.0f, 1e-5f) << "part " << k;
    }
}

TEST_F(BranchSeams, BlendPartsShowTheWeldParentsTileMaterials)
{
    // The parent is cut into four tiles with their own materials.
    Data().m_bPatchwork = true;
    // The last tile around is number 1, so a row has two tiles and tile (u, v) takes entry u + 2 x
    // v of the list.
    Data().m_nLastTileU = 1;
    Data().m_vTileMaterials = {Material(4), Material(5), Material(6), Material(7)};
    // The parent must be cut before the child, whose blend parts look up their materials in the
    // parent's tile data.
    ASSERT_TRUE(m_pNode->ApplyUvTiles(m_pNode->m_cLod0, 0));

    struct SCase
    {
        bool bParent;
        std::vector<int> vExpected;
    };
    for (const SCase& sCase : {SCase{true, {4, 5, 6, 7}}, SCase{false, {0, 0, 0, 0}}})
    {
        CBranchNode& cChild = AddBranch(sCase.bParent ? m_pNode : nullptr);
        cChild.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
        // The child has no patchwork of its own, so ids 4 to 7 can only come from the parent.
        // Without a parent the same parts get id 0.
        cChild.m_pUvCutData->m_bPatchwork = false;
        MakeGrid(cChild.m_cLod0.m_cGeometry.m_cSkin, 1.0f, 2);
        // The blend skin spans 0 to 2 and so touches four tiles, while the child's own skin stays
        // within one.
        MakeGrid(cChild.m_cLod0.m_cGeometry.m_cBlendSkin, 2.0f, 4);
        ASSERT_TRUE(cChild.ApplyUvTiles(cChild.m_cLod0, 0));
        const CBranchNode::SUvCutData::SCut& sCut = cChild.m_pUvCutData->m_vCuts[0];
        ASSERT_EQ(sCut.m_vBlendSkins.size(), 4u);
        EXPECT_EQ(Ids(sCut.m_vBlendMaterials), sCase.vExpected) << (sCase.bParent ? "parent" : "no parent");
    }
}

TEST_F(BranchSeams, LowerLodsFindTheirMaterialByTileAndKeepLodZerosList)
{
    Data().m_bPatchwork = true;
    Data().m_nLastTileU = 1;
    Data().m_vTileMaterials = {Material(4), Material(5), Material(6), Material(7)};
    // Level 0 goes first: its list of four materials is what the lower level searches, and cutting
    // level 1 must leave that list unchanged.
    ASSERT_TRUE(m_pNode->ApplyUvTiles(m_pNode->m_cLod0, 0));
    // LOD 1 covers only the upper row of tiles: read by position, its two parts would take 4 and 5.
    CSkin& cLower = m_pNode->GetLod(1)->m_cGeometry.m_cSkin;
    MakeGrid(cLower, 2.0f, 2);
    // Keeps the two quads of the lowest row, with V from 0 to 1; the shift below moves them to V
    // from 1 to 2, the upper row of tiles. Vertices no triangle uses any more remain in the skin
    // and must not create parts.
    cLower.SetNumIndices(6 * 2);
    for (unsigned int v = 0; v < cLower.GetNumVertices(); ++v)
    {
        cLower.GetVertices()[v].m_fV += 1.0f;
    }
    ASSERT_TRUE(m_pNode->ApplyUvTiles(*m_pNode->GetLod(1), 1));
    EXPECT_EQ(Ids(Data().m_vTileMaterials), (std::vector<int>{4, 5, 6, 7}));
    const CBranchNode::SUvCutData::SCut& sCut = Data().m_vCuts[1];
    ASSERT_EQ(sCut.m_vSkins.size(), 2u);
    ASSERT_EQ(sCut.m_vPartMaterials.size(), 2u);
    EXPECT_EQ(Ids(sCut.m_vPartMaterials), (std::vector<int>{6, 7}));
    for (std::size_t k = 0; k < sCut.m_vSkins.size(); ++k)
    {
        const OrlIVec2 vecTile = sCut.m_vSkins[k].GetUVTile();
        // Repeats the lookup by tile: (0, 1) gives 4 + 0 + 2 = 6 and (1, 1) gives 4 + 1 + 2 = 7.
        EXPECT_EQ(sCut.m_vPartMaterials[k].m_nMaterialId, 4 + vecTile.x + 2 * vecTile.y)
            << "tile " << vecTile.x << ", " << vecTile.y;
    }
}

// Detaching removes the cut data but sets the user's drops aside, so a save made in between still
// contains them. NewUvTileData hands them over to the new data and empties the place they were
// kept in, which leaves one owner at a time.
TEST_F(BranchSeams, AFailedCutKeepsTheDropsForTheDocumentAndTheNextTileData)
{
    Data().m_bPatchwork = true;
    Data().m_vDropMaterials = {Material(12, 1), Material(13)};
    // The tiles are deliberately unsorted, so the check after the handover also shows that their
    // order is kept.
    Data().m_vDropTiles = {2, 0};
    m_pNode->DetachUvTileData();
    EXPECT_EQ(m_pNode->m_pUvCutData, nullptr);
    EXPECT_FALSE(m_pNode->HasUvTiles());
    const std::string strDocument = Saved(*m_pNode);
    EXPECT_NE(strDocument.find("Material=\"12\""), std::string::npos) << strDocument;
    EXPECT_NE(strDocument.find("Material=\"13\""), std::string::npos) << strDocument;

    m_pNode->m_pUvCutData = m_pNode->NewUvTileData();
    EXPECT_EQ(Data().m_vDropTiles, (std::vector<int>{2, 0}));
    EXPECT_EQ(Ids(Data().m_vDropMaterials), (std::vector<int>{12, 13}));
    EXPECT_EQ(m_pNode->m_pDetachedUvDrops, nullptr);

    // Clearing the node's edits forgets kept drops too.
    m_pNode->DetachUvTileData();
    m_pNode->ClearNodeEditsExtra();
    EXPECT_EQ(Saved(*m_pNode).find("UvDrops"), std::string::npos);
}

// Without patchwork the drop applies to the branch as a whole. The target is a new node that never
// computed a skin, so Load itself has to create the cut data that holds the drop.
TEST_F(BranchSeams, AWholeBranchDropSurvivesTheDocument)
{
    Data().m_bPatchwork = false;
    ASSERT_TRUE(m_pNode->DropMaterialOnUvTile(17));
    CBranchNode cTarget;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(Saved(*m_pNode)));
    cTarget.Load(&cXml);
    ASSERT_NE(cTarget.m_pUvCutData, nullptr);
    EXPECT_EQ(Ids(cTarget.m_pUvCutData->m_vDropMaterials), (std::vector<int>{17}));
}
} // namespace

namespace
{
class BranchSeamPass : public BranchFixture
{
protected:
    // A spine of length 4 is written by hand with lengths and percents filled in, and marked valid
    // because ComputeFrame is not run. Absolute U tiling of 2 puts two tiles around the branch, so
    // there is at least one seam to cut.
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_cTree.Model().SetNumLods(1);
        m_pNode = &AddBranch(nullptr);
        m_cGenerator.m_bResolutionLocked = true;
        Set(*m_pNode, 1, 4);
        Set(*m_pNode, 2, 0.0f);
        m_pNode->m_bValidPosition.store(true);
        for (int i = 0; i < 5; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 4.0f;
            sSample.m_fRadius = 1.0f;
            m_pNode->m_vSpine.push_back(sSample);
        }
        m_pNode->m_fRadius = 0.5f;
        Set(*m_pNode, CBranchNode::REC_UV_U_ABSOLUTE, 2);
    }

    CBranchNode* m_pNode = nullptr;
};

// Takes the whole path from tiling style to export. Style 1 cuts tiles with one shared material,
// style 2 makes a patchwork. Both run on the same node, so the second pass also shows that the cut
// data of the first is rebuilt.
TEST_F(BranchSeamPass, ATiledBranchIsDrawnInOnePartPerTile)
{
    struct SCase
    {
        int nStyle;
        bool bPatchwork;
    };
    for (const SCase& sCase : {SCase{1, false}, SCase{2, true}})
    {
        Set(*m_pNode, CBranchNode::REC_UV_TILING_STYLE, sCase.nStyle);
        ClearReports();
        m_pNode->ComputeSkin();
        ASSERT_NE(m_pNode->m_pUvCutData, nullptr) << sCase.nStyle;
        const CBranchNode::SUvCutData& sData = *m_pNode->m_pUvCutData;
        EXPECT_EQ(sData.m_bPatchwork, sCase.bPatchwork);
        EXPECT_EQ(Count(CBranchNode::MSG_TILE_MATERIAL_MISMATCH), 0) << sCase.nStyle;
        ASSERT_FALSE(sData.m_vCuts.empty());
        const CBranchNode::SUvCutData::SCut& sCut = sData.m_vCuts[0];
        // Two tiles around, and every part inside its own tile.
        ASSERT_GE(sCut.m_vSkins.size(), 2u) << sCase.nStyle;
        EXPECT_EQ(sCut.m_vPartMaterials.size(), sCut.m_vSkins.size());
        unsigned int uiTriangles = 0;
        for (const CSkin& cPart : sCut.m_vSkins)
        {
            uiTriangles += cPart.GetNumTriangles();
            for (unsigned int v = 0; v < cPart.GetNumVertices(); ++v)
            {
                // Each part's coordinates are moved into 0 to 1, with a small margin for rounding
                // at the cut.
                EXPECT_GE(cPart.GetVertices()[v].m_fU, -1e-4f);
                EXPECT_LE(cPart.GetVertices()[v].m_fU, 1.0001f);
            }
        }
        // A triangle crossing a border is split into several, so the parts together may have more
        // triangles than the whole skin, but losing some would leave a hole.
        EXPECT_GE(uiTriangles, m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumTriangles());
        // Every sample of the spine is kept; a patchwork branch has samples on its tile borders.
        const std::vector<CSpineVertex>& vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
        ASSERT_FALSE(vSamples.empty());
        EXPECT_EQ(vSamples.front().m_fLength, 0.0f) << sCase.nStyle;
        EXPECT_EQ(vSamples.back().m_fLength, 4.0f) << sCase.nStyle;
        if (sCase.bPatchwork)
        {
            const auto OnBorder = [&vSamples](float v)
            {
                // Exact equality is meant: a sample merely near the border would leave triangles
                // crossing it.
                return std::any_of(vSamples.begin(), vSamples.end(),
                                   [v](const CSpineVertex& s) { return s.m_fBaseV == v; });
            };
            EXPECT_TRUE(OnBorder(1.0f) && OnBorder(2.0f) && OnBorder(3.0f));
            EXPECT_GE(sData.m_vTileMaterials.size(), sCut.m_vSkins.size());
        }
        std::vector<CSkin*> vRendered;
        m_pNode->GetRenderedSkins(0, vRendered, true);
        EXPECT_EQ(vRendered.size(), sCut.m_vSkins.size());

        // The buffers and the export take the parts, each with its own material, never the whole skin.
        m_pNode->m_bFrameDirty.store(false);
        m_pNode->m_bSkinDirty.store(false);
        // Buffers have to be created before the node fills them, and the lookups below need them
        // filled.
        m_cGenerator.CreateVertexBuffers(0, 1, false);
        m_pNode->FillTreeBuffers(0, 0, 0, 1, true);
        unsigned int uiFirst = 0;
        unsigned int uiEnd = 0;
        for (const CSkin& cPart : sCut.m_vSkins)
        {
            // Parts are looked up by their address, so the loop must use references; a copy of a
            // part would not be found. The call also writes the part's index range, whose length
            // has to match the part's own index count.
            ASSERT_NE(m_cGenerator.FindSkinBuffer(&cPart, 0, uiFirst, uiEnd), nullptr) << sCase.nStyle;
            EXPECT_EQ(uiEnd - uiFirst, cPart.GetNumIndices());
        }
        EXPECT_EQ(m_cGenerator.FindSkinBuffer(&m_pNode->m_cLod0.m_cGeometry.m_cSkin, 0, uiFirst, uiEnd),
                  nullptr);
        CTreeGeometry cGeometry(&m_cTree.Model());
        m_pNode->GatherExportData(cGeometry);
        ASSERT_EQ(cGeometry.GetChunks().size(), sCut.m_vSkins.size());
        for (std::size_t k = 0; k < sCut.m_vSkins.size(); ++k)
        {
            // A chunk points to the part and does not copy it, so the cut must stay unchanged as
            // long as the gathered geometry is used.
            EXPECT_EQ(cGeometry.GetChunks()[k].m_pSkin, &sCut.m_vSkins[k]);
            EXPECT_EQ(cGeometry.GetChunks()[k].m_nMaterial, sCut.m_vPartMaterials[k].m_nMaterialId);
        }
    }
}
} // namespace
