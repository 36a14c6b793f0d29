/*
 * Exercises how a generator turns the model's list of forces into force groups with a curve per
 * force, and how a change to a force travels on to the generated nodes. Creating a force gives the
 * generators a group with a "Forces:<name>" curve, and nodes hold links in the same order as the
 * groups, so group i and link i describe the same force. Later changes run from the model, which
 * records them, through the generators to dirty flags on nodes or, for batched kinds, on the
 * generator and the model. Most cases are rows of a table run against one shared generator, so
 * flags, counters and curve values have to be reset before each row.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CForceGroup.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/GraphFixture.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// A template whose kind is batched.
class CBatchedNode : public dvtest::CTestNode
{
public:
    // With this answer a force change is expected to raise m_bNodesChanged on the generator and a
    // compute request on the model, which for the plain test node stays untouched.
    bool IsBatched() override { return true; }
};

// A template whose kind shapes sub-division as a cage.
class CCageNode : public dvtest::CTestNode
{
public:
    bool IsSubDivCage() const override { return true; }
};

// Adds a common parent node and helpers to the graph fixture, so that a test can make nodes and
// forces in either order. Both orders matter: a node made first gains its link when the force
// arrives, while a node made later picks up links from the groups already there.
class GeneratorForcesTest : public dvtest::GraphFixture
{
protected:
    // Generated nodes are deleted before the base class tears down, while the generators in
    // m_cModel and the parent node m_cParent still exist.
    void TearDown() override
    {
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            pGenerator->DeleteGeneratedNodes();
        }
        // The loading flag sits on the application object and not on the fixture, so it is put
        // back by hand.
        SysApp().SetLoading(false);
        dvtest::GraphFixture::TearDown();
    }

    // A generated node of pGenerator under the fixture's parent node, with its per-node properties when
    // asked (force links then carry properties of their own).
    CNode* AddNode(CGenerator* pGenerator, bool bWithProperties = false)
    {
        // As a compute does: the forces are prepared when it starts, and each added node gets its links.
        pGenerator->PrepareForcesForCompute();
        dvtest::CTestNode* pNode =
            m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), pGenerator, &m_cParent);
        if (bWithProperties)
        {
            // The same records are used twice: first to create the properties, then to give them
            // their defaults, so the two calls cannot be swapped.
            pNode->AddPropertiesFromRecs(pNode->m_vPropertyRecs);
            pNode->SetPropertyDefaults(pNode->m_vPropertyRecs);
        }
        return pNode;
    }

    // Creating the force already gives the generators a group for it, but under the name it has at
    // that moment. The update after SetName is what brings the new name into the groups and their
    // curves, so tests can look up "Forces:<strName>" straight away. A generator that is selected
    // during this call starts with the new group switched on, which several tests use instead of
    // setting the switch.
    CForceObject* NewForce(const std::string& strName,
                           CForceObject::EType eType = CForceObject::FORCE_DIRECTION)
    {
        CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, eType);
        pForce->SetName(strName);
        m_cModel.UpdateForcesOnGenerators();
        return pForce;
    }

    // The forces the generator's groups are bound to, in group order.
    static std::vector<CForceObject*> Bound(const CGenerator& cGenerator)
    {
        std::vector<CForceObject*> vOut;
        for (const CForceGroup& cGroup : cGenerator.GetForceGroups())
        {
            vOut.push_back(cGroup.GetForceObject());
        }
        return vOut;
    }

    // Lists the forces in link order, so comparing the result with the same list as Bound proves
    // that links and groups line up index by index.
    static std::vector<CForceObject*> Linked(const CNode& cNode)
    {
        std::vector<CForceObject*> vOut;
        for (const CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
        {
            vOut.push_back(sLink.m_pForce);
        }
        return vOut;
    }

    // Being a member of the derived class, this node is destroyed before the members of the base
    // fixture.
    dvtest::CTestNode m_cParent;
};

// --- Binding to the force list --------------------------------------------------------------------------

TEST_F(GeneratorForcesTest, ReorderKeepsTheGroupStillAtItsPlaceWithItsValues)
{
    // Going from F1, F2, F3 to F3, F1 fits a match from front to back: place 0 wants F3, so the
    // groups of F1 and F2 go until F3's group is there; place 1 wants F1, whose old group is
    // already gone, so a new one is made.
    CGenerator* pGenerator = Make("Trunk");
    CNode* pNode = AddNode(pGenerator);
    CForceObject* pF1 = NewForce("F1");
    CForceObject* pF2 = NewForce("F2");
    CForceObject* pF3 = NewForce("F3");
    ASSERT_EQ((std::vector<CForceObject*>{pF1, pF2, pF3}), Bound(*pGenerator));
    CSplineProperty* pF3Curve = pGenerator->GetForceProperty(2);
    ASSERT_NE(nullptr, pF3Curve);
    // Both values differ from those of a fresh curve, which starts at 0.25 and, on an unselected
    // generator, switched off. If the group were rebuilt instead of moved, the checks below would
    // see it.
    pF3Curve->m_fValue = 0.7f;
    pF3Curve->m_bEnabled = true;

    pGenerator->UpdateForces({pF3, pF1});

    EXPECT_EQ((std::vector<CForceObject*>{pF3, pF1}), Bound(*pGenerator));
    // Comparing pointers shows that the curve object itself moved from index 2 to index 0, and was
    // not copied into a new one.
    EXPECT_EQ(pF3Curve, pGenerator->GetForceProperty(0));
    EXPECT_FLOAT_EQ(0.7f, pF3Curve->m_fValue);
    EXPECT_TRUE(pF3Curve->m_bEnabled);
    // F1's group is made anew with fresh settings; F2's curve left the generator.
    CSplineProperty* pNewF1 = pGenerator->GetForceProperty(1);
    ASSERT_NE(nullptr, pNewF1);
    EXPECT_EQ("Forces:F1", pNewF1->GetName());
    EXPECT_FLOAT_EQ(0.25f, pNewF1->m_fValue);
    EXPECT_EQ(nullptr, pGenerator->GetProperty("Forces:F2"));
    EXPECT_EQ(pNewF1, pGenerator->GetProperty("Forces:F1"));
    // The node's links follow, and its new link reads the new curve.
    EXPECT_EQ((std::vector<CForceObject*>{pF3, pF1}), Linked(*pNode));
    // Link 1 belongs to the new F1 group, so it has to carry that curve's 0.25 and its profile,
    // not anything left from the link that stood at index 1 for F2.
    EXPECT_FLOAT_EQ(0.25f, pNode->m_vForceOffsetProperties[1].m_fStrength);
    EXPECT_EQ(pNewF1->GetProfileSpline(), pNode->m_vForceOffsetProperties[1].m_pCurve);
}

TEST_F(GeneratorForcesTest, ChangedForceListsDropOnlyTheGroupsThatNoLongerMatch)
{
    // m_vBefore and m_vAfter hold indices into vForces, so {0, 2} means A and C. m_vKept has one
    // entry for each entry of m_vAfter.
    struct SCase
    {
        const char* m_szName;
        std::vector<int> m_vBefore;
        std::vector<int> m_vAfter;
        // Per group after the change: whether it keeps the curve it had before.
        std::vector<bool> m_vKept;
    };
    const SCase aCases[] = {
        {"middle removed", {0, 1, 2}, {0, 2}, {true, true}},
        {"first removed", {0, 1, 2}, {1, 2}, {true, true}},
        {"appended", {0}, {0, 1}, {true, false}},
        // The first group goes; the second moves down onto its force's new place and stays.
        {"swapped", {0, 1}, {1, 0}, {true, false}},
        {"all removed", {0, 1}, {}, {}},
        {"none before", {}, {1, 0}, {false, false}},
    };
    CGenerator* pGenerator = Make("Trunk");
    CNode* pNode = AddNode(pGenerator);
    const std::vector<CForceObject*> vForces = {NewForce("A"), NewForce("B"), NewForce("C")};
    const auto Pick = [&](const std::vector<int>& vIndices)
    {
        std::vector<CForceObject*> vOut;
        for (int i : vIndices)
        {
            vOut.push_back(vForces[static_cast<size_t>(i)]);
        }
        return vOut;
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Emptying the generator first drops the marked curves of the previous row. Without it a
        // group could survive from there into m_vBefore, and the row would not start from fresh
        // curves.
        pGenerator->UpdateForces({});
        pGenerator->UpdateForces(Pick(sCase.m_vBefore));
        std::vector<CSplineProperty*> vBefore;
        for (size_t i = 0; i < sCase.m_vBefore.size(); ++i)
        {
            vBefore.push_back(pGenerator->GetForceProperty(static_cast<int>(i)));
            // A mark that a fresh curve does not carry.
            vBefore.back()->m_fValue = 0.5f + static_cast<float>(i);
        }

        pGenerator->UpdateForces(Pick(sCase.m_vAfter));

        // This has to stop the test on failure, because the loop below indexes the groups by the
        // positions in m_vAfter.
        ASSERT_EQ(Pick(sCase.m_vAfter), Bound(*pGenerator));
        EXPECT_EQ(Pick(sCase.m_vAfter), Linked(*pNode));
        for (size_t i = 0; i < sCase.m_vAfter.size(); ++i)
        {
            CSplineProperty* pCurve = pGenerator->GetForceProperty(static_cast<int>(i));
            ASSERT_NE(nullptr, pCurve);
            // The marks are 0.5, 1.5 and 2.5, so a value of 0.25 can only belong to a fresh curve.
            // For "swapped", B's curve was at index 1 with 1.5 and now sits at index 0, while A's
            // curve at index 1 reads 0.25 and counts as new.
            const bool bKept = pCurve->m_fValue != 0.25f;
            EXPECT_EQ(sCase.m_vKept[i], bKept) << "group " << i;
            EXPECT_EQ(pCurve, pGenerator->GetProperty(
                                  "Forces:" + vForces[static_cast<size_t>(sCase.m_vAfter[i])]->GetName()));
        }
        // Exactly the listed forces have curves on the generator.
        for (size_t k = 0; k < vForces.size(); ++k)
        {
            // The loop above finds curves that are missing; this one also finds curves that stayed
            // behind. After "middle removed", "Forces:B" must be gone from the generator's
            // properties as well as from its groups.
            const bool bListed = std::find(sCase.m_vAfter.begin(), sCase.m_vAfter.end(),
                                           static_cast<int>(k)) != sCase.m_vAfter.end();
            EXPECT_EQ(bListed, pGenerator->GetProperty("Forces:" + vForces[k]->GetName()) != nullptr)
                << vForces[k]->GetName();
        }
    }
}

// The force object stays the same and only its name changes, so the group must be matched by
// object. Matching by name would drop the group and lose the 0.8 set on its curve.
TEST_F(GeneratorForcesTest, RenamedForceRenamesItsCurveAndTheNodesPropertiesKeepingValues)
{
    CGenerator* pGenerator = Make("Trunk");
    // The node needs properties of its own here, since GetForceNodeEditProperty is expected to
    // return one for the link and its name is checked after the rename.
    CNode* pNode = AddNode(pGenerator, true);
    CForceObject* pForce = NewForce("Gust");
    CSplineProperty* pCurve = pGenerator->GetForceProperty(0);
    ASSERT_NE(nullptr, pCurve);
    pCurve->m_fValue = 0.8f;
    ASSERT_NE(nullptr, pNode->GetForceNodeEditProperty(0));

    pForce->SetName("Wind");
    pGenerator->UpdateForces(m_cModel.GetForceObjects());

    EXPECT_EQ(pCurve, pGenerator->GetForceProperty(0));
    EXPECT_EQ("Forces:Wind", pCurve->GetName());
    // The prefix really appears twice: the display name is "Forces:" put before the property name,
    // which already starts with "Forces:".
    EXPECT_EQ("Forces:Forces:Wind", pCurve->GetDisplayName());
    EXPECT_FLOAT_EQ(0.8f, pCurve->m_fValue);
    EXPECT_EQ("Wind", pGenerator->GetForceGroups()[0].GetForceName());
    EXPECT_EQ(nullptr, pGenerator->GetProperty("Forces:Gust"));
    EXPECT_EQ(pCurve, pGenerator->GetProperty("Forces:Wind"));
    EXPECT_EQ("Forces:Wind", pNode->GetForceNodeEditProperty(0)->GetName());
}

// The switch of a new group follows the generator's selection, except while loading, when it
// starts off. The force kind has no say in the switch but picks the profile: a knockout force
// starts at 1, a direction force at 0. On the tree generator the switch still follows the
// selection, yet the node's link stays off because forces are not allowed there.
TEST_F(GeneratorForcesTest, NewGroupsStartFromTheSelectionAndTheForceKind)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bSelected;
        bool m_bLoading;
        bool m_bStartTemplate;
        CForceObject::EType m_eType;
        bool m_bSwitch;
        bool m_bNodeLinkOn;
        // The profile at 0: 1 for "Max", 0 for "Linear growth".
        float m_fProfileAtStart;
    };
    const SCase aCases[] = {
        {"unselected", false, false, false, CForceObject::FORCE_DIRECTION, false, false, 0.0f},
        {"selected", true, false, false, CForceObject::FORCE_DIRECTION, true, true, 0.0f},
        {"knockout, unselected", false, false, false, CForceObject::FORCE_KNOCKOUT, false, false, 1.0f},
        {"knockout, selected", true, false, false, CForceObject::FORCE_KNOCKOUT, true, true, 1.0f},
        {"selected while loading", true, true, false, CForceObject::FORCE_DIRECTION, false, false, 0.0f},
        {"selected tree generator", true, false, true, CForceObject::FORCE_DIRECTION, true, false, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CGenerator* pGenerator = Make(sCase.m_szName, sCase.m_bStartTemplate);
        // The node exists before the force does, so its link is the one added when the group
        // arrives, not one made along with the node.
        CNode* pNode = AddNode(pGenerator);
        // Selection and loading state count at the moment the force is created, so both are set
        // before that call and taken back right after it. The force keeps the name it was created
        // with, and the checks below read that name from the force.
        pGenerator->Select(sCase.m_bSelected);
        SysApp().SetLoading(sCase.m_bLoading);
        CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, sCase.m_eType);
        SysApp().SetLoading(false);
        pGenerator->Select(false);

        const std::vector<CForceGroup>& vGroups = pGenerator->GetForceGroups();
        ASSERT_FALSE(vGroups.empty());
        // Forces from earlier rows stay in the model, so the group for this row's force is taken
        // from the end of the list, and the ASSERT confirms it is the right one. The same holds
        // for the node's links.
        const CForceGroup& cGroup = vGroups.back();
        ASSERT_EQ(pForce, cGroup.GetForceObject());
        CSplineProperty* pCurve = cGroup.GetProperty();
        ASSERT_NE(nullptr, pCurve);
        EXPECT_EQ("Forces:" + pForce->GetName(), pCurve->GetName());
        EXPECT_EQ("Forces:Forces:" + pForce->GetName(), pCurve->GetDisplayName());
        EXPECT_EQ(sCase.m_bSwitch, pCurve->m_bEnabled);
        EXPECT_FLOAT_EQ(0.25f, pCurve->m_fValue);
        EXPECT_TRUE(pCurve->m_bHasVariance);
        ASSERT_NE(nullptr, pCurve->GetParentSpline(0));
        EXPECT_FLOAT_EQ(1.0f, pCurve->GetParentSpline(0)->Evaluate(0.0f));
        ASSERT_NE(nullptr, pCurve->GetProfileSpline());
        // The profile is evaluated from a spline, so the comparison allows a small tolerance.
        EXPECT_NEAR(sCase.m_fProfileAtStart, pCurve->GetProfileSpline()->Evaluate(0.0f), 1e-4f);

        ASSERT_FALSE(pNode->m_vForceOffsetProperties.empty());
        const CNode::SForceOffsetProperty& sLink = pNode->m_vForceOffsetProperties.back();
        EXPECT_EQ(pForce, sLink.m_pForce);
        EXPECT_EQ(sCase.m_bNodeLinkOn, sLink.m_bEnabledOnGenerator);
        EXPECT_FLOAT_EQ(0.25f, sLink.m_fStrength);

        // The curve is editable exactly where forces are allowed: never on the tree generator.
        pGenerator->UpdateForcesGui();
        EXPECT_EQ(!sCase.m_bStartTemplate, pCurve->IsGuiEditable());
    }
}

// A node's link starts on when two things hold: the group's switch is on and the generator allows
// forces. The first node varies the switch with forces allowed; the second keeps the switch on and
// takes the permission away.
TEST_F(GeneratorForcesTest, NewNodesLinkEveryGroupOnWhereSwitchedOnAndAllowed)
{
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pOff = NewForce("Off");
    CForceObject* pOn = NewForce("On");
    pGenerator->GetForceProperty(1)->m_bEnabled = true;

    CNode* pNode = AddNode(pGenerator);
    EXPECT_EQ((std::vector<CForceObject*>{pOff, pOn}), Linked(*pNode));
    EXPECT_FALSE(pNode->m_vForceOffsetProperties[0].m_bEnabledOnGenerator);
    EXPECT_TRUE(pNode->m_vForceOffsetProperties[1].m_bEnabledOnGenerator);

    // With "Forces:Allow forces" off no link starts on.
    pGenerator->GetProperty("Forces:Allow forces")->SetAsBool(false);
    EXPECT_FALSE(pGenerator->AreForcesAllowed());
    CNode* pLater = AddNode(pGenerator);
    ASSERT_EQ(2u, pLater->m_vForceOffsetProperties.size());
    // Group 1 is still switched on, so a false here comes from the missing permission alone.
    EXPECT_FALSE(pLater->m_vForceOffsetProperties[1].m_bEnabledOnGenerator);
    pGenerator->UpdateForcesGui();
    EXPECT_FALSE(pGenerator->GetForceProperty(1)->IsGuiEditable());
}

TEST_F(GeneratorForcesTest, NodeForceValuesComeFromTheGroupCurves)
{
    CGenerator* pGenerator = Make("Trunk");
    CNode* pNode = AddNode(pGenerator);
    NewForce("F");
    CSplineProperty* pCurve = pGenerator->GetForceProperty(0);
    // The link was made with the starting values of the group, strength 0.25 and off. The new
    // values are written to the curve's fields, and SetNodeForceValues then has to bring them into
    // the link.
    pCurve->m_fValue = 0.6f;
    pCurve->m_bEnabled = true;

    pGenerator->SetNodeForceValues(pNode);

    const CNode::SForceOffsetProperty& sLink = pNode->m_vForceOffsetProperties[0];
    EXPECT_FLOAT_EQ(0.6f, sLink.m_fStrength);
    EXPECT_TRUE(sLink.m_bEnabledOnGenerator);
    EXPECT_EQ(pCurve->GetProfileSpline(), sLink.m_pCurve);
    // A null node is accepted and simply ends the call; there is nothing to check afterwards
    // except that it returns.
    pGenerator->SetNodeForceValues(nullptr);
}

// --- Reaction to a force change -------------------------------------------------------------------------

TEST_F(GeneratorForcesTest, ForceChangeMarksTheNodesWhoseLinkIsOn)
{
    CGenerator* pGenerator = Make("Trunk");
    std::vector<CNode*> vNodes = {AddNode(pGenerator), AddNode(pGenerator)};
    // Selecting the generator around the first NewForce is what switches that group on. The second
    // force arrives with the generator unselected, so its group is off.
    pGenerator->Select(true);
    CForceObject* pOn = NewForce("On");
    pGenerator->Select(false);
    CForceObject* pOff = NewForce("Off");
    // This force is built outside the model, so no generator has a group for it.
    CForceObject cStranger;

    struct SCase
    {
        const char* m_szName;
        const CForceObject* m_pForce;
        bool m_bMarked;
    };
    const SCase aCases[] = {
        {"force switched on", pOn, true},
        {"force switched off", pOff, false},
        {"force of no group", &cStranger, false},
        {"no force", nullptr, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        for (CNode* pNode : vNodes)
        {
            // The flags stay set once a row has raised them, so without this reset the rows after
            // "force switched on" would still read true.
            pNode->m_bFrameDirty.store(false);
        }
        pGenerator->ForceChanged(sCase.m_pForce);
        for (CNode* pNode : vNodes)
        {
            EXPECT_EQ(sCase.m_bMarked, pNode->m_bFrameDirty.load());
        }
        // A kind that is not batched marks its nodes one by one and leaves the generator's own
        // flag alone, unlike the batched kind tested further down.
        EXPECT_FALSE(pGenerator->m_bNodesChanged.load());
    }
}

TEST_F(GeneratorForcesTest, AForceThatRecomputesNodesShapingSubDivisionResetsTheCagesAbove)
{
    // The template remains owned by m_vTemplates, and the generator is made from a raw pointer to
    // it, so the entry has to be added before NewGenerator is called.
    m_vTemplates.push_back(std::make_unique<CCageNode>());
    CGenerator* pCage = CObjectManager::NewGenerator(&m_cModel, m_vTemplates.back().get());
    m_vTemplates.push_back(std::make_unique<CCageNode>());
    CGenerator* pShaper = CObjectManager::NewGenerator(&m_cModel, m_vTemplates.back().get());
    ASSERT_NE(nullptr, Link(pCage, pShaper));
    // Both nodes hang under m_cParent, so neither is the other's parent. What relates them is the
    // link between their generators.
    CNode* pCageNode = AddNode(pCage);
    CNode* pNode = AddNode(pShaper);
    pShaper->Select(true);
    CForceObject* pOn = NewForce("On");
    pShaper->Select(false);
    CForceObject* pOff = NewForce("Off");
    struct SCase
    {
        const char* m_szName;
        CForceObject* m_pForce;
        bool m_bReset;
    };
    for (const SCase& sCase :
         {SCase{"force acting on the nodes", pOn, true}, SCase{"force switched off", pOff, false}})
    {
        SCOPED_TRACE(sCase.m_szName);
        pCageNode->m_bFrameDirty.store(false);
        pNode->m_bFrameDirty.store(false);
        // The call goes to the lower generator, so a dirty flag on pCageNode shows the change
        // passing upward. With the force switched off there is nothing to recompute and the cage
        // above stays as it was.
        pShaper->ForceChanged(sCase.m_pForce);
        EXPECT_EQ(sCase.m_bReset, pCageNode->m_bFrameDirty.load());
    }
}

// A stale choice is handled in two stages. Reading the index falls back to 0 and reports an error;
// the next ForceChanged then sets the choice to -1 and switches the group off. A choice of -1
// passes through both stages with no error and the group still on.
TEST_F(GeneratorForcesTest, GeometryForceBehaviourChoicesTheForceLacks)
{
    struct SCase
    {
        const char* m_szName;
        int m_nChosen;
        // Reading the index reports the unknown choice.
        bool m_bError;
        // After the force changed: the group stays on.
        bool m_bStillOn;
    };
    // The force has no behaviour sets: every choice but "none" is stale.
    const SCase aCases[] = {
        {"no choice", -1, false, true},
        {"stale choice", 4, true, false},
    };
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pForce = NewForce("Mesh", CForceObject::FORCE_GEOMETRY);
    CSplineProperty* pCurve = pGenerator->GetForceProperty(0);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // The recorded messages are searched below, so an error left from an earlier row has to be
        // cleared out first.
        SysApp().Clear();
        m_cNotices.Clear();
        pCurve->m_bEnabled = true;
        pCurve->m_nForceBehaviorID = sCase.m_nChosen;
        pGenerator->PrepareForcesForCompute();
        // Index 0 is returned for -1 as well as for the unknown 4, so the index alone cannot tell
        // the two apart; the reported error can.
        EXPECT_EQ(0, pGenerator->GetForceBehaviorIndex(0));
        EXPECT_EQ(sCase.m_bError, SysApp().Contains("<error>[INTERNAL] behavior ID not found"));

        pGenerator->ForceChanged(pForce);
        EXPECT_EQ(-1, pCurve->m_nForceBehaviorID);
        EXPECT_EQ(sCase.m_bStillOn, pCurve->m_bEnabled);
    }
}

// For a batched kind the deciding question is whether a group is switched on, not whether the
// changed force belongs to a group. That is why cStranger triggers a recompute here, while on a
// plain generator it marks nothing.
TEST_F(GeneratorForcesTest, BatchedKindsRecomputeWhenAnyGroupIsOn)
{
    m_vTemplates.push_back(std::make_unique<CBatchedNode>());
    CGenerator* pBatched = CObjectManager::NewGenerator(&m_cModel, m_vTemplates.back().get());
    CForceObject* pForce = NewForce("F");
    CForceObject cStranger;

    struct SCase
    {
        const char* m_szName;
        bool m_bOn;
        const CForceObject* m_pForce;
        bool m_bRecompute;
    };
    const SCase aCases[] = {
        {"group off", false, pForce, false},
        {"group on", true, pForce, true},
        // A force without a group still makes a batched kind recompute.
        {"force of no group, group on", true, &cStranger, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Two separate flags are reset, one on the generator and one on the model, because a
        // recompute has to raise both.
        pBatched->m_bNodesChanged.store(false);
        m_cModel.ClearNeedsCompute();
        pBatched->GetForceProperty(0)->m_bEnabled = sCase.m_bOn;
        pBatched->ForceChanged(sCase.m_pForce);
        EXPECT_EQ(sCase.m_bRecompute, pBatched->m_bNodesChanged.load());
        EXPECT_EQ(sCase.m_bRecompute, m_cModel.IsComputeNeeded());
    }
}

// --- Container forces -----------------------------------------------------------------------------------

TEST_F(GeneratorForcesTest, ContainerForceMarksTheParentNodesWhenInAListInUse)
{
    // The force is looked up by m_szForce among the child's groups. Standing in a list in use is
    // enough to mark the parent, whether that list includes or excludes: with Include "Box" and
    // Exclude "Hull", a change to Hull still alters what is generated. Gust is a direction force,
    // so naming it in the list has no effect.
    struct SCase
    {
        const char* m_szName;
        const char* m_szInclude;
        const char* m_szExclude;
        const char* m_szForce;
        bool m_bMarked;
    };
    const SCase aCases[] = {
        {"included", "Box", "", "Box", true},
        {"not included", "Box", "", "Hull", false},
        {"excluded", "", "Hull", "Hull", true},
        {"excluded beside an include list", "Box", "Hull", "Hull", true},
        {"no list in use", "", "", "Box", false},
        {"named but not a container kind", "Gust", "", "Gust", false},
    };
    CGenerator* pParent = Make("Trunk");
    CGenerator* pChild = Make("Branch");
    ASSERT_NE(nullptr, Link(pParent, pChild));
    CNode* pParentNode = AddNode(pParent);
    NewForce("Box", CForceObject::FORCE_GEOMETRY);
    NewForce("Hull", CForceObject::FORCE_GEOMETRY);
    NewForce("Gust");
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        pChild->GetProperty("Generation:Shared:Force Mesh Containers:Include")
            ->SetAsString(sCase.m_szInclude);
        pChild->GetProperty("Generation:Shared:Force Mesh Containers:Exclude")
            ->SetAsString(sCase.m_szExclude);
        // The lists are prepared again after the names change, so that the row works with its own
        // lists and not with those of the row before.
        pChild->PrepareForcesForCompute();
        // Cleared after the property writes and the prepare, so a flag found set below comes from
        // MarkDirtyForContainerForce itself.
        pParentNode->m_bChildrenDirty.store(false);

        // The child is asked, but the mark lands on the node of the parent generator, as the flag
        // that says its children need to be made again.
        pChild->MarkDirtyForContainerForce(pChild->GetForce(sCase.m_szForce));

        EXPECT_EQ(sCase.m_bMarked, pParentNode->m_bChildrenDirty.load());
    }
}

TEST_F(GeneratorForcesTest, ModelContainerForceNoticeReachesEveryGeneratorThatListsTheForce)
{
    CGenerator* pParent = Make("Trunk");
    CGenerator* pChild = Make("Branch");
    ASSERT_NE(nullptr, Link(pParent, pChild));
    CNode* pParentNode = AddNode(pParent);
    CForceObject* pBox = NewForce("Box", CForceObject::FORCE_GEOMETRY);
    CForceObject* pGust = NewForce("Gust");
    pChild->GetProperty("Generation:Shared:Force Mesh Containers:Include")->SetAsString("Box");
    pChild->PrepareForcesForCompute();
    struct SCase
    {
        const char* m_szName;
        CForceObject* m_pForce;
        bool m_bMarked;
    };
    for (const SCase& sCase : {SCase{"listed container", pBox, true}, SCase{"force of no list", pGust, false},
                               SCase{"no force", nullptr, false}})
    {
        SCOPED_TRACE(sCase.m_szName);
        pParentNode->m_bChildrenDirty.store(false);
        // Here the model gets the force and has to find the generators itself. The child lists Box
        // but not Gust, and a null force is expected to mark nothing.
        m_cModel.MarkGeneratorsAsDirtyForContainerForce(sCase.m_pForce);
        EXPECT_EQ(sCase.m_bMarked, pParentNode->m_bChildrenDirty.load());
    }
}

// --- The model's hand-over of changed forces ------------------------------------------------------------

TEST_F(GeneratorForcesTest, ChangedForcesReachTheGeneratorsOnceAndNotWhileADegradedDragHoldsThem)
{
    CGenerator* pGenerator = Make("Trunk");
    std::vector<CNode*> vNodes = {AddNode(pGenerator), AddNode(pGenerator)};
    pGenerator->Select(true);
    CForceObject* pForce = NewForce("On");
    pGenerator->Select(false);
    // Reads and clears in one go: it returns whether all nodes were dirty and leaves them clean.
    // The store is a statement of its own, so it runs for the remaining nodes even after bAll has
    // turned false.
    const auto Marked = [&vNodes]()
    {
        bool bAll = true;
        for (CNode* pNode : vNodes)
        {
            bAll = bAll && pNode->m_bFrameDirty.load();
            pNode->m_bFrameDirty.store(false);
        }
        return bAll;
    };
    // A change is held back only when degradation is enabled and the left button is down together;
    // either one alone lets it through at the first hand-over.
    struct SCase
    {
        const char* m_szName;
        bool m_bDegradation;
        bool m_bButtonHeld;
        // Marked at the first hand-over, while the button is as it was at the change.
        bool m_bMarkedAtOnce;
    };
    for (const SCase& sCase :
         {SCase{"plain change", false, false, true}, SCase{"drag without degradation", false, true, true},
          SCase{"degradation with the button up", true, false, true},
          SCase{"degraded drag", true, true, false}})
    {
        SCOPED_TRACE(sCase.m_szName);
        m_cModel.m_sDegradation.m_bEnabled = sCase.m_bDegradation;
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, sCase.m_bButtonHeld);
        // Called for its side effect: it clears the flags before the change is made.
        Marked();
        const int nRedraws = m_cNotices.ActiveViewRedraws();
        // Recording the force asks for exactly one redraw of the active view but does not touch
        // the nodes, which wait for UpdateChangedForces.
        m_cModel.ForceChanged(pForce, true);
        EXPECT_EQ(nRedraws + 1, m_cNotices.ActiveViewRedraws());
        EXPECT_FALSE(Marked());

        m_cModel.UpdateChangedForces();
        // In "degraded drag" the three hand-overs give false, true, false: held back, released
        // with the button, nothing left. In the other rows they give true, false, false.
        EXPECT_EQ(sCase.m_bMarkedAtOnce, Marked());
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
        m_cModel.UpdateChangedForces();
        EXPECT_EQ(!sCase.m_bMarkedAtOnce, Marked());
        // Handed over once: nothing is left.
        m_cModel.UpdateChangedForces();
        EXPECT_FALSE(Marked());
        // Both sets are checked, since a force held back during the drag must not linger in the
        // deferred set after it has been handed over.
        EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
        EXPECT_TRUE(m_cModel.m_setDeferredChangedForces.empty());
    }
    m_cModel.m_sDegradation.m_bEnabled = false;
}

TEST_F(GeneratorForcesTest, ForcesTheModelDoesNotHoldAreNotRecorded)
{
    Make("Trunk");
    NewForce("Held");
    // The held force's own arrival is handed over first.
    m_cModel.UpdateChangedForces();
    ASSERT_TRUE(m_cModel.m_setChangedForces.empty());
    CForceObject cStranger;
    // The casts give both entries the same type, which the braced list in a range-based for needs;
    // a plain nullptr beside a pointer would not compile.
    for (const CForceObject* pForce :
         {static_cast<const CForceObject*>(&cStranger), static_cast<const CForceObject*>(nullptr)})
    {
        m_cModel.ForceChanged(pForce, false);
        EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
        EXPECT_TRUE(m_cModel.m_setDeferredChangedForces.empty());
    }
}

TEST_F(GeneratorForcesTest, TheDrawHandsRecordedForcesOver)
{
    CGenerator* pGenerator = Make("Trunk");
    pGenerator->Select(true);
    CForceObject* pForce = NewForce("On");
    pGenerator->Select(false);
    // With compute switched off, the emptied set shows that ComputeForDraw hands the forces over
    // even when no compute is to follow.
    m_cModel.ToggleCompute();
    ASSERT_TRUE(m_cModel.IsComputeOff());
    m_cModel.ForceChanged(pForce, false);
    ASSERT_FALSE(m_cModel.m_setChangedForces.empty());
    m_cModel.ComputeForDraw();
    EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
    m_cModel.ToggleCompute();
}

// --- Questions about the groups -------------------------------------------------------------------------

TEST_F(GeneratorForcesTest, SwitchedOnGroupsAreTheOnesThatUseTagAndShowTheirForce)
{
    // Using and tagging depend on the switch alone, so they also hold on the tree generator.
    // AnyForcesSelected additionally needs the force to be selected and forces to be allowed,
    // which is why the last row expects false there.
    struct SCase
    {
        const char* m_szName;
        bool m_bOn;
        bool m_bForceSelected;
        bool m_bTreeGenerator;
        bool m_bUses;
        bool m_bAnySelected;
    };
    const SCase aCases[] = {
        {"off", false, true, false, false, false},
        {"on, force not selected", true, false, false, true, false},
        {"on, force selected", true, true, false, true, true},
        {"tree generator, on, force selected", true, true, true, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CGenerator* pGenerator = Make(sCase.m_szName, sCase.m_bTreeGenerator);
        CForceObject* pForce = NewForce(std::string("F ") + sCase.m_szName);
        // This is a copy of the group, but it points to the same curve as the generator's own
        // group, so the switch set through it is what MaUsesForce sees.
        CForceGroup cGroup = pGenerator->GetForceGroups().back();
        cGroup.GetProperty()->m_bEnabled = sCase.m_bOn;
        pForce->Select(sCase.m_bForceSelected);
        // The highlight is cleared so that the later check shows the effect of TagForces and not
        // an earlier state.
        pForce->SetHighlight(false);

        EXPECT_EQ(sCase.m_bUses, pGenerator->MaUsesForce(pForce));
        EXPECT_EQ(sCase.m_bAnySelected, pGenerator->AnyForcesSelected());
        pGenerator->TagForces();
        EXPECT_EQ(sCase.m_bOn, pForce->IsHighlighted());
        pForce->Select(false);
        pGenerator->DisableForces();
        EXPECT_FALSE(pGenerator->MaUsesForce(pForce));
    }
    EXPECT_FALSE(Make("Other")->MaUsesForce(nullptr));
}

TEST_F(GeneratorForcesTest, LookupsByIndexAndNameFindNothingOutsideTheGroups)
{
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pPlain = NewForce("Plain");
    CForceObject* pTinted = NewForce("Tinted");
    OrlProperty* pColor = pTinted->GetProperty("Force:Color");
    ASSERT_NE(nullptr, pColor);
    // The four bytes all differ, so a swapped channel on the way through GetForceColor would show.
    pColor->SetAsColor(0x80402010u);

    // With two groups the valid indices are 0 and 1, so -1 and 2 are the nearest values outside on
    // either side.
    EXPECT_EQ(nullptr, pGenerator->GetForceProperty(-1));
    EXPECT_EQ(nullptr, pGenerator->GetForceProperty(2));
    EXPECT_EQ(pGenerator->GetForceGroups()[1].GetProperty(), pGenerator->GetForceProperty(1));
    EXPECT_EQ(pPlain, pGenerator->GetForce("Plain"));
    EXPECT_EQ(nullptr, pGenerator->GetForce("Missing"));
    EXPECT_EQ(0x80402010u, pGenerator->GetForceColor("Tinted"));
    // An unknown name gives 0xFFFFFFFF instead of an error, so a caller cannot tell it from a
    // force that has this color.
    EXPECT_EQ(0xFFFFFFFFu, pGenerator->GetForceColor("Missing"));
    EXPECT_EQ(pPlain->GetProperty("Force:Color")->GetAsColor(), pGenerator->GetForceColor("Plain"));
    // An index without a group gives 0, the same answer as a group with no behaviour chosen.
    EXPECT_EQ(0, pGenerator->GetForceBehaviorIndex(5));
}

TEST_F(GeneratorForcesTest, SelectingAForceByNameSelectsOnlyAForceOfTheGroups)
{
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pGust = NewForce("Gust");
    CForceObject* pPull = NewForce("Pull");
    struct SCase
    {
        const char* m_szName;
        const char* m_szForce;
        CForceObject* m_pSelected;
    };
    for (const SCase& sCase :
         {SCase{"a group's force", "Pull", pPull}, SCase{"a name no group's force has", "Nobody", nullptr}})
    {
        SCOPED_TRACE(sCase.m_szName);
        // The counters are cleared before the two Select(false) calls, so the expected counts also
        // rely on those calls not being counted.
        SysApp().Clear();
        m_cNotices.Clear();
        pGust->Select(false);
        pPull->Select(false);
        pGenerator->SelectForce(sCase.m_szForce);
        // An unknown name must leave the selection alone entirely: no call to the application and
        // no notice. A known name causes one of each.
        const int nCalls = sCase.m_pSelected != nullptr ? 1 : 0;
        EXPECT_EQ(nCalls, SysApp().SelectAllCalls());
        EXPECT_EQ(nCalls, m_cNotices.SelectionChanges());
        EXPECT_EQ(pPull == sCase.m_pSelected, pPull->IsSelected());
        EXPECT_FALSE(pGust->IsSelected());
    }
}

TEST_F(GeneratorForcesTest, MatchForcesCopiesCurvesOnlyBetweenEqualGroupLists)
{
    CGenerator* pSource = Make("Source");
    CGenerator* pTarget = Make("Target");
    NewForce("F");
    pSource->GetForceProperty(0)->m_fValue = 0.9f;
    pSource->GetForceProperty(0)->m_bEnabled = true;

    // The copy goes from the generator the method is called on to the one passed in.
    pSource->MatchForces(pTarget);
    EXPECT_FLOAT_EQ(0.9f, pTarget->GetForceProperty(0)->m_fValue);
    EXPECT_TRUE(pTarget->GetForceProperty(0)->m_bEnabled);
    EXPECT_EQ("Forces:F", pTarget->GetForceProperty(0)->GetName());

    // Unequal lists, and no other generator, change nothing.
    pTarget->GetForceProperty(0)->m_fValue = 0.3f;
    // Emptying the source's groups leaves zero against the target's one. The target was set to 0.3
    // beforehand, so a copy made in spite of this would show.
    pSource->UpdateForces({});
    pSource->MatchForces(pTarget);
    pSource->MatchForces(nullptr);
    EXPECT_FLOAT_EQ(0.3f, pTarget->GetForceProperty(0)->m_fValue);
}

// The switch belongs to the generator's group, while the align strength belongs to the force and
// so to the groups of other generators too. A switched-on group bends at strength 0 and aligns at
// 0.5, not both; a switched-off group does neither.
TEST_F(GeneratorForcesTest, AlignStrengthDecidesBetweenBendingAndAligning)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bOn;
        float m_fAlign;
        bool m_bCompute;
        bool m_bAlign;
    };
    const SCase aCases[] = {
        {"bends", true, 0.0f, true, false},
        {"aligns", true, 0.5f, false, true},
        {"switched off", false, 0.5f, false, false},
    };
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pForce = NewForce("F");
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        pGenerator->GetForceProperty(0)->m_bEnabled = sCase.m_bOn;
        pForce->GetAlignStrengthProperty()->SetAsDouble(sCase.m_fAlign);
        const CForceGroup& cGroup = pGenerator->GetForceGroups()[0];
        EXPECT_EQ(sCase.m_bCompute, cGroup.IsEnabledForCompute());
        EXPECT_EQ(sCase.m_bAlign, cGroup.IsEnabledForAlign());
    }
}

TEST_F(GeneratorForcesTest, SwitchChangesAreReportedOnce)
{
    CGenerator* pGenerator = Make("Trunk");
    NewForce("F");
    // The group is copied, so the state EnabledChanged remembers is the copy's own, while the
    // switch is read from the curve shared with the generator's group.
    CForceGroup cGroup = pGenerator->GetForceGroups()[0];
    EXPECT_FALSE(cGroup.EnabledChanged());
    cGroup.GetProperty()->m_bEnabled = true;
    EXPECT_TRUE(cGroup.EnabledChanged());
    // Asking updates the remembered state, so the second call in a row reports nothing new.
    EXPECT_FALSE(cGroup.EnabledChanged());
    // Touch makes the next question answer true although the switch has not moved since the last
    // one.
    cGroup.Touch();
    EXPECT_TRUE(cGroup.EnabledChanged());
    EXPECT_TRUE(cGroup.Calculate());
}
} // namespace
