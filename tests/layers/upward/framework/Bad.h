#pragma once
// Fixture for the layering check: a lower folder that includes a higher one.
#include "model/Good.h"
