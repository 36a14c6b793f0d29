#pragma once
#include "model/base/Fine.h"
