#include "generators/stitch/CStitchNode.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cstdint>

// A stitch's geometry for the compiled geometry, by style: the cut parent piece (Wrap, Cut), the band,
// parent and child pieces of a Band stitch with its band material (or its background and blend skins
// while the band's texture is baked or without a band material), and the Bake style's snapped piece with
// its blend-over skin.

void CStitchNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (IsUnsupported())
    {
        return;
    }
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    if (cGeometry.m_sOptions.GroupingOnlySelected && !bSelected)
    {
        return;
    }
    if (!IsVisible(false))
    {
        return;
    }
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    if (pLod == nullptr)
    {
        return;
    }
    const std::uint32_t uiBone =
        static_cast<std::uint32_t>(GetBoneIDForPercent(1.0f, cGeometry.m_sOptions.GatherLod));
    STreeGeometryChunk sBase;
    dvkind::SetChunkOwners(sBase, *this);
    sBase.m_eGeometryType = GEOMETRY_BRANCHES;
    sBase.m_pLodRecord = pLod;
    sBase.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_WEIGHT);
    // One chunk: the skin with its material, and the second skin with its material when given.
    const auto Add =
        [&](int nSubIndex, CSkin& cSkin, int nMaterial, CSkin* pSecond, int nSecondMaterial, int nMask)
    {
        STreeGeometryChunk sChunk = sBase;
        sChunk.m_nSubIndex = nSubIndex;
        sChunk.m_pSkin = &cSkin;
        sChunk.m_nMaterial = nMaterial;
        cSkin.SetBoneID(uiBone);
        if (pSecond != nullptr)
        {
            sChunk.m_pBlendSkin = pSecond;
            sChunk.m_nBlendMaterial = nSecondMaterial;
            pSecond->SetBoneID(uiBone);
        }
        if (nMask >= 0)
        {
            sChunk.m_nBlendMaskSlot0 = nMask;
            sChunk.m_bBlendMasks = true;
        }
        cGeometry.AddChunk(sChunk);
    };
    switch (m_eStyle)
    {
        case STYLE_WRAP:
        case STYLE_CUT:
            if (pLod->m_cMainSkin.GetNumIndices() > 0)
            {
                const bool bBand = pLod->m_cBandSkin.GetNumIndices() > 0;
                Add(0, pLod->m_cMainSkin, m_nInheritedMaterialId, bBand ? &pLod->m_cBandSkin : nullptr,
                    m_nInheritedMaterialId, -1);
            }
            break;
        case STYLE_BAND:
            // Without a band material the joint is the background and blend skins; an extension band has
            // none, so it gives its band and pieces as with a material (the band in material 0, as it is
            // drawn), or the region it took from the parent would be missing from the export.
            if (!m_bBakingTextures && (m_nBandMaterialId >= 1 || m_cBackgroundSkin.GetNumIndices() == 0))
            {
                if (pLod->m_cBandSkin.GetNumIndices() > 0)
                {
                    Add(0, pLod->m_cBandSkin, std::max(m_nBandMaterialId, 0), nullptr, -1, -1);
                }
                if (pLod->m_cMainSkin.GetNumIndices() > 0)
                {
                    Add(1, pLod->m_cMainSkin, m_nInheritedMaterialId, nullptr, -1, -1);
                }
                if (pLod->m_cChildBandSkin.GetNumIndices() > 0)
                {
                    Add(2, pLod->m_cChildBandSkin, m_nChildMaterialId, nullptr, -1, -1);
                }
            }
            else if (pLod->m_cBandSkin.GetNumIndices() > 0)
            {
                const bool bBlend = m_cBlendSkin.GetNumIndices() > 0;
                Add(0, m_cBackgroundSkin, m_nChildMaterialId, bBlend ? &m_cBlendSkin : nullptr,
                    m_nParentMaterialId, m_bBakingTextures ? RecordInt(REC_BAND_TEXTURE_BLEND_MASK) : -1);
            }
            break;
        case STYLE_BAKE:
            if (m_bUseBlendSkin)
            {
                if (m_cBlendOverSkin.GetNumIndices() > 0)
                {
                    Add(0, m_sLod0.m_cMainSkin, m_nInheritedMaterialId, &m_cBlendOverSkin, m_nChildMaterialId,
                        RecordInt(REC_SNAP_BLEND_MASK));
                }
            }
            else if (pLod->m_cMainSkin.GetNumIndices() > 0)
            {
                Add(0, pLod->m_cMainSkin, m_nInheritedMaterialId, nullptr, -1, -1);
            }
            break;
        default:
            break;
    }
}
