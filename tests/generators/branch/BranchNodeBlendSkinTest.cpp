#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// A welded branch whose LOD-0 skin is a mesh-feature skin: a cylinder of radius 1 and height 4 with 4
// columns around (the seam repeated) and 4 bands, each vertex's around fraction and spine percent in its
// extra record, over 5 samples one unit apart with the weld at sample 2.
class BranchFeaturesBlendSkin : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_fRadius = 1.0f;
        Set(*m_pNode, CBranchNode::REC_WELDING_BLEND_CONTRAST, 0.0f);
        Set(*m_pNode, CBranchNode::REC_WELDING_BLEND_TEXTURE, 10.0f);
        m_pNode->m_bWelded = true;
        m_pNode->m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
        CBranchNode::SWeldData& sWeld = *m_pNode->m_pWeldData;
        sWeld.m_nWeldSamples = 2;
        sWeld.m_bValid = true;
        // The weld ring on the branch's base, the texture ring wider and lower; U 0.25 and 0.75.
        for (int k = 0; k <= 4; ++k)
        {
            const float fAngle = c_fTwoPi * static_cast<float>(k) / 4.0f;
            CSkinVertex cWeld;
            cWeld.m_vecPosition = OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f);
            cWeld.m_vecNormal = OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f);
            cWeld.m_fU = 0.25f;
            CSkinVertex cTexture = cWeld;
            cTexture.m_vecPosition = OrlVec3(2.0f * std::cos(fAngle), 2.0f * std::sin(fAngle), -1.0f);
            cTexture.m_fU = 0.75f;
            sWeld.m_vRing.push_back(cWeld);
            sWeld.m_vTextureRing.push_back(cTexture);
        }
        CBranchNode::SGeometry& sGeometry = m_pNode->m_cLod0.m_cGeometry;
        sGeometry.m_vSamples.clear();
        for (int i = 0; i <= 4; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 4.0f;
            sSample.m_fRadius = 1.0f;
            sGeometry.m_vSamples.push_back(sSample);
        }
        m_pNode->m_cLod0.m_bHasFeatures = true;
        dvtest::MakeCylinderSkin(sGeometry.m_cSkin, 1.0f, 4.0f, 4, 4);
        for (unsigned int v = 4; v < sGeometry.m_cSkin.GetNumVertices(); v += 5)
        {
            // A feature skin's seam twins share one position exactly.
            sGeometry.m_cSkin.GetVertices()[v].m_vecPosition =
                sGeometry.m_cSkin.GetVertices()[v - 4].m_vecPosition;
        }
        for (unsigned int v = 0; v < sGeometry.m_cSkin.GetNumVertices(); ++v)
        {
            CSkinVertexExtra& cExtra = sGeometry.m_cSkin.GetExtras()[v];
            const OrlVec3& vecPosition = sGeometry.m_cSkin.GetVertices()[v].m_vecPosition;
            cExtra.m_afSurfaceValues[0] = static_cast<float>(v % 5) / 4.0f;
            cExtra.m_afSurfaceValues[1] = vecPosition.z / 4.0f;
            cExtra.m_vecSpinePosition = OrlVec3(0.0f, 0.0f, vecPosition.z);
        }
    }

    CSkin& Skin() { return m_pNode->m_cLod0.m_cGeometry.m_cSkin; }
    CSkin& Blend() { return m_pNode->m_cLod0.m_cGeometry.m_cBlendSkin; }

    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchFeaturesBlendSkin, TakesTheTrianglesBelowTheBlendHeightWithSeamsMerged)
{
    // The blend texture 10 acts as 1: f = the percent of sample k - 1 = 0.25. Bands 0 and 1 have a
    // corner at or below it (rings 0 and 1), band 2 starts at 0.5.
    const CSkin cBefore = Skin();
    m_pNode->ComputeFeaturesBlendSkin(m_pNode->m_cLod0);

    // Bands 0 and 1: 8 triangles each, over rings 0..2 of 4 distinct positions each.
    ASSERT_EQ(Blend().GetNumIndices(), 2u * 8u * 3u);
    ASSERT_EQ(Blend().GetNumVertices(), 3u * 4u);
    std::set<std::tuple<float, float, float>> setPositions;
    for (unsigned int v = 0; v < Blend().GetNumVertices(); ++v)
    {
        const CSkinVertex& cVertex = Blend().GetVertices()[v];
        setPositions.insert({cVertex.m_vecPosition.x, cVertex.m_vecPosition.y, cVertex.m_vecPosition.z});
        const float p = Blend().GetExtras()[v].m_afSurfaceValues[1];
        EXPECT_NEAR(cVertex.m_fLodValue, std::clamp(1.0f - p / 0.25f, 0.0f, 1.0f), 1e-5f) << v;
    }
    EXPECT_EQ(setPositions.size(), Blend().GetNumVertices());
    for (unsigned int i = 0; i < Blend().GetNumIndices(); ++i)
    {
        ASSERT_LT(Blend().GetIndices()[i], Blend().GetNumVertices());
    }

    // Pull-in: the first vertex of a merged position moves a hundredth toward the spine at the base,
    // nothing at the height of sample k - 1; its seam twin keeps its place.
    EXPECT_NEAR(Skin().GetVertices()[0].m_vecPosition.x, 0.99f, 1e-5f);
    EXPECT_NEAR(Skin().GetVertices()[5].m_vecPosition.x, cBefore.GetVertices()[5].m_vecPosition.x, 1e-6f);
    const OrlVec3& vecSeam = Skin().GetVertices()[4].m_vecPosition;
    EXPECT_NEAR(OrlVec3(vecSeam.x, vecSeam.y, 0.0f).Length(), 1.0f, 1e-5f);
    // Above the blend the skin is untouched.
    EXPECT_NEAR(Skin().GetVertices()[20].m_vecPosition.x, cBefore.GetVertices()[20].m_vecPosition.x, 1e-6f);
}

