// Fine: a comment that names #include "model/tree/CTreeModel.h" is no include.
#include "model/node/CNodeHost.h"
#include "model/tree/CTreeModelFine.h"
