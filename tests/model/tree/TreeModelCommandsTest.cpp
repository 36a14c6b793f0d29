/*
 * Tests the editing commands of CTreeModel: property edits from text, global scaling, reseeding,
 * resets, leaf instances, timeline settings and the hot property index. The fixture builds a fresh
 * chain of generators with one node each, then clears the dirty flags and both recorders, so that
 * what a test finds is the work of the command it calls. The application object keeps the undo
 * calls, the messages and the questions about lost node edits, and the notices recorder counts
 * redraws and other view updates. Tests that add objects or loop over cases mostly clear these
 * again before the call they check.
 */
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/services/CModelRuleScript.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/CommandTree.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using dvtest::SysApp;

namespace
{
// A kind whose season dependence the tests choose.
class CSeasonNode : public dvtest::CTestNode
{
public:
    // The model goes by the flags of a generator's template rather than those of its placed nodes,
    // so the tests set them through Template().
    bool AffectsSeason() const override { return m_bAffectsSeason; }
    bool IsLeaf() const override { return m_bLeaf; }
    // One instance under the kind's type, scaled by the node's place in its generator.
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override
    {
        // The scale serves as a mark: with 2 on one node and 1 on another, a test can tell which
        // of them added the entry.
        SWorldBuildingData sData;
        sData.m_fScale = m_fInstanceScale;
        mapInstances["Leaf"].push_back(sData);
    }
    bool m_bAffectsSeason = false;
    bool m_bLeaf = false;
    float m_fInstanceScale = 1.0f;
};

// Tree - Trunk - Branches - Twigs, each generator with one node below the previous one's.
class EditingCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the build as well as after it: the application object outlives each test,
        // and building the tree may leave records and dirty flags of its own. The display list
        // flags start false so that a command has to raise them.
        SysApp().Clear();
        m_cNotices.Clear();
        dvtest::BuildThreeLevels(m_cTree);
        Model().ClearNeedsCompute();
        Model().m_bDisplayListsDirty = false;
        Model().m_bClearDisplayLists = false;
        SysApp().Clear();
        m_cNotices.Clear();
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeModel& Model() { return m_cTree.Model(); }
    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    CNode* Node(const std::string& strName) { return m_cTree.Node(strName); }

    static void AddEdit(CNode* pNode) { pNode->m_vEdits.push_back(SEdit()); }

    std::vector<std::string> UndoLabels() const
    {
        std::vector<std::string> vLabels;
        for (const auto& sCall : SysApp().UndoCalls())
        {
            vLabels.push_back(sCall.m_strLabel);
        }
        return vLabels;
    }
    std::vector<OrlSandboxIcon*> UndoObjects() const
    {
        std::vector<OrlSandboxIcon*> vObjects;
        for (const auto& sCall : SysApp().UndoCalls())
        {
            vObjects.push_back(sCall.m_pObject);
        }
        return vObjects;
    }
    // The generator's "Random Seeds:Generation" value.
    static int Seed(CGenerator* pGenerator)
    {
        OrlProperty* pSeed = pGenerator->GetProperty("Random Seeds:Generation");
        return pSeed != nullptr ? pSeed->GetAsInt() : INT_MIN;
    }
    std::vector<int> Seeds() { return {Seed(Gen("Trunk")), Seed(Gen("Branches")), Seed(Gen("Twigs"))}; }

    // Declared before the tree, so it is constructed first and destroyed last, and is there for
    // notices sent while the tree is built or torn down.
    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::CNamedTree<CSeasonNode> m_cTree;
};

// --- Property edits from text -----------------------------------------------------------------------------

struct SEditCase
{
    const char* m_szProperty;
    OrlDataType m_eType;
    const char* m_szText;
    // The value read back as text after the edit; the property starts at its type's initial value, a
    // Boolean at true.
    const char* m_szExpected;
    // When false, m_szExpected is not looked at: the shown value must equal the one read before
    // the edit, and stdout must hold the error line.
    bool m_bSet;
};

class EditPropertyTest : public EditingCommandsTest, public ::testing::WithParamInterface<SEditCase>
{
};

TEST_P(EditPropertyTest, TheTextIsReadByThePropertysType)
{
    const SEditCase& c = GetParam();
    OrlProperty* pProperty = Gen("Branches")->CreateProperty(c.m_szProperty, c.m_eType, true);
    ASSERT_NE(nullptr, pProperty);
    if (c.m_eType == ORL_BOOLEAN)
    {
        // From a start value of true, the texts "True" and "1" have to change the property to show
        // False; a property left alone would fail.
        pProperty->SetAsBool(true);
    }
    const std::string strBefore = dvtest::ShownValue(*pProperty);

    testing::internal::CaptureStdout();
    const bool bSet = Model().EditProperty("Branches", c.m_szProperty, c.m_szText);
    const std::string strOut = testing::internal::GetCapturedStdout();

    EXPECT_EQ(c.m_bSet, bSet);
    EXPECT_EQ(c.m_bSet ? std::string(c.m_szExpected) : strBefore, dvtest::ShownValue(*pProperty));
    EXPECT_EQ(c.m_bSet ? std::string()
                       : "<dravolith error> Unable to set property '" + std::string(c.m_szProperty) +
                             "' on generator 'Branches'.\n",
              strOut);
}

