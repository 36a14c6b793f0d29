/*
 * Saves the header blocks of a CTreeDocument to XML and checks the result, from the root
 * attributes and statistics to the draw flags and quick-save settings. The fixture holds one
 * document; tests change its model or settings, write through WriteHeader and parse the serialized
 * text again with pugixml, so the writer is judged by a separate reader. Loading tests pass false
 * to the same SaveLoad calls, using a second document or XML made for the test. InitializeXML has
 * to run before the block writers, because the blocks go below the root it makes.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cfloat>
#include <climits>
#include <map>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// Reads the document's text with an independent reader.
pugi::xml_node Root(pugi::xml_document& cDoc, const OrlMasterXMLInterface& cXml)
{
    EXPECT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    return cDoc.child("Dravolith");
}

// Returns the value of the first Item with this key. The marker for an absent key differs from the
// empty text that pugixml gives for an absent Value attribute, so a test can tell the two cases
// apart.
std::string Info(pugi::xml_node cRoot, const std::string& strKey)
{
    for (pugi::xml_node cItem : cRoot.child("TreeInfo").children("Item"))
    {
        if (strKey == cItem.attribute("Key").as_string())
        {
            return cItem.attribute("Value").as_string();
        }
    }
    return "<missing>";
}

class DocumentHeaderTest : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }

    // Writes the header blocks the way a document save composes them.
    void WriteHeader(OrlMasterXMLInterface& cXml)
    {
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveStats(&cXml);
        m_cDocument.SaveTreeInfo(&cXml);
        m_cDocument.SaveCoreCollisionObjects(&cXml);
        // The true argument makes a SaveLoad call write its block; false makes the same call read
        // it.
        m_cDocument.SaveLoadGenerateCollisionDialog(&cXml, true);
        m_cDocument.SaveLoadDrawFlags(&cXml, true);
        m_cDocument.SaveLoadQuickSave(&cXml, true);
        // Contributes no block: a new model's block list ends with QuickSaveSettings2, and reading
        // with this call afterwards returns false.
        m_cDocument.SaveLoadUnwrapDialog(&cXml, true);
    }

    CTreeDocument m_cDocument;
    // A reference into the document, so m_cDocument must stay declared, and thus constructed,
    // before it.
    CTreeModel& m_cModel = m_cDocument.GetModel();
};
} // namespace

TEST_F(DocumentHeaderTest, TheRootCarriesTheProgramVersionWithItsBlank)
{
    OrlMasterXMLInterface cXml;
    m_cDocument.InitializeXML(&cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    std::vector<std::string> vNames;
    for (pugi::xml_attribute cAttribute : cRoot.attributes())
    {
        vNames.push_back(cAttribute.name());
    }
    EXPECT_EQ((std::vector<std::string>{"Version", "VersionString", "Title", "BuildInfo", "OS"}), vNames);
    EXPECT_STREQ("9.5.1 ", cRoot.attribute("VersionString").as_string());
    EXPECT_STREQ(" Zerodar 9.5.1 ", cRoot.attribute("Title").as_string());
    EXPECT_STREQ("", cRoot.attribute("BuildInfo").as_string());
    EXPECT_STREQ("Linux", cRoot.attribute("OS").as_string());
}

// A larger unit starts above 850 of the smaller one, and the number is then rounded to whole
// units. So 850 stays, 851 is 0.851 thousand and gives 1k, 1499 rounds down to 1k, 1500 up to 2k,
// and 850001 is already 1M. The sign plays no part in the choice: -850 stays and -2000 gives -2k.
TEST(DocumentPolygonsTest, TotalsAreAbbreviatedFromTheirMagnitude)
{
    const struct
    {
        long long nTotal;
        const char* szText;
    } asCases[] = {
        {0, "0"},          {850, "850"},     {851, "1k"},    {1499, "1k"},
        {1500, "2k"},      {850000, "850k"}, {850001, "1M"}, {1234567, "1M"},
        {850000001, "1B"}, {-2000, "-2k"},   {-850, "-850"}, {5000000000LL, "5B"},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(sCase.szText, CTreeDocument::AbbreviatePolygons(sCase.nTotal)) << sCase.nTotal;
    }
}

TEST_F(DocumentHeaderTest, StatisticsCountTheWrittenKindsInSixtyFourBits)
{
    CTreeModel::SStats& sStats = m_cModel.m_sStats;
    // With 1 in each kind, the counted kinds add up to their own number, 12. The 1000s put into
    // uncounted kinds would stand out at once in the expected 12 + 5 - 3 = 14.
    for (unsigned int& uiCount : sStats.m_auiPolygons)
    {
        uiCount = 1;
    }
    // Kinds 2, 11 to 14, 16, 17, 19 to 21 are not counted.
    sStats.m_auiPolygons[2] = 1000;
    sStats.m_auiPolygons[21] = 1000;
    sStats.m_uiGeometryForcePolygons = 5;
    m_cModel.m_anPolysRemovedByCollision[0] = 3;
    EXPECT_EQ(12 + 5 - 3, m_cDocument.ComputeTotalTriangles());

    // Counts near the unsigned limit must not wrap into a negative total.
    sStats.m_auiPolygons[0] = UINT_MAX;
    sStats.m_auiPolygons[1] = UINT_MAX;
    // Two counts of 4294967295 make 8589934590, and the ten other counted kinds, the 5 and the 3
    // bring that to 8589934602. The LL suffix matters, since 2 * UINT_MAX would wrap in unsigned
    // arithmetic.
    const long long nBig = 2LL * UINT_MAX + 10 + 5 - 3;
    EXPECT_EQ(nBig, m_cDocument.ComputeTotalTriangles());

    OrlMasterXMLInterface cXml;
    WriteHeader(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    EXPECT_EQ(std::to_string(nBig), Info(cRoot, "PolygonsAccurate"));
    // About 8.59 billion rounds to 9B, while PolygonsAccurate keeps all the digits.
    EXPECT_EQ("9B", Info(cRoot, "Polygons"));
    EXPECT_EQ(INT_MAX, cRoot.child("Statistics").child("TotalTriangles").text().as_int());
}

TEST_F(DocumentHeaderTest, ANewModelWritesTheEmptyBoxAndTheHeaderInOrder)
{
    m_cModel.m_sStats.Clear();
    OrlMasterXMLInterface cXml;
    WriteHeader(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    std::vector<std::string> vBlocks;
    for (pugi::xml_node cChild : cRoot.children())
    {
        vBlocks.push_back(cChild.name());
    }
    EXPECT_EQ((std::vector<std::string>{"Statistics", "TreeInfo", "CoreCollisionObjects",
                                        "GenerateCollisionDialog8", "DrawFlags8", "QuickSaveSettings2"}),
              vBlocks);
    const pugi::xml_node cBounds = cRoot.child("Statistics").child("Bounds");
    // The empty box is inverted: its minimum is the largest float and its maximum the most
    // negative one, so it contains no point.
    EXPECT_FLOAT_EQ(FLT_MAX, cBounds.attribute("MinX").as_float());
    EXPECT_FLOAT_EQ(-FLT_MAX, cBounds.attribute("MaxZ").as_float());
    EXPECT_TRUE(cRoot.child("CoreCollisionObjects").first_child().empty());
    EXPECT_EQ(static_cast<int>(m_cModel.GetDrawFlags()),
              cRoot.child("DrawFlags8").child("DrawFlags").text().as_int());
}

TEST_F(DocumentHeaderTest, TreeInfoSetsTheComputedEntriesOverACopyOfTheUsersTable)
{
    auto* pStart = dynamic_cast<CStartNode*>(m_cModel.GetStartNode());
    ASSERT_NE(nullptr, pStart);
    pStart->m_mapTreeInfo["Author"] = "me";
    // Saving computes an entry under this same key, so the user's text must give way in the file
    // but not in the node.
    pStart->m_mapTreeInfo["Polygons"] = "many";
    m_cModel.m_sStats.Clear();
    m_cModel.m_sStats.m_auiPolygons[0] = 851;

    OrlMasterXMLInterface cXml;
    WriteHeader(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    EXPECT_EQ("me", Info(cRoot, "Author"));
    EXPECT_EQ("1k", Info(cRoot, "Polygons"));
    EXPECT_EQ("851", Info(cRoot, "PolygonsAccurate"));
    // The first character is cut off and left unchecked. Unlike the Title attribute, this value
    // has no blank at its end.
    EXPECT_EQ("Zerodar 9.5.1", Info(cRoot, "Zerodar").substr(1));
    EXPECT_NE("<missing>", Info(cRoot, "Date"));
    EXPECT_EQ("many", pStart->m_mapTreeInfo["Polygons"]) << "the start node's own table stays";
    std::string strPrevious;
    for (pugi::xml_node cItem : cRoot.child("TreeInfo").children("Item"))
    {
        const std::string strKey = cItem.attribute("Key").as_string();
        // Strictly rising keys prove both the sorting and the absence of duplicates. Starting from
        // an empty text also rules out an empty first key.
        EXPECT_LT(strPrevious, strKey);
        strPrevious = strKey;
    }
}

TEST_F(DocumentHeaderTest, CollisionObjectsAreWrittenAsSpheresAndCapsules)
{
    CCollisionObject* pSphere = CObjectManager::NewCollisionObject(&m_cModel);
    CCollisionObject* pCapsule = CObjectManager::NewCollisionObject(&m_cModel);
    ASSERT_NE(nullptr, pSphere);
    ASSERT_NE(nullptr, pCapsule);
    // Type 1 makes this object a capsule, as IsCapsule confirms below; the other object keeps the
    // type it was created with and is written as a sphere.
    pCapsule->GetProperty("Collision object:Type")->SetAsInt(1);
    pSphere->GetUserDataProperty()->SetAsString("hit me");

    OrlMasterXMLInterface cXml;
    WriteHeader(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cBlock = Root(cDoc, cXml).child("CoreCollisionObjects");
    const pugi::xml_node cFirst = cBlock.first_child();
    const pugi::xml_node cSecond = cFirst.next_sibling();
    EXPECT_STREQ("Sphere", cFirst.name());
    EXPECT_STREQ("hit me", cFirst.child("UserData").text().as_string());
    EXPECT_TRUE(cFirst.child("Position2").empty());
    EXPECT_FALSE(cFirst.child("Position").attribute("X").empty());
    ASSERT_TRUE(pCapsule->IsCapsule());
    EXPECT_STREQ("Capsule", cSecond.name());
    EXPECT_FALSE(cSecond.child("Position2").empty());
    EXPECT_TRUE(cSecond.child("UserData").empty());
}

TEST_F(DocumentHeaderTest, SettingsBlocksRoundTripAndMissingOnesChangeNothing)
{
    m_cModel.m_sCollisionParams.m_nLeafSpheres = 7;
    m_cModel.m_sCollisionParams.m_bSphereZones = false;
    m_cModel.SetDrawFlags(123);
    m_cDocument.m_mapQuickSaveSettings["FBX"] = "opts \xc3\xa9";
    OrlMasterXMLInterface cXml;
    WriteHeader(cXml);

    CTreeDocument cOther;
    // Reading replaces the map rather than merging into it, so this entry must be gone when the
    // maps are compared.
    cOther.m_mapQuickSaveSettings["Old"] = "gone";
    EXPECT_TRUE(cOther.SaveLoadGenerateCollisionDialog(&cXml, false));
    EXPECT_TRUE(cOther.SaveLoadDrawFlags(&cXml, false));
    EXPECT_TRUE(cOther.SaveLoadQuickSave(&cXml, false));
    EXPECT_FALSE(cOther.SaveLoadUnwrapDialog(&cXml, false));
    EXPECT_EQ(7, cOther.GetModel().m_sCollisionParams.m_nLeafSpheres);
    EXPECT_FALSE(cOther.GetModel().m_sCollisionParams.m_bSphereZones);
    EXPECT_EQ(123u, cOther.GetModel().GetDrawFlags());
    EXPECT_EQ(m_cDocument.m_mapQuickSaveSettings, cOther.m_mapQuickSaveSettings);

    // With a root but no blocks, each read returns false and leaves what was loaded before: flags
    // 123 and the single FBX entry.
    OrlMasterXMLInterface cEmpty;
    cOther.InitializeXML(&cEmpty);
    EXPECT_FALSE(cOther.SaveLoadGenerateCollisionDialog(&cEmpty, false));
    EXPECT_FALSE(cOther.SaveLoadDrawFlags(&cEmpty, false));
    EXPECT_FALSE(cOther.SaveLoadQuickSave(&cEmpty, false));
    EXPECT_EQ(123u, cOther.GetModel().GetDrawFlags());
    EXPECT_EQ(1u, cOther.m_mapQuickSaveSettings.size());
}

// What a missing value means depends on the block. An empty DrawFlags8 gives the fixed value 6687,
// which is 0x1A1F, whereas a missing collision entry keeps the model's present value: LeafSpheres
// becomes 9 while the branch capsules stay at 4.
TEST_F(DocumentHeaderTest, PartialBlocksTakeTheirDefaults)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(
        cXml.LoadDataFromString("<Dravolith><DrawFlags8/>"
                                "<GenerateCollisionDialog8><LeafSpheres>9</LeafSpheres>"
                                "</GenerateCollisionDialog8>"
                                "<QuickSaveSettings2><QuickSave Type=\"OBJ\"/>"
                                "<QuickSave Type=\"FBX\" Options=\"a\"/><Other Type=\"X\" Options=\"b\"/>"
                                "<QuickSave Type=\"FBX\" Options=\"b\"/></QuickSaveSettings2>"
                                "</Dravolith>"));
    m_cModel.m_sCollisionParams.m_nBranchCapsules = 4;
    EXPECT_TRUE(m_cDocument.SaveLoadDrawFlags(&cXml, false));
    EXPECT_EQ(6687u, m_cModel.GetDrawFlags());
    EXPECT_TRUE(m_cDocument.SaveLoadGenerateCollisionDialog(&cXml, false));
    EXPECT_EQ(9, m_cModel.m_sCollisionParams.m_nLeafSpheres);
    EXPECT_EQ(4, m_cModel.m_sCollisionParams.m_nBranchCapsules);
    EXPECT_TRUE(m_cDocument.SaveLoadQuickSave(&cXml, false));
    // OBJ is dropped because it has no Options, and Other because of its element name. Of the two
    // FBX entries the later one wins.
    EXPECT_EQ((std::map<std::string, std::string>{{"FBX", "b"}}), m_cDocument.m_mapQuickSaveSettings);
}

TEST_F(DocumentHeaderTest, ADrawFlagsBlockWithoutItsValueGivesTheFlagsWithoutTargets)
{
    // A new model's flags differ from the loaded ones in one bit, 0x1E1F - 0x1A1F = 0x400, so the
    // check after the load shows that they were replaced and not just kept.
    EXPECT_EQ(0x1E1Fu, m_cModel.GetDrawFlags());
    OrlMasterXMLInterface cXml;
    m_cDocument.InitializeXML(&cXml);
    cXml.AddAndMoveToChildNode("DrawFlags8");
    cXml.MoveToRootNode();
    // Cleared after the setup so that the redraw and menu counts below come from the load alone.
    SysApp().Clear();
    EXPECT_TRUE(m_cDocument.SaveLoadDrawFlags(&cXml, false));
    EXPECT_EQ(0x1A1Fu, m_cModel.GetDrawFlags());
    // The views follow the loaded flags.
    EXPECT_EQ(1, SysApp().ActiveDisplayRedraws());
    EXPECT_EQ(1, SysApp().MenuStateUpdates());
}
