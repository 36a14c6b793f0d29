#pragma once
// How a node enters the collision pass: the card, the fin, the frond and the leaf mesh stay out of it and
// take their drop's flags from their collision style alike, and the card, the fin and the frond hand the
// pass every index of their skin from the first.

#include "generators/kind/KindLevels.h"

#include "model/node/SCollisionBucket.h"

#include "geometry/CSkin.h"

namespace dvkind
{
// Whether a node of collision style nStyle (ECollisionStyle) stays out of the pass: hidden with its
// generator, gone, or of the style "Nothing".
inline bool OutOfCollisions(const CNode& cNode, int nStyle)
{
    return HiddenWithGenerator(cNode) || NodeGone(cNode) || nStyle == COLLISION_NOTHING;
}

// A drop over the whole of cSkin: its vertices and every index from the first, with the lengths of both
// arrays for the pass's bounds check. The other fields keep their defaults.
inline SDrop WholeSkinDrop(CSkin& cSkin)
{
    SDrop sDrop;
    sDrop.m_pVertices = cSkin.GetVertices();
    sDrop.m_pIndices = cSkin.GetIndices();
    sDrop.m_uiFirstIndex = 0;
    sDrop.m_uiNumIndices = cSkin.GetNumIndices();
    sDrop.m_uiNumSkinVertices = cSkin.GetNumVertices();
    sDrop.m_uiNumSkinIndices = cSkin.GetNumIndices();
    return sDrop;
}

// The drop's flags of collision style nStyle (ECollisionStyle): it ignores its siblings, or it only knocks
// others out.
inline void SetDropStyle(SDrop& sDrop, int nStyle)
{
    sDrop.m_bIgnoreSiblings = nStyle == COLLISION_IGNORE_SIBLINGS;
    sDrop.m_bKnockOutOthersOnly = nStyle == COLLISION_KNOCK_OUT_OTHERS_ONLY;
}
} // namespace dvkind
