#include "geometry/CRing.h"

#include "geometry/CLoop.h"
