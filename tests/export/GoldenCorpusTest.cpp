// The golden corpus: model documents kept in tests/data/golden/ with the files their OBJ export writes
// as baselines (the mesh stored gzip-compressed, "<name>.obj.gz", the rest as written). Each document is
// loaded, computed and exported on one and on sixteen threads, and every written file must equal its
// baseline byte for byte: equal seeds give equal bytes on any thread count within one build. The loaded
// document, computed and saved again, must equal the golden document but for its save date and name. A
// change that moves a single byte of either is a change of behaviour. Beside the baselines, each document's
// OBJ and FBX exports must be the same bytes on 1, 4 and 16 threads, computed whole or in slices.
//
// The shipped samples are copied from the samples folder (and must stay equal to it); the benchmark trees
// are built by the benchmarks' own builders at a smaller size, and the zone tree (whose shipped sample reads
// files beside it) by its builder here. DV_UPDATE_GOLDEN=1 writes the documents and baselines afresh
// instead of reading them, and then compares as usual; a regeneration belongs in a commit that says why the
// bytes changed. A new generator kind adds its document to c_aCorpus.
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"

#include "framework/CSplineProperty.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SExportOptions.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "platform/threads/LoopSchedule.h"

#include "assets/CAssets.h"

#include "tests/support/ShippedPlants.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/model/SequenceIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const std::string c_strGoldenDir = DV_GOLDEN_DIR;
// The shipped samples' folder, from the first sample's path.
const std::string c_strShippedSamples = QFileInfo(QString(DV_SAMPLE_DOCUMENT)).path().toStdString();

// Small enough that the corpus stays near a megabyte and a half, large enough that every level has
// several nodes (5 branches with 3 twigs each, 8 segments around and 10 along).
constexpr dvtest::SBenchmarkTreeSize c_sGoldenBranchSize{5, 3, 8, 10};
constexpr dvtest::SBenchmarkTreeSize c_sGoldenSpineSize{5, 3, 8, 10};

// A zone of an embedded ground of our own (a rolling 12 x 12 grid, included in the model) on the tree's
// start, with four trunks of three branches each where a texture-coordinate mask lets them (u 0.2 .. 0.8),
// the zone adapting its triangles to the mask. An empty answer when the model was built.
std::string BuildZoneGoldenTree(CTreeModel& cModel)
{
    CNode* pBranch = cModel.GetNodeTemplate("Branch");
    CGenerator* pZone = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Zone"));
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
    if (pZone == nullptr || pTrunk == nullptr || pBranches == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pZone) == nullptr ||
        CObjectManager::NewLink(&cModel, pZone, pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
    {
        return "the zone's generators cannot be made";
    }
    pZone->SetName("Ground");
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Ground", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_vLods.resize(3);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    constexpr int c_nCells = 12;
    for (int j = 0; j <= c_nCells; ++j)
    {
        for (int i = 0; i <= c_nCells; ++i)
        {
            const float x = static_cast<float>(i) / c_nCells;
            const float y = static_cast<float>(j) / c_nCells;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(6.0f * x - 3.0f, 6.0f * y - 3.0f, 0.2f * std::sin(5.0f * x) * y);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(x, y);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j < c_nCells; ++j)
    {
        for (int i = 0; i < c_nCells; ++i)
        {
            const int a = j * (c_nCells + 1) + i;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + c_nCells + 2, a, a + c_nCells + 2, a + c_nCells + 1});
        }
    }
    cAssets.LoadMesh(&sMesh, -1);
    CAssets::SMask& sMask = cAssets.Masks()[cAssets.MakeNewMask("Middle band", -1)];
    sMask.m_nType = 1;
    sMask.m_fMinU = 0.2f;
    sMask.m_fMaxU = 0.8f;
    pTrunk->DropMask(sMask.m_nId);
    cModel.MeshAssetsChanged(true, false, false);
    cModel.MaskAssetsChanged(true, false, false);
    const std::string astrEdits[][3] = {
        {"Ground", "Meshes:Enable", "true"},
        {"Ground", "Meshes:Include in model", "true"},
        {"Ground", "Meshes:Place at origin", "true"},
        {"Ground", "Meshes:Growth:Adapt to masks", "true"},
        {"Ground", "Meshes:Meshes:0:Geometry", std::to_string(sMesh.m_nId)},
        {"Trunk", "Generation:Frequency", "4"},
        {"Trunk", "Spine:Orientation:Start angle", "0"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "3"},
    };
    for (const auto& astrEdit : astrEdits)
    {
        if (!cModel.EditProperty(astrEdit[0], astrEdit[1], astrEdit[2]))
        {
            return "cannot set " + astrEdit[1];
        }
    }
    cModel.RandomizeWithSeed(2);
    return std::string();
}

struct SGoldenDocument
{
    // The file names' stem in the corpus.
    const char* m_szName;
    // Builds the document's model; null for a shipped sample of the same name, which is copied. An empty
    // answer when the model was built.
    std::function<std::string(CTreeModel&)> m_fnBuild;
};

