#pragma once
#include "generators/Fine.h"
#include "generators/kind/Fine.h"
#include "model/Fine.h"
