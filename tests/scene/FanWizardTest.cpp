/*
 * Drives the fan's wind wizard, from the opening of the dialog to the properties and generator
 * switches it leaves behind, against a fake tree model. The fan holds a pointer that is really an
 * SWizardModel; the host callbacks cast it back, answer from its fields and record the requests
 * there. The dialog is replaced by callbacks that read and fill the global g_sDialog. The fixture
 * installs both sets of callbacks before it builds a fan and takes them out after the fan is gone.
 * Mode 0 exercises the "VFX" properties, mode 1 the "SDK" ones, mode 2 the legacy ones, and mode 3
 * shows a message instead of the dialog.
 */
#include "scene/CFan.h"

#include "scene/SWindWizard.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/scene/FanDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The model as the wizard sees it: a list of generators with their answers, and a record of every
// request the fan makes of it.
struct SWizardModel
{
    // The position in this list is the generator's number: ancestors, links and the keys of the
    // maps below all refer to it.
    std::vector<SWindWizardGenerator> m_vGenerators;
    OrlBox3 m_cExtents;
    // Handed out unchanged for whichever length set is asked for; the set asked for is noted in
    // m_vLengthSets.
    float m_afLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLeafExtent = 0.0f;
    int m_nResets = 0;
    int m_nComputes = 0;
    // Grows by the number of generators at each request, so one request on a model of two
    // generators leaves 2 here.
    int m_nUndoRecords = 0;
    // Keeps each request in order, so comparing the whole list checks both the set and the number
    // of requests.
    std::vector<int> m_vLengthSets;
    // A missing key means the wizard never touched that generator, which is a different result
    // from a stored false; the tests use count and at to tell the two apart.
    std::map<int, bool> m_mapBranchWind;
    std::map<int, bool> m_mapFrondRibs;
    // Per leaf generator: the group it was put in and the flag that came with it.
    std::map<int, std::pair<int, bool>> m_mapLeafGroups;
    // Per frond generator: whether its parent makes geometry, whether the fronds are wide.
    std::map<int, std::pair<bool, bool>> m_mapFrondRipple;
    // The answer to a query by wind level; the level itself is ignored, so a test sets the list it
    // wants returned.
    std::vector<int> m_vAtLevel;
    std::vector<int> m_vSelected;
};

// Undoes the cast made in the fixture's constructor. No CTreeModel exists behind the pointer, so
// it may only be carried around and cast back here; reading it as a CTreeModel would be undefined.
// Dropping const is fine because the model is a non-const member of the fixture.
SWizardModel& Model(const CTreeModel* pModel)
{
    return *reinterpret_cast<SWizardModel*>(const_cast<CTreeModel*>(pModel));
}

// What the replaced dialog was given and what it gives back. A test fills m_bAccept and m_sAnswers
// before running the wizard and reads the other fields afterwards.
struct SDialogRun
{
    int m_nRuns = 0;
    // The dialog's return value: true stands for an accepted dialog, false for a cancelled one.
    bool m_bAccept = true;
    // A copy of the setup from the latest run, so a second run overwrites what the first one
    // showed.
    SWindWizardSetup m_sSetup;
    SWindWizardAnswers m_sAnswers;
    std::vector<std::pair<std::string, std::string>> m_vMessages;
};
// Global because the dialog callbacks capture nothing and have no other way to reach the running
// test. The fixture's constructor resets it, so runs and messages do not carry over between tests.
SDialogRun g_sDialog;

// Builds callbacks without any state of their own: each finds its model through the pointer the
// fan passes in, so one host serves any fan built on an SWizardModel.
CFan::SHost WizardHost()
{
    CFan::SHost sHost;
    sHost.m_pExtents = [](const CTreeModel* pModel) { return Model(pModel).m_cExtents; };
    sHost.m_pResetWindWeights = [](CTreeModel* pModel) { ++Model(pModel).m_nResets; };
    sHost.m_pWizardGenerators = [](CTreeModel* pModel, std::vector<SWindWizardGenerator>& vOut)
    { vOut = Model(pModel).m_vGenerators; };
    // Adds the generator count rather than 1, as if one undo record were made per generator.
    sHost.m_pRecordGeneratorUndo = [](CTreeModel* pModel, const char*)
    { Model(pModel).m_nUndoRecords += static_cast<int>(Model(pModel).m_vGenerators.size()); };
    sHost.m_pComputeToEnd = [](CTreeModel* pModel) { ++Model(pModel).m_nComputes; };
    sHost.m_pWindLengths = [](CTreeModel* pModel, int nSet, float afLengths[4])
    {
        // Noted before the answer is given, since the lengths returned are the same for each set.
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
    sHost.m_pSetFrondRippleWeight = [](CTreeModel* pModel, int i, bool bParentMakesGeometry, bool bWide) {
        Model(pModel).m_mapFrondRipple[i] = {bParentMakesGeometry, bWide};
    };
    // Replaces the output list as a whole, so an empty m_vAtLevel stands for a level that no
    // generator uses.
    sHost.m_pGeneratorsAtWindLevel = [](CTreeModel* pModel, int, std::vector<int>& vOut)
    { vOut = Model(pModel).m_vAtLevel; };
    sHost.m_pSelectGenerators = [](CTreeModel* pModel, const std::vector<int>& v)
    { Model(pModel).m_vSelected = v; };
    return sHost;
}

// Builds a generator from its place in the graph. Ancestors are listed nearest first, so {2, 1, 0}
// means parent 2, then 1, then the tree. The children go to m_vLinkedFrom only; a test that needs
// the link up to a parent sets m_vLinkedTo itself.
SWindWizardGenerator Generator(const std::string& strName, bool bCapable, std::vector<int> vAncestors,
                               std::vector<int> vChildren)
{
    SWindWizardGenerator sGenerator;
    sGenerator.m_strName = strName;
    sGenerator.m_bCapableOfBranchWind = bCapable;
    sGenerator.m_vAncestors = std::move(vAncestors);
    sGenerator.m_vLinkedFrom = std::move(vChildren);
    sGenerator.m_bHasNodes = true;
    // Counts the member, not the parameter, which was moved from above. The tree with no ancestors
    // gets level 0, the trunk under it 1, and a generator with ancestors {1, 0} gets 2.
    sGenerator.m_nLevel = static_cast<int>(sGenerator.m_vAncestors.size());
    return sGenerator;
}

// A generator that takes a row in the wizard's leaf list. It cannot carry branch wind and has no
// children.
SWindWizardGenerator Leaves(const std::string& strName, std::vector<int> vAncestors)
{
    SWindWizardGenerator sGenerator = Generator(strName, false, std::move(vAncestors), {});
    sGenerator.m_bRepresentsLeaves = true;
    sGenerator.m_bLeaf = true;
    return sGenerator;
}

// Holds one model and one fan on it. The host and the dialog callbacks are static in CFan, so they
// are shared by all fans and have to be put back when a test ends.
class FanWizard : public testing::Test
{
protected:
    FanWizard()
    {
        // Installed before the fan is built, so that any request the fan makes from its
        // constructor on reaches the fake model.
        CFan::SetHost(WizardHost());
        CFan::SWizardUi sUi;
        sUi.m_pRunDialog = [](const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers)
        {
            ++g_sDialog.m_nRuns;
            g_sDialog.m_sSetup = sSetup;
            // The prepared answers are handed over even when the dialog is cancelled, so a cancel
            // test also shows that the fan ignores them then.
            sAnswers = g_sDialog.m_sAnswers;
            return g_sDialog.m_bAccept;
        };
        sUi.m_pInformation = [](const char* szTitle, const char* szText)
        { g_sDialog.m_vMessages.emplace_back(szTitle, szText); };
        CFan::SetWizardUi(sUi);
        g_sDialog = SDialogRun();
        // Gives the fan the address of the fake model under a foreign type; Model() turns it back
        // in the callbacks.
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        // The test services are shared between tests, so what an earlier test recorded there has
        // to go.
        dvtest::SysApp().Clear();
    }
    ~FanWizard() override
    {
        // The fan goes first, while the host and the model it may still ask are in place. Only
        // then are the callbacks replaced by empty sets, which tests without this fixture then
        // find.
        m_pFan.reset();
        CFan::SetHost(CFan::SHost());
        CFan::SetWizardUi(CFan::SWizardUi());
    }

    // The modes used here are 0 for effects, 1 for games, 2 for legacy and 3 for the engine mode.
    void SetMode(int nMode) { m_pFan->GetProperty("Settings:Mode")->SetAsInt(nMode); }
    // Reads the curve's separate Value, not the heights of its profile. A wrong name or a property
    // of another type fails the test and yields 0 instead of crashing on a null pointer.
    float Value(const char* szName) const
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(m_pFan->GetProperty(szName));
        EXPECT_NE(pCurve, nullptr) << szName;
        return pCurve != nullptr ? pCurve->m_fValue : 0.0f;
    }
    // For plain numeric properties; curves are read with Value().
    double Number(const char* szName) const { return m_pFan->GetProperty(szName)->GetAsDouble(); }
    // Every property's value and curve as text.
    std::vector<std::string> Snapshot() const
    {
        // Collects pointers that the fan owns; they are turned into text at once, so the result
        // stays usable after the fan has changed or gone.
        std::vector<OrlProperty*> vProperties;
        m_pFan->GetProperties(vProperties, false);
        std::vector<std::string> vValues;
        for (OrlProperty* pProperty : vProperties)
        {
            std::string strValue = pProperty->GetName() + "=" + pProperty->GetAsString();
            if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
            {
                // std::to_string writes six decimals, so two snapshots can agree although a value
                // moved by less than about a millionth.
                strValue += " " + std::to_string(pCurve->m_fValue) + (pCurve->m_bEnabled ? " on" : " off");
                if (const OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
                {
                    // Positions of the control points are recorded, tangents are not: two profiles
                    // that differ only in their handles give the same text.
                    for (const auto& sPoint : pProfile->GetControlPoints())
                        strValue +=
                            " " + std::to_string(sPoint.m_vecPos.x) + "," + std::to_string(sPoint.m_vecPos.y);
                }
            }
            vValues.push_back(strValue);
        }
        return vValues;
    }
    // Narrows the snapshot to the properties whose name begins with "SDK ", so changes to general
    // settings such as the enabled switch do not disturb a comparison.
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

    // Declared before the fan, so that by the reverse order of destruction the model also outlives
    // it.
    SWizardModel m_sModel;
    std::unique_ptr<CFan> m_pFan;
};

// The choices are 0 for leaves, 1 for fruit, 2 for flowers and 3 for still objects. Matching
// ignores case and finds words inside longer ones, as "thornbush" and "leaf_ACORN_cap" show. When
// several kinds match, fruit beats flowers and flowers beat still objects: "Bare twigs with
// petals" gives 2.
TEST(FanWizardPreselection, NamesChooseFruitOverFlowersOverStationary)
{
    struct SCase
    {
        std::string m_strName;
        int m_nChoice;
    };
    // Besides the words, the rows cover an empty name, digits only, names with non-ASCII bytes and
    // a match after 100000 other characters; no match means 0.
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
    // The name is cut to 40 characters in the failure message, as one of them is very long.
    for (const SCase& sCase : asCases)
        EXPECT_EQ(CFan::PreselectLeafRow(sCase.m_strName), sCase.m_nChoice) << sCase.m_strName.substr(0, 40);
}

// The tree and the trunk get no row; the two leaf generators do, in model order, each with the
// first choice its name suggests.
TEST_F(FanWizard, TheDialogListsLeafGeneratorsWithTheirFirstChoices)
{
    // Lifts the suppression of the interface for this scope; without it the wizard returns before
    // the dialog runs.
    dvtest::CInteractiveSysApp cApp;
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2, 3}),
                              Leaves("Apple blossom", {1, 0}), Leaves("Oak leaves", {1, 0})};
    for (int nMode : {0, 1, 2})
    {
        SetMode(nMode);
        // Cancelling leaves the fan as it was, so each mode starts from the same state.
        g_sDialog.m_bAccept = false;
        m_pFan->DoWindWizard();
        // Has to stop the test on failure, because the rows are indexed next.
        ASSERT_EQ(g_sDialog.m_sSetup.m_vLeafRows.size(), 2u);
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[0].m_strName, "Apple blossom");
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[0].m_nChoice, 1);
        EXPECT_EQ(g_sDialog.m_sSetup.m_vLeafRows[1].m_nChoice, 0);
        // The question about individual leaves is offered in modes 1 and 2 but not in mode 0.
        EXPECT_EQ(g_sDialog.m_sSetup.m_bShowIndividualLeaves, nMode != 0) << nMode;
    }
}

