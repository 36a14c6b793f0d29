// The shared controls' steps that follow the pointer or a width: a relayout of a flow row of 200 buttons,
// the colour picker bringing all its sliders, fields and gradients in line with a new colour (every step
// of a slider drag does it), and one drag step of a number field (its value, snapped text and signal).
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionSpinBox>

#include <benchmark/benchmark.h>

namespace
{
void BM_FlowLayoutRelayout200Buttons(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    QWidget cPanel;
    auto* pLayout = new CFlowLayout(&cPanel, 2, 2, 2);
    for (int i = 0; i < 200; ++i)
    {
        auto* pButton = new QPushButton(&cPanel);
        pButton->setFixedSize(24 + i % 3 * 8, 22);
        pLayout->addWidget(pButton);
    }
    int nWidth = 300;
    for (auto _ : state)
    {
        // A panel dragged narrower and wider: every placement changes.
        nWidth = nWidth == 300 ? 301 : 300;
        pLayout->setGeometry(QRect(0, 0, nWidth, 2000));
        benchmark::DoNotOptimize(pLayout->heightForWidth(nWidth));
    }
}
BENCHMARK(BM_FlowLayoutRelayout200Buttons)->Unit(benchmark::kMicrosecond);

// A hue drag: a new colour each step. The picker's own paint waits for the event loop; with bPaint the
// step is painted at once, as the event loop does once per drag step.
void BM_ColorPickerUpdateColor(benchmark::State& state, bool bPaint)
{
    dvbench::EnsureOffscreenApplication();
    CMiniColorDialog cPicker;
    cPicker.show();
    QApplication::processEvents();
    int nStep = 0;
    for (auto _ : state)
    {
        nStep = (nStep + 7) % 360;
        cPicker.SetColor(QColor::fromHsv(nStep, 180, 200));
        if (bPaint)
            cPicker.repaint();
    }
    cPicker.hide();
}
BENCHMARK_CAPTURE(BM_ColorPickerUpdateColor, Alone, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ColorPickerUpdateColor, AndPaint, true)->Unit(benchmark::kMicrosecond);

void BM_SpinBoxDragStep(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CDoubleSpinBox cSpin;
    cSpin.setRange(-1.0e6, 1.0e6);
    cSpin.setDecimals(3);
    cSpin.setSingleStep(0.1);
    cSpin.show();
    QApplication::processEvents();
    QStyleOptionSpinBox cOption;
    cOption.initFrom(&cSpin);
    cOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QPoint cPress =
        cSpin.style()->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxUp, &cSpin).center();
    QMouseEvent cDown(QEvent::MouseButtonPress, cPress, cSpin.mapToGlobal(cPress), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cSpin, &cDown);
    double dSum = 0.0;
    QObject::connect(&cSpin, qOverload<double>(&QDoubleSpinBox::valueChanged),
                     [&dSum](double d) { dSum += d; });
    bool bUp = true;
    for (auto _ : state)
    {
        const QPoint cAt = cPress + QPoint(0, bUp ? -3 : 2);
        bUp = !bUp;
        QMouseEvent cMove(QEvent::MouseMove, cAt, cSpin.mapToGlobal(cAt), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&cSpin, &cMove);
    }
    benchmark::DoNotOptimize(dSum);
    QMouseEvent cUp(QEvent::MouseButtonRelease, cPress, cSpin.mapToGlobal(cPress), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&cSpin, &cUp);
}
BENCHMARK(BM_SpinBoxDragStep)->Unit(benchmark::kMicrosecond);
} // namespace
