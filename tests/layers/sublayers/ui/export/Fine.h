#pragma once
#include "export/obj/Fine.h"
#include "ui/properties/Fine.h"
#include "ui/uvtools/Fine.h"
#include "ui/widgets/Fine.h"
