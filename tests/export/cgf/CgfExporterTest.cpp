#include "export/ExporterRegistration.h"
#include "export/cgf/CCgfExporter.h"
#include "export/core/CTreeGeometryExporter.h"
#include "framework/OrlFastXMLWriter.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/readers/CgfReader.h"

#include <omp.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Cancels the export at its nth question (from 1).
class CCancellingCgfExporter : public CTreeGeometryCGFExporter
{
public:
    explicit CCancellingCgfExporter(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    mutable int m_nAsked = 0;

protected:
    bool IsCancelled() const override { return ++m_nAsked >= m_nCancelAt; }

private:
    int m_nCancelAt;
};

// A game geometry with levels of detail of one leaf material, a material with id -1 and a billboard
// material.
class CgfExportTest : public testing::Test
{
protected:
    CgfExportTest() { RegisterExporters(); }
    ~CgfExportTest() override { RegisterExporters(); }

    static SExportOptions Options(int nGroupingLod)
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        return sOptions;
    }

    void Fill(CTreeGeometry& cGeometry, int nLevels, int nCollisions = 0, unsigned int uiCells = 2)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        const std::pair<int, const char*> aMaterials[] = {{-1, "Loose"}, {1, "Leaf"}, {2, "Tree_Billboard"}};
        for (const auto& [nId, pszName] : aMaterials)
        {
            cGeometry.m_mapMaterials[nId].m_nId = nId;
            cGeometry.m_mapMaterials[nId].m_strName = pszName;
        }
        for (int nLod = 0; nLod < nLevels; ++nLod)
        {
            cGeometry.m_sOptions.GatherLod = nLod;
            cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
                m_cBuilder.Node(), nullptr,
                &m_cBuilder.Grid(uiCells + nLod, uiCells / 2, OrlVec3(0.5f, 0.25f, 2.0f)), GEOMETRY_LEAVES,
                1));
        }
        for (int i = 0; i < nCollisions; ++i)
        {
            STreeGeometryCollision sCollision;
            sCollision.m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f + static_cast<float>(i));
            sCollision.m_vecPosition2 = i == 0 ? sCollision.m_vecPosition : OrlVec3(1.0f, 2.0f, 6.0f);
            sCollision.m_fRadius = 0.5f;
            cGeometry.AddCollisionObject(sCollision);
        }
    }

    bool Export(CTreeGeometry& cGeometry, const std::string& strName = "tree.cgf")
    {
        dvtest::SysApp().Clear();
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File(strName));
    }

    dvreaders::SCgfFile Read(const std::string& strName = "tree.cgf")
    {
        dvreaders::SCgfFile sFile;
        std::string strError;
        EXPECT_TRUE(dvreaders::ReadCgfFile(m_cDir.File(strName), sFile, strError)) << strError;
        return sFile;
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

std::vector<std::string> Names(std::initializer_list<const char*> lNames)
{
    return std::vector<std::string>(lNames.begin(), lNames.end());
}
} // namespace

