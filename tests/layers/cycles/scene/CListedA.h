#pragma once
#include "scene/CListedB.h"
