// Sub-division branches: the quad exchange between a sub-division parent and its children, the cage faces
// a branch builds from its quads, and the small queries beside them.

#include "generators/branch/CBranchNode.h"
#include "generators/stitch/CCageNode.h"

#include "model/node/CNodeRecords.h"

#include "framework/OrlBezierSpline.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/generators/QuadGrid.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dvtest::BranchFixture;

// Gives cParent sub-division faces that form a flat N x N grid of unit quads in the XY plane, facing +Z
// (dvtest::AppendQuadGrid).
void FillGrid(CBranchNode& cParent, int N)
{
    cParent.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    CBranchNode::SSubDData& sData = *cParent.m_pSubDData;
    dvtest::AppendQuadGrid(sData.m_vFaces, sData.m_vQuads, sData.m_vVertices, N, &cParent);
}

// A sub-division parent below a cage whose faces form a 4 x 4 grid (FillGrid).
class BranchSubDiv : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        Rebuild();
    }

    // A new cage and parent with every quad free.
    void Rebuild()
    {
        m_pCage = m_cTree.AddNode(std::make_unique<CCageNode>(), nullptr, nullptr);
        m_pParent = &AddBranch(m_pCage);
        Set(*m_pParent, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
        FillGrid(*m_pParent, 4);
        m_pParent->m_pSubDData->m_fUTiles = 3.0f;
    }

    struct STake
    {
        int m_nResult = -1;
        OrlVec3 m_vecPosition;
        float m_fStartAngle = 0.0f;
        float m_fUTiles = 0.0f;
        std::vector<CSubDivVertex> m_vRing;
        std::vector<int> m_vQuads;
    };

    // A child at (x, y, 1) growing along +Z (its frame's Y axis).
    STake Take(float x, float y, float fRadius, float fUpper = 0.0f, float fLower = 0.0f,
               bool bRectangular = false)
    {
        STake sTake;
        sTake.m_vecPosition = OrlVec3(x, y, 1.0f);
        const OrlMatrix3 matFrame(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
        sTake.m_nResult =
            m_pParent->TakeQuads(sTake.m_vecPosition, sTake.m_fStartAngle, sTake.m_fUTiles, matFrame, fRadius,
                                 fUpper, fLower, 1.0f, sTake.m_vRing, sTake.m_vQuads, bRectangular);
        return sTake;
    }

    static std::vector<int> Sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    CBranchNode::SSubDData& Data() { return *m_pParent->m_pSubDData; }

    CCageNode* m_pCage = nullptr;
    CBranchNode* m_pParent = nullptr;
};

TEST_F(BranchSubDiv, ASmallFootprintTakesTheHitQuadAndWalksItsCorners)
{
    const STake sTake = Take(2.5f, 2.5f, 0.1f);
    ASSERT_EQ(sTake.m_nResult, 0);
    EXPECT_EQ(sTake.m_vQuads, std::vector<int>{10});
    EXPECT_VEC3_NEAR(sTake.m_vecPosition, OrlVec3(2.5f, 2.5f, 0.0f), 1e-6f);
    EXPECT_EQ(sTake.m_fUTiles, 3.0f);
    // The start is the corner furthest along the quad's U axis (+X) with the lower index, and the walk
    // leaves along the edge that points further along V (+Y).
    ASSERT_EQ(sTake.m_vRing.size(), 4u);
    const OrlVec3 avecExpected[4] = {{3, 2, 0}, {3, 3, 0}, {2, 3, 0}, {2, 2, 0}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_VEC3_NEAR(sTake.m_vRing[i].m_vecPosition, avecExpected[i], 0.0f) << i;
    }
    EXPECT_NEAR(sTake.m_fStartAngle, -45.0f, 1e-3f);
    EXPECT_FALSE(Data().m_vFaces[10].m_bActive);
    EXPECT_FALSE(Data().m_vQuads[10].m_bAvailable);
    EXPECT_TRUE(Data().m_vFaces[9].m_bActive);
}

// Footprints around the centre of quad (2, 2): which quads go and how long the hole's boundary is.
struct SFootprintCase
{
    const char* m_pName;
    float x, y, m_fRadius, m_fUpper, m_fLower;
    bool m_bRectangular;
    std::vector<int> m_vQuads;
    std::size_t m_uiRing;
};

const SFootprintCase c_aFootprintCases[] = {
    // Edges of the four neighbours lie 0.5 away, their far corners 0.71: a plus of five quads.
    {"RadiusReachesTheNeighbours", 2.5f, 2.5f, 0.6f, 0.0f, 0.0f, false, {6, 9, 10, 11, 14}, 12},
    // A rectangular hole adds every quad with three corners on the plus: the 3 x 3 block.
    {"RectangularFillsTheBlock", 2.5f, 2.5f, 0.6f, 0.0f, 0.0f, true, {5, 6, 7, 9, 10, 11, 13, 14, 15}, 12},
    // Edges 0.5 away lie beyond a radius of 0.4 until a spread doubles it: the upper spread on the side
    // where the centre lies along +V from the edge (the quad below), the lower spread on the other.
    {"NoSpreadKeepsTheHitQuad", 2.5f, 2.5f, 0.4f, 0.0f, 0.0f, false, {10}, 4},
    {"UpperSpreadTakesTheQuadBelow", 2.5f, 2.5f, 0.4f, 1.0f, 0.0f, false, {6, 10}, 6},
    {"LowerSpreadTakesTheQuadAbove", 2.5f, 2.5f, 0.4f, 0.0f, 1.0f, false, {10, 14}, 6},
};

TEST_F(BranchSubDiv, FootprintsTakeTheQuadsWithinReach)
{
    for (const SFootprintCase& sCase : c_aFootprintCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        Rebuild();
        const STake sTake =
            Take(sCase.x, sCase.y, sCase.m_fRadius, sCase.m_fUpper, sCase.m_fLower, sCase.m_bRectangular);
        ASSERT_EQ(sTake.m_nResult, 0);
        EXPECT_EQ(Sorted(sTake.m_vQuads), sCase.m_vQuads);
        EXPECT_EQ(sTake.m_vRing.size(), sCase.m_uiRing);
        for (int nQuad : sCase.m_vQuads)
        {
            EXPECT_FALSE(Data().m_vQuads[static_cast<std::size_t>(nQuad)].m_bAvailable) << nQuad;
        }
    }
}

TEST_F(BranchSubDiv, FailedTakesAnswerTheirResult)
{
    // The line misses the grid.
    EXPECT_EQ(Take(10.0f, 10.0f, 0.1f).m_nResult, 3);
    // A sibling holds the quad next to the one hit: the footprint reaches it.
    ASSERT_EQ(Take(2.5f, 2.5f, 0.1f).m_nResult, 0);
    const STake sSecond = Take(1.5f, 2.5f, 0.6f);
    EXPECT_EQ(sSecond.m_nResult, 1);
    // A rectangular fill that meets a held quad.
    Rebuild();
    ASSERT_EQ(Take(1.5f, 1.5f, 0.1f).m_nResult, 0);
    EXPECT_EQ(Take(2.5f, 2.5f, 0.6f, 0.0f, 0.0f, true).m_nResult, 1);
    // Two layers of faces under the footprint leave a hole of two islands: refused, with the taken quads
    // listed for the child to give back.
    Rebuild();
    dvtest::AppendQuadGrid(Data().m_vFaces, Data().m_vQuads, Data().m_vVertices, 4, m_pParent, -0.5f);
    const STake sIslands = Take(2.5f, 2.5f, 0.6f);
    EXPECT_EQ(sIslands.m_nResult, 1);
    EXPECT_EQ(sIslands.m_vQuads.size(), 10u);
    EXPECT_TRUE(sIslands.m_vRing.empty());
    // A parent whose own attachment failed gives nothing.
    Rebuild();
    Data().m_bFailed = true;
    EXPECT_EQ(Take(2.5f, 2.5f, 0.1f).m_nResult, 4);
}

TEST_F(BranchSubDiv, AParentWithoutACageGivesNoQuads)
{
    CBranchNode& cLoose = AddBranch(nullptr);
    cLoose.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    cLoose.m_pSubDData->m_vFaces = Data().m_vFaces;
    cLoose.m_pSubDData->m_vQuads = Data().m_vQuads;
    OrlVec3 vecPosition(2.5f, 2.5f, 1.0f);
    float fAngle = 0.0f;
    float fUTiles = 0.0f;
    std::vector<CSubDivVertex> vRing(2);
    std::vector<int> vQuads{7};
    EXPECT_EQ(cLoose.TakeQuads(vecPosition, fAngle, fUTiles, OrlMatrix3(true), 0.1f, 0.0f, 0.0f, 1.0f, vRing,
                               vQuads, false),
              4);
    EXPECT_TRUE(vRing.empty());
    EXPECT_TRUE(vQuads.empty());
}

TEST_F(BranchSubDiv, GivingBackFreesTheListedQuadsAndSkipsIndicesOutside)
{
    STake sTake = Take(2.5f, 2.5f, 0.6f);
    ASSERT_EQ(sTake.m_nResult, 0);
    std::vector<int> vBack = sTake.m_vQuads;
    vBack.push_back(-1);
    vBack.push_back(16);
    m_pParent->GiveBackQuads(vBack);
    EXPECT_TRUE(vBack.empty());
    for (std::size_t f = 0; f < Data().m_vFaces.size(); ++f)
    {
        EXPECT_TRUE(Data().m_vFaces[f].m_bActive) << f;
        EXPECT_TRUE(Data().m_vQuads[f].m_bAvailable) << f;
    }
    // The same footprint can be taken again.
    EXPECT_EQ(Take(2.5f, 2.5f, 0.6f).m_nResult, 0);

    // Without sub-division data the list stays.
    CBranchNode& cPlain = AddBranch(nullptr);
    std::vector<int> vKept{1, 2};
    cPlain.GiveBackQuads(vKept);
    EXPECT_EQ(vKept, (std::vector<int>{1, 2}));
}

TEST_F(BranchSubDiv, QuadsHeldBySiblingsStillToRecomputeGoBackBeforeATake)
{
    CBranchNode& cFirst = AddBranch(m_pParent);
    CBranchNode& cSecond = AddBranch(m_pParent);
    CBranchNode& cThird = AddBranch(m_pParent);
    for (CBranchNode* pChild : {&cFirst, &cSecond, &cThird})
    {
        pChild->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    }
    cFirst.m_pSubDData->m_vTakenQuads = Take(0.5f, 0.5f, 0.1f).m_vQuads;
    cSecond.m_pSubDData->m_vTakenQuads = Take(2.5f, 2.5f, 0.1f).m_vQuads;
    cThird.m_pSubDData->m_vTakenQuads = Take(3.5f, 3.5f, 0.1f).m_vQuads;
    // The first recomputes now; the second is still to recompute in this pass, the third has already.
    cFirst.m_bFrameDirty.store(true);
    cSecond.m_bFrameDirty.store(true);
    cThird.m_bFrameDirty.store(false);
    cFirst.ReleaseQuadsBeforeTake(m_pParent);
    EXPECT_TRUE(cFirst.m_pSubDData->m_vTakenQuads.empty());
    EXPECT_TRUE(cSecond.m_pSubDData->m_vTakenQuads.empty());
    EXPECT_EQ(cThird.m_pSubDData->m_vTakenQuads, std::vector<int>{15});
    EXPECT_TRUE(Data().m_vQuads[0].m_bAvailable);
    EXPECT_TRUE(Data().m_vQuads[10].m_bAvailable);
    EXPECT_FALSE(Data().m_vQuads[15].m_bAvailable);
}

TEST_F(BranchSubDiv, SmallQueries)
{
    CQuad cQuad;
    for (int c = 0; c < 4; ++c)
    {
        cQuad.m_anVertices[c] = 10 + c;
    }
    const int anCorners[] = {-1, 0, 3, 4};
    const int anExpected[] = {0, 10, 13, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(CBranchNode::PickQuad(cQuad, anCorners[i]), anExpected[i]) << anCorners[i];
    }
    std::vector<CSpineVertex> vSamples(3);
    for (std::size_t i = 0; i < 3; ++i)
    {
        vSamples[i].m_fPercent = static_cast<float>(i);
    }
    const int anIndices[] = {-1, 0, 2, 3, 100};
    const float afPercents[] = {0.0f, 0.0f, 2.0f, 2.0f, 2.0f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(CBranchNode::GetSpinePoint(anIndices[i], vSamples).m_fPercent, afPercents[i])
            << anIndices[i];
    }
    // Legacy wind keeps the whole part, in thousands.
    EXPECT_FLOAT_EQ(CBranchNode::LegacyCageWind(2537.25f), 2.537f);
    EXPECT_FLOAT_EQ(CBranchNode::LegacyCageWind(-1999.9f), -1.999f);
}

TEST_F(BranchSubDiv, TheSplitCurveHoldsTheBendAngles)
{
    std::vector<CSpineVertex>& vSamples = m_pParent->m_cLod0.m_cGeometry.m_vSamples;
    std::vector<OrlVec2> vCurve{OrlVec2(5.0f, 5.0f)};
    vSamples.resize(2);
    m_pParent->GetSplitCurve(vCurve);
    ASSERT_EQ(vCurve.size(), 1u);
    EXPECT_EQ(vCurve[0].x, 5.0f);

    // Straight, then a right angle, then a turn back on itself.
    const OrlVec3 avecPoints[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 2}, {0, 0, 2}};
    vSamples.assign(5, CSpineVertex());
    for (std::size_t i = 0; i < 5; ++i)
    {
        vSamples[i].m_vPosition = avecPoints[i];
        vSamples[i].m_fPercent = 0.25f * static_cast<float>(i);
    }
    m_pParent->GetSplitCurve(vCurve);
    ASSERT_EQ(vCurve.size(), 5u);
    const OrlVec2 avecExpected[] = {{0, 0}, {0.25f, 0}, {0.5f, 90}, {0.75f, 180}, {1, 0}};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_VEC2_NEAR(vCurve[i], avecExpected[i], 1e-3f) << i;
    }
}

