#include "geometry/CBone.h"

#include <gtest/gtest.h>

namespace
{
CBone Bone(float fMass)
{
    CBone cBone;
    cBone.m_fMass = fMass;
    return cBone;
}

// root(1) -> a(2) -> a1(4), a2(8); root -> b(16)
CBone SmallHierarchy()
{
    CBone cA = Bone(2.0f);
    cA.m_vChildren.push_back(Bone(4.0f));
    cA.m_vChildren.push_back(Bone(8.0f));
    CBone cRoot = Bone(1.0f);
    cRoot.m_vChildren.push_back(cA);
    cRoot.m_vChildren.push_back(Bone(16.0f));
    return cRoot;
}

TEST(Bone, HierarchyPassesStoreTotalsOnEveryBone)
{
    CBone cRoot = SmallHierarchy();
    EXPECT_FLOAT_EQ(cRoot.ComputeMassWithChildren(), 31.0f);
    EXPECT_EQ(cRoot.ComputeNumChildren(), 5u);
    cRoot.ComputeDepth(0);

    const CBone& cA = cRoot.m_vChildren[0];
    const CBone& cB = cRoot.m_vChildren[1];
    struct SCase
    {
        const CBone* m_pBone;
        float m_fMassWithChildren;
        unsigned int m_uiNumChildren;
        int m_nDepth;
    };
    const SCase asCases[] = {
        {&cRoot, 31.0f, 4u, 0},
        {&cA, 14.0f, 2u, 1},
        {&cA.m_vChildren[0], 4.0f, 0u, 2},
        {&cA.m_vChildren[1], 8.0f, 0u, 2},
        {&cB, 16.0f, 0u, 1},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fMassWithChildren);
        EXPECT_FLOAT_EQ(sCase.m_pBone->m_fMassWithChildren, sCase.m_fMassWithChildren);
        EXPECT_EQ(sCase.m_pBone->m_uiNumChildren, sCase.m_uiNumChildren);
        EXPECT_EQ(sCase.m_pBone->m_nDepth, sCase.m_nDepth);
    }
}

TEST(Bone, LoneBoneCountsItselfAndStartsAtTheGivenDepth)
{
    CBone cBone = Bone(3.0f);
    EXPECT_FLOAT_EQ(cBone.ComputeMassWithChildren(), 3.0f);
    EXPECT_EQ(cBone.ComputeNumChildren(), 1u);
    EXPECT_EQ(cBone.m_uiNumChildren, 0u);
    cBone.ComputeDepth(5);
    EXPECT_EQ(cBone.m_nDepth, 5);
}

TEST(Bone, RecomputingReplacesStaleTotals)
{
    CBone cRoot = SmallHierarchy();
    cRoot.ComputeMassWithChildren();
    cRoot.ComputeNumChildren();
    cRoot.m_vChildren.pop_back();
    EXPECT_FLOAT_EQ(cRoot.ComputeMassWithChildren(), 15.0f);
    EXPECT_EQ(cRoot.ComputeNumChildren(), 4u);
    EXPECT_EQ(cRoot.m_uiNumChildren, 3u);
}
} // namespace
