// The frond's skin from a mesh asset: where mesh vertices land along the rows (on, between, beyond and
// below them), the faces of one and two sides, the flip, the model's default card, and mesh files whose
// faces or boxes do not fit.
#include "generators/card/CFrondNode.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;
constexpr float c_fTolerance = 1e-4f;

SMeshAssetVertex MeshVertex(float x, float y, float z = 0.0f)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(x, y, z);
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    sVertex.m_vecTexCoords = OrlVec2(x + 0.5f, y);
    return sVertex;
}

// A level whose mapping box is x in [-0.5, 0.5], y in [0, 1], whatever its vertices.
SMeshInfo::SLod Level(const std::vector<SMeshAssetVertex>& vVertices, const std::vector<int>& vTriangles,
                      const std::vector<int>& vQuads = {})
{
    SMeshInfo::SLod sLevel;
    sLevel.m_vVertices = vVertices;
    sLevel.m_vTriangles = vTriangles;
    sLevel.m_vQuads = vQuads;
    sLevel.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    sLevel.m_bValid = true;
    return sLevel;
}

// The unit card: four corners, two triangles, one quad.
SMeshInfo::SLod Card()
{
    return Level(
        {MeshVertex(-0.5f, 0.0f), MeshVertex(0.5f, 0.0f), MeshVertex(0.5f, 1.0f), MeshVertex(-0.5f, 1.0f)},
        {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3});
}

