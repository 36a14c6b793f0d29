// Completing mesh levels after they are read: binormal and tangent repair, the size conventions of the
// levels, distance scales, the unwrapped-UV overlap test, combined levels of meshes that continue into
// other meshes, the default cutout and the display list of a mesh.

#include "assets/CAssets.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <parallel/algorithm>
#include <set>

namespace
{
void ScaleLod(SMeshInfo::SLod& sLod, float fFirst, float fSecond)
{
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecPosition = (sVertex.m_vecPosition * fFirst) * fSecond;
    sLod.m_cExtents.m_vecMin = (sLod.m_cExtents.m_vecMin * fFirst) * fSecond;
    sLod.m_cExtents.m_vecMax = (sLod.m_cExtents.m_vecMax * fFirst) * fSecond;
}

float FirstScale(const CAssets::SMesh& sMesh)
{
    return sMesh.m_vLods.empty() ? 1.0f : sMesh.m_vLods.front().m_fOrigScale;
}

float Reciprocal(float f)
{
    return f == 0.0f ? 0.0f : 1.0f / f;
}

// One texture coordinate of the overlap test with the vertex it belongs to.
struct STempUV
{
    float m_fU;
    float m_fV;
    std::int32_t m_nIndex;
};

// Orders by u, then by vertex index, so that equal u values come in one defined order on any number of
// threads. NaN sorts after every number.
bool UVLess(const STempUV& a, const STempUV& b)
{
    if (a.m_fU < b.m_fU)
        return true;
    if (b.m_fU < a.m_fU)
        return false;
    const bool bNanA = std::isnan(a.m_fU);
    const bool bNanB = std::isnan(b.m_fU);
    if (bNanA != bNanB)
        return bNanB;
    return a.m_nIndex < b.m_nIndex;
}

// Upper bound of a u value in the sorted list (NaN entries count as above every number).
size_t UpperBound(const std::vector<STempUV>& vSorted, float fU)
{
    const auto it =
        std::upper_bound(vSorted.begin(), vSorted.end(), fU,
                         [](float f, const STempUV& s) { return f < s.m_fU || std::isnan(s.m_fU); });
    return static_cast<size_t>(it - vSorted.begin());
}

float Cross(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

// True when some vertex of another index lies inside triangle i in texture space.
bool TriangleCoversAPoint(const SMeshInfo::SLod& sLod, const std::vector<STempUV>& vSorted, size_t i)
{
    const int* pTri = &sLod.m_vTriangles[3 * i];
    const size_t uiVertices = sLod.m_vVertices.size();
    for (int k = 0; k < 3; ++k)
        if (pTri[k] < 0 || static_cast<size_t>(pTri[k]) >= uiVertices)
            return false;
    const OrlVec2& q1 = sLod.m_vVertices[static_cast<size_t>(pTri[0])].m_vecTexCoords;
    const OrlVec2& q2 = sLod.m_vVertices[static_cast<size_t>(pTri[1])].m_vecTexCoords;
    const OrlVec2& q3 = sLod.m_vVertices[static_cast<size_t>(pTri[2])].m_vecTexCoords;
    for (const OrlVec2* p : {&q1, &q2, &q3})
        if (std::isnan(p->x) || std::isnan(p->y))
            return false;
    const float fD = Cross(q1.x, q1.y, q2.x, q2.y, q3.x, q3.y);
    const float fMinU = std::min({q1.x, q2.x, q3.x});
    const float fMaxU = std::max({q1.x, q2.x, q3.x});
    // From the last entry whose u is not above the smallest u to before the last entry whose u is not
    // above the largest.
    const size_t uiBeginBound = UpperBound(vSorted, fMinU);
    const size_t uiEndBound = UpperBound(vSorted, fMaxU);
    const size_t uiBegin = uiBeginBound > 0 ? uiBeginBound - 1 : 0;
    const size_t uiEnd = uiEndBound > 0 ? uiEndBound - 1 : 0;
    for (size_t j = uiBegin; j < uiEnd; ++j)
    {
        const STempUV& p = vSorted[j];
        if (p.m_nIndex == pTri[0] || p.m_nIndex == pTri[1] || p.m_nIndex == pTri[2])
            continue;
        const float fW1 = Cross(q1.x, q1.y, p.m_fU, p.m_fV, q3.x, q3.y);
        const float fW2 = Cross(q1.x, q1.y, q2.x, q2.y, p.m_fU, p.m_fV);
        if ((fW1 < 0.0f) != (fW2 < 0.0f))
            continue;
        const bool bInside = fD < 0.0f ? (fW1 < -1e-7f && fD <= fW1 + fW2) : (fW1 > 1e-7f && fW1 + fW2 <= fD);
        if (bInside)
            return true;
    }
    return false;
}
} // namespace

bool CAssets::CorrectBinormalTangentProblems(SMeshAssetVertex& sVertex)
{
    if (sVertex.m_vecTangent.Length() >= 0.1f && sVertex.m_vecBinormal.Length() >= 0.1f)
        return false;
    const OrlVec3& vecNormal = sVertex.m_vecNormal;
    const OrlVec3 vecReference = (vecNormal.x == 1.0f && vecNormal.y == 0.0f && vecNormal.z == 0.0f)
                                     ? OrlVec3(0.0f, 1.0f, 0.0f)
                                     : OrlVec3(1.0f, 0.0f, 0.0f);
    OrlVec3 vecBinormal = vecNormal.Cross(vecReference);
    if (vecBinormal.Length() != 0.0f)
        vecBinormal.Normalize();
    OrlVec3 vecTangent = vecBinormal.Cross(vecNormal);
    if (vecTangent.Length() != 0.0f)
        vecTangent.Normalize();
    sVertex.m_vecBinormal = vecBinormal;
    sVertex.m_vecTangent = vecTangent;
    return true;
}

void CAssets::UnitizeLodMesh(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, FirstScale(sMesh), Reciprocal(sLod.m_fOrigScale));
}

