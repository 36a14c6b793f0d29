// The frond's frame pass: sampling a spine at a percent, the rows between the boundaries, the stretch's
// failures and their messages, the section variances, the mesh level, the flip and the width of the rows.
#include "generators/card/CFrondNode.h"

#include "assets/SMeshInfo.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-5f;

class FrondGuides : public CFrondFixture
{
protected:
    // The rows' percents along the parent.
    static std::vector<float> ParentPercents(const CFrondNode& cFrond)
    {
        std::vector<float> vPercents;
        for (const F::SSuperVertex& cRow : cFrond.m_vSuperVertices)
        {
            vPercents.push_back(cRow.m_fParentPercent);
        }
        return vPercents;
    }
};

// A spine of length 10 whose samples lie at 0, 8 and 10.
std::vector<CSpineVertex> Spine()
{
    std::vector<CSpineVertex> vSpine(3);
    const float afLengths[] = {0.0f, 8.0f, 10.0f};
    for (int i = 0; i < 3; ++i)
    {
        vSpine[i].m_fLength = afLengths[i];
        vSpine[i].m_fPercent = afLengths[i] / 10.0f;
        vSpine[i].m_vPosition = OrlVec3(0.0f, 0.0f, afLengths[i]);
    }
    return vSpine;
}

TEST(FrondLerpSpine, SamplesExtrapolatesAndLeavesWhatItCannotPlace)
{
    const std::vector<CSpineVertex> vSpine = Spine();
    CSpineVertex cOut;
    // Past the end along the last segment: t = (0.5 × 10 + 2) / 2 = 3.5 of the segment from 8 to 10.
    LerpSpine(cOut, vSpine, 1.5f, Dravolith::OFF);
    EXPECT_NEAR(cOut.m_vPosition.z, 8.0f + 3.5f * 2.0f, c_fTolerance);
    EXPECT_NEAR(cOut.m_fLength, 15.0f, c_fTolerance);
    LerpSpine(cOut, vSpine, 0.9f, Dravolith::OFF);
    EXPECT_NEAR(cOut.m_vPosition.z, 9.0f, c_fTolerance);
    LerpSpine(cOut, vSpine, 1.0f, Dravolith::OFF);
    EXPECT_EQ(cOut.m_vPosition.z, 10.0f);
    // Below the first sample, and on a spine of one sample, out keeps what it held.
    cOut.m_vPosition = OrlVec3(7.0f, 7.0f, 7.0f);
    LerpSpine(cOut, vSpine, -0.5f, Dravolith::OFF);
    EXPECT_EQ(cOut.m_vPosition.x, 7.0f);
    LerpSpine(cOut, std::vector<CSpineVertex>(1), 0.5f, Dravolith::OFF);
    EXPECT_EQ(cOut.m_vPosition.x, 7.0f);
    // A segment of no length is passed over.
    std::vector<CSpineVertex> vStep = Spine();
    vStep.insert(vStep.begin() + 1, vStep[1]);
    LerpSpine(cOut, vStep, 0.9f, Dravolith::OFF);
    EXPECT_NEAR(cOut.m_vPosition.z, 9.0f, c_fTolerance);
}

TEST(FrondLerpSpine, KeepsTheColourFirstIndexAndFlagsOfItsTarget)
{
    const std::vector<CSpineVertex> vSpine = Spine();
    CSpineVertex cOut;
    cOut.m_uiColor = 0x11223344u;
    cOut.m_nFirstIndex = 9;
    cOut.m_bCollided = true;
    LerpSpineVertices(cOut, vSpine[0], vSpine[1], 0.5f, Dravolith::OFF);
    EXPECT_EQ(cOut.m_uiColor, 0x11223344u);
    EXPECT_EQ(cOut.m_nFirstIndex, 9);
    EXPECT_TRUE(cOut.m_bCollided);
    EXPECT_NEAR(cOut.m_vPosition.z, 4.0f, c_fTolerance);
}

TEST_F(FrondGuides, TheWholeStretchTakesOneRowPerParentSample)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_EQ(cFrond.m_vSuperVertices.size(), 5u);
    EXPECT_EQ(ParentPercents(cFrond), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // The first row is an interpolation (its colour the default), the others copies of the samples.
    EXPECT_EQ(cFrond.m_vSuperVertices[0].m_uiColor, 0xFF000000u);
    EXPECT_EQ(cFrond.m_vSuperVertices[3].m_uiColor, 0xFF000003u);
    // Percents run over the frond; every row has both ribs.
    EXPECT_EQ(cFrond.m_vSuperVertices.back().m_fPercent, 1.0f);
    for (const F::SSuperVertex& cRow : cFrond.m_vSuperVertices)
    {
        EXPECT_EQ(cRow.m_vRib0.size(), 50u);
        EXPECT_EQ(cRow.m_vRib1.size(), 50u);
    }
    // The widest row is the stretch's length (width 1, aspect 1).
    EXPECT_NEAR(cFrond.m_fMaxRibExtent, 4.0f, c_fTolerance);
    EXPECT_NEAR(cFrond.GetSize(), 4.0f * 4.0f, c_fTolerance);
}

