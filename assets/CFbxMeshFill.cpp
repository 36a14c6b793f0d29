/*
 * Collects one level's geometry and 3D anchors from an FBX node tree in two separate recursive
 * walks. FillMeshDataRecursive hands each selected mesh to FillMesh, which checks the corner
 * indices, deforms a copy of the control points, moves it to scene space and only then reads
 * corner values. Each triangle corner becomes a key of thirteen integers; FirstOfKind maps it to
 * the first corner with the same key, a sort numbers the distinct ones, and the triangle list is
 * written through both tables. Parallel loops write to separate elements, and the numbering does
 * not depend on the thread count.
 */
#include "assets/CFbxMeshFill.h"

#include "assets/CFbxDeformation.h"
#include "assets/FbxNodeTransforms.h"

#include "framework/OrlSysApp.h"

#include "platform/fbx/Fbx.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>
#include <parallel/algorithm>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace fbxsdk;

namespace
{
std::string Lower(std::string str)
{
    // std::tolower is defined only for EOF and unsigned char values, so a byte above 127 must not
    // reach it as a negative char.
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

// The data walk leaves out the mesh nodes accepted here and the anchor walk takes just those, so a
// mesh node gives geometry or an anchor, not both. A childless "Tree_Instance01" is an anchor;
// with a child it is an ordinary mesh.
bool IsAnchorNode(const FbxNode& rNode)
{
    if (rNode.GetChildCount() != 0)
        return false;
    const std::string strName = Lower(rNode.GetName());
    return strName.find("instance") != std::string::npos || strName.find("anchor") != std::string::npos;
}

// Where one mesh's corner values come from.
struct SMeshSource
{
    // Both pointers are borrowed from FillMesh, which goes on changing the points in place until
    // the first call of Corner.
    const FbxMesh* m_pMesh;
    const std::vector<FbxVector4>* m_pPoints;
    // Rotation only: MultT also applies translation and scale, which must not reach a direction.
    FbxAMatrix m_cNormalRotation;
    FbxStringList m_cUVSets;
    const FbxLayerElementVertexColor* m_pColors = nullptr;
    // True for colours mapped by polygon vertex; with any other mapping the control point's number
    // is the index.
    bool m_bColorsByCorner = false;

    // The first two UV sets, by their names (null without one).
    const FbxLayerElementUV* m_pFirstUV = nullptr;
    const FbxLayerElementUV* m_pSecondUV = nullptr;

    // Has to run before Corner, which otherwise finds both pointers null and gives 0, 0 for both
    // coordinate pairs.
    void FindUVSets()
    {
        m_pMesh->GetUVSetNames(m_cUVSets);
        if (m_cUVSets.GetCount() > 0)
            m_pFirstUV = m_pMesh->GetElementUV(m_cUVSets.GetStringAt(0));
        if (m_cUVSets.GetCount() > 1)
            m_pSecondUV = m_pMesh->GetElementUV(m_cUVSets.GetStringAt(1));
    }

    // A corner's coordinates in a UV set; 0, 0 without the set or a value for the corner.
    OrlVec2 UV(const FbxLayerElementUV* pUV, int nPolygon, int nCorner) const
    {
        const int i = pUV ? m_pMesh->GetCornerDirectIndex(*pUV, nPolygon, nCorner) : -1;
        if (i < 0)
            return OrlVec2(0.0f, 0.0f);
        const FbxVector2 v = pUV->GetDirectArray().GetAt(i);
        return OrlVec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    }

    // The position in the colour element's values for a corner, or -1.
    int ColorIndex(int nCorner, int nPoint) const
    {
        // Reads m_pColors without a test, so callers check it first.
        return m_pColors->GetDirectIndex(m_bColorsByCorner ? nCorner : nPoint);
    }

    // Builds the whole vertex from the source's current state. It indexes the points unchecked and
    // so relies on CornersInside having passed. FillMesh calls it twice per distinct corner, once
    // for the key and once for the stored vertex, and the source must not change in between.
    SMeshAssetVertex Corner(int nPolygon, int nCorner, int nCornerCounter) const
    {
        SMeshAssetVertex s;
        // White stays in place when the mesh has no colour source.
        s.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        const int nPoint = m_pMesh->GetPolygonVertex(nPolygon, nCorner);
        const FbxVector4& p = (*m_pPoints)[static_cast<std::size_t>(nPoint)];
        s.m_vecPosition =
            OrlVec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        // Starts at zero so that the value is defined even if the call below writes no normal.
        FbxVector4 vNormal(0, 0, 0, 0);
        m_pMesh->GetPolygonVertexNormal(nPolygon, nCorner, vNormal);
        vNormal = m_cNormalRotation.MultT(vNormal);
        s.m_vecNormal = OrlVec3(static_cast<float>(vNormal[0]), static_cast<float>(vNormal[1]),
                                static_cast<float>(vNormal[2]));
        s.m_vecTexCoords = UV(m_pFirstUV, nPolygon, nCorner);
        s.m_vecTexCoords2 = UV(m_pSecondUV, nPolygon, nCorner);
        if (m_pColors)
        {
            const FbxColor c = m_pColors->GetDirectArray().GetAt(ColorIndex(nCornerCounter, nPoint));
            s.m_vecColor = OrlVec3(static_cast<float>(c.mRed), static_cast<float>(c.mGreen),
                                   static_cast<float>(c.mBlue));
        }
        return s;
    }
};

// True when every corner names a control point and, with a colour source, a colour value.
bool CornersInside(const SMeshSource& sSource, int nPoints)
{
    const FbxMesh& rMesh = *sSource.m_pMesh;
    const int nPolygons = rMesh.GetPolygonCount();
    // Counts polygons with a bad corner; the reduction gives each thread its own count and adds
    // them at the end.
    int nOutside = 0;
#pragma omp parallel for schedule(static) reduction(+ : nOutside)
    for (int p = 0; p < nPolygons; ++p)
    {
        // A polygon's corners are numbered on from its first corner's place among all corners.
        const int nFirst = rMesh.GetPolygonVertexIndex(p);
        for (int k = 0; k < rMesh.GetPolygonSize(p); ++k)
        {
            const int nPoint = rMesh.GetPolygonVertex(p, k);
            // The range test comes first, so a bad point number never reaches ColorIndex. With 8
            // points, 0 to 7 pass while -1 and 8 fail.
            if (nPoint < 0 || nPoint >= nPoints ||
                (sSource.m_pColors && sSource.ColorIndex(nFirst + k, nPoint) < 0))
            {
                ++nOutside;
                // Leaves only the corner loop; the parallel loop over the polygons cannot be left
                // early.
                break;
            }
        }
    }
    return nOutside == 0;
}

// Where one triangle corner comes from: its polygon, its corner in the polygon and its number among all
// corners of the mesh.
struct SCornerRef
{
    int m_nPolygon, m_nCorner, m_nCounter;
};

// The triangle corners of a mesh: a polygon of n > 3 corners as a fan of n - 2 triangles, polygons of
// fewer than three corners not at all.
std::vector<SCornerRef> TriangleCorners(const FbxMesh& rMesh)
{
    const int nPolygons = rMesh.GetPolygonCount();
    // Running sums give each polygon its own output range, so the second loop can write in
    // parallel without locks. Polygons of 4, 2 and 3 corners give vStart 0, 6, 6, 9 and vCounter
    // 0, 4, 6, 9: the middle one adds no triangle, but its corners still count in the numbering.
    std::vector<std::size_t> vStart(static_cast<std::size_t>(nPolygons) + 1, 0);
    std::vector<int> vCounter(static_cast<std::size_t>(nPolygons) + 1, 0);
    for (int p = 0; p < nPolygons; ++p)
    {
        const int n = std::max(rMesh.GetPolygonSize(p), 0);
        vStart[static_cast<std::size_t>(p) + 1] =
            vStart[static_cast<std::size_t>(p)] + 3u * static_cast<std::size_t>(std::max(n - 2, 0));
        vCounter[static_cast<std::size_t>(p) + 1] = vCounter[static_cast<std::size_t>(p)] + n;
    }
    std::vector<SCornerRef> vCorners(vStart.back());
#pragma omp parallel for schedule(static)
    for (int p = 0; p < nPolygons; ++p)
    {
        std::size_t c = vStart[static_cast<std::size_t>(p)];
        const int nCounter = vCounter[static_cast<std::size_t>(p)];
        // A quad gives the corners 0, 1, 2 and 0, 2, 3, which keeps the polygon's winding.
        for (int t = 0; t + 2 < rMesh.GetPolygonSize(p); ++t)
        {
            vCorners[c++] = {p, 0, nCounter};
            vCorners[c++] = {p, t + 1, nCounter + t + 1};
            vCorners[c++] = {p, t + 2, nCounter + t + 2};
        }
    }
    return vCorners;
}

// The thirteen values of the vertex order as unsigned integers that sort the same way: -0 as +0, every
// NaN equal and after every number.
using SVertexKey = std::array<std::uint32_t, 13>;

// Lets keys be compared and hashed as plain integers, where float comparison would fail on NaN.
std::uint32_t OrderKey(float f)
{
    if (std::isnan(f))
        return 0xffffffffu;
    // In the default rounding mode -0 + 0 is +0; without this the two zeros would have different
    // bits and split equal vertices.
    f += 0.0f;
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    // Negative numbers have all bits flipped, which reverses their order, and the others get the
    // top bit, which puts them above. So -1 (0xbf800000) becomes 0x407fffff, 0 becomes 0x80000000
    // and 1 (0x3f800000) becomes 0xbf800000.
    return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
}

// The order of the values decides the vertex order, and the position must stay first because
// SKeyedCorner copies the first three. Corners that differ only in a value not listed here would
// be merged.
SVertexKey KeyOf(const SMeshAssetVertex& s)
{
    const float afValues[13] = {
        s.m_vecPosition.x, s.m_vecPosition.y,  s.m_vecPosition.z,  s.m_vecNormal.x,     s.m_vecNormal.y,
        s.m_vecNormal.z,   s.m_vecTexCoords.x, s.m_vecTexCoords.y, s.m_vecTexCoords2.x, s.m_vecTexCoords2.y,
        s.m_vecColor.x,    s.m_vecColor.y,     s.m_vecColor.z};
    SVertexKey a;
    for (std::size_t i = 0; i < 13; ++i)
        a[i] = OrderKey(afValues[i]);
    return a;
}

// A hash of a key's values (equal keys, equal hashes).
std::uint64_t HashOf(const SVertexKey& a)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const std::uint32_t u : a)
    {
        // A multiplication carries differences only towards the high bits; the shift after it
        // brings them back down, as FirstOfKind uses both halves of the hash.
        h = (h ^ u) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    return h ^ (h >> 32);
}

// For every key the position of the first equal key. The keys are split by hash into shares, one or
// more per thread; each share is scanned in key order into its own open-addressed table, so the result
// does not depend on the thread count.
std::vector<int> FirstOfKind(const std::vector<SVertexKey>& vKeys, const std::vector<std::uint64_t>& vHashes)
{
    const std::size_t nKeys = vKeys.size();
    // The upper limit of 64 keeps each share number within the 8 bits of vShares.
    const std::uint64_t nShares = static_cast<std::uint64_t>(std::clamp(omp_get_max_threads(), 1, 64));
    // The share is picked by the high bits of the hash, the slot by the low ones.
    std::vector<std::uint8_t> vShares(nKeys);
#pragma omp parallel for schedule(static)
    // Scales the upper 32 bits to 0 .. nShares - 1 without a division: with 8 shares, 0x40000000 *
    // 8 >> 32 is share 2.
    for (std::int64_t c = 0; c < static_cast<std::int64_t>(nKeys); ++c)
        vShares[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(((vHashes[static_cast<std::size_t>(c)] >> 32) * nShares) >> 32);
    std::vector<int> vFirst(nKeys);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1)
    // Equal keys have equal hashes and so land in the same share, which is why the shares need
    // nothing from each other. Each entry of vFirst is written by the one share that owns the key.
    for (std::int64_t nShareIndex = 0; nShareIndex < static_cast<std::int64_t>(nShares); ++nShareIndex)
    {
        if (cErrors.HasFailed())
        {
            continue;
        }
        // An exception must not leave an OpenMP region, so a failed allocation of the table is
        // kept here and rethrown after the loop.
        try
        {
            const std::uint8_t nShare = static_cast<std::uint8_t>(nShareIndex);
            std::size_t nMine = 0;
            for (std::size_t c = 0; c < nKeys; ++c)
                nMine += vShares[c] == nShare ? 1u : 0u;
            // A power of two, so that the mask can replace a modulo, and at least twice the
            // share's keys: 100 keys get 256 slots. The table is never full, so each probe ends at
            // an equal key or an empty slot.
            std::size_t nSlots = 16;
            while (nSlots < 2 * nMine)
                nSlots *= 2;
            const std::size_t nMask = nSlots - 1;
            std::vector<int> vTable(nSlots, -1);
            // Going up through the positions makes the first key to take a slot the lowest of its
            // kind.
            for (std::size_t c = 0; c < nKeys; ++c)
            {
                if (vShares[c] != nShare)
                    continue;
                const std::uint64_t h = vHashes[c];
                for (std::size_t s = static_cast<std::size_t>(h) & nMask;; s = (s + 1) & nMask)
                {
                    const int e = vTable[s];
                    if (e < 0)
                    {
                        vTable[s] = static_cast<int>(c);
                        vFirst[c] = static_cast<int>(c);
                        break;
                    }
                    const std::size_t ne = static_cast<std::size_t>(e);
                    // The hash comparison rejects most slots cheaply; the key comparison decides,
                    // so different keys with one hash stay apart.
                    if (vHashes[ne] == h && vKeys[ne] == vKeys[c])
                    {
                        vFirst[c] = e;
                        break;
                    }
                }
            }
        }
        catch (...)
        {
            cErrors.KeepCurrent();
        }
    }
    // Must come before vFirst is used, since a failed or skipped share leaves its entries at 0.
    cErrors.Rethrow();
    return vFirst;
}

// A distinct key by the corner it was first met at, with the key's first three values (the position)
// at hand: most keys differ there, and the rest are told apart by the whole key.
struct SKeyedCorner
{
    std::uint32_t m_auLead[3];
    int m_nCorner;
};

// Strict order for the sort. The lead values settle most comparisons without fetching the 52-byte
// keys from vKeys, and the second loop starts at 3 because they are already known to be equal.
bool KeyedCornerLess(const SKeyedCorner& sA, const SKeyedCorner& sB, const std::vector<SVertexKey>& vKeys)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (sA.m_auLead[i] != sB.m_auLead[i])
            return sA.m_auLead[i] < sB.m_auLead[i];
    const SVertexKey& rA = vKeys[static_cast<std::size_t>(sA.m_nCorner)];
    const SVertexKey& rB = vKeys[static_cast<std::size_t>(sB.m_nCorner)];
    for (std::size_t i = 3; i < rA.size(); ++i)
        if (rA[i] != rB[i])
            return rA[i] < rB[i];
    return false;
}

