// The node's compute driver: the pass and visibility filters, frame and skin by the dirty marks, and
// the children pass that turns the child generators' locations into child nodes.

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/GraphFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dvtest
{
namespace
{
// A node kind that counts its frame and skin computations and answers the sub-division, size and
// version questions as told.
class CComputeNode : public CTestNode
{
public:
    // The counter pointer goes to CTestNode and is also kept here, because Clone has to hand the
    // same counter to every copy. A null pointer, as used for the root and for nodes made on the
    // stack, leaves the node out of the count.
    explicit CComputeNode(int* pDestroyed = nullptr) : CTestNode(pDestroyed), m_pDestroyed(pDestroyed) {}
    std::unique_ptr<CNode> Clone() const override
    {
        // Only the counter and the version travel to the copy. The sub-division flags, the size
        // and the base flag fall back to their defaults, so a flag set on a template is answered
        // by the template and not by nodes cloned from it.
        auto pNode = std::make_unique<CComputeNode>(m_pDestroyed);
        pNode->m_nVersion = m_nVersion;
        return pNode;
    }
    void ComputeFrame() override { ++m_nFrames; }
    void ComputeSkin() override
    {
        ++m_nSkins;
        m_bHasSkin.store(true);
    }
    bool IsSubDivNode() const override { return m_bSubDivNode; }
    bool IsSubDivCage() const override { return m_bSubDivCage; }
    float GetSize() override { return m_fSize; }
    int GetVersion() const override { return m_nVersion; }
    bool IsBaseGenerator() const override { return m_bBase; }

    int m_nFrames = 0;
    int m_nSkins = 0;
    bool m_bSubDivNode = false;
    bool m_bSubDivCage = false;
    // The size tests rest on this default: with a local size scalar of 2 the placement is expected
    // to receive 10 / 2 = 5.
    float m_fSize = 10.0f;
    // The seed test moves this between 7 and 8, the two sides of the version switch that decides
    // which seed the placement receives.
    int m_nVersion = 7;
    bool m_bBase = false;

private:
    int* m_pDestroyed;
};

// A generator whose locations on each parent are set by the test; it records what it was asked.
class CPlacingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Children passes of several parents place at once: the records of the calls share one lock.
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fParentSize,
                            CNode* pParent, bool /*bFromBatch*/) override
    {
        {
            // The inner block ends the lock before the locations are read. Those lists are filled
            // by the test before any compute starts and are only read here, so they need no lock.
            std::lock_guard<std::mutex> cLock(m_cCallsMutex);
            m_vSeeds.push_back(uiSeed);
            m_vSizes.push_back(fParentSize);
        }
        // find is used instead of operator[], which would insert an empty entry for an unknown
        // parent and so write to the map while other threads read it.
        auto it = m_mapLocations.find(pParent);
        const std::vector<SLocation>& vMine = it != m_mapLocations.end() ? it->second : m_vDefault;
        // Each location is copied by value, so stamping the generator on it leaves the stored
        // lists as the test wrote them.
        for (SLocation sLocation : vMine)
        {
            if (m_bStamp)
            {
                sLocation.m_pGenerator = this;
            }
            // Locations are appended in the order the test gave them; bringing them into sorted
            // order is left to the caller, which is what the tree test checks.
            vLocations.push_back(sLocation);
        }
        return true;
    }
    void ComputeNodeValues(CNode* pNode, bool /*bFirst*/, bool /*bSecond*/) override
    {
        // Valuing can also run from several parents at once, so it takes the same lock as the seed
        // and size records. The order of the list is predictable only when a single parent
        // computes.
        std::lock_guard<std::mutex> cLock(m_cCallsMutex);
        m_vValued.push_back(pNode);
    }

    std::map<const CNode*, std::vector<SLocation>> m_mapLocations;
    std::vector<SLocation> m_vDefault;
    // Names this generator on every record handed out.
    bool m_bStamp = true;
    std::vector<unsigned int> m_vSeeds;
    std::vector<float> m_vSizes;
    std::vector<CNode*> m_vValued;
    std::mutex m_cCallsMutex;
};

// Builds a location with start percents only. Any fRelative below -1 means "same as absolute", so
// Loc(0.2f) has a relative percent of 0.2, while Loc(0.4f, 0.0f, 0.45f) keeps 0.45.
SLocation Loc(float fAbsolute, float fAngle = 0.0f, float fRelative = -2.0f)
{
    SLocation sLocation;
    sLocation.m_fAbsoluteStartPercent = fAbsolute;
    sLocation.m_fAngleStartPercent = fAngle;
    sLocation.m_fRelativeStartPercent = fRelative < -1.0f ? fAbsolute : fRelative;
    return sLocation;
}

// Builds a sibling extension at start percent 1. The spine index decides which extensions compete
// with each other, and the priority decides which of them is pruned.
SLocation Extension(int nSpine, float fPriority)
{
    SLocation sLocation = Loc(1.0f);
    sLocation.SetFlag(SLocation::LOCATION_EXTENSION, true);
    sLocation.m_nSpineInfoIndex = nSpine;
    sLocation.m_fKnockoutPriority = fPriority;
    return sLocation;
}

// Returns the children in list order. A child of another kind becomes a null entry and keeps its
// position; Absolutes and SeedIds dereference the entries unchecked, so they expect every child to
// be a CComputeNode.
std::vector<CComputeNode*> Children(const CNode& cNode)
{
    std::vector<CComputeNode*> vChildren;
    for (OrlDisplayObject* pChild : cNode.GetChildren())
    {
        vChildren.push_back(dynamic_cast<CComputeNode*>(pChild));
    }
    return vChildren;
}

std::vector<float> Absolutes(const CNode& cNode)
{
    std::vector<float> vOut;
    for (CComputeNode* pChild : Children(cNode))
    {
        vOut.push_back(pChild->m_fAbsoluteStartPercent);
    }
    return vOut;
}

