#include "geometry/CBone.h"

#include "framework/OrlXMLInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Bones held by value in one array that reserved room for all of them, as nodes hold theirs, linked by
// child pointers.
class CSkeleton
{
public:
    explicit CSkeleton(std::size_t uiCapacity) { m_vBones.reserve(uiCapacity); }

    // Adds a bone of the mass below the parent (none for the root).
    CBone& Add(float fMass, CBone* pParent)
    {
        CBone cBone;
        cBone.m_fMass = fMass;
        m_vBones.push_back(cBone);
        if (pParent != nullptr)
        {
            pParent->m_vChildren.push_back(&m_vBones.back());
        }
        return m_vBones.back();
    }

    std::vector<CBone> m_vBones;
};

// root(1) -> a(2) -> a1(4), a2(8); root -> b(16)
struct SSmallHierarchy
{
    SSmallHierarchy() : m_cSkeleton(5)
    {
        m_pRoot = &m_cSkeleton.Add(1.0f, nullptr);
        m_pA = &m_cSkeleton.Add(2.0f, m_pRoot);
        m_pA1 = &m_cSkeleton.Add(4.0f, m_pA);
        m_pA2 = &m_cSkeleton.Add(8.0f, m_pA);
        m_pB = &m_cSkeleton.Add(16.0f, m_pRoot);
    }

    CSkeleton m_cSkeleton;
    CBone* m_pRoot;
    CBone* m_pA;
    CBone* m_pA1;
    CBone* m_pA2;
    CBone* m_pB;
};

TEST(Bone, HierarchyPassesStoreTotalsOnEveryBone)
{
    SSmallHierarchy sTree;
    CBone& cRoot = *sTree.m_pRoot;
    EXPECT_FLOAT_EQ(cRoot.ComputeMassWithChildren(), 31.0f);
    EXPECT_EQ(cRoot.ComputeNumChildren(), 5u);
    cRoot.ComputeDepth(0);

    struct SCase
    {
        const CBone* m_pBone;
        float m_fMassWithChildren;
        unsigned int m_uiNumChildren;
        int m_nDepth;
    };
    const SCase asCases[] = {
        {&cRoot, 31.0f, 4u, 0},     {sTree.m_pA, 14.0f, 2u, 1}, {sTree.m_pA1, 4.0f, 0u, 2},
        {sTree.m_pA2, 8.0f, 0u, 2}, {sTree.m_pB, 16.0f, 0u, 1},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fMassWithChildren);
        EXPECT_FLOAT_EQ(sCase.m_pBone->m_fMassWithChildren, sCase.m_fMassWithChildren);
        EXPECT_EQ(sCase.m_pBone->m_uiNumChildren, sCase.m_uiNumChildren);
        EXPECT_EQ(sCase.m_pBone->m_nDepth, sCase.m_nDepth);
    }
}

TEST(Bone, ARootWithTwoChildrenOneOfThemWithAChild)
{
    CSkeleton cSkeleton(4);
    CBone& cRoot = cSkeleton.Add(1.0f, nullptr);
    CBone& cFirst = cSkeleton.Add(2.0f, &cRoot);
    CBone& cSecond = cSkeleton.Add(3.0f, &cRoot);
    CBone& cGrandchild = cSkeleton.Add(4.0f, &cFirst);
    cRoot.ComputeMassWithChildren();
    cRoot.ComputeNumChildren();
    cRoot.ComputeDepth(0);
    EXPECT_EQ(cRoot.m_uiNumChildren, 3u);
    EXPECT_EQ((std::vector<int>{cRoot.m_nDepth, cFirst.m_nDepth, cSecond.m_nDepth, cGrandchild.m_nDepth}),
              (std::vector<int>{0, 1, 1, 2}));
    EXPECT_FLOAT_EQ(cRoot.m_fMassWithChildren, 10.0f);
}

