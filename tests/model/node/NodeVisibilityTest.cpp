/*
 * Checks how a node decides whether it is shown, whether it is valid and where its anchor points
 * lie, using real node and generator code with small overriding test kinds on top. Most tests
 * build a chain of nodes below a root through the fixture, change marks on one or two of them and
 * then ask a node further down, so the answers show which ancestors count. Table-driven suites
 * cover the combinations, and one test compares the validity walk over a whole tree with the
 * per-node answers. The overriding kinds record what they are asked, which lets tests check the
 * questions as well as the results.
 */
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// A kind whose questions the tests set, and which answers anchor points from a table.
class CAnchorNode : public CTestNode
{
public:
    CAnchorNode() = default;
    // A start node kind, as the tree generator's template.
    explicit CAnchorNode(bool bStart) : m_bStart(bStart) {}

    bool IsStartNode() const override { return m_bStart; }
    bool IsStitchNode() const override { return m_bStitch; }
    // Answers for the node itself; SupportsSceneAnchors accepts this answer even for a node
    // without a parent.
    bool SupportsSceneAnchorsNoMatterWhat() override { return m_bSceneAnchorsAlways; }
    // The switch can only take validity away: the base answer is still required, so a node with
    // m_bValidAncestor left true can be refused for its own state, such as a missing valid
    // position.
    bool IsValidAncestor() const override { return m_bValidAncestor && CTestNode::IsValidAncestor(); }
    float GetSize() override { return m_fSize; }
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3&, OrlMatrix3&, float&, float&, SWeldHints* pHints,
                            unsigned int uiSeedId, CGenerator* pGenerator, bool) override
    {
        // Recorded before anything else, so a query that is then answered with false still leaves
        // its percent in m_vAsked.
        m_vAsked.push_back(fPercent);
        // These checks pin the fixed part of every query: no turn around the node, no anchor
        // index, no hints, no seed, and the asked node's own generator rather than that of the
        // node that wants the anchor.
        EXPECT_EQ(fAnglePercent, 0.0f);
        EXPECT_EQ(nAnchorIndex, -1);
        EXPECT_EQ(pHints, nullptr);
        EXPECT_EQ(uiSeedId, 0u);
        EXPECT_EQ(pGenerator, GetGenerator());
        // The x of 100 lies far from every start position used in the chain, and z carries the
        // percent, so a result shows both that it came from a query and at which percent. It is
        // written even when the answer is false, which lets a test see that the caller drops it.
        vecPosition = OrlVec3(100.0f, 0.0f, fPercent);
        return m_bAnswersAnchors;
    }

    bool m_bStart = false;
    bool m_bStitch = false;
    bool m_bSceneAnchorsAlways = false;
    bool m_bValidAncestor = true;
    bool m_bAnswersAnchors = true;
    float m_fSize = 0.0f;
    // Percents of the queries received, oldest first. It is never cleared here, so a test with two
    // queries on one node has to clear it in between.
    std::vector<float> m_vAsked;
};

// A generator that counts its requests to recompute a node's values.
class CCountingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Replaces the base computation without calling it, so a request is only noted and no node
    // value changes. The flags are checked on each request.
    void ComputeNodeValues(CNode* pNode, bool bFirst, bool bSecond) override
    {
        m_vNodes.push_back(pNode);
        EXPECT_FALSE(bFirst);
        EXPECT_TRUE(bSecond);
    }
    std::vector<CNode*> m_vNodes;
};

// A chain root - n1 - n2 - ... below a tree generator; chain[i] has i ancestors. The root belongs to
// the tree generator, chain[1] to a trunk-level generator, deeper nodes to a generator of level 2.
class NodeVisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object is shared between tests, so its state is cleared before each one.
        // The levels matter to the anchor tests: a generator at level 1 makes its node the trunk.
        dvtest::SysApp().Clear();
        m_cTrunkGenerator.SetLevel(1);
        m_cBranchGenerator.SetLevel(2);
    }

    void TearDown() override
    {
        // The root is a member of the fixture while the nodes below it come from new, so they are
        // released through the root. This happens while the generators they point to still exist.
        // A test that never called MakeChain has nothing to release.
        if (!m_vChain.empty())
        {
            m_vChain[0]->DestroyChildren();
        }
    }

    // A chain of nCount nodes; each valid, visible and with a skin, its start position (i, 0, 0) and its
    // absolute start percent 0.1 x i.
    void MakeChain(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
        {
            CAnchorNode* pNode = i == 0 ? &m_cRoot : new CAnchorNode();
            // Only chain[1] uses the trunk generator, while chain[2] and all deeper nodes share
            // the branch generator. Changing a generator therefore changes every node on it.
            pNode->SetGenerator(i == 0   ? &m_cTreeGenerator
                                : i == 1 ? &m_cTrunkGenerator
                                         : &m_cBranchGenerator);
            pNode->m_vecStartPosition = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
            // Gives each node a distinct place on its parent; chain[3], for example, sits at 0.3
            // on chain[2], the number the anchor tests calculate with.
            pNode->m_fAbsoluteStartPercent = 0.1f * static_cast<float>(i);
            pNode->m_bValidPosition.store(true);
            pNode->m_bHasSkin.store(true);
            if (i > 0)
            {
                m_vChain.back()->AddChild(pNode, true);
            }
            m_vChain.push_back(pNode);
        }
    }

    // No range check: i must be below the count given to MakeChain.
    CAnchorNode& Node(int i) { return *m_vChain[static_cast<size_t>(i)]; }

    CTreeModel m_cModel;
    // The templates and the model are declared before the generators that take their addresses,
    // and the generators before the root, so destruction runs in the reverse order and nothing
    // outlives what it points to.
    CAnchorNode m_cStartTemplate{true};
    CTestNode m_cTemplate;
    CCountingGenerator m_cTreeGenerator{&m_cModel, &m_cStartTemplate};
    CCountingGenerator m_cTrunkGenerator{&m_cModel, &m_cTemplate};
    CCountingGenerator m_cBranchGenerator{&m_cModel, &m_cTemplate};
    CAnchorNode m_cRoot;
    std::vector<CAnchorNode*> m_vChain;
};

