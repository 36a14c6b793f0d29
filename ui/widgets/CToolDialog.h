#pragma once
// CToolDialog: a frameless tool window with a close button in its top-right corner. It draws the popup's grip
// and title (left of the button), moves and resizes by dragging as the click-away popup does
// (CFramelessDialog), but stays up when another window is activated and takes no undo keys. Escape hides it;
// Return and keypad Enter hide it while m_bReturnCloses is set and do nothing otherwise.
//
// Threading: GUI thread only.

#include "ui/widgets/CFramelessDialog.h"

class QToolButton;

class CToolDialog : public CFramelessDialog
{
    Q_OBJECT
public:
    explicit CToolDialog(QWidget* pParent = nullptr);
    ~CToolDialog() override;

    // Puts the close button into the top-right corner as a square as wide as the button is.
    void PositionCloseButton();

    // Return and keypad Enter hide the dialog; while false they are consumed and do nothing.
    bool m_bReturnCloses = true;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    // The grip and the title span the part left of the close button, a square of the font's height.
    CPopupFrame::SGripLayout GripLayout() const override;

    // The close button, a child of the dialog named "m_pCloseButton".
    QToolButton* m_pCloseButton = nullptr;
};
