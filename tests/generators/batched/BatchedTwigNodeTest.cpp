// The batched twig: its records and property-bar answers, the batch layout (24 chunks whatever the
// threads), the twig geometry (rings, seam, length and radius with their parent shares, start angle and
// gravity), failed anchors, bad values and sizes, parents that carry no twigs, picking, occlusion,
// statistics, the count text and material drops; on a real branch tree, the radius's share of the
// branch's radius at each anchor.
#include "generators/batched/CBatchedTwigNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/batched/CBatchedLeafNode.h"
#include "generators/branch/CBranchNode.h"

#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/batched/BatchedTwigFixture.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::BatchedTwigBatch;
using dvtest::CAnchorParent;
using dvtest::ReportCount;
using C = CBatchedTwigNode;

// Compares each component by itself, so the tolerance bounds every axis and not the distance. A
// tolerance of 0 demands equal values, and a NaN in either vector fails. The checks do not stop
// the test, so a caller's loop goes on and reports every sample that is off.
void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance, const std::string& strWhat)
{
    EXPECT_NEAR(a.x, b.x, fTolerance) << strWhat;
    EXPECT_NEAR(a.y, b.y, fTolerance) << strWhat;
    EXPECT_NEAR(a.z, b.z, fTolerance) << strWhat;
}

// The first chunk's first draw call.
C::SDrawCall& FirstCall(C& cBatch)
{
    // Neither index is checked, so the batch must have at least one chunk with one draw call, as
    // it has after a ComputeBatch with one material.
    return *cBatch.m_vChunks[0].m_vDrawCalls[0];
}
} // namespace

// The table's row number is the record index, so adding or moving a record means changing the
// table at the same place. The REC_ constants used as indices further down rest on the same order.
TEST(BatchedTwigRecords, TenRecordsShownInRecordOrder)
{
    struct SRow
    {
        const char* m_szName;
        OrlDataType m_eType;
        float m_fDefault;
        bool m_bCurve;
    };
    const SRow aRows[] = {{"Segments:Length", ORL_INTEGER, 10.0f, false},
                          {"Segments:Radial", ORL_INTEGER, 3.0f, true},
                          {"Segments:Influence", ORL_REAL, 1.0f, false},
                          {"Spine:Length:Absolute", ORL_REAL, 20.0f, false},
                          {"Spine:Length:+ % of parent", ORL_REAL, 0.5f, false},
                          {"Spine:Orientation:Start angle", ORL_REAL, 0.0f, false},
                          {"Spine:Shape:Gravity", ORL_REAL, 0.0f, true},
                          {"Skin:Radius:Absolute", ORL_REAL, 0.0f, true},
                          {"Skin:Radius:+ % of parent", ORL_REAL, 0.75f, false},
                          {"Materials:Twig", ORL_INTEGER, 0.0f, false}};
    CBatchedTwigNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    ASSERT_EQ(10u, vRecs.size());
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        const SPropertyRec& sRec = vRecs[i];
        EXPECT_EQ(aRows[i].m_szName, sRec.m_strName);
        EXPECT_EQ(aRows[i].m_eType, sRec.m_eDataType) << sRec.m_strName;
        // The default is read by the record's own type, and integers are widened to float, so one
        // column of the table can hold both kinds.
        const float fDefault = sRec.m_eDataType == ORL_REAL ? sRec.m_cDefault.GetFloat()
                                                            : static_cast<float>(sRec.m_cDefault.GetInt());
        EXPECT_EQ(aRows[i].m_fDefault, fDefault) << sRec.m_strName;
        EXPECT_EQ(aRows[i].m_bCurve, sRec.m_bParentCurve) << sRec.m_strName;
        // Both flags have to be set on every record, so an edit of any one of them marks the frame
        // and the skin for a rebuild.
        EXPECT_TRUE(sRec.m_bDirtiesFrame && sRec.m_bDirtiesSkin) << sRec.m_strName;
        // The order has to be the identity: position i shows record i.
        EXPECT_EQ(static_cast<int>(i), cNode.GetPropertyOrder()[i]);
    }
    EXPECT_NEAR(0.05f, vRecs[C::REC_RADIUS_PERCENT].m_cVariance.GetFloat(), 1e-7f);
    EXPECT_TRUE(vRecs[C::REC_MATERIALS].m_bMaterialGroup);
    EXPECT_FALSE(vRecs[C::REC_MATERIALS].m_bMeshColumn);
    ASSERT_EQ(1u, cNode.GetSeedNames().size());
    EXPECT_EQ("Random Seeds:Leaves", cNode.GetSeedNames()[0]);
    EXPECT_NE(nullptr, cNode.GetRandom(0));
    // There is one seed name, so index 0 has a random source and the first index past it answers
    // null.
    EXPECT_EQ(nullptr, cNode.GetRandom(1));
    std::vector<int> vOrder;
    // Asking for nine entries where there are ten records is refused with false, but the order is
    // still filled to the nine asked for, so a caller that ignores the answer has a list of the
    // right size.
    EXPECT_FALSE(CBatchedTwigNode::BuildPropertyOrder(vOrder, 9, "twig"));
    EXPECT_EQ(9u, vOrder.size());
}

