/*
 * Deforms a mesh's control points at a given time, in the caller's array, by blend shapes and by
 * skin clusters. The array must hold as many points as the mesh has control points. Blend shapes
 * come first, since their offsets are measured from the points passed in, and skinning then starts
 * from the shaped points. ComputeSkinDeformation picks linear skinning, dual-quaternion skinning
 * or a mix of both from the first skin's type. Both methods walk the linked clusters, take a
 * transform from ComputeClusterDeformation, accumulate it per point with its weight, and move the
 * points once all clusters are in.
 */
#include "assets/CFbxDeformation.h"

#include "assets/FbxNodeTransforms.h"

#include "platform/fbx/Fbx.h"

#include <algorithm>
#include <cstddef>
#include <vector>

using namespace fbxsdk;

namespace
{
// The start value for summing weighted matrices. A default FbxAMatrix is the identity, which would
// add one unweighted copy of the point to the sum.
FbxAMatrix ZeroMatrix()
{
    FbxAMatrix cMatrix;
    cMatrix.SetElements(FbxDouble4x4());
    return cMatrix;
}

// Null when the mesh has no skin; ComputeSkinDeformation tests for that.
FbxSkin* FirstSkin(FbxMesh* pMesh)
{
    return static_cast<FbxSkin*>(pMesh->GetDeformer(0, FbxDeformer::eSkin));
}

// The link mode of the first cluster of the first skin that has clusters; false when no skin has one.
bool FindLinkMode(FbxMesh* pMesh, FbxCluster::ELinkMode& rMode)
{
    for (int s = 0; s < pMesh->GetDeformerCount(FbxDeformer::eSkin); ++s)
    {
        const auto* pSkin = static_cast<FbxSkin*>(pMesh->GetDeformer(s, FbxDeformer::eSkin));
        if (pSkin->GetClusterCount() > 0)
        {
            // This one mode decides how the weights of all the mesh's clusters are accumulated and
            // finished, while ComputeClusterDeformation reads the mode of the cluster it is given.
            rMode = pSkin->GetCluster(0)->GetLinkMode();
            return true;
        }
    }
    return false;
}

// The point after its accumulated transform: divided by the weight sum (normalize) or completed by the
// undeformed point for the missing weight (total one).
FbxVector4 FinishLinear(const FbxVector4& vDeformed, const FbxVector4& vPoint, double dWeight,
                        FbxCluster::ELinkMode eMode)
{
    // Say two clusters shift a point p by 1 and by 5 with weights 0.6 and 0.2. The accumulated
    // matrix gives 0.8p + 1.6, and dividing by 0.8 gives p + 2. The caller has already ruled out a
    // weight sum of 0.
    if (eMode == FbxCluster::eNormalize)
        return vDeformed / dWeight;
    // With the same numbers the missing 0.2 is filled with the undeformed point: 0.8p + 1.6 + 0.2p
    // = p + 1.6, so a weakly weighted point moves less instead of being scaled up to full
    // influence.
    if (eMode == FbxCluster::eTotalOne)
        return vDeformed + vPoint * (1.0 - dWeight);
    // In additive mode the matrix already holds the undeformed share, added to the diagonal
    // cluster by cluster.
    return vDeformed;
}
} // namespace

// Scales all sixteen elements, including the translation and the corner 1. The result is an
// intermediate for a weighted sum and no longer a rigid transform.
void MatrixScale(FbxAMatrix& rMatrix, double dValue)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            rMatrix.Set(r, c, rMatrix.Get(r, c) * dValue);
    }
}

// After MatrixScale by w, adding 1 - w here gives w * M + (1 - w) * identity. For w = 0.25 the
// corner element becomes 0.25 + 0.75 = 1 again.
void MatrixAddToDiagonal(FbxAMatrix& rMatrix, double dValue)
{
    for (int i = 0; i < 4; ++i)
        rMatrix.Set(i, i, rMatrix.Get(i, i) + dValue);
}

void MatrixAdd(FbxAMatrix& rDstMatrix, FbxAMatrix& rSrcMatrix)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            rDstMatrix.Set(r, c, rDstMatrix.Get(r, c) + rSrcMatrix.Get(r, c));
    }
}

