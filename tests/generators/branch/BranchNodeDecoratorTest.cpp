// Decorator branches: a second skin over the lower part of the parent branch, copied from the parent's
// rings, cut at the reach and pushed outward from the parent's spine.

#include "generators/branch/CBranchNode.h"
#include "generators/stitch/CCageNode.h"

#include "framework/OrlBezierSpline.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// A parent 40 long with a cylinder skin of radius 2 (33 vertices a ring, one ring per unit) and a
// decorator child.
class BranchDecorator : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pParent = &MakeParent(true);
        std::vector<CSpineVertex>& vSamples = m_pParent->m_cLod0.m_cGeometry.m_vSamples;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            vSamples[i].m_nBranchVertexStart = static_cast<std::int32_t>(33 * i);
            vSamples[i].m_nBranchVertexCount = 33;
            vSamples[i].m_nFirstIndex = static_cast<std::int32_t>(32 * 6 * i);
        }
        m_pDecorator = &AddBranch(m_pParent);
        Set(*m_pDecorator, CBranchNode::REC_DECORATOR_ENABLED, true);
        OrlBezierSpline* pScale =
            m_cGenerator.GetProfileCurveForDerivedProperty(CBranchNode::REC_DECORATOR_SCALE);
        ASSERT_NE(pScale, nullptr);
        pScale->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }

    void Build(float fPosition, float fScale)
    {
        Set(*m_pDecorator, CBranchNode::REC_DECORATOR_POSITION, fPosition);
        Set(*m_pDecorator, CBranchNode::REC_DECORATOR_SCALE, fScale);
        m_pDecorator->ComputeAsDecorator(m_pDecorator->m_cLod0, 0);
    }

    const CSkin& Skin() const { return m_pDecorator->m_cLod0.m_cGeometry.m_cSkin; }
    const std::vector<CSpineVertex>& Samples() const { return m_pDecorator->m_cLod0.m_cGeometry.m_vSamples; }

    // The largest distance of a skin vertex from the Z axis, and the smallest.
    void RadialRange(float& fMin, float& fMax) const
    {
        fMin = 1e30f;
        fMax = 0.0f;
        for (unsigned int v = 0; v < Skin().GetNumVertices(); ++v)
        {
            const OrlVec3& p = Skin().GetVertices()[v].m_vecPosition;
            const float r = std::sqrt(p.x * p.x + p.y * p.y);
            fMin = std::min(fMin, r);
            fMax = std::max(fMax, r);
        }
    }

    CBranchNode* m_pParent = nullptr;
    CBranchNode* m_pDecorator = nullptr;
};

// The reach of one texture tile: perimeter of the first ring / its U range / the aspect / the length.
struct SReachCase
{
    const char* m_pName;
    int m_nRing;
    float m_fURange;
    float m_fAspect;
    float m_fLength;
    float m_fExpected;
};

const SReachCase c_aReachCases[] = {
    {"TileCoversHalf", 3, 1.0f, 1.0f, 4.0f, 0.5f},
    {"WiderMaterialReachesLess", 3, 1.0f, 2.0f, 4.0f, 0.25f},
    {"NeverPastTheEnd", 3, 1.0f, 1.0f, 1.0f, 1.0f},
    {"NoAspectKeepsThePosition", 3, 1.0f, 0.0f, 4.0f, 0.7f},
    {"NoURangeKeepsThePosition", 3, 0.0f, 1.0f, 4.0f, 0.7f},
    {"NoLengthKeepsThePosition", 3, 1.0f, 1.0f, 0.0f, 0.7f},
    {"OneVertexRingKeepsThePosition", 1, 1.0f, 1.0f, 4.0f, 0.7f},
};

TEST(BranchDecoratorReach, OneTextureTileOfTheMaterial)
{
    for (const SReachCase& sCase : c_aReachCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // A ring of unit steps along X (perimeter = vertices - 1) with U spread over the range.
        CSkin cSkin;
        cSkin.SetNumVertices(static_cast<unsigned int>(sCase.m_nRing));
        for (int k = 0; k < sCase.m_nRing; ++k)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[k];
            cVertex.m_vecPosition = OrlVec3(static_cast<float>(k), 0.0f, 0.0f);
            cVertex.m_fU =
                sCase.m_nRing > 1 ? sCase.m_fURange * static_cast<float>(k) / (sCase.m_nRing - 1) : 0.0f;
        }
        std::vector<CSpineVertex> vSamples(2);
        vSamples[0].m_nBranchVertexStart = 0;
        vSamples[0].m_nBranchVertexCount = sCase.m_nRing;
        vSamples[1].m_fLength = sCase.m_fLength;
        const float fReach = CBranchNode::DecoratorAutomaticReach(vSamples, cSkin, sCase.m_fAspect, 0.7f);
        EXPECT_NEAR(fReach, sCase.m_fExpected, 1e-6f);
    }
}

