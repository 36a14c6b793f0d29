// The status panel at a tree window's bottom right shows the last compute time, which changes from run
// to run; the drawing tests of this program leave the panel out of every comparison of a whole frame of
// a tree window. A frame is known by its size: an image of exactly a shown tree window's widget size
// loses the rows of the panel that the window drew last (its text bounds, y up in window pixels) across
// the whole width: the panel is right-aligned and its text (the threads the compute used, its time)
// changes length, so that a frame or reference drawn with a longer text has its panel further left.
// The polygon statistics panel at the top left is left out the same way: the frames of these tests were
// first compared before the window drew it, and its own test compares it on its own.
// Cut-outs of a frame, such as the overlay's own corner references, keep every pixel.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "tests/support/GlReferenceImage.h"

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cmath>
#include <vector>

namespace
{
std::vector<QRect> StatusPanels(const QImage& cImage)
{
    std::vector<QRect> vPanels;
    for (QWidget* pWidget : QApplication::allWidgets())
    {
        const auto* pView = dynamic_cast<CDisplaySystemWidget*>(pWidget);
        if (pView == nullptr || !pView->isVisible())
            continue;
        const auto* pTree = dynamic_cast<const CTreeWindow*>(pView->GetDisplaySystem());
        if (pTree == nullptr)
            continue;
        const qreal dRatio = pView->devicePixelRatioF();
        const int nHeight = static_cast<int>(std::lround(pView->height() * dRatio));
        if (cImage.width() != static_cast<int>(std::lround(pView->width() * dRatio)) ||
            cImage.height() != nHeight)
            continue;
        // One pixel more above, below and to the right for the panel's smoothed edge.
        auto addRows = [&](const OrlBox2& box)
        {
            if (!box.IsValid())
                return;
            const int nLeft = 0;
            const int nRight = static_cast<int>(std::ceil(box.m_vecMax.x * dRatio)) + 1;
            const int nTop = nHeight - static_cast<int>(std::ceil(box.m_vecMax.y * dRatio)) - 1;
            const int nBottom = nHeight - static_cast<int>(std::floor(box.m_vecMin.y * dRatio)) + 1;
            vPanels.emplace_back(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
        };
        addRows(pTree->m_boxTextBounds);
        addRows(pTree->m_boxStatsPanel);
    }
    return vPanels;
}

const bool c_bInstalled = (dvtest::GlReferenceImage::SetLeftOutRegions(StatusPanels), true);
} // namespace
