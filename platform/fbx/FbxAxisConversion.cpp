// Conversion of a whole scene from one axis system into another.

#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxGlobalSettings.h"
#include "platform/fbx/FbxLayer.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxPose.h"
#include "platform/fbx/FbxScene.h"

#include <cmath>
#include <vector>

namespace fbxsdk
{
// Presets built from the same three arguments describe the same system: MayaZUp and Max; MayaYUp,
// Motionbuilder and OpenGL; DirectX and Lightwave. DirectX differs from MayaYUp in its handedness
// alone.
const FbxAxisSystem FbxAxisSystem::MayaZUp(eZAxis, -eParityOdd, eRightHanded);
const FbxAxisSystem FbxAxisSystem::MayaYUp(eYAxis, eParityOdd, eRightHanded);
const FbxAxisSystem FbxAxisSystem::Max(eZAxis, -eParityOdd, eRightHanded);
const FbxAxisSystem FbxAxisSystem::Motionbuilder(eYAxis, eParityOdd, eRightHanded);
const FbxAxisSystem FbxAxisSystem::OpenGL(eYAxis, eParityOdd, eRightHanded);
const FbxAxisSystem FbxAxisSystem::DirectX(eYAxis, eParityOdd, eLeftHanded);
const FbxAxisSystem FbxAxisSystem::Lightwave(eYAxis, eParityOdd, eLeftHanded);

namespace
{
// The change of basis as a matrix whose column form maps a point of the source system to the same
// point in the target system: each source axis (up, front, third) goes to the target's.
FbxAMatrix BasisChange(const FbxAxisSystem& cFrom, const FbxAxisSystem& cTo)
{
    // Relies on up, front and third being three different axes in each system, so that each row
    // and column ends up with a single 1 or -1. If up is axis 1 in the source and axis 2 in the
    // target, both with sign 1, entry (1, 2) becomes 1; with one of the two signs negative it
    // becomes -1.
    const FbxAxisSystem::SFileAxes s = cFrom.GetFileAxes();
    const FbxAxisSystem::SFileAxes t = cTo.GetFileAxes();
    const int aiFrom[3] = {s.m_iUp, s.m_iFront, s.m_iCoord};
    const int aiFromSign[3] = {s.m_iUpSign, s.m_iFrontSign, s.m_iCoordSign};
    const int aiTo[3] = {t.m_iUp, t.m_iFront, t.m_iCoord};
    const int aiToSign[3] = {t.m_iUpSign, t.m_iFrontSign, t.m_iCoordSign};
    FbxAMatrix cMatrix;
    // Just three entries are set afterwards, so anything the constructor left in this block would
    // mix axes. The fourth row and column keep their constructed values.
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            cMatrix.Set(r, c, 0.0);
    }
    // Rows of the stored matrix are the images of the source axes (its column form is the transpose).
    for (int k = 0; k < 3; ++k)
        cMatrix.Set(aiFrom[k], aiTo[k], static_cast<double>(aiFromSign[k] * aiToSign[k]));
    return cMatrix;
}

FbxVector4 ConvertPoint(const FbxAMatrix& cBasis, const FbxVector4& v)
{
    // The fourth component is put back from the input, so whatever MultR leaves there does not
    // reach the caller.
    FbxVector4 r = cBasis.MultR(v);
    r[3] = v[3];
    return r;
}

// Every point of the array converted; each on its own, on all cores for large arrays.
void ConvertPoints(const FbxAMatrix& cBasis, FbxVector4* pPoints, long long nCount)
{
#pragma omp parallel for schedule(static) if (nCount >= 65536)
    // An iteration reads and writes its own element alone, which is what lets the loop be split
    // between threads. With a count of 0 the pointer is not touched.
    for (long long i = 0; i < nCount; ++i)
        pPoints[i] = ConvertPoint(cBasis, pPoints[i]);
}

// Works in place and keeps the order of the values, so indexes into them still fit. Nothing is
// normalized afterwards, because swapping and negating axes keeps a vector's length.
void ConvertDirections(const FbxAMatrix& cBasis, FbxLayerElementArrayTemplate<FbxVector4>& rArray)
{
    std::vector<FbxVector4>& vValues = rArray.Values();
    ConvertPoints(cBasis, vValues.data(), static_cast<long long>(vValues.size()));
}

void ConvertNode(const FbxAMatrix& cBasis, const FbxAMatrix& cInverse, FbxNode& rNode)
{
    const FbxDouble3 t = rNode.LclTranslation.Get();
    const FbxVector4 vT = ConvertPoint(cBasis, FbxVector4(t[0], t[1], t[2], 1.0));
    rNode.LclTranslation.Set(FbxDouble3(vT[0], vT[1], vT[2]));

    // Both the parent's space and the node's own space change axes, so the basis stands on one
    // side and its inverse on the other. With B for the basis, (B R B^-1)(B v) equals B (R v):
    // converted points turn just as the old ones did.
    const FbxDouble3 r = rNode.LclRotation.Get();
    FbxAMatrix cRotation;
    cRotation.SetR(FbxVector4(r[0], r[1], r[2], 0.0));
    const FbxVector4 vR = (cBasis * cRotation * cInverse).GetR();
    rNode.LclRotation.Set(FbxDouble3(vR[0], vR[1], vR[2]));

    // Scaling factors follow their axes to the new places.
    const FbxDouble3 sc = rNode.LclScaling.Get();
    const FbxVector4 vS = ConvertPoint(cBasis, FbxVector4(sc[0], sc[1], sc[2], 0.0));
    rNode.LclScaling.Set(FbxDouble3(std::fabs(vS[0]), std::fabs(vS[1]), std::fabs(vS[2])));

    const FbxVector4 vG = ConvertPoint(cBasis, rNode.GetGeometricTranslation(FbxNode::eSourcePivot));
    rNode.SetGeometricTranslation(FbxNode::eSourcePivot, vG);
}

// The change from the scene's axis system to cTo; false for no scene, or one in cTo already.
bool SceneBasisChange(const FbxScene* pScene, const FbxAxisSystem& cTo, FbxAMatrix& cBasis)
{
    if (!pScene)
        return false;
    const FbxAxisSystem cFrom = pScene->GetGlobalSettings().GetAxisSystem();
    // On false cBasis is not written, and both callers return with the scene unchanged.
    if (cFrom == cTo)
        return false;
    cBasis = BasisChange(cFrom, cTo);
    return true;
}

// Each cluster's transform, link and (where set) associate model matrices through fnConvert.
template <class FConvert>
void ConvertClusters(FbxScene& cScene, FConvert fnConvert)
{
    // A cluster's matrices must all go through the same fnConvert, since skinning uses them
    // relative to each other. When both are multiplied by B, inverse(B L)(B T) is still inverse(L)
    // T.
    for (int i = 0; i < cScene.GetSrcObjectCount<FbxCluster>(); ++i)
    {
        FbxCluster* pCluster = cScene.GetSrcObject<FbxCluster>(i);
        FbxAMatrix cMatrix;
        pCluster->SetTransformMatrix(fnConvert(pCluster->GetTransformMatrix(cMatrix)));
        pCluster->SetTransformLinkMatrix(fnConvert(pCluster->GetTransformLinkMatrix(cMatrix)));
        if (pCluster->IsTransformAssociateModelMatrixSet())
            pCluster->SetTransformAssociateModelMatrix(
                fnConvert(pCluster->GetTransformAssociateModelMatrix(cMatrix)));
    }
}
} // namespace

