#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace fbxsdk;

TEST(FbxObject, ConnectionsKeepTheirOrderBothWaysAndGoWithTheObject)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pParent = FbxNode::Create(cHolder.Scene(), "Parent");
    FbxNode* pA = FbxNode::Create(cHolder.Scene(), "A");
    FbxNode* pB = FbxNode::Create(cHolder.Scene(), "B");
    FbxSurfaceLambert* pMaterial = FbxSurfaceLambert::Create(cHolder.Scene(), "M");
    EXPECT_TRUE(pParent->AddChild(pB));
    EXPECT_TRUE(pParent->AddChild(pA));
    EXPECT_EQ(pParent->AddMaterial(pMaterial), 0);
    EXPECT_FALSE(pParent->ConnectSrcObject(pA));
    EXPECT_FALSE(pParent->ConnectSrcObject(pParent));
    EXPECT_FALSE(pParent->ConnectSrcObject(nullptr));
    EXPECT_EQ(pParent->GetChildCount(), 2);
    EXPECT_EQ(pParent->GetChild(0), pB);
    EXPECT_EQ(pParent->GetChild(1), pA);
    EXPECT_EQ(pParent->GetChild(2), nullptr);
    EXPECT_EQ(pParent->GetSrcObjectCount<FbxSurfaceMaterial>(), 1);
    EXPECT_EQ(pA->GetParent(), pParent);
    EXPECT_EQ(pA->GetDstObject<FbxNode>(), pParent);

    // A child moves to its new parent; a node cannot go below itself.
    EXPECT_TRUE(pA->AddChild(pB));
    EXPECT_EQ(pParent->GetChildCount(), 1);
    EXPECT_EQ(pB->GetParent(), pA);
    EXPECT_FALSE(pB->AddChild(pParent));
    EXPECT_FALSE(pA->AddChild(pA));
    EXPECT_EQ(pParent->GetChildCount(true), 2);
    EXPECT_EQ(pParent->FindChild("B"), pB);
    EXPECT_EQ(pParent->FindChild("B", false), nullptr);

    const int nMembers = cHolder.Scene()->GetSrcObjectCount();
    pA->Destroy();
    EXPECT_EQ(pParent->GetChildCount(), 0);
    EXPECT_EQ(pB->GetParent(), nullptr);
    EXPECT_EQ(cHolder.Scene()->GetSrcObjectCount(), nMembers - 1);
    pMaterial->Destroy();
    EXPECT_EQ(pParent->GetMaterialCount(), 0);
}

TEST(FbxObject, ObjectsJoinTheSceneWithWhatTheyHold)
{
    fbxtest::CSceneHolder cHolder;
    FbxManager* pManager = cHolder.Manager();
    FbxNode* pNode = FbxNode::Create(pManager, "Node");
    FbxMesh* pMesh = FbxMesh::Create(pManager, "Mesh");
    FbxSkin* pSkin = FbxSkin::Create(pManager, "Skin");
    FbxCluster* pCluster = FbxCluster::Create(pManager, "Cluster");
    FbxSurfacePhong* pMaterial = FbxSurfacePhong::Create(pManager, "Material");
    FbxFileTexture* pTexture = FbxFileTexture::Create(pManager, "Texture");
    pNode->SetNodeAttribute(pMesh);
    pMesh->AddDeformer(pSkin);
    pSkin->AddCluster(pCluster);
    pNode->AddMaterial(pMaterial);
    pMaterial->Diffuse.ConnectSrcObject(pTexture);
    for (FbxObject* p : std::initializer_list<FbxObject*>{pNode, pMesh, pSkin, pCluster, pMaterial, pTexture})
        EXPECT_EQ(p->GetScene(), nullptr) << p->GetName();
    cHolder.Scene()->GetRootNode()->AddChild(pNode);
    for (FbxObject* p : std::initializer_list<FbxObject*>{pNode, pMesh, pSkin, pCluster, pMaterial, pTexture})
        EXPECT_EQ(p->GetScene(), cHolder.Scene()) << p->GetName();
    EXPECT_EQ(cHolder.Scene()->GetNodeCount(), 2);
    EXPECT_EQ(cHolder.Scene()->GetMaterialCount(), 1);
    EXPECT_EQ(cHolder.Scene()->FindNodeByName("Node"), pNode);
    // Objects made in a scene's object belong to that scene.
    FbxNode* pMade = FbxNode::Create(pMesh, "Made");
    EXPECT_EQ(pMade->GetScene(), cHolder.Scene());
    EXPECT_EQ(pMade->GetParent(), nullptr);
}

