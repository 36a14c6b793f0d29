#pragma once
// CPropertyBar: the property-bar dock, which shows the properties of the selected objects. This form keeps
// the page's objects and the requests made of it (refills, control updates, the filter, group stacking);
// the rows that edit the properties come with the toolbox's rows.
//
// Threading: GUI thread only.

#include <QDockWidget>

#include <string>
#include <vector>

class CScrollableToolbox;
class OrlPropertyContainer;

// The filter group of a property added to the favourites, also when the favourites are read back.
inline constexpr char c_strFavorites[] = "Favorites";
// The settings group under which the favourites are saved, one key per favourite property.
inline constexpr char c_strFavoritesKey[] = "PropertyFavorites";

class CPropertyBar : public QDockWidget
{
    Q_OBJECT

public:
    explicit CPropertyBar(QWidget* pParent = nullptr);

    // Builds the page for the objects (an empty list clears it).
    void SelectionChanged(const std::vector<OrlPropertyContainer*>& vObjects, bool bUnused);
    const std::vector<OrlPropertyContainer*>& GetObjects() const { return m_vObjects; }
    // Rebuilds the page; refreshes the values of its controls.
    void Refill() { ++m_nRefills; }
    void UpdateAllControls() { ++m_nControlUpdates; }
    int GetRefills() const { return m_nRefills; }
    int GetControlUpdates() const { return m_nControlUpdates; }
    // True when the page shows objects that an undo may delete.
    bool ContainsTransientObjects() const { return !m_vObjects.empty(); }
    void SetFilter(const std::string& strFilter) { m_strFilter = strFilter; }
    const std::string& GetFilter() const { return m_strFilter; }
    // Group stacking: opening one group closes the others.
    void Slam(bool bSlam);
    void SaveFavorites() {}
    CScrollableToolbox* GetToolbox() const { return m_pToolbox; }

private:
    CScrollableToolbox* m_pToolbox = nullptr;
    std::vector<OrlPropertyContainer*> m_vObjects;
    std::string m_strFilter;
    int m_nRefills = 0;
    int m_nControlUpdates = 0;
};
