#pragma once
// CStiRadio: one entry of an enumerated Integer property, one row per entry. Until it has its radio
// button it shows its choice and whether it is selected as text.

#include "ui/properties/CStiProperty.h"

class CStiRadio : public CStiProperty
{
    Q_OBJECT
public:
    CStiRadio();

    void Clear() override;

    // The enumeration value this row stands for.
    int m_iChoice = 0;

protected:
    QString MakeValueText() override;
};
