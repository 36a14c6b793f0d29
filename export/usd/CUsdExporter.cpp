#include "export/usd/CUsdExporter.h"

#include "export/core/CExportTransaction.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/ExportMaterials.h"
#include "export/core/ExportSceneInfo.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "export/usd/CUsdExporterHierarchy.h"
#include "framework/CAppPreferences.h"
#include "framework/OrlConsole.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <utility>

const std::vector<std::string>& CTreeGeometryUSDExporter::GeometryTypeNames()
{
    return CExportHierarchy::GeometryTypeNames();
}

CTreeGeometryUSDExporter::CTreeGeometryUSDExporter() : CTreeGeometryUSDExporter("CTreeGeometryUSDExporter") {}

CTreeGeometryUSDExporter::CTreeGeometryUSDExporter(const char* pszClass)
    : CRosterExporter(*FindExporterIdentity(pszClass))
{
}

CTreeGeometryUSDExporter::~CTreeGeometryUSDExporter() = default;

CTreeGeometryUSDGameExporter::CTreeGeometryUSDGameExporter()
    : CTreeGeometryUSDExporter("CTreeGeometryUSDGameExporter")
{
}

void CTreeGeometryUSDExporter::ReportProgress(const char* pszMessage, float fFraction)
{
    ReportExportProgress(pszMessage, fFraction);
}

bool CTreeGeometryUSDExporter::ExportFile()
{
    if (m_pGeometry == nullptr)
        return false;
    m_bGame = IsGameExporter();
    m_sOptions = m_pGeometry->m_sOptions;
    const SExportOptions& sOptions = m_sOptions;
    if (m_bGame)
    {
        // A game engine reads one still pose.
        m_sOptions.AnimationWind = false;
        m_sOptions.AnimationGrowth = false;
        m_sOptions.CacheVelocities = false;
        m_sOptions.IncludeBranchSpines = false;
        if (!ChooseGameLevels(*m_pGeometry, m_strOutputPath))
            return false;
        // The export names of the materials (blanks and other marks turned into "_"), in the geometry
        // itself, so that the prims, the subsets and the game material file name them alike.
        SanitizeMaterialNames(*m_pGeometry);
    }
    std::string strRefusal;
    const CTreeModel* pModel = m_pGeometry->GetModel();
    if (!m_bGame && !CTreeGeometryAnimation::CheckModelOptions(sOptions, pModel, strRefusal))
    {
        OrlError("USD export: %s Nothing was written.\n", strRefusal.c_str());
        return false;
    }
    // The file itself first: a target that cannot be written fails before anything else is made.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    // A plain export writes the material side file and the textures first; the materials then name the
    // written textures. A game export packs its textures while it writes the materials, into the game
    // material file. Either side file takes its place with the stage's file, or not at all.
    std::unique_ptr<CTexturePacker> pPacker;
    std::unique_ptr<OrlFastXMLWriter> pWriter;
    if (m_bGame)
    {
        OrlSaveFile* pMaterialFile = cFiles.Open(CutFileExtension(m_strOutputPath) + ".dvgmat", false);
        if (pMaterialFile == nullptr)
            return false;
        // The definition and its program are loaded once, before the material file begins, so that its
        // Count is the number of materials it holds.
        pPacker = std::make_unique<CTexturePacker>(*m_pGeometry);
        const bool bPacking = pPacker->Prepare();
        pWriter = std::make_unique<OrlFastXMLWriter>();
        BeginGameDvmat(*m_pGeometry, *pWriter, *pMaterialFile,
                       bPacking ? CountGameExportMaterials(*m_pGeometry) : 0);
        m_pPacker = pPacker.get();
        m_pGameWriter = pWriter.get();
        m_pFiles = &cFiles;
        m_nBatchesDone = 0;
        m_nBatchTotal = std::max(1, m_pGeometry->m_sRootBatch.CountBatches());
    }
    else if (IsCancelled() || !::ExportMaterials(*m_pGeometry, cFiles, MaterialFilePath(m_strOutputPath),
                                                 m_strOutputPath, false))
        return false;
    if (!m_bGame)
        ReportProgress("Exporting geometry", 0.0f);

    m_strError.clear();
    bool bResult = false;
    {
        dvusd::CUsdLayer cLayer;
        if (WriteLayer(cLayer))
        {
            bResult = cLayer.Write([pFile](const char* pData, std::size_t uiSize)
                                   { return pFile->Write(pData, uiSize); });
            if (!bResult && !cLayer.SpoolError().empty())
                m_strError = cLayer.SpoolError();
            else if (!bResult)
                OrlError("%s\n", pFile->GetError().c_str());
        }
    }
    if (bResult && pWriter != nullptr && !pWriter->Close())
    {
        OrlError("%s\n", pWriter->GetLastError().c_str());
        bResult = false;
    }
    m_pHierarchy.reset();
    m_pPrims.reset();
    m_pLayer = nullptr;
    m_pAnimation = nullptr;
    m_pPacker = nullptr;
    m_pGameWriter = nullptr;
    m_pFiles = nullptr;
    m_nFrame = 0;
    m_mapMaterials.clear();
    m_mapPrototypeIndices.clear();
    m_vPrototypes.clear();
    m_mapMissingMeshes.clear();
    m_vGeometryTypeNames.clear();
    if (!m_strError.empty())
        OrlError("USD export: %s\n", m_strError.c_str());
    return bResult && !IsCancelled() && cFiles.Commit();
}

