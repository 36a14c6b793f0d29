#pragma once
#include "model/document/Fine.h"
#include "model/generator/Fine.h"
#include "model/node/Fine.h"
