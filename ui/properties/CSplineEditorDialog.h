#pragma once
// CSplineEditorDialog: the dialog in which the user edits the curves of one or more curve properties at
// once, through the curve editor widget it holds. The widget edits the first property's curve; the
// dialog copies every committed curve onto the same curve of the other properties, marks them dirty,
// records the undo entries the widget asks for and shows the widget's X/Y read-out.
//
// This form holds only the widget; the preset, parent-level, draw, X/Y and pin controls are still to
// come. The X/Y read-out is kept in m_sReadOut until the fields exist.
//
// Threading: GUI thread only.

#include "ui/widgets/CSplineEditorHost.h"

#include <QDialog>

#include <vector>

class CBezierSplineEditor;
class OrlBezierSpline;

class CSplineEditorDialog : public QDialog, public CSplineEditorHost
{
    Q_OBJECT

public:
    // The last X/Y read-out, x mapped onto [m_fMin, m_fMax].
    struct SReadOut
    {
        bool m_bXEnabled = false;
        float m_fX = 0.0f;
        bool m_bYEnabled = false;
        float m_fY = 0.0f;
    };

    explicit CSplineEditorDialog(QWidget* pParent = nullptr);
    ~CSplineEditorDialog() override;

    // Opens the curves: the profile curves with bProfile, else the parent-level curves at nLevel. The
    // first property's curve is shown and edited; the properties are kept in the callers' order, each
    // once.
    void EditSplines(const std::vector<CEditSpline>& vSplines, bool bProfile, int nLevel = 0);
    // Lets go of the curves: the widget stays, suspended.
    void ReleaseSplines();
    CBezierSplineEditor* Editor() const { return m_pwEditor; }
    const std::vector<CEditSpline>& Splines() const { return m_setSplines; }

    // Reads the edited curves again from their properties (after an undo, say).
    void RereadPoints();
    int GetRereads() const { return m_nRereads; }

    void ApplyChanges(bool bNotMax, bool bPasted) override;
    void SaveUndo() override;
    void SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY) override;

    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    bool m_bProfile = false;
    bool m_bUpdating = true;
    SReadOut m_sReadOut;

private:
    // The curve of the property that the widget edits (profile, or its parent level).
    OrlBezierSpline* CurrentSpline(CEditSpline cSpline) const;

    std::vector<CEditSpline> m_setSplines;
    CBezierSplineEditor* m_pwEditor = nullptr;
    int m_nRereads = 0;
};
