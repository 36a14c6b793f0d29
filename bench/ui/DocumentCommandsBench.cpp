// The document commands in the program's window: the application's input filter per event, an autosave
// of a document of 100,000 nodes, and opening the sample and a document of 100,000 nodes as File > Open
// does, up to the first paint.
#include "ui/shell/MainWindow.h"

#include "bench/ui/BenchMainWindow.h"
#include "bench/ui/LargeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "tests/support/model/TestNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Target: at most 1 microsecond per event: mouse moves with a button held, and key presses and releases.
void BM_EventFilterPerEvent(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    QWidget* pTarget = pWindow->mdiArea->viewport();
    QMouseEvent cMove(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QKeyEvent cPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent cRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QEvent* const apEvents[] = {&cMove, &cPress, &cMove, &cRelease};
    // One event per iteration.
    unsigned int uiNext = 0;
    for (auto _ : cState)
        benchmark::DoNotOptimize(pWindow->eventFilter(pTarget, apEvents[uiNext++ & 3u]));
}
BENCHMARK(BM_EventFilterPerEvent)->Unit(benchmark::kNanosecond);

// Target: at most 2 s for the backup of the active document of 100,000 nodes.
void BM_AutosaveOf100000Nodes(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    pWindow->Preferences().m_bNotifyInConsole = false;
    QTemporaryDir cDir;
    CTreeWindow* pTree = new CTreeWindow;
    pTree->AddObject(&pTree->GetModel());
    dvbench::FillWithNodes(pTree->GetModel());
    pTree->SetCurrentFilename(cDir.filePath("large.dvm").toStdString());
    pWindow->createTreeWindowWidget(pTree);
    QApplication::processEvents();
    for (auto _ : cState)
        pWindow->SlotAutoSave();
    if (!QFileInfo::exists(cDir.filePath("~large.dvk")))
        cState.SkipWithError("no backup was written");
}
BENCHMARK(BM_AutosaveOf100000Nodes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration opens the document in a new tab and waits for the tab's first painted frame of the
// computed model; the tab is closed outside the timing.
void OpenToFirstPaint(benchmark::State& cState, MainWindow& cWindow, const QString& strDocument)
{
    MainWindow* pWindow = &cWindow;
    for (auto _ : cState)
    {
        if (!pWindow->LoadFile(strDocument, false, false))
        {
            cState.SkipWithError("the document was not read");
            break;
        }
        CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
        CDisplaySystemWidget* pView = pTree != nullptr ? pTree->GetViewWidget() : nullptr;
        QElapsedTimer cTimer;
        cTimer.start();
        while (pView != nullptr && (pView->GetWarmUpPaints() != 0 || !pTree->GetModel().HasComputedOnce()) &&
               cTimer.elapsed() < 20000)
        {
            pView->repaint();
            QApplication::processEvents();
        }
        cState.PauseTiming();
        delete pWindow->mdiArea->currentSubWindow();
        QApplication::processEvents();
        cState.ResumeTiming();
    }
}

// The generation modes and node kinds as the program's start registers them, and the test nodes' kind
// of the large documents.
void RegisterKinds()
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    CObjectManager::RegisterNodeKind(dvtest::CTestNode::ClassId(), dvtest::CTestNode::TypeName(),
                                     []() -> std::unique_ptr<CNode>
                                     { return std::make_unique<dvtest::CTestNode>(); });
}

// Target: at most 1 s from the open command's load of the sample to the tab's first painted frame of it.
void BM_OpenTheSampleToItsFirstPaint(benchmark::State& cState)
{
    RegisterKinds();
    auto pWindow = dvbench::ShownMainWindow();
    OpenToFirstPaint(cState, *pWindow,
                     QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm"));
}
BENCHMARK(BM_OpenTheSampleToItsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Target: at most 2 s from the open command's load of a document of 100,000 nodes (the autosave's) to
// the tab's first painted frame.
void BM_OpenA100000NodeDocumentToItsFirstPaint(benchmark::State& cState)
{
    RegisterKinds();
    auto pWindow = dvbench::ShownMainWindow();
    QTemporaryDir cDir;
    const QString strDocument = cDir.filePath("large.dvm");
    {
        CTreeDocument cDocument;
        dvbench::FillWithNodes(cDocument.GetModel());
        if (!cDocument.SaveFile(strDocument.toStdString(), false, false))
        {
            cState.SkipWithError("the document was not written");
            return;
        }
    }
    OpenToFirstPaint(cState, *pWindow, strDocument);
    cState.counters["nodes"] = 100000;
}
BENCHMARK(BM_OpenA100000NodeDocumentToItsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
