#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;
using Instance = CNode::SWorldBuildingData;

// A node that stands for trees of other files: it adds its instances under their names, grows the
// extents by its box, remembers the export folder it was given and walks on to its children.
class CInstanceNode : public dvtest::CTestNode
{
public:
    // The export calls this through the start node's child list. The name source and folder are
    // stored so that a test can check what the export passed down; the instances themselves ignore
    // both, so a test's names reach the map exactly as written.
    void CollectWorldBuildingData(std::map<std::string, std::vector<Instance>>& mapInstances,
                                  EDVFNameSource eSource, OrlBox3& cExtents,
                                  const std::string& strFolder) override
    {
        m_strFolder = strFolder;
        m_eSource = eSource;
        for (const auto& [strName, sInstance] : m_vInstances)
        {
            // Appending keeps instances that share a name in one list, and so in one block with a
            // common count.
            mapInstances[strName].push_back(sInstance);
        }
        // A box that was never set must not touch the extents: they then stay at their inverted
        // limits, which EmptyExtentsKeepEveryCopyAtItsInstance relies on.
        if (m_cBox.IsValid())
        {
            cExtents.ExpandAround(m_cBox.m_vecMin);
            cExtents.ExpandAround(m_cBox.m_vecMax);
        }
        CNode::CollectWorldBuildingData(mapInstances, eSource, cExtents, strFolder);
    }

    // Pairs of full name, folder included, and instance. A vector keeps the listed order, but the
    // map sorts it away.
    std::vector<std::pair<std::string, Instance>> m_vInstances;
    OrlBox3 m_cBox;
    std::string m_strFolder;
    // Starts as the path source, so finding the asset source here after an export proves that the
    // argument was passed on.
    EDVFNameSource m_eSource = DVF_NAME_MESH_PATH;
};

// Leaves the orientation at its default, which the expected lines show as unturned: first axis 1 0
// 0 and up axis 0 0 1.
Instance MakeInstance(float fX, float fY, float fZ, float fScale)
{
    Instance sInstance;
    sInstance.m_afPosition[0] = fX;
    sInstance.m_afPosition[1] = fY;
    sInstance.m_afPosition[2] = fZ;
    sInstance.m_fScale = fScale;
    return sInstance;
}

// Splits at line feeds. An empty line that ends in a line feed counts as an entry, but nothing is
// added after the last line feed: "a\n\n" gives "a" and "". This is why each expected block ends
// in one empty string.
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> vLines;
    std::istringstream cStream(strText);
    std::string strLine;
    while (std::getline(cStream, strLine))
    {
        vLines.push_back(strLine);
    }
    return vLines;
}

// Owns the node under test for its whole life; the model only links to it. Each test gets a new
// model, node and temporary folder, but the message log is shared by the process and is cleared on
// both sides of a test.
class ForestExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_pNode = new CInstanceNode;
        m_cModel.GetStartNode()->AddChild(m_pNode, true);
    }
    void TearDown() override
    {
        // Only generated nodes go with the model.
        m_cModel.GetStartNode()->RemoveChild(m_pNode, true);
        // The node has to be detached first, because the model is destroyed after this and would
        // otherwise still hold a pointer to freed memory.
        delete m_pNode;
        SysApp().Clear();
    }

    // Two trees: an oak at (1, 2, 3) turned a quarter turn about Z with scale 2, and a birch at the
    // origin unturned; the extents are 4 wide and 2 deep.
    void AddTwoTrees()
    {
        Instance sOak = MakeInstance(1.0f, 2.0f, 3.0f, 2.0f);
        // The first three numbers are the first axis, here turned from X to Y, and the last three
        // are the up axis. The forest format reduces this to the heading -1.5708, minus a quarter
        // turn in radians; the ASCII format writes the axes as 0 0 1 and 0 1 0, up axis first.
        const float afQuarterTurn[9] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        std::copy(afQuarterTurn, afQuarterTurn + 9, sOak.m_afOrientation);
        // Assigns rather than appends, so a test may call this repeatedly and still have two
        // instances. The oak is listed first on purpose: "birch.tree" sorts before
        // "trees/oak.tree", so the birch block leads in the file.
        m_pNode->m_vInstances = {{"trees/oak.tree", sOak},
                                 {"birch.tree", MakeInstance(0.0f, 0.0f, 0.0f, 1.0f)}};
        m_pNode->m_cBox = OrlBox3(OrlVec3(-2.0f, -1.0f, 0.0f), OrlVec3(2.0f, 1.0f, 5.0f));
    }

    CTreeModel m_cModel;
    CInstanceNode* m_pNode = nullptr;
    dvtest::TempDir m_cDir;
};

