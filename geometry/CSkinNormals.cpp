// The skin's shading frame and sides: smoothing of normals, binormals and tangents, tangent rebuilding,
// the winding fix, two-sided skins and back skins.
//
// Every operation sums per-triangle vectors into the vertices the triangle uses. Each vertex adds its
// triangles' vectors in triangle order, as one pass over the triangles would, whichever thread does it:
// the results are bit-identical on any number of threads, and each vertex is written by one thread only.

#include "geometry/CSkin.h"

#include "framework/OrlVec3Comparator.h"
#include "geometry/SkinParallel.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// Of one triangle: the face normal (its length twice the area, so sums weigh triangles by area) and the
// texture-space tangent and binormal.
struct STriangleVectors
{
    OrlVec3 m_vecFace;
    OrlVec3 m_vecTangent;
    OrlVec3 m_vecBinormal;
};

// The face normal alone (as TriangleVectors gives it), for the passes that need no texture-space vectors.
OrlVec3 FaceVector(const CSkinVertex& a, const CSkinVertex& b, const CSkinVertex& c)
{
    const OrlVec3 vecEdge1 = b.m_vecPosition - a.m_vecPosition;
    const OrlVec3 vecEdge2 = c.m_vecPosition - a.m_vecPosition;
    return vecEdge1.Cross(vecEdge2);
}

STriangleVectors TriangleVectors(const CSkinVertex& a, const CSkinVertex& b, const CSkinVertex& c)
{
    const OrlVec3 vecEdge1 = b.m_vecPosition - a.m_vecPosition;
    const OrlVec3 vecEdge2 = c.m_vecPosition - a.m_vecPosition;
    const float fDu1 = b.m_fU - a.m_fU;
    const float fDv1 = b.m_fV - a.m_fV;
    const float fDu2 = c.m_fU - a.m_fU;
    const float fDv2 = c.m_fV - a.m_fV;
    const float r = fDu1 * fDv2 - fDu2 * fDv1;
    // A degenerate mapping contributes its unscaled vectors.
    const float s = r != 0.0f ? 1.0f / r : 1.0f;
    STriangleVectors sVectors;
    sVectors.m_vecFace = vecEdge1.Cross(vecEdge2);
    sVectors.m_vecTangent = (vecEdge1 * fDv2 - vecEdge2 * fDv1) * s;
    sVectors.m_vecBinormal = (vecEdge2 * fDu1 - vecEdge1 * fDu2) * s;
    return sVectors;
}

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// True when the angle between the two vectors is plainly below 90 degrees: their cosine exceeds 0.001.
// Most triangles of a skin agree with their corners' normals by far more; only the others need the
// normalised vectors and the angle. False for vectors too small, too large or not finite to tell.
bool ClearlyAgree(const OrlVec3& vecA, const OrlVec3& vecB)
{
    const float fDot = vecA.Dot(vecB);
    return fDot > 0.0f && fDot * fDot > 0.000001f * (vecA.LengthSquared() * vecB.LengthSquared());
}

OrlVec3 Abs(const OrlVec3& vec)
{
    return OrlVec3(std::fabs(vec.x), std::fabs(vec.y), std::fabs(vec.z));
}

// True when the triangle's corners all name vertices below uiVertices.
bool IsUsable(const unsigned int* pCorners, unsigned int uiVertices)
{
    return pCorners[0] < uiVertices && pCorners[1] < uiVertices && pCorners[2] < uiVertices;
}

