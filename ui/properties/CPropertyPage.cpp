/*
 * Turns a list of objects into rows of a toolbox. Fill first has Gather collect the visible
 * properties of the objects under their keys, then walks the first object's order and keeps the
 * keys that Shared finds in all objects and that the filter shows. MakeControl finds or makes the
 * row for a key along with its groups, and MakeItem chooses the row kind. The toolbox has to be
 * cleared before each Fill, because the rows come from its pool.
 */
#include "ui/properties/CPropertyPage.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiButton.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiColor.h"
#include "ui/properties/CStiMultiGroup.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CStiString.h"
#include "ui/properties/CStiUvPatchButton.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/base/CDravolithBaseObject.h"
#include "model/generator/CUvPatchProperty.h"

#include <QRegularExpression>

namespace
{
// Shared returns a reference, so its empty result has to outlive the call.
const std::vector<OrlProperty*> c_vNone;
} // namespace

CPropertyPage::CPropertyPage(CScrollableToolbox* pToolbox, bool bByDisplayName, bool bStringRows)
    : m_pToolbox(pToolbox), m_bByDisplayName(bByDisplayName), m_bStringRows(bStringRows)
{
}

bool CPropertyPage::IsReserved(const std::string& strName)
{
    // The text counts anywhere in the path, so a property below a reserved group gets no row
    // either.
    return strName.find("Reserved:") != std::string::npos;
}

QRegularExpression CPropertyPage::FilterExpression(const std::string& strFilter, bool bCaseSensitive)
{
    return QRegularExpression(QString::fromStdString(strFilter),
                              bCaseSensitive ? QRegularExpression::NoPatternOption
                                             : QRegularExpression::CaseInsensitiveOption);
}

bool CPropertyPage::FilterShows(const std::string& strFilter, const QRegularExpression& cExpression,
                                const std::string& strName)
{
    // The second test takes the filter as plain text: "Size (m)|Color" contains the name "Size
    // (m)", although as an expression its brackets form a group and would not match that name.
    if (strFilter.empty() || strFilter.find(strName) != std::string::npos)
        return true;
    return cExpression.isValid() && cExpression.match(QString::fromStdString(strName)).hasMatch();
}

std::string CPropertyPage::Key(OrlProperty* pProperty) const
{
    return m_bByDisplayName ? pProperty->GetDisplayName() : pProperty->GetName();
}

void CPropertyPage::Gather(const std::vector<OrlPropertyContainer*>& vContainers)
{
    m_vOrder.clear();
    m_mapShared.clear();
    m_nContainers = vContainers.size();
    std::vector<OrlProperty*> vProperties;
    for (size_t k = 0; k < vContainers.size(); ++k)
    {
        OrlPropertyContainer* pContainer = vContainers[k];
        // A null object is still counted in m_nContainers, so a key that each other object has
        // once falls short of the count and gets no row.
        if (pContainer == nullptr)
            continue;
        if (pContainer->IsDirty())
            pContainer->InvokeCalculate();
        pContainer->GetProperties(vProperties, false);
        if (k == 0)
            m_vOrder = vProperties;
        auto* pObject = dynamic_cast<CDravolithBaseObject*>(pContainer);
        for (OrlProperty* pProperty : vProperties)
        {
            if (pProperty == nullptr || (pObject != nullptr && !pObject->IsPropertyVisible(pProperty)))
                continue;
            if (k == 0)
                m_mapShared[Key(pProperty)].push_back(pProperty);
            else
            {
                // Keys that the first object lacks or hides are dropped. With three objects, a key
                // visible in the first and one other ends with 2 entries, and Shared rejects it
                // because 2 is not 3.
                auto it = m_mapShared.find(Key(pProperty));
                if (it != m_mapShared.end())
                    it->second.push_back(pProperty);
            }
        }
    }
}

