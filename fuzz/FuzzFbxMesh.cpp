// FBX scenes read the way a mesh asset's level is read from an FBX file: opened, imported once into the
// system's axes and triangulated, then filled at the start and the end of the first animation stacks,
// without a pose and with each of the first poses, on the program's threads and on one thread.

#include "fuzz/FuzzTargets.h"

#include "assets/CFbxMeshFill.h"
#include "assets/FbxNodeTransforms.h"
#include "assets/SceneContext.h"
#include "geometry/SkinParallel.h"

#include "platform/fbx/Fbx.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

using namespace fbxsdk;

namespace
{
// What one input may cost at most: stacks and poses looked at, nodes of a pose placed.
constexpr int c_nMaxStacks = 2;
constexpr int c_nMaxPoses = 3;
constexpr int c_nMaxPoseNodes = 64;

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameLevel(const SMeshInfo::SLod& a, const SMeshInfo::SLod& b)
{
    return SameBytes(a.m_vVertices, b.m_vVertices) && a.m_vTriangles == b.m_vTriangles &&
           SameBytes(a.m_v3dAnchors, b.m_v3dAnchors);
}

void CheckLevel(const SMeshInfo::SLod& sLod, const std::string& strWhat)
{
    FuzzCheck(sLod.m_vTriangles.size() % 3 == 0, "fbx mesh: a partial triangle " + strWhat);
    FuzzCheck(sLod.m_vQuads.empty(), "fbx mesh: quads from a triangulated scene " + strWhat);
    for (int nIndex : sLod.m_vTriangles)
        FuzzCheck(nIndex >= 0 && static_cast<std::size_t>(nIndex) < sLod.m_vVertices.size(),
                  "fbx mesh: an index outside the vertices " + strWhat);
    for (const SMeshInfo::S3dAnchor& sAnchor : sLod.m_v3dAnchors)
        FuzzCheck(sAnchor.m_nMaterialOrder >= 1 &&
                      static_cast<std::size_t>(sAnchor.m_nMaterialOrder) <= sLod.m_v3dAnchors.size(),
                  "fbx mesh: an anchor's material group outside the groups met " + strWhat);
}

// The level the scene gives at the context's time with the pose (null: none), every mesh or the one
// that strMeshName names with the meshes below it.
SMeshInfo::SLod Fill(SceneContext& rContext, FbxPose* pPose, const std::string& strMeshName)
{
    SMeshInfo::SLod sLod;
    FbxTime cTime = rContext.GetCurrentTime();
    FbxAMatrix cIdentity;
    FbxNode* pRoot = rContext.GetScene()->GetRootNode();
    FillMeshDataRecursive(pRoot, cTime, rContext.GetCurrentAnimLayer(), cIdentity, pPose, &sLod, strMeshName);
    std::map<std::string, int> mapMaterialGroups;
    FillMeshAnchorPointsRecursive(pRoot, cTime, cIdentity, pPose, &sLod, mapMaterialGroups);
    return sLod;
}

// The name of the first mesh node below the node (depth first); empty when there is none.
std::string FirstMeshName(FbxNode* pNode)
{
    if (pNode == nullptr)
        return std::string();
    const FbxNodeAttribute* pAttribute = pNode->GetNodeAttribute();
    if (pAttribute && pAttribute->GetAttributeType() == FbxNodeAttribute::eMesh &&
        pNode->GetName()[0] != '\0')
        return pNode->GetName();
    for (int i = 0; i < pNode->GetChildCount(); ++i)
    {
        const std::string strName = FirstMeshName(pNode->GetChild(i));
        if (!strName.empty())
            return strName;
    }
    return std::string();
}

// Fills the level at the context's current time in every way the checks compare.
void FillAndCheck(SceneContext& rContext, const std::string& strPath, const std::string& strWhen)
{
    SMeshInfo::SLod sLevel;
    sLevel.m_strFilename = strPath;
    rContext.FillMeshData(&sLevel);
    CheckLevel(sLevel, strWhen);
    FuzzCheck(SameLevel(sLevel, Fill(rContext, nullptr, std::string())),
              "fbx mesh: the level differs from the scene's fill " + strWhen);
    {
        const dvskin::CLoopThreads cOneThread(1);
        FuzzCheck(SameLevel(sLevel, Fill(rContext, nullptr, std::string())),
                  "fbx mesh: one thread fills another level " + strWhen);
    }
    const std::string strMeshName = FirstMeshName(rContext.GetScene()->GetRootNode());
    if (!strMeshName.empty())
    {
        SMeshInfo::SLod sPiece;
        sPiece.m_strFilename = strPath + "#" + strMeshName;
        rContext.FillMeshData(&sPiece);
        CheckLevel(sPiece, strWhen + " (one piece)");
        FuzzCheck(sPiece.m_vTriangles.size() <= sLevel.m_vTriangles.size(),
                  "fbx mesh: one piece holds more triangles than the whole " + strWhen);
    }

    FbxScene* pScene = rContext.GetScene();
    const FbxTime cTime = rContext.GetCurrentTime();
    for (int p = 0; p < pScene->GetPoseCount() && p < c_nMaxPoses; ++p)
    {
        FbxPose* pPose = pScene->GetPose(p);
        CheckLevel(Fill(rContext, pPose, std::string()), strWhen + " with pose " + std::to_string(p));
        for (int n = 0; pPose != nullptr && n < pPose->GetCount() && n < c_nMaxPoseNodes; ++n)
        {
            GetGlobalPosition(pPose->GetNode(n), cTime, pPose);
            GetPoseMatrix(pPose, n);
        }
    }
}
} // namespace

void FuzzFbxMesh(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("scene.fbx", pData, nSize);
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    if (!cContext.LoadFile())
    {
        FuzzCheck(cContext.GetStatus() == 0, "fbx mesh: a refused scene stays usable");
        return;
    }
    FuzzCheck(cContext.GetStatus() == 2, "fbx mesh: an imported scene is not marked imported");
    FillAndCheck(cContext, strPath, "without a stack");

    const int nStacks = cContext.GetAnimStackNames().GetCount();
    for (int s = 0; s < nStacks && s < c_nMaxStacks; ++s)
    {
        if (!cContext.SetCurrentAnimStack(s))
            continue;
        FuzzCheck(cContext.GetCurrentTime() == cContext.GetStartTime(),
                  "fbx mesh: a stack made current does not stand at its start");
        const std::string strStack = "in stack " + std::to_string(s);
        FillAndCheck(cContext, strPath, strStack + " at its start");
        cContext.GoToTimelineFrame(std::numeric_limits<std::int64_t>::max());
        FuzzCheck(cContext.GetCurrentTime() <= cContext.GetStopTime() ||
                      cContext.GetCurrentTime() == cContext.GetStartTime(),
                  "fbx mesh: a frame beyond the timeline lies beyond its end");
        FillAndCheck(cContext, strPath, strStack + " at its end");
    }
    for (int c = 0; c < cContext.GetCameraNodes().GetCount() && c < c_nMaxPoseNodes; ++c)
        GetGlobalPosition(cContext.GetCameraNodes()[c], cContext.GetCurrentTime());
}
