/*
 * Builds a small fixed tree of generators and checks the tree model's answers about it:
 * descendants, ancestors, direct relatives, stitches, cycles and unique names. SetUp links the
 * same tree anew for each graph test, and the test then queries m_cModel, sometimes after adding
 * or breaking a link. Query results are compared as lists of names, so both content and order
 * count. The descendants walk also writes m_bHasDescendants on the generators, which several tests
 * set by hand beforehand to see whether a query touches it.
 */
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CGeneratorGraph.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/GraphFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dvtest::GraphFixture;

namespace
{
using NameList = std::vector<std::string>;

// R with children A, B; A with A1, A2; A1 with A1a.
class GraphQueryTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        m_pRoot = Make("R", true);
        m_pA = Make("A");
        m_pB = Make("B");
        m_pA1 = Make("A1");
        m_pA2 = Make("A2");
        m_pA1a = Make("A1a");
        // Link order decides sibling order: R->A comes before R->B, and A->A1 before A->A2. The
        // deeper links are mixed in between, so a query that merely replayed the link list would
        // give A, A1, B, A1a, A2 and fail.
        Link(m_pRoot, m_pA);
        Link(m_pA, m_pA1);
        Link(m_pRoot, m_pB);
        Link(m_pA1, m_pA1a);
        Link(m_pA, m_pA2);
    }

    // Starts from an empty vector because the query appends. Some tests drop the result and call
    // this only for its effect on m_bHasDescendants.
    NameList Descendants(CGenerator* pGenerator)
    {
        std::vector<CGenerator*> vOut;
        m_cModel.GetAllDescendantsOf(pGenerator, vOut);
        return Names(vOut);
    }

    NameList Ancestors(const CGenerator* pGenerator)
    {
        std::vector<CGenerator*> vOut;
        m_cModel.GetAllAncestorsOf(pGenerator, vOut);
        return Names(vOut);
    }

    CGenerator* m_pRoot = nullptr;
    CGenerator* m_pA = nullptr;
    CGenerator* m_pB = nullptr;
    CGenerator* m_pA1 = nullptr;
    CGenerator* m_pA2 = nullptr;
    CGenerator* m_pA1a = nullptr;
};

TEST_F(GraphQueryTest, DescendantsComeChildrenFirstThenEachChildsSubtree)
{
    // R adds A and B, then A's subtree adds A1 and A2, and A1's adds A1a; B adds nothing.
    EXPECT_EQ((NameList{"A", "B", "A1", "A2", "A1a"}), Descendants(m_pRoot));
    EXPECT_TRUE(m_pRoot->m_bHasDescendants);
    EXPECT_TRUE(m_pA->m_bHasDescendants);
    EXPECT_TRUE(m_pA1->m_bHasDescendants);
}

TEST_F(GraphQueryTest, DescendantsOfALeafAreNoneAndLeaveItsFlag)
{
    // Lowered by hand first, so a walk that raised the flag on a leaf would show.
    m_pB->m_bHasDescendants = false;
    EXPECT_TRUE(Descendants(m_pB).empty());
    EXPECT_FALSE(m_pB->m_bHasDescendants);
}

TEST_F(GraphQueryTest, TheDescendantsFlagIsClearedOnceTheChildrenAreUnlinked)
{
    Descendants(m_pRoot);
    ASSERT_TRUE(m_pA1->m_bHasDescendants);
    // A1's only child link loses its target: a walk from A1 and one from the root both clear its flag.
    std::vector<CLink*> vLinks;
    m_cModel.GetAllLinksFrom(m_pA1, vLinks);
    ASSERT_EQ(1u, vLinks.size());
    vLinks[0]->SetTargetGenerator(nullptr);
    EXPECT_TRUE(Descendants(m_pA1).empty());
    EXPECT_FALSE(m_pA1->m_bHasDescendants);
    // The walk from A1 has already cleared the flag. It is raised again so that the next check
    // depends on the walk from the root.
    m_pA1->m_bHasDescendants = true;
    Descendants(m_pRoot);
    EXPECT_FALSE(m_pA1->m_bHasDescendants);
    EXPECT_TRUE(m_pA->m_bHasDescendants);
}

TEST_F(GraphQueryTest, DescendantsAppendAndRecurseOnlyIntoWhatTheyAppended)
{
    // R is in the vector before the call. A walk that recursed into every entry would also bring
    // in A and B.
    std::vector<CGenerator*> vOut{m_pRoot};
    m_cModel.GetAllDescendantsOf(m_pA1, vOut);
    EXPECT_EQ((NameList{"R", "A1a"}), Names(vOut));
}

