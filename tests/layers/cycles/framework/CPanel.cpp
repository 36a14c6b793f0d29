#include "framework/CPanel.h"

#include "framework/CPanelDef.h"
