#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "scene/SSkinChunk.h"

#include "geometry/CTreeGeometry.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/TreeNodes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A straight spine along +Z of nCount samples fStep apart, with radius fRadius, rings not yet built.
std::vector<CSpineVertex> Spine(int nCount, float fStep, float fRadius)
{
    std::vector<CSpineVertex> vSpine;
    const float fLength = fStep * static_cast<float>(std::max(1, nCount - 1));
    for (int i = 0; i < nCount; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, fStep * static_cast<float>(i));
        sSample.m_fLength = fStep * static_cast<float>(i);
        sSample.m_fPercent = sSample.m_fLength / fLength;
        sSample.m_fRadius = fRadius;
        sSample.m_fBaseRadius = fRadius;
        vSpine.push_back(sSample);
    }
    return vSpine;
}

// The edges of a triangle list, each with the number of triangles that use it.
std::map<std::pair<unsigned int, unsigned int>, int> EdgeUses(const CSkin& cSkin)
{
    std::map<std::pair<unsigned int, unsigned int>, int> mapEdges;
    const unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int t = 0; t + 2 < cSkin.GetNumIndices(); t += 3)
    {
        for (unsigned int e = 0; e < 3; ++e)
        {
            const unsigned int a = pIndices[t + e];
            const unsigned int b = pIndices[t + (e + 1) % 3];
            ++mapEdges[{std::min(a, b), std::max(a, b)}];
        }
    }
    return mapEdges;
}

// Branch nodes of one generator, with every record at its default and plain geometry settings: no
// displacement, no flares, full resolution, a constant radius profile.
class BranchMesh : public dvtest::TKindFixture<CBranchNode>
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        SetProfile(CBranchNode::REC_RADIUS_ABSOLUTE, OrlBezierSpline::PRESET_MAX);
        SetProfile(CBranchNode::REC_SEGMENTS_RESOLUTION_RADIAL, OrlBezierSpline::PRESET_MAX);
        SetProfile(CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS, OrlBezierSpline::PRESET_MAX);
        SetProfile(CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, OrlBezierSpline::PRESET_MAX);
        Plain(m_cTrunk);
    }

    CBranchNode& AddBranch(CNode* pParent)
    {
        CBranchNode& cNode = AddNode(pParent);
        cNode.m_bValidPosition.store(true);
        return cNode;
    }

    void SetProfile(int nRecord, OrlBezierSpline::EPreset ePreset)
    {
        OrlBezierSpline* pCurve =
            m_cGenerator.GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord));
        ASSERT_NE(pCurve, nullptr) << "record " << nRecord;
        pCurve->SelectPreset(ePreset);
    }

    // No relief, no flares, 8 segments around (7 + 1), one segment per unit of radius ignored.
    static void Plain(CBranchNode& cNode)
    {
        Set(cNode, CBranchNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
        Set(cNode, CBranchNode::REC_FLARES_RADIUS, 0.0f);
        Set(cNode, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, 7);
        Set(cNode, CBranchNode::REC_SEGMENTS_RADIAL_RELATIVE, 0.0f);
        Set(cNode, CBranchNode::REC_UV_U_RELATIVE, 0.0f);
        cNode.m_fRadius = 1.0f;
    }

    // Computes LOD 0 of the node from a straight spine, with length segments that take each sample as
    // it is.
    void Compute(CBranchNode& cNode, int nSamples)
    {
        m_cGenerator.m_bResolutionLocked = true;
        Set(cNode, 1, std::max(0, nSamples - 1));
        Set(cNode, 2, 0.0f);
        cNode.m_vSpine = Spine(nSamples, 1.0f, cNode.m_fRadius);
        cNode.m_fSpineLength = static_cast<float>(std::max(1, nSamples - 1));
        cNode.ComputeSkin();
    }

    // Builds LOD 0's meshes over hand-written samples, as they stand, without sampling a spine: the way to
    // give the ring code sample lists the sampling never makes.
    static void ComputeOnSamples(CBranchNode& cNode, std::vector<CSpineVertex> vSamples)
    {
        CBranchNode::SGeometry& sGeometry = cNode.m_cLod0.m_cGeometry;
        sGeometry.m_fLength = vSamples.empty() ? 0.0f : vSamples.back().m_fLength;
        sGeometry.m_vSamples = std::move(vSamples);
        cNode.ComputeBranch(cNode.m_cLod0, 0.0f, 0, nullptr);
    }

    CBranchNode& m_cTrunk = AddBranch(nullptr);
};
} // namespace

// --- Ring counts ---------------------------------------------------------------------------------------------

TEST_F(BranchMesh, RingCountsFollowTheRadialProfile)
{
    // Base 12: (0 relative + 11 absolute + 1) x scalar 1.
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, 11);
    SetProfile(CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, OrlBezierSpline::PRESET_HALF);
    CBranchNode::SLod sLod;
    sLod.m_cGeometry.m_vSamples = Spine(3, 1.0f, 1.0f);
    const int nTotal = m_cTrunk.ComputeRingCounts(sLod, 0.0f, 0, STexCoordValues(), 0);
    EXPECT_EQ(nTotal, 24);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sLod.m_cGeometry.m_vSamples[static_cast<std::size_t>(i)].m_nBranchVertexCount, 8);
        EXPECT_EQ(sLod.m_cGeometry.m_vSamples[static_cast<std::size_t>(i)].m_nBranchVertexStart, 8 * i);
    }
}

TEST_F(BranchMesh, SampleRadiiFollowTheRadiusProfileUnlessTheShapeFellBack)
{
    SetProfile(CBranchNode::REC_RADIUS_ABSOLUTE, OrlBezierSpline::PRESET_HALF);
    m_cTrunk.m_fRadius = 2.0f;
    CBranchNode::SLod sLod;
    sLod.m_cGeometry.m_vSamples = Spine(3, 1.0f, 0.0f);
    m_cTrunk.ComputeRadiusForSpine(sLod);
    for (const CSpineVertex& sSample : sLod.m_cGeometry.m_vSamples)
    {
        EXPECT_FLOAT_EQ(sSample.m_fRadius, 1.0f);
        EXPECT_FLOAT_EQ(sSample.m_fBaseRadius, 1.0f);
    }
    m_cTrunk.m_bShapeFallback = true;
    m_cTrunk.ComputeRadiusForSpine(sLod);
    for (const CSpineVertex& sSample : sLod.m_cGeometry.m_vSamples)
    {
        EXPECT_FLOAT_EQ(sSample.m_fRadius, 2.0f);
    }
}

