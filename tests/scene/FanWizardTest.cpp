#include "scene/CFan.h"

#include "scene/SWindWizard.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The model as the wizard sees it: a list of generators with their answers, and a record of every
// request the fan makes of it.
struct SWizardModel
{
    std::vector<SWindWizardGenerator> m_vGenerators;
    OrlBox3 m_cExtents;
    float m_afLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLeafExtent = 0.0f;
    int m_nResets = 0;
    int m_nComputes = 0;
    int m_nUndoRecords = 0;
    std::vector<int> m_vLengthSets;
    std::map<int, bool> m_mapBranchWind;
    std::map<int, bool> m_mapFrondRibs;
    std::map<int, std::pair<int, bool>> m_mapLeafGroups;
    std::vector<int> m_vAtLevel;
    std::vector<int> m_vSelected;
};

SWizardModel& Model(const CTreeModel* pModel)
{
    return *reinterpret_cast<SWizardModel*>(const_cast<CTreeModel*>(pModel));
}

struct SDialogRun
{
    int m_nRuns = 0;
    bool m_bAccept = true;
    SWindWizardSetup m_sSetup;
    SWindWizardAnswers m_sAnswers;
    std::vector<std::pair<std::string, std::string>> m_vMessages;
};
SDialogRun g_sDialog;

CFan::SHost WizardHost()
{
    CFan::SHost sHost;
    sHost.m_pExtents = [](const CTreeModel* pModel) { return Model(pModel).m_cExtents; };
    sHost.m_pResetWindWeights = [](CTreeModel* pModel) { ++Model(pModel).m_nResets; };
    sHost.m_pWizardGenerators = [](CTreeModel* pModel, std::vector<SWindWizardGenerator>& vOut)
    { vOut = Model(pModel).m_vGenerators; };
    sHost.m_pRecordGeneratorUndo = [](CTreeModel* pModel, const char*)
    { Model(pModel).m_nUndoRecords += static_cast<int>(Model(pModel).m_vGenerators.size()); };
    sHost.m_pComputeToEnd = [](CTreeModel* pModel) { ++Model(pModel).m_nComputes; };
    sHost.m_pWindLengths = [](CTreeModel* pModel, int nSet, float afLengths[4])
    {
        Model(pModel).m_vLengthSets.push_back(nSet);
        for (int i = 0; i < 4; ++i)
            afLengths[i] = Model(pModel).m_afLengths[i];
    };
    sHost.m_pLargestLeafExtent = [](const CTreeModel* pModel) { return Model(pModel).m_fLeafExtent; };
    sHost.m_pSetBranchWind = [](CTreeModel* pModel, int i, bool bOn)
    { Model(pModel).m_mapBranchWind[i] = bOn; };
    sHost.m_pSetFrondRibWind = [](CTreeModel* pModel, int i, bool bOn)
    { Model(pModel).m_mapFrondRibs[i] = bOn; };
    sHost.m_pSetLeafWindGroup = [](CTreeModel* pModel, int i, int nGroup, bool bFlag) {
        Model(pModel).m_mapLeafGroups[i] = {nGroup, bFlag};
    };
    sHost.m_pGeneratorsAtWindLevel = [](CTreeModel* pModel, int, std::vector<int>& vOut)
    { vOut = Model(pModel).m_vAtLevel; };
    sHost.m_pSelectGenerators = [](CTreeModel* pModel, const std::vector<int>& v)
    { Model(pModel).m_vSelected = v; };
    return sHost;
}

SWindWizardGenerator Generator(const std::string& strName, bool bCapable, std::vector<int> vAncestors,
                               std::vector<int> vChildren)
{
    SWindWizardGenerator sGenerator;
    sGenerator.m_strName = strName;
    sGenerator.m_bCapableOfBranchWind = bCapable;
    sGenerator.m_vAncestors = std::move(vAncestors);
    sGenerator.m_vLinkedFrom = std::move(vChildren);
    sGenerator.m_bHasNodes = true;
    sGenerator.m_nLevel = static_cast<int>(sGenerator.m_vAncestors.size());
    return sGenerator;
}

SWindWizardGenerator Leaves(const std::string& strName, std::vector<int> vAncestors)
{
    SWindWizardGenerator sGenerator = Generator(strName, false, std::move(vAncestors), {});
    sGenerator.m_bRepresentsLeaves = true;
    sGenerator.m_bLeaf = true;
    return sGenerator;
}