// Seed ids in child list order. They count from 0 within each generator, so a parent with two
// child generators can show 0, 1, 0, 1.
std::vector<unsigned int> SeedIds(const CNode& cNode)
{
    std::vector<unsigned int> vOut;
    for (CComputeNode* pChild : Children(cNode))
    {
        vOut.push_back(pChild->m_uiSeedId);
    }
    return vOut;
}

// Stores the three marks directly, which lets a test set up a single combination, such as a dirty
// skin with a clean frame, without going through the marking methods.
void SetMarks(CNode& cNode, bool bFrame, bool bSkin, bool bChildren)
{
    cNode.m_bFrameDirty.store(bFrame);
    cNode.m_bSkinDirty.store(bSkin);
    cNode.m_bChildrenDirty.store(bChildren);
}

// A comparable copy of the three dirty marks, so one EXPECT_EQ can check them together.
struct SMarks
{
    bool m_bFrame;
    bool m_bSkin;
    bool m_bChildren;
    bool operator==(const SMarks& s) const
    {
        return m_bFrame == s.m_bFrame && m_bSkin == s.m_bSkin && m_bChildren == s.m_bChildren;
    }
};

// Three separate atomic loads, not one snapshot, so it is meant for a node that no other thread is
// computing.
SMarks Marks(const CNode& cNode)
{
    return SMarks{cNode.m_bFrameDirty.load(), cNode.m_bSkinDirty.load(), cNode.m_bChildrenDirty.load()};
}
} // namespace

// Sets up the chain A to B to C with placing generators and one root node of A. B and C place
// nothing until a test fills their locations, so each test decides the shape of the tree. The
// fixture owns the root; its children are made by the compute under test.
class NodeComputeTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        m_pA = MakePlacing("A");
        m_pB = MakePlacing("B");
        m_pC = MakePlacing("C");
        // The first link is kept because two tests change or delete it. It is also the first link
        // added here, which the test that erases the front of the model's link list depends on.
        m_pAB = RawLink(m_pA, m_pB);
        RawLink(m_pB, m_pC);
        // The root gets no counter, so changes in m_nDestroyed during a test come from the child
        // nodes alone.
        m_pRoot = std::make_unique<CComputeNode>();
        m_pRoot->SetGenerator(m_pA);
        m_pA->AddNode(m_pRoot.get());
    }

    void TearDown() override
    {
        // The children go before the base fixture tears down, while the generators they belong to
        // are still there.
        m_pRoot->DestroyChildren();
        GraphFixture::TearDown();
    }

    // The template and every node cloned from it share m_nDestroyed, which is how tests count
    // removed children. KeepTemplate takes over the template and returns the raw pointer that the
    // generator is built with.
    CPlacingGenerator* MakePlacing(const std::string& strName)
    {
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CComputeNode>(&m_nDestroyed));
        return m_cTree.AddGenerator(std::make_unique<CPlacingGenerator>(&m_cModel, pTemplate),
                                    dvtest::SGeneratorOptions().Named(strName));
    }

    // Computes the root, then every node of B and C once.
    void ComputeTree(int nPass)
    {
        m_pRoot->Compute(nPass);
        for (CGenerator* pGenerator : {static_cast<CGenerator*>(m_pB), static_cast<CGenerator*>(m_pC)})
        {
            // The node list is copied when its generator's turn comes. B has to come before C,
            // because computing the nodes of B creates those of C; with the order reversed the new
            // C nodes would stay uncomputed.
            const std::vector<CNode*> vNodes = pGenerator->GetNodes();
            for (CNode* pNode : vNodes)
            {
                pNode->Compute(nPass);
            }
        }
    }

    int m_nDestroyed = 0;
    CPlacingGenerator* m_pA = nullptr;
    CPlacingGenerator* m_pB = nullptr;
    CPlacingGenerator* m_pC = nullptr;
    CLink* m_pAB = nullptr;
    std::unique_ptr<CComputeNode> m_pRoot;
};

// --- The tree ---

TEST_F(NodeComputeTest, ThreeLevelsAreBuiltFromTheLocationsInSortedOrder)
{
    // Given out of order on purpose, with two locations at 0.2 that differ only in angle, so the
    // angle has to break the tie.
    m_pB->m_vDefault = {Loc(0.7f), Loc(0.2f, 0.9f), Loc(0.5f), Loc(0.2f, 0.1f)};
    m_pC->m_vDefault = {Loc(0.6f), Loc(0.3f)};
    EXPECT_TRUE(m_pRoot->Compute(0));
    // The root is clean by now, so its second Compute changes nothing. That is why each B node
    // shows one frame and appears once among the valued nodes.
    ComputeTree(0);

    EXPECT_EQ(Absolutes(*m_pRoot), (std::vector<float>{0.2f, 0.2f, 0.5f, 0.7f}));
    // Seed ids are handed out after sorting: the location at 0.7 was given first but ends up with
    // id 3.
    EXPECT_EQ(SeedIds(*m_pRoot), (std::vector<unsigned int>{0, 1, 2, 3}));
    const std::vector<CComputeNode*> vB = Children(*m_pRoot);
    EXPECT_FLOAT_EQ(vB[0]->m_fAngleStartPercent, 0.1f);
    EXPECT_FLOAT_EQ(vB[1]->m_fAngleStartPercent, 0.9f);
    EXPECT_EQ(m_pB->GetNodes(), (std::vector<CNode*>(vB.begin(), vB.end())));
    for (CComputeNode* pB : vB)
    {
        ASSERT_NE(pB, nullptr);
        EXPECT_EQ(pB->GetParent(), m_pRoot.get());
        EXPECT_EQ(pB->GetGenerator(), m_pB);
        EXPECT_EQ(pB->m_nFrames, 1);
        EXPECT_EQ(Absolutes(*pB), (std::vector<float>{0.3f, 0.6f}));
        EXPECT_EQ(SeedIds(*pB), (std::vector<unsigned int>{0, 1}));
        for (CComputeNode* pC : Children(*pB))
        {
            EXPECT_EQ(pC->GetGenerator(), m_pC);
            EXPECT_EQ(pC->m_nFrames, 1);
            EXPECT_TRUE(pC->GetChildren().empty());
        }
    }
    // New children are valued at once and only marked dirty.
    EXPECT_EQ(m_pB->m_vValued, (std::vector<CNode*>(vB.begin(), vB.end())));
}