TEST_F(BranchMesh, QuadsKeepTheRingParity)
{
    // Base 9 with a radial profile of one half: (9 - 4) x 0.5 + 4 = 6, raised to the odd parity.
    m_cTree.Model().SetUseQuadsOnBranchesAndCaps(true);
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, 8);
    SetProfile(CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, OrlBezierSpline::PRESET_HALF);
    CBranchNode::SLod sLod;
    sLod.m_cGeometry.m_vSamples = Spine(2, 1.0f, 1.0f);
    m_cTrunk.ComputeRingCounts(sLod, 0.0f, 0, STexCoordValues(), 0);
    EXPECT_EQ(sLod.m_cGeometry.m_vSamples[0].m_nBranchVertexCount, 7);
}

TEST_F(BranchMesh, UnboundedSegmentSettingsAreCapped)
{
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_SCALAR, 1.0e9f);
    EXPECT_LE(m_cTrunk.ComputeMasterSegments(0.0f, 0), CBranchNode::c_nMaxRingVertices);
    // The scalar multiplies the length segments too; every ring keeps to the cap (with its seam duplicate).
    Compute(m_cTrunk, 3);
    const CBranchNode::SGeometry& sGeometry = m_cTrunk.m_cLod0.m_cGeometry;
    ASSERT_GE(sGeometry.m_vSamples.size(), 2u);
    unsigned int uiRings = 0;
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        ASSERT_LE(sSample.m_nBranchVertexCount, CBranchNode::c_nMaxRingVertices + 1);
        uiRings += static_cast<unsigned int>(sSample.m_nBranchVertexCount);
    }
    EXPECT_EQ(sGeometry.m_cSkin.GetNumVertices(), uiRings);
}

// --- Faces ---------------------------------------------------------------------------------------------------

TEST(BranchQuadPlan, FansFallWhereTheFloatAccumulatorPutsThem)
{
    struct SCase
    {
        int m_nLower;
        int m_nUpper;
        const char* m_szPlan;
    };
    const SCase aCases[] = {
        {5, 5, "RRRR"}, {4, 8, "RFRRF"}, {8, 4, "RFRRF"}, {5, 9, "RRFRFR"}, {4, 4, "RRR"},
    };
    for (const SCase& sCase : aCases)
    {
        std::vector<CBranchNode::SBandQuad> vQuads;
        CBranchNode::PlanBandQuads(sCase.m_nLower, sCase.m_nUpper, vQuads);
        std::string strPlan;
        for (const CBranchNode::SBandQuad& sQuad : vQuads)
        {
            strPlan += sQuad.m_bClosing ? 'C' : (sQuad.m_bFan ? 'F' : 'R');
        }
        EXPECT_EQ(strPlan, sCase.m_szPlan) << sCase.m_nLower << " / " << sCase.m_nUpper;
    }
}

TEST_F(BranchMesh, EveryBandIsClosedByItsFaces)
{
    // Every ring edge of both rings is used by exactly one triangle of the band, for even and odd count
    // differences, as triangles and as quads.
    for (int nQuads = 0; nQuads < 2; ++nQuads)
    {
        for (int a = 4; a <= 11; ++a)
        {
            for (int b = 4; b <= 11; ++b)
            {
                CBranchNode::SLod sLod;
                std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
                vSamples = Spine(2, 1.0f, 1.0f);
                vSamples[0].m_nBranchVertexStart = 0;
                vSamples[0].m_nBranchVertexCount = a;
                vSamples[1].m_nBranchVertexStart = a;
                vSamples[1].m_nBranchVertexCount = b;
                CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
                cSkin.SetNumVertices(static_cast<unsigned int>(a + b));
                for (int k = 0; k < a + b; ++k)
                {
                    const bool bUpper = k >= a;
                    const int nCount = bUpper ? b : a;
                    const float fAngle =
                        6.2831855f * static_cast<float>(bUpper ? k - a : k) / static_cast<float>(nCount - 1);
                    cSkin.GetVertices()[k].m_vecPosition =
                        OrlVec3(std::cos(fAngle), std::sin(fAngle), bUpper ? 1.0f : 0.0f);
                }
                if (nQuads == 1)
                {
                    m_cTrunk.ComputeBranchQuads(sLod);
                }
                else
                {
                    m_cTrunk.ComputeBranchTriangles(sLod);
                }
                const auto mapEdges = EdgeUses(cSkin);
                for (int r = 0; r < 2; ++r)
                {
                    const unsigned int uiFirst = r == 0 ? 0u : static_cast<unsigned int>(a);
                    const unsigned int uiCount = static_cast<unsigned int>(r == 0 ? a : b);
                    for (unsigned int k = 0; k + 1 < uiCount; ++k)
                    {
                        const auto it = mapEdges.find({uiFirst + k, uiFirst + k + 1});
                        ASSERT_NE(it, mapEdges.end()) << (nQuads ? "quads " : "triangles ") << a << "/" << b
                                                      << " ring " << r << " edge " << k;
                        EXPECT_EQ(it->second, 1);
                    }
                }
            }
        }
    }
}

TEST_F(BranchMesh, EqualRingsGiveTwoTrianglesPerColumn)
{
    CBranchNode::SLod sLod;
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    vSamples = Spine(2, 1.0f, 1.0f);
    vSamples[0].m_nBranchVertexStart = 0;
    vSamples[0].m_nBranchVertexCount = 5;
    vSamples[1].m_nBranchVertexStart = 5;
    vSamples[1].m_nBranchVertexCount = 5;
    sLod.m_cGeometry.m_cSkin.SetNumVertices(10);
    m_cTrunk.ComputeBranchTriangles(sLod);
    const CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    ASSERT_EQ(cSkin.GetNumIndices(), 24u);
    const unsigned int* p = cSkin.GetIndices();
    // (U0, L0, U1) and (L1, U1, L0).
    EXPECT_EQ(std::vector<unsigned int>(p, p + 6), (std::vector<unsigned int>{5, 0, 6, 1, 6, 0}));
}

TEST_F(BranchMesh, OneSampleGivesNoFaces)
{
    m_cTree.Model().SetUseQuadsOnBranchesAndCaps(true);
    // A single sample makes one ring and nothing to join it to.
    ComputeOnSamples(m_cTrunk, Spine(1, 1.0f, 1.0f));
    const CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    EXPECT_EQ(cSkin.GetNumIndices(), 0u);
    EXPECT_EQ(cSkin.GetNumQuadIndices(), 0u);
    ASSERT_EQ(cSkin.GetNumVertices(), 8u);
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        EXPECT_TRUE(std::isfinite(cSkin.GetVertices()[i].m_vecNormal.x)) << i;
    }

    // A computed spine of one sample cannot carry a skin: the branch goes, with nothing left behind.
    Compute(m_cTrunk, 1);
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_cSkin.GetNumIndices(), 0u);
}

// --- A whole branch ------------------------------------------------------------------------------------------

