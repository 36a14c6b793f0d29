// The asset road for mesh files: one square leaf written in the program's own mesh format, as OBJ, as
// raw XML and inside an FBX scene (beside another mesh and a camera) loads as the same level through each reader,
// and the library's element names every file as it was given, the scene's piece included.

#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/MeshAssetFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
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
    const std::string astrFiles[4] = {cDir.WriteFile("square.dvh", dvtest::LeafDvh()),
                                      cDir.WriteFile("square.obj", dvtest::LeafObj()),
                                      cDir.WriteFile("square.xml", dvtest::LeafRaw()),
                                      cDir.WriteFile("scene.fbx", dvtest::LeafFbx()) + "#square"};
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
