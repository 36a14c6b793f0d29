#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "scene/CAxis.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
using NameList = std::vector<std::string>;

// A node kind whose type answers the tests choose; it is also the template of the test generators.
class CSelectNode : public dvtest::CTestNode
{
public:
    bool IsMeshNode() const override { return m_bMesh; }
    bool IsStitchNode() const override { return m_bStitch; }
    bool IsSubDivNode() const override { return m_bSubDiv; }
    bool IsSubDivCage() const override { return m_bCage; }
    bool CanBeSubDivNode() const override { return m_bCanSubDiv; }
    bool ReactsToSelection() const override { return m_bReacts; }
    void ReactToSelection(bool bSelected) override { m_vReactions.push_back(bSelected); }

    // Tests write these flags after SetUp has made the nodes, so a flag set through Kind changes
    // the template alone and a flag set through NodeKind changes a single node. That separation
    // lets a test show whether the model asks the template or the node.
    bool m_bMesh = false;
    bool m_bStitch = false;
    bool m_bSubDiv = false;
    bool m_bCage = false;
    bool m_bCanSubDiv = false;
    bool m_bReacts = false;
    // One entry for each state the node was told, oldest first; selecting and then deselecting
    // gives {true, false}.
    std::vector<bool> m_vReactions;
};

// A model with the generator tree
//   Tree -> A, B, C;  A -> A1, A2;  A1 -> A1a
// and the node tree below the start node S
//   S -> a0, a1 (A);  a0 -> p0, p1 (A1), q0 (A2);  p0 -> r0, r1 (A1a);  p1 -> s0 (A1a);  S -> b0 (B).
// The model owns generators, links and nodes; the builder keeps the templates, which outlive the model.
class SelectionTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        // Parents come before their children. The resulting model order is Tree, A, B, C, A1, A2,
        // A1a, and the expected generator lists are written in that order.
        MakeGenerator("A", "Tree");
        MakeGenerator("B", "Tree");
        MakeGenerator("C", "Tree");
        MakeGenerator("A1", "A");
        MakeGenerator("A2", "A");
        MakeGenerator("A1a", "A1");
        // The order within a generator fixes the node indices: A1a gets r0 at 0, r1 at 1 and s0 at
        // 2, which the node cache test relies on.
        MakeNode("a0", "A", "S");
        MakeNode("a1", "A", "S");
        MakeNode("p0", "A1", "a0");
        MakeNode("p1", "A1", "a0");
        MakeNode("q0", "A2", "a0");
        MakeNode("r0", "A1a", "p0");
        MakeNode("r1", "A1a", "p0");
        MakeNode("s0", "A1a", "p1");
        MakeNode("b0", "B", "S");
        m_pModel->UpdateActiveGenerators();
        // Building the tree may itself record messages and redraws; clearing afterwards lets the
        // tests compare counts with exact numbers.
        SysApp().Clear();
        m_cNotices.Clear();
    }

    void TearDown() override
    {
        // The style is one for all models: leave it as every test starts.
        m_pModel->SetSelectionStyle(CTreeModel::SELECT_STYLE_OUTLINE);
        m_pModel.reset();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    void MakeGenerator(const std::string& strName, const std::string& strParent)
    {
        m_cTree.MakeGenerator(strName, strParent);
    }

    void MakeNode(const std::string& strName, const std::string& strGenerator, const std::string& strParent)
    {
        m_cTree.MakeNode(strName, strGenerator, strParent);
    }

    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    CNode* Node(const std::string& strName) { return m_cTree.Node(strName); }
    CSelectNode* Kind(const std::string& strGenerator) { return m_cTree.Template(strGenerator); }
    // The cast is unchecked, so the name must belong to a node that the builder made as a
    // CSelectNode.
    CSelectNode* NodeKind(const std::string& strName) { return static_cast<CSelectNode*>(Node(strName)); }

    // Selects the named nodes in node editing (the edit mode is left at node editing).
    void SelectNodes(const NameList& vNames)
    {
        // Adds to the present selection and deselects nothing: SelectNodes({"r0"}) followed by
        // SelectNodes({"s0"}) leaves both selected. An empty list still switches the edit mode.
        SysApp().SetEditMode(1);
        for (const std::string& strName : vNames)
        {
            Node(strName)->Select(true);
        }
    }

    // Names come in model order, whatever order they were selected in, so selecting A1a and then B
    // yields {"B", "A1a"}.
    NameList SelectedGenerators() const
    {
        NameList vNames;
        for (const CGenerator* pGenerator : m_pModel->GetGenerators())
        {
            if (pGenerator->IsSelected())
            {
                vNames.push_back(pGenerator->GetName());
            }
        }
        return vNames;
    }

    // The selected nodes in the fixture's naming, in pre-order.
    NameList SelectedNodes() const
    {
        std::vector<OrlDisplayObject*> vAll;
        m_pModel->GetStartNode()->GetDescendants(vAll, false);
        NameList vNames;
        for (const OrlDisplayObject* pObject : vAll)
        {
            if (pObject->IsSelected())
            {
                vNames.push_back(NameOf(pObject));
            }
        }
        return vNames;
    }

    // Searches by address alone. A test that deletes a node therefore erases its name from the map
    // as well, or the entry would keep a pointer to a destroyed object. The "?" makes an object
    // without a name show up in a failed comparison.
    std::string NameOf(const OrlDisplayObject* pObject) const
    {
        for (const auto& [strName, pNode] : m_mapNodes)
        {
            if (pNode == pObject)
            {
                return strName;
            }
        }
        return "?";
    }

    // The generator's cached nodes in the fixture's naming.
    NameList Cached(const std::string& strGenerator)
    {
        std::vector<CNode*> vNodes;
        Gen(strGenerator)->GetNodeCache(vNodes);
        NameList vNames;
        for (const CNode* pNode : vNodes)
        {
            vNames.push_back(NameOf(pNode));
        }
        return vNames;
    }

    // Besides returning the list, this refreshes the model's counts, the sub-division flags, the
    // force highlights and the generators' node caches. Several tests call it for those effects
    // and ignore the result.
    std::vector<OrlPropertyContainer*> Collect(bool bGeneratorsAndNodesOnly = false)
    {
        std::vector<OrlPropertyContainer*> vSelected;
        m_pModel->CollectSelectedComponents(vSelected, bGeneratorsAndNodesOnly, false);
        return vSelected;
    }

    std::unique_ptr<CTreeModel> m_pModel = std::make_unique<CTreeModel>();
    dvtest::CViewNoticesRecorder m_cNotices;
    // Builds in m_pModel, which TearDown destroys while the builder still keeps the templates.
    dvtest::CNamedTree<CSelectNode> m_cTree{*m_pModel};
    // Refers to the builder's own map, so it has to be declared after m_cTree, and erasing a name
    // here removes it for Node() too.
    std::map<std::string, CNode*>& m_mapNodes = m_cTree.Nodes();
};