TEST_F(BranchMesh, ATrunkComputesIntoAClosedTubeWithOutwardNormals)
{
    Compute(m_cTrunk, 5);
    const CBranchNode::SGeometry& sGeometry = m_cTrunk.m_cLod0.m_cGeometry;
    const CSkin& cSkin = sGeometry.m_cSkin;
    ASSERT_EQ(cSkin.GetNumVertices(), 40u);
    EXPECT_EQ(cSkin.GetNumIndices(), 4u * 2u * 7u * 3u);
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        const CSkinVertex* pRing = cSkin.GetVertices() + sSample.m_nBranchVertexStart;
        const int c = sSample.m_nBranchVertexCount;
        // The seam duplicate lies on the first vertex.
        EXPECT_EQ(pRing[c - 1].m_vecPosition, pRing[0].m_vecPosition);
        for (int k = 0; k < c; ++k)
        {
            const OrlVec3 vecOut = pRing[k].m_vecPosition - sSample.m_vPosition;
            EXPECT_NEAR(vecOut.Length(), 1.0f, 1e-5f);
            EXPECT_NEAR(pRing[k].m_vecNormal.Length(), 1.0f, 1e-5f);
            EXPECT_GT(pRing[k].m_vecNormal.Dot(vecOut), 0.99f);
            EXPECT_EQ(pRing[k].m_vecLodPosition, pRing[k].m_vecPosition);
        }
        // U runs once around each ring (one tile), V grows along the spine.
        EXPECT_FLOAT_EQ(pRing[c - 1].m_fU - pRing[0].m_fU, 1.0f);
    }
    EXPECT_LT(cSkin.GetVertices()[0].m_fV, cSkin.GetVertices()[39].m_fV);
    // Apart from the two end rings, every edge is shared by two triangles: the tube is closed along the
    // seam too once the seam duplicates are taken as their first vertices.
    std::map<std::pair<unsigned int, unsigned int>, int> mapWelded;
    const auto Weld = [](unsigned int v) { return v % 8u == 7u ? v - 7u : v; };
    for (const auto& sEdge : EdgeUses(cSkin))
    {
        const unsigned int a = Weld(sEdge.first.first);
        const unsigned int b = Weld(sEdge.first.second);
        mapWelded[{std::min(a, b), std::max(a, b)}] += sEdge.second;
    }
    for (const auto& sEdge : mapWelded)
    {
        const bool bEndRing = (sEdge.first.first / 8u == sEdge.first.second / 8u) &&
                              (sEdge.first.first / 8u == 0u || sEdge.first.first / 8u == 4u);
        EXPECT_EQ(sEdge.second, bEndRing ? 1 : 2) << sEdge.first.first << "-" << sEdge.first.second;
    }
    // The node's box holds the tube.
    EXPECT_LE(m_cTrunk.m_cSkinBox.m_vecMin.x, -0.9f);
    EXPECT_GE(m_cTrunk.m_cSkinBox.m_vecMax.z, 4.0f);
}

TEST_F(BranchMesh, SkinsAreByteIdenticalOnOneAndManyThreads)
{
    // Relief, fine noise, flares and shape noise all on.
    Set(m_cTrunk, CBranchNode::REC_DISPLACEMENT_AMOUNT, 0.3f);
    Set(m_cTrunk, CBranchNode::REC_FINE_AMOUNT, 0.1f);
    Set(m_cTrunk, CBranchNode::REC_FLARES_RADIUS, 0.5f);
    Set(m_cTrunk, CBranchNode::REC_SHAPE_NOISE_AMOUNT, 0.2f);
    // Rings of 128: enough vertices for the loops to take the threads.
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, 127);
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<unsigned char>> vResults;
    for (int nCount : {1, 16})
    {
        omp_set_num_threads(nCount);
        Compute(m_cTrunk, 60);
        const CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
        const auto* pBytes = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        vResults.emplace_back(pBytes, pBytes + cSkin.GetNumVertices() * sizeof(CSkinVertex));
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
        vResults.back().insert(vResults.back().end(), pIndices,
                               pIndices + cSkin.GetNumIndices() * sizeof(unsigned int));
    }
    omp_set_num_threads(nThreads);
    ASSERT_FALSE(vResults[0].empty());
    EXPECT_TRUE(vResults[0] == vResults[1]);
}

TEST_F(BranchMesh, AReusedSkinIsRebuiltFromScratch)
{
    Compute(m_cTrunk, 4);
    CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    std::vector<CSkinVertex> vFirst(cSkin.GetVertices(), cSkin.GetVertices() + cSkin.GetNumVertices());
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        cSkin.GetVertices()[i].m_fWindExtraX = 7.0f;
        cSkin.GetVertices()[i].m_uiPickIndex = 12345u;
        cSkin.GetExtras()[i].m_afMoreGeneratorValues[0] = 3.0f;
    }
    Compute(m_cTrunk, 4);
    ASSERT_EQ(cSkin.GetNumVertices(), vFirst.size());
    EXPECT_EQ(std::memcmp(cSkin.GetVertices(), vFirst.data(), vFirst.size() * sizeof(CSkinVertex)), 0);
    EXPECT_EQ(cSkin.GetExtras()[0].m_afMoreGeneratorValues[0], 0.0f);
}

TEST_F(BranchMesh, OnlyATrunkKeepsABottomSpineRunningFromItsTip)
{
    // A trunk stands on the tree's start node.
    CNode* pStart = m_cTree.Model().GetStartNode();
    ASSERT_NE(pStart, nullptr);
    CBranchNode& cTrunk = AddBranch(pStart);
    Plain(cTrunk);
    Compute(cTrunk, 5);
    const auto& pBottom = cTrunk.m_cLod0.m_pBottomSpine;
    ASSERT_NE(pBottom, nullptr);
    ASSERT_EQ(pBottom->size(), 5u);
    EXPECT_EQ(pBottom->front().m_vPosition, OrlVec3(0.0f, 0.0f, 4.0f));
    EXPECT_FLOAT_EQ(pBottom->front().m_fPercent, 0.0f);
    EXPECT_FLOAT_EQ(pBottom->back().m_fPercent, 1.0f);
    // Its frames point down the trunk.
    EXPECT_NEAR(pBottom->front().m_mFrame.Column(2).z, -1.0f, 1e-5f);

    CBranchNode& cChild = AddBranch(&cTrunk);
    Plain(cChild);
    Compute(cChild, 3);
    EXPECT_EQ(cChild.m_cLod0.m_pBottomSpine, nullptr);
}

TEST_F(BranchMesh, AMirroredExtensionWindsItsRingsBackwards)
{
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    Plain(cChild);
    cChild.m_bExtension.store(true);
    cChild.m_bMirrored.store(true);
    Compute(cChild, 3);
    const CSkin& cSkin = cChild.m_cLod0.m_cGeometry.m_cSkin;
    ASSERT_GE(cSkin.GetNumVertices(), 8u);
    // Vertex k of a backwards ring sits at angle -2 pi k / (count - 1).
    const OrlVec3& vecSecond = cSkin.GetVertices()[1].m_vecPosition;
    EXPECT_LT(vecSecond.y, 0.0f);
}

