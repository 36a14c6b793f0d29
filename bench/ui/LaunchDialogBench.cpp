// The launch dialog in the program's window, opened on a data folder with 200 templates and 200 samples,
// and a help page's address built from a property group.
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/CLaunchDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_CLaunchDialog.h"

#include "bench/ui/BenchMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace
{
// Target: at most 100 ms from making the dialog to its New page shown and painted with 200 Games
// templates, and its Samples page with 200 Games samples after it (items carry one icon; no document is
// read).
void BM_LaunchDialogOpensWith200TemplatesAnd200Samples(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    QTemporaryDir cRoot;
    const QString strSample =
        QString::fromStdString(pWindow->GetExePath()) + QStringLiteral("/../samples/sample_tree.dvm");
    for (const char* pszFolder : {"tree_templates/Games", "samples/Games"})
    {
        const QString strFolder = cRoot.filePath(QString::fromLatin1(pszFolder));
        QDir().mkpath(strFolder);
        for (int i = 0; i < 200; ++i)
            QFile::copy(strSample,
                        strFolder + QStringLiteral("/tree_%1.dvm").arg(i, 3, 10, QLatin1Char('0')));
    }
    for (auto _ : cState)
    {
        CLaunchDialog cDialog(pWindow.get());
        cDialog.SetDataRoot(cRoot.path());
        cDialog.ForceNewGames();
        cDialog.show();
        cDialog.repaint();
        cDialog.Form().m_pSamplesButton->click();
        cDialog.repaint();
        benchmark::DoNotOptimize(cDialog.ShownFiles().size());
        cState.PauseTiming();
        cDialog.hide();
        QApplication::processEvents();
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchDialogOpensWith200TemplatesAnd200Samples)->Unit(benchmark::kMillisecond);

// Target: at most 10 µs for the address of a group's help page (its id and anchor, the host setting read).
void BM_HelpPageAddress(benchmark::State& cState)
{
    // A host for the run; the user's setting is put back afterwards.
    QSettings cSettings;
    const QString strKey = CHelpLinks::SettingsKey(CHelpLinks::ENDPOINT_DOCUMENTATION);
    const QVariant cUsers = cSettings.value(strKey);
    cSettings.setValue(strKey, QStringLiteral("https://docs.test"));
    const QString strGroup = QStringLiteral("Wind settings");
    // The builder as the main window keeps it.
    const CHelpLinks cLinks;
    for (auto _ : cState)
    {
        benchmark::DoNotOptimize(cLinks.PageAddress(CHelpLinks::GroupPageId(nullptr, strGroup)));
    }
    if (cUsers.isValid())
        cSettings.setValue(strKey, cUsers);
    else
        cSettings.remove(strKey);
}
BENCHMARK(BM_HelpPageAddress)->Unit(benchmark::kMicrosecond);
} // namespace
