#include "generators/spine/CCap.h"

#include "framework/OrlMathConstants.h"
#include "generators/spine/CSpineNode.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlXMLInterface.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-4f;

// A branch skin whose last ring (from vertex 0) has nDistinct vertices of radius 2 at height 1, the last
// repeating the first, with nSpare vertices after it; and a cap of nRings rings on it.
class SpineCap : public spinetest::SpineFixture
{
protected:
    void Build(unsigned int nDistinct, unsigned int nSpare, int nRings)
    {
        m_cCap = CCap();
        m_cBranch = CSkin();
        m_uiDistinct = nDistinct;
        m_cBranch.SetNumVertices(nDistinct + 1 + nSpare);
        for (unsigned int k = 0; k <= nDistinct; ++k)
        {
            const float fTheta = static_cast<float>(k) / static_cast<float>(nDistinct) * c_fTwoPi;
            CSkinVertex& cVertex = m_cBranch.GetVertices()[k];
            cVertex.m_vecPosition = OrlVec3(2.0f * std::cos(fTheta), 2.0f * std::sin(fTheta), 1.0f);
            cVertex.m_vecNormal = OrlVec3(std::cos(fTheta), std::sin(fTheta), 0.0f);
            cVertex.m_fV = 3.0f;
        }
        CSpineVertex& cLast = m_cCap.m_cLastSample;
        cLast.m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
        cLast.m_fRadius = 2.0f;
        cLast.m_nBranchVertexStart = 0;
        cLast.m_nBranchVertexCount = static_cast<std::int32_t>(nDistinct + 1);
        m_cCap.m_nRings = nRings;
    }

    void Compute() { m_cCap.Compute(m_cBranch, nullptr, 0, 0, 1.0f); }
    const CSkinVertex& CapVertex(unsigned int i) const { return m_cCap.m_cSkin.GetVertices()[i]; }
    const CSkinVertex& BranchVertex(unsigned int i) const { return m_cBranch.GetVertices()[i]; }

    CSkin m_cBranch;
    CCap m_cCap;
    unsigned int m_uiDistinct = 0;
};

TEST_F(SpineCap, AFlatCapClosesTheLastRingWithRingsShrinkingToTheCentre)
{
    struct SCase
    {
        int m_nRings;
        unsigned int m_uiTriangles;
    };
    // Every ring but the innermost gives two triangles a vertex; the innermost one fans to the centre.
    for (const SCase& sCase : {SCase{2, 4}, SCase{3, 12}, SCase{4, 20}})
    {
        Build(4, 0, sCase.m_nRings);
        m_cCap.m_fSlope = 0.0f;
        Compute();
        const unsigned int C = static_cast<unsigned int>(sCase.m_nRings - 1) * 4;
        ASSERT_EQ(C + 1, m_cCap.m_cSkin.GetNumVertices()) << sCase.m_nRings;
        EXPECT_EQ(3 * sCase.m_uiTriangles, m_cCap.m_cSkin.GetNumIndices()) << sCase.m_nRings;
        EXPECT_EQ(OrlVec3(0.0f, 0.0f, 1.0f), CapVertex(C).m_vecPosition);
        for (unsigned int i = 0; i <= C; ++i)
        {
            const OrlVec3& p = CapVertex(i).m_vecPosition;
            const float t = static_cast<float>(i / 4) / static_cast<float>(sCase.m_nRings - 1);
            EXPECT_NEAR(2.0f * (1.0f - t), std::hypot(p.x, p.y), c_fTolerance) << i;
            EXPECT_NEAR(1.0f, p.z, c_fTolerance) << i;
            EXPECT_NEAR(1.0f, CapVertex(i).m_vecNormal.z, c_fTolerance) << i;
        }
        // Every triangle faces along the spine.
        const unsigned int* pIndex = m_cCap.m_cSkin.GetIndices();
        for (unsigned int t = 0; t < m_cCap.m_cSkin.GetNumIndices(); t += 3)
        {
            const OrlVec3 a = CapVertex(pIndex[t]).m_vecPosition;
            const OrlVec3 n = (CapVertex(pIndex[t + 1]).m_vecPosition - a)
                                  .Cross(CapVertex(pIndex[t + 2]).m_vecPosition - a);
            EXPECT_GT(n.z, 0.0f) << t;
        }
        // The texture is a disc about the middle of the tile.
        EXPECT_NEAR(1.0f, CapVertex(0).m_fU, c_fTolerance);
        EXPECT_NEAR(0.5f, CapVertex(0).m_fV, c_fTolerance);
        EXPECT_FLOAT_EQ(0.5f, CapVertex(C).m_fU);
    }
}

