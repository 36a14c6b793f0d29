// The property toolbox's passes: a layout pass over 1,000 rows, the layout and paint of a 400-row page
// after a scroll, a Clear and refill of 300 rows with warm pools, and one thumb-wheel move through the
// number row; a number row's edit of 20 objects' values, a curve button's thumbnail, and the curve
// dialog's commit over 50 curves and its opening on 20; a curve row's refresh over 20 curves, and the
// variance popup's opening on 50 curves and one cohesion slider step writing them; one Tab press across a
// 300-row page of text rows, the focus order of 1,000 rows and "Copy all visible" over 300 rows.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiProperty.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CStiString.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CThumbWheel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlGuid.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/base/CDravolithBaseObject.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
class CBenchContainer : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Bench Container"; }
};

// nObjects containers, each with a Real "Shape:Length" and a curve "Shape:Curve" with a bell-shaped
// first parent level and profile.
struct SObjects
{
    explicit SObjects(int nObjects)
    {
        for (int i = 0; i < nObjects; ++i)
        {
            m_vContainers.push_back(std::make_unique<CBenchContainer>());
            CBenchContainer& cContainer = *m_vContainers.back();
            m_vLengths.push_back(cContainer.CreateProperty("Shape:Length", ORL_REAL, true));
            auto* pCurve = new CSplineProperty("Shape:Curve", &cContainer);
            cContainer.AddProperty(pCurve);
            pCurve->m_bParentCurve = true;
            pCurve->m_bProfileCurve = true;
            pCurve->AllocateParentSpline();
            pCurve->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_BELL);
            pCurve->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
            m_vCurves.push_back(pCurve);
            m_vSplines.push_back(CEditSpline{pCurve});
        }
    }
    std::vector<std::unique_ptr<CBenchContainer>> m_vContainers;
    std::vector<OrlProperty*> m_vLengths;
    std::vector<OrlProperty*> m_vCurves;
    std::vector<CEditSpline> m_vSplines;
};

// Groups of 10 rows, nRows rows in all.
void Fill(CScrollableToolbox& cToolbox, int nRows)
{
    CScrollableToolboxItem* pGroup = nullptr;
    for (int i = 0; i < nRows; ++i)
    {
        if (i % 10 == 0)
        {
            pGroup = cToolbox.GetCachedItem<CStiProperty>();
            pGroup->SetName(QStringLiteral("Group %1").arg(i / 10));
            cToolbox.AddItem(pGroup);
        }
        auto* pRow = cToolbox.GetCachedItem<CStiProperty>();
        pRow->SetName(QStringLiteral("Row %1").arg(i));
        pGroup->AddItem(pRow);
    }
}

void BM_ToolboxLayout1000Rows(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CScrollableToolbox cToolbox;
    cToolbox.resize(300, 400);
    cToolbox.show();
    Fill(cToolbox, 1000);
    cToolbox.viewport()->repaint();
    for (auto _ : state)
        cToolbox.UpdateItems(false, nullptr);
}
BENCHMARK(BM_ToolboxLayout1000Rows)->Unit(benchmark::kMicrosecond);

