// A leaf's part in the leaf-collision pass: the drop it files and where, its collapse, whether it can be
// knocked out, the accurate kill against geometry forces, and a compute ending a running pass before it
// rebuilds the skins the drops point into.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SCollisionBucket.h"
#include "model/tree/CLeafCollisionPass.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"

#include "framework/CRandom.h"
#include "framework/OrlProperty.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using L = CLeafMeshNode;

// A geometry force whose cast hits at a set point for segments that start at a set corner.
class CCuttingForce : public CForceObject
{
public:
    CCuttingForce()
    {
        GetTypeProperty()->SetAsInt(FORCE_GEOMETRY);
        GetEnabledProperty()->SetAsBool(true);
    }
    bool NipIt(const OrlVec3& vecPosition, const OrlVec3& /*vecDirection*/, float /*fLength*/,
               float /*fRadius*/, bool /*bAnyHit*/, OrlVec3* pHit, OrlVec3* /*pNormal*/) override
    {
        ++m_nCasts;
        if (!(vecPosition == m_vecCutFrom))
        {
            return false;
        }
        if (pHit != nullptr)
        {
            *pHit = m_vecHit;
        }
        return true;
    }
    OrlVec3 m_vecCutFrom{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecHit{0.0f, 0.0f, 0.0f};
    int m_nCasts = 0;
};

// A parent at a set start position.
class CPlacedParent : public dvtest::CTestNode
{
public:
    OrlVec3 GetStartPosition() const override { return m_vecStart; }
    OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
};

class LeafMeshCollision : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    // A leaf whose level-0 front and back skins hold one triangle (0,0,0), (2,0,0), (0,1,0) with those
    // kept positions.
    CLeafMeshNode& Leaf(CNode* pParent)
    {
        CLeafMeshNode& cLeaf = AddNode(pParent);
        cLeaf.m_vecStartPosition = OrlVec3(1.25f, -2.5f, 3.0f);
        cLeaf.m_fAngleStartPercent = 0.25f;
        for (CSkin* pSkin : {&cLeaf.m_sLod0.m_cFrontSkin, &cLeaf.m_sLod0.m_cBackSkin})
        {
            pSkin->SetNumVertices(3);
            pSkin->SetNumIndices(3);
            const OrlVec3 avecCorners[3] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
            for (unsigned int i = 0; i < 3; ++i)
            {
                pSkin->GetVertices()[i].m_vecPosition = avecCorners[i];
                pSkin->GetExtras()[i].m_vecKeptPosition = avecCorners[i];
                pSkin->GetIndices()[i] = i;
            }
        }
        return cLeaf;
    }

    static void LinkForce(CLeafMeshNode& cLeaf, CForceObject& cForce)
    {
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = true;
        cLeaf.m_vForceOffsetProperties.push_back(sLink);
    }

    static std::size_t Drops(const CollisionBuckets& mapBuckets)
    {
        std::size_t uiDrops = 0;
        for (const auto& sEntry : mapBuckets)
        {
            uiDrops += sEntry.second.m_vDrops.size();
        }
        return uiDrops;
    }
};
} // namespace

