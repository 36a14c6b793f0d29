// The curve editor's steps that follow the mouse: a point-drag step on a 30-point curve (validity test,
// assignment, the host's commit into one property) and a free-hand stroke step.

#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CSplineEditorHost.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlGuid.h"
#include "framework/OrlPropertyContainer.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>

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

// Commits as the curve dialog does for one property: the property is marked dirty.
class CBenchHost : public CSplineEditorHost
{
public:
    void ApplyChanges(bool, bool) override { m_pProperty->MarkAsDirty(); }
    // Nothing is stored for undo, so the drag step's time holds no undo cost.
    void SaveUndo() override {}
    void SetXY(bool, float, bool, float) override {}
    // Must be set before the editor can commit, since ApplyChanges uses it unchecked.
    CSplineProperty* m_pProperty = nullptr;
};

// A ready editor on one property. The members' order matters: the editor is destroyed first, while
// the host and the container it works with still exist.
struct SEditor
{
    SEditor()
    {
        // Qt needs its application object before any widget is made.
        dvbench::EnsureOffscreenApplication();
        pProperty = new CSplineProperty("Curve", &cContainer);
        cContainer.AddProperty(pProperty);
        // Comes before the curve is assigned, which writes through the pointer to parent spline 0.
        pProperty->AllocateParentSpline();
        OrlBezierSpline cCurve;
        for (int i = 0; i < 30; ++i)
        {
            // The points run from x = 0 to x = 1 in a zigzag: even ones at y = 0.2, odd ones at
            // 0.8.
            const float x = static_cast<float>(i) / 29.0f;
            cCurve.AddControlPoint(OrlVec2(x, 0.5f + 0.3f * ((i % 2) ? 1.0f : -1.0f)), OrlVec2(1.0f, 0.0f),
                                   0.01f);
        }
        *pProperty->GetParentSpline(0) = cCurve;
        cHost.m_pProperty = pProperty;
        pEditor = std::make_unique<CBezierSplineEditor>();
        pEditor->resize(1000, 400);
        pEditor->m_pDialog = &cHost;
        pEditor->m_bSuspended = false;
        pEditor->SetSpline(CEditSpline{pProperty}, false, false);
        pEditor->ShowParentLevel(0);
        pEditor->Zoom(false);
    }
    CBenchContainer cContainer;
    CSplineProperty* pProperty = nullptr;
    CBenchHost cHost;
    std::unique_ptr<CBezierSplineEditor> pEditor;
};
} // namespace

static void BM_CurveEditorPointDragStep(benchmark::State& state)
{
    SEditor s;
    float fStep = 0.001f;
    for (auto _ : state)
    {
        // Point 15 lies mid-curve, with neighbours on both sides. It is looked up each round, so
        // no reference has to survive ApplyNewSpline.
        CBezierSplineEditor::SCurvePoint& cPoint = s.pEditor->m_vCurvePoints[15];
        cPoint.m_cPoint.m_fY += fStep;
        // Both handles shift with the point, which keeps the tangents' shape.
        cPoint.m_cInHandle.m_fY += fStep;
        cPoint.m_cOutHandle.m_fY += fStep;
        // Up 0.001, then down 0.001: the curve stays in place however many rounds run.
        fStep = -fStep;
        benchmark::DoNotOptimize(s.pEditor->ApplyNewSpline());
    }
}
BENCHMARK(BM_CurveEditorPointDragStep)->Unit(benchmark::kMicrosecond);

static void BM_CurveEditorStrokeStep(benchmark::State& state)
{
    SEditor s;
    s.pProperty->GetParentSpline(0)->SetDrawingMode(true);
    float x = 0.1f;
    for (auto _ : state)
    {
        // One mouse move of 5 pixels of a 1000-pixel-wide editor.
        const float fNext = x + 0.005f > 0.9f ? 0.1f : x + 0.005f;
        s.pEditor->Draw(OrlVec2(x, 0.3f), OrlVec2(fNext, 0.6f));
        x = fNext;
    }
}
BENCHMARK(BM_CurveEditorStrokeStep)->Unit(benchmark::kMicrosecond);