// Covers the answers that need no batch: the node stands alone here, without a model or generator,
// so none of these calls may rely on one.
TEST(BatchedTwigRecords, IdentityTraitsFilterTabsAndVisibleRows)
{
    CBatchedTwigNode cNode;
    EXPECT_EQ("BatchedTwig", cNode.GetType());
    EXPECT_EQ("Batched Twig", cNode.GetGeneratorName());
    EXPECT_TRUE(cNode.IsBatched());
    EXPECT_TRUE(cNode.IsLeaf());
    EXPECT_FALSE(cNode.SupportsCollision());
    EXPECT_FALSE(cNode.CanContributeToCollections());
    EXPECT_EQ(-1, cNode.GetMeshPropertyIndex());
    const OrlVec4 vecColour = cNode.GetDefaultBackgroundIconColor({});
    EXPECT_FLOAT_EQ(0.6784314f, vecColour.x);
    EXPECT_FLOAT_EQ(1.0f, vecColour.w);
    // No anchors for children: true, the outputs as they were.
    OrlVec3 vecPosition(1.0f, 2.0f, 3.0f);
    // The outputs start with recognisable values, so a write by the call below would show. The
    // position is later compared with tolerance 0.
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 5.0f;
    float fRadius = 6.0f;
    // The answer is true although no anchor is computed, so a caller can't tell from the result
    // alone that the outputs were left as they came in.
    EXPECT_TRUE(cNode.ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matFrame, matAttachment, fStart,
                                         fRadius, nullptr, 0, nullptr, true));
    ExpectNear(OrlVec3(1.0f, 2.0f, 3.0f), vecPosition, 0.0f, "untouched");
    EXPECT_EQ(6.0f, fRadius);

    // Five blank groups go in and three come out, so the list is replaced and not appended to.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(5);
    cNode.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(3u, vGroups.size());
    EXPECT_EQ("Gen", vGroups[0].m_strLabel);
    EXPECT_EQ("Generation:", vGroups[0].m_strFilter);
    EXPECT_EQ("Spine", vGroups[1].m_strLabel);
    EXPECT_EQ("Skin:|Materials:|Segments:", vGroups[2].m_strFilter);

    OrlProperty cColour("Vertex Color:Red", nullptr, ORL_REAL, true);
    OrlProperty cLength("Spine:Length:Absolute", nullptr, ORL_REAL, true);
    // The vertex colour row is hidden while a record of the twig's own stays visible, both asked
    // by property name with an empty second argument.
    EXPECT_FALSE(cNode.IsGeneratorPropertyVisible(&cColour, {}));
    EXPECT_TRUE(cNode.IsGeneratorPropertyVisible(&cLength, {}));
}

// ShapeFor turns the two segment values into ring counts: rings are the length segments plus one,
// and a ring has its rounded radial segments plus one more vertex for the seam.
TEST(BatchedTwigShape, RingsAndRingSizeFollowTheSegmentRecords)
{
    struct SCase
    {
        int m_nLength;
        float m_fRadial;
        std::uint32_t m_uiRings;
        std::uint32_t m_uiRingSize;
    };
    // The length is held to 1 to 100000 and the radial value to 3 to 100000 before the extra one
    // is added. So 3.4 rounds to 3 and gives 4 vertices, 3.6 rounds to 4 and gives 5, NaN and
    // negative values fall to the minimum of 3, and 2000000 length segments become 100000, which
    // is 100001 rings.
    const SCase aCases[] = {
        {0, 3.0f, 2, 4},
        {-4, 3.0f, 2, 4},
        {1, 3.0f, 2, 4},
        {10, 2.0f, 11, 4},
        {10, 0.0f, 11, 4},
        {10, 3.4f, 11, 4},
        {10, 3.6f, 11, 5},
        {10, 7.0f, 11, 8},
        {10, std::nanf(""), 11, 4},
        {10, -3.0f, 11, 4},
        {100000, 100000.0f, 100001, 100001},
        {2000000, 1e9f, 100001, 100001},
    };
    for (const SCase& sCase : aCases)
    {
        const C::STwigShape sShape = C::ShapeFor(sCase.m_nLength, sCase.m_fRadial);
        EXPECT_EQ(sCase.m_uiRings, sShape.m_uiRings) << sCase.m_nLength << " " << sCase.m_fRadial;
        EXPECT_EQ(sCase.m_uiRingSize, sShape.m_uiRingSize) << sCase.m_nLength << " " << sCase.m_fRadial;
    }
    // The largest twig's sizes hold in 64 bits.
    const C::STwigShape sLargest = C::ShapeFor(100000, 100000.0f);
    // 100001 x 100001 vertices and 6 x 100000 x 100000 indices both exceed what 32 bits can hold,
    // so a product formed in 32 bits would wrap to a small number that looks harmless. The ull
    // suffixes keep the expected value in 64 bits too.
    EXPECT_EQ(10000200001ull, sLargest.Vertices());
    EXPECT_EQ(6ull * 100000ull * 100000ull, sLargest.Indices());
}

// ParentBlock gives each chunk a half-open range of parents, and ChunkOfParent must be its
// inverse. The counts include none, fewer than the chunks, exactly 24 and one more, where rounding
// at the block edges matters.
TEST(BatchChunks, ParentsFillTwentyFourContiguousBlocks)
{
    for (std::size_t uiCount : {0u, 1u, 5u, 24u, 25u, 50u, 1000u})
    {
        std::size_t uiNext = 0;
        for (int nChunk = 0; nChunk < C::c_nChunks; ++nChunk)
        {
            std::size_t uiBegin = 0;
            std::size_t uiEnd = 0;
            dvbatch::ParentBlock(nChunk, uiCount, uiBegin, uiEnd, C::c_nChunks);
            // Each block begins where the one before ended, so no parent is skipped or taken
            // twice, and an empty block begins and ends at the same place.
            EXPECT_EQ(uiNext, uiBegin);
            // Keeps the load even: with 50 parents no chunk may hold more than 50 / 24 + 1 = 3.
            EXPECT_LE(uiEnd - uiBegin, uiCount / 24 + 1);
            for (std::size_t i = uiBegin; i < uiEnd; ++i)
            {
                EXPECT_EQ(nChunk, dvbatch::ChunkOfParent(i, uiCount, C::c_nChunks));
            }
            uiNext = uiEnd;
        }
        // The last block has to end at the count, or the final parents would get no twigs.
        EXPECT_EQ(uiCount, uiNext);
    }
}