TEST(FbxObject, AttributesAreSharedAndReplaced)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pMesh = FbxMesh::Create(cHolder.Scene(), "Mesh");
    FbxNode* pFirst = FbxNode::Create(cHolder.Scene(), "First");
    FbxNode* pSecond = FbxNode::Create(cHolder.Scene(), "Second");
    EXPECT_EQ(pFirst->GetNodeAttribute(), nullptr);
    EXPECT_EQ(pFirst->SetNodeAttribute(pMesh), nullptr);
    pSecond->SetNodeAttribute(pMesh);
    EXPECT_EQ(pMesh->GetNodeCount(), 2);
    EXPECT_EQ(pMesh->GetNode(1), pSecond);
    EXPECT_EQ(pFirst->GetMesh(), pMesh);
    EXPECT_EQ(pFirst->GetCamera(), nullptr);
    FbxCamera* pCamera = FbxCamera::Create(cHolder.Scene(), "Camera");
    EXPECT_EQ(pFirst->SetNodeAttribute(pCamera), pMesh);
    EXPECT_EQ(pFirst->GetNodeAttributeCount(), 1);
    EXPECT_EQ(pFirst->GetCamera(), pCamera);
    EXPECT_EQ(pMesh->GetNodeCount(), 1);
    EXPECT_TRUE(pFirst->AddNodeAttribute(pMesh));
    EXPECT_EQ(pFirst->GetNodeAttribute(), pCamera);
    pFirst->DefaultAttributeIndex.Set(1);
    EXPECT_EQ(pFirst->GetNodeAttribute(), pMesh);
}

TEST(FbxObject, PosesForgetDestroyedNodes)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pKept = FbxNode::Create(cHolder.Scene(), "Kept");
    FbxNode* pGone = FbxNode::Create(cHolder.Scene(), "Gone");
    FbxPose* pPose = FbxPose::Create(cHolder.Scene(), "Pose");
    EXPECT_EQ(pPose->Add(pGone, FbxMatrix()), 0);
    EXPECT_EQ(pPose->Add(pKept, FbxMatrix(FbxVector4(1, 2, 3), FbxVector4(), FbxVector4(1, 1, 1))), 1);
    EXPECT_EQ(
        pPose->Add(pKept, FbxMatrix(FbxVector4(4, 5, 6), FbxVector4(), FbxVector4(1, 1, 1)), false, false),
        1);
    EXPECT_EQ(pPose->Add(nullptr, FbxMatrix()), -1);
    pGone->Destroy();
    ASSERT_EQ(pPose->GetCount(), 1);
    EXPECT_EQ(pPose->GetNode(0), pKept);
    EXPECT_EQ(pPose->GetMatrix(0).GetT(), FbxVector4(4, 5, 6));
    EXPECT_EQ(pPose->Find(pGone), -1);
    EXPECT_TRUE(pPose->GetMatrix(5).IsIdentity());
    EXPECT_EQ(cHolder.Scene()->GetPoseCount(), 1);
    EXPECT_TRUE(cHolder.Scene()->AddPose(pPose));
    EXPECT_EQ(cHolder.Scene()->GetPoseCount(), 1);
}

TEST(FbxProperty, ValuesConvertBetweenNumericKindsAndRefuseOtherShapes)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "Node");
    FbxCamera* pCamera = FbxCamera::Create(cHolder.Scene(), "Camera");
    // An enumeration read as a double, and a double set from an integer.
    pNode->RotationOrder.Set(eEulerZYX);
    EXPECT_EQ(pNode->RotationOrder.GetPropertyDataType(), eFbxEnum);
    EXPECT_EQ(static_cast<FbxProperty&>(pNode->RotationOrder).Get<double>(), 5.0);
    EXPECT_TRUE(static_cast<FbxProperty&>(pCamera->FocalLength).Set<int>(42));
    EXPECT_EQ(pCamera->FocalLength.Get(), 42.0);
    // A double set into an integer property is cut towards zero; booleans keep 0 or 1.
    EXPECT_TRUE(static_cast<FbxProperty&>(pNode->InheritType).Set<double>(1.9));
    EXPECT_EQ(pNode->InheritType.Get(), 1);
    EXPECT_TRUE(static_cast<FbxProperty&>(pNode->Show).Set<int>(7));
    EXPECT_EQ(static_cast<FbxProperty&>(pNode->Show).Get<int>(), 1);
    // Vectors take vectors of their own size only; texts take texts only.
    EXPECT_FALSE(static_cast<FbxProperty&>(pNode->LclTranslation).Set<double>(1.0));
    EXPECT_FALSE(static_cast<FbxProperty&>(pNode->LclTranslation).Set(FbxDouble4(1, 2, 3, 4)));
    EXPECT_EQ(pNode->LclTranslation.Get(), FbxDouble3(0, 0, 0));
    EXPECT_FALSE(static_cast<FbxProperty&>(cHolder.Scene()->GetGlobalSettings().DefaultCamera).Set<int>(3));
    EXPECT_FALSE(static_cast<FbxProperty&>(pCamera->FocalLength).Set(FbxString("50")));
    EXPECT_EQ(static_cast<FbxProperty&>(pNode->LclScaling).Get<double>(), 1.0);
    EXPECT_EQ(static_cast<FbxProperty&>(pNode->LclScaling).Get<FbxDouble4>(), FbxDouble4(1, 1, 1, 0));
    // A time keeps all its 64 bits.
    FbxPropertyT<FbxTime> cStop = cHolder.Scene()->GetGlobalSettings().TimeSpanStop;
    cStop.Set(FbxTime(9007199254740993));
    EXPECT_EQ(cStop.Get().Get(), 9007199254740993);
    // Invalid handles answer with defaults.
    FbxProperty cMissing = pNode->FindProperty("NoSuchProperty");
    EXPECT_FALSE(cMissing.IsValid());
    EXPECT_FALSE(cMissing.Set(1.0));
    EXPECT_EQ(cMissing.Get<double>(), 0.0);
    EXPECT_STREQ(cMissing.GetName(), "");
}

