#include "framework/CPanelDef.h"
