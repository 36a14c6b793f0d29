// The shell's own share of the program's window: an idle pass and a draw pass with nothing to do, the menu
// states over ten open documents, and the passes, menus and activation around one document's frame.
#include "ui/shell/MainWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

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
} // namespace
