/*
 * Fills a generator's render records from the skins of small square nodes and checks what the
 * generator then answers from them: statistics, index lists for selection and hover, pick lookups
 * and the buffers for ambient occlusion. Records are found by level, pass and a key of stage and
 * material, and nodes with equal keys add to one buffer. The usual path is to add nodes, start
 * computing, create the vertex buffers for a level and look up the record by its key. Computing
 * has to be started before a fill, or the nodes contribute nothing. The application object is
 * shared between tests, so its messages and edit mode are put back around each fixture test.
 */
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CTreeBuffer.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using dvtest::CRenderNode;
using Key = CGenerator::SRenderKey;

// The pick index that a buffer vertex shows as its pick colour.
unsigned int PickOf(const CSkinVertex& cVertex)
{
    // The decoder takes the bytes of a pixel, so the stored index is handed over in memory order
    // and not as a number.
    unsigned char aucBytes[4];
    std::memcpy(aucBytes, &cVertex.m_uiPickIndex, sizeof(aucBytes));
    return CTreeBuffer::PickIndexOfPixel(aucBytes);
}

// Holds one model, one template and one generator built on both, plus the list of nodes that
// AddNode extends.
class GeneratorRenderTest : public ::testing::Test
{
protected:
    // ContributionsToMissingLevelsOrPassesAreRefused expects exactly three messages, so nothing
    // may be left over from an earlier test.
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override
    {
        // A test may end in node editing, as StatisticsOfASelectionFollowTheEditMode does, and the
        // next one has to begin in mode 0.
        dvtest::SysApp().SetEditMode(0);
        dvtest::SysApp().Clear();
    }

    // Adds a square from fX to fX + 1, which gives 4 vertices and 2 triangles. Within one record
    // the squares follow each other in the order they were added, so the second square there owns
    // vertices 4 to 7. The tests derive their expected counts and indices from this.
    CRenderNode* AddNode(int nStage, unsigned int uiMaterial, float fX = 0.0f)
    {
        CRenderNode* pNode = dvtest::AddSquareNode(m_vNodes, m_cGenerator, fX, 0.0f, fX + 1.0f, 2.0f);
        pNode->m_nStage = nStage;
        pNode->m_uiMaterial = uiMaterial;
        return pNode;
    }

    // Fills level 0 of a model with one level.
    void Fill()
    {
        // Without this step CreateVertexBuffers fills nothing, which the case "not computed yet"
        // of RefillRunsOnlyWhenAskedAndVisible checks.
        dvtest::StartComputing(m_cGenerator);
        m_cGenerator.CreateVertexBuffers(0, 1, false);
    }

    // Looks in pass 0 of the level. A missing level or pass makes at() throw, while a missing key
    // gives null. The map keeps ownership, so the pointer is good only as long as the record stays
    // in it.
    CGenerator::SRenderData* Record(int nLod, int nStage, unsigned int uiMaterial)
    {
        CGenerator::SRenderPass& mapPass = m_cGenerator.m_vRenderPasses.at(nLod).at(0);
        const auto it = mapPass.find(Key{nStage, uiMaterial});
        return it == mapPass.end() ? nullptr : it->second.get();
    }

    // The generator takes the addresses of the model and the template, so both are declared before
    // it. The node list comes last and is therefore destroyed first, while the generator still
    // exists.
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    dvtest::RenderNodes m_vNodes;
};
} // namespace

