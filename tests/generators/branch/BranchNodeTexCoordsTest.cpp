#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// A branch of one tiled material over hand-written samples along +Z.
class BranchTexCoords : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_fRadius = 0.5f;
        m_pNode->m_fMaxRadius = 0.5f;
        Set(*m_pNode, CBranchNode::REC_UV_TILING_V_TOLERANCE, 0.0f);
        Set(*m_pNode, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, true);
    }

    void Tiles(bool bPatchwork)
    {
        m_pNode->m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
        m_pNode->m_pUvCutData->m_bPatchwork = bPatchwork;
    }

    // nCount samples one unit apart.
    std::vector<CSpineVertex>& Samples(int nCount)
    {
        std::vector<CSpineVertex>& vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
        vSamples.clear();
        for (int i = 0; i < nCount; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / static_cast<float>(std::max(1, nCount - 1));
            sSample.m_fRadius = m_pNode->m_fRadius;
            vSamples.push_back(sSample);
        }
        m_pNode->m_cLod0.m_cGeometry.m_fLength = static_cast<float>(std::max(0, nCount - 1));
        return vSamples;
    }

    // Relative V at fRate per unit of length, anchored at the start or the end.
    STexCoordValues RelativeV(float fRate, bool bAnchorStart)
    {
        Set(*m_pNode, CBranchNode::REC_UV_V_STYLE, 2);
        Set(*m_pNode, CBranchNode::REC_UV_V_SCALE, fRate / 0.075f);
        Set(*m_pNode, CBranchNode::REC_UV_V_ANCHOR, bAnchorStart ? 0 : 1);
        STexCoordValues sValues;
        m_pNode->FillBaseTexCoordValues(sValues);
        return sValues;
    }

    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchTexCoords, EveryWholeVBetweenTwoSamplesGetsASampleOfItsOwn)
{
    struct SCase
    {
        const char* szName;
        float fRate;
        bool bAnchorStart;
        // V at the base and at the tip of the 5 samples 0..4 long.
        float fBaseV;
        float fTipV;
    };
    const SCase aCases[] = {
        {"rising slowly", 0.6f, true, 0.0f, 2.4f},
        // One step covers several whole values: each gets its own sample.
        {"rising fast", 2.5f, true, 0.0f, 10.0f},
        // Anchored at the end V falls along the spine: the whole values are met from the top down.
        {"falling", 0.6f, false, 2.4f, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        Tiles(false);
        const STexCoordValues sValues = RelativeV(sCase.fRate, sCase.bAnchorStart);
        Samples(5);
        m_pNode->UvAdjustLengthSamples(sValues, m_pNode->m_cLod0, 0);
        const std::vector<CSpineVertex>& vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
        ASSERT_GE(vSamples.size(), 5u);
        EXPECT_NEAR(vSamples.front().m_fBaseV, sCase.fBaseV, 1e-4f);
        EXPECT_NEAR(vSamples.back().m_fBaseV, sCase.fTipV, 1e-4f);
        std::vector<float> vWhole;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            const CSpineVertex& s = vSamples[i];
            // Every sample still lies where its V says: V runs linearly along the spine.
            const float fExpected =
                sCase.bAnchorStart ? s.m_fLength * sCase.fRate : (4.0f - s.m_fLength) * sCase.fRate;
            EXPECT_NEAR(s.m_fBaseV, fExpected, 1e-4f) << i;
            if (i > 0)
            {
                EXPECT_LT(vSamples[i - 1].m_fLength, s.m_fLength) << i;
            }
            if (s.m_fBaseV == std::round(s.m_fBaseV))
            {
                vWhole.push_back(s.m_fBaseV);
            }
        }
        const float fLow = std::min(sCase.fBaseV, sCase.fTipV);
        const float fHigh = std::max(sCase.fBaseV, sCase.fTipV);
        for (float w = std::floor(fLow) + 1.0f; w < fHigh; w += 1.0f)
        {
            EXPECT_EQ(std::count(vWhole.begin(), vWhole.end(), w), 1) << "V " << w;
        }
    }
}

TEST_F(BranchTexCoords, WithoutOptimizedSegmentsOrWithOneSampleNoSampleIsAdded)
{
    Tiles(false);
    const STexCoordValues sValues = RelativeV(0.6f, true);
    Set(*m_pNode, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, false);
    Samples(5);
    m_pNode->UvAdjustLengthSamples(sValues, m_pNode->m_cLod0, 0);
    EXPECT_EQ(m_pNode->m_cLod0.m_cGeometry.m_vSamples.size(), 5u);
    EXPECT_NEAR(m_pNode->m_cLod0.m_cGeometry.m_vSamples.back().m_fBaseV, 2.4f, 1e-5f);

    Set(*m_pNode, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, true);
    Samples(1);
    m_pNode->UvAdjustLengthSamples(sValues, m_pNode->m_cLod0, 0);
    EXPECT_EQ(m_pNode->m_cLod0.m_cGeometry.m_vSamples.size(), 1u);
}

