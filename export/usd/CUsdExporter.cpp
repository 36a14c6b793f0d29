#include "export/usd/CUsdExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/ExportMaterials.h"
#include "export/core/ExportSceneInfo.h"
#include "export/usd/CUsdExporterHierarchy.h"
#include "framework/CAppPreferences.h"
#include "framework/OrlConsole.h"
#include "framework/OrlDisplayObject.h"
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

namespace
{
// Guards the walk up a node hierarchy against a cycle of parents.
constexpr int c_nMaxHierarchyDepth = 100000;

// Rows 0..2 of the placement: the frame's axes in export axes, made orthonormal in order (an axis that
// vanishes stays zero); row 3 the position.
void SetPlacement(double* pRows, const OrlMatrix3& mtx, const OrlVec3 avecAxes[3], const OrlVec3& vecPosition)
{
    double adAxes[3][3];
    for (int a = 0; a < 3; ++a)
    {
        const OrlVec3 vec = mtx * avecAxes[a];
        double ad[3] = {vec.x, vec.y, vec.z};
        for (int b = 0; b < a; ++b)
        {
            const double dDot = ad[0] * adAxes[b][0] + ad[1] * adAxes[b][1] + ad[2] * adAxes[b][2];
            for (int k = 0; k < 3; ++k)
                ad[k] -= dDot * adAxes[b][k];
        }
        const double dLength = std::sqrt(ad[0] * ad[0] + ad[1] * ad[1] + ad[2] * ad[2]);
        for (int k = 0; k < 3; ++k)
            adAxes[a][k] = dLength > 1e-12 ? ad[k] / dLength : 0.0;
    }
    for (int r = 0; r < 3; ++r)
    {
        for (int k = 0; k < 3; ++k)
            pRows[4 * r + k] = adAxes[r][k];
        pRows[4 * r + 3] = 0.0;
    }
    pRows[12] = vecPosition.x;
    pRows[13] = vecPosition.y;
    pRows[14] = vecPosition.z;
    pRows[15] = 1.0;
}
} // namespace

const std::vector<std::string>& CTreeGeometryUSDExporter::GeometryTypeNames()
{
    static const std::vector<std::string> s_vNames = {"Branch", "SubDBranch", "Cap", "Frond",
                                                      "Leaf",   "FacingLeaf", "Mesh"};
    return s_vNames;
}

CTreeGeometryUSDExporter::CTreeGeometryUSDExporter()
    : CRosterExporter(*FindExporterIdentity("CTreeGeometryUSDExporter"))
{
}

CTreeGeometryUSDExporter::~CTreeGeometryUSDExporter() = default;

bool CTreeGeometryUSDExporter::IsCancelled() const
{
    CExportManager* pManager = CExportManager::Get();
    return pManager != nullptr && pManager->WasCancelled();
}

bool CTreeGeometryUSDExporter::ExportFile()
{
    if (m_pGeometry == nullptr)
        return false;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    std::string strRefusal;
    const CTreeModel* pModel = m_pGeometry->GetModel();
    if (!CTreeGeometryAnimation::CheckOptions(
            sOptions, pModel != nullptr ? pModel->GetTimelineData().m_uiEndFrame : 0u, strRefusal))
    {
        OrlError("USD export: %s Nothing was written.\n", strRefusal.c_str());
        return false;
    }
    // The file itself first: a target that cannot be written fails before anything else is made.
    CExportTransaction cFiles;
    OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
    if (pFile == nullptr)
        return false;
    // The material side file and the textures; the materials then name the written textures. The side
    // file takes its place with the stage's file, or not at all.
    if (IsCancelled() ||
        !::ExportMaterials(*m_pGeometry, cFiles, MaterialFilePath(m_strOutputPath), m_strOutputPath, false))
        return false;
    if (CExportManager* pManager = CExportManager::Get())
        pManager->SetProgress("Exporting geometry", 0.0f);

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
    m_pHierarchy.reset();
    m_pPrims.reset();
    m_pLayer = nullptr;
    m_pAnimation = nullptr;
    m_nFrame = 0;
    m_mapMaterials.clear();
    m_vGeometryTypeNames.clear();
    if (!m_strError.empty())
        OrlError("USD export: %s\n", m_strError.c_str());
    return bResult && !IsCancelled() && cFiles.Commit();
}

