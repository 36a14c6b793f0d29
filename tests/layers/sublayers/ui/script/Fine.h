#pragma once
#include "render/camera/Fine.h"
#include "ui/dialogs/Fine.h"
#include "ui/editing/Fine.h"
