// Reads every fixture, and every file our writer makes, with an independent importer and checks that
// it sees what our reader sees: node names and hierarchy, control points and polygons, and the local
// transforms of plain nodes.

#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace fbxsdk;

// The other importer leaks a few blocks of its own when it reads blend shapes (it does so for the
// 3D suite's shapes fixture alone, in a program of a few lines too); the leak checker of sanitizer
// builds is told to pass over what that library allocates.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker's runtime looks this function up by its plain C name, so it keeps C linkage
    // and stays outside the unnamed namespace below.
    return "leak:libassimp.so\n";
}

namespace
{
using Polygon = std::vector<std::array<double, 3>>;

struct SInput
{
    std::string m_strName;
    std::string m_strBytes;
};

// A scene built in code with a two-level hierarchy, a plain transform, a mesh of a quad and a
// triangle, and a node with pivots.
void BuildScene(FbxScene* pScene, double dUnit)
{
    // The unit is stored as a scale factor while the lengths below stay the same, so the files for
    // 1 and 100 must give equal coordinates.
    pScene->GetGlobalSettings().SetSystemUnit(FbxSystemUnit(dUnit));
    FbxNode* pBranch = FbxNode::Create(pScene, "Branch");
    pBranch->LclTranslation.Set(FbxDouble3(1, -2, 3));
    pBranch->LclRotation.Set(FbxDouble3(15, -30, 60));
    pBranch->LclScaling.Set(FbxDouble3(1, 2, 3));
    pScene->GetRootNode()->AddChild(pBranch);
    FbxNode* pLeaf = FbxNode::Create(pScene, "Leaf");
    pLeaf->LclTranslation.Set(FbxDouble3(0, 0, 5));
    pBranch->AddChild(pLeaf);
    FbxMesh* pMesh = FbxMesh::Create(pScene, "LeafMesh");
    pLeaf->SetNodeAttribute(pMesh);
    pMesh->InitControlPoints(5);
    const FbxVector4 avPoints[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}, {2, 0.5, -1}};
    for (int i = 0; i < 5; ++i)
        pMesh->SetControlPointAt(avPoints[i], i);
    // The seven corners are cut by the sizes 4 and 3: the quad 0 1 2 3, then the triangle 1 4 2,
    // which shares points 1 and 2 with the quad.
    pMesh->SetPolygons({0, 1, 2, 3, 1, 4, 2}, {4, 3});
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        pNormals->GetDirectArray().Add(FbxVector4(0, 0, 1, 0));
    FbxLayerElementUV* pUV = pMesh->CreateElementUV("uv0");
    pUV->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        pUV->GetDirectArray().Add(FbxVector2(avPoints[i][0], avPoints[i][1]));
    FbxSurfaceMaterial* pMaterial = FbxSurfacePhong::Create(pScene, "Green");
    pLeaf->AddMaterial(pMaterial);
    FbxLayerElementMaterial* pMaterials = pMesh->CreateElementMaterial();
    pMaterials->SetMappingMode(FbxLayerElement::eAllSame);
    pMaterials->GetIndexArray().Add(0);
    // The pivot and the pre-rotation make IsPlain() false for this node, so its name and its place
    // under Branch are compared but its matrix is not.
    FbxNode* pPivoted = FbxNode::Create(pScene, "Pivoted");
    pPivoted->SetRotationPivot(FbxNode::eSourcePivot, FbxVector4(1, 1, 0));
    pPivoted->SetPreRotation(FbxNode::eSourcePivot, FbxVector4(0, 0, 90));
    pPivoted->RotationActive.Set(true);
    pBranch->AddChild(pPivoted);
}

// Collects the fixtures as they are, then ten files from our writer: for each of two versions, the
// built scene in two units and three fixtures imported and written again.
std::vector<SInput> Inputs()
{
    std::vector<SInput> vInputs;
    for (const std::string& strName : fbxtest::BinaryFixtures())
        vInputs.push_back({strName, fbxtest::ReadFixture(strName)});
    for (const std::string& strName : fbxtest::TextFixtures())
        vInputs.push_back({strName, fbxtest::ReadFixture(strName)});
    // Record counts and offsets take 4 bytes in version 7400 and 8 bytes in 7500, so both layouts
    // go to the other importer.
    for (std::uint32_t nVersion : {7400u, 7500u})
    {
        for (double dUnit : {1.0, 100.0})
        {
            fbxtest::CSceneHolder cHolder;
            BuildScene(cHolder.Scene(), dUnit);
            vInputs.push_back(
                {"built scene, unit " + std::to_string(dUnit) + ", version " + std::to_string(nVersion),
                 FbxExporter::ExportToMemory(*cHolder.Scene(), nVersion)});
        }
        for (const char* pName : {"blender_skin.fbx", "blender_hierarchy.fbx", "assimp_pair.fbx"})
        {
            fbxtest::CSceneHolder cHolder;
            // A fatal assertion can't be used in a function that returns a value, so a failed
            // import is reported here and the loop goes on.
            EXPECT_EQ(cHolder.ImportFixture(pName), "");
            vInputs.push_back({std::string(pName) + " rewritten as " + std::to_string(nVersion),
                               FbxExporter::ExportToMemory(*cHolder.Scene(), nVersion)});
        }
    }
    return vInputs;
}

