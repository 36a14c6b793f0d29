// The wind wizard's dialog built and shown as the wizard runs it: the form, the seven kinds with their
// pictures, the remembered choices, three leaf-generator rows, until the window is on the screen.
// Target: at most 100 ms.
#include "ui/dialogs/CWindWizardDialog.h"

#include "scene/SWindWizard.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace
{
void BM_WindWizardDialogBuiltAndShown(benchmark::State& cState)
{
    SWindWizardSetup sSetup;
    sSetup.m_bShowIndividualLeaves = false;
    sSetup.m_vLeafRows = {{"Leaves", 0}, {"Apples", 1}, {"Blossom", 2}};
    for (auto _ : cState)
    {
        CWindWizardDialog cDialog;
        cDialog.Setup(sSetup);
        cDialog.show();
        while (cDialog.windowHandle() == nullptr || !cDialog.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        cState.PauseTiming();
        cDialog.close();
        QApplication::processEvents();
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_WindWizardDialogBuiltAndShown)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
