// The faces of a sub-division node: band quads with their seam, joining faces on a parent's hole loop with
// their V and relaxation, the wind pairs by mode, the registration with the cage, and the texture values.

#include "generators/stitch/CCageNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlMathConstants.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvsubdivtest::S;
using dvsubdivtest::StraightSamples;

class SubDivFaces : public dvsubdivtest::SubDivFixture
{
protected:
    CSubDivNode& Faced(int nSamples, int nRadial, CNode* pParent = nullptr)
    {
        CSubDivNode& cNode = AddPlain(pParent);
        cNode.m_fRadius = 1.0f;
        cNode.m_vSamples = StraightSamples(nSamples, 10.0f, 1.0f);
        Set(cNode, S::REC_SEGMENTS_RADIAL, nRadial);
        return cNode;
    }

    static void Build(CSubDivNode& cNode)
    {
        cNode.ComputeRings();
        cNode.ReportQuads();
    }

    // An ellipse of n points around the Z axis below the first ring.
    static std::vector<CSubDivVertex> Ellipse(int n)
    {
        std::vector<CSubDivVertex> vLoop(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
        {
            const float a = static_cast<float>(j) * c_fTwoPi / static_cast<float>(n);
            vLoop[static_cast<std::size_t>(j)].m_vecPosition =
                OrlVec3(1.6f * std::cos(a), 1.1f * std::sin(a), -0.3f);
        }
        return vLoop;
    }
};

TEST_F(SubDivFaces, ThreeSamplesOfTenGiveTwentyBandQuadsClosedOnTheSeam)
{
    CSubDivNode& cNode = Faced(3, 10);
    Set(cNode, S::REC_TEX_BASE_U_OFFSET, 0.5f);
    Set(cNode, S::REC_TEX_BASE_TWIST, 0.25f);
    Set(cNode, S::REC_TEX_BASE_FLIP_TWIST, false);
    Build(cNode);
    // The bands, then the cap: the radius decays to 0 at the end, so the skirt has no lip: one skirt band,
    // one inner band and a fan of five.
    ASSERT_EQ(cNode.m_vFaces.size(), 20u + 10u + 10u + 5u);
    ASSERT_EQ(cNode.m_vQuads.size(), 20u);
    EXPECT_EQ(cNode.m_nFirstCapQuad, 10);
    // Face 10 is column 0 of the second band: ring 2 above ring 1.
    const CQuad& cQuad = cNode.m_vQuads[10];
    EXPECT_EQ(cQuad.m_anVertices[0], 21);
    EXPECT_EQ(cQuad.m_anVertices[1], 20);
    EXPECT_EQ(cQuad.m_anVertices[2], 10);
    EXPECT_EQ(cQuad.m_anVertices[3], 11);
    for (std::size_t f = 0; f < 20; ++f)
    {
        const SSubDivFace& sFace = cNode.m_vFaces[f];
        EXPECT_EQ(sFace.m_pOwner, &cNode);
        EXPECT_EQ(sFace.m_nPart, 0);
        EXPECT_TRUE(sFace.m_bActive);
        EXPECT_TRUE(sFace.m_bQuad);
        const std::size_t uiBand = f / 10;
        for (std::size_t c = 0; c < 4; ++c)
        {
            const CSubDivVertex& v =
                cNode.m_vVertices[static_cast<std::size_t>(cNode.m_vQuads[f].m_anVertices[c])];
            EXPECT_EQ(sFace[c].m_vecPosition, v.m_vecPosition);
            EXPECT_EQ(sFace[c].m_vecDisplacement, v.m_vecOffset);
            EXPECT_EQ(sFace[c].m_fRelaxWeight, v.m_fLastValue);
            EXPECT_EQ(sFace[c].m_fPercent, cNode.m_vSamples[c < 2 ? uiBand + 1 : uiBand].m_fPercent);
        }
        // The last column wraps to the full tile count, not back to column 0's U.
        if (f % 10 == 9)
        {
            const float Va = cNode.m_vSamples[uiBand + 1].m_fBaseV;
            const float Vb = cNode.m_vSamples[uiBand].m_fBaseV;
            EXPECT_FLOAT_EQ(sFace[0].m_fU, 0.5f + cNode.m_fUTiles + 0.25f * Va);
            EXPECT_FLOAT_EQ(sFace[3].m_fU, 0.5f + cNode.m_fUTiles + 0.25f * Vb);
        }
    }
}

TEST_F(SubDivFaces, AParentLoopGivesJoiningFacesBeforeTheBands)
{
    CSubDivNode& cNode = Faced(3, 10);
    cNode.m_vParentVertices = Ellipse(8);
    Build(cNode);
    ASSERT_EQ(cNode.m_vFaces.size(), 8u + 16u + 8u + 8u + 4u);
    EXPECT_EQ(cNode.m_nFirstCapQuad, 16);
    const std::size_t q = 24;
    ASSERT_EQ(cNode.m_vVertices.size(), q + 8);
    for (std::size_t i = 0; i < 8; ++i)
    {
        const std::size_t i1 = (i + 1) % 8;
        const SSubDivFace& sJoin = cNode.m_vFaces[i];
        const SSubDivFace& sBand = cNode.m_vFaces[8 + i];
        EXPECT_FALSE(sJoin.m_bQuad) << i;
        EXPECT_TRUE(sJoin.m_bActive);
        EXPECT_TRUE(sBand.m_bQuad);
        const CQuad& cQuad = cNode.m_vQuads[i];
        EXPECT_EQ(cQuad.m_anVertices[0], static_cast<int>(i1));
        EXPECT_EQ(cQuad.m_anVertices[1], static_cast<int>(i));
        EXPECT_EQ(cQuad.m_anVertices[2], static_cast<int>(q + i));
        EXPECT_EQ(cQuad.m_anVertices[3], static_cast<int>(q + i1));
        EXPECT_EQ(sJoin[2].m_vecPosition, cNode.m_vParentVertices[i].m_vecPosition);
        EXPECT_EQ(sJoin[3].m_vecPosition, cNode.m_vParentVertices[i1].m_vecPosition);
        EXPECT_EQ(sJoin[2].m_vecDisplacement, cNode.m_vParentVertexOffsets[i]);
        for (std::size_t c = 0; c < 4; ++c)
        {
            EXPECT_EQ(sJoin[c].m_fPercent, 0.0f);
        }
        EXPECT_EQ(sJoin[2].m_afWind[0], 0.0f);
        // The relaxed first ring: the joining face and the band quad meet at one relaxed point with one V.
        EXPECT_VEC3_NEAR(sJoin[1].m_vecPosition + sJoin[1].m_vecOffset,
                         sBand[2].m_vecPosition + sBand[2].m_vecOffset, 1e-5f);
        EXPECT_EQ(sJoin[1].m_fV, sBand[2].m_fV);
        EXPECT_VEC3_NEAR(sJoin[0].m_vecPosition + sJoin[0].m_vecOffset,
                         sBand[3].m_vecPosition + sBand[3].m_vecOffset, 1e-5f);
    }
    // An ellipse is not a circle: the first ring moved.
    EXPECT_GT(cNode.m_vFaces[0][1].m_vecOffset.Length(), 0.0f);
    // The loop's V is the bottom V, its U runs by arc length from the first ring's U to the seam's.
    EXPECT_EQ(cNode.m_vFaces[3][2].m_fV, cNode.m_fBottomV);
    EXPECT_LT(cNode.m_fBottomV, cNode.m_vSamples[0].m_fBaseV);
    float fU = cNode.m_vFaces[0][2].m_fU;
    for (std::size_t e = 1; e < 8; ++e)
    {
        EXPECT_GT(cNode.m_vFaces[e][2].m_fU, fU) << e;
        EXPECT_EQ(cNode.m_vFaces[e][2].m_fU, cNode.m_vFaces[e - 1][3].m_fU);
        fU = cNode.m_vFaces[e][2].m_fU;
    }
    EXPECT_FLOAT_EQ(cNode.m_vFaces[7][3].m_fU, cNode.m_vSeamVertices[0].m_afSurfaceValues[0]);
}

TEST_F(SubDivFaces, TheLoopsVRunsBelowTheFirstRingByItsDistanceAndTheTextureDensity)
{
    CSubDivNode& cNode = Faced(3, 10);
    cNode.m_vParentVertices = Ellipse(8);
    // Through the centre of the first ring the loop's V is the ring's.
    for (CSubDivVertex& v : cNode.m_vParentVertices)
    {
        v.m_vecPosition.z = 0.0f;
    }
    cNode.ComputeRings();
    EXPECT_NEAR(cNode.m_fBottomV, cNode.m_vSamples[0].m_fBaseV, 1e-6f);
    // Below it the V drops with the distance, and twice as far at twice the density.
    cNode.m_vParentVertices = Ellipse(8);
    cNode.ComputeRings();
    const float fDrop = cNode.m_vSamples[0].m_fBaseV - cNode.m_fBottomV;
    EXPECT_GT(fDrop, 0.0f);
    Set(cNode, S::REC_INTERSECTION_TEXTURE_DENSITY, 2.0f);
    cNode.ComputeRings();
    EXPECT_FLOAT_EQ(cNode.m_vSamples[0].m_fBaseV - cNode.m_fBottomV, 2.0f * fDrop);
    // A clamped detail V holds the loop's detail V within the clamp.
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_STYLE, 0);
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_BOTTOM, 0.25f);
    cNode.ComputeRings();
    EXPECT_GE(cNode.m_fBottomVB, 0.25f);
}

