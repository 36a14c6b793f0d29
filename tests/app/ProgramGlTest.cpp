// Runs the built program as a user would, on the sample document shipped in the data folder, and checks
// its exit status, its messages and the files it writes. Exported files are read back with Assimp and
// compared with the batch tree of the same export made in this process from the same document.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "export/ExporterRegistration.h"
#include "export/fbx/CFbxExporter.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "export/raw/CRawExporter.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"

#include "platform/fbx/Fbx.h"

#include "tests/app/AssimpReadBack.h"
#include "tests/app/BlenderRun.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/RuleScriptDocument.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/ShippedPlants.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/readers/AlembicReader.h"
#include "tests/support/readers/CgfReader.h"
#include "tests/support/readers/GameEngine8Schema.h"
#include "tests/support/readers/GameEngine9Schema.h"
#include "tests/support/readers/PointCacheReader.h"
#include "tests/support/readers/SdkSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <FreeImage.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using dvtest::ReadBack;
using dvtest::SRead;

namespace
{
const char* const c_szProgram = DV_PROGRAM;
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";
const std::string c_strLeafMeshSample = std::string(DV_SAMPLES_DIR) + "/leaf_mesh_tree.dvm";
const std::string c_strForcesSample = std::string(DV_SAMPLES_DIR) + "/forces_tree.dvm";
const std::string c_strCapSample = std::string(DV_SAMPLES_DIR) + "/cap_tree.dvm";
const std::string c_strKnotSample = std::string(DV_SAMPLES_DIR) + "/knot_tree.dvm";
const std::string c_strFinSample = std::string(DV_SAMPLES_DIR) + "/fin_tree.dvm";
const std::string c_strBatchedLeafSample = std::string(DV_SAMPLES_DIR) + "/batched_leaf_tree.dvm";
const std::string c_strDecalSample = std::string(DV_SAMPLES_DIR) + "/decal_tree.dvm";
const std::string c_strBranchMeshSample = std::string(DV_SAMPLES_DIR) + "/branch_mesh_tree.dvm";
const std::string c_strCardSample = std::string(DV_SAMPLES_DIR) + "/card_tree.dvm";
const std::string c_strZoneSample = std::string(DV_SAMPLES_DIR) + "/zone_tree.dvm";
const std::string c_strFrondSample = std::string(DV_SAMPLES_DIR) + "/frond_tree.dvm";
const std::string c_strCageSample = std::string(DV_SAMPLES_DIR) + "/cage_tree.dvm";
const std::string c_strLeafSample = std::string(DV_SAMPLES_DIR) + "/leaf_tree.dvm";
const std::string c_strSubDivSample = std::string(DV_SAMPLES_DIR) + "/subdiv_tree.dvm";
const std::string c_strStitchSample = std::string(DV_SAMPLES_DIR) + "/stitch_tree.dvm";

struct SRun
{
    int m_nExitStatus = -1;
    bool m_bCrashed = false;
    std::string m_strOut;
    std::string m_strErr;
};

// A run whose files may grow only to a size and whose address space may reach only a size (0: no limit),
// with the signal that the file limit raises at its default action, as a shell starts a program: the
// program must ignore the signal itself.
class CLimitedProcess : public QProcess
{
public:
    CLimitedProcess(unsigned long nFileSizeLimit, unsigned long nAddressSpaceLimit)
        : m_nFileSizeLimit(nFileSizeLimit), m_nAddressSpaceLimit(nAddressSpaceLimit)
    {
    }

protected:
    // Runs in the child between fork and exec: only calls that are safe there.
    void setupChildProcess() override
    {
        rlimit sLimit{};
        if (m_nAddressSpaceLimit != 0)
        {
            getrlimit(RLIMIT_AS, &sLimit);
            sLimit.rlim_cur = m_nAddressSpaceLimit;
            setrlimit(RLIMIT_AS, &sLimit);
        }
        if (m_nFileSizeLimit == 0)
            return;
        getrlimit(RLIMIT_FSIZE, &sLimit);
        sLimit.rlim_cur = m_nFileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &sLimit);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    unsigned long m_nFileSizeLimit;
    unsigned long m_nAddressSpaceLimit;
};

// The program's run in a start directory, with its settings in a folder of its own; bDisplay false
// takes every display away from it.
SRun RunProgram(const QStringList& vArguments, const std::string& strStart, bool bDisplay = true,
                unsigned long nFileSizeLimit = 0, unsigned long nAddressSpaceLimit = 0)
{
    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(strStart + "/config"));
    cEnvironment.remove("QT_QPA_PLATFORM");
    // In a sanitizer build a leak report at the program's end would become its exit status, which these
    // tests read; the same load and export paths are checked for leaks by the tests that run them in
    // process. Memory errors still end the program with a failure.
    const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
    cEnvironment.insert("ASAN_OPTIONS", (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
    if (!bDisplay)
    {
        cEnvironment.remove("DISPLAY");
        cEnvironment.remove("WAYLAND_DISPLAY");
    }
    CLimitedProcess cProcess(nFileSizeLimit, nAddressSpaceLimit);
    cProcess.setProcessEnvironment(cEnvironment);
    cProcess.setWorkingDirectory(QString::fromStdString(strStart));
    cProcess.start(c_szProgram, vArguments);
    SRun sRun;
    if (!cProcess.waitForStarted(30000) || !cProcess.waitForFinished(300000))
    {
        cProcess.kill();
        cProcess.waitForFinished();
        sRun.m_bCrashed = true;
        return sRun;
    }
    sRun.m_bCrashed = cProcess.exitStatus() != QProcess::NormalExit;
    sRun.m_nExitStatus = cProcess.exitCode();
    sRun.m_strOut = cProcess.readAllStandardOutput().toStdString();
    sRun.m_strErr = cProcess.readAllStandardError().toStdString();
    return sRun;
}

std::string Canonical(const std::string& strPath)
{
    return QDir(QString::fromStdString(strPath)).canonicalPath().toStdString();
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Polygon counts of a batch tree, and those of the batches that hold geometry-force meshes (kind 6).
struct SCounts
{
    std::size_t m_uiTriangles = 0;
    std::size_t m_uiQuads = 0;
    std::size_t m_uiForcePolygons = 0;
    // Of the batches that hold fins.
    std::size_t m_uiFinPolygons = 0;
    // Of the mesh batches (kind 6) that hold a zone's mesh.
    std::size_t m_uiZonePolygons = 0;
    // Of the batches that hold frond chunks (kind 3) of frond nodes.
    std::size_t m_uiFrondPolygons = 0;
    // Of the batches that hold the older leaf kind's cards (kind 5) and meshes (kind 4).
    std::size_t m_uiLeafCardPolygons = 0;
    std::size_t m_uiLeafMeshPolygons = 0;
    // Of the batches that hold a sub-division node's side (kind 1) and cap (kind 2) chunks.
    std::size_t m_uiSubDivPolygons = 0;
    std::size_t m_uiSubDivCapPolygons = 0;
    // The bones of the compiled geometry.
    std::size_t m_uiBones = 0;
    // Of the batches that hold chunks of stitch nodes.
    std::size_t m_uiStitchPolygons = 0;
};

void CountBatch(const STreeGeometryBatch& sBatch, SCounts& sCounts)
{
    const bool bForce =
        std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                    [](const STreeGeometryChunk* pChunk) { return pChunk->m_eGeometryType == 6; });
    const bool bFin =
        std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                    [](const STreeGeometryChunk* pChunk)
                    { return pChunk->m_pNode != nullptr && pChunk->m_pNode->GetType() == "Fin"; });
    const bool bZone = std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                                   [](const STreeGeometryChunk* pChunk)
                                   {
                                       return pChunk->m_eGeometryType == 6 && pChunk->m_pNode != nullptr &&
                                              pChunk->m_pNode->GetType() == "Zone";
                                   });
    const bool bFrond = std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                                    [](const STreeGeometryChunk* pChunk)
                                    {
                                        return pChunk->m_eGeometryType == 3 && pChunk->m_pNode != nullptr &&
                                               pChunk->m_pNode->GetType() == "Frond";
                                    });
    const auto HasLeafChunk = [&sBatch](int nKind)
    {
        return std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                           [nKind](const STreeGeometryChunk* pChunk)
                           {
                               return pChunk->m_eGeometryType == nKind && pChunk->m_pNode != nullptr &&
                                      pChunk->m_pNode->GetType() == "Leaf";
                           });
    };
    const auto HasSubDivChunk = [&sBatch](int nKind)
    {
        return std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                           [nKind](const STreeGeometryChunk* pChunk)
                           {
                               return pChunk->m_eGeometryType == nKind && pChunk->m_pNode != nullptr &&
                                      pChunk->m_pNode->GetType() == "SubDiv";
                           });
    };
    const bool bStitch =
        std::any_of(sBatch.m_vecChunks.begin(), sBatch.m_vecChunks.end(),
                    [](const STreeGeometryChunk* pChunk)
                    { return pChunk->m_pNode != nullptr && pChunk->m_pNode->GetType() == "Stitch"; });
    const bool bSubDivSides = HasSubDivChunk(1);
    const bool bSubDivCaps = HasSubDivChunk(2);
    const bool bLeafCards = HasLeafChunk(5);
    const bool bLeafMeshes = HasLeafChunk(4);
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        if (bLeafCards)
            sCounts.m_uiLeafCardPolygons += entry.second.size();
        if (bLeafMeshes)
            sCounts.m_uiLeafMeshPolygons += entry.second.size();
        if (bSubDivSides)
            sCounts.m_uiSubDivPolygons += entry.second.size();
        if (bStitch)
            sCounts.m_uiStitchPolygons += entry.second.size();
        if (bSubDivCaps)
            sCounts.m_uiSubDivCapPolygons += entry.second.size();
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            ++(sPolygon.IsTriangle() ? sCounts.m_uiTriangles : sCounts.m_uiQuads);
        if (bForce)
            sCounts.m_uiForcePolygons += entry.second.size();
        if (bFin)
            sCounts.m_uiFinPolygons += entry.second.size();
        if (bZone)
            sCounts.m_uiZonePolygons += entry.second.size();
        if (bFrond)
            sCounts.m_uiFrondPolygons += entry.second.size();
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        CountBatch(*pChild, sCounts);
}

// The format's own exporter that also counts the polygons of the batch tree it writes.
template <class TExporter>
class CCountingExporter : public TExporter
{
public:
    SCounts m_sCounts;
    int m_nExports = 0;

protected:
    bool ExportFile() override
    {
        ++m_nExports;
        m_sCounts = SCounts();
        CountBatch(this->m_pGeometry->m_sRootBatch, m_sCounts);
        m_sCounts.m_uiBones = this->m_pGeometry->m_mapBones.size();
        return TExporter::ExportFile();
    }
};

// The command-line main window of this process, with the program's registrations, over the sample.
class ProgramRun : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
    }
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }

    // The sample exported by the program to OBJ and FBX on one thread and on sixteen (into t01/ and t16/,
    // as "<strStem>.<extension>"), and the files compared but for the folder they name.
    void ExpectSameFilesOnOneAndSixteenThreads(const std::string& strSample, const std::string& strStem,
                                               const std::vector<const char*>& vExtensions = {"obj", "fbx"});

    // A shipped plant's template ("Games/Broadleaf") exported by the program to OBJ and FBX and read back.
    void ExpectThePlantExportsWithItsLeafTextures(const std::string& strPlant);
    // Blender, when installed, reads plant.obj and plant.fbx of the test's folder: meshes, the OBJ's
    // uiVertices in each, and a loaded picture for every leaf material.
    void ExpectBlenderReadsThePlant(std::size_t uiVertices);

    // The counts of the in-process export of a sample (the first by default) to
    // "inprocess/sample.<extension>".
    template <class TExporter>
    SCounts ExportInProcess(const std::string& strExtension, const std::string& strSample = c_strSample)
    {
        CTreeGeometryExporter* pOriginal = CTreeGeometryExporter::GetExporterForFilename("x." + strExtension);
        CCountingExporter<TExporter> cCounting;
        CTreeGeometryExporter::Register(strExtension, &cCounting);
        {
            MainWindow cWindow(false, false);
            EXPECT_TRUE(cWindow.LoadFile(QString::fromStdString(strSample), false, false));
            EXPECT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("inprocess"))));
            EXPECT_TRUE(
                cWindow.ExportCommandLineTree(m_cDir.File("inprocess/sample." + strExtension), "", false));
        }
        CTreeGeometryExporter::Register(strExtension, pOriginal);
        EXPECT_EQ(cCounting.m_nExports, 1);
        return cCounting.m_sCounts;
    }

    dvtest::TempDir m_cDir;
    std::string m_strStart = Canonical(m_cDir.Path());
};
} // namespace

TEST_F(ProgramRun, HelpPrintsTheUsageWithoutADisplay)
{
    const SRun sRun = RunProgram({"-h"}, m_strStart, false);
    EXPECT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0);
    EXPECT_EQ(sRun.m_strOut,
              "\n"
              "usage: ./startDravolithRedavev.sh [options]\n\n"
              "options:\n"
              "   yourfilehere.dvm     - filename of .dvm tree file to open.\n"
              "  -export file          - export the loaded dvm file to the specified mesh file "
              "(abc, fbx, obj, usd, or xml)\n"
              "  -export_game file     - export the loaded dvm file to the specified game "
              "format (cgf, dv, dv9, dvsdk, fbx, obj, usd, or xml)\n"
              "  -export_options file  - set options for exporting using the indicated ini file\n"
              "  -h                    - this help message.\n\n");
    EXPECT_EQ(sRun.m_strErr, "");
}