// A forest line is position, heading and scale under a name without its folder. An ASCII line is
// position, up axis, first axis and scale under the full name in quotes. The heading is a negated
// angle, so an unturned tree shows -0 and not 0.
TEST_F(ForestExportTest, OneTileWritesEachInstanceOnceInBothFormats)
{
    AddTwoTrees();
    struct SCase
    {
        CTreeModel::EWorldBuildingFormat m_eFormat;
        std::vector<std::string> m_vLines;
    };
    const SCase aCases[] = {
        {CTreeModel::WORLD_BUILDING_FOREST,
         {"birch.tree", "1", "0 0 0 -0 1", "", "oak.tree", "1", "1 2 3 -1.5708 2", ""}},
        {CTreeModel::WORLD_BUILDING_ASCII,
         {"\"birch.tree\"", "1", "0 0 0 0 0 1 1 0 0 1", "", "\"trees/oak.tree\"", "1", "1 2 3 0 0 1 0 1 0 2",
          ""}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_eFormat);
        // Both formats go to the same path, so the format follows the argument and not the
        // extension, and the second export has to replace the first.
        const std::string strPath = m_cDir.File("forest.txt");
        ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_ASSET, 1, sCase.m_eFormat));
        EXPECT_EQ(Lines(dvtest::ReadFile(strPath)), sCase.m_vLines);
    }
    EXPECT_EQ(m_pNode->m_eSource, CNode::DVF_NAME_MESH_ASSET);
    // The node receives the target's folder with a closing slash, not the path of the file.
    EXPECT_EQ(m_pNode->m_strFolder, m_cDir.Path() + "/");
}

// A tile count of n gives 2n - 1 copies along x and along y, centred on the instance: 2 gives 3 x
// 3 = 9. The box is 4 by 2, so the oak at (1, 2) runs from (-3, 0) to (5, 4). The x offset changes
// slowest, and height, heading and scale stay as they are.
TEST_F(ForestExportTest, TwoTilesWriteNineCopiesOfEachInstanceAroundIt)
{
    AddTwoTrees();
    const std::string strPath = m_cDir.File("grid.dvf");
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 2, CTreeModel::WORLD_BUILDING_FOREST));
    const std::vector<std::string> vExpected = {
        "birch.tree",       "9",
        "-4 -2 0 -0 1",     "-4 0 0 -0 1",
        "-4 2 0 -0 1",      "0 -2 0 -0 1",
        "0 0 0 -0 1",       "0 2 0 -0 1",
        "4 -2 0 -0 1",      "4 0 0 -0 1",
        "4 2 0 -0 1",       "",
        "oak.tree",         "9",
        "-3 0 3 -1.5708 2", "-3 2 3 -1.5708 2",
        "-3 4 3 -1.5708 2", "1 0 3 -1.5708 2",
        "1 2 3 -1.5708 2",  "1 4 3 -1.5708 2",
        "5 0 3 -1.5708 2",  "5 2 3 -1.5708 2",
        "5 4 3 -1.5708 2",  "",
    };
    EXPECT_EQ(Lines(dvtest::ReadFile(strPath)), vExpected);

    // The whole log is compared, so wording, line feeds and the split into messages all count. The
    // total is of written copies, 2 instances x 9 = 18, not of instances.
    const std::vector<std::string> vConsole = {
        "Exporting [" + strPath + "]...\n\n",
        "tile: 4 2\n\n",
        "extents: { min:(X:-2, Y:-1, Z:0)\n  max:(X:2, Y:1, Z:5) }\n\n\n",
        "9\tbirch.tree\n9\toak.tree\n",
        "\ndone [exported 18 trees].\n",
    };
    EXPECT_EQ(SysApp().Messages(), vConsole);
}

