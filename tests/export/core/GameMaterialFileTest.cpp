/*
 * Checks the XML file that describes materials for a game export, and the rules that choose which
 * materials go into it. A file is written in a fixed order: BeginGameDvmat opens the root with its
 * count, WriteGamePack adds one element per call, the writer is closed, and the save file is
 * committed. Only then is the text read back. The geometry is built without a model, so materials
 * are passed in directly or put into its map.
 */
#include "export/core/GameMaterialFile.h"

#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/TempDir.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A used map that refers to a file. Its colour is set too, but the expected element holds only the
// File attribute.
SPackedTexture File(const char* pszName)
{
    SPackedTexture sPacked;
    sPacked.m_bUsed = true;
    sPacked.m_strFilename = pszName;
    sPacked.m_vColor = OrlVec4{1.0f, 1.0f, 1.0f, 1.0f};
    return sPacked;
}

// A used map without a file name, which is written as the four attributes ColorR to ColorA
// instead.
SPackedTexture Colour(float r, float g, float b, float a)
{
    SPackedTexture sPacked;
    sPacked.m_bUsed = true;
    sPacked.m_vColor = OrlVec4{r, g, b, a};
    return sPacked;
}
} // namespace

TEST(GameMaterialFileTest, WritesTheFileByteForByte)
{
    SExportOptions sOptions;
    // Comes back as the Packer attribute of the root.
    sOptions.TexturePacking = "Standard";
    sOptions.IncludeVertexBlends = SExportOptions::VERTEX_BLENDS_EXCLUDE;
    CTreeGeometry cGeometry(nullptr, sOptions);
    CAssets::SMaterial sLoose;
    // Written as ID="0", while the billboard's 9999 is kept as it is.
    sLoose.m_nId = -1;
    // Contains characters that must be escaped inside an attribute: & becomes &amp; and the quotes
    // become &quot;. The < in the user data becomes &lt;.
    sLoose.m_strName = "Bark & \"moss\"_Mat";
    sLoose.m_strUserData = "a<b";
    CAssets::SMaterial sBillboard;
    sBillboard.m_nId = 9999;
    sBillboard.m_strName = "tree_Billboard_Mat";
    sBillboard.m_bTwoSided = true;

    dvtest::TempDir cDir;
    OrlSaveFile cFile(cDir.File("tree.dvgmat"));
    ASSERT_TRUE(cFile.Open(false));
    OrlFastXMLWriter cWriter;
    // The root and its count are written before any material, so the 3 must match the number of
    // WriteGamePack calls that follow.
    BeginGameDvmat(cGeometry, cWriter, cFile, 3);
    // Only index 2 used, a constant colour, nothing used, then a billboard without maps.
    WriteGamePack(cGeometry, cWriter, sLoose, {SPackedTexture(), SPackedTexture(), File("Bark_n.png")},
                  false);
    // These values are exact in binary, so they print as 1, 0.5, 0 and 0.25 without rounding
    // digits.
    WriteGamePack(cGeometry, cWriter, sLoose, {Colour(1.0f, 0.5f, 0.0f, 0.25f)}, false);
    WriteGamePack(cGeometry, cWriter, sBillboard, {SPackedTexture()}, true);
    // Ends the still open root element, so it has to come before Commit puts the file in place.
    ASSERT_TRUE(cWriter.Close()) << cWriter.GetLastError();
    ASSERT_TRUE(cFile.Commit()) << cFile.GetError();

    // Shared by both elements made from sLoose; it stops before the closing bracket, which is
    // added below.
    const std::string strMaterial =
        "\t<Material ID=\"0\" Name=\"Bark &amp; &quot;moss&quot;_Mat\" TwoSided=\"0\" UserData=\"a&lt;b\" "
        "VertexOpacity=\"0\" FlipNormalsOnBackside=\"1\"";
    // The text starts with the UTF-8 byte order mark. A hex escape runs on for as long as hex
    // digits follow, and here the '<' ends it. Index is the position in the vector and not a
    // running number: the third entry is written as 2 although the first two are left out. A
    // material without used maps is closed at once with " />".
    EXPECT_EQ(dvtest::ReadFile(cDir.File("tree.dvgmat")),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!-- Generated using Dravolith tools -->\n"
              "<Materials Count=\"3\" Packer=\"Standard\">\n" +
                  strMaterial +
                  ">\n"
                  "\t\t<Map Index=\"2\" File=\"Bark_n.png\" />\n"
                  "\t</Material>\n" +
                  strMaterial +
                  ">\n"
                  "\t\t<Map Index=\"0\" ColorR=\"1\" ColorG=\"0.5\" ColorB=\"0\" ColorA=\"0.25\" />\n"
                  "\t</Material>\n"
                  "\t<Material ID=\"9999\" Name=\"tree_Billboard_Mat\" TwoSided=\"1\" UserData=\"\" "
                  "VertexOpacity=\"0\" FlipNormalsOnBackside=\"1\" Billboard=\"1\" />\n"
                  "</Materials>\n");

    // An independent reader gets the escaped texts back.
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(cDir.File("tree.dvgmat").c_str()));
    // child() returns the first match, which is sLoose. In pugixml a missing node or attribute
    // yields an empty value, so a wrong structure fails the comparison and does not crash.
    EXPECT_STREQ(cDocument.child("Materials").child("Material").attribute("Name").value(),
                 "Bark & \"moss\"_Mat");
}

