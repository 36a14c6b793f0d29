/*
 * Gathers what the data-buffer exporters share: batch totals, tree information, packed material
 * maps and the loop over levels of detail. The two ForEach functions own the iteration, progress
 * reports and cancel checks, and hand each material or level to a callback. Their bool result
 * tells the exporter whether the walk ran to its end.
 */
#include "export/databuffer/GameFileParts.h"

#include "export/core/CTreeGeometryExporter.h"
#include "export/core/GameMaterialFile.h"
#include "export/core/TexturePacking.h"
#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CTreeGeometryCapture.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <cmath>

namespace DravolithDataBuffer
{
void CountBatchTree(const STreeGeometryBatch& sBatch, std::size_t& uiVertices, std::size_t& uiPolygons)
{
    // The totals are added to and not reset, so the caller sets them to zero before the first
    // batch.
    uiVertices += sBatch.m_vecVertices.size();
    for (const auto& entry : sBatch.m_mapPolygons)
        uiPolygons += entry.second.size();
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        CountBatchTree(*pChild, uiVertices, uiPolygons);
}

void FillTreeInfo(DravolithSDK::CTreeInfoWriter& cInfo, const CTreeGeometry& cGeometry)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    cInfo.m_uiSwapYZ = sOptions.TransformSwapYZ ? 1 : 0;
    // Without an application object the man height falls back to 6; it matters just for option 0
    // below.
    const float fManHeight =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetManHeight() : 6.0f;
    // A unit named by the option; one the options do not know is taken as metres.
    const int nUnit = sOptions.TransformConvertUnit - 1;
    // Options count from 1 and the indicators from 0, so option 3 becomes indicator 2. The range
    // check comes before the cast, which keeps an unknown option from becoming an invalid
    // enumerator.
    if (sOptions.TransformConvertUnit == 0)
        cInfo.m_fMetersPerUnit = CAppPreferences::MetersPerUnit(CAppPreferences::HeightFtoE(fManHeight));
    else if (nUnit >= 0 && nUnit < CAppPreferences::HEIGHT_INDICATOR_COUNT)
        cInfo.m_fMetersPerUnit =
            CAppPreferences::MetersPerUnit(static_cast<CAppPreferences::EHeightIndicator>(nUnit));
    else
        cInfo.m_fMetersPerUnit = 1.0f;
    // Cleared ahead of the early return, so a reused writer does not keep the items of an earlier
    // model.
    cInfo.m_vecItems.clear();
    const CTreeModel* pModel = cGeometry.GetModel();
    const CStartNode* pStart =
        pModel != nullptr ? dynamic_cast<const CStartNode*>(pModel->GetStartNode()) : nullptr;
    if (pStart == nullptr)
        return;
    for (const auto& entry : pStart->m_mapTreeInfo)
    {
        DravolithSDK::CTreeInfoItemWriter cItem;
        cItem.m_strKey = entry.first;
        cItem.m_strValue = entry.second;
        cInfo.m_vecItems.push_back(cItem);
    }
}

std::string OutputBaseName(const std::string& strPath)
{
    return ImageFileBaseName(strPath);
}

bool ForEachPackedGameMaterial(
    CTreeGeometry& cGeometry, const std::string& strOutputPath,
    const std::function<void(int nMaterial, const CAssets::SMaterial& sMaterial,
                             std::vector<DravolithSDK::CMaterialMapWriter>& vMaps)>& fnMaterial,
    const std::function<bool()>& fnCancelled, CExportTransaction* pFiles)
{
    const int nGroupingLod = cGeometry.m_sOptions.GroupingLod;
    ReportExportProgress("Packing textures", 0.0f);
    CTexturePacker cPacker(cGeometry);
    // A failed Prepare does not stop the walk: each material is still handed on, with an empty map
    // list.
    const bool bPacking = cPacker.Prepare();
    return ForEachGameExportMaterial(
        cGeometry, nGroupingLod,
        [&](int nId, const CAssets::SMaterial& sMaterial)
        {
            std::vector<DravolithSDK::CMaterialMapWriter> vMaps;
            std::vector<SPackedTexture> vecPacked;
            if (bPacking && cPacker.PackTextures(sMaterial, strOutputPath, vecPacked, false, nullptr, pFiles))
            {
                for (const SPackedTexture& sPacked : vecPacked)
                {
                    DravolithSDK::CMaterialMapWriter cMap;
                    cMap.m_bUsed = sPacked.m_bUsed;
                    cMap.m_strFilename = sPacked.m_strFilename;
                    const float afColor[4] = {sPacked.m_vColor.x, sPacked.m_vColor.y, sPacked.m_vColor.z,
                                              sPacked.m_vColor.w};
                    for (int i = 0; i < 4; ++i)
                        cMap.m_afColor[i] = std::isfinite(afColor[i]) ? afColor[i] : 0.0f;
                    vMaps.push_back(cMap);
                }
            }
            // vMaps is local to this material, so the callback may move its contents out.
            fnMaterial(nId, sMaterial, vMaps);
            // The cancel check follows the callback, so the material in hand has already been
            // delivered when the walk stops.
            return !fnCancelled();
        });
}

bool ForEachExportLevel(std::size_t nLevels, const std::function<bool()>& fnCancelled,
                        const std::function<bool(std::size_t nLevel)>& fnLevel)
{
    for (std::size_t i = 0; i < nLevels; ++i)
    {
        // Asked before each level, so a cancel that arrives during the last one is not seen here
        // and the result is still what fnLevel answers. With no levels nothing is called and the
        // result is true.
        if (fnCancelled())
            return false;
        // Four levels report 0, 0.25, 0.5 and 0.75; completion is not reported here.
        ReportExportProgress("Exporting geometry", static_cast<float>(i) / static_cast<float>(nLevels));
        if (!fnLevel(i))
            return false;
    }
    return true;
}
} // namespace DravolithDataBuffer
