// Free-hand bends and twists: recording the gestures and replaying them on the computed spine.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "geometry/SBranchWindData.h"

#include "tests/support/DomainAsserts.h"

#include <cmath>
#include <vector>

namespace
{
using dvtest::BranchFixture;

class BranchBend : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pBranch = &AddBranch(nullptr);
        m_pBranch->m_vSpine = Straight(11);
        m_pBranch->m_fSpineLength = 10.0f;
        m_pBranch->m_fRadius = 0.5f;
        m_pBranch->m_bValidPosition.store(true);
    }

    // nCount samples one unit apart up the Z axis with identity frames.
    static std::vector<CSpineVertex> Straight(int nCount)
    {
        std::vector<CSpineVertex> vSpine(static_cast<std::size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            vSpine[static_cast<std::size_t>(i)].m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            vSpine[static_cast<std::size_t>(i)].m_fLength = static_cast<float>(i);
            vSpine[static_cast<std::size_t>(i)].m_fPercent =
                static_cast<float>(i) / static_cast<float>(nCount - 1);
        }
        return vSpine;
    }

    int NumBends() const
    {
        return m_pBranch->m_pFreeHandData != nullptr
                   ? static_cast<int>(m_pBranch->m_pFreeHandData->m_vBends.size())
                   : 0;
    }

    CBranchNode* m_pBranch = nullptr;
};

float SegmentLength(const std::vector<CSpineVertex>& vSpine, std::size_t k)
{
    return (vSpine[k].m_vPosition - vSpine[k - 1].m_vPosition).Length();
}
} // namespace

// A gesture whose pivot falls on the last sample or beyond records nothing; an earlier one records.
TEST_F(BranchBend, PivotOnOrPastTheLastSampleRecordsNothing)
{
    struct SCase
    {
        float m_fPivot;
        bool m_bTwist;
        int m_nExpected;
    };
    const SCase aCases[] = {{1.0f, false, 0}, {0.96f, false, 0}, {1.5f, false, 0}, {0.94f, false, 1},
                            {0.0f, false, 1}, {1.0f, true, 0},   {0.96f, true, 0}, {0.5f, true, 1}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "pivot " << sCase.m_fPivot << (sCase.m_bTwist ? " twist" : " bend"));
        m_pBranch->m_pFreeHandData.reset();
        if (sCase.m_bTwist)
        {
            m_pBranch->FreeHandTwist(sCase.m_fPivot, 1.0f, 30.0f, true, 0.0f);
        }
        else
        {
            m_pBranch->FreeHandBend(sCase.m_fPivot, 1.0f, OrlVec3(0.0f, 0.0f, 10.0f),
                                    OrlVec3(2.0f, 0.0f, 10.0f), true, 0.0f, false);
        }
        ASSERT_NE(nullptr, m_pBranch->m_pFreeHandData);
        EXPECT_EQ(sCase.m_nExpected, NumBends());
        EXPECT_EQ(sCase.m_nExpected, m_pBranch->m_pFreeHandData->m_nCurrentBendIndex);
    }
}

// A continuing drag moves the last record's drag point; a new gesture after stepping back drops the undone
// records.
TEST_F(BranchBend, DragsUpdateTheLastRecordAndNewGesturesDropUndoneOnes)
{
    const OrlVec3 vecGrab(0.0f, 0.0f, 10.0f);
    m_pBranch->FreeHandBend(0.2f, 1.0f, vecGrab, OrlVec3(1.0f, 0.0f, 10.0f), true, 0.0f, false);
    m_pBranch->FreeHandBend(0.2f, 1.0f, vecGrab, OrlVec3(3.0f, 0.0f, 10.0f), false, 0.0f, false);
    ASSERT_EQ(1, NumBends());
    EXPECT_VEC3_NEAR(m_pBranch->m_pFreeHandData->m_vBends[0].m_vecBendPos, OrlVec3(3.0f, 0.0f, 10.0f), 0.0f);

    // A different grab point is a new gesture even without bNew.
    m_pBranch->FreeHandBend(0.2f, 1.0f, OrlVec3(0.0f, 0.0f, 9.0f), OrlVec3(0.0f, 1.0f, 9.0f), false, 0.0f,
                            false);
    EXPECT_EQ(2, NumBends());

    m_pBranch->m_pFreeHandData->m_nCurrentBendIndex = 1;
    m_pBranch->FreeHandTwist(0.5f, 0.8f, 45.0f, true, 0.5f);
    ASSERT_EQ(2, NumBends());
    EXPECT_TRUE(m_pBranch->m_pFreeHandData->m_vBends[1].m_bTwist);
    EXPECT_EQ(45.0f, m_pBranch->m_pFreeHandData->m_vBends[1].m_fTwist);
    EXPECT_EQ(2, m_pBranch->m_pFreeHandData->m_nCurrentBendIndex);
}