TEST_F(BranchSubDiv, BlendedUVsUnwrapAcrossTheSeamAndSmoothTowardTheMean)
{
    Set(*m_pParent, 47, 0.0f);
    std::vector<CSubDivVertex>& vRing = Data().m_vTakenVertices;
    const float afU[] = {0.8f, 0.9f, 0.1f, 0.2f};
    for (float u : afU)
    {
        CSubDivVertex sVertex;
        sVertex.m_afSurfaceValues[0] = u;
        sVertex.m_afSurfaceValues[1] = 0.5f;
        vRing.push_back(sVertex);
    }
    std::vector<OrlVec2> vUnwrapped;
    std::vector<OrlVec2> vBlended;
    EXPECT_EQ(m_pParent->ComputeBlendedUVs(vUnwrapped, vBlended, 1.0f), 0);
    ASSERT_EQ(vUnwrapped.size(), 4u);
    const float afUnwrapped[] = {0.8f, 0.9f, 1.1f, 1.2f};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vUnwrapped[i].x, afUnwrapped[i], 1e-6f) << i;
    }
    // Smoothing keeps every value between the ring's smallest and largest, closer to the mean of 1.0.
    ASSERT_EQ(vBlended.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_LT(std::fabs(vBlended[i].x - 1.0f), std::fabs(afUnwrapped[i] - 1.0f) + 1e-6f) << i;
        EXPECT_NEAR(vBlended[i].y, 0.5f, 1e-6f);
    }
}

