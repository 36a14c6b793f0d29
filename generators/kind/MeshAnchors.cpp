#include "generators/kind/MeshAnchors.h"

#include "geometry/CSkin.h"

namespace dvkind
{
bool TriangleCorners(const CSkin& cSkin, std::int64_t nTriangle, bool bSwap, unsigned int auiCorners[3])
{
    const unsigned int* pIndices = cSkin.GetIndices();
    if (nTriangle < 0 || pIndices == nullptr ||
        nTriangle + 2 >= static_cast<std::int64_t>(cSkin.GetNumIndices()))
    {
        return false;
    }
    const unsigned int auiFound[3] = {pIndices[nTriangle], pIndices[nTriangle + 1], pIndices[nTriangle + 2]};
    for (unsigned int uiIndex : auiFound)
    {
        if (uiIndex >= cSkin.GetNumVertices())
        {
            return false;
        }
    }
    auiCorners[0] = auiFound[0];
    auiCorners[1] = bSwap ? auiFound[2] : auiFound[1];
    auiCorners[2] = bSwap ? auiFound[1] : auiFound[2];
    return true;
}

bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor)
{
    if (nAnchor < 0 || static_cast<std::size_t>(nAnchor) >= sLevel.m_vAnchors.size())
    {
        return false;
    }
    const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[static_cast<std::size_t>(nAnchor)];
    if (!TriangleCorners(cSkin, sAnchor.m_nTriangle, bSwap, auiCorners))
    {
        return false;
    }
    if (ppAnchor != nullptr)
    {
        *ppAnchor = &sAnchor;
    }
    return true;
}
} // namespace dvkind
