// The scene scale in the program's window: the model's and the window's GlobalScale of a document of
// 100,000 nodes with 50 forces and 50 collision objects, with the undo record the command leaves; and the
// preferences dialog filled from and copied back to the preferences.
#include "ui/shell/CAppPreferencesDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "bench/ui/BenchMainWindow.h"
#include "bench/ui/LargeDocument.h"

#include "framework/CAppPreferences.h"
#include "model/document/CObjectManager.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace
{
// Target: at most 200 ms for one scaling of the scene, the model's and the window's, to the end of its
// undo record. The factor alternates between 2 and 0.5; the undo buffer is emptied outside the timing.
void BM_GlobalScaleOf100000NodesAnd100SceneObjects(benchmark::State& cState)
{
    auto pWindow = dvbench::ShownMainWindow();
    pWindow->Preferences().m_bNotifyInConsole = false;
    CTreeWindow* pTree = new CTreeWindow;
    pTree->AddObject(&pTree->GetModel());
    CTreeModel& cModel = pTree->GetModel();
    dvbench::FillWithNodes(cModel);
    for (int i = 0; i < 50; ++i)
    {
        CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_MAGNET);
        CObjectManager::NewCollisionObject(&cModel);
    }
    pWindow->createTreeWindowWidget(pTree);
    QApplication::processEvents();
    if (pWindow->GetActiveTreeWindow(false) != pTree)
    {
        cState.SkipWithError("the document is not the active one");
        return;
    }
    float fFactor = 2.0f;
    for (auto _ : cState)
    {
        cModel.GlobalScale(fFactor, "Arbitrary scene scale");
        pTree->GlobalScale(fFactor, "Arbitrary scene scale");
        pTree->EndUndoBufferRecord();
        fFactor = 1.0f / fFactor;
        cState.PauseTiming();
        pTree->ClearUndoRedo(true, true);
        cState.ResumeTiming();
    }
    cState.counters["scene objects"] =
        static_cast<double>(cModel.GetForceObjects().size() + cModel.GetCollisionObjects().size());
}
BENCHMARK(BM_GlobalScaleOf100000NodesAnd100SceneObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// Target: at most 20 ms to fill the preferences dialog's four pages and copy them back. The values
// alternate between the defaults and a set that changes a control on every page, so that each fill
// moves the controls.
void BM_PreferencesDialogFillAndCopyBack(benchmark::State& cState)
{
    CAppPreferencesDialog cDialog(nullptr);
    CAppPreferences acPreferences[2];
    CAppPreferences& cChanged = acPreferences[1];
    cChanged.m_fDisplayScaling = 0.25f;
    cChanged.m_fSizeIndicator = CAppPreferences::HeightEtoF(CAppPreferences::INCH);
    cChanged.m_eControlScheme = 2;
    cChanged.m_fAutosaveInterval = 12.5f;
    cChanged.m_bUseBackgroundComputing = false;
    cChanged.m_iGroupClick = 1;
    cChanged.m_nSamples = 3;
    cChanged.m_nMaxTextureResolution = 8192;
    CAppPreferences cBack;
    unsigned int uiNext = 0;
    for (auto _ : cState)
    {
        cDialog.Fill(acPreferences[uiNext++ & 1u]);
        cDialog.CopyTo(cBack);
        benchmark::DoNotOptimize(cBack);
    }
}
BENCHMARK(BM_PreferencesDialogFillAndCopyBack)->Unit(benchmark::kMicrosecond);
} // namespace
