/*
 * Flows layout items into rows, with DoLayout as the single walk behind both measuring and
 * placing. heightForWidth runs it without moving anything and setGeometry runs it to place the
 * items, so both use the same arithmetic. The layout owns its items: addItem takes them over and
 * takeAt hands them back to the caller.
 */
#include "ui/widgets/CFlowLayout.h"

#include <QWidget>

#include <algorithm>

CFlowLayout::CFlowLayout(QWidget* pParent, int nMargin, int nHorizontalSpacing, int nVerticalSpacing)
    : QLayout(pParent), m_nHorizontalSpacing(nHorizontalSpacing), m_nVerticalSpacing(nVerticalSpacing)
{
    // A negative margin leaves the default margins of QLayout in force.
    if (nMargin >= 0)
        setContentsMargins(nMargin, nMargin, nMargin, nMargin);
}

CFlowLayout::CFlowLayout(int nMargin, int nHorizontalSpacing, int nVerticalSpacing)
    : m_nHorizontalSpacing(nHorizontalSpacing), m_nVerticalSpacing(nVerticalSpacing)
{
    if (nMargin >= 0)
        setContentsMargins(nMargin, nMargin, nMargin, nMargin);
}

CFlowLayout::~CFlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop. Deleting an item does not
    // delete its widget, which belongs to its parent widget.
    while (QLayoutItem* pItem = takeAt(0))
        delete pItem;
}

void CFlowLayout::addItem(QLayoutItem* pItem)
{
    m_lItems.append(pItem);
}

int CFlowLayout::horizontalSpacing() const
{
    return m_nHorizontalSpacing >= 0 ? m_nHorizontalSpacing
                                     : SmartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int CFlowLayout::verticalSpacing() const
{
    return m_nVerticalSpacing >= 0 ? m_nVerticalSpacing : SmartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations CFlowLayout::expandingDirections() const
{
    return {};
}

bool CFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CFlowLayout::heightForWidth(int nWidth) const
{
    return DoLayout(QRect(0, 0, nWidth, 0), true);
}

int CFlowLayout::count() const
{
    return m_lItems.size();
}

QLayoutItem* CFlowLayout::itemAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_lItems.size() ? m_lItems.at(nIndex) : nullptr;
}

QLayoutItem* CFlowLayout::takeAt(int nIndex)
{
    return nIndex >= 0 && nIndex < m_lItems.size() ? m_lItems.takeAt(nIndex) : nullptr;
}

QSize CFlowLayout::minimumSize() const
{
    // Large enough for the widest and the highest item, one to a row; the height of several rows
    // comes from heightForWidth.
    QSize cSize;
    for (const QLayoutItem* pItem : m_lItems)
        cSize = cSize.expandedTo(pItem->minimumSize());
    const QMargins cMargins = contentsMargins();
    return cSize + QSize(cMargins.left() + cMargins.right(), cMargins.top() + cMargins.bottom());
}

void CFlowLayout::setGeometry(const QRect& cRect)
{
    QLayout::setGeometry(cRect);
    DoLayout(cRect, false);
}

QSize CFlowLayout::sizeHint() const
{
    return minimumSize();
}

// With no margins, a width of 100, a gap of 10 and items 40 wide, the first two go to x 0 and 50;
// the third would end at 140 and starts a new row at 0.
int CFlowLayout::DoLayout(const QRect& cRect, bool bTestOnly) const
{
    const QMargins cMargins = contentsMargins();
    const QRect cArea =
        cRect.adjusted(cMargins.left(), cMargins.top(), -cMargins.right(), -cMargins.bottom());
    int nX = cArea.x();
    int nY = cArea.y();
    int nRowHeight = 0;
    const int nLayoutSpaceX = horizontalSpacing();
    const int nLayoutSpaceY = verticalSpacing();
    for (QLayoutItem* pItem : m_lItems)
    {
        const int nSpaceX = ItemSpacing(pItem, nLayoutSpaceX, Qt::Horizontal);
        const int nSpaceY = ItemSpacing(pItem, nLayoutSpaceY, Qt::Vertical);
        const QSize cHint = pItem->sizeHint();
        int nNextX = nX + cHint.width() + nSpaceX;
        // The gap after the item is left out, so an item may end exactly at the edge;
        // QRect::right() is x + width - 1, hence the + 1. The row height test keeps an item wider
        // than the area from leaving an empty row above it.
        if (nNextX - nSpaceX > cArea.right() + 1 && nRowHeight > 0)
        {
            nX = cArea.x();
            nY += nRowHeight + nSpaceY;
            nNextX = nX + cHint.width() + nSpaceX;
            nRowHeight = 0;
        }
        if (!bTestOnly)
            pItem->setGeometry(QRect(QPoint(nX, nY), cHint));
        nX = nNextX;
        nRowHeight = std::max(nRowHeight, cHint.height());
    }
    // Measured from the top of cRect, so both vertical margins count even without items.
    return nY + nRowHeight - cRect.y() + cMargins.bottom();
}

int CFlowLayout::ItemSpacing(QLayoutItem* pItem, int nSpacing, Qt::Orientation eOrientation)
{
    if (nSpacing >= 0)
        return nSpacing;
    // Left to the style: the gap it puts between two push buttons; none for an item without a widget.
    const QWidget* pWidget = pItem->widget();
    if (pWidget == nullptr)
        return 0;
    // A style may answer a negative spacing, which would make items overlap.
    return std::max(
        0, pWidget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, eOrientation));
}

int CFlowLayout::SmartSpacing(QStyle::PixelMetric eMetric) const
{
    QObject* pParent = parent();
    if (pParent == nullptr)
        return -1;
    if (pParent->isWidgetType())
    {
        auto* pWidget = static_cast<QWidget*>(pParent);
        return pWidget->style()->pixelMetric(eMetric, nullptr, pWidget);
    }
    // The parent of a layout is a widget or another layout, so the cast holds here.
    return static_cast<QLayout*>(pParent)->spacing();
}
