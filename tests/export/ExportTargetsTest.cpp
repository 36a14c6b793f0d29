// What every registered format's export does with the files at its paths: when its main output cannot be
// written, each older file of the export stays byte for byte and no new or temporary file is left,
// whatever the format's side files are; a symbolic link is written through.
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Every entry of a folder with its content ("<folder>" for a folder, "<pipe>" for a pipe).
std::map<std::string, std::string> Snapshot(const std::string& strFolder)
{
    std::map<std::string, std::string> mapFiles;
    for (const auto& cEntry : fs::directory_iterator(strFolder))
    {
        const std::string strName = cEntry.path().filename().string();
        if (cEntry.is_directory())
            mapFiles[strName] = "<folder>";
        else if (cEntry.is_fifo())
            mapFiles[strName] = "<pipe>";
        else
            mapFiles[strName] = dvtest::ReadFile(cEntry.path().string());
    }
    return mapFiles;
}

void WriteAt(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

std::string Names(const std::map<std::string, std::string>& mapFiles)
{
    std::string strNames;
    for (const auto& entry : mapFiles)
        strNames += entry.first + " ";
    return strNames;
}

class ExportTargetsTest : public testing::Test
{
protected:
    ExportTargetsTest() { RegisterExporters(); }

    // A leaf chunk large enough that its mesh does not fit in the size limit that the side files fit in.
    void Fill(CTreeGeometry& cGeometry)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
        sMaterial.m_nId = 1;
        sMaterial.m_strName = "Leaf";
        CSkin& cSkin = m_cBuilder.Grid(60, 60);
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(m_cBuilder.Node(), m_cBuilder.Generator("Leaves"),
                                                           &cSkin, GEOMETRY_LEAVES, 1));
    }

    dvtest::CGeometryBuilder m_cBuilder;
};
} // namespace

TEST_F(ExportTargetsTest, AMainOutputThatCannotBeWrittenLeavesEveryOlderFileOfTheExport)
{
    // The side files the formats write beside their output, each present from an older export.
    const char* const apSideFiles[] = {"tree.dvmat", "tree.mtl", "tree.dvgmat"};
    constexpr unsigned long c_nRoom = 16384;
    struct SCase
    {
        const char* m_pWhat;
        // Puts the fault in place of the output path; the export then runs inside fnExport.
        std::function<void(const std::string&)> m_fnPrepare;
        std::function<bool(const std::function<bool()>&)> m_fnRun;
    };
    const auto fnPlain = [](const std::function<bool()>& fnExport) { return fnExport(); };
    const SCase aCases[] = {
        {"a folder", [](const std::string& strPath) { fs::create_directory(strPath); }, fnPlain},
        {"a pipe", [](const std::string& strPath) { mkfifo(strPath.c_str(), 0600); }, fnPlain},
        {"a read-only file",
         [](const std::string& strPath)
         {
             WriteAt(strPath, "old output");
             chmod(strPath.c_str(), 0444);
         },
         fnPlain},
        {"a disk with room only for the side files",
         [](const std::string& strPath) { WriteAt(strPath, "old output"); },
         [](const std::function<bool()>& fnExport)
         {
             dvtest::ScopedFileSizeLimit cLimit(c_nRoom);
             return fnExport();
         }},
    };
    for (const bool bGame : {false, true})
        for (const auto& entry : CTreeGeometryExporter::GetRegistry(bGame))
        {
            for (const SCase& sCase : aCases)
            {
                SCOPED_TRACE(entry.first + (bGame ? " (game)" : "") + " over " + sCase.m_pWhat);
                dvtest::TempDir cDir;
                for (const char* pSide : apSideFiles)
                    cDir.WriteFile(pSide, std::string("old ") + pSide);
                const std::string strPath = cDir.File("tree." + entry.first);
                sCase.m_fnPrepare(strPath);
                const std::map<std::string, std::string> mapBefore = Snapshot(cDir.Path());
                SExportOptions sOptions;
                sOptions.GameMode = bGame;
                CTreeGeometry cGeometry(nullptr, sOptions);
                Fill(cGeometry);
                dvtest::SysApp().Clear();
                EXPECT_FALSE(sCase.m_fnRun(
                    [&]() { return CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath); }));
                EXPECT_TRUE(dvtest::SysApp().Contains("tree." + entry.first));
                const std::map<std::string, std::string> mapAfter = Snapshot(cDir.Path());
                EXPECT_EQ(Names(mapAfter), Names(mapBefore));
                EXPECT_TRUE(mapAfter == mapBefore) << "an older file changed";
                chmod(strPath.c_str(), 0644);
            }
        }
}

TEST_F(ExportTargetsTest, AnOutputThatIsASymbolicLinkIsWrittenThroughAndStaysALink)
{
    for (const auto& entry : CTreeGeometryExporter::GetRegistry(false))
    {
        SCOPED_TRACE(entry.first);
        dvtest::TempDir cDir;
        fs::create_directory(cDir.File("real"));
        const std::string strReal = cDir.WriteFile("real/kept." + entry.first, "old output");
        const std::string strLink = cDir.File("tree." + entry.first);
        fs::create_symlink(strReal, strLink);
        CTreeGeometry cGeometry;
        Fill(cGeometry);
        ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strLink));
        EXPECT_TRUE(fs::is_symlink(strLink));
        EXPECT_NE(dvtest::ReadFile(strReal), "old output");
        EXPECT_GT(fs::file_size(strReal), 1000u);
        EXPECT_EQ(Names(Snapshot(cDir.File("real"))), "kept." + entry.first + " ");
    }
}
