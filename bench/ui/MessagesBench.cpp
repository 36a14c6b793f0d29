// The message list's refresh, which runs after every compute and every change of selection whether the
// list is shown or not: 1,000 selected generators with 10 messages each. And the add-template popup's
// first show: 200 templates read from their folder (half with pictures and descriptions), laid out and
// shown.
#include "ui/dialogs/CAddTemplateDialog.h"
#include "ui/dialogs/CErrorDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "bench/support/OffscreenApplication.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Two benchmarks time user interface work on data built before their timed loops. The first fills
// a window's model with selected generators and their messages, then calls Update on one dialog
// that it never shows. The second writes a folder of template files; each pass then reads them
// into the static m_aGroups, shows a new popup and empties the groups again. Both set up the
// offscreen application first, since Qt needs one before widgets and pixmaps.
void BM_ErrorDialogUpdate1000GeneratorsWith10Messages(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    auto pWindow = std::make_unique<CTreeWindow>();
    {
        dvtest::CTestTreeBuilder cTree(pWindow->GetModel());
        CNode* pTemplate = cTree.KeepTemplate(std::make_unique<dvtest::CTestNode>());
        for (int i = 0; i < 1000; ++i)
        {
            CGenerator* pGenerator = cTree.AddGenerator(
                pTemplate, dvtest::SGeneratorOptions().Named("G" + std::to_string(i)).Level(1));
            // Each generator gets ten different numbers in a row, shifted by its index: i = 0
            // reports 1 to 10, i = 19 reports 20 to 29, and i = 20 starts at 1 again.
            for (int nMessage = 1; nMessage <= 10; ++nMessage)
                pGenerator->GetReporter()->ReportNew(static_cast<EMessage>(nMessage + i % 20), pGenerator);
            pGenerator->GetReporter()->ConsolidateMessages();
            pGenerator->Select(true);
        }
        CErrorDialog cDialog(pWindow.get(), nullptr);
        for (auto _ : state)
        {
            cDialog.Update();
            benchmark::DoNotOptimize(cDialog.GetMessages().size());
        }
        state.counters["messages"] = static_cast<double>(cDialog.GetMessages().size());
        // The window goes first; the dialog and then the tree builder follow at the end of the
        // block.
        pWindow.reset();
    }
}
BENCHMARK(BM_ErrorDialogUpdate1000GeneratorsWith10Messages)->Unit(benchmark::kMillisecond);

void BM_AddTemplatePopupFirstShow200Templates(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    QTemporaryDir cDir;
    QImage cPicture(64, 64, QImage::Format_ARGB32);
    cPicture.fill(Qt::darkGreen);
    for (int i = 0; i < 200; ++i)
    {
        // The first 120 templates lie in the root, the other 80 in Group_0 to Group_3, 20 each:
        // number 121 goes to Group_1.
        const QString strFolder =
            cDir.path() + (i < 120 ? QString() : QStringLiteral("/Group_%1").arg(i % 4));
        QDir().mkpath(strFolder);
        const QString strBase = strFolder + QStringLiteral("/Template_%1").arg(i);
        QFile cTemplate(strBase + ".dvt");
        // Opening for writing is enough to create the file, which stays empty.
        cTemplate.open(QIODevice::WriteOnly);
        if (i % 2 == 0)
        {
            cPicture.save(strBase + ".png");
            QFile cText(strBase + ".txt");
            cText.open(QIODevice::WriteOnly);
            cText.write("A template for the benchmark, with a line of description.");
        }
    }
    const QIcon cDefault(QPixmap::fromImage(cPicture));
    for (auto _ : state)
    {
        CAddTemplateDialog::m_aGroups = CAddTemplateDialog::ReadTemplates(cDir.path(), cDefault);
        // Constructed anew in each pass, so that every Show is a first one.
        CAddTemplateDialog cPopup(nullptr);
        cPopup.Show(QPoint(20, 20));
        QApplication::processEvents();
        cPopup.hide();
        CAddTemplateDialog::m_aGroups.clear();
    }
}
BENCHMARK(BM_AddTemplatePopupFirstShow200Templates)->Unit(benchmark::kMillisecond);
} // namespace