TEST(RenderKey, OrdersByStageBeforeMaterial)
{
    struct SCase
    {
        Key sFirst;
        Key sSecond;
        bool bLess;
    };
    // In the first pair material 9 is greater than 0, yet the lower stage decides. Equal keys must
    // not be less than each other, because std::map treats two such keys as the same entry.
    const SCase asCases[] = {
        {{0, 9}, {1, 0}, true},  {{1, 0}, {0, 9}, false}, {{3, 1}, {3, 2}, true},
        {{3, 2}, {3, 1}, false}, {{3, 2}, {3, 2}, false},
    };
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(sCase.sFirst < sCase.sSecond, sCase.bLess)
            << "(" << sCase.sFirst.m_eRenderStage << ", " << sCase.sFirst.m_uiMaterialId << ") < ("
            << sCase.sSecond.m_eRenderStage << ", " << sCase.sSecond.m_uiMaterialId << ")";
    }

    CGenerator::SRenderPass mapPass;
    // The keys go in out of order, so the sorted walk below can only come from the comparison.
    for (const Key& sKey : {Key{1, 0}, Key{0, 9}, Key{1, 5}, Key{0, 0}})
    {
        mapPass[sKey] = std::make_unique<CGenerator::SRenderData>();
    }
    std::vector<std::pair<int, unsigned int>> vOrder;
    for (const auto& cEntry : mapPass)
    {
        vOrder.emplace_back(cEntry.first.m_eRenderStage, cEntry.first.m_uiMaterialId);
    }
    EXPECT_EQ(vOrder, (std::vector<std::pair<int, unsigned int>>{{0, 0}, {0, 9}, {1, 0}, {1, 5}}));
}

TEST_F(GeneratorRenderTest, NodesOfOneStageAndMaterialShareARecordAndCarryTheirListPositions)
{
    // The nodes take list positions 0, 1 and 2. Positions 0 and 2 agree in stage and material and
    // share a record, so three nodes make two records.
    AddNode(0, 3);
    AddNode(0, 4);
    AddNode(0, 3);
    Fill();

    ASSERT_EQ(m_cGenerator.m_vRenderPasses.size(), 1u);
    ASSERT_EQ(m_cGenerator.m_vRenderPasses[0].size(), 1u);
    EXPECT_EQ(m_cGenerator.m_vRenderPasses[0][0].size(), 2u);
    const CTreeBuffer& cShared = Record(0, 0, 3)->m_cBuffer;
    // Two squares give 8 vertices. Vertex 7 belongs to the second square in this record but shows
    // pick index 2, its node's position in the generator's list, not its position 1 within the
    // record.
    ASSERT_EQ(cShared.NumVertices(), 8u);
    EXPECT_EQ(PickOf(cShared.GetVertices()[0]), 0u);
    EXPECT_EQ(PickOf(cShared.GetVertices()[7]), 2u);
    EXPECT_EQ(cShared.m_uiContributionCount, 2u);
    const CTreeBuffer& cOther = Record(0, 0, 4)->m_cBuffer;
    EXPECT_EQ(PickOf(cOther.GetVertices()[0]), 1u);
    EXPECT_EQ(cOther.GetPolygonCount(), 2u);
}

TEST_F(GeneratorRenderTest, ContributionsKeepStageCountersAndPartCode)
{
    // Direct contributions do not create levels or passes, so level 0 and its single pass are made
    // by hand first.
    m_cGenerator.ClearVertexBuffers(1);
    m_cGenerator.m_vRenderPasses[0].resize(1);
    CSkin cEmpty;
    CRenderNode* pNode = AddNode(16, 2);
    // Both stage 16 calls name material 2 and so reach the same record. The second brings an empty
    // skin, which adds to the counters but adds no vertices.
    m_cGenerator.ContributeSkinToBuffer(16, 0, 7, 0, 0, 2, &pNode->m_cSkin, 1, 3, 5);
    m_cGenerator.ContributeSkinToBuffer(16, 1, 9, 0, 0, 2, &cEmpty, 1, 2, 1);
    m_cGenerator.ContributeSkinToBuffer(4, 1, 2, 0, 0, 0, nullptr, 0, 0, 0);

    const CGenerator::SRenderData* pZone = Record(0, 16, 2);
    ASSERT_NE(pZone, nullptr);
    EXPECT_EQ(pZone->m_cBuffer.NumVertices(), 4u);
    // The counters are sums over both calls: 1 + 1 proxies, 3 + 2 bones and 5 + 1 contributions.
    EXPECT_EQ(pZone->m_cBuffer.m_uiProxyCount, 2u);
    EXPECT_EQ(pZone->m_cBuffer.m_uiBoneCount, 5u);
    EXPECT_EQ(pZone->m_cBuffer.m_uiContributionCount, 6u);
    EXPECT_EQ(pZone->m_cBuffer.m_eRenderStage, 16);
    EXPECT_TRUE(pZone->m_cBuffer.m_bStage16);
    // The part code is not summed: the 9 of the second call has replaced the 7 of the first.
    EXPECT_EQ(pZone->m_nPartCode, 9);
    // A contribution without a skin still makes its record.
    const CGenerator::SRenderData* pEmpty = Record(0, 4, 0);
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->m_cBuffer.NumVertices(), 0u);
    EXPECT_FALSE(pEmpty->m_cBuffer.m_bStage16);
}