TEST_F(ProgramRun, EveryFailureEndsWithStatusOneAndItsMessage)
{
    m_cDir.WriteFile("corrupt.dvm", "<Dravolith><Window");
    const std::string strMissing = m_strStart + "/missing.dvm";
    const std::string strCorrupt = m_strStart + "/corrupt.dvm";
    const dvtest::ScopedPipe cPipeDocument(m_strStart, "pipe.dvm");
    const dvtest::ScopedPipe cPipeOptions(m_strStart, "pipe.ini");
    const std::string strNotRegular = "cannot be read: it is a pipe, socket or device, not a regular file.\n";
    const std::string strFolder = m_strStart + "/folder.dvm";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(strFolder)));
    const struct
    {
        QStringList m_vArguments;
        std::string m_strOut;
    } aCases[] = {
        {{"-export"}, "<dravolith error> Option '-export' must be followed by a filename.\n"},
        {{"tree.dvm", "-test_version"},
         "<dravolith error> Option '-test_version' must be followed by a version number.\n"},
        {{"-export", "out.obj"}, "<dravolith error> No model document (.dvm) was named to export.\n"},
        {{"-test", "."}, "<dravolith error> No model document (.dvm) was named to test.\n"},
        {{"missing.dvm", "-export", "out.obj"},
         "<alert>Cannot read \"" + strMissing + "\": No such file or directory.\n"},
        {{"-export", "out.obj", "corrupt.dvm"},
         "<alert>Cannot read \"" + strCorrupt + "\": Error parsing start element tag at byte 17.\n"},
        {{"folder.dvm", "-export", "out.obj"}, "<alert>Cannot read \"" + strFolder + "\": Is a directory.\n"},
        {{QString::fromStdString(c_strSample), "-export", "x.foo"},
         "<dravolith error> No exporter found for file [" + m_strStart + "/x.foo].\n"},
        {{QString::fromStdString(c_strSample), "-export_game", "x.obj3"},
         "<dravolith error> No game exporter found for file [" + m_strStart + "/x.obj3].\n"},
        {{QString::fromStdString(c_strSample), "-test", "no_such_folder"},
         "<dravolith error> Path is not a valid directory\n"},
        {{QString::fromStdString(c_strSample), "-export", "out.obj", "-export_options", "missing.ini"},
         "<dravolith error> The options file " + m_strStart + "/missing.ini cannot be read.\n"},
        {{"pipe.dvm", "-export", "out.obj"},
         "<alert>Cannot read \"" + cPipeDocument.Path() +
             "\": it is a pipe, socket or device, not a regular file.\n"},
        {{QString::fromStdString(c_strSample), "-export", "out.obj", "-export_options", "pipe.ini"},
         "<dravolith error> The options file " + cPipeOptions.Path() + " " + strNotRegular},
        // Without a display the window cannot open: the run says so instead of aborting.
        {{"corrupt.dvm"},
         "<dravolith error> No display: the window cannot open. Use -export to export a model without "
         "one.\n"},
    };
    for (const auto& sCase : aCases)
    {
        const std::string strWhat = sCase.m_vArguments.join(' ').toStdString();
        // Nothing here needs a display.
        const SRun sRun = RunProgram(sCase.m_vArguments, m_strStart, false);
        EXPECT_FALSE(sRun.m_bCrashed) << strWhat;
        EXPECT_EQ(sRun.m_nExitStatus, 1) << strWhat;
        EXPECT_EQ(sRun.m_strOut, sCase.m_strOut) << strWhat;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("out.obj"))));
    EXPECT_FALSE(cPipeDocument.ReaderWaited());
    EXPECT_FALSE(cPipeOptions.ReaderWaited());
}

TEST_F(ProgramRun, AMeshOrMaskThatCannotBeLoadedIsToldOnceWithItsReason)
{
    // The sample with a mesh whose three levels name one damaged scene, and a mask whose picture is gone.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromFile(c_strSample)) << cXml.GetLastError();
    std::string strDocument = cXml.SaveDataToString();
    const std::string strLevel = "<Filename>leaf.fbx</Filename>";
    const std::size_t uiAssets = strDocument.find("<Assets>");
    ASSERT_NE(uiAssets, std::string::npos);
    strDocument.insert(uiAssets + 8,
                       "<Mesh ID=\"7\" Name=\"Leaf\">" + strLevel + "<Lod_1>" + strLevel + "</Lod_1><Lod_2>" +
                           strLevel +
                           "</Lod_2></Mesh>"
                           "<Mask ID=\"8\" Name=\"Spots\"><Filename>spots.png</Filename></Mask>");
    m_cDir.WriteFile("assets.dvm", strDocument);
    m_cDir.WriteFile("leaf.fbx", "; FBX 7.4.0 project file\nFBXHeaderExtension: {\n\tFBXVersion: 1e309\n}\n");

    const SRun sRun = RunProgram({"assets.dvm", "-export", "tree.obj"}, m_strStart, false);
    EXPECT_FALSE(sRun.m_bCrashed);
    const auto fnCount = [&sRun](const std::string& strText)
    {
        std::size_t uiCount = 0;
        for (std::size_t uiAt = sRun.m_strOut.find(strText); uiAt != std::string::npos;
             uiAt = sRun.m_strOut.find(strText, uiAt + 1))
            ++uiCount;
        return uiCount;
    };
    EXPECT_EQ(
        fnCount("<warning>Mesh [" + m_strStart +
                "/leaf.fbx] failed to load: FBX text: the number 1e309 is too large for a double at line "
                "3.\n"),
        1u)
        << sRun.m_strOut;
    EXPECT_EQ(fnCount("leaf.fbx"), 1u) << sRun.m_strOut;
    EXPECT_EQ(fnCount("<warning>Mask image [" + m_strStart +
                      "/spots.png] cannot be loaded: No such file or directory; the asset has no values.\n"),
              1u)
        << sRun.m_strOut;
    EXPECT_EQ(fnCount("spots.png"), 1u) << sRun.m_strOut;
}

TEST_F(ProgramRun, AnUnwritableTargetFails)
{
    const std::string strTarget = m_strStart + "/no_such_folder/tree.obj";
    const SRun sRun =
        RunProgram({QString::fromStdString(c_strSample), "-export", QString::fromStdString(strTarget)},
                   m_strStart, false);
    EXPECT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 1);
    EXPECT_NE(
        sRun.m_strOut.find("<dravolith error> Something went wrong when exporting [" + strTarget + "]."),
        std::string::npos)
        << sRun.m_strOut;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strTarget)));
}

// The vertices ("v" lines) and triangles (a face of n corners counts n - 2) of an OBJ file as a reader
// counts them.
struct SObjCounts
{
    std::size_t m_uiVertices = 0;
    std::size_t m_uiTriangles = 0;
};

SObjCounts CountObj(const std::string& strPath)
{
    SObjCounts sCounts;
    std::ifstream cFile(strPath);
    std::string strLine;
    while (std::getline(cFile, strLine))
    {
        if (strLine.rfind("v ", 0) == 0)
            ++sCounts.m_uiVertices;
        if (strLine.rfind("f ", 0) != 0)
            continue;
        std::size_t uiCorners = 0;
        for (std::size_t uiAt = strLine.find_first_not_of(' ', 1); uiAt != std::string::npos;
             uiAt = strLine.find_first_not_of(' ', strLine.find(' ', uiAt)))
            ++uiCorners;
        sCounts.m_uiTriangles += uiCorners >= 3 ? uiCorners - 2 : 0;
    }
    return sCounts;
}

// A command line without a display has no OpenGL context. The sample's file needs none, but its light asks
// for ambient occlusion, which is drawn: the run says once that it has none, and otherwise only the line
// of what it wrote, with the counts of the written file. With a display it says only that line. Each
// run writes over the files of the one before and names them again.
TEST_F(ProgramRun, AnExportSaysWhatItWroteAndNoErrors)
{
    const std::string strNote = "Note: without an OpenGL context this export has no ambient occlusion.\n";
    const struct
    {
        bool m_bDisplay;
        std::string m_strNote;
    } aCases[] = {{false, strNote}, {false, strNote}, {true, ""}};
    for (const auto& sCase : aCases)
    {
        if (sCase.m_bDisplay && !HasDisplay())
            continue;
        SCOPED_TRACE(sCase.m_bDisplay ? "with a display" : "without a display");
        const SRun sRun = RunProgram({QString::fromStdString(c_strSample), "-export", "tree.obj"}, m_strStart,
                                     sCase.m_bDisplay);
        ASSERT_FALSE(sRun.m_bCrashed);
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
        const SObjCounts sCounts = CountObj(m_cDir.File("tree.obj"));
        EXPECT_GT(sCounts.m_uiTriangles, 0u);
        EXPECT_EQ(sRun.m_strOut,
                  sCase.m_strNote + "Wrote 3 files (" + m_strStart +
                      "/tree.obj, tree.dvmat, tree.mtl): " + std::to_string(sCounts.m_uiVertices) +
                      " vertices, " + std::to_string(sCounts.m_uiTriangles) + " triangles.\n");
        EXPECT_EQ(sRun.m_strErr, "");
    }
}

// A document whose rule script loops for ever: without a user to ask, the script stops at the time limit
// with a warning, and the export goes on as for the sample.
TEST_F(ProgramRun, AnExportGoesOnAfterARuleScriptThatLoopsForEverReachesTheLimit)
{
    ASSERT_TRUE(dvtest::WriteWithRuleScript(c_strSample, m_cDir.File("endless.dvm"),
                                            "rule('Height', 2, 0, 10)\nwhile true do end"));
    const SRun sRun = RunProgram({"endless.dvm", "-export", "tree.obj"}, m_strStart, false);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_NE(
        sRun.m_strOut.find("<warning>[rules] The rule script ran longer than 5 seconds and was stopped.\n"),
        std::string::npos)
        << sRun.m_strOut;
    EXPECT_NE(sRun.m_strOut.find("Wrote 3 files (" + m_strStart + "/tree.obj"), std::string::npos)
        << sRun.m_strOut;
    EXPECT_GT(CountObj(m_cDir.File("tree.obj")).m_uiTriangles, 0u);
}

TEST_F(ProgramRun, AFullDiskFailsTheExportCleanlyAndTheNextExportRemovesWhatAKilledOneLeft)
{
    const auto fnTemporaries = [&]()
    {
        std::vector<std::string> vNames;
        for (const QString& strName : QDir(QString::fromStdString(m_strStart)).entryList(QDir::Files))
        {
            if (strName.endsWith(".tmp"))
                vNames.push_back(strName.toStdString());
        }
        return vNames;
    };
    // Room for the side files, not for the mesh (about 800 kB).
    const QStringList vArguments = {QString::fromStdString(c_strSample), "-export", "tree.obj"};
    SRun sRun = RunProgram(vArguments, m_strStart, false, 65536);
    EXPECT_FALSE(sRun.m_bCrashed) << "the file size limit's signal ended the program";
    EXPECT_EQ(sRun.m_nExitStatus, 1);
    EXPECT_NE(sRun.m_strOut.find("Cannot write \"" + m_strStart + "/tree.obj\": File too large"),
              std::string::npos)
        << sRun.m_strOut;
    EXPECT_EQ(fnTemporaries(), std::vector<std::string>());
    for (const char* pName : {"tree.obj", "tree.mtl", "tree.dvmat"})
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strStart + "/" + pName))) << pName;

    // What a save that was killed while writing leaves behind goes at the next save of its target.
    m_cDir.WriteFile("tree.obj.k1ll3d00.tmp", "half a mesh");
    m_cDir.WriteFile("tree.mtl.k1ll3d00.tmp", "half a library");
    sRun = RunProgram(vArguments, m_strStart, false);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_EQ(fnTemporaries(), std::vector<std::string>());
    EXPECT_GT(QFileInfo(QString::fromStdString(m_strStart + "/tree.obj")).size(), 65536);
}

// The C library's arenas, one per thread by default, reserved more than 4 GB of address space on 16
// cores at some 150 MB in use: under a user's limit of address space the thread pools could not start.
TEST_F(ProgramRun, AnExportRunsUnderATwoGigabyteAddressSpaceLimit)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's shadow memory alone takes more address space";
#endif
    // The tests keep the software renderer to one thread; a user's program runs it on every core, each
    // of its threads with an arena of its own.
    const QByteArray strDrawThreads = qgetenv("LP_NUM_THREADS");
    qunsetenv("LP_NUM_THREADS");
    const std::shared_ptr<void> pRestore(nullptr,
                                         [&](void*)
                                         {
                                             if (!strDrawThreads.isNull())
                                                 qputenv("LP_NUM_THREADS", strDrawThreads);
                                         });
    for (const bool bDisplay : {false, true})
    {
        if (bDisplay && !HasDisplay())
            continue;
        SCOPED_TRACE(bDisplay ? "with a display" : "without a display");
        const std::string strName = bDisplay ? "shown.obj" : "hidden.obj";
        const SRun sRun =
            RunProgram({QString::fromStdString(c_strSample), "-export", QString::fromStdString(strName)},
                       m_strStart, bDisplay, 0, 2048ul << 20);
        ASSERT_FALSE(sRun.m_bCrashed) << sRun.m_strOut << sRun.m_strErr;
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
        EXPECT_GT(CountObj(m_cDir.File(strName)).m_uiTriangles, 0u);
    }
}

// A document whose branches ask for 20,000 times their segments: under a 2 GB address limit the compute
// runs out of memory (or, on a machine whose third is less than that, passes the memory budget), which the
// program tells naming the generator; it then ends with status 1 and writes nothing. The allocation's
// exception had ended the program ("terminate called").
TEST_F(ProgramRun, AComputeThatRunsOutOfMemoryTellsTheGeneratorAndEndsWithStatusOne)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's shadow memory alone takes more address space";
#endif
    const std::string strDocument = m_cDir.File("hostile.dvm");
    {
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
        ASSERT_TRUE(cDocument.GetModel().EditProperty("Branches", "Segments:Scalar", "20000"));
        ASSERT_TRUE(cDocument.SaveFile(strDocument, false, false));
    }
    const SRun sRun = RunProgram({QString::fromStdString(strDocument), "-export", "tree.obj"}, m_strStart,
                                 false, 0, 2048ul << 20);
    ASSERT_FALSE(sRun.m_bCrashed) << sRun.m_strOut << sRun.m_strErr;
    EXPECT_EQ(sRun.m_nExitStatus, 1) << sRun.m_strOut << sRun.m_strErr;
    const bool bOutOfMemory =
        sRun.m_strOut.find("<error>Not enough memory to compute generator 'Branches'.") != std::string::npos;
    const bool bBudget = sRun.m_strOut.find("<error>Generator 'Branches' would make more than the model's "
                                            "memory budget") != std::string::npos;
    EXPECT_TRUE(bOutOfMemory || bBudget) << sRun.m_strOut;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strStart + "/tree.obj")));
}

