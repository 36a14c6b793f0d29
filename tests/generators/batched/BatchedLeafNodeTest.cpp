// The batched leaf: its records, display order and property-bar answers, the batch layout (16 chunks
// whatever the threads), placement with seasons and leaf types, the skins built from the model's card,
// the mesh level choice, global lighting, the leaf count text, picking ids and export chunks.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/GeneratorKinds.h"

#include "generation/GenerationModes.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/batched/BatchedLeafFixture.h"
#include "tests/support/generators/DefaultCard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Dravolith::EWindMode;
using dvtest::BatchedLeafBatch;
using dvtest::CAnchorParent;
using dvtest::ReportCount;

} // namespace

// Checks the batched leaf on three levels: helpers and bare nodes fed with plain values, a batch
// computed on the fixture's small tree, and a sample document loaded, computed, saved and
// exported. On the fixture the usual path is Batch(), which creates the batch node on first use,
// then ComputeBatch(), then a look at chunks, draw calls and skins; properties and flags have to
// be set before that compute. Most expected numbers follow from the tree: parent i fills chunk i
// with three leaves, six in all. Reports are cleared before a compute whose messages are counted.
TEST(BatchedLeafRecords, TheTableHoldsEightyEightRecordsShownForcesFirst)
{
    CBatchedLeafNode cNode;
    ASSERT_EQ(88u, cNode.GetPropertyRecs().size());
    ASSERT_EQ(88u, cNode.GetPropertyOrder().size());
    // The order list holds indices into the record table, so a display position is looked up there
    // first and the record second. The table itself runs in another order, with the size at index
    // 1.
    EXPECT_EQ("Forces:Align:Style", cNode.GetPropertyRecs()[cNode.GetPropertyOrder()[0]].m_strName);
    EXPECT_EQ("Lightmap:Weight", cNode.GetPropertyRecs()[cNode.GetPropertyOrder()[87]].m_strName);
    EXPECT_EQ("Leaves:Size", cNode.GetPropertyRecs()[1].m_strName);
    EXPECT_EQ("Lighting:Smooth", cNode.GetPropertyRecs()[87].m_strName);
    ASSERT_EQ(1u, cNode.GetSeedNames().size());
    EXPECT_EQ("Random Seeds:Leaves", cNode.GetSeedNames()[0]);
    // There is one seed, so index 1 is the first past the end and has to answer null.
    EXPECT_EQ(nullptr, cNode.GetRandom(1));
    EXPECT_NE(nullptr, cNode.GetRandom(0));
}

// IsRecordShown is static and gets all it judges as arguments, so no model is needed here. The
// node only supplies the record's name.
TEST(BatchedLeafRecords, RowsShowByVertexColoursWindModeAndLightingStyle)
{
    struct SCase
    {
        int m_nRecord;
        bool m_bVertexColors;
        EWindMode m_eMode;
        int m_nLighting;
        bool m_bShown;
    };
    using C = CBatchedLeafNode;
    // Several records appear twice with one input changed, so that input alone decides: the red
    // value follows the vertex colours, the legacy weight shows in mode 3 but not in ENGINE, the
    // VFX group shows in VFX but not in mode 3, and the puffiness shows at lighting style 1 but
    // not at 0.
    const SCase aCases[] = {
        {C::REC_COLOR_RED_VALUE, false, Dravolith::OFF, 1, false},
        {C::REC_COLOR_RED_VALUE, true, Dravolith::OFF, 1, true},
        {C::REC_WIND_SCALAR, true, Dravolith::VFX, 1, false},
        {C::REC_WIND_GROUP, true, Dravolith::VFX, 1, false},
        {C::REC_AO_BIAS, true, Dravolith::OFF, 1, false},
        {C::REC_WIND_LEGACY_WEIGHT, true, static_cast<EWindMode>(3), 1, true},
        {C::REC_WIND_LEGACY_CROSS, true, static_cast<EWindMode>(3), 1, true},
        {C::REC_WIND_GAMES_WEIGHT, true, static_cast<EWindMode>(3), 1, false},
        {C::REC_WIND_VFX_GROUP, true, static_cast<EWindMode>(3), 1, false},
        {C::REC_WIND_VFX_GROUP, true, Dravolith::VFX, 1, true},
        {C::REC_WIND_GAMES_CROSS, true, Dravolith::SDK, 1, true},
        {C::REC_WIND_LUMBERYARD_WEIGHT, true, Dravolith::ENGINE, 1, true},
        {C::REC_WIND_LEGACY_WEIGHT, true, Dravolith::ENGINE, 1, false},
        {C::REC_PUFFINESS, true, Dravolith::OFF, 0, false},
        {C::REC_PUFFINESS, true, Dravolith::OFF, 1, true},
        {C::REC_GLOBAL_TINY, true, Dravolith::OFF, 1, false},
        {C::REC_GLOBAL_PROJECTORS, true, Dravolith::OFF, 0, true},
        {C::REC_EDIT_GLOBAL_SETTINGS, true, Dravolith::OFF, 1, true},
    };
    CBatchedLeafNode cNode;
    for (const SCase& sCase : aCases)
    {
        const std::string& strName =
            cNode.GetPropertyRecs()[static_cast<std::size_t>(sCase.m_nRecord)].m_strName;
        EXPECT_EQ(sCase.m_bShown,
                  CBatchedLeafNode::IsRecordShown(sCase.m_nRecord, strName, sCase.m_bVertexColors,
                                                  sCase.m_eMode, sCase.m_nLighting))
            << strName << " mode " << static_cast<int>(sCase.m_eMode);
    }
}

TEST(BatchedLeafRecords, EightFilterTabs)
{
    CBatchedLeafNode cNode;
    // The list starts with three empty groups. Eight at the end, with the first one labelled,
    // means the call replaces what it was given and does not append to it.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(3);
    cNode.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(8u, vGroups.size());
    EXPECT_EQ("Gen", vGroups[0].m_strLabel);
    EXPECT_EQ("Season|Leaves:Type|Vertex Color:|Lightmap", vGroups[4].m_strFilter);
    EXPECT_EQ("Collision", vGroups[7].m_strLabel);
}

TEST(BatchedLeafMeshLevels, TheResolutionCurveChoosesTheLevel)
{
    struct SCase
    {
        float m_fValue;
        bool m_bCard;
        int m_nLevel;
    };
    // The value 0.875 still gives level 1 while 0.9 gives level 0. At the low end the card flag
    // decides: 0 gives -2 with it and level 2 without it, and a negative value with the flag is
    // treated like 0.
    const SCase aCases[] = {{0.9f, false, 0}, {0.5f, false, 1}, {0.2f, false, 2}, {0.875f, false, 1},
                            {1.0f, true, 0},  {0.0f, true, -2}, {0.0f, false, 2}, {-1.0f, true, -2}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(sCase.m_nLevel, CBatchedLeafNode::MeshIndexForValue(sCase.m_fValue, sCase.m_bCard))
            << sCase.m_fValue;
    }
}