// An integer takes the leading digits and drops the rest (12abc gives 12), stops at 2147483647
// when the number is past the int range, and refuses text with no leading digits. A real accepts a
// leading blank and an exponent, so " 1e-1" gives 0.100, while empty text is refused. String and
// file name properties take the text as it stands, and the colour property refuses the text "1".
INSTANTIATE_TEST_SUITE_P(
    Types, EditPropertyTest,
    ::testing::Values(SEditCase{"Test:Flag", ORL_BOOLEAN, "true", "True", true},
                      // Only the exact lower-case text sets true.
                      SEditCase{"Test:Flag", ORL_BOOLEAN, "True", "False", true},
                      SEditCase{"Test:Flag", ORL_BOOLEAN, "1", "False", true},
                      SEditCase{"Test:Count", ORL_INTEGER, "42", "42", true},
                      SEditCase{"Test:Count", ORL_INTEGER, "-7", "-7", true},
                      SEditCase{"Test:Count", ORL_INTEGER, "12abc", "12", true},
                      SEditCase{"Test:Count", ORL_INTEGER, "99999999999", "2,147,483,647", true},
                      SEditCase{"Test:Count", ORL_INTEGER, "abc", "", false},
                      SEditCase{"Test:Length", ORL_REAL, "2.5", "2.500", true},
                      SEditCase{"Test:Length", ORL_REAL, " 1e-1", "0.100", true},
                      SEditCase{"Test:Length", ORL_REAL, "", "", false},
                      SEditCase{"Test:Label", ORL_STRING, "Oak leaves", "Oak leaves", true},
                      SEditCase{"Test:File", ORL_FILENAME, "maps/bark.png", "maps/bark.png", true},
                      SEditCase{"Test:Tint", ORL_COLOR, "1", "", false}));

TEST_F(EditingCommandsTest, ACurvePropertyTakesTheNumberAsItsValue)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(Gen("Trunk")->GetProperty("Generation:Size scalar"));
    ASSERT_NE(nullptr, pCurve);

    EXPECT_TRUE(Model().EditProperty("Trunk", "Generation:Size scalar", "0.75"));

    EXPECT_FLOAT_EQ(0.75f, pCurve->m_fValue);
}

// Texts such as "nan" and "inf" do read as numbers, so they get past the kind of check that
// refuses "abc" and must be caught by their value. 1e39 is past the largest float, about 3.4e38,
// and would turn infinite in the curve.
TEST_F(EditingCommandsTest, NumbersThatAreNotFiniteAreRefusedWithTheDocumentReadersWarning)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(Gen("Trunk")->GetProperty("Generation:Size scalar"));
    ASSERT_NE(nullptr, pCurve);
    pCurve->m_fValue = 0.5f;
    OrlProperty* pLength = Gen("Trunk")->CreateProperty("Test:Length", ORL_REAL, true);
    pLength->SetAsDouble(2.0);
    struct SCase
    {
        const char* m_szProperty;
        const char* m_szText;
    };
    const SCase aCases[] = {
        {"Generation:Size scalar", "nan"},
        {"Generation:Size scalar", "-inf"},
        {"Generation:Size scalar", "infinity"},
        // Finite as a double, but a curve keeps its value as a float.
        {"Generation:Size scalar", "1e39"},
        {"Test:Length", "nan"},
        {"Test:Length", "inf"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::string(c.m_szProperty) + " " + c.m_szText);
        // Drops the warning of the previous round; without this, Contains could find that one and
        // pass.
        SysApp().Clear();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Model().EditProperty("Trunk", c.m_szProperty, c.m_szText));
        EXPECT_EQ("<dravolith error> Unable to set property '" + std::string(c.m_szProperty) +
                      "' on generator 'Trunk'.\n",
                  testing::internal::GetCapturedStdout());
        EXPECT_TRUE(SysApp().Contains("<warning>Property [" + std::string(c.m_szProperty) +
                                      "] holds a value that is not a number; it keeps its value.\n"));
        EXPECT_EQ(0.5f, pCurve->m_fValue);
        EXPECT_EQ(2.0, pLength->GetAsDouble());
    }
}

