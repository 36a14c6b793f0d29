#include "scene/CListedB.h"

#include "scene/CListedA.h"
#include "scene/CNewcomer.h"
