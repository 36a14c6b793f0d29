#pragma once
#include "framework/CLatch.h"
