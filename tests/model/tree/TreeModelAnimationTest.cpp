/*
 * Checks what the tree model passes on when its statistics, a compute or a report run: the polygon
 * counts and extents of geometry forces, the height and strength that the wind state manager
 * receives, and the text of the generator report. The tests set the model up by hand through the
 * fixture, call a model method and read the public results. Where a height is checked, the wind
 * mode is set before that call and the height is read from the configuration of that mode.
 */
#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/WindStatsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CWindNode;
using dvtest::SysApp;

class StatsAndAnimationTest : public dvtest::WindStatsFixture
{
protected:
    // A Geometry force included in the model, with one level of four triangles spanning (0, 0, 0) to
    // (1, 2, 3) placed at x = 10.
    CForceObject* AddGeometryForce()
    {
        CForceObject* pForce = m_cModel.AddForceObject(std::make_unique<CForceObject>());
        pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
        pForce->GetIncludeInModelProperty()->SetAsBool(true);
        pForce->AddTransformProperties(true, true, true);
        pForce->SetTranslation(OrlVec3(10.0f, 0.0f, 0.0f));
        auto pMesh = std::make_unique<CSkin>();
        pMesh->SetNumVertices(2);
        pMesh->GetVertices()[1].m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        // Twelve indices make 12 / 3 = 4 triangles, the count the statistics test expects.
        pMesh->SetNumIndices(12);
        pForce->GetMeshLevels().push_back(std::move(pMesh));
        // The levels are set by hand: no build from a mesh asset replaces them.
        pForce->InvokeCalculate();
        pForce->SetMeshDisplayListStale(false);
        return pForce;
    }
};

TEST_F(StatsAndAnimationTest, StatisticsCountGeometryForcesAndHandTheTreeToTheWind)
{
    CForceObject* pForce = AddGeometryForce();
    // A second force that is neither given the geometry type nor included; the expected count of 4
    // shows that it adds nothing.
    m_cModel.AddForceObject(std::make_unique<CForceObject>());
    m_cModel.GetFan()->GetProperty("Settings:Strength")->SetAsDouble(0.5);
    m_cModel.m_cWindStateMgr.SetMode(0);
    pForce->Select(true);

    m_cModel.m_bStatsStale = true;
    m_cModel.UpdateStats();
    EXPECT_EQ(m_cModel.m_sStats.m_uiGeometryForcePolygons, 4u);
    EXPECT_EQ(m_cModel.m_sSelectedStats.m_uiGeometryForcePolygons, 4u);
    // The mesh corner (1, 2, 3) moved by 10 along x gives (11, 2, 3); its z of 3 is also the
    // height expected in the wind below.
    EXPECT_VEC3_NEAR(m_cModel.m_sStats.m_cExtents.m_vecMax, OrlVec3(11.0f, 2.0f, 3.0f), 1e-6f);
    EXPECT_FALSE(m_cModel.m_bStatsStale);
    EXPECT_FLOAT_EQ(m_cModel.m_cWindStateMgr.GetConfigLegacy().GlobalHeight, 3.0f);
    EXPECT_FLOAT_EQ(m_cModel.m_cWindStateMgr.GetStrength(), 0.5f);

    // Counted afresh, not added to the last count.
    pForce->Select(false);
    m_cModel.UpdateStats();
    EXPECT_EQ(m_cModel.m_sStats.m_uiGeometryForcePolygons, 4u);
    EXPECT_EQ(m_cModel.m_sSelectedStats.m_uiGeometryForcePolygons, 0u);
}

TEST_F(StatsAndAnimationTest, AnEmptyModelGivesTheWindTheDefaultHeight)
{
    m_cModel.m_cWindStateMgr.SetMode(Dravolith::CWindStateMgr::c_nModeVfx);
    // This test adds no force, and the height comes from the fan's default constant instead of
    // measured extents.
    m_cModel.UpdateStats();
    EXPECT_FLOAT_EQ(m_cModel.m_cWindStateMgr.GetConfigVfx().GlobalHeight, CFan::c_fDefaultHeight);
}

TEST_F(StatsAndAnimationTest, AFinishedComputeHandsTheWindItsSettings)
{
    m_cModel.m_cWindStateMgr.SetMode(Dravolith::CWindStateMgr::c_nModeVfx);
    m_cModel.GetFan()->GetProperty("Settings:Strength")->SetAsDouble(0.25);
    m_cModel.SetUseQuantumComputing(false);
    // UpdateStats is not called by the test: the strength of 0.25 has to arrive through Compute.
    m_cModel.Compute();
    EXPECT_FLOAT_EQ(m_cModel.m_cWindStateMgr.GetStrength(), 0.25f);
}

TEST_F(StatsAndAnimationTest, GeneratorReportListsEveryGenerator)
{
    CGenerator* pLeaves = AddGenerator("Leaves", CWindNode::SConfig());
    AddNode(pLeaves);
    AddNode(pLeaves)->Hide(true);
    // Runs after the hiding, so that the report can tell 2 nodes from 1 visible.
    pLeaves->UpdateVisibleNodes();
    // Drops messages logged during the setup, because the comparison below is against the whole
    // list.
    SysApp().Clear();
    m_cModel.PrintGeneratorReport();
    // The tree generator's node is the start node.
    const std::vector<std::string> vExpected = {"\nGenerators:\n", "\tTree,\t1 nodes (1 visible)\n",
                                                "\tLeaves,\t2 nodes (1 visible)\n"};
    EXPECT_EQ(SysApp().Messages(), vExpected);
}

} // namespace
