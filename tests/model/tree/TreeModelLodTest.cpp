/*
 * Builds small generator trees of fake nodes and checks how CTreeModel makes its levels of detail,
 * reads the settings for them and limits its computes while the user drags. The fake nodes log
 * their ComputeLodSkin calls into a vector of the fixture, and the fake drawing service answers
 * visibility from the node's own skin, so a test sets the inputs of a score and reads back which
 * levels dropped the node. Build() refreshes the active generators before it computes the levels.
 * LodSettings and Degradation extend the same fixture, the one with properties on the tree
 * generator and the other with nodes placed by a compute.
 */
#include "model/generator/CGenerator.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "geometry/CSkin.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One ComputeLodSkin call as a node received it.
struct SLodCall
{
    // Compared by address and never followed. A new node can get the address of a destroyed one,
    // so tests that delete nodes empty the log as well.
    const CNode* m_pNode;
    int m_nLod;
    float m_fAmount;
    bool m_bDrop;
    OrlVec3 m_vecCentre;
    float m_fGrowScale;
    float m_fNextGrowScale;
    // True on the first call for a level and false on the repeat that stitches get at the end of a
    // build; DropsOf() filters on it.
    bool m_bFlag;
};

// A skin that carries the visibility the fake lookup reports for it.
struct CLodSkin : CSkin
{
    // Set by the test and handed back by CFakeLodDraw; a negative value stands for a node that was
    // not seen.
    float m_fVisibility = 0.0f;
    OrlVec3 m_vecCentre{0.0f, 0.0f, 0.0f};
};

// A node kind of a chosen LOD group, area and weight that logs its level-of-detail calls.
class CLodNode : public dvtest::CTestNode
{
public:
    // The node does not own the log, which must outlive it.
    explicit CLodNode(std::vector<SLodCall>* pLog) : m_pLog(pLog) {}
    // A clone shares the log but starts from the default group, area and weight; what a test set
    // on the original does not carry over.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLodNode>(m_pLog); }
    int GetLodGroup() const override { return m_nGroup; }
    float GetArea() override { return m_fArea; }
    float GetLodWeight() override { return m_fWeight; }
    bool IsValid(bool /*bCheckAncestors*/) override { return m_bValidForLods; }
    void PrepareForLods(int nCount) override { m_nPreparedFor = nCount; }
    // Gives exactly one skin, and it is a CLodSkin; the fake lookup depends on both when it takes
    // the first entry and casts it down.
    void GetLodSkins(std::vector<CSkin*>& vSkins) override { vSkins.push_back(&m_cSkin); }
    void ComputeLodSkin(int nLod, float fAmount, bool bDrop, const OrlVec3& vecValue, float fGrowScale,
                        float fNextGrowScale, bool bFlag) override
    {
        m_pLog->push_back({this, nLod, fAmount, bDrop, vecValue, fGrowScale, fNextGrowScale, bFlag});
    }

    // Group 4 gets no level calls, so a node whose group no test has set adds nothing to the log.
    int m_nGroup = 4;
    float m_fArea = 0.0f;
    float m_fWeight = 1.0f;
    bool m_bValidForLods = true;
    // Stays 0 until a build prepares the node, which tells a build that returned early from one
    // that ran and skipped the node.
    int m_nPreparedFor = 0;
    CLodSkin m_cSkin;

private:
    std::vector<SLodCall>* m_pLog;
};

// Counts of the drawing services the build called.
struct SServiceCalls
{
    int m_nLookups = 0;
    int m_nAmbientOcclusion = 0;
};
// Global, so the counts outlast a single test; SetUp() puts them back to zero.
SServiceCalls g_sCalls;

// Level-of-detail drawing that counts its calls and answers each skin's own visibility.
class CFakeLodDraw : public CLodDrawServices
{
public:
    void RenderVisibilityLookup(CTreeModel*, int) override { ++g_sCalls.m_nLookups; }
    void ComputeVisibilityInfo(CTreeModel*, std::vector<CSkin*>& vSkins, bool,
                               SVisibilityInfo& sInfo) override
    {
        // Needs a list that is not empty and an entry that really is a CLodSkin, since the cast is
        // not checked.
        const auto* pSkin = static_cast<const CLodSkin*>(vSkins.front());
        sInfo.m_fMeanVisibility = pSkin->m_fVisibility;
        sInfo.m_vecCentre = pSkin->m_vecCentre;
    }
    void ComputeAmbientOcclusion(CTreeModel*) override { ++g_sCalls.m_nAmbientOcclusion; }
};
// Lives as long as the program, because the services hold its address and not a copy.
CFakeLodDraw g_cFakeLodDraw;

// The installed services (the fixture's view notices among them) with fake level-of-detail drawing.
SModelServices FakeServices()
{
    // Changes a copy of the installed set, so the other services keep working and nothing is
    // replaced until a scope installs the result.
    SModelServices sAll = ModelServices();
    sAll.m_pLodDraw = &g_cFakeLodDraw;
    return sAll;
}

// From 1 at x = 0 to 0 at x = 1, symmetric: 0.5 in the middle.
OrlBezierSpline Declining()
{
    return OrlBezierSpline::Curve(1.0f, 0.3f, 0.0f, 0.3f);
}

OrlBezierSpline Constant(float fValue)
{
    // The first and third arguments are the values at x = 0 and x = 1; with both equal the curve
    // is flat.
    return OrlBezierSpline::Curve(fValue, 0.3f, fValue, 0.3f);
}