// The drop of each style: "Nothing" files none; "Knock out others only" files one that cannot itself be
// knocked out; the others carry the leaf's settings, its skin and a weight from its placement seed.
TEST_F(LeafMeshCollision, TheDropOfEachStyle)
{
    CPlacedParent& cParent = AddNodeOfKind(std::make_unique<CPlacedParent>());
    CLeafMeshNode& cLeaf = Leaf(&cParent);
    Set(cLeaf, L::REC_COLLISION_WEIGHT, 2.0f);
    Set(cLeaf, L::REC_COLLISION_PIVOT_THRESHOLD, 0.5f);
    Set(cLeaf, L::REC_COLLISION_SPHERE_THRESHOLD, 0.5f);
    Set(cLeaf, L::REC_COLLISION_TAKE_PARENT, true);
    struct SCase
    {
        int m_nStyle;
        std::size_t m_uiDrops;
        bool m_bKnockable;
        bool m_bIgnoreSiblings;
        bool m_bOthersOnly;
    };
    for (const SCase& sCase : {SCase{0, 1, true, false, false}, SCase{1, 1, true, true, false},
                               SCase{2, 1, false, false, true}, SCase{3, 0, false, false, false}})
    {
        Set(cLeaf, L::REC_COLLISION_STYLE, sCase.m_nStyle);
        CollisionBuckets mapBuckets;
        cLeaf.PrepareForCollisions(mapBuckets, true);
        EXPECT_EQ(sCase.m_bKnockable, cLeaf.CanBeKnockedOutByCollision()) << sCase.m_nStyle;
        ASSERT_EQ(sCase.m_uiDrops, Drops(mapBuckets)) << sCase.m_nStyle;
        if (sCase.m_uiDrops == 0)
        {
            continue;
        }
        const SDrop& sDrop = mapBuckets.begin()->second.m_vDrops.front();
        EXPECT_EQ(sCase.m_bIgnoreSiblings, sDrop.m_bIgnoreSiblings);
        EXPECT_EQ(sCase.m_bOthersOnly, sDrop.m_bKnockOutOthersOnly);
        EXPECT_TRUE(sDrop.m_bTakeParent);
        EXPECT_FALSE(sDrop.m_bIgnoreParent);
        EXPECT_FALSE(sDrop.m_bSphereTest);
        EXPECT_FALSE(sDrop.m_bQuads);
        EXPECT_EQ(&cLeaf, sDrop.m_pNode);
        EXPECT_EQ(&cParent, sDrop.m_pParent);
        EXPECT_EQ(cLeaf.m_sLod0.m_cFrontSkin.GetVertices(), sDrop.m_pVertices);
        EXPECT_EQ(3u, sDrop.m_uiNumIndices);
        EXPECT_FLOAT_EQ(0.0625f, sDrop.m_fSphereThreshold);
        // Box (0,0,0)..(2,1,0): extent 2, pivot 2 × 0.5.
        EXPECT_FLOAT_EQ(1.0f, sDrop.m_fPivotDistance);
        EXPECT_FLOAT_EQ(2.0f, sDrop.m_cBounds.m_vecMax.x);
        // Seed 125 - 250 + 300 + 125.
        CRandom cRandom(300u);
        EXPECT_FLOAT_EQ(2.0f * cRandom.GetNext(), sDrop.m_fWeight);
    }

    // A leaf dead at level 0, or hidden, files nothing.
    Set(cLeaf, L::REC_COLLISION_STYLE, 0);
    cLeaf.m_sLod0.m_bDead = true;
    CollisionBuckets mapBuckets;
    cLeaf.PrepareForCollisions(mapBuckets, true);
    EXPECT_EQ(0u, Drops(mapBuckets));
    cLeaf.m_sLod0.m_bDead = false;
    cLeaf.m_bCulled.store(true);
    cLeaf.PrepareForCollisions(mapBuckets, true);
    EXPECT_EQ(0u, Drops(mapBuckets));
}

// Drops are filed by the grandparent's start position: (0, 0, 0) without a grandparent; leaves on two
// children of one branch share a bucket; an empty skin gives an extent of 0.
TEST_F(LeafMeshCollision, DropsAreFiledByTheGrandparentsStartPosition)
{
    CPlacedParent& cBranch = AddNodeOfKind(std::make_unique<CPlacedParent>());
    cBranch.m_vecStart = OrlVec3(5.0f, 6.0f, 7.0f);
    CPlacedParent& cFirst = AddNodeOfKind(std::make_unique<CPlacedParent>(), &cBranch);
    cFirst.m_vecStart = OrlVec3(1.0f, 0.0f, 0.0f);
    CPlacedParent& cSecond = AddNodeOfKind(std::make_unique<CPlacedParent>(), &cBranch);
    cSecond.m_vecStart = OrlVec3(2.0f, 0.0f, 0.0f);
    CLeafMeshNode& cOnBranch = Leaf(&cBranch);
    Leaf(&cFirst);
    CLeafMeshNode& cOnSecond = Leaf(&cSecond);
    cOnSecond.m_sLod0.m_cFrontSkin.SetNumIndices(0);

    CollisionBuckets mapBuckets;
    m_cGenerator.PrepareForCollisions(mapBuckets, true);
    ASSERT_EQ(2u, mapBuckets.size());
    const SBucket& cNoGrandparent = mapBuckets.at(OrlVec3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(1u, cNoGrandparent.m_vDrops.size());
    EXPECT_EQ(&cOnBranch, cNoGrandparent.m_vDrops[0].m_pNode);
    const SBucket& cShared = mapBuckets.at(OrlVec3(5.0f, 6.0f, 7.0f));
    ASSERT_EQ(2u, cShared.m_vDrops.size());
    EXPECT_EQ(&cOnSecond, cShared.m_vDrops[1].m_pNode);
    EXPECT_FLOAT_EQ(0.0f, cShared.m_vDrops[1].m_fPivotDistance);
    EXPECT_GE(cShared.m_vDrops.capacity(), 1024u);
}

// The weight's seed: ordinary positions keep the sum of the truncated products; far and broken positions
// give a seed without overflowing.
TEST(LeafMeshCollisionSeed, OrdinaryPositionsKeepTheSumAndFarOnesWrap)
{
    EXPECT_EQ(300u, CollisionSeed(OrlVec3(1.25f, -2.5f, 3.0f), 0.25f));
    EXPECT_EQ(static_cast<unsigned int>(-150), CollisionSeed(OrlVec3(-1.009f, -0.5f, 0.0f), 0.0f));
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CollisionSeed(OrlVec3(0.0f, 2.0f, 0.0f), 0.0f), CollisionSeed(OrlVec3(fNan, 2.0f, fNan), fNan));
    const float fFar = 1e30f;
    const unsigned int uiFar = CollisionSeed(OrlVec3(fFar, fFar, fFar), fFar);
    EXPECT_EQ(static_cast<unsigned int>(4LL * 2147483647LL), uiFar);
    EXPECT_EQ(uiFar, CollisionSeed(OrlVec3(fFar, fFar, fFar), std::numeric_limits<float>::infinity()));
}