const SGoldenDocument c_aCorpus[] = {
    {"sample_tree", nullptr},
    {"leaf_mesh_tree", nullptr},
    {"cap_tree", nullptr},
    {"knot_tree", nullptr},
    {"fin_tree", nullptr},
    {"batched_leaf_tree", nullptr},
    {"decal_tree", nullptr},
    {"branch_mesh_tree", nullptr},
    {"card_tree", nullptr},
    {"frond_tree", nullptr},
    {"cage_tree", nullptr},
    {"leaf_tree", nullptr},
    {"subdiv_tree", nullptr},
    {"stitch_tree", nullptr},
    {"branch_benchmark_tree",
     [](CTreeModel& cModel) { return dvtest::BuildBranchBenchmarkTree(cModel, c_sGoldenBranchSize); }},
    {"spine_benchmark_tree",
     [](CTreeModel& cModel) { return dvtest::BuildSpineBenchmarkTree(cModel, c_sGoldenSpineSize); }},
    {"zone_tree", BuildZoneGoldenTree},
};

bool UpdateAsked()
{
    const char* szUpdate = std::getenv("DV_UPDATE_GOLDEN");
    return szUpdate != nullptr && std::string(szUpdate) == "1";
}

std::string GoldenPath(const std::string& strFile)
{
    return c_strGoldenDir + "/" + strFile;
}

// The stored form of an exported file: meshes are kept compressed.
std::string BaselineName(const std::string& strFile)
{
    return QFileInfo(QString::fromStdString(strFile)).suffix() == "obj" ? strFile + ".gz" : strFile;
}

bool IsCompressed(const std::string& strPath)
{
    return strPath.size() > 3 && strPath.compare(strPath.size() - 3, 3, ".gz") == 0;
}

// The content of a plain or gzip-compressed file; false when it cannot be read whole.
bool ReadContent(const std::string& strPath, std::string& strContent)
{
    strContent.clear();
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    char acChunk[1 << 16];
    int nRead = 0;
    while ((nRead = gzread(pFile, acChunk, sizeof(acChunk))) > 0)
    {
        strContent.append(acChunk, static_cast<std::size_t>(nRead));
    }
    return gzclose(pFile) == Z_OK && nRead == 0;
}

// Writes the content, gzip-compressed when the name ends in ".gz" (with zlib's fixed header, so the
// same content gives the same file).
bool WriteContent(const std::string& strPath, const std::string& strContent)
{
    gzFile pFile = gzopen(strPath.c_str(), IsCompressed(strPath) ? "wb9" : "wbT");
    if (pFile == nullptr)
    {
        return false;
    }
    const bool bWritten =
        strContent.empty() || gzwrite(pFile, strContent.data(), static_cast<unsigned>(strContent.size())) ==
                                  static_cast<int>(strContent.size());
    return gzclose(pFile) == Z_OK && bWritten;
}

// Empty when the texts are equal; otherwise where they first differ (byte offset, line and both lines)
// and their sizes.
std::string FirstDifference(const std::string& strExpected, const std::string& strActual)
{
    if (strExpected == strActual)
    {
        return std::string();
    }
    const auto pairMismatch =
        std::mismatch(strExpected.begin(), strExpected.end(), strActual.begin(), strActual.end());
    const std::size_t uiOffset = static_cast<std::size_t>(pairMismatch.first - strExpected.begin());
    const std::size_t uiLineStart = strExpected.rfind('\n', uiOffset == 0 ? 0 : uiOffset - 1);
    const std::size_t uiFrom = uiLineStart == std::string::npos || uiOffset == 0 ? 0 : uiLineStart + 1;
    const auto LineAt = [uiFrom](const std::string& strText)
    {
        const std::string strLine = strText.substr(uiFrom, strText.find('\n', uiFrom) - uiFrom);
        return strLine.size() > 200 ? strLine.substr(0, 200) + "..." : strLine;
    };
    const long nLine =
        1 + std::count(strExpected.begin(), strExpected.begin() + static_cast<long>(uiFrom), '\n');
    return "first difference at byte " + std::to_string(uiOffset) + " (line " + std::to_string(nLine) +
           ")\n  baseline: " + LineAt(strExpected) + "\n  now:      " + LineAt(strActual) +
           "\n  sizes: baseline " + std::to_string(strExpected.size()) + ", now " +
           std::to_string(strActual.size()) + " bytes";
}

// Erases what stands between the first strOpen at or after uiFrom (npos: none) and the strClose after it.
void EraseBetween(std::string& strText, std::size_t uiFrom, const std::string& strOpen,
                  const std::string& strClose)
{
    const std::size_t uiOpen = uiFrom == std::string::npos ? uiFrom : strText.find(strOpen, uiFrom);
    if (uiOpen == std::string::npos)
    {
        return;
    }
    const std::size_t uiStart = uiOpen + strOpen.size();
    const std::size_t uiEnd = strText.find(strClose, uiStart);
    if (uiEnd != std::string::npos)
    {
        strText.erase(uiStart, uiEnd - uiStart);
    }
}

// A saved document's text without the two entries that do not come from the model: the day it was saved
// (the tree information's "Date" item) and the document's name, which is the name of the file it was
// last read from or written to (the first "Name" of the "Window" element).
std::string WithoutSaveDateAndName(std::string strDocument)
{
    EraseBetween(strDocument, 0, "<Item Key=\"Date\" Value=\"", "\"");
    EraseBetween(strDocument, strDocument.find("<Window>"), "<Name>", "</Name>");
    return strDocument;
}

// The files of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& strFolder)
{
    std::vector<std::string> vFiles;
    for (const QString& strFile : QDir(QString::fromStdString(strFolder)).entryList(QDir::Files, QDir::Name))
    {
        vFiles.push_back(strFile.toStdString());
    }
    return vFiles;
}

