#pragma once
// CStiCheckbox: a check-box row of a Boolean property. Until it has its check box it shows its
// state as text.

#include "ui/properties/CStiProperty.h"

class CStiCheckbox : public CStiProperty
{
    Q_OBJECT
public:
    CStiCheckbox();

protected:
    QString MakeValueText() override;
};
