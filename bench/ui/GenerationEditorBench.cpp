// The generation editor's layout of 1,000 generators on 8 levels, on one core: the standard layout
// (target at most 10 ms), the compact layout (at most 2 ms), the automatic layout with its level rebuild
// and list reorder (at most 15 ms), and the numbering of an unchanged layout (at most 1 ms; the counter
// "invalidations" must stay 0: an unchanged layout does not invalidate the model).
#include "bench/support/OffscreenApplication.h"
#include "bench/ui/GenerationEditorBenchModel.h"

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Counts the model's redraw requests of the active view, which every invalidation by the numbering makes.
class CCountingNotices : public CModelViewNotices
{
public:
    void RedrawActiveView() override { ++m_nRedraws; }
    int m_nRedraws = 0;
};

struct SEditorBench
{
    explicit SEditorBench(bool bCompact) : m_cModel(1000, 8)
    {
        dvbench::EnsureOffscreenApplication();
        CGenerationEditor::m_bCompact = bCompact;
        m_pEditor = std::make_unique<CGenerationEditor>();
        m_pEditor->SetTreeModel(&m_cModel.Model());
    }
    ~SEditorBench() { CGenerationEditor::m_bCompact = false; }

    dvbench::CEditorBenchModel m_cModel;
    std::unique_ptr<CGenerationEditor> m_pEditor;
};

void BM_StandardLayout(benchmark::State& cState)
{
    SEditorBench sBench(false);
    for (auto _ : cState)
        sBench.m_pEditor->LayoutGenerators();
    cState.counters["generators"] = static_cast<double>(sBench.m_cModel.Model().GetGenerators().size());
}
BENCHMARK(BM_StandardLayout)->Unit(benchmark::kMillisecond);

void BM_CompactLayout(benchmark::State& cState)
{
    SEditorBench sBench(true);
    for (auto _ : cState)
        sBench.m_pEditor->LayoutGenerators();
}
BENCHMARK(BM_CompactLayout)->Unit(benchmark::kMillisecond);

void BM_AutoLayout(benchmark::State& cState)
{
    SEditorBench sBench(false);
    for (auto _ : cState)
        sBench.m_pEditor->AutoLayout();
}
BENCHMARK(BM_AutoLayout)->Unit(benchmark::kMillisecond);

void BM_OrderOfAnUnchangedLayout(benchmark::State& cState)
{
    SEditorBench sBench(false);
    CCountingNotices cNotices;
    SModelServices sServices = ModelServices();
    sServices.m_pViewNotices = &cNotices;
    const SModelServices sPrevious = ModelServices();
    InstallModelServices(sServices);
    for (auto _ : cState)
        sBench.m_pEditor->SetDrawAndComputeOrderBasedOnLayout();
    InstallModelServices(sPrevious);
    cState.counters["invalidations"] = cNotices.m_nRedraws;
}
BENCHMARK(BM_OrderOfAnUnchangedLayout)->Unit(benchmark::kMillisecond);
} // namespace

// Picking and hover over the same 1,000 generators and their 999 links, in a 1280 x 800 view of the whole
// graph: the hover update (target at most 50 us), a link pick that finds none (at most 50 us) and a band
// that surrounds every generator (at most 0.5 ms).
struct SPickBench : SEditorBench
{
    SPickBench() : SEditorBench(false)
    {
        m_pEditor->WindowResized(1280, 800);
        m_pEditor->Zoom(OrlDisplaySystem::ZOOM_ALL);
        // Between the rows, where no icon and no link lies.
        m_pEditor->GetGrid().SetMouseCoordinates(3, 3);
    }
};

void BM_UpdateHoverGenerator(benchmark::State& cState)
{
    SPickBench sBench;
    for (auto _ : cState)
        benchmark::DoNotOptimize(sBench.m_pEditor->UpdateHoverGenerator());
}
BENCHMARK(BM_UpdateHoverGenerator)->Unit(benchmark::kMicrosecond);

void BM_PickLink(benchmark::State& cState)
{
    SPickBench sBench;
    cState.counters["links"] = static_cast<double>(sBench.m_cModel.Model().GetLinks().size());
    for (auto _ : cState)
        benchmark::DoNotOptimize(sBench.m_pEditor->PickLink());
}
BENCHMARK(BM_PickLink)->Unit(benchmark::kMicrosecond);

void BM_SurroundBoxSelection(benchmark::State& cState)
{
    SPickBench sBench;
    const OrlBox2 cAll = sBench.m_pEditor->GetExtents();
    for (auto _ : cState)
        sBench.m_pEditor->SurroundBoxSelection(cAll);
}
BENCHMARK(BM_SurroundBoxSelection)->Unit(benchmark::kMillisecond);
