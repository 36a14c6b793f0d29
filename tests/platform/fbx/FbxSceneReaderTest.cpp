/*
 * Imports files and in-memory scenes through the reader and checks the object graph, or the error,
 * that comes out. Fixture files exported by Blender and Assimp cover nodes, meshes, materials,
 * shapes, skins, cameras and animation. Broken and special scenes are built as text by TextFile or
 * as a record tree that the binary writer turns into bytes. The import calls of the scene holder
 * return an empty string on success and the message otherwise, so the tests compare with "" or
 * search for a part of the message. Each test makes its own holder or manager, so no scene passes
 * between them.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>

using namespace fbxsdk;

namespace
{
// One tolerance serves all three components. Callers widen the default of 1e-6 to 1e-5 or 1e-4
// where an angle or a converted translation carries more rounding.
void ExpectNear3(const FbxDouble3& v, double x, double y, double z, double dTolerance = 1e-6)
{
    EXPECT_NEAR(v[0], x, dTolerance);
    EXPECT_NEAR(v[1], y, dTolerance);
    EXPECT_NEAR(v[2], z, dTolerance);
}

// Rounds to the nearest frame, so a time that falls a hair short of a frame still counts as that
// frame: 0.4166 s times 24 is 9.998, which gives 10. The result is meaningful for scenes that run
// at 24 frames a second.
int FramesOf(FbxTime cTime)
{
    return static_cast<int>(std::lround(cTime.GetSecondDouble() * 24.0));
}
} // namespace

TEST(FbxSceneReader, BlenderCubeHasEightPointsSixQuadsAndItsMaterial)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_cube.fbx"), "");
    FbxScene* pScene = cHolder.Scene();
    ASSERT_EQ(pScene->GetRootNode()->GetChildCount(), 1);
    FbxNode* pCube = pScene->GetRootNode()->GetChild(0);
    EXPECT_STREQ(pCube->GetName(), "Cube");
    ASSERT_NE(pCube->GetMesh(), nullptr);
    EXPECT_EQ(pCube->GetNodeAttribute()->GetAttributeType(), FbxNodeAttribute::eMesh);
    const FbxMesh* pMesh = pCube->GetMesh();
    EXPECT_EQ(pMesh->GetControlPointsCount(), 8);
    ASSERT_EQ(pMesh->GetPolygonCount(), 6);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(pMesh->GetPolygonSize(p), 4);
    for (int i = 0; i < 8; ++i)
    {
        const FbxVector4 v = pMesh->GetControlPointAt(i);
        // Each corner of a cube from -1 to 1 has coordinates of size 1, so the sizes add up to 3.
        // Such values are exact in a double, which allows the comparison without a tolerance.
        EXPECT_EQ(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]), 3.0) << i;
    }
    // The units: Blender writes centimetres and scales the object node by 100.
    EXPECT_EQ(pScene->GetGlobalSettings().GetSystemUnit(), FbxSystemUnit::cm);
    ExpectNear3(pCube->LclScaling.Get(), 100, 100, 100);
    // The quarter turn about X brings Blender's Z-up object into the Y-up axes of the file; the
    // angle gets the wider tolerance.
    ExpectNear3(pCube->LclRotation.Get(), -90, 0, 0, 1e-4);
    FbxTransform::EInheritType eInherit;
    pCube->GetTransformationInheritType(eInherit);
    EXPECT_EQ(eInherit, FbxTransform::eInheritRSrs);

    ASSERT_EQ(pCube->GetMaterialCount(), 1);
    EXPECT_STREQ(pCube->GetMaterial(0)->GetName(), "Material");
    auto* pPhong = dynamic_cast<FbxSurfacePhong*>(pCube->GetMaterial(0));
    ASSERT_NE(pPhong, nullptr);
    ExpectNear3(pPhong->Diffuse.Get(), 0.8, 0.8, 0.8);

    FbxStringList cUVSets;
    pMesh->GetUVSetNames(cUVSets);
    ASSERT_EQ(cUVSets.GetCount(), 1);
    EXPECT_STREQ(cUVSets.GetStringAt(0), "UVMap");
    // Every corner has a unit normal along an axis and UV coordinates in [0, 1].
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        for (int c = 0; c < 4; ++c)
        {
            FbxVector4 vNormal;
            ASSERT_TRUE(pMesh->GetPolygonVertexNormal(p, c, vNormal));
            EXPECT_NEAR(vNormal.Length(), 1.0, 1e-9);
            FbxVector2 vUV;
            // Starts at true, the opposite of the expected answer, so the check below passes when
            // the call itself has cleared it.
            bool bUnmapped = true;
            ASSERT_TRUE(pMesh->GetPolygonVertexUV(p, c, "UVMap", vUV, bUnmapped));
            EXPECT_FALSE(bUnmapped);
            EXPECT_TRUE(vUV[0] >= 0 && vUV[0] <= 1 && vUV[1] >= 0 && vUV[1] <= 1);
        }
    }
    FbxVector2 vUV;
    // Starts at false here for the same reason: the failed lookup has to set it.
    bool bUnmapped = false;
    EXPECT_FALSE(pMesh->GetPolygonVertexUV(0, 0, "NoSuchSet", vUV, bUnmapped));
    EXPECT_TRUE(bUnmapped);
    // The polygons run from 0 to 5, so 6 is one past the end. The refusal comes from that index,
    // as a null set name is accepted in the hierarchy test below.
    EXPECT_FALSE(pMesh->GetPolygonVertexUV(6, 0, nullptr, vUV, bUnmapped));
}

TEST(FbxSceneReader, BlenderHierarchyKeepsParentsTransformsMaterialsAndCornerData)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_hierarchy.fbx"), "");
    FbxNode* pRoot = cHolder.Node("Root");
    FbxNode* pArm = cHolder.Node("Arm");
    FbxNode* pTip = cHolder.Node("Tip");
    FbxNode* pPlane = cHolder.Node("Plane");
    ASSERT_TRUE(pRoot && pArm && pTip && pPlane);
    EXPECT_EQ(pRoot->GetParent(), cHolder.Scene()->GetRootNode());
    EXPECT_EQ(pArm->GetParent(), pRoot);
    EXPECT_EQ(pTip->GetParent(), pArm);
    // With true the count goes down the whole tree: Root, Arm, Tip and Plane make 4, which also
    // shows that no extra node was made.
    EXPECT_EQ(cHolder.Scene()->GetRootNode()->GetChildCount(true), 4);
    ASSERT_NE(pRoot->GetNull(), nullptr);
    EXPECT_EQ(pRoot->GetNodeAttribute()->GetAttributeType(), FbxNodeAttribute::eNull);
    // Blender turns its Z-up centimetre scene into a Y-up one: (1, 2, 3) m becomes (100, 300, -200).
    ExpectNear3(pRoot->LclTranslation.Get(), 100, 300, -200, 1e-4);
    ExpectNear3(pArm->LclTranslation.Get(), 0, 0, 2, 1e-5);
    ExpectNear3(pArm->LclScaling.Get(), 1, 2, 0.5);
    EXPECT_EQ(cHolder.Scene()->GetGlobalSettings().GetAxisSystem(),
              FbxAxisSystem(FbxAxisSystem::eYAxis, FbxAxisSystem::eParityOdd, FbxAxisSystem::eRightHanded));

    ASSERT_EQ(pArm->GetMaterialCount(), 2);
    EXPECT_STREQ(pArm->GetMaterial(0)->GetName(), "Bark");
    EXPECT_STREQ(pArm->GetMaterial(1)->GetName(), "Leaf");
    EXPECT_EQ(pArm->GetMaterialIndex("Leaf"), 1);
    const FbxLayerElementMaterial* pMaterials = pArm->GetMesh()->GetElementMaterial(0);
    ASSERT_NE(pMaterials, nullptr);
    EXPECT_EQ(pMaterials->GetMappingMode(), FbxLayerElement::eByPolygon);
    // One entry per polygon, each a position in the node's material list: the first four faces use
    // slot 0, Bark, and the last two slot 1, Leaf.
    EXPECT_EQ(pMaterials->GetIndexArray().Values(), (std::vector<int>{0, 0, 0, 0, 1, 1}));

    const FbxMesh* pQuad = pPlane->GetMesh();
    ASSERT_EQ(pQuad->GetElementVertexColorCount(), 1);
    const FbxLayerElementVertexColor* pColors = pQuad->GetElementVertexColor(0);
    EXPECT_EQ(pColors->GetMappingMode(), FbxLayerElement::eByPolygonVertex);
    EXPECT_EQ(pColors->GetReferenceMode(), FbxLayerElement::eIndexToDirect);
    const FbxColor acExpected[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    const FbxVector2 avUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c)
    {
        // The element is indexed, so a corner number is no position in the value array.
        // GetCornerDirectIndex goes from polygon 0 and corner c through the index array to the
        // position of the colour.
        const FbxColor cColor = pColors->GetDirectArray().GetAt(pQuad->GetCornerDirectIndex(*pColors, 0, c));
        EXPECT_EQ(cColor, acExpected[c]) << c;
        FbxVector2 vUV;
        bool bUnmapped = true;
        // With a null set name the mesh picks a UV set itself, so a caller need not know what the
        // file calls it.
        ASSERT_TRUE(pQuad->GetPolygonVertexUV(0, c, nullptr, vUV, bUnmapped));
        EXPECT_EQ(vUV, avUV[c]) << c;
    }
}

TEST(FbxSceneReader, BlenderShapesGiveChannelsTargetsAndAnAnimatedWeight)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_shapes.fbx"), "");
    FbxMesh* pMesh = cHolder.Node("Morph")->GetMesh();
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetDeformerCount(FbxDeformer::eBlendShape), 1);
    EXPECT_EQ(pMesh->GetShapeCount(), 2);
    auto* pBlend = static_cast<FbxBlendShape*>(pMesh->GetDeformer(0, FbxDeformer::eBlendShape));
    EXPECT_EQ(pBlend->GetGeometry(), pMesh);
    ASSERT_EQ(pBlend->GetBlendShapeChannelCount(), 2);
    FbxBlendShapeChannel* pRaised = pBlend->GetBlendShapeChannel(0);
    FbxBlendShapeChannel* pWide = pBlend->GetBlendShapeChannel(1);
    EXPECT_STREQ(pRaised->GetName(), "Raised");
    EXPECT_STREQ(pWide->GetName(), "Wide");
    EXPECT_DOUBLE_EQ(pWide->DeformPercent.Get(), 25.0);
    ASSERT_EQ(pRaised->GetTargetShapeCount(), 1);
    // The file holds one full weight per moved point; one per target is kept.
    EXPECT_DOUBLE_EQ(pRaised->GetTargetShapeFullWeights()[0], 100.0);
    const FbxShape* pShape = pRaised->GetTargetShape(0);
    EXPECT_EQ(pShape->GetBaseGeometry(), pMesh);
    ASSERT_EQ(pShape->GetControlPointsCount(), pMesh->GetControlPointsCount());
    for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
    {
        const FbxVector4 vBase = pMesh->GetControlPointAt(i);
        const FbxVector4 vTarget = pShape->GetControlPointAt(i);
        EXPECT_EQ(vTarget[0], vBase[0]);
        EXPECT_EQ(vTarget[1], vBase[1]);
        // A target holds finished positions, not offsets. Points with a positive z are raised by 1
        // and the rest stay: a base z of 1 gives 2, while -1 stays -1. The equality is exact, so
        // points the shape does not move must come out as plain copies.
        EXPECT_EQ(vTarget[2], vBase[2] + (vBase[2] > 0 ? 1.0 : 0.0)) << i;
    }

    ASSERT_EQ(cHolder.Scene()->GetSrcObjectCount<FbxAnimStack>(), 1);
    FbxAnimStack* pStack = cHolder.Scene()->GetSrcObject<FbxAnimStack>();
    EXPECT_EQ(cHolder.Scene()->GetCurrentAnimationStack(), pStack);
    FbxAnimLayer* pLayer = pStack->GetMember(0);
    ASSERT_NE(pLayer, nullptr);
    FbxAnimCurve* pCurve = pMesh->GetShapeChannel(0, 0, pLayer);
    ASSERT_NE(pCurve, nullptr);
    ASSERT_EQ(pCurve->KeyGetCount(), 10);
    EXPECT_FLOAT_EQ(pCurve->KeyGetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(pCurve->KeyGetValue(9), 100.0f);
    // The scene's frames 1 to 10, at 24 frames a second.
    EXPECT_EQ(FramesOf(pCurve->KeyGetTime(0)), 1);
    EXPECT_EQ(FramesOf(pCurve->KeyGetTime(9)), 10);
    // Wide keeps a fixed weight of 25 and has no curve, so null here means not animated.
    EXPECT_EQ(pMesh->GetShapeChannel(0, 1, pLayer), nullptr);
    // A missing layer, a channel index past the end (2 of 2) and a deformer index past the end (1
    // of 1) give null too, so callers can probe without checking the counts first.
    EXPECT_EQ(pMesh->GetShapeChannel(0, 0, nullptr), nullptr);
    EXPECT_EQ(pMesh->GetShapeChannel(0, 2, pLayer), nullptr);
    EXPECT_EQ(pMesh->GetShapeChannel(1, 0, pLayer), nullptr);
}

TEST(FbxSceneReader, BlenderSkinGivesClustersLinksWeightsMatricesAndBindPose)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_skin.fbx"), "");
    FbxNode* pLower = cHolder.Node("Lower");
    FbxNode* pUpper = cHolder.Node("Upper");
    ASSERT_NE(pLower->GetSkeleton(), nullptr);
    EXPECT_EQ(pLower->GetSkeleton()->GetSkeletonType(), FbxSkeleton::eLimbNode);
    EXPECT_EQ(pUpper->GetParent(), pLower);
    FbxMesh* pMesh = cHolder.Node("Body")->GetMesh();
    ASSERT_EQ(pMesh->GetDeformerCount(FbxDeformer::eSkin), 1);
    auto* pSkin = static_cast<FbxSkin*>(pMesh->GetDeformer(0, FbxDeformer::eSkin));
    EXPECT_EQ(pSkin->GetSkinningType(), FbxSkin::eLinear);
    ASSERT_EQ(pSkin->GetClusterCount(), 2);
    const FbxCluster* pFirst = pSkin->GetCluster(0);
    const FbxCluster* pSecond = pSkin->GetCluster(1);
    EXPECT_EQ(pFirst->GetLink(), pLower);
    EXPECT_EQ(pSecond->GetLink(), pUpper);
    EXPECT_EQ(pFirst->GetLinkMode(), FbxCluster::eNormalize);
    EXPECT_EQ(pFirst->GetAssociateModel(), nullptr);
    // The arrays are raw pointers without a length, so the count is asserted before eight entries
    // are copied from them.
    ASSERT_EQ(pFirst->GetControlPointIndicesCount(), 8);
    EXPECT_EQ(std::vector<int>(pFirst->GetControlPointIndices(), pFirst->GetControlPointIndices() + 8),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(std::vector<double>(pFirst->GetControlPointWeights(), pFirst->GetControlPointWeights() + 8),
              (std::vector<double>{1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}));
    FbxAMatrix cLink;
    pSecond->GetTransformLinkMatrix(cLink);
    // The upper bone starts 1 m up: 100 cm along Y in the file's Y-up centimetres.
    EXPECT_NEAR(cLink.GetT()[1], 100.0, 1e-6);
    EXPECT_NEAR(cLink.GetS()[0], 100.0, 1e-6);
    FbxAMatrix cTransform;
    pFirst->GetTransformMatrix(cTransform);
    // The mesh's global bind matrix: the file's matrix in the bone's space (-1 here) after the link's
    // scaling of 100.
    EXPECT_NEAR(cTransform.Get(1, 2), -100.0, 1e-9);
    EXPECT_TRUE(pFirst->IsTransformAssociateModelMatrixSet());

    ASSERT_EQ(cHolder.Scene()->GetPoseCount(), 1);
    const FbxPose* pPose = cHolder.Scene()->GetPose(0);
    EXPECT_TRUE(pPose->IsBindPose());
    EXPECT_EQ(pPose->GetCount(), 4);
    const int iUpper = pPose->Find(pUpper);
    ASSERT_GE(iUpper, 0);
    EXPECT_NEAR(pPose->GetMatrix(iUpper).GetT()[1], 100.0, 1e-6);
    EXPECT_FALSE(pPose->IsLocalMatrix(iUpper));

    ASSERT_EQ(cHolder.Scene()->GetSrcObjectCount<FbxAnimStack>(), 1);
    FbxAnimStack* pStack = cHolder.Scene()->GetSrcObject<FbxAnimStack>();
    EXPECT_STREQ(pStack->GetName(), "Rig|RigAction");
    // A take is looked up by the name of its stack, so both must be read with the same text, the
    // bar included.
    const FbxTakeInfo* pTake = cHolder.Scene()->GetTakeInfo("Rig|RigAction");
    ASSERT_NE(pTake, nullptr);
    EXPECT_EQ(FramesOf(pTake->mLocalTimeSpan.GetStop()), 9);
    EXPECT_EQ(pStack->GetLocalTimeSpan().GetStop(), pTake->mLocalTimeSpan.GetStop());
    // The last argument picks one component of the three-part rotation; the null in the middle
    // leaves the curve node's name open.
    FbxAnimCurve* pRotationX = pUpper->LclRotation.GetCurve(pStack->GetMember(0), nullptr, "X");
    ASSERT_NE(pRotationX, nullptr);
    EXPECT_NEAR(pRotationX->KeyGetValue(pRotationX->KeyGetCount() - 1), 40.0, 1e-4);
    EXPECT_TRUE(pUpper->LclRotation.IsAnimated(pStack->GetMember(0)));
    // Called without a layer. The file gives visibility no curve, so the property must not appear
    // animated merely because the node has other curves.
    EXPECT_FALSE(pUpper->Visibility.IsAnimated());
}

TEST(FbxSceneReader, BlenderCamerasGiveTheirPropertiesAndFocalLengthCurves)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_cameras.fbx"), "");
    FbxCamera* pShot = cHolder.Node("Shot")->GetCamera();
    FbxCamera* pTop = cHolder.Node("Top")->GetCamera();
    ASSERT_TRUE(pShot && pTop);
    EXPECT_EQ(pShot->GetAttributeType(), FbxNodeAttribute::eCamera);
    EXPECT_EQ(pShot->GetNode(), cHolder.Node("Shot"));
    EXPECT_EQ(pShot->ProjectionType.Get(), FbxCamera::ePerspective);
    EXPECT_EQ(pTop->ProjectionType.Get(), FbxCamera::eOrthogonal);
    EXPECT_DOUBLE_EQ(pTop->OrthoZoom.Get(), 12.0);
    EXPECT_EQ(pShot->GetApertureMode(), FbxCamera::eFocalLength);
    EXPECT_DOUBLE_EQ(pShot->FocalLength.Get(), 35.0);
    // The aperture is in inches while the film back is 36 mm wide: 36 / 25.4 is about 1.41732.
    EXPECT_NEAR(pShot->GetApertureWidth(), 36.0 / 25.4, 1e-5);
    // The angle follows from the width and the focal length: twice the arc tangent of 36 / 70 is
    // about 54.43 degrees. The computed value must agree with the one stored in the file, and the
    // next check goes back from the angle to 35 mm.
    EXPECT_NEAR(pShot->ComputeFieldOfView(35.0), pShot->FieldOfViewX.Get(), 1e-3);
    EXPECT_NEAR(pShot->ComputeFocalLength(pShot->FieldOfViewX.Get()), 35.0, 1e-3);
    EXPECT_EQ(pShot->GetAspectRatioMode(), FbxCamera::eFixedResolution);
    EXPECT_DOUBLE_EQ(pShot->GetAspectWidth(), 1920.0);

    FbxAnimStack* pStack = cHolder.Scene()->GetSrcObject<FbxAnimStack>();
    ASSERT_NE(pStack, nullptr);
    FbxAnimLayer* pLayer = pStack->GetMember(0);
    // The final false asks for an existing curve without creating one, so a non-null result shows
    // that the file supplied it.
    FbxAnimCurve* pFocal = pShot->FocalLength.GetCurve(pLayer, pShot->FocalLength.GetName(), nullptr, false);
    ASSERT_NE(pFocal, nullptr);
    ASSERT_EQ(pFocal->KeyGetCount(), 10);
    EXPECT_FLOAT_EQ(pFocal->KeyGetValue(0), 35.0f);
    EXPECT_FLOAT_EQ(pFocal->KeyGetValue(9), 70.0f);
    EXPECT_EQ(pFocal->KeyGetInterpolation(0), FbxAnimCurveDef::eInterpolationLinear);
    FbxAnimCurveNode* pNode = pShot->FocalLength.GetCurveNode(pLayer);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetChannelsCount(), 1);
    EXPECT_EQ(pNode->GetChannelName(0), "FocalLength");
    EXPECT_EQ(pNode->GetAnimatedProperty(), pShot->FocalLength);
    // A name that is not this property's finds nothing, nor does a component that a translation
    // lacks, such as W below.
    EXPECT_EQ(pShot->FocalLength.GetCurve(pLayer, "FieldOfView"), nullptr);
    EXPECT_NE(cHolder.Node("Shot")->LclTranslation.GetCurve(pLayer, nullptr, "Z"), nullptr);
    EXPECT_EQ(cHolder.Node("Shot")->LclTranslation.GetCurve(pLayer, nullptr, "W"), nullptr);
}

TEST(FbxSceneReader, AssimpTextFileGivesItsMeshesAndMaterials)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("assimp_pair.fbx"), "");
    FbxNode* pQuad = cHolder.Node("Quad");
    FbxNode* pTri = cHolder.Node("Tri");
    ASSERT_TRUE(pQuad && pTri);
    EXPECT_EQ(pQuad->GetMesh()->GetControlPointsCount(), 4);
    EXPECT_EQ(pQuad->GetMesh()->GetPolygonSize(0), 4);
    EXPECT_EQ(pTri->GetMesh()->GetPolygonSize(0), 3);
    FbxVector4 vPoint = pTri->GetMesh()->GetControlPointAt(2);
    EXPECT_EQ(vPoint[0], 2.5);
    EXPECT_EQ(vPoint[2], 0.5);
    ASSERT_EQ(pQuad->GetMaterialCount(), 1);
    EXPECT_STREQ(pQuad->GetMaterial(0)->GetName(), "Red");
    // Phong derives from Lambert, so the cast accepts either class; what counts here is that a
    // diffuse colour is present.
    auto* pRed = dynamic_cast<FbxSurfaceLambert*>(pQuad->GetMaterial(0));
    ASSERT_NE(pRed, nullptr);
    ExpectNear3(pRed->Diffuse.Get(), 0.8, 0.1, 0.1);
    EXPECT_STREQ(pTri->GetMaterial(0)->GetName(), "Blue");
    // The file lists a colour element it does not have: the layer simply lacks one.
    EXPECT_EQ(pQuad->GetMesh()->GetElementVertexColorCount(), 0);
    EXPECT_EQ(pQuad->GetMesh()->GetElementNormalCount(), 1);
}

TEST(FbxSceneReader, ImportingAgainReplacesTheScene)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportFixture("blender_skin.fbx"), "");
    ASSERT_EQ(cHolder.ImportFixture("blender_cube.fbx"), "");
    // The skin file has more nodes, a bind pose, an animation stack and a take, and the cube file
    // has none of these beyond its one node. Anything left from the first import would raise one
    // of the four counts.
    EXPECT_EQ(cHolder.Scene()->GetRootNode()->GetChildCount(true), 1);
    EXPECT_EQ(cHolder.Scene()->GetPoseCount(), 0);
    EXPECT_EQ(cHolder.Scene()->GetSrcObjectCount<FbxAnimStack>(), 0);
    EXPECT_EQ(cHolder.Scene()->GetTakeCount(), 0);
}

TEST(FbxSceneReader, MissingAndForeignFilesFailAtInitialize)
{
    FbxManager* pManager = FbxManager::Create();
    FbxImporter* pImporter = FbxImporter::Create(pManager, "");
    // Two different failures: here the file cannot be opened, while the shell script below opens
    // but its content is not recognised.
    EXPECT_FALSE(pImporter->Initialize("/nonexistent/scene.fbx"));
    EXPECT_NE(
        std::string(pImporter->GetStatus().GetErrorString()).find("cannot open \"/nonexistent/scene.fbx\""),
        std::string::npos);
    EXPECT_FALSE(pImporter->Initialize(fbxtest::FixturePath("make_fixtures.sh").c_str()));
    EXPECT_NE(std::string(pImporter->GetStatus().GetErrorString()).find("is not an FBX file"),
              std::string::npos);
    // After a failed Initialize the importer has no file, so Import must refuse instead of filling
    // the scene.
    EXPECT_FALSE(pImporter->Import(FbxScene::Create(pManager, "")));
    int iFormat = -1;
    EXPECT_TRUE(pManager->GetIOPluginRegistry()->DetectReaderFileFormat(
        fbxtest::FixturePath("assimp_pair.fbx").c_str(), iFormat));
    EXPECT_EQ(iFormat, pManager->GetIOPluginRegistry()->FindReaderIDByDescription("FBX ascii (*.fbx)"));
    ASSERT_TRUE(pImporter->Initialize(fbxtest::FixturePath("blender_cube.fbx").c_str()));
    int iMajor = 0, iMinor = 0, iRevision = 0;
    pImporter->GetFileVersion(iMajor, iMinor, iRevision);
    EXPECT_EQ(iMajor * 100 + iMinor * 10 + iRevision, 740);
    pManager->Destroy();
}

TEST(FbxSceneReader, PipesDevicesFoldersAndOversizedFilesAreRefusedBeforeAnyByteIsRead)
{
    dvtest::TempDir cDir;
    // Opening a pipe for reading normally blocks until a writer appears, so the importer has to
    // look at the kind of file first or this test would hang. The .fbx name shows that the
    // extension earns no exception.
    const dvtest::ScopedPipe cPipe(cDir.Path(), "scene.fbx");
    // Sparse: one byte past the limit costs no disk space.
    const std::string strHuge = cDir.File("huge.fbx");
    // The limit is 1073741824 bytes, 1 << 30, so the file is extended to 1073741825, the smallest
    // size that must be refused.
    std::filesystem::resize_file(cDir.WriteFile("huge.fbx", ""), FbxImporter::c_nMaxFileBytes + 1);
    // Each case pairs a path with the part of the message that names its reason. /dev/zero would
    // deliver zeros without end, so it too must be turned away before a read.
    const struct
    {
        std::string m_strPath;
        const char* m_pszReason;
    } aCases[] = {
        {cPipe.Path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {cDir.Path(), "directory"},
        {strHuge, "more than the 1073741824 bytes"},
    };
    FbxManager* pManager = FbxManager::Create();
    FbxImporter* pImporter = FbxImporter::Create(pManager, "");
    for (const auto& sCase : aCases)
    {
        EXPECT_FALSE(pImporter->Initialize(sCase.m_strPath.c_str())) << sCase.m_strPath;
        const std::string strError = pImporter->GetStatus().GetErrorString();
        EXPECT_NE(strError.find("cannot open \"" + sCase.m_strPath + "\""), std::string::npos) << strError;
        EXPECT_NE(strError.find(sCase.m_pszReason), std::string::npos) << strError;
        int iFormat = -1;
        // Format detection opens files as well and has to apply the same refusals.
        EXPECT_FALSE(
            pManager->GetIOPluginRegistry()->DetectReaderFileFormat(sCase.m_strPath.c_str(), iFormat))
            << sCase.m_strPath;
    }
    EXPECT_FALSE(cPipe.ReaderWaited());
    pManager->Destroy();
}

namespace
{
// A small text file: node A with a triangle mesh, then whatever a case adds.
std::string TextFile(const std::string& strObjects, const std::string& strConnections,
                     const std::string& strMesh = "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\n"
                                                  "PolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n")
{
    return "; FBX 7.5.0 project file\n"
           "FBXHeaderExtension: {\n FBXVersion: 7500\n}\n"
           "Objects: {\n"
           "Model: 10, \"Model::A\", \"Mesh\" {\n}\n"
           "Geometry: 20, \"Geometry::A\", \"Mesh\" {\n" +
           strMesh + "}\n" + strObjects +
           "}\n"
           "Connections: {\n"
           "C: \"OO\",10,0\n"
           "C: \"OO\",20,10\n" +
           strConnections + "}\n";
}

// One broken scene: a complete file text and the complaint its import must cause.
struct SBadScene
{
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* m_pName;
    std::string m_strText;
    // A part of the expected error, searched for anywhere in it, so it can stop before details
    // such as a line number.
    const char* m_pMessage;
};

class FbxSceneReaderBad : public testing::TestWithParam<SBadScene>
{
};
} // namespace

// The unmodified text must import. Without this check a fault in TextFile itself could make the
// broken cases fail for the wrong reason.
TEST(FbxSceneReader, TheSmallTextFileReads)
{
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportBytes(TextFile("", "")), "");
    EXPECT_EQ(cHolder.Node("A")->GetMesh()->GetPolygonVertexCount(), 3);
}

// A mesh of more corners than the memory left holds fails the import with its message and an empty scene,
// and the next import of the same importer's kind reads; without the handler the allocation's exception
// ended the program ("terminate called").
TEST(FbxSceneReaderDeathTest, RunningOutOfMemoryFailsTheImportWithAMessage)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    // The threadsafe style runs the test binary again for the child instead of just forking, so
    // the code up to EXPECT_EXIT also runs in the child, the building of the text included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string strCorners;
    // 1 << 20 is 1048576 triangles, so 3145728 corners. At 4 bytes each they need 12 MiB, well
    // above the 4 MiB passed to the limit below.
    const int nTriangles = 1 << 20;
    // Each triangle after the first adds the 7 characters of ",0,1,-3" and the first adds 6, so
    // this reserve is enough without growing again.
    strCorners.reserve(static_cast<std::size_t>(nTriangles) * 7);
    for (int i = 0; i < nTriangles; ++i)
    {
        strCorners += i == 0 ? "0,1,-3" : ",0,1,-3";
    }
    // Built before the limit is set, so the shortage strikes the import and not the preparation.
    // The count after the star has to match the 3 numbers per triangle.
    const std::string strBig =
        TextFile("", "",
                 "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *" +
                     std::to_string(3 * nTriangles) + " {\n a: " + strCorners + "\n}\n");
    // Runs in a child process. The inner braces end the limit before the message is printed and
    // the second import starts, so both have normal memory again. The message goes to stderr
    // because that is where EXPECT_EXIT searches for the pattern. Exit code 0 requires that node A
    // is gone and that the small scene then reads; otherwise the code is 2.
    EXPECT_EXIT(
        {
            fbxtest::CSceneHolder cHolder;
            std::string strError;
            {
                const dvtest::ScopedAddressSpaceLimit cLimit(4u << 20);
                strError = cHolder.ImportBytes(strBig);
            }
            std::fprintf(stderr, "import: %s\n", strError.c_str());
            const bool bEmptied = cHolder.Scene()->FindNodeByName("A") == nullptr;
            const bool bNextReads = cHolder.ImportBytes(TextFile("", "")).empty();
            std::exit(bEmptied && bNextReads ? 0 : 2);
        },
        testing::ExitedWithCode(0), "import: not enough memory to read the scene");
}

// An import that wrongly succeeds returns an empty string, in which the message is not found, so
// that fails the test as well.
TEST_P(FbxSceneReaderBad, FailsNamingTheRecordAndLine)
{
    fbxtest::CSceneHolder cHolder;
    const std::string strError = cHolder.ImportBytes(GetParam().m_strText);
    EXPECT_NE(strError.find(GetParam().m_pMessage), std::string::npos) << strError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FbxSceneReaderBad,
    testing::Values(
        SBadScene{"OldVersion", "; FBX 6.1.0 project file\nObjects: {\n}\n", "version 6100 cannot be read"},
        SBadScene{"PointOutsideMesh",
                  TextFile("", "", "Vertices: *3 {\n a: 0,0,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"),
                  "polygon corner 1 names control point 1 of 1 (record \"PolygonVertexIndex\" at line 12)"},
        SBadScene{
            "OpenPolygon",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,2\n}\n"),
            "the last polygon has no end mark"},
        SBadScene{"VerticesNotTriples", TextFile("", "", "Vertices: *4 {\n a: 0,0,0,1\n}\n"),
                  "is not x, y, z triples"},
        SBadScene{"NotAnArray", TextFile("", "", "Vertices: \"none\"\n"),
                  "\"Vertices\" is not an array of numbers"},
        SBadScene{
            "IndexTooLarge",
            TextFile("", "", "Vertices: *3 {\n a: 0,0,0\n}\nPolygonVertexIndex: *1 {\n a: -4000000000\n}\n"),
            "holds a value outside the range of its kind"},
        SBadScene{
            "UVIndexOutside",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "LayerElementUV: 0 {\n MappingInformationType: \"ByPolygonVertex\"\n"
                     " ReferenceInformationType: \"IndexToDirect\"\n UV: *2 {\n a: 0,0\n}\n"
                     " UVIndex: *3 {\n a: 0,1,0\n}\n}\n"),
            "LayerElementUV index 1 is outside its 1 values (record \"UVIndex\" at line 21)"},
        SBadScene{
            "NormalsTooFew",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "LayerElementNormal: 0 {\n MappingInformationType: \"ByPolygonVertex\"\n"
                     " ReferenceInformationType: \"Direct\"\n Normals: *6 {\n a: 0,0,1,0,0,1\n}\n}\n"),
            "LayerElementNormal \"\" has 2 values for 3 polygon corners"},
        SBadScene{
            "ColoursNotQuads",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "LayerElementColor: 0 {\n MappingInformationType: \"AllSame\"\n Colors: *3 {\n a: "
                     "1,1,1\n}\n}\n"),
            "LayerElementColor holds 3 numbers, not groups of 4"},
        SBadScene{
            "ColoursMissing",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "LayerElementColor: 0 {\n MappingInformationType: \"AllSame\"\n}\n"),
            "\"Colors\" is missing"},
        SBadScene{
            "UnknownMapping",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "LayerElementNormal: 0 {\n MappingInformationType: \"ByMoon\"\n Normals: *0 {\n}\n}\n"),
            "unknown mapping \"ByMoon\""},
        SBadScene{
            "EdgeOutside",
            TextFile("", "",
                     "Vertices: *9 {\n a: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\n a: 0,1,-3\n}\n"
                     "Edges: *1 {\n a: 3\n}\n"),
            "edge starts at corner 3 of 3"},
        SBadScene{"UnknownConnection", TextFile("", "C: \"OO\",99,10\n"),
                  "connection names object 99, which the file does not have (record \"C\" at line"},
        SBadScene{"ConnectionWithoutIds", TextFile("", "C: \"OO\",\"x\",10\n"),
                  "connection without two object ids"},
        SBadScene{"RootAsSource", TextFile("", "C: \"OO\",0,10\n"), "the root node connected as a source"},
        SBadScene{"PropertyConnectionWithoutName", TextFile("", "C: \"OP\",20,10\n"),
                  "object-to-property connection without a property name"},
        SBadScene{"DuplicateId", TextFile("Model: 10, \"Model::B\", \"Null\" {\n}\n", ""),
                  "a second object with the id 10"},
        SBadScene{"RootId", TextFile("Model: 0, \"Model::B\", \"Null\" {\n}\n", ""),
                  "object with the root node's id 0"},
        SBadScene{"NoId", TextFile("Model: \"Model::B\", \"Null\" {\n}\n", ""),
                  "object record without an id"},
        SBadScene{"SecondParent",
                  TextFile("Model: 11, \"Model::B\", \"Null\" {\n}\n", "C: \"OO\",11,0\nC: \"OO\",11,10\n"),
                  "node \"B\" has a second parent"},
        SBadScene{"NodeLoop",
                  TextFile("Model: 11, \"Model::B\", \"Null\" {\n}\nModel: 12, \"Model::C\", \"Null\" {\n}\n",
                           "C: \"OO\",12,11\nC: \"OO\",11,12\n"),
                  "node \"B\" would be its own ancestor"},
        SBadScene{"ShapeMovesMissingPoint",
                  TextFile("Deformer: 30, \"Deformer::B\", \"BlendShape\" {\n}\n"
                           "Deformer: 31, \"SubDeformer::C\", \"BlendShapeChannel\" {\n}\n"
                           "Geometry: 32, \"Geometry::S\", \"Shape\" {\n Indexes: *1 {\n a: 3\n}\n Vertices: "
                           "*3 {\n a: 0,0,1\n}\n}\n",
                           "C: \"OO\",30,20\nC: \"OO\",31,30\nC: \"OO\",32,31\n"),
                  "shape moves control point 3 of 3 (record \"Geometry\" at line"},
        SBadScene{"ShapeOffsetsMismatch",
                  TextFile("Geometry: 32, \"Geometry::S\", \"Shape\" {\n Indexes: *1 {\n a: 0\n}\n Vertices: "
                           "*2 {\n a: 0,0\n}\n}\n",
                           ""),
                  "shape has 1 indexes but 2 offset numbers"},
        SBadScene{"ClusterWeightsMismatch",
                  TextFile("Deformer: 30, \"SubDeformer::K\", \"Cluster\" {\n Indexes: *2 {\n a: 0,1\n}\n "
                           "Weights: *1 {\n a: 1\n}\n}\n",
                           ""),
                  "2 indexes but 1 Weights"},
        SBadScene{
            "ClusterMatrixSize",
            TextFile("Deformer: 30, \"SubDeformer::K\", \"Cluster\" {\n Transform: *3 {\n a: 1,0,0\n}\n}\n",
                     ""),
            "Transform holds 3 numbers, not 16"},
        SBadScene{"UnknownSkinning",
                  TextFile("Deformer: 30, \"Deformer::K\", \"Skin\" {\n SkinningType: \"Wobbly\"\n}\n", ""),
                  "unknown skinning type \"Wobbly\""},
        SBadScene{"CurveTimesAndValues",
                  TextFile("AnimationCurve: 40, \"AnimCurve::\", \"\" {\n KeyTime: *2 {\n a: 0,10\n}\n "
                           "KeyValueFloat: *1 {\n a: 1\n}\n}\n",
                           ""),
                  "curve has 2 key times but 1 values"},
        SBadScene{"CurveAttributesCount",
                  TextFile("AnimationCurve: 40, \"AnimCurve::\", \"\" {\n KeyTime: *2 {\n a: 0,10\n}\n"
                           " KeyValueFloat: *2 {\n a: 1,2\n}\n KeyAttrFlags: *1 {\n a: 8\n}\n"
                           " KeyAttrDataFloat: *4 {\n a: 0,0,0,0\n}\n KeyAttrRefCount: *1 {\n a: 5\n}\n}\n",
                           ""),
                  "curve key attributes cover 5 keys of 2"},
        SBadScene{"CurveAttributesShape",
                  TextFile("AnimationCurve: 40, \"AnimCurve::\", \"\" {\n KeyAttrFlags: *1 {\n a: 8\n}\n"
                           " KeyAttrDataFloat: *3 {\n a: 0,0,0\n}\n KeyAttrRefCount: *1 {\n a: 0\n}\n}\n",
                           ""),
                  "curve has 1 key attributes with 3 data numbers"},
        SBadScene{"PoseOfUnknownNode",
                  TextFile("Pose: 50, \"Pose::P\", \"BindPose\" {\n PoseNode: {\n Node: 77\n"
                           " Matrix: *16 {\n a: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n}\n}\n}\n",
                           ""),
                  "pose names node 77, which is not a node of the file"},
        SBadScene{"BadProperty",
                  TextFile("Model: 11, \"Model::B\", \"Null\" {\n Properties70: {\n P: \"Lcl Translation\", "
                           "1, 2\n}\n}\n",
                           ""),
                  "property without its name, type words and flags (record \"P\" at line"},
        SBadScene{"BadAxes",
                  "; FBX 7.5.0 project file\nFBXHeaderExtension: {\n FBXVersion: 7500\n}\nGlobalSettings: {\n"
                  " Properties70: {\n  P: \"UpAxis\", \"int\", \"Integer\", \"\", 1\n"
                  "  P: \"FrontAxis\", \"int\", \"Integer\", \"\", 1\n }\n}\n",
                  "the axes 1, 1, 0 with signs 1, 1, 1 are not an axis system"},
        SBadScene{"BadUnit",
                  "; FBX 7.5.0 project file\nFBXHeaderExtension: {\n FBXVersion: 7500\n}\nGlobalSettings: {\n"
                  " Properties70: {\n  P: \"UnitScaleFactor\", \"double\", \"Number\", \"\", 0\n }\n}\n",
                  "unit scale factor 0.000000 is not positive"}),
    [](const testing::TestParamInfo<SBadScene>& info) { return info.param.m_pName; });

TEST(FbxSceneReader, RefusesNodeTreesDeeperThanItsLimit)
{
    std::string strObjects;
    std::string strConnections;
    // The loop makes one chain of 1001 nodes below A, a little over the limit of 1000 levels.
    for (int i = 0; i < 1001; ++i)
    {
        strObjects += "Model: " + std::to_string(100 + i) + ", \"Model::N\", \"Null\" {\n}\n";
        // Node 100 hangs under A, id 10, and each later node under the one before: for i = 1, node
        // 101 goes under node 100.
        strConnections +=
            "C: \"OO\"," + std::to_string(100 + i) + "," + std::to_string(i == 0 ? 10 : 99 + i) + "\n";
    }
    fbxtest::CSceneHolder cHolder;
    const std::string strError = cHolder.ImportBytes(TextFile(strObjects, strConnections));
    EXPECT_NE(strError.find("node tree deeper than 1000 levels"), std::string::npos) << strError;
}

TEST(FbxSceneReader, TemplatesGiveDefaultsOfTheClassesOwnPropertiesOnly)
{
    // The template speaks for the class: it gives Lcl Scaling a default of 2 and adds a property
    // that the node class does not have.
    const std::string strDefinitions = "Definitions: {\n"
                                       " ObjectType: \"Model\" {\n"
                                       "  PropertyTemplate: \"FbxNode\" {\n"
                                       "   Properties70: {\n"
                                       "    P: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\", 2, 2, 2\n"
                                       "    P: \"Unmodelled\", \"bool\", \"\", \"\", 1\n"
                                       "   }\n"
                                       "  }\n"
                                       " }\n"
                                       "}\n";
    // B overrides the template's scaling with its own 3 and brings a property of its own, while A,
    // from TextFile, states no properties at all.
    std::string strText = TextFile("Model: 11, \"Model::B\", \"Null\" {\n Properties70: {\n"
                                   "  P: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\", 3, 3, 3\n"
                                   "  P: \"Own\", \"double\", \"Number\", \"AU\", 0.5\n }\n}\n",
                                   "C: \"OO\",11,0\n");
    // The header before it does not contain the word, so find stops at the Objects section and the
    // definitions land in front of it, outside any braces.
    strText.insert(strText.find("Objects:"), strDefinitions);
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportBytes(strText), "");
    FbxNode* pA = cHolder.Node("A");
    FbxNode* pB = cHolder.Node("B");
    EXPECT_EQ(pA->LclScaling.Get(), FbxDouble3(2, 2, 2));
    EXPECT_EQ(pB->LclScaling.Get(), FbxDouble3(3, 3, 3));
    // An unknown property in a template is dropped, but one written on the object itself, such as
    // Own on B, is kept and marked as user-defined.
    EXPECT_FALSE(pA->FindProperty("Unmodelled").IsValid());
    EXPECT_TRUE(pB->FindProperty("Own").IsUserDefined());
    EXPECT_EQ(pB->FindProperty("Own").Get<double>(), 0.5);
}

TEST(FbxSceneReader, RefusesBlendShapeTargetsThatWouldOutgrowTheFile)
{
    // A mesh of 300000 points (zeros, compressed to little) and twenty targets of one point each:
    // expanded, the targets would hold six million points.
    CFbxRecordTree cTree;
    cTree.SetVersion(7500);
    CFbxRecord& rObjects = cTree.GetRoot().AddChild("Objects");
    CFbxRecord& rMesh = rObjects.AddChild("Geometry");
    rMesh.AddValue(CFbxValue::Int64(20)).AddValue(CFbxValue::String("M")).AddValue(CFbxValue::String("Mesh"));
    rMesh.AddChild("Vertices").AddValue(CFbxValue::DoubleArray(std::vector<double>(900000, 0.0)));
    CFbxRecord& rBlend = rObjects.AddChild("Deformer");
    rBlend.AddValue(CFbxValue::Int64(30))
        .AddValue(CFbxValue::String("B"))
        .AddValue(CFbxValue::String("BlendShape"));
    CFbxRecord& rConnections = cTree.GetRoot().AddChild("Connections");
    rConnections.AddChild("C")
        .AddValue(CFbxValue::String("OO"))
        .AddValue(CFbxValue::Int64(30))
        .AddValue(CFbxValue::Int64(20));
    for (int i = 0; i < 20; ++i)
    {
        // Objects is looked up from the root again in each round, so the loop does not depend on a
        // reference taken before other records were added. Channels get the ids 100 to 119 and
        // shapes 200 to 219.
        CFbxRecord& rChannel = cTree.GetRoot().FindChild("Objects")->AddChild("Deformer");
        rChannel.AddValue(CFbxValue::Int64(100 + i))
            .AddValue(CFbxValue::String("C"))
            .AddValue(CFbxValue::String("BlendShapeChannel"));
        CFbxRecord& rShape = cTree.GetRoot().FindChild("Objects")->AddChild("Geometry");
        rShape.AddValue(CFbxValue::Int64(200 + i))
            .AddValue(CFbxValue::String("S"))
            .AddValue(CFbxValue::String("Shape"));
        // A shape stores just the points it moves, here point 0 by 1 along z, yet once read it
        // holds a position for every point of the base mesh. That is what makes 20 small records
        // grow to 20 times 300000 = 6000000 points, some 192 MB at four doubles each.
        rShape.AddChild("Indexes").AddValue(CFbxValue::Int32Array({0}));
        rShape.AddChild("Vertices").AddValue(CFbxValue::DoubleArray({0, 0, 1}));
        CFbxRecord& rC = *cTree.GetRoot().FindChild("Connections");
        rC.AddChild("C")
            .AddValue(CFbxValue::String("OO"))
            .AddValue(CFbxValue::Int64(100 + i))
            .AddValue(CFbxValue::Int64(30));
        rC.AddChild("C")
            .AddValue(CFbxValue::String("OO"))
            .AddValue(CFbxValue::Int64(200 + i))
            .AddValue(CFbxValue::Int64(100 + i));
    }
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7500, strBytes, strError)) << strError;
    // Proves the premise: less than 20 kB of file asks for millions of points. The reader must
    // therefore judge the expanded size and not the size on disk.
    ASSERT_LT(strBytes.size(), 20000u);
    fbxtest::CSceneHolder cHolder;
    strError = cHolder.ImportBytes(strBytes);
    EXPECT_NE(strError.find("blend-shape targets would hold"), std::string::npos) << strError;
}

// Each object record is made of the class its kind and type name, found in the scene under its name.
TEST(FbxSceneReader, EachObjectKindAndTypeMakesItsOwnClass)
{
    struct SKindCase
    {
        const char* m_szKind;
        const char* m_szType;
        // A reference, since std::type_info cannot be copied; the objects behind typeid live until
        // the program ends.
        const std::type_info& m_rClass;
    };
    // Some records give a base class: Light becomes a plain FbxNodeAttribute, and a Material with
    // an empty type and body a plain FbxSurfaceMaterial.
    const SKindCase c_aCases[] = {
        {"Model", "Null", typeid(FbxNode)},
        {"NodeAttribute", "Null", typeid(FbxNull)},
        {"NodeAttribute", "Camera", typeid(FbxCamera)},
        {"NodeAttribute", "CameraSwitcher", typeid(FbxCameraSwitcher)},
        {"NodeAttribute", "LodGroup", typeid(FbxLODGroup)},
        {"NodeAttribute", "LimbNode", typeid(FbxSkeleton)},
        {"NodeAttribute", "Light", typeid(FbxNodeAttribute)},
        {"Deformer", "Skin", typeid(FbxSkin)},
        {"Deformer", "Cluster", typeid(FbxCluster)},
        {"Deformer", "BlendShape", typeid(FbxBlendShape)},
        {"Deformer", "BlendShapeChannel", typeid(FbxBlendShapeChannel)},
        {"Deformer", "VertexCacheDeformer", typeid(FbxVertexCacheDeformer)},
        {"Texture", "", typeid(FbxFileTexture)},
        {"Material", "", typeid(FbxSurfaceMaterial)},
        {"AnimationStack", "", typeid(FbxAnimStack)},
        {"AnimationLayer", "", typeid(FbxAnimLayer)},
        {"AnimationCurveNode", "", typeid(FbxAnimCurveNode)},
        {"AnimationCurve", "", typeid(FbxAnimCurve)},
        {"Cache", "", typeid(FbxCache)},
    };
    std::string strObjects;
    for (std::size_t i = 0; i < std::size(c_aCases); ++i)
    {
        // Writes records such as: Model: 100, "Model::O0", "Null". The part before the two colons
        // repeats the kind and is not part of the name, so the lookup below uses O0. The ids run
        // from 100 to 118, clear of 10 and 20 in TextFile and of 200 to 202 below.
        strObjects += std::string(c_aCases[i].m_szKind) + ": " + std::to_string(100 + i) + ", \"" +
                      c_aCases[i].m_szKind + "::O" + std::to_string(i) + "\", \"" + c_aCases[i].m_szType +
                      "\" {\n}\n";
    }
    // Kinds and types the layer does not model make no object.
    strObjects += "Geometry: 200, \"Geometry::Unknown\", \"Patch\" {\n}\n"
                  "Deformer: 201, \"Deformer::Unknown\", \"Warp\" {\n}\n"
                  "Implementation: 202, \"Implementation::Unknown\", \"\" {\n}\n";
    fbxtest::CSceneHolder cHolder;
    ASSERT_EQ(cHolder.ImportBytes(TextFile(strObjects, "")), "");
    FbxScene* pScene = cHolder.Scene();
    for (std::size_t i = 0; i < std::size(c_aCases); ++i)
    {
        const std::string strName = "O" + std::to_string(i);
        SCOPED_TRACE(strName + " " + c_aCases[i].m_szKind + " " + c_aCases[i].m_szType);
        const FbxObject* pObject = pScene->FindSrcObject<FbxObject>(strName.c_str());
        ASSERT_NE(pObject, nullptr);
        // typeid of the object gives its exact class, so a derived class fails here although a
        // dynamic_cast would accept it. The null check comes first because typeid throws on a
        // dereferenced null pointer.
        EXPECT_EQ(typeid(*pObject), c_aCases[i].m_rClass);
    }
    // The three unmodelled records share this name, so one lookup covers them all.
    EXPECT_EQ(pScene->FindSrcObject<FbxObject>("Unknown"), nullptr);
}
