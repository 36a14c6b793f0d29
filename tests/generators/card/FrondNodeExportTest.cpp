// The frond's collision input: its drop and bucket, the styles' flags, the settings the drop takes from
// the skin pass, and what a kill removes.
#include "generators/card/CFrondNode.h"

#include "model/node/SCollisionBucket.h"

#include "geometry/CSkinVertex.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using dvtest::CFrondFixture;
using dvtest::CFrondParent;
using F = CFrondNode;

class FrondCollision : public CFrondFixture
{
protected:
    // A frond under a chain of ancestors: its parent (the fixture's), then nAbove more, the topmost at
    // vecTop.
    CFrondNode& Chained(int nAbove, const OrlVec3& vecTop)
    {
        CNode* pTop = nullptr;
        for (int i = 0; i < nAbove; ++i)
        {
            CFrondParent& cNode = AddNodeOfKind(std::make_unique<CFrondParent>(), pTop);
            cNode.m_vecStartPosition = i == 0 ? vecTop : OrlVec3(9.0f, 9.0f, 9.0f);
            pTop = &cNode;
        }
        return AddFrond(5, pTop);
    }
    static CollisionBuckets Filed(CFrondNode& cFrond)
    {
        CollisionBuckets mapBuckets;
        cFrond.PrepareForCollisions(mapBuckets, false);
        return mapBuckets;
    }
};

TEST_F(FrondCollision, FrondsWithFewerThanThreeAncestorsShareTheBucketAtTheOrigin)
{
    struct SCase
    {
        int m_nAbove;
        OrlVec3 m_vecKey;
    };
    const SCase asCases[] = {
        {0, OrlVec3(0.0f, 0.0f, 0.0f)}, {1, OrlVec3(0.0f, 0.0f, 0.0f)}, {2, OrlVec3(3.0f, 0.0f, 0.0f)}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nAbove);
        CFrondNode& cFrond = Chained(sCase.m_nAbove, OrlVec3(3.0f, 0.0f, 0.0f));
        ASSERT_TRUE(Compute(cFrond));
        const CollisionBuckets mapBuckets = Filed(cFrond);
        ASSERT_EQ(mapBuckets.size(), 1u);
        EXPECT_TRUE(mapBuckets.begin()->first == sCase.m_vecKey);
        const SDrop& sDrop = mapBuckets.begin()->second.m_vDrops.at(0);
        EXPECT_TRUE(sDrop.m_bFrond);
        EXPECT_EQ(sDrop.m_pNode, &cFrond);
        EXPECT_EQ(sDrop.m_pParent, m_pParent);
        EXPECT_EQ(sDrop.m_uiNumIndices, cFrond.m_sLod0.m_cSkin.GetNumIndices());
        EXPECT_EQ(sDrop.m_pVertices, cFrond.m_sLod0.m_cSkin.GetVertices());
        EXPECT_FLOAT_EQ(sDrop.m_fSphereThreshold, 0.1f);
        EXPECT_TRUE(sDrop.m_cBounds.IsValid());
    }
}

TEST_F(FrondCollision, TheStylesSetTheirFlagsAndNothingAddsNoDrop)
{
    CFrondNode& cFrond = AddFrond(5);
    struct SCase
    {
        int m_nStyle;
        bool m_bIgnoreSiblings;
        bool m_bKnockOutOthersOnly;
    };
    const SCase asCases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nStyle);
        Set(cFrond, F::REC_COLLISION_STYLE, sCase.m_nStyle);
        ASSERT_TRUE(Compute(cFrond));
        const CollisionBuckets mapBuckets = Filed(cFrond);
        ASSERT_EQ(mapBuckets.size(), 1u);
        const SDrop& sDrop = mapBuckets.begin()->second.m_vDrops.at(0);
        EXPECT_EQ(sDrop.m_bIgnoreSiblings, sCase.m_bIgnoreSiblings);
        EXPECT_EQ(sDrop.m_bKnockOutOthersOnly, sCase.m_bKnockOutOthersOnly);
    }
    Set(cFrond, F::REC_COLLISION_STYLE, 3);
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_TRUE(Filed(cFrond).empty());
    // Nor does a frond without skin or a hidden one.
    Set(cFrond, F::REC_COLLISION_STYLE, 0);
    ASSERT_TRUE(Compute(cFrond));
    cFrond.m_bPruned.store(true);
    EXPECT_TRUE(Filed(cFrond).empty());
}

TEST_F(FrondCollision, TheDropTakesTheSettingsOfTheLastSkinPass)
{
    CFrondNode& cFrond = AddFrond(5);
    Set(cFrond, F::REC_COLLISION_WEIGHT, 0.0f);
    ASSERT_TRUE(Compute(cFrond));
    // The interface edits the weight and the style while the collision thread may read them: the drop
    // keeps what the skin was built with.
    Set(cFrond, F::REC_COLLISION_WEIGHT, 1.0f);
    Set(cFrond, F::REC_COLLISION_STYLE, 3);
    CollisionBuckets mapBuckets = Filed(cFrond);
    ASSERT_EQ(mapBuckets.size(), 1u);
    EXPECT_EQ(mapBuckets.begin()->second.m_vDrops.at(0).m_fWeight, 0.0f);
    cFrond.ComputeSkin();
    EXPECT_TRUE(Filed(cFrond).empty());
    Set(cFrond, F::REC_COLLISION_STYLE, 0);
    cFrond.ComputeSkin();
    mapBuckets = Filed(cFrond);
    ASSERT_EQ(mapBuckets.size(), 1u);
    EXPECT_GT(mapBuckets.begin()->second.m_vDrops.at(0).m_fWeight, 0.0f);
}

TEST_F(FrondCollision, AKillZeroesTheFrontSkinAndTheChildrenOnlyWhenAsked)
{
    for (bool bDescendants : {false, true})
    {
        SCOPED_TRACE(bDescendants);
        CFrondNode& cFrond = AddFrond(5);
        CFrondNode& cChild = AddNode(&cFrond);
        Set(cFrond, F::REC_COLLISION_REMOVE_DESCENDANTS, bDescendants);
        ASSERT_TRUE(Compute(cFrond));
        // The child is a frond on a frond: it has no rows of its own; give it its parent's skin shape.
        cChild.m_sLod0.m_cSkin = cFrond.m_sLod0.m_cSkin;
        cFrond.CollisionKill();
        const CSkinVertex& v = cFrond.m_sLod0.m_cSkin.GetVertices()[1];
        EXPECT_EQ(v.m_vecNormal.Length(), 0.0f);
        EXPECT_EQ(v.m_vecPosition.Length(), 0.0f);
        const CSkinVertex& c = cChild.m_sLod0.m_cSkin.GetVertices()[1];
        EXPECT_EQ(c.m_vecNormal.Length() == 0.0f, bDescendants);
    }
}
} // namespace