TEST(FbxProperty, DynamicPropertiesAreAddedOnceAndFound)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "Node");
    const int nClass = pNode->GetPropertyCount();
    FbxProperty cUser = pNode->CreateDynamicProperty("Height", eFbxDouble, "Number", "", "AU");
    EXPECT_TRUE(cUser.IsUserDefined());
    EXPECT_TRUE(cUser.IsAnimatable());
    EXPECT_TRUE(cUser.Set(2.5));
    EXPECT_EQ(pNode->CreateDynamicProperty("Height", eFbxString, "KString"), cUser);
    EXPECT_EQ(pNode->GetPropertyCount(), nClass + 1);
    EXPECT_EQ(pNode->FindProperty("Height").Get<double>(), 2.5);
    EXPECT_EQ(pNode->GetPropertyAt(nClass), cUser);
    EXPECT_EQ(pNode->FindProperty("Lcl Translation"), pNode->LclTranslation);
    // Objects with many properties find them all.
    for (int i = 0; i < 100; ++i)
        pNode->CreateDynamicProperty(("Extra" + std::to_string(i)).c_str(), eFbxInt, "int").Set(i);
    for (int i = 99; i >= 0; --i)
        EXPECT_EQ(pNode->FindProperty(("Extra" + std::to_string(i)).c_str()).Get<int>(), i);
    EXPECT_EQ(pNode->FindProperty("Lcl Scaling"), pNode->LclScaling);
    EXPECT_FALSE(pNode->FindProperty("Extra100").IsValid());
    cUser.SetAnimatable(false);
    EXPECT_FALSE(cUser.IsAnimatable());
    EXPECT_EQ(cUser.GetCurveNode(nullptr, true), nullptr);
}

TEST(FbxAnimation, CurveNodesHaveOneChannelPerValueAndCurvesKeepKeysInTimeOrder)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "Node");
    FbxCamera* pCamera = FbxCamera::Create(cHolder.Scene(), "Camera");
    FbxAnimStack* pStack = FbxAnimStack::Create(cHolder.Scene(), "Stack");
    FbxAnimLayer* pLayer = FbxAnimLayer::Create(cHolder.Scene(), "Layer");
    pStack->AddMember(pLayer);
    pNode->LclRotation.Set(FbxDouble3(1, 2, 3));

    EXPECT_EQ(pNode->LclRotation.GetCurveNode(pLayer), nullptr);
    FbxAnimCurve* pY = pNode->LclRotation.GetCurve(pLayer, nullptr, "Y", true);
    ASSERT_NE(pY, nullptr);
    FbxAnimCurveNode* pRotation = pNode->LclRotation.GetCurveNode(pLayer);
    ASSERT_NE(pRotation, nullptr);
    EXPECT_STREQ(pRotation->GetName(), "R");
    EXPECT_EQ(pRotation->GetChannelsCount(), 3);
    EXPECT_EQ(pRotation->GetChannelName(2), "Z");
    EXPECT_EQ(pRotation->GetChannelIndex("d|Y"), 1);
    EXPECT_EQ(pRotation->GetChannelValue(2, 0.0), 3.0);
    EXPECT_EQ(pRotation->GetCurve(1), pY);
    EXPECT_EQ(pRotation->GetCurve(0), nullptr);
    EXPECT_EQ(pRotation->GetCurveCount(), 1);
    EXPECT_EQ(pNode->LclRotation.GetCurve(pLayer, nullptr, "Y", true), pY);
    EXPECT_EQ(pY->GetScene(), cHolder.Scene());
    // Another layer has a curve node of its own.
    FbxAnimLayer* pOther = FbxAnimLayer::Create(cHolder.Scene(), "Other");
    EXPECT_EQ(pNode->LclRotation.GetCurve(pOther, nullptr, "Y"), nullptr);

    FbxAnimCurve* pFocal = pCamera->FocalLength.GetCurve(pLayer, "FocalLength", nullptr, true);
    ASSERT_NE(pFocal, nullptr);
    EXPECT_EQ(pCamera->FocalLength.GetCurveNode(pLayer)->GetChannelName(0), "FocalLength");
    // Texts cannot be animated.
    FbxProperty cText = cHolder.Scene()->GetGlobalSettings().DefaultCamera;
    EXPECT_EQ(FbxAnimCurveNode::CreateTypedCurveNode(cText, cHolder.Manager()), nullptr);

    const FbxTime cOne(FbxTime::c_nTicksPerSecond);
    const FbxTime cLater(FbxTime::c_nTicksPerSecond * 3 / 2);
    int iLast = -1;
    EXPECT_EQ(pY->KeyAdd(cOne, &iLast), 0);
    EXPECT_EQ(pY->KeyAdd(FbxTime(0)), 0);
    EXPECT_EQ(pY->KeyAdd(cLater, &iLast), 2);
    EXPECT_EQ(iLast, 2);
    pY->KeySetValue(1, 7.0f);
    EXPECT_EQ(pY->KeyAdd(cOne), 1);
    EXPECT_EQ(pY->KeyGetCount(), 3);
    EXPECT_EQ(pY->KeyGetValue(1), 0.0f);
    FbxTimeSpan cSpan;
    ASSERT_TRUE(pY->GetTimeInterval(cSpan));
    EXPECT_EQ(cSpan.GetStop(), cLater);
    pY->KeySetInterpolation(0, FbxAnimCurveDef::eInterpolationLinear);
    pY->KeySetTangentMode(0, FbxAnimCurveDef::eTangentUser);
    EXPECT_EQ(pY->KeyGetInterpolation(0), FbxAnimCurveDef::eInterpolationLinear);
    EXPECT_EQ(pY->KeyGetTangentMode(0), FbxAnimCurveDef::eTangentUser);
    EXPECT_EQ(pY->KeyGetTime(7), FbxTime(0));
    EXPECT_TRUE(pY->KeyRemove(0));
    EXPECT_FALSE(pY->KeyRemove(5));
    EXPECT_TRUE(pNode->LclRotation.IsAnimated(pLayer));

    FbxArray<FbxString*> vNames;
    cHolder.Scene()->FillAnimStackNameArray(vNames);
    ASSERT_EQ(vNames.GetCount(), 1);
    EXPECT_EQ(*vNames[0], "Stack");
    for (FbxString* pName : vNames)
        delete pName;
}

