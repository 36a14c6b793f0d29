#include "model/node/CSpineVertex.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A sample with a distinct value in every member, its frame turned about z.
CSpineVertex Sample(float fBase, float fTurnDegrees)
{
    CSpineVertex cSample;
    cSample.m_mFrame.RotateZ(fTurnDegrees);
    cSample.m_vPosition = OrlVec3(fBase, fBase + 1.0f, fBase + 2.0f);
    cSample.m_vGrowth = OrlVec3(0.0f, 0.0f, fBase);
    cSample.m_fLength = fBase + 3.0f;
    cSample.m_fPercent = fBase / 10.0f;
    cSample.m_fDisplacementScale = fBase + 4.0f;
    cSample.m_fRadius = fBase + 5.0f;
    cSample.m_fBaseRadius = fBase + 6.0f;
    cSample.m_fBaseVUnadjusted = fBase + 7.0f;
    cSample.m_fBaseV = fBase + 8.0f;
    cSample.m_fDetailV = fBase + 9.0f;
    cSample.m_nBranchVertexStart = static_cast<int>(fBase) * 10;
    cSample.m_nBranchVertexCount = 8;
    cSample.m_nFrondVertexStart = 4;
    cSample.m_nFrondVertexCount = 2;
    cSample.m_nFirstIndex = 12;
    cSample.m_uiColor = 0x80FF4001u;
    cSample.m_bNoFrond = true;
    cSample.m_bCollided = true;
    return cSample;
}

bool IsOrthonormal(const OrlMatrix3& mat)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            const float fDot = mat.Column(i).Dot(mat.Column(j));
            if (std::abs(fDot - (i == j ? 1.0f : 0.0f)) > 1e-6f)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

TEST(SpineVertex, ADefaultSampleStartsEmptyWithThePublishedWindDefaults)
{
    const SBranchWindData::CDefaultModeScope cScope(Dravolith::SDK);
    const CSpineVertex cSample;
    EXPECT_EQ(cSample.m_mFrame, OrlMatrix3());
    EXPECT_EQ(cSample.m_fDisplacementScale, 1.0f);
    EXPECT_EQ(cSample.m_nBranchVertexStart, -1);
    EXPECT_EQ(cSample.m_nFrondVertexStart, -1);
    EXPECT_EQ(cSample.m_nFirstIndex, 0);
    EXPECT_EQ(cSample.m_uiColor, 0xFF000000u);
    EXPECT_FALSE(cSample.m_bNoFrond || cSample.m_bCollided);
    EXPECT_EQ(cSample.m_sWindData.m_afData[8], 50.5099f);
}

TEST(SpineVertex, LerpAtZeroGivesTheFirstSampleWithoutFrondsOrFlags)
{
    const CSpineVertex a = Sample(1.0f, 30.0f);
    const CSpineVertex b = Sample(5.0f, 80.0f);
    const CSpineVertex r = CSpineVertex::Lerp(a, b, 0.0f, Dravolith::OFF);
    EXPECT_MAT3_NEAR(r.m_mFrame, a.m_mFrame, 1e-6f);
    EXPECT_EQ(r.m_vPosition, a.m_vPosition);
    EXPECT_EQ(r.m_vGrowth, a.m_vGrowth);
    EXPECT_EQ(r.m_fLength, a.m_fLength);
    EXPECT_EQ(r.m_fRadius, a.m_fRadius);
    EXPECT_EQ(r.m_fDetailV, a.m_fDetailV);
    EXPECT_EQ(r.m_nBranchVertexStart, 10);
    EXPECT_EQ(r.m_nBranchVertexCount, 8);
    EXPECT_EQ(r.m_nFrondVertexStart, 0);
    EXPECT_EQ(r.m_nFrondVertexCount, 0);
    EXPECT_EQ(r.m_nFirstIndex, 0);
    EXPECT_EQ(r.m_uiColor, a.m_uiColor);
    EXPECT_FALSE(r.m_bNoFrond);
    EXPECT_FALSE(r.m_bCollided);
}

TEST(SpineVertex, LerpBlendsValuesKeepsTheFirstRingAndRoundsColours)
{
    CSpineVertex a = Sample(1.0f, 0.0f);
    CSpineVertex b = Sample(5.0f, 90.0f);
    a.m_uiColor = 0x00000000u;
    b.m_uiColor = 0xFFFFFFFFu;
    a.m_sWindData.m_afData[0] = 500.25f;
    b.m_sWindData.m_afData[0] = 1000.75f;
    const CSpineVertex r = CSpineVertex::Lerp(a, b, 0.5f, Dravolith::LEGACY_BEST);
    EXPECT_EQ(r.m_vPosition, OrlVec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(r.m_fBaseV, 11.0f);
    EXPECT_EQ(r.m_nBranchVertexStart, 10);
    EXPECT_EQ(r.m_uiColor, 0x80808080u);
    EXPECT_EQ(r.m_sWindData.m_afData[0], 750.5f);
    // Half way between two frames turned 90 degrees apart: an orthonormal frame turned 45 degrees.
    EXPECT_TRUE(IsOrthonormal(r.m_mFrame));
    EXPECT_VEC3_NEAR(r.m_mFrame.Column(0), OrlVec3(0.70710677f, 0.70710677f, 0.0f), 1e-6f);
}
