/*
 * Checks the wind block of an exported tree by a round trip: a config is filled into a tree
 * writer, turned into file bytes and parsed again by the schema reader. The tests then compare the
 * parsed items with the config by index, so a value in the wrong slot, or one scaled by mistake,
 * shows up. One test uses a scale of 2 on ordinary values; the other uses 0 and a huge scale to
 * reach the edge cases.
 */
#include "export/databuffer/SdkWind.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/readers/SdkSchema.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DravolithDataBuffer::DravolithSDK;

namespace
{
using dvtest::DistinctWindConfig;

// Picks item 10 of the root, which holds the wind block. The read is checked with EXPECT because
// gtest's ASSERT macros need a void function. If the root has ten items or fewer, an empty item
// comes back, and the ASSERT on 20 items stops a test before it indexes into it.
dvreaders::SItem Written(const Dravolith::CWindStateMgr::SConfigSdk& c, float fScale)
{
    CTreeWriter cTree;
    FillSdkWind(cTree.m_sWind, c, fScale);
    dvreaders::SItem sRoot;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadSdkFile(DravolithDataBuffer::FileBytes(cTree), sRoot, strError)) << strError;
    return sRoot.m_vItems.size() > 10 ? sRoot.m_vItems[10] : dvreaders::SItem();
}

TEST(SdkWind, ScaleAppliesWhereTheLayoutSays)
{
    const Dravolith::CWindStateMgr::SConfigSdk c = DistinctWindConfig();
    // A power of two keeps the products and the halving exact, so the floats can be compared with
    // EXPECT_EQ.
    const float s = 2.0f;
    const dvreaders::SItem sWind = Written(c, s);
    ASSERT_EQ(sWind.m_vItems.size(), 20u);
    const dvreaders::SItem& sCommon = sWind.m_vItems[0];
    EXPECT_EQ(sCommon.m_vItems[0].m_fValue, c.m_sCommon.StrengthResponse);
    EXPECT_EQ(sCommon.m_vItems[1].m_fValue, c.m_sCommon.DirectionResponse);
    EXPECT_EQ(sCommon.m_vItems[5].m_fValue, c.m_sCommon.GustFrequency);
    EXPECT_EQ(sCommon.m_vItems[11].m_fValue, c.m_sCommon.GustFallScalar);
    for (int nLevel = 0; nLevel < 3; ++nLevel)
    {
        SCOPED_TRACE(nLevel);
        // Item 0 is the common part, so config level 0 is read from item 1 and level 2 from item
        // 3; the ripple follows as item 4.
        const dvreaders::SItem& sLevel = sWind.m_vItems[1 + nLevel];
        const auto& sSource = c.m_asLevels[nLevel];
        for (int k = 0; k < 20; ++k)
        {
            EXPECT_EQ(sLevel.m_vItems[0].m_vFloats[k], sSource.Bend[k] * s);
            EXPECT_EQ(sLevel.m_vItems[1].m_vFloats[k], sSource.Oscillation[k] * s);
            EXPECT_EQ(sLevel.m_vItems[2].m_vFloats[k], sSource.Speed[k] * s);
            EXPECT_EQ(sLevel.m_vItems[3].m_vFloats[k], sSource.Turbulence[k]);
            EXPECT_EQ(sLevel.m_vItems[4].m_vFloats[k], sSource.Flexibility[k]);
        }
        EXPECT_EQ(sLevel.m_vItems[5].m_fValue, sSource.Independence * 2.0f);
    }
    const dvreaders::SItem& sRipple = sWind.m_vItems[4];
    EXPECT_EQ(sRipple.m_vItems[0].m_vFloats[19], c.m_sRipple.Planar[19] * s);
    EXPECT_EQ(sRipple.m_vItems[1].m_vFloats[3], c.m_sRipple.Directional[3] * s);
    EXPECT_EQ(sRipple.m_vItems[2].m_vFloats[7], c.m_sRipple.Speed[7] * s);
    EXPECT_EQ(sRipple.m_vItems[3].m_vFloats[0], c.m_sRipple.Flexibility[0]);
    EXPECT_EQ(sRipple.m_vItems[4].m_fValue, c.m_sRipple.Shimmer / 2.0f) << "the shimmer is halved";
    EXPECT_EQ(sRipple.m_vItems[5].m_fValue, c.m_sRipple.Independence * 2.0f) << "the independence doubled";
    EXPECT_EQ(sWind.m_vItems[10].m_fValue, c.HeightStart);
    EXPECT_EQ(sWind.m_vItems[11].m_fValue, c.StretchLimit[0]) << "stretch limits are not scaled";
    EXPECT_EQ(sWind.m_vItems[12].m_fValue, c.StretchLimit[1]);
    const bool abFlags[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sWind.m_vItems[15 + i].m_bValue, abFlags[i]) << i;
}

TEST(SdkWind, NoScaleWritesNothingInfinite)
{
    Dravolith::CWindStateMgr::SConfigSdk c = DistinctWindConfig();
    // This is close to the float maximum of about 3.4e38, so a scale of 1.0e30 would push the
    // product to infinity. Config level 1 is read back from item 2, inside the loop's range.
    c.m_asLevels[1].Bend[4] = 3.0e38f;
    for (float fScale : {0.0f, 1.0e30f})
    {
        SCOPED_TRACE(fScale);
        const dvreaders::SItem sWind = Written(c, fScale);
        ASSERT_EQ(sWind.m_vItems.size(), 20u);
        EXPECT_TRUE(std::isfinite(sWind.m_vItems[4].m_vItems[4].m_fValue));
        EXPECT_TRUE(std::isfinite(sWind.m_vItems[4].m_vItems[5].m_fValue));
        for (int nLevel = 1; nLevel <= 3; ++nLevel)
            for (int nCurve = 0; nCurve < 5; ++nCurve)
                for (float fValue : sWind.m_vItems[nLevel].m_vItems[nCurve].m_vFloats)
                    EXPECT_TRUE(std::isfinite(fValue));
    }
    // A scale of 0 leaves the shimmer as held.
    EXPECT_EQ(Written(c, 0.0f).m_vItems[4].m_vItems[4].m_fValue, c.m_sRipple.Shimmer);
}
} // namespace