// The contents of the files of a folder, by file name.
std::map<std::string, std::string> ContentsOf(const std::string& strFolder)
{
    std::map<std::string, std::string> mapFiles;
    for (const std::string& strFile : FilesIn(strFolder))
    {
        EXPECT_TRUE(ReadContent(strFolder + "/" + strFile, mapFiles[strFile])) << strFile;
    }
    return mapFiles;
}

// The baseline files of a document in the corpus: "<name>.*" but the document itself.
std::vector<std::string> BaselinesOf(const std::string& strName)
{
    std::vector<std::string> vBaselines;
    for (const std::string& strFile : FilesIn(c_strGoldenDir))
    {
        if (strFile.rfind(strName + ".", 0) == 0 && strFile != strName + ".dvm")
        {
            vBaselines.push_back(strFile);
        }
    }
    return vBaselines;
}

// Names the document in the test's messages.
void PrintTo(const SGoldenDocument& sDocument, std::ostream* pStream)
{
    *pStream << sDocument.m_szName;
}

// Registers what the documents need and gives each test a folder of its own.
class GoldenCorpusTrees : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override
    {
        dvtest::SysApp().SetCustomPropertyFactory(nullptr);
        omp_set_num_threads(m_nThreads);
    }

    dvtest::TempDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

class GoldenCorpus : public GoldenCorpusTrees, public testing::WithParamInterface<SGoldenDocument>
{
protected:
    std::string Name() const { return GetParam().m_szName; }
    std::string Document() const { return GoldenPath(Name() + ".dvm"); }
    std::string ShippedSample() const { return c_strShippedSamples + "/" + Name() + ".dvm"; }

    // Writes the golden document afresh: the shipped sample copied, any other built, computed and saved.
    void WriteDocument()
    {
        if (GetParam().m_fnBuild == nullptr)
        {
            ASSERT_TRUE(QFile::exists(QString::fromStdString(ShippedSample()))) << ShippedSample();
            QFile::remove(QString::fromStdString(Document()));
            ASSERT_TRUE(
                QFile::copy(QString::fromStdString(ShippedSample()), QString::fromStdString(Document())))
                << Document();
            return;
        }
        dvtest::CSequenceIdentifiers cServices;
        omp_set_num_threads(1);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(1);
        cModel.SetComputeClock([]() { return 0.0; });
        const std::string strError = GetParam().m_fnBuild(cModel);
        ASSERT_EQ(strError, "") << Name();
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.UpdateStats();
        ASSERT_TRUE(cDocument.SaveFile(Document(), false, false)) << Document();
    }

    // Loads the golden document on the thread count into the document. A compute that has taken more than
    // 300 ms goes on in slices (documents keep only the style chosen); a clock that stands still keeps
    // that switch off a loaded machine where the document is to be compared.
    void Load(CTreeDocument& cDocument, int nThreads, bool bStandingClock)
    {
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(cDocument.LoadFile(Document(), false, nullptr, false)) << Document();
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        if (bStandingClock)
        {
            cModel.SetComputeClock([]() { return 0.0; });
        }
    }

    // Loads the golden document, computes it once and saves it as "<name>.dvm" in the folder, as the
    // golden documents were saved.
    void SaveAgainTo(const std::string& strFolder, int nThreads)
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(strFolder)));
        CTreeDocument cDocument;
        Load(cDocument, nThreads, true);
        if (HasFatalFailure())
        {
            return;
        }
        CTreeModel& cModel = cDocument.GetModel();
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.UpdateStats();
        ASSERT_TRUE(cDocument.SaveFile(strFolder + "/" + Name() + ".dvm", false, false));
    }

    // Loads the golden document and exports it to "<name>.obj" in the folder, computed for the export on
    // the real clock, with the default options: as a window exports its model, which is drawn again, or
    // with bCommandLine as the command line does, whose model is discarded after the export.
    void ExportTo(const std::string& strFolder, int nThreads, bool bCommandLine)
    {
        ExportAs(strFolder + "/" + Name() + ".obj", nThreads, bCommandLine, SExportOptions());
    }
    // The same to the file strFile (its folder made), with the options sOptions.
    void ExportAs(const std::string& strFile, int nThreads, bool bCommandLine, const SExportOptions& sOptions)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(strFile)).absolutePath()));
        CTreeDocument cDocument;
        Load(cDocument, nThreads, false);
        if (HasFatalFailure())
        {
            return;
        }
        CTreeModel& cModel = cDocument.GetModel();
        cModel.ExportCompute(nullptr, bCommandLine ? CTreeModel::EDrawnAfterExport::NOT_DRAWN
                                                   : CTreeModel::EDrawnAfterExport::DRAWN);
        std::map<std::string, std::string> mapUsage;
        ASSERT_EQ(CExportManager::Get()->Start(&cModel, sOptions, QString::fromStdString(strFile), mapUsage,
                                               bCommandLine ? CExportManager::EModelAfter::DISCARDED
                                                            : CExportManager::EModelAfter::KEPT),
                  CExportManager::EXPORT_WRITTEN);
    }

    // Replaces the document's baselines with the files of an export.
    void WriteBaselines(const std::string& strFolder)
    {
        for (const std::string& strOld : BaselinesOf(Name()))
        {
            ASSERT_TRUE(QFile::remove(QString::fromStdString(GoldenPath(strOld)))) << strOld;
        }
        for (const std::string& strFile : FilesIn(strFolder))
        {
            std::string strContent;
            ASSERT_TRUE(ReadContent(strFolder + "/" + strFile, strContent)) << strFile;
            ASSERT_TRUE(WriteContent(GoldenPath(BaselineName(strFile)), strContent)) << strFile;
        }
    }

    // Every file of the export equals its baseline, and every baseline was written.
    void ExpectBaselines(const std::string& strFolder, const std::string& strRun)
    {
        std::vector<std::string> vWritten;
        for (const std::string& strFile : FilesIn(strFolder))
        {
            vWritten.push_back(BaselineName(strFile));
        }
        EXPECT_EQ(vWritten, BaselinesOf(Name()))
            << strRun << ": the export wrote other files than the baselines";
        for (const std::string& strBaseline : BaselinesOf(Name()))
        {
            const std::string strWritten =
                strFolder + "/" +
                (IsCompressed(strBaseline) ? strBaseline.substr(0, strBaseline.size() - 3) : strBaseline);
            std::string strExpected;
            std::string strActual;
            ASSERT_TRUE(ReadContent(GoldenPath(strBaseline), strExpected)) << GoldenPath(strBaseline);
            if (!ReadContent(strWritten, strActual))
            {
                continue;
            }
            const std::string strDifference = FirstDifference(strExpected, strActual);
            EXPECT_TRUE(strDifference.empty())
                << strRun << ": " << strWritten << " differs from the baseline " << GoldenPath(strBaseline)
                << "\n"
                << strDifference;
        }
    }
};
} // namespace