TEST(BatchChunks, ParentsFillSixteenContiguousBlocks)
{
    // The counts cover no parents, fewer than the chunks, exactly one per chunk, one more than
    // that, and uneven larger numbers.
    for (std::size_t uiCount : {0u, 1u, 5u, 16u, 17u, 40u, 1000u})
    {
        // Carries the end of the previous block. Each block has to begin there, so no parent is
        // left out or handed to two chunks, and after the last block it must equal the count.
        std::size_t uiNext = 0;
        for (int nChunk = 0; nChunk < dvbatch::c_nBatchChunks; ++nChunk)
        {
            std::size_t uiBegin = 0;
            std::size_t uiEnd = 0;
            dvbatch::ParentBlock(nChunk, uiCount, uiBegin, uiEnd);
            EXPECT_EQ(uiNext, uiBegin);
            // No block exceeds the even share by more than one: 40 parents allow at most 40 / 16 +
            // 1 = 3, and 17 allow 2.
            EXPECT_LE(uiEnd - uiBegin, uiCount / 16 + 1);
            for (std::size_t i = uiBegin; i < uiEnd; ++i)
            {
                // ChunkOfParent has to be the exact inverse of ParentBlock, or a leaf would be
                // looked up in a chunk that does not hold its parent.
                EXPECT_EQ(nChunk, dvbatch::ChunkOfParent(i, uiCount));
            }
            uiNext = uiEnd;
        }
        EXPECT_EQ(uiCount, uiNext);
    }
}

TEST(BatchChunks, CountsAreGroupedByThousands)
{
    // The pair 999 and 1000 stands on either side of the first separator, and 12345 has a leading
    // group shorter than three digits.
    const std::pair<long long, const char*> aCases[] = {{0, "0"},
                                                        {7, "7"},
                                                        {999, "999"},
                                                        {1000, "1,000"},
                                                        {12345, "12,345"},
                                                        {1234567, "1,234,567"},
                                                        {1000000000, "1,000,000,000"}};
    for (const auto& sCase : aCases)
    {
        EXPECT_EQ(sCase.second, dvbatch::GroupedCount(sCase.first));
    }
}

TEST_F(BatchedLeafBatch, EveryParentLeafIsBuiltFromTheCard)
{
    ASSERT_EQ(2u, m_sTree.m_pA->GetNodes().size());
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    // All sixteen chunks exist although only two parents fill them; the other fourteen have no
    // locations.
    ASSERT_EQ(static_cast<std::size_t>(dvbatch::c_nBatchChunks), cBatch.m_vChunks.size());
    ASSERT_EQ(1u, cBatch.m_vMaterials.size());
    EXPECT_EQ(-3, cBatch.m_vMaterials[0].m_nMeshId);
    // Two parents, three leaves each, in the first two chunks.
    EXPECT_EQ(6, cBatch.GetBatchCount());
    EXPECT_EQ(3u, cBatch.m_vChunks[0].m_vLocations.size());
    EXPECT_EQ(3u, cBatch.m_vChunks[1].m_vLocations.size());
    // The card's size is read from the model, so the expected skin size follows the mesh and not a
    // fixed number.
    const unsigned int uiCard =
        static_cast<unsigned int>(m_cModel.GetDefaultMesh().m_vLods[0].m_vVertices.size());
    // One parent's three leaves share one leaf type, so the chunk's first draw call holds them
    // all.
    const CSkin& cSkin = cBatch.m_vChunks[0].m_vDrawCalls[0]->m_cSkin;
    EXPECT_EQ(3u * uiCard, cSkin.GetNumVertices());
    // Each leaf is the standing card, its corners in the card's order.
    dvtest::ExpectStandingCard(cSkin, m_cModel);
    EXPECT_EQ("6", cBatch.GetBatchCountMessage());
    // Every leaf lies near its anchor on the parent.
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        // The fixture's parent puts each anchor at z = 2, whatever the percent or the seed id.
        EXPECT_NEAR(2.0f, cSkin.GetVertices()[i].m_vecAnchor.z, 1e-4f);
    }
}

TEST_F(BatchedLeafBatch, AHiddenParentContributesNoLeaves)
{
    // Hiding has to come before the compute, which is where parents are passed over. The hidden
    // parent keeps its place in the numbering: the other one stays in chunk 1 and does not move up
    // into chunk 0.
    m_sTree.m_pA->GetNodes()[0]->Hide(true);
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    EXPECT_EQ(3, cBatch.GetBatchCount());
    EXPECT_TRUE(cBatch.m_vChunks[0].m_vLocations.empty());
}

TEST_F(BatchedLeafBatch, TheSameDocumentGivesTheSameChunksOnOneFiveAndSixteenThreads)
{
    // BatchOn computes the same node anew each time, so equal results also show that a compute
    // replaces the earlier chunks and does not add to them. Five threads do not divide the sixteen
    // chunks evenly, which makes the threads' shares differ.
    const std::vector<std::string> vOne = BatchOn(1);
    EXPECT_EQ(vOne, BatchOn(5));
    EXPECT_EQ(vOne, BatchOn(16));
}

// Leaf types weighted zero or not a number leave no material for any leaf: every location is skipped,
// and message 85 tells it once per batch.
TEST_F(BatchedLeafBatch, AllLeafTypesWeightedZeroSkipEveryLocationAndReport85)
{
    auto* pTypes =
        dynamic_cast<OrlMultiProperty*>(m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_TYPE));
    ASSERT_NE(nullptr, pTypes);
    // Group 0 is the first leaf type and column 2 its weight; columns 0 and 1 hold the material
    // and the mesh.
    auto* pWeight = dynamic_cast<CSplineProperty*>(pTypes->GetProperty(0, 2));
    ASSERT_NE(nullptr, pWeight);
    CBatchedLeafNode& cBatch = Batch();
    // Messages of the compute that created the batch node must not enter the counts below.
    m_sTree.m_pL->GetReporter()->Clear();
    cBatch.ComputeBatch();
    // With the default weight all six leaves stand and nothing is reported, so the zeros in the
    // loop come from the weight alone.
    ASSERT_EQ(6, cBatch.GetBatchCount());
    EXPECT_EQ(0, ReportCount(*m_sTree.m_pL, 85));
    // A NaN compares false with every number, so a plain test for zero or less would let it pass.
    // It therefore gets a run of its own.
    for (float fWeight : {0.0f, std::nanf("")})
    {
        pWeight->m_fValue = fWeight;
        m_sTree.m_pL->GetReporter()->Clear();
        cBatch.ComputeBatch();
        EXPECT_EQ(0, cBatch.GetBatchCount()) << fWeight;
        // The draw call itself remains for the leaf type, with no leaves assigned to it, so it can
        // still be indexed.
        EXPECT_EQ(0, cBatch.m_vChunks[0].m_vDrawCalls[0]->m_nAssignedLeaves);
        // Six locations are skipped, yet one message is counted: the report belongs to the batch
        // and not to the leaf.
        EXPECT_EQ(1, ReportCount(*m_sTree.m_pL, 85)) << fWeight;
    }
}

