#pragma once
// CNoWheelComboBox: a combo box inside scrolling panels. It takes mouse-wheel events only while it has
// the keyboard focus, so that wheeling over it scrolls the surrounding panel instead of changing the
// choice, and its drop-down list is wide enough for its longest entry.

#include <QComboBox>

class CNoWheelComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CNoWheelComboBox(QWidget* parent = nullptr);

    // Turns editing off: the box shows only its entries (icons).
    void SetIconOnly();
    void showPopup() override;
    // The list's width for the current entries.
    int PopupWidth() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    // Passes every event on.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
};
