// The library's element of a model document, read back with an independent XML reader (pugixml).
#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Each test fills m_cAssets through the Add helpers, calls Save, and checks the returned element.
// References to records stay in use after the save, because several tests also check what saving
// did to the records themselves.
class AssetsXml : public ::testing::Test
{
protected:
    // The application stub is shared by the tests, so messages left by an earlier one are dropped
    // first. The count of exactly one warning in AFailedCopyKeepsTheRecordsNameAndWarns depends on
    // this.
    void SetUp() override { dvtest::SysApp().Clear(); }

    // Saves the library into a fresh "Assets" element and parses the text.
    pugi::xml_node Save(bool bWithAssets, bool bExportData, bool bFileSave = true)
    {
        // The returned node is only a handle into m_cDocument. A second Save in the same test
        // reloads that document, so nodes from the first must not be used afterwards.
        OrlMasterXMLInterface cXml;
        cXml.NewData("Document", "");
        cXml.AddAndMoveToChildNode("Assets");
        cXml.LockRoot();
        m_cAssets.SaveSpecial(&cXml, bWithAssets, bExportData, m_cDir.Path(), bFileSave);
        // SaveSpecial has to leave the cursor on the element it was given. A writer that enters a
        // child and does not step back out fails here, before its misplaced output confuses the
        // later checks.
        EXPECT_EQ("Assets", cXml.GetNodeName());
        cXml.UnlockRoot();
        m_strText = cXml.SaveDataToString();
        EXPECT_TRUE(m_cDocument.load_string(m_strText.c_str()));
        // pugixml answers a lookup of a missing child with an empty node, and lookups on that node
        // are empty again. The tests can therefore chain child calls without a check at each step,
        // and a missing element shows up as a failed comparison.
        return m_cDocument.child("Document").child("Assets");
    }

    CAssets::SMaterial& AddMaterial(int nId)
    {
        // The result refers to the element inside the library, not to this local record, so fields
        // a test sets afterwards are the ones Save writes.
        CAssets::SMaterial sMaterial;
        sMaterial.m_nId = nId;
        sMaterial.m_strName = "M" + std::to_string(nId);
        m_cAssets.Materials().push_back(sMaterial);
        return m_cAssets.Materials().back();
    }

    CAssets::SMesh& AddMesh(int nId)
    {
        // The tests count on a new mesh arriving with its detail levels in place: they index
        // m_vLods from 0 to 2 without adding entries.
        m_cAssets.AddMeshAsset("Mesh" + std::to_string(nId), nId);
        return *m_cAssets.FindMesh(nId);
    }

    // Writes a file below the temporary folder, making its folders first.
    std::string Write(const std::string& strName, const std::string& strBytes)
    {
        // For "a/leaf.png" this makes the folder "a"; a folder that already exists is no error, so
        // several files can share one. The returned path goes straight into a record as its file
        // name.
        std::filesystem::create_directories(std::filesystem::path(m_cDir.File(strName)).parent_path());
        return m_cDir.WriteFile(strName, strBytes);
    }

    static std::vector<std::string> Names(const pugi::xml_node& cNode)
    {
        // Only direct children are listed, in document order and with repeats kept, so comparing
        // the result checks presence, count and order at once.
        std::vector<std::string> vNames;
        for (const pugi::xml_node& cChild : cNode.children())
            vNames.push_back(cChild.name());
        return vNames;
    }

    // Declared first and therefore destroyed last, so the folder outlives the library whose
    // records name files in it.
    dvtest::TempDir m_cDir;
    CAssets m_cAssets;
    // A member rather than a local of Save, because the nodes handed to the tests point into it.
    pugi::xml_document m_cDocument;
    std::string m_strText;
};

