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
unsigned long long CClickAwayDialog::m_uShowCount = 0;

namespace
{
float DisplayScaling()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
}

// How far inside the screen the frame stays.
constexpr int c_nScreenInset = 20;

// The scale unit of the edges and margins: four pixels at a display scaling of 1.
int ScaleUnit()
{
    return static_cast<int>(DisplayScaling() * 4.0f);
}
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
    const QRect cArea = pScreen->availableGeometry();
    const QRect cFrame = frameGeometry();
    // Each overflow is measured on the frame before the move and the corrections are added, so that a
    // popup taller than the area ends 20 pixels above its bottom with its top outside.
    const int nBottom = std::max(0, cFrame.bottom() - (cArea.bottom() - c_nScreenInset));
    const int nTop = std::max(0, (cArea.top() + c_nScreenInset) - cFrame.top());
    const int nRight = std::max(0, cFrame.right() - (cArea.right() - c_nScreenInset));
    const int nLeft = std::max(0, (cArea.left() + c_nScreenInset) - cFrame.left());
    move(pos() + QPoint(nLeft - nRight, nTop - nBottom));
}

void CClickAwayDialog::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() ||
        !m_bHideOnDeactivate || IsMenuActive())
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
    // Activation goes back to the popup this one was opened from, else to the one shown last: the set is
    // ordered by address, which says nothing about which popup the user was in.
    CClickAwayDialog* pNext = nullptr;
    if (m_pOpener != nullptr && m_pOpener != this && m_pOpener->isVisible())
        pNext = m_pOpener;
    if (pNext == nullptr)
        for (CClickAwayDialog* pOther : m_setAll)
            if (pOther != this && pOther->isVisible() &&
                (pNext == nullptr || pOther->m_uShowStamp > pNext->m_uShowStamp))
                pNext = pOther;
    m_pOpener = nullptr;
    if (pNext != nullptr)
    {
        pNext->raise();
        pNext->setFocus(Qt::ActiveWindowFocusReason);
        pNext->activateWindow();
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
    if (nKey == Qt::Key_Return && !m_bReturnCloses)
    {
        pEvent->accept();
        return;
    }
    if (nKey == Qt::Key_Escape || nKey == Qt::Key_Space || nKey == Qt::Key_Enter || nKey == Qt::Key_Return)
    {
        if (m_nKeysToSwallow > 0)
            --m_nKeysToSwallow;
        else
            GoAway();
        pEvent->accept();
        return;
    }
    // The widget's own key handling: no default button or Escape handling of the dialog applies.
    QWidget::keyPressEvent(pEvent);
}

Qt::Edges CClickAwayDialog::EdgesAt(const QPoint& cPoint) const
{
    // Corners first, within 2 s by Manhattan distance, then the edge bands of s.
    const int nUnit = ScaleUnit();
    const int x = cPoint.x();
    const int y = cPoint.y();
    const int nW1 = width() - 1;
    const int nH1 = height() - 1;
    if (std::abs(x) + std::abs(y) < 2 * nUnit)
        return Qt::LeftEdge | Qt::TopEdge;
    if (std::abs(x - nW1) + std::abs(y) < 2 * nUnit)
        return Qt::RightEdge | Qt::TopEdge;
    if (std::abs(x - nW1) + std::abs(y - nH1) < 2 * nUnit)
        return Qt::RightEdge | Qt::BottomEdge;
    if (std::abs(x) + std::abs(y - nH1) < 2 * nUnit)
        return Qt::LeftEdge | Qt::BottomEdge;
    if (x < nUnit)
        return Qt::LeftEdge;
    if (nW1 - x < nUnit)
        return Qt::RightEdge;
    if (y < nUnit)
        return Qt::TopEdge;
    if (nH1 - y < nUnit)
        return Qt::BottomEdge;
    return Qt::Edges();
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
    // The left and top edges stop where the popup is one pixel wider (taller) than at its first show; the
    // right and bottom edges only at the widget's own minimum size.
    QRect cRect = m_rPressGeometry;
    const QSize cLeast = m_cFirstShownSize.isValid() ? m_cFirstShownSize : QSize(0, 0);
    if (m_eDragEdges & Qt::LeftEdge)
        cRect.setLeft(std::min(cRect.left() + cDelta.x(), cRect.right() - cLeast.width()));
    if (m_eDragEdges & Qt::RightEdge)
        cRect.setRight(cRect.right() + cDelta.x());
    if (m_eDragEdges & Qt::TopEdge)
        cRect.setTop(std::min(cRect.top() + cDelta.y(), cRect.bottom() - cLeast.height()));
    if (m_eDragEdges & Qt::BottomEdge)
        cRect.setBottom(cRect.bottom() + cDelta.y());
    const QSize cMinimum = minimumSize().expandedTo(QSize(1, 1));
    if (cRect.width() < cMinimum.width())
        cRect.setRight(cRect.left() + cMinimum.width() - 1);
    if (cRect.height() < cMinimum.height())
        cRect.setBottom(cRect.top() + cMinimum.height() - 1);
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
    // The popup active at the moment of the show is the one that opened this one.
    CClickAwayDialog* pActive = qobject_cast<CClickAwayDialog*>(QApplication::activeWindow());
    m_pOpener = pActive != this ? pActive : nullptr;
    m_uShowStamp = ++m_uShowCount;
    const int nSide = ScaleUnit();
    setContentsMargins(nSide, fontMetrics().height() + 3, nSide, nSide);
    QDialog::showEvent(pEvent);
    if (!m_cFirstShownSize.isValid())
        m_cFirstShownSize = size();
}
