// The FBX exporter's materials, skeleton and skin weights.

#include "export/fbx/CFbxExporter.h"

#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "platform/fbx/Fbx.h"

#include <cmath>

using namespace fbxsdk;

namespace
{
using SMap = CAssets::SMaterial::SMap;

bool HasTextureFile(const SMap& sMap)
{
    // Both conditions count: a disabled map that still names a file is treated like a map without
    // one.
    return sMap.HasFlag(SMap::FLAG_ENABLED) && !sMap.m_strTexFilename.empty();
}

FbxDouble3 ToDouble3(const OrlVec3& v)
{
    return FbxDouble3(static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}
} // namespace

// The texture becomes a source of the given material property, so one material can take several,
// one for each property. The same path is stored as the absolute and the relative name.
void CTreeGeometryFBXExporter::ConnectFileTexture(FbxScene* pScene, const std::string& strName,
                                                  const std::string& strFile, FbxProperty& rProperty)
{
    FbxFileTexture* pTexture = FbxFileTexture::Create(pScene, strName.c_str());
    pTexture->SetFileName(strFile.c_str());
    pTexture->SetRelativeFileName(strFile.c_str());
    pTexture->SetTextureUse(FbxTexture::eStandard);
    pTexture->SetMappingType(FbxTexture::eUV);
    pTexture->SetMaterialUse(FbxFileTexture::eModelMaterial);
    pTexture->SetSwapUV(false);
    pTexture->SetPremultiplyAlpha(false);
    pTexture->SetBlendMode(FbxTexture::eOver);
    // The texture finds its coordinates by this name, so a mesh that uses the material needs a UV
    // set called "uv0".
    pTexture->UVSet.Set(FbxString("uv0"));
    rProperty.ConnectSrcObject(pTexture);
}

// Fills m_mapMaterials, which leads from a material's identifier in the geometry to its FBX
// surface. Opacity and normal maps without a file leave their properties at the defaults; only the
// colour map has a plain colour to fall back on.
void CTreeGeometryFBXExporter::MakeMaterials()
{
    for (const auto& [nId, sMaterial] : m_pGeometry->m_mapMaterials)
    {
        FbxSurfacePhong* pPhong = FbxSurfacePhong::Create(m_pScene, sMaterial.m_strName.c_str());
        const SMap& sColor = sMaterial.m_aMaps[MAP_COLOR];
        // A map stands as a texture only with a file to name; without one its colour counts.
        if (!HasTextureFile(sColor))
        {
            pPhong->Diffuse.Set(ToDouble3(sColor.m_vecColor));
        }
        else
        {
            // White leaves the texture untinted where a reader multiplies it by the diffuse
            // colour.
            pPhong->Diffuse.Set(FbxDouble3(1.0, 1.0, 1.0));
            ConnectFileTexture(m_pScene, sMaterial.m_strName + "_Color", sColor.m_strTexFilename,
                               pPhong->Diffuse);
        }
        const SMap& sOpacity = sMaterial.m_aMaps[MAP_OPACITY];
        if (HasTextureFile(sOpacity))
            ConnectFileTexture(m_pScene, sMaterial.m_strName + "_Opacity", sOpacity.m_strTexFilename,
                               pPhong->TransparentColor);
        const SMap& sNormal = sMaterial.m_aMaps[MAP_NORMAL];
        if (HasTextureFile(sNormal))
            ConnectFileTexture(m_pScene, sMaterial.m_strName + "_Normal", sNormal.m_strTexFilename,
                               pPhong->NormalMap);
        m_mapMaterials[static_cast<std::uint32_t>(nId)] = pPhong;
    }
    // Set after the loop, so this entry holds even if a material of the geometry has the same
    // identifier.
    m_mapMaterials[c_uiDefaultMaterial] = FbxSurfacePhong::Create(m_pScene, "Default");
}

// Makes a bone as a start node with an end node below it, records the pair in m_mapBones and then
// descends to its children. The parent's two nodes are handed down because a child either takes
// over the parent's end node or gets a start node of its own beside it, under the parent's start.
void CTreeGeometryFBXExporter::MakeBonesRecursive(const STreeGeometryBone* pBone,
                                                  const STreeGeometryBone* pParent, FbxNode* pParentStart,
                                                  FbxNode* pParentEnd, std::set<std::uint32_t>& setVisited)
{
    // A bone reached twice (a cycle of identifiers) is made once.
    if (!setVisited.insert(pBone->m_uiId).second)
        return;
    const double dSize = static_cast<double>(pBone->m_fRadius) * 100.0;
    FbxDouble3 vStart = ToDouble3(pBone->m_vecStart);
    if (pParent)
    {
        const FbxDouble3 vParent = ToDouble3(pParent->m_vecStart);
        // Relative to the parent's start, as the parent's end node is too, which makes the two
        // comparable. With a parent from (0,0,2) to (0,0,5) and a child starting at (0,0,5), both
        // translations are (0,0,3) and the child shares the node. No node made here is rotated, so
        // plain differences serve as local translations.
        vStart = FbxDouble3(vStart[0] - vParent[0], vStart[1] - vParent[1], vStart[2] - vParent[2]);
    }

    FbxNode* pStart = nullptr;
    if (pParent && pParentEnd && pBone->m_pNode == pParent->m_pNode &&
        pParentEnd->LclTranslation.Get() == vStart)
    {
        // The bone continues its parent: the parent's end node is its start.
        pStart = pParentEnd;
    }
    else
    {
        FbxSkeleton* pAttribute = FbxSkeleton::Create(m_pScene, "");
        pAttribute->Size.Set(dSize);
        pStart = FbxNode::Create(m_pScene,
                                 OrlFormatString("Bone_%d_Start", static_cast<int>(pBone->m_uiId)).c_str());
        pStart->SetNodeAttribute(pAttribute);
        pStart->LclTranslation.Set(vStart);
        if (pParent)
        {
            pAttribute->SetSkeletonType(FbxSkeleton::eLimbNode);
            pParentStart->AddChild(pStart);
        }
        else if (m_pSkeletonRoot)
        {
            pAttribute->SetSkeletonType(FbxSkeleton::eLimbNode);
            m_pSkeletonRoot->AddChild(pStart);
        }
        else
        {
            pAttribute->SetSkeletonType(FbxSkeleton::eRoot);
            m_pScene->GetRootNode()->AddChild(pStart);
            // Replaces the "Bone_<id>_Start" name given above.
            pStart->SetName("Root");
        }
    }

    FbxSkeleton* pEndAttribute = FbxSkeleton::Create(m_pScene, "");
    pEndAttribute->SetSkeletonType(FbxSkeleton::eLimbNode);
    pEndAttribute->Size.Set(dSize);
    FbxNode* pEnd =
        FbxNode::Create(m_pScene, OrlFormatString("Bone_%d_End", static_cast<int>(pBone->m_uiId)).c_str());
    pEnd->SetNodeAttribute(pEndAttribute);
    const OrlVec3 vecLength = pBone->m_vecEnd - pBone->m_vecStart;
    pEnd->LclTranslation.Set(ToDouble3(vecLength));
    pStart->AddChild(pEnd);

    // The start node recorded here may be the parent's end node, so code that goes from a node
    // back to its bone can't expect a single match.
    m_mapBones[pBone->m_uiId] = SBone{pBone, pStart, pEnd};

    for (std::uint32_t uiChild : pBone->m_vIndices)
    {
        // A child missing from the geometry's bones has no record to export: it is left out.
        const auto it = m_pGeometry->m_mapBones.find(uiChild);
        if (it != m_pGeometry->m_mapBones.end())
            MakeBonesRecursive(&it->second, pBone, pStart, pEnd, setVisited);
    }
}

// Gives the one cluster of a node, made at its first use. Bones that share a start node therefore
// share its cluster.
FbxCluster* CTreeGeometryFBXExporter::ClusterOf(FbxNode* pNode, ClusterMap& mapClusters)
{
    // A reference into the map: a new node's entry starts as null, and the assignment below fills
    // it in place.
    FbxCluster*& rCluster = mapClusters.m_mapByLink[pNode];
    if (!rCluster)
    {
        rCluster = FbxCluster::Create(m_pScene, "");
        rCluster->SetLink(pNode);
        rCluster->SetLinkMode(FbxCluster::eNormalize);
        // The list keeps the order of first use, which doesn't depend on node addresses as an
        // order by pointer would.
        mapClusters.m_vInOrder.emplace_back(pNode, rCluster);
    }
    return rCluster;
}

std::uint32_t CTreeGeometryFBXExporter::FallbackBone() const
{
    // The root of the lowest exported bone's chain; the walk up stops at a bone seen before or one that
    // was not exported.
    if (m_mapBones.empty())
        return 0;
    std::uint32_t uiBone = m_mapBones.begin()->first;
    std::set<std::uint32_t> setSeen;
    while (setSeen.insert(uiBone).second)
    {
        const std::uint32_t uiParent = m_mapBones.at(uiBone).m_pBone->m_uiParentId;
        // Identifier 0 means no parent. If bones 2 and 5 name each other as parent, the walk goes
        // 2, 5, 2 and ends at 2.
        if (uiParent == 0 || m_mapBones.count(uiParent) == 0)
            break;
        uiBone = uiParent;
    }
    return uiBone;
}

// Adds one mesh point to the cluster of its bone and, with smooth weights, to that of the parent
// bone. The position must be in the same space as the bones' m_vecStart and m_vecEnd, before any
// export transform.
void CTreeGeometryFBXExporter::AssociateVertexToSkin(const OrlVec3& vecPosition, std::uint32_t uiBoneId,
                                                     std::uint32_t uiIndex, ClusterMap& mapClusters)
{
    if (m_mapBones.empty())
        return;
    const int nIndex = static_cast<int>(uiIndex);
    if (uiBoneId == 0 && m_pSkeletonRoot)
    {
        ClusterOf(m_pSkeletonRoot, mapClusters)->AddControlPointIndex(nIndex, 1.0);
        return;
    }
    auto it = m_mapBones.find(uiBoneId);
    if (it == m_mapBones.end())
    {
        // No bone, or a bone without skeleton nodes: the vertex follows the skeleton's root.
        if (m_pSkeletonRoot)
        {
            ClusterOf(m_pSkeletonRoot, mapClusters)->AddControlPointIndex(nIndex, 1.0);
            return;
        }
        // Always found: the map isn't empty here, and FallbackBone returns one of its keys.
        it = m_mapBones.find(FallbackBone());
    }
    const SBone& sBone = it->second;
    // Game scenes are skinned rigidly: one weight of 1.0 a point.
    if (m_bGame || !m_pGeometry->m_sOptions.FBXBonesSmooth)
    {
        ClusterOf(sBone.m_pStartNode, mapClusters)->AddControlPointIndex(nIndex, 1.0);
        return;
    }
    const OrlVec3 vecAxis = sBone.m_pBone->m_vecEnd - sBone.m_pBone->m_vecStart;
    const OrlVec3 vecFromStart = vecPosition - sBone.m_pBone->m_vecStart;
    const double dSquared = static_cast<double>(vecAxis.x) * vecAxis.x +
                            static_cast<double>(vecAxis.y) * vecAxis.y +
                            static_cast<double>(vecAxis.z) * vecAxis.z;
    const double dLength = dSquared > 0.0 ? std::sqrt(dSquared) : 0.0;
    const double dDistance = std::sqrt(static_cast<double>(vecFromStart.x) * vecFromStart.x +
                                       static_cast<double>(vecFromStart.y) * vecFromStart.y +
                                       static_cast<double>(vecFromStart.z) * vecFromStart.z);
    // The straight distance from the bone's start in bone lengths, not a projection on its axis.
    // For a bone without length the quotient is infinite or not a number; the test below then
    // fails and the weight stays 1.0.
    const double dT = dDistance / dLength;
    double dWeight = 1.0;
    if (dT < 1.0)
        dWeight = dT >= 0.00001 ? std::sqrt(dT) : 0.00001;
    ClusterOf(sBone.m_pStartNode, mapClusters)->AddControlPointIndex(nIndex, dWeight);
    const auto itParent = m_mapBones.find(sBone.m_pBone->m_uiParentId);
    // Without an exported parent the point keeps its single weight, which the clusters' eNormalize
    // mode scales to 1.0.
    if (sBone.m_pBone->m_uiParentId != 0 && itParent != m_mapBones.end())
        ClusterOf(itParent->second.m_pStartNode, mapClusters)->AddControlPointIndex(nIndex, 1.0 - dWeight);
}
