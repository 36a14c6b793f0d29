#include "export/core/CExportManager.h"
#include "export/core/GameMaterialFile.h"

#include "export/core/CExportSummary.h"
#include "export/core/CExportUi.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/ExportProgress.h"
#include "framework/CAnalytics.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"
#include "geometry/SExportOptions.h"
#include "geometry/SkinParallel.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <omp.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>

namespace
{
// "Billboard only": nothing is unwrapped and no lightmap coordinates are computed.
constexpr int c_nBillboardOnly = SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;
// The lightmap resolution of a billboard-only export.
constexpr int c_nBillboardLightmapResolution = 16;
// The lightmap resolution of a model without a start node.
constexpr int c_nDefaultLightmapResolution = 128;

const char* const c_pszUsageEventType = "marrowick.dravolith.export.v7";

// The vertices as files hold them (the batches' points: one position for the corners that share it) and
// the triangles (a quad counts two) of a batch and of every batch below it.
void CountWritten(const STreeGeometryBatch& sBatch, std::uint64_t& uiVertices, std::uint64_t& uiTriangles)
{
    uiVertices += sBatch.m_vecPoints.size();
    for (const auto& entry : sBatch.m_mapPolygons)
    {
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
        {
            uiTriangles += sPolygon.IsTriangle() ? 1u : 2u;
        }
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (pChild != nullptr)
        {
            CountWritten(*pChild, uiVertices, uiTriangles);
        }
    }
}
} // namespace

bool CExportManager::AsksForUnwrap(const SExportOptions& sOptions)
{
    if (sOptions.GroupingLod == c_nBillboardOnly)
    {
        return false;
    }
    return sOptions.GameMode ? sOptions.AtlasInclude != SExportOptions::ATLAS_INCLUDE_NOTHING
                             : sOptions.TextureUnwrapUVs;
}

// Lightmap coordinates are asked for only of a game format that writes them (whose dialog shows the
// option); the others would be refused for a value their users cannot even see.
bool CExportManager::AsksForLightmap(const SExportOptions& sOptions, const QString& strPath)
{
    if (!sOptions.GameMode || !sOptions.IncludeLightmapUVs)
    {
        return false;
    }
    CTreeGeometryExporter* pExporter =
        CTreeGeometryExporter::GetExporterForFilename(strPath.toStdString(), true);
    if (pExporter == nullptr)
    {
        return true;
    }
    std::set<SExportOptions::EExportProperties> setShown;
    pExporter->SetupCombinedDialog(setShown);
    return setShown.count(SExportOptions::EExportProperties::IncludeLightmapUVs) != 0;
}

bool CExportManager::Guarded(const QString& strPath, const std::function<void()>& fnStep)
{
    const std::string strFile = strPath.toUtf8().toStdString();
    try
    {
        fnStep();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        OrlError("Not enough memory to export \"%s\".\n", strFile.c_str());
    }
    catch (const std::exception& e)
    {
        OrlError("The export to \"%s\" stopped: %s\n", strFile.c_str(), e.what());
    }
    catch (...)
    {
        OrlError("The export to \"%s\" stopped on an unknown error.\n", strFile.c_str());
    }
    return false;
}

CExportManager* CExportManager::Get()
{
    static CExportManager s_cManager;
    return &s_cManager;
}

void ReportExportProgress(const char* pszText, float fDone)
{
    if (CExportManager* pManager = CExportManager::Get())
        pManager->SetProgress(pszText, fDone);
}

void ReportExportWritten(const std::string& strPath)
{
    if (CExportManager* pManager = CExportManager::Get())
        pManager->NoteWritten(strPath);
}

bool ExportWasCancelled()
{
    CExportManager* pManager = CExportManager::Get();
    return pManager != nullptr && pManager->WasCancelled();
}

CExportManager::CExportManager() = default;

CExportManager::~CExportManager() = default;

bool CExportManager::HasGui() const
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return m_pUi != nullptr && pApp != nullptr && !pApp->IsGuiSuppressed();
}

bool CExportManager::IsExporting() const
{
    return m_pUi != nullptr && m_pUi->IsProgressVisible();
}

const SExportOptions* CExportManager::GetCurrentOptions() const
{
    return m_pGeometry != nullptr ? &m_pGeometry->m_sOptions : nullptr;
}

void CExportManager::ProcessEvents(bool bRepaint)
{
    if (bRepaint && m_pUi != nullptr)
    {
        m_pUi->RepaintProgress();
    }
    QCoreApplication::processEvents();
    m_cProgressTimer.Start();
}