// --- Hidden state
// -------------------------------------------------------------------------------------------

TEST_F(NodeVisibilityTest, HidingMarksDirtyAndRebuildsWithoutRecomputing)
{
    MakeChain(2);
    // Both flags are cleared first, so finding them set afterwards proves that Hide set them and
    // not the building of the chain.
    Node(1).m_bFrameDirty.store(false);
    m_cTrunkGenerator.m_bRebuildVertexBuffers.store(false);

    Node(1).Hide(true);

    EXPECT_TRUE(Node(1).IsHidden());
    EXPECT_TRUE(Node(1).m_bFrameDirty.load());
    EXPECT_TRUE(m_cTrunkGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    // Hiding needs no new values, only new buffers, so the generator must not have been asked to
    // recompute.
    EXPECT_TRUE(m_cTrunkGenerator.m_vNodes.empty());
}

TEST_F(NodeVisibilityTest, ShowingAgainRecomputesTheNodesValues)
{
    MakeChain(2);
    // Of these four steps the second and the fourth show the node and each ask for one recompute;
    // the first and the third hide it and ask for none. That gives the two entries expected below.
    Node(1).Hide(true);
    Node(1).Hide(false);
    Node(1).ToggleHidden();
    Node(1).ToggleHidden();

    EXPECT_FALSE(Node(1).IsHidden());
    EXPECT_EQ(m_cTrunkGenerator.m_vNodes, (std::vector<CNode*>{&Node(1), &Node(1)}));
}

TEST_F(NodeVisibilityTest, ShowingWhileADocumentLoadsDoesNotRecompute)
{
    MakeChain(2);
    dvtest::SysApp().SetLoading(true);
    // Covers both ways of showing a node: Hide(false) directly, and the second toggle after the
    // first has hidden it. Neither may reach the generator during loading.
    Node(1).Hide(false);
    Node(1).ToggleHidden();
    Node(1).ToggleHidden();
    // The loading state belongs to the shared application object, so it is switched back before
    // the test ends.
    dvtest::SysApp().SetLoading(false);

    EXPECT_TRUE(m_cTrunkGenerator.m_vNodes.empty());
}

TEST_F(NodeVisibilityTest, HidingAStitchNodeMarksItsParentDirty)
{
    MakeChain(3);
    // Only a stitch node passes its change on to the parent. The second half repeats the step with
    // the mark taken off and expects the parent to stay clean.
    Node(2).m_bStitch = true;
    Node(1).m_bFrameDirty.store(false);
    Node(2).Hide(true);
    EXPECT_TRUE(Node(1).m_bFrameDirty.load());

    Node(2).m_bStitch = false;
    Node(1).m_bFrameDirty.store(false);
    Node(2).Hide(false);
    EXPECT_FALSE(Node(1).m_bFrameDirty.load());
}

TEST_F(NodeVisibilityTest, HidingANodeWithoutGeneratorOrParentIsSafe)
{
    CAnchorNode cLoose;
    // Being a stitch node makes Hide look for a parent, and showing through ToggleHidden looks for
    // a generator, so both missing links are met here. Hide(true) followed by one toggle leaves
    // the node shown.
    cLoose.m_bStitch = true;
    cLoose.m_bFrameDirty.store(false);
    cLoose.Hide(true);
    cLoose.ToggleHidden();
    EXPECT_FALSE(cLoose.IsHidden());
    EXPECT_TRUE(cLoose.m_bFrameDirty.load());
}

// --- Visibility
// ---------------------------------------------------------------------------------------------

// What is changed on the node (chain[2]) or on its parent (chain[1]) before asking IsVisible.
enum class EChange
{
    None,
    NoValidPosition,
    Culled,
    Pruned,
    Deleted,
    NotGrown,
    NotGrownExtension,
    Hidden,
    IsolateHidden,
    GeneratorHidden
};

// Sets one mark on a node directly. GeneratorHidden is the exception: it needs a node with a
// generator and reaches every other node on that generator too.
void Apply(EChange eChange, CNode& cNode)
{
    switch (eChange)
    {
        case EChange::None:
            break;
        case EChange::NoValidPosition:
            cNode.m_bValidPosition.store(false);
            break;
        case EChange::Culled:
            cNode.m_bCulled.store(true);
            break;
        case EChange::Pruned:
            cNode.m_bPruned.store(true);
            break;
        case EChange::Deleted:
            cNode.m_bDeleted.store(true);
            break;
        case EChange::NotGrown:
            cNode.m_bNotGrown.store(true);
            break;
        case EChange::NotGrownExtension:
            // An extension that has not grown is invisible itself but is passed over as an
            // ancestor, unlike a plain node that has not grown, so both marks are needed to tell
            // the two apart.
            cNode.m_bNotGrown.store(true);
            cNode.m_bExtension.store(true);
            break;
        case EChange::Hidden:
            // The qualified call sets the hidden state of the base class alone and skips the
            // node's own Hide, with its dirty marks and recompute requests, which the tables do
            // not need.
            cNode.OrlDisplayObject::Hide(true);
            break;
        case EChange::IsolateHidden:
            cNode.IsolateHide(true);
            break;
        case EChange::GeneratorHidden:
            cNode.GetGenerator()->Hide(true);
            break;
    }
}

struct SVisibilityCase : dvtest::NamedCase
{
    EChange eOnNode;
    EChange eOnParent;
    // Expected result of IsVisible(false), which also asks the node's generator; the next field is
    // for IsVisible(true), which leaves the generator out. The two differ only where the node's
    // own generator is hidden.
    bool bVisible;
    bool bVisibleIgnoringGenerator;
};

class VisibilityTableTest : public NodeVisibilityTest, public ::testing::WithParamInterface<SVisibilityCase>
{
};

TEST_P(VisibilityTableTest, IsVisible)
{
    const SVisibilityCase& sCase = GetParam();
    MakeChain(4);
    // Node 2 is the one asked and node 1 is its parent. They are on different generators, so
    // hiding the parent's generator does not hide the node's own.
    Apply(sCase.eOnNode, Node(2));
    Apply(sCase.eOnParent, Node(1));

    EXPECT_EQ(Node(2).IsVisible(false), sCase.bVisible);
    EXPECT_EQ(Node(2).IsVisible(true), sCase.bVisibleIgnoringGenerator);
}

// The inner braces fill the named base with the case name. The rows with a changed parent show
// that culling and a hidden generator act on a node alone, while an invalid position, pruning,
// deletion, missing growth and hiding pass down to its child.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibilityTableTest,
    ::testing::Values(
        SVisibilityCase{{"Shown"}, EChange::None, EChange::None, true, true},
        SVisibilityCase{{"NoValidPosition"}, EChange::NoValidPosition, EChange::None, false, false},
        SVisibilityCase{{"Culled"}, EChange::Culled, EChange::None, false, false},
        SVisibilityCase{{"Pruned"}, EChange::Pruned, EChange::None, false, false},
        SVisibilityCase{{"Deleted"}, EChange::Deleted, EChange::None, false, false},
        SVisibilityCase{{"NotGrown"}, EChange::NotGrown, EChange::None, false, false},
        SVisibilityCase{{"NotGrownExtension"}, EChange::NotGrownExtension, EChange::None, false, false},
        SVisibilityCase{{"Hidden"}, EChange::Hidden, EChange::None, false, false},
        SVisibilityCase{{"IsolateHidden"}, EChange::IsolateHidden, EChange::None, false, false},
        SVisibilityCase{{"GeneratorHidden"}, EChange::GeneratorHidden, EChange::None, false, true},
        SVisibilityCase{{"ParentNoValidPosition"}, EChange::None, EChange::NoValidPosition, false, false},
        SVisibilityCase{{"ParentCulledDoesNotCount"}, EChange::None, EChange::Culled, true, true},
        SVisibilityCase{{"ParentPruned"}, EChange::None, EChange::Pruned, false, false},
        SVisibilityCase{{"ParentDeleted"}, EChange::None, EChange::Deleted, false, false},
        SVisibilityCase{{"ParentNotGrown"}, EChange::None, EChange::NotGrown, false, false},
        SVisibilityCase{
            {"ParentNotGrownExtensionPassedOver"}, EChange::None, EChange::NotGrownExtension, true, true},
        SVisibilityCase{{"ParentHidden"}, EChange::None, EChange::Hidden, false, false},
        SVisibilityCase{
            {"ParentGeneratorHiddenNotConsulted"}, EChange::None, EChange::GeneratorHidden, true, true}),
    dvtest::CaseName());

