// A frame of the generation editor at 1280 x 800 with 500 generators on 8 levels, each with its icon, its
// label and a statistic under it, every tenth selected (the yellow look, its name drawn twice) and every
// seventh with a pass badge (target: at most 16 ms). The frame ends with glFinish, so that the
// rasteriser's work is counted on the drawing thread.
#include "bench/ui/GenerationEditorBenchModel.h"

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/generator/CLink.h"

#include "scene/CForceObject.h"
#include "scene/CGeneratorList.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"

#include <QOpenGLFramebufferObject>
#include <QSettings>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int c_nWidth = 1280;
constexpr int c_nHeight = 800;

void BM_GenerationEditorFrame(benchmark::State& cState)
{
    dvbench::CEditorBenchModel cModel(500, 8);
    CGenerationEditor::m_bAutoOrientation = false;
    CGenerationEditor::m_bLandScapeMode = false;
    QSettings().setValue("preferences/gen_ed_times", 3);
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight);
    cTarget.bind();
    auto pEditor = std::make_unique<CGenerationEditor>();
    QSettings().remove("preferences/gen_ed_times");
    pEditor->WindowCreated();
    pEditor->WindowResized(c_nWidth, c_nHeight);
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    int n = 0;
    for (CGenerator* pGenerator : cModel.Model().GetGenerators())
    {
        pGenerator->m_nPolygonCount = 1000 * n;
        if (n % 10 == 3)
            pGenerator->Select(true);
        ++n;
    }
    pEditor->SetTreeModel(&cModel.Model());
    if (!pEditor->IsFontLoaded())
        cState.SkipWithError("the editor's font did not load");
    for (auto _ : cState)
    {
        pEditor->Draw();
        glFinish();
    }
    cState.counters["generators"] = static_cast<double>(cModel.Model().GetGenerators().size());
    pEditor.reset();
    OrlTexture::FlushCache(true);
    OrlTextureText::DestroyFont();
    cTarget.release();
    CGenerationEditor::m_bAutoOrientation = true;
}
BENCHMARK(BM_GenerationEditorFrame)->Unit(benchmark::kMillisecond);

// 1,000 generators with their links and node-count labels and two forces acting on every generator
// (target at most 33 ms); arg 1: the view zoomed in on the middle of one link stretched to thousands of
// units (target at most 16 ms).
void BM_GenerationEditorLinksFrame(benchmark::State& cState)
{
    const bool bZoomed = cState.range(0) == 1;
    dvbench::CEditorBenchModel cModel(1000, 8);
    CGenerationEditor::m_bAutoOrientation = false;
    CGenerationEditor::m_bLandScapeMode = false;
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight);
    cTarget.bind();
    auto pEditor = std::make_unique<CGenerationEditor>();
    pEditor->WindowCreated();
    pEditor->WindowResized(c_nWidth, c_nHeight);
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    for (int n = 0; n < 2; ++n)
    {
        CForceObject* pForce = cModel.Model().AddForceObject(std::make_unique<CForceObject>());
        for (CGenerator* pGenerator : cModel.Model().GetGenerators())
            pForce->GetGeneratorList().Add(pGenerator);
    }
    pEditor->SetTreeModel(&cModel.Model());
    if (bZoomed)
    {
        // The first frame frames the whole graph (the zoom a new window asks for): the view is set after it.
        pEditor->Draw();
        CGenerator* pFar = cModel.Model().GetGenerators().back();
        pFar->SetGenIconPosition(OrlVec2(5000.0f, 5000.0f), true);
        // 16 x 10 units about the middle of the curve from the far generator's parent.
        OrlVec2 vecMiddle(2500.0f, 2500.0f);
        for (CLink* pLink : cModel.Model().GetLinks())
        {
            if (pLink->GetTargetGenerator() == pFar && pLink->GetSourceGenerator() != nullptr)
                vecMiddle =
                    CGenerationEditor::CurvePoint(pLink->GetSourceGenerator()->GetGenIconPosition(1.0f),
                                                  pFar->GetGenIconPosition(1.0f), 0.5f);
        }
        pEditor->GetGrid().SetCurrentView(OrlBox2(OrlVec2(vecMiddle.x - 8.0f, vecMiddle.y - 5.0f),
                                                  OrlVec2(vecMiddle.x + 8.0f, vecMiddle.y + 5.0f)));
    }
    if (!pEditor->IsFontLoaded())
        cState.SkipWithError("the editor's font did not load");
    for (auto _ : cState)
    {
        pEditor->Draw();
        glFinish();
    }
    cState.counters["links"] = static_cast<double>(cModel.Model().GetLinks().size());
    cState.counters["dots"] = static_cast<double>(pEditor->GetHoverClicks().size());
    pEditor.reset();
    OrlTexture::FlushCache(true);
    OrlTextureText::DestroyFont();
    cTarget.release();
    CGenerationEditor::m_bAutoOrientation = true;
}
BENCHMARK(BM_GenerationEditorLinksFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
