// The main window's export command (File > Export mesh...), the command-line export and the entry of
// the other windows' Export buttons.
#include "ui/shell/MainWindow.h"

#include "ui/export/CCombinedExportDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/CUnwrappedMeshDialog.h"

#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/GameMaterialFile.h"

#include "framework/OrlConsole.h"
#include "geometry/SExportOptions.h"
#include "geometry/SUnwrapSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

bool MainWindow::ExportCommandLineTree(const std::string& strExportFile, const std::string& strOptionsFile,
                                       bool bGame)
{
    CTreeWindow* pWindow = m_pCommandLineTreeWindow;
    if (pWindow == nullptr)
    {
        PrintToConsole("<dravolith error> Tree not loaded\n");
        return false;
    }
    // A file that no exporter writes fails before the model is computed.
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename(strExportFile, bGame);
    if (pExporter == nullptr)
    {
        PrintToConsole(bGame ? "<dravolith error> No game exporter found for file [%s].\n"
                             : "<dravolith error> No exporter found for file [%s].\n",
                       strExportFile.c_str());
        return false;
    }

    // The options come first too: an options file that cannot be used fails before the computation.
    CTreeModel& cModel = pWindow->GetModel();
    SExportOptions sOptions;
    std::map<std::string, std::string> mapUsageData;
    {
        CCombinedExportDialog cDialog(this, {&cModel});
        // The dialog prints why an options file cannot be used; exporting with other options than the
        // ones asked for would hide that.
        if (!cDialog.PrepareForCommandLine(bGame, QString::fromStdString(strExportFile),
                                           QString::fromStdString(strOptionsFile)))
            return false;
        cDialog.SaveTo(sOptions);
        cDialog.GetAnalyticsData(mapUsageData);
    }
    // The program ends after the export: the model is not drawn again, unless for the images of a
    // billboard level. A compute that stopped (a generator past the memory budget, memory run out) has
    // told why; its tree is not the document's.
    try
    {
        cModel.ExportCompute(pWindow, AsksForBillboardLevel(sOptions, bGame)
                                          ? CTreeModel::EDrawnAfterExport::DRAWN
                                          : CTreeModel::EDrawnAfterExport::NOT_DRAWN);
    }
    catch (const std::bad_alloc&)
    {
        OrlError("Not enough memory to compute the tree for the export.\n");
        return false;
    }
    if (cModel.LastComputeFailed())
        return false;
    if (bGame && pExporter->GameExportGroupByWindGeometryType())
        sOptions.Grouping = SExportOptions::GROUPING_WIND_GEOMETRY_TYPE;

    const CExportManager::EResult eResult =
        CExportManager::Get()->Start(&cModel, sOptions, QString::fromStdString(strExportFile), mapUsageData,
                                     CExportManager::EModelAfter::DISCARDED);
    return eResult == CExportManager::EXPORT_WRITTEN;
}

std::vector<std::size_t> MainWindow::ExportOrder(std::size_t uiWindows, std::size_t uiActive)
{
    // Each window is appended in creation order; when the active one has just been appended behind
    // another, the first and the last entries change places so that the active one leads.
    std::vector<std::size_t> vOrder;
    for (std::size_t i = 0; i < uiWindows; ++i)
    {
        vOrder.push_back(i);
        if (i == uiActive && vOrder.size() >= 2)
            std::swap(vOrder.front(), vOrder.back());
    }
    return vOrder;
}

std::vector<std::string> MainWindow::SequentialExportNames(const QString& strBaseName, std::size_t uiCount)
{
    std::vector<std::string> vNames;
    for (std::size_t i = 0; i < uiCount; ++i)
        vNames.push_back((i == 0 ? strBaseName : strBaseName + "_" + QString::number(i + 1)).toStdString());
    return vNames;
}

bool MainWindow::SameAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapA,
                                      const std::map<std::string, SAtlasTransform>& mapB)
{
    if (mapA.size() != mapB.size())
        return false;
    const auto fnNear = [](float fA, float fB) { return std::fabs(fA - fB) < 1e-5f; };
    for (auto itA = mapA.begin(), itB = mapB.begin(); itA != mapA.end(); ++itA, ++itB)
    {
        const SAtlasTransform& sA = itA->second;
        const SAtlasTransform& sB = itB->second;
        if (itA->first != itB->first || !fnNear(sA.m_fTranslateX, sB.m_fTranslateX) ||
            !fnNear(sA.m_fTranslateY, sB.m_fTranslateY) || !fnNear(sA.m_fScaleX, sB.m_fScaleX) ||
            !fnNear(sA.m_fScaleY, sB.m_fScaleY) || !fnNear(sA.m_fRotate, sB.m_fRotate))
            return false;
    }
    return true;
}