class FanWizard : public testing::Test
{
protected:
    FanWizard()
    {
        CFan::SetHost(WizardHost());
        CFan::SWizardUi sUi;
        sUi.m_pRunDialog = [](const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers)
        {
            ++g_sDialog.m_nRuns;
            g_sDialog.m_sSetup = sSetup;
            sAnswers = g_sDialog.m_sAnswers;
            return g_sDialog.m_bAccept;
        };
        sUi.m_pInformation = [](const char* szTitle, const char* szText)
        { g_sDialog.m_vMessages.emplace_back(szTitle, szText); };
        CFan::SetWizardUi(sUi);
        g_sDialog = SDialogRun();
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        dvtest::SysApp().Clear();
    }
    ~FanWizard() override
    {
        m_pFan.reset();
        CFan::SetHost(CFan::SHost());
        CFan::SetWizardUi(CFan::SWizardUi());
    }

    void SetMode(int nMode) { m_pFan->GetProperty("Settings:Mode")->SetAsInt(nMode); }
    float Value(const char* szName) const
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(m_pFan->GetProperty(szName));
        EXPECT_NE(pCurve, nullptr) << szName;
        return pCurve != nullptr ? pCurve->m_fValue : 0.0f;
    }
    double Number(const char* szName) const { return m_pFan->GetProperty(szName)->GetAsDouble(); }
    // Every property's value and curve as text.
    std::vector<std::string> Snapshot() const
    {
        std::vector<OrlProperty*> vProperties;
        m_pFan->GetProperties(vProperties, false);
        std::vector<std::string> vValues;
        for (OrlProperty* pProperty : vProperties)
        {
            std::string strValue = pProperty->GetName() + "=" + pProperty->GetAsString();
            if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
            {
                strValue += " " + std::to_string(pCurve->m_fValue) + (pCurve->m_bEnabled ? " on" : " off");
                if (const OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
                {
                    for (const auto& sPoint : pProfile->GetControlPoints())
                        strValue +=
                            " " + std::to_string(sPoint.m_vecPos.x) + "," + std::to_string(sPoint.m_vecPos.y);
                }
            }
            vValues.push_back(strValue);
        }
        return vValues;
    }
    std::vector<std::string> GamesSnapshot() const
    {
        std::vector<std::string> vGames;
        for (const std::string& strValue : Snapshot())
        {
            if (strValue.compare(0, 4, "SDK ") == 0)
                vGames.push_back(strValue);
        }
        return vGames;
    }

    SWizardModel m_sModel;
    std::unique_ptr<CFan> m_pFan;
};

TEST(FanWizardPreselection, NamesChooseFruitOverFlowersOverStationary)
{
    struct SCase
    {
        std::string m_strName;
        int m_nChoice;
    };
    const SCase asCases[] = {
        {"Apple blossom", 1},
        {"wild CHERRY petals", 1},
        {"Petal ring", 2},
        {"Twig holder", 3},
        {"Leaves", 0},
        {"", 0},
        {"1234 -- 99", 0},
        {"Листья", 0},
        {"Blüten flower", 2},
        {"leaf_ACORN_cap", 1},
        {"thornbush", 3},
        {"Bare twigs with petals", 2},
        {std::string(100000, 'x') + "pear", 1},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(CFan::PreselectLeafRow(sCase.m_strName), sCase.m_nChoice) << sCase.m_strName.substr(0, 40);
}

TEST_F(FanWizard, TheDialogListsLeafGeneratorsWithTheirFirstChoices)
{
    dvtest::CInteractiveSysApp cApp;
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2, 3}),
                              Leaves("Apple blossom", {1, 0}), Leaves("Oak leaves", {1, 0})};
    for (int nMode : {0, 1, 2})
    {
        SetMode(nMode);
        g_sDialog.m_bAccept = false;
        m_pFan->DoWindWizard();
        ASSERT_EQ(g_sDialog.m_sSetup.m_vLeafRows.size(), 2u);
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[0].m_strName, "Apple blossom");
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[0].m_nChoice, 1);
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[1].m_nChoice, 0);
        EXPECT_EQ(g_sDialog.m_sSetup.m_bShowIndividualLeaves, nMode != 0) << nMode;
    }
}