// The batch is built whatever the model's levels of detail, but message 86 tells that it has no levels of
// its own while the model uses more than one.
TEST_F(BatchedLeafBatch, MoreThanOneLevelOfTheModelsLevelSystemReports86)
{
    struct SCase
    {
        bool m_bEnabled;
        int m_nLevels;
        int m_nReports;
    };
    // Both conditions are needed for the message: four levels with the system switched off report
    // nothing, and neither does an enabled system with a single level.
    const SCase asCases[] = {{false, 1, 0}, {false, 4, 0}, {true, 1, 0}, {true, 2, 1}, {true, 4, 1}};
    CBatchedLeafNode& cBatch = Batch();
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_bEnabled << " " << sCase.m_nLevels);
        m_cModel.m_sLodData.m_bEnabled = sCase.m_bEnabled;
        m_cModel.m_sLodData.m_nNumLods = sCase.m_nLevels;
        // Cleared for each case, so that a message from the case before is not counted again.
        m_sTree.m_pL->GetReporter()->Clear();
        cBatch.ComputeBatch();
        // The leaves are built in the reporting cases too; the message does not stop the batch.
        EXPECT_EQ(6, cBatch.GetBatchCount());
        EXPECT_EQ(sCase.m_nReports, ReportCount(*m_sTree.m_pL, 86));
    }
    m_cModel.m_sLodData.m_bEnabled = false;
    m_cModel.m_sLodData.m_nNumLods = 1;
}

TEST_F(BatchedLeafBatch, ExportGivesOneChunkPerLeafOfThatLeafsRange)
{
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    std::vector<CBatchedLeafNode::SExportNodeInfo> vLeaves;
    // Given a list, BuildSkins also records the index range of each leaf it writes. It works from
    // the locations that the compute above left in the chunks, so that call has to come first.
    cBatch.BuildSkins(&vLeaves);
    ASSERT_EQ(6u, vLeaves.size());
    CTreeGeometry cGeometry;
    cBatch.GatherExportData(cGeometry);
    ASSERT_EQ(6u, cGeometry.GetChunks().size());
    for (std::size_t i = 0; i < vLeaves.size(); ++i)
    {
        // Export chunk i is compared with leaf i, so both lists have to run in the same order.
        const STreeGeometryChunk& sChunk = cGeometry.GetChunks()[i];
        EXPECT_EQ(4, sChunk.m_eGeometryType);
        EXPECT_EQ(static_cast<int>(vLeaves[i].m_uiFirstIndex), sChunk.m_nFirstTriangleIndex);
        // The end is exclusive. These fields carry positions in the index list and not triangle
        // numbers: a leaf that starts at index 6 and has 6 indices gives 6 and 12.
        EXPECT_EQ(static_cast<int>(vLeaves[i].m_uiFirstIndex + vLeaves[i].m_uiIndexCount),
                  sChunk.m_nEndTriangleIndex);
    }
}

TEST_F(BatchedLeafBatch, PickingTwoChunksOfThreeDrawCallsWithBackSkinsAssignsTwelveIds)
{
    CBatchedLeafNode& cBatch = Batch();
    // Drops the computed leaves, so that the two chunks below hold the hand-made draw calls and no
    // others.
    cBatch.ClearBatch();
    cBatch.m_vMaterials.resize(3);
    cBatch.m_vChunks.resize(2);
    // No positions are set, since the test needs buffers that count as drawable and never looks at
    // a shape.
    CSkin cLeaf;
    cLeaf.SetNumVertices(3);
    cLeaf.SetNumIndices(3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        cLeaf.GetIndices()[i] = i;
    }
    for (std::size_t k = 0; k < 3; ++k)
    {
        // Front ids are 10 to 12 and back ids 20 to 22, so a material found for a pick id tells
        // both the leaf type and the side.
        cBatch.m_vMaterials[k].m_nMaterialId = static_cast<int>(10 + k);
        cBatch.m_vMaterials[k].m_nBackMaterialId = static_cast<int>(20 + k);
    }
    for (CBatchedLeafNode::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (std::size_t k = 0; k < 3; ++k)
        {
            sChunk.m_vDrawCalls.push_back(std::make_unique<CBatchedLeafNode::SDrawCall>());
            // The assignments give every draw call skins of its own, so one local triangle serves
            // all twelve.
            sChunk.m_vDrawCalls.back()->m_cSkin = cLeaf;
            sChunk.m_vDrawCalls.back()->m_cBackSkin = cLeaf;
        }
    }
    // Nothing draws in this test, so the buffers are built by a direct call.
    cBatch.BuildBatchVertexBuffers();
    // The ids that a picking draw hands out, in its order: main then back of every draw call.
    unsigned int uiNext = 100;
    for (CBatchedLeafNode::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            ASSERT_TRUE(dvbatch::IsDrawable(pCall->m_cBuffer));
            ASSERT_TRUE(dvbatch::IsDrawable(pCall->m_cBackBuffer));
            // The post-increments hand the even id to the main skin and the odd one to the back
            // skin, because the count starts at an even number. The check below relies on that.
            pCall->m_uiPickId = uiNext++;
            pCall->m_uiBackPickId = uiNext++;
        }
    }
    EXPECT_EQ(112u, uiNext);
    for (unsigned int uiId = 100; uiId < 112; ++uiId)
    {
        unsigned int uiMaterial = 0;
        int nKind = 0;
        ASSERT_TRUE(cBatch.UsedBufferIndex(0, uiId, uiMaterial, nKind)) << uiId;
        // Two ids belong to a draw call and three calls to a chunk: id 109 gives (9 / 2) % 3 = 1
        // and, being odd, material 21.
        const unsigned int k = ((uiId - 100) / 2) % 3;
        EXPECT_EQ((uiId % 2 == 0 ? 10u : 20u) + k, uiMaterial) << uiId;
        EXPECT_EQ(4, nKind);
    }
    // The 7 is a marker. Id 99 lies just below the first one handed out, and a lookup that finds
    // nothing must leave the material as it was.
    unsigned int uiMaterial = 7;
    int nKind = 7;
    EXPECT_FALSE(cBatch.UsedBufferIndex(0, 99, uiMaterial, nKind));
    EXPECT_EQ(7u, uiMaterial);
}

