#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/GameWindValues.h"
#include "export/raw/CRawExporter.h"
#include "geometry/CTreeGeometry.h"

#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "framework/OrlFastXMLWriter.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

    void Fill(CTreeGeometry& cGeometry)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        for (int nMaterial = 1; nMaterial <= 3; ++nMaterial)
        {
            CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
            sMaterial.m_nId = nMaterial;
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
    const int nCount = cElement.attribute("Count").as_int(-1);
    ASSERT_GE(nCount, 0) << cElement.name();
    std::vector<std::string> vFound;
    for (const pugi::xml_node& cList : cElement.children())
    {
        vFound.push_back(cList.name());
        const std::string strText = cList.text().get();
        const std::vector<std::string> vValues = Values(cList);
        EXPECT_EQ(vValues.size(), static_cast<std::size_t>(nCount * nPerEntry))
            << cElement.name() << "/" << cList.name();
        if (!strText.empty())
        {
            EXPECT_EQ(strText.back(), ' ') << cList.name();
        }
        for (const std::string& strValue : vValues)
        {
            char acText[32];
            std::snprintf(acText, sizeof(acText), "%.7g",
                          static_cast<double>(std::strtof(strValue.c_str(), nullptr)));
            EXPECT_EQ(strValue, acText) << cList.name();
        }
    }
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
        ASSERT_LT(uiObject, vBatches.size());
        const STreeGeometryBatch& sBatch = *vBatches[uiObject];
        SCOPED_TRACE(sBatch.m_strName);
        EXPECT_EQ(cObject.attribute("ID").as_int(), sBatch.m_nIndex);
        EXPECT_EQ(cObject.attribute("ParentID").as_int(-1), vParents[uiObject]);
        EXPECT_EQ(std::string(cObject.attribute("Name").value()), sBatch.m_strName);
        if (sBatch.m_vecVertices.empty())
        {
            EXPECT_TRUE(cObject.first_child().empty());
        }
        else
        {
            ExpectListsOfCount(cObject.child("Points"), 1, {"X", "Y", "Z"});
            ExpectListsOfCount(cObject.child("Vertices"), 1, c_vPlainVertexLists);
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
    EXPECT_EQ(uiObject, vBatches.size());
    EXPECT_GT(uiQuads, 0u);

    // The asset library reads the file back as one mesh with every face.
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = strPath;
    CAssets::LoadRawFile(nullptr, sLod);
    EXPECT_EQ(sLod.m_vTriangles.size(), 3 * uiTriangles);
    EXPECT_EQ(sLod.m_vQuads.size(), 4 * uiQuads);
    ASSERT_FALSE(sLod.m_vVertices.empty());
    // Positions are relative to their Object's pivot in the file; the reader adds it back.
    OrlBox3 cRead;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        cRead.ExpandAround(sVertex.m_vecPosition);
    const OrlBox3& cExported = cGeometry.m_sRootBatch.m_boxTotalExtents;
    const OrlVec3 vecMin = cGeometry.m_mtxAxisConversion * cExported.m_vecMin;
    const OrlVec3 vecMax = cGeometry.m_mtxAxisConversion * cExported.m_vecMax;
    for (int i = 0; i < 3; ++i)
    {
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
            EXPECT_EQ(!cObject.child("Points").empty(),
                      sCase.m_bGeometry && !cObject.attribute("BoundsMinX").empty());
            EXPECT_EQ(cObject.child("Vertices").empty() || !cObject.child("Vertices").child("BoneID").empty(),
                      !sCase.m_bGeometry || sCase.m_bBones);
            bSpine = bSpine || !cObject.child("Spine").empty();
        }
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
    for (const SCase& sCase : {SCase{0.1f, "0.1 "}, SCase{1234567.5f, "1234568 "}, SCase{0.00001f, "1e-05 "},
                               SCase{-0.0f, "-0 "}, SCase{1.0f / 3.0f, "0.3333333 "}})
    {
        std::string strList;
        CRawExporterInner::AppendListValue(strList, sCase.m_fValue);
        EXPECT_EQ(strList, sCase.m_pszText);
    }
    std::string strList;
    CRawExporterInner::AppendListValue(strList, std::int64_t(-1));
    CRawExporterInner::AppendListValue(strList, std::int64_t(4294967295));
    EXPECT_EQ(strList, "-1 4294967295 ");
}

TEST(RawExportGameWind, DirectionsPackIntoOneFloat)
{
    struct SCase
    {
        OrlVec3 m_vec;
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
    const auto fnWrite = [&](const Dravolith::CWindStateMgr& cWind, float fScale)
    {
        OrlFastXMLWriter cWriter;
        const std::string strPath = cDir.File("wind.xml");
        EXPECT_TRUE(cWriter.Open(strPath, "", true));
        CTreeGeometryRawExporterGame::ExportWind(cWriter, cWind, fScale);
        EXPECT_TRUE(cWriter.Close());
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
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Bend").front(), "1");
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Bend").size(), 20u);
    EXPECT_EQ(fnCurve(cWind.child("Shared"), "Turbulence").front(), "0.5");
    EXPECT_FLOAT_EQ(cWind.child("Shared").attribute("HeightStart").as_float(), 0.25f);
    EXPECT_FLOAT_EQ(cWind.child("Ripple").attribute("Shimmer").as_float(), 1.5f);
    std::vector<std::string> vChildren;
    for (const pugi::xml_node& cChild : cWind.children())
        vChildren.push_back(cChild.name());
    EXPECT_EQ(vChildren, (std::vector<std::string>{"Common", "Shared", "Branch1", "Branch2", "Ripple"}));

    // Legacy modes name their preset and write their curves of ten; effects and off write nothing.
    for (const auto& [eMode, pszPreset] :
         {std::pair{Dravolith::LEGACY_FASTEST, "Fastest"}, std::pair{Dravolith::LEGACY_CUSTOM, "None"}})
    {
        pugi::xml_document cLegacy;
        ASSERT_TRUE(cLegacy.load_string(fnWrite(Dravolith::CWindStateMgr(eMode), 1.0f).c_str()));
        EXPECT_STREQ(cLegacy.child("Wind").child("Options").attribute("Preset").value(), pszPreset);
        EXPECT_EQ(fnCurve(cLegacy.child("Wind"), "Osc_Frond_Ripple").size(), 10u);
        EXPECT_EQ(cLegacy.child("Wind").child("Options").attribute("VFX").empty(), false);
    }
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
        CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_FAST);
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        cGeometry.m_mapMaterials[-1].m_nId = -1;
        cGeometry.m_mapMaterials[-1].m_strName = "Loose";
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        cGeometry.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = "maps/leaf.png";
        for (int nLod : {0, 1, 2})
        {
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
        EXPECT_EQ(vChildren, (std::vector<std::string>{"Materials", "Wind", "Objects", "CollisionObjects",
                                                       "Bones", "Spines"}));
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
            uiRoots += cObject.attribute("ParentID").empty() ? 1u : 0u;
            if (!cObject.child("Vertices").empty())
            {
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
        EXPECT_NE(strText.find("\t<CollisionObjects Count=\"0\" />\n"), std::string::npos);
        EXPECT_NE(strText.find("\t<Bones Count=\"0\" />\n"), std::string::npos);
        EXPECT_NE(strText.find("\t<Spines />\n"), std::string::npos);
    }
}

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
