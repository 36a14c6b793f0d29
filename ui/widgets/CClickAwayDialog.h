#pragma once
// CClickAwayDialog: the base of the interface's small popups (the colour picker, the new-preset popup).
// A frameless dialog, created hidden, that draws its own title and grips, can be moved by dragging it
// anywhere and resized by dragging near an edge, and hides as soon as another window is activated while
// m_bHideOnDeactivate is set (unless CanGoAway answers false). When it hides, activation goes back to the
// popup that was active when it was shown, else to the shown popup that was shown last. Escape, Space and
// keypad Enter (and Return while m_bReturnCloses is set) hand activation back to the popup's owner window,
// which hides the popup by the same rule, unless m_nKeysToSwallow still counts them off; Ctrl+Z, and
// Ctrl+Y or Ctrl+Shift+Z, undo and redo through the owner window's own entries for those keys.
//
// Threading: GUI thread only.

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <set>

class CClickAwayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CClickAwayDialog(QWidget* pParent = nullptr);
    ~CClickAwayDialog() override;

    // Moves the popup so that its frame stays at least 20 pixels inside the available area of its
    // owner window's screen (the screen under the popup without an owner) on every side.
    void AdjustPosition();

    // True: the popup may hide when it loses activation. Subclasses may keep themselves up.
    virtual bool CanGoAway();

    // Every popup of the process, shown or not.
    static std::set<CClickAwayDialog*> m_setAll;

    // While set, losing activation hides the popup.
    bool m_bHideOnDeactivate = true;
    // Return dismisses the popup as Escape does; while false it is consumed and does nothing.
    bool m_bReturnCloses = true;
    // The number of coming dismissal key presses that are ignored.
    int m_nKeysToSwallow = 0;

protected:
    void changeEvent(QEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

    // Hands activation to the owner window (the popup hides through the click-away rule); hides the
    // popup itself when it has no owner window.
    void GoAway();
    // Whether a menu holds the activation for the moment it is open (a context menu or a list's drop-down
    // opened from the popup): losing activation to it is no click away.
    static bool IsMenuActive();

private:
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z, trigger the owner window's undo or redo entry; true when one ran.
    bool ForwardUndoKey(QKeyEvent* pEvent);
    // The edges (Qt::Edges) within reach of the point for resizing.
    Qt::Edges EdgesAt(const QPoint& cPoint) const;

    // The popup that was active when this one was shown (it gets activation back), and the order of
    // shows, for the last-shown popup when the opener is gone or hidden.
    QPointer<CClickAwayDialog> m_pOpener;
    unsigned long long m_uShowStamp = 0;
    static unsigned long long m_uShowCount;

    QPoint m_ptPressGlobal;
    QRect m_rPressGeometry;
    Qt::Edges m_eDragEdges;
    bool m_bDragging = false;
    QSize m_cFirstShownSize;
};
