#pragma once
// The class's own header includes its record, so the record is no private one.
#include "framework/CLatchDef.h"

class CLatch
{
};
