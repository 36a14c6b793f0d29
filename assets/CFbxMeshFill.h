#pragma once
// The two walks that turn an FBX scene's node tree into one mesh level: the data walk appends the
// vertices and triangles of the selected mesh nodes (deformed at the time, in scene space, de-duplicated
// per node in vertex order), the anchor walk appends one 3D anchor for every childless mesh node whose
// name holds "instance" or "anchor", numbered by material group.
//
// Threading: no state of their own; they run on their caller's thread.

#include "assets/SMeshInfo.h"

#include <map>
#include <string>

namespace fbxsdk
{
class FbxAMatrix;
class FbxAnimLayer;
class FbxNode;
class FbxPose;
class FbxTime;
} // namespace fbxsdk

// strMeshName selects the first node of that name (ASCII case ignored) with every mesh below it; empty
// selects every mesh. A mesh whose corners, colours or points name values outside its arrays adds
// nothing and is reported as a console warning.
void FillMeshDataRecursive(fbxsdk::FbxNode* pNode, fbxsdk::FbxTime& rTime, fbxsdk::FbxAnimLayer* pAnimLayer,
                           fbxsdk::FbxAMatrix& rParentGlobalPosition, fbxsdk::FbxPose* pPose,
                           SMeshInfo::SLod* pLod, std::string strMeshName);
// mapMaterialGroups numbers the anchors' material names from 1 in the order met ("$$Default$$" for an
// anchor node without material).
void FillMeshAnchorPointsRecursive(fbxsdk::FbxNode* pNode, fbxsdk::FbxTime& rTime,
                                   fbxsdk::FbxAMatrix& rParentGlobalPosition, fbxsdk::FbxPose* pPose,
                                   SMeshInfo::SLod* pLod, std::map<std::string, int>& mapMaterialGroups);