class FrondMesh : public CFrondFixture
{
protected:
    // A frond of five rows up the Z axis (one unit apart) that bends sLevel.
    CFrondNode& MeshFrond(const SMeshInfo::SLod& sLevel)
    {
        CFrondNode& cFrond = AddFrond(5);
        UseMesh(sLevel);
        Set(cFrond, F::REC_MATERIAL_FLIP, false);
        Set(cFrond, F::REC_HEIGHT_AMOUNT, 0.0f);
        Set(cFrond, F::REC_LIGHTING_SMOOTH, 0.0f);
        return cFrond;
    }
    static std::vector<unsigned int> Indices(const CSkin& cSkin)
    {
        return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    }
    static std::vector<unsigned int> Quads(const CSkin& cSkin)
    {
        return std::vector<unsigned int>(cSkin.GetQuadIndices(),
                                         cSkin.GetQuadIndices() + cSkin.GetNumQuadIndices());
    }
    static bool AllFinite(const CSkin& cSkin)
    {
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            const CSkinVertex& v = cSkin.GetVertices()[i];
            for (int k = 0; k < 3; ++k)
            {
                if (!std::isfinite(v.m_vecPosition[k]) || !std::isfinite(v.m_vecNormal[k]))
                {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(FrondMesh, HeightsLandOnBetweenBeyondAndBelowTheRows)
{
    // On the spine (x = 0): at the first row, halfway, the last row, half a frond beyond it and a quarter
    // below the first row. The rows lie at z = 0 .. 4, one unit apart.
    CFrondNode& cFrond =
        MeshFrond(Level({MeshVertex(0.0f, 0.0f), MeshVertex(0.0f, 0.5f), MeshVertex(0.0f, 1.0f),
                         MeshVertex(0.0f, 1.5f), MeshVertex(0.0f, -0.25f), MeshVertex(0.5f, 0.0f)},
                        {0, 1, 5, 1, 2, 5, 2, 3, 5, 4, 0, 5}));
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_EQ(cFrond.m_nMeshId, 40);
    ASSERT_EQ(cFrond.m_vSuperVertices.size(), 5u);
    const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
    ASSERT_EQ(cSkin.GetNumVertices(), 6u);
    const CSkinVertex* v = cSkin.GetVertices();
    EXPECT_NEAR(v[0].m_vecPosition.z, 0.0f, c_fTolerance);
    EXPECT_NEAR(v[1].m_vecPosition.z, 2.0f, c_fTolerance);
    EXPECT_NEAR(v[2].m_vecPosition.z, 4.0f, c_fTolerance);
    // Beyond the last row along the last two rows' spacing: t = (4 × 0.5 + 1) / 1 = 3 from the row at 3.
    EXPECT_NEAR(v[3].m_vecPosition.z, 6.0f, c_fTolerance);
    // Below the first row along the frond's base: 0.25 of the frond's length of 4.
    EXPECT_NEAR(v[4].m_vecPosition.z, -1.0f, c_fTolerance);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(v[i].m_vecPosition.x, 0.0f, c_fTolerance) << i;
        EXPECT_NEAR(v[i].m_vecPosition.y, 0.0f, c_fTolerance) << i;
    }
    // The height fraction and the texture coordinates travel with the vertex.
    const CSkinVertexExtra* e = cSkin.GetExtras();
    EXPECT_FLOAT_EQ(e[3].m_afInterpolatedValues[0], 1.5f);
    EXPECT_FLOAT_EQ(v[1].m_fV, 0.5f);
    // The corner at x = w lies at the tip of its row's rib.
    const CSpineVertex& cTip = cFrond.m_vSuperVertices.front().m_vRib0.back();
    EXPECT_NEAR((v[5].m_vecPosition - cTip.m_vPosition).Length(), 0.0f, c_fTolerance);
    EXPECT_TRUE(AllFinite(cSkin));
}

TEST_F(FrondMesh, TwoSidesDoubleEveryListAndTheBackWindsTheOtherWay)
{
    struct SCase
    {
        bool m_bTwoSided;
        bool m_bFlipped;
        std::vector<unsigned int> m_vTriangles;
        std::vector<unsigned int> m_vQuads;
    };
    const SCase asCases[] = {
        {false, false, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3}},
        {true, false, {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6}, {0, 1, 2, 3, 7, 6, 5, 4}},
        {false, true, {0, 2, 1, 0, 3, 2}, {0, 3, 2, 1}},
        {true, true, {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7}, {0, 3, 2, 1, 7, 4, 5, 6}},
    };
    Model().SetUseQuadsOnFrondsAndMeshes(true);
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_bTwoSided * 2 + sCase.m_bFlipped);
        CFrondNode& cFrond = MeshFrond(Card());
        Set(cFrond, F::REC_MATERIAL_TWO_SIDED, sCase.m_bTwoSided);
        ASSERT_TRUE(Compute(cFrond));
        cFrond.m_bFlipped = sCase.m_bFlipped;
        cFrond.ComputeFrondSkinFromMesh(cFrond.m_sLod0, 0, 0.0f);
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_bTwoSided ? 8u : 4u);
        EXPECT_EQ(Indices(cSkin), sCase.m_vTriangles);
        EXPECT_EQ(Quads(cSkin), sCase.m_vQuads);
        if (sCase.m_bTwoSided)
        {
            // The back copy lies on the front one and faces away from it.
            const CSkinVertex& cFront = cSkin.GetVertices()[2];
            const CSkinVertex& cBack = cSkin.GetVertices()[6];
            EXPECT_NEAR((cFront.m_vecPosition - cBack.m_vecPosition).Length(), 0.0f, c_fTolerance);
            EXPECT_NEAR(cFront.m_vecNormal.Dot(cBack.m_vecNormal), -1.0f, c_fTolerance);
        }
    }
    // Without the model's quads the quad list stays empty.
    Model().SetUseQuadsOnFrondsAndMeshes(false);
    CFrondNode& cFrond = MeshFrond(Card());
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumQuadIndices(), 0u);
}

