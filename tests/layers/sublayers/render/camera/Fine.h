#pragma once
#include "model/Fine.h"
#include "render/display/Fine.h"
#include "render/draw/Fine.h"