// --- Selecting everything ---------------------------------------------------------------------------------

TEST_F(SelectionTest, SelectAllReachesEveryKindOfObjectAndDeselectAllClearsThemWithTheModel)
{
    CForceObject* pForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CCollisionObject* pCollision = m_pModel->AddCollisionObject(std::make_unique<CCollisionObject>());
    CSceneCamera* pCamera = m_pModel->AddSceneCamera(std::make_unique<CSceneCamera>(m_pModel.get()));
    CProjector* pProjector = m_pModel->AddProjector(std::make_unique<CProjector>());
    CControlPoint* pPoint = m_pModel->AddControlPoint(std::make_unique<CControlPoint>(Node("p0"), 0));
    // One object of each kind. The position in this list is what a failure prints: 5 is the link,
    // 6 the generator A1a and 7 the node r1.
    const std::vector<OrlSandboxIcon*> vObjects{pForce,     pCollision, pCamera,
                                                pProjector, pPoint,     m_pModel->GetLinks().front(),
                                                Gen("A1a"), Node("r1")};
    SysApp().SetEditMode(1);

    m_pModel->SelectAll(true, false);
    EXPECT_TRUE(m_pModel->IsSelected());
    for (size_t i = 0; i < vObjects.size(); ++i)
    {
        EXPECT_TRUE(vObjects[i]->IsSelected()) << "object " << i;
    }

    m_pModel->SelectAll(false, true);
    EXPECT_FALSE(m_pModel->IsSelected());
    for (size_t i = 0; i < vObjects.size(); ++i)
    {
        EXPECT_FALSE(vObjects[i]->IsSelected()) << "object " << i;
    }
    EXPECT_TRUE(SelectedNodes().empty());
    EXPECT_TRUE(SelectedGenerators().empty());
}

// --- Collecting and counting ------------------------------------------------------------------------------

TEST_F(SelectionTest, CollectListsEachKindInOrderAndCountsIt)
{
    CForceObject* pMeshForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    pMeshForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    CForceObject* pOtherForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    // Stays unselected: it raises the totals of forces and of geometry forces but neither of the
    // selected counts. Its highlight is set by hand so that the collection has something to
    // remove.
    CForceObject* pIdleForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    pIdleForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pIdleForce->SetHighlight(true);
    CCollisionObject* pCollision = m_pModel->AddCollisionObject(std::make_unique<CCollisionObject>());
    CSceneCamera* pCamera = m_pModel->AddSceneCamera(std::make_unique<CSceneCamera>(m_pModel.get()));
    CProjector* pProjector = m_pModel->AddProjector(std::make_unique<CProjector>());
    CControlPoint* pCenter =
        m_pModel->AddControlPoint(std::make_unique<CControlPoint>(Node("p0"), CControlPoint::PART_CENTER));
    CControlPoint* pPoint = m_pModel->AddControlPoint(std::make_unique<CControlPoint>(Node("p0"), 0));
    CLink* pLink = m_pModel->GetLinks().front();
    // The link is selected last here but expected third in the result, so the test proves that the
    // list is grouped by kind and does not follow the order of selection.
    for (OrlSandboxIcon* pObject : std::vector<OrlSandboxIcon*>{pMeshForce, pOtherForce, pCollision, pCamera,
                                                                pProjector, pCenter, pPoint, pLink})
    {
        pObject->Select(true);
    }
    // s0 is selected before r0, yet r0 is expected first, because nodes are listed in tree order.
    SelectNodes({"s0", "r0"});
    Gen("B")->Select(true);

    const std::vector<OrlPropertyContainer*> vSelected = Collect();

    const std::vector<OrlPropertyContainer*> vExpected{pMeshForce, pOtherForce, pLink,     pCollision,
                                                       pCamera,    pProjector,  pCenter,   pPoint,
                                                       Gen("B"),   Node("r0"),  Node("s0")};
    EXPECT_EQ(vSelected, vExpected);
    // Three forces exist and two have the geometry type; of the two selected, one has that type.
    // The untouched pOtherForce counts as an other force.
    EXPECT_EQ(m_pModel->m_nNumForces, 3);
    EXPECT_EQ(m_pModel->m_nNumMeshForces, 2);
    EXPECT_EQ(m_pModel->m_nNumForcesSelected, 2);
    EXPECT_EQ(m_pModel->m_nNumMeshForcesSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumOtherForcesSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumLinksSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumCollisionObjectsSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumControlPointsSelected, 2);
    EXPECT_EQ(m_pModel->m_nNumCenterControlPointsSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumGeneratorsSelected, 1);
    EXPECT_EQ(m_pModel->m_nNumNodesSelected, 2);
    // Cameras and projectors are listed but not counted; the centre point counts twice.
    EXPECT_EQ(m_pModel->GetNumObjectsSelected(), 10);
    EXPECT_FALSE(pIdleForce->IsHighlighted());
}

