// The frond's lower levels of detail: each is built on the parent's spine of its level from rows of its
// own (over level 0's own rows when that spine is level 0's), so that level 0's rows, widths, mesh and
// extents stay what the frame pass made; a level that cannot be built is dead and empty. A collapsing level shrinks the level above onto its
// anchors in its LOD positions.
#include "generators/card/CFrondNode.h"

#include "generators/kind/KindVectors.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using dvkind::IsEmptyOrKilled;

// Every front-skin vertex moves, as the next level takes over, to its anchor (bToAnchor) or nowhere.
void SetLodPositions(CSkin& cSkin, bool bToAnchor)
{
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecLodPosition = bToAnchor ? pVertices[i].m_vecAnchor : pVertices[i].m_vecPosition;
    }
}

static_assert(std::is_trivially_copyable<CSpineVertex>::value, "spine samples compare by their bytes");

// The spine holds the samples of the copy, bit for bit (padding that differs only makes them differ).
bool SameSpine(const std::vector<CSpineVertex>& vSpine, const std::vector<CSpineVertex>& vCopy)
{
    return vSpine.size() == vCopy.size() &&
           std::memcmp(vSpine.data(), vCopy.data(), vSpine.size() * sizeof(CSpineVertex)) == 0;
}

void ClearLevel(CFrondNode::SLod& sLod)
{
    sLod.m_bDead = true;
    sLod.m_cSkin.Clear();
    sLod.m_cBackSkin.Clear();
}
} // namespace

void CFrondNode::PrepareForLods(int nCount)
{
    // New levels are empty and alive; levels kept from the last preparation are emptied, their storage
    // kept for the build that follows.
    m_vLowerLods.resize(nCount > 1 ? static_cast<std::size_t>(nCount - 1) : 0u);
    for (SLod& sLod : m_vLowerLods)
    {
        sLod.m_bDead = false;
        sLod.m_cSkin.Clear();
        sLod.m_cBackSkin.Clear();
    }
    m_sLod0.m_bDead = false;
}

void CFrondNode::ComputeLodSkin(int nLod, float fValue, bool bCollapse, const OrlVec3& /*vecValue*/,
                                float /*fGrowScale*/, float /*fNextGrowScale*/, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    if (IsEmptyOrKilled(m_sLod0.m_cSkin) || !m_bValidPosition.load())
    {
        pLod->m_bDead = true;
        pLod->m_cSkin.Clear();
        return;
    }
    if (nLod == 0)
    {
        if (bCollapse)
        {
            pLod->m_bDead = true;
            return;
        }
    }
    else
    {
        CNode* pParent = GetNodeParent();
        int nSpineLod = nLod;
        if (m_nMeshId != 0 && pParent != nullptr && pParent->GetLodGroup() != 0)
        {
            nSpineLod = 0;
        }
        else if (m_nMeshId != 0 && pParent != nullptr && !m_vFrameSpine.empty() &&
                 OnFrameSpine(pParent, nLod))
        {
            // Rows of the level's own would be built on the spine, with the records and seeds, that the
            // frame pass built level 0's on: the very same rows. (The growth pass clears the copy: its rows
            // are not the frame pass's.)
            nSpineLod = 0;
        }
        // On the level-0 spine the rows are level 0's own: the level is built over them as they are. On a
        // coarser spine it is built over rows of its own, level 0's rows and what the frame and skin passes
        // keep beside them put aside and restored.
        // The level's rows are laid out in the storage the last lower level built had, so that rows and
        // ribs of the same counts are built again without a heap allocation.
        const bool bLevelZeroRows = nSpineLod == 0 && !m_vSuperVertices.empty();
        std::vector<SSuperVertex> vRows;
        if (!bLevelZeroRows)
        {
            vRows.swap(m_vSuperVertices);
            m_vSpareRows.swap(m_vLodRows);
            m_vKeptSections.assign(m_vExtraSpines.begin(), m_vExtraSpines.end());
        }
        const float fMaxRibExtent = m_fMaxRibExtent;
        const int nMeshId = m_nMeshId;
        const int nMaterialId = m_nMaterialId;
        const int nBackMaterialId = m_nBackMaterialId;
        const bool bHasBackSkin = m_bHasBackSkin;
        const bool bWindScaled = m_bWindScaled;
        const OrlBox3 cExtents = GetExtents();

        const bool bBuilt = bLevelZeroRows || (pParent != nullptr && ComputeGuides(pParent, nSpineLod));
        if (bBuilt)
        {
            if (m_nMeshId == 0)
            {
                ComputeFrondSkin(*pLod, nLod, fValue);
            }
            else
            {
                ComputeFrondSkinFromMesh(*pLod, nLod, fValue);
            }
        }

        if (!bLevelZeroRows)
        {
            DropRows();
            m_vSpareRows.swap(m_vLodRows);
            m_vSuperVertices.swap(vRows);
            m_vExtraSpines.assign(m_vKeptSections.begin(), m_vKeptSections.end());
        }
        m_fMaxRibExtent = fMaxRibExtent;
        m_nMeshId = nMeshId;
        m_nMaterialId = nMaterialId;
        m_nBackMaterialId = nBackMaterialId;
        m_bHasBackSkin = bHasBackSkin;
        m_bWindScaled = bWindScaled;
        m_bValidPosition.store(true);
        SetExtents(cExtents);

        SLod* pAbove = GetLod(nLod - 1);
        if (bCollapse)
        {
            pLod->m_bDead = true;
            if (pAbove != nullptr)
            {
                SetLodPositions(pAbove->m_cSkin, true);
            }
            return;
        }
        if (!bBuilt || pLod->m_cSkin.GetNumVertices() == 0)
        {
            ClearLevel(*pLod);
            return;
        }
        if (pAbove != nullptr)
        {
            SetLodPositions(pAbove->m_cSkin, false);
        }
    }
    if (fValue >= 1.0f)
    {
        pLod->m_bDead = false;
        SetLodPositions(pLod->m_cSkin, false);
    }
}

bool CFrondNode::OnFrameSpine(CNode* pParent, int nLod)
{
    std::vector<CSpineVertex>* pSpine = nullptr;
    bool bEmpty = false;
    return ParentSpineLevel(pParent, nLod, pSpine, bEmpty) == 0 && SameSpine(*pSpine, m_vFrameSpine);
}
