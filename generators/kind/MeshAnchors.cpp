#include "generators/kind/MeshAnchors.h"

#include "geometry/CSkin.h"

#include <cstdint>

namespace dvkind
{
bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor)
{
    if (nAnchor < 0 || static_cast<std::size_t>(nAnchor) >= sLevel.m_vAnchors.size())
    {
        return false;
    }
    const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[static_cast<std::size_t>(nAnchor)];
    const std::int64_t t = sAnchor.m_nTriangle;
    const unsigned int* pIndices = cSkin.GetIndices();
    if (t < 0 || pIndices == nullptr || t + 2 >= static_cast<std::int64_t>(cSkin.GetNumIndices()))
    {
        return false;
    }
    unsigned int auiFound[3] = {pIndices[t], pIndices[t + 1], pIndices[t + 2]};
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
    if (ppAnchor != nullptr)
    {
        *ppAnchor = &sAnchor;
    }
    return true;
}
} // namespace dvkind