TEST_F(CgfExportTest, LevelsGiveGroupAndLevelNodesAfterTheProxies)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2, 2);
    ASSERT_TRUE(Export(cGeometry)) << testing::PrintToString(dvtest::SysApp().Messages());
    const dvreaders::SCgfFile sFile = Read();
    EXPECT_EQ(sFile.NodeNames(), Names({"tree_group", "$physics_proxy_1", "$physics_proxy_2", "tree",
                                        "$lod1_tree_group", "$lod1_tree"}));
    // 0-2 materials, 3 top node, 4/5 and 6/7 proxies, 8/9 level 0, 10 group, 11 mesh, 12 node.
    ASSERT_EQ(sFile.m_vChunks.size(), 13u);
    const std::vector<std::uint16_t> vTypes = {0x1014, 0x1014, 0x1014, 0x100B, 0x1000, 0x100B, 0x1000,
                                               0x100B, 0x1000, 0x100B, 0x100B, 0x1000, 0x100B};
    for (std::size_t i = 0; i < vTypes.size(); ++i)
        EXPECT_EQ(sFile.m_vChunks[i].m_usType, vTypes[i]) << i;
    EXPECT_EQ(sFile.Material(0)->m_strName, "tree");
    EXPECT_EQ(sFile.Material(1)->m_strName, "treeProxy");
    EXPECT_EQ(sFile.Material(1)->m_vPhysicsTypes, std::vector<std::int32_t>{0x1100});
    EXPECT_EQ(sFile.Material(2)->m_strName, "treeCollide");
    EXPECT_EQ(sFile.Material(2)->m_vPhysicsTypes, std::vector<std::int32_t>{0x1001});
    EXPECT_EQ(sFile.Material(0)->m_vNames, Names({"Loose_Mat", "Leaf_Mat"})) << "no billboard material";

    struct SNode
    {
        std::uint32_t m_uiId, m_uiObject, m_uiParent, m_uiMaterial;
        const char* m_pszProperties;
    };
    const SNode aNodes[] = {{3, 0, 0, 0, ""}, {5, 4, 3, 1, "sphere"}, {7, 6, 3, 1, "capsule"},
                            {9, 8, 3, 0, ""}, {10, 0, 3, 0, ""},      {12, 11, 10, 0, ""}};
    for (const SNode& s : aNodes)
    {
        SCOPED_TRACE(s.m_uiId);
        const dvreaders::SCgfNodeChunk* pNode = sFile.Node(s.m_uiId);
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(static_cast<std::uint32_t>(pNode->m_nObjectId), s.m_uiObject);
        EXPECT_EQ(static_cast<std::uint32_t>(pNode->m_nParentId), s.m_uiParent);
        EXPECT_EQ(static_cast<std::uint32_t>(pNode->m_nMaterialId), s.m_uiMaterial);
        EXPECT_EQ(pNode->m_strProperties, s.m_pszProperties);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(pNode->m_afTransform[k], k % 5 == 0 ? 1.0f : 0.0f);
    }
    // The levels are grids of 2 and 3 cells, two triangles each, all of sub-material 1 (Leaf_Mat).
    EXPECT_EQ(sFile.Mesh(8)->m_vFaces.size(), 4u * 4u);
    EXPECT_EQ(sFile.Mesh(11)->m_vFaces.size(), 6u * 4u);
    for (std::size_t i = 3; i < sFile.Mesh(8)->m_vFaces.size(); i += 4)
        EXPECT_EQ(sFile.Mesh(8)->m_vFaces[i], 1);
}

TEST_F(CgfExportTest, HighestOnlyWritesOneLevelAndBillboardChoicesFailWithAMessage)
{
    {
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY));
        Fill(cGeometry, 3);
        ASSERT_TRUE(Export(cGeometry));
        EXPECT_EQ(Read().NodeNames(), Names({"tree_group", "tree"}));
    }
    for (int nGrouping :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        CTreeGeometry cGeometry(nullptr, Options(nGrouping));
        Fill(cGeometry, 2);
        EXPECT_FALSE(Export(cGeometry, "bb.cgf"));
        EXPECT_FALSE(std::filesystem::exists(m_cDir.File("bb.cgf")));
        EXPECT_FALSE(std::filesystem::exists(m_cDir.File("bb.mtl")));
        EXPECT_NE(testing::PrintToString(dvtest::SysApp().Messages()).find("billboard"), std::string::npos);
    }
}