TEST_F(SpineCap, TheSlopeLiftsTheCapAndTheTubesLastRingByTheAngleAroundIt)
{
    for (const float fSlope : {0.5f, -0.5f})
    {
        Build(4, 0, 2);
        m_cCap.m_fSlope = fSlope;
        m_cCap.m_sBaseTexCoords.m_fVScale = 2.0f;
        Compute();
        for (unsigned int k = 0; k < 4; ++k)
        {
            // sigma = (1 + cos(turn)) / 2, mirrored for a negative slope; the lift is |slope x r| sigma.
            float fSigma = 0.5f * (1.0f + std::cos(c_fTwoPi * static_cast<float>(k) / 4.0f));
            fSigma = fSlope < 0.0f ? 1.0f - fSigma : fSigma;
            const float h = std::fabs(fSlope * 2.0f) * fSigma;
            EXPECT_NEAR(1.0f + h, CapVertex(k).m_vecPosition.z, c_fTolerance) << fSlope << " " << k;
            EXPECT_EQ(CapVertex(k).m_vecPosition, BranchVertex(k).m_vecPosition) << k;
            EXPECT_NEAR(3.0f + h * 2.0f * 0.075f, BranchVertex(k).m_fV, c_fTolerance) << k;
        }
        // The seam follows the first vertex; the centre lifts by half the slope.
        EXPECT_EQ(BranchVertex(0).m_vecPosition, BranchVertex(4).m_vecPosition);
        EXPECT_FLOAT_EQ(BranchVertex(0).m_fV, BranchVertex(4).m_fV);
        EXPECT_NEAR(1.5f, CapVertex(4).m_vecPosition.z, c_fTolerance);
    }

    // An absolute V runs on at the rate it had along the branch's length; without a length it runs on
    // like a relative one.
    for (const float fLength : {6.0f, 0.0f})
    {
        Build(4, 0, 2);
        m_cCap.m_fSlope = 0.5f;
        m_cCap.m_sBaseTexCoords.m_bVAbsolute = true;
        m_cCap.m_sBaseTexCoords.m_fVScale = 2.0f;
        m_cCap.m_fVStart = fLength;
        Compute();
        const float h = 1.0f;
        EXPECT_NEAR(fLength != 0.0f ? (h + 6.0f) * 3.0f / 6.0f : 3.0f + h * 2.0f * 0.075f,
                    BranchVertex(0).m_fV, c_fTolerance)
            << fLength;
    }
}

