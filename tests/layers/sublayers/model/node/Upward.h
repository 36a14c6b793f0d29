#pragma once
#include "model/base/Fine.h"
#include "model/tree/Fine.h"