// Level 2 hangs on level 1, which hangs on the tree generator, and the level tests add their nodes
// by hand, so that group, area and visibility are all chosen by the test. The worked numbers in
// the tests rest on the defaults set here: three levels at x = 0, 0.5 and 1, a declining curve and
// no jumble.
class LodFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        g_sCalls = SServiceCalls();
        // Copies the services as they are now, with the recorder already made, so the view notices
        // still reach m_cNotices.
        m_oServices.emplace(FakeServices());
        m_pTemplate = m_cTree.GiveTemplate(std::make_unique<CLodNode>(&m_vLog));
        m_pLevel1 = AddGenerator(m_cModel.GetTreeGenerator());
        m_pLevel2 = AddGenerator(m_pLevel1);
        SetCurves(Declining());
        m_cModel.m_sLodData.m_bEnabled = true;
        m_cModel.m_sLodData.m_nNumLods = 3;
        // With jumble the ranking would not follow from the scores alone.
        m_cModel.m_fLodJumble = 0.0f;
    }
    void TearDown() override
    {
        // Puts the former services back while the model and the recorder still exist.
        m_oServices.reset();
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
    }

    dvtest::CRowGenerator* AddGenerator(CGenerator* pParent)
    {
        return m_cTree.AddRowGenerator(m_pTemplate, pParent, 0);
    }

    // A node of the generator hung below the start node (the scene graph owns it).
    CLodNode* AddNode(CGenerator* pGenerator, int nGroup, float fArea, float fVisibility = 0.0f)
    {
        CLodNode* pNode =
            m_cTree.AddNode(std::make_unique<CLodNode>(&m_vLog), pGenerator, m_cModel.GetStartNode());
        pNode->m_nGroup = nGroup;
        pNode->m_fArea = fArea;
        pNode->m_cSkin.m_fVisibility = fVisibility;
        return pNode;
    }

    // Takes every node out of its generator and destroys it.
    void DeleteNodes()
    {
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            // AddNode() hangs new nodes below the start node, so what belongs to the tree
            // generator is left in place.
            if (pGenerator == m_cModel.GetTreeGenerator())
            {
                continue;
            }
            // Walks a copy, because RemoveNode() changes the generator's list during the loop.
            for (CNode* pNode : std::vector<CNode*>(pGenerator->GetNodes()))
            {
                // Taken out before it is deleted, so the generator does not keep a pointer to a
                // destroyed node.
                pGenerator->RemoveNode(pNode);
                delete pNode;
            }
        }
    }

    // Each field gets a curve object of its own. The grow scale curve goes back to a constant 1
    // here, so a test that wants another one must set it after this call.
    void SetCurves(const OrlBezierSpline& cCurve)
    {
        CTreeModel::SLodData& sData = m_cModel.m_sLodData;
        sData.m_pBranchCurve = std::make_unique<OrlBezierSpline>(cCurve);
        sData.m_pDecorationCurve = std::make_unique<OrlBezierSpline>(cCurve);
        sData.m_pLeafCurve = std::make_unique<OrlBezierSpline>(cCurve);
        sData.m_pFrondCurve = std::make_unique<OrlBezierSpline>(cCurve);
        sData.m_pGrowScaleCurve = std::make_unique<OrlBezierSpline>(Constant(1.0f));
    }

    void Build()
    {
        m_cModel.UpdateActiveGenerators();
        m_cModel.ComputeLods(false);
    }

    std::vector<SLodCall> CallsFor(const CNode* pNode) const
    {
        // Keeps the order of the calls, so for a node that is called once per level the index is
        // the level.
        std::vector<SLodCall> vCalls;
        for (const SLodCall& sCall : m_vLog)
        {
            if (sCall.m_pNode == pNode)
            {
                vCalls.push_back(sCall);
            }
        }
        return vCalls;
    }

    // The drop flag of each level's first call to the node.
    std::vector<bool> DropsOf(const CNode* pNode) const
    {
        // Repeats are left out: a node with six calls, three of them repeats, would give three
        // flags, one per level.
        std::vector<bool> vDrops;
        for (const SLodCall& sCall : CallsFor(pNode))
        {
            if (sCall.m_bFlag)
            {
                vDrops.push_back(sCall.m_bDrop);
            }
        }
        return vDrops;
    }

    // The order of these members matters. The recorder and the log come before the tree, so they
    // are destroyed after the nodes, which hold a pointer to the log. The reference to the model
    // must follow the tree it is taken from.
    dvtest::CViewNoticesRecorder m_cNotices;
    std::vector<SLodCall> m_vLog;
    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CNode* m_pTemplate = nullptr;
    dvtest::CRowGenerator* m_pLevel1 = nullptr;
    dvtest::CRowGenerator* m_pLevel2 = nullptr;
    std::optional<CModelServicesScope> m_oServices;
};

// --- Building the levels
// ----------------------------------------------------------------------------------------

using LodBuild = LodFixture;

TEST_F(LodBuild, OneLevelDisabledOrMarkOnlyJustClearsTheDirtyMark)
{
    // Three ways for ComputeLods() to return early; no node is prepared and no lookup is rendered
    // in them.
    struct SCase
    {
        const char* m_pName;
        bool m_bEnabled;
        int m_nCount;
        bool m_bMarkOnly;
    };
    const SCase aCases[] = {
        {"one level", true, 1, false},
        {"disabled", false, 3, false},
        {"mark only", true, 3, true},
    };
    CLodNode* pNode = AddNode(m_pLevel1, 0, 1.0f);
    m_cModel.UpdateActiveGenerators();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_vLog.clear();
        m_cModel.m_sLodData.m_bEnabled = sCase.m_bEnabled;
        m_cModel.m_sLodData.m_nNumLods = sCase.m_nCount;
        // Both marks start as the opposite of what is expected, so the checks prove that the call
        // writes them.
        m_cModel.m_bLodsDirty = true;
        m_cModel.m_bUnwrapStale = false;
        m_cModel.ComputeLods(sCase.m_bMarkOnly);
        EXPECT_FALSE(m_cModel.m_bLodsDirty);
        EXPECT_TRUE(m_cModel.m_bUnwrapStale);
        EXPECT_TRUE(m_vLog.empty());
        EXPECT_EQ(pNode->m_nPreparedFor, 0);
        EXPECT_EQ(g_sCalls.m_nLookups, 0);
    }
}

TEST_F(LodBuild, RankedGroupsKeepTheLargestBySquareOfTheirCurve)
{
    // Three levels: x is 0, 0.5 and 1; a curve at 0.5 keeps a quarter (trunc(10 / 4) = 2).
    struct SCase
    {
        const char* m_pName;
        int m_nGroup;
    };
    const SCase aCases[] = {
        {"branches", 0},
        {"decorations", 1},
        {"fronds", 3},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_vLog.clear();
        // The nodes of the former group must go, or they would be counted and ranked in this round
        // too.
        DeleteNodes();
        std::vector<CLodNode*> vNodes;
        // Areas 1..10 in a shuffled order: the ranking, not the order of the nodes, decides.
        for (float fArea : {3.0f, 10.0f, 1.0f, 7.0f, 5.0f, 9.0f, 2.0f, 8.0f, 4.0f, 6.0f})
        {
            vNodes.push_back(AddNode(m_pLevel1, sCase.m_nGroup, fArea));
        }
        Build();
        for (CLodNode* pNode : vNodes)
        {
            SCOPED_TRACE(pNode->m_fArea);
            EXPECT_EQ(pNode->m_nPreparedFor, 3);
            // Visibility is 0 and the weight is 1, so a score is half the area and ranks as the
            // area does. Level 0 keeps all ten nodes, level 1 keeps two, the areas 10 and 9, and
            // level 2 keeps none because the curve has reached 0.
            const bool bTopTwo = pNode->m_fArea >= 9.0f;
            EXPECT_EQ(DropsOf(pNode), (std::vector<bool>{false, !bTopTwo, true}));
            const std::vector<SLodCall> vCalls = CallsFor(pNode);
            ASSERT_EQ(vCalls.size(), 3u);
            for (int nLod = 0; nLod < 3; ++nLod)
            {
                // The amount is the level divided by the last level: 0, 0.5 and 1 for three
                // levels.
                EXPECT_EQ(vCalls[static_cast<std::size_t>(nLod)].m_nLod, nLod);
                EXPECT_FLOAT_EQ(vCalls[static_cast<std::size_t>(nLod)].m_fAmount,
                                0.5f * static_cast<float>(nLod));
            }
        }
    }
}

