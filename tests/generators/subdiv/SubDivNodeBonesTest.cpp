// Bones of a sub-division node (count, chain, mass, radius, the children's bones), the bone ids that export
// writes into its skins, its export chunks and the skins it gives for drawing.

#include "generators/subdiv/CSubDivNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlMathConstants.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvsubdivtest::S;
using dvsubdivtest::StraightSamples;

class SubDivBones : public dvsubdivtest::SubDivFixture
{
protected:
    // A placed node with nSamples straight samples over fLength of radius fRadius and one face.
    CSubDivNode& Boned(int nSamples, float fLength, float fRadius, CNode* pParent = nullptr)
    {
        CSubDivNode& cNode = AddPlain(pParent);
        cNode.m_bValidPosition.store(true);
        cNode.m_vSamples = StraightSamples(nSamples, fLength, fRadius);
        cNode.m_fLength = fLength;
        cNode.m_fSampledLength = fLength;
        cNode.m_vFaces.resize(1);
        return cNode;
    }

    // A skin of one triangle per given spine percent (kept where the cage keeps it).
    static void FillSkin(CSkin& cSkin, const std::vector<float>& vPercents)
    {
        cSkin.SetNumVertices(static_cast<unsigned int>(vPercents.size()));
        for (std::size_t i = 0; i < vPercents.size(); ++i)
        {
            CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[i]);
            cSkin.GetExtras()[i].m_afGeneratorValues[2] = vPercents[i];
        }
        cSkin.SetNumIndices(3);
    }
};

TEST_F(SubDivBones, AChainOfBonesWithConsecutiveIdsHungFromTheParentsBone)
{
    CSubDivNode& cNode = Boned(11, 10.0f, 1.0f);
    Set(cNode, S::REC_PHYSICS_BONES, 4);
    CBone cParent;
    cParent.m_uiID = 77;
    const unsigned int uiFirst = CBone::m_uiNextID;
    cNode.ComputeExtra(&cParent, 0.0f, false);
    ASSERT_FALSE(cNode.m_vBones.empty());
    ASSERT_LE(cNode.m_vBones.size(), 4u);
    EXPECT_EQ(cNode.m_vBones.front().m_nParentID, 77);
    for (std::size_t b = 0; b < cNode.m_vBones.size(); ++b)
    {
        const CBone& cBone = cNode.m_vBones[b];
        EXPECT_EQ(cBone.m_uiID, uiFirst + b);
        if (b > 0)
        {
            EXPECT_EQ(cBone.m_nParentID, static_cast<std::int32_t>(cNode.m_vBones[b - 1].m_uiID));
            EXPECT_EQ(cBone.m_vecStart, cNode.m_vBones[b - 1].m_vecEnd);
        }
        EXPECT_GE(cBone.m_fMass, 0.0001f);
        EXPECT_FALSE(cBone.m_bBreakable);
    }
    EXPECT_EQ(cNode.m_vBones.front().m_fStartPercent, 0.0f);
    EXPECT_EQ(cNode.m_vBones.back().m_vecEnd, OrlVec3(0.0f, 0.0f, 10.0f));
    ASSERT_EQ(cParent.m_vChildren.size(), 1u);
    EXPECT_EQ(cParent.m_vChildren[0], &cNode.m_vBones.front());

    // Ids by percent: the last bone starting at or before it, the parent's at 0 or without bones.
    EXPECT_EQ(cNode.GetBoneIDForPercent(1.0f, 0), static_cast<int>(cNode.m_vBones.back().m_uiID));
    EXPECT_EQ(cNode.GetBoneIDForPercent(0.01f, 0), static_cast<int>(uiFirst));
    EXPECT_EQ(cNode.GetBoneIDForPercent(0.0f, 0), 0);
    std::vector<CBone> vBones;
    cNode.GetBones(0, vBones);
    EXPECT_EQ(vBones.size(), cNode.m_vBones.size());
}

TEST_F(SubDivBones, NoBonesWithoutACountOrFaces)
{
    for (int nCase = 0; nCase < 3; ++nCase)
    {
        CSubDivNode& cNode = Boned(11, 10.0f, 1.0f);
        if (nCase == 0)
        {
            Set(cNode, S::REC_PHYSICS_BONES, 0);
        }
        else if (nCase == 1)
        {
            cNode.m_vFaces.clear();
        }
        else
        {
            // Relative style on a short node: 1 x 10 x 0.04 + 0.5 rounds down to 0.
            Set(cNode, S::REC_PHYSICS_BONE_STYLE, S::SIZE_RELATIVE);
            Set(cNode, S::REC_PHYSICS_BONES, 1.0f);
        }
        cNode.m_vBones.resize(2);
        cNode.ComputeExtra(nullptr, 0.0f, false);
        EXPECT_TRUE(cNode.m_vBones.empty()) << nCase;
    }
}