TEST_F(GeneratorRenderTest, ContributionsToMissingLevelsOrPassesAreRefused)
{
    CRenderNode* pNode = AddNode(0, 0);
    // There is no level at all yet, so level 0 is out of range.
    m_cGenerator.ContributeSkinToBuffer(0, 0, -1, 0, 0, 0, &pNode->m_cSkin, 0, 0, 0);
    m_cGenerator.ClearVertexBuffers(1);
    // Level 0 exists now but has no pass, so pass 0 is missing. The call after this one names
    // level -1, which must be refused instead of being used as an index.
    m_cGenerator.ContributeSkinToBuffer(0, 0, -1, 0, 0, 0, &pNode->m_cSkin, 0, 0, 0);
    m_cGenerator.ContributeSkinToBuffer(0, 0, -1, -1, 0, 0, &pNode->m_cSkin, 0, 0, 0);
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 3u);
    for (const std::string& strMessage : vMessages)
    {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the tag.
        EXPECT_EQ(strMessage.rfind("<warning>", 0), 0u) << strMessage;
    }
    // A refused contribution must not create the missing pass on the side.
    EXPECT_TRUE(m_cGenerator.m_vRenderPasses[0].empty());
}

TEST_F(GeneratorRenderTest, RefillRunsOnlyWhenAskedAndVisible)
{
    struct SCase
    {
        const char* pName;
        bool bHidden;
        bool bRebuild;
        bool bStarted;
        int nExpectedFills;
    };
    // The first case meets every condition for a fill, and each other case takes away one of them.
    const SCase asCases[] = {
        {"refill", false, true, true, 1},
        {"hidden", true, true, true, 0},
        {"flag clear", false, false, true, 0},
        {"not computed yet", false, true, false, 0},
    };
    for (const SCase& sCase : asCases)
    {
        // Each case gets its own model and generator, so that no fill or flag carries over from
        // the case before.
        CTreeModel cModel;
        CGenerator cGenerator(&cModel, &m_cTemplate);
        dvtest::RenderNodes vNodes;
        CRenderNode* pNode = dvtest::AddSquareNode(vNodes, cGenerator, 0, 0, 1, 1);
        if (sCase.bStarted)
        {
            dvtest::StartComputing(cGenerator);
        }
        cGenerator.Hide(sCase.bHidden);
        // Set after StartComputing and Hide, so the case's value holds whatever those calls do to
        // the flag.
        cGenerator.m_bRebuildVertexBuffers = sCase.bRebuild;
        cGenerator.CreateVertexBuffers(0, 1, false);
        EXPECT_EQ(pNode->m_nFills, sCase.nExpectedFills) << sCase.pName;
        // A hidden generator keeps its request, so that it can still refill once it is shown. In
        // the case "not computed yet" the request is used up although no node was filled.
        EXPECT_EQ(cGenerator.m_bRebuildVertexBuffers.load(), sCase.bRebuild && sCase.bHidden) << sCase.pName;
    }
}