void ComputeShapeDeformation(FbxMesh* pMesh, FbxTime& rTime, FbxAnimLayer* pLayer, FbxVector4* pVertexArray)
{
    if (!pMesh || !pVertexArray)
        return;
    const int n = pMesh->GetControlPointsCount();
    // The sum is built in a copy because the offsets below are taken from pVertexArray. Writing
    // into it directly would make a later channel measure its offset from points that an earlier
    // one had already moved.
    std::vector<FbxVector4> vResult(pVertexArray, pVertexArray + n);
    auto apply = [&](const FbxShape* pShape, double dWeight)
    {
        if (!pShape)
            return;
        const FbxVector4* pTarget = pShape->GetControlPoints();
        // A shape may have fewer points than the mesh; the points beyond its count stay as they
        // are.
        const int m = std::min(n, pShape->GetControlPointsCount());
        // Weights are percentages: at 50, a point moves half of the way from its passed-in
        // position to the target's.
        for (int j = 0; j < m; ++j)
            vResult[static_cast<std::size_t>(j)] += (pTarget[j] - pVertexArray[j]) * (dWeight * 0.01);
    };
    for (int b = 0; b < pMesh->GetDeformerCount(FbxDeformer::eBlendShape); ++b)
    {
        const auto* pBlend = static_cast<FbxBlendShape*>(pMesh->GetDeformer(b, FbxDeformer::eBlendShape));
        for (int c = 0; c < pBlend->GetBlendShapeChannelCount(); ++c)
        {
            const FbxBlendShapeChannel* pChannel = pBlend->GetBlendShapeChannel(c);
            if (!pChannel)
                continue;
            // The weight curve animates the channel's stored weight; without one on the layer (or
            // without a layer) the stored weight holds, as it does for every reader of the file.
            const FbxAnimCurve* pCurve = pMesh->GetShapeChannel(b, c, pLayer);
            const double w =
                pCurve ? static_cast<double>(pCurve->Evaluate(rTime)) : pChannel->DeformPercent.Get();
            const int t = pChannel->GetTargetShapeCount();
            const double* pFull = pChannel->GetTargetShapeFullWeights();
            if (t < 1 || !pFull)
                continue;
            // One target at most: the first up to its full weight, else the upper one of the two full
            // weights the weight lies between, up to and including the upper one's (a channel at its
            // last full weight shows its last target).
            if (w > 0.0 && w <= pFull[0])
            {
                // The weight is applied as it stands, not relative to the full weight. With full
                // weights 50 and 100, a weight of 40 moves the points 0.4 of the way to the first
                // target.
                apply(pChannel->GetTargetShape(0), w);
                continue;
            }
            for (int i = 0; i + 1 < t; ++i)
            {
                // With full weights 50 and 100, a weight of 75 applies the second target at 0.75
                // and nothing of the first. The lower bound is exclusive, so exactly 50 belongs to
                // the first target. A weight above the last full weight matches no interval and
                // the channel adds nothing.
                if (pFull[i] < w && w <= pFull[i + 1])
                {
                    apply(pChannel->GetTargetShape(i + 1), w);
                    break;
                }
            }
        }
    }
    std::copy(vResult.begin(), vResult.end(), pVertexArray);
}