TEST_F(GraphQueryTest, TheGraphTakenOnceAnswersTheChildrenAsTheModelDoesAndLeavesTheFlags)
{
    // A link with no target is no child link.
    Link(m_pB, nullptr);
    const CGeneratorGraph cGraph(m_cModel.GetLinks());
    for (CGenerator* pGenerator : {m_pRoot, m_pA, m_pB, m_pA1, m_pA2, m_pA1a})
    {
        // Each flag gets the opposite of what a descendants walk would leave: only B, which has no
        // real child, is marked. An update by either query would therefore show in the checks
        // after the loop.
        pGenerator->m_bHasDescendants = pGenerator == m_pB;
        std::vector<CGenerator*> vLinkedFrom;
        m_cModel.GetAllGeneratorsLinkedFrom(pGenerator, vLinkedFrom);
        EXPECT_EQ(Names(vLinkedFrom), Names(cGraph.GetChildrenOf(pGenerator))) << pGenerator->GetName();
    }
    EXPECT_EQ((NameList{"A1", "A2"}), Names(cGraph.GetChildrenOf(m_pA)));
    EXPECT_FALSE(m_pA->m_bHasDescendants);
    EXPECT_TRUE(m_pB->m_bHasDescendants);
}

TEST_F(GraphQueryTest, AncestorsComeNearestFirst)
{
    EXPECT_EQ((NameList{"A1", "A", "R"}), Ancestors(m_pA1a));
    EXPECT_TRUE(Ancestors(m_pRoot).empty());
}

TEST_F(GraphQueryTest, DirectRelativesAndLinksFollowTheLinkList)
{
    std::vector<CGenerator*> vChildren;
    m_cModel.GetAllGeneratorsLinkedFrom(m_pA, vChildren);
    // The second call appends the same two names again: the query neither clears the vector nor
    // drops duplicates.
    m_cModel.GetAllGeneratorsLinkedFrom(m_pA, vChildren);
    EXPECT_EQ((NameList{"A1", "A2", "A1", "A2"}), Names(vChildren));

    std::vector<CGenerator*> vParents;
    m_cModel.GetAllGeneratorsLinkedTo(m_pA2, vParents);
    EXPECT_EQ((NameList{"A"}), Names(vParents));

    std::vector<CLink*> vFrom;
    m_cModel.GetAllLinksFrom(m_pRoot, vFrom);
    ASSERT_EQ(2u, vFrom.size());
    EXPECT_EQ("R->A", vFrom[0]->GetName());
    EXPECT_EQ("R->B", vFrom[1]->GetName());

    std::vector<CLink*> vTo;
    m_cModel.GetAllLinksTo(m_pA1a, vTo);
    ASSERT_EQ(1u, vTo.size());
    EXPECT_EQ("A1->A1a", vTo[0]->GetName());
}

TEST_F(GraphQueryTest, TheTreeGeneratorHasNoParent)
{
    EXPECT_EQ(nullptr, m_cModel.GetParentOf(m_pRoot));
    EXPECT_FALSE(m_cModel.IsLinkedToByAnyGenerator(m_pRoot));
    EXPECT_EQ(m_pA, m_cModel.GetParentOf(m_pA1));
    EXPECT_TRUE(m_cModel.IsLinkedToByAnyGenerator(m_pA1));
}

TEST_F(GraphQueryTest, StartGeneratorIsTheFirstWithAStartTemplate)
{
    EXPECT_EQ(m_pRoot, m_cModel.GetStartGenerator());
    // R was made first, so it is the front entry, and it is the only generator made with a start
    // template.
    m_cModel.m_vGenerators.erase(m_cModel.m_vGenerators.begin());
    EXPECT_EQ(nullptr, m_cModel.GetStartGenerator());
    // Puts R back, now at the end of the list, so the model lists all its generators again before
    // teardown.
    m_cModel.m_vGenerators.push_back(m_pRoot);
}

TEST_F(GraphQueryTest, AStitchChildOrParentAttachesAGeneratorToAStitch)
{
    CGenerator* pStitch = Make("Stitch", false, true);
    Link(m_pB, pStitch);
    CGenerator* pBelow = Make("Below");
    Link(pStitch, pBelow);

    // B has the stitch as its child and Below has it as its parent. The stitch itself does not
    // count, since neither of its neighbours is a stitch.
    EXPECT_TRUE(m_cModel.IsGeneratorAttachedToStitch(m_pB));
    EXPECT_TRUE(m_cModel.IsGeneratorAttachedToStitch(pBelow));
    EXPECT_FALSE(m_cModel.IsGeneratorAttachedToStitch(m_pA));
    EXPECT_FALSE(m_cModel.IsGeneratorAttachedToStitch(pStitch));
}

