#pragma once
// CPropertyPage: what the property bar and the property container widget share when they build a page
// of rows for a list of objects: the gathering of every object's visible properties under one name (the
// first object's list decides the order; a name that a later object lacks or hides is left with fewer
// properties than objects and gets no row), and the finding or making of a row or group for a
// ':'-separated path, with the row kind chosen by the property.
//
// Threading: GUI thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

class CScrollableToolbox;
class CScrollableToolboxItem;
class OrlProperty;
class OrlPropertyContainer;
class QRegularExpression;

class CPropertyPage
{
public:
    // bByDisplayName files properties by display name (the bar), else by path name (the widget);
    // bStringRows gives Filename and Folder properties string rows (the bar), else plain labels.
    CPropertyPage(CScrollableToolbox* pToolbox, bool bByDisplayName, bool bStringRows);

    // Reads the objects' properties (each dirty object is calculated first).
    void Gather(const std::vector<OrlPropertyContainer*>& vContainers);
    // The first object's properties, in its own order, visible or not.
    const std::vector<OrlProperty*>& GetOrder() const { return m_vOrder; }
    // The key of a property: its display name or its path name.
    std::string Key(OrlProperty* pProperty) const;
    // The same-keyed properties of every object, the first object's first; empty unless every object has
    // one visible property of that key.
    const std::vector<OrlProperty*>& Shared(OrlProperty* pProperty) const;
    // Forgets the rows made (the toolbox is cleared by the owner).
    void ClearItems() { m_mapItems.clear(); }
    // Gathers the objects' properties and makes the page's rows anew (the toolbox is cleared by the owner):
    // one for each key of the first object's order that is shared, not reserved and shown by the filter,
    // with the value text that fnValueText gives (none without it), bound to the shared properties.
    void Fill(const std::vector<OrlPropertyContainer*>& vContainers, const std::string& strFilter,
              const std::function<std::string(OrlProperty*)>& fnValueText);
    // The item for the path: found, or made (with its groups) with the label's value text.
    CScrollableToolboxItem* MakeControl(const std::string& strPath, const std::string& strValueText,
                                        OrlProperty* pProperty);
    const std::map<std::string, CScrollableToolboxItem*>& GetItems() const { return m_mapItems; }

    // A display name that never gets a row.
    static bool IsReserved(const std::string& strName);
    // The expression of a filter text, ignoring case unless bCaseSensitive.
    static QRegularExpression FilterExpression(const std::string& strFilter, bool bCaseSensitive);
    // Whether a filter shows a name: it is empty, its text contains the name, or its expression (which
    // matches nothing when it is not valid) finds the name.
    static bool FilterShows(const std::string& strFilter, const QRegularExpression& cExpression,
                            const std::string& strName);

private:
    CScrollableToolboxItem* MakeItem(OrlProperty* pProperty);

    CScrollableToolbox* m_pToolbox;
    bool m_bByDisplayName;
    bool m_bStringRows;
    size_t m_nContainers = 0;
    std::vector<OrlProperty*> m_vOrder;
    std::map<std::string, std::vector<OrlProperty*>> m_mapShared;
    std::map<std::string, CScrollableToolboxItem*> m_mapItems;
};