// Children are matched to sorted locations by position. Going from 3 locations to 1 destroys the
// last two, and going from 1 to 4 keeps the first child and adds three.
TEST_F(NodeComputeTest, RecomputeReusesChildrenAndFollowsTheNumberOfLocations)
{
    struct SCase
    {
        std::vector<float> m_vNext;
        int m_nDestroyed;
    };
    const SCase aCases[] = {
        {{0.1f, 0.4f, 0.8f}, 0},
        {{0.1f}, 2},
        {{0.1f, 0.3f, 0.5f, 0.9f}, 0},
    };
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.4f), Loc(0.8f)};
    m_pRoot->Compute(0);
    for (const SCase& sCase : aCases)
    {
        // Some of these pointers may be stale after the recompute. The loop below compares
        // addresses only, and just as far as the shorter list reaches, so none is dereferenced.
        const std::vector<CComputeNode*> vBefore = Children(*m_pRoot);
        m_pB->m_vDefault.clear();
        for (float f : sCase.m_vNext)
        {
            m_pB->m_vDefault.push_back(Loc(f));
        }
        const int nDestroyedBefore = m_nDestroyed;
        // The earlier Compute left the root clean, and a clean root would not reach the children
        // pass, so it has to be marked before each round.
        m_pRoot->MarkFrameAsDirty();
        m_pRoot->Compute(0);
        const std::vector<CComputeNode*> vAfter = Children(*m_pRoot);
        ASSERT_EQ(vAfter.size(), sCase.m_vNext.size());
        EXPECT_EQ(Absolutes(*m_pRoot), sCase.m_vNext);
        for (size_t i = 0; i < vAfter.size() && i < vBefore.size(); ++i)
        {
            EXPECT_EQ(vAfter[i], vBefore[i]) << "child " << i << " is reused";
        }
        EXPECT_EQ(m_nDestroyed - nDestroyedBefore, sCase.m_nDestroyed);
        EXPECT_EQ(m_pB->GetNodes().size(), vAfter.size());
    }
}

TEST_F(NodeComputeTest, OnlyNewOrMovedChildrenAreValuedAgain)
{
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.4f)};
    m_pRoot->Compute(0);
    const std::vector<CComputeNode*> vB = Children(*m_pRoot);
    m_pB->m_vValued.clear();
    // The first location stays in place; the second keeps its absolute percent and angle but moves
    // its relative percent from 0.4 to 0.45, which is enough to count as moved.
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.4f, 0.0f, 0.45f)};
    // A changed size scalar alone does not count as a move: it is copied to the child, but the
    // child is not valued again.
    m_pB->m_vDefault[0].m_fLocalSizeScalar = 0.5f;
    m_pRoot->MarkFrameAsDirty();
    m_pRoot->Compute(0);
    EXPECT_EQ(m_pB->m_vValued, (std::vector<CNode*>{vB[1]}));
    EXPECT_FLOAT_EQ(vB[0]->GetLocalSizeScalar(), 0.5f);
    for (CComputeNode* pB : vB)
    {
        // Both children end up dirty, including the one whose values were kept.
        EXPECT_EQ(Marks(*pB), (SMarks{true, true, true}));
    }
}

