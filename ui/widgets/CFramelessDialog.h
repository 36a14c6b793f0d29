#pragma once
// CFramelessDialog: the base of the frameless popups (the click-away popup and the tool dialog). A dialog
// without a window frame that takes the focus, tracks the mouse, hands its mouse events to its CPopupFrame
// (moving and resizing by dragging, the hover zones' cursors), restores the arrow cursor when the mouse
// leaves it, and paints the grip and title of the layout its subclass gives.
//
// Threading: GUI thread only.

#include "ui/widgets/CPopupFrame.h"

#include <QDialog>

class CFramelessDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CFramelessDialog(QWidget* pParent = nullptr);
    ~CFramelessDialog() override;

    // Moves the dialog so that its frame stays at least 20 pixels inside the available area of its
    // owner window's screen (the screen under the dialog without an owner) on every side.
    void AdjustPosition();

protected:
    bool event(QEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

    // Where the grip and the title go at the dialog's present size.
    virtual CPopupFrame::SGripLayout GripLayout() const = 0;

    // The press, the drag mode and the size limits of the first show.
    CPopupFrame m_cFrame;
};
