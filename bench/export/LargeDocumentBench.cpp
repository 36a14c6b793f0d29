// A large document through the command line's export path: sixteen branch trees (the trunk generator of
// the benchmark branch tree at frequency 16, about 4.2 million output vertices) generated once and
// saved, then per round loaded, computed for the export and written to OBJ or FBX by the export manager.
// Counters: seconds of each phase (load, compute, compile and write together), MB/s of the whole round,
// the process's peak resident bytes per output vertex (the highest so far in the process, so later
// rounds carry earlier ones), the peak resident bytes per output vertex while the export compiles and
// writes (the computed model included) and, as the label, an FNV-1a digest of the written files, which
// must not depend on the thread count.
//
// The save of a large document as File > Save and the command line write it: sixteen spine trees (the
// trunk generator of the benchmark spine tree at frequency 16) built and computed once, their meshes
// embedded in the document, then saved per round. Counters: seconds of the save, MB/s of the written
// file, the growth of the peak resident bytes during the save and, as the label, an FNV-1a digest of
// the file, which must not change with the save's implementation.
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "geometry/SExportOptions.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "bench/support/FolderDigest.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/model/SequenceIdentifiers.h"
#include "tests/support/model/TreeNodes.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CClock = std::chrono::steady_clock;

double Seconds(CClock::time_point tStart)
{
    return std::chrono::duration<double>(CClock::now() - tStart).count();
}

double PeakResidentBytes()
{
    rusage sUsage{};
    getrusage(RUSAGE_SELF, &sUsage);
    return static_cast<double>(sUsage.ru_maxrss) * 1024.0;
}

// Resident bytes from /proc/self/status: the current ("VmRSS") or the peak ("VmHWM"); 0 when unknown.
double StatusBytes(const char* szField)
{
    std::ifstream cStatus("/proc/self/status");
    std::string strLine;
    const std::string strField = std::string(szField) + ":";
    while (std::getline(cStatus, strLine))
        if (strLine.compare(0, strField.size(), strField) == 0)
            return std::stod(strLine.substr(strField.size())) * 1024.0;
    return 0.0;
}

// Makes the peak resident size the current one, so that a later peak is the export's or the save's own.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The output vertices of the branch meshes at level 0, as the tree benchmarks count them.
double OutputVertices(CTreeModel& cModel)
{
    double dCount = 0.0;
    for (const CBranchNode* pNode : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
    {
        const CBranchNode::SGeometry& sGeometry = pNode->m_cLod0.m_cGeometry;
        dCount += sGeometry.m_cSkin.GetNumVertices() + sGeometry.m_cBlendSkin.GetNumVertices();
    }
    return dCount;
}

// The folder of the program. The document and the exports are written there on every run: the FBX header
// holds the paths of the file and of its document, so the digests of two runs compare only when both
// paths are the same.
std::string BenchFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath().toStdString();
}

// Builds the sixteen trees, computes them and saves the document to strPath; empty, or why not.
std::string WriteLargeDocument(const std::string& strPath)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::CSequenceIdentifiers cServices;
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    std::string strError = dvtest::BuildBranchBenchmarkTree(cModel, dvtest::c_sBranchBenchmarkSize);
    if (strError.empty() && !cModel.EditProperty("Trunk", "Generation:Frequency", "16"))
        strError = "the trunk generator refuses 16 trunks";
    if (!strError.empty())
        return strError;
    cModel.RandomizeWithSeed(7);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    return cDocument.SaveFile(strPath, false, false) ? std::string() : "the document cannot be saved";
}

