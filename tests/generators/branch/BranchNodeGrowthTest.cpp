// Branch growth along the timeline: the growth percent, the cut, the answers to children and a growth
// step of a branch on a parent.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "geometry/SBranchWindData.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/RowGenerator.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// nCount samples one unit apart up the Z axis with lengths, percents and radius 1.
std::vector<CSpineVertex> Straight(int nCount)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
        sSample.m_fLength = static_cast<float>(i);
        sSample.m_fPercent = static_cast<float>(i) / static_cast<float>(nCount - 1);
        sSample.m_fRadius = 1.0f;
    }
    return vSamples;
}

class BranchGrowth : public BranchFixture
{
protected:
    // A branch with a growth cache of the fully grown straight spine of nCount samples, no speed noise.
    CBranchNode& Growing(CNode* pParent, int nCount)
    {
        CBranchNode& cNode = AddBranch(pParent);
        Set(cNode, CBranchNode::REC_GROWTH_SPEED_NOISE_AMOUNT, 0.0f);
        cNode.m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
        cNode.m_pGrowth->m_vSamples = Straight(nCount);
        cNode.m_pGrowth->m_bValidAtFullGrowth = true;
        cNode.m_fLength = static_cast<float>(nCount - 1);
        return cNode;
    }

    static STimelineData Timeline(float fGrowthFrame)
    {
        STimelineData sTimeline;
        sTimeline.m_bGrowth = true;
        sTimeline.m_fBranchRate = 0.1f;
        sTimeline.m_fGrowthFrame = fGrowthFrame;
        return sTimeline;
    }

    static float Percent(CBranchNode& cNode, const STimelineData& sTimeline,
                         const CNode::SGrowthProgress& sParent = CNode::SGrowthProgress())
    {
        bool bInPlace = false;
        bool bParentStart = false;
        bool bWithParent = false;
        float fRate = 0.0f;
        return cNode.ComputeGrowthPercent(sTimeline, sParent, bInPlace, bParentStart, fRate, bWithParent);
    }
};
} // namespace

// Without a growing parent a branch starts at its timing offset and, at speed scale 1 and rate 0.1, a
// branch 10 long has grown fully 100 frames later.
TEST_F(BranchGrowth, WithoutAParentTheSpeedCurveRunsOverTheFullLength)
{
    CBranchNode& cNode = Growing(nullptr, 11);
    Set(cNode, CBranchNode::REC_GROWTH_TIMING_OFFSET, 20);
    const auto Curve = [&](float x)
    { return cNode.EvaluatePropertyProfile(x, CBranchNode::REC_GROWTH_SPEED_SCALE); };
    struct SCase
    {
        float m_fFrame;
        float m_fExpected;
    };
    const SCase aCases[] = {
        {20.0f, Curve(0.0f)}, {70.0f, Curve(0.5f)}, {120.0f, Curve(1.0f)}, {400.0f, Curve(1.0f)}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "frame " << sCase.m_fFrame);
        EXPECT_NEAR(sCase.m_fExpected, Percent(cNode, Timeline(sCase.m_fFrame)), 1e-5f);
        EXPECT_FLOAT_EQ(20.0f, cNode.m_pGrowth->m_fGrowthStartFrame);
    }
    EXPECT_LE(Percent(cNode, Timeline(10.0f)), 0.0f);
}

