// The generation editor's input paths on one core: one mouse motion over 1,000 generators (hover,
// message hover, hover level and cursor; target at most 0.2 ms), building the generator menu with 1,000
// generators and 50 forces (at most 5 ms), an asset drop onto a selection of 100 leaf-mesh generators
// without the compute (at most 20 ms), and the dock's tool-bar refresh that every idle pass runs (at most
// 50 us).
#include "bench/support/OffscreenApplication.h"
#include "bench/ui/GenerationEditorBenchModel.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Application services with an active display system, so that the dock's buttons are all evaluated.
class CBenchSysApp : public OrlSysApp
{
public:
    CBenchSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CBenchSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CBenchSysApp(const CBenchSysApp&) = delete;
    CBenchSysApp& operator=(const CBenchSysApp&) = delete;
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    OrlDisplaySystem* m_pActive = nullptr;

private:
    OrlSysApp* m_pPrevious;
};

struct SInputBench
{
    SInputBench() : m_cModel(1000, 8)
    {
        dvbench::EnsureOffscreenApplication();
        m_pEditor = std::make_unique<CGenerationEditor>();
        m_pEditor->SetTreeModel(&m_cModel.Model());
        m_pEditor->WindowResized(1280, 800);
        m_pEditor->Zoom(OrlDisplaySystem::ZOOM_ALL);
    }

    dvbench::CEditorBenchModel m_cModel;
    std::unique_ptr<CGenerationEditor> m_pEditor;
};

void BM_MouseMotion(benchmark::State& cState)
{
    SInputBench sBench;
    OrlMouseState cMouse;
    bool bRedraw = false;
    int n = 0;
    for (auto _ : cState)
    {
        // Back and forth across the view, so that the hover changes as a moving pointer's does.
        cMouse.SetCoords(OrlVec2(static_cast<float>(n % 1280), 400.0f));
        n += 7;
        benchmark::DoNotOptimize(sBench.m_pEditor->MouseMotion(cMouse, OrlVec2(7.0f, 0.0f), bRedraw));
    }
}
BENCHMARK(BM_MouseMotion)->Unit(benchmark::kMicrosecond);

void BM_BuildGeneratorMenu(benchmark::State& cState)
{
    SInputBench sBench;
    CTreeModel& cModel = sBench.m_cModel.Model();
    // Geometry forces built from generators: each is listed in the three force-action submenus.
    for (int i = 0; i < 50; ++i)
        if (CForceObject* pForce = CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_GEOMETRY))
            pForce->MaSetGeneratorsAsSource();
    for (CGenerator* pGenerator : cModel.GetGenerators())
        pGenerator->Select(true);
    for (auto _ : cState)
    {
        QMenu cMenu;
        sBench.m_pEditor->CountSelectedGenerators();
        sBench.m_pEditor->BuildGeneratorMenu(cMenu, false);
        benchmark::DoNotOptimize(cMenu.actions().size());
    }
    cState.counters["forces"] = static_cast<double>(cModel.GetForceObjects().size());
}
BENCHMARK(BM_BuildGeneratorMenu)->Unit(benchmark::kMillisecond);

void BM_AssetDropOnASelectionOfHundred(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    CTreeModel cModel;
    CNode* pTemplate = cModel.GetNodeTemplate(std::string("Leaf Mesh"));
    if (pTemplate == nullptr)
    {
        cState.SkipWithError("no leaf-mesh kind");
        return;
    }
    for (int i = 0; i < 100; ++i)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, pTemplate);
        pGenerator->SetLevel(1);
        pGenerator->Select(true);
    }
    CGenerationEditor cEditor;
    cEditor.SetTreeModel(&cModel);
    cEditor.WindowResized(1280, 800);
    CAssets& cAssets = *cModel.GetAssets();
    std::vector<SAssetInfo> vMaterials;
    const unsigned int uiPosition = cAssets.MakeNewMaterial("Bench bark", -1);
    cAssets.GetMaterialAssets(vMaterials);
    CTreeModel::SAssetDragDrop sDrop;
    sDrop.m_eAssetType = 1;
    sDrop.m_nIndex = 0;
    sDrop.m_nID = vMaterials[uiPosition].m_nId;
    CGenerator* pTarget = cModel.GetGenerators().back();
    // A single slot, or the first of several, is chosen without a menu.
    CGenerationEditor::SetMenuRunner([](QMenu& cMenu) { return cMenu.actions().value(0); });
    for (auto _ : cState)
        cEditor.DropMaterial(sDrop, pTarget);
    CGenerationEditor::SetMenuRunner(nullptr);
    cModel.ClearNeedsCompute();
    cEditor.SetTreeModel(nullptr);
}
BENCHMARK(BM_AssetDropOnASelectionOfHundred)->Unit(benchmark::kMillisecond);

void BM_UpdateToolBar(benchmark::State& cState)
{
    SInputBench sBench;
    CBenchSysApp cApp;
    CGenerationEditorDockWidget cDock;
    cDock.Setup();
    cDock.GetGenerationEditor()->SetTreeModel(&sBench.m_cModel.Model());
    cApp.m_pActive = sBench.m_pEditor.get();
    for (auto _ : cState)
        cDock.UpdateToolBar();
    cDock.GetGenerationEditor()->SetTreeModel(nullptr);
}
BENCHMARK(BM_UpdateToolBar)->Unit(benchmark::kMicrosecond);
} // namespace
