// The document commands in the program's window: the application's input filter per event, an autosave
// of a document of 100,000 nodes, and opening the sample as File > Open does, up to its first paint.
#include "ui/shell/MainWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "tests/support/model/TestNode.h"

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

// A tree node with 100 branch nodes and 999 leaf nodes below each, of two generators.
void FillWithNodes(CTreeModel& cModel)
{
    cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    CNode* pTemplate = cModel.GetNodeTemplate("Test");
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
    CObjectManager::NewLink(&cModel, cModel.GetStartGenerator(), pBranches);
    CObjectManager::NewLink(&cModel, pBranches, pLeaves);
    const auto Add = [](CGenerator* pGenerator, CNode* pParent)
    {
        auto* pNode = new dvtest::CTestNode();
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    };
    for (int b = 0; b < 100; ++b)
    {
        CNode* pBranch = Add(pBranches, cModel.GetStartNode());
        for (int l = 0; l < 999; ++l)
            Add(pLeaves, pBranch);
    }
}

// Target: at most 2 s for the backup of the active document of 100,000 nodes.
void BM_AutosaveOf100000Nodes(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    pWindow->Preferences().m_bNotifyInConsole = false;
    QTemporaryDir cDir;
    CTreeWindow* pTree = new CTreeWindow;
    pTree->AddObject(&pTree->GetModel());
    FillWithNodes(pTree->GetModel());
    pTree->SetCurrentFilename(cDir.filePath("large.dvm").toStdString());
    pWindow->createTreeWindowWidget(pTree);
    QApplication::processEvents();
    for (auto _ : cState)
        pWindow->SlotAutoSave();
    if (!QFileInfo::exists(cDir.filePath("~large.dvk")))
        cState.SkipWithError("no backup was written");
}
BENCHMARK(BM_AutosaveOf100000Nodes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Target: at most 1 s from the open command's load of the sample to the tab's first painted frame of it.
void BM_OpenTheSampleToItsFirstPaint(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    const QString strSample = QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm");
    for (auto _ : cState)
    {
        if (!pWindow->LoadFile(strSample, false, false))
        {
            cState.SkipWithError("the sample was not read");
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
BENCHMARK(BM_OpenTheSampleToItsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