TEST_F(SelectionTest, ForcesAreTaggedAfreshForTheSelectedNodesThatTheyActOn)
{
    CForceObject* pUsed = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CForceObject* pOff = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    // The second argument decides whether the force acts on the node: pUsed is attached as active,
    // pOff as inactive. pOff is highlighted beforehand to show that the collection clears an old
    // tag and does not merely skip it.
    Node("p0")->AddForceProperty(pUsed, true);
    Node("p0")->AddForceProperty(pOff, false);
    pOff->SetHighlight(true);
    SelectNodes({"p0"});

    Collect();
    EXPECT_TRUE(pUsed->IsHighlighted());
    EXPECT_FALSE(pOff->IsHighlighted());

    Node("p0")->Select(false);
    // Deselecting alone is not what is tested; the tag goes when the next collection finds no
    // selected node that uses the force.
    Collect();
    EXPECT_FALSE(pUsed->IsHighlighted());
}

TEST_F(SelectionTest, GeneratorsAndNodesOnlyLeaveTheOtherObjectsOutAndTheirCountsAtZero)
{
    m_pModel->AddForceObject(std::make_unique<CForceObject>())->Select(true);
    m_pModel->GetLinks().front()->Select(true);
    SelectNodes({"q0"});
    Gen("C")->Select(true);

    const std::vector<OrlPropertyContainer*> vSelected = Collect(true);

    EXPECT_EQ(vSelected, (std::vector<OrlPropertyContainer*>{Gen("C"), Node("q0")}));
    // Even the total of forces is zero although one exists, because this narrower collection does
    // not go through the forces at all. The counts are therefore not usable as scene totals after
    // it.
    EXPECT_EQ(m_pModel->m_nNumForces, 0);
    EXPECT_EQ(m_pModel->m_nNumForcesSelected, 0);
    EXPECT_EQ(m_pModel->m_nNumLinksSelected, 0);
    EXPECT_EQ(m_pModel->GetNumObjectsSelected(), 2);
}

TEST_F(SelectionTest, OneSelectedCentrePointCountsAsTwoObjects)
{
    m_pModel->AddControlPoint(std::make_unique<CControlPoint>(Node("p0"), CControlPoint::PART_CENTER))
        ->Select(true);
    // The point counts once as a control point and once more as a centre point.
    Collect();
    EXPECT_EQ(m_pModel->GetNumObjectsSelected(), 2);
}

TEST_F(SelectionTest, TheWindObjectLightAndAxisCountWhenSelectedWithoutARecount)
{
    // Collecting with nothing selected sets the stored counts to zero. The later sums of 1 and 3
    // then come from the current state of the three objects, with no second collection.
    Collect();
    m_pModel->GetFan()->Select(true);
    EXPECT_EQ(m_pModel->GetNumObjectsSelected(), 1);
    m_pModel->GetLight()->Select(true);
    m_pModel->GetAxis()->Select(true);
    EXPECT_EQ(m_pModel->GetNumObjectsSelected(), 3);
}

TEST_F(SelectionTest, AMoveDeselectsTheSceneObjectsTheModelHolds)
{
    m_pModel->GetFan()->Select(true);
    m_pModel->GetLight()->Select(true);
    m_pModel->GetAxis()->Select(true);
    // The action needs a generator to start from; the parent of A1 is A, which becomes the whole
    // generator selection.
    Gen("A1")->Select(true);
    m_pModel->SelectAction(CTreeModel::SELECT_PARENT);
    EXPECT_FALSE(m_pModel->GetFan()->IsSelected());
    EXPECT_FALSE(m_pModel->GetLight()->IsSelected());
    EXPECT_FALSE(m_pModel->GetAxis()->IsSelected());
    EXPECT_EQ(SelectedGenerators(), NameList{"A"});
    // The application deselects the objects of the view.
    EXPECT_EQ(SysApp().SelectAllCalls(), 1);
}