TEST_F(ForestExportTest, TheAsciiFormatReadsBackLineByLine)
{
    AddTwoTrees();
    const std::string strPath = m_cDir.File("world.dva");
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 2, CTreeModel::WORLD_BUILDING_ASCII));
    const std::vector<std::string> vLines = Lines(dvtest::ReadFile(strPath));
    // Two blocks of 12 lines. Checked with ASSERT because the indexing below would run past the
    // end of a shorter file.
    ASSERT_EQ(vLines.size(), 24u);

    // Each block: the quoted name, the count, nine lines of ten numbers, an empty line.
    const std::vector<std::string> vNames = {"\"birch.tree\"", "\"trees/oak.tree\""};
    const float afOwn[2][10] = {{0, 0, 0, 0, 0, 1, 1, 0, 0, 1}, {1, 2, 3, 0, 0, 1, 0, 1, 0, 2}};
    for (size_t uiBlock = 0; uiBlock < 2; ++uiBlock)
    {
        SCOPED_TRACE(vNames[uiBlock]);
        const size_t uiFirst = uiBlock * 12;
        EXPECT_EQ(vLines[uiFirst], vNames[uiBlock]);
        EXPECT_EQ(vLines[uiFirst + 1], "9");
        EXPECT_EQ(vLines[uiFirst + 11], "");
        for (int nCopy = 0; nCopy < 9; ++nCopy)
        {
            std::istringstream cLine(vLines[uiFirst + 2 + static_cast<size_t>(nCopy)]);
            std::vector<float> vValues;
            float fValue = 0.0f;
            while (cLine >> fValue)
            {
                vValues.push_back(fValue);
            }
            ASSERT_EQ(vValues.size(), 10u) << "copy " << nCopy;
            // Turns the running number back into grid steps, x outermost: copy 5 has 5 / 3 - 1 = 0
            // and 5 % 3 - 1 = 1, an offset of (0, 2). The subtraction is done on int, as an
            // unsigned value would wrap for the first row and column.
            const float fOffsetX = 4.0f * static_cast<float>(nCopy / 3 - 1);
            const float fOffsetY = 2.0f * static_cast<float>(nCopy % 3 - 1);
            EXPECT_FLOAT_EQ(vValues[0], afOwn[uiBlock][0] + fOffsetX) << "copy " << nCopy;
            EXPECT_FLOAT_EQ(vValues[1], afOwn[uiBlock][1] + fOffsetY) << "copy " << nCopy;
            // Only x and y move with the grid; height, both axes and scale must equal the
            // instance's own.
            for (size_t i = 2; i < 10; ++i)
            {
                EXPECT_FLOAT_EQ(vValues[i], afOwn[uiBlock][i]) << "copy " << nCopy << " value " << i;
            }
        }
    }
}

// Blocks are grouped by full name, while the forest format prints only what follows the last slash
// or backslash. Two blocks may therefore carry the same printed name, and merging them would give
// one block with a count of 2.
TEST_F(ForestExportTest, NamesThatDifferOnlyInTheirFolderStaySeparateBlocks)
{
    m_pNode->m_vInstances = {{"a/pine.tree", MakeInstance(1.0f, 0.0f, 0.0f, 1.0f)},
                             {"b\\pine.tree", MakeInstance(2.0f, 0.0f, 0.0f, 1.0f)}};
    const std::string strPath = m_cDir.File("pines.dvf");
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_EQ(
        Lines(dvtest::ReadFile(strPath)),
        (std::vector<std::string>{"pine.tree", "1", "1 0 0 -0 1", "", "pine.tree", "1", "2 0 0 -0 1", ""}));
}

// No box is set, so the extents keep minimum above maximum. The tile size must then be 0 by 0
// instead of the difference of those limits, and the nine copies coincide.
TEST_F(ForestExportTest, EmptyExtentsKeepEveryCopyAtItsInstance)
{
    m_pNode->m_vInstances = {{"elm.tree", MakeInstance(7.0f, 8.0f, 9.0f, 1.0f)}};
    const std::string strPath = m_cDir.File("elms.dvf");
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 2, CTreeModel::WORLD_BUILDING_FOREST));
    const std::vector<std::string> vLines = Lines(dvtest::ReadFile(strPath));
    ASSERT_EQ(vLines.size(), 12u);
    for (size_t i = 2; i < 11; ++i)
    {
        EXPECT_EQ(vLines[i], "7 8 9 -0 1");
    }
    EXPECT_TRUE(SysApp().Contains("tile: 0 0\n\n"));
    EXPECT_TRUE(SysApp().Contains("extents: { min:(X:3.40282e+38, Y:3.40282e+38, Z:3.40282e+38)\n"
                                  "  max:(X:-3.40282e+38, Y:-3.40282e+38, Z:-3.40282e+38) }\n"));
}