TEST_P(GoldenCorpus, ExportsItsBaselinesAndSavesItselfAgain)
{
    if (UpdateAsked())
    {
        std::printf("DV_UPDATE_GOLDEN=1: writing %s and its baselines in %s\n", Document().c_str(),
                    c_strGoldenDir.c_str());
        WriteDocument();
        if (!HasFatalFailure())
        {
            ExportTo(m_cDir.File("update"), 16, false);
        }
        if (!HasFatalFailure())
        {
            WriteBaselines(m_cDir.File("update"));
        }
        if (HasFatalFailure())
        {
            return;
        }
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(Document())))
        << Document() << " is missing; DV_UPDATE_GOLDEN=1 writes it";
    ASSERT_FALSE(BaselinesOf(Name()).empty())
        << Name() << " has no baselines; DV_UPDATE_GOLDEN=1 writes them";

    std::string strGolden;
    ASSERT_TRUE(ReadContent(Document(), strGolden)) << Document();
    if (GetParam().m_fnBuild == nullptr)
    {
        std::string strShipped;
        ASSERT_TRUE(ReadContent(ShippedSample(), strShipped)) << ShippedSample();
        const std::string strDifference = FirstDifference(strGolden, strShipped);
        EXPECT_TRUE(strDifference.empty())
            << "the shipped sample " << ShippedSample() << " is not the golden copy " << Document()
            << " (DV_UPDATE_GOLDEN=1 copies it)\n"
            << strDifference;
    }

    for (const int nThreads : {1, 16})
    {
        const std::string strRun = std::to_string(nThreads) + " threads";
        const std::string strFolder = m_cDir.File(std::to_string(nThreads));
        ExportTo(strFolder, nThreads, false);
        if (HasFatalFailure())
        {
            return;
        }
        ExpectBaselines(strFolder, strRun);
        // The command line's export, which leaves out and releases what it no longer reads, writes the
        // same files.
        const std::string strCommandLine = strFolder + "-command-line";
        ExportTo(strCommandLine, nThreads, true);
        if (HasFatalFailure())
        {
            return;
        }
        ExpectBaselines(strCommandLine, strRun + ", command line");

        // The documents are compared as text: the compressed bytes change with the date.
        SaveAgainTo(strFolder + "-saved", nThreads);
        if (HasFatalFailure())
        {
            return;
        }
        std::string strSaved;
        ASSERT_TRUE(ReadContent(strFolder + "-saved/" + Name() + ".dvm", strSaved));
        const std::string strDifference =
            FirstDifference(WithoutSaveDateAndName(strGolden), WithoutSaveDateAndName(strSaved));
        EXPECT_TRUE(strDifference.empty()) << strRun << ": the loaded document, saved again, differs from "
                                           << Document() << " (save date and document name left out)\n"
                                           << strDifference;
    }
}

// Nothing of a document depends on the application's custom property kinds: loaded, computed and saved
// without them (as by a program without the window's services), every document is the same again, its
// material tables with their weight-curve and UV-patch columns included.
TEST_P(GoldenCorpus, SavesItselfAgainWithoutTheProgramsPropertyKinds)
{
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
    std::string strGolden;
    ASSERT_TRUE(ReadContent(Document(), strGolden)) << Document();
    const std::string strFolder = m_cDir.File("saved");
    SaveAgainTo(strFolder, 1);
    if (HasFatalFailure())
    {
        return;
    }
    std::string strSaved;
    ASSERT_TRUE(ReadContent(strFolder + "/" + Name() + ".dvm", strSaved));
    const std::string strDifference =
        FirstDifference(WithoutSaveDateAndName(strGolden), WithoutSaveDateAndName(strSaved));
    EXPECT_TRUE(strDifference.empty()) << "the loaded document, saved again without the property kinds, "
                                          "differs from "
                                       << Document() << "\n"
                                       << strDifference;
}

