// The shell's own share of the program's window: an idle pass and a draw pass with nothing to do, the menu
// states over ten open documents, the passes, menus and activation around one document's frame, and the
// whole frame of a document of about a million triangles, and of the shipped VFX broadleaf, in the window at
// 1280 x 1024.
#include "ui/shell/MainWindow.h"

#include "bench/support/DrawBenchPlant.h"
#include "bench/support/DrawBenchTree.h"
#include "bench/ui/BenchMainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include <GL/gl.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void OpenDocuments(MainWindow& cWindow, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        CTreeWindow* pTree = new CTreeWindow;
        pTree->SetName("New Dravolith");
        pTree->AddObject(&pTree->GetModel());
        cWindow.createTreeWindowWidget(pTree);
    }
    QApplication::processEvents();
}

// Target: at most 20 microseconds for both passes.
void BM_EmptyIdleAndDrawPass(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    for (auto _ : cState)
    {
        pWindow->OnIdle();
        pWindow->OnIdleDraw();
    }
}
BENCHMARK(BM_EmptyIdleAndDrawPass)->Unit(benchmark::kMicrosecond);

// Target: at most 0.2 ms with ten documents open.
void BM_UpdateMenuStatesTenDocuments(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    OpenDocuments(*pWindow, 10);
    for (auto _ : cState)
        pWindow->UpdateMenuStates();
}
BENCHMARK(BM_UpdateMenuStatesTenDocuments)->Unit(benchmark::kMicrosecond);

// What the shell adds to a frame of one document: a redraw request with its draw pass, and a selection
// change with its idle pass (property page, menus, asset panes). The view's own paint, queued by the
// passes, is not part of it. Target: at most 1 ms of the frame.
void BM_ShellShareOfAFrame(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    OpenDocuments(*pWindow, 1);
    for (auto _ : cState)
    {
        pWindow->RedrawActiveDisplaySystem();
        pWindow->OnIdleDraw();
        pWindow->SelectionChanged(false);
        pWindow->OnIdle();
    }
}
BENCHMARK(BM_ShellShareOfAFrame)->Unit(benchmark::kMicrosecond);

// A change of the active tab: the activation's own work (the generation editor's paint that it asks for
// comes with the next paint event, not inside it).
void BM_TabActivation(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    OpenDocuments(*pWindow, 2);
    QMdiArea* pArea = pWindow->mdiArea;
    const QList<QMdiSubWindow*> vTabs = pArea->subWindowList();
    int nTab = 0;
    for (auto _ : cState)
    {
        nTab = 1 - nTab;
        pArea->setActiveSubWindow(vTabs.at(nTab));
    }
}
BENCHMARK(BM_TabActivation)->Unit(benchmark::kMicrosecond);

// The grids stand as a wall of about the plant's size, so that the view, framed on them, draws a million
// triangles over as many pixels as a user's tree covers; flat at the origin (their clip-square size) they
// covered a few pixels of the ground, and the frame measured little more than the view's background, ground
// and overlays.
constexpr float c_fGridHalfWidth = 25.0f;

// A frame of a document in the program's window at 1280 x 1024: the shell's passes for a redraw and a
// selection change, then the view's paint and the window's composition, finished on the drawing thread.
// The document holds about a million triangles (the grids of bench/support/DrawBenchTree.h in the
// document's own model), on which the target is stated, or the shipped VFX broadleaf opened in it
// (bench/support/DrawBenchPlant.h). Counter "shell_ms" is the passes' part of a frame; target at most 1 ms
// of it.
void MainWindowFrame(benchmark::State& cState, bool bPlant)
{
    // Declared first so that they go last: the grids' generators keep the grids' template node.
    std::unique_ptr<dvbench::CDrawBenchTree> pGrids;
    std::unique_ptr<dvbench::CDrawBenchPlant> pPlant;
    auto pWindow = dvbench::ShownMainWindow();
    pWindow->showNormal();
    pWindow->resize(1280, 1024);
    // The document's model takes the kinds' templates when it is made.
    dvbench::CDrawBenchPlant::RegisterKinds();
    CTreeWindow* pTree = new CTreeWindow;
    pTree->SetName("New Dravolith");
    pTree->AddObject(&pTree->GetModel());
    pWindow->createTreeWindowWidget(pTree);
    QApplication::processEvents();
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    if (pView == nullptr || pView->context() == nullptr)
    {
        cState.SkipWithError("the document's view has no OpenGL context");
        return;
    }
    // The model's buffers live in the views' shared context.
    pView->makeCurrent();
    std::int64_t nTriangles = 0;
    if (bPlant)
    {
        pPlant = std::make_unique<dvbench::CDrawBenchPlant>(pTree);
        if (!pPlant->Error().empty())
        {
            cState.SkipWithError(pPlant->Error().c_str());
            return;
        }
        nTriangles = pPlant->Triangles();
    }
    else
    {
        pGrids = std::make_unique<dvbench::CDrawBenchTree>(&pTree->GetModel(), c_fGridHalfWidth);
        nTriangles = pGrids->Triangles();
    }
    pTree->DisplaySystem().m_bExtentsDirty = true;
    pTree->DisplaySystem().ZoomAll(true);
    pView->repaint();
    double fShellSeconds = 0.0;
    for (auto _ : cState)
    {
        const auto tStart = std::chrono::steady_clock::now();
        pWindow->RedrawActiveDisplaySystem();
        pWindow->OnIdleDraw();
        pWindow->SelectionChanged(false);
        pWindow->OnIdle();
        fShellSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        pView->repaint();
        pView->makeCurrent();
        glFinish();
    }
    // The view after the timed frames, as the user sees it (the grab draws it once more).
    if (const char* szGrab = std::getenv("DV_BENCH_GRAB"))
        pView->grabFramebuffer().save(QString::fromLocal8Bit(szGrab));
    cState.counters["shell_ms"] =
        benchmark::Counter(fShellSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    cState.counters["triangles"] = static_cast<double>(nTriangles);
    cState.counters["view_width"] = pView->width();
    cState.counters["view_height"] = pView->height();
}

void BM_MainWindowFrameOfAMillionTriangles(benchmark::State& cState)
{
    MainWindowFrame(cState, false);
}
BENCHMARK(BM_MainWindowFrameOfAMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainWindowFrameOfThePlant(benchmark::State& cState)
{
    MainWindowFrame(cState, true);
}
BENCHMARK(BM_MainWindowFrameOfThePlant)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
