#pragma once
#include "ui/shell/Fine.h"
