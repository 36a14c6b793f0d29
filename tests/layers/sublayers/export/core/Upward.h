#pragma once
#include "export/obj/Fine.h"
