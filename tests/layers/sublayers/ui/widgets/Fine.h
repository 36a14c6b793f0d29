#pragma once
#include "model/Fine.h"
#include "ui/widgets/Upward.h"