// A document saved after a compute records the figures of its geometry, also where no window has drawn
// it: the triangles and the bounds that an export of the same document counts (before a collision pass,
// which a save does not run).
TEST_P(GoldenCorpus, RecordsTheTrianglesAndBoundsOfItsGeometry)
{
    const std::string strPath = m_cDir.File("counted.dvm");
    {
        CTreeDocument cDocument;
        Load(cDocument, 1, true);
        if (HasFatalFailure())
        {
            return;
        }
        bool bChanged = false;
        cDocument.GetModel().ComputeNormal(bChanged);
        ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));
    }
    int nTotal = -1;
    OrlBox3 cBounds;
    ASSERT_TRUE(CTreeDocument::GetFileStats(strPath, nTotal, cBounds));

    CTreeDocument cExported;
    Load(cExported, 1, true);
    if (HasFatalFailure())
    {
        return;
    }
    CTreeModel& cModel = cExported.GetModel();
    cModel.ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
    EXPECT_GT(nTotal, 0);
    // A save runs no collision pass of its own: what the export's pass knocked out is counted back.
    EXPECT_EQ(cExported.ComputeTotalTriangles() + cModel.GetNumBatchedLeafPolysRemovedByCollision(), nTotal);
    const OrlBox3& cCounted = cModel.m_sStats.m_cExtents;
    ASSERT_TRUE(cCounted.IsValid());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cCounted.m_vecMin[i], cBounds.m_vecMin[i]) << "axis " << i;
        EXPECT_EQ(cCounted.m_vecMax[i], cBounds.m_vecMax[i]) << "axis " << i;
    }
}

// No result follows which thread takes which item of a loop, or when: with every compute loop that names
// its schedule handing out one item at a time to whichever thread asks first, each document exports its
// baselines on 1, 4 and 16 threads.
TEST_P(GoldenCorpus, ExportsItsBaselinesWithEveryLoopHandingOutOneItemAtATime)
{
    const dvthreads::CForcedLoopSchedule cForced(dvthreads::ELoopSchedule::DYNAMIC, 1);
    for (const int nThreads : {1, 4, 16})
    {
        const std::string strFolder = m_cDir.File("dynamic-" + std::to_string(nThreads));
        ExportTo(strFolder, nThreads, false);
        if (HasFatalFailure())
        {
            return;
        }
        ExpectBaselines(strFolder, std::to_string(nThreads) + " threads, loops dynamic by one");
    }
}

namespace
{
// The files that an OBJ and an FBX export of the computed model write into the folder, emptied first, by
// file name. The path is the same on every call, as the FBX file names it.
std::map<std::string, std::string> ExportObjAndFbx(CTreeModel& cModel, const std::string& strFolder,
                                                   const std::string& strName)
{
    std::map<std::string, std::string> mapFiles;
    QDir(QString::fromStdString(strFolder)).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(QString::fromStdString(strFolder)));
    cModel.ExportCompute(nullptr);
    for (const char* szExtension : {".obj", ".fbx"})
    {
        std::map<std::string, std::string> mapUsage;
        EXPECT_EQ(CExportManager::Get()->Start(
                      &cModel, SExportOptions(),
                      QString::fromStdString(strFolder + "/" + strName + szExtension), mapUsage),
                  CExportManager::EXPORT_WRITTEN)
            << szExtension;
    }
    mapFiles = ContentsOf(strFolder);
    EXPECT_EQ(mapFiles.count(strName + ".fbx"), 1u);
    return mapFiles;
}

void ExpectSameFiles(const std::map<std::string, std::string>& mapReference,
                     const std::map<std::string, std::string>& mapFiles, const std::string& strRun)
{
    ASSERT_EQ(mapFiles.size(), mapReference.size()) << strRun;
    for (const auto& [strFile, strContent] : mapReference)
    {
        const auto it = mapFiles.find(strFile);
        ASSERT_NE(it, mapFiles.end()) << strRun << ": " << strFile;
        const std::string strDifference = FirstDifference(strContent, it->second);
        EXPECT_TRUE(strDifference.empty()) << strRun << ": " << strFile << "\n" << strDifference;
    }
}

// Every node's skins, in the generators' node order: each node's name with the bytes of its skins'
// vertices, extras and indices.
std::vector<std::string> NodeSkinBytes(CTreeModel& cModel)
{
    std::vector<std::string> vNodes;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (CNode* pNode : pGenerator->GetNodes())
        {
            std::string strBytes = pGenerator->GetName() + " " + std::to_string(vNodes.size()) + ":";
            std::vector<CSkin*> vSkins;
            pNode->GetLodSkins(vSkins);
            for (const CSkin* pSkin : vSkins)
            {
                if (pSkin == nullptr)
                {
                    continue;
                }
                const auto Add = [&strBytes](const void* pData, std::size_t uiBytes)
                { strBytes.append(static_cast<const char*>(pData), uiBytes); };
                Add(pSkin->GetVertices(), sizeof(CSkinVertex) * pSkin->GetNumVertices());
                Add(pSkin->GetExtras(), sizeof(CSkinVertexExtra) * pSkin->GetNumVertices());
                Add(pSkin->GetQuadIndices(), sizeof(unsigned int) * pSkin->GetNumQuadIndices());
                Add(pSkin->GetIndices(), sizeof(unsigned int) * pSkin->GetNumIndices());
            }
            vNodes.push_back(strBytes);
        }
    }
    return vNodes;
}