// Values that would divide by zero leave the branch not started instead of growing by a non-number.
TEST_F(BranchGrowth, ZeroDivisorsMeanNotStarted)
{
    CBranchNode& cParent = MakeParent(false);
    struct SCase
    {
        std::string m_strName;
        int m_nStyle;
        float m_fFullLength;
        float m_fParentSpeed;
        float m_fBranchRate;
        bool m_bParentGrows;
    };
    const SCase aCases[] = {
        {"zero full length, no growing parent", CBranchNode::GROWTH_PARENT, 0.0f, 1.0f, 0.1f, false},
        {"zero full length, in place", CBranchNode::GROWTH_IN_PLACE, 0.0f, 1.0f, 0.1f, true},
        {"zero parent speed scale", CBranchNode::GROWTH_PARENT, 10.0f, 0.0f, 0.1f, true},
        {"zero branch rate", CBranchNode::GROWTH_PARENT, 10.0f, 1.0f, 0.0f, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CBranchNode& cNode = Growing(&cParent, 11);
        Set(cNode, CBranchNode::REC_GROWTH_TIMING_STYLE, sCase.m_nStyle);
        for (CSpineVertex& sSample : cNode.m_pGrowth->m_vSamples)
        {
            sSample.m_fLength *= sCase.m_fFullLength / 10.0f;
        }
        CNode::SGrowthProgress sParent;
        sParent.m_bHasData = sCase.m_bParentGrows;
        sParent.m_fEnd = 40.0f;
        sParent.m_fLengthScale = sCase.m_fParentSpeed;
        STimelineData sTimeline = Timeline(250.0f);
        sTimeline.m_fBranchRate = sCase.m_fBranchRate;
        const float fPercent = Percent(cNode, sTimeline, sParent);
        EXPECT_TRUE(std::isfinite(fPercent));
        EXPECT_LE(fPercent, 0.0f);
    }
}

// The cut keeps a sample that the percent hits exactly and drops the later ones; between samples the next
// sample moves onto the percent; past the tip nothing is cut.
TEST_F(BranchGrowth, CutAtThePercent)
{
    CBranchNode& cNode = AddBranch(nullptr);
    struct SCase
    {
        float m_fPercent;
        std::size_t m_nCount;
        float m_fTipZ;
    };
    const SCase aCases[] = {{0.5f, 6, 5.0f}, {0.55f, 7, 5.5f}, {1.0f, 11, 10.0f}, {0.1f, 2, 1.0f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "percent " << sCase.m_fPercent);
        std::vector<CSpineVertex> vSamples = Straight(11);
        const CSpineVertex sHit = vSamples[5];
        cNode.CutSamplesAtPercent(vSamples, sCase.m_fPercent, false, Dravolith::ENGINE);
        ASSERT_EQ(sCase.m_nCount, vSamples.size());
        EXPECT_NEAR(sCase.m_fTipZ, vSamples.back().m_vPosition.z, 1e-5f);
        EXPECT_NEAR(sCase.m_fPercent, vSamples.back().m_fPercent, 1e-6f);
        if (sCase.m_fPercent == 0.5f)
        {
            EXPECT_VEC3_NEAR(vSamples.back().m_vPosition, sHit.m_vPosition, 0.0f);
            EXPECT_EQ(sHit.m_fLength, vSamples.back().m_fLength);
        }
        for (const CSpineVertex& sSample : vSamples)
        {
            EXPECT_EQ(1.0f, sSample.m_fRadius);
        }
    }
}

// "Stretch profile" tapers the cut branch to its tip as the full branch's radius profile tapers; "Reveal
// profile" keeps the full branch's radii. Where the full profile reads 0 the radius stays as it was
// instead of becoming a non-number.
TEST_F(BranchGrowth, StretchedProfileTapersTheCutTip)
{
    struct SCase
    {
        std::string m_strName;
        OrlBezierSpline::EPreset m_ePreset;
        bool m_bStretch;
        float m_fTipRadius;
    };
    const SCase aCases[] = {
        {"reveal, falling profile", OrlBezierSpline::PRESET_LINEAR_DECAY, false, 1.0f},
        {"stretch, falling profile", OrlBezierSpline::PRESET_LINEAR_DECAY, true, 0.0f},
        {"stretch, zero profile", OrlBezierSpline::PRESET_MIN, true, 1.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CGenerator& cGenerator = *m_cTree.AddGenerator(&m_cTemplate);
        CBranchNode& cNode = *m_cTree.AddNode(std::make_unique<CBranchNode>(), &cGenerator, nullptr);
        Defaults(cNode);
        auto* pRadius =
            dynamic_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(CBranchNode::REC_RADIUS_ABSOLUTE));
        ASSERT_NE(nullptr, pRadius);
        pRadius->AllocateProfileSpline()->SelectPreset(sCase.m_ePreset);
        std::vector<CSpineVertex> vSamples = Straight(11);
        cNode.CutSamplesAtPercent(vSamples, 0.5f, sCase.m_bStretch, Dravolith::ENGINE);
        ASSERT_EQ(6u, vSamples.size());
        EXPECT_NEAR(1.0f, vSamples.front().m_fRadius, 1e-4f);
        EXPECT_NEAR(sCase.m_fTipRadius, vSamples.back().m_fRadius, 1e-3f);
        for (const CSpineVertex& sSample : vSamples)
        {
            EXPECT_TRUE(std::isfinite(sSample.m_fRadius));
        }
    }
}

// A child asks for a point on the parent's grown part: past the grown end there is none.
TEST_F(BranchGrowth, StartDataOnlyOnTheGrownPart)
{
    CBranchNode& cParent = AddBranch(nullptr);
    cParent.m_cLod0.m_cGeometry.m_vSamples = Straight(6);
    cParent.m_fLength = 10.0f;
    struct SCase
    {
        float m_fPercent;
        bool m_bAnswer;
        float m_fZ;
    };
    const SCase aCases[] = {
        {0.0f, true, 0.0f}, {0.3f, true, 3.0f}, {0.45f, true, 4.5f}, {0.5f, true, 5.0f}, {0.8f, false, 0.0f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "percent " << sCase.m_fPercent);
        OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
        OrlMatrix3 matFrame(true);
        OrlVec3 vecGrowth(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(sCase.m_bAnswer,
                  cParent.FetchGrowthStartData(sCase.m_fPercent, 0.0f, 0, vecPosition, matFrame, vecGrowth));
        if (sCase.m_bAnswer)
        {
            EXPECT_NEAR(sCase.m_fZ, vecPosition.z, 1e-5f);
        }
    }
    cParent.m_fLength = 0.0f;
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlVec3 vecGrowth;
    EXPECT_FALSE(cParent.FetchGrowthStartData(0.1f, 0.0f, 0, vecPosition, matFrame, vecGrowth));
}

// The progress answer: none without a cache; the grown fraction of the full length, 0 when the full
// branch has no length.
TEST_F(BranchGrowth, ProgressReportsTheGrownFraction)
{
    CBranchNode& cNode = AddBranch(nullptr);
    EXPECT_FALSE(cNode.GetGrowthProgress().m_bHasData);

    CBranchNode& cGrowing = Growing(nullptr, 11);
    cGrowing.m_cLod0.m_cGeometry.m_vSamples = Straight(5);
    CNode::SGrowthProgress sProgress = cGrowing.GetGrowthProgress();
    EXPECT_TRUE(sProgress.m_bHasData);
    EXPECT_FLOAT_EQ(0.4f, sProgress.m_fRadiusScale);
    EXPECT_FLOAT_EQ(4.0f, sProgress.m_fRadiusStart);
    EXPECT_FLOAT_EQ(10.0f, sProgress.m_fEnd);

    for (CSpineVertex& sSample : cGrowing.m_pGrowth->m_vSamples)
    {
        sSample.m_fLength = 0.0f;
    }
    sProgress = cGrowing.GetGrowthProgress();
    EXPECT_EQ(0.0f, sProgress.m_fRadiusScale);
}

// A shell does not grow; a branch without growth data is hidden.
TEST_F(BranchGrowth, ShellsAndBranchesWithoutDataAreHidden)
{
    CBranchNode& cShell = Growing(nullptr, 11);
    Set(cShell, CBranchNode::REC_DECORATOR_ENABLED, true);
    cShell.ComputeForGrowth();
    EXPECT_TRUE(cShell.m_bNotGrown.load());
    EXPECT_EQ(1, Count(33));

    CBranchNode& cPlain = AddBranch(nullptr);
    cPlain.m_cLod0.m_cGeometry.m_vSamples = Straight(4);
    cPlain.ComputeForGrowth();
    EXPECT_TRUE(cPlain.m_bNotGrown.load());
    EXPECT_TRUE(cPlain.m_cLod0.m_cGeometry.m_vSamples.empty());
}

// A growth step of a spine-only branch on a fully grown parent: cut at its percent, moved onto the anchor
// fetched from the parent; before its start it is hidden.
TEST_F(BranchGrowth, GrowthStepCutsAndReattaches)
{
    CBranchNode& cParent = MakeParent(false);
    cParent.m_fLength = 40.0f;
    CBranchNode& cNode = Growing(&cParent, 11);
    Set(cNode, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    Set(cNode, CBranchNode::REC_GROWTH_WOBBLE_AMOUNT, 0.0f);
    cNode.m_pGrowth->m_fAdjustedPosition = 0.5f;
    cNode.m_pGrowth->m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);

    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_fBranchRateGUI = 1.0f;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 150;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_cTree.Model().SetupGrowth();
    const float G = m_cTree.Model().GetTimelineData().m_fGrowthFrame;
    ASSERT_GT(G, 0.0f);

    const float fExpected = Percent(cNode, m_cTree.Model().GetTimelineData());
    cNode.ComputeForGrowth();
    if (fExpected <= 0.0f)
    {
        EXPECT_TRUE(cNode.m_bNotGrown.load());
        return;
    }
    ASSERT_FALSE(cNode.m_bNotGrown.load());
    const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
    ASSERT_GE(vSamples.size(), 2u);
    EXPECT_NEAR(std::min(1.0f, fExpected), vSamples.back().m_fPercent, 1e-5f);
    // The parent is a straight trunk of 40: the anchor at half its length.
    EXPECT_NEAR(20.0f, vSamples.front().m_vPosition.z, 1e-4f);

    // Before the branch's start frame it is hidden.
    Set(cNode, CBranchNode::REC_GROWTH_TIMING_OFFSET, static_cast<int>(G) + 10);
    cNode.ComputeForGrowth();
    EXPECT_TRUE(cNode.m_bNotGrown.load());
}

namespace
{
// A branch that reports a fixed wind level.
class CLevelBranch : public CBranchNode
{
public:
    int GetBranchWindLevel() override { return m_nLevel; }
    int m_nLevel = 1;
};
} // namespace

// The first branch of a wind level on the path from the root sets that level's factor to pct^8 and scales
// the level's wind values by it; a descendant of the same level inherits the factor unchanged.
TEST_F(BranchGrowth, GrowthWindFactorIsSetOncePerLevel)
{
    CBranchNode& cParent = MakeParent(false);
    cParent.m_fLength = 40.0f;
    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 40;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_cTree.Model().SetupGrowth();

    const auto Make = [&](CNode* pParent, int nLevel) -> CLevelBranch&
    {
        CLevelBranch& cNode = *m_cTree.AddNode(std::make_unique<CLevelBranch>(), &m_cGenerator, pParent);
        Defaults(cNode);
        cNode.m_nLevel = nLevel;
        Set(cNode, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
        Set(cNode, CBranchNode::REC_GROWTH_SPEED_NOISE_AMOUNT, 0.0f);
        Set(cNode, CBranchNode::REC_GROWTH_WOBBLE_AMOUNT, 0.0f);
        cNode.m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
        cNode.m_pGrowth->m_vSamples = Straight(11);
        for (CSpineVertex& sSample : cNode.m_pGrowth->m_vSamples)
        {
            for (float& fValue : sSample.m_sWindData.m_afData)
            {
                fValue = 1.0f;
            }
        }
        cNode.m_pGrowth->m_bValidAtFullGrowth = true;
        cNode.m_pGrowth->m_fAdjustedPosition = 0.25f;
        cNode.m_fLength = 10.0f;
        return cNode;
    };
    CLevelBranch& cFirst = Make(&cParent, 2);
    cFirst.ComputeForGrowth();
    ASSERT_FALSE(cFirst.m_bNotGrown.load());
    const float fPct = cFirst.m_pGrowthState->m_fPercent;
    ASSERT_GT(fPct, 0.0f);
    const CNode::SGrowthWind sWind = cFirst.GetGrowthWind();
    EXPECT_FLOAT_EQ(std::pow(fPct, 8.0f), sWind.m_afValues[1]);
    EXPECT_EQ(2.0f, sWind.m_afValues[4]) << "only level 2 is set";
    const CSpineVertex& sSample = cFirst.m_cLod0.m_cGeometry.m_vSamples.front();
    EXPECT_FLOAT_EQ(std::pow(fPct, 8.0f), sSample.m_sWindData.m_afData[5]);
    EXPECT_EQ(0.0f, sSample.m_sWindData.m_afData[2]) << "levels not set on the path scale to 0";
    EXPECT_EQ(1.0f, sSample.m_sWindData.m_afData[3]);

    // A child of the same level keeps its parent's factor.
    cFirst.m_fLength = 10.0f;
    CLevelBranch& cChild = Make(&cFirst, 2);
    cChild.ComputeForGrowth();
    EXPECT_FLOAT_EQ(sWind.m_afValues[1], cChild.GetGrowthWind().m_afValues[1]);
}

// A polygon branch rebuilds LOD 0's skin from its cut samples; a spine-only one keeps no skin.
TEST_F(BranchGrowth, GrowthStepRebuildsTheSkinUnlessSpineOnly)
{
    CBranchNode& cParent = MakeParent(false);
    cParent.m_fLength = 40.0f;
    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 40;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_cTree.Model().SetupGrowth();
    for (const int nSkin :
         {static_cast<int>(CBranchNode::SKIN_POLYGONS), static_cast<int>(CBranchNode::SKIN_SPINE_ONLY)})
    {
        SCOPED_TRACE(testing::Message() << "skin type " << nSkin);
        CBranchNode& cNode = Growing(&cParent, 11);
        Set(cNode, CBranchNode::REC_SKIN_TYPE, nSkin);
        cNode.m_pGrowth->m_fAdjustedPosition = 0.25f;
        cNode.m_bValidPosition.store(true);
        cNode.ComputeForGrowth();
        ASSERT_FALSE(cNode.m_bNotGrown.load());
        const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
        ASSERT_GE(vSamples.size(), 2u);
        EXPECT_LT(vSamples.size(), 11u) << "cut before the tip";
        const unsigned int uiVertices = cNode.m_cLod0.m_cGeometry.m_cSkin.GetNumVertices();
        if (nSkin == CBranchNode::SKIN_SPINE_ONLY)
        {
            EXPECT_EQ(0u, uiVertices);
        }
        else
        {
            EXPECT_GT(uiVertices, 0u);
        }
        EXPECT_FALSE(cNode.m_bGrowing);
    }
}

// A model's growth pass gives bit-identical grown samples on one and on sixteen threads.
TEST(BranchGrowthModel, GrownSamplesAreBitIdenticalOnOneAndSixteenThreads)
{
    dvtest::SysApp().Clear();
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 3);
    CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 30);
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 90;
    cModel.SetTimelineData(sTimeline);
    cModel.SetupGrowth();
    const auto Grown = [&]()
    {
        std::vector<std::vector<CSpineVertex>> vGrown;
        for (CGenerator* pGenerator : {pTrunks, pBranches})
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                vGrown.push_back(static_cast<CBranchNode*>(pNode)->m_cLod0.m_cGeometry.m_vSamples);
            }
        }
        return vGrown;
    };
    cModel.SetComputeThreadCount(1);
    ASSERT_TRUE(cTree.Compute());
    ASSERT_TRUE(cModel.ComputeGrowth());
    const std::vector<std::vector<CSpineVertex>> vOne = Grown();
    ASSERT_EQ(93u, vOne.size());
    std::size_t nSamples = 0;
    for (const std::vector<CSpineVertex>& vSamples : vOne)
    {
        nSamples += vSamples.size();
    }
    EXPECT_GT(nSamples, 0u);

    cModel.SetComputeThreadCount(16);
    ASSERT_TRUE(cTree.Compute());
    ASSERT_TRUE(cModel.ComputeGrowth());
    const std::vector<std::vector<CSpineVertex>> vSixteen = Grown();
    ASSERT_EQ(vOne.size(), vSixteen.size());
    for (std::size_t n = 0; n < vOne.size(); ++n)
    {
        ASSERT_EQ(vOne[n].size(), vSixteen[n].size()) << n;
        for (std::size_t i = 0; i < vOne[n].size(); ++i)
        {
            EXPECT_EQ(0, std::memcmp(&vOne[n][i].m_vPosition, &vSixteen[n][i].m_vPosition, sizeof(OrlVec3)));
            EXPECT_EQ(0, std::memcmp(&vOne[n][i].m_vGrowth, &vSixteen[n][i].m_vGrowth, sizeof(OrlVec3)));
            EXPECT_EQ(0, std::memcmp(vOne[n][i].m_mFrame.Data(), vSixteen[n][i].m_mFrame.Data(),
                                     9 * sizeof(float)));
        }
    }
}

