#pragma once
// The levels of a mesh asset that hold vertices, as the kinds that choose a mesh level for a level of
// detail step down to them (card, fin, frond, leaf mesh, the surface meshes). Mesh assets come from
// files: a level may be missing or empty.

#include "assets/SMeshInfo.h"

#include <cstddef>

namespace dvkind
{
// Level nLevel of sMesh is there and holds vertices.
inline bool LevelHasVertices(const SMeshInfo& sMesh, int nLevel)
{
    return nLevel >= 0 && static_cast<std::size_t>(nLevel) < sMesh.m_vLods.size() &&
           !sMesh.m_vLods[static_cast<std::size_t>(nLevel)].m_vVertices.empty();
}

// The nearest level at or below nLevel that holds vertices, down to level 1; 0 when none does (and for
// nLevel below 1).
inline int DownToVertices(const SMeshInfo& sMesh, int nLevel)
{
    for (; nLevel >= 1; --nLevel)
    {
        if (LevelHasVertices(sMesh, nLevel))
        {
            return nLevel;
        }
    }
    return 0;
}

// Level nLevel (0, 1 or 2) of a mesh of three levels, or of none (pMesh null): nLevel itself without a
// mesh or where it holds vertices, else level 1 from level 2 where that one does, else 0.
inline int ThreeLevelsDown(const SMeshInfo* pMesh, int nLevel)
{
    if (pMesh == nullptr || LevelHasVertices(*pMesh, nLevel))
    {
        return nLevel;
    }
    return nLevel == 2 && LevelHasVertices(*pMesh, 1) ? 1 : 0;
}
} // namespace dvkind
