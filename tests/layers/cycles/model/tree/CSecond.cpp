#include "model/tree/CSecond.h"
#include "model/tree/CThird.h"