// --- Texture coordinates -------------------------------------------------------------------------------------

TEST_F(BranchMesh, UTilesComeFromTheAbsoluteAndRelativeCounts)
{
    struct SCase
    {
        int m_nAbsolute;
        float m_fRelative;
        float m_fRadius;
        float m_fTiles;
    };
    const SCase aCases[] = {
        {1, 1.0f, 4.0f, 3.0f}, {0, 0.0f, 4.0f, 1.0f}, {2, 0.0f, 1.0f, 2.0f}, {1, 0.5f, 16.0f, 3.0f}};
    for (const SCase& sCase : aCases)
    {
        Set(m_cTrunk, CBranchNode::REC_UV_U_ABSOLUTE, sCase.m_nAbsolute);
        Set(m_cTrunk, CBranchNode::REC_UV_U_RELATIVE, sCase.m_fRelative);
        m_cTrunk.m_fRadius = sCase.m_fRadius;
        STexCoordValues sValues;
        m_cTrunk.FillBaseTexCoordValues(sValues);
        EXPECT_FLOAT_EQ(sValues.m_fUTileCount, sCase.m_fTiles)
            << sCase.m_nAbsolute << " + " << sCase.m_fRelative;
    }
}

TEST_F(BranchMesh, AnchoredAtTheEndVStartsAtTheTip)
{
    // Relative V anchored at the end: the tip carries the offset, V grows by 0.075 per unit toward the base.
    Set(m_cTrunk, CBranchNode::REC_UV_V_STYLE, 2);
    Set(m_cTrunk, CBranchNode::REC_UV_V_ANCHOR, 1);
    Set(m_cTrunk, CBranchNode::REC_UV_V_SCALE, 2.0f);
    Compute(m_cTrunk, 5);
    const std::vector<CSpineVertex>& vSamples = m_cTrunk.m_cLod0.m_cGeometry.m_vSamples;
    EXPECT_FLOAT_EQ(vSamples.back().m_fBaseV, 0.0f);
    EXPECT_NEAR(vSamples.front().m_fBaseV, 4.0f * 2.0f * 0.075f, 1e-5f);
}

TEST_F(BranchMesh, KeepAspectVOfAZeroRadiusBranchStaysFinite)
{
    Set(m_cTrunk, CBranchNode::REC_UV_V_STYLE, 1);
    m_cTrunk.m_fRadius = 0.0f;
    Compute(m_cTrunk, 4);
    for (const CSpineVertex& sSample : m_cTrunk.m_cLod0.m_cGeometry.m_vSamples)
    {
        EXPECT_TRUE(std::isfinite(sSample.m_fBaseV));
    }
    EXPECT_TRUE(std::isfinite(m_cTrunk.GetUVAspectRatio()));
}

// --- Welded bases --------------------------------------------------------------------------------------------

TEST_F(BranchMesh, AWeldIndexBeyondTheSamplesReadsOnlyExistingRings)
{
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    Plain(cChild);
    cChild.m_bWelded = true;
    cChild.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
    cChild.m_pWeldData->m_nWeldSamples = 6;
    cChild.m_pWeldData->m_bValid = true;
    cChild.m_pWeldData->m_fSpreadWeight = 0.5f;
    for (int k = 0; k < 8; ++k)
    {
        CSkinVertex cVertex;
        const float fAngle = 6.2831855f * static_cast<float>(k) / 7.0f;
        cVertex.m_vecPosition = OrlVec3(1.5f * std::cos(fAngle), 1.5f * std::sin(fAngle), -0.5f);
        cChild.m_pWeldData->m_vRing.push_back(cVertex);
        cChild.m_pWeldData->m_vTextureRing.push_back(cVertex);
        cChild.m_pWeldData->m_vInnerRing.push_back(cVertex);
    }
    // The sampling never leaves the weld index this far out, so the samples are handed in as they are.
    for (int nSamples : {1, 2, 3, 7})
    {
        ComputeOnSamples(cChild, Spine(nSamples, 1.0f, 1.0f));
        const CSkin& cSkin = cChild.m_cLod0.m_cGeometry.m_cSkin;
        ASSERT_EQ(cSkin.GetNumVertices(), 8u * static_cast<unsigned int>(nSamples));
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            ASSERT_TRUE(std::isfinite(cSkin.GetVertices()[i].m_vecPosition.x)) << nSamples;
            ASSERT_TRUE(std::isfinite(cSkin.GetVertices()[i].m_vecNormal.x)) << nSamples;
        }
        // Ring 0 lies on the weld ring.
        EXPECT_EQ(cSkin.GetVertices()[3].m_vecPosition, cChild.m_pWeldData->m_vRing[3].m_vecPosition);
    }
}

TEST(BranchBlendRows, RowsEndAtTheBlendHeight)
{
    struct SCase
    {
        int m_nWeld;
        float m_fHeight;
        bool m_bRows;
        int m_nRows;
        float m_fB;
    };
    const SCase aCases[] = {
        {4, 0.3f, true, 3, 0.2f},  // the last row 0.2 of the way from ring 1 to ring 2
        {4, 0.5f, true, 3, 1.0f},  // exactly on ring 2
        {4, 2.0f, true, 5, 1.0f},  // beyond the lead-in: every ring
        {4, 0.0f, false, 0, 1.0f}, // no height
        {0, 0.5f, false, 0, 1.0f}, // no lead-in
    };
    for (const SCase& sCase : aCases)
    {
        int nRows = -1;
        float fB = -1.0f;
        EXPECT_EQ(CBranchNode::PlanBlendRows(sCase.m_nWeld, sCase.m_fHeight, nRows, fB), sCase.m_bRows);
        if (sCase.m_bRows)
        {
            EXPECT_EQ(nRows, sCase.m_nRows);
            EXPECT_NEAR(fB, sCase.m_fB, 1e-5f);
        }
    }
}

// --- Hand-over ------------------------------------------------------------------------------------------------

TEST(BranchCollisionRuns, RunsOfNinetyNineOrAHundredIndices)
{
    std::vector<std::pair<unsigned int, unsigned int>> vRuns;
    CBranchNode::CollisionRuns(0, 250, false, vRuns);
    EXPECT_EQ(vRuns, (std::vector<std::pair<unsigned int, unsigned int>>{{0, 99}, {99, 198}, {198, 250}}));
    vRuns.clear();
    CBranchNode::CollisionRuns(10, 260, true, vRuns);
    EXPECT_EQ(vRuns, (std::vector<std::pair<unsigned int, unsigned int>>{{10, 110}, {110, 210}, {210, 260}}));
}

