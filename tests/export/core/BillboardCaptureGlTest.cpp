// The billboard level of the shipped sample tree, its images drawn through the program's capture
// services by the model's own programs: the opacity atlas against its committed reference, every opaque
// texel inside its card's outline, the other layers padded from it, the batch the cards make, and the
// model as it was afterwards.
#include "export/core/CaptureDrawServices.h"
#include "export/core/GameMaterialFile.h"

#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "render/display/CShader.h"
#include "render/draw/RenderServices.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/SampleTreeView.h"

#include <FreeImage.h>
#include <QImage>
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = dvtest::DataSourceFolder() + "/samples/sample_tree.dvm";
constexpr int c_nRes = 256;

// A TIFF as a 32-bit image, top row first.
QImage LoadImage(const std::string& strPath)
{
    FIBITMAP* pBitmap = FreeImage_Load(FIF_TIFF, strPath.c_str(), 0);
    if (pBitmap == nullptr)
        return QImage();
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pBitmap));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pBitmap));
    QImage cImage(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            RGBQUAD s{};
            FreeImage_GetPixelColor(pBitmap, static_cast<unsigned>(x), static_cast<unsigned>(nHeight - 1 - y),
                                    &s);
            cImage.setPixel(x, y, qRgb(s.rgbRed, s.rgbGreen, s.rgbBlue));
        }
    FreeImage_Unload(pBitmap);
    return cImage;
}

// Whether the point lies in one of the outline's triangles, within fSlack of its edges.
bool InOutline(const SBillboardData& sCard, const OrlVec2& p, float fSlack)
{
    const std::vector<OrlVec2>& v = sCard.m_aOutline;
    for (std::size_t t = 0; t + 2 < sCard.m_aTriangles.size(); t += 3)
    {
        const OrlVec2 a = v[sCard.m_aTriangles[t]];
        const OrlVec2 b = v[sCard.m_aTriangles[t + 1]];
        const OrlVec2 c = v[sCard.m_aTriangles[t + 2]];
        bool bInside = true;
        float fSign = 0.0f;
        for (const auto& e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)})
        {
            const OrlVec2 d = e.second - e.first;
            const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
            if (fLength <= 0.0f)
                continue;
            const float fCross = (d.x * (p.y - e.first.y) - d.y * (p.x - e.first.x)) / fLength;
            if (fSign == 0.0f)
            {
                // The triangle's winding, from its area.
                const OrlVec2 f = c - a;
                const OrlVec2 g = b - a;
                fSign = (g.x * f.y - g.y * f.x) >= 0.0f ? 1.0f : -1.0f;
            }
            if (fCross * fSign < -fSlack)
                bInside = false;
        }
        if (bInside)
            return true;
    }
    return false;
}

class BillboardSampleGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cContext.IsValid()) << m_cContext.Error();
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
        SModelServices sServices = ModelServices();
        m_cRender.FillIn(sServices, false);
        m_pModelScope = std::make_unique<CModelServicesScope>(sServices);
        SCaptureServices sCapture = MakeCaptureServices();
        sCapture.m_fnMakeContextCurrent = [this]
        { return m_cContext.Context()->makeCurrent(m_cContext.Context()->surface()); };
        m_pCaptureScope = std::make_unique<CCaptureServicesScope>(sCapture);
        m_cSaved = g_cShaderConstants;
        m_pDocument = dvtest::LoadSampleTree(c_strSample, [this] { MakeCurrent(); });
        ASSERT_TRUE(m_pDocument) << c_strSample;
        MakeCurrent();
        Model().SetRenderMode("_____Standard.fx");
        Model().LoadShaders();
    }

    void TearDown() override
    {
        MakeCurrent();
        CShader::UnBind();
        m_pDocument.reset();
        CShader::FlushCache(false);
        m_pCaptureScope.reset();
        m_pModelScope.reset();
        g_cShaderConstants = m_cSaved;
        dvtest::SysApp().Clear();
    }

    void MakeCurrent() { m_cContext.Context()->makeCurrent(m_cContext.Context()->surface()); }
    CTreeModel& Model() { return m_pDocument->GetModel(); }

    // The sample gathered and batched for a game export with the billboard level.
    std::unique_ptr<CTreeGeometry> Gather()
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_WITH_BILLBOARD;
        sOptions.TextureBillboardResolution = c_nRes;
        auto pGeometry = std::make_unique<CTreeGeometry>(&Model(), sOptions, Model().GetAssets());
        pGeometry->m_sRootBatch.m_strName = "sample_tree";
        Model().GatherExportData(*pGeometry);
        pGeometry->Batch();
        return pGeometry;
    }

    dvtest::GlContext m_cContext;
    dvtest::ShaderTestInstallation m_cInstall;
    SRenderServices m_cRender;
    std::unique_ptr<CModelServicesScope> m_pModelScope;
    std::unique_ptr<CCaptureServicesScope> m_pCaptureScope;
    std::unique_ptr<CTreeDocument> m_pDocument;
    CShaderConstants m_cSaved;
};
} // namespace