TEST_F(GraphQueryTest, AForeignGeneratorMatchesNothing)
{
    // Knows the model but is never linked, so no link in the list refers to it.
    CGenerator cForeign(&m_cModel, nullptr);
    EXPECT_TRUE(Descendants(&cForeign).empty());
    EXPECT_TRUE(Ancestors(&cForeign).empty());
    EXPECT_EQ(nullptr, m_cModel.GetParentOf(&cForeign));
    EXPECT_FALSE(m_cModel.IsGeneratorAttachedToStitch(&cForeign));
}

TEST_F(GraphQueryTest, QueriesEndOnACyclicGraph)
{
    // A1a -> A closes a cycle A, A1, A1a; R stays a parent of A.
    RawLink(m_pA1a, m_pA);
    EXPECT_TRUE(m_cModel.HasCycle());
    EXPECT_EQ((NameList{"A", "B", "A1", "A2", "A1a"}), Descendants(m_pRoot));
    // A1a links back to A, yet A is not reported as its own descendant.
    EXPECT_EQ((NameList{"A1", "A2", "A1a"}), Descendants(m_pA));
    EXPECT_EQ((NameList{"A1", "A", "R"}), Ancestors(m_pA1a));
    // A's parents come in link order, R and then A1a, followed by A1a's parent A1. A1's parent is
    // A, where the query began, so the walk ends there.
    EXPECT_EQ((NameList{"R", "A1a", "A1"}), Ancestors(m_pA));
}

TEST_F(GraphQueryTest, ASelfLinkIsACycle)
{
    EXPECT_FALSE(m_cModel.HasCycle());
    RawLink(m_pB, m_pB);
    EXPECT_TRUE(m_cModel.HasCycle());
    EXPECT_TRUE(Descendants(m_pB).empty());
}

TEST_F(GraphQueryTest, WouldMakeCycleFindsTargetsAboveTheSource)
{
    // The arguments are source and target: a link A1a->R would close the ring R, A, A1, A1a. B->A1
    // further down only gives A1 a second parent, and a null end makes no link at all.
    EXPECT_TRUE(m_cModel.WouldMakeCycle(m_pA1a, m_pRoot));
    EXPECT_TRUE(m_cModel.WouldMakeCycle(m_pA1, m_pA));
    EXPECT_TRUE(m_cModel.WouldMakeCycle(m_pB, m_pB));
    EXPECT_FALSE(m_cModel.WouldMakeCycle(m_pB, m_pA1));
    EXPECT_FALSE(m_cModel.WouldMakeCycle(nullptr, m_pA));
    EXPECT_FALSE(m_cModel.WouldMakeCycle(m_pA, nullptr));
}

class UniqueNameTest : public GraphFixture
{
};

TEST_F(UniqueNameTest, ClashesCountUpTheLastWord)
{
    Make("Branches");
    Make("Branches 2");
    Make("Leaves 7");
    Make("Leaf 07");
    Make("Leaf 8");
    struct SCase
    {
        const char* m_szWanted;
        const char* m_szUnique;
    };
    // "Branches" would become "Branches 2", which is taken, so it moves on to 3. "Leaf 07" counts
    // as 7 and loses its zero; 8 is taken, so 9 results. "branches" differs in case and does not
    // clash.
    const SCase aCases[] = {
        {"Branches", "Branches 3"}, {"Branches 2", "Branches 3"}, {"Leaves 7", "Leaves 8"},
        {"Leaf 07", "Leaf 9"},      {"Fronds", "Fronds"},         {"branches", "branches"},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(sCase.m_szUnique, m_cModel.UniqueGeneratorName(sCase.m_szWanted, nullptr))
            << sCase.m_szWanted;
    }
}

TEST_F(UniqueNameTest, TheGeneratorItselfDoesNotCount)
{
    CGenerator* pTrunk = Make("Trunk");
    EXPECT_EQ("Trunk", m_cModel.UniqueGeneratorName("Trunk", pTrunk));
    EXPECT_EQ("Trunk 2", m_cModel.UniqueGeneratorName("Trunk", nullptr));
}

TEST_F(UniqueNameTest, BlanksAndUnreadableNumbersAppendATwo)
{
    Make("Twig  x");
    // The number is the largest signed 64-bit value, so it cannot be counted up. It is kept as
    // text and gets a 2 appended, like a name whose last word is no number.
    Make("Twig 9223372036854775807");
    EXPECT_EQ("Twig  x 2", m_cModel.UniqueGeneratorName("Twig  x", nullptr));
    EXPECT_EQ("Twig 9223372036854775807 2",
              m_cModel.UniqueGeneratorName("Twig 9223372036854775807", nullptr));
}
} // namespace
