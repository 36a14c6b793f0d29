#pragma once
#include "export/core/Fine.h"
#include "framework/Fine.h"
#include "ui/export/Fine.h"
#include "ui/treewindow/Fine.h"
#include "ui/widgets/Upward.h"
