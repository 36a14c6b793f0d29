// The Embree scenes of Geometry forces: the mesh scene and its instance for a mesh source, one skin
// geometry per source skin for a generator source, and the ray, closest-point, inside and mesh-ray
// queries on them. Scenes change only on the computing thread between the parallel node loops; the
// queries only read them and write their own records, so any number of workers may ask at once.

#include "scene/CForceObjectGeometry.h"
#include "scene/EmbreeRay.h"

#include "assets/SMeshInfo.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFinite.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/ClosestPointOnTriangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Back faces passed by one cast at most, and crossings counted by one inside test at most: far from the
// origin a step adds nothing, and two triangles on one edge can answer in turn for ever.
constexpr int c_nMaxBackFaceCasts = 64;
constexpr int c_nMaxCrossings = 10000;
// How far past a back face the next cast starts, in multiples of the direction.
constexpr float c_fBackFaceStep = 0.0001f;

OrlVec3 TransformPoint(const float* m, const OrlVec3& p)
{
    return OrlVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// The result record of one closest-point query, with the query point in the space of the instance last
// entered (the same for all of that instance's triangles).
struct SClosestQuery
{
    const CForceObject::SGeometry* m_pGeometry = nullptr;
    OrlVec3 m_vecPoint{0.0f, 0.0f, 0.0f};
    unsigned int m_uiLocalInstance = RTC_INVALID_GEOMETRY_ID;
    OrlVec3 m_vecLocalPoint{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecClosest{0.0f, 0.0f, 0.0f};
    float m_fDistance = FLT_MAX;
    unsigned int m_uiPrimitive = RTC_INVALID_GEOMETRY_ID;
    unsigned int m_uiGeometry = RTC_INVALID_GEOMETRY_ID;
};

bool Record(RTCPointQueryFunctionArguments* pArgs, SClosestQuery& sQuery, const OrlVec3& vecClosest,
            float fDistance)
{
    if (!(fDistance < pArgs->query->radius))
        return false;
    sQuery.m_vecClosest = vecClosest;
    sQuery.m_fDistance = fDistance;
    sQuery.m_uiPrimitive = pArgs->primID;
    sQuery.m_uiGeometry = pArgs->geomID;
    pArgs->query->radius = fDistance;
    return true;
}

// Whether a point at this squared distance surely lies no nearer than fBound: far enough beyond it that
// no rounding of the root (and of a division by the scale) brings it below. Such triangles are passed
// over without the root; every other one is measured exactly as it always is.
bool SurelyNotNearer(float fLengthSquared, float fBound)
{
    const float fLimit = fBound * fBound * 1.001f;
    return std::isfinite(fLimit) && fLengthSquared > fLimit;
}

// The squared distance from the point to the triangle's bounding box: never more than to the triangle.
// The same from the box's corners.
float BoxDistanceSquared(const OrlVec3& vecLow, const OrlVec3& vecHigh, const OrlVec3& p)
{
    const auto fnAxis = [](float fLowest, float fHighest, float fP)
    {
        const float fLow = fLowest - fP;
        const float fHigh = fP - fHighest;
        const float fOut = std::max(0.0f, std::max(fLow, fHigh));
        return fOut * fOut;
    };
    return fnAxis(vecLow.x, vecHigh.x, p.x) + fnAxis(vecLow.y, vecHigh.y, p.y) +
           fnAxis(vecLow.z, vecHigh.z, p.z);
}

OrlVec3 Lowest(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    return OrlVec3(std::min(a.x, std::min(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)),
                   std::min(a.z, std::min(b.z, c.z)));
}

OrlVec3 Highest(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    return OrlVec3(std::max(a.x, std::max(b.x, c.x)), std::max(a.y, std::max(b.y, c.y)),
                   std::max(a.z, std::max(b.z, c.z)));
}

float BoxDistanceSquared(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& p)
{
    return BoxDistanceSquared(Lowest(a, b, c), Highest(a, b, c), p);
}

// The point query of every force geometry: mesh triangles (always below an instance) in mesh space when
// the instance is a similarity, else in world space; skin triangles in world space.
bool ClosestPointFunc(RTCPointQueryFunctionArguments* pArgs)
{
    auto& sQuery = *static_cast<SClosestQuery*>(pArgs->userPtr);
    const CForceObject::SGeometry& sGeometry = *sQuery.m_pGeometry;
    const unsigned int uiTriangle = pArgs->primID;
    const unsigned int n = pArgs->context->instStackSize;
    const SForceTriangles* pTriangles = nullptr;
    if (n > 0)
    {
        pTriangles = &sGeometry.m_cMesh;
    }
    else
    {
        auto it = sGeometry.m_mapSkinGeometries.find(pArgs->geomID);
        if (it != sGeometry.m_mapSkinGeometries.end())
            pTriangles = &it->second.m_cTriangles;
    }
    if (pTriangles == nullptr || uiTriangle >= pTriangles->TriangleCount())
        return false;
    const unsigned int* pCorners = &pTriangles->m_vIndices[3 * static_cast<std::size_t>(uiTriangle)];
    OrlVec3 a = pTriangles->Position(pCorners[0]);
    OrlVec3 b = pTriangles->Position(pCorners[1]);
    OrlVec3 c = pTriangles->Position(pCorners[2]);
    if (n > 0 && pArgs->similarityScale > 0.0f)
    {
        if (sQuery.m_uiLocalInstance != pArgs->context->instID[n - 1])
        {
            sQuery.m_uiLocalInstance = pArgs->context->instID[n - 1];
            sQuery.m_vecLocalPoint = TransformPoint(pArgs->context->world2inst[n - 1], sQuery.m_vecPoint);
        }
        const OrlVec3& p = sQuery.m_vecLocalPoint;
        const float fBound = pArgs->query->radius * pArgs->similarityScale;
        if (SurelyNotNearer(BoxDistanceSquared(a, b, c, p), fBound))
            return false;
        const OrlVec3 k = ClosestPointOnTriangle(a, b, c, p);
        if (SurelyNotNearer((k - p).LengthSquared(), fBound))
            return false;
        const float fDistance = (k - p).Length() / pArgs->similarityScale;
        // Only a nearer point is taken back to world space.
        if (!(fDistance < pArgs->query->radius))
            return false;
        return Record(pArgs, sQuery, TransformPoint(pArgs->context->inst2world[n - 1], k), fDistance);
    }
    if (n > 0)
    {
        const float* m = pArgs->context->inst2world[n - 1];
        a = TransformPoint(m, a);
        b = TransformPoint(m, b);
        c = TransformPoint(m, c);
    }
    if (SurelyNotNearer(BoxDistanceSquared(a, b, c, sQuery.m_vecPoint), pArgs->query->radius))
        return false;
    const OrlVec3 k = ClosestPointOnTriangle(a, b, c, sQuery.m_vecPoint);
    if (SurelyNotNearer((k - sQuery.m_vecPoint).LengthSquared(), pArgs->query->radius))
        return false;
    return Record(pArgs, sQuery, k, (k - sQuery.m_vecPoint).Length());
}

// --- The direct query of few triangles ---

// What scene queries over every triangle tell of the instance: the matrices and the scale it hands over
// (alike for every triangle), and the order in which the first query met the triangles. Every later
// query must meet them in that same order, each once.
struct SFewProbe
{
    unsigned int m_uiTriangles = 0;
    bool m_bAlike = true;
    bool m_bFirst = true;
    unsigned int m_uiGeometry = RTC_INVALID_GEOMETRY_ID;
    unsigned int m_uiInstance = RTC_INVALID_GEOMETRY_ID;
    float m_fScale = 0.0f;
    float m_afWorldToMesh[16] = {};
    float m_afMeshToWorld[16] = {};
    std::vector<unsigned int> m_vOrder;
    // The triangles met by the current query.
    std::size_t m_uiMet = 0;
};

bool FewProbeFunc(RTCPointQueryFunctionArguments* pArgs)
{
    auto& sProbe = *static_cast<SFewProbe*>(pArgs->userPtr);
    const float* pWorldToMesh = pArgs->context->world2inst[0];
    const float* pMeshToWorld = pArgs->context->inst2world[0];
    if (pArgs->context->instStackSize != 1 || pArgs->primID >= sProbe.m_uiTriangles)
    {
        sProbe.m_bAlike = false;
        return false;
    }
    if (sProbe.m_bFirst && sProbe.m_vOrder.empty())
    {
        sProbe.m_uiGeometry = pArgs->geomID;
        sProbe.m_uiInstance = pArgs->context->instID[0];
        sProbe.m_fScale = pArgs->similarityScale;
        std::memcpy(sProbe.m_afWorldToMesh, pWorldToMesh, sizeof(sProbe.m_afWorldToMesh));
        std::memcpy(sProbe.m_afMeshToWorld, pMeshToWorld, sizeof(sProbe.m_afMeshToWorld));
    }
    else if (pArgs->geomID != sProbe.m_uiGeometry || pArgs->context->instID[0] != sProbe.m_uiInstance ||
             std::memcmp(&pArgs->similarityScale, &sProbe.m_fScale, sizeof(float)) != 0 ||
             std::memcmp(pWorldToMesh, sProbe.m_afWorldToMesh, sizeof(sProbe.m_afWorldToMesh)) != 0 ||
             std::memcmp(pMeshToWorld, sProbe.m_afMeshToWorld, sizeof(sProbe.m_afMeshToWorld)) != 0)
    {
        sProbe.m_bAlike = false;
    }
    if (sProbe.m_bFirst)
        sProbe.m_vOrder.push_back(pArgs->primID);
    else if (sProbe.m_uiMet >= sProbe.m_vOrder.size() || sProbe.m_vOrder[sProbe.m_uiMet] != pArgs->primID)
        sProbe.m_bAlike = false;
    ++sProbe.m_uiMet;
    return false;
}

// Coordinates beyond this are not measured directly (nor any sum that may come near it).
constexpr float c_fFewLimit = 1e17f;

bool WithinFewLimit(const float* pValues, std::size_t uiCount)
{
    for (std::size_t i = 0; i < uiCount; ++i)
        if (!(std::fabs(pValues[i]) <= c_fFewLimit))
            return false;
    return true;
}

// The scene queried without a bound from each point: true when every query met every triangle once, in
// the order of the first, and handed over the same matrices and scale.
bool ProbeFewTriangles(RTCScene hScene, const std::vector<OrlVec3>& vPoints, SFewProbe& sProbe)
{
    for (const OrlVec3& vecPoint : vPoints)
    {
        RTC_ALIGN(16) RTCPointQuery sPoint;
        sPoint.x = vecPoint.x;
        sPoint.y = vecPoint.y;
        sPoint.z = vecPoint.z;
        sPoint.time = 0.0f;
        sPoint.radius = FLT_MAX;
        RTCPointQueryContext sContext;
        rtcInitPointQueryContext(&sContext);
        sProbe.m_uiMet = 0;
        rtcPointQuery(hScene, &sPoint, &sContext, FewProbeFunc, &sProbe);
        if (!sProbe.m_bAlike || sProbe.m_uiMet != sProbe.m_uiTriangles)
            return false;
        sProbe.m_bFirst = false;
    }
    std::vector<unsigned int> vSorted = sProbe.m_vOrder;
    std::sort(vSorted.begin(), vSorted.end());
    for (unsigned int i = 0; i < vSorted.size(); ++i)
        if (vSorted[i] != i)
            return false;
    return true;
}

void FillFewTriangles(CForceObject::SGeometry& g)
{
    g.m_cFew = SFewTriangles();
    const SForceTriangles& sMesh = g.m_cMesh;
    if (g.m_pForceScene == nullptr || g.m_pMeshInstance == nullptr || g.m_nMeshGeomID < 0 ||
        !g.m_bTransformValid || sMesh.TriangleCount() == 0 ||
        sMesh.TriangleCount() > SFewTriangles::c_uiMaxTriangles ||
        !WithinFewLimit(sMesh.m_vPositions.data(), sMesh.m_vPositions.size()))
        return;
    // The scene is asked from points all around the mesh, from its middle, its corners and the middles
    // of its triangles: the order in which it meets the triangles must be the same from everywhere (as it
    // is when they share one leaf), since the first of equally near triangles is the one it answers.
    const OrlMatrix4& m = g.m_matTransformForSuper;
    const auto fnWorld = [&m](const OrlVec3& v) { return m * v; };
    OrlVec3 vecLow(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecHigh(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    std::vector<OrlVec3> vPoints;
    for (unsigned int t = 0; t < sMesh.TriangleCount(); ++t)
    {
        const unsigned int* pCorners = &sMesh.m_vIndices[3 * static_cast<std::size_t>(t)];
        OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 3; ++k)
        {
            const OrlVec3 v = fnWorld(sMesh.Position(pCorners[k]));
            vPoints.push_back(v);
            vecSum = vecSum + v;
            vecLow = OrlVec3(std::min(vecLow.x, v.x), std::min(vecLow.y, v.y), std::min(vecLow.z, v.z));
            vecHigh = OrlVec3(std::max(vecHigh.x, v.x), std::max(vecHigh.y, v.y), std::max(vecHigh.z, v.z));
        }
        vPoints.push_back(vecSum * (1.0f / 3.0f));
    }
    const OrlVec3 vecMiddle = (vecLow + vecHigh) * 0.5f;
    const float fFar = 4.0f * (vecHigh - vecLow).Length() + 1.0f;
    vPoints.push_back(vecMiddle);
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || y != 0 || z != 0)
                    vPoints.push_back(
                        vecMiddle +
                        OrlVec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * fFar);
    for (const OrlVec3& v : vPoints)
        if (!IsFinite(v))
            return;
    SFewProbe sProbe;
    sProbe.m_uiTriangles = sMesh.TriangleCount();
    if (!ProbeFewTriangles(g.m_pForceScene, vPoints, sProbe) ||
        sProbe.m_uiGeometry != static_cast<unsigned int>(g.m_nMeshGeomID) || !(sProbe.m_fScale >= 0.0f) ||
        !std::isfinite(sProbe.m_fScale) || !WithinFewLimit(sProbe.m_afWorldToMesh, 16) ||
        !WithinFewLimit(sProbe.m_afMeshToWorld, 16))
        return;
    SFewTriangles& sFew = g.m_cFew;
    sFew.m_fScale = sProbe.m_fScale;
    std::memcpy(sFew.m_afWorldToMesh, sProbe.m_afWorldToMesh, sizeof(sFew.m_afWorldToMesh));
    std::memcpy(sFew.m_afMeshToWorld, sProbe.m_afMeshToWorld, sizeof(sFew.m_afMeshToWorld));
    const bool bMeshSpace = sFew.m_fScale > 0.0f;
    for (unsigned int t : sProbe.m_vOrder)
    {
        const unsigned int* pCorners = &sMesh.m_vIndices[3 * static_cast<std::size_t>(t)];
        SFewTriangles::STriangle sTriangle;
        OrlVec3* apCorners[3] = {&sTriangle.m_vecA, &sTriangle.m_vecB, &sTriangle.m_vecC};
        for (int k = 0; k < 3; ++k)
        {
            // Exactly the corners the scene's query measures.
            const OrlVec3 v = sMesh.Position(pCorners[k]);
            *apCorners[k] = bMeshSpace ? v : TransformPoint(sFew.m_afMeshToWorld, v);
            const float afCoordinates[3] = {apCorners[k]->x, apCorners[k]->y, apCorners[k]->z};
            if (!WithinFewLimit(afCoordinates, 3))
            {
                g.m_cFew = SFewTriangles();
                return;
            }
            for (float f : afCoordinates)
                sFew.m_fExtent = std::max(sFew.m_fExtent, std::fabs(f));
        }
        const OrlVec3 &a = sTriangle.m_vecA, &b = sTriangle.m_vecB, &c = sTriangle.m_vecC;
        sTriangle.m_vecAB = b - a;
        sTriangle.m_vecAC = c - a;
        sTriangle.m_vecLow = Lowest(a, b, c);
        sTriangle.m_vecHigh = Highest(a, b, c);
        sFew.m_vTriangles.push_back(sTriangle);
    }
    sFew.m_bReady = true;
}

// The closest point of few triangles within fRadius, as the scene's query answers it; false when the
// direct measure cannot tell what that answer is (the scene must be asked). The triangles are measured in the order in which the scene meets
// them, and the first at the least distance is kept, as the scene keeps it. The scene passes over a part
// whose box lies beyond the least distance found so far, which rounding may do to the box that holds
// the nearest triangle when one met before it lies within a hair of that box: then the scene decides.
bool ClosestOfFewTriangles(const SFewTriangles& sFew, const OrlVec3& vecPoint, float fRadius,
                           OrlVec3& vecClosest)
{
    if (fRadius != FLT_MAX)
        return false;
    const bool bMeshSpace = sFew.m_fScale > 0.0f;
    const OrlVec3 p = bMeshSpace ? TransformPoint(sFew.m_afWorldToMesh, vecPoint) : vecPoint;
    // The size of the numbers that the measures round: the corners, the point and the terms of its way
    // into mesh space (which the scene rounds in its own way); in world space the terms grow by the
    // largest row of the way back.
    float fExtent =
        std::max(sFew.m_fExtent, std::max(std::fabs(p.x), std::max(std::fabs(p.y), std::fabs(p.z))));
    const float* m = sFew.m_afWorldToMesh;
    float fTerms = 0.0f;
    for (int r = 0; r < 3; ++r)
        fTerms = std::max(fTerms, std::fabs(m[r] * vecPoint.x) + std::fabs(m[4 + r] * vecPoint.y) +
                                      std::fabs(m[8 + r] * vecPoint.z) + std::fabs(m[12 + r]));
    if (!bMeshSpace)
    {
        const float* w = sFew.m_afMeshToWorld;
        float fRow = 0.0f;
        for (int r = 0; r < 3; ++r)
            fRow = std::max(fRow, std::fabs(w[r]) + std::fabs(w[4 + r]) + std::fabs(w[8 + r]));
        fTerms *= std::max(fRow, 1.0f);
    }
    fExtent = std::max(fExtent, fTerms);
    if (!(fExtent <= c_fFewLimit))
        return false;
    // A hair: some eight roundings of the numbers' size, and some sixteen of the distances themselves
    // (the scene's point and box measure round by less than half of that).
    const float fHair = 1e-6f * fExtent;
    constexpr float c_fHairShare = 2e-6f;
    // The least length (in the triangles' space) of all triangles measured, and of those before the
    // nearest.
    float fLeast = FLT_MAX;
    float fLeastBefore = FLT_MAX;
    float fBest = FLT_MAX;
    float fBestBoxSquared = 0.0f;
    OrlVec3 vecBest;
    for (const SFewTriangles::STriangle& sTriangle : sFew.m_vTriangles)
    {
        // Only triangles surely beyond two hairs of the least length are passed over.
        const float fBound = (fLeast + 2.0f * fHair) * (1.0f + c_fHairShare);
        const float fBoxSquared = BoxDistanceSquared(sTriangle.m_vecLow, sTriangle.m_vecHigh, p);
        if (SurelyNotNearer(fBoxSquared, fBound))
            continue;
        const OrlVec3 k = ClosestPointOnTriangle(sTriangle.m_vecA, sTriangle.m_vecB, sTriangle.m_vecC, p,
                                                 sTriangle.m_vecAB, sTriangle.m_vecAC);
        if (SurelyNotNearer((k - p).LengthSquared(), fBound))
            continue;
        const float fLength = (k - p).Length();
        const float fDistance = bMeshSpace ? fLength / sFew.m_fScale : fLength;
        if (fDistance < fBest)
        {
            fLeastBefore = fLeast;
            fBest = fDistance;
            fBestBoxSquared = fBoxSquared;
            vecBest = k;
        }
        fLeast = std::min(fLeast, fLength);
    }
    const float fBox = std::sqrt(fBestBoxSquared);
    // Every triangle passed over lies beyond two hairs of the least length, so beyond the hair of the
    // nearest one's box.
    if (!(fBest < FLT_MAX) || !(fBox <= fLeast + fHair) ||
        fLeastBefore <= (fBox + fHair) * (1.0f + c_fHairShare))
        return false;
    vecClosest = bMeshSpace ? TransformPoint(sFew.m_afMeshToWorld, vecBest) : vecBest;
    return true;
}

void CopyVector(std::vector<float>& v, unsigned int uiVertex, const OrlVec3& vec)
{
    v[3 * uiVertex] = vec.x;
    v[3 * uiVertex + 1] = vec.y;
    v[3 * uiVertex + 2] = vec.z;
}

// Triangles from positions, surface vectors and indices; corners outside the vertices make a triangle
// degenerate.
template <typename FnVertex>
void FillTriangles(SForceTriangles& cOut, unsigned int uiVertices, const unsigned int* puiIndices,
                   unsigned int uiIndices, FnVertex fnVertex)
{
    cOut.m_vPositions.assign(3 * static_cast<std::size_t>(uiVertices) + 1, 0.0f);
    for (std::vector<float>& v : cOut.m_avAttributes)
        v.assign(3 * static_cast<std::size_t>(uiVertices) + 1, 0.0f);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        OrlVec3 avValues[4];
        fnVertex(i, avValues);
        CopyVector(cOut.m_vPositions, i, avValues[0]);
        for (unsigned int s = 0; s < 3; ++s)
            CopyVector(cOut.m_avAttributes[s], i, avValues[s + 1]);
    }
    cOut.m_vPositions.pop_back();
    const unsigned int uiTriangles = uiIndices / 3;
    cOut.m_vIndices.assign(puiIndices, puiIndices + 3 * static_cast<std::size_t>(uiTriangles));
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        unsigned int* p = &cOut.m_vIndices[3 * static_cast<std::size_t>(t)];
        if (p[0] >= uiVertices || p[1] >= uiVertices || p[2] >= uiVertices)
            p[0] = p[1] = p[2] = 0;
    }
}
} // namespace

