// The levels of a geometry force's mesh as BuildMeshDL makes them from the model's mesh asset: the asset
// level each model level takes along "Mesh:Level of detail", the vertex colours of the wind mode, the
// quads the model asks for, the extents, and levels that are left empty counting no triangles.
#include "scene/CForceObject.h"

#include "assets/SMeshInfo.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// What the forces of these tests ask of their model: one mesh asset (id 1), quads, the wind mode.
struct SFakeModel
{
    const SMeshInfo* m_pMesh = nullptr;
    bool m_bQuads = false;
    bool m_bWindInColors = false;
};

SFakeModel* g_pModel = nullptr;

// A mesh asset of three levels: level n is n + 1 triangles of a fan in the x-y plane, scaled by fScale,
// and a quad; a level left empty has no vertices.
SMeshInfo MakeMesh(const std::vector<bool>& vFilled, float fScale = 1.0f)
{
    SMeshInfo sMesh;
    sMesh.m_fScale = fScale;
    sMesh.m_vLods.resize(vFilled.size());
    for (std::size_t n = 0; n < vFilled.size(); ++n)
    {
        if (!vFilled[n])
            continue;
        SMeshInfo::SLod& sLod = sMesh.m_vLods[n];
        for (std::size_t v = 0; v < n + 3; ++v)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(static_cast<float>(v), static_cast<float>(v % 2), -1.0f);
            sLod.m_vVertices.push_back(sVertex);
        }
        for (std::size_t t = 0; t <= n; ++t)
        {
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {0, static_cast<int>(t + 1), static_cast<int>(t + 2)});
        }
        sLod.m_vQuads = {0, 1, 2, 99};
        sLod.m_bValid = true;
    }
    return sMesh;
}

class ForceMesh : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::InstallSysApp();
        g_pModel = &m_sModel;
        CForceObject::SHost sHost;
        sHost.m_pMesh = [](const CTreeModel*, int nId) -> const SMeshInfo*
        { return nId == 1 ? g_pModel->m_pMesh : nullptr; };
        sHost.m_pUseQuads = [](const CTreeModel*) { return g_pModel->m_bQuads; };
        sHost.m_pWindInColors = [](const CTreeModel*) { return g_pModel->m_bWindInColors; };
        CForceObject::SetHost(sHost);
    }
    void TearDown() override
    {
        CForceObject::SetHost(CForceObject::SHost());
        g_pModel = nullptr;
    }
    // A geometry force of the fake model over mesh asset 1, included in the model, with nLevels levels.
    std::unique_ptr<CForceObject> MakeForce(int nLevels)
    {
        auto pForce = std::make_unique<CForceObject>(reinterpret_cast<CTreeModel*>(&m_sModel));
        pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
        pForce->GetMeshProperty()->SetAsInt(1);
        pForce->GetIncludeInModelProperty()->SetAsBool(true);
        pForce->SetLodData(nLevels);
        return pForce;
    }
    static std::vector<unsigned int> Triangles(CForceObject& cForce)
    {
        std::vector<unsigned int> vTriangles;
        for (const std::unique_ptr<CSkin>& pLevel : cForce.GetMeshLevels())
            vTriangles.push_back(pLevel != nullptr ? pLevel->GetNumIndices() / 3 : 1000u);
        return vTriangles;
    }
    static unsigned int Counted(CForceObject& cForce, int nLod)
    {
        unsigned int uiAll = 0;
        unsigned int uiSelected = 0;
        OrlBox3 cAll;
        OrlBox3 cSelected;
        cForce.UpdateStats(nLod, uiAll, cAll, uiSelected, cSelected);
        return uiAll;
    }

    SFakeModel m_sModel;
};

// The default curve falls from 1 to 0: three model levels take the asset's levels 0, 1 and 2; four take
// 0, 1 (d = 1/3), 1 (d = 2/3) and 2. An asset level without vertices falls back (2 to 1, 1 to 0).
TEST_F(ForceMesh, EachModelLevelTakesTheAssetLevelOfTheCurve)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<bool> m_vFilled;
        int m_nLevels;
        std::vector<unsigned int> m_vTriangles;
    };
    const SCase aCases[] = {
        {"three of three", {true, true, true}, 3, {1, 2, 3}},
        {"four of three", {true, true, true}, 4, {1, 2, 2, 3}},
        {"one model level", {true, true, true}, 1, {1}},
        {"only a first level", {true}, 3, {1, 1, 1}},
        {"no third level", {true, true, false}, 3, {1, 2, 2}},
        {"no second level", {true, false, true}, 3, {1, 1, 3}},
        {"only a first of three", {true, false, false}, 3, {1, 1, 1}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        const SMeshInfo sMesh = MakeMesh(sCase.m_vFilled);
        m_sModel.m_pMesh = &sMesh;
        std::unique_ptr<CForceObject> pForce = MakeForce(sCase.m_nLevels);
        pForce->BuildMeshDL();
        EXPECT_EQ(Triangles(*pForce), sCase.m_vTriangles);
        EXPECT_FALSE(pForce->IsMeshDisplayListStale());
    }
}

// A curve below 0 at every place empties every level: nothing is drawn, counted or exported there.
TEST_F(ForceMesh, ACurveBelowZeroLeavesTheLevelEmpty)
{
    const SMeshInfo sMesh = MakeMesh({true, true, true});
    m_sModel.m_pMesh = &sMesh;
    std::unique_ptr<CForceObject> pForce = MakeForce(3);
    auto* pCurve = dynamic_cast<CSplineProperty*>(pForce->GetProperty("Mesh:Level of detail"));
    ASSERT_NE(pCurve, nullptr);
    pCurve->SetProfileSpline(OrlBezierSpline::Curve(-0.5f, 0.3f, -0.5f, 0.3f));
    ASSERT_LT(pCurve->EvaluateProfile(0.5f, nullptr, nullptr), 0.0f);
    pForce->BuildMeshDL();
    EXPECT_EQ(Triangles(*pForce), (std::vector<unsigned int>{0, 0, 0}));
    EXPECT_EQ(Counted(*pForce, 1), 0u);
}

