#pragma once
#include "model/generator/Fine.h"
#include "model/tree/Fine.h"