// The validity walk takes each node's visibility from its own marks where its parent was valid in the
// same walk; over every change on the root, a trunk, a branch and a leaf (a hidden generator for the
// generator's case), each flag must still be what IsVisible and the parent's flag give, on one thread and
// on a team wide enough to share the leaves out.
TEST_F(NodeVisibilityTest, ValidityWalkAgreesWithIsVisibleOverHiddenAndShownAncestors)
{
    // The order matters for reading failures: children are added in this order, so an index in a
    // reported path points into this list. The path "/2/3/5" below a root means a culled trunk, a
    // pruned branch and a leaf that has not grown.
    const std::vector<EChange> vChanges = {EChange::None,
                                           EChange::NoValidPosition,
                                           EChange::Culled,
                                           EChange::Pruned,
                                           EChange::Deleted,
                                           EChange::NotGrown,
                                           EChange::NotGrownExtension,
                                           EChange::Hidden,
                                           EChange::IsolateHidden,
                                           EChange::GeneratorHidden};
    // Declared outside the loop over the roots, so it outlives every node that is pointed at it.
    CCountingGenerator cHiddenGenerator{&m_cModel, &m_cTemplate};
    cHiddenGenerator.SetLevel(2);
    cHiddenGenerator.OrlDisplayObject::Hide(true);
    auto change = [&](EChange eChange, CAnchorNode& cNode)
    {
        // Hiding the generator that a node shares with its siblings would change all of them at
        // once. The node is moved to a separate, already hidden generator instead, and the others
        // keep theirs.
        if (eChange == EChange::GeneratorHidden)
        {
            cNode.SetGenerator(&cHiddenGenerator);
            return;
        }
        Apply(eChange, cNode);
    };
    auto add = [&](CNode& cParent, CGenerator& cGenerator, EChange eChange)
    {
        auto* pNode = new CAnchorNode();
        pNode->SetGenerator(&cGenerator);
        pNode->m_bValidPosition.store(true);
        pNode->m_bHasSkin.store(true);
        cParent.AddChild(pNode, true);
        // Must come after SetGenerator above, because the change for a hidden generator replaces
        // the generator just set.
        change(eChange, *pNode);
        return pNode;
    };
    // What the walk must give: the flag from the node's state, its full visibility and its parent's flag.
    std::function<void(const CNode&, bool, const std::string&)> expect =
        [&](const CNode& cNode, bool bParentValid, const std::string& sPath)
    {
        // IsVisible(true) leaves the generator out, so a hidden generator alone must not clear the
        // flag. The growth mark is tested separately on the node and reaches its descendants
        // through bParentValid: below an extension that has not grown, a child can be visible by
        // IsVisible and still has to be flagged invalid.
        const bool bValid = !cNode.m_bPruned.load() && !cNode.m_bDeleted.load() &&
                            cNode.m_bValidPosition.load() && bParentValid && cNode.IsVisible(true) &&
                            !cNode.m_bNotGrown.load();
        EXPECT_EQ(cNode.m_bHierarchyValid.load(), bValid) << sPath;
        for (std::size_t i = 0; i < cNode.GetChildren().size(); ++i)
        {
            expect(*dvnode::AsNode(cNode.GetChildren()[i]), bValid, sPath + "/" + std::to_string(i));
        }
    };
    // Sets the flag on the node and its whole subtree, so that each walk starts from a known
    // state. It is a std::function because the lambda calls itself by name.
    std::function<void(CNode&, bool)> mark = [&](CNode& cNode, bool bFlag)
    {
        cNode.m_bHierarchyValid.store(bFlag);
        dvnode::ForEachChildNode(cNode, [&](CNode& cChild) { mark(cChild, bFlag); });
    };
    // Each root change gets a tree of its own with 10 trunks, 100 branches and 1000 leaves, so all
    // combinations over the four levels are met.
    for (std::size_t uiRoot = 0; uiRoot < vChanges.size(); ++uiRoot)
    {
        CAnchorNode cRoot;
        cRoot.SetGenerator(&m_cTreeGenerator);
        cRoot.m_bValidPosition.store(true);
        cRoot.m_bHasSkin.store(true);
        change(vChanges[uiRoot], cRoot);
        for (EChange eTrunk : vChanges)
        {
            CAnchorNode* pTrunk = add(cRoot, m_cTrunkGenerator, eTrunk);
            for (EChange eBranch : vChanges)
            {
                CAnchorNode* pBranch = add(*pTrunk, m_cBranchGenerator, eBranch);
                for (EChange eLeaf : vChanges)
                {
                    add(*pBranch, m_cBranchGenerator, eLeaf);
                }
            }
        }
        for (int nThreads : {1, 16})
        {
            // From every flag set and from every flag cleared, so that a flag the walk leaves alone shows.
            for (bool bStart : {true, false})
            {
                const std::string sWhere =
                    "root " + std::to_string(uiRoot) + " on " + std::to_string(nThreads);
                mark(cRoot, bStart);
                cRoot.PropagateHierachyValid(true, false, nThreads);
                // The root has no parent, so the expectation starts from a valid parent. A culled
                // root is itself invisible, gets a cleared flag and clears its whole tree through
                // the parent flags.
                expect(cRoot, true, sWhere);
                // A walk from a trunk has ancestors it did not visit: they still count.
                mark(cRoot, bStart);
                for (std::size_t i = 0; i < cRoot.GetChildren().size(); ++i)
                {
                    CNode& cTrunk = *dvnode::AsNode(cRoot.GetChildren()[i]);
                    cTrunk.PropagateHierachyValid(true, false, nThreads);
                    // The expectation again starts from a valid parent, and the root counts only
                    // through IsVisible. This can differ from the walk above: under a culled root
                    // a trunk without changes is expected to be valid here, as culling does not
                    // pass down, whereas a pruned root still makes it invalid.
                    expect(cTrunk, true, sWhere + " from trunk " + std::to_string(i));
                }
            }
        }
        // The root lives in this loop's scope, so its heap-allocated children are released before
        // it goes away and before the next tree is built.
        cRoot.DestroyChildren();
    }
}

