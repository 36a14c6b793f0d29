#pragma once
#include "ui/widgets/Fine.h"