void ExpectSameNodeSkins(const std::vector<std::string>& vReference, const std::vector<std::string>& vNodes)
{
    ASSERT_EQ(vNodes.size(), vReference.size());
    for (std::size_t i = 0; i < vReference.size(); ++i)
    {
        EXPECT_TRUE(vNodes[i] == vReference[i])
            << "node " << i << " (" << vReference[i].substr(0, vReference[i].find(':')) << ") differs";
    }
}

struct SThreadCase
{
    int m_nThreads;
    bool m_bSliced;
    std::string Run() const
    {
        return std::to_string(m_nThreads) + " threads" + (m_bSliced ? ", sliced" : ", whole");
    }
};
const SThreadCase c_aThreadCases[] = {{1, false}, {1, true}, {4, false}, {4, true}, {16, false}, {16, true}};
} // namespace

// The OBJ and FBX exports of each document, written to one path, are the same bytes on 1, 4 and 16
// threads, computed whole or in slices: the node order, the levels of detail and the batch walk follow
// no thread's timing.
TEST_P(GoldenCorpus, ExportsTheSameObjAndFbxBytesOnAnyThreadCountWholeOrSliced)
{
    std::map<std::string, std::string> mapReference;
    for (const SThreadCase& sCase : c_aThreadCases)
    {
        CTreeDocument cDocument;
        Load(cDocument, sCase.m_nThreads, true);
        if (HasFatalFailure())
        {
            return;
        }
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        const std::map<std::string, std::string> mapFiles =
            ExportObjAndFbx(cModel, m_cDir.File("same"), Name());
        if (mapReference.empty())
        {
            mapReference = mapFiles;
            continue;
        }
        ExpectSameFiles(mapReference, mapFiles, sCase.Run());
    }
}

// The command line's USD, Alembic and raw XML exports release the model's meshes while the compile reads
// them: they write the bytes of a window's export, which keeps them, also with the leaf references,
// branch spines and bones that the writers take from the compiled geometry besides its batches.
TEST_P(GoldenCorpus, CommandLineUsdAlembicAndRawExportsWriteTheBytesOfAWindowsExport)
{
    SExportOptions sOptions;
    sOptions.IncludeLeafReferences = true;
    sOptions.IncludeBranchSpines = true;
    sOptions.IncludeBones = true;
    for (const char* szExtension : {".usd", ".abc", ".xml"})
    {
        // One path for both, which the files may name.
        const std::string strFolder = m_cDir.File("released");
        std::map<std::string, std::string> mapWindow;
        for (const bool bCommandLine : {false, true})
        {
            QDir(QString::fromStdString(strFolder)).removeRecursively();
            ExportAs(strFolder + "/" + Name() + szExtension, 16, bCommandLine, sOptions);
            if (HasFatalFailure())
            {
                return;
            }
            const std::map<std::string, std::string> mapFiles = ContentsOf(strFolder);
            EXPECT_EQ(mapFiles.count(Name() + szExtension), 1u) << szExtension;
            if (!bCommandLine)
            {
                mapWindow = mapFiles;
                continue;
            }
            ExpectSameFiles(mapWindow, mapFiles, std::string(szExtension) + ", command line");
        }
    }
}

// Each document computed, then computed again after every classic-mode generator's frequency rises, so
// that parents that already have children get more of them: a reload of the saved result computes the
// same bytes, and one thread and sixteen give the same skins.
TEST_P(GoldenCorpus, MoreChildrenOnExistingParentsReloadToTheSameBytes)
{
    std::vector<std::string> vOneThread;
    for (const int nThreads : {1, 16})
    {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        std::map<std::string, std::string> mapReference;
        std::vector<std::string> vReferenceSkins;
        {
            CTreeDocument cDocument;
            Load(cDocument, nThreads, true);
            if (HasFatalFailure())
            {
                return;
            }
            CTreeModel& cModel = cDocument.GetModel();
            bool bChanged = false;
            cModel.ComputeNormal(bChanged);
            int nRaised = 0;
            for (CGenerator* pGenerator : cModel.GetGenerators())
            {
                auto* pFrequency =
                    dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Generation:Frequency"));
                if (pFrequency != nullptr && pGenerator->GetCurrentGenerationAlgorithmIndex() == 0 &&
                    pGenerator->GetLevel() >= 2)
                {
                    ASSERT_TRUE(
                        cModel.EditProperty(pGenerator->GetName(), "Generation:Frequency",
                                            std::to_string(static_cast<int>(pFrequency->m_fValue) + 2)));
                    ++nRaised;
                }
            }
            ASSERT_GT(nRaised, 0);
            cModel.ComputeNormal(bChanged);
            ASSERT_TRUE(cDocument.SaveFile(m_cDir.File("more.dvm"), false, false));
            mapReference = ExportObjAndFbx(cModel, m_cDir.File("same"), "more");
            vReferenceSkins = NodeSkinBytes(cModel);
        }
        CTreeDocument cLoaded;
        ASSERT_TRUE(cLoaded.LoadFile(m_cDir.File("more.dvm"), false, nullptr, false));
        CTreeModel& cModel = cLoaded.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetComputeClock([]() { return 0.0; });
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        ExpectSameFiles(mapReference, ExportObjAndFbx(cModel, m_cDir.File("same"), "more"), "after reload");
        ExpectSameNodeSkins(vReferenceSkins, NodeSkinBytes(cModel));
        if (vOneThread.empty())
        {
            vOneThread = vReferenceSkins;
        }
        else
        {
            ExpectSameNodeSkins(vOneThread, vReferenceSkins);
        }
    }
    omp_set_num_threads(16);
}

