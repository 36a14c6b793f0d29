// Forces acting on a node: the force links, start-orientation bends and weights along the node.
// Operations whose full behaviour is still to come keep the framework's behaviour or answer neutrally.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"

bool CNode::AnyActiveForceUsesMesh(int /*nMeshId*/)
{
    return false;
}