TEST(GameMaterialFileTest, CountsTheMaterialsOfTheChosenLevels)
{
    struct SCase
    {
        int m_nGroupingLod;
        int m_nCount;
    };
    // Two ordinary materials and one of the billboard.
    const SCase aCases[] = {
        {SExportOptions::GROUPING_LOD_HIGHEST_ONLY, 2},
        {SExportOptions::GROUPING_LOD_ALL, 2},
        {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, 3},
        {SExportOptions::GROUPING_LOD_BILLBOARD_ONLY, 1},
    };
    for (const SCase& sCase : aCases)
    {
        SExportOptions sOptions;
        // Has to be set before the geometry is constructed from the options.
        sOptions.GroupingLod = sCase.m_nGroupingLod;
        CTreeGeometry cGeometry(nullptr, sOptions);
        cGeometry.m_mapMaterials[1].m_strName = "Bark_Mat";
        cGeometry.m_mapMaterials[2].m_strName = "Leaf_Mat";
        cGeometry.m_mapMaterials[9999].m_strName = "tree_Billboard_Mat";
        // The two settings for mesh levels give the same 2, as they do not narrow down the
        // ordinary materials. Only the billboard's entry comes and goes: 2 + 1 = 3 with it, 1 when
        // it stands alone.
        EXPECT_EQ(CountGameExportMaterials(cGeometry), sCase.m_nCount) << sCase.m_nGroupingLod;
    }
}

TEST(GameMaterialFileTest, BillboardAndAtlasMaterialsAreToldApart)
{
    struct SCase
    {
        // "Billboard_Mat" fails even with the identifier 9999 because the underscore before
        // "Billboard" is missing.
        const char* m_pszName;
        // The atlas identifiers run in steps of ten: 12345, 12355 and 23445 for one kind, 23456
        // and 23466 for the other. The direct neighbours 12346, 23446 and 23457 are refused, and
        // so is 12335, one step below the first.
        int m_nId;
        bool m_bBillboard;
        bool m_bAtlas;
    };
    const SCase aCases[] = {
        {"tree_Billboard_Mat", 9999, true, false},
        // The name decides a billboard material, whatever its identifier.
        {"Leaf_Billboard_Mat", 3, true, false},
        {"Billboard_Mat", 9999, false, false},
        // Atlas materials of the first and later atlases, one-sided and two-sided.
        {"tree_Mat", 12345, false, true},
        {"tree_Opaque_Mat", 12355, false, true},
        {"treeBark_Opaque_Mat", 23445, false, true},
        {"tree_TwoSided_Mat", 23456, false, true},
        {"treeLeaves_TwoSided_Mat", 23466, false, true},
        {"Bark_Mat", 12346, false, false},
        {"Bark_Mat", 12335, false, false},
        {"Bark_Mat", 23446, false, false},
        {"Bark_Mat", 23457, false, false},
        {"Bark_Mat", 1, false, false},
        {"Bark_Mat", -1, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        CAssets::SMaterial sMaterial;
        sMaterial.m_strName = sCase.m_pszName;
        sMaterial.m_nId = sCase.m_nId;
        EXPECT_EQ(IsBillboardMaterial(sMaterial), sCase.m_bBillboard)
            << sCase.m_pszName << " " << sCase.m_nId;
        EXPECT_EQ(IsAtlasMaterial(sMaterial), sCase.m_bAtlas) << sCase.m_pszName << " " << sCase.m_nId;
        EXPECT_EQ(IsBakedMaterial(sMaterial), sCase.m_bBillboard || sCase.m_bAtlas) << sCase.m_pszName;
        // An atlas material belongs to the mesh levels, as every material that is not the billboard's.
        EXPECT_EQ(IsGameExportMaterial(sMaterial, SExportOptions::GROUPING_LOD_ALL), !sCase.m_bBillboard);
        // Exactly one of the two settings accepts a given material, so none is lost or exported
        // twice between them.
        EXPECT_EQ(IsGameExportMaterial(sMaterial, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY),
                  sCase.m_bBillboard);
    }
}

TEST(GameMaterialFileTest, RootWithoutMaterialsIsClosedAtOnce)
{
    // Default options leave the packer name empty, which shows as Packer="" below.
    CTreeGeometry cGeometry;
    dvtest::TempDir cDir;
    OrlSaveFile cFile(cDir.File("empty.dvgmat"));
    ASSERT_TRUE(cFile.Open(false));
    OrlFastXMLWriter cWriter;
    BeginGameDvmat(cGeometry, cWriter, cFile, 0);
    ASSERT_TRUE(cWriter.Close());
    ASSERT_TRUE(cFile.Commit());
    const std::string strText = dvtest::ReadFile(cDir.File("empty.dvgmat"));
    // With no child written, Close uses the short form " />" and not a separate end tag.
    EXPECT_NE(strText.find("<Materials Count=\"0\" Packer=\"\" />\n"), std::string::npos) << strText;
}