TEST_F(CgfExportTest, MeshVerticesAndProxiesAreAHundredTimesTheExportTransform)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY));
    Fill(cGeometry, 1, 2);
    ASSERT_TRUE(Export(cGeometry));
    const OrlMatrix3 mtxAfter = cGeometry.m_mtxAxisConversion;
    const dvreaders::SCgfFile sFile = Read();
    const dvreaders::SCgfMeshChunk& sMesh = *sFile.Mesh(8);
    const STreeGeometryBatch& sBatch = *cGeometry.m_sRootBatch.m_vecChildren[0];
    ASSERT_EQ(sMesh.m_vPositions.size(), 3 * sBatch.m_vecVertices.size());
    for (std::size_t i = 0; i < sBatch.m_vecVertices.size(); ++i)
    {
        const OrlVec3 vecExpected = (mtxAfter * sBatch.m_vecVertices[i].Position()) * 100.0f;
        EXPECT_NEAR(sMesh.m_vPositions[3 * i], vecExpected.x, 1e-3f);
        EXPECT_NEAR(sMesh.m_vPositions[3 * i + 1], vecExpected.y, 1e-3f);
        EXPECT_NEAR(sMesh.m_vPositions[3 * i + 2], vecExpected.z, 1e-3f);
        const float fLength = std::sqrt(sMesh.m_vNormals[3 * i] * sMesh.m_vNormals[3 * i] +
                                        sMesh.m_vNormals[3 * i + 1] * sMesh.m_vNormals[3 * i + 1] +
                                        sMesh.m_vNormals[3 * i + 2] * sMesh.m_vNormals[3 * i + 2]);
        EXPECT_NEAR(fLength, 1.0f, 1e-5f);
        EXPECT_EQ(sMesh.m_vColors[3 * i], 255) << "opaque white";
    }
    EXPECT_EQ(sMesh.m_vTexCoords[2], sBatch.m_vecVertices[1].m_vecTexCoord.x);

    const std::vector<STreeGeometryCollision>& vCollisions = cGeometry.GetCollisionObjects();
    // The sphere: 16 faces; its end vertices a radius below and above the centre, its rings coinciding.
    const dvreaders::SCgfMeshChunk& sSphere = *sFile.Mesh(4);
    EXPECT_EQ(sSphere.m_nFlags2, 4);
    EXPECT_EQ(sSphere.m_vFaces.size(), 16u * 4u);
    EXPECT_TRUE(sSphere.m_vColors.empty());
    const OrlVec3 vecCentre = vCollisions[0].m_vecPosition * 100.0f;
    const float fRadius = vCollisions[0].m_fRadius * 100.0f;
    EXPECT_NEAR(sSphere.m_vPositions[2], vecCentre.z - fRadius, 1e-3f);
    EXPECT_NEAR(sSphere.m_vPositions[9 * 3 + 2], vecCentre.z + fRadius, 1e-3f);
    for (int k = 0; k < 8; ++k)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(sSphere.m_vPositions[(1 + k) * 3 + c], sSphere.m_vPositions[(10 + k) * 3 + c]);
        const float fDx = sSphere.m_vPositions[(1 + k) * 3] - vecCentre.x;
        const float fDy = sSphere.m_vPositions[(1 + k) * 3 + 1] - vecCentre.y;
        EXPECT_NEAR(std::sqrt(fDx * fDx + fDy * fDy), fRadius, 1e-3f) << "the ring at the mesh scale";
    }
    for (std::size_t i = 3; i < sSphere.m_vFaces.size(); i += 4)
        EXPECT_EQ(sSphere.m_vFaces[i], 1) << "the proxy material chunk";
    EXPECT_EQ(sFile.Mesh(6)->m_vFaces.size(), 32u * 4u) << "capsule";
    // The first end faces of the table.
    EXPECT_EQ(std::vector<std::int32_t>(sSphere.m_vFaces.begin(), sSphere.m_vFaces.begin() + 8),
              (std::vector<std::int32_t>{0, 2, 1, 1, 9, 10, 11, 1}));
}