TEST_F(SpineCap, ABorderPullsTheCapInAndTheReservedRingJoinsItToTheTube)
{
    Build(4, 5, 2);
    m_cCap.m_fSlope = 0.0f;
    m_cCap.m_fBorder = 0.25f;
    m_cCap.m_fOffset = 0.5f;
    Compute();
    ASSERT_EQ(5u, m_cCap.m_cSkin.GetNumVertices());
    for (unsigned int k = 0; k < 4; ++k)
    {
        const OrlVec3& p = CapVertex(k).m_vecPosition;
        EXPECT_NEAR(1.5f, std::hypot(p.x, p.y), c_fTolerance) << k;
        EXPECT_NEAR(1.5f, p.z, c_fTolerance) << k;
    }
    EXPECT_NEAR(1.5f, CapVertex(4).m_vecPosition.z, c_fTolerance);
    // The reserved ring (the seam included) takes the cap's rim; its V runs on by the distance climbed.
    const float d = std::hypot(0.5f, 0.5f);
    for (unsigned int k = 0; k <= 4; ++k)
    {
        const CSkinVertex& B = BranchVertex(5 + k);
        EXPECT_EQ(CapVertex(k % 4).m_vecPosition, B.m_vecPosition) << k;
        EXPECT_NEAR(3.0f + d * 0.075f, B.m_fV, c_fTolerance) << k;
        // Its normal leans from the cap's back toward the tube's by the offset.
        EXPECT_GT(B.m_vecNormal.z, 0.0f) << k;
        EXPECT_LT(B.m_vecNormal.z, 1.0f - 1e-3f) << k;
    }
    EXPECT_EQ(OrlVec3(2.0f, 0.0f, 1.0f), BranchVertex(0).m_vecPosition);

    // Without a border the offset moves nothing and the spare vertices stay as they were.
    Build(4, 5, 2);
    m_cCap.m_fSlope = 0.0f;
    m_cCap.m_fOffset = 0.5f;
    Compute();
    EXPECT_NEAR(1.0f, CapVertex(0).m_vecPosition.z, c_fTolerance);
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f), BranchVertex(5).m_vecPosition);
}

TEST_F(SpineCap, QuadsCoverEveryRingAndHalfTheWedgesAroundTheCentre)
{
    struct SCase
    {
        unsigned int m_uiDistinct;
        int m_nRings;
        unsigned int m_uiQuadIndices;
    };
    for (const SCase& sCase : {SCase{4, 3, 4 * (4 + 2)}, SCase{5, 2, 4 * 2}, SCase{6, 4, 4 * (12 + 3)}})
    {
        Build(sCase.m_uiDistinct, 0, sCase.m_nRings);
        m_cCap.ComputeQuadIndices();
        Compute();
        EXPECT_EQ(0u, m_cCap.m_cSkin.GetNumQuadIndices());
        m_cCap.ComputeQuadIndices();
        EXPECT_EQ(sCase.m_uiQuadIndices, m_cCap.m_cSkin.GetNumQuadIndices()) << sCase.m_uiDistinct;
        const unsigned int uiCentre = static_cast<unsigned int>(sCase.m_nRings - 1) * sCase.m_uiDistinct;
        for (unsigned int q = 0; q < m_cCap.m_cSkin.GetNumQuadIndices(); ++q)
        {
            EXPECT_LE(m_cCap.m_cSkin.GetQuadIndices()[q], uiCentre) << q;
        }
    }
}

TEST_F(SpineCap, TooFewRingsOrNoRoomInTheBranchSkinLeaveAnEmptyCap)
{
    struct SCase
    {
        unsigned int m_uiDistinct;
        unsigned int m_uiSpare;
        int m_nRings;
        float m_fBorder;
    };
    // One ring, a ring of two vertices (one distinct), and a border without its reserved ring.
    for (const SCase& sCase : {SCase{4, 0, 1, 0.0f}, SCase{1, 0, 2, 0.0f}, SCase{4, 4, 2, 0.25f}})
    {
        Build(sCase.m_uiDistinct, sCase.m_uiSpare, sCase.m_nRings);
        m_cCap.m_fBorder = sCase.m_fBorder;
        m_cCap.m_fSlope = 0.5f;
        Compute();
        EXPECT_EQ(0u, m_cCap.m_cSkin.GetNumVertices()) << sCase.m_uiDistinct;
        EXPECT_EQ(0u, m_cCap.m_cSkin.GetNumIndices()) << sCase.m_uiDistinct;
        EXPECT_EQ(OrlVec3(2.0f, 0.0f, 1.0f), BranchVertex(0).m_vecPosition);
    }
}

