#include "ui/properties/CStiString.h"

CStiString::CStiString() = default;

void CStiString::Clear()
{
    m_bLabelOnly = false;
    CStiProperty::Clear();
}
