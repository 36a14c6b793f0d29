#include "generators/kind/CollisionDrops.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A drop of a skin covers every index and every vertex of it from the first, and keeps the rest of a
// default drop (its pass results, weight and flags), so that the pass checks its run against the skin.
TEST(CollisionDrops, AWholeSkinDropCoversTheSkinFromItsFirstIndex)
{
    CSkin cSkin;
    cSkin.CopyVertices(std::vector<CSkinVertex>(5));
    cSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 2, 3, 4, 4, 1, 0});

    const SDrop sDrop = dvkind::WholeSkinDrop(cSkin);
    EXPECT_EQ(sDrop.m_pVertices, cSkin.GetVertices());
    EXPECT_EQ(sDrop.m_pIndices, cSkin.GetIndices());
    EXPECT_EQ(sDrop.m_uiFirstIndex, 0u);
    EXPECT_EQ(sDrop.m_uiNumIndices, 9u);
    EXPECT_EQ(sDrop.m_uiNumSkinVertices, 5u);
    EXPECT_EQ(sDrop.m_uiNumSkinIndices, 9u);
    EXPECT_EQ(sDrop.m_pNode, nullptr);
    EXPECT_EQ(sDrop.m_pParent, nullptr);
    EXPECT_EQ(sDrop.m_fWeight, 0.0f);
    EXPECT_FALSE(sDrop.m_bRemoved || sDrop.m_bKnockedOut || sDrop.m_bIgnoreSiblings || sDrop.m_bFrond ||
                 sDrop.m_bKnockOutOthersOnly || sDrop.m_bTakeParent || sDrop.m_bIgnoreParent);

    // An empty skin gives an empty run rather than the "unknown length" of a default drop.
    CSkin cEmpty;
    const SDrop sEmpty = dvkind::WholeSkinDrop(cEmpty);
    EXPECT_EQ(sEmpty.m_uiNumIndices, 0u);
    EXPECT_EQ(sEmpty.m_uiNumSkinVertices, 0u);
    EXPECT_EQ(sEmpty.m_uiNumSkinIndices, 0u);
}

// Each collision style sets its own flag and clears the other, also on a drop that carried both.
TEST(CollisionDrops, TheStyleSetsOnlyItsOwnFlag)
{
    struct SCase
    {
        std::string m_sName;
        int m_nStyle;
        bool m_bIgnoreSiblings;
        bool m_bKnockOutOthersOnly;
    };
    const std::vector<SCase> vCases = {
        {"everything", COLLISION_EVERYTHING, false, false},
        {"ignore siblings", COLLISION_IGNORE_SIBLINGS, true, false},
        {"knock out others only", COLLISION_KNOCK_OUT_OTHERS_ONLY, false, true},
        {"nothing", COLLISION_NOTHING, false, false},
        {"out of range", 7, false, false},
    };
    for (const SCase& sCase : vCases)
    {
        SDrop sDrop;
        sDrop.m_bIgnoreSiblings = true;
        sDrop.m_bKnockOutOthersOnly = true;
        sDrop.m_bTakeParent = true;
        dvkind::SetDropStyle(sDrop, sCase.m_nStyle);
        EXPECT_EQ(sDrop.m_bIgnoreSiblings, sCase.m_bIgnoreSiblings) << sCase.m_sName;
        EXPECT_EQ(sDrop.m_bKnockOutOthersOnly, sCase.m_bKnockOutOthersOnly) << sCase.m_sName;
        EXPECT_TRUE(sDrop.m_bTakeParent) << sCase.m_sName;
    }
}
} // namespace