TEST_F(BranchMesh, AComputedBranchReachesTheExportGeometry)
{
    Compute(m_cTrunk, 4);
    m_cTrunk.m_uiMaterialId = 5;
    CTreeGeometry cGeometry(&m_cTree.Model());
    m_cTrunk.GatherExportData(cGeometry);
    ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
    const STreeGeometryChunk& sChunk = cGeometry.GetChunks().front();
    EXPECT_EQ(sChunk.m_pSkin, &m_cTrunk.m_cLod0.m_cGeometry.m_cSkin);
    EXPECT_EQ(sChunk.m_pNode, &m_cTrunk);
    EXPECT_EQ(sChunk.m_nMaterial, 5);
    EXPECT_EQ(sChunk.m_eGeometryType, GEOMETRY_BRANCHES);
    EXPECT_EQ(sChunk.m_pLodRecord, &m_cTrunk.m_cLod0.m_cGeometry);

    // A spine-only branch exports nothing.
    Set(m_cTrunk, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    CTreeGeometry cSecond(&m_cTree.Model());
    m_cTrunk.GatherExportData(cSecond);
    EXPECT_TRUE(cSecond.GetChunks().empty());
}

TEST_F(BranchMesh, BuffersDrawTheSkinAndCollisionRunsNameWhatTheyDraw)
{
    Compute(m_cTrunk, 6);
    m_cTrunk.m_bFrameDirty.store(false);
    m_cTrunk.m_bSkinDirty.store(false);
    // The generator's passes, then the node's contribution as the generator's fill makes it.
    m_cGenerator.CreateVertexBuffers(0, 1, false);
    m_cTrunk.FillTreeBuffers(0, 0, 0, 1, true);
    const CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    unsigned int uiFirst = 0;
    unsigned int uiEnd = 0;
    ASSERT_NE(m_cGenerator.FindSkinBuffer(&cSkin, 0, uiFirst, uiEnd), nullptr);
    EXPECT_EQ(uiEnd - uiFirst, cSkin.GetNumIndices());
    EXPECT_TRUE(m_cTrunk.m_bBuffersFilled);

    std::vector<SSkinChunk> vChunks;
    m_cTrunk.BuildCollisionChunks(vChunks);
    ASSERT_FALSE(vChunks.empty());
    unsigned int uiCovered = 0;
    for (const SSkinChunk& sChunk : vChunks)
    {
        EXPECT_EQ(sChunk.m_pNode, &m_cTrunk);
        uiCovered += sChunk.m_uiEndIndex - sChunk.m_uiFirstIndex;
        // The box holds every vertex the run names, read through the chunk's own arrays.
        for (unsigned int i = sChunk.m_uiFirstIndex; i < sChunk.m_uiEndIndex; ++i)
        {
            const OrlVec3& p = sChunk.m_pVertices[sChunk.m_pIndices[i]].m_vecPosition;
            EXPECT_GE(p.x, sChunk.m_vecMin.x);
            EXPECT_LE(p.x, sChunk.m_vecMax.x);
            EXPECT_GE(p.z, sChunk.m_vecMin.z);
            EXPECT_LE(p.z, sChunk.m_vecMax.z);
        }
    }
    EXPECT_EQ(uiCovered, cSkin.GetNumIndices());

    m_cTrunk.CollisionKill();
    EXPECT_TRUE(m_cTrunk.m_bCollisionKilled);
}

TEST_F(BranchMesh, ATrunkWithTwoLevelsOfBranchesComputesAndExports)
{
    // Trunk on the start node, a branch on the trunk and a twig on the branch, each placed and grown by
    // the frame pass and skinned by the skin pass.
    CNode* pStart = m_cTree.Model().GetStartNode();
    ASSERT_NE(pStart, nullptr);
    pStart->m_bValidPosition.store(true);
    std::vector<CBranchNode*> vNodes;
    CNode* pParent = pStart;
    for (int nLevel = 0; nLevel < 3; ++nLevel)
    {
        CBranchNode& cNode = AddBranch(pParent);
        Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f / static_cast<float>(nLevel + 1));
        Set(cNode, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
        Set(cNode, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f / static_cast<float>(nLevel + 1));
        Set(cNode, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
        Set(cNode, CBranchNode::REC_SEGMENTS_ACCURACY, 11);
        Set(cNode, CBranchNode::REC_LENGTH_COMPENSATION, 0.0f);
        Set(cNode, CBranchNode::REC_START_ANGLE, nLevel == 0 ? 0.0f : 0.25f);
        cNode.m_fAbsoluteStartPercent = 0.5f;
        cNode.ComputeFrame();
        ASSERT_TRUE(cNode.m_bValidPosition.load()) << nLevel;
        cNode.ComputeSkin();
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        vNodes.push_back(&cNode);
        pParent = &cNode;
    }
    for (const CBranchNode* pNode : vNodes)
    {
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        EXPECT_GT(cSkin.GetNumVertices(), 0u);
        EXPECT_GT(cSkin.GetNumIndices(), 0u);
        for (unsigned int i = 0; i < cSkin.GetNumIndices(); ++i)
        {
            ASSERT_LT(cSkin.GetIndices()[i], cSkin.GetNumVertices());
        }
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            ASSERT_TRUE(std::isfinite(cSkin.GetVertices()[i].m_vecPosition.x));
        }
    }

    CTreeGeometry cGeometry(&m_cTree.Model());
    m_cTree.Model().GatherExportData(cGeometry);
    std::size_t uiBranchChunks = 0;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        uiBranchChunks += sChunk.m_eGeometryType == GEOMETRY_BRANCHES ? 1u : 0u;
    }
    EXPECT_EQ(uiBranchChunks, 3u);
    cGeometry.Batch();
    std::size_t uiPolygons = 0;
    std::vector<const STreeGeometryBatch*> vStack{&cGeometry.m_sRootBatch};
    while (!vStack.empty())
    {
        const STreeGeometryBatch* pBatch = vStack.back();
        vStack.pop_back();
        for (const auto& sEntry : pBatch->m_mapPolygons)
        {
            uiPolygons += sEntry.second.size();
        }
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
        {
            vStack.push_back(pChild);
        }
    }
    std::size_t uiTriangles = 0;
    for (const CBranchNode* pNode : vNodes)
    {
        uiTriangles += pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumTriangles();
    }
    EXPECT_EQ(uiPolygons, uiTriangles);
}