TEST_F(SelectionTest, CollectRenewsTheNodeCacheAndFlagsOfGeneratorsWithSelectedNodesOnly)
{
    SelectNodes({"p0", "q0"});
    // Gives A1 the cache {p0} and A2 the cache {q0}, so the second collection starts from old
    // content.
    Collect();
    Node("p0")->Select(false);
    Node("q0")->Select(false);
    // Selecting adds to the selection, so p0 and q0 had to be deselected one by one first.
    SelectNodes({"p1", "a1"});

    Collect();

    EXPECT_TRUE(Gen("A1")->m_bHasSelectedNodes);
    // p0 is gone, so a collection replaces the cache of a generator with selected nodes. Calling
    // UpdateNodeCache directly appends instead.
    EXPECT_EQ(Cached("A1"), NameList{"p1"});
    EXPECT_TRUE(Gen("A")->m_bHasSelectedNodes);
    EXPECT_EQ(Cached("A"), NameList{"a1"});
    // A generator without selected nodes loses its flag and keeps its cache.
    EXPECT_FALSE(Gen("A2")->m_bHasSelectedNodes);
    EXPECT_EQ(Cached("A2"), NameList{"q0"});
}

TEST_F(SelectionTest, SubDivisionFlagsFollowWhatIsSelected)
{
    // A selected cage generator sets both flags, while a selected cage node sets just the cage
    // flag and a selected sub-division node just the other one.
    struct SCase
    {
        const char* m_szName;
        // Selects something in the fixture.
        void (*m_fnSelect)(SelectionTest&);
        bool m_bSubD;
        bool m_bCages;
    };
    const SCase aCases[] = {
        {"nothing", [](SelectionTest&) {}, false, false},
        {"cage generator",
         [](SelectionTest& t)
         {
             t.Kind("A1")->m_bCage = true;
             t.Gen("A1")->Select(true);
         },
         true, true},
        {"generator of a kind that can subdivide, without sub-division nodes",
         [](SelectionTest& t)
         {
             t.Kind("A1")->m_bCanSubDiv = true;
             t.Gen("A1")->Select(true);
         },
         false, false},
        {"sub-division node",
         [](SelectionTest& t)
         {
             t.NodeKind("q0")->m_bSubDiv = true;
             t.SelectNodes({"q0"});
         },
         true, false},
        {"cage node",
         [](SelectionTest& t)
         {
             t.NodeKind("q0")->m_bCage = true;
             t.SelectNodes({"q0"});
         },
         false, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // A stale answer from an earlier collection must not survive.
        m_pModel->m_bSelectionAffectsSubD = true;
        m_pModel->m_bSelectionAffectsCages = true;
        // The lambdas capture nothing, so they convert to plain function pointers and get the
        // fixture as an argument. They reach its members through a SelectionTest reference, which
        // works because those members are public.
        sCase.m_fnSelect(*this);
        Collect();
        EXPECT_EQ(m_pModel->m_bSelectionAffectsSubD, sCase.m_bSubD);
        EXPECT_EQ(m_pModel->m_bSelectionAffectsCages, sCase.m_bCages);
        SysApp().SetEditMode(1);
        m_pModel->SelectAll(false, true);
        // The cases share one fixture, so the flags must be put back. If the cage flag of A1
        // stayed set, the case that selects A1 as a kind that can subdivide would report true for
        // both flags.
        Kind("A1")->m_bCage = false;
        Kind("A1")->m_bCanSubDiv = false;
        NodeKind("q0")->m_bSubDiv = false;
        NodeKind("q0")->m_bCage = false;
        // SelectNodes leaves the mode at node editing; the next case may select a generator and
        // should not begin in that mode.
        SysApp().SetEditMode(0);
    }
}

TEST_F(SelectionTest, SelectedDescendantsOfANullRootAreNone)
{
    std::vector<OrlPropertyContainer*> vSelected;
    // A null root is a permitted argument: it means no descendants, and the list stays as it was.
    m_pModel->GetSelectedDescendants(nullptr, vSelected);
    EXPECT_TRUE(vSelected.empty());
}

// --- Generator selection state ----------------------------------------------------------------------------

TEST_F(SelectionTest, NodeCacheAppendsAndWrapsIndicesPastTheNodeCount)
{
    SelectNodes({"r0"});
    Gen("A1a")->UpdateNodeCache();
    SelectNodes({"s0"});
    // The first update stored index 0. r0 is still selected, so this one appends 0 and 2, which
    // makes the cache 0, 0, 2.
    Gen("A1a")->UpdateNodeCache();
    // Not emptied first: r0 is cached twice.
    EXPECT_EQ(Cached("A1a"), (NameList{"r0", "r0", "s0"}));

    // s0 was at index 2; with one node left every index wraps onto it.
    CObjectManager::DeleteNode(Node("r0"), true, true, false);
    CObjectManager::DeleteNode(Node("r1"), true, true, false);
    m_mapNodes.erase("r0");
    m_mapNodes.erase("r1");
    EXPECT_EQ(Cached("A1a"), (NameList{"s0", "s0", "s0"}));

    SelectNodes({"s0"});
    // C has no nodes, so nothing is cached and reading the cache returns an empty list, with no
    // index to wrap by a count of zero.
    Gen("C")->UpdateNodeCache();
    EXPECT_TRUE(Cached("C").empty());
}

TEST_F(SelectionTest, AffectsSubDFollowsTheTemplateAndTheNodes)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bCageTemplate;
        bool m_bCanSubDiv;
        const char* m_szGenerator;
        bool m_bLastNodeSubDiv;
        bool m_bExpected;
    };
    // A cage template is enough by itself. A template that can subdivide counts if the generator
    // has no nodes or at least one sub-division node. A sub-division node counts for nothing when
    // the template cannot subdivide.
    const SCase aCases[] = {
        {"plain kind", false, false, "A1", false, false},
        {"cage template", true, false, "A1", false, true},
        {"can subdivide, no nodes", false, true, "C", false, true},
        {"can subdivide, no sub-division node", false, true, "A1", false, false},
        {"can subdivide, a sub-division node", false, true, "A1", true, true},
        {"a sub-division node of a kind that cannot subdivide", false, false, "A1", true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CGenerator* pGenerator = Gen(sCase.m_szGenerator);
        Kind(sCase.m_szGenerator)->m_bCage = sCase.m_bCageTemplate;
        Kind(sCase.m_szGenerator)->m_bCanSubDiv = sCase.m_bCanSubDiv;
        // C has no nodes, and back() on an empty vector is undefined.
        if (!pGenerator->GetNodes().empty())
        {
            // Marks the last node, so with the two nodes of A1 the answer is true only if the
            // query looks beyond the first one. The flag is written in each case that has nodes,
            // so nothing is left from the case before.
            static_cast<CSelectNode*>(pGenerator->GetNodes().back())->m_bSubDiv = sCase.m_bLastNodeSubDiv;
        }
        EXPECT_EQ(pGenerator->AffectsSubD(), sCase.m_bExpected);
    }
}

