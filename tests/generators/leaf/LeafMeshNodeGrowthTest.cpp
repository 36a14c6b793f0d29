// A leaf's growth along the timeline (its growth percent by timing style, the growth step on a growing
// parent, the answers to its own children, the wizard) and its season clock.
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/TRecordKind.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkinVertex.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using L = CLeafMeshNode;

// A parent whose growth the test sets: its progress record, its frame for a length (none: -1) and
// whether it gives growth start data.
class CGrowingParent : public dvtest::CTestNode
{
public:
    float GetSize() override { return m_fSize; }
    SGrowthProgress GetGrowthProgress() override { return m_sProgress; }
    int GetFrameForLength(float fLength) override
    {
        m_fAskedLength = fLength;
        return m_nFrame;
    }
    bool FetchGrowthStartData(float fPercent, float /*fAngle*/, int /*nAnchorIndex*/, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override
    {
        m_fAskedPercent = fPercent;
        vecPosition = OrlVec3(0.0f, 0.0f, 10.0f * fPercent);
        matOrientation = OrlMatrix3(true);
        vecGrowth = OrlVec3(0.0f, 0.0f, 1.0f);
        return m_bGivesStart;
    }

    float m_fSize = 2.0f;
    SGrowthProgress m_sProgress;
    int m_nFrame = -1;
    bool m_bGivesStart = true;
    float m_fAskedLength = -1.0f;
    float m_fAskedPercent = -1.0f;
};

STimelineData Timeline(float fGrowthTime)
{
    STimelineData sTimeline;
    sTimeline.m_bGrowth = true;
    sTimeline.m_fBranchRate = 0.1f;
    sTimeline.m_fLeafRate = 0.01f;
    sTimeline.m_fGrowthFrame = fGrowthTime;
    return sTimeline;
}

CNode::SGrowthProgress Progress(float fFraction, float fFull, float fSpeed, float fStart)
{
    CNode::SGrowthProgress sProgress;
    sProgress.m_bHasData = true;
    sProgress.m_fRadiusScale = fFraction;
    sProgress.m_fEnd = fFull;
    sProgress.m_fLengthScale = fSpeed;
    sProgress.m_fStart = fStart;
    sProgress.m_fProgress = 0.5f;
    return sProgress;
}

class LeafMeshGrowth : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    // A leaf of full size 1 half way along the parent, with its growth record, no speed noise and the
    // linear speed profile (x itself).
    CLeafMeshNode& Growing()
    {
        CLeafMeshNode& cLeaf = AddNode(m_pParent);
        Set(cLeaf, L::REC_GROWTH_SPEED_AMOUNT, 0.0f);
        Set(cLeaf, L::REC_GROWTH_WOBBLE_AMOUNT, 0.0f);
        cLeaf.m_pGrowth = std::make_unique<L::SGrowthRecord>();
        cLeaf.m_pGrowth->m_fFullSize = 1.0f;
        cLeaf.m_pGrowth->m_fPercent = 0.5f;
        cLeaf.m_pGrowth->m_bActive = true;
        cLeaf.m_fLeafSize = 1.0f;
        return cLeaf;
    }

    static float Percent(CLeafMeshNode& cLeaf, const STimelineData& sTimeline,
                         const CNode::SGrowthProgress& sParent, bool* pInPlace = nullptr,
                         bool* pParentTiming = nullptr)
    {
        bool bInPlace = false;
        bool bParentTiming = false;
        const float f = cLeaf.ComputeGrowthPercent(sTimeline, sParent, bInPlace, bParentTiming);
        if (pInPlace != nullptr)
        {
            *pInPlace = bInPlace;
        }
        if (pParentTiming != nullptr)
        {
            *pParentTiming = bParentTiming;
        }
        return f;
    }

    void SetTimeline(const STimelineData& sTimeline) { m_cTree.Model().SetTimelineData(sTimeline); }

    // Builds the leaf's level 0 as a growth step does (bGrowing) or as the skin pass does.
    static void BuildLevel0(CLeafMeshNode& cLeaf, bool bGrowing)
    {
        cLeaf.m_bGrowing = bGrowing;
        cLeaf.ComputeLeafMesh(-3, cLeaf.m_sLod0, 0.0f, OrlMatrix3(true), 0.0f, OrlVec3(0.0f, 0.0f, 1.0f),
                              OrlVec3(0.0f, 0.0f, 0.0f));
        cLeaf.m_bGrowing = false;
    }

