/*
 * Works out where a node sits in the scene, preferring a stored pose to the evaluated animation,
 * and supplies the separate offset of the node's geometry.
 */
#include "assets/FbxNodeTransforms.h"

#include "platform/fbx/Fbx.h"

using namespace fbxsdk;

FbxAMatrix GetPoseMatrix(FbxPose* pPose, int nNodeIndex)
{
    FbxAMatrix cResult;
    if (!pPose)
        return cResult;
    const FbxMatrix cMatrix = pPose->GetMatrix(nNodeIndex);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            cResult.Set(r, c, cMatrix.Get(r, c));
    }
    return cResult;
}

FbxAMatrix GetGlobalPosition(FbxNode* pNode, const FbxTime& cTime, FbxPose* pPose,
                             FbxAMatrix* pParentGlobalPosition)
{
    if (!pNode)
        return FbxAMatrix();
    if (pPose)
    {
        const int nIndex = pPose->Find(pNode);
        if (nIndex >= 0)
        {
            if (pPose->IsBindPose() || !pPose->IsLocalMatrix(nIndex))
                return GetPoseMatrix(pPose, nIndex);
            // The recursion climbs until an ancestor has a global matrix or is absent from the
            // pose and gets evaluated. A node without a parent leaves cParent as identity.
            FbxAMatrix cParent;
            if (pParentGlobalPosition)
                cParent = *pParentGlobalPosition;
            else if (FbxNode* pParentNode = pNode->GetParent())
                cParent = GetGlobalPosition(pParentNode, cTime, pPose);
            // The order matters: under a parent scaled by 2, a local offset of 3 lands at 6;
            // swapped, it would stay 3.
            return cParent * GetPoseMatrix(pPose, nIndex);
        }
    }
    return pNode->EvaluateGlobalTransform(cTime, FbxNode::eSourcePivot, false, false);
}

FbxAMatrix GetGeometry(FbxNode* pNode)
{
    if (!pNode)
        return FbxAMatrix();
    return FbxAMatrix(pNode->GetGeometricTranslation(FbxNode::eSourcePivot),
                      pNode->GetGeometricRotation(FbxNode::eSourcePivot),
                      pNode->GetGeometricScaling(FbxNode::eSourcePivot));
}
