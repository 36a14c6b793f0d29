// The frond sample's orbit in the program's window: each step a left-drag motion of the pointer over the
// view, queued as the window system queues it, and the frame it asks for, with a click (the button let go
// and pressed again where it is) queued from another thread 2 ms after the frame's paint began, as a
// person's click arrives while the window draws. Counters: "worst_frame_ms", the longest step from its motion to the frame
// on screen, and "input_delay_ms", the longest time from a queued click to the view's handling of it
// (target under 100 ms at every thread count).
// The argument is the number of llvmpipe rasteriser threads: Mesa reads LP_NUM_THREADS once per process,
// so a run whose own number differs measures in a child run of the program with that number set, and
// reports the child's counters.
#include "ui/shell/MainWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point tFrom, Clock::time_point tTo)
{
    return std::chrono::duration<double, std::milli>(tTo - tFrom).count();
}

// Notes when the view begins to paint and when it takes a left-button release.
class CReleaseWatch : public QObject
{
public:
    std::atomic<bool> m_bPainting{false};
    std::atomic<bool> m_bTaken{false};
    Clock::time_point m_tTaken;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_bPainting = true;
        if (pEvent->type() == QEvent::MouseButtonRelease && !m_bTaken)
        {
            m_tTaken = Clock::now();
            m_bTaken = true;
        }
        return QObject::eventFilter(pObject, pEvent);
    }
};

void PostMouse(QWidget* pView, QEvent::Type eType, const QPoint& cAt, Qt::MouseButton eButton,
               Qt::MouseButtons eButtons)
{
    QCoreApplication::postEvent(
        pView, new QMouseEvent(eType, cAt, pView->mapToGlobal(cAt), eButton, eButtons, Qt::NoModifier));
}

