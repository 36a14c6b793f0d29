// The photo of the shipped sample in the program's window: a 1000 x 600 Render through the window's
// draw with 25 lens passes (the octagonal aperture on the grid of 3), reported in milliseconds a render and
// passes a second on the software rasteriser. No target: the figure is reported.
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "bench/ui/BenchMainWindow.h"

#include "render/draw/CPhotoRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int c_nWidth = 1000;
constexpr int c_nHeight = 600;
constexpr int c_nPasses = 25;

// Progress that shows nothing, so that the console stays out of the figure.
class CQuietProgress : public CPhotoProgress
{
public:
    void Show(const std::string&, int) override {}
    void SetCurrent(int, const std::string&) override {}
};

void BM_PhotoRenderOfTheSample1000x600With25Passes(benchmark::State& cState)
{
    CTreeWindow* pTree = nullptr;
    const std::unique_ptr<MainWindow> pWindow = dvbench::ShownMainWindowWithSample(pTree);
    if (pTree == nullptr)
    {
        cState.SkipWithError("the sample did not open");
        return;
    }
    // The preview's grid is (int)(A √1000 × 8) = 3 for A = 0.014 (a blur of 0.14); the octagon takes 25
    // of its points. From a camera the render keeps the asked height.
    SPhotoSettings s;
    s.m_nApertureShape = 1;
    s.m_fFocusMaxBlur = 0.14f;
    const int nGrid =
        CPhotoRenderer::ApertureGrid(CPhotoRenderer::Aperture(s.m_fFocusMaxBlur), c_nWidth, c_nHeight, true);
    const std::size_t uiPasses = CPhotoRenderer::LensSamples(8, nGrid, c_nWidth, c_nHeight).size();
    if (uiPasses != c_nPasses)
    {
        cState.SkipWithError(("the settings give " + std::to_string(uiPasses) +
                              " lens passes on the grid of " + std::to_string(nGrid) + ", not 25")
                                 .c_str());
        return;
    }
    CTreeWindowPhotoDraw cDraw(*pTree);
    CQuietProgress cProgress;
    CPhotoRenderer cRenderer;
    // The first render after the images are made draws the depth only.
    if (cRenderer.Render(c_nWidth, c_nHeight, true, true, s, cDraw, cProgress) != EPhotoRender::DepthOnly)
    {
        cState.SkipWithError("the depth pass failed");
        return;
    }
    for (auto _ : cState)
    {
        if (cRenderer.Render(c_nWidth, c_nHeight, true, true, s, cDraw, cProgress) != EPhotoRender::Colour)
            cState.SkipWithError("the photo was not rendered");
    }
    cState.counters["passes_per_second"] =
        benchmark::Counter(static_cast<double>(c_nPasses) * static_cast<double>(cState.iterations()),
                           benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_PhotoRenderOfTheSample1000x600With25Passes)->Unit(benchmark::kMillisecond)->UseRealTime();
