// The tree window's screenshot of the shipped sample in the program's window: one screenshot at 1920 x
// 1080 into a framebuffer against one paint of the window at that size, timed in turns; 100 steps of the
// camera sequence under "Sequence render" without drawing; and one window setting changed and taken
// through the window's Calculate.
// Targets: the screenshot at most twice the paint, the 100 steps at most 5 ms, a setting at most 20 us.
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
constexpr int c_nWidth = 1920;
constexpr int c_nHeight = 1080;

// The window with the sample, kept for the whole program (its GL names outlive no context).
struct SSample
{
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};

CTreeWindow* Sample(benchmark::State& cState)
{
    static SSample& s_sSample = *new SSample;
    if (s_sSample.m_pWindow == nullptr)
    {
        s_sSample.m_pWindow = dvbench::ShownMainWindowWithSample(s_sSample.m_pTree);
    }
    if (s_sSample.m_pTree == nullptr)
        cState.SkipWithError("the sample did not open");
    return s_sSample.m_pTree;
}

void BM_ScreenshotAgainstPaint1920(benchmark::State& cState)
{
    CTreeWindow* pTree = Sample(cState);
    if (pTree == nullptr || OrlSysApp::m_pOrlSysApp == nullptr ||
        !OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent())
        return;
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!cTarget.isValid() || !cTarget.bind())
    {
        cState.SkipWithError("no framebuffer of 1920 x 1080");
        return;
    }
    CTreeWindow& cTree = *pTree;
    const unsigned int uiWidth = cTree.GetWidth(), uiHeight = cTree.GetHeight();
    // The screenshot draws what the window's paint draws: the ground and its shadows as the window has
    // them, the window's background and render mode.
    const bool bShadows = (cTree.GetModel().GetDrawFlags() & 0x800u) != 0;
    const auto Shot = [&]()
    {
        cTree.RenderScreenshot(true, c_nWidth, c_nHeight, true, bShadows, std::string(), false, OrlVec4(),
                               &cTarget);
        glFinish();
    };
    const auto Paint = [&]()
    {
        cTree.WindowResized(c_nWidth, c_nHeight);
        cTree.Draw();
        glFinish();
        cTree.WindowResized(uiWidth, uiHeight);
    };
    Shot();
    Paint();
    using SClock = std::chrono::steady_clock;
    double dShot = 0.0, dPaint = 0.0;
    for (auto _ : cState)
    {
        const SClock::time_point tStart = SClock::now();
        Shot();
        const SClock::time_point tShot = SClock::now();
        Paint();
        const SClock::time_point tPaint = SClock::now();
        dShot += std::chrono::duration<double>(tShot - tStart).count();
        dPaint += std::chrono::duration<double>(tPaint - tShot).count();
        cState.SetIterationTime(std::chrono::duration<double>(tPaint - tStart).count());
    }
    const double dFrames = static_cast<double>(cState.iterations());
    cState.counters["screenshot_ms"] = dFrames > 0.0 ? 1000.0 * dShot / dFrames : 0.0;
    cState.counters["paint_ms"] = dFrames > 0.0 ? 1000.0 * dPaint / dFrames : 0.0;
    cState.counters["ratio"] = dPaint > 0.0 ? dShot / dPaint : 0.0;
    cTarget.release();
}
BENCHMARK(BM_ScreenshotAgainstPaint1920)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HundredSequenceSteps(benchmark::State& cState)
{
    CTreeWindow* pTree = Sample(cState);
    if (pTree == nullptr)
        return;
    CTreeWindow& cTree = *pTree;
    cTree.GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(2);
    cTree.GetSetting(CTreeWindow::PROP_CAPTURE_LEFT_X)->SetAsDouble(0.01);
    cTree.GetSetting(CTreeWindow::PROP_CAPTURE_LIGHT_AZIMUTH)->SetAsDouble(0.01);
    cTree.StartSequence();
    for (auto _ : cState)
    {
        for (int i = 0; i < 100; ++i)
            cTree.StepSequence(1.0f);
    }
    cTree.StopSequence();
    cTree.GetSetting(CTreeWindow::PROP_CAPTURE_STYLE)->SetAsInt(0);
}
BENCHMARK(BM_HundredSequenceSteps)->Unit(benchmark::kMillisecond);

void BM_SettingThroughCalculate(benchmark::State& cState)
{
    CTreeWindow* pTree = Sample(cState);
    if (pTree == nullptr)
        return;
    CTreeWindow& cTree = *pTree;
    OrlProperty* pGrid = cTree.GetSetting(CTreeWindow::PROP_SHOW_GRID);
    bool bGrid = pGrid->GetAsInt() != 0;
    for (auto _ : cState)
    {
        bGrid = !bGrid;
        pGrid->SetAsBool(bGrid);
        cTree.Calculate();
    }
}
BENCHMARK(BM_SettingThroughCalculate)->Unit(benchmark::kMicrosecond);
} // namespace