TEST(FbxMesh, PolygonsAreBuiltWithTheirMaterialAndUVIndexes)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pMesh = FbxMesh::Create(cHolder.Scene(), "Mesh");
    pMesh->InitControlPoints(4);
    EXPECT_EQ(pMesh->GetControlPointAt(3), FbxVector4(0, 0, 0, 1));
    FbxLayerElementMaterial* pMaterials = pMesh->CreateElementMaterial();
    pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
    FbxLayerElementUV* pUV = pMesh->CreateElementUV("uv");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    pUV->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    pUV->GetDirectArray().Add(FbxVector2(0.25, 0.75));
    EXPECT_EQ(pMesh->GetLayerCount(), 1);
    FbxLayerElementUV* pSecond = pMesh->CreateElementUV("second");
    EXPECT_EQ(pMesh->GetLayerCount(), 2);
    EXPECT_EQ(pMesh->GetLayer(1)->GetUVs(), pSecond);

    pMesh->BeginPolygon(3);
    pMesh->AddPolygon(0, 0);
    pMesh->AddPolygon(1, 0);
    pMesh->AddPolygon(2, 0);
    pMesh->BeginPolygon(2); // ends the first
    pMesh->EndPolygon();    // an empty polygon is dropped
    pMesh->AddPolygon(3);   // starts a polygon of its own
    pMesh->AddPolygon(2);
    pMesh->AddPolygon(1);
    pMesh->EndPolygon();
    ASSERT_EQ(pMesh->GetPolygonCount(), 2);
    EXPECT_EQ(pMesh->GetPolygonVertexIndex(1), 3);
    EXPECT_EQ(pMesh->GetPolygonVertex(1, 0), 3);
    EXPECT_EQ(pMesh->GetPolygonVertex(1, 3), -1);
    EXPECT_EQ(pMesh->GetPolygonSize(2), -1);
    EXPECT_EQ(pMaterials->GetIndexArray().Values(), (std::vector<int>{3, 2}));
    EXPECT_EQ(pUV->GetIndexArray().Values(), (std::vector<int>{0, 0, 0}));
    FbxVector2 vUV;
    bool bUnmapped = true;
    EXPECT_TRUE(pMesh->GetPolygonVertexUV(0, 2, "uv", vUV, bUnmapped));
    EXPECT_EQ(vUV, FbxVector2(0.25, 0.75));
    // The second polygon's corners have no UV index: nothing is read past the index array.
    EXPECT_FALSE(pMesh->GetPolygonVertexUV(1, 0, "uv", vUV, bUnmapped));
    EXPECT_TRUE(bUnmapped);
    pUV->GetIndexArray().SetAt(1, 5);
    EXPECT_FALSE(pMesh->GetPolygonVertexUV(0, 1, "uv", vUV, bUnmapped));
    FbxVector4 vNormal;
    EXPECT_FALSE(pMesh->GetPolygonVertexNormal(0, 0, vNormal));

    EXPECT_FALSE(pMesh->SetPolygons({0, 1, 2}, {2}));
    EXPECT_FALSE(pMesh->SetPolygons({0, 1, 2}, {0, 3}));
    EXPECT_EQ(pMesh->GetPolygonCount(), 2);
    EXPECT_TRUE(pMesh->SetPolygons({0, 1, 2}, {3}));
    EXPECT_EQ(pMesh->GetPolygonCount(), 1);
}

