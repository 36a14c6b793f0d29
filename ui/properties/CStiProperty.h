#pragma once
// CStiProperty: the toolbox row bound to one property of each shown object (the first object's first),
// so that one edit changes the same-named property of every object. Bound to nothing it serves as a
// plain group of rows, or as the element row standing for one row of a multi-property. The row kinds
// derive from it; it holds what they share: the binding, the enabled rule, the drawing of names and of
// nested rows' framed boxes, the frame of UpdateControls, the slider mapping and the copy buffer.

#include "ui/properties/CScrollableToolboxItem.h"

#include <functional>
#include <vector>

class CDoubleSpinBox;
class CTreeModel;
class QEvent;
class QIcon;
class QPushButton;
class QSlider;

class CStiProperty : public CScrollableToolboxItem
{
    Q_OBJECT
public:
    CStiProperty();

    void SetProperties(const std::vector<OrlProperty*>& vProperties);
    const std::vector<OrlProperty*>& GetProperties() const { return m_vProperties; }

    OrlProperty* GetPropertyName() override;
    void Clear() override;
    void DrawItem(QPainter* pPainter, int iDepth) override;
    void DrawName(QPainter* pPainter) override;
    void UpdateControls(int iDepth, bool bForce) override;
    void FillBuffer(std::vector<CDravolithBaseObject::SBufferEntry>& vBuffer) override;
    // Editable when the first bound property is; with bDeep a group is when any property row below is.
    virtual bool IsEnabled(bool bDeep) const;

    static bool CanPropertyBeASlider(OrlProperty* pProperty);
    static void SetSliderFromProperty(OrlProperty* pProperty, QSlider* pSlider);
    static void SetPropertyFromSlider(OrlProperty* pProperty, QSlider* pSlider);
    // The style sheet of a control that shows the first of differing values.
    static QString MixedStyleSheet(bool bMixed);
    // The model of the property's container: a generator's, or the generator's of a node; null for
    // other containers and for none.
    static CTreeModel* ModelOf(const OrlProperty* pProperty);

    // The spin, slider, wheel and randomize protocol that the number and curve rows share.
    // A fresh seed in [0, nRange) from the program's random source: one stream for the run, seeded once
    // from the clock, so that runs differ and draws do not depend on the C library's shared state.
    static int RandomSeed(int nRange);
    // nValue + nSteps, saturated at the Integer range of the spin boxes (symmetric, so that negating a
    // shown value never overflows).
    static int AddSaturated(int nValue, long long nSteps);
    // The Integer range of the spin boxes, as a double.
    static constexpr double c_dIntegerLimit = 2147483647.0;
    // Sets up a pooled spin box for whole or real values: its focus, decimals, step and range.
    static void SetSpinBoxKind(CDoubleSpinBox* pSpin, bool bInteger);
    // A picture from the property bar's folder of the program's data.
    static QIcon PropertyBarIcon(const char* pFile);
    // True (and the event ignored) for a wheel event aimed at pSlider: the page scrolls instead.
    static bool FilterSliderWheel(QObject* pObject, QEvent* pEvent, const QSlider* pSlider);

    std::vector<OrlProperty*> m_vProperties;
    bool m_bMultiPropertyRow = false;
    bool m_bUpdating = false;
    // Set from StartSpin to EndSpin: a drag on the spin box, slider or wheel of a number or curve row.
    bool m_bSpinning = false;
    // Width of the curve-button column at the right end of every row.
    static int m_iSplineWidth;
    // Set while curve rows edit the variance instead of the value (CStiSpline's mode, which disables
    // the other rows); the toolbox's layout pass and paint keep it.
    static bool m_bEditingVariance;

public slots:
    void PressedMultipropDelete();
    // The spin protocol of the number and curve rows: a press records one undo entry per property, the
    // drag applies every value through EditingFinished without more, the release ends it.
    void StartSpin();
    void EndSpin();
    void ValueChanged(double dValue);
    // Applies the main control's value to the bound properties; nothing for rows without one.
    virtual void EditingFinished() {}

protected:
    // The text shown after the label for the bound property; rows with controls of their own show none.
    virtual QString MakeValueText();
    // Steps 1 and 2 of every row kind's refresh: false (controls hidden, the refresh remembered) while
    // the row is outside the visible band; otherwise bForce becomes whether values must be loaded.
    bool BeginUpdate(bool& bForce, const std::vector<QWidget*>& vControls)
    {
        return BeginUpdate(bForce, vControls, vControls);
    }
    // The same for a row whose controls outside the band are vHidden and inside it vShown (the others
    // shown or hidden by the row's own rules).
    bool BeginUpdate(bool& bForce, const std::vector<QWidget*>& vHidden, const std::vector<QWidget*>& vShown);
    // Step 3 of the row kinds with controls of their own: a row at depth 0, with children or bound to
    // nothing gets only its own refresh, and its update ends (true).
    bool RefreshOwnControlsOnly(int iDepth, bool bForce);
    // Whether a bound property other than pFirst holds another value, as fnDiffers(property) says; every
    // bound property is asked.
    template <class FDiffers>
    bool OthersDiffer(const OrlProperty* pFirst, FDiffers fnDiffers) const
    {
        bool bMixed = false;
        for (OrlProperty* pProperty : m_vProperties)
            if (pProperty != nullptr && pProperty != pFirst && fnDiffers(*pProperty))
                bMixed = true;
        return bMixed;
    }
    // Calls fnEdit with every bound property that is there and is a T, in the binding's order.
    template <class T = OrlProperty, class FEdit>
    void ForEachBound(FEdit fnEdit) const
    {
        for (OrlProperty* pProperty : m_vProperties)
            if (auto* pBound = dynamic_cast<T*>(pProperty))
                fnEdit(*pBound);
    }
    // One undo entry with the label for the property's container, when it has one and there is an
    // application to keep it.
    static void RecordUndo(const OrlProperty& cProperty, const char* pLabel);
    // The pooled randomize button with its picture for a number or curve row of pFirst, when its object
    // draws that property at random; null otherwise.
    QPushButton* RandomizeButtonFor(OrlProperty* pFirst);
    // The row's push button as its main control (m_pGroupButton), placed in the control rectangle below the
    // row's other controls; the first time a pooled one, shown with the row's name, whose clicks call
    // fnPressed.
    QPushButton* NamedButton(const std::function<void()>& fnPressed);
    // The standard control rectangle of a row.
    QRect ControlRect() const;
    // One undo entry with the label for the container of every bound property, in order.
    void SaveUndo(const char* pLabel);
    // Whether a control may edit: the first bound property is GUI-editable and variance mode is off.
    bool IsEditable() const;
    // The framed box of a nested row with children. nValueStep lowers the fill's HSV value per depth
    // level; bMultiGroup draws the multi-group's variant (its bottom raised only with children, the label
    // in the current pen, the frame's right and bottom edges in by 2).
    void DrawBox(QPainter* pPainter, int iDepth, int nValueStep, bool bMultiGroup);
    // The row's own refresh (the element row's delete button, a group's header buttons) and, for the
    // rows without controls of their own, the value text.
    void UpdateOwnControls(int iDepth, bool bForce);
    // Shows a value in the main control's spin box without it coming back as an edit.
    void ShowValue(double dValue);

private:
    bool m_bValueLoaded = false;
};
