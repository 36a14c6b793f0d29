/*
 * Packs a node's wind into four words, keeping the parent's pair first except at level 1, where
 * the node's own pair leads.
 */
#include "generators/kind/LegacyWindWords.h"

namespace dvkind
{
std::array<float, 4> LegacyWindWords(OrlVec3 vecDirection, float fWeight, int nLevel,
                                     const SBranchWindData& sParent)
{
    vecDirection.Normalize();
    const float fPacked = PackNormalizedFloat(vecDirection);
    if (nLevel == 1)
    {
        return {{fWeight, fPacked, 0.0f, 0.0f}};
    }
    return {{sParent.m_afData[0], sParent.m_afData[1], fWeight, fPacked}};
}
} // namespace dvkind
