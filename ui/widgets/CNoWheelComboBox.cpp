#include "ui/widgets/CNoWheelComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

CNoWheelComboBox::CNoWheelComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(100);
}

void CNoWheelComboBox::SetIconOnly()
{
    setEditable(false);
}

int CNoWheelComboBox::PopupWidth() const
{
    const QFontMetrics cMetrics(font());
    int nWidest = 0;
    for (int i = 0; i < count(); ++i)
        nWidest = std::max(nWidest, cMetrics.horizontalAdvance(itemText(i)));
    const QMargins cMargins = contentsMargins();
    const int nAutoScroll = view() != nullptr ? view()->autoScrollMargin() : 0;
    return nWidest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + nAutoScroll +
           2 * (cMargins.left() + cMargins.right()) + 10 * cMetrics.averageCharWidth();
}

void CNoWheelComboBox::showPopup()
{
    if (QAbstractItemView* pView = view())
    {
        pView->setMinimumWidth(PopupWidth());
        QSizePolicy cPolicy = pView->sizePolicy();
        cPolicy.setHorizontalPolicy(QSizePolicy::MinimumExpanding);
        pView->setSizePolicy(cPolicy);
    }
    if (isEditable() && lineEdit() != nullptr)
        lineEdit()->deselect();
    QComboBox::showPopup();
}

void CNoWheelComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

bool CNoWheelComboBox::eventFilter(QObject* pObject, QEvent* pEvent)
{
    return QComboBox::eventFilter(pObject, pEvent);
}