bool SForceTriangles::Interpolate(unsigned int uiSlot, unsigned int uiTriangle, float fU, float fV,
                                  OrlVec3& vecOut) const
{
    if (uiSlot > 2 || uiTriangle >= TriangleCount())
        return false;
    const unsigned int* p = &m_vIndices[3 * static_cast<std::size_t>(uiTriangle)];
    const std::vector<float>& v = m_avAttributes[uiSlot];
    const float w0 = 1.0f - fU - fV;
    const float afW[3] = {w0, fU, fV};
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
        vecSum = vecSum + OrlVec3(v[3 * p[k]], v[3 * p[k] + 1], v[3 * p[k] + 2]) * afW[k];
    vecOut = vecSum;
    return true;
}

RTCGeometry SForceTriangles::MakeGeometry(RTCDevice hDevice) const
{
    if (hDevice == nullptr || VertexCount() == 0 || TriangleCount() == 0)
        return nullptr;
    RTCGeometry hGeometry = rtcNewGeometry(hDevice, RTC_GEOMETRY_TYPE_TRIANGLE);
    if (hGeometry == nullptr)
        return nullptr;
    // Embree keeps pointers to the copies, which live as long as the geometry.
    rtcSetSharedGeometryBuffer(hGeometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, m_vPositions.data(),
                               0, 3 * sizeof(float), VertexCount());
    rtcSetSharedGeometryBuffer(hGeometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, m_vIndices.data(), 0,
                               3 * sizeof(unsigned int), TriangleCount());
    rtcCommitGeometry(hGeometry);
    return hGeometry;
}

