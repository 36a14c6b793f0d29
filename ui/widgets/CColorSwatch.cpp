/*
 * Shows its colour by rebuilding the button's style sheet whenever setColor runs, whether a caller
 * or a drop supplied the colour.
 */
#include "ui/widgets/CColorSwatch.h"
#include "ui/widgets/ColorDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>

CColorSwatch::CColorSwatch(QWidget* pParent) : QToolButton(pParent)
{
    setAcceptDrops(true);
}

void CColorSwatch::setColor(const QColor& cColor)
{
    m_cColor = cColor;
    // HexRgb leaves out alpha: a half-transparent red is shown as solid #ff0000, while color()
    // still returns it with its alpha.
    setStyleSheet(
        QStringLiteral("margin-right: 2px; padding: 0; height: 10px; width: 10px; border: 1px solid "
                       "#909090; border-radius: 3px; background-color: ") +
        cColor.name(QColor::HexRgb));
}

void CColorSwatch::dragEnterEvent(QDragEnterEvent* pEvent)
{
    dvforms::AcceptColorDrag(pEvent);
}

void CColorSwatch::dropEvent(QDropEvent* pEvent)
{
    // Read into a local, so that setColor changes the member and the style sheet together.
    QColor cColor;
    if (!dvforms::ReadDroppedColor(pEvent, cColor))
        return;
    setColor(cColor);
    pEvent->acceptProposedAction();
}
