#pragma once
#include "export/fbx/Fine.h"
