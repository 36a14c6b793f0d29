#pragma once
// The unique-name rule lives in framework/, where the scene objects below the model use it too.
#include "framework/UniqueName.h"
