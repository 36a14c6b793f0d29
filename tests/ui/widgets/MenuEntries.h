#pragma once
// A menu as a test reads it: its entries' texts (a separator as "-", a sub-menu's title followed by ">"),
// an entry found by its whole text, and a sub-menu found by its title; and a slot run as an entry runs it.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QVariant>

#include <string>
#include <vector>

namespace dvtest
{
inline std::vector<std::string> MenuEntries(const QMenu& cMenu)
{
    std::vector<std::string> vTexts;
    for (const QAction* pAction : cMenu.actions())
    {
        if (pAction->isSeparator())
            vTexts.push_back("-");
        else
            vTexts.push_back(pAction->text().toStdString() + (pAction->menu() != nullptr ? ">" : ""));
    }
    return vTexts;
}

// Null when the menu has no entry of that text.
inline QAction* MenuEntry(const QMenu& cMenu, const std::string& strText)
{
    for (QAction* pAction : cMenu.actions())
        if (pAction->text().toStdString() == strText)
            return pAction;
    return nullptr;
}

inline QMenu* SubMenu(const QMenu& cMenu, const std::string& strText)
{
    QAction* pAction = MenuEntry(cMenu, strText);
    return pAction != nullptr ? pAction->menu() : nullptr;
}

// Runs the receiver's slot as a menu entry with that data runs it: the slot reads the entry as its sender.
template <class TReceiver>
void RunAsMenuEntry(TReceiver& cReceiver, void (TReceiver::*pfnSlot)(), const QVariant& cData)
{
    QAction cEntry;
    cEntry.setData(cData);
    QObject::connect(&cEntry, &QAction::triggered, &cReceiver, pfnSlot);
    cEntry.trigger();
}
} // namespace dvtest
