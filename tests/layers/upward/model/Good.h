#pragma once
#include "framework/Bad.h"
