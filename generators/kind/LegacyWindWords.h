#pragma once
// The legacy wind words that the spine and the sub-division node hand their samples: the node's weight
// and its packed direction, after its parent's two words below the trunk's children.
//
// Threading: a pure function of what it is handed.

#include "geometry/SBranchWindData.h"

#include "framework/OrlVector.h"

#include <array>

namespace dvkind
{
// The four words of a node at wind level nLevel: at level 1 the weight fWeight and the packed direction
// of vecDirection (normalised first), then two zeros; at any other level the parent's first two words,
// then the weight and the packed direction.
std::array<float, 4> LegacyWindWords(OrlVec3 vecDirection, float fWeight, int nLevel,
                                     const SBranchWindData& sParent);
} // namespace dvkind