TEST_F(BranchDecorator, TheWholeParentInflatedByTheScale)
{
    Build(1.0f, 1.5f);
    EXPECT_TRUE(m_pDecorator->m_bHasSkin.load());
    ASSERT_EQ(Samples().size(), 41u);
    ASSERT_EQ(Skin().GetNumVertices(), 41u * 33u);
    float fMin = 0.0f;
    float fMax = 0.0f;
    RadialRange(fMin, fMax);
    EXPECT_NEAR(fMin, 3.0f, 1e-4f);
    EXPECT_NEAR(fMax, 3.0f, 1e-4f);
    // The radius is the parent's, measured before the inflation.
    EXPECT_NEAR(m_pDecorator->m_fRadius, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m_pDecorator->m_fSize, 40.0f);
    EXPECT_FLOAT_EQ(Samples().back().m_fPercent, 1.0f);
    EXPECT_GT(Skin().GetNumIndices(), 0u);
}

TEST_F(BranchDecorator, AScaleBelowOneActsAsOne)
{
    Build(1.0f, 0.5f);
    ASSERT_EQ(Skin().GetNumVertices(), m_pParent->m_cLod0.m_cGeometry.m_cSkin.GetNumVertices());
    for (unsigned int v = 0; v < Skin().GetNumVertices(); v += 37)
    {
        EXPECT_VEC3_NEAR(Skin().GetVertices()[v].m_vecPosition,
                         m_pParent->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[v].m_vecPosition, 1e-5f)
            << v;
    }
}

TEST_F(BranchDecorator, TheEndIsCutAtTheReach)
{
    // Halfway between samples 19 and 20.
    Build(0.4875f, 1.0f);
    ASSERT_EQ(Samples().size(), 21u);
    EXPECT_NEAR(m_pDecorator->m_fLength, 19.5f, 1e-3f);
    // The cut end is the decorator's end: percent 1 there, and its ring halfway up the band.
    EXPECT_FLOAT_EQ(Samples().back().m_fPercent, 1.0f);
    EXPECT_NEAR(Samples()[10].m_fPercent, 10.0f / 19.5f, 1e-5f);
    for (int k = 0; k < 33; ++k)
    {
        EXPECT_NEAR(Skin().GetVertices()[20 * 33 + k].m_vecPosition.z, 19.5f, 1e-3f) << k;
    }
}

TEST_F(BranchDecorator, CasesWithoutGeometry)
{
    // Position 0 takes the first ring and cuts the next at nothing: two samples at f = 0.
    Build(0.0f, 1.2f);
    EXPECT_FALSE(m_pDecorator->m_bHasSkin.load());
    EXPECT_FALSE(m_pDecorator->m_bValidPosition.load());

    // An extension parent with the style "None".
    Build(1.0f, 1.2f);
    ASSERT_TRUE(m_pDecorator->m_bHasSkin.load());
    m_pParent->m_bExtension.store(true);
    Set(*m_pDecorator, CBranchNode::REC_DECORATOR_EXTENSION_STYLE,
        static_cast<int>(CBranchNode::DECORATOR_NONE));
    Build(1.0f, 1.2f);
    EXPECT_FALSE(m_pDecorator->m_bHasSkin.load());

    // A lower LOD without geometry is marked dead and emptied.
    CBranchNode::SLod sLod;
    sLod.m_cGeometry.m_cSkin.SetNumVertices(5);
    m_pDecorator->ComputeAsDecorator(sLod, 1);
    EXPECT_TRUE(sLod.m_bDead);
    EXPECT_EQ(sLod.m_cGeometry.m_cSkin.GetNumVertices(), 0u);
}

TEST_F(BranchDecorator, AParentWithoutASpineIsReported)
{
    CCageNode& cCage = *m_cTree.AddNode(std::make_unique<CCageNode>(), nullptr, nullptr);
    CBranchNode& cOrphan = AddBranch(&cCage);
    Set(cOrphan, CBranchNode::REC_DECORATOR_ENABLED, true);
    ClearReports();
    cOrphan.ComputeAsDecorator(cOrphan.m_cLod0, 0);
    EXPECT_EQ(Count(CBranchNode::MSG_DECORATOR_NO_PARENT_SPINE), 1);
    EXPECT_FALSE(cOrphan.m_bHasSkin.load());
}

TEST_F(BranchDecorator, ShortSpotSpinesLeaveTheLaterRingsOnTheMainSpine)
{
    // A split parent whose two spot spines hold only three samples each, shifted one unit along X.
    CBranchNode::SLod& sLod = m_pParent->m_cLod0;
    sLod.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    for (std::vector<CSpineVertex>& vSpot : *sLod.m_pExtensionSpines)
    {
        vSpot.assign(sLod.m_cGeometry.m_vSamples.begin(), sLod.m_cGeometry.m_vSamples.begin() + 3);
        for (CSpineVertex& sSample : vSpot)
        {
            sSample.m_vPosition.x += 1.0f;
        }
    }
    m_pParent->m_nNumExtensionSpots = 2;
    Build(1.0f, 2.0f);
    ASSERT_EQ(Samples().size(), 41u);
    // Rings 0-2 grow from the shifted spot centres, the rest from the main spine.
    const OrlVec3& p1 = Skin().GetVertices()[33 * 1].m_vecPosition;
    EXPECT_NEAR(p1.x, 1.0f + (2.0f - 1.0f) * 2.0f, 1e-4f);
    const OrlVec3& p10 = Skin().GetVertices()[33 * 10].m_vecPosition;
    EXPECT_NEAR(p10.x, 4.0f, 1e-4f);
}

