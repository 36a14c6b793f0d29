// The FBX scene context: opening and importing once, the axis change, stacks and the timeline, the
// camera list, the mesh-name filter, and the node transforms from poses.

#include "assets/SceneContext.h"
#include "assets/FbxNodeTransforms.h"

#include "platform/fbx/Fbx.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
// Drives SceneContext through its life: construct it on a path, call LoadFile, then pick stacks,
// frames and cameras or pull mesh data out with FillMeshData. Input comes either from fixture
// files found by FixturePath or from small scenes that a test builds and Write exports to a
// temporary directory. The status read along the way is 1 once a file is open, 2 once it is
// imported and 0 after a failed load. The free functions for node transforms are checked on a
// scene kept in memory, and results are compared through ExpectPoint and ExpectMatrix.
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

// Compares x, y and z and leaves out the fourth component, so points match whatever their w is.
void ExpectPoint(const FbxVector4& a, const FbxVector4& b, double dTolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], dTolerance) << "component " << i;
}

// Compares all sixteen entries; a tolerance of 0 asks for exact equality.
void ExpectMatrix(const FbxAMatrix& a, const FbxAMatrix& b, double dTolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), dTolerance) << "row " << r << ", column " << c;
    }
}

// Expected times are built from frame numbers here and compared as whole FbxTime values, so a time
// that falls between two frames does not pass.
FbxTime Frame(int nFrame)
{
    FbxTime t;
    t.SetFrame(nFrame);
    return t;
}

// A node with a one-triangle mesh around a point.
FbxNode* TriangleNode(FbxScene* pScene, const char* pName, const FbxVector4& vAt)
{
    // The node is not yet in the scene's tree; the caller has to add it under the root or another
    // node. The mesh gets a name of its own, such as "StemMesh" for the node "Stem", so the two
    // can be told apart.
    FbxNode* pNode = FbxNode::Create(pScene, pName);
    FbxMesh* pMesh = FbxMesh::Create(pScene, (std::string(pName) + "Mesh").c_str());
    pNode->SetNodeAttribute(pMesh);
    pMesh->InitControlPoints(3);
    pMesh->SetControlPointAt(vAt, 0);
    // The offsets have a fourth component of 0, so adding them moves the point without changing
    // its w. Corner 0 stays exactly at vAt, which is the position the tests look for.
    pMesh->SetControlPointAt(vAt + FbxVector4(1, 0, 0, 0), 1);
    pMesh->SetControlPointAt(vAt + FbxVector4(0, 1, 0, 0), 2);
    pMesh->SetPolygons({0, 1, 2}, {3});
    return pNode;
}

// Like TriangleNode, this leaves the node without a parent, so that a test can choose its place in
// the hierarchy.
FbxNode* CameraNode(FbxScene* pScene, const char* pName)
{
    FbxNode* pNode = FbxNode::Create(pScene, pName);
    pNode->SetNodeAttribute(FbxCamera::Create(pScene, pName));
    return pNode;
}

class SceneContextTest : public testing::Test
{
protected:
    // The SysApp object outlives a single test. Messages left from an earlier one would otherwise
    // be counted by the test that expects exactly one warning.
    void SetUp() override { dvtest::SysApp().Clear(); }