void CExportManager::SetProgress(const QString& strMessage, float fFraction)
{
    if (!IsExporting())
    {
        return;
    }
    const QString strPrevious = m_pUi->GetProgressMessage();
    m_pUi->SetProgressMessage(strMessage);
    m_pUi->SetProgressFraction(fFraction);
    m_cProgressTimer.Stop();
    const bool bQuiet = m_fPreviousFraction >= 0.00001f && m_cProgressTimer.GetMilliSec() <= 500.0f &&
                        strMessage == strPrevious;
    m_fPreviousFraction = fFraction;
    if (!bQuiet)
    {
        ProcessEvents(true);
    }
}

bool CExportManager::WasCancelled()
{
    if (!IsExporting())
    {
        return false;
    }
    m_cProgressTimer.Stop();
    if (m_cProgressTimer.GetMilliSec() > 250.0f)
    {
        ProcessEvents(false);
    }
    return m_pUi->IsProgressCancelled();
}

void CExportManager::BeginProgress()
{
    m_cProgressTimer.Start();
    m_fPreviousFraction = 0.0f;
    if (m_pUi != nullptr)
    {
        m_pUi->SetWaitCursor();
        m_pUi->ClearProgress();
        if (HasGui())
        {
            m_pUi->ShowProgress();
        }
        m_pUi->SetProgressFraction(0.0f);
    }
}

CExportManager::EResult CExportManager::Start(CTreeModel* pModel, const SExportOptions& sOptions,
                                              const QString& strPath,
                                              std::map<std::string, std::string>& mapUsageData,
                                              EModelAfter eModel)
{
    if (IsBusy())
    {
        // Only reachable through events processed during an export; the running export keeps its state.
        OrlError("An export is already running; \"%s\" was not exported.\n", strPath.toUtf8().constData());
        return EXPORT_FAILED;
    }
    BeginProgress();
    // The preparation and the writing share out their loops on the model's compute team (the cores other
    // processes leave free, unless the preferences fix a count), as the compute does: on a busy machine a
    // team of every core waits for cores at each of their many barriers. The bytes do not depend on it.
    const dvskin::CLoopThreads cLoopThreads(pModel != nullptr ? pModel->GetComputeThreadCount()
                                                              : omp_get_max_threads());

    m_pModel = pModel;
    m_pGeometry = std::make_unique<CTreeGeometry>(
        pModel, sOptions, pModel != nullptr ? pModel->GetAssets() : nullptr,
        pModel != nullptr ? static_cast<Dravolith::EWindMode>(pModel->m_cWindStateMgr.GetMode())
                          : Dravolith::VFX);
    m_strPath = strPath;
    const SExportOptions& sCurrent = m_pGeometry->m_sOptions;
    // An animated export gathers and batches the model again for every frame, and some exporters read
    // the model's skins after the compile.
    const CTreeGeometryExporter* pExporter =
        CTreeGeometryExporter::GetExporterForFilename(strPath.toStdString(), sCurrent.GameMode);
    // The billboard level draws the model after the gathering.
    m_pGeometry->SetReleasesSkins(eModel == EModelAfter::DISCARDED && !sCurrent.AnimationGrowth &&
                                  !sCurrent.AnimationWind && pExporter != nullptr &&
                                  pExporter->ReadsBatchesOnly() &&
                                  !AsksForBillboardLevel(sCurrent, sCurrent.GameMode));

    EResult eResult = EXPORT_FAILED;
    std::string strRefusal;
    if (pModel == nullptr)
    {
        OrlError("No model to export to \"%s\".\n", strPath.toUtf8().constData());
        ReportFailure(strPath);
    }
    else if (!CTreeGeometryAnimation::CheckOptions(sCurrent, pModel->GetTimelineData().m_uiEndFrame,
                                                   strRefusal))
    {
        // Before anything counts the frames of options that cannot run.
        OrlError("The export to \"%s\" cannot be animated: %s Nothing was written.\n",
                 strPath.toUtf8().constData(), strRefusal.c_str());
        ReportFailure(strPath);
    }
    else if (bool bPrepared = false;
             Guarded(strPath, [&] { bPrepared = PrepareModel(sCurrent); }) && bPrepared)
    {
        // The target before, so that a run without a user interface can say whether the export wrote it.
        const TFileStamp cBefore = HasGui() ? TFileStamp() : FileStamp(strPath);
        if (sCurrent.AnimationWind)
            pModel->m_cWindStateMgr.SetSeed(c_uiExportWindSeed);
        if (m_pGeometry->ReleasesSkins())
        {
            // The gathering was the buffers' last reader: the model is not drawn again.
            for (CGenerator* pGenerator : pModel->GetGenerators())
                pGenerator->ClearTreeBuffers();
        }
        m_vPutInPlace.clear();
        eResult = Run();
        if (eResult == EXPORT_WRITTEN && !HasGui())
        {
            ReportWritten(strPath, cBefore);
        }
    }
    else
    {
        ReportFailure(strPath);
    }

    if (m_pUi != nullptr)
    {
        m_pUi->RestoreCursor();
    }

    const QFileInfo cInfo(strPath);
    const std::vector<CTreeGeometry*> vGeometries = {m_pGeometry.get()};
    Summary(vGeometries, {cInfo.completeBaseName().toStdString()}, cInfo.absolutePath(),
            "." + cInfo.suffix());
    if (pModel != nullptr)
    {
        Analytics(vGeometries, mapUsageData);
    }
    Done();
    return eResult;
}

