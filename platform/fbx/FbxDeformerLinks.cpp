// The deformers' links to what they deform and read: a deformer's geometry, a cluster's link and
// associate nodes, a blend-shape channel's target shapes. Kept apart from FbxDeformer.cpp so that the
// deformer's own unit, which the geometry includes, includes neither the geometry nor the node.
#include "platform/fbx/FbxDeformer.h"

#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxNode.h"

namespace fbxsdk
{
FbxGeometry* FbxDeformer::GetGeometry() const
{
    return GetDstObject<FbxGeometry>();
}

FbxNode* FbxCluster::GetLink() const
{
    return GetSrcObject<FbxNode>();
}

void FbxCluster::SetLink(const FbxNode* pNode)
{
    while (FbxNode* pOld = GetSrcObject<FbxNode>())
        DisconnectSrcObject(pOld);
    if (pNode)
        ConnectSrcObject(const_cast<FbxNode*>(pNode));
}

FbxNode* FbxCluster::GetAssociateModel() const
{
    return AssociateModel.GetSrcObject<FbxNode>();
}

void FbxCluster::SetAssociateModel(FbxNode* pNode)
{
    while (FbxNode* pOld = AssociateModel.GetSrcObject<FbxNode>())
        AssociateModel.DisconnectSrcObject(pOld);
    if (pNode)
        AssociateModel.ConnectSrcObject(pNode);
}

bool FbxBlendShapeChannel::AddTargetShape(FbxShape* pShape, double dFullWeight)
{
    MatchWeightsToShapes();
    if (!pShape || !ConnectSrcObject(pShape))
        return false;
    m_vFullWeights.push_back(dFullWeight);
    return true;
}

int FbxBlendShapeChannel::GetTargetShapeCount() const
{
    return GetSrcObjectCount<FbxShape>();
}

FbxShape* FbxBlendShapeChannel::GetTargetShape(int i) const
{
    return GetSrcObject<FbxShape>(i);
}
} // namespace fbxsdk
