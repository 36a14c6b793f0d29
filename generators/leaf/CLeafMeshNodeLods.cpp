// The leaf mesh's lower levels of detail: a coarser mesh level by the "Dynamic LOD:Mesh index" profile,
// shrunk about the model's centre, or dead, which collapses the level above towards the centre in its LOD
// positions.
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/KindVectors.h"
#include "generators/kind/LevelCollapse.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"

#include <cstddef>

void CLeafMeshNode::PrepareForLods(int nCount)
{
    m_pLods.reset();
    m_nLodCount = 1;
    if (nCount >= 2)
    {
        m_pLods.reset(new SLod[static_cast<std::size_t>(nCount - 1)]);
        m_nLodCount = nCount;
    }
    // New records start empty, at mesh level 0 and alive.
    m_sLod0.m_bDead = false;
}

void CLeafMeshNode::ComputeLodSkin(int nLod, float fLodValue, bool bDead, const OrlVec3& vecCentre,
                                   float fSizeA, float fSizeB, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    // Empty, or zeroed by collision.
    if (dvkind::IsEmptyOrKilled(m_sLod0.m_cFrontSkin))
    {
        pLod->m_bDead = true;
        return;
    }
    if (nLod != 0)
    {
        ComputeLeafMesh(m_nMeshId, *pLod, fLodValue, m_matLeafFrame, m_fSeasonPercent, m_vecUp,
                        OrlVec3(0.0f, 0.0f, 0.0f));
    }
    if (bDead)
    {
        pLod->m_bDead = true;
        SLod* pAbove = nLod >= 1 ? GetLod(nLod - 1) : nullptr;
        if (pAbove != nullptr && !pAbove->m_bDead)
        {
            dvkind::CollapseTowardCentre(pAbove->m_cFrontSkin, vecCentre);
        }
        return;
    }
    pLod->m_bDead = false;
    const float s = RecordFloat(REC_LOD_SCALE_FACTOR);
    const float A = 1.0f + s * (fSizeA - 1.0f);
    const float B = 1.0f + s * (fSizeB - 1.0f);
    CSkin& cFront = pLod->m_cFrontSkin;
    CSkinVertex* pVertices = cFront.GetVertices();
    for (unsigned int i = 0; i < cFront.GetNumVertices(); ++i)
    {
        const OrlVec3 p = pVertices[i].m_vecPosition;
        if (B > 0.0f)
        {
            pVertices[i].m_vecLodPosition = vecCentre + (p - vecCentre) * B;
            pVertices[i].m_vecPosition = vecCentre + (p - vecCentre) * A;
        }
        else
        {
            pVertices[i].m_vecLodPosition = p;
        }
    }
}

void CLeafMeshNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod0.m_cFrontSkin);
}

void CLeafMeshNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bFrontOnly)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    // A level the node no longer has (the skin pass freed it while a sliced draw still asks) is dead.
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr || pLod->m_bDead)
    {
        return;
    }
    const bool bVisible = !IsHidden() && (m_pGenerator == nullptr || !GetHost()->IsHidden());
    if (bVisible)
    {
        vSkins.push_back(&pLod->m_cFrontSkin);
        if (!bFrontOnly && m_bHasBackMaterial)
        {
            vSkins.push_back(&pLod->m_cBackSkin);
        }
    }
    else if (bFrontOnly)
    {
        vSkins.push_back(&pLod->m_cFrontSkin);
    }
}

float CLeafMeshNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}
