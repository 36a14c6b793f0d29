// One rib of a frond row: a straight rib without shape values, how the left-right variance scales the
// shape values, roll on the two sides, the growth velocity, and the rib's own wind level by wind mode.
#include "generators/card/CFrondNode.h"

#include "model/tree/CTreeModel.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

class FrondSpine : public CFrondFixture
{
protected:
    std::vector<CSpineVertex> Rib(CFrondNode& cFrond, bool bSide, float fVariance, int nSegments = 5)
    {
        std::vector<CSpineVertex> vRib;
        OrlMatrix3 matFrame(true);
        EXPECT_TRUE(cFrond.ComputeSpine(vRib, nSegments, OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f, bSide,
                                        0.5f, fVariance, SBranchWindData(), OrlVec3(0.0f, 0.0f, 0.25f),
                                        nullptr));
        return vRib;
    }
};

TEST_F(FrondSpine, WithoutShapeValuesARibIsStraightAndEvenlySampled)
{
    CFrondNode& cFrond = AddFrond();
    const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
    ASSERT_EQ(vRib.size(), 5u);
    for (std::size_t i = 0; i < vRib.size(); ++i)
    {
        EXPECT_EQ(vRib[i].m_vPosition.x, 1.0f);
        EXPECT_EQ(vRib[i].m_vPosition.y, 2.0f);
        EXPECT_NEAR(vRib[i].m_vPosition.z, 3.0f + 0.5f * static_cast<float>(i), c_fTolerance);
        EXPECT_EQ(vRib[i].m_fPercent, static_cast<float>(i) / 4.0f);
        EXPECT_TRUE(vRib[i].m_mFrame == OrlMatrix3(true));
        // Without growth there is no growth velocity.
        EXPECT_EQ(vRib[i].m_vGrowth.LengthSquared(), 0.0f);
    }
}

// A variance of -1 takes the gravity, fold and curl of a main rib away, but not its roll.
TEST_F(FrondSpine, VarianceMinusOneCancelsGravityFoldAndCurlButNotRoll)
{
    CFrondNode& cShaped = AddFrond();
    Set(cShaped, F::REC_GRAVITY, 2.0f);
    Set(cShaped, F::REC_FOLD, 0.5f);
    Set(cShaped, F::REC_CURL, 1.0f);
    Set(cShaped, F::REC_ROLL, 0.25f);
    CFrondNode& cRolled = AddNode(m_pParent);
    Set(cRolled, F::REC_ROLL, 0.25f);
    const std::vector<CSpineVertex> vCancelled = Rib(cShaped, true, -1.0f);
    const std::vector<CSpineVertex> vRolled = Rib(cRolled, true, 0.0f);
    const std::vector<CSpineVertex> vStraight = Rib(AddNode(m_pParent), true, 0.0f);
    for (std::size_t i = 0; i < vCancelled.size(); ++i)
    {
        EXPECT_TRUE(vCancelled[i].m_vPosition == vRolled[i].m_vPosition) << i;
    }
    EXPECT_GT(vRolled.back().m_vPosition.DistanceTo(vStraight.back().m_vPosition), 0.1f);
    // Unscaled, the shape bends the rib.
    const std::vector<CSpineVertex> vShaped = Rib(cShaped, true, 0.0f);
    EXPECT_GT(vShaped.back().m_vPosition.DistanceTo(vRolled.back().m_vPosition), 0.1f);
}

TEST_F(FrondSpine, RollTurnsTheTwoSidesOppositeWays)
{
    CFrondNode& cFrond = AddFrond();
    Set(cFrond, F::REC_ROLL, 0.25f);
    const OrlVec3 vecFirst = Rib(cFrond, true, 0.0f).back().m_vPosition - OrlVec3(1.0f, 2.0f, 3.0f);
    const OrlVec3 vecSecond = Rib(cFrond, false, 0.0f).back().m_vPosition - OrlVec3(1.0f, 2.0f, 3.0f);
    EXPECT_GT(std::fabs(vecFirst.x), 0.1f);
    EXPECT_NEAR(vecFirst.x, -vecSecond.x, c_fTolerance);
    EXPECT_NEAR(vecFirst.z, vecSecond.z, c_fTolerance);
}

TEST_F(FrondSpine, WhileGrowingTheFirstSampleMovesWithItsRow)
{
    CFrondNode& cFrond = AddFrond();
    cFrond.m_bComputingForGrowth = true;
    const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
    EXPECT_TRUE(vRib.front().m_vGrowth == OrlVec3(0.0f, 0.0f, 0.25f));
}

// Games wind gives the rib the level above its parent's, up to 2; visual effects up to 4.
TEST_F(FrondSpine, RibsTakeTheWindLevelAboveTheirParentsWhileOneIsLeft)
{
    struct SCase
    {
        int m_nMode;
        int m_nParentLevel;
        bool m_bReported;
    };
    const SCase asCases[] = {{6, 1, false}, {6, 2, true}, {7, 3, false}, {7, 4, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMode * 10 + sCase.m_nParentLevel);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        ClearReports();
        CFrondNode& cFrond = AddFrond();
        Set(cFrond, F::REC_GAMES_RIBS_APPLY_WIND, true);
        Set(cFrond, F::REC_VFX_RIBS_APPLY_WIND, true);
        m_pParent->m_nWindLevel = sCase.m_nParentLevel;
        const std::vector<CSpineVertex> vRib = Rib(cFrond, true, 0.0f);
        EXPECT_EQ(Reported(63), sCase.m_bReported);
        const float* afData = vRib.back().m_sWindData.m_afData;
        if (sCase.m_bReported)
        {
            EXPECT_EQ(afData[4], SBranchWindData().m_afData[4]);
        }
        else if (sCase.m_nMode == 6)
        {
            // Level 2: its anchor is the rib's start, its weight the percent.
            EXPECT_EQ(afData[4], 1.0f);
            EXPECT_EQ(afData[6], 3.0f);
            EXPECT_NEAR(afData[7], 1.0f, c_fTolerance);
            EXPECT_NEAR(afData[9], PackNormalizedFloat(OrlVec3::kUnitZ), c_fTolerance);
        }
        else
        {
            // Level 4: the last group of three.
            EXPECT_NEAR(afData[9], PackArbitraryVector(OrlVec3(1.0f, 2.0f, 3.0f)), c_fTolerance);
            EXPECT_NEAR(afData[10], PackNormalizedFloat(OrlVec3::kUnitZ), c_fTolerance);
            EXPECT_NEAR(afData[11], 5.0f * 0.5f * 0.5f, c_fTolerance);
        }
    }
    Model().m_cWindStateMgr.SetMode(9);
}
} // namespace
