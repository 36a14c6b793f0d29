// FbxManager's completion of a scene's bind poses, which walks the scene's skinned geometry. Kept apart
// from FbxPose.cpp so that the pose's own unit does not include the scene, which includes it.
#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxPose.h"
#include "platform/fbx/FbxScene.h"

namespace fbxsdk
{
// Walks each node of each skinned geometry and collects those without a bind pose into at most one
// new pose.
void FbxManager::CreateMissingBindPoses(FbxScene* pScene)
{
    if (!pScene)
        return;
    // Poses that are not bind poses are passed over, so a node held just by one of those still
    // counts as missing.
    auto inBindPose = [pScene](const FbxNode* pNode)
    {
        for (int p = 0; p < pScene->GetPoseCount(); ++p)
        {
            if (pScene->GetPose(p)->IsBindPose() && pScene->GetPose(p)->Find(pNode) >= 0)
                return true;
        }
        return false;
    };
    FbxPose* pPose = nullptr;
    for (int g = 0; g < pScene->GetSrcObjectCount<FbxGeometry>(); ++g)
    {
        const FbxGeometry* pGeometry = pScene->GetSrcObject<FbxGeometry>(g);
        if (pGeometry->GetDeformerCount(FbxDeformer::eSkin) == 0)
            continue;
        for (int n = 0; n < pGeometry->GetNodeCount(); ++n)
        {
            FbxNode* pNode = pGeometry->GetNode(n);
            if (inBindPose(pNode))
                continue;
            // The pose is made when the first missing node turns up, so a scene that lacks nothing
            // gains no empty pose.
            if (!pPose)
            {
                pPose = FbxPose::Create(pScene, "BindPose");
                pPose->SetIsBindPose(true);
                pScene->AddPose(pPose);
            }
            // The geometry's node takes its evaluated global transform, while the links below take
            // the matrices stored in their clusters, whatever their nodes' present transforms are.
            pPose->Add(pNode, FbxMatrix(pNode->EvaluateGlobalTransform()), false, false);
            for (int d = 0; d < pGeometry->GetDeformerCount(FbxDeformer::eSkin); ++d)
            {
                const auto* pSkin =
                    static_cast<const FbxSkin*>(pGeometry->GetDeformer(d, FbxDeformer::eSkin));
                for (int c = 0; c < pSkin->GetClusterCount(); ++c)
                {
                    const FbxCluster* pCluster = pSkin->GetCluster(c);
                    FbxAMatrix cLink;
                    // A cluster without a link has no node to place and is skipped.
                    if (FbxNode* pLink = pCluster->GetLink())
                        pPose->Add(pLink, FbxMatrix(pCluster->GetTransformLinkMatrix(cLink)), false, false);
                }
            }
        }
    }
}
} // namespace fbxsdk
