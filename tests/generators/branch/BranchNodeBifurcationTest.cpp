// Bifurcation spots on a branch's sampled spine.

#include "tests/generators/branch/BranchNodeFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// Samples through the points with identity frames and percents by arc length.
std::vector<CSpineVertex> Polyline(const std::vector<OrlVec3>& vPoints)
{
    std::vector<CSpineVertex> vSamples(vPoints.size());
    float fLength = 0.0f;
    for (std::size_t k = 0; k < vPoints.size(); ++k)
    {
        if (k > 0)
        {
            fLength += (vPoints[k] - vPoints[k - 1]).Length();
        }
        vSamples[k].m_vPosition = vPoints[k];
        vSamples[k].m_fLength = fLength;
    }
    for (CSpineVertex& sSample : vSamples)
    {
        sSample.m_fPercent = sSample.m_fLength / fLength;
    }
    return vSamples;
}

std::vector<OrlVec3> StraightUp(int nCount)
{
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < nCount; ++i)
    {
        vPoints.emplace_back(0.0f, 0.0f, static_cast<float>(i));
    }
    return vPoints;
}

using BranchBifurcation = BranchFixture;
} // namespace

// A right angle in the middle of three samples scores 1 with locality 1: one spot just past the middle,
// pointing a quarter turn into the bend, on the side the bend goes.
TEST_F(BranchBifurcation, RightAngleGivesOneSpotJustPastTheMiddle)
{
    struct SCase
    {
        std::string m_strName;
        OrlVec3 m_vecEnd;
        float m_fAngle;
    };
    const SCase aCases[] = {
        {"toward +X", OrlVec3(1.0f, 0.0f, 1.0f), -0.25f},
        {"toward -X", OrlVec3(-1.0f, 0.0f, 1.0f), 0.25f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        const std::vector<CSpineVertex> vSamples =
            Polyline({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), sCase.m_vecEnd});
        std::vector<OrlVec2> vSpots;
        CBranchNode::FindBifurcationSpots(vSamples, 1.0f, 0.25f, 1.0f, 1.0f, vSpots);
        ASSERT_EQ(1u, vSpots.size());
        EXPECT_NEAR(0.5f + 0.01f, vSpots[0].x, 1e-6f);
        EXPECT_NEAR(sCase.m_fAngle, vSpots[0].y, 1e-5f);
    }
}

// The bend angle scales the score: 45 degrees halves m and takes its square root off the straightness.
TEST_F(BranchBifurcation, ScoresFollowTheBendAngleAndTheLocality)
{
    struct SCase
    {
        std::string m_strName;
        float m_fBendDegrees;
        float m_fLocality;
        float m_fThreshold;
        bool m_bSpot;
    };
    const SCase aCases[] = {
        {"45 degrees, locality 1, reached", 45.0f, 1.0f, 1.99f, true},
        {"45 degrees, locality 1, missed", 45.0f, 1.0f, 2.01f, false},
        {"120 degrees counts as 90", 120.0f, 1.0f, 4.0f, true},
        // Locality 0 scores the straightness: the neighbouring steps are half the branch, reach 1.
        {"45 degrees, locality 0", 45.0f, 0.0f, 4.0f * 0.5f * std::sqrt(0.5f) - 1e-4f, true},
        {"45 degrees, locality 0, missed", 45.0f, 0.0f, 4.0f * 0.5f * std::sqrt(0.5f) + 1e-3f, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        const float fRadians = sCase.m_fBendDegrees / 57.29578f;
        const std::vector<CSpineVertex> vSamples =
            Polyline({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f),
                      OrlVec3(std::sin(fRadians), 0.0f, 1.0f + std::cos(fRadians))});
        std::vector<OrlVec2> vSpots;
        CBranchNode::FindBifurcationSpots(vSamples, sCase.m_fThreshold, 0.25f, 1.0f, sCase.m_fLocality,
                                          vSpots);
        EXPECT_EQ(sCase.m_bSpot ? 1u : 0u, vSpots.size());
    }
}

