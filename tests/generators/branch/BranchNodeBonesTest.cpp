#include "tests/generators/branch/BranchWindTestSupport.h"

#include "framework/OrlMathConstants.h"

#include "tests/support/model/TestNode.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-3f;

// A parent that answers every bone question with one ID and remembers where it was asked.
class CBoneParent : public CBranchNode
{
public:
    int GetBoneIDForPercent(float fPercent, int nIndex) override
    {
        m_fAskedPercent = fPercent;
        m_nAskedIndex = nIndex;
        return 77;
    }

    float m_fAskedPercent = -1.0f;
    int m_nAskedIndex = -1;
};

// A child that only records the bone it is hung from.
class CBoneChild : public CBranchNode
{
public:
    void ComputeExtra(CBone* pParent, float /*fTopZ*/, bool /*bGrassWind*/) override
    {
        m_pGiven = pParent;
        ++m_nCalls;
    }

    CBone* m_pGiven = nullptr;
    int m_nCalls = 0;
};

class BranchBones : public dvtest::BranchWindFixture
{
protected:
    void SetUp() override
    {
        BranchWindFixture::SetUp();
        CBone::m_uiNextID = 1;
        m_cRoot.m_uiID = 0;
    }

    // Samples at the percents of a spine 40 long up the Z axis, radius fRadius.
    static void Samples(CBranchNode& cNode, const std::vector<float>& vPercents, float fRadius = 2.0f)
    {
        std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
        vSamples.clear();
        for (float fPercent : vPercents)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, 40.0f * fPercent);
            sSample.m_fLength = 40.0f * fPercent;
            sSample.m_fPercent = fPercent;
            sSample.m_fRadius = fRadius;
            vSamples.push_back(sSample);
        }
        cNode.m_cLod0.m_cGeometry.m_fLength = 40.0f;
        cNode.m_fLength = 40.0f;
        cNode.m_fSpineLength = 40.0f;
        cNode.m_fSize = 40.0f;
        cNode.m_bValidPosition.store(true);
    }

    // A branch 40 long on a parent that answers bone 77, with samples at 0, 0.1 and 1 and four bone
    // positions: two bones, 0 to 0.1 and 0.1 to 1.
    CBranchNode& Trunk()
    {
        m_pGrand = &MakeParent<CBoneParent>(false);
        CBranchNode& cTrunk = AddBranch(m_pGrand, dvtest::SNodeOptions().Along(0.3f).Seed(5));
        Samples(cTrunk, {0.0f, 0.1f, 1.0f});
        Set(cTrunk, CBranchNode::REC_PHYSICS_BONES, 4);
        return cTrunk;
    }

    CBoneChild& Child(CNode* pParent, float fAlong)
    {
        CBoneChild& cChild =
            *m_cTree.AddNode(std::make_unique<CBoneChild>(), &m_cGenerator, pParent, dvtest::SNodeOptions());
        cChild.m_fAbsoluteStartPercent = fAlong;
        return cChild;
    }

    void Build(CBranchNode& cNode) { cNode.ComputeExtra(&m_cRoot, 0.0f, false); }

    static const std::vector<CBone>& Bones(const CBranchNode& cNode)
    {
        return cNode.m_cLod0.m_cGeometry.m_vBones;
    }

    CBone m_cRoot;
    CBoneParent* m_pGrand = nullptr;
};

