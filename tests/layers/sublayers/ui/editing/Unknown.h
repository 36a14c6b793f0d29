#pragma once
#include "ui/nowhere/Fine.h"
