// The asset panes without a display. The material pane: its refresh and its binding over a library of 200
// materials, the placing of its twelve map boxes, and one step of a drag on a map's value box (the undo
// entry was made at the drag's start; the step writes the value, tells the views and loads no texture);
// the application of an add/remove list of 200 materials with 20 moved, a material added from one image
// with six companions beside it (no texture is loaded), and 1,000 UV areas written to their file and read
// back.
// The displacement pane: one step of a slider drag over a 1024 x 1024 PNG (the value stored, the image read
// and processed again in the event-loop turn), a drag of 100 steps, and the refresh over 200 records. The
// mask pane: one step of a spin-box drag telling 50 generators, and the refresh over 200 masks. The
// material-set pane: the refresh of a set of 64 members, and one step of a drag on a member's weight.
// The mesh pane's refresh over a library of 1,000 meshes, and its search for a mesh's lower levels in a
// folder of 10,000 files.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/AssetMaterialSetPaneForm.h"
#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/UVAreasFile.h"
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"

#include "bench/support/OffscreenApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Application services that count the undo entries and redraw requests the pane makes.
class CPaneBenchApp : public OrlSysApp
{
public:
    // Puts this object in place as the services of the whole program and remembers the ones before
    // it, which the destructor puts back. Two of these must therefore end in the reverse order of
    // their making, as locals and members do.
    CPaneBenchApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CPaneBenchApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CPaneBenchApp(const CPaneBenchApp&) = delete;
    CPaneBenchApp& operator=(const CPaneBenchApp&) = delete;
    // Only the number of calls is kept; the object and the label are dropped, so nothing can be
    // undone here. The benchmarks read the count to see whether a drag step made an entry of its
    // own.
    void AddToUndoBuffer(OrlSandboxIcon* /*object*/, const std::string& /*label*/, bool /*created*/) override
    {
        ++m_nUndoEntries;
    }
    void RedrawActiveDisplaySystem() override { ++m_nRedraws; }
    // Answers at once with the names set beforehand in m_vChosen, where a file dialog would wait
    // for a user. An empty list, the default, returns no file.
    std::vector<std::string> GetOpenFilenames(QWidget* /*parent*/, const std::string& /*caption*/,
                                              const std::string& /*filter*/) override
    {
        return m_vChosen;
    }
    std::vector<std::string> m_vChosen;
    int m_nUndoEntries = 0;
    int m_nRedraws = 0;

private:
    OrlSysApp* m_pPrevious;
};

// A material pane bound to a model of its own. The member order matters: the counting services
// come first, so they are in place before the model is made and go only after the pane and the
// model are destroyed.
struct SPaneBench
{
    explicit SPaneBench(int nMaterials)
    {
        // Members are constructed before this body runs, so the pane is held by pointer and made
        // further down: a widget cannot be constructed before the QApplication exists.
        dvbench::EnsureOffscreenApplication();
        CAssets* pAssets = m_cModel.GetAssets();
        for (int i = 0; i < nMaterials; ++i)
            pAssets->MakeNewMaterial("Material " + std::to_string(i), -1);
        pAssets->ComputeMapping();
        m_pPane = std::make_unique<CAssetMaterialPane>();
        // The pane is never shown, so no window gives the viewport a size; it is set by hand. The
        // map boxes are placed from a known width of 430 before the model is bound.
        m_pPane->GetForm()->m_pMapsScroll->viewport()->resize(430, 560);
        m_pPane->SelectionChanged(&m_cModel);
    }

    CPaneBenchApp m_cApp;
    CTreeModel m_cModel;
    std::unique_ptr<CAssetMaterialPane> m_pPane;
};

// The fixture is built before the loop, so the making of 200 materials and of the pane is not
// timed. The benchmark library may call the function several times with more iterations, and each
// call builds a new fixture.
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
    // The same model is bound again in every pass, so this times a repeated binding; the first one
    // was done untimed in the fixture's constructor.
    SPaneBench sBench(200);
    for (auto _ : state)
        sBench.m_pPane->SelectionChanged(&sBench.m_cModel);
}
BENCHMARK(BM_MaterialPaneSelectionChanged200Materials)->Unit(benchmark::kMillisecond);