// Polygons given by their first corners read back as the same polygons given by their counts, and
// starts that do not begin at 0, stand still, fall or reach past the corners change nothing.
TEST(FbxMesh, PolygonsFromStartsMatchPolygonsFromCounts)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pByCounts = FbxMesh::Create(cHolder.Scene(), "counts");
    FbxMesh* pByStarts = FbxMesh::Create(cHolder.Scene(), "starts");
    const std::vector<int> vCorners = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    ASSERT_TRUE(pByCounts->SetPolygons(vCorners, {3, 4, 2}));
    ASSERT_TRUE(pByStarts->SetPolygonsFromStarts(vCorners, {0, 3, 7}));
    ASSERT_EQ(pByStarts->GetPolygonCount(), pByCounts->GetPolygonCount());
    for (int p = 0; p < pByCounts->GetPolygonCount(); ++p)
    {
        SCOPED_TRACE(p);
        ASSERT_EQ(pByStarts->GetPolygonSize(p), pByCounts->GetPolygonSize(p));
        EXPECT_EQ(pByStarts->GetPolygonVertexIndex(p), pByCounts->GetPolygonVertexIndex(p));
        for (int c = 0; c < pByCounts->GetPolygonSize(p); ++c)
            EXPECT_EQ(pByStarts->GetPolygonVertex(p, c), pByCounts->GetPolygonVertex(p, c));
    }

    const struct
    {
        const char* m_pName;
        std::vector<int> m_vCorners;
        std::vector<int> m_vStarts;
    } aRefused[] = {
        {"not from 0", {0, 1, 2}, {1}},       {"standing still", {0, 1, 2}, {0, 0}},
        {"falling", {0, 1, 2, 3}, {0, 2, 1}}, {"past the corners", {0, 1, 2}, {0, 3}},
        {"negative", {0, 1, 2}, {0, -1}},     {"corners without polygons", {0, 1, 2}, {}},
    };
    for (const auto& sCase : aRefused)
    {
        SCOPED_TRACE(sCase.m_pName);
        EXPECT_FALSE(pByStarts->SetPolygonsFromStarts(sCase.m_vCorners, sCase.m_vStarts));
        EXPECT_EQ(pByStarts->GetPolygonCount(), 3);
        EXPECT_EQ(pByStarts->GetPolygonVertexCount(), 9);
    }
    EXPECT_TRUE(pByStarts->SetPolygonsFromStarts({}, {}));
    EXPECT_EQ(pByStarts->GetPolygonCount(), 0);
}