    // A growth step takes what the leaf keeps (spoilt by fnSpoil, the skin fnSkin reads changes), and the
    // skin pass works it out anew whatever is kept (the next growth step gives the skin worked out first).
    template <class TSpoil, class TSkin>
    static void ExpectGrowthTakesAndTheSkinPassWorksOut(CLeafMeshNode& cLeaf, TSpoil&& fnSpoil,
                                                        TSkin&& fnSkin)
    {
        BuildLevel0(cLeaf, true);
        const std::vector<float> vWorkedOut = fnSkin();
        fnSpoil();
        BuildLevel0(cLeaf, true);
        EXPECT_NE(vWorkedOut, fnSkin());
        fnSpoil();
        BuildLevel0(cLeaf, false);
        BuildLevel0(cLeaf, true);
        EXPECT_EQ(vWorkedOut, fnSkin());
    }

    CGrowingParent* m_pParent = &AddNodeOfKind(std::make_unique<CGrowingParent>());
};
} // namespace

// Timing by style: without a growing parent the leaf starts at its offset and runs at speed × leaf rate
// over its size; "In place" starts where the parent reaches the leaf; "Parent" after the parent's share;
// "Parent's start and end" follows the parent's fraction exactly.
TEST_F(LeafMeshGrowth, TheGrowthPercentByTimingStyle)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_OFFSET, 10);
    // No parent progress: start 10, S × rate × (T - 10) / 1 = 0.01 × 40 = 0.4.
    EXPECT_NEAR(0.4f, Percent(cLeaf, Timeline(50.0f), CNode::SGrowthProgress()), 1e-5f);
    EXPECT_FLOAT_EQ(10.0f, cLeaf.m_pGrowth->m_fStartFrame);
    EXPECT_LE(Percent(cLeaf, Timeline(10.0f), CNode::SGrowthProgress()), 0.0f);

    // In place: the parent reaches half its full length 8 at frame 20, then the offset.
    m_pParent->m_nFrame = 20;
    bool bInPlace = false;
    EXPECT_NEAR(0.2f, Percent(cLeaf, Timeline(50.0f), Progress(1.0f, 8.0f, 1.0f, 0.0f), &bInPlace), 1e-5f);
    EXPECT_TRUE(bInPlace);
    EXPECT_FLOAT_EQ(4.0f, m_pParent->m_fAskedLength);
    EXPECT_FLOAT_EQ(30.0f, cLeaf.m_pGrowth->m_fStartFrame);

    // In place on a parent without a frame mapping and offset 0: never starts.
    Set(cLeaf, L::REC_GROWTH_OFFSET, 0);
    m_pParent->m_nFrame = -1;
    EXPECT_LE(Percent(cLeaf, Timeline(1000.0f), Progress(1.0f, 8.0f, 1.0f, 0.0f)), 0.0f);

    // Parent: start % 1 × 8 / (1 × 0.1) + parent start 5 = 85.
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 1);
    bool bParentTiming = false;
    EXPECT_NEAR(0.15f,
                Percent(cLeaf, Timeline(100.0f), Progress(1.0f, 8.0f, 1.0f, 5.0f), nullptr, &bParentTiming),
                1e-5f);
    EXPECT_TRUE(bParentTiming);
    EXPECT_FLOAT_EQ(85.0f, cLeaf.m_pGrowth->m_fStartFrame);
    // A parent that does not grow (speed scale 0) never lets the leaf start.
    EXPECT_LE(Percent(cLeaf, Timeline(1e6f), Progress(1.0f, 8.0f, 0.0f, 5.0f)), 0.0f);

    // Parent's start and end: the parent's fraction, start frame and passed-on value × size share.
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    EXPECT_FLOAT_EQ(0.35f, Percent(cLeaf, Timeline(3.0f), Progress(0.35f, 8.0f, 1.0f, 7.0f)));
    EXPECT_TRUE(cLeaf.m_pGrowth->m_bSynchronised);
    EXPECT_FLOAT_EQ(7.0f, cLeaf.m_pGrowth->m_fStartFrame);
    EXPECT_FLOAT_EQ(0.5f * 1.0f / 2.0f, cLeaf.m_pGrowth->m_fPassedOn);

    // A full size of 0 gives 0.
    cLeaf.m_pGrowth->m_fFullSize = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, Percent(cLeaf, Timeline(50.0f), CNode::SGrowthProgress()));
    EXPECT_FALSE(cLeaf.m_pGrowth->m_bSynchronised);
}

