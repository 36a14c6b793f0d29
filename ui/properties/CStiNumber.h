#pragma once
// CStiNumber: an integer or real row. Until it has its spin box, thumb wheel and slider it shows
// its value as text.

#include "ui/properties/CStiProperty.h"

class CStiNumber : public CStiProperty
{
    Q_OBJECT
public:
    CStiNumber();
};
