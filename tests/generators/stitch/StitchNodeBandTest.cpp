// The Band style: the texture blend and the extension band on a tube parent with a narrower tube child
// (rings on the cut loops, the overlap blend, the pinch, both coordinate forms), the zipper and the seam
// repair in closed form, the background skin's cylindrical coordinates and seam copies, what the child
// is told of the band's texture coordinates, and the measures that give no band.
#include "generators/kind/STexCoordValues.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/stitch/CStitchNodeCaster.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace
{
using S = CStitchNode;
constexpr float c_fTwoPi = 6.28318530718f;

CSkinVertex At(const OrlVec3& p, float u = 0.0f)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = p;
    cVertex.m_fU = u;
    return cVertex;
}

class StitchBand : public dvtest::CStitchFixture
{
protected:
    // A Band stitch at the origin of the unit tube, its axis 0.5 contact radii long, with a child tube of
    // radius 0.5 from z = -1 to z = 3 (nChildSides faces) below it.
    CStitchNode& BandStitch(int nChildSides = 16)
    {
        CStitchNode& cStitch = AddStitch();
        Set(cStitch, S::REC_SETTINGS_STYLE, static_cast<int>(S::STYLE_BAND));
        Set(cStitch, S::REC_BLEND_HEIGHT, 0.5f);
        cStitch.m_eStyle = S::STYLE_BAND;
        OutwardParentTube();
        m_pChild = &AddNodeOfKind(std::make_unique<dvtest::CStitchParent>(), &cStitch);
        ChildTube(nChildSides, 0.5f);
        m_cGenerator.InvokeCalculate();
        cStitch.m_bValidPosition.store(true);
        cStitch.ComputeAnchor(m_pParent);
        return cStitch;
    }
    // The fixture's unit tube of 31 sides with its faces seen from outside, as a mesh's are, so that the
    // band's casts from the axis meet their backs.
    void OutwardParentTube()
    {
        RoundTube(1.0f);
        CSkin& cSkin = m_pParent->m_cSkin;
        std::vector<unsigned int> vIndices(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
        for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
        {
            std::swap(vIndices[t + 1], vIndices[t + 2]);
        }
        cSkin.CopyIndices(vIndices);
        m_pParent->m_cRayCast.End();
    }
    // The child's surface, its faces seen from outside.
    void ChildTube(int nSides, float fRadius)
    {
        std::vector<OrlVec3> vPositions;
        std::vector<unsigned int> vIndices;
        for (int k = 0; k < nSides; ++k)
        {
            const float a = c_fTwoPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(nSides);
            for (float z : {-1.0f, 3.0f})
            {
                vPositions.emplace_back(fRadius * std::cos(a), fRadius * std::sin(a), z);
            }
            const unsigned int i = 2u * static_cast<unsigned int>(k);
            const unsigned int j = 2u * static_cast<unsigned int>((k + 1) % nSides);
            vIndices.insert(vIndices.end(), {i, j, i + 1, j, j + 1, i + 1});
        }
        m_pChild->MakeSkin(vPositions, vIndices);
        // Texture coordinates of the child's own, for the background's bounds.
        for (unsigned int v = 0; v < m_pChild->m_cSkin.GetNumVertices(); ++v)
        {
            m_pChild->m_cSkin.GetVertices()[v].m_fU = static_cast<float>(v / 2) / static_cast<float>(nSides);
            m_pChild->m_cSkin.GetVertices()[v].m_fV = static_cast<float>(v % 2);
        }
    }
    static const CSkinVertex& RingVertex(const CStitchNode& cStitch, std::size_t k, int i)
    {
        const CSpineVertex& cSample = cStitch.m_vStitchSpine[k];
        return cStitch.m_sLod0.m_cBandSkin.GetVertices()[cSample.m_nBranchVertexStart + i];
    }
    // A band skin of two rings with the u values given, on a two-sample spine.
    static void TwoRings(CStitchNode& cStitch, const std::vector<float>& vA, const std::vector<float>& vB)
    {
        cStitch.m_bValidPosition.store(true);
        cStitch.m_vStitchSpine.assign(2, CSpineVertex());
        cStitch.m_vStitchSpine[0].m_nBranchVertexStart = 0;
        cStitch.m_vStitchSpine[0].m_nBranchVertexCount = static_cast<int>(vA.size());
        cStitch.m_vStitchSpine[1].m_nBranchVertexStart = static_cast<int>(vA.size());
        cStitch.m_vStitchSpine[1].m_nBranchVertexCount = static_cast<int>(vB.size());
        std::vector<CSkinVertex> vVertices;
        for (float u : vA)
        {
            vVertices.push_back(At(OrlVec3(0.0f, 0.0f, 0.0f), u));
        }
        for (float u : vB)
        {
            vVertices.push_back(At(OrlVec3(0.0f, 0.0f, 1.0f), u));
        }
        cStitch.m_sLod0.m_cBandSkin.Clear();
        cStitch.m_sLod0.m_cBandSkin.CopyVertices(vVertices);
    }
    std::vector<unsigned int> Indices(const CStitchNode& cStitch) const
    {
        const CSkin& cBand = cStitch.m_sLod0.m_cBandSkin;
        return std::vector<unsigned int>(cBand.GetIndices(), cBand.GetIndices() + cBand.GetNumIndices());
    }

    dvtest::CStitchParent* m_pChild = nullptr;
};

TEST_F(StitchBand, TheTextureBlendsEndRingsSitExactlyOnTheCutLoops)
{
    CStitchNode& cStitch = BandStitch();
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
    ASSERT_TRUE(cStitch.m_bValidPosition.load())
        << "hints: " << cStitch.m_vHintPoints.size() << Reported(72) << Reported(73) << Reported(76)
        << Reported(77) << Reported(78);
    const S::SLod& sLod = cStitch.m_sLod0;
    ASSERT_GE(cStitch.m_vStitchSpine.size(), 2u);
    const std::size_t K = cStitch.m_vStitchSpine.size();
    ASSERT_EQ(static_cast<std::size_t>(cStitch.m_vStitchSpine.front().m_nBranchVertexCount),
              sLod.m_vParentLoop.size());
    ASSERT_EQ(static_cast<std::size_t>(cStitch.m_vStitchSpine.back().m_nBranchVertexCount),
              sLod.m_vChildLoop.size());
    for (std::size_t i = 0; i < sLod.m_vParentLoop.size(); ++i)
    {
        EXPECT_EQ(RingVertex(cStitch, 0, static_cast<int>(i)).m_vecPosition,
                  sLod.m_vParentLoop[i].m_vecPosition);
    }
    for (std::size_t i = 0; i < sLod.m_vChildLoop.size(); ++i)
    {
        EXPECT_EQ(RingVertex(cStitch, K - 1, static_cast<int>(i)).m_vecPosition,
                  sLod.m_vChildLoop[i].m_vecPosition);
    }
    // The closing repeat: the last vertex of each end ring is its first.
    EXPECT_EQ(RingVertex(cStitch, 0, 0).m_vecPosition,
              RingVertex(cStitch, 0, cStitch.m_vStitchSpine.front().m_nBranchVertexCount - 1).m_vecPosition);
    // Every band vertex ends opaque with w 1, and the band has faces.
    const CSkin& cBand = sLod.m_cBandSkin;
    ASSERT_GT(cBand.GetNumIndices(), 0u);
    for (unsigned int v = 0; v < cBand.GetNumVertices(); ++v)
    {
        EXPECT_EQ(cBand.GetVertices()[v].m_fLodValue, 1.0f);
        EXPECT_EQ(cBand.GetVertices()[v].m_fPositionW, 1.0f);
    }
    EXPECT_GT(cStitch.m_cBackgroundSkin.GetNumIndices(), 0u);
    EXPECT_NEAR(cStitch.m_fBandAspect,
                0.5f * cStitch.m_fContactRadius /
                    (c_fTwoPi * 0.5f * (cStitch.m_fContactRadius + cStitch.m_fSmallestContactDistance)),
                1e-5f);
}

TEST_F(StitchBand, TheBlendSkinIsTheStolenPieceWhereTheBlendStopsEarlyAndTakesItsSettingsOtherwise)
{
    CStitchNode& cStitch = BandStitch();
    cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    const CSkin& cStolen = cStitch.m_cStolenParentSkin;
    ASSERT_GT(cStolen.GetNumIndices(), 0u);
    // The blend made here (the fixture's tube has no triangle wholly within the clearance, so it makes
    // none): its own records, the stolen piece's settings.
    CSkin& cBlend = cStitch.m_cBlendSkin;
    cBlend = cStitch.m_cBackgroundSkin;
    cBlend.SetPositionOffset(OrlVec3(4.0f, 0.0f, 0.0f), true);
    cBlend.SetBufferRange(1, 2, 3, 4);
    cStitch.ComputeBlendSkin(cStitch.m_sLod0, m_pParent);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    EXPECT_EQ(cBlend.GetNumVertices(), 0u);
    EXPECT_EQ(cBlend.GetNumIndices(), 0u);
    EXPECT_EQ(cBlend.GetFlags(), cStolen.GetFlags());
    EXPECT_EQ(cBlend.GetAnchor(), cStolen.GetAnchor());
    EXPECT_EQ(cBlend.GetBufferEndIndex(), 0u);
    // Stopped before it makes any: the stolen piece whole, whatever the skin held.
    for (CNode* pParent : {static_cast<CNode*>(nullptr), static_cast<CNode*>(m_pParent)})
    {
        SCOPED_TRACE(pParent == nullptr ? "no parent" : "not valid");
        cStitch.m_bValidPosition.store(pParent == nullptr);
        cBlend.Clear();
        cStitch.ComputeBlendSkin(cStitch.m_sLod0, pParent);
        ASSERT_EQ(cBlend.GetNumVertices(), cStolen.GetNumVertices());
        ASSERT_EQ(cBlend.GetNumIndices(), cStolen.GetNumIndices());
        EXPECT_EQ(std::memcmp(cBlend.GetVertices(), cStolen.GetVertices(),
                              sizeof(CSkinVertex) * cStolen.GetNumVertices()),
                  0);
        EXPECT_EQ(std::memcmp(cBlend.GetIndices(), cStolen.GetIndices(),
                              sizeof(unsigned int) * cStolen.GetNumIndices()),
                  0);
    }
}

TEST_F(StitchBand, ARingBetweenTheEndsDependsOnItsOwnVertexCountAlone)
{
    // A ring between the end rings looks along directions found at each vertex's share of the way round;
    // giving one ring more vertices must leave every other ring as it was.
    CStitchNode& cStitch = BandStitch();
    Set(cStitch, S::REC_BAND_GEOMETRY_SEGMENTS, 4.0f);
    cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    const std::size_t K = cStitch.m_vStitchSpine.size();
    ASSERT_GE(K, 4u);
    const auto Rings = [&cStitch, K]()
    {
        std::vector<std::vector<OrlVec3>> vRings(K);
        for (std::size_t k = 0; k < K; ++k)
        {
            for (int i = 0; i < cStitch.m_vStitchSpine[k].m_nBranchVertexCount; ++i)
            {
                vRings[k].push_back(RingVertex(cStitch, k, i).m_vecPosition);
            }
        }
        return vRings;
    };
    const std::vector<std::vector<OrlVec3>> vBefore = Rings();
    cStitch.m_vStitchSpine[1].m_nBranchVertexCount += 5;
    cStitch.ComputeBandSkinRings(cStitch.m_sLod0, m_pParent, m_pChild);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    const std::vector<std::vector<OrlVec3>> vAfter = Rings();
    EXPECT_EQ(vAfter[1].size(), vBefore[1].size() + 5);
    for (std::size_t k = 0; k < K; ++k)
    {
        if (k != 1)
        {
            EXPECT_EQ(vAfter[k], vBefore[k]) << k;
        }
    }
}

TEST_F(StitchBand, OverlapZeroTakesTheParentsSurfaceAndOneTheChilds)
{
    for (float fOverlap : {0.0f, 1.0f})
    {
        SCOPED_TRACE(fOverlap);
        CStitchNode& cStitch = BandStitch();
        Set(cStitch, S::REC_BAND_GEOMETRY_SEGMENTS, 3);
        // The overlap curve's value scales its profile: 0 everywhere, or the profile (1 at every percent
        // of its Max-shaped default beyond 0).
        Set(cStitch, S::REC_BAND_GEOMETRY_OVERLAP, fOverlap);
        cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
        ASSERT_TRUE(cStitch.m_bValidPosition.load());
        ASSERT_GT(cStitch.m_vStitchSpine.size(), 2u);
        const float fExpected = fOverlap == 0.0f ? cStitch.m_fContactRadius : 0.5f;
        for (std::size_t k = 1; k + 1 < cStitch.m_vStitchSpine.size(); ++k)
        {
            const float t =
                cStitch.RecordProfile(S::REC_BAND_GEOMETRY_OVERLAP, cStitch.m_vStitchSpine[k].m_fPercent);
            if (t != fOverlap)
            {
                continue;
            }
            for (int i = 0; i < cStitch.m_vStitchSpine[k].m_nBranchVertexCount; ++i)
            {
                const OrlVec3& p = RingVertex(cStitch, k, i).m_vecPosition;
                EXPECT_NEAR(std::hypot(p.x, p.y), fExpected, 0.03f);
            }
        }
    }
}

TEST_F(StitchBand, PinchLowRaisesTheFirstRingInTheTextureBlendAndNotInTheExtensionBand)
{
    float afFirstV[2][2] = {};
    for (int nPinch = 0; nPinch < 2; ++nPinch)
    {
        for (int nForm = 0; nForm < 2; ++nForm)
        {
            CStitchNode& cStitch = BandStitch();
            Set(cStitch, S::REC_BAND_GEOMETRY_PINCH_V_LOW, nPinch == 0 ? 0.0f : 10.0f);
            if (nForm == 0)
            {
                cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
            }
            else
            {
                cStitch.ComputeExtensionBand(cStitch.m_sLod0, 0);
            }
            ASSERT_TRUE(cStitch.m_bValidPosition.load()) << nForm;
            afFirstV[nPinch][nForm] = RingVertex(cStitch, 0, 1).m_fV;
        }
    }
    EXPECT_NEAR(afFirstV[1][0] - afFirstV[0][0], 0.1f, 1e-6f);
    EXPECT_EQ(afFirstV[1][1], afFirstV[0][1]);
}

TEST_F(StitchBand, TheExtensionBandEndsOnACircleOfTheMeanRadiusAndCoversItsTurnOnce)
{
    CStitchNode& cStitch = BandStitch();
    Set(cStitch, S::REC_BAND_GEOMETRY_U_SHIFT, 0.25f);
    Set(cStitch, S::REC_BAND_GEOMETRY_V_SCALE, 2.0f);
    cStitch.ComputeExtensionBand(cStitch.m_sLod0, 0);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    const S::SLod& sLod = cStitch.m_sLod0;
    ASSERT_EQ(sLod.m_vChildLoop.size(), sLod.m_vParentLoop.size());
    const float r = 0.5f * (cStitch.m_fContactRadius + cStitch.m_fSmallestContactDistance);
    for (const CSkinVertex& cVertex : sLod.m_vChildLoop)
    {
        EXPECT_NEAR((cVertex.m_vecPosition - cStitch.m_vTopPoint).Length(), r, 1e-5f);
    }
    EXPECT_NEAR((sLod.m_vChildLoop.front().m_vecPosition - sLod.m_vChildLoop.back().m_vecPosition).Length(),
                0.0f, 1e-5f);
    // New maps: u across each ring from the shift to one turn past it, v the V scale times the percent.
    const std::size_t K = cStitch.m_vStitchSpine.size();
    const int n = cStitch.m_vStitchSpine.back().m_nBranchVertexCount;
    EXPECT_FLOAT_EQ(RingVertex(cStitch, K - 1, 0).m_fU, 0.25f);
    EXPECT_FLOAT_EQ(RingVertex(cStitch, K - 1, n - 1).m_fU, 1.25f);
    EXPECT_FLOAT_EQ(RingVertex(cStitch, K - 1, 0).m_fV, 2.0f);
    EXPECT_GT(sLod.m_cBandSkin.GetNumIndices(), 0u);
}

TEST_F(StitchBand, TheZipperEmitsOneTrianglePerStepAndTiesAdvanceTheNextRing)
{
    CStitchNode& cStitch = AddStitch();
    // Equal progress at every step: the next ring (B) advances first.
    TwoRings(cStitch, {0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f});
    cStitch.ComputeBandTriangles(cStitch.m_sLod0);
    EXPECT_EQ(Indices(cStitch), std::vector<unsigned int>({3, 0, 4, 4, 0, 1, 4, 1, 5, 5, 1, 2}));

    // Rings of 5 and 3: 3 x (5 + 3 - 2) entries, every vertex used.
    TwoRings(cStitch, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {0.0f, 0.5f, 1.0f});
    cStitch.ComputeBandTriangles(cStitch.m_sLod0);
    EXPECT_EQ(Indices(cStitch).size(), 18u);
    EXPECT_EQ(cStitch.m_vStitchSpine[0].m_nFirstIndex, 0);

    // One sample: no triangles.
    cStitch.m_vStitchSpine.resize(1);
    cStitch.ComputeBandTriangles(cStitch.m_sLod0);
    EXPECT_EQ(cStitch.m_sLod0.m_cBandSkin.GetNumIndices(), 0u);
}

TEST_F(StitchBand, AShiftNearTheLargestFloatStillZipsAndRepairsInClosedForm)
{
    CStitchNode& cStitch = AddStitch();
    for (float fShift : {FLT_MAX, -FLT_MAX, 1.0e30f, -1.0e30f})
    {
        SCOPED_TRACE(fShift);
        TwoRings(cStitch, {fShift + 0.9f, fShift, fShift + 0.1f, fShift + 0.9f},
                 {fShift + 0.5f, fShift + 0.1f, fShift + 0.9f});
        cStitch.ComputeBandTriangles(cStitch.m_sLod0);
        EXPECT_EQ(Indices(cStitch).size(), 15u);
        cStitch.FixBandSeams(cStitch.m_sLod0);
        for (unsigned int v = 0; v < cStitch.m_sLod0.m_cBandSkin.GetNumVertices(); ++v)
        {
            EXPECT_FALSE(std::isnan(cStitch.m_sLod0.m_cBandSkin.GetVertices()[v].m_fU));
        }
    }
    EXPECT_EQ(S::RaiseByTurns(-FLT_MAX, 0.667f), -FLT_MAX + std::ceil(0.667f + FLT_MAX));
    EXPECT_EQ(S::RaiseByTurns(0.1f, 0.667f), 1.1f);
    EXPECT_EQ(S::LowerByTurns(0.95f, 0.333f), 0.95f - 1.0f);
    EXPECT_EQ(S::RaiseByTurns(NAN, 0.667f) != S::RaiseByTurns(NAN, 0.667f), true);
}

TEST_F(StitchBand, ATriangleAcrossTheSeamBecomesDegenerateWithACopyOneTurnUp)
{
    CStitchNode& cStitch = AddStitch();
    CSkin& cBand = cStitch.m_sLod0.m_cBandSkin;
    cBand.Clear();
    cBand.CopyVertices({At(OrlVec3(0, 0, 0), 0.1f), At(OrlVec3(1, 0, 0), 0.2f), At(OrlVec3(0, 1, 0), 0.9f),
                        At(OrlVec3(0, 0, 1), 0.4f)});
    cBand.CopyIndices(std::vector<unsigned int>{0, 1, 2, 0, 1, 3});
    cStitch.FixBandSeams(cStitch.m_sLod0);
    ASSERT_EQ(cBand.GetNumIndices(), 9u);
    EXPECT_EQ(std::vector<unsigned int>(cBand.GetIndices(), cBand.GetIndices() + 9),
              std::vector<unsigned int>({0, 0, 0, 0, 1, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(cBand.GetVertices()[4].m_fU, 1.1f);
    EXPECT_FLOAT_EQ(cBand.GetVertices()[5].m_fU, 1.2f);
    EXPECT_FLOAT_EQ(cBand.GetVertices()[6].m_fU, 0.9f);
    EXPECT_EQ(cBand.GetVertices()[6].m_vecPosition, OrlVec3(0, 1, 0));
}

TEST_F(StitchBand, BackgroundCoordinatesRunAroundTheAxisAndTheSeamGetsCopiesOnBothSides)
{
    CStitchNode& cStitch = BandStitch();
    // One triangle inside the axis's span at the angles of 0.95, 0.05 and 0.10 turns, radius 0.5.
    const float z = 0.5f * cStitch.m_vTopPoint.z;
    std::vector<OrlVec3> vPositions;
    for (float fTurn : {0.95f, 0.05f, 0.10f})
    {
        vPositions.emplace_back(0.5f * std::cos(c_fTwoPi * fTurn), 0.5f * std::sin(c_fTwoPi * fTurn), z);
    }
    m_pChild->MakeSkin(vPositions, {0, 1, 2});
    cStitch.ComputeBackgroundSkin(m_pChild, 0);
    const CSkin& cBackground = cStitch.m_cBackgroundSkin;
    ASSERT_EQ(cBackground.GetNumIndices(), 9u);
    EXPECT_EQ(cBackground.GetIndices()[0], 0u);
    EXPECT_EQ(cBackground.GetIndices()[1], 0u);
    EXPECT_EQ(cBackground.GetIndices()[2], 0u);
    const float afUp[3] = {0.95f, 1.05f, 1.10f};
    const float afDown[3] = {-0.05f, 0.05f, 0.10f};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(cBackground.GetExtras()[cBackground.GetIndices()[3 + c]].m_afSurfaceValues[0], afUp[c],
                    1e-5f);
        EXPECT_NEAR(cBackground.GetExtras()[cBackground.GetIndices()[6 + c]].m_afSurfaceValues[0], afDown[c],
                    1e-5f);
        // Half way up the axis.
        EXPECT_NEAR(cBackground.GetExtras()[cBackground.GetIndices()[3 + c]].m_afSurfaceValues[1], 0.5f,
                    1e-5f);
    }
    // On the X axis and on the stitch axis itself: a whole turn.
    EXPECT_FLOAT_EQ(cStitch.AngularCoordinate(OrlVec3(1.0f, 0.0f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(cStitch.AngularCoordinate(OrlVec3(0.0f, 0.0f, 0.0f)), 1.0f);
}

TEST_F(StitchBand, TheBackgroundKeepsTheChildNearTheAxisCutAtBothPlanes)
{
    CStitchNode& cStitch = BandStitch();
    cStitch.ComputeBackgroundSkin(m_pChild, 0);
    const CSkin& cBackground = cStitch.m_cBackgroundSkin;
    ASSERT_GT(cBackground.GetNumIndices(), 0u);
    bool bOnBase = false;
    bool bOnTop = false;
    for (unsigned int v = 0; v < cBackground.GetNumVertices(); ++v)
    {
        const float fAxial = cBackground.GetExtras()[v].m_afSurfaceValues[1];
        bOnBase = bOnBase || std::fabs(cBackground.GetVertices()[v].m_vecPosition.z) < 1e-6f;
        bOnTop = bOnTop || std::fabs(fAxial - 1.0f) < 1e-5f;
        EXPECT_GE(fAxial, 0.0f);
    }
    EXPECT_TRUE(bOnBase);
    EXPECT_TRUE(bOnTop);
    // The child's own u and v bounds.
    EXPECT_FLOAT_EQ(cStitch.m_afBackgroundUvBounds[3], 0.0f);
    EXPECT_FLOAT_EQ(cStitch.m_afBackgroundUvBounds[4], 1.0f);
    EXPECT_FLOAT_EQ(cStitch.m_afBackgroundUvBounds[5], 1.0f);

    // A child wholly above the top plane gives nothing.
    m_pChild->MakeSkin({{0.5f, 0.0f, 2.0f}, {0.0f, 0.5f, 2.0f}, {0.0f, 0.0f, 2.5f}}, {0, 1, 2});
    cStitch.ComputeBackgroundSkin(m_pChild, 0);
    EXPECT_EQ(cStitch.m_cBackgroundSkin.GetNumIndices(), 0u);
    EXPECT_LT(cStitch.m_afBackgroundUvBounds[2], 0.0f);

    // A child that cannot be stitched: entry 79 and an invalid stitch.
    m_pChild->m_bMesh = false;
    cStitch.ComputeBackgroundSkin(m_pChild, 0);
    EXPECT_TRUE(Reported(79));
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
}

TEST_F(StitchBand, TheBackgroundTakesTrianglesWhollyNearTheAxisAndNumbersTheirCornersByFirstUse)
{
    CStitchNode& cStitch = BandStitch();
    Set(cStitch, S::REC_BLEND_CLEARANCE, 1.0f);
    const float R = cStitch.m_fContactRadius;
    const OrlVec3 T = cStitch.m_vTopPoint;
    const float zMid = 0.5f * (cStitch.m_vBasePoint.z + T.z);
    // Corners at turns between 0.35 and 0.6 (no seam), 0.2 clearances from the axis, one twice the
    // clearance out and three above the top plane.
    const auto Corner = [&](float fTurn, float fRadius, float z)
    {
        return OrlVec3(T.x + fRadius * std::cos(c_fTwoPi * fTurn), T.y + fRadius * std::sin(c_fTwoPi * fTurn),
                       z);
    };
    const std::vector<OrlVec3> vPositions = {
        Corner(0.35f, 0.2f * R, zMid),      Corner(0.4f, 0.2f * R, zMid),
        Corner(0.45f, 0.2f * R, zMid),      Corner(0.5f, 2.0f * R, zMid),
        Corner(0.4f, 0.2f * R, T.z + 1.0f), Corner(0.45f, 0.2f * R, T.z + 1.0f),
        Corner(0.5f, 0.2f * R, T.z + 1.0f), Corner(0.55f, 0.2f * R, zMid),
        Corner(0.6f, 0.2f * R, zMid)};
    // Kept, one corner out (dropped), wholly above (dropped), kept.
    m_pChild->MakeSkin(vPositions, {2, 0, 1, 0, 1, 3, 4, 5, 6, 8, 2, 7});
    cStitch.ComputeBackgroundSkin(m_pChild, 0);
    const CSkin& cBackground = cStitch.m_cBackgroundSkin;
    ASSERT_EQ(cBackground.GetNumIndices(), 6u);
    EXPECT_EQ(std::vector<unsigned int>(cBackground.GetIndices(), cBackground.GetIndices() + 6),
              std::vector<unsigned int>({0, 1, 2, 3, 0, 4}));
    ASSERT_EQ(cBackground.GetNumVertices(), 5u);
    const unsigned int auiSource[5] = {2, 0, 1, 8, 7};
    for (unsigned int v = 0; v < 5; ++v)
    {
        EXPECT_EQ(cBackground.GetVertices()[v].m_vecPosition, vPositions[auiSource[v]]) << v;
    }
}

// Takes the triangles of the given numbers out of the skin (their corners made one, as a removed triangle's
// are).
void RemoveTriangles(CSkin& cSkin, const std::vector<unsigned int>& vTriangles)
{
    std::vector<unsigned int> vIndices(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    for (unsigned int t : vTriangles)
    {
        vIndices[3 * t] = vIndices[3 * t + 1] = vIndices[3 * t + 2] = 0;
    }
    cSkin.CopyIndices(vIndices);
}

// A cut that meets a hole gives no closed loop: entry 72 for the parent's loop, 73 for the child's, each
// leaving the stitch invalid and the other entry untold. A band ray that meets the background but not the
// parent's stolen surface gives entry 77.
TEST_F(StitchBand, AnOpenCutLoopAndABandRayPastTheParentAreReported)
{
    // One side of the parent's or the child's tube, both its faces.
    struct SHole
    {
        const char* m_pszName;
        bool m_bParent;
        unsigned int m_uiFirstTriangle;
    };
    for (const SHole& sHole : {SHole{"a hole in the parent where it is cut", true, 4},
                               SHole{"a hole in the child where it is cut", false, 6}})
    {
        SCOPED_TRACE(sHole.m_pszName);
        CStitchNode& cStitch = BandStitch();
        dvtest::CStitchParent& cHoled = sHole.m_bParent ? *m_pParent : *m_pChild;
        RemoveTriangles(cHoled.m_cSkin, {sHole.m_uiFirstTriangle, sHole.m_uiFirstTriangle + 1});
        cHoled.m_cRayCast.End();
        ClearReports();
        cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
        EXPECT_FALSE(cStitch.m_bValidPosition.load());
        EXPECT_EQ(Count(72), sHole.m_bParent ? 1 : 0);
        EXPECT_EQ(Count(73), sHole.m_bParent ? 0 : 1);
    }
    {
        SCOPED_TRACE("a band ray past the parent");
        CStitchNode& cStitch = BandStitch();
        ClearReports();
        cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
        ASSERT_TRUE(cStitch.m_bValidPosition.load());
        EXPECT_FALSE(Reported(77));
        // The rings again, with nothing left of the parent's stolen surface for their rays to meet.
        CSkin& cStolen = cStitch.m_cStolenParentSkin;
        std::vector<unsigned int> vAll(cStolen.GetNumIndices() / 3);
        std::iota(vAll.begin(), vAll.end(), 0u);
        RemoveTriangles(cStolen, vAll);
        cStitch.ComputeBandSkinRings(cStitch.m_sLod0, m_pParent, m_pChild);
        EXPECT_TRUE(Reported(77));
    }
}

TEST_F(StitchBand, NoRadiusOrNoAxisBuildsNoBandAndDividesByNothing)
{
    struct SCase
    {
        float m_fRadius;
        float m_fHeight;
    };
    for (const SCase& sCase : {SCase{0.0f, 0.5f}, SCase{1.0f, 0.0f}, SCase{NAN, 0.5f}})
    {
        CStitchNode& cStitch = BandStitch();
        cStitch.m_fContactRadius = sCase.m_fRadius;
        cStitch.m_fSmallestContactDistance = sCase.m_fRadius;
        cStitch.m_vTopPoint = cStitch.m_vBasePoint + OrlVec3(0.0f, 0.0f, sCase.m_fHeight);
        cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
        EXPECT_FALSE(cStitch.m_bValidPosition.load());
        EXPECT_EQ(cStitch.m_sLod0.m_cBandSkin.GetNumIndices(), 0u);
        EXPECT_TRUE(std::isfinite(cStitch.m_fBandAspect));
        cStitch.m_bValidPosition.store(true);
        cStitch.ComputeExtensionBand(cStitch.m_sLod0, 0);
        EXPECT_FALSE(cStitch.m_bValidPosition.load());
        EXPECT_TRUE(Reported(78));
    }
}

TEST_F(StitchBand, TheChildContinuesTheBandsLargestV)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_fBandMaxV = 2.5f;
    cStitch.m_fContactRadius = 1.0f;
    cStitch.m_fSmallestContactDistance = 0.5f;
    STexCoordValues sValues;
    sValues.m_fUTwist = 3.0f;
    sValues.m_bVKeepAspect = false;
    cStitch.FillBaseTexCoordValues(sValues);
    EXPECT_EQ(sValues.m_fVOffset, 2.5f);
    EXPECT_EQ(sValues.m_fRadius, 0.75f);
    EXPECT_EQ(sValues.m_fUTwist, 0.0f);
    EXPECT_EQ(sValues.m_fUTileCount, 1.0f);
    EXPECT_EQ(sValues.m_nUAbsolute, 1);
    EXPECT_TRUE(sValues.m_bVKeepAspect);
    EXPECT_FALSE(sValues.m_bVAbsolute);
    EXPECT_TRUE(sValues.m_bVAnchorStart);
}

TEST_F(StitchBand, TheRingBuildersStopWithoutASpine)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_bValidPosition.store(true);
    cStitch.m_vStitchSpine.clear();
    cStitch.ComputeBandSkinRings(cStitch.m_sLod0, m_pParent, nullptr);
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    EXPECT_TRUE(dvtest::SysApp().Contains("[INTERNAL ERROR] Stitch spine initialized improperly."));
}

// A crumpled tube of 4,000 triangles (radii jittered by cRandom), every 37th of them removed.
void MakeCrumpledTube(std::mt19937& cRandom, std::vector<CSkinVertex>& vVertices,
                      std::vector<unsigned int>& vIndices)
{
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    const int nSides = 40;
    const int nRings = 51;
    for (int r = 0; r < nRings; ++r)
    {
        for (int k = 0; k < nSides; ++k)
        {
            const float a = c_fTwoPi * static_cast<float>(k) / static_cast<float>(nSides);
            const float fRadius = 1.0f + 0.1f * cUnit(cRandom);
            CSkinVertex cVertex =
                At(OrlVec3(fRadius * std::cos(a), fRadius * std::sin(a), 0.1f * static_cast<float>(r)),
                   static_cast<float>(k));
            cVertex.m_fV = static_cast<float>(r);
            vVertices.push_back(cVertex);
        }
    }
    for (int r = 0; r + 1 < nRings; ++r)
    {
        for (int k = 0; k < nSides; ++k)
        {
            const unsigned int a = static_cast<unsigned int>(r * nSides + k);
            const unsigned int b = static_cast<unsigned int>(r * nSides + (k + 1) % nSides);
            vIndices.insert(vIndices.end(), {a, b, a + nSides, b, b + nSides, a + nSides});
        }
    }
    for (std::size_t t = 0; t < vIndices.size(); t += 3 * 37)
    {
        vIndices[t] = vIndices[t + 1] = vIndices[t + 2] = 0;
    }
}

// Casts cRay through the caster and at the whole skin and expects the same answer bit for bit, from the
// caster's full cast, from its casts that give only the vertex or only the point and texture coordinates
// and from its hit before interpolation; true when the ray hits.
bool CastsAsWholeSkin(const CSkin& cSkin, const CStitchNodeCaster& cCaster, const OrlRay& cRay)
{
    CSkinVertex cWhole;
    CSkinVertexExtra cWholeExtra;
    CSkinVertex cGrid;
    CSkinVertexExtra cGridExtra;
    const bool bWhole = cSkin.RayIntersectsReverse(cRay, cWhole, cWholeExtra, false);
    const bool bGrid = cCaster.CastReverse(cRay, cGrid, cGridExtra);
    EXPECT_EQ(bGrid, bWhole);
    if (bWhole && bGrid)
    {
        EXPECT_EQ(std::memcmp(&cGrid, &cWhole, sizeof(CSkinVertex)), 0);
        EXPECT_EQ(cGridExtra.m_afSurfaceValues[0], cWholeExtra.m_afSurfaceValues[0]);
    }
    CSkinVertex cVertexOnly;
    EXPECT_EQ(cCaster.CastReverseVertex(cRay, cVertexOnly), bWhole);
    OrlVec3 vecPoint(0.0f, 0.0f, 0.0f);
    float afTex[2] = {0.0f, 0.0f};
    EXPECT_EQ(cCaster.CastReversePoint(cRay, vecPoint, afTex[0], afTex[1]), bWhole);
    unsigned int auiIndex[2] = {0, 0};
    float afU[2] = {0.0f, 0.0f};
    float afV[2] = {0.0f, 0.0f};
    EXPECT_EQ(cSkin.FindReverseHit(cRay, false, auiIndex[0], afU[0], afV[0]), bWhole);
    EXPECT_EQ(cCaster.FindReverse(cRay, auiIndex[1], afU[1], afV[1]), bWhole);
    if (bWhole)
    {
        EXPECT_EQ(std::memcmp(&cVertexOnly, &cWhole, sizeof(CSkinVertex)), 0);
        EXPECT_EQ(std::memcmp(&vecPoint, &cWhole.m_vecPosition, sizeof(OrlVec3)), 0);
        EXPECT_EQ(std::memcmp(&afTex[0], &cWhole.m_fU, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&afTex[1], &cWhole.m_fV, sizeof(float)), 0);
        EXPECT_EQ(auiIndex[1], auiIndex[0]);
        EXPECT_EQ(std::memcmp(&afU[1], &afU[0], sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&afV[1], &afV[0], sizeof(float)), 0);
    }
    return bWhole;
}

// Casts rays from near the tube's axis outward, along it and straight at its vertices, through the
// caster and at the whole skin, and expects the same answers bit for bit.
// The origins lie around the tube of unit radius shrunk by fScale. Returns the rays that hit.
int ExpectCasterAnswersAsWholeSkin(std::mt19937& cRandom, const CSkin& cSkin,
                                   const std::vector<CSkinVertex>& vAimAt, int nLeastHits,
                                   float fScale = 1.0f)
{
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    const CStitchNodeCaster cCaster(cSkin);
    int nHits = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const OrlVec3 vecOrigin =
            OrlVec3(0.2f * cUnit(cRandom), 0.2f * cUnit(cRandom), 2.5f + 2.5f * cUnit(cRandom)) * fScale;
        OrlVec3 vecDirection(cUnit(cRandom), cUnit(cRandom),
                             i % 3 == 0 ? cUnit(cRandom) : 0.1f * cUnit(cRandom));
        if (i % 10 == 0)
        {
            // Straight at a vertex of the surface.
            vecDirection = vAimAt[static_cast<std::size_t>(i) % vAimAt.size()].m_vecPosition - vecOrigin;
        }
        vecDirection.Normalize();
        const OrlRay cRay(vecOrigin, vecDirection);
        SCOPED_TRACE(i);
        nHits += CastsAsWholeSkin(cSkin, cCaster, cRay) ? 1 : 0;
    }
    EXPECT_GT(nHits, nLeastHits);
    return nHits;
}

TEST(StitchCaster, AnswersEveryRayAsTheWholeSkinDoes)
{
    // A crumpled tube of 4,000 triangles, some of them removed, and rays from near its axis outward, along
    // it and through its edges and corners.
    std::mt19937 cRandom(17);
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    MakeCrumpledTube(cRandom, vVertices, vIndices);
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        cSkin.GetExtras()[v].m_afSurfaceValues[0] = static_cast<float>(v);
    }
    ExpectCasterAnswersAsWholeSkin(cRandom, cSkin, vVertices, 1000);
}

TEST(StitchCaster, AnswersAsTheWholeSkinAndHitsAlikeAtEveryScale)
{
    // The crumpled tube and its rays shrunk to a tenth, a hundredth and a thousandth: its triangles'
    // determinants shrink with the square of the scale, past the triangle test's tolerance at normal
    // size. The caster must still answer every ray as the whole skin does, and the skin must take nearly
    // the rays that hit at full size: its tolerance shrinks with it, so that no triangle is lost and the
    // few rays through edges and corners that go either way stay within a hundredth of them.
    int nFullSizeHits = 0;
    for (const float fScale : {1.0f, 0.1f, 0.01f, 0.001f})
    {
        SCOPED_TRACE(fScale);
        std::mt19937 cRandom(17);
        std::vector<CSkinVertex> vVertices;
        std::vector<unsigned int> vIndices;
        MakeCrumpledTube(cRandom, vVertices, vIndices);
        for (CSkinVertex& cVertex : vVertices)
        {
            cVertex.m_vecPosition *= fScale;
        }
        CSkin cSkin;
        cSkin.CopyVertices(vVertices);
        cSkin.CopyIndices(vIndices);
        for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        {
            cSkin.GetExtras()[v].m_afSurfaceValues[0] = static_cast<float>(v);
        }
        const int nHits = ExpectCasterAnswersAsWholeSkin(cRandom, cSkin, vVertices, 1000, fScale);
        if (fScale == 1.0f)
        {
            nFullSizeHits = nHits;
        }
        EXPECT_NEAR(nHits, nFullSizeHits, 30);
    }
}

TEST(StitchCaster, KeepsTheFirstOfEquallyNearTriangles)
{
    // Every triangle of the tube twice, on corners of their own that carry other surface values: each
    // ray meets two triangles at exactly the same distance, and the one first in the skin's order must
    // give the hit, whichever copy comes first and whichever cell the walk meets them in.
    for (const bool bCopyFirst : {false, true})
    {
        SCOPED_TRACE(bCopyFirst ? "copies first" : "copies after");
        std::mt19937 cRandom(23);
        std::vector<CSkinVertex> vVertices;
        std::vector<unsigned int> vIndices;
        MakeCrumpledTube(cRandom, vVertices, vIndices);
        const unsigned int uiCount = static_cast<unsigned int>(vVertices.size());
        std::vector<CSkinVertex> vAll = vVertices;
        vAll.insert(vAll.end(), vVertices.begin(), vVertices.end());
        std::vector<unsigned int> vCopies = vIndices;
        for (unsigned int& uiIndex : vCopies)
        {
            uiIndex += uiCount;
        }
        std::vector<unsigned int> vAllIndices = bCopyFirst ? vCopies : vIndices;
        const std::vector<unsigned int>& vSecond = bCopyFirst ? vIndices : vCopies;
        vAllIndices.insert(vAllIndices.end(), vSecond.begin(), vSecond.end());
        CSkin cSkin;
        cSkin.CopyVertices(vAll);
        cSkin.CopyIndices(vAllIndices);
        for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        {
            cSkin.GetExtras()[v].m_afSurfaceValues[0] = static_cast<float>(v);
        }
        ExpectCasterAnswersAsWholeSkin(cRandom, cSkin, vVertices, 1000);
    }
}
TEST(StitchCaster, AnswersAsTheWholeSkinWithLongSliversDeadTrianglesAndCornersOfNoNumber)
{
    // The crumpled tube with long slivers across it (each over many cells along two or three axes, some of
    // them facing either way), triangles with a corner past the skin's vertices, and corners with a
    // coordinate that is not a number: the slivers must sit in every cell they cross, and the others in
    // none the answers depend on.
    std::mt19937 cRandom(41);
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    MakeCrumpledTube(cRandom, vVertices, vIndices);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    for (int s = 0; s < 40; ++s)
    {
        const unsigned int uiFirst = static_cast<unsigned int>(vVertices.size());
        const OrlVec3 a(1.1f * cUnit(cRandom), 1.1f * cUnit(cRandom), 2.5f + 2.5f * cUnit(cRandom));
        const OrlVec3 b(1.1f * cUnit(cRandom), 1.1f * cUnit(cRandom), 2.5f + 2.5f * cUnit(cRandom));
        const OrlVec3 vecWidth(0.02f * cUnit(cRandom), 0.02f * cUnit(cRandom), 0.02f);
        vVertices.push_back(At(a, 0.0f));
        vVertices.push_back(At(b, 1.0f));
        vVertices.push_back(At(b + vecWidth, 2.0f));
        if (s % 2 == 0)
        {
            vIndices.insert(vIndices.end(), {uiFirst, uiFirst + 1, uiFirst + 2});
        }
        else
        {
            vIndices.insert(vIndices.end(), {uiFirst, uiFirst + 2, uiFirst + 1});
        }
    }
    const unsigned int uiPast = static_cast<unsigned int>(vVertices.size()) + 5;
    const float fNoNumber = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < 3; ++k)
    {
        const unsigned int uiFirst = static_cast<unsigned int>(vVertices.size());
        OrlVec3 p(0.5f, -0.5f, 1.0f + static_cast<float>(k));
        vVertices.push_back(At(p));
        p[k] = fNoNumber;
        vVertices.push_back(At(p));
        vVertices.push_back(At(OrlVec3(-0.5f, 0.5f, 1.5f + static_cast<float>(k))));
        vIndices.insert(vIndices.end(),
                        {uiFirst, uiFirst + 1, uiFirst + 2, uiFirst + 1, uiFirst + 1, uiFirst + 1, uiFirst,
                         uiPast, uiFirst + 2, uiPast, uiFirst + 1, uiFirst + 2});
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        cSkin.GetExtras()[v].m_afSurfaceValues[0] = static_cast<float>(v);
    }
    std::vector<CSkinVertex> vAimAt;
    for (const CSkinVertex& cVertex : vVertices)
    {
        if (std::isfinite(cVertex.m_vecPosition.x) && std::isfinite(cVertex.m_vecPosition.y) &&
            std::isfinite(cVertex.m_vecPosition.z))
        {
            vAimAt.push_back(cVertex);
        }
    }
    ExpectCasterAnswersAsWholeSkin(cRandom, cSkin, vAimAt, 1000);
}

// Small dense patches (both sides of each triangle) at the corners and the middle of a box ten units
// wide, and lone small triangles strewn through it (each alone in its cells), with empty cells between
// them; the points to aim at are the patches' corners and the lone triangles' middles.
void MakeScatteredPatches(std::mt19937& cRandom, std::vector<CSkinVertex>& vVertices,
                          std::vector<unsigned int>& vIndices, std::vector<OrlVec3>& vAimAt)
{
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    for (int t = 0; t < 300; ++t)
    {
        const OrlVec3 vecMiddle(5.0f + 4.5f * cUnit(cRandom), 5.0f + 4.5f * cUnit(cRandom),
                                5.0f + 4.5f * cUnit(cRandom));
        const unsigned int uiFirst = static_cast<unsigned int>(vVertices.size());
        for (int c = 0; c < 3; ++c)
        {
            const OrlVec3 vecCorner(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom));
            vVertices.push_back(At(vecMiddle + vecCorner * 0.1f, static_cast<float>(c)));
        }
        const OrlVec3 vecCentroid = (vVertices[uiFirst].m_vecPosition + vVertices[uiFirst + 1].m_vecPosition +
                                     vVertices[uiFirst + 2].m_vecPosition) *
                                    (1.0f / 3.0f);
        vAimAt.push_back(vecCentroid);
        vIndices.insert(vIndices.end(), {uiFirst, uiFirst + 1, uiFirst + 2});
    }
    std::vector<OrlVec3> vCentres = {OrlVec3(5.0f, 5.0f, 5.0f)};
    for (int c = 0; c < 8; ++c)
    {
        vCentres.emplace_back(c & 1 ? 9.5f : 0.5f, c & 2 ? 9.5f : 0.5f, c & 4 ? 9.5f : 0.5f);
    }
    const int n = 10;
    for (const OrlVec3& vecCentre : vCentres)
    {
        OrlVec3 vecE1(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom));
        vecE1.Normalize();
        OrlVec3 vecE2 = vecE1.Cross(OrlVec3(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom)));
        vecE2.Normalize();
        const unsigned int uiFirst = static_cast<unsigned int>(vVertices.size());
        for (int j = 0; j <= n; ++j)
        {
            for (int i = 0; i <= n; ++i)
            {
                const OrlVec3 p = vecCentre + vecE1 * (0.04f * static_cast<float>(i - n / 2)) +
                                  vecE2 * (0.04f * static_cast<float>(j - n / 2));
                vVertices.push_back(At(p, static_cast<float>(i)));
                vAimAt.push_back(p);
            }
        }
        for (int j = 0; j < n; ++j)
        {
            for (int i = 0; i < n; ++i)
            {
                const unsigned int a = uiFirst + static_cast<unsigned int>(j * (n + 1) + i);
                const unsigned int b = a + 1;
                const unsigned int c = a + static_cast<unsigned int>(n + 1);
                const unsigned int d = c + 1;
                vIndices.insert(vIndices.end(), {a, b, d, a, d, c, a, d, b, a, c, d});
            }
        }
    }
}