    // Writes the scene that build makes (in a fresh manager) as a binary file.
    std::string Write(const std::string& strName, const std::function<void(FbxScene*)>& build)
    {
        // A manager of its own keeps the objects built here apart from those of the SceneContext
        // that later reads the file, so what a test sees there has come through the file.
        FbxManager* pManager = FbxManager::Create();
        FbxScene* pScene = FbxScene::Create(pManager, "scene");
        build(pScene);
        // The bytes are held in a string before the manager goes, because destroying the manager
        // also destroys the scene they are made from.
        const std::string strBytes = FbxExporter::ExportToMemory(*pScene, 7400);
        pManager->Destroy();
        // Writing the same name again within a test replaces the file, which the loop over the
        // axis systems relies on.
        return m_cDir.WriteFile(strName, strBytes);
    }

    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(SceneContextTest, FilesThatCannotBeReadLeaveNothingUsable)
{
    const std::string strCube = dvtest::ReadFile(FixturePath("blender_cube.fbx"));
    struct SCase
    {
        const char* m_pName;
        std::string m_strPath;
    };
    const SCase asCases[] = {
        {"missing", m_cDir.File("missing.fbx")},
        {"not an FBX file", m_cDir.WriteFile("text.fbx", "v 0 0 0\nf 1 1 1\n")},
        {"cut short", m_cDir.WriteFile("short.fbx", strCube.substr(0, strCube.size() / 2))},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        SceneContext cContext(s.m_strPath.c_str(), 720, 486, false);
        // Whether the constructor already notices the damage depends on the file, so 0 and 1 are
        // both accepted here. After LoadFile has failed, the status has to be 0.
        EXPECT_LE(cContext.GetStatus(), 1u);
        EXPECT_FALSE(cContext.LoadFile());
        EXPECT_EQ(cContext.GetStatus(), 0u);
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = s.m_strPath;
        // Filling a level of detail from a failed context must leave it empty and must not crash.
        cContext.FillMeshData(&sLod);
        EXPECT_TRUE(sLod.m_vVertices.empty());
        EXPECT_TRUE(sLod.m_vTriangles.empty());
        EXPECT_TRUE(sLod.m_v3dAnchors.empty());
        // Nothing imported: choosing a camera or a frame changes nothing.
        EXPECT_FALSE(cContext.SetCurrentCamera("Shot"));
        cContext.GoToTimelineFrame(12);
        EXPECT_EQ(cContext.GetStatus(), 0u);
        EXPECT_EQ(cContext.GetCurrentTime(), FbxTime(0));
        // With nothing imported there is no stack at all, so even index 0 is out of range.
        EXPECT_FALSE(cContext.SetCurrentAnimStack(0));
    }
}

TEST_F(SceneContextTest, ImportsOnceAndKeepsItsListsOnASecondLoad)
{
    SceneContext cContext(FixturePath("blender_cameras.fbx").c_str(), 720, 486, false);
    EXPECT_EQ(cContext.GetStatus(), 1u);
    EXPECT_EQ(cContext.GetScene()->GetRootNode()->GetChildCount(), 0) << "nothing is read before LoadFile";
    ASSERT_TRUE(cContext.LoadFile());
    EXPECT_EQ(cContext.GetStatus(), 2u);
    // Choosing a stack and moving the time first gives the second load some state that it could
    // disturb.
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    cContext.GoToTimelineFrame(6);
    const int nCameras = cContext.GetCameraNodes().GetCount();
    const int nStacks = cContext.GetAnimStackNames().GetCount();
    const FbxTime cNow = cContext.GetCurrentTime(), cStart = cContext.GetStartTime(),
                  cStop = cContext.GetStopTime();
    EXPECT_GT(nCameras, 0);
    EXPECT_GT(nStacks, 0);

    // A second call returns false although the scene stays loaded. The return value alone
    // therefore does not mean that the context is unusable; the status, still 2, tells the
    // difference.
    EXPECT_FALSE(cContext.LoadFile());
    EXPECT_EQ(cContext.GetStatus(), 2u);
    EXPECT_EQ(cContext.GetCameraNodes().GetCount(), nCameras);
    EXPECT_EQ(cContext.GetAnimStackNames().GetCount(), nStacks);
    EXPECT_EQ(cContext.GetCurrentTime(), cNow);
    EXPECT_EQ(cContext.GetStartTime(), cStart);
    EXPECT_EQ(cContext.GetStopTime(), cStop);
}

TEST_F(SceneContextTest, OnlyScenesOutsideTheZUpRightHandedSystemAreConverted)
{
    struct SCase
    {
        const char* m_pName;
        FbxAxisSystem m_cSystem;
        // Both positions are given in the file's own axes, before any conversion.
        FbxVector4 m_vCamera, m_vMeshPoint;
    };
    // The camera and the mesh's first point sit one unit along the file's up axis.
    const SCase asCases[] = {
        {"Z up, right-handed", FbxAxisSystem::MayaZUp, {0, 0, 1}, {0, 0, 1}},
        {"Y up, right-handed", FbxAxisSystem::MayaYUp, {0, 1, 0}, {0, 1, 0}},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        const std::string strPath =
            Write("axes.fbx",
                  [&](FbxScene* pScene)
                  {
                      // The axis system is only recorded in the settings and the points are not
                      // turned, so the reader has to do the conversion.
                      pScene->GetGlobalSettings().SetAxisSystem(s.m_cSystem);
                      FbxNode* pCamera = CameraNode(pScene, "Camera");
                      pCamera->LclTranslation.Set(FbxDouble3(s.m_vCamera[0], s.m_vCamera[1], s.m_vCamera[2]));
                      pScene->GetRootNode()->AddChild(pCamera);
                      pScene->GetRootNode()->AddChild(TriangleNode(pScene, "Leaf", s.m_vMeshPoint));
                  });
        SceneContext cContext(strPath.c_str(), 720, 486, false);
        ASSERT_TRUE(cContext.LoadFile());
        // For the Y-up file the change turns (x, y, z) into (x, -z, y), so (0, 1, 0) becomes (0,
        // 0, 1). The Z-up file already holds (0, 0, 1) and would come out wrong if it were turned
        // as well.
        EXPECT_EQ(cContext.GetScene()->GetGlobalSettings().GetAxisSystem(), FbxAxisSystem::MayaZUp);
        ASSERT_EQ(cContext.GetCameraNodes().GetCount(), 1);
        // Up is +Z afterwards either way.
        ExpectPoint(GetGlobalPosition(cContext.GetCameraNodes()[0], FbxTime(0)).GetT(), FbxVector4(0, 0, 1));
        // The camera shows that the nodes were converted; the mesh data is checked separately
        // because it reaches the caller by another path, as plain vertices.
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = strPath;
        cContext.FillMeshData(&sLod);
        ASSERT_EQ(sLod.m_vTriangles.size(), 3u);
        // The triangle list holds vertex indices, three to a triangle, so the first corner is
        // reached through its index and no order of the vertex array is assumed.
        const OrlVec3& v = sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[0])].m_vecPosition;
        EXPECT_NEAR(v.x, 0.0f, 1e-6f);
        EXPECT_NEAR(v.y, 0.0f, 1e-6f);
        EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    }
}

