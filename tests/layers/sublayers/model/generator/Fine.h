#pragma once
#include "model/tree/Fine.h"