TEST_F(BranchTexCoords, TiledVRecordsTheLastSectionAndKeepsTheAspectSign)
{
    // Keep-aspect V anchored at the end: the scale turns negative, T = -1 x 4 / (one tile 0.5 x 2 pi / 2
    // wide). A tiled branch reports T itself, an untiled one the aspect seen from its anchor, -T.
    Set(*m_pNode, CBranchNode::REC_UV_V_STYLE, 1);
    Set(*m_pNode, CBranchNode::REC_UV_V_SCALE, 1.0f);
    Set(*m_pNode, CBranchNode::REC_UV_V_ANCHOR, 1);
    Set(*m_pNode, CBranchNode::REC_UV_U_ABSOLUTE, 2);
    Set(*m_pNode, CBranchNode::REC_UV_U_RELATIVE, 0.0f);
    STexCoordValues sValues;
    m_pNode->FillBaseTexCoordValues(sValues);
    ASSERT_FLOAT_EQ(sValues.m_fUTileCount, 2.0f);

    Samples(5);
    m_pNode->ComputeBranchTexCoords(m_pNode->m_cLod0, sValues, true, false);
    const float T = -4.0f / (0.5f * c_fTwoPi / 2.0f);
    EXPECT_NEAR(m_pNode->GetUVAspectRatio(), -T, 1e-4f);
    EXPECT_FLOAT_EQ(m_pNode->GetLastUvSectionLength(), 1.0f);

    Tiles(false);
    Samples(5);
    m_pNode->ComputeBranchVCoords(m_pNode->m_cLod0, sValues);
    EXPECT_NEAR(m_pNode->GetUVAspectRatio(), T, 1e-4f);
    // The last section is one tile: half the circumference with two tiles around.
    EXPECT_NEAR(m_pNode->GetLastUvSectionLength(), 0.5f * c_fTwoPi / 2.0f, 1e-5f);
}

TEST_F(BranchTexCoords, AGrowingBranchSlidesItsVOnceByTheUngrownShare)
{
    struct SCase
    {
        const char* szName;
        int nTiles; // 0 none, 1 one material, 2 patchwork
    };
    const SCase aCases[] = {{"untiled", 0}, {"one tiled material", 1}, {"patchwork", 2}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        m_pNode->m_pUvCutData.reset();
        if (sCase.nTiles > 0)
        {
            Tiles(sCase.nTiles == 2);
        }
        Set(*m_pNode, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, false);
        Set(*m_pNode, CBranchNode::REC_GROWTH_ANIMATE_TEXTURE, true);
        const STexCoordValues sValues = RelativeV(0.5f, true);

        // Fully grown, 8 long: the full V is recorded.
        m_pNode->m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
        m_pNode->m_bGrowing = false;
        Samples(9);
        for (CSpineVertex& s : m_pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            s.m_fBaseV = s.m_fLength * 0.5f;
        }
        m_pNode->m_pGrowth->m_vSamples = m_pNode->m_cLod0.m_cGeometry.m_vSamples;
        if (sCase.nTiles == 1)
        {
            m_pNode->UvAdjustLengthSamples(sValues, m_pNode->m_cLod0, 0);
        }
        m_pNode->ComputeBranchTexCoords(m_pNode->m_cLod0, sValues, true, false);
        EXPECT_NEAR(m_pNode->m_fGrowthFullV, 4.0f, 1e-5f);

        // Half grown: every V moves up by half the full V, once.
        m_pNode->m_bGrowing = true;
        Samples(5);
        for (CSpineVertex& s : m_pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            s.m_fBaseV = s.m_fLength * 0.5f;
        }
        if (sCase.nTiles == 1)
        {
            m_pNode->UvAdjustLengthSamples(sValues, m_pNode->m_cLod0, 0);
        }
        m_pNode->ComputeBranchTexCoords(m_pNode->m_cLod0, sValues, true, false);
        for (const CSpineVertex& s : m_pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            EXPECT_NEAR(s.m_fBaseV, s.m_fLength * 0.5f + 2.0f, 1e-4f) << s.m_fLength;
        }
        EXPECT_NEAR(m_pNode->m_fGrowthFullV, 4.0f, 1e-5f);
    }
}