// Runs the wizard twice, once with the interface suppressed and once cancelled, and compares the
// whole fan with its state before. In the first case the dialog must not even open.
TEST_F(FanWizard, CancelAndASuppressedInterfaceChangeNothing)
{
    SetMode(2);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {})};
    // Taken after the mode is set, as the mode is itself a property and would show up as a
    // difference.
    const std::vector<std::string> vBefore = Snapshot();
    // The shared test services suppress the interface, as the command line does.
    m_pFan->DoWindWizard();
    EXPECT_EQ(g_sDialog.m_nRuns, 0);
    {
        dvtest::CInteractiveSysApp cApp;
        g_sDialog.m_bAccept = false;
        m_pFan->DoWindWizard();
        EXPECT_EQ(g_sDialog.m_nRuns, 1);
        // A cancelled dialog must not leave an empty step in the undo history.
        EXPECT_TRUE(cApp.UndoCalls().empty());
    }
    EXPECT_EQ(Snapshot(), vBefore);
    EXPECT_EQ(m_sModel.m_nUndoRecords, 0);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
    EXPECT_EQ(m_sModel.m_nComputes, 0);
}

// In mode 3 the wizard has nothing to set, so it shows a single message under its own title and
// skips the dialog.
TEST_F(FanWizard, TheEngineModeExplainsInstead)
{
    dvtest::CInteractiveSysApp cApp;
    SetMode(3);
    m_pFan->DoWindWizard();
    EXPECT_EQ(g_sDialog.m_nRuns, 0);
    ASSERT_EQ(g_sDialog.m_vMessages.size(), 1u);
    EXPECT_EQ(g_sDialog.m_vMessages[0].first, "Wind Wizard");
    const std::string& strText = g_sDialog.m_vMessages[0].second;
    // Position 0 means that the text begins with these words, not merely that it contains them.
    EXPECT_EQ(strText.find("For vertex color wind, simply check the \"Wind:Apply\" property"), 0u);
    EXPECT_NE(
        strText.find("geometry.\n\nCustom vertex colors can be computed by enabling \"Compute Flags:Vertex "
                     "color\" on the 'Tree' generator"),
        std::string::npos);
}

// An accepted dialog makes one undo entry for the fan itself and one request for the generators,
// and ends with the wind switched on.
TEST_F(FanWizard, AcceptedAnswersRecordUndoFirstThenSwitchWindOn)
{
    dvtest::CInteractiveSysApp cApp;
    SetMode(1);
    // Switched off beforehand; otherwise the check at the end would also pass if the wizard never
    // touched the property.
    m_pFan->GetProperty("Settings:Enabled")->SetAsBool(false);
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {})};
    g_sDialog.m_sAnswers.m_nTreeKind = 5;
    g_sDialog.m_sAnswers.m_nConditions = 5;
    m_pFan->DoWindWizard();
    // One request on a model of two generators; a second request would make this 4.
    EXPECT_EQ(m_sModel.m_nUndoRecords, 2);
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = cApp.UndoCalls();
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].m_pObject, m_pFan.get());
    EXPECT_EQ(vCalls[0].m_strLabel, "Wind wizard");
    EXPECT_TRUE(m_pFan->GetProperty("Settings:Enabled")->GetAsInt() != 0);
}

// Grass, kind 5, has no games preset: no "SDK" property and no branch switch may change, even
// though the model has a branch and a row of leaves.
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

// Level 1 scales with the first wind length and level 2 with the second. For kind 0 the
// oscillation is 0.5774 times 10 on level 1 and 0.8391 times 20 on level 2; the bend is half of
// the oscillation and the stretch limit equals it.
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
    // Exactly one request, for set 1. With the answer that leaves the weights alone the wizard
    // asks for set 0 instead, as a later test expects.
    EXPECT_EQ(m_sModel.m_vLengthSets, std::vector<int>{1});

    // A bush's level 2 takes the whole length.
    sAnswers.m_nTreeKind = 4;
    m_pFan->ApplyWizardAnswers(sAnswers);
    // With length 20 the factor is 1 here instead of 0.8391, and the bend is again half the
    // oscillation.
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Oscillation"), 20.0f);
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Bend"), 10.0f);
}