TEST_F(LodBuild, ScoreMixesVisibilityAreaAndWeight)
{
    // score = (visibility + (area - visibility) / 2) x weight; with two levels and a curve at 1 then
    // 0.75 (keeps trunc(2 x 0.5625) = 1), only the better of two survives the last level.
    SetCurves(OrlBezierSpline::Curve(1.0f, 0.3f, 0.75f, 0.3f));
    m_cModel.m_sLodData.m_nNumLods = 2;
    struct SCase
    {
        const char* m_pName;
        float m_fAreaA, m_fVisibilityA, m_fWeightA;
        float m_fAreaB, m_fVisibilityB, m_fWeightB;
        bool m_bASurvives;
    };
    // Scores of A against B, case by case: 3 + (1 - 3) / 2 = 2 against 2 + (1 - 2) / 2 = 1.5; then
    // 1 against 1 + (4 - 1) / 2 = 2.5; then (1 + 3 / 2) x 0.1 = 0.25 against 1; and last -1 + (2 +
    // 1) / 2 = 0.5 against -1 + (1 + 1) / 2 = 0. The last pair shows that a negative visibility
    // lowers a branch's score but does not take it out.
    const SCase aCases[] = {
        {"visibility counts", 1.0f, 3.0f, 1.0f, 1.0f, 2.0f, 1.0f, true},
        {"area counts", 1.0f, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f, false},
        {"weight scales", 4.0f, 1.0f, 0.1f, 1.0f, 1.0f, 1.0f, false},
        {"unseen branches still rank", 2.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        DeleteNodes();
        m_vLog.clear();
        CLodNode* pA = AddNode(m_pLevel1, 0, sCase.m_fAreaA, sCase.m_fVisibilityA);
        pA->m_fWeight = sCase.m_fWeightA;
        CLodNode* pB = AddNode(m_pLevel1, 0, sCase.m_fAreaB, sCase.m_fVisibilityB);
        pB->m_fWeight = sCase.m_fWeightB;
        Build();
        // Level 0 keeps both nodes, so the two can differ only in the second flag.
        EXPECT_EQ(DropsOf(pA), (std::vector<bool>{false, !sCase.m_bASurvives}));
        EXPECT_EQ(DropsOf(pB), (std::vector<bool>{false, sCase.m_bASurvives}));
    }
}

TEST_F(LodBuild, UnrankedGroupsGetEveryLevelAndOthersNone)
{
    // Groups 6 and 8 get an area of 0 here, the worst possible rank among these nodes, to show
    // that their levels do not depend on it.
    CLodNode* pBranchFirst = AddNode(m_pLevel1, 6, 0.0f);
    CLodNode* pAlways = AddNode(m_pLevel1, 8, 0.0f);
    CLodNode* pOther = AddNode(m_pLevel1, 4, 5.0f);
    // Group 12 must be passed over without a call, just as group 4 is.
    CLodNode* pOutOfRange = AddNode(m_pLevel1, 12, 5.0f);
    CLodNode* pRanked = AddNode(m_pLevel1, 0, 1.0f);
    Build();
    for (CLodNode* pNode : {pBranchFirst, pAlways})
    {
        // Never dropped, not even at the last level, where the curve is 0 and a ranked node would
        // go.
        EXPECT_EQ(DropsOf(pNode), (std::vector<bool>{false, false, false}));
    }
    EXPECT_TRUE(CallsFor(pOther).empty());
    EXPECT_TRUE(CallsFor(pOutOfRange).empty());
    // Branches that must exist first are built for every level before any ranked node.
    ASSERT_GE(m_vLog.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_vLog[i].m_pNode, pBranchFirst);
    }
    EXPECT_EQ(CallsFor(pRanked).size(), 3u);
}

TEST_F(LodBuild, StitchesAreBuiltAgainAfterEverythingElseAtAnyLevel)
{
    // The stitch hangs a level below the highest branch generator: it is still rebuilt at the end.
    AddNode(m_pLevel1, 0, 1.0f);
    CLodNode* pLeaf = AddNode(m_pLevel1, 2, 1.0f);
    CLodNode* pStitch = AddNode(m_pLevel2, 7, 0.0f);
    Build();
    const std::vector<SLodCall> vCalls = CallsFor(pStitch);
    // Three calls come from the ordinary pass and three from the repeat at the end.
    ASSERT_EQ(vCalls.size(), 6u);
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        const SLodCall& sFirst = vCalls[static_cast<std::size_t>(nLod)];
        // The repeat runs through the levels in the same order, so call 3 + n belongs to level n
        // again.
        const SLodCall& sAgain = vCalls[static_cast<std::size_t>(nLod + 3)];
        EXPECT_EQ(sFirst.m_nLod, nLod);
        EXPECT_TRUE(sFirst.m_bFlag);
        EXPECT_FALSE(sFirst.m_bDrop);
        EXPECT_EQ(sAgain.m_nLod, nLod);
        // The cleared flag is what tells the repeat from the first call; neither of them may drop
        // the stitch.
        EXPECT_FALSE(sAgain.m_bFlag);
        EXPECT_FALSE(sAgain.m_bDrop);
    }
    // The final pass comes after the leaves.
    EXPECT_EQ(m_vLog.back().m_pNode, pStitch);
    EXPECT_FALSE(CallsFor(pLeaf).empty());
}

TEST_F(LodBuild, InvalidNodesArePreparedButTakeNoPart)
{
    // An area of 10 would put this node before the valid one if it were ranked at all.
    CLodNode* pInvalid = AddNode(m_pLevel1, 0, 10.0f);
    pInvalid->m_bValidForLods = false;
    CLodNode* pValid = AddNode(m_pLevel1, 0, 1.0f);
    Build();
    // Preparation does not depend on validity: the skipped node is still told that there are three
    // levels.
    EXPECT_EQ(pInvalid->m_nPreparedFor, 3);
    EXPECT_TRUE(CallsFor(pInvalid).empty());
    // Alone in its group, the valid node ranks first: trunc(1 / 4) keeps none at level 1.
    EXPECT_EQ(DropsOf(pValid), (std::vector<bool>{false, true, true}));
}

TEST_F(LodBuild, UnseenLeavesAndFrondsTakeNoPart)
{
    // A negative visibility takes a leaf or a frond out whatever its area; by the score formula
    // this one would still reach -0.5 + 5.5 / 2 = 2.25. Zero counts as seen, so the third node
    // stays although its score is only 0.5. Branches are treated differently and are ranked even
    // when unseen.
    CLodNode* pUnseenLeaf = AddNode(m_pLevel1, 2, 5.0f, -0.5f);
    CLodNode* pUnseenFrond = AddNode(m_pLevel1, 3, 5.0f, -0.5f);
    CLodNode* pSeenLeaf = AddNode(m_pLevel1, 2, 1.0f, 0.0f);
    Build();
    EXPECT_TRUE(CallsFor(pUnseenLeaf).empty());
    EXPECT_TRUE(CallsFor(pUnseenFrond).empty());
    EXPECT_EQ(CallsFor(pSeenLeaf).size(), 3u);
}

