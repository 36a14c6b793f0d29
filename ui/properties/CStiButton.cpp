#include "ui/properties/CStiButton.h"

CStiButton::CStiButton() = default;
