#include "ui/widgets/CClickAwayDialog.h"

#include "framework/OrlSysApp.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

std::set<CClickAwayDialog*> CClickAwayDialog::m_setAll;

namespace
{
float DisplayScaling()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
}

// How far from the frame a press resizes instead of moving, and how far inside the screen the frame stays.
constexpr float c_fEdgeReach = 8.0f;
constexpr int c_nScreenInset = 20;
} // namespace

CClickAwayDialog::CClickAwayDialog(QWidget* pParent) : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_setAll.insert(this);
}

CClickAwayDialog::~CClickAwayDialog()
{
    m_setAll.erase(this);
}

bool CClickAwayDialog::CanGoAway()
{
    return true;
}

void CClickAwayDialog::AdjustPosition()
{
    QScreen* pScreen = nullptr;
    if (parentWidget() != nullptr)
        pScreen = parentWidget()->window()->screen();
    if (pScreen == nullptr)
        pScreen = QGuiApplication::screenAt(frameGeometry().center());
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return;
    const QRect cArea = pScreen->availableGeometry().adjusted(c_nScreenInset, c_nScreenInset, -c_nScreenInset,
                                                              -c_nScreenInset);
    const QRect cFrame = frameGeometry();
    // Left and top win when the popup is larger than the area.
    const int nX = std::max(cArea.left(), std::min(cFrame.left(), cArea.right() + 1 - cFrame.width()));
    const int nY = std::max(cArea.top(), std::min(cFrame.top(), cArea.bottom() + 1 - cFrame.height()));
    move(pos() + QPoint(nX - cFrame.left(), nY - cFrame.top()));
}

void CClickAwayDialog::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || !m_bClickAway ||
        IsMenuActive())
        return;
    if (CanGoAway())
        hide();
    else
    {
        raise();
        activateWindow();
    }
}

void CClickAwayDialog::hideEvent(QHideEvent* pEvent)
{
    QDialog::hideEvent(pEvent);
    m_bDragging = false;
    for (CClickAwayDialog* pOther : m_setAll)
        if (pOther != this && pOther->isVisible())
        {
            pOther->raise();
            pOther->setFocus();
            pOther->activateWindow();
            break;
        }
}

bool CClickAwayDialog::IsMenuActive()
{
    const QWidget* pActive = QApplication::activePopupWidget();
    if (pActive == nullptr)
        pActive = QApplication::activeWindow();
    return pActive != nullptr && pActive->inherits("QMenu");
}

void CClickAwayDialog::GoAway()
{
    QWidget* pOwner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (pOwner != nullptr && pOwner->isVisible())
        pOwner->activateWindow();
    else
        hide();
}

