#include "model/node/CNodeHost.h"