TEST_F(AssetsXml, OneMaterialWritesTwelveMapsInLayerOrderEachWithFourSources)
{
    AddMaterial(3);
    const pugi::xml_node cAssets = Save(false, false);
    // The kinds of asset the library holds none of leave no trace, not even an empty wrapper
    // element. The assertion stops the test because everything below reads this one element.
    ASSERT_EQ(std::vector<std::string>{"Material_v8"}, Names(cAssets));
    const pugi::xml_node cMaterial = cAssets.child("Material_v8");
    EXPECT_EQ(3, cMaterial.attribute("ID").as_int());
    EXPECT_STREQ("M3", cMaterial.attribute("Name").value());
    // The whole sequence is fixed: seventeen single elements, then the twelve maps. An element
    // that is added, dropped or moved in the writer must be changed here as well. The group,
    // preview and placeholder elements are absent because this material has none of them.
    const std::vector<std::string> vExpected = {"SeasonCurve",
                                                "TwoSided",
                                                "VariationAmount",
                                                "Variations",
                                                "UnwrapScale",
                                                "UserData",
                                                "Resolution",
                                                "CutoutMeshID",
                                                "Width",
                                                "Height",
                                                "UnwrapAction",
                                                "Atlas",
                                                "AtlasName",
                                                "BackMaterialID",
                                                "BackSpacing",
                                                "SupplementalCutoutMeshIDs",
                                                "UVAreas",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map",
                                                "Map"};
    EXPECT_EQ(vExpected, Names(cMaterial));
    // The position of a Map element is its layer number, so the n-th one must carry the name
    // GetMapName gives for layer n. The list above has already made sure that there are twelve to
    // walk through.
    int nLayer = 0;
    for (const pugi::xml_node& cMap : cMaterial.children("Map"))
    {
        EXPECT_EQ(GetMapName(static_cast<EMapLayer>(nLayer++)), cMap.attribute("Name").value());
        const pugi::xml_node cGenerate = cMap.child("Generate");
        EXPECT_EQ((std::vector<std::string>{"File", "Linear", "Radial", "Noise"}), Names(cGenerate));
        EXPECT_TRUE(cGenerate.child("Noise").child("Spline"));
    }
    EXPECT_STREQ("ff000000",
                 cMaterial.child("Map").child("Generate").child("File").attribute("ColorLow").value());
    // Found by name, so this check does not depend on where the gloss layer stands. The comparison
    // is on text, which fixes the written form of the number too.
    EXPECT_STREQ("0.25", cMaterial.find_child_by_attribute("Map", "Name", "Gloss").child_value("ColorX"));
}

TEST_F(AssetsXml, MaterialGroupWritesOnlyItsMembers)
{
    CAssets::SMaterial& sGroup = AddMaterial(9);
    sGroup.m_bGroup = true;
    // Each entry pairs a material id with a weight. The second one is read back below as "5" and
    // "2", which shows that a whole float is written without a decimal point.
    sGroup.m_vChildren = {{4, 0.5f}, {5, 2.0f}};
    const pugi::xml_node cMaterial = Save(false, false).child("Material_v8");
    // A group swaps the entire list of a plain material for these four elements: no maps, sizes or
    // atlas settings are written.
    EXPECT_EQ((std::vector<std::string>{"SeasonCurve", "IsGroup", "OverrideSeason", "Members"}),
              Names(cMaterial));
    EXPECT_STREQ("true", cMaterial.child_value("IsGroup"));
    const pugi::xml_node cSecond = cMaterial.child("Members").first_child().next_sibling();
    EXPECT_STREQ("5", cSecond.child_value("ID"));
    EXPECT_STREQ("2", cSecond.child_value("Weight"));
}

TEST_F(AssetsXml, PlainSaveWritesNamesRelativeToTheDocumentFolder)
{
    CAssets::SMaterial& sMaterial = AddMaterial(1);
    // Neither file exists on disk. Without bWithAssets only the name is shortened, by cutting the
    // document folder off the front, so "<folder>/textures/bark.png" is written as
    // "textures/bark.png".
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = m_cDir.Path() + "/textures/bark.png";
    CAssets::SMesh& sMesh = AddMesh(2);
    sMesh.m_vLods[0].m_strFilename = m_cDir.Path() + "/meshes/leaf.obj";
    const pugi::xml_node cAssets = Save(false, false);
    EXPECT_STREQ("textures/bark.png", cAssets.child("Material_v8").child("Map").child_value("TexFilename"));
    EXPECT_STREQ("meshes/leaf.obj", cAssets.child("Mesh").child_value("Filename"));
    EXPECT_STREQ("false", cAssets.child("Mesh").child_value("Embedded"));
    EXPECT_FALSE(cAssets.child("Mesh").child("EmbeddedData_v7"));
    // The shortening applies to the written text alone; the record keeps its full path.
    EXPECT_EQ(m_cDir.Path() + "/textures/bark.png", sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename);
}