TEST_F(ProgramRun, AnOptionsFileWithAFaultExportsNothingAndTellsTheLine)
{
    const struct
    {
        const char* m_pText;
        const char* m_pMessage;
    } aCases[] = {
        {"[General]\nTransformScale=abc\n",
         "line 2: the option TransformScale holds \"abc\", which is not a number."},
        {"[General]\nTransformScale=1e38\n",
         "The option TransformScale (line 2) holds 1e38, which is out of its range."},
        {"[General]\nIncludeBones=true\nTransfromScale=2\n",
         "line 3: the option \"TransfromScale\" is unknown."},
        {"\x01\x9f\xff garbage\n", "line 1: \"\\x01\\x9F\\xFF garbage\" is no option (key=value)."},
    };
    int nCase = 0;
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pText);
        const std::string strOptions = "options" + std::to_string(nCase++) + ".ini";
        m_cDir.WriteFile(strOptions, sCase.m_pText);
        const SRun sRun = RunProgram({QString::fromStdString(c_strSample), "-export", "tree.obj",
                                      "-export_options", QString::fromStdString(strOptions)},
                                     m_strStart, false);
        EXPECT_FALSE(sRun.m_bCrashed);
        EXPECT_EQ(sRun.m_nExitStatus, 1);
        EXPECT_NE(sRun.m_strOut.find("<dravolith error> "), std::string::npos) << sRun.m_strOut;
        EXPECT_NE(sRun.m_strOut.find(sCase.m_pMessage), std::string::npos) << sRun.m_strOut;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strStart + "/tree.obj")));
    }
    // A sound file exports with its options.
    m_cDir.WriteFile("sound.ini", "[General]\nTransformScale=2\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export", "tree.obj", "-export_options", "sound.ini"},
        m_strStart, false);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_strStart + "/tree.obj")));
}

// A person's installation with a stray character in a shader file: the command-line export tells the
// compiler's complaint once, goes on without the programs that cannot be built and writes the file.
TEST_F(ProgramRun, ABrokenShaderFileIsToldOnceAndTheExportStillFinishes)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the command line's OpenGL context needs a display";
    namespace fs = std::filesystem;
    const fs::path cBuild = fs::path(c_szProgram).parent_path().parent_path();
    const fs::path cInstall = fs::path(m_cDir.File("install"));
    fs::create_directories(cInstall / "bin");
    for (const char* szFolder : {"app_data", "internal_templates", "render_modes", "standard_shaders",
                                 "blend_masks", "texture_packing", "vertex_packing"})
        if (fs::exists(cBuild / szFolder))
            fs::copy(cBuild / szFolder, cInstall / szFolder, fs::copy_options::recursive);
    const fs::path cProgram = cInstall / "bin" / fs::path(c_szProgram).filename();
    std::error_code ec;
    fs::create_hard_link(c_szProgram, cProgram, ec);
    if (ec)
        fs::copy_file(c_szProgram, cProgram);
    // Line 12 of the fragment stage, with a character the compiler refuses.
    const fs::path cFragment = cInstall / "standard_shaders" / "fs.fx";
    std::string strText = dvtest::ReadFile(cFragment.string());
    std::size_t uiAt = 0;
    for (int i = 1; i < 12; ++i)
        uiAt = strText.find('\n', uiAt) + 1;
    strText.insert(uiAt, "@");
    {
        std::ofstream(cFragment, std::ios::binary | std::ios::trunc) << strText;
    }

    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(m_strStart + "/config"));
    cEnvironment.insert("XDG_CACHE_HOME", QString::fromStdString(m_strStart + "/cache"));
    cEnvironment.insert("XDG_DATA_HOME", QString::fromStdString(m_strStart + "/data"));
    cEnvironment.remove("QT_QPA_PLATFORM");
    const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
    cEnvironment.insert("ASAN_OPTIONS", (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
    QProcess cProcess;
    cProcess.setProcessEnvironment(cEnvironment);
    cProcess.setWorkingDirectory(QString::fromStdString(m_strStart));
    cProcess.start(QString::fromStdString(cProgram.string()),
                   {QString::fromStdString(c_strSample), "-export", "sample.obj"});
    ASSERT_TRUE(cProcess.waitForStarted(30000));
    ASSERT_TRUE(cProcess.waitForFinished(300000)) << "the export must not wait for an answer";
    const std::string strOut = cProcess.readAllStandardOutput().toStdString();
    EXPECT_EQ(cProcess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cProcess.exitCode(), 0) << strOut;
    std::size_t uiCount = 0;
    for (std::size_t uiPos = strOut.find("Failed to compile fragment shader: "); uiPos != std::string::npos;
         uiPos = strOut.find("Failed to compile fragment shader: ", uiPos + 1))
        ++uiCount;
    EXPECT_EQ(uiCount, 1u) << strOut;
    EXPECT_TRUE(ReadBack(m_cDir.File("sample.obj")).m_bRead) << strOut;
}

// The samples, each exported by the program and read back: the first sample; the leaf-mesh sample whose
// leaves are chunks of their own (their back skins too); the forces sample whose geometry force's mesh is
// part of the model (its obstacle read from the file beside the document) and whose Base nodes a projector
// placed on the trunk; the cap sample; the knot sample, whose knots add their rims, walls and cores to the
// first sample's tree (its proxies draw but are not exported); the fin sample, whose fins are faces of their
// own batches; the batched-leaf sample whose leaves are chunks of their own (their back skins too); the
// decal sample whose decals and mesh details export with the branches (the details' strips left out); the
// branch-mesh sample whose welded meshes add their blend skins as chunks of their own; the card sample whose
// cards and the small cards on their cut-out's anchors export as leaves; the zone sample whose
// ground mesh (read from the file beside the document) is a mesh batch of its own; the frond sample,
// whose ribbed and mesh fronds have faces in batches of their own; the cage sample, whose trunk and
// branches export their refined sub-division skins.
TEST_F(ProgramRun, ExportsTheSamplesToObjAndFbxWithTheBatchTreesCounts)
{
    std::map<std::string, unsigned int> mapObjFaces;
    // clang-format off
    const std::vector<std::string> vSamples = {
        c_strSample,
        c_strLeafMeshSample,
        c_strForcesSample,
        c_strCapSample,
        c_strKnotSample,
        c_strFinSample,
        c_strBatchedLeafSample,
        c_strDecalSample,
        c_strBranchMeshSample,
        c_strCardSample,
        c_strZoneSample,
        c_strFrondSample,
        c_strCageSample,
        c_strLeafSample,
        c_strSubDivSample,
        c_strStitchSample,
    };
    // clang-format on
    for (const std::string& strSample : vSamples)
    {
        SCOPED_TRACE(strSample);
        const struct
        {
            const char* m_szExtension;
            SCounts m_sCounts;
        } aFormats[] = {
            {"obj", ExportInProcess<CTreeGeometryOBJExporter>("obj", strSample)},
            {"fbx", ExportInProcess<CTreeGeometryFBXExporter>("fbx", strSample)},
        };
        for (const auto& sFormat : aFormats)
        {
            const std::string strName = std::string("sample.") + sFormat.m_szExtension;
            const SRun sRun =
                RunProgram({QString::fromStdString(strSample), "-export", QString::fromStdString(strName)},
                           m_strStart, HasDisplay());
            ASSERT_FALSE(sRun.m_bCrashed) << strName;
            EXPECT_EQ(sRun.m_nExitStatus, 0) << strName << ": " << sRun.m_strOut;
            EXPECT_EQ(sRun.m_strOut.find("<dravolith error>"), std::string::npos) << sRun.m_strOut;

            const SRead sRead = ReadBack(m_cDir.File(strName));
            const SCounts& sCounts = sFormat.m_sCounts;
            // The sample is a tree: its trunk and branches have faces.
            EXPECT_GT(sCounts.m_uiTriangles + sCounts.m_uiQuads, 0u) << strName;
            EXPECT_EQ(sCounts.m_uiForcePolygons > 0u,
                      strSample == c_strForcesSample || strSample == c_strZoneSample)
                << strName;
            EXPECT_EQ(sCounts.m_uiZonePolygons > 0u, strSample == c_strZoneSample) << strName;
            EXPECT_EQ(sCounts.m_uiFinPolygons > 0u, strSample == c_strFinSample) << strName;
            EXPECT_EQ(sCounts.m_uiFrondPolygons > 0u, strSample == c_strFrondSample) << strName;
            EXPECT_EQ(sCounts.m_uiLeafCardPolygons > 0u, strSample == c_strLeafSample) << strName;
            EXPECT_EQ(sCounts.m_uiLeafMeshPolygons > 0u, strSample == c_strLeafSample) << strName;
            // The sub-division sample's side and cap meshes, and the bones it carries into the FBX file.
            EXPECT_EQ(sCounts.m_uiSubDivPolygons > 0u, strSample == c_strSubDivSample) << strName;
            EXPECT_EQ(sCounts.m_uiSubDivCapPolygons > 0u, strSample == c_strSubDivSample) << strName;
            // The stitch sample's bands, and the pieces of the meshes they join.
            EXPECT_EQ(sCounts.m_uiStitchPolygons > 0u, strSample == c_strStitchSample) << strName;
            if (strSample == c_strSubDivSample)
            {
                EXPECT_GT(sCounts.m_uiBones, 0u) << strName;
            }
            ASSERT_TRUE(sRead.m_bRead || sCounts.m_uiTriangles + sCounts.m_uiQuads == 0)
                << strName << ": " << sRead.m_strError;
            EXPECT_EQ(sRead.m_uiFaces, sCounts.m_uiTriangles + 2 * sCounts.m_uiQuads) << strName;
            EXPECT_EQ(sRead.m_uiVertices, 3 * sCounts.m_uiTriangles + 4 * sCounts.m_uiQuads) << strName;
            // The same document gives the same file in this process and in the program.
            if (std::string(sFormat.m_szExtension) == "obj")
            {
                mapObjFaces[strSample] = sRead.m_uiFaces;
                EXPECT_EQ(dvtest::ReadFile(m_cDir.File(strName)),
                          dvtest::ReadFile(m_cDir.File("inprocess/sample.obj")));
            }
        }
    }
    EXPECT_GT(mapObjFaces[c_strKnotSample], mapObjFaces[c_strSample]);
}

// The faces (triangles and quads) Assimp reads of an exported file, and how many of them have a twin in
// their mesh: a face over the same corners (within 0.01, the gap a material may leave between the sides)
// wound the other way, which a reader shows from the other side.
struct SSides
{
    bool m_bRead = false;
    std::size_t m_uiFaces = 0;
    std::size_t m_uiTwinned = 0;
};

SSides ReadSides(const std::string& strPath)
{
    SSides sSides;
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strPath, 0);
    sSides.m_bRead = pScene != nullptr;
    if (pScene == nullptr)
        return sSides;
    constexpr float c_fGap = 0.01f;
    // Faces by the cell of their centre, 0.05 on a side.
    using Cell = std::array<long long, 3>;
    for (unsigned int m = 0; m < pScene->mNumMeshes; ++m)
    {
        const aiMesh* pMesh = pScene->mMeshes[m];
        std::vector<std::vector<aiVector3D>> vFaces;
        std::map<Cell, std::vector<std::size_t>> mapCells;
        const auto CellOf = [](const aiVector3D& v) {
            return Cell{std::llround(v.x * 20.0f), std::llround(v.y * 20.0f), std::llround(v.z * 20.0f)};
        };
        for (unsigned int f = 0; f < pMesh->mNumFaces; ++f)
        {
            const aiFace& sFace = pMesh->mFaces[f];
            std::vector<aiVector3D> vCorners;
            aiVector3D vecCentre(0.0f, 0.0f, 0.0f);
            for (unsigned int k = 0; k < sFace.mNumIndices; ++k)
            {
                vCorners.push_back(pMesh->mVertices[sFace.mIndices[k]]);
                vecCentre += vCorners.back();
            }
            if (vCorners.empty())
                continue;
            vecCentre /= static_cast<float>(vCorners.size());
            mapCells[CellOf(vecCentre)].push_back(vFaces.size());
            vFaces.push_back(vCorners);
            ++sSides.m_uiFaces;
        }
        // Whether b runs over a's corners the other way round.
        const auto Twins = [](const std::vector<aiVector3D>& a, const std::vector<aiVector3D>& b)
        {
            const std::size_t n = a.size();
            if (b.size() != n)
                return false;
            for (std::size_t r = 0; r < n; ++r)
            {
                bool bAll = true;
                for (std::size_t k = 0; k < n && bAll; ++k)
                    bAll = (a[k] - b[(r + n - k) % n]).Length() < c_fGap;
                if (bAll)
                    return true;
            }
            return false;
        };
        for (const auto& pairCell : mapCells)
        {
            for (std::size_t i : pairCell.second)
            {
                bool bTwin = false;
                for (long long dx = -1; dx <= 1 && !bTwin; ++dx)
                    for (long long dy = -1; dy <= 1 && !bTwin; ++dy)
                        for (long long dz = -1; dz <= 1 && !bTwin; ++dz)
                        {
                            const auto it = mapCells.find(
                                {pairCell.first[0] + dx, pairCell.first[1] + dy, pairCell.first[2] + dz});
                            if (it == mapCells.end())
                                continue;
                            for (std::size_t j : it->second)
                                bTwin = bTwin || (j != i && Twins(vFaces[i], vFaces[j]));
                        }
                sSides.m_uiTwinned += bTwin ? 1u : 0u;
            }
        }
    }
    return sSides;
}

// A two-sided frond without a back material keeps both sides in one skin (a back copy of its faces, wound
// the other way) and exports it as one chunk: what a reader gets of it is both faces. The frond sample's
// leaflets without their back material, one-sided and two-sided (without collisions, which the leaflets'
// larger drops would change), exported by the
// program to OBJ and FBX: the two-sided file has more faces, and each face it adds is the reversed twin
// (the material's gap between the sides apart) of one that both files have.
// The shipped plants, exported from their templates by the command line to OBJ and FBX: each file reads
// back with its meshes, its vertices as the program counts them (OBJ) and its faces in the same number as
// the OBJ's (FBX), and the leaf material's colour and opacity maps are pictures written beside the export.
// Blender, run in the background, reads both files with the OBJ's vertices and loads the picture of every
// leaf material.
TEST_F(ProgramRun, TheShippedPlantsExportToObjAndFbxWithTheirLeafTextures)
{
    for (const dvtest::SShippedPlant& sPlant : dvtest::c_aShippedPlants)
        for (const char* szForm : dvtest::c_aPlantForms)
            ExpectThePlantExportsWithItsLeafTextures(std::string(szForm) + "/" + sPlant.m_szTitle);
}

