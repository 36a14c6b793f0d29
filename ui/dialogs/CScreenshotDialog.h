#pragma once
// CScreenshotDialog: the options of a screenshot, an image sequence or a material snapshot: the size with
// an aspect lock that keeps the ratio of the size shown last, antialiasing, alpha, streak colours (either
// of which leaves the ground out), the background colour through the mini colour picker, the
// transmission scalar, the sequence timing (frame rate and length coupled through the frame count) and
// "To clipboard", an accept that says so. Shown, it reads its "preferences/" keys from the settings store
// and writes none. No command of the program opens it and nothing reads its options back.
//
// Threading: GUI thread only.

#include <QColor>
#include <QDialog>

class CMiniColorDialog;
class QDoubleSpinBox;
class QShowEvent;
class Ui_ScreenshotDialog;

class CScreenshotDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CScreenshotDialog(QWidget* pParent = nullptr);
    ~CScreenshotDialog() override;

    // True when the dialog was closed with "To clipboard".
    bool IsClipboard() const { return m_bClipboard; }
    // The material-snapshot form: the material size keys, the transmission scalar and the clipboard note
    // instead of alpha, streak colours and ground.
    void SetMaterialMode(bool bMaterial) { m_bMaterial = bMaterial; }

    // Shows the frame count and makes it fixed (its field and label disabled).
    void SetNumFrames(unsigned int uiFrames);
    void LengthFromFrameRate();
    void FrameRateFromLength();
    // Frame rate and length with their labels enabled exactly while "Include wind" is checked.
    void UpdateSequenceStates();

public slots:
    void BackgroundPressed();
    void ColorChanged(QColor cColor);
    void WidthChanged(double fWidth);
    void HeightChanged(double fHeight);
    void AspectChanged(int nState);
    void Clipboard();
    void UpdateShadow(bool bUnused);
    void SlotFrameRateChanged(double fFrameRate);
    void SlotLengthChanged(double fLength);
    void SlotWind(bool bWind);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // With the aspect kept, the other size field follows a field changed to dValue: dValue / nChanged *
    // nOther, where the two are the window's sizes along the changed and the other axis.
    void KeepAspect(double dValue, int nChanged, int nOther, QDoubleSpinBox* pOther);
    // The frame count over the divisor field's value set into the target field (0 for a divisor of 0 or
    // less), the dialog's own slots keeping still.
    void SetFramesOver(QDoubleSpinBox* pTarget, const QDoubleSpinBox* pDivisor);

    Ui_ScreenshotDialog* m_pUi = nullptr;
    CMiniColorDialog* m_pColorDialog = nullptr;
    int m_nWidth = -1;
    int m_nHeight = -1;
    bool m_bClipboard = false;
    bool m_bMaterial = false;
    bool m_bUpdating = true;
};