// The document of sixteen trees, written once per program beside it by a child process, so
// that the peak memory of the rounds is theirs alone; empty with the reason in strError when it cannot
// be made.
const std::string& LargeDocument(std::string& strError)
{
    static std::string s_strPath;
    static std::string s_strError;
    if (s_strPath.empty() && s_strError.empty())
    {
        const std::string strPath = BenchFolder() + "/large_document.dvm";
        std::fflush(nullptr);
        const pid_t nChild = fork();
        if (nChild == 0)
        {
            const std::string strChildError = WriteLargeDocument(strPath);
            if (!strChildError.empty())
                std::fprintf(stderr, "%s\n", strChildError.c_str());
            std::fflush(nullptr);
            _exit(strChildError.empty() ? 0 : 1);
        }
        int nStatus = 0;
        if (nChild < 0 || waitpid(nChild, &nStatus, 0) != nChild || !WIFEXITED(nStatus) ||
            WEXITSTATUS(nStatus) != 0)
            s_strError = "the document of sixteen trees could not be written";
        else
            s_strPath = strPath;
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    strError = s_strError;
    return s_strPath;
}

// One round as the command line runs it: load, compute for the export, compile and write.
void BM_LargeDocumentExport(benchmark::State& cState, const char* szExtension)
{
    std::string strError;
    const std::string& strDocument = LargeDocument(strError);
    if (strDocument.empty())
    {
        cState.SkipWithError(strError.c_str());
        return;
    }
    const std::string strFolder = BenchFolder() + "/large_document_export";
    double dLoad = 0.0;
    double dCompute = 0.0;
    double dExport = 0.0;
    double dBytes = 0.0;
    double dVertices = 0.0;
    double dPeak = 0.0;
    double dExportPeak = 0.0;
    std::uint64_t uiDigest = 0;
    int nRound = 0;
    for (auto _ : cState)
    {
        ++nRound;
        dvbench::EmptyFolder(strFolder);
        const CClock::time_point tStart = CClock::now();
        auto pDocument = std::make_unique<CTreeDocument>();
        if (!pDocument->LoadFile(strDocument, false, nullptr, false))
        {
            cState.SkipWithError("the document cannot be loaded");
            break;
        }
        CTreeModel& cModel = pDocument->GetModel();
        dLoad += Seconds(tStart);
        const CClock::time_point tCompute = CClock::now();
        cModel.ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
        dCompute += Seconds(tCompute);
        // Counted before the export, which releases the meshes as the command line's does.
        dVertices = OutputVertices(cModel);
        // The peak of the process so far is kept before the peak is made the current size, so that the
        // export's own peak is read afterwards.
        dPeak = std::max(dPeak, PeakResidentBytes());
        ResetPeakResident();
        const CClock::time_point tExport = CClock::now();
        std::map<std::string, std::string> mapUsage;
        const CExportManager::EResult eResult = CExportManager::Get()->Start(
            &cModel, SExportOptions(), QString::fromStdString(strFolder + "/large." + szExtension), mapUsage,
            CExportManager::EModelAfter::DISCARDED);
        dExport += Seconds(tExport);
        dExportPeak = std::max(dExportPeak, StatusBytes("VmHWM"));
        if (eResult != CExportManager::EXPORT_WRITTEN)
        {
            cState.SkipWithError("the export was not written");
            break;
        }
        pDocument.reset();
        cState.PauseTiming();
        dvbench::DigestFolder(strFolder, dBytes, uiDigest);
        QDir(QString::fromStdString(strFolder)).removeRecursively();
        cState.ResumeTiming();
    }
    if (nRound == 0)
        return;
    const double dRounds = static_cast<double>(nRound);
    const double dWhole = (dLoad + dCompute + dExport) / dRounds;
    cState.counters["load_s"] = dLoad / dRounds;
    cState.counters["compute_s"] = dCompute / dRounds;
    cState.counters["compile_write_s"] = dExport / dRounds;
    cState.counters["MB"] = dBytes / 1e6;
    cState.counters["MB_per_s"] = dWhole > 0.0 ? dBytes / 1e6 / dWhole : 0.0;
    cState.counters["vertices"] = dVertices;
    dPeak = std::max(dPeak, PeakResidentBytes());
    cState.counters["peak_bytes_per_vertex"] = dVertices > 0.0 ? dPeak / dVertices : 0.0;
    cState.counters["export_peak_bytes_per_vertex"] = dVertices > 0.0 ? dExportPeak / dVertices : 0.0;
    char szDigest[32];
    std::snprintf(szDigest, sizeof(szDigest), "digest %016llx", static_cast<unsigned long long>(uiDigest));
    cState.SetLabel(szDigest);
}
BENCHMARK_CAPTURE(BM_LargeDocumentExport, obj, "obj")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LargeDocumentExport, fbx, "fbx")->Unit(benchmark::kSecond)->Iterations(1);