// The export of each shipped plant holds what the window shows of it: read back, the OBJ has the polygons
// that the plant's generators draw at full detail, short only of the zero-area triangles an export leaves
// out (where a branch tapers to a point: under 2 %). The leaf collision pass that every export runs, at
// any collision quality, must take no leaf or frond of these plants. Exported for a game, the levels of
// detail of the palm and the fern (whose fronds meet at one spot) come in order, each with no more
// polygons than the one before.
TEST_F(ProgramRun, TheShippedPlantsExportWhatTheWindowShowsInLevelsThatStepDown)
{
    // The documents are computed under the program's own services.
    MainWindow cWindow(false, false);
    for (const dvtest::SShippedPlant& sPlant : dvtest::c_aShippedPlants)
    {
        for (const char* szEnding : {"_games", "_vfx"})
        {
            const std::string strSample =
                std::string(DV_SAMPLES_DIR) + "/" + sPlant.m_szStem + szEnding + ".dvm";
            SCOPED_TRACE(strSample);
            std::size_t uiShown = 0;
            {
                CTreeDocument cDocument;
                ASSERT_TRUE(cDocument.LoadFile(strSample, false, nullptr, false));
                CTreeModel& cModel = cDocument.GetModel();
                bool bChanged = false;
                cModel.ComputeNormal(bChanged);
                for (CGenerator* pGenerator : cModel.GetGenerators())
                    uiShown += pGenerator->CountSkinPolygons(0);
            }
            ASSERT_GT(uiShown, 0u);
            const SRun sRun =
                RunProgram({QString::fromStdString(strSample), "-export", "plant.obj"}, m_strStart);
            ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
            const SRead sRead = ReadBack(m_cDir.File("plant.obj"));
            ASSERT_TRUE(sRead.m_bRead) << sRead.m_strError;
            EXPECT_GE(static_cast<double>(sRead.m_uiFaces), 0.98 * static_cast<double>(uiShown));

            // A game export draws the atlas and the billboards; the small plants keep it within the run's
            // time under a software rasteriser.
            const std::string strStem = sPlant.m_szStem;
            if (std::string(szEnding) != "_games" || (strStem != "palm" && strStem != "fern"))
                continue;
            const SRun sGame =
                RunProgram({QString::fromStdString(strSample), "-export_game", "game.obj"}, m_strStart);
            ASSERT_EQ(sGame.m_nExitStatus, 0) << sGame.m_strOut << sGame.m_strErr;
            std::size_t uiPrevious = 0;
            for (const char* szLevel : {"game.obj", "game_LOD1.obj", "game_LOD2.obj", "game_LOD3.obj"})
            {
                const SRead sLevel = ReadBack(m_cDir.File(szLevel));
                ASSERT_TRUE(sLevel.m_bRead) << szLevel << ": " << sLevel.m_strError;
                EXPECT_GT(sLevel.m_uiFaces, 0u) << szLevel;
                if (uiPrevious > 0)
                {
                    EXPECT_LE(sLevel.m_uiFaces, uiPrevious) << szLevel;
                }
                uiPrevious = sLevel.m_uiFaces;
            }
        }
    }
}

// The Games plants keep to a real-time budget: exported for a game, each has four levels of detail, every
// one of them with its foliage (faces of its leaf or frond material), each about half the one before and
// the last a small one, and level 0 within the plant's budget: about 55,000 triangles for a hero tree,
// 30,000 for the shrub, 10,000 for the palm and the fern. The export leaves the foliage out of the atlas
// and writes no texture, so that each level names the leaf material and the run stays short.
TEST_F(ProgramRun, TheGamesPlantsKeepTheirFoliageOnEveryLevelWithinTheirBudget)
{
    const struct
    {
        const char* m_szStem;
        const char* m_szFoliage;
        std::size_t m_uiBudget;
    } aPlants[] = {
        {"broadleaf", "Broad_leaf_Mat", 55000}, {"conifer", "Needle_leaf_Mat", 55000},
        {"birch", "Birch_leaf_Mat", 55000},     {"shrub", "Compound_leaf_Mat", 30000},
        {"palm", "Palm_frond_leaf_Mat", 10000}, {"fern", "Fern_frond_leaf_Mat", 10000},
    };
    const std::size_t c_uiLastLevel = 5000;
    m_cDir.WriteFile("game.ini", "[General]\nAtlasInclude=0\nTextureSkipWriting=true\n");
    for (const auto& sPlant : aPlants)
    {
        const std::string strStem = sPlant.m_szStem;
        const std::string strSample = std::string(DV_SAMPLES_DIR) + "/" + strStem + "_games.dvm";
        SCOPED_TRACE(strSample);
        const SRun sRun =
            RunProgram({QString::fromStdString(strSample), "-export_game",
                        QString::fromStdString(strStem + ".obj"), "-export_options", "game.ini"},
                       m_strStart);
        ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
        std::size_t uiPrevious = 0;
        for (const char* szLevel : {"", "_LOD1", "_LOD2", "_LOD3"})
        {
            const std::string strLevel = strStem + szLevel + ".obj";
            SCOPED_TRACE(strLevel);
            const SRead sLevel = ReadBack(m_cDir.File(strLevel));
            ASSERT_TRUE(sLevel.m_bRead) << sLevel.m_strError;
            const auto itFoliage = sLevel.m_mapMaterialFaces.find(sPlant.m_szFoliage);
            EXPECT_TRUE(itFoliage != sLevel.m_mapMaterialFaces.end() && itFoliage->second > 0)
                << "no faces of " << sPlant.m_szFoliage;
            if (uiPrevious == 0)
                EXPECT_LE(sLevel.m_uiFaces, sPlant.m_uiBudget);
            else
                EXPECT_LE(static_cast<double>(sLevel.m_uiFaces), 0.7 * static_cast<double>(uiPrevious));
            uiPrevious = sLevel.m_uiFaces;
        }
        EXPECT_LE(uiPrevious, c_uiLastLevel);
    }
}

void ProgramRun::ExpectThePlantExportsWithItsLeafTextures(const std::string& strPlant)
{
    {
        SCOPED_TRACE(strPlant);
        const std::string strTemplate =
            std::string(DV_SAMPLES_DIR) + "/../tree_templates/" + strPlant + ".dvm";
        std::map<std::string, SRead> mapRead;
        for (const std::string strFile : {"plant.obj", "plant.fbx"})
        {
            const SRun sRun =
                RunProgram({QString::fromStdString(strTemplate), "-export", QString::fromStdString(strFile)},
                           m_strStart);
            ASSERT_FALSE(sRun.m_bCrashed);
            ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
            EXPECT_EQ(sRun.m_strOut.find("rror"), std::string::npos) << sRun.m_strOut;
            mapRead[strFile] = ReadBack(m_cDir.File(strFile));
            ASSERT_TRUE(mapRead[strFile].m_bRead) << mapRead[strFile].m_strError;
            EXPECT_GT(mapRead[strFile].m_uiMeshes, 1u) << strFile;
            if (strFile == "plant.obj")
            {
                const std::string strVertices =
                    " " + std::to_string(CountObj(m_cDir.File(strFile)).m_uiVertices) + " vertices";
                EXPECT_NE(sRun.m_strOut.find(strVertices), std::string::npos) << sRun.m_strOut;
            }
        }
        EXPECT_GT(mapRead["plant.obj"].m_uiVertices, 1000u);
        EXPECT_EQ(mapRead["plant.fbx"].m_uiFaces, mapRead["plant.obj"].m_uiFaces);
        ExpectBlenderReadsThePlant(CountObj(m_cDir.File("plant.obj")).m_uiVertices);

        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(m_cDir.File("plant.obj"), aiProcess_Triangulate);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        int nLeafMaps = 0;
        for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
        {
            const aiMaterial* pMaterial = pScene->mMaterials[i];
            if (std::string(pMaterial->GetName().C_Str()).find("leaf") == std::string::npos)
                continue;
            ++nLeafMaps;
            for (const aiTextureType eType : {aiTextureType_DIFFUSE, aiTextureType_OPACITY})
            {
                aiString strTexture;
                ASSERT_EQ(pMaterial->GetTexture(eType, 0, &strTexture), AI_SUCCESS) << eType;
                const std::string strPath = m_cDir.File(strTexture.C_Str());
                FIBITMAP* pBitmap = FreeImage_Load(FreeImage_GetFileType(strPath.c_str()), strPath.c_str());
                ASSERT_NE(pBitmap, nullptr) << strPath;
                EXPECT_GE(FreeImage_GetWidth(pBitmap), 512u) << strPath;
                FreeImage_Unload(pBitmap);
            }
        }
        EXPECT_GE(nLeafMaps, 1) << dvtest::ReadFile(m_cDir.File("plant.mtl"));
    }
}

void ProgramRun::ExpectBlenderReadsThePlant(std::size_t uiVertices)
{
    const QString strBlender = QStandardPaths::findExecutable("blender");
    if (strBlender.isEmpty())
        return;
    const QStringList vFiles = {QString::fromStdString(m_cDir.File("plant.obj")),
                                QString::fromStdString(m_cDir.File("plant.fbx"))};
    dvtest::SProcessRun sRun;
    const std::string strReport = m_cDir.File("blender.txt");
    std::map<std::string, dvtest::SBlenderCounts> mapCounts;
    ASSERT_TRUE(dvtest::ReadBlenderCounts(
        dvtest::RunBlenderScript(strBlender, m_cDir.Path(), strReport, QStringList{"counts"} + vFiles, sRun),
        mapCounts))
        << sRun.m_strOutput;
    const std::string strMaterials = dvtest::RunBlenderScript(strBlender, m_cDir.Path(), strReport,
                                                              QStringList{"materials"} + vFiles, sRun);
    for (const char* szFile : {"plant.obj", "plant.fbx"})
    {
        SCOPED_TRACE(szFile);
        ASSERT_EQ(mapCounts.count(szFile), 1u) << sRun.m_strOutput;
        EXPECT_GE(mapCounts[szFile].m_uiMeshes, 1u);
        EXPECT_EQ(mapCounts[szFile].m_uiVertices, uiVertices);
        unsigned int uiLeaves = 0;
        unsigned int uiTextured = 0;
        const std::string strLine = std::string(szFile) + " leaf_materials %u textured %u";
        const std::string::size_type uiAt = strMaterials.find(std::string(szFile) + " leaf_materials");
        ASSERT_NE(uiAt, std::string::npos) << strMaterials << sRun.m_strOutput;
        ASSERT_EQ(std::sscanf(strMaterials.c_str() + uiAt, strLine.c_str(), &uiLeaves, &uiTextured), 2);
        EXPECT_GE(uiLeaves, 1u);
        EXPECT_EQ(uiTextured, uiLeaves);
    }
}