TEST_F(BranchMesh, ABlendSkinCoversTheWeldedBaseUpToTheBlendHeight)
{
    // A welded branch on a weld ring at its base; the texture ring lies 0.5 further out and 0.5 lower,
    // so G = sqrt(0.5), A = 4 (four samples of lead-in) and the blend texture 0.3 x 4 / G gives h = 0.3.
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    Plain(cChild);
    Set(cChild, CBranchNode::REC_WELDING_BLEND_CONTRAST, 0.0f);
    Set(cChild, CBranchNode::REC_WELDING_BLEND_TEXTURE, 0.3f * 4.0f / std::sqrt(0.5f));
    cChild.m_bWelded = true;
    cChild.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
    CBranchNode::SWeldData& sWeld = *cChild.m_pWeldData;
    sWeld.m_nWeldSamples = 4;
    sWeld.m_bValid = true;
    for (int k = 0; k < 8; ++k)
    {
        const float fAngle = 6.2831855f * static_cast<float>(k) / 7.0f;
        CSkinVertex cWeld;
        cWeld.m_vecPosition = OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f);
        cWeld.m_fU = 0.25f;
        cWeld.m_fV = 0.5f;
        CSkinVertex cTexture;
        cTexture.m_vecPosition = OrlVec3(1.5f * std::cos(fAngle), 1.5f * std::sin(fAngle), -0.5f);
        cTexture.m_fU = 0.75f;
        cTexture.m_fV = 0.5f;
        sWeld.m_vRing.push_back(cWeld);
        sWeld.m_vInnerRing.push_back(cWeld);
        sWeld.m_vTextureRing.push_back(cTexture);
    }
    // Four samples of lead-in, as the weld sampling would give them, handed in as they are.
    ComputeOnSamples(cChild, Spine(8, 1.0f, 1.0f));

    const CSkin& cBlend = cChild.m_cLod0.m_cGeometry.m_cBlendSkin;
    // Three rows: rings 0 and 1, and a last row of 8 vertices and 7 midpoints 0.2 of the way to ring 2.
    ASSERT_EQ(cBlend.GetNumVertices(), 8u * 4u - 1u);
    EXPECT_EQ(cBlend.GetNumIndices(), 7u * (6u * 3u - 3u));
    for (unsigned int i = 0; i < cBlend.GetNumIndices(); ++i)
    {
        ASSERT_LT(cBlend.GetIndices()[i], cBlend.GetNumVertices());
    }
    const CSkinVertex* pBlend = cBlend.GetVertices();
    EXPECT_NEAR(pBlend[0].m_fLodValue, 1.0f, 1e-5f);
    EXPECT_NEAR(pBlend[8].m_fLodValue, 1.0f - 0.25f / 0.3f, 1e-4f);
    EXPECT_NEAR(pBlend[16].m_fLodValue, 0.0f, 1e-4f);
    EXPECT_NEAR(pBlend[16].m_vecPosition.z, 1.2f, 1e-3f);
    // At the weld ring the blend skin takes the weld ring's texture coordinates.
    EXPECT_NEAR(pBlend[3].m_fU, 0.25f, 1e-5f);
    // The branch's ring 0 moves in by a hundredth of the radius under the blend skin.
    const OrlVec3& vecBase = cChild.m_cLod0.m_cGeometry.m_cSkin.GetVertices()[2].m_vecPosition;
    EXPECT_NEAR(OrlVec3(vecBase.x, vecBase.y, 0.0f).Length(), 0.99f, 1e-5f);
}

TEST_F(BranchMesh, ARingWhoseNeighbourRingsMeetTakesTheNormalOutToItsFirstVertex)
{
    // The spine folds back: the rings before and after the middle one coincide, so the surface gives the
    // middle ring no normal along the branch, and every vertex of it (seam vertices and the ones between)
    // takes the direction out from the spine to the ring's first vertex.
    std::vector<CSpineVertex> vSamples = Spine(3, 1.0f, 1.0f);
    vSamples[2].m_vPosition = vSamples[0].m_vPosition;
    ComputeOnSamples(m_cTrunk, vSamples);
    const CBranchNode::SGeometry& sGeometry = m_cTrunk.m_cLod0.m_cGeometry;
    ASSERT_EQ(sGeometry.m_vSamples.size(), 3u);
    const CSpineVertex& sMiddle = sGeometry.m_vSamples[1];
    ASSERT_GE(sMiddle.m_nBranchVertexCount, 8);
    const CSkinVertex* pRing = sGeometry.m_cSkin.GetVertices() + sMiddle.m_nBranchVertexStart;
    OrlVec3 vecOut = pRing[0].m_vecPosition - sMiddle.m_vPosition;
    vecOut.Normalize();
    for (int k = 0; k < sMiddle.m_nBranchVertexCount; ++k)
    {
        EXPECT_NEAR((pRing[k].m_vecNormal - vecOut).Length(), 0.0f, 1e-6f) << k;
        EXPECT_NEAR(pRing[k].m_vecBinormal.Length(), 1.0f, 1e-5f) << k;
    }
    // The other rings keep their outward normals.
    const CSkinVertex* pBase = sGeometry.m_cSkin.GetVertices() + sGeometry.m_vSamples[0].m_nBranchVertexStart;
    EXPECT_GT(pBase[2].m_vecNormal.Dot(pBase[2].m_vecPosition - sGeometry.m_vSamples[0].m_vPosition), 0.99f);
}

TEST_F(BranchMesh, LightSeamReductionBendsTheBaseNormalsAlongTheSpine)
{
    Set(m_cTrunk, CBranchNode::REC_LIGHT_SEAM_REDUCTION, 1.0f);
    SetProfile(CBranchNode::REC_LIGHT_SEAM_REDUCTION, OrlBezierSpline::PRESET_MAX);
    Compute(m_cTrunk, 5);
    const CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    // Base ring: the spine direction; tip ring: the surface normal.
    EXPECT_NEAR(cSkin.GetVertices()[2].m_vecNormal.z, 1.0f, 1e-5f);
    const CSkinVertex& cTip = cSkin.GetVertices()[4 * 8 + 2];
    EXPECT_NEAR(cTip.m_vecNormal.z, 0.0f, 1e-5f);
    EXPECT_NEAR(cTip.m_vecNormal.Length(), 1.0f, 1e-5f);
}