TEST_F(AssetsXml, SaveWithAssetsCopiesEachFileOnceUnderAUniqueBareName)
{
    // The files in each pair share a name but differ in content, so a clash is certain and the
    // bytes read back tell which source a copy came from.
    const std::string strA = Write("a/leaf.png", "first leaf");
    const std::string strB = Write("b/leaf.png", "second leaf");
    const std::string strBarkA = Write("a/bark", "bark one");
    const std::string strBarkB = Write("b/bark", "bark two");
    CAssets::SMaterial& sMaterial = AddMaterial(1);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strA;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strB;
    // The colour layer's file a second time. It must get the name of the copy already made,
    // "leaf.png", and not a third file such as "leaf_3.png".
    sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = strA;
    sMaterial.m_aMaps[MAP_GLOSS].m_strTexFilename = strBarkA;
    sMaterial.m_aMaps[MAP_SPECULAR].m_strTexFilename = strBarkB;
    const pugi::xml_node cMaterial = Save(true, false).child("Material_v8");
    // Names are collected in layer order, so the five layers set above come first and the seven
    // without a texture follow as empty strings.
    std::vector<std::string> vWritten;
    for (const pugi::xml_node& cMap : cMaterial.children("Map"))
        vWritten.push_back(cMap.child_value("TexFilename"));
    // The copy helper names a clash without an extension "bark_2".
    EXPECT_EQ((std::vector<std::string>{"leaf.png", "leaf_2.png", "leaf.png", "bark", "bark_2", "", "", "",
                                        "", "", "", ""}),
              vWritten);
    EXPECT_EQ("first leaf", dvtest::ReadFile(m_cDir.File("leaf.png")));
    EXPECT_EQ("second leaf", dvtest::ReadFile(m_cDir.File("leaf_2.png")));
    EXPECT_EQ("bark two", dvtest::ReadFile(m_cDir.File("bark_2")));
    // The records now name the copies.
    EXPECT_EQ(m_cDir.File("leaf_2.png"), sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    // Two layers shared one source, and both records are redirected to its single copy.
    EXPECT_EQ(m_cDir.File("leaf.png"), sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename);
}

TEST_F(AssetsXml, AFailedCopyKeepsTheRecordsNameAndWarns)
{
    CAssets::SMaterial& sMaterial = AddMaterial(1);
    // Nothing is ever written at this path, so the copy has to fail.
    const std::string strMissing = m_cDir.File("gone/bark.png");
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strMissing;
    const pugi::xml_node cMaterial = Save(true, false).child("Material_v8");
    // The fallback is the path relative to the document folder, not the bare "bark.png" a
    // successful copy would have produced. The single warning also shows that the eleven layers
    // without a file name raise none.
    EXPECT_STREQ("gone/bark.png", cMaterial.child("Map").child_value("TexFilename"));
    EXPECT_EQ(strMissing, sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(1, dvtest::SysApp().Count("<warning>"));
}

TEST_F(AssetsXml, ExportDataEmbedsEveryMeshWithoutCopyingItsFiles)
{
    const std::string strMesh = Write("meshes/leaf.obj", "v 0 0 0\n");
    CAssets::SMesh& sMesh = AddMesh(2);
    // Every level gets the same small triangle, so that the levels can differ only by what is
    // changed after the loop.
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        sLod.m_strFilename = strMesh;
        sLod.m_vVertices.resize(3);
        sLod.m_vVertices[1].m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
        sLod.m_vTriangles = {0, 1, 2};
        sLod.m_cExtents = OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 2, 3));
        sLod.m_vLayers = {{0.5f, 0.25f, 1.0f}};
    }
    // The triangles and layers of this level stay. Having no vertices is enough for its embedded
    // data to be left out, as checked at the end.
    sMesh.m_vLods[2].m_vVertices.clear();
    // Both flags are set, and embedding wins for meshes: the name keeps its "meshes/" folder where
    // a copied file would be written as a bare "leaf.obj", and the record is not redirected.
    const pugi::xml_node cMesh = Save(true, true).child("Mesh");
    EXPECT_STREQ("true", cMesh.child_value("Embedded"));
    EXPECT_STREQ("meshes/leaf.obj", cMesh.child_value("Filename"));
    EXPECT_EQ(strMesh, sMesh.m_vLods[0].m_strFilename);
    // The first level's data sits directly under the mesh element, while the later levels have
    // Lod_1 and Lod_2 elements of their own.
    const pugi::xml_node cData = cMesh.child("EmbeddedData_v7");
    ASSERT_TRUE(cData);
    EXPECT_EQ(3, cData.attribute("NumVertices").as_int());
    EXPECT_EQ(1, cData.attribute("NumLayers").as_int());
    EXPECT_EQ((std::vector<std::string>{"Vertices", "Indices", "QuadIndices", "Extents", "OrigExtents",
                                        "OrigScale", "Layer0"}),
              Names(cData));
    // The vertex block holds the 148-byte records as they are.
    std::vector<SMeshAssetVertex> vVertices(3);
    // The decoded 3 * 148 = 444 bytes are laid straight over three records, so the vertex type has
    // to stay exactly 148 bytes with an unchanged member order. A change to its layout also
    // changes the saved format.
    ASSERT_TRUE(OrlXMLInterface::Base64DecodeExact(cData.child_value("Vertices"),
                                                   reinterpret_cast<char*>(vVertices.data()), 3 * 148));
    EXPECT_EQ(2.0f, vVertices[1].m_vecPosition.y);
    // The test never sets a colour, so this is the vertex's default value, carried along with the
    // rest of the record.
    EXPECT_EQ(1.0f, vVertices[0].m_vecColor.z);
    // A mesh without quads still gets the element, with empty text.
    EXPECT_STREQ("", cData.child_value("QuadIndices"));
    EXPECT_TRUE(cMesh.child("Lod_1").child("EmbeddedData_v7"));
    EXPECT_FALSE(cMesh.child("Lod_2").child("EmbeddedData_v7"));
    // No cutout material or mask was set on this mesh, so no cutout element is written.
    EXPECT_FALSE(cMesh.child("Cutout"));
}