TEST_F(SelectionTest, AGeneratorOfAReactingKindTellsItsNodesItsNewState)
{
    // Set on the template after the nodes were made, so the nodes' own m_bReacts stays false. That
    // they are told anyway shows that the template decides.
    Kind("A1a")->m_bReacts = true;
    Gen("A1a")->Select(true);
    Gen("A1a")->Select(false);
    for (const char* szNode : {"r0", "r1", "s0"})
    {
        EXPECT_EQ(NodeKind(szNode)->m_vReactions, (std::vector<bool>{true, false})) << szNode;
    }
    Gen("A1")->Select(true);
    // The template of A1 does not react, so its nodes hear nothing.
    EXPECT_TRUE(NodeKind("p0")->m_vReactions.empty());
}

// --- Relational actions on generators ---------------------------------------------------------------------

TEST_F(SelectionTest, GeneratorActionsMoveTheSelectionAlongTheLinks)
{
    struct SCase
    {
        NameList m_vStart;
        CTreeModel::ESelectAction m_eAction;
        NameList m_vExpected;
    };
    // The start generators are replaced by their targets, except with descendants. From {A1, B}
    // the parents are A and Tree, listed in model order as Tree, A. Selecting all siblings
    // includes the start generator itself.
    const SCase aCases[] = {
        {{"A1"}, CTreeModel::SELECT_PARENT, {"A"}},
        {{"A1", "B"}, CTreeModel::SELECT_PARENT, {"Tree", "A"}},
        // Nothing to go to: the selection stays.
        {{"Tree"}, CTreeModel::SELECT_PARENT, {"Tree"}},
        {{"Tree"}, CTreeModel::SELECT_NEXT_SIBLING, {"Tree"}},
        {{"Tree"}, CTreeModel::SELECT_ALL_SIBLINGS, {"Tree"}},
        {{"A1a"}, CTreeModel::SELECT_FIRST_CHILD, {"A1a"}},
        {{}, CTreeModel::SELECT_ALL_CHILDREN, {}},
        {{"B"}, CTreeModel::SELECT_NEXT_SIBLING, {"C"}},
        {{"B"}, CTreeModel::SELECT_PREVIOUS_SIBLING, {"A"}},
        // Past either end the siblings wrap around; an only child is its own sibling.
        {{"C"}, CTreeModel::SELECT_NEXT_SIBLING, {"A"}},
        {{"A"}, CTreeModel::SELECT_PREVIOUS_SIBLING, {"C"}},
        {{"A1a"}, CTreeModel::SELECT_NEXT_SIBLING, {"A1a"}},
        {{"A1a"}, CTreeModel::SELECT_PREVIOUS_SIBLING, {"A1a"}},
        {{"A2"}, CTreeModel::SELECT_ALL_SIBLINGS, {"A1", "A2"}},
        {{"A"}, CTreeModel::SELECT_FIRST_CHILD, {"A1"}},
        {{"A"}, CTreeModel::SELECT_ALL_CHILDREN, {"A1", "A2"}},
        // Descendants are added to the generators the action started from.
        {{"A"}, CTreeModel::SELECT_ALL_DESCENDANTS, {"A", "A1", "A2", "A1a"}},
        {{"A1a"}, CTreeModel::SELECT_ALL_DESCENDANTS, {"A1a"}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(::testing::PrintToString(sCase.m_vStart) + " action " + std::to_string(sCase.m_eAction));
        m_pModel->SelectAll(false, true);
        for (const std::string& strName : sCase.m_vStart)
        {
            Gen(strName)->Select(true);
        }
        m_pModel->SelectAction(sCase.m_eAction);
        EXPECT_EQ(SelectedGenerators(), sCase.m_vExpected);
        // Actions on generators choose no helper node; the actions on nodes below do.
        EXPECT_EQ(m_pModel->GetHelperNode(), nullptr);
    }
}

TEST_F(SelectionTest, AnActionAnnouncesTheChangeAndRedraws)
{
    Gen("A1")->Select(true);
    // Lowered first, so that finding it raised afterwards is the work of the action.
    m_pModel->m_bHighlightBuffersDirty = false;
    m_pModel->SelectAction(CTreeModel::SELECT_PARENT);
    // The recorder is not cleared after A1 was selected, so exactly one notice also means that
    // selecting a single generator does not announce itself and that the action does not announce
    // its deselecting separately.
    EXPECT_EQ(m_cNotices.SelectionChanges(), 1);
    EXPECT_GE(m_cNotices.ActiveViewRedraws(), 1);
    EXPECT_TRUE(m_pModel->m_bHighlightBuffersDirty);
}

TEST_F(SelectionTest, AnUnknownActionIsRefusedWithAWarningAndChangesNothing)
{
    Gen("A1")->Select(true);
    m_pModel->SelectAction(static_cast<CTreeModel::ESelectAction>(7));
    EXPECT_TRUE(SysApp().Contains("<warning>"));
    // A1 is still selected, so an action that is refused must be turned away before the old
    // selection is cleared.
    EXPECT_EQ(SelectedGenerators(), NameList{"A1"});
    EXPECT_EQ(m_cNotices.SelectionChanges(), 0);
}

// --- Relational actions on nodes --------------------------------------------------------------------------

TEST_F(SelectionTest, NodeActionsMoveTheSelectionAlongTheNodeTree)
{
    struct SCase
    {
        NameList m_vStart;
        CTreeModel::ESelectAction m_eAction;
        // A1's nodes that the last collection found selected.
        NameList m_vA1Cache;
        NameList m_vExpected;
    };
    // Siblings are the children of the same parent node, whichever generator they belong to: below
    // a0 the ring is p0, p1, q0, so the next after q0 is p0. Unlike generators, a node without a
    // parent or child to go to loses its selection.
    const SCase aCases[] = {
        {{"p1"}, CTreeModel::SELECT_PARENT, {}, {"a0"}},
        // The start node is never selected as a parent; the selection is left cleared.
        {{"a0"}, CTreeModel::SELECT_PARENT, {}, {}},
        {{"p0"}, CTreeModel::SELECT_NEXT_SIBLING, {}, {"p1"}},
        {{"q0"}, CTreeModel::SELECT_NEXT_SIBLING, {}, {"p0"}},
        {{"p0"}, CTreeModel::SELECT_PREVIOUS_SIBLING, {}, {"q0"}},
        {{"s0"}, CTreeModel::SELECT_NEXT_SIBLING, {}, {"s0"}},
        {{"s0"}, CTreeModel::SELECT_PREVIOUS_SIBLING, {}, {"s0"}},
        {{"p1"}, CTreeModel::SELECT_ALL_SIBLINGS, {}, {"p0", "p1", "q0"}},
        {{"a0"}, CTreeModel::SELECT_FIRST_CHILD, {}, {"p0"}},
        // Children selected in the first child's generator before are preferred.
        {{"a0"}, CTreeModel::SELECT_FIRST_CHILD, {"p1"}, {"p1"}},
        {{"a0"}, CTreeModel::SELECT_FIRST_CHILD, {"p1", "p0"}, {"p0", "p1"}},
        // A leaf has no child to go to: the selection is left cleared.
        {{"r0"}, CTreeModel::SELECT_FIRST_CHILD, {}, {}},
        {{"a0"}, CTreeModel::SELECT_ALL_CHILDREN, {}, {"p0", "p1", "q0"}},
        {{"p0"}, CTreeModel::SELECT_ALL_DESCENDANTS, {}, {"p0", "r0", "r1"}},
        {{}, CTreeModel::SELECT_ALL_CHILDREN, {}, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(::testing::PrintToString(sCase.m_vStart) + " action " + std::to_string(sCase.m_eAction));
        SysApp().SetEditMode(1);
        m_pModel->SelectAll(false, true);
        // A collection does not empty the cache of a generator that has no selected nodes, so
        // without this call the cache of A1 would carry over from the previous case.
        Gen("A1")->ClearNodeCache();
        SelectNodes(sCase.m_vA1Cache);
        // Stores the selected nodes in the cache of A1. They are then deselected, but the cache
        // outlives that. With p1 cached, the first child of a0 is p0 in A1, whose cache names p1,
        // so p1 is chosen.
        Collect();
        m_pModel->SelectAll(false, true);
        SelectNodes(sCase.m_vStart);
        m_pModel->SelectAction(sCase.m_eAction);
        EXPECT_EQ(SelectedNodes(), sCase.m_vExpected);
        // The helper is the first node the action chose.
        const CNode* pHelper = m_pModel->GetHelperNode();
        // Selecting descendants keeps the start nodes and sets no helper. The test for an empty
        // list also protects the front() call below, which is not evaluated when bListed is false.
        const bool bListed =
            sCase.m_eAction != CTreeModel::SELECT_ALL_DESCENDANTS && !sCase.m_vExpected.empty();
        EXPECT_EQ(pHelper, bListed ? Node(sCase.m_vExpected.front()) : nullptr);
    }
}

TEST_F(SelectionTest, SelectingDescendantsOfANodeLeavesOutHiddenOnes)
{
    // p0 has the children r0 and r1; hiding r1 leaves r0 as the one descendant to add.
    Node("r1")->Hide(true);
    SelectNodes({"p0"});
    m_pModel->SelectAction(CTreeModel::SELECT_ALL_DESCENDANTS);
    EXPECT_EQ(SelectedNodes(), (NameList{"p0", "r0"}));
}

// --- Reactions and queries --------------------------------------------------------------------------------

TEST_F(SelectionTest, HighlightingStartsWithEveryChangeExceptWhileSaving)
{
    for (bool bSaving : {false, true})
    {
        SCOPED_TRACE(bSaving);
        SysApp().SetSaving(bSaving);
        m_pModel->m_bHighlighting = false;
        m_pModel->m_bHighlightBuffersDirty = false;
        // Even an empty selection counts as a change. While saving, highlighting does not start,
        // but the buffers are still marked dirty, so they are renewed later.
        m_pModel->HandleChangeOfSelection({});
        EXPECT_EQ(m_pModel->m_bHighlighting, !bSaving);
        EXPECT_TRUE(m_pModel->m_bHighlightBuffersDirty);
    }
}

TEST_F(SelectionTest, AHelperNodeStaysOnlyWhileItOrItsGeneratorIsSelected)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bNodeSelected;
        bool m_bGeneratorSelected;
        bool m_bKept;
    };
    const SCase aCases[] = {
        {"neither", false, false, false},
        {"node", true, false, true},
        {"generator", false, true, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SysApp().SetEditMode(1);
        m_pModel->SelectAll(false, true);
        m_pModel->SetHelperNode(Node("q0"));
        Node("q0")->Select(sCase.m_bNodeSelected);
        Gen("A2")->Select(sCase.m_bGeneratorSelected);
        // Collect() is evaluated before the call, so the handler sees flags and counts that match
        // the selection just made. A2 is the generator of q0, which is why selecting it keeps the
        // helper.
        m_pModel->HandleChangeOfSelection(Collect());
        EXPECT_EQ(m_pModel->GetHelperNode(), sCase.m_bKept ? Node("q0") : nullptr);
    }
}

TEST_F(SelectionTest, StitchNodesAreSelectedOnlyForAStitchKindWithSelectedNodes)
{
    // Set on the template only; the node q0 itself still answers false. With p0 selected the
    // stitch kind A2 has no selected node, so the result stays false until q0 is selected.
    Kind("A2")->m_bStitch = true;
    SelectNodes({"p0"});
    m_pModel->HandleChangeOfSelection(Collect());
    EXPECT_FALSE(m_pModel->m_bStitchNodesSelected);

    SelectNodes({"q0"});
    m_pModel->HandleChangeOfSelection(Collect());
    EXPECT_TRUE(m_pModel->m_bStitchNodesSelected);
}

TEST_F(SelectionTest, GhostingMarksTheMeshKindAncestorsOfASelectedControlPointsNode)
{
    Kind("A")->m_bMesh = true;
    Kind("A1a")->m_bMesh = true;
    // An old mark on a generator outside the ancestor line, which the handler has to remove.
    Gen("B")->m_bGhosted = true;
    CControlPoint* pPoint = m_pModel->AddControlPoint(std::make_unique<CControlPoint>(Node("r0"), 0));
    pPoint->Select(true);

    m_pModel->HandleGhosting(Collect());

    NameList vGhosted;
    for (const CGenerator* pGenerator : m_pModel->GetGenerators())
    {
        if (pGenerator->m_bGhosted)
        {
            vGhosted.push_back(pGenerator->GetName());
        }
    }
    // A1a is the point's own generator, not an ancestor.
    EXPECT_EQ(vGhosted, NameList{"A"});

    m_pModel->HandleGhosting({});
    EXPECT_FALSE(Gen("A")->m_bGhosted);
}

TEST_F(SelectionTest, ModeSwitchPrefersTheHelperThenTheSelection)
{
    // With no helper and nothing selected both queries return null, so callers must be ready for
    // it.
    EXPECT_EQ(m_pModel->GetBestNodeForModeSwitch(), nullptr);
    EXPECT_EQ(m_pModel->GetBestGeneratorForModeSwitch(), nullptr);

    // C has no nodes, so the first selected active generator with nodes is A2.
    Gen("C")->Select(true);
    Gen("A2")->Select(true);
    EXPECT_EQ(m_pModel->GetBestNodeForModeSwitch(), Node("q0"));

    SelectNodes({"r1"});
    Collect();
    EXPECT_EQ(m_pModel->GetBestGeneratorForModeSwitch(), Gen("A1a"));

    m_pModel->SetHelperNode(Node("b0"));
    // r1 is still selected, but the helper comes first, for the node as well as for its generator.
    EXPECT_EQ(m_pModel->GetBestNodeForModeSwitch(), Node("b0"));
    EXPECT_EQ(m_pModel->GetBestGeneratorForModeSwitch(), Gen("B"));
}

TEST_F(SelectionTest, SelectedGeneratorQueriesFollowModelOrder)
{
    EXPECT_FALSE(m_pModel->AtLeastOneGeneratorSelected());
    Gen("A1a")->Select(true);
    Gen("B")->Select(true);
    EXPECT_TRUE(m_pModel->AtLeastOneGeneratorSelected());
    // Tree is put in by hand and is not selected. It is still at the front afterwards, which shows
    // that the query appends to the list and does not empty it.
    std::vector<CGenerator*> vSelected{Gen("Tree")};
    m_pModel->GetSelectedGenerators(vSelected);
    EXPECT_EQ(vSelected, (std::vector<CGenerator*>{Gen("Tree"), Gen("B"), Gen("A1a")}));
}

TEST_F(SelectionTest, ExtentsOfSelectedGeneratorsJoinTheValidBoxesOfTheirNodes)
{
    const OrlBox3 cNone = m_pModel->GetExtentsOfSelectedGenerators();
    // With nothing selected the box is inverted, with the minimum at FLT_MAX and above the
    // maximum. Callers have to check for this before using it as a size.
    EXPECT_GT(cNone.m_vecMin.x, cNone.m_vecMax.x);
    EXPECT_EQ(cNone.m_vecMin.x, FLT_MAX);

    Node("p0")->SetExtents(OrlBox3(OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 2.0f, 1.0f)));
    Node("q0")->SetExtents(OrlBox3(OrlVec3(0.0f, -3.0f, 0.0f), OrlVec3(0.5f, 0.0f, 4.0f)));
    // Inverted: not valid, left out.
    Node("p1")->SetExtents(OrlBox3(OrlVec3(9.0f, 9.0f, 9.0f), OrlVec3(-9.0f, -9.0f, -9.0f)));
    // Not selected.
    Node("b0")->SetExtents(OrlBox3(OrlVec3(-50.0f, -50.0f, -50.0f), OrlVec3(50.0f, 50.0f, 50.0f)));
    Gen("A1")->Select(true);
    Gen("A2")->Select(true);

    const OrlBox3 cBox = m_pModel->GetExtentsOfSelectedGenerators();
    // Joined per axis from p0 and q0: x and the upper y come from p0, the lower y of -3 and the
    // upper z of 4 from q0. Had b0 been included, the box would reach from -50 to 50.
    EXPECT_EQ(cBox.m_vecMin, OrlVec3(-1.0f, -3.0f, 0.0f));
    EXPECT_EQ(cBox.m_vecMax, OrlVec3(1.0f, 2.0f, 4.0f));
}

