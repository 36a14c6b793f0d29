#include "generators/kind/MaterialUvAreas.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dvkind
{
namespace
{
// The kinds' "no area", which they hand the assets' query; the query lists every area of the material
// whatever it is given.
constexpr int c_nNoUvArea = -10;
} // namespace

bool MaterialUvAreaCorners(CNodeModelHost* pModel, int nMaterial, int nArea, OrlVec2 avecCorners[4])
{
    if (pModel == nullptr || pModel->GetAssets() == nullptr || nArea < 0)
    {
        return false;
    }
    std::vector<SUVArea> vAreas;
    pModel->GetAssets()->GetAllMaterialAssignedUVAreas(nMaterial, c_nNoUvArea, vAreas);
    if (static_cast<std::size_t>(nArea) >= vAreas.size())
    {
        return false;
    }
    const SUVArea& sArea = vAreas[static_cast<std::size_t>(nArea)];
    std::copy(sArea.m_avecCorners, sArea.m_avecCorners + 4, avecCorners);
    return true;
}
} // namespace dvkind
