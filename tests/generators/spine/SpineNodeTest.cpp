#include "generators/spine/CSpineNode.h"

#include "model/generator/CGenerator.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

class SpineNodeValues : public SpineFixture
{
};

TEST_F(SpineNodeValues, ANewNodeHasNoLevelsAndLeavesTheCameraAlone)
{
    CSpineNode& cNode = AddSpine();
    EXPECT_TRUE(cNode.m_vLods.empty());
    EXPECT_FLOAT_EQ(0.0f, cNode.GetVolume());
    EXPECT_FLOAT_EQ(0.0f, cNode.GetSizeHint());
    OrlVec3 vecPosition(7.0f, 8.0f, 9.0f);
    OrlMatrix3 matFrame(false);
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_EQ(OrlVec3(7.0f, 8.0f, 9.0f), vecPosition);
    EXPECT_EQ(OrlMatrix3(false), matFrame);
}

TEST_F(SpineNodeValues, TheCameraLooksAtTheSecondSampleOrTheOnlyOne)
{
    CSpineNode& cNode = AddSpine();
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    Fill(cNode, Straight(1, 1.0f, 3.0f));
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_FLOAT_EQ(3.0f, vecPosition.z);
    Fill(cNode, Straight(3, 1.0f, 3.0f));
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_FLOAT_EQ(4.0f, vecPosition.z);
}

TEST_F(SpineNodeValues, ARelativeLengthFollowsTheParentsSizeAndScalar)
{
    CSpineNode& cParent = AddSpine();
    cParent.m_fSize = 10.0f;
    cParent.SetLocalSizeScalar(2.0f);
    CSpineNode& cNode = AddSpine(&cParent);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 1);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_PERCENT, 0.5f);
    EXPECT_FLOAT_EQ(2.5f, cNode.GetRealLength());
    Set(cNode, CSpineNode::REC_SPINE_LIMIT_LENGTH, true);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH, -2.0f);
    EXPECT_FLOAT_EQ(2.0f, cNode.GetRealLength());

    // A parent whose scalar is 0 gives 0.
    cParent.SetLocalSizeScalar(0.0f);
    EXPECT_FLOAT_EQ(0.0f, cNode.GetRealLength());
    // Absolute lengths ignore the parent.
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 0);
    EXPECT_FLOAT_EQ(2.0f, cNode.GetRealLength());
}

TEST_F(SpineNodeValues, TheRadiusFollowsTheParentAndItsLimits)
{
    struct SCase
    {
        const char* m_szName;
        float m_fParentRadius;
        float m_fSecondLimit;
        bool m_bClamp;
        float m_fRadius;
        float m_fClamped;
    };
    // Branch radius 0.5, relative style, scalars 1.
    const SCase asCases[] = {
        {"a parent radius of exactly 0 falls back to the absolute radius", 0.0f, -1.0f, false, 0.5f, 0.5f},
        {"which the clamp then takes to the parent's 0", 0.0f, -1.0f, true, 0.0f, 0.5f},
        {"no parent radius falls back too", -1.0f, 4.0f, true, 0.5f, 0.5f},
        {"relative to the parent, limited by the second limit", 4.0f, 1.0f, true, 2.0f, 0.5f},
        {"the second limit clamps the clamped radius", 4.0f, 0.2f, true, 2.0f, 0.1f},
        {"the clamp keeps the radius below the parent's", 0.8f, 3.0f, true, 0.4f, 1.5f},
        {"without a second limit the plain radius stands", 4.0f, -1.0f, true, 2.0f, 2.0f},
        {"without clamping the radius may exceed the parent's", 0.8f, -1.0f, false, 0.4f, 0.4f},
    };
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_BRANCH_RADIUS, 0.5f);
    Set(cNode, CSpineNode::REC_BRANCH_RADIUS_STYLE, 1);
    for (const SCase& sCase : asCases)
    {
        cNode.m_fRadiusLimit = sCase.m_fParentRadius;
        cNode.m_fSecondRadiusLimit = sCase.m_fSecondLimit;
        Set(cNode, CSpineNode::REC_BRANCH_CLAMP_RADIUS, sCase.m_bClamp);
        EXPECT_FLOAT_EQ(sCase.m_fRadius, cNode.GetRealRadius()) << sCase.m_szName;
        EXPECT_FLOAT_EQ(sCase.m_fClamped, cNode.m_fClampedRadius) << sCase.m_szName;
        EXPECT_GE(cNode.m_fClampedRadius, 0.0f) << sCase.m_szName;
    }
}

TEST_F(SpineNodeValues, TheBaseTwistFlipsOnEvenSeedsOnly)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_TEX_BASE_TWIST, 0.5f);
    Set(cNode, CSpineNode::REC_TEX_BASE_FLIP_TWIST, true);
    Set(cNode, CSpineNode::REC_TEX_DETAIL_TWIST, 0.25f);
    for (const unsigned int uiSeed : {4u, 5u})
    {
        cNode.m_uiSeedId = uiSeed;
        STexCoordValues sBase;
        cNode.FillBaseTexCoordValues(sBase);
        EXPECT_FLOAT_EQ(uiSeed == 4 ? -0.5f : 0.5f, sBase.m_fUTwist) << uiSeed;
        STexCoordValues sDetail;
        cNode.FillDetailTexCoordValues(sDetail);
        EXPECT_FLOAT_EQ(0.25f, sDetail.m_fUTwist) << uiSeed;
    }
}

