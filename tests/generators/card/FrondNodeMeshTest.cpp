// The frond's skin from a mesh asset: where mesh vertices land along the rows (on, between, beyond and
// below them), the faces of one and two sides, the flip, the model's default card, and mesh files whose
// faces or boxes do not fit.
#include "generators/card/CFrondNode.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CVertexEditor.h"

#include "framework/OrlBezierSpline.h"

#include "tests/generators/card/FrondNodeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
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

// A grid of mesh vertices at the given offsets across (x) and heights (y), all at depth z(x, y), cells
// split into two triangles; the mapping box of Level.
template <class Depth>
SMeshInfo::SLod Grid(const std::vector<float>& vAcross, const std::vector<float>& vHeights, const Depth& fnZ)
{
    std::vector<SMeshAssetVertex> vVertices;
    for (float y : vHeights)
    {
        for (float x : vAcross)
        {
            vVertices.push_back(MeshVertex(x, y, fnZ(x, y)));
        }
    }
    std::vector<int> vTriangles;
    const int nColumns = static_cast<int>(vAcross.size());
    for (int j = 0; j + 1 < static_cast<int>(vHeights.size()); ++j)
    {
        for (int i = 0; i + 1 < nColumns; ++i)
        {
            const int a = j * nColumns + i;
            vTriangles.insert(vTriangles.end(),
                              {a, a + 1, a + nColumns + 1, a, a + nColumns + 1, a + nColumns});
        }
    }
    return Level(vVertices, vTriangles);
}

SMeshInfo::SLod FlatGrid()
{
    return Grid({-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}, {0.0f, 0.5f, 1.0f}, [](float, float) { return 0.0f; });
}