// A missing generator and a missing property give the same error line, with the names as the
// caller wrote them, so the blank at the end of "Trunk " is printed too. The count stays 3 through
// all five tries to set 9.
TEST_F(EditingCommandsTest, UnknownGeneratorsAndPropertiesPrintTheErrorAndChangeNothing)
{
    struct SCase
    {
        const char* m_szGenerator;
        const char* m_szProperty;
    };
    Gen("Trunk")->CreateProperty("Test:Count", ORL_INTEGER, true)->SetAsInt(3);
    // Names are compared exactly: case and trailing blanks count.
    for (const SCase& c :
         {SCase{"Bark", "Test:Count"}, SCase{"trunk", "Test:Count"}, SCase{"Trunk ", "Test:Count"},
          SCase{"Trunk", "Test:Missing"}, SCase{"Trunk", "test:count"}})
    {
        SCOPED_TRACE(std::string(c.m_szGenerator) + "/" + c.m_szProperty);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Model().EditProperty(c.m_szGenerator, c.m_szProperty, "9"));
        EXPECT_EQ("<dravolith error> Unable to set property '" + std::string(c.m_szProperty) +
                      "' on generator '" + c.m_szGenerator + "'.\n",
                  testing::internal::GetCapturedStdout());
    }
    EXPECT_EQ(3, Gen("Trunk")->GetProperty("Test:Count")->GetAsInt());
}

// The first match in generator order ends the search, and Branches comes before Twigs. A new
// integer property reads 0, so 0 on Twigs shows that the 5 did not reach it.
TEST_F(EditingCommandsTest, OfTwoGeneratorsWithOneNameOnlyTheFirstChanges)
{
    Gen("Branches")->SetName("Twin");
    Gen("Twigs")->SetName("Twin");
    Gen("Branches")->CreateProperty("Test:Count", ORL_INTEGER, true);
    Gen("Twigs")->CreateProperty("Test:Count", ORL_INTEGER, true);

    EXPECT_TRUE(Model().EditProperty("Twin", "Test:Count", "5"));

    EXPECT_EQ(5, Gen("Branches")->GetProperty("Test:Count")->GetAsInt());
    EXPECT_EQ(0, Gen("Twigs")->GetProperty("Test:Count")->GetAsInt());
}

// The search goes by name alone; whether the property exists is asked afterwards, and a miss does
// not send the search on to the next generator.
TEST_F(EditingCommandsTest, AFirstGeneratorWithoutThePropertyFailsEvenWhenALaterOneHasIt)
{
    Gen("Branches")->SetName("Twin");
    Gen("Twigs")->SetName("Twin");
    Gen("Twigs")->CreateProperty("Test:Count", ORL_INTEGER, true);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(Model().EditProperty("Twin", "Test:Count", "5"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("<dravolith error>"));
    EXPECT_EQ(0, Gen("Twigs")->GetProperty("Test:Count")->GetAsInt());
}

// --- Global scale -----------------------------------------------------------------------------------------

class GlobalScaleTest : public EditingCommandsTest
{
protected:
    void SetUp() override
    {
        // The base builds the tree and clears the records. The objects added after it may mark the
        // model and leave records too, so the compute flag and both recorders are cleared again at
        // the end.
        EditingCommandsTest::SetUp();
        m_pForce = Model().AddForceObject(std::make_unique<CForceObject>());
        m_pForce->SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
        m_pCollision = Model().AddCollisionObject(std::make_unique<CCollisionObject>());
        m_pCollision->AddTransformProperties(true, false, true);
        m_pCollision->SetTranslation(OrlVec3(0.0f, 4.0f, 0.0f));
        m_pProjector = Model().AddProjector(std::make_unique<CProjector>(&Model()));
        m_pProjector->AddTransformProperties(true, false, true);
        m_pProjector->SetTranslation(OrlVec3(5.0f, 0.0f, 0.0f));
        m_pCamera = Model().AddSceneCamera(std::make_unique<CSceneCamera>(&Model()));
        m_pCamera->AddTransformProperties(true, false, true);
        m_pCamera->SetTranslation(OrlVec3(0.0f, 0.0f, 6.0f));
        Model().GetFan()->AddTransformProperties(true, false, true);
        Model().GetFan()->SetTranslation(OrlVec3(0.0f, 1.0f, 0.0f));
        m_pSize =
            dynamic_cast<CSplineProperty*>(Model().GetTreeGenerator()->GetProperty("Generation:Size scalar"));
        Model().ClearNeedsCompute();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    // Plain pointers to objects handed to the model in a unique_ptr, so the fixture must not
    // delete them. m_pSize is null when the property is missing or is no curve, so it has to be
    // asserted before it is read.
    CForceObject* m_pForce = nullptr;
    CCollisionObject* m_pCollision = nullptr;
    CProjector* m_pProjector = nullptr;
    CSceneCamera* m_pCamera = nullptr;
    CSplineProperty* m_pSize = nullptr;
};

TEST_F(GlobalScaleTest, TheTreeWindForcesCollisionObjectsAndProjectorsScaleButCamerasDoNot)
{
    ASSERT_NE(nullptr, m_pSize);
    const float fSize = m_pSize->m_fValue;
    // With factor 2, a relative count of 8 becomes 8 / 2² = 2: a skin twice as long and twice as
    // wide has four times the area, so the total number of rays stays the same.
    m_pProjector->GetProperty("Ray Casting:Count:+ Relative")->SetAsDouble(8.0);

    Model().GlobalScale(2.0f, "unit conversion");

    EXPECT_FLOAT_EQ(2.0f * fSize, m_pSize->m_fValue);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 2.0f, 0.0f), Model().GetFan()->GetTranslation(), 1e-6f);
    EXPECT_VEC3_NEAR(OrlVec3(2.0f, 4.0f, 6.0f), m_pForce->GetTranslation(), 1e-6f);
    // A force other than a geometry force keeps its size: only where it stands and its bands scale.
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 1.0f, 1.0f), m_pForce->GetScale(), 1e-6f);
    EXPECT_DOUBLE_EQ(30.0, m_pForce->GetProperty("Attenuation:Distance")->GetAsDouble());
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 8.0f, 0.0f), m_pCollision->GetTranslation(), 1e-6f);
    EXPECT_DOUBLE_EQ(10.0, m_pCollision->GetRadiusProperty()->GetAsDouble());
    EXPECT_FLOAT_EQ(20.0f, m_pCollision->GetHeight());
    // A projector's rays place nodes on the tree's skins: where it stands, its shape and its reach scale, its
    // rays per unit of area against the square of the factor; its transform takes no scale.
    EXPECT_VEC3_NEAR(OrlVec3(10.0f, 0.0f, 0.0f), m_pProjector->GetTranslation(), 1e-6f);
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 1.0f, 1.0f), m_pProjector->GetScale(), 1e-6f);
    const std::pair<const char*, double> aProjectorValues[] = {{"Ray Casting:Attributes:Distance", 40.0},
                                                               {"Shape:Radius", 10.0},
                                                               {"Shape:Length", 10.0},
                                                               {"Shape:Width", 20.0},
                                                               {"Shape:Height", 8.0},
                                                               {"Shape:Angle", 0.25},
                                                               {"Ray Casting:Count:+ Relative", 2.0},
                                                               {"Ray Casting:Count:Absolute", 10.0}};
    for (const auto& pairValue : aProjectorValues)
    {
        EXPECT_DOUBLE_EQ(pairValue.second, m_pProjector->GetProperty(pairValue.first)->GetAsDouble())
            << pairValue.first;
    }
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.0f, 6.0f), m_pCamera->GetTranslation(), 1e-6f);
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bDisplayListsDirty);
    EXPECT_TRUE(Model().m_bClearDisplayLists);
}