// Kinds 3 and 6 end with steps that change values already written. The second run must start from
// freshly written values, or those steps would add up.
TEST_F(FanWizard, TheSameGamesPresetTwiceGivesTheSameValues)
{
    SetMode(1);
    m_sModel.m_afLengths[0] = 4.0f;
    m_sModel.m_afLengths[1] = 2.0f;
    m_sModel.m_fLeafExtent = 1.0f;
    // The fern comes last, so the checks after the loop read the state that kind 6 leaves.
    for (int nKind : {3, 6})
    {
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = nKind;
        m_pFan->ApplyWizardAnswers(sAnswers);
        const std::vector<std::string> vFirst = GamesSnapshot();
        const float fPlanar = Value("SDK Ripple Motion:Planar");
        m_pFan->ApplyWizardAnswers(sAnswers);
        // If the doubling were applied to the stored result, the planar ripple would go from 0.32
        // to 0.64 on the second run.
        EXPECT_EQ(GamesSnapshot(), vFirst) << nKind;
        // The tail doubles the leaf step's amplitude: k = 0.8 * 0.75 + 0.2 = 0.8, times 0.2 E.
        EXPECT_FLOAT_EQ(fPlanar, 2.0f * 0.8f * 0.2f) << nKind;
    }
    // The fern keeps shared motion off and both branch levels on; the palm's level 2 follows E.
    EXPECT_FALSE(m_pFan->GetProperty("SDK Shared Motion:Enabled")->GetAsInt() != 0);
    EXPECT_TRUE(m_pFan->GetProperty("SDK Branch Motion:Level 2:Enabled")->GetAsInt() != 0);
    EXPECT_FLOAT_EQ(Value("SDK Branch Motion:Level 2:Oscillation"), 1.0f);
}

// The factor falls in a straight line from 1 at extent 0 to 0.2 where the extent reaches the
// length, and stays there. Extent 5 on length 10 gives 0.2 + 0.8 * 0.5 = 0.6, and extent 25 still
// gives 0.2. A length of zero or less gives 1, which avoids a division by zero.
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

// Calls the weight step alone, without the rest of the preset. For a palm either the ribs of the
// fronds or the trunk that carries them gets the wind, depending on the answer about individual
// leaves. For kind 0 the ribs stay off and the trunk is switched on at level 2 but not at level 1.
TEST_F(FanWizard, GamesWindWeightsFollowTheGraphAndTheFronds)
{
    SetMode(1);
    SWindWizardGenerator sFrond = Generator("Fronds", false, {1, 0}, {});
    sFrond.m_bFrond = true;
    // Set by hand because the helper fills the links downwards only; this one names the trunk as
    // the parent of the fronds.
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
        // Replaces the level the helper counted from the ancestors, so the level can change while
        // the graph stays the same.
        m_sModel.m_vGenerators[1].m_nLevel = sCase.m_nLevel;
        m_sModel.m_mapBranchWind.clear();
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = sCase.m_nKind;
        sAnswers.m_bIndividualLeaves = sCase.m_bIndividual;
        m_pFan->SdkSetWindWeights(sAnswers);
        // The lookup with at throws when the wizard made no call for the trunk, so a missing
        // switch fails the test instead of reading as off.
        EXPECT_EQ(m_sModel.m_mapBranchWind.at(1), sCase.m_bTrunkOn) << sCase.m_nKind << sCase.m_bIndividual;
        EXPECT_EQ(m_sModel.m_mapFrondRibs.at(2), sCase.m_bRibsOn) << sCase.m_nKind << sCase.m_bIndividual;
        // The tree generator is skipped altogether, not switched off.
        EXPECT_EQ(m_sModel.m_mapBranchWind.count(0), 0u);
    }
}

// In games mode fruit and still objects go to group 3, while leaves and flowers stay in group 0.
// Still objects additionally get the wind weight 0.
TEST_F(FanWizard, GamesLeafAnswersGiveGroupsAndStillStandingWeights)
{
    // Lives on the test's stack; the generator only borrows the pointer.
    CSplineProperty cWeight("Wind:Weight", nullptr);
    // Starts at 1 so that the drop to 0 is visible.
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
    // One answer per leaf generator, in model order: 2 goes to generator 1, 1 to generator 3, 3 to
    // generator 4 and c_nNoCombo to generator 5. Counting the branch as a row would shift the last
    // three.
    sAnswers.m_vLeafChoices = {2, 1, 3, SWindWizardAnswers::c_nNoCombo};
    const float afLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_pFan->SdkHandleLeafGenerators(sAnswers, afLengths);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(1).first, 0);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(3).first, 3);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(4).first, 3);
    // A row without a choice makes no call, so the group the generator had is kept.
    EXPECT_EQ(m_sModel.m_mapLeafGroups.count(5), 0u);
    EXPECT_FLOAT_EQ(cWeight.m_fValue, 0.0f);
    // No leaves measured: the amplitude is 0.
    EXPECT_FLOAT_EQ(Value("SDK Ripple Motion:Planar"), 0.0f);
}

// A branch generator that has a capable ancestor gets wind when it is thick and above the ground;
// the fern drops the condition on the ground. A generator without such an ancestor stays off as
// long as the model has more than two generators.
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
        // Cleared for each case, so that at() cannot find an entry left by the previous one.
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
    // The trunk has no capable ancestor here either, but with just the tree and one branch
    // generator switching it off would leave the model without any branch wind.
    EXPECT_TRUE(m_sModel.m_mapBranchWind.at(1));
}

// The profile of a weight depends on how many ancestors can carry branch wind. "Fronds" has one,
// the trunk, and gets exponential growth; "Tips" has two, "Fronds" and the trunk, and gets linear
// growth. The tree is an ancestor of both but does not count, as it is not capable.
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
    // Links "Fronds" to its child "Tips" in the list itself, because the list holds a copy of
    // sFirst.
    m_sModel.m_vGenerators[2].m_vLinkedFrom = {3};
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 3;
    m_pFan->SetWindWeights(sAnswers);
    // The profiles are dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(cFirst.GetProfileSpline(), nullptr);
    ASSERT_NE(cSecond.GetProfileSpline(), nullptr);
    // Turns a profile into positions and tangents, since two presets may share their end points
    // and differ only in how the curve runs between them.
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
    // Checks the test itself: if both presets had the same points, the two comparisons below could
    // not tell them apart.
    ASSERT_NE(fnPoints(cExp), fnPoints(cLinear));
    EXPECT_EQ(fnPoints(*cFirst.GetProfileSpline()), fnPoints(cExp));
    EXPECT_EQ(fnPoints(*cSecond.GetProfileSpline()), fnPoints(cLinear));
}

// With m_nWeightsAndLevels at 1 the user keeps his own weights: no reset and no branch switch,
// while the rest of the preset is applied. Checked in legacy mode first and then in games mode on
// the same model.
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
    // Cleared so that the group found below comes from the games run.
    m_sModel.m_mapLeafGroups.clear();
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
    EXPECT_EQ(m_sModel.m_nResets, 0);
    // The list was not cleared between the two runs, so this also shows that the legacy run asked
    // for no lengths.
    EXPECT_EQ(m_sModel.m_vLengthSets, std::vector<int>{0});
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(2).first, 0);
}

// The height comes from the model's box, here 8. Kind 0 gives level 1 the distance 0.55 / 8 =
// 0.06875, and the global distance is 0.25 times the root of 8, about 0.707. Applying a kind anew
// replaces the earlier distance, so the three parts can share one fan.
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
    // Kind 2 takes the mean of 1 and 1/8, so the height has less effect: 1.25 * 0.5625 is about
    // 0.703.
    EXPECT_FLOAT_EQ(Value("Branch Motion:Level 1:Distance"), 1.25f * (1.0f + 1.0f / 8.0f) / 2.0f);

    // An unset box: h = 0, so the ratio is 1 and the global distance 0.
    m_sModel.m_cExtents = OrlBox3();
    sAnswers.m_nTreeKind = 0;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_FLOAT_EQ(Value("Branch Motion:Level 1:Distance"), 0.55f);
    EXPECT_FLOAT_EQ(Value("Global Motion:Distance"), 0.0f);
}

