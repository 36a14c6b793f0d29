// The material pane without a display: its refresh and its binding over a library of 200 materials, the
// placing of its twelve map boxes, and one step of a drag on a map's value box (the undo entry was made at
// the drag's start; the step writes the value, tells the views and loads no texture).
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include "bench/support/OffscreenApplication.h"

#include <QGroupBox>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Application services that count the undo entries and redraw requests the pane makes.
class CPaneBenchApp : public OrlSysApp
{
public:
    CPaneBenchApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CPaneBenchApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CPaneBenchApp(const CPaneBenchApp&) = delete;
    CPaneBenchApp& operator=(const CPaneBenchApp&) = delete;
    void AddToUndoBuffer(OrlSandboxIcon* /*object*/, const std::string& /*label*/, bool /*created*/) override
    {
        ++m_nUndoEntries;
    }
    void RedrawActiveDisplaySystem() override { ++m_nRedraws; }
    int m_nUndoEntries = 0;
    int m_nRedraws = 0;

private:
    OrlSysApp* m_pPrevious;
};

struct SPaneBench
{
    explicit SPaneBench(int nMaterials)
    {
        dvbench::EnsureOffscreenApplication();
        CAssets* pAssets = m_cModel.GetAssets();
        for (int i = 0; i < nMaterials; ++i)
            pAssets->MakeNewMaterial("Material " + std::to_string(i), -1);
        pAssets->ComputeMapping();
        m_pPane = std::make_unique<CAssetMaterialPane>();
        m_pPane->GetForm()->m_pMapsScroll->viewport()->resize(430, 560);
        m_pPane->SelectionChanged(&m_cModel);
    }

    CPaneBenchApp m_cApp;
    CTreeModel m_cModel;
    std::unique_ptr<CAssetMaterialPane> m_pPane;
};

void BM_MaterialPaneUpdateControls200Materials(benchmark::State& state)
{
    SPaneBench sBench(200);
    for (auto _ : state)
        sBench.m_pPane->UpdateControls();
    state.counters["listed"] = sBench.m_pPane->GetForm()->m_pwNameCombo->count();
}
BENCHMARK(BM_MaterialPaneUpdateControls200Materials)->Unit(benchmark::kMillisecond);

void BM_MaterialPaneSelectionChanged200Materials(benchmark::State& state)
{
    SPaneBench sBench(200);
    for (auto _ : state)
        sBench.m_pPane->SelectionChanged(&sBench.m_cModel);
}
BENCHMARK(BM_MaterialPaneSelectionChanged200Materials)->Unit(benchmark::kMillisecond);

void BM_MaterialPaneArrangeMaps(benchmark::State& state)
{
    SPaneBench sBench(1);
    QWidget* pViewport = sBench.m_pPane->GetForm()->m_pMapsScroll->viewport();
    int nStep = 0;
    for (auto _ : state)
    {
        // Two sizes in turn, so that every pass moves and sizes the boxes.
        pViewport->resize((nStep++ & 1) != 0 ? 430 : 330, 560);
        sBench.m_pPane->ArrangeMaps();
    }
    state.counters["box width"] = sBench.m_pPane->GetMapBox(MAP_COLOR)->width();
}
BENCHMARK(BM_MaterialPaneArrangeMaps)->Unit(benchmark::kMicrosecond);

void BM_MaterialPaneMapValueDragStep(benchmark::State& state)
{
    SPaneBench sBench(200);
    auto* pSpin = sBench.m_pPane->GetMapBox(MAP_OPACITY)->findChild<CDoubleSpinBox*>("MapNumber");
    QMetaObject::invokeMethod(sBench.m_pPane.get(), "MapValueStartScroll");
    pSpin->setValue(0.5);
    const int nEntries = sBench.m_cApp.m_nUndoEntries;
    int nStep = 0;
    for (auto _ : state)
        pSpin->setValue((nStep++ & 1) != 0 ? 0.25 : 0.75);
    QMetaObject::invokeMethod(sBench.m_pPane.get(), "EndScroll");
    state.counters["undo entries in the drag"] = sBench.m_cApp.m_nUndoEntries - nEntries;
}
BENCHMARK(BM_MaterialPaneMapValueDragStep)->Unit(benchmark::kMicrosecond);
} // namespace
