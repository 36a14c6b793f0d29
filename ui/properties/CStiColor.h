#pragma once
// CStiColor: the colour row of a Color property: a swatch that opens the application's shared colour
// picker. The picker's first change after it was opened records one undo entry per shown object; the
// further changes of the same opening record none. A colour pasted onto the swatch is applied as it is.
// Letting go of the row (Clear) disconnects it from the picker, so that a picker still open never
// writes into the property the pooled row shows next.

#include "ui/properties/CStiProperty.h"

#include <QColor>

class CColorButton;

class CStiColor : public CStiProperty
{
    Q_OBJECT
public:
    CStiColor();

    void Clear() override;
    void UpdateControls(int iDepth, bool bForce) override;
    CColorButton* GetSwatch() const;

    // Set when the picker is opened: its next change records the undo entries.
    bool m_bRecordUndo = false;

public slots:
    void ButtonPressed();
    void ColorChanged(QColor cColor);

protected:
    // At the top level, where rows carry no controls: the colour as "#rrggbb".
    QString MakeValueText() override;
};
