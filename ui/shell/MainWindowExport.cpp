// The main window's command-line export and the entry of the other windows' Export buttons.
#include "ui/shell/MainWindow.h"

#include "ui/export/CCombinedExportDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"

#include "framework/OrlConsole.h"
#include "geometry/SExportOptions.h"

#include <QAction>

#include <map>
#include <new>
#include <string>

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
    // The program ends after the export: the model is not drawn again. A compute that stopped (a
    // generator past the memory budget, memory run out) has told why; its tree is not the document's.
    try
    {
        cModel.ExportCompute(pWindow, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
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

void MainWindow::LaunchExport()
{
    // A disabled entry would still run its handler when triggered.
    if (m_pLaunchExportAction != nullptr && m_pLaunchExportAction->isEnabled())
        m_pLaunchExportAction->trigger();
}