TEST_F(SpineCap, TheLevelCorrectionCopiesPositionsOrCollapsesTheCapAndTheEnd)
{
    struct SCase
    {
        bool m_bCollapseCap;
        bool m_bCollapseEnd;
    };
    const OrlVec3 vecTip(0.0f, 0.0f, 1.0f);
    for (const SCase& sCase :
         {SCase{false, false}, SCase{true, false}, SCase{false, true}, SCase{true, true}})
    {
        // The tube's last ring starts at vertex 2: the two vertices before it are left alone.
        Build(4, 0, 3);
        m_cCap.m_fSlope = 0.5f;
        Compute();
        CSkin cTube;
        cTube.SetNumVertices(2 + m_cBranch.GetNumVertices());
        const OrlVec3 vecUntouched(7.0f, 7.0f, 7.0f);
        for (unsigned int i = 0; i < cTube.GetNumVertices(); ++i)
        {
            cTube.GetVertices()[i].m_vecPosition = OrlVec3(static_cast<float>(i), 1.0f, 2.0f);
            cTube.GetVertices()[i].m_vecLodPosition = vecUntouched;
        }
        m_cCap.m_cLastSample.m_nBranchVertexStart = 2;
        for (unsigned int i = 0; i < m_cCap.m_cSkin.GetNumVertices(); ++i)
        {
            m_cCap.m_cSkin.GetVertices()[i].m_vecLodPosition = vecUntouched;
        }
        m_cCap.CorrectForLod(cTube, sCase.m_bCollapseCap, sCase.m_bCollapseEnd);
        const bool bCapToTip = sCase.m_bCollapseCap || sCase.m_bCollapseEnd;
        for (unsigned int i = 0; i < m_cCap.m_cSkin.GetNumVertices(); ++i)
        {
            EXPECT_EQ(bCapToTip ? vecTip : CapVertex(i).m_vecPosition, CapVertex(i).m_vecLodPosition) << i;
        }
        for (unsigned int i = 0; i < cTube.GetNumVertices(); ++i)
        {
            const CSkinVertex& cVertex = cTube.GetVertices()[i];
            const OrlVec3 vecExpected =
                i < 2 ? vecUntouched : (sCase.m_bCollapseEnd ? vecTip : cVertex.m_vecPosition);
            EXPECT_EQ(vecExpected, cVertex.m_vecLodPosition) << i;
        }
    }
}

TEST_F(SpineCap, TheLevelCorrectionReadsNothingPastTheTube)
{
    Build(4, 0, 3);
    Compute();
    CSkin cShort;
    cShort.SetNumVertices(3);
    m_cCap.m_cLastSample.m_nBranchVertexStart = 3;
    m_cCap.CorrectForLod(cShort, false, true);
    m_cCap.m_cLastSample.m_nBranchVertexStart = -1;
    m_cCap.CorrectForLod(cShort, false, true);
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 1.0f), CapVertex(0).m_vecLodPosition);
}