TEST_F(GlobalScaleTest, EveryScaledObjectIsRecordedUnderTheCallersLabel)
{
    Model().GlobalScale(0.5f, "scene scale");

    const std::vector<OrlSandboxIcon*> vExpectedFirst{Model().GetStartNode(), Model().GetTreeGenerator(),
                                                      Model().GetFan()};
    const std::vector<OrlSandboxIcon*> vObjects = UndoObjects();
    // Guards the index arithmetic below: size() is unsigned, so with fewer than three entries
    // size() - 3 would wrap round to a huge index. Six is the three fixed entries at the front
    // plus the three at the back; what is recorded between them is left open.
    ASSERT_GE(vObjects.size(), 6u);
    EXPECT_EQ(vExpectedFirst, std::vector<OrlSandboxIcon*>(vObjects.begin(), vObjects.begin() + 3));
    EXPECT_EQ(m_pForce, vObjects[vObjects.size() - 3]);
    EXPECT_EQ(m_pCollision, vObjects[vObjects.size() - 2]);
    EXPECT_EQ(m_pProjector, vObjects.back());
    for (const std::string& strLabel : UndoLabels())
    {
        EXPECT_EQ("scene scale", strLabel);
    }
}

// NaN compares false with every number and infinity is greater than 0, so a check for a factor of
// 0 or less would let both through. A refusal gives one warning and has to come before the first
// undo record.
TEST_F(GlobalScaleTest, AFactorThatIsNotAPositiveNumberIsRefused)
{
    for (float fFactor :
         {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(fFactor);
        SysApp().Clear();
        m_cNotices.Clear();
        Model().GlobalScale(fFactor, "scene scale");
        EXPECT_TRUE(SysApp().UndoCalls().empty());
        EXPECT_EQ(1, SysApp().Count("<warning>"));
        EXPECT_VEC3_NEAR(OrlVec3(1.0f, 2.0f, 3.0f), m_pForce->GetTranslation(), 1e-6f);
        EXPECT_FALSE(Model().IsComputeNeeded());
    }
}

TEST(GlobalScaleWithoutStartNodeTest, NothingHappens)
{
    SysApp().Clear();
    CTreeModel cModel;
    cModel.Clear(true, false);
    // The flag is lowered after Clear, so that one found set at the end can come from GlobalScale
    // alone.
    cModel.ClearNeedsCompute();
    cModel.GlobalScale(2.0f, "scene scale");
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_FALSE(cModel.IsComputeNeeded());
}

// --- Seeds ------------------------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, TheSameSeedGivesTheSameSeedsAndAnotherSeedOthers)
{
    // If the property were missing, Seed would give INT_MIN each time and the equal vectors below
    // would prove nothing.
    ASSERT_NE(INT_MIN, Seed(Gen("Trunk")));
    Model().RandomizeWithSeed(1234);
    const std::vector<int> vFirst = Seeds();
    // Without this run in between, a repeated 1234 that changed nothing would pass as well. The
    // vectors count as different as soon as one of the three seeds differs.
    Model().RandomizeWithSeed(99);
    const std::vector<int> vOther = Seeds();
    Model().RandomizeWithSeed(1234);

    EXPECT_EQ(vFirst, Seeds());
    EXPECT_NE(vFirst, vOther);
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bClearDisplayLists);
}

