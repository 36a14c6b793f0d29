#pragma once
// CMiniColorDialog: the small click-away colour picker. It holds one colour and shows it at once as RGB,
// HSV, a bright hue and a grey level, each through a gradient slider and, for RGB and HSV, a text field
// holding a fraction between 0 and 1; an eyedropper picks a colour from anywhere on the screen, and the
// reset button brings back the colour the picker was opened with. EditColor opens it for a receiver
// whose slot (given as a SLOT() signature) hears every change while the picker is open; when the picker
// hides it emits doneEditing() and drops every receiver. The main window keeps one shared picker; other
// owners may keep their own. Colours also come in and go out as packed ABGR values.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include <QColor>

#include <cstdint>
#include <string>

class QLineEdit;
class Ui_MiniColorSelector;

class CMiniColorDialog : public CClickAwayDialog
{
    Q_OBJECT
public:
    explicit CMiniColorDialog(QWidget* pParent = nullptr);
    ~CMiniColorDialog() override;

    // Opens the picker for one colour: the colour is shown (colorChanged reaches only receivers connected
    // before), kept for "Reset color", the title (Latin-1) set, the picker moved to cPos (global) and kept
    // on its screen, shown and activated; then colorChanged(QColor) is connected to the receiver's slot,
    // at most once for one receiver and slot.
    void EditColor(const std::string& strTitle, const QColor& cColor, QObject* pReceiver, const char* pSlot,
                   const QPoint& cPos);
    // Removes the connections of the picker's signals to the receiver's slot (every slot when pSlot is
    // null); the picker stays as it is.
    void DisconnectColor(QObject* pReceiver, const char* pSlot);

    void SetColorABGR(std::uint32_t uABGR);
    std::uint32_t GetColorABGR() const;
    const QColor& GetColor() const { return m_cColor; }
    bool IsEyeDropperActive() const { return m_bEyeDropper; }

    // Brings every control in line with m_cColor (an achromatic colour takes hue 0) and emits colorChanged.
    void UpdateColor();
    // The field's text as a fraction: rounded to three decimals (halves upward) and clamped to [0, 1];
    // text that is not a finite number reads 0.
    double HandleTextNumberEntry(QLineEdit* pField);

    // The pixel of a screen's grab under a global point: the offset from the screen's origin times its
    // device pixel ratio, in single precision, truncated.
    static QPoint DesktopPixel(const QPoint& cGlobal, const QPoint& cScreenOrigin, float fRatio);

    Ui_MiniColorSelector* m_pUi = nullptr;

public slots:
    void SetColor(const QColor& cColor);
    void SetRed(int nRed);
    void SetGreen(int nGreen);
    void SetBlue(int nBlue);
    void SetHue(int nHue);
    void SetSaturation(int nSaturation);
    void SetValue(int nValue);
    void SetBrightHue(int nHue);
    void SetGray(int nGray);
    void SetRed();
    void SetGreen();
    void SetBlue();
    void SetHue();
    void SetSaturation();
    void SetValue();
    void EyeDropper();
    void LastClicked();

signals:
    void colorChanged(QColor cColor);
    void doneEditing();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Ends an eyedropper pick: the button released, the mouse let go, the arrow cursor.
    void EndEyeDropper();
    // The sending text field's value, for the slots without argument.
    double SenderFraction();
    // Applies fnChange to m_cColor and brings the controls in line, unless they are being brought in line.
    template <class FChange>
    void ChangeColor(FChange fnChange);

    QColor m_cColor;
    bool m_bUpdating = false;
    bool m_bEyeDropper = false;
};