// Computes the matrix that carries a point from the mesh's own space at bind time to its deformed
// place in that same space. The cluster must have a link, which ForEachLinkedCluster checks before
// calling.
void ComputeClusterDeformation(FbxAMatrix& rGlobalPosition, FbxMesh* pMesh, FbxCluster* pCluster,
                               FbxAMatrix& rVertexTransformMatrix, FbxTime cTime, FbxPose* pPose)
{
    FbxAMatrix cReference;
    pCluster->GetTransformMatrix(cReference);
    // The geometry offset stands on the right, so it is applied to the point before the bind
    // transform.
    cReference = cReference * GetGeometry(pMesh->GetNode());
    FbxAMatrix cLinkBind;
    pCluster->GetTransformLinkMatrix(cLinkBind);
    FbxNode* pLink = pCluster->GetLink();
    const FbxAMatrix cLinkNow = GetGlobalPosition(pLink, cTime, pPose);
    FbxNode* pAssociate = pCluster->GetAssociateModel();
    // Additive clusters with an associate model use the link's movement relative to that model, so
    // movement that both share drops out. rGlobalPosition plays no part here. Without an associate
    // model an additive cluster takes the ordinary formula below.
    if (pCluster->GetLinkMode() == FbxCluster::eAdditive && pAssociate)
    {
        FbxAMatrix cAssociateBind;
        pCluster->GetTransformAssociateModelMatrix(cAssociateBind);
        cAssociateBind = cAssociateBind * GetGeometry(pAssociate);
        const FbxAMatrix cAssociateNow = GetGlobalPosition(pAssociate, cTime, pPose);
        cLinkBind = cLinkBind * GetGeometry(pLink);
        rVertexTransformMatrix = cReference.Inverse() * cAssociateBind * cAssociateNow.Inverse() * cLinkNow *
                                 cLinkBind.Inverse() * cReference;
        return;
    }
    // Read from right to left: the point goes to its global bind position, into the link's space
    // at bind time, out through the link's present position, and back into the mesh's space. With
    // the mesh at the origin and a link bound at x = 10 that now stands at 12, a point at 11
    // becomes 1, then 13. The unmoved pose gives the identity only if rGlobalPosition equals
    // cReference, so it has to include the same geometry offset.
    rVertexTransformMatrix = rGlobalPosition.Inverse() * cLinkNow * cLinkBind.Inverse() * cReference;
}

namespace
{
// fnCluster(c, cCluster, cTransform) for every cluster c of every skin of pMesh that has a link, in skin and
// cluster order, with the cluster's deformation at rTime.
template <class TCluster>
void ForEachLinkedCluster(FbxAMatrix& rGlobalPosition, FbxMesh* pMesh, FbxTime& rTime, FbxPose* pPose,
                          const TCluster& fnCluster)
{
    // The order matters to the callers: additive matrices are multiplied together, and such
    // products do not commute. The index c starts again at 0 for every skin.
    for (int s = 0; s < pMesh->GetDeformerCount(FbxDeformer::eSkin); ++s)
    {
        const auto* pSkin = static_cast<FbxSkin*>(pMesh->GetDeformer(s, FbxDeformer::eSkin));
        for (int c = 0; c < pSkin->GetClusterCount(); ++c)
        {
            FbxCluster* pCluster = pSkin->GetCluster(c);
            if (!pCluster || !pCluster->GetLink())
                continue;
            FbxAMatrix cTransform;
            ComputeClusterDeformation(rGlobalPosition, pMesh, pCluster, cTransform, rTime, pPose);
            fnCluster(c, *pCluster, cTransform);
        }
    }
}

// fnWeight(iPoint, w) for every weight w of cCluster that is not 0, of a point iPoint in 0 to n - 1.
template <class TWeight>
void ForEachPointWeight(FbxCluster& cCluster, int n, const TWeight& fnWeight)
{
    const int* pIndices = cCluster.GetControlPointIndices();
    const double* pWeights = cCluster.GetControlPointWeights();
    for (int k = 0; k < cCluster.GetControlPointIndicesCount(); ++k)
    {
        const int iPoint = pIndices[k];
        const double w = pWeights[k];
        // The callers index arrays of n elements with iPoint, so an index outside them must not
        // get through. Negative weights do pass.
        if (iPoint < 0 || iPoint >= n || w == 0.0)
            continue;
        fnWeight(iPoint, w);
    }
}
} // namespace

