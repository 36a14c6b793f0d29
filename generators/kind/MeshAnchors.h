#pragma once
// The triangle that holds a mesh anchor, shared by the kinds that place children on (or read values at) the
// anchors of a mesh asset. Mesh assets come from files: an anchor's triangle position and the indices it
// names are checked against the skin before any vertex is read.

#include "assets/SMeshInfo.h"

#include <cstdint>

class CSkin;

namespace dvkind
{
// The three skin vertices of the triangle whose first corner is at position nTriangle of the skin's
// index list, the last two swapped with bSwap. False, with the corners untouched, when the triangle lies
// outside the index list or an index names no vertex of the skin.
bool TriangleCorners(const CSkin& cSkin, std::int64_t nTriangle, bool bSwap, unsigned int auiCorners[3]);
// TriangleCorners of the triangle of mesh anchor nAnchor of level sLevel; false as well when the anchor
// is not one of the level's.
bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor = nullptr);
} // namespace dvkind
