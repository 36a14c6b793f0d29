#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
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
    cNode.m_vForceOffsetProperties.resize(2);
    cNode.m_vForceOffsetProperties[1].m_bEnabledOnGenerator = true;
    std::vector<SManipulatorHandle> vHandles(3);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(3u + 8u, vHandles.size());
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
    cNode.m_nManipulatorHandleStart = 0;
    std::vector<SManipulatorHandle> vShort(2);
    dvtest::SysApp().Clear();
    cNode.FillOutManipulatorHandles(vShort, nullptr);
    EXPECT_EQ("Start angle", vShort[1].m_strHoverText);
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_NE(std::string::npos,
              dvtest::SysApp().Messages()[0].find("Node manipulator out of bounds [2 of 2]"));
}

// --- Helper hints ------------------------------------------------------------------------------------------

class SpineHelperHints : public SpineFixture
{
protected:
    // A forked node: the trunk has 5 samples up to z = 4, each arm 3 samples on from there.
    CSpineNode& Forked()
    {
        CSpineNode& cNode = AddSpine();
        cNode.SetBifurcated(true);
        Fill(cNode, Straight(5), Straight(3, 1.0f, 4.0f), Straight(3, 2.0f, 4.0f));
        cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, -1.0f);
        cNode.m_fBaseRadius = 1.0f;
        cNode.m_fTotalLength = 5.0f;
        return cNode;
    }

    CSpineNode& Child(CSpineNode& cParent, unsigned int uiSeedId)
    {
        CSpineNode& cChild = AddSpine(&cParent);
        cChild.m_uiSeedId = uiSeedId;
        cChild.m_vecStartPosition = OrlVec3(9.0f, 9.0f, 9.0f);
        return cChild;
    }
};

TEST_F(SpineHelperHints, ThePathRunsFromTheStartAlongTheChildsPartToTheChild)
{
    CSpineNode& cNode = Forked();
    const OrlVec3 vecChild(9.0f, 9.0f, 9.0f);
    const OrlVec3 vecStart(0.0f, 0.0f, -1.0f);
    CSpineNode::SHelperHints sHints;
    // An odd seed id: the main part and the right arm; the walk stops below 60 percent.
    cNode.CollectHelperHints(0, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    ASSERT_EQ(2u, sHints.m_vStrips.size());
    EXPECT_EQ(
        (std::vector<OrlVec3>{vecStart, OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2), vecChild}),
        sHints.m_vStrips[0]);
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 4), OrlVec3(0, 0, 6), vecChild}), sHints.m_vStrips[1]);
    EXPECT_TRUE(sHints.m_vGlyphs.empty());

    // An even seed id takes the left arm; a walk reaching the part's end does not run on to the child.
    cNode.CollectHelperHints(0, false, 0.0f, 0.5f, 4.0f, 0.0f, 0.0f, &Child(cNode, 2), sHints);
    ASSERT_EQ(2u, sHints.m_vStrips.size());
    EXPECT_EQ(6u, sHints.m_vStrips[0].size());
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 4), OrlVec3(0, 0, 5), OrlVec3(0, 0, 6)}),
              sHints.m_vStrips[1]);

    // Nothing without the level, with an empty span, or on a hidden or pruned node.
    cNode.CollectHelperHints(1, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    EXPECT_TRUE(sHints.m_vStrips.empty());
    cNode.CollectHelperHints(0, false, 0.5f, 0.5f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    EXPECT_TRUE(sHints.m_vStrips.empty());
    cNode.m_bPruned.store(true);
    cNode.CollectHelperHints(0, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    EXPECT_TRUE(sHints.m_vStrips.empty());
}

TEST_F(SpineHelperHints, FalloffGlyphsShrinkAwayFromTheCentreSpotOnEveryPart)
{
    CSpineNode& cNode = Forked();
    CSpineNode::SHelperHints sHints;
    // No reach: one glyph of size 0 at the spot per walk, two walks per part.
    cNode.CollectHelperHints(0, true, 0.0f, 1.0f, 0.5f, 0.0f, 0.5f, nullptr, sHints);
    ASSERT_EQ(6u, sHints.m_vGlyphs.size());
    EXPECT_TRUE(sHints.m_vStrips.empty());
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 2.0f), sHints.m_vGlyphs[0].first);
    for (const auto& sGlyph : sHints.m_vGlyphs)
    {
        EXPECT_FLOAT_EQ(0.0f, sGlyph.second);
    }
    // A spot beyond the tip draws nothing.
    cNode.CollectHelperHints(0, true, 0.0f, 1.0f, 1.5f, 0.3f, 0.5f, nullptr, sHints);
    EXPECT_TRUE(sHints.m_vGlyphs.empty());

    // With a reach the walks start at full size (half the base radius) and shrink step by step; the
    // forward walk of the trunk stops at its tip.
    CSpineNode& cTrunk = AddSpine();
    Fill(cTrunk, Straight(5));
    cTrunk.m_fBaseRadius = 1.0f;
    cTrunk.m_fTotalLength = 5.0f;
    cTrunk.CollectHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, nullptr, sHints);
    // Steps of 2.1 x 0.5 / 5 = 0.21: forward 0.8 only; backward 0.8, 0.59, 0.38 and 0.17, the first spot
    // beyond the reach, at size 0.
    ASSERT_EQ(5u, sHints.m_vGlyphs.size());
    EXPECT_FLOAT_EQ(0.5f, sHints.m_vGlyphs[0].second);
    EXPECT_FLOAT_EQ(0.5f, sHints.m_vGlyphs[1].second);
    for (std::size_t i = 2; i < sHints.m_vGlyphs.size(); ++i)
    {
        EXPECT_LT(sHints.m_vGlyphs[i].second, sHints.m_vGlyphs[i - 1].second) << i;
        EXPECT_LT(sHints.m_vGlyphs[i].first.z, sHints.m_vGlyphs[i - 1].first.z) << i;
    }
    EXPECT_FLOAT_EQ(0.0f, sHints.m_vGlyphs.back().second);

    // A node of no radius cannot step: each walk ends after its first glyph.
    cTrunk.m_fBaseRadius = 0.0f;
    cTrunk.CollectHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, nullptr, sHints);
    EXPECT_EQ(2u, sHints.m_vGlyphs.size());
}
} // namespace
