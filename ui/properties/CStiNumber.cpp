#include "ui/properties/CStiNumber.h"

CStiNumber::CStiNumber() = default;