// The branch benchmark tree with many branches and twigs placed in the classic mode, whose parents place
// their children on every thread at once (the golden copy is too small for a parent's children to be
// shared among threads): its exports are the same bytes on any thread count, whole or sliced, run after
// run, and after a save and reload.
TEST_F(GoldenCorpusTrees, ClassicBranchTreeExportsTheSameObjAndFbxBytesOnAnyThreadCount)
{
    std::map<std::string, std::string> mapReference;
    for (const SThreadCase& sCase : c_aThreadCases)
    {
        for (int nRepeat = 0; nRepeat < (sCase.m_nThreads == 16 ? 4 : 1); ++nRepeat)
        {
            omp_set_num_threads(sCase.m_nThreads);
            CTreeDocument cDocument;
            CTreeModel& cModel = cDocument.GetModel();
            cModel.SetComputeThreadCount(sCase.m_nThreads);
            cModel.SetComputeClock([]() { return 0.0; });
            ASSERT_EQ(dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{24, 8, 4, 6}), "");
            cModel.SetUseQuantumComputing(sCase.m_bSliced);
            bool bChanged = false;
            cModel.ComputeNormal(bChanged);
            // Saved to one path by every run, as the FBX file names the document it came from.
            ASSERT_TRUE(cDocument.SaveFile(m_cDir.File("classic.dvm"), false, false));
            const std::map<std::string, std::string> mapFiles =
                ExportObjAndFbx(cModel, m_cDir.File("same"), "classic");
            if (mapReference.empty())
            {
                mapReference = mapFiles;
                continue;
            }
            ExpectSameFiles(mapReference, mapFiles, sCase.Run() + ", run " + std::to_string(nRepeat));
        }
    }
    omp_set_num_threads(16);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(m_cDir.File("classic.dvm"), false, nullptr, false));
    CTreeModel& cModel = cLoaded.GetModel();
    cModel.SetComputeThreadCount(16);
    cModel.SetComputeClock([]() { return 0.0; });
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    ExpectSameFiles(mapReference, ExportObjAndFbx(cModel, m_cDir.File("same"), "classic"), "after reload");
}

// The branch benchmark tree, whose parents make their children on every thread at once, built and computed
// under identifiers drawn from one sequence: every node gets the same identifier on one thread and on
// sixteen, run after run, as the nodes' order and not the threads' timing decides who draws which.
TEST_F(GoldenCorpusTrees, ClassicBranchTreeGivesItsNodesTheSameIdentifiersOnAnyThreadCount)
{
    std::vector<std::string> vReference;
    for (const int nThreads : {1, 16, 16, 16, 4})
    {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        dvtest::CSequenceIdentifiers cServices;
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetComputeClock([]() { return 0.0; });
        ASSERT_EQ(dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{24, 8, 4, 6}), "");
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::vector<std::string> vIdentifiers;
        for (const CGenerator* pGenerator : cModel.GetGenerators())
        {
            for (const CNode* pNode : pGenerator->GetNodes())
            {
                const ORL_GUID& sGuid = pNode->GetGuid();
                vIdentifiers.push_back(pGenerator->GetName() + " " + std::to_string(sGuid.m_uData1) + "-" +
                                       std::to_string(sGuid.m_uData2) + "-" + std::to_string(sGuid.m_uData3));
            }
        }
        ASSERT_GT(vIdentifiers.size(), 200u);
        if (vReference.empty())
        {
            vReference = vIdentifiers;
            continue;
        }
        ASSERT_EQ(vIdentifiers.size(), vReference.size());
        for (std::size_t i = 0; i < vReference.size(); ++i)
        {
            ASSERT_EQ(vIdentifiers[i], vReference[i]) << "node " << i;
        }
    }
}

// The same tree computed whole once, then again with every node dirty in slices that end wherever a clock that runs fast says (every few checks, at
// points that differ from run to run and thread count to thread count), carried on pass after pass as the
// idle passes do, or dropped half way by the export: the exports are the bytes of the whole compute.
TEST_F(GoldenCorpusTrees, ClassicBranchTreeExportsTheSameBytesWhereverItsSlicesEnd)
{
    std::map<std::string, std::string> mapReference;
    struct SSliceCase
    {
        int m_nThreads;
        double m_dStepMs;   // clock advance per reading
        int m_nPassesFirst; // sliced passes before the export; 0: until the compute is done
    };
    const SSliceCase aCases[] = {{1, 0.0, 0},    {1, 37.0, 0},  {4, 61.0, 0},  {16, 101.0, 0},
                                 {16, 151.0, 0}, {4, 101.0, 2}, {16, 61.0, 3}, {16, 301.0, 1}};
    for (const SSliceCase& sCase : aCases)
    {
        omp_set_num_threads(sCase.m_nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        auto pNow = std::make_shared<double>(0.0);
        const double dStep = sCase.m_dStepMs;
        cModel.SetComputeClock([pNow, dStep]() { return *pNow += dStep; });
        ASSERT_EQ(dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{24, 8, 4, 6}), "");
        // The first compute of a model is always whole: slices come with the edits after it.
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
        }
        cModel.NeedsCompute();
        cModel.SetUseQuantumComputing(sCase.m_dStepMs > 0.0);
        int nPasses = 0;
        do
        {
            cModel.Compute();
            ++nPasses;
        } while (cModel.IsComputeNeeded() && nPasses < 100000 &&
                 (sCase.m_nPassesFirst == 0 || nPasses < sCase.m_nPassesFirst));
        ASSERT_TRUE(cDocument.SaveFile(m_cDir.File("classic.dvm"), false, false));
        const std::map<std::string, std::string> mapFiles =
            ExportObjAndFbx(cModel, m_cDir.File("same"), "classic");
        const std::string strRun = std::to_string(sCase.m_nThreads) + " threads, step " +
                                   std::to_string(sCase.m_dStepMs) + " ms, " + std::to_string(nPasses) +
                                   " passes";
        if (mapReference.empty())
        {
            mapReference = mapFiles;
            continue;
        }
        ExpectSameFiles(mapReference, mapFiles, strRun);
    }
}