void BM_MaterialPaneArrangeMaps(benchmark::State& state)
{
    SPaneBench sBench(1);
    QWidget* pViewport = sBench.m_pPane->GetForm()->m_pMapsScroll->viewport();
    // From 0 the first pass takes 330, which differs from the 430 the fixture left, so even that
    // pass has a change of width to work on; the second goes back to 430.
    int nStep = 0;
    for (auto _ : state)
    {
        // Two sizes in turn, so that every pass moves and sizes the boxes.
        pViewport->resize((nStep++ & 1) != 0 ? 430 : 330, 560);
        sBench.m_pPane->ArrangeMaps();
    }
    // The width left by the last pass: after an even number of passes that is the layout for 430,
    // after an odd number the one for 330.
    state.counters["box width"] = sBench.m_pPane->GetMapBox(MAP_COLOR)->width();
}
BENCHMARK(BM_MaterialPaneArrangeMaps)->Unit(benchmark::kMicrosecond);

void BM_MaterialPaneMapValueDragStep(benchmark::State& state)
{
    SPaneBench sBench(200);
    auto* pSpin = sBench.m_pPane->GetMapBox(MAP_OPACITY)->findChild<CDoubleSpinBox*>("MapNumber");
    // Plays the start of a drag by calling the pane's slot by name; EndScroll below closes it. The
    // steps between them count as one drag.
    QMetaObject::invokeMethod(sBench.m_pPane.get(), "MapValueStartScroll");
    // The first value is set before the undo count is read, so entries made by the drag's start or
    // by this change stay out of the result. It also differs from 0.75, the first timed value, so
    // the first step is a real change.
    pSpin->setValue(0.5);
    const int nEntries = sBench.m_cApp.m_nUndoEntries;
    int nStep = 0;
    for (auto _ : state)
        pSpin->setValue((nStep++ & 1) != 0 ? 0.25 : 0.75);
    QMetaObject::invokeMethod(sBench.m_pPane.get(), "EndScroll");
    // The entries made by the timed steps and EndScroll alone; 0 means that no step added one.
    state.counters["undo entries in the drag"] = sBench.m_cApp.m_nUndoEntries - nEntries;
}
BENCHMARK(BM_MaterialPaneMapValueDragStep)->Unit(benchmark::kMicrosecond);
// A press or move of the left button at x on the slider.
void SendSliderMouse(QWidget* pSlider, QEvent::Type eType, int nX)
{
    // The height of 10 is half of the 20 pixels the fixture gives the slider, so the pointer stays
    // on it and only x carries the value.
    const QPointF cAt(nX, 10);
    QMouseEvent cEvent(eType, cAt, cAt, Qt::LeftButton,
                       eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent handles the event before it returns, which is why the event can live on the stack.
    // Work the slider's change defers to the event loop still needs a processEvents afterwards.
    QCoreApplication::sendEvent(pSlider, &cEvent);
}

// A displacement pane over records that all name one generated PNG. The temporary folder is the
// first member and so is destroyed last: the file stays on disk as long as the pane and the model
// exist.
struct SDisplacementBench
{
    explicit SDisplacementBench(int nRecords)
    {
        dvbench::EnsureOffscreenApplication();
        QImage cImage(1024, 1024, QImage::Format_RGB32);
        for (int y = 0; y < cImage.height(); ++y)
        {
            for (int x = 0; x < cImage.width(); ++x)
            {
                // A grey pattern that changes from pixel to pixel, so the image is not flat when
                // it is processed. At x = 100, y = 50 it is 700 ^ 650 = 54; at x = 100, y = 0 it
                // is 700 & 255 = 188.
                const int nValue = ((x * 7) ^ (y * 13)) & 255;
                cImage.setPixel(x, y, qRgb(nValue, nValue, nValue));
            }
        }
        const QString strFile = m_cDir.filePath("height.png");
        cImage.save(strFile);
        CAssets* pAssets = m_cModel.GetAssets();
        for (int i = 0; i < nRecords; ++i)
        {
            const unsigned int uiIndex = pAssets->MakeNewRoughness("Height " + std::to_string(i), -1);
            pAssets->RoughnessAssets()[uiIndex].m_strFilename = strFile.toStdString();
        }
        // Loads the first record in the list, after the file names are set. The others carry just
        // their name, so 200 records do not cost 200 image loads during set-up.
        pAssets->LoadRoughness(&pAssets->RoughnessAssets()[0]);
        pAssets->ComputeMapping();
        m_pPane = std::make_unique<CAssetDisplacementPane>();
        m_pPane->SelectionChanged(&m_cModel);
        // An unshown slider needs an explicit size for mouse positions to mean anything. The x
        // positions sent by the benchmarks, 10 to 510, lie within its width.
        m_pPane->GetForm()->m_pSmoothing->resize(1019, 20);
    }

    QTemporaryDir m_cDir;
    CPaneBenchApp m_cApp;
    CTreeModel m_cModel;
    std::unique_ptr<CAssetDisplacementPane> m_pPane;
};

void BM_DisplacementPaneSliderStep1024(benchmark::State& state)
{
    SDisplacementBench sBench(1);
    QWidget* pSlider = sBench.m_pPane->GetForm()->m_pSmoothing;
    SendSliderMouse(pSlider, QEvent::MouseButtonPress, 100);
    // Lets work deferred by the press finish before the reload count is read, so that it is not
    // charged to the timed steps.
    QCoreApplication::processEvents();
    const int nReloads = sBench.m_pPane->GetValueReloads();
    int nStep = 0;
    for (auto _ : state)
    {
        // The moves go to 300, then 200, and so on. With the press at 100, each one lands
        // somewhere new and changes the value.
        SendSliderMouse(pSlider, QEvent::MouseMove, (nStep++ & 1) != 0 ? 200 : 300);
        // Part of the timed step: the reload waits for the event loop, and without this turn the
        // loop would measure only the storing of values.
        QCoreApplication::processEvents();
    }
    SendSliderMouse(pSlider, QEvent::MouseButtonRelease, 300);
    // Counted from the making of the fixture, so the entry of the press is included, unlike in the
    // material pane's drag, which subtracts a starting count.
    state.counters["undo entries in the drag"] = sBench.m_cApp.m_nUndoEntries;
    state.counters["reloads per step"] =
        static_cast<double>(sBench.m_pPane->GetValueReloads() - nReloads) / static_cast<double>(nStep);
}
BENCHMARK(BM_DisplacementPaneSliderStep1024)->Unit(benchmark::kMillisecond);

void BM_DisplacementPaneDrag100Steps(benchmark::State& state)
{
    SDisplacementBench sBench(1);
    QWidget* pSlider = sBench.m_pPane->GetForm()->m_pSmoothing;
    int nDrags = 0;
    for (auto _ : state)
    {
        SendSliderMouse(pSlider, QEvent::MouseButtonPress, 10);
        for (int i = 1; i <= 100; ++i)
        {
            // Positions run from 15 at i = 1 to 510 at i = 100, five pixels apart. The release is
            // sent at 510 too, so it brings no further move, and the next drag's press at 10
            // starts over.
            SendSliderMouse(pSlider, QEvent::MouseMove, 10 + i * 5);
            QCoreApplication::processEvents();
        }
        SendSliderMouse(pSlider, QEvent::MouseButtonRelease, 510);
        ++nDrags;
    }
    state.counters["undo entries per drag"] =
        static_cast<double>(sBench.m_cApp.m_nUndoEntries) / static_cast<double>(nDrags);
}
BENCHMARK(BM_DisplacementPaneDrag100Steps)->Unit(benchmark::kMillisecond);

void BM_DisplacementPaneUpdateControls200Records(benchmark::State& state)
{
    SDisplacementBench sBench(200);
    for (auto _ : state)
        sBench.m_pPane->UpdateControls();
    state.counters["listed"] = sBench.m_pPane->GetForm()->m_pwNameCombo->count();
}
BENCHMARK(BM_DisplacementPaneUpdateControls200Records)->Unit(benchmark::kMillisecond);

// A mask pane over a model with generators linked below its start generator, which are what a
// changed mask value has to tell.
struct SMaskBench
{
    SMaskBench(int nMasks, int nGenerators)
    {
        dvbench::EnsureOffscreenApplication();
        // The model takes ownership of the template, so the pointer used for the generators is
        // fetched back from it by name. The template must be added before that lookup.
        m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        CNode* pTemplate = m_cModel.GetNodeTemplate("Test");
        for (int i = 0; i < nGenerators; ++i)
        {
            CGenerator* pGenerator = CObjectManager::NewGenerator(&m_cModel, pTemplate);
            CObjectManager::NewLink(&m_cModel, m_cModel.GetStartGenerator(), pGenerator);
        }
        CAssets* pAssets = m_cModel.GetAssets();
        // Starts at 1, so one mask fewer than nMasks is made: 199 for 200, and none for 1.
        for (int i = 1; i < nMasks; ++i)
            pAssets->MakeNewMask("Mask " + std::to_string(i), -1);
        pAssets->ComputeMapping();
        m_pPane = std::make_unique<CAssetMaskPane>();
        m_pPane->SelectionChanged(&m_cModel);
    }

    CPaneBenchApp m_cApp;
    CTreeModel m_cModel;
    std::unique_ptr<CAssetMaskPane> m_pPane;
};

void BM_MaskPaneSpinStep50Generators(benchmark::State& state)
{
    SMaskBench sBench(1, 50);
    CDoubleSpinBox* pSpin = sBench.m_pPane->GetForm()->m_pwMin1;
    // Emits the spin box's own signal, as the start of a drag would, so whatever listens to it
    // sees one drag until EndSpin.
    emit pSpin->StartSpin();
    int nStep = 0;
    for (auto _ : state)
        pSpin->setValue((nStep++ & 1) != 0 ? 0.25 : 0.75);
    emit pSpin->EndSpin();
    state.counters["undo entries in the drag"] = sBench.m_cApp.m_nUndoEntries;
    // The size of the model's whole list, including any generators it had before the fixture added
    // its fifty.
    state.counters["generators"] = static_cast<double>(sBench.m_cModel.m_vGenerators.size());
}
BENCHMARK(BM_MaskPaneSpinStep50Generators)->Unit(benchmark::kMillisecond);

void BM_MaskPaneUpdateControls200Masks(benchmark::State& state)
{
    SMaskBench sBench(200, 0);
    for (auto _ : state)
        sBench.m_pPane->UpdateControls();
    state.counters["listed"] = sBench.m_pPane->GetForm()->m_pwNameCombo->count();
}
BENCHMARK(BM_MaskPaneUpdateControls200Masks)->Unit(benchmark::kMillisecond);

// A library of 64 plain materials and one set that has each of them as a member, shown in the set pane.
struct SSetPaneBench
{
    SSetPaneBench()
    {
        dvbench::EnsureOffscreenApplication();
        CAssets* pAssets = m_cModel.GetAssets();
        std::vector<CAssets::SMaterial::SChild> vMembers;
        for (int i = 0; i < 64; ++i)
        {
            const unsigned int uiIndex = pAssets->MakeNewMaterial("Material " + std::to_string(i), -1);
            // A member refers to its material by id, not by its index in the library, and starts
            // with a weight of 1.
            vMembers.push_back({pAssets->Materials()[uiIndex].m_nId, 1.0f});
        }
        // Made after the 64 materials and after the member list is complete, so the set is not
        // among its own members.
        const unsigned int uiSet = pAssets->MakeNewMaterial("Set", -1);
        pAssets->Materials()[uiSet].m_bGroup = true;
        pAssets->Materials()[uiSet].m_vChildren = vMembers;
        pAssets->ComputeMapping();
        m_pPane = std::make_unique<CAssetMaterialSetPane>();
        m_pPane->SelectionChanged(&m_cModel);
    }

    CPaneBenchApp m_cApp;
    CTreeModel m_cModel;
    std::unique_ptr<CAssetMaterialSetPane> m_pPane;
};

void BM_MaterialSetPaneUpdateControls64Members(benchmark::State& state)
{
    SSetPaneBench sBench;
    for (auto _ : state)
        sBench.m_pPane->UpdateControls();
    state.counters["rows"] = static_cast<double>(sBench.m_pPane->GetChildren().size());
}
BENCHMARK(BM_MaterialSetPaneUpdateControls64Members)->Unit(benchmark::kMillisecond);

void BM_MaterialSetPaneWeightDragStep(benchmark::State& state)
{
    SSetPaneBench sBench;
    // The weight box of the eleventh row; the set's 64 members leave ample room for that index.
    CDoubleSpinBox* pWeight = sBench.m_pPane->GetChildren()[10]->Form().m_pWeight;
    QMetaObject::invokeMethod(pWeight, "StartSpin");
    // Read after StartSpin, so an entry made there is left out. The steps then go to 2.5 and 1.5
    // in turn, both away from the weight of 1 the members begin with.
    const int nEntries = sBench.m_cApp.m_nUndoEntries;
    int nStep = 0;
    for (auto _ : state)
        pWeight->setValue((nStep++ & 1) != 0 ? 1.5 : 2.5);
    QMetaObject::invokeMethod(pWeight, "EndSpin");
    state.counters["undo entries in the drag"] = sBench.m_cApp.m_nUndoEntries - nEntries;
}
BENCHMARK(BM_MaterialSetPaneWeightDragStep)->Unit(benchmark::kMicrosecond);

void BM_MeshPaneUpdateControls1000Meshes(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    // Locals end in reverse order: the pane first, then the model, and these services last, so
    // both can still reach them while being destroyed.
    CPaneBenchApp cApp;
    CTreeModel cModel;
    CAssets* pAssets = cModel.GetAssets();
    for (int i = 0; i < 1000; ++i)
    {
        CAssets::SMesh& sMesh = pAssets->Meshes()[pAssets->MakeNewMesh("Mesh " + std::to_string(i), -1)];
        sMesh.m_vLods[0].m_vVertices.resize(4);
        // A square of two triangles over four vertices: enough for a mesh with geometry, while a
        // thousand of them stay small.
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
    // Takes the model away from the pane while both still exist.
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
        // Every thousandth file belongs to the tree: i = 0 gives tree_LOD0.obj, i = 1000
        // tree_LOD1.obj, up to tree_LOD9.obj at 9000. The other 9,990 are rocks, such as
        // rock_4_LOD1.obj for i = 4.
        const QString strName = i % 1000 == 0 ? QString("tree_LOD%1.obj").arg(i / 1000)
                                              : QString("rock_%1_LOD%2.obj").arg(i).arg(i % 3);
        // The files stay empty and are closed as cFile goes out of scope, so ten thousand handles
        // are not open at once.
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
    // 2 when both lower levels were found, 1 or 0 when the search missed some.
    state.counters["found"] = static_cast<double>(!strLod1.empty()) + static_cast<double>(!strLod2.empty());
}
BENCHMARK(BM_MeshPaneLodSearch10000Files)->Unit(benchmark::kMillisecond);

void BM_MaterialPaneApplyList200Materials20Moved(benchmark::State& state)
{
    SPaneBench sBench(200);
    std::vector<SAssetInfo> vEntries;
    sBench.m_cModel.GetAssets()->GetMaterialAssets(vEntries);
    int nStep = 0;
    for (auto _ : state)
    {
        // Ten pairs exchanged in turn, so that every pass moves twenty records.
        std::vector<SAssetInfo> vMoved = vEntries;
        // Each pass starts from the original order. Even passes exchange entries 0 and 10, 20 and
        // 30, up to 180 and 190; odd passes exchange 1 and 10, 21 and 30, and so on. With a single
        // pattern, the second pass would apply an order already in place. The list needs at least
        // 191 entries.
        for (size_t i = 0; i < 10; ++i)
            std::swap(vMoved[i * 20 + static_cast<size_t>(nStep & 1)], vMoved[i * 20 + 10]);
        ++nStep;
        sBench.m_pPane->ApplyMaterialList(vMoved, -1);
    }
    state.counters["materials"] = static_cast<double>(sBench.m_cModel.GetAssets()->Materials().size());
}
BENCHMARK(BM_MaterialPaneApplyList200Materials20Moved)->Unit(benchmark::kMillisecond);

void BM_MaterialPaneAddSpecialOneImageSixCompanions(benchmark::State& state)
{
    SPaneBench sBench(1);
    const QString strFolder = QDir::temp().filePath("dv_asset_pane_bench");
    QDir().mkpath(strFolder);
    // The chosen image and its six companions share the stem "bark" and differ in the suffix. One
    // byte of content will do, since no texture is loaded from them.
    for (const char* pszName : {"bark_Color.png", "bark_Normal.png", "bark_AO.png", "bark_Roughness.png",
                                "bark_Opacity.png", "bark_Specular.png", "bark_Height.png"})
    {
        QFile cFile(strFolder + "/" + pszName);
        if (cFile.open(QIODevice::WriteOnly))
            cFile.write("x");
    }
    // Stands for the user's pick in the file dialog; the companions are not listed, so they have
    // to be found beside it.
    sBench.m_cApp.m_vChosen = {(strFolder + "/bark_Color.png").toStdString()};
    CAssets* pAssets = sBench.m_cModel.GetAssets();
    for (auto _ : state)
    {
        sBench.m_pPane->AddSpecial();
        // Taking the new material out again is not timed. Without it the library would grow by one
        // material a pass, and later passes would work on a longer list than the first.
        state.PauseTiming();
        // The new material is taken to be the last record of the library.
        pAssets->DeleteMaterial(static_cast<unsigned int>(pAssets->Materials().size() - 1));
        pAssets->ComputeMapping();
        state.ResumeTiming();
    }
    QDir(strFolder).removeRecursively();
    // Divided by the number of passes, each of which adds one material, so 1 means a single undo
    // entry for the material and its maps together.
    state.counters["undo entries a material"] =
        static_cast<double>(sBench.m_cApp.m_nUndoEntries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MaterialPaneAddSpecialOneImageSixCompanions)->Unit(benchmark::kMillisecond);

void BM_UVAreasFileWriteAndRead1000Areas(benchmark::State& state)
{
    std::vector<SUVArea> vAreas(1000);
    for (size_t i = 0; i < vAreas.size(); ++i)
    {
        vAreas[i].m_strName = "Area_" + std::to_string(i);
        // Gives the areas differing numbers to write and parse: for i = 500 and k = 2 the corner
        // is (0.5, 0.5).
        for (int k = 0; k < 4; ++k)
            vAreas[i].m_avecCorners[k] =
                OrlVec2(static_cast<float>(i) / 1000.0f, static_cast<float>(k) * 0.25f);
    }
    const std::string strPath = QDir::temp().filePath("dv_uv_areas_bench.xml").toStdString();
    std::vector<SUVArea> vRead;
    for (auto _ : state)
    {
        std::string strError;
        std::vector<std::string> vRefused;
        // The write comes first in each pass, so the read finds the file just written, and the
        // time covers both.
        dvassets::WriteUVAreasFile(strPath, vAreas, strError);
        dvassets::ReadUVAreasFile(strPath, vRead, strError, vRefused);
    }
    QFile::remove(QString::fromStdString(strPath));
    // The areas from the last pass's read; 1000 shows that the whole list came back.
    state.counters["areas read"] = static_cast<double>(vRead.size());
}
BENCHMARK(BM_UVAreasFileWriteAndRead1000Areas)->Unit(benchmark::kMillisecond);
} // namespace