CForceObject::SGeometry::~SGeometry()
{
    ReleaseSoloSuperScene(*this);
    for (auto& sEntry : m_mapSkinGeometries)
        if (sEntry.second.m_pGeometry != nullptr)
            rtcReleaseGeometry(sEntry.second.m_pGeometry);
    if (m_pMeshInstance != nullptr)
        rtcReleaseGeometry(m_pMeshInstance);
    if (m_pMeshScene != nullptr)
        rtcReleaseScene(m_pMeshScene);
    if (m_pForceScene != nullptr)
        rtcReleaseScene(m_pForceScene);
    if (m_hDevice != nullptr)
        rtcReleaseDevice(m_hDevice);
}

RTCDevice CForceObject::SGeometry::Device()
{
    if (m_hDevice == nullptr)
    {
        OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        RTCDevice hShared = pApp != nullptr ? pApp->GetEmbreeDevice() : nullptr;
        if (hShared != nullptr)
            rtcRetainDevice(hShared);
        m_hDevice = hShared != nullptr ? hShared : NewEmbreeDevice();
        if (m_hDevice == nullptr)
            OrlError("Geometry force: Embree gives no device.\n");
    }
    return m_hDevice;
}

void ReleaseSoloSuperScene(CForceObject::SGeometry& g)
{
    if (g.m_hSoloSuperScene != nullptr)
        rtcReleaseScene(g.m_hSoloSuperScene);
    g.m_hSoloSuperScene = nullptr;
    g.m_pSoloEntryBlock.reset();
}

