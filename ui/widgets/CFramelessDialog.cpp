/*
 * Routes the mouse and paint events of a frameless dialog to its CPopupFrame, which sees a drag as
 * Press, Move and Release in that order. The mouse and paint handlers accept their events without
 * calling QDialog's own.
 */
#include "ui/widgets/CFramelessDialog.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

CFramelessDialog::CFramelessDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint), m_cFrame(*this)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hover cursors would not
    // follow the pointer.
    setMouseTracking(true);
}

CFramelessDialog::~CFramelessDialog() = default;

void CFramelessDialog::AdjustPosition()
{
    CPopupFrame::AdjustPosition(*this);
}

bool CFramelessDialog::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Leave || pEvent->type() == QEvent::HoverLeave)
        setCursor(Qt::ArrowCursor);
    return QDialog::event(pEvent);
}

void CFramelessDialog::mousePressEvent(QMouseEvent* pEvent)
{
    m_cFrame.Press(*pEvent);
    pEvent->accept();
}

void CFramelessDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_cFrame.Move(*pEvent);
    pEvent->accept();
}

void CFramelessDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_cFrame.Release();
    pEvent->accept();
}

void CFramelessDialog::paintEvent(QPaintEvent* pEvent)
{
    const CPopupFrame::SGripLayout sLayout = GripLayout();
    QPainter cPainter(this);
    m_cFrame.PaintGrip(cPainter, sLayout);
    pEvent->accept();
}