TEST_F(SpineCap, TheCapSkinElementRoundTripsInFullOrAsOcclusion)
{
    Build(6, 0, 3);
    m_cCap.m_fSlope = 0.5f;
    Compute();
    const CSkin& cBuilt = m_cCap.m_cSkin;
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Root", "");
        m_cCap.Save(true, &cXml, 4);
        EXPECT_TRUE(cXml.HasData("CapSkin"));
        EXPECT_FALSE(cXml.HasData("Cap"));
        CCap cLoaded;
        ASSERT_TRUE(cLoaded.Load(&cXml));
        ASSERT_EQ(cBuilt.GetNumVertices(), cLoaded.m_cSkin.GetNumVertices());
        ASSERT_EQ(cBuilt.GetNumIndices(), cLoaded.m_cSkin.GetNumIndices());
        for (unsigned int i = 0; i < cBuilt.GetNumVertices(); ++i)
        {
            EXPECT_EQ(cBuilt.GetVertices()[i].m_vecPosition, cLoaded.m_cSkin.GetVertices()[i].m_vecPosition)
                << i;
        }
        EXPECT_TRUE(std::equal(cBuilt.GetIndices(), cBuilt.GetIndices() + cBuilt.GetNumIndices(),
                               cLoaded.m_cSkin.GetIndices()));
        ASSERT_TRUE(cXml.MoveToChildNode("CapSkin"));
        EXPECT_EQ(4, cXml.ReadInt("Material", -1));
    }
    {
        // Without embedded geometry only the occlusion is kept; a built skin stays as it was.
        OrlMasterXMLInterface cXml;
        cXml.NewData("Root", "");
        m_cCap.Save(false, &cXml, 4);
        CCap cLoaded;
        EXPECT_TRUE(cLoaded.Load(&cXml));
        EXPECT_EQ(0u, cLoaded.m_cSkin.GetNumVertices());
    }
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Root", "");
        CCap cLoaded;
        EXPECT_FALSE(cLoaded.Load(&cXml));
        EXPECT_FALSE(cLoaded.Load(nullptr));
    }
}

TEST_F(SpineCap, TheRoughnessLiftsTheCapByTheNodesAmountAtMostAndNoneWhereItIsSmallest)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_DISPLACEMENT_CAP_AMOUNT, 0.5f);
    Build(16, 0, 4);
    m_cCap.m_fSlope = 0.0f;
    m_cCap.m_pNode = &cNode;
    m_cCap.m_fSizeScalar = 2.0f;
    m_cCap.SetRoughnessMapping(0.1f, 0.2f, 3.0f, 0.5f);
    // The procedural noise source.
    m_cCap.Compute(m_cBranch, &m_cTree.Model(), -2, 0, 1.0f);
    float fLowest = 1e9f;
    float fHighest = -1e9f;
    for (unsigned int i = 0; i < m_cCap.m_cSkin.GetNumVertices(); ++i)
    {
        const float fLift = CapVertex(i).m_vecPosition.z - 1.0f;
        fLowest = std::min(fLowest, fLift);
        fHighest = std::max(fHighest, fLift);
    }
    // Amount x size scalar x a flat amount curve.
    EXPECT_NEAR(1.0f, fHighest, c_fTolerance);
    EXPECT_GE(fLowest, -c_fTolerance);
    EXPECT_LT(fLowest, 0.9f);
    // The tube's last ring follows the lifted rim.
    for (unsigned int k = 0; k < 16; ++k)
    {
        EXPECT_EQ(CapVertex(k).m_vecPosition, BranchVertex(k).m_vecPosition) << k;
    }

    // Without a node there is no amount to lift by.
    Build(16, 0, 4);
    m_cCap.m_fSlope = 0.0f;
    m_cCap.Compute(m_cBranch, &m_cTree.Model(), -2, 0, 1.0f);
    EXPECT_NEAR(1.0f, CapVertex(0).m_vecPosition.z, c_fTolerance);
}

// The node gives its cap the last sample, the length its texture runs to and its size.
using SpineCapSettings = spinetest::SpineFixture;

