#include "model/tree/CTreeModel.h"
#include "model/generator/CGenerator.h"
