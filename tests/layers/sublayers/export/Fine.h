#pragma once
#include "export/core/Fine.h"
#include "export/databuffer/Fine.h"
#include "export/fbx/Fine.h"
#include "export/obj/Fine.h"