TEST_F(BranchBones, AChainFollowsTheSamplesWithMassAndRadius)
{
    CBranchNode& cTrunk = Trunk();
    Build(cTrunk);
    const std::vector<CBone>& vBones = Bones(cTrunk);
    // Four positions, three of them between the second and the last sample: two bones.
    ASSERT_EQ(vBones.size(), 2u);
    EXPECT_EQ(vBones[0].m_uiID, 1u);
    EXPECT_EQ(vBones[0].m_nParentID, 0);
    EXPECT_EQ(vBones[1].m_uiID, 2u);
    EXPECT_EQ(vBones[1].m_nParentID, 1);
    EXPECT_EQ(CBone::m_uiNextID, 3u);
    EXPECT_EQ(vBones[0].m_vecStart, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vBones[0].m_vecEnd, OrlVec3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(vBones[1].m_vecEnd, OrlVec3(0.0f, 0.0f, 40.0f));
    EXPECT_FLOAT_EQ(vBones[1].m_fStartPercent, 0.1f);
    EXPECT_NEAR(vBones[0].m_fMass, c_fPi * 4.0f * 4.0f, c_fTolerance);
    EXPECT_NEAR(vBones[1].m_fMass, c_fPi * 4.0f * 36.0f, c_fTolerance);
    EXPECT_FLOAT_EQ(vBones[0].m_fRadius, 2.0f);
    EXPECT_FALSE(vBones[0].m_bBreakable);
    EXPECT_EQ(vBones[0].m_fMassWithChildren, 0.0f);
    // The chain hangs from the bone it was given.
    ASSERT_EQ(m_cRoot.m_vChildren.size(), 1u);
    EXPECT_EQ(m_cRoot.m_vChildren[0], &vBones[0]);
    ASSERT_EQ(vBones[0].m_vChildren.size(), 1u);
    EXPECT_EQ(vBones[0].m_vChildren[0], &vBones[1]);
    EXPECT_EQ(cTrunk.GetNumBones(3), 2);
}

TEST_F(BranchBones, CountsByStyleAndDegenerateSpinesLeaveNoBones)
{
    struct SCase
    {
        int m_nStyle;
        float m_fBones;
        float m_fSizeScalar;
        int m_nSamples;
        bool m_bDead;
        bool m_bBones;
    };
    const SCase aCases[] = {
        {0, 0.0f, 1.0f, 3, false, false},
        {0, -3.0f, 1.0f, 3, false, false},
        // Relative: bones per unit of length over the size scalar, rounded.
        {1, 0.05f, 1.0f, 3, false, true},
        {1, 0.01f, 1.0f, 3, false, false},
        {1, 0.05f, 0.0f, 3, false, false},
        {0, 4.0f, 1.0f, 3, true, false},
        {0, 4.0f, 1.0f, 1, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cTrunk = Trunk();
        if (sCase.m_nSamples == 1)
        {
            Samples(cTrunk, {0.0f});
        }
        Set(cTrunk, CBranchNode::REC_PHYSICS_BONE_STYLE, sCase.m_nStyle);
        if (sCase.m_nStyle == 0)
        {
            Set(cTrunk, CBranchNode::REC_PHYSICS_BONES, static_cast<int>(sCase.m_fBones));
        }
        else
        {
            Set(cTrunk, CBranchNode::REC_PHYSICS_BONES, sCase.m_fBones);
        }
        cTrunk.m_fLocalSizeScalar = sCase.m_fSizeScalar;
        cTrunk.m_cLod0.m_bDead = sCase.m_bDead;
        // Bones of an earlier walk do not survive.
        cTrunk.m_cLod0.m_cGeometry.m_vBones.resize(3);
        CBoneChild& cChild = Child(&cTrunk, 0.5f);
        Build(cTrunk);
        EXPECT_EQ(!Bones(cTrunk).empty(), sCase.m_bBones) << sCase.m_nStyle << " " << sCase.m_fBones;
        EXPECT_EQ(cChild.m_nCalls, 1);
        if (!sCase.m_bBones)
        {
            // The children hang from the parent's bone.
            EXPECT_EQ(cChild.m_pGiven, &m_cRoot);
        }
    }
}

TEST_F(BranchBones, ThinSpinesAndZeroDensityStillGiveUsableBones)
{
    struct SCase
    {
        float m_fRadius;
        float m_fRadiusScalar;
        float m_fDensity;
        float m_fBoneRadius;
        float m_fMass;
    };
    const SCase aCases[] = {
        // No thickness: 0.05 of the length stands in, times the radius scalar.
        {0.0f, 2.0f, 1.0f, 0.05f * 40.0f * 2.0f, 0.0001f},
        {1.0f, 0.5f, 0.0f, 0.5f, 0.0001f},
        {1.0f, 1.0f, 2.0f, 1.0f, 2.0f * c_fPi * 40.0f},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cTrunk = Trunk();
        Samples(cTrunk, {0.0f, 1.0f}, sCase.m_fRadius);
        Set(cTrunk, CBranchNode::REC_PHYSICS_BONES, 1);
        Set(cTrunk, CBranchNode::REC_PHYSICS_RADIUS_SCALAR, sCase.m_fRadiusScalar);
        Set(cTrunk, CBranchNode::REC_PHYSICS_DENSITY, sCase.m_fDensity);
        Build(cTrunk);
        ASSERT_EQ(Bones(cTrunk).size(), 1u);
        EXPECT_NEAR(Bones(cTrunk)[0].m_fRadius, sCase.m_fBoneRadius, c_fTolerance) << sCase.m_fRadius;
        EXPECT_NEAR(Bones(cTrunk)[0].m_fMass, sCase.m_fMass, c_fTolerance) << sCase.m_fDensity;
    }
}

TEST_F(BranchBones, ChildrenHangFromTheBoneTheySitOn)
{
    CBranchNode& cTrunk = Trunk();
    CBoneChild& cBase = Child(&cTrunk, 0.0f);
    CBoneChild& cLow = Child(&cTrunk, 0.05f);
    CBoneChild& cHigh = Child(&cTrunk, 0.5f);
    Build(cTrunk);
    const std::vector<CBone>& vBones = Bones(cTrunk);
    ASSERT_EQ(vBones.size(), 2u);
    EXPECT_EQ(cBase.m_pGiven, &vBones[0]);
    EXPECT_EQ(cLow.m_pGiven, &vBones[0]);
    EXPECT_EQ(cHigh.m_pGiven, &vBones[1]);

    // A spine that starts past a child's position: the child hangs from the trunk's own parent bone.
    CBranchNode& cLate = Trunk();
    Samples(cLate, {0.2f, 0.6f, 1.0f});
    CBoneChild& cEarly = Child(&cLate, 0.1f);
    Build(cLate);
    ASSERT_FALSE(Bones(cLate).empty());
    EXPECT_EQ(cEarly.m_pGiven, &m_cRoot);

    // A hidden branch keeps its bones and hands its own parent bone on; an excluded generator stops the
    // walk.
    cTrunk.m_bValidPosition.store(false);
    Build(cTrunk);
    EXPECT_EQ(Bones(cTrunk).size(), 2u);
    EXPECT_EQ(cHigh.m_pGiven, &m_cRoot);
    cHigh.m_nCalls = 0;
    m_cGenerator.m_bExcludedFromCompute.store(true);
    Build(cTrunk);
    EXPECT_EQ(cHigh.m_nCalls, 0);
    m_cGenerator.m_bExcludedFromCompute.store(false);
}

TEST_F(BranchBones, BoneIdsByPercentFallBackToTheParent)
{
    CBranchNode& cTrunk = Trunk();
    Build(cTrunk);
    struct SCase
    {
        float m_fPercent;
        int m_nId;
    };
    const SCase aCases[] = {{0.0f, 77}, {-0.5f, 77}, {0.05f, 1}, {0.1f, 2}, {0.5f, 2}, {1.0f, 2}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(cTrunk.GetBoneIDForPercent(sCase.m_fPercent, 0), sCase.m_nId) << sCase.m_fPercent;
    }
    // The parent is asked where the branch starts, with its seed.
    EXPECT_FLOAT_EQ(m_pGrand->m_fAskedPercent, 0.3f);
    EXPECT_EQ(m_pGrand->m_nAskedIndex, 5);

    CBranchNode& cLoose = AddBranch(nullptr);
    Samples(cLoose, {0.0f, 1.0f});
    EXPECT_EQ(cLoose.GetBoneIDForPercent(0.5f, 0), 0);
}

TEST_F(BranchBones, SkinVerticesTakeTheBoneOfTheirSpinePercent)
{
    CBranchNode& cTrunk = Trunk();
    Build(cTrunk);
    const std::vector<float> vPercents = {0.0f, 0.05f, 0.1f, 0.5f, 1.0f};
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(vPercents.size()));
    for (std::size_t i = 0; i < vPercents.size(); ++i)
    {
        CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[i]);
        cSkin.GetExtras()[i].m_afSurfaceValues[1] = vPercents[i];
    }
    // A blend skin larger than the branch skin.
    CSkin cBlend;
    cBlend.SetNumVertices(7);
    const auto Ids = [](const CSkin& cFrom)
    {
        std::vector<unsigned int> vIds;
        for (unsigned int i = 0; i < cFrom.GetNumVertices(); ++i)
        {
            vIds.push_back(cFrom.GetExtras()[i].m_uiBoneID);
        }
        return vIds;
    };

    CBranchNode::SGeometry& sGeometry = cTrunk.m_cLod0.m_cGeometry;
    cTrunk.AssignBoneID(&sGeometry, &cSkin, &cBlend);
    // The base ring takes the parent's bone, not the first bone.
    EXPECT_EQ(Ids(cSkin), (std::vector<unsigned int>{77u, 1u, 2u, 2u, 2u}));
    // Blend vertices past the branch skin's take the parent's bone.
    EXPECT_EQ(Ids(cBlend), (std::vector<unsigned int>{77u, 1u, 2u, 2u, 2u, 77u, 77u}));

    // Without bones every vertex hangs from the parent.
    CBranchNode::SGeometry sEmpty;
    cTrunk.AssignBoneID(&sEmpty, &cSkin, &cBlend);
    EXPECT_EQ(Ids(cSkin), std::vector<unsigned int>(5, 77u));
    EXPECT_EQ(Ids(cBlend), std::vector<unsigned int>(7, 77u));
    // Missing skins are left alone.
    cTrunk.AssignBoneID(&sGeometry, nullptr, nullptr);
}

