// The render-mode image dialog and renderer over the shipped sample in the program's window: the
// dialog's first show with the "Material" preset (a new dialog each time, answered as soon as it shows),
// one coupled size edit under the aspect lock, the document thumbnail, and a 100-frame 1024 x 1024
// sequence of the sample written as PNG files, reported in frames per second.
// Targets: the show at most 150 ms, an edit at most 5 ms, the thumbnail at most 300 ms on llvmpipe; the
// sequence has none.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "bench/ui/BenchMainWindow.h"

#include "render/draw/CRenderModeImageRenderer.h"

#include "tests/support/ModalDialogDriver.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int c_nPollMs = 1;

// The window with the sample open and drawn, and the renderer's draw through its tree window.
struct SSample
{
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    std::unique_ptr<CTreeWindowImageDraw> m_pDraw;
};

// The sample's window; without a draw (the reason given to the state) when the sample did not open.
SSample OpenSample(benchmark::State& cState)
{
    SSample sSample;
    sSample.m_pWindow = dvbench::ShownMainWindowWithSample(sSample.m_pTree);
    if (sSample.m_pTree == nullptr)
    {
        cState.SkipWithError("the sample did not open");
        return sSample;
    }
    sSample.m_pDraw = std::make_unique<CTreeWindowImageDraw>(*sSample.m_pTree);
    return sSample;
}

void BM_MaterialDialogFirstShow(benchmark::State& cState)
{
    const SSample sSample = OpenSample(cState);
    if (sSample.m_pDraw == nullptr)
        return;
    CTreeWindowImageDraw& cDraw = *sSample.m_pDraw;
    for (auto _ : cState)
    {
        CRenderModeImageDialog cDialog(sSample.m_pWindow.get());
        dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
            [](CRenderModeImageDialog& cShown) { cShown.reject(); }, c_nPollMs);
        cDialog.Show(&cDraw, CRenderModeImageDialog::PRESET_MATERIAL);
        if (!cDriver.Acted())
            cState.SkipWithError("the dialog did not show");
    }
}
BENCHMARK(BM_MaterialDialogFirstShow)->Unit(benchmark::kMillisecond);

void BM_AspectLockedWidthEdit(benchmark::State& cState)
{
    const SSample sSample = OpenSample(cState);
    if (sSample.m_pDraw == nullptr)
        return;
    CTreeWindowImageDraw& cDraw = *sSample.m_pDraw;
    CRenderModeImageDialog cDialog(sSample.m_pWindow.get());
    double fHeight = 0.0;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cShown)
        {
            auto* pWidth = cShown.findChild<QDoubleSpinBox*>("m_pWidth");
            auto* pHeight = cShown.findChild<QDoubleSpinBox*>("m_pHeight");
            int nWidth = 100;
            for (auto _ : cState)
            {
                nWidth = nWidth == 100 ? 200 : 100;
                pWidth->setValue(nWidth);
                fHeight = pHeight->value();
            }
            cShown.reject();
        },
        c_nPollMs);
    cDialog.Show(&cDraw, CRenderModeImageDialog::PRESET_TREE_IMAGE);
    benchmark::DoNotOptimize(fHeight);
}
BENCHMARK(BM_AspectLockedWidthEdit)->Unit(benchmark::kMicrosecond);

void BM_RenderThumbnailOfTheSample(benchmark::State& cState)
{
    const SSample sSample = OpenSample(cState);
    if (sSample.m_pDraw == nullptr)
        return;
    CTreeWindowImageDraw& cDraw = *sSample.m_pDraw;
    for (auto _ : cState)
    {
        const QByteArray aJpeg = CRenderModeImageDialog::RenderThumbnail(cDraw);
        if (aJpeg.isEmpty())
            cState.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(aJpeg.data());
    }
}
BENCHMARK(BM_RenderThumbnailOfTheSample)->Unit(benchmark::kMillisecond);

void BM_SampleSequenceOf100Frames1024(benchmark::State& cState)
{
    const SSample sSample = OpenSample(cState);
    if (sSample.m_pDraw == nullptr)
        return;
    CTreeWindowImageDraw& cDraw = *sSample.m_pDraw;
    SRenderModeImageSettings s;
    s.m_nWidth = 1024;
    s.m_nHeight = 1024;
    s.m_bSequence = true;
    s.m_nFrames = 100;
    s.m_vImages.push_back(SRenderModeImageEntry{"_____Standard.fx", "", OrlVec4(0.0f, 0.0f, 0.0f, 1.0f),
                                                OrlVec4(0.0f, 0.0f, 0.0f, 1.0f), ""});
    CRenderModeImageProgress cProgress;
    for (auto _ : cState)
    {
        QTemporaryDir cDir;
        const std::string strFile = QDir(cDir.path()).filePath("frame.png").toStdString();
        if (!CRenderModeImageRenderer::Render(s, strFile, nullptr, false, cDraw, cProgress))
            cState.SkipWithError("the sequence was not written");
    }
    cState.counters["frames_per_second"] =
        benchmark::Counter(100.0 * static_cast<double>(cState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SampleSequenceOf100Frames1024)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
} // namespace