OrlVec3 Normalized(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// v turned by the least rotation that takes the unit vector a onto the unit vector b.
OrlVec3 TurnedLikeAOntoB(const OrlVec3& v, const OrlVec3& a, const OrlVec3& b)
{
    OrlVec3 k = a.Cross(b);
    const float fSin = k.Length();
    const float fCos = std::min(1.0f, std::max(-1.0f, a.Dot(b)));
    if (fSin < 1e-7f)
    {
        return v;
    }
    k = k * (1.0f / fSin);
    return v * fCos + k.Cross(v) * fSin + k * (k.Dot(v) * (1.0f - fCos));
}

void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance, int nIndex)
{
    EXPECT_NEAR(a.x, b.x, fTolerance) << nIndex;
    EXPECT_NEAR(a.y, b.y, fTolerance) << nIndex;
    EXPECT_NEAR(a.z, b.z, fTolerance) << nIndex;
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

TEST_F(FrondMesh, AVertexBendsAlikeWhereverItStandsInTheMeshsOrder)
{
    // The same bent, two-sided grid with its vertices in row order and shuffled (heights and sides taken
    // in turn, so that no two neighbours share a height or a rib percent): every vertex, front and back,
    // gets the same words in either order. Two heights and two offsets lie close together, and still
    // each vertex reads its own.
    const SMeshInfo::SLod sRows =
        Grid({-0.5f, -0.3f, -0.1f, 0.0f, 0.2f, 0.2001f, 0.4f, 0.5f},
             {0.0f, 0.2f, 0.45f, 0.4501f, 0.7f, 1.0f, 1.2f}, [](float x, float y) { return 0.02f * x * y; });
    const std::size_t n = sRows.m_vVertices.size();
    std::vector<std::size_t> vOrder(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        vOrder[i] = (i * 17 + 5) % n;
    }
    ASSERT_NE(n % 17, 0u);
    std::vector<int> vPlace(n);
    SMeshInfo::SLod sShuffled = sRows;
    for (std::size_t i = 0; i < n; ++i)
    {
        sShuffled.m_vVertices[i] = sRows.m_vVertices[vOrder[i]];
        vPlace[vOrder[i]] = static_cast<int>(i);
    }
    for (int& nCorner : sShuffled.m_vTriangles)
    {
        nCorner = vPlace[static_cast<std::size_t>(nCorner)];
    }
    const auto Bend = [this](const SMeshInfo::SLod& sLevel)
    {
        CFrondNode& cFrond = MeshFrond(sLevel);
        Set(cFrond, F::REC_MATERIAL_TWO_SIDED, true);
        Set(cFrond, F::REC_GRAVITY, 0.4f);
        Set(cFrond, F::REC_FOLD, 0.3f);
        EXPECT_TRUE(Compute(cFrond));
        const CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        return std::vector<CSkinVertex>(cSkin.GetVertices(), cSkin.GetVertices() + cSkin.GetNumVertices());
    };
    const std::vector<CSkinVertex> vInRows = Bend(sRows);
    const std::vector<CSkinVertex> vShuffled = Bend(sShuffled);
    ASSERT_EQ(vInRows.size(), 2 * n);
    ASSERT_EQ(vShuffled.size(), 2 * n);
    for (std::size_t uiSide = 0; uiSide < 2; ++uiSide)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const CSkinVertex& a = vInRows[uiSide * n + vOrder[i]];
            const CSkinVertex& b = vShuffled[uiSide * n + i];
            SCOPED_TRACE(testing::Message() << "side " << uiSide << " vertex " << vOrder[i]);
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(a.m_vecPosition[k], b.m_vecPosition[k]);
                EXPECT_EQ(a.m_vecNormal[k], b.m_vecNormal[k]);
                EXPECT_EQ(a.m_vecTangent[k], b.m_vecTangent[k]);
                EXPECT_EQ(a.m_vecAnchor[k], b.m_vecAnchor[k]);
            }
            EXPECT_EQ(a.m_fWindExtraY, b.m_fWindExtraY);
        }
    }
    // The grid really bends: the fold turns the two edges' normals apart.
    EXPECT_LT(vInRows[0].m_vecNormal.Dot(vInRows[7].m_vecNormal), 0.99f);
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
// A skin built again in the storage of the last one (the level keeps its block) gets every word of its
// vertices and extra records from the bend, whatever the storage held: in every wind mode's branch, with
// and without vertex colours, on one side and on two.
TEST_F(FrondMesh, ABendWritesEveryWordOfItsRecordsOverWhateverTheStorageHeld)
{
    struct SCase
    {
        int m_nMode;
        bool m_bColors;
        bool m_bTwoSided;
    };
    const SCase asCases[] = {
        {9, false, false}, {8, false, true}, {7, true, false}, {6, true, true}, {0, false, false}};
    const auto Words = [](const CSkin& cSkin)
    {
        const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        const auto* pExtras = reinterpret_cast<const unsigned char*>(cSkin.GetExtras());
        std::vector<unsigned char> vBytes(pVertices,
                                          pVertices + cSkin.GetNumVertices() * sizeof(CSkinVertex));
        vBytes.insert(vBytes.end(), pExtras, pExtras + cSkin.GetNumVertices() * sizeof(CSkinVertexExtra));
        return vBytes;
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << sCase.m_nMode << " colours " << sCase.m_bColors
                                        << " two sides " << sCase.m_bTwoSided);
        Model().m_cWindStateMgr.SetMode(sCase.m_nMode);
        Model().SetComputeVertexColors(sCase.m_bColors);
        CFrondNode& cFrond = MeshFrond(Grid({-0.5f, -0.2f, 0.0f, 0.3f, 0.5f}, {0.0f, 0.3f, 0.7f, 1.0f},
                                            [](float x, float y) { return 0.05f * x * y; }));
        Set(cFrond, F::REC_MATERIAL_TWO_SIDED, sCase.m_bTwoSided);
        Set(cFrond, F::REC_GRAVITY, 0.3f);
        ASSERT_TRUE(Compute(cFrond));
        CSkin& cSkin = cFrond.m_sLod0.m_cSkin;
        ASSERT_EQ(cSkin.GetNumVertices(), sCase.m_bTwoSided ? 40u : 20u);
        const std::vector<unsigned char> vFirst = Words(cSkin);
        for (const unsigned char ucFill : {0x00, 0xA5, 0xFF})
        {
            std::memset(static_cast<void*>(cSkin.GetVertices()), ucFill,
                        cSkin.GetNumVertices() * sizeof(CSkinVertex));
            std::memset(static_cast<void*>(cSkin.GetExtras()), ucFill,
                        cSkin.GetNumVertices() * sizeof(CSkinVertexExtra));
            const CSkinVertex* pBlock = cSkin.GetVertices();
            cFrond.ComputeFrondSkinFromMesh(cFrond.m_sLod0, 0, 0.0f);
            ASSERT_EQ(cSkin.GetVertices(), pBlock) << "the skin was built in new storage";
            EXPECT_TRUE(Words(cSkin) == vFirst) << "fill " << static_cast<int>(ucFill);
        }
    }
    Model().SetComputeVertexColors(false);
    Model().m_cWindStateMgr.SetMode(9);
}

