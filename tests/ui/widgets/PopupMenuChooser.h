#pragma once
// Chooses an entry of the next popup menu that opens (a context menu run by QMenu::exec inside the
// handler of the press that opened it): once a menu is the active popup, the entry of that text is
// triggered when it is enabled, else the menu is closed. What the menu offered is kept for the test.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRect>
#include <QTimer>

#include <map>
#include <vector>

namespace dvtest
{
class PopupMenuChooser
{
public:
    explicit PopupMenuChooser(QString strEntry) : m_strEntry(std::move(strEntry))
    {
        m_cTimer.setInterval(10);
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start();
    }

    bool Opened() const { return m_bOpened; }
    bool Chosen() const { return m_bChosen; }
    // Every entry the menu offered, by text, with whether it was enabled.
    const std::map<QString, bool>& Entries() const { return m_mapEntries; }
    // The texts of the entries in menu order (separators left out).
    const std::vector<QString>& Order() const { return m_vOrder; }
    // Where the menu stood on the screen when it was found open (null before).
    const QRect& Geometry() const { return m_rectGeometry; }

private:
    void Poll()
    {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr || !pMenu->isVisible())
        {
            if (++m_nPolls > 500)
                m_cTimer.stop();
            return;
        }
        m_cTimer.stop();
        m_bOpened = true;
        m_rectGeometry = pMenu->geometry();
        QAction* pChoice = nullptr;
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator())
                continue;
            m_mapEntries[pAction->text()] = pAction->isEnabled();
            m_vOrder.push_back(pAction->text());
            if (pAction->text() == m_strEntry && pAction->isEnabled())
                pChoice = pAction;
        }
        // As a person does with the keys: the entry made current, then Return (Escape for none).
        if (pChoice != nullptr)
        {
            m_bChosen = true;
            pMenu->setActiveAction(pChoice);
        }
        QKeyEvent cKey(QEvent::KeyPress, pChoice != nullptr ? Qt::Key_Return : Qt::Key_Escape,
                       Qt::NoModifier);
        QApplication::sendEvent(pMenu, &cKey);
    }

    QString m_strEntry;
    QTimer m_cTimer;
    int m_nPolls = 0;
    bool m_bOpened = false;
    bool m_bChosen = false;
    std::map<QString, bool> m_mapEntries;
    std::vector<QString> m_vOrder;
    QRect m_rectGeometry;
};
} // namespace dvtest