TEST_F(BranchBones, ADecoratorSharesTheBonesOfTheBranchItDecorates)
{
    CBranchNode& cTrunk = Trunk();
    Build(cTrunk);
    CBranchNode& cDecorator = AddBranch(&cTrunk, dvtest::SNodeOptions().Along(0.0f));
    Samples(cDecorator, {0.0f, 0.5f, 1.0f});
    cDecorator.m_fLength = 20.0f;
    Set(cDecorator, CBranchNode::REC_DECORATOR_ENABLED, true);
    CBoneChild& cLow = Child(&cDecorator, 0.1f);
    CBoneChild& cHigh = Child(&cDecorator, 0.5f);
    const unsigned int uiNext = CBone::m_uiNextID;
    cDecorator.ComputeExtra(&m_cRoot, 0.0f, false);
    EXPECT_EQ(CBone::m_uiNextID, uiNext);
    const std::vector<CBone>& vShared = Bones(cDecorator);
    ASSERT_EQ(vShared.size(), 2u);
    EXPECT_EQ(vShared[1].m_uiID, Bones(cTrunk)[1].m_uiID);
    // Positions along the decorator map onto the trunk by the length ratio (20 of 40).
    EXPECT_EQ(cLow.m_pGiven, &vShared[0]);
    EXPECT_EQ(cHigh.m_pGiven, &vShared[1]);
    EXPECT_EQ(cDecorator.GetBoneIDForPercent(0.1f, 0), 1);
    EXPECT_EQ(cDecorator.GetBoneIDForPercent(0.4f, 0), 2);
    EXPECT_EQ(cDecorator.GetNumBones(0), 0);

    // On a parent that is no branch a decorator has no bones of its own, and its children hang from its
    // parent bone.
    dvtest::CTestNode& cOther = *m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), nullptr, nullptr);
    cOther.m_bValidPosition.store(true);
    CBranchNode& cStray = AddBranch(&cOther, dvtest::SNodeOptions().Along(0.5f));
    Samples(cStray, {0.0f, 1.0f});
    Set(cStray, CBranchNode::REC_DECORATOR_ENABLED, true);
    cStray.m_cLod0.m_cGeometry.m_vBones.resize(2);
    CBoneChild& cStrayChild = Child(&cStray, 0.5f);
    cStray.ComputeExtra(&m_cRoot, 0.0f, false);
    EXPECT_TRUE(Bones(cStray).empty());
    EXPECT_EQ(cStrayChild.m_pGiven, &m_cRoot);
    EXPECT_EQ(cStray.GetBoneIDForPercent(0.5f, 0), 0);
}

TEST_F(BranchBones, OnlyVisibleLodsHandTheirBonesOn)
{
    CBranchNode& cTrunk = Trunk();
    Build(cTrunk);
    std::vector<CBone> vCopies;
    cTrunk.GetBones(0, vCopies);
    EXPECT_EQ(vCopies.size(), 2u);
    cTrunk.GetBones(5, vCopies);
    EXPECT_EQ(vCopies.size(), 2u);
    cTrunk.m_bPruned.store(true);
    EXPECT_EQ(cTrunk.GetNumBones(0), 0);
}
} // namespace