bool CClickAwayDialog::ForwardUndoKey(QKeyEvent* pEvent)
{
    const Qt::KeyboardModifiers eModifiers =
        pEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    std::vector<QKeySequence> vWanted;
    if (pEvent->key() == Qt::Key_Z && eModifiers == Qt::ControlModifier)
        vWanted = {QKeySequence(Qt::CTRL + Qt::Key_Z)};
    else if ((pEvent->key() == Qt::Key_Y && eModifiers == Qt::ControlModifier) ||
             (pEvent->key() == Qt::Key_Z && eModifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        vWanted = {QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)};
    QWidget* pOwner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (vWanted.empty() || pOwner == nullptr)
        return false;
    // The owner window's own entry for the key (its undo or redo), so that the popup needs no window class.
    for (QAction* pAction : pOwner->findChildren<QAction*>())
    {
        const QList<QKeySequence> lKeys = pAction->shortcuts();
        for (const QKeySequence& cWanted : vWanted)
            if (lKeys.contains(cWanted) && pAction->isEnabled())
            {
                pAction->trigger();
                return true;
            }
    }
    return false;
}

void CClickAwayDialog::keyPressEvent(QKeyEvent* pEvent)
{
    if (ForwardUndoKey(pEvent))
    {
        pEvent->accept();
        return;
    }
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Escape || nKey == Qt::Key_Space || nKey == Qt::Key_Enter ||
        (nKey == Qt::Key_Return && m_bReturnGoesAway))
    {
        GoAway();
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

Qt::Edges CClickAwayDialog::EdgesAt(const QPoint& cPoint) const
{
    const int nReach = static_cast<int>(std::lround(c_fEdgeReach * DisplayScaling()));
    Qt::Edges eEdges;
    if (cPoint.x() < nReach)
        eEdges |= Qt::LeftEdge;
    if (cPoint.x() >= width() - nReach)
        eEdges |= Qt::RightEdge;
    if (cPoint.y() < nReach)
        eEdges |= Qt::TopEdge;
    if (cPoint.y() >= height() - nReach)
        eEdges |= Qt::BottomEdge;
    return eEdges;
}

void CClickAwayDialog::mousePressEvent(QMouseEvent* pEvent)
{
    m_ptPressGlobal = pEvent->globalPos();
    m_rPressGeometry = geometry();
    m_eDragEdges = EdgesAt(pEvent->pos());
    m_bDragging = pEvent->button() == Qt::LeftButton;
    pEvent->accept();
}

void CClickAwayDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging)
    {
        const Qt::Edges eEdges = EdgesAt(pEvent->pos());
        const bool bHorizontal = (eEdges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
        const bool bVertical = (eEdges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
        if (bHorizontal && bVertical)
        {
            const bool bMain =
                eEdges == (Qt::LeftEdge | Qt::TopEdge) || eEdges == (Qt::RightEdge | Qt::BottomEdge);
            setCursor(bMain ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        }
        else if (bHorizontal)
            setCursor(Qt::SizeHorCursor);
        else if (bVertical)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const QPoint cDelta = pEvent->globalPos() - m_ptPressGlobal;
    if (m_eDragEdges == Qt::Edges())
    {
        move(m_rPressGeometry.topLeft() + cDelta);
        return;
    }
    QRect cRect = m_rPressGeometry;
    const QSize cLeast = m_cFirstShownSize.isValid() ? m_cFirstShownSize : minimumSize();
    if (m_eDragEdges & Qt::LeftEdge)
        cRect.setLeft(std::min(cRect.left() + cDelta.x(), cRect.right() + 1 - cLeast.width()));
    if (m_eDragEdges & Qt::RightEdge)
        cRect.setRight(std::max(cRect.right() + cDelta.x(), cRect.left() - 1 + cLeast.width()));
    if (m_eDragEdges & Qt::TopEdge)
        cRect.setTop(std::min(cRect.top() + cDelta.y(), cRect.bottom() + 1 - cLeast.height()));
    if (m_eDragEdges & Qt::BottomEdge)
        cRect.setBottom(std::max(cRect.bottom() + cDelta.y(), cRect.top() - 1 + cLeast.height()));
    setGeometry(cRect);
}

void CClickAwayDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_bDragging = false;
    setCursor(Qt::ArrowCursor);
    pEvent->accept();
}

void CClickAwayDialog::paintEvent(QPaintEvent* pEvent)
{
    QDialog::paintEvent(pEvent);
    QPainter cPainter(this);
    const QFontMetrics cMetrics = fontMetrics();
    const int nTitleHeight = cMetrics.height() + 4;
    const QString strTitle = windowTitle();
    const QRect cTitle(0, 0, width(), nTitleHeight);
    cPainter.setPen(palette().color(QPalette::WindowText));
    cPainter.drawText(cTitle, Qt::AlignCenter, strTitle);
    // Three grip lines on either side of the title.
    const int nTextWidth = cMetrics.horizontalAdvance(strTitle);
    const int nGap = 6;
    const int nLeftEnd = (width() - nTextWidth) / 2 - nGap;
    const int nRightStart = (width() + nTextWidth) / 2 + nGap;
    const QColor cDark = palette().color(QPalette::Window).darker(130);
    const QColor cLight = palette().color(QPalette::Window).lighter(130);
    for (int i = 0; i < 3; ++i)
    {
        const int nY = nTitleHeight / 2 - 3 + 3 * i;
        for (const auto& [nFrom, nTo] : {std::pair<int, int>(nGap, nLeftEnd), {nRightStart, width() - nGap}})
        {
            if (nTo <= nFrom)
                continue;
            cPainter.setPen(cDark);
            cPainter.drawLine(nFrom, nY, nTo, nY);
            cPainter.setPen(cLight);
            cPainter.drawLine(nFrom, nY + 1, nTo, nY + 1);
        }
    }
}

void CClickAwayDialog::showEvent(QShowEvent* pEvent)
{
    const int nSide = static_cast<int>(std::lround(4.0f * DisplayScaling()));
    setContentsMargins(nSide, fontMetrics().height() + 3, nSide, nSide);
    QDialog::showEvent(pEvent);
    if (!m_cFirstShownSize.isValid())
        m_cFirstShownSize = size();
}