TEST_F(SubDivBones, OneBoneOverACylinderWeighsItsVolume)
{
    const float r = 0.5f;
    const float l = 8.0f;
    CSubDivNode& cNode = Boned(9, l, r);
    Set(cNode, S::REC_PHYSICS_BONES, 1);
    Set(cNode, S::REC_PHYSICS_DENSITY, 1.0f);
    Set(cNode, S::REC_PHYSICS_RADIUS_SCALAR, 1.0f);
    cNode.ComputeExtra(nullptr, 0.0f, false);
    ASSERT_EQ(cNode.m_vBones.size(), 1u);
    const CBone& cBone = cNode.m_vBones[0];
    // The curves of the fixture's generator are flat: the mass is the cylinder's volume.
    const float fRadiusCurve = cNode.RecordProfile(S::REC_PHYSICS_RADIUS_SCALAR, 0.0f);
    const float fDensityCurve = cNode.RecordProfile(S::REC_PHYSICS_DENSITY, 0.0f);
    EXPECT_FLOAT_EQ(fRadiusCurve, 1.0f);
    EXPECT_FLOAT_EQ(fDensityCurve, 1.0f);
    EXPECT_NEAR(cBone.m_fMass, c_fPi * r * r * l, 1e-4f);
    EXPECT_FLOAT_EQ(cBone.m_fRadius, r);
    EXPECT_EQ(cBone.m_nParentID, 0);

    // Without thickness: the least mass and a twentieth of the sampled length as radius.
    CSubDivNode& cThin = Boned(3, 10.0f, 0.0f);
    Set(cThin, S::REC_PHYSICS_BONES, 1);
    cThin.ComputeExtra(nullptr, 0.0f, false);
    ASSERT_EQ(cThin.m_vBones.size(), 1u);
    EXPECT_EQ(cThin.m_vBones[0].m_fMass, 0.0001f);
    EXPECT_FLOAT_EQ(cThin.m_vBones[0].m_fRadius,
                    0.5f * cThin.RecordProfile(S::REC_PHYSICS_RADIUS_SCALAR, 0.0f));
}

TEST_F(SubDivBones, TheLengthScalarEndsTheChainEarly)
{
    CSubDivNode& cNode = Boned(11, 10.0f, 1.0f);
    Set(cNode, S::REC_PHYSICS_BONES, 5);
    Set(cNode, S::REC_PHYSICS_LENGTH_SCALAR, 0.5f);
    cNode.ComputeExtra(nullptr, 0.0f, false);
    ASSERT_FALSE(cNode.m_vBones.empty());
    for (const CBone& cBone : cNode.m_vBones)
    {
        EXPECT_LE(cBone.m_vecEnd.z, 5.0f + 1e-5f);
    }
    // Export: vertices past the last bone's start and every cap vertex take the last bone's id; a vertex at
    // percent 0 takes the parent's (none here: 0).
    FillSkin(cNode.m_cSkin, {0.0f, 0.05f, 0.9f});
    FillSkin(cNode.m_cCapSkin, {1.0f, 1.0f, 1.0f});
    CTreeGeometry cGeometry;
    cNode.GatherExportData(cGeometry);
    const std::uint32_t uiLast = cNode.m_vBones.back().m_uiID;
    EXPECT_EQ(cNode.m_cSkin.GetExtras()[0].m_uiBoneID, 0u);
    EXPECT_EQ(cNode.m_cSkin.GetExtras()[1].m_uiBoneID, cNode.m_vBones.front().m_uiID);
    EXPECT_EQ(cNode.m_cSkin.GetExtras()[2].m_uiBoneID, uiLast);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cNode.m_cCapSkin.GetExtras()[i].m_uiBoneID, uiLast);
    }
    EXPECT_EQ(cGeometry.m_mapBones.size(), cNode.m_vBones.size());
}

TEST_F(SubDivBones, ChildrenHangFromTheBoneTheyStartOnAndExportTheirParentsId)
{
    CSubDivNode& cParent = Boned(11, 10.0f, 1.0f);
    Set(cParent, S::REC_PHYSICS_BONES, 2);
    CSubDivNode& cChild = Boned(3, 2.0f, 0.2f, &cParent);
    cChild.m_fAbsoluteStartPercent = 0.8f;
    Set(cChild, S::REC_PHYSICS_BONES, 0);
    cParent.ComputeExtra(nullptr, 0.0f, false);
    ASSERT_EQ(cParent.m_vBones.size(), 2u);
    // The parent's bone at the child's start (0.8 lies on the second bone).
    const std::uint32_t uiSecond = static_cast<std::uint32_t>(cParent.GetBoneIDForPercent(0.8f, 0));
    EXPECT_EQ(uiSecond, cParent.m_vBones[1].m_uiID);
    EXPECT_TRUE(cChild.m_vBones.empty());
    // Without bones of its own every vertex of both skins takes the parent's bone at its start.
    FillSkin(cChild.m_cSkin, {0.0f, 0.5f, 1.0f});
    FillSkin(cChild.m_cCapSkin, {1.0f, 1.0f, 1.0f});
    CTreeGeometry cGeometry;
    cChild.GatherExportData(cGeometry);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cChild.m_cSkin.GetExtras()[i].m_uiBoneID, uiSecond);
        EXPECT_EQ(cChild.m_cCapSkin.GetExtras()[i].m_uiBoneID, uiSecond);
    }
    EXPECT_EQ(cChild.GetBoneIDForPercent(0.5f, 0), static_cast<int>(uiSecond));
}