bool CTreeGeometryUSDExporter::WriteLayer(dvusd::CUsdLayer& cLayer)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const bool bAnimated = sOptions.AnimationWind || sOptions.AnimationGrowth;
    m_pPrims = std::make_unique<SPrims>();
    m_mapMaterials.clear();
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
    // frame and ends when a step answers false after at least one frame.
    CTreeGeometryAnimation cAnimation(*m_pGeometry);
    m_pAnimation = &cAnimation;
    cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, WindSource());
    if (cAnimation.IsRefused())
    {
        m_strError = "the animation could not be started.";
        return false;
    }
    CExportManager* pManager = CExportManager::Get();
    const float fFrames = static_cast<float>(std::max(1, m_pGeometry->m_nFrameCount));
    for (m_nFrame = 0;; ++m_nFrame)
    {
        const bool bMore = cAnimation.StepAnimation();
        if (!bMore && m_nFrame > 0)
            break;
        if (IsCancelled())
            return false;
        if (pManager != nullptr)
            pManager->SetProgress(m_nFrame == 0 ? "Exporting geometry" : "Exporting animation",
                                  static_cast<float>(m_nFrame) / fFrames);
        // A growth step builds the batch tree and its chunks again: the hierarchy follows them.
        if (m_nFrame == 0 || sOptions.AnimationGrowth)
        {
            m_vGeometryTypeNames = GeometryTypeNames();
            m_pHierarchy = std::make_unique<SHierarchy>();
            if (sOptions.CacheExtraAttributes)
                CalculateHierarchy();
        }
        m_pPrims->m_mapVisits.clear();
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
    // The generator of each node that made a chunk, for parents whose hierarchy cannot tell.
    for (const STreeGeometryChunk& sChunk : m_pGeometry->m_vecChunks)
    {
        if (sChunk.m_pNode != nullptr && sChunk.m_pGenerator != nullptr)
            sHierarchy.m_mapGenerators.emplace(sChunk.m_pNode, sChunk.m_pGenerator);
    }
    std::map<std::string, int> mapCounts;
    for (const STreeGeometryChunk& sChunk : m_pGeometry->m_vecChunks)
        CalculateHierarchy(nullptr, &sChunk, mapCounts, 0);
    ComputeHierarchyTransforms();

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
                bDefault = bDefault || sHierarchy.m_mapIndex.count(sVertex.m_sObjectId) == 0;
            }
        }
    }
    if (bDefault)
    {
        sHierarchy.m_nDefault = static_cast<std::int32_t>(sHierarchy.m_vEntries.size());
        sHierarchy.m_vEntries.emplace_back();
        sHierarchy.m_vEntries.back().m_nIndex = sHierarchy.m_nDefault;
    }
    // A vertex of no known geometry type names one more type.
    if (bUnset)
        m_vGeometryTypeNames.push_back("Unset");
}

std::int32_t CTreeGeometryUSDExporter::CalculateHierarchy(CNode* pNode, const STreeGeometryChunk* pChunk,
                                                          std::map<std::string, int>& mapCounts, int nDepth)
{
    SHierarchy& sHierarchy = *m_pHierarchy;
    const CTreeGeometry::INodeHierarchy* pNodes = m_pGeometry->GetNodeHierarchy();
    const SChunkIdentity sKey = pChunk != nullptr ? SChunkIdentity::Of(*pChunk) : SChunkIdentity{pNode, 0};
    const auto itFound = sHierarchy.m_mapIndex.find(sKey);
    if (itFound != sHierarchy.m_mapIndex.end())
        return itFound->second;

    std::string strName;
    CNode* pParent = nullptr;
    bool bBelowRoot = true;
    if (pChunk != nullptr && pChunk->m_pObject != nullptr)
    {
        strName = pChunk->m_pObject->GetName();
    }
    else
    {
        CNode* pOwn = pChunk != nullptr ? pChunk->m_pNode : pNode;
        CGenerator* pGenerator = pChunk != nullptr ? pChunk->m_pGenerator : nullptr;
        if (pGenerator == nullptr && pNodes != nullptr)
            pGenerator = pNodes->GetNodeGenerator(pOwn);
        if (pGenerator == nullptr)
        {
            const auto it = sHierarchy.m_mapGenerators.find(pOwn);
            pGenerator = it != sHierarchy.m_mapGenerators.end() ? it->second : nullptr;
        }
        strName = pNodes != nullptr ? pNodes->GetGeneratorName(pGenerator) : std::string("UNKNOWN");
        pParent = pChunk != nullptr && pChunk->m_pParentNode != nullptr ? pChunk->m_pParentNode
                  : pNodes != nullptr && pOwn != nullptr                ? pNodes->GetParentNode(pOwn)
                                                                        : nullptr;
        bBelowRoot = pParent == nullptr || (pNodes != nullptr && pNodes->IsStartNode(pParent)) ||
                     pParent == pOwn || nDepth >= c_nMaxHierarchyDepth;
    }

    std::string strBase;
    std::int32_t nParentLevel = 0;
    if (!bBelowRoot)
    {
        const std::int32_t nParent = CalculateHierarchy(pParent, nullptr, mapCounts, nDepth + 1);
        strBase = sHierarchy.m_vEntries[static_cast<std::size_t>(nParent)].m_strPath + "/";
        nParentLevel = sHierarchy.m_vEntries[static_cast<std::size_t>(nParent)].m_nLevel;
    }
    // The parent's walk may have made this very entry (a node whose parent chain comes back to it).
    const auto itAgain = sHierarchy.m_mapIndex.find(sKey);
    if (itAgain != sHierarchy.m_mapIndex.end())
        return itAgain->second;

    for (char& ch : strName)
    {
        if (ch == ' ')
            ch = '_';
    }
    // Names are unique over the whole hierarchy; a suffixed name is counted as well, so that a
    // generator named "Branches_2" and the second "Branches" never share one.
    std::string strUnique = strName;
    auto it = mapCounts.find(strName);
    if (it != mapCounts.end())
    {
        do
        {
            ++it->second;
            strUnique = OrlFormatString("%s_%d", strName.c_str(), it->second);
        } while (mapCounts.count(strUnique) != 0);
    }
    mapCounts.emplace(strUnique, 1);

    const auto nIndex = static_cast<std::int32_t>(sHierarchy.m_vEntries.size());
    sHierarchy.m_vEntries.emplace_back();
    SHierarchyInfo& sEntry = sHierarchy.m_vEntries.back();
    sEntry.m_nIndex = nIndex;
    sEntry.m_nLevel = nParentLevel + 1;
    sEntry.m_strPath = strBase + strUnique;
    sHierarchy.m_mapIndex.emplace(sKey, nIndex);
    return nIndex;
}

