#pragma once
// CVarianceSettingsDialog: the popup in which the user sets how curve properties vary from node to
// node: the variance, its distribution (uniform or Gaussian), how strongly outliers are favoured, and the
// cohesion that blends the random draw with smooth noise (amount, noise scale and offset). It edits every
// given curve property at once and writes every control's value to each of them on every change; the
// first property fills the controls. The cohesion slider runs from cohesive (cohesion 1) at 0 to random
// (cohesion 0) at 999.
//
// The first change after each Edit records one "Variance edit" undo entry per property; later changes
// record none. A variance equal to the stored one is not written. It is a click-away popup: closing it
// touches no property, since every change was already written, and lets go of the properties.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include <memory>
#include <vector>

class CSplineProperty;
class OrlProperty;
class Ui_CVarianceSettingsDialog;

class CVarianceSettingsDialog : public CClickAwayDialog
{
    Q_OBJECT
public:
    // The variance field's background.
    static constexpr int c_anVarianceColor[3] = {181, 108, 136};
    // The sliders' positions run from 0 to this.
    static constexpr int c_nSliderMax = 999;

    explicit CVarianceSettingsDialog(QWidget* pParent = nullptr);
    ~CVarianceSettingsDialog() override;

    // Shows the popup for the curve properties among vProperties (in order) with its top-left corner 10
    // pixels right of the global point, kept on screen, the variance field selected and focused.
    void Edit(const std::vector<OrlProperty*>& vProperties, const QPoint& ptGlobal);
    // Copies the first property's values into the controls.
    void FillControls();
    // Writes the controls' values into every property.
    void EmptyControls();

    Ui_CVarianceSettingsDialog* Form() const { return m_pUi.get(); }
    const std::vector<CSplineProperty*>& Splines() const { return m_vSplines; }
    bool IsUndoPending() const { return m_bUndoPending; }

public slots:
    void SliderMoved(int nPos);
    void StartSpin();
    void EndSpin();
    void SlotThumbWheelMoved(int nValue);
    void SlotOffsetThumbWheelMoved(int nValue);
    void SlotVarianceThumbWheelMoved(int nValue);
    void SlotTextEdited();
    void SlotTextChanged(double dValue);
    void SlotDistributionChanged(int nIndex);

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Adds nValue thousandths to a field without it coming back as an edit, then writes the controls.
    void StepField(class CDoubleSpinBox* pField, int nValue);

    std::unique_ptr<Ui_CVarianceSettingsDialog> m_pUi;
    std::vector<CSplineProperty*> m_vSplines;
    bool m_bUpdating = true;
    bool m_bUndoPending = false;
};