void CAssets::ScaleLodMeshLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, sLod.m_fOrigScale, Reciprocal(FirstScale(sMesh)));
}

void CAssets::ReturnLodMeshToOriginalSize(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, FirstScale(sMesh), 1.0f);
}

void CAssets::ScaleLodMeshFromOriginalLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, Reciprocal(FirstScale(sMesh)), 1.0f);
}

void CAssets::UnitizeLodMeshes(SMesh& sMesh, bool bUnitized)
{
    if (sMesh.m_bUnitized == bUnitized)
        return;
    sMesh.m_bUnitized = bUnitized;
    for (size_t i = 1; i < sMesh.m_vLods.size() && i < 3; ++i)
    {
        if (bUnitized)
            UnitizeLodMesh(sMesh, sMesh.m_vLods[i]);
        else
            ScaleLodMeshLikeTheFirstOne(sMesh, sMesh.m_vLods[i]);
    }
}

void CAssets::ComputeMeshDistanceScales(SMeshInfo::SLod& sLod)
{
    sLod.m_vDistanceScales.clear();
    if (sLod.m_vVertices.empty())
        return;
    sLod.m_vDistanceScales.resize(sLod.m_vVertices.size());
    sLod.m_nNearestVertex = -1;
    float fNearest = std::numeric_limits<float>::max();
    float fFarthest = 0.0f;
    for (size_t i = 0; i < sLod.m_vVertices.size(); ++i)
    {
        const float fDistance = sLod.m_vVertices[i].m_vecPosition.Length();
        sLod.m_vDistanceScales[i] = fDistance;
        if (sLod.m_nNearestVertex < 0 || fDistance < fNearest)
        {
            fNearest = fDistance;
            sLod.m_nNearestVertex = static_cast<int>(i);
        }
        fFarthest = std::max(fFarthest, fDistance);
    }
    if (fFarthest > 0.0f)
        for (float& fScale : sLod.m_vDistanceScales)
            fScale /= fFarthest;
}

void CAssets::UpdateVertexDistanceScalesIfNecessary(SMeshInfo& sMesh)
{
    for (size_t i = 0; i < sMesh.m_vLods.size() && i < 3; ++i)
    {
        SMeshInfo::SLod& sLod = sMesh.m_vLods[i];
        if (sLod.m_vDistanceScales.size() != sLod.m_vVertices.size())
            ComputeMeshDistanceScales(sLod);
    }
}

SMeshInfo* CAssets::GetMesh(unsigned int uiMeshId)
{
    const int nPosition = MeshPosition(static_cast<int>(uiMeshId));
    if (nPosition < 0 || static_cast<size_t>(nPosition) >= m_vMeshes.size())
        return nullptr;
    SMesh& sMesh = m_vMeshes[static_cast<size_t>(nPosition)];
    SMeshInfo* pInfo = sMesh.m_pCombinedLods ? sMesh.m_pCombinedLods.get() : &sMesh;
    UpdateVertexDistanceScalesIfNecessary(*pInfo);
    return pInfo;
}

void CAssets::HandleUnwrappedUVs(SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    const auto nVertices = static_cast<std::int64_t>(sLod.m_vVertices.size());
    std::vector<STempUV> vSorted(static_cast<size_t>(nVertices));
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nVertices; ++i)
    {
        const OrlVec2& vecUV = sLod.m_vVertices[static_cast<size_t>(i)].m_vecTexCoords;
        vSorted[static_cast<size_t>(i)] = STempUV{vecUV.x, vecUV.y, static_cast<std::int32_t>(i)};
    }
    // The keys are unique (the vertex index breaks ties), so every thread count gives the one order.
    __gnu_parallel::sort(vSorted.begin(), vSorted.end(), UVLess);

    // Workers only ever set the flag; once it is set nobody needs to test further.
    std::atomic<bool> bOverlap{false};
    const auto nTriangles = static_cast<std::int64_t>(sLod.m_vTriangles.size() / 3);
#pragma omp parallel for schedule(dynamic, 1024)
    for (std::int64_t i = 0; i < nTriangles; ++i)
    {
        if (bOverlap.load(std::memory_order_relaxed))
            continue;
        if (TriangleCoversAPoint(sLod, vSorted, static_cast<size_t>(i)))
            bOverlap.store(true, std::memory_order_relaxed);
    }

