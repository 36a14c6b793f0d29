#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ModelSettingsXml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// An element holding what the model writes, read back through the XML interface.
class ModelSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }
    void TearDown() override { SysApp().Clear(); }

    static void LoadFrom(CTreeModel& cModel, const std::string& strBody)
    {
        dvtest::LoadModelSettings(cModel, strBody);
    }
};
} // namespace

TEST_F(ModelSettingsTest, EverySettingComesBackInAnotherModel)
{
    CTreeModel cSource;
    STimelineData sData = cSource.GetTimelineData();
    sData.m_bGrowth = true;
    sData.m_fBranchRate = 0.25f;
    sData.m_uiEndFrame = 120;
    sData.m_uiCurrentFrame = 60;
    sData.m_fSeason = 0.5f;
    sData.m_nForceIterations = 4;
    sData.m_bWind = true;
    sData.m_strPlaybackFPS = "24";
    sData.m_asSeasonLabels = {{"Dry", 0.2f}, {"Wet", 0.8f}};
    cSource.m_sTimelineData = sData;
    cSource.SetCollisionQuality(2);
    cSource.m_fResolution = 0.333f;
    cSource.m_fClusterPlaneScale = 2.5f;
    cSource.m_bSphericalTests = true;
    cSource.m_mapAtlasAdjustments["bark"] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, true};

    OrlMasterXMLInterface cXml;
    cXml.NewData("Extra", "");
    cSource.Save(&cXml);

    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    std::vector<std::string> vNames;
    for (pugi::xml_node cChild : cDoc.child("Extra").children())
    {
        vNames.push_back(cChild.name());
    }
    ASSERT_GE(vNames.size(), 23u);
    EXPECT_EQ("m_sTimelineData.m_bGrowth", vNames.front());
    EXPECT_EQ("m_sTimelineData.m_strPlaybackFPS", vNames[12]);
    EXPECT_EQ("SeasonLabels", vNames[13]);
    EXPECT_EQ("AtlasAdjustments", vNames.back());

    CTreeModel cTarget;
    cXml.MoveToRootNode();
    cTarget.Load(&cXml);
    const STimelineData& sRead = cTarget.GetTimelineData();
    EXPECT_TRUE(sRead.m_bGrowth);
    EXPECT_FLOAT_EQ(0.25f, sRead.m_fBranchRate);
    EXPECT_EQ(120u, sRead.m_uiEndFrame);
    EXPECT_EQ(60u, sRead.m_uiCurrentFrame);
    EXPECT_EQ(4, sRead.m_nForceIterations);
    EXPECT_TRUE(sRead.m_bWind);
    EXPECT_EQ("24", sRead.m_strPlaybackFPS);
    ASSERT_EQ(2u, sRead.m_asSeasonLabels.size());
    EXPECT_EQ("Wet", sRead.m_asSeasonLabels[1].m_strName);
    EXPECT_FLOAT_EQ(0.8f, sRead.m_asSeasonLabels[1].m_fPosition);
    EXPECT_EQ(2, cTarget.GetCollisionQuality());
    EXPECT_FLOAT_EQ(0.333f, cTarget.m_fResolution);
    EXPECT_FLOAT_EQ(2.5f, cTarget.m_fClusterPlaneScale);
    EXPECT_TRUE(cTarget.m_bSphericalTests);
    ASSERT_EQ(1u, cTarget.m_mapAtlasAdjustments.count("bark"));
    const SAtlasTransform& sBark = cTarget.m_mapAtlasAdjustments["bark"];
    EXPECT_FLOAT_EQ(1.0f, sBark.m_fTranslateX);
    EXPECT_FLOAT_EQ(2.0f, sBark.m_fTranslateY);
    EXPECT_FLOAT_EQ(3.0f, sBark.m_fScaleX);
    EXPECT_FLOAT_EQ(4.0f, sBark.m_fScaleY);
    EXPECT_FLOAT_EQ(5.0f, sBark.m_fRotate);
    EXPECT_FALSE(sBark.m_bFlag) << "the document form does not carry the flag";
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(ModelSettingsTest, MissingElementsKeepTheCurrentValues)
{
    CTreeModel cModel;
    cModel.m_sTimelineData.m_strPlaybackFPS = "30";
    cModel.m_sTimelineData.m_uiEndFrame = 77;
    cModel.m_sTimelineData.m_bForces = true;
    cModel.m_mapAtlasAdjustments["leaf"] = {};
    const std::size_t uiLabels = cModel.GetTimelineData().m_asSeasonLabels.size();
    LoadFrom(cModel, "");
    EXPECT_EQ(77u, cModel.GetTimelineData().m_uiEndFrame);
    EXPECT_EQ(uiLabels, cModel.GetTimelineData().m_asSeasonLabels.size());
    // These three do not keep what the model had.
    EXPECT_EQ("", cModel.GetTimelineData().m_strPlaybackFPS);
    EXPECT_FALSE(cModel.GetTimelineData().m_bForces);
    EXPECT_TRUE(cModel.m_mapAtlasAdjustments.empty());
}

