// The compiler tool's settings file: byte for byte against a fixture written from the file's layout, the
// names derived from the document's path (either slash), the billboard rows, and names with quotes, "&"
// and "<" kept as data, as an independent XML reader sees them.
#include "ui/shell/CompilerSettings.h"

#include "tests/support/TempDir.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>

namespace
{
SCompilerSettings Oak()
{
    SCompilerSettings sSettings;
    sSettings.m_strOutputFolder = "/tmp/{0f8fad5b-d9cb-469f-a165-70867728950e}/";
    sSettings.m_strDocument = "C:\\trees\\oak.young.dvm";
    sSettings.m_bBillboards = true;
    sSettings.m_bHorizontalBillboard = true;
    sSettings.m_nBillboardAtlasSize = 2048;
    return sSettings;
}

// The value of the tree's property of that name, as the reader takes it.
std::string TreeProperty(const pugi::xml_document& cDocument, const char* szName)
{
    return cDocument.select_node(("//Tree/Property[@Name='" + std::string(szName) + "']").c_str())
        .node()
        .attribute("Value")
        .value();
}
} // namespace

TEST(CompilerSettings, TheFileMatchesItsFixtureByteForByte)
{
    const std::string strFixture =
        dvtest::ReadFile(std::string(DV_DATA_SOURCE_DIR) + "/../tests/data/compiler/temp_oak_young.dvs");
    ASSERT_FALSE(strFixture.empty());
    EXPECT_EQ(strFixture, CompilerSettingsText(Oak()));
}

TEST(CompilerSettings, NamesComeFromTheDocumentsPath)
{
    const struct
    {
        const char* szDocument;
        const char* szAtlas;
        const char* szTree;
    } aCases[] = {
        {"/home/me/trees/oak.young.dvm", "oak_Atlas", "oak.young"},
        {"C:\\trees\\oak.young.dvm", "oak_Atlas", "oak.young"},
        {"C:/mixed\\dir/pine.dvm", "pine_Atlas", "pine"},
        {"willow", "willow_Atlas", "willow"},
    };
    for (const auto& cCase : aCases)
    {
        EXPECT_EQ(cCase.szAtlas, CompilerAtlasName(cCase.szDocument)) << cCase.szDocument;
        EXPECT_EQ(cCase.szTree, CompilerTreeName(cCase.szDocument)) << cCase.szDocument;
    }
}

TEST(CompilerSettings, BillboardRows)
{
    for (const bool bBillboards : {false, true})
        for (const bool bHorizontal : {false, true})
        {
            SCompilerSettings sSettings = Oak();
            sSettings.m_bBillboards = bBillboards;
            sSettings.m_bHorizontalBillboard = bHorizontal;
            const std::string strText = CompilerSettingsText(sSettings);
            pugi::xml_document cDocument;
            ASSERT_TRUE(cDocument.load_string(strText.c_str()));
            EXPECT_EQ(bBillboards ? "8" : "0", TreeProperty(cDocument, "Billboards:Number"));
            // The horizontal rows follow their own flag, whatever the number of billboards.
            EXPECT_EQ(bHorizontal ? "true" : "", TreeProperty(cDocument, "Billboards:Horizontal:Include"));
            EXPECT_EQ(bHorizontal ? "0.5" : "", TreeProperty(cDocument, "Billboards:Horizontal:Height"));
        }
}

TEST(CompilerSettings, QuotesAmpersandsAndAnglesInNamesStayData)
{
    SCompilerSettings sSettings = Oak();
    sSettings.m_strDocument = "/home/me/\"Tom & Jerry\" <trees>/o'ak.young.dvm";
    sSettings.m_strOutputFolder = "/tmp/a&b/";
    const std::string strText = CompilerSettingsText(sSettings);
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(strText.c_str()));
    // One tree, one atlas: nothing in the names opened another element.
    EXPECT_EQ(1u, cDocument.select_nodes("//Tree").size());
    EXPECT_EQ(1u, cDocument.select_nodes("//Atlas").size());
    EXPECT_EQ("*" + sSettings.m_strDocument, TreeProperty(cDocument, "Tree:Filename"));
    EXPECT_EQ("o'ak.young", std::string(cDocument.select_node("//Tree").node().attribute("Name").value()));
    EXPECT_EQ("o'ak_Atlas", std::string(cDocument.select_node("//Atlas").node().attribute("Name").value()));
    EXPECT_EQ("*/tmp/a&b/",
              std::string(cDocument.select_node("//General/Property[@Name='General:Output directory']")
                              .node()
                              .attribute("Value")
                              .value()));
}
