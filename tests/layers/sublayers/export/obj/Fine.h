#pragma once
#include "export/core/Fine.h"
#include "render/display/Fine.h"