TEST_F(AssetsXml, CutoutMaskLettersAndSolidColour)
{
    CAssets::SMesh& sMesh = AddMesh(2);
    sMesh.m_nCutoutMaterialId = 7;
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        sLod.m_bCutoutMade = true;
        // A mask bit is kept for each of 65536 points. Four bits go into one letter, which gives
        // the 16384 letters expected for the second level.
        sLod.m_vCutoutMask.assign(65536, true);
        sLod.m_vCutoutColors.assign(65536, 0xFF0000FFu);
    }
    // One cleared bit is enough to make the mask no longer solid, so the second level has to spell
    // it out.
    sMesh.m_vLods[1].m_vCutoutMask[0] = false;
    // Six is not a multiple of four, so the last letter is only partly filled.
    sMesh.m_vLods[2].m_vCutoutMask.resize(6);
    sMesh.m_vLods[2].m_vCutoutMask[5] = false;
    // One differing entry, lying under a set mask bit, makes the colour of this level no longer
    // solid.
    sMesh.m_vLods[2].m_vCutoutColors[3] = 0;
    const pugi::xml_node cCutout = Save(false, false).child("Mesh").child("Cutout");
    ASSERT_TRUE(cCutout);
    EXPECT_EQ(7, cCutout.attribute("MaterialID").as_int());
    const pugi::xml_node cFirst = cCutout.child("LOD0");
    // A mask that is set throughout is reduced to this attribute and the letters are dropped. A
    // uniform colour is likewise reduced to its components.
    EXPECT_STREQ("true", cFirst.attribute("SolidMask").value());
    EXPECT_FALSE(cFirst.child("Mask"));
    EXPECT_STREQ("true", cFirst.attribute("SolidColor").value());
    EXPECT_EQ(1.0f, cFirst.attribute("SolidColorR").as_float());
    EXPECT_EQ(0.0f, cFirst.attribute("SolidColorG").as_float());
    EXPECT_FALSE(cFirst.child("Color"));
    EXPECT_EQ((std::vector<std::string>{"Points", "Straighten"}), Names(cFirst));
    const std::string strMask = cCutout.child("LOD1").child_value("Mask");
    ASSERT_EQ(16384u, strMask.size());
    // The first bit of a group is the lowest in value and letters count up from 'A'. Four set bits
    // give 15, which is 'P'; with the first one clear, 2 + 4 + 8 = 14 gives 'O'.
    EXPECT_EQ('O', strMask[0]);
    EXPECT_EQ('P', strMask[1]);
    // Six bits, the sixth clear: "P" then bits (1, 0) completed with zeros.
    const pugi::xml_node cLast = cCutout.child("LOD2");
    // The first four bits are set and give 'P'. The remaining 1, 0 become 1, 0, 0, 0 with a value
    // of 1, which is 'B'.
    EXPECT_STREQ("PB", cLast.child_value("Mask"));
    EXPECT_STREQ("false", cLast.attribute("SolidColor").value());
    EXPECT_FALSE(cLast.attribute("SolidColorR"));
    EXPECT_TRUE(cLast.child("Color"));
}