// The speed noise adds up to its amount times the percent and the result stays inside 0..1; the curl
// and fold of the growth follow the noised percent.
TEST_F(LeafMeshGrowth, SpeedNoiseStaysInsideTheRangeAndCurlFollows)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_GROWTH_CURL, 2.0f);
    for (float fFraction : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
    {
        Set(cLeaf, L::REC_GROWTH_SPEED_AMOUNT, 0.0f);
        const float fPlain = Percent(cLeaf, Timeline(0.0f), Progress(fFraction, 1.0f, 1.0f, 0.0f));
        EXPECT_FLOAT_EQ(fFraction, fPlain);
        Set(cLeaf, L::REC_GROWTH_SPEED_AMOUNT, 3.0f);
        const float fNoised = Percent(cLeaf, Timeline(0.0f), Progress(fFraction, 1.0f, 1.0f, 0.0f));
        EXPECT_GE(fNoised, 0.0f);
        EXPECT_LE(fNoised, 1.0f);
        EXPECT_TRUE(std::isfinite(cLeaf.m_pGrowth->m_fCurl));
        EXPECT_NEAR(2.0f * cLeaf.RecordProfile(L::REC_GROWTH_CURL, fNoised), cLeaf.m_pGrowth->m_fCurl, 1e-6f);
    }
}

// A leaf keeps the speed noise it last sampled and samples again at another seed, frequency or point (the
// node's start position, the percent along its start direction): the percent is bit for bit the one a
// leaf without kept noise works out.
TEST_F(LeafMeshGrowth, KeptSpeedNoiseFollowsItsInputs)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_GROWTH_SPEED_AMOUNT, 0.5f);
    const auto At = [&](float fFraction)
    { return Percent(cLeaf, Timeline(0.0f), Progress(fFraction, 1.0f, 1.0f, 0.0f)); };
    const auto Unkept = [&](float fFraction)
    {
        cLeaf.m_pGrowth->m_sSpeedNoise = L::SGrowthRecord::SSpeedNoise();
        return At(fFraction);
    };
    float fBefore = At(0.5f);
    EXPECT_EQ(fBefore, At(0.5f)) << "kept for the same inputs";

    struct SCase
    {
        const char* m_szWhat;
        int m_nSeed;
        float m_fFrequency;
        float m_fOffset;
        float m_fFraction;
    };
    for (const SCase& sCase :
         {SCase{"seed", 3, 1.0f, 0.0f, 0.5f}, SCase{"frequency", 3, 2.5f, 0.0f, 0.5f},
          SCase{"start position", 3, 2.5f, 0.37f, 0.5f}, SCase{"percent", 3, 2.5f, 0.37f, 0.6f}})
    {
        Set(cLeaf, L::REC_GROWTH_SEED, sCase.m_nSeed);
        Set(cLeaf, L::REC_GROWTH_SPEED_FREQUENCY, sCase.m_fFrequency);
        cLeaf.m_pGrowth->m_vecNoiseOffset = OrlVec3(sCase.m_fOffset, 0.0f, 0.0f);
        const float fKept = At(sCase.m_fFraction);
        EXPECT_NE(fBefore, fKept) << sCase.m_szWhat;
        EXPECT_EQ(Unkept(sCase.m_fFraction), fKept) << sCase.m_szWhat;
        fBefore = fKept;
    }
}

// The growth step: hidden without an active record, before the start, on a hidden parent or when the
// parent gives no start data; else placed on the parent at the percent and sized by the size profile.
TEST_F(LeafMeshGrowth, TheGrowthStepHidesOrPlacesAndSizesTheLeaf)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    m_pParent->m_sProgress = Progress(1.0f, 8.0f, 1.0f, 0.0f);
    SetTimeline(Timeline(10.0f));

    cLeaf.ComputeForGrowth();
    EXPECT_FALSE(cLeaf.m_bNotGrown.load());
    // Synchronised timing places the leaf at its percent times the parent's fraction.
    EXPECT_FLOAT_EQ(0.5f, m_pParent->m_fAskedPercent);
    EXPECT_NEAR(5.0f, cLeaf.m_vecLeafPosition.z, 1e-5f);
    EXPECT_NEAR(cLeaf.RecordProfile(L::REC_GROWTH_SIZE, 1.0f), cLeaf.m_fLeafSize, 1e-6f);
    EXPECT_FALSE(cLeaf.m_bGrowing);

    struct SCase
    {
        const char* m_szWhat;
        float m_fFraction;
        bool m_bParentHidden;
        bool m_bGivesStart;
        bool m_bActive;
        bool m_bEliminated;
    };
    for (const SCase& sCase : {SCase{"not started", 0.0f, false, true, true, false},
                               SCase{"hidden parent", 1.0f, true, true, true, false},
                               SCase{"no start data", 1.0f, false, false, true, false},
                               SCase{"inactive", 1.0f, false, true, false, false},
                               SCase{"eliminated by collision", 1.0f, false, true, true, true}})
    {
        m_pParent->m_sProgress.m_fRadiusScale = sCase.m_fFraction;
        m_pParent->m_bNotGrown.store(sCase.m_bParentHidden);
        m_pParent->m_bGivesStart = sCase.m_bGivesStart;
        cLeaf.m_pGrowth->m_bActive = sCase.m_bActive;
        cLeaf.m_bEliminatedDuringCollision.store(sCase.m_bEliminated);
        cLeaf.m_sLod0.m_cFrontSkin.SetNumVertices(3);
        cLeaf.ComputeForGrowth();
        EXPECT_TRUE(cLeaf.m_bNotGrown.load()) << sCase.m_szWhat;
        EXPECT_EQ(0u, cLeaf.m_sLod0.m_cFrontSkin.GetNumVertices()) << sCase.m_szWhat;
    }

    // A full size of 0 keeps the leaf hidden.
    m_pParent->m_sProgress.m_fRadiusScale = 1.0f;
    m_pParent->m_bNotGrown.store(false);
    m_pParent->m_bGivesStart = true;
    cLeaf.m_pGrowth->m_bActive = true;
    cLeaf.m_bEliminatedDuringCollision.store(false);
    cLeaf.m_pGrowth->m_fFullSize = 0.0f;
    cLeaf.ComputeForGrowth();
    EXPECT_TRUE(cLeaf.m_bNotGrown.load());

    // Without a growth record at all.
    cLeaf.m_pGrowth.reset();
    cLeaf.ComputeForGrowth();
    EXPECT_TRUE(cLeaf.m_bNotGrown.load());
    EXPECT_FALSE(cLeaf.GetGrowthProgress().m_bHasData);
}