TEST_F(GeneratorRenderTest, TheFlagStaysUntilTheLastLevelAndEachLevelKeepsOnePass)
{
    AddNode(0, 0);
    dvtest::StartComputing(m_cGenerator);
    // Makes two levels. Level 1 then gets three passes, so that the fill visibly has to cut it
    // down to one.
    m_cGenerator.ClearVertexBuffers(2);
    m_cGenerator.m_vRenderPasses[1].resize(3);

    // Level 0 of 2 is not the last, so the rebuild request must stay for level 1. The edit mark,
    // which ClearVertexBuffers had set, is gone after this first level already.
    m_cGenerator.CreateVertexBuffers(0, 2, false);
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_FALSE(m_cGenerator.m_bEditedInEditMode.load());
    m_cGenerator.CreateVertexBuffers(1, 2, false);
    EXPECT_FALSE(m_cGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_EQ(m_cGenerator.m_vRenderPasses[1].size(), 1u);
    // Level 1 refills every node, also those that reported their geometry already.
    EXPECT_EQ(Record(1, 0, 0)->m_cBuffer.NumVertices(), 4u);
}

// Once the model is not drawn again, a fill leaves the vertices out of the records, even of kept ones,
// which every node fills again whole (the same indices, ranges and counts); drawn again, the next fill
// brings the vertices back the same way. A record made meanwhile takes the model's choice.
TEST_F(GeneratorRenderTest, RecordsOfAModelNotDrawnAgainLeaveTheVerticesOut)
{
    AddNode(0, 0);
    AddNode(0, 0, 2.0f);
    Fill();
    // A copy, not a reference, because the later fills change the record's own index list.
    const std::vector<unsigned int> vIndices = Record(0, 0, 0)->m_cBuffer.GetIndices();
    ASSERT_EQ(Record(0, 0, 0)->m_cBuffer.NumVertices(), 8u);
    ASSERT_EQ(vIndices.size(), 12u);
    struct SCase
    {
        const char* m_pName;
        CTreeModel::EDrawnAfterExport m_eDrawn;
        unsigned int m_uiVertices;
    };
    const SCase asCases[] = {
        {"not drawn", CTreeModel::EDrawnAfterExport::NOT_DRAWN, 0u},
        {"drawn again", CTreeModel::EDrawnAfterExport::DRAWN, 8u},
    };
    for (const SCase& sCase : asCases)
    {
        m_cModel.ExportCompute(nullptr, sCase.m_eDrawn);
        const bool bHold = sCase.m_uiVertices > 0;
        EXPECT_EQ(m_cGenerator.BuffersHoldVertices(), bHold) << sCase.m_pName;
        // The fill before this one used up the request, so each further fill has to ask again.
        m_cGenerator.m_bRebuildVertexBuffers = true;
        m_cGenerator.CreateVertexBuffers(0, 1, true);
        const CGenerator::SRenderData* pRecord = Record(0, 0, 0);
        EXPECT_EQ(pRecord->m_cBuffer.HoldsVertices(), bHold) << sCase.m_pName;
        EXPECT_EQ(pRecord->m_cBuffer.NumVertices(), sCase.m_uiVertices) << sCase.m_pName;
        // The indices must advance as if the vertices were stored, so the list equals that of the
        // first fill even when the buffer holds 0 vertices.
        EXPECT_EQ(pRecord->m_cBuffer.GetIndices(), vIndices) << sCase.m_pName;
        EXPECT_EQ(pRecord->m_cBuffer.SkinCount(), 2) << sCase.m_pName;
        EXPECT_EQ(pRecord->m_mapSkinRanges.size(), 2u) << sCase.m_pName;

        // Stage 1 has no other node, so this square gets a record of its own, filled under the
        // choice just made.
        CRenderNode* pOther = AddNode(1, 0, 4.0f);
        m_cGenerator.m_bRebuildVertexBuffers = true;
        m_cGenerator.CreateVertexBuffers(0, 1, false);
        ASSERT_NE(Record(0, 1, 0), nullptr) << sCase.m_pName;
        EXPECT_EQ(Record(0, 1, 0)->m_cBuffer.HoldsVertices(), bHold) << sCase.m_pName;
        // One square has 4 vertices and 6 indices. Only the vertices depend on the choice.
        EXPECT_EQ(Record(0, 1, 0)->m_cBuffer.NumVertices(), bHold ? 4u : 0u) << sCase.m_pName;
        EXPECT_EQ(Record(0, 1, 0)->m_cBuffer.NumIndices(), 6u) << sCase.m_pName;
        // Without this, the next round's stage 1 node would share the record with this one, giving
        // 8 vertices and 12 indices where 4 and 6 are expected.
        m_cGenerator.RemoveNode(pOther);
    }
}

TEST_F(GeneratorRenderTest, KeptBuffersAreEmptiedOnlyWhenAllMustRefill)
{
    AddNode(0, 0);
    Fill();
    ASSERT_EQ(Record(0, 0, 0)->m_cBuffer.NumVertices(), 4u);

    // The node reported its geometry; without refill-all the kept buffer keeps its content.
    m_cGenerator.m_bRebuildVertexBuffers = true;
    m_cGenerator.CreateVertexBuffers(0, 1, true);
    EXPECT_EQ(Record(0, 0, 0)->m_cBuffer.NumVertices(), 4u);

    // With refill-all the kept buffer is emptied, but the node still counts as reported and does
    // not contribute again, so 0 vertices remain.
    m_cGenerator.m_bRebuildVertexBuffers = true;
    m_cGenerator.m_bRefillAll = true;
    m_cGenerator.CreateVertexBuffers(0, 1, true);
    EXPECT_EQ(Record(0, 0, 0)->m_cBuffer.NumVertices(), 0u);

    // Taking back the reported mark lets the node contribute once more, and the next fill brings
    // its 4 vertices back.
    m_cGenerator.MarkNodeGeometryAsUnreported();
    EXPECT_FALSE(m_vNodes[0]->m_bGeometryReported.load());
    m_cGenerator.m_bRebuildVertexBuffers = true;
    m_cGenerator.CreateVertexBuffers(0, 1, false);
    EXPECT_EQ(Record(0, 0, 0)->m_cBuffer.NumVertices(), 4u);
}

TEST_F(GeneratorRenderTest, ClearingForTheSameLevelCountKeepsTheRecordsEmptied)
{
    AddNode(0, 0);
    Fill();
    // The address is remembered to show that clearing for an unchanged level count empties the
    // record in place and does not replace it.
    const CGenerator::SRenderData* pBefore = Record(0, 0, 0);
    m_cGenerator.ClearVertexBuffers(1);
    EXPECT_EQ(Record(0, 0, 0), pBefore);
    EXPECT_EQ(pBefore->m_cBuffer.NumVertices(), 0u);
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_TRUE(m_cGenerator.m_bEditedInEditMode.load());

    // Going from 1 level to 3 builds the levels anew, and even level 0 loses its pass. The pointer
    // taken before is not to be used from here on.
    m_cGenerator.ClearVertexBuffers(3);
    ASSERT_EQ(m_cGenerator.m_vRenderPasses.size(), 3u);
    EXPECT_TRUE(m_cGenerator.m_vRenderPasses[0].empty());

    m_cGenerator.ClearTreeBuffers();
    EXPECT_TRUE(m_cGenerator.m_vRenderPasses.empty());
}

TEST_F(GeneratorRenderTest, StatisticsCountEnabledStagesWithoutAContext)
{
    // Ensures that the counts below are gathered without any graphics context being current.
    ASSERT_FALSE(CTreeBuffer::HasCurrentContext());
    // The squares start at different x positions so that the extents can be told apart: the
    // leftmost edge is -3 and the rightmost is 10 + 1 = 11.
    AddNode(0, 0, 0.0f)->m_uiBones = 2;
    AddNode(0, 0, 5.0f)->m_uiProxies = 1;
    AddNode(2, 0, 10.0f);
    AddNode(7, 1, -3.0f);
    Fill();

    SModelStats sAll;
    SModelStats sSelected;
    m_cGenerator.UpdateStats(0, sAll, sSelected);
    // Each square has 2 triangles, so the two nodes of stage 0 give 4. The generator's own count
    // further down is 4 from stage 0 plus 2 from stage 7, without the 2 of stage 2.
    EXPECT_EQ(sAll.m_auiPolygons[0], 4u);
    EXPECT_EQ(sAll.m_auiPolygons[2], 2u);
    EXPECT_EQ(sAll.m_auiPolygons[7], 2u);
    EXPECT_EQ(sAll.m_anPrimitive[0], CTreeBuffer::c_nTriangles);
    EXPECT_EQ(sAll.m_uiBones, 2u);
    EXPECT_EQ(sAll.m_uiProxies, 1u);
    // Stage 2 is not the generator's own geometry.
    EXPECT_EQ(m_cGenerator.GetPolygonCount(), 6);
    EXPECT_FLOAT_EQ(sAll.m_cExtents.m_vecMin[0], -3.0f);
    EXPECT_FLOAT_EQ(sAll.m_cExtents.m_vecMax[0], 11.0f);
    EXPECT_EQ(sSelected.m_auiPolygons[0], 0u);

    // Stage 7's enable mask (1) is left out of the active stages.
    m_cModel.m_uiActiveStageMask = ~1u;
    SModelStats sMasked;
    m_cGenerator.UpdateStats(0, sMasked, sSelected);
    EXPECT_EQ(sMasked.m_auiPolygons[7], 0u);
    // With stage 7 masked out, the 4 triangles of stage 0 remain of the earlier 6.
    EXPECT_EQ(m_cGenerator.GetPolygonCount(), 4);
}

// Emptying the buffers for a refill starts their counters again, so that every refill counts each node's
// bones and proxies once.
TEST_F(GeneratorRenderTest, ARefillCountsBonesAndProxiesOnce)
{
    AddNode(0, 0, 0.0f)->m_uiBones = 2;
    AddNode(0, 0, 5.0f)->m_uiProxies = 1;
    Fill();
    // Two rounds show a counter that keeps growing: without the restart the bones would be 4 after
    // the first refill and 6 after the second.
    for (int nRefill = 0; nRefill < 2; ++nRefill)
    {
        // The level count is unchanged, so the same record is used again with its counters started
        // over. The call also sets the rebuild request that Fill depends on.
        m_cGenerator.ClearVertexBuffers(1);
        Fill();
        SModelStats sAll;
        SModelStats sSelected;
        m_cGenerator.UpdateStats(0, sAll, sSelected);
        EXPECT_EQ(sAll.m_uiBones, 2u) << nRefill;
        EXPECT_EQ(sAll.m_uiProxies, 1u) << nRefill;
        EXPECT_EQ(sAll.m_auiPolygons[0], 4u) << nRefill;
        EXPECT_EQ(Record(0, 0, 0)->m_cBuffer.m_uiContributionCount, 2u) << nRefill;
    }
}

TEST_F(GeneratorRenderTest, StatisticsOfASelectionFollowTheEditMode)
{
    AddNode(0, 0, 0.0f);
    CRenderNode* pSelected = AddNode(0, 0, 5.0f);
    pSelected->m_uiBones = 3;
    // Nodes are selected in node editing.
    dvtest::SysApp().SetEditMode(1);
    pSelected->Select(true);
    dvtest::SysApp().SetEditMode(0);
    Fill();
    // Runs after Fill, because the index list of a selected node depends on where its vertices
    // landed in the buffer.
    m_cGenerator.RebuildNodeBuffers(0, nullptr);

    // Generator editing: a selected generator counts whole.
    m_cGenerator.Select(true);
    SModelStats sAll;
    SModelStats sSelected;
    m_cGenerator.UpdateStats(0, sAll, sSelected);
    // The whole generator counts, so both squares give 2 + 2 triangles although one node is
    // selected.
    EXPECT_EQ(sSelected.m_auiPolygons[0], 4u);
    EXPECT_EQ(sSelected.m_uiBones, 3u);

    // Node editing: only the selected nodes count.
    dvtest::SysApp().SetEditMode(1);
    SModelStats sAllNodes;
    SModelStats sSelectedNodes;
    m_cGenerator.UpdateStats(0, sAllNodes, sSelectedNodes);
    // Now the selected square alone gives 2 triangles. Its 3 bones are the same as before because
    // the other node has none, and the overall count stays at 4.
    EXPECT_EQ(sSelectedNodes.m_auiPolygons[0], 2u);
    EXPECT_EQ(sSelectedNodes.m_uiBones, 3u);
    EXPECT_EQ(sAllNodes.m_auiPolygons[0], 4u);
}

TEST_F(GeneratorRenderTest, NothingIsCountedForHiddenGeneratorsOrMissingLevels)
{
    AddNode(0, 0);
    Fill();
    SModelStats sAll;
    SModelStats sSelected;
    // Level 1 was not made, so the call has to leave the statistics as they are instead of
    // failing.
    m_cGenerator.UpdateStats(1, sAll, sSelected);
    EXPECT_EQ(sAll.m_auiPolygons[0], 0u);
    m_cGenerator.UpdateStats(0, sAll, sSelected);
    EXPECT_EQ(m_cGenerator.GetPolygonCount(), 2);
    m_cGenerator.Hide(true);
    SModelStats sHidden;
    m_cGenerator.UpdateStats(0, sHidden, sSelected);
    EXPECT_EQ(sHidden.m_auiPolygons[0], 0u);
    // The stored count must drop from 2 to 0. Keeping the value of the last visible pass would
    // report geometry that is not shown.
    EXPECT_EQ(m_cGenerator.GetPolygonCount(), 0);
}

TEST_F(GeneratorRenderTest, PreparingForStatisticsEmptiesTheExtents)
{
    AddNode(0, 0);
    Fill();
    // The extents have to be valid after the fill, or the check after PrepareForStats would prove
    // nothing.
    ASSERT_TRUE(Record(0, 0, 0)->m_cBuffer.m_cExtents.IsValid());
    m_cGenerator.PrepareForStats(0);
    EXPECT_FALSE(Record(0, 0, 0)->m_cBuffer.m_cExtents.IsValid());
}

TEST_F(GeneratorRenderTest, SelectionListsHoldTheSelectedNodesAndTheNodeListTheGivenOne)
{
    AddNode(0, 0, 0.0f);
    CRenderNode* pSelected = AddNode(0, 0, 5.0f);
    CRenderNode* pGiven = AddNode(0, 0, 10.0f);
    // Nodes are selected in node editing.
    dvtest::SysApp().SetEditMode(1);
    pSelected->Select(true);
    dvtest::SysApp().SetEditMode(0);
    pSelected->m_uiProxies = 1;
    Fill();

    m_cGenerator.RebuildNodeBuffers(0, pGiven);
    const CGenerator::SRenderData* pData = Record(0, 0, 0);
    // The squares own vertices 0 to 3, 4 to 7 and 8 to 11. The given node appears here beside the
    // selected one although it was not selected itself, while the node list holds the given node
    // alone.
    EXPECT_EQ(pData->m_sSelected.m_vIndices,
              (std::vector<unsigned int>{4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
    EXPECT_EQ(pData->m_sNode.m_vIndices, (std::vector<unsigned int>{8, 9, 10, 10, 11, 8}));
    EXPECT_EQ(pData->m_sSelected.m_uiProxies, 1u);

    // Clearing must reset the proxy counter together with the indices, or the next rebuild would
    // count on from 1.
    m_cGenerator.ClearNodeBuffers(0);
    EXPECT_TRUE(pData->m_sSelected.m_vIndices.empty());
    EXPECT_EQ(pData->m_sSelected.m_uiProxies, 0u);
}

TEST_F(GeneratorRenderTest, HoverListsHoldOnlyTheirOwnNode)
{
    AddNode(0, 0, 0.0f);
    CRenderNode* pHovered = AddNode(0, 0, 5.0f);
    Fill();
    // A second generator on the same model supplies a node that has no place in the records of the
    // first.
    CGenerator cOther(&m_cModel, &m_cTemplate);
    dvtest::RenderNodes vOtherNodes;
    CRenderNode* pForeign = dvtest::AddSquareNode(vOtherNodes, cOther, 0, 0, 1, 1);

    m_cGenerator.RebuildHoverBuffers(0, pHovered, nullptr);
    EXPECT_EQ(Record(0, 0, 0)->m_sHover.m_vIndices, (std::vector<unsigned int>{4, 5, 6, 6, 7, 4}));
    EXPECT_FALSE(m_cGenerator.m_bHoverHighlight);

    // A foreign node must also remove the previous hover indices, not just add none. The highlight
    // depends on the generator passed in: it is on for this generator and was off for null.
    m_cGenerator.RebuildHoverBuffers(0, pForeign, &m_cGenerator);
    EXPECT_TRUE(Record(0, 0, 0)->m_sHover.m_vIndices.empty());
    EXPECT_TRUE(m_cGenerator.m_bHoverHighlight);
}

TEST_F(GeneratorRenderTest, UsedBufferIndexAnswersOnlyForARecordDrawnForPicking)
{
    AddNode(4, 12)->m_nPartCode = 3;
    AddNode(6, 13);
    Fill();
    // Set by hand in place of a picking draw. The record of stage 6 is left untouched.
    Record(0, 4, 12)->m_uiPickId = 40;

    struct SCase
    {
        unsigned int uiPickId;
        bool bFound;
    };
    // The record never drawn for picking keeps all ones, which names no record.
    const SCase asCases[] = {{40, true}, {41, false}, {~0u, false}};
    for (const SCase& sCase : asCases)
    {
        unsigned int uiMaterial = 0;
        int nPartCode = 0;
        EXPECT_EQ(m_cGenerator.UsedBufferIndex(0, sCase.uiPickId, uiMaterial, nPartCode), sCase.bFound)
            << sCase.uiPickId;
        // The two outputs are checked only after a hit, so nothing is promised here about their
        // values after a miss.
        if (sCase.bFound)
        {
            EXPECT_EQ(uiMaterial, 12u);
            EXPECT_EQ(nPartCode, 3);
        }
    }
    unsigned int uiMaterial = 0;
    int nPartCode = 0;
    // A level that does not exist gives a plain miss, even with an id that is valid on level 0.
    EXPECT_FALSE(m_cGenerator.UsedBufferIndex(5, 40, uiMaterial, nPartCode));
    // Hiding makes id 40 unreachable although its record still carries it, and PickNode then gives
    // null.
    m_cGenerator.Hide(true);
    EXPECT_FALSE(m_cGenerator.UsedBufferIndex(0, 40, uiMaterial, nPartCode));
    EXPECT_EQ(m_cGenerator.PickNode(0, 40, 0, 0), nullptr);
}

TEST_F(GeneratorRenderTest, AmbientOcclusionGetsEveryFilledBufferButNotTheTreeGenerators)
{
    AddNode(0, 3);
    AddNode(8, 4);
    Fill();
    // Adds a record of stage 5 without vertices. It has to be passed over below, where two buffers
    // are expected and not three.
    m_cGenerator.ContributeSkinToBuffer(5, 0, -1, 0, 0, 9, nullptr, 0, 0, 0);

    std::vector<CTreeBuffer*> vBuffers;
    std::vector<int> vMaterials;
    std::vector<bool> vLeaves;
    m_cGenerator.CollectRenderBuffersForAO(vBuffers, vMaterials, vLeaves);
    EXPECT_TRUE(vBuffers.empty());

    // At its initial level the generator counts as a tree generator and gives no buffers. Level 1
    // ends that, and the same call now delivers.
    m_cGenerator.SetLevel(1);
    m_cGenerator.CollectRenderBuffersForAO(vBuffers, vMaterials, vLeaves);
    ASSERT_EQ(vBuffers.size(), 2u);
    // The three lists run in parallel and follow the key order, so stage 0 with material 3 comes
    // before stage 8 with material 4.
    EXPECT_EQ(vBuffers[0], &Record(0, 0, 3)->m_cBuffer);
    EXPECT_EQ(vMaterials, (std::vector<int>{3, 4}));
    EXPECT_EQ(vLeaves, (std::vector<bool>{false, false}));
}
