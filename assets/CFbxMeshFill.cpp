#include "assets/CFbxMeshFill.h"

#include "assets/CFbxDeformation.h"
#include "assets/SceneContext.h"

#include "framework/OrlSysApp.h"

#include "platform/fbx/Fbx.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

using namespace fbxsdk;

namespace
{
std::string Lower(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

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
    const FbxMesh* m_pMesh;
    const std::vector<FbxVector4>* m_pPoints;
    FbxAMatrix m_cNormalRotation;
    FbxStringList m_cUVSets;
    const FbxLayerElementVertexColor* m_pColors = nullptr;
    bool m_bColorsByCorner = false;

    // The position in the colour element's values for a corner, or -1.
    int ColorIndex(int nCorner, int nPoint) const
    {
        return m_pColors->GetDirectIndex(m_bColorsByCorner ? nCorner : nPoint);
    }

    SMeshAssetVertex Corner(int nPolygon, int nCorner, int nCornerCounter) const
    {
        SMeshAssetVertex s;
        s.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        const int nPoint = m_pMesh->GetPolygonVertex(nPolygon, nCorner);
        const FbxVector4& p = (*m_pPoints)[static_cast<std::size_t>(nPoint)];
        s.m_vecPosition =
            OrlVec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        FbxVector4 vNormal(0, 0, 0, 0);
        m_pMesh->GetPolygonVertexNormal(nPolygon, nCorner, vNormal);
        vNormal = m_cNormalRotation.MultT(vNormal);
        s.m_vecNormal = OrlVec3(static_cast<float>(vNormal[0]), static_cast<float>(vNormal[1]),
                                static_cast<float>(vNormal[2]));
        bool bUnmapped = false;
        if (m_cUVSets.GetCount() > 0)
        {
            FbxVector2 vUV(0, 0);
            m_pMesh->GetPolygonVertexUV(nPolygon, nCorner, m_cUVSets.GetStringAt(0), vUV, bUnmapped);
            s.m_vecTexCoords = OrlVec2(static_cast<float>(vUV[0]), static_cast<float>(vUV[1]));
        }
        if (m_cUVSets.GetCount() > 1)
        {
            FbxVector2 vUV(0, 0);
            m_pMesh->GetPolygonVertexUV(nPolygon, nCorner, m_cUVSets.GetStringAt(1), vUV, bUnmapped);
            s.m_vecTexCoords2 = OrlVec2(static_cast<float>(vUV[0]), static_cast<float>(vUV[1]));
        }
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
    int nCornerCounter = 0;
    for (int p = 0; p < rMesh.GetPolygonCount(); ++p)
    {
        for (int k = 0; k < rMesh.GetPolygonSize(p); ++k, ++nCornerCounter)
        {
            const int nPoint = rMesh.GetPolygonVertex(p, k);
            if (nPoint < 0 || nPoint >= nPoints)
                return false;
            if (sSource.m_pColors && sSource.ColorIndex(nCornerCounter, nPoint) < 0)
                return false;
        }
    }
    return true;
}

// Calls f(polygon, corner, corner counter) for the corners of every triangle: a polygon of n > 3
// corners as a fan of n - 2 triangles, polygons of fewer than three corners not at all. The counter
// counts every corner of the mesh.
template <class F>
void ForEachTriangleCorner(const FbxMesh& rMesh, F f)
{
    int nCornerCounter = 0;
    for (int p = 0; p < rMesh.GetPolygonCount(); ++p)
    {
        const int n = rMesh.GetPolygonSize(p);
        for (int t = 0; t + 2 < n; ++t)
        {
            f(p, 0, nCornerCounter);
            f(p, t + 1, nCornerCounter + t + 1);
            f(p, t + 2, nCornerCounter + t + 2);
        }
        nCornerCounter += std::max(n, 0);
    }
}

void FillMesh(FbxNode& rNode, FbxMesh& rMesh, FbxTime& rTime, FbxAnimLayer* pAnimLayer,
              FbxAMatrix& rGeometricPosition, FbxPose* pPose, SMeshInfo::SLod& rLod)
{
    const int nPoints = rMesh.GetControlPointsCount();
    if (nPoints == 0)
        return;
    std::vector<FbxVector4> vPoints(rMesh.GetControlPoints(), rMesh.GetControlPoints() + nPoints);

    SMeshSource sSource{&rMesh, &vPoints, FbxAMatrix(), {}};
    sSource.m_cNormalRotation.SetQ(rGeometricPosition.GetQ());
    rMesh.GetUVSetNames(sSource.m_cUVSets);
    if (rMesh.GetElementVertexColorCount() > 0)
    {
        const FbxLayerElementVertexColor* pColors = rMesh.GetElementVertexColor(0);
        if (pColors && pColors->GetMappingMode() != FbxLayerElement::eNone)
        {
            sSource.m_pColors = pColors;
            sSource.m_bColorsByCorner = pColors->GetMappingMode() == FbxLayerElement::eByPolygonVertex;
        }
    }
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
    if (nClusters > 0)
        ComputeSkinDeformation(rGeometricPosition, &rMesh, rTime, vPoints.data(), pPose);
    for (FbxVector4& v : vPoints)
        v = rGeometricPosition.MultT(v);

    std::map<SMeshAssetVertex, int> mapVertices;
    ForEachTriangleCorner(rMesh, [&](int p, int k, int nCounter)
                          { mapVertices.emplace(sSource.Corner(p, k, nCounter), 0); });
    const std::size_t uiFirst = rLod.m_vVertices.size();
    rLod.m_vVertices.reserve(uiFirst + mapVertices.size());
    int nIndex = static_cast<int>(uiFirst);
    for (auto& rEntry : mapVertices)
    {
        rEntry.second = nIndex++;
        rLod.m_vVertices.push_back(rEntry.first);
    }
    ForEachTriangleCorner(
        rMesh, [&](int p, int k, int nCounter)
        { rLod.m_vTriangles.push_back(mapVertices.find(sSource.Corner(p, k, nCounter))->second); });
}

bool NameSelects(const std::string& strFilter, const char* pName)
{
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
        strMeshName.clear();
        if (IsAnchorNode(*pNode))
            return;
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
        const auto it =
            mapMaterialGroups.emplace(strMaterial, static_cast<int>(mapMaterialGroups.size()) + 1).first;
        SMeshInfo::S3dAnchor sAnchor;
        sAnchor.m_nIndex = -1;
        sAnchor.m_nFlags = 0;
        const FbxVector4 vT = cGeometricPosition.GetT();
        sAnchor.m_vecPosition =
            OrlVec3(static_cast<float>(vT[0]), static_cast<float>(vT[1]), static_cast<float>(vT[2]));
        for (int k = 0; k < 9; ++k)
            sAnchor.m_afRotation[k] = static_cast<float>(cGeometricPosition.Get(k / 3, k % 3));
        sAnchor.m_nMaterialOrder = it->second;
        pLod->m_v3dAnchors.push_back(sAnchor);
    }
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        FillMeshAnchorPointsRecursive(pNode->GetChild(i), rTime, cGlobalPosition, pPose, pLod,
                                      mapMaterialGroups);
}