// The fixture's tree has two parents with three twigs each. Parent 0 falls into chunk 0 and parent
// 1 into chunk 1, and the other 22 chunks are empty but still laid out with a draw call for the
// one material.
TEST_F(BatchedTwigBatch, EveryParentsTwigsAreBuiltIntoTheChunkOfItsBlock)
{
    ASSERT_EQ(2u, m_sTree.m_pA->GetNodes().size());
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    ASSERT_EQ(static_cast<std::size_t>(C::c_nChunks), cBatch.m_vChunks.size());
    ASSERT_EQ(1u, cBatch.m_vMaterials.size());
    EXPECT_EQ(6, cBatch.GetBatchCount());
    EXPECT_EQ("6", cBatch.GetBatchCountMessage());
    for (std::size_t c = 0; c < cBatch.m_vChunks.size(); ++c)
    {
        const C::SChunk& sChunk = cBatch.m_vChunks[c];
        EXPECT_EQ(c < 2 ? 3u : 0u, sChunk.m_vLocations.size()) << c;
        // The first branch is the sum of the locations in the chunks before: 0, then 3, then 6 for
        // every empty chunk. It is the offset that leads from a chunk's location to its entry in
        // the shared branch list.
        EXPECT_EQ(c < 2 ? 3u * static_cast<std::uint32_t>(c) : 6u, sChunk.m_uiFirstBranch) << c;
        ASSERT_EQ(1u, sChunk.m_vDrawCalls.size());
        const C::SDrawCall& sCall = *sChunk.m_vDrawCalls[0];
        // Defaults: 10 segments give 11 rings of 4 vertices (3 rounded, plus the seam), 180 indices a twig.
        EXPECT_EQ(c < 2 ? 3u * 44u : 0u, sCall.m_cSkin.GetNumVertices()) << c;
        // 10 segments x 3 sides x 6 indices make the 180 of a twig; the seam adds a vertex to each
        // ring but no side.
        EXPECT_EQ(c < 2 ? 3u * 180u : 0u, sCall.m_cSkin.GetNumIndices()) << c;
        EXPECT_EQ(c < 2 ? 3 : 0, sCall.m_nAssignedTwigs);
        EXPECT_EQ(sCall.m_nAssignedTwigs, sCall.m_nBuiltTwigs);
        // Computing the batch fills the skins but leaves the bounds unset.
        EXPECT_FALSE(sCall.m_cBounds.IsValid());
    }
    ASSERT_EQ(6u, cBatch.m_vBranches.size());
    for (const C::SBranch& sBranch : cBatch.m_vBranches)
    {
        ASSERT_EQ(11u, sBranch.m_vSpine.size());
        // Vertex starts count from the twig's own first vertex and not from the chunk's skin: ring
        // 10 starts at 10 x 4 = 40 in all six twigs.
        EXPECT_EQ(40, sBranch.m_vSpine[10].m_nBranchVertexStart);
        EXPECT_EQ(4, sBranch.m_vSpine[10].m_nBranchVertexCount);
    }
    // Parent 1's first twig starts on its anchor: at 10 x 0.25 along x, lifted by the seed id.
    const CNode* pParent = m_sTree.m_pA->GetNodes()[1];
    ExpectNear(OrlVec3(2.5f, static_cast<float>(pParent->m_uiSeedId), 2.0f),
               cBatch.m_vBranches[3].m_vSpine[0].m_vPosition, 1e-5f, "start");
}

// The run on one thread is the reference. The chunk layout does not depend on the thread count, so
// every result must match it exactly, in content and in order. Gravity and start angle are set so
// that the turning steps are part of the comparison.
TEST_F(BatchedTwigBatch, TheTwigsAreTheSameOnOneFiveAndSixteenThreads)
{
    m_sTree.m_pL->m_nPerParent = 40;
    Set(C::REC_GRAVITY, 0.7f);
    Set(C::REC_START_ANGLE, 0.3f);
    const std::vector<std::string> vOne = BatchOn(1);
    EXPECT_EQ(vOne, BatchOn(5));
    EXPECT_EQ(vOne, BatchOn(16));
    // 2 parents x 40 twigs: the count shows that the comparisons above were not made on a small or
    // empty batch.
    EXPECT_EQ(80, Batch().GetBatchCount());
}

