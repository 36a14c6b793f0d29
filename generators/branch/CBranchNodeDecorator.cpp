// Decorator branches: a second skin laid over the lower part of the parent branch. A decorator has no
// spine of its own; every LOD copies the parent's samples and ring vertices of the same LOD up to the
// decorator's reach, pushes them outward from the parent's spine and gives them the decorator's own
// material, texture coordinates and faces. The parent is computed before its children, so its samples
// and skins are complete and only read here.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/SpineInfo.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/CAssets.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int c_nDroppedMaterial = -9;

// The first ring of a decorator on a welded parent, put back onto the grandparent's surface: each vertex
// (and its blend vertex, whose U moves by whole tiles toward its own) takes the hit of a ray cast back along
// its normal.
void FirstRingOntoGrandparent(CNode& cParent, CNode& cGrandparent, const CSpineVertex& sFirst, CSkin& cSkin,
                              CSkin& cBlend, unsigned int uiVertices, unsigned int uiBlendVertices)
{
    const int nFirst = std::max(sFirst.m_nBranchVertexStart, 0);
    const unsigned int uiSeed = cParent.GetCumulativeSeedId();
    for (int k = 0; k < sFirst.m_nBranchVertexCount && static_cast<unsigned int>(nFirst + k) < uiVertices;
         ++k)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[nFirst + k];
        CSkinVertex cHit = cVertex;
        CSkinVertexExtra cHitExtra;
        int nIndex = 0;
        const OrlRay cRay(cVertex.m_vecPosition + cVertex.m_vecNormal * 2.0f, -cVertex.m_vecNormal);
        if (cGrandparent.RayIntersects(cRay, 0.0f, cHit, cHitExtra, uiSeed, 0.0f, nullptr, nIndex))
        {
            cVertex.m_vecPosition = cHit.m_vecPosition;
            cVertex.m_vecNormal = cHit.m_vecNormal;
        }
        const unsigned int v = static_cast<unsigned int>(nFirst + k);
        if (v < uiBlendVertices)
        {
            CSkinVertex& cBlendVertex = cBlend.GetVertices()[v];
            CSkinVertex cBlendHit = cBlendVertex;
            const OrlRay cBlendRay(cBlendVertex.m_vecPosition + cBlendVertex.m_vecNormal * 2.0f,
                                   -cBlendVertex.m_vecNormal);
            if (cGrandparent.RayIntersects(cBlendRay, 0.0f, cBlendHit, cHitExtra, uiSeed, 0.0f, nullptr,
                                           nIndex))
            {
                cBlendVertex.m_vecPosition = cBlendHit.m_vecPosition;
                cBlendVertex.m_vecNormal = cBlendHit.m_vecNormal;
                cBlendVertex.m_fV = cBlendHit.m_fV;
                // The hit's U moved by whole tiles to within half a tile of the vertex's own.
                float u = cBlendHit.m_fU;
                while (u - cBlendVertex.m_fU > 0.5f)
                {
                    u -= 1.0f;
                }
                while (cBlendVertex.m_fU - u > 0.5f)
                {
                    u += 1.0f;
                }
                cBlendVertex.m_fU = u;
            }
        }
    }
}
} // namespace

float CBranchNode::DecoratorAutomaticReach(const std::vector<CSpineVertex>& vSamples, const CSkin& cSkin,
                                           float fAspect, float fFallback)
{
    if (!(fAspect > 0.0f) || vSamples.empty())
    {
        return fFallback;
    }
    const CSpineVertex& sFirst = vSamples.front();
    const int nFirst = std::max(sFirst.m_nBranchVertexStart, 0);
    const int nEnd =
        std::min(nFirst + std::max(sFirst.m_nBranchVertexCount, 0), static_cast<int>(cSkin.GetNumVertices()));
    if (nEnd - nFirst < 2)
    {
        return fFallback;
    }
    const CSkinVertex* pVertices = cSkin.GetVertices();
    float fPerimeter = 0.0f;
    float fMinU = FLT_MAX;
    float fMaxU = -FLT_MAX;
    for (int v = nFirst; v < nEnd; ++v)
    {
        if (v > nFirst)
        {
            fPerimeter += (pVertices[v].m_vecPosition - pVertices[v - 1].m_vecPosition).Length();
        }
        fMinU = std::min(fMinU, pVertices[v].m_fU);
        fMaxU = std::max(fMaxU, pVertices[v].m_fU);
    }
    const float fRange = std::fabs(fMaxU - fMinU);
    const float fLength = vSamples.back().m_fLength;
    // A ring without a U range or a parent without length has no tile size to measure.
    if (!(fRange > 0.0f) || !(fLength > 0.0f))
    {
        return fFallback;
    }
    return std::min(fPerimeter / fRange / fAspect / fLength, 1.0f);
}

