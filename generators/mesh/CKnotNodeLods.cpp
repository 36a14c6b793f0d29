// The levels of detail of a knot and what it hands on: LOD 0 built by the skin pass, the lower levels
// built by the same builders at their LOD value and collapsed into the knot centre where the next level
// drops the knot; the skins drawn, filled into the generator's buffers and exported; and the rebuild
// that follows the parent's progress while the model's growth animation runs.
#include "generators/mesh/CKnotNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/LevelChunks.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The render stages and core marks the generator's buffers sort the parts by.
constexpr int c_nStageSurface = 0;
// Only a core skin handed over whole uses this stage; core pieces go in at the surface stage and
// are told apart by their core mark of 1.
constexpr int c_nStageCore = 4;

// A null target gives every vertex its own position as LOD position, so the skin doesn't move
// between levels; a given target pulls all vertices to that one point, which shrinks the skin
// away.
void SetLodPositions(CSkin& cSkin, const OrlVec3* pTarget)
{
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecLodPosition = pTarget != nullptr ? *pTarget : pVertices[i].m_vecPosition;
    }
}

void SetLodPositions(CKnotNode::SLod& sLod, const OrlVec3* pTarget)
{
    SetLodPositions(sLod.m_cCoreSkin, pTarget);
    SetLodPositions(sLod.m_cRimSkin, pTarget);
    SetLodPositions(sLod.m_cInnerSkin, pTarget);
}
} // namespace

// Must run before the lower levels are computed. It takes back the dead marks of those levels
// only; LOD 0 keeps its mark until ComputeLodSkin sets it.
void CKnotNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
    for (SLod& sLod : m_vLowerLods)
    {
        sLod.m_bDead = false;
    }
    // Without this, FillTreeBuffers could take the skins of the earlier compute as already handed
    // over.
    m_bBuffersFilled = false;
}

void CKnotNode::ComputeLod(SLod& sLod, int /*nLod*/, float /*fLod*/)
{
    if (m_bValidPosition.load())
    {
        SetLodPositions(sLod, nullptr);
    }
}

// Levels have to come in ascending order. A dropped level writes the collapse into the level above
// it, and a later call for that upper level would set its LOD positions back to its own. With LOD
// 2 dropped, LOD 1 is the level that shrinks into the knot centre.
void CKnotNode::ComputeLodSkin(int nLod, float fAmount, bool bDrop, const OrlVec3& /*vecValue*/,
                               float /*fFirst*/, float /*fSecond*/, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    m_bBuffersFilled = false;
    if (!m_bValidPosition.load())
    {
        pLod->m_bDead = true;
        Clear(*pLod);
        return;
    }
    if (nLod >= 1)
    {
        BuildLevel(*pLod, nLod, fAmount);
        ComputeLod(*pLod, nLod, fAmount);
        // The flag is read again because it may have changed since the first test; a level whose
        // build ends without a valid position is emptied instead of being kept half made.
        if (!m_bValidPosition.load())
        {
            pLod->m_bDead = true;
            Clear(*pLod);
            return;
        }
    }
    CNode* pParent = GetNodeParent();
    // A knot lives at a level only while its parent does too; a knot without a parent is treated
    // as dropped.
    if (!bDrop && pParent != nullptr && !pParent->IsLodDead(nLod))
    {
        pLod->m_bDead = false;
        SetLodPositions(*pLod, nullptr);
        return;
    }
    pLod->m_bDead = true;
    // LOD 0 has no level above to collapse, so the mark is all it gets, and its skins stay as
    // built.
    if (nLod == 0)
    {
        return;
    }
    SLod* pAbove = GetLod(nLod - 1);
    // In a run of dropped levels only the last living one collapses: with LOD 2 and LOD 3 dropped,
    // LOD 1 is collapsed by LOD 2, and LOD 3 finds LOD 2 dead and changes nothing.
    if (pAbove != nullptr && !pAbove->m_bDead)
    {
        SetLodPositions(*pAbove, &m_vecKnotCentre);
    }
}

