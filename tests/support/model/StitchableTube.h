#pragma once
// A welded tube source that can be stitched and converted: its stitch skins of level 0 are its edit skin,
// as a mesh node's are. Kept in a generator of its own, so that it is its generator's only node.

#include "tests/support/model/WeldedTube.h"

namespace dvtest
{
class CStitchableTubeSource : public CTubeSource
{
public:
    bool CanBeStitched() const override { return m_bStitchable; }
    void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond) override
    {
        pFirst = nLod == 0 && m_bHasStitchSkins ? &m_cSkin : nullptr;
        pSecond = pFirst;
    }
    int GetBranchMaterialIndex() override { return 0; }
    bool InheritMaterialId(int /*nIndex*/, int& nMaterialId) override
    {
        nMaterialId = m_nMaterial;
        return true;
    }

    bool m_bStitchable = true;
    bool m_bHasStitchSkins = true;
    int m_nMaterial = 7;
};
} // namespace dvtest
