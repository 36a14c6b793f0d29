#pragma once
#include "ui/assets/Fine.h"
#include "ui/editing/Fine.h"
#include "ui/generationeditor/Fine.h"
#include "ui/script/Fine.h"
#include "ui/view/Fine.h"
