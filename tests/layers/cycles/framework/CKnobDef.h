#pragma once
// Named like a private record, but another class reads it too.
#include "framework/CKnob.h"