// Appends one mesh to the level. Each early return comes before rLod is changed, so a mesh that is
// skipped leaves the level as it was.
void FillMesh(FbxNode& rNode, FbxMesh& rMesh, FbxTime& rTime, FbxAnimLayer* pAnimLayer,
              FbxAMatrix& rGeometricPosition, FbxPose* pPose, SMeshInfo::SLod& rLod)
{
    const int nPoints = rMesh.GetControlPointsCount();
    if (nPoints == 0)
        return;
    // A copy, because the deformations write in place and the scene's own control points must stay
    // undeformed for later calls.
    std::vector<FbxVector4> vPoints(rMesh.GetControlPoints(), rMesh.GetControlPoints() + nPoints);

    SMeshSource sSource{&rMesh, &vPoints, FbxAMatrix(), {}};
    sSource.m_cNormalRotation.SetQ(rGeometricPosition.GetQ());
    sSource.FindUVSets();
    if (rMesh.GetElementVertexColorCount() > 0)
    {
        const FbxLayerElementVertexColor* pColors = rMesh.GetElementVertexColor(0);
        if (pColors && pColors->GetMappingMode() != FbxLayerElement::eNone)
        {
            sSource.m_pColors = pColors;
            sSource.m_bColorsByCorner = pColors->GetMappingMode() == FbxLayerElement::eByPolygonVertex;
        }
    }
    // Has to pass before Corner is called, which does no checks of its own.
    if (!CornersInside(sSource, nPoints))
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning>FBX mesh [%s] names points or colours that it does not hold; it was skipped.\n",
                rNode.GetName());
        return;
    }

    if (rMesh.GetShapeCount() > 0)
        ComputeShapeDeformation(&rMesh, rTime, pAnimLayer, vPoints.data());
    int nClusters = 0;
    for (int s = 0; s < rMesh.GetDeformerCount(FbxDeformer::eSkin); ++s)
        nClusters += static_cast<FbxSkin*>(rMesh.GetDeformer(s, FbxDeformer::eSkin))->GetClusterCount();
    // The points are still in the mesh's own space here; the loop below moves them to scene space,
    // so it has to come last.
    if (nClusters > 0)
        ComputeSkinDeformation(rGeometricPosition, &rMesh, rTime, vPoints.data(), pPose);