TEST_F(FanWizard, CancelAndASuppressedInterfaceChangeNothing)
{
    SetMode(2);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {})};
    const std::vector<std::string> vBefore = Snapshot();
    // The shared test services suppress the interface, as the command line does.
    m_pFan->DoWindWizard();
    EXPECT_EQ(g_sDialog.m_nRuns, 0);
    {
        dvtest::CInteractiveSysApp cApp;
        g_sDialog.m_bAccept = false;
        m_pFan->DoWindWizard();
        EXPECT_EQ(g_sDialog.m_nRuns, 1);
        EXPECT_TRUE(cApp.UndoCalls().empty());
    }
    EXPECT_EQ(Snapshot(), vBefore);
    EXPECT_EQ(m_sModel.m_nUndoRecords, 0);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
    EXPECT_EQ(m_sModel.m_nComputes, 0);
}

TEST_F(FanWizard, TheEngineModeExplainsInstead)
{
    dvtest::CInteractiveSysApp cApp;
    SetMode(3);
    m_pFan->DoWindWizard();
    EXPECT_EQ(g_sDialog.m_nRuns, 0);
    ASSERT_EQ(g_sDialog.m_vMessages.size(), 1u);
    EXPECT_EQ(g_sDialog.m_vMessages[0].first, "Wind Wizard");
    const std::string& strText = g_sDialog.m_vMessages[0].second;
    EXPECT_EQ(strText.find("For vertex color wind, simply check the \"Wind:Apply\" property"), 0u);
    EXPECT_NE(
        strText.find("geometry.\n\nCustom vertex colors can be computed by enabling \"Compute Flags:Vertex "
                     "color\" on the 'Tree' generator"),
        std::string::npos);
}

TEST_F(FanWizard, AcceptedAnswersRecordUndoFirstThenSwitchWindOn)
{
    dvtest::CInteractiveSysApp cApp;
    SetMode(1);
    m_pFan->GetProperty("Settings:Enabled")->SetAsBool(false);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {})};
    g_sDialog.m_sAnswers.m_nTreeKind = 5;
    g_sDialog.m_sAnswers.m_nConditions = 5;
    m_pFan->DoWindWizard();
    EXPECT_EQ(m_sModel.m_nUndoRecords, 2);
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = cApp.UndoCalls();
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].m_pObject, m_pFan.get());
    EXPECT_EQ(vCalls[0].m_strLabel, "Wind wizard");
    EXPECT_TRUE(m_pFan->GetProperty("Settings:Enabled")->GetAsInt() != 0);
}

TEST_F(FanWizard, GamesGrassChangesNoGamesProperty)
{
    SetMode(1);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}),
                              Leaves("Leaves", {1, 0})};
    const std::vector<std::string> vBefore = GamesSnapshot();
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 5;
    sAnswers.m_vLeafChoices = {0};
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_EQ(GamesSnapshot(), vBefore);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
}

TEST_F(FanWizard, GamesLevelsScaleWithTheWindLengths)
{
    SetMode(1);
    m_sModel.m_afLengths[0] = 10.0f;
    m_sModel.m_afLengths[1] = 20.0f;
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 0;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_NEAR(Value("SDK Branch Motion:Level 1:Bend"), 2.887f, 1e-3f);
    EXPECT_NEAR(Value("SDK Branch Motion:Level 1:Oscillation"), 5.774f, 1e-3f);
    EXPECT_NEAR(Number("SDK Branch Motion:Level 1:Stretch limit"), 5.774, 1e-3);
    EXPECT_NEAR(Value("SDK Branch Motion:Level 2:Bend"), 8.391f, 1e-3f);
    EXPECT_NEAR(Value("SDK Branch Motion:Level 2:Oscillation"), 16.782f, 1e-3f);
    EXPECT_NEAR(Number("SDK Branch Motion:Level 2:Stretch limit"), 16.782, 1e-3);
    EXPECT_EQ(m_sModel.m_vLengthSets, std::vector<int>{1});

    // A bush's level 2 takes the whole length.
    sAnswers.m_nTreeKind = 4;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Oscillation"), 20.0f);
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Bend"), 10.0f);
}

TEST_F(FanWizard, TheSameGamesPresetTwiceGivesTheSameValues)
{
    SetMode(1);
    m_sModel.m_afLengths[0] = 4.0f;
    m_sModel.m_afLengths[1] = 2.0f;
    m_sModel.m_fLeafExtent = 1.0f;
    for (int nKind : {3, 6})
    {
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = nKind;
        m_pFan->ApplyWizardAnswers(sAnswers);
        const std::vector<std::string> vFirst = GamesSnapshot();
        const float fPlanar = Value("SDK Ripple Motion:Planar");
        m_pFan->ApplyWizardAnswers(sAnswers);
        EXPECT_EQ(GamesSnapshot(), vFirst) << nKind;
        // The tail doubles the leaf step's amplitude: k = 0.8 * 0.75 + 0.2 = 0.8, times 0.2 E.
        EXPECT_FLOAT_EQ(fPlanar, 2.0f * 0.8f * 0.2f) << nKind;
    }
    // The fern keeps shared motion off and both branch levels on; the palm's level 2 follows E.
    EXPECT_FALSE(m_pFan->GetProperty("SDK Shared Motion:Enabled")->GetAsInt() != 0);
    EXPECT_TRUE(m_pFan->GetProperty("SDK Branch Motion:Level 2:Enabled")->GetAsInt() != 0);
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Oscillation"), 1.0f);
}