// --- Cage faces ---------------------------------------------------------------------------------------------

// A sub-division branch below the cage with a hand-made LOD-0 skin: three rings of four vertices at
// heights 0, 1 and 2 with percents 0, 0.5 and 1, radius 2, and its quads (two bands of four).
class BranchSubDFaces : public BranchSubDiv
{
protected:
    void SetUp() override
    {
        BranchSubDiv::SetUp();
        m_pBranch = &AddBranch(m_pParent);
        Set(*m_pBranch, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
        m_pBranch->m_bSubDivision = true;
        m_pBranch->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
        OrlBezierSpline* pRelax =
            m_cGenerator.GetProfileCurveForDerivedProperty(CBranchNode::REC_SUBD_RELAX_SCALE);
        ASSERT_NE(pRelax, nullptr);
        pRelax->SelectPreset(OrlBezierSpline::PRESET_MAX);
        Set(*m_pBranch, CBranchNode::REC_SUBD_RELAX_SCALE, 0.5f);
        CBranchNode::SGeometry& sGeometry = m_pBranch->m_cLod0.m_cGeometry;
        CSkin& cSkin = sGeometry.m_cSkin;
        cSkin.SetNumVertices(12);
        sGeometry.m_vSamples.assign(3, CSpineVertex());
        for (int r = 0; r < 3; ++r)
        {
            CSpineVertex& sSample = sGeometry.m_vSamples[static_cast<std::size_t>(r)];
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(r));
            sSample.m_fPercent = 0.5f * static_cast<float>(r);
            sSample.m_fRadius = 2.0f;
            sSample.m_nBranchVertexStart = 4 * r;
            sSample.m_nBranchVertexCount = 4;
            sSample.m_sWindData.m_afData[0] = 7.0f;
            for (int k = 0; k < 4; ++k)
            {
                const unsigned int v = static_cast<unsigned int>(4 * r + k);
                CSkinVertex& cVertex = cSkin.GetVertices()[v];
                CSkinVertex::SetDefaultValues(&cVertex);
                const float fTurn = 1.5707964f * static_cast<float>(k);
                cVertex.m_vecPosition =
                    OrlVec3(2.0f * std::cos(fTurn), 2.0f * std::sin(fTurn), static_cast<float>(r));
                cVertex.m_fU = 0.25f * static_cast<float>(k);
                cVertex.m_fV = static_cast<float>(r);
                for (int w = 0; w < 12; ++w)
                {
                    cVertex.m_sWindData.m_afData[w] = 2537.25f + static_cast<float>(w);
                }
                CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[v]);
                cSkin.GetExtras()[v].m_afSurfaceValues[1] = sSample.m_fPercent;
            }
        }
        std::vector<std::uint32_t>& vQuads = m_pBranch->m_pSubDData->m_vQuadIndices;
        for (std::uint32_t r = 0; r < 2; ++r)
        {
            for (std::uint32_t k = 0; k < 4; ++k)
            {
                const std::uint32_t k1 = (k + 1) % 4;
                const std::uint32_t aQuad[4] = {4 * (r + 1) + k1, 4 * (r + 1) + k, 4 * r + k, 4 * r + k1};
                vQuads.insert(vQuads.end(), aQuad, aQuad + 4);
            }
        }
    }

    CBranchNode::SSubDData& Branch() { return *m_pBranch->m_pSubDData; }

    CBranchNode* m_pBranch = nullptr;
};