void BM_ToolboxScrollLayoutAndPaint400Rows(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CScrollableToolbox cToolbox;
    cToolbox.resize(300, 400);
    cToolbox.show();
    Fill(cToolbox, 400);
    cToolbox.viewport()->repaint();
    QScrollBar* pBar = cToolbox.verticalScrollBar();
    QImage cImage(cToolbox.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int nStep = 0;
    for (auto _ : state)
    {
        // Rendering runs the paint event itself, with its layout pass, whatever the platform exposes.
        nStep = (nStep + 1) % 20;
        pBar->setValue(nStep * 20);
        cToolbox.viewport()->render(&cImage);
    }
}
BENCHMARK(BM_ToolboxScrollLayoutAndPaint400Rows)->Unit(benchmark::kMicrosecond);

void BM_ToolboxClearAndRefill300Rows(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CScrollableToolbox cToolbox;
    cToolbox.resize(300, 400);
    cToolbox.show();
    Fill(cToolbox, 300);
    cToolbox.viewport()->repaint();
    for (auto _ : state)
    {
        cToolbox.Clear();
        Fill(cToolbox, 300);
    }
}
BENCHMARK(BM_ToolboxClearAndRefill300Rows)->Unit(benchmark::kMicrosecond);

void BM_ThumbWheelNumberMove(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CThumbWheelNumber cNumber;
    cNumber.resize(200, 22);
    cNumber.SetMinMax(-1.0e6f, 1.0e6f);
    cNumber.SetValue(0.0f, false);
    CThumbWheel* pWheel = cNumber.GetWheel();
    QMouseEvent cPress(QEvent::MouseButtonPress, QPointF(50, 10), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(pWheel, &cPress);
    int nX = 50;
    for (auto _ : state)
    {
        nX = nX == 50 ? 53 : 50;
        QMouseEvent cMove(QEvent::MouseMove, QPointF(nX, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pWheel, &cMove);
    }
}
BENCHMARK(BM_ThumbWheelNumberMove)->Unit(benchmark::kMicrosecond);

// One step of a drag on a number row bound to 20 objects: every value set and read back, the spin box
// shown again; the undo entries were made at the press.
void BM_NumberEditOn20Objects(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(20);
    CScrollableToolbox cToolbox;
    cToolbox.resize(500, 200);
    cToolbox.show();
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    pGroup->SetName(QStringLiteral("Shape"));
    cToolbox.AddItem(pGroup);
    auto* pRow = cToolbox.GetCachedItem<CStiNumber>();
    pRow->SetName(QStringLiteral("Length"));
    pRow->SetProperties(sObjects.m_vLengths);
    pGroup->AddItem(pRow);
    cToolbox.viewport()->repaint();
    cToolbox.UpdateAllControls();
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(pRow->GetTabControl());
    if (pSpin == nullptr)
    {
        state.SkipWithError("the row has no spin box");
        return;
    }
    pRow->m_bSpinning = true;
    double dValue = 1.0;
    for (auto _ : state)
    {
        dValue = dValue == 1.0 ? 2.0 : 1.0;
        pSpin->setValue(dValue);
    }
    pRow->m_bSpinning = false;
}
BENCHMARK(BM_NumberEditOn20Objects)->Unit(benchmark::kMicrosecond);

// A curve button given its properties again and its 75 x 20 thumbnail built from a tabulated curve.
void BM_CurveButtonThumbnail(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(1);
    CSplineButton cButton;
    cButton.resize(75, 20);
    for (auto _ : state)
    {
        cButton.SetSplineProperty(sObjects.m_vCurves, true, false);
        benchmark::DoNotOptimize(cButton.Thumbnail().constBits());
    }
}
BENCHMARK(BM_CurveButtonThumbnail)->Unit(benchmark::kMicrosecond);

// The curve dialog's commit after an edit of the first of 50 curves: the curve copied onto the 49
// others, all marked dirty and read once.
void BM_ApplyChangesOver50Curves(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(50);
    CSplineEditorDialog cDialog;
    cDialog.EditSplines(sObjects.m_vSplines, CSplineEditorDialog::c_nKindParent);
    auto* pFirst = static_cast<CSplineProperty*>(sObjects.m_vCurves.front());
    for (auto _ : state)
    {
        // The edited curve as the widget leaves it: a new shape with its table built.
        state.PauseTiming();
        pFirst->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_BELL);
        pFirst->GetParentSpline(0)->CreateEvenlySpacedPoints(true);
        state.ResumeTiming();
        cDialog.ApplyChanges(true, false);
    }
}
BENCHMARK(BM_ApplyChangesOver50Curves)->Unit(benchmark::kMicrosecond);

// The curve dialog opened on 20 properties' parent curves.
void BM_EditSplinesOn20Properties(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(20);
    CSplineEditorDialog cDialog;
    for (auto _ : state)
        cDialog.EditSplines(sObjects.m_vSplines, CSplineEditorDialog::c_nKindParent);
}
BENCHMARK(BM_EditSplinesOn20Properties)->Unit(benchmark::kMicrosecond);

// The curves of SObjects with a variance and an enable box, as most rows of a generator's page.
void ShowFullCurveRows(SObjects& sObjects)
{
    for (OrlProperty* pProperty : sObjects.m_vCurves)
    {
        auto* pCurve = static_cast<CSplineProperty*>(pProperty);
        pCurve->m_bHasVariance = true;
        pCurve->m_bHasEnabled = true;
        pCurve->m_bEnabled = true;
        pCurve->m_fVariance = 0.25f;
    }
}

// A curve row bound to 20 curves refreshed (every control placed, every value compared and shown, both
// curve buttons given their curves again).
void BM_CurveRowRefresh20Properties(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(20);
    ShowFullCurveRows(sObjects);
    CScrollableToolbox cToolbox;
    cToolbox.resize(500, 200);
    cToolbox.show();
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    pGroup->SetName(QStringLiteral("Shape"));
    cToolbox.AddItem(pGroup);
    auto* pRow = cToolbox.GetCachedItem<CStiSpline>();
    pRow->SetName(QStringLiteral("Curve"));
    pRow->SetProperties(sObjects.m_vCurves);
    pGroup->AddItem(pRow);
    cToolbox.viewport()->repaint();
    cToolbox.UpdateAllControls();
    if (pRow->m_pParentButton == nullptr || pRow->m_pVarianceButton == nullptr)
    {
        state.SkipWithError("the row has no curve or variance button");
        return;
    }
    for (auto _ : state)
        pRow->UpdateControls(1, true);
}
BENCHMARK(BM_CurveRowRefresh20Properties)->Unit(benchmark::kMicrosecond);

// The variance popup opened on 50 curves (shown already, as when the user opens it from row to row).
void BM_VariancePopupEdit50Properties(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(50);
    ShowFullCurveRows(sObjects);
    CVarianceSettingsDialog cDialog;
    cDialog.Edit(sObjects.m_vCurves, QPoint(100, 100));
    for (auto _ : state)
        cDialog.Edit(sObjects.m_vCurves, QPoint(100, 100));
    cDialog.hide();
}
BENCHMARK(BM_VariancePopupEdit50Properties)->Unit(benchmark::kMicrosecond);

// One step of the cohesion slider with the popup open on 50 curves: every field of every curve written
// and marked dirty, every container asked to calculate; the undo entries were made at the first step.
void BM_CohesionSliderStep50Properties(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SObjects sObjects(50);
    ShowFullCurveRows(sObjects);
    CVarianceSettingsDialog cDialog;
    cDialog.Edit(sObjects.m_vCurves, QPoint(100, 100));
    CClickSlider* pSlider = cDialog.Form()->m_pwCohesion;
    pSlider->setValue(100);
    int nPosition = 100;
    for (auto _ : state)
    {
        nPosition = nPosition == 100 ? 101 : 100;
        pSlider->setValue(nPosition);
    }
    cDialog.hide();
}
BENCHMARK(BM_CohesionSliderStep50Properties)->Unit(benchmark::kMicrosecond);
// nRows text rows of one container in groups of 10, in a toolbox 300 by 400 (which its minimum size
// makes taller for many groups), laid out with their controls; with bStacking off the headers do not
// stack at the edges, so that the page's whole height shows rows with their fields.
struct SOffscreen
{
    SOffscreen() { dvbench::EnsureOffscreenApplication(); }
};
struct STextPage : SOffscreen
{
    explicit STextPage(int nRows, bool bStacking = true)
    {
        m_cToolbox.SetSlamming(bStacking);
        m_cToolbox.resize(300, 400);
        m_cToolbox.show();
        CScrollableToolboxItem* pGroup = nullptr;
        for (int i = 0; i < nRows; ++i)
        {
            if (i % 10 == 0)
            {
                pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
                pGroup->SetName(QStringLiteral("Group %1").arg(i / 10));
                m_cToolbox.AddItem(pGroup);
            }
            OrlProperty* pText = m_cContainer.CreateProperty(
                "Group " + std::to_string(i / 10) + ":Text " + std::to_string(i), ORL_STRING, true);
            pText->SetAsString("text " + std::to_string(i));
            auto* pRow = m_cToolbox.GetCachedItem<CStiString>();
            pRow->SetName(QStringLiteral("Text %1").arg(i));
            pRow->SetProperties({pText});
            pGroup->AddItem(pRow);
            m_vRows.push_back(pRow);
        }
        // The name column as a paint measures it.
        m_cToolbox.UpdateItemsMeasured(false);
        m_cToolbox.UpdateAllControls();
    }
    CBenchContainer m_cContainer;
    CScrollableToolbox m_cToolbox;
    std::vector<CStiString*> m_vRows;
};

// One Tab press in the middle of a 300-row page: the next row's control found, its three layout passes
// and the focus moved; Tab and Backtab by turns, so that the page stays in the middle.
void BM_ToolboxTabAcross300Rows(benchmark::State& state)
{
    STextPage sPage(300);
    // Row 150 scrolled into view below the headers stacked over it, with its field.
    sPage.m_cToolbox.verticalScrollBar()->setValue(sPage.m_vRows[150]->m_rectRow.top() - 320);
    sPage.m_cToolbox.UpdateItemsMeasured(false);
    QWidget* pControl = sPage.m_vRows[150]->GetTabControl();
    if (pControl == nullptr)
    {
        state.SkipWithError("the row has no field");
        return;
    }
    QWidget* pNext = nullptr;
    bool bForward = true;
    for (auto _ : state)
    {
        QKeyEvent cKey(QEvent::KeyPress, bForward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        QApplication::sendEvent(bForward ? pControl : pNext, &cKey);
        if (bForward)
            pNext = sPage.m_vRows[151]->GetTabControl();
        bForward = !bForward || pNext == nullptr;
    }
    state.counters["scroll"] = sPage.m_cToolbox.verticalScrollBar()->value();
}
BENCHMARK(BM_ToolboxTabAcross300Rows)->Unit(benchmark::kMicrosecond);

// The focus order of a 1,000-row page: links, the control map and the Qt tab chain of the rows in view.
void BM_ToolboxAdjustTabOrder1000Rows(benchmark::State& state)
{
    STextPage sPage(1000, false);
    for (auto _ : state)
        sPage.m_cToolbox.AdjustTabOrder();
    state.counters["controls"] = static_cast<double>(sPage.m_cToolbox.m_mapControlItems.size());
}
BENCHMARK(BM_ToolboxAdjustTabOrder1000Rows)->Unit(benchmark::kMicrosecond);

// "Copy all visible" over 300 text rows: every row handed out copied (rows of a group twice).
void BM_ToolboxCopyAll300Rows(benchmark::State& state)
{
    STextPage sPage(300);
    for (auto _ : state)
        sPage.m_cToolbox.CopyAll();
    state.counters["entries"] = static_cast<double>(CDravolithBaseObject::m_vGroupBuffer.size());
    CDravolithBaseObject::m_vGroupBuffer.clear();
}
BENCHMARK(BM_ToolboxCopyAll300Rows)->Unit(benchmark::kMicrosecond);
} // namespace