// Where the end boundary falls decides the last row.
TEST_F(FrondGuides, TheEndBoundaryEndsWithARowAtItsPercent)
{
    struct SCase
    {
        float m_fEnd;
        std::vector<float> m_vPercents;
    };
    const SCase asCases[] = {{0.6f, {0.0f, 0.25f, 0.5f, 0.6f}},
                             // On a sample: that sample once, as the end of the segment before it.
                             {0.5f, {0.0f, 0.25f, 0.5f}}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fEnd);
        CFrondNode& cFrond = AddFrond(5);
        Set(cFrond, F::REC_BOUNDARY_END, sCase.m_fEnd);
        ASSERT_TRUE(Compute(cFrond));
        const std::vector<float> vPercents = ParentPercents(cFrond);
        ASSERT_EQ(vPercents.size(), sCase.m_vPercents.size());
        for (std::size_t i = 0; i < vPercents.size(); ++i)
        {
            EXPECT_NEAR(vPercents[i], sCase.m_vPercents[i], c_fTolerance);
        }
    }
}

TEST_F(FrondGuides, AStartBeyondTheLastSegmentLeavesOneRowAndFailsQuietly)
{
    CFrondNode& cFrond = AddFrond(5);
    for (CSpineVertex& cSample : m_pParent->m_vSpine)
    {
        cSample.m_fPercent *= 0.9f;
    }
    Set(cFrond, F::REC_BOUNDARY_START, 0.95f);
    EXPECT_FALSE(Compute(cFrond));
    EXPECT_TRUE(cFrond.m_vSuperVertices.empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(cFrond.m_bHasSkin.load());
}

// The parent's spine decides whether a frond can be laid along it, and the message says why not.
TEST_F(FrondGuides, AParentWithoutAUsableSpineReportsWhy)
{
    struct SCase
    {
        const char* m_szName;
        int m_nSamples;
        bool m_bNoSpine;
        int m_nMessage;
    };
    const SCase asCases[] = {
        {"no spine", 5, true, 57}, {"no samples", 0, false, 58}, {"one sample", 1, false, 59}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        ClearReports();
        CFrondNode& cFrond = AddFrond(static_cast<std::size_t>(sCase.m_nSamples));
        m_pParent->m_bNoSpine = sCase.m_bNoSpine;
        EXPECT_FALSE(Compute(cFrond));
        EXPECT_EQ(Reports(), (std::vector<int>{sCase.m_nMessage}));
    }
    // A level that has no spine falls back to the coarser ones.
    CFrondNode& cFrond = AddFrond(5);
    m_pParent->m_nLastLevel = 1;
    EXPECT_TRUE(cFrond.ComputeGuides(m_pParent, 3));
    EXPECT_EQ(m_pParent->m_vAskedLevels, (std::vector<int>{3, 2, 1}));
    ClearReports();
    EXPECT_FALSE(cFrond.ComputeGuides(m_pParent, -1));
    EXPECT_EQ(Reports(), (std::vector<int>{57}));
}

// Samples that all lie at one distance give a stretch of length 0: no row percent can be taken.
TEST_F(FrondGuides, AStretchOfNoLengthIsInvalidWithMessage59)
{
    CFrondNode& cFrond = AddFrond(5);
    for (CSpineVertex& cSample : m_pParent->m_vSpine)
    {
        cSample.m_fLength = 0.0f;
    }
    EXPECT_FALSE(Compute(cFrond));
    EXPECT_EQ(Reports(), (std::vector<int>{59}));
    EXPECT_TRUE(cFrond.m_vSuperVertices.empty());
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 0u);
}

// Two samples at the end boundary: the last row is the first of them, not a division by zero.
TEST_F(FrondGuides, CoincidentSamplesAtTheEndGiveAFiniteLastRow)
{
    CFrondNode& cFrond = AddFrond(4);
    std::vector<CSpineVertex>& vSpine = m_pParent->m_vSpine;
    const float afPercents[] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        vSpine[static_cast<std::size_t>(i)].m_fPercent = afPercents[i];
        vSpine[static_cast<std::size_t>(i)].m_fLength = 10.0f * afPercents[i];
        vSpine[static_cast<std::size_t>(i)].m_vPosition = OrlVec3(0.0f, 0.0f, 10.0f * afPercents[i]);
    }
    vSpine[2].m_vPosition.x = 1.0f;
    Set(cFrond, F::REC_BOUNDARY_END, 0.5f);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_EQ(cFrond.m_vSuperVertices.size(), 2u);
    const F::SSuperVertex& cLast = cFrond.m_vSuperVertices.back();
    EXPECT_EQ(cLast.m_vPosition.x, 0.0f);
    EXPECT_EQ(cLast.m_vPosition.z, 5.0f);
    EXPECT_TRUE(std::isfinite(cLast.m_fPercent));
}

