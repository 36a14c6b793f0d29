// The asset road for mesh files: one square leaf written in the program's own mesh format, as OBJ, as
// raw XML and inside an FBX scene (beside another mesh) loads as the same level through each reader,
// and the library's element names every file as it was given, the scene's piece included.

#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"
#include "platform/fbx/Fbx.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
// The square (0, 0)-(2, 1) in the x-y plane facing +z, with texture coordinates 0..1.
const double c_adCorners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};

std::string Dvh()
{
    const int aiCorners[6] = {0, 1, 2, 0, 2, 3};
    std::string s = "2\n";
    for (int c : aiCorners)
    {
        const double x = c_adCorners[c][0], y = c_adCorners[c][1];
        s += std::to_string(x) + " " + std::to_string(y) + " 0 0 0 1 " + std::to_string(x / 2) + " " +
             std::to_string(y) + " 0 0 1 1 1\n";
    }
    return s;
}

std::string Obj()
{
    std::string s;
    for (const auto& a : c_adCorners)
        s += "v " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " 0\n";
    for (const auto& a : c_adCorners)
        s += "vt " + std::to_string(a[0] / 2) + " " + std::to_string(a[1]) + "\n";
    return s + "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
}

std::string Raw()
{
    return "<?xml version=\"1.0\"?><DravolithRaw><Objects><Object ID=\"1\" ParentID=\"-1\" Name=\"Square\">"
           "<Points Count=\"4\"><X>0 2 2 0 </X><Y>0 0 1 1 </Y><Z>0 0 0 0 </Z></Points>"
           "<Vertices Count=\"4\"><NormalX>0 0 0 0 </NormalX><NormalY>0 0 0 0 </NormalY><NormalZ>1 1 1 1 "
           "</NormalZ><TexcoordU>0 1 1 0 </TexcoordU><TexcoordV>0 0 1 1 </TexcoordV></Vertices>"
           "<Triangles Count=\"2\" Material=\"1\"><PointIndices>0 1 2 0 2 3 </PointIndices><VertexIndices>0 "
           "1 2 "
           "0 2 3 </VertexIndices></Triangles></Object></Objects></DravolithRaw>";
}

// A Y-up scene with the square as one quad (node "Square") and a far-away triangle (node "Other").
std::string Fbx()
{
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "scene");
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaYUp);
    auto add = [&](const char* pName, const std::vector<FbxVector4>& vPoints)
    {
        FbxNode* pNode = FbxNode::Create(pScene, pName);
        FbxMesh* pMesh = FbxMesh::Create(pScene, pName);
        pNode->SetNodeAttribute(pMesh);
        pScene->GetRootNode()->AddChild(pNode);
        pMesh->InitControlPoints(static_cast<int>(vPoints.size()));
        std::vector<int> vCorners;
        FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
        pNormals->SetMappingMode(FbxLayerElement::eByControlPoint);
        FbxLayerElementUV* pUV = pMesh->CreateElementUV("map");
        pUV->SetMappingMode(FbxLayerElement::eByControlPoint);
        for (std::size_t i = 0; i < vPoints.size(); ++i)
        {
            // Into the file's Y-up axes: z up becomes y, y becomes -z.
            pMesh->SetControlPointAt(FbxVector4(vPoints[i][0], vPoints[i][2], -vPoints[i][1]),
                                     static_cast<int>(i));
            pNormals->GetDirectArray().Add(FbxVector4(0, 1, 0, 0));
            pUV->GetDirectArray().Add(FbxVector2(vPoints[i][0] / 2, vPoints[i][1]));
            vCorners.push_back(static_cast<int>(i));
        }
        pMesh->SetPolygons(vCorners, {static_cast<int>(vPoints.size())});
    };
    add("Other", {{50, 50, 50}, {51, 50, 50}, {50, 51, 50}});
    add("Square", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    const std::string strBytes = FbxExporter::ExportToMemory(*pScene, 7400);
    pManager->Destroy();
    return strBytes;
}

using SCornerValues = std::array<float, 8>;

// Every triangle corner's position, normal and texture coordinates, sorted, so that levels whose
// vertices are numbered differently compare.
std::vector<SCornerValues> Corners(const SMeshInfo::SLod& sLod)
{
    std::vector<SCornerValues> v;
    for (int i : sLod.m_vTriangles)
    {
        const SMeshAssetVertex& s = sLod.m_vVertices[static_cast<std::size_t>(i)];
        v.push_back({s.m_vecPosition.x, s.m_vecPosition.y, s.m_vecPosition.z, s.m_vecNormal.x,
                     s.m_vecNormal.y, s.m_vecNormal.z, s.m_vecTexCoords.x, s.m_vecTexCoords.y});
    }
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

TEST(FbxAssetRoad, OneLeafInFourFormatsLoadsAsOneLevel)
{
    dvtest::SysApp().Clear();
    dvtest::TempDir cDir;
    const std::string astrFiles[4] = {
        cDir.WriteFile("square.dvh", Dvh()), cDir.WriteFile("square.obj", Obj()),
        cDir.WriteFile("square.xml", Raw()), cDir.WriteFile("scene.fbx", Fbx()) + "#square"};
    CAssets cAssets;
    for (int i = 0; i < 4; ++i)
    {
        cAssets.MakeNewMesh("Leaf" + std::to_string(i), i + 1);
        cAssets.Meshes()[static_cast<std::size_t>(i)].m_vLods[0].m_strFilename = astrFiles[i];
    }
    std::vector<SCornerValues> vFirst;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(astrFiles[i]);
        CAssets::SMesh& sMesh = cAssets.Meshes()[static_cast<std::size_t>(i)];
        ASSERT_TRUE(cAssets.LoadMesh(&sMesh, 0));
        const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
        EXPECT_EQ(sLod.m_vTriangles.size(), 6u);
        EXPECT_EQ(sLod.m_vVertices.size(), 4u);
        const std::vector<SCornerValues> v = Corners(sLod);
        if (i == 0)
        {
            vFirst = v;
            continue;
        }
        ASSERT_EQ(v.size(), vFirst.size());
        for (std::size_t c = 0; c < v.size(); ++c)
        {
            for (std::size_t k = 0; k < 8; ++k)
                EXPECT_NEAR(v[c][k], vFirst[c][k], 1e-5f) << "corner " << c << ", value " << k;
        }
    }
    EXPECT_EQ(dvtest::SysApp().Count("<warning>"), 0);

    // The library's element names the files as given, relative to the document's folder.
    OrlMasterXMLInterface cXml;
    cXml.NewData("Document", "");
    cXml.AddAndMoveToChildNode("Assets");
    cXml.LockRoot();
    cAssets.SaveSpecial(&cXml, false, false, cDir.Path(), true);
    cXml.UnlockRoot();
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(cXml.SaveDataToString().c_str()));
    std::vector<std::string> vNames;
    for (const pugi::xml_node& cMesh : cDocument.child("Document").child("Assets").children("Mesh"))
        vNames.push_back(cMesh.child_value("Filename"));
    EXPECT_EQ(vNames,
              (std::vector<std::string>{"square.dvh", "square.obj", "square.xml", "scene.fbx#square"}));
}
