#pragma once
// CStiSpline: a curve row. Until it has its curve button and controls it shows its value as text.

#include "ui/properties/CStiProperty.h"

class CStiSpline : public CStiProperty
{
    Q_OBJECT
public:
    CStiSpline();

    // Set while a row edits the variance instead of the value; the layout pass and the paint keep it.
    static bool m_bEditingVariance;
};
