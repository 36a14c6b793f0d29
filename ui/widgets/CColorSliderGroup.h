#pragma once
// CColorSliderGroup: a CColorSliderWidget strip with a caption label on its left or right. The group's
// value follows the strip and the strip follows the group; each side stores and signals only a value
// that differs, so the two never feed each other back.
//
// Threading: GUI thread only.

#include <QColor>
#include <QWidget>

class CColorSliderWidget;
class QHBoxLayout;
class QLabel;

class CColorSliderGroup : public QWidget
{
    Q_OBJECT
public:
    CColorSliderGroup(QWidget* pParent, const QString& strCaption, const QColor& cFirst,
                      const QColor& cSecond, bool bLabelRight = false);

    int value() const { return m_nValue; }
    // Sets the strip's range and clamps the value into it without a signal.
    void setMinMaxValues(int nMinimum, int nMaximum);
    // The label at the right end (text aligned right) or first (text aligned left).
    void setLabelRight(bool bRight);
    // Appends an empty label as a margin.
    void addMargin();

    QHBoxLayout* m_pLayout = nullptr;
    QLabel* m_pLabel = nullptr;
    CColorSliderWidget* m_pSlider = nullptr;

public slots:
    void setValue(int nValue);

signals:
    void valueChanged(int nValue);

private:
    int m_nValue = 0;
};
