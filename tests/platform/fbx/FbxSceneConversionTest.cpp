// NURBS curves written and read back, axis-system conversion of a whole scene, missing bind poses and
// the fixed creation time of written files.

#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace fbxsdk;
using fbxtest::CSceneHolder;

namespace
{
// Compares x, y and z and ignores the fourth component, so the same check serves points,
// directions and the plain triples of a property. The tolerance leaves room for the rounding of
// rotated values.
void ExpectVector(const FbxVector4& v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

TEST(FbxNurbsCurve, OpenCubicCurveRoundTrips)
{
    CSceneHolder cBuilt;
    FbxNurbsCurve* pCurve = FbxNurbsCurve::Create(cBuilt.Scene(), "Spine");
    pCurve->SetOrder(4);
    pCurve->InitControlPoints(5, FbxNurbsCurve::eOpen);
    // An open curve has one knot per control point plus its order, here 5 + 4 = 9. The check stops
    // the test before the copy below writes nine numbers into a shorter knot vector.
    ASSERT_EQ(pCurve->GetKnotCount(), 9);
    for (int i = 0; i < 5; ++i)
        pCurve->SetControlPointAt(FbxVector4(i, 2.0 * i, -i), i);
    // The end knots repeat four times, as often as the order, so the curve starts and ends exactly
    // on its first and last control points; the single inner knot 1 joins two cubic spans.
    const double adKnots[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    std::copy(adKnots, adKnots + 9, pCurve->GetKnotVector());
    FbxNode* pNode = FbxNode::Create(cBuilt.Scene(), "Spine");
    pNode->SetNodeAttribute(pCurve);
    cBuilt.Scene()->GetRootNode()->AddChild(pNode);

    // Version 7500 widened the offsets in binary record headers to 64 bits, so the loop covers
    // both header layouts with the same scene.
    for (std::uint32_t nVersion : {7300u, 7400u, 7500u})
    {
        CSceneHolder cRead;
        ASSERT_EQ(cRead.ImportBytes(FbxExporter::ExportToMemory(*cBuilt.Scene(), nVersion)), "");
        const auto* pRead = dynamic_cast<const FbxNurbsCurve*>(cRead.Node("Spine")->GetNodeAttribute());
        ASSERT_NE(pRead, nullptr) << nVersion;
        EXPECT_EQ(pRead->GetAttributeType(), FbxNodeAttribute::eNurbsCurve);
        EXPECT_EQ(pRead->GetOrder(), 4);
        EXPECT_EQ(pRead->GetType(), FbxNurbsCurve::eOpen);
        ASSERT_EQ(pRead->GetControlPointsCount(), 5);
        ExpectVector(pRead->GetControlPointAt(3), 3, 6, -3);
        EXPECT_EQ(std::vector<double>(pRead->GetKnotVector(), pRead->GetKnotVector() + pRead->GetKnotCount()),
                  std::vector<double>(adKnots, adKnots + 9));
    }
}

// The curve is first exported as a good file, then read as plain records, damaged and written
// again, so the import meets a well-formed file whose one fault is the length of its points.
TEST(FbxNurbsCurve, PointsThatAreNotQuadruplesAreRefused)
{
    CSceneHolder cBuilt;
    FbxNurbsCurve* pCurve = FbxNurbsCurve::Create(cBuilt.Scene(), "Bad");
    pCurve->InitControlPoints(1, FbxNurbsCurve::eOpen);
    std::string strBytes = FbxExporter::ExportToMemory(*cBuilt.Scene(), 7400);
    CFbxRecordTree cTree;
    CSceneHolder cRead;
    // Cut one number off the points by rewriting the file's record tree.
    std::string strError;
    ASSERT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strBytes.data()),
                                       strBytes.size(), cTree, strError))
        << strError;
    CFbxRecord* pObjects = cTree.GetRoot().FindChild("Objects");
    ASSERT_NE(pObjects, nullptr);
    CFbxRecord* pGeometry = pObjects->FindChild("Geometry");
    ASSERT_NE(pGeometry, nullptr);
    // A point is stored as x, y, z and w. With one control point the array held four numbers, and
    // three no longer divide into groups of four.
    pGeometry->FindChild("Points")->GetValues()[0] = CFbxValue::DoubleArray({0, 0, 0});
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, strBytes, strError)) << strError;
    EXPECT_NE(cRead.ImportBytes(strBytes), "");
}

