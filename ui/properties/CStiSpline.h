#pragma once
// CStiSpline: the row of a curve property, editing the same-named curve property of every bound object
// at once. From what the first property offers it shows an enable switch (a check box, or the three-way
// list "Gen", "True", "False" of per-node properties), a spin box for the value with a slider or a thumb
// wheel beside it, a variance button that shows the variance and opens the variance popup, the two
// curve buttons (parent curves and profile curve) that open the curve editor, a randomize button for
// seed-like properties and, for force curves, a button over the name column with the force's name and
// colour that selects the force or chooses its behaviour.
//
// In variance mode (m_bEditingVariance, set by the property bar) every curve row edits the variance: the
// spin box shows it with the variance colour and icon, the variance button shows "#" with the value as
// its tool tip, the curve buttons and the enable list hide and the other controls are disabled.
//
// Edits follow the number row's protocol: a press on the spin box, slider or wheel records one undo
// entry per property and the drag applies every value without more; typed values apply when editing
// finishes; every change breaks the model's time-sliced computation. The enable list and the force
// behaviour record a "property change" entry per property like every other edit. Values that are not
// finite are never stored.
//
// The one variance popup is shared by all curve rows; it is made at the first request to open it, as a
// child of the row's window, so that rows made without a window (pooled ahead, or on the command line)
// make none.
//
// Threading: GUI thread only.

#include "ui/properties/CStiSliderRow.h"

#include <QString>

class CDoubleSpinBox;
class CForceObject;
class CGenerator;
class CSplineButton;
class CSplineProperty;
class CVarianceSettingsDialog;
class OrlBezierSpline;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;

class CStiSpline : public CStiSliderRow
{
    Q_OBJECT
public:
    // The background colours of the row's controls.
    static const QColor c_cVarianceSet;
    static const QColor c_cVarianceMixed;
    static const QColor c_cValueMixedOnButton;
    static const QColor c_cNodeValueSet;
    // The variance icon's file under the program's picture folder.
    static constexpr const char* c_strVarianceIcon = "/../app_data/Property Bar/VarianceIcon.png";

    CStiSpline();

    void Clear() override;
    void DrawName(QPainter* pPainter) override;
    void UpdateControls(int iDepth, bool bRefresh) override;
    QWidget* GetTabControl() override;

    // The first bound property when it is a curve property; null otherwise.
    CSplineProperty* FirstSpline() const;
    // The variance button's text for a variance.
    static QString VarianceText(float fVariance);
    // The spin box's width in a control band nWidth pixels wide, between nMin and nMax.
    static int SpinWidth(int nWidth, int nMin, int nMax);
    // Two curves whose lookup tables differ in length or by more than 0.001 summed over all entries.
    static bool CurvesDiffer(OrlBezierSpline* pFirst, OrlBezierSpline* pOther);
    // "border:none; border-left:3px solid #aarrggbb;" (lower-case hexadecimal, no leading zeros) for a
    // colour stored as an ABGR word.
    static QString ForceColorStyle(unsigned int uiAbgr);
    // The generator of a property: its container, or its container's generator when that is a node.
    static CGenerator* GeneratorOf(const OrlProperty* pProperty);
    // The variance icon's style-sheet URL, from the program's folder.
    static QString VarianceIconUrl();
    // The one variance popup; null until a row first opened it.
    static CVarianceSettingsDialog* VarianceDialog();
    // The behaviour menu of the force name button, filled for the row's force (entries as the menu shows
    // them); false when the row has no generator, force or two behaviours.
    bool FillBehaviorMenu(QMenu& cMenu);
    // The force name button's whole text (the name, and the behaviour when there is a choice), before it
    // is elided to the name column.
    const QString& GetForceText() const { return m_strForceText; }

    // Set while curve rows edit the variance instead of the value; the layout pass and the paint keep it.
    // The row base holds it, since every row kind's enabled rule reads it.
    using CStiProperty::m_bEditingVariance;

    bool m_bControlsMade = false;
    QPushButton* m_pVarianceButton = nullptr;
    CSplineButton* m_pParentButton = nullptr;
    CSplineButton* m_pProfileButton = nullptr;
    QCheckBox* m_pEnableCheck = nullptr;
    QPushButton* m_pForceNameButton = nullptr;
    QComboBox* m_pEnableCombo = nullptr;

public slots:
    void EditingFinished() override;
    void ValueVariance();
    void ParentCurve();
    void ProfileCurve();
    void Enable(bool bState);
    void NameClick();
    void SendSplines();
    void Randomize();
    void SlotSliderMoved(int nValue);
    void SlotThumbWheelMoved(int nDelta);
    void SlotEnabledComboChanged(int nIndex);
    void SlotVarianceSettings();

private:
    void CreateControls();
    void FillValues();
    // The ten controls: the main control, the row's own, then the slider, the wheel, the enable list and
    // the randomize button.
    std::vector<QWidget*> Controls() const;
    CDoubleSpinBox* Spin() const;
    // The value shown and edited in the spin box is the variance.
    bool ShowsVariance(const CSplineProperty* pFirst) const;
    // Opens the curve editor on the row's curves (1 parent curves, 2 profile curve) beside the button.
    void EditCurves(int nMode, QPushButton* pButton);
    // Writes a behaviour identifier into every bound curve property and tells the model of the force.
    void ChooseBehavior(int nId);
    // The row's force on its generator; null when none.
    CForceObject* RowForce(CGenerator** ppGenerator) const;
    // Breaks the time-sliced computation and asks for a redraw of the active view.
    void AfterValueChange();

    // The depth of the last layout, for the row's own relayout after an enable switch.
    int m_nDepth = 1;
    // The force name button's whole text (name and behaviour), before elision.
    QString m_strForceText;
};