TEST_F(NodeComputeTest, TheLocationFieldsAreCopiedToTheChild)
{
    // The first location covers the plain path, with distinct values so that a swapped field shows
    // up. The second covers the alternative anchor, the ray hit and pruning.
    SLocation sPlain = Loc(0.25f, 0.75f, 0.5f);
    sPlain.m_fLocalSizeScalar = 0.6f;
    sPlain.m_fSink = 0.125f;
    sPlain.m_nSide = 4;
    sPlain.m_nSpineInfoIndex = -5;
    sPlain.m_uiChildSeed = 123456u;
    sPlain.m_nAnchorIndex = 3;
    sPlain.SetFlag(SLocation::LOCATION_PARENT_GENERATION, true);
    sPlain.SetFlag(SLocation::LOCATION_SIBLING_EXTENSIONS, true);
    sPlain.SetFlag(SLocation::LOCATION_EXTENSION, true);
    SLocation sSpot = Loc(0.5f, 0.0f, 0.4f);
    sSpot.SetFlag(SLocation::LOCATION_ALT_ANCHOR, true);
    sSpot.m_nAltAnchorIndex = 17;
    // With the alternative anchor flag set, these percents replace 0.5 and 0.4 on the child. The
    // original relative percent survives only in the value for the parent curve, which stays 0.4.
    sSpot.m_fAltAbsoluteStartPercent = 0.3f;
    sSpot.m_fAltRelativeStartPercent = 0.6f;
    sSpot.SetFlag(SLocation::LOCATION_RAY_HIT, true);
    sSpot.m_nRayHitIndex = 9;
    sSpot.SetFlag(SLocation::LOCATION_PRUNED, true);
    m_pB->m_vDefault = {sPlain, sSpot};
    m_pRoot->m_fLocalSizeScalar = 2.0f;
    // A shaped parent is what makes the child report that it lies under an inherited shape.
    m_pRoot->m_bShaped.store(true);
    m_pRoot->Compute(0);

    const std::vector<CComputeNode*> vB = Children(*m_pRoot);
    ASSERT_EQ(vB.size(), 2u);
    const CComputeNode& c0 = *vB[0];
    EXPECT_FLOAT_EQ(c0.m_fAbsoluteStartPercent, 0.25f);
    EXPECT_FLOAT_EQ(c0.m_fRelativeStartPercent, 0.5f);
    EXPECT_FLOAT_EQ(c0.m_fRelativeStartPercentForParentCurve, 0.5f);
    EXPECT_FLOAT_EQ(c0.m_fAngleStartPercent, 0.75f);
    EXPECT_FLOAT_EQ(c0.m_fLocalSizeScalar, 0.6f);
    EXPECT_FLOAT_EQ(c0.m_fInheritedSizeScalar, m_pRoot->GetEffectiveSizeScalar());
    EXPECT_FLOAT_EQ(c0.m_fSink, 0.125f);
    EXPECT_EQ(c0.m_nLocationMode, 4);
    EXPECT_EQ(c0.m_nLocationCode, -5);
    EXPECT_EQ(c0.m_nLocationValue, 123456);
    EXPECT_EQ(c0.m_nAnchorIndex, 3);
    // Without the ray hit flag the child's ray index is -1, so 0 remains usable as a real index.
    EXPECT_EQ(c0.m_nRayPlacementIndex, -1);
    EXPECT_TRUE(c0.m_bParentGeneration.load());
    EXPECT_TRUE(c0.m_bSiblingExtensions.load());
    EXPECT_TRUE(c0.m_bExtension.load());
    EXPECT_TRUE(c0.m_bUnderInheritedShape.load());
    EXPECT_FALSE(c0.m_bSurfaceSpot.load());
    EXPECT_FALSE(c0.m_bPruned.load());

    const CComputeNode& c1 = *vB[1];
    EXPECT_FLOAT_EQ(c1.m_fAbsoluteStartPercent, 0.3f);
    EXPECT_FLOAT_EQ(c1.m_fRelativeStartPercent, 0.6f);
    EXPECT_FLOAT_EQ(c1.m_fRelativeStartPercentForParentCurve, 0.4f);
    EXPECT_EQ(c1.m_nAnchorIndex, 17);
    EXPECT_EQ(c1.m_nRayPlacementIndex, 9);
    EXPECT_TRUE(c1.m_bSurfaceSpot.load());
    EXPECT_TRUE(c1.m_bPruned.load());
    EXPECT_FALSE(c1.m_bExtension.load());
    EXPECT_EQ(c1.m_uiSeedId, 1u);
}

// Each row sets a version and a scalar and expects one placement call. Version 7 passes the node's
// seed id, 5, and version 8 its location value, 77. The size is 10 divided by the scalar, and a
// scalar of 0 gives 0 instead of a division by zero.
TEST_F(NodeComputeTest, SeedAndSizeHandedToThePlacement)
{
    struct SCase
    {
        int m_nVersion;
        float m_fLocalScalar;
        unsigned int m_uiSeed;
        float m_fSize;
    };
    const SCase aCases[] = {
        {7, 2.0f, 5u, 5.0f},
        {8, 2.0f, 77u, 5.0f},
        {7, 0.0f, 5u, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        m_pRoot->m_nVersion = sCase.m_nVersion;
        m_pRoot->m_uiSeedId = 5u;
        m_pRoot->m_nLocationValue = 77;
        m_pRoot->m_fLocalSizeScalar = sCase.m_fLocalScalar;
        m_pB->m_vSeeds.clear();
        m_pB->m_vSizes.clear();
        // ComputeChildren is called directly and places on every call, whatever the children mark
        // says; testing that mark is left to the callers.
        m_pRoot->ComputeChildren(0);
        ASSERT_EQ(m_pB->m_vSeeds.size(), 1u);
        EXPECT_EQ(m_pB->m_vSeeds[0], sCase.m_uiSeed);
        EXPECT_FLOAT_EQ(m_pB->m_vSizes[0], sCase.m_fSize);
    }
}

// --- Surplus children ---

TEST_F(NodeComputeTest, SurplusChildrenOfHandDrawnOrNotYetAllowedGeneratorsStay)
{
    struct SCase
    {
        bool m_bHandDrawn;
        int m_nFirstAllowedPass;
        bool m_bKept;
        bool m_bMarked;
    };
    const SCase aCases[] = {
        {false, 0, false, false},
        {true, 0, true, true},
        {false, 2, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        // A kept surplus child would carry over into the next row, so each row starts without
        // children and with B back to ordinary settings.
        m_pRoot->DestroyChildren();
        m_pB->m_bHandDrawn = false;
        m_pB->SetFirstAllowedPass(0);
        m_pB->m_vDefault = {Loc(0.1f), Loc(0.2f)};
        m_pRoot->ComputeChildren(0);
        CComputeNode* pSecond = Children(*m_pRoot)[1];
        // Cleared here so that a frame mark seen later can only come from the second children
        // pass.
        SetMarks(*pSecond, false, false, false);
        m_pB->m_bHandDrawn = sCase.m_bHandDrawn;
        m_pB->SetFirstAllowedPass(sCase.m_nFirstAllowedPass);
        m_pB->m_vDefault = {Loc(0.1f)};
        const int nDestroyed = m_nDestroyed;
        m_pRoot->ComputeChildren(0);
        EXPECT_EQ(Children(*m_pRoot).size(), sCase.m_bKept ? 2u : 1u);
        EXPECT_EQ(m_nDestroyed - nDestroyed, sCase.m_bKept ? 0 : 1);
        // When the child was not kept, pSecond points to a destroyed node, so its marks are read
        // only in the kept rows.
        if (sCase.m_bKept)
        {
            EXPECT_EQ(Marks(*pSecond).m_bFrame, sCase.m_bMarked);
        }
    }
}

TEST_F(NodeComputeTest, AGeneratorWithoutLinksLosesItsChildren)
{
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.2f)};
    m_pRoot->Compute(0);
    ASSERT_EQ(Children(*m_pRoot).size(), 2u);
    // The link leaves the model's list before it is deleted, so the list does not hold a dangling
    // pointer. The front entry is the A to B link, the first one made in SetUp.
    m_cModel.m_vLinks.erase(m_cModel.m_vLinks.begin());
    delete m_pAB;
    m_pRoot->MarkFrameAsDirty();
    const int nDestroyed = m_nDestroyed;
    m_pRoot->Compute(0);
    EXPECT_TRUE(m_pRoot->GetChildren().empty());
    EXPECT_EQ(m_nDestroyed - nDestroyed, 2);
    EXPECT_TRUE(m_pB->GetNodes().empty());
}

