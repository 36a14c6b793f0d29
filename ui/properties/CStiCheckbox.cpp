#include "ui/properties/CStiCheckbox.h"

#include "framework/OrlProperty.h"

CStiCheckbox::CStiCheckbox() = default;

QString CStiCheckbox::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    return static_cast<bool>(*pProperty) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
}
