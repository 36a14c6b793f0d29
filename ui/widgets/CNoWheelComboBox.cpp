#include "ui/widgets/CNoWheelComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

CNoWheelComboBox::CNoWheelComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(100);
}

void CNoWheelComboBox::showPopup()
{
    const QFontMetrics metrics(view()->font());
    int nWidest = 0;
    for (int i = 0; i < count(); ++i)
        nWidest = std::max(nWidest, metrics.horizontalAdvance(itemText(i)));
    const int nMargins = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                         2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    view()->setMinimumWidth(nWidest + 10 * metrics.averageCharWidth() + nMargins);
    QComboBox::showPopup();
}

void CNoWheelComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