TEST_F(FrondMesh, AFlippedFrondMirrorsItsMeshAcrossTheSpine)
{
    CFrondNode& cFrond = MeshFrond(Card());
    ASSERT_TRUE(Compute(cFrond));
    const OrlVec3 vecPlain = cFrond.m_sLod0.m_cSkin.GetVertices()[1].m_vecPosition;
    const OrlVec3 vecPlainTangent = cFrond.m_sLod0.m_cSkin.GetVertices()[1].m_vecTangent;
    cFrond.m_bFlipped = true;
    cFrond.ComputeFrondSkinFromMesh(cFrond.m_sLod0, 0, 0.0f);
    const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
    // The corner at +x now lies where the corner at -x lay: on the other rib's tip.
    const CSpineVertex& cOther = cFrond.m_vSuperVertices.front().m_vRib1.back();
    EXPECT_NEAR((v[1].m_vecPosition - cOther.m_vPosition).Length(), 0.0f, c_fTolerance);
    EXPECT_GT((v[1].m_vecPosition - vecPlain).Length(), 0.1f);
    EXPECT_LT(v[1].m_vecTangent.Dot(vecPlainTangent), 0.0f);
}

TEST_F(FrondMesh, ALevelThatShowsNoMeshTurnsToTheModelsCardForGood)
{
    CFrondNode& cFrond = MeshFrond(Card());
    ASSERT_TRUE(Compute(cFrond));
    // The model's own card has no file box; it still bends.
    cFrond.m_nMeshId = -3;
    cFrond.ComputeFrondSkinFromMesh(cFrond.m_sLod0, 0, 0.0f);
    EXPECT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 4u);
    EXPECT_EQ(cFrond.m_nMeshId, -3);
    // A topological leaf whose resolution curve is 0 shows no mesh: the card from then on.
    cFrond.m_nMeshId = 40;
    m_cGenerator.ComputeTopologicalLeaf();
    ASSERT_TRUE(m_cGenerator.IsTopologicalLeaf());
    Curve(F::REC_MESH_RESOLUTION).SelectPreset(OrlBezierSpline::PRESET_MIN);
    int nMeshId = 40;
    int nLevel = 7;
    const SMeshInfo* pMesh = cFrond.MeshForSkin(nMeshId, 0.0f, nLevel);
    EXPECT_EQ(pMesh, &Model().GetDefaultMesh());
    EXPECT_EQ(nMeshId, -3);
    EXPECT_EQ(nLevel, 0);
}