TEST_F(ProgramRun, TwoSidedFrondsExportBothFacesOfOneChunk)
{
    std::map<bool, std::string> mapDocuments;
    // The documents are edited under the program's own services (its property kinds among them).
    MainWindow cWindow(false, false);
    for (bool bTwoSided : {false, true})
    {
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(c_strFrondSample, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        // No back material: the leaflets' one skin is all there is of them.
        for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
            sMaterial.m_nBackMaterialId = -1;
        for (const char* szGenerator : {"Fronds", "Leaflets"})
            ASSERT_TRUE(cModel.EditProperty(szGenerator, "Collision:Style", "3"));
        ASSERT_TRUE(cModel.EditProperty("Leaflets", "Material:Two sided", bTwoSided ? "true" : "false"));
        mapDocuments[bTwoSided] = m_cDir.File(bTwoSided ? "two.dvm" : "one.dvm");
        ASSERT_TRUE(cDocument.SaveFile(mapDocuments[bTwoSided], false, false));
    }
    for (const char* szExtension : {"obj", "fbx"})
    {
        SCOPED_TRACE(szExtension);
        std::map<bool, SSides> mapSides;
        for (bool bTwoSided : {false, true})
        {
            const std::string strName = std::string(bTwoSided ? "two." : "one.") + szExtension;
            const SRun sRun = RunProgram(
                {QString::fromStdString(mapDocuments[bTwoSided]), "-export", QString::fromStdString(strName)},
                m_strStart, false);
            ASSERT_FALSE(sRun.m_bCrashed) << strName;
            ASSERT_EQ(sRun.m_nExitStatus, 0) << strName << ": " << sRun.m_strOut;
            mapSides[bTwoSided] = ReadSides(m_cDir.File(strName));
            ASSERT_TRUE(mapSides[bTwoSided].m_bRead) << strName;
        }
        const SSides& sOne = mapSides[false];
        const SSides& sTwo = mapSides[true];
        ASSERT_GT(sTwo.m_uiFaces, sOne.m_uiFaces);
        const std::size_t uiAdded = sTwo.m_uiFaces - sOne.m_uiFaces;
        // One-sided, no face has a twin; two-sided, the added faces and the faces they turn all have.
        EXPECT_EQ(sOne.m_uiTwinned, 0u);
        EXPECT_EQ(sTwo.m_uiTwinned, 2 * uiAdded);
    }
}

// With bones asked for, the sub-division sample's FBX file carries its skeleton and the vertices' weights,
// as Assimp reads them back.
TEST_F(ProgramRun, TheSubDivSampleExportsItsBonesAndWeightsToFbx)
{
    m_cDir.WriteFile("bones.ini", "[General]\nIncludeBones=true\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSubDivSample), "-export", "bones.fbx", "-export_options", "bones.ini"},
        m_strStart, HasDisplay());
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_EQ(sRun.m_strOut.find("<dravolith error>"), std::string::npos) << sRun.m_strOut;
    const SRead sRead = ReadBack(m_cDir.File("bones.fbx"));
    ASSERT_TRUE(sRead.m_bRead) << sRead.m_strError;
    EXPECT_GT(sRead.m_uiFaces, 0u);
    EXPECT_GT(sRead.m_uiBones, 0u);
    EXPECT_GT(sRead.m_uiWeights, 0u);
}

// The frond sample saved at collision quality 2 (the quality comes back with the document) twice: as it
// is, and with both frond generators' collision style at "Nothing". A command-line export runs the
// collision pass, so with the fronds filed fewer frond polygons remain than with nothing filed, and the
// rest of the tree is the same. (Fronds are never tested against branch pieces, and the sample's fronds
// all file under the one bucket above the trunk, so on this sample the quality itself changes nothing.)
// The program writes the same file as this process for each, and Assimp reads both back with the batch
// trees' face counts.
TEST_F(ProgramRun, TheFrondSampleExportsFewerFrondPolygonsWhenItsFrondsCollide)
{
    struct SVariant
    {
        SCounts m_sCounts;
        SRead m_sRead;
    };
    std::map<bool, SVariant> mapByFiling;
    for (const bool bFiled : {false, true})
    {
        SCOPED_TRACE(bFiled ? "filed" : "nothing filed");
        const std::string strStem = bFiled ? "filed" : "unfiled";
        const std::string strDocument = m_cDir.File(strStem + ".dvm");
        {
            // Loaded and saved as the program does, with its services in place.
            MainWindow cWindow(false, false);
            ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(c_strFrondSample), false, false));
            CTreeWindow* pWindow = cWindow.GetActiveTreeWindow(false);
            ASSERT_NE(pWindow, nullptr);
            CTreeModel& cModel = pWindow->GetModel();
            cModel.SetCollisionQuality(2);
            if (!bFiled)
            {
                for (const char* szGenerator : {"Fronds", "Leaflets"})
                    ASSERT_TRUE(cModel.EditProperty(szGenerator, "Collision:Style", "3"));
            }
            ASSERT_TRUE(pWindow->SaveFile(strDocument, false, false));
        }
        {
            // The quality is part of the document.
            CTreeDocument cReread;
            ASSERT_TRUE(cReread.LoadFile(strDocument, false, nullptr, false));
            EXPECT_EQ(cReread.GetModel().GetCollisionQuality(), 2);
        }
        SVariant& sVariant = mapByFiling[bFiled];
        sVariant.m_sCounts = ExportInProcess<CTreeGeometryOBJExporter>("obj", strDocument);
        // The same file name as the export in this process, in a folder of its own.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File(strStem))));
        const std::string strName = strStem + "/sample.obj";
        const SRun sRun =
            RunProgram({QString::fromStdString(strDocument), "-export", QString::fromStdString(strName)},
                       m_strStart, HasDisplay());
        ASSERT_FALSE(sRun.m_bCrashed);
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
        EXPECT_EQ(sRun.m_strOut.find("<dravolith error>"), std::string::npos) << sRun.m_strOut;
        EXPECT_TRUE(dvtest::ReadFile(m_cDir.File(strName)) ==
                    dvtest::ReadFile(m_cDir.File("inprocess/sample.obj")))
            << "the program and this process export different files";
        sVariant.m_sRead = ReadBack(m_cDir.File(strName));
        ASSERT_TRUE(sVariant.m_sRead.m_bRead) << sVariant.m_sRead.m_strError;
        const SCounts& sCounts = sVariant.m_sCounts;
        EXPECT_GT(sCounts.m_uiFrondPolygons, 0u);
        EXPECT_EQ(sVariant.m_sRead.m_uiFaces, sCounts.m_uiTriangles + 2 * sCounts.m_uiQuads);
        EXPECT_EQ(sVariant.m_sRead.m_uiVertices, 3 * sCounts.m_uiTriangles + 4 * sCounts.m_uiQuads);
    }
    const SVariant& sUnfiled = mapByFiling[false];
    const SVariant& sFiled = mapByFiling[true];
    EXPECT_LT(sFiled.m_sCounts.m_uiFrondPolygons, sUnfiled.m_sCounts.m_uiFrondPolygons);
    // Collision takes away fronds only: the rest of the tree is the same.
    EXPECT_EQ(sUnfiled.m_sCounts.m_uiTriangles + sUnfiled.m_sCounts.m_uiQuads -
                  sUnfiled.m_sCounts.m_uiFrondPolygons,
              sFiled.m_sCounts.m_uiTriangles + sFiled.m_sCounts.m_uiQuads -
                  sFiled.m_sCounts.m_uiFrondPolygons);
    EXPECT_LT(sFiled.m_sRead.m_uiFaces, sUnfiled.m_sRead.m_uiFaces);
}

// The batched leaves are placed and built in chunks that do not follow the thread count, and the fronds'
// lower levels are built on every thread at once: one thread and sixteen write the same files.
TEST_F(ProgramRun, TheBatchedLeafSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strBatchedLeafSample, "leaves");
}

TEST_F(ProgramRun, TheFrondSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strFrondSample, "fronds");
}

// Cards are built node by node.
TEST_F(ProgramRun, TheCardSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strCardSample, "cards");
}

// The older leaf kind builds its cards and meshes node by node.
TEST_F(ProgramRun, TheLeafSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strLeafSample, "leaves");
}

// The sub-division children cut their holes in the order of their places, whatever the thread count.
TEST_F(ProgramRun, TheSubDivSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strSubDivSample, "subdiv");
}

// Stitches and the branches below them compute one at a time, whatever the thread count.
TEST_F(ProgramRun, TheStitchSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strStitchSample, "stitches");
}

// A zone's children choose their anchors from the shared random table alone.
TEST_F(ProgramRun, TheZoneSampleExportsTheSameFilesOnOneAndSixteenThreads)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strZoneSample, "zones");
}

// The branch-mesh sample's bent and welded meshes and their blend skins: one thread and sixteen write the
// same files, and so does the document after it was loaded, computed, saved and loaded again.
TEST_F(ProgramRun, TheBranchMeshSampleExportsTheSameFilesOnOneAndSixteenThreadsAndAfterASaveAndReload)
{
    ExpectSameFilesOnOneAndSixteenThreads(c_strBranchMeshSample, "meshes");

    // The FBX file names the document and itself: the copy of the sample and the document saved over it
    // share one path, and so do their exports.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("reload"))));
    const std::string strDocument = m_cDir.File("reload/tree.dvm");
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(c_strBranchMeshSample), QString::fromStdString(strDocument)));
    const auto Export = [&]()
    {
        std::map<std::string, std::string> mapFiles;
        for (const char* szExtension : {"obj", "fbx"})
        {
            const std::string strName = std::string("reload/meshes.") + szExtension;
            const SRun sRun =
                RunProgram({QString::fromStdString(strDocument), "-export", QString::fromStdString(strName)},
                           m_strStart, false);
            EXPECT_FALSE(sRun.m_bCrashed) << strName;
            EXPECT_EQ(sRun.m_nExitStatus, 0) << strName << ": " << sRun.m_strOut;
            mapFiles[szExtension] = dvtest::ReadFile(m_cDir.File(strName));
        }
        return mapFiles;
    };
    const std::map<std::string, std::string> mapShipped = Export();
    {
        // Loaded, computed and saved as the program does, with its services in place.
        MainWindow cWindow(false, false);
        ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(strDocument), false, false));
        CTreeWindow* pWindow = cWindow.GetActiveTreeWindow(false);
        ASSERT_NE(pWindow, nullptr);
        bool bChanged = false;
        pWindow->GetModel().ComputeNormal(bChanged);
        ASSERT_TRUE(pWindow->SaveFile(strDocument, false, false));
    }
    const std::map<std::string, std::string> mapReloaded = Export();
    for (const char* szExtension : {"obj", "fbx"})
    {
        EXPECT_FALSE(mapShipped.at(szExtension).empty()) << szExtension;
        EXPECT_TRUE(mapShipped.at(szExtension) == mapReloaded.at(szExtension))
            << szExtension << " differs after a save and reload";
    }
}

void ProgramRun::ExpectSameFilesOnOneAndSixteenThreads(const std::string& strSample,
                                                       const std::string& strStem,
                                                       const std::vector<const char*>& vExtensions)
{
    const QByteArray strWas = qgetenv("OMP_NUM_THREADS");
    for (const char* szThreads : {"01", "16"})
    {
        qputenv("OMP_NUM_THREADS", szThreads);
        const std::string strFolder = std::string("t") + szThreads;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File(strFolder))));
        for (const char* szExtension : vExtensions)
        {
            const std::string strName = strFolder + "/" + strStem + "." + szExtension;
            const SRun sRun =
                RunProgram({QString::fromStdString(strSample), "-export", QString::fromStdString(strName)},
                           m_strStart, false);
            ASSERT_FALSE(sRun.m_bCrashed) << strName;
            EXPECT_EQ(sRun.m_nExitStatus, 0) << strName << ": " << sRun.m_strOut;
        }
    }
    if (strWas.isNull())
        qunsetenv("OMP_NUM_THREADS");
    else
        qputenv("OMP_NUM_THREADS", strWas);
    for (const char* szExtension : vExtensions)
    {
        std::string strOne = dvtest::ReadFile(m_cDir.File("t01/" + strStem + "." + szExtension));
        EXPECT_FALSE(strOne.empty()) << szExtension;
        // The files name their folder.
        for (std::size_t uiAt = strOne.find("t01"); uiAt != std::string::npos;
             uiAt = strOne.find("t01", uiAt))
            strOne.replace(uiAt, 3, "t16");
        EXPECT_TRUE(strOne == dvtest::ReadFile(m_cDir.File("t16/" + strStem + "." + szExtension)))
            << szExtension << " differs between one and sixteen threads";
    }
}

// The raw XML geometry file of a sample holds every face of its batch tree, the asset library reads it
// back whole, and one thread and sixteen write the same file.
TEST_F(ProgramRun, TheSamplesExportToRawXmlThatTheAssetReaderReadsBack)
{
    for (const std::string& strSample : {c_strSample, c_strLeafMeshSample, c_strCardSample})
    {
        SCOPED_TRACE(strSample);
        const SCounts sCounts = ExportInProcess<CTreeGeometryRawExporter>("xml", strSample);
        const SRun sRun =
            RunProgram({QString::fromStdString(strSample), "-export", "sample.xml"}, m_strStart, false);
        ASSERT_FALSE(sRun.m_bCrashed);
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("sample.xml")),
                  dvtest::ReadFile(m_cDir.File("inprocess/sample.xml")));

        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromFile(m_cDir.File("sample.xml")));
        EXPECT_EQ(cXml.GetRootNodeName(), "DravolithRaw");
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = m_cDir.File("sample.xml");
        CAssets::LoadRawFile(nullptr, sLod);
        EXPECT_GT(sCounts.m_uiTriangles + sCounts.m_uiQuads, 0u);
        EXPECT_EQ(sLod.m_vTriangles.size(), 3 * sCounts.m_uiTriangles);
        EXPECT_EQ(sLod.m_vQuads.size(), 4 * sCounts.m_uiQuads);
    }
    ExpectSameFilesOnOneAndSixteenThreads(c_strLeafMeshSample, "leaves", {"xml"});
}

// The sample exported to USD by the program: the stage and its material file, read by the strict text
// reader and loaded by the independent loader as a stage whose default prim holds the sample's meshes with
// their materials; one thread and sixteen write the same file.
TEST_F(ProgramRun, TheSampleExportsToAUsdStageThatLoads)
{
    const SRun sRun =
        RunProgram({QString::fromStdString(c_strSample), "-export", "out.usd"}, m_strStart, false);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_FALSE(dvtest::ReadFile(m_cDir.File("out.dvmat")).empty());
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(m_cDir.File("out.usd"))) << cReader.Error();
    ASSERT_EQ(cReader.LayerMetadata().count("defaultPrim"), 1u);
    const std::string strRoot = "/" + cReader.LayerMetadata().at("defaultPrim").m_strText.substr(1);
    const std::vector<const dvtest::SUsdTextPrim*> vMeshes = cReader.PrimsOfType("Mesh");
    ASSERT_FALSE(vMeshes.empty());
    // The default prim, or a prim below it.
    const auto fnUnderRoot = [&strRoot](const std::string& strPath)
    { return strPath == strRoot || strPath.compare(0, strRoot.size() + 1, strRoot + "/") == 0; };
    for (const dvtest::SUsdTextPrim* pMesh : vMeshes)
        EXPECT_TRUE(fnUnderRoot(pMesh->m_strPath)) << pMesh->m_strPath;
    const std::size_t uiMaterials = cReader.PrimsOfType("Material").size();
    EXPECT_GT(uiMaterials, 0u);
    const dvtest::SUsdLoadResult sStage = dvtest::LoadUsd(m_cDir.File("out.usd"), true);
    std::string strWhy;
    ASSERT_TRUE(dvtest::UsdLoaderAvailable(strWhy)) << strWhy;
    ASSERT_TRUE(sStage.m_bOk) << sStage.m_strError;
    EXPECT_EQ(sStage.m_vMeshes.size(), vMeshes.size());
    EXPECT_EQ(static_cast<std::size_t>(sStage.m_nMaterials), uiMaterials);
    for (std::size_t i = 0; i < sStage.m_vMeshes.size(); ++i)
    {
        EXPECT_TRUE(fnUnderRoot(sStage.m_vMeshes[i])) << sStage.m_vMeshes[i];
        EXPECT_GE(sStage.m_vMaterialIds[i], 0) << sStage.m_vMeshes[i];
    }
    ExpectSameFilesOnOneAndSixteenThreads(c_strSample, "tree", {"usd"});
}

