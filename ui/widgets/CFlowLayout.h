#pragma once
// CFlowLayout: a layout that places its items left to right and wraps them onto a new row when the next
// one would pass the right edge, like words of a text. Rows are as high as their highest item; the
// layout's height follows its width. Spacing between items and between rows is given apart; a spacing
// of -1 takes the style's layout spacing of the parent widget, and where that too is left open, the gap
// the item's style puts between two push buttons.
//
// Threading: GUI thread only.

#include <QLayout>
#include <QList>
#include <QStyle>

class CFlowLayout : public QLayout
{
public:
    CFlowLayout(QWidget* pParent, int nMargin = -1, int nHorizontalSpacing = -1, int nVerticalSpacing = -1);
    explicit CFlowLayout(int nMargin = -1, int nHorizontalSpacing = -1, int nVerticalSpacing = -1);
    ~CFlowLayout() override;

    void addItem(QLayoutItem* pItem) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int nWidth) const override;
    int count() const override;
    QLayoutItem* itemAt(int nIndex) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& cRect) override;
    QSize sizeHint() const override;
    QLayoutItem* takeAt(int nIndex) override;

private:
    // Places the items in cRect (only measures with bTestOnly) and answers the height used.
    int DoLayout(const QRect& cRect, bool bTestOnly) const;
    int SmartSpacing(QStyle::PixelMetric eMetric) const;
    // The gap after or below an item: the layout's spacing, or the style's for a spacing of -1.
    static int ItemSpacing(QLayoutItem* pItem, int nSpacing, Qt::Orientation eOrientation);

    QList<QLayoutItem*> m_lItems;
    int m_nHorizontalSpacing;
    int m_nVerticalSpacing;
};
