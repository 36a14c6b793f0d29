// The Bake style's steal: what the course and the cone around the axis take from the weld parent, the cut
// at the top plane with its marks and points, the same flags on any thread count, and no snap loop for an
// invalid stitch.
#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

namespace
{
using S = CStitchNode;

class StitchBake : public dvtest::CStitchFixture
{
protected:
    // A Bake stitch whose top plane is z = 1 and whose course runs from (0, 0, 1) down the axis with
    // radius 0.1.
    CStitchNode& Stitch()
    {
        CStitchNode& cStitch = AddStitch();
        cStitch.m_eStyle = S::STYLE_BAKE;
        PlaceAxis(cStitch, 1.0f);
        for (int i = 0; i < 3; ++i)
        {
            CConversionToolsNode::SSample sSample;
            sSample.m_vPos = OrlVec3(0.0f, 0.0f, 1.0f - 0.5f * static_cast<float>(i));
            sSample.m_vDir = OrlVec3(0.0f, 0.0f, -1.0f);
            sSample.m_cPlane = OrlPlane(sSample.m_vDir, sSample.m_vPos);
            sSample.m_fRadius = 0.1f;
            cStitch.m_vBakeCourse.push_back(sSample);
        }
        CConversionToolsNode::ComputeSamplesLengths(cStitch.m_vBakeCourse);
        return cStitch;
    }
    // 0: a corner near the course; 1: wholly beyond the top plane inside the cone; 2: beyond it outside
    // the cone; 3: across the top plane inside the cone; 4: below it, away from the course.
    void Surface()
    {
        m_pParent->MakeSkin({{0.05f, 0.0f, 0.5f},
                             {0.6f, 0.0f, 0.4f},
                             {0.6f, 0.3f, 0.6f},
                             {0.3f, 0.0f, 1.5f},
                             {0.6f, 0.0f, 1.5f},
                             {0.3f, 0.3f, 1.6f},
                             {5.0f, 0.0f, 1.5f},
                             {5.5f, 0.0f, 1.5f},
                             {5.0f, 0.5f, 1.6f},
                             {0.5f, 0.0f, 0.8f},
                             {0.7f, 0.0f, 0.8f},
                             {0.6f, 0.2f, 1.2f},
                             {0.8f, 0.0f, 0.2f},
                             {0.9f, 0.0f, 0.2f},
                             {0.8f, 0.1f, 0.4f}},
                            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    }
    bool Removed(unsigned int uiTriangle) const
    {
        const unsigned int* p = m_pParent->m_cSkin.GetIndices() + 3 * uiTriangle;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

TEST_F(StitchBake, TheCourseAndTheConeTakeAndRemoveTheirTrianglesCutAtTheTopPlane)
{
    CStitchNode& cStitch = Stitch();
    Surface();
    cStitch.StealToBlend(cStitch.m_sLod0, 0, m_pParent);
    EXPECT_TRUE(Removed(0));
    EXPECT_TRUE(Removed(1));
    EXPECT_FALSE(Removed(2));
    EXPECT_TRUE(Removed(3));
    EXPECT_FALSE(Removed(4));
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    ASSERT_GT(cMain.GetNumIndices(), 6u);
    int nOnCut = 0;
    std::vector<bool> vUsed(cMain.GetNumVertices(), false);
    for (unsigned int i = 0; i < cMain.GetNumIndices(); ++i)
    {
        vUsed[cMain.GetIndices()[i]] = true;
    }
    for (unsigned int i = 0; i < cMain.GetNumVertices(); ++i)
    {
        const CSkinVertex& v = cMain.GetVertices()[i];
        if (!vUsed[i])
        {
            continue;
        }
        EXPECT_LE(v.m_vecPosition.z, 1.0f + 1e-6f);
        if (v.m_fLodValue < -1.5f)
        {
            ++nOnCut;
            EXPECT_NEAR(v.m_vecPosition.z, 1.0f, 1e-5f);
        }
    }
    EXPECT_EQ(nOnCut, 2);
    ASSERT_EQ(cStitch.m_sLod0.m_vChildCutPoints.size(), 2u);
    for (const OrlVec3& p : cStitch.m_sLod0.m_vChildCutPoints)
    {
        EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    }
}

TEST_F(StitchBake, CastsAfterTheStealMeetNoRemovedTriangle)
{
    CStitchNode& cStitch = Stitch();
    Surface();
    const std::vector<OrlRay> vRays = dvtest::StartCasterThroughTriangles(*m_pParent);
    cStitch.StealToBlend(cStitch.m_sLod0, 0, m_pParent);
    ASSERT_TRUE(Removed(0));
    EXPECT_EQ(dvtest::CastsMeetingRemovedTriangles(*m_pParent, vRays), 0);
    CRayCast::SHit sHit;
    ASSERT_TRUE(m_pParent->RayCast(vRays[2], sHit));
    EXPECT_EQ(sHit.m_nTriangle, 2);
}

TEST_F(StitchBake, TheClassificationIsTheSameOnOneAndSixteenThreads)
{
    const int nWas = omp_get_max_threads();
    std::vector<unsigned int> avIndices[2];
    std::vector<unsigned int> avParent[2];
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        omp_set_num_threads(nRun == 0 ? 1 : 16);
        CStitchNode& cStitch = Stitch();
        // Many copies of the five triangles, so that every thread has some.
        std::vector<OrlVec3> vPositions;
        std::vector<unsigned int> vIndices;
        Surface();
        const CSkin cOne = m_pParent->m_cSkin;
        for (int nCopy = 0; nCopy < 200; ++nCopy)
        {
            for (unsigned int i = 0; i < cOne.GetNumVertices(); ++i)
            {
                vPositions.push_back(cOne.GetVertices()[i].m_vecPosition +
                                     OrlVec3(0.0f, 0.0f, 0.001f * static_cast<float>(nCopy % 7)));
            }
            for (unsigned int i = 0; i < cOne.GetNumIndices(); ++i)
            {
                vIndices.push_back(cOne.GetIndices()[i] + 15u * static_cast<unsigned int>(nCopy));
            }
        }
        m_pParent->MakeSkin(vPositions, vIndices);
        cStitch.StealToBlend(cStitch.m_sLod0, 0, m_pParent);
        const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
        avIndices[nRun].assign(cMain.GetIndices(), cMain.GetIndices() + cMain.GetNumIndices());
        avParent[nRun].assign(m_pParent->m_cSkin.GetIndices(),
                              m_pParent->m_cSkin.GetIndices() + m_pParent->m_cSkin.GetNumIndices());
    }
    omp_set_num_threads(nWas);
    EXPECT_FALSE(avIndices[0].empty());
    EXPECT_EQ(avIndices[0], avIndices[1]);
    EXPECT_EQ(avParent[0], avParent[1]);
}

TEST_F(StitchBake, WithoutACourseOrStitchSkinsTheStitchIsInvalidAndKeepsItsSkin)
{
    CStitchNode& cStitch = Stitch();
    Surface();
    cStitch.m_vBakeCourse.clear();
    cStitch.StealToBlend(cStitch.m_sLod0, 0, m_pParent);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_FALSE(Removed(0));

    // A parent that cannot be stitched says so.
    CStitchNode& cOther = Stitch();
    Surface();
    m_pParent->m_bMesh = false;
    cOther.StealToBlend(cOther.m_sLod0, 0, m_pParent);
    EXPECT_FALSE(cOther.m_bValidPosition.load());
    EXPECT_TRUE(Reported(79));
}

TEST_F(StitchBake, AStitchWhoseLoopSearchFailsGivesTheChildNoSnapLoop)
{
    // A lower level whose steal takes nothing: the loop search fails and the level has no snap loop.
    CStitchNode& cStitch = Stitch();
    m_pParent->MakeSkin({{5.0f, 0.0f, 0.2f}, {5.5f, 0.0f, 0.2f}, {5.0f, 0.5f, 0.2f}}, {0, 1, 2});
    cStitch.PrepareForLods(2);
    S::SLod& sLod = *cStitch.GetLod(1);
    sLod.m_vSnapLoop.resize(5);
    cStitch.ComputeLodSkin(1, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(sLod.m_vSnapLoop.empty());
    std::vector<CSkinVertex> vLoop(3);
    cStitch.SnapGetLoop(1, vLoop);
    EXPECT_TRUE(vLoop.empty());
}
} // namespace
