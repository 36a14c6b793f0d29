/*
 * Writes small geometries as raw XML through CTreeGeometryExporter, in the plain and the game
 * variant, and checks the text, the parsed elements and the files left in the folder.
 * RawExportTest builds the common geometry and RawMeshUvTest adds a document with a mesh; the free
 * helpers turn lists of numbers in the XML into vectors. Other tests call the number formatting,
 * the wind writer and the direction packing directly. Some tests change state of the whole
 * process, namely the registered exporter, the application object or the OpenMP thread count, and
 * such changes must be undone before the next test.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/GameWindValues.h"
#include "export/raw/CRawExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "framework/OrlFastXMLWriter.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/model/DisplayRecorder.h"

#include <QDir>
#include <QStringList>

#include <pugixml.hpp>

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Two leaf chunks (materials 1 and 2, the second of quads) on one node, and a branch chunk with a spine on
// a second node, in a geometry ready for export.
class RawExportTest : public testing::Test
{
protected:
    RawExportTest() { RegisterExporters(); }

    // The contents are chosen to reach the main parts of the format: triangles, quads, a node with
    // two materials, and a spine. Tests rely on the details; the progress test, for one, expects
    // exactly four batches when grouping by material, and the golden files hold the whole
    // geometry.
    void Fill(CTreeGeometry& cGeometry)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        for (int nMaterial = 1; nMaterial <= 3; ++nMaterial)
        {
            CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
            sMaterial.m_nId = nMaterial;
            // The first name contains the five characters that XML marks up. In the export name
            // each run of unsuitable characters becomes one underscore and "_Mat" follows, so the
            // text turns into Bark_old_worn_ and then Bark_old_worn__Mat.
            sMaterial.m_strName = nMaterial == 1   ? "Bark <\"old\" & 'worn'>"
                                  : nMaterial == 2 ? "Leaf"
                                                   : "Twig";
        }
        CGenerator* pLeaves = m_cBuilder.Generator("Leaves");
        CNode* pNode = m_cBuilder.Node();
        cGeometry.AddChunk(
            dvtest::CGeometryBuilder::Chunk(pNode, pLeaves, &m_cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
            pNode, pLeaves, &m_cBuilder.Grid(2, 1, OrlVec3(0.0f, 0.0f, 1.0f), true), GEOMETRY_LEAVES, 2));
        STreeGeometryChunk sBranch = dvtest::CGeometryBuilder::Chunk(
            m_cBuilder.Node(), m_cBuilder.Generator("Branches"),
            &m_cBuilder.Grid(1, 3, OrlVec3(5.0f, 0.0f, 0.0f)), GEOMETRY_BRANCHES, 3);
        // The spine is a pointer into the builder and has to be set before AddChunk receives the
        // chunk. The builder, a fixture member, must outlive the geometry.
        sBranch.m_pSpine = &m_cBuilder.Spine(4);
        cGeometry.AddChunk(sBranch);
    }

    bool Export(CTreeGeometry& cGeometry, const std::string& strPath)
    {
        dvtest::SysApp().Clear();
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath);
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

// Reading with >> skips blanks, so the blank after the last number adds no empty value, and an
// empty list gives an empty vector.
std::vector<std::string> Values(const pugi::xml_node& cList)
{
    std::vector<std::string> vValues;
    std::istringstream cStream(cList.text().get());
    std::string strValue;
    while (cStream >> strValue)
        vValues.push_back(strValue);
    return vValues;
}

// Each list of the element has nPerEntry values for each of its "Count" entries, every text ends with its
// blank, and each value reads back to a number whose "%.7g" (or integer) text it is.
void ExpectListsOfCount(const pugi::xml_node& cElement, int nPerEntry, const std::vector<std::string>& vNames)
{
    // A missing "Count" reads as -1 and fails the next check, so it cannot pass for an empty
    // element. That check, being an ASSERT, leaves this helper but not the test that called it.
    const int nCount = cElement.attribute("Count").as_int(-1);
    ASSERT_GE(nCount, 0) << cElement.name();
    std::vector<std::string> vFound;
    for (const pugi::xml_node& cList : cElement.children())
    {
        vFound.push_back(cList.name());
        const std::string strText = cList.text().get();
        const std::vector<std::string> vValues = Values(cList);
        // Four triangles with three corners each must give 12 values. Lists of points or vertices
        // pass 1 as nPerEntry.
        EXPECT_EQ(vValues.size(), static_cast<std::size_t>(nCount * nPerEntry))
            << cElement.name() << "/" << cList.name();
        // An empty list has no last character to look at, so the trailing blank is demanded of
        // non-empty lists alone.
        if (!strText.empty())
        {
            EXPECT_EQ(strText.back(), ' ') << cList.name();
        }
        for (const std::string& strValue : vValues)
        {
            char acText[32];
            // The text is read as a float and printed again, which fails for spare digits such as
            // "0.10" and for lost precision. Integer lists go through the same test; it holds for
            // them below ten million, as 10000000 would print as 1e+07.
            std::snprintf(acText, sizeof(acText), "%.7g",
                          static_cast<double>(std::strtof(strValue.c_str(), nullptr)));
            EXPECT_EQ(strValue, acText) << cList.name();
        }
    }
    // Comparing the vectors fixes the order of the lists as well as their names. A new list in the
    // exporter needs an entry at the same position here.
    EXPECT_EQ(vFound, vNames) << cElement.name();
}

const std::vector<std::string> c_vPlainVertexLists = {
    "NormalX", "NormalY",      "NormalZ",      "TexcoordU",    "TexcoordV",    "AO",
    "Blend",   "VertexColorR", "VertexColorG", "VertexColorB", "VertexColorA", "GeometryType"};
} // namespace

TEST_F(RawExportTest, WritesTheLayoutOfTheFormatAndTheAssetReaderReadsItBack)
{
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    const std::string strPath = m_cDir.File("tree.xml");
    ASSERT_TRUE(Export(cGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());

    const std::string strText = dvtest::ReadFile(strPath);
    // The three bytes at the start are the UTF-8 byte order mark. The hexadecimal escape before
    // "<" ends there because "<" is no hexadecimal digit.
    const std::string strHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!-- Generated using Dravolith tools -->\n"
                                "<DravolithRaw VersionMajor=\"9\" VersionMinor=\"5\" UserData=\"\">\n"
                                "\t<Materials ";
    EXPECT_EQ(strText.substr(0, strHead.size()), strHead);
    EXPECT_NE(strText.find("Name=\"Bark_old_worn__Mat\""), std::string::npos) << "the export name";
    EXPECT_EQ(strText.find('\r'), std::string::npos);

    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(strText.c_str()));
    const pugi::xml_node cRoot = cDocument.child("DravolithRaw");
    std::vector<std::string> vChildren;
    for (const pugi::xml_node& cChild : cRoot.children())
        vChildren.push_back(cChild.name());
    EXPECT_EQ(vChildren, (std::vector<std::string>{"Materials", "Objects"}));

    // One Object per batch, depth first, each below the Object of its parent batch.
    const pugi::xml_node cObjects = cRoot.child("Objects");
    EXPECT_EQ(cObjects.attribute("Count").as_int(), cGeometry.m_nBatchCounter);
    std::vector<const STreeGeometryBatch*> vBatches;
    std::vector<int> vParents;
    // A lambda cannot refer to itself by name, so it receives itself as an argument. Batches and
    // the indices of their parents are stored side by side in the order in which the Objects must
    // appear, the root with parent -1.
    const auto fnWalk = [&](const auto& fnSelf, const STreeGeometryBatch& sBatch, int nParent) -> void
    {
        vBatches.push_back(&sBatch);
        vParents.push_back(nParent);
        for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            fnSelf(fnSelf, *pChild, sBatch.m_nIndex);
    };
    fnWalk(fnWalk, cGeometry.m_sRootBatch, -1);
    ASSERT_EQ(static_cast<int>(vBatches.size()), cGeometry.m_nBatchCounter);
    std::size_t uiObject = 0;
    std::size_t uiTriangles = 0;
    std::size_t uiQuads = 0;
    for (const pugi::xml_node& cObject : cObjects.children("Object"))
    {
        // More Objects than batches would read past the end of vBatches; the ASSERT stops the test
        // before that. The check after the loop covers the opposite case of too few.
        ASSERT_LT(uiObject, vBatches.size());
        const STreeGeometryBatch& sBatch = *vBatches[uiObject];
        SCOPED_TRACE(sBatch.m_strName);
        EXPECT_EQ(cObject.attribute("ID").as_int(), sBatch.m_nIndex);
        // The default of -1 matches the root's parent, so the root passes whether its ParentID is
        // written as -1 or left out. Other Objects must state the right parent.
        EXPECT_EQ(cObject.attribute("ParentID").as_int(-1), vParents[uiObject]);
        EXPECT_EQ(std::string(cObject.attribute("Name").value()), sBatch.m_strName);
        // A batch without vertices must give an Object without child elements, not one with lists
        // of length zero.
        if (sBatch.m_vecVertices.empty())
        {
            EXPECT_TRUE(cObject.first_child().empty());
        }
        else
        {
            ExpectListsOfCount(cObject.child("Points"), 1, {"X", "Y", "Z"});
            ExpectListsOfCount(cObject.child("Vertices"), 1, c_vPlainVertexLists);
            // The count is compared for vertices alone. Points have a count of their own, since
            // several vertices can share a position, and polygons therefore carry separate indices
            // for both.
            EXPECT_EQ(cObject.child("Vertices").attribute("Count").as_uint(), sBatch.m_vecVertices.size());
        }
        for (const pugi::xml_node& cFaces : cObject.children())
        {
            const std::string strName = cFaces.name();
            if (strName == "Triangles" || strName == "Quads")
            {
                ExpectListsOfCount(cFaces, strName == "Quads" ? 4 : 3, {"PointIndices", "VertexIndices"});
                (strName == "Quads" ? uiQuads : uiTriangles) += cFaces.attribute("Count").as_uint();
            }
        }
        if (!sBatch.m_vecSpine.empty())
            ExpectListsOfCount(cObject.child("Spine"), 1, {"X", "Y", "Z", "Radius"});
        ++uiObject;
    }
    // Equality here, together with the check inside the loop, means one Object for each batch.
    // Without the quad check the quad branch above could go unused and the test would still pass.
    EXPECT_EQ(uiObject, vBatches.size());
    EXPECT_GT(uiQuads, 0u);

    // The asset library reads the file back as one mesh with every face.
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = strPath;
    CAssets::LoadRawFile(nullptr, sLod);
    // The reader stores corner indices in one flat list, so the totals gathered from the XML are
    // multiplied by 3 for triangles and by 4 for quads.
    EXPECT_EQ(sLod.m_vTriangles.size(), 3 * uiTriangles);
    EXPECT_EQ(sLod.m_vQuads.size(), 4 * uiQuads);
    ASSERT_FALSE(sLod.m_vVertices.empty());
    // Positions are relative to their Object's pivot in the file; the reader adds it back.
    OrlBox3 cRead;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        cRead.ExpandAround(sVertex.m_vecPosition);
    const OrlBox3& cExported = cGeometry.m_sRootBatch.m_boxTotalExtents;
    // The model's box is in the geometry's own axes and the file is in converted ones, so both
    // corners are converted first.
    const OrlVec3 vecMin = cGeometry.m_mtxAxisConversion * cExported.m_vecMin;
    const OrlVec3 vecMax = cGeometry.m_mtxAxisConversion * cExported.m_vecMax;
    for (int i = 0; i < 3; ++i)
    {
        // A conversion can turn a corner's smaller value into the larger one, so minimum and
        // maximum are chosen again per axis. The tolerance allows for positions that went through
        // seven-digit text and a pivot added back on reading.
        EXPECT_NEAR(cRead.m_vecMin[i], std::min(vecMin[i], vecMax[i]), 1e-5f);
        EXPECT_NEAR(cRead.m_vecMax[i], std::max(vecMin[i], vecMax[i]), 1e-5f);
    }
}

TEST_F(RawExportTest, OptionsDecideWhatEachObjectHolds)
{
    struct SCase
    {
        const char* m_pszWhat;
        bool m_bGeometry;
        bool m_bBones;
        bool m_bSpines;
    };
    // The first case leaves out the geometry but keeps spines, the second does the reverse and
    // adds bones, so a switch that wrongly depended on another would show.
    for (const SCase& sCase :
         {SCase{"no geometry", false, false, true}, SCase{"bones, no spines", true, true, false}})
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        SExportOptions sOptions;
        sOptions.Include3dGeometry = sCase.m_bGeometry;
        sOptions.IncludeBones = sCase.m_bBones;
        sOptions.IncludeBranchSpines = sCase.m_bSpines;
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry);
        const std::string strPath = m_cDir.File("options.xml");
        ASSERT_TRUE(Export(cGeometry, strPath));
        const std::string strText = dvtest::ReadFile(strPath);
        pugi::xml_document cDocument;
        ASSERT_TRUE(cDocument.load_string(strText.c_str()));
        const pugi::xml_node cRoot = cDocument.child("DravolithRaw");
        bool bSpine = false;
        for (const pugi::xml_node& cObject : cRoot.child("Objects").children("Object"))
        {
            // Points are expected in an Object exactly when geometry was asked for and the Object
            // has bounds. An Object without bounds holds no geometry of its own, so it may lack
            // Points in either case.
            EXPECT_EQ(!cObject.child("Points").empty(),
                      sCase.m_bGeometry && !cObject.attribute("BoundsMinX").empty());
            // Both sides come out true in both cases. Without geometry there is no Vertices
            // element; with bones every Vertices element must have a BoneID list. Objects without
            // vertices pass through the first half of the condition.
            EXPECT_EQ(cObject.child("Vertices").empty() || !cObject.child("Vertices").child("BoneID").empty(),
                      !sCase.m_bGeometry || sCase.m_bBones);
            bSpine = bSpine || !cObject.child("Spine").empty();
        }
        // The spine belongs to one Object, so its presence is gathered over the loop and checked
        // once at the end. It must be there even though the first case writes no points.
        EXPECT_EQ(bSpine, sCase.m_bSpines);
        // No bones: the element is there with a count of 0, closed at once.
        EXPECT_EQ(strText.find("\t<Bones Count=\"0\" />\n") != std::string::npos, sCase.m_bBones);
    }
}

TEST(RawExportLists, NumbersPrintAsTheFormatSays)
{
    struct SCase
    {
        float m_fValue;
        const char* m_pszText;
    };
    // 1234567.5 lies exactly between two seven-digit numbers and goes to the even one, 1234568.
    // Negative zero keeps its sign, the exponent has at least two digits, and the blank belongs to
    // the value.
    for (const SCase& sCase : {SCase{0.1f, "0.1 "}, SCase{1234567.5f, "1234568 "}, SCase{0.00001f, "1e-05 "},
                               SCase{-0.0f, "-0 "}, SCase{1.0f / 3.0f, "0.3333333 "}})
    {
        std::string strList;
        CRawExporterInner::AppendListValue(strList, sCase.m_fValue);
        EXPECT_EQ(strList, sCase.m_pszText);
    }
    std::string strList;
    // The second value is the largest unsigned 32-bit number. It must not come out as -1, which is
    // what the same 32 bits mean when signed; the two appended values also show that a list grows
    // at its end.
    CRawExporterInner::AppendListValue(strList, std::int64_t(-1));
    CRawExporterInner::AppendListValue(strList, std::int64_t(4294967295));
    EXPECT_EQ(strList, "-1 4294967295 ");
}

// Integer list values, and floats that hold whole numbers, are their decimal text: every digit count, the
// edges of the unsigned and signed ranges, and random values.
TEST(RawExportLists, WholeNumbersPrintAsDecimals)
{
    // The smallest 64-bit number is spelled as a subtraction because its digits without the sign
    // exceed the signed range. It is an edge of its own, as negating it overflows.
    std::vector<std::int64_t> vIntegers = {
        0, -1, 4294967295ll, 4294967296ll, -4294967296ll, 9223372036854775807ll, -9223372036854775807ll - 1};
    // Around each power of ten the digit count changes: for 100 the values 99, 100, 101 and -100
    // are added. The loop runs from 1 to ten thousand million, so numbers of up to eleven digits
    // occur.
    for (std::int64_t nPower = 1; nPower <= 10000000000ll; nPower *= 10)
        vIntegers.insert(vIntegers.end(), {nPower - 1, nPower, nPower + 1, -nPower});
    std::uint32_t uiState = 20261230u;
    for (int i = 0; i < 100000; ++i)
    {
        // Unsigned arithmetic wraps by definition, so this simple generator gives the same
        // sequence on every platform and a failure can be repeated.
        uiState = uiState * 1664525u + 1013904223u;
        // Shifting by 0 to 31 bits spreads the values over short and long numbers; without it
        // nearly all would have nine or ten digits.
        vIntegers.push_back(static_cast<std::int64_t>(uiState >> (uiState % 32u)));
    }
    for (const std::int64_t nValue : vIntegers)
    {
        std::string strList;
        CRawExporterInner::AppendListValue(strList, nValue);
        EXPECT_EQ(strList, std::to_string(nValue) + " ");
        // The floats of whole numbers below ten million take the integer path.
        if (nValue > -10000000 && nValue < 10000000)
        {
            // Whole numbers in this range are exact as floats, which hold integers up to 16777216.
            // At ten million "%.7g" changes to 1e+07, which is no longer the plain decimal text,
            // hence the limit.
            strList.clear();
            CRawExporterInner::AppendListValue(strList, static_cast<float>(nValue));
            char acText[40];
            std::snprintf(acText, sizeof(acText), "%.7g ", static_cast<double>(static_cast<float>(nValue)));
            EXPECT_EQ(strList, acText);
        }
    }
}

// The list text is "%.7g" for every float: random bit patterns over the whole range, values next to the
// halfway points of the seventh digit, and the edges of the fixed and scientific forms.
TEST(RawExportLists, ListValuesEqualPrintfForAnyFloat)
{
    // The list holds both ends of the fixed form, 1e-4 and ten million, with neighbours, the
    // largest float, the smallest normal one and the smallest of all. Above 8388608 floats have no
    // fractions, so 9999999.5f is stored as 10000000 and tests the step to 1e+07.
    std::vector<float> vValues = {1e-4f,      9.999999e-5f,   1e-5f,      1e7f, 9999999.0f, 9999999.5f,
                                  999999.94f, 1234567.5f,     1234568.5f, 0.5f, 1.5f,       3.4028235e38f,
                                  1.4e-45f,   1.1754944e-38f, 100.0f,     0.1f, 123456.75f, 0.000123456785f};
    std::uint32_t uiState = 20261219u;
    for (int i = 0; i < 1000000; ++i)
    {
        uiState = uiState * 1664525u + 1013904223u;
        float fValue = 0.0f;
        // Copying the bytes turns the 32 random bits into a float without breaking the aliasing
        // rules. Small, large, negative and denormal values all occur; infinities and NaNs are
        // dropped by the next condition.
        std::memcpy(&fValue, &uiState, sizeof(fValue));
        if (std::isfinite(fValue))
            vValues.push_back(fValue);
        // A float close to a value with a 5 in the eighth digit.
        const double dHalf = (static_cast<double>(uiState % 9000000u) + 1000000.5) *
                             std::pow(10.0, static_cast<int>(uiState % 23u) - 12);
        const float fNear = static_cast<float>(dHalf);
        // The nearest float seldom hits the halfway point exactly. Its neighbours below and above
        // are added so that values on both sides of the point are tried, where a wrong rounding
        // direction would show.
        vValues.insert(vValues.end(), {fNear, std::nextafter(fNear, 0.0f), std::nextafter(fNear, 1e30f)});
    }
    int nDifferent = 0;
    for (const float fValue : vValues)
    {
        std::string strList;
        CRawExporterInner::AppendListValue(strList, fValue);
        char acText[40];
        std::snprintf(acText, sizeof(acText), "%.7g ", static_cast<double>(fValue));
        // The increment stands behind &&, so it counts differing values alone, and it still counts
        // after the tenth. Ten are printed in hexadecimal, which shows the exact bits; the total
        // is checked at the end, so a broad fault does not flood the log.
        if (strList != acText && ++nDifferent <= 10)
            ADD_FAILURE() << std::hexfloat << fValue << ": " << strList << " instead of " << acText;
    }
    EXPECT_EQ(nDifferent, 0);
}

TEST(RawExportGameWind, DirectionsPackIntoOneFloat)
{
    struct SCase
    {
        OrlVec3 m_vec;
        // The expected values read as x in whole numbers, y in sixteenths and z in 256ths. For (0,
        // 0, 1) that is 8 + 7/16 + 15/256 = 8.49609375, and for (1, 1, 1) it is 16 + 15/16 +
        // 15/256 = 16.99609375. These sums are exact in binary, so they are compared without a
        // tolerance.
        float m_fPacked;
    };
    for (const SCase& sCase :
         {SCase{{0, 0, 1}, 8.49609375f}, SCase{{1, 0, 0}, 16.46484375f}, SCase{{-1, 0, 0}, 0.46484375f},
          SCase{{1, 1, 1}, 16.99609375f}, SCase{{-1, -1, -1}, 0.0f}, SCase{{0, 0, 0}, 8.46484375f}})
    {
        EXPECT_EQ(PackNormalizedFloatSDK(sCase.m_vec), sCase.m_fPacked)
            << sCase.m_vec.x << " " << sCase.m_vec.y << " " << sCase.m_vec.z;
    }
}

TEST(RawExportGameWind, TheWindElementFollowsTheModeAndScalesLengths)
{
    dvtest::TempDir cDir;
    // Writes the wind element to a file and returns its text. The writer is closed before the file
    // is read, so the text is complete, and repeated calls replace the same file.
    const auto fnWrite = [&](const Dravolith::CWindStateMgr& cWind, float fScale)
    {
        OrlFastXMLWriter cWriter;
        const std::string strPath = cDir.File("wind.xml");
        EXPECT_TRUE(cWriter.Open(strPath, "", true));
        CTreeGeometryRawExporterGame::ExportWind(cWriter, cWind, fScale);
        EXPECT_TRUE(cWriter.Close());
        // The first three bytes are the byte order mark. They are cut off so that the result can
        // be compared with plain text further down.
        return dvtest::ReadFile(strPath).substr(3);
    };
    // Games: bends and shimmer follow the scale, turbulence, flexibility and the start height do not.
    Dravolith::CWindStateMgr cGames(Dravolith::SDK);
    auto& sSdk = cGames.GetConfigSdk();
    sSdk.m_asLevels[0].Bend[0] = 0.5f;
    sSdk.m_asLevels[0].Turbulence[0] = 0.5f;
    sSdk.m_sRipple.Shimmer = 3.0f;
    sSdk.HeightStart = 0.25f;
    pugi::xml_document cGamesXml;
    ASSERT_TRUE(cGamesXml.load_string(fnWrite(cGames, 2.0f).c_str()));
    const pugi::xml_node cWind = cGamesXml.child("Wind");
    EXPECT_STREQ(cWind.attribute("Version").value(), "9");
    const auto fnCurve = [](const pugi::xml_node& cParent, const char* pszName)
    { return Values(cParent.find_child_by_attribute("Curve", "Name", pszName)); };
    // With a scale of 2 the bend of 0.5 is written as 1 and the shimmer of 3 as 3 / 2 = 1.5: one
    // is multiplied, the other divided. The turbulence of 0.5 and the start height of 0.25 stay as
    // they were set.
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Bend").front(), "1");
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Bend").size(), 20u);
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Turbulence").front(), "0.5");
    EXPECT_FLOAT_EQ(cWind.child("Shared").attribute("HeightStart").as_float(), 0.25f);
    EXPECT_FLOAT_EQ(cWind.child("Ripple").attribute("Shimmer").as_float(), 1.5f);
    std::vector<std::string> vChildren;
    for (const pugi::xml_node& cChild : cWind.children())
        vChildren.push_back(cChild.name());
    // The order of the children is fixed along with their names, and this mode has no Options
    // element, unlike the legacy modes below.
    EXPECT_EQ(vChildren, (std::vector<std::string>{"Common", "Shared", "Branch1", "Branch2", "Ripple"}));

    // A scale of 0 leaves the shimmer as held instead of dividing by zero.
    const std::string strZero = fnWrite(cGames, 0.0f);
    pugi::xml_document cZeroXml;
    ASSERT_TRUE(cZeroXml.load_string(strZero.c_str()));
    EXPECT_FLOAT_EQ(cZeroXml.child("Wind").child("Ripple").attribute("Shimmer").as_float(), 3.0f);
    // A division by zero could also spoil numbers that the test does not look at one by one, so
    // the whole text is searched for infinity and NaN.
    EXPECT_EQ(strZero.find("inf"), std::string::npos);
    EXPECT_EQ(strZero.find("nan"), std::string::npos);

    // Legacy modes name their preset and write their curves of ten; effects and off write nothing.
    for (const auto& [eMode, pszPreset] :
         {std::pair{Dravolith::LEGACY_FASTEST, "Fastest"}, std::pair{Dravolith::LEGACY_CUSTOM, "None"}})
    {
        pugi::xml_document cLegacy;
        ASSERT_TRUE(cLegacy.load_string(fnWrite(Dravolith::CWindStateMgr(eMode), 1.0f).c_str()));
        EXPECT_STREQ(cLegacy.child("Wind").child("Options").attribute("Preset").value(), pszPreset);
        // Legacy curves have ten values, against twenty in the games mode above.
        EXPECT_EQ(fnCurve(cLegacy.child("Wind"), "Osc_Frond_Ripple").size(), 10u);
        // An empty pugixml attribute means one that is absent, not one with an empty value, so
        // this asks for the attribute to be present whatever it says.
        EXPECT_EQ(cLegacy.child("Wind").child("Options").attribute("VFX").empty(), false);
    }
    // The full text is compared: these modes still write the element, closed at once, so a reader
    // finds Wind in the document in every mode.
    EXPECT_EQ(fnWrite(Dravolith::CWindStateMgr(Dravolith::VFX), 1.0f), "<Wind />\n");
    EXPECT_EQ(fnWrite(Dravolith::CWindStateMgr(Dravolith::OFF), 1.0f), "<Wind />\n");
}

TEST_F(RawExportTest, TheGameVariantWritesTheChosenLevelsInTheGameLayout)
{
    for (const int nGrouping : {SExportOptions::GROUPING_LOD_HIGHEST_ONLY, SExportOptions::GROUPING_LOD_ALL})
    {
        SCOPED_TRACE(nGrouping);
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGrouping;
        // The last argument chooses the wind mode, which is set here so that the wind data is part
        // of the output. The vertex lists expected below, with their wind anchors and branches,
        // belong to this setup.
        CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_FAST);
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        cGeometry.m_mapMaterials[-1].m_nId = -1;
        cGeometry.m_mapMaterials[-1].m_strName = "Loose";
        cGeometry.m_mapMaterials[-1].m_strUserData = "<\"a\" & 'b'>";
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        cGeometry.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = "maps/leaf.png";
        for (int nLod : {0, 1, 2})
        {
            // As the level is not an argument of AddChunk, it is set through the options before
            // the call. The three chunks are alike apart from node and level.
            cGeometry.m_sOptions.GatherLod = nLod;
            cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr,
                                                               &m_cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
        }
        const std::string strPath = m_cDir.File("game.xml");
        dvtest::SysApp().Clear();
        ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath))
            << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strText = dvtest::ReadFile(strPath);
        pugi::xml_document cDocument;
        ASSERT_TRUE(cDocument.load_string(strText.c_str()));
        const pugi::xml_node cRoot = cDocument.child("DravolithRaw");
        std::vector<std::string> vChildren;
        for (const pugi::xml_node& cChild : cRoot.children())
            vChildren.push_back(cChild.name());
        // The sections come in this order and are all present, even those that have nothing to
        // list; the last checks of the loop look for the empty ones.
        EXPECT_EQ(vChildren, (std::vector<std::string>{"Materials", "Wind", "Objects", "CollisionObjects",
                                                       "Bones", "Spines"}));
        // The five markup characters of a text are written as their entities and read back as written
        // (material names are made file-safe before any exporter sees them).
        EXPECT_NE(strText.find("UserData=\"&lt;&quot;a&quot; &amp; &apos;b&apos;&gt;\""), std::string::npos);
        EXPECT_STREQ(cRoot.child("Materials").first_child().attribute("UserData").value(), "<\"a\" & 'b'>");
        // A negative material identifier is written as 0; the source maps are listed.
        EXPECT_EQ(cRoot.child("Materials").attribute("Count").as_int(), 2);
        EXPECT_EQ(cRoot.child("Materials").first_child().attribute("ID").as_int(), 0);
        EXPECT_STREQ(cRoot.child("Materials")
                         .last_child()
                         .child("SourceAssets")
                         .child("Map")
                         .attribute("Source")
                         .value(),
                     "maps/leaf.png");
        // One Object tree per level written, none for the root batch.
        const std::size_t uiLevels = nGrouping == SExportOptions::GROUPING_LOD_HIGHEST_ONLY ? 1u : 3u;
        std::size_t uiRoots = 0;
        for (const pugi::xml_node& cObject : cRoot.child("Objects").children("Object"))
        {
            // The root batch is not written, so the topmost Objects have no parent to name and
            // leave ParentID out. Counting them gives the number of levels in the file: 1 for the
            // highest level alone, 3 for all.
            uiRoots += cObject.attribute("ParentID").empty() ? 1u : 0u;
            if (!cObject.child("Vertices").empty())
            {
                // Points carry a second position, LodX to LodZ, in addition to the three lists of
                // the plain variant.
                ExpectListsOfCount(cObject.child("Points"), 1, {"X", "Y", "Z", "LodX", "LodY", "LodZ"});
                std::vector<std::string> vLists = {
                    "NormalX",        "NormalY",        "NormalZ",        "BinormalX",    "BinormalY",
                    "BinormalZ",      "TangentX",       "TangentY",       "TangentZ",     "TexcoordU",
                    "TexcoordV",      "LightmapU",      "LightmapV",      "AO",           "Blend",
                    "VertexColorR",   "VertexColorG",   "VertexColorB",   "VertexColorA", "GeometryType",
                    "WindAnchorX",    "WindAnchorY",    "WindAnchorZ",    "WindBranchX",  "WindBranchY",
                    "WindNonBranchX", "WindNonBranchY", "WindNonBranchZ", "WindLeaf2",    "BoneID"};
                ExpectListsOfCount(cObject.child("Vertices"), 1, vLists);
            }
        }
        EXPECT_EQ(uiRoots, uiLevels);
        EXPECT_EQ(cRoot.child("Objects").attribute("Count").as_int(), cGeometry.m_nBatchCounter);
        // The count includes the root batch, which is not written.
        const auto cObjectList = cRoot.child("Objects").children("Object");
        EXPECT_EQ(cRoot.child("Objects").attribute("Count").as_int(),
                  static_cast<int>(std::distance(cObjectList.begin(), cObjectList.end())) + 1);
        EXPECT_NE(strText.find("\t<CollisionObjects Count=\"0\" />\n"), std::string::npos);
        EXPECT_NE(strText.find("\t<Bones Count=\"0\" />\n"), std::string::npos);
        EXPECT_NE(strText.find("\t<Spines />\n"), std::string::npos);
    }
}

// The log must name the file and the older file must keep its content, which shows that the
// failure is noticed before the target is replaced.
TEST_F(RawExportTest, TheGameVariantRefusesABillboardLevelItCannotMake)
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_WITH_BILLBOARD;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    m_cDir.WriteFile("billboard.xml", "older");
    EXPECT_FALSE(Export(cGeometry, m_cDir.File("billboard.xml")));
    EXPECT_TRUE(dvtest::SysApp().Contains("billboard.xml"));
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("billboard.xml")), "older");
}

namespace
{
// Tree windows for tests: the models a window shows, and the one of the active window.
class CTreeWindows : public dvtest::TestSysApp
{
public:
    // While this object lives it is the application, so messages of an export go to its own log
    // and not to that of dvtest::SysApp(). The destructor hands the role back; without that the
    // global pointer would refer to a dead object.
    CTreeWindows() { OrlSysApp::m_pOrlSysApp = this; }
    ~CTreeWindows() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }

    // With no model set in the active view the answer is null, which stands for having no active
    // window.
    OrlDisplaySystem* GetActiveDisplaySystem() override
    {
        return m_cActive.m_pModel != nullptr ? &m_cActive : nullptr;
    }
    // The same view stands for the window of whichever model is in m_setShown. Its own m_pModel
    // stays null, so it is the lookup by model, not the contents of the view, that separates shown
    // from not shown.
    OrlDisplaySystem* GetTreeWindowForModel(const OrlDisplayObject* pModel) override
    {
        return m_setShown.count(pModel) != 0 ? &m_cShown : nullptr;
    }

    class CView : public dvtest::CRecordingDisplaySystem
    {
    public:
        void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const override
        {
            if (m_pModel != nullptr)
                vObjects.push_back(m_pModel);
        }
        OrlDisplayObject* m_pModel = nullptr;
    };
    CView m_cActive;
    CView m_cShown;
    std::set<const OrlDisplayObject*> m_setShown;
};

// The caller supplies the document because pugixml nodes are just handles into it and become
// invalid with it. If loading fails the check is reported and an empty node comes back, on which
// further lookups find nothing.
pugi::xml_node LoadRoot(pugi::xml_document& cDocument, const std::string& strPath)
{
    EXPECT_TRUE(cDocument.load_file(strPath.c_str())) << strPath;
    return cDocument.child("DravolithRaw");
}

std::vector<float> Floats(const pugi::xml_node& cList)
{
    std::vector<float> vValues;
    for (const std::string& strValue : Values(cList))
        vValues.push_back(std::strtof(strValue.c_str(), nullptr));
    return vValues;
}

// The files in the folder, by name.
std::vector<std::string> FilesIn(const std::string& strFolder)
{
    std::vector<std::string> vNames;
    // Subfolders are listed along with files, so a folder left behind by a failed export is
    // noticed too.
    for (const QString& strName :
         QDir(QString::fromStdString(strFolder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        vNames.push_back(strName.toStdString());
    return vNames;
}

// A leaf-reference chunk of the node, with the mesh and level, of material 1 at (1, 2, 3), turned as given.
STreeGeometryChunk LeafReference(dvtest::CGeometryBuilder& cBuilder, CNode* pNode, int nMesh, int nLevel,
                                 const OrlVec4& vecRotation)
{
    STreeGeometryChunk sChunk =
        dvtest::CGeometryBuilder::Chunk(pNode, nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 1);
    sChunk.m_nMeshId = nMesh;
    sChunk.m_nMeshLod = nLevel;
    // The rotation is an axis in x, y, z and an angle in degrees in w, as the rotation tests below
    // show. The mesh and level numbers make the chunk a reference; the one-cell grid is its skin.
    sChunk.m_vecLeafRotation = vecRotation;
    sChunk.m_vecLeafPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    sChunk.m_fLeafScale = 1.0f;
    return sChunk;
}
} // namespace

// The transform's scale is written in "Scale" and divided out of the rotation: a leaf turned 90 degrees
// keeps its 90 degrees whatever the scale, uniform or not.
TEST_F(RawExportTest, LeafRotationsDoNotCarryTheScale)
{
    struct SCase
    {
        const char* m_pszWhat;
        float m_fScale;
        bool m_bPerAxis;
        OrlVec4 m_vecRotation;
        OrlVec4 m_vecWritten;
    };
    const SCase aCases[] = {
        {"scale 2, 90 about Z", 2.0f, false, {0, 0, 1, 90}, {0, 0, 1, 90}},
        {"scale 0.5, 45 about X", 0.5f, false, {1, 0, 0, 45}, {1, 0, 0, 45}},
        {"scales 2, 3, 4 by axis, 90 about Z", 1.0f, true, {0, 0, 1, 90}, {0, 0, 1, 90}},
        {"scales 2, 3, 4 by axis, 30 about Y", 1.0f, true, {0, 1, 0, 30}, {0, 1, 0, 30}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        SExportOptions sOptions;
        sOptions.IncludeLeafReferences = true;
        sOptions.TransformScale = sCase.m_fScale;
        CTreeGeometry cGeometry(nullptr, sOptions);
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        // The options offer a single scale for the three axes, so different ones are put into the
        // conversion matrix after the geometry is made. The written "Scale" does not know of them
        // and stays 1 in those cases.
        if (sCase.m_bPerAxis)
            cGeometry.m_mtxAxisConversion.Scale(2.0f, 3.0f, 4.0f);
        cGeometry.AddChunk(LeafReference(m_cBuilder, m_cBuilder.Node(), 7, 0, sCase.m_vecRotation));
        const std::string strPath = m_cDir.File("leaves.xml");
        ASSERT_TRUE(Export(cGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
        pugi::xml_document cDocument;
        const pugi::xml_node cReferences =
            LoadRoot(cDocument, strPath)
                .child("Objects")
                .find_node([](const pugi::xml_node& cNode)
                           { return std::string(cNode.name()) == "LeafReferences"; });
        ASSERT_FALSE(cReferences.empty());
        ExpectListsOfCount(cReferences, 1,
                           {"X", "Y", "Z", "Scale", "RotAxisX", "RotAxisY", "RotAxisZ", "RotAngle", "MeshID",
                            "MeshLOD", "VertexColorR", "VertexColorG", "VertexColorB"});
        // A scale left in the matrix would change the angle. A turn of 90 degrees has the trace 1,
        // so the cosine (1 - 1) / 2 is 0; with a scale of 2 the trace is 2, the cosine 0.5, and
        // the angle would come out as 60. The check with at() throws on an empty list instead of
        // reading past it.
        EXPECT_NEAR(Floats(cReferences.child("RotAngle")).at(0), sCase.m_vecWritten.w, 1e-3f);
        EXPECT_NEAR(Floats(cReferences.child("RotAxisX")).at(0), sCase.m_vecWritten.x, 1e-5f);
        EXPECT_NEAR(Floats(cReferences.child("RotAxisY")).at(0), sCase.m_vecWritten.y, 1e-5f);
        EXPECT_NEAR(Floats(cReferences.child("RotAxisZ")).at(0), sCase.m_vecWritten.z, 1e-5f);
        EXPECT_FLOAT_EQ(Floats(cReferences.child("Scale")).at(0), sCase.m_fScale);
    }
}

// Under a flip the converted corners swap on the flipped axes; every "Bounds" box keeps its minimum
// below its maximum, in both variants.
TEST_F(RawExportTest, FlippedBoundsKeepTheMinimumBelowTheMaximum)
{
    struct SCase
    {
        const char* m_pszWhat;
        bool m_bFlipX, m_bFlipY, m_bFlipZ, m_bSwapYZ, m_bGame;
    };
    const SCase aCases[] = {{"flip X", true, false, false, false, false},
                            {"flip Y and Z, swap Y and Z", false, true, true, true, false},
                            {"game, flip X, Y and Z", true, true, true, false, true}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        SExportOptions sOptions;
        sOptions.GameMode = sCase.m_bGame;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.TransformFlipX = sCase.m_bFlipX;
        sOptions.TransformFlipY = sCase.m_bFlipY;
        sOptions.TransformFlipZ = sCase.m_bFlipZ;
        sOptions.TransformSwapYZ = sCase.m_bSwapYZ;
        sOptions.TransformScale = 2.0f;
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry);
        const std::string strPath = m_cDir.File("flipped.xml");
        ASSERT_TRUE(Export(cGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
        pugi::xml_document cDocument;
        const pugi::xml_node cRoot = LoadRoot(cDocument, strPath);
        int nBoxes = 0;
        // Elements without bounds are passed over and the others counted. The count is checked
        // afterwards, because with no boxes at all the comparison would pass without having tested
        // anything.
        const auto fnCheck = [&](const pugi::xml_node& cElement)
        {
            if (cElement.attribute("BoundsMinX").empty())
                return;
            ++nBoxes;
            for (const char* pszAxis : {"X", "Y", "Z"})
            {
                const float fMin =
                    cElement.attribute((std::string("BoundsMin") + pszAxis).c_str()).as_float();
                const float fMax =
                    cElement.attribute((std::string("BoundsMax") + pszAxis).c_str()).as_float();
                EXPECT_LE(fMin, fMax)
                    << cElement.name() << " " << cElement.attribute("ID").value() << " " << pszAxis;
            }
        };
        fnCheck(cRoot.child("Objects"));
        for (const pugi::xml_node& cObject : cRoot.child("Objects").children("Object"))
            fnCheck(cObject);
        EXPECT_GE(nBoxes, 2);
        // The whole model's box: the per-axis extremes of its converted corners, its extent not zero.
        const OrlBox3& cBox =
            sCase.m_bGame ? cGeometry.m_sRootBatch.m_boxTotalExtents : cGeometry.m_sRootBatch.m_boxExtents;
        const OrlVec3 vecA = cGeometry.m_mtxAxisConversion * cBox.m_vecMin;
        const OrlVec3 vecB = cGeometry.m_mtxAxisConversion * cBox.m_vecMax;
        const pugi::xml_node cObjects = cRoot.child("Objects");
        // For example, a span from 1 to 3 becomes -2 to -6 under a flip and a scale of 2. Copying
        // the corners over would give a minimum of -2 above a maximum of -6, so the expected
        // values are chosen afresh for each axis.
        EXPECT_FLOAT_EQ(cObjects.attribute("BoundsMinX").as_float(), std::min(vecA.x, vecB.x));
        EXPECT_FLOAT_EQ(cObjects.attribute("BoundsMaxX").as_float(), std::max(vecA.x, vecB.x));
        EXPECT_FLOAT_EQ(cObjects.attribute("BoundsMinZ").as_float(), std::min(vecA.z, vecB.z));
        EXPECT_FLOAT_EQ(cObjects.attribute("BoundsMaxZ").as_float(), std::max(vecA.z, vecB.z));
        EXPECT_LT(cObjects.attribute("BoundsMinX").as_float(), cObjects.attribute("BoundsMaxX").as_float());
    }
}

// "Source" names the document of the exported model's own tree window in both variants, never the
// active window's when that shows another model; without a window for the model it is left out.
TEST_F(RawExportTest, SourceNamesTheExportedModelsOwnDocument)
{
    CTreeDocument cActive;
    cActive.SetCurrentFilename(m_cDir.File("active.dvm"));
    CTreeDocument cExported;
    cExported.SetCurrentFilename(m_cDir.File("folder/exported.dvm"));
    // Declared after the documents and so destroyed before them: the application pointer goes back
    // to the usual object while the models it refers to still exist.
    CTreeWindows cWindows;
    cWindows.m_cActive.m_pModel = &cActive.GetModel();
    cWindows.m_setShown = {&cActive.GetModel(), &cExported.GetModel()};
    // The order matters, since the model is taken out of the shown set in the second pass and not
    // put back. The other document stays active throughout, so falling back on the active window
    // would give active.dvm.
    for (const bool bShown : {true, false})
    {
        if (!bShown)
            cWindows.m_setShown.erase(&cExported.GetModel());
        for (const bool bGame : {false, true})
        {
            SCOPED_TRACE(std::string(bGame ? "game" : "plain") + (bShown ? ", shown" : ", not shown"));
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            CTreeGeometry cGeometry(&cExported.GetModel(), sOptions);
            const std::string strPath = m_cDir.File("source.xml");
            ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath))
                << testing::PrintToString(cWindows.Messages());
            pugi::xml_document cDocument;
            const pugi::xml_attribute cSource = LoadRoot(cDocument, strPath).attribute("Source");
            if (bShown)
                EXPECT_STREQ(cSource.value(), "exported.dvm");
            else
                EXPECT_TRUE(cSource.empty()) << cSource.value();
        }
    }
}

// A leaf reference to a mesh the library does not hold, or to a level its mesh does not have, is
// numbered 0; only meshes the library holds get a "Mesh", and "Count" counts them.
TEST_F(RawExportTest, ReferencesToMissingMeshesAreNumberedZero)
{
    CTreeDocument cDocument;
    CAssets& cAssets = *cDocument.GetModel().GetAssets();
    ASSERT_TRUE(cAssets.AddMeshAsset("held_mesh", 7));
    // The mapping is computed after the mesh is added, so that the lookup by number can find mesh
    // 7.
    cAssets.ComputeMapping();
    for (const bool bGame : {false, true})
    {
        SCOPED_TRACE(bGame ? "game" : "plain");
        SExportOptions sOptions;
        sOptions.GameMode = bGame;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.IncludeLeafReferences = true;
        CTreeGeometry cGeometry(&cDocument.GetModel(), sOptions);
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        const OrlVec4 vecTurn(0.0f, 0.0f, 1.0f, 0.0f);
        CNode* pNode = m_cBuilder.Node();
        // Meshes 9 (not held), 7 (held), 7 at a level it lacks, 9, and 7 at its last level.
        for (const auto& [nMesh, nLevel] :
             {std::pair{9, 0}, std::pair{7, 0}, std::pair{7, 5}, std::pair{9, 1}, std::pair{7, 2}})
            cGeometry.AddChunk(LeafReference(m_cBuilder, pNode, nMesh, nLevel, vecTurn));
        const std::string strPath = m_cDir.File("meshes.xml");
        ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath))
            << testing::PrintToString(dvtest::SysApp().Messages());
        pugi::xml_document cXml;
        const pugi::xml_node cRoot = LoadRoot(cXml, strPath);
        const pugi::xml_node cMeshes = cRoot.child("Meshes");
        // Five references name two meshes, but the library holds just one, and three of the
        // references get no valid number. Count must follow the meshes written, not the
        // references.
        EXPECT_EQ(cMeshes.attribute("Count").as_int(), 1);
        std::vector<std::string> vMeshes;
        for (const pugi::xml_node& cMesh : cMeshes.children("Mesh"))
            vMeshes.push_back(std::string(cMesh.attribute("ID").value()) + " " +
                              cMesh.attribute("Name").value());
        // Numbers in the file start at 1 and are unrelated to the library's numbers: mesh 7
        // becomes 1. That leaves 0 free for references without a mesh.
        EXPECT_EQ(vMeshes, (std::vector<std::string>{"1 held_mesh"}));
        std::vector<std::string> vIds;
        for (const pugi::xpath_node& cReferences : cRoot.child("Objects").select_nodes(".//LeafReferences"))
        {
            const std::vector<std::string> vValues = Values(cReferences.node().child("MeshID"));
            vIds.insert(vIds.end(), vValues.begin(), vValues.end());
        }
        // In the order of the chunks: 9 is not held, so 0; 7 at level 0 gives 1; 7 at level 5 does
        // not exist, so 0; 9 again 0; 7 at level 2, its last, gives 1.
        EXPECT_EQ(vIds, (std::vector<std::string>{"0", "1", "0", "0", "1"}));
    }
}

namespace
{
// An exporter of either variant that records its progress and cancels from the nth question on (0: never),
// put in place of the registered one for ".xml" while it lives.
template <class TExporter>
class CRecordingExporter : public TExporter
{
public:
    // The registered exporter is looked up in the initializer, before the body registers this
    // object under the same extension; the other way round the lookup could find this object
    // itself. The variant of the base class decides which of the two is looked up.
    CRecordingExporter()
        : m_pRegistered(CTreeGeometryExporter::GetExporterForFilename("x.xml", this->IsGameExporter()))
    {
        CTreeGeometryExporter::Register("xml", this);
    }
    // Puts the earlier exporter back, so that the registry does not keep a pointer to a destroyed
    // object. The recorder must therefore live until the export under test is over.
    ~CRecordingExporter() override { CTreeGeometryExporter::Register("xml", m_pRegistered); }

    // With m_nCancelAt at 0 the && ends early, so questions are neither answered with yes nor
    // counted. Otherwise the answer is no until the chosen question and yes from then on: with 3
    // the first two questions pass. The counters are mutable because both overrides are const.
    bool IsCancelled() const override { return m_nCancelAt > 0 && ++m_nAsked >= m_nCancelAt; }
    void ReportProgress(const char* pszMessage, float fFraction) const override
    {
        m_vProgress.emplace_back(pszMessage, fFraction);
    }

    int m_nCancelAt = 0;
    mutable int m_nAsked = 0;
    mutable std::vector<std::pair<std::string, float>> m_vProgress;

private:
    CTreeGeometryExporter* m_pRegistered;
};
} // namespace

// Bones are numbered from 0 with -1 for no parent (a parent the model lacks counts as none), a bone
// without a node names no generator; the game variant writes its bones even when they are not asked for,
// and a collision object whose two ends meet is a sphere.
TEST_F(RawExportTest, BonesAndCollisionObjects)
{
    for (const bool bGame : {false, true})
    {
        SCOPED_TRACE(bGame ? "game" : "plain");
        SExportOptions sOptions;
        sOptions.GameMode = bGame;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.IncludeBones = !bGame;
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry);
        // Identifiers 1, 2 and 3 become 0, 1 and 2. Parent 0 means none and gives -1, parent 1
        // becomes 0, and parent 9 does not exist in the model and gives -1 too. No bone is given a
        // node, which leaves the generator name empty.
        for (const auto& [uiId, uiParent] : {std::pair{1u, 0u}, std::pair{2u, 1u}, std::pair{3u, 9u}})
        {
            STreeGeometryBone& sBone = cGeometry.m_mapBones[uiId];
            sBone.m_uiId = uiId;
            sBone.m_uiParentId = uiParent;
            sBone.m_vecEnd = OrlVec3(0.0f, 0.0f, static_cast<float>(uiId));
            sBone.m_fRadius = 0.5f;
        }
        STreeGeometryCollision sSphere;
        sSphere.m_vecPosition = sSphere.m_vecPosition2 = OrlVec3(1.0f, 2.0f, 3.0f);
        sSphere.m_fRadius = 1.0f;
        // The capsule starts as a copy of the sphere and differs by its second end, at z 4 in
        // place of 3; that alone must change the written type.
        STreeGeometryCollision sCapsule = sSphere;
        sCapsule.m_vecPosition2 = OrlVec3(1.0f, 2.0f, 4.0f);
        sCapsule.m_strUserData = "a&b";
        cGeometry.AddCollisionObject(sSphere);
        cGeometry.AddCollisionObject(sCapsule);
        const std::string strPath = m_cDir.File("bones.xml");
        ASSERT_TRUE(Export(cGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
        pugi::xml_document cDocument;
        const pugi::xml_node cRoot = LoadRoot(cDocument, strPath);
        EXPECT_EQ(cRoot.child("Bones").attribute("Count").as_int(), 3);
        std::vector<std::string> vBones;
        for (const pugi::xml_node& cBone : cRoot.child("Bones").children("Bone"))
        {
            vBones.push_back(std::string(cBone.attribute("ID").value()) + " " +
                             cBone.attribute("ParentID").value() + " '" +
                             cBone.attribute("Generator").value() + "'");
            // The value of a missing attribute is also the empty text, so the list built above
            // could not tell the two apart. This check demands that the attribute is written.
            EXPECT_FALSE(cBone.attribute("Generator").empty());
        }
        EXPECT_EQ(vBones, (std::vector<std::string>{"0 -1 ''", "1 0 ''", "2 -1 ''"}));
        if (bGame)
        {
            std::vector<std::string> vTypes;
            for (const pugi::xml_node& cObject : cRoot.child("CollisionObjects").children("CollisionObject"))
                vTypes.push_back(cObject.attribute("Type").value());
            EXPECT_EQ(vTypes, (std::vector<std::string>{"Sphere", "Capsule"}));
            EXPECT_STREQ(cRoot.child("CollisionObjects").last_child().attribute("UserData").value(), "a&b");
            // The capsule's two ends, each as three attributes named after the end and the axis.
            const pugi::xml_node cCapsule = cRoot.child("CollisionObjects").last_child();
            std::vector<float> vEnds;
            // A missing or misspelt attribute reads as -1, which occurs nowhere in the expected
            // positions.
            for (const char* szName : {"Pos1X", "Pos1Y", "Pos1Z", "Pos2X", "Pos2Y", "Pos2Z"})
                vEnds.push_back(cCapsule.attribute(szName).as_float(-1.0f));
            EXPECT_EQ(vEnds, (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 4.0f}));
        }
    }
}

// The plain variant reports 0 before the Objects and then, before each batch, the share of the batches
// written so far.
TEST_F(RawExportTest, ProgressCountsTheBatchesWritten)
{
    // The recorder replaces the registered exporter from here to the end of the test. Its
    // m_nCancelAt stays 0, so it records the reports and lets the export run through.
    CRecordingExporter<CTreeGeometryRawExporter> cExporter;
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    ASSERT_TRUE(Export(cGeometry, m_cDir.File("progress.xml")));
    const int nBatches = cGeometry.m_nBatchCounter;
    ASSERT_EQ(nBatches, 4) << "the fixture's batches";
    std::vector<float> vFractions;
    for (const auto& [strMessage, fFraction] : cExporter.m_vProgress)
    {
        EXPECT_EQ(strMessage, "Exporting geometry");
        vFractions.push_back(fFraction);
    }
    // The first 0 comes from the report before the Objects. The others are i / 4 for the batches 0
    // to 3, taken before the batch is written, so 1 is not reported. Quarters are exact as floats
    // and can be compared directly.
    EXPECT_EQ(vFractions, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.75f}));
}

// A cancel at any point of either variant fails the export and leaves the folder as it was: the older
// file unchanged and nothing beside it.
TEST_F(RawExportTest, ACancelAnywhereLeavesTheOlderFile)
{
    // Cancels at question 1, then 2, and so on, exporting anew each time, until an export asks
    // fewer questions than the chosen number. The number of questions need not be known in
    // advance; 1000 is just a bound against running on forever.
    const auto fnEveryCancel = [&](auto& cExporter, bool bGame)
    {
        SCOPED_TRACE(bGame ? "game" : "plain");
        const std::string strPath = m_cDir.WriteFile("cancel.xml", "older");
        int nCancels = 0;
        for (int nAt = 1; nAt < 1000; ++nAt)
        {
            cExporter.m_nCancelAt = nAt;
            // The recorder is used again in each pass, so its count goes back to 0; otherwise
            // questions of the previous export would trigger the cancel too early.
            cExporter.m_nAsked = 0;
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            sOptions.IncludeBranchSpines = true;
            CTreeGeometry cGeometry(nullptr, sOptions);
            Fill(cGeometry);
            const bool bWritten = Export(cGeometry, strPath);
            // A cancelled export has asked at least nAt times. A smaller count means that the
            // cancel was not reached, so this last pass must have succeeded and replaced the older
            // file.
            if (cExporter.m_nAsked < nAt)
            {
                // Not asked often enough to cancel: the export ran to its end.
                EXPECT_TRUE(bWritten);
                EXPECT_NE(dvtest::ReadFile(strPath), "older");
                break;
            }
            ++nCancels;
            EXPECT_FALSE(bWritten) << "cancelled at question " << nAt;
            EXPECT_EQ(dvtest::ReadFile(strPath), "older") << "cancelled at question " << nAt;
            // The folder listing catches a temporary file that a cancelled export did not remove,
            // which the content of cancel.xml would not reveal.
            EXPECT_EQ(FilesIn(m_cDir.Path()), (std::vector<std::string>{"cancel.xml"}))
                << "cancelled at question " << nAt;
        }
        // Requires several distinct points of cancelling, so the test cannot pass on an exporter
        // that hardly asks.
        EXPECT_GE(nCancels, 5);
    };
    {
        // The recorders live in separate blocks, so the first has restored the registry before the
        // second looks up and replaces its exporter.
        CRecordingExporter<CTreeGeometryRawExporter> cPlain;
        fnEveryCancel(cPlain, false);
    }
    {
        CRecordingExporter<CTreeGeometryRawExporterGame> cGame;
        fnEveryCancel(cGame, true);
    }
}

// A file that cannot be put in place fails the export with a message naming it, and leaves nothing
// half-written: a folder that does not exist, and a folder standing at the file's path.
TEST_F(RawExportTest, AnUnwritablePathFailsAndLeavesNothingBehind)
{
    ASSERT_TRUE(QDir(QString::fromStdString(m_cDir.Path())).mkdir("taken.xml"));
    for (const bool bGame : {false, true})
    {
        for (const char* pszName : {"missing/tree.xml", "taken.xml"})
        {
            SCOPED_TRACE(std::string(bGame ? "game " : "plain ") + pszName);
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            CTreeGeometry cGeometry(nullptr, sOptions);
            Fill(cGeometry);
            EXPECT_FALSE(Export(cGeometry, m_cDir.File(pszName)));
            EXPECT_TRUE(dvtest::SysApp().Contains(pszName))
                << testing::PrintToString(dvtest::SysApp().Messages());
            // Checked after every case: the folder "missing" must not have been created, and no
            // temporary file may remain next to the path. The following line does the same for the
            // inside of the directory that occupies the target.
            EXPECT_EQ(FilesIn(m_cDir.Path()), (std::vector<std::string>{"taken.xml"}));
            EXPECT_TRUE(FilesIn(m_cDir.File("taken.xml")).empty());
        }
    }
}

// The small fixture's files, byte for byte (DV_UPDATE_GOLDEN=1 writes them afresh): every element,
// attribute and number text of both variants.
TEST_F(RawExportTest, TheSmallFixtureMatchesItsGoldenFiles)
{
    for (const bool bGame : {false, true})
    {
        SCOPED_TRACE(bGame ? "game" : "plain");
        SExportOptions sOptions;
        sOptions.GameMode = bGame;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.IncludeBranchSpines = true;
        sOptions.IncludeBones = true;
        sOptions.IncludeLeafReferences = true;
        sOptions.TransformSwapYZ = true;
        sOptions.TransformScale = 2.0f;
        CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_FAST);
        Fill(cGeometry);
        cGeometry.AddChunk(
            LeafReference(m_cBuilder, m_cBuilder.Node(), 7, 0, OrlVec4(0.0f, 0.0f, 1.0f, 90.0f)));
        // The single bone has no node and keeps the default parent. Since the files are compared
        // byte for byte, a change to any value in this setup calls for new golden files.
        STreeGeometryBone& sBone = cGeometry.m_mapBones[1];
        sBone.m_uiId = 1;
        sBone.m_vecEnd = OrlVec3(0.0f, 0.0f, 2.0f);
        sBone.m_fRadius = 0.25f;
        const std::string strName = bGame ? "small_game.xml" : "small.xml";
        const std::string strPath = m_cDir.File(strName);
        ASSERT_TRUE(Export(cGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strText = dvtest::ReadFile(strPath);
        const std::string strGolden = std::string(DV_RAW_TEST_DATA) + "/" + strName;
        // In an update run the golden file is replaced first, so the comparison below then reads
        // back the text just written and says nothing about whether it is right. Binary mode keeps
        // the line ends as they are, and the temporary stream closes at the end of the statement,
        // before the file is read.
        if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
            std::ofstream(strGolden, std::ios::binary) << strText;
        EXPECT_EQ(strText, dvtest::ReadFile(strGolden));
    }
}

// Both variants write the same bytes on one thread and on sixteen.
TEST_F(RawExportTest, OneAndSixteenThreadsWriteTheSameBytes)
{
    const int nThreads = omp_get_max_threads();
    for (const bool bGame : {false, true})
    {
        SCOPED_TRACE(bGame ? "game" : "plain");
        std::vector<std::string> vTexts;
        for (const int nUse : {1, 16})
        {
            omp_set_num_threads(nUse);
            // The builder and the geometry are made anew for each thread count, so the two exports
            // start from equal models and share no state that the first might have changed.
            dvtest::CGeometryBuilder cBuilder;
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            sOptions.IncludeBranchSpines = true;
            CTreeGeometry cGeometry(nullptr, sOptions);
            dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
            const std::string strPath = m_cDir.File("threads.xml");
            EXPECT_TRUE(Export(cGeometry, strPath));
            vTexts.push_back(dvtest::ReadFile(strPath));
        }
        // The thread count applies beyond this test, so the earlier value returns before the
        // results are checked.
        omp_set_num_threads(nThreads);
        // The text must exceed a million characters; a short file might be written without sharing
        // any work between threads. The texts are compared inside EXPECT_TRUE so that a difference
        // does not print both of them.
        EXPECT_GT(vTexts[0].size(), 1000000u);
        EXPECT_TRUE(vTexts[0] == vTexts[1]);
    }
}

// Lists of many blocks and rounds of blocks (on one, two and sixteen threads) hold every value once, in
// the order of their entries: each list of every Object has one value per entry (three or four per
// polygon), and the texture coordinates and corner indices are those of the batch, in order.
TEST_F(RawExportTest, LongListsHoldEveryEntrysValuesInOrder)
{
    const int nThreads = omp_get_max_threads();
    for (const bool bGame : {false, true})
    {
        for (const int nUse : {1, 2, 16})
        {
            SCOPED_TRACE(std::string(bGame ? "game, " : "plain, ") + std::to_string(nUse) + " threads");
            omp_set_num_threads(nUse);
            dvtest::CGeometryBuilder cBuilder;
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_FAST);
            dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
            const std::string strPath = m_cDir.File("long.xml");
            ASSERT_TRUE(Export(cGeometry, strPath));
            omp_set_num_threads(nThreads);
            std::map<int, const STreeGeometryBatch*> mapBatches;
            // Walks the tree with an explicit stack. The order of visits is of no importance,
            // because the batches are filed under their index and later found through the ID of
            // the Object.
            std::vector<const STreeGeometryBatch*> vStack = {&cGeometry.m_sRootBatch};
            while (!vStack.empty())
            {
                const STreeGeometryBatch* pBatch = vStack.back();
                vStack.pop_back();
                mapBatches[pBatch->m_nIndex] = pBatch;
                vStack.insert(vStack.end(), pBatch->m_vecChildren.begin(), pBatch->m_vecChildren.end());
            }
            pugi::xml_document cDocument;
            ASSERT_TRUE(cDocument.load_file(strPath.c_str()));
            std::size_t uiVerticesSeen = 0;
            for (const pugi::xpath_node& cFound : cDocument.select_nodes("//Object"))
            {
                const pugi::xml_node cObject = cFound.node();
                const pugi::xml_node cVertices = cObject.child("Vertices");
                if (!cVertices)
                {
                    continue;
                }
                std::vector<std::string> vPointLists = {"X", "Y", "Z"};
                if (bGame)
                {
                    vPointLists.insert(vPointLists.end(), {"LodX", "LodY", "LodZ"});
                }
                ExpectListsOfCount(cObject.child("Points"), 1, vPointLists);
                // The names are taken from the file itself, so this call checks the lengths and
                // number texts of the lists; which lists must exist is settled by the layout
                // tests.
                std::vector<std::string> vVertexLists;
                for (const pugi::xml_node& cList : cVertices.children())
                {
                    vVertexLists.push_back(cList.name());
                }
                ExpectListsOfCount(cVertices, 1, vVertexLists);
                for (const pugi::xml_node& cPolygons : cObject.children())
                {
                    const std::string strName = cPolygons.name();
                    if (strName == "Triangles" || strName == "Quads")
                    {
                        ExpectListsOfCount(cPolygons, strName == "Quads" ? 4 : 3,
                                           {"PointIndices", "VertexIndices"});
                    }
                }
                uiVerticesSeen += static_cast<std::size_t>(cVertices.attribute("Count").as_int());
                // The game variant's levels are written from batches of their own.
                if (bGame)
                {
                    continue;
                }
                const auto itBatch = mapBatches.find(cObject.attribute("ID").as_int(-1));
                ASSERT_NE(itBatch, mapBatches.end());
                const STreeGeometryBatch& sBatch = *itBatch->second;
                const std::vector<std::string> vU = Values(cVertices.child("TexcoordU"));
                ASSERT_EQ(vU.size(), sBatch.m_vecVertices.size());
                for (std::size_t i = 0; i < vU.size(); ++i)
                {
                    char acText[48];
                    char* pEnd =
                        CRawExporterInner::PutListValue(acText, sBatch.m_vecVertices[i].m_vecTexCoord.x);
                    ASSERT_EQ(vU[i], std::string(acText, pEnd - 1)) << i;
                }
                for (const pugi::xml_node& cTriangles : cObject.children("Triangles"))
                {
                    // The polygons of a batch are stored by material, and the "Material" attribute
                    // of the element leads to the right group. The call to at() throws if the
                    // batch has no such group.
                    const auto& vPolygons = sBatch.m_mapPolygons.at(
                        static_cast<std::uint32_t>(cTriangles.attribute("Material").as_int()));
                    const std::vector<std::string> vPoints = Values(cTriangles.child("PointIndices"));
                    const std::vector<std::string> vCorners = Values(cTriangles.child("VertexIndices"));
                    std::size_t uiAt = 0;
                    for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
                    {
                        // Walks the polygons of the batch and the two index lists of the file in
                        // step, three corners for each triangle. Polygons with four corners are
                        // passed over, as they belong to the Quads element, and uiAt moves on just
                        // for corners that were compared.
                        for (int c = 0; sPolygon.IsTriangle() && c < 3 && uiAt < vPoints.size(); ++c, ++uiAt)
                        {
                            ASSERT_EQ(vPoints[uiAt], std::to_string(sPolygon.m_auiPoints[c])) << uiAt;
                            ASSERT_EQ(vCorners[uiAt], std::to_string(sPolygon.m_auiVertices[c])) << uiAt;
                        }
                    }
                    // If the file held more values than the batch has triangle corners, uiAt would
                    // stop short of the end of the list.
                    EXPECT_EQ(uiAt, vPoints.size());
                }
            }
            // Guards the purpose of the test: with few vertices the lists would not span many
            // blocks, and the order across blocks would go untested.
            EXPECT_GT(uiVerticesSeen, 30000u);
        }
    }
}

namespace
{
// A document whose library holds mesh 7, embedded, with one level of three vertices at the texture
// coordinates (0, 0), (0.5, 1) and (0.25, 0.75).
class RawMeshUvTest : public RawExportTest
{
protected:
    RawMeshUvTest()
    {
        CAssets& cAssets = *m_cDocument.GetModel().GetAssets();
        // A fixture constructor cannot use ASSERT, which returns a value-less failure from the
        // function, so EXPECT reports the problem here.
        EXPECT_TRUE(cAssets.AddMeshAsset("leaf_mesh", 7));
        cAssets.ComputeMapping();
        // Reached through the mapping computed on the line before. The reference points at the
        // library's own mesh, so the level and vertices set below are what the exporter meets.
        CAssets::SMesh& sMesh = *cAssets.FindMesh(7);
        sMesh.m_bEmbedded = true;
        sMesh.m_vLods.resize(1);
        SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
        sLod.m_vVertices.resize(3);
        const OrlVec2 avecUv[3] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.25f, 0.75f}};
        for (int i = 0; i < 3; ++i)
            sLod.m_vVertices[static_cast<std::size_t>(i)].m_vecTexCoords = avecUv[i];
        sLod.m_vTriangles = {0, 1, 2};
    }

    // A geometry of the options with the leaf references of mesh 7 (material 1 unless given), each with
    // its wrap shift.
    std::unique_ptr<CTreeGeometry> Geometry(const SExportOptions& sOptions,
                                            const std::vector<std::pair<int, OrlVec2>>& vReferences)
    {
        auto pGeometry = std::make_unique<CTreeGeometry>(&m_cDocument.GetModel(), sOptions);
        pGeometry->SetNodeHierarchy(&m_cBuilder);
        for (int nMaterial : {1, 2})
        {
            pGeometry->m_mapMaterials[nMaterial].m_nId = nMaterial;
            pGeometry->m_mapMaterials[nMaterial].m_strName = nMaterial == 1 ? "Leaf" : "Frond";
        }
        CNode* pNode = m_cBuilder.Node();
        for (const auto& [nMaterial, vecShift] : vReferences)
        {
            STreeGeometryChunk sChunk =
                LeafReference(m_cBuilder, pNode, 7, 0, OrlVec4(0.0f, 0.0f, 1.0f, 0.0f));
            // LeafReference sets material 1, so the material and the wrap shift are changed before
            // the chunk is added. A different material leads to a Mesh of its own, a different
            // shift to another unwrap group.
            sChunk.m_nMaterial = nMaterial;
            sChunk.m_vecTexCoordOffset = vecShift;
            pGeometry->AddChunk(sChunk);
        }
        // The geometry refers to the fixture's document and builder and must not be kept beyond
        // the test. It is returned by pointer so that a test can still change its groups before
        // exporting.
        return pGeometry;
    }

    // The (u, v) pairs of the Mesh with the number, from its first level.
    std::vector<OrlVec2> MeshUvs(const std::string& strPath, int nMesh)
    {
        pugi::xml_document cDocument;
        const pugi::xml_node cRoot = LoadRoot(cDocument, strPath);
        // The number is the one in the file, counted from 1, not the library's mesh number 7.
        const pugi::xml_node cMesh =
            cRoot.child("Meshes").find_child_by_attribute("Mesh", "ID", std::to_string(nMesh).c_str());
        EXPECT_FALSE(cMesh.empty()) << nMesh;
        const pugi::xml_node cVertices = cMesh.child("LOD").child("Vertices");
        const std::vector<float> vU = Floats(cVertices.child("TexcoordU"));
        const std::vector<float> vV = Floats(cVertices.child("TexcoordV"));
        EXPECT_EQ(vU.size(), vV.size());
        std::vector<OrlVec2> vUv;
        // Lists of unequal length are reported by the check above; the smaller size then keeps the
        // loop inside both.
        for (std::size_t i = 0; i < std::min(vU.size(), vV.size()); ++i)
            vUv.emplace_back(vU[i], vV[i]);
        return vUv;
    }

    CTreeDocument m_cDocument;
};

void ExpectUvs(const std::vector<OrlVec2>& vWritten, const std::vector<OrlVec2>& vExpected, float fTolerance)
{
    // A different number of vertices ends this helper before the loop would index the shorter
    // vector. A tolerance of 0 turns the comparisons below into tests for equality.
    ASSERT_EQ(vWritten.size(), vExpected.size());
    for (std::size_t i = 0; i < vWritten.size(); ++i)
    {
        EXPECT_NEAR(vWritten[i].x, vExpected[i].x, fTolerance) << "vertex " << i;
        EXPECT_NEAR(vWritten[i].y, vExpected[i].y, fTolerance) << "vertex " << i;
    }
}

// Repeats the coordinates that the fixture gives mesh 7; it is the expected result where no
// placing takes place, so the two must be changed together.
const std::vector<OrlVec2> c_vMeshUvs = {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.25f, 0.75f}};
} // namespace

// A Mesh's texture coordinates are placed by the unwrap group of the first chunk that references it: the
// chunk's wrap shift, the group's turn, its bounds, then its UDIM tile or its atlas cell with the manual
// adjustment. The mesh coordinates shifted by (1, 0) are (1, 0), (1.5, 1) and (1.25, 0.75); every expected
// value below is worked out by hand from them.
TEST_F(RawMeshUvTest, MeshCoordinatesArePlacedByTheUnwrapGroupOfTheirChunk)
{
    constexpr float c_fQuarterTurn = 1.5707964f;
    struct SCase
    {
        const char* m_pszWhat;
        // Turn of the group in radians, applied after the wrap shift and before the bounds, so the
        // bounds in a case describe the coordinates already turned.
        float m_fAngle;
        // A coordinate becomes its share of these bounds, then a place in the cell. For (1.25,
        // 0.75) in (1, 0) to (1.5, 1) the shares are 0.5 and 0.75, which give 0.25 + 0.5 * 0.5 =
        // 0.5 and 0.5 + 0.75 * 0.25 = 0.6875.
        OrlVec2 m_vecMin, m_vecMax;
        // A tile number other than 0 replaces the cell by a whole unit square. Tiles count from
        // 1001 with ten columns to a row, so 1013 is 12 further on: column 2, row 1. The shares
        // 0.5 and 0.75 land at (2.5, 1.75).
        int m_nTile;
        // When set, v is neither measured against the bounds nor squeezed into the cell, while u
        // is still placed.
        bool m_bFullHeight;
        // Acts on the placed result, about the centre of the cell. In the doubling case the third
        // vertex is at (0.5, 0.6875), 0.0625 above the centre; doubled that is 0.125, so 0.75, and
        // the shift leads to (0.6, 0.65).
        SAtlasTransform m_sAdjustment;
        std::vector<OrlVec2> m_vExpected;
    };
    // The cell: at (0.25, 0.5), 0.5 wide and 0.25 high.
    const SCase aCases[] = {
        {"the bounds fill the cell",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         0,
         false,
         {},
         {{0.25f, 0.5f}, {0.75f, 0.75f}, {0.5f, 0.6875f}}},
        // Turned: u' = -v, v' = u, so (-0, 1), (-1, 1.5), (-0.75, 1.25) in bounds (-1, 1) to (0, 1.5).
        {"a quarter turn",
         c_fQuarterTurn,
         {-1.0f, 1.0f},
         {0.0f, 1.5f},
         0,
         false,
         {},
         {{0.75f, 0.5f}, {0.25f, 0.75f}, {0.375f, 0.625f}}},
        // Tile 1013 is column 2, row 1.
        {"UDIM tile 1013",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         1013,
         false,
         {},
         {{2.0f, 1.0f}, {3.0f, 2.0f}, {2.5f, 1.75f}}},
        // Vertical wrapping keeps v as shifted.
        {"full height",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         0,
         true,
         {},
         {{0.25f, 0.0f}, {0.75f, 1.0f}, {0.5f, 0.75f}}},
        {"full height in tile 1002",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         1002,
         true,
         {},
         {{1.0f, 0.0f}, {2.0f, 1.0f}, {1.5f, 0.75f}}},
        // Doubled about the cell's centre (0.5, 0.625), then moved by (0.1, -0.1).
        {"a manual adjustment",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         0,
         false,
         {0.1f, -0.1f, 2.0f, 2.0f, 0.0f, false},
         {{0.1f, 0.275f}, {1.1f, 0.775f}, {0.6f, 0.65f}}},
        // Turned a quarter about the cell's centre: (x, y) from the centre becomes (-y, x).
        {"a manual quarter turn",
         0.0f,
         {1.0f, 0.0f},
         {1.5f, 1.0f},
         0,
         false,
         {0.0f, 0.0f, 1.0f, 1.0f, c_fQuarterTurn, false},
         {{0.625f, 0.375f}, {0.375f, 0.875f}, {0.4375f, 0.625f}}},
        // All of the group's u on one line: measured from its start, never divided by 0.
        {"no extent in u",
         0.0f,
         {1.25f, 0.0f},
         {1.25f, 1.0f},
         0,
         false,
         {},
         {{0.125f, 0.5f}, {0.375f, 0.75f}, {0.25f, 0.6875f}}},
    };
    for (const bool bGame : {false, true})
    {
        for (const SCase& sCase : aCases)
        {
            SCOPED_TRACE(std::string(bGame ? "game, " : "plain, ") + sCase.m_pszWhat);
            SExportOptions sOptions;
            sOptions.GameMode = bGame;
            sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
            sOptions.IncludeLeafReferences = true;
            sOptions.TextureUnwrapUVs = !bGame;
            // A second reference of the same pair, with another shift and in another group: the first
            // chunk's group places the whole Mesh.
            std::unique_ptr<CTreeGeometry> pGeometry =
                Geometry(sOptions, {{1, OrlVec2(1.0f, 0.0f)}, {1, OrlVec2(0.0f, 0.0f)}});
            // With its second argument true GetUnwrapKey also files the chunk in its group, which
            // at() on the next line depends on. The values of a case then overwrite what the group
            // holds, so the result does not depend on a layout having been run.
            const SChunkGroupKey sKey = pGeometry->GetUnwrapKey(&pGeometry->m_vecChunks[0], true, bGame, 0);
            SChunkGroup& sGroup = pGeometry->m_mapChunkGroups.at(sKey);
            sGroup.m_fAngle = sCase.m_fAngle;
            sGroup.m_vecMin = sCase.m_vecMin;
            sGroup.m_vecMax = sCase.m_vecMax;
            sGroup.m_nTile = sCase.m_nTile;
            sGroup.m_bFullHeight = sCase.m_bFullHeight;
            sGroup.m_vecOutPos = OrlVec2(0.25f, 0.5f);
            sGroup.m_vecOutSize = OrlVec2(0.5f, 0.25f);
            // The adjustment comes in by the group's name, as the model's saved adjustments do.
            pGeometry->ApplyAtlasAdjustments({{sKey.GetName(), sCase.m_sAdjustment}});
            const std::string strPath = m_cDir.File("placed.xml");
            ASSERT_TRUE(Export(*pGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
            // The small tolerance covers the rounding of the quarter turn and of decimal shifts
            // such as 0.1, which have no exact binary form.
            ExpectUvs(MeshUvs(strPath, 1), sCase.m_vExpected, 2e-6f);
        }
    }
}

// Whether the coordinates are placed: the game variant by its atlas (anything taken in), the plain one
// by its unwrapped layout; a chunk whose key has no group keeps the mesh's own coordinates.
TEST_F(RawMeshUvTest, TheOptionsDecideWhetherMeshCoordinatesArePlaced)
{
    struct SCase
    {
        const char* m_pszWhat;
        bool m_bGame;
        bool m_bUnwrap;
        int m_nAtlasInclude;
        // When false, the group map is left without an entry for the chunk, which must lead to
        // unplaced coordinates even where the options ask for placing.
        bool m_bGroup;
        bool m_bPlaced;
    };
    // Each variant is also tried with the other one's switch turned on: the plain case without
    // unwrapping has a full atlas, and the game case without an atlas has unwrapping. Neither may
    // be influenced by it.
    const SCase aCases[] = {
        {"plain, unwrapped", false, true, SExportOptions::ATLAS_INCLUDE_NOTHING, true, true},
        {"plain, not unwrapped", false, false, SExportOptions::ATLAS_INCLUDE_EVERYTHING, true, false},
        {"plain, unwrapped, no group", false, true, SExportOptions::ATLAS_INCLUDE_NOTHING, false, false},
        {"game, atlas of non-wrapping", true, false, SExportOptions::ATLAS_INCLUDE_NON_WRAPPING, true, true},
        {"game, atlas of everything", true, false, SExportOptions::ATLAS_INCLUDE_EVERYTHING, true, true},
        {"game, no atlas", true, true, SExportOptions::ATLAS_INCLUDE_NOTHING, true, false},
        {"game, atlas, no group", true, false, SExportOptions::ATLAS_INCLUDE_EVERYTHING, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        SExportOptions sOptions;
        sOptions.GameMode = sCase.m_bGame;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.IncludeLeafReferences = true;
        sOptions.TextureUnwrapUVs = sCase.m_bUnwrap;
        sOptions.AtlasInclude = sCase.m_nAtlasInclude;
        std::unique_ptr<CTreeGeometry> pGeometry = Geometry(sOptions, {{1, OrlVec2(0.0f, 0.0f)}});
        if (sCase.m_bGroup)
        {
            // Either key: the variant's own flag decides which one the export looks up.
            SChunkGroup& sGroup = pGeometry->m_mapChunkGroups[pGeometry->GetUnwrapKey(
                &pGeometry->m_vecChunks[0], false, sCase.m_bGame, 0)];
            sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
            sGroup.m_vecMax = OrlVec2(1.0f, 1.0f);
            // The group covers the unit square and its cell is the half-size square at (0.5, 0),
            // so (0.25, 0.75) becomes 0.5 + 0.125 = 0.625 and 0.375. These fractions are exact in
            // binary, which is why the comparison below allows no tolerance.
            sGroup.m_vecOutPos = OrlVec2(0.5f, 0.0f);
            sGroup.m_vecOutSize = OrlVec2(0.5f, 0.5f);
        }
        const std::string strPath = m_cDir.File("options.xml");
        ASSERT_TRUE(Export(*pGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
        ExpectUvs(MeshUvs(strPath, 1),
                  sCase.m_bPlaced ? std::vector<OrlVec2>{{0.5f, 0.0f}, {0.75f, 0.5f}, {0.625f, 0.375f}}
                                  : c_vMeshUvs,
                  0.0f);
    }
}

// Through the whole layout: the game atlas files two leaf-mesh chunks of two materials into two groups,
// lays them out and packs them; each material's Mesh then fills its group's cell (the mesh coordinates
// are those of the chunks' unit-square skins) and the two cells do not overlap.
TEST_F(RawMeshUvTest, MeshesFillTheCellsTheAtlasGivesTheirGroups)
{
    CAssets::SMesh& sMesh = *m_cDocument.GetModel().GetAssets()->FindMesh(7);
    const OrlVec2 avecCorners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // The fixture's three vertices are replaced by the corners of the unit square, so the mesh
    // covers the same area as the skins from which the groups take their bounds. The expected
    // corners at the end of the test follow this order.
    sMesh.m_vLods[0].m_vVertices.resize(4);
    for (int i = 0; i < 4; ++i)
        sMesh.m_vLods[0].m_vVertices[static_cast<std::size_t>(i)].m_vecTexCoords = avecCorners[i];
    sMesh.m_vLods[0].m_vTriangles = {0, 1, 3, 0, 3, 2};
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    sOptions.IncludeLeafReferences = true;
    sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_EVERYTHING;
    std::unique_ptr<CTreeGeometry> pGeometry = Geometry(sOptions, {{1, OrlVec2()}, {2, OrlVec2()}});
    // Called here to file the chunks in their groups, not for the keys it returns. The layout
    // below works on the groups, so it has to come after this loop; two materials give two groups.
    for (STreeGeometryChunk& sChunk : pGeometry->m_vecChunks)
        pGeometry->GetUnwrapKey(&sChunk, true, true, 0);
    ASSERT_EQ(pGeometry->m_mapChunkGroups.size(), 2u);
    // The steps depend on each other: the groups get their layout and sizes first, and packing
    // then gives them places in the atlas. The cells are read from the groups once packing is
    // done.
    pGeometry->LayoutGroups();
    pGeometry->SizeGroups();
    OrlVec2 vecSize(0.0f, 0.0f);
    pGeometry->PackRectangles(vecSize, 0);
    std::vector<std::pair<OrlVec2, OrlVec2>> vCells;
    for (const auto& sEntry : pGeometry->m_mapChunkGroups)
        vCells.emplace_back(sEntry.second.m_vecOutPos,
                            sEntry.second.m_vecOutPos + sEntry.second.m_vecOutSize);
    ASSERT_EQ(vCells.size(), 2u);
    // Two rectangles are apart if one ends before the other begins along either axis. Touching
    // edges count as apart, hence <= and not <.
    const bool bApart = vCells[0].second.x <= vCells[1].first.x || vCells[1].second.x <= vCells[0].first.x ||
                        vCells[0].second.y <= vCells[1].first.y || vCells[1].second.y <= vCells[0].first.y;
    EXPECT_TRUE(bApart);

    const std::string strPath = m_cDir.File("atlas.xml");
    ASSERT_TRUE(Export(*pGeometry, strPath)) << testing::PrintToString(dvtest::SysApp().Messages());
    // Materials 1 and 2 in key order are the first and second Mesh.
    for (int nMesh : {1, 2})
    {
        SCOPED_TRACE(nMesh);
        const auto& [vecLow, vecHigh] = vCells[static_cast<std::size_t>(nMesh - 1)];
        // An empty cell would make the overlap check pass and squeeze the mesh into a line or a
        // point, so both extents must be positive.
        EXPECT_GT(vecHigh.x - vecLow.x, 0.0f);
        EXPECT_GT(vecHigh.y - vecLow.y, 0.0f);
        // The corners are listed in the order of the mesh's vertices: low, right, top, high.
        // Matching them shows that the exported Mesh fills its cell from edge to edge without
        // mirroring or turning.
        ExpectUvs(MeshUvs(strPath, nMesh),
                  {vecLow, OrlVec2(vecHigh.x, vecLow.y), OrlVec2(vecLow.x, vecHigh.y), vecHigh}, 1e-6f);
    }
}