TEST_F(LodBuild, LeavesThatSurviveGrowTowardsTheGrowScale)
{
    // Leaf curve from 1 to 0.5: four leaves keep 4, trunc(4 x 0.75^2) = 2 and trunc(4 x 0.25) = 1.
    SetCurves(OrlBezierSpline::Curve(1.0f, 0.3f, 0.5f, 0.3f));
    // Set after SetCurves(), which would put the constant 1 back.
    m_cModel.m_sLodData.m_pGrowScaleCurve = std::make_unique<OrlBezierSpline>(Constant(0.5f));
    m_cModel.m_fLodGrowScale = 3.0f;
    struct SCase
    {
        const char* m_pName;
        std::vector<float> m_vAreas;
        // The survivor's grow: the grow scale times the grow curve when the scores spread, else the
        // grow scale.
        float m_fGrow;
    };
    // Scores are half the areas. In the first case they are 0.5, 2, 1 and 1.5, so the second leaf
    // leads and its grow is 3 x 0.5 = 1.5. In the second case all four are 1, there is no spread,
    // and the full grow scale of 3 applies.
    const SCase aCases[] = {
        {"scores spread", {1.0f, 4.0f, 2.0f, 3.0f}, 1.5f},
        {"equal scores", {2.0f, 2.0f, 2.0f, 2.0f}, 3.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        DeleteNodes();
        m_vLog.clear();
        std::vector<CLodNode*> vLeaves;
        for (float fArea : sCase.m_vAreas)
        {
            CLodNode* pLeaf = AddNode(m_pLevel1, 2, fArea);
            pLeaf->m_cSkin.m_vecCentre = OrlVec3(fArea, 1.0f, 2.0f);
            vLeaves.push_back(pLeaf);
        }
        Build();
        // With equal scores the first leaf ranks first (the ranking is stable).
        CLodNode* pSurvivor = sCase.m_fGrow == 3.0f ? vLeaves[0] : vLeaves[1];
        for (CLodNode* pLeaf : vLeaves)
        {
            const std::vector<SLodCall> vCalls = CallsFor(pLeaf);
            ASSERT_EQ(vCalls.size(), 3u);
            for (int nLod = 0; nLod < 3; ++nLod)
            {
                const SLodCall& sCall = vCalls[static_cast<std::size_t>(nLod)];
                const float x = 0.5f * static_cast<float>(nLod);
                // The last level has no next one, so its next value is taken at x = 1 again.
                const float xNext = nLod == 2 ? 1.0f : x + 0.5f;
                EXPECT_VEC3_NEAR(sCall.m_vecCentre, pLeaf->m_cSkin.m_vecCentre, 1e-6f);
                if (pLeaf == pSurvivor)
                {
                    // The grow runs in a straight line from 1 at x = 0 to its full value at x = 1.
                    // For 1.5 the three levels get 1, 1.25 and 1.5, with next values of 1.25, 1.5
                    // and 1.5.
                    EXPECT_NEAR(sCall.m_fGrowScale, 1.0f + (sCase.m_fGrow - 1.0f) * x, 1e-4f);
                    EXPECT_NEAR(sCall.m_fNextGrowScale, 1.0f + (sCase.m_fGrow - 1.0f) * xNext, 1e-4f);
                    EXPECT_FALSE(sCall.m_bDrop);
                }
                else
                {
                    // This holds on all three levels, also for the leaf that is still kept at
                    // level 1 and goes at level 2: growing is for the leaf that lasts to the end.
                    EXPECT_FLOAT_EQ(sCall.m_fGrowScale, 1.0f);
                    EXPECT_FLOAT_EQ(sCall.m_fNextGrowScale, 1.0f);
                }
            }
        }
        int nAliveAtLevel1 = 0;
        for (const SLodCall& sCall : m_vLog)
        {
            nAliveAtLevel1 += sCall.m_nLod == 1 && !sCall.m_bDrop ? 1 : 0;
        }
        // Of four leaves, 4 x 0.75^2 = 2.25 is cut to 2 at the middle level, whether or not the
        // scores are equal.
        EXPECT_EQ(nAliveAtLevel1, 2);
    }
}

TEST_F(LodBuild, JumbleShufflesLeavesReproduciblyBySeed)
{
    // One leaf of four survives the middle level (curve at 0.5: trunc(4 / 4) = 1).
    std::vector<CLodNode*> vLeaves;
    for (float fArea : {1.0f, 2.0f, 3.0f, 4.0f})
    {
        vLeaves.push_back(AddNode(m_pLevel1, 2, fArea));
    }
    // Runs a fresh build and returns the first node kept at level 1, or null when all are dropped.
    // It leaves the log of that build behind, and the comparison below uses it.
    const auto fnSurvivor = [&]() -> const CNode*
    {
        m_vLog.clear();
        Build();
        for (const SLodCall& sCall : m_vLog)
        {
            if (sCall.m_nLod == 1 && !sCall.m_bDrop)
            {
                return sCall.m_pNode;
            }
        }
        return nullptr;
    };
    // Without jumble the largest leaf wins.
    m_cModel.m_fLodJumble = 0.0f;
    EXPECT_EQ(fnSurvivor(), vLeaves[3]);
    // With jumble the same seed gives the same ranking every time.
    m_cModel.m_fLodJumble = 2.0f;
    m_cModel.m_nLodSeed = 123;
    // The comma makes the build run first and then copies the log it left, before the next call
    // empties that log.
    const std::vector<SLodCall> vFirst = (fnSurvivor(), m_vLog);
    fnSurvivor();
    ASSERT_EQ(m_vLog.size(), vFirst.size());
    // Compares the whole sequence of calls, so a change in the order shows even if the same leaf
    // survives.
    for (std::size_t i = 0; i < vFirst.size(); ++i)
    {
        EXPECT_EQ(m_vLog[i].m_pNode, vFirst[i].m_pNode);
        EXPECT_EQ(m_vLog[i].m_bDrop, vFirst[i].m_bDrop);
    }
}

TEST_F(LodBuild, LegacyKindsAreReportedOncePerBuildAndTheRestStillBuilds)
{
    CLodNode* pLegacyA = AddNode(m_pLevel1, 5, 1.0f);
    AddNode(m_pLevel1, 5, 1.0f);
    CLodNode* pBranch = AddNode(m_pLevel1, 0, 1.0f);
    const std::string strError =
        "<error>This model contains legacy generators that do not support LOD generation.  "
        "Please consider upgrading these generators.\n";
    Build();
    // Two legacy nodes give one message per build. The recorder is not emptied, so the second
    // build brings the count to 2.
    EXPECT_EQ(dvtest::SysApp().Count(strError), 1);
    Build();
    EXPECT_EQ(dvtest::SysApp().Count(strError), 2);
    EXPECT_TRUE(CallsFor(pLegacyA).empty());
    EXPECT_FALSE(CallsFor(pBranch).empty());
}

TEST_F(LodBuild, VisibilityLookupIsRenderedOnlyWhenStale)
{
    AddNode(m_pLevel1, 0, 1.0f);
    Build();
    // The second build finds the lookup still valid and must not render it again, so one call is
    // counted for both.
    Build();
    EXPECT_EQ(g_sCalls.m_nLookups, 1);
    EXPECT_TRUE(m_cModel.m_bLodLookupValid);
    // A costly generator change makes the next compute drop the lookup.
    m_cModel.m_bLodVisibilityCurrent = false;
    // The compute only drops the lookup and marks the levels; rendering waits for the next build,
    // which brings the count to 2.
    m_cModel.Compute();
    EXPECT_FALSE(m_cModel.m_bLodLookupValid);
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    // The level generators keep nodes through a compute when they place them themselves, so one is
    // hung by hand again to give the second build something to work on.
    AddNode(m_pLevel1, 0, 1.0f);
    Build();
    EXPECT_EQ(g_sCalls.m_nLookups, 2);
}

TEST_F(LodBuild, FinishedBuildAsksForNewBuffersAndRedraws)
{
    AddNode(m_pLevel1, 0, 1.0f);
    m_cModel.UpdateActiveGenerators();
    for (CGenerator* pGenerator : m_cModel.GetActiveGenerators())
    {
        // Lowered on each active generator, so a mark found after the call can only come from
        // ComputeLods().
        pGenerator->m_bRebuildVertexBuffers.store(false);
    }
    const int nRedraws = m_cNotices.ActiveViewRedraws();
    m_cModel.ComputeLods(false);
    for (CGenerator* pGenerator : m_cModel.GetActiveGenerators())
    {
        EXPECT_TRUE(pGenerator->m_bRebuildVertexBuffers.load());
    }
    EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
}

TEST_F(LodBuild, LevelsAreMadeOnlyWhenShownDirtyEnabledAndSeveral)
{
    struct SCase
    {
        const char* m_pName;
        float m_fLodValue;
        bool m_bForce;
        bool m_bDirty;
        bool m_bEnabled;
        int m_nCount;
        bool m_bBuilds;
    };
    // A build needs the dirty mark, the enabled switch, more than one level, and either a level
    // value above 0 or the force flag. Each of the four refused cases misses exactly one of these,
    // so it shows that this condition counts by itself.
    const SCase aCases[] = {
        {"reduced level shown", 0.5f, false, true, true, 3, true},
        {"forced for an export", 0.0f, true, true, true, 3, true},
        {"full detail shown", 0.0f, false, true, true, 3, false},
        {"already built", 0.5f, true, false, true, 3, false},
        {"disabled", 0.5f, true, true, false, 3, false},
        {"one level", 0.5f, true, true, true, 1, false},
    };
    AddNode(m_pLevel1, 0, 1.0f);
    m_cModel.UpdateActiveGenerators();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        g_sCalls = SServiceCalls();
        m_vLog.clear();
        m_cModel.m_fLodValue = sCase.m_fLodValue;
        m_cModel.m_bLodsDirty = sCase.m_bDirty;
        m_cModel.m_sLodData.m_bEnabled = sCase.m_bEnabled;
        m_cModel.m_sLodData.m_nNumLods = sCase.m_nCount;
        m_cModel.m_bUnwrapStale = false;
        m_cModel.MakeLodsIfNecessary(sCase.m_bForce);
        EXPECT_EQ(!m_vLog.empty(), sCase.m_bBuilds);
        if (sCase.m_bBuilds)
        {
            // Every level's buffers were filled.
            EXPECT_EQ(m_pLevel1->m_vRenderPasses.size(), static_cast<std::size_t>(sCase.m_nCount));
            EXPECT_FALSE(m_pLevel1->m_bRebuildVertexBuffers.load());
        }
        // Ambient occlusion is computed once for a whole build, not once per level, and not at all
        // when the call is refused.
        EXPECT_EQ(g_sCalls.m_nAmbientOcclusion, sCase.m_bBuilds ? 1 : 0);
        EXPECT_EQ(m_cModel.m_bUnwrapStale, sCase.m_bBuilds);
        // A refused call leaves the mark as it was, so levels that are owed stay owed.
        EXPECT_EQ(m_cModel.m_bLodsDirty, sCase.m_bBuilds ? false : sCase.m_bDirty);
    }
}

