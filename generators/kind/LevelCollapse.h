#pragma once
// A level of detail that leaves takes the level above it towards the centre: that level's skin keeps its
// positions and moves its LOD positions three quarters of the way from their anchors to vecCentre (the
// card, the leaf mesh). Inline: it runs over every vertex of a skin in the level pass.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

namespace dvkind
{
inline void CollapseTowardCentre(CSkin& cSkin, const OrlVec3& vecCentre)
{
    if (cSkin.GetNumVertices() == 0)
    {
        return;
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const OrlVec3& vecAnchor = pVertices[i].m_vecAnchor;
        pVertices[i].m_vecLodPosition = vecAnchor + (vecCentre - vecAnchor) * 0.75f;
    }
}
} // namespace dvkind
