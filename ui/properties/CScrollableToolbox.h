#pragma once
// CScrollableToolbox: the scroll area on which property rows are shown. It has no Qt layout: it holds a
// tree of CScrollableToolboxItem objects, computes a rectangle for each in one layout pass, paints names
// and group bands itself and lets every item place real controls over its row while the row is in view.
// Items and controls come from two pools the toolbox owns, so a refill creates no widgets once the pools
// are large enough. Top-level group headers that scroll out of view stay stacked at the top and bottom
// edges with a fading shadow (slamming); a header click scrolls, animated, towards its group. The items
// see it as a CScrollableToolboxHost: the measures of the layout pass, the marks and the control pools.
//
// Refill pattern: Clear(), then items from GetCachedItem added with AddItem (or a parent's AddItem); rows
// take their controls from GetCachedControl while they are in view. The next paint lays everything out.

#include "ui/properties/CScrollableToolboxHost.h"
#include "ui/properties/CScrollableToolboxItem.h"

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

class QFontMetrics;
class QGroupShadow;
class QMenu;
class QMouseEvent;

class CScrollableToolbox : public CScrollableToolboxHost
{
    Q_OBJECT
public:
    explicit CScrollableToolbox(QWidget* parent = nullptr);
    ~CScrollableToolbox() override;

    void SetSlamming(bool bSlamming);
    bool IsSlamming() const { return m_bSlamming; }
    // True: a header click reveals its group; false: it slams the group to the top. Scrolls to the top.
    void SetRevealOnClick(bool bReveal);
    void AddItem(CScrollableToolboxItem* pItem);
    // Removes and destroys an item the caller created itself (never a pooled one).
    void RemoveItem(CScrollableToolboxItem* pItem);
    // Recycles every item and control; keeps the scroll position, the hover and the found mark.
    void Clear();
    const std::vector<CScrollableToolboxItem*>& GetItems() const { return m_vItems; }

    // The layout pass; measures the name column when a painter is given.
    void UpdateItems(bool bRefresh, QPainter* pPainter);
    // Re-reads every row's values and repaints.
    void UpdateAllControls();
    void UpdateItemsRecursive(CScrollableToolboxItem* pItem, int iDepth, bool bRefresh);
    void PaintItemRecursive(CScrollableToolboxItem* pItem, QPainter* pPainter, int iDepth);

    // Scrolls towards the item's group (to the top for none), animated unless bImmediate.
    void ScrollTo(CScrollableToolboxItem* pItem, bool bImmediate) override;

    CScrollableToolboxItem* FindEnclosingItem(CScrollableToolboxItem* pItem, const QPoint& point);
    CScrollableToolboxItem* FindItemRecursive(CScrollableToolboxItem* pItem, const QString& strLabel);
    CScrollableToolboxItem* FindItemRecursiveByFullName(CScrollableToolboxItem* pItem,
                                                        const std::string& strFullName);
    // Marks the row named by m_strFindName, if any, and forgets the name.
    void FindIfNeedTo();
    // Scrolls to and marks the item named by a ':'-separated path of labels.
    void HighlightItemWithName(const QString& strPath);

