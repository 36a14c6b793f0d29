// The billboard capture of the shipped sample on the benchmark's context: eight side cards and the one
// from above, all twelve layers rendered by the model's own programs into a 2048 x 2048 atlas, read back,
// outlined, padded and written as TIFF files into the geometry's temporary folder.
#include "export/core/CaptureDrawServices.h"
#include "export/core/GameMaterialFile.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"
#include "model/services/SModelServices.h"
#include "render/draw/RenderServices.h"

#include "tests/support/model/SampleTreeView.h"

#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
void BM_BillboardCaptureSample2048(benchmark::State& state)
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QSurface* pSurface = pContext->surface();
    SModelServices sServices = ModelServices();
    SRenderServices cRender;
    cRender.FillIn(sServices, false);
    CModelServicesScope cModelScope(sServices);
    SCaptureServices sCapture = MakeCaptureServices();
    sCapture.m_fnMakeContextCurrent = [pContext, pSurface] { return pContext->makeCurrent(pSurface); };
    CCaptureServicesScope cCaptureScope(sCapture);

    const std::unique_ptr<CTreeDocument> pDocument =
        dvtest::LoadSampleTree(DV_SAMPLE_DOCUMENT, [pContext, pSurface] { pContext->makeCurrent(pSurface); });
    if (!pDocument)
    {
        state.SkipWithError("the sample cannot be read");
        return;
    }
    CTreeModel& cModel = pDocument->GetModel();
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_WITH_BILLBOARD;
    sOptions.TextureBillboardResolution = 2048;
    CTreeGeometry cGeometry(&cModel, sOptions, cModel.GetAssets());
    cModel.GatherExportData(cGeometry);
    cGeometry.Batch();
    for (auto _ : state)
    {
        CAssets::SMaterial sMaterial;
        std::vector<SBillboardData> vCards;
        if (!cGeometry.ExportBillboardData("bench", GameBillboardLayers(), sMaterial, vCards))
            state.SkipWithError(cGeometry.m_strCaptureFailure.c_str());
        benchmark::DoNotOptimize(vCards.data());
    }
}
BENCHMARK(BM_BillboardCaptureSample2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
} // namespace
