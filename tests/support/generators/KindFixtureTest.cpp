/*
 * Checks the kind fixture itself, through one kind whose level 0 is prepared as separate parts and
 * one that holds it in place, so both branches of Fill run. Nodes come from AddNode with their
 * record defaults applied; the tests then write records, samples or messages and read them back
 * from the node or from the generator's reporter. Sample lists of different sizes make it visible
 * which list ended up where.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/spine/CSpineNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/COffsetProperty.h"

#include "tests/support/generators/KindFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// nCount samples one unit apart up the Z axis.
std::vector<CSpineVertex> Samples(int nCount)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        vSamples[static_cast<std::size_t>(i)].m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
        // Fill takes the last sample's length as the length of an in-place level, so Samples(5)
        // gives 4, not 5.
        vSamples[static_cast<std::size_t>(i)].m_fLength = static_cast<float>(i);
    }
    return vSamples;
}

// Compares the whole stored object rather than a converted value, so equal numbers held in
// different representations don't count as equal.
bool SameBytes(const OrlVariant& a, const OrlVariant& b)
{
    return std::memcmp(&a, &b, sizeof(OrlVariant)) == 0;
}

using SpineKit = dvtest::TKindFixture<CSpineNode>;
using BranchKit = dvtest::TKindFixture<CBranchNode>;
} // namespace

TEST_F(SpineKit, ANewNodeHoldsEveryRecordsDefaultAndBelongsToTheGenerator)
{
    CSpineNode& cRoot = AddNode();
    CSpineNode& cChild = AddNode(&cRoot);
    EXPECT_EQ(cChild.GetNodeParent(), &cRoot);
    for (CSpineNode* pNode : {&cRoot, &cChild})
    {
        EXPECT_EQ(pNode->GetGenerator(), &m_cGenerator);
        const std::vector<SPropertyRec>& vRecs = pNode->GetPropertyRecs();
        // Without this check an empty record list would let the loop below pass having compared
        // nothing.
        ASSERT_FALSE(vRecs.empty());
        for (std::size_t i = 0; i < vRecs.size(); ++i)
        {
            EXPECT_TRUE(SameBytes(pNode->m_pOffsetProperties[i].GetBaseValue(), vRecs[i].m_cDefault))
                << vRecs[i].m_strName;
        }
    }
}

TEST_F(SpineKit, SetKeepsTheBytesOfTheValueAsGiven)
{
    CSpineNode& cNode = AddNode();
    Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.25f);
    EXPECT_EQ(cNode.m_pOffsetProperties[CSpineNode::REC_SPINE_ROLL].GetBaseValueAsFloat(), 0.25f);
    // The qualified name reaches the free function, which the fixture's static Set would otherwise
    // hide; both forms are covered here.
    dvtest::Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 9);
    EXPECT_EQ(cNode.m_pOffsetProperties[CSpineNode::REC_SEGMENTS_ACCURACY].GetBaseValueAsInt(), 9);
    // A real written into a record read as a count in other styles stays a real.
    Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 7.0f);
    EXPECT_EQ(cNode.m_pOffsetProperties[CSpineNode::REC_SEGMENTS_ACCURACY].GetBaseValueAsFloat(), 7.0f);
}

TEST_F(SpineKit, FillSetsTheMainPartOfLevelZeroAndTheSidePartsOfAFork)
{
    CSpineNode& cNode = AddNode();
    CSpineNode::SLod& sLod = Fill(cNode, Samples(3));
    ASSERT_NE(sLod.m_apGeometry[CSpineNode::PART_MAIN], nullptr);
    EXPECT_EQ(sLod.m_apGeometry[CSpineNode::PART_MAIN]->m_vSamples.size(), 3u);

    // The fork has to be set before Fill, which ignores the left and right samples of an unforked
    // node.
    cNode.SetBifurcated(true);
    CSpineNode::SLod& sForked = Fill(cNode, Samples(4), Samples(2), Samples(5));
    EXPECT_EQ(sForked.m_apGeometry[CSpineNode::PART_MAIN]->m_vSamples.size(), 4u);
    ASSERT_NE(sForked.m_apGeometry[CSpineNode::PART_LEFT], nullptr);
    ASSERT_NE(sForked.m_apGeometry[CSpineNode::PART_RIGHT], nullptr);
    EXPECT_EQ(sForked.m_apGeometry[CSpineNode::PART_LEFT]->m_vSamples.size(), 2u);
    EXPECT_EQ(sForked.m_apGeometry[CSpineNode::PART_RIGHT]->m_vSamples.size(), 5u);
}

TEST_F(BranchKit, FillSetsLevelZerosSamplesAndItsLength)
{
    CBranchNode& cNode = AddNode();
    CBranchNode::SLod& sLod = Fill(cNode, Samples(5));
    // Equal addresses show that Fill returns the node's own level by reference, not a copy.
    EXPECT_EQ(&sLod, &cNode.m_cLod0);
    EXPECT_EQ(sLod.m_cGeometry.m_vSamples.size(), 5u);
    EXPECT_EQ(sLod.m_cGeometry.m_fLength, 4.0f);
    // An empty list must reset the earlier length of 4 to 0 without reading a last sample.
    Fill(cNode, {});
    EXPECT_EQ(cNode.m_cLod0.m_cGeometry.m_fLength, 0.0f);
}

TEST_F(BranchKit, ReportsAreReadBackInOrderCountedAndCleared)
{
    CBranchNode& cNode = AddNode();
    EXPECT_TRUE(Reports().empty());
    // Messages enter through the node and are read from its generator; the repeated 5 shows that
    // duplicates are kept in order.
    cNode.ReportNewMessage(static_cast<EMessage>(5));
    cNode.ReportNewMessage(static_cast<EMessage>(3));
    cNode.ReportNewMessage(static_cast<EMessage>(5));
    EXPECT_EQ(Reports(), (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(Count(5), 2);
    EXPECT_EQ(Count(3), 1);
    EXPECT_TRUE(Reported(5));
    EXPECT_FALSE(Reported(4));
    ClearReports();
    EXPECT_TRUE(Reports().empty());
}