TEST_F(BatchedLeafBatch, TinyAloneTurnsNormalsAwayFromTheLeafCentre)
{
    CTreeModel::SLightingData sData;
    sData.m_fTinyWeight = 1.0f;
    // The weights reach the node through the model; the node's own call further down is given
    // none.
    m_cModel.ComputeGlobalLighting(sData);
    CBatchedLeafNode& cNode = Batch();
    CSkin cSkin;
    // The first two vertices stand for another leaf in the same skin and the last four for the
    // leaf under test.
    cSkin.SetNumVertices(6);
    const OrlVec3 aPositions[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (unsigned int i = 0; i < 6; ++i)
    {
        CSkinVertex& sVertex = cSkin.GetVertices()[i];
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        // The four corners lie around (5, 5, 0) at distance 1, so the offset from the centre is
        // already the expected unit normal: the corner at (6, 5, 0) gets (1, 0, 0).
        sVertex.m_vecPosition =
            i < 2 ? OrlVec3(9.0f, 9.0f, 9.0f) : aPositions[i - 2] + OrlVec3(5.0f, 5.0f, 0.0f);
    }
    // The 2 and the 4 are the leaf's first vertex and its vertex count, which leaves vertices 0
    // and 1 out of the range.
    cNode.ComputeGlobalLighting(cSkin, 2, 4, nullptr, 0.0f, 0.0f);
    for (unsigned int i = 2; i < 6; ++i)
    {
        const OrlVec3& n = cSkin.GetVertices()[i].m_vecNormal;
        const OrlVec3& e = aPositions[i - 2];
        EXPECT_NEAR(e.x, n.x, 1e-5f) << i;
        EXPECT_NEAR(e.y, n.y, 1e-5f) << i;
        EXPECT_NEAR(0.0f, n.z, 1e-5f) << i;
        // At vertex 2 the new normal equals the tangent it started with, so the tangent has to be
        // turned along with the normal or it would end up parallel to it.
        EXPECT_NEAR(0.0f, cSkin.GetVertices()[i].m_vecTangent.Dot(n), 1e-5f) << i;
    }
    // Vertices outside the leaf keep their normals.
    EXPECT_FLOAT_EQ(1.0f, cSkin.GetVertices()[0].m_vecNormal.z);
}

TEST_F(BatchedLeafBatch, AnInvalidParentContributesNoLeaves)
{
    // The fixture marks every parent valid after the model's compute, and a batch compute reads
    // the flag without setting it again. Here parent 1 fails, so chunk 1 is the empty one.
    m_sTree.m_pA->GetNodes()[1]->m_bValidPosition.store(false);
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    EXPECT_EQ(3, cBatch.GetBatchCount());
    EXPECT_TRUE(cBatch.m_vChunks[1].m_vLocations.empty());
}

TEST_F(BatchedLeafBatch, LeavesWhoseAnchorFailsTakeNoRoomInTheSkin)
{
    // The row's third leaf on each parent sits at 0.75.
    CAnchorParent::s_fAnchorLimit = 0.6f;
    // The limit has to be in place by now, as anchors are asked for during the compute. It is a
    // static member, and the fixture's destructor puts it back to 2 for the next test.
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    const unsigned int uiCard =
        static_cast<unsigned int>(m_cModel.GetDefaultMesh().m_vLods[0].m_vVertices.size());
    const CBatchedLeafNode::SDrawCall& sCall = *cBatch.m_vChunks[0].m_vDrawCalls[0];
    // Leaves are assigned to a draw call before their anchors are known, so all 3 count here. The
    // third anchor, at 0.75, is past the limit of 0.6, which leaves 2 built and 1 failed.
    EXPECT_EQ(3, sCall.m_nAssignedLeaves);
    EXPECT_EQ(2, sCall.m_nBuiltLeaves);
    EXPECT_EQ(1, sCall.m_nFailedAnchors);
    // The skin is sized by the built leaves, with no unused vertices left at its end for the
    // failed one.
    EXPECT_EQ(2u * uiCard, sCall.m_cSkin.GetNumVertices());
    EXPECT_EQ(4, cBatch.GetBatchCount());
}

TEST_F(BatchedLeafBatch, ABatchPastTheVertexLimitBuildsNothingAndAllocatesNothing)
{
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    // Assigned counts whose product with the mesh's vertices overflows 32 bits.
    for (CBatchedLeafNode::SChunk& sChunk : cBatch.m_vChunks)
    {
        // Every chunk has a draw call for the one leaf type, even if no parent falls into it, so
        // index 0 exists in all sixteen. The count itself fits an int; times a mesh of only three
        // vertices it is 6,000,000,000, past the 4,294,967,295 that 32 bits can hold.
        sChunk.m_vDrawCalls[0]->m_nAssignedLeaves = 2000000000;
    }
    // BuildSkins takes the assigned counts as they stand. A further ComputeBatch would count the
    // leaves again and lose the values set above.
    cBatch.BuildSkins(nullptr);
    EXPECT_EQ(0, cBatch.GetBatchCount());
    // The compute above had built three leaves in this skin, so it has to be emptied and not
    // merely left alone.
    EXPECT_EQ(0u, cBatch.m_vChunks[0].m_vDrawCalls[0]->m_cSkin.GetNumVertices());
}

TEST(BatchedLeafFall, ALeafWithoutForcesLandsOnlyWhenItFallsHalfWayDown)
{
    struct SCase
    {
        float m_fZ;
        bool m_bLands;
    };
    // The limit is part of the landing range: -0.5 lands and -0.4 does not, and a leaf that moves
    // upwards never reaches the ground.
    for (const SCase& sCase :
         {SCase{-0.4f, false}, SCase{-0.5f, true}, SCase{-1.0f, true}, SCase{0.2f, false}})
    {
        // The x part completes the direction to length 1; for z = -0.5 it is about 0.866.
        OrlVec3 vecFall(std::sqrt(1.0f - sCase.m_fZ * sCase.m_fZ), 0.0f, sCase.m_fZ);
        OrlVec3 p(1.0f, 2.0f, 4.0f);
        EXPECT_EQ(sCase.m_bLands, CBatchedLeafNode::LandOnGroundPlane(p, vecFall)) << sCase.m_fZ;
        if (sCase.m_bLands)
        {
            EXPECT_FLOAT_EQ(0.0f, p.z);
            // The leaf starts 4 above the ground and slides along the fall direction until z is 0.
            // At z = -0.5 that is a way of 8, so x ends near 1 + 0.866 * 8 = 7.93.
            EXPECT_NEAR(1.0f + vecFall.x * (4.0f / -sCase.m_fZ), p.x, 1e-4f);
        }
    }
}

TEST(BatchedLeafWind, WeightsAreBoundedAndFallenLeavesKeepATwentieth)
{
    const struct
    {
        float m_fIn;
        bool m_bFallen;
        // The row with 400 fixes the order of the steps: a twentieth is 20, which is then bounded
        // to 10. Bounding first would give 10 / 20 = 0.5. A NaN becomes 0, since it would pass
        // through ordinary comparisons.
        float m_fOut;
    } aCases[] = {{12.0f, false, 10.0f}, {-30.0f, false, -10.0f}, {4.0f, false, 4.0f},
                  {4.0f, true, 0.2f},    {400.0f, true, 10.0f},   {std::nanf(""), false, 0.0f}};
    for (const auto& sCase : aCases)
    {
        EXPECT_FLOAT_EQ(sCase.m_fOut, CBatchedLeafNode::LeafWindWeight(sCase.m_fIn, sCase.m_bFallen))
            << sCase.m_fIn;
    }
}

TEST_F(BatchedLeafBatch, LeavesPastTheDropTimeFallAndPastTheGroundDurationGo)
{
    CBatchedLeafNode& cBatch = Batch();
    struct SCase
    {
        float m_fSeason;
        bool m_bShowDropped;
        bool m_bDropped;
        bool m_bRemoved;
    };
    // Drop time 0.75 and ground duration 0.5 by default; the start offset's variance is small.
    const SCase aCases[] = {{0.3f, true, false, false}, {0.9f, true, true, false}, {0.9f, false, true, true}};
    for (const SCase& sCase : aCases)
    {
        // A copy is changed and set back, so the timeline's other fields keep their values.
        STimelineData sTimeline = m_cModel.GetTimelineData();
        sTimeline.m_fSeason = sCase.m_fSeason;
        sTimeline.m_bSeasonShowDroppedLeaves = sCase.m_bShowDropped;
        m_cModel.SetTimelineData(sTimeline);
        // The location is made by hand with nothing but its parent filled in, so the answer does
        // not depend on a computed batch's placements.
        SLocation sLocation;
        sLocation.m_pNode = m_sTree.m_pA->GetNodes()[0];
        bool bDropped = false;
        bool bRemoved = false;
        const float fSeason = cBatch.ComputeSeasonPercentForNode(sLocation, nullptr, bDropped, bRemoved);
        EXPECT_NEAR(sCase.m_fSeason, fSeason, 1e-5f);
        EXPECT_EQ(sCase.m_bDropped, bDropped) << sCase.m_fSeason;
        EXPECT_EQ(sCase.m_bRemoved, bRemoved) << sCase.m_fSeason;
    }
}

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/batched_leaf_tree.dvm";

// The batch of the sample's "Leaves" as computed on a thread count: its built leaves, the back skins'
// vertices and every skin's bytes in chunk and draw-call order.
struct SSampleBatch
{
    // The defaults are what Compute returns if the document has no batch under that name.
    int m_nLeaves = 0;
    unsigned int m_uiBackVertices = 0;
    std::size_t m_uiLeafTypes = 0;
    std::vector<unsigned char> m_vBytes;
};

class BatchedLeafSample : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite, before any of its tests loads a document.
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override
    {
        // Compute changes the OpenMP thread count, which would otherwise carry over into the tests
        // that follow.
        omp_set_num_threads(m_nThreads);
        dvtest::SysApp().Clear();
    }

    // The caller owns the document and can go on to save, edit or export it after the compute. The
    // result holds copies, so it can be compared with that of another document.
    SSampleBatch Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        SSampleBatch sBatch;
        // The function returns a value, and the framework's fatal assertions work only in
        // functions returning void. Failures are therefore recorded with EXPECT, and a missing
        // batch returns early below.
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        // The count goes to the model as well as to OpenMP, so both ask for the same number of
        // threads.
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        CGenerator* pLeaves = nullptr;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            // Keeps the current choice unless the name matches, so the last generator called
            // "Leaves" wins and the pointer stays null if there is none.
            pLeaves = pGenerator->GetName() == "Leaves" ? pGenerator : pLeaves;
        }
        auto* pBatch =
            pLeaves != nullptr ? dynamic_cast<CBatchedLeafNode*>(pLeaves->GetBatchNode()) : nullptr;
        EXPECT_NE(nullptr, pBatch);
        if (pBatch == nullptr)
        {
            return sBatch;
        }
        sBatch.m_nLeaves = pBatch->GetBatchCount();
        sBatch.m_uiLeafTypes = pBatch->m_vMaterials.size();
        for (const CBatchedLeafNode::SChunk& sChunk : pBatch->m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                sBatch.m_uiBackVertices += pCall->m_cBackSkin.GetNumVertices();
                // The main skin's bytes come before the back skin's, chunk after chunk. The order
                // is part of what is compared: the same leaves in other chunks would count as a
                // difference.
                dvtest::AppendSkinBytes(&pCall->m_cSkin, sBatch.m_vBytes);
                dvtest::AppendSkinBytes(&pCall->m_cBackSkin, sBatch.m_vBytes);
            }
        }
        return sBatch;
    }

    QTemporaryDir m_cDir;
    // Read while the fixture is constructed, before Compute can change the count, so TearDown has
    // the original value to restore.
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(BatchedLeafSample, TheSampleBuildsItsLeavesAlikeOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SSampleBatch sSingle = Compute(cSingle, c_strSample, 1);
    // Twenty leaves on each of the eight branches, of two leaf types, the wide one with a back skin.
    EXPECT_EQ(160, sSingle.m_nLeaves);
    EXPECT_EQ(2u, sSingle.m_uiLeafTypes);
    EXPECT_GT(sSingle.m_uiBackVertices, 0u);

    CTreeDocument cMany;
    const SSampleBatch sMany = Compute(cMany, c_strSample, 16);
    // The whole byte sequence has to match between 1 and 16 threads, not merely the number of
    // leaves.
    EXPECT_TRUE(sSingle.m_vBytes == sMany.m_vBytes);

    const std::string strSaved = m_cDir.filePath("leaves.dvm").toStdString();
    // Fatal, because without the saved file the reload below would have nothing to read.
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    // The reloaded document runs on a third thread count and is compared with the first run, so
    // neither the file nor the threads may change a byte.
    const SSampleBatch sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sSingle.m_vBytes == sLoaded.m_vBytes);
}