TEST_F(ForestExportTest, NumbersIgnoreTheProcessLocale)
{
    m_pNode->m_vInstances = {{"ash.tree", MakeInstance(0.5f, -1.25f, 2.0f, 0.75f)}};
    // Has to stay alive across the export. With a decimal comma in force, locale-dependent
    // formatting would write 0,5 for 0.5. Machines without such a locale skip the test.
    dvtest::ScopedCommaLocale cLocale;
    if (!cLocale.IsActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const std::string strPath = m_cDir.File("ash.dvf");
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_EQ(Lines(dvtest::ReadFile(strPath))[2], "0.5 -1.25 2 -0 0.75");
}

// Each case must fail before a file appears. The copy limit counts lines over all instances: 5001
// tiles give 10001 x 10001 x 2 = 200040002, above 100000000. At 32768 tiles, 65535 x 65535 x 2 =
// 8589672450 no longer fits in 32 bits, so a narrower product would wrap.
TEST_F(ForestExportTest, RefusedExportsWriteNoFile)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bInstances;
        unsigned int m_uiTiles;
        // Kept as an int so that a case can hold 2, a value the export must reject as a format.
        int m_nFormat;
        // Looked up as a part of the log, so a case may give only the start of a message.
        std::string m_strMessage;
    };
    const SCase aCases[] = {
        {"zero tiles", true, 0, 1, "the tile count must be from 1 to 32768, not 0.\n"},
        {"too many tiles", true, 32769, 1, "the tile count must be from 1 to 32768, not 32769.\n"},
        {"unknown format", true, 1, 2, "unknown world building format 2"},
        {"no instances", false, 1, 1, "<warning> No world building data available.\n"},
        {"more instance lines than the limit", true, 5001, 1,
         "<error> Cannot export [" + m_cDir.File("refused.dvf") +
             "]: 2 instances on a grid of 10001 x 10001 copies would be more than 100000000 instance "
             "lines.\n"},
        {"the most tiles", true, 32768, 0,
         "2 instances on a grid of 65535 x 65535 copies would be more than"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SysApp().Clear();
        if (sCase.m_bInstances)
        {
            AddTwoTrees();
        }
        else
        {
            m_pNode->m_vInstances.clear();
        }
        const std::string strPath = m_cDir.File("refused.dvf");
        EXPECT_FALSE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, sCase.m_uiTiles,
                                        static_cast<CTreeModel::EWorldBuildingFormat>(sCase.m_nFormat)));
        EXPECT_TRUE(SysApp().Contains(sCase.m_strMessage));
        EXPECT_FALSE(std::filesystem::exists(strPath));
        // Stricter than the check before it: a temporary file under another name would fail here
        // too.
        EXPECT_TRUE(std::filesystem::is_empty(m_cDir.Path()));
    }
    // The log was cleared at the start of each round, so this speaks for the last case only: a
    // refusal for size still ends with the closing line and a count of 0.
    EXPECT_TRUE(SysApp().Contains("\ndone [exported 0 trees].\n"));
}