TEST_F(BranchFeaturesBlendSkin, TextureCoordinatesRunFromTheBranchRingToTheWeldRing)
{
    // Without a ring of branch vertices at sample k each vertex is its own reference and keeps its own
    // coordinates.
    m_pNode->ComputeFeaturesBlendSkin(m_pNode->m_cLod0);
    ASSERT_GT(Blend().GetNumVertices(), 0u);
    for (unsigned int v = 0; v < Blend().GetNumVertices(); ++v)
    {
        const CSkinVertex& cVertex = Blend().GetVertices()[v];
        EXPECT_FLOAT_EQ(
            cVertex.m_fU,
            static_cast<float>(
                static_cast<int>(std::lround(
                    std::atan2(cVertex.m_vecPosition.y, cVertex.m_vecPosition.x) / c_fTwoPi * 4.0f + 4.0f)) %
                4) /
                4.0f)
            << v;
    }

    SetUp();
    CBranchNode::SGeometry& sGeometry = m_pNode->m_cLod0.m_cGeometry;
    sGeometry.m_vSamples[2].m_nBranchVertexStart = 10;
    sGeometry.m_vSamples[2].m_nBranchVertexCount = 5;
    for (int k = 10; k < 15; ++k)
    {
        sGeometry.m_cSkin.GetVertices()[k].m_fU = 0.5f;
    }
    // The texture ring laid onto the base ring: a base vertex lies as far from ring 2 as the texture ring,
    // so it takes the weld ring's U fully; ring 2 keeps its own.
    for (CSkinVertex& cTexture : m_pNode->m_pWeldData->m_vTextureRing)
    {
        cTexture.m_vecPosition.z = 0.0f;
        cTexture.m_vecPosition =
            OrlVec3(cTexture.m_vecPosition.x * 0.5f, cTexture.m_vecPosition.y * 0.5f, 0.0f);
    }
    m_pNode->ComputeFeaturesBlendSkin(m_pNode->m_cLod0);
    bool bFoundBase = false;
    for (unsigned int v = 0; v < Blend().GetNumVertices(); ++v)
    {
        const CSkinVertex& cVertex = Blend().GetVertices()[v];
        if (cVertex.m_vecPosition.z == 0.0f)
        {
            bFoundBase = true;
            EXPECT_NEAR(cVertex.m_fU, 0.25f, 1e-5f) << v;
        }
        if (std::fabs(cVertex.m_vecPosition.z - 2.0f) < 1e-6f)
        {
            EXPECT_NEAR(cVertex.m_fU, 0.5f, 1e-5f) << v;
        }
    }
    EXPECT_TRUE(bFoundBase);
}

TEST_F(BranchFeaturesBlendSkin, NothingBelowTheHeightOrNoHeightGivesAnEmptyBlendSkin)
{
    struct SCase
    {
        const char* szName;
        float fTexture;
        bool bDropTriangles;
        float fRaise;
    };
    const SCase aCases[] = {
        {"blend texture 0", 0.0f, false, 0.0f},
        {"no triangles", 1.0f, true, 0.0f},
        {"all triangles above the height", 1.0f, false, 0.5f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        SetUp();
        Set(*m_pNode, CBranchNode::REC_WELDING_BLEND_TEXTURE, sCase.fTexture);
        if (sCase.bDropTriangles)
        {
            Skin().SetNumIndices(0);
        }
        for (unsigned int v = 0; v < Skin().GetNumVertices(); ++v)
        {
            Skin().GetExtras()[v].m_afSurfaceValues[1] += sCase.fRaise;
        }
        // A stale blend skin from an earlier pass must not survive.
        Blend().SetNumVertices(3);
        m_pNode->ComputeFeaturesBlendSkin(m_pNode->m_cLod0);
        EXPECT_EQ(Blend().GetNumVertices(), 0u);
        EXPECT_EQ(Blend().GetNumIndices(), 0u);
    }
}
} // namespace
