#pragma once
// CSplineEditorDialog: the one shared popup in which the user edits curves of curve properties, the
// parent-level or the profile curves of any number of selected objects at once. The main window makes
// it once, as its child, and forwards every request to EditSplines. It hosts the curve editor widget,
// which edits the first property's curve and calls back SaveUndo before each change, SetXY when its
// selection changes and ApplyChanges after each change; the dialog then copies that curve onto the
// same curve of the other properties and marks them all dirty.
//
// The properties are kept once each, in the callers' order, so that "the first curve" never depends
// on where the objects lie in memory. It is a click-away popup: deactivated, it lets go of its curves
// and hides, or, pinned, stays up titled "Curve Editor" with its controls disabled until the next
// EditSplines. Wind curves are repainted every 30 ms while shown.
//
// The X field shows the curve's horizontal axis [0, 1] on [m_fMin, m_fMax]; an empty or reversed range
// is read as [0, 1], and a typed X beyond the range reaches the widget as the curve's end.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"
#include "ui/widgets/CSplineEditorHost.h"

#include <memory>
#include <string>
#include <vector>

class CBezierSplineEditor;
class CTreeModel;
class OrlBezierSpline;
class QTimer;
class Ui_CSplineEditorDialog;

class CSplineEditorDialog : public CClickAwayDialog, public CSplineEditorHost
{
    Q_OBJECT

public:
    // The kinds of EditSplines: parent-level curves, profile curves; any other value keeps the last.
    static constexpr int c_nKindParent = 1;
    static constexpr int c_nKindProfile = 2;
    // The repaint interval of wind curves, in milliseconds.
    static constexpr int c_nWindInterval = 30;

    explicit CSplineEditorDialog(QWidget* pParent = nullptr);
    ~CSplineEditorDialog() override;

    // Shows the dialog for the curves (each property once, in the given order) with its top-left corner
    // at the global point ptPos (kept while pinned); nKind as above; [fMin, fMax] the X field's range;
    // nLevel the parent level to select with kind 1 (-1 for none). A request made while the dialog
    // updates itself is dropped.
    void EditSplines(const std::vector<CEditSpline>& vSplines, int nKind, const QPoint& ptPos = QPoint(),
                     float fMin = 0.0f, float fMax = 1.0f, int nLevel = -1);
    // The number of parent levels to offer for the curves, with the level names and whether each level's
    // curve is other than the flat Max shape (filled only for a single generator's curve).
    static int DeriveParentLevels(const std::vector<CEditSpline>& vSplines, std::vector<std::string>& vNames,
                                  std::vector<bool>& vInteresting);
    // Lets go of the curves (as on deactivation): the set is emptied and the widget shows no curve.
    void ReleaseSplines();
    CBezierSplineEditor* Editor() const { return m_pwEditor; }
    Ui_CSplineEditorDialog* Form() const { return m_pUi.get(); }
    const std::vector<CEditSpline>& Splines() const { return m_setSplines; }
    // The wind repaint timer; null until a wind curve was opened.
    QTimer* WindTimer() const { return m_pWindTimer; }

    // Makes the widget re-read the current curve (after an undo or a redo) and repaint.
    void RereadPoints();
    int GetRereads() const { return m_nRereads; }

    void ApplyChanges(bool bNotMax, bool bPasted) override;
    void SaveUndo() override;
    void SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY) override;

    std::unique_ptr<Ui_CSplineEditorDialog> m_pUi;
    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    bool m_bProfile = false;
    bool m_bUpdating = true;
    std::vector<CEditSpline> m_setSplines;
    bool m_bPinned = false;
    bool m_bWindCurve = false;
    QTimer* m_pWindTimer = nullptr;

public slots:
    void XYEditingFinished();
    void XYStartScroll();
    void XYValueChanged(double dValue);
    void Preset(int iItem);
    void Parent(int iItem);
    void Pin();
    void UpdateWindStrength();
    void ToggledDraw(bool bDraw);

protected:
    bool event(QEvent* pEvent) override;

private:
    // The curve the widget edits on this property: its profile, or its parent level shown.
    OrlBezierSpline* CurrentSpline(const CEditSpline& cSpline) const;
    // Marks the shown parent level interesting ("*") or not (a blank) in the level list.
    void UpdateParentCombo(bool bInteresting);
    // The controls that EditSplines and deactivation enable and disable (the Draw button last).
    std::vector<QWidget*> Controls() const;
    // x of the X field on the curve's axis, with [m_fMin, m_fMax] read as [0, 1] when it is empty.
    float CurveX() const;
    // Moves the widget's selected points to the X and Y fields.
    void MoveSelectedPoints();
    static CTreeModel* ModelOf(const CEditSpline& cSpline);
    void Connect();
    void Redraw();

    CBezierSplineEditor* m_pwEditor = nullptr;
    int m_nRereads = 0;
    // A press on the X or Y field is being dragged: its record was made at the press.
    bool m_bXYSpinning = false;
};