TEST(FanWizardRipple, LargeLeavesScaleTheRippleDown)
{
    struct SCase
    {
        float m_fExtent, m_fLength, m_fFactor;
    };
    const SCase asCases[] = {{0.0f, 10.0f, 1.0f},  {5.0f, 10.0f, 0.6f}, {10.0f, 10.0f, 0.2f},
                             {25.0f, 10.0f, 0.2f}, {5.0f, 0.0f, 1.0f},  {5.0f, -1.0f, 1.0f}};
    for (const SCase& sCase : asCases)
        EXPECT_FLOAT_EQ(CFan::LeafRippleFactor(sCase.m_fExtent, sCase.m_fLength), sCase.m_fFactor)
            << sCase.m_fExtent << " / " << sCase.m_fLength;
}

TEST_F(FanWizard, GamesWindWeightsFollowTheGraphAndTheFronds)
{
    SetMode(1);
    SWindWizardGenerator sFrond = Generator("Fronds", false, {1, 0}, {});
    sFrond.m_bFrond = true;
    sFrond.m_vLinkedTo = {1};
    // 0 tree, 1 trunk (level 1, fronds attached, no capable ancestor), 2 fronds.
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}), sFrond};
    struct SCase
    {
        int m_nKind;
        bool m_bIndividual;
        int m_nLevel;
        bool m_bTrunkOn, m_bRibsOn;
    };
    const SCase asCases[] = {{3, false, 1, false, true},
                             {3, true, 1, true, false},
                             {0, false, 1, false, false},
                             {0, false, 2, true, false}};
    for (const SCase& sCase : asCases)
    {
        m_sModel.m_vGenerators[1].m_nLevel = sCase.m_nLevel;
        m_sModel.m_mapBranchWind.clear();
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = sCase.m_nKind;
        sAnswers.m_bIndividualLeaves = sCase.m_bIndividual;
        m_pFan->SdkSetWindWeights(sAnswers);
        EXPECT_EQ(m_sModel.m_mapBranchWind.at(1), sCase.m_bTrunkOn) << sCase.m_nKind << sCase.m_bIndividual;
        EXPECT_EQ(m_sModel.m_mapFrondRibs.at(2), sCase.m_bRibsOn) << sCase.m_nKind << sCase.m_bIndividual;
        EXPECT_EQ(m_sModel.m_mapBranchWind.count(0), 0u);
    }
}

TEST_F(FanWizard, GamesLeafAnswersGiveGroupsAndStillStandingWeights)
{
    CSplineProperty cWeight("Wind:Weight", nullptr);
    cWeight.m_fValue = 1.0f;
    SWindWizardGenerator sStationary = Leaves("Holder", {1, 0});
    sStationary.m_pWindWeight = &cWeight;
    // Rows count leaf generators only: the branch between them takes no row.
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}),
                              Leaves("Petals", {0}),
                              Generator("B", true, {0}, {}),
                              Leaves("Fruit", {0}),
                              sStationary,
                              Leaves("Odd", {0})};
    SWindWizardAnswers sAnswers;
    sAnswers.m_vLeafChoices = {2, 1, 3, SWindWizardAnswers::c_nNoCombo};
    const float afLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_pFan->SdkHandleLeafGenerators(sAnswers, afLengths);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(1).first, 0);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(3).first, 3);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(4).first, 3);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.count(5), 0u);
    EXPECT_FLOAT_EQ(cWeight.m_fValue, 0.0f);
    // No leaves measured: the amplitude is 0.
    EXPECT_FLOAT_EQ(Value("SDK Ripple Motion:Planar"), 0.0f);
}