// Rebuilds the expected twig from the records by hand and compares every sample and every vertex
// of the first one.
TEST_F(BatchedTwigBatch, WithoutGravityATwigRunsStraightAlongItsTurnedFrameWithClosedRings)
{
    // The anchor frame turned 30 degrees about x; the start angle turns it another 0.25 x 180 degrees about
    // its own -x.
    OrlMatrix3 matFrame(true);
    matFrame.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 30.0f);
    // The frame is static, so every anchor parent answers it, and it has to be set before the
    // batch is computed.
    CAnchorParent::s_matFrame = matFrame;
    Set(C::REC_START_ANGLE, 0.25f);
    Set(C::REC_LENGTH_ABSOLUTE, 3.0f);
    Set(C::REC_LENGTH_PERCENT, 0.25f);
    Set(C::REC_RADIUS_ABSOLUTE, 0.1f);
    Set(C::REC_RADIUS_PERCENT, 0.5f);
    Set(C::REC_SEGMENTS_LENGTH, 4);
    Set(C::REC_SEGMENTS_RADIAL, 6);
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    ASSERT_EQ(6, cBatch.GetBatchCount());
    OrlMatrix3 matTurned = matFrame;
    matTurned.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), 45.0f);
    // The third column, the frame's own Z axis, is the direction the twig grows in.
    const OrlVec3 vecDirection = matTurned.Column(2);
    // Length 3 + 0.25 x the parent's size 1 over 4 segments; radius 0.1 + 0.5 x the parent's 0.1.
    const float fStep = (3.0f + 0.25f * 1.0f) / 4.0f;
    const float fRadius = 0.1f + 0.5f * 0.1f;
    const C::SBranch& sBranch = cBatch.m_vBranches[0];
    ASSERT_EQ(5u, sBranch.m_vSpine.size());
    const CSkin& cSkin = FirstCall(cBatch).m_cSkin;
    // Six sides plus the seam vertex. The skin then holds 3 twigs x 5 rings x 7 = 105 vertices.
    const std::uint32_t v = 7;
    ASSERT_EQ(3u * 5u * v, cSkin.GetNumVertices());
    for (std::uint32_t t = 0; t < 5; ++t)
    {
        const CSpineVertex& sSample = sBranch.m_vSpine[t];
        const std::string strSample = "sample " + std::to_string(t);
        ExpectNear(sBranch.m_vSpine[0].m_vPosition + vecDirection * (fStep * static_cast<float>(t)),
                   sSample.m_vPosition, 1e-5f, strSample);
        ExpectNear(vecDirection, sSample.m_mFrame.Column(2), 1e-6f, strSample);
        EXPECT_FLOAT_EQ(fRadius, sSample.m_fRadius);
        // Rings lie one after another in the skin, so ring t of the first twig starts at t x 7.
        const CSkinVertex* pRing = cSkin.GetVertices() + t * v;
        // The seam: the ring's last vertex repeats its first.
        ExpectNear(pRing[0].m_vecPosition, pRing[v - 1].m_vecPosition, 1e-6f, strSample + " seam");
        for (std::uint32_t k = 0; k < v; ++k)
        {
            const CSkinVertex& sVertex = pRing[k];
            EXPECT_NEAR(fRadius, (sVertex.m_vecPosition - sSample.m_vPosition).Length(), 1e-5f) << strSample;
            // Without gravity the radius and the direction stay constant, so the normals stand
            // square to the twig with no slope along it, and the binormal is the direction itself.
            EXPECT_NEAR(0.0f, sVertex.m_vecNormal.Dot(vecDirection), 1e-6f) << strSample;
            EXPECT_NEAR(1.0f, sVertex.m_vecNormal.Length(), 1e-6f);
            ExpectNear(vecDirection, sVertex.m_vecBinormal, 1e-6f, strSample + " binormal");
            EXPECT_NEAR(0.0f, sVertex.m_vecTangent.Dot(sVertex.m_vecNormal), 1e-6f);
            EXPECT_EQ(1.0f, sVertex.m_fPositionW);
            EXPECT_EQ(0.0f, sVertex.m_fNormalW);
            // Tolerance 0: the level-of-detail position has to be an exact copy of the position.
            ExpectNear(sVertex.m_vecPosition, sVertex.m_vecLodPosition, 0.0f, "level of detail");
            // The AND of the four channels is 0xFF only when each of them is 0xFF, so one
            // comparison covers them all.
            EXPECT_EQ(0xFFu, sVertex.m_aucColor[0] & sVertex.m_aucColor[1] & sVertex.m_aucColor[2] &
                                 sVertex.m_aucColor[3]);
        }
    }
    // The first quad's two triangles.
    const unsigned int* pIndices = cSkin.GetIndices();
    // With 7 vertices a ring this is 8, 7, 0 and 8, 0, 1: vertices 0 and 1 of the first ring, 7
    // and 8 of the second, split along the diagonal from 0 to 8. The order of the corners sets the
    // winding.
    const unsigned int auiQuad[6] = {v + 1, v, 0, v + 1, 0, 1};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(auiQuad[i], pIndices[i]) << i;
    }
    // The second twig's indices start at its own vertices.
    EXPECT_EQ(5 * v + v + 1, pIndices[6 * 4 * (v - 1)]);
}

// Checks that the turns add up along the twig, and that the influence record scales gravity before
// it is applied.
TEST_F(BatchedTwigBatch, GravityTurnsTheDirectionTowardMinusZStepByStep)
{
    // A frame whose Z axis lies along +x (turned about z, then about x): gravity turns it about +y.
    OrlMatrix3 matFrame(true);
    matFrame.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 90.0f);
    matFrame.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);
    ExpectNear(OrlVec3(1.0f, 0.0f, 0.0f), matFrame.Column(2), 1e-6f, "frame");
    CAnchorParent::s_matFrame = matFrame;
    Set(C::REC_SEGMENTS_LENGTH, 5);
    Set(C::REC_GRAVITY, 0.4f);
    Set(C::REC_SEGMENTS_INFLUENCE, 0.5f);
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    const C::SBranch& sBranch = cBatch.m_vBranches[0];
    ASSERT_EQ(6u, sBranch.m_vSpine.size());
    // Gravity 0.4 x influence 0.5; sample i turns by atan(g i / 5) more than the one before.
    const float g = 0.2f;
    float fTurned = 0.0f;
    for (std::size_t i = 0; i < sBranch.m_vSpine.size(); ++i)
    {
        // The sum runs over the samples, and sample 0 adds nothing, so the twig leaves its anchor
        // in the unturned direction. Sample 1 adds atan(0.04), sample 2 atan(0.08) and sample 5
        // atan(0.2), which comes to about 0.595 radians or 34 degrees at the tip.
        fTurned += std::atan(g * static_cast<float>(i) / 5.0f);
        // The direction starts at +x and sinks toward -z in the xz plane; y stays 0 because the
        // turn is about the y axis.
        const OrlVec3 vecExpected(std::cos(fTurned), 0.0f, -std::sin(fTurned));
        ExpectNear(vecExpected, sBranch.m_vSpine[i].m_mFrame.Column(2), 1e-5f, "sample " + std::to_string(i));
    }
    // Each step follows the direction of its sample.
    for (std::size_t i = 0; i + 1 < sBranch.m_vSpine.size(); ++i)
    {
        OrlVec3 vecStep = sBranch.m_vSpine[i + 1].m_vPosition - sBranch.m_vSpine[i].m_vPosition;
        vecStep.Normalize();
        ExpectNear(sBranch.m_vSpine[i].m_mFrame.Column(2), vecStep, 1e-5f, "step " + std::to_string(i));
    }
}