// --- The vertex frame, thickness and surface height -----------------------------------------------------

class FrondMeshShape : public FrondMesh
{
protected:
    // The flat grid's frond, its curves flat at 1, computed without alignment or spread: the plain
    // frame of every vertex.
    CFrondNode& Plain()
    {
        CFrondNode& cFrond = MeshFrond(FlatGrid());
        for (int nRecord :
             {F::REC_LIGHTING_ALIGNMENT, F::REC_LIGHTING_SPREAD, F::REC_SCALE_HEIGHT, F::REC_HEIGHT_AMOUNT})
        {
            Curve(nRecord).SelectPreset(OrlBezierSpline::PRESET_MAX);
        }
        EXPECT_TRUE(Compute(cFrond));
        m_vPlain.assign(cFrond.m_sLod0.m_cSkin.GetVertices(),
                        cFrond.m_sLod0.m_cSkin.GetVertices() + cFrond.m_sLod0.m_cSkin.GetNumVertices());
        return cFrond;
    }
    std::vector<CSkinVertex> m_vPlain;
};

// The normal leans toward the row's direction D by the alignment and toward the side's tangent by the
// spread times the rib percent; tangent and binormal turn with it.
TEST_F(FrondMeshShape, AlignmentAndSpreadTurnTheVertexFrameByTheirShares)
{
    CFrondNode& cFrond = Plain();
    const SMeshInfo::SLod sLevel = FlatGrid();
    ASSERT_EQ(m_vPlain.size(), sLevel.m_vVertices.size());
    // The parent is straight: every row has the same direction.
    const OrlVec3 D = Normalized(cFrond.m_vSuperVertices.front().m_mFrame * OrlVec3::kUnitZ);
    for (const F::SSuperVertex& cRow : cFrond.m_vSuperVertices)
    {
        ASSERT_NEAR((Normalized(cRow.m_mFrame * OrlVec3::kUnitZ) - D).Length(), 0.0f, 1e-5f);
    }
    struct SCase
    {
        float m_fAlignment;
        float m_fSpread;
    };
    for (const SCase& sCase :
         {SCase{1.0f, 0.0f}, SCase{0.5f, 0.0f}, SCase{0.0f, 1.0f}, SCase{0.0f, 0.5f}, SCase{0.5f, 0.5f}})
    {
        SCOPED_TRACE(testing::Message() << sCase.m_fAlignment << " " << sCase.m_fSpread);
        Set(cFrond, F::REC_LIGHTING_ALIGNMENT, sCase.m_fAlignment);
        Set(cFrond, F::REC_LIGHTING_SPREAD, sCase.m_fSpread);
        ASSERT_TRUE(Compute(cFrond));
        const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
        for (std::size_t i = 0; i < m_vPlain.size(); ++i)
        {
            const float x = sLevel.m_vVertices[i].m_vecPosition.x;
            const float r = std::fabs(x) / 0.5f;
            const OrlVec3& n0 = m_vPlain[i].m_vecNormal;
            const OrlVec3 T = x < 0.0f ? m_vPlain[i].m_vecTangent * -1.0f : m_vPlain[i].m_vecTangent;
            OrlVec3 vecTarget = n0 + (D - n0) * sCase.m_fAlignment;
            vecTarget = vecTarget + (T - vecTarget) * (r * sCase.m_fSpread);
            const OrlVec3 n = Normalized(vecTarget);
            const int nIndex = static_cast<int>(i);
            ExpectNear(v[i].m_vecNormal, n, 1e-4f, nIndex);
            ExpectNear(v[i].m_vecTangent, TurnedLikeAOntoB(m_vPlain[i].m_vecTangent, n0, n), 1e-4f, nIndex);
            ExpectNear(v[i].m_vecBinormal, TurnedLikeAOntoB(m_vPlain[i].m_vecBinormal, n0, n), 1e-4f, nIndex);
            // The places stay.
            ExpectNear(v[i].m_vecPosition, m_vPlain[i].m_vecPosition, 1e-5f, nIndex);
        }
    }
}