#pragma omp parallel for schedule(static)
    for (int i = 0; i < nPoints; ++i)
        vPoints[static_cast<std::size_t>(i)] = rGeometricPosition.MultT(vPoints[static_cast<std::size_t>(i)]);

    // One vertex per distinct corner record, numbered in record order after the level's vertices, each
    // made from the first corner of its kind.
    const std::vector<SCornerRef> vCorners = TriangleCorners(rMesh);
    const std::size_t nCorners = vCorners.size();
    if (nCorners == 0)
        return;
    std::vector<SVertexKey> vKeys(nCorners);
    std::vector<std::uint64_t> vHashes(nCorners);
#pragma omp parallel for schedule(static)
    // Only the key and hash are kept, not the vertex; the distinct corners are built again once
    // their places are known.
    for (std::int64_t c = 0; c < static_cast<std::int64_t>(nCorners); ++c)
    {
        const std::size_t i = static_cast<std::size_t>(c);
        const SCornerRef& r = vCorners[i];
        vKeys[i] = KeyOf(sSource.Corner(r.m_nPolygon, r.m_nCorner, r.m_nCounter));
        vHashes[i] = HashOf(vKeys[i]);
    }
    const std::vector<int> vFirst = FirstOfKind(vKeys, vHashes);
    // Assigning an empty vector gives the memory back, which clear() would not do.
    vHashes = std::vector<std::uint64_t>();

    // The distinct records in order (they are unique, so any correct sort gives the same order).
    std::vector<SKeyedCorner> vDistinct;
    std::size_t nDistinctKeys = 0;
    for (std::size_t c = 0; c < nCorners; ++c)
        nDistinctKeys += vFirst[c] == static_cast<int>(c) ? 1u : 0u;
    vDistinct.reserve(nDistinctKeys);
    // A corner stands for its kind exactly when it is its own first corner.
    for (std::size_t c = 0; c < nCorners; ++c)
        if (vFirst[c] == static_cast<int>(c))
            vDistinct.push_back({{vKeys[c][0], vKeys[c][1], vKeys[c][2]}, static_cast<int>(c)});
    __gnu_parallel::sort(vDistinct.begin(), vDistinct.end(),
                         [&vKeys](const SKeyedCorner& sA, const SKeyedCorner& sB)
                         { return KeyedCornerLess(sA, sB, vKeys); });
    // Freed only now, because the comparison reads the keys throughout the sort.
    vKeys = std::vector<SVertexKey>();

    // Vertices of earlier meshes keep their numbers, and equal vertices of different meshes are
    // not merged.
    const std::size_t nBase = rLod.m_vVertices.size();
    const std::int64_t nDistinct = static_cast<std::int64_t>(vDistinct.size());
    rLod.m_vVertices.resize(nBase + vDistinct.size());
    // Filled only at the first corner of each kind; the other entries are not read, since the
    // lookup below goes through vFirst.
    std::vector<int> vVertexOf(nCorners);
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nDistinct; ++i)
    {
        const int nCorner = vDistinct[static_cast<std::size_t>(i)].m_nCorner;
        const SCornerRef& r = vCorners[static_cast<std::size_t>(nCorner)];
        rLod.m_vVertices[nBase + static_cast<std::size_t>(i)] =
            sSource.Corner(r.m_nPolygon, r.m_nCorner, r.m_nCounter);
        vVertexOf[static_cast<std::size_t>(nCorner)] = static_cast<int>(nBase + static_cast<std::size_t>(i));
    }
    const std::size_t nTriangleBase = rLod.m_vTriangles.size();
    rLod.m_vTriangles.resize(nTriangleBase + nCorners);