// In legacy mode leaves go to group 0, while fruit and still objects go to group 1. Group 1 in
// these calls is "Ripple 2" and "Tumble 2" among the properties, which count from 1.
TEST_F(FanWizard, LegacyLeafGroupsFromTheAnswers)
{
    SetMode(2);
    CSplineProperty cWeight("Wind:Weight", nullptr);
    cWeight.m_fValue = 1.0f;
    SWindWizardGenerator sLeaves = Leaves("Leaves", {1, 0});
    // The leaf size is the side sum divided by the number of valid nodes: 8 / 4 = 2.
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
    // The rows are leaves, fruit, flowers and still object, in the order of generators 2 to 5.
    sAnswers.m_vLeafChoices = {0, 1, 2, 3};
    m_pFan->HandleLeafGenerators(sAnswers, CFan::WIZARD_PERFORMANCE_BEST);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(2).first, 0);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(3).first, 1);
    EXPECT_EQ(m_sModel.m_mapLeafGroups.at(5).first, 1);
    EXPECT_FLOAT_EQ(cWeight.m_fValue, 0.0f);
    // Size 2, clusters of small leaves; fruit wins over flowers, so group 2 does not ripple.
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Ripple 1:Distance"), 0.15f * 2.0f * 0.5f);
    // Style 0 leaves the ripple of the second group off, although a row of flowers is present too.
    EXPECT_EQ(m_pFan->GetProperty("Leaf Motion:Ripple 2:Style")->GetAsInt(), 0);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Tumble 2:Frequency"), 1.0f);

    // Flowers without fruit: group 2 ripples with the leaf size.
    sAnswers.m_vLeafChoices = {0, 0, 2, 0};
    // Called on the same fan, so this also shows that the settings made for fruit are replaced:
    // the style goes from 0 to 1 and the frequency from 1 to 2.
    m_pFan->HandleLeafGenerators(sAnswers, CFan::WIZARD_PERFORMANCE_BEST);
    EXPECT_EQ(m_pFan->GetProperty("Leaf Motion:Ripple 2:Style")->GetAsInt(), 1);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Ripple 2:Distance"), 0.2f * 2.0f);
    EXPECT_FLOAT_EQ(Value("Leaf Motion:Tumble 2:Frequency"), 2.0f);
}

// An empty answer for the level brings a message and leaves the selection alone; otherwise the
// generators are selected in the order the model returned them.
TEST_F(FanWizard, SelectAtLevelSelectsOrTells)
{
    m_pFan->SelectAtLevel(2);
    ASSERT_EQ(g_sDialog.m_vMessages.size(), 1u);
    EXPECT_EQ(g_sDialog.m_vMessages[0].first, "Wind level selction");
    EXPECT_EQ(g_sDialog.m_vMessages[0].second, "No generators currently use this wind level.");
    EXPECT_TRUE(m_sModel.m_vSelected.empty());

    m_sModel.m_vAtLevel = {3, 1};
    // The counter belongs to the shared test services, so the difference is checked and not the
    // absolute number.
    const int nSelectAll = dvtest::SysApp().SelectAllCalls();
    m_pFan->SelectAtLevel(2);
    EXPECT_EQ(m_sModel.m_vSelected, (std::vector<int>{3, 1}));
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), nSelectAll + 1);
}

// Runs without the fixture, so there is no model and no fake host of its own. Each of the four
// modes is combined with answers from -1 to 8, beyond the known kinds 0 to 6 at both ends. Nothing
// may crash, and the wind is found switched on after each run.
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
            // True for even numbers while the list of choices stays empty, so the fan must cope
            // with rows that are announced but have no answers.
            sAnswers.m_bHasLeafRows = nKind % 2 == 0;
            cFan.ApplyWizardAnswers(sAnswers);
            EXPECT_TRUE(cFan.GetProperty("Settings:Enabled")->GetAsInt() != 0);
        }
    }
    cFan.SelectAtLevel(1);
}
} // namespace

namespace
{
// The effects mode: the seven presets and their steps on the generators.
class FanWizardVfx : public FanWizard
{
protected:
    // Runs after the base constructor, which has already built the fan.
    FanWizardVfx() { SetMode(0); }

    // The pointer belongs to the current fan; tests that build a new fan must fetch it again
    // afterwards.
    CSplineProperty* Curve(const std::string& strName) const
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(m_pFan->GetProperty(strName));
        EXPECT_NE(pCurve, nullptr) << strName;
        return pCurve;
    }
    double Real(const std::string& strName) const { return m_pFan->GetProperty(strName)->GetAsDouble(); }
    bool Flag(const std::string& strName) const { return m_pFan->GetProperty(strName)->GetAsInt() != 0; }
    // Level 0 names the shared motion and 1 to 4 the branch levels: Level(2, "Bend") gives "VFX
    // Branch Motion:Level 2:Bend".
    static std::string Level(int nLevel, const char* szName)
    {
        return nLevel == 0 ? std::string("VFX Branch Motion:Shared:") + szName
                           : "VFX Branch Motion:Level " + std::to_string(nLevel) + ":" + szName;
    }
    // The kind applied as the accepted wizard does it, weights left alone unless asked.
    void Apply(int nKind, int nLeafDescription = 0, int nWeights = 1)
    {
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = nKind;
        // With 1 the weights and levels are left alone; 0 lets the wizard reset and set them.
        sAnswers.m_nWeightsAndLevels = nWeights;
        sAnswers.m_nLeafDescription = nLeafDescription;
        m_pFan->ApplyWizardAnswers(sAnswers);
    }
    // On a new fan: column 0 the effects defaults alone (the games defaults that follow them in a new
    // fan share the response times), column k the kind k - 1.
    void ApplyColumn(int nColumn)
    {
        // A new fan for each column, because a preset leaves some properties alone and values of
        // an earlier kind would shine through.
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        SetMode(0);
        if (nColumn == 0)
            m_pFan->SetVfxDefaults();
        else
            Apply(nColumn - 1);
    }
    std::string VfxDump() const { return dvtest::FanEffectsDump(*m_pFan); }
};

// Whether the curve holds the control points of the preset.
bool SameShape(const OrlBezierSpline& cCurve, OrlBezierSpline::EPreset ePreset)
{
    // Builds the preset afresh and compares positions, tangents and handle lengths exactly. That
    // works without a tolerance because both sides are expected to come from the same preset code.
    OrlBezierSpline cPreset;
    cPreset.SelectPreset(ePreset);
    const auto& vA = cCurve.GetControlPoints();
    const auto& vB = cPreset.GetControlPoints();
    // Checked first, since the loop indexes both lists with the same counter.
    if (vA.size() != vB.size())
        return false;
    for (size_t i = 0; i < vA.size(); ++i)
    {
        if (vA[i].m_vecPos.x != vB[i].m_vecPos.x || vA[i].m_vecPos.y != vB[i].m_vecPos.y ||
            vA[i].m_vecTangent.x != vB[i].m_vecTangent.x || vA[i].m_vecTangent.y != vB[i].m_vecTangent.y ||
            vA[i].m_fLength != vB[i].m_fLength)
            return false;
    }
    return true;
}

// Heights "a / b" or "a / b at m / c" into the control points' (x, y).
std::vector<std::pair<float, float>> Heights(const std::string& strText)
{
    // Reads the heights at x = 0 and x = 1, and optionally a point between them. "0 / 1 at 0.5 /
    // 0.75" becomes (0, 0), (0.5, 0.75), (1, 1): the middle point is written last in the text but
    // stands second in the result.
    std::istringstream cIn(strText);
    float a = 0.0f, b = 0.0f, m = 0.0f, c = 0.0f;
    std::string strSlash, strAt;
    cIn >> a >> strSlash >> b;
    // For the short form the stream ends here, the extraction fails and the two end points are
    // returned.
    if (cIn >> strAt >> m >> strSlash >> c)
        return {{0.0f, a}, {m, c}, {1.0f, b}};
    return {{0.0f, a}, {1.0f, b}};
}