// A vertex of mesh depth z lies L z s c(F) along its normal from the flat mesh's vertex: L the frond's
// length along the rows, s "Shape:Scale:Height", c its curve at the height fraction F.
TEST_F(FrondMeshShape, TheMeshDepthLiftsAVertexAlongItsNormalByTheFrondsLength)
{
    CFrondNode& cFrond = Plain();
    const float L = cFrond.m_vSuperVertices.back().m_fLength - cFrond.m_vSuperVertices.front().m_fLength;
    // Five parent samples one apart.
    ASSERT_FLOAT_EQ(L, 4.0f);
    const auto Depth = [](float x, float y) { return 0.1f * (1.0f + x) - 0.3f * y; };
    const SMeshInfo::SLod sDeep = Grid({-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}, {0.0f, 0.5f, 1.0f}, Depth);
    struct SCase
    {
        float m_fScale;
        OrlBezierSpline::EPreset m_eCurve;
    };
    for (const SCase& sCase :
         {SCase{1.0f, OrlBezierSpline::PRESET_MAX}, SCase{0.5f, OrlBezierSpline::PRESET_MAX},
          SCase{2.0f, OrlBezierSpline::PRESET_LINEAR_GROWTH}})
    {
        SCOPED_TRACE(testing::Message() << sCase.m_fScale << " " << sCase.m_eCurve);
        UseMesh(FlatGrid());
        Set(cFrond, F::REC_SCALE_HEIGHT, sCase.m_fScale);
        Curve(F::REC_SCALE_HEIGHT).SelectPreset(sCase.m_eCurve);
        ASSERT_TRUE(Compute(cFrond));
        const std::vector<CSkinVertex> vFlat(cFrond.m_sLod0.m_cSkin.GetVertices(),
                                             cFrond.m_sLod0.m_cSkin.GetVertices() +
                                                 cFrond.m_sLod0.m_cSkin.GetNumVertices());
        UseMesh(sDeep);
        ASSERT_TRUE(Compute(cFrond));
        ASSERT_EQ(cFrond.m_sLod0.m_cSkin.GetNumVertices(), vFlat.size());
        const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
        for (std::size_t i = 0; i < vFlat.size(); ++i)
        {
            const OrlVec3& p = sDeep.m_vVertices[i].m_vecPosition;
            const float fLift = L * p.z * sCase.m_fScale * Curve(F::REC_SCALE_HEIGHT).Evaluate(p.y);
            ExpectNear(v[i].m_vecPosition, vFlat[i].m_vecPosition + vFlat[i].m_vecNormal * fLift, 1e-4f,
                       static_cast<int>(i));
            // The depth moves the vertex, not its frame.
            ExpectNear(v[i].m_vecNormal, vFlat[i].m_vecNormal, 1e-5f, static_cast<int>(i));
        }
    }
}

// The surface height: H m (R - o) c(F) along the normal, with H "Shape:Height:Amount", m the widest rib's
// reach, R the material's roughness at the vertex's texture place, o "Shape:Height:Offset" and c the
// amount's curve at the height fraction.
TEST_F(FrondMeshShape, TheSurfaceRisesByTheMaterialsRoughnessAboveTheOffset)
{
    CFrondNode& cFrond = Plain();
    const float fReach = cFrond.m_fMaxRibExtent;
    ASSERT_GT(fReach, 0.0f);
    // A roughness that rises across the picture and down it.
    CAssets& cAssets = *Model().GetAssets();
    CAssets::SRoughness sImage;
    sImage.m_nId = 90;
    sImage.m_nImageWidth = 4;
    sImage.m_nImageHeight = 4;
    sImage.m_pImage = std::make_shared<std::vector<float>>(16);
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            (*sImage.m_pImage)[static_cast<std::size_t>(j * 4 + i)] =
                0.1f + 0.2f * static_cast<float>(i) + 0.05f * static_cast<float>(j);
        }
    }
    struct SCase
    {
        bool m_bImage;
        float m_fAmount;
        float m_fOffset;
        OrlBezierSpline::EPreset m_eCurve;
    };
    const SCase asCases[] = {{false, 1.0f, 0.0f, OrlBezierSpline::PRESET_MAX},
                             {false, 2.0f, 0.5f, OrlBezierSpline::PRESET_MAX},
                             {true, 1.0f, 0.2f, OrlBezierSpline::PRESET_MAX},
                             {true, -0.5f, 0.9f, OrlBezierSpline::PRESET_LINEAR_GROWTH}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.m_bImage << " " << sCase.m_fAmount << " " << sCase.m_fOffset);
        cAssets.FindMaterial(5)->m_sHeightData = sCase.m_bImage ? sImage : CAssets::SRoughness();
        Set(cFrond, F::REC_HEIGHT_AMOUNT, sCase.m_fAmount);
        Set(cFrond, F::REC_HEIGHT_OFFSET, sCase.m_fOffset);
        Curve(F::REC_HEIGHT_AMOUNT).SelectPreset(sCase.m_eCurve);
        ASSERT_TRUE(Compute(cFrond));
        ASSERT_EQ(cFrond.m_nMaterialId, 5);
        const SMeshInfo::SLod sLevel = FlatGrid();
        const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
        bool bRoughnessVaries = false;
        for (std::size_t i = 0; i < m_vPlain.size(); ++i)
        {
            const SMeshAssetVertex& sVertex = sLevel.m_vVertices[i];
            const float R =
                cAssets.GetCompositeRoughness(-3, 5, sVertex.m_vecTexCoords.x, sVertex.m_vecTexCoords.y);
            bRoughnessVaries = bRoughnessVaries || std::fabs(R - 0.5f) > 0.01f;
            const float fRise = sCase.m_fAmount * fReach * (R - sCase.m_fOffset) *
                                Curve(F::REC_HEIGHT_AMOUNT).Evaluate(sVertex.m_vecPosition.y);
            ExpectNear(v[i].m_vecPosition, m_vPlain[i].m_vecPosition + m_vPlain[i].m_vecNormal * fRise, 1e-4f,
                       static_cast<int>(i));
        }
        EXPECT_EQ(bRoughnessVaries, sCase.m_bImage);
    }
}

