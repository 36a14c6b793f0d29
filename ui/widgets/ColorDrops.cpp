#include "ui/widgets/ColorDrops.h"

#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace dvforms
{
void AcceptColorDrag(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData() != nullptr && pEvent->mimeData()->hasColor())
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

bool ReadDroppedColor(QDropEvent* pEvent, QColor& cColor)
{
    // Data that does not convert to a colour gives an invalid one.
    const QColor cDropped =
        pEvent->mimeData() != nullptr ? qvariant_cast<QColor>(pEvent->mimeData()->colorData()) : QColor();
    if (!cDropped.isValid())
    {
        pEvent->ignore();
        return false;
    }
    cColor = cDropped;
    return true;
}
} // namespace dvforms