TEST_F(NodeVisibilityTest, AncestorsUpToTheRootCount)
{
    MakeChain(4);
    // The root is three levels above the node asked, so the mark is found only if the check goes
    // past the parent. Taking it off again brings the visibility back.
    m_cRoot.m_bPruned.store(true);
    EXPECT_FALSE(Node(3).IsVisible(true));
    m_cRoot.m_bPruned.store(false);
    EXPECT_TRUE(Node(3).IsVisible(true));
    EXPECT_TRUE(m_cRoot.IsVisible(true)) << "a root needs no ancestors";
}

// --- Validity
// -----------------------------------------------------------------------------------------------

struct SValidityCase : dvtest::NamedCase
{
    // Applied to the node (chain[2]).
    EChange eOnNode;
    // Stored inverted, so that false in every column stands for the ordinary valid state; the test
    // turns it round when it sets the skin mark.
    bool bNoSkin;
    // Applied to the grandparent (chain[1]).
    bool bAncestorHierarchyInvalid;
    bool bAncestorRefuses;
    EChange eOnAncestor;
    // Expected result of IsValid(false), which looks at the node's own state and generator; the
    // next field is for IsValid(true), which asks for valid ancestors as well.
    bool bValidAlone;
    bool bValidWithAncestors;
};

class ValidityTableTest : public NodeVisibilityTest, public ::testing::WithParamInterface<SValidityCase>
{
};

