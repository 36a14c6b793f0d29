#include "scene/CNewcomer.h"

#include "scene/CListedA.h"