// The sixteen spine trees with their meshes in a document, built and computed once per program under
// services with a fixed sequence of identifiers, which the document keeps for its lifetime.
struct SSpineDocument
{
    SSpineDocument()
    {
        CTreeModel& cModel = m_cDocument.GetModel();
        m_strError = dvtest::BuildSpineBenchmarkTree(cModel, dvtest::c_sSpineBenchmarkSize);
        if (m_strError.empty() && !cModel.EditProperty("Trunk", "Generation:Frequency", "16"))
            m_strError = "the trunk generator refuses 16 trunks";
        if (!m_strError.empty())
            return;
        cModel.RandomizeWithSeed(7);
        // Computed on one thread, which makes the nodes, and so draws their identifiers, in a fixed
        // order: the document, and the digest of its file, are the same on every run.
        cModel.SetComputeThreadCount(1);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.SetComputeThreadCount(0);
        cModel.UpdateStats();
    }

    // The kinds are registered before the document is made, which takes its node templates from them.
    static bool Register()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        return true;
    }

    dvtest::CSequenceIdentifiers m_cServices;
    bool m_bRegistered = Register();
    CTreeDocument m_cDocument;
    std::string m_strError;
};

// One save of the whole document to a file beside the program, as File > Save writes it.
void BM_LargeDocumentSave(benchmark::State& cState)
{
    static SSpineDocument s_cDocument;
    if (!s_cDocument.m_strError.empty())
    {
        cState.SkipWithError(s_cDocument.m_strError.c_str());
        return;
    }
    // The folder holds the saved file alone: the save writes a temporary file beside its target and
    // renames it.
    const std::string strFolder = BenchFolder() + "/large_spine_save";
    const std::string strPath = strFolder + "/large_spine_document.dvm";
    double dSave = 0.0;
    double dGrowth = 0.0;
    double dBytes = 0.0;
    std::uint64_t uiDigest = 0;
    int nRound = 0;
    for (auto _ : cState)
    {
        ++nRound;
        cState.PauseTiming();
        dvbench::EmptyFolder(strFolder);
        ResetPeakResident();
        const double dBefore = StatusBytes("VmRSS");
        cState.ResumeTiming();
        const CClock::time_point tStart = CClock::now();
        const bool bSaved = s_cDocument.m_cDocument.SaveFile(strPath, false, false);
        dSave += Seconds(tStart);
        cState.PauseTiming();
        dGrowth = std::max(dGrowth, StatusBytes("VmHWM") - dBefore);
        if (!bSaved)
        {
            cState.SkipWithError("the document cannot be saved");
            break;
        }
        dvbench::DigestFolder(strFolder, dBytes, uiDigest);
        // DV_KEEP_SAVED_DOCUMENT=<path> keeps the file there, to compare the bytes of two builds.
        const char* szKeep = std::getenv("DV_KEEP_SAVED_DOCUMENT");
        if (szKeep != nullptr && *szKeep != '\0')
        {
            std::remove(szKeep);
            std::rename(strPath.c_str(), szKeep);
        }
        QDir(QString::fromStdString(strFolder)).removeRecursively();
        cState.ResumeTiming();
    }
    if (nRound == 0)
        return;
    const double dSeconds = dSave / static_cast<double>(nRound);
    cState.counters["save_s"] = dSeconds;
    cState.counters["MB"] = dBytes / 1e6;
    cState.counters["MB_per_s"] = dSeconds > 0.0 ? dBytes / 1e6 / dSeconds : 0.0;
    cState.counters["peak_growth_MiB"] = dGrowth / (1024.0 * 1024.0);
    char szDigest[32];
    std::snprintf(szDigest, sizeof(szDigest), "digest %016llx", static_cast<unsigned long long>(uiDigest));
    cState.SetLabel(szDigest);
}
BENCHMARK(BM_LargeDocumentSave)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
