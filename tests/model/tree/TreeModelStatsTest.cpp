#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"
#include "tests/support/model/WindStatsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>

namespace
{
using dvtest::CWindNode;

void ExpectCleared(const CTreeModel::SStats& sStats, const std::string& strWhat)
{
    SCOPED_TRACE(strWhat);
    for (int i = 0; i < CTreeModel::SStats::c_nNumStages; ++i)
    {
        EXPECT_EQ(sStats.m_auiPolygons[i], 0u) << "stage " << i;
        EXPECT_EQ(sStats.m_anPrimitive[i], 4) << "stage " << i;
    }
    EXPECT_EQ(sStats.m_uiProxies, 0u);
    EXPECT_EQ(sStats.m_uiGeometryForcePolygons, 0u);
    EXPECT_EQ(sStats.m_nTotalsPrimitive, 4);
    EXPECT_EQ(sStats.m_uiBones, 0u);
    EXPECT_EQ(sStats.m_uiCageQuads, 0u);
    EXPECT_EQ(sStats.m_cExtents.m_vecMin.x, FLT_MAX);
    EXPECT_EQ(sStats.m_cExtents.m_vecMin.z, FLT_MAX);
    EXPECT_EQ(sStats.m_cExtents.m_vecMax.y, -FLT_MAX);
    EXPECT_FALSE(sStats.m_cExtents.IsValid());
}

TEST(ModelStats, ANewRecordAndAClearedOneHoldNoCounts)
{
    CTreeModel::SStats sStats;
    ExpectCleared(sStats, "new");
    for (int i = 0; i < CTreeModel::SStats::c_nNumStages; ++i)
    {
        sStats.m_auiPolygons[i] = 10u + static_cast<unsigned int>(i);
        sStats.m_anPrimitive[i] = 7;
    }
    sStats.m_uiProxies = 3;
    sStats.m_uiGeometryForcePolygons = 4;
    sStats.m_nTotalsPrimitive = 7;
    sStats.m_uiBones = 5;
    sStats.m_uiCageQuads = 6;
    sStats.m_cExtents = OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    sStats.Clear();
    ExpectCleared(sStats, "cleared");

    // The empty box takes the first point it is extended by as both its corners.
    sStats.m_cExtents.ExpandAround(OrlVec3(-2.0f, 3.0f, 0.5f));
    EXPECT_EQ(sStats.m_cExtents.m_vecMin, OrlVec3(-2.0f, 3.0f, 0.5f));
    EXPECT_EQ(sStats.m_cExtents.m_vecMax, OrlVec3(-2.0f, 3.0f, 0.5f));
}

// Two batched generators with batch nodes (Leaves: 100 triangles on stage 3; Twigs: 40 quads on stage 5)
// and an unbatched one; the stats come from the batch nodes.
class StatsTest : public dvtest::WindStatsFixture
{
protected:
    void SetUp() override
    {
        WindStatsFixture::SetUp();
        m_pLeaves =
            AddBatched("Leaves", 3, 100, 4, OrlBox3(OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 2.0f)));
        m_pTwigs =
            AddBatched("Twigs", 5, 40, 7, OrlBox3(OrlVec3(0.0f, -3.0f, 0.0f), OrlVec3(0.5f, 0.5f, 5.0f)));
        m_pPlain = AddGenerator("Plain", CWindNode::SConfig());
        AddNode(m_pPlain);
    }

    CGenerator* AddBatched(const std::string& strName, int nStage, unsigned int uiPolygons,
                           unsigned int uiPrimitive, const OrlBox3& cBox)
    {
        CWindNode::SConfig sConfig;
        sConfig.m_strType = "Batch " + strName;
        sConfig.m_bBatched = true;
        sConfig.m_nStage = nStage;
        sConfig.m_uiPolygons = uiPolygons;
        sConfig.m_uiPrimitive = uiPrimitive;
        sConfig.m_cBox = cBox;
        CGenerator* pGenerator = AddGenerator(strName, sConfig);
        GiveBatchNode(pGenerator, sConfig);
        return pGenerator;
    }