TEST_F(BatchedLeafSample, OutOfRangeValuesComputeAndExportWithoutHarm)
{
    CTreeDocument cDocument;
    // A first compute with the sample's own values, so the edits below meet a batch that is
    // already built.
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    // The values cover a huge count, a material and a mesh id far from the usual ones, a size that
    // is not a number, a weight far above the wind bound, a negative time and a style beyond the
    // usual choices.
    for (const auto& sEdit :
         std::vector<std::pair<const char*, const char*>>{{"Generation:Frequency", "2000000000"},
                                                          {"Leaves:Type:0:Material", "987654"},
                                                          {"Leaves:Type:1:Mesh", "-77"},
                                                          {"Leaves:Size", "nan"},
                                                          {"Wind:Legacy UE4/Tolva:Weight", "1e30"},
                                                          {"Season:Drop time", "-5"},
                                                          {"Lighting:Style", "7"}})
    {
        // The result of the edit is not looked at, so a value may be refused, bounded or stored;
        // the compute has to cope in each case.
        cModel.EditProperty("Leaves", sEdit.first, sEdit.second);
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    CTreeGeometry cGeometry;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        // Generators without a batch answer null and are passed over.
        if (CNode* pBatch = pGenerator->GetBatchNode())
        {
            pBatch->GatherExportData(cGeometry);
            // The upper bound is the frequency asked for. The main point is that the compute and
            // the export both return.
            EXPECT_LE(pBatch->GetBatchCount(), 2000000000);
        }
    }
}

