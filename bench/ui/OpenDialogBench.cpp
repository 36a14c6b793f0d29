// The open dialog opened on a folder of 10,000 files: the time from building the dialog to the first
// paint of the file area that shows files, and to the whole report laid out (every file shown). The
// dialog's settings go to a temporary store, never the user's.
#include "ui/dialogs/COpenDialog.h"

#include "ui/dialogs/Ui_COpenDialog.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Counts the paints of the file area that showed at least one file.
class CPaintWatch : public QObject
{
public:
    explicit CPaintWatch(const CDirectoryView& cView) : m_cView(cView) {}
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && !m_cView.GetShownItems().empty())
            ++m_nPaints;
        return false;
    }
    int m_nPaints = 0;

private:
    const CDirectoryView& m_cView;
};

void MakeFiles(const QTemporaryDir& cDir, int nFiles)
{
    for (int n = 0; n < nFiles; ++n)
    {
        QFile cFile(cDir.filePath(QStringLiteral("file%1.dvm").arg(nFiles - n, 5, 10, QLatin1Char('0'))));
        if (cFile.open(QIODevice::WriteOnly))
            cFile.write(QByteArray(n % 97, 'x'));
    }
}

void IsolateSettings(const QTemporaryDir& cSettings)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, cSettings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, cSettings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("OpenDialogBench"));
    QCoreApplication::setApplicationName(QStringLiteral("OpenDialogBench"));
}

constexpr int c_nFiles = 10000;
constexpr int c_nLimitMs = 60000;

// Targets: the first paint that shows files within 200 ms of the dialog's building (argument 0), every
// file shown within 300 ms (argument 1).
void BM_OpenDialogOn10000Files(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cSettings;
    IsolateSettings(cSettings);
    const QTemporaryDir cDir;
    MakeFiles(cDir, c_nFiles);
    const bool bWholeReport = cState.range(0) != 0;
    for (auto _ : cState)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        auto pDialog = std::make_unique<COpenDialog>(
            QStringLiteral("Open"), QStringLiteral("Dravolith Model Files (*.dvm)"), cDir.path());
        const CDirectoryView& cView = *pDialog->Form().m_pDirectoryView;
        CPaintWatch cWatch(cView);
        pDialog->Form().m_pDirectoryView->installEventFilter(&cWatch);
        pDialog->show();
        while (cTimer.elapsed() < c_nLimitMs &&
               (bWholeReport ? cView.GetShownItems().size() < static_cast<std::size_t>(c_nFiles)
                             : cWatch.m_nPaints == 0))
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        cState.SetIterationTime(static_cast<double>(cTimer.nsecsElapsed()) * 1e-9);
        benchmark::DoNotOptimize(cView.GetShownItems().size());
        pDialog->Form().m_pDirectoryView->removeEventFilter(&cWatch);
        pDialog.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenDialogOn10000Files)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
