#pragma once
// CVertexColorPacking: the export dialog's popup in which the user chooses, for each of the four channels
// of the exported vertex colour, the per-vertex value that fills it. The four lists' current indexes are
// the choices (0 "0.0", 1 "1.0", 2 "Red", 3 "Green", 4 "Blue", 5 "Blend", 6 "AO", 7 to 9 the colours
// times AO); the export dialog moves them to and from its options. Frame, title, dragging and hiding
// are the click-away popup's.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include <QComboBox>
#include <QPoint>

class CVertexColorPacking : public CClickAwayDialog
{
    Q_OBJECT
public:
    explicit CVertexColorPacking(QWidget* parent);

    // Shows the popup with its top-left corner at a screen position, moved wholly inside the screen's
    // available area (20 pixels from each edge), active and with the keyboard focus.
    void Edit(QPoint cPosition);

    QComboBox* m_pRed = nullptr;
    QComboBox* m_pGreen = nullptr;
    QComboBox* m_pBlue = nullptr;
    QComboBox* m_pAlpha = nullptr;
};
