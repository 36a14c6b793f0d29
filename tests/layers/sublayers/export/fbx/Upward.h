#pragma once
#include "export/Fine.h"