TEST_F(BranchMesh, ZeroDisplacementWeightKeepsTheRingsRound)
{
    Set(m_cTrunk, CBranchNode::REC_DISPLACEMENT_AMOUNT, 0.5f);
    Set(m_cTrunk, CBranchNode::REC_FINE_AMOUNT, 0.2f);
    // The weight is the samples' own: sampling makes new samples, so they are weighted after it.
    Compute(m_cTrunk, 4);
    std::vector<CSpineVertex> vWeightless = m_cTrunk.m_cLod0.m_cGeometry.m_vSamples;
    ASSERT_EQ(vWeightless.size(), 4u);
    for (CSpineVertex& sSample : vWeightless)
    {
        sSample.m_fDisplacementScale = 0.0f;
    }
    ComputeOnSamples(m_cTrunk, vWeightless);
    const CBranchNode::SGeometry& sGeometry = m_cTrunk.m_cLod0.m_cGeometry;
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        for (int k = 0; k < sSample.m_nBranchVertexCount; ++k)
        {
            const OrlVec3& p =
                sGeometry.m_cSkin.GetVertices()[sSample.m_nBranchVertexStart + k].m_vecPosition;
            EXPECT_NEAR((p - sSample.m_vPosition).Length(), 1.0f, 1e-5f);
        }
    }

    // With its weight back the relief moves the vertices, and the seam vertex still lies on the first.
    Compute(m_cTrunk, 4);
    bool bMoved = false;
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        const CSkinVertex* pRing = sGeometry.m_cSkin.GetVertices() + sSample.m_nBranchVertexStart;
        bMoved = bMoved || std::fabs((pRing[1].m_vecPosition - sSample.m_vPosition).Length() - 1.0f) > 1e-3f;
        EXPECT_EQ(pRing[sSample.m_nBranchVertexCount - 1].m_vecPosition, pRing[0].m_vecPosition);
    }
    EXPECT_TRUE(bMoved);
}

TEST_F(BranchMesh, LockedUvStyleRunsUOnceAroundWithoutTwist)
{
    Set(m_cTrunk, CBranchNode::REC_UV_STYLE, 2);
    Set(m_cTrunk, CBranchNode::REC_UV_U_ABSOLUTE, 3);
    Set(m_cTrunk, CBranchNode::REC_UV_U_TWIST, 0.5f);
    Compute(m_cTrunk, 3);
    const CBranchNode::SGeometry& sGeometry = m_cTrunk.m_cLod0.m_cGeometry;
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        const CSkinVertex* pRing = sGeometry.m_cSkin.GetVertices() + sSample.m_nBranchVertexStart;
        EXPECT_FLOAT_EQ(pRing[0].m_fU, 0.0f);
        EXPECT_FLOAT_EQ(pRing[sSample.m_nBranchVertexCount - 1].m_fU, 1.0f);
    }
}

TEST_F(BranchMesh, PinchCompoundsStepByStep)
{
    // Relative V from the start, 0.075 per unit; a pinch of 500 halves each step onto the one below.
    Set(m_cTrunk, CBranchNode::REC_UV_V_STYLE, 2);
    Set(m_cTrunk, CBranchNode::REC_UV_V_PINCH, 500.0f);
    Compute(m_cTrunk, 4);
    const std::vector<CSpineVertex>& vSamples = m_cTrunk.m_cLod0.m_cGeometry.m_vSamples;
    ASSERT_EQ(vSamples.size(), 4u);
    float fExpected = 0.0f;
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        fExpected = (fExpected + 0.075f * (vSamples[i].m_fLength - vSamples[i - 1].m_fLength)) * 0.5f;
        EXPECT_NEAR(vSamples[i].m_fBaseV, fExpected, 1e-6f) << i;
    }
}

TEST_F(BranchMesh, ARayHitBecomesAPositionAroundAndAlongTheBranch)
{
    Compute(m_cTrunk, 5);
    unsigned int uiIndex = 0;
    float fB1 = 0.0f;
    float fB2 = 0.0f;
    OrlVec2 vecUV;
    float fAspect = 0.0f;
    // The first corner of the first triangle: the first vertex of ring 1, a quarter along the spine.
    ASSERT_TRUE(m_cTrunk.ConvertRayHitToNormalizedUV(uiIndex, fB1, fB2, vecUV, fAspect));
    EXPECT_NEAR(vecUV.x, 0.0f, 1e-6f);
    EXPECT_NEAR(vecUV.y, 0.25f, 1e-6f);
    EXPECT_NEAR(fAspect, 4.0f / 6.2831855f, 1e-5f);
    // A hit past the index list is no hit.
    uiIndex = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin.GetNumIndices();
    EXPECT_FALSE(m_cTrunk.ConvertRayHitToNormalizedUV(uiIndex, fB1, fB2, vecUV, fAspect));
}

namespace
{
// A model of three levels of branch generators (3 trunks on the tree generator, 4 branches on each,
// 2 twigs on each branch) with plain generator settings, computed by the model.
class CBranchTreeModel
{
public:
    CBranchTreeModel()
    {
        // The whole model in one step, whatever the time it takes.
        m_cTree.Model().SetUseQuantumComputing(false);
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_cTree.Model().GetTreeGenerator(), 3));
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_vGenerators.back(), 4));
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_vGenerators.back(), 2));
        for (CGenerator* pGenerator : m_vGenerators)
        {
            SetValue(*pGenerator, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5);
            SetValue(*pGenerator, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0);
            SetValue(*pGenerator, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0);
            SetValue(*pGenerator, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0);
            SetValue(*pGenerator, CBranchNode::REC_LENGTH_COMPENSATION, 0.0);
            SetCount(*pGenerator, CBranchNode::REC_SEGMENTS_ACCURACY, 12);
            for (int nRecord :
                 {CBranchNode::REC_SEGMENTS_RESOLUTION_RADIAL, CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS,
                  CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE})
            {
                pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
                    ->SelectPreset(OrlBezierSpline::PRESET_MAX);
            }
        }
    }

    // Straight, plain branch values on one node.
    static void Plain(CBranchNode& cNode)
    {
        dvtest::Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f);
        dvtest::Set(cNode, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
        dvtest::Set(cNode, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f);
        dvtest::Set(cNode, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
        dvtest::Set(cNode, CBranchNode::REC_LENGTH_COMPENSATION, 0.0f);
    }

    // An Integer record's generator value.
    static void SetCount(CGenerator& cGenerator, int nRecord, int nValue)
    {
        OrlProperty* pProperty = cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord));
        ASSERT_NE(pProperty, nullptr);
        pProperty->SetAsInt(nValue);
    }

    // A Real record's generator value.
    static void SetValue(CGenerator& cGenerator, int nRecord, double dValue)
    {
        OrlProperty* pProperty = cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord));
        ASSERT_NE(pProperty, nullptr);
        pProperty->SetAsDouble(dValue);
    }

    // Every branch node of the model, level by level.
    std::vector<CBranchNode*> Nodes() const
    {
        std::vector<CBranchNode*> vNodes;
        for (CGenerator* pGenerator : m_vGenerators)
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                vNodes.push_back(static_cast<CBranchNode*>(pNode));
            }
        }
        return vNodes;
    }

    dvtest::CTestTreeBuilder m_cTree;
    std::vector<CGenerator*> m_vGenerators;
};

// Nodes are keyed by their place in the tree: node lists may hold the same nodes in another order; the
// scene graph keeps its order.
// What the skin pass read and wrote on one node: its placement key and start, its values (noise seeds
// among them), its LOD-0 samples, then its LOD-0 skin (vertices, then indices).
struct SNodeSkin
{
    std::vector<float> m_vInputs;
    std::vector<unsigned char> m_vSkin;
};