TEST_F(SceneContextTest, WithoutStacksEveryFrameIsTimeZero)
{
    const std::string strPath = Write("still.fbx", [](FbxScene* pScene)
                                      { pScene->GetRootNode()->AddChild(CameraNode(pScene, "Camera")); });
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    EXPECT_EQ(cContext.GetAnimStackNames().GetCount(), 0);
    EXPECT_FALSE(cContext.SetCurrentAnimStack(0));
    // The element types are spelled out because the braced list needs a single type, and 1 << 40
    // does not fit in a 32-bit int.
    for (std::int64_t nFrame : {std::int64_t(-7), std::int64_t(0), std::int64_t(5), std::int64_t(1) << 40})
    {
        cContext.GoToTimelineFrame(nFrame);
        EXPECT_EQ(cContext.GetCurrentTime(), FbxTime(0)) << nFrame;
    }
    EXPECT_EQ(cContext.GetStartTime(), FbxTime(0));
    EXPECT_EQ(cContext.GetStopTime(), FbxTime(0));
}

TEST_F(SceneContextTest, StacksSetTheTimelineAndFramesClampToIt)
{
    // Two stacks: "Walk" with a take of frames 10 to 20, "Run" whose take is renamed after writing so
    // that it falls back to the timeline's default span of frames 3 to 40.
    std::string strPath =
        Write("stacks.fbx",
              [](FbxScene* pScene)
              {
                  pScene->GetGlobalSettings().SetTimelineDefaultTimeSpan(FbxTimeSpan(Frame(3), Frame(40)));
                  for (const char* pName : {"Walk", "Run1"})
                  {
                      FbxAnimStack* pStack = FbxAnimStack::Create(pScene, pName);
                      // The layer gets a name derived from its stack, so the test can tell below
                      // that the current layer belongs to the chosen stack.
                      pStack->AddMember(FbxAnimLayer::Create(pScene, (std::string(pName) + "Layer").c_str()));
                      pStack->SetLocalTimeSpan(FbxTimeSpan(Frame(10), Frame(20)));
                  }
              });
    std::string strBytes = dvtest::ReadFile(strPath);
    // Starts at the last "Takes" in the file and turns each "Run1" after it into "Run2", while the
    // stack object further up keeps its name. The stack then finds no take under its name. The
    // replacement has the same length, which matters because a binary FBX file stores byte offsets
    // that an inserted or removed byte would make wrong.
    for (std::size_t i = strBytes.rfind("Takes"); (i = strBytes.find("Run1", i)) != std::string::npos; ++i)
        strBytes[i + 3] = '2';
    strPath = m_cDir.WriteFile("stacks.fbx", strBytes);

    SceneContext cContext(strPath.c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    ASSERT_EQ(cContext.GetAnimStackNames().GetCount(), 2);
    EXPECT_EQ(*cContext.GetAnimStackNames()[0], "Walk");
    // Two stacks have the indices 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(cContext.SetCurrentAnimStack(2));

    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    EXPECT_STREQ(cContext.GetCurrentAnimLayer()->GetName(), "WalkLayer");
    EXPECT_EQ(cContext.GetScene()->GetCurrentAnimationStack()->GetName(), std::string("Walk"));
    EXPECT_EQ(cContext.GetStartTime(), Frame(10));
    EXPECT_EQ(cContext.GetStopTime(), Frame(20));
    // Choosing a stack also moves the current time to its start.
    EXPECT_EQ(cContext.GetCurrentTime(), Frame(10));
    struct SCase
    {
        std::int64_t m_nFrame;
        int m_nExpected;
    };
    // Covers both ends, the inside and frames far outside. Cut to 32 bits, 1 << 40 would become 0
    // and clamp to frame 10 instead of 20, so the frame number must keep its full width until it
    // is clamped.
    for (const SCase& s : {SCase{5, 10}, SCase{10, 10}, SCase{15, 15}, SCase{20, 20}, SCase{25, 20},
                           SCase{-(std::int64_t(1) << 40), 10}, SCase{std::int64_t(1) << 40, 20}})
    {
        cContext.GoToTimelineFrame(s.m_nFrame);
        EXPECT_EQ(cContext.GetCurrentTime(), Frame(s.m_nExpected)) << s.m_nFrame;
    }

    ASSERT_TRUE(cContext.SetCurrentAnimStack(1));
    // The span 10 to 20 set on this stack when it was built does not come back, since its take can
    // no longer be found by name.
    EXPECT_EQ(cContext.GetStartTime(), Frame(3));
    EXPECT_EQ(cContext.GetStopTime(), Frame(40));
}

TEST_F(SceneContextTest, CameraNodesAreListedParentFirst)
{
    const std::string strPath = Write("cameras.fbx",
                                      [](FbxScene* pScene)
                                      {
                                          // The tree is Group > Outer > (Inner, Prop), then Last.
                                          // A walk that visits a node before its children gives
                                          // Outer, Inner, Last; it must go through Group, which is
                                          // no camera, and on below Outer, which is one.
                                          FbxNode* pOuter = CameraNode(pScene, "Outer");
                                          FbxNode* pGroup = FbxNode::Create(pScene, "Group");
                                          pScene->GetRootNode()->AddChild(pGroup);
                                          pGroup->AddChild(pOuter);
                                          pOuter->AddChild(CameraNode(pScene, "Inner"));
                                          pOuter->AddChild(TriangleNode(pScene, "Prop", FbxVector4(0, 0, 0)));
                                          pScene->GetRootNode()->AddChild(CameraNode(pScene, "Last"));
                                      });
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    std::vector<std::string> vNames;
    for (FbxNode* pNode : cContext.GetCameraNodes())
        vNames.push_back(pNode->GetName());
    EXPECT_EQ(vNames, (std::vector<std::string>{"Outer", "Inner", "Last"}));
    EXPECT_TRUE(cContext.SetCurrentCamera("Inner"));
    EXPECT_EQ(cContext.GetScene()->GetGlobalSettings().GetDefaultCamera(), "Inner");
    // A null name is refused and the earlier choice stays in force.
    EXPECT_FALSE(cContext.SetCurrentCamera(nullptr));
    EXPECT_EQ(cContext.GetScene()->GetGlobalSettings().GetDefaultCamera(), "Inner");
}

TEST_F(SceneContextTest, TheTextAfterTheLastHashNamesTheMesh)
{
    const std::string strPath =
        Write("parts.fbx",
              [](FbxScene* pScene)
              {
                  pScene->GetRootNode()->AddChild(TriangleNode(pScene, "Stem", FbxVector4(0, 0, 0)));
                  pScene->GetRootNode()->AddChild(TriangleNode(pScene, "b", FbxVector4(5, 0, 0)));
              });
    struct SCase
    {
        std::string m_strSuffix;
        std::size_t m_nTriangles;
        float m_fFirstX;
    };
    // "#a#b#Stem" selects "Stem" at x = 0 and "#Stem#b" selects "b" at x = 5, so neither the first
    // hash nor the whole suffix decides. Without a suffix both triangles are delivered.
    for (const SCase& s : {SCase{"#a#b#Stem", 1, 0.0f}, SCase{"#Stem#b", 1, 5.0f}, SCase{"", 2, 0.0f}})
    {
        SCOPED_TRACE(s.m_strSuffix);
        SceneContext cContext(strPath.c_str(), 720, 486, false);
        ASSERT_TRUE(cContext.LoadFile());
        SMeshInfo::SLod sLod;
        // The suffix is put on the name in the level of detail; the context itself opens the plain
        // path, as no file with the suffix exists.
        sLod.m_strFilename = strPath + s.m_strSuffix;
        cContext.FillMeshData(&sLod);
        ASSERT_EQ(sLod.m_vTriangles.size(), 3 * s.m_nTriangles);
        EXPECT_EQ(sLod.m_vVertices[0].m_vecPosition.x, s.m_fFirstX);
    }
}

TEST_F(SceneContextTest, VertexCachesAreSwitchedOff)
{
    const std::string strPath = Write("cached.fbx",
                                      [](FbxScene* pScene)
                                      {
                                          FbxNode* pNode = TriangleNode(pScene, "Leaf", FbxVector4(0, 0, 0));
                                          pScene->GetRootNode()->AddChild(pNode);
                                          FbxVertexCacheDeformer* pDeformer =
                                              FbxVertexCacheDeformer::Create(pScene, "cache");
                                          FbxCache* pCache = FbxCache::Create(pScene, "cacheFile");
                                          // The cache path points to no real file, so the test
                                          // does not depend on cache data being read.
                                          pCache->SetCacheFileName("leaf.mc", "/nowhere/leaf.mc");
                                          pCache->SetCacheFileFormat(FbxCache::eChannelCache);
                                          pDeformer->SetCache(pCache);
                                          pDeformer->Active.Set(true);
                                          pNode->GetMesh()->AddDeformer(pDeformer);
                                      });
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    FbxScene* pScene = cContext.GetScene();
    // The deformer must still be in the scene. If it had been dropped, there would be nothing
    // whose switch could be checked.
    ASSERT_EQ(pScene->GetSrcObjectCount<FbxVertexCacheDeformer>(), 1);
    EXPECT_FALSE(pScene->GetSrcObject<FbxVertexCacheDeformer>(0)->Active.Get());
}

TEST_F(SceneContextTest, SuiteScenesComeInZUpWithTheirAnimatedCamera)
{
    SceneContext cContext(FixturePath("blender_cameras.fbx").c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    std::vector<std::string> vNames;
    for (FbxNode* pNode : cContext.GetCameraNodes())
        vNames.push_back(pNode->GetName());
    // The order of the list has its own test, so the names are sorted and just the set of cameras
    // counts here.
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ(vNames, (std::vector<std::string>{"Shot", "Top"}));
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    FbxNode* pShot = cContext.GetScene()->FindNodeByName("Shot");
    ASSERT_NE(pShot, nullptr);
    // The suite's scene is Z up: its positions come back as they were made (in its unit).
    const double dUnit = cContext.GetScene()->GetGlobalSettings().GetSystemUnit().GetScaleFactor() / 100.0;
    // Frames -100 and 1000 lean on the clamping to the stack's span, so the two checks read the
    // camera at the start and at the end of its move without naming the real frames.
    cContext.GoToTimelineFrame(-100);
    ExpectPoint(GetGlobalPosition(pShot, cContext.GetCurrentTime()).GetT(),
                FbxVector4(0, -10, 2) * (1.0 / dUnit), 1e-4);
    cContext.GoToTimelineFrame(1000);
    ExpectPoint(GetGlobalPosition(pShot, cContext.GetCurrentTime()).GetT(),
                FbxVector4(2, -8, 2) * (1.0 / dUnit), 1e-4);
    FbxNode* pTop = cContext.GetScene()->FindNodeByName("Top");
    ExpectPoint(GetGlobalPosition(pTop, cContext.GetCurrentTime()).GetT(),
                FbxVector4(0, 0, 20) * (1.0 / dUnit), 1e-4);
}

TEST_F(SceneContextTest, PosesGiveGlobalTransforms)
{
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "scene");
    FbxNode* pParent = FbxNode::Create(pScene, "parent");
    FbxNode* pChild = FbxNode::Create(pScene, "child");
    // This node is never added to the tree, so it has no parent whose transform could be applied.
    FbxNode* pLoose = FbxNode::Create(pScene, "loose");
    pScene->GetRootNode()->AddChild(pParent);
    pParent->AddChild(pChild);
    pParent->LclTranslation.Set(FbxDouble3(1, 0, 0));
    pChild->LclTranslation.Set(FbxDouble3(0, 1, 0));
    // The pose matrix differs from the nodes' own translations in position, rotation and scale, so
    // a result shows whether it came from the pose or from evaluating the node.
    const FbxMatrix cPoseMatrix(FbxVector4(0, 0, 5), FbxVector4(0, 90, 0), FbxVector4(2, 2, 2));
    const FbxAMatrix cGiven(FbxVector4(0, 0, -3), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1));

    FbxPose* pBind = FbxPose::Create(pScene, "bind");
    // No SetIsBindPose call is made for this pose, since a new FbxPose is a bind pose by default;
    // the two rest poses have to switch that off.
    pBind->Add(pChild, cPoseMatrix, true);
    FbxPose* pRestGlobal = FbxPose::Create(pScene, "global");
    pRestGlobal->SetIsBindPose(false);
    pRestGlobal->Add(pChild, cPoseMatrix, false);
    FbxPose* pRestLocal = FbxPose::Create(pScene, "local");
    pRestLocal->SetIsBindPose(false);
    pRestLocal->Add(pChild, cPoseMatrix, true);
    pRestLocal->Add(pLoose, cPoseMatrix, true);

    const FbxAMatrix cParentGlobal = pParent->EvaluateGlobalTransform(FbxTime(0));
    const FbxAMatrix cChildGlobal = pChild->EvaluateGlobalTransform(FbxTime(0));
    struct SCase
    {
        const char* m_pName;
        FbxNode* m_pNode;
        FbxPose* m_pPose;
        const FbxAMatrix* m_pParent;
        FbxAMatrix m_cExpected;
    };
    // The order of the factors matters: the parent stands on the left. With the parent at (1, 0,
    // 0) the local matrix ends up at (1, 0, 5), and with cGiven at (0, 0, -3) it ends up at (0, 0,
    // 2). A node that is missing from the pose falls back to its evaluated transform.
    const SCase asCases[] = {
        {"no pose", pChild, nullptr, nullptr, cChildGlobal},
        {"not in the pose", pParent, pBind, nullptr, cParentGlobal},
        {"a bind pose's matrix as it is, even marked local", pChild, pBind, nullptr, cPoseMatrix},
        {"a global matrix of a rest pose", pChild, pRestGlobal, nullptr, cPoseMatrix},
        {"a local matrix after the parent's transform", pChild, pRestLocal, nullptr,
         cParentGlobal * cPoseMatrix},
        {"a local matrix after the given parent matrix", pChild, pRestLocal, &cGiven, cGiven * cPoseMatrix},
        {"a local matrix without parent is the matrix itself", pLoose, pRestLocal, nullptr, cPoseMatrix},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_pName);
        // The call gets a copy, so cGiven keeps its value whatever is done through the pointer.
        // Cases without a parent matrix pass null rather than an identity matrix, because null
        // lets the node's real parent be used.
        FbxAMatrix cParent = s.m_pParent ? *s.m_pParent : FbxAMatrix();
        ExpectMatrix(GetGlobalPosition(s.m_pNode, FbxTime(0), s.m_pPose, s.m_pParent ? &cParent : nullptr),
                     s.m_cExpected);
    }
    // Index 1 is the second node added to the pose, pLoose.
    ExpectMatrix(GetPoseMatrix(pRestLocal, 1), cPoseMatrix, 0.0);

    pChild->SetGeometricTranslation(FbxNode::eSourcePivot, FbxVector4(1, 2, 3));
    pChild->SetGeometricRotation(FbxNode::eSourcePivot, FbxVector4(0, 0, 90));
    pChild->SetGeometricScaling(FbxNode::eSourcePivot, FbxVector4(3, 3, 3));
    // Scaling comes first, then rotation, then translation: (1, 0, 0) becomes (3, 0, 0), a turn of
    // 90 degrees about z makes it (0, 3, 0), and the offset (1, 2, 3) brings it to (1, 5, 3).
    ExpectPoint(GetGeometry(pChild).MultT(FbxVector4(1, 0, 0)), FbxVector4(1, 5, 3));
    // A node with no geometric offsets gives exactly the identity.
    ExpectMatrix(GetGeometry(pParent), FbxAMatrix(), 0.0);
    // This comes last because the nodes and poses used above belong to the manager and go with it.
    pManager->Destroy();
}