// A full compute gives the same branches whatever growth sessions ran before it: a growth frame computed
// again after a full compute, or after growth was switched off and on again, has the skins of the first
// session, and the fully grown skins with growth off are those of a model that never grew. The children
// take their radii from the trunk's, so a trunk that kept a grown state would show in theirs. The same
// model then runs the sessions again on sixteen threads, which must give the one-thread skins.
TEST(BranchGrowthModel, AGrowthFrameDoesNotDependOnTheSessionsBeforeIt)
{
    dvtest::SysApp().Clear();
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 1);
    CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 6);
    const auto Skins = [&]()
    {
        std::vector<unsigned char> vBytes;
        for (CGenerator* pGenerator : {pTrunks, pBranches})
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                dvtest::AppendSkinBytes(&static_cast<CBranchNode*>(pNode)->m_cLod0.m_cGeometry.m_cSkin,
                                        vBytes);
            }
        }
        return vBytes;
    };
    const auto FullCompute = [&]()
    {
        for (CGenerator* pGenerator : {pTrunks, pBranches})
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
        }
        return cTree.Compute();
    };
    const auto SetGrowth = [&](bool bGrowth)
    {
        STimelineData sTimeline = cModel.GetTimelineData();
        sTimeline.m_bGrowth = bGrowth;
        sTimeline.m_uiEndFrame = 300;
        sTimeline.m_uiCurrentFrame = 150;
        cModel.SetTimelineData(sTimeline);
        cModel.SetupGrowth();
    };

    cModel.SetComputeThreadCount(1);
    ASSERT_TRUE(FullCompute());
    ASSERT_EQ(1u, pTrunks->GetNodes().size());
    ASSERT_EQ(6u, pBranches->GetNodes().size());
    const std::vector<unsigned char> vNeverGrown = Skins();
    SetGrowth(true);
    ASSERT_TRUE(FullCompute());
    ASSERT_TRUE(cModel.ComputeGrowth());
    const std::vector<unsigned char> vFirst = Skins();
    ASSERT_FALSE(vNeverGrown == vFirst) << "the frame shows no growth";

    struct SCase
    {
        const char* m_szName;
        int m_nThreads;
    };
    const SCase aCases[] = {{"one thread", 1}, {"sixteen threads", 16}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        SetGrowth(true);
        ASSERT_TRUE(FullCompute());
        ASSERT_TRUE(cModel.ComputeGrowth());
        EXPECT_TRUE(vFirst == Skins()) << "computed again after a full compute";

        SetGrowth(false);
        ASSERT_TRUE(FullCompute());
        EXPECT_TRUE(vNeverGrown == Skins()) << "fully grown after growth was switched off";

        SetGrowth(true);
        ASSERT_TRUE(FullCompute());
        ASSERT_TRUE(cModel.ComputeGrowth());
        EXPECT_TRUE(vFirst == Skins()) << "computed again in a second growth session";
    }
}