TEST_F(CgfExportTest, GeometryWithoutLevelsWritesMaterialsTopNodeAndProxies)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 0, 1);
    cGeometry.m_mapMaterials.clear();
    ASSERT_TRUE(Export(cGeometry));
    const dvreaders::SCgfFile sFile = Read();
    EXPECT_EQ(sFile.NodeNames(), Names({"tree_group", "$physics_proxy_1"}));
    EXPECT_EQ(sFile.Material(0)->m_nSubMaterials, 0);
    EXPECT_TRUE(sFile.Material(0)->m_vNames.empty());
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_file(m_cDir.File("tree.mtl").c_str()));
    EXPECT_STREQ(cDoc.child("Material").attribute("MtlFlags").value(), "524544");
    EXPECT_FALSE(cDoc.child("Material").child("SubMaterials").empty() == false &&
                 cDoc.child("Material").child("SubMaterials").first_child());
    const std::string strText = dvtest::ReadFile(m_cDir.File("tree.mtl"));
    EXPECT_EQ(strText.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(strText.find("<SubMaterials />"), std::string::npos) << strText;
}

TEST_F(CgfExportTest, LevelWithoutFacesKeepsItsNodeAndAFaceOutsideItsBatchIsLeftOut)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2);
    // The first export prepares the levels; the second writes them as changed here.
    ASSERT_TRUE(Export(cGeometry));
    ASSERT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 2u);
    std::function<void(STreeGeometryBatch&)> fnClear = [&](STreeGeometryBatch& sBatch)
    {
        sBatch.m_mapPolygons.clear();
        for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            fnClear(*pChild);
    };
    fnClear(*cGeometry.m_sRootBatch.m_vecChildren[1]);
    std::function<STreeGeometryBatch*(STreeGeometryBatch&)> fnWithPolygons =
        [&](STreeGeometryBatch& sBatch) -> STreeGeometryBatch*
    {
        if (!sBatch.m_mapPolygons.empty())
            return &sBatch;
        for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            if (STreeGeometryBatch* pFound = fnWithPolygons(*pChild))
                return pFound;
        return nullptr;
    };
    STreeGeometryBatch* pFirst = fnWithPolygons(*cGeometry.m_sRootBatch.m_vecChildren[0]);
    ASSERT_NE(pFirst, nullptr);
    std::vector<STreeGeometryBatch::SPolygon>& vPolygons = pFirst->m_mapPolygons.begin()->second;
    const std::size_t uiFaces = vPolygons.size();
    vPolygons.back().m_auiVertices[1] = 99999;

    const OrlMatrix3 mtxBefore = cGeometry.m_mtxAxisConversion;
    CTreeGeometryCGFExporter cExporter;
    ASSERT_TRUE(cExporter.Export(&cGeometry, m_cDir.File("again.cgf")));
    EXPECT_TRUE(cGeometry.m_mtxAxisConversion == mtxBefore) << "the scale is applied to a copy";
    const dvreaders::SCgfFile sFile = Read("again.cgf");
    EXPECT_EQ(sFile.NodeNames(), Names({"again_group", "again", "$lod1_again_group", "$lod1_again"}));
    ASSERT_EQ(sFile.m_vChunks.size(), 8u) << "no mesh chunk for the level without faces";
    EXPECT_EQ(static_cast<std::uint32_t>(sFile.Node(7)->m_nObjectId), 0xFFFFFFFFu);
    EXPECT_EQ(sFile.Mesh(4)->m_vFaces.size(), 4 * (uiFaces - 1));
}

TEST_F(CgfExportTest, NamesOfAnyLengthGiveAValidFile)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY));
    Fill(cGeometry, 1);
    cGeometry.m_mapMaterials[1].m_strName = std::string(300, 'x') + "\xC3\xA9";
    const std::string strLong = std::string(62, 'b') + "\xC3\xA9" + "tail";
    ASSERT_TRUE(Export(cGeometry, strLong + ".cgf"));
    const dvreaders::SCgfFile sFile = Read(strLong + ".cgf");
    EXPECT_EQ(sFile.NodeNames()[1], std::string(62, 'b')) << "cut before the character that does not fit";
    EXPECT_EQ(sFile.Material(0)->m_strName, strLong);
    EXPECT_EQ(sFile.Material(0)->m_vNames[1], cGeometry.m_mapMaterials[1].m_strName)
        << "the list keeps whole names";
}

