#include "ui/widgets/CClickAwayDialog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <vector>

namespace
{
// The owner window's shortcuts that the key stands for: Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo (an
// entry may carry either); none for any other key.
std::vector<QKeySequence> UndoShortcuts(const QKeyEvent& cKey)
{
    const Qt::KeyboardModifiers eModifiers =
        cKey.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (cKey.key() == Qt::Key_Z && eModifiers == Qt::ControlModifier)
        return {QKeySequence(Qt::CTRL + Qt::Key_Z)};
    if ((cKey.key() == Qt::Key_Y && eModifiers == Qt::ControlModifier) ||
        (cKey.key() == Qt::Key_Z && eModifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return {QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)};
    return {};
}
} // namespace

// Installed on the application while the popup is shown: the undo keys pressed in the popup's controls.
class CClickAwayDialog::CUndoKeys : public QObject
{
public:
    explicit CUndoKeys(CClickAwayDialog& cPopup) : QObject(&cPopup), m_cPopup(cPopup) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type eType = pEvent->type();
        if (eType != QEvent::KeyPress && eType != QEvent::ShortcutOverride)
            return false;
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (pWidget == nullptr || pWidget == &m_cPopup || pWidget->window() != &m_cPopup)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (eType == QEvent::ShortcutOverride)
        {
            // Taken as a key press, so that the press comes here and no shortcut of the control runs.
            if (UndoShortcuts(*pKey).empty())
                return false;
            pKey->accept();
            return true;
        }
        return m_cPopup.ForwardUndoKey(pKey);
    }

private:
    CClickAwayDialog& m_cPopup;
};

std::set<CClickAwayDialog*> CClickAwayDialog::m_setAll;
unsigned long long CClickAwayDialog::m_uShowCount = 0;

CClickAwayDialog::CClickAwayDialog(QWidget* pParent) : CFramelessDialog(pParent)
{
    m_pUndoKeys = new CUndoKeys(*this);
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
    qApp->removeEventFilter(m_pUndoKeys);
    m_cFrame.m_ptPress = QPoint(-1, -1);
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
    if (pOwner == nullptr || !pOwner->isVisible())
    {
        hide();
        return;
    }
    // A popup that does not hold the activation yet (the display server has not answered its show's
    // request) sees no change of activation when the owner asks for it: it goes here by the same rule.
    const bool bWasActive = isActiveWindow();
    pOwner->activateWindow();
    if (!bWasActive && isVisible() && m_bHideOnDeactivate && !IsMenuActive() && CanGoAway())
        hide();
}

bool CClickAwayDialog::ForwardUndoKey(QKeyEvent* pEvent)
{
    const std::vector<QKeySequence> vWanted = UndoShortcuts(*pEvent);
    if (!m_bForwardUndoKeys)
        return !vWanted.empty();
    QWidget* pOwner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (vWanted.empty() || pOwner == nullptr)
        return false;
    // The owner window's own entry for the key (its undo or redo), so that the popup needs no window class;
    // a disabled entry (nothing to undo) still uses the key up.
    bool bFound = false;
    for (QAction* pAction : pOwner->findChildren<QAction*>())
    {
        const QList<QKeySequence> lKeys = pAction->shortcuts();
        for (const QKeySequence& cWanted : vWanted)
            if (lKeys.contains(cWanted))
            {
                if (pAction->isEnabled())
                {
                    pAction->trigger();
                    UndoKeyForwarded();
                    return true;
                }
                bFound = true;
            }
    }
    return bFound;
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

CPopupFrame::SGripLayout CClickAwayDialog::GripLayout() const
{
    const int nFont = fontMetrics().height();
    const int nW1 = width() - 1;
    CPopupFrame::SGripLayout sLayout;
    sLayout.m_nStrip = nFont + 3;
    sLayout.m_nCentre = nW1 / 2;
    sLayout.m_rectTitle = QRect(QPoint(0, 1), QPoint(nW1, nFont + 4));
    sLayout.m_nRightEnd = width() - CPopupFrame::ScaleUnit();
    sLayout.m_nDarkOffset = 1;
    sLayout.m_nLightOffset = 0;
    return sLayout;
}

void CClickAwayDialog::showEvent(QShowEvent* pEvent)
{
    // The popup active at the moment of the show is the one that opened this one.
    CClickAwayDialog* pActive = qobject_cast<CClickAwayDialog*>(QApplication::activeWindow());
    m_pOpener = pActive != this ? pActive : nullptr;
    m_uShowStamp = ++m_uShowCount;
    const int nSide = CPopupFrame::ScaleUnit();
    setContentsMargins(nSide, fontMetrics().height() + 3, nSide, nSide);
    QDialog::showEvent(pEvent);
    qApp->installEventFilter(m_pUndoKeys);
    m_cFrame.RecordFirstShow();
}
