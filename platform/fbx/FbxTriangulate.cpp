// Triangulation of polygon meshes by ear clipping.

#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxGeometryConverter.h"
#include "platform/fbx/FbxLayer.h"
#include "platform/fbx/FbxScene.h"

#include <cmath>
#include <cstddef>
#include <set>

namespace fbxsdk
{
namespace
{
struct SPoint2
{
    double x, y;
};

double Cross(const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when p lies inside the counter-clockwise triangle abc or on its border.
bool InTriangle(const SPoint2& p, const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

bool Same(const SPoint2& a, const SPoint2& b)
{
    return a.x == b.x && a.y == b.y;
}

void Fan(const std::vector<int>& vCorners, std::vector<int>& rTriangles)
{
    for (std::size_t i = 1; i + 1 < vCorners.size(); ++i)
        rTriangles.insert(rTriangles.end(), {vCorners[0], vCorners[i], vCorners[i + 1]});
}

// Values of an array rebuilt from the old values at the source positions; fill where a source lies
// outside the old values.
template <class T>
void Remap(std::vector<T>& rValues, const std::vector<int>& vSources, const T& fill)
{
    std::vector<T> vNew(vSources.size(), fill);
    for (std::size_t k = 0; k < vSources.size(); ++k)
    {
        const int s = vSources[k];
        if (s >= 0 && static_cast<std::size_t>(s) < rValues.size())
            vNew[k] = rValues[static_cast<std::size_t>(s)];
    }
    rValues.swap(vNew);
}

template <class T>
void RemapDirect(FbxLayerElement& rElement, const std::vector<int>& vSources)
{
    auto& rTyped = static_cast<FbxLayerElementTemplate<T>&>(rElement);
    Remap(rTyped.GetDirectArray().Values(), vSources, T());
}

// Moves an element's values to the new corners (by polygon vertex) or triangles (by polygon).
void RemapElement(FbxLayerElement& rElement, const std::vector<int>& vCornerSources,
                  const std::vector<int>& vPolygonSources)
{
    const FbxLayerElement::EMappingMode eMapping = rElement.GetMappingMode();
    if (eMapping == FbxLayerElement::eByEdge)
    {
        rElement.SetMappingMode(FbxLayerElement::eNone);
        rElement.GetIndexArray().Clear();
        return;
    }
    if (eMapping != FbxLayerElement::eByPolygonVertex && eMapping != FbxLayerElement::eByPolygon)
        return;
    const std::vector<int>& vSources =
        eMapping == FbxLayerElement::eByPolygonVertex ? vCornerSources : vPolygonSources;
    if (rElement.GetReferenceMode() != FbxLayerElement::eDirect ||
        rElement.GetType() == FbxLayerElement::eMaterial)
    {
        Remap(rElement.GetIndexArray().Values(), vSources, -1);
        return;
    }
    switch (rElement.GetType())
    {
        case FbxLayerElement::eNormal:
        case FbxLayerElement::eBiNormal:
        case FbxLayerElement::eTangent:
            RemapDirect<FbxVector4>(rElement, vSources);
            break;
        case FbxLayerElement::eUV:
            RemapDirect<FbxVector2>(rElement, vSources);
            break;
        case FbxLayerElement::eVertexColor:
            RemapDirect<FbxColor>(rElement, vSources);
            break;
        case FbxLayerElement::eSmoothing:
            RemapDirect<int>(rElement, vSources);
            break;
        default:
            break;
    }
}
} // namespace

bool FbxTriangulatePolygon(const FbxVector4* pPositions, int n, std::vector<int>& rTriangles)
{
    if (n < 3)
        return false;
    std::vector<int> vCorners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vCorners[static_cast<std::size_t>(i)] = i;
    if (n == 3)
    {
        Fan(vCorners, rTriangles);
        return true;
    }
    // Newell's normal: the plane the polygon fits best, and its orientation.
    double adNormal[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i)
    {
        const FbxVector4& a = pPositions[i];
        const FbxVector4& b = pPositions[(i + 1) % n];
        adNormal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        adNormal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        adNormal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int iAxis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (std::fabs(adNormal[a]) > std::fabs(adNormal[iAxis]))
            iAxis = a;
    }
    if (!(std::fabs(adNormal[iAxis]) > 0.0))
    {
        Fan(vCorners, rTriangles);
        return true;
    }
    // Drop the dominant axis; swap the other two when the polygon faces down that axis, so that it
    // runs counter-clockwise in the plane.
    int u = (iAxis + 1) % 3, v = (iAxis + 2) % 3;
    if (adNormal[iAxis] < 0.0)
        std::swap(u, v);
    std::vector<SPoint2> vPoints(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vPoints[static_cast<std::size_t>(i)] = {pPositions[i][u], pPositions[i][v]};

    while (vCorners.size() > 3)
    {
        const std::size_t m = vCorners.size();
        bool bCut = false;
        // Searching from the second corner cuts a convex polygon into the fan of its first corner.
        for (std::size_t j = 0; j < m && !bCut; ++j)
        {
            const std::size_t i = (j + 1) % m;
            const int iPrevious = vCorners[(i + m - 1) % m], iCorner = vCorners[i],
                      iNext = vCorners[(i + 1) % m];
            const SPoint2& a = vPoints[static_cast<std::size_t>(iPrevious)];
            const SPoint2& b = vPoints[static_cast<std::size_t>(iCorner)];
            const SPoint2& c = vPoints[static_cast<std::size_t>(iNext)];
            if (!(Cross(a, b, c) > 0.0))
                continue;
            bool bEar = true;
            for (std::size_t k = 0; k < m && bEar; ++k)
            {
                const int iOther = vCorners[k];
                if (iOther == iPrevious || iOther == iCorner || iOther == iNext)
                    continue;
                const SPoint2& p = vPoints[static_cast<std::size_t>(iOther)];
                if (Same(p, a) || Same(p, b) || Same(p, c))
                    continue;
                bEar = !InTriangle(p, a, b, c);
            }
            if (!bEar)
                continue;
            rTriangles.insert(rTriangles.end(), {iPrevious, iCorner, iNext});
            vCorners.erase(vCorners.begin() + static_cast<std::ptrdiff_t>(i));
            bCut = true;
        }
        if (!bCut)
        {
            Fan(vCorners, rTriangles);
            return false;
        }
    }
    Fan(vCorners, rTriangles);
    return true;
}

bool FbxGeometryConverter::Triangulate(FbxMesh* pMesh)
{
    if (!pMesh)
        return false;
    const int nPolygons = pMesh->GetPolygonCount();
    bool bNeeded = false;
    for (int p = 0; p < nPolygons && !bNeeded; ++p)
        bNeeded = pMesh->GetPolygonSize(p) > 3;
    if (!bNeeded)
        return true;

    // Each polygon's first new corner and first new polygon, then the polygons cut in parallel.
    std::vector<std::size_t> vCornerStart(static_cast<std::size_t>(nPolygons) + 1, 0);
    std::vector<std::size_t> vPolygonStart(static_cast<std::size_t>(nPolygons) + 1, 0);
    for (int p = 0; p < nPolygons; ++p)
    {
        const int n = pMesh->GetPolygonSize(p);
        const std::size_t uiCorners =
            n < 3 ? static_cast<std::size_t>(n) : 3u * static_cast<std::size_t>(n - 2);
        const std::size_t uiPolygons = n < 3 ? 1u : static_cast<std::size_t>(n - 2);
        vCornerStart[static_cast<std::size_t>(p) + 1] = vCornerStart[static_cast<std::size_t>(p)] + uiCorners;
        vPolygonStart[static_cast<std::size_t>(p) + 1] =
            vPolygonStart[static_cast<std::size_t>(p)] + uiPolygons;
    }
    const std::size_t uiCorners = vCornerStart.back();
    const std::size_t uiNewPolygons = vPolygonStart.back();
    std::vector<int> vVertices(uiCorners), vCornerSources(uiCorners), vSizes(uiNewPolygons),
        vPolygonSources(uiNewPolygons);
    const int nPoints = pMesh->GetControlPointsCount();
    const FbxVector4* pPoints = pMesh->GetControlPoints();
    int nFailures = 0;

#pragma omp parallel reduction(+ : nFailures)
    {
        std::vector<FbxVector4> vPositions;
        std::vector<int> vTriangles;
#pragma omp for schedule(static)
        for (int p = 0; p < nPolygons; ++p)
        {
            const int n = pMesh->GetPolygonSize(p);
            const int iFirst = pMesh->GetPolygonVertexIndex(p);
            std::size_t c = vCornerStart[static_cast<std::size_t>(p)];
            std::size_t q = vPolygonStart[static_cast<std::size_t>(p)];
            if (n < 3)
            {
                for (int k = 0; k < n; ++k, ++c)
                {
                    vVertices[c] = pMesh->GetPolygonVertex(p, k);
                    vCornerSources[c] = iFirst + k;
                }
                vSizes[q] = n;
                vPolygonSources[q] = p;
                continue;
            }
            vPositions.assign(static_cast<std::size_t>(n), FbxVector4(0, 0, 0));
            for (int k = 0; k < n; ++k)
            {
                const int iPoint = pMesh->GetPolygonVertex(p, k);
                if (iPoint >= 0 && iPoint < nPoints)
                    vPositions[static_cast<std::size_t>(k)] = pPoints[iPoint];
            }
            vTriangles.clear();
            if (!FbxTriangulatePolygon(vPositions.data(), n, vTriangles))
                ++nFailures;
            for (std::size_t t = 0; t < vTriangles.size(); ++t, ++c)
            {
                const int k = vTriangles[t];
                vVertices[c] = pMesh->GetPolygonVertex(p, k);
                vCornerSources[c] = iFirst + k;
            }
            for (int t = 0; t < n - 2; ++t, ++q)
            {
                vSizes[q] = 3;
                vPolygonSources[q] = p;
            }
        }
    }

    std::set<FbxLayerElement*> setDone;
    for (int l = 0; l < pMesh->GetLayerCount(); ++l)
    {
        const FbxLayer* pLayer = pMesh->GetLayer(l);
        for (int t = FbxLayerElement::eNormal; t < FbxLayerElement::eTypeCount; ++t)
        {
            FbxLayerElement* pElement = pLayer->GetLayerElementOfType(static_cast<FbxLayerElement::EType>(t));
            if (pElement && setDone.insert(pElement).second)
                RemapElement(*pElement, vCornerSources, vPolygonSources);
        }
    }
    pMesh->SetPolygons(std::move(vVertices), vSizes);
    pMesh->SetEdges({});
    return nFailures == 0;
}

bool FbxGeometryConverter::Triangulate(FbxScene* pScene, bool bReplace, bool)
{
    if (!pScene || !bReplace)
        return false;
    bool bAll = true;
    for (int i = 0; i < pScene->GetSrcObjectCount<FbxMesh>(); ++i)
        bAll = Triangulate(pScene->GetSrcObject<FbxMesh>(i)) && bAll;
    return bAll;
}
} // namespace fbxsdk