TEST_F(BatchedLeafBatch, TheBatchReadsItsGeneratorsValues)
{
    CSplineProperty* pSize =
        dynamic_cast<CSplineProperty*>(m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_SIZE));
    ASSERT_NE(nullptr, pSize);
    // Set on the generator and not on the batch node, before the batch is computed, which is when
    // the size is taken over.
    pSize->m_fValue = 3.0f;
    m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_LIGHTING_STYLE)->SetAsInt(0);
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    EXPECT_TRUE(cBatch.RecordBool(CBatchedLeafNode::REC_FLIP));
    EXPECT_EQ(0, cBatch.RecordEnumeration(CBatchedLeafNode::REC_LIGHTING_STYLE));
    EXPECT_FLOAT_EQ(3.0f, cBatch.m_fLeafSize);
    float fRipple = 0.0f;
    cBatch.BatchUpdateRipple(fRipple);
    // The ripple goes in as 0 and comes back as the leaf size of 3.
    EXPECT_FLOAT_EQ(3.0f, fRipple);
}

TEST_F(BatchedLeafBatch, WeldAndFlipDecideWhichRowsAreEditable)
{
    const CGenerator::PropertyList& vProperties = m_sTree.m_pL->GetDerivedProperties();
    CBatchedLeafNode& cBatch = Batch();
    OrlProperty* pKeep = vProperties[CBatchedLeafNode::REC_KEEP_FAILED_WELDS];
    OrlProperty* pInitial = vProperties[CBatchedLeafNode::REC_INITIAL_ORIENTATION];
    for (bool bOn : {false, true})
    {
        // Both switches move together although the rows react in opposite ways: failed welds can
        // be kept only with welding on, and the initial orientation can be edited only with
        // flipping off.
        vProperties[CBatchedLeafNode::REC_WELD]->SetAsBool(bOn);
        vProperties[CBatchedLeafNode::REC_FLIP]->SetAsBool(bOn);
        // The visibility call also brings the row's editable state up to date, so it has to come
        // before IsGuiEditable. The row stays visible in both cases and only its editing is
        // locked.
        EXPECT_TRUE(cBatch.IsGeneratorPropertyVisible(pKeep, vProperties));
        EXPECT_EQ(bOn, pKeep->IsGuiEditable());
        EXPECT_TRUE(cBatch.IsGeneratorPropertyVisible(pInitial, vProperties));
        EXPECT_EQ(!bOn, pInitial->IsGuiEditable());
    }
    // The button question is about the kind of row: the settings row is a button and the size is
    // an ordinary value.
    EXPECT_TRUE(cBatch.IsGeneratorPropertyButton(vProperties[CBatchedLeafNode::REC_EDIT_GLOBAL_SETTINGS],
                                                 vProperties));
    EXPECT_FALSE(cBatch.IsGeneratorPropertyButton(vProperties[CBatchedLeafNode::REC_SIZE], vProperties));
}

TEST_F(BatchedLeafBatch, VersionEightWindSettingsReachEveryModesRecords)
{
    const CGenerator::PropertyList& vProperties = m_sTree.m_pL->GetDerivedProperties();
    auto* pScalar = dynamic_cast<CSplineProperty*>(vProperties[CBatchedLeafNode::REC_WIND_SCALAR]);
    ASSERT_NE(nullptr, pScalar);
    // The old weight and group are given values that differ from what the newer records hold, so a
    // copy can be told from a default.
    pScalar->m_fValue = 0.3f;
    vProperties[CBatchedLeafNode::REC_WIND_GROUP]->SetAsInt(1);
    CBatchedLeafNode& cBatch = Batch();
    // The wizard's hook does nothing outside the effects mode.
    cBatch.HandleWindWizardLeafWindGroup(vProperties, 3, false);
    // The weight is still 1, neither the 0.3 of the old record nor anything derived from the
    // hook's argument of 3.
    EXPECT_FLOAT_EQ(
        1.0f, dynamic_cast<CSplineProperty*>(vProperties[CBatchedLeafNode::REC_WIND_VFX_WEIGHT])->m_fValue);
    // One old weight is spread over the weight records of all four modes, and the old group goes
    // to the VFX group.
    cBatch.RecoverWindDataFromV8(m_sTree.m_pL);
    for (int nRecord :
         {CBatchedLeafNode::REC_WIND_VFX_WEIGHT, CBatchedLeafNode::REC_WIND_GAMES_WEIGHT,
          CBatchedLeafNode::REC_WIND_LEGACY_WEIGHT, CBatchedLeafNode::REC_WIND_LUMBERYARD_WEIGHT})
    {
        EXPECT_FLOAT_EQ(0.3f, dynamic_cast<CSplineProperty*>(vProperties[nRecord])->m_fValue) << nRecord;
    }
    EXPECT_EQ(1, vProperties[CBatchedLeafNode::REC_WIND_VFX_GROUP]->GetAsInt());
}

TEST_F(BatchedLeafBatch, ADroppedMeshOrMaterialReachesEveryLeafType)
{
    auto* pTypes =
        dynamic_cast<OrlMultiProperty*>(m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_TYPE));
    ASSERT_NE(nullptr, pTypes);
    // The fixture made sure of one leaf type. A second one is needed to see that a drop reaches
    // more than the first row.
    pTypes->AddPropertyGroup();
    ASSERT_EQ(2u, pTypes->GetNumGroups());
    CBatchedLeafNode& cBatch = Batch();
    cBatch.DropMeshOnBatch(7);
    cBatch.DropMaterialOnBatch(5);
    for (unsigned int g = 0; g < 2; ++g)
    {
        // Column 1 is the mesh, and both rows take the dropped id.
        EXPECT_EQ(7, pTypes->GetProperty(g, 1)->GetAsInt()) << g;
    }
    // An unknown material is no choice of the column: the rows keep theirs.
    EXPECT_EQ(pTypes->GetProperty(0, 0)->GetAsInt(), pTypes->GetProperty(1, 0)->GetAsInt());
}