TEST(FrondSections, FavorOutliersPullsEveryVarianceToTheEndOfItsSide)
{
    const float afAmounts[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    const float afOffsets[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<CFrondNode::SExtraSpine> vFavored;
    CFrondNode::DrawSections(vFavored, 6, 15000, afAmounts, afOffsets, 1.0f);
    std::vector<CFrondNode::SExtraSpine> vUniform;
    CFrondNode::DrawSections(vUniform, 6, 15000, afAmounts, afOffsets, 0.0f);
    ASSERT_EQ(vFavored.size(), 6u);
    bool bAnyInside = false;
    for (std::size_t i = 0; i < vFavored.size(); ++i)
    {
        const float afFavored[4] = {vFavored[i].m_fGravityVariance, vFavored[i].m_fFoldVariance,
                                    vFavored[i].m_fCurlVariance, vFavored[i].m_fRollVariance};
        const float afUniform[4] = {vUniform[i].m_fGravityVariance, vUniform[i].m_fFoldVariance,
                                    vUniform[i].m_fCurlVariance, vUniform[i].m_fRollVariance};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(std::fabs(afFavored[k]), afAmounts[k]);
            EXPECT_EQ(afFavored[k] > 0.0f, afUniform[k] > 0.0f);
            EXPECT_LE(std::fabs(afUniform[k]), afAmounts[k]);
            bAnyInside = bAnyInside || std::fabs(afUniform[k]) < afAmounts[k];
        }
        EXPECT_EQ(vFavored[i].m_fCurlOffset, 0.3f);
    }
    EXPECT_TRUE(bAnyInside);
}

// The level of a mesh by the index record and the resolution; missing levels and meshes without levels.
TEST(FrondMeshIndex, ChoosesALevelThatHasGeometry)
{
    SMeshInfo sThree;
    sThree.m_vLods.resize(3);
    for (SMeshInfo::SLod& sLevel : sThree.m_vLods)
    {
        sLevel.m_vVertices.resize(3);
    }
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 0, 1.0f, false, 1.0f), 0);
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 0, 0.0f, false, 1.0f), 2);
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 1, 0.0f, false, 1.0f), 2);
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 0, 0.0f, true, 1.0f), -2);
    sThree.m_vLods[2].m_vVertices.clear();
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 0, 0.0f, false, 1.0f), 1);
    sThree.m_vLods[1].m_vVertices.clear();
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sThree, 0, 0.0f, false, 1.0f), 0);

    SMeshInfo sFive;
    sFive.m_vLods.resize(5);
    for (SMeshInfo::SLod& sLevel : sFive.m_vLods)
    {
        sLevel.m_vVertices.resize(3);
    }
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sFive, 0, 1.0f, false, 1.0f), 0);
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sFive, 0, 0.0f, false, 1.0f), 4);
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sFive, 2, 0.5f, false, 1.0f), 4);
    sFive.m_vLods[4].m_vVertices.clear();
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sFive, 0, 0.0f, false, 1.0f), 3);
    // A huge index stays within the levels.
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sFive, 2147483647, 1.0f, false, 1.0f), 3);

    // A mesh without levels is no mesh: the three-level rule without geometry checks.
    SMeshInfo sEmpty;
    EXPECT_EQ(CFrondNode::ChooseMeshIndex(&sEmpty, 0, 0.0f, false, 1.0f), 2);
}

TEST(FrondMeshIndex, MissingWeightsCountZero)
{
    SMeshInfo::SLod sLevel;
    sLevel.m_vVertices.resize(4);
    sLevel.m_vLayers = {{0.5f, 0.25f}};
    EXPECT_EQ(CFrondNode::LayerWeight(sLevel, 0, 1), 0.25f);
    EXPECT_EQ(CFrondNode::LayerWeight(sLevel, 0, 3), 0.0f);
    EXPECT_EQ(CFrondNode::LayerWeight(sLevel, 1, 0), 0.0f);
    EXPECT_EQ(CFrondNode::LayerWeight(sLevel, -1, 0), 0.0f);
}

TEST_F(FrondGuides, TheFlipFollowsTheEditTheGeneratorAndThenTheParent)
{
    CFrondNode& cFrond = AddFrond(3);
    // The generator's false never flips.
    Set(cFrond, F::REC_MATERIAL_FLIP, false);
    EXPECT_FALSE(cFrond.IsFlipped());
    // With true, siblings of one parent flip alike.
    Set(cFrond, F::REC_MATERIAL_FLIP, true);
    CFrondNode& cSibling = AddNode(m_pParent);
    EXPECT_EQ(cFrond.IsFlipped(), cSibling.IsFlipped());
}

TEST_F(FrondGuides, UnificationNoneNeverTurnsTheRows)
{
    CFrondNode& cFrond = AddFrond(3);
    Set(cFrond, F::REC_UNIFICATION, 4);
    ASSERT_TRUE(Compute(cFrond));
    // The first rib's frame is the row's turned +90 degrees about X: it reaches out along the row's -Y
    // (the parent's identity frame), the second along +Y.
    const F::SSuperVertex& cRow = cFrond.m_vSuperVertices[1];
    EXPECT_LT((cRow.m_vRib1.back().m_vPosition - cRow.m_vPosition).y, 0.0f);
    EXPECT_GT((cRow.m_vRib0.back().m_vPosition - cRow.m_vPosition).y, 0.0f);
}
} // namespace
