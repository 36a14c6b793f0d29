/*
 * Checks the manipulator handles that a spine node adds to a list shared with other nodes.
 * AppendManipulatorHandles grows the list and remembers where the node's part begins, and the
 * later update and fill calls write from that start, so the start and the list must belong
 * together. The tests cover the order and contents of the handles, a change of length style, a
 * node without samples and a list that is too short.
 */
#include "generators/CSpineNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"

#include "tests/generators/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

using SpineHandles = SpineFixture;

TEST_F(SpineHandles, ASampledNodeWithTwoForcesPublishesEightHandlesAfterTheOthers)
{
    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(5));
    // Six handles belong to the spine itself and one to each force, so two forces make eight.
    cNode.m_vForceOffsetProperties.resize(2);
    cNode.m_vForceOffsetProperties[1].m_bEnabledOnGenerator = true;
    std::vector<SManipulatorHandle> vHandles(3);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(3u + 8u, vHandles.size());
    // The list held three handles before, so the node's first one has index 3 and every index
    // below is counted from there.
    EXPECT_EQ(3, cNode.m_nManipulatorHandleStart);
    const std::vector<std::string> vTexts = {"Start angle",       "Start angle", "Roll",
                                             "Length (absolute)", "Position",    "Rotation"};
    const std::vector<int> vKinds = {4, 4, 4, 4, 5, 4, 5, 5};
    const std::vector<int> vRecords = {CSpineNode::REC_SPINE_START_ANGLE,
                                       CSpineNode::REC_SPINE_START_ANGLE,
                                       CSpineNode::REC_SPINE_ROLL,
                                       CSpineNode::REC_SPINE_LENGTH,
                                       -1,
                                       -1,
                                       -1,
                                       -1};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const SManipulatorHandle& sHandle = vHandles[3 + i];
        EXPECT_EQ(&cNode, sHandle.m_pNode) << i;
        EXPECT_EQ(vKinds[i], sHandle.m_nKind) << i;
        EXPECT_EQ(vRecords[i], sHandle.m_nRecordIndex) << i;
        if (i < vTexts.size())
        {
            EXPECT_EQ(vTexts[i], sHandle.m_strHoverText) << i;
        }
    }
    // Only the length ring keeps its direction; forces enabled on the generator name their index.
    EXPECT_TRUE(vHandles[6].m_bFixedDirection);
    EXPECT_FALSE(vHandles[3].m_bFixedDirection);
    // Handles 9 and 10 are the two forces, after the six of the spine. The first force is not
    // enabled on the generator and so carries no index.
    EXPECT_EQ(-1, vHandles[9].m_nForceIndex);
    EXPECT_EQ(1, vHandles[10].m_nForceIndex);
    // The handles before the node's stay as they were.
    EXPECT_EQ(nullptr, vHandles[0].m_pNode);

    // A relative length is edited through its own record, at its own pace.
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 1);
    cNode.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ("Length (relative)", vHandles[6].m_strHoverText);
    EXPECT_EQ(CSpineNode::REC_SPINE_LENGTH_PERCENT, vHandles[6].m_nRecordIndex);
    EXPECT_FLOAT_EQ(500.0f, vHandles[6].m_fFirstDivisor);
}

TEST_F(SpineHandles, AnUnsampledNodeOffersNoneAndAShortListStopsTheFillWithAWarning)
{
    CSpineNode& cEmpty = AddSpine();
    std::vector<SManipulatorHandle> vHandles(2);
    cEmpty.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(2u, vHandles.size());
    EXPECT_EQ(-1, cEmpty.m_nManipulatorHandleStart);

    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(4));
    // The start is set by hand because the append, which would also size the list, is left out
    // here.
    cNode.m_nManipulatorHandleStart = 0;
    std::vector<SManipulatorHandle> vShort(2);
    dvtest::SysApp().Clear();
    cNode.FillOutManipulatorHandles(vShort, nullptr);
    EXPECT_EQ("Start angle", vShort[1].m_strHoverText);
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    // Slots 0 and 1 are filled and the third handle would need slot 2 of a list of 2. A single
    // message shows that the fill stops there instead of warning for each further handle.
    EXPECT_NE(std::string::npos,
              dvtest::SysApp().Messages()[0].find("Node manipulator out of bounds [2 of 2]"));
}
} // namespace