#pragma omp parallel for schedule(static)
    // Corner to first of its kind to vertex. For corners A B C, A C D, vFirst is 0 1 2 0 2 5; if
    // the sort gives D A B C and nBase is 0, the triangles become 1 2 3 and 1 3 0.
    for (std::int64_t c = 0; c < static_cast<std::int64_t>(nCorners); ++c)
        rLod.m_vTriangles[nTriangleBase + static_cast<std::size_t>(c)] =
            vVertexOf[static_cast<std::size_t>(vFirst[static_cast<std::size_t>(c)])];
}

bool NameSelects(const std::string& strFilter, const char* pName)
{
    // Constructing a std::string from null is undefined, so a null name counts as empty.
    const std::string strName = pName ? pName : "";
    return strFilter.empty() || (strFilter.size() == strName.size() && Lower(strFilter) == Lower(strName));
}
} // namespace

void FillMeshDataRecursive(FbxNode* pNode, FbxTime& rTime, FbxAnimLayer* pAnimLayer,
                           FbxAMatrix& rParentGlobalPosition, FbxPose* pPose, SMeshInfo::SLod* pLod,
                           std::string strMeshName)
{
    if (!pNode || !pLod)
        return;
    FbxAMatrix cGlobalPosition = GetGlobalPosition(pNode, rTime, pPose, &rParentGlobalPosition);
    const FbxNodeAttribute* pAttribute = pNode->GetNodeAttribute();
    if (pAttribute && pAttribute->GetAttributeType() == FbxNodeAttribute::eMesh &&
        NameSelects(strMeshName, pNode->GetName()))
    {
        // The string is this call's own copy, so clearing it opens the filter for the nodes below
        // but not for siblings.
        strMeshName.clear();
        // An anchor node has no children, so returning here cuts off nothing below it.
        if (IsAnchorNode(*pNode))
            return;
        // The geometric offset belongs to this node's mesh alone, so the children get
        // cGlobalPosition without it.
        FbxAMatrix cGeometricPosition = cGlobalPosition * GetGeometry(pNode);
        FillMesh(*pNode, *pNode->GetMesh(), rTime, pAnimLayer, cGeometricPosition, pPose, *pLod);
    }
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        FillMeshDataRecursive(pNode->GetChild(i), rTime, pAnimLayer, cGlobalPosition, pPose, pLod,
                              strMeshName);
}