TEST_F(BranchSubDFaces, BranchQuadsBecomeActiveQuadFacesAndTheNodeJoinsItsCage)
{
    m_cTree.Model().m_cWindStateMgr.SetMode(Dravolith::VFX);
    m_pBranch->BuildSubDFaces();
    ASSERT_EQ(Branch().m_vFaces.size(), 8u);
    ASSERT_EQ(Branch().m_vQuads.size(), 8u);
    ASSERT_EQ(Branch().m_vVertices.size(), 12u);
    const SSubDivFace& sFace = Branch().m_vFaces[5];
    EXPECT_EQ(sFace.m_pOwner, m_pBranch);
    EXPECT_TRUE(sFace.m_bActive);
    EXPECT_TRUE(sFace.m_bQuad);
    // Quad 5: band 1, column 1.
    const int anExpected[4] = {10, 9, 5, 6};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(Branch().m_vQuads[5].m_anVertices[c], anExpected[c]) << c;
        EXPECT_VEC3_NEAR(sFace[static_cast<std::size_t>(c)].m_vecPosition,
                         m_pBranch->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[anExpected[c]].m_vecPosition,
                         0.0f);
    }
    EXPECT_TRUE(Branch().m_vQuads[5].m_bAvailable);
    // Outside the legacy modes the four wind values pass as they are: the vertex's floats 2, 5, 8, 11.
    EXPECT_EQ(sFace[0].m_afWind[0], 2539.25f);
    EXPECT_EQ(sFace[0].m_afWind[3], 2548.25f);
    EXPECT_EQ(sFace[0].m_fPercent, 1.0f);
    EXPECT_EQ(sFace[2].m_fPercent, 0.5f);
    EXPECT_EQ(Branch().m_sWindData.m_afData[0], 7.0f);
    const std::vector<CNode*> vContributors = m_pCage->GetContributingNodes();
    EXPECT_EQ(vContributors, std::vector<CNode*>{m_pBranch});
    // A second build registers the node once.
    m_pBranch->BuildSubDFaces();
    EXPECT_EQ(m_pCage->GetContributingNodes().size(), 1u);
}

