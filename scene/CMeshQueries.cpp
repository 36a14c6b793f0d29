/*
 * Adapts skins and ray casters to the mesh-query service. MakeSkinCopy turns a prepared mesh level
 * into a skin, StartRayCast builds a caster over that skin, and Release disposes of both. The two
 * geometric queries work on these objects and turn a miss or a null input into false or -1.
 * ReadSkinForCollection goes the opposite way and copies a skin's geometry into plain asset
 * vertices. The class keeps no state, so one static instance can serve all callers.
 */
#include "scene/CMeshQueries.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "scene/CRayCast.h"
#include "scene/SkinVertexFromMesh.h"

#include <cfloat>

// The caller owns the returned skin and hands it back through Release. The index and vertex counts
// are set before the loops, which write straight into the skin's arrays.
CSkin* CMeshQueries::MakeSkinCopy(const SMeshInfo::SLod& sLod)
{
    auto* pSkin = new CSkin();
    const auto uiIndices = static_cast<unsigned int>(sLod.m_vTriangles.size());
    const auto uiVertices = static_cast<unsigned int>(sLod.m_vVertices.size());
    pSkin->SetNumIndices(uiIndices);
    pSkin->ClearQuadIndices(true);
    for (unsigned int i = 0; i < uiIndices; ++i)
        pSkin->GetIndices()[i] = static_cast<unsigned int>(sLod.m_vTriangles[i]);
    pSkin->SetNumVertices(uiVertices);
    const float fScale = sLod.m_fOrigScale;
    for (unsigned int v = 0; v < uiVertices; ++v)
    {
        const SMeshAssetVertex& sSource = sLod.m_vVertices[v];
        CSkinVertex& cVertex = pSkin->GetVertices()[v];
        StartSkinVertexFromMesh(sSource, fScale, cVertex);
        // Wind data, colour and interpolated values are not taken from the mesh vertex: they get
        // fixed starting values, with all colour channels at full 255.
        cVertex.m_sWindData = SBranchWindData();
        for (std::uint8_t& ucChannel : cVertex.m_aucColor)
            ucChannel = 255;
        CSkinVertexExtra& cExtra = pSkin->GetExtras()[v];
        cExtra.m_afInterpolatedValues[0] = 0.0f;
        cExtra.m_afInterpolatedValues[1] = 0.0f;
        cExtra.m_afExtraTexCoords[0] = sSource.m_vecUnwrappedTexCoords.x;
        cExtra.m_afExtraTexCoords[1] = sSource.m_vecUnwrappedTexCoords.y;
    }
    pSkin->ClearAmbientOcclusion(false, true);
    pSkin->SetProcessingValues(sLod.m_cExtents);
    // The closest-triangle query reads these planes; built before the copy is shared.
    pSkin->PrecomputeComputationData();
    return pSkin;
}

CRayCast* CMeshQueries::StartRayCast(CSkin* pSkin)
{
    auto* pRayCast = new CRayCast();
    pRayCast->Start(pSkin);
    return pRayCast;
}

void CMeshQueries::Release(CSkin* pSkin, CRayCast* pRayCast)
{
    // The caster was started on the skin, so it is ended and deleted while the skin still exists.
    // Either pointer may be null.
    if (pRayCast != nullptr)
        pRayCast->End();
    delete pRayCast;
    delete pSkin;
}

bool CMeshQueries::CastRay(const CRayCast* pRayCast, const OrlRay& cRay, CSkinVertex& cVertex,
                           CSkinVertexExtra& cExtra) const
{
    return pRayCast != nullptr &&
           pRayCast->CastForWeld(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, cVertex, cExtra);
}

int CMeshQueries::FindClosestTriangle(const CSkin* pSkin, const CRayCast* /*pRayCast*/,
                                      const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                      bool bBothSides) const
{
    if (pSkin == nullptr)
        return -1;
    const unsigned int uiIndex = pSkin->FindClosestTriangle(vecPoint, vecClosest, fDistance, bBothSides);
    // The skin reports no triangle as 0xFFFFFFFF, which becomes the same -1 that a null skin
    // gives; index 7 stays 7.
    return uiIndex == 0xFFFFFFFFu ? -1 : static_cast<int>(uiIndex);
}

void InstallMeshQueries()
{
    // The service is given the address of this object, so it has static lifetime; a repeated call
    // installs the same address.
    static CMeshQueries s_cQueries;
    InstallMeshQueryService(&s_cQueries);
}

bool CMeshQueries::ReadSkinForCollection(const CSkin* pSkin, bool bLodPositions, SCollectionSkin& sOut) const
{
    if (pSkin == nullptr)
        return false;
    // A missing array counts as zero elements whatever the skin's stored count says, so the loops
    // below do not index a null pointer.
    const unsigned int uiVertices = pSkin->GetVertices() != nullptr ? pSkin->GetNumVertices() : 0u;
    const unsigned int uiIndices = pSkin->GetIndices() != nullptr ? pSkin->GetNumIndices() : 0u;
    // Positions are copied as stored. For a skin with relative positions the anchor is handed over
    // separately as the offset, and the reader has to add it.
    sOut.m_vecOffset = pSkin->HasRelativePositions() ? pSkin->GetAnchor() : OrlVec3(0.0f, 0.0f, 0.0f);
    sOut.m_vVertices.assign(uiVertices, SMeshAssetVertex());
    for (unsigned int v = 0; v < uiVertices; ++v)
    {
        const CSkinVertex& cVertex = pSkin->GetVertices()[v];
        SMeshAssetVertex& sVertex = sOut.m_vVertices[v];
        sVertex.m_vecPosition = bLodPositions ? cVertex.m_vecLodPosition : cVertex.m_vecPosition;
        sVertex.m_vecNormal = cVertex.m_vecNormal;
        sVertex.m_vecBinormal = cVertex.m_vecBinormal;
        sVertex.m_vecTangent = cVertex.m_vecTangent;
        sVertex.m_vecTexCoords = OrlVec2(cVertex.m_fU, cVertex.m_fV);
    }
    sOut.m_vTriangles.resize(uiIndices);
    for (unsigned int i = 0; i < uiIndices; ++i)
        sOut.m_vTriangles[i] = static_cast<int>(pSkin->GetIndices()[i]);
    return true;
}
