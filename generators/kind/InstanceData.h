#pragma once
// A node's exported instance (GetInstanceInfo): the card, the fin, the frond and the leaf mesh fill its
// record from their place and start frame alike, and the fin, the frond and the leaf mesh file it under
// the same name.

#include "model/node/CNode.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>

namespace dvkind
{
// The instance at vecPosition with uniform scale fScale, oriented as matFrame (its values in their stored
// order).
CNode::SWorldBuildingData InstanceAt(const OrlVec3& vecPosition, float fScale, const OrlMatrix3& matFrame);

// The name the node's instances are filed under: the name of material nMaterial where it is not 0 and
// the node has a model, else the generator's name (empty without a generator).
std::string InstanceName(const CNode& cNode, int nMaterial);
} // namespace dvkind