TEST_F(AssetsXml, SnapshotsLeaveOutPreviewAndPlaceholder)
{
    CAssets::SMaterial& sMaterial = AddMaterial(1);
    sMaterial.m_vPreview = {1, 2, 3};
    // Sixteen values make four for each pixel of the 2 by 2 size set next.
    sMaterial.m_vPlaceholder.assign(16, 7);
    sMaterial.m_vecPlaceholderSize = OrlVec2(2.0f, 2.0f);
    EXPECT_FALSE(Save(false, false, false).child("Material_v8").child("Preview"));
    // Looks into the document left by the save just above, without saving again.
    EXPECT_FALSE(
        m_cDocument.child("Document").child("Assets").child("Material_v8").child("StreamPlaceholder"));
    // The same material saved with bFileSave set has both elements, so their absence before came
    // from the flag and not from missing data.
    const pugi::xml_node cMaterial = Save(false, false, true).child("Material_v8");
    EXPECT_EQ(3, cMaterial.child("Preview").attribute("Size").as_int());
    // The packed colour is written as a signed decimal number: the bits 0xFF8080FF read as a
    // signed 32-bit value are -8355585.
    EXPECT_EQ(-8355585, cMaterial.child("StreamPlaceholder").attribute("NormalGloss").as_int());
}

TEST_F(AssetsXml, RoughnessAndMaskNamesAreCopiedAlsoForExportData)
{
    const std::string strImage = Write("img/height.png", "pixels");
    m_cAssets.AddRoughnessAsset("Rough", 1);
    m_cAssets.RoughnessAssets()[0].m_strFilename = strImage;
    m_cAssets.AddMaskAsset("Terrain", 2);
    // The first flag is off, yet the image is copied and "img/height.png" is written as the bare
    // "height.png". This differs from meshes, whose names keep their folder when data is exported.
    const pugi::xml_node cAssets = Save(false, true);
    EXPECT_STREQ("height.png", cAssets.child("Roughness").child_value("Filename"));
    // The mask asset has no file, so its name stays empty and nothing is copied for it.
    EXPECT_STREQ("", cAssets.child("Mask").child_value("Filename"));
    EXPECT_STREQ("50", cAssets.child("Mask").child_value("AbsMaxElevation"));
    EXPECT_EQ("pixels", dvtest::ReadFile(m_cDir.File("height.png")));
}

