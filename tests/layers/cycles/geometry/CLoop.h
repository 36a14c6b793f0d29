#pragma once
#include "geometry/CRing.h"