// Looks at direct children only and returns the first with this name, or null. CompareNodes()
// pairs nodes by it, so siblings need distinct names to be paired one to one.
const aiNode* FindChild(const aiNode* pNode, const std::string& strName)
{
    for (unsigned i = 0; i < pNode->mNumChildren; ++i)
    {
        if (strName == pNode->mChildren[i]->mName.C_Str())
            return pNode->mChildren[i];
    }
    return nullptr;
}

// Sorts its own copy, so the caller's list keeps its order, and joins it to one string that a
// failure can print whole: "b" and "a" give "a;b;". Repeated names stay in, so their number has to
// agree as well.
std::string SortedNames(std::vector<std::string> vNames)
{
    std::sort(vNames.begin(), vNames.end());
    std::string strAll;
    for (const std::string& str : vNames)
        strAll += str + ";";
    return strAll;
}

// Our polygons of a mesh as positions, sorted so that the other importer's order does not matter.
std::vector<Polygon> OurPolygons(const FbxMesh& cMesh, double dScale)
{
    std::vector<Polygon> vPolygons;
    for (int p = 0; p < cMesh.GetPolygonCount(); ++p)
    {
        Polygon vPolygon;
        for (int c = 0; c < cMesh.GetPolygonSize(p); ++c)
        {
            const FbxVector4 v = cMesh.GetControlPointAt(cMesh.GetPolygonVertex(p, c));
            vPolygon.push_back({v[0] * dScale, v[1] * dScale, v[2] * dScale});
        }
        vPolygons.push_back(vPolygon);
    }
    // Only the list of polygons is sorted. The corners keep their order, so both importers must
    // agree on the first corner and the winding of each polygon.
    std::sort(vPolygons.begin(), vPolygons.end());
    return vPolygons;
}

std::vector<Polygon> TheirPolygons(const aiScene& cScene, const aiNode& cNode)
{
    std::vector<Polygon> vPolygons;
    // The importer splits a mesh that uses several materials into one mesh per material, all
    // listed at the node, so the faces of all of them are gathered before sorting.
    for (unsigned m = 0; m < cNode.mNumMeshes; ++m)
    {
        const aiMesh* pMesh = cScene.mMeshes[cNode.mMeshes[m]];
        for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
        {
            Polygon vPolygon;
            for (unsigned k = 0; k < pMesh->mFaces[f].mNumIndices; ++k)
            {
                const aiVector3D& v = pMesh->mVertices[pMesh->mFaces[f].mIndices[k]];
                vPolygon.push_back({v.x, v.y, v.z});
            }
            vPolygons.push_back(vPolygon);
        }
    }
    std::sort(vPolygons.begin(), vPolygons.end());
    return vPolygons;
}

// True when the local transform is nothing but translation, XYZ rotation and scaling, which is
// what the matrix in CompareNodes() is built from. One offset, pivot, extra rotation or geometric
// part is enough to leave the node's matrix out.
bool IsPlain(const FbxNode& cNode)
{
    const FbxDouble3 vZero(0, 0, 0);
    const FbxDouble3 vOne(1, 1, 1);
    return cNode.RotationOrder.Get() == eEulerXYZ && cNode.RotationOffset.Get() == vZero &&
           cNode.RotationPivot.Get() == vZero && cNode.ScalingOffset.Get() == vZero &&
           cNode.ScalingPivot.Get() == vZero && cNode.PreRotation.Get() == vZero &&
           cNode.PostRotation.Get() == vZero && cNode.GeometricTranslation.Get() == vZero &&
           cNode.GeometricRotation.Get() == vZero && cNode.GeometricScaling.Get() == vOne;
}