// A hidden leaf's level 0 is left as Clear leaves it, whichever part of it a build left behind: the
// counts and buffer range of both skins, the mesh level and the dead mark.
TEST_F(LeafMeshGrowth, AHiddenLeafClearsEveryPartOfItsLevel)
{
    CLeafMeshNode& cLeaf = Growing();
    cLeaf.m_pGrowth->m_bActive = false;
    struct SCase
    {
        const char* m_szWhat;
        void (*m_pDirty)(L::SLod&);
    };
    for (const SCase& sCase :
         {SCase{"front vertices", [](L::SLod& s) { s.m_cFrontSkin.SetNumVertices(3); }},
          SCase{"front corners", [](L::SLod& s) { s.m_cFrontSkin.SetNumIndices(3); }},
          SCase{"front quads", [](L::SLod& s) { s.m_cFrontSkin.SetNumQuadIndices(4); }},
          SCase{"front buffer range", [](L::SLod& s) { s.m_cFrontSkin.SetBufferRange(0, 0, 0, 5); }},
          SCase{"back vertices", [](L::SLod& s) { s.m_cBackSkin.SetNumVertices(3); }},
          SCase{"back buffer range", [](L::SLod& s) { s.m_cBackSkin.SetBufferRange(2, 0, 0, 0); }},
          SCase{"mesh level", [](L::SLod& s) { s.m_nMeshLod = 1; }},
          SCase{"dead", [](L::SLod& s) { s.m_bDead = true; }}})
    {
        sCase.m_pDirty(cLeaf.m_sLod0);
        cLeaf.ComputeForGrowth();
        ASSERT_TRUE(cLeaf.m_bNotGrown.load()) << sCase.m_szWhat;
        for (const CSkin* pSkin : {&cLeaf.m_sLod0.m_cFrontSkin, &cLeaf.m_sLod0.m_cBackSkin})
        {
            EXPECT_EQ(0u, pSkin->GetNumVertices()) << sCase.m_szWhat;
            EXPECT_EQ(0u, pSkin->GetNumIndices()) << sCase.m_szWhat;
            EXPECT_EQ(0u, pSkin->GetNumQuadIndices()) << sCase.m_szWhat;
            EXPECT_EQ(0u, pSkin->GetBufferFirstIndex() + pSkin->GetBufferEndIndex() +
                              pSkin->GetBufferFirstVertex() + pSkin->GetBufferEndVertex())
                << sCase.m_szWhat;
        }
        EXPECT_EQ(0, cLeaf.m_sLod0.m_nMeshLod) << sCase.m_szWhat;
        EXPECT_FALSE(cLeaf.m_sLod0.m_bDead) << sCase.m_szWhat;
    }
}

