// A frame of the curve editor: a 1,000-pixel-wide editor showing a 30-point curve with its handles, the
// resolution bands with their labels and the variance band.
#include "ui/widgets/CBezierSplineEditor.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlGuid.h"
#include "framework/OrlPropertyContainer.h"

#include <QApplication>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
class CBenchContainer : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Bench Container"; }
};

// The editor with its paint reachable, so that a frame is drawn without the window's composition.
class CBenchEditor : public CBezierSplineEditor
{
public:
    using CBezierSplineEditor::paintGL;
};
} // namespace

static void BM_CurveEditorFrame(benchmark::State& state)
{
    CBenchContainer cContainer;
    auto* pProperty = new CSplineProperty("Curve", &cContainer);
    cContainer.AddProperty(pProperty);
    pProperty->AllocateParentSpline();
    // Argument 0: everything; 1 without the variance band; 2 without the bands; 3 without either.
    pProperty->m_bResolutionCurve = (state.range(0) & 2) == 0;
    pProperty->m_bHasVariance = (state.range(0) & 1) == 0;
    pProperty->m_fVariance = 0.1f;
    OrlBezierSpline cCurve;
    for (int i = 0; i < 30; ++i)
    {
        const float x = static_cast<float>(i) / 29.0f;
        cCurve.AddControlPoint(OrlVec2(x, 0.5f + 0.3f * ((i % 2) ? 1.0f : -1.0f)), OrlVec2(1.0f, 0.0f),
                               0.01f);
    }
    *pProperty->GetParentSpline(0) = cCurve;

    CBenchEditor cEditor;
    cEditor.resize(1000, 400);
    cEditor.m_bSuspended = false;
    cEditor.m_fResolution = 0.333f;
    cEditor.SetSpline(CEditSpline{pProperty}, false, false);
    cEditor.ShowParentLevel(0);
    cEditor.Zoom(false);
    cEditor.show();
    for (int i = 0; i < 20 && cEditor.context() == nullptr; ++i)
        QApplication::processEvents();
    if (cEditor.context() == nullptr)
    {
        state.SkipWithError("the editor got no OpenGL context");
        return;
    }
    cEditor.makeCurrent();
    for (auto _ : state)
    {
        cEditor.paintGL();
        glFinish();
    }
    cEditor.doneCurrent();
}
BENCHMARK(BM_CurveEditorFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
