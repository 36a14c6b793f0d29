// The generation editor's editing commands on one core: a row drop among 1,000 generators (the list
// rewrite, the alignment of the levels above and the layout; target at most 10 ms), adding one generator
// below a selected one in a model of 1,000 (add, link, layout and numbering; at most 15 ms), the drop
// slots of a row of 200 (at most 1 ms) and the template menu of a folder of 500 files (at most 20 ms).
#include "bench/support/OffscreenApplication.h"
#include "bench/ui/GenerationEditorBenchModel.h"

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CParentNode : public dvtest::CTestNode
{
public:
    bool CanHaveChildren() const override { return true; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CParentNode>(); }
};

struct SEditBench
{
    SEditBench(int nGenerators, int nLevels) : m_cModel(nGenerators, nLevels)
    {
        dvbench::EnsureOffscreenApplication();
        m_pEditor = std::make_unique<CGenerationEditor>();
        m_pEditor->SetTreeModel(&m_cModel.Model());
    }

    // The first generator of the level in list order.
    CGenerator* FirstOf(int nLevel)
    {
        for (CGenerator* pGenerator : m_cModel.Model().GetGenerators())
        {
            if (pGenerator->GetLevel() == nLevel)
                return pGenerator;
        }
        return nullptr;
    }

    void StartDrag(CGenerator* pGenerator, int nLevel)
    {
        m_pEditor->SetPressedGenerator(pGenerator);
        m_pEditor->SetHoverLevel(nLevel);
        m_pEditor->BuildDragSet(pGenerator->GetGenIconPosition(1.0f));
    }

    dvbench::CEditorBenchModel m_cModel;
    std::unique_ptr<CGenerationEditor> m_pEditor;
};

void BM_RowDrop(benchmark::State& cState)
{
    SEditBench sBench(1000, 8);
    CGenerator* pDragged = sBench.FirstOf(3);
    for (auto _ : cState)
    {
        cState.PauseTiming();
        sBench.StartDrag(pDragged, 3);
        const std::vector<CGenerationEditor::SDropTarget> vTargets = sBench.m_pEditor->GetDropTargets();
        const CGenerationEditor::SDropTarget& sTarget = vTargets[vTargets.size() / 2];
        const OrlVec2 vecPoint((sTarget.m_cBox.m_vecMin.x + sTarget.m_cBox.m_vecMax.x) * 0.5f, 12.0f);
        cState.ResumeTiming();
        sBench.m_pEditor->DropDragSet(vecPoint);
    }
    cState.counters["generators"] = static_cast<double>(sBench.m_cModel.Model().GetGenerators().size());
}
BENCHMARK(BM_RowDrop)->Unit(benchmark::kMillisecond);

void BM_AddBelowSelected(benchmark::State& cState)
{
    SEditBench sBench(1000, 8);
    CTreeModel& cModel = sBench.m_cModel.Model();
    CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CParentNode>());
    const int nIndex = static_cast<int>(cModel.GetNumNodeTemplates()) - 1;
    // The parent, of a kind that takes children, stands in the middle of the graph.
    CGenerator* pParent = CObjectManager::NewGenerator(&cModel, pTemplate);
    CObjectManager::NewLink(&cModel, sBench.FirstOf(3), pParent);
    sBench.m_pEditor->LayoutGenerators();
    for (auto _ : cState)
    {
        cState.PauseTiming();
        cModel.SelectAll(false, true);
        pParent->Select(true);
        cState.ResumeTiming();
        sBench.m_pEditor->AddGeneratorToSelected(nIndex);
        cState.PauseTiming();
        // The model keeps its size: the added generator goes again outside the timing.
        CGenerator* pAdded = cModel.GetGenerators().back();
        if (pAdded != pParent)
            cModel.DeleteObjects({pAdded}, false);
        cState.ResumeTiming();
    }
}
BENCHMARK(BM_AddBelowSelected)->Unit(benchmark::kMillisecond);

void BM_DropTargetsOfARowOf200(benchmark::State& cState)
{
    SEditBench sBench(201, 2);
    sBench.m_pEditor->LayoutGenerators();
    sBench.StartDrag(sBench.FirstOf(1), 1);
    for (auto _ : cState)
    {
        sBench.m_pEditor->ComputeNewDropTargets();
        benchmark::DoNotOptimize(sBench.m_pEditor->GetDropTargets().data());
    }
    cState.counters["targets"] = static_cast<double>(sBench.m_pEditor->GetDropTargets().size());
}
BENCHMARK(BM_DropTargetsOfARowOf200)->Unit(benchmark::kMillisecond);

void BM_TemplateMenuOf500Files(benchmark::State& cState)
{
    SEditBench sBench(2, 2);
    QTemporaryDir cDir;
    const std::string strFolder = cDir.path().toStdString();
    for (int n = 0; n < 500; ++n)
        std::ofstream(strFolder + "/_Template_" + std::to_string(n) + ".dvt") << "<x/>";
    sBench.m_pEditor->SetTemplateFolder(cDir.path());
    for (auto _ : cState)
    {
        QMenu cMenu;
        sBench.m_pEditor->PopulateTemplateMenu(&cMenu, QString());
        benchmark::DoNotOptimize(cMenu.actions().size());
    }
}
BENCHMARK(BM_TemplateMenuOf500Files)->Unit(benchmark::kMillisecond);
} // namespace
