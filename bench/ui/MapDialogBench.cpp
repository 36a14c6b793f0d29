// The material-map popup in the program's window with the installed sample: one step of the brightness
// slider of a 2048 x 2048 colour map, from the change to the report reaching the material as the pane
// applies it (the map copied, the model told) and the popup's preview and the map button's thumbnail
// drawn; the same step waited for through the event loop with the popup's timer at 0 ms, which includes
// the tree window's frame that the report asks for; and a 1024 x 1024 noise map as the
// popup sets it up, made by the texture preparation on 1 and 16 threads, whose bytes are compared once.
#include "bench/ui/BenchMainWindow.h"
#include "tests/ui/assets/MaterialFormHost.h"

#include "assets/CTextureStreamer.h"
#include "assets/STextureLoad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>

namespace
{
// Events until the condition holds, at most nMs milliseconds.
bool ProcessUntil(const std::function<bool()>& fnDone, int nMs)
{
    QElapsedTimer cTimer;
    cTimer.start();
    while (!fnDone())
    {
        if (cTimer.elapsed() > nMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// bWithView: the step is waited for through the event loop, which also draws the tree window's frame
// that the report asked for; else the popup's timer is run at once and the two previews are drawn.
void MeasureBrightnessStep(benchmark::State& state, bool bWithView)
{
    CTreeWindow* pTree = nullptr;
    std::unique_ptr<MainWindow> pWindow = dvbench::ShownMainWindowWithSample(pTree);
    QTemporaryDir cDir;
    if (pTree == nullptr || !cDir.isValid())
    {
        state.SkipWithError("the sample or a temporary folder is missing");
        return;
    }
    CTreeModel& cModel = pTree->GetModel();
    QImage cImage(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
            cImage.setPixel(x, y, qRgb(x / 8, y / 8, (x + y) / 16));
    const QString strPath = cDir.filePath("bench_Color.png");
    cImage.save(strPath);
    const int nId = cModel.GetAssets()->MakeMaterialFromFilename(strPath.toStdString(), false);
    dvtest::CMaterialFormHost cHost(*pWindow, cModel);
    cHost.ShowMaterial(nId);
    cHost.m_pDock->resize(446, 613);
    cHost.m_pDock->show();
    cHost.OpenMap(MAP_COLOR, nullptr, nullptr);
    CMapDialog& cPopup = *cHost.m_pDialog;
    int nReports = 0;
    QObject::connect(&cPopup, &CMapDialog::MapEdited,
                     [&](bool bSaveForUndo, bool bForceReload)
                     {
                         ++nReports;
                         cHost.ApplyMapEdit(bSaveForUndo, bForceReload);
                     });
    if (!ProcessUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr) && cPopup.isVisible(); },
                      60000) ||
        cHost.Material()->m_aMaps[MAP_COLOR].m_vecTexSize.x != 2048.0f)
    {
        state.SkipWithError("the 2048 x 2048 map did not load");
        return;
    }
    cPopup.SetUpdateInterval(0);
    auto* pSlider = cPopup.findChild<QSlider*>("m_pBrightness");
    COpenGLPushButton* pButton = cHost.m_vButtons[MAP_COLOR];
    int nValue = 0;
    for (auto _ : state)
    {
        const int nBefore = nReports;
        nValue = (nValue + 37) % 10000;
        pSlider->setValue(nValue);
        if (bWithView)
        {
            if (!ProcessUntil([&]() { return nReports > nBefore; }, 10000))
            {
                state.SkipWithError("no report");
                break;
            }
            continue;
        }
        cPopup.EmitTimer();
        if (nReports == nBefore)
        {
            state.SkipWithError("no report");
            break;
        }
        // Drawn now, as their next paint draws them.
        benchmark::DoNotOptimize(cPopup.GetPreview()->grabFramebuffer().constBits());
        benchmark::DoNotOptimize(pButton->GetPreview()->grabFramebuffer().constBits());
    }
    cPopup.hide();
}

void BM_MapPopupBrightnessReport(benchmark::State& state)
{
    MeasureBrightnessStep(state, false);
}
BENCHMARK(BM_MapPopupBrightnessReport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_MapPopupBrightnessStepWithView(benchmark::State& state)
{
    MeasureBrightnessStep(state, true);
}
BENCHMARK(BM_MapPopupBrightnessStepWithView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

STextureLoad NoiseRequest()
{
    CAssets::SMaterial sMaterial;
    SGenerateMap& sNoise = sMaterial.m_aMaps[MAP_COLOR].m_sGenerate;
    sNoise.m_nType = SGenerateMap::TYPE_NOISE;
    sNoise.m_nNoiseSeed = 4242;
    sNoise.m_fNoiseScale = 3.0f;
    sNoise.m_uiNoiseColorLow = 0xff0a3c14u;
    // The settings as the popup writes them back.
    CMapDialog cPopup;
    cPopup.EditMap(&sMaterial, MAP_COLOR, nullptr, nullptr, QPoint(900, 100));
    CAssets::SMaterial::SMap sMap;
    cPopup.CopyIntoMap(&sMap);
    cPopup.hide();
    STextureLoad sRequest;
    sRequest.m_eTextures = GL_TEXTURES_COLOR_OPACITY;
    sRequest.m_eLayer = MAP_COLOR;
    sRequest.m_nMaxResolution = 1024;
    sRequest.m_sGenerate = sMap.m_sGenerate;
    return sRequest;
}

void BM_MapPopupNoiseMap(benchmark::State& state)
{
    const STextureLoad sRequest = NoiseRequest();
    // The same bytes on one thread and on sixteen.
    auto Made = [&sRequest](int nThreads)
    {
        omp_set_num_threads(nThreads);
        STextureLoad sLoad = sRequest;
        CTextureStreamer::ActualLoad(sLoad);
        return sLoad;
    };
    const int nThreads = omp_get_max_threads();
    const STextureLoad sOne = Made(1);
    if (sOne.m_bFailed || sOne.m_vPixels.empty() || sOne.m_vPixels != Made(16).m_vPixels)
    {
        omp_set_num_threads(nThreads);
        state.SkipWithError("the noise map differs between 1 and 16 threads");
        return;
    }
    omp_set_num_threads(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        STextureLoad sLoad = sRequest;
        CTextureStreamer::ActualLoad(sLoad);
        benchmark::DoNotOptimize(sLoad.m_vPixels.data());
    }
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_MapPopupNoiseMap)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
