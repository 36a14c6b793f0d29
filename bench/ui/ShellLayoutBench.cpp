// The Output dock's console and the window's layout in the program's window: a long run of console lines
// with their refreshes, single refreshes of a full console, and a round trip through the full-screen modes.
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Lines as a long compute prints them: mostly plain, every tenth a warning, every hundredth an error.
std::vector<std::string> ConsoleLines(int nCount)
{
    std::vector<std::string> vLines;
    vLines.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const char* szTag = i % 100 == 0 ? "<error>" : i % 10 == 0 ? "<warning>" : "";
        vLines.push_back(std::string(szTag) + "Generator \"Branches " + std::to_string(i % 37) +
                         "\" computed " + std::to_string(i) + " nodes in 12 ms\n");
    }
    return vLines;
}

// Target: 100,000 lines printed on the GUI thread and shown in at most 1 s in all, the throttled refreshes
// and the catching up after them included.
void BM_Console100000Lines(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    CConsoleView* pConsole = pWindow->textOutput;
    const std::vector<std::string> vLines = ConsoleLines(100000);
    for (auto _ : cState)
    {
        for (const std::string& strLine : vLines)
            pWindow->PrintToConsole(strLine);
        pConsole->ShowEverything();
        cState.PauseTiming();
        pConsole->Reset();
        QApplication::processEvents();
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_Console100000Lines)->Unit(benchmark::kMillisecond);

// The console's own share of the lines above: reading their tags into the text, without the pane.
void BM_ConsoleAppend100000Lines(benchmark::State& cState)
{
    const std::vector<std::string> vLines = ConsoleLines(100000);
    for (auto _ : cState)
    {
        CConsoleView cConsole;
        for (const std::string& strLine : vLines)
            cConsole.Append(strLine);
        benchmark::DoNotOptimize(cConsole.GetWarningCount());
    }
}
BENCHMARK(BM_ConsoleAppend100000Lines)->Unit(benchmark::kMillisecond);

// Target: at most 5 ms for a refresh of a full console (20,000 lines) that adds one line, a hundred, or
// the most that one refresh adds.
void BM_ConsoleRefreshOfAFullConsole(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    CConsoleView* pConsole = pWindow->textOutput;
    for (const std::string& strLine : ConsoleLines(CConsoleView::c_nMaxLines))
        pConsole->Append(strLine);
    pConsole->ShowEverything();
    const std::vector<std::string> vNew = ConsoleLines(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        cState.PauseTiming();
        for (const std::string& strLine : vNew)
            pConsole->Append(strLine);
        cState.ResumeTiming();
        pConsole->UpdateConsole();
    }
}
BENCHMARK(BM_ConsoleRefreshOfAFullConsole)
    ->Arg(1)
    ->Arg(100)
    ->Arg(CConsoleView::c_nLinesPerRefresh)
    ->Unit(benchmark::kMillisecond);

// Target: at most 10 ms for normal, full screen, full screen without docks and normal again, each
// change with its relayout of the docks; the repaint that follows (the generation editor drawn by the
// software renderer here) is not part of it.
void BM_FullScreenRoundTrip(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    for (auto _ : cState)
    {
        for (int i = 0; i < 3; ++i)
        {
            pWindow->StepFullscreen();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        cState.PauseTiming();
        QApplication::processEvents();
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_FullScreenRoundTrip)->Unit(benchmark::kMillisecond);
} // namespace
