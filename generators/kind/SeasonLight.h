#pragma once
// The season-light share of a node's season offset: over the enabled "Season light" forces of the
// generator's force groups, the largest of (F̂ · d + 1) / 2 × |F|, with F the force's vector at the
// node's start position and d the node's own direction; 0 without such a force. The direction is asked
// for once, and only when there is a season light. Worker threads: reads the forces only.

#include "framework/OrlVector.h"

#include <functional>

class CGenerator;

namespace dvkind
{
float SeasonLightOffset(const CGenerator* pGenerator, const OrlVec3& vecPosition,
                        const std::function<OrlVec3()>& fnDirection);
} // namespace dvkind