// The samples exported to Alembic with leaf references as transforms and branch spines on, read back by
// the tests' own reader: one linear curve, with a width per point, for each spine that the raw XML export
// of the same options lists; leaf references, where a sample has mesh leaves, as instances of meshes
// under "LeafMeshes", as many as the raw export's leaf references.
TEST_F(ProgramRun, TheSamplesExportSpineCurvesAndLeafReferencesToAlembic)
{
    m_cDir.WriteFile(
        "leafrefs.ini",
        "[General]\nIncludeLeafReferences=true\nCacheAlembicLeafRefs=0\nIncludeBranchSpines=true\n");
    for (const std::string& strSample : {c_strSample, c_strLeafMeshSample})
    {
        SCOPED_TRACE(strSample);
        for (const char* pszTarget : {"leaves.abc", "leaves.xml"})
        {
            const SRun sRun = RunProgram(
                {QString::fromStdString(strSample), "-export", pszTarget, "-export_options", "leafrefs.ini"},
                m_strStart, false);
            ASSERT_FALSE(sRun.m_bCrashed);
            EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
        }
        const std::string strRaw = dvtest::ReadFile(m_cDir.File("leaves.xml"));
        std::size_t uiRawSpines = 0;
        for (std::size_t uiAt = strRaw.find("<Spine "); uiAt != std::string::npos;
             uiAt = strRaw.find("<Spine ", uiAt + 1))
            ++uiRawSpines;
        std::size_t uiRawReferences = 0;
        for (std::size_t uiAt = strRaw.find("<LeafReferences "); uiAt != std::string::npos;
             uiAt = strRaw.find("<LeafReferences ", uiAt + 1))
        {
            const std::size_t uiCount = strRaw.find("Count=\"", uiAt);
            ASSERT_NE(uiCount, std::string::npos);
            uiRawReferences += std::stoul(strRaw.substr(uiCount + 7));
        }

        dvreaders::CAlembicArchive cArchive;
        std::string strError;
        ASSERT_TRUE(cArchive.ReadFile(m_cDir.File("leaves.abc"), strError)) << strError;
        ASSERT_NE(cArchive.Find("/LeafMeshes"), nullptr);
        std::size_t uiCurves = 0;
        std::size_t uiInstances = 0;
        std::vector<const dvreaders::SAlembicObject*> vObjects = {&cArchive.Top()};
        while (!vObjects.empty())
        {
            const dvreaders::SAlembicObject* pObject = vObjects.back();
            vObjects.pop_back();
            for (const dvreaders::SAlembicObject& sChild : pObject->m_vChildren)
                vObjects.push_back(&sChild);
            uiInstances += pObject->m_strName.find("_Instance_") != std::string::npos ? 1 : 0;
            if (pObject->m_strSchema != "AbcGeom_Curve_v2")
                continue;
            ++uiCurves;
            std::vector<std::int32_t> vCounts;
            std::vector<float> vPoints;
            std::vector<float> vWidths;
            ASSERT_TRUE(pObject->Property(".geom/nVertices")->Values(0, vCounts, strError)) << strError;
            ASSERT_TRUE(pObject->Property(".geom/P")->Values(0, vPoints, strError)) << strError;
            ASSERT_NE(pObject->Property(".geom/width"), nullptr) << pObject->m_strPath;
            ASSERT_TRUE(pObject->Property(".geom/width")->Values(0, vWidths, strError)) << strError;
            ASSERT_EQ(vCounts.size(), 1u) << pObject->m_strPath;
            EXPECT_EQ(vPoints.size(), 3u * static_cast<std::size_t>(vCounts[0])) << pObject->m_strPath;
            EXPECT_EQ(vWidths.size(), static_cast<std::size_t>(vCounts[0])) << pObject->m_strPath;
        }
        EXPECT_EQ(uiCurves, uiRawSpines);
        EXPECT_EQ(uiInstances, uiRawReferences);
        EXPECT_EQ(cArchive.Find("/LeafMeshes")->m_vChildren.empty(), uiInstances == 0) << uiInstances;
    }
}

// The sample exported to Alembic as a new user would: still, its batches as meshes with their face sets
// and one frame, beside the material file; with an options file asking for a second of wind at 30 frames
// a second, every mesh's positions have a sample per frame: the frames at 0 s to 29/30 s, 30 of them.
TEST_F(ProgramRun, TheSampleExportsToAlembicStillAndWithWind)
{
    m_cDir.WriteFile("wind.ini", "[General]\nAnimationWind=true\nAnimationFPS=30\nAnimationLength=1\n");
    struct SCase
    {
        QStringList m_vArguments;
        const char* m_pszArchive;
        std::uint32_t m_uiFrames;
    };
    const QString strSample = QString::fromStdString(c_strSample);
    const SCase asCases[] = {
        {{strSample, "-export", "out.abc"}, "out", 1},
        {{strSample, "-export", "wind.abc", "-export_options", "wind.ini"}, "wind", 30},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszArchive);
        const SRun sRun = RunProgram(sCase.m_vArguments, m_strStart, false);
        ASSERT_FALSE(sRun.m_bCrashed);
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
        const std::string strStem = sCase.m_pszArchive;
        EXPECT_FALSE(dvtest::ReadFile(m_cDir.File(strStem + ".dvmat")).empty());
        dvreaders::CAlembicArchive cArchive;
        std::string strError;
        ASSERT_TRUE(cArchive.ReadFile(m_cDir.File(strStem + ".abc"), strError)) << strError;
        ASSERT_GE(cArchive.TimeSamplings().size(), 2u);
        EXPECT_DOUBLE_EQ(cArchive.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 30.0);
        std::size_t uiMeshes = 0;
        std::vector<const dvreaders::SAlembicObject*> vObjects = {&cArchive.Top()};
        while (!vObjects.empty())
        {
            const dvreaders::SAlembicObject* pObject = vObjects.back();
            vObjects.pop_back();
            for (const dvreaders::SAlembicObject& sChild : pObject->m_vChildren)
                vObjects.push_back(&sChild);
            if (pObject->m_strSchema != "AbcGeom_PolyMesh_v1")
                continue;
            ++uiMeshes;
            ASSERT_NE(pObject->Property(".geom/P"), nullptr) << pObject->m_strPath;
            EXPECT_EQ(pObject->Property(".geom/P")->m_uiSampleCount, sCase.m_uiFrames) << pObject->m_strPath;
            ASSERT_FALSE(pObject->m_vChildren.empty()) << pObject->m_strPath;
            for (const dvreaders::SAlembicObject& sFaceSet : pObject->m_vChildren)
                EXPECT_EQ(sFaceSet.m_strSchema, "AbcGeom_FaceSet_v1") << sFaceSet.m_strPath;
        }
        EXPECT_GT(uiMeshes, 0u);
    }
}

TEST_F(ProgramRun, DocumentBeforeOrAfterTheOptionsExportsAlike)
{
    const QString strSample = QString::fromStdString(c_strSample);
    const SRun sBefore = RunProgram({strSample, "-export", "before.obj"}, m_strStart, false);
    const SRun sAfter = RunProgram({"-export", "after.obj", strSample}, m_strStart, false);
    EXPECT_EQ(sBefore.m_nExitStatus, 0) << sBefore.m_strOut;
    EXPECT_EQ(sAfter.m_nExitStatus, 0) << sAfter.m_strOut;
    const std::string strBefore = dvtest::ReadFile(m_cDir.File("before.obj"));
    EXPECT_FALSE(strBefore.empty());
    // The files differ only in the names they carry.
    std::string strAfter = dvtest::ReadFile(m_cDir.File("after.obj"));
    for (std::size_t uiAt = strAfter.find("after"); uiAt != std::string::npos;
         uiAt = strAfter.find("after", uiAt))
        strAfter.replace(uiAt, 5, "before");
    EXPECT_EQ(strBefore, strAfter);
}

TEST_F(ProgramRun, ALoadRemembersTheDocumentFolderInTheProgramsSettings)
{
    const SRun sRun =
        RunProgram({QString::fromStdString(c_strSample), "-export", "remember.obj"}, m_strStart, false);
    ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    const QString strStore = QString::fromStdString(m_strStart + "/config/Ekt, Inc./DravolithRedavev9.conf");
    ASSERT_TRUE(QFileInfo::exists(strStore));
    QSettings cStore(strStore, QSettings::IniFormat);
    EXPECT_EQ(cStore.value("FilterDirectories/Dravolith Model Files (*.dvm)").toString().toStdString(),
              QDir(DV_SAMPLES_DIR).absolutePath().toStdString());
    // The command line leaves the recent-file list alone.
    EXPECT_FALSE(cStore.contains("recentFileList"));
}

namespace
{
// A 24-bit image as FreeImage reads it, top row first; null when it cannot be read.
QImage ReadWithFreeImage(const std::string& strPath)
{
    FIBITMAP* pImage = FreeImage_Load(FIF_PNG, strPath.c_str(), 0);
    if (pImage == nullptr)
        return QImage();
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pImage));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pImage));
    QImage cImage;
    if (FreeImage_GetBPP(pImage) == 24)
    {
        cImage = QImage(nWidth, nHeight, QImage::Format_RGB32);
        for (int y = 0; y < nHeight; ++y)
        {
            // FreeImage keeps the rows bottom up, each pixel blue, green, red.
            const BYTE* pRow = FreeImage_GetScanLine(pImage, nHeight - 1 - y);
            for (int x = 0; x < nWidth; ++x)
                cImage.setPixel(x, y, qRgb(pRow[3 * x + 2], pRow[3 * x + 1], pRow[3 * x]));
        }
    }
    FreeImage_Unload(pImage);
    return cImage;
}
} // namespace

TEST_F(ProgramRun, TestExportWritesTheReportAndEightImages)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the test images need a display";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("out"))));
    const SRun sRun =
        RunProgram({QString::fromStdString(c_strSample), "-test", "out", "-test_version", "3"}, m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;

    QStringList vExpected = {"Info.txt"};
    for (const char* szSeries : {"Full_", "Branches_"})
    {
        for (const char* szMode : MainWindow::c_aszTestImageModes)
            vExpected << QString(szSeries) + szMode + ".png";
    }
    vExpected.sort();
    QStringList vWritten = QDir(QString::fromStdString(m_cDir.File("out"))).entryList(QDir::Files);
    vWritten.sort();
    EXPECT_EQ(vWritten, vExpected);

    // The report is the model's, one line per generator.
    std::string strReport;
    // The triangles of the skins that the images draw.
    std::size_t uiTriangles = 0;
    // The report's lines as the generators' skins give them: the command line fills no render buffers.
    std::string strSkinReport;
    std::size_t uiReportedPolygons = 0;
    {
        MainWindow cWindow(false, false);
        ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(c_strSample), false, false));
        CTreeModel& cModel = cWindow.GetActiveTreeWindow(false)->GetModel();
        cModel.ExportCompute(cWindow.GetActiveTreeWindow(false));
        strReport = cModel.GetGeneratorReportTest();
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            std::size_t uiPolygons = 0;
            for (CNode* pNode : pGenerator->GetNodes())
            {
                std::vector<CSkin*> vSkins;
                pNode->GetRenderedSkins(0, vSkins, false);
                for (const CSkin* pSkin : vSkins)
                    uiPolygons += pSkin->GetPolygonCount();
            }
            uiReportedPolygons += uiPolygons;
            strSkinReport += pGenerator->GetName() + ": " +
                             std::to_string(pGenerator->GetNumGeneratedNodes()) + " nodes, " +
                             std::to_string(uiPolygons) + " polygons\n";
        }
        for (CGenerator* pGenerator : cModel.GetActiveGenerators())
        {
            for (CNode* pNode : pGenerator->GetVisibleNodes())
            {
                std::vector<CSkin*> vSkins;
                pNode->GetRenderedSkins(0, vSkins, false);
                for (const CSkin* pSkin : vSkins)
                    uiTriangles += pSkin->GetNumTriangles();
            }
        }
    }
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("out/Info.txt")), strReport);
    EXPECT_EQ(std::count(strReport.begin(), strReport.end(), '\n'), 3);
    // The trunk and the branches report their polygons.
    EXPECT_EQ(strReport, strSkinReport);
    EXPECT_GT(uiReportedPolygons, 0u);

    // 1024 x 1024 colour images in which the model shows (black where it has nothing to draw).
    FIBITMAP* pImage = FreeImage_Load(FIF_PNG, m_cDir.File("out/Full_Color.png").c_str(), 0);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(pImage), 1024u);
    EXPECT_EQ(FreeImage_GetHeight(pImage), 1024u);
    EXPECT_EQ(FreeImage_GetBPP(pImage), 24u);
    std::size_t uiLit = 0;
    for (unsigned int y = 0; y < 1024; ++y)
    {
        const BYTE* pRow = FreeImage_GetScanLine(pImage, static_cast<int>(y));
        for (unsigned int x = 0; x < 3 * 1024; ++x)
            uiLit += pRow[x] != 0 ? 1 : 0;
    }
    FreeImage_Unload(pImage);
    EXPECT_EQ(uiLit > 0, uiTriangles > 0) << uiTriangles << " triangles";

    // Each image is the sample in its render mode, as FreeImage reads it back, against its reference.
    for (const char* szSeries : {"Full_", "Branches_"})
    {
        for (const char* szMode : MainWindow::c_aszTestImageModes)
        {
            const std::string strName = std::string(szSeries) + szMode;
            const QImage cImage = ReadWithFreeImage(m_cDir.File("out/" + strName + ".png"));
            ASSERT_FALSE(cImage.isNull()) << strName;
            EXPECT_TRUE(dvtest::GlReferenceImage("test_export/" + strName, 2, 20).Matches(cImage)) << strName;
        }
    }
}

TEST_F(ProgramRun, ATestExportWithoutAWritableReportFails)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the test images need a display";
    // A folder where the report should be: it cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("out/Info.txt"))));
    const SRun sRun = RunProgram({QString::fromStdString(c_strSample), "-test", "out"}, m_strStart);
    EXPECT_EQ(sRun.m_nExitStatus, 1);
    EXPECT_NE(sRun.m_strOut.find("<dravolith error> Cannot write"), std::string::npos) << sRun.m_strOut;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File("out/Full_AO.png"))));
}

namespace
{
// Lit pixels of each quarter of an image (lower left, lower right, upper left, upper right).
std::vector<std::size_t> LitQuarters(const std::string& strPath)
{
    std::vector<std::size_t> vLit(4, 0);
    FIBITMAP* pImage = FreeImage_Load(FIF_PNG, strPath.c_str(), 0);
    if (pImage == nullptr)
        return {};
    const unsigned int uiWidth = FreeImage_GetWidth(pImage);
    const unsigned int uiHeight = FreeImage_GetHeight(pImage);
    for (unsigned int y = 0; y < uiHeight; ++y)
    {
        // FreeImage keeps the rows bottom up.
        const BYTE* pRow = FreeImage_GetScanLine(pImage, static_cast<int>(y));
        for (unsigned int x = 0; x < uiWidth; ++x)
        {
            if (pRow[3 * x] != 0 || pRow[3 * x + 1] != 0 || pRow[3 * x + 2] != 0)
                ++vLit[(y >= uiHeight / 2 ? 2 : 0) + (x >= uiWidth / 2 ? 1 : 0)];
        }
    }
    FreeImage_Unload(pImage);
    return vLit;
}
} // namespace