// The tuned heights of every branch and frond curve; columns: the defaults, then the seven kinds in the
// dialog's order. "LG" is the "Linear growth" profile; "T/F" the palm's trunk set (no fronds here).
struct SHeightRow
{
    const char* m_szName;
    // Column 0 holds the defaults and column k the kind k - 1, the same numbering as in
    // ApplyColumn.
    const char* m_aszColumns[8];
};
// Column 3, the ornamental tree, repeats the defaults in the branch rows. Columns 6 and 7, grass
// and fern, agree on most branch rows and differ on level 1 in the frequency and the turbulence.
const SHeightRow c_asHeights[] = {
    {"VFX Branch Motion:Shared:Bend",
     {"0 / 0.1147", "0 / 0.0751", "0 / 0.15", "0 / 0.1147", "0 / 0.269", "0 / 0.1721", "0 / 0.3544",
      "0 / 0.3544"}},
    {"VFX Branch Motion:Shared:Frequency",
     {"0 / 0.3281", "0 / 0.187", "0 / 0.187", "0 / 0.3281", "0 / 0.5926", "0 / 0.143", "0.25 / 1",
      "0.25 / 1"}},
    {"VFX Branch Motion:Shared:Turbulence",
     {"0 / 0.1942", "0 / 0.1942", "0 / 0.1237", "0 / 0.1942", "0 / 0.0663", "0 / 0.1589", "0 / 0.2609",
      "0 / 0.2609"}},
    {"VFX Branch Motion:Shared:Twist",
     {"0 / 0.7955", "0 / 0.2709", "0 / 0.2709", "0 / 0.7955", "0 / 0.2929", "0 / 0.3855", "0 / 1", "0 / 1"}},
    {"VFX Branch Motion:Level 1:Bend",
     {"0 / 0.1148", "0 / 0.0663", "0 / 0.0663", "0 / 0.1148", "T/F", "0 / 0.1279", "0 / 0.8393",
      "0 / 0.8393"}},
    {"VFX Branch Motion:Level 1:Frequency",
     {"0 / 0.3083", "0 / 0.1672", "0 / 0.2466", "0 / 0.3083", "T/F", "0.1306 / 0.2928", "0.3629 / 0.7965",
      "0.3629 / 0.8929"}},
    {"VFX Branch Motion:Level 1:Turbulence",
     {"0 / 0.1384", "0 / 0.0988", "0 / 0.1958", "0 / 0.1384", "T/F", "0 / 0.4074",
      "0.0088 / 0.5428 at 0.5321 / 0.3198", "0 / 0.5263"}},
    {"VFX Branch Motion:Level 1:Flexibility",
     {"0 / 0.2653", "0 / 0.2653", "0 / 0.2653", "0 / 0.2653", "T/F", "0 / 0", "1 / 1", "1 / 1"}},
    {"VFX Branch Motion:Level 2:Bend",
     {"0 / 0.3221", "0 / 0.203", "0 / 0.203", "0 / 0.3221", "T/F", "0 / 0.0882", "0.25 / 1", "0.25 / 1"}},
    {"VFX Branch Motion:Level 2:Frequency",
     {"0 / 0.2995", "0 / 0.273", "0 / 0.3612", "0 / 0.2995", "T/F", "0.1334 / 0.3989", "0.5 / 1", "0.5 / 1"}},
    {"VFX Branch Motion:Level 2:Turbulence",
     {"0.0529 / 0.4504", "0 / 0.2927", "0 / 0.2927", "0.0529 / 0.4504", "T/F",
      "0 / 0.4004 at 0.6661 / 0.2707", "0 / 1 at 0.5 / 0.75", "0 / 1 at 0.5 / 0.75"}},
    {"VFX Branch Motion:Level 2:Flexibility",
     {"0 / 0.3527", "0 / 0.3527", "0 / 0.3527", "0 / 0.3527", "T/F", "0 / 0", "1 / 1", "1 / 1"}},
    {"VFX Branch Motion:Level 3:Bend",
     {"0 / 0.2559", "0 / 0.2559", "0 / 0.2559", "0 / 0.2559", "T/F", "0.0534 / 0.422", "0.25 / 1",
      "0.25 / 1"}},
    {"VFX Branch Motion:Level 3:Frequency",
     {"0.2111 / 0.6426", "0.1147 / 0.4892", "0.1629 / 0.4323", "0.2111 / 0.6426", "T/F", "0.2636 / 0.59",
      "0.5 / 1", "0.5 / 1"}},
    {"VFX Branch Motion:Level 3:Turbulence",
     {"0 / 0.5996", "0 / 0.5996", "0 / 0.3042", "0 / 0.5996", "T/F", "0 / 0.738", "0 / 1 at 0.5 / 0.75",
      "0 / 1 at 0.5 / 0.75"}},
    {"VFX Branch Motion:Level 3:Flexibility",
     {"0 / 0.3703", "0 / 0.3703", "0 / 0.3703", "0 / 0.3703", "T/F", "0 / 0", "1 / 1", "1 / 1"}},
    {"VFX Branch Motion:Level 4:Bend",
     {"0 / 0.6615", "0 / 0.6615", "0 / 0.6615", "0 / 0.6615", "T/F", "0.0534 / 0.4614", "0.25 / 1",
      "0.25 / 1"}},
    {"VFX Branch Motion:Level 4:Frequency",
     {"0.2378 / 0.8147", "0.1852 / 0.8147", "0.1852 / 0.6089", "0.2378 / 0.8147", "T/F", "0.2816 / 0.6527",
      "0.5 / 1", "0.5 / 1"}},
    {"VFX Branch Motion:Level 4:Turbulence",
     {"0 / 0.5996", "0 / 0.5996", "0 / 0.5996", "0 / 0.5996", "T/F", "0 / 0.738", "0 / 1 at 0.5 / 0.75",
      "0 / 1 at 0.5 / 0.75"}},
    {"VFX Branch Motion:Level 4:Flexibility",
     {"0 / 0.3968", "0 / 0.3968", "0 / 0.3968", "0 / 0.3968", "T/F", "0 / 0", "1 / 1", "1 / 1"}},
    {"VFX Frond Motion:Group 1:Bend",
     {"LG", "LG", "LG", "LG", "0 / 0.7418", "LG", "0 / 0.0071", "0 / 0.2228"}},
    {"VFX Frond Motion:Group 1:Turbulence:Frequency",
     {"LG", "LG", "LG", "LG", "0.2204 / 0.6215", "LG", "0.2611 / 0.5798", "0.2028 / 0.6166"}},
    {"VFX Frond Motion:Group 1:Turbulence:Amount",
     {"LG", "LG", "LG", "LG", "0 / 0.5815", "LG", "0 / 0.2365", "0 / 0.1831"}},
};

// The trunk set is the same for the four levels, so the end of the name is enough to choose the
// heights. What is not bend, frequency or turbulence is taken as flexibility, so "T/F" may stand
// only in rows of these four curves.
const char* PalmTrunkHeights(const std::string& strName)
{
    if (strName.find(":Bend") != std::string::npos)
        return "0 / 0.4278";
    if (strName.find(":Frequency") != std::string::npos)
        return "0.1146 / 0.4582";
    if (strName.find(":Turbulence") != std::string::npos)
        return "0 / 0.5969";
    return "0 / 1.3366";
}

// Compares each curve of the table for the defaults and the seven kinds, 23 rows by 8 columns.
TEST_F(FanWizardVfx, EveryKindWritesItsCurveHeights)
{
    for (int nColumn = 0; nColumn < 8; ++nColumn)
    {
        ApplyColumn(nColumn);
        for (const SHeightRow& sRow : c_asHeights)
        {
            const std::string strCell = sRow.m_aszColumns[nColumn];
            SCOPED_TRACE(std::string(sRow.m_szName) + " column " + std::to_string(nColumn) + ": " + strCell);
            const CSplineProperty* pCurve = Curve(sRow.m_szName);
            ASSERT_NE(pCurve->GetProfileSpline(), nullptr);
            const auto& vPoints = pCurve->GetProfileSpline()->GetControlPoints();
            // Checked by shape alone and skipped before the test of the Value, because a frond
            // curve with this profile may have a Value of 0, 1 or 1.5 depending on the column.
            if (strCell == "LG")
            {
                EXPECT_TRUE(SameShape(*pCurve->GetProfileSpline(), OrlBezierSpline::PRESET_LINEAR_GROWTH));
                continue;
            }
            EXPECT_EQ(pCurve->m_fValue, 1.0f);
            const auto vExpected = Heights(strCell == "T/F" ? PalmTrunkHeights(sRow.m_szName) : strCell);
            // Has to stop the test on a mismatch, because the loop indexes both lists.
            ASSERT_EQ(vPoints.size(), vExpected.size());
            for (size_t i = 0; i < vPoints.size(); ++i)
            {
                EXPECT_FLOAT_EQ(vPoints[i].m_vecPos.x, vExpected[i].first);
                EXPECT_FLOAT_EQ(vPoints[i].m_vecPos.y, vExpected[i].second);
            }
        }
    }
}