// This object is the source here, whereas in DeepConvertScene and ConvertScene it is the target.
void FbxAxisSystem::GetConversionMatrix(const FbxAxisSystem& cTarget, FbxAMatrix& rMatrix) const
{
    rMatrix = BasisChange(*this, cTarget);
}

void FbxAxisSystem::DeepConvertScene(FbxScene* pScene) const
{
    FbxAMatrix cBasis;
    if (!SceneBasisChange(pScene, *this, cBasis))
        return;
    // The basis holds only swapped and negated axes, so its transpose is its inverse and no
    // general inversion is needed.
    const FbxAMatrix cInverse = cBasis.Transpose();

    for (int i = 0; i < pScene->GetSrcObjectCount<FbxNode>(); ++i)
    {
        FbxNode* pNode = pScene->GetSrcObject<FbxNode>(i);
        if (pNode != pScene->GetRootNode())
            ConvertNode(cBasis, cInverse, *pNode);
    }
    // Goes through geometry objects rather than nodes, because going through nodes would convert a
    // mesh once for each node that shares it.
    for (int i = 0; i < pScene->GetSrcObjectCount<FbxGeometryBase>(); ++i)
    {
        FbxGeometryBase* pGeometry = pScene->GetSrcObject<FbxGeometryBase>(i);
        ConvertPoints(cBasis, pGeometry->GetControlPoints(), pGeometry->GetControlPointsCount());
        for (int e = 0; e < pGeometry->GetElementNormalCount(); ++e)
            ConvertDirections(cBasis, pGeometry->GetElementNormal(e)->GetDirectArray());
        for (int e = 0; e < pGeometry->GetElementBinormalCount(); ++e)
            ConvertDirections(cBasis, pGeometry->GetElementBinormal(e)->GetDirectArray());
        for (int e = 0; e < pGeometry->GetElementTangentCount(); ++e)
            ConvertDirections(cBasis, pGeometry->GetElementTangent(e)->GetDirectArray());
    }
    ConvertClusters(*pScene,
                    [&cBasis, &cInverse](const FbxAMatrix& cMatrix) { return cBasis * cMatrix * cInverse; });
    // Local and global matrices need no distinction here: both of a matrix's spaces change axes,
    // so the two-sided product fits either kind.
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        FbxPose* pPose = pScene->GetPose(i);
        for (int e = 0; e < pPose->GetCount(); ++e)
            pPose->SetMatrix(e, FbxMatrix(cBasis * pPose->GetMatrix(e) * cInverse));
    }
    // Stored last, after the old system has been read and used. A repeated call then finds the
    // scene already in this system and does nothing.
    pScene->GetGlobalSettings().SetAxisSystem(*this);
}