#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nVertices; ++i)
    {
        SMeshAssetVertex& sVertex = sLod.m_vVertices[static_cast<size_t>(i)];
        sVertex.m_vecUnwrappedTexCoords = sVertex.m_vecTexCoords;
    }
    if (bOverlap.load())
        sMesh.m_bUnwrappedUVs = false;
}

void CAssets::UpdateMeshCombinedLODs()
{
    for (SMesh& sMesh : m_vMeshes)
    {
        if (sMesh.m_nMoreLodsMeshId == -1)
        {
            sMesh.m_pCombinedLods.reset();
            continue;
        }
        auto pCombined = std::make_shared<SMeshInfo>(static_cast<const SMeshInfo&>(sMesh));
        pCombined->m_vLods.clear();
        // A first level of scale 0 would make every factor undefined: the continuing levels keep their
        // size then.
        const float fOwnScale = FirstScale(sMesh);
        std::set<const SMesh*> setVisited;
        const SMesh* pCurrent = &sMesh;
        while (pCurrent != nullptr && setVisited.insert(pCurrent).second)
        {
            const bool bWasEmpty = pCombined->m_vLods.empty();
            const float fFactor = fOwnScale == 0.0f ? 1.0f : FirstScale(*pCurrent) / fOwnScale;
            for (size_t i = 0; i < pCurrent->m_vLods.size() && i < 3; ++i)
            {
                if (pCurrent->m_vLods[i].m_vTriangles.empty())
                    continue;
                pCombined->m_vLods.push_back(pCurrent->m_vLods[i]);
                if (!bWasEmpty)
                    for (SMeshAssetVertex& sVertex : pCombined->m_vLods.back().m_vVertices)
                        sVertex.m_vecPosition = sVertex.m_vecPosition * fFactor;
            }
            const int nNext = MeshPosition(pCurrent->m_nMoreLodsMeshId);
            pCurrent = nNext >= 0 && static_cast<size_t>(nNext) < m_vMeshes.size()
                           ? &m_vMeshes[static_cast<size_t>(nNext)]
                           : nullptr;
        }
        while (pCombined->m_vLods.size() < 3)
            pCombined->m_vLods.emplace_back();
        sMesh.m_pCombinedLods = std::move(pCombined);
    }
}

void CAssets::SMesh::InitializeCutout()
{
    for (size_t i = 0; i < m_vLods.size() && i < 3; ++i)
    {
        SLod& sLod = m_vLods[i];
        if (sLod.m_bCutoutMade)
            continue;
        sLod.m_bCutoutTwoSided = false;
        sLod.m_fTessellation = 0.0f;
        sLod.m_fEdgeTessellation = 0.0f;
        sLod.m_nCutoutStyle = 0;
        sLod.m_vecPivot = OrlVec2(0.5f, 0.25f);
        sLod.m_vCutoutPoints.insert(sLod.m_vCutoutPoints.end(), {OrlVec2(0.1f, 0.1f), OrlVec2(0.9f, 0.1f),
                                                                 OrlVec2(0.9f, 0.9f), OrlVec2(0.1f, 0.9f)});
        sLod.m_vCutoutMask.assign(256 * 256, true);
        sLod.m_vCutoutColors.assign(256 * 256, 0xFFFFFFFFu);
        sLod.m_vCutoutAnchors.clear();
        sLod.m_vCutoutLayers.clear();
        sLod.m_bCutoutMade = true;
    }
}

bool CAssets::IsMeshACollection(int nMeshId) const
{
    const int nPosition = MeshPosition(nMeshId);
    return nPosition >= 0 && static_cast<size_t>(nPosition) < m_vMeshes.size() &&
           m_vMeshes[static_cast<size_t>(nPosition)].m_bCollection;
}

bool CAssets::CollectionsInUse() const
{
    return std::any_of(m_vMeshes.begin(), m_vMeshes.end(), [](const SMesh& s) { return s.m_bCollection; });
}

unsigned int CAssets::MakeDisplayListFromMesh(const SMeshInfo& sMesh)
{
    const GLuint uiList = glGenLists(1);
    glNewList(uiList, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    if (!sMesh.m_vLods.empty())
    {
        const SMeshInfo::SLod& sLod = sMesh.m_vLods.front();
        for (int nIndex : sLod.m_vTriangles)
        {
            if (nIndex < 0 || static_cast<size_t>(nIndex) >= sLod.m_vVertices.size())
                continue;
            const SMeshAssetVertex& sVertex = sLod.m_vVertices[static_cast<size_t>(nIndex)];
            glNormal3f(sVertex.m_vecNormal.x, sVertex.m_vecNormal.y, sVertex.m_vecNormal.z);
            glTexCoord2f(sVertex.m_vecTexCoords.x, sVertex.m_vecTexCoords.y);
            glVertex3f(sVertex.m_vecPosition.x, sVertex.m_vecPosition.y, sVertex.m_vecPosition.z);
        }
    }
    glEnd();
    glEndList();
    return uiList;
}
