#include "framework/CKnobDef.h"