TEST_P(ValidityTableTest, IsValidAndHasValidAncestors)
{
    const SValidityCase& sCase = GetParam();
    MakeChain(4);
    Apply(sCase.eOnNode, Node(2));
    Node(2).m_bHasSkin.store(!sCase.bNoSkin);
    // Set by hand because no validity walk runs in this test.
    Node(1).m_bHierarchyValid.store(!sCase.bAncestorHierarchyInvalid);
    Node(1).m_bValidAncestor = !sCase.bAncestorRefuses;
    Apply(sCase.eOnAncestor, Node(1));

    EXPECT_EQ(Node(2).IsValid(false), sCase.bValidAlone);
    EXPECT_EQ(Node(2).IsValid(true), sCase.bValidWithAncestors);
    // Derived from the ancestor columns alone, since HasValidAncestors does not depend on the
    // node's own state. In the "NoSkin" row both IsValid results are false, yet the ancestors are
    // valid. A hidden ancestor is left out of the list because it does not count here.
    const bool bAncestorsValid = !sCase.bAncestorHierarchyInvalid && !sCase.bAncestorRefuses &&
                                 sCase.eOnAncestor != EChange::NoValidPosition &&
                                 sCase.eOnAncestor != EChange::Pruned &&
                                 sCase.eOnAncestor != EChange::Deleted;
    EXPECT_EQ(Node(2).HasValidAncestors(), bAncestorsValid);
}

// Validity is not the same as visibility: a culled node or one that has not grown is invisible in
// the table further up but stays valid here, and a hidden ancestor does not make the node invalid
// either.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidityTableTest,
    ::testing::Values(
        SValidityCase{{"Valid"}, EChange::None, false, false, false, EChange::None, true, true},
        SValidityCase{
            {"NoValidPosition"}, EChange::NoValidPosition, false, false, false, EChange::None, false, false},
        SValidityCase{{"NoSkin"}, EChange::None, true, false, false, EChange::None, false, false},
        SValidityCase{{"Pruned"}, EChange::Pruned, false, false, false, EChange::None, false, false},
        SValidityCase{{"Deleted"}, EChange::Deleted, false, false, false, EChange::None, false, false},
        SValidityCase{{"Hidden"}, EChange::Hidden, false, false, false, EChange::None, false, false},
        SValidityCase{
            {"GeneratorHidden"}, EChange::GeneratorHidden, false, false, false, EChange::None, false, false},
        SValidityCase{{"CulledStillValid"}, EChange::Culled, false, false, false, EChange::None, true, true},
        SValidityCase{
            {"NotGrownStillValid"}, EChange::NotGrown, false, false, false, EChange::None, true, true},
        SValidityCase{
            {"AncestorHierarchyInvalid"}, EChange::None, false, true, false, EChange::None, true, false},
        SValidityCase{{"AncestorKindRefuses"}, EChange::None, false, false, true, EChange::None, true, false},
        SValidityCase{{"AncestorNoValidPosition"},
                      EChange::None,
                      false,
                      false,
                      false,
                      EChange::NoValidPosition,
                      true,
                      false},
        SValidityCase{{"AncestorPruned"}, EChange::None, false, false, false, EChange::Pruned, true, false},
        SValidityCase{{"AncestorDeleted"}, EChange::None, false, false, false, EChange::Deleted, true, false},
        SValidityCase{
            {"AncestorHiddenStillValid"}, EChange::None, false, false, false, EChange::Hidden, true, true}),
    dvtest::CaseName());

