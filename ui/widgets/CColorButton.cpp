/*
 * Holds one colour, paints it as a swatch and lets setters, a menu paste or a drop replace it.
 * Each of these paths writes m_cColor and asks for a repaint with update(); a paste and a drop
 * also emit a signal of their own, the setters none. Packed values pass through SwapRedBlue in
 * both directions, because QColor packs red and blue the other way round.
 */
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/ColorDrops.h"

#include "framework/OrlSysApp.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{
// The process-wide copy buffer of the right-click menu.
struct SCopyBuffer
{
    QColor m_cColor;
    bool m_bCopied = false;
};

SCopyBuffer& CopyBuffer()
{
    static SCopyBuffer s_sBuffer;
    return s_sBuffer;
}
} // namespace

CColorButton::CColorButton(QWidget* pParent, const QColor& cColor) : QPushButton(pParent), m_cColor(cColor)
{
    // Qt delivers drag and drop events only to widgets that accept drops.
    setAcceptDrops(true);
}

void CColorButton::SetColor(const QColor& cColor)
{
    m_cColor = cColor;
    update();
}

std::uint32_t CColorButton::SwapRedBlue(std::uint32_t uValue)
{
    // Green and alpha stay where they are while bytes 0 and 2 change places: 0xff112233 becomes
    // 0xff332211, and a second swap restores it.
    return ((uValue >> 16) & 0xffu) | (uValue & 0xff00ff00u) | ((uValue << 16) & 0xff0000u);
}

void CColorButton::SetColorABGR(std::uint32_t uABGR)
{
    // fromRgba keeps the alpha byte; the QColor constructor for a packed value would make the
    // colour opaque.
    SetColor(QColor::fromRgba(SwapRedBlue(uABGR)));
}

std::uint32_t CColorButton::GetColorABGR() const
{
    return m_cColor.isValid() ? SwapRedBlue(m_cColor.rgba()) : 0xff000000u;
}

int CColorButton::SwatchInset()
{
    const float fScaling =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
    // A scaling of 1.0 gives 2 and one of 2.6 gives 3; without an application object the scaling
    // counts as 1.0.
    return std::max(2, static_cast<int>(std::lround(fScaling)));
}

bool CColorButton::HasCopiedColor()
{
    return CopyBuffer().m_bCopied;
}

QColor CColorButton::CopiedColor()
{
    return CopyBuffer().m_cColor;
}

void CColorButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::RightButton)
    {
        QPushButton::mousePressEvent(pEvent);
        return;
    }
    SCopyBuffer& sBuffer = CopyBuffer();
    QMenu cMenu(this);
    QAction* pCopy = cMenu.addAction(tr("Copy color"));
    QAction* pPaste = cMenu.addAction(tr("Paste color"));
    pPaste->setEnabled(sBuffer.m_bCopied);
    // exec blocks until the menu closes and returns null when nothing was chosen, which matches
    // neither branch below.
    QAction* pChosen = cMenu.exec(mapToGlobal(pEvent->pos()));
    if (pChosen == pCopy)
    {
        sBuffer.m_bCopied = true;
        sBuffer.m_cColor = m_cColor;
    }
    else if (pChosen == pPaste && sBuffer.m_bCopied)
    {
        // Stored before the signal, so a slot that reads GetColor() already gets the pasted
        // colour.
        m_cColor = sBuffer.m_cColor;
        emit pasteColor(m_cColor);
        update();
    }
    pEvent->accept();
}

void CColorButton::paintEvent(QPaintEvent* pEvent)
{
    QPushButton::paintEvent(pEvent);
    QPainter cPainter(this);
    cPainter.setRenderHint(QPainter::Antialiasing);
    const int nInset = SwatchInset();
    const QRect cSwatch = rect().adjusted(nInset, nInset, -nInset, -nInset);
    if (cSwatch.width() <= 0 || cSwatch.height() <= 0)
        return;

    // The toolkit's roundness is a percentage of half of each side.
    const int nRound = cSwatch.height() / 3;
    // The percentage on the longer side is scaled down so that both radii come out about equal in
    // pixels. A 60 x 20 swatch has nRound 6: X becomes 6 * 20 / 60 = 2, and 2% of 30 equals 6% of
    // 10, 0.6 pixels.
    qreal fRoundX = nRound;
    qreal fRoundY = nRound;
    if (cSwatch.width() > cSwatch.height())
        fRoundX = static_cast<int>(static_cast<double>(nRound) * cSwatch.height() / cSwatch.width());
    else
        fRoundY = static_cast<int>(static_cast<double>(nRound) * cSwatch.width() / cSwatch.height());
    QPainterPath cClip;
    cClip.addRoundedRect(cSwatch, fRoundX, fRoundY, Qt::RelativeSize);
    cPainter.setClipPath(cClip);

    if (m_cColor.alpha() < 255)
    {
        cPainter.fillRect(cSwatch, Qt::lightGray);
        const int nSide = cSwatch.height() / 2;
        // A swatch one pixel high gives a side of 0, with which the loop would never advance.
        if (nSide > 0)
        {
            bool bTop = true;
            for (int nX = cSwatch.left(); nX <= cSwatch.right(); nX += nSide)
            {
                // right() is the last column inside the swatch, hence the + 1; the last square is
                // cut off at the edge.
                const int nWidth = std::min(nSide, cSwatch.right() + 1 - nX);
                const int nY = bTop ? cSwatch.top() : cSwatch.top() + nSide;
                cPainter.fillRect(QRect(nX, nY, nWidth, nSide), Qt::darkGray);
                bTop = !bTop;
            }
        }
    }
    // Painted after the squares, so that a translucent colour blends with them.
    cPainter.fillRect(cSwatch, m_cColor.isValid() ? m_cColor : QColor(Qt::black));
    if (!isEnabled())
        cPainter.fillRect(cSwatch, QBrush(QColor::fromRgba(0xff646464u), Qt::Dense4Pattern));
    if (!icon().isNull())
    {
        const QSize cIconSize = iconSize().boundedTo(cSwatch.size());
        QRect cIconRect(QPoint(0, 0), cIconSize);
        cIconRect.moveCenter(cSwatch.center());
        icon().paint(&cPainter, cIconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
}

void CColorButton::dragEnterEvent(QDragEnterEvent* pEvent)
{
    dvforms::AcceptColorDrag(pEvent);
}

void CColorButton::dropEvent(QDropEvent* pEvent)
{
    // Data that does not convert to a colour changes nothing.
    if (!dvforms::ReadDroppedColor(pEvent, m_cColor))
        return;
    // ReadDroppedColor has written straight into m_cColor, so the member is already new when the
    // signal goes out.
    emit colorChanged(m_cColor);
    update();
    pEvent->acceptProposedAction();
}