TEST_F(EditingCommandsTest, RandomizingDropsTheHelperNode)
{
    Model().SetHelperNode(Node("b"));
    SysApp().Clear();
    m_cNotices.Clear();

    Model().RandomizeWithSeed(5);

    EXPECT_EQ(nullptr, Model().GetHelperNode());
    EXPECT_EQ(1, m_cNotices.NodeManipulatorUpdates());
}

// An edited node and the warning switched on make sure that a question would come up if an empty
// selection were taken to mean the whole tree.
TEST_F(EditingCommandsTest, RandomizingTheSelectionWithNothingSelectedChangesNoSeedAndAsksNothing)
{
    SysApp().SetWarningAboutNodeEditLosses(true);
    AddEdit(Node("b"));
    const std::vector<int> vBefore = Seeds();
    CRandom cRandom(17);

    Model().RandomizeGenerators(true, &cRandom);

    EXPECT_EQ(vBefore, Seeds());
    EXPECT_TRUE(SysApp().NodeEditLossQuestions().empty());
}

// One edit on b and one on w, a level below, give a single question with the number 2. The trunk
// lies above the selection, so its seed stays in both rounds; the branch seed changes when the
// answer is yes.
TEST_F(EditingCommandsTest, RandomizingAsksAboutTheEditsOfTheSelectionAndItsDescendants)
{
    struct SCase
    {
        bool m_bOkay;
        bool m_bChanged;
    };
    for (const SCase& c : {SCase{false, false}, SCase{true, true}})
    {
        SCOPED_TRACE(c.m_bOkay);
        SysApp().Clear();
        m_cNotices.Clear();
        SysApp().SetWarningAboutNodeEditLosses(true);
        SysApp().SetOkayToClearNodeEdits(c.m_bOkay);
        // assign leaves exactly one edit whatever the previous round did. With push_back, the
        // edits kept by the refused round would raise the number asked from 2 to 4.
        Node("b")->m_vEdits.assign(1, SEdit());
        Node("w")->m_vEdits.assign(1, SEdit());
        Gen("Branches")->Select(true);
        const int nTrunkSeed = Seed(Gen("Trunk"));
        const int nBranchSeed = Seed(Gen("Branches"));
        CRandom cRandom(17);

        Model().RandomizeGenerators(true, &cRandom);

        EXPECT_EQ(std::vector<int>{2}, SysApp().NodeEditLossQuestions());
        EXPECT_EQ(c.m_bChanged, Seed(Gen("Branches")) != nBranchSeed);
        EXPECT_EQ(nTrunkSeed, Seed(Gen("Trunk")));
    }
}

// --- Resets -----------------------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, ResettingAGeneratorRecordsOnlyItsEditedNodes)
{
    // An unedited sibling of b: the reset covers both nodes, but an undo record is due just for
    // the one that has something to lose.
    CNode* pSecond = m_cTree.MakeNode("b2", "Branches", "t");
    AddEdit(Node("b"));
    Gen("Branches")->Select(true);

    Model().ResetSelectedGenerators();

    EXPECT_EQ(std::vector<OrlSandboxIcon*>{Node("b")}, UndoObjects());
    EXPECT_EQ(std::vector<std::string>{"clear node edits"}, UndoLabels());
    EXPECT_FALSE(Node("b")->HasNodeEdits());
    EXPECT_FALSE(pSecond->HasNodeEdits());
    EXPECT_TRUE(Model().IsComputeNeeded());
}