// Accumulates one matrix per point and applies it once at the end. Without a cluster in any skin
// the points stay unchanged.
void ComputeLinearDeformation(FbxAMatrix& rGlobalPosition, FbxMesh* pMesh, FbxTime& rTime,
                              FbxVector4* pVertexArray, FbxPose* pPose)
{
    FbxCluster::ELinkMode eMode = FbxCluster::eNormalize;
    if (!pMesh || !pVertexArray || !FindLinkMode(pMesh, eMode))
        return;
    const int n = pMesh->GetControlPointsCount();
    // Additive mode multiplies matrices and so starts from the identity; the other modes add them
    // and start from zero.
    std::vector<FbxAMatrix> vMatrices(static_cast<std::size_t>(n),
                                      eMode == FbxCluster::eAdditive ? FbxAMatrix() : ZeroMatrix());
    std::vector<double> vWeights(static_cast<std::size_t>(n), 0.0);
    ForEachLinkedCluster(rGlobalPosition, pMesh, rTime, pPose,
                         [&](int /*c*/, FbxCluster& cCluster, const FbxAMatrix& cTransform)
                         {
                             ForEachPointWeight(cCluster, n,
                                                [&](int iPoint, double w)
                                                {
                                                    // A copy, because MatrixScale works in place and the
                                                    // same cluster transform serves the cluster's other
                                                    // points.
                                                    FbxAMatrix cInfluence = cTransform;
                                                    MatrixScale(cInfluence, w);
                                                    FbxAMatrix& rMatrix =
                                                        vMatrices[static_cast<std::size_t>(iPoint)];
                                                    if (eMode == FbxCluster::eAdditive)
                                                    {
                                                        MatrixAddToDiagonal(cInfluence, 1.0 - w);
                                                        // The new influence goes on the left, so later
                                                        // clusters act on the result of earlier ones.
                                                        rMatrix = cInfluence * rMatrix;
                                                        // Merely marks the point as influenced; FinishLinear
                                                        // does not use the weight in this mode.
                                                        vWeights[static_cast<std::size_t>(iPoint)] = 1.0;
                                                    }
                                                    else
                                                    {
                                                        MatrixAdd(rMatrix, cInfluence);
                                                        vWeights[static_cast<std::size_t>(iPoint)] += w;
                                                    }
                                                });
                         });
    for (int i = 0; i < n; ++i)
    {
        const double s = vWeights[static_cast<std::size_t>(i)];
        // A weight sum of 0 means no influence, or weights that cancel out. Such a point keeps its
        // position, and the division in FinishLinear never sees a zero.
        if (s != 0.0)
            pVertexArray[i] = FinishLinear(vMatrices[static_cast<std::size_t>(i)].MultT(pVertexArray[i]),
                                           pVertexArray[i], s, eMode);
    }
}

void ComputeDualQuaternionDeformation(FbxAMatrix& rGlobalPosition, FbxMesh* pMesh, FbxTime& rTime,
                                      FbxVector4* pVertexArray, FbxPose* pPose)
{
    FbxCluster::ELinkMode eMode = FbxCluster::eNormalize;
    if (!pMesh || !pVertexArray || !FindLinkMode(pMesh, eMode))
        return;
    const int n = pMesh->GetControlPointsCount();
    std::vector<FbxDualQuaternion> vSums(static_cast<std::size_t>(n));
    std::vector<double> vWeights(static_cast<std::size_t>(n), 0.0);
    ForEachLinkedCluster(rGlobalPosition, pMesh, rTime, pPose,
                         [&](int c, FbxCluster& cCluster, const FbxAMatrix& cTransform)
                         {
                             // Takes rotation and translation from the matrix; a dual quaternion
                             // of this kind carries no scaling.
                             const FbxDualQuaternion cBone(cTransform.GetQ(), cTransform.GetT());
                             ForEachPointWeight(cCluster, n,
                                                [&](int iPoint, double w)
                                                {
                                                    const FbxDualQuaternion cInfluence = cBone * w;
                                                    FbxDualQuaternion& rSum =
                                                        vSums[static_cast<std::size_t>(iPoint)];
                                                    if (eMode == FbxCluster::eAdditive)
                                                    {
                                                        rSum = cInfluence;
                                                        vWeights[static_cast<std::size_t>(iPoint)] = 1.0;
                                                        return;
                                                    }
                                                    // A quaternion and its negative describe the same
                                                    // rotation. When the bone points away from the sum
                                                    // so far, it is subtracted, which amounts to adding
                                                    // its negative. Otherwise two equal rotations of
                                                    // opposite sign, weighted 0.5 each, would cancel to
                                                    // nothing instead of reinforcing each other.
                                                    if (c == 0)
                                                        rSum = cInfluence;
                                                    else if (rSum.GetFirstQuaternion().DotProduct(
                                                                 cBone.GetFirstQuaternion()) < 0.0)
                                                        rSum -= cInfluence;
                                                    else
                                                        rSum += cInfluence;
                                                    vWeights[static_cast<std::size_t>(iPoint)] += w;
                                                });
                         });
    for (int i = 0; i < n; ++i)
    {
        const double s = vWeights[static_cast<std::size_t>(i)];
        if (s == 0.0)
            continue;
        // For a weight sum of 0.8 in total-one mode, 0.2 of the identity is added to the sum; from
        // 1 upwards nothing is.
        FbxDualQuaternion cSum = vSums[static_cast<std::size_t>(i)];
        // Normalising the sum divides by the weights already; in total-one mode the missing weight
        // holds the point where it is (the identity transform) before the sum is normalised.
        if (eMode == FbxCluster::eTotalOne && s < 1.0)
            cSum += FbxDualQuaternion(FbxQuaternion(), FbxVector4(0, 0, 0)) * (1.0 - s);
        cSum.Normalize();
        pVertexArray[i] = cSum.Deform(pVertexArray[i]);
    }
}

