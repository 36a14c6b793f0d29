/*
 * Tests the binary FBX writer mostly by round trip: a scene built in code or imported from a
 * fixture is exported to bytes, read back through the importer or the raw record reader, and
 * compared. BuildScene and ExpectSameScene form a pair, because the second repeats many literals
 * of the first, so a value changed in one has to change in the other. The parameterised tests run
 * once for each of three file versions. The later tests build one mesh twice, holding its arrays
 * itself or taking them from the caller's memory or from number sources, and demand identical
 * bytes, which needs equal names, file name and creation time on both sides. Two of them also
 * export on one and on sixteen threads.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxRecord.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace fbxsdk;

namespace
{
// One creation time for files whose bytes are compared: the clock's could change between two writes.
const SFbxTimeStamp c_sSameTime{};

// The end of the timeline, stack and take spans below, which start at zero, and the time of the
// single key on the blend shape's weight curve.
const FbxTime c_cSecond(FbxTime::c_nTicksPerSecond);

// A scene with one of everything the writer handles, built as an exporter builds one.
void BuildScene(FbxScene* pScene)
{
    FbxGlobalSettings& rSettings = pScene->GetGlobalSettings();
    // Z is the up axis, and the minus sign on the parity turns the front direction round. The sign
    // has to survive the trip as well as the axis, since the comparison takes the axis system as a
    // whole.
    rSettings.SetAxisSystem(
        FbxAxisSystem(FbxAxisSystem::eZAxis, -FbxAxisSystem::eParityOdd, FbxAxisSystem::eRightHanded));
    rSettings.SetSystemUnit(FbxSystemUnit::m);
    rSettings.SetTimeMode(FbxTime::eFrames30);
    rSettings.SetTimelineDefaultTimeSpan(FbxTimeSpan(FbxTime(0), c_cSecond));
    rSettings.SetDefaultCamera("Eye");
    FbxDocumentInfo* pInfo = pScene->GetDocumentInfo();
    pInfo->Original_ApplicationName.Set("Tree Maker");
    pInfo->Original_ApplicationVersion.Set("9.5.1");
    pInfo->mKeywords = "tree";
    // The colon and the trailing line break are part of the test: the comment must come back with
    // both, not trimmed or split.
    pInfo->mComment = "Size: 12\n";

    FbxNode* pTree = FbxNode::Create(pScene, "Tree");
    pTree->SetNodeAttribute(FbxNull::Create(pScene, "TreeNull"));
    pTree->LclTranslation.Set(FbxDouble3(1, 2, 3));
    pTree->LclRotation.Set(FbxDouble3(10, 20, 30));
    pTree->SetRotationOrder(FbxNode::eSourcePivot, eEulerZXY);
    // The pivots, the offset and the two extra rotations get different values, so that a writer or
    // reader that mixed up two of these properties would fail the comparison by name in
    // ExpectSameScene.
    pTree->SetRotationPivot(FbxNode::eSourcePivot, FbxVector4(0.5, 0, 0));
    pTree->SetScalingPivot(FbxNode::eSourcePivot, FbxVector4(0, 0.25, 0));
    pTree->SetRotationOffset(FbxNode::eSourcePivot, FbxVector4(1, 0, 0));
    pTree->SetPreRotation(FbxNode::eSourcePivot, FbxVector4(-90, 0, 0));
    pTree->SetPostRotation(FbxNode::eSourcePivot, FbxVector4(0, 0, 45));
    // In FBX the rotation order and the pre- and post-rotation take effect only while this flag is
    // set, so it is carried and compared along with them.
    pTree->RotationActive.Set(true);
    pTree->SetTransformationInheritType(FbxTransform::eInheritRrs);
    pScene->GetRootNode()->AddChild(pTree);

    FbxNode* pTrunk = FbxNode::Create(pScene, "Trunk");
    pTree->AddChild(pTrunk);
    // Geometric transforms move the node's attribute but are not inherited by child nodes, so they
    // are stored apart from the local transform and compared as properties of their own.
    pTrunk->SetGeometricTranslation(FbxNode::eSourcePivot, FbxVector4(0, 0, 1));
    pTrunk->SetGeometricScaling(FbxNode::eSourcePivot, FbxVector4(2, 2, 2));
    FbxMesh* pMesh = FbxMesh::Create(pScene, "TrunkMesh");
    pTrunk->SetNodeAttribute(pMesh);
    pTrunk->SetShadingMode(FbxNode::eFullShading);
    // Points 0 to 3 are the corners of a unit square and point 4 lies to its right at (2, 0.5, 0).
    // The quad 0, 1, 2, 3 and the triangle 1, 4, 2 made from them further down share the edge
    // between points 1 and 2.
    pMesh->InitControlPoints(5);
    const FbxVector4 avPoints[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}};
    for (int i = 0; i < 5; ++i)
        pMesh->SetControlPointAt(avPoints[i], i);
    pMesh->CreateLayer();
    FbxLayer* pLayer = pMesh->GetLayer(0);
    // The material element has to be on the layer before the polygons are made, because
    // BeginPolygon puts its material number into this element's index array. The two calls below
    // pass 1 and then 0, which is the {1, 0} expected after reading.
    FbxLayerElementMaterial* pMaterials = FbxLayerElementMaterial::Create(pMesh, "");
    pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
    pMaterials->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    pLayer->SetMaterials(pMaterials);
    // Four UVs serve seven corners. The direct array is filled here and the indexes come later
    // from the second argument of AddPolygon, giving 0, 1, 2, 3 for the quad and 1, 3, 2 for the
    // triangle.
    FbxLayerElementUV* pUV = FbxLayerElementUV::Create(pMesh, "uv0");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    pUV->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    for (const FbxVector2& v : {FbxVector2(0, 0), FbxVector2(1, 0), FbxVector2(1, 1), FbxVector2(0, 1)})
        pUV->GetDirectArray().Add(v);
    pLayer->SetUVs(pUV);
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    // One normal for each polygon corner, four of the quad and three of the triangle. The polygons
    // do not exist yet, so the count is written out and must follow any change to them.
    for (int i = 0; i < 7; ++i)
        pNormals->GetDirectArray().Add(FbxVector4(0, 0, 1, 0));
    FbxLayerElementVertexColor* pColors = pMesh->CreateElementVertexColor();
    pColors->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        pColors->GetDirectArray().Add(FbxColor(0.1 * i, 0.5, 1.0, 0.25));
    // A second UV set on a mesh whose first layer already has one goes to a layer of its own,
    // which is why two layers are expected after reading. It is mapped by control point, so a
    // corner gets its UV through its point: point 4 has u = 4 * 0.2 = 0.8.
    FbxLayerElementUV* pSecondUV = pMesh->CreateElementUV("lightmap");
    pSecondUV->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        pSecondUV->GetDirectArray().Add(FbxVector2(i * 0.2, 1 - i * 0.2));

    FbxSurfacePhong* pBark = FbxSurfacePhong::Create(pScene, "Bark");
    pBark->Diffuse.Set(FbxDouble3(0.4, 0.3, 0.2));
    pBark->Shininess.Set(7.0);
    FbxSurfaceLambert* pLeaf = FbxSurfaceLambert::Create(pScene, "Leaf");
    pLeaf->TransparencyFactor.Set(0.5);
    FbxFileTexture* pTexture = FbxFileTexture::Create(pScene, "BarkColor");
    pTexture->SetFileName("/textures/bark.png");
    pTexture->SetRelativeFileName("textures/bark.png");
    pTexture->SetBlendMode(FbxTexture::eOver);
    pTexture->UVSet.Set("uv0");
    // The texture is connected to the diffuse property, not to the material object, so the file
    // must keep the property's name in the connection. ExpectSameScene looks for the texture
    // through Diffuse alone.
    pBark->FindProperty(FbxSurfaceMaterial::sDiffuse).ConnectSrcObject(pTexture);
    // AddMaterial gives back the slot of the material on the node. Adding the bark a second time
    // finds slot 0 again instead of making a third slot, so the node still has two materials when
    // it is read back.
    EXPECT_EQ(pTrunk->AddMaterial(pBark), 0);
    EXPECT_EQ(pTrunk->AddMaterial(pLeaf), 1);
    EXPECT_EQ(pTrunk->AddMaterial(pBark), 0);

    // The quad uses material slot 1, the leaf, and the triangle slot 0, the bark. Using the slots
    // in reverse order shows a writer that numbers polygons' materials by first use instead of by
    // slot.
    pMesh->BeginPolygon(1);
    for (int i : {0, 1, 2, 3})
        pMesh->AddPolygon(i, i);
    pMesh->EndPolygon();
    pMesh->BeginPolygon(0);
    // Point 4 has no UV with its own number, as the first set holds just four, so this corner
    // takes UV 3. Point and UV indexes therefore differ here, and one written in place of the
    // other is noticed.
    for (int i : {1, 4, 2})
        pMesh->AddPolygon(i, i == 4 ? 3 : i);
    pMesh->EndPolygon();

    FbxNode* pRoot = FbxNode::Create(pScene, "Root");
    FbxSkeleton* pRootBone = FbxSkeleton::Create(pScene, "RootBone");
    pRootBone->SetSkeletonType(FbxSkeleton::eRoot);
    pRootBone->Size.Set(3.0);
    pRoot->SetNodeAttribute(pRootBone);
    FbxNode* pLimb = FbxNode::Create(pScene, "Limb");
    FbxSkeleton* pLimbBone = FbxSkeleton::Create(pScene, "LimbBone");
    pLimbBone->SetSkeletonType(FbxSkeleton::eLimbNode);
    pLimb->SetNodeAttribute(pLimbBone);
    pLimb->LclTranslation.Set(FbxDouble3(0, 0, 4));
    pRoot->AddChild(pLimb);
    pScene->GetRootNode()->AddChild(pRoot);

    // Blended skinning needs a weight for each listed point besides the cluster weights. The skin
    // lists points 0 and 4 with 0.0 and 1.0, and the comparison checks the second weight.
    FbxSkin* pSkin = FbxSkin::Create(pScene, "Skin");
    pSkin->SetSkinningType(FbxSkin::eBlend);
    pSkin->AddControlPointIndex(0, 0.0);
    pSkin->AddControlPointIndex(4, 1.0);
    // One cluster for each bone. Both hold point 2 with weight 0.25, while points 0 and 4 belong
    // to one cluster each with 0.75. Link mode, link matrix and point list differ between the two,
    // so clusters read in the wrong order do not pass.
    for (FbxNode* pBone : {pRoot, pLimb})
    {
        FbxCluster* pCluster = FbxCluster::Create(pScene, pBone->GetName());
        pCluster->SetLink(pBone);
        pCluster->SetLinkMode(pBone == pRoot ? FbxCluster::eNormalize : FbxCluster::eAdditive);
        pCluster->AddControlPointIndex(pBone == pRoot ? 0 : 4, 0.75);
        pCluster->AddControlPointIndex(2, 0.25);
        pCluster->SetTransformMatrix(
            FbxAMatrix(FbxVector4(1, 2, 3), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1)));
        pCluster->SetTransformLinkMatrix(
            FbxAMatrix(FbxVector4(0, 0, pBone == pRoot ? 0 : 4), FbxVector4(0, 90, 0), FbxVector4(1, 1, 1)));
        // Only the limb's cluster gets an associate model and its matrix. The first cluster then
        // checks the other case: after reading it must have no model and must not report the
        // matrix as set.
        if (pBone == pLimb)
        {
            pCluster->SetAssociateModel(pTree);
            pCluster->SetTransformAssociateModelMatrix(
                FbxAMatrix(FbxVector4(5, 0, 0), FbxVector4(), FbxVector4(1, 1, 1)));
        }
        pSkin->AddCluster(pCluster);
    }
    // AddDeformer gives back the deformer's position on the mesh: the skin is 0, the blend shape
    // 1, and the vertex cache follows as the third.
    EXPECT_EQ(pMesh->AddDeformer(pSkin), 0);

    FbxBlendShape* pBlend = FbxBlendShape::Create(pScene, "Blend");
    FbxBlendShapeChannel* pChannel = FbxBlendShapeChannel::Create(pScene, "Bend");
    FbxShape* pShape = FbxShape::Create(pScene, "Bent");
    pShape->InitControlPoints(5);
    // The shape repeats the mesh's points and lifts point 4 by 2, from (2, 0.5, 0) to (2, 0.5, 2).
    // The added vectors name a fourth number of 0 because it is 1 when left out, which would raise
    // w to 2 and make every point count as moved.
    for (int i = 0; i < 5; ++i)
        pShape->SetControlPointAt(avPoints[i] + (i == 4 ? FbxVector4(0, 0, 2, 0) : FbxVector4(0, 0, 0, 0)),
                                  i);
    // 80 is the weight at which this shape applies in full, while the channel's present value is
    // 30. They are separate numbers in the file and are compared separately.
    pChannel->AddTargetShape(pShape, 80.0);
    pChannel->DeformPercent.Set(30.0);
    pBlend->AddBlendShapeChannel(pChannel);
    EXPECT_EQ(pMesh->AddDeformer(pBlend), 1);

    FbxVertexCacheDeformer* pCacheDeformer = FbxVertexCacheDeformer::Create(pScene, "Wind");
    FbxCache* pCache = FbxCache::Create(pScene, "WindCache");
    // The relative name comes first and the absolute one second. GetCacheFileName hands them back
    // in the same order.
    pCache->SetCacheFileName("wind.xml", "/exports/wind.xml");
    pCache->SetCacheFileFormat(FbxCache::eChannelCache);
    pCacheDeformer->SetCache(pCache);
    pCacheDeformer->Active.Set(true);
    pCacheDeformer->ChannelName.Set("TrunkShape");
    pMesh->AddDeformer(pCacheDeformer);

    FbxNode* pEye = FbxNode::Create(pScene, "Eye");
    FbxCamera* pCamera = FbxCamera::Create(pScene, "EyeCamera");
    pCamera->FocalLength.Set(50.0);
    pCamera->SetApertureMode(FbxCamera::eVertical);
    // A fixed ratio of 1.5 to 1: the width is relative to the height and is not a size in pixels.
    pCamera->SetAspect(FbxCamera::eFixedRatio, 1.5, 1.0);
    pCamera->ProjectionType.Set(FbxCamera::eOrthogonal);
    pCamera->Roll.Set(5.0);
    pEye->SetNodeAttribute(pCamera);
    // This node has no attribute on purpose. It serves as the camera's target and checks that a
    // node without an attribute does not gain one when the file is read.
    FbxNode* pLook = FbxNode::Create(pScene, "Look");
    pEye->SetTarget(pLook);
    FbxNode* pSwitch = FbxNode::Create(pScene, "Switch");
    pSwitch->SetNodeAttribute(FbxCameraSwitcher::Create(pScene, "Switcher"));
    for (FbxNode* pNode : {pEye, pLook, pSwitch})
        pScene->GetRootNode()->AddChild(pNode);

    // The bind pose takes its matrices as global, as the local flag is left out, and the rest pose
    // passes true for a local one. The comparison reads that flag from both poses, so the default
    // and the explicit value are each covered.
    FbxPose* pBind = FbxPose::Create(pScene, "Bind");
    pBind->SetIsBindPose(true);
    pBind->Add(pTrunk, FbxMatrix(FbxVector4(1, 2, 3), FbxVector4(), FbxVector4(1, 1, 1)));
    pBind->Add(pLimb, FbxMatrix(FbxVector4(0, 0, 4), FbxVector4(), FbxVector4(1, 1, 1)));
    FbxPose* pRest = FbxPose::Create(pScene, "Rest");
    pRest->SetIsBindPose(false);
    pRest->Add(pLimb, FbxMatrix(FbxVector4(0, 0, 2), FbxVector4(), FbxVector4(1, 1, 1)), true);

    FbxAnimStack* pStack = FbxAnimStack::Create(pScene, "Take 001");
    pStack->SetLocalTimeSpan(FbxTimeSpan(FbxTime(0), c_cSecond));
    pStack->SetReferenceTimeSpan(FbxTimeSpan(FbxTime(0), c_cSecond));
    FbxAnimLayer* pBase = FbxAnimLayer::Create(pScene, "Base");
    // The layer must belong to the stack: ExpectSameScene reaches the layer through the stack's
    // first member and looks up the curves by that layer.
    pStack->AddMember(pBase);
    pScene->SetCurrentAnimationStack(pStack);
    // The last argument makes the curve if there is none. Only the X channel gets one, so that the
    // reader can be checked for leaving Y without a curve.
    FbxAnimCurve* pX = pTree->LclTranslation.GetCurve(pBase, nullptr, "X", true);
    pX->KeyModifyBegin();
    // Keys at frames 0, 10 and 20 of 30 per second, thus at 0, 1/3 and 2/3 of a second, with the
    // values 1, 2 and 3. The first two are cubic and the last is constant, so both kinds of key
    // data are written in one curve.
    for (int i = 0; i < 3; ++i)
    {
        FbxTime cTime;
        cTime.SetFrame(i * 10, FbxTime::eFrames30);
        const int iKey = pX->KeyAdd(cTime);
        pX->KeySet(iKey, cTime, 1.0f + static_cast<float>(i),
                   i == 2 ? FbxAnimCurveDef::eInterpolationConstant : FbxAnimCurveDef::eInterpolationCubic);
    }
    // cKey is a copy, so the slope reaches the curve through the KeySet below and not before. This
    // leaves the middle key with its own slope next to neighbours without one, and the writer has
    // to keep the attributes of the keys apart.
    FbxAnimCurveKey cKey = pX->KeyGet(1);
    cKey.SetAttributeData(FbxAnimCurveDef::eRightSlope, 0.5f);
    pX->KeySet(1, cKey);
    pX->KeyModifyEnd();
    FbxAnimCurve* pFocal = pCamera->FocalLength.GetCurve(pBase, true);
    pFocal->KeyAdd(FbxTime(0));
    pFocal->KeySet(0, FbxTime(0), 50.0f, FbxAnimCurveDef::eInterpolationLinear);
    // The first 0 counts blend shapes and not deformers: the blend shape is deformer 1 on this
    // mesh but the first of its kind. The second 0 is the channel within it.
    FbxAnimCurve* pWeight = pMesh->GetShapeChannel(0, 0, pBase, true);
    pWeight->KeyAdd(c_cSecond);
    pWeight->KeySetValue(0, 100.0f);
    // The take information bears the stack's name, and the reading side finds it by that name. It
    // repeats the stack's time spans, so both places can be checked against the same second.
    FbxTakeInfo sTake;
    sTake.mName = "Take 001";
    sTake.mLocalTimeSpan = FbxTimeSpan(FbxTime(0), c_cSecond);
    sTake.mReferenceTimeSpan = sTake.mLocalTimeSpan;
    pScene->SetTakeInfo(sTake);
    pScene->SetCurrentTakeName("Take 001");
}

// Compares without a tolerance: the binary form stores doubles as they are, so a difference in the
// last digit already means that a value was converted on the way.
void ExpectSame3(const FbxDouble3& a, const FbxDouble3& b)
{
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
}

// Compares the sixteen numbers exactly and goes on after a mismatch, so that a swapped row or
// column can be recognised from the row and column printed with each failure.
void ExpectSameMatrix(const FbxAMatrix& a, const FbxAMatrix& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.Get(r, c), b.Get(r, c)) << r << ", " << c;
    }
}

// Compares a read-back scene with the built one, object by object.
void ExpectSameScene(FbxScene* pBuilt, FbxScene* pRead)
{
    // Part of the checks use the built scene and part use literals from BuildScene, so this
    // function suits scenes made by it and no others. A failed ASSERT leaves this function but not
    // the test that called it; the test's later lines still run.
    const FbxGlobalSettings& rBuilt = pBuilt->GetGlobalSettings();
    const FbxGlobalSettings& rRead = pRead->GetGlobalSettings();
    EXPECT_EQ(rRead.GetAxisSystem(), rBuilt.GetAxisSystem());
    EXPECT_EQ(rRead.GetSystemUnit(), FbxSystemUnit::m);
    EXPECT_EQ(rRead.GetTimeMode(), FbxTime::eFrames30);
    EXPECT_EQ(rRead.GetDefaultCamera(), "Eye");
    FbxTimeSpan cSpan;
    rRead.GetTimelineDefaultTimeSpan(cSpan);
    EXPECT_EQ(cSpan.GetStop(), c_cSecond);
    EXPECT_EQ(pRead->GetDocumentInfo()->Original_ApplicationName.Get(), "Tree Maker");
    EXPECT_EQ(pRead->GetDocumentInfo()->mKeywords, "tree");
    EXPECT_EQ(pRead->GetDocumentInfo()->mComment, "Size: 12\n");

    // Hierarchy, names and attribute kinds, in order.
    ASSERT_EQ(pRead->GetRootNode()->GetChildCount(true), pBuilt->GetRootNode()->GetChildCount(true));
    // Nodes are paired by name, not by position, so a scene compared here needs unique node names.
    // The order is checked within each parent by the loop over the children.
    for (int i = 0; i < pBuilt->GetNodeCount(); ++i)
    {
        const FbxNode* pB = pBuilt->GetNode(i);
        const FbxNode* pR = pRead->FindNodeByName(pB->GetName());
        ASSERT_NE(pR, nullptr) << pB->GetName();
        // The root has no parent to compare, and its number of descendants was already checked
        // before the loop.
        if (pB == pBuilt->GetRootNode())
            continue;
        EXPECT_STREQ(pR->GetParent()->GetName(), pB->GetParent()->GetName());
        ASSERT_EQ(pR->GetChildCount(), pB->GetChildCount());
        for (int c = 0; c < pB->GetChildCount(); ++c)
            EXPECT_STREQ(pR->GetChild(c)->GetName(), pB->GetChild(c)->GetName());
        // Compares the presence of an attribute first, so that the lines below can use the read
        // node's attribute whenever the built one has one. The Look node takes the path where both
        // are null.
        ASSERT_EQ(pR->GetNodeAttribute() != nullptr, pB->GetNodeAttribute() != nullptr) << pB->GetName();
        if (pB->GetNodeAttribute())
        {
            EXPECT_EQ(pR->GetNodeAttribute()->GetAttributeType(), pB->GetNodeAttribute()->GetAttributeType());
            EXPECT_STREQ(pR->GetNodeAttribute()->GetName(), pB->GetNodeAttribute()->GetName());
        }
        // The list holds properties that BuildScene sets on some nodes and leaves alone on others,
        // as well as the scaling it leaves alone throughout. Defaults are thus compared too,
        // including those the writer leaves out of a node's own record.
        for (const char* pProperty :
             {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "RotationPivot", "ScalingPivot",
              "RotationOffset", "PreRotation", "PostRotation", "GeometricTranslation", "GeometricScaling"})
        {
            ExpectSame3(pR->FindProperty(pProperty).Get<FbxDouble3>(),
                        pB->FindProperty(pProperty).Get<FbxDouble3>());
        }
        EFbxRotationOrder eB, eR;
        pB->GetRotationOrder(FbxNode::eSourcePivot, eB);
        pR->GetRotationOrder(FbxNode::eSourcePivot, eR);
        EXPECT_EQ(eR, eB);
        EXPECT_EQ(pR->InheritType.Get(), pB->InheritType.Get());
        EXPECT_EQ(pR->RotationActive.Get(), pB->RotationActive.Get());
    }

    const FbxNode* pTrunk = pRead->FindNodeByName("Trunk");
    EXPECT_EQ(pTrunk->GetShadingMode(), FbxNode::eFullShading);
    const FbxMesh* pMesh = pTrunk->GetMesh();
    const FbxMesh* pBuiltMesh = pBuilt->FindNodeByName("Trunk")->GetMesh();
    ASSERT_EQ(pMesh->GetControlPointsCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pMesh->GetControlPointAt(i), pBuiltMesh->GetControlPointAt(i));
    ASSERT_EQ(pMesh->GetPolygonCount(), 2);
    EXPECT_EQ(pMesh->GetPolygonSize(0), 4);
    EXPECT_EQ(pMesh->GetPolygonSize(1), 3);
    // The corners of both polygons lie one after another in a single array: four of the quad, then
    // three of the triangle. The end pointer relies on the polygon sizes checked just above.
    EXPECT_EQ(std::vector<int>(pMesh->GetPolygonVertices(), pMesh->GetPolygonVertices() + 7),
              (std::vector<int>{0, 1, 2, 3, 1, 4, 2}));
    ASSERT_EQ(pMesh->GetLayerCount(), 2);
    EXPECT_EQ(pMesh->GetElementMaterial(0)->GetIndexArray().Values(), (std::vector<int>{1, 0}));
    FbxStringList cSets;
    pMesh->GetUVSetNames(cSets);
    ASSERT_EQ(cSets.GetCount(), 2);
    EXPECT_STREQ(cSets.GetStringAt(0), "uv0");
    EXPECT_STREQ(cSets.GetStringAt(1), "lightmap");
    for (int p = 0; p < 2; ++p)
    {
        for (int c = 0; c < pMesh->GetPolygonSize(p); ++c)
        {
            FbxVector2 vRead, vBuilt;
            bool bUnmapped = false;
            // Looks the UV up through mapping and index on both meshes, so the comparison covers
            // the value a corner ends up with, however the reader arranges the arrays.
            ASSERT_TRUE(pMesh->GetPolygonVertexUV(p, c, "uv0", vRead, bUnmapped));
            ASSERT_TRUE(pBuiltMesh->GetPolygonVertexUV(p, c, "uv0", vBuilt, bUnmapped));
            EXPECT_EQ(vRead, vBuilt);
            ASSERT_TRUE(pMesh->GetPolygonVertexUV(p, c, "lightmap", vRead, bUnmapped));
            // The u of this set was built as the point's number times 0.2. Corner 1 of the
            // triangle is point 4 and must give 0.8, which fails if the set is read as mapped by
            // corner.
            EXPECT_EQ(vRead[0], 0.2 * pMesh->GetPolygonVertex(p, c));
        }
    }
    // The expected red is written as 0.1 * 3 because that product is not the same double as 0.3,
    // and the comparison is exact.
    EXPECT_EQ(pMesh->GetElementVertexColor(0)->GetDirectArray().GetAt(3), FbxColor(0.1 * 3, 0.5, 1.0, 0.25));
    EXPECT_EQ(pMesh->GetElementNormal(0)->GetDirectArray().GetCount(), 7);

    ASSERT_EQ(pTrunk->GetMaterialCount(), 2);
    auto* pBark = dynamic_cast<FbxSurfacePhong*>(pTrunk->GetMaterial(0));
    auto* pLeaf = dynamic_cast<FbxSurfaceLambert*>(pTrunk->GetMaterial(1));
    ASSERT_TRUE(pBark && pLeaf);
    // A Phong material is also a Lambert material, so the cast to Lambert above would succeed for
    // either. This line makes sure that the leaf was not read as the richer type.
    EXPECT_EQ(dynamic_cast<FbxSurfacePhong*>(pLeaf), nullptr);
    ExpectSame3(pBark->Diffuse.Get(), FbxDouble3(0.4, 0.3, 0.2));
    EXPECT_EQ(pBark->Shininess.Get(), 7.0);
    EXPECT_EQ(pLeaf->TransparencyFactor.Get(), 0.5);
    auto* pTexture = pBark->Diffuse.GetSrcObject<FbxFileTexture>();
    ASSERT_NE(pTexture, nullptr);
    EXPECT_STREQ(pTexture->GetFileName(), "/textures/bark.png");
    EXPECT_STREQ(pTexture->GetRelativeFileName(), "textures/bark.png");
    EXPECT_EQ(pTexture->GetBlendMode(), FbxTexture::eOver);
    EXPECT_EQ(pTexture->UVSet.Get(), "uv0");

    ASSERT_EQ(pMesh->GetDeformerCount(), 3);
    // The index counts within the kind asked for, hence 0 for the skin here and again 0 for the
    // blend shape and the cache below. The kind also makes the static casts valid, and a null
    // result stays null for the check that follows.
    auto* pSkin = static_cast<FbxSkin*>(pMesh->GetDeformer(0, FbxDeformer::eSkin));
    ASSERT_NE(pSkin, nullptr);
    EXPECT_EQ(pSkin->GetSkinningType(), FbxSkin::eBlend);
    ASSERT_EQ(pSkin->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(pSkin->GetControlPointBlendWeights()[1], 1.0);
    ASSERT_EQ(pSkin->GetClusterCount(), 2);
    const auto* pBuiltSkin = static_cast<FbxSkin*>(pBuiltMesh->GetDeformer(0, FbxDeformer::eSkin));
    for (int c = 0; c < 2; ++c)
    {
        const FbxCluster* pR = pSkin->GetCluster(c);
        const FbxCluster* pB = pBuiltSkin->GetCluster(c);
        EXPECT_STREQ(pR->GetLink()->GetName(), pB->GetLink()->GetName());
        EXPECT_EQ(pR->GetLinkMode(), pB->GetLinkMode());
        EXPECT_EQ(std::vector<int>(pR->GetControlPointIndices(), pR->GetControlPointIndices() + 2),
                  std::vector<int>(pB->GetControlPointIndices(), pB->GetControlPointIndices() + 2));
        EXPECT_EQ(std::vector<double>(pR->GetControlPointWeights(), pR->GetControlPointWeights() + 2),
                  std::vector<double>(pB->GetControlPointWeights(), pB->GetControlPointWeights() + 2));
        // Two matrices are needed because the getters fill the one passed in and give back a
        // reference to it. With a single matrix both sides of the comparison would be the same
        // object and would match whatever the file held.
        FbxAMatrix a, b;
        ExpectSameMatrix(pR->GetTransformMatrix(a), pB->GetTransformMatrix(b));
        ExpectSameMatrix(pR->GetTransformLinkMatrix(a), pB->GetTransformLinkMatrix(b));
        EXPECT_EQ(pR->IsTransformAssociateModelMatrixSet(), pB->IsTransformAssociateModelMatrixSet());
        ExpectSameMatrix(pR->GetTransformAssociateModelMatrix(a), pB->GetTransformAssociateModelMatrix(b));
    }
    EXPECT_EQ(pSkin->GetCluster(0)->GetAssociateModel(), nullptr);
    ASSERT_NE(pSkin->GetCluster(1)->GetAssociateModel(), nullptr);
    EXPECT_STREQ(pSkin->GetCluster(1)->GetAssociateModel()->GetName(), "Tree");

    auto* pBlend = static_cast<FbxBlendShape*>(pMesh->GetDeformer(0, FbxDeformer::eBlendShape));
    ASSERT_NE(pBlend, nullptr);
    FbxBlendShapeChannel* pChannel = pBlend->GetBlendShapeChannel(0);
    EXPECT_EQ(pChannel->DeformPercent.Get(), 30.0);
    ASSERT_EQ(pChannel->GetTargetShapeCount(), 1);
    EXPECT_EQ(pChannel->GetTargetShapeFullWeights()[0], 80.0);
    const FbxShape* pShape = pChannel->GetTargetShape(0);
    EXPECT_EQ(pShape->GetControlPointAt(4), FbxVector4(2, 0.5, 2));
    // Point 1 is not among the stored points, so its position must have been taken from the mesh
    // when the shape was read.
    EXPECT_EQ(pShape->GetControlPointAt(1), FbxVector4(1, 0, 0));
    // Only the moved point is stored.
    EXPECT_EQ(pShape->GetFileIndexes(), std::vector<int>{4});

    auto* pCacheDeformer =
        static_cast<FbxVertexCacheDeformer*>(pMesh->GetDeformer(0, FbxDeformer::eVertexCache));
    ASSERT_NE(pCacheDeformer, nullptr);
    EXPECT_TRUE(pCacheDeformer->Active.Get());
    EXPECT_EQ(pCacheDeformer->ChannelName.Get(), "TrunkShape");
    ASSERT_NE(pCacheDeformer->GetCache(), nullptr);
    EXPECT_EQ(pCacheDeformer->GetCache()->GetCacheFileFormat(), FbxCache::eChannelCache);
    FbxString strRelative, strAbsolute;
    pCacheDeformer->GetCache()->GetCacheFileName(strRelative, strAbsolute);
    EXPECT_EQ(strRelative, "wind.xml");
    EXPECT_EQ(strAbsolute, "/exports/wind.xml");

    FbxNode* pEye = pRead->FindNodeByName("Eye");
    const FbxCamera* pCamera = pEye->GetCamera();
    EXPECT_EQ(pCamera->FocalLength.Get(), 50.0);
    EXPECT_EQ(pCamera->GetApertureMode(), FbxCamera::eVertical);
    EXPECT_EQ(pCamera->GetAspectRatioMode(), FbxCamera::eFixedRatio);
    EXPECT_EQ(pCamera->GetAspectWidth(), 1.5);
    EXPECT_EQ(pCamera->ProjectionType.Get(), FbxCamera::eOrthogonal);
    EXPECT_EQ(pCamera->Roll.Get(), 5.0);
    // Compares pointers within the read scene: the target must be the very node found by name, not
    // a second one of the same name.
    EXPECT_EQ(pEye->GetTarget(), pRead->FindNodeByName("Look"));
    // Nothing sets the switcher in the global camera settings directly. The scene must find the
    // one on the Switch node, both being the same object.
    EXPECT_EQ(pRead->GetGlobalCameraSettings().GetCameraSwitcher(),
              pRead->FindNodeByName("Switch")->GetCameraSwitcher());
    EXPECT_EQ(pRead->FindNodeByName("Root")->GetSkeleton()->GetSkeletonType(), FbxSkeleton::eRoot);
    EXPECT_EQ(pRead->FindNodeByName("Root")->GetSkeleton()->Size.Get(), 3.0);
    EXPECT_EQ(pRead->FindNodeByName("Limb")->GetSkeleton()->GetSkeletonType(), FbxSkeleton::eLimbNode);

    ASSERT_EQ(pRead->GetPoseCount(), 2);
    const FbxPose* pBind = pRead->GetPose(0);
    const FbxPose* pRest = pRead->GetPose(1);
    EXPECT_TRUE(pBind->IsBindPose());
    EXPECT_TRUE(pRest->IsRestPose());
    ASSERT_EQ(pBind->GetCount(), 2);
    // Poses refer to nodes by connection to an object, so the entry must point to the trunk of the
    // read scene itself.
    EXPECT_EQ(pBind->GetNode(0), pTrunk);
    EXPECT_EQ(pBind->GetMatrix(0).GetT(), FbxVector4(1, 2, 3));
    EXPECT_FALSE(pBind->IsLocalMatrix(0));
    ASSERT_EQ(pRest->GetCount(), 1);
    EXPECT_TRUE(pRest->IsLocalMatrix(0));

    ASSERT_EQ(pRead->GetSrcObjectCount<FbxAnimStack>(), 1);
    FbxAnimStack* pStack = pRead->GetSrcObject<FbxAnimStack>();
    EXPECT_EQ(pRead->GetCurrentAnimationStack(), pStack);
    EXPECT_EQ(pStack->GetLocalTimeSpan().GetStop(), c_cSecond);
    const FbxTakeInfo* pTake = pRead->GetTakeInfo("Take 001");
    ASSERT_NE(pTake, nullptr);
    EXPECT_EQ(pTake->mLocalTimeSpan.GetStop(), c_cSecond);
    EXPECT_EQ(pRead->GetCurrentTakeName(), "Take 001");
    FbxAnimLayer* pBase = pStack->GetMember(0);
    ASSERT_NE(pBase, nullptr);
    EXPECT_STREQ(pBase->GetName(), "Base");
    FbxNode* pTree = pRead->FindNodeByName("Tree");
    FbxAnimCurve* pX = pTree->LclTranslation.GetCurve(pBase, nullptr, "X");
    // The built curve is fetched from the built scene's own stack and layer, since a curve is
    // looked up by the layer object and the read scene's layer would find nothing there.
    FbxAnimCurve* pBuiltX = pBuilt->FindNodeByName("Tree")->LclTranslation.GetCurve(
        pBuilt->GetSrcObject<FbxAnimStack>()->GetMember(0), nullptr, "X");
    ASSERT_NE(pX, nullptr);
    ASSERT_EQ(pX->KeyGetCount(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(pX->KeyGet(k) == pBuiltX->KeyGet(k)) << k;
    EXPECT_EQ(pX->KeyGetInterpolation(2), FbxAnimCurveDef::eInterpolationConstant);
    EXPECT_EQ(pX->KeyGet(1).GetAttributeData(FbxAnimCurveDef::eRightSlope), 0.5f);
    // A channel without keys must not gain a curve. Its constant value is kept in the curve node
    // instead, which is what the channel check below reads: channel 1 is Y and must give 2.0 from
    // the translation (1, 2, 3), where 0.0 is the fallback for a missing channel.
    EXPECT_EQ(pTree->LclTranslation.GetCurve(pBase, nullptr, "Y"), nullptr);
    FbxAnimCurveNode* pNode = pTree->LclTranslation.GetCurveNode(pBase);
    ASSERT_NE(pNode, nullptr);
    EXPECT_STREQ(pNode->GetName(), "T");
    EXPECT_EQ(pNode->GetChannelValue(1, 0.0), 2.0);
    EXPECT_EQ(pEye->GetCamera()->FocalLength.GetCurve(pBase)->KeyGetValue(0), 50.0f);
    EXPECT_EQ(pMesh == nullptr, false);
    // The cast is needed because GetShapeChannel is not a const method. Without the create flag it
    // looks for the curve and makes none.
    EXPECT_EQ(const_cast<FbxMesh*>(pMesh)->GetShapeChannel(0, 0, pBase)->KeyGetValue(0), 100.0f);
}
} // namespace

// The parameter is the file version number handed to the exporter. An empty class is enough,
// because each test builds its own scenes.
class FbxSceneWriterVersions : public testing::TestWithParam<std::uint32_t>
{
};

TEST_P(FbxSceneWriterVersions, ABuiltSceneReadsBackTheSame)
{
    fbxtest::CSceneHolder cBuilt;
    BuildScene(cBuilt.Scene());
    // A failed export shows as an empty string, so it has to be caught before single bytes are
    // read from it.
    const std::string strBytes = FbxExporter::ExportToMemory(*cBuilt.Scene(), GetParam());
    ASSERT_FALSE(strBytes.empty());
    // The version stands in the header as a little-endian number from byte 23 on, and two bytes
    // suffice for the versions used here. For 7400, which is 0x1CE8, they are 0xE8 and 0x1C. The
    // casts to unsigned matter because a plain char of 0xE8 can be negative and would spoil the
    // combined number.
    EXPECT_EQ(static_cast<std::uint8_t>(strBytes[23]) | static_cast<std::uint8_t>(strBytes[24]) << 8,
              GetParam());
    fbxtest::CSceneHolder cRead;
    // ImportBytes gives back the error text, so comparing it with an empty string both tests for
    // success and prints the reason when it fails.
    ASSERT_EQ(cRead.ImportBytes(strBytes), "");
    ExpectSameScene(cBuilt.Scene(), cRead.Scene());
}

TEST_P(FbxSceneWriterVersions, FixturesSurviveBeingWrittenAndReadAgain)
{
    for (const std::string& strName : fbxtest::BinaryFixtures())
    {
        fbxtest::CSceneHolder cFirst;
        // The path is fixture to first scene, first scene to bytes of the tested version, and
        // those bytes to the second scene. A loss in the writer or in reading its output makes the
        // second scene differ from the first.
        ASSERT_EQ(cFirst.ImportFixture(strName), "");
        fbxtest::CSceneHolder cSecond;
        ASSERT_EQ(cSecond.ImportBytes(FbxExporter::ExportToMemory(*cFirst.Scene(), GetParam())), "")
            << strName;
        // The second write of the read-back scene holds the same objects and connections.
        const std::string strA = FbxExporter::ExportToMemory(*cFirst.Scene(), 7500);
        // Both scenes are written as 7500 whatever version is under test, so that the two record
        // trees have one layout and differ only in what the scenes hold.
        const std::string strB = FbxExporter::ExportToMemory(*cSecond.Scene(), 7500);
        CFbxRecordTree cA, cB;
        std::string strError;
        ASSERT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strA.data()), strA.size(),
                                           cA, strError));
        ASSERT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strB.data()), strB.size(),
                                           cB, strError));
        // These two sections are compared in full. They hold settings, counts and defaults, with
        // no object identifiers that could differ between two scenes.
        for (const char* pSection : {"GlobalSettings", "Definitions"})
        {
            EXPECT_EQ(
                fbxtest::CompareRecords(*cA.GetRoot().FindChild(pSection), *cB.GetRoot().FindChild(pSection)),
                "")
                << strName;
        }
        // Objects and connections are compared by number only: their records carry the objects'
        // unique ids, which need not agree between two separately made scenes.
        EXPECT_EQ(cA.GetRoot().FindChild("Objects")->GetChildren().size(),
                  cB.GetRoot().FindChild("Objects")->GetChildren().size())
            << strName;
        EXPECT_EQ(cA.GetRoot().FindChild("Connections")->GetChildren().size(),
                  cB.GetRoot().FindChild("Connections")->GetChildren().size())
            << strName;
    }
}

TEST_P(FbxSceneWriterVersions, LevelGroupsKeepTheirAttributeAndLevels)
{
    fbxtest::CSceneHolder cBuilt;
    FbxScene* pScene = cBuilt.Scene();
    FbxNode* pGroup = FbxNode::Create(pScene, "Tree");
    // Attribute and node share one name on purpose, so that the reader has to keep the two objects
    // apart by something other than the name.
    FbxLODGroup* pAttribute = FbxLODGroup::Create(pScene, "Tree");
    pAttribute->MinMaxDistance.Set(true);
    pAttribute->MaxDistance.Set(250.0);
    pGroup->SetNodeAttribute(pAttribute);
    pScene->GetRootNode()->AddChild(pGroup);
    for (const char* pLevel : {"LOD0", "LOD1"})
        pGroup->AddChild(FbxNode::Create(pScene, pLevel));

    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(FbxExporter::ExportToMemory(*pScene, GetParam())), "");
    FbxNode* pReadGroup = cRead.Scene()->FindNodeByName("Tree");
    ASSERT_NE(pReadGroup, nullptr);
    const auto* pReadAttribute = dynamic_cast<const FbxLODGroup*>(pReadGroup->GetNodeAttribute());
    ASSERT_NE(pReadAttribute, nullptr);
    EXPECT_EQ(pReadAttribute->GetAttributeType(), FbxNodeAttribute::eLODGroup);
    EXPECT_STREQ(pReadAttribute->GetName(), "Tree");
    EXPECT_TRUE(pReadAttribute->MinMaxDistance.Get());
    EXPECT_EQ(pReadAttribute->MaxDistance.Get(), 250.0);
    // The minimum distance was not set when building, so -100 is the property's default. It has to
    // come back even though the object itself never changed it.
    EXPECT_EQ(pReadAttribute->MinDistance.Get(), -100.0);
    ASSERT_EQ(pReadGroup->GetChildCount(), 2);
    EXPECT_STREQ(pReadGroup->GetChild(0)->GetName(), "LOD0");
    EXPECT_STREQ(pReadGroup->GetChild(1)->GetName(), "LOD1");
}

// Each parameterised test above runs once for each of these. From version 7500 on the record
// headers use 64-bit offsets instead of 32-bit ones, so the list covers both layouts.
INSTANTIATE_TEST_SUITE_P(Versions, FbxSceneWriterVersions, testing::Values(7300u, 7400u, 7500u));

TEST(FbxSceneWriter, WritesTemplatesOfDefaultsAndOnlyTheValuesThatDiffer)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "Moved");
    // A single property moves away from its default, and in one component only. That is the one
    // property the model's record is expected to hold.
    pNode->LclTranslation.Set(FbxDouble3(1, 0, 0));
    cHolder.Scene()->GetRootNode()->AddChild(pNode);
    const std::string strBytes = FbxExporter::ExportToMemory(*cHolder.Scene(), 7400);
    CFbxRecordTree cTree;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strBytes.data()),
                                       strBytes.size(), cTree, strError));
    const CFbxRecord* pModel = cTree.GetRoot().FindChild("Objects")->FindChild("Model");
    ASSERT_NE(pModel, nullptr);
    // An object's name is stored as the name, a zero byte, a byte of 1 and the class. The length
    // is given because the literal would otherwise end at the zero byte: 5 + 2 + 5 = 12.
    EXPECT_EQ(pModel->GetValue(1).GetString(), std::string("Moved\0\x01Model", 12));
    // A node without an attribute is still written with a kind, and that kind is Null.
    EXPECT_EQ(pModel->GetValue(2).GetString(), "Null");
    // A property record holds name, type, label and flags as values 0 to 3, and its numbers from
    // value 4 on. Value 4 of the translation is therefore its X.
    const std::vector<CFbxRecord>& vProperties = pModel->FindChild("Properties70")->GetChildren();
    ASSERT_EQ(vProperties.size(), 1u);
    EXPECT_EQ(vProperties[0].GetValue(0).GetString(), "Lcl Translation");
    EXPECT_EQ(vProperties[0].GetValue(4).GetDouble(), 1.0);

    // Set when the scaling is found in the template. Without it, a missing template entry would
    // just leave the loops without a check and the test would pass.
    bool bTemplate = false;
    for (const CFbxRecord& cType : cTree.GetRoot().FindChild("Definitions")->GetChildren())
    {
        if (cType.GetName() != "ObjectType" || cType.GetValue(0).GetString() != "Model")
            continue;
        // One model is counted although the scene also has its root node: the root is not written
        // as an object.
        EXPECT_EQ(cType.FindChild("Count")->GetValue(0).GetInt64(), 1);
        const CFbxRecord* pTemplate = cType.FindChild("PropertyTemplate");
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->GetValue(0).GetString(), "FbxNode");
        for (const CFbxRecord& cP : pTemplate->FindChild("Properties70")->GetChildren())
        {
            if (cP.GetValue(0).GetString() == "Lcl Scaling")
            {
                bTemplate = true;
                EXPECT_EQ(cP.GetValue(4).GetDouble(), 1.0);
            }
        }
    }
    EXPECT_TRUE(bTemplate);
    // The node's connection is the first in the section. Value 1 is the child's id and value 2 the
    // parent's, and the parent 0 stands for the scene's root node, which has no record of its own.
    const CFbxRecord* pConnection = cTree.GetRoot().FindChild("Connections")->FindChild("C");
    ASSERT_NE(pConnection, nullptr);
    EXPECT_EQ(pConnection->GetValue(1).GetInt64(), static_cast<std::int64_t>(pNode->GetUniqueID()));
    EXPECT_EQ(pConnection->GetValue(2).GetInt64(), 0);
}

TEST(FbxSceneWriter, ObjectsOutsideTheSceneAreNotWritten)
{
    fbxtest::CSceneHolder cHolder;
    // Created with the manager instead of the scene as their container, these objects belong to no
    // scene until something connects them to one.
    FbxNode* pLoose = FbxNode::Create(cHolder.Manager(), "Loose");
    FbxNode* pIn = FbxNode::Create(cHolder.Manager(), "In");
    FbxMesh* pMesh = FbxMesh::Create(cHolder.Manager(), "InMesh");
    pIn->SetNodeAttribute(pMesh);
    // Connecting to the root node brings the node and its mesh into the scene; the loose node
    // stays outside, and so does a pose's entry for it.
    cHolder.Scene()->GetRootNode()->AddChild(pIn);
    // The mesh was attached to its node before the node joined the scene, so this checks that
    // joining carries on to what is already connected below the node.
    EXPECT_EQ(pMesh->GetScene(), cHolder.Scene());
    EXPECT_EQ(pLoose->GetScene(), nullptr);
    FbxPose* pPose = FbxPose::Create(cHolder.Scene(), "Pose");
    pPose->Add(pLoose, FbxMatrix());
    pPose->Add(pIn, FbxMatrix());
    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(FbxExporter::ExportToMemory(*cHolder.Scene(), 7500)), "");
    EXPECT_EQ(cRead.Scene()->FindNodeByName("Loose"), nullptr);
    ASSERT_NE(cRead.Scene()->FindNodeByName("In"), nullptr);
    EXPECT_NE(cRead.Scene()->FindNodeByName("In")->GetMesh(), nullptr);
    ASSERT_EQ(cRead.Scene()->GetPoseCount(), 1);
    // Two entries were added, and the one for the loose node must not reach the file, where it
    // would refer to an object without a record.
    EXPECT_EQ(cRead.Scene()->GetPose(0)->GetCount(), 1);
}

TEST(FbxExporter, WritesIntoTheOutputAndReportsItsFailures)
{
    dvtest::TempDir cDir;
    fbxtest::CSceneHolder cHolder;
    BuildScene(cHolder.Scene());
    FbxExporter* pExporter = FbxExporter::Create(cHolder.Manager(), "");
    // The exporter takes a version by name and refuses one it does not write. Accepted names set
    // the file version: FBX201300 gives 7300 and FBX201800 gives 7500. The last one set here holds
    // for the exports below and is the reason 7500 is passed to ExportToMemory further down.
    EXPECT_FALSE(pExporter->SetFileExportVersion("FBX200900"));
    EXPECT_TRUE(pExporter->SetFileExportVersion("FBX201300"));
    EXPECT_EQ(pExporter->GetFileVersion(), 7300u);
    EXPECT_TRUE(pExporter->SetFileExportVersion("FBX201800"));
    EXPECT_EQ(pExporter->GetFileVersion(), 7500u);

    const std::string strPath = cDir.File("tree.fbx");
    CFbxMemoryOutput cOutput;
    ASSERT_TRUE(pExporter->Initialize(strPath.c_str())) << pExporter->GetStatus().GetErrorString();
    ASSERT_TRUE(pExporter->Export(cHolder.Scene(), cOutput)) << pExporter->GetStatus().GetErrorString();
    EXPECT_FALSE(std::filesystem::exists(strPath)) << "the layer makes no file of its own";
    // The test puts the bytes on disk itself, since the exporter hands them to the output object
    // and leaves the path untouched. The importer can then be tested on a real file.
    cDir.WriteFile("tree.fbx", cOutput.GetBytes());
    fbxtest::CSceneHolder cRead;
    FbxImporter* pImporter = FbxImporter::Create(cRead.Manager(), "");
    ASSERT_TRUE(pImporter->Initialize(strPath.c_str()));
    ASSERT_TRUE(pImporter->Import(cRead.Scene())) << pImporter->GetStatus().GetErrorString();
    ExpectSameScene(cHolder.Scene(), cRead.Scene());
    // The same records as in memory; the creation time, taken from the clock, may differ.
    EXPECT_EQ(cOutput.GetBytes().size(), FbxExporter::ExportToMemory(*cHolder.Scene(), 7500, strPath).size());

    // A second export without Initialize fails; the text form is not written.
    CFbxMemoryOutput cSecond;
    EXPECT_FALSE(pExporter->Export(cHolder.Scene(), cSecond));
    // The refused export must fail before anything is written, so the output stays empty instead
    // of holding the start of a file.
    EXPECT_TRUE(cSecond.GetBytes().empty());
    EXPECT_FALSE(pExporter->Initialize(
        cDir.File("text.fbx").c_str(),
        cHolder.Manager()->GetIOPluginRegistry()->FindReaderIDByDescription("FBX ascii (*.fbx)")));
    EXPECT_NE(std::string(pExporter->GetStatus().GetErrorString()).find("only the binary form"),
              std::string::npos);

    // An output whose writes fail (a full disk): the export fails with the output's message.
    CFbxMemoryOutput cFull;
    cFull.SetFailure("cannot write \"" + strPath + "\": No space left on device");
    // The first Initialize was used up by the successful export and the one for the text form
    // failed, so a fresh call is needed. Otherwise the export would fail for that reason and not
    // because of the output.
    ASSERT_TRUE(pExporter->Initialize(strPath.c_str()));
    EXPECT_FALSE(pExporter->Export(cHolder.Scene(), cFull));
    EXPECT_EQ(std::string(pExporter->GetStatus().GetErrorString()),
              "cannot write \"" + strPath + "\": No space left on device");
}

// A mesh whose normals, UVs and colours view float fields of the caller's vertices writes the bytes of
// the same mesh with those numbers in its direct arrays, and reads back with them; an element the
// fields cannot stand for (the wrong count of numbers, a field past the record, a kind without float
// values) refuses them and stays as it was.
TEST(FbxSceneWriter, ElementsViewingFloatFieldsWriteTheBytesOfTheirDirectArrays)
{
    // The tag byte and the padding after it part the normal from the UV, so the floats are not one
    // run and the fields must be found by offset and stride. With four-byte floats aligned to four
    // the offsets are 0, 16, 24 and 36 for normal, UV, colour and the last float, and the record
    // is 40 bytes long.
    struct SVertex
    {
        float m_afNormal[3];
        std::uint8_t m_uiTag;
        float m_afUV[2];
        float m_afColor[3];
        float m_fOne;
    };
    // The elements keep pointers into this vector, so it must not grow after the views are set,
    // and it has to live until the last export. Standing before the scene holders, it is destroyed
    // after them.
    std::vector<SVertex> vVertices(3000);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        const float f = static_cast<float>(i) * 0.1f;
        // Odd vertices have a negative zero as the third number of the normal. It equals a
        // positive zero when compared as a number, so a lost sign can be seen only in the bytes.
        vVertices[i] = {{f, -f, i % 2 ? -0.0f : 0.5f}, 7, {f * 0.25f, 1.0f - f}, {0.1f, f, 0.3f}, 1.0f};
    }
    // Turns a field of the first vertex into its distance in bytes from the start of the record.
    // It is meant for fields of s0 alone: a field of a later vertex would add whole records to the
    // offset.
    const auto Offset = [&](const float& f)
    {
        return static_cast<std::uint16_t>(reinterpret_cast<const char*>(&f) -
                                          reinterpret_cast<const char*>(vVertices.data()));
    };
    const SVertex& s0 = vVertices[0];

    // Builds the same scene for both cases and branches only where the numbers come from. Names,
    // modes and the order of creation must stay common to both, as a difference in them would show
    // in the bytes too.
    const auto Build = [&](fbxtest::CSceneHolder& rHolder, bool bViews)
    {
        FbxScene* pScene = rHolder.Scene();
        FbxNode* pNode = FbxNode::Create(pScene, "Fields");
        pScene->GetRootNode()->AddChild(pNode);
        FbxMesh* pMesh = FbxMesh::Create(pScene, "Fields");
        pNode->SetNodeAttribute(pMesh);
        const int nCount = static_cast<int>(vVertices.size());
        pMesh->InitControlPoints(nCount);
        std::vector<int> vCorners(vVertices.size());
        std::vector<int> vStarts;
        // Corner i is point i, and a polygon starts at every third corner, giving 1000 triangles.
        // The number of corners then equals the number of vertices, so mapping by corner takes
        // exactly one record each.
        for (int i = 0; i < nCount; ++i)
        {
            vCorners[static_cast<std::size_t>(i)] = i;
            if (i % 3 == 0)
                vStarts.push_back(i);
        }
        EXPECT_TRUE(pMesh->SetPolygonsFromStarts(std::move(vCorners), std::move(vStarts)));
        pMesh->CreateLayer();
        FbxLayerElementNormal* pNormals = FbxLayerElementNormal::Create(pMesh, "normal");
        FbxLayerElementUV* pUVs = FbxLayerElementUV::Create(pMesh, "uv");
        FbxLayerElementVertexColor* pColors = FbxLayerElementVertexColor::Create(pMesh, "color");
        // The list's type is spelled out because the three pointers have different types, from
        // which no common one can be deduced.
        for (FbxLayerElement* pElement : std::initializer_list<FbxLayerElement*>{pNormals, pUVs, pColors})
        {
            pElement->SetMappingMode(FbxLayerElement::eByPolygonVertex);
            pElement->SetReferenceMode(FbxLayerElement::eDirect);
        }
        pMesh->GetLayer(0)->SetNormals(pNormals);
        pMesh->GetLayer(0)->SetUVs(pUVs);
        pMesh->GetLayer(0)->SetVertexColors(pColors);
        if (bViews)
        {
            const std::size_t n = vVertices.size();
            // One offset is passed for each number of an element: three for a normal, two for a UV
            // and four for a colour. The colour takes its fourth number from m_fOne, which shows
            // that the fields of an element need not lie side by side.
            EXPECT_TRUE(pNormals->ViewDirectFloatFields(
                vVertices.data(), n, sizeof(SVertex),
                {Offset(s0.m_afNormal[0]), Offset(s0.m_afNormal[1]), Offset(s0.m_afNormal[2])}));
            EXPECT_TRUE(pUVs->ViewDirectFloatFields(vVertices.data(), n, sizeof(SVertex),
                                                    {Offset(s0.m_afUV[0]), Offset(s0.m_afUV[1])}));
            EXPECT_TRUE(pColors->ViewDirectFloatFields(vVertices.data(), n, sizeof(SVertex),
                                                       {Offset(s0.m_afColor[0]), Offset(s0.m_afColor[1]),
                                                        Offset(s0.m_afColor[2]), Offset(s0.m_fOne)}));
            // The count takes in the viewed records, while the direct array stays empty because
            // nothing was copied. Code that needs the number of values must therefore ask the
            // element and not its array.
            EXPECT_EQ(pNormals->GetDirectCount(), nCount);
            EXPECT_EQ(pNormals->GetDirectArray().GetCount(), 0);
            return;
        }
        for (const SVertex& v : vVertices)
        {
            pNormals->GetDirectArray().Add(
                FbxVector4(v.m_afNormal[0], v.m_afNormal[1], v.m_afNormal[2], 0.0));
            pUVs->GetDirectArray().Add(FbxVector2(v.m_afUV[0], v.m_afUV[1]));
            pColors->GetDirectArray().Add(FbxColor(v.m_afColor[0], v.m_afColor[1], v.m_afColor[2], v.m_fOne));
        }
    };
    fbxtest::CSceneHolder cHeld;
    Build(cHeld, false);
    fbxtest::CSceneHolder cViewed;
    Build(cViewed, true);
    const std::string strHeld = FbxExporter::ExportToMemory(*cHeld.Scene(), 7400, "fields.fbx", &c_sSameTime);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files.
    EXPECT_TRUE(FbxExporter::ExportToMemory(*cViewed.Scene(), 7400, "fields.fbx", &c_sSameTime) == strHeld);
    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(strHeld), "");
    const FbxMesh* pRead = cRead.Node("Fields")->GetMesh();
    ASSERT_NE(pRead, nullptr);
    const FbxLayerElementVertexColor* pReadColors = pRead->GetLayer(0)->GetVertexColors();
    ASSERT_NE(pReadColors, nullptr);
    // For vertex 2999 the factor is 2999 * 0.1 = 299.9. The literals are floats because the stored
    // values were floats before they became doubles: 0.1f widened is not the double 0.1.
    EXPECT_EQ(pReadColors->GetDirectArray().GetAt(2999), FbxColor(0.1f, 299.9f, 0.3f, 1.0f));

    FbxMesh* pMesh = cViewed.Node("Fields")->GetMesh();
    FbxLayerElementUV* pUVs = pMesh->GetLayer(0)->GetUVs();
    // Made for the refusal test and not put on a layer, so the last export of this test must still
    // match the first.
    FbxLayerElementMaterial* pMaterials = FbxLayerElementMaterial::Create(pMesh, "material");
    const std::uint16_t uiUV = Offset(s0.m_afUV[0]);
    // The second case is too long by two bytes: a field at 40 - 2 = 38 needs four bytes and would
    // end at 42, past the record. In the first the count of offsets is wrong, since a UV has two
    // numbers, and in the third the element's values are not floats.
    const struct
    {
        const char* m_pName;
        FbxLayerElement* m_pElement;
        std::size_t m_nStride;
        std::vector<std::uint16_t> m_vOffsets;
    } aRefused[] = {
        {"three numbers for UVs", pUVs, sizeof(SVertex), {uiUV, uiUV, uiUV}},
        {"a field past the record",
         pUVs,
         sizeof(SVertex),
         {uiUV, static_cast<std::uint16_t>(sizeof(SVertex) - 2)}},
        {"materials", pMaterials, sizeof(SVertex), {uiUV}},
    };
    for (const auto& sCase : aRefused)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Remembered to show that a refusal changes nothing: the UVs must keep the view set by
        // Build, and the materials must stay as they were created.
        const FbxLayerElement::SFloatFields* pWas = sCase.m_pElement->GetDirectFloatFields();
        EXPECT_FALSE(
            sCase.m_pElement->ViewDirectFloatFields(vVertices.data(), 1, sCase.m_nStride, sCase.m_vOffsets));
        EXPECT_EQ(sCase.m_pElement->GetDirectFloatFields(), pWas);
    }
    EXPECT_TRUE(FbxExporter::ExportToMemory(*cViewed.Scene(), 7400, "fields.fbx", &c_sSameTime) == strHeld);
}

// A mesh whose points are viewed floats writes the bytes of the same mesh holding them as control
// points; the viewing mesh holds none itself, and dropping the view writes its own points again.
TEST(FbxSceneWriter, PointsViewedAsFloatsWriteTheBytesOfControlPoints)
{
    // 90000 floats for 30000 points. Every seventh is a negative zero, whose sign shows in the
    // bytes only. The others are multiples of 1/8, which a float holds exactly at this size, as
    // with -11246.625 at index 89997.
    std::vector<float> vFloats;
    for (int i = 0; i < 3 * 30000; ++i)
        vFloats.push_back(i % 7 == 0 ? -0.0f : static_cast<float>(i) * -0.125f + 3.0f);
    const auto Build = [&](fbxtest::CSceneHolder& rHolder, bool bView)
    {
        FbxNode* pNode = FbxNode::Create(rHolder.Scene(), "Points");
        rHolder.Scene()->GetRootNode()->AddChild(pNode);
        FbxMesh* pMesh = FbxMesh::Create(rHolder.Scene(), "Points");
        pNode->SetNodeAttribute(pMesh);
        const int nPoints = static_cast<int>(vFloats.size() / 3);
        pMesh->InitControlPoints(nPoints);
        for (int i = 0; i < nPoints; ++i)
        {
            const std::size_t j = 3 * static_cast<std::size_t>(i);
            // Both cases set the points, so the viewing mesh starts with some of its own and the
            // test can show that setting the view removes them.
            pMesh->SetControlPointAt(FbxVector4(vFloats[j], vFloats[j + 1], vFloats[j + 2], 1.0), i);
        }
        if (bView)
        {
            // The floats are read when the scene is written, not copied here, so vFloats must stay
            // unchanged and alive until then. The second argument counts points, not floats.
            pMesh->ViewControlPointFloats(vFloats.data(), static_cast<std::size_t>(nPoints));
            EXPECT_TRUE(pMesh->HasControlPointFloats());
            EXPECT_EQ(pMesh->GetControlPointsCount(), 0);
        }
        // A single triangle with its start at corner 0. The polygon data are kept small because
        // the test is about the points.
        EXPECT_TRUE(pMesh->SetPolygonsFromStarts({0, 1, 2}, {0}));
        return pMesh;
    };
    fbxtest::CSceneHolder cHeld;
    Build(cHeld, false);
    fbxtest::CSceneHolder cViewed;
    FbxMesh* pViewed = Build(cViewed, true);
    const std::string strHeld = FbxExporter::ExportToMemory(*cHeld.Scene(), 7400, "points.fbx", &c_sSameTime);
    EXPECT_TRUE(FbxExporter::ExportToMemory(*cViewed.Scene(), 7400, "points.fbx", &c_sSameTime) == strHeld);
    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(strHeld), "");
    // The last point, 29999, uses the floats from 3 * 29999 = 89997 on. Reading it shows that the
    // array was written to its end.
    EXPECT_EQ(cRead.Node("Points")->GetMesh()->GetControlPointAt(29999),
              FbxVector4(vFloats[89997], vFloats[89998], vFloats[89999], 1.0));

    // A null pointer with a count of zero drops the view. The mesh's own points went when the view
    // was set, so the export now lacks the 30000 points and must differ from the held bytes.
    pViewed->ViewControlPointFloats(nullptr, 0);
    EXPECT_FALSE(pViewed->HasControlPointFloats());
    EXPECT_TRUE(FbxExporter::ExportToMemory(*cViewed.Scene(), 7400, "points.fbx", &c_sSameTime) != strHeld);
}

// The numbers of an array handed out as a source, as an exporter makes them while a file is written.
class CHeldSource : public CFbxInt32Source
{
public:
    // Takes the numbers by value and keeps them, so the source does not depend on the vector it
    // was made from.
    explicit CHeldSource(std::vector<std::int32_t> vNumbers) : m_vNumbers(std::move(vNumbers)) {}
    std::size_t GetCount() const override { return m_vNumbers.size(); }
    // Copies the numbers from nFirst to nFirst + nCount - 1 into pOut, which needs room for nCount
    // of them. The range is not checked, so it must lie within GetCount. Nothing is changed here,
    // so calls for different pieces can run at the same time on several threads.
    void Copy(std::size_t nFirst, std::size_t nCount, void* pOut) const override
    {
        std::memcpy(pOut, m_vNumbers.data() + nFirst, nCount * sizeof(std::int32_t));
    }

private:
    std::vector<std::int32_t> m_vNumbers;
};

// A mesh whose stored corners and whose per-corner and per-polygon indexes are made by sources as it is
// written gives the bytes of the same mesh holding its polygons and index arrays, on one thread and on
// many; the mesh counts no polygons while a source makes its corners, and with the sources dropped and
// its polygons set again it writes the held bytes again.
TEST(FbxSceneWriter, CornersAndIndexesMadeBySourcesWriteTheBytesOfHeldOnes)
{
    // Polygons of three, four and one corners in turn, enough for the arrays to be written in pieces.
    const int nPolygons = 60000;
    const int nPoints = 7000;
    const int nNormals = 5000;
    std::vector<int> vCorners;
    std::vector<int> vSizes;
    std::vector<std::int32_t> vStored;
    std::vector<int> vMaterials;
    for (int p = 0; p < nPolygons; ++p)
    {
        // Sizes 3, 4 and 1 in turn make 8 corners for three polygons, 160000 in all. The polygon
        // with one corner is the edge case, as its first corner is also its last.
        vSizes.push_back(p % 3 == 2 ? 1 : 3 + p % 3);
        for (int c = 0; c < vSizes.back(); ++c)
        {
            vCorners.push_back((p * 7 + c * 13) % nPoints);
            // In a stored FBX corner array the last corner of a polygon is written as -1 minus its
            // index, which marks the end without a separate list of sizes. Polygon 1 has the
            // corners 7, 20, 33, 46 and is stored as 7, 20, 33, -47, and polygon 2 with its one
            // corner 14 is just -15.
            vStored.push_back(c + 1 == vSizes.back() ? -1 - vCorners.back() : vCorners.back());
        }
        // Every fourth polygon takes material 1. A period of four against one of three for the
        // sizes keeps the two patterns from lining up.
        vMaterials.push_back(p % 4 == 0 ? 1 : 0);
    }
    std::vector<int> vCornerIndexes;
    for (std::size_t i = 0; i < vCorners.size(); ++i)
        vCornerIndexes.push_back(static_cast<int>((i * 31) % nNormals));
    // The mesh and its elements get pointers to these three sources, which therefore stand before
    // the scene holders and live longer than they do.
    const CHeldSource cStored(vStored);
    const CHeldSource cCornerIndexes(std::vector<std::int32_t>(vCornerIndexes.begin(), vCornerIndexes.end()));
    const CHeldSource cMaterials(std::vector<std::int32_t>(vMaterials.begin(), vMaterials.end()));

    // What Build hands back so that the test can drop the sources later. The scene owns the mesh
    // and the elements, so these pointers are good as long as its holder is.
    struct SBuilt
    {
        FbxMesh* m_pMesh = nullptr;
        std::vector<FbxLayerElement*> m_vElements;
    };
    const auto Build = [&](fbxtest::CSceneHolder& rHolder, bool bSources)
    {
        SBuilt sBuilt;
        FbxNode* pNode = FbxNode::Create(rHolder.Scene(), "Made");
        rHolder.Scene()->GetRootNode()->AddChild(pNode);
        FbxMesh* pMesh = FbxMesh::Create(rHolder.Scene(), "Made");
        pNode->SetNodeAttribute(pMesh);
        sBuilt.m_pMesh = pMesh;
        pMesh->InitControlPoints(nPoints);
        for (int i = 0; i < nPoints; ++i)
            pMesh->SetControlPointAt(FbxVector4(i * 0.5, -i * 0.25, i % 17, 1.0), i);
        // The polygons and the index arrays are set in both cases. Where sources are used they are
        // put on top afterwards, so everything else about the two meshes is the same.
        EXPECT_TRUE(pMesh->SetPolygons(vCorners, vSizes));
        pMesh->CreateLayer();
        FbxLayerElementNormal* pNormals = FbxLayerElementNormal::Create(pMesh, "normal");
        FbxLayerElementUV* pUVs = FbxLayerElementUV::Create(pMesh, "uv0");
        for (FbxLayerElement* pElement : std::initializer_list<FbxLayerElement*>{pNormals, pUVs})
        {
            pElement->SetMappingMode(FbxLayerElement::eByPolygonVertex);
            pElement->SetReferenceMode(FbxLayerElement::eIndexToDirect);
        }
        for (int i = 0; i < nNormals; ++i)
        {
            pNormals->GetDirectArray().Add(FbxVector4(0.0, i % 5, 1.0, 0.0));
            pUVs->GetDirectArray().Add(FbxVector2(i * 0.125, -i * 0.5));
        }
        pNormals->GetIndexArray().Values() = vCornerIndexes;
        // The UVs use the normals' index array instead of a copy. In the case with sources the two
        // elements likewise share one source.
        pUVs->GetIndexArray().ShareValues(pNormals->GetIndexArray());
        FbxLayerElementMaterial* pMaterials = FbxLayerElementMaterial::Create(pMesh, "material");
        pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
        pMaterials->GetIndexArray().Values() = vMaterials;
        pMesh->GetLayer(0)->SetNormals(pNormals);
        pMesh->GetLayer(0)->SetUVs(pUVs);
        pMesh->GetLayer(0)->SetMaterials(pMaterials);
        sBuilt.m_vElements = {pNormals, pUVs, pMaterials};
        if (bSources)
        {
            // The source hands over corners in their stored form, with the ends already marked.
            // The mesh cannot count polygons from it, so both counts drop to 0 and code that walks
            // the polygons finds none while the source is set.
            pMesh->ViewStoredCorners(&cStored);
            EXPECT_TRUE(pMesh->HasStoredCornerSource());
            EXPECT_EQ(pMesh->GetPolygonCount(), 0);
            EXPECT_EQ(pMesh->GetPolygonVertexCount(), 0);
            // Unlike the corners, the indexes held by an element remain when a source is set. The
            // end of the test relies on this.
            pNormals->ViewIndexSource(&cCornerIndexes);
            pUVs->ViewIndexSource(&cCornerIndexes);
            pMaterials->ViewIndexSource(&cMaterials);
            // What the writer does not take from the sources stays as it was.
            EXPECT_EQ(pNormals->GetIndexArray().GetAt(7), vCornerIndexes[7]);
            EXPECT_EQ(pNormals->GetIndexSource(), &cCornerIndexes);
        }
        return sBuilt;
    };
    // Sets the number of threads for one export and puts the old one back afterwards, so that
    // tests run later in the same process are not affected.
    const auto Export = [](fbxtest::CSceneHolder& rHolder, int nThreads)
    {
        const int nWas = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        const std::string strBytes =
            FbxExporter::ExportToMemory(*rHolder.Scene(), 7400, "made.fbx", &c_sSameTime);
        omp_set_num_threads(nWas);
        return strBytes;
    };
    fbxtest::CSceneHolder cHeld;
    Build(cHeld, false);
    fbxtest::CSceneHolder cMade;
    const SBuilt sMade = Build(cMade, true);
    const std::string strHeld = Export(cHeld, 1);
    // The first line compares the sources with the held arrays on one thread, and the second asks
    // for sixteen. A piece written at the wrong place or out of turn would change the bytes.
    EXPECT_TRUE(Export(cMade, 1) == strHeld);
    EXPECT_TRUE(Export(cMade, 16) == strHeld);

    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(strHeld), "");
    const FbxMesh* pRead = cRead.Node("Made")->GetMesh();
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->GetPolygonCount(), nPolygons);
    // Polygon 2 is the first with a single corner, and polygon 4 has four because 4 % 3 is 1.
    // Sizes are not stored, so they show that the end marks were read correctly.
    EXPECT_EQ(pRead->GetPolygonSize(2), 1);
    EXPECT_EQ(pRead->GetPolygonSize(4), 4);
    EXPECT_TRUE(std::equal(vCorners.begin(), vCorners.end(), pRead->GetPolygonVertices()));

    // Without the source the mesh has no corners left, since setting the source took its polygons
    // away. The export must now differ from the held bytes until SetPolygons gives them back.
    sMade.m_pMesh->ViewStoredCorners(nullptr);
    EXPECT_FALSE(sMade.m_pMesh->HasStoredCornerSource());
    EXPECT_TRUE(Export(cMade, 1) != strHeld);
    ASSERT_TRUE(sMade.m_pMesh->SetPolygons(vCorners, vSizes));
    // Dropping the index sources is enough here: the elements kept their own arrays with the same
    // numbers, so nothing has to be filled in again.
    for (FbxLayerElement* pElement : sMade.m_vElements)
        pElement->ViewIndexSource(nullptr);
    EXPECT_TRUE(Export(cMade, 1) == strHeld);
}

// A mesh large enough for its polygons to be written on all cores (triangles, quads and pentagons in
// turn, with a layer of normals by corner): the same bytes on one thread and on many, and every
// polygon's corners and every normal read back.
TEST(FbxSceneWriter, ALargeMeshGivesTheSameBytesOnAnyNumberOfThreads)
{
    fbxtest::CSceneHolder cHolder;
    FbxScene* pScene = cHolder.Scene();
    FbxNode* pNode = FbxNode::Create(pScene, "Large");
    pScene->GetRootNode()->AddChild(pNode);
    FbxMesh* pMesh = FbxMesh::Create(pScene, "Large");
    pNode->SetNodeAttribute(pMesh);
    const int nPolygons = 90000;
    const int nPoints = 5000;
    pMesh->InitControlPoints(nPoints);
    for (int i = 0; i < nPoints; ++i)
        pMesh->SetControlPointAt(FbxVector4(i * 0.5, -i * 0.25, i % 17, 1.0), i);
    std::vector<int> vCorners;
    std::vector<int> vSizes;
    for (int p = 0; p < nPolygons; ++p)
    {
        // Sizes 3, 4 and 5 in turn make 12 corners for three polygons, thus 360000 corners and as
        // many normals. Uneven sizes mean that a thread cannot work out where its part starts by
        // multiplying.
        vSizes.push_back(3 + p % 3);
        for (int c = 0; c < vSizes.back(); ++c)
            vCorners.push_back((p * 7 + c * 13) % nPoints);
    }
    // Copied before the corners are moved into the mesh, which leaves vCorners unusable for the
    // later checks.
    const std::vector<int> vExpected = vCorners;
    ASSERT_TRUE(pMesh->SetPolygons(std::move(vCorners), vSizes));
    pMesh->CreateLayer();
    FbxLayerElementNormal* pNormals = FbxLayerElementNormal::Create(pMesh, "normal");
    pNormals->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    pNormals->SetReferenceMode(FbxLayerElement::eDirect);
    for (std::size_t i = 0; i < vExpected.size(); ++i)
        pNormals->GetDirectArray().Add(FbxVector4(0.0, static_cast<double>(i % 5), 1.0, 0.0));
    pMesh->GetLayer(0)->SetNormals(pNormals);

    // Writes the same scene with a new exporter for each run, because Initialize holds for a
    // single export. The fixed time stamp keeps the clock out of the bytes, and the old number of
    // threads is restored at the end. The bytes are returned by value, so they outlive the local
    // output.
    const auto Export = [&](int nThreads)
    {
        const int nWas = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        FbxExporter* pExporter = FbxExporter::Create(cHolder.Manager(), "");
        pExporter->SetTimeStamp(SFbxTimeStamp());
        CFbxMemoryOutput cOutput;
        EXPECT_TRUE(pExporter->Initialize("large.fbx"));
        EXPECT_TRUE(pExporter->Export(pScene, cOutput)) << pExporter->GetStatus().GetErrorString();
        pExporter->Destroy();
        omp_set_num_threads(nWas);
        return cOutput.GetBytes();
    };
    const std::string strOne = Export(1);
    EXPECT_TRUE(Export(16) == strOne);

    fbxtest::CSceneHolder cRead;
    ASSERT_EQ(cRead.ImportBytes(strOne), "");
    const FbxMesh* pRead = cRead.Node("Large")->GetMesh();
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->GetPolygonCount(), nPolygons);
    ASSERT_EQ(pRead->GetPolygonVertexCount(), static_cast<int>(vExpected.size()));
    EXPECT_TRUE(std::equal(vExpected.begin(), vExpected.end(), pRead->GetPolygonVertices()));
    // Takes a sample of the polygons to save time. 997 leaves a remainder of 1 when divided by 3,
    // so successive samples go through the sizes 3, 4 and 5 instead of hitting the same one.
    for (int p = 0; p < nPolygons; p += 997)
        EXPECT_EQ(pRead->GetPolygonSize(p), 3 + p % 3) << p;
    const FbxLayerElementNormal* pReadNormals = pRead->GetLayer(0)->GetNormals();
    ASSERT_NE(pReadNormals, nullptr);
    ASSERT_EQ(pReadNormals->GetDirectArray().GetCount(), static_cast<int>(vExpected.size()));
    // Normal 7 was built with y = 7 % 5 = 2, so a shifted or reordered array would give another
    // value here.
    EXPECT_EQ(pReadNormals->GetDirectArray().GetAt(7), FbxVector4(0.0, 2.0, 1.0, 0.0));
}