TEST_F(EditingCommandsTest, ARefusedResetLeavesTheEditsAndRecordsNothing)
{
    SysApp().SetWarningAboutNodeEditLosses(true);
    SysApp().SetOkayToClearNodeEdits(false);
    AddEdit(Node("b"));
    AddEdit(Node("w"));
    Gen("Branches")->Select(true);

    Model().ResetSelectedGenerators();

    // The generator alone counts: its descendants lose nothing.
    EXPECT_EQ(std::vector<int>{1}, SysApp().NodeEditLossQuestions());
    // The question has to come before the recording: a refused reset must not leave undo entries
    // for a change that did not happen.
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_TRUE(Node("b")->HasNodeEdits());
    EXPECT_FALSE(Model().IsComputeNeeded());
}

// The nodes themselves go, not just their edits, so each is recorded whether edited or not. With
// no edit in the tree there is nothing to ask about, even though the warning is on.
TEST_F(EditingCommandsTest, ResettingALinkRecordsAndDeletesEveryNodeOfItsTargetEvenWithoutEdits)
{
    m_cTree.MakeNode("b2", "Branches", "t");
    SysApp().SetWarningAboutNodeEditLosses(true);
    m_cTree.LinkTo("Branches")->Select(true);
    // Collected before the reset, which empties the generator; afterwards the pointers are
    // compared and not followed.
    const std::vector<OrlSandboxIcon*> vNodes{Node("b"), Node("b2")};

    Model().ResetSelectedLinks();

    EXPECT_TRUE(SysApp().NodeEditLossQuestions().empty());
    EXPECT_EQ(vNodes, UndoObjects());
    EXPECT_EQ((std::vector<std::string>{"reset", "reset"}), UndoLabels());
    EXPECT_TRUE(Gen("Branches")->GetNodes().empty());
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bDisplayListsDirty);
}

// Unlike the reset of a selected generator, this one counts the edits below the target as well:
// the single edit sits on w, a node of Twigs, and the question says 1.
TEST_F(EditingCommandsTest, ALinkResetAsksAboutTheEditsBelowItsTarget)
{
    SysApp().SetWarningAboutNodeEditLosses(true);
    SysApp().SetOkayToClearNodeEdits(false);
    AddEdit(Node("w"));
    m_cTree.LinkTo("Branches")->Select(true);

    Model().ResetSelectedLinks();

    EXPECT_EQ(std::vector<int>{1}, SysApp().NodeEditLossQuestions());
    EXPECT_EQ(1u, Gen("Branches")->GetNodes().size());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

// With the warning off the count is 0 although two nodes are edited, so 0 does not mean that the
// tree has no edits. With it on the count is 2, and it drops to 1 once w is marked deleted.
TEST_F(EditingCommandsTest, NodeEditsCountOnlyWhileTheApplicationWarns)
{
    AddEdit(Node("t"));
    AddEdit(Node("w"));
    Node("w")->m_bDeleted = false;
    EXPECT_EQ(0, Model().CountNodeEdits());
    SysApp().SetWarningAboutNodeEditLosses(true);
    EXPECT_EQ(2, Model().CountNodeEdits());
    Node("w")->m_bDeleted = true;
    EXPECT_EQ(1, Model().CountNodeEdits());
}

// The answer is set to no, so a question would have stopped the command. b2 has no edits and gets
// no undo record, yet its frame must turn dirty. w is edited but its generator is not selected, so
// it is not recorded either.
TEST_F(EditingCommandsTest, ClearingFreeHandEditsRecordsTheEditedNodesOfTheSelectionAndAsksNothing)
{
    SysApp().SetWarningAboutNodeEditLosses(true);
    SysApp().SetOkayToClearNodeEdits(false);
    CNode* pPlain = m_cTree.MakeNode("b2", "Branches", "t");
    AddEdit(Node("b"));
    AddEdit(Node("w"));
    pPlain->m_bFrameDirty = false;
    Gen("Branches")->Select(true);

    Model().ClearFreehandSelectedGenerators();

    EXPECT_TRUE(SysApp().NodeEditLossQuestions().empty());
    EXPECT_EQ(std::vector<OrlSandboxIcon*>{Node("b")}, UndoObjects());
    EXPECT_EQ(std::vector<std::string>{"clear freehand edits"}, UndoLabels());
    // Every node of the generator drops its free-hand edits and computes again.
    EXPECT_TRUE(pPlain->m_bFrameDirty.load());
    EXPECT_TRUE(Model().IsComputeNeeded());
}

TEST_F(EditingCommandsTest, ResettingLightmapScalarsRecordsForcesAndGeneratorsButNotTheStartNode)
{
    auto* pForce = Model().AddForceObject(std::make_unique<CForceObject>());
    OrlProperty* pWeight = pForce->GetProperty("Mesh:Material:Lightmap:Scale");
    ASSERT_NE(nullptr, pWeight);
    pWeight->SetAsDouble(0.25);
    SysApp().Clear();
    m_cNotices.Clear();

    Model().ResetLightmapScalars();

    // Records come with the force first, then the generators in the model's own order. The whole
    // list is compared, so an extra record for the start node would fail the test.
    std::vector<OrlSandboxIcon*> vExpected{pForce};
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        vExpected.push_back(pGenerator);
    }
    EXPECT_EQ(vExpected, UndoObjects());
    for (const std::string& strLabel : UndoLabels())
    {
        EXPECT_EQ("reset lightmap scalars", strLabel);
    }
    EXPECT_DOUBLE_EQ(1.0, pWeight->GetAsDouble());
    EXPECT_TRUE(Model().m_bUnwrapStale);
    EXPECT_TRUE(Model().IsComputeNeeded());
    ASSERT_FALSE(m_cNotices.PropertyBarRedraws().empty());
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().back().m_bRefill);
}