TEST_F(SelectionTest, SelectionStyleChangesOnlyWhenDifferent)
{
    m_pModel->m_bHighlightBuffersDirty = false;
    // Relies on the outline style being in force at the start, which the teardown of the tests
    // before it restores. Setting the style that is already set marks nothing and redraws nothing.
    m_pModel->SetSelectionStyle(CTreeModel::SELECT_STYLE_OUTLINE);
    EXPECT_FALSE(m_pModel->m_bHighlightBuffersDirty);
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 0);

    m_pModel->SetSelectionStyle(CTreeModel::SELECT_STYLE_WIREFRAME);
    EXPECT_TRUE(m_pModel->m_bHighlightBuffersDirty);
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 1);
    // One style for every model.
    EXPECT_EQ(CTreeModel::GetSelectionStyle(), CTreeModel::SELECT_STYLE_WIREFRAME);
}

TEST_F(SelectionTest, ADestroyedHelperNodeIsForgotten)
{
    m_pModel->SetHelperNode(Node("s0"));
    // The model keeps a plain pointer to its helper, so the destruction of the node has to reset
    // it, or GetHelperNode would return a destroyed object.
    CObjectManager::DeleteNode(Node("s0"), true, true, false);
    m_mapNodes.erase("s0");
    EXPECT_EQ(m_pModel->GetHelperNode(), nullptr);

    // Another node's destruction leaves the helper alone.
    m_pModel->SetHelperNode(Node("b0"));
    CObjectManager::DeleteNode(Node("r1"), true, true, false);
    m_mapNodes.erase("r1");
    EXPECT_EQ(m_pModel->GetHelperNode(), Node("b0"));
}

TEST_F(SelectionTest, AHelperNodeThatOutlivesItsModelIsDestroyedWithoutIt)
{
    auto pOther = std::make_unique<CTreeModel>();
    // The node is made outside the model's tree and owned here, so destroying the model does not
    // destroy it. This is the reverse of the previous test: here the model goes first, and the
    // node has to let go of it.
    auto pNode = std::make_unique<CSelectNode>();
    pOther->SetHelperNode(pNode.get());
    pOther.reset();
    // The node no longer reaches the model that is gone (the sanitizer run checks it).
    pNode.reset();
    // There is no value to compare: the test passes if destroying the node does not touch the
    // destroyed model.
    SUCCEED();
}

TEST_F(SelectionTest, SettingTheSameHelperAgainRedrawsNothing)
{
    m_pModel->SetHelperNode(Node("a0"));
    // The first call may redraw, so its traces are removed and the zero below belongs to the
    // repeated call alone.
    SysApp().Clear();
    m_cNotices.Clear();
    m_pModel->m_bHighlightBuffersDirty = false;
    m_pModel->SetHelperNode(Node("a0"));
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 0);
    EXPECT_FALSE(m_pModel->m_bHighlightBuffersDirty);
}
} // namespace