void CTreeGeometryUSDExporter::ComputeHierarchyTransforms()
{
    SHierarchy& sHierarchy = *m_pHierarchy;
    const CTreeGeometry::INodeHierarchy* pNodes = m_pGeometry->GetNodeHierarchy();
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const auto fnEntry = [&sHierarchy](const SChunkIdentity& sKey) -> SHierarchyInfo*
    {
        const auto it = sHierarchy.m_mapIndex.find(sKey);
        return it != sHierarchy.m_mapIndex.end()
                   ? &sHierarchy.m_vEntries[static_cast<std::size_t>(it->second)]
                   : nullptr;
    };
    std::deque<const STreeGeometryBatch*> dqBatches = {&m_pGeometry->m_sRootBatch};
    while (!dqBatches.empty())
    {
        const STreeGeometryBatch* pBatch = dqBatches.front();
        dqBatches.pop_front();
        for (const STreeGeometryChunk* pChunk : pBatch->m_vecChunks)
        {
            if (pChunk == nullptr)
                continue;
            if (pChunk->m_pObject != nullptr)
            {
                SHierarchyInfo* pEntry = fnEntry(SChunkIdentity::Of(*pChunk));
                if (pEntry == nullptr)
                    continue;
                const OrlMatrix4 mtxObject = pChunk->m_pObject->GetCompositeTransform();
                // The object's placement followed by the export transform, its own scale kept.
                for (int a = 0; a < 4; ++a)
                {
                    const OrlVec3 vec = mtx * OrlVec3(mtxObject(0, a), mtxObject(1, a), mtxObject(2, a));
                    pEntry->m_adTransform[4 * a] = vec.x;
                    pEntry->m_adTransform[4 * a + 1] = vec.y;
                    pEntry->m_adTransform[4 * a + 2] = vec.z;
                    pEntry->m_adTransform[4 * a + 3] = a == 3 ? 1.0 : 0.0;
                }
                continue;
            }
            SHierarchyInfo* pOwn = fnEntry(SChunkIdentity::Of(*pChunk));
            SHierarchyInfo* pNodeEntry = fnEntry(SChunkIdentity{pChunk->m_pNode, 0});
            if (pOwn == nullptr && pNodeEntry == nullptr)
                continue;
            OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
            OrlMatrix3 mtxFrame(true);
            const bool bSpine = pChunk->m_pSpine != nullptr && !pChunk->m_pSpine->empty();
            if (pNodes != nullptr)
                pNodes->GetNodePlacement(pChunk->m_pNode, vecPosition, mtxFrame);
            if (bSpine)
                vecPosition = pChunk->m_pSpine->front().m_vecPosition;
            const OrlVec3 avecAxes[3] = {mtxFrame.Column(0), mtxFrame.Column(1), mtxFrame.Column(2)};
            const OrlVec3 vecPlaced = mtx * (vecPosition - pBatch->m_vecPivot);
            for (SHierarchyInfo* pEntry : {pOwn, pNodeEntry})
            {
                if (pEntry != nullptr)
                    SetPlacement(pEntry->m_adTransform, mtx, avecAxes, vecPlaced);
            }
            SHierarchyInfo* pSpineEntry = pOwn != nullptr ? pOwn : pNodeEntry;
            if (bSpine)
            {
                for (const SChunkSpineSample& sSample : *pChunk->m_pSpine)
                {
                    const OrlVec3 q = mtx * (sSample.m_vecPosition - pBatch->m_vecPivot);
                    if (!pSpineEntry->m_strSpine.empty())
                        pSpineEntry->m_strSpine += ", ";
                    pSpineEntry->m_strSpine +=
                        OrlFormatString("{%g, %g, %g}", static_cast<double>(q.x), static_cast<double>(q.y),
                                        static_cast<double>(q.z));
                }
            }
        }
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
            dqBatches.push_back(pChild);
    }
}

std::int32_t CTreeGeometryUSDExporter::HierarchyIndex(const SChunkIdentity& sKey) const
{
    const auto it = m_pHierarchy->m_mapIndex.find(sKey);
    return it != m_pHierarchy->m_mapIndex.end() ? it->second : m_pHierarchy->m_nDefault;
}
