#pragma once
// CScrollableToolbox: a scrolling column of property rows. Rows (CScrollableToolboxItem and the CSti*
// kinds) are recycled: GetCachedItem hands out a row of a kind from a pool kept per kind, and Clear makes
// every row available again without destroying it. A group row holds the rows added to it, indented.
//
// Each CSti* row is bound to one property and shows its value; UpdateAllControls refreshes every shown
// row from its property (value and editability).

#include <QScrollArea>
#include <QWidget>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

class OrlProperty;
class QLabel;
class QVBoxLayout;

class CScrollableToolboxItem : public QWidget
{
    Q_OBJECT
public:
    explicit CScrollableToolboxItem(QWidget* parent = nullptr);

    void SetName(const QString& strName);
    QString GetName() const;
    void SetDescription(const QString& strDescription) { m_strDescription = strDescription; }
    const QString& GetDescription() const { return m_strDescription; }
    // Appends a child row below this one.
    void AddItem(CScrollableToolboxItem* pItem);
    const std::vector<CScrollableToolboxItem*>& GetChildren() const { return m_vChildren; }
    // Drops the children and the name, ready for reuse.
    virtual void Recycle();
    // Shows the bound values; the base shows nothing but refreshes its children.
    virtual void UpdateControl();

protected:
    QLabel* m_pName = nullptr;
    QVBoxLayout* m_pChildLayout = nullptr;
    QString m_strDescription;
    std::vector<CScrollableToolboxItem*> m_vChildren;
};

// A row bound to one property (or none, for a group row).
class CStiProperty : public CScrollableToolboxItem
{
    Q_OBJECT
public:
    explicit CStiProperty(QWidget* parent = nullptr);

    void SetProperty(OrlProperty* pProperty) { m_pProperty = pProperty; }
    OrlProperty* GetProperty() const { return m_pProperty; }
    // A read-only row shows its text as a label.
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // The value a radio row selects.
    void SetValue(int nValue) { m_nValue = nValue; }
    int GetValue() const { return m_nValue; }
    // The shown value text.
    QString GetValueText() const;
    void Recycle() override;
    void UpdateControl() override;

protected:
    // The text shown for the bound property.
    virtual QString MakeValueText();

    OrlProperty* m_pProperty = nullptr;
    QLabel* m_pValue = nullptr;
    bool m_bReadOnly = false;
    int m_nValue = 0;
};

class CStiButton : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;
};

class CStiCheckbox : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;

protected:
    QString MakeValueText() override;
};

class CStiMultiGroup : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;
};

class CStiNumber : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;
};

class CStiRadio : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;

protected:
    // The selected mark and the choice's name.
    QString MakeValueText() override;
};

class CStiString : public CStiProperty
{
    Q_OBJECT
public:
    using CStiProperty::CStiProperty;
};

class CScrollableToolbox : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollableToolbox(QWidget* parent = nullptr);
    ~CScrollableToolbox() override;

    // Hides and recycles every row and scrolls back to the top.
    void Clear();
    // Appends a top-level row.
    void AddItem(CScrollableToolboxItem* pItem);
    const std::vector<CScrollableToolboxItem*>& GetItems() const { return m_vItems; }
    // Refreshes every row from its properties.
    void UpdateAllControls();
    void SetSlamming(bool bSlamming) { m_bSlamming = bSlamming; }
    bool IsSlamming() const { return m_bSlamming; }
    // Rows react to double-clicks and drags.
    void SetMouseEditing(bool bEditing) { m_bMouseEditing = bEditing; }
    // Rows tell the property bar when they update their controls.
    void SetNotifyOnUpdate(bool bNotify) { m_bNotifyOnUpdate = bNotify; }
    void SetRowIndent(int nIndent) { m_nRowIndent = nIndent; }

    // A free row of kind T from the pool of that kind; the pool grows to twice its size plus 8 when all
    // its rows are in use.
    template <class T>
    T* GetCachedItem()
    {
        SPool& sPool = m_mapPools[typeid(T).name()];
        if (sPool.m_nUsed >= sPool.m_vItems.size())
        {
            const size_t nAdd = sPool.m_vItems.size() + 8;
            for (size_t i = 0; i < nAdd; ++i)
                sPool.m_vItems.push_back(new T(m_pContent));
        }
        auto* pItem = static_cast<T*>(sPool.m_vItems[sPool.m_nUsed++]);
        pItem->Recycle();
        return pItem;
    }
    // The number of rows the pool of kind T holds.
    template <class T>
    size_t GetPoolSize() const
    {
        auto it = m_mapPools.find(typeid(T).name());
        return it == m_mapPools.end() ? 0 : it->second.m_vItems.size();
    }

private:
    struct SPool
    {
        std::vector<CScrollableToolboxItem*> m_vItems;
        size_t m_nUsed = 0;
    };

    QWidget* m_pContent = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    std::vector<CScrollableToolboxItem*> m_vItems;
    std::map<std::string, SPool> m_mapPools;
    bool m_bSlamming = true;
    bool m_bMouseEditing = true;
    bool m_bNotifyOnUpdate = true;
    int m_nRowIndent = 0;
};