// A scene in the Z-up system with a node, a mesh with a normal, a skinned cluster and a bind pose.
class FbxAxisConversionTest : public ::testing::Test
{
protected:
    // Order matters in two places: the axis system is set first, so the values below are meant in
    // Z-up, and the bone gets its translation before its global transform is taken for the
    // cluster.
    void SetUp() override
    {
        FbxScene* pScene = m_cScene.Scene();
        pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::Max);
        m_pNode = FbxNode::Create(pScene, "Branch");
        m_pNode->LclTranslation.Set(FbxDouble3(1, 2, 3));
        m_pNode->LclRotation.Set(FbxDouble3(0, 0, 90));
        m_pNode->LclScaling.Set(FbxDouble3(1, 2, 3));
        pScene->GetRootNode()->AddChild(m_pNode);
        m_pBone = FbxNode::Create(pScene, "Bone");
        m_pBone->LclTranslation.Set(FbxDouble3(0, 0, 4));
        pScene->GetRootNode()->AddChild(m_pBone);
        m_pMesh = FbxMesh::Create(pScene, "Branch");
        m_pMesh->InitControlPoints(3);
        m_pMesh->SetControlPointAt(FbxVector4(1, 2, 3), 0);
        m_pMesh->SetControlPointAt(FbxVector4(0, 1, 0), 1);
        m_pMesh->SetControlPointAt(FbxVector4(0, 0, 1), 2);
        m_pMesh->SetPolygons({0, 1, 2}, {3});
        FbxLayerElementNormal* pNormals = m_pMesh->CreateElementNormal();
        pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
        pNormals->SetReferenceMode(FbxLayerElement::eDirect);
        for (int i = 0; i < 3; ++i)
            pNormals->GetDirectArray().Add(FbxVector4(0, 0, 1, 0));
        m_pNode->SetNodeAttribute(m_pMesh);
        FbxSkin* pSkin = FbxSkin::Create(pScene, "");
        m_pCluster = FbxCluster::Create(pScene, "");
        m_pCluster->SetLink(m_pBone);
        m_pCluster->AddControlPointIndex(0, 1.0);
        m_pCluster->SetTransformLinkMatrix(m_pBone->EvaluateGlobalTransform());
        pSkin->AddCluster(m_pCluster);
        m_pMesh->AddDeformer(pSkin);
    }

    CSceneHolder m_cScene;
    FbxNode* m_pNode = nullptr;
    FbxNode* m_pBone = nullptr;
    FbxMesh* m_pMesh = nullptr;
    FbxCluster* m_pCluster = nullptr;
};

TEST_F(FbxAxisConversionTest, ZUpToYUpTurnsEverythingAlike)
{
    // The poses must exist before the conversion, or there would be no stored pose matrix for it
    // to turn.
    m_cScene.Manager()->CreateMissingBindPoses(m_cScene.Scene());
    ASSERT_EQ(m_cScene.Scene()->GetPoseCount(), 1);
    FbxAxisSystem::MayaYUp.DeepConvertScene(m_cScene.Scene());
    int iSign = 0;
    EXPECT_EQ(m_cScene.Scene()->GetGlobalSettings().GetAxisSystem().GetUpVector(iSign),
              FbxAxisSystem::eYAxis);
    // (x, y, z) becomes (x, z, -y).
    const FbxDouble3 t = m_pNode->LclTranslation.Get();
    ExpectVector(FbxVector4(t[0], t[1], t[2]), 1, 3, -2);
    ExpectVector(m_pMesh->GetControlPointAt(0), 1, 3, -2);
    ExpectVector(m_pMesh->GetElementNormal()->GetDirectArray().GetAt(0), 0, 1, 0);
    // Scale factors carry no direction, so they swap places without a change of sign: (1, 2, 3)
    // becomes (1, 3, 2).
    const FbxDouble3 s = m_pNode->LclScaling.Get();
    ExpectVector(FbxVector4(s[0], s[1], s[2]), 1, 3, 2);
    // A quarter turn about Z is now a quarter turn about -Z turned to Y: the node's global matrix maps
    // the converted X axis where the old one mapped it.
    const FbxAMatrix cGlobal = m_pNode->EvaluateGlobalTransform();
    // Before the conversion the node turned X onto Y, (0, 1, 0). In the new axes that direction is
    // (0, 0, -1); the node's X scale of 1 leaves the length alone.
    ExpectVector(cGlobal.MultR(FbxVector4(1, 0, 0, 0)), 0, 0, -1);
    FbxAMatrix cLink;
    ExpectVector(m_pCluster->GetTransformLinkMatrix(cLink).GetT(), 0, 4, 0);
    ExpectVector(m_cScene.Scene()->GetPose(0)->GetMatrix(m_cScene.Scene()->GetPose(0)->Find(m_pBone)).GetT(),
                 0, 4, 0);
}

