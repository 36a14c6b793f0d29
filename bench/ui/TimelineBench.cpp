// The timeline dock's playback step in the program's window on the sample: one Advance with growth on,
// its slider, frame box and the model's frame store, the compute the frame asks for left to the idle
// passes that the benchmark does not run.
#include "ui/shell/MainWindow.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/timeline/Ui_Timeline.h"
#include "ui/treewindow/CTreeWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace
{
// Target: at most 1 ms for one playback step of every frame, looping over the sample's 300 frames.
void BM_TimelineAdvanceOnTheSample(benchmark::State& cState)
{
    CTreeWindow* pTree = nullptr;
    auto pWindow = dvbench::ShownMainWindowWithSample(pTree);
    CTimelineDockWidget* pDock = pWindow->GetTimelineDock();
    if (pTree == nullptr || pDock == nullptr)
    {
        cState.SkipWithError("the sample did not open");
        return;
    }
    CTreeModel& cModel = pTree->GetModel();
    STimelineData sData = cModel.GetTimelineData();
    sData.m_bGrowth = true;
    cModel.SetTimelineData(sData);
    pDock->show();
    pDock->UpdateControls();
    pDock->Form()->m_pwLoop->setChecked(true);
    pDock->Form()->m_pwPlay->click();
    QApplication::processEvents();
    for (auto _ : cState)
        benchmark::DoNotOptimize(pDock->Advance());
    if (cModel.GetTimelineData().m_uiCurrentFrame != pDock->GetFrame())
        cState.SkipWithError("the model missed the frame");
    cState.counters["frame"] = pDock->GetFrame();
}
BENCHMARK(BM_TimelineAdvanceOnTheSample)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
