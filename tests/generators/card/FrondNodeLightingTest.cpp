// The frond's lighting passes: the local adjustment, the global blend with the model's weights and the
// node's offsets, and the parent's puffiness.
#include "generators/card/CFrondNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

class FrondLighting : public CFrondFixture
{
protected:
    // A computed frond of three rows and three columns with local lighting and no adjustment.
    CFrondNode& Lit()
    {
        CFrondNode& cFrond = AddFrond(3);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_ABSOLUTE, 2);
        Set(cFrond, F::REC_SEGMENTS_WIDTH_RELATIVE, 0.0f);
        Set(cFrond, F::REC_SEGMENTS_ACCURACY, 4);
        EXPECT_TRUE(Compute(cFrond));
        return cFrond;
    }
    static std::vector<OrlVec3> Normals(const CSkin& cSkin)
    {
        std::vector<OrlVec3> vNormals;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            vNormals.push_back(cSkin.GetVertices()[i].m_vecNormal);
        }
        return vNormals;
    }
};

TEST_F(FrondLighting, AnUpAdjustmentOfOneTurnsNormalsHalfAroundX)
{
    CFrondNode& cFrond = Lit();
    const std::vector<OrlVec3> vBefore = Normals(cFrond.m_sLod0.m_cSkin);
    Set(cFrond, F::REC_ADJUST_UP, 1.0f);
    cFrond.ApplyLightingAdjustments(cFrond.m_sLod0);
    const std::vector<OrlVec3> vAfter = Normals(cFrond.m_sLod0.m_cSkin);
    ASSERT_EQ(vAfter.size(), vBefore.size());
    for (std::size_t i = 0; i < vAfter.size(); ++i)
    {
        EXPECT_NEAR(vAfter[i].x, vBefore[i].x, c_fTolerance);
        EXPECT_NEAR(vAfter[i].y, -vBefore[i].y, c_fTolerance);
        EXPECT_NEAR(vAfter[i].z, -vBefore[i].z, c_fTolerance);
    }
}

TEST_F(FrondLighting, GlobalWeightsOfZeroLeaveNormalsAsTheyAreAndUpBendsThemUp)
{
    CFrondNode& cFrond = Lit();
    const std::vector<OrlVec3> vBefore = Normals(cFrond.m_sLod0.m_cSkin);
    cFrond.ComputeGlobalLighting(cFrond.m_sLod0.m_cSkin);
    const std::vector<OrlVec3> vSame = Normals(cFrond.m_sLod0.m_cSkin);
    for (std::size_t i = 0; i < vSame.size(); ++i)
    {
        EXPECT_NEAR(vSame[i].DistanceTo(vBefore[i]), 0.0f, c_fTolerance) << i;
    }
    // The node's world-up offset of 1 outweighs the normal's own direction: every normal points up.
    Set(cFrond, F::REC_GLOBAL_WORLD_UP, 1.0f);
    cFrond.ComputeGlobalLighting(cFrond.m_sLod0.m_cSkin);
    for (const OrlVec3& vecNormal : Normals(cFrond.m_sLod0.m_cSkin))
    {
        EXPECT_NEAR(vecNormal.z, 1.0f, c_fTolerance);
    }
    // The frame stays orthogonal.
    const CSkinVertex& cVertex = cFrond.m_sLod0.m_cSkin.GetVertices()[0];
    EXPECT_NEAR(cVertex.m_vecNormal.Dot(cVertex.m_vecTangent), 0.0f, 1e-4f);
}

TEST_F(FrondLighting, TheGlobalStyleRunsTheGlobalBlendInTheSkinPass)
{
    CFrondNode& cFrond = AddFrond(3);
    Set(cFrond, F::REC_LIGHTING_STYLE, 0);
    Set(cFrond, F::REC_GLOBAL_WORLD_UP, -1.0f);
    // The local adjustment is not taken in the global style.
    Set(cFrond, F::REC_ADJUST_UP, 0.5f);
    ASSERT_TRUE(Compute(cFrond));
    for (const OrlVec3& vecNormal : Normals(cFrond.m_sLod0.m_cSkin))
    {
        EXPECT_NEAR(vecNormal.z, -1.0f, c_fTolerance);
    }
}

// The parent's puffiness turns normals away from the anchor (toward it when negative), fully at 1.
TEST_F(FrondLighting, ParentPuffinessTurnsNormalsAwayFromOrTowardTheAnchor)
{
    for (float fAmount : {1.0f, -1.0f})
    {
        SCOPED_TRACE(fAmount);
        CFrondNode& cFrond = Lit();
        // The "Origin" anchor lies below the frond's start on the model's trunk line.
        Set(cFrond, F::REC_PUFFINESS_ANCHOR, static_cast<int>(CNode::ANCHOR_HEIGHT));
        Set(cFrond, F::REC_PUFFINESS_AMOUNT, fAmount);
        OrlVec3 vecAnchor;
        if (!cFrond.ComputeAnchor(CNode::ANCHOR_HEIGHT, vecAnchor, 0.0f, 0.0f, false, false))
        {
            GTEST_SKIP() << "the test tree has no origin anchor";
        }
        cFrond.ComputeParentPuffiness(cFrond.m_sLod0);
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const CSkinVertex& cVertex = cSkin.GetVertices()[i];
            OrlVec3 d = (cVertex.m_vecPosition - vecAnchor) * fAmount;
            if (d.LengthSquared() < 0.001f * cFrond.m_fMaxRibExtent)
            {
                continue;
            }
            d.Normalize();
            EXPECT_NEAR(cVertex.m_vecNormal.Dot(d), 1.0f, 1e-4f) << i;
        }
    }
}

TEST_F(FrondLighting, NoPuffinessAmountChangesNothing)
{
    CFrondNode& cFrond = Lit();
    const std::vector<OrlVec3> vBefore = Normals(cFrond.m_sLod0.m_cSkin);
    cFrond.ComputeParentPuffiness(cFrond.m_sLod0);
    EXPECT_TRUE(Normals(cFrond.m_sLod0.m_cSkin) == vBefore);
}
} // namespace
