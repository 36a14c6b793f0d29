#pragma once
#include "render/draw/Fine.h"