TEST_F(SubDivBones, ExportChunksOnlyForSkinsWithTriangles)
{
    CSubDivNode& cNode = Boned(3, 10.0f, 1.0f);
    Set(cNode, S::REC_PHYSICS_BONES, 0);
    cNode.m_nMaterialId = 3;
    cNode.m_nCapMaterialId = 4;
    {
        // No side triangles, a cap: only the cap's chunk.
        FillSkin(cNode.m_cCapSkin, {1.0f, 1.0f, 1.0f});
        CTreeGeometry cGeometry;
        cNode.GatherExportData(cGeometry);
        ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_eGeometryType, GEOMETRY_CAPS);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_nMaterial, 4);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_pSkin, &cNode.m_cCapSkin);
    }
    {
        FillSkin(cNode.m_cSkin, {0.2f, 0.4f, 0.6f});
        CTreeGeometry cGeometry;
        cNode.GatherExportData(cGeometry);
        ASSERT_EQ(cGeometry.GetChunks().size(), 2u);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_eGeometryType, GEOMETRY_SUBDIV_BRANCHES);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_nMaterial, 3);
        EXPECT_EQ(cGeometry.GetChunks()[0].m_pNode, &cNode);
        EXPECT_EQ(cGeometry.GetChunks()[1].m_eGeometryType, GEOMETRY_CAPS);
    }
    {
        // Selection-only gathering skips a node that is not selected, nor its generator.
        CTreeGeometry cGeometry;
        cGeometry.m_sOptions.GroupingOnlySelected = true;
        cNode.GatherExportData(cGeometry);
        EXPECT_TRUE(cGeometry.GetChunks().empty());
    }
}

// The render buffers: a node gives its skins from the worker of its slot only, once its passes are done.
TEST_F(SubDivBones, BuffersAreFilledFromTheNodesSlotOnly)
{
    CSubDivNode& cNode = Boned(3, 10.0f, 1.0f);
    cNode.m_bFrameDirty.store(false);
    cNode.m_bSkinDirty.store(false);
    cNode.m_nBufferBucket = 5;
    // Bucket 5 is slot 1 of 2 and of 4, not slot 0 of 4.
    cNode.FillTreeBuffers(0, 0, 0, 4, false);
    EXPECT_FALSE(cNode.m_bBuffersFilled);
    cNode.FillTreeBuffers(0, 0, 1, 2, false);
    EXPECT_TRUE(cNode.m_bBuffersFilled);
    // Not while a pass is still to run, nor for a culled node.
    cNode.m_bBuffersFilled = false;
    cNode.m_bSkinDirty.store(true);
    cNode.FillTreeBuffers(0, 0, 1, 2, false);
    EXPECT_FALSE(cNode.m_bBuffersFilled);
    cNode.m_bSkinDirty.store(false);
    cNode.m_bCulled.store(true);
    cNode.FillTreeBuffers(0, 0, 1, 2, false);
    EXPECT_FALSE(cNode.m_bBuffersFilled);
}

TEST_F(SubDivBones, RenderedSkins)
{
    CSubDivNode& cNode = Boned(3, 10.0f, 1.0f);
    std::vector<CSkin*> vSkins;
    cNode.GetRenderedSkins(0, vSkins, false);
    ASSERT_EQ(vSkins.size(), 2u);
    EXPECT_EQ(vSkins[0], &cNode.m_cSkin);
    EXPECT_EQ(vSkins[1], &cNode.m_cCapSkin);
    // A hidden node: only when forced.
    cNode.Hide(true);
    vSkins.clear();
    cNode.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    cNode.GetRenderedSkins(0, vSkins, true);
    EXPECT_EQ(vSkins.size(), 2u);
    // Bit 20 of the draw flags lists none.
    CTreeModel* pModel = cNode.GetModel();
    ASSERT_NE(pModel, nullptr);
    pModel->SetDrawFlags(pModel->GetDrawFlags() | (1u << 20));
    vSkins.clear();
    cNode.GetRenderedSkins(0, vSkins, true);
    EXPECT_TRUE(vSkins.empty());
}
} // namespace