// "Growth:Smoothing" 1 keeps the grown branch in its fully grown direction; 0 turns it fully with its
// parent's frame at the anchor.
TEST_F(BranchGrowth, SmoothingDecidesHowFarTheBranchFollowsItsParent)
{
    CBranchNode& cParent = MakeParent(false);
    cParent.m_fLength = 40.0f;
    OrlMatrix3 matTilt(true);
    matTilt.Rotate(OrlVec3::kUnitX, 30.0f);
    for (CSpineVertex& sSample : cParent.m_cLod0.m_cGeometry.m_vSamples)
    {
        sSample.m_mFrame = matTilt;
    }
    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 60;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_cTree.Model().SetupGrowth();
    struct SCase
    {
        float m_fSmoothing;
        float m_fTurn;
    };
    const SCase aCases[] = {{1.0f, 0.0f}, {0.0f, 30.0f}, {0.5f, 15.0f}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "smoothing " << sCase.m_fSmoothing);
        CBranchNode& cNode = Growing(&cParent, 11);
        Set(cNode, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
        Set(cNode, CBranchNode::REC_GROWTH_WOBBLE_AMOUNT, 0.0f);
        Set(cNode, CBranchNode::REC_GROWTH_SMOOTHING, sCase.m_fSmoothing);
        cNode.m_pGrowth->m_fAdjustedPosition = 0.5f;
        cNode.ComputeForGrowth();
        ASSERT_FALSE(cNode.m_bNotGrown.load());
        const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
        ASSERT_GE(vSamples.size(), 2u);
        const OrlVec3 vecAlong = vSamples.back().m_vPosition - vSamples.front().m_vPosition;
        EXPECT_NEAR(sCase.m_fTurn, vecAlong.AngleTo(OrlVec3::kUnitZ), 1e-2f);
        EXPECT_NEAR(sCase.m_fTurn, vSamples.back().m_mFrame.Column(2).AngleTo(OrlVec3::kUnitZ), 1e-2f);
    }
}