TEST_F(BranchSubDFaces, LegacyWindModesStoreThousandths)
{
    m_cTree.Model().m_cWindStateMgr.SetMode(Dravolith::LEGACY_FAST);
    for (int k = 0; k < 12; ++k)
    {
        m_pBranch->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[k].m_sWindData.m_afData[2] = 2537.25f;
    }
    m_pBranch->BuildSubDFaces();
    ASSERT_FALSE(Branch().m_vFaces.empty());
    EXPECT_FLOAT_EQ(Branch().m_vFaces[0][0].m_afWind[0], 2.537f);
    EXPECT_FLOAT_EQ(Branch().m_vFaces[0][0].m_afWind[1], 2.542f);
}

TEST_F(BranchSubDFaces, RelaxWeightsFadeInFromTheBaseWithoutATakenRing)
{
    m_pBranch->BuildSubDFaces();
    // Weight = profile 1 x scale 0.5 x radius 2 x sqrt(percent).
    const float afExpected[3] = {0.0f, std::sqrt(0.5f), 1.0f};
    for (int v = 0; v < 12; ++v)
    {
        EXPECT_NEAR(Branch().m_vVertices[static_cast<std::size_t>(v)].m_fLastValue, afExpected[v / 4], 1e-6f)
            << v;
    }
    // With a taken ring the radius enters whole, and the base ring weighs in too.
    Branch().m_vTakenVertices.resize(4);
    m_pBranch->BuildSubDFaces();
    for (int v = 0; v < 12; ++v)
    {
        EXPECT_NEAR(Branch().m_vVertices[static_cast<std::size_t>(v)].m_fLastValue, 1.0f, 1e-6f) << v;
    }
}

