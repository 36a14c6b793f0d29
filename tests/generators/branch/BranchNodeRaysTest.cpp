// Rays at a branch's skin: the hinted search near a child's attachment with its fallback over the whole
// skin, rays from inside, sub-division skins, and the debug lookup of the nearest spine sample.

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeRecords.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// A branch 40 long whose LOD-0 skin is a cylinder of radius 2 with one band of 32 quads (192 indices) per
// unit of height.
class BranchRay : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pBranch = &MakeParent(true);
        std::vector<CSpineVertex>& vSamples = m_pBranch->m_cLod0.m_cGeometry.m_vSamples;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            vSamples[i].m_nFirstIndex = static_cast<std::int32_t>(192 * i);
        }
    }

    // A ray at height z from outside, toward the axis along -X.
    static OrlRay Inward(float z) { return OrlRay(OrlVec3(10.0f, 0.3f, z), OrlVec3(-1.0f, 0.0f, 0.0f)); }

    bool Cast(const OrlRay& cRay, CNode::SWeldHints* pHints, float fDistance, CSkinVertex& cVertex)
    {
        CSkinVertexExtra cExtra;
        int nIndex = 5;
        const bool bHit = m_pBranch->RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, fDistance, pHints, nIndex);
        EXPECT_EQ(nIndex, 0);
        return bHit;
    }

    CBranchNode* m_pBranch = nullptr;
};

// Hints near, above and below the hit, and hints outside the spine: every search finds the same point.
struct SHintCase
{
    const char* m_pName;
    bool m_bHints;
    unsigned int m_uiSample;
    float m_fPast;
    float m_fDistance;
};

const SHintCase c_aHintCases[] = {
    {"NoHints", false, 0, 0.0f, 100.0f},
    {"FirstSample", true, 0, 0.0f, 100.0f},
    {"AtTheHitBand", true, 12, 0.5f, 0.2f},
    // Walking back from sample 15 by three units of search distance starts at band 12.
    {"WalkBackCoversTheDistance", true, 15, 0.2f, 3.0f},
    // Starting above the hit finds nothing facing the ray there: the whole skin is searched again.
    {"StartAboveTheHitFallsBack", true, 30, 0.5f, 0.2f},
    {"SampleOutsideTheSpine", true, 400, 0.0f, 100.0f},
};

TEST_F(BranchRay, HintsStartTheSearchNearTheChildAndMissesFallBackToTheWholeSkin)
{
    for (const SHintCase& sCase : c_aHintCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CNode::SWeldHints sHints;
        sHints.m_uiSampleIndex = sCase.m_uiSample;
        sHints.m_fDistancePastSample = sCase.m_fPast;
        CSkinVertex cVertex;
        ASSERT_TRUE(Cast(Inward(12.5f), sCase.m_bHints ? &sHints : nullptr, sCase.m_fDistance, cVertex));
        EXPECT_NEAR(cVertex.m_vecPosition.z, 12.5f, 1e-4f);
        EXPECT_NEAR(cVertex.m_vecPosition.x, 1.97f, 0.04f);
    }
    CSkinVertex cVertex;
    EXPECT_FALSE(Cast(Inward(50.0f), nullptr, 100.0f, cVertex));
}

TEST_F(BranchRay, ReverseRaysHitTheSkinFromInside)
{
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    const OrlRay cOut(OrlVec3(0.0f, 0.3f, 7.5f), OrlVec3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_pBranch->RayIntersectsReverse(cOut, cVertex, cExtra));
    EXPECT_NEAR(cVertex.m_vecPosition.z, 7.5f, 1e-4f);
    // Leaving the branch from outside meets no back.
    const OrlRay cAway(OrlVec3(10.0f, 0.3f, 7.5f), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(m_pBranch->RayIntersectsReverse(cAway, cVertex, cExtra));
}

TEST_F(BranchRay, ManyChildrenCastAtOnce)
{
    std::vector<float> vHeights(64);
#pragma omp parallel for schedule(static) num_threads(8)
    for (int i = 0; i < 64; ++i)
    {
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        CNode::SWeldHints sHints;
        sHints.m_uiSampleIndex = static_cast<unsigned int>(i % 40);
        int nIndex = 0;
        const float z = 0.25f + 0.5f * static_cast<float>(i);
        const bool bHit =
            m_pBranch->RayIntersects(Inward(z), 0.0f, cVertex, cExtra, 0, 1.0f, &sHints, nIndex);
        vHeights[static_cast<std::size_t>(i)] = bHit ? cVertex.m_vecPosition.z : -1.0f;
    }
    for (int i = 0; i < 64; ++i)
    {
        const float z = 0.25f + 0.5f * static_cast<float>(i);
        EXPECT_NEAR(vHeights[static_cast<std::size_t>(i)], z, 1e-4f) << i;
    }
}

TEST_F(BranchRay, SubDivisionBranchesAnswerFromTheirSubDivisionSkin)
{
    m_pBranch->m_bSubDivision = true;
    m_pBranch->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    // One triangle facing +X at x = 5, far outside the branch skin.
    CSkin& cSkin = m_pBranch->m_pSubDData->m_cSubDivSkin;
    cSkin.SetNumVertices(3);
    const OrlVec3 avecCorners[3] = {{5, -1, 0}, {5, 1, 0}, {5, 0, 30}};
    for (unsigned int v = 0; v < 3; ++v)
    {
        CSkinVertex::SetDefaultValues(&cSkin.GetVertices()[v]);
        cSkin.GetVertices()[v].m_vecPosition = avecCorners[v];
        cSkin.GetVertices()[v].m_vecNormal = OrlVec3(1, 0, 0);
    }
    cSkin.SetNumIndices(3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        cSkin.GetIndices()[i] = i;
    }
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    int nIndex = 7;
    ASSERT_TRUE(m_pBranch->RayIntersects(Inward(2.0f), 0.0f, cVertex, cExtra, 0, 100.0f, nullptr, nIndex));
    EXPECT_NEAR(cVertex.m_vecPosition.x, 5.0f, 1e-5f);
    // The index is left alone.
    EXPECT_EQ(nIndex, 7);
}

TEST_F(BranchRay, TheNearestUnsampledSpineSampleForDebugging)
{
    EXPECT_EQ(m_pBranch->GetIndexForDebug(OrlVec3(1, 2, 3)), 0);
    // Samples far out along X, except 2 and 5, one unit above and below the origin.
    m_pBranch->m_vSpine.assign(7, CSpineVertex());
    for (std::size_t i = 0; i < 7; ++i)
    {
        m_pBranch->m_vSpine[i].m_vPosition = OrlVec3(10.0f * static_cast<float>(i + 1), 0.0f, 0.0f);
    }
    m_pBranch->m_vSpine[2].m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    m_pBranch->m_vSpine[5].m_vPosition = OrlVec3(0.0f, 0.0f, -1.0f);
    // Equally far from samples 2 and 5: the first wins.
    EXPECT_EQ(m_pBranch->GetIndexForDebug(OrlVec3(0.0f, 0.0f, 0.0f)), 2);
    EXPECT_EQ(m_pBranch->GetIndexForDebug(OrlVec3(0.0f, 0.0f, -0.1f)), 5);
    EXPECT_EQ(m_pBranch->GetIndexForDebug(OrlVec3(100.0f, 0.0f, 0.0f)), 6);
}
} // namespace