// A wobble on a timeline whose end frame is the leaf's start frame has no span: the leaf is not turned
// by a division by zero.
TEST_F(LeafMeshGrowth, AWobbleWithoutASpanLeavesTheFrameFinite)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_GROWTH_WOBBLE_AMOUNT, 1.0f);
    m_pParent->m_sProgress = Progress(1.0f, 8.0f, 1.0f, 300.0f);
    STimelineData sTimeline = Timeline(400.0f);
    sTimeline.m_uiEndFrame = 300;
    SetTimeline(sTimeline);
    cLeaf.ComputeForGrowth();
    ASSERT_FALSE(cLeaf.m_bNotGrown.load());
    for (unsigned int i = 0; i < cLeaf.m_sLod0.m_cFrontSkin.GetNumVertices(); ++i)
    {
        const OrlVec3& vecPosition = cLeaf.m_sLod0.m_cFrontSkin.GetVertices()[i].m_vecPosition;
        EXPECT_TRUE(std::isfinite(vecPosition.x) && std::isfinite(vecPosition.y) &&
                    std::isfinite(vecPosition.z));
    }
}

// A growing leaf keeps its vertex noise from one growth step to the next and works it out again when an
// input of it changes (the seed, the noise scale, the cross turn) or the skin pass builds the leaf: the
// skin is bit for bit the one a leaf without kept noise builds.
TEST_F(LeafMeshGrowth, KeptVertexNoiseFollowsItsInputs)
{
    CLeafMeshNode& cLeaf = Growing();
    cLeaf.m_nMeshId = -3;
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_VERTEX_AMOUNT, 0.3f);
    m_pParent->m_sProgress = Progress(1.0f, 8.0f, 1.0f, 0.0f);
    SetTimeline(Timeline(10.0f));
    const auto Positions = [&]()
    {
        std::vector<float> vPositions;
        const CSkin& cSkin = cLeaf.m_sLod0.m_cFrontSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const OrlVec3& vecPosition = cSkin.GetVertices()[i].m_vecPosition;
            vPositions.insert(vPositions.end(), {vecPosition.x, vecPosition.y, vecPosition.z});
        }
        return vPositions;
    };
    const auto Unkept = [&]()
    {
        cLeaf.m_pGrowth->m_sVertexNoise = L::SKeptNoise();
        cLeaf.ComputeForGrowth();
        return Positions();
    };
    cLeaf.ComputeForGrowth();
    ASSERT_FALSE(cLeaf.m_bNotGrown.load());
    std::vector<float> vBefore = Positions();
    ASSERT_FALSE(vBefore.empty());
    cLeaf.ComputeForGrowth();
    EXPECT_EQ(vBefore, Positions()) << "kept for the same inputs";

    struct SCase
    {
        const char* m_szWhat;
        int m_nSeed;
        float m_fScale;
        bool m_bCross;
    };
    for (const SCase& sCase : {SCase{"seed", 7, 0.25f, false}, SCase{"scale", 7, 3.0f, false},
                               SCase{"cross", 7, 3.0f, true}, SCase{"seed again", 8, 3.0f, true}})
    {
        Set(cLeaf, L::REC_VERTEX_SEED, sCase.m_nSeed);
        Set(cLeaf, L::REC_VERTEX_NOISE, sCase.m_fScale);
        Set(cLeaf, L::REC_CROSS, sCase.m_bCross);
        cLeaf.ComputeForGrowth();
        const std::vector<float> vKept = Positions();
        EXPECT_NE(vBefore, vKept) << sCase.m_szWhat;
        EXPECT_EQ(Unkept(), vKept) << sCase.m_szWhat;
        vBefore = vKept;
    }

    // The skin pass works the noise out whatever is kept.
    cLeaf.m_pGrowth->m_sVertexNoise.m_vValues.assign(cLeaf.m_pGrowth->m_sVertexNoise.m_vValues.size(), 0.5f);
    cLeaf.m_bGrowing = true;
    cLeaf.ComputeLeafMesh(-3, cLeaf.m_sLod0, 0.0f, OrlMatrix3(true), 0.0f, OrlVec3(0.0f, 0.0f, 1.0f),
                          OrlVec3(0.0f, 0.0f, 0.0f));
    const std::vector<float> vTaken = Positions();
    cLeaf.m_pGrowth->m_sVertexNoise.m_vValues.assign(cLeaf.m_pGrowth->m_sVertexNoise.m_vValues.size(), 0.5f);
    cLeaf.m_bGrowing = false;
    cLeaf.ComputeLeafMesh(-3, cLeaf.m_sLod0, 0.0f, OrlMatrix3(true), 0.0f, OrlVec3(0.0f, 0.0f, 1.0f),
                          OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NE(vTaken, Positions());
    cLeaf.m_bGrowing = true;
    const std::vector<float> vWorkedOut = Positions();
    cLeaf.ComputeLeafMesh(-3, cLeaf.m_sLod0, 0.0f, OrlMatrix3(true), 0.0f, OrlVec3(0.0f, 0.0f, 1.0f),
                          OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vWorkedOut, Positions());
    cLeaf.m_bGrowing = false;
}

