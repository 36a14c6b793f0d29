#pragma once
// Deformation of an FBX mesh's control points at a time, in place: blend shapes (weighted target
// differences) first, then skins (linear, dual-quaternion, or a per-point blend of the two) in the
// link mode of the skin's first cluster: normalize (weights divided by their sum), additive (each bone's
// influence multiplies the point's transform) or total one (the missing weight keeps the point).
//
// Threading: no shared state; each call works on its arguments on its caller's thread.

namespace fbxsdk
{
class FbxAMatrix;
class FbxAnimLayer;
class FbxCluster;
class FbxMesh;
class FbxPose;
class FbxTime;
struct FbxVector4;
} // namespace fbxsdk

// Adds each channel's target differences at its weight (in percent): the weight curve's value on the
// layer, or the channel's stored weight when it has no curve there (and always without a layer). The
// first target applies for weights in (0, first full weight], the upper target of two full weights for
// weights above the lower and up to the upper one.
void ComputeShapeDeformation(fbxsdk::FbxMesh* pMesh, fbxsdk::FbxTime& rTime, fbxsdk::FbxAnimLayer* pLayer,
                             fbxsdk::FbxVector4* pVertexArray);
// Applies the mesh's skins by the first skin's skinning type; cGlobalPosition is the mesh's scene
// transform with its geometric offset.
void ComputeSkinDeformation(fbxsdk::FbxAMatrix& rGlobalPosition, fbxsdk::FbxMesh* pMesh,
                            fbxsdk::FbxTime& rTime, fbxsdk::FbxVector4* pVertexArray, fbxsdk::FbxPose* pPose);
void ComputeLinearDeformation(fbxsdk::FbxAMatrix& rGlobalPosition, fbxsdk::FbxMesh* pMesh,
                              fbxsdk::FbxTime& rTime, fbxsdk::FbxVector4* pVertexArray,
                              fbxsdk::FbxPose* pPose);
void ComputeDualQuaternionDeformation(fbxsdk::FbxAMatrix& rGlobalPosition, fbxsdk::FbxMesh* pMesh,
                                      fbxsdk::FbxTime& rTime, fbxsdk::FbxVector4* pVertexArray,
                                      fbxsdk::FbxPose* pPose);
// The transform that one cluster applies to its control points at the time.
void ComputeClusterDeformation(fbxsdk::FbxAMatrix& rGlobalPosition, fbxsdk::FbxMesh* pMesh,
                               fbxsdk::FbxCluster* pCluster, fbxsdk::FbxAMatrix& rVertexTransformMatrix,
                               fbxsdk::FbxTime cTime, fbxsdk::FbxPose* pPose);
// Element-wise matrix helpers of the skinning sums.
void MatrixScale(fbxsdk::FbxAMatrix& rMatrix, double dValue);
void MatrixAddToDiagonal(fbxsdk::FbxAMatrix& rMatrix, double dValue);
void MatrixAdd(fbxsdk::FbxAMatrix& rDstMatrix, fbxsdk::FbxAMatrix& rSrcMatrix);