// "In place" starts when the parent has grown past the anchor plus the branch's radius: at that very frame
// the branch has not started, a few frames later it has.
TEST_F(BranchGrowth, InPlaceStartsOnceTheParentPassesTheAnchor)
{
    CBranchNode& cParent = Growing(nullptr, 41);
    CBranchNode& cNode = Growing(&cParent, 11);
    Set(cNode, CBranchNode::REC_GROWTH_TIMING_STYLE, static_cast<int>(CBranchNode::GROWTH_IN_PLACE));
    cNode.m_pGrowth->m_fAdjustedPosition = 0.5f;
    cNode.m_fRadius = 0.5f;
    CNode::SGrowthProgress sParent;
    sParent.m_bHasData = true;
    sParent.m_fEnd = 40.0f;
    const int nStart = cParent.GetFrameForLength(0.5f + 20.0f);
    ASSERT_GT(nStart, 0);
    ASSERT_LT(nStart, 100000);
    const float fStart = static_cast<float>(nStart);
    EXPECT_LE(Percent(cNode, Timeline(fStart), sParent), 0.0f);
    EXPECT_LE(Percent(cNode, Timeline(fStart - 5.0f), sParent), 0.0f);
    const float fLater = Percent(cNode, Timeline(fStart + 50.0f), sParent);
    EXPECT_GT(fLater, 0.0f);
    EXPECT_FLOAT_EQ(fStart, cNode.m_pGrowth->m_fGrowthStartFrame);
}