TEST(ColorText, HexDigitsAnyCaseOthersCountAsZero)
{
    EXPECT_EQ(0xFF8080FFu, ColorFromString("ff8080ff"));
    EXPECT_EQ(0xFF8080FFu, ColorFromString("FF8080FF"));
    // A character that is no hex digit still takes up a place: f, x, f become the digits F, 0, F.
    EXPECT_EQ(0xF0Fu, ColorFromString("fxf"));
    EXPECT_EQ(0u, ColorFromString(""));
    // Only the last eight digits stay.
    EXPECT_EQ(0x23456789u, ColorFromString("123456789"));
}

TEST(GenerateMapXml, EachSourceIsReadAndWrittenUnderItsOwnAttributesInOrder)
{
    // Every value has a setting of its own, so that a value read into or written from another source's
    // or another attribute's member shows. The attributes stand in the order they are written.
    const char* c_szMap =
        "<Map><Generate Type=\"3\">"
        "<File Remap=\"0.25\" ColorLow=\"11111111\" ColorHigh=\"22222222\"/>"
        "<Linear CenterX=\"1.5\" CenterY=\"2.5\" Distance=\"3.5\" Angle=\"4.5\" ColorLow=\"33333333\" "
        "ColorHigh=\"44444444\"/>"
        "<Radial CenterX=\"5.5\" CenterY=\"6.5\" Distance=\"7.5\" ColorLow=\"55555555\" "
        "ColorHigh=\"66666666\"/>"
        "<Noise CenterX=\"8.5\" CenterY=\"9.5\" Scale=\"10.5\" Seed=\"11\" ColorLow=\"77777777\" "
        "ColorHigh=\"88888888\"/>"
        "</Generate></Map>";
    OrlMasterXMLInterface cRead;
    ASSERT_TRUE(cRead.LoadDataFromString(c_szMap));
    SGenerateMap sMap;
    sMap.Load(&cRead);
    EXPECT_EQ(SGenerateMap::TYPE_NOISE, sMap.m_nType);
    // The numbers are quarters and halves, which floats hold exactly, so plain equality is enough.
    // The members stand in the same order as the values in the text.
    EXPECT_EQ((std::vector<float>{sMap.m_fFileRemap, sMap.m_vecLinearCenter.x, sMap.m_vecLinearCenter.y,
                                  sMap.m_fLinearDistance, sMap.m_fLinearAngle, sMap.m_vecRadialCenter.x,
                                  sMap.m_vecRadialCenter.y, sMap.m_fRadialDistance, sMap.m_vecNoiseCenter.x,
                                  sMap.m_vecNoiseCenter.y, sMap.m_fNoiseScale}),
              (std::vector<float>{0.25f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.5f}));
    EXPECT_EQ(11, sMap.m_nNoiseSeed);
    EXPECT_EQ((std::vector<std::uint32_t>{sMap.m_uiFileColorLow, sMap.m_uiFileColorHigh,
                                          sMap.m_uiLinearColorLow, sMap.m_uiLinearColorHigh,
                                          sMap.m_uiRadialColorLow, sMap.m_uiRadialColorHigh,
                                          sMap.m_uiNoiseColorLow, sMap.m_uiNoiseColorHigh}),
              (std::vector<std::uint32_t>{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, 0x55555555u,
                                          0x66666666u, 0x77777777u, 0x88888888u}));

    OrlMasterXMLInterface cWrite;
    cWrite.NewData("Map", "");
    sMap.Save(&cWrite);
    // Save must come back to the node it started from, since a caller goes on writing siblings
    // there.
    EXPECT_EQ("Map", cWrite.GetNodeName());
    const std::string strText = cWrite.SaveDataToString();
    pugi::xml_document cWritten;
    ASSERT_TRUE(cWritten.load_string(strText.c_str()));
    // The given text is parsed by pugixml as well, so the written result is compared with the
    // input itself and not with a second list of expected values.
    pugi::xml_document cGiven;
    ASSERT_TRUE(cGiven.load_string(c_szMap));
    const pugi::xml_node cGenerate = cWritten.child("Map").child("Generate");
    EXPECT_STREQ("3", cGenerate.attribute("Type").value());
    for (const pugi::xml_node& cSource : cGiven.child("Map").child("Generate").children())
    {
        // Adds the source's name to every failure inside this pass of the loop.
        SCOPED_TRACE(cSource.name());
        const pugi::xml_node cOut = cGenerate.child(cSource.name());
        ASSERT_TRUE(cOut);
        EXPECT_TRUE(cOut.child("Spline"));
        std::vector<std::string> vGiven;
        std::vector<std::string> vOut;
        for (const pugi::xml_attribute& cAttribute : cSource.attributes())
            vGiven.push_back(cAttribute.name());
        for (const pugi::xml_attribute& cAttribute : cOut.attributes())
        {
            vOut.push_back(cAttribute.name());
            // Values are compared as numbers, so a different spelling of the same number passes.
            // The colours work here too because the sample uses only decimal digits in them. An
            // attribute missing from the given text counts as 0, and NaN, the fallback on the
            // written side, equals nothing.
            EXPECT_DOUBLE_EQ(cSource.attribute(cAttribute.name()).as_double(),
                             cAttribute.as_double(std::nan("")))
                << cAttribute.name();
        }
        // The loop above only looks at attributes that were written; this comparison catches one
        // that was left out or moved.
        EXPECT_EQ(vGiven, vOut);
    }
}