void RebuildSoloSuperScene(CForceObject* pForce, CForceObject::SGeometry& g)
{
    ReleaseSoloSuperScene(g);
    if (g.m_pForceScene == nullptr)
        return;
    // Built by the records' own path (which finds no shared scene now), so that it is the same scene.
    CForceObject::SObstruct sRecord;
    sRecord.m_vObstructingForces.push_back(pForce);
    sRecord.BuildSuperScene();
    if (sRecord.m_pSuperScene == nullptr)
        return;
    g.m_hSoloSuperScene = reinterpret_cast<RTCScene>(sRecord.m_pSuperScene);
    rtcRetainScene(g.m_hSoloSuperScene);
    g.m_pSoloEntryBlock = sRecord.m_pSceneEntryBlock;
}

RTCScene NewForceScene(RTCDevice hDevice)
{
    if (hDevice == nullptr)
        return nullptr;
    RTCScene hScene = rtcNewScene(hDevice);
    if (hScene == nullptr)
        return nullptr;
    rtcSetSceneBuildQuality(hScene, RTC_BUILD_QUALITY_HIGH);
    rtcSetSceneFlags(hScene, RTC_SCENE_FLAG_DYNAMIC | RTC_SCENE_FLAG_ROBUST);
    return hScene;
}

// --- Preparation -------------------------------------------------------------------------------------------

void CForceObject::ComputeCollisionMesh()
{
    SGeometry& g = *m_pGeometry;
    m_bRayCastDirty = false;
    g.m_pCollisionMesh = nullptr;
    const int nMesh = ReadInt(m_pMesh, 0);
    const SMeshInfo* pMesh = nMesh != 0 && m_pModel != nullptr && Host().m_pMesh != nullptr
                                 ? Host().m_pMesh(m_pModel, nMesh)
                                 : nullptr;

    GetTransform(g.m_matTransform);
    const OrlVec3 vecScale = GetScale();
    m_bUniformScale = vecScale.x == vecScale.y && vecScale.y == vecScale.z;
    g.m_matInverse = g.m_matTransform;
    bool bFinite = true;
    for (int i = 0; i < 16; ++i)
        bFinite = bFinite && std::isfinite(g.m_matTransform[i]);
    // A zero scale component flattens the mesh: its normals have no inverse, and no query may use it.
    g.m_bTransformValid =
        bFinite && vecScale.x != 0.0f && vecScale.y != 0.0f && vecScale.z != 0.0f && g.m_matInverse.Invert();
    if (!g.m_bTransformValid)
    {
        if (!g.m_bToldTransform && GetForceType() == FORCE_GEOMETRY)
            OrlWarning("Geometry force '%s' has a zero or non-finite scale: it has no collision geometry.\n",
                       GetName().c_str());
        g.m_bToldTransform = true;
        return;
    }
    g.m_bToldTransform = false;
    g.m_matRotation = g.m_matTransform.Block3();
    g.m_matInverseRotation = g.m_matInverse.Block3();
    if (pMesh == nullptr || pMesh->m_vLods.empty())
        return;
    g.m_pCollisionMesh = pMesh;
}

void CForceObject::ComputeCollisionMeshIfIdMatches(int nMeshId)
{
    if (GetForceType() != FORCE_GEOMETRY || ReadInt(m_pMesh, 0) != nMeshId || m_pModel == nullptr ||
        Host().m_pMesh == nullptr || Host().m_pMesh(m_pModel, nMeshId) == nullptr)
        return;
    m_bRayCastDirty = true;
    m_bMeshDirty = true;
    ComputeCollisionMesh();
}

