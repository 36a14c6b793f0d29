#pragma once
// CScrollableToolboxItem: one entry of a scrollable toolbox, a row when it has no children and a group
// when it has. Items are plain Qt objects: the toolbox computes their rectangles, paints their names and
// group bands itself, and lets each item place pooled controls over its row. Items come from the
// toolbox's item pool, which owns them; child lists only point to items. An item sees its toolbox as a
// CScrollableToolboxHost: the measures, marks and requests items share, without the toolbox itself.
//
// QGroupShadow: the fading shadow the toolbox shows under (or over) the group headers it stacks at its
// edges.

#include "model/base/CDravolithBaseObject.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class CScrollableToolboxHost;
class OrlProperty;
class QFontMetrics;
class QPainter;

class CScrollableToolboxItem : public QObject
{
    Q_OBJECT
public:
    CScrollableToolboxItem();
    ~CScrollableToolboxItem() override;

    // The first property the row is bound to; none for plain items.
    virtual OrlProperty* GetPropertyName();
    // Forgets the header button, the measured widths and the children (ready for reuse). The label,
    // value text, rectangles and parent stay.
    virtual void Clear();
    // Draws a row's name, or a nested group's band and title.
    virtual void DrawItem(QPainter* pPainter, int iDepth);
    // Draws the label in the name column.
    virtual void DrawName(QPainter* pPainter);
    // Nothing; row kinds that draw more than their name override it.
    virtual void DrawControls(QPainter* pPainter);
    // Places the header buttons of a top-level group; rows and nested groups do nothing here.
    virtual void UpdateControls(int iDepth, bool bRefresh);
    // Fills the copy buffer from the children, in order.
    virtual void FillBuffer(std::vector<CDravolithBaseObject::SBufferEntry>& vBuffer);
    // The control that takes keyboard focus; none.
    virtual QWidget* GetTabControl();

    void SetParentToolbox(CScrollableToolboxHost* pToolbox);
    // Appends a child; the child's parent and toolbox become this item's.
    void AddItem(CScrollableToolboxItem* pChild);
    // Removes and destroys a child the caller created itself (never a pooled one).
    void RemoveItem(CScrollableToolboxItem* pChild);
    // The item named by a ':'-separated path of labels that starts with this item's label.
    CScrollableToolboxItem* FindItem(const QString& strPath);
    // Raises the toolbox's name-column measures to this item's and its children's.
    void ComputeNameWidth(const QFontMetrics& cMetrics, int iDepth);
    // Assigns the row and group rectangles of this item and its descendants and moves the cursor down.
    void ComputeRect(QRect& rCursor, int iRowHeight, int iDepth);
    static QString Elliditide(const QString& strText, const QFontMetrics& cMetrics, const QRect& rect);
    // Double-clicking a name switches between node and generator editing.
    void NameDoubleClick();

    void SetName(const QString& strName) { m_strName = strName; }
    const QString& GetName() const { return m_strName; }
    void SetValueText(const QString& strText) { m_strValueText = strText; }
    const QString& GetValueText() const { return m_strValueText; }
    const std::vector<CScrollableToolboxItem*>& GetChildren() const { return m_vChildren; }
    bool IsRowVisible() const;

public slots:
    void ScrollPress();
    void ContextMenu();
    void ShowHelp();

public:
    CScrollableToolboxHost* m_pToolbox = nullptr;
    CScrollableToolboxItem* m_pParent = nullptr;
    QString m_strName;
    QString m_strValueText;
    QRect m_rectRow;
    QRect m_rectGroup;
    std::vector<CScrollableToolboxItem*> m_vChildren;
    CScrollableToolboxItem* m_pNext = nullptr;
    CScrollableToolboxItem* m_pPrev = nullptr;
    QWidget* m_pGroupButton = nullptr;
    QWidget* m_pMenuButton = nullptr;
    bool m_bRefreshPending = false;
    int m_iLabelWidth = 0;
    int m_iTextWidth = 0;
    int m_iValueTextWidth = 0;
};

class QGroupShadow : public QWidget
{
public:
    QGroupShadow(QWidget* pParent, bool bBottom);

    int m_iAlpha = 0;
    bool m_bBottom = false;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
