#include "ui/widgets/CPopupFrame.h"

#include "framework/OrlSysApp.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
// How far inside the screen the frame stays.
constexpr int c_nScreenInset = 20;
} // namespace

CPopupFrame::CPopupFrame(QWidget& cWidget) : m_cWidget(cWidget) {}

float CPopupFrame::DisplayScaling()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
}

int CPopupFrame::ScaleUnit()
{
    return static_cast<int>(DisplayScaling() * 4.0f);
}

int CPopupFrame::HoverMode(const QPoint& ptLocal, int nWidth, int nHeight, int nUnit)
{
    // Corners first, within 2 s by Manhattan distance, then the edge bands of s.
    const int x = ptLocal.x();
    const int y = ptLocal.y();
    const int nW1 = nWidth - 1;
    const int nH1 = nHeight - 1;
    if (std::abs(x) + std::abs(y) < 2 * nUnit)
        return 2;
    if (std::abs(x - nW1) + std::abs(y) < 2 * nUnit)
        return 4;
    if (std::abs(x - nW1) + std::abs(y - nH1) < 2 * nUnit)
        return 6;
    if (std::abs(x) + std::abs(y - nH1) < 2 * nUnit)
        return 8;
    if (x < nUnit)
        return 1;
    if (nW1 - x < nUnit)
        return 5;
    if (y < nUnit)
        return 3;
    if (nH1 - y < nUnit)
        return 7;
    return 0;
}

Qt::CursorShape CPopupFrame::CursorOf(int eMode)
{
    switch (eMode)
    {
        case 2:
        case 6:
            return Qt::SizeFDiagCursor;
        case 4:
        case 8:
            return Qt::SizeBDiagCursor;
        case 1:
        case 5:
            return Qt::SizeHorCursor;
        case 3:
        case 7:
            return Qt::SizeVerCursor;
        default:
            return Qt::ArrowCursor;
    }
}

void CPopupFrame::AdjustPosition(QWidget& cWindow)
{
    QScreen* pScreen = nullptr;
    if (cWindow.parentWidget() != nullptr)
        pScreen = cWindow.parentWidget()->window()->screen();
    if (pScreen == nullptr)
        pScreen = QGuiApplication::screenAt(cWindow.frameGeometry().center());
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return;
    const QRect cArea = pScreen->availableGeometry();
    const QRect cFrame = cWindow.frameGeometry();
    // Each overflow is measured on the frame before the move and the corrections are added, so that a
    // window taller than the area ends 20 pixels above its bottom with its top outside.
    const int nBottom = std::max(0, cFrame.bottom() - (cArea.bottom() - c_nScreenInset));
    const int nTop = std::max(0, (cArea.top() + c_nScreenInset) - cFrame.top());
    const int nRight = std::max(0, cFrame.right() - (cArea.right() - c_nScreenInset));
    const int nLeft = std::max(0, (cArea.left() + c_nScreenInset) - cFrame.left());
    cWindow.move(cWindow.pos() + QPoint(nLeft - nRight, nTop - nBottom));
}

void CPopupFrame::Press(const QMouseEvent& cEvent)
{
    m_ptPress = cEvent.pos();
    m_rectPress = m_cWidget.geometry();
    m_eDragMode = HoverMode(m_ptPress, m_cWidget.width(), m_cWidget.height(), ScaleUnit());
}

void CPopupFrame::Release()
{
    m_ptPress = QPoint(-1, -1);
    m_cWidget.setCursor(Qt::ArrowCursor);
}

bool CPopupFrame::Move(const QMouseEvent& cEvent)
{
    if ((cEvent.buttons() & Qt::LeftButton) == 0)
    {
        m_eDragMode = HoverMode(cEvent.pos(), m_cWidget.width(), m_cWidget.height(), ScaleUnit());
        m_cWidget.setCursor(CursorOf(m_eDragMode));
        return false;
    }
    // A drag whose press this window never saw (or after the release) changes nothing.
    if (m_ptPress.x() < 0 || m_ptPress.y() < 0)
        return false;
    m_cWidget.setGeometry(DragGeometry(cEvent.globalPos()));
    return true;
}