// Calls fnVertex(i, sum) once for every vertex i with the sums of the vectors of the whole triangles
// around it (triangles that name a missing vertex are left out). The vertices are split into one range
// per thread; each thread walks every triangle in order, computes the vectors of those that touch its
// range and adds them into its corners there, then hands its vertices on. So every vertex adds its
// triangles in triangle order, as a single pass would, and is finished by one thread.
template <typename TVertex>
void ForEachVertexSum(const CSkin& cSkin, const TVertex& fnVertex)
{
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    const std::size_t uiTriangles = cSkin.GetNumIndices() / 3;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const bool bParallel = dvskin::WorthThreads(uiVertices);
    const int nRanges = bParallel ? std::max(1, omp_get_max_threads()) : 1;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static, 1) num_threads(nRanges) if (bParallel)
    for (int nRange = 0; nRange < nRanges; ++nRange)
    {
        if (cErrors.HasFailed())
        {
            continue;
        }
        try
        {
            const unsigned int uiFirst =
                static_cast<unsigned int>(std::uint64_t{uiVertices} * nRange / nRanges);
            const unsigned int uiEnd =
                static_cast<unsigned int>(std::uint64_t{uiVertices} * (nRange + 1) / nRanges);
            std::vector<STriangleVectors> vSums(
                uiEnd - uiFirst, STriangleVectors{OrlVec3::kZero, OrlVec3::kZero, OrlVec3::kZero});
            for (std::size_t t = 0; t < uiTriangles; ++t)
            {
                const unsigned int* pCorners = pIndices + 3 * t;
                const bool abInRange[3] = {pCorners[0] >= uiFirst && pCorners[0] < uiEnd,
                                           pCorners[1] >= uiFirst && pCorners[1] < uiEnd,
                                           pCorners[2] >= uiFirst && pCorners[2] < uiEnd};
                if (!(abInRange[0] || abInRange[1] || abInRange[2]) || !IsUsable(pCorners, uiVertices))
                {
                    continue;
                }
                const STriangleVectors sVectors =
                    TriangleVectors(pVertices[pCorners[0]], pVertices[pCorners[1]], pVertices[pCorners[2]]);
                for (int c = 0; c < 3; ++c)
                {
                    if (abInRange[c])
                    {
                        STriangleVectors& sSum = vSums[pCorners[c] - uiFirst];
                        sSum.m_vecFace += sVectors.m_vecFace;
                        sSum.m_vecTangent += sVectors.m_vecTangent;
                        sSum.m_vecBinormal += sVectors.m_vecBinormal;
                    }
                }
            }
            for (unsigned int i = uiFirst; i < uiEnd; ++i)
            {
                fnVertex(i, vSums[i - uiFirst]);
            }
        }
        catch (...)
        {
            cErrors.KeepCurrent();
        }
    }
    cErrors.Rethrow();
}

// The smoothing amount: below 1 not below 0; 1 or more, and NaN, are 1.
float ClampedAmount(float fAmount)
{
    return fAmount < 1.0f ? std::max(fAmount, 0.0f) : 1.0f;
}

// Blends the vertex's frame toward the target directions.
void BlendFrame(CSkinVertex& cVertex, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                const OrlVec3& vecTangent, float fAmount, bool bFlipTangent)
{
    cVertex.m_vecNormal = Normalized(cVertex.m_vecNormal + (vecNormal - cVertex.m_vecNormal) * fAmount);
    cVertex.m_vecBinormal =
        Normalized(cVertex.m_vecBinormal + (vecBinormal - cVertex.m_vecBinormal) * fAmount);
    cVertex.m_vecTangent = Normalized(cVertex.m_vecTangent + (vecTangent - cVertex.m_vecTangent) * fAmount);
    if (bFlipTangent)
    {
        cVertex.m_vecTangent = -cVertex.m_vecTangent;
    }
}
} // namespace

void CSkin::SmoothNormals(float fAmount, bool bFlipTangent)
{
    const float fBlend = ClampedAmount(fAmount);
    CSkinVertex* pVertices = m_pVertices;
    ForEachVertexSum(*this,
                     [&](unsigned int i, const STriangleVectors& sSum)
                     {
                         BlendFrame(pVertices[i], Normalized(sSum.m_vecFace), Normalized(sSum.m_vecBinormal),
                                    Normalized(sSum.m_vecTangent), fBlend, bFlipTangent);
                     });
}

void CSkin::ComputeSmoothNormals()
{
    CSkinVertex* pVertices = m_pVertices;
    ForEachVertexSum(*this,
                     [&](unsigned int i, const STriangleVectors& sSum)
                     {
                         pVertices[i].m_vecNormal = Normalized(sSum.m_vecFace);
                         pVertices[i].m_vecBinormal = Normalized(sSum.m_vecBinormal);
                         pVertices[i].m_vecTangent = Normalized(sSum.m_vecTangent);
                     });
}