TEST_F(FbxAxisConversionTest, TheSceneOwnSystemChangesNothing)
{
    FbxAxisSystem::Max.DeepConvertScene(m_cScene.Scene());
    ExpectVector(m_pMesh->GetControlPointAt(0), 1, 2, 3);
    // Left-handed Y up mirrors the third axis.
    FbxAxisSystem::DirectX.DeepConvertScene(m_cScene.Scene());
    // Height 3 must arrive in y with its sign. The other two are compared by size alone, which
    // leaves open which axis the change of handedness mirrors.
    const FbxVector4 v = m_pMesh->GetControlPointAt(0);
    EXPECT_NEAR(v[1], 3.0, 1e-12);
    EXPECT_NEAR(std::fabs(v[2]), 2.0, 1e-12);
    EXPECT_NEAR(std::fabs(v[0]), 1.0, 1e-12);
    EXPECT_EQ(m_cScene.Scene()->GetGlobalSettings().GetAxisSystem(), FbxAxisSystem::DirectX);
}

TEST_F(FbxAxisConversionTest, BindPosesAreMadeOnceForSkinnedNodes)
{
    m_cScene.Manager()->CreateMissingBindPoses(m_cScene.Scene());
    // The second call has to notice the pose made by the first; otherwise the count below would be
    // 2.
    m_cScene.Manager()->CreateMissingBindPoses(m_cScene.Scene());
    ASSERT_EQ(m_cScene.Scene()->GetPoseCount(), 1);
    const FbxPose* pPose = m_cScene.Scene()->GetPose(0);
    EXPECT_TRUE(pPose->IsBindPose());
    EXPECT_GE(pPose->Find(m_pNode), 0);
    EXPECT_GE(pPose->Find(m_pBone), 0);
}

TEST(FbxExporterTime, AFixedTimeStampGivesEqualBytes)
{
    dvtest::TempDir cTemp;
    CSceneHolder cScene;
    FbxNode* pNode = FbxNode::Create(cScene.Scene(), "Node");
    cScene.Scene()->GetRootNode()->AddChild(pNode);
    auto write = [&](const std::string& strName)
    {
        FbxExporter* pExporter = FbxExporter::Create(cScene.Manager(), "");
        SFbxTimeStamp sTime;
        // The month, day and time of day keep their defaults, which is why the text expected below
        // reads 2001-01-01 00:00:00:000.
        sTime.m_iYear = 2001;
        pExporter->SetTimeStamp(sTime);
        const std::string strPath = cTemp.File(strName);
        CFbxMemoryOutput cOutput;
        // EXPECT is used since the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(pExporter->Initialize(strPath.c_str()));
        EXPECT_TRUE(pExporter->Export(cScene.Scene(), cOutput));
        pExporter->Destroy();
        return cOutput.GetBytes();
    };
    const std::string strFirst = write("a.fbx");
    EXPECT_NE(strFirst.find("2001-01-01 00:00:00:000"), std::string::npos);
    // Both runs use the same file name, so a path kept in the output could not make them differ.
    EXPECT_EQ(strFirst, write("a.fbx"));
}
} // namespace
