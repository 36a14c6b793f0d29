// The levels of detail of a cap: LOD 0 built by the skin pass, the lower levels made and collapsed into
// the spine tip, the final pass of every level (LOD positions and the flip), what is drawn, and the
// sub-division faces a cap under a cage hands on.
#include "generators/mesh/CCapNode.h"

#include "generators/kind/KindLevels.h"

#include "generators/stitch/CCageNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CSpineVertex.h"

#include "geometry/CCatmullClark.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/EWindMode.h"

#include <cmath>

namespace
{
void SetLodPositions(CSkin& cSkin, const OrlVec3* pTarget)
{
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecLodPosition = pTarget != nullptr ? *pTarget : pVertices[i].m_vecPosition;
    }
}

// Faces of the skin's quads, group nPart, appended to vFaces; a quad naming a vertex the skin does not
// have is left out.
void AppendFaces(CNode* pOwner, const CSkin& cSkin, int nPart, bool bLegacyWind,
                 std::vector<SSubDivFace>& vFaces)
{
    const unsigned int* pQuads = cSkin.GetQuadIndices();
    const unsigned int uiQuads = pQuads != nullptr ? cSkin.GetNumQuadIndices() / 4 : 0;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int q = 0; q < uiQuads; ++q)
    {
        const unsigned int* pQuad = pQuads + 4 * q;
        if (pQuad[0] >= cSkin.GetNumVertices() || pQuad[1] >= cSkin.GetNumVertices() ||
            pQuad[2] >= cSkin.GetNumVertices() || pQuad[3] >= cSkin.GetNumVertices())
        {
            continue;
        }
        SSubDivFace sFace;
        sFace.m_pOwner = pOwner;
        sFace.m_nPart = nPart;
        sFace.m_bActive = true;
        sFace.m_bQuad = true;
        for (std::size_t c = 0; c < 4; ++c)
        {
            const CSkinVertex& cVertex = pVertices[pQuad[c]];
            SSubDivCorner& sCorner = sFace[c];
            sCorner.m_vecPosition = cVertex.m_vecPosition;
            sCorner.m_fU = cVertex.m_fU;
            sCorner.m_fV = cVertex.m_fV;
            for (int w = 0; w < 4; ++w)
            {
                const float fWind = cVertex.m_sWindData.m_afData[3 * w + 2];
                sCorner.m_afWind[w] = bLegacyWind ? std::trunc(fWind) / 1000.0f : fWind;
            }
        }
        vFaces.push_back(sFace);
    }
}
// Expands the box around the positions of vertices [0, uiUsed) that are numbers, in their order.
void AddVertexExtents(const CSkin& cSkin, unsigned int uiUsed, OrlBox3& cBox)
{
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < uiUsed; ++i)
    {
        const OrlVec3& v = pVertices[i].m_vecPosition;
        if (!std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z))
        {
            cBox.ExpandAround(v);
        }
    }
}

bool HasZero(const OrlVec3& v)
{
    return v.x == 0.0f || v.y == 0.0f || v.z == 0.0f;
}
} // namespace

OrlBox3 CCapNode::Extents(const SLod& sLod)
{
    // The triangles of both skins use every vertex but a flat cap's centre, so that the box of those
    // vertices, taken in their order, is the box that CSkin::AddExtents takes in the triangles' order: a
    // vertex seen again changes nothing. The orders can differ only in which zero a side keeps (0 and -0
    // compare equal): a side at zero, or positions relative to an anchor, take the triangles' walk.
    const CSkin& cCap = sLod.m_cCapSkin;
    const CSkin& cLip = sLod.m_cBranchSkin;
    OrlBox3 cBox;
    if (!cCap.HasRelativePositions() && !cLip.HasRelativePositions())
    {
        const unsigned int uiCap = cCap.GetNumVertices();
        AddVertexExtents(cCap, sLod.m_bFlat && uiCap > 0 ? uiCap - 1 : uiCap, cBox);
        AddVertexExtents(cLip, cLip.GetNumVertices(), cBox);
        if (!HasZero(cBox.m_vecMin) && !HasZero(cBox.m_vecMax))
        {
            return cBox;
        }
        cBox = OrlBox3();
    }
    cCap.AddExtents(cBox);
    cLip.AddExtents(cBox);
    return cBox;
}