void CForceObject::MaInitRayCasting()
{
    SGeometry& g = *m_pGeometry;
    g.m_bGeneratorSource = GetForceType() == FORCE_GEOMETRY && IsGeneratorSource();
    if (g.m_pForceScene == nullptr)
        g.m_pForceScene = NewForceScene(g.Device());
    if (g.m_pForceScene == nullptr)
        return;
    if (IsGeneratorSource())
    {
        // A force that took its mesh from an asset before keeps no instance of it.
        if (g.m_pMeshInstance != nullptr || g.m_pMeshScene != nullptr)
            MaAddAssetMesh(nullptr);
        g.m_pMeshInfo = nullptr;
        g.m_cFew = SFewTriangles();
        g.m_bAllSourcesComputed = true;
        g.m_nMeshGeomID = -1;
        rtcCommitScene(g.m_pForceScene);
        return;
    }
    const int nMesh = ReadInt(m_pMesh, 0);
    const SMeshInfo* pMesh = nMesh != 0 && m_pModel != nullptr && Host().m_pMesh != nullptr
                                 ? Host().m_pMesh(m_pModel, nMesh)
                                 : nullptr;
    if (m_bMeshDirty || pMesh == nullptr || pMesh != g.m_pMeshInfo)
    {
        g.m_pMeshInfo = pMesh;
        MaAddAssetMesh(g.m_pMeshInfo);
        m_bMeshDirty = false;
    }
    MaSetInstanceTransform();
    g.m_bAllSourcesComputed = true;
    rtcCommitScene(g.m_pForceScene);
    FillFewTriangles(g);
}

void CForceObject::MaAddAssetMesh(const SMeshInfo* pMesh)
{
    SGeometry& g = *m_pGeometry;
    g.m_nMeshGeomID = -1;
    g.m_cFew = SFewTriangles();
    if (g.m_pMeshInstance != nullptr)
    {
        // The instance is attached under id 0, the force scene's only geometry of a mesh source.
        if (g.m_pForceScene != nullptr)
            rtcDetachGeometry(g.m_pForceScene, 0u);
        rtcReleaseGeometry(g.m_pMeshInstance);
        g.m_pMeshInstance = nullptr;
    }
    if (g.m_pMeshScene != nullptr)
    {
        rtcReleaseScene(g.m_pMeshScene);
        g.m_pMeshScene = nullptr;
    }
    g.m_cMesh = SForceTriangles();
    if (pMesh == nullptr || IsGeneratorSource() || pMesh->m_vLods.empty() || g.m_pForceScene == nullptr)
        return;
    const SMeshInfo::SLod& sLod = pMesh->m_vLods.front();
    if (sLod.m_vVertices.empty() || sLod.m_vTriangles.size() < 3)
        return;
    std::vector<unsigned int> vIndices(sLod.m_vTriangles.size());
    for (std::size_t i = 0; i < vIndices.size(); ++i)
        vIndices[i] = sLod.m_vTriangles[i] < 0 ? ~0u : static_cast<unsigned int>(sLod.m_vTriangles[i]);
    FillTriangles(g.m_cMesh, static_cast<unsigned int>(sLod.m_vVertices.size()), vIndices.data(),
                  static_cast<unsigned int>(vIndices.size()),
                  [&sLod](unsigned int i, OrlVec3* pOut)
                  {
                      const SMeshAssetVertex& v = sLod.m_vVertices[i];
                      pOut[0] = v.m_vecPosition;
                      pOut[1] = v.m_vecNormal;
                      pOut[2] = v.m_vecBinormal;
                      pOut[3] = v.m_vecTangent;
                  });
    g.m_pMeshScene = NewForceScene(g.Device());
    RTCGeometry hMesh = g.m_pMeshScene != nullptr ? g.m_cMesh.MakeGeometry(g.Device()) : nullptr;
    if (hMesh == nullptr)
    {
        if (g.m_pMeshScene != nullptr)
            rtcReleaseScene(g.m_pMeshScene);
        g.m_pMeshScene = nullptr;
        g.m_cMesh = SForceTriangles();
        return;
    }
    g.m_nMeshGeomID = static_cast<int>(rtcAttachGeometry(g.m_pMeshScene, hMesh));
    rtcReleaseGeometry(hMesh);
    rtcCommitScene(g.m_pMeshScene);
    g.m_pMeshInstance = rtcNewGeometry(g.Device(), RTC_GEOMETRY_TYPE_INSTANCE);
    rtcSetGeometryInstancedScene(g.m_pMeshInstance, g.m_pMeshScene);
    rtcSetGeometryTimeStepCount(g.m_pMeshInstance, 1);
    rtcCommitGeometry(g.m_pMeshInstance);
    rtcAttachGeometryByID(g.m_pForceScene, g.m_pMeshInstance, 0);
}

