#pragma once
// CAssetDisplacementPane: the "Displacements" dock over the roughness records of the active model's
// asset library. Besides the list row and the image file it shares with the mask pane, it edits the
// shown record's channel, smoothing, brightness, contrast and normalising, and previews the processed
// image.
//
// A slider drag records one undo entry at its press (the pane watches the press and release of its click
// sliders) and a keyboard step one entry each; the record's image is loaded again at most once per turn
// of the event loop, however many values a drag passes in that turn.
//
// Threading: GUI thread only.

#include "ui/assets/TAssetRecordPane.h"

class CClickSlider;
class Ui_AssetDisplacementPane;

class CAssetDisplacementPane : public TAssetRecordPane<CAssets::SRoughness>
{
    Q_OBJECT

public:
    explicit CAssetDisplacementPane(QWidget* pParent = nullptr);
    ~CAssetDisplacementPane() override;

    void UpdateControls() override;
    Ui_AssetDisplacementPane* GetForm() const { return m_pUi; }

    // The slider conversions: Smooth 0 to 10 from 0 to 10000, Brightness and Contrast -1 to 1 from -10000
    // to 10000, and back (truncated).
    static float SmoothFromSlider(int nValue);
    static float LevelFromSlider(int nValue);
    static int SliderFromSmooth(float fSmooth);
    static int SliderFromLevel(float fLevel);
    // How often the shown record's image was loaded again after a value change.
    int GetValueReloads() const { return m_nValueReloads; }

public slots:
    void Channel(int nIndex);
    void SmoothChange(int nValue);
    void BrightnessChange(int nValue);
    void ContrastChange(int nValue);
    void NormalizeChange();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void LoadRecord(int nIndex) override;
    void NotifyModel() override;

private:
    // The value of a slot is stored: an undo entry unless a slider is held, then the reload is due.
    bool BeginValueChange();
    void ScheduleReload();
    void ReloadChanged();

    Ui_AssetDisplacementPane* m_pUi = nullptr;
    // A slider is pressed: its drag has recorded its undo entry.
    bool m_bSliderHeld = false;
    // A reload is queued for the record of this id in this library.
    bool m_bReloadQueued = false;
    int m_nReloadId = -1;
    const CAssets* m_pReloadAssets = nullptr;
    int m_nValueReloads = 0;
};