TEST(Bone, LoneBoneCountsItselfAndStartsAtTheGivenDepth)
{
    CBone cBone;
    cBone.m_fMass = 3.0f;
    EXPECT_FLOAT_EQ(cBone.ComputeMassWithChildren(), 3.0f);
    EXPECT_EQ(cBone.ComputeNumChildren(), 1u);
    EXPECT_EQ(cBone.m_uiNumChildren, 0u);
    cBone.ComputeDepth(5);
    EXPECT_EQ(cBone.m_nDepth, 5);
}

TEST(Bone, RecomputingReplacesStaleTotals)
{
    SSmallHierarchy sTree;
    CBone& cRoot = *sTree.m_pRoot;
    cRoot.ComputeMassWithChildren();
    cRoot.ComputeNumChildren();
    cRoot.m_vChildren.pop_back();
    // A null entry counts for nothing.
    cRoot.m_vChildren.push_back(nullptr);
    EXPECT_FLOAT_EQ(cRoot.ComputeMassWithChildren(), 15.0f);
    EXPECT_EQ(cRoot.ComputeNumChildren(), 4u);
    EXPECT_EQ(cRoot.m_uiNumChildren, 3u);
    cRoot.ComputeDepth(0);
}

TEST(Bone, ADefaultBoneIsBreakableWithEveryNumberZero)
{
    const CBone cBone;
    EXPECT_TRUE(cBone.m_bBreakable);
    EXPECT_EQ(cBone.m_uiID, 0u);
    EXPECT_EQ(cBone.m_nParentID, 0);
    EXPECT_EQ(cBone.m_fRadius, 0.0f);
    EXPECT_EQ(cBone.m_vecEnd, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(cBone.m_vChildren.empty());
}

TEST(Bone, SavingWritesTheIdAsAnAttributeAndTheFieldsAsChildren)
{
    CBone cBone;
    cBone.m_uiID = 7;
    cBone.m_nParentID = 3;
    cBone.m_fRadius = 0.5f;
    cBone.m_fMass = 2.0f;
    cBone.m_fMassWithChildren = 6.0f;
    cBone.m_nDepth = 2;
    cBone.m_uiNumChildren = 4;
    cBone.m_bBreakable = false;
    cBone.m_vecStart = OrlVec3(1.0f, 2.0f, 3.0f);
    cBone.m_vecEnd = OrlVec3(4.0f, 5.0f, 6.0f);
    cBone.m_fStartPercent = 0.25f;

    OrlMasterXMLInterface cXml;
    cXml.NewData("Bones", "");
    cBone.Save(&cXml);
    EXPECT_EQ(cXml.GetNodeName(), "Bones");
    ASSERT_TRUE(cXml.MoveToChildNode("Bone"));
    EXPECT_EQ(cXml.ReadStringAttribute("ID", ""), "7");
    EXPECT_FALSE(cXml.HasData("ID"));
    EXPECT_EQ(cXml.ReadInt("ParentID", -1), 3);
    EXPECT_EQ(cXml.ReadFloat("Radius", -1.0f), 0.5f);
    EXPECT_EQ(cXml.ReadFloat("Mass", -1.0f), 2.0f);
    EXPECT_EQ(cXml.ReadFloat("MassWithChildren", -1.0f), 6.0f);
    EXPECT_EQ(cXml.ReadInt("Depth", -1), 2);
    EXPECT_EQ(cXml.ReadInt("NumChildren", -1), 4);
    EXPECT_EQ(cXml.ReadString("Breakable", ""), "false");
    EXPECT_FALSE(cXml.HasData("StartPercent"));
    ASSERT_TRUE(cXml.MoveToChildNode("End"));
    EXPECT_EQ(cXml.ReadFloat("Y", -1.0f), 5.0f);
    cXml.MoveToParent();
    ASSERT_TRUE(cXml.MoveToChildNode("Start"));
    EXPECT_EQ(cXml.ReadFloat("Z", -1.0f), 3.0f);
}
} // namespace