// --- Lighting, the back skin and vertex edits ------------------------------------------------------------

// The bent mesh is lit as the rib skin is: the local adjustment or the global blend, and the back skin of a
// back material is the lit front turned over.
TEST_F(FrondMeshShape, TheMeshIsLitAndTheBackSkinTurnsTheLitFrontOver)
{
    CFrondNode& cFrond = Plain();
    // An up adjustment of 1 turns every normal half around the X axis.
    Set(cFrond, F::REC_ADJUST_UP, 1.0f);
    ASSERT_TRUE(Compute(cFrond));
    const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
    for (std::size_t i = 0; i < m_vPlain.size(); ++i)
    {
        const OrlVec3& n0 = m_vPlain[i].m_vecNormal;
        ExpectNear(v[i].m_vecNormal, OrlVec3(n0.x, -n0.y, -n0.z), 1e-4f, static_cast<int>(i));
    }
    // The global style takes the world's up, here fully down, and no local adjustment.
    UseMesh(FlatGrid(), 6);
    Set(cFrond, F::REC_LIGHTING_STYLE, 0);
    Set(cFrond, F::REC_GLOBAL_WORLD_UP, -1.0f);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_TRUE(cFrond.m_bHasBackSkin);
    const CSkin& cFront = cFrond.m_sLod0.m_cSkin;
    const CSkin& cBack = cFrond.m_sLod0.m_cBackSkin;
    ASSERT_EQ(cBack.GetNumVertices(), cFront.GetNumVertices());
    // The two lie the back material's spacing apart.
    float fSpacing = 0.0f;
    ASSERT_EQ(Model().GetAssets()->GetMaterialBackMaterial(5, fSpacing), 6);
    for (std::size_t i = 0; i < m_vPlain.size(); ++i)
    {
        const int nIndex = static_cast<int>(i);
        ExpectNear(cFront.GetVertices()[i].m_vecNormal, OrlVec3(0.0f, 0.0f, -1.0f), 1e-4f, nIndex);
        ExpectNear(cBack.GetVertices()[i].m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 1e-4f, nIndex);
        EXPECT_NEAR(cBack.GetVertices()[i].m_vecPosition.DistanceTo(cFront.GetVertices()[i].m_vecPosition),
                    fSpacing, 1e-5f)
            << i;
    }
    // The back winds the other way.
    EXPECT_EQ(cBack.GetIndices()[1], cFront.GetIndices()[2]);
    EXPECT_EQ(cBack.GetIndices()[2], cFront.GetIndices()[1]);
}