TEST_F(EditingCommandsTest, LeafInstancesComeFromTheShownNodesOfLeafGenerators)
{
    m_cTree.Template("Twigs")->m_bLeaf = true;
    // Shown nodes need placed ancestors.
    for (const char* szName : {"S", "t", "b", "w"})
    {
        Node(szName)->m_bValidPosition = true;
    }
    // w2 would add an entry with scale 2 if hidden nodes were gathered. It is placed like the
    // others, so that being hidden is the sole reason for leaving it out.
    auto* pHidden = static_cast<CSeasonNode*>(m_cTree.MakeNode("w2", "Twigs", "b"));
    pHidden->m_fInstanceScale = 2.0f;
    pHidden->m_bValidPosition = true;
    pHidden->Hide(true);

    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    Model().GetLeafInstances(mapInstances);

    ASSERT_EQ(1u, mapInstances.count("Leaf"));
    ASSERT_EQ(1u, mapInstances["Leaf"].size());
    EXPECT_FLOAT_EQ(1.0f, mapInstances["Leaf"].front().m_fScale);
}

TEST(LeafInstancesWithoutStartNodeTest, NothingIsGathered)
{
    CTreeModel cModel;
    cModel.Clear(true, false);
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    cModel.GetLeafInstances(mapInstances);
    EXPECT_TRUE(mapInstances.empty());
}

// --- Timeline ---------------------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, TimelineSettingsSurviveARoundTripWithTheirRatesAndForcesSwitch)
{
    // Starts from the model's own record, which already has four season labels; the one pushed
    // below makes the five expected later.
    STimelineData sData = Model().GetTimelineData();
    sData.m_fBranchRateGUI = 2.0f;
    sData.m_fLeafRateGUI = 3.0f;
    sData.m_bForces = true;
    sData.m_nForceIterations = 4;
    sData.m_uiEndFrame = 120;
    sData.m_strPlaybackFPS = "24";
    sData.m_asSeasonLabels.push_back({"Late winter", 0.9f});

    Model().SetTimelineData(sData);
    const STimelineData& sStored = Model().GetTimelineData();

    // Both rates come from the branch speed of 2: 2 / 10 = 0.2 for branches and 2 / 100 = 0.02 for
    // leaves. The leaf speed of 3 would have given 0.03.
    EXPECT_FLOAT_EQ(0.2f, sStored.m_fBranchRate);
    EXPECT_FLOAT_EQ(0.02f, sStored.m_fLeafRate) << "the leaf rate follows the speed, not its own value";
    EXPECT_TRUE(sStored.m_bForces);
    EXPECT_EQ(4, sStored.m_nForceIterations);
    EXPECT_EQ(120u, sStored.m_uiEndFrame);
    EXPECT_EQ("24", sStored.m_strPlaybackFPS);
    ASSERT_EQ(5u, sStored.m_asSeasonLabels.size());
    EXPECT_EQ("Late winter", sStored.m_asSeasonLabels.back().m_strName);

    // Read back and set again, the record stays the same.
    Model().SetTimelineData(STimelineData(sStored));
    // The rate is worked out from the speed at each set and not from the rate before it, so a
    // second set does not scale it twice.
    EXPECT_FLOAT_EQ(0.02f, Model().GetTimelineData().m_fLeafRate);
    EXPECT_TRUE(Model().GetTimelineData().m_bForces);
}

TEST_F(EditingCommandsTest, TheTimelineRecordKeepsTheModelsCurves)
{
    STimelineData sData;
    // The record goes in with null curves, yet the stored one must point at the model's own: a
    // caller's record does not decide which curves are in use.
    sData.m_pGrowthCurve = nullptr;
    sData.m_pWindCurve = nullptr;

    Model().SetTimelineData(sData);

    EXPECT_EQ(Model().GetGrowthCurve(), Model().GetTimelineData().m_pGrowthCurve);
    EXPECT_EQ(Model().GetWindCurve(), Model().GetTimelineData().m_pWindCurve);
}