TEST_F(BranchSubDFaces, ATakenRingGetsJoiningFacesBeforeTheBranchQuads)
{
    m_cTree.Model().m_cWindStateMgr.SetMode(Dravolith::VFX);
    for (int t = 0; t < 4; ++t)
    {
        CSubDivVertex sVertex;
        const float fTurn = 1.5707964f * static_cast<float>(t);
        sVertex.m_vecPosition = OrlVec3(3.0f * std::cos(fTurn), 3.0f * std::sin(fTurn), -1.0f);
        sVertex.m_afValues[0] = 1500.5f;
        Branch().m_vTakenVertices.push_back(sVertex);
        Branch().m_vBottomV.push_back(-0.5f - static_cast<float>(t));
    }
    m_pBranch->BuildSubDFaces();
    ASSERT_EQ(Branch().m_vFaces.size(), 12u);
    ASSERT_EQ(Branch().m_vVertices.size(), 16u);
    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE(t);
        const int t1 = (t + 1) % 4;
        const SSubDivFace& sJoin = Branch().m_vFaces[static_cast<std::size_t>(t)];
        const SSubDivFace& sQuad = Branch().m_vFaces[static_cast<std::size_t>(4 + t)];
        EXPECT_TRUE(sJoin.m_bActive);
        EXPECT_FALSE(sJoin.m_bQuad);
        const int anQuad[4] = {t1, t, 12 + t, 12 + t1};
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(Branch().m_vQuads[static_cast<std::size_t>(t)].m_anVertices[c], anQuad[c]);
        }
        EXPECT_VEC3_NEAR(sJoin[0].m_vecPosition, sQuad[3].m_vecPosition, 0.0f);
        EXPECT_VEC3_NEAR(sJoin[1].m_vecPosition, sQuad[2].m_vecPosition, 0.0f);
        EXPECT_VEC3_NEAR(sJoin[2].m_vecPosition,
                         Branch().m_vTakenVertices[static_cast<std::size_t>(t)].m_vecPosition, 0.0f);
        EXPECT_EQ(sJoin[2].m_fU, sQuad[2].m_fU);
        EXPECT_EQ(sJoin[3].m_fU, sQuad[3].m_fU);
        EXPECT_EQ(sJoin[2].m_fV, -0.5f - static_cast<float>(t));
        EXPECT_EQ(sJoin[3].m_fV, -0.5f - static_cast<float>(t1));
        EXPECT_EQ(sJoin[2].m_afWind[0], 1500.5f);
        EXPECT_EQ(sJoin[2].m_fPercent, 0.0f);
    }
}

TEST_F(BranchSubDFaces, AFailedOrCagelessBranchContributesNothing)
{
    Branch().m_bFailed = true;
    Branch().m_vTakenVertices.resize(4);
    m_pBranch->BuildSubDFaces();
    // No joining faces for a failed attachment, and the cage does not hear of it.
    EXPECT_EQ(Branch().m_vFaces.size(), 8u);
    EXPECT_TRUE(m_pCage->GetContributingNodes().empty());

    CBranchNode& cLoose = AddBranch(nullptr);
    cLoose.m_bSubDivision = true;
    cLoose.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    cLoose.m_pSubDData->m_vFaces.resize(3);
    cLoose.m_cLod0.m_cGeometry.m_cSkin = m_pBranch->m_cLod0.m_cGeometry.m_cSkin;
    cLoose.m_cLod0.m_cGeometry.m_vSamples = m_pBranch->m_cLod0.m_cGeometry.m_vSamples;
    cLoose.BuildSubDFaces();
    EXPECT_TRUE(cLoose.m_pSubDData->m_vFaces.empty());
    EXPECT_TRUE(cLoose.m_pSubDData->m_vVertices.empty());
    EXPECT_EQ(cLoose.m_cLod0.m_cGeometry.m_cSkin.GetNumVertices(), 0u);
    EXPECT_TRUE(cLoose.m_cLod0.m_cGeometry.m_vSamples.empty());
}