// The collapse zeroes both level-0 skins; the children keep their geometry unless "Collision:Also remove
// descendants" is on.
TEST_F(LeafMeshCollision, TheCollapseAndItsDescendants)
{
    CPlacedParent& cParent = AddNodeOfKind(std::make_unique<CPlacedParent>());
    CLeafMeshNode& cLeaf = Leaf(&cParent);
    CLeafMeshNode& cChild = Leaf(&cLeaf);
    for (bool bDescendants : {false, true})
    {
        Set(cLeaf, L::REC_COLLISION_REMOVE_DESCENDANTS, bDescendants);
        cChild.m_sLod0.m_cFrontSkin.RestorePositions();
        cLeaf.CollisionKill();
        for (const CSkin* pSkin : {&cLeaf.m_sLod0.m_cFrontSkin, &cLeaf.m_sLod0.m_cBackSkin})
        {
            EXPECT_FLOAT_EQ(0.0f, pSkin->GetVertices()[1].m_vecPosition.x) << bDescendants;
        }
        EXPECT_FLOAT_EQ(bDescendants ? 0.0f : 2.0f,
                        cChild.m_sLod0.m_cFrontSkin.GetVertices()[1].m_vecPosition.x);
        // The next pass files the leaf from its kept positions again.
        CollisionBuckets mapBuckets;
        cLeaf.PrepareForCollisions(mapBuckets, true);
        EXPECT_FLOAT_EQ(2.0f, cLeaf.m_sLod0.m_cFrontSkin.GetVertices()[1].m_vecPosition.x);
    }
}

// The accurate kill casts the triangle's three edges at every enabled geometry force and kills only for
// a hit farther than the tolerance from the leaf position.
TEST_F(LeafMeshCollision, TheAccurateKillNeedsAHitBeyondTheTolerance)
{
    CPlacedParent& cParent = AddNodeOfKind(std::make_unique<CPlacedParent>());
    CLeafMeshNode& cLeaf = Leaf(&cParent);
    cLeaf.m_fLeafSize = 1.0f;
    cLeaf.m_vecLeafPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    Set(cLeaf, L::REC_GEOMETRY_TOLERANCE, 0.5f);
    EXPECT_FALSE(cLeaf.AccurateKill());

    CCuttingForce cForce;
    LinkForce(cLeaf, cForce);
    // The edge from corner c (0,1,0) crosses the force: within R = 1 × 1.01 × 0.5 of the leaf position.
    cForce.m_vecCutFrom = OrlVec3(0.0f, 1.0f, 0.0f);
    cForce.m_vecHit = OrlVec3(0.0f, 0.5f, 0.0f);
    EXPECT_FALSE(cLeaf.AccurateKill());
    EXPECT_EQ(3, cForce.m_nCasts);
    cForce.m_vecHit = OrlVec3(0.0f, 0.6f, 0.0f);
    EXPECT_TRUE(cLeaf.AccurateKill());

    // A force switched off for the leaf is not asked.
    cLeaf.m_vForceOffsetProperties[0].m_bEnabledOnGenerator = false;
    cForce.m_nCasts = 0;
    EXPECT_FALSE(cLeaf.AccurateKill());
    EXPECT_EQ(0, cForce.m_nCasts);
}

// A compute ends a running collision pass before it rebuilds any skin: the pass sees the abort flag and
// has stopped by the time the compute returns.
TEST_F(LeafMeshCollision, AComputeEndsARunningPassFirst)
{
    CTreeModel& cModel = m_cTree.Model();
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bSawAbort{false};
    cModel.m_bCollisionAbort.store(false);
    ASSERT_TRUE(cModel.m_cCollisionThread.Start(
        [&]()
        {
            bStarted.store(true);
            const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!cModel.m_bCollisionAbort.load() && std::chrono::steady_clock::now() < tEnd)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            bSawAbort.store(cModel.m_bCollisionAbort.load());
        }));
    while (!bStarted.load())
    {
        std::this_thread::yield();
    }
    cModel.Compute();
    EXPECT_TRUE(bSawAbort.load());
    EXPECT_FALSE(cModel.m_cCollisionThread.IsRunning());
}