struct STimelineCase
{
    const char* m_szName;
    bool m_bGrowth;
    float m_fSeason;
    bool m_bDroppedLeaves;
    // Expected of the compute flag and of the one view redraw alike. The next field is checked
    // when growth is off and ignored otherwise.
    bool m_bCompute;
    bool m_bSeasonNodesDirty;
};

class TimelineComputeTest : public EditingCommandsTest, public ::testing::WithParamInterface<STimelineCase>
{
};

TEST_P(TimelineComputeTest, TheTimelineComputesOnlyForGrowthOrAChangedSeason)
{
    const STimelineCase& c = GetParam();
    m_cTree.Template("Twigs")->m_bAffectsSeason = true;
    Model().UpdateActiveGenerators();
    Model().ClearNeedsCompute();
    CNode* pSeasonNode = Node("w");
    CNode* pOtherNode = Node("b");
    pSeasonNode->m_bFrameDirty = false;
    pOtherNode->m_bFrameDirty = false;
    SysApp().Clear();
    m_cNotices.Clear();
    // A default record. Season 0 with growth and dropped leaves off counts as no change for the
    // model. Each other case alters one field: a season of 0.5 or the dropped leaves switch
    // dirties w and leaves b alone, since Twigs is the generator whose template depends on the
    // season.
    STimelineData sData;
    sData.m_bGrowth = c.m_bGrowth;
    sData.m_fSeason = c.m_fSeason;
    sData.m_bSeasonShowDroppedLeaves = c.m_bDroppedLeaves;

    Model().SetTimelineData(sData);

    EXPECT_EQ(c.m_bCompute, Model().IsComputeNeeded());
    EXPECT_EQ(c.m_bCompute ? 1 : 0, m_cNotices.ActiveViewRedraws());
    if (!c.m_bGrowth)
    {
        EXPECT_EQ(c.m_bSeasonNodesDirty, pSeasonNode->m_bFrameDirty.load());
        EXPECT_FALSE(pOtherNode->m_bFrameDirty.load());
    }
    EXPECT_FLOAT_EQ(c.m_fSeason, Model().GetTimelineData().m_fSeason);
}

INSTANTIATE_TEST_SUITE_P(Settings, TimelineComputeTest,
                         ::testing::Values(STimelineCase{"unchanged", false, 0.0f, false, false, false},
                                           STimelineCase{"season", false, 0.5f, false, true, true},
                                           STimelineCase{"droppedLeaves", false, 0.0f, true, true, true},
                                           STimelineCase{"growth", true, 0.0f, false, true, false}),
                         [](const ::testing::TestParamInfo<STimelineCase>& info)
                         { return std::string(info.param.m_szName); });

// The frame is stored and the view redrawn in both rounds, unlike in SetTimelineData, where the
// redraw comes just with a compute. Growth decides here about the compute alone.
TEST_F(EditingCommandsTest, MovingTheTimelineComputesOnlyWithGrowth)
{
    for (bool bGrowth : {false, true})
    {
        SCOPED_TRACE(bGrowth);
        Model().m_sTimelineData.m_bGrowth = bGrowth;
        Model().ClearNeedsCompute();
        SysApp().Clear();
        m_cNotices.Clear();

        Model().SetTimelineCurrentFrame(42);

        EXPECT_EQ(42u, Model().GetTimelineData().m_uiCurrentFrame);
        EXPECT_EQ(bGrowth, Model().IsComputeNeeded());
        EXPECT_EQ(1, m_cNotices.ActiveViewRedraws());
    }
}

// --- Hot property -----------------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, TheHotPropertyIndexMovesOnlyForASingleSelectedGenerator)
{
    // A worked run: 5 creates the entry at 0 and has no further effect, 3 gives 3, -1 gives 2, and
    // -10 stops at 0. The index is unsigned, so a result below 0 has to be cut off before it is
    // stored, or it would wrap to a huge number.
    struct SStep
    {
        int m_nDelta;
        unsigned int m_uiExpected;
    };
    Gen("Trunk")->Select(true);
    // The first adjustment creates the entry at 0; later ones move it, never below 0.
    for (const SStep& s : {SStep{5, 0u}, SStep{3, 3u}, SStep{-1, 2u}, SStep{-10, 0u}})
    {
        Model().AdjustHotProperty(s.m_nDelta);
        EXPECT_EQ(s.m_uiExpected, Model().m_mapHotPropertyIndex.at(Gen("Trunk")));
    }

    // With two generators selected, the call neither moves the trunk's index, which is 0 since the
    // last step, nor creates an entry for the branches.
    Gen("Branches")->Select(true);
    Model().AdjustHotProperty(4);
    EXPECT_EQ(0u, Model().m_mapHotPropertyIndex.at(Gen("Trunk")));
    EXPECT_EQ(0u, Model().m_mapHotPropertyIndex.count(Gen("Branches")));
}
} // namespace
