#pragma once
// The triangle that holds a mesh anchor, shared by the kinds that place children on (or read values at) the
// anchors of a mesh asset. Mesh assets come from files: an anchor's triangle position and the indices it
// names are checked against the skin before any vertex is read.

#include "assets/SMeshInfo.h"

class CSkin;

namespace dvkind
{
// The three skin vertices of the triangle of anchor nAnchor of mesh level sLevel: the indices at
// positions t, t + 1 and t + 2 of the skin's index list (t the anchor's triangle), the last two swapped
// with bSwap. False, with the corners untouched, when the anchor is not one of the level's, its triangle
// lies past the skin's indices or an index names no vertex of the skin.
bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor = nullptr);
} // namespace dvkind
