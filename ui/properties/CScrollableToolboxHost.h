#pragma once
// CScrollableToolboxHost: the scrollable toolbox as its items see it. It holds what the layout pass
// measures and the items read (the name column, the indent, the stacked header edges), the marks the
// items draw (hover, found row, the editing mode), and the few requests an item makes of its toolbox:
// a pooled control, the display scaling, a scroll towards a group and the context menu. The toolbox
// derives from it and answers the requests, so that the items and their sources know this class alone
// and never the toolbox that holds them.
//
// Threading: GUI thread only.

#include <QAbstractScrollArea>

#include <string>
#include <typeinfo>

class CColorButton;
class CScrollableToolboxItem;

class CScrollableToolboxHost : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CScrollableToolboxHost(QWidget* parent = nullptr);
    ~CScrollableToolboxHost() override;

    // n pixels at the display scaling, rounded.
    int Scale(int n) const;

    // The next free control of type T with that object name, from its pool; a child of the viewport
    // with the toolbox as its event filter. It is the caller's until the next Clear.
    template <class T>
    T* GetCachedControl(const QString& strObjectName)
    {
        return static_cast<T*>(TakeControl(std::string(typeid(T).name()), strObjectName, &MakeControl<T>));
    }

    // Scrolls towards the item's group (to the top for none), animated unless bImmediate.
    virtual void ScrollTo(CScrollableToolboxItem* pItem, bool bImmediate) = 0;
    // The context menu of a row or group, run at the pointer.
    virtual void RightClicked(CScrollableToolboxItem* pItem) = 0;

    // The layout pass's measures: the stacked headers' inner edges, the name column (its width, the
    // right edge of the labels and the widest value text), the indent per level and the deepest indent.
    int m_iTopStack = 0;
    int m_iBottomStack = 0;
    int m_iNameWidth = 0;
    int m_iNameRight = 0;
    int m_iValueTextWidth = 0;
    int m_iIndent = 10;
    int m_iMaxIndent = 0;
    // Set when the rows must be laid out again before the next paint.
    bool m_bLayoutDirty = true;
    // Top-level groups show a menu button beside their header.
    bool m_bShowMenuButtons = true;
    // Rows edit the nodes' values rather than the generators'.
    bool m_bNodeEditing = false;
    // The found row and the row under the pointer; null for none.
    CScrollableToolboxItem* m_pHighlightItem = nullptr;
    CScrollableToolboxItem* m_pHoverItem = nullptr;

protected:
    // The next free control of the pool for that type and object name, made by pMake when the pool is
    // used up.
    virtual QWidget* TakeControl(const std::string& strType, const QString& strObjectName,
                                 QWidget* (*pMake)(QWidget*)) = 0;

private:
    template <class T>
    static QWidget* MakeControl(QWidget* pParent)
    {
        return new T(pParent);
    }
};

// A colour button starts grey.
template <>
QWidget* CScrollableToolboxHost::MakeControl<CColorButton>(QWidget* pParent);