void CSkin::SmoothNormalsNoSeams(float fAmount, bool bFlipTangent)
{
    const float fBlend = ClampedAmount(fAmount);
    // Face normals summed per position, corner by corner in triangle order, then normalised once.
    std::map<OrlVec3, OrlVec3, OrlVec3Comparator> mapNormals;
    for (unsigned int k = 0; k + 2 < m_uiNumIndices; k += 3)
    {
        const unsigned int* pCorners = m_pIndices.get() + k;
        if (!IsUsable(pCorners, m_uiNumVertices))
        {
            continue;
        }
        const OrlVec3 vecFace =
            FaceVector(m_pVertices[pCorners[0]], m_pVertices[pCorners[1]], m_pVertices[pCorners[2]]);
        for (int c = 0; c < 3; ++c)
        {
            mapNormals[m_pVertices[pCorners[c]].m_vecPosition] += vecFace;
        }
    }
    for (auto& pEntry : mapNormals)
    {
        pEntry.second.Normalize();
    }
    CSkinVertex* pVertices = m_pVertices;
    // The map is only read from here on; a vertex that no triangle uses has no entry and a zero sum.
    ForEachVertexSum(*this,
                     [&](unsigned int i, const STriangleVectors& sSum)
                     {
                         const auto itNormal = mapNormals.find(pVertices[i].m_vecPosition);
                         const OrlVec3 vecNormal =
                             itNormal != mapNormals.end() ? itNormal->second : OrlVec3::kZero;
                         BlendFrame(pVertices[i], vecNormal, Normalized(sSum.m_vecBinormal),
                                    Normalized(sSum.m_vecTangent), fBlend, bFlipTangent);
                     });
}

void CSkin::ComputeTangents()
{
    CSkinVertex* pVertices = m_pVertices;
    ForEachVertexSum(*this,
                     [&](unsigned int i, const STriangleVectors& sSum)
                     {
                         CSkinVertex& cVertex = pVertices[i];
                         const OrlVec3& vecNormal = cVertex.m_vecNormal;
                         const OrlVec3 vecTangent = Abs(sSum.m_vecBinormal.Cross(vecNormal));
                         const OrlVec3 vecBinormal = Abs(vecNormal.Cross(vecTangent));
                         cVertex.m_vecBinormal = Normalized(vecBinormal);
                         cVertex.m_vecTangent = Normalized(vecTangent);
                         // The signs come back from the texture-space sums.
                         for (int k = 0; k < 3; ++k)
                         {
                             if (sSum.m_vecTangent[k] < 0.0f)
                             {
                                 cVertex.m_vecTangent[k] = -cVertex.m_vecTangent[k];
                             }
                             if (sSum.m_vecBinormal[k] < 0.0f)
                             {
                                 cVertex.m_vecBinormal[k] = -cVertex.m_vecBinormal[k];
                             }
                         }
                     });
}

void CSkin::FixWindingForNormals(bool bWholeRange, bool* pResult, unsigned int uiStart, unsigned int uiEnd)
{
    ForgetKeptPositions();
    const unsigned int uiStop = std::min(uiEnd == 0 ? m_uiNumIndices : uiEnd, m_uiNumIndices);
    const unsigned int uiFirst = std::min(uiStart, uiStop);
    // One triangle is never judged as a range.
    const bool bRange = bWholeRange && uiStop - uiFirst > 3;
    unsigned int uiDisagreeing = 0;
    bool bFlipped = false;
    for (unsigned int j = uiFirst; j < uiStop && j + 2 < m_uiNumIndices; j += 3)
    {
        if (!TriangleInRange(j))
        {
            continue;
        }
        unsigned int* pCorners = m_pIndices.get() + j;
        const CSkinVertex& a = m_pVertices[pCorners[0]];
        const CSkinVertex& b = m_pVertices[pCorners[1]];
        const CSkinVertex& c = m_pVertices[pCorners[2]];
        const OrlVec3 vecRawFace = FaceVector(a, b, c);
        const OrlVec3 vecRawNormals = a.m_vecNormal + b.m_vecNormal + c.m_vecNormal;
        if (ClearlyAgree(vecRawFace, vecRawNormals))
        {
            continue;
        }
        const OrlVec3 vecFace = Normalized(vecRawFace);
        const OrlVec3 vecNormals = Normalized(vecRawNormals);
        const float fLengths = vecFace.Length() * vecNormals.Length();
        if (fLengths == 0.0f)
        {
            continue;
        }
        const float fCos = vecFace.Dot(vecNormals) / fLengths;
        const bool bDisagrees = fCos <= -1.0f || (fCos < 1.0f && std::acos(fCos) * 57.2957763671875f > 90.0f);
        if (!bDisagrees)
        {
            continue;
        }
        ++uiDisagreeing;
        if (!bRange)
        {
            std::swap(pCorners[1], pCorners[2]);
            bFlipped = true;
        }
    }
    if (bRange)
    {
        // Half the range's triangles, rounded down; a range turns only when one of them disagrees.
        const unsigned int uiThreshold = (uiStop - uiFirst) / 6;
        if (uiDisagreeing > 0 && uiDisagreeing >= uiThreshold)
        {
            for (unsigned int j = uiFirst; j < uiStop && j + 2 < m_uiNumIndices; j += 3)
            {
                std::swap(m_pIndices[j + 1], m_pIndices[j + 2]);
            }
            bFlipped = true;
        }
    }
    if (pResult != nullptr)
    {
        *pResult = bFlipped;
    }
}