TEST_F(LodBuild, StyleIsForTheDrawPathAndLeavesTheLevelsAlone)
{
    const int aStyles[] = {0, 1, 2};
    AddNode(m_pLevel1, 0, 1.0f);
    m_cModel.UpdateActiveGenerators();
    for (int eStyle : aStyles)
    {
        SCOPED_TRACE(eStyle);
        // Each style is tried with the mark down and then with it up, since SetLodStyle() may
        // neither raise nor lower it.
        m_cModel.m_bLodsDirty = false;
        m_cModel.SetLodStyle(eStyle);
        EXPECT_EQ(m_cModel.GetLodStyle(), eStyle);
        EXPECT_FALSE(m_cModel.m_bLodsDirty);
        m_cModel.m_bLodsDirty = true;
        m_cModel.SetLodStyle(eStyle);
        EXPECT_TRUE(m_cModel.m_bLodsDirty);
    }
    EXPECT_TRUE(m_vLog.empty());
}

TEST_F(LodBuild, WorksWithoutDrawingServices)
{
    // Installs an empty set over the fixture's one for this test. It ends with the test body,
    // before TearDown() ends the outer scope, so the two scopes close in the reverse order of
    // their opening.
    const CModelServicesScope cWithout{SModelServices()};
    CLodNode* pNode = AddNode(m_pLevel1, 2, 1.0f);
    // A reduced level is shown, so the levels are made without the force flag.
    m_cModel.m_fLodValue = 1.0f;
    m_cModel.UpdateActiveGenerators();
    m_cModel.MakeLodsIfNecessary(false);
    EXPECT_FALSE(m_cModel.m_bLodsDirty);
    // With no service to report a visibility, the leaf is not taken for an unseen one and still
    // gets its three calls.
    EXPECT_EQ(CallsFor(pNode).size(), 3u);
}

TEST(LodData, NewRecordKeepsEveryNodeOnEveryLevel)
{
    CTreeModel::SLodData sData;
    EXPECT_FALSE(sData.m_bEnabled);
    EXPECT_EQ(sData.m_nNumLods, 1);
    for (const std::unique_ptr<OrlBezierSpline>* pCurve :
         {&sData.m_pBranchCurve, &sData.m_pDecorationCurve, &sData.m_pLeafCurve, &sData.m_pFrondCurve,
          &sData.m_pGrowScaleCurve})
    {
        ASSERT_NE(pCurve->get(), nullptr);
        for (float x : {0.0f, 0.5f, 1.0f})
        {
            // A curve at 1 keeps n x 1^2 = n nodes, so turning levels on with a fresh record drops
            // nothing.
            EXPECT_NEAR((*pCurve)->Evaluate(x), 1.0f, 1e-4f);
        }
    }
}

