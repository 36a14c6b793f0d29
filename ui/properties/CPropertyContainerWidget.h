#pragma once
// CPropertyContainerWidget: a plain widget that shows the properties of a list of objects as a page of
// property rows, for a dialog that needs a property page of its own: the property bar's toolbox and row
// kinds without its ribbon, tabs, favourites and value texts. Properties are matched across the objects
// by their path names; a name that not every object has and shows gets no row. The owner empties the
// page (an empty list) before a shown object is deleted.
//
// Threading: GUI thread only.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CPropertyPage;
class CScrollableToolbox;
class OrlProperty;
class OrlPropertyContainer;

class CPropertyContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyContainerWidget(QWidget* pParent = nullptr);
    ~CPropertyContainerWidget() override;

    // Shows the objects; the same list again without bForce rebuilds nothing.
    void SelectionChanged(const std::vector<OrlPropertyContainer*>& vContainers, bool bForce);
    // Rebuilds the page.
    void Refill();
    // Lets every row re-read its properties.
    void UpdateAllControls();
    // Shows only the rows whose path names the filter shows (as the property bar's search), and refills.
    void SetFilter(const std::string& strFilter);
    // Accepted for the owners that pass one; the page shows no description.
    void SetDescription(const std::vector<OrlProperty*>& vProperties, bool bShow);

    CScrollableToolbox* GetToolbox() const { return m_pToolbox; }
    const std::vector<OrlPropertyContainer*>& GetObjects() const { return m_vContainers; }
    // The number of rebuilds so far.
    int GetRefills() const { return m_nRefills; }

private:
    CScrollableToolbox* m_pToolbox = nullptr;
    std::unique_ptr<CPropertyPage> m_pPage;
    std::vector<OrlPropertyContainer*> m_vContainers;
    std::string m_strFilter;
    int m_nRefills = 0;
};