TEST_F(SceneContextTest, TextFilesAreReadByTheirContentWhateverTheirName)
{
    const std::string strText = dvtest::ReadFile(FixturePath("assimp_pair.fbx"));
    // The same text is stored under two extensions, so a reader that chose the format by the file
    // name would fail on the second.
    for (const char* pName : {"pair.fbx", "pair.bin"})
    {
        SCOPED_TRACE(pName);
        const std::string strPath = m_cDir.WriteFile(pName, strText);
        SceneContext cContext(strPath.c_str(), 720, 486, false);
        EXPECT_EQ(cContext.GetStatus(), 1u);
        ASSERT_TRUE(cContext.LoadFile());
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = strPath;
        cContext.FillMeshData(&sLod);
        // A quad and a triangle.
        EXPECT_EQ(sLod.m_vTriangles.size(), 9u);
    }
}

TEST_F(SceneContextTest, PolygonsThatCannotBeCutCleanlyAreFannedWithAWarning)
{
    const std::string strPath =
        Write("crossed.fbx",
              [](FbxScene* pScene)
              {
                  // The file is already Z up, so no axis change touches the points.
                  pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaZUp);
                  FbxNode* pNode = FbxNode::Create(pScene, "Crossed");
                  FbxMesh* pMesh = FbxMesh::Create(pScene, "CrossedMesh");
                  pNode->SetNodeAttribute(pMesh);
                  pScene->GetRootNode()->AddChild(pNode);
                  // The outline crosses itself: the closing edge from (5, 6) back to (0, 0) cuts
                  // the edge from (5, 5) to (-5, 5).
                  const FbxVector4 avPoints[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                                  {5, 5, 0}, {-5, 5, 0}, {5, 4, 0},   {5, 6, 0}};
                  pMesh->InitControlPoints(8);
                  for (int i = 0; i < 8; ++i)
                      pMesh->SetControlPointAt(avPoints[i], i);
                  pMesh->SetPolygons({0, 1, 2, 3, 4, 5, 6, 7}, {8});
              });
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    // The message is counted before FillMeshData is called, so the cutting has to happen during
    // LoadFile.
    EXPECT_EQ(dvtest::SysApp().Count("could not be cut into triangles"), 1);
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = strPath;
    cContext.FillMeshData(&sLod);
    // A fan over 8 corners has 8 - 2 = 6 triangles, which makes 18 indices; the polygon is kept
    // rather than dropped.
    EXPECT_EQ(sLod.m_vTriangles.size(), 18u);
}