// --- Reading the settings
// ---------------------------------------------------------------------------------------

class LodSettings : public LodFixture
{
protected:
    // The base SetUp() must come first, since it puts the model into the state from which the tree
    // generator is then taken.
    void SetUp() override
    {
        LodFixture::SetUp();
        m_pTree = m_cModel.GetTreeGenerator();
        // The tree generator's own settings are renamed out of the way, so that each test names only the
        // settings it gives (the generator keeps them as its derived properties).
        for (unsigned int i = 0; i < m_pTree->GetNumProperties(); ++i)
        {
            OrlProperty* pProperty = m_pTree->GetProperty(i);
            // Searching backwards from position 0 can match only at the start of the name, so this
            // is a prefix test.
            if (pProperty->GetName().rfind("Dynamic LOD:", 0) == 0)
            {
                // Renaming leaves the number of properties as it is, so the loop by index passes
                // over none of them.
                pProperty->SetName("Unread " + pProperty->GetName());
            }
        }
    }

    OrlProperty* AddValue(const std::string& strName, OrlDataType eType)
    {
        return m_pTree->CreateProperty(strName, eType, true);
    }

    CSplineProperty* AddCurve(const std::string& strName, const OrlBezierSpline& cProfile)
    {
        auto* pProperty = new CSplineProperty(strName, m_pTree);
        EXPECT_TRUE(m_pTree->AddProperty(pProperty));
        pProperty->SetProfileSpline(cProfile);
        return pProperty;
    }

    // The generator from whose properties UpdateLodData() reads; a test adds the settings it needs
    // to it by name.
    CGenerator* m_pTree = nullptr;
};

TEST_F(LodSettings, ValuesAreReadAndKeptInRange)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bEnabled;
        int m_nNumber;
        double m_dGrowScale;
        int m_nSeed;
        int m_nCount;
        float m_fGrowScale;
        int m_nStoredSeed;
    };
    // The expected results show the limits: the count lies between 1 and 10000 and is 1 when
    // disabled, whatever the number says; the grow scale is at least 1; the seed lies between 0
    // and 30000, so 40000 becomes 30000 and -5 becomes 0.
    const SCase aCases[] = {
        {"enabled", true, 5, 2.5, 100, 5, 2.5f, 100},
        {"disabled forces one level", false, 5, 2.0, 0, 1, 2.0f, 0},
        {"no levels", true, 0, 2.0, 0, 1, 2.0f, 0},
        {"too many levels", true, 20000, 2.0, 0, 10000, 2.0f, 0},
        {"grow scale below 1", true, 2, 0.25, 0, 2, 1.0f, 0},
        {"seed above range", true, 2, 2.0, 40000, 2, 2.0f, 30000},
        {"negative seed", true, 2, 2.0, -5, 2, 2.0f, 0},
    };
    OrlProperty* pEnabled = AddValue("Dynamic LOD:Enabled", ORL_BOOLEAN);
    OrlProperty* pNumber = AddValue("Dynamic LOD:Number", ORL_INTEGER);
    // This property carries two things: a number, set below with SetAsDouble() and read as the
    // grow scale, and a profile, which gives the curve.
    CSplineProperty* pGrow = AddCurve("Dynamic LOD:Leaf Settings:Grow scale", Constant(1.0f));
    OrlProperty* pSeed = AddValue("Dynamic LOD:Leaf Settings:Seed", ORL_INTEGER);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        pEnabled->SetAsBool(sCase.m_bEnabled);
        pNumber->SetAsInt(sCase.m_nNumber);
        pGrow->SetAsDouble(sCase.m_dGrowScale);
        pSeed->SetAsInt(sCase.m_nSeed);
        // Lowered in each round, so the check shows that reading the settings always marks the
        // levels for a new build.
        m_cModel.m_bLodsDirty = false;
        m_cModel.UpdateLodData();
        EXPECT_EQ(m_cModel.m_sLodData.m_bEnabled, sCase.m_bEnabled);
        EXPECT_EQ(m_cModel.m_sLodData.m_nNumLods, sCase.m_nCount);
        EXPECT_FLOAT_EQ(m_cModel.m_fLodGrowScale, sCase.m_fGrowScale);
        EXPECT_EQ(m_cModel.m_nLodSeed, sCase.m_nStoredSeed);
        EXPECT_TRUE(m_cModel.m_bLodsDirty);
    }
}