// A bend without the action key keeps the segment lengths of the bent stretch, leaves the spine below the
// pivot alone and carries the rest of the branch rigidly.
TEST_F(BranchBend, BendWithoutStretchKeepsSegmentLengths)
{
    const std::vector<CSpineVertex> vBefore = m_pBranch->m_vSpine;
    for (const float fCurvature : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(testing::Message() << "curvature " << fCurvature);
        m_pBranch->m_pFreeHandData.reset();
        m_pBranch->m_vSpine = vBefore;
        m_pBranch->FreeHandBend(0.2f, 0.6f, OrlVec3(0.0f, 0.0f, 6.0f), OrlVec3(3.0f, 0.0f, 6.0f), true,
                                fCurvature, false);
        m_pBranch->FreeHandBendSpine();
        const std::vector<CSpineVertex>& vAfter = m_pBranch->m_vSpine;
        ASSERT_EQ(vBefore.size(), vAfter.size());
        for (std::size_t k = 0; k <= 2; ++k)
        {
            EXPECT_VEC3_NEAR(vAfter[k].m_vPosition, vBefore[k].m_vPosition, 1e-5f);
        }
        for (std::size_t k = 1; k < vAfter.size(); ++k)
        {
            EXPECT_NEAR(1.0f, SegmentLength(vAfter, k), 1e-4f) << "segment " << k;
        }
        EXPECT_GT(vAfter[6].m_vPosition.x, 0.5f);
        // Frames follow the bent spine.
        for (std::size_t k = 3; k + 1 < vAfter.size(); ++k)
        {
            OrlVec3 vecDirection = vAfter[k].m_vPosition - vAfter[k - 1].m_vPosition;
            vecDirection.Normalize();
            EXPECT_VEC3_NEAR(vAfter[k].m_mFrame.Column(2), vecDirection, 1e-4f);
        }
        EXPECT_NEAR(10.0f, m_pBranch->m_fSpineLength, 1e-5f);
    }
}

// With the action key the bent stretch lengthens, the spine is resampled evenly and the branch length
// becomes the resampled arc length.
TEST_F(BranchBend, StretchingBendResamplesAndTakesTheNewLength)
{
    m_pBranch->FreeHandBend(0.5f, 1.0f, OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(4.0f, 0.0f, 10.0f), true, 0.0f,
                            true);
    m_pBranch->FreeHandBendSpine();
    const std::vector<CSpineVertex>& vAfter = m_pBranch->m_vSpine;
    ASSERT_EQ(11u, vAfter.size());
    float fArc = 0.0f;
    for (std::size_t k = 1; k < vAfter.size(); ++k)
    {
        fArc += SegmentLength(vAfter, k);
    }
    EXPECT_GT(m_pBranch->m_fSpineLength, 10.5f);
    EXPECT_NEAR(fArc, m_pBranch->m_fSpineLength, 1e-3f);
    // Even steps along the bent polyline: only the chord across its corner is a little shorter.
    const float fStep = 11.4031f / 10.0f;
    for (std::size_t k = 1; k < vAfter.size(); ++k)
    {
        EXPECT_LE(SegmentLength(vAfter, k), fStep + 1e-3f) << "segment " << k;
        EXPECT_GT(SegmentLength(vAfter, k), 0.9f * fStep) << "segment " << k;
    }
}

// A twist turns every sample from the pivot to the tip, the ones past the grab by the whole angle.
TEST_F(BranchBend, TwistTurnsFromThePivotAndFullyPastTheGrab)
{
    m_pBranch->FreeHandTwist(0.3f, 0.6f, 40.0f, true, 0.0f);
    m_pBranch->FreeHandBendSpine();
    const std::vector<CSpineVertex>& vAfter = m_pBranch->m_vSpine;
    const auto Turn = [&](std::size_t k)
    {
        const OrlVec3 vecX = vAfter[k].m_mFrame.Column(0);
        return std::atan2(vecX.y, vecX.x) * 57.29578f;
    };
    for (std::size_t k = 0; k <= 3; ++k)
    {
        EXPECT_NEAR(0.0f, Turn(k), 1e-3f) << k;
    }
    EXPECT_NEAR(40.0f / 3.0f, Turn(4), 1e-3f);
    EXPECT_NEAR(80.0f / 3.0f, Turn(5), 1e-3f);
    for (std::size_t k = 6; k < vAfter.size(); ++k)
    {
        EXPECT_NEAR(40.0f, Turn(k), 1e-3f) << k;
    }
}