// Arrays that share their values read the same values and do not hold a copy of their own, until
// one of them is changed by any of its writing calls: that one then changes alone.
TEST(FbxLayerElementArray, SharedValuesAreCopiedBeforeTheFirstChange)
{
    using CArray = FbxLayerElementArrayTemplate<int>;
    struct SCase
    {
        const char* m_pName;
        void (*m_pChange)(CArray&);
        std::vector<int> m_vChanged;
    };
    const SCase aCases[] = {
        {"SetAt", [](CArray& r) { r.SetAt(1, 9); }, {4, 9, 6}},
        {"Add", [](CArray& r) { r.Add(7); }, {4, 5, 6, 7}},
        {"SetCount", [](CArray& r) { r.SetCount(1); }, {4}},
        {"Clear", [](CArray& r) { r.Clear(); }, {}},
        {"Values", [](CArray& r) { r.Values()[0] = 1; }, {1, 5, 6}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CArray cFirst;
        cFirst.Values() = {4, 5, 6};
        CArray cSecond;
        cSecond.Add(3);
        cSecond.ShareValues(cFirst);
        const CArray& rFirst = cFirst;
        const CArray& rSecond = cSecond;
        EXPECT_EQ(rSecond.Values(), (std::vector<int>{4, 5, 6}));
        EXPECT_EQ(rSecond.Values().data(), rFirst.Values().data());
        sCase.m_pChange(cSecond);
        EXPECT_EQ(rSecond.Values(), sCase.m_vChanged);
        EXPECT_EQ(rFirst.Values(), (std::vector<int>{4, 5, 6}));
        // The other way round: the first changes alone.
        CArray cThird;
        cThird.ShareValues(cFirst);
        sCase.m_pChange(cFirst);
        EXPECT_EQ(rFirst.Values(), sCase.m_vChanged);
        EXPECT_EQ(cThird.GetCount(), 3);
        EXPECT_EQ(cThird.GetAt(2), 6);
    }
    CArray cEmpty;
    EXPECT_EQ(cEmpty.GetCount(), 0);
    EXPECT_EQ(cEmpty.GetAt(0), 0);
    EXPECT_FALSE(cEmpty.SetAt(0, 1));
}

TEST(FbxGlobalSettings, AxisSystemsRoundTripThroughTheFilesNumbers)
{
    for (int iUp : {1, 2, 3, -1, -2, -3})
    {
        for (int iFront : {1, 2, -1, -2})
        {
            for (auto eCoord : {FbxAxisSystem::eRightHanded, FbxAxisSystem::eLeftHanded})
            {
                const FbxAxisSystem cSystem(iUp, iFront, eCoord);
                FbxAxisSystem cBack(FbxAxisSystem::eXAxis, FbxAxisSystem::eParityEven,
                                    FbxAxisSystem::eLeftHanded);
                ASSERT_TRUE(FbxAxisSystem::FromFileAxes(cSystem.GetFileAxes(), cBack));
                EXPECT_EQ(cBack, cSystem) << iUp << " " << iFront << " " << eCoord;
            }
        }
    }
    // The Z-up system written by 3D tools: up Z, front -Y, third axis +X.
    const FbxAxisSystem::SFileAxes sZUp =
        FbxAxisSystem(FbxAxisSystem::eZAxis, -FbxAxisSystem::eParityOdd, FbxAxisSystem::eRightHanded)
            .GetFileAxes();
    EXPECT_EQ(sZUp.m_iUp, 2);
    EXPECT_EQ(sZUp.m_iFront, 1);
    EXPECT_EQ(sZUp.m_iFrontSign, -1);
    EXPECT_EQ(sZUp.m_iCoord, 0);
    EXPECT_EQ(sZUp.m_iCoordSign, 1);
    FbxAxisSystem::SFileAxes sBad;
    sBad.m_iCoord = sBad.m_iUp;
    FbxAxisSystem cUnchanged;
    EXPECT_FALSE(FbxAxisSystem::FromFileAxes(sBad, cUnchanged));
    EXPECT_NEAR(FbxSystemUnit::m.GetConversionFactorTo(FbxSystemUnit::cm), 100.0, 1e-12);
    EXPECT_NEAR(FbxSystemUnit::Inch.GetConversionFactorTo(FbxSystemUnit::Foot), 1.0 / 12.0, 1e-12);
}

TEST(FbxGlobalCameraSettings, ProducerCamerasAreMadeOnceOnNodesOfTheirOwn)
{
    fbxtest::CSceneHolder cHolder;
    FbxGlobalCameraSettings& rCameras = cHolder.Scene()->GetGlobalCameraSettings();
    EXPECT_FALSE(rCameras.HasProducerCameras());
    EXPECT_EQ(rCameras.GetCameraProducerTop(), nullptr);
    rCameras.CreateProducerCameras();
    FbxCamera* pTop = rCameras.GetCameraProducerTop();
    ASSERT_NE(pTop, nullptr);
    rCameras.CreateProducerCameras();
    EXPECT_EQ(rCameras.GetCameraProducerTop(), pTop);
    EXPECT_STREQ(pTop->GetName(), "Producer Top");
    ASSERT_NE(pTop->GetNode(), nullptr);
    EXPECT_EQ(pTop->ProjectionType.Get(), FbxCamera::eOrthogonal);
    EXPECT_EQ(rCameras.GetCameraProducerPerspective()->ProjectionType.Get(), FbxCamera::ePerspective);
    // The top camera looks down the scene's up axis (Y by default).
    EXPECT_GT(pTop->Position.Get()[1], 0.0);
    EXPECT_TRUE(rCameras.IsProducerCamera(rCameras.GetCameraProducerLeft()));
    EXPECT_FALSE(rCameras.IsProducerCamera(FbxCamera::Create(cHolder.Scene(), "Own")));
    // They are not part of the scene and not written.
    EXPECT_EQ(pTop->GetScene(), nullptr);
    EXPECT_EQ(cHolder.Scene()->FindNodeByName("Producer Top"), nullptr);
    rCameras.DestroyProducerCameras();
    EXPECT_FALSE(rCameras.HasProducerCameras());
}

TEST(FbxObject, TypedSourceWalksStayRightWhileSourcesChange)
{
    fbxtest::CSceneHolder cHolder;
    FbxNode* pParent = FbxNode::Create(cHolder.Scene(), "Parent");
    std::vector<FbxNode*> vChildren;
    std::vector<FbxSurfaceMaterial*> vMaterials;
    // Children and materials interleaved among the sources.
    for (int i = 0; i < 6; ++i)
    {
        vChildren.push_back(FbxNode::Create(cHolder.Scene(), ("Child" + std::to_string(i)).c_str()));
        pParent->AddChild(vChildren.back());
        vMaterials.push_back(
            FbxSurfaceLambert::Create(cHolder.Scene(), ("Material" + std::to_string(i)).c_str()));
        pParent->AddMaterial(vMaterials.back());
    }
    // Forward, backward and mixed walks of two classes give the same objects.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(pParent->GetChild(i), vChildren[static_cast<std::size_t>(i)]);
        EXPECT_EQ(pParent->GetMaterial(5 - i), vMaterials[static_cast<std::size_t>(5 - i)]);
        EXPECT_EQ(pParent->GetChild(i), vChildren[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(pParent->GetChild(6), nullptr);
    EXPECT_EQ(pParent->GetChild(-1), nullptr);
    EXPECT_EQ(pParent->GetChild(3), vChildren[3]);
    // Removing one in the middle of a walk shifts the later ones down.
    pParent->RemoveChild(vChildren[2]);
    EXPECT_EQ(pParent->GetChildCount(), 5);
    EXPECT_EQ(pParent->GetChild(3), vChildren[4]);
    EXPECT_EQ(pParent->GetChild(2), vChildren[3]);
    pParent->AddChild(vChildren[2]);
    EXPECT_EQ(pParent->GetChild(5), vChildren[2]);
    EXPECT_EQ(pParent->GetMaterialCount(), 6);
    vMaterials[0]->Destroy();
    EXPECT_EQ(pParent->GetMaterialCount(), 5);
    EXPECT_EQ(pParent->GetMaterial(0), vMaterials[1]);
    // The scene's lists follow objects joining it.
    const int nNodes = cHolder.Scene()->GetNodeCount();
    FbxNode::Create(cHolder.Scene(), "Late");
    EXPECT_EQ(cHolder.Scene()->GetNodeCount(), nNodes + 1);
    EXPECT_STREQ(cHolder.Scene()->GetNode(nNodes)->GetName(), "Late");
}

namespace
{
// Each object class's two Create functions: an object of exactly that class with the name given, owned by
// the manager alone or made in the container's scene; nothing for a null manager or container.
template <class T>
void ExpectMadeByTheManagerAndInTheScene(fbxtest::CSceneHolder& cHolder)
{
    SCOPED_TRACE(typeid(T).name());
    T* pLoose = T::Create(cHolder.Manager(), "Loose");
    ASSERT_NE(pLoose, nullptr);
    EXPECT_EQ(typeid(*pLoose), typeid(T));
    EXPECT_STREQ(pLoose->GetName(), "Loose");
    EXPECT_EQ(pLoose->GetScene(), nullptr);
    T* pMember = T::Create(cHolder.Scene(), "Member");
    ASSERT_NE(pMember, nullptr);
    EXPECT_EQ(typeid(*pMember), typeid(T));
    EXPECT_EQ(pMember->GetScene(), cHolder.Scene());
    EXPECT_EQ(pMember->GetFbxManager(), cHolder.Manager());
    EXPECT_EQ(T::Create(static_cast<FbxManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(T::Create(static_cast<FbxObject*>(nullptr), "None"), nullptr);
}

template <class... T>
void ExpectEachMadeByTheManagerAndInTheScene()
{
    fbxtest::CSceneHolder cHolder;
    (ExpectMadeByTheManagerAndInTheScene<T>(cHolder), ...);
}
} // namespace

TEST(FbxObject, EveryClassIsMadeOfItsOwnKindLooseOrInTheContainersScene)
{
    ExpectEachMadeByTheManagerAndInTheScene<
        FbxAnimStack, FbxAnimLayer, FbxAnimCurveNode, FbxAnimCurve, FbxCache, FbxCameraSwitcher, FbxCamera,
        FbxCluster, FbxSkin, FbxBlendShapeChannel, FbxBlendShape, FbxVertexCacheDeformer, FbxMesh, FbxShape,
        FbxLODGroup, FbxSurfaceMaterial, FbxSurfaceLambert, FbxSurfacePhong, FbxFileTexture, FbxNode, FbxNull,
        FbxSkeleton, FbxNurbsCurve, FbxPose, FbxDocumentInfo>();
}

namespace
{
template <class T>
void ExpectLayerElementMadeForItsOwner(FbxMesh& rOwner, FbxLayerElement::EType eType)
{
    SCOPED_TRACE(typeid(T).name());
    T* pElement = T::Create(&rOwner, "Element");
    ASSERT_NE(pElement, nullptr);
    EXPECT_EQ(typeid(*pElement), typeid(T));
    EXPECT_EQ(pElement->GetType(), eType);
    EXPECT_STREQ(pElement->GetName(), "Element");
    EXPECT_NE(T::Create(&rOwner, "Other"), pElement);
    EXPECT_EQ(T::Create(nullptr, "Loose"), nullptr);
}
} // namespace

TEST(FbxObject, EveryLayerElementIsMadeOfItsOwnKindForItsOwnerAndNoneWithoutOne)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pMesh = FbxMesh::Create(cHolder.Scene(), "Mesh");
    ASSERT_NE(pMesh, nullptr);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementNormal>(*pMesh, FbxLayerElement::eNormal);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementBinormal>(*pMesh, FbxLayerElement::eBiNormal);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementTangent>(*pMesh, FbxLayerElement::eTangent);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementUV>(*pMesh, FbxLayerElement::eUV);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementVertexColor>(*pMesh, FbxLayerElement::eVertexColor);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementSmoothing>(*pMesh, FbxLayerElement::eSmoothing);
    ExpectLayerElementMadeForItsOwner<FbxLayerElementMaterial>(*pMesh, FbxLayerElement::eMaterial);
    EXPECT_EQ(FbxLayerElementMaterial::Create(pMesh, "Indexes")->GetReferenceMode(),
              FbxLayerElement::eIndexToDirect);
}

// The layer's typed getters, in the order of ALayerHoldsEachElementInTheSlotOfItsKindAndNoOther's elements.
std::vector<FbxLayerElement*> TypedLayerElements(const FbxLayer& rLayer)
{
    return {rLayer.GetNormals(),      rLayer.GetBinormals(), rLayer.GetTangents(), rLayer.GetUVs(),
            rLayer.GetVertexColors(), rLayer.GetMaterials(), rLayer.GetSmoothing()};
}

TEST(FbxObject, ALayerHoldsEachElementInTheSlotOfItsKindAndNoOther)
{
    fbxtest::CSceneHolder cHolder;
    FbxMesh* pMesh = FbxMesh::Create(cHolder.Scene(), "Mesh");
    ASSERT_NE(pMesh, nullptr);
    const std::vector<FbxLayerElement*> vElements = {
        FbxLayerElementNormal::Create(pMesh, "N"),      FbxLayerElementBinormal::Create(pMesh, "B"),
        FbxLayerElementTangent::Create(pMesh, "T"),     FbxLayerElementUV::Create(pMesh, "UV"),
        FbxLayerElementVertexColor::Create(pMesh, "C"), FbxLayerElementMaterial::Create(pMesh, "M"),
        FbxLayerElementSmoothing::Create(pMesh, "S")};
    FbxLayer cLayer;
    const FbxLayer& rLayer = cLayer;
    std::vector<FbxLayerElement*> vExpected(vElements.size(), nullptr);
    for (std::size_t i = 0; i < vElements.size(); ++i)
    {
        FbxLayerElement* pElement = vElements[i];
        ASSERT_NE(pElement, nullptr);
        SCOPED_TRACE(pElement->GetName());
        EXPECT_EQ(rLayer.GetLayerElementOfType(pElement->GetType()), nullptr);
        EXPECT_TRUE(cLayer.SetLayerElementOfType(pElement));
        EXPECT_EQ(rLayer.GetLayerElementOfType(pElement->GetType()), pElement);
        // The kinds set before keep their elements; the later ones are still empty.
        vExpected[i] = pElement;
        EXPECT_EQ(TypedLayerElements(rLayer), vExpected);
    }
    EXPECT_FALSE(cLayer.SetLayerElementOfType(nullptr));
    EXPECT_EQ(rLayer.GetLayerElementOfType(FbxLayerElement::eUnknown), nullptr);
}

// Every mode's name reads back as that mode, whatever the mode was before, and no name is another's.
template <class TMode>
void ExpectEachNameReadsBack(const std::vector<TMode>& vModes, const char* (*fnName)(TMode),
                             bool (*fnFromName)(const std::string&, TMode&), std::set<std::string>& setNames)
{
    for (std::size_t i = 0; i < vModes.size(); ++i)
    {
        const char* szName = fnName(vModes[i]);
        EXPECT_TRUE(setNames.insert(szName).second) << szName;
        TMode eRead = vModes[(i + 1) % vModes.size()];
        EXPECT_TRUE(fnFromName(szName, eRead)) << szName;
        EXPECT_EQ(eRead, vModes[i]) << szName;
    }
}

TEST(FbxObject, LayerModeAndRecordNamesTranslateBothWays)
{
    std::set<std::string> setNames;
    ExpectEachNameReadsBack<FbxLayerElement::EMappingMode>(
        {FbxLayerElement::eNone, FbxLayerElement::eByControlPoint, FbxLayerElement::eByPolygonVertex,
         FbxLayerElement::eByPolygon, FbxLayerElement::eByEdge, FbxLayerElement::eAllSame},
        &FbxLayerElement::MappingName, &FbxLayerElement::MappingFromName, setNames);
    ExpectEachNameReadsBack<FbxLayerElement::EReferenceMode>(
        {FbxLayerElement::eDirect, FbxLayerElement::eIndex, FbxLayerElement::eIndexToDirect},
        &FbxLayerElement::ReferenceName, &FbxLayerElement::ReferenceFromName, setNames);
    ExpectEachNameReadsBack<FbxLayerElement::EType>(
        {FbxLayerElement::eNormal, FbxLayerElement::eBiNormal, FbxLayerElement::eTangent,
         FbxLayerElement::eMaterial, FbxLayerElement::eUV, FbxLayerElement::eVertexColor,
         FbxLayerElement::eSmoothing},
        &FbxLayerElement::RecordName,
        [](const std::string& strName, FbxLayerElement::EType& rType)
        {
            rType = FbxLayerElement::TypeFromRecordName(strName);
            return rType != FbxLayerElement::eUnknown;
        },
        setNames);
    // By-control-point mapping is written under its first name and read under all three.
    EXPECT_STREQ(FbxLayerElement::MappingName(FbxLayerElement::eByControlPoint), "ByVertice");
    for (const char* szName : {"ByVertex", "ByControlPoint"})
    {
        FbxLayerElement::EMappingMode eRead = FbxLayerElement::eNone;
        EXPECT_TRUE(FbxLayerElement::MappingFromName(szName, eRead));
        EXPECT_EQ(eRead, FbxLayerElement::eByControlPoint);
    }
    // Unknown names leave the mode as it was; the unknown kind has no record name.
    FbxLayerElement::EMappingMode eMapping = FbxLayerElement::eByPolygon;
    EXPECT_FALSE(FbxLayerElement::MappingFromName("byPolygon", eMapping));
    EXPECT_EQ(eMapping, FbxLayerElement::eByPolygon);
    FbxLayerElement::EReferenceMode eReference = FbxLayerElement::eIndex;
    EXPECT_FALSE(FbxLayerElement::ReferenceFromName("", eReference));
    EXPECT_EQ(eReference, FbxLayerElement::eIndex);
    EXPECT_EQ(FbxLayerElement::TypeFromRecordName("LayerElementVisibility"), FbxLayerElement::eUnknown);
    EXPECT_STREQ(FbxLayerElement::RecordName(FbxLayerElement::eUnknown), "");
}
