// The effects broadleaf sample (data/samples/broadleaf_vfx.dvm, about 337,000 vertices at level 0) opened,
// computed and written to FBX in-process as the command line's export runs it, without a window and so
// without the drawn ambient occlusion. Counters: seconds of each phase per round and, as the label, an
// FNV-1a digest of the written files, which must not depend on the thread count. The "manager" case
// exports through CExportManager::Start as the command line does (reading the document, the export's
// compute, then the export as one phase); the "phases" case runs the export's steps one after the other,
// timed apart (the gathering with the materials, the preparation of the batches before the file is
// opened, the writing of the FBX file and its textures), on the model's compute team as Start does.
#include "bench/support/FolderDigest.h"
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/ExportMaterials.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SExportOptions.h"
#include "geometry/SkinParallel.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
using CClock = std::chrono::steady_clock;

double Seconds(CClock::time_point& tStart)
{
    const CClock::time_point tNow = CClock::now();
    const double dSeconds = std::chrono::duration<double>(tNow - tStart).count();
    tStart = tNow;
    return dSeconds;
}

bool RegisterOnce()
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    RegisterExporters();
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    return true;
}

// The seconds of each phase, summed over the rounds.
struct SPhases
{
    double m_dLoad = 0.0;
    double m_dCompute = 0.0;
    double m_dGather = 0.0;
    double m_dPrepare = 0.0;
    double m_dWrite = 0.0;
    double m_dExport = 0.0;
};

// One round: the document read and computed for the export, then written through the export manager
// (bManager) or by the steps of CExportManager::Start and CTreeGeometryExporter::ExportGeometry timed
// apart. Empty, or why the round failed.
std::string ExportRound(const std::string& strDocument, const std::string& strFile, bool bManager,
                        SPhases& sPhases)
{
    CClock::time_point tPhase = CClock::now();
    auto pDocument = std::make_unique<CTreeDocument>();
    if (!pDocument->LoadFile(strDocument, false, nullptr, false))
        return "the sample cannot be loaded";
    CTreeModel& cModel = pDocument->GetModel();
    sPhases.m_dLoad += Seconds(tPhase);

    cModel.ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
    if (cModel.LastComputeFailed())
        return "the compute failed";
    sPhases.m_dCompute += Seconds(tPhase);

    if (bManager)
    {
        std::map<std::string, std::string> mapUsage;
        const CExportManager::EResult eResult =
            CExportManager::Get()->Start(&cModel, SExportOptions(), QString::fromStdString(strFile), mapUsage,
                                         CExportManager::EModelAfter::DISCARDED);
        sPhases.m_dExport += Seconds(tPhase);
        return eResult == CExportManager::EXPORT_WRITTEN ? std::string() : "the FBX file was not written";
    }
    const dvskin::CLoopThreads cLoopThreads(cModel.GetComputeThreadCount());
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename(strFile, false);
    if (pExporter == nullptr)
        return "no FBX exporter";
    CTreeGeometry cGeometry(&cModel, SExportOptions(), cModel.GetAssets(),
                            static_cast<Dravolith::EWindMode>(cModel.m_cWindStateMgr.GetMode()));
    cGeometry.SetReleasesSkins(pExporter->ReadsBatchesOnly());
    cModel.GatherExportData(cGeometry);
    cGeometry.PreProcessMaterials(nullptr);
    for (CGenerator* pGenerator : cModel.GetGenerators())
        pGenerator->ClearTreeBuffers();
    sPhases.m_dGather += Seconds(tPhase);

    cGeometry.m_sRootBatch.m_strName = CTreeGeometryExporter::RootBatchName(strFile);
    PrepareMaterialVariations(cGeometry);
    CTreeGeometryExporter::PrepareForExport(cGeometry);
    sPhases.m_dPrepare += Seconds(tPhase);

    if (!pExporter->Export(&cGeometry, strFile))
        return "the FBX file was not written";
    sPhases.m_dWrite += Seconds(tPhase);
    return std::string();
}

void BM_BroadleafFbxExport(benchmark::State& cState, bool bManager)
{
    static const bool s_bRegistered = RegisterOnce();
    (void)s_bRegistered;
    const std::string strDocument = DV_BROADLEAF_SAMPLE;
    // Beside the program on every run: the FBX header holds the file's path, so digests compare only
    // between runs that write to the same place.
    const std::string strFolder =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath().toStdString() + "/broadleaf_fbx_export";
    SPhases sPhases;
    double dBytes = 0.0;
    std::uint64_t uiDigest = 0;
    int nRound = 0;
    for (auto _ : cState)
    {
        ++nRound;
        cState.PauseTiming();
        dvbench::EmptyFolder(strFolder);
        cState.ResumeTiming();
        const std::string strError =
            ExportRound(strDocument, strFolder + "/broadleaf.fbx", bManager, sPhases);
        if (!strError.empty())
        {
            cState.SkipWithError(strError.c_str());
            return;
        }
        cState.PauseTiming();
        dvbench::DigestFolder(strFolder, dBytes, uiDigest);
        cState.ResumeTiming();
    }
    const double dRounds = nRound > 0 ? static_cast<double>(nRound) : 1.0;
    cState.counters["load_s"] = sPhases.m_dLoad / dRounds;
    cState.counters["compute_s"] = sPhases.m_dCompute / dRounds;
    if (!bManager)
        sPhases.m_dExport = sPhases.m_dGather + sPhases.m_dPrepare + sPhases.m_dWrite;
    cState.counters["export_s"] = sPhases.m_dExport / dRounds;
    if (!bManager)
    {
        cState.counters["gather_s"] = sPhases.m_dGather / dRounds;
        cState.counters["prepare_s"] = sPhases.m_dPrepare / dRounds;
        cState.counters["write_s"] = sPhases.m_dWrite / dRounds;
    }
    cState.counters["MB"] = dBytes / 1e6;
    char szDigest[32];
    std::snprintf(szDigest, sizeof(szDigest), "digest %016llx", static_cast<unsigned long long>(uiDigest));
    cState.SetLabel(szDigest);
}
BENCHMARK_CAPTURE(BM_BroadleafFbxExport, manager, true)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BroadleafFbxExport, phases, false)->Unit(benchmark::kSecond)->Iterations(3);
} // namespace