void CBranchNode::DecoratorNoGeometry(SLod& sLod, int nLodIndex)
{
    if (nLodIndex == 0)
    {
        Destroy();
        m_bHasSkin.store(false);
    }
    else
    {
        sLod.m_bDead = true;
        sLod.m_cGeometry.m_cSkin.Clear();
        sLod.m_cGeometry.m_cBlendSkin.Clear();
    }
}

void CBranchNode::ComputeAsDecorator(SLod& sLod, int nLodIndex)
{
    SGeometry& sGeometry = sLod.m_cGeometry;
    sGeometry.m_vSamples.clear();
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr || pParent->IsSubDivLoser())
    {
        return;
    }
    sGeometry.m_vSamples.clear();
    sGeometry.m_cSkin.Clear();
    sGeometry.m_cBlendSkin.Clear();
    m_fMaxRadius = 0.0f;

    const int nStyle = RecordInt(REC_DECORATOR_EXTENSION_STYLE);
    const bool bParentExtension = pParent->m_bExtension.load();
    if (bParentExtension && nStyle == DECORATOR_NONE)
    {
        DecoratorNoGeometry(sLod, nLodIndex);
        return;
    }

    const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(pParent, -1, nLodIndex);
    std::vector<CSpineVertex>* pSamples = sParent.m_pSpine;
    CSkin* pParentSkin = sParent.m_pSkin;
    CSkin* pParentBlend = sParent.m_pBlendSkin;
    if (pSamples == nullptr || pParentSkin == nullptr)
    {
        ReportNewMessage(static_cast<EMessage>(MSG_DECORATOR_NO_PARENT_SPINE));
        DecoratorNoGeometry(sLod, nLodIndex);
        return;
    }
    const std::vector<CSpineVertex>& S = *pSamples;
    const std::vector<CSpineVertex>* pSpot0 = nullptr;
    const std::vector<CSpineVertex>* pSpot1 = nullptr;
    if (pParent->GetNumExtensionSpots() == 2)
    {
        pSpot0 = dvkind::SpineInfoOf(pParent, 0, 0).m_pSpine;
        pSpot1 = dvkind::SpineInfoOf(pParent, 1, 0).m_pSpine;
        if (pSpot0 == nullptr || pSpot1 == nullptr)
        {
            pSpot0 = nullptr;
            pSpot1 = nullptr;
        }
    }

    float fPosition = std::clamp(RecordFloat(REC_DECORATOR_POSITION), 0.0f, 1.0f);
    const float fScale = std::max(RecordFloat(REC_DECORATOR_SCALE), 1.0f);
    int nMaterial = m_acOffsetProperties[REC_MATERIALS_BRANCH].GetAsInt(m_vEdits);
    int nMesh = 0;
    const OrlVariant cNoMesh;
    m_acOffsetProperties[REC_MATERIALS_BRANCH].GetAsSeasonMaterial(
        this, REC_MATERIALS_BRANCH, m_vEdits, cNoMesh, cNoMesh, nMaterial, nMesh, false, nullptr);
    if (nMaterial == c_nDroppedMaterial)
    {
        ClearBranchData();
        return;
    }
    m_uiMaterialId = static_cast<std::uint32_t>(nMaterial);

    CNodeModelHost* pModel = GetModelHost();
    if (nStyle == DECORATOR_AUTOMATIC && bParentExtension)
    {
        if (S.empty())
        {
            DecoratorNoGeometry(sLod, nLodIndex);
            return;
        }
        const CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
        const float fAspect = pAssets != nullptr ? pAssets->GetMaterialAspectRatio(nMaterial, -10) : 0.0f;
        fPosition = DecoratorAutomaticReach(S, *pParentSkin, fAspect, fPosition);
    }

    // Take the parent's samples up to the reach; a welded parent's blend skin needs all its rings.
    const unsigned int uiLimit =
        pParentBlend != nullptr && pParent->GetNodeParent() != nullptr ? pParentBlend->GetNumVertices() : 0;
    std::vector<CSpineVertex>& vTaken = sGeometry.m_vSamples;
    unsigned int uiCount = 0;
    bool bExtended = false;
    float f = 1.0f;
    for (std::size_t i = 0; i < S.size(); ++i)
    {
        const float p = S[i].m_fPercent;
        const unsigned int c = static_cast<unsigned int>(std::max(S[i].m_nBranchVertexCount, 0));
        if (p <= fPosition)
        {
            vTaken.push_back(S[i]);
            uiCount += c;
        }
        else if (uiLimit > 0 && uiCount < uiLimit)
        {
            vTaken.push_back(S[i]);
            bExtended = true;
            uiCount += c;
        }
        else
        {
            if (!bExtended && i > 0 && S[i].m_nBranchVertexCount == S[i - 1].m_nBranchVertexCount)
            {
                vTaken.push_back(S[i]);
                uiCount += c;
                const float pPrevious = S[i - 1].m_fPercent;
                f = p != pPrevious ? (fPosition - pPrevious) / (p - pPrevious) : 1.0f;
            }
            break;
        }
    }
    const std::size_t m = vTaken.size();
    if (m < 2 || (m == 2 && f <= 0.0f))
    {
        DecoratorNoGeometry(sLod, nLodIndex);
        return;
    }

    // The rings keep the parent's numbering from vertex 0 on; a parent whose rings do not fit its own skin
    // gives nothing to copy.
    const unsigned int uiVertices = std::min(uiCount, pParentSkin->GetNumVertices());
    for (const CSpineVertex& sSample : vTaken)
    {
        if (sSample.m_nBranchVertexStart < 0 ||
            static_cast<unsigned int>(sSample.m_nBranchVertexStart +
                                      std::max(sSample.m_nBranchVertexCount, 0)) > uiVertices)
        {
            DecoratorNoGeometry(sLod, nLodIndex);
            return;
        }
    }

    // The end is cut at the reach: its distance, V and ring move toward the ring below by f. Its percent
    // follows from the cut distance (1 at the decorator's end), so the cut is applied to it once.
    CSpineVertex& L = vTaken[m - 1];
    const CSpineVertex K = vTaken[m - 2];
    if (!bExtended)
    {
        L.m_fLength = K.m_fLength + (L.m_fLength - K.m_fLength) * f;
    }
    const float fLength = L.m_fLength;
    m_fLength = fLength;
    m_fSize = fLength;
    m_fSpineLength = fLength;
    sGeometry.m_fLength = fLength;
    if (nLodIndex == 0 && !m_bGrowing && m_pGrowth != nullptr)
    {
        m_pGrowth->m_vSamples = vTaken;
    }

    CSkin& cSkin = sGeometry.m_cSkin;
    CSkin& cBlend = sGeometry.m_cBlendSkin;
    cSkin.SetNumVertices(uiVertices);
    const unsigned int uiBlendVertices =
        pParentBlend != nullptr ? std::min(uiLimit, pParentBlend->GetNumVertices()) : 0;
    cBlend.SetNumVertices(uiBlendVertices);
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    for (std::size_t j = 0; j < m; ++j)
    {
        CSpineVertex& sSample = vTaken[j];
        m_fMaxRadius = std::max(m_fMaxRadius, sSample.m_fRadius);
        const bool bCutSample = j == m - 1 && !bExtended;
        const float x = fLength > 0.0f ? sSample.m_fLength / fLength : 0.0f;
        sSample.m_fPercent = x;
        if (bCutSample)
        {
            sSample.m_fBaseV = K.m_fBaseV + (sSample.m_fBaseV - K.m_fBaseV) * f;
        }
        const float g = (fScale - 1.0f) * RecordProfile(REC_DECORATOR_SCALE, x) + 1.0f;
        const int nFirst = sSample.m_nBranchVertexStart;
        const int nRing = std::max(sSample.m_nBranchVertexCount, 0);
        for (int k = 0; k < nRing; ++k)
        {
            const unsigned int v = static_cast<unsigned int>(nFirst + k);
            CSkinVertex& cVertex = cSkin.GetVertices()[v];
            cVertex = pParentSkin->GetVertices()[v];
            cSkin.GetExtras()[v] = pParentSkin->GetExtras()[v];
            // The centre: the main spine, or on a split end the spine of the spot the vertex belongs to. A
            // spot spine shorter than the decorator leaves the later rings on the main spine.
            OrlVec3 O = sSample.m_vPosition;
            if (pSpot0 != nullptr)
            {
                const bool bFirstSpot = !pSpot0->empty() && k < pSpot0->back().m_nBranchVertexCount;
                const std::vector<CSpineVertex>& vSpot = bFirstSpot ? *pSpot0 : *pSpot1;
                if (j < vSpot.size())
                {
                    O = vSpot[j].m_vPosition;
                }
            }
            if (j == 0 && k == 0)
            {
                m_fRadius = (cVertex.m_vecPosition - O).Length();
            }
            cVertex.m_vecPosition = O + (cVertex.m_vecPosition - O) * g;
            if (v < uiBlendVertices)
            {
                CSkinVertex& cBlendVertex = cBlend.GetVertices()[v];
                cBlendVertex = pParentBlend->GetVertices()[v];
                cBlend.GetExtras()[v] = pParentBlend->GetExtras()[v];
                cBlendVertex.m_vecPosition = O + (cBlendVertex.m_vecPosition - O) * g;
            }
            if (bCutSample && f != 1.0f)
            {
                const unsigned int uiLower = static_cast<unsigned int>(K.m_nBranchVertexStart + k);
                CSkinVertex::Lerp(&cVertex, &cSkin.GetVertices()[uiLower], &cVertex, f, eMode);
            }
        }
    }

    // A welded parent's first ring goes back onto the grandparent's surface.
    CNode* pGrandparent = pParent->GetNodeParent();
    if (pGrandparent != nullptr && pParent->IsBranchNode() && static_cast<CBranchNode*>(pParent)->m_bWelded)
    {
        FirstRingOntoGrandparent(*pParent, *pGrandparent, vTaken.front(), cSkin, cBlend, uiVertices,
                                 uiBlendVertices);
    }

    STexCoordValues sValues;
    FillBaseTexCoordValues(sValues);
    ComputeBranchTexCoords(sLod, sValues, true, bParentExtension);

    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
    ComputeBranchTriangles(sLod);
    if (bQuads)
    {
        ComputeBranchQuads(sLod);
    }
    if (pParent->m_bMirrored.load())
    {
        cSkin.ReverseWinding();
    }

    // The blend skin's faces are the parent's.
    if (pParentBlend != nullptr && uiBlendVertices > 0)
    {
        if (pParentBlend->GetNumIndices() > 0 && pParentBlend->GetIndices() != nullptr)
        {
            cBlend.SetNumIndices(pParentBlend->GetNumIndices());
            std::copy(pParentBlend->GetIndices(), pParentBlend->GetIndices() + pParentBlend->GetNumIndices(),
                      cBlend.GetIndices());
        }
        if (bQuads && pParentBlend->GetNumQuadIndices() > 0 && pParentBlend->GetQuadIndices() != nullptr)
        {
            cBlend.SetNumQuadIndices(pParentBlend->GetNumQuadIndices());
            std::copy(pParentBlend->GetQuadIndices(),
                      pParentBlend->GetQuadIndices() + pParentBlend->GetNumQuadIndices(),
                      cBlend.GetQuadIndices());
        }
        else if (!bQuads)
        {
            cBlend.ClearQuadIndices(false);
        }
    }
    m_bValidPosition.store(true);
    m_bHasSkin.store(true);
}