TEST_F(FanWizard, LegacyWindWeightsFollowTheGraphSizesAndGround)
{
    struct SCase
    {
        const char* m_szName;
        int m_nKind;
        bool m_bThick, m_bBelowGround, m_bGrandChildren;
        bool m_bOn;
    };
    // Generator 2 has generator 1 (capable) and the tree as ancestors; with m_bGrandChildren generator 3
    // (capable, below 2) is there too.
    const SCase asCases[] = {
        {"thick and above ground", 0, true, false, false, true},
        {"thin", 0, false, false, false, false},
        {"below ground", 0, true, true, false, false},
        {"below ground in a fern", 6, true, true, false, true},
    };
    for (const SCase& sCase : asCases)
    {
        SWindWizardGenerator sBranches = Generator("Branches", true, {1, 0}, {});
        sBranches.m_bThick = sCase.m_bThick;
        sBranches.m_bBelowGround = sCase.m_bBelowGround;
        m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}),
                                  sBranches};
        m_sModel.m_mapBranchWind.clear();
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = sCase.m_nKind;
        m_pFan->SetWindWeights(sAnswers);
        EXPECT_EQ(m_sModel.m_mapBranchWind.at(2), sCase.m_bOn) << sCase.m_szName;
        // Three generators: the trunk, without a capable ancestor, is off.
        EXPECT_FALSE(m_sModel.m_mapBranchWind.at(1)) << sCase.m_szName;
    }

    // Two generators: the branch generator's wind is switched on.
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {})};
    m_sModel.m_mapBranchWind.clear();
    m_pFan->SetWindWeights(SWindWizardAnswers());
    EXPECT_TRUE(m_sModel.m_mapBranchWind.at(1));
}

TEST_F(FanWizard, PalmAndFernWeightCurvesByCapableAncestors)
{
    CSplineProperty cFirst("Wind:Weight", nullptr);
    CSplineProperty cSecond("Wind:Weight", nullptr);
    SWindWizardGenerator sFirst = Generator("Fronds", true, {1, 0}, {});
    sFirst.m_pWindWeight = &cFirst;
    SWindWizardGenerator sSecond = Generator("Tips", true, {2, 1, 0}, {});
    sSecond.m_pWindWeight = &cSecond;
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}), sFirst,
                              sSecond};
    m_sModel.m_vGenerators[2].m_vLinkedFrom = {3};
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 3;
    m_pFan->SetWindWeights(sAnswers);
    ASSERT_NE(cFirst.GetProfileSpline(), nullptr);
    ASSERT_NE(cSecond.GetProfileSpline(), nullptr);
    const auto fnPoints = [](const OrlBezierSpline& cSpline)
    {
        std::vector<std::vector<float>> vPoints;
        for (const auto& sPoint : cSpline.GetControlPoints())
            vPoints.push_back(
                {sPoint.m_vecPos.x, sPoint.m_vecPos.y, sPoint.m_vecTangent.x, sPoint.m_vecTangent.y});
        return vPoints;
    };
    OrlBezierSpline cExp;
    cExp.SelectPreset(OrlBezierSpline::PRESET_EXP_GROWTH);
    OrlBezierSpline cLinear;
    cLinear.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    ASSERT_NE(fnPoints(cExp), fnPoints(cLinear));
    EXPECT_EQ(fnPoints(*cFirst.GetProfileSpline()), fnPoints(cExp));
    EXPECT_EQ(fnPoints(*cSecond.GetProfileSpline()), fnPoints(cLinear));
}

TEST_F(FanWizard, DoNothingKeepsEveryBranchWindSwitch)
{
    SetMode(2);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}),
                              Leaves("Leaves", {1, 0})};
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 0;
    sAnswers.m_nWeightsAndLevels = 1;
    sAnswers.m_vLeafChoices = {0};
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
    EXPECT_EQ(m_sModel.m_nResets, 0);
    // The leaf step still runs, and the recomputes run to their end.
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(2).first, 0);
    EXPECT_EQ(m_sModel.m_nComputes, 2);

    SetMode(1);
    m_sModel.m_mapLeafGroups.clear();
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
    EXPECT_EQ(m_sModel.m_nResets, 0);
    EXPECT_EQ(m_sModel.m_vLengthSets, std::vector<int>{0});
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(2).first, 0);
}