TEST_F(BatchedLeafBatch, EveryLeafsVerticesCarryItsCollisionWeightAndLocation)
{
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    const unsigned int uiCard =
        static_cast<unsigned int>(m_cModel.GetDefaultMesh().m_vLods[0].m_vVertices.size());
    const CSkin& cSkin = cBatch.m_vChunks[0].m_vDrawCalls[0]->m_cSkin;
    // Fatal, since the loop below derives each vertex's leaf from its index and that holds only
    // for three full cards.
    ASSERT_EQ(3u * uiCard, cSkin.GetNumVertices());
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertexExtra& sExtra = cSkin.GetExtras()[i];
        // Weight 1 times a draw in [0, 1).
        EXPECT_GE(sExtra.m_afGeneratorValues[0], 0.0f) << i;
        EXPECT_LT(sExtra.m_afGeneratorValues[0], 1.0f) << i;
        // The second value is the leaf's place in its chunk. The integer division finds it: with a
        // card of four vertices, vertices 4 to 7 belong to leaf 1.
        EXPECT_FLOAT_EQ(static_cast<float>(i / uiCard), sExtra.m_afGeneratorValues[1]) << i;
        // The index i - i % uiCard is the leaf's first vertex. The weight is drawn once per leaf,
        // so the other vertices have to carry the same number.
        EXPECT_FLOAT_EQ(cSkin.GetExtras()[i - i % uiCard].m_afGeneratorValues[0],
                        sExtra.m_afGeneratorValues[0]);
    }
}

TEST_F(BatchedLeafBatch, InstancesGoUnderTheirMaterialsNameOneLeafEach)
{
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    cBatch.GetInstanceInfo(mapInstances);
    // One leaf type means one material, so all six leaves of both parents come together under a
    // single key.
    ASSERT_EQ(1u, mapInstances.size());
    const std::vector<CNode::SWorldBuildingData>& vLeaves = mapInstances.begin()->second;
    ASSERT_EQ(6u, vLeaves.size());
    // The built-in card has no level size: the sizes are the leaves' own.
    for (const CNode::SWorldBuildingData& sLeaf : vLeaves)
    {
        // Both checks are needed, because an infinite scale would pass the test for more than
        // zero.
        EXPECT_TRUE(std::isfinite(sLeaf.m_fScale));
        EXPECT_GT(sLeaf.m_fScale, 0.0f);
        // The height is that of the fixture's anchors, so the instance stands where the batch
        // placed the leaf.
        EXPECT_NEAR(2.0f, sLeaf.m_afPosition[2], 1e-4f);
    }
}

TEST_F(BatchedLeafBatch, StatisticsCountEveryBufferInSlotEightAndOcclusionTakesThemAll)
{
    CBatchedLeafNode& cBatch = Batch();
    cBatch.ComputeBatch();
    // The buffers are built first, because the statistics and the occlusion list below work on
    // them.
    cBatch.BuildBatchVertexBuffers();
    unsigned int uiTriangles = 0;
    for (const CBatchedLeafNode::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            // Three indices make a triangle, and back skins count like main ones.
            uiTriangles += pCall->m_cSkin.GetNumIndices() / 3 + pCall->m_cBackSkin.GetNumIndices() / 3;
        }
    }
    // With no triangles the comparisons below would hold for an empty batch too.
    ASSERT_GT(uiTriangles, 0u);
    for (bool bSelected : {false, true})
    {
        m_sTree.m_pL->Select(bSelected);
        // Fresh arrays and boxes for each pass, so the unselected pass leaves nothing behind in
        // the selected one.
        unsigned int auiAll[16] = {};
        unsigned int auiSelected[16] = {};
        unsigned int auiAllTypes[16] = {};
        unsigned int auiSelectedTypes[16] = {};
        OrlBox3 cAll;
        OrlBox3 cSelected;
        cBatch.UpdateStats(auiAll, auiSelected, auiAllTypes, auiSelectedTypes, cAll, cSelected);
        EXPECT_EQ(uiTriangles, auiAll[8]);
        EXPECT_EQ(4u, auiAllTypes[8]);
        EXPECT_EQ(bSelected ? uiTriangles : 0u, auiSelected[8]);
        EXPECT_TRUE(cAll.IsValid());
        // An unselected generator adds nothing to the selection's box, which therefore stays
        // invalid, while the overall box is filled in both passes.
        EXPECT_EQ(bSelected, cSelected.IsValid());
    }
    std::vector<CTreeBuffer*> vBuffers;
    std::vector<int> vMaterials;
    std::vector<bool> vFlags;
    cBatch.CollectRenderBuffersForAOBatch(vBuffers, vMaterials, vFlags);
    // The first two chunks hold the leaves, one buffer each (the card has no back material).
    EXPECT_EQ(2u, vBuffers.size());
    // The three lists run in parallel: entry i of each describes the same buffer, so their lengths
    // must agree.
    EXPECT_EQ(vBuffers.size(), vMaterials.size());
    EXPECT_EQ(vBuffers.size(), vFlags.size());
}

// The batch files every leaf it built, keyed by the start of its parent's parent, over the triangle or
// the quad list as the model asks.
TEST_F(BatchedLeafBatch, EveryBuiltLeafIsFiledUnderItsParentsParent)
{
    // An unmistakable position for the start node, which is the parent of both anchor parents and
    // so supplies the bucket's key.
    m_cModel.GetStartNode()->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    for (const bool bQuads : {false, true})
    {
        m_cModel.SetUseQuadsOnFrondsAndMeshes(bQuads);
        // The switch invalidates the model; the parents stand as the fixture made them.
        for (CNode* pNode : m_sTree.m_pA->GetNodes())
        {
            pNode->m_bValidPosition.store(true);
            pNode->m_bHierarchyValid.store(true);
        }
        CBatchedLeafNode& cBatch = Batch();
        cBatch.ComputeBatch();
        // A new map for each pass, so triangle drops and quad drops do not mix.
        CollisionBuckets mapBuckets;
        cBatch.PrepareForCollisions(mapBuckets, true);
        // Both parents hang on the same start node, so their leaves share one bucket.
        ASSERT_EQ(1u, mapBuckets.size()) << bQuads;
        EXPECT_EQ(OrlVec3(1.0f, 2.0f, 3.0f), mapBuckets.begin()->first);
        const std::vector<SDrop>& vDrops = mapBuckets.begin()->second.m_vDrops;
        ASSERT_EQ(6u, vDrops.size());
        const SMeshInfo::SLod& sCard = m_cModel.GetDefaultMesh().m_vLods[0];
        // A leaf's share of the index list is as long as the card's own quad or triangle list.
        const std::uint32_t uiPerLeaf =
            static_cast<std::uint32_t>(bQuads ? sCard.m_vQuads.size() : sCard.m_vTriangles.size());
        for (std::size_t d = 0; d < vDrops.size(); ++d)
        {
            const SDrop& sDrop = vDrops[d];
            // Drops come in parent order, three to a parent, and parent i sits in chunk i: drop 4
            // is the second leaf of chunk 1.
            const CSkin& cSkin = cBatch.m_vChunks[d / 3].m_vDrawCalls[0]->m_cSkin;
            EXPECT_EQ(bQuads, sDrop.m_bQuads);
            EXPECT_EQ(uiPerLeaf, sDrop.m_uiNumIndices);
            // Positions start again at 0 in each chunk, because each chunk has its own skin. Drop
            // 4 begins at one leaf's length.
            EXPECT_EQ((d % 3) * uiPerLeaf, sDrop.m_uiFirstIndex);
            EXPECT_EQ(m_sTree.m_pA->GetNodes()[d / 3], sDrop.m_pParent);
            // A batched leaf has no node of its own, so the parent and the index range are what
            // identify it.
            EXPECT_EQ(nullptr, sDrop.m_pNode);
            EXPECT_FALSE(sDrop.m_bSphereTest);
            EXPECT_TRUE(sDrop.m_cBounds.IsValid());
            // The weight filed with the drop is the one written into the leaf's vertices, read
            // here through the leaf's first index.
            EXPECT_FLOAT_EQ(cSkin.GetExtras()[sDrop.m_pIndices[sDrop.m_uiFirstIndex]].m_afGeneratorValues[0],
                            sDrop.m_fWeight);
        }
    }
}