// The numbers beside the curves: response times, start, independence, the Values of the frond
// curves and the disable switches. Chaos and the scalars are expected to be 1 in each column.
TEST_F(FanWizardVfx, EveryKindWritesItsScalars)
{
    struct SColumn
    {
        double m_dResponse, m_dStart;
        // Levels 1 to 4 in order, so level l is found at l - 1.
        double m_adIndependence[4];
        float m_afFrondValues[3];
        double m_dFrondIndependence, m_dRipple;
        // Grass and fern switch off the shared motion and levels 2 to 4; level 1 stays on because
        // it carries their motion alone.
        bool m_bDisabled;
    };
    // The defaults, then the kinds in the dialog's order (the palm without fronds: the trunk set).
    const SColumn asColumns[8] = {
        {11, 0, {2, 1.5, 3, 4}, {1, 1, 1.5f}, 2, 0, false}, {14, 0.4, {2, 2, 2.5, 3}, {0, 0, 0}, 0, 0, false},
        {14, 0.1, {2, 2, 2.5, 3}, {0, 0, 0}, 0, 0, false},  {11, 0, {2, 1.5, 3, 4}, {0, 0, 0}, 0, 0, false},
        {10, 0.05, {3, 3, 3, 3}, {1, 1, 1}, 1, 0, false},   {10, 0, {1.5, 2, 2.5, 4}, {0, 0, 0}, 0, 0, false},
        {10, 0.15, {0.5, 2, 3, 4}, {1, 1, 1}, 1, 1, true},  {10, 0.15, {0.5, 2, 3, 4}, {1, 1, 1}, 1, 0, true},
    };
    const char* const apszFrond[3] = {"VFX Frond Motion:Group 1:Bend",
                                      "VFX Frond Motion:Group 1:Turbulence:Frequency",
                                      "VFX Frond Motion:Group 1:Turbulence:Amount"};
    for (int nColumn = 0; nColumn < 8; ++nColumn)
    {
        SCOPED_TRACE(nColumn);
        ApplyColumn(nColumn);
        const SColumn& s = asColumns[nColumn];
        EXPECT_DOUBLE_EQ(Real("Settings:Strength response time"), s.m_dResponse);
        EXPECT_DOUBLE_EQ(Real("Settings:Direction response time"), s.m_dResponse);
        // Both sides are narrowed to float, since a value such as 0.4 differs between float and
        // double.
        EXPECT_FLOAT_EQ(static_cast<float>(Real(Level(0, "Start"))), static_cast<float>(s.m_dStart));
        for (int l = 1; l <= 4; ++l)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(Real(Level(l, "Independence"))),
                            static_cast<float>(s.m_adIndependence[l - 1]))
                << l;
            EXPECT_EQ(Flag(Level(l, "Disable")), s.m_bDisabled && l > 1) << l;
            EXPECT_DOUBLE_EQ(Real(Level(l, "Chaos")), 1.0) << l;
        }
        EXPECT_EQ(Flag(Level(0, "Disable")), s.m_bDisabled);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(Curve(apszFrond[c])->m_fValue, s.m_afFrondValues[c]) << c;
        EXPECT_DOUBLE_EQ(Real("VFX Frond Motion:Group 1:Turbulence:Independence"), s.m_dFrondIndependence);
        EXPECT_DOUBLE_EQ(Real("VFX Frond Motion:Group 1:Turbulence:Ripple"), s.m_dRipple);
        for (const char* szScalar :
             {"Frequency", "Bend", "Turbulence", "Flexibility", "Independence", "Chaos"})
            EXPECT_DOUBLE_EQ(Real(std::string("VFX Branch Motion:Scalars:") + szScalar), 1.0) << szScalar;
    }
}

// The committed dumps hold every effects property (handles included) after the defaults and after each
// kind; written anew with DV_UPDATE_REFERENCE=1.
TEST_F(FanWizardVfx, EveryKindMatchesItsDump)
{
    struct SCase
    {
        // Becomes part of the file name: "palm" is compared with fan_vfx_palm.txt in the test data
        // folder.
        const char* m_szFile;
        // The column of ApplyColumn; for the other cases the kind, its leaf description and the rows of one
        // leaf generator.
        int m_nColumn;
        int m_nKind;
        int m_nLeafDescription;
        std::vector<int> m_vLeafChoices;
    };
    // A column of -1 marks the cases that need a leaf generator and therefore cannot go through
    // ApplyColumn. "defaults" has to be run before the comparison after the loop, which uses its
    // dump.
    const SCase asCases[] = {
        {"defaults", 0, 0, 0, {}},
        {"shade_tree", 1, 0, 0, {}},
        {"tall_pine", 2, 0, 0, {}},
        {"ornamental", 3, 0, 0, {}},
        {"palm", 4, 0, 0, {}},
        {"bush", 5, 0, 0, {}},
        {"grass", 6, 0, 0, {}},
        {"fern", 7, 0, 0, {}},
        {"large_floppy_leaves", -1, 0, 1, {0}},
        {"pine_needles_with_fruit", -1, 0, 2, {1}},
        {"flowers", -1, 0, 0, {2}},
        {"palm_wide_fronds", -1, 3, 3, {0}},
    };
    // The mere presence of the variable counts, whatever its value, so it must be unset for a run
    // that compares.
    const bool bUpdate = std::getenv("DV_UPDATE_REFERENCE") != nullptr;
    std::string strDefaults;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szFile);
        // The column cases run on a model without generators, so what an earlier case put there
        // has to go.
        m_sModel.m_vGenerators.clear();
        if (sCase.m_nColumn >= 0)
        {
            ApplyColumn(sCase.m_nColumn);
        }
        else
        {
            m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Leaves("Leaves", {0})};
            m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
            SetMode(0);
            SWindWizardAnswers sAnswers;
            sAnswers.m_nTreeKind = sCase.m_nKind;
            sAnswers.m_nLeafDescription = sCase.m_nLeafDescription;
            sAnswers.m_vLeafChoices = sCase.m_vLeafChoices;
            m_pFan->ApplyWizardAnswers(sAnswers);
        }
        const std::string strDump = VfxDump();
        // Kept before the branch that writes the files, so the comparison after the loop also
        // works in an updating run.
        if (sCase.m_nColumn == 0)
            strDefaults = strDump;
        const std::string strPath = std::string(DV_SCENE_TEST_DATA) + "/fan_vfx_" + sCase.m_szFile + ".txt";
        if (bUpdate)
        {
            std::ofstream(strPath, std::ios::binary) << strDump;
            continue;
        }
        // Binary on both sides, so that line endings are compared as they are. A file that cannot
        // be opened leaves an empty text, and the comparison fails instead of passing unseen.
        std::ifstream cFile(strPath, std::ios::binary);
        std::ostringstream cText;
        cText << cFile.rdbuf();
        EXPECT_EQ(strDump, cText.str());
    }

    // The ornamental tree keeps the defaults' branch motion and differs in the frond group.
    m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
    SetMode(0);
    // Kind 2 is the case "ornamental" above, there addressed as column 3.
    Apply(2);
    const auto fnLines = &dvtest::DumpLines;
    const std::string strOrnamental = VfxDump();
    EXPECT_EQ(fnLines(strOrnamental, "VFX Branch Motion:"), fnLines(strDefaults, "VFX Branch Motion:"));
    // Without this, a prefix that matches no line would make the comparison above pass with two
    // empty lists.
    EXPECT_FALSE(fnLines(strOrnamental, "VFX Branch Motion:").empty());
    EXPECT_NE(fnLines(strOrnamental, "VFX Frond Motion:"), fnLines(strDefaults, "VFX Frond Motion:"));
}

// Pins a rule that is easy to break: a later tree preset switches the shared motion back on but
// does not touch the switches of levels 2 to 4, so these stay disabled after grass or fern.
TEST_F(FanWizardVfx, GrassOrFernThenAnotherKindKeepsTheUpperLevelsOff)
{
    for (int nFirst : {5, 6})
    {
        SCOPED_TRACE(nFirst);
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        SetMode(0);
        Apply(nFirst);
        Apply(0);
        EXPECT_FALSE(Flag(Level(0, "Disable")));
        EXPECT_FALSE(Flag(Level(1, "Disable")));
        for (int l = 2; l <= 4; ++l)
            EXPECT_TRUE(Flag(Level(l, "Disable"))) << l;
    }
}