void CCapNode::ComputeSkin()
{
    m_bHasSkin.store(false);
    m_vLowerLods.clear();
    if (!m_bValidPosition.load())
    {
        return;
    }
    m_sLod.m_bDead = false;
    ComputeCap(m_sLod, 0, 0.0f);
    if (m_sLod.m_bDead)
    {
        return;
    }
    ComputeBranch(m_sLod, 0, 0.0f);
    ComputeSpread(m_sLod, 0);
    ComputeLod(m_sLod);
    SetExtents(Extents(m_sLod));
    if (IsSubDivNode())
    {
        BuildSubDFaces();
    }
    m_bHasSkin.store(true);
}

void CCapNode::ComputeLod(SLod& sLod)
{
    CSkin* apSkins[2] = {&sLod.m_cCapSkin, &sLod.m_cBranchSkin};
    for (CSkin* pSkin : apSkins)
    {
        SetLodPositions(*pSkin, nullptr);
    }
    if (!m_bMirrored.load())
    {
        return;
    }
    for (CSkin* pSkin : apSkins)
    {
        CSkinVertex* pVertices = pSkin->GetVertices();
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            pVertices[i].m_vecNormal = -pVertices[i].m_vecNormal;
            pVertices[i].m_vecBinormal = -pVertices[i].m_vecBinormal;
        }
        pSkin->ReverseWinding();
    }
}

void CCapNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
    for (SLod& sLod : m_vLowerLods)
    {
        sLod.m_bDead = false;
    }
}

void CCapNode::ComputeLodSkin(int nLod, float fAmount, bool bDrop, const OrlVec3& /*vecValue*/,
                              float /*fFirst*/, float /*fSecond*/, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    if (nLod > 0)
    {
        ComputeCap(*pLod, nLod, fAmount);
        if (pLod->m_bDead)
        {
            Clear(*pLod);
        }
        else
        {
            ComputeBranch(*pLod, nLod, fAmount);
            ComputeSpread(*pLod, nLod);
            ComputeLod(*pLod);
        }
    }
    CNode* pParent = GetNodeParent();
    if (!bDrop && pParent != nullptr && !pParent->IsLodDead(nLod))
    {
        pLod->m_bDead = false;
        SetLodPositions(pLod->m_cCapSkin, nullptr);
        SetLodPositions(pLod->m_cBranchSkin, nullptr);
        return;
    }
    // Left out here: the level above shrinks into the spine's tip while the levels blend.
    if (pParent == nullptr)
    {
        pLod->m_bDead = true;
        return;
    }
    const std::vector<CSpineVertex>* pSpine = ClosedSpine(0, false);
    if (pSpine == nullptr || pSpine->empty())
    {
        return;
    }
    pLod->m_bDead = true;
    SLod* pAbove = GetLod(nLod - 1);
    if (pAbove != nullptr && !pAbove->m_bDead)
    {
        const OrlVec3 vecTip = pSpine->back().m_vPosition;
        SetLodPositions(pAbove->m_cCapSkin, &vecTip);
        SetLodPositions(pAbove->m_cBranchSkin, &vecTip);
    }
}

void CCapNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cCapSkin);
    vSkins.push_back(&m_sLod.m_cBranchSkin);
}

void CCapNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bForce)
{
    if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bForce))
    {
        vSkins.push_back(&pLod->m_cCapSkin);
        vSkins.push_back(&pLod->m_cBranchSkin);
    }
}

void CCapNode::BuildSubDFaces()
{
    CNode* pCageNode = GetCage();
    m_vFaces.clear();
    if (pCageNode == nullptr)
    {
        Clear(m_sLod);
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    const bool bLegacy =
        pModel != nullptr && Dravolith::IsLegacyWindMode(pModel->GetWindStateMgr().GetMode());
    m_vFaces.reserve(m_sLod.m_cBranchSkin.GetNumQuadIndices() / 4 +
                     m_sLod.m_cCapSkin.GetNumQuadIndices() / 4);
    AppendFaces(this, m_sLod.m_cBranchSkin, 0, bLegacy, m_vFaces);
    AppendFaces(this, m_sLod.m_cCapSkin, 1, bLegacy, m_vFaces);
    Clear(m_sLod);
    if (!m_vFaces.empty())
    {
        if (auto* pCage = dynamic_cast<CCageNode*>(pCageNode))
        {
            pCage->AppendContributingNode(this);
        }
    }
}
