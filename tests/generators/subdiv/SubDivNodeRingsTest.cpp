// The rings of a sub-division node: their size, their points around the spine with texture coordinates,
// squeeze, flares and relax weights, the fit to a parent's hole loop, and values at the ends of their
// ranges.

#include "generators/kind/TRecordKind.h"
#include "generators/subdiv/CSubDivNode.h"

#include "framework/OrlMathConstants.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using dvsubdivtest::S;
using dvsubdivtest::StraightSamples;

class SubDivRings : public dvsubdivtest::SubDivFixture
{
protected:
    // A node on the cage with nSamples straight samples over fLength, radius fRadius.
    CSubDivNode& Ringed(int nSamples = 3, float fLength = 10.0f, float fRadius = 1.0f)
    {
        CSubDivNode& cNode = AddPlain();
        cNode.m_fRadius = fRadius;
        cNode.m_vSamples = StraightSamples(nSamples, fLength, fRadius);
        return cNode;
    }

    // The loop of n points at radius fRadius around the Z axis at height z, turned by fTurn degrees.
    static std::vector<CSubDivVertex> Loop(int n, float fRadius, float z, float fTurn)
    {
        std::vector<CSubDivVertex> vLoop(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
        {
            const float a = (static_cast<float>(j) * 360.0f / static_cast<float>(n) + fTurn) * c_fPi / 180.0f;
            vLoop[static_cast<std::size_t>(j)].m_vecPosition =
                OrlVec3(fRadius * std::cos(a), fRadius * std::sin(a), z);
        }
        return vLoop;
    }
};

TEST_F(SubDivRings, TheRingSizeIsTheRadialCountMadeEvenOrTheParentLoopsSize)
{
    struct SCase
    {
        int m_nRadial;
        int m_nRing;
    };
    for (const SCase& s : {SCase{3, 4}, SCase{10, 10}, SCase{11, 12}, SCase{100000, 100000},
                           SCase{INT_MAX, 100000}, SCase{-5, 4}})
    {
        SCOPED_TRACE(s.m_nRadial);
        CSubDivNode& cNode = Ringed(2);
        Set(cNode, S::REC_SEGMENTS_RADIAL, s.m_nRadial);
        cNode.ComputeRings();
        ASSERT_EQ(cNode.m_vVertices.size(), 2u * static_cast<std::size_t>(s.m_nRing));
        ASSERT_EQ(cNode.m_vSeamVertices.size(), 2u);
        EXPECT_EQ(cNode.m_vSamples[1].m_nBranchVertexStart, s.m_nRing);
        EXPECT_EQ(cNode.m_vSamples[1].m_nBranchVertexCount, s.m_nRing);
    }
    // Eight loop vertices give rings of eight whatever the radial count says.
    CSubDivNode& cNode = Ringed(3);
    Set(cNode, S::REC_SEGMENTS_RADIAL, 10);
    cNode.m_vParentVertices = Loop(8, 1.2f, -0.2f, 0.0f);
    cNode.ComputeRings();
    EXPECT_EQ(cNode.m_vVertices.size(), 24u);
    EXPECT_EQ(cNode.m_vParentVertexOffsets.size(), 8u);
}

TEST(SubDivRingBudget, RingsAreCountedIn64BitsAndHeldToTheNodesVertexBudget)
{
    constexpr std::uint64_t B = S::c_ullMaxVertices;
    struct SCase
    {
        std::uint64_t m_ullSamples;
        int m_nRing;
        std::uint64_t m_ullLoop;
        std::uint64_t m_ullKept;
    };
    for (const SCase& s : {
             SCase{100, 16, 0, 100},
             // 100,000 samples of 100,000 vertices overflow 32 bits many times over.
             SCase{100000, 100000, 0, B / 100001},
             // Exactly at the budget, and one ring past it.
             SCase{B / 17, 16, B % 17, B / 17},
             SCase{B / 17 + 1, 16, 0, B / 17},
             // A parent loop that leaves room for fewer than two rings leaves none.
             SCase{10, 100000, B - 100000, 0},
             SCase{~std::uint64_t{0}, 100000, 0, B / 100001},
         })
    {
        EXPECT_EQ(S::RingsWithinBudget(s.m_ullSamples, s.m_nRing, s.m_ullLoop), s.m_ullKept)
            << s.m_ullSamples << " x " << s.m_nRing << " + " << s.m_ullLoop;
    }
}

TEST_F(SubDivRings, RingPointsCircleTheSpineWithTheirTextureCoordinates)
{
    CSubDivNode& cNode = Ringed(3, 10.0f, 2.0f);
    Set(cNode, S::REC_SEGMENTS_RADIAL, 8);
    Set(cNode, S::REC_TEX_BASE_STYLE, 3);
    Set(cNode, S::REC_TEX_BASE_U_TILE, 2.0f);
    Set(cNode, S::REC_TEX_BASE_U_OFFSET, 0.25f);
    Set(cNode, S::REC_TEX_BASE_TWIST, 0.5f);
    Set(cNode, S::REC_TEX_BASE_FLIP_TWIST, false);
    Set(cNode, S::REC_DISP_BRANCH_AMOUNT, 0.0f);
    cNode.ComputeRings();
    EXPECT_EQ(cNode.m_fUTiles, 2.0f);
    ASSERT_EQ(cNode.m_vVertices.size(), 24u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const CSpineVertex& cSample = cNode.m_vSamples[i];
        const float Vb = cSample.m_fBaseV;
        for (std::size_t j = 0; j < 8; ++j)
        {
            const CSubDivVertex& v = cNode.m_vVertices[8 * i + j];
            const OrlVec3 vecRadial = v.m_vecPosition - cSample.m_vPosition;
            EXPECT_NEAR(vecRadial.Length(), cSample.m_fRadius, 1e-5f) << i << " " << j;
            EXPECT_NEAR(vecRadial.z, 0.0f, 1e-6f);
            const float fAngle = static_cast<float>(j) * c_fPi / 4.0f;
            EXPECT_NEAR(vecRadial.x, cSample.m_fRadius * std::cos(fAngle), 1e-5f);
            EXPECT_NEAR(vecRadial.y, cSample.m_fRadius * std::sin(fAngle), 1e-5f);
            if (cSample.m_fRadius > 0.0f)
            {
                EXPECT_VEC3_NEAR(v.m_vecNormal, vecRadial * (1.0f / vecRadial.Length()), 1e-6f);
            }
            EXPECT_FLOAT_EQ(v.m_afSurfaceValues[0], static_cast<float>(j) / 8.0f * 2.0f + 0.25f + 0.5f * Vb);
            EXPECT_EQ(v.m_afSurfaceValues[1], Vb);
        }
        // The seam vertex repeats the first point with the full tile count.
        const CSubDivVertex& cSeam = cNode.m_vSeamVertices[i];
        EXPECT_VEC3_NEAR(cSeam.m_vecPosition, cNode.m_vVertices[8 * i].m_vecPosition, 1e-5f);
        EXPECT_FLOAT_EQ(cSeam.m_afSurfaceValues[0], 2.0f + 0.25f + 0.5f * Vb);
    }
    // The base V grows along a relative V with the distance along the spine.
    EXPECT_GT(cNode.m_vSamples[2].m_fBaseV, cNode.m_vSamples[1].m_fBaseV);
    // Without a parent loop the relax weight fades in from the base: none on the first ring.
    EXPECT_EQ(cNode.m_vVertices[0].m_fLastValue, 0.0f);
    EXPECT_GT(cNode.m_vVertices[8].m_fLastValue, 0.0f);

    // The node's box holds this pass's ring points and no more.
    EXPECT_NEAR(cNode.m_cBox.m_vecMax.z, 10.0f, 1e-5f);
    EXPECT_NEAR(cNode.m_cBox.m_vecMin.x, -cNode.m_vSamples[0].m_fRadius, 1e-5f);
    cNode.m_vSamples = StraightSamples(3, 4.0f, 2.0f);
    cNode.ComputeRings();
    EXPECT_NEAR(cNode.m_cBox.m_vecMax.z, 4.0f, 1e-5f);

    // A tile count that rounds to none is one tile.
    Set(cNode, S::REC_TEX_BASE_U_TILE, 0.3f);
    cNode.ComputeRings();
    EXPECT_EQ(cNode.m_fUTiles, 1.0f);
}

TEST_F(SubDivRings, SqueezeDrawsThePointsOfAVerticalSpineOntoItsAxis)
{
    CSubDivNode& cNode = Ringed(3, 10.0f, 1.0f);
    Set(cNode, S::REC_SEGMENTS_RADIAL, 6);
    Set(cNode, S::REC_SQUEEZE_AMOUNT, 0.0f);
    cNode.ComputeRings();
    const std::vector<CSubDivVertex> vRound = cNode.m_vVertices;
    Set(cNode, S::REC_SQUEEZE_AMOUNT, 1.0f);
    Set(cNode, S::REC_SQUEEZE_VERTICAL_DAMPENING, 0.0f);
    cNode.ComputeRings();
    ASSERT_EQ(cNode.m_vVertices.size(), vRound.size());
    for (std::size_t v = 0; v < vRound.size(); ++v)
    {
        const CSpineVertex& cSample = cNode.m_vSamples[v / 6];
        const OrlVec3 vecRadial = vRound[v].m_vecPosition - cSample.m_vPosition;
        EXPECT_NEAR(vecRadial.Length(), cSample.m_fRadius, 1e-5f);
        // The profile of the squeeze decides how far; never past the axis, and the height stays.
        const OrlVec3& X = cNode.m_vVertices[v].m_vecPosition;
        EXPECT_LE((X - cSample.m_vPosition).Length(), cSample.m_fRadius + 1e-5f);
        EXPECT_EQ(X.z, vRound[v].m_vecPosition.z);
        // The outward direction is that of the unsqueezed point.
        EXPECT_EQ(cNode.m_vVertices[v].m_vecNormal, vRound[v].m_vecNormal);
    }
}

TEST_F(SubDivRings, FlaresSpreadTheirLobesAndPushTheRingsOut)
{
    CSubDivNode& cNode = Ringed(5, 10.0f, 1.0f);
    Set(cNode, S::REC_SEGMENTS_RADIAL, 16);
    Set(cNode, S::REC_DISP_BRANCH_AMOUNT, 0.0f);
    cNode.ComputeRings();
    EXPECT_TRUE(cNode.m_vFlares.empty());
    const std::vector<CSubDivVertex> vPlain = cNode.m_vVertices;

    Set(cNode, S::REC_FLARES_NUMBER, 4);
    Set(cNode, S::REC_FLARES_BALANCE, 1.0f);
    Set(cNode, S::REC_FLARES_CONTRIBUTION, 1.0f);
    cNode.ComputeRings();
    ASSERT_EQ(cNode.m_vFlares.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
    {
        float fStep = cNode.m_vFlares[i].m_fAngle - cNode.m_vFlares[i - 1].m_fAngle;
        if (fStep < 0.0f)
        {
            fStep += c_fTwoPi;
        }
        EXPECT_NEAR(fStep, c_fTwoPi / 4.0f, 1e-5f) << i;
        EXPECT_GT(cNode.m_vFlares[i].m_fAngle, 0.0f);
        EXPECT_LE(cNode.m_vFlares[i].m_fAngle, c_fTwoPi);
    }
    // External flares only push out, and somewhere they do.
    float fMost = 0.0f;
    for (std::size_t v = 0; v < vPlain.size(); ++v)
    {
        const CSubDivVertex& cVertex = cNode.m_vVertices[v];
        const float fOut = (cVertex.m_vecOffset - vPlain[v].m_vecOffset).Dot(cVertex.m_vecNormal);
        EXPECT_GE(fOut, -1e-6f) << v;
        fMost = std::max(fMost, fOut);
    }
    EXPECT_GT(fMost, 0.0f);

    // Internal flares pull in: nothing moves out, the widest point stays.
    Set(cNode, S::REC_FLARES_STYLE, 1);
    cNode.ComputeRings();
    float fLeast = 0.0f;
    for (std::size_t v = 0; v < vPlain.size(); ++v)
    {
        const CSubDivVertex& cVertex = cNode.m_vVertices[v];
        const float fOut = (cVertex.m_vecOffset - vPlain[v].m_vecOffset).Dot(cVertex.m_vecNormal);
        EXPECT_LE(fOut, 1e-5f) << v;
        fLeast = std::min(fLeast, fOut);
    }
    EXPECT_LT(fLeast, 0.0f);

    // A negative height is no height.
    Set(cNode, S::REC_FLARES_HEIGHT, -1000.0f);
    cNode.ComputeRings();
    for (const CFlare& cFlare : cNode.m_vFlares)
    {
        EXPECT_EQ(cFlare.m_fHeight, 0.0f);
    }
}

// Each ring point moves out by the ring's share of the sum of every lobe's distance at its angle around the
// spine and its distance along it, with the pinch as the lobes' bias and the twist times the percent as
// their turns: within a ring the push follows that sum point by point, however the lobes are twisted.
TEST_F(SubDivRings, FlarePushesFollowTheLobesDistancesWithThePinchAndTheTwistedTurns)
{
    for (float fTwist : {0.0f, 0.75f})
    {
        SCOPED_TRACE(fTwist);
        CSubDivNode& cNode = Ringed(5, 10.0f, 1.0f);
        Set(cNode, S::REC_SEGMENTS_RADIAL, 16);
        Set(cNode, S::REC_DISP_BRANCH_AMOUNT, 0.0f);
        cNode.ComputeRings();
        const std::vector<CSubDivVertex> vPlain = cNode.m_vVertices;
        Set(cNode, S::REC_FLARES_NUMBER, 3);
        Set(cNode, S::REC_FLARES_BALANCE, 0.0f);
        Set(cNode, S::REC_FLARES_PINCH, 0.2f);
        Set(cNode, S::REC_FLARES_TWIST, fTwist);
        Set(cNode, S::REC_FLARES_CONTRIBUTION, 1.0f);
        cNode.ComputeRings();
        ASSERT_EQ(cNode.m_vFlares.size(), 3u);
        ASSERT_EQ(cNode.m_vVertices.size(), vPlain.size());
        OrlBezierSpline* pLength = dvkind::GeneratorProfileCurve(cNode.m_pGenerator, S::REC_FLARES_LENGTH);
        OrlBezierSpline* pHeight = dvkind::GeneratorProfileCurve(cNode.m_pGenerator, S::REC_FLARES_HEIGHT);
        int nPushedRings = 0;
        for (std::size_t i = 0; i < 5; ++i)
        {
            const CSpineVertex& cSample = cNode.m_vSamples[i];
            std::vector<float> vSum(16, 0.0f);
            std::vector<float> vOut(16, 0.0f);
            std::size_t uiMost = 0;
            for (std::size_t j = 0; j < 16; ++j)
            {
                for (const CFlare& cFlare : cNode.m_vFlares)
                {
                    vSum[j] += cFlare.Distance(c_fTwoPi * static_cast<float>(j) / 16.0f, cSample.m_fLength,
                                               &cNode.m_acOffsetProperties[S::REC_FLARES_LENGTH], pLength,
                                               &cNode.m_acOffsetProperties[S::REC_FLARES_HEIGHT], pHeight,
                                               &cNode, 0.2f, fTwist * cSample.m_fPercent);
                }
                const CSubDivVertex& cVertex = cNode.m_vVertices[16 * i + j];
                vOut[j] = (cVertex.m_vecOffset - vPlain[16 * i + j].m_vecOffset).Dot(cVertex.m_vecNormal);
                uiMost = vSum[j] > vSum[uiMost] ? j : uiMost;
            }
            if (vSum[uiMost] <= 1e-4f)
            {
                for (float fOut : vOut)
                    EXPECT_NEAR(fOut, 0.0f, 1e-5f) << i;
                continue;
            }
            ++nPushedRings;
            const float fShare = vOut[uiMost] / vSum[uiMost];
            EXPECT_GT(fShare, 0.0f) << i;
            for (std::size_t j = 0; j < 16; ++j)
                EXPECT_NEAR(vOut[j], fShare * vSum[j], 1e-4f + 1e-3f * vOut[uiMost]) << i << " " << j;
        }
        EXPECT_GT(nPushedRings, 0);
    }
}

TEST_F(SubDivRings, TheFirstRingTurnsToLineUpWithTheParentLoop)
{
    for (float fTurn : {10.0f, -20.0f})
    {
        SCOPED_TRACE(fTurn);
        CSubDivNode& cNode = Ringed(3, 10.0f, 1.0f);
        // The node grows along +Z: its start frame's Y axis.
        cNode.m_matStartOrientation = OrlMatrix3(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
        cNode.m_vParentVertices = Loop(8, 1.3f, -0.2f, fTurn);
        cNode.ComputeRings();
        ASSERT_EQ(cNode.m_vVertices.size(), 24u);
        for (std::size_t j = 0; j < 8; ++j)
        {
            const OrlVec3& X = cNode.m_vVertices[j].m_vecPosition;
            const OrlVec3& L = cNode.m_vParentVertices[j].m_vecPosition;
            EXPECT_NEAR(std::atan2(X.y, X.x), std::atan2(L.y, L.x), 1e-4f) << j;
        }
        // With a loop the relax weight is the full radius's from the first ring on.
        EXPECT_GT(cNode.m_vVertices[0].m_fLastValue, 0.0f);
    }
}

TEST_F(SubDivRings, ANodeOutsideACageHasNoRings)
{
    CSubDivNode& cNode = AddNode();
    Plain(cNode);
    cNode.m_vSamples = StraightSamples(3, 10.0f, 1.0f);
    cNode.ComputeRings();
    EXPECT_TRUE(cNode.m_vVertices.empty());
    EXPECT_TRUE(cNode.m_vSeamVertices.empty());
    cNode.ReportQuads();
    EXPECT_TRUE(cNode.m_vFaces.empty());
}

TEST_F(SubDivRings, RoughnessAndOffsetsAtTheEndsOfTheirRangesCompute)
{
    // The noise table position from the roughness, in 64 bits.
    EXPECT_EQ(S::NoiseTableSeed(0.5f), 50000u % 9999u);
    EXPECT_EQ(S::NoiseTableSeed(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(S::NoiseTableSeed(std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(S::NoiseTableSeed(-0.5f), static_cast<unsigned int>((~std::uint64_t{0} - 50000u + 1u) % 9999u));
    EXPECT_LT(S::NoiseTableSeed(3e38f), 9999u);
    EXPECT_LT(S::NoiseTableSeed(-3e38f), 9999u);
    // The sector start of the clamped detail U: within one turn at once, whatever the offset.
    struct SCase
    {
        float m_fOffset;
        float m_fStart;
    };
    for (const SCase& s : {SCase{1.0f, 90.0f}, SCase{5.0f, 90.0f}, SCase{8.0f, 360.0f}, SCase{-3.0f, 0.0f}})
    {
        EXPECT_FLOAT_EQ(S::DetailSectorStart(s.m_fOffset), s.m_fStart) << s.m_fOffset;
    }
    const float fFar = S::DetailSectorStart(1e38f);
    EXPECT_GE(fFar, 0.0f);
    EXPECT_LE(fFar, 360.0f);
    EXPECT_EQ(S::DetailSectorStart(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // A node with such values builds its rings; the positions stay on the circle.
    CSubDivNode& cNode = Ringed(3, 10.0f, 1.0f);
    Set(cNode, S::REC_TEX_DETAIL_U_OFFSET, 1e38f);
    Set(cNode, S::REC_TEX_DETAIL_CLAMP_STYLE, 0);
    Set(cNode, S::REC_DISP_BRANCH_OFFSET, std::numeric_limits<float>::quiet_NaN());
    Set(cNode, S::REC_DISP_BRANCH_U_OFFSET, 1e38f);
    Set(cNode, S::REC_DISP_BRANCH_DIRECTION_OFFSET, 1.0f);
    Set(cNode, S::REC_FLARES_NUMBER, 1000000000);
    cNode.ComputeRings();
    ASSERT_EQ(cNode.m_vVertices.size(), 30u);
    EXPECT_LE(cNode.m_vFlares.size(), static_cast<std::size_t>(CFlare::c_nMaxLobes));
    for (const CSubDivVertex& v : cNode.m_vVertices)
    {
        EXPECT_TRUE(std::isfinite(v.m_vecPosition.x) && std::isfinite(v.m_vecPosition.y));
        EXPECT_TRUE(std::isfinite(v.m_afSurfaceValues[2]));
    }
}
} // namespace