// A palm gives the trunk set to its levels, except for the one level on which frond generators
// sit, which gets the frond set. The generator must be of type "Frond", have nodes and report a
// level from 1 to 4; a level of 0 or 7 changes nothing. The decision rests on the type text, since
// m_bFrond is left unset here.
TEST_F(FanWizardVfx, PalmLevelsFollowTheFrondsAndTheLeafDescription)
{
    struct SCase
    {
        const char* m_szName;
        const char* m_szType;
        int m_nWindLevel;
        bool m_bHasNodes;
        int m_nLeafDescription;
        // Which of levels 1-4 get the frond set.
        bool m_abFrond[4];
    };
    const SCase asCases[] = {
        {"fronds on level 2", "Frond", 2, true, 0, {false, true, false, false}},
        {"fronds on level 1", "Frond", 1, true, 3, {true, false, false, false}},
        {"fronds reporting level 0", "Frond", 0, true, 3, {false, false, false, false}},
        {"fronds above level 4", "Frond", 7, true, 0, {false, false, false, false}},
        {"fronds without nodes", "Frond", 3, false, 0, {false, false, false, false}},
        {"another kind on level 3", "Leaf", 3, true, 0, {false, false, false, false}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SWindWizardGenerator sFronds = Generator("Fronds", false, {1, 0}, {});
        sFronds.m_strType = sCase.m_szType;
        sFronds.m_nWindLevel = sCase.m_nWindLevel;
        sFronds.m_bHasNodes = sCase.m_bHasNodes;
        m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}),
                                  sFronds};
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        SetMode(0);
        // Chaos the preset leaves alone stays as it was.
        for (int l = 2; l <= 4; ++l)
            m_pFan->GetProperty(Level(l, "Chaos"))->SetAsDouble(0.5);
        // Kind 3 with the weights left alone, so the levels the generators report are those set
        // above.
        Apply(3, sCase.m_nLeafDescription);
        for (int l = 1; l <= 4; ++l)
        {
            const bool bFrond = sCase.m_abFrond[l - 1];
            const auto& vBend = Curve(Level(l, "Bend"))->GetProfileSpline()->GetControlPoints();
            // Index 1 is read next, so the profile must have both end points.
            ASSERT_EQ(vBend.size(), 2u);
            // The end height of the bend tells the two sets apart: 0.979 for the fronds and 0.4278
            // for the trunk.
            EXPECT_FLOAT_EQ(vBend[1].m_vecPos.y, bFrond ? 0.979f : 0.4278f) << l;
            EXPECT_DOUBLE_EQ(Real(Level(l, "Independence")), bFrond ? 3.5 : 3.0) << l;
            // Level 1 ends at 1 in each case. On levels 2 to 4 the leaf description 3 writes 0,
            // while another description keeps the 0.5 set before.
            const double dChaos = l == 1 ? 1.0 : (sCase.m_nLeafDescription == 3 ? 0.0 : 0.5);
            EXPECT_DOUBLE_EQ(Real(Level(l, "Chaos")), dChaos) << l;
        }
    }
}

// Writing the same preset again must not mark a curve as changed, or a repeated wizard run would
// cause needless recalculation.
TEST_F(FanWizardVfx, APresetTwiceMarksNoCurveChanged)
{
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Leaves("Oak leaves", {0})};
    for (int nKind = 0; nKind < 7; ++nKind)
    {
        SCOPED_TRACE(nKind);
        Apply(nKind);
        // Lies between the two runs so that a mark found afterwards belongs to the second one.
        m_pFan->InvokeCalculate();
        Apply(nKind);
        std::vector<OrlProperty*> vProperties;
        m_pFan->GetProperties(vProperties, false);
        for (OrlProperty* pProperty : vProperties)
        {
            if (pProperty->IsSplineProperty() && pProperty->GetName().compare(0, 4, "VFX ") == 0)
            {
                EXPECT_FALSE(pProperty->HasChanged()) << pProperty->GetName();
            }
        }
    }
}

// A branch generator with a capable ancestor needs to be thick and above the ground, and the fern
// waives the ground. One without such an ancestor gets wind for grass and fern alone, whatever its
// thickness.
TEST_F(FanWizardVfx, WindWeightsFollowTheGraphSizesGroundAndKind)
{
    struct SCase
    {
        const char* m_szName;
        int m_nKind;
        bool m_bCapableAncestor, m_bThick, m_bBelowGround;
        bool m_bOn;
    };
    const SCase asCases[] = {
        {"trunk of a shade tree", 0, false, true, false, false},
        {"trunk of grass", 5, false, false, true, true},
        {"trunk of a fern", 6, false, false, false, true},
        {"thick branches", 0, true, true, false, true},
        {"thin branches", 5, true, false, false, false},
        {"thick branches below ground", 4, true, true, true, false},
        {"thick branches below ground in a fern", 6, true, true, true, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CSplineProperty cWeight("Wind:Weight", nullptr);
        // A Value and a profile that the wizard would not write itself, so it can be seen
        // afterwards whether the weight was touched.
        cWeight.m_fValue = 0.25f;
        cWeight.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_EXP_GROWTH);
        // The capable ancestor is the trunk, generator 1; without it only the tree is left, which
        // is not capable.
        SWindWizardGenerator sBranches = Generator(
            "Branches", true, sCase.m_bCapableAncestor ? std::vector<int>{1, 0} : std::vector<int>{0}, {});
        sBranches.m_bThick = sCase.m_bThick;
        sBranches.m_bBelowGround = sCase.m_bBelowGround;
        sBranches.m_pWindWeight = &cWeight;
        m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), Generator("Trunk", true, {0}, {2}),
                                  sBranches};
        m_sModel.m_mapBranchWind.clear();
        m_sModel.m_nResets = 0;
        // The last argument is 0, so the weights are reset and set, unlike in the other effects
        // tests.
        Apply(sCase.m_nKind, 0, 0);
        EXPECT_EQ(m_sModel.m_nResets, 1);
        EXPECT_EQ(m_sModel.m_mapBranchWind.at(2), sCase.m_bOn);
        // The ramp comes with the wind; otherwise the weight stays as it was reset.
        EXPECT_FLOAT_EQ(cWeight.m_fValue, sCase.m_bOn ? 1.0f : 0.25f);
        EXPECT_EQ(SameShape(*cWeight.GetProfileSpline(), OrlBezierSpline::PRESET_LINEAR_GROWTH), sCase.m_bOn);
        // The generator listed as trunk has no capable ancestor.
        EXPECT_EQ(m_sModel.m_mapBranchWind.at(1), sCase.m_nKind == 5 || sCase.m_nKind == 6);
    }

    // "Do nothing, mine are fine": no reset and no switch.
    m_sModel.m_mapBranchWind.clear();
    m_sModel.m_nResets = 0;
    Apply(5, 0, 1);
    EXPECT_EQ(m_sModel.m_nResets, 0);
    EXPECT_TRUE(m_sModel.m_mapBranchWind.empty());
}

// In effects mode any choice other than leaves leads to group 1, and a still object also loses its
// wind weight. The settings of the second group follow the rows as a whole: fruit gives 3 and 0,
// flowers without fruit 0.75 and 0.5, and otherwise both stay at 1.
TEST_F(FanWizardVfx, LeafRowsGiveGroupsStillObjectsAndGroupTwo)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<int> m_vChoices;
        // Group 2's Turbulence:Frequency Value and Flutter:Amount Value.
        float m_fTurbulenceFrequency, m_fFlutterAmount;
    };
    // Fruit and flowers appear in both orders, because fruit must win even when the flowers come
    // last.
    const SCase asCases[] = {
        {"leaves", {0, 0}, 1.0f, 1.0f},
        {"fruit then flowers", {1, 2}, 3.0f, 0.0f},
        {"flowers then fruit", {2, 1}, 3.0f, 0.0f},
        {"flowers", {2, 0}, 0.75f, 0.5f},
        {"still objects", {3, 3}, 1.0f, 1.0f},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CSplineProperty acWeights[2] = {{"Wind:Weight", nullptr}, {"Wind:Weight", nullptr}};
        m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1, 2}), Leaves("First", {0}),
                                  Leaves("Second", {0})};
        for (int i = 0; i < 2; ++i)
        {
            // Neither 0 nor 1, so both a cleared and a rewritten weight would be noticed.
            acWeights[i].m_fValue = 0.8f;
            // Row i belongs to generator i + 1, as the tree stands first and takes no row.
            m_sModel.m_vGenerators[static_cast<size_t>(i + 1)].m_pWindWeight = &acWeights[i];
        }
        m_sModel.m_mapLeafGroups.clear();
        m_pFan.reset(new CFan(reinterpret_cast<CTreeModel*>(&m_sModel)));
        SetMode(0);
        SWindWizardAnswers sAnswers;
        sAnswers.m_nWeightsAndLevels = 1;
        sAnswers.m_vLeafChoices = sCase.m_vChoices;
        m_pFan->ApplyWizardAnswers(sAnswers);
        for (int i = 0; i < 2; ++i)
        {
            const int nChoice = sCase.m_vChoices[static_cast<size_t>(i)];
            EXPECT_EQ(m_sModel.m_mapLeafGroups.at(i + 1), std::make_pair(nChoice > 0 ? 1 : 0, true)) << i;
            EXPECT_FLOAT_EQ(acWeights[i].m_fValue, nChoice == 3 ? 0.0f : 0.8f) << i;
        }
        EXPECT_FLOAT_EQ(Curve("VFX Leaf Motion:Group 2:Turbulence:Frequency")->m_fValue,
                        sCase.m_fTurbulenceFrequency);
        EXPECT_FLOAT_EQ(Curve("VFX Leaf Motion:Group 2:Flutter:Amount")->m_fValue, sCase.m_fFlutterAmount);
        EXPECT_DOUBLE_EQ(Real("VFX Leaf Motion:Group 2:Turbulence:Independence"), 2.0);
    }
}