TEST_F(NodeVisibilityTest, RootHasValidAncestors)
{
    MakeChain(1);
    // The root's own position is made invalid to show that only ancestors are asked about; having
    // none counts as having valid ones.
    m_cRoot.m_bValidPosition.store(false);
    EXPECT_TRUE(m_cRoot.HasValidAncestors());
    CAnchorNode cLoose;
    EXPECT_TRUE(cLoose.HasValidAncestors());
    EXPECT_FALSE(cLoose.IsValid(false)) << "no generator, no valid position";
}

// --- Scene anchors
// ------------------------------------------------------------------------------------------

TEST_F(NodeVisibilityTest, SceneAnchorsBelowStartAndStitchNodes)
{
    MakeChain(3);
    CAnchorNode cLoose;
    EXPECT_FALSE(cLoose.SupportsSceneAnchors());
    cLoose.m_bSceneAnchorsAlways = true;
    EXPECT_TRUE(cLoose.SupportsSceneAnchors());

    EXPECT_FALSE(Node(1).SupportsSceneAnchors());
    // Before this the root answers false to both kind questions, so its child supports no scene
    // anchors. The start mark on the parent is enough to change that, and further down the stitch
    // mark on chain[1] does the same for chain[2].
    m_cRoot.m_bStart = true;
    EXPECT_TRUE(Node(1).SupportsSceneAnchors());
    EXPECT_FALSE(Node(2).SupportsSceneAnchors()) << "only the parent counts";
    Node(1).m_bStitch = true;
    EXPECT_TRUE(Node(2).SupportsSceneAnchors());
}

// --- Anchor points
// ------------------------------------------------------------------------------------------

// A node with five ancestors (d = 3): with s = 0 each climb answers the start position of the node it
// reached, so the x coordinate tells how many ancestors the climb has (from the parent, chain[4]).
struct SClimbCase : dvtest::NamedCase
{
    CNode::EAnchorType eType;
    // Makes the deep type climb further: three levels instead of two from this node.
    bool bDeep;
    // Starts the climb at the node itself instead of its parent, so the same number of levels ends
    // one node lower: the global type reaches chain[2] rather than chain[1].
    bool bFromSelf;
    float fReachedX;
};

class AnchorClimbTest : public NodeVisibilityTest, public ::testing::WithParamInterface<SClimbCase>
{
};

TEST_P(AnchorClimbTest, ClimbsTheAncestors)
{
    const SClimbCase& sCase = GetParam();
    MakeChain(6);
    OrlVec3 vecOut(-1.0f, -1.0f, -1.0f);
    // The percent of 0.5 has no effect while the scale is 0, as the answer then stays at the start
    // of the node reached.
    EXPECT_TRUE(Node(5).ComputeAnchor(sCase.eType, vecOut, 0.5f, 0.0f, sCase.bDeep, sCase.bFromSelf));
    EXPECT_VEC3_NEAR(vecOut, OrlVec3(sCase.fReachedX, 0.0f, 0.0f), 0.0f);
    for (CAnchorNode* pNode : m_vChain)
    {
        EXPECT_TRUE(pNode->m_vAsked.empty()) << "s = 0 asks no node";
    }
}

// From the parent chain[4] the climbs are three levels for global, two for deep, one for
// intermediate and none for local. A type value outside the enumeration is treated like the global
// one.
INSTANTIATE_TEST_SUITE_P(
    Climbs, AnchorClimbTest,
    ::testing::Values(SClimbCase{{"DeepDeeper"}, CNode::ANCHOR_DEEP, true, false, 1.0f},
                      SClimbCase{{"Deep"}, CNode::ANCHOR_DEEP, false, false, 2.0f},
                      SClimbCase{{"Intermediate"}, CNode::ANCHOR_INTERMEDIATE, false, false, 3.0f},
                      SClimbCase{{"Local"}, CNode::ANCHOR_LOCAL, false, false, 4.0f},
                      SClimbCase{{"Global"}, CNode::ANCHOR_GLOBAL, false, false, 1.0f},
                      SClimbCase{{"OutsideTheTypes"}, static_cast<CNode::EAnchorType>(9), false, false, 1.0f},
                      SClimbCase{{"GlobalFromSelf"}, CNode::ANCHOR_GLOBAL, false, true, 2.0f},
                      SClimbCase{{"LocalFromSelf"}, CNode::ANCHOR_LOCAL, false, true, 5.0f}),
    dvtest::CaseName());

