#pragma once
// Rows of a scrollable toolbox (a property page, an export dialog's options) found by their labels, as a
// person reads them.

#include "ui/properties/CScrollableToolboxItem.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dvtest
{
// The row reached from the rows vItems by the ':'-separated labels, the last of equal labels at each level;
// null when there is none.
inline CScrollableToolboxItem* RowByLabels(const std::vector<CScrollableToolboxItem*>& vItems,
                                           const QString& strPath)
{
    const std::vector<CScrollableToolboxItem*>* pLevel = &vItems;
    CScrollableToolboxItem* pFound = nullptr;
    for (const QString& strLabel : strPath.split(QLatin1Char(':')))
    {
        pFound = nullptr;
        for (CScrollableToolboxItem* pItem : *pLevel)
            if (pItem->GetName() == strLabel)
                pFound = pItem;
        if (pFound == nullptr)
            return nullptr;
        pLevel = &pFound->GetChildren();
    }
    return pFound;
}
} // namespace dvtest