// The first skin's type chooses the method for the whole mesh, though the chosen method then walks
// the clusters of all its skins. Rigid skins share the linear path. The points stay unchanged
// without a skin or with a type not handled here.
void ComputeSkinDeformation(FbxAMatrix& rGlobalPosition, FbxMesh* pMesh, FbxTime& rTime,
                            FbxVector4* pVertexArray, FbxPose* pPose)
{
    if (!pMesh || !pVertexArray)
        return;
    FbxSkin* pSkin = FirstSkin(pMesh);
    if (!pSkin)
        return;
    const FbxSkin::EType eType = pSkin->GetSkinningType();
    if (eType == FbxSkin::eRigid || eType == FbxSkin::eLinear)
    {
        ComputeLinearDeformation(rGlobalPosition, pMesh, rTime, pVertexArray, pPose);
        return;
    }
    if (eType == FbxSkin::eDualQuaternion)
    {
        ComputeDualQuaternionDeformation(rGlobalPosition, pMesh, rTime, pVertexArray, pPose);
        return;
    }
    if (eType != FbxSkin::eBlend)
        return;
    // Both skinnings start from the points passed in (blend shapes applied); the blend weights name
    // their points through the skin's own control-point indices, and a point without one takes the
    // linear result (blend weight 0).
    const int n = pMesh->GetControlPointsCount();
    // Each method overwrites the points it reads, so each gets its own copy of the starting
    // points.
    std::vector<FbxVector4> vLinear(pVertexArray, pVertexArray + n);
    std::vector<FbxVector4> vDual(pVertexArray, pVertexArray + n);
    ComputeLinearDeformation(rGlobalPosition, pMesh, rTime, vLinear.data(), pPose);
    ComputeDualQuaternionDeformation(rGlobalPosition, pMesh, rTime, vDual.data(), pPose);
    std::copy(vLinear.begin(), vLinear.end(), pVertexArray);
    const int* pIndices = pSkin->GetControlPointIndices();
    const double* pBlend = pSkin->GetControlPointBlendWeights();
    for (int k = 0; k < pSkin->GetControlPointIndicesCount(); ++k)
    {
        const int iPoint = pIndices[k];
        if (iPoint < 0 || iPoint >= n)
            continue;
        const double b = pBlend[k];
        // A blend weight of 0.25 gives a quarter of the dual-quaternion result and three quarters
        // of the linear one. Both terms come from the separate copies, so if an index occurs twice
        // the last entry replaces the earlier one instead of compounding it.
        pVertexArray[iPoint] = vDual[static_cast<std::size_t>(iPoint)] * b +
                               vLinear[static_cast<std::size_t>(iPoint)] * (1.0 - b);
    }
}
