#pragma once
// CToolDialog: a frameless tool window with a close button in its top-right corner. It draws the popup's
// grip and title (left of the button), moves and resizes by dragging as the click-away popup does
// (CPopupFrame), but stays up when another window is activated and takes no undo keys. Escape hides it;
// Return and keypad Enter hide it while m_bReturnCloses is set and do nothing otherwise.
//
// Threading: GUI thread only.

#include "ui/widgets/CPopupFrame.h"

#include <QDialog>

class QToolButton;

class CToolDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CToolDialog(QWidget* pParent = nullptr);
    ~CToolDialog() override;

    // Moves the dialog so that its frame lies 20 pixels inside its owner window's screen (as a popup).
    void AdjustPosition();
    // Puts the close button into the top-right corner as a square as wide as the button is.
    void PositionCloseButton();

    // Return and keypad Enter hide the dialog; while false they are consumed and do nothing.
    bool m_bReturnCloses = true;

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

    // The close button, a child of the dialog named "m_pCloseButton".
    QToolButton* m_pCloseButton = nullptr;

private:
    // The press, the drag mode and the size limits of the first show.
    CPopupFrame m_cFrame;
};