// The progress handed to children: the full size as the length, grown fraction 1 unless the full size
// is 0, the speed scale, the start frame and the passed-on value.
// A growing leaf keeps the profiles of each vertex alone (the vertex amount's, the wind weight's and the
// wind cross profile's) from one growth step to the next and works them out again when a curve of one of
// them changes, or the skin pass builds the leaf: the skin is bit for bit the one a leaf without kept
// profiles builds.
TEST_F(LeafMeshGrowth, KeptVertexProfilesFollowTheirCurves)
{
    CLeafMeshNode& cLeaf = Growing();
    cLeaf.m_nMeshId = -3;
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_VERTEX_AMOUNT, 0.3f);
    m_pParent->m_sProgress = Progress(1.0f, 8.0f, 1.0f, 0.0f);
    SetTimeline(Timeline(10.0f));
    const L::SWindRecords sRecords = L::WindRecords(cLeaf.GetModel()->m_cWindStateMgr.GetMode());
    ASSERT_GE(sRecords.m_nWeight, 0);
    ASSERT_GE(sRecords.m_nCross, 0);
    OrlBezierSpline* const apCurves[3] = {
        dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, L::REC_VERTEX_AMOUNT),
        dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, sRecords.m_nWeight),
        dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, sRecords.m_nCross)};
    for (const OrlBezierSpline* pCurve : apCurves)
    {
        ASSERT_NE(pCurve, nullptr);
    }
    // The positions carry the vertex amount, the wind extra x the weight and the cross.
    const auto Skin = [&]()
    {
        std::vector<float> vValues;
        const CSkin& cSkin = cLeaf.m_sLod0.m_cFrontSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const CSkinVertex& sVertex = cSkin.GetVertices()[i];
            vValues.insert(vValues.end(), {sVertex.m_vecPosition.x, sVertex.m_vecPosition.y,
                                           sVertex.m_vecPosition.z, sVertex.m_fWindExtraX});
        }
        return vValues;
    };
    const auto Unkept = [&]()
    {
        cLeaf.m_pGrowth->m_sVertexProfiles = L::SKeptProfiles();
        cLeaf.ComputeForGrowth();
        return Skin();
    };
    cLeaf.ComputeForGrowth();
    ASSERT_FALSE(cLeaf.m_bNotGrown.load());
    std::vector<float> vBefore = Skin();
    ASSERT_FALSE(vBefore.empty());
    cLeaf.ComputeForGrowth();
    EXPECT_EQ(vBefore, Skin()) << "kept for the same curves";

    const char* const apszWhat[3] = {"vertex amount", "wind weight", "wind cross"};
    for (int k = 0; k < 3; ++k)
    {
        const float fStep = static_cast<float>(k);
        *apCurves[k] = OrlBezierSpline::Curve(0.2f + 0.1f * fStep, 0.3f, 0.9f - 0.2f * fStep, 0.3f);
        cLeaf.ComputeForGrowth();
        const std::vector<float> vKept = Skin();
        EXPECT_NE(vBefore, vKept) << apszWhat[k];
        EXPECT_EQ(Unkept(), vKept) << apszWhat[k];
        vBefore = vKept;
    }

    // The skin pass works the profiles out whatever is kept; a growth step takes what is kept.
    const auto Spoil = [&]()
    {
        L::SKeptProfiles& sKept = cLeaf.m_pGrowth->m_sVertexProfiles;
        for (std::vector<float>* pValues : {&sKept.m_vAmounts, &sKept.m_vWeights, &sKept.m_vCrosses})
        {
            ASSERT_FALSE(pValues->empty());
            pValues->assign(pValues->size(), 0.25f);
        }
    };
    ExpectGrowthTakesAndTheSkinPassWorksOut(cLeaf, Spoil, Skin);
}