// In contrast to a removed link, a link whose target is null leaves the existing child of B alone:
// it is neither updated nor treated as surplus.
TEST_F(NodeComputeTest, ALinkWithoutTargetMatchesNothing)
{
    m_pB->m_vDefault = {Loc(0.1f)};
    m_pRoot->ComputeChildren(0);
    CComputeNode* pChild = Children(*m_pRoot)[0];
    m_pAB->SetTargetGenerator(nullptr);
    m_pRoot->ComputeChildren(0);
    EXPECT_EQ(Children(*m_pRoot), (std::vector<CComputeNode*>{pChild}));
    // The target is put back so that the base fixture tears down a complete graph.
    m_pAB->SetTargetGenerator(m_pB);
}

TEST_F(NodeComputeTest, ChildrenOfEachGeneratorStayTogetherAndNewOnesEndTheirRun)
{
    CPlacingGenerator* pB2 = MakePlacing("B2");
    RawLink(m_pA, pB2);
    m_pB->m_vDefault = {Loc(0.1f)};
    pB2->m_vDefault = {Loc(0.5f)};
    m_pRoot->ComputeChildren(0);
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.2f)};
    pB2->m_vDefault = {Loc(0.5f), Loc(0.6f)};
    m_pRoot->ComputeChildren(0);
    std::vector<CGenerator*> vGenerators;
    for (CComputeNode* pChild : Children(*m_pRoot))
    {
        vGenerators.push_back(pChild->GetGenerator());
    }
    // A generator without children starts its run at the front of the list.
    EXPECT_EQ(vGenerators, (std::vector<CGenerator*>{pB2, pB2, m_pB, m_pB}));
    // Ids restart for each generator. The first pass put B's child at the front and then B2's
    // before it; in the second pass each new child joined the end of its own run and took id 1.
    EXPECT_EQ(SeedIds(*m_pRoot), (std::vector<unsigned int>{0, 1, 0, 1}));
}

TEST_F(NodeComputeTest, ComputeChildrenForGeneratorTouchesOnlyThatGenerator)
{
    CPlacingGenerator* pB2 = MakePlacing("B2");
    RawLink(m_pA, pB2);
    m_pB->m_vDefault = {Loc(0.1f)};
    pB2->m_vDefault = {Loc(0.5f)};
    m_pRoot->ComputeChildren(0);
    // An empty list would cost B its child in a full children pass. The child at 0.1 surviving
    // below shows that B was not visited.
    m_pB->m_vDefault = {};
    pB2->m_vDefault = {Loc(0.5f), Loc(0.7f)};
    m_pRoot->m_bChildrenDirty.store(true);
    m_pRoot->ComputeChildrenForGenerator(pB2, 0);
    EXPECT_EQ(Absolutes(*m_pRoot), (std::vector<float>{0.5f, 0.7f, 0.1f}));
    // The children mark is cleared even though only one generator was handled.
    EXPECT_FALSE(m_pRoot->m_bChildrenDirty.load());
}

// --- Sibling extensions ---

