#include "model/tree/CThird.h"
#include <model/node/CFirst.h>
