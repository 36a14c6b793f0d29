#pragma once
// CNoAdjustComboBox: a combo box for narrow rows. It asks its layout for a fixed width of 50 pixels, so
// that long entries never widen the row or the pane that holds it, and widens its popup list instead, so
// that the entries can still be read (at least 10 pixels wider than the widest entry, and never narrower
// than 110). The mouse wheel goes to the surrounding scroll area unless the box has the keyboard focus.
//
// Threading: GUI thread only.

#include <QComboBox>

class CNoAdjustComboBox : public QComboBox
{
public:
    explicit CNoAdjustComboBox(QWidget* pParent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

    // The hinted width, whatever the entries.
    static constexpr int c_nHintWidth = 50;
    // The popup list's minimum width for entries whose widest text is nWidestText pixels wide.
    static int PopupListWidth(int nWidestText);

protected:
    void wheelEvent(QWheelEvent* pEvent) override;
};