// Nothing to find: too few samples, no reach, or a straight spine with a positive threshold; a threshold of
// 0 accepts every interior sample of a straight spine.
TEST_F(BranchBifurcation, DegenerateInputsGiveNoSpots)
{
    struct SCase
    {
        std::string m_strName;
        int m_nSamples;
        float m_fReach;
        float m_fThreshold;
        std::size_t m_nExpected;
    };
    const SCase aCases[] = {
        {"two samples", 2, 1.0f, 0.0f, 0},
        {"zero reach", 6, 0.0f, 0.0f, 0},
        {"straight, positive threshold", 6, 1.0f, 0.1f, 0},
        // Spots one fifth apart, minimum separation 0.05: all four interior samples stay.
        {"straight, zero threshold", 6, 0.1f, 0.0f, 4},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        std::vector<OrlVec2> vSpots;
        CBranchNode::FindBifurcationSpots(Polyline(StraightUp(sCase.m_nSamples)), sCase.m_fThreshold, 0.25f,
                                          sCase.m_fReach, 1.0f, vSpots);
        EXPECT_EQ(sCase.m_nExpected, vSpots.size());
    }
}

// Of two bends closer than half the reach only the higher-scored one stays; on a tie the earlier one.
TEST_F(BranchBifurcation, CloseBendsKeepTheBetterOneAndTheEarlierOnATie)
{
    // Zigzag: bends at samples 1, 2 and 3 of 90 degrees (tie) or a sharper first one.
    struct SCase
    {
        std::string m_strName;
        std::vector<OrlVec3> m_vPoints;
        float m_fKeptPercentSample;
    };
    const SCase aCases[] = {
        {"tie", {OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(1, 0, 1), OrlVec3(1, 0, 2)}, 1.0f},
        {"second sharper",
         {OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0.5f, 0, 1.866f), OrlVec3(-0.5f, 0, 1.866f)},
         2.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        const std::vector<CSpineVertex> vSamples = Polyline(sCase.m_vPoints);
        std::vector<OrlVec2> vSpots;
        CBranchNode::FindBifurcationSpots(vSamples, 0.5f, 0.25f, 2.0f, 1.0f, vSpots);
        ASSERT_EQ(1u, vSpots.size());
        const std::size_t k = static_cast<std::size_t>(sCase.m_fKeptPercentSample);
        EXPECT_NEAR(vSamples[k].m_fPercent, vSpots[0].x, 0.0101f);
        EXPECT_GT(vSpots[0].x, vSamples[k].m_fPercent);
    }
}

// The spots before bend edits come from the unbent spine when the node keeps one.
TEST_F(BranchBifurcation, BeforeBendsUsesTheUnbentSpine)
{
    CBranchNode& cNode = AddBranch(nullptr);
    cNode.m_cLod0.m_cGeometry.m_vSamples = Polyline(StraightUp(5));
    cNode.m_vUnbentSpine = Polyline({OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(1, 0, 1)});
    std::vector<OrlVec2> vSpots;
    cNode.GetBifurcationSpots(1.0f, 0.25f, 0.5f, 1.0f, vSpots, true);
    EXPECT_TRUE(vSpots.empty()) << "no free-hand data: the current samples count";

    cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    cNode.GetBifurcationSpots(1.0f, 0.25f, 0.5f, 1.0f, vSpots, true);
    EXPECT_EQ(1u, vSpots.size());
    cNode.GetBifurcationSpots(1.0f, 0.25f, 0.5f, 1.0f, vSpots, false);
    EXPECT_TRUE(vSpots.empty());
}

// The straight stretches around a bend reach over segments within the straight limit; an angle factor of
// 0 stops them at their first segment, so only the neighbouring steps count.
TEST_F(BranchBifurcation, AngleFactorLimitsTheStraightStretches)
{
    // Two straight segments up, a right angle, two straight segments across: steps of a quarter each.
    const std::vector<CSpineVertex> vSamples =
        Polyline({OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2), OrlVec3(1, 0, 2), OrlVec3(2, 0, 2)});
    struct SCase
    {
        float m_fAngleFactor;
        float m_fThreshold;
        std::size_t m_nSpots;
    };
    // Locality 0: the score is the straightness, 0.25 with the factor 0 and 0.5 with 0.25 (reach 1).
    const SCase aCases[] = {{0.0f, 0.99f, 1}, {0.0f, 1.01f, 0}, {0.25f, 1.99f, 1}, {0.25f, 2.01f, 0}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "factor " << sCase.m_fAngleFactor << ", threshold " << sCase.m_fThreshold);
        std::vector<OrlVec2> vSpots;
        CBranchNode::FindBifurcationSpots(vSamples, sCase.m_fThreshold, sCase.m_fAngleFactor, 1.0f, 0.0f,
                                          vSpots);
        ASSERT_EQ(sCase.m_nSpots, vSpots.size());
        if (!vSpots.empty())
        {
            EXPECT_NEAR(0.51f, vSpots[0].x, 1e-6f);
        }
    }
}