void CForceObject::MaSetInstanceTransform()
{
    SGeometry& g = *m_pGeometry;
    if (g.m_pMeshInstance == nullptr || g.m_pMeshInfo == nullptr)
        return;
    const float s = g.m_pMeshInfo->m_fScale *
                    (g.m_pMeshInfo->m_vLods.empty() ? 1.0f : g.m_pMeshInfo->m_vLods.front().m_fOrigScale);
    OrlMatrix4 matS(true);
    matS.Scale(s, s, s);
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    g.m_matTransformForSuper = matTransform * matS;
    // Binormals and tangents: the rotation with its stored element k scaled by the scale component k mod 3.
    const OrlVec4 vecAxisAngle = GetRotation();
    OrlMatrix3 matR(true);
    matR.Rotate(vecAxisAngle);
    const OrlVec3 vecScale = GetScale();
    const float afScale[3] = {vecScale.x, vecScale.y, vecScale.z};
    g.m_matFaceNormalTransform = matR;
    for (int k = 0; k < 9; ++k)
        g.m_matFaceNormalTransform[k] *= afScale[k % 3];
    // Normals: the inverse transpose of the instance's 3 x 3 part.
    OrlMatrix3 matNormal = g.m_matTransformForSuper.Block3();
    if (!g.m_bTransformValid || !matNormal.Invert())
        matNormal = OrlMatrix3(true);
    OrlMatrix3 matTransposed(false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matTransposed(r, c) = matNormal(c, r);
    g.m_matNormalTransform = matTransposed;
    g.m_cInstanceUserData.m_pInstancedScene = reinterpret_cast<RTCSceneTy*>(g.m_pForceScene);
    g.m_cInstanceUserData.m_pForce = this;
    g.m_cInstanceUserData.m_pNormalTransform = &g.m_matNormalTransform;
    g.m_cInstanceUserData.m_pTangentTransform = &g.m_matFaceNormalTransform;
    rtcSetGeometryUserData(g.m_pMeshInstance, &g.m_cInstanceUserData);
    rtcSetGeometryTransform(g.m_pMeshInstance, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR,
                            g.m_matTransformForSuper.Data());
    rtcCommitGeometry(g.m_pMeshInstance);
    // A singular transform would make every answer below it meaningless: the instance is left out.
    if (!g.m_bTransformValid)
        rtcDisableGeometry(g.m_pMeshInstance);
    else
        rtcEnableGeometry(g.m_pMeshInstance);
    rtcCommitGeometry(g.m_pMeshInstance);
}

void CForceObject::ReleaseSkinGeometries()
{
    SGeometry& g = *m_pGeometry;
    for (auto& sEntry : g.m_mapSkinGeometries)
    {
        if (g.m_pForceScene != nullptr)
            rtcDetachGeometry(g.m_pForceScene, sEntry.first);
        if (sEntry.second.m_pGeometry != nullptr)
            rtcReleaseGeometry(sEntry.second.m_pGeometry);
    }
    g.m_mapSkinGeometries.clear();
}

void CForceObject::MaPrepareForCompute()
{
    SGeometry& g = *m_pGeometry;
    m_bToldBehaviorIndex.store(false);
    if (m_bRayCastDirty)
    {
        ComputeCollisionMesh();
        MaInitRayCasting();
    }
    ReleaseSkinGeometries();
    if (g.m_pForceScene != nullptr)
        rtcCommitScene(g.m_pForceScene);
    MaFetchGenerators();
    g.m_setComputedGenerators.clear();
    g.m_bAllSourcesComputed = false;
    // A mesh source delivers nothing during the compute: its scene is complete now.
    if (!IsGeneratorSource())
        g.m_bAllSourcesComputed = g.m_pForceScene != nullptr;
    RebuildSoloSuperScene(this, g);
}

bool CForceObject::AddNodeSkins(CNode* pNode, CGenerator* pGenerator)
{
    SGeometry& g = *m_pGeometry;
    if (pNode == nullptr || Host().m_pSkinsOf == nullptr)
        return false;
    std::vector<CSkin*> vSkins;
    Host().m_pSkinsOf(pNode, vSkins);
    bool bAdded = false;
    for (CSkin* pSkin : vSkins)
    {
        if (pSkin == nullptr || pSkin->GetNumVertices() == 0 || pSkin->GetNumIndices() < 3)
            continue;
        SMaNode sNode;
        sNode.m_pNode = pNode;
        sNode.m_pGenerator = pGenerator;
        sNode.m_pSkin = pSkin;
        const CSkinVertex* pVertices = pSkin->GetVertices();
        FillTriangles(sNode.m_cTriangles, pSkin->GetNumVertices(), pSkin->GetIndices(),
                      pSkin->GetNumIndices(),
                      [pVertices](unsigned int i, OrlVec3* pOut)
                      {
                          pOut[0] = pVertices[i].m_vecPosition;
                          pOut[1] = pVertices[i].m_vecNormal;
                          pOut[2] = pVertices[i].m_vecBinormal;
                          pOut[3] = pVertices[i].m_vecTangent;
                      });
        // The map's node owns the copies; the geometry is made over them where they stay.
        SMaNode* pStored = nullptr;
        RTCGeometry hGeometry = nullptr;
        {
            // Attach first to learn the id, then move the copies into place and make the geometry.
            SMaNode sTemporary = std::move(sNode);
            hGeometry = sTemporary.m_cTriangles.MakeGeometry(g.Device());
            if (hGeometry == nullptr)
                continue;
            const unsigned int uiId = rtcAttachGeometry(g.m_pForceScene, hGeometry);
            auto itOld = g.m_mapSkinGeometries.find(uiId);
            if (itOld != g.m_mapSkinGeometries.end() && itOld->second.m_pGeometry != nullptr)
                rtcReleaseGeometry(itOld->second.m_pGeometry);
            // Moving a vector keeps its buffer, so the geometry's shared pointers stay valid.
            pStored = &(g.m_mapSkinGeometries[uiId] = std::move(sTemporary));
        }
        pStored->m_pGeometry = hGeometry;
        bAdded = true;
    }
    return bAdded;
}

bool CForceObject::TakesSourceSkins(CGenerator* pGenerator) const
{
    const SGeometry& g = *m_pGeometry;
    return g.m_pForceScene != nullptr && IsGeneratorSource() && !g.m_setSourceGenerators.empty() &&
           g.m_setSourceGenerators.count(pGenerator) != 0;
}

void CForceObject::CommitSourceSkins(CGenerator* pGenerator, std::size_t uiBefore)
{
    SGeometry& g = *m_pGeometry;
    rtcCommitScene(g.m_pForceScene);
    RebuildSoloSuperScene(this, g);
    g.m_setComputedGenerators.insert(pGenerator);
    g.m_bAllSourcesComputed = g.m_setComputedGenerators == g.m_setSourceGenerators;
    if (g.m_mapSkinGeometries.size() != uiBefore && m_pModel != nullptr && Host().m_pForceChanged != nullptr)
        Host().m_pForceChanged(m_pModel, this, false);
}

void CForceObject::MaHandleComputedGenerator(CGenerator* pGenerator)
{
    SGeometry& g = *m_pGeometry;
    if (!TakesSourceSkins(pGenerator))
        return;
    const std::size_t uiBefore = g.m_mapSkinGeometries.size();
    std::vector<CNode*> vNodes;
    if (Host().m_pNodesOf != nullptr)
        Host().m_pNodesOf(pGenerator, vNodes);
    for (CNode* pNode : vNodes)
        AddNodeSkins(pNode, pGenerator);
    CommitSourceSkins(pGenerator, uiBefore);
    m_bIndicatorDirty = true;
}

void CForceObject::MaHandleComputedNode(CNode* pNode)
{
    SGeometry& g = *m_pGeometry;
    CGenerator* pGenerator =
        pNode != nullptr && Host().m_pGeneratorOf != nullptr ? Host().m_pGeneratorOf(pNode) : nullptr;
    if (!TakesSourceSkins(pGenerator))
        return;
    const std::size_t uiBefore = g.m_mapSkinGeometries.size();
    AddNodeSkins(pNode, pGenerator);
    CommitSourceSkins(pGenerator, uiBefore);
}

void CForceObject::MaDestroyEmbreeScene()
{
    SGeometry& g = *m_pGeometry;
    ReleaseSoloSuperScene(g);
    m_bRayCastDirty = true;
    m_bMeshDirty = true;
    for (auto& sEntry : g.m_mapSkinGeometries)
        if (sEntry.second.m_pGeometry != nullptr)
            rtcReleaseGeometry(sEntry.second.m_pGeometry);
    g.m_mapSkinGeometries.clear();
    if (g.m_pMeshInstance != nullptr)
        rtcReleaseGeometry(g.m_pMeshInstance);
    if (g.m_pMeshScene != nullptr)
        rtcReleaseScene(g.m_pMeshScene);
    if (g.m_pForceScene != nullptr)
        rtcReleaseScene(g.m_pForceScene);
    g.m_pMeshInstance = nullptr;
    g.m_pMeshScene = nullptr;
    g.m_pForceScene = nullptr;
    g.m_pMeshInfo = nullptr;
    g.m_nMeshGeomID = -1;
    g.m_cMesh = SForceTriangles();
    g.m_cFew = SFewTriangles();
    g.m_bAllSourcesComputed = false;
}

bool CForceObject::HasForceScene() const
{
    return m_pGeometry->m_pForceScene != nullptr;
}

bool CForceObject::AllSourcesComputed() const
{
    return m_pGeometry->m_bAllSourcesComputed;
}

int CForceObject::GetMeshGeometryId() const
{
    return m_pGeometry->m_nMeshGeomID;
}

CSkin* CForceObject::MaGetSkinForID(unsigned int uiGeometryId) const
{
    auto it = m_pGeometry->m_mapSkinGeometries.find(uiGeometryId);
    return it != m_pGeometry->m_mapSkinGeometries.end() ? it->second.m_pSkin : nullptr;
}

RTCSceneTy* CForceObject::MaGetSceneForSuper() const
{
    const SGeometry& g = *m_pGeometry;
    if (m_sCompute.m_nType != FORCE_GEOMETRY)
        return nullptr;
    RTCScene hScene =
        g.m_bGeneratorSource ? g.m_pForceScene : (g.m_bTransformValid ? g.m_pMeshScene : nullptr);
    return reinterpret_cast<RTCSceneTy*>(hScene);
}

const OrlMatrix4& CForceObject::MaGetTransformForSuper() const
{
    return m_pGeometry->m_matTransformForSuper;
}

const OrlMatrix3* CForceObject::MaGetFaceNormalTransform() const
{
    return m_pGeometry->m_bGeneratorSource ? nullptr : &m_pGeometry->m_matFaceNormalTransform;
}

CForceObject::SInstanceUserData CForceObject::MaGetUserDataForSuper() const
{
    SInstanceUserData sData;
    sData.m_pInstancedScene = MaGetSceneForSuper();
    sData.m_pForce = this;
    if (!m_pGeometry->m_bGeneratorSource)
    {
        sData.m_pNormalTransform = &m_pGeometry->m_matNormalTransform;
        sData.m_pTangentTransform = &m_pGeometry->m_matFaceNormalTransform;
    }
    return sData;
}

// --- Queries -----------------------------------------------------------------------------------------------

namespace
{
// What HitCorners reads: the scene cast at and the force that casts.
struct SHitSource
{
    RTCSceneTy* m_pScene;
    const CForceObject* m_pCaster;
};

// Whether the 3 x 3 part of the matrix turns space inside out.
bool Mirrors(const OrlMatrix4& mat)
{
    const OrlVec3 vecX(mat[0], mat[1], mat[2]);
    const OrlVec3 vecY(mat[4], mat[5], mat[6]);
    const OrlVec3 vecZ(mat[8], mat[9], mat[10]);
    return vecX.Dot(vecY.Cross(vecZ)) < 0.0f;
}
} // namespace

const SForceTriangles* CForceObject::HitTriangles(RTCSceneTy* pScene, const SSceneTriangle& sTriangle,
                                                  const OrlMatrix4** ppToWorld, bool* pMirror) const
{
    *ppToWorld = nullptr;
    *pMirror = false;
    const CForceObject* pForce = this;
    if (sTriangle.m_uiInstance != RTC_INVALID_GEOMETRY_ID)
    {
        RTCGeometry hInstance = rtcGetGeometry(reinterpret_cast<RTCScene>(pScene), sTriangle.m_uiInstance);
        const auto* pData = hInstance != nullptr
                                ? static_cast<const SInstanceUserData*>(rtcGetGeometryUserData(hInstance))
                                : nullptr;
        pForce = pData != nullptr ? pData->m_pForce : nullptr;
        if (pForce == nullptr)
            return nullptr;
        // A mesh source's instance holds its mesh scene, whose one geometry is the mesh.
        const SGeometry& g = *pForce->m_pGeometry;
        if (!g.m_bGeneratorSource)
        {
            if (static_cast<int>(sTriangle.m_uiGeometry) != g.m_nMeshGeomID)
                return nullptr;
            *ppToWorld = &g.m_matTransformForSuper;
            *pMirror = Mirrors(g.m_matTransformForSuper);
            return &g.m_cMesh;
        }
    }
    const SGeometry& g = *pForce->m_pGeometry;
    auto it = g.m_mapSkinGeometries.find(sTriangle.m_uiGeometry);
    return it != g.m_mapSkinGeometries.end() ? &it->second.m_cTriangles : nullptr;
}

bool CForceObject::HitCorners(const void* pSource, const SSceneTriangle& sTriangle, OrlVec3* pCorners)
{
    const SHitSource& sSource = *static_cast<const SHitSource*>(pSource);
    const OrlMatrix4* pToWorld = nullptr;
    bool bMirror = false;
    const SForceTriangles* pTriangles =
        sSource.m_pCaster->HitTriangles(sSource.m_pScene, sTriangle, &pToWorld, &bMirror);
    if (pTriangles == nullptr || sTriangle.m_uiTriangle >= pTriangles->TriangleCount())
        return false;
    const unsigned int* p = &pTriangles->m_vIndices[3 * static_cast<std::size_t>(sTriangle.m_uiTriangle)];
    for (int k = 0; k < 3; ++k)
        pCorners[k] =
            pToWorld != nullptr ? *pToWorld * pTriangles->Position(p[k]) : pTriangles->Position(p[k]);
    return true;
}

bool CForceObject::MaCastRay(RTCSceneTy* pScene, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                             OrlVec3* pHitPoint, OrlVec3* pNormal, OrlVec3* pAttribute0, OrlVec3* pAttribute1,
                             OrlVec3* pAttribute2, unsigned int* pGeometryId, unsigned int* pTriangle,
                             bool bSkipBackFaces) const
{
    RTCScene hScene = pScene != nullptr ? reinterpret_cast<RTCScene>(pScene) : m_pGeometry->m_pForceScene;
    if (hScene == nullptr || !IsCastableRay(vecOrigin, vecDirection))
        return false;
    const SHitSource sSource{reinterpret_cast<RTCSceneTy*>(hScene), this};
    OrlVec3 vecCurrent = vecOrigin;
    for (int nCast = 0; nCast <= c_nMaxBackFaceCasts; ++nCast)
    {
        RTCIntersectContext sContext;
        rtcInitIntersectContext(&sContext);
        RTCRayHit sRay = MakeRayHit(vecCurrent, vecDirection, 0.0f, FLT_MAX);
        rtcIntersect1(hScene, &sContext, &sRay);
        if (sRay.hit.geomID == RTC_INVALID_GEOMETRY_ID)
            return false;
        // The hit reckoned again from the triangles' world corners and its ties settled, so that every
        // processor answers the same distance, triangle, weights and normal (Embree's own stand where
        // the triangle is not known).
        SSceneTriangle sTriangle;
        sTriangle.m_uiInstance = sRay.hit.instID[0];
        sTriangle.m_uiGeometry = sRay.hit.geomID;
        sTriangle.m_uiTriangle = sRay.hit.primID;
        float t = sRay.ray.tfar;
        float fU = sRay.hit.u;
        float fV = sRay.hit.v;
        OrlVec3 n(sRay.hit.Ng_x, sRay.hit.Ng_y, sRay.hit.Ng_z);
        const bool bExact = ExactSceneHit(hScene, HitCorners, &sSource, vecCurrent, vecDirection, 0.0f,
                                          FLT_MAX, sTriangle, t, fU, fV, n);
        // The instance whose user data tells how the hit's vectors reach world space.
        const SInstanceUserData* pData = nullptr;
        if (sTriangle.m_uiInstance != RTC_INVALID_GEOMETRY_ID)
        {
            RTCGeometry hInstance = rtcGetGeometry(hScene, sTriangle.m_uiInstance);
            pData = hInstance != nullptr
                        ? static_cast<const SInstanceUserData*>(rtcGetGeometryUserData(hInstance))
                        : nullptr;
        }
        const bool bAttributes = pData != nullptr && pData->m_pForce != nullptr &&
                                 (pAttribute0 != nullptr || pAttribute1 != nullptr || pAttribute2 != nullptr);
        const bool bNormal = pNormal != nullptr || bSkipBackFaces;
        const OrlMatrix4* pToWorld = nullptr;
        bool bMirror = false;
        const SForceTriangles* pTriangles =
            bAttributes || (bExact && bNormal)
                ? HitTriangles(sSource.m_pScene, sTriangle, &pToWorld, &bMirror)
                : nullptr;
        if (bNormal)
        {
            // The exact normal is the world triangle's; Embree's lies in the instance's space.
            if (bExact && bMirror)
                n = -n;
            else if (!bExact && pData != nullptr && pData->m_pNormalTransform != nullptr)
                n = *pData->m_pNormalTransform * n;
            n.Normalize();
        }
        if (bSkipBackFaces && n.Dot(vecDirection) >= 0.0f)
        {
            const OrlVec3 vecNext = vecCurrent + vecDirection * (t + c_fBackFaceStep);
            // Far from the origin the step may add nothing: the same face would answer again.
            if (vecNext == vecCurrent)
                return false;
            vecCurrent = vecNext;
            continue;
        }
        if (pHitPoint != nullptr)
            *pHitPoint = vecCurrent + vecDirection * t;
        if (pNormal != nullptr)
            *pNormal = n;
        if (bAttributes)
        {
            OrlVec3* apOut[3] = {pAttribute0, pAttribute1, pAttribute2};
            for (unsigned int s = 0; pTriangles != nullptr && s < 3; ++s)
            {
                OrlVec3 vecValue;
                if (apOut[s] == nullptr ||
                    !pTriangles->Interpolate(s, sTriangle.m_uiTriangle, fU, fV, vecValue))
                    continue;
                const OrlMatrix3* pMatrix = s == 0 ? pData->m_pNormalTransform : pData->m_pTangentTransform;
                *apOut[s] = pMatrix != nullptr ? *pMatrix * vecValue : vecValue;
            }
        }
        if (pGeometryId != nullptr)
            *pGeometryId = sTriangle.m_uiGeometry;
        if (pTriangle != nullptr)
            *pTriangle = sTriangle.m_uiTriangle;
        return true;
    }
    // Back faces beyond the cap: no hit.
    return false;
}

bool CForceObject::MaClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, const SObstruct* pRecord,
                                  float fRadius) const
{
    if (pRecord != nullptr && !pRecord->m_vObstructingForces.empty())
    {
        bool bFound = false;
        float fBest = FLT_MAX;
        for (const CForceObject* pForce : pRecord->m_vObstructingForces)
        {
            OrlVec3 vecFound;
            if (pForce == nullptr || !pForce->MaClosestPoint(vecPoint, vecFound, nullptr, fRadius))
                continue;
            const float fDistance = (vecFound - vecPoint).Length();
            if (!bFound || fDistance < fBest)
            {
                fBest = fDistance;
                vecClosest = vecFound;
                bFound = true;
            }
        }
        return bFound;
    }
    const SGeometry& g = *m_pGeometry;
    if (g.m_pForceScene == nullptr || !IsFinite(vecPoint))
        return false;
    if (g.m_cFew.m_bReady)
    {
        const float fBound = std::isnan(fRadius) ? FLT_MAX : std::min(fRadius, FLT_MAX);
        if (ClosestOfFewTriangles(g.m_cFew, vecPoint, fBound, vecClosest))
            return true;
    }
    return MaClosestPointInScene(vecPoint, vecClosest, fRadius);
}

