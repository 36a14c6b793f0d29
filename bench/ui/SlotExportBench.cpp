// File > Export mesh... of the shipped sample to OBJ in the program's window, the export dialog and the
// file dialog answered as soon as they show, against the command line's export of the same document.
// Target: the window's export at most 1.2 times the command line's.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "bench/ui/BenchMainWindow.h"

#include "export/ExporterRegistration.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/ModalDialogDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// The drivers look for their dialog every millisecond: the wait for the first look is part of the figure.
constexpr int c_nPollMs = 1;
// How long the window is left to rest between two exports, outside the timed part.
constexpr int c_nRestMs = 150;

void RegisterKinds()
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    RegisterExporters();
}

std::string SamplePath(const MainWindow& cWindow)
{
    return cWindow.GetExePath() + "/../samples/sample_tree.dvm";
}

// The window's events until nothing is pending, outside the timed part: the occlusion recompute that a
// written export asks of the view is the view's next paint, not the export's. The kept save dialog's
// folder model hears of the files written and removed from its folder a little later, from its own
// thread: the window is given a short while to take those in too, so that each export starts from a
// window at rest, as a person's does (and as each command-line export starts from a document just read).
void Flush()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QElapsedTimer cRest;
    cRest.start();
    while (!cRest.hasExpired(c_nRestMs))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_SlotExportSampleToObj(benchmark::State& cState)
{
    RegisterKinds();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QTemporaryDir cDir;
    const QString strTarget = QDir(cDir.path()).filePath("window.obj");
    auto pWindow = dvbench::ShownMainWindow();
    if (!pWindow->LoadFile(QString::fromStdString(SamplePath(*pWindow)), false, false) ||
        pWindow->GetActiveTreeWindow(false) == nullptr)
    {
        cState.SkipWithError("the sample did not open");
        return;
    }
    Flush();
    qint64 nFirstSize = -1;
    for (auto _ : cState)
    {
        bool bAnswered = false;
        dvtest::ModalDialogDriver<QFileDialog> cFile(
            [&](QFileDialog& cDialog)
            {
                cDialog.selectFile(strTarget);
                QMetaObject::invokeMethod(&cDialog, "accept");
            },
            c_nPollMs);
        dvtest::ModalDialogDriver<CCombinedExportDialog> cExport(
            [&](CCombinedExportDialog& cDialog)
            {
                auto* pType = cDialog.findChild<QComboBox*>("m_pFileType");
                auto* pButtons = cDialog.findChild<QDialogButtonBox*>("m_pButtonBox");
                const int nEntry = pType != nullptr ? pType->findText("(*.obj)", Qt::MatchEndsWith) : -1;
                if (nEntry < 0 || pButtons == nullptr)
                {
                    cDialog.reject();
                    return;
                }
                pType->setCurrentIndex(nEntry);
                bAnswered = true;
                pButtons->button(QDialogButtonBox::Ok)->click();
            },
            c_nPollMs);
        pWindow->actionExport->trigger();
        cState.PauseTiming();
        const qint64 nSize = QFileInfo(strTarget).size();
        nFirstSize = nFirstSize < 0 ? nSize : nFirstSize;
        if (!bAnswered || !cFile.Acted() || nSize <= 0 || nSize != nFirstSize)
        {
            cState.SkipWithError(
                "the export dialog was not answered, or the export wrote nothing or another model");
            break;
        }
        QFile::remove(strTarget);
        Flush();
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_SlotExportSampleToObj)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command line's export discards the model's meshes once written: each iteration opens the document
// anew outside the timed part, as each run of the program does.
void BM_CommandLineExportSampleToObj(benchmark::State& cState)
{
    RegisterKinds();
    QTemporaryDir cDir;
    const std::string strTarget = QDir(cDir.path()).filePath("command_line.obj").toStdString();
    MainWindow cWindow(false, true);
    const QString strSample = QString::fromStdString(SamplePath(cWindow));
    qint64 nFirstSize = -1;
    for (auto _ : cState)
    {
        cState.PauseTiming();
        if (!cWindow.LoadFile(strSample, false, false))
        {
            cState.SkipWithError("the sample did not open");
            break;
        }
        cState.ResumeTiming();
        if (!cWindow.ExportCommandLineTree(strTarget, std::string(), false))
        {
            cState.SkipWithError("the command line's export failed");
            break;
        }
        cState.PauseTiming();
        const qint64 nSize = QFileInfo(QString::fromStdString(strTarget)).size();
        nFirstSize = nFirstSize < 0 ? nSize : nFirstSize;
        QFile::remove(QString::fromStdString(strTarget));
        cState.ResumeTiming();
        if (nSize <= 0 || nSize != nFirstSize)
        {
            cState.SkipWithError("the command line's export wrote nothing or another model");
            break;
        }
    }
}
BENCHMARK(BM_CommandLineExportSampleToObj)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