TEST(StitchCaster, CrossesEmptyCellsAsTheWholeSkinDoes)
{
    // Rays through the wide empty cells between the patches: aimed at the patches' corners from inside
    // and outside the grid and from far away, along the axes (with zero components of either sign) and
    // in the axes' planes (the walk does not move along an axis the ray does not, and the blocks' boxes
    // are crossed or missed along it by the origin's place alone), and in random directions that mostly
    // leave the grid without a hit.
    std::mt19937 cRandom(31);
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    std::vector<OrlVec3> vAimAt;
    MakeScatteredPatches(cRandom, vVertices, vIndices, vAimAt);
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        cSkin.GetExtras()[v].m_afSurfaceValues[0] = static_cast<float>(v);
    }
    const CStitchNodeCaster cCaster(cSkin);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> cAim(0, vAimAt.size() - 1);
    const auto Point = [&](float fReach)
    { return OrlVec3(5.0f, 5.0f, 5.0f) + OrlVec3(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom)) * fReach; };
    struct SFamily
    {
        const char* m_szName;
        int m_nLeastHits;
        std::function<OrlRay()> m_fRay;
    };
    const std::vector<SFamily> vFamilies = {
        {"aimed from inside", 1500,
         [&]
         {
             const OrlVec3 o = Point(5.0f);
             return OrlRay(o, vAimAt[cAim(cRandom)] - o);
         }},
        {"aimed from outside", 1500,
         [&]
         {
             const OrlVec3 o = Point(12.0f);
             return OrlRay(o, vAimAt[cAim(cRandom)] - o);
         }},
        {"along an axis", 1000,
         [&]
         {
             const int k = static_cast<int>(cRandom() % 3);
             OrlVec3 o = vAimAt[cAim(cRandom)];
             OrlVec3 d(0.0f, 0.0f, 0.0f);
             d[k] = cRandom() % 2 == 0 ? 1.0f : -1.0f;
             o[k] -= d[k] * (1.0f + 12.0f * std::fabs(cUnit(cRandom)));
             return OrlRay(o, d);
         }},
        {"along an axis, zeros of either sign", 1000,
         [&]
         {
             const int k = static_cast<int>(cRandom() % 3);
             OrlVec3 o = vAimAt[cAim(cRandom)];
             OrlVec3 d(cRandom() % 2 == 0 ? 0.0f : -0.0f, cRandom() % 2 == 0 ? 0.0f : -0.0f,
                       cRandom() % 2 == 0 ? 0.0f : -0.0f);
             d[k] = cRandom() % 2 == 0 ? 1.0f : -1.0f;
             o[k] -= d[k] * (1.0f + 12.0f * std::fabs(cUnit(cRandom)));
             return OrlRay(o, d);
         }},
        {"aimed from far away", 1000,
         [&]
         {
             // From tens to tens of thousands of units off, nearer and farther than the boxes' test
             // reaches.
             OrlVec3 d(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom));
             d.Normalize();
             const OrlVec3& a = vAimAt[cAim(cRandom)];
             const OrlVec3 o = a + d * (50.0f * std::pow(1000.0f, std::fabs(cUnit(cRandom))));
             return OrlRay(o, a - o);
         }},
        {"in an axis plane", 1000,
         [&]
         {
             const int k = static_cast<int>(cRandom() % 3);
             OrlVec3 o = Point(5.0f);
             const OrlVec3& a = vAimAt[cAim(cRandom)];
             o[k] = a[k];
             return OrlRay(o, a - o);
         }},
        {"random", 0,
         [&] { return OrlRay(Point(6.0f), OrlVec3(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom))); }},
    };
    for (const SFamily& sFamily : vFamilies)
    {
        SCOPED_TRACE(sFamily.m_szName);
        int nHits = 0;
        for (int i = 0; i < 4000; ++i)
        {
            const OrlRay cRay = sFamily.m_fRay();
            SCOPED_TRACE(i);
            nHits += CastsAsWholeSkin(cSkin, cCaster, cRay) ? 1 : 0;
        }
        EXPECT_GE(nHits, sFamily.m_nLeastHits);
    }
}

} // namespace