// Hands out LOD 0 whether or not it is dead. The pointers stay owned by the node.
void CKnotNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cCoreSkin);
    vSkins.push_back(&m_sLod.m_cRimSkin);
    vSkins.push_back(&m_sLod.m_cInnerSkin);
}

// Pointers to lower levels last only until ComputeFrame clears m_vLowerLods, so callers must not
// keep them across a compute.
void CKnotNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden))
    {
        vSkins.push_back(&pLod->m_cRimSkin);
        vSkins.push_back(&pLod->m_cInnerSkin);
        vSkins.push_back(&pLod->m_cCoreSkin);
    }
}

void CKnotNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce)
{
    // A knot contributes once to a fill: while the generator still holds what it handed over last, it
    // hands nothing again; once the generator emptied its buffers for a new fill, it does.
    unsigned int uiFirst = 0;
    unsigned int uiEnd = 0;
    if (m_bBuffersFilled && !bForce && m_pGenerator != nullptr &&
        GetHost()->FindSkinBuffer(m_pFilledSkin, nLod, uiFirst, uiEnd) != nullptr)
    {
        return;
    }
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    const OrlBox3& cExtents = GetExtents();
    m_pFilledSkin = nullptr;
    const auto Contribute = [&](int nStage, int nCore, unsigned int uiMaterial, CSkin& cSkin)
    {
        // The first skin with vertices is remembered as the one the next call looks up in the
        // generator's buffers; an empty skin is passed over.
        if (m_pFilledSkin == nullptr && cSkin.GetNumVertices() > 0)
        {
            m_pFilledSkin = &cSkin;
        }
        cSkin.SetProcessingValues(cExtents);
        GetHost()->ContributeSkinToBuffer(nStage, nBuffer, nCore, nLod, nSlot, uiMaterial, &cSkin, 0, 0, 0);
    };
    // Pieces are used only with exactly one material each. Three pieces with two materials fall
    // back to the whole rim skin and its single material, which also keeps the index below in
    // range.
    if (!pLod->m_vRimPieces.empty() && pLod->m_vRimPieces.size() == pLod->m_vRimPieceMaterials.size())
    {
        for (std::size_t k = 0; k < pLod->m_vRimPieces.size(); ++k)
        {
            // A negative material id becomes 0 here, since the cast would turn -1 into 4294967295.
            Contribute(c_nStageSurface, 0,
                       static_cast<unsigned int>(std::max(pLod->m_vRimPieceMaterials[k].m_nMaterialId, 0)),
                       pLod->m_vRimPieces[k]);
        }
    }
    else if (pLod->m_cRimSkin.GetNumVertices() > 0)
    {
        Contribute(c_nStageSurface, 0, m_uiRimMaterial, pLod->m_cRimSkin);
    }
    // Pieces stand in for the whole skin and never join it, or the same surface would be drawn
    // twice.
    if (!pLod->m_vInnerPieces.empty())
    {
        for (CSkin& cPiece : pLod->m_vInnerPieces)
        {
            Contribute(c_nStageSurface, 0, m_uiInnerMaterial, cPiece);
        }
    }
    else if (pLod->m_cInnerSkin.GetNumVertices() > 0)
    {
        Contribute(c_nStageSurface, 0, m_uiInnerMaterial, pLod->m_cInnerSkin);
    }
    if (!pLod->m_vCorePieces.empty())
    {
        for (CSkin& cPiece : pLod->m_vCorePieces)
        {
            Contribute(c_nStageSurface, 1, m_uiCoreMaterial, cPiece);
        }
    }
    else if (pLod->m_cCoreSkin.GetNumVertices() > 0)
    {
        Contribute(c_nStageCore, 1, m_uiCoreMaterial, pLod->m_cCoreSkin);
    }
    m_bBuffersFilled = true;
}

void CKnotNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!dvkind::GivesExportChunks(*this, cGeometry))
    {
        return;
    }
    const std::uint32_t uiBone = dvkind::ParentStartBone(*this);
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::CLevelChunks cChunks(cGeometry, *this, pLod, uiBone);
    const float fOuterWeight = RecordFloat(REC_LIGHTMAP_OUTER_WEIGHT);
    const float fInnerWeight = RecordFloat(REC_LIGHTMAP_INNER_WEIGHT);
    const float fCoreWeight = RecordFloat(REC_LIGHTMAP_CORE_WEIGHT);
    // The same choice between pieces and whole skin as in FillTreeBuffers, but material ids go out
    // signed and unclamped.
    if (!pLod->m_vRimPieces.empty() && pLod->m_vRimPieces.size() == pLod->m_vRimPieceMaterials.size())
    {
        for (std::size_t k = 0; k < pLod->m_vRimPieces.size(); ++k)
        {
            cChunks.Add(GEOMETRY_BRANCHES, 0, pLod->m_vRimPieceMaterials[k].m_nMaterialId, fOuterWeight,
                        pLod->m_vRimPieces[k]);
        }
    }
    else if (!pLod->m_bDead)
    {
        cChunks.Add(GEOMETRY_BRANCHES, 0, static_cast<int>(m_uiRimMaterial), fOuterWeight, pLod->m_cRimSkin);
    }
    if (!pLod->m_vInnerPieces.empty())
    {
        for (CSkin& cPiece : pLod->m_vInnerPieces)
        {
            cChunks.Add(GEOMETRY_BRANCHES, 0, static_cast<int>(m_uiInnerMaterial), fInnerWeight, cPiece);
        }
    }
    else if (!pLod->m_bDead)
    {
        cChunks.Add(GEOMETRY_BRANCHES, 1, static_cast<int>(m_uiInnerMaterial), fInnerWeight,
                    pLod->m_cInnerSkin);
    }
    if (!pLod->m_vCorePieces.empty())
    {
        for (CSkin& cPiece : pLod->m_vCorePieces)
        {
            cChunks.Add(GEOMETRY_CAPS, 0, static_cast<int>(m_uiCoreMaterial), fCoreWeight, cPiece);
        }
    }
    else if (!pLod->m_bDead)
    {
        cChunks.Add(GEOMETRY_CAPS, 2, static_cast<int>(m_uiCoreMaterial), fCoreWeight, pLod->m_cCoreSkin);
    }
}

// Relies on ComputeFrame having stored the full-grown start and angle percents in the growth
// record; without a valid record or a parent the knot stays as it is.
void CKnotNode::ComputeForGrowth()
{
    m_bNotGrown.store(false);
    if (m_pGrowth == nullptr || !m_pGrowth->m_bValid)
    {
        return;
    }
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return;
    }
    const float g = pParent->GetGrowthProgress().m_fScale;
    m_pGrowth->m_fScale = g;
    // Always worked out from the stored percent, so repeated calls don't add up. A start of 0.6 at
    // progress 0.7 gives 0.6 - 0.3 = 0.3, and at progress 1 it is 0.6 again.
    m_fAbsoluteStartPercent = m_pGrowth->m_fStartPercent - (1.0f - g);
    const bool bPlaced =
        pParent->FetchGrowthStartData(m_fAbsoluteStartPercent, m_fAngleStartPercent, -1, m_vecStartPosition,
                                      m_matStartOrientation, m_pGrowth->m_vecStart);
    ApplyPositionAndRotationOffsets(m_vecStartPosition, m_matStartOrientation);
    if (bPlaced)
    {
        m_bValidPosition.store(true);
        // Raised only around this one call, so that an ordinary skin pass never sees it set.
        m_bComputingForGrowth = true;
        ComputeSkin();
        m_bComputingForGrowth = false;
    }
    // The skins may have just been rebuilt, so the next fill has to hand them over again.
    m_bBuffersFilled = false;
}
