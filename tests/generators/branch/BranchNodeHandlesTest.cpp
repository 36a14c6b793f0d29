// The manipulator handles of a branch node and the paint radius along it.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"

#include "scene/CForceObject.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Stands for the tree's root node as a branch's parent.
class CRootStandIn : public CBranchNode
{
public:
    bool IsStartNode() const override { return true; }
};

// Gives nodes hand-written spine samples, so expected values can be worked out from simple
// formulas instead of depending on generated geometry.
class BranchHandles : public dvtest::BranchFixture
{
protected:
    // A branch whose LOD 0 has 11 samples up the Z axis, radius 1 at the base narrowing to 0.5.
    CBranchNode& Branch(CNode* pParent)
    {
        CBranchNode& cNode = AddBranch(pParent);
        for (int i = 0; i <= 10; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 10.0f;
            // Length, percent and radius all change linearly with the index, so values between
            // samples are easy to derive: sample 4 has radius 0.8 and sample 5 has 0.75.
            sSample.m_fRadius = 1.0f - 0.05f * static_cast<float>(i);
            cNode.m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
        }
        return cNode;
    }
    void AddForce(CBranchNode& cNode, bool bEnabled)
    {
        m_vForces.push_back(std::make_unique<CForceObject>());
        CNode::SForceOffsetProperty sOffset;
        // A raw pointer into m_vForces. It stays valid when later calls grow the vector, because
        // only the unique_ptrs move, not the force objects.
        sOffset.m_pForce = m_vForces.back().get();
        sOffset.m_bEnabledOnGenerator = bEnabled;
        cNode.m_vForceOffsetProperties.push_back(sOffset);
    }

    // Owns the forces that the nodes' offset properties point at, so entries must not be removed
    // while a node still builds handles from them.
    std::vector<std::unique_ptr<CForceObject>> m_vForces;
};

TEST_F(BranchHandles, RingsNameTheirRecordsAndTheLengthRingFollowsTheLengthStyle)
{
    struct SCase
    {
        float m_fAbsolute;
        const char* m_szName;
        const char* m_szRecord;
        float m_fDivisor;
        bool m_bScreen;
    };
    // The absolute length alone picks the style: 0 gives the ring for the parent-relative record,
    // measured on screen with divisor 500, and 2.5 gives the one for the absolute record with
    // divisor 1.
    for (const SCase& sCase :
         {SCase{0.0f, "Length (relative to length of parent)", "Spine:Length:+ % of parent", 500.0f, true},
          SCase{2.5f, "Length (absolute amount)", "Spine:Length:Absolute", 1.0f, false}})
    {
        CBranchNode& cNode = Branch(nullptr);
        Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, sCase.m_fAbsolute);
        // Two handles already in the list show that the node appends behind them and remembers
        // where its own begin: start 2, and 2 + 6 rings = 8.
        std::vector<SManipulatorHandle> vHandles(2);
        cNode.AppendManipulatorHandles(vHandles, nullptr);
        EXPECT_EQ(2, cNode.m_nManipulatorHandleStart);
        ASSERT_EQ(8u, vHandles.size());
        const char* const aszNames[] = {"Start angle", "Start angle",  "Noise (late)",
                                        "Gravity",     sCase.m_szName, "Radius (relative to parent)"};
        for (std::size_t i = 0; i < 6; ++i)
        {
            const SManipulatorHandle& sHandle = vHandles[2 + i];
            EXPECT_EQ(4, sHandle.m_nKind);
            EXPECT_EQ(aszNames[i], sHandle.m_strName);
            EXPECT_EQ(&cNode, sHandle.m_pNode);
            EXPECT_EQ(nullptr, sHandle.m_pNodeProperty);
            EXPECT_EQ(-1, sHandle.m_nForceIndex);
        }
        // The length ring is the node's fifth, so it sits at 2 + 4 = 6.
        const SManipulatorHandle& sLength = vHandles[6];
        EXPECT_EQ(CBranchNode::FindRecord(sCase.m_szRecord), sLength.m_nRecordIndex);
        EXPECT_EQ(sCase.m_fDivisor, sLength.m_fFirstDivisor);
        EXPECT_EQ(sCase.m_fDivisor, sLength.m_fSecondDivisor);
        EXPECT_EQ(sCase.m_bScreen, sLength.m_bSecondMeasure);
        EXPECT_TRUE(sLength.m_bMiddleSegment);
        EXPECT_EQ(9, sLength.m_nPoints);
        EXPECT_NEAR(-5.0f * 3.14159265f / 180.0f, sLength.m_fArcStart, 1e-6f);
        EXPECT_EQ(CBranchNode::FindRecord("Spine:Orientation:Start angle"), vHandles[2].m_nRecordIndex);
        EXPECT_EQ(-500.0f, vHandles[2].m_fFirstDivisor);
        EXPECT_FALSE(vHandles[2].m_bMiddleSegment);
        // Every general ring sits on the second sample.
        EXPECT_EQ(1.0f, vHandles[3].m_vecCentre.z);
        EXPECT_FLOAT_EQ(0.015f, vHandles[3].m_fThickness);
    }
}