TEST_F(NodeVisibilityTest, NoneAnswersFalseAndLeavesOutUntouched)
{
    MakeChain(3);
    OrlVec3 vecOut(7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(Node(2).ComputeAnchor(CNode::ANCHOR_NONE, vecOut, 0.5f, 1.0f, true, false));
    EXPECT_VEC3_NEAR(vecOut, OrlVec3(7.0f, 8.0f, 9.0f), 0.0f);
}

TEST_F(NodeVisibilityTest, NodeWithoutParentAnswersItsStartPosition)
{
    CAnchorNode cLoose;
    cLoose.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    // A size other than zero would move the result if a type used it, so the exact match shows
    // that without a parent the start position is returned unchanged.
    cLoose.m_fSize = 5.0f;
    for (int nType = 0; nType <= 8; ++nType)
    {
        OrlVec3 vecOut(-1.0f, -1.0f, -1.0f);
        const bool bResult =
            cLoose.ComputeAnchor(static_cast<CNode::EAnchorType>(nType), vecOut, 0.5f, 1.0f, true, false);
        if (nType == CNode::ANCHOR_NONE)
        {
            EXPECT_FALSE(bResult);
            continue;
        }
        EXPECT_TRUE(bResult) << "type " << nType;
        EXPECT_VEC3_NEAR(vecOut, OrlVec3(1.0f, 2.0f, 3.0f), 0.0f) << "type " << nType;
    }
}

TEST_F(NodeVisibilityTest, HeightStandsAboveTheTrunk)
{
    MakeChain(4);
    Node(1).m_fSize = 20.0f;
    Node(1).m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    OrlVec3 vecOut;
    EXPECT_TRUE(Node(3).ComputeAnchor(CNode::ANCHOR_HEIGHT, vecOut, 0.5f, 0.25f, false, false));
    // The height is the trunk's size times percent times scale, 20 x 0.5 x 0.25 = 2.5, added to
    // the trunk's start, which gives z = 5.5.
    EXPECT_VEC3_NEAR(vecOut, OrlVec3(1.0f, 2.0f, 3.0f + 20.0f * 0.5f * 0.25f), 1e-6f);
}

TEST_F(NodeVisibilityTest, HeightWithoutTrunkStandsAboveTheOrigin)
{
    MakeChain(4);
    // With its generator at level 2, chain[1] is no longer a trunk and none is found among the
    // ancestors. The height then counts from the origin with a size of 10: 10 x 0.5 x 0.25 = 1.25.
    m_cTrunkGenerator.SetLevel(2);
    OrlVec3 vecOut;
    EXPECT_TRUE(Node(3).ComputeAnchor(CNode::ANCHOR_HEIGHT, vecOut, 0.5f, 0.25f, false, false));
    EXPECT_VEC3_NEAR(vecOut, OrlVec3(0.0f, 0.0f, 10.0f * 0.5f * 0.25f), 1e-6f);
}

TEST_F(NodeVisibilityTest, SurfaceAnchorsLieFarOutAlongMinusTheAttachmentAxes)
{
    MakeChain(3);
    CAnchorNode& cNode = Node(2);
    cNode.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    // Columns: X along +Y (scaled by 2), Y along -X, Z along +Z.
    cNode.m_matAttachmentFrame =
        OrlMatrix3(OrlVec3(0.0f, 2.0f, 0.0f), OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), true);
    // The offset grows with the size and is a million times as long, so this tiny size gives a
    // distance of one unit that is easy to compare. The X axis has length 2 in the frame but also
    // moves the point by just 1, so the axes are used at unit length.
    cNode.m_fSize = 1e-6f;
    const OrlVec3 avecExpected[3] = {OrlVec3(1.0f, 1.0f, 3.0f), OrlVec3(2.0f, 2.0f, 3.0f),
                                     OrlVec3(1.0f, 2.0f, 2.0f)};
    for (int i = 0; i < 3; ++i)
    {
        OrlVec3 vecOut;
        EXPECT_TRUE(cNode.ComputeAnchor(static_cast<CNode::EAnchorType>(CNode::ANCHOR_SURFACE_X + i), vecOut,
                                        0.5f, 1.0f, false, false));
        EXPECT_VEC3_NEAR(vecOut, avecExpected[i], 1e-5f) << "axis " << i;
    }
    // A size of zero leaves no offset, so the answer is exactly the start position.
    cNode.m_fSize = 0.0f;
    OrlVec3 vecOut;
    cNode.ComputeAnchor(CNode::ANCHOR_SURFACE_Z, vecOut, 0.5f, 1.0f, false, false);
    EXPECT_VEC3_NEAR(vecOut, cNode.m_vecStartPosition, 0.0f);
}

// "Local" from chain[4] (d = 2) climbs (int)(2 x 0.15 + 0.5) = 0 levels: the current node is the parent
// chain[3], sitting at 0.3 on chain[2], which is asked at s x (p - 0.3) + 0.3.
struct SAlongCase : dvtest::NamedCase
{
    float fPercent;
    float fScale;
    float fAskedAt;
};

class AnchorAlongParentTest : public NodeVisibilityTest, public ::testing::WithParamInterface<SAlongCase>
{
};