void FillMeshAnchorPointsRecursive(FbxNode* pNode, FbxTime& rTime, FbxAMatrix& rParentGlobalPosition,
                                   FbxPose* pPose, SMeshInfo::SLod* pLod,
                                   std::map<std::string, int>& mapMaterialGroups)
{
    if (!pNode || !pLod)
        return;
    FbxAMatrix cGlobalPosition = GetGlobalPosition(pNode, rTime, pPose, &rParentGlobalPosition);
    const FbxNodeAttribute* pAttribute = pNode->GetNodeAttribute();
    if (pAttribute && pAttribute->GetAttributeType() == FbxNodeAttribute::eMesh && IsAnchorNode(*pNode))
    {
        const FbxAMatrix cGeometricPosition = cGlobalPosition * GetGeometry(pNode);
        const std::string strMaterial = pNode->GetMaterialCount() > 0 && pNode->GetMaterial(0)
                                            ? std::string(pNode->GetMaterial(0)->GetName())
                                            : std::string("$$Default$$");
        // emplace leaves an existing entry alone, and the size is read before the insertion:
        // "Oak", "Elm", "Oak" get 1, 2, 1. Numbering carries on from whatever the caller's map
        // already holds.
        const auto it =
            mapMaterialGroups.emplace(strMaterial, static_cast<int>(mapMaterialGroups.size()) + 1).first;
        SMeshInfo::S3dAnchor sAnchor;
        sAnchor.m_nIndex = -1;
        sAnchor.m_nFlags = 0;
        const FbxVector4 vT = cGeometricPosition.GetT();
        sAnchor.m_vecPosition =
            OrlVec3(static_cast<float>(vT[0]), static_cast<float>(vT[1]), static_cast<float>(vT[2]));
        // Row by row: k = 5 is row 1, column 2. The elements are copied as they stand, including
        // any scale in the transform.
        for (int k = 0; k < 9; ++k)
            sAnchor.m_afRotation[k] = static_cast<float>(cGeometricPosition.Get(k / 3, k % 3));
        sAnchor.m_nMaterialOrder = it->second;
        pLod->m_v3dAnchors.push_back(sAnchor);
    }
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        FillMeshAnchorPointsRecursive(pNode->GetChild(i), rTime, cGlobalPosition, pPose, pLod,
                                      mapMaterialGroups);
}
