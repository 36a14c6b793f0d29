/*
 * Keeps the favourite properties of each object type as one '|'-joined filter text and mirrors
 * them in the settings. Adding, removing and clearing follow the same path: change m_mapFavorites,
 * write the whole map with SaveFavorites, then force SelectionChanged with the containers already
 * shown so that the bar follows the edit. LoadFavorites fills the map from the same settings
 * group.
 */
#include "ui/properties/CPropertyBar.h"

#include <QLineEdit>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <sstream>

namespace
{
// The '|'-separated entries of a list, empty entries left out.
std::vector<std::string> Entries(const std::string& strList)
{
    std::vector<std::string> vEntries;
    std::stringstream cStream(strList);
    std::string strEntry;
    // "a||b|" gives the two entries "a" and "b".
    while (std::getline(cStream, strEntry, '|'))
        if (!strEntry.empty())
            vEntries.push_back(strEntry);
    return vEntries;
}

std::string Join(const std::vector<std::string>& vEntries)
{
    std::string strList;
    for (const std::string& strEntry : vEntries)
        strList += (strList.empty() ? "" : "|") + strEntry;
    return strList;
}

CDravolithBaseObject::SFilterGroup FavoritesGroup(const std::string& strFilter)
{
    CDravolithBaseObject::SFilterGroup sGroup;
    sGroup.m_strLabel = c_strFavorites;
    sGroup.m_strFilter = strFilter;
    return sGroup;
}
} // namespace

void CPropertyBar::EnsureValidFilter(std::string& strFilter)
{
    // "a||" becomes "a", and a text of separators alone becomes empty. A trailing separator would
    // stand for an empty entry.
    while (!strFilter.empty() && strFilter.back() == '|')
        strFilter.pop_back();
}

void CPropertyBar::ClearSearch()
{
    // clear() does not emit textEdited, the signal the filter slot is connected to, so the filter
    // text has to be emptied here as well.
    m_pFilterString->clear();
    m_strFilter.clear();
    ForgetSearch();
}

void CPropertyBar::AddPropertyToFavorites(const std::string& strType, const std::string& strName)
{
    if (strName.empty())
        return;
    auto it = m_mapFavorites.find(strType);
    if (it == m_mapFavorites.end())
        m_mapFavorites[strType] = FavoritesGroup(strName);
    else if (it->second.m_strFilter.find(strName) == std::string::npos)
    {
        it->second.m_strFilter += "|" + strName;
        EnsureValidFilter(it->second.m_strFilter);
    }
    // Written at once: a program that ends without closing its window keeps them.
    SaveFavorites();
    SelectionChanged(m_vContainers, true);
}

void CPropertyBar::RemovePropertyFromFavorites(const std::string& strType, const std::string& strName)
{
    auto it = m_mapFavorites.find(strType);
    if (it != m_mapFavorites.end())
    {
        // The name is compared with whole entries: taking "b" out of "a|b|bc" leaves "a|bc".
        std::vector<std::string> vEntries = Entries(it->second.m_strFilter);
        auto itEntry = std::find(vEntries.begin(), vEntries.end(), strName);
        if (itEntry != vEntries.end())
        {
            vEntries.erase(itEntry);
            it->second.m_strFilter = Join(vEntries);
            EnsureValidFilter(it->second.m_strFilter);
            // A type whose last favourite goes loses its map entry, so that no group with an empty
            // filter stays behind.
            if (it->second.m_strFilter.empty())
            {
                ClearSearch();
                m_mapFavorites.erase(it);
            }
        }
    }
    // Once no type has favourites, the current tab name is dropped too, along with any search.
    if (m_mapFavorites.empty())
    {
        ClearSearch();
        m_strPropertyTab.clear();
    }
    SaveFavorites();
    SelectionChanged(m_vContainers, true);
}

void CPropertyBar::ClearFavorites(const std::string& strType)
{
    m_mapFavorites.erase(strType);
    ClearSearch();
    m_strPropertyTab.clear();
    SaveFavorites();
    SelectionChanged(m_vContainers, true);
}

void CPropertyBar::SaveFavorites() const
{
    QSettings cSettings;
    cSettings.beginGroup(QString::fromLatin1(c_strFavoritesKey));
    // Removing the empty key wipes the current group. Without it, a type erased from the map would
    // keep its old value in the settings and come back at the next load.
    cSettings.remove(QString());
    for (const auto& rEntry : m_mapFavorites)
        cSettings.setValue(QString::fromStdString(rEntry.first),
                           QString::fromStdString(rEntry.second.m_strFilter));
    cSettings.endGroup();
    // sync() writes to permanent storage now instead of at some later moment.
    cSettings.sync();
}

void CPropertyBar::LoadFavorites()
{
    QSettings cSettings;
    cSettings.beginGroup(QString::fromLatin1(c_strFavoritesKey));
    for (const QString& strKey : cSettings.allKeys())
    {
        // Empty entries would match every name: they are dropped.
        // A text with a comma reads back as a list.
        const QVariant cValue = cSettings.value(strKey, QString());
        const QString strValue = cValue.type() == QVariant::StringList
                                     ? cValue.toStringList().join(QStringLiteral(", "))
                                     : cValue.toString();
        // Splitting and joining again normalises the stored text: "|a||b" becomes "a|b".
        const std::string strFilter = Join(Entries(strValue.toStdString()));
        if (strFilter.empty())
            continue;
        m_mapFavorites[strKey.toStdString()] = FavoritesGroup(strFilter);
    }
    cSettings.endGroup();
}
