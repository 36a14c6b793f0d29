#pragma once
// CStiButton: a push-button row of a Boolean (command) property. Until it has its button it shows its
// value as text.

#include "ui/properties/CStiProperty.h"

class CStiButton : public CStiProperty
{
    Q_OBJECT
public:
    CStiButton();
};