TEST_F(FrondMesh, MeshFilesThatDoNotFitLeaveNoSkinAndNoNumberThatIsNot)
{
    struct SCase
    {
        const char* m_szWhat;
        SMeshInfo::SLod m_sLevel;
    };
    std::vector<SCase> vCases;
    {
        SMeshInfo::SLod s = Card();
        s.m_vTriangles = {0, 1, 4};
        vCases.push_back({"an index past the vertices", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_vTriangles = {0, 1, -2};
        vCases.push_back({"a negative index", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_vTriangles = {0, 1, 2, 0};
        vCases.push_back({"a broken triangle", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_vQuads = {0, 1, 2, 9};
        vCases.push_back({"a quad index past the vertices", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_cExtents = OrlBox3(OrlVec3(-0.5f, 1.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.0f));
        vCases.push_back({"a flat mapping box", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_cExtents.MakeEmpty();
        vCases.push_back({"an unset mapping box", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_cExtents.m_vecMin.y = NAN;
        vCases.push_back({"a mapping box that is not a number", s});
    }
    {
        SMeshInfo::SLod s = Card();
        s.m_cOrigExtents = OrlBox3(OrlVec3(0.0f, 2.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.0f));
        vCases.push_back({"an inverted file box", s});
    }
    Model().SetUseQuadsOnFrondsAndMeshes(true);
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        CFrondNode& cFrond = AddFrond(5);
        UseMesh(Card());
        ASSERT_TRUE(Compute(cFrond));
        ASSERT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), 4u);
        UseMesh(sCase.m_sLevel);
        cFrond.ComputeSkin();
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        EXPECT_EQ(cSkin.GetNumVertices(), 0u);
        EXPECT_EQ(cSkin.GetNumIndices(), 0u);
        EXPECT_EQ(cSkin.GetNumQuadIndices(), 0u);
        EXPECT_TRUE(AllFinite(cSkin));
        // The frond's lower levels and children find nothing to read either.
        EXPECT_FALSE(cFrond.m_sLod0.m_cBackSkin.GetNumVertices() > 0);
    }
    Model().SetUseQuadsOnFrondsAndMeshes(false);
}

TEST_F(FrondMesh, ColoursTakeTheMeshAssetsShareByItsStyle)
{
    SMeshInfo::SLod sLevel = Card();
    for (SMeshAssetVertex& sVertex : sLevel.m_vVertices)
    {
        sVertex.m_vecColor = OrlVec3(1.0f, 0.5f, 0.0f);
    }
    CFrondNode& cFrond = MeshFrond(sLevel);
    Model().SetComputeVertexColors(true);
    for (int nRecord : {F::REC_RED_VALUE, F::REC_GREEN_VALUE, F::REC_BLUE_VALUE})
    {
        Set(cFrond, nRecord, 0.2f);
    }
    for (int nRecord : {F::REC_RED_STYLE, F::REC_GREEN_STYLE, F::REC_BLUE_STYLE})
    {
        Set(cFrond, nRecord, 0);
    }
    struct SCase
    {
        int m_nStyle;
        float m_fContribution;
        int m_anExpected[3];
    };
    // Interpolate: v + (m - v) K; Add: v + m K (clamped).
    const SCase asCases[] = {
        {0, 0.0f, {51, 51, 51}},
        {0, 1.0f, {255, 128, 0}},
        {0, 0.5f, {153, 89, 26}},
        {1, 1.0f, {255, 179, 51}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nStyle * 10 + sCase.m_fContribution);
        Set(cFrond, F::REC_MESH_COLOR_STYLE, sCase.m_nStyle);
        Set(cFrond, F::REC_MESH_COLOR_CONTRIBUTION, sCase.m_fContribution);
        ASSERT_TRUE(Compute(cFrond));
        const CSkinVertex& v = cFrond.m_sLod0.m_cSkin.GetVertices()[2];
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(v.m_aucColor[k], sCase.m_anExpected[k], 1) << k;
        }
        EXPECT_EQ(v.m_aucColor[3], 255);
    }
}

// The wind words of a bent vertex: the weight (negative on the first rib's side), the cross curve at the
// rib percent and the row's direction outside the games mode; one clamped word in it.
TEST_F(FrondMesh, WindExtrasTakeTheModesRecordsAndTheSideOfTheSpine)
{
    struct SCase
    {
        int m_nMode;
        float m_fWeight;
    };
    const SCase asCases[] = {{9, 0.5f}, {7, 2.0f}, {6, 0.25f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nMode);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        CFrondNode& cFrond = MeshFrond(Card());
        Set(cFrond, F::REC_WIND_AMOUNT, 0.5f);
        Set(cFrond, F::REC_VFX_WEIGHT, 2.0f);
        Set(cFrond, F::REC_GAMES_WEIGHT, 0.25f);
        ASSERT_TRUE(Compute(cFrond));
        const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
        // Corner 2 (x = 0.5) on the second rib, corner 3 (x = -0.5) on the first, both at the top.
        if (sCase.m_nMode == 6)
        {
            EXPECT_GE(v[2].m_fWindExtraX, 0.0f);
            EXPECT_LE(v[2].m_fWindExtraX, 1.0f);
            EXPECT_EQ(v[2].m_fWindExtraY, 0.0f);
            EXPECT_EQ(v[2].m_fWindExtraZ, 0.0f);
            continue;
        }
        const float fWeightAtTop = v[2].m_fWindExtraZ;
        EXPECT_GT(fWeightAtTop, 0.0f);
        EXPECT_LE(fWeightAtTop, sCase.m_fWeight + 1e-5f);
        EXPECT_NEAR(v[3].m_fWindExtraZ, -fWeightAtTop, 1e-5f);
        // The top lies between the last two rows: the direction of the first of them.
        const OrlVec3 D =
            cFrond.m_vSuperVertices[cFrond.m_vSuperVertices.size() - 2].m_mFrame * OrlVec3::kUnitZ;
        EXPECT_NEAR(v[2].m_fWindExtraX, PackNormalizedFloat(D), 1e-5f);
    }
    Model().m_cWindStateMgr.SetMode(9);
}
} // namespace
