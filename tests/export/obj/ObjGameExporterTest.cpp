/*
 * Exports small tree geometries to the game form of OBJ and checks the return value, the message
 * log and the files in the folder. ObjGameExportTest supplies the geometry builder and a temporary
 * folder; a test makes its options, fills a CTreeGeometry, exports it and reads the folder back.
 * The OBJ files go through Assimp, the material files are compared as text or XML. The failure and
 * cancel tests first put older files in place, because an export that does not finish must leave
 * them as they were. The message log is shared, so it is cleared before an export.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/core/CExportUi.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// Serves as the expected start of a level file and, for a geometry without levels, as the whole
// file, so the blank line at its end counts.
const char* const c_pszHeader =
    "# Wavefront Object File\n# Generated using Dravolith tools\n\nmtllib tree.mtl\n\n";

// A game geometry with three levels of detail of one leaf material, a loose material and a billboard
// material.
class ObjGameExportTest : public testing::Test
{
protected:
    // ExportGeometry is given no exporter, just a path, so the exporters have to be registered
    // before a test body runs.
    ObjGameExportTest() { RegisterExporters(); }

    SExportOptions Options(int nGroupingLod) const
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        return sOptions;
    }

    // AddChunk takes no level argument: the level of a chunk comes from GatherLod, which is
    // therefore set before each call. The grids grow with the level (2, 3, 4 cells wide), so a
    // face count tells which level a file holds. Material -1 has no chunk and shows what happens
    // to an unused material.
    void Fill(CTreeGeometry& cGeometry, int nLevels)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        cGeometry.m_mapMaterials[-1].m_nId = -1;
        cGeometry.m_mapMaterials[-1].m_strName = "Loose";
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        for (int nLod = 0; nLod < nLevels; ++nLod)
        {
            cGeometry.m_sOptions.GatherLod = nLod;
            cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
                m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(2 + nLod, 1), GEOMETRY_LEAVES, 1));
        }
    }

    // Clearing the log first ties the messages a test finds to this one export, which matters
    // where a test exports several times in a loop.
    bool Export(CTreeGeometry& cGeometry)
    {
        dvtest::SysApp().Clear();
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("tree.obj"));
    }

    // A directory iterator gives names in no fixed order, so they are sorted before they are
    // compared with a list. By character code "." comes before "_", which puts tree.obj ahead of
    // tree_LOD1.obj.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> vNames;
        for (const auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
            vNames.push_back(entry.path().filename().string());
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }

    // Chunks and geometries hold pointers to the builder and its grids. As a fixture member it
    // outlives the geometries, which are locals of the test bodies.
    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(ObjGameExportTest, WritesOneFilePerChosenLevelEachFromIndexOne)
{
    struct SCase
    {
        int m_nGroupingLod;
        std::vector<std::string> m_vFiles;
    };
    const SCase aCases[] = {
        {SExportOptions::GROUPING_LOD_HIGHEST_ONLY, {"tree.dvgmat", "tree.mtl", "tree.obj"}},
        {SExportOptions::GROUPING_LOD_ALL,
         {"tree.dvgmat", "tree.mtl", "tree.obj", "tree_LOD1.obj", "tree_LOD2.obj"}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nGroupingLod);
        CTreeGeometry cGeometry(nullptr, Options(sCase.m_nGroupingLod));
        Fill(cGeometry, 3);
        ASSERT_TRUE(Export(cGeometry)) << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_EQ(Files(), sCase.m_vFiles) << "no material file or textures of the plain format";
        // The first two names in the sorted lists are the material files, so the OBJ files start
        // at index 2 and i - 2 is the level. For tree_LOD2.obj i is 4, which gives 4 + 2 * 2 = 8
        // triangles.
        for (std::size_t i = 2; i < sCase.m_vFiles.size(); ++i)
        {
            const std::string strPath = m_cDir.File(sCase.m_vFiles[i]);
            const std::string strObj = dvtest::ReadFile(strPath);
            EXPECT_EQ(strObj.substr(0, std::strlen(c_pszHeader)), c_pszHeader) << strPath;
            // OBJ indices count from 1 within a file. Finding the face 1, 2, 3 in a later level's
            // file shows that the numbering started again there and did not run on from the level
            // before. The blank before the line end is part of the expected text.
            EXPECT_NE(strObj.find("\nf 1/1/1 2/2/2 3/3/3 \n"), std::string::npos) << strPath;
            Assimp::Importer cImporter;
            const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_Triangulate);
            ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
            ASSERT_EQ(pScene->mNumMeshes, 1u);
            // The levels are grids of 2, 3 and 4 cells of two triangles.
            EXPECT_EQ(pScene->mMeshes[0]->mNumFaces, 4u + 2u * (i - 2)) << strPath;
            const aiMaterial* pMaterial = pScene->mMaterials[pScene->mMeshes[0]->mMaterialIndex];
            aiString strName;
            pMaterial->Get(AI_MATKEY_NAME, strName);
            EXPECT_STREQ(strName.C_Str(), "Leaf_Mat");
        }
        // Both cases share the folder of the fixture, so it is emptied here; otherwise the file
        // list of the next case would hold leftovers of this one.
        for (auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
            std::filesystem::remove(entry.path());
    }
}

TEST_F(ObjGameExportTest, WithoutPackerTheMaterialsCarryNoMaps)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 1);
    ASSERT_TRUE(Export(cGeometry));
    // Comparing the whole text shows that a material is nothing but its name here, with no map
    // lines. Loose is listed although no chunk uses it, and it comes before Leaf.
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.mtl")),
              "# Wavefront Object Material File\n# Generated using Dravolith tools\n\n"
              "newmtl Loose_Mat\n\n\nnewmtl Leaf_Mat\n\n\n");
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(m_cDir.File("tree.dvgmat").c_str()));
    // Nothing was packed, so the file lists nothing, and says so.
    EXPECT_EQ(cDocument.child("Materials").attribute("Count").as_int(), 0);
    EXPECT_TRUE(cDocument.child("Materials").children("Material").begin() ==
                cDocument.child("Materials").children("Material").end());
    EXPECT_FALSE(dvtest::SysApp().Contains("<warning>")) << "no packer chosen is no fault";
}

TEST_F(ObjGameExportTest, PackerThatDoesNotLoadWarnsOnceAndPacksNothing)
{
    // An unknown plain name and names with path separators must all end alike: one warning, an
    // export that still succeeds, and an empty material list.
    for (const char* pszPacker : {"missing", "../../etc/passwd", "sub/name"})
    {
        SCOPED_TRACE(pszPacker);
        SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
        sOptions.TexturePacking = pszPacker;
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry, 1);
        ASSERT_TRUE(Export(cGeometry));
        EXPECT_EQ(dvtest::SysApp().Count("Texture packing is off"), 1)
            << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strGmat = dvtest::ReadFile(m_cDir.File("tree.dvgmat"));
        EXPECT_NE(strGmat.find("<Materials Count=\"0\""), std::string::npos) << strGmat;
    }
}

TEST_F(ObjGameExportTest, RootWithoutLevelsStillWritesTheFirstLevelFile)
{
    // Fill is not called, so there are no materials and no chunks; the node hierarchy alone is
    // set. The check compares the complete file, not its start, so one extra line after the header
    // would fail it.
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    ASSERT_TRUE(Export(cGeometry));
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.obj")), c_pszHeader);
}

TEST_F(ObjGameExportTest, BillboardLevelsWithoutADisplayFailAndLeaveOlderFiles)
{
    // The billboard images are drawn through OpenGL, which these tests have no display for.
    for (const int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        CTreeGeometry cGeometry(nullptr, Options(nGroupingLod));
        Fill(cGeometry, 2);
        m_cDir.WriteFile("tree.obj", "older");
        m_cDir.WriteFile("tree.mtl", "older");
        // The failure must be reported twice over, by the file concerned and by the reason, and it
        // must come before tree.obj or tree.mtl is replaced.
        EXPECT_FALSE(Export(cGeometry));
        EXPECT_TRUE(dvtest::SysApp().Contains("tree.obj"));
        EXPECT_TRUE(dvtest::SysApp().Contains(c_pszNoDisplayMessage))
            << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.obj")), "older");
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.mtl")), "older");
    }
}

TEST_F(ObjGameExportTest, UnwritableLevelFileFailsTheWholeExport)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2);
    m_cDir.WriteFile("tree.mtl", "older");
    // A folder where the second level's file belongs.
    std::filesystem::create_directory(m_cDir.File("tree_LOD1.obj"));
    // The export is all or nothing. The first level could be written without trouble, yet tree.obj
    // must not appear, and the older tree.mtl must survive, because the second level has no place
    // to go.
    EXPECT_FALSE(Export(cGeometry));
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.mtl")), "older");
    EXPECT_FALSE(std::filesystem::exists(m_cDir.File("tree.obj")));
}

namespace
{
// Every file of the folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& strFolder)
{
    // Holding names and contents together lets two snapshots be compared with ==, which catches a
    // changed byte, a missing file and an extra file, such as a temporary one left behind.
    std::map<std::string, std::string> mapFiles;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        mapFiles[entry.path().filename().string()] = dvtest::ReadFile(entry.path().string());
    return mapFiles;
}

// The older files of every output of a two-level export.
void OlderFiles(dvtest::TempDir& cDir)
{
    // Each file holds its own name, so a mix-up of contents between files would show in a snapshot
    // as well as an overwritten one.
    for (const char* pszName : {"tree.obj", "tree_LOD1.obj", "tree.mtl", "tree.dvgmat"})
        cDir.WriteFile(pszName, std::string("older ") + pszName);
}

// A progress dialog that is shown for the whole export and whose Cancel is pressed when the geometry
// progress is reported for the nth time.
class CCancellingUi : public CExportUi
{
public:
    explicit CCancellingUi(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    void ClearProgress() override {}
    void ShowProgress() override {}
    void CloseProgress() override {}
    bool IsProgressVisible() const override { return true; }
    QString GetProgressMessage() const override { return m_strMessage; }
    void SetProgressMessage(const QString& strMessage) override
    {
        m_strMessage = strMessage;
        // The count is raised for the geometry message alone, since && skips the increment for
        // other texts. With m_nCancelAt 2 the second such message sets the flag, and nothing
        // clears it afterwards, as with a real Cancel button.
        if (strMessage == "Exporting geometry" && ++m_nGeometry == m_nCancelAt)
            m_bCancelled = true;
    }
    void SetProgressFraction(float) override {}
    void RepaintProgress() override {}
    bool IsProgressCancelled() const override { return m_bCancelled; }
    void SetWaitCursor() override {}
    void RestoreCursor() override {}
    void ShowExportFailure(const QString&) override {}
    void ShowSummary(const std::string&) override {}

    // Public, because a test reads it after the export to see that no further geometry report
    // followed the cancel.
    int m_nGeometry = 0;

private:
    int m_nCancelAt;
    QString m_strMessage;
    bool m_bCancelled = false;
};
} // namespace

TEST_F(ObjGameExportTest, WriteFaultInALaterLevelKeepsEveryOlderFileAndNamesThatFile)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    cGeometry.m_mapMaterials[1].m_nId = 1;
    cGeometry.m_mapMaterials[1].m_strName = "Leaf";
    // A small first level and a second one whose text does not fit the room on the disk.
    for (const unsigned int uiSide : {2u, 60u})
    {
        cGeometry.m_sOptions.GatherLod = uiSide == 2u ? 0 : 1;
        // The large grid has 60 * 60 = 3600 cells. Even at 21 characters for a face line such as
        // the shortest one, "f 1/1/1 2/2/2 3/3/3 ", that is 75600 bytes, far beyond the limit of
        // 16384, while the first level with its 4 cells stays small.
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
            m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(uiSide, uiSide), GEOMETRY_LEAVES, 1));
    }
    OlderFiles(m_cDir);
    const std::map<std::string, std::string> mapBefore = Snapshot(m_cDir.File(""));
    bool bWritten = true;
    {
        // The limit lives in a block of its own, so it covers the export and has ended before the
        // checks run. That is why bWritten is declared outside.
        dvtest::ScopedFileSizeLimit cLimit(16384);
        bWritten = Export(cGeometry);
    }
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(dvtest::SysApp().Contains(m_cDir.File("tree_LOD1.obj")))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_TRUE(Snapshot(m_cDir.File("")) == mapBefore) << "an older file changed or a temporary file stayed";
}

TEST_F(ObjGameExportTest, UnwritableFolderKeepsEveryOlderFileAndNamesTheFile)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2);
    OlderFiles(m_cDir);
    const std::map<std::string, std::string> mapBefore = Snapshot(m_cDir.File(""));
    // The snapshot is taken before this point, and the folder is made writable again straight
    // after the export, ahead of the checks, so that its contents can be removed at the end of the
    // test.
    chmod(m_cDir.File("").c_str(), 0555);
    // Permission bits do not stop a privileged user such as root. For such a user access returns
    // 0, the export would succeed, and the test has nothing to check, so it is skipped after the
    // permissions are put back.
    if (access(m_cDir.File("").c_str(), W_OK) == 0)
    {
        chmod(m_cDir.File("").c_str(), 0755);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    const bool bWritten = Export(cGeometry);
    chmod(m_cDir.File("").c_str(), 0755);
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(dvtest::SysApp().Contains(m_cDir.File("tree.obj")))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_TRUE(Snapshot(m_cDir.File("")) == mapBefore);
}

TEST_F(ObjGameExportTest, FolderThatIsAFileFailsNamingTheFile)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2);
    // WriteFile makes a plain file and returns its path. Using that path as a folder gives a
    // target whose parent exists but cannot hold files. The fixture's Export always writes to
    // tree.obj in the temporary folder, so the log is cleared and the exporter called directly.
    const std::string strFolder = m_cDir.WriteFile("folder", "older");
    dvtest::SysApp().Clear();
    EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strFolder + "/tree.obj"));
    EXPECT_TRUE(dvtest::SysApp().Contains(strFolder + "/tree.obj"))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(dvtest::ReadFile(strFolder), "older");
}

TEST_F(ObjGameExportTest, CancelDuringTheLevelsIsReportedAndReplacesNoOlderFile)
{
    // The first report comes before the levels, then one per level: Cancel while each level is written.
    for (const int nCancelAt : {2, 3})
    {
        SCOPED_TRACE(nCancelAt);
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        Fill(cGeometry, 2);
        OlderFiles(m_cDir);
        const std::map<std::string, std::string> mapBefore = Snapshot(m_cDir.File(""));
        CCancellingUi cUi(nCancelAt);
        CExportManager::Get()->SetUi(&cUi);
        const bool bWritten = Export(cGeometry);
        // The cancel state is read before the dialog is detached. The dialog is a local of this
        // loop pass, so the manager must let go of its pointer before the pass ends.
        const bool bCancelled = CExportManager::Get()->WasCancelled();
        CExportManager::Get()->SetUi(nullptr);
        EXPECT_FALSE(bWritten);
        EXPECT_TRUE(bCancelled);
        EXPECT_EQ(cUi.m_nGeometry, nCancelAt) << "nothing more was written after the cancel";
        EXPECT_FALSE(dvtest::SysApp().Contains("<error>"))
            << "a cancel is no failure: " << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_TRUE(Snapshot(m_cDir.File("")) == mapBefore);
    }
}

TEST_F(ObjGameExportTest, CancelBeforeTheHeaderOfALevelessRootReplacesNoOlderFile)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    OlderFiles(m_cDir);
    const std::map<std::string, std::string> mapBefore = Snapshot(m_cDir.File(""));
    // Cancel is pressed as the geometry begins: the first level's file has only its header to write.
    CCancellingUi cUi(1);
    CExportManager::Get()->SetUi(&cUi);
    const bool bWritten = Export(cGeometry);
    CExportManager::Get()->SetUi(nullptr);
    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(dvtest::SysApp().Contains("<error>")) << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_TRUE(Snapshot(m_cDir.File("")) == mapBefore);
}

TEST_F(ObjGameExportTest, SideFileThatCannotBeWrittenFailsNamingItAndKeepsTheOlderFiles)
{
    for (const char* pszSide : {"tree.mtl", "tree.dvgmat"})
    {
        SCOPED_TRACE(pszSide);
        // A fresh folder per case keeps the directory made in place of one side file from standing
        // in the way of the other case.
        dvtest::TempDir cDir;
        for (const char* pszName : {"tree.obj", "tree_LOD1.obj", "tree.mtl", "tree.dvgmat"})
            if (std::string(pszName) != pszSide)
                cDir.WriteFile(pszName, std::string("older ") + pszName);
        // A folder where the side file belongs.
        std::filesystem::create_directory(cDir.File(pszSide));
        const std::map<std::string, std::string> mapBefore = Snapshot(cDir.File(""));
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        Fill(cGeometry, 2);
        dvtest::SysApp().Clear();
        EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, cDir.File("tree.obj")));
        EXPECT_TRUE(dvtest::SysApp().Contains(cDir.File(pszSide)))
            << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_TRUE(Snapshot(cDir.File("")) == mapBefore);
    }
}
