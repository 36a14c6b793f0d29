#include "generators/spine/CSpineNode.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using spinetest::CPlaneParent;
using spinetest::SpineFixture;
using spinetest::Straight;

constexpr float c_fTolerance = 1e-4f;

class SpineWeld : public SpineFixture
{
protected:
    // A welded child of the plane parent, rings of 6 vertices and radius 1, its spine from fStart up
    // the Z axis one unit a sample.
    CSpineNode& Child(int nStyle, int nSamples, float fStart, int nRadial = 5)
    {
        CSpineNode& cNode = AddSpine(&m_cParent);
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, nRadial);
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, false);
        Set(cNode, CSpineNode::REC_WELD_ENABLED, true);
        Set(cNode, CSpineNode::REC_WELD_STYLE, nStyle);
        cNode.m_fBaseRadius = 1.0f;
        cNode.m_fComputedLength = static_cast<float>(nSamples - 1);
        cNode.m_fWeldDistance = 4.0f;
        cNode.m_bWelded = true;
        std::vector<CSpineVertex> vSamples = Straight(nSamples, 1.0f, fStart);
        for (CSpineVertex& cSample : vSamples)
        {
            cSample.m_fLength = cSample.m_vPosition.z - fStart;
        }
        CSpineNode::SLod& sLod = Fill(cNode, vSamples);
        cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        return cNode;
    }

    static const CSpineNode::SGeometry& Main(CSpineNode& cNode)
    {
        return *cNode.m_vLods.front()->m_apGeometry[0];
    }

    dvtest::CTestTreeBuilder& Tree() { return m_cTree; }

    CPlaneParent& m_cParentTemplate = *m_cTree.KeepTemplate(std::make_unique<CPlaneParent>());
    CGenerator& m_cParentGenerator = *m_cTree.AddGenerator(&m_cParentTemplate);
    CPlaneParent& m_cParent =
        *m_cTree.AddNode(std::make_unique<CPlaneParent>(), &m_cParentGenerator, nullptr);
};

TEST_F(SpineWeld, BothStylesPutTheFirstRingOnTheParent)
{
    for (const int nStyle : {CSpineNode::WELD_CLASSIC, CSpineNode::WELD_GROWTH_FRIENDLY})
    {
        CSpineNode& cNode = Child(nStyle, 5, -0.5f);
        CSpineNode::SLod& sLod = *cNode.m_vLods.front();
        ASSERT_TRUE(cNode.Weld(sLod, 0.0f)) << nStyle;
        EXPECT_TRUE(cNode.m_bWelded);
        EXPECT_TRUE(sLod.m_bWelded);
        const CSpineNode::SGeometry& sMain = Main(cNode);
        const CSpineVertex& cFirst = sMain.m_vSamples.front();
        const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
        for (int k = 0; k < cFirst.m_nBranchVertexCount; ++k)
        {
            const CSkinVertex& cVertex = pVertices[cFirst.m_nBranchVertexStart + k];
            EXPECT_NEAR(0.0f, cVertex.m_vecPosition.z, c_fTolerance) << nStyle << " " << k;
            EXPECT_EQ(cVertex.m_vecPosition, cVertex.m_vecLodPosition);
            EXPECT_EQ(OrlVec3(0.0f, 0.0f, 1.0f), cVertex.m_vecNormal);
        }
        // The sample moved to the middle of its welded ring.
        EXPECT_NEAR(0.0f, cFirst.m_vPosition.z, c_fTolerance);
        EXPECT_TRUE(Reports().empty());
    }
}

TEST_F(SpineWeld, AFailedWeldIsReportedInBothStyles)
{
    m_cParent.m_bMisses = true;
    for (const int nStyle : {CSpineNode::WELD_CLASSIC, CSpineNode::WELD_GROWTH_FRIENDLY})
    {
        m_cGenerator.GetReporter()->Clear();
        CSpineNode& cNode = Child(nStyle, 4, 0.0f);
        const std::vector<CSpineVertex> vBefore = Main(cNode).m_vSamples;
        CSpineNode::SLod& sLod = *cNode.m_vLods.front();
        EXPECT_FALSE(cNode.Weld(sLod, 0.0f)) << nStyle;
        EXPECT_FALSE(cNode.m_bWelded);
        EXPECT_FALSE(sLod.m_bWelded);
        EXPECT_EQ(std::vector<int>{CSpineNode::MSG_FAILED_WELD}, Reports()) << nStyle;
        EXPECT_EQ(vBefore.size(), Main(cNode).m_vSamples.size());
    }
}

TEST_F(SpineWeld, AClassicWeldPastTwiceItsDistanceCastsOneRing)
{
    m_cParent.m_bMisses = true;
    CSpineNode& cNode = Child(CSpineNode::WELD_CLASSIC, 5, 0.0f);
    cNode.m_fWeldDistance = 0.1f;
    cNode.m_vLods.front()->m_nWeldSampleCount = 2;
    EXPECT_FALSE(cNode.Weld(*cNode.m_vLods.front(), 0.0f));
    // The first ray of the ring missed, and no further ring was cast.
    EXPECT_EQ(1, m_cParent.m_nRays);
}

