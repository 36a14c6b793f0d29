#include "generators/leaf/CUpward.h"

#include "model/tree/CTreeModel.h"