// The orbit measured in this process.
void MeasureHere(benchmark::State& cState)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    auto pWindow = dvbench::ShownMainWindow();
    pWindow->showNormal();
    pWindow->resize(1280, 1024);
    const QString strSample = QString::fromStdString(pWindow->GetExePath() + "/../samples/frond_tree.dvm");
    if (!pWindow->LoadFile(strSample, false, false))
    {
        cState.SkipWithError("the frond sample was not read");
        return;
    }
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    CDisplaySystemWidget* pView = pTree != nullptr ? pTree->GetViewWidget() : nullptr;
    if (pView == nullptr)
    {
        cState.SkipWithError("the document has no view");
        return;
    }
    QElapsedTimer cTimer;
    cTimer.start();
    while ((pView->GetWarmUpPaints() != 0 || !pTree->GetModel().HasComputedOnce()) &&
           cTimer.elapsed() < 60000)
    {
        pView->update();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    int nFrames = 0;
    Clock::time_point tFrame;
    QObject::connect(pView, &QOpenGLWidget::frameSwapped,
                     [&]()
                     {
                         ++nFrames;
                         tFrame = Clock::now();
                     });
    CReleaseWatch cWatch;
    pView->installEventFilter(&cWatch);
    const QPoint cCentre = pView->rect().center();
    PostMouse(pView, QEvent::MouseButtonPress, cCentre, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();

    int nStep = 0;
    double fWorstFrame = 0.0;
    double fWorstDelay = 0.0;
    bool bLost = false;
    for (auto _ : cState)
    {
        ++nStep;
        // Back and forth across the view, 10 pixels a step.
        const int nX = 10 * ((nStep / 20) % 2 == 0 ? nStep % 20 : 20 - nStep % 20) - 100;
        const QPoint cAt = cCentre + QPoint(nX, 0);
        const int nFramesBefore = nFrames;
        cWatch.m_bTaken = false;
        cWatch.m_bPainting = false;
        const Clock::time_point tStart = Clock::now();
        PostMouse(pView, QEvent::MouseMove, cAt, Qt::NoButton, Qt::LeftButton);
        Clock::time_point tClick;
        std::thread cClicker(
            [&]()
            {
                // The click comes while the step's frame is being drawn (or 200 ms in, when none began).
                while (!cWatch.m_bPainting && Milliseconds(tStart, Clock::now()) < 200.0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                tClick = Clock::now();
                PostMouse(pView, QEvent::MouseButtonRelease, cAt, Qt::LeftButton, Qt::NoButton);
                PostMouse(pView, QEvent::MouseButtonPress, cAt, Qt::LeftButton, Qt::LeftButton);
            });
        while ((nFrames == nFramesBefore || !cWatch.m_bTaken) &&
               Milliseconds(tStart, Clock::now()) < 120000.0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        cClicker.join();
        if (nFrames == nFramesBefore || !cWatch.m_bTaken)
        {
            bLost = true;
            break;
        }
        fWorstFrame = std::max(fWorstFrame, Milliseconds(tStart, tFrame));
        fWorstDelay = std::max(fWorstDelay, Milliseconds(tClick, cWatch.m_tTaken));
    }
    PostMouse(pView, QEvent::MouseButtonRelease, cCentre, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    pView->removeEventFilter(&cWatch);
    if (bLost)
        cState.SkipWithError("a step's frame or click did not come within two minutes");
    cState.counters["worst_frame_ms"] = fWorstFrame;
    cState.counters["input_delay_ms"] = fWorstDelay;
    cState.counters["view_width"] = pView->width();
    cState.counters["view_height"] = pView->height();
}

// The orbit measured by a child run of this program with LP_NUM_THREADS set to nThreads; its counters
// become this run's.
void MeasureInChild(benchmark::State& cState, int nThreads)
{
    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("LP_NUM_THREADS", QString::number(nThreads));
    // The program's console lines go to standard output too: the child writes its report to a file.
    QTemporaryDir cDir;
    const QString strReport = cDir.filePath("report.json");
    QProcess cChild;
    cChild.setProcessEnvironment(cEnvironment);
    cChild.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cChild.setStandardOutputFile(QProcess::nullDevice());
    cChild.start(QCoreApplication::applicationFilePath(),
                 {QString("--benchmark_filter=^BM_FrondOrbitStep/threads:%1/").arg(nThreads),
                  "--benchmark_out=" + strReport, "--benchmark_out_format=json"});
    const bool bDone = cChild.waitForFinished(30 * 60 * 1000);
    for (auto _ : cState)
    {
        // The child's time is the run's; one iteration stands for it.
    }
    if (!bDone || cChild.exitCode() != 0)
    {
        cState.SkipWithError("the child run with its thread count failed");
        return;
    }
    QFile cReport(strReport);
    const QJsonArray vRuns = cReport.open(QIODevice::ReadOnly)
                                 ? QJsonDocument::fromJson(cReport.readAll()).object()["benchmarks"].toArray()
                                 : QJsonArray();
    if (vRuns.isEmpty())
    {
        cState.SkipWithError("the child run reported nothing");
        return;
    }
    const QJsonObject cRun = vRuns.first().toObject();
    if (cRun.contains("error_message"))
    {
        cState.SkipWithError(cRun["error_message"].toString().toStdString().c_str());
        return;
    }
    for (const char* pszCounter : {"worst_frame_ms", "input_delay_ms", "view_width", "view_height"})
        cState.counters[pszCounter] = cRun[pszCounter].toDouble();
    cState.counters["step_ms"] = cRun["real_time"].toDouble();
}

void BM_FrondOrbitStep(benchmark::State& cState)
{
    const int nThreads = static_cast<int>(cState.range(0));
    const char* pszThreads = std::getenv("LP_NUM_THREADS");
    if (pszThreads != nullptr && std::atoi(pszThreads) == nThreads)
        MeasureHere(cState);
    else
        MeasureInChild(cState, nThreads);
    cState.counters["llvmpipe_threads"] = nThreads;
}
BENCHMARK(BM_FrondOrbitStep)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