TEST_F(BranchTexCoords, TheBottomRingTakesTheMeanVBelowTheFirstRing)
{
    struct SCase
    {
        const char* szName;
        float fSecondDistance;
        float fExpected;
    };
    // A ring of 5 (4 around and the seam) at V 1 with V rising 0.5 per unit; the taken ring lies 2 below
    // it and the density is 1: each bottom V is 1 - 2 x 0.5 = 0, the mean over the 5 is 0 too. Two
    // samples at one distance give no gradient: 4 x 1 / 5.
    const SCase aCases[] = {{"rising V", 1.0f, 0.0f}, {"samples at one distance", 0.0f, 0.8f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        m_pNode->m_bSubDivision = true;
        m_pNode->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
        Set(*m_pNode, CBranchNode::REC_SUBD_TEXTURE_DENSITY, 1.0f);
        dvtest::MakeCylinderSkin(m_pNode->m_cLod0.m_cGeometry.m_cSkin, 0.5f, 1.0f, 4, 1);
        std::vector<CSpineVertex>& vSamples = Samples(2);
        vSamples[1].m_fLength = sCase.fSecondDistance;
        vSamples[0].m_fBaseV = 1.0f;
        vSamples[1].m_fBaseV = 1.5f;
        vSamples[0].m_nBranchVertexStart = 0;
        vSamples[0].m_nBranchVertexCount = 5;
        for (int k = 0; k < 5; ++k)
        {
            CSubDivVertex cTaken;
            cTaken.m_vecPosition = m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[k].m_vecPosition;
            cTaken.m_vecPosition.z -= 2.0f;
            m_pNode->m_pSubDData->m_vTakenVertices.push_back(cTaken);
        }
        m_pNode->ComputeBottomV();
        const std::vector<float>& vBottomV = m_pNode->m_pSubDData->m_vBottomV;
        ASSERT_EQ(vBottomV.size(), 5u);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(vBottomV[static_cast<std::size_t>(k)], sCase.fExpected, 1e-5f) << k;
        }
        EXPECT_FLOAT_EQ(vBottomV[4], 0.0f);
    }
}
TEST_F(BranchTexCoords, ASkinPassOfATiledBranchPutsARingOnEveryWholeV)
{
    // A branch 4 long over 5 samples, V rising 0.6 per unit, one tiled material: rings lie at V 1 and 2
    // as well as on the samples, and every ring vertex carries its ring's V.
    m_cTree.Model().SetNumLods(1);
    m_cGenerator.m_bResolutionLocked = true;
    Set(*m_pNode, 1, 4);
    Set(*m_pNode, 2, 0.0f);
    m_pNode->m_bValidPosition.store(true);
    m_pNode->m_vSpine.clear();
    for (int i = 0; i < 5; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
        sSample.m_fLength = static_cast<float>(i);
        sSample.m_fPercent = static_cast<float>(i) / 4.0f;
        sSample.m_fRadius = 1.0f;
        m_pNode->m_vSpine.push_back(sSample);
    }
    Set(*m_pNode, CBranchNode::REC_UV_TILING_STYLE, 1);
    RelativeV(0.6f, true);
    m_pNode->ComputeSkin();
    ASSERT_NE(m_pNode->m_pUvCutData, nullptr);
    ASSERT_FALSE(m_pNode->m_pUvCutData->m_bPatchwork);

    const CBranchNode::SGeometry& sGeometry = m_pNode->m_cLod0.m_cGeometry;
    std::vector<float> vRingV;
    for (const CSpineVertex& s : sGeometry.m_vSamples)
    {
        ASSERT_GT(s.m_nBranchVertexCount, 0);
        vRingV.push_back(s.m_fBaseV);
        for (int k = 0; k < s.m_nBranchVertexCount; ++k)
        {
            EXPECT_FLOAT_EQ(sGeometry.m_cSkin.GetVertices()[s.m_nBranchVertexStart + k].m_fV, s.m_fBaseV);
        }
    }
    for (float w : {1.0f, 2.0f})
    {
        EXPECT_EQ(std::count(vRingV.begin(), vRingV.end(), w), 1) << "V " << w;
    }
    EXPECT_NEAR(vRingV.back(), 2.4f, 1e-4f);
}
TEST_F(BranchTexCoords, ATiledExtensionContinuesItsParentsLastTile)
{
    // The parent's last tile is 2 long and its tip ring ends at V 3: the extension's keep-aspect V goes on
    // from 3 at one tile per 2 units, whatever the parent's own aspect ratio.
    CBranchNode& cParent = MakeParent(true);
    cParent.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    cParent.m_pUvCutData->m_fLastUvSectionLength = 2.0f;
    cParent.m_fUvAspectRatio = 5.0f;
    for (CSpineVertex& s : cParent.m_cLod0.m_cGeometry.m_vSamples)
    {
        s.m_fBaseV = s.m_fPercent * 3.0f;
    }
    for (CBranchNode* pNode : {&cParent, m_pNode})
    {
        Set(*pNode, CBranchNode::REC_UV_V_STYLE, 1);
        Set(*pNode, CBranchNode::REC_UV_V_SCALE, 1.0f);
    }
    CBranchNode& cChild = AddBranch(&cParent);
    Set(cChild, CBranchNode::REC_UV_V_STYLE, 1);
    cChild.m_fRadius = 0.5f;
    cChild.m_bExtension.store(true);
    cChild.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    m_pNode = &cChild;
    Samples(5);
    STexCoordValues sValues;
    cChild.FillBaseTexCoordValues(sValues);
    cChild.ComputeBranchVCoords(cChild.m_cLod0, sValues);
    for (const CSpineVertex& s : cChild.m_cLod0.m_cGeometry.m_vSamples)
    {
        EXPECT_NEAR(s.m_fBaseV, 3.0f + s.m_fLength / 2.0f, 1e-4f) << s.m_fLength;
    }
    EXPECT_FLOAT_EQ(cChild.GetUVAspectRatio(), 1.0f);
}
} // namespace