TEST_F(ForestExportTest, ValuesThatAreNotFiniteRefuseTheExport)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* m_szName;
        Instance m_sInstance;
        // Extents from -m_fReach to +m_fReach on x and y.
        float m_fReach;
        CTreeModel::EWorldBuildingFormat m_eFormat;
        // The block that holds the first line that is not finite.
        const char* m_szBlock;
    };
    // Element 0 belongs to the first axis, from which the heading comes; element 7 below belongs
    // to the up axis, which the ASCII line carries. Each is therefore paired with the format that
    // writes it.
    Instance sTurnedNan = MakeInstance(0.0f, 0.0f, 0.0f, 1.0f);
    sTurnedNan.m_afOrientation[0] = fNan;
    Instance sUpNan = MakeInstance(0.0f, 0.0f, 0.0f, 1.0f);
    sUpNan.m_afOrientation[7] = fNan;
    // In the last case the width is 3e38 + 3e38 = 6e38, beyond the largest float of about 3.4e38,
    // so it becomes infinite. Even the single tile's offset, 0 times infinity, is then not a
    // number, and the first block, fine.tree, is the one reported.
    const SCase aCases[] = {
        {"position", MakeInstance(fNan, 0.0f, 0.0f, 1.0f), 1.0f, CTreeModel::WORLD_BUILDING_FOREST,
         "odd.tree"},
        {"height", MakeInstance(0.0f, 0.0f, -fInf, 1.0f), 1.0f, CTreeModel::WORLD_BUILDING_ASCII, "odd.tree"},
        {"scale", MakeInstance(0.0f, 0.0f, 0.0f, fInf), 1.0f, CTreeModel::WORLD_BUILDING_FOREST, "odd.tree"},
        {"heading", sTurnedNan, 1.0f, CTreeModel::WORLD_BUILDING_FOREST, "odd.tree"},
        {"up axis", sUpNan, 1.0f, CTreeModel::WORLD_BUILDING_ASCII, "odd.tree"},
        // Finite extents whose width is not: the tile offsets become no numbers.
        {"extents too wide", MakeInstance(0.0f, 0.0f, 0.0f, 1.0f), 3.0e38f, CTreeModel::WORLD_BUILDING_FOREST,
         "fine.tree"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SysApp().Clear();
        // fine.tree sorts first, so in most cases a valid block precedes the bad one. The export
        // must still leave no file and no count for it.
        m_pNode->m_vInstances = {{"fine.tree", MakeInstance(1.0f, 1.0f, 1.0f, 1.0f)},
                                 {"odd.tree", sCase.m_sInstance}};
        m_pNode->m_cBox = OrlBox3(OrlVec3(-sCase.m_fReach, -sCase.m_fReach, 0.0f),
                                  OrlVec3(sCase.m_fReach, sCase.m_fReach, 1.0f));
        const std::string strPath = m_cDir.File("odd.dvf");

        EXPECT_FALSE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, sCase.m_eFormat));

        EXPECT_TRUE(SysApp().Contains("<error> Cannot export [" + strPath + "]: an instance of [" +
                                      sCase.m_szBlock +
                                      "] has a position, orientation or scale that is not a finite number on "
                                      "the grid.\n"));
        EXPECT_TRUE(SysApp().Contains("\ndone [exported 0 trees].\n"));
        EXPECT_FALSE(SysApp().Contains("\tfine.tree"));
        EXPECT_TRUE(std::filesystem::is_empty(m_cDir.Path()));
    }
}

// A raw line feed in a name would shift all lines after it, so control characters are written as
// escapes: \n, \t, \r, or \x07 for the bell. A double quote is escaped only in the ASCII format,
// where quotes enclose the name.
TEST_F(ForestExportTest, NamesStayOnTheirLineAndInsideTheirQuotes)
{
    m_pNode->m_vInstances = {{"a/two\nlines.tree", MakeInstance(1.0f, 0.0f, 0.0f, 1.0f)},
                             {"b/say \"hi\"\t.tree", MakeInstance(2.0f, 0.0f, 0.0f, 1.0f)},
                             {"c\\bell\x07\r.tree", MakeInstance(3.0f, 0.0f, 0.0f, 1.0f)}};
    struct SCase
    {
        CTreeModel::EWorldBuildingFormat m_eFormat;
        std::vector<std::string> m_vNames;
    };
    const SCase aCases[] = {
        {CTreeModel::WORLD_BUILDING_FOREST, {"two\\nlines.tree", "say \"hi\"\\t.tree", "bell\\x07\\r.tree"}},
        {CTreeModel::WORLD_BUILDING_ASCII,
         {"\"a/two\\nlines.tree\"", "\"b/say \\\"hi\\\"\\t.tree\"", "\"c\\bell\\x07\\r.tree\""}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_eFormat);
        SysApp().Clear();
        const std::string strPath = m_cDir.File("names.txt");
        ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, sCase.m_eFormat));
        const std::vector<std::string> vLines = Lines(dvtest::ReadFile(strPath));
        ASSERT_EQ(vLines.size(), 12u);
        for (size_t i = 0; i < 3; ++i)
        {
            // With one tile a block is four lines: name, count, instance and empty line.
            EXPECT_EQ(vLines[4 * i], sCase.m_vNames[i]);
            EXPECT_EQ(vLines[4 * i + 1], "1");
            EXPECT_EQ(vLines[4 * i + 3], "");
        }
        // The console lists names without folders and with escapes in either format, so its text
        // is the same for both cases.
        EXPECT_TRUE(SysApp().Contains("1\ttwo\\nlines.tree\n1\tsay \"hi\"\\t.tree\n1\tbell\\x07\\r.tree\n"));
    }
}