TEST_P(AnchorAlongParentTest, AsksTheParentAtThePercent)
{
    const SAlongCase& sCase = GetParam();
    MakeChain(5);
    OrlVec3 vecOut;
    EXPECT_TRUE(
        Node(4).ComputeAnchor(CNode::ANCHOR_LOCAL, vecOut, sCase.fPercent, sCase.fScale, true, false));
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(Node(2).m_vAsked.size(), 1u);
    EXPECT_FLOAT_EQ(Node(2).m_vAsked[0], sCase.fAskedAt);
    EXPECT_VEC3_NEAR(vecOut, OrlVec3(100.0f, 0.0f, Node(2).m_vAsked[0]), 0.0f);
}

// For "Half" the query is at 0.5 x (0.8 - 0.3) + 0.3 = 0.55, halfway between the node's place and
// the wanted percent. The last two rows fall outside the parent, and the query is kept within 0
// and 1.
INSTANTIATE_TEST_SUITE_P(Percents, AnchorAlongParentTest,
                         ::testing::Values(SAlongCase{{"Full"}, 0.8f, 1.0f, 0.8f},
                                           SAlongCase{{"Half"}, 0.8f, 0.5f, 0.55f},
                                           SAlongCase{{"ClampedAtOne"}, 3.0f, 1.0f, 1.0f},
                                           SAlongCase{{"ClampedAtZero"}, -2.0f, 1.0f, 0.0f}),
                         dvtest::CaseName());

TEST_F(NodeVisibilityTest, AnchorStartsFromTheAdjustedPosition)
{
    MakeChain(5);
    // With the place clamped to 1 the query is at 0.5 x (0 - 1) + 1 = 0.5. Using 1.5 as it stands
    // would give 0.75, so the two can be told apart.
    Node(3).m_fAbsoluteStartPercent = 1.5f;
    OrlVec3 vecOut;
    Node(4).ComputeAnchor(CNode::ANCHOR_LOCAL, vecOut, 0.0f, 0.5f, false, false);
    ASSERT_EQ(Node(2).m_vAsked.size(), 1u);
    EXPECT_FLOAT_EQ(Node(2).m_vAsked[0], 0.5f) << "the adjusted position is clamped to 1";
}

TEST_F(NodeVisibilityTest, FailedAnchorQueryFallsBackToTheStartPosition)
{
    MakeChain(5);
    // The refusing node still writes a position, so the result below also shows that this position
    // is not used. The call as a whole succeeds, with the start of chain[3] as the answer.
    Node(2).m_bAnswersAnchors = false;
    OrlVec3 vecOut;
    EXPECT_TRUE(Node(4).ComputeAnchor(CNode::ANCHOR_LOCAL, vecOut, 0.5f, 1.0f, false, false));
    EXPECT_VEC3_NEAR(vecOut, Node(3).m_vecStartPosition, 0.0f);
}

TEST_F(NodeVisibilityTest, OnTheTreeGeneratorTheTrunkIsAsked)
{
    // From chain[3] (d = 1) "Global" climbs one level from chain[2] to chain[1], the trunk, whose parent is
    // the tree generator's root: the trunk itself is asked at s x p.
    MakeChain(4);
    OrlVec3 vecOut;
    EXPECT_TRUE(Node(3).ComputeAnchor(CNode::ANCHOR_GLOBAL, vecOut, 0.8f, 0.5f, false, false));
    ASSERT_EQ(Node(1).m_vAsked.size(), 1u);
    // Here the query is plain scale times percent, 0.5 x 0.8 = 0.4, without the trunk's own place
    // on the root being added.
    EXPECT_FLOAT_EQ(Node(1).m_vAsked[0], 0.4f);
    EXPECT_TRUE(m_cRoot.m_vAsked.empty());

    // Without a trunk-level node on the way the current node's start is the answer.
    Node(1).m_vAsked.clear();
    m_cTrunkGenerator.SetLevel(3);
    EXPECT_TRUE(Node(3).ComputeAnchor(CNode::ANCHOR_GLOBAL, vecOut, 0.8f, 0.5f, false, false));
    EXPECT_VEC3_NEAR(vecOut, Node(1).m_vecStartPosition, 0.0f);
    EXPECT_TRUE(Node(1).m_vAsked.empty());
}

TEST_F(NodeVisibilityTest, AnchorOnARootAnswersItsStart)
{
    // From chain[1] with fromSelf, "Local" climbs (int)(-1 x 0.15 + 0.5) = 0: the current node is chain[1],
    // the trunk itself, whose parent is the tree generator's root: the trunk is asked at s x p. The root
    // has no parent: its start is the answer.
    MakeChain(2);
    OrlVec3 vecOut;
    EXPECT_TRUE(Node(1).ComputeAnchor(CNode::ANCHOR_LOCAL, vecOut, 0.5f, 1.0f, false, true));
    ASSERT_EQ(Node(1).m_vAsked.size(), 1u);
    EXPECT_FLOAT_EQ(Node(1).m_vAsked[0], 0.5f);

    // The root is the current node here and has nothing above it to ask, so neither the percent
    // nor the scale moves the result.
    EXPECT_TRUE(m_cRoot.ComputeAnchor(CNode::ANCHOR_LOCAL, vecOut, 0.5f, 1.0f, false, true));
    EXPECT_VEC3_NEAR(vecOut, m_cRoot.m_vecStartPosition, 0.0f);
}

} // namespace