TEST_F(BillboardSampleGl, TheOpacityAtlasMatchesItsReferenceAndEveryOpaqueTexelLiesInItsCardsOutline)
{
    const std::unique_ptr<CTreeGeometry> pGeometry = Gather();
    const unsigned int uiDrawFlags = Model().GetDrawFlags();
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vCards;
    ASSERT_TRUE(pGeometry->ExportBillboardData("sample_tree", {MAP_COLOR}, sMaterial, vCards))
        << pGeometry->m_strCaptureFailure;
    ASSERT_EQ(vCards.size(), 9u);

    // The model is as it was: its mode, draw flags and capture flags.
    EXPECT_EQ(Model().GetRenderMode(), "_____Standard.fx");
    EXPECT_EQ(Model().GetDrawFlags(), uiDrawFlags);
    EXPECT_FALSE(Model().m_bBillboardRendering);
    EXPECT_FALSE(Model().m_bWindSuppressed);

    const QImage cOpacity = LoadImage(sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    ASSERT_EQ(cOpacity.width(), c_nRes);
    ASSERT_EQ(cOpacity.height(), c_nRes);
    EXPECT_TRUE(dvtest::GlReferenceImage("billboards/sample_opacity", 3, 0).Matches(cOpacity));

    // Outlines are cut on a 100 x 100 mask of each cell: a texel may stand one mask cell outside.
    int nOpaque = 0;
    int nOutside = 0;
    for (int y = 0; y < c_nRes; ++y)
        for (int x = 0; x < c_nRes; ++x)
        {
            if (qGreen(cOpacity.pixel(x, y)) <= 64)
                continue;
            ++nOpaque;
            const OrlVec2 uv((static_cast<float>(x) + 0.5f) / c_nRes,
                             (static_cast<float>(c_nRes - 1 - y) + 0.5f) / c_nRes);
            bool bIn = false;
            for (const SBillboardData& s : vCards)
            {
                const OrlVec2 p((uv.x - s.m_vecCellPos.x) / s.m_vecCellSize.x,
                                (uv.y - s.m_vecCellPos.y) / s.m_vecCellSize.y);
                bIn = bIn ||
                      (p.x > -0.02f && p.x < 1.02f && p.y > -0.02f && p.y < 1.02f && InOutline(s, p, 0.011f));
            }
            nOutside += bIn ? 0 : 1;
        }
    EXPECT_GT(nOpaque, 500);
    EXPECT_EQ(nOutside, 0) << "of " << nOpaque << " opaque texels";

    // The colour layer's transparent texels take their nearest opaque texel's colour: almost nothing of
    // the black it was cleared to stays.
    const QImage cColor = LoadImage(sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename);
    ASSERT_EQ(cColor.width(), c_nRes);
    int nBlack = 0;
    for (int y = 0; y < c_nRes; ++y)
        for (int x = 0; x < c_nRes; ++x)
            nBlack += (cColor.pixel(x, y) & 0xffffffu) == 0 ? 1 : 0;
    EXPECT_LT(nBlack, c_nRes * c_nRes / 100);
}

TEST_F(BillboardSampleGl, EightSideCardsAndOneFromAboveMakeTheLastBatchOf54Vertices)
{
    const std::unique_ptr<CTreeGeometry> pGeometry = Gather();
    const std::size_t uiLevels = pGeometry->m_sRootBatch.m_vecChildren.size();
    ASSERT_TRUE(pGeometry->GenerateBillboardLOD("sample_tree", {MAP_COLOR, MAP_NORMAL}))
        << pGeometry->m_strCaptureFailure;
    ASSERT_EQ(pGeometry->m_sRootBatch.m_vecChildren.size(), uiLevels + 1);
    const STreeGeometryBatch& sBatch = *pGeometry->m_sRootBatch.m_vecChildren.back();
    EXPECT_EQ(sBatch.m_strName, "sample_tree_Billboard_LOD" + std::to_string(uiLevels));
    EXPECT_EQ(sBatch.m_vecVertices.size(), 54u);
    EXPECT_EQ(sBatch.m_nTriangles, 36);
    ASSERT_EQ(pGeometry->GetMaterials().count(CTreeGeometry::c_nBillboardMaterialId), 1u);
    const CAssets::SMaterial& sMaterial = pGeometry->GetMaterials().at(CTreeGeometry::c_nBillboardMaterialId);
    EXPECT_EQ(sMaterial.m_strName, "sample_tree_Billboard_Mat");
    for (EMapLayer eLayer : {MAP_OPACITY, MAP_COLOR, MAP_NORMAL})
        EXPECT_EQ(LoadImage(sMaterial.m_aMaps[eLayer].m_strTexFilename).width(), c_nRes) << eLayer;
}

TEST_F(BillboardSampleGl, TheBillboardChoicesAddTheLevelAndBillboardOnlyKeepsItAlone)
{
    for (const int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        SCOPED_TRACE(nGroupingLod);
        const std::unique_ptr<CTreeGeometry> pGeometry = Gather();
        pGeometry->m_sOptions.GroupingLod = nGroupingLod;
        const std::size_t uiLevels = pGeometry->m_sRootBatch.m_vecChildren.size();
        ASSERT_GE(uiLevels, 1u);
        ASSERT_TRUE(ChooseGameLevels(*pGeometry, "tree.obj", {MAP_COLOR}));
        const std::vector<STreeGeometryBatch*>& vLevels = pGeometry->m_sRootBatch.m_vecChildren;
        ASSERT_EQ(vLevels.size(),
                  nGroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY ? 1u : uiLevels + 1);
        EXPECT_EQ(vLevels.back()->m_eWindGeometryType, WIND_GEOMETRY_BILLBOARDS);
        EXPECT_EQ(vLevels.back()->m_vecVertices.size(), 54u);
    }
}

TEST_F(BillboardSampleGl, ACancelledCaptureLeavesTheModelInItsModeWithItsFlags)
{
    const std::unique_ptr<CTreeGeometry> pGeometry = Gather();
    MakeCurrent();
    Model().SetRenderMode("_Material/____Color.fx");
    Model().LoadShaders();
    Model().StoreDrawFlags(7711u);
    // Cancelled once the first layer was drawn.
    SCaptureServices sCapture = CaptureServices();
    int nModes = 0;
    const auto fnLoad = sCapture.m_fnLoadRenderMode;
    sCapture.m_fnLoadRenderMode = [&nModes, fnLoad](CTreeModel* pModel, const std::string& strMode)
    {
        ++nModes;
        fnLoad(pModel, strMode);
    };
    sCapture.m_fnWasCancelled = [&nModes] { return nModes >= 2; };
    CCaptureServicesScope cScope(sCapture);
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vCards;
    EXPECT_TRUE(pGeometry->ExportBillboardData("sample_tree", {MAP_COLOR, MAP_NORMAL}, sMaterial, vCards));
    EXPECT_FALSE(sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename.empty());
    EXPECT_TRUE(sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename.empty());
    EXPECT_EQ(Model().GetRenderMode(), "_Material/____Color.fx");
    EXPECT_EQ(Model().GetDrawFlags(), 7711u);
    EXPECT_FALSE(Model().m_bBillboardRendering);
    EXPECT_FALSE(Model().m_bWindSuppressed);
}