// "Lighting:Smooth" blends the bent mesh's frames toward its faces' before the lighting, which then turns
// the smoothed normals.
TEST_F(FrondMeshShape, SmoothingBlendsTheBentFramesBeforeTheLighting)
{
    CFrondNode& cFrond = Plain();
    UseMesh(Grid({-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}, {0.0f, 0.5f, 1.0f},
                 [](float x, float y) { return 0.2f * x * x - 0.1f * y; }));
    ASSERT_TRUE(Compute(cFrond));
    CSkin cSmoothed = cFrond.m_sLod0.m_cSkin;
    cSmoothed.SmoothNormals(0.7f, false);
    const CSkinVertex* pExpected = cSmoothed.GetVertices();
    bool bChanged = false;
    for (unsigned int i = 0; i < cSmoothed.GetNumVertices(); ++i)
    {
        bChanged =
            bChanged ||
            (pExpected[i].m_vecNormal - cFrond.m_sLod0.m_cSkin.GetVertices()[i].m_vecNormal).Length() > 1e-3f;
    }
    ASSERT_TRUE(bChanged) << "the mesh's faces do not lean";
    Set(cFrond, F::REC_LIGHTING_SMOOTH, 0.7f);
    for (float fUp : {0.0f, 1.0f})
    {
        SCOPED_TRACE(fUp);
        Set(cFrond, F::REC_ADJUST_UP, fUp);
        ASSERT_TRUE(Compute(cFrond));
        const CSkinVertex* v = cFrond.m_sLod0.m_cSkin.GetVertices();
        for (unsigned int i = 0; i < cSmoothed.GetNumVertices(); ++i)
        {
            const OrlVec3& n = pExpected[i].m_vecNormal;
            ExpectNear(v[i].m_vecNormal, fUp == 0.0f ? n : OrlVec3(n.x, -n.y, -n.z), 1e-4f,
                       static_cast<int>(i));
        }
    }
}

// The node's vertex edits move the bent mesh and its back skin, each by its own editor; a skin of another
// vertex count loses them, with message 103.
TEST_F(FrondMeshShape, VertexEditsMoveTheMeshAndItsBackUntilTheCountChanges)
{
    Model().SetNumLods(1);
    CFrondNode& cFrond = Plain();
    UseMesh(FlatGrid(), 6);
    ASSERT_TRUE(Compute(cFrond));
    ASSERT_TRUE(cFrond.m_bHasBackSkin);
    const std::vector<CSkinVertex> vFront(cFrond.m_sLod0.m_cSkin.GetVertices(),
                                          cFrond.m_sLod0.m_cSkin.GetVertices() + m_vPlain.size());
    const std::vector<CSkinVertex> vBack(cFrond.m_sLod0.m_cBackSkin.GetVertices(),
                                         cFrond.m_sLod0.m_cBackSkin.GetVertices() + m_vPlain.size());
    cFrond.PrepareToBeVertexEdited();
    CVertexEditor* pFront = cFrond.GetVertexEditor(0, 0, true);
    CVertexEditor* pBack = cFrond.GetVertexEditor(1, 0, true);
    ASSERT_NE(pFront, nullptr);
    ASSERT_NE(pBack, nullptr);
    ASSERT_EQ(pFront->Moves().size(), m_vPlain.size());
    ASSERT_EQ(pBack->Moves().size(), m_vPlain.size());
    pFront->Moves()[7] = OrlVec3(0.0f, 0.0f, 0.5f);
    pBack->Moves()[3] = OrlVec3(0.25f, 0.0f, 0.0f);
    ClearReports();
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_TRUE(Reports().empty());
    for (std::size_t i = 0; i < m_vPlain.size(); ++i)
    {
        const float fFront =
            cFrond.m_sLod0.m_cSkin.GetVertices()[i].m_vecPosition.DistanceTo(vFront[i].m_vecPosition);
        const float fBack =
            cFrond.m_sLod0.m_cBackSkin.GetVertices()[i].m_vecPosition.DistanceTo(vBack[i].m_vecPosition);
        EXPECT_NEAR(fFront, i == 7 ? 0.5f : 0.0f, 1e-4f) << i;
        EXPECT_NEAR(fBack, i == 3 ? 0.25f : 0.0f, 1e-4f) << i;
    }
    // Two sides double the vertices: the edits no longer fit.
    Set(cFrond, F::REC_MATERIAL_TWO_SIDED, true);
    ASSERT_TRUE(Compute(cFrond));
    EXPECT_EQ(Reports(), (std::vector<int>{103, 103}));
}
} // namespace