QRect CPopupFrame::DragGeometry(const QPoint& ptGlobal) const
{
    const int gx = ptGlobal.x();
    const int gy = ptGlobal.y();
    QRect cRect = m_rectPress;
    if (m_eDragMode == 0)
    {
        cRect.moveTopLeft(QPoint(gx - m_ptPress.x(), gy - m_ptPress.y()));
        return cRect;
    }
    // Right and bottom are inclusive, so the left and top edges stop where the window is one pixel wider
    // (taller) than at its first show; the right and bottom edges only at the widget's own minimum size.
    const QSize cMinimum = m_cWidget.minimumSize().expandedTo(QSize(1, 1));
    const int nLeastWidth = std::max(m_nMinWidth, cMinimum.width() - 1);
    const int nLeastHeight = std::max(m_nMinHeight, cMinimum.height() - 1);
    const bool bLeft = m_eDragMode == 1 || m_eDragMode == 2 || m_eDragMode == 8;
    const bool bTop = m_eDragMode == 2 || m_eDragMode == 3 || m_eDragMode == 4;
    const bool bRight = m_eDragMode == 4 || m_eDragMode == 5 || m_eDragMode == 6;
    const bool bBottom = m_eDragMode == 6 || m_eDragMode == 7 || m_eDragMode == 8;
    if (bLeft)
        cRect.setLeft(std::min(gx, cRect.right() - nLeastWidth));
    if (bTop)
        cRect.setTop(std::min(gy, cRect.bottom() - nLeastHeight));
    if (bRight)
        cRect.setRight(std::max(gx, cRect.left() + cMinimum.width() - 1));
    if (bBottom)
        cRect.setBottom(std::max(gy, cRect.top() + cMinimum.height() - 1));
    return cRect;
}

void CPopupFrame::RecordFirstShow()
{
    if (m_nMinWidth == 0 && m_nMinHeight == 0)
    {
        m_nMinWidth = m_cWidget.width();
        m_nMinHeight = m_cWidget.height();
    }
}

void CPopupFrame::PaintGrip(QPainter& cPainter, const SGripLayout& sLayout) const
{
    const int nUnit = ScaleUnit();
    const float fStrip = static_cast<float>(sLayout.m_nStrip);
    const int vLines[3] = {static_cast<int>(0.2f * fStrip + 1.25f), static_cast<int>(0.5f * fStrip + 1.25f),
                           static_cast<int>(0.8f * fStrip + 1.25f)};
    int nLeftEnd = sLayout.m_nCentre;
    int nRightStart = sLayout.m_nCentre;
    const QString strTitle = m_cWidget.windowTitle();
    if (!strTitle.isEmpty())
    {
        const int nGap = m_cWidget.fontMetrics().horizontalAdvance(strTitle) / 2 + 2 * nUnit;
        nLeftEnd = sLayout.m_nCentre - nGap;
        nRightStart = sLayout.m_nCentre + nGap;
        cPainter.setPen(m_cWidget.palette().color(QPalette::Active, QPalette::Text));
        cPainter.drawText(sLayout.m_rectTitle, Qt::AlignCenter, strTitle);
    }
    const QColor cWindow = m_cWidget.palette().color(QPalette::Active, QPalette::Window);
    const std::pair<QColor, int> vPasses[2] = {{cWindow.darker(150), sLayout.m_nDarkOffset},
                                               {cWindow.lighter(150), sLayout.m_nLightOffset}};
    for (const auto& [cColor, nOffset] : vPasses)
    {
        cPainter.setPen(QPen(cColor, sLayout.m_nStrip / 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (const int nLine : vLines)
        {
            const int y = nLine + nOffset;
            cPainter.drawLine(nUnit, y, nLeftEnd, y);
            cPainter.drawLine(nRightStart, y, sLayout.m_nRightEnd, y);
        }
    }
}