    CGenerator* m_pLeaves = nullptr;
    CGenerator* m_pTwigs = nullptr;
    CGenerator* m_pPlain = nullptr;
};

TEST_F(StatsTest, AnEmptyModelCountsNothing)
{
    m_cModel.Clear(true, false);
    m_cModel.UpdateActiveGenerators();
    m_cModel.m_bStatsStale = true;
    m_cModel.UpdateStats();
    ExpectCleared(m_cModel.m_sStats, "model");
    ExpectCleared(m_cModel.m_sSelectedStats, "selection");
    EXPECT_FALSE(m_cModel.m_bStatsStale);
}

TEST_F(StatsTest, TheModelCountsEveryBatchAndTheSelectionOnlyTheSelectedGenerators)
{
    m_pTwigs->Select(true);
    m_cModel.m_bStatsStale = true;
    // Counting twice gives the same numbers: the records start afresh each time.
    m_cModel.UpdateStats();
    m_cModel.UpdateStats();

    const CTreeModel::SStats& sAll = m_cModel.m_sStats;
    const CTreeModel::SStats& sSelected = m_cModel.m_sSelectedStats;
    struct SCase
    {
        int nStage;
        unsigned int uiAll;
        int nAllPrimitive;
        unsigned int uiSelected;
        int nSelectedPrimitive;
    };
    const SCase asCases[] = {{3, 100, 4, 0, 4}, {5, 40, 7, 40, 7}, {0, 0, 4, 0, 4}, {21, 0, 4, 0, 4}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(sAll.m_auiPolygons[sCase.nStage], sCase.uiAll) << "stage " << sCase.nStage;
        EXPECT_EQ(sAll.m_anPrimitive[sCase.nStage], sCase.nAllPrimitive) << "stage " << sCase.nStage;
        EXPECT_EQ(sSelected.m_auiPolygons[sCase.nStage], sCase.uiSelected) << "stage " << sCase.nStage;
        EXPECT_EQ(sSelected.m_anPrimitive[sCase.nStage], sCase.nSelectedPrimitive)
            << "stage " << sCase.nStage;
    }
    EXPECT_VEC3_NEAR(sAll.m_cExtents.m_vecMin, OrlVec3(-1.0f, -3.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sAll.m_cExtents.m_vecMax, OrlVec3(1.0f, 1.0f, 5.0f), 0.0f);
    EXPECT_VEC3_NEAR(sSelected.m_cExtents.m_vecMin, OrlVec3(0.0f, -3.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sSelected.m_cExtents.m_vecMax, OrlVec3(0.5f, 0.5f, 5.0f), 0.0f);
    EXPECT_FALSE(m_cModel.m_bStatsStale);
}

TEST_F(StatsTest, HiddenAndUnlinkedBatchesAreNotCounted)
{
    m_pLeaves->Hide(true);
    m_cModel.UpdateStats();
    EXPECT_EQ(m_cModel.m_sStats.m_auiPolygons[3], 0u);
    EXPECT_EQ(m_cModel.m_sStats.m_auiPolygons[5], 40u);
    m_pLeaves->Hide(false);

    // A generator that nothing links to is not active for batching, even when the model lists it active.
    EXPECT_TRUE(m_pLeaves->IsActiveForBatching());
    m_cModel.m_vLinks.erase(std::remove_if(m_cModel.m_vLinks.begin(), m_cModel.m_vLinks.end(),
                                           [&](CLink* pLink)
                                           {
                                               if (pLink->GetTargetGenerator() != m_pLeaves)
                                               {
                                                   return false;
                                               }
                                               delete pLink;
                                               return true;
                                           }),
                            m_cModel.m_vLinks.end());
    EXPECT_FALSE(m_pLeaves->IsActiveForBatching());
    EXPECT_FALSE(m_pPlain->IsActiveForBatching());
}

TEST_F(StatsTest, NavigatingWithLowDetailLeavesTheStatisticsAlone)
{
    m_cModel.UpdateStats();
    m_cModel.m_sDegradation.m_bNavigating = true;
    m_cModel.m_sDegradation.m_bLowDetailNavigation = true;
    m_cModel.m_bStatsStale = true;
    m_pLeaves->Hide(true);
    m_cModel.UpdateStats();
    EXPECT_EQ(m_cModel.m_sStats.m_auiPolygons[3], 100u);
    EXPECT_TRUE(m_cModel.m_bStatsStale);

    // Navigating alone counts again.
    m_cModel.m_sDegradation.m_bLowDetailNavigation = false;
    m_cModel.UpdateStats();
    EXPECT_EQ(m_cModel.m_sStats.m_auiPolygons[3], 0u);
}

// The report counts the nodes' skins, so it is the same whether or not anything filled the render buffers
// (the command line's test export computes without drawing): a count left in the generator by the buffers
// does not enter it.
TEST_F(StatsTest, TheReportListsEveryGeneratorWithItsNodesAndTheirSkinsPolygons)
{
    m_cModel.Clear(true, false);
    EXPECT_EQ(m_cModel.GetGeneratorReportTest(), "");

    CGenerator* pLeaves = AddGenerator("Leaves", CWindNode::SConfig());
    CGenerator* pEmpty = AddGenerator("Empty", CWindNode::SConfig());
    for (int i = 0; i < 12; ++i)
    {
        auto pNode = std::make_unique<dvtest::CRenderNode>();
        pNode->MakeSquare(0.0f, 0.0f, 1.0f, 1.0f);
        // Every third square is also a quad: a skin's quads count where it has them.
        if (i % 3 == 0)
        {
            pNode->m_cSkin.CopyQuadIndices({0, 1, 2, 3}, true);
        }
        m_cTree.AddNode(std::move(pNode), pLeaves,
                        pLeaves->GetNodes().empty() ? nullptr : pLeaves->GetNodes().front());
    }
    AddNode(pEmpty);
    pLeaves->m_nPolygonCount = 48;
    EXPECT_EQ(m_cModel.GetGeneratorReportTest(),
              "Leaves: 12 nodes, 20 polygons\nEmpty: 1 nodes, 0 polygons\n");
    EXPECT_EQ(pLeaves->CountSkinPolygons(0), 20u);

    // A hidden generator shows nothing.
    pLeaves->Hide(true);
    EXPECT_EQ(pLeaves->CountSkinPolygons(0), 0u);
}

// --- Global lighting ------------------------------------------------------------------------------------

class LightingTest : public dvtest::WindStatsFixture
{
protected:
    CGenerator* Add(const std::string& strName, bool bSupports, bool bLeaf, bool bFrond, bool bStyle)
    {
        CWindNode::SConfig sConfig;
        sConfig.m_bGlobalLighting = bSupports;
        sConfig.m_bLeaf = bLeaf;
        sConfig.m_bFrond = bFrond;
        CGenerator* pGenerator = AddGenerator(strName, sConfig);
        AddNode(pGenerator);
        if (bStyle)
        {
            pGenerator->CreateProperty("Lighting:Style", ORL_INTEGER, true)->SetAsInt(2);
        }
        return pGenerator;
    }

    static int Marks(CGenerator* pGenerator)
    {
        return static_cast<CWindNode*>(pGenerator->GetNodes().front())->m_nFrameMarks;
    }
    static int Style(CGenerator* pGenerator)
    {
        OrlProperty* pStyle = pGenerator->GetProperty("Lighting:Style");
        return pStyle != nullptr ? pStyle->GetAsInt() : -1;
    }
    dvtest::CViewNoticesRecorder m_cNotices;
};

TEST_F(LightingTest, SettingsReachEveryGeneratorThatSupportsThem)
{
    CGenerator* pFirst = Add("First", true, false, false, false);
    CGenerator* pOther = Add("Other", false, false, false, false);
    CGenerator* pSecond = Add("Second", true, false, false, false);
    m_cModel.ClearNeedsCompute();
    const int nRedraws = m_cNotices.ActiveViewRedraws();

    float afValues[CTreeModel::SLightingData::c_nNumValues];
    for (int i = 0; i < CTreeModel::SLightingData::c_nNumValues; ++i)
    {
        afValues[i] = static_cast<float>(i);
    }
    CTreeModel::SLightingData sData;
    sData.FromValues(afValues);
    m_cModel.ComputeGlobalLighting(sData);

    float afStored[CTreeModel::SLightingData::c_nNumValues];
    m_cModel.GetGlobalLighting().ToValues(afStored);
    for (int i = 0; i < CTreeModel::SLightingData::c_nNumValues; ++i)
    {
        EXPECT_EQ(afStored[i], afValues[i]) << i;
    }
    EXPECT_EQ(m_cModel.GetGlobalLighting().m_nNormalStride, 12);
    EXPECT_EQ(m_cModel.GetGlobalLighting().m_nNormalMode, 13);
    EXPECT_EQ(Marks(pFirst), 1);
    EXPECT_EQ(Marks(pSecond), 1);
    EXPECT_EQ(Marks(pOther), 0);
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
}

TEST_F(LightingTest, WithoutGeneratorsThatUseThemTheSettingsAreStoredButNoComputeIsAsked)
{
    Add("Other", false, false, false, false);
    m_cModel.ClearNeedsCompute();
    const int nRedraws = m_cNotices.ActiveViewRedraws();
    CTreeModel::SLightingData sData;
    sData.m_fNormalScale = 3.0f;
    m_cModel.ComputeGlobalLighting(sData);
    EXPECT_EQ(m_cModel.GetGlobalLighting().m_fNormalScale, 3.0f);
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
}

TEST_F(LightingTest, TheLightButtonsSwitchLeavesOrFrondsToGlobalLighting)
{
    CGenerator* pLeaf = Add("Leaf", false, true, false, true);
    CGenerator* pFrond = Add("Frond", false, false, true, true);
    CGenerator* pBranch = Add("Branch", false, false, false, true);
    CGenerator* pBareLeaf = Add("Bare leaf", false, true, false, false);

    struct SCase
    {
        bool bLeaves;
        bool bFronds;
        int nLeafStyle;
        int nFrondStyle;
        bool bCompute;
    };
    const SCase asCases[] = {{false, false, 2, 2, false},
                             {true, false, 0, 2, true},
                             {false, true, 2, 0, true},
                             {true, true, 0, 0, true}};
    for (const SCase& sCase : asCases)
    {
        for (CGenerator* pGenerator : {pLeaf, pFrond, pBranch})
        {
            pGenerator->GetProperty("Lighting:Style")->SetAsInt(2);
        }
        m_cModel.ClearNeedsCompute();
        const int nLeafMarks = Marks(pLeaf);
        const int nRedraws = m_cNotices.ActiveViewRedraws();

        m_cModel.SetGeneratorsToGlobalLighting(sCase.bLeaves, sCase.bFronds);

        SCOPED_TRACE(std::to_string(sCase.bLeaves) + " " + std::to_string(sCase.bFronds));
        EXPECT_EQ(Style(pLeaf), sCase.nLeafStyle);
        EXPECT_EQ(Style(pFrond), sCase.nFrondStyle);
        EXPECT_EQ(Style(pBranch), 2);
        EXPECT_EQ(Style(pBareLeaf), -1);
        EXPECT_EQ(Marks(pLeaf) > nLeafMarks, sCase.nLeafStyle == 0);
        EXPECT_EQ(m_cModel.IsComputeNeeded(), sCase.bCompute);
        EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
    }
}
} // namespace