void MainWindow::SlotExport(bool /*bUnused*/)
{
    CTreeWindow* pActive = GetActiveTreeWindow(false);
    if (pActive == nullptr || m_bGuiSuppressed)
        return;

    // The export set: every tree window in creation order, the active one first.
    const std::vector<CTreeWindow*> vAll = GetTreeWindows();
    std::size_t uiActive = vAll.size();
    for (std::size_t i = 0; i < vAll.size(); ++i)
        if (vAll[i] == pActive)
            uiActive = i;
    std::vector<CTreeWindow*> vWindows;
    std::vector<CTreeModel*> vModels;
    std::vector<std::string> vNames;
    for (std::size_t uiIndex : ExportOrder(vAll.size(), uiActive))
    {
        CTreeWindow* pWindow = vAll[uiIndex];
        vWindows.push_back(pWindow);
        vModels.push_back(&pWindow->GetModel());
        vNames.push_back(CCombinedExportDialog::DocumentBaseName(pWindow->GetCurrentFilename(),
                                                                 pWindow->CTreeDocument::GetName()));
    }
    if (vModels.empty())
        return;

    SExportOptions sOptions;
    QString strFile;
    bool bGame = false;
    std::map<std::string, std::string> mapUsageData;
    std::map<std::string, SAtlasTransform> mapAdjustments;
    {
        CCombinedExportDialog cDialog(this, vModels);
        cDialog.SetAtlasAdjustments(pActive->GetModel().m_mapAtlasAdjustments);
        // The export redraws the view once it is done: the file dialog's end asks for no redraw of the
        // unchanged view (which would be drawn while the export writes) nor for an event pass before the
        // export dialog closes.
        cDialog.SetFilenameAsker(
            [this](const std::string& strCaption, const std::string& strFilter, const std::string& strName)
            { return SaveFilenameOverWindow(strCaption, strFilter, strName, true); });
        const int nResult = ExecModal(cDialog);
        if (nResult != QDialog::Accepted)
            return;
        cDialog.SaveTo(sOptions);
        strFile = cDialog.GetFilename();
        cDialog.GetAnalyticsData(mapUsageData);
        bGame = cDialog.IsGameMode();
        if (bGame)
            cDialog.GetAtlasAdjustments(mapAdjustments);
    }
    if (strFile.isEmpty())
        return;
    if (bGame)
    {
        CTreeGeometryExporter* pExporter =
            CTreeGeometryExporter::GetGameExporterForFilename(strFile.toStdString());
        if (pExporter != nullptr && pExporter->GameExportGroupByWindGeometryType())
            sOptions.Grouping = SExportOptions::GROUPING_WIND_GEOMETRY_TYPE;
    }
    // The unwrapped-mesh dialog, made afresh for each export that unwraps: a game export sets it up for
    // its atlas without showing it, an export that unwraps asks the person for its choices. Either way
    // its choices serve this export's unwrapping; an export that does neither needs no dialog.
    std::optional<SUnwrapSettings> optUnwrap;
    if (bGame || sOptions.TextureUnwrapUVs)
    {
        CUnwrappedMeshDialog* pUnwrap = CUnwrappedMeshDialog::Get(true, this);
        pUnwrap->SetTreeModel(&pActive->GetModel());
        if (bGame)
            pUnwrap->UpdateForGameExport(sOptions.TextureAtlasResolution);
        else
        {
            m_bModalOperation = true;
            const int nResult = pUnwrap->exec();
            m_bModalOperation = false;
            if (nResult != QDialog::Accepted)
                return;
        }
        optUnwrap.emplace();
        pUnwrap->CopyTo(*optUnwrap);
    }
    // Only this export lays its textures out by these choices.
    struct SUnwrapChoices
    {
        explicit SUnwrapChoices(const std::optional<SUnwrapSettings>& optSettings)
        {
            if (optSettings.has_value())
                CExportManager::Get()->SetUnwrapSettings(*optSettings);
        }
        ~SUnwrapChoices() { CExportManager::Get()->ClearUnwrapSettings(); }
        SUnwrapChoices(const SUnwrapChoices&) = delete;
        SUnwrapChoices& operator=(const SUnwrapChoices&) = delete;
    } sChoices(optUnwrap);

    // A plain export keeps the stored adjustments: they belong to the game atlas, which it does not
    // write. A game export replaces them, and the windows recompute their occlusion (which the export
    // computed under its own conditions), only once everything was written.
    const auto fnAfterSuccess = [&](CTreeWindow* pWindow)
    {
        CTreeModel& cModel = pWindow->GetModel();
        cModel.m_bAmbientOcclusionRequest = true;
        if (bGame && !SameAtlasAdjustments(cModel.m_mapAtlasAdjustments, mapAdjustments))
        {
            cModel.m_mapAtlasAdjustments = mapAdjustments;
            pWindow->SetModified(true);
            UpdateMenuStates();
        }
    };

    if (!sOptions.CombinedExport)
    {
        const CExportManager::EResult eResult =
            CExportManager::Get()->Start(&pActive->GetModel(), sOptions, strFile, mapUsageData);
        if (eResult == CExportManager::EXPORT_WRITTEN)
            fnAfterSuccess(pActive);
    }
    else
    {
        const QFileInfo cInfo(strFile);
        if (sOptions.CombinedTreeFilenames == 0)
            vNames = SequentialExportNames(cInfo.completeBaseName(), vModels.size());
        const std::vector<CExportManager::EResult> vResults = CExportManager::Get()->StartCombined(
            vModels, vNames, sOptions, cInfo.absolutePath(), "." + cInfo.suffix(),
            QString::fromStdString(sOptions.CombinedAtlasFilename), mapAdjustments, mapUsageData);
        bool bWritten = vResults.size() == vModels.size();
        for (CExportManager::EResult eResult : vResults)
            bWritten = bWritten && eResult == CExportManager::EXPORT_WRITTEN;
        if (bWritten)
            for (CTreeWindow* pWindow : vWindows)
                fnAfterSuccess(pWindow);
    }
    RedrawActiveDisplaySystem();
}

void MainWindow::LaunchExport()
{
    // A disabled entry would still run its handler when triggered.
    if (m_pLaunchExportAction != nullptr && m_pLaunchExportAction->isEnabled())
        m_pLaunchExportAction->trigger();
}