// Whether a branch counts as a trunk depends on its parent: cTrunk hangs from a node whose
// IsStartNode is true, cBranch from an ordinary branch.
TEST_F(BranchHandles, TheRadiusRingIsAbsoluteOnlyOnATrunk)
{
    CRootStandIn& cRoot = MakeParent<CRootStandIn>(false);
    CBranchNode& cTrunk = Branch(&cRoot);
    CBranchNode& cBranch = Branch(&cTrunk);
    struct SCase
    {
        CBranchNode* m_pNode;
        const char* m_szName;
        const char* m_szRecord;
        float m_fWorld;
        float m_fScreen;
    };
    for (const SCase& sCase :
         {SCase{&cTrunk, "Radius (absolute)", "Skin:Radius:Absolute", 10.0f, 1.0f},
          SCase{&cBranch, "Radius (relative to parent)", "Skin:Radius:+ % of parent", 50.0f, 10.0f}})
    {
        // Must run before the handles are appended, since the radius ring is expected to carry the
        // node's own edit property for its record.
        sCase.m_pNode->AddPropertiesIfNecessary();
        std::vector<SManipulatorHandle> vHandles;
        sCase.m_pNode->AppendManipulatorHandles(vHandles, nullptr);
        ASSERT_EQ(6u, vHandles.size());
        const SManipulatorHandle& sRadius = vHandles[5];
        EXPECT_EQ(sCase.m_szName, sRadius.m_strName);
        const int nRecord = CBranchNode::FindRecord(sCase.m_szRecord);
        EXPECT_EQ(nRecord, sRadius.m_nRecordIndex);
        EXPECT_EQ(sCase.m_pNode->GetNodeEditProperty(nRecord), sRadius.m_pNodeProperty);
        // The comparison above would also pass with two null pointers; this rules that out.
        EXPECT_NE(nullptr, sRadius.m_pNodeProperty);
        EXPECT_EQ(sCase.m_fWorld, sRadius.m_fFirstDivisor);
        EXPECT_EQ(sCase.m_fScreen, sRadius.m_fSecondDivisor);
        EXPECT_FALSE(sRadius.m_bSecondMeasure);
        EXPECT_EQ(0.5f, sRadius.m_fSize);
    }
}

// A hand-drawn record, even an empty one, removes all six rings and leaves one arrow per force.
TEST_F(BranchHandles, AHandDrawnBranchWithTwoForcesGetsExactlyTwoArrows)
{
    CBranchNode& cNode = Branch(nullptr);
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    AddForce(cNode, true);
    AddForce(cNode, false);
    m_vForces[0]->SetName("Pull");
    std::vector<SManipulatorHandle> vHandles;
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(2u, vHandles.size());
    for (const SManipulatorHandle& sArrow : vHandles)
    {
        EXPECT_EQ(5, sArrow.m_nKind);
        EXPECT_EQ(-1, sArrow.m_nRecordIndex);
        EXPECT_FLOAT_EQ(sArrow.m_vecCentre.z + 1.0f, sArrow.m_vecTip.z);
        EXPECT_EQ(10.0f, sArrow.m_fFirstDivisor);
    }
    EXPECT_EQ(0, vHandles[0].m_nForceIndex);
    // A force disabled on the generator still gets its arrow, but with index -1 instead of its
    // place in the list.
    EXPECT_EQ(-1, vHandles[1].m_nForceIndex);
    EXPECT_EQ("Pull", vHandles[0].m_strName);
}

TEST_F(BranchHandles, NoSamplesNoHandlesAndAShortListStopsWithAWarning)
{
    // Made with AddBranch rather than Branch, so its LOD 0 has no samples.
    CBranchNode& cEmpty = AddBranch(nullptr);
    std::vector<SManipulatorHandle> vHandles(1);
    cEmpty.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(-1, cEmpty.m_nManipulatorHandleStart);
    EXPECT_EQ(1u, vHandles.size());
    // The sevens are a marker: with no samples the radius is 0 and the direction must come back
    // unwritten.
    OrlVec3 vecDirection(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(0.0f, cEmpty.ConvertPositionToPaintRadius(0.5f, OrlVec3(), vecDirection));
    EXPECT_EQ(7.0f, vecDirection.x);

    CBranchNode& cNode = Branch(nullptr);
    AddForce(cNode, true);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    // One handle left from before, six rings and one arrow.
    ASSERT_EQ(8u, vHandles.size());
    // The node's handles start at 1, so slots 1 to 3 still take its first three rings and the
    // fourth would need slot 4, one past the end.
    vHandles.resize(4);
    // Emptied first so that the warning found below can only come from the update.
    dvtest::SysApp().Clear();
    cNode.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("Node manipulator out of bounds [4 of 4]"));
    EXPECT_EQ("Noise (late)", vHandles[3].m_strName);
}

TEST_F(BranchHandles, PaintRadiusIsTheSpineRadiusAtThePercent)
{
    CBranchNode& cNode = Branch(nullptr);
    OrlVec3 vecDirection;
    // Percent 0.45 falls halfway between samples 4 and 5, so the radius is (0.8 + 0.75) / 2 =
    // 0.775.
    EXPECT_FLOAT_EQ(0.775f,
                    cNode.ConvertPositionToPaintRadius(0.45f, OrlVec3(3.0f, 0.0f, 4.5f), vecDirection));
    // The spine is at (0, 0, 4.5) there and the point at (3, 0, 4.5), so the direction is the unit
    // vector from spine to point, (1, 0, 0).
    EXPECT_NEAR(1.0f, vecDirection.x, 1e-5f);
    EXPECT_NEAR(0.0f, vecDirection.z, 1e-5f);
}
} // namespace