TEST_F(CgfExportTest, CancelOrFailureLeavesTheOlderFilesAsTheyWere)
{
    m_cDir.WriteFile("tree.cgf", "older cgf");
    m_cDir.WriteFile("tree.mtl", "older mtl");
    // Before the materials, while they are packed, in the level loop and after it.
    for (int nCancelAt : {1, 2, 3, 4, 5, 6})
    {
        SCOPED_TRACE(nCancelAt);
        CCancellingCgfExporter cExporter(nCancelAt);
        CTreeGeometryExporter::Register("cgf", &cExporter);
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        Fill(cGeometry, 2);
        EXPECT_FALSE(Export(cGeometry));
        EXPECT_EQ(cExporter.m_nAsked, nCancelAt) << "the export stops at the first cancel";
        RegisterExporters();
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.cgf")), "older cgf");
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.mtl")), "older mtl");
    }
    // A file that would pass the size limit is refused with a message.
    CTreeGeometryCGFExporter cExporter;
    cExporter.ChunkFile().SetSizeLimit(2000);
    CTreeGeometryExporter::Register("cgf", &cExporter);
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2);
    EXPECT_FALSE(Export(cGeometry));
    RegisterExporters();
    EXPECT_NE(testing::PrintToString(dvtest::SysApp().Messages()).find("4 GiB"), std::string::npos);
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.cgf")), "older cgf");
    // An output path that is a folder.
    std::filesystem::create_directory(m_cDir.File("folder.cgf"));
    CTreeGeometry cFolder(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cFolder, 1);
    EXPECT_FALSE(Export(cFolder, "folder.cgf"));
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(m_cDir.File("folder.mtl")));
}