TEST_F(ForestExportTest, AFailedWriteEndsTheExportAtOnce)
{
    // Nearly a hundred million lines: formatting them all after the first failed write took minutes.
    m_pNode->m_vInstances = {{"oak.tree", MakeInstance(1.0f, 2.0f, 3.0f, 1.0f)}};
    // 5000 tiles give 9999 x 9999 = 99980001 lines for the one instance, just under the limit of
    // 100000000. The export is therefore accepted and reaches the writing stage.
    m_pNode->m_cBox = OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    const std::string strPath = m_cDir.File("full.dva");
    {
        // Caps files at 65536 bytes, a tiny part of the output, so writing fails early. The inner
        // block lifts the cap before the checks run.
        dvtest::ScopedFileSizeLimit cLimit(1 << 16);
        EXPECT_FALSE(
            m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 5000, CTreeModel::WORLD_BUILDING_ASCII));
    }
    EXPECT_TRUE(SysApp().Contains("<error> Cannot write \"" + strPath + "\""));
    EXPECT_TRUE(SysApp().Contains("\ndone [exported 0 trees].\n"));
    EXPECT_FALSE(SysApp().Contains("\toak.tree"));
    EXPECT_TRUE(std::filesystem::is_empty(m_cDir.Path()));
}

TEST_F(ForestExportTest, AFolderThatCannotBeWrittenGivesAnErrorAndLeavesNoFile)
{
    AddTwoTrees();
    // The subfolder does not exist, and the export must not create it: the temporary folder has to
    // be empty at the end.
    const std::string strPath = m_cDir.File("missing/forest.dvf");
    EXPECT_FALSE(
        m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_TRUE(SysApp().Contains("<error> Could not open [" + strPath + "] for writing.\n"));
    EXPECT_TRUE(SysApp().Contains("\ndone [exported 0 trees].\n"));
    EXPECT_FALSE(SysApp().Contains("\toak.tree"));
    EXPECT_TRUE(std::filesystem::is_empty(m_cDir.Path()));
}

TEST_F(ForestExportTest, ATargetThatIsAFolderIsLeftAlone)
{
    AddTwoTrees();
    const std::string strPath = m_cDir.File("taken.dvf");
    std::filesystem::create_directory(strPath);
    EXPECT_FALSE(
        m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_TRUE(SysApp().Contains("<error> Could not open [" + strPath + "] for writing.\n"));
    EXPECT_TRUE(std::filesystem::is_directory(strPath));
    // Exactly one entry, the folder itself, so no partial file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_cDir.Path()), {}), 1);
}

TEST_F(ForestExportTest, AnExistingFileIsReplacedWhole)
{
    m_pNode->m_vInstances = {{"fir.tree", MakeInstance(1.0f, 1.0f, 1.0f, 1.0f)}};
    // The old content is 500 characters and the new text only 23, so writing over it without
    // cutting it off would leave a tail of x.
    const std::string strPath = m_cDir.WriteFile("old.dvf", std::string(500, 'x'));
    ASSERT_TRUE(m_cModel.ExportDVF(strPath, CNode::DVF_NAME_MESH_PATH, 1, CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_EQ(dvtest::ReadFile(strPath), "fir.tree\n1\n1 1 1 -0 1\n\n");
}

// Stands outside the fixture, whose setup needs a start node to attach to. The export has to
// return before its first message, so even the "Exporting" line is absent.
TEST(ForestExportWithoutStartNode, DoesNothing)
{
    SysApp().Clear();
    CTreeModel cModel;
    cModel.Clear(true, false);
    dvtest::TempDir cDir;
    EXPECT_FALSE(cModel.ExportDVF(cDir.File("none.dvf"), CNode::DVF_NAME_MESH_PATH, 1,
                                  CTreeModel::WORLD_BUILDING_FOREST));
    EXPECT_TRUE(SysApp().Messages().empty());
    EXPECT_TRUE(std::filesystem::is_empty(cDir.Path()));
}
} // namespace