bool CExportManager::PrepareModel(const SExportOptions& sOptions)
{
    const STimelineData sTimeline = m_pModel->GetTimelineData();
    if (sOptions.AnimationGrowth && sTimeline.m_bGrowth)
    {
        m_pModel->SetTimelineCurrentFrame(sTimeline.m_uiEndFrame);
        m_pModel->Invalidate();
        m_pModel->Compute();
        m_pModel->AutoCompute(true);
        if (m_pModel->IsLeafCollisionEnabled())
        {
            // The pass runs here, to its end, after any pass still running on the collision thread.
            m_pModel->StopCollisionThread();
            m_pModel->RunCollisionHere();
            m_pModel->ComputeGrowth();
        }
    }

    m_pModel->GatherExportData(*m_pGeometry);
    m_pGeometry->PreProcessMaterials(nullptr);

    if (AsksForLightmap(sOptions, m_strPath))
    {
        SetProgress("Generating lightmap UVs", 0.0f);
        if (!LayOutLightmap(sOptions))
            return false;
    }
    return !AsksForUnwrap(sOptions) || UnwrapTextures(sOptions);
}

bool CExportManager::UnwrapTextures(const SExportOptions& sOptions)
{
    SUnwrapSettings& sSettings = m_pGeometry->m_sUnwrapSettings;
    if (m_optUnwrapSettings.has_value())
        sSettings = *m_optUnwrapSettings;
    if (sOptions.GameMode)
    {
        // A game export lays its atlas out by material at the export's atlas size.
        sSettings.m_bAtlas = true;
        sSettings.m_nControlBy = SUnwrapSettings::CONTROL_BY_MATERIAL;
        sSettings.m_nSize = sOptions.TextureAtlasResolution;
    }
    std::string strError;
    const std::string strPath = m_strPath.toUtf8().toStdString();
    // Known before anything is laid out: the maps are drawn through OpenGL.
    const bool bUnwrapped =
        Capture::MakeContextCurrent()
            ? m_pGeometry->Unwrap(strPath, nullptr, false, false, &m_pModel->m_mapAtlasAdjustments, strError)
            : (strError = c_pszNoDisplayMessage, false);
    if (!bUnwrapped)
    {
        // Writing the file without its maps would give other output than asked for.
        if (!strError.empty() && strError.back() != '.')
            strError += '.';
        OrlError("The export to \"%s\" cannot make its unwrapped texture maps: %s Nothing was written.\n",
                 m_strPath.toUtf8().constData(), strError.c_str());
        return false;
    }
    return !WasCancelled();
}

bool CExportManager::LayOutLightmap(const SExportOptions& sOptions)
{
    if (sOptions.GroupingLod == c_nBillboardOnly)
    {
        // The billboards alone: no coordinates to compute.
        m_pGeometry->m_nLightmapSize = c_nBillboardLightmapResolution;
        return true;
    }
    const auto* pStart = dynamic_cast<const CStartNode*>(m_pModel->GetStartNode());
    int nResolution = pStart != nullptr ? pStart->GetLightmapResolution() : c_nDefaultLightmapResolution;
    m_pGeometry->m_nLightmapSize = nResolution;
    if (!m_pGeometry->ComputeLightmapUVs(nResolution))
    {
        // Overlapping cells would be written as if they were a lightmap.
        OrlError("The lightmap of the export to \"%s\" could not be laid out: %s Nothing was written.\n",
                 m_strPath.toUtf8().constData(),
                 m_pGeometry->GetMessages().empty() ? ""
                                                    : m_pGeometry->GetMessages().back().m_strDetail.c_str());
        return false;
    }
    return true;
}

CExportManager::EResult CExportManager::Run()
{
    const std::string strPath = m_strPath.toUtf8().toStdString();
    bool bWritten = false;
    Guarded(m_strPath, [&] { bWritten = CTreeGeometryExporter::ExportGeometry(m_pGeometry.get(), strPath); });

    const bool bCancelled = WasCancelled();
    if (bWritten)
    {
        return EXPORT_WRITTEN;
    }
    if (bCancelled)
    {
        return EXPORT_CANCELLED;
    }
    ReportFailure(m_strPath);
    return EXPORT_FAILED;
}

