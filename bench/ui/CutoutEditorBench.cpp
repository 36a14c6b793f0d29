// The cutout editor's opacity render in the program's window: 512 rows of the tests' leaf material (a
// 128 x 256 opaque ellipse on a clear ground with its opacity companion, imported from files),
// straightened by the default band (a 256 x 512 raster), rendered offscreen, read back row by row and
// thresholded.
#include "bench/ui/BenchMainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/COptimalMeshDialog.h"
#include "ui/uvtools/COptimalMeshWidget.h"

#include "model/tree/CTreeModel.h"

#include "tests/ui/uvtools/LeafImage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

static void BM_CutoutRenderOpacity(benchmark::State& state)
{
    CTreeWindow* pTree = nullptr;
    std::unique_ptr<MainWindow> pWindow = dvbench::ShownMainWindowWithSample(pTree);
    if (pTree == nullptr)
    {
        state.SkipWithError("the sample did not open");
        return;
    }
    CTreeModel& cModel = pTree->GetModel();
    CAssets& cAssets = *cModel.GetAssets();
    // The test leaf and its opacity companion, imported as the program imports a material.
    const QString strFolder =
        QDir::temp().filePath(QString("dv_cutout_bench_%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(strFolder);
    const std::string strLeaf = (strFolder + "/leaf_Color.png").toStdString();
    if (!dvtest::WriteLeaf(strLeaf) || !dvtest::WriteLeaf((strFolder + "/leaf_Opacity.png").toStdString()))
    {
        state.SkipWithError("the leaf image cannot be written");
        return;
    }
    const int nMaterialId = cAssets.MakeMaterialFromFilename(strLeaf, false);
    const unsigned int uiMesh = cAssets.MakeNewMesh("bench blade", -1);
    cAssets.ComputeMapping();
    CAssets::SMesh& sMesh = cAssets.Meshes()[uiMesh];
    sMesh.m_nCutoutMaterialId = nMaterialId;

    auto pEditor = std::make_unique<COptimalMeshDialog>(pWindow.get());
    pEditor->SetModel(&cModel);
    pEditor->resize(1117, 725);
    pEditor->Bind(&cAssets, &sMesh);
    pEditor->show();
    COptimalMeshWidget* pCanvas = pEditor->findChild<COptimalMeshWidget*>("m_pwPreview");
    for (int i = 0; i < 200 && (pCanvas->context() == nullptr || !pCanvas->isVisible()); ++i)
        QApplication::processEvents();
    if (pCanvas->context() == nullptr)
    {
        state.SkipWithError("the canvas got no OpenGL context");
        return;
    }
    QElapsedTimer cWaited;
    cWaited.start();
    while (cAssets.IsLoadingTextures(nullptr) && cWaited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    pCanvas->repaint();
    QApplication::processEvents();
    int nWidth = 0;
    int nHeight = 0;
    std::vector<bool> vRaster;
    for (auto _ : state)
    {
        pEditor->RenderOpacity(512, false, nWidth, nHeight, vRaster);
        benchmark::DoNotOptimize(vRaster.size());
    }
    // The work (one band draw, 512 row reads, the threshold) does not depend on the texels; the raster's
    // content is the window tests' to check.
    if (nHeight != 512 || nWidth != 256 || vRaster.size() != 256u * 512u)
        state.SkipWithError(
            ("the raster is not 256 x 512: " + std::to_string(nWidth) + " x " + std::to_string(nHeight))
                .c_str());
    pEditor.reset();
    pWindow.reset();
    QDir(strFolder).removeRecursively();
}
BENCHMARK(BM_CutoutRenderOpacity)->Unit(benchmark::kMillisecond);