TEST_F(SubDivFaces, WindPairsAreThousandthsInTheLegacyModesAndWholeOtherwise)
{
    CTreeModel* pModel = m_pCage->GetModel();
    ASSERT_NE(pModel, nullptr);
    struct SCase
    {
        Dravolith::EWindMode m_eMode;
        float m_fX;
        float m_fZ;
    };
    for (const SCase& s :
         {SCase{Dravolith::LEGACY_BETTER, 1.234f, 5.0f}, SCase{Dravolith::VFX, 1234.5f, 6789.25f}})
    {
        SCOPED_TRACE(static_cast<int>(s.m_eMode));
        pModel->m_cWindStateMgr.SetMode(s.m_eMode);
        CSubDivNode& cNode = Faced(2, 4);
        for (CSpineVertex& cSample : cNode.m_vSamples)
        {
            cSample.m_sWindData.m_afData[0] = 1234.5f;
            cSample.m_sWindData.m_afData[2] = 6789.25f;
        }
        Build(cNode);
        ASSERT_FALSE(cNode.m_vFaces.empty());
        EXPECT_FLOAT_EQ(cNode.m_vFaces[0][0].m_afWind[0], s.m_fX);
        EXPECT_FLOAT_EQ(cNode.m_vFaces[0][0].m_afWind[1], s.m_eMode == Dravolith::VFX ? s.m_fZ : 6.789f);
        EXPECT_EQ(cNode.m_vFaces[0][0].m_afWind[2], 0.0f);
    }
}