// Every node's inputs and skin by its place in the tree.
std::map<std::vector<std::size_t>, SNodeSkin> SkinsByPlace(const std::vector<CBranchNode*>& vNodes)
{
    std::map<std::vector<std::size_t>, SNodeSkin> mapSkins;
    for (const CBranchNode* pNode : vNodes)
    {
        SNodeSkin sNode;
        std::vector<float>& vInputs = sNode.m_vInputs;
        vInputs = {static_cast<float>(pNode->m_uiSeedId), pNode->m_vecStartPosition.x,
                   pNode->m_vecStartPosition.y, pNode->m_vecStartPosition.z};
        for (int nRecord = 0; nRecord < CBranchNode::NUM_RECORDS; ++nRecord)
        {
            vInputs.push_back(pNode->RecordFloat(nRecord));
        }
        for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            vInputs.insert(vInputs.end(), {sSample.m_vPosition.x, sSample.m_vPosition.y,
                                           sSample.m_vPosition.z, sSample.m_fLength, sSample.m_fPercent,
                                           sSample.m_fRadius, static_cast<float>(sSample.m_uiColor)});
            for (int i = 0; i < 9; ++i)
            {
                vInputs.push_back(sSample.m_mFrame[i]);
            }
        }
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        sNode.m_vSkin.assign(pVertices, pVertices + cSkin.GetNumVertices() * sizeof(CSkinVertex));
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
        sNode.m_vSkin.insert(sNode.m_vSkin.end(), pIndices,
                             pIndices + cSkin.GetNumIndices() * sizeof(unsigned int));
        EXPECT_TRUE(mapSkins.emplace(dvtest::PlaceInTree(pNode), std::move(sNode)).second);
    }
    return mapSkins;
}
} // namespace

TEST(BranchTreeModel, ThreeLevelsComputeIntoSkinsThatExportAndMatchOnAnyThreadCount)
{
    dvtest::SysApp().Clear();
    // New generators are seeded from the clock: both models take the same seeds.
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<424242>());
    const int nThreads = omp_get_max_threads();
    std::vector<std::map<std::vector<std::size_t>, SNodeSkin>> vRuns;
    for (int nCount : {1, 16})
    {
        omp_set_num_threads(nCount);
        CBranchTreeModel cModel;
        ASSERT_TRUE(cModel.m_cTree.Compute());
        // The placed nodes take plain values of their own, then the model computes them again.
        for (CBranchNode* pNode : cModel.Nodes())
        {
            CBranchTreeModel::Plain(*pNode);
            pNode->MarkFrameAsDirty();
        }
        ASSERT_TRUE(cModel.m_cTree.Compute());
        const std::vector<CBranchNode*> vNodes = cModel.Nodes();
        ASSERT_EQ(vNodes.size(), 3u + 12u + 24u);
        for (const CBranchNode* pNode : vNodes)
        {
            const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
            ASSERT_GT(cSkin.GetNumVertices(), 0u);
            ASSERT_GT(cSkin.GetNumIndices(), 0u);
        }
        CTreeGeometry cGeometry(&cModel.m_cTree.Model());
        cModel.m_cTree.Model().GatherExportData(cGeometry);
        EXPECT_EQ(cGeometry.GetChunks().size(), vNodes.size());
        vRuns.push_back(SkinsByPlace(vNodes));
    }
    omp_set_num_threads(nThreads);
    // Every node at the same place gets the same inputs and the same skin bytes on any number of threads.
    ASSERT_EQ(vRuns[0].size(), vRuns[1].size());
    for (const auto& sEntry : vRuns[0])
    {
        const auto it = vRuns[1].find(sEntry.first);
        ASSERT_NE(it, vRuns[1].end());
        EXPECT_TRUE(it->second.m_vInputs == sEntry.second.m_vInputs) << sEntry.first.size();
        EXPECT_TRUE(it->second.m_vSkin == sEntry.second.m_vSkin) << sEntry.first.size();
    }
}

TEST_F(BranchMesh, LowerLodsTakeFewerRingVerticesFromTheirLodCurve)
{
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE, 15);
    SetProfile(CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS, OrlBezierSpline::PRESET_LINEAR_DECAY);
    Compute(m_cTrunk, 5);
    m_cTrunk.PrepareForLods(3);
    m_cTrunk.ComputeLodSkin(1, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    m_cTrunk.ComputeLodSkin(2, 1.0f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    const auto RingCount = [this](int nLod)
    { return m_cTrunk.GetLod(nLod)->m_cGeometry.m_vSamples.front().m_nBranchVertexCount; };
    EXPECT_EQ(RingCount(0), 16);
    EXPECT_EQ(RingCount(1), 8);
    // The lowest LOD keeps the fewest vertices a ring may have.
    EXPECT_EQ(RingCount(2), 4);
    EXPECT_GT(m_cTrunk.GetLod(2)->m_cGeometry.m_cSkin.GetNumIndices(), 0u);
}

TEST_F(BranchMesh, ASubDivisionBranchHandsOnQuadsWithoutSeamDuplicates)
{
    CBranchNode::SLod sLod;
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    vSamples = Spine(3, 1.0f, 1.0f);
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        vSamples[i].m_nBranchVertexStart = static_cast<std::int32_t>(7 * i);
        vSamples[i].m_nBranchVertexCount = 7;
    }
    sLod.m_cGeometry.m_cSkin.SetNumVertices(21);
    m_cTrunk.m_bSubDivision = true;
    m_cTrunk.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    m_cTrunk.ComputeBranchQuads(sLod);
    const std::vector<std::uint32_t>& vQuads = m_cTrunk.m_pSubDData->m_vQuadIndices;
    ASSERT_EQ(vQuads.size(), 2u * 6u * 4u);
    const CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    ASSERT_EQ(cSkin.GetNumQuadIndices(), vQuads.size());
    bool bSkinHasSeams = false;
    for (std::size_t i = 0; i < vQuads.size(); ++i)
    {
        EXPECT_NE(vQuads[i] % 7u, 6u) << i;
        bSkinHasSeams = bSkinHasSeams || cSkin.GetQuadIndices()[i] % 7u == 6u;
    }
    // The branch skin keeps its seam duplicates.
    EXPECT_TRUE(bSkinHasSeams);

    // One sample: no quads, and the hand-over is emptied.
    vSamples.resize(1);
    m_cTrunk.ComputeBranchQuads(sLod);
    EXPECT_TRUE(m_cTrunk.m_pSubDData->m_vQuadIndices.empty());
    EXPECT_EQ(cSkin.GetNumQuadIndices(), 0u);
}