TEST_F(ModelSettingsTest, LabelsAndAdjustmentsFollowTheReadingRules)
{
    CTreeModel cModel;
    LoadFrom(cModel,
             "<m_sTimelineData.m_bForces>true</m_sTimelineData.m_bForces>"
             "<SeasonLabels><Label/><Other Name=\"x\"/><Label Name=\"B\" Position=\"0.5\"/></SeasonLabels>"
             "<AtlasAdjustments><Adjustment Name=\"a\" X=\"1\"/><Adjustment Name=\"\" X=\"9\"/>"
             "<Other Name=\"b\"/><Adjustment Name=\"a\" Y=\"2\"/></AtlasAdjustments>");
    EXPECT_FALSE(cModel.GetTimelineData().m_bForces);
    const auto& vLabels = cModel.GetTimelineData().m_asSeasonLabels;
    ASSERT_EQ(2u, vLabels.size());
    EXPECT_EQ("New", vLabels[0].m_strName);
    EXPECT_FLOAT_EQ(0.0f, vLabels[0].m_fPosition);
    EXPECT_EQ("B", vLabels[1].m_strName);
    ASSERT_EQ(1u, cModel.m_mapAtlasAdjustments.size());
    const SAtlasTransform& sAdjustment = cModel.m_mapAtlasAdjustments["a"];
    EXPECT_FLOAT_EQ(0.0f, sAdjustment.m_fTranslateX) << "the later entry replaces the earlier one";
    EXPECT_FLOAT_EQ(2.0f, sAdjustment.m_fTranslateY);
    EXPECT_FLOAT_EQ(1.0f, sAdjustment.m_fScaleX);

    LoadFrom(cModel, "<SeasonLabels/>");
    EXPECT_TRUE(cModel.GetTimelineData().m_asSeasonLabels.empty());
}

TEST_F(ModelSettingsTest, OutOfRangeChoicesAndFramesKeepTheirValuesWithAWarning)
{
    const struct
    {
        const char* szBody;
        const char* szSetting;
    } asCases[] = {
        {"<m_eCollisionQuality>4</m_eCollisionQuality>", "m_eCollisionQuality"},
        {"<m_eCollisionQuality>-1</m_eCollisionQuality>", "m_eCollisionQuality"},
        {"<m_eComputeStyle>2</m_eComputeStyle>", "m_eComputeStyle"},
        {"<m_sTimelineData.m_uiEndFrame>-5</m_sTimelineData.m_uiEndFrame>", "m_uiEndFrame"},
        {"<m_sTimelineData.m_uiCurrentFrame>-1</m_sTimelineData.m_uiCurrentFrame>", "m_uiCurrentFrame"},
        {"<m_sTimelineData.m_uiEndFrame>10</m_sTimelineData.m_uiEndFrame>"
         "<m_sTimelineData.m_uiCurrentFrame>11</m_sTimelineData.m_uiCurrentFrame>",
         "m_uiCurrentFrame"},
    };
    for (const auto& sCase : asCases)
    {
        SysApp().Clear();
        CTreeModel cModel;
        cModel.SetCollisionQuality(1);
        cModel.m_sTimelineData.m_uiCurrentFrame = 5;
        LoadFrom(cModel, sCase.szBody);
        EXPECT_EQ(1, cModel.GetCollisionQuality()) << sCase.szBody;
        EXPECT_EQ(0, cModel.GetComputeStyle()) << sCase.szBody;
        EXPECT_EQ(5u, cModel.GetTimelineData().m_uiCurrentFrame) << sCase.szBody;
        EXPECT_LE(cModel.GetTimelineData().m_uiCurrentFrame, cModel.GetTimelineData().m_uiEndFrame);
        const std::vector<std::string> vMessages = SysApp().Messages();
        ASSERT_EQ(1u, vMessages.size()) << sCase.szBody;
        EXPECT_EQ(0u, vMessages[0].find("<warning>")) << vMessages[0];
        EXPECT_NE(std::string::npos, vMessages[0].find(sCase.szSetting)) << vMessages[0];
    }
}

TEST_F(ModelSettingsTest, ForceIterationsAreHeldToTheTimelinesSpanWithAWarning)
{
    const struct
    {
        const char* szValue;
        int nExpected;
        bool bWarns;
    } asCases[] = {
        {"2000000000", 10000, true},
        {"10001", 10000, true},
        {"10000", 10000, false},
        {"20", 20, false},
        {"1", 1, false},
        {"0", 1, true},
        {"-7", 1, true},
    };
    for (const auto& sCase : asCases)
    {
        SysApp().Clear();
        CTreeModel cModel;
        LoadFrom(cModel, std::string("<m_sTimelineData.m_nForceIterations>") + sCase.szValue +
                             "</m_sTimelineData.m_nForceIterations>");
        EXPECT_EQ(sCase.nExpected, cModel.GetTimelineData().m_nForceIterations) << sCase.szValue;
        const std::vector<std::string> vMessages = SysApp().Messages();
        ASSERT_EQ(sCase.bWarns ? 1u : 0u, vMessages.size()) << sCase.szValue;
        if (sCase.bWarns)
        {
            EXPECT_EQ(0u, vMessages[0].find("<warning>")) << vMessages[0];
            EXPECT_NE(std::string::npos, vMessages[0].find("m_nForceIterations")) << vMessages[0];
        }
    }
}
