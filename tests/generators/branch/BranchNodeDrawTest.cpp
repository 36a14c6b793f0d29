// The branch's bend brush points, its accurate spine as debug marks and its text report.

#include "tests/generators/branch/BranchNodeFixture.h"

#include <string>
#include <vector>

namespace
{
using BranchDraw = dvtest::BranchFixture;

TEST_F(BranchDraw, BendBrushPointsFollowStartEndAndCurve)
{
    struct SCase
    {
        float m_fStart;
        float m_fEnd;
        float m_fCurve;
        std::vector<int> m_vIndices;
        std::vector<float> m_vSizes;
    };
    const SCase asCases[] = {
        {0.0f, 1.0f, 0.1f, {0, 1, 2, 3, 4}, {2.0f, 4.0f, 6.0f, 8.0f, 10.0f}},
        {0.8f, 0.2f, 0.1f, {}, {}},
        {0.6f, 0.4f, 0.1f, {2}, {10.0f}},
        {0.5f, 1.0f, 0.2f, {2, 3, 4}, {2.0f, 4.0f, 10.0f}},
        {1.2f, 1.5f, 0.1f, {}, {}},
    };
    for (const SCase& sCase : asCases)
    {
        std::vector<int> vIndices;
        std::vector<float> vSizes;
        CBranchNode::BendBrushPoints(5, sCase.m_fStart, sCase.m_fEnd, sCase.m_fCurve, 2.0f, 10.0f, vIndices,
                                     vSizes);
        EXPECT_EQ(sCase.m_vIndices, vIndices) << sCase.m_fStart << ".." << sCase.m_fEnd;
        ASSERT_EQ(sCase.m_vSizes.size(), vSizes.size());
        for (std::size_t i = 0; i < vSizes.size(); ++i)
        {
            EXPECT_NEAR(sCase.m_vSizes[i], vSizes[i], 1e-5f) << sCase.m_fStart << " point " << i;
        }
    }
    // Filled beforehand to show that the outputs are cleared even when there are no samples to
    // choose from.
    std::vector<int> vIndices{1};
    std::vector<float> vSizes{1.0f};
    CBranchNode::BendBrushPoints(0, 0.0f, 1.0f, 0.1f, 2.0f, 10.0f, vIndices, vSizes);
    EXPECT_TRUE(vIndices.empty());
    EXPECT_TRUE(vSizes.empty());
}

TEST_F(BranchDraw, TheReportPrintsTheRadiusOnlyWithSamples)
{
    CBranchNode& cNode = AddBranch(nullptr);
    cNode.m_fLength = 2.5f;
    // Drops messages logged while the branch was being added, as the text is compared as a whole.
    dvtest::SysApp().Clear();
    cNode.Report();
    std::string strAll;
    for (const std::string& strLine : dvtest::SysApp().Messages())
    {
        strAll += strLine;
    }
    EXPECT_EQ("\n[" + cNode.GetName() + "]\n{\n<t+>length = 2.5\n<t->}\n", strAll);

    CSpineVertex sSample;
    sSample.m_fRadius = 0.75f;
    cNode.m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
    dvtest::SysApp().Clear();
    cNode.Report();
    EXPECT_TRUE(dvtest::SysApp().Contains("radius = 0.75\n"));
}

TEST_F(BranchDraw, TheAccurateSpineBecomesDebugMarksUpToTheCount)
{
    CBranchNode& cNode = AddBranch(nullptr);
    for (int i = 0; i < 5; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, 2.0f * static_cast<float>(i));
        cNode.m_vSpine.push_back(sSample);
    }
    struct SCase
    {
        int m_nCount;
        std::size_t m_uiMarks;
    };
    // Each mark joins two neighbouring samples, so a count of 3 gives 2 marks and a count of 1
    // gives none. A count of 10 is cut to the 5 samples there are, which leaves 4.
    for (const SCase& sCase : {SCase{1, 0}, SCase{3, 2}, SCase{10, 4}})
    {
        m_cTree.Model().m_vDebugMarks.clear();
        cNode.AddAccurateSpineAsDebugMarks(sCase.m_nCount);
        ASSERT_EQ(sCase.m_uiMarks, m_cTree.Model().m_vDebugMarks.size()) << sCase.m_nCount;
        if (sCase.m_uiMarks > 0)
        {
            const CTreeModel::SDebugMark& sMark = m_cTree.Model().m_vDebugMarks.back();
            // The vector is the step from one sample to the next, 2 along z, and not a position:
            // the last sample lies at z 8.
            EXPECT_EQ(2.0f, sMark.m_vecVector.z);
            EXPECT_EQ(0.8f, sMark.m_vecColor.w);
            EXPECT_EQ(4.0f, sMark.m_fPointSize);
        }
    }
}
} // namespace
