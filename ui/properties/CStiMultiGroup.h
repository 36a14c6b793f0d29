#pragma once
// CStiMultiGroup: the row of a multi-property, whose children are the element rows of its rows.
// Until it has its plus and minus buttons it shows its value as text.

#include "ui/properties/CStiProperty.h"

class CStiMultiGroup : public CStiProperty
{
    Q_OBJECT
public:
    CStiMultiGroup();
};