void CSkin::MakeTwoSided()
{
    const unsigned int n = m_uiNumVertices;
    const unsigned int m = m_uiNumIndices;
    const unsigned int q = m_pQuadIndices ? m_uiNumQuadIndices : 0;
    if (n == 0 || m == 0)
    {
        return;
    }
    const std::vector<CSkinVertex> vVertices(m_pVertices, m_pVertices + n);
    const std::vector<CSkinVertexExtra> vExtras(m_pExtras, m_pExtras + n);
    const std::vector<unsigned int> vIndices(m_pIndices.get(), m_pIndices.get() + m);
    const std::vector<unsigned int> vQuads(m_pQuadIndices.get(), m_pQuadIndices.get() + q);
    SetNumVertices(2 * n);
    SetNumIndices(2 * m);
    for (unsigned int k = 0; k < n; ++k)
    {
        m_pVertices[k] = vVertices[k];
        m_pVertices[n + k] = vVertices[k];
        m_pVertices[n + k].m_vecNormal = -vVertices[k].m_vecNormal;
        m_pExtras[k] = vExtras[k];
        m_pExtras[n + k] = vExtras[k];
    }
    for (unsigned int k = 0; k < m; ++k)
    {
        m_pIndices[k] = vIndices[k];
        m_pIndices[m + k] = vIndices[k] + n;
    }
    for (unsigned int k = m; k + 2 < 2 * m; k += 3)
    {
        std::swap(m_pIndices[k + 1], m_pIndices[k + 2]);
    }
    if (q > 0)
    {
        SetNumQuadIndices(2 * q);
        for (unsigned int k = 0; k < q; ++k)
        {
            m_pQuadIndices[k] = vQuads[k];
            m_pQuadIndices[q + k] = vQuads[k] + n;
        }
        for (unsigned int k = q; k + 3 < 2 * q; k += 4)
        {
            std::swap(m_pQuadIndices[k + 1], m_pQuadIndices[k + 3]);
        }
    }
}

void CSkin::CreateBackSkin(CSkin& cSource, float fThickness)
{
    *this = cSource;
    if (m_uiNumIndices < 3)
    {
        return;
    }
    CSkinVertex* pBack = m_pVertices;
    CSkinVertex* pFront = cSource.m_pVertices;
    cSource.ForgetKeptPositions();
    if (fThickness > 0.0f)
    {
        // Every face normal is summed before any position moves.
        std::vector<OrlVec3> vFaceNormals(m_uiNumVertices);
        ForEachVertexSum(*this, [&](unsigned int i, const STriangleVectors& sSum)
                         { vFaceNormals[i] = Normalized(sSum.m_vecFace); });
        dvskin::ParallelFor(m_uiNumVertices,
                            [&](std::size_t i)
                            {
                                const OrlVec3 vecHalf = vFaceNormals[i] * fThickness / 2.0f;
                                pFront[i].m_vecPosition += vecHalf;
                                pBack[i].m_vecPosition -= vecHalf;
                            });
    }
    dvskin::ParallelFor(m_uiNumVertices,
                        [&](std::size_t i) { pBack[i].m_vecNormal = -pBack[i].m_vecNormal; });
    ReverseWinding();
}
