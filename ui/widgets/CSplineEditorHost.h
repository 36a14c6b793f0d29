#pragma once
// What the curve editor widget needs of the dialog that hosts it: the curve record that the dialog hands
// over, and the three calls through which an edit reaches the properties (an undo record before a step,
// the commit after it, the X/Y read-out). The curve editor dialog of the property interface implements
// the host; the widget sits below it and knows only this interface.

class CSplineProperty;

// One curve property being edited (not owned).
struct CEditSpline
{
    CSplineProperty* m_pProperty = nullptr;
};

class CSplineEditorHost
{
public:
    virtual ~CSplineEditorHost() = default;

    // The widget assigned a new curve to the edited curve: copy it to the other edited properties, mark
    // them dirty and redraw. bNotMax: the curve is not the flat Max shape; bPasted: it came from the copy
    // buffer.
    virtual void ApplyChanges(bool bNotMax, bool bPasted) = 0;
    // Records one "curve edit" undo entry for every edited property, before the widget changes a curve.
    virtual void SaveUndo() = 0;
    // Shows the X/Y read-out: x in curve units (the host maps it onto its own range), y as is.
    virtual void SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY) = 0;
};
