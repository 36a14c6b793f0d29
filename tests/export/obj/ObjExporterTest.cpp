/*
 * Checks the OBJ export at three depths: whole exports through the extension lookup, the text of
 * single batches, and the text of single numbers. Whole exports start from the fixture's two leaf
 * chunks, which the export turns into batches, and the results are read back as text, through
 * Assimp, or from the geometry that the export has changed. Batch texts are compared with a
 * second, simple writer in this file that shares the number formatting with the real one, so the
 * numbers are checked on their own against printf. Tests that change the locale or the thread
 * count set them again, since both hold for the whole process.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <FreeImage.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <omp.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two leaf nodes with grid skins, one of them of quads, in a geometry ready for export.
class ObjExportTest : public testing::Test
{
protected:
    // Export finds its exporter by file extension, so the exporters must be registered before a
    // test body runs.
    ObjExportTest() { RegisterExporters(); }

    // Fills the geometry with two leaf chunks (material 1 and 2) of 2 by 1 cells; the second has quads.
    void Fill(CTreeGeometry& cGeometry)
    {
        // The geometry is tied to the builder, which also made the skins and nodes. The builder is
        // a fixture member and so outlives the geometries that are local to the tests.
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        for (int nMaterial = 1; nMaterial <= 2; ++nMaterial)
        {
            CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
            sMaterial.m_nId = nMaterial;
            // The blanks and the '#' are there for the name cleaning: the files must show this
            // material as Oak_bark_2_Mat.
            sMaterial.m_strName = nMaterial == 1 ? "Oak bark #2" : "Leaf";
            // Gloss 0 and 0.1 lead to the exponents 1 and 60.1111 in the material library.
            sMaterial.m_aMaps[MAP_GLOSS].m_vecColor.x = nMaterial == 1 ? 0.0f : 0.1f;
        }
        CGenerator* pLeaves = m_cBuilder.Generator("Leaves");
        CSkin& cFirst = m_cBuilder.Grid(2, 1);
        CSkin& cSecond = m_cBuilder.Grid(2, 1, OrlVec3(0.0f, 0.0f, 1.0f), true);
        cGeometry.AddChunk(
            dvtest::CGeometryBuilder::Chunk(m_cBuilder.Node(), pLeaves, &cFirst, GEOMETRY_LEAVES, 1));
        cGeometry.AddChunk(
            dvtest::CGeometryBuilder::Chunk(m_cBuilder.Node(), pLeaves, &cSecond, GEOMETRY_LEAVES, 2));
    }

    // Messages are cleared first, so that a test sees those of this export alone.
    bool Export(CTreeGeometry& cGeometry, const std::string& strPath)
    {
        dvtest::SysApp().Clear();
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath);
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

// Picks the lines that begin with the prefix. Callers include the blank after the tag, so that "f
// " or "vn " cannot match a longer tag. Line ends are dropped, but blanks at the end of a line
// stay.
std::vector<std::string> Lines(const std::string& strText, const char* pszPrefix)
{
    std::vector<std::string> vLines;
    std::istringstream cStream(strText);
    std::string strLine;
    while (std::getline(cStream, strLine))
    {
        // Searching backwards from position 0 can match nowhere but at the start of the line.
        if (strLine.rfind(pszPrefix, 0) == 0)
            vLines.push_back(strLine);
    }
    return vLines;
}

// Adds to the counters over a batch and its descendants. It never resets them, so the caller
// starts them at zero.
void CountBatch(const STreeGeometryBatch& sBatch, std::size_t& uiTriangles, std::size_t& uiQuads)
{
    for (const auto& entry : sBatch.m_mapPolygons)
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            ++(sPolygon.IsTriangle() ? uiTriangles : uiQuads);
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        CountBatch(*pChild, uiTriangles, uiQuads);
}
} // namespace

TEST_F(ObjExportTest, WritesHeaderFacesMaterialLibraryAndMaterialFile)
{
    CTreeGeometry cGeometry;
    Fill(cGeometry);
    const std::string strPath = m_cDir.File("tree.obj");
    ASSERT_TRUE(Export(cGeometry, strPath));

    const std::string strObj = dvtest::ReadFile(strPath);
    const std::string strHeader =
        "# Wavefront Object File\n# Generated using Dravolith tools\n\nmtllib tree.mtl\n\n";
    EXPECT_EQ(strObj.substr(0, strHeader.size()), strHeader);
    // Text put together in buffers must not carry a terminator or unused bytes into the file.
    EXPECT_EQ(strObj.find('\0'), std::string::npos);
    const std::vector<std::string> vFaces = Lines(strObj, "f ");
    ASSERT_FALSE(vFaces.empty());
    // Indices count from 1, and each corner is followed by a blank, the last one too.
    EXPECT_EQ(vFaces.front(), "f 1/1/1 2/2/2 3/3/3 ");
    EXPECT_NE(strObj.find("usemtl Oak_bark_2_Mat\ns 1\n\n"), std::string::npos);
    EXPECT_NE(strObj.find("usemtl Leaf_Mat\ns 1\n\n"), std::string::npos);

    const std::string strMtl = dvtest::ReadFile(m_cDir.File("tree.mtl"));
    // The library is in order of name, not of id: Leaf has id 2 but comes before Oak_bark_2.
    // Without textures there are no map lines.
    EXPECT_EQ(strMtl, "# Wavefront Object Material File\n# Generated using Dravolith tools\n\n"
                      "newmtl Leaf_Mat\nNs 60.1111\nillum 2\n\n\n"
                      "newmtl Oak_bark_2_Mat\nNs 1\nillum 2\n\n\n");
    const std::string strMaterials = dvtest::ReadFile(m_cDir.File("tree.dvmat"));
    EXPECT_NE(strMaterials.find("<Materials Count=\"2\" Mesh=\"tree.obj\" FlipOpacity=\"0\""),
              std::string::npos)
        << strMaterials;
}

// OBJ indices run on through the whole file instead of starting again for each group, so a batch's
// faces must be shifted by the points and vertices written before it.
TEST_F(ObjExportTest, SecondBatchIndicesContinueAfterTheFirst)
{
    SExportOptions sOptions;
    // Grouping by material puts the two chunks into separate batches, which the test needs.
    sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    const std::string strPath = m_cDir.File("tree.obj");
    ASSERT_TRUE(Export(cGeometry, strPath));
    const std::string strObj = dvtest::ReadFile(strPath);

    // The second batch's faces use indices after the first batch's points and vertices.
    std::vector<const STreeGeometryBatch*> vBatches;
    for (const STreeGeometryBatch* pBatch : cGeometry.m_sRootBatch.m_vecChildren)
        if (!pBatch->m_vecVertices.empty())
            vBatches.push_back(pBatch);
    ASSERT_EQ(vBatches.size(), 2u);
    // A root with vertices of its own would be written before the children, and the counts taken
    // from vBatches[0] would no longer be the right offset.
    ASSERT_TRUE(cGeometry.m_sRootBatch.m_vecVertices.empty());
    const std::vector<std::string> vGroups = Lines(strObj, "g ");
    ASSERT_EQ(vGroups.size(), 2u);
    // Splits the file at the second group line. If both groups had the same name this would find
    // the first one, and the check for empty first faces below would stop the test.
    const size_t nSecond = strObj.find(vGroups[1]);
    const std::vector<std::string> vFirstFaces = Lines(strObj.substr(0, nSecond), "f ");
    const std::vector<std::string> vSecondFaces = Lines(strObj.substr(nSecond), "f ");
    const std::size_t uiPoints = vBatches[0]->m_vecPoints.size();
    const std::size_t uiVertices = vBatches[0]->m_vecVertices.size();
    ASSERT_FALSE(vFirstFaces.empty());
    ASSERT_FALSE(vSecondFaces.empty());
    unsigned int uiPoint = 0, uiTex = 0, uiNormal = 0;
    for (const std::string& strFace : vFirstFaces)
    {
        // Reads the first corner of the face. Three values read also prove the
        // point/texture/normal form.
        ASSERT_EQ(std::sscanf(strFace.c_str(), "f %u/%u/%u", &uiPoint, &uiTex, &uiNormal), 3);
        // With n points in the first batch its indices are 1 to n and those of the second start at
        // n + 1, hence "at most" here and "greater" in the loop below.
        EXPECT_LE(uiPoint, uiPoints);
        EXPECT_LE(uiTex, uiVertices);
    }
    for (const std::string& strFace : vSecondFaces)
    {
        ASSERT_EQ(std::sscanf(strFace.c_str(), "f %u/%u/%u", &uiPoint, &uiTex, &uiNormal), 3);
        EXPECT_GT(uiPoint, uiPoints);
        EXPECT_GT(uiTex, uiVertices);
        // Normals and texture coordinates are both written once per vertex, so they share one
        // index.
        EXPECT_EQ(uiTex, uiNormal);
    }
    // The second batch has quads: four corners, each followed by a blank.
    bool bQuad = false;
    for (const std::string& strFace : vSecondFaces)
        bQuad = bQuad || std::count(strFace.begin(), strFace.end(), ' ') == 5;
    EXPECT_TRUE(bQuad);
}

TEST_F(ObjExportTest, AssimpReadsOneMeshPerBatchAndMaterialWithTheCounts)
{
    CTreeGeometry cGeometry;
    Fill(cGeometry);
    const std::string strPath = m_cDir.File("tree.obj");
    ASSERT_TRUE(Export(cGeometry, strPath));
    std::size_t uiTriangles = 0, uiQuads = 0;
    // The batches are made by the export, so counting has to follow it.
    CountBatch(cGeometry.m_sRootBatch, uiTriangles, uiQuads);

    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_Triangulate);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    EXPECT_EQ(pScene->mNumMeshes, 2u);
    std::size_t uiFaces = 0, uiVertices = 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        uiFaces += pScene->mMeshes[i]->mNumFaces;
        uiVertices += pScene->mMeshes[i]->mNumVertices;
    }
    // Triangulation splits a quad into two faces that still share its four corners. Vertices are
    // not joined across faces, so one triangle and one quad would give 3 faces and 7 vertices.
    EXPECT_EQ(uiFaces, uiTriangles + 2 * uiQuads);
    EXPECT_EQ(uiVertices, 3 * uiTriangles + 4 * uiQuads);
}

// The exponent runs from 1 at gloss 0 up to 128, and gloss 0.5 already reaches that upper end. The
// results are compared as text, in the form the material library shows.
TEST_F(ObjExportTest, SpecularExponentFromGloss)
{
    const struct
    {
        float m_fGloss;
        const char* m_pszNs;
    } aCases[] = {{1.0f, "128"}, {0.0f, "1"}, {0.5f, "128"}, {0.1f, "60.1111"}};
    for (const auto& sCase : aCases)
    {
        std::string strText;
        COBJExporterInner::AppendNumber(strText, CTreeGeometryOBJExporter::SpecularExponent(sCase.m_fGloss));
        EXPECT_EQ(strText, sCase.m_pszNs) << sCase.m_fGloss;
    }
}

TEST(ObjNumbers, TextEqualsPrintfGeneralInTheCLocale)
{
    char acBuffer[64];
    std::string strText;
    // Leaves both texts in the outer variables, so that a failed check can print them.
    const auto fnCheck = [&](float f)
    {
        // AppendNumber adds to the string it is given, so the last value has to be removed first.
        strText.clear();
        COBJExporterInner::AppendNumber(strText, f);
        // %g keeps six significant digits, drops trailing zeros and changes to an exponent below
        // 1e-4 or from 1e6 on, judged after rounding. So 999999.4 gives 999999, but 999999.5
        // rounds up to 1e+06. It also follows the numeric locale, so the test relies on the "C"
        // locale that a program starts with.
        std::snprintf(acBuffer, sizeof(acBuffer), "%g", static_cast<double>(f));
        return strText == acBuffer;
    };
    // Values at the edges of the layouts and of the rounding: halfway cases, carries, exponent limits.
    for (const float f : {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.5f,
                          0.0625f,
                          16777.25f,
                          16777.35f,
                          999999.5f,
                          999999.4f,
                          9999995.0f,
                          1e-4f,
                          9.99999e-5f,
                          1e-5f,
                          0.000123456f,
                          123456.0f,
                          1234567.0f,
                          100000.0f,
                          1e6f,
                          3.4028235e38f,
                          1.1754944e-38f,
                          1e-45f,
                          7.0e-39f,
                          60.1111f,
                          128.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(fnCheck(f)) << acBuffer << " != " << strText;

    // A fixed seed brings a failing value back on the next run.
    std::mt19937 cRandom(12345);
    // Without arguments the distribution covers the full 32-bit range, so every float bit pattern
    // can come up, including denormals and infinities.
    std::uniform_int_distribution<std::uint32_t> cBits;
    std::uniform_real_distribution<float> cWide(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> cGrid(-4096, 4096);
    for (int i = 0; i < 2000000; ++i)
    {
        float f;
        switch (i % 3)
        {
            case 0:
            {
                const std::uint32_t uiBits = cBits(cRandom);
                // Copying the bytes turns the bit pattern into a float without converting its
                // value.
                std::memcpy(&f, &uiBits, sizeof(f));
                // True for NaN alone, whose printed form is not part of the check. The continue
                // belongs to the for loop, so the value is skipped altogether.
                if (f != f)
                    continue;
                break;
            }
            case 1:
                f = cWide(cRandom);
                break;
            // The values lie between -64 and 64 in steps of 1/64, all exact in binary.
            default:
                // Short decimal values, as texture coordinates and grid positions are.
                f = static_cast<float>(cGrid(cRandom)) / 64.0f;
                break;
        }
        // ASSERT stops at the first difference instead of reporting up to two million of them.
        ASSERT_TRUE(fnCheck(f)) << acBuffer << " != " << strText;
    }
}

TEST_F(ObjExportTest, DecimalCommaLocaleStillWritesPoints)
{
    const char* pszOld = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer from setlocale may stop being valid at the next call, so the name is copied
    // before the locale is changed.
    const std::string strOld = pszOld != nullptr ? pszOld : "C";
    // A failed setlocale changes nothing, so the skip needs no restoring.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    std::string strText;
    COBJExporterInner::AppendNumber(strText, 0.5f);
    // The locale goes back as soon as the number is written and before the check, so that later
    // tests do not run with a decimal comma.
    std::setlocale(LC_NUMERIC, strOld.c_str());
    EXPECT_EQ(strText, "0.5");
}

// Both kinds of slash end the folder part, the last extension is dropped and blanks become
// underscores. Dots elsewhere do no harm: "/data.old/tree.v2.obj" gives "tree.v2", and a name
// without a dot is kept whole.
TEST_F(ObjExportTest, RootBatchIsNamedAfterTheFile)
{
    const struct
    {
        const char* m_pszPath;
        const char* m_pszName;
    } aCases[] = {{"C:\\models\\Oak Tree.obj", "Oak_Tree"},
                  {"/out/my tree.fbx", "my_tree"},
                  {"tree", "tree"},
                  {"/data.old/tree.v2.obj", "tree.v2"}};
    for (const auto& sCase : aCases)
        EXPECT_EQ(CTreeGeometryExporter::RootBatchName(sCase.m_pszPath), sCase.m_pszName) << sCase.m_pszPath;
}

TEST_F(ObjExportTest, FrameCountBonesAndCollisionObjectsAreConverted)
{
    SExportOptions sOptions;
    sOptions.AnimationWind = true;
    sOptions.AnimationFPS = 30.0f;
    sOptions.AnimationLength = 2.5f;
    sOptions.TransformScale = 2.0f;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    // Bone 3's parent comes later in identifier order; bone 7 names no bone.
    for (const auto& bone :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 5}, {5, 0}, {7, 9}, {8, 5}})
    {
        // Each pair is the bone's id and its parent's id, with parent 0 for a root.
        STreeGeometryBone& sBone = cGeometry.m_mapBones[bone.first];
        sBone.m_uiId = bone.first;
        sBone.m_uiParentId = bone.second;
        sBone.m_vecEnd = OrlVec3(1.0f, 2.0f, 3.0f);
        sBone.m_fRadius = 0.5f;
    }
    STreeGeometryCollision sCollision;
    sCollision.m_vecPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    sCollision.m_fRadius = 1.5f;
    cGeometry.m_vecCollisionObjects.push_back(sCollision);

    ASSERT_TRUE(Export(cGeometry, m_cDir.File("tree.obj")));
    // 30 frames per second over 2.5 seconds make 75 frames.
    EXPECT_EQ(cGeometry.m_nFrameCount, 75);
    // Bone 5 collects its children in order of id, although bone 3 is met before its parent.
    EXPECT_EQ(cGeometry.m_mapBones[5].m_vecChildren, (std::vector<std::uint32_t>{3, 8}));
    // No bone has id 9, so bone 7 becomes a root instead of keeping a parent that cannot be found.
    EXPECT_EQ(cGeometry.m_mapBones[7].m_uiParentId, 0u);
    EXPECT_EQ(cGeometry.m_mapBones[3].m_uiParentId, 5u);
    // A radius has no direction, so it takes the scale factor, while positions go through the
    // conversion matrix.
    const float fScale = cGeometry.GetScale();
    EXPECT_FLOAT_EQ(cGeometry.m_mapBones[3].m_fRadius, 0.5f * fScale);
    // The end point is expected from the matrix alone, with no further multiplication by the
    // scale.
    const OrlVec3 vecEnd = cGeometry.m_mtxAxisConversion * OrlVec3(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(cGeometry.m_mapBones[3].m_vecEnd.y, vecEnd.y);
    EXPECT_FLOAT_EQ(cGeometry.m_vecCollisionObjects[0].m_fRadius, 1.5f * fScale);
}

TEST_F(ObjExportTest, UnknownExtensionsFailWithAMessage)
{
    for (const char* pszName : {"tree.none", "tree"})
    {
        CTreeGeometry cGeometry;
        Fill(cGeometry);
        EXPECT_FALSE(Export(cGeometry, m_cDir.File(pszName))) << pszName;
        // The bracket after the name makes sure that the message quotes the name to its end:
        // "tree]" does not occur in "tree.none]".
        EXPECT_TRUE(dvtest::SysApp().Contains(std::string(pszName) + "]")) << pszName;
        // The failure has to come before batching, so the geometry still has no batches.
        EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren.empty()) << pszName;
    }
}

TEST_F(ObjExportTest, UnwritableFolderFailsAndLeavesNothing)
{
    CTreeGeometry cGeometry;
    Fill(cGeometry);
    EXPECT_FALSE(Export(cGeometry, m_cDir.File("missing/tree.obj")));
    // The text stops at the dot, so a message about any of the export's files in that folder will
    // do.
    EXPECT_TRUE(dvtest::SysApp().Contains("missing/tree."));
}

// The dot in the folder name must not be taken for the start of an extension, or the companion
// files would get a wrong path.
TEST_F(ObjExportTest, DottedFolderKeepsTheFileNameWhole)
{
    CTreeGeometry cGeometry;
    Fill(cGeometry);
    const std::string strFolder = m_cDir.File("data.old");
    ASSERT_EQ(std::system(("mkdir -p '" + strFolder + "'").c_str()), 0);
    ASSERT_TRUE(Export(cGeometry, strFolder + "/tree.obj"));
    EXPECT_FALSE(dvtest::ReadFile(strFolder + "/tree.mtl").empty());
    EXPECT_FALSE(dvtest::ReadFile(strFolder + "/tree.dvmat").empty());
}

// Each output channel picks its source by number, and the sources are the values from before the
// rewrite, however the channels are exchanged.
TEST_F(ObjExportTest, GameVertexColoursFollowTheChannelChoices)
{
    STreeGeometryBatch sBatch;
    STreeGeometryBatch* pChild = new STreeGeometryBatch;
    // The child holds the same vertex as the root, to show that the packing goes down the tree.
    sBatch.m_vecChildren.push_back(pChild);
    SExportVertex sVertex;
    sVertex.m_vecVertexColor = OrlVec3(0.2f, 0.4f, 0.6f);
    sVertex.m_fAmbientOcclusion = 0.5f;
    sVertex.m_fVertexAlpha = 0.25f;
    sBatch.m_vecVertices.push_back(sVertex);
    pChild->m_vecVertices.push_back(sVertex);
    SExportOptions sOptions;
    sOptions.VertexColorRed = 3;    // green before the rewrite
    sOptions.VertexColorGreen = 7;  // red times occlusion
    sOptions.VertexColorBlue = 5;   // blend weight
    sOptions.VertexColorAlpha = 12; // out of range: 1
    CTreeGeometryExporter::PackGameVertexColors(sBatch, sOptions);
    for (const STreeGeometryBatch* pBatch :
         {static_cast<const STreeGeometryBatch*>(&sBatch), static_cast<const STreeGeometryBatch*>(pChild)})
    {
        const SExportVertex& v = pBatch->m_vecVertices[0];
        EXPECT_FLOAT_EQ(v.m_vecVertexColor.x, 0.4f);
        // Old red times occlusion, 0.2 * 0.5 = 0.1. Had the new red of 0.4 been used, the result
        // would be 0.2.
        EXPECT_FLOAT_EQ(v.m_vecVertexColor.y, 0.1f);
        EXPECT_FLOAT_EQ(v.m_vecVertexColor.z, 0.25f);
        EXPECT_FLOAT_EQ(v.m_fVertexColorAlpha, 1.0f);
    }
}

TEST_F(ObjExportTest, TexturesAreWrittenBesideTheFileAndNamedInTheMaterialLibrary)
{
    // A leaf colour texture and a generated opacity map; the bark's colour file is missing.
    const std::string strSource = m_cDir.File("leaf_source.tga");
    FIBITMAP* pBitmap = FreeImage_Allocate(32, 16, 24);
    // The source is a TGA while the export writes PNG, so the texture has to be converted and not
    // merely copied.
    ASSERT_TRUE(FreeImage_Save(FIF_TARGA, pBitmap, strSource.c_str(), 0));
    FreeImage_Unload(pBitmap);
    CTreeGeometry cGeometry;
    Fill(cGeometry);
    CAssets::SMaterial& sLeaf = cGeometry.m_mapMaterials[2];
    sLeaf.m_aMaps[MAP_COLOR].m_strTexFilename = strSource;
    sLeaf.m_aMaps[MAP_OPACITY].m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    sLeaf.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    // A missing source is reported but does not fail the export.
    cGeometry.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = m_cDir.File("missing.png");
    ASSERT_TRUE(Export(cGeometry, m_cDir.File("tree.obj")));

    const std::string strLibrary = dvtest::ReadFile(m_cDir.File("tree.mtl"));
    // The map lines follow directly after newmtl, ahead of the other entries.
    EXPECT_NE(strLibrary.find("newmtl Leaf_Mat\nmap_Kd Leaf.png\nmap_d Leaf_Opacity.png\n"),
              std::string::npos)
        << strLibrary;
    // The missing texture must not be named at all, neither by its source name nor, as the next
    // check shows, by the name it would have been written under.
    EXPECT_EQ(strLibrary.find("missing"), std::string::npos) << strLibrary;
    EXPECT_EQ(strLibrary.find("Oak_bark_2.png"), std::string::npos) << strLibrary;
    EXPECT_TRUE(dvtest::SysApp().Contains("Oak_bark_2.png"));
    for (const char* pszFile : {"Leaf.png", "Leaf_Opacity.png", "Leaf_Normal.png"})
    {
        const std::string strFile = m_cDir.File(pszFile);
        // FreeImage looks at the file's signature here, so this checks the content and not the
        // extension.
        EXPECT_EQ(FreeImage_GetFileType(strFile.c_str(), 0), FIF_PNG) << pszFile;
    }
    // One for each of the three files above; the texture that could not be read adds none.
    EXPECT_EQ(cGeometry.m_vecTextureSummaries.size(), 3u);

    // The independent reader finds the texture through the material library.
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("tree.obj"), 0);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    bool bFound = false;
    bool bBump = false;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        aiString strTexture;
        if (pScene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &strTexture) == aiReturn_SUCCESS)
        {
            EXPECT_STREQ(strTexture.C_Str(), "Leaf.png");
            bFound = true;
        }
        // The bump lines name the normal map alone: their option stands before the name.
        if (pScene->mMaterials[i]->GetTexture(aiTextureType_HEIGHT, 0, &strTexture) == aiReturn_SUCCESS)
        {
            EXPECT_STREQ(strTexture.C_Str(), "Leaf_Normal.png");
            bBump = true;
        }
    }
    EXPECT_TRUE(bFound);
    EXPECT_TRUE(bBump);
}

TEST_F(ObjExportTest, WithNothingIncludedTheExporterStillRunsOnUnbatchedGeometry)
{
    SExportOptions sOptions;
    sOptions.Include3dGeometry = false;
    sOptions.IncludeBones = false;
    sOptions.IncludeLeafReferences = false;
    sOptions.IncludeBranchSpines = false;
    sOptions.AnimationGrowth = false;
    sOptions.AnimationWind = false;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    STreeGeometryBone& sBone = cGeometry.m_mapBones[4];
    sBone.m_uiId = 4;
    // No bone has id 11, so the conversion should set the parent to 0 even though bones are not
    // included.
    sBone.m_uiParentId = 11;
    ASSERT_TRUE(Export(cGeometry, m_cDir.File("empty.obj")));
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren.empty());
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecVertices.empty());
    EXPECT_EQ(cGeometry.m_mapBones[4].m_uiParentId, 0u) << "bones are converted all the same";
    // Without growth or wind there is a single frame.
    EXPECT_EQ(cGeometry.m_nFrameCount, 1);
    const std::string strText = dvtest::ReadFile(m_cDir.File("empty.obj"));
    EXPECT_EQ(strText.rfind("# Wavefront Object File\n", 0), 0u);
    // The line break in front limits the search to lines that start with the face tag.
    EXPECT_EQ(strText.find("\nf "), std::string::npos);
}

// Dividing by a length of zero would put "nan" into the file, so a zero normal has to pass through
// unchanged. The third normal, (3, 4, 0), has length 5 and is scaled down.
TEST(ObjBatchText, NormalsAreUnitLengthAndAZeroNormalStaysZero)
{
    CTreeGeometry cGeometry;
    STreeGeometryBatch sBatch;
    sBatch.m_strName = "Leaves";
    const OrlVec3 avNormals[3] = {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        SExportVertex sVertex;
        sVertex.m_vecAnchor = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
        sVertex.m_vecNormal = avNormals[i];
        sBatch.m_vecVertices.push_back(sVertex);
        sBatch.m_vecPoints.push_back(i);
    }
    STreeGeometryBatch::SPolygon sTriangle;
    for (std::uint32_t i = 0; i < 3; ++i)
        sTriangle.m_auiPoints[i] = sTriangle.m_auiVertices[i] = i;
    sBatch.m_mapPolygons[0].push_back(sTriangle);
    std::string strText;
    // Both bases are 1, as for the first batch of a file, since OBJ counts from 1.
    std::uint32_t uiPointBase = 1;
    std::uint32_t uiVertexBase = 1;
    COBJExporterInner::FormatBatch(sBatch, cGeometry, uiPointBase, uiVertexBase, strText);
    const std::vector<std::string> vNormals = Lines(strText, "vn ");
    ASSERT_EQ(vNormals.size(), 3u) << strText;
    EXPECT_EQ(vNormals[1], "vn 0 0 0");
    // Directions go through the axis conversion and come out of unit length.
    OrlVec3 vecExpected = cGeometry.m_mtxAxisConversion * OrlVec3(3.0f, 4.0f, 0.0f);
    vecExpected = vecExpected * (1.0f / vecExpected.Length());
    // The expected line is built with the same number writer, so both texts round alike and can be
    // compared exactly.
    std::string strExpected = "vn";
    for (const float f : {vecExpected.x, vecExpected.y, vecExpected.z})
    {
        strExpected += ' ';
        COBJExporterInner::AppendNumber(strExpected, f);
    }
    EXPECT_EQ(vNormals[2], strExpected);
    EXPECT_NEAR(vecExpected.Length(), 1.0f, 1e-6f);
}

// The OBJ text of a batch, line by line, as the format reads: a reference apart from the writer.
std::string ReferenceBatchText(const STreeGeometryBatch& sBatch, const CTreeGeometry& cGeometry,
                               std::uint32_t uiPointBase, std::uint32_t uiVertexBase)
{
    std::string strText;
    // A batch without vertices gives no text at all, not even a group line.
    if (sBatch.m_vecVertices.empty())
        return strText;
    const auto fnNumbers = [&](const char* pszTag, std::initializer_list<float> lValues)
    {
        strText += pszTag;
        for (const float f : lValues)
        {
            strText += ' ';
            COBJExporterInner::AppendNumber(strText, f);
        }
        strText += '\n';
    };
    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
    // Points are indices into the vertices, so the "v" lines follow the order of the point list
    // and can differ in order and number from the "vn" and "vt" lines.
    for (const std::uint32_t uiVertex : sBatch.m_vecPoints)
    {
        const OrlVec3 v = mtx * sBatch.m_vecVertices[uiVertex].Position();
        fnNumbers("v", {v.x, v.y, v.z});
    }
    for (const SExportVertex& sVertex : sBatch.m_vecVertices)
    {
        OrlVec3 n = mtx * sVertex.m_vecNormal;
        // There is no check for length zero, so the batches passed to this function need normals
        // that are not zero.
        n = n * (1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z));
        fnNumbers("vn", {n.x, n.y, n.z});
        fnNumbers("vt", {sVertex.m_vecTexCoord.x, sVertex.m_vecTexCoord.y});
    }
    strText += "g " + sBatch.m_strName + "SG\n";
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        // Written for each entry in the map, even one without polygons. The lookup throws if the
        // material is unknown, so callers name their materials first.
        strText +=
            "usemtl " + cGeometry.m_mapMaterials.at(static_cast<int>(entry.first)).m_strName + "\ns 1\n\n";
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
        {
            strText += "f ";
            for (int c = 0; c < (sPolygon.IsTriangle() ? 3 : 4); ++c)
            {
                // One index serves texture coordinate and normal, as the two are written in pairs
                // per vertex.
                const std::string strTex = std::to_string(uiVertexBase + sPolygon.m_auiVertices[c]);
                strText +=
                    std::to_string(uiPointBase + sPolygon.m_auiPoints[c]) + "/" + strTex + "/" + strTex + " ";
            }
            strText += "\n";
        }
        strText += "\n";
    }
    return strText + "\n\n";
}

// Batches of many lines (texts formatted in pieces on several threads), materials without polygons, a
// batch without vertices between two others: the batch writer's file is the batches' texts in order,
// the same on one thread and on sixteen, and the same again from a writer that already wrote a file.
TEST(ObjBatchText, LargeBatchesAreWrittenInOrderOnEveryThreadCount)
{
    CTreeGeometry cGeometry;
    for (int nMaterial = 1; nMaterial <= 3; ++nMaterial)
        cGeometry.m_mapMaterials[nMaterial].m_strName = "Material_" + std::to_string(nMaterial) + "_Mat";
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cValue(-100.0f, 100.0f);
    const auto fnFill = [&](STreeGeometryBatch& sBatch, const std::string& strName, std::uint32_t uiVertices,
                            std::size_t uiTriangles, std::size_t uiQuads)
    {
        sBatch.m_strName = strName;
        for (std::uint32_t i = 0; i < uiVertices; ++i)
        {
            SExportVertex sVertex;
            sVertex.m_vecAnchor = OrlVec3(cValue(cRandom), cValue(cRandom), cValue(cRandom));
            // The fixed z of 1 keeps the length above zero, as the reference text requires.
            sVertex.m_vecNormal = OrlVec3(cValue(cRandom), cValue(cRandom), 1.0f);
            sVertex.m_vecTexCoord = OrlVec2(cValue(cRandom) * 0.01f, cValue(cRandom) * 0.01f);
            sBatch.m_vecVertices.push_back(sVertex);
            // Points go through the vertices backwards, so a writer that took the vertex order for
            // the "v" lines would give a different file.
            sBatch.m_vecPoints.push_back(uiVertices - 1 - i);
        }
        std::uniform_int_distribution<std::uint32_t> cIndex(0, uiVertices - 1);
        for (std::size_t i = 0; i < uiTriangles + uiQuads; ++i)
        {
            STreeGeometryBatch::SPolygon sPolygon;
            // A triangle sets three corners and leaves the fourth as it was constructed.
            for (int c = 0; c < (i < uiTriangles ? 3 : 4); ++c)
            {
                sPolygon.m_auiPoints[c] = cIndex(cRandom);
                sPolygon.m_auiVertices[c] = cIndex(cRandom);
            }
            // Triangles go to material 1 and quads to material 2, so each material's run of faces
            // has corners of one kind.
            sBatch.m_mapPolygons[i < uiTriangles ? 1u : 2u].push_back(sPolygon);
        }
        // The access alone creates an empty entry, which must still give a usemtl line.
        sBatch.m_mapPolygons[3];
    };
    STreeGeometryBatch& sRoot = cGeometry.m_sRootBatch;
    fnFill(sRoot, "Tree", 9000, 12000, 4097);
    sRoot.m_vecChildren.push_back(new STreeGeometryBatch);
    sRoot.m_vecChildren.back()->m_strName = "Nothing";
    sRoot.m_vecChildren.push_back(new STreeGeometryBatch);
    fnFill(*sRoot.m_vecChildren.back(), "Leaves", 4096, 1, 8193);

    // The root writes 9000 points and 9000 vertices from index 1, so the next batch with content
    // starts at 9001. The empty batch between them must not move the bases.
    const std::string strExpected = ReferenceBatchText(sRoot, cGeometry, 1, 1) +
                                    ReferenceBatchText(*sRoot.m_vecChildren[1], cGeometry, 9001, 9001);
    dvtest::TempDir cDir;
    // One writer serves all three rounds, so its numbering has to start afresh with each file.
    COBJExporterInner cInner;
    for (const int nThreads : {1, 16, 1})
    {
        omp_set_num_threads(nThreads);
        const std::string strPath = cDir.File("batches" + std::to_string(nThreads) + ".obj");
        OrlSaveFile cFile(strPath);
        ASSERT_TRUE(cFile.Open(false));
        ASSERT_TRUE(cInner.ExportBatches(&sRoot, cGeometry, cFile));
        // The content is read back after the commit, when the file stands under its final name.
        ASSERT_TRUE(cFile.Commit());
        // Compared as a plain condition, so that a failure does not print the whole of both texts.
        EXPECT_TRUE(dvtest::ReadFile(strPath) == strExpected) << nThreads << " threads";
    }
    omp_set_num_threads(omp_get_num_procs());
    std::string strText;
    // Formatting the root by itself must give the same text as it has at the start of the file.
    COBJExporterInner::FormatBatch(sRoot, cGeometry, 1, 1, strText);
    EXPECT_TRUE(strText == ReferenceBatchText(sRoot, cGeometry, 1, 1));
}

// Face indices at every length and across the lengths' limits, points and texture coordinates each
// above or below the other's: the text of the indices is their decimal text.
TEST(ObjBatchText, FaceIndicesOfEveryLength)
{
    CTreeGeometry cGeometry;
    cGeometry.m_mapMaterials[0].m_strName = "Bark_Mat";
    STreeGeometryBatch sBatch;
    sBatch.m_strName = "Tree";
    constexpr std::uint32_t c_uiCount = 24;
    for (std::uint32_t i = 0; i < c_uiCount; ++i)
    {
        SExportVertex sVertex;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sBatch.m_vecVertices.push_back(sVertex);
        sBatch.m_vecPoints.push_back(i);
    }
    // Makes 21 polygons, by turns a triangle and a quad. The limit leaves room for a fourth
    // corner, so no index passes the last vertex.
    for (std::uint32_t i = 0; i + 3 < c_uiCount; ++i)
    {
        STreeGeometryBatch::SPolygon sPolygon;
        for (std::uint32_t c = 0; c < (i % 2 == 0 ? 3u : 4u); ++c)
        {
            // Point indices rise while vertex indices fall: the first triangle has points 0, 1, 2
            // and vertices 23, 22, 21. Within one file the two numbers can then differ in length.
            sPolygon.m_auiPoints[c] = i + c;
            sPolygon.m_auiVertices[c] = c_uiCount - 1 - i - c;
        }
        sBatch.m_mapPolygons[0].push_back(sPolygon);
    }
    // Most bases lie just below a power of ten, so the indices cross it: 95 plus 0 to 22 runs from
    // 95 to 117. The last base stays within 32 bits, as 4294967270 + 23 = 4294967293.
    const std::uint32_t auiBases[] = {0u,         1u,          7u,         95u,      995u,
                                      9990u,      99990u,      999990u,    9999990u, 99999990u,
                                      999999990u, 4000000000u, 4294967270u};
    for (std::size_t i = 0; i < std::size(auiBases); ++i)
    {
        const std::uint32_t uiPointBase = auiBases[i];
        // Pairs each point base with the one five places on, wrapping at the end of the list. The
        // first eight pairs have the larger vertex base and the last five the larger point base,
        // for example 9999990 with 0.
        const std::uint32_t uiVertexBase = auiBases[(i + 5) % std::size(auiBases)];
        std::string strText;
        COBJExporterInner::FormatBatch(sBatch, cGeometry, uiPointBase, uiVertexBase, strText);
        EXPECT_TRUE(strText == ReferenceBatchText(sBatch, cGeometry, uiPointBase, uiVertexBase))
            << uiPointBase << " " << uiVertexBase << "\n"
            << strText;
    }
}