// A growing leaf keeps each vertex's fold from one growth step to the next and works it out again when
// the fold, the x scale, the mirror or a fold curve changes, for a vertex whose x changes (the cross turn
// moves every vertex), or when the skin pass builds the leaf: the skin is bit for bit the one a leaf
// without kept folds builds.
TEST_F(LeafMeshGrowth, KeptFoldsFollowTheirInputs)
{
    CLeafMeshNode& cLeaf = Growing();
    cLeaf.m_nMeshId = -3;
    Set(cLeaf, L::REC_GROWTH_TIMING_STYLE, 2);
    Set(cLeaf, L::REC_FOLD, 0.3f);
    m_pParent->m_sProgress = Progress(1.0f, 8.0f, 1.0f, 0.0f);
    SetTimeline(Timeline(10.0f));
    OrlBezierSpline* pFoldCurve = dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, L::REC_FOLD);
    ASSERT_NE(pFoldCurve, nullptr);
    const auto Skin = [&]()
    {
        std::vector<float> vValues;
        const CSkin& cSkin = cLeaf.m_sLod0.m_cFrontSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const CSkinVertex& sVertex = cSkin.GetVertices()[i];
            for (const OrlVec3* pVector :
                 {&sVertex.m_vecPosition, &sVertex.m_vecNormal, &sVertex.m_vecTangent})
            {
                vValues.insert(vValues.end(), {pVector->x, pVector->y, pVector->z});
            }
        }
        return vValues;
    };
    const auto Unkept = [&]()
    {
        cLeaf.m_pGrowth->m_sVertexFolds = L::SKeptFolds();
        cLeaf.ComputeForGrowth();
        return Skin();
    };
    cLeaf.ComputeForGrowth();
    ASSERT_FALSE(cLeaf.m_bNotGrown.load());
    std::vector<float> vBefore = Skin();
    ASSERT_FALSE(vBefore.empty());
    cLeaf.ComputeForGrowth();
    EXPECT_EQ(vBefore, Skin()) << "kept for the same inputs";

    const struct
    {
        const char* m_szWhat;
        void (*m_fnChange)(CLeafMeshNode& cLeaf, OrlBezierSpline& cCurve);
    } aChanges[] = {
        {"fold", [](CLeafMeshNode& cLeaf, OrlBezierSpline&) { Set(cLeaf, L::REC_FOLD, -0.45f); }},
        {"x scale", [](CLeafMeshNode& cLeaf, OrlBezierSpline&) { Set(cLeaf, L::REC_SCALE_X, 1.5f); }},
        {"mirror", [](CLeafMeshNode& cLeaf, OrlBezierSpline&) { cLeaf.m_bFlipped = true; }},
        {"curve", [](CLeafMeshNode&, OrlBezierSpline& cCurve)
         { cCurve = OrlBezierSpline::Curve(0.3f, 0.3f, 0.8f, 0.3f); }},
        {"cross", [](CLeafMeshNode& cLeaf, OrlBezierSpline&) { Set(cLeaf, L::REC_CROSS, true); }},
    };
    for (const auto& sChange : aChanges)
    {
        sChange.m_fnChange(cLeaf, *pFoldCurve);
        cLeaf.ComputeForGrowth();
        const std::vector<float> vKept = Skin();
        EXPECT_NE(vBefore, vKept) << sChange.m_szWhat;
        EXPECT_EQ(Unkept(), vKept) << sChange.m_szWhat;
        vBefore = vKept;
    }

    // The skin pass works the folds out whatever is kept; a growth step takes what is kept.
    const auto Spoil = [&]()
    {
        std::vector<L::SKeptFolds::SVertex>& vFolds = cLeaf.m_pGrowth->m_sVertexFolds.m_vVertices;
        ASSERT_FALSE(vFolds.empty());
        for (L::SKeptFolds::SVertex& sFold : vFolds)
        {
            sFold.m_fTargetX += 1.0f;
        }
    };
    ExpectGrowthTakesAndTheSkinPassWorksOut(cLeaf, Spoil, Skin);
}

TEST_F(LeafMeshGrowth, TheProgressHandedToChildren)
{
    CLeafMeshNode& cLeaf = Growing();
    Set(cLeaf, L::REC_GROWTH_SPEED, 0.75f);
    cLeaf.m_pGrowth->m_fFullSize = 3.0f;
    cLeaf.m_pGrowth->m_fStartFrame = 12.0f;
    cLeaf.m_pGrowth->m_fPassedOn = 0.25f;
    CNode::SGrowthProgress sProgress = cLeaf.GetGrowthProgress();
    EXPECT_TRUE(sProgress.m_bHasData);
    EXPECT_FLOAT_EQ(1.0f, sProgress.m_fRadiusScale);
    EXPECT_FLOAT_EQ(3.0f, sProgress.m_fEnd);
    EXPECT_FLOAT_EQ(0.75f, sProgress.m_fLengthScale);
    EXPECT_FLOAT_EQ(12.0f, sProgress.m_fStart);
    EXPECT_FLOAT_EQ(0.25f, sProgress.m_fProgress);
    EXPECT_FLOAT_EQ(1.0f, sProgress.m_fScale);
    cLeaf.m_pGrowth->m_fFullSize = 0.0f;
    EXPECT_FLOAT_EQ(0.0f, cLeaf.GetGrowthProgress().m_fRadiusScale);
}

