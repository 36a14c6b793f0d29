// The property toolbox's passes: a layout pass over 1,000 rows, the layout and paint of a 400-row page
// after a scroll, a Clear and refill of 300 rows with warm pools, and one thumb-wheel move through the
// number row.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiProperty.h"
#include "ui/widgets/CThumbWheel.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace
{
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
} // namespace