TEST_F(BatchedLeafBatch, StylesDecideTheDropsFlagsAndNothingFilesNoBucket)
{
    struct SCase
    {
        int m_nStyle;
        std::size_t m_uiBuckets;
        bool m_bIgnoreSiblings;
        bool m_bKnockOutOthersOnly;
    };
    // Style 0 sets neither flag, 1 spares siblings, 2 knocks out others only, and 3 files nothing
    // at all, so not even an empty bucket appears.
    const SCase aCases[] = {
        {0, 1, false, false}, {1, 1, true, false}, {2, 1, false, true}, {3, 0, false, false}};
    for (const SCase& sCase : aCases)
    {
        m_sTree.m_pL->GetDerivedProperty(CBatchedLeafNode::REC_COLLISION_STYLE)->SetAsInt(sCase.m_nStyle);
        CBatchedLeafNode& cBatch = Batch();
        cBatch.ComputeBatch();
        // Each style gets an empty map; drops from the style before would spoil both the bucket
        // count and the flags.
        CollisionBuckets mapBuckets;
        cBatch.PrepareForCollisions(mapBuckets, true);
        ASSERT_EQ(sCase.m_uiBuckets, mapBuckets.size()) << sCase.m_nStyle;
        for (const auto& sBucket : mapBuckets)
        {
            for (const SDrop& sDrop : sBucket.second.m_vDrops)
            {
                EXPECT_EQ(sCase.m_bIgnoreSiblings, sDrop.m_bIgnoreSiblings) << sCase.m_nStyle;
                EXPECT_EQ(sCase.m_bKnockOutOthersOnly, sDrop.m_bKnockOutOthersOnly) << sCase.m_nStyle;
            }
        }
    }
}

// Through the generator's driver in a document: every leaf of the sample is filed, in the same order on
// every thread count.
TEST_F(BatchedLeafSample, TheDriverFilesEveryLeafAlikeOnAnyThreadCount)
{
    std::vector<std::vector<std::pair<std::uint32_t, float>>> vRuns;
    for (const int nThreads : {1, 16})
    {
        CTreeDocument cDocument;
        const SSampleBatch sBatch = Compute(cDocument, c_strSample, nThreads);
        CollisionBuckets mapBuckets;
        for (CGenerator* pGenerator : cDocument.GetModel().GetGenerators())
        {
            // Called on every generator and not just on the leaves, so the count below also shows
            // that the others add no drops.
            pGenerator->PrepareForCollisions(mapBuckets, true);
        }
        std::vector<std::pair<std::uint32_t, float>> vDrops;
        for (const auto& sBucket : mapBuckets)
        {
            for (const SDrop& sDrop : sBucket.second.m_vDrops)
            {
                EXPECT_NE(nullptr, sDrop.m_pParent);
                // Only values that can be compared between two documents are kept; parent pointers
                // differ from one load to the next.
                vDrops.emplace_back(sDrop.m_uiFirstIndex, sDrop.m_fWeight);
            }
        }
        // Every leaf the batch counts as built has to be filed exactly once.
        EXPECT_EQ(static_cast<std::size_t>(sBatch.m_nLeaves), vDrops.size()) << nThreads;
        vRuns.push_back(vDrops);
    }
    EXPECT_EQ(vRuns[0], vRuns[1]);
}

// An aligning force turns a leaf by its force group's strength, the curve's own value as the property
// bar and documents set it: at strength 0 the leaf keeps its frame, at 1 it turns.
TEST_F(BatchedLeafBatch, AnAligningForceTurnsALeafByItsGroupsStrength)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    ASSERT_NE(pForce, nullptr);
    // Both of the force's own strengths are fixed at full, so the group's value is the one
    // quantity that varies below.
    pForce->GetStrengthProperty()->SetAsDouble(1.0);
    pForce->GetAlignStrengthProperty()->SetAsDouble(1.0);
    pForce->InitForCompute();
    // Passes the new force on to the generators. It has to run before GetForceProperty(0) is asked
    // for the matching property.
    m_cModel.UpdateForcesOnGenerators();
    CGenerator& cLeaves = *m_sTree.m_pL;
    auto* pAmount =
        dynamic_cast<CSplineProperty*>(cLeaves.GetDerivedProperty(CBatchedLeafNode::REC_ALIGN_AMOUNT));
    ASSERT_NE(pAmount, nullptr);
    pAmount->m_fValue = 1.0f;
    // The field was written directly, so the curve has to be told that its value changed.
    pAmount->MarkAsDirty();
    CSplineProperty* pGroup = cLeaves.GetForceProperty(0);
    ASSERT_NE(pGroup, nullptr);
    pGroup->m_bEnabled = true;
    ASSERT_FALSE(cLeaves.GetForceGroups().empty());
    // Runs the alignment on a location made by hand, with the same seed and parent each time, so
    // the two results differ by the strength alone.
    const auto Turned = [&](float fStrength)
    {
        pGroup->m_fValue = fStrength;
        pGroup->MarkAsDirty();
        SLocation sLocation;
        sLocation.m_uiChildSeed = 7;
        sLocation.m_pNode = m_sTree.m_pA->GetNodes().front();
        // Both frames start from their default, which is also what the result is compared with.
        OrlMatrix3 matLeaf;
        OrlMatrix3 matReference;
        Batch().BatchAlignToForces(false, OrlVec3(0.0f, 0.0f, 1.0f), sLocation, matLeaf, matReference);
        return matLeaf;
    };
    const OrlMatrix3 matIdentity;
    const OrlMatrix3 matStill = Turned(0.0f);
    const OrlMatrix3 matTurned = Turned(1.0f);
    float fStill = 0.0f;
    float fTurned = 0.0f;
    for (int k = 0; k < 9; ++k)
    {
        // Keeps the largest difference among the nine matrix elements, so a turn about any axis
        // shows up.
        fStill = std::max(fStill, std::fabs(matStill[k] - matIdentity[k]));
        fTurned = std::max(fTurned, std::fabs(matTurned[k] - matIdentity[k]));
    }
    // Compared without a tolerance: at strength 0 the frame must come back unchanged and not
    // merely close to where it was.
    EXPECT_EQ(fStill, 0.0f);
    EXPECT_GT(fTurned, 0.1f);
}