TEST_F(ProgramRun, TestImagesFrameTheModelInFourViews)
{
    // Two upright squares through the centre, each drawn from both sides: every view sees one face on.
    MainWindow cWindow(false, false);
    CTreeWindow* pWindow = cWindow.NewCommandLineTreeWindow();
    CTreeModel& cModel = pWindow->GetModel();
    dvtest::CTestTreeBuilder cTree(cModel);
    dvtest::CRenderNode cTemplate;
    CGenerator* pGenerator =
        cTree.AddGenerator(&cTemplate, dvtest::SGeneratorOptions().Below(cModel.GetTreeGenerator()));
    const OrlVec3 aCorners[2][4] = {
        {{0.0f, -2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 8.0f}, {0.0f, -2.0f, 8.0f}},
        {{-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 8.0f}, {-2.0f, 0.0f, 8.0f}},
    };
    for (const auto& aSquare : aCorners)
    {
        for (bool bReversed : {false, true})
        {
            auto pNode = std::make_unique<dvtest::CRenderNode>();
            pNode->MakeSquare(0.0f, 0.0f, 1.0f, 1.0f);
            for (int i = 0; i < 4; ++i)
                pNode->m_cSkin.GetVertices()[i].m_vecPosition = aSquare[bReversed ? 3 - i : i];
            cTree.AddNode(std::move(pNode), pGenerator, cModel.GetStartNode());
        }
    }

    const std::string strFirst = m_cDir.File("first_");
    const std::string strSecond = m_cDir.File("second_");
    ASSERT_TRUE(cWindow.ExportTestImages(QString::fromStdString(strFirst), 0));
    ASSERT_TRUE(cWindow.ExportTestImages(QString::fromStdString(strSecond), 9));
    for (const char* szMode : MainWindow::c_aszTestImageModes)
    {
        const std::vector<std::size_t> vLit = LitQuarters(strFirst + szMode + ".png");
        ASSERT_EQ(vLit.size(), 4u) << szMode;
        for (std::size_t uiQuarter = 0; uiQuarter < 4; ++uiQuarter)
        {
            // The view spans the model's height (8): the upright 4 x 8 square fills half of it.
            EXPECT_NEAR(static_cast<double>(vLit[uiQuarter]), 512.0 * 512.0 / 2, 512.0 * 512.0 / 20)
                << szMode << " view " << uiQuarter;
        }
        // The version does not change the images.
        EXPECT_EQ(dvtest::ReadFile(strFirst + szMode + ".png"),
                  dvtest::ReadFile(strSecond + szMode + ".png"));
    }
}

// The wind touches no geometry: the sample whose wind object fills the effects wind (a stored style puts
// the model's wind state manager into the effects mode as it loads) exports the same file as the sample.
TEST_F(ProgramRun, TheSampleExportsTheSameFileWithTheEffectsWindFilled)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromFile(c_strSample)) << cXml.GetLastError();
    std::string strDocument = cXml.SaveDataToString();
    const std::size_t uiFan = strDocument.find("<Fan>");
    ASSERT_NE(uiFan, std::string::npos);
    const std::size_t uiProperties = strDocument.find("<Properties />", uiFan);
    ASSERT_NE(uiProperties, std::string::npos);
    strDocument.replace(uiProperties, 14,
                        "<Properties><Property><Name>Settings:Mode</Name><Value>0</Value></Property>"
                        "<Property><Name>Presets:Style</Name><Value>8</Value></Property>"
                        "<Property><Name>Settings:Strength</Name><Value>0.9</Value></Property></Properties>");
    m_cDir.WriteFile("windy.dvm", strDocument);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("plain"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("windy"))));
    const SRun sPlain =
        RunProgram({QString::fromStdString(c_strSample), "-export", "plain/tree.obj"}, m_strStart, false);
    const SRun sWindy = RunProgram({"windy.dvm", "-export", "windy/tree.obj"}, m_strStart, false);
    EXPECT_EQ(sPlain.m_nExitStatus, 0) << sPlain.m_strOut;
    EXPECT_EQ(sWindy.m_nExitStatus, 0) << sWindy.m_strOut;
    std::string strWindy = dvtest::ReadFile(m_cDir.File("windy/tree.obj"));
    EXPECT_FALSE(strWindy.empty());
    for (std::size_t uiAt = strWindy.find("windy"); uiAt != std::string::npos;
         uiAt = strWindy.find("windy", uiAt))
        strWindy.replace(uiAt, 5, "plain");
    EXPECT_TRUE(strWindy == dvtest::ReadFile(m_cDir.File("plain/tree.obj")));
}

TEST_F(ProgramRun, TheGameObjExportWritesLevelsMaterialsAndPackedTextures)
{
    // Texture and lightmap coordinates this version cannot compute are not asked for.
    const std::string strOptions = "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n";
    m_cDir.WriteFile("plain.ini", strOptions);
    // The geometry, the library and the game material file (the dialog chooses the first installed packer
    // when the options name none).
    const SRun sPlain = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.obj", "-export_options", "plain.ini"},
        m_strStart);
    ASSERT_FALSE(sPlain.m_bCrashed);
    EXPECT_EQ(sPlain.m_nExitStatus, 0) << sPlain.m_strOut;
    for (const char* pszFile : {"out.obj", "out.mtl", "out.dvgmat"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File(pszFile)))) << pszFile;

    // Naming the standard packer: the packed textures, which the library names.
    m_cDir.WriteFile("game.ini", strOptions + "TexturePacking=Standard\n");
    const SRun sPacked = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "packed.obj", "-export_options", "game.ini"},
        m_strStart);
    ASSERT_FALSE(sPacked.m_bCrashed);
    EXPECT_EQ(sPacked.m_nExitStatus, 0) << sPacked.m_strOut;
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("packed.obj"), aiProcess_Triangulate);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    EXPECT_GT(pScene->mNumMeshes, 0u);
    std::size_t uiTextures = 0;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        aiString strTexture;
        if (pScene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &strTexture) != AI_SUCCESS)
            continue;
        ++uiTextures;
        const std::string strPath = m_cDir.File(strTexture.C_Str());
        FIBITMAP* pBitmap = FreeImage_Load(FreeImage_GetFileType(strPath.c_str()), strPath.c_str());
        EXPECT_NE(pBitmap, nullptr) << strPath;
        if (pBitmap != nullptr)
            FreeImage_Unload(pBitmap);
    }
    EXPECT_GT(uiTextures, 0u) << dvtest::ReadFile(m_cDir.File("packed.mtl"));
    const std::string strGmat = dvtest::ReadFile(m_cDir.File("packed.dvgmat"));
    EXPECT_NE(strGmat.find("Packer=\"Standard\""), std::string::npos) << strGmat;
    EXPECT_NE(strGmat.find("<Map Index=\"0\" File=\""), std::string::npos) << strGmat;
}

// The packed textures are files of the export: when the mesh, the last file, cannot be written, the older
// textures stay as they were and no new file or temporary file is left; the next good export writes all.
TEST_F(ProgramRun, AFailedGameExportLeavesTheOlderPackedTexturesAsTheyWere)
{
    if (!HasDisplay())
        GTEST_SKIP() << "packing textures needs a display";
    m_cDir.WriteFile("game.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                 "TexturePacking=Standard\n");
    const std::vector<std::string> vTextures = {"_Color.png", "_Material.png", "_Normal.png"};
    for (const std::string& strTexture : vTextures)
        m_cDir.WriteFile(strTexture, "the older " + strTexture);
    const QStringList vArguments = {QString::fromStdString(c_strSample), "-export_game", "packed.obj",
                                    "-export_options", "game.ini"};
    // Room for the textures and side files (some hundred bytes), not for the mesh (about 800 kB).
    SRun sRun = RunProgram(vArguments, m_strStart, true, 65536);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 1) << sRun.m_strOut;
    for (const std::string& strTexture : vTextures)
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File(strTexture)), "the older " + strTexture);
    const QStringList vLeft = QDir(QString::fromStdString(m_strStart)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(vLeft.join(' ').toStdString(), "_Color.png _Material.png _Normal.png game.ini");

    sRun = RunProgram(vArguments, m_strStart);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    for (const std::string& strTexture : vTextures)
    {
        const std::string strPath = m_cDir.File(strTexture);
        FIBITMAP* pBitmap = FreeImage_Load(FreeImage_GetFileType(strPath.c_str()), strPath.c_str());
        EXPECT_NE(pBitmap, nullptr) << strTexture;
        if (pBitmap != nullptr)
            FreeImage_Unload(pBitmap);
    }
    for (const char* pszFile : {"packed.obj", "packed.mtl", "packed.dvgmat"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File(pszFile)))) << pszFile;
}

TEST_F(ProgramRun, TheGameFbxExportWritesTheLevelGroupThreeUvSetsAndTheGameMaterialFile)
{
    // Texture and lightmap coordinates this version cannot compute are not asked for.
    m_cDir.WriteFile("game.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.fbx", "-export_options", "game.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    const std::string strGmat = dvtest::ReadFile(m_cDir.File("out.dvgmat"));
    EXPECT_NE(strGmat.find("<Materials Count=\""), std::string::npos) << strGmat;

    // The root batch is a level-of-detail group over the levels.
    struct SManagerDeleter
    {
        void operator()(fbxsdk::FbxManager* p) const { p->Destroy(); }
    };
    std::unique_ptr<fbxsdk::FbxManager, SManagerDeleter> pManager(fbxsdk::FbxManager::Create());
    fbxsdk::FbxScene* pFbxScene = fbxsdk::FbxScene::Create(pManager.get(), "");
    fbxsdk::FbxImporter* pFbxImporter = fbxsdk::FbxImporter::Create(pManager.get(), "");
    ASSERT_TRUE(pFbxImporter->Initialize(m_cDir.File("out.fbx").c_str()));
    ASSERT_TRUE(pFbxImporter->Import(pFbxScene));
    fbxsdk::FbxNode* pGroup = pFbxScene->FindNodeByName("out");
    ASSERT_NE(pGroup, nullptr);
    ASSERT_NE(pGroup->GetNodeAttribute(), nullptr);
    EXPECT_EQ(pGroup->GetNodeAttribute()->GetAttributeType(), fbxsdk::FbxNodeAttribute::eLODGroup);
    EXPECT_GT(pGroup->GetChildCount(), 0);

    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("out.fbx"), aiProcess_Triangulate);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    EXPECT_NE(pScene->mRootNode->FindNode("out"), nullptr);
    ASSERT_GT(pScene->mNumMeshes, 0u);
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        const aiMesh* pMesh = pScene->mMeshes[i];
        EXPECT_NE(pMesh->mTextureCoords[2], nullptr) << pMesh->mName.C_Str();
        EXPECT_NE(pMesh->mColors[0], nullptr) << pMesh->mName.C_Str();
    }
    // The materials name the packed textures that the game material file lists, which exist beside it.
    std::size_t uiTextures = 0;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        aiString strTexture;
        if (pScene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &strTexture) != AI_SUCCESS)
            continue;
        ++uiTextures;
        EXPECT_NE(strGmat.find(std::string("File=\"") + strTexture.C_Str() + "\""), std::string::npos)
            << strTexture.C_Str();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File(strTexture.C_Str()))))
            << strTexture.C_Str();
    }
    EXPECT_GT(uiTextures, 0u) << strGmat;
}

TEST_F(ProgramRun, TheWindFbxExportWritesPc2CachesOfEveryFrame)
{
    m_cDir.WriteFile(
        "wind.ini",
        "[General]\nAnimationWind=true\nFBXCacheFormat=2\nAnimationFPS=24\nAnimationLength=2.5\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export", "wind.fbx", "-export_options", "wind.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File("wind.fbx"))));
    std::size_t uiCaches = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_cDir.File("wind_fpc")))
    {
        if (entry.path().extension() != ".pc2")
            continue;
        ++uiCaches;
        const std::string strBytes = dvtest::ReadFile(entry.path().string());
        dvreaders::SPc2Cache sCache;
        std::string strError;
        ASSERT_TRUE(dvreaders::ReadPc2(reinterpret_cast<const unsigned char*>(strBytes.data()),
                                       strBytes.size(), sCache, strError))
            << entry.path() << ": " << strError;
        // 24 frames a second for 2.5 seconds.
        EXPECT_EQ(sCache.m_uiSamples, 60u) << entry.path();
        EXPECT_GT(sCache.m_uiPoints, 0u) << entry.path();
    }
    EXPECT_GT(uiCaches, 0u);
}

TEST_F(ProgramRun, TheGameChunkFileExportWritesNodesMeshesAndItsMaterialFile)
{
    // Texture and lightmap coordinates this version cannot compute are not asked for.
    m_cDir.WriteFile("cgf.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                "TexturePacking=Standard\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.cgf", "-export_options", "cgf.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    dvreaders::SCgfFile sFile;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadCgfFile(m_cDir.File("out.cgf"), sFile, strError)) << strError;
    const std::vector<std::string> vNames = sFile.NodeNames();
    ASSERT_GE(vNames.size(), 2u);
    EXPECT_EQ(vNames[0], "out_group");
    EXPECT_NE(std::find(vNames.begin(), vNames.end(), "out"), vNames.end());
    EXPECT_FALSE(sFile.m_vMeshes.empty());
    EXPECT_EQ(sFile.Material(0)->m_strName, "out");
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_file(m_cDir.File("out.mtl").c_str()));
    const pugi::xml_node cSub = cDoc.child("Material").child("SubMaterials");
    ASSERT_TRUE(cSub);
    // Every texture the material file names was written beside it (under its saved extension).
    for (const pugi::xml_node& cMaterial : cSub.children("Material"))
    {
        for (const pugi::xml_node& cTexture : cMaterial.child("Textures").children("Texture"))
        {
            const std::string strFile = cTexture.attribute("File").value();
            const std::string strStem = strFile.substr(0, strFile.size() - 4);
            const QStringList vFound = QDir(QString::fromStdString(m_cDir.File("")))
                                           .entryList({QString::fromStdString(strStem + ".*")});
            EXPECT_FALSE(vFound.isEmpty()) << strFile;
        }
    }
}