TEST_F(CgfExportTest, AFullDiskFailsTheExportAndKeepsTheOlderFiles)
{
    m_cDir.WriteFile("tree.cgf", "older cgf");
    m_cDir.WriteFile("tree.mtl", "older mtl");
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    // Levels of about 2,000 vertices: a chunk file far past the room left.
    Fill(cGeometry, 2, 1, 64);
    bool bWritten = true;
    {
        dvtest::ScopedFileSizeLimit cLimit(4096);
        bWritten = Export(cGeometry);
    }
    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.cgf")), "older cgf");
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.mtl")), "older mtl");
    for (const auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
}

TEST_F(CgfExportTest, FilesAreTheSameOnOneAndSixteenThreadsAndAgain)
{
    std::vector<std::string> vFiles;
    for (int nThreads : {1, 16, 16})
    {
        omp_set_num_threads(nThreads);
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        // Enough vertices for every thread to convert a share.
        Fill(cGeometry, 3, 2, 64);
        ASSERT_TRUE(Export(cGeometry));
        vFiles.push_back(dvtest::ReadFile(m_cDir.File("tree.cgf")) +
                         dvtest::ReadFile(m_cDir.File("tree.mtl")));
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(vFiles[0], vFiles[1]);
    EXPECT_EQ(vFiles[1], vFiles[2]);
}

TEST(CgfExporterValuesTest, ColourBytesAreClampedAfterScaling)
{
    const std::pair<float, int> aCases[] = {{1.0f, 255},
                                            {0.5f, 127},
                                            {1.004f, 255},
                                            {-0.2f, 0},
                                            {0.0f, 0},
                                            {7.0f, 255},
                                            {std::numeric_limits<float>::quiet_NaN(), 0},
                                            {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& [fValue, nByte] : aCases)
        EXPECT_EQ(CTreeGeometryCGFExporter::ColorByte(fValue), nByte) << fValue;
}

TEST(CgfExporterValuesTest, BaseNameIsTheFileNameWithoutItsLastExtension)
{
    const std::pair<const char*, const char*> aCases[] = {{"/a/b/tree.old.cgf", "tree.old"},
                                                          {"tree.cgf", "tree"},
                                                          {"C:\\x\\tree.cgf", "tree"},
                                                          {"/a.b/tree", "tree"},
                                                          {"noext", "noext"}};
    for (const auto& [pszPath, pszBase] : aCases)
        EXPECT_EQ(CTreeGeometryCGFExporter::BaseName(pszPath), pszBase) << pszPath;
}

TEST(CgfExporterValuesTest, ProjectFolderIsRelativeToTheNearestProjectFile)
{
    dvtest::TempDir cDir;
    std::filesystem::create_directories(cDir.File("game/Objects/Trees"));
    std::filesystem::create_directories(cDir.File("loose"));
    EXPECT_EQ(CTreeGeometryCGFExporter::ProjectFolder(cDir.File("loose/tree.cgf")), "");
    cDir.WriteFile("game/project.json", "{}");
    EXPECT_EQ(CTreeGeometryCGFExporter::ProjectFolder(cDir.File("game/Objects/Trees/tree.cgf")),
              "Objects/Trees/");
    cDir.WriteFile("game/Objects/project.json", "{}");
    EXPECT_EQ(CTreeGeometryCGFExporter::ProjectFolder(cDir.File("game/Objects/Trees/tree.cgf")), "Trees/")
        << "the parent's project file";
    EXPECT_EQ(CTreeGeometryCGFExporter::ProjectFolder(cDir.File("game/tree.cgf")), "");
}

namespace
{
SPackedTexture File(const char* pszName)
{
    SPackedTexture s;
    s.m_bUsed = true;
    s.m_strFilename = pszName;
    s.m_vColor = OrlVec4(1.0f, 1.0f, 1.0f, 1.0f);
    return s;
}

SPackedTexture Constant(float r, float g, float b, float a)
{
    SPackedTexture s;
    s.m_bUsed = true;
    s.m_vColor = OrlVec4(r, g, b, a);
    return s;
}

// The material file of the sub-materials, read back.
pugi::xml_document WriteAndRead(const std::vector<SCgfSubMaterial>& vMaterials, const std::string& strFolder,
                                std::string& strText)
{
    dvtest::TempDir cDir;
    const float afWind[3] = {0.5f, 0.25f, 2.0f};
    OrlFastXMLWriter cWriter;
    EXPECT_TRUE(cWriter.Open(cDir.File("t.mtl"), std::string(), true));
    CTreeGeometryCGFExporter::WriteMaterialFile(cWriter, vMaterials, strFolder, afWind);
    EXPECT_TRUE(cWriter.Close());
    strText = dvtest::ReadFile(cDir.File("t.mtl"));
    pugi::xml_document cDoc;
    EXPECT_TRUE(cDoc.load_string(strText.c_str() + 3));
    return cDoc;
}

std::vector<std::string> AttributeNames(const pugi::xml_node& cNode)
{
    std::vector<std::string> v;
    for (const pugi::xml_attribute& a : cNode.attributes())
        v.push_back(a.name());
    return v;
}
} // namespace

TEST(CgfMaterialFileTest, SubMaterialsFollowTheirSidesTexturesAndTranslucency)
{
    CAssets::SMaterial sTwoSided;
    sTwoSided.m_strName = "Leaf_Mat";
    sTwoSided.m_bTwoSided = true;
    sTwoSided.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor = OrlVec3(0.75f, 0.0f, 0.0f);
    CAssets::SMaterial sOneSided = sTwoSided;
    sOneSided.m_strName = "Bark_Mat";
    sOneSided.m_bTwoSided = false;
    CAssets::SMaterial sBillboard = sTwoSided;
    sBillboard.m_strName = "tree_Billboard_Mat";

    struct SCase
    {
        const char* m_pszWhat;
        const CAssets::SMaterial* m_pMaterial;
        std::vector<SPackedTexture> m_vPacked;
        const char* m_pszMtlFlags;
        const char* m_pszAlphaTest; // null: absent
        const char* m_pszTransmittance;
        const char* m_pszBackDiffuse;
        const char* m_pszDiffuse;
        const char* m_pszShininess;
        std::vector<std::string> m_vTextures;
    };
    const SCase aCases[] = {
        {"two-sided, translucency constant",
         &sTwoSided,
         {File("tree_Color.png"), File("tree_Normal.png"), Constant(0.5f, 0.25f, 1.0f, 1.0f)},
         "524418",
         "0.3",
         "0.5,0.25,1",
         "0.75",
         "1,1,1",
         "255",
         {"Diffuse:Objects/Trees/tree_Color.dds", "Bumpmap:Objects/Trees/tree_Normal.dds"}},
        {"two-sided, translucency absent",
         &sTwoSided,
         {File("tree_Color.png")},
         "524418",
         "0.3",
         nullptr,
         "0",
         "1,1,1",
         "1",
         {"Diffuse:Objects/Trees/tree_Color.dds"}},
        {"one-sided, translucency constant",
         &sOneSided,
         {File("a.tga"), SPackedTexture(), Constant(0.5f, 0.5f, 0.5f, 1.0f)},
         "524416",
         nullptr,
         nullptr,
         "0",
         "1,1,1",
         "1",
         {"Diffuse:Objects/Trees/a.dds"}},
        {"one-sided, translucency file",
         &sOneSided,
         {File("a"), SPackedTexture(), File("t.x.png")},
         "524416",
         nullptr,
         "1,1,1",
         "1",
         "1,1,1",
         "1",
         {"Diffuse:Objects/Trees/a.dds", "Opacity:Objects/Trees/t.x.dds"}},
        {"billboard",
         &sBillboard,
         {Constant(0.25f, 0.5f, 1.0f, 37.9f)},
         "524416",
         "0.3",
         nullptr,
         "0",
         "0.25,0.5,1",
         "37",
         {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        std::string strText;
        const pugi::xml_document cDoc = WriteAndRead(
            {SCgfSubMaterial{sCase.m_pMaterial, true, sCase.m_vPacked}}, "Objects/Trees/", strText);
        const pugi::xml_node cMaterial = cDoc.child("Material").child("SubMaterials").child("Material");
        ASSERT_TRUE(cMaterial);
        std::vector<std::string> vExpected = {"Name",     "MtlFlags", "GenMask",      "Diffuse",
                                              "Opacity",  "Specular", "Emissive",     "Shininess",
                                              "LayerAct", "Shader",   "StringGenMask"};
        if (sCase.m_pszAlphaTest != nullptr)
            vExpected.push_back("AlphaTest");
        EXPECT_EQ(AttributeNames(cMaterial), vExpected);
        EXPECT_STREQ(cMaterial.attribute("MtlFlags").value(), sCase.m_pszMtlFlags);
        EXPECT_STREQ(cMaterial.attribute("Diffuse").value(), sCase.m_pszDiffuse);
        EXPECT_STREQ(cMaterial.attribute("Shininess").value(), sCase.m_pszShininess);
        if (sCase.m_pszAlphaTest != nullptr)
        {
            EXPECT_STREQ(cMaterial.attribute("AlphaTest").value(), sCase.m_pszAlphaTest);
        }
        std::vector<std::string> vTextures;
        for (const pugi::xml_node& cTexture : cMaterial.child("Textures").children("Texture"))
            vTextures.push_back(std::string(cTexture.attribute("Map").value()) + ":" +
                                cTexture.attribute("File").value());
        EXPECT_EQ(vTextures, sCase.m_vTextures);
        const pugi::xml_node cParams = cMaterial.child("PublicParams");
        std::vector<std::string> vParams = {"IndirectColor"};
        if (sCase.m_pszTransmittance != nullptr)
            vParams.push_back("TransmittanceColor");
        vParams.insert(vParams.end(), {"BackDiffuseMultiplier", "bendDetailFrequency",
                                       "bendDetailBranchAmplitude", "bendDetailLeafAmplitude"});
        EXPECT_EQ(AttributeNames(cParams), vParams);
        if (sCase.m_pszTransmittance != nullptr)
        {
            EXPECT_STREQ(cParams.attribute("TransmittanceColor").value(), sCase.m_pszTransmittance);
        }
        EXPECT_STREQ(cParams.attribute("BackDiffuseMultiplier").value(), sCase.m_pszBackDiffuse);
        EXPECT_STREQ(cParams.attribute("bendDetailFrequency").value(), "0.5");
        EXPECT_STREQ(cParams.attribute("bendDetailBranchAmplitude").value(), "0.25");
        EXPECT_STREQ(cParams.attribute("bendDetailLeafAmplitude").value(), "2");
    }
}

TEST(CgfMaterialFileTest, UnpackedMaterialsAreLeftOutAndNamesEscaped)
{
    CAssets::SMaterial sA;
    sA.m_strName = "A&<\"_Mat";
    CAssets::SMaterial sB;
    sB.m_strName = "B_Mat";
    std::string strText;
    const pugi::xml_document cDoc = WriteAndRead(
        {SCgfSubMaterial{&sA, true, {File("a.png")}}, SCgfSubMaterial{&sB, false, {}}}, "", strText);
    EXPECT_EQ(strText.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(strText.find("<?xml"), std::string::npos);
    const pugi::xml_node cSub = cDoc.child("Material").child("SubMaterials");
    EXPECT_EQ(AttributeNames(cDoc.child("Material")),
              (std::vector<std::string>{"MtlFlags", "vertModifType"}));
    ASSERT_EQ(std::distance(cSub.children().begin(), cSub.children().end()), 1);
    EXPECT_STREQ(cSub.child("Material").attribute("Name").value(), "A&<\"_Mat");
    EXPECT_STREQ(cSub.child("Material").child("Textures").child("Texture").attribute("File").value(),
                 "a.dds");
    EXPECT_NE(strText.find("\t\t<Material Name="), std::string::npos) << "one tab per level";
}

TEST(CgfExporterValuesTest, FormatIsAGameFormatUnderCgfWithItsDialogOptions)
{
    RegisterExporters();
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetGameExporterForFilename("a/tree.CGF");
    ASSERT_NE(pExporter, nullptr);
    EXPECT_EQ(CTreeGeometryExporter::GetExporterForFilename("tree.cgf"), nullptr) << "not a plain format";
    EXPECT_TRUE(pExporter->IsGameExporter());
    EXPECT_EQ(pExporter->GetExtension(), "cgf");
    EXPECT_EQ(pExporter->GetName(), "   Lumberyard");
    EXPECT_EQ(pExporter->GetWantedWindAlgorithm(), 3);
    EXPECT_FALSE(pExporter->GameExportGroupByWindGeometryType());
    using E = SExportOptions::EExportProperties;
    std::set<E> setShown;
    pExporter->SetupCombinedDialog(setShown);
    const std::set<E> setExpected = {E::GroupingLod,
                                     E::IncludeVertexBlends,
                                     E::IncludeLightmapUVs,
                                     E::VertexColor,
                                     E::TransformSceneUnit,
                                     E::TransformConvertUnit,
                                     E::TransformScale,
                                     E::TransformSwapYZ,
                                     E::TransformFlipX,
                                     E::TransformFlipY,
                                     E::TransformFlipZ,
                                     E::TransformFlipV,
                                     E::TextureSaveFormat,
                                     E::TextureMaxResolution,
                                     E::TextureVariations,
                                     E::TextureBillboardResolution,
                                     E::TextureAtlasResolution,
                                     E::TexturePacking,
                                     E::BillboardCount,
                                     E::BillboardTopDown,
                                     E::BillboardTopDownHeight,
                                     E::AtlasInclude,
                                     E::AtlasAllowSeparate,
                                     E::AtlasAllowVWrapping,
                                     E::AtlasMaterialSeparate,
                                     E::AtlasMaterialIgnoreSmoothLOD};
    EXPECT_EQ(setShown, setExpected);
    EXPECT_EQ(setShown.size(), 26u);
}
