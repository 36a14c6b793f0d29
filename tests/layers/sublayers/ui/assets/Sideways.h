#pragma once
#include "ui/script/Fine.h"