TEST_F(NodeComputeTest, OnlyTheHigherPriorityExtensionOnASpineSurvives)
{
    CPlacingGenerator* pB2 = MakePlacing("B2");
    RawLink(m_pA, pB2);
    struct SCase
    {
        float m_fFirst;
        int m_nSecondSpine;
        float m_fSecond;
        bool m_bFirstPruned;
        bool m_bSecondPruned;
    };
    const SCase aCases[] = {
        {0.7f, 3, 0.3f, false, true},
        {0.3f, 3, 0.7f, true, false},
        {0.5f, 3, 0.5f, true, false},
        {0.5f, 4, 0.5f, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        // The same two children are reused across the rows, so this also checks that pruning is
        // decided anew in each pass: the second child is pruned in row one and free again in row
        // two.
        m_pB->m_vDefault = {Extension(3, sCase.m_fFirst)};
        pB2->m_vDefault = {Extension(sCase.m_nSecondSpine, sCase.m_fSecond)};
        m_pRoot->ComputeChildren(0);
        ASSERT_EQ(m_pB->GetNodes().size(), 1u);
        ASSERT_EQ(pB2->GetNodes().size(), 1u);
        EXPECT_EQ(m_pB->GetNodes()[0]->IsPruned(), sCase.m_bFirstPruned);
        EXPECT_EQ(pB2->GetNodes()[0]->IsPruned(), sCase.m_bSecondPruned);
    }
}

// --- Filters and the result ---

TEST_F(NodeComputeTest, SubDivisionNodesAndCagesComputeOnlyInTheSubDivisionPass)
{
    struct SCase
    {
        bool m_bNode;
        bool m_bCage;
        int m_nPass;
        bool m_bComputed;
    };
    const SCase aCases[] = {
        {false, false, 0, true}, {false, false, 2, true}, {false, false, -1, false}, {true, false, -1, true},
        {true, false, 0, false}, {false, true, -1, true}, {false, true, 1, false},
    };
    for (const SCase& sCase : aCases)
    {
        CComputeNode cNode;
        cNode.SetGenerator(m_pB);
        cNode.m_bSubDivNode = sCase.m_bNode;
        cNode.m_bSubDivCage = sCase.m_bCage;
        SetMarks(cNode, true, true, false);
        EXPECT_EQ(cNode.Compute(sCase.m_nPass), sCase.m_bComputed);
        EXPECT_EQ(cNode.m_nFrames, sCase.m_bComputed ? 1 : 0);
        if (!sCase.m_bComputed)
        {
            // A node skipped by the pass filter keeps its marks, so the work is still pending when
            // its own pass arrives.
            EXPECT_EQ(Marks(cNode), (SMarks{true, true, false}));
        }
    }
}

// A dirty frame brings the skin with it, as the third row shows: frame only, yet one skin
// computation. A dirty skin alone leaves the frame untouched. Compute returns true when it did
// either.
TEST_F(NodeComputeTest, ResultAndMarksFollowTheDirtyMarks)
{
    struct SCase
    {
        bool m_bFrame;
        bool m_bSkin;
        bool m_bResult;
        int m_nFrames;
        int m_nSkins;
    };
    const SCase aCases[] = {
        {true, true, true, 1, 1},
        {false, true, true, 0, 1},
        {true, false, true, 1, 1},
        {false, false, false, 0, 0},
    };
    for (const SCase& sCase : aCases)
    {
        CComputeNode cNode;
        cNode.SetGenerator(m_pC);
        SetMarks(cNode, sCase.m_bFrame, sCase.m_bSkin, false);
        // These flags start opposite to what a computing node leaves behind, so an untouched flag
        // can be told from a written one.
        cNode.m_bGeometryReported.store(true);
        cNode.m_bHandlesStale.store(false);
        m_pC->m_bRebuildVertexBuffers.store(false);
        EXPECT_EQ(cNode.Compute(0), sCase.m_bResult);
        EXPECT_EQ(cNode.m_nFrames, sCase.m_nFrames);
        EXPECT_EQ(cNode.m_nSkins, sCase.m_nSkins);
        EXPECT_EQ(Marks(cNode), (SMarks{false, false, false}));
        EXPECT_EQ(cNode.m_bGeometryReported.load(), !sCase.m_bResult);
        EXPECT_EQ(m_pC->m_bRebuildVertexBuffers.load(), sCase.m_bResult);
        // Handles become stale even in the last row, where nothing was computed and the result is
        // false.
        EXPECT_TRUE(cNode.m_bHandlesStale.load());
        EXPECT_EQ(cNode.m_nComputeMarker, sCase.m_nFrames == 1 ? 0 : 5000000);
    }
}

// With the restore flag set, a node without dirty marks is recomputed all the same. An ordinary
// node redoes frame and skin, while a sub-division node in pass -1 redoes its skin only.
TEST_F(NodeComputeTest, RestoreAfterDegradationRecomputesCleanNodes)
{
    struct SCase
    {
        bool m_bRestore;
        bool m_bSubDivNode;
        int m_nPass;
        bool m_bResult;
        int m_nFrames;
        int m_nSkins;
    };
    const SCase aCases[] = {
        {true, false, 0, true, 1, 1},
        {true, true, -1, true, 0, 1},
        {false, false, 0, false, 0, 0},
    };
    for (const SCase& sCase : aCases)
    {
        m_cModel.m_sDegradation.m_bRestore = sCase.m_bRestore;
        CComputeNode cNode;
        cNode.SetGenerator(m_pC);
        cNode.m_bSubDivNode = sCase.m_bSubDivNode;
        SetMarks(cNode, false, false, false);
        EXPECT_EQ(cNode.Compute(sCase.m_nPass), sCase.m_bResult);
        EXPECT_EQ(cNode.m_nFrames, sCase.m_nFrames);
        EXPECT_EQ(cNode.m_nSkins, sCase.m_nSkins);
    }
    m_cModel.m_sDegradation.m_bRestore = false;
}

// Pruned and hidden nodes are skipped differently: pruning drops the dirty marks, hiding keeps
// them for when the node is shown again, and a node that is both counts as pruned. A hidden
// generator with descendants still computes, and m_bComputeWhileHidden overrides hiding and
// pruning alike.
TEST_F(NodeComputeTest, PrunedAndHiddenNodesAreNotComputed)
{
    struct SCase
    {
        bool m_bPruned;
        bool m_bHidden;
        bool m_bGeneratorHidden;
        bool m_bHasDescendants;
        bool m_bComputeWhileHidden;
        bool m_bComputed;
        SMarks m_sMarksIfSkipped;
    };
    const SCase aCases[] = {
        {true, false, false, false, false, false, {false, false, false}},
        {true, true, false, false, false, false, {false, false, false}},
        {false, true, false, false, false, false, {true, true, true}},
        {false, false, true, false, false, false, {true, true, true}},
        {false, false, true, true, false, true, {}},
        {false, true, false, false, true, true, {}},
        {true, false, false, false, true, true, {}},
    };
    for (const SCase& sCase : aCases)
    {
        CComputeNode cNode;
        cNode.SetGenerator(m_pC);
        cNode.Prune(sCase.m_bPruned);
        if (sCase.m_bHidden)
        {
            cNode.Hide(true);
        }
        m_pC->Hide(sCase.m_bGeneratorHidden);
        m_pC->m_bHasDescendants = sCase.m_bHasDescendants;
        m_pC->m_bComputeWhileHidden.store(sCase.m_bComputeWhileHidden);
        // Set after Prune and Hide, so the starting marks do not depend on what those calls do to
        // them.
        SetMarks(cNode, true, true, true);
        EXPECT_EQ(cNode.Compute(0), sCase.m_bComputed);
        EXPECT_EQ(cNode.m_nFrames, sCase.m_bComputed ? 1 : 0);
        if (!sCase.m_bComputed)
        {
            EXPECT_EQ(Marks(cNode), sCase.m_sMarksIfSkipped);
        }
        // The rows share the generator C, so its flags are reset before the next node is tried.
        m_pC->Hide(false);
        m_pC->m_bHasDescendants = false;
        m_pC->m_bComputeWhileHidden.store(false);
    }
}

TEST_F(NodeComputeTest, APrunedLocationKeepsItsChildAndTheSeedIdsAfterIt)
{
    SLocation sPruned = Loc(0.2f);
    sPruned.SetFlag(SLocation::LOCATION_PRUNED, true);
    m_pB->m_vDefault = {Loc(0.1f), sPruned, Loc(0.3f)};
    m_pRoot->Compute(0);
    ComputeTree(0);
    const std::vector<CComputeNode*> vB = Children(*m_pRoot);
    ASSERT_EQ(vB.size(), 3u);
    // The pruned location still uses up id 1. If it were dropped, the third child would become
    // number 1 and its seed id would change whenever a neighbour is pruned.
    EXPECT_EQ(SeedIds(*m_pRoot), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_TRUE(vB[1]->IsPruned());
    EXPECT_EQ(vB[1]->m_nFrames, 0);
    EXPECT_EQ(vB[2]->m_nFrames, 1);
}

// Without a generator the node cannot reach the model. Both entry points log the error and keep
// the child, and they also clear the children mark, so the failed pass is not left pending.
TEST_F(NodeComputeTest, ANodeWithoutModelKeepsItsChildrenAndSaysSo)
{
    m_pB->m_vDefault = {Loc(0.1f)};
    m_pRoot->ComputeChildren(0);
    m_pRoot->SetGenerator(nullptr);
    for (bool bForGenerator : {false, true})
    {
        // The log is emptied in each round, so the message found belongs to the entry point just
        // called.
        SysApp().Clear();
        m_pRoot->m_bChildrenDirty.store(true);
        if (bForGenerator)
        {
            m_pRoot->ComputeChildrenForGenerator(m_pB, 0);
        }
        else
        {
            m_pRoot->ComputeChildren(0);
        }
        EXPECT_TRUE(SysApp().Contains("<error>Failed to find generation information.  Compute halted.\n"));
        EXPECT_FALSE(m_pRoot->m_bChildrenDirty.load());
        EXPECT_EQ(m_pRoot->GetChildren().size(), 1u);
    }
    m_pRoot->SetGenerator(m_pA);
}

// Unlike ComputeChildren, this entry point checks the children mark first. It leaves the frame
// alone in either case, yet marks the handles stale even when there was nothing to do.
TEST_F(NodeComputeTest, ComputeChildrenOnlyRunsWhenTheChildrenAreDirty)
{
    m_pB->m_vDefault = {Loc(0.1f)};
    for (bool bDirty : {false, true})
    {
        m_pRoot->DestroyChildren();
        m_pRoot->m_bChildrenDirty.store(bDirty);
        m_pRoot->m_bHandlesStale.store(false);
        m_pRoot->ComputeChildrenOnly();
        EXPECT_EQ(m_pRoot->GetChildren().size(), bDirty ? 1u : 0u);
        EXPECT_EQ(m_pRoot->m_nFrames, 0);
        EXPECT_TRUE(m_pRoot->m_bHandlesStale.load());
    }
}

TEST_F(NodeComputeTest, AHandDrawnChildKeepsItsStartPercentsUnlessOverridden)
{
    m_pB->m_vDefault = {Loc(0.1f, 0.2f, 0.3f), Loc(0.5f, 0.5f, 0.5f)};
    m_pRoot->ComputeChildren(0);
    const std::vector<CComputeNode*> vB = Children(*m_pRoot);
    // Switched on after the children exist, so the percents they must keep are those copied by the
    // first placement.
    m_pB->m_bHandDrawn = true;
    m_pB->m_vValued.clear();
    SLocation sMoved = Loc(0.15f, 0.25f, 0.35f);
    sMoved.m_fSink = 0.5f;
    sMoved.m_fLocalSizeScalar = 0.75f;
    SLocation sOverride = Loc(0.5f, 0.5f, 0.5f);
    // The alternative anchor is the exception to the rule: its percents, 0.9 and 0.8, are written
    // even to a hand-drawn child, whereas sink and size scalar follow the location regardless.
    sOverride.SetFlag(SLocation::LOCATION_ALT_ANCHOR, true);
    sOverride.m_fAltAbsoluteStartPercent = 0.9f;
    sOverride.m_fAltRelativeStartPercent = 0.8f;
    m_pB->m_vDefault = {sMoved, sOverride};
    m_pRoot->ComputeChildren(0);

    EXPECT_FLOAT_EQ(vB[0]->m_fAbsoluteStartPercent, 0.1f);
    EXPECT_FLOAT_EQ(vB[0]->m_fAngleStartPercent, 0.2f);
    EXPECT_FLOAT_EQ(vB[0]->m_fRelativeStartPercent, 0.3f);
    EXPECT_FLOAT_EQ(vB[0]->m_fSink, 0.5f);
    EXPECT_FLOAT_EQ(vB[0]->m_fLocalSizeScalar, 0.75f);
    EXPECT_FLOAT_EQ(vB[1]->m_fAbsoluteStartPercent, 0.9f);
    EXPECT_FLOAT_EQ(vB[1]->m_fRelativeStartPercent, 0.8f);
    // The moved location still counts as a change: its values are recomputed.
    EXPECT_EQ(m_pB->m_vValued, (std::vector<CNode*>{vB[0]}));
}

TEST_F(NodeComputeTest, SurplusChildrenGoWithTheirOwnChildren)
{
    m_pB->m_vDefault = {Loc(0.1f), Loc(0.2f)};
    m_pC->m_vDefault = {Loc(0.5f), Loc(0.6f), Loc(0.7f)};
    ComputeTree(0);
    // Two B nodes with three C children each make 6.
    ASSERT_EQ(m_pC->GetNodes().size(), 6u);
    m_pB->m_vDefault = {Loc(0.1f)};
    const int nDestroyed = m_nDestroyed;
    m_pRoot->MarkFrameAsDirty();
    m_pRoot->Compute(0);
    // One B node and its three C children go, which makes 4 and leaves 3 C nodes and 1 B node.
    EXPECT_EQ(m_nDestroyed - nDestroyed, 4);
    EXPECT_EQ(m_pC->GetNodes().size(), 3u);
    EXPECT_EQ(m_pB->GetNodes().size(), 1u);
}

// Eight threads compute 64 sibling nodes that all add children to the generator C, so registering
// nodes and placing locations have to withstand concurrent calls. Expected are 64 * 3 = 192 C
// nodes, with none lost or doubled.
TEST_F(NodeComputeTest, NodesOfOneGeneratorComputeTheirChildrenOnManyThreads)
{
    for (int i = 0; i < 64; ++i)
    {
        // Steps of 1/64 are exact in float, so the 64 locations stay distinct.
        m_pB->m_vDefault.push_back(Loc(static_cast<float>(i) / 64.0f));
    }
    m_pC->m_vDefault = {Loc(0.5f), Loc(0.25f), Loc(0.75f)};
    m_pRoot->Compute(0);
    const std::vector<CNode*> vB = m_pB->GetNodes();
    const int nCount = static_cast<int>(vB.size());
    int nComputed = 0;
#pragma omp parallel for num_threads(8) reduction(+ : nComputed)
    for (int i = 0; i < nCount; ++i)
    {
        // Results are summed through the reduction and checked after the loop, which keeps the
        // test assertions out of the parallel region.
        nComputed += vB[static_cast<size_t>(i)]->Compute(0) ? 1 : 0;
    }
    EXPECT_EQ(nComputed, nCount);
    EXPECT_EQ(m_pC->GetNodes().size(), 3u * vB.size());
    for (CNode* pB : vB)
    {
        // Only the count is checked across C, since the order in which threads register nodes is
        // not fixed; within one parent the order must still be sorted.
        EXPECT_EQ(Absolutes(*pB), (std::vector<float>{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(SeedIds(*pB), (std::vector<unsigned int>{0, 1, 2}));
    }
}

TEST_F(NodeComputeTest, ALocationNamingAnotherGeneratorStillMakesAChildOfTheGroup)
{
    // Stamping is turned off, as FillLocationVector would otherwise overwrite the foreign
    // generator set below.
    m_pB->m_bStamp = false;
    m_pB->m_vDefault = {Loc(0.1f)};
    m_pB->m_vDefault[0].m_pGenerator = m_pC;
    m_pRoot->ComputeChildren(0);
    // The second pass must find the child made by the first. Matching by the generator named in
    // the location would miss it and add another one.
    m_pRoot->ComputeChildren(0);
    EXPECT_EQ(m_pB->GetNodes().size(), 1u);
    EXPECT_TRUE(m_pC->GetNodes().empty());
}

// A base generator places nothing while the parent's pass is below its first allowed pass: first
// pass 2 gives no child at pass 0 and one child at pass 2.
TEST_F(NodeComputeTest, ABaseGeneratorPlacesOnlyFromItsFirstAllowedPass)
{
    CPlacingGenerator* pBase = MakePlacing("Base");
    // The flag is set on the template, which is what stands for the generator here; clones do not
    // inherit it.
    dynamic_cast<CComputeNode*>(pBase->GetTemplateNode())->m_bBase = true;
    RawLink(m_pA, pBase);
    pBase->m_vDefault = {Loc(0.5f)};
    struct SCase
    {
        int m_nFirstAllowedPass;
        int m_nParentPass;
        size_t m_nChildren;
    };
    const SCase aCases[] = {
        {0, 0, 1},
        {2, 0, 0},
        {2, 2, 1},
    };
    for (const SCase& sCase : aCases)
    {
        // Existing children would hide whether this pass placed anything, so each row starts
        // empty.
        m_pRoot->DestroyChildren();
        pBase->SetFirstAllowedPass(sCase.m_nFirstAllowedPass);
        m_pA->SetCurrentPass(sCase.m_nParentPass);
        m_pRoot->ComputeChildren(sCase.m_nParentPass);
        EXPECT_EQ(pBase->GetNodes().size(), sCase.m_nChildren);
    }
}

// The absolute percent decides first and the angle breaks ties. Equal locations must compare as
// not less in the last row, because std::sort needs a strict ordering.
TEST(NodeComputeSort, LocationsOrderByAbsoluteThenAnglePercent)
{
    struct SCase
    {
        SLocation m_sA;
        SLocation m_sB;
        bool m_bLess;
    };
    const SCase aCases[] = {
        {Loc(0.1f, 0.9f), Loc(0.2f, 0.1f), true},
        {Loc(0.2f, 0.1f), Loc(0.1f, 0.9f), false},
        {Loc(0.2f, 0.1f), Loc(0.2f, 0.3f), true},
        {Loc(0.2f, 0.3f), Loc(0.2f, 0.3f), false},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(CNode::CLocationSortFunctor()(sCase.m_sA, sCase.m_sB), sCase.m_bLess);
    }
}
} // namespace dvtest