// A welded parent on a cylinder grandparent: its blend skin covers its first three rings.
class BranchDecoratorWelded : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pGrandparent = &MakeParent<dvtest::CCylinderParent>(true);
        m_pParent = &AddBranch(m_pGrandparent);
        Defaults(*m_pParent);
        CBranchNode::SGeometry& sGeometry = m_pParent->m_cLod0.m_cGeometry;
        sGeometry.m_vSamples = m_pGrandparent->m_cLod0.m_cGeometry.m_vSamples;
        sGeometry.m_cSkin = m_pGrandparent->m_cLod0.m_cGeometry.m_cSkin;
        for (std::size_t i = 0; i < sGeometry.m_vSamples.size(); ++i)
        {
            sGeometry.m_vSamples[i].m_nBranchVertexStart = static_cast<std::int32_t>(33 * i);
            sGeometry.m_vSamples[i].m_nBranchVertexCount = 33;
        }
        sGeometry.m_cBlendSkin.SetNumVertices(99);
        for (unsigned int v = 0; v < 99; ++v)
        {
            sGeometry.m_cBlendSkin.GetVertices()[v] = sGeometry.m_cSkin.GetVertices()[v];
            sGeometry.m_cBlendSkin.GetExtras()[v] = sGeometry.m_cSkin.GetExtras()[v];
            // Texture coordinates a whole tile off, which the projection brings back.
            sGeometry.m_cBlendSkin.GetVertices()[v].m_fU += 3.0f;
        }
        m_pParent->m_fSize = 40.0f;
        m_pParent->m_bWelded = true;
        m_pDecorator = &AddBranch(m_pParent);
        Set(*m_pDecorator, CBranchNode::REC_DECORATOR_ENABLED, true);
        OrlBezierSpline* pScale =
            m_cGenerator.GetProfileCurveForDerivedProperty(CBranchNode::REC_DECORATOR_SCALE);
        ASSERT_NE(pScale, nullptr);
        pScale->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }

    static float Radius(const OrlVec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

    CBranchNode* m_pGrandparent = nullptr;
    CBranchNode* m_pParent = nullptr;
    CBranchNode* m_pDecorator = nullptr;
};

TEST_F(BranchDecoratorWelded, TheReachCoversTheBlendSkinAndTheFirstRingReturnsToTheGrandparent)
{
    // A reach inside the first band still takes every ring of the blend skin, uncut.
    Set(*m_pDecorator, CBranchNode::REC_DECORATOR_POSITION, 0.0125f);
    Set(*m_pDecorator, CBranchNode::REC_DECORATOR_SCALE, 1.5f);
    m_pDecorator->ComputeAsDecorator(m_pDecorator->m_cLod0, 0);
    const CBranchNode::SGeometry& sGeometry = m_pDecorator->m_cLod0.m_cGeometry;
    ASSERT_EQ(sGeometry.m_vSamples.size(), 3u);
    EXPECT_FLOAT_EQ(m_pDecorator->m_fLength, 2.0f);
    ASSERT_EQ(sGeometry.m_cBlendSkin.GetNumVertices(), 99u);
    ASSERT_EQ(sGeometry.m_cSkin.GetNumVertices(), 99u);
    for (unsigned int k = 0; k < 32; ++k)
    {
        SCOPED_TRACE(k);
        // The first ring is cast back onto the grandparent's surface; the others stay inflated.
        EXPECT_NEAR(Radius(sGeometry.m_cSkin.GetVertices()[k].m_vecPosition), 2.0f, 0.02f);
        EXPECT_NEAR(Radius(sGeometry.m_cSkin.GetVertices()[33 + k].m_vecPosition), 3.0f, 1e-4f);
        EXPECT_NEAR(Radius(sGeometry.m_cBlendSkin.GetVertices()[k].m_vecPosition), 2.0f, 0.02f);
        EXPECT_NEAR(Radius(sGeometry.m_cBlendSkin.GetVertices()[66 + k].m_vecPosition), 3.0f, 1e-4f);
        // The projected blend vertex takes the hit's U moved by whole tiles to within half a tile.
        const float u = sGeometry.m_cBlendSkin.GetVertices()[k].m_fU;
        EXPECT_LE(std::fabs(u - (3.0f + static_cast<float>(k) / 32.0f)), 0.5f);
    }
}
} // namespace