// Leaves control points and child nodes as they are and puts the change into the root's transform,
// from which the children inherit it.
void FbxAxisSystem::ConvertScene(FbxScene* pScene) const
{
    FbxAMatrix cBasis;
    if (!SceneBasisChange(pScene, *this, cBasis))
        return;

    FbxNode* pRoot = pScene->GetRootNode();
    auto xyz = [](const FbxDouble3& d, double w) { return FbxVector4(d[0], d[1], d[2], w); };
    // The basis stands on the left, so it acts after the root's own transform. The product is then
    // split back into translation, rotation and scaling, the form in which the node stores it.
    const FbxAMatrix cRoot =
        cBasis * FbxAMatrix(xyz(pRoot->LclTranslation.Get(), 1.0), xyz(pRoot->LclRotation.Get(), 0.0),
                            xyz(pRoot->LclScaling.Get(), 0.0));
    const FbxVector4 vT = cRoot.GetT(), vR = cRoot.GetR(), vS = cRoot.GetS();
    pRoot->LclTranslation.Set(FbxDouble3(vT[0], vT[1], vT[2]));
    pRoot->LclRotation.Set(FbxDouble3(vR[0], vR[1], vR[2]));
    pRoot->LclScaling.Set(FbxDouble3(vS[0], vS[1], vS[2]));

    ConvertClusters(*pScene, [&cBasis](const FbxAMatrix& cMatrix) { return cBasis * cMatrix; });
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        FbxPose* pPose = pScene->GetPose(i);
        for (int e = 0; e < pPose->GetCount(); ++e)
        {
            // A local matrix is relative to its parent, which carries the change already.
            const FbxNode* pNode = pPose->GetNode(e);
            // A global matrix is multiplied whatever its node. A local one is multiplied only when
            // there is no node or no parent to bring the change in from above.
            if (!pPose->IsLocalMatrix(e) || !pNode || !pNode->GetParent())
                pPose->SetMatrix(e, FbxMatrix(cBasis * pPose->GetMatrix(e)));
        }
    }
    pScene->GetGlobalSettings().SetAxisSystem(*this);
}
} // namespace fbxsdk