    // --- Interaction: focus order, hover, name clicks and the context menu ---
    // Rebuilds the items' m_pNext/m_pPrev links in display order, m_mapControlItems and the Qt tab chain
    // of the rows' focus controls; the end of every layout pass runs it.
    void AdjustTabOrder();
    void AdjustTabOrderRecursive(QWidget*& pPreviousControl, CScrollableToolboxItem* pItem,
                                 CScrollableToolboxItem*& pPreviousItem);
    // Installed on every pooled control: Tab and Backtab move to the next or previous row's control,
    // keeping the focused row where it was on screen; entering a control updates the hover mark.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The context menu of a row or group, run at the pointer.
    void RightClicked(CScrollableToolboxItem* pItem) override;
    // The entries of the context menu of an item, in order, with their commands as action data
    // (EMenuCommand); the caller owns the menu.
    enum EMenuCommand
    {
        MENU_COPY = 1,
        MENU_COPY_ALL,
        MENU_PASTE,
        MENU_ADD_FAVORITES,
        MENU_REMOVE_FAVORITES,
        MENU_CLEAR_FAVORITES,
        MENU_HELP
    };
    QMenu* MakeContextMenu(CScrollableToolboxItem* pItem);
    // The command of the menu on an item that still shows the property and label the menu was made for.
    void RunMenuCommand(CScrollableToolboxItem* pItem, int nCommand);
    // The copy buffer: one item and its descendants, or every row handed out; paste into the model of
    // the active tree window.
    void CopyGroup(CScrollableToolboxItem* pItem);
    void CopyAll();
    void PasteGroup(CScrollableToolboxItem* pItem);
    // The favourites command (add, remove or clear) for the properties of the item and its descendants
    // (children last to first; clearing once per container type). They are all taken before the first
    // request: the property bar refills its page at each, which hands the items to other rows.
    void RunFavorites(CScrollableToolboxItem* pItem, int nCommand);
    // The help page of the item's property group.
    void ShowHelp(CScrollableToolboxItem* pItem);
    // The layout pass with the viewport's font metrics, as a paint measures the name column (the Tab
    // navigation runs it outside a paint).
    void UpdateItemsMeasured(bool bRefresh);

    // The next free item of type T, from its pool.
    template <class T>
    T* GetCachedItem()
    {
        return static_cast<T*>(TakeItem(std::string(typeid(T).name()), &MakeItem<T>));
    }
    template <class T>
    size_t GetPoolSize() const
    {
        auto it = m_mapItemCache.find(typeid(T).name());
        return it == m_mapItemCache.end() ? 0 : it->second.m_vPooled.size();
    }
    template <class T>
    size_t GetControlPoolSize(const QString& strObjectName) const
    {
        auto it = m_mapControlCache.find(ControlKey(typeid(T).name(), strObjectName));
        return it == m_mapControlCache.end() ? 0 : it->second.m_vControls.size();
    }

    struct SControlCache
    {
        unsigned int m_nUsed = 0;
        std::vector<QWidget*> m_vControls;
    };
    struct SItemCache
    {
        unsigned int m_nUsed = 0;
        std::vector<CScrollableToolboxItem*> m_vPooled;
    };

    QGroupShadow* m_pTopShadow = nullptr;
    QGroupShadow* m_pBottomShadow = nullptr;
    std::vector<CScrollableToolboxItem*> m_vItems;
    int m_iScrollStart = 0;
    int m_iScrollTarget = 0;
    bool m_bSlamming = true;
    bool m_bRevealOnClick = true;
    std::map<std::string, SControlCache> m_mapControlCache;
    std::map<std::string, SItemCache> m_mapItemCache;
    std::map<QWidget*, CScrollableToolboxItem*> m_mapControlItems;
    std::string m_strFindName;
    bool m_bNameInteraction = true;
    int m_iNamePadding = 0;

public slots:
    void ScrollTimer();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    template <class T>
    static CScrollableToolboxItem* MakeItem()
    {
        return new T();
    }
    static std::string ControlKey(const char* pTypeName, const QString& strObjectName);
    QWidget* TakeControl(const std::string& strType, const QString& strObjectName,
                         QWidget* (*pMake)(QWidget*)) override;
    CScrollableToolboxItem* TakeItem(const std::string& strType, CScrollableToolboxItem* (*pMake)());
    void StackHeaders();
    void MarkDirty();
    // Lays the rows out now when a change has left that to the next paint, so that the pointer meets the
    // rows where they will be drawn (nothing while the bar's page waits for its refill, as in a paint).
    void LayOutPending();
    void LayoutPass(bool bRefresh, const QFontMetrics* pMetrics);
    // Tab (bForward) or Backtab from the row of a mapped control.
    void TabFrom(CScrollableToolboxItem* pItem, bool bForward);
    // Applies fnApply to the item and every descendant (children last to first).
    template <class F>
    void ForItemAndDescendants(CScrollableToolboxItem* pItem, F fnApply);
};