TEST_F(SpineWeld, TheClassicWeldSearchesUpTheSpineAndDropsBuriedSamples)
{
    CSpineNode& cNode = Child(CSpineNode::WELD_CLASSIC, 7, -3.0f);
    cNode.m_fSecondRadiusLimit = 2.5f;
    Set(cNode, CSpineNode::REC_SEGMENTS_WELD, 2);
    ASSERT_TRUE(cNode.Weld(*cNode.m_vLods.front(), 0.0f));
    // Rings 1 and 2 lie below the plane and cannot reach it; ring 3 (on it) welds, and the collar draws
    // rings 1 and 2 onto the path between the first ring and it. Sample 1 is one of the two kept weld
    // samples and moves to its ring's middle; sample 2, inside the parent's radius, goes.
    const std::vector<CSpineVertex>& vSamples = Main(cNode).m_vSamples;
    ASSERT_EQ(6u, vSamples.size());
    EXPECT_NEAR(0.0f, vSamples[1].m_vPosition.z, c_fTolerance);
    EXPECT_NEAR(vSamples[1].m_vPosition.Length(), vSamples[1].m_fLength, c_fTolerance);
    // The weld sample follows untouched.
    EXPECT_FLOAT_EQ(3.0f, vSamples[2].m_fLength);
    EXPECT_FLOAT_EQ(1.0f, vSamples[3].m_vPosition.z);
}

TEST_F(SpineWeld, TheWeldDistanceNeverTurnsNegative)
{
    for (const int nStyle : {CSpineNode::WELD_CLASSIC, CSpineNode::WELD_GROWTH_FRIENDLY})
    {
        CSpineNode& cNode = Child(nStyle, 3, 0.0f);
        cNode.m_fComputedLength = 100.0f;
        cNode.m_fSecondRadiusLimit = -1.0f;
        cNode.SetupWelding();
        EXPECT_GE(cNode.m_fWeldDistance, 0.0f) << nStyle;
        EXPECT_TRUE(cNode.m_bWelded) << nStyle;
        EXPECT_FLOAT_EQ(nStyle == CSpineNode::WELD_CLASSIC ? 1.5f : 0.0f, cNode.m_fWeldDistance);

        // With a limit: classic adds the limit over 0.85; growth friendly scales it by the start angle.
        cNode.m_fSecondRadiusLimit = 0.85f;
        Set(cNode, CSpineNode::REC_SPINE_START_ANGLE, 0.5f);
        cNode.SetupWelding();
        EXPECT_FLOAT_EQ(nStyle == CSpineNode::WELD_CLASSIC ? 2.5f : 0.75f * 0.85f * 2.0f,
                        cNode.m_fWeldDistance);

        // Classic gives up a weld longer than the spine.
        cNode.m_fComputedLength = 1.0f;
        cNode.SetupWelding();
        EXPECT_EQ(nStyle != CSpineNode::WELD_CLASSIC, cNode.m_bWelded) << nStyle;
    }
}

TEST_F(SpineWeld, TheBlendStyleDecidesTheTextureWeights)
{
    struct SCase
    {
        int m_nBlend;
        bool m_bAllOne;
    };
    // The plane is not a spine node: the standard style does not blend.
    for (const SCase& sCase :
         {SCase{CSpineNode::BLEND_STANDARD, true}, SCase{CSpineNode::BLEND_DISABLED, true},
          SCase{CSpineNode::BLEND_FORCE, false}})
    {
        CSpineNode& cNode = Child(CSpineNode::WELD_CLASSIC, 4, -0.5f);
        Set(cNode, CSpineNode::REC_WELD_BLEND_STYLE, sCase.m_nBlend);
        ASSERT_TRUE(cNode.Weld(*cNode.m_vLods.front(), 0.0f));
        const CSpineNode::SGeometry& sMain = Main(cNode);
        const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
        const CSpineVertex& cFirst = sMain.m_vSamples[0];
        for (int k = 0; k < cFirst.m_nBranchVertexCount; ++k)
        {
            EXPECT_FLOAT_EQ(sCase.m_bAllOne ? 1.0f : 0.0f,
                            pVertices[cFirst.m_nBranchVertexStart + k].m_fLodValue)
                << sCase.m_nBlend;
            EXPECT_NEAR(0.0f, pVertices[cFirst.m_nBranchVertexStart + k].m_vecPosition.z, c_fTolerance);
        }
    }
}

TEST_F(SpineWeld, AParentSeamUnderTheRingIsClosedByShiftingTheLowSide)
{
    m_cParent.m_bAngleU = true;
    // Rings of 8 vertices: the parent's u runs 0, 1/7 ... 6/7 around the ring and wraps at the seam.
    CSpineNode& cNode = Child(CSpineNode::WELD_CLASSIC, 4, -0.5f, 7);
    ASSERT_TRUE(cNode.Weld(*cNode.m_vLods.front(), 0.0f));
    const CSpineNode::SGeometry& sMain = Main(cNode);
    const CSpineVertex& cFirst = sMain.m_vSamples[0];
    ASSERT_EQ(8, cFirst.m_nBranchVertexCount);
    const CSkinVertexExtra* pExtras = sMain.m_pBranchSkin->GetExtras();
    EXPECT_NEAR(1.0f, pExtras[cFirst.m_nBranchVertexStart].m_afSurfaceValues[0], c_fTolerance);
    for (int k = 0; k < cFirst.m_nBranchVertexCount; ++k)
    {
        EXPECT_GE(pExtras[cFirst.m_nBranchVertexStart + k].m_afSurfaceValues[0], 0.5f - c_fTolerance) << k;
    }
}

TEST_F(SpineWeld, ANodeWithoutAParentDoesNotWeld)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    cNode.m_bWelded = true;
    EXPECT_FALSE(cNode.Weld(sLod, 0.0f));
    EXPECT_TRUE(Reports().empty());
}
} // namespace
