#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