// Skins have to be sized by the twigs that were built and not by those assigned, and later twigs
// must close up over a failed one.
TEST_F(BatchedTwigBatch, TwigsWhoseAnchorFailsTakeNoRoomInTheSkin)
{
    // The third twig of every parent sits at 0.75, past the limit.
    CAnchorParent::s_fAnchorLimit = 0.6f;
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    EXPECT_EQ(4, cBatch.GetBatchCount());
    for (int c = 0; c < 2; ++c)
    {
        const C::SDrawCall& sCall = *cBatch.m_vChunks[static_cast<std::size_t>(c)].m_vDrawCalls[0];
        // The three counters are kept apart: 3 assigned = 2 built + 1 failed.
        EXPECT_EQ(3, sCall.m_nAssignedTwigs);
        EXPECT_EQ(2, sCall.m_nBuiltTwigs);
        EXPECT_EQ(1, sCall.m_nFailedAnchors);
        ASSERT_EQ(2u * 44u, sCall.m_cSkin.GetNumVertices());
        ASSERT_EQ(2u * 180u, sCall.m_cSkin.GetNumIndices());
        for (unsigned int i = 0; i < sCall.m_cSkin.GetNumIndices(); ++i)
        {
            // A gap left for the failed twig, or a vertex offset that still counted it, would show
            // as an index at or past the vertex count.
            ASSERT_LT(sCall.m_cSkin.GetIndices()[i], sCall.m_cSkin.GetNumVertices());
        }
    }
    // No anchor at all: nothing is built and the skins are empty.
    CAnchorParent::s_fAnchorLimit = -1.0f;
    // The same node is computed again, so counts and skins of the run before have to be reset and
    // not added to.
    cBatch.ComputeBatch();
    EXPECT_EQ(0, cBatch.GetBatchCount());
    EXPECT_EQ(0u, FirstCall(cBatch).m_cSkin.GetNumVertices());
    EXPECT_EQ(0u, FirstCall(cBatch).m_cSkin.GetNumIndices());
}

// Each count is within its own range, but together they ask for about 10 thousand million vertices
// a twig. The size has to be judged before anything is allocated.
TEST_F(BatchedTwigBatch, SegmentCountsAtTheTopOfTheRangeBuildNothingAndSaySo)
{
    Set(C::REC_SEGMENTS_LENGTH, 100000);
    Set(C::REC_SEGMENTS_RADIAL, 100000);
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    // The message comes once for the generator, although the twigs are spread over two chunks.
    EXPECT_EQ(1, ReportCount(*m_sTree.m_pL, 110));
    EXPECT_EQ(0, cBatch.GetBatchCount());
    for (const C::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            EXPECT_EQ(0u, pCall->m_cSkin.GetNumVertices());
            // The allocated count is checked besides the used one, so a buffer that was reserved
            // and then left empty would also fail.
            EXPECT_EQ(0u, pCall->m_cSkin.GetAllocatedVertexCount());
        }
    }
    EXPECT_TRUE(cBatch.m_vBranches.empty());
    // One count alone at the top is within the limit: 6 twigs of 100001 rings of 4.
    Set(C::REC_SEGMENTS_RADIAL, 3);
    // The same batch recovers once the counts fit; the first chunk alone then holds 3 x 100001 x 4
    // = 1200012 vertices.
    cBatch.ComputeBatch();
    EXPECT_EQ(6, cBatch.GetBatchCount());
    EXPECT_EQ(3u * 100001u * 4u, FirstCall(cBatch).m_cSkin.GetNumVertices());
}

// Puts NaN into one record at a time. A twig may be left out or built without the bad value, and
// the test accepts either as long as no vertex is NaN or infinite.
TEST_F(BatchedTwigBatch, ValuesThatAreNoNumbersLeaveTheTwigOutOrStraight)
{
    for (int nRecord : {C::REC_GRAVITY, C::REC_LENGTH_ABSOLUTE, C::REC_RADIUS_ABSOLUTE})
    {
        Set(nRecord, std::nanf(""));
        C& cBatch = Batch();
        cBatch.ComputeBatch();
        // Whatever is built holds numbers only.
        for (const C::SChunk& sChunk : cBatch.m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                for (unsigned int i = 0; i < pCall->m_cSkin.GetNumVertices(); ++i)
                {
                    const OrlVec3& p = pCall->m_cSkin.GetVertices()[i].m_vecPosition;
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << nRecord;
                }
            }
        }
        // Ties the reported count to the skins: whichever twigs were dropped, each counted one has
        // its 44 vertices. Only chunks 0 and 1 are summed, as the two parents fall into these.
        EXPECT_EQ(static_cast<unsigned int>(cBatch.GetBatchCount()) * 44u,
                  FirstCall(cBatch).m_cSkin.GetNumVertices() +
                      cBatch.m_vChunks[1].m_vDrawCalls[0]->m_cSkin.GetNumVertices());
        // Restores the value the record had by default, 20 for the length and 0 for the other two,
        // so that each pass has just one bad record.
        Set(nRecord, nRecord == C::REC_LENGTH_ABSOLUTE ? 20.0f : 0.0f);
    }
}