// A level that is built empty counts no triangles, whatever an earlier build put in it: the mesh asset
// taken away (or gone from the library) leaves nothing of the old mesh to count or export.
TEST_F(ForceMesh, ALevelBuiltEmptyCountsNoTriangles)
{
    const SMeshInfo sMesh = MakeMesh({true, true, true});
    m_sModel.m_pMesh = &sMesh;
    std::unique_ptr<CForceObject> pForce = MakeForce(3);
    EXPECT_EQ(Counted(*pForce, 2), 3u);

    pForce->GetMeshProperty()->SetAsInt(0);
    pForce->InvokeCalculate();
    EXPECT_TRUE(pForce->IsMeshDisplayListStale());
    EXPECT_EQ(Counted(*pForce, 2), 0u);
    EXPECT_EQ(Triangles(*pForce), (std::vector<unsigned int>{0, 0, 0}));
    EXPECT_FALSE(pForce->GetMeshExtents().IsValid());

    pForce->GetMeshProperty()->SetAsInt(1);
    pForce->InvokeCalculate();
    m_sModel.m_pMesh = nullptr;
    EXPECT_EQ(Counted(*pForce, 0), 0u);
}

// Positions take the asset's scale; the extents are the first level's; the vertex colour is opaque blue
// when the wind travels in the colours, else opaque white; quads only when the model uses them, with a
// corner outside the vertices turned into the first vertex.
TEST_F(ForceMesh, VerticesColoursQuadsAndExtents)
{
    const SMeshInfo sMesh = MakeMesh({true, true, true}, 2.0f);
    m_sModel.m_pMesh = &sMesh;
    for (const bool bEngine : {false, true})
    {
        SCOPED_TRACE(bEngine);
        m_sModel.m_bWindInColors = bEngine;
        m_sModel.m_bQuads = bEngine;
        std::unique_ptr<CForceObject> pForce = MakeForce(2);
        pForce->BuildMeshDL();
        ASSERT_EQ(pForce->GetMeshLevels().size(), 2u);
        const CSkin& cFirst = *pForce->GetMeshLevels()[0];
        ASSERT_EQ(cFirst.GetNumVertices(), 3u);
        EXPECT_VEC3_NEAR(cFirst.GetVertices()[1].m_vecPosition, OrlVec3(2.0f, 2.0f, -2.0f), 1e-6f);
        EXPECT_VEC3_NEAR(cFirst.GetVertices()[1].m_vecLodPosition, OrlVec3(2.0f, 2.0f, -2.0f), 1e-6f);
        const std::uint8_t* pColor = cFirst.GetVertices()[2].m_aucColor;
        EXPECT_EQ(pColor[0], bEngine ? 0 : 255);
        EXPECT_EQ(pColor[1], bEngine ? 0 : 255);
        EXPECT_EQ(pColor[2], 255);
        EXPECT_EQ(pColor[3], 255);
        EXPECT_EQ(cFirst.GetNumQuadIndices(), bEngine ? 4u : 0u);
        if (bEngine)
        {
            EXPECT_EQ(cFirst.GetQuadIndices()[3], 0u);
        }
        // The second level (asset level 2, five vertices up to x = 8) does not widen the extents.
        const OrlBox3& cExtents = pForce->GetMeshExtents();
        ASSERT_TRUE(cExtents.IsValid());
        EXPECT_VEC3_NEAR(cExtents.m_vecMin, OrlVec3(0.0f, 0.0f, -2.0f), 1e-6f);
        EXPECT_VEC3_NEAR(cExtents.m_vecMax, OrlVec3(4.0f, 2.0f, -2.0f), 1e-6f);
        EXPECT_VEC3_NEAR(pForce->GetExtents().m_vecMax, OrlVec3(4.0f, 2.0f, -2.0f), 1e-6f);
    }
}

TEST_F(ForceMesh, AVertexTakesItsFrameAndTextureCoordinatesAtFullLevelWeight)
{
    SMeshInfo sMesh = MakeMesh({true, true, true}, 2.0f);
    SMeshAssetVertex& sSource = sMesh.m_vLods[0].m_vVertices[1];
    sSource.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sSource.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    sSource.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    sSource.m_vecTexCoords = OrlVec2(0.25f, 0.75f);
    m_sModel.m_pMesh = &sMesh;
    std::unique_ptr<CForceObject> pForce = MakeForce(2);
    pForce->BuildMeshDL();
    ASSERT_EQ(pForce->GetMeshLevels().size(), 2u);
    const CSkin& cFirst = *pForce->GetMeshLevels()[0];
    ASSERT_EQ(cFirst.GetNumVertices(), 3u);
    const CSkinVertex& cVertex = cFirst.GetVertices()[1];
    EXPECT_EQ(cVertex.m_fLodValue, 1.0f);
    EXPECT_VEC3_NEAR(cVertex.m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_VEC3_NEAR(cVertex.m_vecBinormal, OrlVec3(0.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(cVertex.m_vecTangent, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(cVertex.m_fBinormalW, 0.0f);
    EXPECT_EQ(cVertex.m_fU, 0.25f);
    EXPECT_EQ(cVertex.m_fV, 0.75f);
    EXPECT_EQ(cVertex.m_fWindExtraX, 0.0f);
    EXPECT_EQ(cVertex.m_fWindExtraY, 0.0f);
}
} // namespace
