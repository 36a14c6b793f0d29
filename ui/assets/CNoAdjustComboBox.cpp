/*
 * Separates the width the box claims in its row from the width of its open list: both size hints
 * share one function that overrides the width, while opening the list measures the entries and
 * widens the view.
 */
#include "ui/assets/CNoAdjustComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QWheelEvent>

#include <algorithm>

CNoAdjustComboBox::CNoAdjustComboBox(QWidget* pParent) : QComboBox(pParent) {}

QSize CNoAdjustComboBox::minimumSizeHint() const
{
    QSize cSize = QComboBox::minimumSizeHint();
    cSize.setWidth(c_nHintWidth);
    return cSize;
}

QSize CNoAdjustComboBox::sizeHint() const
{
    return minimumSizeHint();
}

int CNoAdjustComboBox::PopupListWidth(int nWidestText)
{
    // A widest entry of 60 pixels gives 110, one of 240 gives 250.
    return std::max(nWidestText, 100) + 10;
}

void CNoAdjustComboBox::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView* pView = view();
    if (pView == nullptr)
        return;
    const QFontMetrics cMetrics(pView->font());
    int nWidest = 0;
    for (int i = 0; i < count(); ++i)
    {
        const QRect cBounds = cMetrics.boundingRect(itemText(i));
        nWidest = std::max(nWidest, cBounds.right() - cBounds.left() + 1);
    }
    pView->setMinimumWidth(PopupListWidth(nWidest));
    QSizePolicy cPolicy = pView->sizePolicy();
    cPolicy.setHorizontalPolicy(QSizePolicy::MinimumExpanding);
    pView->setSizePolicy(cPolicy);
}

void CNoAdjustComboBox::wheelEvent(QWheelEvent* pEvent)
{
    // An ignored event propagates to the parent, so scrolling past cannot change the choice.
    if (hasFocus())
        QComboBox::wheelEvent(pEvent);
    else
        pEvent->ignore();
}