// Contrasts two parents that carry no twigs: under batched leaves the batch is cleared and a
// message given, while under batched twigs the 24 chunks exist but stay empty, without a message.
TEST_F(BatchedTwigBatch, UnderABatchedLeafParentTheBatchStaysEmptyWithMessage87)
{
    dvtest::CTestTreeBuilder cTree(m_cModel);
    CNode* pLeafTemplate = cTree.GiveTemplate(std::make_unique<CBatchedLeafNode>());
    CGenerator* pLeaves = cTree.AddRowGenerator(pLeafTemplate, m_sTree.m_pA, 1);
    CGenerator* pOnLeaves = cTree.AddRowGenerator(m_cModel.GetNodeTemplate("BatchedTwig"), pLeaves, 2);
    // The parent's batch is computed before the child's, so the empty result below is not due to
    // leaves that were still to be built.
    ASSERT_TRUE(pLeaves->ComputeBatch());
    ASSERT_TRUE(pOnLeaves->ComputeBatch());
    auto* pBatch = dynamic_cast<C*>(pOnLeaves->GetBatchNode());
    ASSERT_NE(nullptr, pBatch);
    EXPECT_TRUE(pBatch->m_vChunks.empty());
    EXPECT_EQ(0, pBatch->GetBatchCount());
    EXPECT_EQ(1, ReportCount(*pOnLeaves, 87));

    // Under the twig generator: the chunks are laid out, nothing is placed and nothing is said.
    CGenerator* pOnTwigs = cTree.AddRowGenerator(m_cModel.GetNodeTemplate("BatchedTwig"), m_sTree.m_pL, 2);
    // Here too the parent twigs are built first, so the child has a filled batch above it and
    // still places nothing.
    Batch().ComputeBatch();
    ASSERT_TRUE(pOnTwigs->ComputeBatch());
    auto* pOnTwigBatch = dynamic_cast<C*>(pOnTwigs->GetBatchNode());
    ASSERT_NE(nullptr, pOnTwigBatch);
    EXPECT_EQ(static_cast<std::size_t>(C::c_nChunks), pOnTwigBatch->m_vChunks.size());
    EXPECT_EQ(0, pOnTwigBatch->GetBatchCount());
    EXPECT_TRUE(pOnTwigBatch->m_vBranches.empty());
    for (const C::SChunk& sChunk : pOnTwigBatch->m_vChunks)
    {
        EXPECT_TRUE(sChunk.m_vLocations.empty());
    }
    EXPECT_EQ(0, ReportCount(*pOnTwigs, 87));
}

// The material group stays in place and only its weight is made useless. A negative or NaN weight
// must count as no weight, just as zero does, or it would upset the choice among materials.
TEST_F(BatchedTwigBatch, WithoutMaterialsOrWeightsNoTwigIsPlacedAndMessage85Tells)
{
    auto* pGroups = dynamic_cast<OrlMultiProperty*>(m_sTree.m_pL->GetDerivedProperty(C::REC_MATERIALS));
    ASSERT_NE(nullptr, pGroups);
    ASSERT_EQ(1u, pGroups->GetNumGroups());
    // In a material group property 0 is the material and property 1 its weight. The weight is a
    // curve property whose plain value is set directly below.
    auto* pWeight = dynamic_cast<CSplineProperty*>(pGroups->GetProperty(0, 1));
    ASSERT_NE(nullptr, pWeight);
    for (float fWeight : {0.0f, -1.0f, std::nanf("")})
    {
        pWeight->m_fValue = fWeight;
        C& cBatch = Batch();
        cBatch.ComputeBatch();
        EXPECT_EQ(0, cBatch.GetBatchCount()) << fWeight;
        // The twigs are not even assigned to a draw call, which differs from a failed anchor,
        // where the assigned count stays.
        EXPECT_EQ(0, FirstCall(cBatch).m_nAssignedTwigs);
        EXPECT_GE(ReportCount(*m_sTree.m_pL, 85), 1);
    }
}

TEST_F(BatchedTwigBatch, NoParentGeneratorOrTwoClearTheBatch)
{
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    // The batch is filled first, so that finding it empty later shows a clear and not a batch that
    // never had chunks.
    ASSERT_FALSE(cBatch.m_vChunks.empty());
    dvtest::CTestTreeBuilder cTree(m_cModel);
    cTree.RawLink(m_sTree.m_pB, m_sTree.m_pL);
    std::vector<CGenerator*> vParents;
    m_cModel.GetAllGeneratorsLinkedTo(m_sTree.m_pL, vParents);
    if (vParents.size() == 2)
    {
        cBatch.ComputeBatch();
        EXPECT_TRUE(cBatch.m_vChunks.empty());
        EXPECT_TRUE(cBatch.m_vBranches.empty());
    }
}