// Every baseline mesh is a sound OBJ for an independent reader: it reads, and it has faces.
TEST_P(GoldenCorpus, BaselineMeshReadsBackWithFaces)
{
    std::string strMesh;
    ASSERT_TRUE(ReadContent(GoldenPath(Name() + ".obj.gz"), strMesh)) << Name();
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFileFromMemory(
        strMesh.data(), strMesh.size(), aiProcess_Triangulate | aiProcess_ValidateDataStructure, "obj");
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    ASSERT_GT(pScene->mNumMeshes, 0u);
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        EXPECT_GT(pScene->mMeshes[i]->mNumFaces, 0u) << i;
        EXPECT_TRUE(pScene->mMeshes[i]->HasNormals()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenCorpus, testing::ValuesIn(c_aCorpus),
                         [](const testing::TestParamInfo<SGoldenDocument>& sInfo)
                         { return std::string(sInfo.param.m_szName); });

namespace
{
// The shipped plants, read where they are shipped (their textures beside them in the data folder). Their
// exports, tens of megabytes with their textures, are kept as no baseline; the same bytes on every thread
// count, whole or sliced, and after a save and reload are what holds them.
class GoldenPlants : public GoldenCorpusTrees, public testing::WithParamInterface<std::string>
{
protected:
    std::string Sample() const { return c_strShippedSamples + "/" + GetParam() + ".dvm"; }
};
} // namespace

// Each plant's OBJ and FBX exports, with the textures they write, are the same bytes on 1 and 16 threads,
// computed whole or in slices, and again after the document is saved and loaded back (the FBX file names
// the document it was made from, so a reloaded document's FBX is compared with the reloaded one's).
TEST_P(GoldenPlants, ExportTheSameObjAndFbxBytesOnAnyThreadCountAndAfterASaveAndReload)
{
    const std::string strSaved = m_cDir.File(std::string(GetParam()) + ".dvm");
    std::map<std::string, std::string> mapShipped;
    std::map<std::string, std::string> mapReloaded;
    const struct
    {
        int m_nThreads;
        bool m_bSliced;
        bool m_bSaved;
    } aRuns[] = {
        {1, false, false}, {16, false, false}, {16, true, false}, {1, false, true}, {16, true, true}};
    for (const auto& sRun : aRuns)
    {
        const std::string strRun = std::to_string(sRun.m_nThreads) + " threads" +
                                   (sRun.m_bSliced ? ", sliced" : ", whole") +
                                   (sRun.m_bSaved ? ", saved and reloaded" : "");
        omp_set_num_threads(sRun.m_nThreads);
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(sRun.m_bSaved ? strSaved : Sample(), false, nullptr, false)) << strRun;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sRun.m_nThreads);
        cModel.SetComputeClock([]() { return 0.0; });
        cModel.SetUseQuantumComputing(sRun.m_bSliced);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::map<std::string, std::string> mapFiles = ExportObjAndFbx(cModel, m_cDir.File("same"), "plant");
        EXPECT_GT(mapFiles.size(), 4u) << strRun << ": the mesh, its material files and the textures";
        if (!sRun.m_bSaved && sRun.m_nThreads == 1)
        {
            ASSERT_TRUE(cDocument.SaveFile(strSaved, false, false));
        }
        std::map<std::string, std::string>& mapReference = sRun.m_bSaved ? mapReloaded : mapShipped;
        if (mapReference.empty())
        {
            mapReference = mapFiles;
            if (sRun.m_bSaved)
            {
                mapFiles.erase("plant.fbx");
                std::map<std::string, std::string> mapShippedButFbx = mapShipped;
                mapShippedButFbx.erase("plant.fbx");
                ExpectSameFiles(mapShippedButFbx, mapFiles, strRun);
            }
            continue;
        }
        ExpectSameFiles(mapReference, mapFiles, strRun);
    }
}

std::vector<std::string> ShippedPlantSamples()
{
    std::vector<std::string> vSamples;
    for (const dvtest::SShippedPlant& sPlant : dvtest::c_aShippedPlants)
        for (const char* szEnding : {"_games", "_vfx"})
            vSamples.push_back(std::string(sPlant.m_szStem) + szEnding);
    return vSamples;
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenPlants, testing::ValuesIn(ShippedPlantSamples()));
