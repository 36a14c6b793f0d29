#include "ui/widgets/CColorSwatch.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

CColorSwatch::CColorSwatch(QWidget* pParent) : QToolButton(pParent)
{
    setAcceptDrops(true);
}

void CColorSwatch::setColor(const QColor& cColor)
{
    m_cColor = cColor;
    setStyleSheet(
        QStringLiteral("margin-right: 2px; padding: 0; height: 10px; width: 10px; border: 1px solid "
                       "#909090; border-radius: 3px; background-color: ") +
        cColor.name(QColor::HexRgb));
}

void CColorSwatch::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData() != nullptr && pEvent->mimeData()->hasColor())
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void CColorSwatch::dropEvent(QDropEvent* pEvent)
{
    const QColor cColor =
        pEvent->mimeData() != nullptr ? qvariant_cast<QColor>(pEvent->mimeData()->colorData()) : QColor();
    if (!cColor.isValid())
    {
        pEvent->ignore();
        return;
    }
    setColor(cColor);
    pEvent->acceptProposedAction();
}