TEST_F(SubDivFaces, ANodeWithFacesJoinsItsCageOnce)
{
    CCageNode& cCage = AddNodeOfKind(std::make_unique<CCageNode>(), m_pCage);
    CSubDivNode& cNode = Faced(3, 6, &cCage);
    Build(cNode);
    Build(cNode);
    EXPECT_EQ(cCage.GetContributingNodes(), std::vector<CNode*>{&cNode});
    // With no samples nothing is reported.
    cCage.ClearContributingNodes();
    cNode.m_vSamples.clear();
    Build(cNode);
    EXPECT_TRUE(cNode.m_vFaces.empty());
    EXPECT_TRUE(cCage.GetContributingNodes().empty());
}

TEST_F(SubDivFaces, SmallQueries)
{
    CQuad cQuad;
    for (int c = 0; c < 4; ++c)
    {
        cQuad.m_anVertices[c] = 10 + c;
    }
    EXPECT_EQ(S::PickQuad(cQuad, 2), 12);
    EXPECT_EQ(S::PickQuad(cQuad, 4), 0);
    EXPECT_EQ(S::PickQuad(cQuad, -1), 0);

    CSubDivNode& cNode = Faced(2, 4);
    EXPECT_EQ(cNode.GetSubDivSkin(0), &cNode.m_cSkin);
    EXPECT_EQ(cNode.GetSubDivSkin(1), &cNode.m_cCapSkin);
    EXPECT_EQ(cNode.GetSubDivSkin(2), nullptr);
    EXPECT_FALSE(cNode.CanContributeToCollections());

    // The detail V clamp.
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_STYLE, 3);
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_BOTTOM, 0.2f);
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_TOP, 0.6f);
    cNode.ComputeRings();
    EXPECT_EQ(cNode.ClampDetailT(1.7f), 1.7f);
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_STYLE, 0);
    cNode.ComputeRings();
    EXPECT_FLOAT_EQ(cNode.ClampDetailT(0.5f), 0.4f);
    EXPECT_FLOAT_EQ(cNode.ClampDetailT(1.7f), 0.6f);

    // Blended UVs unwrap across the seam of a loop with 4 tiles.
    cNode.m_vParentVertices.assign(4, CSubDivVertex());
    const float afU[4] = {3.5f, 0.2f, 1.0f, 3.9f};
    for (std::size_t j = 0; j < 4; ++j)
    {
        cNode.m_vParentVertices[j].m_afSurfaceValues[0] = afU[j];
        cNode.m_vParentVertices[j].m_afSurfaceValues[1] = 1.0f;
    }
    std::vector<OrlVec2> vUVs;
    OrlVec2 vecAverage;
    EXPECT_EQ(cNode.ComputeBlendedUVs(vUVs, 4.0f, vecAverage), 4.0f);
    ASSERT_EQ(vUVs.size(), 4u);
    EXPECT_FLOAT_EQ(vUVs[1].x, 4.2f);
    EXPECT_FLOAT_EQ(vUVs[2].x, 5.0f);
    EXPECT_FLOAT_EQ(vUVs[3].x, 3.9f);
    EXPECT_FLOAT_EQ(vecAverage.y, 1.0f);
}
} // namespace