TEST_F(SpineNodeValues, RelativeVTilesAreDividedByTheSizeScalar)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetLocalSizeScalar(2.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_TILE, 3.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_OFFSET, 0.25f);
    struct SCase
    {
        int m_nStyle;
        bool m_bUAbsolute;
        bool m_bVAbsolute;
        float m_fVTile;
    };
    for (const SCase& sCase : {SCase{0, false, false, 1.5f}, SCase{1, false, true, 3.0f},
                               SCase{2, true, false, 1.5f}, SCase{3, true, true, 3.0f}})
    {
        Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, sCase.m_nStyle);
        STexCoordValues sValues;
        cNode.FillBaseTexCoordValues(sValues);
        EXPECT_EQ(sCase.m_bUAbsolute, sValues.m_bUAbsolute) << sCase.m_nStyle;
        EXPECT_EQ(sCase.m_bVAbsolute, sValues.m_bVAbsolute) << sCase.m_nStyle;
        EXPECT_FLOAT_EQ(sCase.m_fVTile, sValues.m_fVScale) << sCase.m_nStyle;
        EXPECT_FLOAT_EQ(-0.25f, sValues.m_fVOffset) << sCase.m_nStyle;
    }
    cNode.SetLocalSizeScalar(0.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, 0);
    STexCoordValues sValues;
    cNode.FillBaseTexCoordValues(sValues);
    EXPECT_FLOAT_EQ(0.0f, sValues.m_fVScale);
}

TEST_F(SpineNodeValues, ChildrenInheritTheMaterialOfTheRecordTheyAskFor)
{
    CSpineNode& cNode = AddSpine();
    cNode.m_nBranchMaterialId = 3;
    cNode.m_nCapMaterialId = 4;
    cNode.m_nFrondMaterialId = 5;
    struct SCase
    {
        int m_nRecord;
        int m_nMaterial;
        bool m_bKnown;
    };
    for (const SCase& sCase :
         {SCase{16, 3, true}, SCase{50, 4, true}, SCase{79, 5, true}, SCase{17, 0, false}})
    {
        int nSlot = 99;
        EXPECT_EQ(sCase.m_nMaterial, cNode.InheritMaterial(sCase.m_nRecord, nSlot)) << sCase.m_nRecord;
        EXPECT_EQ(-10, nSlot) << sCase.m_nRecord;
        int nMaterial = 99;
        EXPECT_EQ(sCase.m_bKnown, cNode.InheritMaterialId(sCase.m_nRecord, nMaterial)) << sCase.m_nRecord;
        EXPECT_EQ(sCase.m_nMaterial, nMaterial) << sCase.m_nRecord;
    }

    // A child without its own materials takes its parent's.
    CSpineNode& cChild = AddSpine(&cNode);
    cChild.UpdateMaterialIds();
    EXPECT_EQ(3, cChild.GetBranchMaterialID());
    EXPECT_EQ(4, cChild.m_nCapMaterialId);
    EXPECT_EQ(5, cChild.m_nFrondMaterialId);
}

TEST_F(SpineNodeValues, LevelOfDetailBasesAreKeptPerGenerator)
{
    CSpineNode& cNode = AddSpine();
    dvtest::SysApp().Clear();
    EXPECT_EQ(nullptr, cNode.GetLodValues(&m_cGenerator));
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_NE(std::string::npos,
              dvtest::SysApp().Messages()[0].find("Failed to find LOD basis data for generator"));

    cNode.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
    const OrlVec4* pBasis = cNode.GetLodValues(&m_cGenerator);
    ASSERT_NE(nullptr, pBasis);
    // The largest length and radius: value plus variance, 20 + 5 and 0.75 + 0.05.
    EXPECT_FLOAT_EQ(0.8f * 25.0f * 0.8f, pBasis->x);
    EXPECT_FLOAT_EQ(0.8f, pBasis->y);
    EXPECT_FLOAT_EQ(25.0f, pBasis->w);
    // Frond area: length x width (1) x 0.5.
    EXPECT_FLOAT_EQ(12.5f, pBasis->z);
}

TEST_F(SpineNodeValues, ABasisGoesWithItsGeneratorAndNeverReachesALaterOne)
{
    CSpineNode& cNode = AddSpine();
    auto pFirst = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
    cNode.ComputeLodValues(pFirst.get(), m_cGenerator.GetDerivedProperties());
    ASSERT_NE(nullptr, cNode.GetLodValues(pFirst.get()));
    // A generator made after the first one's end (often at its very address) has no basis of its own.
    const CGenerator* pOld = pFirst.get();
    pFirst.reset();
    auto pSecond = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
    dvtest::SysApp().Clear();
    EXPECT_EQ(nullptr, cNode.GetLodValues(pSecond.get()))
        << (pSecond.get() == pOld ? "at the same address" : "");
}

TEST_F(SpineNodeValues, TheConversionAnchorIsTheFirstBranchVertex)
{
    CSpineNode& cNode = AddSpine();
    OrlVec3 vecPosition(1.0f, 1.0f, 1.0f);
    float fU = 7.0f;
    OrlVec3 vecDirection(1.0f, 1.0f, 1.0f);
    cNode.GetAnchorDataForConversion(vecPosition, fU, vecDirection);
    EXPECT_FLOAT_EQ(7.0f, fU);

    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    sLod.m_apGeometry[0]->m_pBranchSkin = std::make_unique<CSkin>();
    sLod.m_apGeometry[0]->m_pBranchSkin->SetNumVertices(1);
    sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[0].m_vecPosition = OrlVec3(2.0f, 3.0f, 4.0f);
    sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[0].m_fU = 0.5f;
    cNode.GetAnchorDataForConversion(vecPosition, fU, vecDirection);
    EXPECT_EQ(OrlVec3(2.0f, 3.0f, 4.0f), vecPosition);
    EXPECT_FLOAT_EQ(0.5f, fU);
    EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), vecDirection);
}
} // namespace