// With the bend index at 0 nothing replays, but the unbent spine is still sampled.
TEST_F(BranchBend, StepBackToNothingReplaysNothingButKeepsTheUnbentSpine)
{
    m_pBranch->FreeHandBend(0.2f, 0.6f, OrlVec3(0.0f, 0.0f, 6.0f), OrlVec3(3.0f, 0.0f, 6.0f), true, 0.0f,
                            false);
    m_pBranch->m_pFreeHandData->m_nCurrentBendIndex = 0;
    const std::vector<CSpineVertex> vBefore = m_pBranch->m_vSpine;
    m_pBranch->FreeHandBendSpine();
    for (std::size_t k = 0; k < vBefore.size(); ++k)
    {
        EXPECT_VEC3_NEAR(m_pBranch->m_vSpine[k].m_vPosition, vBefore[k].m_vPosition, 0.0f);
    }
    EXPECT_FALSE(m_pBranch->m_vUnbentSpine.empty());
}

// Resampling answers the arc length of what it produced; with nothing to resample it answers the length
// given.
TEST_F(BranchBend, ResamplingAnswersTheArcLength)
{
    std::vector<CSpineVertex> vSource(3);
    vSource[1].m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    vSource[2].m_vPosition = OrlVec3(2.0f, 0.0f, 1.0f);
    std::vector<CSpineVertex> vTarget;
    EXPECT_FLOAT_EQ(std::sqrt(1.25f) + 1.5f, ResampleSpine(vSource, vTarget, 7.0f, Dravolith::ENGINE));
    ASSERT_EQ(3u, vTarget.size());
    EXPECT_VEC3_NEAR(vTarget[1].m_vPosition, OrlVec3(0.5f, 0.0f, 1.0f), 1e-6f);

    std::vector<CSpineVertex> vUntouched;
    EXPECT_EQ(7.0f, ResampleSpine(std::vector<CSpineVertex>(1), vUntouched, 7.0f, Dravolith::ENGINE));
    EXPECT_EQ(0.0f, ResampleSpine(vSource, vUntouched, 0.0f, Dravolith::ENGINE));
    EXPECT_TRUE(vUntouched.empty());
}

// Every new gesture records one undo step labelled "Bend", also one that records nothing; a continuing
// drag records none.
TEST_F(BranchBend, NewGesturesRecordAnUndoStep)
{
    const auto Bends = [&]()
    {
        int nCount = 0;
        for (const dvtest::TestSysApp::SUndoCall& sCall : dvtest::SysApp().UndoCalls())
        {
            nCount += sCall.m_strLabel == "Bend" && sCall.m_pObject == static_cast<OrlSandboxIcon*>(m_pBranch)
                          ? 1
                          : 0;
        }
        return nCount;
    };
    m_pBranch->FreeHandBend(0.2f, 1.0f, OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(1.0f, 0.0f, 10.0f), true, 0.0f,
                            false);
    EXPECT_EQ(1, Bends());
    m_pBranch->FreeHandBend(0.2f, 1.0f, OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(2.0f, 0.0f, 10.0f), false, 0.0f,
                            false);
    EXPECT_EQ(1, Bends());
    m_pBranch->FreeHandTwist(1.0f, 1.0f, 10.0f, true, 0.0f);
    EXPECT_EQ(2, Bends());
    EXPECT_EQ(1, NumBends());
}

// The free-hand tool reaches a branch's bends and twists through the node interface.
TEST_F(BranchBend, TheToolReachesTheBranchThroughTheNodeInterface)
{
    CNode& cNode = *m_pBranch;
    cNode.FreeHandBend(0.2f, 1.0f, OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(1.0f, 0.0f, 10.0f), true, 0.0f, false);
    cNode.FreeHandTwist(0.5f, 0.7f, 15.0f, true, 0.0f);
    ASSERT_EQ(2, NumBends());
    EXPECT_FALSE(m_pBranch->m_pFreeHandData->m_vBends[0].m_bTwist);
    EXPECT_TRUE(m_pBranch->m_pFreeHandData->m_vBends[1].m_bTwist);
}
