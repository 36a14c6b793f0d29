#pragma once
// CPropertyBar: the "Properties" dock, which shows and edits every property of the selection. From top
// to bottom it stacks the mode ribbon (the name field and the three edit-mode buttons), the filter area
// (one tab button per filter group of the first object, the favourites last, above the search row), the
// start panel shown while nothing is selected, the toolbox of property rows and the free-hand panel.
// One row stands for each display name that every shown object has and shows, nested in groups by the
// ':'-separated parts of the name, and edits that property of every object at once. The tab last chosen
// is remembered per object type; the favourite properties of each type are kept in the settings.
//
// The sources are split by area: the widgets and the commands in CPropertyBarDock.cpp, the selection,
// the rows, tabs and filter in CPropertyBarRefill.cpp, the favourites in CPropertyBar.cpp.
//
// Threading: GUI thread only.

#include "model/base/CDravolithBaseObject.h"
#include "ui/properties/CPropertyBarHost.h"

#include <QDockWidget>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFlowLayout;
class CPropertyPage;
class CScrollableToolbox;
class CScrollableToolboxItem;
class OrlPropertyContainer;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The label of the favourites tab.
inline constexpr char c_strFavorites[] = "Favorites";
// The settings group of the favourites: one key per object type, its value the '|'-joined display names.
inline constexpr char c_strFavoritesKey[] = "PropertyFavorites";

class CPropertyBar : public QDockWidget
{
    Q_OBJECT

public:
    explicit CPropertyBar(QWidget* pParent = nullptr);
    ~CPropertyBar() override;

    // The window that docks the bar; none in tests without one.
    void SetHost(CPropertyBarHost* pHost) { m_pHost = pHost; }
    // Installs the free-hand editing panel (owned by the bar from then on), shown in free-hand editing.
    // Each refill in free-hand editing calls its slot ShowCorrectPane() and UpdateFreehandGUI its slot
    // UpdateGUI(), where the panel has them.
    void SetFreehandWidget(QWidget* pWidget);

    // --- Selection and rows ---
    // Shows the objects (none: the start panel): tabs, rows, name field, title. With the same list and
    // bForce false the name field keeps its text and state.
    void SelectionChanged(const std::vector<OrlPropertyContainer*>& vContainers, bool bForce);
    const std::vector<OrlPropertyContainer*>& GetObjects() const { return m_vContainers; }
    // Rebuilds the rows for the shown objects and the active filter.
    void Refill();
    // Lets every row re-read its properties.
    void UpdateAllControls();
    // Applies a filter text (tabs and search field stay as they are).
    void SetFilter(const std::string& strFilter);
    const std::string& GetFilter() const { return m_strFilter; }
    // Marks the row of a property (choosing a tab that shows it); an empty name only drops the mark.
    void HighlightProperty(const std::string& strName);
    // True when a shown object is a control point.
    bool ContainsTransientObjects() const;
    // Group stacking: opening one group closes the others.
    void Slam(bool bSlam);
    const std::string& GetPropertyTab() const { return m_strPropertyTab; }
    const std::string& GetSelectionType() const { return m_strSelectionType; }
    CScrollableToolbox* GetToolbox() const { return m_pToolbox; }
    // Refreshes the free-hand panel.
    void UpdateFreehandGUI();
    // Calls the panel's slot of that name without arguments; false when it has none.
    static bool InvokeFreehandSlot(QWidget* pPanel, const char* pszSlot);

    // --- Favourites ---
    void AddPropertyToFavorites(const std::string& strType, const std::string& strName);
    void RemovePropertyFromFavorites(const std::string& strType, const std::string& strName);
    void ClearFavorites(const std::string& strType);
    // Writes every type's favourites into the settings group, and only those.
    void SaveFavorites() const;
    // Reads the settings group; empty values and empty entries are dropped.
    void LoadFavorites();
    const std::map<std::string, CDravolithBaseObject::SFilterGroup>& GetFavorites() const
    {
        return m_mapFavorites;
    }
    // Drops '|' characters from the end.
    static void EnsureValidFilter(std::string& strFilter);

    // The widgets (the tests reach them too).
    CScrollableToolbox* m_pToolbox = nullptr;
    QWidget* m_pSimpleWidget = nullptr;
    QGroupBox* m_pEditGroup = nullptr;
    QGroupBox* m_pActionsGroup = nullptr;
    QWidget* m_pFilterArea = nullptr;
    CFlowLayout* m_pFlowLayout = nullptr;
    QButtonGroup* m_pButtonGroup = nullptr;
    QLineEdit* m_pFilterString = nullptr;
    QToolButton* m_pClearButton = nullptr;
    QWidget* m_pFreehandWidget = nullptr;
    QWidget* m_pRibbon = nullptr;
    QPushButton* m_pNodeButton = nullptr;
    QPushButton* m_pGeneratorButton = nullptr;
    QPushButton* m_pFreehandButton = nullptr;
    QLineEdit* m_pNameEdit = nullptr;

public slots:
    void SlotFilterChanged(const QString& strText);
    void FilterTabChanged(int nId);
    void ClearFilter();
    void VarianceMode(bool bOn);
    void SlotToggleSliders(bool bOn);
    void SlotRandomize();
    void SlotEditModeChanged();
    void SlotNameChanged();
    void SlotModeChanged(int nMode);
    void Prefs();
    void SlotEditWindProperties();
    void SlotEditLightProperties();
    void SlotEditModelProperties();
    void SlotEditWindowProperties();
    void SlotWindWizard();
    void SlotAO();
    void SlotExport();
    void SlotNew();
    void SlotOpen();
    void SlotBrowseSamples();
    void SlotDocumentation();
    void SlotSimpleVideoTutorials();
    void SlotForum();
    void SlotShop();

private:
    // The name field's text, shown from its start: a name longer than the field keeps its first letters in
    // view.
    void ShowNameText(const QString& strText);
    void BuildRibbon(QWidget* pMain);
    void BuildFilterArea(QWidget* pMain);
    void BuildStartPanel(QWidget* pMain);
    void BuildTabs(const std::string& strRemembered);
    void ShowName(bool bChanged, bool bForce);
    // Selects one object of the active document window alone.
    void SelectAlone(OrlSandboxIcon* pObject);
    void RunCommand(CPropertyBarHost::ECommand eCommand);
    // Opens the address stored under the settings key, or the local page given as default.
    void OpenUrl(const char* pKey, const char* pDefaultPage);
    // The remembered tab's entry for the selection type (and the empty key for mixed types).
    void RememberTab(const std::string& strLabel);
    // After a favourites edit: the search field and the filter emptied.
    void ClearSearch();
    // Drops the typed search text (m_strSearch) and the containers it was typed for.
    void ForgetSearch();

    CPropertyBarHost* m_pHost = nullptr;
    std::unique_ptr<CPropertyPage> m_pPage;
    std::vector<OrlPropertyContainer*> m_vContainers;
    std::string m_strFilter;
    // The text typed into the search field and the containers shown when it was typed (compared only,
    // never read). The main window empties the bar around an undo or a redo, which keeps the selection:
    // the search comes back with those very containers and goes with any other selection.
    std::string m_strSearch;
    std::vector<OrlPropertyContainer*> m_vSearchedContainers;
    std::string m_strHighlight;
    std::string m_strPropertyTab;
    std::vector<CDravolithBaseObject::SFilterGroup> m_vFilterGroups;
    std::string m_strSelectionType;
    std::map<std::string, std::string> m_mapTabForType;
    QString m_strShownName;
    std::map<std::string, CDravolithBaseObject::SFilterGroup> m_mapFavorites;
};
