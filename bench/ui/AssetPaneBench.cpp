// The material pane without a display: its refresh and its binding over a library of 200 materials, the
// placing of its twelve map boxes, and one step of a drag on a map's value box (the undo entry was made at
// the drag's start; the step writes the value, tells the views and loads no texture). The mesh pane's
// refresh over a library of 1,000 meshes, and its search for a mesh's lower levels in a folder of 10,000
// files.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include "bench/support/OffscreenApplication.h"

#include <QFile>
#include <QGroupBox>
#include <QScrollArea>
#include <QTemporaryDir>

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

void BM_MeshPaneUpdateControls1000Meshes(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CPaneBenchApp cApp;
    CTreeModel cModel;
    CAssets* pAssets = cModel.GetAssets();
    for (int i = 0; i < 1000; ++i)
    {
        CAssets::SMesh& sMesh = pAssets->Meshes()[pAssets->MakeNewMesh("Mesh " + std::to_string(i), -1)];
        sMesh.m_vLods[0].m_vVertices.resize(4);
        sMesh.m_vLods[0].m_vTriangles = {0, 1, 2, 0, 2, 3};
        sMesh.m_vLods[0].m_strFilename = "/meshes/mesh_" + std::to_string(i) + "_LOD0.obj";
    }
    pAssets->ComputeMapping();
    CAssetMeshPane cPane;
    cPane.SelectionChanged(&cModel);
    // A mesh in the middle of the list is shown, as after a pick.
    cPane.GetNameCombo()->setCurrentIndex(500);
    for (auto _ : state)
        cPane.UpdateControls();
    state.counters["listed"] = cPane.GetNameCombo()->count();
    cPane.SelectionChanged(nullptr);
}
BENCHMARK(BM_MeshPaneUpdateControls1000Meshes)->Unit(benchmark::kMillisecond);

void BM_MeshPaneLodSearch10000Files(benchmark::State& state)
{
    QTemporaryDir cFolder;
    const QString strFolder = cFolder.path() + "/";
    // Mostly other meshes, a few levels of the searched tree among them.
    for (int i = 0; i < 10000; ++i)
    {
        const QString strName = i % 1000 == 0 ? QString("tree_LOD%1.obj").arg(i / 1000)
                                              : QString("rock_%1_LOD%2.obj").arg(i).arg(i % 3);
        QFile cFile(strFolder + strName);
        cFile.open(QIODevice::WriteOnly);
    }
    const std::string strHigh = (strFolder + "tree_LOD0.obj").toStdString();
    std::string strLod1;
    std::string strLod2;
    for (auto _ : state)
    {
        CAssetMeshPane::FindLodFiles(strHigh, strLod1, strLod2);
        benchmark::DoNotOptimize(strLod1);
    }
    state.counters["found"] = static_cast<double>(!strLod1.empty()) + static_cast<double>(!strLod2.empty());
}
BENCHMARK(BM_MeshPaneLodSearch10000Files)->Unit(benchmark::kMillisecond);
} // namespace