void CExportManager::ReportFailure(const QString& strPath)
{
    if (HasGui())
    {
        m_pUi->ShowExportFailure(strPath);
        return;
    }
    // Nobody could close a box on the command line.
    std::printf("<dravolith error> Something went wrong when exporting [%s].\n",
                strPath.toUtf8().constData());
    std::fflush(stdout);
}

CExportManager::TFileStamp CExportManager::FileStamp(const QString& strPath)
{
    const QFileInfo cInfo(strPath);
    if (!cInfo.isFile())
        return std::nullopt;
    return std::make_pair(cInfo.lastModified().toMSecsSinceEpoch(), cInfo.size());
}

void CExportManager::ReportWritten(const QString& strPath, const TFileStamp& cBefore)
{
    const QFileInfo cTarget(strPath);
    const QString strTarget = cTarget.absoluteFilePath();
    const QDir cFolder(cTarget.absolutePath());
    // The target also when the exporter wrote it in a way of its own (a custom exporter's program).
    const TFileStamp cAfter = FileStamp(strPath);
    bool bTarget = cAfter.has_value() && cAfter != cBefore;
    std::set<QString> setBeside;
    std::set<QString> setElsewhere;
    for (const std::string& strWritten : m_vPutInPlace)
    {
        const QFileInfo cWritten(QString::fromStdString(strWritten));
        if (cWritten.absoluteFilePath() == strTarget)
            bTarget = true;
        else if (cWritten.absoluteDir() == cFolder)
            setBeside.insert(cWritten.fileName());
        else
            setElsewhere.insert(cWritten.absoluteFilePath());
    }
    std::vector<QString> vWritten;
    if (bTarget)
        vWritten.push_back(strTarget);
    vWritten.insert(vWritten.end(), setBeside.begin(), setBeside.end());
    vWritten.insert(vWritten.end(), setElsewhere.begin(), setElsewhere.end());
    std::uint64_t uiVertices = 0;
    std::uint64_t uiTriangles = 0;
    if (m_pGeometry != nullptr)
    {
        CountWritten(m_pGeometry->m_sRootBatch, uiVertices, uiTriangles);
    }
    QString strFiles;
    for (const QString& strFile : vWritten)
    {
        strFiles += (strFiles.isEmpty() ? "" : ", ") + strFile;
    }
    std::printf("Wrote %zu file%s (%s): %llu vertices, %llu triangles.\n", vWritten.size(),
                vWritten.size() == 1 ? "" : "s", strFiles.toUtf8().constData(),
                static_cast<unsigned long long>(uiVertices), static_cast<unsigned long long>(uiTriangles));
    std::fflush(stdout);
}

void CExportManager::Done()
{
    if (m_pUi != nullptr)
    {
        m_pUi->CloseProgress();
    }
    if (m_pGeometry != nullptr && m_pModel != nullptr)
    {
        const SExportOptions& sOptions = m_pGeometry->m_sOptions;
        if (sOptions.AnimationGrowth ||
            (sOptions.AnimationWind &&
             sOptions.AnimationWindStrengthFrom == SExportOptions::WIND_STRENGTH_TIMELINE))
        {
            m_pModel->SetTimelineCurrentFrame(0);
        }
    }
    ReleaseRun();
}

void CExportManager::ReleaseRun()
{
    m_pGeometry.reset();
    m_pModel = nullptr;
    m_strPath.clear();
    if (m_pUi != nullptr)
    {
        m_pUi->RestoreCursor();
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    }
}

void CExportManager::Summary(const std::vector<CTreeGeometry*>& vGeometries,
                             const std::vector<std::string>& vNames, const QString& strFolder,
                             const QString& strSuffix)
{
    if (!HasGui() || vGeometries.empty() || vGeometries.front() == nullptr ||
        !vGeometries.front()->m_sOptions.ShowSummary)
    {
        return;
    }
    std::vector<SExportSummaryFile> vFiles;
    for (size_t i = 0; i < vNames.size() && i < vGeometries.size(); ++i)
    {
        const std::string strPath =
            (strFolder + "/" + QString::fromStdString(vNames[i]) + strSuffix).toStdString();
        vFiles.push_back(MakeExportSummaryFile(*vGeometries[i], strPath));
    }
    m_pUi->ShowSummary(BuildExportSummary(vFiles));
}

void CExportManager::Analytics(const std::vector<CTreeGeometry*>& vGeometries,
                               std::map<std::string, std::string>& mapUsageData)
{
    for (const CTreeGeometry* pGeometry : vGeometries)
    {
        if (pGeometry == nullptr || pGeometry->GetModel() == nullptr)
        {
            continue;
        }
        FillExportUsageData(pGeometry->GetModel()->m_sStats, mapUsageData);
        CAnalytics::Get()->EventInternal(c_pszUsageEventType, mapUsageData);
    }
}
