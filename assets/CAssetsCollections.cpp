// Mesh collections: meshes whose first level gathers the skins of the nodes that contribute to them,
// kept at unit size about a collection anchor.
#include "assets/CAssets.h"
#include "assets/CMeshQueryService.h"

#include "framework/OrlMatrix.h"

#include <algorithm>

namespace
{
// The collection data of a mesh: the roll-back marks (vertex and index counts) and the anchor.
constexpr int c_nMarkVertices = 0;
constexpr int c_nMarkIndices = 1;

OrlVec3 Anchor(const CAssets::SMesh& sMesh)
{
    return OrlVec3(sMesh.m_afCollectionData[0], sMesh.m_afCollectionData[1], sMesh.m_afCollectionData[2]);
}
} // namespace

// Appends one skin to the first level of a collection mesh: stored geometry goes back to full
// size, the skin is added relative to the anchor, and everything is normalised again. Unknown ids,
// meshes that aren't collections and meshes without levels are ignored.
void CAssets::ContributeSkinToCollection(const CSkin* pSkin, int nMeshId, const OrlVec3& vecAnchor,
                                         int nStage, const OrlMatrix4* pTransform, bool bRollBack,
                                         bool bCheckStyle)
{
    SMesh* pMesh = FindMesh(nMeshId);
    if (pMesh == nullptr || !pMesh->m_bCollection || pMesh->m_vLods.empty())
        return;
    // The style test comes before any change, so a rejected contribution leaves marks, anchor and
    // geometry as they were.
    if (bCheckStyle && (((nStage == 0 || nStage == 4) && pMesh->m_nSpineStyle == 1) ||
                        (nStage == 6 && pMesh->m_nSpineStyle == 0)))
        return;
    SMeshInfo::SLod& sLod = pMesh->m_vLods[0];
    sLod.m_vDistanceScales.clear();
    sLod.m_vQuads.clear();
    // These two stages either record the present counts or cut back to them. This runs before the
    // null skin test, so a call without a skin can still set a mark or undo a contribution.
    if (nStage == 3 || nStage == 5)
    {
        if (bRollBack)
        {
            // Clamped first, because a negative int cast to size_t would become a huge count.
            const std::size_t uiVertices =
                static_cast<std::size_t>(std::max(0, pMesh->m_anCollectionData[c_nMarkVertices]));
            const std::size_t uiIndices =
                static_cast<std::size_t>(std::max(0, pMesh->m_anCollectionData[c_nMarkIndices]));
            // The lists may only shrink here: resizing up to a stale, larger mark would add blank
            // vertices.
            if (uiVertices < sLod.m_vVertices.size())
                sLod.m_vVertices.resize(uiVertices);
            if (uiIndices < sLod.m_vTriangles.size())
                sLod.m_vTriangles.resize(uiIndices);
        }
        else
        {
            pMesh->m_anCollectionData[c_nMarkVertices] = static_cast<int>(sLod.m_vVertices.size());
            pMesh->m_anCollectionData[c_nMarkIndices] = static_cast<int>(sLod.m_vTriangles.size());
        }
    }
    // Taken after any roll-back, so the new indices start where the kept vertices end.
    const std::size_t uiBase = sLod.m_vVertices.size();
    // An all-zero anchor counts as not yet set. Only the first contribution may set it, since the
    // vertices already stored are relative to it.
    if (uiBase == 0 && Anchor(*pMesh) == OrlVec3(0.0f, 0.0f, 0.0f) && pMesh->m_nPivotStyle == 1)
    {
        pMesh->m_afCollectionData[0] = vecAnchor.x;
        pMesh->m_afCollectionData[1] = vecAnchor.y;
        pMesh->m_afCollectionData[2] = vecAnchor.z;
    }
    if (pSkin == nullptr)
        return;
    CMeshQueryService* pService = MeshQueryService();
    SCollectionSkin sSkin;
    const bool bLodPositions = nStage >= 7 && nStage <= 10;
    // Must stay ahead of the rescaling below: returning after it would leave the stored vertices
    // at full size.
    if (pService == nullptr || !pService->ReadSkinForCollection(pSkin, bLodPositions, sSkin))
        return;
    // Faces that name vertices the skin lacks are left out.
    const std::size_t uiSkinVertices = sSkin.m_vVertices.size();

    // Back to full size while the skin is added.
    const float fScale = sLod.m_fOrigScale;
    // With a scale of 4, a stored 0.5 becomes 2 again, the same units as the incoming skin.
    // m_cOrigExtents is kept at full size and needs no such step.
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecPosition = sVertex.m_vecPosition * fScale;
    if (sLod.m_cExtents.IsValid())
        sLod.m_cExtents = OrlBox3(sLod.m_cExtents.m_vecMin * fScale, sLod.m_cExtents.m_vecMax * fScale);

    // Indices come in threes, and an incomplete last group is skipped. With 100 vertices already
    // stored, skin index 2 becomes 102. That offset holds because every skin vertex is appended
    // below, even those no kept face uses.
    for (std::size_t t = 0; t + 2 < sSkin.m_vTriangles.size(); t += 3)
    {
        const int* p = &sSkin.m_vTriangles[t];
        const auto InRange = [uiSkinVertices](int n)
        { return n >= 0 && static_cast<std::size_t>(n) < uiSkinVertices; };
        if (!InRange(p[0]) || !InRange(p[1]) || !InRange(p[2]))
            continue;
        for (int c = 0; c < 3; ++c)
            sLod.m_vTriangles.push_back(p[c] + static_cast<int>(uiBase));
    }
    const OrlVec3 vecCollectionAnchor = Anchor(*pMesh);
    sLod.m_vVertices.reserve(uiBase + uiSkinVertices);
    for (const SMeshAssetVertex& sSource : sSkin.m_vVertices)
    {
        SMeshAssetVertex sVertex;
        // The order matters: the skin's offset is applied before the transform, and the anchor is
        // subtracted from the transformed result.
        OrlVec3 vecPosition = sSkin.m_vecOffset + sSource.m_vecPosition;
        if (pTransform != nullptr)
            vecPosition = *pTransform * vecPosition;
        sVertex.m_vecPosition = vecPosition - vecCollectionAnchor;
        sVertex.m_vecNormal = sSource.m_vecNormal;
        sVertex.m_vecBinormal = sSource.m_vecBinormal;
        sVertex.m_vecTangent = sSource.m_vecTangent;
        sVertex.m_vecTexCoords = sSource.m_vecTexCoords;
        sVertex.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sLod.m_cExtents.ExpandAround(sVertex.m_vecPosition);
        sLod.m_cOrigExtents.ExpandAround(sVertex.m_vecPosition);
        sLod.m_vVertices.push_back(sVertex);
    }

    // The longest side of the full-size box becomes the new scale. Sides of 2, 8 and 4 give 8, so
    // a coordinate of 4 is stored as 0.5. The shape keeps its proportions and stays about the
    // anchor rather than being centred.
    float fLargest = 0.0f;
    if (sLod.m_cOrigExtents.IsValid())
    {
        const OrlVec3 vecSize = sLod.m_cOrigExtents.m_vecMax - sLod.m_cOrigExtents.m_vecMin;
        fLargest = std::max(vecSize.x, std::max(vecSize.y, vecSize.z));
    }
    sLod.m_fOrigScale = fLargest;
    // A box without size gives 0 here instead of a division by zero.
    const float fInverse = fLargest > 0.0f ? 1.0f / fLargest : 0.0f;
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecPosition = sVertex.m_vecPosition * fInverse;
    if (sLod.m_cExtents.IsValid())
        sLod.m_cExtents = OrlBox3(sLod.m_cExtents.m_vecMin * fInverse, sLod.m_cExtents.m_vecMax * fInverse);
}

// Empties the collections whose ids are in the set so that they can be gathered afresh; other
// meshes, even if listed, are left alone.
void CAssets::ClearDirtyCollections(const std::set<int>& setMeshIds)
{
    for (SMesh& sMesh : m_vMeshes)
    {
        if (!sMesh.m_bCollection || setMeshIds.count(sMesh.m_nId) == 0)
            continue;
        sMesh.m_anCollectionData[c_nMarkVertices] = sMesh.m_anCollectionData[c_nMarkIndices] = 0;
        // Zeroing the anchor is what lets the next first contribution choose a new one.
        std::fill(std::begin(sMesh.m_afCollectionData), std::end(sMesh.m_afCollectionData), 0.0f);
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            // m_fOrigScale keeps its old value, but with no vertices left there is no position for
            // it to rescale, and the next skin added replaces it.
            sLod.m_vVertices.clear();
            sLod.m_vTriangles.clear();
            sLod.m_vQuads.clear();
            sLod.m_vDistanceScales.clear();
            sLod.m_strFilename.clear();
            sLod.m_cExtents.MakeEmpty();
            sLod.m_cOrigExtents.MakeEmpty();
        }
    }
}