void CPropertyPage::Fill(const std::vector<OrlPropertyContainer*>& vContainers, const std::string& strFilter,
                         const std::function<std::string(OrlProperty*)>& fnValueText)
{
    // Gather sets the count and lists that Shared reads. The old row map has to go as well: its
    // pointers lead to pooled rows that the toolbox has taken back, and MakeControl would return
    // them as if they were on the page.
    Gather(vContainers);
    ClearItems();
    const QRegularExpression cExpression = FilterExpression(strFilter, false);
    for (OrlProperty* pProperty : m_vOrder)
    {
        const std::string strName = Key(pProperty);
        if (IsReserved(strName) || !FilterShows(strFilter, cExpression, strName))
            continue;
        const std::vector<OrlProperty*>& vShared = Shared(pProperty);
        if (vShared.empty())
            continue;
        const std::string strValue = fnValueText ? fnValueText(pProperty) : std::string();
        // A property whose path already exists as a group, such as "Size" after "Size:Min", is
        // bound to that group's row.
        if (auto* pRow = dynamic_cast<CStiProperty*>(MakeControl(strName, strValue, pProperty)))
            pRow->SetProperties(vShared);
    }
}

const std::vector<OrlProperty*>& CPropertyPage::Shared(OrlProperty* pProperty) const
{
    auto it = m_mapShared.find(Key(pProperty));
    if (it == m_mapShared.end() || it->second.size() != m_nContainers)
        return c_vNone;
    return it->second;
}

// The property's class is tested before its data type, so a spline gets its own row kind whatever
// type it reports. A null property gives the plain row that MakeControl uses for groups.
CScrollableToolboxItem* CPropertyPage::MakeItem(OrlProperty* pProperty)
{
    CScrollableToolbox& rToolbox = *m_pToolbox;
    if (pProperty == nullptr)
        return rToolbox.GetCachedItem<CStiProperty>();
    if (pProperty->IsMultiProperty())
        return rToolbox.GetCachedItem<CStiMultiGroup>();
    if (dynamic_cast<CSplineProperty*>(pProperty) != nullptr)
        return rToolbox.GetCachedItem<CStiSpline>();
    if (dynamic_cast<CUvPatchProperty*>(pProperty) != nullptr)
        return rToolbox.GetCachedItem<CStiUvPatchButton>();
    switch (static_cast<int>(pProperty->GetDataType()))
    {
        case ORL_BOOLEAN:
            if (pProperty->IsButton())
                return rToolbox.GetCachedItem<CStiButton>();
            return rToolbox.GetCachedItem<CStiCheckbox>();
        case ORL_INTEGER:
        case ORL_REAL:
            return rToolbox.GetCachedItem<CStiNumber>();
        case ORL_STRING:
            return rToolbox.GetCachedItem<CStiString>();
        case ORL_FILENAME:
        case ORL_FOLDER:
            if (m_bStringRows)
                return rToolbox.GetCachedItem<CStiString>();
            break;
        case ORL_COLOR:
            return rToolbox.GetCachedItem<CStiColor>();
        case ORL_UV_PATCH:
            return rToolbox.GetCachedItem<CStiUvPatchButton>();
        default:
            break;
    }
    return rToolbox.GetCachedItem<CStiProperty>();
}

// Works from the end of the path: "A:B:C" finds or makes "A:B", which does the same for "A", and
// then adds a row labelled "C". Each level is filed under its full path, so a later "A:D" joins
// the same "A". For a path already made, the value text and property are ignored.
CScrollableToolboxItem* CPropertyPage::MakeControl(const std::string& strPath,
                                                   const std::string& strValueText, OrlProperty* pProperty)
{
    auto it = m_mapItems.find(strPath);
    if (it != m_mapItems.end())
        return it->second;
    CScrollableToolboxItem* pGroup = nullptr;
    std::string strLabel = strPath;
    const size_t nColon = strPath.rfind(':');
    if (nColon != std::string::npos)
    {
        pGroup = MakeControl(strPath.substr(0, nColon), strValueText, nullptr);
        strLabel = strPath.substr(nColon + 1);
    }
    CScrollableToolboxItem* pItem = MakeItem(pProperty);
    pItem->SetName(QString::fromStdString(strLabel));
    pItem->SetValueText(QString::fromStdString(strValueText));
    m_mapItems[strPath] = pItem;
    if (pGroup != nullptr)
        pGroup->AddItem(pItem);
    else
        m_pToolbox->AddItem(pItem);
    return pItem;
}
