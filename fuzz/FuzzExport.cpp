// A whole document file, read as the program opens one, computed as the command line computes it, and
// exported to the registered formats, plain and game, each into an empty folder of this process's own
// temporary folder (the exporters write files only). An export may fail with its message; a crash, a
// sanitizer report or a hang is a fault of the reader, the compute or the exporter.
//
// An export's time grows with the computed model, so one input exports as many formats as a budget of
// polygons allows (every format for a model of up to c_uiPolygonBudget / formats polygons, at least one):
// a run of consecutive formats in the registries' order, starting at a format that the input's bytes
// choose, so that inputs of every size reach every format.

#include "fuzz/FuzzTargets.h"

#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/SExportOptions.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The polygons that the exports of one input may write together.
constexpr std::uint64_t c_uiPolygonBudget = 40000;

// Every registered format as its registry and extension, in the registries' order.
std::vector<std::pair<bool, std::string>> ExportFormats()
{
    std::vector<std::pair<bool, std::string>> vFormats;
    for (const bool bGame : {false, true})
    {
        for (const auto& [strExtension, pExporter] : CTreeGeometryExporter::GetRegistry(bGame))
            vFormats.emplace_back(bGame, strExtension);
    }
    return vFormats;
}
} // namespace

void FuzzExportModel(const std::uint8_t* pData, std::size_t nSize)
{
    static const bool c_bRegistered = []
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
        return true;
    }();
    static_cast<void>(c_bRegistered);
    // The files that samples name beside them.
    static const bool c_bSideFiles = []
    {
        for (const char* szFile : {"zone_ground.obj", "zone_mask.tga", "forces_obstacle.obj"})
        {
            const std::string strBytes = FuzzReadFile(std::string(DV_SAMPLES_DIR) + "/" + szFile);
            FuzzWriteFile(FuzzTempPath(szFile), strBytes.data(), strBytes.size());
        }
        return true;
    }();
    static_cast<void>(c_bSideFiles);

    const std::string strPath = FuzzInputFile("export.dvm", pData, nSize);
    CTreeDocument cDocument;
    if (!cDocument.LoadFile(strPath))
        return;

    CTreeModel& cModel = cDocument.GetModel();
    // The command line's one compute, on this thread's loop threads.
    cModel.ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);

    std::uint64_t uiPolygons = 0;
    for (const unsigned int uiStage : cModel.m_sStats.m_auiPolygons)
        uiPolygons += uiStage;
    const std::vector<std::pair<bool, std::string>> vFormats = ExportFormats();
    const std::size_t nFormats = static_cast<std::size_t>(std::clamp<std::uint64_t>(
        c_uiPolygonBudget / std::max<std::uint64_t>(uiPolygons, 1), 1, vFormats.size()));
    // FNV-1a of the input picks the first format.
    std::uint32_t uiHash = 2166136261u;
    for (std::size_t i = 0; i < nSize; ++i)
        uiHash = (uiHash ^ pData[i]) * 16777619u;

    const std::string strFolder = FuzzTempPath("export");
    for (std::size_t n = 0; n < nFormats; ++n)
    {
        const auto& [bGame, strExtension] = vFormats[(uiHash + n) % vFormats.size()];
        std::error_code cError;
        std::filesystem::remove_all(strFolder, cError);
        std::filesystem::create_directories(strFolder);
        SExportOptions sOptions;
        if (bGame)
        {
            // The export dialog's game defaults, without the atlas, which a game export cannot lay out yet.
            sOptions.GameMode = true;
            sOptions.TextureVariations = false;
            sOptions.AtlasAllowVWrapping = true;
            sOptions.TextureMaxResolution = 2048;
            sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_NOTHING;
            // The shipped packings, which the engine SDK format needs.
            sOptions.TexturePacking = "Standard";
            sOptions.SDKVertexPacking = "Standard";
            sOptions.SDKBillboardVertexPacking = "Standard";
        }
        std::map<std::string, std::string> mapUsage;
        const CExportManager::EResult eResult = CExportManager::Get()->Start(
            &cModel, sOptions, QString::fromStdString(strFolder + "/tree." + strExtension), mapUsage);
        FuzzCheck(eResult != CExportManager::EXPORT_CANCELLED,
                  "export model: the " + strExtension + " export was cancelled with nobody to cancel it");
    }
    std::error_code cError;
    std::filesystem::remove_all(strFolder, cError);
}