TEST_F(FanWizard, LegacyDistancesFollowTheHeight)
{
    SetMode(2);
    m_sModel.m_cExtents = OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 8.0f));
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 0;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_FLOAT_EQ(Value("Branch Motion:Level 1:Distance"), 0.55f / 8.0f);
    EXPECT_FLOAT_EQ(Value("Global Motion:Distance"), 0.25f * std::sqrt(8.0f));
    EXPECT_EQ(m_pFan->GetProperty("Presets:Style")->GetAsInt(), CFan::WIND_PRESET_BEST);

    sAnswers.m_nTreeKind = 2;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_FLOAT_EQ(Value("Branch Motion:Level 1:Distance"), 1.25f * (1.0f + 1.0f / 8.0f) / 2.0f);

    // An unset box: h = 0, so the ratio is 1 and the global distance 0.
    m_sModel.m_cExtents = OrlBox3();
    sAnswers.m_nTreeKind = 0;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_FLOAT_EQ(Value("Branch Motion:Level 1:Distance"), 0.55f);
    EXPECT_FLOAT_EQ(Value("Global Motion:Distance"), 0.0f);
}

TEST_F(FanWizard, LegacyLeafGroupsFromTheAnswers)
{
    SetMode(2);
    CSplineProperty cWeight("Wind:Weight", nullptr);
    cWeight.m_fValue = 1.0f;
    SWindWizardGenerator sLeaves = Leaves("Leaves", {1, 0});
    sLeaves.m_nValidNodes = 4;
    sLeaves.m_fLargestSideSum = 8.0f;
    SWindWizardGenerator sHolder = Leaves("Holder", {1, 0});
    sHolder.m_pWindWeight = &cWeight;
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}),
                              Generator("Trunk", true, {0}, {2, 3, 4, 5}),
                              sLeaves,
                              Leaves("Apples", {1, 0}),
                              Leaves("Flowers", {1, 0}),
                              sHolder};
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 0;
    sAnswers.m_nLeafDescription = 0;
    sAnswers.m_vLeafChoices = {0, 1, 2, 3};
    m_pFan->HandleLeafGenerators(sAnswers, CFan::WIZARD_PERFORMANCE_BEST);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(2).first, 0);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(3).first, 1);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(5).first, 1);
    EXPECT_FLOAT_EQ(cWeight.m_fValue, 0.0f);
    // Size 2, clusters of small leaves; fruit wins over flowers, so group 2 does not ripple.
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Ripple 1:Distance"), 0.15f * 2.0f * 0.5f);
    EXPECT_EQ(m_pFan->GetProperty("Leaf Motion:Ripple 2:Style")->GetAsInt(), 0);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Tumble 2:Frequency"), 1.0f);

    // Flowers without fruit: group 2 ripples with the leaf size.
    sAnswers.m_vLeafChoices = {0, 0, 2, 0};
    m_pFan->HandleLeafGenerators(sAnswers, CFan::WIZARD_PERFORMANCE_BEST);
    EXPECT_EQ(m_pFan->GetProperty("Leaf Motion:Ripple 2:Style")->GetAsInt(), 1);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Ripple 2:Distance"), 0.2f * 2.0f);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Tumble 2:Frequency"), 2.0f);
}

TEST_F(FanWizard, SelectAtLevelSelectsOrTells)
{
    m_pFan->SelectAtLevel(2);
    ASSERT_EQ(g_sDialog.m_vMessages.size(), 1u);
    EXPECT_EQ(g_sDialog.m_vMessages[0].first, "Wind level selction");
    EXPECT_EQ(g_sDialog.m_vMessages[0].second, "No generators currently use this wind level.");
    EXPECT_TRUE(m_sModel.m_vSelected.empty());

    m_sModel.m_vAtLevel = {3, 1};
    const int nSelectAll = dvtest::SysApp().SelectAllCalls();
    m_pFan->SelectAtLevel(2);
    EXPECT_EQ(m_sModel.m_vSelected, (std::vector<int>{3, 1}));
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), nSelectAll + 1);
}

TEST(FanWizardAlone, EveryModeAndKindRunsWithoutAModel)
{
    CFan cFan(nullptr);
    for (int nMode = 0; nMode < 4; ++nMode)
    {
        cFan.GetProperty("Settings:Mode")->SetAsInt(nMode);
        for (int nKind = -1; nKind <= 8; ++nKind)
        {
            SWindWizardAnswers sAnswers;
            sAnswers.m_nTreeKind = nKind;
            sAnswers.m_nLeafDescription = nKind;
            sAnswers.m_nConditions = nKind;
            sAnswers.m_bHasLeafRows = nKind % 2 == 0;
            cFan.ApplyWizardAnswers(sAnswers);
            EXPECT_TRUE(cFan.GetProperty("Settings:Enabled")->GetAsInt() != 0);
        }
    }
    cFan.SelectAtLevel(1);
}
} // namespace