TEST(GenerateMapXml, SaveAndLoadRoundTripAndMissingSourcesKeepTheirSettings)
{
    SGenerateMap sSaved;
    sSaved.m_nType = SGenerateMap::TYPE_RADIAL;
    // The top bit is set, so the value comes back intact only if all 32 bits survive the text
    // form, which a signed conversion could break.
    sSaved.m_uiLinearColorHigh = 0x80123456u;
    sSaved.m_fRadialDistance = 0.75f;
    sSaved.m_nNoiseSeed = 321;
    OrlMasterXMLInterface cXml;
    cXml.NewData("Map", "");
    sSaved.Save(&cXml);
    EXPECT_EQ("Map", cXml.GetNodeName());

    SGenerateMap sLoaded;
    // Loads from the same object without going through text. This works because Save has put the
    // cursor back on the Map element, and Load must do the same.
    sLoaded.Load(&cXml);
    EXPECT_EQ("Map", cXml.GetNodeName());
    EXPECT_EQ(SGenerateMap::TYPE_RADIAL, sLoaded.m_nType);
    EXPECT_EQ(0x80123456u, sLoaded.m_uiLinearColorHigh);
    EXPECT_EQ(0.75f, sLoaded.m_fRadialDistance);
    EXPECT_EQ(321, sLoaded.m_nNoiseSeed);

    OrlMasterXMLInterface cPartial;
    ASSERT_TRUE(cPartial.LoadDataFromString(
        "<Map><Generate Type=\"1\"><Linear Angle=\"45\" ColorLow=\"ff00ff00\"/></Generate></Map>"));
    SGenerateMap sPartial;
    // Taken before loading, so the later check holds whatever seed a new map starts with.
    const int nSeed = sPartial.m_nNoiseSeed;
    sPartial.Load(&cPartial);
    EXPECT_EQ(1, sPartial.m_nType);
    EXPECT_EQ(45.0f, sPartial.m_fLinearAngle);
    // The Linear element is present but lacks this attribute, so the setting keeps its starting
    // value. Missing values are skipped one attribute at a time, not one source at a time.
    EXPECT_EQ(1.0f, sPartial.m_fLinearDistance);
    EXPECT_EQ(0xFF00FF00u, sPartial.m_uiLinearColorLow);
    EXPECT_EQ(0xFFFFFFFFu, sPartial.m_uiLinearColorHigh);
    EXPECT_EQ(nSeed, sPartial.m_nNoiseSeed);

    OrlMasterXMLInterface cNone;
    ASSERT_TRUE(cNone.LoadDataFromString("<Map/>"));
    SGenerateMap sUntouched;
    // Set by hand so that a Load which resets the map when there is no Generate element would be
    // noticed.
    sUntouched.m_nType = 2;
    sUntouched.Load(&cNone);
    EXPECT_EQ(2, sUntouched.m_nType);
}
} // namespace
