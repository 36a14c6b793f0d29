#pragma once
// The pull of a node's forces on one point of a growing spine, as the spine-based kinds sum it.
class CNode;
class OrlMatrix3;
struct OrlVec3;

namespace dvkind
{
// vecSum plus the pull of every force link of cNode that is enabled for computing, in link order: the pull
// at t (the link's strength there) on the point vecPoint with growth frame matGrowth, for a spine that starts
// at the node's start position with frame matStart; vecReference and vecPrevious are the forces' reference
// and previous directions. Each force uses the behaviour the generator gives its link, or the first one
// without a generator or when bBehaviors is false.
OrlVec3 AddForcePulls(const CNode& cNode, OrlVec3 vecSum, float t, const OrlMatrix3& matStart,
                      const OrlVec3& vecPoint, const OrlMatrix3& matGrowth, const OrlVec3& vecReference,
                      const OrlVec3& vecPrevious, bool bBehaviors = true);
} // namespace dvkind