// The sample exported by the program to a game USD stage with the standard packer: the stage, read by the
// strict text reader and loaded by the independent loader, its game material file beside it and the packed
// textures its texture shaders name.
TEST_F(ProgramRun, TheGameUsdExportWritesAStageThatLoadsWithItsMaterialFile)
{
    m_cDir.WriteFile("game.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                 "TexturePacking=Standard\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.usd", "-export_options", "game.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("out.dvmat"))));
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(m_cDir.File("out.usd"))) << cReader.Error();
    EXPECT_FALSE(cReader.PrimsOfType("Mesh").empty());
    std::size_t uiTextures = 0;
    for (const dvtest::SUsdTextPrim* pShader : cReader.PrimsOfType("Shader"))
    {
        if (pShader->Strings("info:id") != std::vector<std::string>{"UsdUVTexture"})
            continue;
        ++uiTextures;
        const std::vector<std::string> vFile = pShader->Strings("inputs:file");
        ASSERT_EQ(vFile.size(), 1u) << pShader->m_strPath;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File(vFile[0])))) << vFile[0];
    }
    EXPECT_GT(uiTextures, 0u);
    const std::string strGmat = dvtest::ReadFile(m_cDir.File("out.dvgmat"));
    EXPECT_NE(strGmat.find("Packer=\"Standard\""), std::string::npos) << strGmat;
    EXPECT_NE(strGmat.find("<Map Index=\"0\" File=\""), std::string::npos) << strGmat;
    const dvtest::SUsdLoadResult sStage = dvtest::LoadUsd(m_cDir.File("out.usd"), true);
    std::string strWhy;
    ASSERT_TRUE(dvtest::UsdLoaderAvailable(strWhy)) << strWhy;
    ASSERT_TRUE(sStage.m_bOk) << sStage.m_strError;
    EXPECT_EQ(sStage.m_vMeshes.size(), cReader.PrimsOfType("Mesh").size());
}

// A definition that a user writes into the installation's custom_exporters folder, under a name and an
// extension of this run only, removed when the test ends.
class CInstalledDefinition
{
public:
    explicit CInstalledDefinition(const std::string& strExtension)
        : m_strFile(std::string(DV_CUSTOM_EXPORTERS_DIR) + "/test_converter_" + strExtension + ".dme")
    {
    }
    ~CInstalledDefinition() { std::remove(m_strFile.c_str()); }
    CInstalledDefinition(const CInstalledDefinition&) = delete;
    CInstalledDefinition& operator=(const CInstalledDefinition&) = delete;

    void Write(const std::string& strExtension, const std::string& strProgram) const
    {
        std::ofstream(m_strFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DravolithMeshExporter>\n"
                                 << "  <Name>Test converter</Name>\n  <Extension>" << strExtension
                                 << "</Extension>\n  <Executable>" << strProgram
                                 << "</Executable>\n  <ExtraArguments>-ext=" << strExtension
                                 << "</ExtraArguments>\n</DravolithMeshExporter>\n";
    }

private:
    std::string m_strFile;
};

TEST_F(ProgramRun, ACustomExporterConvertsTheSampleAndAFailingOneEndsWithStatusOne)
{
    const std::string strExtension = "tst" + std::to_string(getpid());
    const CInstalledDefinition cDefinition(strExtension);
    const std::string strOutput = "out." + strExtension;
    const QStringList vArguments = {QString::fromStdString(c_strSample), "-export",
                                    QString::fromStdString(strOutput)};

    cDefinition.Write(strExtension, DV_CONVERTER_RECORD);
    SRun sRun = RunProgram(vArguments, m_strStart, false);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    EXPECT_NE(dvtest::ReadFile(m_cDir.File(strOutput)).find("<DravolithRaw"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("out.xml"))));

    // A converter that fails: status 1, its exit code on the console, the older output kept.
    cDefinition.Write(strExtension, DV_CONVERTER_EXIT3);
    m_cDir.WriteFile(strOutput, "old");
    sRun = RunProgram(vArguments, m_strStart, false);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 1) << sRun.m_strOut;
    EXPECT_NE(sRun.m_strOut.find("failed with exit code 3"), std::string::npos) << sRun.m_strOut;
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File(strOutput)), "old");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("out.xml"))));
}

TEST_F(ProgramRun, TheDvGameExportWritesTheSampleWithItsLevelsMaterialsAndWind)
{
    m_cDir.WriteFile("game.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                 "TexturePacking=Standard\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.dv", "-export_options", "game.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    const std::string strFile = dvtest::ReadFile(m_cDir.File("out.dv"));
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadGameEngine8File(std::vector<unsigned char>(strFile.begin(), strFile.end()),
                                               sRoot, strError))
        << strError;
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_VERSION_MAJOR].m_uiValue, 9u);
    EXPECT_FALSE(sRoot.m_vItems[dvreaders::GE8_MATERIALS].m_vItems.empty()) << "the sample's materials";
    const dvreaders::SItem& sLods = sRoot.m_vItems[dvreaders::GE8_LODS];
    ASSERT_FALSE(sLods.m_vItems.empty()) << "the sample's levels";
    EXPECT_GT(sLods.m_vItems[0].m_vItems[0].m_uiCount, 0u);
    EXPECT_GT(sLods.m_vItems[0].m_vItems[1].m_uiCount, 0u);
    // The wind record: a finite configuration, with its style and the sample's oscillation rates.
    const std::vector<unsigned char>& vWind = sRoot.m_vItems[dvreaders::GE8_WIND].m_vBytes;
    ASSERT_EQ(vWind.size(), dvreaders::GameEngine8Wind::c_uiSize);
    for (std::size_t i = 4; i < dvreaders::GameEngine8Wind::c_uiOptions; i += 4)
    {
        float f = 0.0f;
        std::memcpy(&f, vWind.data() + i, 4);
        ASSERT_TRUE(std::isfinite(f)) << i;
    }
    for (const dvreaders::SItem& sLod : sLods.m_vItems)
        for (std::size_t b = 0; b + 4 <= sLod.m_vItems[0].m_vBytes.size(); b += 4)
        {
            float f = 0.0f;
            std::memcpy(&f, sLod.m_vItems[0].m_vBytes.data() + b, 4);
            ASSERT_TRUE(std::isfinite(f)) << b;
        }
}

TEST_F(ProgramRun, TheGameEngine9ExportWritesTheSample)
{
    m_cDir.WriteFile("dv9.ini", "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                "TexturePacking=Standard\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.dv9", "-export_options", "dv9.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    const std::string strFile = dvtest::ReadFile(m_cDir.File("out.dv9"));
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadGameEngine9File(std::vector<unsigned char>(strFile.begin(), strFile.end()),
                                               sRoot, strError))
        << strError;
    EXPECT_EQ(sRoot.m_vItems[12].m_strValue, "Standard");
    EXPECT_FALSE(sRoot.m_vItems[10].m_vItems.empty()) << "the sample's materials";
    ASSERT_FALSE(sRoot.m_vItems[5].m_vItems.empty()) << "the sample's levels";
    EXPECT_GT(sRoot.m_vItems[5].m_vItems[0].m_vItems[0].m_uiCount, 0u);
    const dvreaders::SItem& sWind = sRoot.m_vItems[15];
    ASSERT_EQ(sWind.m_vItems.size(), 20u);
    EXPECT_EQ(sWind.m_vItems[1].m_vItems[0].m_vFloats.size(), 20u);
}

TEST_F(ProgramRun, TheSdkExportWritesTheSampleAndAnEndlessProgramFailsInTime)
{
    const std::string strOptions = "[General]\nAtlasInclude=0\nIncludeLightmapUVs=false\nGroupingLod=1\n"
                                   "TexturePacking=Standard\nSDKBillboardVertexPacking=StandardBillboard\n";
    m_cDir.WriteFile("sdk.ini", strOptions + "SDKVertexPacking=Standard\n");
    const SRun sRun = RunProgram(
        {QString::fromStdString(c_strSample), "-export_game", "out.dvsdk", "-export_options", "sdk.ini"},
        m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut << sRun.m_strErr;
    const std::string strFile = dvtest::ReadFile(m_cDir.File("out.dvsdk"));
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(
        dvreaders::ReadSdkFile(std::vector<unsigned char>(strFile.begin(), strFile.end()), sRoot, strError))
        << strError;
    EXPECT_EQ(sRoot.m_vItems[20].m_strValue, "Standard");
    EXPECT_FALSE(sRoot.m_vItems[6].m_vItems.empty()) << "the sample's materials";
    EXPECT_FALSE(sRoot.m_vItems[31].m_vItems.empty()) << "the sample's levels";
    EXPECT_EQ(sRoot.m_vItems[31].m_vItems.size(), sRoot.m_vItems[40].m_vItems.size());

    // A program that never ends, put into the installation for this run only.
    const std::string strFolder = DV_VERTEX_PACKING_DIR;
    struct SRemove
    {
        std::string m_strFolder;
        ~SRemove()
        {
            QFile::remove(QString::fromStdString(m_strFolder + "/DvTestEndless.xml"));
            QFile::remove(QString::fromStdString(m_strFolder + "/DvTestEndless.lua"));
        }
    } sRemove{strFolder};
    {
        std::ofstream cXml(strFolder + "/DvTestEndless.xml");
        cXml << "<DravolithVertexPacker Program=\"DvTestEndless.lua\"><Stream Name=\"s\">"
                "<Attribute Type=\"float\" Count=\"3\"/></Stream></DravolithVertexPacker>";
        std::ofstream cLua(strFolder + "/DvTestEndless.lua");
        cLua << "local n = 0\nwhile true do\n  n = n + 1\nend\n";
    }
    m_cDir.WriteFile("endless.ini", strOptions + "SDKVertexPacking=DvTestEndless\n");
    const auto tStart = std::chrono::steady_clock::now();
    const SRun sEndless = RunProgram({QString::fromStdString(c_strSample), "-export_game", "endless.dvsdk",
                                      "-export_options", "endless.ini"},
                                     m_strStart);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    ASSERT_FALSE(sEndless.m_bCrashed);
    EXPECT_EQ(sEndless.m_nExitStatus, 1);
    EXPECT_NE((sEndless.m_strOut + sEndless.m_strErr).find("<error> LUA: DvTestEndless.lua:"),
              std::string::npos)
        << sEndless.m_strOut << sEndless.m_strErr;
    EXPECT_LT(dSeconds, 60.0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("endless.dvsdk"))));
}

// "All LODs with billboard" to a game OBJ: the billboard level is the last level file, eight side cards
// and the one from above of six points and four triangles each, and the library names its maps as TIFFs
// of the billboard resolution. Without a display the export fails with one message and writes nothing.
TEST_F(ProgramRun, TheGameObjExportWithBillboardsWritesTheCardsAndTheirImages)
{
    m_cDir.WriteFile("billboard.ini",
                     "[General]\nAtlasInclude=0\nGroupingLod=2\nTextureBillboardResolution=512\n"
                     "TexturePacking=Standard\nTextureSaveFormat=TIFF\n");
    const QStringList vArguments = {QString::fromStdString(c_strSample), "-export_game", "bb.obj",
                                    "-export_options", "billboard.ini"};
    const SRun sHeadless = RunProgram(vArguments, m_strStart, false);
    ASSERT_FALSE(sHeadless.m_bCrashed);
    EXPECT_EQ(sHeadless.m_nExitStatus, 1);
    EXPECT_EQ(sHeadless.m_strOut.find("needs a display"), sHeadless.m_strOut.rfind("needs a display"))
        << sHeadless.m_strOut;
    EXPECT_NE(sHeadless.m_strOut.find("needs a display"), std::string::npos) << sHeadless.m_strOut;
    EXPECT_TRUE(QDir(QString::fromStdString(m_strStart)).entryList({"bb*"}, QDir::Files).isEmpty());

    if (!HasDisplay())
        GTEST_SKIP() << "the billboard images are drawn through the command line's OpenGL context";
    const SRun sRun = RunProgram(vArguments, m_strStart);
    ASSERT_FALSE(sRun.m_bCrashed);
    ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOut;
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("bb_LOD1.obj"),
                                               aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    unsigned int uiVertices = 0;
    unsigned int uiFaces = 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        uiVertices += pScene->mMeshes[i]->mNumVertices;
        uiFaces += pScene->mMeshes[i]->mNumFaces;
    }
    EXPECT_EQ(uiVertices, 54u);
    EXPECT_EQ(uiFaces, 36u);

    const std::string strLibrary = dvtest::ReadFile(m_cDir.File("bb.mtl"));
    const std::size_t uiMaterial = strLibrary.find("newmtl bb_Billboard_Mat");
    ASSERT_NE(uiMaterial, std::string::npos) << strLibrary;
    int nMaps = 0;
    for (const char* pszMap : {"map_Kd ", "map_bump "})
    {
        const std::size_t uiAt = strLibrary.find(pszMap, uiMaterial);
        ASSERT_NE(uiAt, std::string::npos) << pszMap;
        const std::size_t uiFrom = uiAt + std::strlen(pszMap);
        const std::string strFile = strLibrary.substr(uiFrom, strLibrary.find('\n', uiFrom) - uiFrom);
        EXPECT_EQ(QFileInfo(QString::fromStdString(strFile)).suffix().toStdString(), "tiff") << strFile;
        const std::string strPath = m_cDir.File(strFile);
        FIBITMAP* pBitmap = FreeImage_Load(FreeImage_GetFileType(strPath.c_str()), strPath.c_str());
        ASSERT_NE(pBitmap, nullptr) << strPath;
        EXPECT_EQ(FreeImage_GetWidth(pBitmap), 512u) << strFile;
        EXPECT_EQ(FreeImage_GetHeight(pBitmap), 512u) << strFile;
        FreeImage_Unload(pBitmap);
        ++nMaps;
    }
    EXPECT_EQ(nMaps, 2);
}