// Filing leaves the front skin marked as holding its kept positions, with its box, and filing again takes
// the kept box without reading the skin; a leaf moved in between (through its skin's writable vertices,
// as the wind and growth passes write them) or collapsed by the pass is filed from its kept positions
// again, and one whose indices changed gets the box of its new triangles.
TEST_F(LeafMeshCollision, FilingAgainRestoresOnlyWhatMoved)
{
    CPlacedParent& cParent = AddNodeOfKind(std::make_unique<CPlacedParent>());
    CLeafMeshNode& cLeaf = Leaf(&cParent);
    CLeafMeshNode& cCrossing = Leaf(&cParent);
    cCrossing.m_vecStartPosition = OrlVec3(4.0f, 0.0f, 0.0f);
    const OrlVec3 avecCrossing[3] = {{0.5f, 0.25f, -1.0f}, {0.5f, 0.25f, 1.0f}, {0.25f, 0.5f, 0.0f}};
    for (unsigned int i = 0; i < 3; ++i)
    {
        cCrossing.m_sLod0.m_cFrontSkin.GetVertices()[i].m_vecPosition = avecCrossing[i];
        cCrossing.m_sLod0.m_cFrontSkin.GetExtras()[i].m_vecKeptPosition = avecCrossing[i];
    }
    const CSkin& cFront = cLeaf.m_sLod0.m_cFrontSkin;
    const auto File = [&](CollisionBuckets& mapBuckets)
    { m_cGenerator.PrepareForCollisions(mapBuckets, true); };

    CollisionBuckets mapFirst;
    File(mapFirst);
    EXPECT_TRUE(cFront.PositionsAreKept());
    OrlBox3 cKept;
    ASSERT_TRUE(cFront.GetKeptBox(cKept));
    EXPECT_EQ(OrlVec3(2.0f, 1.0f, 0.0f), cKept.m_vecMax);
    CollisionBuckets mapAgain;
    File(mapAgain);
    EXPECT_TRUE(cFront.PositionsAreKept());
    const SDrop& sFirst = mapFirst.begin()->second.m_vDrops.front();
    const SDrop& sAgain = mapAgain.begin()->second.m_vDrops.front();
    EXPECT_EQ(cFront.GetVertices(), sAgain.m_pVertices);
    EXPECT_EQ(sFirst.m_cBounds.m_vecMax, sAgain.m_cBounds.m_vecMax);

    cLeaf.m_sLod0.m_cFrontSkin.GetVertices()[1].m_vecPosition = OrlVec3(50.0f, 0.0f, 0.0f);
    CollisionBuckets mapMoved;
    File(mapMoved);
    EXPECT_EQ(OrlVec3(2.0f, 0.0f, 0.0f), cFront.GetVertices()[1].m_vecPosition);
    EXPECT_EQ(sFirst.m_cBounds.m_vecMax, mapMoved.begin()->second.m_vDrops.front().m_cBounds.m_vecMax);

    // The pass collapses one of the two crossing leaves through its node; the next filing brings it back.
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = 1;
    CLeafCollisionPass cPass;
    cPass.Prepare(mapMoved, {}, sSettings);
    ASSERT_TRUE(cPass.Decide(nullptr));
    int nLeafPolygons = 0;
    int nFrondPolygons = 0;
    cPass.Apply(nLeafPolygons, nFrondPolygons);
    ASSERT_EQ(1, nLeafPolygons);
    const CSkin& cCrossingFront = cCrossing.m_sLod0.m_cFrontSkin;
    const CSkin& cLost = cFront.GetVertices()[1].m_vecPosition == OrlVec3::kZero ? cFront : cCrossingFront;
    EXPECT_EQ(OrlVec3::kZero, cLost.GetVertices()[1].m_vecPosition);
    EXPECT_FALSE(cLost.PositionsAreKept());
    CollisionBuckets mapAfter;
    File(mapAfter);
    EXPECT_EQ(OrlVec3(2.0f, 0.0f, 0.0f), cFront.GetVertices()[1].m_vecPosition);
    EXPECT_EQ(avecCrossing[1], cCrossingFront.GetVertices()[1].m_vecPosition);

    // The triangle (0,0,0), (0,0,0), (0,1,0): its box ends at x = 0.
    cLeaf.m_sLod0.m_cFrontSkin.GetIndices()[1] = 0;
    CollisionBuckets mapIndices;
    File(mapIndices);
    const SBucket& cBucket = mapIndices.begin()->second;
    ASSERT_EQ(&cLeaf, cBucket.m_vDrops.front().m_pNode);
    EXPECT_EQ(OrlVec3(0.0f, 1.0f, 0.0f), cBucket.m_vDrops.front().m_cBounds.m_vecMax);
}