TEST_F(LodSettings, MissingSettingsGiveTheDefaults)
{
    const int nRedraws = m_cNotices.ActiveViewRedraws();
    m_cModel.m_bLodsDirty = false;
    m_cModel.UpdateLodData();
    // The fixture left the levels enabled, their count at 3, the group curves declining and the
    // jumble at 0, so these defaults must have replaced older values and not merely survived.
    const CTreeModel::SLodData& sData = m_cModel.m_sLodData;
    EXPECT_FALSE(sData.m_bEnabled);
    EXPECT_EQ(sData.m_nNumLods, 1);
    EXPECT_FLOAT_EQ(m_cModel.m_fLodGrowScale, 2.0f);
    EXPECT_EQ(m_cModel.m_nLodSeed, 15000);
    EXPECT_FLOAT_EQ(m_cModel.m_fLodJumble, 0.1f);
    for (const std::unique_ptr<OrlBezierSpline>* pCurve :
         {&sData.m_pBranchCurve, &sData.m_pDecorationCurve, &sData.m_pLeafCurve, &sData.m_pFrondCurve,
          &sData.m_pGrowScaleCurve})
    {
        ASSERT_NE(pCurve->get(), nullptr);
        // Two control points at the value 1 make the flat curve that keeps everything.
        EXPECT_EQ((*pCurve)->GetControlPoints().size(), 2u);
        EXPECT_NEAR((*pCurve)->Evaluate(0.5f), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
}

TEST_F(LodSettings, CurvesAreCopiedAndMissingOnesKeepEverything)
{
    CSplineProperty* pBranches = AddCurve("Dynamic LOD:Branches", Declining());
    // A curve property without a profile curve, and a property that is not a curve.
    EXPECT_TRUE(m_pTree->AddProperty(new CSplineProperty("Dynamic LOD:Leaves", m_pTree)));
    // If the number 0 were taken as a curve, all fronds would be dropped; a property of the wrong
    // kind must give the flat curve at 1.
    AddValue("Dynamic LOD:Fronds", ORL_REAL)->SetAsDouble(0.0);
    m_cModel.UpdateLodData();
    // A copy: later edits of the property do not reach the model's curve.
    pBranches->SetProfileSpline(Constant(0.0f));
    // The property is a constant 0 by now, so the 1 at x = 0 can only come from the model's own
    // copy.
    EXPECT_NEAR(m_cModel.m_sLodData.m_pBranchCurve->Evaluate(0.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(m_cModel.m_sLodData.m_pBranchCurve->Evaluate(1.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(m_cModel.m_sLodData.m_pLeafCurve->Evaluate(0.5f), 1.0f, 1e-4f);
    EXPECT_NEAR(m_cModel.m_sLodData.m_pFrondCurve->Evaluate(0.5f), 1.0f, 1e-4f);
}

// The outer cases end on the limits, -1 at 0 and 5 at 1, while 0.25 passes through unchanged.
TEST_F(LodSettings, JumbleIsKeptWithinItsRange)
{
    struct SCase
    {
        double m_dValue;
        float m_fJumble;
    };
    // A plain Real property ranges over 0 to 1.
    const SCase aCases[] = {{0.25, 0.25f}, {-1.0, 0.0f}, {5.0, 1.0f}};
    OrlProperty* pJumble = AddValue("Dynamic LOD:Leaf Settings:Jumble", ORL_REAL);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_dValue);
        pJumble->SetAsDouble(sCase.m_dValue);
        m_cModel.UpdateLodData();
        EXPECT_FLOAT_EQ(m_cModel.m_fLodJumble, sCase.m_fJumble);
    }
}

TEST_F(LodSettings, ChangedLevelCountClearsTheDisplayLists)
{
    OrlProperty* pEnabled = AddValue("Dynamic LOD:Enabled", ORL_BOOLEAN);
    OrlProperty* pNumber = AddValue("Dynamic LOD:Number", ORL_INTEGER);
    // The count goes from 1 to 4 and, once disabled, back to 1, so both reads change it.
    m_cModel.m_sLodData.m_nNumLods = 1;
    pEnabled->SetAsBool(true);
    pNumber->SetAsInt(4);
    // The display lists are cleared in a context that runs programs (the application makes the active
    // window's current first): here, without one, the buffers stay and the levels are marked for building.
    m_cModel.m_bRebuildVertexBuffers = false;
    m_cModel.m_bLodsDirty = false;
    m_cModel.UpdateLodData();
    EXPECT_FALSE(m_cModel.m_bRebuildVertexBuffers);
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    EXPECT_EQ(m_cModel.m_sLodData.m_nNumLods, 4);
    // The number property still holds 4; the switch alone brings the count down to 1.
    pEnabled->SetAsBool(false);
    m_cModel.UpdateLodData();
    EXPECT_FALSE(m_cModel.m_bRebuildVertexBuffers);
    EXPECT_EQ(m_cModel.m_sLodData.m_nNumLods, 1);
}

TEST_F(LodSettings, NothingWithoutAStartNode)
{
    // Differs from the fixture's 3, so a count that was read in spite of the missing start node
    // would show.
    AddValue("Dynamic LOD:Number", ORL_INTEGER)->SetAsInt(7);
    m_cModel.Clear(true, false);
    // Lowered after Clear(), so the check speaks for UpdateLodData() alone.
    m_cModel.m_bLodsDirty = false;
    m_cModel.UpdateLodData();
    EXPECT_FALSE(m_cModel.m_bLodsDirty);
    EXPECT_EQ(m_cModel.m_sLodData.m_nNumLods, 3);
}

// --- Interactive degradation
// ------------------------------------------------------------------------------------

// The level generators place one node each, so that computes keep them.
class Degradation : public LodFixture
{
protected:
    void SetUp() override
    {
        LodFixture::SetUp();
        // Set before the compute, which then places the nodes. The at() below throws if a
        // generator has none, so a broken setup stops here and not later on a wrong pointer.
        m_pLevel1->m_nPerParent = 1;
        m_pLevel2->m_nPerParent = 1;
        m_cModel.Compute();
        m_pNode1 = m_pLevel1->GetNodes().at(0);
        m_pNode2 = m_pLevel2->GetNodes().at(0);
    }

    void EnableDegradation(bool bEnabled, bool bLowDetailNavigation = false)
    {
        SDegradation sSettings;
        sSettings.m_bEnabled = bEnabled;
        sSettings.m_bLowDetailNavigation = bLowDetailNavigation;
        // Passing false asks for no compute, and only the two switches are taken over; a test that
        // wants the new settings to act must call for a compute itself.
        m_cModel.UpdateDegradation(sSettings, false);
    }

    void Hold(OrlMouseState::EMouseButtonType eButton, bool bDown)
    {
        dvtest::SysApp().SetMouseButtonDown(eButton, bDown);
    }

    CNode* m_pNode1 = nullptr;
    CNode* m_pNode2 = nullptr;
};

TEST_F(Degradation, ComputeIsLimitedWhileTheUserDrags)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bEnabled;
        bool m_bSaving;
        bool m_bLeft;
        bool m_bRight;
        // Level of the selected generator (0 none), whether the helper node (level 1) is set, whether a
        // hand-drawn node (level 2) is being drawn.
        int m_nSelectedLevel;
        bool m_bHelper;
        bool m_bHandDrawn;
        bool m_bActive;
        int m_nLimit;
    };
    // Dragging means that the left button is held without the right one. The limit is the level of
    // the hand-drawn node if there is one, else of the helper node, else of the selected
    // generator; INT_MAX means no limit. Drawing by hand makes degradation active with no button
    // held, yet it still needs the switch.
    const SCase aCases[] = {
        {"dragging, nothing selected", true, false, true, false, 0, false, false, true, INT_MAX},
        {"dragging a level-2 generator", true, false, true, false, 2, false, false, true, 2},
        {"helper node before the selection", true, false, true, false, 2, true, false, true, 1},
        {"not dragging", true, false, false, false, 2, false, false, false, INT_MAX},
        {"left and right held", true, false, true, true, 2, false, false, false, INT_MAX},
        {"disabled", false, false, true, false, 2, false, false, false, INT_MAX},
        {"saving", true, true, true, false, 2, false, false, false, INT_MAX},
        {"drawing a hand-drawn node", true, false, false, false, 0, false, true, true, 2},
        {"hand-drawn node beats the helper", true, false, true, false, 0, true, true, true, 2},
        {"hand-drawn node while disabled", false, false, false, false, 0, false, true, false, INT_MAX},
    };
    CNode* pHelper = m_pNode1;
    CNode* pHandDrawn = m_pNode2;
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        // A mark left over from the case before would make the next full compute a restoring one,
        // and m_bRestore would no longer be false.
        m_cModel.m_bDegradedCompute = false;
        EnableDegradation(sCase.m_bEnabled);
        dvtest::SysApp().SetSaving(sCase.m_bSaving);
        Hold(OrlMouseState::MOUSE_BUTTON_LEFT, sCase.m_bLeft);
        Hold(OrlMouseState::MOUSE_BUTTON_RIGHT, sCase.m_bRight);
        m_pLevel1->Select(false);
        m_pLevel2->Select(false);
        if (sCase.m_nSelectedLevel == 2)
        {
            m_pLevel2->Select(true);
        }
        m_cModel.SetHelperNode(sCase.m_bHelper ? pHelper : nullptr);
        m_cModel.m_pHandDrawnNode = sCase.m_bHandDrawn ? pHandDrawn : nullptr;
        // Asks for the compute in each case, since a case may leave nothing else that calls for
        // one.
        m_cModel.NeedsCompute();
        m_cModel.Compute();
        const SDegradation& sDegradation = m_cModel.m_sDegradation;
        EXPECT_EQ(sDegradation.m_bActive, sCase.m_bActive);
        EXPECT_EQ(sDegradation.m_nLevelLimit, sCase.m_nLimit);
        EXPECT_FALSE(sDegradation.m_bRestore);
        EXPECT_EQ(m_cModel.m_bDegradedCompute, sCase.m_bActive);
        EXPECT_EQ(sDegradation.m_pNode, sCase.m_bHandDrawn ? pHandDrawn : nullptr);
    }
    // Takes back the value written by hand, so the model does not end with a stroke in progress.
    m_cModel.m_pHandDrawnNode = nullptr;
}

TEST_F(Degradation, LettingGoRunsExactlyOneRestoringCompute)
{
    EnableDegradation(true);
    Hold(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_cModel.NeedsCompute();
    m_cModel.ComputeForDraw();
    // A second draw with the button still down is not a release, so nothing is owed yet.
    m_cModel.ComputeForDraw();
    EXPECT_TRUE(m_cModel.m_sDegradation.m_bActive);
    EXPECT_TRUE(m_cModel.m_bDegradedCompute);
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bRestore);

    // The draw after the release computes without being asked, once, with full detail owed.
    Hold(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    // The mark serves as a trace: lowered before a draw, it is raised again only if that draw ran
    // a compute.
    m_cModel.m_bLodsDirty = false;
    m_cModel.ComputeForDraw();
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bActive);
    EXPECT_TRUE(m_cModel.m_sDegradation.m_bRestore);
    // Lowering this mark settles the debt, which is why the next draw does not compute again.
    EXPECT_FALSE(m_cModel.m_bDegradedCompute);

    m_cModel.m_bLodsDirty = false;
    m_cModel.ComputeForDraw();
    EXPECT_FALSE(m_cModel.m_bLodsDirty);
    // The restore flag stays up after its compute; the next ordinary one, asked for here, lowers
    // it.
    m_cModel.NeedsCompute();
    m_cModel.ComputeForDraw();
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bRestore);
}

