/*
 * Checks a link between two generators: the class ID and type it reports, the name it builds from
 * its ends, and what its deletion does to nodes on both sides. The cases take generators from the
 * fixture's Make and set them as source and target of a local CLink. The deletion case hangs nodes
 * of the target under a node of the source, then counts what was destroyed and marked.
 */
#include "model/generator/CLink.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "tests/support/model/GraphFixture.h"

#include <gtest/gtest.h>

#include <string>

using dvtest::GraphFixture;

namespace
{
// Counts the frame-dirty marks it is given.
class CMarkedNode : public dvtest::CTestNode
{
public:
    void MarkFrameAsDirty() override
    {
        ++m_nFrameMarks;
        CTestNode::MarkFrameAsDirty();
    }
    int m_nFrameMarks = 0;
};

class LinkTest : public GraphFixture
{
};

TEST_F(LinkTest, IdentifiesItselfAsALink)
{
    CLink cLink(&m_cModel);
    const ORL_GUID cId = cLink.GetClassID();
    const auto* pBytes = reinterpret_cast<const unsigned char*>(&cId);
    const unsigned char aExpected[16] = {0xde, 0x91, 0xf5, 0x91, 0x54, 0x01, 0x57, 0x4c,
                                         0x87, 0x38, 0xc8, 0x59, 0x91, 0x19, 0x90, 0x4f};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(aExpected[i], pBytes[i]) << "byte " << i;
    }
    EXPECT_EQ("Link", cLink.GetType());
    EXPECT_EQ(&m_cModel, cLink.GetModel());
    EXPECT_EQ(nullptr, cLink.GetSourceGenerator());
    EXPECT_EQ(nullptr, cLink.GetTargetGenerator());
}

TEST_F(LinkTest, NameFollowsTheEndsWhenTheyAreSet)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pBranches = Make("Branches");
    struct SCase
    {
        CGenerator* m_pSource;
        CGenerator* m_pTarget;
        const char* m_szName;
    };
    // A source alone keeps its arrow, "Trunk->", while a target alone gives its bare name without
    // one.
    const SCase aCases[] = {
        {pTrunk, pBranches, "Trunk->Branches"},
        {pTrunk, nullptr, "Trunk->"},
        {nullptr, pBranches, "Branches"},
    };
    for (const SCase& sCase : aCases)
    {
        CLink cLink(&m_cModel);
        cLink.SetSourceGenerator(sCase.m_pSource);
        cLink.SetTargetGenerator(sCase.m_pTarget);
        EXPECT_EQ(sCase.m_szName, cLink.GetName());
    }
}

TEST_F(LinkTest, RenamingAGeneratorLaterKeepsTheLinkName)
{
    CLink cLink(&m_cModel);
    cLink.SetSourceGenerator(Make("Trunk"));
    CGenerator* pTarget = Make("Branches");
    cLink.SetTargetGenerator(pTarget);
    // The link's text is put together when an end is set, so "Twigs" stays out of it; the next
    // SetTargetGenerator builds it again.
    pTarget->SetName("Twigs");
    EXPECT_EQ("Trunk->Branches", cLink.GetName());
    cLink.SetTargetGenerator(nullptr);
    EXPECT_EQ("Trunk->", cLink.GetName());
}

TEST_F(LinkTest, DeletionEmptiesTheTargetAndMarksTheSourceDirty)
{
    CGenerator* pSource = Make("Trunk");
    CGenerator* pTarget = Make("Branches");
    CLink cLink(&m_cModel);
    cLink.SetSourceGenerator(pSource);
    cLink.SetTargetGenerator(pTarget);

    int nDestroyed = 0;
    CMarkedNode cParent;
    cParent.SetGenerator(pSource);
    pSource->AddNode(&cParent);
    for (int i = 0; i < 2; ++i)
    {
        auto* pChild = new dvtest::CTestNode(&nDestroyed);
        pChild->SetGenerator(pTarget);
        pTarget->AddNode(pChild);
        cParent.AddChild(pChild, true);
    }
    // Cleared after the nodes are added, so that the true checked below comes from OnDelete.
    pSource->m_bRebuildVertexBuffers = false;

    cLink.OnDelete();

    EXPECT_EQ(2, nDestroyed);
    EXPECT_TRUE(pTarget->GetNodes().empty());
    EXPECT_EQ(0u, cParent.NumChildren());
    // Two children go, yet the parent has one mark in total, counted from its construction.
    EXPECT_EQ(1, cParent.m_nFrameMarks);
    EXPECT_TRUE(pSource->m_bRebuildVertexBuffers);
    // cParent is a local, so it leaves the generator's list before it is destroyed.
    pSource->RemoveNode(&cParent);
}

TEST_F(LinkTest, DeletionWithoutEndsDoesNothingElse)
{
    CLink cLink(&m_cModel);
    cLink.OnDelete();
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}
} // namespace
