#pragma once
// CStiString: a string, file-name or folder row. Until it has its line edit it shows its text as
// value text; a label-only row always shows it read-only.

#include "ui/properties/CStiProperty.h"

class CStiString : public CStiProperty
{
    Q_OBJECT
public:
    CStiString();

    void Clear() override;

    // The row shows its text read-only; set after taking the row, reset by Clear.
    bool m_bLabelOnly = false;
};