// The wizard writes the growth settings into the generator; the in-place run changes the timing only.
TEST_F(LeafMeshGrowth, TheWizardWritesTheGrowthSettings)
{
    CLeafMeshNode& cLeaf = Growing();
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    ASSERT_EQ(static_cast<std::size_t>(L::NUM_RECORDS), vProperties.size());
    const auto Curve = [&](int nRecord)
    { return dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)]); };
    const auto Int = [&](int nRecord)
    {
        OrlProperty* pProperty = vProperties[static_cast<std::size_t>(nRecord)];
        const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty);
        return pCurve != nullptr ? static_cast<int>(pCurve->m_fValue) : pProperty->GetAsInt();
    };
    cLeaf.GrowthWizard(vProperties, false, 0);
    const auto Value = [&](int nRecord) { return Curve(nRecord)->m_fValue; };
    const auto Variance = [&](int nRecord) { return Curve(nRecord)->m_fVariance; };
    EXPECT_FLOAT_EQ(0.75f, Value(L::REC_GROWTH_SPEED));
    EXPECT_FLOAT_EQ(0.25f, Variance(L::REC_GROWTH_SPEED));
    EXPECT_FLOAT_EQ(0.1f, Value(L::REC_GROWTH_START));
    EXPECT_FLOAT_EQ(-0.5f, Value(L::REC_GROWTH_CURL));
    EXPECT_FLOAT_EQ(-0.25f, Value(L::REC_GROWTH_FOLD));
    EXPECT_FLOAT_EQ(10.0f, Value(L::REC_GROWTH_OFFSET));
    EXPECT_FLOAT_EQ(5.0f, Value(L::REC_GROWTH_SPEED_FREQUENCY));
    EXPECT_EQ(1, Int(L::REC_GROWTH_TIMING_STYLE));
    // The curl falls from 1 to 0 over the growth.
    OrlBezierSpline* pCurl = Curve(L::REC_GROWTH_CURL)->GetProfileSpline();
    ASSERT_NE(nullptr, pCurl);
    EXPECT_NEAR(1.0f, pCurl->Evaluate(0.0f, nullptr), 1e-3f);
    EXPECT_NEAR(0.0f, pCurl->Evaluate(1.0f, nullptr), 1e-3f);
    EXPECT_GT(pCurl->Evaluate(0.25f, nullptr), pCurl->Evaluate(0.75f, nullptr));

    cLeaf.GrowthWizard(vProperties, true, 0);
    EXPECT_EQ(0, Int(L::REC_GROWTH_TIMING_STYLE));
    EXPECT_FLOAT_EQ(0.75f, Value(L::REC_GROWTH_SPEED));
}

// The season clock: time scale × season plus the offsets, clamped; dropped past the drop time; gone past
// the ground duration, or at once when dropped leaves are not shown.
TEST_F(LeafMeshGrowth, TheSeasonPercentDropAndGroundDuration)
{
    CLeafMeshNode& cLeaf = Growing();
    struct SCase
    {
        float m_fTimeScale;
        float m_fSeason;
        bool m_bShowDropped;
        float m_fExpected;
        bool m_bDropped;
        bool m_bGone;
    };
    // Drop time 0.75, ground duration 0.5 (defaults), start offset 0.1.
    Set(cLeaf, L::REC_SEASON_START_OFFSET, 0.1f);
    for (const SCase& sCase :
         {SCase{0.0f, 0.9f, true, 0.1f, false, false}, SCase{1.0f, 0.5f, true, 0.6f, false, false},
          SCase{1.0f, 0.8f, true, 0.9f, true, false}, SCase{1.0f, 0.8f, false, 0.9f, true, true},
          SCase{2.0f, 0.9f, true, 1.0f, true, false}})
    {
        Set(cLeaf, L::REC_SEASON_TIME_SCALE, sCase.m_fTimeScale);
        STimelineData sTimeline;
        sTimeline.m_fSeason = sCase.m_fSeason;
        sTimeline.m_bSeasonShowDroppedLeaves = sCase.m_bShowDropped;
        SetTimeline(sTimeline);
        bool bDropped = false;
        bool bGone = false;
        EXPECT_NEAR(sCase.m_fExpected, cLeaf.GetSeasonPercent(bDropped, bGone), 1e-5f) << sCase.m_fSeason;
        EXPECT_EQ(sCase.m_bDropped, bDropped) << sCase.m_fSeason;
        EXPECT_EQ(sCase.m_bGone, bGone) << sCase.m_fSeason;
    }
    // Time scale 0 and no offset: 0.
    Set(cLeaf, L::REC_SEASON_START_OFFSET, 0.0f);
    Set(cLeaf, L::REC_SEASON_TIME_SCALE, 0.0f);
    bool bDropped = true;
    bool bGone = false;
    EXPECT_FLOAT_EQ(0.0f, cLeaf.GetSeasonPercent(bDropped, bGone));
    // The flag is never cleared here.
    EXPECT_TRUE(bDropped);
}
