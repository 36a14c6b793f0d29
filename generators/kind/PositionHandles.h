#pragma once
// Where the parent holds a node at its unclamped percent: the point that the leaf kinds' position arrow
// and rotation ring stand on (GUI thread, as the handles).

#include "framework/OrlVector.h"

class CNode;

namespace dvkind
{
// Where cNode's parent holds it at fPercent, unclamped (angle 0, anchor -1): vecPoint and fRadiusLimit
// there, and the parent's size as the answer. Without a parent both stay as given and the answer is 0.
float HoldAtUnclampedPercent(CNode& cNode, float fPercent, OrlVec3& vecPoint, float& fRadiusLimit);
} // namespace dvkind
