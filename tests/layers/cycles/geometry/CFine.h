#pragma once
#include "geometry/CLoop.h"
