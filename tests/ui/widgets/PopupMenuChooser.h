#pragma once
// Chooses an entry of the next popup menu that opens (a context menu run by QMenu::exec inside the
// handler of the press that opened it): once a menu is the active popup, the entry of that text is
// triggered when it is enabled, else the menu is closed. Given a path of entries, each but the last
// opens a sub-menu (Right, as a person walks a menu with the keys), the last is triggered; an entry
// matches by its whole text or by its label, the text before a key hint's tab. What the last menu
// reached offered is kept for the test.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <map>
#include <utility>
#include <vector>

namespace dvtest
{
class PopupMenuChooser
{
public:
    explicit PopupMenuChooser(QString strEntry) : PopupMenuChooser(std::vector<QString>{std::move(strEntry)})
    {
    }
    explicit PopupMenuChooser(std::vector<QString> vPath) : m_vPath(std::move(vPath))
    {
        if (m_vPath.empty())
            m_vPath.emplace_back();
        m_cTimer.setInterval(10);
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start();
    }

    // A menu opened (the first of the path).
    bool Opened() const { return m_bOpened; }
    // Every entry of the path was found and enabled, and the last was triggered.
    bool Chosen() const { return m_bChosen; }
    // Still walking: waiting for the next menu of the path (false once chosen, refused or timed out).
    bool Walking() const { return m_cTimer.isActive(); }
    // Every entry the last menu reached offered, by text, with whether it was enabled.
    const std::map<QString, bool>& Entries() const { return m_mapEntries; }
    // The texts of that menu's entries in menu order (separators left out).
    const std::vector<QString>& Order() const { return m_vOrder; }
    // Where the last menu reached stood on the screen when it was found open (null before).
    const QRect& Geometry() const { return m_rectGeometry; }

private:
    static bool Matches(const QAction& cAction, const QString& strEntry)
    {
        return cAction.text() == strEntry || cAction.text().section(QLatin1Char('\t'), 0, 0) == strEntry;
    }

    void Poll()
    {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr || pMenu == m_pLastMenu || !pMenu->isVisible())
        {
            if (++m_nPolls > 500)
                m_cTimer.stop();
            return;
        }
        m_nPolls = 0;
        m_pLastMenu = pMenu;
        m_bOpened = true;
        m_rectGeometry = pMenu->geometry();
        const QString& strEntry = m_vPath[m_uiStep];
        m_mapEntries.clear();
        m_vOrder.clear();
        QAction* pChoice = nullptr;
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator())
                continue;
            m_mapEntries[pAction->text()] = pAction->isEnabled();
            m_vOrder.push_back(pAction->text());
            if (pChoice == nullptr && pAction->isEnabled() && Matches(*pAction, strEntry))
                pChoice = pAction;
        }
        const bool bLast = m_uiStep + 1 == m_vPath.size();
        // A path entry that opens no sub-menu, or a last one that does, ends the walk as a miss.
        if (pChoice != nullptr && bLast == (pChoice->menu() != nullptr))
            pChoice = nullptr;
        // As a person does with the keys: the entry made current, then Right into a sub-menu or Return
        // (Escape, which closes every menu of the walk, for none).
        if (pChoice == nullptr || bLast)
            m_cTimer.stop();
        int nKey = Qt::Key_Escape;
        if (pChoice != nullptr)
        {
            pMenu->setActiveAction(pChoice);
            nKey = bLast ? Qt::Key_Return : Qt::Key_Right;
            m_bChosen = bLast;
            ++m_uiStep;
        }
        QKeyEvent cKey(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(pMenu, &cKey);
        if (pChoice == nullptr)
        {
            // Escape closes only the innermost menu; the others of the walk go too.
            for (std::size_t uiOpen = 0; uiOpen < m_uiStep; ++uiOpen)
                if (auto* pOpen = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    pOpen->close();
        }
    }

    std::vector<QString> m_vPath;
    std::size_t m_uiStep = 0;
    QPointer<QMenu> m_pLastMenu;
    QTimer m_cTimer;
    int m_nPolls = 0;
    bool m_bOpened = false;
    bool m_bChosen = false;
    std::map<QString, bool> m_mapEntries;
    std::vector<QString> m_vOrder;
    QRect m_rectGeometry;
};
} // namespace dvtest
