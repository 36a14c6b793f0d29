#pragma once
// CClickAwayDialog: the base of the interface's small popups (the colour picker, the new-preset popup). A
// frameless dialog, created hidden, that draws its own title and grips, can be moved by dragging it anywhere
// and resized by dragging near an edge or a corner (CFramelessDialog, which it shares with the tool dialog;
// the hover zone shows its resize cursor), and hides as soon as another window is activated while
// m_bHideOnDeactivate is set (unless CanGoAway answers false). When it hides, activation goes back to the
// popup that was active when it was shown, else to the shown popup that was shown last. Escape, Space and
// keypad Enter (and Return while m_bReturnCloses is set) hand activation back to the popup's owner window,
// which hides the popup by the same rule, unless m_nKeysToSwallow still counts them off; Ctrl+Z, and Ctrl+Y
// or Ctrl+Shift+Z, undo and redo through the owner window's own entries for those keys, also when a control
// of the popup has the focus, and the popup stays open.
//
// Threading: GUI thread only.

#include "ui/widgets/CFramelessDialog.h"

#include <QPointer>

#include <set>

class CClickAwayDialog : public CFramelessDialog
{
    Q_OBJECT
public:
    explicit CClickAwayDialog(QWidget* pParent = nullptr);
    ~CClickAwayDialog() override;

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
    // While set, the undo and redo keys reach the owner window's undo; cleared, they are used up and do
    // nothing (a modal editor that holds a record the document's undo would change under it).
    bool m_bForwardUndoKeys = true;

protected:
    void changeEvent(QEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    // Three engraved lines each side of the centred title, in the strip above the contents.
    CPopupFrame::SGripLayout GripLayout() const override;

    // Hands activation to the owner window (the popup hides through the click-away rule, at once when
    // it does not hold the activation); hides the popup itself when it has no owner window.
    void GoAway();
    // Runs right after an undo or redo key of the popup triggered the owner window's entry, before any
    // other event: a popup that shows a record the step may have replaced finds it again here. Nothing
    // by default.
    virtual void UndoKeyForwarded() {}
    // Whether a menu holds the activation for the moment it is open (a context menu or a list's drop-down
    // opened from the popup): losing activation to it is no click away.
    static bool IsMenuActive();

private:
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z, trigger the owner window's undo or redo entry when it is
    // enabled; true when the key is one of them and the owner has the entry (the key is then used up).
    bool ForwardUndoKey(QKeyEvent* pEvent);
    // While the popup is shown, the undo keys typed into any of its controls go to the document, not to
    // the control's own undo (a text field would otherwise take Ctrl+Z for its text).
    class CUndoKeys;
    CUndoKeys* m_pUndoKeys = nullptr;
    // The popup that was active when this one was shown (it gets activation back), and the order of
    // shows, for the last-shown popup when the opener is gone or hidden.
    QPointer<CClickAwayDialog> m_pOpener;
    unsigned long long m_uShowStamp = 0;
    static unsigned long long m_uShowCount;
};