TEST_F(Degradation, SwitchedOffMidDragOwesNoRestore)
{
    EnableDegradation(true);
    Hold(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_cModel.NeedsCompute();
    m_cModel.Compute();
    ASSERT_TRUE(m_cModel.m_bDegradedCompute);
    // The button is still held at this point, so it is the switch and not a release that ends the
    // degradation.
    EnableDegradation(false);
    m_cModel.NeedsCompute();
    m_cModel.Compute();
    EXPECT_FALSE(m_cModel.m_bDegradedCompute);
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bActive);
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bRestore);
}

TEST_F(Degradation, LowDetailNavigationLastsWhileAButtonIsHeld)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bLowDetailNavigation;
        OrlMouseState::EMouseButtonType m_eButton;
        bool m_bNavigating;
    };
    const SCase aCases[] = {
        {"left held", true, OrlMouseState::MOUSE_BUTTON_LEFT, true},
        {"middle held", true, OrlMouseState::MOUSE_BUTTON_MIDDLE, true},
        {"right held", true, OrlMouseState::MOUSE_BUTTON_RIGHT, false},
        {"no button", true, OrlMouseState::MOUSE_BUTTON_NONE, false},
        {"switched off", false, OrlMouseState::MOUSE_BUTTON_LEFT, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Also releases the button of the case before; otherwise the left or middle one would
        // still count in the case of the right button.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        EnableDegradation(true, sCase.m_bLowDetailNavigation);
        if (sCase.m_eButton != OrlMouseState::MOUSE_BUTTON_NONE)
        {
            Hold(sCase.m_eButton, true);
        }
        // Raised by hand, so the test shows whether the setup lets navigation go on or ends it:
        // the left and middle buttons keep it, the right one does not.
        m_cModel.m_sDegradation.m_bNavigating = true;
        m_cModel.SetupDegradation();
        EXPECT_EQ(m_cModel.m_sDegradation.m_bNavigating, sCase.m_bNavigating);
    }
}

TEST_F(Degradation, SetupFollowsTheHandDrawnNodeOnlyWhileItsStrokeLasts)
{
    CNode* pHandDrawn = m_pNode2;
    EnableDegradation(true);
    m_cModel.m_pHandDrawnNode = pHandDrawn;
    m_cModel.m_sDegradation.m_pNode = pHandDrawn;
    // Set to no limit, so the 2 below must come from the setup, which takes it from the level of
    // the node being drawn.
    m_cModel.m_sDegradation.m_nLevelLimit = INT_MAX;
    m_cModel.SetupDegradation();
    EXPECT_EQ(m_cModel.m_sDegradation.m_nLevelLimit, 2);

    // The stroke ended and its node may be gone: the record forgets it.
    m_cModel.m_pHandDrawnNode = nullptr;
    // Raised again: if it stays at INT_MAX, the setup took no level from the node of the finished
    // stroke.
    m_cModel.m_sDegradation.m_nLevelLimit = INT_MAX;
    m_cModel.SetupDegradation();
    EXPECT_EQ(m_cModel.m_sDegradation.m_pNode, nullptr);
    EXPECT_EQ(m_cModel.m_sDegradation.m_nLevelLimit, INT_MAX);
}

TEST_F(Degradation, NewSettingsTakeOnlyTheSwitches)
{
    // The argument decides about the compute alone; the display lists and the redraw follow in
    // both rounds.
    for (bool bInvalidate : {false, true})
    {
        SCOPED_TRACE(bInvalidate);
        m_cModel.ClearNeedsCompute();
        m_cModel.m_bDisplayListsDirty = false;
        m_cModel.m_bClearDisplayLists = false;
        // Differs from the 3 passed in, so the check can tell a kept limit from a copied one; the
        // active flag is tested in the same way.
        m_cModel.m_sDegradation.m_nLevelLimit = 7;
        const int nRedraws = m_cNotices.ActiveViewRedraws();
        SDegradation sSettings;
        sSettings.m_bEnabled = true;
        sSettings.m_bLowDetailNavigation = true;
        sSettings.m_bActive = true;
        sSettings.m_nLevelLimit = 3;
        m_cModel.UpdateDegradation(sSettings, bInvalidate);
        EXPECT_TRUE(m_cModel.m_sDegradation.m_bEnabled);
        EXPECT_TRUE(m_cModel.m_sDegradation.m_bLowDetailNavigation);
        EXPECT_FALSE(m_cModel.m_sDegradation.m_bActive);
        EXPECT_EQ(m_cModel.m_sDegradation.m_nLevelLimit, 7);
        EXPECT_EQ(m_cModel.IsComputeNeeded(), bInvalidate);
        EXPECT_TRUE(m_cModel.m_bDisplayListsDirty);
        EXPECT_TRUE(m_cModel.m_bClearDisplayLists);
        EXPECT_GT(m_cNotices.ActiveViewRedraws(), nRedraws);
    }
}
} // namespace