// A polygon extension grows on from its parent's last sample, turned from the parent's end frame of the
// full compute to its current one.
TEST_F(BranchGrowth, ExtensionsGrowOnFromTheParentsEnd)
{
    CBranchNode& cParent = MakeParent(false);
    cParent.m_fLength = 40.0f;
    OrlMatrix3 matTilt(true);
    matTilt.Rotate(OrlVec3::kUnitY, 20.0f);
    cParent.m_cLod0.m_cGeometry.m_vSamples.back().m_mFrame = matTilt;
    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = 60;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_cTree.Model().SetupGrowth();

    CBranchNode& cNode = Growing(&cParent, 11);
    Set(cNode, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    Set(cNode, CBranchNode::REC_GROWTH_WOBBLE_AMOUNT, 0.0f);
    cNode.m_bExtension.store(true);
    cNode.m_nExtensionSpotIndex = -1;
    cNode.ComputeForGrowth();
    ASSERT_FALSE(cNode.m_bNotGrown.load());
    EXPECT_FLOAT_EQ(0.99f, cNode.m_pGrowth->m_fAdjustedPosition);
    const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
    ASSERT_GE(vSamples.size(), 2u);
    EXPECT_VEC3_NEAR(vSamples.front().m_vPosition, OrlVec3(0.0f, 0.0f, 40.0f), 1e-5f);
    const OrlVec3 vecAlong = vSamples.back().m_vPosition - vSamples.front().m_vPosition;
    EXPECT_NEAR(20.0f, vecAlong.AngleTo(OrlVec3::kUnitZ), 1e-2f);
    EXPECT_NEAR(1.0f, cNode.GetGrowthProgress().m_fScale, 1e-6f);
}

// The children's start frames read the speed curve's crossings the branch's own growth step sampled; the
// answers equal those of a branch that walks the curve, also on a curve that rises and falls, and once the
// curve changes after the sampling the branch walks the changed curve.
TEST_F(BranchGrowth, SampledSpeedCrossingsAnswerAsTheWalk)
{
    CBranchNode& cSampled = Growing(nullptr, 41);
    CBranchNode& cWalking = Growing(nullptr, 41);
    ASSERT_NE(cSampled.GetGenerator(), nullptr);
    OrlBezierSpline* pCurve =
        cSampled.GetGenerator()->GetProfileCurveForDerivedProperty(CBranchNode::REC_GROWTH_SPEED_SCALE);
    ASSERT_NE(pCurve, nullptr);
    ASSERT_EQ(pCurve, cWalking.GetGenerator()->GetProfileCurveForDerivedProperty(
                          CBranchNode::REC_GROWTH_SPEED_SCALE));
    const auto ExpectSameFrames = [&]()
    {
        for (int i = -2; i <= 44; ++i)
        {
            const float fLength = static_cast<float>(i) * 0.97f;
            SCOPED_TRACE(testing::Message() << "length " << fLength);
            EXPECT_EQ(cWalking.GetFrameForLength(fLength), cSampled.GetFrameForLength(fLength));
        }
    };
    pCurve->SelectPreset(OrlBezierSpline::PRESET_BELL);
    ASSERT_GT(cWalking.GetFrameForLength(20.0f), 0);
    cSampled.SampleSpeedCrossings();
    ASSERT_TRUE(cSampled.m_pGrowth->m_cSpeedCrossings.IsFor(*pCurve, nullptr));
    ExpectSameFrames();

    pCurve->SelectPreset(OrlBezierSpline::PRESET_S_CURVE);
    EXPECT_FALSE(cSampled.m_pGrowth->m_cSpeedCrossings.IsFor(*pCurve, nullptr));
    ExpectSameFrames();
    cSampled.SampleSpeedCrossings();
    ExpectSameFrames();
}
