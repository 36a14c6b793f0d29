#include "model/node/CFirst.h"
#include "model/tree/CSecond.h"