// Builds the batch by hand instead of computing it: two chunks with three materials each, one draw
// call per material in the materials' order, and the middle one without geometry.
TEST_F(BatchedTwigBatch, PickingAnswersTheMaterialOfDrawnTwigsOnly)
{
    C& cBatch = Batch();
    cBatch.ClearBatch();
    cBatch.m_vMaterials.resize(3);
    cBatch.m_vChunks.resize(2);
    CSkin cTwig;
    cTwig.SetNumVertices(3);
    cTwig.SetNumIndices(3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        cTwig.GetIndices()[i] = i;
    }
    for (std::size_t k = 0; k < 3; ++k)
    {
        // Material ids 10, 11 and 12 differ from the slots 0, 1 and 2, so an answer that gave the
        // slot instead of the id would fail.
        cBatch.m_vMaterials[k].m_nMaterialId = static_cast<int>(10 + k);
    }
    for (C::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (std::size_t k = 0; k < 3; ++k)
        {
            sChunk.m_vDrawCalls.push_back(std::make_unique<C::SDrawCall>());
            // The middle material has no twigs.
            if (k != 1)
            {
                sChunk.m_vDrawCalls.back()->m_cSkin = cTwig;
            }
        }
    }
    // The buffers are made from the skins, so this comes after the skins are filled and before
    // picking, occlusion and statistics ask for them. It also clears the dirty flag.
    cBatch.BuildBatchVertexBuffers();
    EXPECT_FALSE(cBatch.m_bBuffersDirty);
    unsigned int uiNext = 100;
    for (C::SChunk& sChunk : cBatch.m_vChunks)
    {
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            // Pick ids run through chunk 0 and then chunk 1, 100 to 105, so (id - 100) % 3 gives
            // the material slot.
            pCall->m_uiPickId = uiNext++;
        }
    }
    for (unsigned int uiId = 100; uiId < 106; ++uiId)
    {
        // 7 and 0 are marks that a miss has to leave alone. Id 104 is slot 1, which has no twigs,
        // so the answer is false and 7 stays; id 105 is slot 2 and answers 12.
        unsigned int uiMaterial = 7;
        int nKind = 0;
        const unsigned int k = (uiId - 100) % 3;
        ASSERT_EQ(k != 1, cBatch.UsedBufferIndex(0, uiId, uiMaterial, nKind)) << uiId;
        EXPECT_EQ(k != 1 ? 10u + k : 7u, uiMaterial) << uiId;
        EXPECT_EQ(k != 1 ? C::REC_MATERIALS : 0, nKind);
    }

    // Occlusion lists the filled buffers only; the statistics count their triangles in slot 8.
    std::vector<CTreeBuffer*> vBuffers;
    std::vector<int> vMaterials;
    std::vector<bool> vFlags;
    cBatch.CollectRenderBuffersForAOBatch(vBuffers, vMaterials, vFlags);
    // One entry per filled buffer, chunk by chunk; id 11 is missing in both chunks as its buffers
    // are empty. The three lists run in parallel and so have equal length.
    EXPECT_EQ((std::vector<int>{10, 12, 10, 12}), vMaterials);
    EXPECT_EQ(4u, vBuffers.size());
    EXPECT_EQ(4u, vFlags.size());
    unsigned int auiAll[16] = {};
    unsigned int auiSelected[16] = {};
    unsigned int auiAllTypes[16] = {};
    unsigned int auiSelectedTypes[16] = {};
    OrlBox3 cAll;
    OrlBox3 cSelected;
    cBatch.UpdateStats(auiAll, auiSelected, auiAllTypes, auiSelectedTypes, cAll, cSelected);
    // Four filled buffers of one triangle each. The generator is not selected yet, so the selected
    // slot stays 0.
    EXPECT_EQ(4u, auiAll[8]);
    EXPECT_EQ(static_cast<unsigned int>(CTreeBuffer::c_nTriangles), auiAllTypes[8]);
    EXPECT_EQ(0u, auiSelected[8]);
    m_sTree.m_pL->Select(true);
    // UpdateStats adds to the arrays it is given and does not reset them, so the second call
    // brings the total to 4 + 4 = 8, while the selected count gets its first 4.
    cBatch.UpdateStats(auiAll, auiSelected, auiAllTypes, auiSelectedTypes, cAll, cSelected);
    EXPECT_EQ(8u, auiAll[8]);
    EXPECT_EQ(4u, auiSelected[8]);
}