// Compares a node of ours with theirs, then their children, recursively.
void CompareNodes(const std::string& strInput, const FbxNode& cOurs, const aiScene& cScene,
                  const aiNode& cTheirs, double dScale)
{
    SCOPED_TRACE(strInput + ", node " + cOurs.GetName());
    std::vector<std::string> vOurs, vTheirs;
    for (int i = 0; i < cOurs.GetChildCount(); ++i)
        vOurs.push_back(cOurs.GetChild(i)->GetName());
    for (unsigned i = 0; i < cTheirs.mNumChildren; ++i)
        vTheirs.push_back(cTheirs.mChildren[i]->mName.C_Str());
    // Checked before anything is paired. A fatal failure leaves only this call: the node's subtree
    // is skipped, while its parent goes on with the next sibling.
    ASSERT_EQ(SortedNames(vOurs), SortedNames(vTheirs));

    if (const FbxMesh* pMesh = cOurs.GetMesh())
    {
        const std::vector<Polygon> vA = OurPolygons(*pMesh, dScale);
        const std::vector<Polygon> vB = TheirPolygons(cScene, cTheirs);
        ASSERT_EQ(vA.size(), vB.size());
        for (std::size_t p = 0; p < vA.size(); ++p)
        {
            ASSERT_EQ(vA[p].size(), vB[p].size()) << p;
            for (std::size_t c = 0; c < vA[p].size(); ++c)
            {
                // The tolerance is nearly absolute around zero and relative for large values: 1e-4
                // at 0 and 0.01 at 99. Their coordinates are floats by default, ours are doubles.
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(vA[p][c][k], vB[p][c][k], 1e-4 * (1.0 + std::fabs(vA[p][c][k])))
                        << p << " " << c;
            }
        }
    }
    if (&cOurs != cOurs.GetScene()->GetRootNode() && IsPlain(cOurs))
    {
        FbxDouble3 vT = cOurs.LclTranslation.Get();
        const FbxAMatrix cLocal(FbxVector4(vT[0] * dScale, vT[1] * dScale, vT[2] * dScale),
                                FbxVector4(cOurs.LclRotation.Get()), FbxVector4(cOurs.LclScaling.Get()));
        // Theirs is stored for column vectors: its row r, column c is our row c, column r.
        for (int r = 0; r < 4; ++r)
        {
            // For example the x translation is row 3, column 0 of our matrix and row 0, column 3
            // of theirs; Branch has 1 there.
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(cLocal.Get(c, r), cTheirs.mTransformation[r][c],
                            1e-4 * (1.0 + std::fabs(cLocal.Get(c, r))))
                    << r << ", " << c;
        }
    }
    for (int i = 0; i < cOurs.GetChildCount(); ++i)
    {
        const FbxNode* pChild = cOurs.GetChild(i);
        const aiNode* pTheirs = FindChild(&cTheirs, pChild->GetName());
        ASSERT_NE(pTheirs, nullptr);
        CompareNodes(strInput, *pChild, cScene, *pTheirs, dScale);
    }
}
} // namespace

TEST(FbxAssimpCrossCheck, NamesHierarchyPolygonsAndPlainTransformsAgree)
{
    for (const SInput& sInput : Inputs())
    {
        fbxtest::CSceneHolder cHolder;
        ASSERT_EQ(cHolder.ImportBytes(sInput.m_strBytes), "") << sInput.m_strName;
        // The importer owns the scene it returns, so it has to live until CompareNodes() is done.
        Assimp::Importer cImporter;
        // With pivots preserved the importer would insert helper nodes for them, and the child
        // lists would no longer match ours.
        cImporter.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        // No post-processing flags are given, so polygons are not triangulated and vertices are
        // not joined. The hint names the format because bytes in memory have no file extension.
        const aiScene* pTheirs =
            cImporter.ReadFileFromMemory(sInput.m_strBytes.data(), sInput.m_strBytes.size(), 0, "fbx");
        ASSERT_NE(pTheirs, nullptr) << sInput.m_strName << ": " << cImporter.GetErrorString();
        // Both keep lengths in the file's unit and report the unit alike.
        float fUnit = 0.0f;
        ASSERT_NE(pTheirs->mMetaData, nullptr);
        ASSERT_TRUE(pTheirs->mMetaData->Get("UnitScaleFactor", fUnit)) << sInput.m_strName;
        EXPECT_FLOAT_EQ(
            fUnit, static_cast<float>(cHolder.Scene()->GetGlobalSettings().GetSystemUnit().GetScaleFactor()))
            << sInput.m_strName;
        // A factor of 1 states that neither importer converts lengths to another unit; it reaches
        // both the polygons and the translations.
        const double dScale = 1.0;
        CompareNodes(sInput.m_strName, *cHolder.Scene()->GetRootNode(), *pTheirs, *pTheirs->mRootNode,
                     dScale);
    }
}
