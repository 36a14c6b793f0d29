#pragma once
// The triangle that holds a mesh anchor, shared by the kinds that place children on (or read values at) the
// anchors of a mesh asset. Mesh assets come from files: an anchor's triangle position and the indices it
// names are checked against the skin before any vertex is read.

#include "assets/SMeshInfo.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class CGenerator;
class CNode;
class CSkin;
struct SLocation;

namespace dvkind
{
// The three skin vertices of the triangle whose first corner is at position nTriangle of the skin's
// index list, the last two swapped with bSwap. False, with the corners untouched, when the triangle lies
// outside the index list or an index names no vertex of the skin.
bool TriangleCorners(const CSkin& cSkin, std::int64_t nTriangle, bool bSwap, unsigned int auiCorners[3]);
// A triangle's placement weight, fWeight (the kinds weigh a triangle by its area's share of the largest,
// and a zone also by how it faces its forces) to the nearest 1/256. The triangles are ordered by weight
// before a random target picks one by the running sums of their areas (each one's chance stays its
// area's share): weights a rounding apart (equal faces of a mesh, the same tree in other units) weigh the
// same and keep their order in the skin, where bare weights ordered them by their last bits.
float PlacementWeight(float fWeight);
// TriangleCorners of the triangle of mesh anchor nAnchor of level sLevel; false as well when the anchor
// is not one of the level's.
bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor = nullptr);
// The frame of a child on a mesh anchor whose triangle has the corners K0, K1, K2, in the order that gives
// the face's normal n: with D the unit direction from the point of the anchor's first weights (vecPoint)
// to the point of its second, the rows D × n, D and (D × n) × D, orthonormalised, then turned -90
// degrees about y and 90 × fAnglePercent degrees about z. With bReversed n is the reversed normal of the
// same triangle, (K0 - K1) × (K2 - K1), for a face whose corners were already exchanged.
OrlMatrix3 AnchorFrame(const OrlVec3& K0, const OrlVec3& K1, const OrlVec3& K2,
                       const SMeshInfo::SAnchor& sAnchor, float fAnglePercent, OrlVec3& vecPoint,
                       bool bReversed = false);
// Appends, for the child generator pGenerator placing on pNode, one location per anchor whose group is
// nGroup (0 takes every group) and whose percent lies in [fFirst, fLast], in list order: its window
// position (the raw percent for an empty window), its size and sink from the generator's curves and
// its pruning, drawn from three streams of the generator's seed and uiSeed. Pruned ones are appended too.
void AppendAnchorLocations(std::vector<SLocation>& vLocations,
                           const std::vector<SMeshInfo::SAnchor>& vAnchors, CNode* pNode,
                           CGenerator* pGenerator, unsigned int uiSeed, float fFirst, float fLast,
                           int nGroup);
// The same for the anchors of sLevel: its oriented anchors, by their type and percent and on side 2, when
// it has any, else its anchors.
void AppendLevelAnchorLocations(std::vector<SLocation>& vLocations, const SMeshInfo::SLod& sLevel,
                                CNode* pNode, CGenerator* pGenerator, unsigned int uiSeed, float fFirst,
                                float fLast, int nGroup);
} // namespace dvkind