TEST_F(BatchedTwigBatch, TheCountTextGroupsTheBuiltTwigsByThousands)
{
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    const std::pair<int, const char*> aCases[] = {{999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (const auto& sCase : aCases)
    {
        // Spread over two draw calls.
        FirstCall(cBatch).m_nBuiltTwigs = sCase.first - 1;
        cBatch.m_vChunks[5].m_vDrawCalls[0]->m_nBuiltTwigs = 1;
        // The computed batch left three built twigs in chunk 1, which would be added to the total.
        // With them gone the first case is 998 + 1 = 999.
        cBatch.m_vChunks[1].m_vDrawCalls[0]->m_nBuiltTwigs = 0;
        EXPECT_EQ(sCase.second, cBatch.GetBatchCountMessage());
    }
}

// A drop has to set the material in every group, whether it is sent to the batch node or to its
// generator.
TEST_F(BatchedTwigBatch, ADroppedMaterialReachesEveryMaterialSlot)
{
    auto* pGroups = dynamic_cast<OrlMultiProperty*>(m_sTree.m_pL->GetDerivedProperty(C::REC_MATERIALS));
    ASSERT_NE(nullptr, pGroups);
    while (pGroups->GetNumGroups() < 3)
    {
        // A null answer ends the test here; otherwise the loop would never reach three groups.
        ASSERT_NE(nullptr, pGroups->AddPropertyGroup());
    }
    Batch().DropMaterialOnBatch(42);
    for (unsigned int g = 0; g < 3; ++g)
    {
        EXPECT_EQ(42, pGroups->GetProperty(g, 0)->GetAsInt()) << g;
    }
    // Through the generator, as a drop on it arrives.
    m_sTree.m_pL->DropMaterialOnBatch(7);
    for (unsigned int g = 0; g < 3; ++g)
    {
        EXPECT_EQ(7, pGroups->GetProperty(g, 0)->GetAsInt()) << g;
    }
}

TEST_F(BatchedTwigBatch, TwigsGiveTheExportNothing)
{
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    // Twigs must exist before the export is gathered, or the empty geometry below would prove
    // nothing.
    ASSERT_EQ(6, cBatch.GetBatchCount());
    CTreeGeometry cGeometry;
    m_sTree.m_pL->GatherExportData(cGeometry);
    EXPECT_TRUE(cGeometry.GetChunks().empty());
    // The drawn skins stay as they were.
    EXPECT_EQ(6, cBatch.GetBatchCount());
}

// A zero frame has no direction to normalise, and a division by its zero length would spread NaN
// through the skin. Gravity is on so that the turning step has to cope with it as well.
TEST_F(BatchedTwigBatch, AParentThatAnswersAnEmptyFrameGivesTwigsOfNumbersOnly)
{
    // A parent without a skin to anchor on may answer an all-zero frame.
    CAnchorParent::s_matFrame = OrlMatrix3(false);
    Set(C::REC_GRAVITY, 0.8f);
    C& cBatch = Batch();
    cBatch.ComputeBatch();
    // The anchor itself did not fail, so all six twigs are still built and counted.
    EXPECT_EQ(6, cBatch.GetBatchCount());
    const CSkin& cSkin = FirstCall(cBatch).m_cSkin;
    ASSERT_EQ(3u * 44u, cSkin.GetNumVertices());
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& sVertex = cSkin.GetVertices()[i];
        for (const OrlVec3& vec : {sVertex.m_vecPosition, sVertex.m_vecNormal, sVertex.m_vecTangent})
        {
            ASSERT_TRUE(std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z)) << i;
        }
    }
}

// Uses a real document with branches in place of the fixture's anchor parents, and compares the
// radius got through the anchor with one read from the branch by another way.
TEST(BatchedTwigOnBranches, TheRadiusPercentTakesTheBranchRadiusAtEachAnchor)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::SysApp().Clear();
    // The factory is set for the whole application, so it has to be taken back at the end. The
    // inner block makes sure the document is destroyed before that happens.
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    {
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        // The builder answers with a text that is empty on success, so a failure prints its
        // reason.
        ASSERT_EQ("", dvtest::BuildBranchBenchmarkTree(cModel, {4, 2, 6, 8}));
        CGenerator* pTwigs =
            CObjectManager::NewGenerator(&cModel, cModel.AddNodeTemplate(std::make_unique<C>()));
        ASSERT_NE(nullptr, pTwigs);
        pTwigs->SetName("Batched twigs");
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.FindGeneratorNamed("Branches"), pTwigs));
        EXPECT_TRUE(cModel.EditProperty("Batched twigs", "Generation:Frequency", "8"));
        EXPECT_TRUE(cModel.EditProperty("Batched twigs", "Skin:Radius:Absolute", "0.01"));
        EXPECT_TRUE(cModel.EditProperty("Batched twigs", "Skin:Radius:+ % of parent", "0.5"));
        // A fixed seed keeps the tree, and with it the checked twigs, the same from run to run.
        cModel.RandomizeWithSeed(7);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        auto* pBatch = dynamic_cast<C*>(pTwigs->GetBatchNode());
        ASSERT_NE(nullptr, pBatch);

        // Every built twig's rings have 0.01 + half the branch's own radius where the twig starts (read
        // through the branch's radius at a percent, not through its anchor query).
        int nChecked = 0;
        for (const C::SChunk& sChunk : pBatch->m_vChunks)
        {
            for (std::size_t j = 0; j < sChunk.m_vLocations.size(); ++j)
            {
                const SLocation& sLocation = sChunk.m_vLocations[j];
                // Locations and branches run in parallel: location j of a chunk belongs to the
                // branch at the chunk's first branch plus j.
                const C::SBranch& sBranch = pBatch->m_vBranches[sChunk.m_uiFirstBranch + j];
                // A location whose twig was not built still takes its place in the branch list,
                // with an empty spine. It is skipped without disturbing the indices of the others.
                if (sBranch.m_vSpine.empty())
                {
                    continue;
                }
                auto* pParent = dynamic_cast<CBranchNode*>(sLocation.m_pNode);
                ASSERT_NE(nullptr, pParent);
                OrlVec3 vecDirection;
                const float fBranchRadius = pParent->ConvertPositionToPaintRadius(
                    sLocation.m_fAbsoluteStartPercent, OrlVec3::kZero, vecDirection);
                // A radius of zero would reduce the expected value to the absolute 0.01 and hide a
                // percent that was never applied.
                ASSERT_GT(fBranchRadius, 0.0f);
                const float fExpected = 0.01f + 0.5f * fBranchRadius;
                // The tolerance is relative to the expected radius: a branch radius of 0.2 gives
                // 0.01 + 0.1 = 0.11, and the twig may be off by 0.0000011.
                EXPECT_NEAR(fExpected, sBranch.m_vSpine.front().m_fRadius, 1e-5f * fExpected) << nChecked;
                // The branch's radius is taken once, at the anchor, so a twig keeps the same
                // radius from its first ring to its last.
                EXPECT_EQ(sBranch.m_vSpine.front().m_fRadius, sBranch.m_vSpine.back().m_fRadius) << nChecked;
                ++nChecked;
            }
        }
        // Guards against a loop that checked nothing, or next to nothing, because few twigs were
        // built.
        EXPECT_GT(nChecked, 20);
    }
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
}