TEST_F(BranchSubDFaces, ABranchParentHandsItsBuiltQuadsToAChild)
{
    // The branch's own faces face outward: a child beside the lower band, growing along +X, takes the
    // quad it sits on.
    m_pBranch->BuildSubDFaces();
    OrlVec3 vecPosition(1.0f, 0.6f, 0.5f);
    float fAngle = 0.0f;
    float fUTiles = 0.0f;
    std::vector<CSubDivVertex> vRing;
    std::vector<int> vQuads;
    const OrlMatrix3 matFrame(OrlVec3(0, 0, 1), OrlVec3(1, 0, 0), OrlVec3(0, 1, 0), true);
    ASSERT_EQ(m_pBranch->TakeQuads(vecPosition, fAngle, fUTiles, matFrame, 0.05f, 0.0f, 0.0f, 1.0f, vRing,
                                   vQuads, false),
              0);
    EXPECT_EQ(vQuads, std::vector<int>{0});
    EXPECT_EQ(vRing.size(), 4u);
}

// --- The cage's contributors -----------------------------------------------------------------------------------

TEST_F(BranchSubDiv, TheCageListsEachContributorOnceInSeedOrder)
{
    std::vector<CBranchNode*> vNodes;
    for (unsigned int i = 0; i < 64; ++i)
    {
        // Seeds in reverse list order; only sub-division branches contribute.
        vNodes.push_back(&AddBranch(m_pCage, dvtest::SNodeOptions().Seed(63 - i)));
        Set(*vNodes.back(), CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
    }
    CBranchNode& cPolygons = AddBranch(m_pCage, dvtest::SNodeOptions().Seed(64));
    m_pCage->AppendContributingNode(&cPolygons);
#pragma omp parallel for schedule(dynamic, 1) num_threads(8)
    for (int i = 0; i < 128; ++i)
    {
        m_pCage->AppendContributingNode(vNodes[static_cast<std::size_t>(i % 64)]);
    }
    m_pCage->AppendContributingNode(nullptr);
    const std::vector<CNode*> vContributors = m_pCage->GetContributingNodes();
    ASSERT_EQ(vContributors.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ(vContributors[i]->m_uiSeedId, static_cast<unsigned int>(i)) << i;
    }
    m_pCage->ClearContributingNodes();
    EXPECT_TRUE(m_pCage->GetContributingNodes().empty());
    // Nodes below the cage find it.
    EXPECT_EQ(vNodes[0]->GetCage(), m_pCage);
}

// --- Siblings on compute threads ------------------------------------------------------------------------------

// A sub-division parent with a 20 x 20 grid that places each child by its relative percent p: at
// (x, row + 0.5, 1) from the table below, growing along +Z.
class CGridParent : public CBranchNode
{
public:
    bool ComputeAnchorPoint(float fPercent, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                            OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,
                            float& fStartDistance, float& fRadiusLimit, SWeldHints* /*pHints*/,
                            unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/,
                            bool /*bFlag*/) override
    {
        const auto nSpot = static_cast<std::size_t>(std::lround(fPercent * 1000.0f));
        if (nSpot >= m_vSpots.size())
        {
            return false;
        }
        vecPosition = m_vSpots[nSpot];
        matOrientation = OrlMatrix3(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
        matAttachmentFrame = matOrientation;
        fStartDistance = 0.0f;
        fRadiusLimit = -1.0f;
        return true;
    }

    std::vector<OrlVec3> m_vSpots;
};

class BranchSubDivSiblings : public BranchFixture
{
protected:
    // 20 rows, each with two children of radius 0.5: A at x = 2.5, listed first, and B at x = 1.6. B's
    // footprint reaches A's quad, A's does not reach B's; the one that takes first keeps its quads.
    void Build()
    {
        CCageNode* pCage = m_cTree.AddNode(std::make_unique<CCageNode>(), nullptr, nullptr);
        m_pParent = m_cTree.AddNode(std::make_unique<CGridParent>(), nullptr, pCage);
        Defaults(*m_pParent);
        Set(*m_pParent, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
        FillGrid(*m_pParent, 20);
        m_pParent->m_fSize = 20.0f;
        m_vA.clear();
        m_vB.clear();
        for (int nRow = 0; nRow < 20; ++nRow)
        {
            const float y = static_cast<float>(nRow) + 0.5f;
            m_vA.push_back(&AddChild(static_cast<unsigned int>(2 * nRow), OrlVec3(2.5f, y, 1.0f)));
            m_vB.push_back(&AddChild(static_cast<unsigned int>(2 * nRow + 1), OrlVec3(1.6f, y, 1.0f)));
        }
    }

    CBranchNode& AddChild(unsigned int uiSeed, const OrlVec3& vecSpot)
    {
        const float fPercent = static_cast<float>(m_pParent->m_vSpots.size()) / 1000.0f;
        m_pParent->m_vSpots.push_back(vecSpot);
        CBranchNode& cChild = *m_cTree.AddNode(std::make_unique<CBranchNode>(), m_pChildGenerator, m_pParent,
                                               dvtest::SNodeOptions().Seed(uiSeed).Along(fPercent));
        cChild.m_fAbsoluteStartPercent = fPercent;
        Defaults(cChild);
        Set(cChild, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
        Set(cChild, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f);
        Set(cChild, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
        Set(cChild, CBranchNode::REC_LENGTH_ABSOLUTE, 3.0f);
        Set(cChild, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
        Set(cChild, CBranchNode::REC_SUBD_UPPER_SPREAD, 0.0f);
        Set(cChild, CBranchNode::REC_SUBD_LOWER_SPREAD, 0.0f);
        Set(cChild, CBranchNode::REC_START_ROLL, 0.0f);
        Set(cChild, CBranchNode::REC_WELDING_ENABLED, false);
        cChild.m_bFrameDirty.store(true);
        return cChild;
    }

    // The model's sub-division pass on nThreads threads.
    void ComputeSubD(int nThreads)
    {
        m_cTree.Model().SetComputeThreadCount(nThreads);
        m_cTree.Model().UpdateActiveGenerators();
        m_cTree.Model().ComputeSubD();
    }

    void MarkAllDirty()
    {
        for (std::vector<CBranchNode*>* pList : {&m_vA, &m_vB})
        {
            for (CBranchNode* pChild : *pList)
            {
                pChild->m_bFrameDirty.store(true);
            }
        }
    }

    int Reported(int nMessage)
    {
        int nCount = 0;
        for (const CMessageReporter::SNewReport& sReport : m_pChildGenerator->GetReporter()->GetNewReports())
        {
            nCount += static_cast<int>(sReport.m_eMessage) == nMessage ? 1 : 0;
        }
        return nCount;
    }

    // A keeps the quad under it, B loses.
    void ExpectAWins()
    {
        for (int nRow = 0; nRow < 20; ++nRow)
        {
            SCOPED_TRACE(nRow);
            const CBranchNode& cA = *m_vA[static_cast<std::size_t>(nRow)];
            const CBranchNode& cB = *m_vB[static_cast<std::size_t>(nRow)];
            ASSERT_NE(cA.m_pSubDData, nullptr);
            ASSERT_NE(cB.m_pSubDData, nullptr);
            EXPECT_FALSE(cA.IsSubDivLoser());
            EXPECT_EQ(cA.m_pSubDData->m_vTakenQuads, std::vector<int>{20 * nRow + 2});
            EXPECT_TRUE(cB.IsSubDivLoser());
            EXPECT_FALSE(
                m_pParent->m_pSubDData->m_vQuads[static_cast<std::size_t>(20 * nRow + 2)].m_bAvailable);
            EXPECT_TRUE(
                m_pParent->m_pSubDData->m_vQuads[static_cast<std::size_t>(20 * nRow + 1)].m_bAvailable);
        }
    }

    CBranchNode& m_cChildTemplate = *m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* m_pChildGenerator = m_cTree.AddGenerator(
        &m_cChildTemplate, dvtest::SGeneratorOptions().Below(m_cTree.Model().GetTreeGenerator()));
    CGridParent* m_pParent = nullptr;
    std::vector<CBranchNode*> m_vA;
    std::vector<CBranchNode*> m_vB;
};

TEST_F(BranchSubDivSiblings, ASiblingReachingATakenQuadLosesOnAnyThreadCount)
{
    for (int nThreads : {1, 16})
    {
        SCOPED_TRACE(nThreads);
        m_pChildGenerator->GetReporter()->Clear();
        Build();
        ComputeSubD(nThreads);
        ExpectAWins();
        // Every loser reports the conflict with its sibling.
        EXPECT_EQ(Reported(13), 20);
    }
}

TEST_F(BranchSubDivSiblings, ARecomputeHandsOutTheQuadsAsAFreshBuild)
{
    // First A stands off the grid and fails, so B takes both quads; then A moves back onto the grid.
    Build();
    for (std::size_t i = 0; i < m_pParent->m_vSpots.size(); i += 2)
    {
        m_pParent->m_vSpots[i].x = 50.0f;
    }
    ComputeSubD(16);
    for (const CBranchNode* pB : m_vB)
    {
        EXPECT_EQ(pB->m_pSubDData->m_vTakenQuads.size(), 2u);
    }
    for (std::size_t i = 0; i < m_pParent->m_vSpots.size(); i += 2)
    {
        m_pParent->m_vSpots[i].x = 2.5f;
    }
    MarkAllDirty();
    ComputeSubD(16);
    ExpectAWins();
}
} // namespace
