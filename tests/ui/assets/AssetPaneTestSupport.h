#pragma once
// What the asset panes' tests read of a model's material records and of the undo entries the panes made:
// records made by name (a name starting with '*' makes a set), the records' names in library order, a
// record's ID by name, a combo box's texts, the labels of the undo entries recorded so far, and the tab of
// a tabbed dock.

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"

#include <QComboBox>
#include <QMainWindow>
#include <QTabBar>

#include <string>
#include <vector>

namespace dvtest
{
// Appends the records in order and maps the IDs again; the new records' IDs in order.
inline std::vector<int> AddMaterialRecords(CTreeModel& cModel, const std::vector<std::string>& vNames)
{
    CAssets* pAssets = cModel.GetAssets();
    std::vector<int> vIds;
    for (const std::string& strName : vNames)
    {
        const bool bSet = !strName.empty() && strName[0] == '*';
        const unsigned int uiIndex = pAssets->MakeNewMaterial(bSet ? strName.substr(1) : strName, -1);
        pAssets->Materials()[uiIndex].m_bGroup = bSet;
        vIds.push_back(pAssets->Materials()[uiIndex].m_nId);
    }
    pAssets->ComputeMapping();
    return vIds;
}

// The records' names in library order, sets with a leading '*'.
inline std::vector<std::string> MaterialRecordNames(CTreeModel& cModel)
{
    std::vector<std::string> vNames;
    for (const CAssets::SMaterial& sRecord : cModel.GetAssets()->Materials())
        vNames.push_back((sRecord.m_bGroup ? "*" : "") + sRecord.m_strName);
    return vNames;
}

// The ID of the first record of the name; -1 without one.
inline int MaterialIdNamed(CTreeModel& cModel, const std::string& strName)
{
    for (const CAssets::SMaterial& sRecord : cModel.GetAssets()->Materials())
    {
        if (sRecord.m_strName == strName)
            return sRecord.m_nId;
    }
    return -1;
}

inline std::vector<std::string> ComboTexts(const QComboBox& cCombo)
{
    std::vector<std::string> vTexts;
    for (int i = 0; i < cCombo.count(); ++i)
        vTexts.push_back(cCombo.itemText(i).toStdString());
    return vTexts;
}

// The labels of the undo entries the test application recorded, in order.
inline std::vector<std::string> UndoLabels()
{
    return dvtest::RecordedUndoLabels();
}

// The main window's tab bar that holds a dock of the title, with the dock's tab in nTab; null (nTab -1)
// when no tab bar does.
inline QTabBar* DockTabs(QMainWindow& cWindow, const QString& strTitle, int& nTab)
{
    for (QTabBar* pBar : cWindow.findChildren<QTabBar*>())
    {
        for (int i = 0; pBar->parent() == &cWindow && i < pBar->count(); ++i)
        {
            if (pBar->tabText(i) == strTitle)
            {
                nTab = i;
                return pBar;
            }
        }
    }
    nTab = -1;
    return nullptr;
}
} // namespace dvtest
