// The tree window's menus and ribbon on one core: building the right-click menu for a model with 200
// forces and 200 collision objects (each listed with its icon in the Select sub-menus; target at most
// 50 ms), and the ribbon's refresh that every idle pass with a tool-bar request runs (at most 0.2 ms).
#include "bench/support/OffscreenApplication.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"

#include "model/document/CObjectManager.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include <QMenu>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

namespace
{
void BM_RightClickMenuWith200ForcesAnd200CollisionObjects(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    CTreeWindow cWindow;
    CTreeModel& cModel = cWindow.GetModel();
    for (int i = 0; i < 200; ++i)
    {
        cWindow.AddForce(i % 11 == CForceObject::FORCE_GEOMETRY ? 0 : i % 11);
        CObjectManager::NewCollisionObject(&cModel);
    }
    // The pointer away from the viewport's label, and every menu closed at once.
    OrlMouseState cMouse = cWindow.DisplaySystem().m_cMouse;
    cMouse.SetCoords(OrlVec2(10000.0f, 10000.0f));
    cWindow.DisplaySystem().m_cMouse = cMouse;
    int nEntries = 0;
    cWindow.m_fnExecMenu = [&nEntries](QMenu& cMenu) -> QAction*
    {
        nEntries += cMenu.actions().size();
        return nullptr;
    };
    for (auto _ : cState)
        cWindow.PopupRightClickMenu();
    benchmark::DoNotOptimize(nEntries);
}
BENCHMARK(BM_RightClickMenuWith200ForcesAnd200CollisionObjects)->Unit(benchmark::kMillisecond);

void BM_TreeWindowUpdateToolBar(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    // The group's view widget owns the window from here on.
    auto* pWindow = new CTreeWindow;
    const QSurfaceFormat cFormat;
    CDisplaySystemGroupWidget cGroup(pWindow, nullptr, &cFormat);
    pWindow->InitializeGui(&cGroup);
    if (pWindow->GetViewWidget() == nullptr || pWindow->GetRibbonButton(CTreeWindow::RIBBON_WIND) == nullptr)
    {
        cState.SkipWithError("the window has no ribbon");
        return;
    }
    for (auto _ : cState)
        pWindow->UpdateToolBar();
}
BENCHMARK(BM_TreeWindowUpdateToolBar)->Unit(benchmark::kMicrosecond);
} // namespace