bool CForceObject::MaClosestPointInScene(const OrlVec3& vecPoint, OrlVec3& vecClosest, float fRadius) const
{
    const SGeometry& g = *m_pGeometry;
    if (g.m_pForceScene == nullptr || !IsFinite(vecPoint))
        return false;
    SClosestQuery sQuery;
    sQuery.m_pGeometry = &g;
    sQuery.m_vecPoint = vecPoint;
    RTC_ALIGN(16) RTCPointQuery sPoint;
    sPoint.x = vecPoint.x;
    sPoint.y = vecPoint.y;
    sPoint.z = vecPoint.z;
    sPoint.time = 0.0f;
    sPoint.radius = std::isnan(fRadius) ? FLT_MAX : std::min(fRadius, FLT_MAX);
    RTCPointQueryContext sContext;
    rtcInitPointQueryContext(&sContext);
    rtcPointQuery(g.m_pForceScene, &sPoint, &sContext, ClosestPointFunc, &sQuery);
    if (sQuery.m_uiPrimitive == RTC_INVALID_GEOMETRY_ID || sQuery.m_uiGeometry == RTC_INVALID_GEOMETRY_ID)
        return false;
    vecClosest = sQuery.m_vecClosest;
    return true;
}

bool CForceObject::MaPointInside(const OrlVec3& vecPoint, float fStep)
{
    const SGeometry& g = *m_pGeometry;
    if (m_sCompute.m_nType != FORCE_GEOMETRY || g.m_bGeneratorSource)
        return true;
    if (g.m_nMeshGeomID == -1)
        return false;
    if (g.m_pForceScene == nullptr)
    {
        OrlError("[INTERNAL] Scene not initialized for inside test.\n");
        return false;
    }
    const OrlVec3 vecX(1.0f, 0.0f, 0.0f);
    OrlVec3 vecOrigin = vecPoint;
    int nCount = 0;
    unsigned int uiLastGeometry = RTC_INVALID_GEOMETRY_ID;
    unsigned int uiLastTriangle = RTC_INVALID_GEOMETRY_ID;
    for (;;)
    {
        OrlVec3 vecHit;
        unsigned int uiGeometry = 0;
        unsigned int uiTriangle = 0;
        if (!MaCastRay(nullptr, vecOrigin, vecX, &vecHit, nullptr, nullptr, nullptr, nullptr, &uiGeometry,
                       &uiTriangle, false))
            break;
        if (uiGeometry == uiLastGeometry && uiTriangle == uiLastTriangle)
            break;
        // Past the cap the crossings are not trusted: outside.
        if (++nCount > c_nMaxCrossings)
            return false;
        uiLastGeometry = uiGeometry;
        uiLastTriangle = uiTriangle;
        const OrlVec3 vecNext = vecHit + vecX * (0.01f * fStep);
        if (!(vecNext.x > vecOrigin.x))
        {
            // No progress along +X: the same place would answer again.
            if (vecHit.x > vecOrigin.x)
                vecOrigin = vecHit;
            else
                break;
        }
        else
        {
            vecOrigin = vecNext;
        }
    }
    return (nCount % 2) == 1;
}

bool CForceObject::RayIntersects(const OrlVec3& vecStart, const OrlVec3& vecDirection, OrlVec3& vecHit,
                                 OrlVec3& vecNormal, float& fDistance, bool bFlag)
{
    const SGeometry& g = *m_pGeometry;
    if (g.m_pCollisionMesh == nullptr || !g.m_bTransformValid || !IsFinite(vecStart) ||
        !IsFinite(vecDirection))
        return false;
    const OrlVec3 vecOrigin = g.m_matInverse * vecStart;
    const OrlVec3 vecLocal = g.m_matInverseRotation * vecDirection;
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    if (!g.m_pCollisionMesh->RayIntersectsOctree(OrlRay(vecOrigin, vecLocal), cVertex, cExtra, bFlag))
        return false;
    vecHit = g.m_matTransform * cVertex.m_vecPosition;
    // Normals go through the inverse transpose so that they stay perpendicular to a stretched mesh.
    OrlMatrix3 matNormal(false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matNormal(r, c) = g.m_matInverseRotation(c, r);
    vecNormal = matNormal * cVertex.m_vecNormal;
    vecNormal.Normalize();
    fDistance = (vecStart - vecHit).Length();
    return true;
}
