#include "framework/CKnob.h"

#include "framework/CKnobDef.h"
