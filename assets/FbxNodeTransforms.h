#pragma once
// The transforms of a scene node that mesh filling and skin deformation read from an imported scene.

#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxTime.h"

namespace fbxsdk
{
class FbxNode;
class FbxPose;
} // namespace fbxsdk

// The node's global transform at the time: from the pose when the node is in it (a bind pose's or a
// global matrix as it is; a local matrix after the parent's global transform, pParentGlobalPosition when
// given), else the node's evaluated global transform.
fbxsdk::FbxAMatrix GetGlobalPosition(fbxsdk::FbxNode* pNode, const fbxsdk::FbxTime& cTime,
                                     fbxsdk::FbxPose* pPose = nullptr,
                                     fbxsdk::FbxAMatrix* pParentGlobalPosition = nullptr);
// The pose's matrix at the index, element by element.
fbxsdk::FbxAMatrix GetPoseMatrix(fbxsdk::FbxPose* pPose, int nNodeIndex);
// The node's geometric translation, rotation and scaling as one matrix (multiply on the right).
fbxsdk::FbxAMatrix GetGeometry(fbxsdk::FbxNode* pNode);
