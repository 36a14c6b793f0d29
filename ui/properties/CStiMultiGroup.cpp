#include "ui/properties/CStiMultiGroup.h"

CStiMultiGroup::CStiMultiGroup() = default;