bool CTreeGeometryUSDExporter::WriteLayer(dvusd::CUsdLayer& cLayer)
{
    const SExportOptions& sOptions = m_sOptions;
    const bool bAnimated = sOptions.AnimationWind || sOptions.AnimationGrowth;
    m_pPrims = std::make_unique<SPrims>();
    // Nothing of an earlier export is bound or instanced in this one.
    m_mapMaterials.clear();
    m_mapPrototypeIndices.clear();
    m_vPrototypes.clear();
    m_mapMissingMeshes.clear();
    m_pLayer = &cLayer;
    m_strRootName = m_pGeometry->m_sRootBatch.m_strName;

    for (const auto& [strField, strValue] : ExportTreeInformation(m_pGeometry->GetModel()))
        cLayer.SetCustomLayerData(strField, strValue);
    cLayer.SetUpAxis(sOptions.TransformSwapYZ ? "Y" : "Z");
    const int nUnit = ExportUnitIndex(sOptions.TransformConvertUnit, ExportManHeight());
    // The unit's figure as its decimal text reads ("0.01", not the float's 0.00999999977...).
    const float fMeters =
        CAppPreferences::MetersPerUnit(static_cast<CAppPreferences::EHeightIndicator>(nUnit));
    char acMeters[32];
    *std::to_chars(acMeters, acMeters + sizeof(acMeters) - 1, fMeters).ptr = '\0';
    cLayer.SetMetersPerUnit(std::strtod(acMeters, nullptr));

    // The frame loop: a still export is one frame at the default time; an animation steps before every
    // frame but the first, which is time 0, and ends when a step answers false.
    // A game export is not animated: its points keep the rest positions of an animation never started.
    CTreeGeometryAnimation cAnimation(*m_pGeometry);
    m_pAnimation = &cAnimation;
    if (!m_bGame)
        cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, WindSource());
    if (cAnimation.IsRefused())
    {
        m_strError = "the animation could not be started.";
        return false;
    }
    const float fFrames = static_cast<float>(std::max(1, m_pGeometry->m_nFrameCount));
    for (m_nFrame = 0;; ++m_nFrame)
    {
        // The first frame is the animation's time 0 (and the growth's first frame).
        const bool bMore =
            !m_bGame && (m_nFrame == 0 ? cAnimation.StepToFirstFrame() : cAnimation.StepAnimation());
        if (!bMore && m_nFrame > 0)
            break;
        if (IsCancelled())
            return false;
        if (!m_bGame)
            ReportProgress(m_nFrame == 0 ? "Exporting geometry" : "Exporting animation",
                           static_cast<float>(m_nFrame) / fFrames);
        // A growth step builds the batch tree and its chunks again: the hierarchy follows them.
        if (m_nFrame == 0 || sOptions.AnimationGrowth)
        {
            m_vGeometryTypeNames = GeometryTypeNames();
            m_pHierarchy = std::make_unique<SHierarchy>();
            if (sOptions.CacheExtraAttributes)
                CalculateHierarchy();
        }
        m_pPrims->m_cKeys.StartFrame();
        if (!ExportBatchRecursive(m_pGeometry->m_sRootBatch, cLayer.Root(), true))
            return false;
        if (sOptions.AnimationGrowth)
            EmptyUnvisited();
        if (!cLayer.SpoolError().empty())
        {
            m_strError = cLayer.SpoolError();
            return false;
        }
        if (!bAnimated)
            break;
    }
    if (bAnimated)
        cLayer.SetTimeCodes(0.0, static_cast<double>(m_nFrame - 1),
                            static_cast<double>(sOptions.AnimationFPS));
    if (!cLayer.Root().GetChildren().empty())
        cLayer.SetDefaultPrim(cLayer.Root().GetChildren().front()->GetName());
    return !IsCancelled();
}

// --- Hierarchy -----------------------------------------------------------------------------------------

void CTreeGeometryUSDExporter::CalculateHierarchy()
{
    SHierarchy& sHierarchy = *m_pHierarchy;
    sHierarchy.Build(*m_pGeometry);

    // Faces whose first vertex has no entry share one entry with an empty path, made only when needed.
    std::deque<const STreeGeometryBatch*> dqBatches = {&m_pGeometry->m_sRootBatch};
    bool bDefault = false;
    bool bUnset = false;
    while (!dqBatches.empty() && !(bDefault && bUnset))
    {
        const STreeGeometryBatch* pBatch = dqBatches.front();
        dqBatches.pop_front();
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
            dqBatches.push_back(pChild);
        const SChunkIdentity* pLast = nullptr;
        for (const auto& [uiMaterial, vPolygons] : pBatch->m_mapPolygons)
        {
            for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
            {
                const std::uint32_t uiVertex = sPolygon.m_auiVertices[0];
                if (uiVertex >= pBatch->m_vecVertices.size())
                    continue;
                const SExportVertex& sVertex = pBatch->m_vecVertices[uiVertex];
                bUnset = bUnset || sVertex.m_eChunkGeometryType >= m_vGeometryTypeNames.size();
                if (pLast != nullptr && *pLast == sVertex.m_sObjectId)
                    continue;
                pLast = &sVertex.m_sObjectId;
                bDefault = bDefault || sHierarchy.Find(sVertex.m_sObjectId) < 0;
            }
        }
    }
    if (bDefault)
    {
        sHierarchy.m_nDefault = sHierarchy.AddUnnamed(-1);
    }
    // A vertex of no known geometry type names one more type.
    if (bUnset)
        m_vGeometryTypeNames.push_back("Unset");
}

std::int32_t CTreeGeometryUSDExporter::HierarchyIndex(const SChunkIdentity& sKey) const
{
    const std::int32_t nEntry = m_pHierarchy->Find(sKey);
    return nEntry >= 0 ? nEntry : m_pHierarchy->m_nDefault;
}