TEST_F(SpineCapSettings, AnArmsCapTakesItsLastSampleAndTheTrunkAndArmLengths)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetBifurcated(true);
    CSpineNode::SLod& sLod = Fill(cNode, spinetest::Straight(3), spinetest::Straight(4, 1.0f, 2.0f),
                                  spinetest::Straight(2, 1.0f, 2.0f));
    sLod.m_apGeometry[CSpineNode::PART_MAIN]->m_fLength = 2.0f;
    sLod.m_apGeometry[CSpineNode::PART_LEFT]->m_fLength = 3.0f;
    CCap cCap;
    cNode.InitCapSettings(sLod, CSpineNode::PART_LEFT, cCap);
    EXPECT_EQ(&cNode, cCap.m_pNode);
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 5.0f), cCap.m_cLastSample.m_vPosition);
    EXPECT_FLOAT_EQ(5.0f, cCap.m_fVStart);
    EXPECT_FLOAT_EQ(0.075f, cCap.m_fVRate);
    EXPECT_EQ(CSpineNode::REC_DISPLACEMENT_CAP_AMOUNT, cCap.m_nAmountRecord);
    cNode.InitCapSettings(sLod, CSpineNode::PART_MAIN, cCap);
    EXPECT_FLOAT_EQ(2.0f, cCap.m_fVStart);
}
} // namespace

// The disc's frames are built four vertices of a ring at once and the rest one by one: a vertex gets the
// same bits whichever lane or path it falls to. The disc turned by one vertex on every ring gives each
// ring vertex the neighbours its predecessor had, so its frame must be the predecessor's, bit for bit.
TEST(CapDisc, FramesDoNotDependOnWhereTheRingStarts)
{
    for (unsigned int N : {4u, 7u, 9u, 16u})
    {
        const int R = 4;
        const unsigned int uiCount = static_cast<unsigned int>(R - 1) * N + 1;
        CSkin cDisc;
        CSkin cTurned;
        cDisc.SetNumVertices(uiCount);
        cTurned.SetNumVertices(uiCount);
        const auto Position = [N](int j, unsigned int k)
        {
            const float fAngle = c_fTwoPi * static_cast<float>(k) / static_cast<float>(N);
            const float fRadius = 3.0f - static_cast<float>(j) + 0.1f * static_cast<float>(k % 3);
            return OrlVec3(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle),
                           0.3f * static_cast<float>(j) + 0.05f * static_cast<float>(k));
        };
        for (int j = 0; j + 1 < R; ++j)
        {
            for (unsigned int k = 0; k < N; ++k)
            {
                cDisc.GetVertices()[CCap::RingVertex(R, N, j, k)].m_vecPosition = Position(j, k);
                cTurned.GetVertices()[CCap::RingVertex(R, N, j, k)].m_vecPosition = Position(j, (k + 1) % N);
            }
        }
        const OrlVec3 vecCentre(0.1f, -0.2f, 1.5f);
        cDisc.GetVertices()[uiCount - 1].m_vecPosition = vecCentre;
        cTurned.GetVertices()[uiCount - 1].m_vecPosition = vecCentre;
        const OrlVec3 vecSlope(0.6f, 0.8f, 0.0f);
        CCap::ComputeDiscNormals(cDisc, R, N, vecSlope);
        CCap::ComputeDiscNormals(cTurned, R, N, vecSlope);
        for (int j = 0; j + 1 < R; ++j)
        {
            for (unsigned int k = 0; k < N; ++k)
            {
                const CSkinVertex& cOriginal = cDisc.GetVertices()[CCap::RingVertex(R, N, j, (k + 1) % N)];
                const CSkinVertex& cMoved = cTurned.GetVertices()[CCap::RingVertex(R, N, j, k)];
                EXPECT_EQ(0, std::memcmp(&cOriginal, &cMoved, sizeof(CSkinVertex)))
                    << "ring size " << N << ", ring " << j << ", vertex " << k;
            }
        }
        // The frames are right-handed units, the normal off the disc's plane.
        const CSkinVertex& cFirst = cDisc.GetVertices()[0];
        EXPECT_NEAR(1.0f, cFirst.m_vecNormal.Length(), 1e-5f);
        EXPECT_NEAR(0.0f, cFirst.m_vecNormal.Dot(cFirst.m_vecBinormal), 1e-5f);
        EXPECT_NEAR(0.0f, cFirst.m_vecTangent.Dot(cFirst.m_vecNormal), 1e-5f);
    }
}
