#pragma once
#include "geometry/CFine.h"