TEST_F(FanWizardVfx, LeafDescriptionsWriteOrKeepTheLeafGroups)
{
    // No leaf generators: no row is read, and the groups still follow the description.
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {})};
    struct SCase
    {
        int m_nDescription;
        // Group 1's Turbulence:Independence, and the height its Bend reaches (0.5 when kept).
        double m_dIndependence;
        float m_fBendHeight;
    };
    // Descriptions 0 and 1 write the same values and 2 its own; 3, 4 and the unknown -1 must leave
    // the group as it was.
    const SCase asCases[] = {{0, 3.0, 0.6787f}, {1, 3.0, 0.6787f}, {2, 5.0, 0.5288f},
                             {3, 7.0, 0.5f},    {4, 7.0, 0.5f},    {-1, 7.0, 0.5f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nDescription);
        // Set anew for each case, with the bend below, because the fan is shared by the loop and
        // the previous case may have written both. The marks 7 and 0.5 differ from what the
        // descriptions write.
        m_pFan->GetProperty("VFX Leaf Motion:Group 1:Turbulence:Independence")->SetAsDouble(7.0);
        CSplineProperty* pBend = Curve("VFX Leaf Motion:Group 1:Bend");
        pBend->AllocateProfileSpline()->Clear();
        pBend->GetProfileSpline()->AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 0.0f), 0.0f);
        pBend->GetProfileSpline()->AddControlPoint(OrlVec2(1.0f, 0.5f), OrlVec2(0.0f, 0.0f), 0.0f);
        Apply(0, sCase.m_nDescription);
        EXPECT_DOUBLE_EQ(Real("VFX Leaf Motion:Group 1:Turbulence:Independence"), sCase.m_dIndependence);
        EXPECT_FLOAT_EQ(pBend->GetProfileSpline()->GetControlPoints().back().m_vecPos.y, sCase.m_fBendHeight);
        // Without leaf generators there is nothing to put into a group, though the properties of
        // the groups were written.
        EXPECT_TRUE(m_sModel.m_mapLeafGroups.empty());
    }
}

// The fronds are told whether their parent makes geometry and whether they are wide. The parent is
// found through m_vLinkedTo, not through the ancestors: three frond generators share the ancestors
// {1, 0} and differ in that link alone.
TEST_F(FanWizardVfx, FrondsRippleByTheirParentAndTheWideFronds)
{
    SWindWizardGenerator sBranches = Generator("Branches", true, {0}, {2, 3});
    sBranches.m_bMakesGeometry = false;
    SWindWizardGenerator sOnBranches = Generator("Fronds", false, {1, 0}, {});
    sOnBranches.m_bFrond = true;
    sOnBranches.m_vLinkedTo = {1};
    SWindWizardGenerator sOnTree = sOnBranches;
    sOnTree.m_vLinkedTo = {0};
    SWindWizardGenerator sLoose = sOnBranches;
    // A generator without a parent link gets no call at all, as the count of 0 below checks.
    sLoose.m_vLinkedTo.clear();
    m_sModel.m_vGenerators = {Generator("Tree", false, {}, {1}), sBranches, sOnBranches, sOnTree, sLoose};
    for (int nDescription : {3, 4})
    {
        m_sModel.m_mapFrondRipple.clear();
        Apply(3, nDescription);
        // Description 3 stands for wide fronds; 4 is the counterexample.
        const bool bWide = nDescription == 3;
        EXPECT_EQ(m_sModel.m_mapFrondRipple.at(2), std::make_pair(false, bWide));
        EXPECT_EQ(m_sModel.m_mapFrondRipple.at(3), std::make_pair(true, bWide));
        EXPECT_EQ(m_sModel.m_mapFrondRipple.count(4), 0u);
    }
}

// The effects preset computes once, and the wind conditions are still applied: condition 4 leaves
// the strength 0.65.
TEST_F(FanWizardVfx, APresetRecomputesAfterTheConditions)
{
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 3;
    sAnswers.m_nConditions = 4;
    m_pFan->ApplyWizardAnswers(sAnswers);
    EXPECT_EQ(m_sModel.m_nComputes, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(Real("Settings:Strength")), 0.65f);
    EXPECT_TRUE(Flag("Settings:Enabled"));
    // An unknown kind applies no preset and computes nothing.
    sAnswers.m_nTreeKind = -1;
    m_pFan->ApplyWizardAnswers(sAnswers);
    // Still 1, the count from the first run, as the counter is not reset in between.
    EXPECT_EQ(m_sModel.m_nComputes, 1);
}
} // namespace

namespace
{
// The effects curves' Values, which their properties do not store, go with the fan's own document part.
TEST(FanWizardVfxDocument, CurveValuesTravelWithTheFan)
{
    const char* const szAmount = "VFX Frond Motion:Group 1:Turbulence:Amount";
    const char* const szFruit = "VFX Leaf Motion:Group 2:Turbulence:Frequency";
    const auto fnValue = [](const CFan& cFan, const char* szName)
    { return dynamic_cast<CSplineProperty*>(cFan.GetProperty(szName))->m_fValue; };
    OrlMasterXMLInterface cXml;
    // Opens the part of the document into which the fan writes; Save and Load below use the same
    // interface object.
    cXml.NewData("Extra", "");
    {
        // In a scope of its own, so the saving fan is gone before the other one loads and the
        // values can only come from the document.
        CFan cFan(nullptr);
        // Both values differ from the defaults 1.5 and 1, so a load that did nothing would be
        // noticed. The 0 also shows that a zero is stored and not taken for a missing value.
        dynamic_cast<CSplineProperty*>(cFan.GetProperty(szAmount))->m_fValue = 0.0f;
        dynamic_cast<CSplineProperty*>(cFan.GetProperty(szFruit))->m_fValue = 3.0f;
        cFan.Save(&cXml);
    }
    CFan cLoaded(nullptr);
    cLoaded.Load(&cXml);
    EXPECT_EQ(fnValue(cLoaded, szAmount), 0.0f);
    EXPECT_EQ(fnValue(cLoaded, szFruit), 3.0f);

    // A fan that holds the defaults stores none, so documents that never changed them save as before.
    {
        OrlMasterXMLInterface cDefaults;
        cDefaults.NewData("Extra", "");
        CFan cFan(nullptr);
        cFan.Save(&cDefaults);
        // The second argument is what ReadString returns for a missing entry, so "none" means that
        // nothing was written.
        EXPECT_EQ(cDefaults.ReadString("VfxCurveValues", "none"), "none");
    }

    // A document without them, or with a damaged list, keeps the defaults.
    const struct
    {
        const char* m_szName;
        // The damaged lists are made from the valid one saved above: one gets a letter at its end,
        // the other has its first two characters replaced by "nan ". Each must be rejected as a
        // whole, not taken up to the bad place.
        std::string m_strValues;
    } asCases[] = {
        {"none", ""},
        {"too few", "1 2 3"},
        {"text", cXml.ReadString("VfxCurveValues", "") + "x"},
        {"not finite", "nan " + cXml.ReadString("VfxCurveValues", "").substr(2)},
    };
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        OrlMasterXMLInterface cOld;
        cOld.NewData("Extra", "");
        // An empty text stands for a document without the entry, so nothing is written, rather
        // than an empty list.
        if (!sCase.m_strValues.empty())
            cOld.WriteString("VfxCurveValues", sCase.m_strValues);
        CFan cFan(nullptr);
        cFan.Load(&cOld);
        // The defaults 1.5 and 1 remain, although the valid parts of some lists contain the saved
        // 0 and 3.
        EXPECT_FLOAT_EQ(fnValue(cFan, szAmount), 1.5f);
        EXPECT_FLOAT_EQ(fnValue(cFan, szFruit), 1.0f);
    }
}
} // namespace
