// FbxNodeAttribute's nodes: the nodes it is attached to. Kept apart from FbxNodeAttribute.cpp so that
// the attribute's own unit, which the node's kinds include, does not include the node.
#include "platform/fbx/FbxNodeAttribute.h"

#include "platform/fbx/FbxNode.h"

namespace fbxsdk
{
int FbxNodeAttribute::GetNodeCount() const
{
    return GetDstObjectCount<FbxNode>();
}

FbxNode* FbxNodeAttribute::GetNode(int i) const
{
    return GetDstObject<FbxNode>(i);
}
} // namespace fbxsdk
