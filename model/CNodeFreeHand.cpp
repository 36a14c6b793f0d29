// Free-hand data of a node: paint layers and their brushes.
// Operations whose full behaviour is still to come keep the framework's behaviour or answer neutrally.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"

void CNode::ClearFreehand() {}
