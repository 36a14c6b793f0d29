// The quad exchange of sub-division nodes: a parent's answers to TakeQuads on a grid of faces, giving quads
// back, children that compete for one parent's quads, a child recomputed alone, and the collections a node
// reports through its cage.

#include "generators/stitch/CCageNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/generator/CGenerator.h"

#include "assets/CAssets.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/generators/QuadGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace
{
using dvsubdivtest::S;

class SubDivExchange : public dvsubdivtest::SubDivFixture
{
protected:
    // A parent on the cage whose faces form a 4 x 4 grid facing +Z, with 3 U tiles.
    CSubDivNode& GridParent()
    {
        CSubDivNode& cParent = AddPlain();
        dvtest::AppendQuadGrid(cParent.m_vFaces, cParent.m_vQuads, cParent.m_vVertices, 4, &cParent);
        cParent.m_fUTiles = 3.0f;
        return cParent;
    }

    struct STake
    {
        int m_nResult = -1;
        OrlVec3 m_vecPosition;
        float m_fTwist = 0.0f;
        float m_fUTiles = 0.0f;
        std::vector<CSubDivVertex> m_vLoop;
        std::vector<int> m_vQuads;
    };

    // A child at (x, y, 1) growing along +Z (its frame's Y axis).
    static STake Take(CSubDivNode& cParent, float x, float y, float fRadius)
    {
        STake s;
        s.m_vecPosition = OrlVec3(x, y, 1.0f);
        const OrlMatrix3 matFrame(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
        s.m_nResult = cParent.TakeQuads(s.m_vecPosition, s.m_fTwist, s.m_fUTiles, matFrame, fRadius, 0.0f,
                                        0.0f, 1.0f, s.m_vLoop, s.m_vQuads, false);
        return s;
    }

    static bool AllInUse(const CSubDivNode& cNode)
    {
        return std::all_of(cNode.m_vFaces.begin(), cNode.m_vFaces.end(),
                           [](const SSubDivFace& s) { return s.m_bActive; }) &&
               std::all_of(cNode.m_vQuads.begin(), cNode.m_vQuads.end(),
                           [](const CQuad& c) { return c.m_bAvailable; });
    }
};

TEST_F(SubDivExchange, ABaseCoveringNoEdgeTakesTheHitQuadAndItsCornersAreTheLoop)
{
    CSubDivNode& cParent = GridParent();
    const STake s = Take(cParent, 2.5f, 2.5f, 0.1f);
    ASSERT_EQ(s.m_nResult, 0);
    EXPECT_EQ(s.m_vQuads, std::vector<int>{10});
    EXPECT_VEC3_NEAR(s.m_vecPosition, OrlVec3(2.5f, 2.5f, 0.0f), 1e-6f);
    EXPECT_EQ(s.m_fUTiles, 3.0f);
    ASSERT_EQ(s.m_vLoop.size(), 4u);
    const OrlVec3 avecExpected[4] = {{3, 2, 0}, {3, 3, 0}, {2, 3, 0}, {2, 2, 0}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(s.m_vLoop[i].m_vecPosition, avecExpected[i]) << i;
    }
    EXPECT_NEAR(s.m_fTwist, -45.0f, 1e-3f);
    EXPECT_FALSE(cParent.m_vFaces[10].m_bActive);
    EXPECT_FALSE(cParent.m_vQuads[10].m_bAvailable);

    // A second child reaching the taken quad loses and takes nothing.
    const STake sSecond = Take(cParent, 1.5f, 2.5f, 0.6f);
    EXPECT_EQ(sSecond.m_nResult, 1);
    EXPECT_TRUE(sSecond.m_vQuads.empty());
    EXPECT_FALSE(cParent.m_vFaces[10].m_bActive);
}

TEST_F(SubDivExchange, ChildrenWithoutACleanHoleAreRefused)
{
    // A line that misses every takeable face.
    CSubDivNode& cParent = GridParent();
    EXPECT_EQ(Take(cParent, 10.0f, 10.0f, 0.1f).m_nResult, 1);
    // A joining face in the footprint.
    cParent.m_vFaces[11].m_bQuad = false;
    EXPECT_EQ(Take(cParent, 2.5f, 2.5f, 0.6f).m_nResult, 1);
    EXPECT_TRUE(AllInUse(cParent));
    // Two layers of faces under the footprint leave two islands: refused, with the taken faces listed for
    // the child to give back.
    CSubDivNode& cLayered = GridParent();
    dvtest::AppendQuadGrid(cLayered.m_vFaces, cLayered.m_vQuads, cLayered.m_vVertices, 4, &cLayered, -0.5f);
    STake sIslands = Take(cLayered, 2.5f, 2.5f, 0.6f);
    EXPECT_EQ(sIslands.m_nResult, 1);
    EXPECT_EQ(sIslands.m_vQuads.size(), 10u);
    cLayered.GiveBackQuads(sIslands.m_vQuads);
    EXPECT_TRUE(AllInUse(cLayered));
    // A loser parent, or one without a cage, refuses every child.
    cParent.m_vFaces[11].m_bQuad = true;
    cParent.m_bSubDivLoser = true;
    EXPECT_EQ(Take(cParent, 2.5f, 2.5f, 0.1f).m_nResult, 4);
    CSubDivNode& cRoot = AddNode();
    dvtest::AppendQuadGrid(cRoot.m_vFaces, cRoot.m_vQuads, cRoot.m_vVertices, 4, &cRoot);
    EXPECT_EQ(Take(cRoot, 2.5f, 2.5f, 0.1f).m_nResult, 4);
}

TEST_F(SubDivExchange, GivingBackFreesTheListedQuadsAndSkipsIndicesOutside)
{
    CSubDivNode& cParent = GridParent();
    std::vector<int> vNone;
    cParent.GiveBackQuads(vNone);
    EXPECT_TRUE(AllInUse(cParent));
    STake s = Take(cParent, 2.5f, 2.5f, 0.6f);
    ASSERT_EQ(s.m_nResult, 0);
    s.m_vQuads.push_back(-1);
    s.m_vQuads.push_back(16);
    cParent.GiveBackQuads(s.m_vQuads);
    EXPECT_TRUE(s.m_vQuads.empty());
    EXPECT_TRUE(AllInUse(cParent));
}

// A real parent and children below the cage: the parent's skin pass builds its faces, the children take
// quads in their frame passes, in node order.
class SubDivFamily : public dvsubdivtest::SubDivFixture
{
protected:
    void SetUp() override
    {
        SubDivFixture::SetUp();
        m_pParent = &AddPlain();
        Set(*m_pParent, S::REC_SEGMENTS_RADIAL, 16);
        Set(*m_pParent, S::REC_BRANCH_ABSOLUTE_RADIUS, 2.0f);
        ComputeParent();
    }

    void ComputeParent()
    {
        m_pParent->ComputeFrame();
        m_pParent->ComputeSkin();
    }

    // A child half-way up the parent growing straight out of it.
    CSubDivNode& AddChild(float fAround)
    {
        CSubDivNode& cChild = AddNode(m_pParent, dvtest::SNodeOptions().Along(0.5f).Around(fAround));
        Plain(cChild);
        Set(cChild, S::REC_SPINE_LENGTH, 5.0f);
        Set(cChild, S::REC_BRANCH_ABSOLUTE_RADIUS, 0.5f);
        Set(cChild, S::REC_SPINE_START_ANGLE, 0.5f);
        cChild.m_fAbsoluteStartPercent = 0.5f;
        return cChild;
    }

    // The child's frame pass as the model runs it: its frame is no longer due afterwards.
    static void Frame(CSubDivNode& cChild)
    {
        cChild.ComputeFrame();
        cChild.m_bFrameDirty.store(false);
    }

    std::size_t TakenFaces() const
    {
        return static_cast<std::size_t>(std::count_if(m_pParent->m_vFaces.begin(), m_pParent->m_vFaces.end(),
                                                      [](const SSubDivFace& s) { return !s.m_bActive; }));
    }

    CSubDivNode* m_pParent = nullptr;
};

TEST_F(SubDivFamily, OfTwoOverlappingChildrenTheFirstKeepsTheQuads)
{
    ASSERT_FALSE(m_pParent->m_vFaces.empty());
    CSubDivNode& cFirst = AddChild(0.0f);
    CSubDivNode& cSecond = AddChild(0.0f);
    Frame(cFirst);
    ASSERT_TRUE(cFirst.m_bValidPosition.load());
    ASSERT_FALSE(cFirst.m_vTakenQuads.empty());
    const std::vector<int> vTaken = cFirst.m_vTakenQuads;
    EXPECT_EQ(TakenFaces(), vTaken.size());
    EXPECT_GE(cFirst.m_vParentVertices.size(), 4u);
    Frame(cSecond);
    EXPECT_TRUE(cSecond.IsSubDivLoser());
    EXPECT_TRUE(cSecond.m_vTakenQuads.empty());
    EXPECT_EQ(cFirst.m_vTakenQuads, vTaken);
    EXPECT_EQ(TakenFaces(), vTaken.size());

    // The first child recomputed alone (a drag) takes its own hole again, and the second still loses.
    Frame(cFirst);
    EXPECT_FALSE(cFirst.IsSubDivLoser());
    EXPECT_EQ(cFirst.m_vTakenQuads, vTaken);
    EXPECT_EQ(TakenFaces(), vTaken.size());

    // After the parent builds its faces again, the old lists free nothing: both children recompute in
    // order with the same outcome.
    ComputeParent();
    EXPECT_EQ(TakenFaces(), 0u);
    Frame(cFirst);
    Frame(cSecond);
    EXPECT_EQ(cFirst.m_vTakenQuads, vTaken);
    EXPECT_TRUE(cSecond.IsSubDivLoser());
    EXPECT_EQ(TakenFaces(), vTaken.size());
}

// The model's frame pass of several children (ComputeFrames with the frame-only marks): before each
// take, the quads of every child whose frame is still due go back, whether it is in the pass or not,
// and a child whose frame is not due keeps its hole. Three passes in turn show the first of each pass
// releasing and no pass keeping what an earlier one released.
TEST_F(SubDivFamily, AFramePassOfSeveralChildrenReleasesTheQuadsOfEveryChildStillDue)
{
    CSubDivNode& cA = AddChild(0.0f);
    CSubDivNode& cB = AddChild(0.25f);
    CSubDivNode& cC = AddChild(0.0f);
    CSubDivNode& cD = AddChild(0.5f);
    CSubDivNode& cE = AddChild(0.75f);
    const auto Pass = [](std::vector<CSubDivNode*> vNodes)
    { CSubDivNode::ComputeFrames(vNodes.data(), vNodes.size(), true); };
    const auto Due = [](std::vector<CSubDivNode*> vNodes)
    {
        for (CSubDivNode* pNode : vNodes)
        {
            pNode->m_bFrameDirty.store(true);
        }
    };

    Pass({&cA, &cB, &cC, &cD, &cE});
    const std::vector<int> vA = cA.m_vTakenQuads;
    const std::vector<int> vB = cB.m_vTakenQuads;
    const std::vector<int> vD = cD.m_vTakenQuads;
    const std::vector<int> vE = cE.m_vTakenQuads;
    for (const std::vector<int>* pTaken : {&vA, &vB, &vD, &vE})
    {
        ASSERT_FALSE(pTaken->empty());
    }
    EXPECT_TRUE(cC.IsSubDivLoser());
    EXPECT_EQ(TakenFaces(), vA.size() + vB.size() + vD.size() + vE.size());
    for (CSubDivNode* pNode : {&cA, &cB, &cC, &cD, &cE})
    {
        EXPECT_FALSE(pNode->m_bFrameDirty.load());
    }

    // C first: A's hole, still due, goes back before C takes, and A loses it. B is not due and keeps its
    // hole; E is due but not in the pass: its hole goes back too, and it holds nothing.
    Due({&cA, &cC, &cD, &cE});
    Pass({&cC, &cA, &cB, &cD});
    EXPECT_FALSE(cC.IsSubDivLoser());
    EXPECT_EQ(cC.m_vTakenQuads, vA);
    EXPECT_TRUE(cA.IsSubDivLoser());
    EXPECT_TRUE(cA.m_vTakenQuads.empty());
    EXPECT_EQ(cB.m_vTakenQuads, vB);
    EXPECT_EQ(cD.m_vTakenQuads, vD);
    EXPECT_TRUE(cE.m_vTakenQuads.empty());
    EXPECT_EQ(TakenFaces(), vA.size() + vB.size() + vD.size());

    // Every child due again, in node order: A's pass gives back C's hole and takes it again.
    Due({&cA, &cB, &cC, &cD, &cE});
    Pass({&cA, &cB, &cC, &cD, &cE});
    EXPECT_EQ(cA.m_vTakenQuads, vA);
    EXPECT_TRUE(cC.IsSubDivLoser());
    EXPECT_EQ(cB.m_vTakenQuads, vB);
    EXPECT_EQ(cD.m_vTakenQuads, vD);
    EXPECT_EQ(cE.m_vTakenQuads, vE);
    EXPECT_EQ(TakenFaces(), vA.size() + vB.size() + vD.size() + vE.size());
}

TEST_F(SubDivFamily, AChildsRingsFitItsHoleAndAChildOfALoserLosesToo)
{
    CSubDivNode& cChild = AddChild(0.0f);
    Frame(cChild);
    ASSERT_TRUE(cChild.m_bValidPosition.load());
    cChild.ComputeSkin();
    const std::size_t m = cChild.m_vParentVertices.size();
    ASSERT_GE(m, 4u);
    ASSERT_FALSE(cChild.m_vSamples.empty());
    EXPECT_EQ(cChild.m_vSamples.front().m_nBranchVertexCount, static_cast<int>(m));
    ASSERT_GE(cChild.m_vFaces.size(), 2 * m);
    for (std::size_t i = 0; i < m; ++i)
    {
        EXPECT_FALSE(cChild.m_vFaces[i].m_bQuad);
    }
    // The loop's vertices are the parent's vertices along the hole.
    const CSubDivVertex& sLoop = cChild.m_vParentVertices.front();
    EXPECT_TRUE(std::any_of(m_pParent->m_vVertices.begin(), m_pParent->m_vVertices.end(),
                            [&](const CSubDivVertex& v) { return v.m_vecPosition == sLoop.m_vecPosition; }));

    // A child of a child that lost gets nothing either.
    CSubDivNode& cLoser = AddChild(0.0f);
    Frame(cLoser);
    ASSERT_TRUE(cLoser.IsSubDivLoser());
    CSubDivNode& cGrandChild = AddNode(&cLoser, dvtest::SNodeOptions().Along(0.5f));
    Plain(cGrandChild);
    cGrandChild.m_vSamples.clear();
    Frame(cGrandChild);
    EXPECT_FALSE(cGrandChild.m_bValidPosition.load());
}

} // namespace

namespace
{
TEST_F(SubDivExchange, ANodeReportsItsCagesCollectionsNotItsOwnAndPassesTheRequestOn)
{
    CGenerator* pCages = m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CCageNode>()));
    pCages->MeshAssetsChanged({{"Bark", 4}, {"Twigs", 11}});
    pCages->EnableCollection(4);
    m_cGenerator.MeshAssetsChanged({{"Leaves", 9}});
    m_cGenerator.EnableCollection(9);
    CCageNode* pCage = m_cTree.AddNode(std::make_unique<CCageNode>(), pCages, nullptr);
    CSubDivNode& cNode = AddNode(pCage);
    std::set<int> setCollections;
    cNode.ReportCollectionsContributedTo(setCollections);
    EXPECT_EQ(setCollections, std::set<int>{4});
    EXPECT_FALSE(cNode.CanContributeToCollections());

    // Without a cage a node reports none of its own, and still asks its children.
    CSubDivNode& cRoot = AddNode();
    m_cTree.AddNode(std::make_unique<CCageNode>(), pCages, &cRoot);
    setCollections.clear();
    cRoot.ReportCollectionsContributedTo(setCollections);
    EXPECT_EQ(setCollections, std::set<int>{4});
}
} // namespace
