#pragma once
// The season-light share of a node's season offset: over the enabled "Season light" forces of the
// generator's force groups, the largest of (F̂ · d + 1) / 2 × |F|, with F the force's vector at the
// node's start position and d the node's own direction; 0 without such a force. The direction is asked
// for once, and only when there is a season light. Worker threads: reads the forces only.

#include "framework/OrlVector.h"

#include <functional>

class CGenerator;
class CNode;

namespace dvkind
{
float SeasonLightOffset(const CGenerator* pGenerator, const OrlVec3& vecPosition,
                        const std::function<OrlVec3()>& fnDirection);

// The point on the ancestor nLevels up (fewer at the top) where the node's line of ancestors leaves it,
// moved by fOffset along it: the ancestor's anchor at the start percent of the node just below it (the
// node's own fStartPercent when nLevels is 0). (0, 0, 0) for a node the parent gave no start distance, an
// ancestor of no size or an anchor the ancestor refuses.
OrlVec3 AnatomicalAnchor(CNode& cNode, int nLevels, float fStartPercent, float fOffset);
// The season-light share of a leaf-like node's season offset: its direction runs from the anatomical
// anchor half its generator's levels up to its start position.
float NodeSeasonLightOffset(CNode& cNode, float fStartPercent);
} // namespace dvkind
